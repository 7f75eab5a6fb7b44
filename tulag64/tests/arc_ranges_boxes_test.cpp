// Operations that join arcs and circles: an arc's carrying and constraint
// circles, polar and connector ranges of dragged ends, the kinds of line
// element, arc boxes and the boxes of polar sectors.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/arcs/Circle2D.h"
#include "geometry/arcs/MArc.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/lines/LineElem.h"
#include "geometry/lines/MLine.h"
#include "tests/support/Geometry.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ranges.h"

using namespace Ovo;

namespace {

using testutil::OwnArc;

constexpr double kTol = 1e-9;

// The start of an angle range reduced into (-pi, pi], and its sweep.
void ExpectAngleRange(const Range& r, double start, double end) {
  ASSERT_TRUE(r.IsAngle());
  double s = 0.0;
  double sweep = 0.0;
  ASSERT_TRUE(r.GetArc(s, sweep));
  EXPECT_NEAR(S1::Factorize(s), S1::Factorize(start), kTol);
  EXPECT_NEAR(sweep, end - start, kTol);
}

// ---------------------------------------------------------------- circles

TEST(ArcCircles, CarryingCircleInitialisesTheArc) {
  struct Case {
    double qx;
    bool longArc;
    double k;
    bool ok;
    double cx, cy, r;
  };
  const double s2 = std::sqrt(2.0);
  const std::vector<Case> cases = {
      {1, false, 1.0 / s2, true, 0.0, 1.0, s2},    // shorter counter-clockwise arc: centre left of PQ
      {1, true, 1.0 / s2, true, 0.0, -1.0, s2},    // its longer complement
      {1, false, -1.0 / s2, true, 0.0, -1.0, s2},  // clockwise
      // Straight, and a chord beyond the diameter: the circle is left alone.
      {1, false, 1e-12, false, 7.0, 7.0, 3.0},
      {10, false, 0.25, false, 7.0, 7.0, 3.0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    OwnArc own(-1, 0, c.qx, 0, c.k);
    own.arc.SetLongArc(c.longArc);
    ASSERT_FALSE(own.arc.IsInitOK());
    Circle2D circle(7.0, 7.0, 3.0);
    EXPECT_EQ(own.arc.GetCircle(circle), c.ok);
    EXPECT_NEAR(circle.GetCentre().m_x, c.cx, kTol);
    EXPECT_NEAR(circle.GetCentre().m_y, c.cy, kTol);
    EXPECT_NEAR(circle.GetR(), c.r, kTol);
    if (c.ok) {
      EXPECT_TRUE(own.arc.IsInitOK());
      // Both ends lie on the circle.
      EXPECT_EQ(circle.GetPointLocation(*own.arc.GetP(), 1e-8), Circle2D::eLocnOn);
      EXPECT_EQ(circle.GetPointLocation(*own.arc.GetQ(), 1e-8), Circle2D::eLocnOn);
    }
  }
}

TEST(ArcCircles, ConstraintCircleAboutTheFixedEnd) {
  struct Case {
    int end;
    double cx, cy;
  };
  const std::vector<Case> cases = {{1, 3.0, 1.0}, {0, 1.0, 1.0}, {7, 1.0, 1.0}, {-1, 1.0, 1.0}};
  OwnArc own(1, 1, 3, 1, -0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    Circle2D circle;
    ASSERT_TRUE(own.arc.GetValidCicle(c.end, circle));
    EXPECT_DOUBLE_EQ(circle.GetCentre().m_x, c.cx);
    EXPECT_DOUBLE_EQ(circle.GetCentre().m_y, c.cy);
    EXPECT_DOUBLE_EQ(circle.GetR(), 4.0);
  }
  OwnArc flat(1, 1, 3, 1, 1e-12);
  Circle2D untouched(5.0, 5.0, 2.0);
  EXPECT_FALSE(flat.arc.GetValidCicle(1, untouched));
  EXPECT_DOUBLE_EQ(untouched.GetR(), 2.0);
  EXPECT_DOUBLE_EQ(untouched.GetCentre().m_x, 5.0);
}

// ---------------------------------------------------------------- end ranges

TEST(ArcEndPolarRanges, AngleRangeOfTheMovingEnd) {
  // Q = (2, 0) moves on the circle of radius 2 about the origin and must
  // stay within 2 of P = (1, 0): the circles cross at x = 1/2, the angles
  // +-acos(1/4). P = (1, 0) on the unit circle within 2 of Q = (2, 0):
  // cos a >= 1/4 too.
  const double crossQ = std::acos(0.25);
  struct Case {
    double px, py, qx, qy, k;
    bool end;
    bool full;
    double from, to;
  };
  const std::vector<Case> cases = {
      {1, 0, 2, 0, 1.0, false, false, -crossQ, crossQ},
      {1, 0, 2, 0, 1.0, true, false, -crossQ, crossQ},
      // The whole circle of the moving end lies within the diameter.
      {0.1, 0, 1, 0, 1.0, true, true, 0, 0},
      // The moving end at the origin, and a straight arc: the near-full turn.
      {0, 0, 1, 0, 1.0, true, false, -3.14159265343979, TUL_PI},
      {1, 0, 2, 0, 1e-12, false, false, -3.14159265343979, TUL_PI},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    OwnArc own(c.px, c.py, c.qx, c.qy, c.k);
    Range r;  // a real range becomes an angle range
    own.arc.GetEndPolarAngleRange(c.end, r);
    EXPECT_TRUE(r.IsAngle());
    if (c.full) {
      EXPECT_TRUE(r.IsFull());
      continue;
    }
    EXPECT_FALSE(r.IsFull());
    if (i >= 3) {
      EXPECT_DOUBLE_EQ(r.GetMin(), c.from);
      EXPECT_DOUBLE_EQ(r.GetMax(), c.to);
      continue;
    }
    ExpectAngleRange(r, c.from, c.to);
    EXPECT_TRUE(r.In(0.0));
    EXPECT_FALSE(r.In(TUL_PI / 2));
    EXPECT_FALSE(r.In(TUL_PI));
  }
}

TEST(ArcEndPolarRanges, CoordinateFormsDispatch) {
  OwnArc own(0, 0, 1, 0, 1);  // D = 2 about P for a moving Q
  struct Case {
    int coord;
    bool cartesian;
    bool angle;
    double lo, hi;
  };
  const std::vector<Case> cases = {
      {0, true, false, -2.0, 2.0},                        // x along y = 0
      {1, true, false, -std::sqrt(3.0), std::sqrt(3.0)},  // y along x = 1
      {0, false, false, 0.0, 2.0},                        // polar radius
      {1, false, true, 0.0, 0.0},                         // polar angle: the unit circle within 2 of P
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coord * 2 + (c.cartesian ? 1 : 0));
    Range four;
    own.arc.GetEndCoordRange(c.coord, false, c.cartesian, four);
    EXPECT_EQ(four.IsAngle(), c.angle);
    if (c.angle) {
      EXPECT_TRUE(four.IsFull());
    } else {
      EXPECT_NEAR(four.GetMin(), c.lo, 1e-12);
      EXPECT_NEAR(four.GetMax(), c.hi, 1e-12);
    }
    Range polar;
    if (!c.cartesian) {
      own.arc.GetEndCoordRangePolar(c.coord, false, polar);
      EXPECT_EQ(polar.GetMin(), four.GetMin());
      EXPECT_EQ(polar.GetMax(), four.GetMax());
    }
  }
}

// ---------------------------------------------------------------- connectors

// Arc A from (0, 0) to the connector C = (1, 0), k = 1 (D = 2 about (0, 0));
// arc B from C to (2.5, 0), k = 0.5 (D = 4 about (2.5, 0)). They share C.
struct Pair {
  Pair() : c(1.0, 0.0), a(&pa, &c), b(&c, &qb) {
    a.SetR(1.0);
    b.SetR(2.0);
  }
  Point2D pa{0.0, 0.0};
  Point2D c;
  Point2D qb{2.5, 0.0};
  MArc a;
  MArc b;
};

TEST(ArcConnectorRanges, BothConstraintsTogether) {
  struct Case {
    int coord;
    bool cartesian;
    double lo, hi;
  };
  const std::vector<Case> cases = {
      {0, true, -1.5, 2.0},                             // A: [-2, 2], B: [-1.5, 6.5]
      {1, true, -std::sqrt(3.0), std::sqrt(3.0)},       // A: +-sqrt 3, B: +-sqrt 13.75
      {0, false, 0.0, 2.0},                             // radii: A [0, 2], B [0, 4]
  };
  Pair pair;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coord);
    Range fromA;
    pair.a.GetConnectorRange(c.coord, false, pair.b, c.cartesian, fromA);
    EXPECT_NEAR(fromA.GetMin(), c.lo, 1e-12);
    EXPECT_NEAR(fromA.GetMax(), c.hi, 1e-12);
    // The same connector seen from B.
    Range fromB;
    pair.b.GetConnectorRange(c.coord, true, pair.a, c.cartesian, fromB);
    EXPECT_NEAR(fromB.GetMin(), c.lo, 1e-12);
    EXPECT_NEAR(fromB.GetMax(), c.hi, 1e-12);
  }

  // The whole list form finds the shared connector by identity: A's Q.
  RangeMulti multi;
  pair.a.GetConnectorRange(&pair.b, multi);
  ASSERT_GE(multi.GetCount(), 2);
  EXPECT_NEAR(multi[0].GetMin(), -1.5, 1e-12);
  EXPECT_NEAR(multi[0].GetMax(), 2.0, 1e-12);
  EXPECT_NEAR(multi[1].GetMax(), std::sqrt(3.0), 1e-12);
  // From B the connector is its P (it is A's Q): the same ranges.
  RangeMulti fromB;
  pair.b.GetConnectorRange(&pair.a, fromB);
  EXPECT_NEAR(fromB[0].GetMin(), -1.5, 1e-12);
  EXPECT_NEAR(fromB[0].GetMax(), 2.0, 1e-12);
  // No neighbour: the moving Q alone.
  RangeMulti alone;
  pair.a.GetConnectorRange(nullptr, alone);
  EXPECT_NEAR(alone[0].GetMin(), -2.0, 1e-12);
  EXPECT_NEAR(alone[0].GetMax(), 2.0, 1e-12);
}

