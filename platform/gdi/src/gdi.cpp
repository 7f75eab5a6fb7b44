// Objects, device contexts, state, mapping and the drawing calls. Drawing is
// handed to the Cairo backends (memory and print DCs) in device pixels, or
// appended to the recording (recording and metafile DCs) in logical units.
#include <cairo-pdf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unistd.h>
#include <unordered_map>

#include "gdi_internal.h"
#include "platform/saturate.h"

namespace ovo::gdi::detail {
namespace {

// Products of a 64-bit length and a 32-bit extent can pass 64 bits, so the mapping arithmetic is
// done in 128 bits and narrowed only in RoundDiv. __extension__ keeps pedantic builds quiet about
// the non-standard type.
__extension__ using i128 = __int128;

// The lock covers one registry lookup or change, not the use of the pointer afterwards. A handle
// must therefore not be deleted on one thread while another is still working with it.
std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
// What a live handle points at.
enum class Tag { Object, Dc, EnhMeta, WinMeta };

// Live handles; never destroyed so that objects stay reachable until exit.
std::unordered_map<const void*, Tag>& Registry() {
  static auto* s = new std::unordered_map<const void*, Tag>;
  return *s;
}

// Each object, DC and metafile that is handed out as a handle has to pass through here, because
// the lookups refuse a pointer that is not in the registry. The tag keeps the handle families
// apart although they share one map.
void Register(const void* p, Tag tag = Tag::Object) {
  std::lock_guard lock(RegistryMutex());
  Registry()[p] = tag;
}
// Both the address and the tag must match, so a DC handle given to DeleteObject is not removed.
// The false answer for an address no longer registered is what makes a second DeleteEnhMetaFile or
// DeleteMetaFile return FALSE instead of deleting twice.
bool Unregister(const void* p, Tag tag = Tag::Object) {
  std::lock_guard lock(RegistryMutex());
  auto it = Registry().find(p);
  if (it == Registry().end() || it->second != tag) return false;
  Registry().erase(it);
  return true;
}
bool IsLive(const void* p, Tag tag = Tag::Object) {
  if (p == nullptr) return false;
  std::lock_guard lock(RegistryMutex());
  auto it = Registry().find(p);
  return it != Registry().end() && it->second == tag;
}

// num / den rounded to nearest, halves away from zero; den != 0.
std::int64_t RoundDiv(i128 num, i128 den) {
  // The sign is moved to the numerator first, so the rounding below only needs to look at num.
  // Extents may be negative, as the y extents of the metric modes are.
  if (den < 0) {
    num = -num;
    den = -den;
  }
  i128 q = num / den;
  i128 r = num % den;
  if (r < 0) r = -r;
  // Division truncates toward zero, so a remainder of half or more pushes the quotient one step
  // away from zero. For -5 / 2, q is -2 and r is 1; 2 * 1 >= 2, so the result is -3, while 5 / 2
  // gives 3.
  if (2 * r >= den) q += (num < 0 ? -1 : 1);
  // Results outside 64 bits saturate instead of wrapping.
  if (q > INT64_MAX) return INT64_MAX;
  if (q < INT64_MIN) return INT64_MIN;
  return static_cast<std::int64_t>(q);
}

Pen* MakeStockPen(int style, COLORREF c) {
  auto* p = new Pen;
  p->stock = true;
  p->s = {style, 0, c};
  return p;
}
Brush* MakeStockBrush(UINT style, COLORREF c) {
  auto* b = new Brush;
  b->stock = true;
  b->s = {style, c};
  return b;
}
Font* MakeStockFont(LONG height, LONG weight) {
  auto* f = new Font;
  f->stock = true;
  f->lf.lfHeight = height;
  f->lf.lfWeight = weight;
  f->lf.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(f->lf.lfFaceName, "Arial");
  return f;
}

// Holds the shared stock objects. They are flagged as stock, so AddRef and Release pass over them
// and DeleteObject reports success without doing anything. Indexes without an entry stay null,
// which GetStockObject hands on as failure.
struct Stock {
  Object* objects[20] = {};
  Bitmap* bitmap1x1 = nullptr;
  Brush* sysBrushes[31] = {};
  // Runs inside the initialisation of the static in Stocks(), so nothing called from here may call
  // Stocks() again; that would re-enter an initialisation still in progress. GetSysColor qualifies
  // because it is a plain switch.
  Stock() {
    objects[WHITE_BRUSH] = MakeStockBrush(BS_SOLID, RGB(255, 255, 255));
    objects[LTGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(192, 192, 192));
    objects[GRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(128, 128, 128));
    objects[DKGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(64, 64, 64));
    objects[BLACK_BRUSH] = MakeStockBrush(BS_SOLID, RGB(0, 0, 0));
    objects[NULL_BRUSH] = MakeStockBrush(BS_NULL, 0);
    objects[WHITE_PEN] = MakeStockPen(PS_SOLID, RGB(255, 255, 255));
    objects[BLACK_PEN] = MakeStockPen(PS_SOLID, RGB(0, 0, 0));
    objects[NULL_PEN] = MakeStockPen(PS_NULL, 0);
    objects[ANSI_VAR_FONT] = MakeStockFont(-12, FW_NORMAL);
    objects[SYSTEM_FONT] = MakeStockFont(16, FW_BOLD);
    objects[DEFAULT_GUI_FONT] = MakeStockFont(-11, FW_NORMAL);
    bitmap1x1 = new Bitmap;
    bitmap1x1->stock = true;
    bitmap1x1->width = bitmap1x1->height = 1;
    bitmap1x1->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    for (int i = 0; i < 31; ++i) sysBrushes[i] = MakeStockBrush(BS_SOLID, GetSysColor(i));
    // Stock objects need registering like the others, or ToObject would refuse their handles. The
    // null test skips the indexes that have no object.
    for (Object* o : objects)
      if (o) Register(o);
    Register(bitmap1x1);
    for (Brush* b : sysBrushes) Register(b);
  }
};

Stock& Stocks() {
  static auto* s = new Stock;
  return *s;
}

// The check comes before the cast, so a deleted or foreign handle turns into null and callers can
// fail quietly. Only entries with the Object tag pass; DC and metafile handles do not.
Object* ToObject(HGDIOBJ h) {
  if (!IsLive(h)) return nullptr;
  return static_cast<Object*>(h);
}

// Converts a list of strings that ends with two nulls, keeping the inner nulls and both closing
// ones. For A, 0, B, 0, 0 the scan stops at len 3 and five units are converted. The input must
// really end in two nulls, as the scan has no other limit; a null pointer gives an empty result.
std::u16string DoubleNullToUtf16(const char* s) {
  std::u16string out;
  if (s == nullptr) return out;
  int len = 0;
  while (s[len] != '\0' || s[len + 1] != '\0') ++len;
  out = AnsiToUtf16(s, len + 2);
  return out;
}

// Gives the fixed modes their extents from the device resolution. In MM_LOMETRIC at 96 dpi, 254
// units map to 96 pixels, and the negative y extent makes y grow upward. MM_ISOTROPIC and
// MM_ANISOTROPIC match neither branch, so they start from the extents that were in force.
void SetFixedExtents(Dc& dc, int mode) {
  DrawState& s = dc.ds;
  const LONG per = UnitsPerInch(mode);
  if (mode == MM_TEXT) {
    s.windowExt = {1, 1};
    s.viewportExt = {1, 1};
  } else if (per != 0) {
    s.windowExt = {per, per};
    s.viewportExt = {dc.caps.dpiX, -dc.caps.dpiY};
  }
}

bool IsRecording(const Dc& dc) { return dc.kind == DcKind::Recording || dc.kind == DcKind::EnhMetafile; }

// Stamps the record with the whole drawing state of this moment. That is why selecting objects,
// setting colours and changing the mapping write no records of their own: each later record
// carries the result. The state must therefore be up to date before the call.
void Record_(Dc& dc, Record r) {
  r.state = dc.ds;
  dc.rec.push_back(std::move(r));
}

// Scales a length, not a position: origins are left out and the extents taken as absolute values,
// so the result keeps the sign of w whichever way the axis runs. LogW and LogH do the reverse. The
// extent setters refuse zero, which would otherwise end up as a divisor here.
std::int64_t DevW(const DrawState& s, std::int64_t w) {
  return RoundDiv(static_cast<i128>(w) * std::abs(static_cast<std::int64_t>(s.viewportExt.cx)),
                  std::abs(static_cast<std::int64_t>(s.windowExt.cx)));
}
std::int64_t LogW(const DrawState& s, std::int64_t w) {
  return RoundDiv(static_cast<i128>(w) * std::abs(static_cast<std::int64_t>(s.windowExt.cx)),
                  std::abs(static_cast<std::int64_t>(s.viewportExt.cx)));
}
std::int64_t LogH(const DrawState& s, std::int64_t h) {
  return RoundDiv(static_cast<i128>(h) * std::abs(static_cast<std::int64_t>(s.windowExt.cy)),
                  std::abs(static_cast<std::int64_t>(s.viewportExt.cy)));
}

void AttachBitmap(Dc& dc, Bitmap* bm) {
  if (dc.cr) {
    cairo_destroy(dc.cr);
    dc.cr = nullptr;
  }
  dc.bitmap = bm;
  if (bm && bm->surface) {
    dc.cr = cairo_create(bm->surface);
    BackendSetupCairo(dc);
  }
}

// Drops one reference for each selected object. The same routine serves the DC's current selection
// and each saved state, because SaveDC takes its own references.
void ReleaseState(Selection& sel) {
  Release(sel.pen);
  Release(sel.brush);
  Release(sel.font);
}

// A DC keeps its pen, brush and font twice: sel holds the objects with their references, ds the
// plain values that drawing and recording read. Both have to change together, as here and in
// SelectObject. The stock defaults need no reference.
Dc* NewDc(DcKind kind) {
  auto* dc = new Dc;
  dc->kind = kind;
  Stock& st = Stocks();
  dc->sel.pen = static_cast<Pen*>(st.objects[BLACK_PEN]);
  dc->sel.brush = static_cast<Brush*>(st.objects[WHITE_BRUSH]);
  dc->sel.font = static_cast<Font*>(st.objects[SYSTEM_FONT]);
  dc->ds.pen = dc->sel.pen->s;
  dc->ds.brush = dc->sel.brush->s;
  dc->ds.font = dc->sel.font->lf;
  Register(dc, Tag::Dc);
  return dc;
}

// Frees what the DC holds: saved states, the current selection, the context, the bitmap and an
// open print document. The handle must already be out of the registry, which DeleteDC sees to, so
// that no lookup can return the DC while it is taken apart.
void FreeDc(Dc* dc) {
  for (SavedState& s : dc->saved) {
    ReleaseState(s.sel);
    Release(s.bitmap);
  }
  ReleaseState(dc->sel);
  if (dc->cr) cairo_destroy(dc->cr);
  Release(dc->bitmap);
  // A document never ended is abandoned: its job and file go.
  if (dc->pdf) {
    cairo_surface_finish(dc->pdf);
    cairo_surface_destroy(dc->pdf);
    std::remove(dc->docPath.c_str());
  }
  if (dc->job) SpoolEndJob(dc->job);
  delete dc;
}

Caps ScreenCaps() { return Caps{}; }

// A null or dead reference DC falls back to the screen's values. Callers that want to refuse a
// dead handle have to test for it first, as CreateCompatibleDC does.
Caps CapsOf(HDC ref) {
  Dc* r = ToDc(ref);
  return r ? r->caps : ScreenCaps();
}

// The font is realised for its height in device pixels under the current mapping, so a change of
// extents changes the font that is measured and drawn without a new selection.
const RealizedFont* CurrentFont(const Dc& dc) {
  return RealizeFont(dc.ds.font, DeviceFontHeight(dc.ds), dc.caps.dpiY);
}

struct EnhMeta {
  std::vector<BYTE> bytes;
  Recording rec;
  Caps caps;
};
struct WinMeta {
  std::vector<BYTE> bytes;
};

// Opening at the end makes tellg give the size, so the buffer is allocated once before the read
// from the start. A short read sets the stream's fail state and comes back as false, with out
// already resized.
bool ReadFile(const std::string& path, std::vector<BYTE>& out) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff n = in.tellg();
  if (n < 0) return false;
  out.resize(static_cast<size_t>(n));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(out.data()), n);
  return static_cast<bool>(in);
}

