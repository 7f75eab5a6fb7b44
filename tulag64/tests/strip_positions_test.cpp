// Positions on line strips: lazy values, sameness across joints and the
// seam, regular form, walks along open and closed strips, snapping,
// validity, ranges and ordered arrays, and the strip operations that take
// positions.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>

#include "geometry/strips/MLineStrip.h"
#include "tests/support/Geometry.h"
#include "geometry/strips/RangeOnStrip.h"
#include "geometry/arcs/Corner2D.h"
#include "geometry/strips/StripPointProxy2D.h"
#include "geometry/strips/StripPosn.h"

using namespace Ovo;

namespace {

using Held = testutil::HeldStrip;

// The unit square (0, 0) (1, 0) (1, 1) (0, 1), closed: four elements.
void Square(MLineStrip& s) {
  s.AddPoint(0, 0);
  s.AddPoint(1, 0);
  s.AddPoint(1, 1);
  s.AddPoint(0, 1);
  // Three sides come from the four points; closing adds the fourth, from (0, 1) back to (0, 0), so
  // element 3 ends where element 0 starts. A failed assertion here returns from this helper only,
  // and the calling test runs on.
  ASSERT_NE(s.CloseLoopEx(MLine::eTypeLine), nullptr);
  ASSERT_TRUE(s.IsClosed());
  ASSERT_EQ(s.GetCount(), 4);
}

// The parameter is a length along element i, not a ratio. On the unit square the two agree, but on
// an element of length 2 the end is at 2.0. The position refers to the strip by pointer, so the
// strip must outlive it.
StripPosn At(MLineStrip& s, int i, double param) {
  StripPosn p(&s, false);
  p.Set2(i, param);
  return p;
}

}  // namespace

// ---- plain values

struct RatioCase {
  const char* name;
  double ratio;
  // Numeric location code, compared as an int: 1 is inside an element and 3 is at its Q, as in the
  // proxy table further down.
  int location;
};
// GoogleTest finds this overload by argument lookup and prints the case name in failures instead
// of the raw bytes.
void PrintTo(const RatioCase& c, std::ostream* os) { *os << c.name; }

class LocationFromRatio : public ::testing::TestWithParam<RatioCase> {};
TEST_P(LocationFromRatio, IsCachedFromTheRatio) {
  StripPosnBase p;
  p.m_ratio = GetParam().ratio;
  EXPECT_EQ(p.GetLocationFromRatio(), GetParam().location);
  // The call also stores its answer, so the member is read only after it.
  EXPECT_EQ(p.m_location, GetParam().location);
}
// The first ratio is 5e-11 short of 1 and still counts as the end Q, so the ends are matched with
// a tolerance rather than exactly.
const RatioCase kRatioCases[] = {
    {"NearlyOne", 0.99999999995, 3},
    {"Half", 0.5, 1},
    {"Unknown", -1.0, 2},
};
INSTANTIATE_TEST_SUITE_P(Table, LocationFromRatio, ::testing::ValuesIn(kRatioCases),
                         [](const ::testing::TestParamInfo<RatioCase>& i) { return std::string(i.param.name); });

// Ratio and location have to agree. Inside with ratio 0 contradicts itself, while at P a ratio of
// 1e-10 is close enough to 0. An undefined location is refused even with that same ratio.
TEST(StripPosition, ValidityOfRatioAndLocation) {
  StripPosn p;
  p.m_location = MLine::eLocnInside;
  p.m_ratio = 0.0;
  EXPECT_FALSE(p.IsValid());
  p.m_location = MLine::eLocnAtP;
  p.m_ratio = 1e-10;
  EXPECT_TRUE(p.IsValid());
  p.m_location = MLine::eLocnUndef;
  EXPECT_FALSE(p.IsValid());
}

TEST(StripPosition, CopiesKeepTheOwnerLinkOut) {
  StripPosnBase a;
  a.m_ownerLink = 9;
  a.m_param = 2.0;
  StripPosnBase b;
  b.m_ownerLink = 4;
  b = a;
  EXPECT_EQ(b.m_param, 2.0);
  // Assignment takes over the values but leaves the target's own link alone: b stays at 4 although
  // a holds 9.
  EXPECT_EQ(b.m_ownerLink, 4u);
  EXPECT_EQ(StripPosnBase(true).m_x, TUL_UNSET);
}

// ---- sameness and regular form on a closed strip

