// Ellipses against Open CASCADE Technology's plane ellipses (gp_Elips2d,
// Geom2d_Ellipse): foci, points and tangents of the focal definition, and
// the ellipse grown through an outside point, measured by projecting the
// point onto Open CASCADE's ellipse of the grown axes, at every frame.
#include <gtest/gtest.h>

#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_Ellipse.hxx>
#include <gp_Ax2d.hxx>
#include <gp_Dir2d.hxx>
#include <gp_Elips2d.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>

#include <algorithm>
#include <cmath>
#include <string>

#include "geometry/networks/Ellipse.h"
#include "tests/support/Frames.h"

// Inside the namespace, Ellipse is the class, not the device context's
// drawing function.
namespace Ovo {
using testutil::Frame;

namespace {

gp_Elips2d ToOcc(const Ellipse& e) {
  return gp_Elips2d(gp_Ax2d(gp_Pnt2d(0, 0), gp_Dir2d(1, 0)), e.GetA(), e.GetB());
}

// The ellipse of the frame: focal distance 3 s, major axis 10 s plus twice
// the offset (the far frames give long, thin ellipses).
Ellipse Make(const Frame& f) {
  Ellipse e;
  EXPECT_TRUE(e.DefineFromFocalDistAndLength2A(3 * f.s, 10 * f.s + 2 * std::fabs(f.ox)));
  return e;
}

class EllipseReference : public ::testing::TestWithParam<Frame> {};

}  // namespace

TEST_P(EllipseReference, FociPointsAndNormals) {
  const Frame& f = GetParam();
  const Ellipse e = Make(f);
  const gp_Elips2d occ = ToOcc(e);
  const double tol = 1e-13 * e.GetA();
  EXPECT_NEAR(2 * e.GetFocalDistance(), occ.Focal(), 1e-7 * e.GetA());
  Point2D f1, f2;
  e.GetFocalPoints(f1, f2);
  EXPECT_NEAR(f2.m_x, occ.Focus1().X(), 1e-7 * e.GetA());
  EXPECT_NEAR(f1.m_x, occ.Focus2().X(), 1e-7 * e.GetA());

  Handle(Geom2d_Ellipse) curve = new Geom2d_Ellipse(occ);
  for (double t : {0.0, 0.4, 1.7, 3.0, 4.2, 5.9}) {
    SCOPED_TRACE(t);
    gp_Pnt2d p;
    gp_Vec2d d1;
    curve->D1(t, p, d1);
    Point2D q;
    e.GetPoint(t, q);
    EXPECT_NEAR(q.m_x, p.X(), tol);
    EXPECT_NEAR(q.m_y, p.Y(), tol);
    EXPECT_NEAR(e.GetRad(t), gp_Vec2d(p.XY()).Magnitude(), tol);
    Point2D n;
    e.GetNormal(t, n);
    const gp_Vec2d nv(n.m_x, n.m_y);
    EXPECT_NEAR(nv.Normalized().Dot(d1.Normalized()), 0.0, 1e-12);
    // Outward: the normal leaves the centre's side.
    EXPECT_GT(nv.Dot(gp_Vec2d(p.XY())), 0.0);
  }
}

TEST_P(EllipseReference, IncludedPointLiesOnTheGrownEllipse) {
  const Frame& f = GetParam();
  Ellipse e = Make(f);
  const double focal = Make(f).GetFocalDistance();
  struct Case {
    const char* name;
    double u, v;  // the point (u a, v b) of the ellipse before growing
  } const cases[] = {
      {"beyond the minor vertex", 0, 1.5},
      {"beyond the major vertex", -1.2, 0},
      {"off the diagonal", 0.8, -0.9},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Ellipse g = e;
    Point2D p(k.u * e.GetA(), k.v * e.GetB());
    g.Include(p);
    const gp_Elips2d occ = ToOcc(g);
    Geom2dAPI_ProjectPointOnCurve proj(gp_Pnt2d(p.m_x, p.m_y), new Geom2d_Ellipse(occ));
    ASSERT_GT(proj.NbPoints(), 0);
    EXPECT_LT(proj.LowerDistance(), 1e-9 * g.GetA());
    EXPECT_NEAR(occ.Focal() / 2, focal, 1e-7 * g.GetA());
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, EllipseReference, ::testing::ValuesIn(testutil::Frames()),
                         [](const ::testing::TestParamInfo<Frame>& p) { return p.param.Id(); });

}  // namespace Ovo
