// Internal objects behind the opaque GDI handles.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdirecording.h"

namespace ovo::gdi::detail {

enum class Kind { Pen, Brush, Font, Bitmap };

// Objects are reference counted: the creator's handle holds one reference and
// every DC state (current or saved) that selects the object holds another, so
// DeleteObject on a selected object never leaves a DC pointing at freed memory.
struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
  int refs = 1;
};

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  PenState s;
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  BrushState s;
};

struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONTA lf{};
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  ~Bitmap() override;
  int width = 0;
  int height = 0;
  cairo_surface_t* surface = nullptr;  // CAIRO_FORMAT_RGB24
};

void AddRef(Object* o);
void Release(Object* o);

struct Caps {
  int dpiX = 96;
  int dpiY = 96;
  int horzRes = 1920;
  int vertRes = 1080;
  int horzSizeMm = 508;
  int vertSizeMm = 286;
  int physWidth = 0;
  int physHeight = 0;
  int technology = DT_RASDISPLAY;
  int bitsPixel = 32;
};

enum class DcKind { Memory, Print, Recording, EnhMetafile };

struct Selection {
  Pen* pen = nullptr;
  Brush* brush = nullptr;
  Font* font = nullptr;
};

struct SavedState {
  DrawState ds;
  Selection sel;
  Bitmap* bitmap = nullptr;
  POINT cur{0, 0};
};

struct Dc {
  DcKind kind = DcKind::Memory;
  DrawState ds;
  Selection sel;
  Bitmap* bitmap = nullptr;  // memory DCs
  POINT cur{0, 0};            // current position, logical
  std::vector<SavedState> saved;
  Caps caps;
  bool antialias = false;
  cairo_t* cr = nullptr;  // memory DC with a bitmap, or print DC inside a document

  // Recording and metafile DCs.
  Recording rec;
  std::string emfPath;
  bool hasFrame = false;
  RECT frame{};
  std::u16string description;

  // Print DCs.
  std::string pdfPath;  // the DC's own file; empty: the spool folder
  std::string docPath;  // the open document's file
  std::string docTitle;
  double pageWidthMm = 0;
  double pageHeightMm = 0;
  cairo_surface_t* pdf = nullptr;
  bool pageOpen = false;
  bool pageDirty = false;
  ABORTPROC abortProc = nullptr;
  DWORD job = 0;           // the open document's job, 0 for none
  bool cancelled = false;  // the abort procedure ended the document
};

// The spooler's queue (gdi_spool.cpp). A job lives from SpoolStartJob to
// SpoolEndJob. SpoolPageEnded answers false when the test faults fail the
// page, which drops the job's printed pages and sets its error status until
// SpoolPageStarted.
DWORD SpoolStartJob(const std::string& document);
void SpoolEndJob(DWORD job);
void SpoolPageStarted(DWORD job);
bool SpoolPageEnded(DWORD job);
// The file of a document without an output name.
std::string SpoolPath(const std::string& document, DWORD job);

Dc* ToDc(HDC hdc);

// Device-space drawing on the Cairo backends (memory and print DCs).
// Coordinates are device pixels; the pen is the DC's current pen.
void BackendLine(Dc& dc, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
void BackendShape(Dc& dc, bool ellipse, double l, double t, double r, double b);
void BackendFill(Dc& dc, double l, double t, double r, double b, COLORREF color);
struct RealizedFont;
void BackendText(Dc& dc, const RealizedFont& font, double x, double baseline, const std::vector<std::uint32_t>& glyphs,
                 const std::vector<int>& advances, COLORREF color);
void BackendBlit(Dc& dst, double x, double y, double cx, double cy, Bitmap& src, double sx, double sy);
void BackendSetupCairo(Dc& dc);

// Fonts realised at a device pixel height.
struct RealizedFont {
  int emPx = 0;
  int ascent = 0;
  int descent = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int weight = FW_NORMAL;
  bool italic = false;
  BYTE pitchAndFamily = 0;  // as TEXTMETRIC's tmPitchAndFamily
  std::string family;
  cairo_font_face_t* cairoFace = nullptr;
  // Glyph indices and advances (whole device pixels) of a text.
  void Layout(const std::u16string& text, std::vector<std::uint32_t>& glyphs, std::vector<int>& advances) const;
  struct Impl;
  Impl* impl = nullptr;
};

// deviceHeight: lfHeight converted to device pixels (negative: em height,
// positive: cell height, which ascent + descent then equal exactly; 0: a
// 12-point em). Null when no font file is found.
const RealizedFont* RealizeFont(const LOGFONTA& lf, std::int64_t deviceHeight, int dpiY);

// Metafile writers.
bool WriteEmf(const Recording& rec, const Caps& caps, const RECT* frame, const std::u16string& description,
              const std::string& path);
// The Windows metafile is drawn in the device pixels of the recording,
// scaled for mapMode (MM_TEXT to MM_ANISOTROPIC) and headed by that mode, a
// window over the drawn box in the scalable modes, and a placeable header
// whose box is the drawn box.
bool WriteWmf(const Recording& rec, const Caps& caps, int mapMode, const std::string& path);

// Mapping helpers used by the writers.
// Logical units per inch of the metric and English mapping modes; 0 for the
// others.
int UnitsPerInch(int mode);
std::int64_t MapX(const DrawState& s, std::int64_t x);
std::int64_t MapY(const DrawState& s, std::int64_t y);
std::int64_t DeviceFontHeight(const DrawState& s);
// Pen width in device pixels; width 0 draws 1 pixel wide.
std::int64_t PenDeviceWidth(const DrawState& s);

}  // namespace ovo::gdi::detail
