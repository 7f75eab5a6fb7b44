// Boxes, 2D ranges and rectangle records: per-axis operations on empty,
// point-sized and unbounded boxes, aspect arithmetic, point location, corner
// and side numbering, polar ranges across the seam, XML form and dump.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>

#include "geometry/base/Ovo2d.h"
#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/base/Rect.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/MLine.h"
#include "platform/afxwin.h"
#include "platform/xmldom.h"
#include "tests/support/FakeControl.h"
#include "tulbl64/persist.h"

using namespace Ovo;

namespace {

// Twice the 15-digit value that TUL_PI is checked against further down, so angles wrapped by one
// turn can be compared to within 1e-12.
constexpr double k2Pi = 6.28318530717958;

// Stands for the unbounded box with finite ends: a length of 2e307 still fits in a double, but its
// square does not, which the diagonal check below relies on.
RangeR12D Full() { return RangeR12D(-1e307, 1e307); }

// Reads the stored ends directly, so inverted and empty ranges can be compared as they are. A
// tolerance of 0.0 demands exact equality.
void ExpectBox(const RangeR12D& b, double x0, double x1, double y0, double y1, const char* what, double tol = 1e-12) {
  EXPECT_NEAR(b.m_x.m_min, x0, tol) << what;
  EXPECT_NEAR(b.m_x.m_max, x1, tol) << what;
  EXPECT_NEAR(b.m_y.m_min, y0, tol) << what;
  EXPECT_NEAR(b.m_y.m_max, y1, tol) << what;
}

TEST(RangeR12D, ConstructionAndIntegerRectangles) {
  ExpectBox(RangeR12D(2, 5), 2, 5, 2, 5, "square");
  ExpectBox(RangeR12D(0, 4, 1, 3), 0, 4, 1, 3, "four values");
  EXPECT_TRUE(RangeR12D().IsEmpty());

  // x from (left, right), y from (top, bottom), as given.
  const RangeR12D fromRect(CRect(10, 20, 5, 40));
  // CRect takes left, top, right, bottom, so x becomes [10, 5]. The ends are not sorted, and that
  // inversion alone makes the whole box empty although y is [20, 40].
  ExpectBox(fromRect, 10, 5, 20, 40, "from CRect");
  EXPECT_TRUE(fromRect.IsEmpty());

  CRect rc;
  RangeR12D(-1.9, 2.9, 3.5, 7.99).CopyTo(rc);
  EXPECT_EQ(rc, CRect(-1, 3, 2, 7));  // truncated towards zero
  // An empty box and huge values saturate instead of overflowing.
  RangeR12D().CopyTo(rc);
  // The lower ends go to left and top, the upper ends to right and bottom. An empty range
  // therefore yields INT_MAX before INT_MIN, and the integer rectangle stays inverted.
  EXPECT_EQ(rc, CRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN));

  RangeR12D b;
  b.Set(5, 1, 2);  // axis 2 and more: both ranges
  ExpectBox(b, 1, 2, 1, 2, "Set axis 5");
  b.SetRange(1, RangeR1(7, 8));
  b.SetRange(2, RangeR1(-9, 9));  // ignored
  ExpectBox(b, 1, 2, 7, 8, "SetRange");
  // The index operator must hand out the stored range itself, since a change made through it has
  // to show up in m_x.
  b[0].Set(3, 4);
  EXPECT_DOUBLE_EQ(b.m_x.GetMin(), 3);
}

TEST(RangeR12D, SwapRotateAndText) {
  RangeR12D b(0, 4, 1, 3);
  RangeR12D c = b;
  c.Swap();
  ExpectBox(c, 1, 3, 0, 4, "swap");
  c = b;
  c.Rotate(true);  // (x, y) -> (-y, x)
  // The new x is -y, so [1, 3] becomes [-3, -1]: negation also exchanges the two ends, otherwise
  // the range would come out inverted and count as empty.
  ExpectBox(c, -3, -1, 0, 4, "ccw");
  c = b;
  c.Rotate(false);  // (x, y) -> (y, -x)
  ExpectBox(c, 1, 3, -4, 0, "cw");
  EXPECT_EQ(b.ToString(), b.m_x.ToString() + "," + b.m_y.ToString());
  EXPECT_EQ(b.ToString(), "[0,4],[1,3]");
}

