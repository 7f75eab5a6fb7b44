// Polygon labels against a polygon: the nearest point and the ray, the
// contact corner and its angle, the side of a contact point, and placing a
// neighbour by sliding it along the outline. Every table runs at every
// scale and offset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "geometry/base/RangeR12D.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/TulPolygon.h"
#include "scene/labels/SmartRect.h"
#include "tests/support/Geometry.h"

using namespace Ovo;

namespace {

using testutil::ExpectPoint;
using testutil::Frame;
using testutil::Frames;

// A counter-clockwise polygon through a frame; it owns its vertices and the
// lines it builds.
struct FramedPolygon {
  FramedPolygon(const Frame& f, std::initializer_list<std::pair<double, double>> pts) : poly(static_cast<int>(pts.size())) {
    int i = 0;
    for (const auto& [x, y] : pts) poly.SetVertex(i++, f.X(x), f.Y(y));
    poly.CreateLines();
  }
  TulPolygon poly;
};

// A 2 x 1 label (half sizes 2 and 1) anchored at (x, y) of the frame.
void Anchor(SmartRect& r, const Frame& f, double x, double y, double hw = 2, double hh = 1) {
  r.m_anchor.Set(f.X(x), f.Y(y));
  r.m_centre = r.m_anchor;
  r.m_dHalfWidth = f.s * hw;
  r.m_dHalfHeight = f.s * hh;
}

class ContactFrame : public ::testing::TestWithParam<Frame> {};
INSTANTIATE_TEST_SUITE_P(Frames, ContactFrame, ::testing::ValuesIn(Frames()),
                         [](const ::testing::TestParamInfo<Frame>& i) { return i.param.Id(); });

struct NearCase {
  const char* name;
  double ax, ay;        // anchor in the 20 x 10 box
  double nx, ny;        // nearest outline point
  double dist;          // its distance
  double rayAngle;      // polar angle of the ray (outline to anchor)
  unsigned corner;      // the corner pointing back to the anchor
};
void PrintTo(const NearCase& c, std::ostream* os) { *os << c.name; }

TEST_P(ContactFrame, NearPointRayAndContactCorner) {
  const Frame f = GetParam();
  const double pi = 3.14159265358979;
  const NearCase cases[] = {
      {"near the bottom", 6, 1, 6, 0, 1, pi / 2, 3},
      {"near the right", 19, 4, 20, 4, 1, pi, 0},
      {"near the top", 7, 8, 7, 10, 2, -pi / 2, 1},
      {"near the left", 0.5, 6, 0, 6, 0.5, 0, 2},
  };
  FramedPolygon box(f, {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
  for (const NearCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    SmartRect r;
    Anchor(r, f, c.ax, c.ay);
    r.UpdateNear(box.poly);
    EXPECT_NEAR(r.m_dNearDist, f.s * c.dist, f.Tol(32));
    EXPECT_NEAR(r.m_nearPosn.m_x, f.X(c.nx), f.Tol(32));
    EXPECT_NEAR(r.m_nearPosn.m_y, f.Y(c.ny), f.Tol(32));
    EXPECT_NE(r.m_nearPosn.GetElement(&box.poly), nullptr);
    EXPECT_NEAR(S1::DiffSigned(r.GetRayPolarAngle(), c.rayAngle), 0.0, 1e-9);
    EXPECT_NEAR(S1::DiffSigned(r.GetRayIntoRectPolarAngle(), c.rayAngle + pi), 0.0, 1e-9);
    Ovo2d v;
    r.GetV(v);
    EXPECT_NEAR(v.m_x, -std::cos(c.rayAngle), 1e-9);
    EXPECT_NEAR(v.m_y, -std::sin(c.rayAngle), 1e-9);
    EXPECT_EQ(r.GetContactCorner(), c.corner);
    EXPECT_EQ(r.m_edge.side, c.corner) << "the corner is stored";
    // The signed turn from the ray to the contact corner's direction.
    EXPECT_NEAR(r.GetAlpha(), S1::DiffSigned(r.GetCornerPolarAngle(c.corner), r.GetRayPolarAngle()), 1e-12);
    EXPECT_LT(std::fabs(r.GetAlpha()), pi / 2 + 1e-9);
    EXPECT_EQ(r.GetContactSide(), r.GetSideInDirection(r.GetRayPolarAngle()));
  }
}

TEST_P(ContactFrame, AnchorOnTheOutlineTakesTheEdgeNormal) {
  const Frame f = GetParam();
  FramedPolygon tri(f, {{0, 0}, {8, 0}, {0, 8}});
  SmartRect r;
  Anchor(r, f, 4, 4);  // on the hypotenuse from (8, 0) to (0, 8)
  r.m_pOwner = &tri.poly;
  r.UpdateNear(tri.poly);
  EXPECT_LT(r.m_dNearDist, 0.001);
  // The left normal of the hypotenuse points into the triangle.
  EXPECT_NEAR(r.GetRayPolarAngle(), -3 * 3.14159265358979 / 4, 1e-9);
}

TEST(SmartRect, SideFromPoint) {
  SmartRect r;
  r.m_dHalfWidth = 2;
  r.m_dHalfHeight = 1;
  struct {
    double x, y;
    unsigned side;
  } cases[] = {
      {0.5, -1, 0},      {2, 0.3, 1},     {-0.5, 1, 2},      {-2, 0.2, 3},  // inside sides
      {-2, -1, 0},       {2, -1, 1},      {2, 1, 2},         {-2, 1, 3},    // corners: the side starting there
      {0.5, -1 + 5e-7, 0}, {2 + 5e-7, 0, 1},                                 // within 1e-6
      {0.5, 0.2, 2},  // on no side: y's "neither" counts as beyond the lower limit
  };
  for (const auto& c : cases) {
    r.m_edge.point.Set(c.x, c.y);
    EXPECT_EQ(r.GetSideFromPoint(), c.side) << c.x << ", " << c.y;
    r.UpdateSideFromPoint();
    EXPECT_EQ(r.m_edge.side, c.side);
  }
}

TEST(SmartRect, ContactPointAndCornerTest) {
  SmartRect r;
  r.m_centre.Set(10, 20);
  r.m_dHalfWidth = 2;
  r.m_dHalfHeight = 1;
  Point2D p(-1, -1);
  r.GetContact(p);
  ExpectPoint(p, -1, -1, 0, "no contact leaves the point");
  r.m_edge.side = 1;
  r.m_edge.ratio = 0.5;
  r.GetContact(p);
  ExpectPoint(p, 12, 19.5, 1e-12, "half a unit up the right side");
  EXPECT_FALSE(r.IsCornerContact());
  EXPECT_FALSE(r.IsCornerContactConst());

  r.m_edge.point.Set(12, 21);  // the top right corner, ratio unknown
  r.m_edge.ratio = -1;
  EXPECT_FALSE(r.IsCornerContactConst()) << "2 up side 1 from its start";
  r.m_edge.side = 2;
  EXPECT_TRUE(r.IsCornerContactConst()) << "the start of side 2";
  EXPECT_EQ(r.m_edge.ratio, -1) << "the const test works on a copy";
  EXPECT_TRUE(r.IsCornerContact());
  EXPECT_NEAR(r.m_edge.ratio, 0.0, 1e-12);
  r.m_edge.side = 1;
  r.m_edge.ratio = -1;
  r.UpdateRectContactParam();
  EXPECT_NEAR(r.m_edge.ratio, 2.0, 1e-12) << "from corner 1 up to the top";
}

// Whether an element of the polygon passes through the open rectangle of
// the label (shrunk by tol), sampled densely along each element.
bool OutlineEntersLabel(TulPolygon& poly, const LabelRect& l, double tol) {
  const double x0 = l.m_centre.m_x - l.m_dHalfWidth + tol, x1 = l.m_centre.m_x + l.m_dHalfWidth - tol;
  const double y0 = l.m_centre.m_y - l.m_dHalfHeight + tol, y1 = l.m_centre.m_y + l.m_dHalfHeight - tol;
  for (POSITION pos = poly.GetHeadPosition(); pos != nullptr;) {
    const MLine* e = poly.GetNext(pos);
    for (int k = 0; k <= 400; ++k) {
      const double t = k / 400.0;
      const double x = e->GetP()->m_x + t * (e->GetQ()->m_x - e->GetP()->m_x);
      const double y = e->GetP()->m_y + t * (e->GetQ()->m_y - e->GetP()->m_y);
      if (x > x0 && x < x1 && y > y0 && y < y1) return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- neighbours

// Label a placed by hand: centre (cx, cy) of the frame, half sizes 2 and 1,
// a corner contact at corner c, touching the polygon's head element at
// (px, py).
void PlaceByHand(SmartRect& a, const Frame& f, TulPolygon& poly, double cx, double cy, unsigned c, double px,
                 double py) {
  Anchor(a, f, cx, cy);
  a.m_pOwner = &poly;
  a.m_edge.side = static_cast<std::uint8_t>(c);
  a.m_edge.ratio = 0.0;
  a.m_edge.point.Set(f.X(px), f.Y(py));
  a.m_contactPosn.m_element = poly.GetHeadPosition();
  a.m_contactPosn.m_x = f.X(px);
  a.m_contactPosn.m_y = f.Y(py);
  const MLine* head = poly.GetHead();
  const Point2D at(f.X(px), f.Y(py));
  a.m_contactPosn.m_param = head->GetP()->Dist(&at);
  a.m_nearPosn = a.m_contactPosn;
  a.m_bPlaced = true;
}

struct NeighbourCase {
  const char* name;
  std::vector<std::pair<double, double>> polygon;  // counter-clockwise, head element first
  double ax, ay;                                   // a's centre (2 x 1)
  unsigned aCorner;
  double px, py;        // a's contact point
  ETri walk;            // what the sliding search answers
  double bx, by;        // b's centre (half sizes 1.5 and 0.5) after
  unsigned bSide;       // b's contact side (or corner)
  double cx, cy;        // b's contact point
};
void PrintTo(const NeighbourCase& c, std::ostream* os) { *os << c.name; }

const NeighbourCase kNeighbourCases[] = {
    {"straight edge: beside, top at the outline",
     {{0, 0}, {20, 0}, {20, 10}, {0, 10}},
     6, -1, 2, 8, 0,
     eTriYes, 9.5, -0.5, 3, 8, 0},
    {"the outline turns down around a's corner: below a, at the crossing",
     {{0, 8}, {9, -1}, {10, -3}, {20, -3}, {20, 10}, {0, 10}},
     6, -1, 2, 8, 0,
     eTriNo, 8, -2.5, 2, 9.5, -2},
};

TEST_P(ContactFrame, PositionNeighbourSlidesAlongTheOutline) {
  const Frame f = GetParam();
  const double tol = f.Tol(32);
  for (const NeighbourCase& c : kNeighbourCases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    TulPolygon poly(static_cast<int>(c.polygon.size()));
    for (size_t i = 0; i < c.polygon.size(); ++i)
      poly.SetVertex(static_cast<int>(i), f.X(c.polygon[i].first), f.Y(c.polygon[i].second));
    poly.CreateLines();
    SmartRect a, b;
    PlaceByHand(a, f, poly, c.ax, c.ay, c.aCorner, c.px, c.py);
    Anchor(b, f, 30, 30, 1.5, 0.5);

    RangeR12D band;
    a.GetSlidingRange(1, true, &b, band);
    StripPosnBase posn;
    EXPECT_EQ(a.GetContactPointSliding(1, band, true, poly, posn), c.walk);

    ASSERT_TRUE(a.PositionNeighbour(&b, true, poly));
    EXPECT_TRUE(b.m_bPlaced);
    EXPECT_NEAR(b.m_centre.m_x, f.X(c.bx), tol);
    EXPECT_NEAR(b.m_centre.m_y, f.Y(c.by), tol);
    EXPECT_EQ(b.m_dHalfWidth, f.s * 1.5) << "sizes kept";
    EXPECT_EQ(b.m_edge.side, c.bSide);
    EXPECT_NEAR(b.m_edge.point.m_x, f.X(c.cx), tol);
    EXPECT_NEAR(b.m_edge.point.m_y, f.Y(c.cy), tol);
    EXPECT_NEAR(b.m_contactPosn.m_x, f.X(c.cx), tol);
    EXPECT_NEAR(b.m_contactPosn.m_y, f.Y(c.cy), tol);
    // The contact lies on b's outline where its edge says, on the polygon,
    // and the two labels only touch.
    Point2D onB;
    b.m_edge.point.Set(TUL_UNSET, TUL_UNSET);
    b.GetContact(onB);
    ExpectPoint(onB, f.X(c.cx), f.Y(c.cy), tol, "b's edge position");
    const Point2D contact(f.X(c.cx), f.Y(c.cy));
    StripPosn unused;
    EXPECT_LT(poly.DistPt(contact, &unused), tol);
    EXPECT_FALSE(a.IsInterference(&b));
    b.m_pOwner = &poly;
    EXPECT_TRUE(b.IsValid()) << "side, corner and contact agree";
  }
}

// A row of labels grown both ways along a straight edge from one placed
// alone: each new label lies beside the one before it, its top on the
// edge, outside the polygon, touching its neighbour at the edge.
TEST_P(ContactFrame, NeighboursLineUpAlongAStraightEdge) {
  const Frame f = GetParam();
  const double tol = f.Tol(64);
  FramedPolygon box(f, {{0, 0}, {40, 0}, {40, 10}, {0, 10}});
  SmartRect first;
  Anchor(first, f, 20, 1);
  first.m_pOwner = &box.poly;
  first.UpdateNear(box.poly);
  ASSERT_TRUE(first.OptimiseIndependent(true, box.poly));
  ASSERT_NEAR(first.m_centre.m_x, f.X(20), tol);  // [18, 22] x [-2, 0]

  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "forward" : "backward");
    std::vector<SmartRect> row(3);
    SmartRect* prev = &first;
    double edge = forward ? 22 : 18;  // x where the next label starts
    for (size_t i = 0; i < row.size(); ++i) {
      SmartRect& next = row[i];
      Anchor(next, f, forward ? edge + 1.5 : edge - 1.5, 1, 1.5, 0.5);
      next.m_pOwner = &box.poly;
      next.UpdateNear(box.poly);
      ASSERT_TRUE(prev->PositionNeighbour(&next, forward, box.poly)) << i;
      const double cx = forward ? edge + 1.5 : edge - 1.5;
      EXPECT_NEAR(next.m_centre.m_x, f.X(cx), tol) << i;
      EXPECT_NEAR(next.m_centre.m_y, f.Y(-0.5), tol) << i << ": the top on the edge";
      // Touching where the two meet on the edge, at the corner facing back.
      EXPECT_NEAR(next.m_edge.point.m_x, f.X(edge), tol) << i;
      EXPECT_NEAR(next.m_edge.point.m_y, f.Y(0), tol) << i;
      EXPECT_EQ(next.m_edge.side, forward ? 3 : 2) << i;
      EXPECT_TRUE(next.IsValid()) << i;
      EXPECT_FALSE(OutlineEntersLabel(box.poly, next, tol)) << i;
      EXPECT_FALSE(prev->IsInterference(&next)) << i;
      edge += forward ? 3 : -3;
      prev = &next;
    }
  }
}

// Growing past a convex corner of a box: the first neighbour goes beside
// the label, under the corner, the next ones up the wall, each on the one
// before, in both walking directions.
struct CornerRowCase {
  const char* name;
  bool forward;
  double anchorX;            // the first label's anchor (y = 1), 2 x 1
  double firstX;             // its centre after placing alone (y = -1)
  double centres[3][2];      // the neighbours' (1.5 x 0.5) centres
};
void PrintTo(const CornerRowCase& c, std::ostream* os) { *os << c.name; }

TEST_P(ContactFrame, NeighboursTurnAConvexCorner) {
  const Frame f = GetParam();
  const double tol = f.Tol(64);
  const CornerRowCase cases[] = {
      {"forward round (20, 0)", true, 18, 18, {{21.5, -0.5}, {21.5, 0.5}, {21.5, 1.5}}},
      {"backward round (0, 0)", false, 2, 2, {{-1.5, -0.5}, {-1.5, 0.5}, {-1.5, 1.5}}},
  };
  FramedPolygon box(f, {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
  for (const CornerRowCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    SmartRect first;
    Anchor(first, f, c.anchorX, 1);
    first.m_pOwner = &box.poly;
    first.UpdateNear(box.poly);
    ASSERT_TRUE(first.OptimiseIndependent(true, box.poly));
    ASSERT_NEAR(first.m_centre.m_x, f.X(c.firstX), tol);

    std::vector<SmartRect> row(3);
    SmartRect* prev = &first;
    for (size_t i = 0; i < row.size(); ++i) {
      SmartRect& next = row[i];
      Anchor(next, f, c.forward ? 19 : 1, 1 + static_cast<double>(i), 1.5, 0.5);
      next.m_pOwner = &box.poly;
      next.UpdateNear(box.poly);
      ASSERT_TRUE(prev->PositionNeighbour(&next, c.forward, box.poly)) << i;
      EXPECT_NEAR(next.m_centre.m_x, f.X(c.centres[i][0]), tol) << i;
      EXPECT_NEAR(next.m_centre.m_y, f.Y(c.centres[i][1]), tol) << i;
      EXPECT_TRUE(next.IsValid()) << i;
      EXPECT_FALSE(OutlineEntersLabel(box.poly, next, tol)) << i;
      EXPECT_FALSE(prev->IsInterference(&next)) << i;
      const Point2D contact(next.m_edge.point.m_x, next.m_edge.point.m_y);
      StripPosn unused;
      EXPECT_LT(box.poly.DistPt(contact, &unused), tol) << i << ": the contact lies on the outline";
      prev = &next;
    }
  }
}

// Validity: the recorded side must be the side the contact point lies on;
// a corner contact needs its corner at the point and a contact element, a
// side contact the contact element's start there.
TEST_P(ContactFrame, ValidityOfAContact) {
  const Frame f = GetParam();
  FramedPolygon box(f, {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
  SmartRect a;
  PlaceByHand(a, f, box.poly, 6, -1, 2, 8, 0);  // corner 2 at (8, 0)
  EXPECT_TRUE(a.IsValid());

  SmartRect wrongSide = a;
  wrongSide.m_edge.side = 1;
  EXPECT_FALSE(wrongSide.IsValid()) << "the point is corner 2, not on side 1 alone";

  SmartRect noOwner = a;
  noOwner.m_pOwner = nullptr;
  EXPECT_FALSE(noOwner.IsValid()) << "a corner contact needs its element";

  // A side contact on the top side at the polygon's vertex (0, 0), the
  // bottom element's start: valid; anywhere else on that element: not.
  SmartRect side;
  PlaceByHand(side, f, box.poly, 1, -1, 2, 0, 0);
  side.m_edge.ratio = f.s * 3;  // (0, 0) is 3 from corner 2 at (3, 0)
  EXPECT_TRUE(side.IsValid());
  side.m_centre.Set(f.X(2), f.Y(-1));
  side.m_edge.point.Set(f.X(1), f.Y(0));
  side.m_edge.ratio = f.s * 3;
  EXPECT_FALSE(side.IsValid()) << "the element's start is not the contact";
}

TEST_P(ContactFrame, PositionNeighbourRefusesWithoutAContact) {
  const Frame f = GetParam();
  FramedPolygon box(f, {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
  SmartRect a, b;
  Anchor(b, f, 30, 30, 1.5, 0.5);
  const Ovo2d before = b.m_centre;
  EXPECT_FALSE(a.PositionNeighbour(&b, true, box.poly)) << "a not placed";
  PlaceByHand(a, f, box.poly, 6, -1, 2, 8, 0);
  EXPECT_FALSE(a.PositionNeighbour(nullptr, true, box.poly));
  a.m_nearPosn.m_element = nullptr;
  EXPECT_FALSE(a.PositionNeighbour(&b, true, box.poly)) << "no near element";
  EXPECT_EQ(b.m_centre.m_x, before.m_x);
  EXPECT_FALSE(b.m_bPlaced);
}

TEST_P(ContactFrame, VertexPositionsBesideTheContact) {
  const Frame f = GetParam();
  FramedPolygon box(f, {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
  SmartRect a;
  PlaceByHand(a, f, box.poly, 6, -1, 2, 8, 0);
  POSITION after = a.GetVtxPosn(true, box.poly);
  POSITION before = a.GetVtxPosn(false, box.poly);
  ASSERT_NE(after, nullptr);
  ASSERT_NE(before, nullptr);
  const Point2D* q = box.poly.GetConnectors().GetAt(after);
  const Point2D* p = box.poly.GetConnectors().GetAt(before);
  ExpectPoint(*q, f.X(20), f.Y(0), 0, "a corner contact: the element's Q");
  ExpectPoint(*p, f.X(0), f.Y(0), 0, "and its P");
  EXPECT_EQ(a.GetVtxPosn(true, box.poly), after) << "cached";

  // A side contact steps one vertex further in each direction.
  SmartRect s;
  PlaceByHand(s, f, box.poly, 6, -1, 2, 8, 0);
  s.m_edge.side = 2;
  s.m_edge.ratio = f.s * 1.0;
  ExpectPoint(*box.poly.GetConnectors().GetAt(s.GetVtxPosn(true, box.poly)), f.X(20), f.Y(10), 0, "after Q");
  ExpectPoint(*box.poly.GetConnectors().GetAt(s.GetVtxPosn(false, box.poly)), f.X(0), f.Y(10), 0, "before P");
}

// ---------------------------------------------------------------- placing alone

struct AloneCase {
  const char* name;
  std::vector<std::pair<double, double>> polygon;  // counter-clockwise
  double ax, ay;                                   // anchor (label 2 x 1)
  double cx, cy;                                   // centre after
  unsigned side;                                   // contact side or corner
  double px, py;                                   // contact point
  double deviation;                                // centre-anchor over the near distance
};
void PrintTo(const AloneCase& c, std::ostream* os) { *os << c.name; }

const AloneCase kAloneCases[] = {
    // The ray is straight down through the bottom edge: the corner that
    // points back to the anchor (3) goes onto the edge, 2 to the left.
    {"corner on the edge", {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 6, 1, 6, -1, 3, 4, 0, 2.0},
    // Above a top edge whose start rises towards the label: the corner
    // would leave the edge, so the label slides along the ray until its
    // corner meets the rising element.
    {"slides onto the rising outline",
     {{24, 3}, {20, 0}, {0, 0}, {0, -10}, {24, -10}},
     19, -1, 19, 1.75, 1, 21, 0.75, 2.75},
};

TEST_P(ContactFrame, OptimiseIndependentTouchesTheOutlineFromOutside) {
  const Frame f = GetParam();
  const double tol = f.Tol(64);
  for (const AloneCase& c : kAloneCases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    TulPolygon poly(static_cast<int>(c.polygon.size()));
    for (size_t i = 0; i < c.polygon.size(); ++i)
      poly.SetVertex(static_cast<int>(i), f.X(c.polygon[i].first), f.Y(c.polygon[i].second));
    poly.CreateLines();
    SmartRect r;
    Anchor(r, f, c.ax, c.ay);
    r.m_pOwner = &poly;
    r.UpdateNear(poly);
    EXPECT_TRUE(r.OptimiseIndependent(true, poly));
    EXPECT_TRUE(r.m_bPlaced);
    EXPECT_NEAR(r.m_centre.m_x, f.X(c.cx), tol);
    EXPECT_NEAR(r.m_centre.m_y, f.Y(c.cy), tol);
    EXPECT_EQ(r.m_edge.side, c.side);
    Point2D contact;
    r.GetContact(contact);
    ExpectPoint(contact, f.X(c.px), f.Y(c.py), tol, "contact on the label");
    EXPECT_NEAR(r.m_contactPosn.m_x, f.X(c.px), tol);
    EXPECT_NEAR(r.m_contactPosn.m_y, f.Y(c.py), tol);
    StripPosn unused;
    EXPECT_LT(poly.DistPt(contact, &unused), tol) << "the contact lies on the outline";
    EXPECT_FALSE(OutlineEntersLabel(poly, r, tol)) << "the label lies outside";
    EXPECT_TRUE(r.IsValid());
    EXPECT_NEAR(r.GetRelativeDeviationFromOptimal(), c.deviation, 1e-6);

    // With a contact, placing again changes nothing but the mark.
    const Ovo2d placed = r.m_centre;
    r.m_bPlaced = false;
    r.m_centre.Set(f.X(100), f.Y(100));
    r.OptimiseIndependentSafe(poly);
    EXPECT_EQ(r.m_centre.m_x, f.X(100));
    EXPECT_TRUE(r.OptimiseIndependent(true, poly));
    EXPECT_EQ(r.m_centre.m_x, f.X(100));
    EXPECT_TRUE(r.m_bPlaced);
    r.m_centre = placed;
  }
}

TEST_P(ContactFrame, OptimiseIndependentWithoutANearPointLeavesTheLabel) {
  const Frame f = GetParam();
  FramedPolygon box(f, {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
  SmartRect r;
  Anchor(r, f, 6, 1);
  EXPECT_TRUE(r.OptimiseIndependent(false, box.poly));
  EXPECT_EQ(r.m_centre.m_x, f.X(6));
  EXPECT_EQ(r.m_centre.m_y, f.Y(1));
  EXPECT_GE(r.m_edge.side, 4) << "no contact";
  EXPECT_FALSE(r.m_bPlaced);
}

// A flat polygon (two vertices) offers the sliding label nothing to rest
// on: the contact search comes round without a hit.
TEST_P(ContactFrame, OptimiseIndependentWithoutAContactOnTheOutlineLeavesTheLabel) {
  const Frame f = GetParam();
  FramedPolygon flat(f, {{10, 0}, {0, 0}});
  SmartRect r;
  Anchor(r, f, 9, -1);
  r.m_pOwner = &flat.poly;
  r.UpdateNear(flat.poly);
  ASSERT_NE(r.m_nearPosn.GetElement(&flat.poly), nullptr);
  EXPECT_TRUE(r.OptimiseIndependent(true, flat.poly));
  EXPECT_TRUE(r.m_bPlaced);
  EXPECT_EQ(r.m_centre.m_x, f.X(9));
  EXPECT_EQ(r.m_centre.m_y, f.Y(-1));
  EXPECT_GE(r.m_edge.side, 4) << "no contact";
}

TEST_P(ContactFrame, InterferenceOfPolygonLabelsPlacesThemFirst) {
  const Frame f = GetParam();
  FramedPolygon box(f, {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
  SmartRect a, near, far;
  Anchor(a, f, 6, 1);
  Anchor(near, f, 7, 1);
  Anchor(far, f, 14, 1);
  for (SmartRect* r : {&a, &near, &far}) r->UpdateNear(box.poly);
  EXPECT_TRUE(a.IsInterference(&near, box.poly));
  EXPECT_FALSE(a.IsInterference(&far, box.poly));
  EXPECT_FALSE(a.IsInterference(nullptr, box.poly));
  for (SmartRect* r : {&a, &near, &far}) EXPECT_LT(r->m_edge.side, 4) << "each got its contact";
  EXPECT_NEAR(far.m_centre.m_y, f.Y(-1), f.Tol(32));
}

// The far test looks at angles only: the same arrangement turned by quarter
// turns gives the same answers, also where the angles cross the seam at pi.
TEST_P(ContactFrame, IsFarDependsOnlyOnTheArrangement) {
  const Frame f = GetParam();
  // (x, y) turned by k quarter turns about (10, 10).
  auto turn = [](int k, double x, double y) {
    for (int i = 0; i < k; ++i) {
      const double nx = 10 - (y - 10), ny = 10 + (x - 10);
      x = nx;
      y = ny;
    }
    return std::pair<double, double>(x, y);
  };
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("quarter turns " + std::to_string(k));
    std::vector<std::pair<double, double>> pts;
    for (auto [x, y] : {std::pair<double, double>{0, 0}, {20, 0}, {20, 20}, {0, 20}}) pts.push_back(turn(k, x, y));
    TulPolygon poly(4);
    for (int i = 0; i < 4; ++i) poly.SetVertex(i, f.X(pts[i].first), f.Y(pts[i].second));
    poly.CreateLines();
    auto make = [&](SmartRect& r, double x, double y) {
      const auto [tx, ty] = turn(k, x, y);
      Anchor(r, f, tx, ty, 1, 1);
      r.m_pOwner = &poly;
      r.UpdateNear(poly);
    };
    SmartRect ref, ahead, behind;
    make(ref, 6, 1);
    make(ahead, 12, 1);  // further along the bottom edge
    make(behind, 3, 1);
    ref.OptimiseIndependent(false, poly);
    EXPECT_FALSE(ahead.IsFar(&ref, true, poly));
    EXPECT_TRUE(ahead.IsFar(&ref, false, poly));
    EXPECT_TRUE(behind.IsFar(&ref, true, poly));
    EXPECT_FALSE(behind.IsFar(&ref, false, poly));
    EXPECT_LT(ahead.m_edge.side, 4) << "placed alone by the test";
  }
}

}  // namespace
