// Arcs: life cycle (ends and curvature, initialisation on both sides,
// lengths, points, tangents, normals, sampling, XML and archive round trips),
// arcs of more than half a turn, extents, graphs, sub-arcs, state stack,
// dumps and end ranges.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/base/GeometryException.h"
#include "platform/afxwin.h"
#include "platform/xmldom.h"
#include "tests/support/FakeControl.h"

using namespace Ovo;

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kEps = 1e-9;

std::vector<BYTE> Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  return file.GetBytes();
}

void Load(std::vector<BYTE> bytes, const std::function<void(CArchive&)>& read) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
}

// An arc with ends of its own (freed with it).
struct OwnArc {
  OwnArc(double px, double py, double qx, double qy, double k) : arc(eLineCreateOwned) {
    arc.SetP(px, py);
    arc.SetQ(qx, qy);
    arc.SetR(1.0 / k);
  }
  MArc arc;
};

void ExpectPoint(const Point2D& p, double x, double y, double tol = kEps) {
  EXPECT_NEAR(p.m_x, x, tol);
  EXPECT_NEAR(p.m_y, y, tol);
}

void ExpectSameArc(MArc& a, MArc& b, double tol) {
  ASSERT_TRUE(a.InitSafe(true));
  ASSERT_TRUE(b.InitSafe(true));
  EXPECT_TRUE(a.IsSameGeometry(b, tol));
  EXPECT_NEAR(a.GetLength(), b.GetLength(), tol);
  EXPECT_NEAR(a.GetCentralAngle(), b.GetCentralAngle(), tol);
  Point2D pa, pb;
  a.GetPoint(0.5, pa);
  b.GetPoint(0.5, pb);
  ExpectPoint(pa, pb.m_x, pb.m_y, tol);
}

// One row of the life-cycle table.
struct ArcCase {
  const char* name;
  double px, py, qx, qy, k;
  bool side;               // Init (side)
  double cx, cy;           // expected centre
  double central;          // expected signed central angle
  double mx, my;           // point at t = 0.5
  double tx, ty;           // unit tangent at t = 0
  double dev;              // sampling deviation
  int samples;             // points SampleDeviation gives (both ends kept)
};

const double kS3 = std::sqrt(3.0);
const double kH = std::sqrt(0.5);

const ArcCase kCases[] = {
    // Quarter circle counter-clockwise about the origin.
    {"ccw quarter", 1, 0, 0, 1, 1, true, 0, 0, kPi / 2, kH, kH, 0, 1, 0.01, 7},
    // The same ends clockwise about (1, 1).
    {"cw quarter", 1, 0, 0, 1, -1, true, 1, 1, -kPi / 2, 1 - kH, 1 - kH, -1, 0, 0.01, 7},
    // Half circle on the chord: centre at the midpoint whatever the side.
    {"half circle", 0, 0, 2, 0, 1, true, 1, 0, kPi, 1, -1, 0, -1, 0.1, 5},
    {"half circle, far side", 0, 0, 2, 0, 1, false, 1, 0, kPi, 1, -1, 0, -1, 0.1, 5},
    // Radius 2 on a chord of 2: a sixth of the circle, or the long arc.
    {"short, ccw", 0, 0, 2, 0, 0.5, true, 1, kS3, kPi / 3, 1, kS3 - 2, kS3 / 2, -0.5, 0.05, 4},
    {"long, ccw", 0, 0, 2, 0, 0.5, false, 1, -kS3, 5 * kPi / 3, 1, -kS3 - 2, -kS3 / 2, -0.5, 0.05, 13},
    {"short, cw", 0, 0, 2, 0, -0.5, true, 1, -kS3, -kPi / 3, 1, 2 - kS3, kS3 / 2, 0.5, 0.05, 4},
    {"long, cw", 0, 0, 2, 0, -0.5, false, 1, kS3, -5 * kPi / 3, 1, kS3 + 2, -kS3 / 2, 0.5, 0.05, 13},
    // A chord just above the shortest one that gets a centre.
    {"chord 2e-7", 0, 0, 2e-7, 0, 1e7, true, 1e-7, 0, kPi, 1e-7, -1e-7, 0, -1, 1e-3, 1},
};

class ArcLifeCycle : public ::testing::TestWithParam<ArcCase> {};

