// Union and intersection of regions with arcs (Set2D::Unite, Intersect)
// against CGAL's exact General_polygon_set_2 with circle-segment traits:
// the area of the result, the number of regions and of holes, for each pair
// of the table at every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "geometry/networks/PointSet.h"
#include "tests/support/ArcRegions.h"
#include "tests/support/ArcRegionsExact.h"
#include "tests/support/Frames.h"

namespace {

using Ovo::Place2D;
using Ovo::Set2D;
using testutil::ArcRegion;
using testutil::Frame;

struct PairCase {
  const char* name;
  ArcRegion a, b;
  // Regions of the union where ours differ from the reference by
  // convention: regions meeting at single points stay apart here, while
  // the reference makes one region whose boundary touches itself. -1: the
  // reference's count.
  int unionRegions = -1;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

const std::vector<PairCase>& Pairs() {
  using testutil::Box;
  static const std::vector<PairCase> cases = {
      // Two squares crossing at two points.
      {"overlapping_squares", {Box(0, 0, 2, 2), {}}, {Box(1, 1, 3, 3), {}}},
      // A square whose rounded corner is cut twice by the other square's
      // sides.
      {"rounded_corner", {testutil::BoxRoundedCorner(0, 0, 2, 2, 0.8), {}}, {Box(1.6, 1.6, 3, 3), {}}},
      // A rounded box whose arcs the other crosses, the other's corner
      // inside an arc's circle.
      {"rounded_box_and_square", {testutil::RoundedBox(0, 0, 2, 1.5, 0.5), {}}, {Box(1.2, -0.5, 3, 0.3), {}}},
      // Two overlapping circles (two arcs each).
      {"circles", {testutil::Circle(0, 0, 1), {}}, {testutil::Circle(1.2, 0.3, 0.8), {}}},
      // Squares sharing a whole side (opposite senses).
      {"shared_edge", {Box(0, 0, 1, 1), {}}, {Box(1, 0, 2, 1), {}}},
      // Part of a side shared.
      {"shared_part_of_edge", {Box(0, 0, 2, 1), {}}, {Box(1, 1, 3, 2), {}}},
      // Squares meeting at one corner only.
      {"shared_vertex", {Box(0, 0, 1, 1), {}}, {Box(1, 1, 2, 2), {}}, 2},
      // One square inside the other, boundaries apart.
      {"nested", {Box(0, 0, 3, 3), {}}, {Box(1, 1, 2, 2), {}}},
      {"nested_other_way", {Box(1, 1, 2, 2), {}}, {Box(0, 0, 3, 3), {}}},
      // Apart.
      {"disjoint", {Box(0, 0, 1, 1), {}}, {Box(2, 0, 3, 1), {}}},
      // The same square twice.
      {"identical", {Box(0, 0, 1, 1), {}}, {Box(0, 0, 1, 1), {}}},
      // A U shape closed by a bar: the union has a hole.
      {"u_and_bar",
       {{{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}}, {}},
       {Box(-0.5, 2.5, 3.5, 3.5), {}}},
      // A ring (a square with a round hole) and a square over its hole's
      // edge.
      {"ring_and_square",
       {Box(0, 0, 4, 4), {testutil::RoundedBox(1, 1, 3, 3, 0.5)}},
       {Box(2.5, 1.5, 5, 2.5), {}}},
  };
  return cases;
}

enum class Op { kUnion, kIntersection };

struct Measured {
  double area = 0.0;
  int regions = 0;
  int holes = 0;
};

Measured MeasureOurs(Set2D& s) {
  Measured m;
  for (POSITION pos = s.GetHeadPosition(); pos != nullptr;) {
    auto* r = dynamic_cast<Place2D*>(s.GetNext(pos));
    if (r == nullptr) continue;
    ++m.regions;
    m.holes += static_cast<int>(r->GetArea().GetHoles().GetSize());
    m.area += testutil::AreaOf(r->GetArea());
  }
  return m;
}

class RegionBoolean : public ::testing::TestWithParam<std::tuple<PairCase, Frame, Op>> {};

TEST_P(RegionBoolean, MatchesExactReference) {
  const auto& [c, f, op] = GetParam();
  const ArcRegion a = testutil::MapRegion(c.a, f);
  const ArcRegion b = testutil::MapRegion(c.b, f);
  testutil::ExactGps::Set ref;
  ref.insert(testutil::ExactRegion(a));
  if (op == Op::kUnion)
    ref.join(testutil::ExactRegion(b));
  else
    ref.intersection(testutil::ExactRegion(b));
  const testutil::ExactMeasure want = testutil::Measure(ref);

  Set2D ours;
  ours.Unite(testutil::NewRegion(a));
  Set2D holder;  // owns the intersecting region, which Intersect leaves alone
  Place2D* other = testutil::NewRegion(b);
  if (op == Op::kUnion) {
    ours.Unite(other);
  } else {
    holder.Unite(other);
    ours.Intersect(other);
  }
  const Measured got = MeasureOurs(ours);
  const int regions = op == Op::kUnion && c.unionRegions >= 0 ? c.unionRegions : want.regions;
  EXPECT_EQ(got.regions, regions) << f.Name();
  EXPECT_EQ(got.holes, want.holes) << f.Name();
  const double tol = 1e-9 * std::fmax(want.area, f.s * f.s);
  EXPECT_NEAR(got.area, want.area, tol) << f.Name();
}

std::string Name(const ::testing::TestParamInfo<RegionBoolean::ParamType>& info) {
  const auto& [c, f, op] = info.param;
  return std::string(c.name) + (op == Op::kUnion ? "_union_" : "_intersection_") + f.Id();
}

bool HasArcs(const ArcRegion& r) {
  auto curved = [](const testutil::ArcLoop& l) {
    for (const testutil::ArcVertex& v : l)
      if (v.k != 0.0) return true;
    return false;
  };
  if (curved(r.outer)) return true;
  for (const testutil::ArcLoop& h : r.holes)
    if (curved(h)) return true;
  return false;
}

// Drawings with arcs run where the coordinates stay within 1e5: beyond,
// the crossings of arcs and the location of points against them fall
// under the absolute tolerance of 1e-10 that they are found with.
bool FrameFits(const ArcRegion& a, const ArcRegion& b, const Frame& f) {
  return !(HasArcs(a) || HasArcs(b)) || f.Magnitude(4) <= 1e5;
}

std::vector<std::tuple<PairCase, Frame, Op>> PairParams() {
  std::vector<std::tuple<PairCase, Frame, Op>> out;
  for (const PairCase& c : Pairs())
    for (const Frame& f : testutil::Frames())
      if (FrameFits(c.a, c.b, f))
        for (Op op : {Op::kUnion, Op::kIntersection}) out.emplace_back(c, f, op);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Pairs, RegionBoolean, ::testing::ValuesIn(PairParams()), Name);

// Several shapes united one after the other: the set keeps the regions
// apart until a later shape joins them.
TEST(RegionBooleanSequence, UnionOfManyShapesMatchesExactReference) {
  for (const Frame& f : testutil::Frames()) {
    if (f.Magnitude(4) > 1e5) continue;  // arcs: see FrameFits
    const std::vector<ArcRegion> shapes = testutil::UnionShapes(12, 7);
    testutil::ExactGps::Set ref;
    Set2D ours;
    for (const ArcRegion& s : shapes) {
      const ArcRegion m = testutil::MapRegion(s, f);
      ref.join(testutil::ExactRegion(m));
      ours.Unite(testutil::NewRegion(m));
    }
    const testutil::ExactMeasure want = testutil::Measure(ref);
    const Measured got = MeasureOurs(ours);
    EXPECT_EQ(got.regions, want.regions) << f.Name();
    EXPECT_EQ(got.holes, want.holes) << f.Name();
    EXPECT_NEAR(got.area, want.area, 1e-9 * want.area) << f.Name();
  }
}

}  // namespace
