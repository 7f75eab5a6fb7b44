// Hidden-line projection of models into line networks: the eye frame's
// plane coordinates, shared end nodes, shapes hiding each other, outlines of
// curved faces within the chord deviation, entity frames, smooth edges, the
// polygonal removal of large models and the skipping of shapes that fail.
#include <gtest/gtest.h>

#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "geometry/lines/MLine.h"
#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "tulgme64/GeomModule.h"
#include "tulgme64/Projection.h"

using namespace Ovo;

namespace {

Entity* Solid(const char* name, const TopoDS_Shape& s) { return new Entity(name, new BRepGeometry(s)); }

// The eye frame of a front view from -Y (x along X, y along Z), its origin
// at o.
Frame FrontEye(const gp_Pnt& o) { return Frame(SMat(o.X(), o.Y(), o.Z()), SMat(1, 0, 0), SMat(0, 0, 1)); }
Frame BackEye(const gp_Pnt& o) { return Frame(SMat(o.X(), o.Y(), o.Z()), SMat(-1, 0, 0), SMat(0, 0, 1)); }

std::vector<ProjectedEntity> ProjectAll(const Model& m, const Frame& eye, BYTE options = 0, bool* polygonal = nullptr) {
  ContextProjection rec;
  rec.m_nOptions = options;
  ModelProjector proj(eye, rec);
  std::vector<ProjectedEntity> out;
  EXPECT_TRUE(proj.Project(m, out));
  if (polygonal != nullptr) *polygonal = proj.UsedPolygonal();
  return out;
}

int LineCount(const NetworkMLine& n) { return static_cast<int>(n.GetCount()); }
int NodeCount(const NetworkMLine& n) { return static_cast<int>(const_cast<NetworkMLine&>(n).GetNodes().GetCount()); }

// Node degrees from the lines' ends.
std::map<const Point2D*, int> Degrees(const NetworkMLine& n) {
  std::map<const Point2D*, int> deg;
  for (POSITION pos = n.GetHeadPosition(); pos != nullptr;) {
    const MLine* l = n.GetNext(pos);
    ++deg[l->GetP()];
    ++deg[l->GetQ()];
  }
  return deg;
}

struct Bounds {
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
};
Bounds NodeBounds(const NetworkMLine& n) {
  Bounds b;
  for (POSITION pos = const_cast<NetworkMLine&>(n).GetNodes().GetHeadPosition(); pos != nullptr;) {
    const Point2D* p = static_cast<const Point2D*>(const_cast<NetworkMLine&>(n).GetNodes().GetNext(pos));
    b.x0 = std::min(b.x0, p->m_x);
    b.x1 = std::max(b.x1, p->m_x);
    b.y0 = std::min(b.y0, p->m_y);
    b.y1 = std::max(b.y1, p->m_y);
  }
  return b;
}

struct ScaleCase {
  double scale;
  double offset;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << "scale " << c.scale << " offset " << c.offset; }

class ProjectionScales : public ::testing::TestWithParam<ScaleCase> {};

}  // namespace

// A box seen from the front is its front face: four lines, four shared
// corners, in the eye's plane coordinates (relative to the eye).
TEST_P(ProjectionScales, BoxFrontViewIsARectangleInEyeCoordinates) {
  const double s = GetParam().scale, off = GetParam().offset;
  const gp_Pnt corner(off, off, -off);
  Model m;
  m.AddEntity(Solid("box", BRepPrimAPI_MakeBox(corner, 100 * s, 50 * s, 20 * s).Shape()));
  const gp_Pnt eye(off + 30 * s, off - 1000 * s, -off + 5 * s);
  std::vector<ProjectedEntity> out = ProjectAll(m, FrontEye(eye));
  ASSERT_EQ(out.size(), 1u);
  const NetworkMLine& net = *out[0].network;
  EXPECT_EQ(LineCount(net), 4);
  EXPECT_EQ(NodeCount(net), 4);
  for (const auto& [p, d] : Degrees(net)) EXPECT_EQ(d, 2);
  const Bounds b = NodeBounds(net);
  const double tol = 1e-7 * 100 * s + 1e-9 * std::fabs(off);
  EXPECT_NEAR(b.x0, -30 * s, tol);
  EXPECT_NEAR(b.x1, 70 * s, tol);
  EXPECT_NEAR(b.y0, -5 * s, tol);
  EXPECT_NEAR(b.y1, 15 * s, tol);
}

