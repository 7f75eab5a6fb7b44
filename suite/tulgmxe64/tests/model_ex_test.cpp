// The geometry extension of a model: its slot on the model, the drawings
// (projection and section) against Open CASCADE's own results at several
// scales and far from the origin, a shape the section fails on, the
// sketch requests with their reference counts, and the clipping by prisms
// against a direct Boolean cut.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/lines/MLine.h"
#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "tests/support/Frames.h"
#include "tulbl64/modules.h"
#include "tulgme64/GeomModule.h"
#include "tulgmxe64/ModelEx.h"
#include "tulgmxe64/Prism.h"
#include "tulgmxe64/Section.h"

namespace {

using Ovo::BRepGeometry;
using Ovo::ContextProjection;
using Ovo::Entity;
using Ovo::Model;
using Ovo::Model2D;
using Ovo::ModelEx;
using Ovo::ModelExCommand;
using Ovo::NetworkMLine;
using Ovo::OW;
using Ovo::Prism;
using Ovo::QC;
using Ovo::RefObj;
using Ovo::SceneItem2DNetwork;
using Ovo::SMat;
using Ovo::theState;
using Scale = testutil::Frame;

Entity* Solid(const char* name, const TopoDS_Shape& s) { return new Entity(name, new BRepGeometry(s)); }

// A face without a surface: what a damaged file can leave; the section
// algorithm refuses it.
TopoDS_Shape BrokenFace() {
  TopoDS_Face f;
  BRep_Builder().MakeFace(f);
  return f;
}

double CurveLength(const TopoDS_Shape& edges) {
  double sum = 0;
  for (TopExp_Explorer ex(edges, TopAbs_EDGE); ex.More(); ex.Next())
    sum += GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(TopoDS::Edge(ex.Current())));
  return sum;
}

double Volume(const TopoDS_Shape& s) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(s, props);
  return props.Mass();
}

double NetworkLength(const NetworkMLine& net) {
  double sum = 0;
  for (POSITION pos = net.GetHeadPosition(); pos != nullptr;) {
    const Ovo::MLine* l = net.GetNext(pos);
    sum += std::hypot(l->GetQ()->m_x - l->GetP()->m_x, l->GetQ()->m_y - l->GetP()->m_y);
  }
  return sum;
}

int NodeCount(const NetworkMLine& net) { return static_cast<int>(const_cast<NetworkMLine&>(net).GetNodes().GetCount()); }

struct Bounds {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
};
Bounds NodeBounds(const NetworkMLine& net) {
  Bounds b;
  for (POSITION pos = net.GetHeadPosition(); pos != nullptr;) {
    const Ovo::MLine* l = net.GetNext(pos);
    for (const Ovo::Point2D* p : {l->GetP(), l->GetQ()}) {
      b.x0 = std::min(b.x0, p->m_x);
      b.x1 = std::max(b.x1, p->m_x);
      b.y0 = std::min(b.y0, p->m_y);
      b.y1 = std::max(b.y1, p->m_y);
    }
  }
  return b;
}

// The scene's network items in order; the scene keeps them.
std::vector<SceneItem2DNetwork*> Items(Model2D& scene) {
  std::vector<SceneItem2DNetwork*> out;
  for (POSITION pos = scene.GetHeadPosition(); pos != nullptr;)
    out.push_back(static_cast<SceneItem2DNetwork*>(static_cast<Ovo::SceneItem2D*>(scene.GetNext(pos))));
  return out;
}

// A 2D scene on the stack (its destruction releases its items).
struct Scene {
  Model2D m;
  Scene() { m.SetByVal(true); }
};

// The test's scene at a scale and offset: a 40 x 30 x 20 box at the
// offset and a cylinder of radius 8 and height 25 standing 60 along x from
// it, both scaled.
struct Placement {
  Scale f;
  double oz() const { return -f.oy; }
  gp_Pnt At(double x, double y, double z) const { return gp_Pnt(f.X(x), f.Y(y), oz() + f.s * z); }
  TopoDS_Shape Box() const { return BRepPrimAPI_MakeBox(At(0, 0, 0), 40 * f.s, 30 * f.s, 20 * f.s).Shape(); }
  TopoDS_Shape Cylinder() const {
    return BRepPrimAPI_MakeCylinder(gp_Ax2(At(60, 15, 0), gp::DZ()), 8 * f.s, 25 * f.s).Shape();
  }
  void Fill(Model& m) const {
    m.AddEntity(Solid("box", Box()));
    m.AddEntity(Solid("cylinder", Cylinder()));
  }
};