TEST(StripPosition, SameAtAJointButNotAcrossTheSeam) {
  Held h;
  Square(h.s);
  StripPosn endOf0 = At(h.s, 0, 1.0);
  StripPosn startOf1 = At(h.s, 1, 0.0);
  // A parameter of 1.0 is the full length of the unit side, so the position is already classified
  // as being at Q.
  EXPECT_EQ(endOf0.m_location, MLine::eLocnAtQ);
  EXPECT_TRUE(endOf0.IsSame(startOf1));
  EXPECT_TRUE(startOf1.IsSame(endOf0));
  // The tail's Q and the head's P are one point, but the list does not wrap.
  StripPosn tailQ = At(h.s, 3, 1.0);
  StripPosn headP = At(h.s, 0, 0.0);
  EXPECT_FALSE(tailQ.IsSame(headP));
  // The geometric comparison works on coordinates, so both points are computed from their
  // parameters first; each comes out as (0, 0).
  tailQ.UpdatePointFromParam(&h.s);
  headP.UpdatePointFromParam(&h.s);
  EXPECT_TRUE(tailQ.IsSameGeom(headP, false, false));
}

TEST(StripPosition, MakeRegularAtTheTailsQGoesToTheHead) {
  Held h;
  Square(h.s);
  StripPosn p = At(h.s, 3, 1.0);
  // Regular form prefers the start of the following element to the end of the current one, and on
  // a closed strip the tail is followed by the head.
  p.MakeRegular(&h.s);
  EXPECT_EQ(p.m_element, h.s.GetHeadPosition());
  EXPECT_EQ(p.m_location, MLine::eLocnAtP);
  EXPECT_EQ(p.m_ratio, 0.0);
  // On an open strip the tail's end stays.
  Held o;
  o.s.AddPoint(0, 0);
  o.s.AddPoint(1, 0);
  StripPosn q = At(o.s, 0, 1.0);
  q.MakeRegular(&o.s);
  EXPECT_EQ(q.m_location, MLine::eLocnAtQ);
}

// ---- walks

TEST(StripWalk, TranslateAcrossTheSeamBothWays) {
  Held h;
  Square(h.s);
  StripPosn p = At(h.s, 3, 0.5);
  // Half a unit finishes element 3 and the other half leads into element 0. The ratio is reset to
  // -1, meaning unknown, because the old one would no longer match the new parameter.
  p.Translate(1.0);
  EXPECT_EQ(p.m_element, h.s.GetHeadPosition());
  EXPECT_NEAR(p.m_param, 0.5, 1e-12);
  EXPECT_EQ(p.m_ratio, -1.0);
  // Going back, 0.5 reaches the head's start and the remaining 0.25 is taken from the tail's end:
  // 1 - 0.25 = 0.75.
  p.Translate(-0.75);
  EXPECT_EQ(p.m_element, h.s.GetTailPosition());
  EXPECT_NEAR(p.m_param, 0.75, 1e-12);
  // Several rounds are walked when asked.
  p.Translate(8.0);
  // The perimeter is 4, so 8.0 is two full rounds and ends where it began.
  EXPECT_EQ(p.m_element, h.s.GetTailPosition());
  EXPECT_NEAR(p.m_param, 0.75, 1e-9);
}

TEST(StripWalk, Translate2CountsAcrossTheSeam) {
  Held h;
  Square(h.s);
  StripPosn p = At(h.s, 3, 0.5);
  p.m_nElement = 3;
  p.Translate2(1.0);
  EXPECT_EQ(p.m_element, h.s.GetHeadPosition());
  // The counter runs on past the seam, from 3 to 4, instead of wrapping to 0, so it tells how many
  // elements were passed and is not an index into the strip.
  EXPECT_EQ(p.m_nElement, 4);
  EXPECT_NEAR(p.m_param, 0.5, 1e-12);
}

TEST(StripWalk, Translate2OverAnOpenStrip) {
  Held h;
  h.s.AddPoint(0, 0);
  h.s.AddPoint(1, 0);
  h.s.AddPoint(4, 0);
  StripPosn p = At(h.s, 0, 0.0);
  int steps = 0;
  // The elements are 1 and 3 long. Five steps of 0.2 reach the joint, and arriving there already
  // moves the position on to the next element.
  while (p.m_element == h.s.GetHeadPosition()) {
    p.Translate2(0.2);
    ++steps;
  }
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(p.m_nElement, 1);
  // Another 15 steps use up the length of 3. An open strip has nothing after its tail, so the
  // element becomes null, which is what ends this loop.
  while (p.m_element != nullptr) {
    p.Translate2(0.2);
    ++steps;
  }
  EXPECT_EQ(steps, 20);
}