bool WriteFile(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Creates a file to reserve a unique name and closes it at once, so the file exists on return and
// the caller has to remove it. mkstemps needs the suffix length to find the XXXXXX in front of it.
// An empty string means failure.
std::string TempPath(const char* suffix) {
  const char* dir = std::getenv("TMPDIR");
  std::string templ = std::string(dir && *dir ? dir : "/tmp") + "/ovogdi-XXXXXX" + suffix;
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  int fd = mkstemps(buf.data(), static_cast<int>(std::strlen(suffix)));
  if (fd < 0) return {};
  close(fd);
  return std::string(buf.data());
}

// Serves the usual two-step call: without a buffer it returns the size needed, with one it copies
// everything. A buffer that is too small gets nothing and the answer is 0, so no part of a
// metafile is ever delivered alone.
UINT CopyOut(const std::vector<BYTE>& bytes, UINT size, BYTE* data) {
  if (data == nullptr) return static_cast<UINT>(bytes.size());
  if (size < bytes.size()) return 0;
  std::memcpy(data, bytes.data(), bytes.size());
  return static_cast<UINT>(bytes.size());
}

}  // namespace

Bitmap::~Bitmap() {
  if (surface) cairo_surface_destroy(surface);
}

void AddRef(Object* o) {
  if (o && !o->stock) ++o->refs;
}

// Deletes the object with its last reference. One reference belongs to the handle and is dropped
// by DeleteObject; the others belong to DCs and their saved states. Null and stock objects are
// passed over, so callers need no test.
void Release(Object* o) {
  if (o && !o->stock && --o->refs == 0) delete o;
}

Dc* ToDc(HDC hdc) {
  if (!IsLive(hdc, Tag::Dc)) return nullptr;
  return reinterpret_cast<Dc*>(hdc);
}

// Logical units per inch of the fixed mapping modes. 0 means that the mode has no fixed scale, and
// SetFixedExtents relies on that to leave such extents alone.
int UnitsPerInch(int mode) {
  switch (mode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 0;
  }
}

// The offset from the window origin is multiplied before it is divided, so only one rounding takes
// place, and the viewport origin is added last. With extents 254 to 96 and both origins 0, x = 127
// gives 127 * 96 / 254 = 48.
std::int64_t MapX(const DrawState& s, std::int64_t x) {
  return RoundDiv(static_cast<i128>(x - s.windowOrg.x) * s.viewportExt.cx, s.windowExt.cx) + s.viewportOrg.x;
}
std::int64_t MapY(const DrawState& s, std::int64_t y) {
  return RoundDiv(static_cast<i128>(y - s.windowOrg.y) * s.viewportExt.cy, s.windowExt.cy) + s.viewportOrg.y;
}
// A pen is at least one device pixel wide, so width 0 and widths that scale below a pixel still
// draw.
std::int64_t PenDeviceWidth(const DrawState& s) {
  return std::max<std::int64_t>(1, DevW(s, s.pen.width));
}
// Only the extents are made absolute; the sign of lfHeight survives. It has to, because a negative
// height asks for the character height and a positive one for the cell height.
std::int64_t DeviceFontHeight(const DrawState& s) {
  return RoundDiv(static_cast<i128>(s.font.lfHeight) * std::abs(static_cast<std::int64_t>(s.viewportExt.cy)),
                  std::abs(static_cast<std::int64_t>(s.windowExt.cy)));
}

}  // namespace ovo::gdi::detail

using namespace ovo::gdi;
using namespace ovo::gdi::detail;

namespace ovo::gdi {

// Each byte becomes exactly one UTF-16 unit, so the result has count units and embedded nulls are
// kept. Text is taken by count, not up to a terminator; null text or a count of 0 or less gives an
// empty string.
std::u16string AnsiToUtf16(const char* text, int count) {
  // Windows-1252: 0x80-0x9F differ from Latin-1; the five unassigned codes map
  // to themselves as the system's conversion does.
  static constexpr char16_t k80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::u16string out;
  if (text == nullptr || count <= 0) return out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    out.push_back(c >= 0x80 && c <= 0x9F ? k80[c - 0x80] : static_cast<char16_t>(c));
  }
  return out;
}

// The pointer leads into the DC itself, so it ends with DeleteDC or CloseEnhMetaFile. The latter
// moves the records into the metafile, from where the other overload returns them.
const Recording* GetRecording(HDC hdc) {
  Dc* dc = ToDc(hdc);
  return dc && IsRecording(*dc) ? &dc->rec : nullptr;
}

const Recording* GetRecording(HENHMETAFILE hemf) {
  if (!IsLive(hemf, Tag::EnhMeta)) return nullptr;
  return &reinterpret_cast<EnhMeta*>(hemf)->rec;
}

}  // namespace ovo::gdi

// ---------------------------------------------------------------- objects

HPEN CreatePen(int style, int width, COLORREF color) {
  // Only the styles from PS_SOLID to PS_NULL are served. Below, a negative width becomes 0, which
  // PenDeviceWidth turns into one pixel, and the top byte of the colour is cleared.
  if (style < PS_SOLID || style > PS_NULL) return nullptr;
  auto* p = new Pen;
  p->s = {style, width < 0 ? 0 : width, color & 0x00FFFFFFu};
  Register(p);
  // The handle is the address of the Object part, because ToObject casts it straight back to
  // Object before it knows the kind.
  return reinterpret_cast<HPEN>(static_cast<Object*>(p));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (lp == nullptr) return nullptr;
  return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new Brush;
  b->s = {BS_SOLID, color & 0x00FFFFFFu};
  Register(b);
  return reinterpret_cast<HBRUSH>(static_cast<Object*>(b));
}