INSTANTIATE_TEST_SUITE_P(Scales, ProjectionScales,
                         ::testing::Values(ScaleCase{1e-3, 0}, ScaleCase{1, 0}, ScaleCase{1, 1e4}, ScaleCase{1e3, 1e5},
                                           ScaleCase{1e6, 0}, ScaleCase{1e6, 1e8}));

TEST(Projection, GeneralViewOfABoxShowsNineEdgesOnSevenNodes) {
  Model m;
  m.AddEntity(Solid("box", BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape()));
  // Looking from (1, -1, 1) towards the box: three faces in view.
  const Frame eye(SMat(30, -30, 30), SMat(1, 1, 0), SMat(-1, 1, 2));
  std::vector<ProjectedEntity> out = ProjectAll(m, eye);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(LineCount(*out[0].network), 9);
  EXPECT_EQ(NodeCount(*out[0].network), 7);
  // The near corner and the three corners of the outline it reaches.
  int three = 0, two = 0;
  for (const auto& [p, d] : Degrees(*out[0].network)) {
    three += d == 3;
    two += d == 2;
  }
  EXPECT_EQ(three, 4);
  EXPECT_EQ(two, 3);
}

TEST(Projection, ShapesHideEachOther) {
  Model m;
  m.AddEntity(Solid("big", BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 100, 50, 20).Shape()));
  m.AddEntity(Solid("small", BRepPrimAPI_MakeBox(gp_Pnt(40, -10, 5), 20, 10, 10).Shape()));
  // From the front the small box stands before the big one.
  std::vector<ProjectedEntity> front = ProjectAll(m, FrontEye(gp_Pnt(0, -500, 0)));
  ASSERT_EQ(front.size(), 2u);
  EXPECT_EQ(front[0].entity->GetName(), "big");
  EXPECT_EQ(LineCount(*front[0].network), 4);
  EXPECT_EQ(LineCount(*front[1].network), 4);
  // From the back the big box hides it completely.
  std::vector<ProjectedEntity> back = ProjectAll(m, BackEye(gp_Pnt(0, 500, 0)));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(LineCount(*back[0].network), 4);
  EXPECT_EQ(LineCount(*back[1].network), 0);
  EXPECT_EQ(NodeCount(*back[1].network), 0);
}

