// The Cairo backends: memory DCs draw into image surfaces, print DCs into a
// PDF surface. Cosmetic one-pixel lines on image surfaces are stepped here
// pixel by pixel (without the last pixel, like the system's LineTo); every
// other figure goes through Cairo after being clipped to the device, since
// Cairo's fixed-point coordinates wrap near 8.3 million.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi_internal.h"
#include "platform/segclip.h"

namespace ovo::gdi::detail {
namespace {

// StepLine needs 128 bits for 2 * iFirst * amin: with coordinate spans near 2^32 that product
// reaches about 2^65 and would overflow 64 bits.
__extension__ using i128 = __int128;

void SetColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

struct Bounds {
  double w = 0;
  double h = 0;
};

// A memory DC with a selected bitmap is bounded by that bitmap; any other DC, including a memory
// DC without one, falls back to the resolution in its caps.
Bounds DeviceBounds(const Dc& dc) {
  if (dc.kind == DcKind::Memory && dc.bitmap) return {static_cast<double>(dc.bitmap->width),
                                                      static_cast<double>(dc.bitmap->height)};
  return {static_cast<double>(dc.caps.horzRes), static_cast<double>(dc.caps.vertRes)};
}

// Dash patterns of cosmetic pens, in pixels: on, off, on, off...
struct Dash {
  // Number of entries of len in use; 0 means a solid line.
  int n;
  int len[6];
};
Dash DashOf(int style) {
  switch (style) {
    case PS_DASH: return {2, {18, 6}};
    case PS_DOT: return {2, {3, 3}};
    case PS_DASHDOT: return {4, {9, 6, 3, 6}};
    case PS_DASHDOTDOT: return {6, {9, 3, 3, 3, 3, 3}};
    default: return {0, {}};
  }
}

class DashWalker {
 public:
  explicit DashWalker(int style) : d_(DashOf(style)) {
    for (int i = 0; i < d_.n; ++i) period_ += d_.len[i];
  }
  // Expects a step index i >= 0. The early return for solid pens also keeps the modulo away from a
  // zero period. For PS_DASHDOT the period is 24, so step 40 gives r = 16; taking off 9 and 6
  // leaves 1 in the third run, an even index, so the pixel is on.
  bool On(std::int64_t i) const {
    if (d_.n == 0) return true;
    std::int64_t r = i % period_;
    for (int k = 0; k < d_.n; ++k) {
      if (r < d_.len[k]) return (k % 2) == 0;
      r -= d_.len[k];
    }
    return true;
  }