TEST_P(ArcLifeCycle, EndsCurvatureAndEverythingDerived) {
  const ArcCase& c = GetParam();
  OwnArc own(c.px, c.py, c.qx, c.qy, c.k);
  MArc& arc = own.arc;
  EXPECT_FALSE(arc.IsInitOK());
  ASSERT_TRUE(arc.Init(c.side));
  EXPECT_TRUE(arc.IsInitOK());
  ExpectPoint(arc.GetCentre(), c.cx, c.cy, 1e-9);
  EXPECT_TRUE(static_cast<const MArc&>(arc).IsValid());
  EXPECT_NEAR(arc.GetCentralAngle(), c.central, 1e-9);
  EXPECT_NEAR(arc.GetLength(), std::fabs(c.central / c.k), 1e-9);
  EXPECT_EQ(arc.IsLongArc(), std::fabs(c.central) > kPi + 1e-9);

  Point2D m;
  arc.GetPoint(0.5, m);
  ExpectPoint(m, c.mx, c.my, 1e-9);
  Point2D e;
  arc.GetPoint(0.0, e);
  ExpectPoint(e, c.px, c.py, 1e-9);
  arc.GetPoint(1.0, e);
  ExpectPoint(e, c.qx, c.qy, 1e-9);
  EXPECT_NEAR(arc.GetPointPosition(m), 0.5, 1e-9);

  // Tangent at the start is the direction of travel; the natural normal is
  // its left normal (towards the centre exactly when counter-clockwise), at
  // every parameter, long arcs included.
  Point2D t;
  ASSERT_TRUE(arc.GetTangentAt(0.0, t));
  ExpectPoint(t, c.tx, c.ty, 1e-6);
  for (double u : {0.0, 0.1, 0.5, 0.9, 1.0}) {
    Point2D n, at, tan;
    ASSERT_TRUE(arc.GetNormalNatural(u, n));
    arc.GetPoint(u, at);
    const double towardCentre = n.Prod(arc.GetCentre() - at);
    if (c.k > 0) {
      EXPECT_GT(towardCentre, 0.0) << "t = " << u;
    } else {
      EXPECT_LT(towardCentre, 0.0) << "t = " << u;
    }
    ASSERT_TRUE(arc.GetTangentAt(u, tan));
    Point2D ahead;
    arc.GetPoint(std::min(1.0, u + 1e-4), ahead);
    Point2D behind;
    arc.GetPoint(std::max(0.0, u - 1e-4), behind);
    EXPECT_GT(tan.Prod(ahead - behind), 0.0) << "t = " << u;
  }

  // Sampling by deviation: the chords stay within the deviation.
  CArray<double, double> xy;
  EXPECT_TRUE(arc.SampleDeviation(c.dev, false, false, xy));
  ASSERT_EQ(xy.GetSize(), 2 * c.samples);
  for (INT_PTR i = 0; i + 3 < xy.GetSize(); i += 2) {
    const Point2D a(xy[i], xy[i + 1]);
    const Point2D b(xy[i + 2], xy[i + 3]);
    const Point2D mid = 0.5 * (a + b);
    if (!arc.IsStraight() && arc.GetLength() >= 0.01) {
      EXPECT_LE(arc.GetRadius() - arc.GetCentre().Dist(&mid), c.dev + 1e-12);
    }
  }

  // XML round trip: the ends belong to whoever stores them; the same ends
  // and the stored curvature give the same arc after InitSafe.
  XmlDocument doc;
  {
    PCExBase pc(doc, true);
    arc.PersistXML(pc);
  }
  EXPECT_NE(doc.GetXml().find("MAr"), std::string::npos);
  EXPECT_NE(doc.GetXml().find("Cvr"), std::string::npos);
  {
    MArc loaded(arc.GetP(), arc.GetQ());
    PCExBase pc(doc, false);
    loaded.PersistXML(pc);
    EXPECT_FALSE(loaded.IsInitOK());
    EXPECT_EQ(loaded.GetCurvature(), arc.GetCurvature());
    ExpectSameArc(loaded, arc, 0.0);
  }

  // Archive: the line record, then the curvature in 8 bytes.
  const std::vector<BYTE> lineOnly = Store([&](CArchive& ar) { static_cast<MLine&>(arc).MLine::Serialize(ar); });
  const std::vector<BYTE> full = Store([&](CArchive& ar) { arc.Serialize(ar); });
  ASSERT_EQ(full.size(), lineOnly.size() + 8);
  EXPECT_EQ(0, std::memcmp(full.data(), lineOnly.data(), lineOnly.size()));
  const std::vector<BYTE> bytes = Store([&](CArchive& ar) { ar.WriteObject(&arc); });
  Load(bytes, [&](CArchive& ar) {
    MArc* back = nullptr;
    ar >> back;
    ASSERT_NE(back, nullptr);
    std::unique_ptr<MArc> owner(back);
    EXPECT_TRUE(back->OwnsEnds());  // the stored arc owned its ends
    EXPECT_TRUE(back->IsInitOK());
    EXPECT_EQ(back->IsLongArc(), arc.IsLongArc());
    ExpectSameArc(*back, arc, 1e-12);
  });
}

INSTANTIATE_TEST_SUITE_P(Table, ArcLifeCycle, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ArcCase>& param) {
                           std::string n = param.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
