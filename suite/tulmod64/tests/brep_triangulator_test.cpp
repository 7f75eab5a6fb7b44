// The modeller's B-Rep triangulator: closed convex solids mesh into closed,
// consistently turned meshes with outward normals, at several scales and far
// off the origin; the mesh request reaches it through the modeller; a shape
// that does not mesh leaves an empty mesh and a stored exception.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax2.hxx>

#include <map>
#include <utility>

#include "tulgme64/GeomModule.h"
#include "tulmod64/ModellerModule.h"
#include "tulmod64/OccBRepTriangulator.h"
#include "tultri64/TriangulationModule.h"

using namespace OVO_NS;

namespace {

enum EShape { eBox, eCylinder, eSphere };

// The face count sets the least number of triangles the test accepts.
struct SolidCase {
  const char* name;
  EShape shape;
  int faces;
};
void PrintTo(const SolidCase& c, std::ostream* os) { *os << c.name; }

// A solid of size s (box edge, diameter, height) centred at c.
TopoDS_Shape MakeSolid(EShape kind, double s, const gp_Pnt& c) {
  switch (kind) {
    case eBox:
      return BRepPrimAPI_MakeBox(gp_Pnt(c.X() - s / 2, c.Y() - s / 2, c.Z() - s / 2), s, s, s).Shape();
    case eCylinder:
      // The cylinder grows from its base, which therefore lies half a height below the centre.
      return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(c.X(), c.Y(), c.Z() - s / 2), gp::DZ()), s / 2, s).Shape();
    case eSphere:
      return BRepPrimAPI_MakeSphere(c, s / 2).Shape();
  }
  // Reached for a value outside the enumeration; the answer is a null shape.
  return TopoDS_Shape();
}

// Every undirected edge in exactly two triangles, every directed edge in
// one (the triangles turn the same way); every triangle facing away from
// the centre, every corner normal on its triangle's side.
void ExpectClosedAndOutward(const Mesh& mesh, const SMat& centre, double size) {
  // Edges are keyed by Vertex addresses, not positions, so two faces that fail to share their
  // vertices show up as open even where the points coincide.
  std::map<std::pair<const Vertex*, const Vertex*>, int> directed;
  int outward = 0, cornersAgree = 0, corners = 0;
  for (int i = 0; i < mesh.GetElementCount(); ++i) {
    const Simplex* t = mesh.GetTriangle(i);
    // A triangle (a, b, c) enters ab, bc and ca; its neighbour across ab has to enter ba.
    for (int k = 0; k < 3; ++k) ++directed[{t->GetVertex(k), t->GetVertex((k + 1) % 3)}];
    SMat n;
    // A triangle without a normal is not counted as outward, so the comparison with the element
    // count below fails for it.
    if (!t->CalcNormal(n)) continue;
    SMat mid = (t->GetVertex(0)->GetPosition() + t->GetVertex(1)->GetPosition() + t->GetVertex(2)->GetPosition()) * (1.0 / 3.0);
    // Valid for convex solids alone: seen from the centre, the outer side of a triangle always
    // lies in the direction of its midpoint.
    if ((mid - centre).Dot(n) > 0) ++outward;
    for (int k = 0; k < 3; ++k) {
      SMat vn;
      ++corners;
      // Corner normals come from the surface or an average, so they need not equal the triangle's
      // normal, but must lie on the same side.
      if (t->GetNormal(k, vn) && vn.Dot(n) > 0) ++cornersAgree;
    }
  }
  int unmatched = 0, doubled = 0;
  for (const auto& [edge, count] : directed) {
    // Two triangles running along an edge in the same direction mean that one of them is turned
    // over.
    if (count != 1) ++doubled;
    auto back = directed.find({edge.second, edge.first});
    // Counts edges whose opposite direction is absent or present more than once.
    if (back == directed.end() || back->second != 1) ++unmatched;
  }
  EXPECT_EQ(unmatched, 0) << "open or non-manifold edges at size " << size;
  EXPECT_EQ(doubled, 0);
  EXPECT_EQ(outward, mesh.GetElementCount());
  EXPECT_EQ(cornersAgree, corners);
}

class BRepSolid : public ::testing::TestWithParam<SolidCase> {};