// ---------------------------------------------------------------- the slot
TEST(ModelExSlot, GetExCreatesOnlyWhenAskedAndKeepsOnePerModel) {
  EXPECT_EQ(ModelEx::GetEx(nullptr, true), nullptr);
  Model m;
  EXPECT_EQ(ModelEx::GetEx(&m, false), nullptr);
  ModelEx* ex = ModelEx::GetEx(&m, true);
  ASSERT_NE(ex, nullptr);
  EXPECT_EQ(ex->GetModel(), &m);
  EXPECT_EQ(ModelEx::GetEx(&m, true), ex);
  EXPECT_EQ(ModelEx::GetEx(&m, false), ex);
  EXPECT_EQ(ex->GetLastCommand().GetKind(), ModelExCommand::eKindNone);
}

// ---------------------------------------------------------------- drawings
class Drawing : public ::testing::TestWithParam<Scale> {};

// The projection's visible edges: the network lengths are those of Open
// CASCADE's own visible and outline edges within the chord deviation.
TEST_P(Drawing, ProjectionFollowsTheHiddenLineRemoval) {
  const Placement p{GetParam()};
  struct View {
    const char* name;
    Ovo::Frame eye;
  };
  const View views[] = {
      {"front", Ovo::Frame(SMat(p.f.ox, p.f.oy - 500 * p.f.s, 0), SMat(1, 0, 0), SMat(0, 0, 1))},
      {"top", Ovo::Frame(SMat(0, 0, p.oz() + 500 * p.f.s), SMat(1, 0, 0), SMat(0, 1, 0))},
  };
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    Model m;
    p.Fill(m);
    Scene scene;
    ASSERT_TRUE(ModelEx::GetEx(&m, true)->Project(v.eye, ModelEx::eGeomProjection, scene.m, ContextProjection()));
    const std::vector<SceneItem2DNetwork*> items = Items(scene.m);
    ASSERT_EQ(items.size(), 2u);

    const TopoDS_Shape shapes[] = {p.Box(), p.Cylinder()};
    Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
    for (const TopoDS_Shape& s : shapes) algo->Add(s);
    algo->Projector(HLRAlgo_Projector(v.eye.GetAx3().Ax2()));
    algo->Update();
    algo->Hide();
    HLRBRep_HLRToShape toShape(algo);
    for (size_t i = 0; i < 2; ++i) {
      double expected = 0;
      for (const TopoDS_Shape& part : {toShape.VCompound(shapes[i]), toShape.OutLineVCompound(shapes[i])}) {
        if (part.IsNull()) continue;
        BRepLib::BuildCurves3d(part);
        expected += CurveLength(part);
      }
      EXPECT_GT(expected, 0);
      EXPECT_NEAR(NetworkLength(items[i]->GetNetwork()), expected, 1e-3 * expected) << "entity " << i;
    }
    // The box in the frame's coordinates: its front face, or its top.
    const Bounds b = NodeBounds(items[0]->GetNetwork());
    const double tol = 1e-6 * std::max(p.f.Magnitude(100), 1.0);
    EXPECT_NEAR(b.x1 - b.x0, 40 * p.f.s, tol);
    EXPECT_NEAR(b.y1 - b.y0, (v.name[0] == 'f' ? 20 : 30) * p.f.s, tol);
  }
}

