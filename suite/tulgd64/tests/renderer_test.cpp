// The software renderer: background and model pixels at several scales and
// far off the origin, wireframe, repeatability, the mesh cache, shapes that
// cannot be meshed, and the copy into a device context.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include <ostream>
#include <string>

#include "TestShapes.h"
#include "tulgd64/SoftRenderer.h"
#include "tulgd64/ViewVolume.h"
#include "tulgme64/GeomModule.h"
#include "tulml64/Mesh.h"

using namespace Ovo;

namespace {

// The background of default options, which the tests pass as {}. A pixel counts as background only
// on an exact match.
constexpr COLORREF kBackground = RGB(198, 249, 255);
constexpr int kW = 160;
constexpr int kH = 120;

// A model of one B-Rep entity.
struct OneShape {
  Model model;
  explicit OneShape(const TopoDS_Shape& shape, int surfaceType = BaseModel::eSurfaceSolid) {
    model.AddEntity(new Entity("part", new BRepGeometry(shape)));
    model.SetSurfaceType(surfaceType);
  }
};

// The default volume of the model seen from above (the global frame's
// orientation: looking down -Z).
Frustum TopView(const Model& model, int w = kW, int h = kH) {
  Frustum view;
  SMat lo, hi;
  // EXPECT and not ASSERT, since an ASSERT can only stand in a function returning void. LookFitted
  // needs the ASSERTs and therefore answers through a reference.
  EXPECT_TRUE(model.GetBox(lo, hi));
  EXPECT_TRUE(FitViewVolume(view, lo, hi, w, h));
  return view;
}

// The view from `eye` towards `target` (Z up), its volume fitted to the
// model at kW by kH. Call it under ASSERT_NO_FATAL_FAILURE.
void LookFitted(Frustum& view, const Model& model, const SMat& eye, const SMat& target) {
  // The order matters: LookAt turns the frame from its origin towards the target, and the volume
  // is fitted last because its extents depend on that frame.
  view.GetFrame().SetOrigin(eye);
  ASSERT_TRUE(view.LookAt(target, SMat(0, 0, 1)));
  SMat lo, hi;
  ASSERT_TRUE(model.GetBox(lo, hi));
  ASSERT_TRUE(FitViewVolume(view, lo, hi, kW, kH));
}

int CountBackground(const SoftRenderer& r) {
  int n = 0;
  for (int y = 0; y < r.GetHeight(); ++y)
    for (int x = 0; x < r.GetWidth(); ++x) n += r.GetPixel(x, y) == kBackground;
  return n;
}

// name becomes the test's suffix, so it must be unique and hold only letters, digits and
// underscores. scale sizes the box; offset moves its corner along all three axes and is not
// scaled.
struct ScaleCase {
  const char* name;
  double scale;
  double offset;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class RendererScales : public ::testing::TestWithParam<ScaleCase> {};

// Corners show the background, the centre the cylinder's top seen head-on
// (fully lit surface colour), whatever the size and place of the model.
TEST_P(RendererScales, CornersAreBackgroundAndCentreIsTheModel) {
  const ScaleCase& c = GetParam();
  const double s = c.scale, o = c.offset;
  // far_milli is a hard case: a box 0.04 wide at 1e4, where neighbouring single precision values
  // are about 0.001 apart, would leave some 40 steps for a picture 160 pixels wide. The top's 40
  // to 30 equals the picture's 160 to 120, so background in all four corners also needs a margin
  // around the fitted model.
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(o, o, o), 40 * s, 30 * s, 20 * s).Shape();
  OneShape m(box);
  SoftRenderer r;
  ASSERT_TRUE(r.Render(&m.model, TopView(m.model), kW, kH, {}));
  for (auto [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}})
    EXPECT_EQ(r.GetPixel(x, y), kBackground) << x << "," << y;
  EXPECT_EQ(r.GetPixel(kW / 2, kH / 2), SoftRenderer::kSurfaceColor);
  EXPECT_GT(r.GetTriangleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, RendererScales,
                         ::testing::Values(ScaleCase{"milli", 1e-3, 0}, ScaleCase{"unit", 1, 0},
                                           ScaleCase{"mega", 1e6, 0}, ScaleCase{"far_milli", 1e-3, 1e4},
                                           ScaleCase{"far_unit", 1, 1e6}, ScaleCase{"far_mega", 1e6, 1e7}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Renderer, BoxWithCylinderShowsBothHeights) {
  OneShape m(testshapes::BoxWithCylinder());
  SoftRenderer r;
  ASSERT_TRUE(r.Render(&m.model, TopView(m.model), kW, kH, {}));
  EXPECT_EQ(r.GetPixel(kW / 2, kH / 2), SoftRenderer::kSurfaceColor);
  EXPECT_EQ(r.GetPixel(0, 0), kBackground);
}

// Surfaces turned away from the light are darker; a side seen edge-on from
// an oblique eye is neither background nor fully lit.
TEST(Renderer, LambertShadingDarkensObliqueFaces) {
  OneShape m(BRepPrimAPI_MakeBox(gp_Pnt(-1, -1, -1), 2, 2, 2).Shape());
  Frustum view;
  // From (10, 10, 10) the three visible faces are turned equally, each normal at a cosine of 1 /
  // sqrt(3), about 0.58, to the line of sight. Whichever of them owns the centre pixel, the shade
  // must lie between the ambient share and the full colour.
  ASSERT_NO_FATAL_FAILURE(LookFitted(view, m.model, SMat(10, 10, 10), SMat(0, 0, 0)));
  SoftRenderer r;
  ASSERT_TRUE(r.Render(&m.model, view, kW, kH, {}));
  const COLORREF centre = r.GetPixel(kW / 2, kH / 2);
  EXPECT_NE(centre, kBackground);
  EXPECT_NE(centre, SoftRenderer::kSurfaceColor);
  EXPECT_LT(GetRValue(centre), GetRValue(SoftRenderer::kSurfaceColor));
  EXPECT_GT(GetRValue(centre), GetRValue(SoftRenderer::kSurfaceColor) * SoftRenderer::kAmbient);
}

TEST(Renderer, WireframeLeavesTheSilhouetteMostlyBackground) {
  OneShape solid(testshapes::BoxWithCylinder());
  OneShape wire(testshapes::BoxWithCylinder(), BaseModel::eSurfaceWireframe);
  const Frustum view = TopView(solid.model);
  SoftRenderer rs, rw;
  ASSERT_TRUE(rs.Render(&solid.model, view, kW, kH, {}));
  ASSERT_TRUE(rw.Render(&wire.model, view, kW, kH, {}));
  int inside = 0, background = 0, lines = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // The solid picture serves as the mask: only pixels it covers are judged in the wireframe,
      // which is why both use the same view.
      if (rs.GetPixel(x, y) == kBackground) continue;
      ++inside;
      background += rw.GetPixel(x, y) == kBackground;
      lines += rw.GetPixel(x, y) == SoftRenderer::kLineColor;
    }
  ASSERT_GT(inside, kW * kH / 8);
  EXPECT_GT(background, inside * 8 / 10);
  EXPECT_GT(lines, 0);
  EXPECT_EQ(rw.GetTriangleCount(), 0);
}

TEST(Renderer, TwoRendersAreByteEqual) {
  OneShape m(testshapes::BoxWithCylinder(3, -2, 7));
  m.model.SetDrawAxis(true);
  Frustum view;
  ASSERT_NO_FATAL_FAILURE(LookFitted(view, m.model, SMat(100, -60, 80), SMat(20, 15, 20)));
  SoftRenderer a, b;
  ASSERT_TRUE(a.Render(&m.model, view, kW, kH, {}));
  ASSERT_TRUE(b.Render(&m.model, view, kW, kH, {}));
  EXPECT_EQ(a.GetPixels(), b.GetPixels());
  // Warm: the cached mesh gives the same bytes and meshes nothing.
  const long meshed = a.GetCache().GetMeshCount();
  ASSERT_TRUE(a.Render(&m.model, view, kW, kH, {}));
  EXPECT_EQ(a.GetCache().GetMeshCount(), meshed);
  EXPECT_EQ(a.GetPixels(), b.GetPixels());
  // A zoom in between (another deflection) changes nothing either.
  Frustum zoomed = view;
  // An eighth of the width and height asks for a finer mesh. Returning to the first view must not
  // draw from that finer mesh where it would change a pixel: the picture depends on model and
  // view, not on what was rendered before.
  ASSERT_TRUE(zoomed.SetVolume(view.GetHalfWidth() / 8, view.GetHalfHeight() / 8, view.GetNear(), view.GetFar()));
  ASSERT_TRUE(a.Render(&m.model, zoomed, kW, kH, {}));
  ASSERT_TRUE(a.Render(&m.model, view, kW, kH, {}));
  EXPECT_EQ(a.GetPixels(), b.GetPixels());
}

TEST(Renderer, PerspectiveDrawsTheModelInTheMiddle) {
  OneShape m(testshapes::BoxWithCylinder());
  Frustum view;
  view.SetOrtho(false);
  SMat lo, hi;
  ASSERT_TRUE(m.model.GetBox(lo, hi));
  ASSERT_TRUE(FitViewVolume(view, lo, hi, kW, kH));
  SoftRenderer r;
  ASSERT_TRUE(r.Render(&m.model, view, kW, kH, {}));
  EXPECT_EQ(r.GetPixel(kW / 2, kH / 2), SoftRenderer::kSurfaceColor);
  EXPECT_EQ(r.GetPixel(0, 0), kBackground);
}

TEST(Renderer, AxesTriadOnlyWhenAsked) {
  // Axes half the model's largest extent long: 10.
  OneShape m(BRepPrimAPI_MakeBox(gp_Pnt(-10, -10, -1), 20, 20, 1).Shape());
  const Frustum view = TopView(m.model);
  SoftRenderer r;
  auto count = [&](COLORREF c) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += r.GetPixel(x, y) == c;
    return n;
  };
  ASSERT_TRUE(r.Render(&m.model, view, kW, kH, {}));
  EXPECT_EQ(count(SoftRenderer::kAxisColors[0]), 0);
  m.model.SetDrawAxis(true);
  ASSERT_TRUE(r.Render(&m.model, view, kW, kH, {}));
  EXPECT_GT(count(SoftRenderer::kAxisColors[0]), 20);  // x runs across the screen
  EXPECT_GT(count(SoftRenderer::kAxisColors[1]), 20);  // y up the screen
  EXPECT_EQ(r.GetPixel(kW / 2, kH / 2), SoftRenderer::kAxisColors[2]);  // z towards the eye: a dot at the origin
}