TEST_P(BRepSolid, MeshesClosedWithOutwardNormals) {
  const SolidCase& c = GetParam();
  // The tolerances in the triangulator have to hold for tiny as well as huge solids.
  for (double size : {1e-3, 1.0, 1e6}) {
    for (double offset : {0.0, 1e4}) {
      // The offset grows with the size: size 1e-3 with offset 1e4 puts the centre at (10, -10, 5).
      const gp_Pnt centre(offset * size, -offset * size, offset * size * 0.5);
      auto* g = new BRepGeometry(MakeSolid(c.shape, size, centre));
      // The test's own reference keeps the geometry alive through the checks.
      g->AddRef();
      OccBRepTriangulator t(g);
      // One percent of the size, so that the fineness relative to the solid is the same at all
      // scales.
      t.SetDeviation(size * 1e-2);
      Mesh* mesh = t.GetMesh();
      // A face needs at least two triangles here: 12 for the box, 6 for the cylinder, 2 for the
      // sphere. Curved faces give more, hence no exact number.
      ASSERT_GE(mesh->GetElementCount(), 2 * c.faces) << size;
      EXPECT_TRUE(g->GetExceptions().empty());
      ExpectClosedAndOutward(*mesh, SMat(centre.X(), centre.Y(), centre.Z()), size);
      g->Release();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BRepSolid,
                         ::testing::Values(SolidCase{"Box", eBox, 6}, SolidCase{"Cylinder", eCylinder, 3},
                                           SolidCase{"Sphere", eSphere, 1}),
                         [](const ::testing::TestParamInfo<SolidCase>& p) { return std::string(p.param.name); });

// Six faces with two triangles make 12. Their 24 face nodes fall on 8 shared vertices, and as
// three faces meet in a corner, a vertex ends with three normals.
TEST(BRepTriangulator, BoxHasEightCornersSharedByItsSixFaces) {
  auto* g = new BRepGeometry(MakeSolid(eBox, 2, gp_Pnt(0, 0, 0)));
  g->AddRef();
  OccBRepTriangulator t(g);
  Mesh* mesh = t.GetMesh();
  EXPECT_EQ(mesh->GetElementCount(), 12);
  EXPECT_EQ(mesh->GetVertexCount(), 8);
  for (int i = 0; i < mesh->GetVertexCount(); ++i) EXPECT_EQ(mesh->GetVertex(i)->GetRank(), 3);
  g->Release();
}

// The triangulation module does not know B-Rep shapes itself; the class of the cached triangulator
// proves that the modeller built it. Both modules must be started before the request.
TEST(BRepTriangulator, MeshRequestGoesThroughTheModeller) {
  ASSERT_TRUE(dynaModuleModeller.StartTul_OCC_AppDll());
  DynaModuleTriangulation::StartModule();
  auto* g = new BRepGeometry(MakeSolid(eBox, 10, gp_Pnt(5, 5, 5)));
  g->AddRef();
  Dictionary d;
  d.SetString("What", "Mesh");
  d.SetPointer("Geometry", g);
  ASSERT_TRUE(dynaModuleTriangulation.Execute(&DMID_TRIANGULATION, "Get", &d));
  auto* mesh = static_cast<Mesh*>(d.GetPointer("Mesh"));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetElementCount(), 12);
  TriangulationManager* cache = dynaModuleTriangulation.GetStandaloneTriangulationManager(false);
  ASSERT_NE(cache, nullptr);
  Triangulator* t = cache->GetTriangulatorAt(g);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsKindOf(RUNTIME_CLASS(OccBRepTriangulator)));
  // Asking again returns the cached triangulator instead of a new one.
  EXPECT_EQ(cache->GetTriangulator(g, true, true), t);
  g->Release();
  // Giving up the geometry's reference takes its triangulator out of the cache too.
  EXPECT_EQ(cache->GetTriangulatorAt(g), nullptr);
  EXPECT_EQ(cache->GetCount(), 0);
}

// Covers both refusals in Construct: a right request with a geometry of another type, then an
// unknown request, which is turned away before the geometry is looked at.
TEST(BRepTriangulator, ModellerRefusesOtherConstructions) {
  Dictionary d;
  MeshGeometry* mg = new MeshGeometry;
  mg->AddRef();
  d.SetPointer("Geometry", mg);
  d.SetString("Need", "Triangulator");
  EXPECT_FALSE(dynaModuleModeller.Execute(&DMID_MODELLER, "Construct", &d));
  d.SetString("Need", "Something");
  EXPECT_FALSE(dynaModuleModeller.Execute(&DMID_MODELLER, "Construct", &d));
  // A refusal must not leave an object behind that nobody would release.
  EXPECT_EQ(d.GetPointer("Return"), nullptr);
  mg->Release();
}

TEST(BRepTriangulator, AShapeThatDoesNotMeshGivesAnEmptyMeshAndAStoredException) {
  // A face without a surface beside a vertex: not empty, nothing to mesh.
  BRep_Builder b;
  TopoDS_Compound compound;
  b.MakeCompound(compound);
  TopoDS_Face face;
  // Made without a surface, the face is visited by the triangulator but has nothing that could
  // give triangles.
  b.MakeFace(face);
  b.Add(compound, face);
  TopoDS_Vertex v;
  b.MakeVertex(v, gp_Pnt(1, 2, 3), 1e-7);
  b.Add(compound, v);
  auto* g = new BRepGeometry(compound);
  g->AddRef();
  ASSERT_FALSE(g->IsEmpty());
  OccBRepTriangulator t(g);
  Mesh* mesh = nullptr;
  // The failure has to stay inside GetMesh and show up as a stored text.
  EXPECT_NO_THROW(mesh = t.GetMesh());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetElementCount(), 0);
  EXPECT_EQ(mesh->GetVertexCount(), 0);
  ASSERT_EQ(g->GetExceptions().size(), 1u);
  // All messages MergeMeshPrimary stores contain these words, so the check holds whether the
  // mesher reports failure, throws or yields no triangles.
  EXPECT_NE(g->GetExceptions()[0].find("cannot be meshed"), std::string::npos);
  // Built once: a second request neither meshes again nor adds an entry.
  t.GetMesh();
  EXPECT_EQ(g->GetExceptions().size(), 1u);
  g->Release();
}

}  // namespace
