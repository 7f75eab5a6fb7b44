// Triangulator and SurfaceTriangulator: deviation, stamps and staleness,
// questions and interfaces, the view's triangulator, resolution, the owned
// mesh; MeshingContext; copies of the result classes.
#include <gtest/gtest.h>

#include <cmath>

#include "support/TestGeometry.h"
#include "tultri64/Triangulation.h"
#include "tultri64/Triangulator.h"

using namespace OVO_NS;
using namespace tritest;

namespace {

// Values must lie strictly above 1e-8 to be taken: 1e-9 and 1e-8 itself both leave the default
// 0.01 in place, without any error, while 0.25 is stored.
TEST(Triangulator, DeviationIgnoresValuesNotAboveTheMinimum) {
  Triangulator t;
  EXPECT_DOUBLE_EQ(t.GetDeviation(), 0.01);
  t.SetDeviation(1e-9);
  EXPECT_DOUBLE_EQ(t.GetDeviation(), 0.01);
  t.SetDeviation(1e-8);
  EXPECT_DOUBLE_EQ(t.GetDeviation(), 0.01);
  t.SetDeviation(0.25);
  EXPECT_DOUBLE_EQ(t.GetDeviation(), 0.25);
}

TEST(Triangulator, StampFollowsTheGeometryAndStalenessItsEdits) {
  Triangulator none;
  EXPECT_EQ(none.GetStamp(), 0u);
  EXPECT_FALSE(none.IsStale());
  TypedGeometry g("Test");
  Triangulator t(&g);
  // Only an order is checked, since the stamp may be later than the edit time. What matters is
  // that a later SetModifiedNow on the geometry overtakes it.
  EXPECT_GE(t.GetStamp(), g.GetTimeModified());
  EXPECT_FALSE(t.IsStale());
  g.SetModifiedNow();
  EXPECT_TRUE(t.IsStale());
  // Attaching the pointer that is already held still has to take a new stamp. A shortcut for an
  // unchanged pointer would leave the triangulator stale for good.
  t.AttachGeometry(&g);
  EXPECT_FALSE(t.IsStale());
  Triangulator copy(t);
  EXPECT_EQ(copy.GetStamp(), t.GetStamp());
  EXPECT_EQ(copy.GetGeometry(), &g);
}

TEST(Triangulator, IsAnswersPresentableWithoutGeometryAndAsksTheGeometryOtherwise) {
  Triangulator none;
  EXPECT_TRUE(none.Is("IsPresentableWithSingleMesh", nullptr));
  EXPECT_FALSE(none.Is("Known", nullptr));
  TypedGeometry g("Test");
  Triangulator t(&g);
  EXPECT_TRUE(t.Is("Known", nullptr));
  EXPECT_FALSE(t.Is("Unknown", nullptr));
  EXPECT_FALSE(t.Is(nullptr, nullptr));
}

TEST(Triangulator, InitExRunsInitOnceAResetClearsTheFlags) {
  Triangulator t;
  // Init(true) reports success yet leaves both flags clear, so the following InitEx has to do the
  // initialising before IsValid can hold.
  EXPECT_TRUE(t.Init(true));
  EXPECT_FALSE(t.IsInitialised());
  EXPECT_FALSE(t.IsInitExOK());
  t.InitEx();
  EXPECT_TRUE(t.IsValid());
}

TEST(Triangulator, QueryInterfaceRefusals) {
  TypedGeometry g("Test");
  Triangulator t(&g);
  EXPECT_EQ(t.QueryInterface(IID_IUnknown, nullptr), static_cast<HRESULT>(0x8002000F));
  // The out pointer starts non-null so that the check for null below proves the refusal cleared
  // it, rather than finding it already empty.
  void* p = &t;
  EXPECT_EQ(t.QueryInterface(IID_IObjectPosition_Tul, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  // No module serves the extended geometry id: its refusal comes back.
  p = &t;
  EXPECT_TRUE(FAILED(t.QueryInterface(IID_ISurface64, &p)));
  SurfaceTriangulator s(&g);
  EXPECT_EQ(s.QueryInterface(IID_IObjectPosition_Tul, nullptr), static_cast<HRESULT>(0x8002000F));
  EXPECT_TRUE(FAILED(s.QueryInterface(IID_IObjectPosition_Tul, &p)));
}

TEST(Triangulator, GetTriangulatorAsksTheView) {
  TypedGeometry g("Test");
  EXPECT_EQ(Triangulator::GetTriangulator(&g, nullptr, true), nullptr);
  FakeView view;
  // FakeView records the request before it looks for a triangulator, so the fields below can be
  // read even though this call is refused and yields null.
  EXPECT_EQ(Triangulator::GetTriangulator(&g, &view, true), nullptr);
  EXPECT_EQ(view.m_last.m_strOperation, "Triangulator");
  EXPECT_EQ(view.m_last.m_strCommand, "Get");
  EXPECT_EQ(view.m_last.m_strObjectType, "Geometry");
  EXPECT_EQ(view.m_last.m_strTargetKind, "View");
  EXPECT_EQ(view.m_last.m_pModuleId, &DMID_VIEW);
  EXPECT_EQ(view.m_last.m_pObject, &g);
  EXPECT_TRUE(view.m_last.m_bFlag);
  SurfaceTriangulator s(&g);
  view.m_pTriangulator = &s;
  EXPECT_EQ(Triangulator::GetTriangulator(&g, &view, false), &s);
  // The last argument travels in m_bFlag: the earlier call passed true, this one false, and the
  // recorded request has to follow it.
  EXPECT_FALSE(view.m_last.m_bFlag);
}

struct ResolutionCase {
  const char* name;
  const char* type;
  double largest;  // largest box dimension; < 0: no box
  int simplPDim;
  double expected;  // at scale 1
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ResolutionCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ResolutionCase& c, std::ostream* os) { *os << c.name; }

class Resolution : public ::testing::TestWithParam<ResolutionCase> {};

// Each table row runs at three scales and two offsets. Resolution has to grow in proportion to the
// box and must not depend on where the box lies.
TEST_P(Resolution, FollowsTheLargestDimension) {
  const ResolutionCase& c = GetParam();
  for (double scale : {1e-3, 1.0, 1e6}) {
    for (double offset : {0.0, 1e5}) {
      TypedGeometry g(c.type);
      // Sizes below 1e-10 stay unscaled: 1e-11 times 1e6 would be 1e-5, an ordinary size, and the
      // fixed answer for tiny boxes would no longer apply. The -1 that marks a missing box passes
      // through unchanged too.
      const double big = c.largest < 1e-10 ? c.largest : c.largest * scale;
      // The largest extent is put on the second axis, with a third and a half of it on the others,
      // so code that measured just the first axis would give a third of the expected value.
      if (c.largest >= 0) g.SetBox(SMat(offset, offset, offset), SMat(offset + big / 3, offset + big, offset + big / 2));
      SurfaceTriangulator t(&g);
      t.SetResolution(c.simplPDim);
      double expected = c.expected;
      if (c.largest >= 1e-10) expected *= scale;
      // The second term allows for rounding far from the origin. Near 1e5 doubles lie about
      // 1.5e-11 apart, while a 0.01 box split by 7 would get a relative tolerance of only 1.4e-12;
      // the offset adds 1e-10.
      const double tol = 1e-9 * (std::fabs(expected) + offset * 1e-6);
      EXPECT_NEAR(t.GetResolution(), expected, tol) << "scale " << scale << " offset " << offset;
      MeshingContext ctx;
      // The context must carry the same resolution that GetResolution computes, along with the
      // simplex setting it was derived from.
      t.GetMeshingContext(ctx);
      EXPECT_EQ(ctx.m_nSimplPDim, c.simplPDim);
      EXPECT_NEAR(ctx.m_dResolution, expected, tol);
    }
  }
}

// For size 10 and setting 7, "3DS" expects 4 * 10 / 7 and "Mesh" 10 / 7. A setting of 0 skips the
// division, giving 40. Without a box the answer is 1.0 and for a tiny one 0.5, neither divided by
// 7. The names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, Resolution,
    ::testing::Values(ResolutionCase{"Swept10By7", "3DS", 10, 7, 40.0 / 7},
                      ResolutionCase{"SweptNoSimplexes", "3DS", 10, 0, 40},
                      ResolutionCase{"Mesh10By7", "Mesh", 10, 7, 10.0 / 7},
                      ResolutionCase{"NoBox", "Mesh", -1, 7, 1.0},
                      ResolutionCase{"Tiny", "Mesh", 1e-11, 7, 0.5}),
    [](const ::testing::TestParamInfo<ResolutionCase>& p) { return std::string(p.param.name); });

TEST(SurfaceTriangulator, ResolutionWithoutGeometryIsZero) {
  SurfaceTriangulator t;
  EXPECT_EQ(t.CreateParaMetricWires(Frame()), nullptr);
  EXPECT_EQ(t.CreateTriangulation(nullptr), nullptr);
  // No geometry gives 0, unlike a geometry without a box, which gives 1.0 in the table above.
  EXPECT_EQ(t.GetResolution(), 0);
  EXPECT_FALSE(t.SetResolution(7));
  EXPECT_TRUE(t.SetResolution(9));
  EXPECT_EQ(t.GetSimplPDim(), 9);
}

// The triangulator would add two triangles if asked, so zero elements and zero builds show that
// the empty geometry is caught before MergeMeshPrimary. The caller still gets a mesh, not null.
TEST(SurfaceTriangulator, GetMeshOfAnEmptyGeometryBuildsNothing) {
  TypedGeometry g("Test", true);
  CountingTriangulator t(&g, CountingTriangulator::eFailNone, 2);
  Mesh* m = t.GetMesh();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetElementCount(), 0);
  EXPECT_EQ(t.m_nBuilds, 0);
}

// With the default of no triangles the built mesh stays empty. An element count of zero therefore
// can't serve as the sign that a build is still due, or every GetMesh would build again.
TEST(SurfaceTriangulator, GetMeshBuildsOnceWhenTheGeometryYieldsNothing) {
  TypedGeometry g("Test");
  CountingTriangulator t(&g);
  EXPECT_EQ(t.GetMesh()->GetElementCount(), 0);
  EXPECT_EQ(t.GetMesh()->GetElementCount(), 0);
  EXPECT_EQ(t.m_nBuilds, 1);
  // A cleared mesh is built again.
  t.Clear(true);
  t.GetMesh();
  EXPECT_EQ(t.m_nBuilds, 2);
}

TEST(SurfaceTriangulator, GetMeshBuildsTheMeshOnDemand) {
  TypedGeometry g("Test");
  CountingTriangulator t(&g, CountingTriangulator::eFailNone, 3);
  // GetMesh2(false) only looks and creates nothing, so this check has to come before the first
  // GetMesh.
  EXPECT_EQ(t.GetMesh2(false), nullptr);
  EXPECT_EQ(t.GetMesh()->GetElementCount(), 3);
  EXPECT_EQ(t.GetMesh()->GetElementCount(), 3);
  EXPECT_EQ(t.m_nBuilds, 1);
}

TEST(SurfaceTriangulator, AttachMeshReleasesThePreviousMesh) {
  Mesh* a = new Mesh;
  Mesh* b = new Mesh;
  // The test's own references keep both meshes alive after the triangulator lets go, so their
  // counts can still be read. A count of 2 is the test plus the triangulator.
  a->AddRef();
  b->AddRef();
  {
    SurfaceTriangulator t;
    t.AttachMesh(a);
    EXPECT_EQ(a->GetRefCount(), 2);
    // Attaching the same mesh again must leave the count at 2; an extra reference here would never
    // be given back.
    t.AttachMesh(a);
    EXPECT_EQ(a->GetRefCount(), 2);
    t.AttachMesh(b);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 2);
  }
  EXPECT_EQ(b->GetRefCount(), 1);
  a->Release();
  b->Release();
}

