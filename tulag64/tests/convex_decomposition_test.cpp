// Division of polygons into convex pieces: a table of shapes at every scale
// and offset, the finish when no convex run can be cut, and the outside
// division of clockwise polygons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/networks/TulPolygon.h"
#include "tests/support/ConvexPieces.h"
#include "tests/support/Frames.h"
#include "tests/support/LeakCheck.h"

using Ovo::TulPolygon;
using testutil::Pt;

namespace {

// What the vertex list bounds: a counter-clockwise polygon, a clockwise
// one (divided on its outside), an open chain (the region on its left) or a
// closed boundary with points at infinity (the region on its left).
enum class Kind { kPolygon, kClockwise, kOpen, kInfinite };

struct ShapeCase {
  const char* name;
  std::vector<Pt> pts;  // unit drawing
  int maxPieces;        // the division must not be coarser than needed...
  int exactPieces;      // ...and, where known, is exactly this (0: unknown)
  Kind kind = Kind::kPolygon;
  std::vector<int> rays = {};  // indices of points at infinity (directions)
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

const double kE = 1e-9;

const std::vector<ShapeCase>& Shapes() {
  static const std::vector<ShapeCase> cases = {
      // one piece: the polygon itself
      {"hexagon", {{2, 0}, {1, 1.7}, {-1, 1.7}, {-2, 0}, {-1, -1.7}, {1, -1.7}}, 1, 1},
      {"triangle", {{0, 0}, {3, 0}, {1, 2}}, 1, 1},
      // one reflex vertex pushed into the top side: two pieces meet there
      {"notched_square", {{0, 0}, {4, 0}, {4, 4}, {2, 3}, {0, 4}}, 2, 2},
      // a V notch cut from the top side (three pieces at best)
      {"v_notch", {{0, 0}, {4, 0}, {4, 4}, {3, 4}, {2, 2.5}, {1, 4}, {0, 4}}, 4, 0},
      // an L: two rectangles
      {"l_shape", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}, 2, 2},
      // four teeth on a base
      {"comb",
       {{0, 0}, {7, 0}, {7, 4}, {6, 4}, {6, 1}, {5, 1}, {5, 4}, {4, 4},
        {4, 1}, {3, 1}, {3, 4}, {2, 4}, {2, 1}, {1, 1}, {1, 4}, {0, 4}},
       14, 0},
      {"staircase", {{0, 0}, {4, 0}, {4, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 3}, {1, 3}, {1, 4}, {0, 4}}, 8, 0},
      // straight vertices on every side of a square
      {"collinear_vertices", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}, 1, 1},
      // the same with the straight vertices pushed 1e-9 in and out
      {"perturbed_1e-9", {{0, 0}, {1, kE}, {2, 0}, {2 - kE, 1}, {2, 2}, {1, 2 + kE}, {0, 2}, {-kE, 1}}, 6, 0},
      // the reflex vertex lies exactly on the diagonals of both neighbouring
      // corners, so every chord that would leave it out touches it: no
      // convex run of three can be cut
      {"notch_on_diagonal", {{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}}, 3, 0},
      // a square hole joined to the outside by a slit along the diagonal:
      // the slit's ends appear twice, so chords ending there touch a
      // vertex of the remainder
      {"keyhole", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}}, 8, 0},
      // teeth whose tips and valleys line up with the neighbours of other
      // vertices
      {"aligned_sawtooth", {{0, 0}, {6, 0}, {6, 2}, {5, 1}, {4, 2}, {3, 1}, {2, 2}, {1, 1}, {0, 2}}, 7, 0},
      // a sliver 1e-9 high: at scales up to 1 every run of three is flat or
      // touches a vertex of the rest within the strip tolerance, so the
      // division is finished by ear clipping
      {"sliver_1e-9", {{0.35, 6e-10}, {0.36, 3.5e-10}, {0.3, -1e-10}, {0, -4e-10}, {0.5, -4e-10}, {0.75, -6.5e-10}}, 4, 0},
      // clockwise: one unbounded piece per edge outside the square; at the
      // inner corner of the L the bisector runs into the polygon, so its
      // two edges share a piece
      {"clockwise_square", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 4, 4, Kind::kClockwise},
      {"clockwise_l", {{0, 0}, {0, 4}, {1, 4}, {1, 1}, {4, 1}, {4, 0}}, 5, 5, Kind::kClockwise},
      // open chains: the region on their left, cut at each reflex vertex
      {"open_step", {{0, 0}, {2, 0}, {2, 1}, {4, 1}}, 2, 2, Kind::kOpen},
      {"open_zigzag", {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}}, 3, 3, Kind::kOpen},
      {"open_convex", {{0, 0}, {2, 0}, {3, 1}, {3, 3}}, 1, 1, Kind::kOpen},
      {"open_segment", {{0, 0}, {1, 0}}, 1, 1, Kind::kOpen},
      // points at infinity: the floor of a half plane with a step up...
      {"infinite_step", {{-1, 0}, {0, 0}, {2, 0}, {2, 1}, {4, 1}, {1, 0}}, 2, 2, Kind::kInfinite, {0, 5}},
      // ...the same read from a finite vertex...
      {"infinite_step_rotated", {{2, 1}, {4, 1}, {1, 0}, {-1, 0}, {0, 0}, {2, 0}}, 2, 2, Kind::kInfinite, {2, 3}},
      // ...a half channel to the east (one point at infinity between its
      // walls) with a dent in its closed end...
      {"infinite_channel", {{0, 0}, {1, 0}, {0, 2}, {1, 1}}, 2, 2, Kind::kInfinite, {1}},
      // ...and a hook whose bisector would cross the incoming ray: the cut
      // runs on along the incoming side
      {"infinite_hook", {{-1, 0}, {0, 0}, {1, 0}, {1, 1}, {-1, 1}, {-1, 3}, {0, 1}}, 2, 2, Kind::kInfinite, {0, 6}},
  };
  return cases;
}