 private:
  Dash d_;
  int period_ = 0;
};

// Steps the pixels 0..n-1 of the line from (x0, y0) to (x1, y1), n the larger
// of |dx| and |dy|, visiting only those on the major axis inside the surface.
void StepLine(Bitmap& bm, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint32_t px,
              int style) {
  const std::int64_t dx = x1 - x0, dy = y1 - y0;
  const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const std::int64_t n = xMajor ? adx : ady;
  // A zero-length line draws nothing, and stopping here keeps den below from being zero.
  if (n == 0) return;
  const std::int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
  const std::int64_t smaj = (xMajor ? dx : dy) < 0 ? -1 : 1, smin = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t amaj = n, amin = xMajor ? ady : adx;
  const std::int64_t majLimit = xMajor ? bm.width : bm.height, minLimit = xMajor ? bm.height : bm.width;
  // Range of steps whose major coordinate lies in [0, majLimit).
  std::int64_t iFirst = 0, iLast = n - 1;
  // Cutting the range here bounds the loop by the surface size, however long the line is. Going up
  // from major0 = -5, the first step is 5; going down from 120 with a limit of 100, it is 21,
  // which lands on 99.
  if (smaj > 0) {
    iFirst = std::max<std::int64_t>(iFirst, -major0);
    iLast = std::min<std::int64_t>(iLast, majLimit - 1 - major0);
  } else {
    iFirst = std::max<std::int64_t>(iFirst, major0 - (majLimit - 1));
    iLast = std::min<std::int64_t>(iLast, major0);
  }
  if (iFirst > iLast) return;
  // Minor offset q(i) = floor((2 i amin + amaj) / (2 amaj)), kept incrementally.
  const std::int64_t den = 2 * amaj;
  const i128 num0 = static_cast<i128>(iFirst) * 2 * amin + amaj;
  auto q = static_cast<std::int64_t>(num0 / den);
  auto rem = static_cast<std::int64_t>(num0 % den);
  // Cairo must finish pending drawing before the pixels are touched directly, and must be told
  // afterwards through cairo_surface_mark_dirty, or it may work from stale contents.
  cairo_surface_flush(bm.surface);
  unsigned char* data = cairo_image_surface_get_data(bm.surface);
  const int stride = cairo_image_surface_get_stride(bm.surface);
  const DashWalker dash(style);
  for (std::int64_t i = iFirst; i <= iLast; ++i) {
    const std::int64_t maj = major0 + smaj * i, mnr = minor0 + smin * q;
    // The minor axis is tested per pixel, since the range above covers the major axis alone. The
    // dash uses i counted from the line's true start, so clipping does not shift the pattern.
    if (mnr >= 0 && mnr < minLimit && dash.On(i)) {
      const std::int64_t x = xMajor ? maj : mnr, y = xMajor ? mnr : maj;
      std::memcpy(data + y * stride + x * 4, &px, 4);
    }
    rem += 2 * amin;
    // One subtraction is enough: amin <= amaj, so a step adds at most den to a remainder below
    // den.
    if (rem >= den) {
      rem -= den;
      ++q;
    }
  }
  cairo_surface_mark_dirty(bm.surface);
}

// COLORREF keeps red in the low byte, while the pixel word wants blue there. RGB(255, 128, 0)
// becomes 0x00FF8000.
std::uint32_t PixelOf(COLORREF c) {
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}

double Clamp(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

void BackendSetupCairo(Dc& dc) {
  if (!dc.cr) return;
  cairo_set_antialias(dc.cr, dc.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  // Text takes its antialiasing from the font options, not from cairo_set_antialias, so both have
  // to follow dc.antialias.
  cairo_font_options_set_antialias(fo, dc.antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(dc.cr, fo);
  cairo_font_options_destroy(fo);
}

void BackendLine(Dc& dc, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
  const PenState& pen = dc.ds.pen;
  if (pen.style == PS_NULL || !dc.cr) return;
  const std::int64_t width = PenDeviceWidth(dc.ds);
  // This path writes straight into the bitmap's memory and uses none of the state held by dc.cr.
  if (width <= 1 && dc.kind == DcKind::Memory && !dc.antialias && dc.bitmap) {
    StepLine(*dc.bitmap, x0, y0, x1, y1, PixelOf(pen.color), pen.style);
    return;
  }
  const Bounds b = DeviceBounds(dc);
  const auto w = static_cast<double>(std::min<std::int64_t>(width, 1 << 20));
  auto fx0 = static_cast<double>(x0), fy0 = static_cast<double>(y0);
  auto fx1 = static_cast<double>(x1), fy1 = static_cast<double>(y1);
  // With round caps Cairo would paint a dot for a zero-length segment, so it is dropped first,
  // which matches StepLine.
  if (fx0 == fx1 && fy0 == fy1) return;
  // The clip box is grown beyond the device so that the ends made by clipping, caps included, stay
  // out of view. A pen of width 10 gives a margin of 12, while its cap reaches 5.
  const double m = w + 2.0;
  if (!ovo::ClipSegment(fx0, fy0, fx1, fy1, -m, -m, b.w + m, b.h + m)) return;
  cairo_t* cr = dc.cr;
  cairo_save(cr);
  cairo_new_path(cr);
  SetColor(cr, pen.color);
  cairo_set_line_width(cr, w);
  if (width <= 1) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    const Dash d = DashOf(pen.style);
    if (d.n > 0) {
      double dashes[6];
      for (int i = 0; i < d.n; ++i) dashes[i] = d.len[i];
      cairo_set_dash(cr, dashes, d.n, 0.0);
    }
  } else {
    // Wider pens are solid with round ends, as geometric lines of the system.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  }
  // The half-pixel shift moves the line to pixel centres: a horizontal line of width 1 at y = 3
  // then covers exactly 3 to 4.
  cairo_move_to(cr, fx0 + 0.5, fy0 + 0.5);
  cairo_line_to(cr, fx1 + 0.5, fy1 + 0.5);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void BackendFill(Dc& dc, double l, double t, double r, double b, COLORREF color) {
  if (!dc.cr) return;
  const Bounds bd = DeviceBounds(dc);
  // Clamping comes before the emptiness test, so a rectangle wholly outside collapses and is
  // dropped: on a device 100 wide, 500 to 600 becomes 101 to 101. Reversed edges draw nothing
  // either.
  l = Clamp(l, -1, bd.w + 1);
  r = Clamp(r, -1, bd.w + 1);
  t = Clamp(t, -1, bd.h + 1);
  b = Clamp(b, -1, bd.h + 1);
  if (r <= l || b <= t) return;
  cairo_t* cr = dc.cr;
  cairo_save(cr);
  cairo_new_path(cr);
  SetColor(cr, color);
  cairo_rectangle(cr, l, t, r - l, b - t);
  cairo_fill(cr);
  cairo_restore(cr);
}

void BackendShape(Dc& dc, bool ellipse, double l, double t, double r, double b) {
  if (!dc.cr || r - l < 1 || b - t < 1) return;
  const Bounds bd = DeviceBounds(dc);
  const std::int64_t width = PenDeviceWidth(dc.ds);
  const bool pen = dc.ds.pen.style != PS_NULL;
  if (!ellipse) {
    // The figure covers [l, r) x [t, b): the brush fills the inside, the pen
    // runs along the outermost pixels.
    if (dc.ds.brush.style != BS_NULL) BackendFill(dc, l, t, r, b, dc.ds.brush.color);
    if (!pen) return;
    const auto il = static_cast<std::int64_t>(l), it = static_cast<std::int64_t>(t);
    const auto ir = static_cast<std::int64_t>(r) - 1, ib = static_cast<std::int64_t>(b) - 1;
    // The four edges run round in one direction. Where StepLine leaves out an edge's last pixel,
    // the next edge starts on it, so the corners are still covered.
    BackendLine(dc, il, it, ir, it);
    BackendLine(dc, ir, it, ir, ib);
    BackendLine(dc, ir, ib, il, ib);
    BackendLine(dc, il, ib, il, it);
    return;
  }
  // Ellipses far outside the device are not drawn; their coordinates would
  // not survive Cairo's fixed-point conversion.
  const double lim = 4.0e6;
  if (l < -lim || t < -lim || r > lim || b > lim) return;
  if (r < 0 || b < 0 || l > bd.w || t > bd.h) return;
  cairo_t* cr = dc.cr;
  cairo_save(cr);
  cairo_new_path(cr);
  const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
  // Taking one off the size puts the outline through the centres of the outermost pixels: l = 10,
  // r = 20 gives a centre of 15 and a radius of 4.5, so 10.5 to 19.5. The 0.5 minimum below avoids
  // a zero scale, which Cairo treats as an error.
  const double rx = (r - l - 1) / 2.0, ry = (b - t - 1) / 2.0;
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, std::max(rx, 0.5), std::max(ry, 0.5));
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Restoring drops the scale but keeps the path, which is not part of the saved state. The stroke
  // below therefore has an even width in device pixels instead of one stretched with the ellipse.
  cairo_restore(cr);
  cairo_save(cr);
  if (dc.ds.brush.style != BS_NULL) {
    SetColor(cr, dc.ds.brush.color);
    cairo_fill_preserve(cr);
  }
  if (pen) {
    SetColor(cr, dc.ds.pen.color);
    cairo_set_line_width(cr, static_cast<double>(std::min<std::int64_t>(width, 1 << 20)));
    cairo_stroke(cr);
  }
  // Without a pen the path left by cairo_fill_preserve would still be current, and cairo_restore
  // does not clear it.
  cairo_new_path(cr);
  cairo_restore(cr);
}

// Needs at least as many advances as glyphs, since both are read with the same index.
void BackendText(Dc& dc, const RealizedFont& font, double x, double baseline, const std::vector<std::uint32_t>& glyphs,
                 const std::vector<int>& advances, COLORREF color) {
  if (!dc.cr || !font.cairoFace || glyphs.empty()) return;
  const Bounds bd = DeviceBounds(dc);
  const double margin = 2.0 * font.emPx + 2.0;
  if (baseline < -margin || baseline > bd.h + margin) return;
  std::vector<cairo_glyph_t> out;
  out.reserve(glyphs.size());
  double pen = x;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    if (pen > -margin && pen < bd.w + margin) out.push_back({glyphs[i], pen, baseline});
    // The pen also moves past glyphs that were skipped, so the visible ones keep their places.
    pen += advances[i];
  }
  if (out.empty()) return;
  cairo_t* cr = dc.cr;
  cairo_save(cr);
  cairo_new_path(cr);
  SetColor(cr, color);
  cairo_set_font_face(cr, font.cairoFace);
  cairo_set_font_size(cr, font.emPx);
  cairo_show_glyphs(cr, out.data(), static_cast<int>(out.size()));
  cairo_restore(cr);
}

void BackendBlit(Dc& dst, double x, double y, double cx, double cy, Bitmap& src, double sx, double sy) {
  if (!dst.cr || cx == 0 || cy == 0 || !src.surface) return;
  const Bounds bd = DeviceBounds(dst);
  double l = std::min(x, x + cx), r = std::max(x, x + cx), t = std::min(y, y + cy), b = std::max(y, y + cy);
  // Copies 1:1: the source is placed so that destination x shows source sx. With x = 100 and sx =
  // 30 the offset is 70. It is taken before the edges are clamped, so cutting the rectangle does
  // not shift the picture. A negative cx or cy extends the rectangle left or up from x, y.
  const double ox = x - sx, oy = y - sy;
  l = Clamp(l, 0, bd.w);
  r = Clamp(r, 0, bd.w);
  t = Clamp(t, 0, bd.h);
  b = Clamp(b, 0, bd.h);
  if (r <= l || b <= t || std::abs(ox) > 4.0e6 || std::abs(oy) > 4.0e6) return;
  cairo_surface_t* source = src.surface;
  const bool same = dst.bitmap && dst.bitmap->surface == src.surface;
  if (same) {
    // Copy first so that overlapping source and destination stay intact.
    source = cairo_image_surface_create(CAIRO_FORMAT_RGB24, src.width, src.height);
    cairo_t* c2 = cairo_create(source);
    cairo_set_source_surface(c2, src.surface, 0, 0);
    cairo_paint(c2);
    cairo_destroy(c2);
  }
  cairo_t* cr = dst.cr;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, l, t, r - l, b - t);
  // The clip confines the paint; with the SOURCE operator, pixels beyond it would be overwritten
  // too.
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, source, ox, oy);
  // The filter belongs to the pattern that cairo_set_source_surface has just created, so it must
  // be set after that call.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  // The temporary copy is owned here and is released once cairo_restore has dropped it as source;
  // src.surface stays with its bitmap.
  if (same) cairo_surface_destroy(source);
}

}  // namespace ovo::gdi::detail