TEST(SurfaceTriangulator, DetachMeshHandsTheReferenceOver) {
  SurfaceTriangulator t;
  Mesh* m = t.GetMesh2(true);
  EXPECT_EQ(m->GetRefCount(), 1);
  // Detaching leaves the count alone: the triangulator's single reference now belongs to the
  // caller, who has to release it.
  EXPECT_EQ(t.DetachMesh(), m);
  EXPECT_EQ(t.GetMesh2(false), nullptr);
  m->Release();
}

TEST(SurfaceTriangulator, ClearKeepsAnIncrementalMeshUnlessForced) {
  TypedGeometry g("Test");
  CountingTriangulator t(&g, CountingTriangulator::eFailNone, 1);
  t.GetMesh();
  t.SetIncremental(true);
  t.Clear(false);
  EXPECT_NE(t.GetMesh2(false), nullptr);
  t.Clear(true);
  EXPECT_EQ(t.GetMesh2(false), nullptr);
}

TEST(SurfaceTriangulator, CopyMeshSharesOrReplicates) {
  TypedGeometry g("Test");
  CountingTriangulator source(&g, CountingTriangulator::eFailNone, 2);
  SurfaceTriangulator shared, copied, fromNothing;
  // The source has not been asked for its mesh yet, so CopyMesh has to get it built first. Sharing
  // then gives a count of 2, one for each triangulator.
  shared.CopyMesh(&source, true);
  EXPECT_EQ(shared.GetMesh2(false), source.GetMesh2(false));
  EXPECT_EQ(source.GetMesh2(false)->GetRefCount(), 2);
  copied.CopyMesh(&source, false);
  EXPECT_NE(copied.GetMesh2(false), source.GetMesh2(false));
  EXPECT_EQ(copied.GetMesh2(false)->GetElementCount(), 2);
  // A plain geometry has no mesh to share, so the target ends up with an empty mesh of its own
  // rather than none.
  fromNothing.CopyMesh(&g, true);
  ASSERT_NE(fromNothing.GetMesh2(false), nullptr);
  EXPECT_EQ(fromNothing.GetMesh2(false)->GetElementCount(), 0);
}