// A closed strip of elements all shorter than 1e-10 is walked once round at
// most (the walk would never end otherwise).
TEST(StripWalk, TranslateStopsOnAStripOfZeroLengthElements) {
  Held h;
  h.s.AddPoint(0, 0);
  h.s.AddPoint(1e-12, 0);
  h.s.AddPoint(1e-12, 1e-12);
  ASSERT_NE(h.s.CloseLoopEx(MLine::eTypeLine), nullptr);
  StripPosn p = At(h.s, 0, 0.0);
  p.Translate(1.0);
  // The distance of 1.0 can't be used up on such elements, yet the walk has to stop on an element
  // and not at null, as it would off the end of an open strip.
  EXPECT_NE(p.m_element, nullptr);
  StripPosn q = At(h.s, 0, 0.0);
  q.Translate2(1.0);
  // One round is three elements, so the bound leaves some slack and doesn't fix the exact stopping
  // place.
  EXPECT_LE(q.m_nElement, 5);
  StripPosn r = At(h.s, 0, 0.0);
  r.Translate(-1.0);
  EXPECT_NE(r.m_element, nullptr);
}

TEST(StripWalk, SnapToPointNearTheSeam) {
  Held h;
  Square(h.s);
  StripPosn p = At(h.s, 3, 1.0 - 1e-12);
  // The position is 1e-12 from the tail's Q, within the tolerance of 1e-9. Snapping also brings it
  // to regular form, hence the head's P.
  p.SnapToPoint(1e-9);
  EXPECT_EQ(p.m_element, h.s.GetHeadPosition());
  EXPECT_EQ(p.m_location, MLine::eLocnAtP);
  // Open strip: the end of the last element.
  Held o;
  o.s.AddPoint(0, 0);
  o.s.AddPoint(2, 0);
  StripPosn q = At(o.s, 0, 2.0 - 1e-12);
  q.SnapToPoint(1e-9);
  EXPECT_EQ(q.m_location, MLine::eLocnAtQ);
  // Snapping replaces the nearly equal values by the exact ones, so these comparisons need no
  // tolerance.
  EXPECT_EQ(q.m_ratio, 1.0);
  EXPECT_EQ(q.m_param, 2.0);
}

TEST(StripWalk, ElementWalkWaitsForAPendingSecondResult) {
  Held h;
  Square(h.s);
  StripPosn p(&h.s, false);
  bool stayed = true;
  EXPECT_EQ(p.GetNext(stayed), h.s.GetElement(0));
  EXPECT_FALSE(stayed);
  // Setting the second location by hand imitates an element with two results. While it is pending,
  // the walk must return the same element again, or the second result would be lost.
  p.m_nSecondLocation = MLine::eLocnAtQ;
  p.m_secondValues[0] = 0.75;
  EXPECT_EQ(p.GetNext(stayed), h.s.GetElement(0));
  EXPECT_TRUE(stayed);
  // The second result moves into the first place and the pending mark is cleared; only then does
  // the walk go on.
  p.CopyToFirst();
  EXPECT_EQ(p.m_location, MLine::eLocnAtQ);
  EXPECT_EQ(p.m_param, 0.75);
  EXPECT_FALSE(p.IsSecondPoint());
  EXPECT_EQ(p.GetNext(stayed), h.s.GetElement(1));
  // From element 1 the calls give elements 2 and 3 and then run out. This walk ends at the tail
  // even though the strip is closed.
  for (int i = 0; i < 3; ++i) p.GetNext(stayed);
  EXPECT_EQ(p.m_element, nullptr);
}

TEST(StripWalk, NextConnectorLeavesThePosition) {
  Held h;
  Square(h.s);
  StripPosn p = At(h.s, 1, 1.0);
  // The position already stands on element 1's Q, so the next connector forward is the one after
  // it, (0, 1), and not that Q itself.
  EXPECT_EQ(p.GetNextConnector(true), h.s.GetElement(2)->GetQ());
  EXPECT_EQ(p.m_element, h.s.FindIndex(1));
  EXPECT_EQ(p.GetNextConnector(false), h.s.GetElement(1)->GetP());
  StripPosn q = At(h.s, 0, 0.0);
  // Backwards from the head's P the search wraps to the tail and finds (0, 1).
  EXPECT_EQ(q.GetNextConnector(false), h.s.GetElement(3)->GetP());
  EXPECT_EQ(q.GetPoint(), h.s.GetConnector(0));
}

