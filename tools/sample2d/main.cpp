// sample2d [output folder]
//
// Builds a small 2D scene in a Model2D (a flange drawn as circles with their
// radius leaders, texts, a group item carrying captions as children, a
// selected text and an angle label, a freehand stroke with its angle labels,
// a profile of segments and arcs drawn straight and smooth, a distance and a
// point measurement, and the bolt holes' labels placed by both label
// arrangements), fits it into the view with a margin, zooms in a little,
// adds a pixel margin around the scene and draws it through the render
// context onto three devices:
//   <folder>/scene2d.png  raster image, 1024 x 768 pixels
//   <folder>/scene2d.pdf  A4 landscape page at 300 dpi
//   <folder>/scene2d.emf  enhanced metafile at 96 dpi
//   <folder>/scene2d.wmf  the same picture as a Windows metafile
// The folder (default out/sample2d) is made when it does not exist.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "platform/afxgdi.h"
#include "platform/afxstr.h"
#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2D.h"
#include "scene/items/SceneItem2DText.h"
#include "scene/items/SceneItemCircle.h"
#include "scene/labels/LabelArrangeAlg.h"
#include "scene/labels/LabelArrangeFreeAlg.h"
#include "scene/labels/SmartRect.h"
#include "scene/render/RC2D.h"
#include "tulbl64/numeric.h"

#include "LineScene.h"
#include "MeasureScene.h"

using namespace Ovo;