// The section by the frame's plane through the middle of the box and the
// cylinder's axis: curve lengths as Open CASCADE's own section, shared
// corners, the frame's coordinates.
TEST_P(Drawing, IntersectionFollowsTheSectionAlgorithm) {
  const Placement p{GetParam()};
  const gp_Pnt o = p.At(0, 15, 0);
  const Ovo::Frame plane(SMat(o.X(), o.Y(), o.Z()), SMat(1, 0, 0), SMat(0, 0, 1));
  Model m;
  p.Fill(m);
  Scene scene;
  theState.ClearErrors();
  ASSERT_TRUE(ModelEx::GetEx(&m, true)->Project(plane, ModelEx::eGeomIntersection, scene.m, ContextProjection()));
  EXPECT_EQ(theState.GetErrorCount(), 0);
  const std::vector<SceneItem2DNetwork*> items = Items(scene.m);
  ASSERT_EQ(items.size(), 2u);
  const TopoDS_Shape shapes[] = {p.Box(), p.Cylinder()};
  for (size_t i = 0; i < 2; ++i) {
    BRepAlgoAPI_Section reference(shapes[i], gp_Pln(plane.GetAx3()), true);
    const double expected = CurveLength(reference.Shape());
    EXPECT_NEAR(NetworkLength(items[i]->GetNetwork()), expected, 1e-9 * expected) << "entity " << i;
  }
  EXPECT_NEAR(NetworkLength(items[0]->GetNetwork()), 120 * p.f.s, 1e-9 * p.f.Magnitude(100));
  // The box's rectangle: four lines meeting in four nodes.
  EXPECT_EQ(items[0]->GetNetwork().GetCount(), 4);
  EXPECT_EQ(NodeCount(items[0]->GetNetwork()), 4);
  const Bounds b = NodeBounds(items[0]->GetNetwork());
  const double tol = 1e-9 * p.f.Magnitude(100);
  EXPECT_NEAR(b.x0, 0, tol);
  EXPECT_NEAR(b.x1, 40 * p.f.s, tol);
  EXPECT_NEAR(b.y0, 0, tol);
  EXPECT_NEAR(b.y1, 20 * p.f.s, tol);
  // The cylinder's cut through its axis: 16 x 25 from x = 52 to 68.
  const Bounds c = NodeBounds(items[1]->GetNetwork());
  EXPECT_NEAR(c.x0, 52 * p.f.s, tol);
  EXPECT_NEAR(c.x1, 68 * p.f.s, tol);
  EXPECT_NEAR(c.y1, 25 * p.f.s, tol);
}

INSTANTIATE_TEST_SUITE_P(Frames, Drawing, ::testing::ValuesIn(testutil::Frames()),
                         [](const auto& c) { return c.param.Id(); });

TEST(ModelExDrawing, AShapeTheSectionFailsOnIsSkippedWithAnError) {
  Model m;
  m.AddEntity(Solid("box", BRepPrimAPI_MakeBox(gp_Pnt(0, -5, 0), 10, 10, 10).Shape()));
  m.AddEntity(Solid("broken", BrokenFace()));
  const Ovo::Frame plane(SMat(0, 0, 0), SMat(1, 0, 0), SMat(0, 0, 1));
  Scene scene;
  theState.ClearErrors();
  ModelEx* ex = ModelEx::GetEx(&m, true);
  ASSERT_TRUE(ex->Project(plane, ModelEx::eGeomIntersection, scene.m, ContextProjection()));
  ASSERT_EQ(scene.m.GetCount(), 1);
  EXPECT_NEAR(NetworkLength(Items(scene.m)[0]->GetNetwork()), 40, 1e-9);
  ASSERT_EQ(theState.GetErrorCount(), 1);
  EXPECT_EQ(theState.GetLastError().rfind("Section failed: broken: ", 0), 0u) << theState.GetLastError();
  // Alone it fails the drawing.
  m.RemoveEntity(m.GetEntity(0));
  EXPECT_FALSE(ex->Project(plane, ModelEx::eGeomIntersection, scene.m, ContextProjection()));
  EXPECT_EQ(scene.m.GetCount(), 1);
  theState.ClearErrors();
}

// Entities are cut where their frames and their parents' place them; an
// invisible entity is not cut, nor what lies below it.
TEST(ModelExDrawing, TheSectionCutsEntitiesWhereTheyStand) {
  Model m;
  auto* parent = new Entity("parent");
  parent->SetFrame(Ovo::Frame(SMat(100, 0, 0), SMat(0, 1, 0), SMat(-1, 0, 0)));  // turned about z
  auto* child = Solid("child", BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 20, 30).Shape());
  child->SetFrame(Ovo::Frame(SMat(0, 5, 0), SMat(1, 0, 0), SMat(0, 1, 0)));
  parent->AddChild(child);
  m.AddEntity(parent);
  auto* hidden = new Entity("hidden");
  hidden->SetVisible(false);
  hidden->AddChild(Solid("below hidden", BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape()));
  m.AddEntity(hidden);
  // Placed, the child covers x 75..95, y 0..10, z 0..30. The plane y = 5
  // seen from the front: x along the model's x, y along z.
  const Ovo::Frame plane(SMat(0, 5, 0), SMat(1, 0, 0), SMat(0, 0, 1));
  Scene scene;
  ASSERT_TRUE(ModelEx::GetEx(&m, true)->Project(plane, ModelEx::eGeomIntersection, scene.m, ContextProjection()));
  ASSERT_EQ(scene.m.GetCount(), 1);
  const Bounds b = NodeBounds(Items(scene.m)[0]->GetNetwork());
  EXPECT_NEAR(b.x0, 75, 1e-9);
  EXPECT_NEAR(b.x1, 95, 1e-9);
  EXPECT_NEAR(b.y0, 0, 1e-9);
  EXPECT_NEAR(b.y1, 30, 1e-9);
}

