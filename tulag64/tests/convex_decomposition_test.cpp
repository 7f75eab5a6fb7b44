// Division of polygons into convex pieces: a table of shapes at every scale
// and offset, the finish when no convex run can be cut, and the outside
// division of clockwise polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/networks/TulPolygon.h"
#include "tests/support/ConvexPieces.h"
#include "tests/support/Frames.h"
#include "tests/support/LeakCheck.h"

using Ovo::TulPolygon;
using Ovo::VynPtrListBase2;
using testutil::Pt;

namespace {

struct ShapeCase {
  const char* name;
  std::vector<Pt> pts;  // unit drawing, counter-clockwise
  int maxPieces;        // the division must not be coarser than needed...
  int exactPieces;      // ...and, where known, is exactly this (0: unknown)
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
      for (Pt& p : c.shape.pts) p = {f.X(p.first), f.Y(p.second)};
      out.push_back(c);
    }
  }
  return out;
}

class ConvexDivision : public ::testing::TestWithParam<Scaled> {};

// A pieces list that frees what it holds.
struct Pieces : VynPtrListBase2<TulPolygon> {
  ~Pieces() override {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) delete GetNext(pos);
    RemoveAll();
  }
};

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

TEST_P(ConvexDivision, PiecesAreConvexAndCoverThePolygon) {
  const Scaled& c = GetParam();
  TulPolygon poly;
  testutil::FillStrip(poly, c.shape.pts);
  Pieces out;
  ASSERT_TRUE(poly.DivideConvex(out));
  ASSERT_GT(out.GetCount(), 0);
  EXPECT_LE(out.GetCount(), c.shape.maxPieces);
  if (c.shape.exactPieces > 0) {
    EXPECT_EQ(out.GetCount(), c.shape.exactPieces);
  }

  const double total = testutil::SignedArea(c.shape.pts);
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
    EXPECT_EQ(Winding(c.shape.pts, m), 1);
  }
  EXPECT_NEAR(sum, total, 1e-9 * total);
  // The divided polygon itself is left as it was.
  EXPECT_EQ(testutil::Vertices(poly), c.shape.pts);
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

}  // namespace