struct Scaled {
  ShapeCase shape;
  testutil::Frame frame;
};

void PrintTo(const Scaled& c, std::ostream* os) {
  PrintTo(c.shape, os);
  *os << "_" << c.frame.Id();
}

std::vector<Scaled> ScaledShapes() {
  std::vector<Scaled> out;
  for (const ShapeCase& s : Shapes()) {
    for (const testutil::Frame& f : testutil::Frames()) {
      Scaled c{s, f};
      for (size_t i = 0; i < c.shape.pts.size(); ++i) {
        Pt& p = c.shape.pts[i];
        if (std::find(s.rays.begin(), s.rays.end(), static_cast<int>(i)) == s.rays.end()) p = {f.X(p.first), f.Y(p.second)};
      }
      out.push_back(c);
    }
  }
  return out;
}

class ConvexDivision : public ::testing::TestWithParam<Scaled> {};

using testutil::Pieces;

// Winding number of the closed vertex list about p (0 outside).
int Winding(const std::vector<Pt>& v, const Pt& p) {
  int w = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const Pt& a = v[i];
    const Pt& b = v[(i + 1) % v.size()];
    const double c = (b.first - a.first) * (p.second - a.second) - (p.first - a.first) * (b.second - a.second);
    if (a.second <= p.second) {
      if (b.second > p.second && c > 0) ++w;
    } else if (b.second <= p.second && c < 0) {
      --w;
    }
  }
  return w;
}

// The strip of a case, with its points at infinity.
void FillCase(TulPolygon& poly, const ShapeCase& c) {
  testutil::FillStrip(poly, c.pts);
  int i = 0;
  for (POSITION pos = poly.GetConnectors().GetHeadPosition(); pos != nullptr; ++i) {
    Ovo::Point2D* p = poly.GetConnectors().GetNext(pos);
    if (std::find(c.rays.begin(), c.rays.end(), i) != c.rays.end()) p->SetInfinite(true);
  }
  if (c.kind == Kind::kOpen) poly.SetClosed(Ovo::eTriNo);
}

