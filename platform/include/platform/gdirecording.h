// The recording kept by recording and metafile DCs: every primitive call in
// order, in logical coordinates, with the drawing state it was made in.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi.h"

namespace ovo::gdi {

enum class Op {
  MoveTo,     // points[0]
  LineTo,     // points[0]: the end point
  Polyline,   // points
  Rectangle,  // rect
  Ellipse,    // rect
  FillRect,   // rect, fill
  Text,       // points[0]: reference point; text (Windows-1252), wtext, dx (advances, logical units)
  SaveDC,
  RestoreDC,  // level: the argument of RestoreDC
  BitBlt,     // rect: destination
};

struct PenState {
  int style = PS_SOLID;
  int width = 0;
  COLORREF color = 0;
  bool operator==(const PenState&) const = default;
};

struct BrushState {
  UINT style = BS_SOLID;
  COLORREF color = RGB(255, 255, 255);
  bool operator==(const BrushState&) const = default;
};

struct DrawState {
  PenState pen;
  BrushState brush;
  LOGFONTA font{};
  COLORREF textColor = 0;
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int mapMode = MM_TEXT;
  POINT windowOrg{0, 0};
  SIZE windowExt{1, 1};
  POINT viewportOrg{0, 0};
  SIZE viewportExt{1, 1};
};

struct Record {
  Op op = Op::MoveTo;
  DrawState state;
  std::vector<POINT> points;
  RECT rect{};
  BrushState fill;
  std::string text;
  std::u16string wtext;
  std::vector<INT> dx;
  int level = 0;
};

using Recording = std::vector<Record>;

// The records of a recording or metafile DC; null for other DCs.
const Recording* GetRecording(HDC hdc);
// The records a closed enhanced metafile was written from.
const Recording* GetRecording(HENHMETAFILE hemf);
// Windows-1252 to UTF-16.
std::u16string AnsiToUtf16(const char* text, int count);

}  // namespace ovo::gdi