// The per-axis operations on the boxes that matter at the edges.
TEST(RangeR12D, EmptySingletonAndFullBoxes) {
  // firstNonEmpty is an axis index, or -1 when both axes are empty. diag adds up only the axes
  // that have a length, so a box that is empty in x can still have a diagonal.
  struct Case {
    const char* what;
    RangeR12D box;
    bool empty;
    int firstNonEmpty;
    bool holdsOrigin;
    int originLocation;
    double diag;
  };
  // x keeps its default empty state and y is [0, 1]. One empty axis is enough for IsEmpty, while
  // FindNonEmpty still reports axis 1 and the diagonal is 1.
  RangeR12D yOnly;
  yOnly.m_y.Set(0, 1);
  const Case cases[] = {
      {"empty", RangeR12D(), true, -1, false, Range2D::eLocnOutside, 0.0},
      {"x empty only", yOnly, true, 1, false, Range2D::eLocnOutside, 1.0},
      {"singleton at the origin", RangeR12D(0, 0), false, 0, true, Range2D::eLocnCorner, 0.0},
      {"box", RangeR12D(-1, 1, 0, 2), false, 0, true, Range2D::eLocnSide, std::sqrt(8.0)},
      {"full", Full(), false, 0, true, Range2D::eLocnInside, std::sqrt(8.0) * 1e307},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.box.IsEmpty(), c.empty) << c.what;
    EXPECT_EQ(c.box.FindNonEmpty(), c.firstNonEmpty) << c.what;
    EXPECT_EQ(c.box.IsIn(0.0, 0.0), c.holdsOrigin) << c.what;
    EXPECT_EQ(c.box.GetPointLocation(0.0, 0.0), c.originLocation) << c.what;
    // The tabulated value for the full box only selects the branch. Squaring a length of 2e307
    // overflows, so the computed diagonal is infinite.
    if (c.diag < 1e300) {
      EXPECT_NEAR(c.box.GetDiagLength(), c.diag, 1e-12) << c.what;
    } else {
      EXPECT_TRUE(std::isinf(c.box.GetDiagLength())) << c.what;
    }

    // Union with an empty box changes nothing; an empty box takes the other.
    RangeR12D u = c.box;
    EXPECT_FALSE(u.Unite(RangeR12D())) << c.what;
    RangeR12D e;
    // Unite reports whether anything changed, axis by axis. Taking over the box with only y set
    // returns true even though the result is still empty in x.
    EXPECT_EQ(e.Unite(c.box), !c.box.m_x.IsEmpty() || !c.box.m_y.IsEmpty()) << c.what;
    // Intersection with the unbounded box keeps a non-empty box as it is.
    RangeR12D i = c.box;
    // Unlike Unite, Intersect returns whether something is left, not whether the box changed. The
    // full box changes nothing here, yet the result is true for each non-empty case.
    EXPECT_EQ(i.Intersect(Full()), !c.empty) << c.what;
    if (!c.empty) {
      EXPECT_TRUE(i.IsSame(c.box, 0.0)) << c.what;
    }
  }

  // Include grows from nothing to a point, then to a box.
  RangeR12D g;
  g.Include(1.0, 2.0);
  ExpectBox(g, 1, 1, 2, 2, "first point");
  const Point2D p(-1.0, 5.0);
  g.Include(&p);
  // A null point has to be skipped without touching the box. The cast names the pointer overload
  // explicitly.
  g.Include(static_cast<const Point2D*>(nullptr));
  ExpectBox(g, -1, 1, 2, 5, "second point");
}

TEST(RangeR12D, IntersectStopsAtTheFirstEmptyAxis) {
  RangeR12D b(0, 1, 0, 1);
  // x is handled first: [0, 1] and [5, 6] have nothing in common, so the call returns false before
  // y is cut to [0.5, 1]. After a false result the box is only partly updated, and its y range
  // must not be read as the overlap.
  EXPECT_FALSE(b.Intersect(RangeR12D(5, 6, 0.5, 2)));
  EXPECT_TRUE(b.m_x.IsEmpty());
  EXPECT_DOUBLE_EQ(b.m_y.m_min, 0);  // y not touched
  EXPECT_DOUBLE_EQ(b.m_y.m_max, 1);

  RangeR12D c(0, 2, 0, 2);
  EXPECT_TRUE(c.Intersect(RangeR12D(1, 3, -1, 1)));
  ExpectBox(c, 1, 2, 0, 1, "overlap");
}