TEST(Renderer, HiddenEntitiesAndEmptyModelsShowTheBackground) {
  OneShape m(testshapes::BoxWithCylinder());
  // Fitted while the entity is visible, so the volume does not depend on how hidden ones count.
  const Frustum view = TopView(m.model);
  m.model.GetEntity(0)->SetVisible(false);
  SoftRenderer r;
  ASSERT_TRUE(r.Render(&m.model, view, kW, kH, {}));
  EXPECT_EQ(CountBackground(r), kW * kH);
  ASSERT_TRUE(r.Render(nullptr, view, kW, kH, {RGB(1, 2, 3)}));
  EXPECT_EQ(r.GetPixel(kW / 2, kH / 2), RGB(1, 2, 3));
  EXPECT_FALSE(r.Render(&m.model, view, 0, kH, {}));
  EXPECT_FALSE(r.Render(&m.model, view, kW, SoftRenderer::kMaxSide + 1, {}));
  EXPECT_EQ(r.GetWidth(), kW);
}

TEST(Renderer, MeshEntitiesAreDrawnAndChildFramesApply) {
  Model model;
  auto* mesh = new Mesh;
  auto* v0 = new Vertex(SMat(0, 0, 0));
  auto* v1 = new Vertex(SMat(10, 0, 0));
  auto* v2 = new Vertex(SMat(0, 10, 0));
  mesh->AddVertex(v0);
  mesh->AddVertex(v1);
  mesh->AddVertex(v2);
  mesh->AddTriangle(v0, v1, v2);
  auto* parent = new Entity("parent");
  Frame shifted;
  // Moves the triangle to x from 100 to 110, the box the view is fitted to. If the parent's frame
  // were left out, the triangle would lie outside the view.
  shifted.SetOrigin(SMat(100, 0, 0));
  parent->SetFrame(shifted);
  auto* child = new Entity("tri", new MeshGeometry(mesh));
  ASSERT_TRUE(parent->AddChild(child));
  ASSERT_TRUE(model.AddEntity(parent));
  Frustum view;
  ASSERT_TRUE(FitViewVolume(view, SMat(100, 0, 0), SMat(110, 10, 0), kW, kH));
  SoftRenderer r;
  ASSERT_TRUE(r.Render(&model, view, kW, kH, {}));
  // The triangle's lower left part, placed by the parent's frame.
  const SMat probe(102, 2, 0);
  SMat v;
  ASSERT_TRUE(view.Project(probe, v));
  // Project gives -1 to 1 with y upwards, while rows count down from the top: v = (0, 0.5) becomes
  // pixel (80, 30).
  const int px = static_cast<int>((v.x + 1) * 0.5 * kW), py = static_cast<int>((1 - v.y) * 0.5 * kH);
  EXPECT_EQ(r.GetPixel(px, py), SoftRenderer::kSurfaceColor);
  EXPECT_EQ(r.GetTriangleCount(), 1);
}