TEST(StripWalk, MoveOffZeroLengthElements) {
  Held h;
  h.s.AddPoint(0, 0);
  h.s.AddPoint(1, 0);
  h.s.AddPoint(1, 0);  // a zero-length element
  h.s.AddPoint(2, 0);
  StripPosn p = At(h.s, 1, 0.0);
  ASSERT_TRUE(p.MoveToNonZeroLine(true, false));
  EXPECT_EQ(p.m_element, h.s.FindIndex(2));
  POSITION pos = h.s.FindIndex(1);
  // The element at the given position is returned even when its length is zero. Only the step to
  // the following position skips such elements: here from 1 to 2, and backwards below from 2 to 0.
  EXPECT_EQ(h.s.GetNextEx(pos, true, false), h.s.GetElement(1));
  EXPECT_EQ(pos, h.s.FindIndex(2));
  pos = h.s.FindIndex(2);
  EXPECT_EQ(h.s.GetPrevEx(pos, true, false), h.s.GetElement(2));
  EXPECT_EQ(pos, h.s.FindIndex(0));
  StripPosn none;
  EXPECT_FALSE(none.MoveToNonZeroLine(true, true));
}

// ---- the strip operations on positions

TEST(StripPositions, ConnectorCountBetweenPositions) {
  Held h;
  Square(h.s);
  StripPosnBase a;
  StripPosnBase b;
  a.m_index = 0;
  a.m_location = MLine::eLocnAtP;
  b.m_index = 2;
  b.m_location = MLine::eLocnInside;
  // A start at P counts its own connector, so connectors 0, 1 and 2 are passed.
  EXPECT_EQ(h.s.GetConnectorCount(a, b), 3);
  // Backwards round the closed strip.
  EXPECT_EQ(h.s.GetConnectorCount(b, a), 0 - 2 + 4);
  Held o;
  o.s.AddPoint(0, 0);
  o.s.AddPoint(1, 0);
  o.s.AddPoint(2, 0);
  EXPECT_EQ(o.s.GetConnectorCount(b, a), 0);
  a.m_index = b.m_index = 1;
  a.m_location = b.m_location = MLine::eLocnInside;
  a.m_ratio = 0.75;
  b.m_ratio = 0.25;
  // Within one element the ratios decide the direction. From 0.75 to 0.25 the way leads round the
  // whole square, over connectors 2, 3, 0 and 1; the other way round passes none.
  EXPECT_EQ(h.s.GetConnectorCount(a, b), 4);
  EXPECT_EQ(h.s.GetConnectorCount(b, a), 0);
}

TEST(StripPositions, ClosedStripPositionEndPositionAndPointAtPosition) {
  Held h;
  Square(h.s);
  StripPosnBase p;
  // The value is an angle in a full turn shared out over the four elements, pi/2 to each: 3.3 /
  // 1.5708 is about 2.10, so element 2 at ratio 0.10.
  h.s.GetClosedStripPosition(3.3, p);
  EXPECT_EQ(p.m_index, 2);
  EXPECT_EQ(p.m_element, h.s.FindIndex(2));
  EXPECT_NEAR(p.m_ratio, 3.3 / (6.28318530717958 / 4) - 2, 1e-12);
  EXPECT_EQ(p.m_location, MLine::eLocnInside);
  StripPosn e;
  h.s.GetEndPosn(e);
  EXPECT_EQ(e.m_nElement, 3);
  EXPECT_EQ(e.m_ratio, 1.0);
  Point2D pt;
  ASSERT_TRUE(h.s.GetAtPosn(StripPosn(1, 0.5), pt));
  EXPECT_EQ(pt, Point2D(1, 0.5));
  EXPECT_FALSE(h.s.GetAtPosn(StripPosn(7, 0.5), pt));
}

// ---- ranges and ordered arrays