TEST(Projection, CurvedOutlinesWithinTheChordDeviation) {
  const double r = 10;
  Model m;
  m.AddEntity(Solid("sphere", BRepPrimAPI_MakeSphere(gp_Pnt(5, 0, 7), r).Shape()));
  std::vector<ProjectedEntity> out = ProjectAll(m, FrontEye(gp_Pnt(0, -100, 0)));
  ASSERT_EQ(out.size(), 1u);
  const NetworkMLine& net = *out[0].network;
  ASSERT_GT(LineCount(net), 16);
  // The outline is a closed chain around the centre (5, 7): nodes on the
  // circle, chords inside it by no more than the deviation (1e-3 of the
  // sphere's bounding diagonal).
  const double dev = 1e-3 * std::sqrt(3.0) * 2 * r;
  for (POSITION pos = net.GetHeadPosition(); pos != nullptr;) {
    const MLine* l = net.GetNext(pos);
    for (const Point2D* p : {l->GetP(), l->GetQ()}) EXPECT_NEAR(std::hypot(p->m_x - 5, p->m_y - 7), r, 1e-6);
    const double mx = 0.5 * (l->GetP()->m_x + l->GetQ()->m_x), my = 0.5 * (l->GetP()->m_y + l->GetQ()->m_y);
    EXPECT_GT(std::hypot(mx - 5, my - 7), r - dev - 1e-9);
  }
  for (const auto& [p, d] : Degrees(net)) EXPECT_EQ(d, 2);

  // A standing cylinder from the front: a rectangle of its silhouette lines
  // and its edge-on circles.
  Model c;
  c.AddEntity(Solid("cyl", BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ()), 10, 30).Shape()));
  std::vector<ProjectedEntity> cy = ProjectAll(c, FrontEye(gp_Pnt(0, -100, 0)));
  ASSERT_EQ(cy.size(), 1u);
  const Bounds b = NodeBounds(*cy[0].network);
  EXPECT_NEAR(b.x0, -10, 1e-6);
  EXPECT_NEAR(b.x1, 10, 1e-6);
  EXPECT_NEAR(b.y0, 0, 1e-6);
  EXPECT_NEAR(b.y1, 30, 1e-6);
  for (const auto& [p, d] : Degrees(*cy[0].network)) EXPECT_GE(d, 2) << p->m_x << " " << p->m_y;
}

TEST(Projection, EntityFramesPlaceChildrenAndHiddenEntitiesAreLeftOut) {
  Model m;
  Entity* parent = Solid("parent", BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape());
  Entity* child = Solid("child", BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape());
  Entity* hidden = Solid("hidden", BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape());
  ASSERT_TRUE(m.AddEntity(parent));
  parent->SetFrame(Frame(SMat(100, 0, 0), SMat(1, 0, 0), SMat(0, 1, 0)));
  ASSERT_TRUE(parent->AddChild(child));
  child->SetFrame(Frame(SMat(0, 0, 50), SMat(1, 0, 0), SMat(0, 1, 0)));
  ASSERT_TRUE(m.AddEntity(hidden));
  hidden->SetVisible(false);
  std::vector<ProjectedEntity> out = ProjectAll(m, FrontEye(gp_Pnt(0, -100, 0)));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].entity, child);
  const Bounds b = NodeBounds(*out[1].network);
  EXPECT_NEAR(b.x0, 100, 1e-6);
  EXPECT_NEAR(b.y0, 50, 1e-6);
  EXPECT_NEAR(b.y1, 60, 1e-6);
}

TEST(Projection, SmoothEdgesOnRequest) {
  BRepPrimAPI_MakeBox box(gp_Pnt(0, 0, 0), 40, 30, 20);
  BRepFilletAPI_MakeFillet fillet(box.Shape());
  for (TopExp_Explorer ex(box.Shape(), TopAbs_EDGE); ex.More(); ex.Next()) fillet.Add(3, TopoDS::Edge(ex.Current()));
  Model m;
  m.AddEntity(Solid("rounded", fillet.Shape()));
  const Frame eye(SMat(100, -100, 100), SMat(1, 1, 0), SMat(-1, 1, 2));
  const int plain = LineCount(*ProjectAll(m, eye)[0].network);
  const int smooth = LineCount(*ProjectAll(m, eye, ContextProjection::eProjectSmoothEdges)[0].network);
  EXPECT_GT(plain, 0);
  EXPECT_GT(smooth, plain);
}