TEST(ModelExDrawing, NothingToDrawOrAnUnknownTypeAnswersFalse) {
  Model m;
  const Ovo::Frame plane(SMat(0, 0, 0), SMat(1, 0, 0), SMat(0, 0, 1));
  ModelEx* ex = ModelEx::GetEx(&m, true);
  Scene scene;
  EXPECT_FALSE(ex->Project(plane, ModelEx::eGeomIntersection, scene.m, ContextProjection()));
  EXPECT_FALSE(ex->Project(plane, ModelEx::eGeomProjection, scene.m, ContextProjection()));
  m.AddEntity(Solid("box", BRepPrimAPI_MakeBox(gp_Pnt(0, -5, 0), 10, 10, 10).Shape()));
  EXPECT_FALSE(ex->Project(plane, 2, scene.m, ContextProjection()));
  EXPECT_EQ(scene.m.GetCount(), 0);
  // The plane misses the box: the drawing is done and empty.
  const Ovo::Frame away(SMat(0, 100, 0), SMat(1, 0, 0), SMat(0, 0, 1));
  EXPECT_TRUE(ex->Project(away, ModelEx::eGeomIntersection, scene.m, ContextProjection()));
  EXPECT_EQ(scene.m.GetCount(), 0);
  // The model's own projection is the hidden-line one.
  EXPECT_TRUE(m.Project(plane, scene.m, ContextProjection()));
  ASSERT_EQ(scene.m.GetCount(), 1);
  EXPECT_NEAR(NetworkLength(Items(scene.m)[0]->GetNetwork()), 40, 1e-9);
}

// ---------------------------------------------------------------- requests
// A 2D view context stand-in that counts its deletions.
class Context : public RefObj {
 public:
  explicit Context(int* deleted) : m_pDeleted(deleted) {}
  ~Context() override { ++*m_pDeleted; }

 private:
  int* m_pDeleted;
};

QC Request(LONG code, LONG word, void* requester, LONG type) {
  QC q(&Ovo::DMID_GEOMEX);
  q.m_nCode = code;
  q.m_nEventParam = word;
  q.m_pRequester = requester;
  q.m_nEventType = type;
  return q;
}

TEST(ModelExRequests, ThePreviousViewOfAFreshModelIsNotThere) {
  Model m;
  int sentinel = 0;
  QC q = Request(ModelEx::kCodeSketch, ModelEx::eSketchPrevious, &sentinel, 7);
  EXPECT_FALSE(m.ExecuteRequest(q));
  EXPECT_FALSE(q.IsFound());
  EXPECT_EQ(q.m_pRequester, &sentinel);
  EXPECT_EQ(q.m_nEventType, 7);
  EXPECT_EQ(ModelEx::GetEx(&m, false), nullptr);  // asking created nothing
}