TEST(Renderer, CacheDropsShapesNoLongerDrawn) {
  OneShape m(testshapes::BoxWithCylinder());
  const Frustum view = TopView(m.model);
  SoftRenderer r;
  ASSERT_TRUE(r.Render(&m.model, view, kW, kH, {}));
  EXPECT_EQ(r.GetCache().GetCount(), 1);
  ASSERT_TRUE(m.model.RemoveEntity(m.model.GetEntity(0)));
  // The cache is checked after another Render, which is what drops shapes it no longer meets. The
  // view is made earlier, as TopView needs a model with a box.
  ASSERT_TRUE(r.Render(&m.model, view, kW, kH, {}));
  EXPECT_EQ(r.GetCache().GetCount(), 0);
}

// A face bounded by a self-crossing wire (a bow tie) that BRepMesh refuses.
TopoDS_Shape BowTie() {
  // With the wire's closing side included, every one of the four edges runs the full height from y
  // = 0 to y = 10; the count of line pixels in the test below relies on this.
  BRepBuilderAPI_MakePolygon poly(gp_Pnt(0, 0, 0), gp_Pnt(10, 10, 0), gp_Pnt(10, 0, 0), gp_Pnt(0, 10, 0), true);
  BRepBuilderAPI_MakeFace face(gp_Pln(gp::Origin(), gp::DZ()), poly.Wire(), true);
  return face.Shape();
}