// Solid and null brushes are the only styles served; another style returns null instead of being
// replaced by a solid brush.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (lb == nullptr) return nullptr;
  if (lb->lbStyle == BS_NULL) {
    auto* b = new Brush;
    b->s = {BS_NULL, 0};
    Register(b);
    return reinterpret_cast<HBRUSH>(static_cast<Object*>(b));
  }
  if (lb->lbStyle != BS_SOLID) return nullptr;
  return CreateSolidBrush(lb->lbColor);
}

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  if (lf == nullptr) return nullptr;
  auto* f = new Font;
  f->lf = *lf;
  // The caller's face name may fill the array without a terminator, while GetTextFaceA runs strlen
  // over this copy.
  f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  Register(f);
  return reinterpret_cast<HFONT>(static_cast<Object*>(f));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // The structure was zeroed and at most LF_FACESIZE - 1 characters are copied, so the name stays
  // terminated even when it is cut. A null face leaves it empty.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  // The DC is only checked for being live; the bitmap has the same 32-bit format for each DC.
  // 32767 is the largest side a Cairo image surface accepts.
  if (ToDc(hdc) == nullptr || cx <= 0 || cy <= 0 || cx > 32767 || cy > 32767) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cx, cy);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  auto* b = new Bitmap;
  b->width = cx;
  b->height = cy;
  b->surface = s;
  // New bitmaps are black, as the system's are.
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  Register(b);
  return reinterpret_cast<HBITMAP>(static_cast<Object*>(b));
}

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= 20) return nullptr;
  return Stocks().objects[index];
}

// The stock table builds its 31 system brushes from this function, so colours and brushes agree.
// Indexes without a case of their own share one mid grey.
COLORREF GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    default: return RGB(128, 128, 128);
  }
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= 31) return nullptr;
  return reinterpret_cast<HBRUSH>(static_cast<Object*>(Stocks().sysBrushes[index]));
}

// Swaps an object into the DC and returns the former one, which the caller is expected to select
// back. The DC's own reference lets an object survive DeleteObject while selected, but its handle
// is dead from then on: once swapped out, it cannot be selected again.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  Dc* dc = ToDc(hdc);
  Object* o = ToObject(obj);
  if (!dc || !o) return nullptr;
  Object* old = nullptr;
  switch (o->kind) {
    case Kind::Pen:
      old = dc->sel.pen;
      dc->sel.pen = static_cast<Pen*>(o);
      dc->ds.pen = dc->sel.pen->s;
      break;
    case Kind::Brush:
      old = dc->sel.brush;
      dc->sel.brush = static_cast<Brush*>(o);
      dc->ds.brush = dc->sel.brush->s;
      break;
    case Kind::Font:
      old = dc->sel.font;
      dc->sel.font = static_cast<Font*>(o);
      dc->ds.font = dc->sel.font->lf;
      break;
    case Kind::Bitmap:
      // Bitmaps belong to memory DCs alone; a print or recording DC refuses them and keeps its
      // state.
      if (dc->kind != DcKind::Memory) return nullptr;
      old = dc->bitmap;
      // The new bitmap is referenced before the switch and the old one released after it.
      // Selecting the bitmap that is already selected therefore cannot destroy it halfway, and the
      // old surface outlives the context drawn on it.
      AddRef(o);
      AttachBitmap(*dc, static_cast<Bitmap*>(o));
      Release(old);
      return old;
  }
  // Taken before the old reference is dropped, for the case that both are the same object.
  AddRef(o);
  Release(old);
  return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  Dc* dc = ToDc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->sel.pen;
    case OBJ_BRUSH: return dc->sel.brush;
    case OBJ_FONT: return dc->sel.font;
    case OBJ_BITMAP: return dc->bitmap;
    default: return nullptr;
  }
}

// Makes the handle invalid at once but drops only the handle's own reference. An object still
// selected in a DC, or kept by a SaveDC level, stays until that reference goes too.
BOOL DeleteObject(HGDIOBJ obj) {
  Object* o = ToObject(obj);
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  Unregister(o);
  Release(o);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ obj) {
  if (Dc* dc = ToDc(static_cast<HDC>(obj))) {
    if (dc->kind == DcKind::Memory) return OBJ_MEMDC;
    if (dc->kind == DcKind::EnhMetafile) return OBJ_ENHMETADC;
    return OBJ_DC;
  }
  Object* o = ToObject(obj);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
  }
  return 0;
}

// A null buffer asks for the size. A buffer smaller than the structure gets 0 and nothing is
// written.
int GetObjectA(HGDIOBJ obj, int size, LPVOID out) {
  Object* o = ToObject(obj);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Pen: {
      if (!out) return sizeof(LOGPEN);
      if (size < static_cast<int>(sizeof(LOGPEN))) return 0;
      auto* p = static_cast<Pen*>(o);
      LOGPEN lp{static_cast<UINT>(p->s.style), {p->s.width, 0}, p->s.color};
      std::memcpy(out, &lp, sizeof lp);
      return sizeof(LOGPEN);
    }
    case Kind::Brush: {
      if (!out) return sizeof(LOGBRUSH);
      if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
      auto* b = static_cast<Brush*>(o);
      LOGBRUSH lb{b->s.style, b->s.color, 0};
      std::memcpy(out, &lb, sizeof lb);
      return sizeof(LOGBRUSH);
    }
    case Kind::Font: {
      if (!out) return sizeof(LOGFONTA);
      if (size < static_cast<int>(sizeof(LOGFONTA))) return 0;
      std::memcpy(out, &static_cast<Font*>(o)->lf, sizeof(LOGFONTA));
      return sizeof(LOGFONTA);
    }
    case Kind::Bitmap: return 0;
  }
  return 0;
}

// ---------------------------------------------------------------- DCs

HDC CreateCompatibleDC(HDC hdc) {
  // A null reference means the screen; a handle that is not a live DC is an error.
  if (hdc != nullptr && ToDc(hdc) == nullptr) return nullptr;
  Dc* dc = NewDc(DcKind::Memory);
  dc->caps = CapsOf(hdc);
  // The capabilities are taken from the reference, but a memory DC is a raster display even when
  // the reference is a printer.
  dc->caps.technology = DT_RASDISPLAY;
  Bitmap* bm = Stocks().bitmap1x1;
  AttachBitmap(*dc, bm);
  return reinterpret_cast<HDC>(dc);
}

HDC OvoCreateRasterDC(int width, int height, int dpi) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767 || dpi <= 0) return nullptr;
  Dc* dc = NewDc(DcKind::Memory);
  Caps& c = dc->caps;
  c.dpiX = c.dpiY = dpi;
  c.horzRes = width;
  c.vertRes = height;
  // Millimetres are pixels * 25.4 / dpi, kept in integers by multiplying both sides by ten. 960
  // pixels at 96 dpi give 243840 / 960 = 254 mm.
  c.horzSizeMm = static_cast<int>(RoundDiv(static_cast<i128>(width) * 254, static_cast<i128>(dpi) * 10));
  c.vertSizeMm = static_cast<int>(RoundDiv(static_cast<i128>(height) * 254, static_cast<i128>(dpi) * 10));
  auto* hdc = reinterpret_cast<HDC>(dc);
  HBITMAP bm = CreateCompatibleBitmap(hdc, width, height);
  if (!bm) {
    DeleteDC(hdc);
    return nullptr;
  }
  SelectObject(hdc, bm);
  DeleteObject(bm);  // the DC keeps it alive
  RECT r{0, 0, width, height};
  // CreateCompatibleBitmap delivers black, and a raster DC is meant to start as white paper.
  FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  return hdc;
}

BOOL OvoSaveRasterPNG(HDC hdc, LPCSTR path) {
  Dc* dc = ToDc(hdc);
  if (!dc || dc->kind != DcKind::Memory || !dc->bitmap || !path) return FALSE;
  cairo_surface_flush(dc->bitmap->surface);
  return cairo_surface_write_to_png(dc->bitmap->surface, path) == CAIRO_STATUS_SUCCESS ? TRUE : FALSE;
}

BOOL OvoSetAntialias(HDC hdc, BOOL on) {
  Dc* dc = ToDc(hdc);
  if (!dc) return FALSE;
  dc->antialias = on != FALSE;
  // An existing context is configured again so that the setting takes effect at once. A DC without
  // one picks the flag up when AttachBitmap or OpenPdf creates its context.
  if (dc->cr) BackendSetupCairo(*dc);
  return TRUE;
}

HDC OvoCreatePrintDC(LPCSTR pdfPath, double widthMm, double heightMm, int dpi) {
  // The size test is written positively and negated, so a NaN, for which every comparison is
  // false, is refused as well.
  if (!(widthMm >= 1 && heightMm >= 1 && widthMm < 10000 && heightMm < 10000) || dpi <= 0 || dpi > 4800)
    return nullptr;
  Dc* dc = NewDc(DcKind::Print);
  dc->pdfPath = pdfPath ? pdfPath : "";
  dc->pageWidthMm = widthMm;
  dc->pageHeightMm = heightMm;
  Caps& c = dc->caps;
  c.dpiX = c.dpiY = dpi;
  // Rounded to the nearest pixel by adding a half: 210 mm at 600 dpi is 4960.63, which becomes
  // 4961. The physical page below gets the same size, in line with the physical offsets of 0 that
  // GetDeviceCaps reports. No file or context exists until StartDocA opens the document.
  c.horzRes = static_cast<int>(widthMm / 25.4 * dpi + 0.5);
  c.vertRes = static_cast<int>(heightMm / 25.4 * dpi + 0.5);
  c.horzSizeMm = static_cast<int>(widthMm + 0.5);
  c.vertSizeMm = static_cast<int>(heightMm + 0.5);
  c.physWidth = c.horzRes;
  c.physHeight = c.vertRes;
  c.technology = DT_RASPRINTER;
  c.bitsPixel = 24;
  return reinterpret_cast<HDC>(dc);
}

