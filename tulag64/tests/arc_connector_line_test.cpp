// Connector ranges of two arcs along a drag line: both constraint circles
// (radius 2/|k| about each arc's fixed end) cut with the line, the two
// pieces intersected, the answer in the line's data word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "tests/support/Frames.h"

using namespace Ovo;
using testutil::Frame;

namespace {

struct ConnCase {
  const char* name;
  double bqx;          // the second arc runs from the connector (0, 0) to (bqx, 0)
  double lineY;        // the drag line y = lineY from x = -5 to 5
  std::uint64_t word;  // 0 none, 1 point, 2 segment
  double lo, hi;       // the admissible x range along the line (word 2)
};
void PrintTo(const ConnCase& c, std::ostream* os) { *os << c.name; }

const ConnCase kCases[] = {
    // Arc A from (-1, 0) to the connector, arc B from there to (1, 0);
    // curvature 1 gives D = 2: A admits x in [-3, 1], B x in [-1, 3].
    {"BothAlongTheLine", 1.0, 0.0, 2, -1.0, 1.0},
    // B runs back to (-1, 0): its piece is ordered against A's, and both
    // admit [-3, 1].
    {"PiecesRunAgainstEachOther", -1.0, 0.0, 2, -3.0, 1.0},
    // The line misses both circles: no admissible position, although the
    // unclipped line would overlap itself.
    {"LineMissesTheCircles", 1.0, 10.0, 0, 0.0, 0.0},
    // Tangent to both circles' common point region: y = 2 touches A's
    // circle at x = -1 and B's at x = 1, no common point.
    {"TangentApart", 1.0, 2.0, 0, 0.0, 0.0},
};

class ConnectorAlongLine : public ::testing::TestWithParam<ConnCase> {};

TEST_P(ConnectorAlongLine, ClipsToBothConstraints) {
  const ConnCase& c = GetParam();
  for (const Frame& f : testutil::FramesAt({0.0, 1e6})) {
    SCOPED_TRACE(f.Name());
    Point2D ap(f.X(-1), f.Y(0)), conn(f.X(0), f.Y(0)), bq(f.X(c.bqx), f.Y(0));
    MArc a(&ap, &conn);
    MArc b(&conn, &bq);
    a.SetCurv(1.0 / f.s, false);
    b.SetCurv(1.0 / f.s, false);
    Point2D lp(f.X(-5), f.Y(c.lineY)), lq(f.X(5), f.Y(c.lineY));
    MLine line(&lp, &lq);
    a.GetConnectorRange(b, line);
    EXPECT_EQ(line.GetData(), c.word);
    if (c.word == 2) {
      const double x0 = std::min(lp.m_x, lq.m_x);
      const double x1 = std::max(lp.m_x, lq.m_x);
      EXPECT_NEAR(x0, f.X(c.lo), 1e-9 * f.s + f.Tol());
      EXPECT_NEAR(x1, f.X(c.hi), 1e-9 * f.s + f.Tol());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ConnectorAlongLine, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ConnCase>& i) { return std::string(i.param.name); });

TEST(ConnectorAlongLine, StraightArcsPutNoLimit) {
  Point2D p(0, 0), c(1, 0), q(2, 0), lp(-5, 1), lq(5, 1);
  MArc a(&p, &c);
  MArc b(&c, &q);
  MLine line(&lp, &lq);
  a.GetConnectorRange(b, line);
  EXPECT_EQ(line.GetData(), 3u);
  // A straight arc next to a curved one lets the curved one answer.
  b.SetCurv(1.0, false);
  a.GetConnectorRange(b, line);
  EXPECT_NE(line.GetData(), 3u);
}

}  // namespace