TEST(Projection, LargeModelsTakeThePolygonalRemoval) {
  Model m;
  const int n = ModelProjector::kPolyFaceCount / 6 + 1;
  for (int i = 0; i < n; ++i) m.AddEntity(Solid("b", BRepPrimAPI_MakeBox(gp_Pnt(20.0 * (i % 25), 0, 20.0 * (i / 25)), 10, 10, 10).Shape()));
  bool poly = false;
  std::vector<ProjectedEntity> out = ProjectAll(m, FrontEye(gp_Pnt(0, -100, 0)), 0, &poly);
  EXPECT_TRUE(poly);
  ASSERT_EQ(out.size(), static_cast<size_t>(n));
  // Each box shows its front square.
  for (const ProjectedEntity& pe : out) {
    const Bounds b = NodeBounds(*pe.network);
    EXPECT_NEAR(b.x1 - b.x0, 10, 1e-6);
    EXPECT_NEAR(b.y1 - b.y0, 10, 1e-6);
  }
}

TEST(Projection, AShapeThatFailsIsSkippedWithAnError) {
  // The removal cannot build the curves of a sphere of radius 1e300.
  Model m;
  m.AddEntity(Solid("good", BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape()));
  m.AddEntity(Solid("huge", BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 1e300).Shape()));
  theState.ClearErrors();
  std::vector<ProjectedEntity> out = ProjectAll(m, FrontEye(gp_Pnt(0, -100, 0)));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].entity->GetName(), "good");
  // The good box keeps its own scale: four corners, not one.
  EXPECT_EQ(LineCount(*out[0].network), 4);
  EXPECT_EQ(NodeCount(*out[0].network), 4);
  ASSERT_EQ(theState.GetErrorCount(), 1);
  EXPECT_EQ(theState.GetLastError().rfind("Projection failed: huge: ", 0), 0u) << theState.GetLastError();
  // Alone it fails the projection.
  Model bad;
  bad.AddEntity(Solid("huge", BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 1e300).Shape()));
  ModelProjector proj(FrontEye(gp_Pnt(0, -100, 0)), ContextProjection());
  std::vector<ProjectedEntity> none;
  EXPECT_FALSE(proj.Project(bad, none));
  EXPECT_TRUE(none.empty());
  theState.ClearErrors();
}

TEST(Projection, NothingToProject) {
  Model m;
  ModelProjector proj(FrontEye(gp_Pnt(0, -1, 0)), ContextProjection());
  std::vector<ProjectedEntity> out;
  EXPECT_FALSE(proj.Project(m, out));
  m.AddEntity(new Entity("empty"));
  EXPECT_FALSE(proj.Project(m, out));
  EXPECT_TRUE(out.empty());
}

// The 2D view's drawing: one network item per entity that shows edges, the
// model holding each item's one reference; what the model held stays.
TEST(Projection, IntoASceneOfNetworkItems) {
  Model m;
  m.AddEntity(Solid("big", BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 100, 50, 20).Shape()));
  m.AddEntity(Solid("small", BRepPrimAPI_MakeBox(gp_Pnt(40, 60, 5), 20, 10, 10).Shape()));  // behind
  Model2D scene;
  scene.SetByVal(true);
  scene.AddTail(new SceneItem2DNetwork());  // an item that was there before
  ModelProjector proj(FrontEye(gp_Pnt(0, -500, 0)), ContextProjection());
  ASSERT_TRUE(proj.Project(m, scene));
  ASSERT_EQ(scene.GetCount(), 2);  // the hidden box gives no item
  auto* item = static_cast<SceneItem2D*>(scene.GetTail());
  ASSERT_TRUE(item->IsKindOf(RUNTIME_CLASS(SceneItem2DNetwork)));
  EXPECT_EQ(item->GetRefCount(), 1);
  EXPECT_EQ(LineCount(static_cast<SceneItem2DNetwork*>(item)->GetNetwork()), 4);
  RangeR12D box;
  item->GetBoundingRectangle(box);
  EXPECT_NEAR(box[0].GetMin(), 0, 1e-9);
  EXPECT_NEAR(box[0].GetMax(), 100, 1e-9);
  EXPECT_NEAR(box[1].GetMax(), 20, 1e-9);
  Model empty;
  EXPECT_FALSE(proj.Project(empty, scene));
  EXPECT_EQ(scene.GetCount(), 2);
}