TEST(SurfaceTriangulator, StaticGetMeshReadsOnlyMeshGeometries) {
  auto* mg = new MeshGeometry;
  auto* e = new Entity("e", mg);
  e->AddRef();
  EXPECT_EQ(SurfaceTriangulator::GetMesh(e), mg->GetMesh());
  e->SetGeometry(new TypedGeometry("Test"));
  EXPECT_EQ(SurfaceTriangulator::GetMesh(e), nullptr);
  EXPECT_EQ(SurfaceTriangulator::GetMesh(nullptr), nullptr);
  e->Release();
}

TEST(MeshingContext, FreeEdgeIsStoredComplemented) {
  MeshingContext c;
  EXPECT_EQ(c.GetCurSurface3dsFreeEdge(), 99);
  c.SetCurSurface3dsFreeEdge(5);
  EXPECT_EQ(c.GetCurSurface3dsFreeEdge(), 5);
  // 255 has all eight low bits set, so its complement within a byte is 0. It must still read back
  // as 255, and not as the default 99.
  c.SetCurSurface3dsFreeEdge(255);
  EXPECT_EQ(c.GetCurSurface3dsFreeEdge(), 255);
  MeshingContext d = c;
  EXPECT_EQ(d.GetCurSurface3dsFreeEdge(), 255);
}