HDC OvoCreateRecordingDC(HDC ref) {
  if (ref != nullptr && ToDc(ref) == nullptr) return nullptr;
  Dc* dc = NewDc(DcKind::Recording);
  dc->caps = CapsOf(ref);
  return reinterpret_cast<HDC>(dc);
}

BOOL DeleteDC(HDC hdc) {
  Dc* dc = ToDc(hdc);
  if (!dc) return FALSE;
  // The handle goes out of the registry before the DC is freed, so later calls with it fail in
  // ToDc instead of reaching freed memory.
  Unregister(dc, Tag::Dc);
  FreeDc(dc);
  return TRUE;
}

int SaveDC(HDC hdc) {
  Dc* dc = ToDc(hdc);
  if (!dc) return 0;
  // The saved level gets references of its own on pen, brush, font and bitmap, because later
  // selections release the DC's current ones. The current position is saved along with the state.
  SavedState s{dc->ds, dc->sel, dc->bitmap, dc->cur};
  AddRef(s.sel.pen);
  AddRef(s.sel.brush);
  AddRef(s.sel.font);
  AddRef(s.bitmap);
  if (IsRecording(*dc)) {
    Record r;
    r.op = Op::SaveDC;
    Record_(*dc, std::move(r));
  }
  dc->saved.push_back(s);
  // Levels count from 1, so that 0 can mean failure.
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  Dc* dc = ToDc(hdc);
  if (!dc || saved == 0) return FALSE;
  const auto n = static_cast<std::int64_t>(dc->saved.size());
  // A negative value counts back from the newest level, a positive one names a level. With three
  // levels, -1 gives target 2, the newest; 2 gives target 1, which drops level 3 and restores
  // level 2, leaving one level.
  const std::int64_t target = saved < 0 ? n + saved : static_cast<std::int64_t>(saved) - 1;
  if (target < 0 || target >= n) return FALSE;
  // Recorded before the state is put back, so this record still carries the state being left. The
  // level is stored as the caller gave it, relative or absolute.
  if (IsRecording(*dc)) {
    Record r;
    r.op = Op::RestoreDC;
    r.level = saved;
    Record_(*dc, std::move(r));
  }
  // Levels above the target are discarded with the references they hold; the target itself is
  // taken off separately because its references are still needed.
  while (static_cast<std::int64_t>(dc->saved.size()) > target + 1) {
    SavedState& s = dc->saved.back();
    ReleaseState(s.sel);
    Release(s.bitmap);
    dc->saved.pop_back();
  }
  SavedState s = dc->saved.back();
  dc->saved.pop_back();
  ReleaseState(dc->sel);
  // The references of the saved level pass over to the DC, so nothing is counted up here. The
  // former selection was released just before.
  dc->sel = s.sel;
  dc->ds = s.ds;
  dc->cur = s.cur;
  // The saved bitmap's reference moves to the DC in the same way when it differs from the present
  // one. When both are the same, the DC already holds a reference and the saved one is surplus.
  if (s.bitmap != dc->bitmap) {
    Bitmap* old = dc->bitmap;
    AttachBitmap(*dc, s.bitmap);
    Release(old);
  } else {
    Release(s.bitmap);
  }
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  Dc* dc = ToDc(hdc);
  if (!dc) return 0;
  const Caps& c = dc->caps;
  switch (index) {
    case TECHNOLOGY: return c.technology;
    case HORZSIZE: return c.horzSizeMm;
    case VERTSIZE: return c.vertSizeMm;
    case HORZRES: return c.horzRes;
    case VERTRES: return c.vertRes;
    case BITSPIXEL: return c.bitsPixel;
    case PLANES: return 1;
    case LOGPIXELSX: return c.dpiX;
    case LOGPIXELSY: return c.dpiY;
    case PHYSICALWIDTH: return c.physWidth;
    case PHYSICALHEIGHT: return c.physHeight;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    default: return 0;
  }
}

// ---------------------------------------------------------------- lines and shapes

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  Dc* dc = ToDc(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->cur;
  // The position is kept in logical units and mapped only when a line is drawn. A mapping change
  // between MoveToEx and LineTo thus shifts the start of the line too.
  dc->cur = {x, y};
  if (IsRecording(*dc)) {
    Record r;
    r.op = Op::MoveTo;
    r.points = {{x, y}};
    Record_(*dc, std::move(r));
  }
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pt) {
  Dc* dc = ToDc(hdc);
  if (!dc || !pt) return FALSE;
  *pt = dc->cur;
  return TRUE;
}

namespace {
// A null pen or a DC without a context draws nothing, yet LineTo still succeeds and moves the
// position.
void DeviceLine(Dc& dc, POINT a, POINT b) {
  if (dc.ds.pen.style == PS_NULL || !dc.cr) return;
  BackendLine(dc, MapX(dc.ds, a.x), MapY(dc.ds, a.y), MapX(dc.ds, b.x), MapY(dc.ds, b.y));
}
}  // namespace

BOOL LineTo(HDC hdc, int x, int y) {
  Dc* dc = ToDc(hdc);
  if (!dc) return FALSE;
  if (IsRecording(*dc)) {
    Record r;
    r.op = Op::LineTo;
    r.points = {{x, y}};
    Record_(*dc, std::move(r));
  } else {
    DeviceLine(*dc, dc->cur, {x, y});
  }
  dc->cur = {x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* pts, int count) {
  Dc* dc = ToDc(hdc);
  if (!dc || !pts || count < 2) return FALSE;
  if (IsRecording(*dc)) {
    Record r;
    r.op = Op::Polyline;
    r.points.assign(pts, pts + count);
    Record_(*dc, std::move(r));
    return TRUE;
  }
  // Each segment goes to the backend as a line of its own. The current position is neither used
  // nor changed, unlike with LineTo.
  for (int i = 1; i < count; ++i) DeviceLine(*dc, pts[i - 1], pts[i]);
  return TRUE;
}

namespace {
// Common body of Rectangle and Ellipse. A recording DC stores the corners in logical units; the
// others map them to device pixels first.
BOOL Shape(HDC hdc, bool ellipse, int l, int t, int r, int b) {
  Dc* dc = ToDc(hdc);
  if (!dc) return FALSE;
  if (IsRecording(*dc)) {
    Record rec;
    rec.op = ellipse ? Op::Ellipse : Op::Rectangle;
    rec.rect = {l, t, r, b};
    Record_(*dc, std::move(rec));
    return TRUE;
  }
  if (!dc->cr) return TRUE;
  double x0 = static_cast<double>(MapX(dc->ds, l)), x1 = static_cast<double>(MapX(dc->ds, r));
  double y0 = static_cast<double>(MapY(dc->ds, t)), y1 = static_cast<double>(MapY(dc->ds, b));
  // A negative extent turns the axis around, so the mapped corners may come out reversed. The
  // backend gets them in ascending order.
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  BackendShape(*dc, ellipse, x0, y0, x1, y1);
  return TRUE;
}
}  // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) { return Shape(hdc, false, left, top, right, bottom); }
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) { return Shape(hdc, true, left, top, right, bottom); }

namespace {
// Takes the brush as a value because its two callers differ: FillRect brings a brush that need not
// be selected, PatBlt uses the selected one. The record keeps it in its own field, apart from the
// brush in the stamped state.
BOOL FillCore(Dc& dc, const RECT& rc, const BrushState& brush) {
  if (IsRecording(dc)) {
    Record r;
    r.op = Op::FillRect;
    r.rect = rc;
    r.fill = brush;
    Record_(dc, std::move(r));
    return TRUE;
  }
  if (brush.style == BS_NULL || !dc.cr) return TRUE;
  double x0 = static_cast<double>(MapX(dc.ds, rc.left)), x1 = static_cast<double>(MapX(dc.ds, rc.right));
  double y0 = static_cast<double>(MapY(dc.ds, rc.top)), y1 = static_cast<double>(MapY(dc.ds, rc.bottom));
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  BackendFill(dc, x0, y0, x1, y1, brush.color);
  return TRUE;
}
}  // namespace

int FillRect(HDC hdc, const RECT* rc, HBRUSH brush) {
  Dc* dc = ToDc(hdc);
  Object* o = ToObject(brush);
  if (!dc || !rc || !o || o->kind != Kind::Brush) return 0;
  return FillCore(*dc, *rc, static_cast<Brush*>(o)->s);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  Dc* dc = ToDc(hdc);
  if (!dc || rop != PATCOPY) return FALSE;
  RECT rc{x, y, x + w, y + h};
  return FillCore(*dc, rc, dc->ds.brush);
}

BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
  Dc* d = ToDc(dst);
  Dc* s = ToDc(src);
  // Pixels can only be read from a memory DC's bitmap, and plain copying is the only raster
  // operation served.
  if (!d || !s || rop != SRCCOPY || s->kind != DcKind::Memory || !s->bitmap) return FALSE;
  if (IsRecording(*d)) {
    Record r;
    r.op = Op::BitBlt;
    r.rect = {x, y, x + cx, y + cy};
    Record_(*d, std::move(r));
    return TRUE;
  }
  if (!d->cr) return TRUE;
  const double dx0 = static_cast<double>(MapX(d->ds, x)), dy0 = static_cast<double>(MapY(d->ds, y));
  // Both edges are mapped and the size is their difference, so blits that touch in logical units
  // also touch in pixels instead of leaving rounding gaps. The sum is formed in 64 bits so that x
  // + cx cannot overflow.
  const double dx1 = static_cast<double>(MapX(d->ds, static_cast<std::int64_t>(x) + cx));
  const double dy1 = static_cast<double>(MapY(d->ds, static_cast<std::int64_t>(y) + cy));
  // The source position goes through the source DC's own mapping, not the target's.
  const double sx = static_cast<double>(MapX(s->ds, x1)), sy = static_cast<double>(MapY(s->ds, y1));
  BackendBlit(*d, dx0, dy0, dx1 - dx0, dy1 - dy0, *s->bitmap, sx, sy);
  return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  Dc* dc = ToDc(hdc);
  if (!dc || dc->kind != DcKind::Memory || !dc->bitmap) return CLR_INVALID;
  const std::int64_t px = MapX(dc->ds, x), py = MapY(dc->ds, y);
  Bitmap& b = *dc->bitmap;
  if (px < 0 || py < 0 || px >= b.width || py >= b.height) return CLR_INVALID;
  // Cairo may hold back drawing, so the surface is flushed before its memory is read directly. The
  // bounds are tested on device coordinates, after mapping.
  cairo_surface_flush(b.surface);
  const unsigned char* data = cairo_image_surface_get_data(b.surface);
  const int stride = cairo_image_surface_get_stride(b.surface);
  std::uint32_t v = 0;
  std::memcpy(&v, data + py * stride + px * 4, 4);
  // An RGB24 pixel is a 32-bit word with red in bits 16 to 23 and blue in the lowest byte, while a
  // COLORREF has red lowest. The shifts convert between the two orders.
  return RGB(static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v));
}

// ---------------------------------------------------------------- device-independent bitmaps

namespace {

// The one DIB format served: 32 bits, BI_RGB, of the given width.
bool IsDib32(const BITMAPINFO* bmi, UINT usage) {
  // A negative biHeight is allowed and means that the rows run from the top. Limiting the format
  // to 32 bits also means that rows need no padding, on which the copy loops rely when they index
  // by width alone.
  if (!bmi || usage != DIB_RGB_COLORS) return false;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  return h.biSize >= sizeof(BITMAPINFOHEADER) && h.biWidth > 0 && h.biHeight != 0 && h.biPlanes == 1 &&
         h.biBitCount == 32 && h.biCompression == BI_RGB;
}

}  // namespace

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD cx, DWORD cy, int xSrc, int ySrc, UINT startScan, UINT lines,
                      const void* bits, const BITMAPINFO* bmi, UINT usage) {
  Dc* dc = ToDc(hdc);
  if (!dc || dc->kind != DcKind::Memory || !dc->bitmap || !bits || !IsDib32(bmi, usage)) return 0;
  const std::int64_t width = bmi->bmiHeader.biWidth;
  const std::int64_t height = std::abs(static_cast<std::int64_t>(bmi->bmiHeader.biHeight));
  const bool topDown = bmi->bmiHeader.biHeight < 0;
  if (startScan != 0 || lines != height) return 0;  // banded copies are not served
  Bitmap& b = *dc->bitmap;
  cairo_surface_flush(b.surface);
  unsigned char* data = cairo_image_surface_get_data(b.surface);
  const int stride = cairo_image_surface_get_stride(b.surface);
  const auto* src = static_cast<const unsigned char*>(bits);
  const std::int64_t dx = MapX(dc->ds, x), dy = MapY(dc->ds, y);
  for (std::int64_t j = 0; j < static_cast<std::int64_t>(cy); ++j) {
    const std::int64_t sy = ySrc + j, ty = dy + j;
    if (sy < 0 || sy >= height || ty < 0 || ty >= b.height) continue;
    // Cairo's rows run from the top, those of a bottom-up DIB from the bottom. In an image 4 high,
    // sy = 0 is row 3 of a bottom-up DIB and row 0 of a top-down one.
    const std::int64_t row = topDown ? sy : height - 1 - sy;
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(cx); ++i) {
      const std::int64_t sx = xSrc + i, tx = dx + i;
      // Pixels outside the source or the bitmap are skipped one by one, so a partly visible image
      // is clipped. The return value still counts all the lines passed in.
      if (sx < 0 || sx >= width || tx < 0 || tx >= b.width) continue;
      std::uint32_t v = 0;
      std::memcpy(&v, src + (row * width + sx) * 4, 4);
      v &= 0x00FFFFFFu;  // BGRX little-endian reads as 0x00RRGGBB, Cairo's RGB24 pixel
      std::memcpy(data + ty * stride + tx * 4, &v, 4);
    }
  }
  // Cairo has to be told that its pixels were changed from outside, or it may go on using what it
  // cached of the surface.
  cairo_surface_mark_dirty(b.surface);
  return static_cast<int>(lines);
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT lines, void* bits, BITMAPINFO* bmi, UINT usage) {
  Dc* dc = ToDc(hdc);
  if (!dc || !bmi) return 0;
  // The DC's own bitmap counts even when its handle was deleted while
  // selected (the DC keeps it alive), as the raster DCs do.
  Object* o = dc->bitmap && static_cast<HGDIOBJ>(dc->bitmap) == static_cast<HGDIOBJ>(bitmap)
                  ? dc->bitmap
                  : ToObject(bitmap);
  if (!o || o->kind != Kind::Bitmap) return 0;
  auto& b = *static_cast<Bitmap*>(o);
  // Without a buffer only the header is filled in, describing a bottom-up 32-bit image of the
  // bitmap's size. The caller can allocate biSizeImage bytes and call again with the same header.
  if (!bits) {
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = b.width;
    h.biHeight = b.height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(b.width) * static_cast<DWORD>(b.height) * 4u;
    return 1;
  }
  if (!IsDib32(bmi, usage) || bmi->bmiHeader.biWidth != b.width) return 0;
  const std::int64_t height = std::abs(static_cast<std::int64_t>(bmi->bmiHeader.biHeight));
  const bool topDown = bmi->bmiHeader.biHeight < 0;
  // The header must match the bitmap's size exactly, as nothing is scaled or cropped. Fewer lines
  // than the whole height are served, and a range that runs past the end is shortened.
  if (height != b.height || startScan >= static_cast<UINT>(b.height)) return 0;
  const UINT n = std::min<UINT>(lines, static_cast<UINT>(b.height) - startScan);
  cairo_surface_flush(b.surface);
  const unsigned char* data = cairo_image_surface_get_data(b.surface);
  const int stride = cairo_image_surface_get_stride(b.surface);
  auto* out = static_cast<unsigned char*>(bits);
  for (UINT k = 0; k < n; ++k) {
    // Scan k counts from the bottom in a bottom-up DIB, from the top else.
    const std::int64_t scan = startScan + k;
    // For a bitmap 4 high and startScan 1, the first scan is Cairo row 4 - 1 - 1 = 2 in a
    // bottom-up DIB and row 1 in a top-down one. The output is indexed by k, so the buffer only
    // has to hold the n lines asked for.
    const std::int64_t srcRow = topDown ? scan : b.height - 1 - scan;
    for (std::int64_t i = 0; i < b.width; ++i) {
      std::uint32_t v = 0;
      std::memcpy(&v, data + srcRow * stride + i * 4, 4);
      v &= 0x00FFFFFFu;
      std::memcpy(out + (static_cast<std::int64_t>(k) * b.width + i) * 4, &v, 4);
    }
  }
  return static_cast<int>(n);
}

// The reverse of GetDIBits with the same rules for size, scan order and the DC's own bitmap. Here
// the buffer must start with scan startScan, not with scan 0.
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT lines, const void* bits, const BITMAPINFO* bmi,
              UINT usage) {
  Dc* dc = ToDc(hdc);
  if (!dc || !bits || !IsDib32(bmi, usage)) return 0;
  Object* o = dc->bitmap && static_cast<HGDIOBJ>(dc->bitmap) == static_cast<HGDIOBJ>(bitmap)
                  ? dc->bitmap
                  : ToObject(bitmap);
  if (!o || o->kind != Kind::Bitmap) return 0;
  auto& b = *static_cast<Bitmap*>(o);
  const std::int64_t height = std::abs(static_cast<std::int64_t>(bmi->bmiHeader.biHeight));
  const bool topDown = bmi->bmiHeader.biHeight < 0;
  if (bmi->bmiHeader.biWidth != b.width || height != b.height || startScan >= static_cast<UINT>(b.height)) return 0;
  const UINT n = std::min<UINT>(lines, static_cast<UINT>(b.height) - startScan);
  cairo_surface_flush(b.surface);
  unsigned char* data = cairo_image_surface_get_data(b.surface);
  const int stride = cairo_image_surface_get_stride(b.surface);
  const auto* in = static_cast<const unsigned char*>(bits);
  for (UINT k = 0; k < n; ++k) {
    const std::int64_t scan = startScan + k;
    const std::int64_t dstRow = topDown ? scan : b.height - 1 - scan;
    for (std::int64_t i = 0; i < b.width; ++i) {
      std::uint32_t v = 0;
      std::memcpy(&v, in + (static_cast<std::int64_t>(k) * b.width + i) * 4, 4);
      v &= 0x00FFFFFFu;
      std::memcpy(data + dstRow * stride + i * 4, &v, 4);
    }
  }
  cairo_surface_mark_dirty(b.surface);
  return static_cast<int>(n);
}

