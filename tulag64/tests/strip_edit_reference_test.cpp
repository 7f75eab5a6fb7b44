// Strip editing against Open CASCADE Technology's plane geometry: the
// circles of scaled arcs (a similarity maps the circle, gp_Trsf2d; any
// other scale bends the arc through the images of its ends and midpoint,
// gce_MakeCirc2d), and the central angle an arc keeps when a connector
// moves (gp_Vec2d::Angle), at every frame.
#include <gtest/gtest.h>

#include <gce_MakeCirc2d.hxx>
#include <gp_Ax2d.hxx>
#include <gp_Circ2d.hxx>
#include <gp_Dir2d.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Trsf2d.hxx>
#include <gp_Vec2d.hxx>

#include <cmath>
#include <ostream>
#include <string>
#include <tuple>

#include "geometry/arcs/MArc.h"
#include "geometry/strips/MLineStrip.h"
#include "tests/support/Geometry.h"

using namespace Ovo;

namespace {

using Held = testutil::HeldStrip;
using testutil::Frame;

gp_Pnt2d ToOcc(const Point2D& p) { return gp_Pnt2d(p.m_x, p.m_y); }

// An open strip of a line, a long arc (three quarters of the unit circle
// about (3, 0), from (4, 0) to (3, -1)), a short arc (a quarter turn from
// (3, -1) to (4, -2)) and a line.
void Build(MLineStrip& s, const Frame& f) {
  s.AddPoint(f.X(0), f.Y(0));
  s.AddPoint(f.X(4), f.Y(0));
  MArc* big = s.AddArc(f.X(3), f.Y(-1), 1.0 / f.s);
  big->SetLongArc(true);
  ASSERT_TRUE(big->Init());
  ASSERT_NE(s.AddArc(f.X(4), f.Y(-2), -1.0 / f.s), nullptr);
  s.AddPoint(f.X(5), f.Y(-2));
}

gp_Circ2d CircleOf(const MArc& arc) { return gp_Circ2d(gp_Ax2d(ToOcc(arc.GetCentre()), gp_Dir2d(1, 0)), arc.GetRadius()); }

struct ScaleCase {
  const char* name;
  double sx, sy;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class StripScaleOcc : public ::testing::TestWithParam<std::tuple<ScaleCase, Frame>> {};

}  // namespace

TEST_P(StripScaleOcc, ArcCirclesAfterScaling) {
  const auto& [c, f] = GetParam();
  Held h;
  Build(h.s, f);
  MArc* arcs[2] = {static_cast<MArc*>(h.s.GetElement(1)), static_cast<MArc*>(h.s.GetElement(2))};
  gp_Circ2d expected[2];
  const bool similar = std::fabs(c.sx) == std::fabs(c.sy);
  gp_Trsf2d trsf;
  if (similar) {
    // A scale about the origin (negative: with the half turn), then the
    // mirror in the y axis when the signs differ.
    trsf.SetScale(gp_Pnt2d(0, 0), c.sx * c.sy > 0 ? c.sx : std::fabs(c.sx));
    if (c.sx * c.sy < 0) {
      gp_Trsf2d mirror;
      mirror.SetMirror(gp_Ax2d(gp_Pnt2d(0, 0), gp_Dir2d(c.sx < 0 ? 0 : 1, c.sx < 0 ? 1 : 0)));
      trsf.PreMultiply(mirror);
    }
  }
  gp_Pnt2d mids[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(arcs[i]->InitSafe(true));
    Point2D m;
    arcs[i]->GetPoint(0.5, m);
    mids[i] = gp_Pnt2d(c.sx * m.m_x, c.sy * m.m_y);
    if (similar) expected[i] = CircleOf(*arcs[i]).Transformed(trsf);
  }
  h.s.Scale(c.sx, c.sy);
  const double tol = 1e-10 * f.Magnitude(6) * std::max(std::fabs(c.sx), std::fabs(c.sy));
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "long arc" : "short arc");
    if (!similar) {
      gce_MakeCirc2d through(ToOcc(*arcs[i]->GetP()), mids[i], ToOcc(*arcs[i]->GetQ()));
      ASSERT_TRUE(through.IsDone());
      expected[i] = through.Value();
    }
    ASSERT_TRUE(arcs[i]->IsInitOK());
    EXPECT_NEAR(arcs[i]->GetCentre().m_x, expected[i].Location().X(), tol);
    EXPECT_NEAR(arcs[i]->GetCentre().m_y, expected[i].Location().Y(), tol);
    EXPECT_NEAR(arcs[i]->GetRadius(), expected[i].Radius(), tol);
    if (similar) {
      // The ends are the images of the old ends too.
      EXPECT_NEAR(expected[i].Distance(ToOcc(*arcs[i]->GetP())), 0.0, tol);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, StripScaleOcc,
    ::testing::Combine(::testing::Values(ScaleCase{"double", 2, 2}, ScaleCase{"mirror_x", -1, 1}, ScaleCase{"mirror_y", 0.5, -0.5},
                                         ScaleCase{"half_turn_shrunk", -1e-3, -1e-3},
                                         ScaleCase{"root_two_in_x", std::sqrt(2.0), 1},
                                         ScaleCase{"squashed_mirrored", 3, -0.25}),
                       ::testing::ValuesIn(testutil::Frames())),
    [](const auto& param) {
      return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).Id();
    });

class StripEditOcc : public ::testing::TestWithParam<Frame> {};

TEST_P(StripEditOcc, AnArcAfterAMovedConnectorKeepsItsCentralAngle) {
  const Frame& f = GetParam();
  Held h;
  Build(h.s, f);
  auto* arc = static_cast<MArc*>(h.s.GetElement(2));
  ASSERT_TRUE(arc->InitSafe(true));
  auto angle = [&]() {
    const gp_Pnt2d centre = ToOcc(arc->GetCentre());
    return gp_Vec2d(centre, ToOcc(*arc->GetP())).Angle(gp_Vec2d(centre, ToOcc(*arc->GetQ())));
  };
  const double before = angle();
  ASSERT_NEAR(std::fabs(before), M_PI / 2, 1e-9);
  // The joint of the two arcs moves; the second arc's chord changes.
  ASSERT_EQ(h.s.ModifyConnector(h.s.GetConnector(2), Point2D(f.X(3.5), f.Y(-1.25)), true), eModsChanged);
  ASSERT_TRUE(arc->IsInitOK());
  EXPECT_NEAR(angle(), before, 1e-9);
  EXPECT_NEAR(arc->GetCentre().Dist(arc->GetP()), arc->GetRadius(), 1e-9 * f.Magnitude(6));
}

INSTANTIATE_TEST_SUITE_P(Frames, StripEditOcc, ::testing::ValuesIn(testutil::Frames()),
                         [](const auto& param) { return param.param.Id(); });