TEST(StripRanges, InsertOrderedOnFourElements) {
  Held h;
  Square(h.s);
  StripPosn p0 = At(h.s, 0, 0.5);
  StripPosn p2 = At(h.s, 2, 0.5);
  StripPosn p1 = At(h.s, 1, 0.5);
  StripPosn p3 = At(h.s, 3, 0.5);
  agPointArrayOnClosedStrip arr(&h.s);
  EXPECT_EQ(arr.InsertOrdered(&p0), 0);
  EXPECT_EQ(arr.InsertOrdered(&p2), 1);
  // Element 1 belongs between the two stored positions, so it gets index 1 and pushes p2 up to
  // index 2.
  EXPECT_EQ(arr.InsertOrdered(&p1), 1);
  EXPECT_EQ(arr.InsertOrdered(&p3), 3);
  EXPECT_EQ(arr.GetAt(1), &p1);
  // A null pointer also answers 0, which is a valid index too; the unchanged size shows that
  // nothing was inserted.
  EXPECT_EQ(arr.InsertOrdered(nullptr), 0);
  EXPECT_EQ(arr.GetSize(), 4);
  // The array throws an MFC exception by pointer, which the catcher has to delete. It is freed
  // here and an int thrown in its place, giving the macro a plain type to match.
  EXPECT_THROW(
      {
        try {
          arr.GetAt(4);
        } catch (CException* e) {
          e->Delete();
          throw 1;
        }
      },
      int);
}

TEST(StripRanges, PositionAgainstARange) {
  Held h;
  Square(h.s);
  RangeOnStrip r(&h.s);
  r.Set(At(h.s, 1, 0.25), At(h.s, 1, 0.75));
  EXPECT_EQ(r.GetPosnLocation(At(h.s, 1, 0.5)), RangeOnStrip::ePosnInside);
  // A position on the bound is reported as the start, not as inside.
  EXPECT_EQ(r.GetPosnLocation(At(h.s, 1, 0.25)), RangeOnStrip::ePosnAtStart);
  EXPECT_EQ(r.GetPosnLocation(At(h.s, 1, 0.9)), RangeOnStrip::ePosnAfter);
  EXPECT_EQ(r.GetPosnLocation(At(h.s, 3, 0.5)), RangeOnStrip::ePosnAfter);
  // Across the seam: from element 3 to element 1.
  r.Set(At(h.s, 3, 0.5), At(h.s, 1, 0.5));
  EXPECT_EQ(r.GetPosnLocation(At(h.s, 0, 0.5)), RangeOnStrip::ePosnInside);
  EXPECT_EQ(r.GetPosnLocation(At(h.s, 2, 0.5)), RangeOnStrip::ePosnAfter);
  EXPECT_EQ(RangeOnStrip().GetPosnLocation(At(h.s, 2, 0.5)), RangeOnStrip::ePosnUndef);
}

// ---- proxies: two strips compared at a shared point

namespace {

// A polyline strip through the given points.
void Poly(MLineStrip& s, std::initializer_list<Point2D> pts) {
  for (const Point2D& p : pts) s.AddPoint(p.m_x, p.m_y);
}

}  // namespace

struct ProxyCase {
  const char* name;
  // When bLocation is 1 the middle point is left out, and a single element runs from b0 to b2
  // through the origin.
  Point2D b0, b1, b2;  // the second strip; the first runs (-1, 0) (0, 0) (1, 0)
  int aLocation, bLocation;  // 1 inside element 0 at ratio 0.5 (of a two-point strip), 3 at element 0's Q
  // Expected code: 2 for a crossing, 1 for touching from the left and 5 from the right, as seen
  // along the first strip, whose left is positive y.
  int type;
};
void PrintTo(const ProxyCase& c, std::ostream* os) { *os << c.name; }

const ProxyCase kProxyCases[] = {
    {"CrossingAtConnectors", {0, -1}, {0, 0}, {0, 1}, 3, 3, 2},
    {"TouchingFromTheLeft", {-1, 1}, {0, 0}, {1, 1}, 3, 3, 1},
    {"TouchingFromTheRight", {-1, -1}, {0, 0}, {1, -1}, 3, 3, 5},
    {"CrossingInsideBoth", {0, -1}, {0, 0}, {0, 1}, 1, 1, 2},
    {"CrossingInsideTheFirst", {0, -1}, {0, 0}, {0, 1}, 1, 3, 2},
    {"CrossingInsideTheSecond", {0, -1}, {0, 0}, {0, 1}, 3, 1, 2},
};

class ProxyLocation : public ::testing::TestWithParam<ProxyCase> {};