namespace {

SceneItemCircle* AddCircle(Model2D& model, double x, double y, double r, BYTE red, BYTE green, BYTE blue) {
  auto* c = new SceneItemCircle(r);
  c->SetLocation(Point2D(x, y));
  c->SetColor(red, green, blue);
  model.AddTail(static_cast<SceneItem2D*>(c));  // the model keeps the creation reference
  return c;
}

SceneItem2DText* AddText(Model2D& model, double x, double y, const char* text, int tenths, bool bold = false) {
  SceneItem2DText* t = model.AddNewText();
  t->SetText(CString(text));
  t->SetLocation(Point2D(x, y));
  t->SetSpecs(FontSpecs("Arial", tenths, bold ? FW_BOLD : FW_NORMAL));
  return t;
}

// A flange of 120 mm with a bore, a pitch circle of six bolt holes and a
// few texts, in millimetres.
void BuildScene(Model2D& model) {
  AddCircle(model, 0, 0, 60, 0, 0, 0);
  AddCircle(model, 0, 0, 22, 0, 0, 0);
  for (int i = 0; i < 6; ++i) {
    const double a = i * TUL_PI / 3.0;
    AddCircle(model, 42 * std::cos(a), 42 * std::sin(a), 6, 0, 0, 160);
  }
  AddCircle(model, 95, -35, 12, 0, 120, 0);  // a separate washer

  SceneItem2DText* title = AddText(model, -60, 84, "Flange DN 100", 160, true);
  title->SetColor(0, 0, 0);
  AddText(model, 84, -13, "Washer", 90)->SetColor(0, 110, 0);

  // A located group item: it draws nothing itself, only its captions.
  auto* group = new SceneItem2DLoc;
  group->SetLocation(Point2D(-60, -66));
  auto* line1 = new SceneItem2DText(CString("6 holes on a 84 mm pitch circle"));
  line1->SetLocation(Point2D(-60, -66));
  auto* line2 = new SceneItem2DText(CString("Bore 44 mm"));
  line2->SetLocation(Point2D(-60, -74));
  group->AddChild(line1);
  group->AddChild(line2);
  group->SetFontSize(90);  // reaches both captions
  const BYTE grey[3] = {80, 80, 80};
  group->SetColor(grey, SceneItem2D::eTypeText, true);
  model.AddTail(static_cast<SceneItem2D*>(group));

  SceneItem2DText* selected = AddText(model, 30, 64, "selected", 90);
  selected->SetSelected(true);  // drawn in the selection colour
  SceneItem2DText* angle = AddText(model, 46, 10, "60\xB0", 80);
  angle->SetLayer(eLayer2DAngleLabels);
  angle->SetColor(150, 0, 150);

  sample2d::AddLinesAndNetworks(model);
}

// Labels of the six bolt holes, arranged by both label arrangements around
// the flange's rim (its outline taken as a polygon of 72 sides): small
// labels "H1" to "H6" placed outside the rim around it (dark red), and
// captions "Bolt hole 1" to "Bolt hole 6" started at their holes, where
// neighbours overlap, and moved apart by the free arrangement (teal). A
// text hangs below its location, so each text goes to its label's top left
// corner. Prints how many labels went round the rim and how many pairs of
// captions still overlap.
void AddHoleLabels(Model2D& model) {
  constexpr int kSides = 72, kHoles = 6;
  constexpr double kRim = 60.0, kPitch = 42.0;
  auto hole = [&](int i, double& x, double& y) {
    x = kPitch * std::cos(i * TUL_PI / 3.0);
    y = kPitch * std::sin(i * TUL_PI / 3.0);
  };

  LabelArrangeAlg around;
  around.m_polygon.SetVertexCount(kSides);
  for (int i = 0; i < kSides; ++i)
    around.m_polygon.SetVertex(i, kRim * std::cos(i * TUL_2PI / kSides), kRim * std::sin(i * TUL_2PI / kSides));
  constexpr double kSmallHw = 6.0, kSmallHh = 4.5;
  around.CreateLabels(kHoles);
  for (int i = 0; i < kHoles; ++i) {
    double x = 0, y = 0;
    hole(i, x, y);
    around.SelectInput(i);
    around.SetLabel(i, x, y, kSmallHw, kSmallHh);
  }
  around.Calculate();
  int placedAround = 0;
  for (int i = 0; i < kHoles; ++i) {
    double c[2] = {0, 0};
    around.GetLabelLocation(i, c);
    if (around.GetRect(i)->m_bPlaced) ++placedAround;
    char text[8];
    std::snprintf(text, sizeof text, "H%d", i + 1);
    AddText(model, c[0] - kSmallHw, c[1] + kSmallHh, text, 90)->SetColor(150, 0, 0);
  }

  LabelArrangeFreeAlg spread;
  constexpr double kWideHw = 27.0, kWideHh = 4.5;
  spread.CreateLabels(kHoles);
  for (int i = 0; i < kHoles; ++i) {
    LabelRectFree* l = spread.SelectInput(i);
    double x = 0, y = 0;
    hole(i, x, y);
    l->m_anchor.Set(x, y);
    l->m_centre.Set(x, y - kWideHh);
    l->m_dHalfWidth = kWideHw;
    l->m_dHalfHeight = kWideHh;
  }
  spread.Calculate();
  int overlaps = 0;
  for (int i = 0; i < kHoles; ++i)
    for (int j = i + 1; j < kHoles; ++j)
      if (spread.GetPool().GetAt(i)->IsInterference(spread.GetPool().GetAt(j))) ++overlaps;
  for (int i = 0; i < kHoles; ++i) {
    double c[2] = {0, 0};
    spread.GetNextLabelLocation(c);
    char text[16];
    std::snprintf(text, sizeof text, "Bolt hole %d", i + 1);
    AddText(model, c[0] - kWideHw, c[1] + kWideHh, text, 80)->SetColor(0, 120, 120);
  }
  std::printf("labels: %d of %d placed around the rim; %d pairs of captions still overlap\n", placedAround, kHoles,
              overlaps);
}

// Text anchors of an item and its children: a text hangs below its anchor,
// so a line height (about 8 units at this drawing's scale) below it counts
// too.
void IncludeTexts(SceneItem2D* item, RangeR12D& box) {
  if (item->m_eType == SceneItem2D::eTypeText && item->IsKindOf(RUNTIME_CLASS(SceneItem2DLoc))) {
    const Ovo2d& p = static_cast<SceneItem2DLoc*>(item)->m_loc;
    box.Include(p.m_x, p.m_y);
    box.Include(p.m_x, p.m_y - 8.0);
  }
  for (INT_PTR i = 0; i < item->GetChildCount(); ++i) IncludeTexts(item->GetChild(i), box);
}

// The scene box: the model's bounding box (circles) and the texts.
RangeR12D SceneBox(const Model2D& model) {
  RangeR12D box;
  model.GetBoundingRectangle(box);
  for (POSITION pos = model.GetHeadPosition(); pos != nullptr;)
    IncludeTexts(static_cast<SceneItem2D*>(model.GetNext(pos)), box);
  return box;
}

// Fits the view to the scene on a device of w x h pixels: 6 % margins, a
// small zoom drag (toward the outside: zoom in), then a margin of 3 % of the
// viewport in pixels that brings the whole scene back into view.
void SetUpView(RC2D& rc, const RangeR12D& scene, int w, int h) {
  rc.m_rangeScene = scene;
  const float margins[2] = {0.06f, 0.06f};
  const CRect viewport(0, 0, w, h);
  rc.FitIntoWindow(margins, &viewport);
  const CPoint centre(w / 2, h / 2);
  const int step = std::max(1, std::min(w, h) / 60);
  rc.Zoom(CPoint(centre.x + step, centre.y), CPoint(centre.x + 2 * step, centre.y));
  rc.AddMargin(0.03);
  rc.MakeIsotropic(true);
}

// Background, a pen for the geometry, then every item in list order.
void DrawScene(Model2D& model, RC2D& rc, CDC& dc, int penWidth) {
  const BYTE white[3] = {255, 255, 255};
  rc.FillBackground(white);
  dc.SetBkMode(TRANSPARENT);
  CPen pen;
  pen.CreatePen(PS_SOLID, penWidth, RGB(20, 40, 90));
  CPen* old = dc.SelectObject(&pen);
  rc.SetLineWidthParam(static_cast<BYTE>(penWidth));
  rc.SetCurrentFont(FontSpecs("Arial", 80));
  rc.m_bSkipPrimaryAngles = true;
  model.Draw(&rc);
  dc.SelectObject(old);
}

bool WritePng(Model2D& model, const RangeR12D& scene, const std::string& path) {
  constexpr int kW = 1024, kH = 768;
  CDC dc;
  dc.Attach(OvoCreateRasterDC(kW, kH, 96));
  OvoSetAntialias(dc.m_hDC, TRUE);
  RC2D rc;
  rc.m_pDC = &dc;
  SetUpView(rc, scene, kW, kH);
  DrawScene(model, rc, dc, 1);
  return OvoSaveRasterPNG(dc.m_hDC, path.c_str()) != FALSE;
}

bool WritePdf(Model2D& model, const RangeR12D& scene, const std::string& path) {
  constexpr double kWmm = 297.0, kHmm = 210.0;
  constexpr int kDpi = 300;
  CDC dc;
  dc.Attach(OvoCreatePrintDC(path.c_str(), kWmm, kHmm, kDpi));
  if (dc.m_hDC == nullptr) return false;
  DOCINFOA di{};
  di.cbSize = sizeof(di);
  di.lpszDocName = "sample2d";
  if (StartDocA(dc.m_hDC, &di) <= 0) return false;
  StartPage(dc.m_hDC);
  RC2D rc;
  rc.m_pDC = &dc;
  const int w = static_cast<int>(kWmm / 25.4 * kDpi), h = static_cast<int>(kHmm / 25.4 * kDpi);
  SetUpView(rc, scene, w, h);
  DrawScene(model, rc, dc, 3);
  EndPage(dc.m_hDC);
  return EndDoc(dc.m_hDC) > 0;
}

// The enhanced metafile is written to emfPath and converted to a Windows
// metafile at wmfPath, as the control writes a "wmf" file.
bool WriteMetafiles(Model2D& model, const RangeR12D& scene, const std::string& emfPath, const std::string& wmfPath,
                    bool& wmfOk) {
  constexpr int kW = 1024, kH = 768;
  // The frame in hundredths of a millimetre: kW x kH pixels at 96 dpi.
  const RECT frame{0, 0, static_cast<LONG>(kW * 2540 / 96), static_cast<LONG>(kH * 2540 / 96)};
  HDC hdc = CreateEnhMetaFileA(nullptr, emfPath.c_str(), &frame, "sample2d\0scene\0");
  if (hdc == nullptr) return false;
  bool ok = false;
  {
    CDC dc;
    dc.Attach(hdc);
    RC2D rc;
    rc.m_pDC = &dc;
    SetUpView(rc, scene, kW, kH);
    DrawScene(model, rc, dc, 1);
    rc.m_pDC = nullptr;
    HENHMETAFILE emf = CloseEnhMetaFile(dc.Detach());
    ok = emf != nullptr;
    if (emf != nullptr) {
      std::vector<BYTE> bits(GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, nullptr));
      HMETAFILE wmf = bits.empty() ? nullptr
                                   : SetMetaFileBitsEx(GetWinMetaFileBits(emf, static_cast<UINT>(bits.size()),
                                                                          bits.data(), MM_ANISOTROPIC, nullptr),
                                                       bits.data());
      HMETAFILE copy = wmf ? CopyMetaFileA(wmf, wmfPath.c_str()) : nullptr;
      wmfOk = copy != nullptr;
      if (copy) DeleteMetaFile(copy);
      if (wmf) DeleteMetaFile(wmf);
      DeleteEnhMetaFile(emf);
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : "out/sample2d";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "sample2d: cannot make %s: %s\n", folder.string().c_str(), ec.message().c_str());
    return 1;
  }

  Model2D model;
  model.SetByVal(true);  // lives on the stack
  BuildScene(model);
  sample2d::AddMeasurements(model);
  AddHoleLabels(model);
  const RangeR12D scene = SceneBox(model);

  int failures = 0;
  auto report = [&failures](bool ok, const std::filesystem::path& p) {
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", p.string().c_str());
    if (!ok) ++failures;
  };
  const auto png = folder / "scene2d.png", pdf = folder / "scene2d.pdf", emf = folder / "scene2d.emf";
  const auto wmf = folder / "scene2d.wmf";
  report(WritePng(model, scene, png.string()), png);
  report(WritePdf(model, scene, pdf.string()), pdf);
  bool wmfOk = false;
  report(WriteMetafiles(model, scene, emf.string(), wmf.string(), wmfOk), emf);
  report(wmfOk, wmf);
  std::printf("%d items in the scene\n", static_cast<int>(model.GetCount()));
  return failures == 0 ? 0 : 1;
}