// A bounded polygon: convex counter-clockwise pieces inside it whose areas
// add up to its own.
void CheckPolygonPieces(const ShapeCase& c, Pieces& out) {
  const double total = testutil::SignedArea(c.pts);
  double sum = 0.0;
  int i = 0;
  for (POSITION pos = out.GetHeadPosition(); pos != nullptr; ++i) {
    TulPolygon* piece = out.GetNext(pos);
    const std::vector<Pt> v = testutil::Vertices(*piece);
    SCOPED_TRACE("piece " + std::to_string(i));
    ASSERT_GE(v.size(), 3u) << "empty or degenerate piece";
    EXPECT_TRUE(piece->IsClosed());
    EXPECT_TRUE(testutil::IsConvexCcw(v));
    const double a = testutil::SignedArea(v);
    EXPECT_GT(a, 0.0);
    sum += a;
    // The piece lies in the polygon: its centroid is inside.
    Pt m{0, 0};
    for (const Pt& p : v) m = {m.first + (p.first - v[0].first) / v.size(), m.second + (p.second - v[0].second) / v.size()};
    m = {m.first + v[0].first, m.second + v[0].second};
    EXPECT_EQ(Winding(c.pts, m), 1);
  }
  EXPECT_NEAR(sum, total, 1e-9 * total);
}

// An unbounded region (the outside of a clockwise polygon, the left of an
// open chain, a boundary through infinity): inside a box four times the
// drawing's size, every piece is convex and has area, and the areas add up
// to the region's.
void CheckUnboundedPieces(const ShapeCase& c, const testutil::Frame& f, Pieces& out) {
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  std::vector<testutil::RayPt> region;
  for (size_t i = 0; i < c.pts.size(); ++i) {
    const Pt& p = c.pts[i];
    const bool ray = std::find(c.rays.begin(), c.rays.end(), static_cast<int>(i)) != c.rays.end();
    region.push_back({p.first, p.second, ray});
    if (ray) continue;
    x0 = std::min(x0, p.first), x1 = std::max(x1, p.first), y0 = std::min(y0, p.second), y1 = std::max(y1, p.second);
  }
  const double half = 4.0 * std::max(x1 - x0, y1 - y0);
  const Pt mid{(x0 + x1) / 2, (y0 + y1) / 2};
  const Pt lo{mid.first - half, mid.second - half};
  const Pt hi{mid.first + half, mid.second + half};
  const double reach = 1e4 * half;
  auto inBox = [&](const std::vector<testutil::RayPt>& v) {
    return testutil::ClipToBox(testutil::FiniteDrawing(v, mid, reach), lo, hi);
  };
  double total = 0.0;
  if (c.kind == Kind::kClockwise) {
    total = 4.0 * half * half + testutil::SignedArea(c.pts);  // the box less the polygon
  } else {
    total = testutil::SignedArea(inBox(c.kind == Kind::kOpen ? testutil::CloseOpenChain(region) : region));
  }
  ASSERT_GT(total, 0.0);
  double sum = 0.0;
  int i = 0;
  for (POSITION pos = out.GetHeadPosition(); pos != nullptr; ++i) {
    TulPolygon* piece = out.GetNext(pos);
    SCOPED_TRACE("piece " + std::to_string(i));
    std::vector<testutil::RayPt> v = testutil::RayVertices(*piece);
    const auto rays = std::count_if(v.begin(), v.end(), [](const testutil::RayPt& p) { return p.infinite; });
    if (c.kind == Kind::kOpen) {
      EXPECT_FALSE(piece->IsClosed());
      ASSERT_GE(v.size(), 2u) << "empty piece";
      EXPECT_EQ(rays, 0);
      v = testutil::CloseOpenChain(v);
    } else {
      EXPECT_TRUE(piece->IsClosed());
      ASSERT_GE(v.size(), 3u) << "empty piece";
      EXPECT_GE(rays, 1);
      if (c.kind == Kind::kClockwise) {
        EXPECT_EQ(rays, 2);
      }
    }
    const std::vector<Pt> drawn = inBox(v);
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_TRUE(testutil::IsConvexCcw(drawn));
    const double a = testutil::SignedArea(drawn);
    EXPECT_GT(a, 1e-9 * total);
    sum += a;
  }
  EXPECT_NEAR(sum, total, 1e-9 * total) << f.Name();
}