TEST_P(ProxyLocation, OfTheOtherStripAtTheSharedPoint) {
  const ProxyCase& c = GetParam();
  Held a;
  Held b;
  // Inside: one element through the shared point; at Q: two elements.
  if (c.aLocation == 1)
    Poly(a.s, {{-1, 0}, {1, 0}});
  else
    Poly(a.s, {{-1, 0}, {0, 0}, {1, 0}});
  if (c.bLocation == 1)
    Poly(b.s, {c.b0, c.b2});
  else
    Poly(b.s, {c.b0, c.b1, c.b2});
  // The shared point: the middle of the single element, or element 0's Q.
  StripPosn pa = At(a.s, 0, 1.0);
  const double lb = b.s.GetElement(0)->GetLength();
  StripPosn pb = At(b.s, 0, c.bLocation == 1 ? lb / 2 : lb);
  if (c.aLocation == 1) {
    pa.m_ratio = 0.5;
    pa.m_location = MLine::eLocnInside;
  }
  if (c.bLocation == 1) pb.m_ratio = 0.5;
  // Checks the setup: the location must already follow from the length, since only the ratio was
  // filled in by hand.
  EXPECT_EQ(pb.m_location, c.bLocation);
  EXPECT_EQ(pa.GetIntersectionType(pb, nullptr), c.type);
}

INSTANTIATE_TEST_SUITE_P(Table, ProxyLocation, ::testing::ValuesIn(kProxyCases),
                         [](const ::testing::TestParamInfo<ProxyCase>& i) { return std::string(i.param.name); });

TEST(StripProxy, NoProxyAtAnOpenStripsEnds) {
  Held h;
  Poly(h.s, {{0, 0}, {1, 0}, {2, 0}});
  StripPointProxy2D proxy;
  // An open strip's end has an element on one side only, while a proxy needs two sides meeting at
  // the point.
  EXPECT_FALSE(At(h.s, 0, 0.0).GetProxy(proxy));
  EXPECT_FALSE(At(h.s, 1, 1.0).GetProxy(proxy));
  ASSERT_TRUE(At(h.s, 0, 1.0).GetProxy(proxy));
  EXPECT_FALSE(proxy.IsInternal());
  Point2D apex;
  proxy.GetPoint2(apex);
  EXPECT_EQ(apex, Point2D(1, 0));
  // Without a proxy on one of the two strips no type can be told, and the answer is 0.
  EXPECT_EQ(At(h.s, 0, 1.0).GetIntersectionType(At(h.s, 0, 0.0), nullptr), 0);
  // A closed strip has a proxy at its head.
  Held c;
  Square(c.s);
  EXPECT_TRUE(At(c.s, 0, 0.0).GetProxy(proxy));
  EXPECT_EQ(proxy.GetSide(true), c.s.GetElement(3));
}

TEST(StripProxy, CornerInsideAnElementSplitsIt) {
  Held h;
  Poly(h.s, {{0, 0}, {4, 0}});
  StripPosn p = At(h.s, 0, 1.0);
  p.UpdatePointFromParam(&h.s);
  Corner2D corner;
  p.GetCorner(corner);
  ASSERT_TRUE(corner.IsValid());
  // The point at length 1 becomes the apex, with the two pieces of the element as the corner's
  // sides.
  EXPECT_EQ(*corner.GetPoint(0), Point2D(0, 0));
  EXPECT_EQ(*corner.GetPoint(1), Point2D(1, 0));
  EXPECT_EQ(*corner.GetPoint(2), Point2D(4, 0));
  Held sq;
  Square(sq.s);
  At(sq.s, 0, 0.0).GetCorner(corner);
  // At a connector the sides are the strip's own elements, the incoming one first; at the head of
  // a closed strip that is the tail.
  EXPECT_EQ(corner.GetSide(true), sq.s.GetElement(3));
  EXPECT_EQ(corner.GetSide(false), sq.s.GetElement(0));
  EXPECT_NEAR(corner.GetAngle(), TUL_PI_2, 1e-12);
  EXPECT_TRUE(StripPointProxy2D::IsIntersection(Corner2D::eLocnLeft, Corner2D::eLocnRight));
  EXPECT_FALSE(StripPointProxy2D::IsIntersection(Corner2D::eLocnLeft, Corner2D::eLocnLeft));
}

TEST(StripPosition, TangentialPositionsOnParallelElements) {
  Held h;
  Square(h.s);
  StripPosn bottom = At(h.s, 0, 0.5);
  StripPosn top = At(h.s, 2, 0.5);
  StripPosn side = At(h.s, 1, 0.5);
  // Starts as true so that the false below can only come from the call: the bottom runs along +x
  // and the top along -x, parallel but opposite.
  bool same = true;
  EXPECT_TRUE(bottom.IsTangential(top, &same));
  EXPECT_FALSE(same);
  EXPECT_FALSE(bottom.IsTangential(side, &same));
  StripPosn none;
  EXPECT_FALSE(none.IsTangential(top, &same));
}