TEST(RangeR12D, OverlapAndContact) {
  // The three predicates split the situations between them: in each row exactly one is true. Open
  // needs an overlap with some extent, contact means shared boundary only, and the last means no
  // common point.
  struct Case {
    const char* what;
    RangeR12D other;
    bool open, contact, emptyInters;
  };
  const RangeR12D b(0, 2, 0, 2);
  const Case cases[] = {
      {"overlapping", RangeR12D(1, 3, 1, 3), true, false, false},
      {"touching along a side", RangeR12D(2, 4, 0, 2), false, true, false},
      {"touching at a corner", RangeR12D(2, 4, 2, 4), false, true, false},
      {"apart", RangeR12D(3, 4, 0, 2), false, false, true},
      {"empty", RangeR12D(), false, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(b.IsOpenIntersection(c.other, 1e-10), c.open) << c.what;
    EXPECT_EQ(b.IsContact(c.other), c.contact) << c.what;
    EXPECT_EQ(b.IsEmptyIntersection(c.other), c.emptyInters) << c.what;
  }
  EXPECT_TRUE(b.IsIn(RangeR12D(0.5, 1.5)));
  EXPECT_FALSE(b.IsIn(RangeR12D(0.5, 2.5)));
  // The same containment asked from the inner box, so the roles of object and argument are
  // exchanged compared with IsIn.
  EXPECT_TRUE(RangeR12D(0.5, 1.5).IsInsideOf(b));
}

TEST(RangeR12D, RatiosOfNarrowAndFlatBoxes) {
  const RangeR12D narrow(0, 1e-6, 0, 2);
  // The aspect is height over width, here 2 / 1e-6 = 2e6. GetAspectRatio already treats this width
  // as zero and returns the 1e307 limit, while GetRatio still divides and gives up only at a width
  // of zero.
  EXPECT_EQ(narrow.GetAspectRatio(), 1e307);
  EXPECT_NEAR(narrow.GetRatio(), 2e6, 1e-3);
  EXPECT_EQ(RangeR12D(0, 0, 0, 1).GetRatio(), 1e307);
  EXPECT_TRUE(RangeR12D(0, 4, 0, 2).IsLandscape());
  EXPECT_FALSE(RangeR12D(0, 2, 0, 4).IsLandscape());

  double w = 0, h = 0;
  RangeR12D(0, 4, 0, 2).FitRectangle(1.0, w, h);  // taller than the box: height-limited
  EXPECT_DOUBLE_EQ(w, 2);
  EXPECT_DOUBLE_EQ(h, 2);
  // The requested 0.25 is below the box's own 0.5, so the width is the limit: w = 4 and h = 4 *
  // 0.25 = 1. In the call before, 1.0 was above 0.5, so h = 2 and w = 2 / 1.0.
  RangeR12D(0, 4, 0, 2).FitRectangle(0.25, w, h);
  EXPECT_DOUBLE_EQ(w, 4);
  EXPECT_DOUBLE_EQ(h, 1);
  // Taking the width as the limit means multiplying by the ratio instead of dividing by it, so a
  // ratio of 0 gives 0 by 0 and no division by zero.
  RangeR12D(0, 0, 0, 2).FitRectangle(0.0, w, h);  // ratio 1e307: not above it
  EXPECT_DOUBLE_EQ(w, 0);
  EXPECT_DOUBLE_EQ(h, 0);
}

TEST(RangeR12D, AspectChangesKeepTheCentre) {
  struct Case {
    const char* what;
    RangeR12D box;
    int op;  // 0 SetAspectRatio(a), 1 with fit, 2 without fit, 3 SetAspectRatio2, 4 SetAspect axis 0, 5 axis 1
    double a;
    double w, h;
  };
  // Aspects are height over width. Shrinking a 4 by 4 box to 0.5 cuts the height to 2, growing it
  // widens x to 8. Without fit, 2.0 narrows the width to 2, but the small change to 1.05 raises
  // the height to 4.2. SetAspectRatio2 keeps width plus height: 3 + 1 becomes 2 + 2.
  const Case cases[] = {
      {"shrink to 0.5", RangeR12D(-2, 2), 0, 0.5, 4, 2},
      {"shrink to 2", RangeR12D(-2, 2), 0, 2.0, 2, 4},
      {"grow to 0.5", RangeR12D(-2, 2), 1, 0.5, 8, 4},
      {"grow to 2", RangeR12D(-2, 2), 1, 2.0, 4, 8},
      {"no fit, 2", RangeR12D(-2, 2), 2, 2.0, 2, 4},
      {"no fit, 1.05", RangeR12D(-2, 2), 2, 1.05, 4, 4.2},
      {"sum kept", RangeR12D(-1.5, 1.5, -0.5, 0.5), 3, 1.0, 2, 2},
      {"height from width", RangeR12D(-2, 2), 4, 0.25, 4, 1},
      {"width from height", RangeR12D(-2, 2), 5, 0.25, 16, 4},
      {"tiny aspect ignored", RangeR12D(-2, 2), 0, 1e-5, 4, 4},
      {"tiny aspect ignored with fit", RangeR12D(-2, 2), 1, 1e-6, 4, 4},
      {"narrow box ignored", RangeR12D(0, 1e-6, -1, 1), 0, 1.0, 1e-6, 2},
  };
  for (const Case& c : cases) {
    RangeR12D b = c.box;
    switch (c.op) {
      case 0: b.SetAspectRatio(c.a); break;
      case 1: b.SetAspectRatio(c.a, true); break;
      case 2: b.SetAspectRatio(c.a, false); break;
      case 3: b.SetAspectRatio2(c.a); break;
      case 4: b.SetAspect(c.a, 0); break;
      default: b.SetAspect(c.a, 1); break;
    }
    EXPECT_NEAR(b.GetDimension(0), c.w, 1e-12) << c.what;
    EXPECT_NEAR(b.GetDimension(1), c.h, 1e-12) << c.what;
    // Both centres are checked for each operation, because a change that moved only one end would
    // still give the right lengths.
    EXPECT_NEAR(b.m_x.GetCenter(), c.box.m_x.GetCenter(), 1e-12) << c.what;
    EXPECT_NEAR(b.m_y.GetCenter(), c.box.m_y.GetCenter(), 1e-12) << c.what;
  }
  // A point-sized box fitted to an aspect first gets the width 1.
  RangeR12D dot(3, 3);
  dot.SetAspectRatio(2.0, true);
  // Width 1 about the centre 3 gives x [2.5, 3.5], and aspect 2 then makes the height 2, so y is
  // [2, 4]. Without the first step there would be no length to scale.
  ExpectBox(dot, 2.5, 3.5, 2, 4, "point grown");
}

TEST(RangeR12D, SetLengthKeepsTheAspect) {
  RangeR12D b(0, 2, 0, 1);
  // The third argument chooses the fixed point: true keeps the centre, false the lower ends. Going
  // from 2 to 10 is a factor of 5, so y grows from 1 to 5 about 0.5, giving [-2, 3].
  b.SetLength(0, 10, true, false);
  ExpectBox(b, -4, 6, -2, 3, "x to 10 about the centre");
  RangeR12D c(0, 2, 0, 1);
  c.SetLength(1, 3, false, true);
  ExpectBox(c, 0, 6, 0, 3, "y to 3 from the lower ends");
  RangeR12D d(0, 2, 0, 1);
  d.SetLength(2, 3, true, true);  // ignored
  ExpectBox(d, 0, 2, 0, 1, "axis 2");
  // A flat box has no aspect to carry from y to x.
  RangeR12D flat(0, 2, 1, 1);
  // With a y length of 0 there is no factor from old to new, so only y is set, from its lower end
  // 1 to 5, and x stays [0, 2].
  flat.SetLength(1, 4, false, false);
  ExpectBox(flat, 0, 2, 1, 5, "flat");
}

TEST(RangeR12D, BoundingRectangleFitsTheAspectAndAddsMargins) {
  const RangeR12D b(0, 4, 0, 2);  // aspect 0.5
  // The array is both input and output: the call may replace a margin with the one it actually
  // used, so a caller that needs its own values again must keep a copy.
  double margins[2] = {0.5, 0.0};
  RangeR12D out;
  b.GetBoundingRectangle(margins, 1.0, out);
  // y widened to 4, its margin replaced by half the growth; then scaled by
  // the larger factor, (4 + 2) / 4.
  EXPECT_DOUBLE_EQ(margins[0], 0.5);
  EXPECT_DOUBLE_EQ(margins[1], 1.0);
  // A factor of 1.5 turns the fitted 4 by 4 square into 6 by 6 about the centre (2, 1). The x
  // margin alone would have asked for only 5 / 4, so x gets more room than requested.
  ExpectBox(out, -1, 5, -2, 4, "fitted and expanded");

  // Same aspect: only the margins, keeping the aspect.
  double m2[2] = {0.4, 0.1};
  // x asks for 4.8 / 4 = 1.2 and y for 2.2 / 2 = 1.1. The larger factor applies to both axes, so y
  // ends up with a margin of 0.2 instead of 0.1.
  b.GetBoundingRectangle(m2, 0.5, out);
  EXPECT_DOUBLE_EQ(m2[0], 0.4);
  ExpectBox(out, -0.4, 4.4, -0.2, 2.2, "margins only");

  // Factor form: margins of 0.1 of each length, 0.4 and 0.2.
  b.GetBoundingRectangle(0.1, 0.5, out);
  ExpectBox(out, -0.4, 4.4, -0.2, 2.2, "factor form");

  // No margins, same aspect: a copy.
  double none[2] = {0.0, 0.0};
  b.GetBoundingRectangle(none, 0.5, out);
  // Compared with tolerance 0: a pass through the scaling must not leave even a rounding
  // difference here.
  EXPECT_TRUE(out.IsSame(b, 0.0));
}

TEST(RangeR12D, PointLocationWithinTolerance) {
  struct Case {
    double x, y;
    int locn;
  };
  const RangeR12D b(0, 4, 1, 3);
  const Case cases[] = {
      {2, 2, Range2D::eLocnInside},       {4 + 5e-11, 3 - 5e-11, Range2D::eLocnCorner},
      {0, 1, Range2D::eLocnCorner},       {4, 2, Range2D::eLocnSide},
      {2, 1 - 5e-11, Range2D::eLocnSide}, {4 + 1e-9, 2, Range2D::eLocnOutside},
      {2, 3.5, Range2D::eLocnOutside},    {5, 5, Range2D::eLocnOutside},
      {NAN, 2, Range2D::eLocnOutside},
  };
  // The offsets bracket the tolerance: 5e-11 still counts as on the edge, 1e-9 does not. NaN fails
  // every comparison, so the tests have to be arranged to let it end up outside.
  for (const Case& c : cases) EXPECT_EQ(b.GetPointLocation(c.x, c.y), c.locn) << c.x << " " << c.y;
}

TEST(RangeR12D, CornerAndSideNumbering) {
  const RangeR12D b(0, 4, 1, 3);
  // Corners run counter-clockwise from the lower ends. GetCorners and GetCorner must agree on this
  // order, because sides are numbered by their starting corner.
  const double expected[4][2] = {{0, 1}, {4, 1}, {4, 3}, {0, 3}};
  double corners[4][2];
  b.GetCorners(corners);
  for (int i = 0; i < 4; ++i) {
    Point2D p;
    b.GetCorner(i, p);
    EXPECT_EQ(p.m_x, expected[i][0]) << i;
    EXPECT_EQ(p.m_y, expected[i][1]) << i;
    EXPECT_EQ(corners[i][0], expected[i][0]) << i;
    EXPECT_EQ(corners[i][1], expected[i][1]) << i;
  }
  Point2D p(9, 9);
  b.GetCorner(4, p);
  EXPECT_TRUE(p.Is(9, 9, 0));
  b.GetCorner(-1, p);
  // A negative index is not ignored as 4 is: -1 yields the point of corner 3 and overwrites p.
  EXPECT_TRUE(p.Is(0, 3, 0));

  // position is the fixed coordinate of the side: y for sides 0 and 2, x for 1 and 3. Sides 0 and
  // 1 run towards growing coordinates, 2 and 3 back again, and the reverse flag exchanges the
  // answers.
  struct Side {
    BYTE side;
    double position;
    bool positive, negative;
    BYTE firstFwd, firstRev;
  };
  const Side sides[] = {
      {0, 1, true, false, 1, 0}, {1, 4, true, false, 1, 0}, {2, 3, false, true, 0, 1}, {3, 0, false, true, 0, 1},
  };
  for (const Side& s : sides) {
    EXPECT_EQ(b.GetSidePosition(s.side), s.position) << int(s.side);
    EXPECT_EQ(RangeR12D::IsPositiveDirect(s.side, true), s.positive) << int(s.side);
    EXPECT_EQ(RangeR12D::IsPositiveDirect(s.side, false), s.negative) << int(s.side);
    EXPECT_EQ(RangeR12D::GetLimitFirst(s.side, false), s.firstFwd) << int(s.side);
    EXPECT_EQ(RangeR12D::GetLimitFirst(s.side, true), s.firstRev) << int(s.side);
  }
}

TEST(RangeR12D, SidesRunFromCornerToCorner) {
  const RangeR12D b(0, 4, 1, 3);
  // Each row holds start and end. Side i starts at corner i and ends at the next corner, with side
  // 3 closing the loop at corner 0, so even sides have the width 4 and odd sides the height 2.
  const double ends[4][4] = {{0, 1, 4, 1}, {4, 1, 4, 3}, {4, 3, 0, 3}, {0, 3, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    Segment2D s;
    b.GetSide(i, s);
    Point2D q;
    s.GetQ(q);
    EXPECT_TRUE(s.GetOrigin().Is(ends[i][0], ends[i][1], 1e-12)) << i;
    EXPECT_TRUE(q.Is(ends[i][2], ends[i][3], 1e-12)) << i;
    EXPECT_NEAR(s.GetLength(), i % 2 == 0 ? 4.0 : 2.0, 1e-12) << i;
  }
  Segment2D s(Point2D(7, 7), Point2D(8, 7));
  b.GetSide(4, s);
  EXPECT_TRUE(s.GetOrigin().Is(7, 7, 0));
}

TEST(RangeR12D, MapsAndUnitSquare) {
  const RangeR12D b(10, 20, 0, 4);
  double x = 15, y = 1;
  b.Map(x, y, RangeR12D(0, 1));
  EXPECT_DOUBLE_EQ(x, 0.5);
  EXPECT_DOUBLE_EQ(y, 0.25);
  // Works on the values the Map call just wrote and must lead back to (15, 1), so the two calls
  // are tested as inverses and their order matters.
  b.FromUniQuad(x, y);
  EXPECT_DOUBLE_EQ(x, 15);
  EXPECT_DOUBLE_EQ(y, 1);
  const OVO2D q = b.GetPoint(1.0, 0.5);
  EXPECT_DOUBLE_EQ(q.x, 20);
  EXPECT_DOUBLE_EQ(q.y, 2);
  // The four-integer form takes one fraction per axis: 1/4 of the x length 10 gives 12.5, and 3/4
  // of the y length 4 gives 3.
  const Ovo2d k = b.GetPoint(1, 4, 3, 4);
  EXPECT_DOUBLE_EQ(k.m_x, 12.5);
  EXPECT_DOUBLE_EQ(k.m_y, 3);
  Ovo2d c;
  b.GetCenter(c);
  EXPECT_DOUBLE_EQ(c.m_x, 15);
  EXPECT_DOUBLE_EQ(c.m_y, 2);

  RangeR12D m(10, 20, 0, 4);
  m.Map(RangeR12D(0, 40), RangeR12D(0, 4));  // this box's ends, scaled by 0.1
  ExpectBox(m, 1, 2, 0, 0.4, "mapped box");
}

TEST(RangeR12D, ToUniQuadClampsTheValuesAsGiven) {
  const RangeR12D b(10, 20, 0, 4);
  struct Case {
    const char* what;
    double x, y;
    bool clamp, ok;
    double u, v;
  };
  const Case cases[] = {
      {"inside", 15, 1, false, true, 0.5, 0.25},
      {"y outside, no clamp: x converted, y kept", 15, 8, false, false, 0.5, 8},
      {"x outside, no clamp: nothing converted", 30, 1, false, false, 30, 1},
      // x in range keeps its own parameter; y is clamped to the top.
      {"y outside, clamp", 15, 8, true, true, 0.5, 1.0},
      {"both outside, clamp", 5, -1, true, true, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    // The conversion overwrites its arguments, x before y, so the table values are copied first. A
    // failure on y therefore leaves x already converted, and callers cannot take the pair as
    // untouched.
    double x = c.x, y = c.y;
    EXPECT_EQ(b.ToUniQuad(x, y, c.clamp), c.ok) << c.what;
    EXPECT_DOUBLE_EQ(x, c.u) << c.what;
    EXPECT_DOUBLE_EQ(y, c.v) << c.what;
  }
  double x = 1, y = 1;
  // Clamping needs a range to clamp to, so an empty box fails even with the flag set.
  EXPECT_FALSE(RangeR12D().ToUniQuad(x, y, true));
}

TEST(RangeR12D, MakeValidGivesLengthToDegenerateRangesOnly) {
  RangeR12D b(2, 2, 0, 5);
  b.MakeValid(1.0);
  // The missing length is added above the lower end, giving [2, 3] rather than a range centred on
  // 2, and the healthy y range is left alone.
  ExpectBox(b, 2, 3, 0, 5, "x made valid");
  RangeR12D e;
  e.MakeValid(1.0);
  // An empty range is not the same as one of zero length: it has no position to grow from and must
  // stay empty.
  EXPECT_TRUE(e.IsEmpty());
}

// ---- XML

std::string Store(RangeR12D& b) {
  XmlDocument doc;
  // The flag sets the direction: true stores, false loads. PersistXML is the same call in both
  // cases, and the loading tests below pass false.
  PCExBase pc(doc, true);
  // EXPECT is used because gtest's ASSERT macros return without a value and so cannot appear in a
  // function that returns a string.
  EXPECT_FALSE(b.PersistXML(pc).IsNull());
  EXPECT_EQ(pc.GetDepth(), 0);
  return doc.GetXml();
}

TEST(RangeR12D, XmlRoundTripIsExact) {
  // Values that lose something if written with too few digits: 0.1 and 1/3 have no exact binary
  // form, and the y ends have extreme exponents. The comparison after loading uses tolerance 0.
  RangeR12D b(0.1, 1.0 / 3.0, -1e-300, 7e300);
  b.m_y.SetFlags(RangeR1::eFlagExternal);
  const std::string text = Store(b);
  EXPECT_NE(text.find("<Rg2"), std::string::npos) << text;
  EXPECT_NE(text.find("<C0"), std::string::npos) << text;
  EXPECT_NE(text.find("<C1"), std::string::npos) << text;

  XmlDocument in;
  ASSERT_TRUE(in.LoadXml(text));
  PCExBase pc(in, false);
  RangeR12D c;
  const XmlElement e = c.PersistXML(pc);
  ASSERT_FALSE(e.IsNull());
  EXPECT_EQ(e.GetName(), "Rg2");
  EXPECT_EQ(pc.GetDepth(), 0);
  EXPECT_TRUE(c.IsSame(b, 0.0));
  EXPECT_EQ(c.m_y.GetFlags(), RangeR1::eFlagExternal);

  // An empty box survives too.
  RangeR12D empty;
  XmlDocument in2;
  ASSERT_TRUE(in2.LoadXml(Store(empty)));
  PCExBase pc2(in2, false);
  // Starts non-empty on purpose, so that an empty result can only come from the loaded document.
  RangeR12D d(1, 2);
  ASSERT_FALSE(d.PersistXML(pc2).IsNull());
  EXPECT_TRUE(d.IsEmpty());
}

TEST(RangeR12D, MissingXmlElementLeavesTheBoxUnchanged) {
  // The third document is the critical one: x can be read before y turns out to be missing. Both
  // ranges have to be found before either is stored, otherwise the box would end up with x [5, 6]
  // and the old y.
  const char* docs[] = {
      "<Ovo/>",
      "<Ovo><Rg2/></Ovo>",
      "<Ovo><Rg2><C0 Mn=\"5\" Mx=\"6\"/></Rg2></Ovo>",
      "<Ovo><Rg2><C1 Mn=\"5\" Mx=\"6\"/></Rg2></Ovo>",
  };
  for (const char* text : docs) {
    XmlDocument in;
    ASSERT_TRUE(in.LoadXml(text)) << text;
    PCExBase pc(in, false);
    RangeR12D b(0, 4, 1, 3);
    EXPECT_TRUE(b.PersistXML(pc).IsNull()) << text;
    ExpectBox(b, 0, 4, 1, 3, text, 0.0);
    // A failed load must climb back out of whatever it entered, leaving the cursor at the root so
    // that reading can continue from there.
    EXPECT_EQ(pc.GetDepth(), 0) << text;
    EXPECT_EQ(pc.GetCurElem().GetName(), "Ovo") << text;
  }
}

// ---- dump

TEST(RangeR12D, DumpIsTheClosedOutlineInBlue) {
  fakes::FakeControl control;
  const RangeR12D b(0, 4, 1, 3);
  b.Dp();
  ASSERT_EQ(control.debugger.shown.size(), 1u);
  char expected[64];
  // The name carries the low 32 bits of the object's address. The mask makes the value fit the
  // unsigned argument of %x on 64-bit builds.
  std::snprintf(expected, sizeof expected, "RangeR12D %#8x",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&b) & 0xFFFFFFFFu));
  EXPECT_EQ(control.debugger.shown[0].name, expected);
  EXPECT_EQ(control.debugger.shown[0].option, -1);
  // The id comes from the same low 32 bits, reinterpreted as signed, so it can be negative.
  EXPECT_EQ(control.debugger.shown[0].id,
            static_cast<LONG>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&b))));
  ASSERT_EQ(control.generator.sections.size(), 1u);
  const auto* s = control.generator.sections[0];
  EXPECT_EQ(s->type, eObjTypeLineStrip);
  // Four corners in numbering order, with the first repeated: a line strip does not close itself,
  // so without the fifth point the last side would be missing.
  const double outline[5][2] = {{0, 1}, {4, 1}, {4, 3}, {0, 3}, {0, 1}};
  ASSERT_EQ(s->points->rows.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(s->points->rows[i][0], outline[i][0]) << i;
    EXPECT_EQ(s->points->rows[i][1], outline[i][1]) << i;
    EXPECT_EQ(s->points->rows[i][2], 0.0) << i;
  }
  ASSERT_FALSE(s->colors->rows.empty());
  EXPECT_EQ(s->colors->rows[0], (std::array<double, 3>{0, 0, 1}));
  EXPECT_EQ(s->materialColor[0], (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(s->materialColor[1], (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(s->materialColor[2], (std::array<double, 3>{0, 0, 1}));
}

TEST(RangeR12D, DumpWithoutGeneratorIsNull) {
  fakes::FakeControl::Options o;
  o.registerGenerator = false;
  o.registerModel = false;
  fakes::FakeControl control(o);
  const RangeR12D b(0, 1);
  EXPECT_EQ(b.CreateDump(), nullptr);
  // With nothing registered there is no dump object, and Dp has to cope with that null itself and
  // show nothing.
  b.Dp();
  EXPECT_TRUE(control.debugger.shown.empty());
}

// ---- Range2D

Range2D Polar(double r0, double r1, double a0, double a1) {
  Range2D r;
  r.m_x.Set(r0, r1);
  // The type is set before the ends so that they are taken as angles. 3.0 to -3.0 is then the
  // short arc across the seam and not an inverted, empty range.
  r.m_y.SetScalarType(Range::eScalarAngle);
  r.m_y.Set(a0, a1);
  return r;
}

TEST(Range2D, PlainRangeOperations) {
  Range2D r;
  EXPECT_TRUE(r.IsEmpty());
  // Include returns whether the range grew: true for the first point, false when the same point
  // comes again.
  EXPECT_TRUE(r.Include(1, 2));
  EXPECT_FALSE(r.IsEmpty());
  EXPECT_FALSE(r.Include(1, 2));
  EXPECT_TRUE(r.Include(3, -2));
  const double in[2] = {2, 0}, out[2] = {2, 3};
  EXPECT_TRUE(r.In(in));
  EXPECT_FALSE(r.In(out));
  EXPECT_DOUBLE_EQ(r.GetDiagLength(), std::sqrt(4.0 + 16.0));
  EXPECT_EQ(r.GetPointLocation(3, 2), Range2D::eLocnCorner);
  EXPECT_EQ(r.GetPointLocation(2, 2), Range2D::eLocnSide);
  double x = 2, y = 0;
  EXPECT_TRUE(r.ToUniQuad(x, y, false));
  EXPECT_DOUBLE_EQ(x, 0.5);
  EXPECT_DOUBLE_EQ(y, 0.5);

  RangeR12D box;
  r.CopyTo(box);
  ExpectBox(box, 1, 3, -2, 2, "CopyTo");

  Range2D other;
  other.Include(10, 10);
  EXPECT_TRUE(r.Unite(other));
  EXPECT_DOUBLE_EQ(r.m_x.GetMax(), 10);
  r.Reset();
  EXPECT_TRUE(r.IsEmpty());
}

// Radius range and angle range across the seam at +-pi.
TEST(Range2D, PolarSectorAcrossTheSeam) {
  Range2D s = Polar(1, 2, 3.0, -3.0);
  EXPECT_FALSE(s.IsEmpty());  // the ends are not ordered numerically
  // The answer is real although the second range holds angles, so it cannot be used to detect a
  // polar range.
  EXPECT_EQ(s.GetScalarType(), Range::eScalarReal);
  struct Case {
    double r, a;
    bool in;
  };
  // The arc runs from 3.0 through pi to -3.0, about 0.28 wide. Both spellings of the seam, pi and
  // -pi, must be found inside, and -3.0 + 5e-11 passes only through the tolerance.
  const Case cases[] = {
      {1.5, TUL_PI, true}, {1.5, -TUL_PI, true}, {1.5, 3.0, true}, {1.5, -3.0 + 5e-11, true},
      {1.5, 0.0, false},   {0.5, TUL_PI, false}, {1.5, 2.9, false},
  };
  for (const Case& c : cases) {
    const double v[2] = {c.r, c.a};
    EXPECT_EQ(s.In(v), c.in) << c.r << " " << c.a;
  }

  // Growing across the seam, then uniting with a sector on the other side.
  EXPECT_TRUE(s.Include(1.5, -2.5));
  // The upper end is kept unwrapped, -2.5 + 2 pi = 3.783, so it stays above the lower end 3.0.
  // Anyone reading GetMax must expect values beyond pi.
  EXPECT_NEAR(s.m_y.GetMax(), k2Pi - 2.5, 1e-12);
  const double seam[2] = {1.5, -2.8};
  EXPECT_TRUE(s.In(seam));
  Range2D t = Polar(2, 3, 2.5, 2.9);
  // The new arc [2.5, 2.9] does not touch [3.0, 3.783]. The union bridges the small gap between
  // them instead of going the long way round, and the radius grows to [1, 3].
  s += t;
  EXPECT_NEAR(s.m_y.GetMin(), 2.5, 1e-12);
  EXPECT_NEAR(s.m_y.GetMax(), k2Pi - 2.5, 1e-12);
  EXPECT_DOUBLE_EQ(s.m_x.GetMax(), 3);

  // Full and empty angle ranges.
  Range2D f = Polar(0, 1, 0, 0);
  f.m_y.SetFull();
  const double any[2] = {0.5, -1.0};
  EXPECT_TRUE(f.In(any));
  // The radius 0.5 already lies in [0, 1] and a full circle cannot grow, so nothing changes.
  EXPECT_FALSE(f.Include(0.5, 2.0));
  f.SetEmpty();
  EXPECT_TRUE(f.IsEmpty());
  EXPECT_FALSE(f.In(any));
  // The angle type survives SetEmpty: 3 pi / 2 is brought back to -pi / 2 when it becomes the
  // first value.
  EXPECT_TRUE(f.Include(0.5, 3.0 * TUL_PI_2));
  EXPECT_NEAR(f.m_y.GetMin(), -TUL_PI_2, 1e-12);
}

// ---- RangeInt2D

TEST(RangeInt2D, FromRectangleAndUncover) {
  const RangeInt2D a(CRect(0, 0, 9, 9));
  EXPECT_EQ(a.m_x, RangeInt(0, 9));
  EXPECT_EQ(a.m_y, RangeInt(0, 9));
  RangeInt2D b;
  b.m_x.Set(0, 3);   // covers the start of x
  b.m_y.Set(4, 5);   // strictly inside y
  RangeInt2D u;
  // Works on each axis separately. Ends are inclusive integers, so covering 0 to 3 leaves 4 to 9.
  // A cover of 4 to 5 splits y into 0 to 3 and 6 to 9, of which one range can hold only the first.
  u.Uncover(a, b);
  EXPECT_EQ(u.m_x, RangeInt(4, 9));
  EXPECT_EQ(u.m_y, RangeInt(0, 3));  // the lower piece
  u.Uncover(a, a);
  EXPECT_TRUE(u.m_x.IsEmpty());
}

// ---- Rect

TEST(Rect, CornersPointsAndLocations) {
  const Rect r(4, 2);
  Point2D p;
  r.GetCorner(static_cast<BYTE>(1), p);
  EXPECT_TRUE(p.Is(4, 0, 0));
  // An index past 3 wraps here, 7 giving the point of corner 3, whereas the box type above ignores
  // index 4.
  r.GetCorner(static_cast<BYTE>(7), p);
  EXPECT_TRUE(p.Is(0, 2, 0));

  struct Case {
    double x, y;
    int corner;
    int locn;
  };
  // The number found for a point runs clockwise from the origin, (0, 2) being 1, while the index
  // form above runs counter-clockwise, with 1 at (4, 0). The two must not be fed into each other.
  const Case cases[] = {
      {0, 0, 0, Rect::eLocnCorner}, {0, 2, 1, Rect::eLocnCorner},        {4, 2, 2, Rect::eLocnCorner},
      {4, 0, 3, Rect::eLocnCorner}, {4 + 5e-11, -5e-11, 3, Rect::eLocnCorner}, {2, 1, -1, Rect::eLocnInside},
      {4, 1, -1, Rect::eLocnSide},  {2, 5e-11, -1, Rect::eLocnSide},      {5, 1, -1, Rect::eLocnOutside},
      {2, -1e-9, -1, Rect::eLocnOutside},
  };
  for (const Case& c : cases) {
    const Point2D q(c.x, c.y);
    EXPECT_EQ(r.GetCorner(q), c.corner) << c.x << " " << c.y;
    EXPECT_EQ(r.GetPointLocation(q), c.locn) << c.x << " " << c.y;
    EXPECT_EQ(Rect::IsIn(c.locn), c.locn != Rect::eLocnOutside);
  }

  // The vector leads from the first corner to the second: (4, 0) - (0, 2) = (4, -2).
  r.GetVect(3, 1, p);
  EXPECT_TRUE(p.Is(4, -2, 0));
  r.GetSidePoint(2, 0.25, p);  // top side, from (4, 2) towards (0, 2)
  EXPECT_TRUE(p.Is(3, 2, 1e-15));
  // The second argument is a distance here, not a fraction as in GetSidePoint: 0.5 down from y = 2
  // gives 1.5, where half of the side would give 1.
  r.GetSidePointParam(3, 0.5, p);  // left side, downwards
  EXPECT_TRUE(p.Is(0, 1.5, 1e-15));
  EXPECT_DOUBLE_EQ(r.GetDiagLength(), std::sqrt(20.0));
  EXPECT_DOUBLE_EQ(r.GetDiagAngle(), std::atan2(2.0, 4.0));
  EXPECT_EQ(r.GetOrientation(Point2D(4, 1), Point2D(2, 2)), 1.0);
  EXPECT_EQ(r.GetOrientation(Point2D(2, 2), Point2D(4, 1)), -1.0);
  EXPECT_EQ(r.GetOrientation(Point2D(0, 0), Point2D(4, 2)), 0.0);
  const Rect unit;
  EXPECT_EQ(unit.m_width, 1.0);
  EXPECT_EQ(unit.m_height, 1.0);
}

TEST(Rect, SideAsALine) {
  const Rect r(4, 2);
  Point2D p(9, 9), q(9, 9);
  // The line refers to p and q by address, so GetSide writes straight into them and both must
  // outlive the line's use.
  MLine line(&p, &q);
  r.GetSide(1, line);
  EXPECT_TRUE(p.Is(4, 0, 0));
  EXPECT_TRUE(q.Is(4, 2, 0));
  r.GetSide(3, line);
  EXPECT_TRUE(p.Is(0, 2, 0));
  EXPECT_TRUE(q.Is(0, 0, 0));
  r.GetSide(4, line);
  r.GetSide(-1, line);
  // Indices 4 and -1 are ignored, so p still holds the start of side 3.
  EXPECT_TRUE(p.Is(0, 2, 0));
  // A line without ends is left alone.
  MLine bare;
  r.GetSide(0, bare);
  EXPECT_EQ(bare.GetP(), nullptr);
}

TEST(Rect, SideArithmetic) {
  struct Pair {
    BYTE c1, c2, side;
    bool horizontal;
  };
  // The order of the corners does not matter. The diagonal pair 0 and 2 is answered with 3, and
  // two equal corners give 5, outside the side numbers 0 to 3, so callers must check for it.
  const Pair pairs[] = {
      {0, 1, 0, true},  {1, 0, 0, true},  {1, 2, 1, false}, {2, 3, 2, true},
      {0, 3, 3, false}, {3, 0, 3, false}, {0, 2, 3, false}, {2, 2, 5, false},
  };
  for (const Pair& p : pairs) {
    EXPECT_EQ(Rect::GetSide(p.c1, p.c2), p.side) << int(p.c1) << int(p.c2);
    EXPECT_EQ(Rect::IsHorizontalSide(p.c1, p.c2), p.horizontal) << int(p.c1) << int(p.c2);
  }
  struct Side {
    BYTE side, axis, opposite;
    double fwd, back;
  };
  // The axis is the side number modulo 2 and the opposite side is two further on, modulo 4.
  // Walking a side backwards turns its angle by half a turn, brought back into range by
  // S1::Factorize for side 2.
  const Side sides[] = {
      {0, 0, 2, 0.0, TUL_PI},
      {1, 1, 3, TUL_PI_2, -TUL_PI_2},
      {2, 0, 0, TUL_PI, S1::Factorize(2 * TUL_PI)},
      {3, 1, 1, -TUL_PI_2, TUL_PI_2},
  };
  for (const Side& s : sides) {
    EXPECT_EQ(Rect::GetAxis(s.side), s.axis) << int(s.side);
    EXPECT_EQ(Rect::OppositeSide(s.side), s.opposite) << int(s.side);
    EXPECT_DOUBLE_EQ(Rect::GetSidePolarAngle(s.side, true), s.fwd) << int(s.side);
    EXPECT_DOUBLE_EQ(Rect::GetSidePolarAngle(s.side, false), s.back) << int(s.side);
  }
  EXPECT_NEAR(Rect::GetSidePolarAngle(1, false), -1.570796326794895, 1e-15);
  EXPECT_EQ(Rect::GetSidePolarAngle(2, true), 3.14159265358979);
  EXPECT_NEAR(Rect::GetSidePolarAngle(2, false), 0.0, 1e-13);

  EXPECT_EQ(Rect::GetCornerBetweenSides(3, 0), 0);
  EXPECT_EQ(Rect::GetCornerBetweenSides(0, 1), 1);
  EXPECT_EQ(Rect::GetCornerBetweenSides(1, 0), 1);
  // Opposite sides share no corner, yet the answer is 0, so the result means something only for
  // adjacent sides.
  EXPECT_EQ(Rect::GetCornerBetweenSides(0, 2), 0);

  Point2D v;
  Rect::GetSideVector(1, false, v);
  EXPECT_NEAR(v.m_x, 0.0, 1e-14);
  EXPECT_NEAR(v.m_y, -1.0, 1e-15);

  // Quadrant 0 (the first) touches corner 3 one back, corner 1 one on; an
  // axis direction counts to the quadrant that starts or ends there.
  EXPECT_EQ(Rect::GetTouchCorner(Point2D(1, 1), false), 3);
  EXPECT_EQ(Rect::GetTouchCorner(Point2D(1, 1), true), 1);
  // (-1, -1) lies in quadrant 2, and one back is 1. From quadrant 0 the same step wraps round to
  // 3.
  EXPECT_EQ(Rect::GetTouchCorner(Point2D(-1, -1), false), 1);
  EXPECT_EQ(Rect::GetTouchCorner(Point2D(1, 0), true), 0);  // quadrant 3 with the flag

  struct Locn {
    int rect, strip;
    bool edge;
  };
  // Rectangle codes and strip codes are numbered differently, so they need this conversion. 0 and
  // 4 have no strip code of their own and become 0, and only 2 and 3 count as edge points.
  const Locn locns[] = {{1, 3, false}, {2, 1, true}, {3, 2, true}, {5, 4, false}, {0, 0, false}, {4, 0, false}};
  for (const Locn& l : locns) {
    EXPECT_EQ(Rect::ELocnToStripLocn(l.rect), l.strip) << l.rect;
    EXPECT_EQ(Rect::IsEdgePoint(l.rect), l.edge) << l.rect;
  }
}

}  // namespace
