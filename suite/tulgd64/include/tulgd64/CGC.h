// CGC: the graphics context that a render hands to its drawing stages: the
// device context drawn into, the stage number and a current font for
// texts.
//
// Stages of a render (GraphicsGateway::Draw): 1 the client's own drawing,
// after the model; 3 the information text, last. Coordinates are the DC's
// logical units (pixels for the window and off-screen DCs). Texts are
// drawn with their reference point at the top left of their cell, rotated
// by angle degrees counter-clockwise, transparently, in the text colour.
#pragma once

#include <string>

#include "platform/gdi.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class CGC {
 public:
  enum EStage : int { eStageNone = 0, eStageClient = 1, eStageInfo = 3 };

  CGC();
  CGC(const CGC&) = delete;
  CGC& operator=(const CGC&) = delete;
  ~CGC();

  HDC GetDC() const { return m_hdc; }
  void SetDC(HDC hdc) { m_hdc = hdc; }
  int GetStage() const { return m_nStage; }
  void SetStage(int stage) { m_nStage = stage; }

  // The font of later texts (a copy of the description).
  void SetCurrentFont(const LOGFONTA& font);
  const LOGFONTA& GetCurrentFont() const { return m_font; }
  void SetTextColor(COLORREF color) { m_textColor = color; }
  COLORREF GetTextColor() const { return m_textColor; }

  // Width and height of the text's cell in the current font; false (both
  // unchanged) without a DC or a font that cannot be made.
  bool GetTextBounds(const std::string& text, int& width, int& height);
  // False without a DC or a font that cannot be made.
  bool DrawText(const std::string& text, int x, int y, double angle);

 private:
  // The DC's font for the current description, made on demand; null when
  // it cannot be made.
  HFONT Font(double angle);

  HDC m_hdc = nullptr;
  int m_nStage = eStageNone;
  LOGFONTA m_font{};
  COLORREF m_textColor = RGB(0, 0, 0);
  HFONT m_hFont = nullptr;  // owned; made for m_fontAngle
  double m_fontAngle = 0;
};

OVO_NAMESPACE_END