TEST(ModelExRequests, ALineSketchRecordsTheContextAndThePreviousViewHandsItBack) {
  int deleted = 0;
  auto* ctx = new Context(&deleted);
  ctx->AddRef();  // the sender's
  {
    Model m;
    QC line = Request(ModelEx::kCodeSketch, ModelEx::eSketchLine, static_cast<RefObj*>(ctx), 3);
    ASSERT_TRUE(m.ExecuteRequest(line));
    EXPECT_TRUE(line.IsFound());
    EXPECT_EQ(line.m_hr, S_OK);
    ModelEx* ex = ModelEx::GetEx(&m, false);
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->GetLastCommand().GetKind(), ModelExCommand::eKindSketch2D);
    EXPECT_EQ(ex->GetLastCommand().GetContext(), ctx);
    EXPECT_EQ(ex->GetLastCommand().GetViewType(), 3);
    EXPECT_EQ(ctx->GetRefCount(), 2);
    ctx->Release();  // the sender lets go; the record keeps it alive
    EXPECT_EQ(deleted, 0);

    QC back = Request(ModelEx::kCodeSketch, ModelEx::eSketchPrevious, nullptr, 0);
    ASSERT_TRUE(m.ExecuteRequest(back));
    EXPECT_EQ(back.m_pRequester, static_cast<RefObj*>(ctx));
    EXPECT_EQ(back.m_nEventType, 3);
    EXPECT_EQ(ctx->GetRefCount(), 1);  // the caller's now
    EXPECT_EQ(ex->GetLastCommand().GetContext(), nullptr);
    // Given up once: a second ask finds nothing.
    QC again = Request(ModelEx::kCodeSketch, ModelEx::eSketchPrevious, nullptr, 0);
    EXPECT_FALSE(m.ExecuteRequest(again));
    EXPECT_EQ(again.m_pRequester, nullptr);
  }
  EXPECT_EQ(deleted, 0);  // the model's end does not touch what it gave away
  static_cast<RefObj*>(ctx)->Release();
  EXPECT_EQ(deleted, 1);
}

TEST(ModelExRequests, TheRecordReleasesAReplacedContextAndItsOwnWithTheModel) {
  int deletedA = 0, deletedB = 0;
  {
    Model m;
    QC a = Request(ModelEx::kCodeSketch, ModelEx::eSketchLine, static_cast<RefObj*>(new Context(&deletedA)), 2);
    ASSERT_TRUE(m.ExecuteRequest(a));
    QC b = Request(ModelEx::kCodeSketch, ModelEx::eSketchLine, static_cast<RefObj*>(new Context(&deletedB)), 2);
    ASSERT_TRUE(m.ExecuteRequest(b));
    EXPECT_EQ(deletedA, 1);
    EXPECT_EQ(deletedB, 0);
    // A sketch without a previous context records none.
    QC none = Request(ModelEx::kCodeSketch, ModelEx::eSketchLine, nullptr, 3);
    ASSERT_TRUE(m.ExecuteRequest(none));
    EXPECT_EQ(deletedB, 1);
    QC back = Request(ModelEx::kCodeSketch, ModelEx::eSketchPrevious, nullptr, 0);
    EXPECT_FALSE(m.ExecuteRequest(back));
    QC c = Request(ModelEx::kCodeSketch, ModelEx::eSketchLine, static_cast<RefObj*>(new Context(&deletedA)), 2);
    ASSERT_TRUE(m.ExecuteRequest(c));
  }
  EXPECT_EQ(deletedA, 2);
}

TEST(ModelExRequests, OtherCodesWordsAndTargetsAreNotAnswered) {
  int deleted = 0;
  Model m;
  QC line = Request(ModelEx::kCodeSketch, ModelEx::eSketchLine, static_cast<RefObj*>(new Context(&deleted)), 2);
  ASSERT_TRUE(m.ExecuteRequest(line));
  struct Case {
    const char* name;
    const GUID* target;
    LONG code, word;
  };
  const Case cases[] = {
      {"another code", &Ovo::DMID_GEOMEX, 14, ModelEx::eSketchPrevious},
      {"another word", &Ovo::DMID_GEOMEX, ModelEx::kCodeSketch, 1},
      {"the geometry module", &Ovo::DMID_GEOM, ModelEx::kCodeSketch, ModelEx::eSketchPrevious},
      {"no target", nullptr, ModelEx::kCodeSketch, ModelEx::eSketchPrevious},
  };
  for (const Case& c : cases) {
    QC q = Request(c.code, c.word, nullptr, 0);
    q.m_pModuleId = c.target;
    EXPECT_FALSE(m.ExecuteRequest(q)) << c.name;
    EXPECT_EQ(q.m_pRequester, nullptr) << c.name;
  }
  EXPECT_NE(ModelEx::GetEx(&m, false)->GetLastCommand().GetContext(), nullptr);
}

// ---------------------------------------------------------------- clipping
// A model client noting the entities whose content it is told changed.
struct ContentClient : INotify {
  std::vector<LONG_PTR> changed;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE OnNotify(VynNotify* r) override {
    if (r->subCode == Model::kSubCodeContent) changed.push_back(r->object);
    return S_OK;
  }
};

