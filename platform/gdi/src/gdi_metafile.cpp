// Writes a recording as an enhanced metafile and as a Windows metafile with
// libuemf. State changes are written before the primitive that needs them;
// pens, brushes and fonts are created once per distinct value and deleted at
// the end, so SAVEDC/RESTOREDC in the file restore valid objects.
#include <uemf.h>
#include <uwmf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>

#include "gdi_internal.h"

namespace ovo::gdi::detail {
namespace {

// Replays a recording as metafile records in two formats. WriteEmf and WriteWmf each walk the
// recording once with DrawnBounds to size the header, then again to write it. Their writers keep a
// copy of what the playing DC holds, so Sync, called ahead of a primitive, writes just the state
// that changed, and Save and Restore move that copy in step with the file's own saved states. The
// enhanced metafile keeps the logical coordinates and mapping of the recording; the Windows
// metafile gets device pixels converted by WmfSpace, and FixWmfHeader completes its header once
// the file is on disk.
U_COLORREF Color(COLORREF c) { return colorref3_set(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Saturates instead of wrapping: 40000 becomes 32767, not a negative coordinate.
int16_t S16(std::int64_t v) { return static_cast<int16_t>(std::clamp<std::int64_t>(v, INT16_MIN, INT16_MAX)); }

// What the playing DC holds after the records written so far.
struct Emitted {
  // An empty optional equals no value, so the first use of a setting writes it; the origins
  // differ, as unwritten ones count as 0, 0.
  std::optional<PenState> pen;
  std::optional<BrushState> brush;
  std::optional<std::string> font;  // key of the LOGFONT
  std::optional<COLORREF> textColor, bkColor;
  std::optional<int> bkMode;
  std::optional<UINT> textAlign;
  std::optional<int> mapMode;
  std::optional<std::pair<LONG, LONG>> windowOrg, windowExt, viewportOrg, viewportExt;
};

// Compares fonts byte for byte, so two that differ in any field, or even in bytes after the end of
// the face name, get separate objects.
std::string FontKey(const LOGFONTA& lf) { return std::string(reinterpret_cast<const char*>(&lf), sizeof lf); }

// A device box, inclusive of its right and bottom pixels.
struct Box {
  // Tells an empty box from one holding the single pixel 0, 0; the corners mean nothing while it
  // is false.
  bool any = false;
  std::int64_t l = 0, t = 0, r = 0, b = 0;
  void Add(std::int64_t x, std::int64_t y) {
    if (!any) {
      l = r = x;
      t = b = y;
      any = true;
    } else {
      l = std::min(l, x);
      r = std::max(r, x);
      t = std::min(t, y);
      b = std::max(b, y);
    }
  }
  void Add(const Box& o) {
    // Without this an empty box would pull in the point 0, 0.
    if (!o.any) return;
    Add(o.l, o.t);
    Add(o.r, o.b);
  }
  void Grow(std::int64_t m) {
    if (!any) return;
    l -= m;
    t -= m;
    r += m;
    b += m;
  }
};

int32_t C32(std::int64_t v) { return static_cast<int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

U_RECTL ToRectl(const Box& b) {
  // An inclusive box of one pixel has equal corners, so emptiness needs a right edge left of the
  // left one.
  return b.any ? rectl_set(point32_set(C32(b.l), C32(b.t)), point32_set(C32(b.r), C32(b.b)))
               : rectl_set(point32_set(0, 0), point32_set(-1, -1));
}

// Half the width of a wide pen, by which it draws beyond the figure's
// outline; 0 for cosmetic pens.
std::int64_t PenReach(const DrawState& s) {
  const std::int64_t w = PenDeviceWidth(s);
  // A device width of 5 reaches 2 pixels out, a width of 1 none.
  return w > 1 ? w / 2 : 0;
}

// The device box of a figure given by two logical corners, right and bottom
// excluded as the figure leaves them out.
Box CornerBox(const DrawState& s, const RECT& rc) {
  std::int64_t l = MapX(s, rc.left), r = MapX(s, rc.right), t = MapY(s, rc.top), b = MapY(s, rc.bottom);
  // A negative extent or an upward y axis can turn the corners round in device space, so they are
  // ordered after mapping, not before.
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  Box box;
  // Device edges 10 and 20 cover pixels 10 to 19; equal edges cover none and give an empty box.
  if (r - l < 1 || b - t < 1) return box;
  box.Add(l, t);
  box.Add(r - 1, b - 1);
  return box;
}

// The device cell of a text: its extent from the advances, placed by the
// horizontal alignment around the reference point, and the font's cell
// height placed by the vertical alignment, as the raster DC draws it.
Box TextBox(const Record& r, const Caps& caps) {
  const DrawState& s = r.state;
  std::int64_t sum = 0;
  for (INT d : r.dx) sum += d;
  const POINT p = r.points[0];
  const std::int64_t rx = MapX(s, p.x), ry = MapY(s, p.y);
  // The difference of two mapped points, so the origins cancel out; the absolute value covers an x
  // axis that runs left.
  const std::int64_t width = std::llabs(MapX(s, p.x + sum) - rx);
  std::int64_t ascent = 0, cell = 0;
  if (const RealizedFont* f = RealizeFont(s.font, DeviceFontHeight(s), caps.dpiY)) {
    ascent = f->ascent;
    cell = static_cast<std::int64_t>(f->ascent) + f->descent;
  } else {
    cell = std::max<std::int64_t>(1, std::llabs(DeviceFontHeight(s)));
    // Without a font file the height itself stands for the cell, four fifths of it above the
    // baseline: 20 gives 16.
    ascent = cell * 4 / 5;
  }
  Box box;
  if (width <= 0 || cell <= 0) return box;
  // The alignments are fields, not single flags: TA_CENTER (6) contains the bit of TA_RIGHT (2),
  // and TA_BASELINE (24) that of TA_BOTTOM (8). Hence the masks and the tests for equality.
  const UINT h = s.textAlign & TA_CENTER, v = s.textAlign & TA_BASELINE;
  // For a reference x of 100 and a width of 30 the left edge is 85 centred, 70 right-aligned and
  // 100 otherwise.
  const std::int64_t left = h == TA_CENTER ? rx - width / 2 : h == TA_RIGHT ? rx - width : rx;
  const std::int64_t top = v == TA_BASELINE ? ry - ascent : v == TA_BOTTOM ? ry - cell : ry;
  box.Add(left, top);
  box.Add(left + width - 1, top + cell - 1);
  return box;
}

// Walks a recording in order and answers the device box of what each record
// draws (empty for records that draw nothing), keeping the current position
// as the DC kept it.
class DrawnBounds {
 public:
  explicit DrawnBounds(const Caps& caps) : caps_(caps) {}

  // Each record must pass through here exactly once and in order, even when the caller ignores the
  // box, since later lines and restores depend on the position kept.
  Box Next(const Record& r) {
    const DrawState& s = r.state;
    const bool pen = s.pen.style != PS_NULL;
    Box box;
    switch (r.op) {
      case Op::MoveTo: cur_ = r.points[0]; break;
      case Op::LineTo:
        if (pen) {
          // The start is mapped with this record's state, not that of the earlier move: the
          // current position is logical, so a mapping changed in between moves it on the device.
          box.Add(MapX(s, cur_.x), MapY(s, cur_.y));
          box.Add(MapX(s, r.points[0].x), MapY(s, r.points[0].y));
          box.Grow(PenReach(s));
        }
        cur_ = r.points[0];
        break;
      case Op::Polyline:
        if (pen) {
          for (POINT q : r.points) box.Add(MapX(s, q.x), MapY(s, q.y));
          box.Grow(PenReach(s));
        }
        break;
      case Op::Rectangle:
      case Op::Ellipse:
        if (pen || s.brush.style != BS_NULL) {
          box = CornerBox(s, r.rect);
          if (pen) box.Grow(PenReach(s));
        }
        break;
      case Op::FillRect:
        if (r.fill.style != BS_NULL) box = CornerBox(s, r.rect);
        break;
      case Op::Text: {
        box = TextBox(r, caps_);
        if (s.textAlign & TA_UPDATECP) {
          std::int64_t sum = 0;
          for (INT d : r.dx) sum += d;
          const UINT h = s.textAlign & TA_CENTER;
          // The x axis runs left when exactly one of the two extents is negative.
          const bool flipped = (static_cast<std::int64_t>(s.windowExt.cx) < 0) != (s.viewportExt.cx < 0);
          // With advances summing to 50, left-aligned text moves the position by 50, right-aligned
          // by -50 and centred by 0. The sign turns round on a flipped axis, as the position is
          // logical while the text is placed in device direction.
          const std::int64_t move = (h == TA_CENTER ? 0 : h == TA_RIGHT ? -sum : sum) * (flipped ? -1 : 1);
          cur_.x = static_cast<LONG>(std::clamp<std::int64_t>(cur_.x + move, INT32_MIN, INT32_MAX));
        }
        break;
      }
      case Op::SaveDC: saved_.push_back(cur_); break;
      case Op::RestoreDC: {
        const auto n = static_cast<std::int64_t>(saved_.size());
        // A negative level counts back from the newest save, a positive one from the oldest,
        // starting at 1. With three saves, -1 and 3 both give index 2; level 0 gives -1 and is
        // ignored.
        const std::int64_t target = r.level < 0 ? n + r.level : static_cast<std::int64_t>(r.level) - 1;
        if (target >= 0 && target < n) {
          cur_ = saved_[static_cast<size_t>(target)];
          // Drops the restored level along with those above it, after cur_ has been read from it.
          saved_.resize(static_cast<size_t>(target));
        }
        break;
      }
      case Op::BitBlt: break;  // pixels are not carried into metafiles
    }
    return box;
  }

 private:
  const Caps& caps_;
  POINT cur_{0, 0};
  std::vector<POINT> saved_;
};

// The union of everything the recording draws.
Box DrawnBox(const Recording& rec, const Caps& caps) {
  DrawnBounds walk(caps);
  Box box;
  for (const Record& r : rec) box.Add(walk.Next(r));
  return box;
}

std::u16string FaceW(const LOGFONTA& lf) {
  char name[LF_FACESIZE + 1] = {};
  std::memcpy(name, lf.lfFaceName, LF_FACESIZE);
  std::u16string w = AnsiToUtf16(name, static_cast<int>(std::strlen(name)));
  w.resize(U_LF_FACESIZE, u'\0');
  return w;
}

std::string ToAnsi(const Record& r) {
  if (!r.text.empty() || r.wtext.empty()) return r.text;
  std::string out;
  for (char16_t c : r.wtext) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return out;
}

class EmfWriter {
 public:
  EmfWriter(EMFTRACK* et, EMFHANDLES* eht) : et_(et), eht_(eht) {}

  // Null means the record could not be built. The last argument gives the record's memory to
  // libuemf to free.
  bool Put(char* rec) { return rec && emf_append(reinterpret_cast<PU_ENHMETARECORD>(rec), et_, 1) == 0; }

  // The mapping is checked on every call because all coordinates depend on it; the flags add pen,
  // brush or text state only for primitives that use them.
  bool Sync(const DrawState& s, bool pen, bool brush, bool text) {
    bool ok = true;
    if (e_.mapMode != s.mapMode) {
      ok &= Put(U_EMRSETMAPMODE_set(static_cast<uint32_t>(s.mapMode)));
      e_.mapMode = s.mapMode;
      // A new mapping mode can replace the extents on the playing DC, so the remembered ones no
      // longer hold.
      e_.windowExt.reset();
      e_.viewportExt.reset();
    }
    // The other modes fix their extents, and extent records would be ignored there.
    if (s.mapMode == MM_ISOTROPIC || s.mapMode == MM_ANISOTROPIC) {
      const std::pair<LONG, LONG> we{s.windowExt.cx, s.windowExt.cy}, ve{s.viewportExt.cx, s.viewportExt.cy};
      // The window comes first: in MM_ISOTROPIC the viewport extent is adjusted to the window
      // extent in force when it is set.
      if (e_.windowExt != we) {
        ok &= Put(U_EMRSETWINDOWEXTEX_set(sizel_set(we.first, we.second)));
        e_.windowExt = we;
      }
      if (e_.viewportExt != ve) {
        ok &= Put(U_EMRSETVIEWPORTEXTEX_set(sizel_set(ve.first, ve.second)));
        e_.viewportExt = ve;
      }
    }
    const std::pair<LONG, LONG> wo{s.windowOrg.x, s.windowOrg.y}, vo{s.viewportOrg.x, s.viewportOrg.y};
    // A DC starts with both origins at 0, 0, so a recording that never moves them gets no record.
    if (e_.windowOrg.value_or(std::make_pair(0, 0)) != wo) {
      ok &= Put(U_EMRSETWINDOWORGEX_set(point32_set(wo.first, wo.second)));
      e_.windowOrg = wo;
    }
    if (e_.viewportOrg.value_or(std::make_pair(0, 0)) != vo) {
      ok &= Put(U_EMRSETVIEWPORTORGEX_set(point32_set(vo.first, vo.second)));
      e_.viewportOrg = vo;
    }
    if (pen && e_.pen != s.pen) ok &= SelectPen(s.pen);
    if (brush && e_.brush != s.brush) ok &= SelectBrush(s.brush);
    if (text) {
      const std::string fk = FontKey(s.font);
      if (e_.font != fk) ok &= SelectFont(s.font, fk);
      if (e_.textColor != s.textColor) {
        ok &= Put(U_EMRSETTEXTCOLOR_set(Color(s.textColor)));
        e_.textColor = s.textColor;
      }
      if (e_.bkColor != s.bkColor) {
        ok &= Put(U_EMRSETBKCOLOR_set(Color(s.bkColor)));
        e_.bkColor = s.bkColor;
      }
      if (e_.bkMode != s.bkMode) {
        ok &= Put(U_EMRSETBKMODE_set(static_cast<uint32_t>(s.bkMode)));
        e_.bkMode = s.bkMode;
      }
      if (e_.textAlign != s.textAlign) {
        ok &= Put(U_EMRSETTEXTALIGN_set(s.textAlign));
        e_.textAlign = s.textAlign;
      }
    }
    return ok;
  }

  bool SelectPen(const PenState& p) {
    auto key = std::make_tuple(p.style, p.width, p.color);
    auto it = pens_.find(key);
    if (it == pens_.end()) {
      uint32_t ih = 0;
      if (!Put(createpen_set(&ih, eht_, logpen_set(static_cast<uint32_t>(p.style), point32_set(p.width, 0),
                                                   Color(p.color)))))
        return false;
      // Remembered only once its creation record is written, so no later select can name a handle
      // the file does not define.
      it = pens_.emplace(key, ih).first;
    }
    e_.pen = p;
    return Put(selectobject_set(it->second, eht_));
  }

  // Creates without selecting, which lets Fill and SelectBrush share the handles. Every style but
  // BS_NULL is written as solid.
  std::optional<uint32_t> BrushHandle(const BrushState& b) {
    auto key = std::make_pair(b.style, b.color);
    auto it = brushes_.find(key);
    if (it == brushes_.end()) {
      uint32_t ih = 0;
      if (!Put(createbrushindirect_set(&ih, eht_, logbrush_set(b.style == BS_NULL ? U_BS_NULL : U_BS_SOLID,
                                                               Color(b.color), 0))))
        return std::nullopt;
      it = brushes_.emplace(key, ih).first;
    }
    return it->second;
  }

  bool SelectBrush(const BrushState& b) {
    auto ih = BrushHandle(b);
    if (!ih) return false;
    e_.brush = b;
    return Put(selectobject_set(*ih, eht_));
  }

  bool SelectFont(const LOGFONTA& lf, const std::string& key) {
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
      std::u16string face = FaceW(lf);
      U_LOGFONT ulf = logfont_set(lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight,
                                  lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                                  lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily,
                                  reinterpret_cast<uint16_t*>(face.data()));
      std::u16string full = face, style(U_LF_FULLFACESIZE, u'\0');
      full.resize(U_LF_FULLFACESIZE, u'\0');
      U_LOGFONT_PANOSE elfp = logfont_panose_set(ulf, reinterpret_cast<uint16_t*>(full.data()),
                                                 reinterpret_cast<uint16_t*>(style.data()), 0,
                                                 panose_set(0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
      uint32_t ih = 0;
      if (!Put(extcreatefontindirectw_set(&ih, eht_, nullptr, reinterpret_cast<const char*>(&elfp)))) return false;
      it = fonts_.emplace(key, ih).first;
    }
    e_.font = key;
    return Put(selectobject_set(it->second, eht_));
  }

  // bounds: the device box the fill covers.
  bool Fill(const Record& r, const U_RECTL& bounds) {
    // The fill brush is passed by handle; the selected brush stays.
    auto ih = BrushHandle(r.fill);
    if (!ih) return false;
    if (r.fill.style == BS_NULL) return true;
    // The region is in logical units while bounds is in device pixels.
    const U_RECTL rc = rectl_set(point32_set(r.rect.left, r.rect.top), point32_set(r.rect.right, r.rect.bottom));
    U_RGNDATAHEADER hdr = rgndataheader_set(1, rc);
    U_RECTL rects[1] = {rc};
    PU_RGNDATA rgn = rgndata_set(hdr, rects);
    if (!rgn) return false;
    const bool ok = Put(U_EMRFILLRGN_set(bounds, *ih, rgn));
    // The fill record holds a copy of the region, so this one is freed here.
    std::free(rgn);
    return ok;
  }

  // Called right after the save record, so the stack has the same depth as that of the playing DC.
  void Save() { stack_.push_back(e_); }
  void Restore(int level) {
    const auto n = static_cast<std::int64_t>(stack_.size());
    const std::int64_t target = level < 0 ? n + level : static_cast<std::int64_t>(level) - 1;
    if (target < 0 || target >= n) return;
    // Only the selections go back. Handles created since the save stay in the maps, as restoring a
    // DC does not destroy objects.
    e_ = stack_[static_cast<size_t>(target)];
    stack_.resize(static_cast<size_t>(target));
  }

  bool DeleteAll() {
    // Stock objects go in first because an object still selected in a DC must not be deleted.
    bool ok = Put(selectobject_set(U_STOCK_OBJECT | U_BLACK_PEN, eht_));
    ok &= Put(selectobject_set(U_STOCK_OBJECT | U_WHITE_BRUSH, eht_));
    ok &= Put(selectobject_set(U_STOCK_OBJECT | U_SYSTEM_FONT, eht_));
    for (auto& [k, ih] : pens_) ok &= Put(deleteobject_set(&ih, eht_));
    for (auto& [k, ih] : brushes_) ok &= Put(deleteobject_set(&ih, eht_));
    for (auto& [k, ih] : fonts_) ok &= Put(deleteobject_set(&ih, eht_));
    return ok;
  }

 private:
  EMFTRACK* et_;
  EMFHANDLES* eht_;
  Emitted e_;
  std::vector<Emitted> stack_;
  std::map<std::tuple<int, int, COLORREF>, uint32_t> pens_;
  std::map<std::pair<UINT, COLORREF>, uint32_t> brushes_;
  std::map<std::string, uint32_t> fonts_;
};

}  // namespace

bool WriteEmf(const Recording& rec, const Caps& caps, const RECT* frame, const std::u16string& description,
              const std::string& path) {
  EMFTRACK* et = nullptr;
  EMFHANDLES* eht = nullptr;
  if (emf_start(path.c_str(), 1 << 16, 1 << 16, &et) != 0) return false;
  if (emf_htable_create(128, 128, &eht) != 0) {
    emf_free(&et);
    return false;
  }
  const Box box = DrawnBox(rec, caps);
  const U_RECTL bounds = ToRectl(box);
  U_RECTL fr{};
  if (frame) {
    fr = rectl_set(point32_set(frame->left, frame->top), point32_set(frame->right, frame->bottom));
  } else {
    // The frame is in hundredths of a millimetre, 2540 to the inch: at 96 dpi pixel 96 lies at
    // 2540.
    auto hx = [&](std::int64_t v) { return C32(v * 2540 / std::max(1, caps.dpiX)); };
    auto hy = [&](std::int64_t v) { return C32(v * 2540 / std::max(1, caps.dpiY)); };
    // The box is inclusive, so one is added to reach the outer edge of the last pixel. An empty
    // box yields a frame of one pixel, 0 to 26 at 96 dpi.
    fr = rectl_set(point32_set(hx(box.l), hy(box.t)), point32_set(hx(box.r + 1), hy(box.b + 1)));
  }
  std::u16string desc = description;
  EmfWriter w(et, eht);
  // The header has to be the first record; an empty description is passed as null.
  bool ok = w.Put(U_EMRHEADER_set(bounds, fr, nullptr, static_cast<U_CBSTR>(desc.size()),
                                  desc.empty() ? nullptr : reinterpret_cast<uint16_t*>(desc.data()),
                                  sizel_set(caps.horzRes, caps.vertRes), sizel_set(caps.horzSizeMm, caps.vertSizeMm),
                                  0));
  // A fresh walker, since DrawnBox ran its own to the end; this pass gives each record its own
  // bounds.
  DrawnBounds drawn(caps);
  for (const Record& r : rec) {
    if (!ok) break;
    const DrawState& s = r.state;
    const Box recBox = drawn.Next(r);
    switch (r.op) {
      case Op::MoveTo:
        ok &= w.Sync(s, false, false, false);
        ok &= w.Put(U_EMRMOVETOEX_set(point32_set(r.points[0].x, r.points[0].y)));
        break;
      case Op::LineTo:
        ok &= w.Sync(s, true, false, false);
        ok &= w.Put(U_EMRLINETO_set(point32_set(r.points[0].x, r.points[0].y)));
        break;
      case Op::Polyline: {
        ok &= w.Sync(s, true, false, false);
        std::vector<U_POINTL> pts;
        for (POINT p : r.points) pts.push_back(point32_set(p.x, p.y));
        ok &= w.Put(U_EMRPOLYLINE_set(ToRectl(recBox), static_cast<uint32_t>(pts.size()), pts.data()));
        break;
      }
      case Op::Rectangle:
      case Op::Ellipse: {
        ok &= w.Sync(s, true, true, false);
        const U_RECTL rc =
            rectl_set(point32_set(r.rect.left, r.rect.top), point32_set(r.rect.right, r.rect.bottom));
        ok &= w.Put(r.op == Op::Rectangle ? U_EMRRECTANGLE_set(rc) : U_EMRELLIPSE_set(rc));
        break;
      }
      case Op::FillRect:
        ok &= w.Sync(s, false, false, false);
        ok &= w.Fill(r, ToRectl(recBox));
        break;
      case Op::Text: {
        ok &= w.Sync(s, false, false, true);
        std::u16string text = r.wtext;
        std::vector<uint32_t> dx;
        for (INT d : r.dx) dx.push_back(static_cast<uint32_t>(d));
        // The record carries one advance per UTF-16 unit, so the list is padded with zeros or cut
        // to the text's length.
        dx.resize(text.size(), 0);
        const POINT p = r.points[0];
        const double perLogical = std::fabs(static_cast<double>(s.viewportExt.cx) / s.windowExt.cx);
        // Hundredths of a millimetre per logical unit: at 96 dpi with equal extents it is 26.46.
        const auto scale = static_cast<U_FLOAT>(2540.0 / std::max(1, caps.dpiX) * perLogical);
        const U_RECTL none = rectl_set(point32_set(0, 0), point32_set(-1, -1));
        char* et2 = emrtext_set(point32_set(p.x, p.y), static_cast<U_NUM_STR>(text.size()), 2,
                                text.empty() ? nullptr : text.data(), 0, none, dx.empty() ? nullptr : dx.data());
        if (!et2) {
          // The break leaves the switch only; the test at the top of the loop then ends the
          // writing.
          ok = false;
          break;
        }
        ok &= w.Put(U_EMREXTTEXTOUTW_set(ToRectl(recBox), U_GM_COMPATIBLE, scale, scale, reinterpret_cast<PU_EMRTEXT>(et2)));
        std::free(et2);
        break;
      }
      case Op::SaveDC:
        ok &= w.Put(U_EMRSAVEDC_set());
        w.Save();
        break;
      case Op::RestoreDC:
        ok &= w.Put(U_EMRRESTOREDC_set(r.level));
        w.Restore(r.level);
        break;
      case Op::BitBlt: break;  // pixels are not carried into metafiles
    }
  }
  // From here a failure stops further writing, but the two frees below still run. The deletes come
  // before the end record, which closes the file's contents.
  ok = ok && w.DeleteAll();
  ok = ok && w.Put(U_EMREOF_set(0, nullptr, et));
  ok = ok && emf_finish(et, eht) == 0;
  emf_free(&et);
  emf_htable_free(&eht);
  return ok;
}

namespace {

class WmfWriter {
 public:
  WmfWriter(WMFTRACK* wt, WMFHANDLES* wht) : wt_(wt), wht_(wht) {}

  bool Put(char* rec) { return rec && wmf_append(reinterpret_cast<U_METARECORD*>(rec), wt_, 1) == 0; }

  // s: the record's state with pen and font converted to the file's units.
  bool Sync(const DrawState& s, bool pen, bool brush, bool text) {
    // No mapping is compared: WriteWmf sets it once at the start and every coordinate is already
    // converted.
    bool ok = true;
    if (pen && e_.pen != s.pen) ok &= SelectPen(s.pen);
    if (brush && e_.brush != s.brush) ok &= SelectBrush(s.brush);
    if (text) {
      const std::string fk = FontKey(s.font);
      if (e_.font != fk) ok &= SelectFont(s.font, fk);
      if (e_.textColor != s.textColor) {
        ok &= Put(U_WMRSETTEXTCOLOR_set(Color(s.textColor)));
        e_.textColor = s.textColor;
      }
      if (e_.bkColor != s.bkColor) {
        ok &= Put(U_WMRSETBKCOLOR_set(Color(s.bkColor)));
        e_.bkColor = s.bkColor;
      }
      if (e_.bkMode != s.bkMode) {
        ok &= Put(U_WMRSETBKMODE_set(static_cast<uint16_t>(s.bkMode)));
        e_.bkMode = s.bkMode;
      }
      if (e_.textAlign != s.textAlign) {
        ok &= Put(U_WMRSETTEXTALIGN_set(static_cast<uint16_t>(s.textAlign)));
        e_.textAlign = s.textAlign;
      }
    }
    return ok;
  }

  // WMF object slots are few and reused: an object is deleted as soon as
  // another of its kind replaces it, except while a SaveDC level may need it.
  bool SelectPen(const PenState& p) {
    // Unlike the enhanced writer this makes a new object at each change, even for a pen used
    // before, because Swap may have deleted the old one.
    uint32_t ih = 0;
    if (!Put(wcreatepenindirect_set(&ih, wht_, U_PEN_set(static_cast<uint16_t>(p.style), S16(p.width),
                                                         Color(p.color)))))
      return false;
    e_.pen = p;
    return Swap(pen_, ih);
  }

  bool SelectBrush(const BrushState& b) {
    uint32_t ih = 0;
    if (!Put(wcreatebrushindirect_set(&ih, wht_, U_WLOGBRUSH_set(b.style == BS_NULL ? U_BS_NULL : U_BS_SOLID,
                                                                 Color(b.color), 0))))
      return false;
    e_.brush = b;
    return Swap(brush_, ih);
  }

  bool SelectFont(const LOGFONTA& lf, const std::string& key) {
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    U_FONT* uf = U_FONT_set(S16(lf.lfHeight), S16(lf.lfWidth), S16(lf.lfEscapement), S16(lf.lfOrientation),
                            S16(lf.lfWeight), lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet,
                            lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily, face);
    if (!uf) return false;
    uint32_t ih = 0;
    const bool ok = Put(wcreatefontindirect_set(&ih, wht_, uf));
    std::free(uf);
    if (!ok) return false;
    e_.font = key;
    return Swap(font_, ih);
  }

  bool Swap(std::optional<uint32_t>& slot, uint32_t ih) {
    // Selected before the old one is deleted, since a selected object must not be deleted.
    bool ok = Put(wselectobject_set(ih, wht_));
    if (slot && saves_ == 0) {
      uint32_t old = *slot;
      ok &= Put(wdeleteobject_set(&old, wht_));
    }
    slot = ih;
    return ok;
  }

  // corner: the top-left corner; extent: signed width and height.
  bool Fill(const BrushState& fill, U_POINT16 corner, U_POINT16 extent) {
    if (fill.style == BS_NULL) return true;
    // The pattern fill paints with the selected brush, so this replaces it; e_.brush records that,
    // and the next shape's Sync selects its own again.
    bool ok = SelectBrush(fill);
    ok &= Put(U_WMRPATBLT_set(corner, extent, U_PATCOPY));
    return ok;
  }

  void Save() {
    stack_.push_back(e_);
    ++saves_;
  }
  void Restore(int level) {
    const auto n = static_cast<std::int64_t>(stack_.size());
    const std::int64_t target = level < 0 ? n + level : static_cast<std::int64_t>(level) - 1;
    if (target < 0 || target >= n) return;
    e_ = stack_[static_cast<size_t>(target)];
    stack_.resize(static_cast<size_t>(target));
    saves_ = static_cast<int>(stack_.size());
    // The objects selected by the restored level are unknown here; select
    // afresh before the next use.
    e_.pen.reset();
    e_.brush.reset();
    e_.font.reset();
  }

 private:
  WMFTRACK* wt_;
  WMFHANDLES* wht_;
  Emitted e_;
  std::vector<Emitted> stack_;
  int saves_ = 0;
  std::optional<uint32_t> pen_, brush_, font_;
};

}  // namespace

namespace {

// The logical space of the Windows metafile in the mapping mode asked for.
// Records are written in the recording's device pixels, whatever mapping the
// recording drew in: MM_TEXT, MM_ISOTROPIC and MM_ANISOTROPIC keep those
// pixels (the scalable modes set a window over the drawn box); the metric
// and English modes scale them to their own units, y running up.
class WmfSpace {
 public:
  WmfSpace(int mode, const Caps& caps) : mode_(mode), inch_(std::max(1, caps.dpiX)) {
    const int per = UnitsPerInch(mode);
    if (per != 0) {
      // MM_LOENGLISH has 100 units to the inch: at 96 dpi the device point 48, 48 becomes 50, -50.
      // Modes for which UnitsPerInch answers 0 keep a scale of 1 and the device's dpi.
      sx_ = static_cast<double>(per) / std::max(1, caps.dpiX);
      sy_ = -static_cast<double>(per) / std::max(1, caps.dpiY);
      inch_ = per;
    }
  }

  int Mode() const { return mode_; }
  bool Scalable() const { return mode_ == MM_ISOTROPIC || mode_ == MM_ANISOTROPIC; }
  // Logical units per inch, for the placeable header.
  int Inch() const { return inch_; }
  // A device coordinate in the file's units.
  std::int64_t X(std::int64_t dev) const { return std::llround(static_cast<double>(dev) * sx_); }
  std::int64_t Y(std::int64_t dev) const { return std::llround(static_cast<double>(dev) * sy_); }
  // A device length in the file's units (non-negative).
  std::int64_t LenX(std::int64_t dev) const { return std::llround(static_cast<double>(dev) * std::fabs(sx_)); }
  std::int64_t LenY(std::int64_t dev) const { return std::llround(static_cast<double>(dev) * std::fabs(sy_)); }

  // A logical point of a record drawn in state s.
  U_POINT16 Point(const DrawState& s, POINT p) const {
    return point16_set(S16(X(MapX(s, p.x))), S16(Y(MapY(s, p.y))));
  }

  // The record's state with the pen width and the font in the file's units.
  DrawState Converted(const DrawState& s) const {
    DrawState w = s;
    // Width 0 stays 0, the thinnest line; any other is kept at 1 or more so that scaling down
    // cannot turn it into 0.
    if (s.pen.width != 0) w.pen.width = static_cast<int>(std::clamp<std::int64_t>(LenX(PenDeviceWidth(s)), 1, INT16_MAX));
    const std::int64_t h = DeviceFontHeight(s);
    if (h != 0) {
      const std::int64_t len = std::clamp<std::int64_t>(LenY(std::llabs(h)), 1, INT16_MAX);
      // The sign survives, because it tells an em height from a cell height.
      w.font.lfHeight = static_cast<LONG>(h < 0 ? -len : len);
    }
    if (s.font.lfWidth != 0) {
      // Subtracting the mapped 0 removes the origins and leaves a length.
      const std::int64_t dev = std::llabs(MapX(s, s.font.lfWidth) - MapX(s, 0));
      w.font.lfWidth = static_cast<LONG>(std::clamp<std::int64_t>(LenX(dev), 1, INT16_MAX));
    }
    return w;
  }

  // The advances of a text (logical units of state s) in the file's units.
  std::vector<int16_t> Advances(const Record& r) const {
    const DrawState& s = r.state;
    const std::int64_t x0 = MapX(s, r.points[0].x);
    std::vector<int16_t> out;
    std::int64_t cum = 0, prev = 0;
    for (INT d : r.dx) {
      cum += d;
      // Positions are rounded, not advances, so errors do not add up. Three advances of 7 pixels
      // at 100 units per 96 pixels end at 7, 15 and 22 and give 7, 8, 7; rounded singly they would
      // fall short at 21.
      const std::int64_t at = LenX(std::llabs(MapX(s, r.points[0].x + cum) - x0));
      out.push_back(S16(at - prev));
      prev = at;
    }
    return out;
  }

 private:
  int mode_;
  double sx_ = 1.0, sy_ = 1.0;  // file units per device pixel
  int inch_;
};

// The writer counts the placeable header into the metafile size and does not
// keep the largest record; both are set here from the records themselves,
// with the placeable header's box (file units) and units per inch.
bool FixWmfHeader(const std::string& path, const int16_t box[4], int inch) {
  // Opened at the end so that tellg gives the size. WriteWmf calls this after wmf_finish, when the
  // file is complete.
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary | std::ios::ate);
  if (!f) return false;
  const std::streamoff n = f.tellg();
  if (n < 0) return false;
  std::vector<char> b(static_cast<size_t>(n));
  f.seekg(0);
  if (!f.read(b.data(), n)) return false;
  constexpr size_t kPlaceable = 22, kHeader = 18;
  if (b.size() < kPlaceable + kHeader) return false;
  std::uint32_t maxWords = 0;
  size_t off = kPlaceable + kHeader;
  while (off + 6 <= b.size()) {
    std::uint32_t words = 0;
    std::uint16_t func = 0;
    std::memcpy(&words, b.data() + off, 4);
    std::memcpy(&func, b.data() + off + 4, 2);
    // A record is at least its 4-byte size and 2-byte function, 3 words. A size of 0 would keep
    // the walk in place for ever, and a record reaching past the end means a cut file.
    if (words < 3 || off + size_t{words} * 2 > b.size()) return false;
    maxWords = std::max(maxWords, words);
    off += size_t{words} * 2;
    if (func == 0) break;
  }
  // The standard header counts 16-bit words without the placeable part: 122 bytes give 50.
  const auto sizeWords = static_cast<std::uint32_t>((b.size() - kPlaceable) / 2);
  // Placeable header: key, handle, box (left, top, right, bottom), units per
  // inch, reserved, then the XOR of the ten words before the checksum.
  std::memcpy(b.data() + 6, box, 8);
  // Box and units go in before the sum is taken, because the checksum covers them.
  const auto perInch = static_cast<std::uint16_t>(std::clamp(inch, 1, 0xFFFF));
  std::memcpy(b.data() + 14, &perInch, 2);
  std::uint16_t checksum = 0;
  for (size_t i = 0; i < 20; i += 2) {
    std::uint16_t word = 0;
    std::memcpy(&word, b.data() + i, 2);
    checksum ^= word;
  }
  std::memcpy(b.data() + 20, &checksum, 2);
  // Size and largest record sit at bytes 6 and 12 of the standard header, outside the checksum.
  std::memcpy(b.data() + kPlaceable + 6, &sizeWords, 4);
  std::memcpy(b.data() + kPlaceable + 12, &maxWords, 4);
  f.clear();
  // Back to the start: the file is overwritten in place at the same length, and a stream needs a
  // seek between reading and writing.
  f.seekp(0);
  f.write(b.data(), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(f);
}

}  // namespace

bool WriteWmf(const Recording& rec, const Caps& caps, int mapMode, const std::string& path) {
  WMFTRACK* wt = nullptr;
  WMFHANDLES* wht = nullptr;
  if (wmf_start(path.c_str(), 1 << 16, 1 << 16, &wt) != 0) return false;
  if (wmf_htable_create(128, 128, &wht) != 0) {
    wmf_free(&wt);
    return false;
  }
  const WmfSpace space(mapMode, caps);
  // The picture is the drawn box; right and bottom of the placeable box lie
  // one past the last pixel.
  Box box = DrawnBox(rec, caps);
  // An empty picture becomes one pixel, so the scalable modes do not get a window of extent 0.
  if (!box.any) box.Add(0, 0);
  const std::int64_t l = space.X(box.l), t = space.Y(box.t);
  // One is added in pixels, before scaling, so the last pixel is covered at any scale. Where y
  // runs up, b comes out below t.
  const std::int64_t r = space.X(box.r + 1), b = space.Y(box.b + 1);
  const int16_t placeable[4] = {S16(l), S16(t), S16(r), S16(b)};
  U_PAIRF* size = U_PAIRF_set(1.0f, 1.0f);  // replaced by the box above
  bool ok = size && wmf_header_append(reinterpret_cast<U_METARECORD*>(
                                          U_WMRHEADER_set(size, static_cast<unsigned>(space.Inch()))),
                                      wt, 1) == 0;
  std::free(size);
  WmfWriter w(wt, wht);
  ok = ok && w.Put(U_WMRSETMAPMODE_set(static_cast<uint16_t>(space.Mode())));
  if (space.Scalable()) {
    // The window over the drawn box lets a player stretch the picture to any viewport.
    ok = ok && w.Put(U_WMRSETWINDOWORG_set(point16_set(S16(l), S16(t))));
    ok = ok && w.Put(U_WMRSETWINDOWEXT_set(point16_set(S16(r - l), S16(b - t))));
  }
  for (const Record& rec1 : rec) {
    if (!ok) break;
    const DrawState& s = rec1.state;
    // ws serves the objects; points are still mapped with s, whose mapping they were recorded in.
    const DrawState ws = space.Converted(s);
    switch (rec1.op) {
      case Op::MoveTo:
        ok &= w.Sync(ws, false, false, false);
        ok &= w.Put(U_WMRMOVETO_set(space.Point(s, rec1.points[0])));
        break;
      case Op::LineTo:
        // A line with the null pen only moves the current position; readers
        // that size the picture by its records would count it drawn.
        if (s.pen.style == PS_NULL) {
          // The position must still move, or a later line would start in the wrong place.
          ok &= w.Put(U_WMRMOVETO_set(space.Point(s, rec1.points[0])));
          break;
        }
        ok &= w.Sync(ws, true, false, false);
        ok &= w.Put(U_WMRLINETO_set(space.Point(s, rec1.points[0])));
        break;
      case Op::Polyline: {
        if (s.pen.style == PS_NULL) break;
        ok &= w.Sync(ws, true, false, false);
        std::vector<U_POINT16> pts;
        for (POINT p : rec1.points) pts.push_back(space.Point(s, p));
        // The point count is a signed 16-bit field; points beyond 32767 are left out.
        ok &= w.Put(U_WMRPOLYLINE_set(static_cast<uint16_t>(std::min<size_t>(pts.size(), 0x7FFF)), pts.data()));
        break;
      }
      case Op::Rectangle:
      case Op::Ellipse: {
        if (s.pen.style == PS_NULL && s.brush.style == BS_NULL) break;
        ok &= w.Sync(ws, true, true, false);
        const U_RECT16 rc = U_RECT16_set(space.Point(s, {rec1.rect.left, rec1.rect.top}),
                                         space.Point(s, {rec1.rect.right, rec1.rect.bottom}));
        ok &= w.Put(rec1.op == Op::Rectangle ? U_WMRRECTANGLE_set(rc) : U_WMRELLIPSE_set(rc));
        break;
      }
      case Op::FillRect: {
        ok &= w.Sync(ws, false, false, false);
        const U_POINT16 a = space.Point(s, {rec1.rect.left, rec1.rect.top});
        const U_POINT16 z = space.Point(s, {rec1.rect.right, rec1.rect.bottom});
        // Width and height keep their sign, as the mapping may have turned the corners round. Two
        // 16-bit corners can lie 65535 apart, which S16 cuts to 32767.
        ok &= w.Fill(rec1.fill, a, point16_set(S16(std::int64_t{z.x} - a.x), S16(std::int64_t{z.y} - a.y)));
        break;
      }
      case Op::Text: {
        ok &= w.Sync(ws, false, false, true);
        std::string text = ToAnsi(rec1);
        if (text.size() > 0x7FFF) text.resize(0x7FFF);
        std::vector<int16_t> dx = space.Advances(rec1);
        dx.resize(text.size(), 0);
        const U_RECT16 none = U_RECT16_set(point16_set(0, 0), point16_set(0, 0));
        ok &= w.Put(U_WMREXTTEXTOUT_set(space.Point(s, rec1.points[0]), static_cast<int16_t>(text.size()), 0,
                                        text.c_str(), dx.empty() ? nullptr : dx.data(), none));
        break;
      }
      case Op::SaveDC:
        ok &= w.Put(U_WMRSAVEDC_set());
        // While a save is open Swap deletes nothing, since a restore may select the old objects
        // again.
        w.Save();
        break;
      case Op::RestoreDC:
        ok &= w.Put(U_WMRRESTOREDC_set(static_cast<int16_t>(rec1.level)));
        w.Restore(rec1.level);
        break;
      case Op::BitBlt: break;
    }
  }
  ok = ok && w.Put(U_WMREOF_set());
  ok = ok && wmf_finish(wt) == 0;
  wmf_free(&wt);
  wmf_htable_free(&wht);
  // The header can be completed only after wmf_finish has written the file; earlier failures skip
  // it.
  return ok && FixWmfHeader(path, placeable, space.Inch());
}

}  // namespace ovo::gdi::detail
