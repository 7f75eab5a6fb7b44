// Arcs: life cycle (ends and curvature, initialisation on both sides,
// lengths, points, tangents, normals, sampling, XML and archive round trips),
// arcs of more than half a turn, extents, graphs, sub-arcs, state stack,
// dumps and end ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/base/GeometryException.h"
#include "platform/afxwin.h"
#include "platform/xmldom.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/FakeControl.h"
#include "tests/support/Geometry.h"

using namespace Ovo;

namespace {

constexpr double kEps = 1e-9;

using testutil::ExpectPoint;
using testutil::Load;
using testutil::OwnArc;
using testutil::Store;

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

void PrintTo(const ArcCase& c, std::ostream* os) { *os << c.name; }

const double kS3 = std::sqrt(3.0);
const double kH = std::sqrt(0.5);

const ArcCase kCases[] = {
    // Quarter circle counter-clockwise about the origin.
    {"ccw quarter", 1, 0, 0, 1, 1, true, 0, 0, TUL_PI / 2, kH, kH, 0, 1, 0.01, 7},
    // The same ends clockwise about (1, 1).
    {"cw quarter", 1, 0, 0, 1, -1, true, 1, 1, -TUL_PI / 2, 1 - kH, 1 - kH, -1, 0, 0.01, 7},
    // Half circle on the chord: centre at the midpoint whatever the side.
    {"half circle", 0, 0, 2, 0, 1, true, 1, 0, TUL_PI, 1, -1, 0, -1, 0.1, 5},
    {"half circle, far side", 0, 0, 2, 0, 1, false, 1, 0, TUL_PI, 1, -1, 0, -1, 0.1, 5},
    // Radius 2 on a chord of 2: a sixth of the circle, or the long arc.
    {"short, ccw", 0, 0, 2, 0, 0.5, true, 1, kS3, TUL_PI / 3, 1, kS3 - 2, kS3 / 2, -0.5, 0.05, 4},
    {"long, ccw", 0, 0, 2, 0, 0.5, false, 1, -kS3, 5 * TUL_PI / 3, 1, -kS3 - 2, -kS3 / 2, -0.5, 0.05, 13},
    {"short, cw", 0, 0, 2, 0, -0.5, true, 1, -kS3, -TUL_PI / 3, 1, 2 - kS3, kS3 / 2, 0.5, 0.05, 4},
    {"long, cw", 0, 0, 2, 0, -0.5, false, 1, kS3, -5 * TUL_PI / 3, 1, kS3 + 2, -kS3 / 2, 0.5, 0.05, 13},
    // A chord just above the shortest one that gets a centre.
    {"chord 2e-7", 0, 0, 2e-7, 0, 1e7, true, 1e-7, 0, TUL_PI, 1e-7, -1e-7, 0, -1, 1e-3, 1},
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
  EXPECT_EQ(arc.IsLongArc(), std::fabs(c.central) > TUL_PI + 1e-9);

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


// ---- arcs of more than half a turn keep their side

// The bytes of the curvature in an archive of one arc (the last 8 bytes).
double StoredCurvature(const std::vector<BYTE>& bytes) {
  double k = 0.0;
  std::memcpy(&k, bytes.data() + bytes.size() - 8, 8);
  return k;
}

TEST(ArcLongSide, EditAndReinitialisationKeepTheLongArc) {
  OwnArc own(0, 0, 2, 0, 0.5);
  MArc& arc = own.arc;
  ASSERT_TRUE(arc.Init(false));
  ASSERT_TRUE(arc.IsLongArc());
  // An edit of the shared end, then the lazy re-initialisation.
  arc.GetQ()->Set(2.0, 0.1);
  arc.ResetMin();
  ASSERT_TRUE(arc.InitSafe(true));
  EXPECT_TRUE(arc.IsLongArc());
  EXPECT_GT(std::fabs(arc.GetCentralAngle()), TUL_PI);
  // A curvature change re-initialises on the same side.
  ASSERT_TRUE(arc.SetCurv(0.6, false));
  EXPECT_GT(arc.GetCentralAngle(), TUL_PI);
}

TEST(ArcLongSide, CentralAngleBeyondHalfATurnGivesTheLongArc) {
  OwnArc own(-1, 0, 1, 0, 1e-20);
  MArc& arc = own.arc;
  EXPECT_EQ(arc.SetCentralAngle(3 * TUL_PI / 2, false), 1);
  EXPECT_NEAR(arc.GetCurvature(), std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(arc.GetCentralAngle(), 3 * TUL_PI / 2, 1e-9);
  // The complementary angle has the same curvature: only the side changes.
  EXPECT_EQ(arc.SetCentralAngle(TUL_PI / 2, false), 1);
  EXPECT_NEAR(arc.GetCentralAngle(), TUL_PI / 2, 1e-9);
  EXPECT_EQ(arc.SetCentralAngle(TUL_PI / 2, false), 0);
}

TEST(ArcLongSide, StoredFormsReadBothWays) {
  OwnArc own(0, 0, 2, 0, 0.5);
  ASSERT_TRUE(own.arc.Init(false));
  // XML: "Lng" only for a long arc; without it the arc loads short.
  XmlDocument doc;
  {
    PCExBase pc(doc, true);
    own.arc.PersistXML(pc);
  }
  EXPECT_NE(doc.GetXml().find("Lng"), std::string::npos);
  {
    MArc loaded(own.arc.GetP(), own.arc.GetQ());
    PCExBase pc(doc, false);
    loaded.PersistXML(pc);
    ExpectSameArc(loaded, own.arc, 0.0);
  }
  OwnArc shortArc(0, 0, 2, 0, 0.5);
  XmlDocument doc2;
  {
    PCExBase pc(doc2, true);
    shortArc.arc.PersistXML(pc);
  }
  EXPECT_EQ(doc2.GetXml().find("Lng"), std::string::npos);

  // Archive: the curvature a reader without the side sees is the curvature
  // to the last bit but one.
  std::vector<BYTE> bytes = Store([&](CArchive& ar) { ar.WriteObject(&own.arc); });
  EXPECT_NEAR(StoredCurvature(bytes), 0.5, 1e-15);
  Load(bytes, [&](CArchive& ar) {
    MArc* back = nullptr;
    ar >> back;
    std::unique_ptr<MArc> owner(back);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsLongArc());
    ExpectSameArc(*back, own.arc, 1e-12);
  });
  // A record of the common schema 19 carries no side: the arc loads as the
  // shorter one, whatever the curvature's last bit.
  const char name[] = "MArc";
  auto at = std::search(bytes.begin(), bytes.end(), name, name + 4);
  ASSERT_NE(at, bytes.end());
  const size_t schemaAt = static_cast<size_t>(at - bytes.begin()) - 4;
  ASSERT_EQ(bytes[schemaAt], 20);
  bytes[schemaAt] = 19;
  Load(bytes, [&](CArchive& ar) {
    MArc* back = nullptr;
    ar >> back;
    std::unique_ptr<MArc> owner(back);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->IsLongArc());
    EXPECT_NEAR(back->GetCentralAngle(), TUL_PI / 3, 1e-9);
  });
}

TEST(ArcLongSide, CopiesTakeTheSideWithTheCurvature) {
  OwnArc own(0, 0, 2, 0, 0.5);
  ASSERT_TRUE(own.arc.Init(false));
  OwnArc other(0, 0, 2, 0, 0.1);
  static_cast<MLine&>(other.arc).Copy(static_cast<const MLine&>(own.arc));  // owner: coordinates and curvature
  other.arc.ResetMin();
  ASSERT_TRUE(other.arc.InitSafe(true));
  EXPECT_NEAR(other.arc.GetCentralAngle(), 5 * TUL_PI / 3, 1e-9);
  OwnArc target(0, 0, 2, 0, 0.1);
  own.arc.CopyTo(&target.arc);
  EXPECT_NEAR(target.arc.GetCentralAngle(), 5 * TUL_PI / 3, 1e-9);
}

// ---- initialisation failures and validity

TEST(ArcInit, FailuresKeepTheCentre) {
  MArc fresh;
  EXPECT_TRUE(fresh.IsStraight());
  EXPECT_EQ(fresh.GetRadius(), 1e307);
  EXPECT_EQ(std::string(fresh.GetName().GetString()), "2D Arc");
  EXPECT_EQ(fresh.GetElemType(), Elemt::eElemTypeMArc);

  OwnArc wide(0, 0, 2.0000001, 0, 1);
  ASSERT_TRUE(wide.arc.Define(Point2D(5, 5), 3.0));
  wide.arc.SetR(1.0);
  wide.arc.ResetMin();
  EXPECT_FALSE(wide.arc.Init());
  ExpectPoint(wide.arc.GetCentre(), 5, 5, 0.0);
  EXPECT_THROW(
      {
        try {
          wide.arc.GetCentralAngle();
        } catch (GeometryException* e) {
          EXPECT_EQ(e->GetMessageA(), "Zero length arc");
          e->Delete();
          throw 1;
        }
      },
      int);

  OwnArc tiny(0, 0, 5e-8, 0, 1);
  EXPECT_FALSE(tiny.arc.Init());
  EXPECT_TRUE(static_cast<const MArc&>(tiny.arc).IsValid());
  // Just above the shortest chord with a centre.
  OwnArc small(0, 0, 1.01e-7, 0, 1e6);
  EXPECT_TRUE(small.arc.Init());

  // Stale centre and ends that moved: invalid until re-initialised.
  OwnArc q(1, 0, 0, 1, 1);
  ASSERT_TRUE(q.arc.InitSafe(true));
  q.arc.GetQ()->Set(0.0, 1.5);
  EXPECT_FALSE(static_cast<const MArc&>(q.arc).IsValid());
  bool thrown = false;
  try {
    q.arc.SetAlpha(1e307);
  } catch (GeometryException* e) {
    EXPECT_EQ(e->GetMessageA(), "Invalind angle");
    e->Delete();
    thrown = true;
  }
  EXPECT_TRUE(thrown);
  try {
    q.arc.SetBetta(9.42477796076937);
  } catch (GeometryException* e) {
    EXPECT_EQ(e->GetMethodName(), "SetBetta");
    e->Delete();
  }
}

TEST(ArcInit, DefineWithAnglesPlacesTheEnds) {
  OwnArc own(0, 0, 0, 0, 1);
  ASSERT_TRUE(own.arc.Define(Point2D(1, 1), 2.0, 0.0, -TUL_PI / 2));
  EXPECT_LT(own.arc.GetCurvature(), 0.0);  // clockwise
  ExpectPoint(*own.arc.GetP(), 3, 1, kEps);
  ExpectPoint(*own.arc.GetQ(), 1, -1, kEps);
  EXPECT_NEAR(own.arc.GetCentralAngle(), -TUL_PI / 2, 1e-12);
  EXPECT_FALSE(own.arc.Define(Point2D(1, 1), 1e-11));
}

// ---- extents and the graph y(x)

TEST(ArcExtent, ProjectionIsTheTrueExtent) {
  // A quarter about (10, 5) from -pi/4 to pi/4: it passes through angle 0.
  MArc arc;
  Point2D p(10 + std::cos(-TUL_PI / 4), 5 + std::sin(-TUL_PI / 4));
  Point2D q(10 + std::cos(TUL_PI / 4), 5 + std::sin(TUL_PI / 4));
  arc.SetP(&p);
  arc.SetQ(&q);
  arc.SetR(1.0);
  EXPECT_NEAR(arc.GetProj(1), 1 - std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(arc.GetProj(2), std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(arc.GetMaxVal(0, nullptr), 11.0, 1e-9);
  EXPECT_NEAR(arc.GetMinVal(0, nullptr), 10 + std::sqrt(0.5), 1e-9);
  EXPECT_FALSE(arc.IsProjectable(0));
  EXPECT_TRUE(arc.IsProjectable(1));
  Range r;
  arc.GetRange(1, r);
  EXPECT_NEAR(r.GetLength(), std::sqrt(2.0), 1e-9);
  // The whole upper half circle about the origin.
  OwnArc upper(1, 0, -1, 0, 1);
  EXPECT_NEAR(upper.arc.GetProj(1), 2.0, 1e-9);
  EXPECT_NEAR(upper.arc.GetProj(2), 1.0, 1e-9);
  EXPECT_NEAR(upper.arc.GetMaxDimens(), 2.0, 1e-9);
}

TEST(ArcExtent, ValuesOnTheHalfCircles) {
  OwnArc upper(-1, 0, 1, 0, -1);
  EXPECT_NEAR(upper.arc.GetValAt(0.0), 1.0, 1e-12);
  EXPECT_NEAR(upper.arc.GetValAt(1 + 2e-11), 0.0, 1e-12);
  EXPECT_EQ(upper.arc.GetDerivativeAt(-1.0), 1e307);
  EXPECT_EQ(upper.arc.GetDerivativeAt(1.0), -1e307);
  OwnArc lower(-1, 0, 1, 0, 1);
  EXPECT_NEAR(lower.arc.GetValAt(0.0), -1.0, 1e-12);
  OwnArc across(std::sqrt(0.5), -std::sqrt(0.5), std::sqrt(0.5), std::sqrt(0.5), 1);
  EXPECT_THROW(
      {
        try {
          across.arc.GetValAt(0.9);
        } catch (GeometryException* e) {
          EXPECT_EQ(e->GetMessageA(), "Unprojectable arc");
          e->Delete();
          throw 1;
        }
      },
      int);
}

TEST(ArcExtent, AreasAndArcsFromAngleRanges) {
  OwnArc quarter(2, 0, 0, 2, 0.5);
  EXPECT_NEAR(quarter.arc.GetSliceArea(), TUL_PI, 1e-9);
  EXPECT_NEAR(quarter.arc.GetChordArea(), TUL_PI - 2.0, 1e-9);
  OwnArc cw(2, 0, 0, 2, -0.5);
  EXPECT_EQ(cw.arc.GetSliceArea(), 1e307);

  MArc first(eLineCreateOwned), second(eLineCreateOwned);
  EXPECT_EQ(first.InitFromRange(RangeS1(0.0, 3 * TUL_PI / 2), 2.0, second), 2);
  EXPECT_NEAR(first.GetCentralAngle(), TUL_PI, 1e-9);
  EXPECT_NEAR(second.GetCentralAngle(), TUL_PI / 2, 1e-9);
  ExpectPoint(*second.GetQ(), 0, -2, kEps);
  EXPECT_TRUE(static_cast<const MArc&>(second).IsValid());
}

// ---- sampling

TEST(ArcSampling, CountsAndSkips) {
  OwnArc half(1, 0, -1, 0, 1);
  CArray<double, double> x;
  ASSERT_TRUE(half.arc.Sample(0.3, x));
  EXPECT_EQ(x.GetSize(), 12);
  for (const auto& [skipFirst, skipLast, size] : {std::tuple{false, false, 2 * 11}, std::tuple{true, false, 2 * 10},
                                                  std::tuple{false, true, 2 * 10}, std::tuple{true, true, 2 * 9}}) {
    CArray<double, double> xy;
    half.arc.Sample2D(TUL_PI / 10, skipFirst, skipLast, xy);
    EXPECT_EQ(xy.GetSize(), size);
  }
  OwnArc shortChord(0, 0, 0.005, 0, 100);
  CArray<double, double> xy;
  shortChord.arc.Sample2D(0.001, false, false, xy);
  EXPECT_EQ(xy.GetSize(), 2);
  shortChord.arc.Sample2D(0.001, true, false, xy);
  EXPECT_EQ(xy.GetSize(), 0);
}

TEST(ArcSampling, DeviationStepCountIsBounded) {
  // Radius 1e10: a deviation near the radius's rounding asks for a step of
  // a few units along a length of 3e10.
  OwnArc huge(-1e10, 0, 1e10, 0, 1e-10);
  ASSERT_FALSE(huge.arc.IsStraight());
  CArray<double, double> xy;
  ASSERT_TRUE(huge.arc.SampleDeviation(1.1e-10, false, false, xy));
  EXPECT_EQ(xy.GetSize(), 2 * (MLine::kMaxSampleIntervals + 1));
  for (INT_PTR i = 0; i < xy.GetSize(); ++i) ASSERT_TRUE(std::isfinite(xy[i]));
  // Not a number, and an arc that has no circle: nothing.
  CArray<double, double> none;
  EXPECT_FALSE(huge.arc.SampleDeviation(std::nan(""), false, false, none));
  OwnArc noCircle(0, 0, 1, 0, 1e6);
  EXPECT_FALSE(noCircle.arc.SampleDeviation(0.01, false, false, none));
  EXPECT_EQ(none.GetSize(), 0);
  // A tiny radius with a deviation beyond it: the half circle is the step.
  OwnArc tiny(0, 0, 0.02, 0, 100);
  CArray<double, double> few;
  ASSERT_TRUE(tiny.arc.SampleDeviation(1.0, false, false, few));
  EXPECT_EQ(few.GetSize(), 4);
  EXPECT_EQ(MArc::ChordDeviationToArcLength(2.0, 2.0), 2.0 * TUL_PI);
}

// ---- state stack

TEST(ArcStack, PushPopAndCapacity) {
  OwnArc own(0, 0, 2, 0, 0.5);
  MArc& arc = own.arc;
  ASSERT_TRUE(arc.InitSafe(true));
  arc.Push();
  EXPECT_EQ(static_cast<const MArc&>(arc).GetStackSize(), 2);
  EXPECT_FALSE(arc.Discard());
  arc.Push();
  arc.SetR(1.0 / (0.5 + 1e-11));
  EXPECT_FALSE(arc.PopDifferent());
  const Point2D centre = arc.GetCentre();
  arc.Push();
  ASSERT_TRUE(arc.SetCurv(0.5 + 1e-9 + 0.2, false));
  arc.GetQ()->Set(2.0, 0.5);
  EXPECT_TRUE(arc.PopDifferent());
  EXPECT_NEAR(arc.GetCurvature(), 0.5, 1e-10);
  ExpectPoint(arc.GetCentre(), centre.m_x, centre.m_y, 0.0);
  ExpectPoint(*arc.GetQ(), 2.0, 0.5, 0.0);  // the ends keep their own stacks

  MArc fresh;
  const int sizes[] = {2, 2, 4, 4, 8};
  for (int i = 0; i < 5; ++i) {
    fresh.SetR(1.0 / (i + 1));
    fresh.Push();
    EXPECT_EQ(static_cast<const MArc&>(fresh).GetStackSize(), sizes[i]);
  }
  EXPECT_EQ(fresh.GetStackCount(), 5);
  ASSERT_NE(fresh.GetState(0), nullptr);
  EXPECT_DOUBLE_EQ(fresh.GetState(0)->GetCurvatureRef(), 5.0);
  EXPECT_EQ(fresh.GetState(5), nullptr);
}

// ---- dumps

TEST(ArcDump, ThirtyTwoPointsAndTheArrow) {
  fakes::FakeControl control;
  OwnArc own(1, 0, 0, 1, 1);
  own.arc.Dp();
  ASSERT_EQ(control.debugger.shown.size(), 1u);
  char expected[64];
  std::snprintf(expected, sizeof expected, "MArc %08x",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&own.arc) & 0xFFFFFFFFu));
  EXPECT_EQ(control.debugger.shown[0].name, expected);
  EXPECT_EQ(control.debugger.shown[0].option, -1);
  const auto* s = control.generator.sections.back();
  ASSERT_EQ(s->points->rows.size(), 34u);
  EXPECT_NEAR(s->points->rows[31][0], 0.0, 1e-12);
  EXPECT_NEAR(s->points->rows[31][1], 1.0, 1e-12);
  ASSERT_NE(s->index, nullptr);
  ASSERT_EQ(s->index->values.size(), 35u);
  EXPECT_EQ(s->index->values[32], 32);
  EXPECT_EQ(s->index->values[33], 31);
  EXPECT_EQ(s->index->values[34], 33);
  ISection* plain = own.arc.CreateDump(false);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(control.generator.sections.back()->points->rows.size(), 32u);
  plain->Release();
}

// ---- end ranges

TEST(ArcEndRanges, ConstraintCircleOfTheMovingEnd) {
  OwnArc own(0, 0, 1, 0, 1);
  MArc& arc = own.arc;
  Range r;
  arc.GetEndCoordRange(0, false, r);
  EXPECT_NEAR(r.GetMin(), -2.0, 1e-12);
  EXPECT_NEAR(r.GetMax(), 2.0, 1e-12);
  arc.GetEndCoordRange(1, false, r);
  EXPECT_NEAR(r.GetMin(), -std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(r.GetMax(), std::sqrt(3.0), 1e-12);
  Range qx;
  arc.GetRange(&arc.GetQ()->m_x, qx);
  EXPECT_NEAR(qx.GetMin(), -2.0, 1e-12);
  EXPECT_NEAR(qx.GetMax(), 2.0, 1e-12);
  Range rad;
  arc.GetEndPolarRadRange(true, rad);
  EXPECT_DOUBLE_EQ(rad.GetMax(), 2.0);
  RangeMulti multi;
  arc.GetEndRange(false, multi);
  EXPECT_NEAR(multi[1].GetMax(), std::sqrt(3.0), 1e-12);

  // A drag line through Q along y: both cuts, ordered along the chord.
  MLine drag(eLineCreateOwned);
  drag.SetP(1.0, -5.0);
  drag.SetQ(1.0, 5.0);
  arc.GetEndRange(false, drag);
  EXPECT_EQ(drag.GetData(), 2u);
  ExpectPoint(*drag.GetP(), 1.0, -std::sqrt(3.0), 1e-12);
  ExpectPoint(*drag.GetQ(), 1.0, std::sqrt(3.0), 1e-12);
  MLine far(eLineCreateOwned);
  far.SetP(10.0, -5.0);
  far.SetQ(10.0, 5.0);
  arc.GetEndRange(true, far);
  EXPECT_EQ(far.GetData(), 0u);
  ExpectPoint(*far.GetP(), 10.0, -5.0, 0.0);

  // A straight arc puts no limit.
  OwnArc flat(0, 0, 1, 0, 1e-12);
  Range full;
  flat.arc.GetEndCoordRange(0, true, full);
  EXPECT_TRUE(full.IsFull());
}

TEST(ArcEndRanges, CurvatureRange) {
  OwnArc own(0, 0, 1, 0, 1);
  Range k;
  own.arc.GetRange(&own.arc.GetCurvatureRef(), k);
  EXPECT_DOUBLE_EQ(k.GetMin(), -2.0);
  EXPECT_DOUBLE_EQ(k.GetMax(), 2.0);
  // Another field: the range stays as it was.
  const double elsewhere = 0.0;
  Range untouched(3.0, 4.0);
  own.arc.GetRange(&elsewhere, untouched);
  EXPECT_EQ(untouched.GetMin(), 3.0);
  EXPECT_EQ(untouched.GetMax(), 4.0);
}

}  // namespace