struct PrismCase {
  const char* name;
  bool clockwise;  // the profile's turning sense
  double z;        // the profile's plane, in units of the scale
  double depth;    // in units of the scale
};
void PrintTo(const PrismCase& c, std::ostream* os) { *os << c.name; }

class Clipping : public ::testing::TestWithParam<std::tuple<PrismCase, Scale>> {};

// A 10 x 10 square above or below the box, swept through its whole height:
// the box keeps what lies outside, as a direct cut gives it.
TEST_P(Clipping, EveryEntityKeepsWhatLiesOutsideThePrism) {
  const auto& [pc, f] = GetParam();
  const Placement p{f};
  // The profile in a frame on the box's top plane, its x along the model's.
  const gp_Pnt top = p.At(0, 0, pc.z);
  const Ovo::Frame frame(SMat(top.X(), top.Y(), top.Z()), SMat(1, 0, 0), SMat(0, 1, 0));
  std::vector<gp_Pnt2d> square = {{35 * f.s, 10 * f.s}, {45 * f.s, 10 * f.s}, {45 * f.s, 20 * f.s}, {35 * f.s, 20 * f.s}};
  if (pc.clockwise) std::reverse(square.begin(), square.end());
  Prism prism(square, frame, pc.depth * f.s);
  const TopoDS_Shape tool = prism.GetShape();
  ASSERT_FALSE(tool.IsNull());
  EXPECT_NEAR(Volume(tool), 100 * std::fabs(pc.depth) * f.s * f.s * f.s, 1e-9 * Volume(tool));

  Model m;
  p.Fill(m);
  const DWORD before = m.GetTimeModified();
  OW op(OW::eTypeClipPrism, prism);
  ASSERT_TRUE(ModelEx::GetEx(&m, true)->Clip(op));
  EXPECT_TRUE(m.IsModified(before));
  const double boxCut = Volume(BRepAlgoAPI_Cut(p.Box(), tool).Shape());
  const double box = Volume(p.Box());
  const double got = Volume(static_cast<BRepGeometry*>(m.GetEntity(0)->GetGeometry())->GetShape());
  EXPECT_NEAR(got, boxCut, 1e-9 * box);
  // The prism takes a 5 x 10 corner strip out of the box's full height.
  EXPECT_NEAR(got, box - 5 * 10 * 20 * f.s * f.s * f.s, 1e-6 * box);
  // The cylinder lies apart and keeps its volume.
  const double cyl = Volume(p.Cylinder());
  EXPECT_NEAR(Volume(static_cast<BRepGeometry*>(m.GetEntity(1)->GetGeometry())->GetShape()), cyl, 1e-9 * cyl);
}

const PrismCase kPrisms[] = {
    {"counter_clockwise_down", false, 30, -40},
    {"clockwise_down", true, 30, -40},
    {"counter_clockwise_up_from_below", false, -10, 40},
};

INSTANTIATE_TEST_SUITE_P(Frames, Clipping,
                         ::testing::Combine(::testing::ValuesIn(kPrisms),
                                            ::testing::ValuesIn(testutil::Frames())),
                         [](const auto& c) {
                           return std::string(std::get<0>(c.param).name) + "_" + std::get<1>(c.param).Id();
                         });