TEST(Renderer, ShapeThatCannotBeMeshedDrawsItsEdgesAndPushesAnError) {
  theState.ClearErrors();
  OneShape m(BowTie());
  m.model.GetEntity(0)->SetName("tie");
  const Frustum view = TopView(m.model);
  SoftRenderer r;
  ASSERT_TRUE(r.Render(&m.model, view, kW, kH, {}));
  // One shape that fails does not fail the picture: Render answers true, with no triangles.
  EXPECT_EQ(r.GetTriangleCount(), 0);
  int lines = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) lines += r.GetPixel(x, y) == SoftRenderer::kLineColor;
  EXPECT_GT(lines, kH);  // four edges across the picture
  ASSERT_EQ(theState.GetErrorCount(), 1);
  EXPECT_NE(theState.GetLastError().find("\"tie\""), std::string::npos) << theState.GetLastError();
  // Warm renders do not push it again.
  ASSERT_TRUE(r.Render(&m.model, view, kW, kH, {}));
  EXPECT_EQ(theState.GetErrorCount(), 1);
  theState.ClearErrors();
}

TEST(Renderer, CopiesIntoARasterDC) {
  OneShape m(testshapes::BoxWithCylinder());
  SoftRenderer r;
  ASSERT_TRUE(r.Render(&m.model, TopView(m.model), kW, kH, {}));
  // Ten pixels larger each way than the picture, so a copy at (5, 5) leaves a border of 5 on each
  // side. Picture pixel (80, 60) lands on (85, 65), and (2, 2) keeps the raster's initial white.
  HDC dc = OvoCreateRasterDC(kW + 10, kH + 10);
  ASSERT_TRUE(r.Blit(dc, 5, 5));
  EXPECT_EQ(GetPixel(dc, 5 + kW / 2, 5 + kH / 2), SoftRenderer::kSurfaceColor);
  EXPECT_EQ(GetPixel(dc, 5, 5), kBackground);
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 255, 255));
  DeleteDC(dc);
}

}  // namespace

namespace {

TEST(Renderer, NormalsOnlyWithTheirOption) {
  OneShape m(testshapes::BoxWithCylinder());
  Frustum view;
  // An oblique view gives the normals some length on the screen; from straight above, those of
  // level faces would shrink to dots.
  ASSERT_NO_FATAL_FAILURE(LookFitted(view, m.model, SMat(100, -60, 80), SMat(20, 15, 20)));
  SoftRenderer r;
  auto normals = [&] {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += r.GetPixel(x, y) == SoftRenderer::kNormalColor;
    return n;
  };
  ASSERT_TRUE(r.Render(&m.model, view, kW, kH, {}));
  // None without the option also shows that no shaded or line colour of this picture equals
  // kNormalColor, so the count below is of normals alone.
  EXPECT_EQ(normals(), 0);
  SoftRenderer::Options with;
  with.normals = true;
  ASSERT_TRUE(r.Render(&m.model, view, kW, kH, with));
  EXPECT_GT(normals(), 50);
}

}  // namespace