TEST(ArcConnectorRanges, StraightNeighbours) {
  Pair pair;
  MLine line(&pair.pa, &pair.c);  // a straight segment ending at C
  Range r;
  pair.b.GetConnectorRange(0, true, line, true, r);
  EXPECT_NEAR(r.GetMin(), -1.5, 1e-12);  // B's constraint alone
  EXPECT_NEAR(r.GetMax(), 6.5, 1e-12);

  // A straight arc lets its curved neighbour answer for the connector.
  MArc flat(&pair.pa, &pair.c);
  flat.SetR(1e12);
  Range viaFlat;
  flat.GetConnectorRange(0, false, pair.b, true, viaFlat);
  EXPECT_NEAR(viaFlat.GetMin(), -1.5, 1e-12);
  EXPECT_NEAR(viaFlat.GetMax(), 6.5, 1e-12);
  // Two straight elements: no limit.
  Range none;
  flat.GetConnectorRange(0, false, line, true, none);
  EXPECT_TRUE(none.IsFull());

  // A straight line before an arc: the arc's constraint at their connector.
  RangeMulti multi;
  line.GetConnectorRange(&pair.b, multi);
  EXPECT_NEAR(multi[0].GetMin(), -1.5, 1e-12);
  EXPECT_NEAR(multi[0].GetMax(), 6.5, 1e-12);
  // Before a straight line, or alone: no limit for a cartesian end.
  MLine next(&pair.c, &pair.qb);
  RangeMulti open;
  open[0].Set(0.0, 1.0);
  line.GetConnectorRange(&next, open);
  EXPECT_TRUE(open.IsFull());
  RangeMulti end;
  end[0].Set(0.0, 1.0);
  line.GetConnectorRange(nullptr, end);
  EXPECT_TRUE(end.IsFull());
}