TEST_P(ConvexDivision, PiecesAreConvexAndCoverTheRegion) {
  const Scaled& c = GetParam();
  TulPolygon poly;
  FillCase(poly, c.shape);
  Pieces out;
  ASSERT_TRUE(poly.DivideConvex(out));
  ASSERT_GT(out.GetCount(), 0);
  EXPECT_LE(out.GetCount(), c.shape.maxPieces);
  if (c.shape.exactPieces > 0) {
    EXPECT_EQ(out.GetCount(), c.shape.exactPieces);
  }
  const auto count = static_cast<int>(c.shape.pts.size());
  switch (c.shape.kind) {
    case Kind::kPolygon:
      CheckPolygonPieces(c.shape, out);
      // The divided polygon itself is left as it was.
      EXPECT_EQ(testutil::Vertices(poly), c.shape.pts);
      break;
    case Kind::kOpen:
      CheckUnboundedPieces(c.shape, c.frame, out);
      EXPECT_EQ(testutil::Vertices(poly), c.shape.pts);
      break;
    case Kind::kInfinite:
      CheckUnboundedPieces(c.shape, c.frame, out);
      // Each cut left its point at infinity and the vertex copy behind.
      EXPECT_EQ(poly.GetConnectorCount(), count + 2 * (out.GetCount() - 1));
      break;
    case Kind::kClockwise:
      CheckUnboundedPieces(c.shape, c.frame, out);
      EXPECT_EQ(poly.GetConnectorCount(), count + 2 * out.GetCount());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ConvexDivision, ::testing::ValuesIn(ScaledShapes()),
                         [](const ::testing::TestParamInfo<Scaled>& i) {
                           std::string n = std::string(i.param.shape.name) + "_" + i.param.frame.Id();
                           for (char& ch : n) {
                             if (ch == '-') ch = 'm';
                           }
                           return n;
                         });

// A polygon without area yields no piece, and says so.
TEST(ConvexDivisionFallback, NoPieceWithoutArea) {
  const std::vector<std::vector<Pt>> cases = {
      {{0, 0}, {1, 0}},                  // too few vertices
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}},  // all on one line
  };
  for (const auto& pts : cases) {
    TulPolygon poly;
    testutil::FillStrip(poly, pts);
    Pieces out;
    bool answered = true;
    try {
      answered = poly.DivideConvex(out);
    } catch (...) {
      // a flat loop may also be refused by the orientation test
      answered = false;
    }
    EXPECT_FALSE(answered);
    EXPECT_EQ(out.GetCount(), 0);
  }
}

