// The rulers of a projected solid: a block extruded from a step profile is
// projected in front view into the 2D scene, and the rulers dimension what
// the hidden-line removal left of it: the step's tick, the stretches and the
// overall width, at several scales and far from the origin; then the same
// drawing on a raster device, written as a PNG for a look.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopoDS.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <string>
#include <utility>
#include <vector>

#include "Rulers.h"
#include "platform/gdirecording.h"
#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "tests/support/Frames.h"
#include "tests/support/RecordingRc.h"
#include "tulgme64/Geometry.h"
#include "tulgme64/Model.h"
#include "tulgme64/Projection.h"
#include "tulgmxe64/ModelEx.h"

using namespace Ovo;

namespace {

// The block: the profile (x, z) = (0, 0) (100, 0) (100, 10) (30, 10)
// (30, 25) (0, 25), scaled by s about (ox, oz), extruded 50 s along y.
TopoDS_Shape StepBlock(double s, double ox, double oy, double oz) {
  const std::pair<double, double> profile[] = {{0, 0}, {100, 0}, {100, 10}, {30, 10}, {30, 25}, {0, 25}};
  BRepBuilderAPI_MakePolygon poly;
  for (const auto& [x, z] : profile) poly.Add(gp_Pnt(ox + s * x, oy, oz + s * z));
  poly.Close();
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(poly.Wire(), true).Face();
  return BRepPrimAPI_MakePrism(face, gp_Vec(0, 50 * s, 0)).Shape();
}

std::vector<double> Ticks(const AxisScale& a) {
  std::vector<double> out;
  for (int i = 0; i < a.GetTickCount(); ++i) out.push_back(a.GetTick(i));
  return out;
}

struct ProjectedRc : testutil::RecordingRc {
  Model2D scene;
  ProjectedRc() { scene.SetByVal(true); }
  ~ProjectedRc() { scene.Clear(); }
  // The block at the frame's scale and offset, seen from the front (eye on
  // -y looking along +y, x to the right, z up), projected into the scene.
  void Project(const testutil::Frame& f) {
    Model model;
    model.AddEntity(new Entity("block", new BRepGeometry(StepBlock(f.s, f.ox, 0, f.oy))));
    const Frame eye(SMat(0, -500 * f.s, 0), SMat(1, 0, 0), SMat(0, 0, 1));
    ASSERT_TRUE(ModelEx::GetEx(&model, true)->Project(eye, ModelEx::eGeomProjection, scene, ContextProjection()));
  }
};

bool Has(const std::vector<std::string>& v, const std::string& s) {
  for (const std::string& t : v)
    if (t == s) return true;
  return false;
}

}  // namespace

TEST_F(ProjectedRc, FrontViewOfAStepBlockGivesTheStepTickAndItsLengths) {
  for (const testutil::Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    scene.Clear();
    Project(f);
    ASSERT_EQ(scene.GetCount(), 1);
    rc.m_rcClip = CRect(0, 0, 400, 200);
    rc.m_bIsotropic = true;
    Rulers rulers;
    ASSERT_TRUE(rulers.Arrange(&rc, &scene, nullptr, nullptr, nullptr));
    const std::vector<double> bottom = Ticks(rulers.m_sides[0].m_chain);
    ASSERT_EQ(bottom.size(), 3u) << ::testing::PrintToString(bottom);
    const double want[] = {f.X(0), f.X(30), f.X(100)};
    const double tol = 1e-6 * f.Magnitude(100);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(bottom[i], want[i], tol) << i;
    const std::vector<double> overall = Ticks(rulers.m_sides[0].m_overall);
    ASSERT_EQ(overall.size(), 2u);
    EXPECT_NEAR(overall[1] - overall[0], 100 * f.s, tol);
    if (f.s != 1) continue;
    rulers.Draw(&rc);
    const std::vector<std::string> texts = TextStrings();
    EXPECT_TRUE(Has(texts, "30")) << ::testing::PrintToString(texts);
    EXPECT_TRUE(Has(texts, "70")) << ::testing::PrintToString(texts);
    EXPECT_TRUE(Has(texts, "100")) << ::testing::PrintToString(texts);
  }
}

// The same drawing with its rulers on a raster device (rulers_projected.png
// in the test's temporary folder): the projected edges in black, the rulers
// in their blue.
TEST(ProjectedRulers, StepBlockOnARasterDevice) {
  Model model;
  model.AddEntity(new Entity("block", new BRepGeometry(StepBlock(1, 0, 0, 0))));
  Model2D scene;
  scene.SetByVal(true);
  const Frame eye(SMat(0, -500, 0), SMat(1, 0, 0), SMat(0, 0, 1));
  ASSERT_TRUE(ModelEx::GetEx(&model, true)->Project(eye, ModelEx::eGeomProjection, scene, ContextProjection()));
  CDC dc;
  dc.Attach(OvoCreateRasterDC(480, 300));
  RC2D rc;
  rc.m_pDC = &dc;
  rc.m_rcClip = CRect(0, 0, 480, 300);
  rc.m_bIsotropic = true;
  Rulers rulers;
  ASSERT_TRUE(rulers.Arrange(&rc, &scene, nullptr, nullptr, nullptr));
  const CRect all(0, 0, 480, 300);
  dc.FillSolidRect(&all, RGB(255, 255, 255));
  scene.Draw(&rc);
  rulers.Draw(&rc);
  ASSERT_TRUE(OvoSaveRasterPNG(dc.m_hDC, (::testing::TempDir() + "rulers_projected.png").c_str()));
  // The step's vertical edge at x = 30 is drawn between z = 10 and 25.
  const int px = rc.VDtoGDI(30.0, 0);
  const int y0 = rc.VDtoGDI(24.0, 1), y1 = rc.VDtoGDI(11.0, 1);
  int dark = 0;
  for (int y = y0; y <= y1; ++y)
    for (int dx = -1; dx <= 1; ++dx) dark += GetPixel(dc.m_hDC, px + dx, y) != RGB(255, 255, 255);
  EXPECT_GE(dark, y1 - y0);
  int blue = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 480; ++x) blue += GetPixel(dc.m_hDC, x, y) == RGB(0, 0, 200);
  EXPECT_GT(blue, 50);
  scene.Clear();
  DeleteDC(dc.Detach());
}
