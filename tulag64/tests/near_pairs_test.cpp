// Near-point pairs: the list of pairs the network merges from (order,
// ownership, the list interface) and the nearest pair of two point clouds
// and of two segments, checked against brute force on seeded clouds at
// scales 1e-3 to 1e6 and far from the origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "geometry/base/Point2D.h"
#include "geometry/lines/BiNear2DSet.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/BiNearSet.h"
#include "tests/support/Geometry.h"
#include "tests/support/LeakCheck.h"

using namespace Ovo;

namespace {

using testutil::Frame;

TEST(BiNearSet, KeepsPairsInInsertionOrderAndOwnsThem) {
  Point2D a(0, 0), b(1, 0), c(0, 2);
  {
    BiNearSet<Point2D> set;
    EXPECT_EQ(set.m_dTolerance, TUL_TOL);
    EXPECT_EQ(set.m_dValue, -1.0);
    EXPECT_EQ(set.Insert(&a, nullptr, 1.0), nullptr);
    EXPECT_EQ(set.Insert(nullptr, &b, 1.0), nullptr);
    EXPECT_TRUE(set.IsEmpty());
    VynPair<Point2D>* first = set.Insert(&b, &a, 1.0);
    set.Insert(&c, &a, 2.0);
    ASSERT_EQ(set.GetCount(), 2);
    EXPECT_EQ(set.GetHead(), first);
    EXPECT_EQ(set.GetTail()->m_pFirst, &c);
    EXPECT_EQ(set.GetTail()->m_pSecond, &a);
    EXPECT_EQ(set.GetTail()->m_dDistance, 2.0);

    // The list part hands out the pairs by position (the set on the stack
    // holds a reference of its own).
    set.AddRef();
    IList64* list = nullptr;
    ASSERT_EQ(set.QueryInterface(IID_IList64, reinterpret_cast<void**>(&list)), S_OK);
    void* at = nullptr;
    EXPECT_EQ(list->GetAt(static_cast<LONGLONG>(reinterpret_cast<std::intptr_t>(set.GetHeadPosition())), &at), S_OK);
    EXPECT_EQ(at, first);
    list->Release();
    EXPECT_EQ(set.GetRefCount(), 1u);

    set.Clear();
    EXPECT_TRUE(set.IsEmpty());
    set.Insert(&a, &c, 2.0);
  }
  // Clear and the destructor freed every pair; the points are untouched.
  EXPECT_TRUE(testutil::NoLeaksSoFar());
  EXPECT_EQ(b.m_x, 1.0);
}

// A set handed out through the list interface is freed by its last
// Release, pairs included.
TEST(BiNearSet, LastReleaseFreesTheSetAndItsPairs) {
  Point2D a(0, 0), b(1, 0);
  auto* set = new BiNearSet<Point2D>;
  set->Insert(&a, &b, 1.0);
  IList64* list = nullptr;
  ASSERT_EQ(set->QueryInterface(IID_IList64, reinterpret_cast<void**>(&list)), S_OK);
  EXPECT_EQ(list->Release(), 0u);
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

class NearPairFrames : public ::testing::TestWithParam<Frame> {};

std::vector<Point2D> Cloud(std::mt19937& rng, const Frame& f, double x0, double x1, int n) {
  std::uniform_real_distribution<double> ux(x0, x1), uy(-1.0, 1.0);
  std::vector<Point2D> out;
  for (int i = 0; i < n; ++i) out.emplace_back(f.X(ux(rng)), f.Y(uy(rng)));
  return out;
}

// Every pair of two seeded clouds offered in shuffled order: the set keeps
// the brute-force nearest pair, whatever the order; with the reversed flag
// the pair is stored the other way round. Continuous clouds have no ties,
// so the pair stays unique.
TEST_P(NearPairFrames, NearestPairOfTwoCloudsMatchesBruteForce) {
  const Frame& f = GetParam();
  std::mt19937 rng(1153);
  for (int round = 0; round < 6; ++round) {
    const std::vector<Point2D> a = Cloud(rng, f, -2.0, 0.0, 25);
    const std::vector<Point2D> b = Cloud(rng, f, 0.1, 2.0, 30);
    std::vector<std::tuple<size_t, size_t, double>> pairs;
    double best = 1e307;
    size_t bi = 0, bj = 0;
    for (size_t i = 0; i < a.size(); ++i)
      for (size_t j = 0; j < b.size(); ++j) {
        const double d = std::hypot(a[i].m_x - b[j].m_x, a[i].m_y - b[j].m_y);
        pairs.emplace_back(i, j, d);
        if (d < best) {
          best = d;
          bi = i;
          bj = j;
        }
      }
    for (bool reversed : {false, true}) {
      std::shuffle(pairs.begin(), pairs.end(), rng);
      BiNear2DSet set;
      EXPECT_FALSE(set.IsValid());
      set.SetReversed(reversed);
      for (const auto& [i, j, d] : pairs) set.Insert(a[i], b[j], d);
      EXPECT_EQ(set.GetDist(), best) << f.Name();
      EXPECT_TRUE(set.IsUnique()) << f.Name();
      const Point2D& first = reversed ? b[bj] : a[bi];
      const Point2D& second = reversed ? a[bi] : b[bj];
      testutil::ExpectPoint(set.m_first, first.m_x, first.m_y, 0.0, f.Name());
      testutil::ExpectPoint(set.m_second, second.m_x, second.m_y, 0.0, f.Name());
    }
  }
}

// Two pairs at the smallest distance: whichever comes first is kept and
// the set is no longer unique, in any order.
TEST_P(NearPairFrames, ATieAtTheNearestDistanceClearsUniqueInAnyOrder) {
  const Frame& f = GetParam();
  std::mt19937 rng(20);
  const Point2D p(f.X(0), f.Y(0)), q(f.X(0.5), f.Y(0)), r(f.X(1.0), f.Y(0));
  std::vector<std::tuple<const Point2D*, const Point2D*, double>> offers = {
      {&p, &q, 0.5 * f.s}, {&q, &r, 0.5 * f.s}, {&p, &r, f.s}, {&r, &p, 3.0 * f.s}};
  for (int round = 0; round < 12; ++round) {
    std::shuffle(offers.begin(), offers.end(), rng);
    BiNear2DSet set;
    const Point2D* kept = nullptr;
    for (const auto& [x, y, d] : offers) {
      if (kept == nullptr && d == 0.5 * f.s) kept = x;
      set.Insert(*x, *y, d);
    }
    EXPECT_FALSE(set.IsUnique());
    EXPECT_EQ(set.GetDist(), 0.5 * f.s);
    testutil::ExpectPoint(set.m_first, kept->m_x, kept->m_y, 0.0);
  }
}

// The distance from p to segment ab, and its foot.
double DistToSegment(const Point2D& p, const Point2D& a, const Point2D& b) {
  const double dx = b.m_x - a.m_x, dy = b.m_y - a.m_y;
  const double t = std::clamp(((p.m_x - a.m_x) * dx + (p.m_y - a.m_y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.m_x - (a.m_x + t * dx), p.m_y - (a.m_y + t * dy));
}

// Segments that do not cross: the nearest pair MLine::GetDist records has
// the brute-force distance (the least of the four end-to-segment
// distances), lies on both segments, and its points are that far apart.
TEST_P(NearPairFrames, NearestPairOfTwoSegmentsMatchesBruteForce) {
  const Frame& f = GetParam();
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  const double tol = 1e-12 * f.Magnitude(4.0);
  int checked = 0;
  while (checked < 200) {
    Point2D p1(f.X(u(rng)), f.Y(u(rng))), q1(f.X(u(rng)), f.Y(u(rng)));
    Point2D p2(f.X(u(rng)), f.Y(u(rng))), q2(f.X(u(rng)), f.Y(u(rng)));
    const double e = std::min(
        {DistToSegment(p1, p2, q2), DistToSegment(q1, p2, q2), DistToSegment(p2, p1, q1), DistToSegment(q2, p1, q1)});
    // Crossing pairs and near-degenerate ones are skipped.
    auto side = [](const Point2D& a, const Point2D& b, const Point2D& c) {
      return (b.m_x - a.m_x) * (c.m_y - a.m_y) - (b.m_y - a.m_y) * (c.m_x - a.m_x);
    };
    const bool cross = side(p1, q1, p2) * side(p1, q1, q2) < 0 && side(p2, q2, p1) * side(p2, q2, q1) < 0;
    if (cross || e < 1e-3 * f.s || p1.Dist(&q1) < 0.1 * f.s || p2.Dist(&q2) < 0.1 * f.s) continue;
    ++checked;
    MLine one(&p1, &q1), two(&p2, &q2);
    BiNear2DSet set;
    const double d = one.GetDist(two, &set);
    EXPECT_NEAR(d, e, tol) << f.Name();
    EXPECT_NEAR(set.GetDist(), e, tol) << f.Name();
    EXPECT_NEAR(set.m_first.Dist(&set.m_second), e, tol) << f.Name();
    EXPECT_NEAR(DistToSegment(set.m_first, p1, q1), 0.0, tol) << f.Name();
    EXPECT_NEAR(DistToSegment(set.m_second, p2, q2), 0.0, tol) << f.Name();
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, NearPairFrames, ::testing::ValuesIn(testutil::Frames()),
                         [](const ::testing::TestParamInfo<Frame>& i) { return i.param.Id(); });

}  // namespace
