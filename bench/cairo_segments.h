// The reference of the drawing benchmarks: segments given in pixels stroked
// one by one with Cairo on an RGB image, 1 pixel wide, black, without
// antialiasing, as the device contexts draw them.
#pragma once

#include <cairo.h>

#include <vector>

class CairoSegments {
 public:
  CairoSegments(int w, int h)
      : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)), m_cr(cairo_create(m_surface)) {
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(m_cr, 1.0);
    cairo_set_source_rgb(m_cr, 0, 0, 0);
  }
  ~CairoSegments() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
  }
  CairoSegments(const CairoSegments&) = delete;
  CairoSegments& operator=(const CairoSegments&) = delete;

  cairo_t* Context() const { return m_cr; }
  // px holds x0, y0, x1, y1 of each segment, at pixel centres.
  void Stroke(const std::vector<int>& px) const {
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
      cairo_move_to(m_cr, px[i] + 0.5, px[i + 1] + 0.5);
      cairo_line_to(m_cr, px[i + 2] + 0.5, px[i + 3] + 0.5);
      cairo_stroke(m_cr);
    }
  }

 private:
  cairo_surface_t* m_surface;
  cairo_t* m_cr;
};
