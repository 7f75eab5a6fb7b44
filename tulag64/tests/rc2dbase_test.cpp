// The view transform: geometry to pixels and back, guarded conversion of far
// values, sizes, isotropy, fitting and margins, zoom and pan drags, the zoom
// window and the interaction states of the 2D view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "geometry/base/Point2D.h"
#include "scene/render/RC2dBase.h"

using namespace Ovo;

namespace {

constexpr UINT kL = RC2dBase::kFlagLButton;
constexpr UINT kR = RC2dBase::kFlagRButton;
constexpr UINT kShift = RC2dBase::kFlagShift;

// A view without isotropy applied: the viewport and window as given.
RC2dBase View(CRect rc, double x0, double x1, double y0, double y1) {
  RC2dBase v;
  // Sets the members directly, since SetClipRect would make the view isotropic and change the
  // ranges that the tests calculate with.
  v.m_rcClip = rc;
  v.m_rangeView = RangeR12D(x0, x1, y0, y1);
  return v;
}

// Compares both ends of both axes. Callers pass a wider tolerance where float ratios are involved.
void ExpectRange(const RC2dBase& v, double x0, double x1, double y0, double y1, double tol = 1e-9) {
  EXPECT_NEAR(v.m_rangeView[0].GetMin(), x0, tol);
  EXPECT_NEAR(v.m_rangeView[0].GetMax(), x1, tol);
  EXPECT_NEAR(v.m_rangeView[1].GetMin(), y0, tol);
  EXPECT_NEAR(v.m_rangeView[1].GetMax(), y1, tol);
}

TEST(RC2dBase, DefaultsAndMarginRatio) {
  RC2dBase v;
  // State 2 is the idle state to which finished drags return.
  EXPECT_EQ(v.m_nState, 2);
  EXPECT_EQ(v.m_nSubState, 2);
  EXPECT_TRUE(v.m_bIsotropic);
  EXPECT_TRUE(v.m_bPanX && v.m_bPanY && v.m_bZoom);
  EXPECT_FALSE(v.m_bLandscape);
  EXPECT_EQ(v.m_rgbLabel[0], 255);
  EXPECT_EQ(v.m_rgbLabel[1], 0);
  EXPECT_EQ(v.m_nResolutionPx, 3);
  EXPECT_EQ(v.m_nLineWidth, 1);
  EXPECT_EQ(v.m_pModel, nullptr);
  // An empty fit range means that no fit box has been given yet.
  EXPECT_TRUE(v.m_rangeFit.IsEmpty());
  // The shared default ratio, which ResetView uses and which AddMargin takes when it is given a
  // negative ratio.
  EXPECT_FLOAT_EQ(RC2dBase::m_fDefaultMarginRatio, 0.1f);
}

// A viewport, a point in geometry and the pixel expected for it; the window is [0,10] x [0,5] in
// all rows.
struct MapCase {
  CRect rc;
  double x, y;
  int px, py;
};

TEST(RC2dBase, GeometryToPixelTable) {
  // [0,10] x [0,5] over 100 x 50 pixels, at the origin and shifted.
  const MapCase cases[] = {
      {{0, 0, 100, 50}, 0, 0, 0, 50},        {{0, 0, 100, 50}, 10, 5, 100, 0},
      {{0, 0, 100, 50}, 5, 2.5, 50, 25},     {{0, 0, 100, 50}, 2.55, 1.0, 25, 40},
      {{0, 0, 100, 50}, -1, 6, -10, -10},    {{0, 0, 100, 50}, -0.05, 0, 0, 50},  // toward zero
      {{20, 30, 120, 80}, 0, 0, 20, 80},     {{20, 30, 120, 80}, 10, 5, 120, 30},
      {{20, 30, 120, 80}, 5, 2.5, 70, 55},
  };
  // For the shifted viewport the offset is added after the scaling: (5, 2.5) gives 20 + 50 = 70
  // and 80 - 25 = 55. Fractions are cut toward zero, so 25.5 becomes 25 and -0.5 becomes 0, not
  // -1.
  for (const MapCase& c : cases) {
    const RC2dBase v = View(c.rc, 0, 10, 0, 5);
    // The start value -7 is not expected in any row, so a coordinate that was not written is
    // noticed.
    int out[2] = {-7, -7};
    v.VDtoGDI(c.x, c.y, out);
    EXPECT_EQ(out[0], c.px) << c.x << "," << c.y;
    EXPECT_EQ(out[1], c.py) << c.x << "," << c.y;
    // The overload for a single value takes the axis as its second argument, 0 for x and 1 for y,
    // and must agree with the pair versions.
    EXPECT_EQ(v.VDtoGDI(c.x, 0), c.px);
    EXPECT_EQ(v.VDtoGDI(c.y, 1), c.py);
    const double xy[2] = {c.x, c.y};
    int out2[2];
    v.VDtoGDI(xy, out2);
    EXPECT_EQ(out2[0], c.px);
    EXPECT_EQ(out2[1], c.py);
    const Point2D p(c.x, c.y);
    int out3[2];
    v.VDtoGDI(&p, out3);
    EXPECT_EQ(out3[0], c.px);
    EXPECT_EQ(out3[1], c.py);
  }
}

TEST(RC2dBase, PixelToGeometryIsTheInverse) {
  const RC2dBase v = View({0, 0, 100, 50}, 0, 10, 0, 5);
  double x = 0, y = 0;
  v.GDItoVD(CPoint(50, 25), x, y);
  EXPECT_DOUBLE_EQ(x, 5.0);
  EXPECT_DOUBLE_EQ(y, 2.5);
  // Row 0 is the top of the viewport and belongs to the largest y; row 50, the bottom edge, gives
  // the smallest.
  EXPECT_DOUBLE_EQ(v.GDItoVD(0, 1), 5.0);
  EXPECT_DOUBLE_EQ(v.GDItoVD(50, 1), 0.0);
  const RC2dBase s = View({20, 30, 120, 80}, 0, 10, 0, 5);
  s.GDItoVD(CPoint(70, 55), x, y);
  EXPECT_DOUBLE_EQ(x, 5.0);
  EXPECT_DOUBLE_EQ(y, 2.5);
}

TEST(RC2dBase, TruncatesWithoutCarrying) {
  // A viewport of 3 x 3 pixels: 0.999 * 3 = 2.997 is cut to 2 before the edge is applied, giving
  // 10 + 2 = 12 and 3 - 2 = 1. Cutting the finished y of 0.003 would give 0 instead.
  const RC2dBase v = View({10, 0, 13, 3}, 0, 1, 0, 1);
  EXPECT_EQ(v.VDtoGDI(0.999, 0), 12);
  EXPECT_EQ(v.VDtoGDI(0.999, 1), 1);
}

// Converting a double outside the int range to int is undefined in C++, so values have to be
// limited before the cast.
TEST(RC2dBase, FarAndUnsetValuesAreClampedNotUndefined) {
  const RC2dBase v = View({0, 0, 100, 50}, 0, 10, 0, 5);
  const int g = static_cast<int>(RC2dBase::kPixelGuard);
  const double inf = std::numeric_limits<double>::infinity();
  // The value is used for both axes, and y has the opposite sign because rows count downwards. The
  // row with 1e6 is large but inside the guard range, so it must come out exactly: 1e6 * 10 in x
  // and 50 - 1e7 = -9999950 in y.
  struct Case {
    double v;
    int x, y;
  } cases[] = {
      {1e307, g, -g}, {-1e307, -g, g}, {1e12, g, -g}, {inf, g, -g}, {-inf, -g, g}, {1e6, 10000000, -9999950},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(v.VDtoGDI(c.v, 0), c.x) << c.v;
    EXPECT_EQ(v.VDtoGDI(c.v, 1), c.y) << c.v;
  }
  // Not a number sits where the range's minimum does.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // An offset that is not a number counts as 0, which is the left edge in x and the bottom row 50
  // in y.
  EXPECT_EQ(v.VDtoGDI(nan, 0), 0);
  EXPECT_EQ(v.VDtoGDI(nan, 1), 50);
  // A window of zero length (every ratio 0) and an unset window.
  const RC2dBase flat = View({0, 0, 100, 50}, 3, 3, 0, 5);
  // The zero ratio wins over the far value, so the result is the left edge and not the guard
  // limit.
  EXPECT_EQ(flat.VDtoGDI(1e307, 0), 0);
  EXPECT_EQ(v.VDtoGDIVect(1e307), g);
  EXPECT_EQ(v.VDtoGDIVect(-1e307), -g);
  // Lengths over a y range of zero length: infinite, or not a number.
  const RC2dBase level = View({0, 0, 100, 50}, 0, 10, 2, 2);
  // 1 / 0 is infinite and ends at the guard limit, while 0 / 0 is not a number and ends at 0.
  EXPECT_EQ(level.VDtoGDIVect(1.0), g);
  EXPECT_EQ(level.VDtoGDIVect(0.0), 0);
}

TEST(RC2dBase, EmptyViewportWritesZeros) {
  const RC2dBase none = View({5, 5, 5, 5}, 0, 10, 0, 5);
  int out[2] = {-7, -7};
  // The result is 0 and not the viewport's corner at 5; both entries are written, so callers never
  // read what was there before.
  none.VDtoGDI(3.0, 4.0, out);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  const RC2dBase flat = View({0, 5, 100, 5}, 0, 10, 0, 5);  // width but no height
  out[0] = out[1] = -7;
  flat.VDtoGDI(5.0, 4.0, out);
  // The axes are judged separately: x still has its width and gives 50, while y without height
  // gives 0 although the viewport sits at row 5.
  EXPECT_EQ(out[0], 50);
  EXPECT_EQ(out[1], 0);
  // No length can be given for a pixel of an empty viewport. The result is 1e307, the value used
  // for unset coordinates, instead of a division by zero.
  EXPECT_EQ(none.GDItoVDVect(10, 0), 1e307);
  EXPECT_EQ(none.GetGeomLengthPerPixel(1), 1e307);
  EXPECT_EQ(none.GetViewPortRatio(), 0.0);
  EXPECT_EQ(none.GetViewPortMinDim(), 0);
  EXPECT_EQ(none.GetViewPortMaxDim(), 0);
  // Even a tolerance as wide as 1.0 must not make an empty viewport count as isotropic.
  EXPECT_FALSE(none.IsIsotropic(1.0));
  EXPECT_EQ(none.GetMargin(0.5), 0.0);
}

TEST(RC2dBase, LengthsAndScales) {
  // Anisotropic: 10 pixels per unit in x, 5 in y.
  const RC2dBase v = View({0, 0, 100, 50}, 0, 10, 0, 10);
  EXPECT_EQ(v.VDtoGDIVect(2.0), 10);  // always the y scale
  int d[2];
  v.VDtoGDIVect(2.0, 2.0, d);
  EXPECT_EQ(d[0], 20);
  // Negative because a step upwards in geometry is a step to smaller rows: 2 * 5 = 10 pixels up.
  EXPECT_EQ(d[1], -10);
  EXPECT_DOUBLE_EQ(v.GDItoVDVect(20, 0), 2.0);
  // The same 20 pixels are 2 units in x but 20 / 5 = 4 units in y.
  EXPECT_DOUBLE_EQ(v.GDItoVDVect(20, 1, true), 4.0);
  EXPECT_DOUBLE_EQ(v.GetGeomLengthPerPixel(0), 0.1);
  EXPECT_DOUBLE_EQ(v.GetGeomLengthPerPixel(1), 0.2);
  // The default resolution of 3 pixels times the 0.1 units per pixel of the x axis.
  EXPECT_DOUBLE_EQ(v.GetResolution(), 0.3);
  // (4, 4) is pixel 40 in x; 40 pixels in y are 8 units.
  EXPECT_DOUBLE_EQ(v.GetDistOther(4.0, 0), 8.0);
  EXPECT_EQ(v.GetViewPortMinDim(), 50);
  EXPECT_EQ(v.GetViewPortMaxDim(), 100);
  EXPECT_DOUBLE_EQ(v.GetViewPortRatio(), 0.5);
  // The larger side counts, here the height of 70.
  EXPECT_EQ(RC2dBase::GetRectSize(CRect(0, 0, 30, 70)), 70);
  EXPECT_DOUBLE_EQ(v.GetWindowSizeGeom(1), 10.0);
  EXPECT_DOUBLE_EQ(v.GetClipBoxMinDim(), 10.0);
  // The axes differ by 0.1 against 0.2 units per pixel, far more than the tolerance.
  EXPECT_FALSE(v.IsIsotropic(0.01));
  EXPECT_TRUE(View({0, 0, 100, 50}, 0, 10, 0, 5).IsIsotropic(1e-9));
}

TEST(RC2dBase, SetGeomLengthPerPixelKeepsCentreOrStart) {
  RC2dBase v = View({0, 0, 100, 50}, 0, 10, 0, 5);
  // 100 pixels of 0.2 units need a range of 20, laid around the old centre 5: [-5, 15]. The y
  // range is not touched.
  v.SetGeomLengthPerPixel(0, 0.2, RC2dBase::eScaleKeepCenter);
  ExpectRange(v, -5, 15, 0, 5);
  // 50 pixels of 0.2 units are 10 units, and the minimum stays at 0, so only the upper end moves.
  v.SetGeomLengthPerPixel(1, 0.2, RC2dBase::eScaleKeepStart);
  ExpectRange(v, -5, 15, 0, 10);
  // A scale type outside the enumeration leaves the range as it is.
  v.SetGeomLengthPerPixel(1, 0.5, static_cast<RC2dBase::EScaleType>(7));
  ExpectRange(v, -5, 15, 0, 10);
  RC2dBase none = View({0, 0, 0, 50}, 0, 10, 0, 5);
  // The viewport has no width, so the call must not collapse the x range to a length of 0.
  none.SetGeomLengthPerPixel(0, 0.2, RC2dBase::eScaleKeepCenter);
  ExpectRange(none, 0, 10, 0, 5);
}

TEST(RC2dBase, IsotropyTable) {
  struct Case {
    CRect rc;
    double x0, x1, y0, y1;  // window before
    double ex0, ex1, ey0, ey1;  // window after MakeIsotropic(true)
  } cases[] = {
      {{0, 0, 100, 50}, 0, 10, 0, 10, -5, 15, 0, 10},   // y too long: x grows
      {{0, 0, 100, 50}, 0, 10, 0, 2, 0, 10, -1.5, 3.5},  // x too long: y grows
      {{0, 0, 100, 100}, 0, 4, 0, 4, 0, 4, 0, 4},        // already equal
  };
  // The axis that shows too little is widened around its centre and none is cut, so what was
  // visible stays visible. In the first row y needs 0.2 units per pixel, so x grows to 100 * 0.2 =
  // 20 around 5; in the second y grows to 50 * 0.1 = 5 around 1.
  for (const Case& c : cases) {
    RC2dBase v = View(c.rc, c.x0, c.x1, c.y0, c.y1);
    v.MakeIsotropic(true);
    ExpectRange(v, c.ex0, c.ex1, c.ey0, c.ey1);
    EXPECT_TRUE(v.IsIsotropic(1e-9));
  }
  // Switched off: nothing.
  RC2dBase off = View({0, 0, 100, 50}, 0, 10, 0, 10);
  off.m_bIsotropic = false;
  off.MakeIsotropic(true);
  ExpectRange(off, 0, 10, 0, 10);
  // MakeIsotropic2 ignores the flag and keeps the given axis.
  off.MakeIsotropic2(0);
  // Unlike MakeIsotropic this can also shrink an axis: x stays at 0.1 units per pixel, so y goes
  // from 10 to 5 units around its centre 5.
  ExpectRange(off, 0, 10, 2.5, 7.5);
  RC2dBase keepY = View({0, 0, 100, 50}, 0, 10, 0, 10);
  keepY.m_bIsotropic = false;
  // Keeping y at 0.2 units per pixel makes x 20 units long around 5.
  keepY.MakeIsotropic2(1);
  ExpectRange(keepY, -5, 15, 0, 10);
}

TEST(RC2dBase, NarrowViewportIsRepaired) {
  RC2dBase v = View({30, 0, 30, 40}, 0, 1, 0, 4);
  // The scale of a viewport without width cannot be computed, so the right edge is first moved to
  // give it one pixel.
  v.MakeIsotropic(true);
  EXPECT_EQ(v.m_rcClip.right, 31);
  EXPECT_EQ(v.m_rcClip.Width(), 1);
  EXPECT_TRUE(v.IsIsotropic(1e-9));
}

TEST(RC2dBase, SetClipRectMakesIsotropic) {
  // Starts with equal scales for a square, so the new 2:1 rectangle really forces an adjustment.
  RC2dBase v = View({0, 0, 1, 1}, 0, 10, 0, 10);
  const CRect rc(0, 0, 200, 100);
  v.SetClipRect(&rc);
  EXPECT_EQ(v.m_rcClip, rc);
  EXPECT_TRUE(v.IsIsotropic(1e-9));
}

TEST(RC2dBase, FitAndResetViewWidenTheSceneBox) {
  RC2dBase v;
  v.m_rangeScene = RangeR12D(0, 10, 0, 10);
  const float f[2] = {0.1f, 0.2f};
  const CRect rc(0, 0, 100, 100);
  // The ratios apply per axis to the length of the scene: 0.1 * 10 = 1 and 0.2 * 10 = 2, giving
  // [-1,11] x [-2,12] before the isotropy step.
  v.FitIntoWindow(f, &rc);
  EXPECT_EQ(v.m_rcClip, rc);
  // x widened by 1 on each side, y by 2, then x grown to the square.
  ExpectRange(v, -2, 12, -2, 12, 1e-6);
  v.m_rangeView = RangeR12D(50, 60, 50, 60);
  // Starts again from the scene and not from the current view at [50,60], with the default ratio
  // of 0.1 on both axes.
  v.ResetView();
  ExpectRange(v, -1, 11, -1, 11, 1e-6);
}

TEST(RC2dBase, AddMarginUsesTheDefaultRatioInPixels) {
  // 400 x 200 pixels over [10,30] x [5,15]: 0.1 of 200 is 20 pixels = 1 unit.
  RC2dBase v = View({0, 0, 400, 200}, 10, 30, 5, 15);
  v.m_rangeScene = RangeR12D(10, 30, 5, 15);
  EXPECT_DOUBLE_EQ(v.GetMargin(0.1), 1.0);
  // A negative ratio stands for the default one. The scene grows by 1 unit on all four sides, and
  // the result of 22 x 12 units is not made isotropic again.
  v.AddMargin(-1);
  ExpectRange(v, 9, 31, 4, 16);
  // A view already holding the widened scene keeps its size.
  RC2dBase wide = View({0, 0, 400, 200}, 0, 40, 0, 20);
  wide.m_rangeScene = RangeR12D(10, 30, 5, 15);
  // The scale here is 10 pixels per unit, so 20 pixels are 2 units. The widened scene [8,32] x
  // [3,17] lies inside the view, and the view is not reduced to it.
  wide.AddMargin(0.1);
  ExpectRange(wide, 0, 40, 0, 20);
  RC2dBase none = View({0, 0, 0, 200}, 10, 30, 5, 15);
  none.m_rangeScene = RangeR12D(10, 30, 5, 15);
  // No width means no margin can be worked out, and the view is left alone.
  none.AddMargin(0.1);
  ExpectRange(none, 10, 30, 5, 15);
  RC2dBase tiny = View({0, 0, 400, 200}, 10, 30, 5, 15);
  tiny.m_rangeScene = RangeR12D(10, 30, 5, 15);
  // 0.004 * 200 = 0.8 is cut to 0 pixels, so the margin vanishes completely.
  tiny.AddMargin(0.004);  // under one pixel
  ExpectRange(tiny, 10, 30, 5, 15);
  EXPECT_EQ(tiny.GetMargin(0.004), 0.0);
}

TEST(RC2dBase, CenterAndIncludeSceneBounds) {
  RC2dBase v = View({0, 0, 100, 100}, 0, 4, 0, 2);
  v.m_rangeScene = RangeR12D(10, 20, 10, 30);
  // Moves the view to the scene's centre (15, 20) and keeps its size of 4 x 2.
  v.Center();
  ExpectRange(v, 13, 17, 19, 21);
  // The view lies inside the scene at this point, so including the scene's bounds gives exactly
  // the scene.
  v.IncludeSceneBounds();
  ExpectRange(v, 10, 20, 10, 30);
}

TEST(RC2dBase, ZoomDragTable) {
  // 200 x 100 at the origin: centre (100, 50), half diagonal 111.8034.
  const double big = std::hypot(100.0, 50.0);
  // Both axes are scaled by 1 + k, where k is three times the loss of distance from the centre
  // divided by the half diagonal. From 10 to 20 pixels away k is -30 / 111.8 = -0.268, so 20 units
  // shrink to about 14.6. The last row would give -270 / 111.8, below -1, which would turn the
  // range around; the factor is held at 0.01.
  struct Case {
    CPoint from, to;
    double k;  // inflation of each axis range
  } cases[] = {
      {{150, 50}, {50, 50}, 0.0},                   // equally far: unchanged
      {{110, 50}, {120, 50}, -30.0 / big},          // away from the centre: zoom in
      {{120, 50}, {110, 50}, 30.0 / big},           // toward it: zoom out
      {{100, 50}, {190, 50}, 0.01 - 1.0},           // limited at 0.01
  };
  for (const Case& c : cases) {
    RC2dBase v = View({0, 0, 200, 100}, 0, 20, 0, 10);
    v.Zoom(c.from, c.to);
    // The zoom works around the centre (10, 5) of the window, wherever the drag itself took place.
    const double w = 20 * (1 + c.k), h = 10 * (1 + c.k);
    ExpectRange(v, 10 - w / 2, 10 + w / 2, 5 - h / 2, 5 + h / 2);
  }
  RC2dBase off = View({0, 0, 200, 100}, 0, 20, 0, 10);
  off.m_bZoom = false;
  off.Zoom(CPoint(110, 50), CPoint(120, 50));
  ExpectRange(off, 0, 20, 0, 10);
}

TEST(RC2dBase, ZoomCentreIsTheViewportsWhereverItSits) {
  RC2dBase atOrigin = View({0, 0, 200, 100}, 0, 20, 0, 10);
  // Same size and same drag relative to the centre: (400, 450) here and (100, 50) for the other,
  // with both moving from (10, 0) to (30, 10) beside it.
  RC2dBase shifted = View({300, 400, 500, 500}, 0, 20, 0, 10);
  atOrigin.Zoom(CPoint(110, 50), CPoint(130, 60));
  shifted.Zoom(CPoint(410, 450), CPoint(430, 460));
  ExpectRange(shifted, atOrigin.m_rangeView[0].GetMin(), atOrigin.m_rangeView[0].GetMax(),
              atOrigin.m_rangeView[1].GetMin(), atOrigin.m_rangeView[1].GetMax());
  EXPECT_LT(shifted.GetWindowSizeGeom(0), 20.0);  // moved away from the centre: zoomed in
}

TEST(RC2dBase, PanFollowsThePointer) {
  RC2dBase v = View({0, 0, 100, 50}, 0, 10, 0, 5);
  // The window moves against the pointer so that the drawing follows it: 20 pixels to the right
  // lower the x range by 2, and 10 pixels down raise the y range by 1.
  v.Pan(CPoint(10, 10), CPoint(30, 20));  // 2 units right, 1 unit down
  ExpectRange(v, -2, 8, 1, 6);
  // The two flags act per axis; with y blocked, x still moves by another 2 units.
  v.m_bPanY = false;
  v.Pan(CPoint(10, 10), CPoint(30, 20));
  ExpectRange(v, -4, 6, 1, 6);
  v.m_bPanX = false;
  v.Pan(CPoint(10, 10), CPoint(30, 20));
  ExpectRange(v, -4, 6, 1, 6);
}

TEST(RC2dBase, InteractionStatesStepByStep) {
  RC2dBase v = View({0, 0, 100, 50}, 0, 10, 0, 5);
  // Names the step in the failure message, as the whole sequence runs on one object and the later
  // steps build on the earlier ones.
  auto check = [&](const char* what, int state) { EXPECT_EQ(v.m_nState, state) << what; };

  v.OnLButtonDown(kL, CPoint(5, 6));
  check("plain left press", 2);
  EXPECT_EQ(v.m_ptPress, CPoint(5, 6));
  EXPECT_EQ(v.m_ptLast, CPoint(5, 6));
  v.OnLButtonUp(0, CPoint(5, 6));
  check("left release", 2);

  // Shift with the left button starts panning, state 0; the plain press above only noted the
  // points.
  v.OnLButtonDown(kL | kShift, CPoint(10, 10));
  check("shift left press", 0);
  EXPECT_EQ(v.OnMouseMove(kL | kShift, CPoint(20, 10)), eTriUndef);
  ExpectRange(v, -1, 9, 0, 5);
  // The last point moves along with the pointer, so the next move pans only by the new distance
  // and not again from the press point.
  EXPECT_EQ(v.m_ptLast, CPoint(20, 10));
  // A move without a button must not update the last point either, or the next real move would
  // start from the wrong place.
  EXPECT_EQ(v.OnMouseMove(0, CPoint(40, 10)), eTriNo);  // no button: nothing
  EXPECT_EQ(v.m_ptLast, CPoint(20, 10));
  EXPECT_EQ(v.OnMouseMove(kR, CPoint(30, 10)), eTriNo);  // wrong button for panning
  ExpectRange(v, -1, 9, 0, 5);
  v.OnLButtonUp(0, CPoint(30, 10));
  check("pan release", 2);

  // The right button starts the zoom drag, state 1, and records its press point separately from
  // that of the left button.
  v.OnRButtonDown(kR, CPoint(60, 25));
  check("right press", 1);
  EXPECT_EQ(v.m_ptRightPress, CPoint(60, 25));
  EXPECT_EQ(v.OnMouseMove(kR, CPoint(90, 25)), eTriYes);
  // The pointer went from 10 to 40 pixels beside the centre (50, 25), that is away from it, which
  // zooms in.
  EXPECT_LT(v.GetWindowSizeGeom(0), 10.0);
  v.OnRButtonUp(0, CPoint(90, 25));
  check("right release", 2);

  v.m_bZoom = false;
  v.OnRButtonDown(kR, CPoint(60, 25));
  check("right press, zoom off", 2);
  v.m_bZoom = true;

  // One permitted axis would be enough to have something to pan, so both flags are cleared here.
  v.m_bPanX = v.m_bPanY = false;
  v.OnLButtonDown(kL | kShift, CPoint(10, 10));
  check("shift left press, pan off", 2);

  v.m_nState = 4;  // the key 'w' of the render context
  EXPECT_EQ(v.OnMouseMove(kL, CPoint(12, 12)), eTriYes);
  v.m_nState = 5;
  // State 5 lasts across left clicks, unlike panning or the zoom window, which end with the
  // release.
  v.OnLButtonUp(0, CPoint(12, 12));
  check("left release while measuring", 5);
  // The right button takes over even while measuring, and its release leads to state 2, not back
  // to 5.
  v.OnRButtonDown(kR, CPoint(1, 1));
  check("right press while measuring", 1);
  v.OnRButtonUp(0, CPoint(1, 1));
  check("right release after measuring", 2);

  // State 6 is not one of those the base handles during a move, but a left release still ends it.
  v.m_nState = 6;
  v.m_nSubState = 3;
  EXPECT_EQ(v.OnMouseMove(kL, CPoint(3, 3)), eTriNo);
  v.OnLButtonUp(0, CPoint(3, 3));
  check("release in an owner state", 2);
  // The base ignores the key; it is RC2D that turns 'w' into state 4.
  v.OnChar('w', 1, 0);
  check("keys do nothing in the base", 2);
  v.m_nState = 5;
  // Clears the sub-state along with the state; it was 3 from the step above.
  v.ResetState();
  check("reset", 2);
  EXPECT_EQ(v.m_nSubState, 2);
}

TEST(RC2dBase, ZoomWindowOnLeftRelease) {
  RC2dBase v = View({0, 0, 100, 50}, 0, 10, 0, 5);
  v.m_nState = 4;
  v.OnLButtonDown(kL, CPoint(20, 40));
  v.OnMouseMove(kL, CPoint(60, 30));
  // The corners (20, 40) and (60, 30) are the points (2, 1) and (6, 2), so the drag may go upwards
  // and the ranges still come out in order.
  v.OnLButtonUp(0, CPoint(60, 30));
  EXPECT_EQ(v.m_nState, 2);
  // [2,6] x [1,2] made isotropic for 100 x 50 keeps the x range.
  ExpectRange(v, 2, 6, 0.5, 2.5);

  // The whole x range is only 0.5e-5 long, so the window dragged here is too small to be accepted.
  // Had it been taken, y would no longer be [0, 5]. The state returns to 2 all the same.
  RC2dBase narrow = View({0, 0, 100, 50}, 0, 0.5e-5, 0, 5);
  narrow.m_nState = 4;
  narrow.OnLButtonDown(kL, CPoint(0, 40));
  narrow.OnMouseMove(kL, CPoint(100, 10));
  narrow.OnLButtonUp(0, CPoint(100, 10));
  EXPECT_EQ(narrow.m_nState, 2);
  ExpectRange(narrow, 0, 0.5e-5, 0, 5, 1e-12);
}

// Compares the three ways to copy: the copy constructor and the assignment take the view with its
// drawing settings, whereas CopyNoSettings takes a smaller set.
TEST(RC2dBase, CopiesTakeTheirSubsets) {
  RC2dBase a = View({1, 2, 301, 202}, 0, 30, 0, 20);
  a.m_rangeScene = RangeR12D(1, 2, 3, 4);
  a.m_rangeFit = RangeR12D(5, 6, 7, 8);
  a.m_nState = 5;
  a.m_nSubState = 3;
  a.m_bPanX = false;
  a.m_bZoom = false;
  a.m_ptPress = CPoint(9, 9);
  a.m_bLandscape = true;
  a.m_nLineWidth = 4;
  a.m_nResolutionPx = 7;
  a.m_rgbCurrent[1] = 33;
  a.m_bIsotropic = false;

  const RC2dBase b(a);
  EXPECT_EQ(b.m_rcClip, a.m_rcClip);
  ExpectRange(b, 0, 30, 0, 20);
  EXPECT_EQ(b.m_nSubState, 3);
  EXPECT_TRUE(b.m_bLandscape);
  EXPECT_EQ(b.m_nLineWidth, 4);
  EXPECT_EQ(b.m_nResolutionPx, 7);
  EXPECT_EQ(b.m_rgbCurrent[1], 33);
  EXPECT_FALSE(b.m_bIsotropic);
  EXPECT_EQ(b.m_nState, 2);  // state, flags and points stay the defaults
  EXPECT_TRUE(b.m_bPanX);
  EXPECT_TRUE(b.m_bZoom);
  EXPECT_EQ(b.m_ptPress, CPoint(0, 0));

  RC2dBase c;
  c = a;  // what Copy takes; the interaction state stays its own
  EXPECT_EQ(c.m_nState, 2);
  EXPECT_TRUE(c.m_bPanX);
  EXPECT_EQ(c.m_ptPress, CPoint(0, 0));
  EXPECT_EQ(c.m_nSubState, 3);
  EXPECT_EQ(c.m_nLineWidth, 4);

  RC2dBase d = View({0, 0, 10, 10}, 100, 110, 100, 110);
  // Takes the viewport, the isotropy flag, the scene and the fit range. The view range and the
  // landscape flag stay those of the target.
  d.CopyNoSettings(a);
  EXPECT_EQ(d.m_rcClip, a.m_rcClip);
  EXPECT_FALSE(d.m_bIsotropic);
  ExpectRange(d, 100, 110, 100, 110);  // the view range is not copied
  EXPECT_DOUBLE_EQ(d.m_rangeFit[1].GetMax(), 8.0);
  EXPECT_DOUBLE_EQ(d.m_rangeScene[0].GetMin(), 1.0);
  EXPECT_FALSE(d.m_bLandscape);
}

// A copy carries the view and never an interaction in progress: copy
// construction and assignment take the same fields, a new copy starts idle
// and an assigned object keeps its own drag.
TEST(RC2dBase, CopyAndAssignmentCarryTheSameView) {
  RC2dBase a = View({1, 2, 301, 202}, -5, 30, 7, 20);
  a.m_rangeScene = RangeR12D(1, 2, 3, 4);
  a.m_rangeFit = RangeR12D(5, 6, 7, 8);
  a.m_bIsotropic = false;
  a.m_nSubState = 3;
  a.m_bLandscape = true;
  const BYTE label[3] = {9, 8, 7};
  std::memcpy(a.m_rgbLabel, label, 3);
  a.m_rgbCurrent[2] = 44;
  a.m_nResolutionPx = 6;
  a.m_pModel = reinterpret_cast<Model2D*>(&a);  // only compared
  a.m_nLineWidth = 3;
  // Mid-drag: state, flags and points that no copy may take.
  a.m_nState = RC2dBase::eStatePan;
  a.m_bPanX = a.m_bPanY = a.m_bZoom = false;
  a.m_ptPress = CPoint(5, 6);
  a.m_ptLast = CPoint(7, 8);
  a.m_ptRightPress = CPoint(9, 10);

  const RC2dBase constructed(a);
  RC2dBase assigned = View({0, 0, 10, 10}, 0, 1, 0, 1);
  // The target gets a drag of its own that differs from the source's, so keeping the old values
  // can be told apart from copying.
  assigned.m_nState = RC2dBase::eStateZoomDrag;
  assigned.m_bPanY = false;
  assigned.m_ptLast = CPoint(-1, -2);
  assigned = a;

  // The cast gives both pointers the same type, without which the braced list in the loop could
  // not be deduced.
  for (const RC2dBase* c : {&constructed, static_cast<const RC2dBase*>(&assigned)}) {
    EXPECT_EQ(c->m_rcClip, a.m_rcClip);
    for (int axis = 0; axis < 2; ++axis) {
      EXPECT_EQ(c->m_rangeView[axis].GetMin(), a.m_rangeView[axis].GetMin());
      EXPECT_EQ(c->m_rangeView[axis].GetMax(), a.m_rangeView[axis].GetMax());
      EXPECT_EQ(c->m_rangeScene[axis].GetMin(), a.m_rangeScene[axis].GetMin());
      EXPECT_EQ(c->m_rangeFit[axis].GetMax(), a.m_rangeFit[axis].GetMax());
    }
    EXPECT_FALSE(c->m_bIsotropic);
    EXPECT_EQ(c->m_nSubState, 3);
    EXPECT_TRUE(c->m_bLandscape);
    EXPECT_EQ(std::memcmp(c->m_rgbLabel, label, 3), 0);
    EXPECT_EQ(c->m_rgbCurrent[2], 44);
    EXPECT_EQ(c->m_nResolutionPx, 6);
    EXPECT_EQ(c->m_pModel, a.m_pModel);
    EXPECT_EQ(c->m_nLineWidth, 3);
  }
  // The new copy is idle with the defaults.
  EXPECT_EQ(constructed.m_nState, RC2dBase::eStateIdle);
  EXPECT_TRUE(constructed.m_bPanX && constructed.m_bPanY && constructed.m_bZoom);
  EXPECT_EQ(constructed.m_ptPress, CPoint(0, 0));
  EXPECT_EQ(constructed.m_ptLast, CPoint(0, 0));
  EXPECT_EQ(constructed.m_ptRightPress, CPoint(0, 0));
  // The assigned object keeps the drag it had.
  EXPECT_EQ(assigned.m_nState, RC2dBase::eStateZoomDrag);
  // The source has this flag off and the target has it on, so true here proves that it was not
  // copied.
  EXPECT_TRUE(assigned.m_bPanX);
  EXPECT_FALSE(assigned.m_bPanY);
  EXPECT_EQ(assigned.m_ptLast, CPoint(-1, -2));
  EXPECT_EQ(assigned.m_ptPress, CPoint(0, 0));

  // Assigning an object to itself changes nothing.
  RC2dBase& same = assigned;
  assigned = same;
  EXPECT_EQ(assigned.m_nState, RC2dBase::eStateZoomDrag);
  EXPECT_EQ(std::memcmp(assigned.m_rgbLabel, label, 3), 0);
}

TEST(RC2dBase, ColoursLandscapeAndLineWidth) {
  RC2dBase v;
  const BYTE red[3] = {200, 10, 20};
  v.SetColor(red);
  EXPECT_EQ(v.m_rgbCurrent[0], 200);
  BYTE mine[3] = {1, 2, 3};
  // Exchanges the contents with the caller's array, so the array holds the old colour afterwards
  // and a second call restores both sides.
  v.SwapColor(mine);
  EXPECT_EQ(v.m_rgbCurrent[2], 3);
  EXPECT_EQ(mine[0], 200);
  v.SwapColor(mine);
  EXPECT_EQ(v.m_rgbCurrent[0], 200);
  EXPECT_EQ(v.m_rgbCurrent[2], 20);
  EXPECT_EQ(mine[1], 2);
  double a = 1, b = 2;
  // Without the landscape flag the values stay as they are, so callers can call it without testing
  // the flag first.
  v.LandscapeSwap(a, b);
  EXPECT_EQ(a, 1.0);
  v.m_bLandscape = true;
  v.LandscapeSwap(a, b);
  EXPECT_EQ(a, 2.0);
  EXPECT_EQ(b, 1.0);
  v.SetLineWidthParam(3);
  EXPECT_EQ(v.GetLineWidthParam(), 3);
}

}  // namespace