// Unbounded strips that cannot be cut: the pieces are refused, nothing is
// appended.
TEST(ConvexDivisionFallback, NoPieceForAnUnboundedStripThatCannotBeCut) {
  struct Case {
    const char* name;
    std::vector<Pt> pts;
    std::vector<int> rays;
  };
  const std::vector<Case> cases = {
      // no finite vertex
      {"only_rays", {{1, 0}, {0, 1}, {-1, 0}}, {0, 1, 2}},
      // the hook again, its incoming ray rising to the west: both the
      // bisector at (-1, 1) and the top side continued west run into it
      {"rising_hook", {{-1, 0.2}, {0, 0}, {1, 0}, {1, 1}, {-1, 1}, {-1, 3}, {0, 1}}, {0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TulPolygon poly;
    testutil::FillStrip(poly, c.pts);
    for (int i : c.rays) poly.GetConnector(i)->SetInfinite(true);
    Pieces out;
    EXPECT_FALSE(poly.DivideConvex(out));
    EXPECT_EQ(out.GetCount(), 0);
  }
}

}  // namespace

namespace {

// The finite points of a piece and how many points at infinity it holds.
struct Outside {
  std::vector<Pt> finite;
  std::vector<Pt> rays;
};

Outside Split(const TulPolygon& piece) {
  Outside o;
  const auto& c = piece.GetConnectors();
  for (POSITION pos = c.GetHeadPosition(); pos != nullptr;) {
    const Ovo::Point2D* p = c.GetNext(pos);
    (p->IsInfinite() ? o.rays : o.finite).emplace_back(p->m_x, p->m_y);
  }
  return o;
}

// A clockwise convex polygon: one unbounded piece per edge, from the ray
// along the outward bisector at vertex k over the edge to the ray at k + 1.
TEST(ConvexDivisionOutside, ClockwiseSquareGivesOnePiecePerEdge) {
  for (const testutil::Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    std::vector<Pt> v = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    for (Pt& p : v) p = {f.X(p.first), f.Y(p.second)};
    TulPolygon poly;
    testutil::FillStrip(poly, v);
    Pieces out;
    ASSERT_TRUE(poly.DivideConvex(out));
    ASSERT_EQ(out.GetCount(), 4);
    const double r = std::sqrt(0.5);
    const std::vector<Pt> rays = {{-r, -r}, {-r, r}, {r, r}, {r, -r}};
    int k = 0;
    for (POSITION pos = out.GetHeadPosition(); pos != nullptr; ++k) {
      const Outside o = Split(*out.GetNext(pos));
      ASSERT_EQ(o.finite.size(), 2u);
      EXPECT_EQ(o.finite[0], v[k]);
      EXPECT_EQ(o.finite[1], v[(k + 1) % 4]);
      ASSERT_EQ(o.rays.size(), 2u);
      EXPECT_NEAR(o.rays[0].first, rays[k].first, 1e-12);
      EXPECT_NEAR(o.rays[0].second, rays[k].second, 1e-12);
      EXPECT_NEAR(o.rays[1].first, rays[(k + 1) % 4].first, 1e-12);
      EXPECT_NEAR(o.rays[1].second, rays[(k + 1) % 4].second, 1e-12);
    }
    // The strip keeps the points the splits added: a ray and a copy after
    // every vertex.
    EXPECT_EQ(poly.GetConnectorCount(), 12);
    EXPECT_TRUE(poly.IsInfinite());
  }
}

// The bisectors at the bottom of a narrow, deep slot run into the slot's
// walls, so those vertices refuse their split; their edges still get a
// piece, joined with the neighbouring ones.
TEST(ConvexDivisionOutside, RefusedSplitKeepsItsEdges) {
  // clockwise: a block with a slot cut down from its top
  const std::vector<Pt> v = {{0, 0}, {0, 10}, {4, 10}, {4, 2}, {5, 2}, {5, 10}, {9, 10}, {9, 0}};
  TulPolygon poly;
  testutil::FillStrip(poly, v);
  Pieces out;
  ASSERT_TRUE(poly.DivideConvex(out));
  // Every edge lies in exactly one piece.
  std::vector<int> seen(v.size(), 0);
  for (POSITION pos = out.GetHeadPosition(); pos != nullptr;) {
    const Outside o = Split(*out.GetNext(pos));
    ASSERT_EQ(o.rays.size(), 2u);
    ASSERT_GE(o.finite.size(), 2u);
    for (size_t j = 0; j + 1 < o.finite.size(); ++j) {
      for (size_t e = 0; e < v.size(); ++e)
        if (o.finite[j] == v[e] && o.finite[j + 1] == v[(e + 1) % v.size()]) ++seen[e];
    }
  }
  EXPECT_EQ(seen, std::vector<int>(v.size(), 1));
  EXPECT_LT(out.GetCount(), static_cast<INT_PTR>(v.size()));  // some splits were refused
}

}  // namespace