// Entities placed by their frames and those of their parents, and two
// entities sharing one geometry at different places, are each cut where
// they stand.
TEST(ModelExClip, PlacedAndSharedGeometriesAreCutWhereTheyStand) {
  const TopoDS_Shape unit = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape();
  auto* shared = new BRepGeometry(unit);
  Model m;
  auto* parent = new Entity("parent");
  parent->SetFrame(Ovo::Frame(SMat(100, 0, 0), SMat(0, 1, 0), SMat(-1, 0, 0)));  // turned about z
  auto* child = new Entity("child", shared);
  child->SetFrame(Ovo::Frame(SMat(0, 5, 0), SMat(1, 0, 0), SMat(0, 1, 0)));
  parent->AddChild(child);
  m.AddEntity(parent);
  m.AddEntity(new Entity("plain", shared));
  // Placed: the child's box covers x 85..95, y 0..10 (its local x along
  // the model's y); the plain one stays at the origin. A prism over
  // x 90..105, y -5..15 cuts half the placed box and misses the plain one.
  const Ovo::Frame frame(SMat(0, 0, 20), SMat(1, 0, 0), SMat(0, 1, 0));
  Prism prism({{90, -5}, {105, -5}, {105, 15}, {90, 15}}, frame, -30);
  OW op(OW::eTypeClipPrism, prism);
  ContentClient client;
  ASSERT_TRUE(m.RegisterClient(&client, Model::kNotifyContent));
  ASSERT_TRUE(ModelEx::GetEx(&m, true)->Clip(op));
  EXPECT_EQ(client.changed,
            (std::vector<LONG_PTR>{reinterpret_cast<LONG_PTR>(child), reinterpret_cast<LONG_PTR>(m.GetEntity(1))}));
  m.UnregisterClient(&client);
  auto* childGeom = static_cast<BRepGeometry*>(child->GetGeometry());
  auto* plainGeom = static_cast<BRepGeometry*>(m.GetEntity(1)->GetGeometry());
  EXPECT_NE(childGeom, plainGeom);
  EXPECT_NEAR(Volume(childGeom->GetShape()), 500, 1e-6);
  EXPECT_NEAR(Volume(plainGeom->GetShape()), 1000, 1e-6);
  // The child keeps the half at x 85..90 of the model.
  gp_Trsf placement = parent->GetFrame().GetTrsf() * child->GetFrame().GetTrsf();
  GProp_GProps props;
  BRepGProp::VolumeProperties(childGeom->GetShape().Moved(TopLoc_Location(placement)), props);
  EXPECT_NEAR(props.CentreOfMass().X(), 87.5, 1e-6);
}

TEST(ModelExClip, AnotherKindOrNoSolidLeavesTheModelUnchanged) {
  Model m;
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape();
  m.AddEntity(Solid("box", box));
  ModelEx* ex = ModelEx::GetEx(&m, true);
  const Ovo::Frame frame(SMat(0, 0, 20), SMat(1, 0, 0), SMat(0, 1, 0));
  Prism good({{5, 5}, {15, 5}, {15, 15}, {5, 15}}, frame, -30);
  Prism twoPoints({{5, 5}, {15, 5}}, frame, -30);
  Prism flat({{5, 5}, {15, 5}, {15, 15}, {5, 15}}, frame, 0);
  Prism repeated({{5, 5}, {5, 5}, {15, 5}, {15, 5}}, frame, -30);
  Prism collinear({{5, 5}, {10, 5}, {15, 5}}, frame, -30);
  struct Case {
    const char* name;
    OW op;
  };
  const Case cases[] = {
      {"another kind", OW(OW::eTypeCircle2D, good)},
      {"no object", OW(OW::eTypeClipPrism, nullptr)},
      {"two points", OW(OW::eTypeClipPrism, twoPoints)},
      {"no depth", OW(OW::eTypeClipPrism, flat)},
      {"repeated points", OW(OW::eTypeClipPrism, repeated)},
      {"no area", OW(OW::eTypeClipPrism, collinear)},
  };
  const DWORD before = m.GetTimeModified();
  for (const Case& c : cases) {
    OW op = c.op;
    EXPECT_FALSE(ex->Clip(op)) << c.name;
    EXPECT_TRUE(static_cast<BRepGeometry*>(m.GetEntity(0)->GetGeometry())->GetShape().IsSame(box)) << c.name;
  }
  EXPECT_FALSE(m.IsModified(before));
}

TEST(ModelExClip, ACutThatFailsOnOneEntityChangesNone) {
  Model m;
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape();
  m.AddEntity(Solid("box", box));
  m.AddEntity(Solid("broken", BrokenFace()));
  const Ovo::Frame frame(SMat(0, 0, 20), SMat(1, 0, 0), SMat(0, 1, 0));
  Prism prism({{5, 5}, {15, 5}, {15, 15}, {5, 15}}, frame, -30);
  OW op(OW::eTypeClipPrism, prism);
  theState.ClearErrors();
  const DWORD before = m.GetTimeModified();
  EXPECT_FALSE(ModelEx::GetEx(&m, true)->Clip(op));
  EXPECT_TRUE(static_cast<BRepGeometry*>(m.GetEntity(0)->GetGeometry())->GetShape().IsSame(box));
  EXPECT_FALSE(m.IsModified(before));
  ASSERT_EQ(theState.GetErrorCount(), 1);
  EXPECT_EQ(theState.GetLastError().rfind("Clip failed: broken: ", 0), 0u) << theState.GetLastError();
  theState.ClearErrors();
}

}  // namespace