TEST(ArcConnectorRanges, PolarAngleKeepsThePieceOfTheConnector) {
  // The connector moves on the unit circle. A's fixed end (1.5, 0) with
  // D = 2.4 admits the angles within +-acos((3.25 - 5.76) / 3); B's fixed
  // end at 1.5 (cos, sin)(1.25 - pi) with D reaching the unit circle at the
  // angle 0.5 admits everything but (0.5, 2). The intersection has two
  // pieces; the connector's angle chooses one.
  const double aEnd = std::acos((3.25 - 5.76) / 3.0);
  const double phi = 1.25 - TUL_PI;
  const double bx = 1.5 * std::cos(phi);
  const double by = 1.5 * std::sin(phi);
  const double dB = std::hypot(std::cos(0.5) - bx, std::sin(0.5) - by);
  struct Case {
    double angle;
    double from, to;
  };
  const std::vector<Case> cases = {{0.0, -aEnd, 0.5}, {2.3, 2.0, aEnd}, {-1.0, -aEnd, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    Point2D pa(1.5, 0.0);
    Point2D conn(std::cos(c.angle), std::sin(c.angle));
    Point2D qb(bx, by);
    MArc a(&pa, &conn);
    MArc b(&conn, &qb);
    a.SetR(2.4 / 2.0);
    b.SetR(dB / 2.0);
    Range own;
    a.GetEndPolarAngleRange(false, own);
    ExpectAngleRange(own, -aEnd, aEnd);
    Range r;
    a.GetConnectorRange(1, false, b, false, r);
    ExpectAngleRange(r, c.from, c.to);
    EXPECT_TRUE(r.In(c.angle));
  }
}

// ---------------------------------------------------------------- kinds

TEST(LineKinds, ClassesTypesAndCreation) {
  EXPECT_EQ(LineElem::GetRTClass(eSegmentArc), RUNTIME_CLASS(MArc));
  EXPECT_EQ(LineElem::GetRTClass(eSegmentStraight), RUNTIME_CLASS(MLine));
  EXPECT_EQ(LineElem::GetRTClass(static_cast<OVO_NS::ESegmentType>(0)), RUNTIME_CLASS(MLine));
  EXPECT_EQ(LineElem::GetRTClass(static_cast<OVO_NS::ESegmentType>(7)), RUNTIME_CLASS(MLine));

  struct Case {
    int type;
    bool arc;
  };
  const std::vector<Case> cases = {{0, false}, {1, true}, {5, true}, {-1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<MLine> line(MLine::Create(eLineCreateOwned, static_cast<ELineElemType>(c.type)));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(static_cast<bool>(line->IsKindOf(RUNTIME_CLASS(MArc))), c.arc);
    EXPECT_EQ(line->GetType(), c.arc ? eLineElemArc : eLineElemStraight);
    EXPECT_EQ(line->GetType2(), c.arc ? MLine::eTypeArc : MLine::eTypeLine);
    // The mode gives owned ends, freed with the line.
    EXPECT_TRUE(line->OwnsEnds());
    EXPECT_NE(line->GetP(), nullptr);
    EXPECT_NE(line->GetQ(), nullptr);
  }
  std::unique_ptr<MLine> onlyQ(MLine::Create(eLineCreateQ, eLineElemArc));
  EXPECT_EQ(onlyQ->GetP(), nullptr);
  delete onlyQ->GetQ();
  onlyQ->SetQ(nullptr);
}

// ---------------------------------------------------------------- boxes

TEST(ArcBoxes, ArcExtentsAndBoxInclusion) {
  struct Case {
    double px, py, qx, qy, k;
    bool longArc;
    double x0, x1, y0, y1;
  };
  const double s2 = std::sqrt(2.0);
  const std::vector<Case> cases = {
      // Quarter circle about (0, 0) from (1, 0) to (0, 1).
      {1, 0, 0, 1, 1.0, false, 0, 1, 0, 1},
      // The long arc on the same ends: centre (1, 1), through the angles 0
      // and pi/2 from -pi/2 to pi.
      {1, 0, 0, 1, 1.0, true, 0, 2, 0, 2},
      // Upper half circle about (1, 0) from (2, 0) to (0, 0).
      {2, 0, 0, 0, 1.0, false, 0, 2, 0, 1},
      // Clockwise from (-1, 0) to (1, 0) over the top, centre (0, -1).
      {-1, 0, 1, 0, -1.0 / s2, false, -1, 1, 0, s2 - 1},
      // Straight: the chord's box.
      {0, 0, 3, 2, 1e-12, false, 0, 3, 0, 2},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    OwnArc own(c.px, c.py, c.qx, c.qy, c.k);
    own.arc.SetLongArc(c.longArc);
    RangeR12D box;
    own.arc.GetRangeR1(box);
    EXPECT_NEAR(box.m_x.GetMin(), c.x0, kTol);
    EXPECT_NEAR(box.m_x.GetMax(), c.x1, kTol);
    EXPECT_NEAR(box.m_y.GetMin(), c.y0, kTol);
    EXPECT_NEAR(box.m_y.GetMax(), c.y1, kTol);
    Range2D r2;
    own.arc.GetRange(r2);
    EXPECT_NEAR(r2.m_x.GetMin(), c.x0, kTol);
    EXPECT_NEAR(r2.m_y.GetMax(), c.y1, kTol);

    // A box takes the arc in: grows to hold it and keeps what it had.
    RangeR12D grown(5.0, 6.0, 5.0, 6.0);
    grown.IncludeArc(own.arc);
    EXPECT_NEAR(grown.m_x.GetMin(), c.x0, kTol);
    EXPECT_NEAR(grown.m_y.GetMin(), c.y0, kTol);
    EXPECT_DOUBLE_EQ(grown.m_x.GetMax(), 6.0);
    EXPECT_DOUBLE_EQ(grown.m_y.GetMax(), 6.0);
    RangeR12D empty;
    empty.IncludeArc(own.arc);
    EXPECT_NEAR(empty.m_x.GetMax(), c.x1, kTol);
    EXPECT_NEAR(empty.m_y.GetMax(), c.y1, kTol);
  }
  // An arc whose chord exceeds its diameter has no extent: the box keeps its own.
  OwnArc bad(0, 0, 10, 0, 1.0);
  RangeR12D kept(1.0, 2.0, 1.0, 2.0);
  kept.IncludeArc(bad.arc);
  EXPECT_DOUBLE_EQ(kept.m_x.GetMin(), 1.0);
  EXPECT_DOUBLE_EQ(kept.m_x.GetMax(), 2.0);
}

TEST(ArcBoxes, PolarSectorBox) {
  const double h = std::sqrt(0.5);
  struct Case {
    double r0, r1, a0, a1;
    bool full;
    double x0, x1, y0, y1;
  };
  const std::vector<Case> cases = {
      {1, 2, 0, TUL_PI / 2, false, 0, 2, 0, 2},
      // The inner arc's ends bound the sector from below.
      {1, 2, TUL_PI / 4, 3 * TUL_PI / 4, false, -2 * h, 2 * h, h, 2},
      // More than half a turn: split in two arcs.
      {1, 2, -TUL_PI / 4, 5 * TUL_PI / 4, false, -2, 2, -2 * h, 2},
      // Across the seam at +-pi.
      {1, 2, 3 * TUL_PI / 4, -3 * TUL_PI / 4, false, -2, -h, -2 * h, 2 * h},
      // A disc sector reaches the origin.
      {0, 1, TUL_PI / 4, TUL_PI / 2, false, 0, h, 0, 1},
      // The whole annulus.
      {1, 3, 0, 0, true, -3, 3, -3, 3},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    Range2D sector;
    sector.m_x.Set(c.r0, c.r1);
    sector.m_y.SetScalarType(Range::eScalarAngle);
    if (c.full)
      sector.m_y.SetFull();
    else
      sector.m_y.Set(c.a0, c.a1);
    RangeR12D box(100.0, 200.0);
    sector.CopyToEx(box);
    EXPECT_NEAR(box.m_x.GetMin(), c.x0, kTol);
    EXPECT_NEAR(box.m_x.GetMax(), c.x1, kTol);
    EXPECT_NEAR(box.m_y.GetMin(), c.y0, kTol);
    EXPECT_NEAR(box.m_y.GetMax(), c.y1, kTol);
  }

  // An external range stands for the other arc: the sweep from pi/2 to 2pi
  // taken as external is the quarter from 0 to pi/2.
  Range2D external;
  external.m_x.Set(1.0, 2.0);
  external.m_y.SetScalarType(Range::eScalarAngle);
  external.m_y.Set(TUL_PI / 2, 2 * TUL_PI);
  external.m_y.SetExternal(true);
  RangeR12D box;
  external.CopyToEx(box);
  EXPECT_NEAR(box.m_x.GetMin(), 0.0, kTol);
  EXPECT_NEAR(box.m_x.GetMax(), 2.0, kTol);
  EXPECT_NEAR(box.m_y.GetMin(), 0.0, kTol);
  EXPECT_NEAR(box.m_y.GetMax(), 2.0, kTol);

  // Real ranges are copied as they stand.
  Range2D plain;
  plain.m_x.Set(3.0, -1.0);
  plain.m_y.Set(0.5, 4.0);
  RangeR12D copy;
  plain.CopyToEx(copy);
  EXPECT_DOUBLE_EQ(copy.m_x.GetMin(), 3.0);
  EXPECT_DOUBLE_EQ(copy.m_x.GetMax(), -1.0);
  EXPECT_DOUBLE_EQ(copy.m_y.GetMax(), 4.0);

  // No radii: an empty box.
  Range2D noRadii;
  noRadii.m_y.SetScalarType(Range::eScalarAngle);
  noRadii.m_y.Set(0.0, 1.0);
  RangeR12D none(1.0, 2.0);
  noRadii.CopyToEx(none);
  EXPECT_TRUE(none.IsEmpty());
}

}  // namespace