TEST(ResultClasses, CopiesOwnTheirElements) {
  CurveSampling s;
  EXPECT_EQ(s.GetDim(), Triangulation::eDimCurves);
  auto* strip = new CurveSamplingLinkedStrip;
  strip->GetPoints().push_back(F3d{1, 2, 3});
  strip->GetPoints().push_back(F3d{4, 5, 6});
  strip->SetColor(1, 0, 0, 1);
  strip->SetHighLighted(true);
  s.GetStrips().push_back(strip);
  {
    CurveSampling copy(s);
    ASSERT_EQ(copy.GetStrips().size(), 1u);
    EXPECT_NE(copy.GetStrips()[0], strip);
    EXPECT_EQ(copy.GetTotalPointCount(), 2);
    EXPECT_TRUE(copy.GetStrips()[0]->IsHighLighted());
    ASSERT_NE(copy.GetStrips()[0]->GetStyle(), nullptr);
    // The style is a separate object behind the strip, so copying the strip alone is not enough:
    // the style must be duplicated too, with its colour kept.
    EXPECT_NE(copy.GetStrips()[0]->GetStyle(), strip->GetStyle());
    EXPECT_EQ(copy.GetStrips()[0]->GetStyle()->m_color[0], 1.0f);
  }
  // The copy is gone by now. The original still counting both points shows that the copy took down
  // only its own strips.
  EXPECT_EQ(s.GetTotalPointCount(), 2);
  SurfaceTriangulation t;
  EXPECT_EQ(t.GetDim(), Triangulation::eDimSurfaces);
  t.GetPatches().push_back(new PatchTriangulation);
  t.SetVertexColors(true);
  SurfaceTriangulation u;
  // Assignment is checked apart from the copy constructor used above; it too must duplicate the
  // patches and carry over the vertex colour flag.
  u = t;
  EXPECT_EQ(u.GetPatches().size(), 1u);
  EXPECT_NE(u.GetPatches()[0], t.GetPatches()[0]);
  EXPECT_TRUE(u.HasVertexColors());
  s.Clear();
  EXPECT_EQ(s.GetTotalPointCount(), 0);
}

}  // namespace