// ---------------------------------------------------------------- text

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  Dc* dc = ToDc(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->ds.textColor;
  // The top byte is cleared so that a stored colour can never equal CLR_INVALID, the failure
  // answer of the getter and the setter.
  dc->ds.textColor = color & 0x00FFFFFFu;
  return old;
}
COLORREF GetTextColor(HDC hdc) {
  Dc* dc = ToDc(hdc);
  return dc ? dc->ds.textColor : CLR_INVALID;
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  Dc* dc = ToDc(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->ds.bkColor;
  dc->ds.bkColor = color & 0x00FFFFFFu;
  return old;
}
COLORREF GetBkColor(HDC hdc) {
  Dc* dc = ToDc(hdc);
  return dc ? dc->ds.bkColor : CLR_INVALID;
}
int SetBkMode(HDC hdc, int mode) {
  Dc* dc = ToDc(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = dc->ds.bkMode;
  dc->ds.bkMode = mode;
  return old;
}
int GetBkMode(HDC hdc) {
  Dc* dc = ToDc(hdc);
  return dc ? dc->ds.bkMode : 0;
}
UINT SetTextAlign(HDC hdc, UINT align) {
  Dc* dc = ToDc(hdc);
  if (!dc) return GDI_ERROR;
  UINT old = dc->ds.textAlign;
  // TA_CENTER and TA_BASELINE contain the bits of TA_RIGHT and TA_BOTTOM, so this mask keeps each
  // horizontal and vertical alignment and drops the other flags. TextCore uses the same two
  // constants as masks.
  dc->ds.textAlign = align & (TA_UPDATECP | TA_CENTER | TA_BASELINE);
  return old;
}
UINT GetTextAlign(HDC hdc) {
  Dc* dc = ToDc(hdc);
  return dc ? dc->ds.textAlign : GDI_ERROR;
}

namespace {

// Common body of the text calls: lay out the glyphs, settle their advances in device pixels, move
// the current position if asked, then either record in logical units or draw. The order matters,
// since the position and the record both need the final width.
BOOL TextCore(Dc& dc, int x, int y, UINT options, const RECT* rc, std::u16string w, std::string ansi,
              const INT* dxIn) {
  const RealizedFont* f = CurrentFont(dc);
  if (!f) return FALSE;
  std::vector<std::uint32_t> glyphs;
  std::vector<int> adv;
  f->Layout(w, glyphs, adv);
  // Device advances; caller-supplied widths are logical units.
  if (dxIn) {
    std::int64_t cum = 0, prev = 0;
    for (size_t i = 0; i < adv.size(); ++i) {
      // Rounding the running sum instead of each width keeps errors from adding up. At half scale,
      // widths 1, 1, 1, 1 have the sums 1, 2, 3, 4, which map to 1, 1, 2, 2 and give the advances
      // 1, 0, 1, 0: two pixels in all, where rounding each alone would give four. dxIn needs an
      // entry for each advance of the layout.
      cum += dxIn[i];
      const std::int64_t d = DevW(dc.ds, cum);
      adv[i] = static_cast<int>(std::clamp<std::int64_t>(d - prev, -1000000, 1000000));
      prev = d;
    }
  }
  std::int64_t width = 0;
  for (int a : adv) width += a;

  // With TA_UPDATECP the text starts at the current position, which moves to
  // the text's far end on the device: right of a left-aligned text, left of a
  // right-aligned one; a centred text leaves it where it is.
  const bool updateCp = (dc.ds.textAlign & TA_UPDATECP) != 0;
  // Copied before the position moves below, so both the record and the drawing use the text's
  // starting point.
  POINT ref = updateCp ? dc.cur : POINT{x, y};
  if (updateCp) {
    const UINT h = dc.ds.textAlign & TA_CENTER;
    // The device width in logical units, signed as the x axis runs.
    const std::int64_t logical = RoundDiv(static_cast<i128>(width) * dc.ds.windowExt.cx, dc.ds.viewportExt.cx);
    const std::int64_t move = h == TA_CENTER ? 0 : h == TA_RIGHT ? -logical : logical;
    dc.cur.x = static_cast<LONG>(ovo::ClampToInt32(dc.cur.x + move));
  }

  if (IsRecording(dc)) {
    Record r;
    r.op = Op::Text;
    r.points = {ref};
    r.text = std::move(ansi);
    r.wtext = w;
    // The record gets logical widths even when the caller passed none, so a replay can space the
    // text as it was measured here. They are differences of rounded sums again, which keeps their
    // total equal to the rounded whole width.
    std::int64_t cum = 0, prev = 0;
    for (int a : adv) {
      cum += a;
      const std::int64_t l = LogW(dc.ds, cum);
      r.dx.push_back(static_cast<INT>(ovo::ClampToInt32(l - prev)));
      prev = l;
    }
    if (rc) r.rect = *rc;
    Record_(dc, std::move(r));
    return TRUE;
  }
  if (!dc.cr) return TRUE;
  const double rx = static_cast<double>(MapX(dc.ds, ref.x));
  const double ry = static_cast<double>(MapY(dc.ds, ref.y));
  double left = rx;
  const UINT h = dc.ds.textAlign & TA_CENTER;
  if (h == TA_CENTER)
    left = rx - static_cast<double>(width / 2);
  else if (h == TA_RIGHT)
    left = rx - static_cast<double>(width);
  // The backend places text by its baseline, so each vertical alignment is converted: top adds the
  // ascent, bottom subtracts the descent, baseline takes the point as it is.
  double baseline = ry + f->ascent;
  const UINT v = dc.ds.textAlign & TA_BASELINE;
  if (v == TA_BASELINE)
    baseline = ry;
  else if (v == TA_BOTTOM)
    baseline = ry - f->descent;
  // The rectangle is filled whenever ETO_OPAQUE asks for it, whatever the background mode. OPAQUE
  // mode fills the text's own cell in addition, and both come before the glyphs so as not to cover
  // them.
  if ((options & ETO_OPAQUE) && rc) {
    BackendFill(dc, static_cast<double>(MapX(dc.ds, rc->left)), static_cast<double>(MapY(dc.ds, rc->top)),
                static_cast<double>(MapX(dc.ds, rc->right)), static_cast<double>(MapY(dc.ds, rc->bottom)),
                dc.ds.bkColor);
  }
  if (dc.ds.bkMode == OPAQUE)
    BackendFill(dc, left, baseline - f->ascent, left + static_cast<double>(width), baseline + f->descent,
                dc.ds.bkColor);
  BackendText(dc, *f, left, baseline, glyphs, adv, dc.ds.textColor);
  return TRUE;
}

// Measures with the layout that TextCore draws with, then converts the device width to logical
// units once for the whole string. Null output and bad counts are ruled out by the callers.
BOOL ExtentCore(Dc& dc, const std::u16string& w, LPSIZE size) {
  const RealizedFont* f = CurrentFont(dc);
  if (!f) return FALSE;
  std::vector<std::uint32_t> glyphs;
  std::vector<int> adv;
  f->Layout(w, glyphs, adv);
  std::int64_t width = 0;
  for (int a : adv) width += a;
  size->cx = static_cast<LONG>(ovo::ClampToInt32(LogW(dc.ds, width)));
  size->cy = static_cast<LONG>(ovo::ClampToInt32(LogH(dc.ds, f->ascent + f->descent)));
  return TRUE;
}

}  // namespace

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) {
  Dc* dc = ToDc(hdc);
  if (!dc || count < 0 || (count > 0 && !text)) return FALSE;
  // The original bytes travel along with the converted text, because a record keeps both forms. A
  // null text with count 0 is replaced by an empty literal, from which the string may be built.
  return TextCore(*dc, x, y, 0, nullptr, AnsiToUtf16(text, count), std::string(text ? text : "", count), nullptr);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCWSTR text, UINT count, const INT* dx) {
  Dc* dc = ToDc(hdc);
  // Lengths are handled as int further on, so counts above the largest int are refused.
  if (!dc || (count > 0 && !text) || count > 0x7FFFFFFFu) return FALSE;
  std::u16string w(text ? text : u"", count);
  return TextCore(*dc, x, y, options, rc, w, std::string(), dx);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size) {
  Dc* dc = ToDc(hdc);
  if (!dc || !size || count < 0 || (count > 0 && !text)) return FALSE;
  return ExtentCore(*dc, AnsiToUtf16(text, count), size);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  Dc* dc = ToDc(hdc);
  if (!dc || !size || count < 0 || (count > 0 && !text)) return FALSE;
  return ExtentCore(*dc, std::u16string(text ? text : u"", static_cast<size_t>(count)), size);
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA tm) {
  Dc* dc = ToDc(hdc);
  if (!dc || !tm) return FALSE;
  const RealizedFont* f = CurrentFont(*dc);
  if (!f) return FALSE;
  const DrawState& s = dc->ds;
  *tm = TEXTMETRICA{};
  tm->tmAscent = static_cast<LONG>(LogH(s, f->ascent));
  tm->tmDescent = static_cast<LONG>(LogH(s, f->descent));
  // Ascent and descent are added before the conversion, so tmHeight may differ by one from
  // tmAscent + tmDescent. With two pixels per unit, 11 and 3 give 6 and 2, while their sum 14
  // gives 7.
  tm->tmHeight = static_cast<LONG>(LogH(s, f->ascent + f->descent));
  tm->tmInternalLeading = static_cast<LONG>(LogH(s, f->ascent + f->descent - f->emPx));
  tm->tmAveCharWidth = static_cast<LONG>(LogW(s, f->aveCharWidth));
  tm->tmMaxCharWidth = static_cast<LONG>(LogW(s, f->maxCharWidth));
  tm->tmWeight = f->weight;
  tm->tmDigitizedAspectX = dc->caps.dpiX;
  tm->tmDigitizedAspectY = dc->caps.dpiY;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = f->italic ? 1 : 0;
  tm->tmPitchAndFamily = f->pitchAndFamily;
  tm->tmCharSet = ANSI_CHARSET;
  return TRUE;
}

int GetTextFaceA(HDC hdc, int count, LPSTR face) {
  Dc* dc = ToDc(hdc);
  if (!dc) return 0;
  // This is the name the font was created with, whatever face was realised for drawing.
  const char* name = dc->ds.font.lfFaceName;
  const int len = static_cast<int>(std::strlen(name));
  // The size query counts the terminator, while the copy below returns the length without it. With
  // count 4, "Arial" is cut to "Ari" and the result is 3.
  if (!face) return len + 1;
  if (count <= 0) return 0;
  const int n = std::min(len, count - 1);
  std::memcpy(face, name, static_cast<size_t>(n));
  face[n] = '\0';
  return n;
}

// ---------------------------------------------------------------- mapping

int SetMapMode(HDC hdc, int mode) {
  Dc* dc = ToDc(hdc);
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = dc->ds.mapMode;
  dc->ds.mapMode = mode;
  // Extents set earlier are overwritten on entering MM_TEXT or a fixed-scale mode. Origins stay as
  // they are in each mode.
  SetFixedExtents(*dc, mode);
  return old;
}
int GetMapMode(HDC hdc) {
  Dc* dc = ToDc(hdc);
  return dc ? dc->ds.mapMode : 0;
}

namespace {
bool Scalable(const Dc& dc) { return dc.ds.mapMode == MM_ISOTROPIC || dc.ds.mapMode == MM_ANISOTROPIC; }
}  // namespace

BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old) {
  Dc* dc = ToDc(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->ds.windowExt;
  // Only the two scalable modes accept new extents. In the others the call succeeds without
  // effect, after filling in the old value.
  if (!Scalable(*dc)) return TRUE;
  // A zero extent would be a divisor in the mapping functions, so it is refused and the old
  // extents stay.
  if (x == 0 || y == 0) return FALSE;
  dc->ds.windowExt = {x, y};
  return TRUE;
}
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old) {
  Dc* dc = ToDc(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->ds.viewportExt;
  if (!Scalable(*dc)) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  dc->ds.viewportExt = {x, y};
  return TRUE;
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  Dc* dc = ToDc(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->ds.windowOrg;
  dc->ds.windowOrg = {x, y};
  return TRUE;
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  Dc* dc = ToDc(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->ds.viewportOrg;
  dc->ds.viewportOrg = {x, y};
  return TRUE;
}
BOOL GetWindowExtEx(HDC hdc, LPSIZE size) {
  Dc* dc = ToDc(hdc);
  if (!dc || !size) return FALSE;
  *size = dc->ds.windowExt;
  return TRUE;
}
BOOL GetViewportExtEx(HDC hdc, LPSIZE size) {
  Dc* dc = ToDc(hdc);
  if (!dc || !size) return FALSE;
  *size = dc->ds.viewportExt;
  return TRUE;
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT pt) {
  Dc* dc = ToDc(hdc);
  if (!dc || !pt) return FALSE;
  *pt = dc->ds.windowOrg;
  return TRUE;
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT pt) {
  Dc* dc = ToDc(hdc);
  if (!dc || !pt) return FALSE;
  *pt = dc->ds.viewportOrg;
  return TRUE;
}

BOOL LPtoDP(HDC hdc, LPPOINT pts, int count) {
  Dc* dc = ToDc(hdc);
  if (!dc || count < 0 || (count > 0 && !pts)) return FALSE;
  // Converts in place and clamps to 32 bits, since a large scale can carry a point beyond the
  // range of LONG.
  for (int i = 0; i < count; ++i) {
    pts[i].x = static_cast<LONG>(ovo::ClampToInt32(MapX(dc->ds, pts[i].x)));
    pts[i].y = static_cast<LONG>(ovo::ClampToInt32(MapY(dc->ds, pts[i].y)));
  }
  return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT pts, int count) {
  Dc* dc = ToDc(hdc);
  if (!dc || count < 0 || (count > 0 && !pts)) return FALSE;
  const DrawState& s = dc->ds;
  for (int i = 0; i < count; ++i) {
    // The viewport origin is subtracted in 64 bits to avoid overflow, then the steps of MapX run
    // backwards. Both directions round, so a round trip need not return the same point: at 254
    // units to 96 pixels, x = 1 becomes pixel 0 and comes back as 0.
    const std::int64_t x = RoundDiv(static_cast<i128>(static_cast<std::int64_t>(pts[i].x) - s.viewportOrg.x) *
                                        s.windowExt.cx, s.viewportExt.cx) + s.windowOrg.x;
    const std::int64_t y = RoundDiv(static_cast<i128>(static_cast<std::int64_t>(pts[i].y) - s.viewportOrg.y) *
                                        s.windowExt.cy, s.viewportExt.cy) + s.windowOrg.y;
    pts[i].x = static_cast<LONG>(ovo::ClampToInt32(x));
    pts[i].y = static_cast<LONG>(ovo::ClampToInt32(y));
  }
  return TRUE;
}

// ---------------------------------------------------------------- rectangles

BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom) {
  if (!rc) return FALSE;
  *rc = {left, top, right, bottom};
  return TRUE;
}
BOOL SetRectEmpty(LPRECT rc) { return SetRect(rc, 0, 0, 0, 0); }
BOOL IsRectEmpty(const RECT* rc) { return !rc || rc->right <= rc->left || rc->bottom <= rc->top; }
BOOL InflateRect(LPRECT rc, int dx, int dy) {
  if (!rc) return FALSE;
  rc->left = static_cast<LONG>(ovo::ClampToInt32(static_cast<std::int64_t>(rc->left) - dx));
  rc->right = static_cast<LONG>(ovo::ClampToInt32(static_cast<std::int64_t>(rc->right) + dx));
  rc->top = static_cast<LONG>(ovo::ClampToInt32(static_cast<std::int64_t>(rc->top) - dy));
  rc->bottom = static_cast<LONG>(ovo::ClampToInt32(static_cast<std::int64_t>(rc->bottom) + dy));
  return TRUE;
}
// Inflating by zero changes nothing and serves as the null check; the && then keeps a null
// rectangle from being read.
BOOL OffsetRect(LPRECT rc, int dx, int dy) { return InflateRect(rc, 0, 0) && SetRect(rc,
    static_cast<int>(ovo::ClampToInt32(static_cast<std::int64_t>(rc->left) + dx)),
    static_cast<int>(ovo::ClampToInt32(static_cast<std::int64_t>(rc->top) + dy)),
    static_cast<int>(ovo::ClampToInt32(static_cast<std::int64_t>(rc->right) + dx)),
    static_cast<int>(ovo::ClampToInt32(static_cast<std::int64_t>(rc->bottom) + dy))); }
BOOL PtInRect(const RECT* rc, POINT pt) {
  // Left and top belong to the rectangle, right and bottom do not, so a point on a shared edge
  // falls into only one of two adjoining rectangles.
  return rc && pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  // Built in a local first, so dst may be the same rectangle as a or b. Rectangles that only touch
  // count as not intersecting and leave dst empty.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = r;
  return TRUE;
}
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  // An empty rectangle is left out, or its position would stretch the result.
  if (IsRectEmpty(a)) {
    *dst = *b;
  } else if (IsRectEmpty(b)) {
    *dst = *a;
  } else {
    *dst = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
  }
  return !IsRectEmpty(dst);
}

// ---------------------------------------------------------------- printing

namespace {
// Opens the document's PDF surface at dc.docPath.
bool OpenPdf(Dc& dc, const std::string& title) {
  // PDF surfaces are measured in points, 72 to the inch, so a width of 210 mm becomes about 595.3.
  const double wpt = dc.pageWidthMm / 25.4 * 72.0, hpt = dc.pageHeightMm / 25.4 * 72.0;
  cairo_surface_t* s = cairo_pdf_surface_create(dc.docPath.c_str(), wpt, hpt);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return false;
  }
  if (!title.empty()) cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, title.c_str());
  dc.pdf = s;
  dc.cr = cairo_create(s);
  // From here on one drawing unit is one device pixel: at 600 dpi a pixel is 72 / 600 = 0.12
  // points. The backends can then draw on paper with the same pixel coordinates as on a bitmap.
  cairo_scale(dc.cr, 72.0 / dc.caps.dpiX, 72.0 / dc.caps.dpiY);
  BackendSetupCairo(dc);
  return true;
}

void ClosePdf(Dc& dc) {
  cairo_destroy(dc.cr);
  dc.cr = nullptr;
  // Finishing the surface writes the rest of the file, so it has to happen before the file is
  // kept, removed or opened anew.
  cairo_surface_finish(dc.pdf);
  cairo_surface_destroy(dc.pdf);
  dc.pdf = nullptr;
  dc.pageOpen = false;
}

// Ends the open document's job; its file is removed unless kept.
void CloseDoc(Dc& dc, bool keepFile) {
  // Requires an open document. The surface is closed before the file is removed, because finishing
  // would still write to it.
  ClosePdf(dc);
  if (!keepFile) std::remove(dc.docPath.c_str());
  SpoolEndJob(dc.job);
  dc.job = 0;
}

// Asks the abort procedure; a refusal cancels the document.
bool GoesOn(Dc& dc) {
  // No procedure means go on. After a false answer the document, its context and its job are gone,
  // so the caller must return without touching them; the cancelled flag lets a following AbortDoc
  // report success.
  if (!dc.abortProc || dc.abortProc(reinterpret_cast<HDC>(&dc), 0)) return true;
  CloseDoc(dc, false);
  dc.cancelled = true;
  return false;
}
}  // namespace

int StartDocA(HDC hdc, const DOCINFOA* di) {
  Dc* dc = ToDc(hdc);
  if (!dc || dc->kind != DcKind::Print || dc->pdf) return SP_ERROR;
  const std::string title = di && di->lpszDocName ? di->lpszDocName : "";
  // The job is started first because the spool path is made from its number. If the PDF cannot be
  // opened, the job has to be ended again.
  const DWORD job = SpoolStartJob(title);
  // The output name in the call goes before the path given to OvoCreatePrintDC, and the spool
  // folder is used when neither is set.
  if (di && di->lpszOutput && *di->lpszOutput)
    dc->docPath = di->lpszOutput;
  else if (!dc->pdfPath.empty())
    dc->docPath = dc->pdfPath;
  else
    dc->docPath = SpoolPath(title, job);
  if (!OpenPdf(*dc, title)) {
    SpoolEndJob(job);
    return SP_ERROR;
  }
  dc->job = job;
  dc->docTitle = title;
  dc->cancelled = false;
  return static_cast<int>(job);
}

int StartPage(HDC hdc) {
  Dc* dc = ToDc(hdc);
  // A page can only start in an open document and not inside another page. Cairo needs no call for
  // it: a page begins by itself once the previous one was shown.
  if (!dc || !dc->pdf || dc->pageOpen) return SP_ERROR;
  if (!GoesOn(*dc)) return SP_APPABORT;
  SpoolPageStarted(dc->job);
  dc->pageOpen = true;
  return 1;
}

int EndPage(HDC hdc) {
  Dc* dc = ToDc(hdc);
  if (!dc || !dc->pdf || !dc->pageOpen) return SP_ERROR;
  dc->pageOpen = false;
  // When the spooler reports failure the document stays usable: the PDF is closed, removed and
  // opened again under the same job, and the caller gets SP_ERROR. Only if reopening fails is the
  // document given up and marked as cancelled.
  if (!SpoolPageEnded(dc->job)) {
    // The spooled pages are lost: the file starts again, empty.
    ClosePdf(*dc);
    std::remove(dc->docPath.c_str());
    if (!OpenPdf(*dc, dc->docTitle)) {
      SpoolEndJob(dc->job);
      dc->job = 0;
      dc->cancelled = true;
    }
    return SP_ERROR;
  }
  cairo_show_page(dc->cr);
  if (!GoesOn(*dc)) return SP_APPABORT;
  return 1;
}

int EndDoc(HDC hdc) {
  Dc* dc = ToDc(hdc);
  if (!dc) return SP_ERROR;
  if (!dc->pdf) {
    // Without a document there is nothing to end, and the cancelled mark is used up, so an
    // AbortDoc after this reports an error.
    dc->cancelled = false;
    return SP_ERROR;
  }
  // A page left open is still written out, so its drawing is not lost.
  if (dc->pageOpen) cairo_show_page(dc->cr);
  // The status has to be read before CloseDoc destroys the surface. The file is kept even when the
  // status is an error.
  const bool ok = cairo_surface_status(dc->pdf) == CAIRO_STATUS_SUCCESS;
  CloseDoc(*dc, true);
  return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc) {
  Dc* dc = ToDc(hdc);
  if (!dc) return SP_ERROR;
  if (!dc->pdf) {
    // A document the abort procedure cancelled is already gone.
    const bool wasCancelled = dc->cancelled;
    dc->cancelled = false;
    return wasCancelled ? 1 : SP_ERROR;
  }
  CloseDoc(*dc, false);
  return 1;
}

int SetAbortProc(HDC hdc, ABORTPROC proc) {
  Dc* dc = ToDc(hdc);
  if (!dc || dc->kind != DcKind::Print) return SP_ERROR;
  dc->abortProc = proc;
  return 1;
}

// ---------------------------------------------------------------- metafiles

HDC CreateEnhMetaFileA(HDC ref, LPCSTR file, const RECT* frame, LPCSTR description) {
  if (ref != nullptr && ToDc(ref) == nullptr) return nullptr;
  Dc* dc = NewDc(DcKind::EnhMetafile);
  dc->caps = CapsOf(ref);
  dc->emfPath = file ? file : "";
  if (frame) {
    dc->hasFrame = true;
    dc->frame = *frame;
  }
  // The description is a pair of strings with a double null at its end, copied here because the
  // caller's buffer is not needed after the call.
  dc->description = DoubleNullToUtf16(description);
  return reinterpret_cast<HDC>(dc);
}

// Turns the recording into a metafile by writing it to disk and reading the bytes back, with a
// temporary file when the DC was given no name. The DC is destroyed even when this fails, so the
// caller must not use or delete it afterwards.
HENHMETAFILE CloseEnhMetaFile(HDC hdc) {
  Dc* dc = ToDc(hdc);
  if (!dc || dc->kind != DcKind::EnhMetafile) return nullptr;
  const bool temp = dc->emfPath.empty();
  const std::string path = temp ? TempPath(".emf") : dc->emfPath;
  auto* meta = new EnhMeta;
  // Each step runs only if the one before succeeded. Writing must come before the records are
  // moved out of the DC below, and the capabilities must be copied before DeleteDC frees it.
  bool ok = !path.empty() &&
            WriteEmf(dc->rec, dc->caps, dc->hasFrame ? &dc->frame : nullptr, dc->description, path) &&
            ReadFile(path, meta->bytes);
  if (temp && !path.empty()) std::remove(path.c_str());
  meta->rec = std::move(dc->rec);
  meta->caps = dc->caps;
  DeleteDC(hdc);
  if (!ok) {
    delete meta;
    return nullptr;
  }
  Register(meta, Tag::EnhMeta);
  return reinterpret_cast<HENHMETAFILE>(meta);
}

BOOL DeleteEnhMetaFile(HENHMETAFILE hemf) {
  // Unregister doubles as the check of the handle: a stale handle or one of another family returns
  // FALSE and nothing is deleted.
  if (!Unregister(hemf, Tag::EnhMeta)) return FALSE;
  delete reinterpret_cast<EnhMeta*>(hemf);
  return TRUE;
}

UINT GetEnhMetaFileBits(HENHMETAFILE hemf, UINT size, LPBYTE data) {
  if (!IsLive(hemf, Tag::EnhMeta)) return 0;
  return CopyOut(reinterpret_cast<EnhMeta*>(hemf)->bytes, size, data);
}

// The conversion runs anew on each call, so asking for the size and then for the data converts
// twice. It works from the stored records, not from the EMF bytes.
UINT GetWinMetaFileBits(HENHMETAFILE hemf, UINT size, LPBYTE data, INT mapMode, HDC ref) {
  if (!IsLive(hemf, Tag::EnhMeta) || mapMode < MM_TEXT || mapMode > MM_ANISOTROPIC) return 0;
  (void)ref;  // the records keep the resolution of the metafile's reference device
  auto* meta = reinterpret_cast<EnhMeta*>(hemf);
  const std::string path = TempPath(".wmf");
  if (path.empty()) return 0;
  std::vector<BYTE> bytes;
  const bool ok = WriteWmf(meta->rec, meta->caps, mapMode, path) && ReadFile(path, bytes);
  std::remove(path.c_str());
  return ok ? CopyOut(bytes, size, data) : 0;
}

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data) {
  if (!data || size < 18) return nullptr;
  auto* m = new WinMeta;
  // The bytes are copied and kept as they are, so the caller may free the buffer at once.
  m->bytes.assign(data, data + size);
  Register(m, Tag::WinMeta);
  return reinterpret_cast<HMETAFILE>(m);
}

UINT GetMetaFileBitsEx(HMETAFILE hmf, UINT size, LPVOID data) {
  if (!IsLive(hmf, Tag::WinMeta)) return 0;
  return CopyOut(reinterpret_cast<WinMeta*>(hmf)->bytes, size, static_cast<BYTE*>(data));
}

HMETAFILE CopyMetaFileA(HMETAFILE hmf, LPCSTR file) {
  if (!IsLive(hmf, Tag::WinMeta)) return nullptr;
  auto* src = reinterpret_cast<WinMeta*>(hmf);
  // The copy on disk is optional, but when one is asked for and cannot be written, no handle is
  // returned either. On success the result is a new, independent metafile that needs its own
  // DeleteMetaFile.
  if (file && !WriteFile(file, src->bytes)) return nullptr;
  return SetMetaFileBitsEx(static_cast<UINT>(src->bytes.size()), src->bytes.data());
}

BOOL DeleteMetaFile(HMETAFILE hmf) {
  if (!Unregister(hmf, Tag::WinMeta)) return FALSE;
  delete reinterpret_cast<WinMeta*>(hmf);
  return TRUE;
}
