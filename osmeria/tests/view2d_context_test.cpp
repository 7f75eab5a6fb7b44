// The 2D view context: its count and base answers, the empty view, layout
// and paint order, side annotation, axes glyph, pending ranges, copies, and
// the references of the scene items.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DerivedViewCtxt.h"
#include "GridGDI.h"
#include "MeasurementMode2D.h"
#include "platform/clipboard.h"
#include "scene/items/SceneItem2DText.h"
#include "support/ContextScene.h"
#include "tests/support/LeakCheck.h"
#include "tulgd64/DibVurmlek.h"
#include "tulgd64/MouseStroke.h"

using namespace Ovo;
using ovo::gdi::Op;
using ovo::gdi::Record;
using testutil::ContextScene;

namespace {

// ---------------------------------------------------------------- the base

TEST(DerivedViewCtxt, CountsFromOneAndKnowsNoInterfaceOrOwner) {
  // It is made on the heap and never deleted by hand. The counts run 1, 2, 1, and the last Release
  // of the test brings 0.
  auto* base = new DerivedViewCtxt;
  EXPECT_EQ(base->GetRefCount(), 1);
  EXPECT_EQ(base->AddRef(), 2u);
  EXPECT_EQ(base->Release(), 1u);
  // Starting from a non-null value shows that the failed query itself writes null; with a null
  // start the check below would prove nothing.
  void* out = &out;
  EXPECT_EQ(base->QueryInterface(IID_IUnknown, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(base->QueryInterface(IID_IUnknown, nullptr), DISP_E_PARAMNOTOPTIONAL);
  EXPECT_FALSE(base->RenderToMetafile(nullptr, "unused.emf"));
  // Without owner: no size, no view, nothing redrawn or copied.
  int cx = 7, cy = 8;
  // The 7 and 8 are marks. Without an owner both references come back as they went in, so a caller
  // has to give them a value before the call.
  base->GetControlSize(cx, cy);
  EXPECT_EQ(cx, 7);
  EXPECT_EQ(cy, 8);
  EXPECT_EQ(base->GetTulView(), nullptr);
  base->RedrawOwner();
  // The clipboard is emptied first, so text left there by other code cannot be mistaken for
  // something this context copied.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  base->CopyToClipboard("1.000000, 2.000000");
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(base->Release(), 0u);
}

TEST(Derived2DViewCtxt, StartsWithTheDocumentedState) {
  // Three different channel values, so that a swap of red and blue in the stored bytes would show.
  auto* ctx = new Derived2DViewCtxt(RGB(10, 20, 30));
  EXPECT_EQ(ctx->GetRefCount(), 1);  // the rulers' owner query gave its reference back
  EXPECT_EQ(ctx->m_rulers.m_pOwner != nullptr, true);
  // The render context refers to the model inside this same context by address, not to a model of
  // its own.
  EXPECT_EQ(ctx->GetRenderContext().m_pModel, &ctx->GetModel());
  EXPECT_TRUE(ctx->GetModel().IsByVal());
  const BYTE* bg = ctx->GetBackgroundColor();
  EXPECT_EQ(bg[0], 10);
  EXPECT_EQ(bg[1], 20);
  EXPECT_EQ(bg[2], 30);
  EXPECT_EQ(ctx->m_nPrimitive, 3);
  EXPECT_FALSE(ctx->IsPrepared());
  // The angles are kept in radians: 147 degrees is about 2.566 and 142 degrees about 2.478.
  EXPECT_DOUBLE_EQ(ctx->GetMaxEdgeCurveAngle(), 147 * TUL_PI / 180);
  EXPECT_DOUBLE_EQ(ctx->GetMinEdgeCurveAngle(), 142 * TUL_PI / 180);
  // There is no off-screen handle until OnSize has been called with a size.
  EXPECT_EQ(ctx->m_pOffscreenDC->GetSafeHdc(), nullptr);
  // The rulers' font part counts on the context.
  EXPECT_EQ(ctx->m_rulers.GetFont()->AddRef(), 2u);
  // The pair must balance, because the Release that ends this test is expected to return 0.
  EXPECT_EQ(ctx->m_rulers.GetFont()->Release(), 1u);
  // The measuring mode is made on demand, once; the context deletes it.
  EXPECT_EQ(ctx->GetMeasurementMode(false), nullptr);
  // Passing true creates the mode if there is none, while false only asks. After this call both
  // forms have to return the same pointer.
  MeasurementMode2D* mode = ctx->GetMeasurementMode(true);
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(ctx->GetMeasurementMode(true), mode);
  EXPECT_EQ(ctx->GetMeasurementMode(false), mode);
  EXPECT_EQ(ctx->Release(), 0u);
}

// ---------------------------------------------------------------- the empty view

// An empty scene is never laid out: the off-screen picture shows the
// window colour, over a background bitmap only the bitmap.
TEST(Derived2DViewCtxt, EmptyModelShowsTheWindowColourThroughTheOffscreenBitmap) {
  auto* ctx = new Derived2DViewCtxt(RGB(10, 20, 30));
  // The size has to be given before the first OnDraw, since this call makes the off-screen device
  // that the drawing goes through.
  ctx->OnSize(0, 60, 40);
  ASSERT_NE(ctx->m_pOffscreenDC->GetSafeHdc(), nullptr);
  CDC window;
  window.Attach(OvoCreateRasterDC(60, 40));
  // The window starts in a colour that is neither the system's window colour nor the context's 10,
  // 20, 30, so the pixels read below can only come from OnDraw.
  window.FillSolidRect(CRect(0, 0, 60, 40), RGB(1, 2, 3));
  CRect r(0, 0, 60, 40);
  ctx->OnDraw(&window, &r, false);
  EXPECT_FALSE(ctx->IsPrepared());
  EXPECT_EQ(window.GetPixel(5, 5), GetSysColor(COLOR_WINDOW));
  // The last pixel of the 60 by 40 area shows that the copy reaches the far corner and not just
  // the top left.
  EXPECT_EQ(window.GetPixel(59, 39), GetSysColor(COLOR_WINDOW));

  std::vector<uint8_t> px(60 * 40 * 4, 0);
  // Each pixel takes four bytes in the order blue, green, red and an unused one, so offset 2 is
  // red and the pixel reads back as RGB(200, 0, 0).
  for (size_t i = 0; i < px.size(); i += 4) px[i + 2] = 200;  // red
  ctx->SetBackgroundBitmap(new DibVurmlek(60, 40, px.data()));
  ctx->OnDraw(&window, &r, false);
  EXPECT_FALSE(ctx->IsPrepared());
  EXPECT_EQ(window.GetPixel(5, 5), RGB(200, 0, 0));
  ctx->Paint(nullptr, false);  // nothing, no crash
  ctx->Release();
}

// ---------------------------------------------------------------- layout and paint order

TEST_F(ContextScene, PaintsBackgroundRulersItemsAndTheStrokeLast) {
  ctx->AddItem(testutil::NewStepProfile());
  // The stroke is set directly, without any mouse input. Its two points give one line, from (20,
  // 20) to (40, 30), which is enough for a LineTo to look for in the recording.
  ctx->m_pStroke = new MouseStroke;
  ctx->m_pStroke->AddPoint(CPoint(20, 20));
  ctx->m_pStroke->AddPoint(CPoint(40, 30));
  ASSERT_TRUE(ctx->UpdateLayout());
  EXPECT_TRUE(ctx->IsPrepared());
  ctx->Paint(&ctx->GetRenderContext(), false);
  const auto& r = rec();
  // This has to be an ASSERT, because front() on an empty vector is undefined.
  ASSERT_FALSE(r.empty());
  // The background first, over the window, in the view's colour.
  EXPECT_EQ(r.front().op, Op::FillRect);
  EXPECT_EQ(r.front().fill.color, RGB(10, 20, 30));
  EXPECT_EQ(CRect(r.front().rect), CRect(0, 0, 400, 200));
  // The layers are told apart by pen colour alone. The result is the index of the first line in
  // that colour, or -1 if there is none, and a smaller index means drawn earlier.
  auto firstLine = [&](COLORREF colour) {
    for (size_t i = 0; i < r.size(); ++i)
      if (r[i].op == Op::LineTo && r[i].state.pen.color == colour) return static_cast<long>(i);
    return -1L;
  };
  const long ruler = firstLine(RGB(0, 0, 200));
  const long item = firstLine(RGB(0, 0, 0));
  const long stroke = firstLine(RGB(255, 125, 0));
  // The -1 must be excluded before the comparisons: a missing ruler would otherwise count as drawn
  // before the item, and a missing stroke, cast to size_t, would become a huge start index and
  // skip the loop below.
  ASSERT_GE(ruler, 0);
  ASSERT_GE(item, 0);
  ASSERT_GE(stroke, 0);
  EXPECT_LT(ruler, item);
  EXPECT_LT(item, stroke);
  // From the first stroke line to the end of the recording no line in another colour may follow,
  // which is what makes the stroke the topmost layer.
  for (size_t i = static_cast<size_t>(stroke); i < r.size(); ++i) {
    if (r[i].op == Op::LineTo) {
      EXPECT_EQ(r[i].state.pen.color, RGB(255, 125, 0)) << i;
    }
  }
  // Ruler labels are written transparently; the mode is restored after.
  const std::vector<std::string> texts = Texts();
  // The label 70 stands for the ruler texts of the step profile. The grid test looks for the same
  // label to show that the rulers are gone.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "70"), texts.end());
  for (const Record& t : r) {
    if (t.op == Op::Text) {
      EXPECT_EQ(t.state.bkMode, TRANSPARENT);
    }
  }
  EXPECT_EQ(GetBkMode(dc.m_hDC), OPAQUE);
  // A second layout is not redone while prepared.
  ctx->m_rulers.m_bArranged = false;
  // The flag was cleared by hand as a trace: a real arrangement would set it to true again, so
  // finding it still false shows that the call returned early.
  EXPECT_TRUE(ctx->UpdateLayout());
  EXPECT_FALSE(ctx->m_rulers.m_bArranged);
}

TEST_F(ContextScene, AGridReplacesTheRulersOnlyWhenAskedFor) {
  ctx->AddItem(testutil::NewStepProfile());
  ctx->GetRenderContext().m_bGridMode = true;
  // Grid mode alone already suppresses the rulers, but the grid object is made only when the
  // second argument is true. Paint is called here without an UpdateLayout before it.
  ctx->Paint(&ctx->GetRenderContext(), false);
  EXPECT_EQ(ctx->m_pGrid, nullptr);
  for (const std::string& t : Texts()) EXPECT_NE(t, "70");
  ctx->Paint(&ctx->GetRenderContext(), true);
  ASSERT_NE(ctx->m_pGrid, nullptr);
  // The grid takes its X range from the view range of the render context, so both start at the
  // same value.
  EXPECT_EQ(ctx->m_pGrid->m_range[0].GetMin(), ctx->GetRenderContext().m_rangeView[0].GetMin());
}

// A failed arrangement (a scene without ticks) leaves the view unprepared
// and paints nothing.
TEST_F(ContextScene, ALayoutThatFailsPaintsNothing) {
  ctx->AddItem(new SceneItem2DText("only text"));
  EXPECT_FALSE(ctx->UpdateLayout());
  EXPECT_FALSE(ctx->IsPrepared());
  ctx->Paint(&ctx->GetRenderContext(), false);
  // Even the background fill, which comes first in a normal paint, must be absent, so whatever the
  // window showed before stays visible.
  EXPECT_TRUE(rec().empty());
}

// ---------------------------------------------------------------- side annotation

struct SideCase {
  const char* name;
  SMat x, y;  // the view frame's axes
  const char* text;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in a
// failure; without it the struct would appear as raw bytes.
void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }

class SideAnnotation : public ContextScene, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SideAnnotation, NamesTheSideTheViewLooksFrom) {
  const SideCase& c = GetParam();
  ctx->AddItem(testutil::NewStepProfile());
  ctx->m_bShowSideAnnot = true;
  // The text is preset so that each case has something to show: six of them must replace it, and
  // the oblique one must leave it as it is.
  ctx->GetSideAnnotation(true)->SetText("before");
  ctx->SetViewFrame(Frame(SMat(0, 0, 0), c.x, c.y));
  ctx->Paint(&ctx->GetRenderContext(), false);
  // The pointer refers into the recording, so nothing more may be drawn while it is in use. If
  // several records match, the last one counts.
  const Record* text = nullptr;
  for (const Record& r : rec())
    if (r.op == Op::Text && r.text == c.text) text = &r;
  ASSERT_NE(text, nullptr) << ::testing::PrintToString(Texts());
  EXPECT_NEAR(text->points[0].x, 10, 1);
  EXPECT_NEAR(text->points[0].y, 7, 1);
  // With false the annotation is only looked up, not created, so these values belong to the object
  // that was just painted.
  EXPECT_EQ(ctx->GetSideAnnotation(false)->m_specs.GetSize(), 200);
  EXPECT_EQ(ctx->GetSideAnnotation(false)->m_specs.GetColor(), RGB(160, 160, 255));
}

// The expected side is the one that the cross product of x and y points to. For Front, (1,0,0) x
// (0,0,1) gives (0,-1,0), for Top the result is (0,0,1), and the oblique frame gives (1,-1,0),
// which lies on no single axis and so has no name.
const SideCase kSides[] = {
    {"Front", SMat(1, 0, 0), SMat(0, 0, 1), "Front"},
    {"Back", SMat(-1, 0, 0), SMat(0, 0, 1), "Back"},
    {"Right", SMat(0, 1, 0), SMat(0, 0, 1), "Right"},
    {"Left", SMat(0, -1, 0), SMat(0, 0, 1), "Left"},
    {"Top", SMat(1, 0, 0), SMat(0, 1, 0), "Top"},
    {"Bottom", SMat(1, 0, 0), SMat(0, -1, 0), "Bottom"},
    {"ObliqueKeepsTheText", SMat(1, 1, 0), SMat(0, 0, 1), "before"},
};
// The case name becomes part of the test name, so it has to be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Orientations, SideAnnotation, ::testing::ValuesIn(kSides),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- axes glyph

struct GlyphCase {
  const char* name;
  int width;       // window width; 10 pixels per unit, height 200
  SMat x, y;       // the view frame's axes
  CPoint anchor;   // after the shift
  CPoint ends[3];  // X, Y, Z after the shift
};
void PrintTo(const GlyphCase& c, std::ostream* os) { *os << c.name; }

class AxesGlyph : public ContextScene, public ::testing::WithParamInterface<GlyphCase> {};

TEST_P(AxesGlyph, DrawsTheThreeAxesFromTheShiftedAnchor) {
  const GlyphCase& c = GetParam();
  RC2D& rc = ctx->GetRenderContext();
  // For a width of 400 the size is 0.02 * 400 = 8, so the anchor lies at trunc(5.2) = 5 and 200 -
  // trunc(17.6) = 183. For 4000 the size would be 80 and is cut to 40, which gives 26 and 200 - 88
  // = 112.
  rc.m_rcClip = CRect(0, 0, c.width, 200);
  rc.m_rangeView = RangeR12D(0, c.width / 10.0, 0, 20);
  ctx->SetViewFrame(Frame(SMat(0, 0, 0), c.x, c.y));
  // The current position and the font are noted before the call, because the glyph has to leave
  // both as it found them.
  dc.MoveTo(77, 66);
  const HGDIOBJ font = GetCurrentObject(dc.m_hDC, OBJ_FONT);
  // The glyph is drawn directly and not through Paint, so the recording holds its three lines and
  // three letters and nothing from rulers or items.
  ctx->DrawAxesGlyph(&rc);

  static const COLORREF kColours[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  static const char* const kLetters[3] = {"X", "Y", "Z"};
  std::vector<const Record*> lines, texts;
  for (const Record& r : rec()) {
    if (r.op == Op::LineTo) lines.push_back(&r);
    if (r.op == Op::Text) texts.push_back(&r);
  }
  // The loop below indexes both lists from 0 to 2, so a wrong count has to end the test here.
  ASSERT_EQ(lines.size(), 3u);
  ASSERT_EQ(texts.size(), 3u);
  // The X label's height: the default font's "X".
  CDC probe;
  // The height is measured on a second device, so that neither the recording under test nor its
  // selected font is touched.
  probe.Attach(OvoCreateRecordingDC(nullptr));
  RC2D measure;
  measure.m_pDC = &probe;
  FontSpecs specs;
  measure.SetFont(specs);
  const int h = probe.GetTextExtent("X", 1).cy;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kLetters[i]);
    EXPECT_EQ(lines[i]->state.pen.color, kColours[i]);
    EXPECT_EQ(lines[i]->state.pen.width, 2);
    // The point recorded with a LineTo is the end of the line; its start is the preceding MoveTo,
    // checked further down.
    EXPECT_EQ(CPoint(lines[i]->points[0]), c.ends[i]);
    EXPECT_EQ(texts[i]->text, kLetters[i]);
    EXPECT_EQ(texts[i]->state.textColor, kColours[i]);
    const int px = c.ends[i].x - c.anchor.x, py = c.ends[i].y - c.anchor.y;
    // The letter stands at 1.1 times the axis in x, truncated towards zero: 8 pixels give 8.8 and
    // so 8, while 40 pixels give 44.
    EXPECT_EQ(texts[i]->points[0].x, c.anchor.x + static_cast<int>(px * 1.1));
    // In y the letter stays level with the end of the axis, but for an axis pointing up it is
    // raised by its own height, so that it sits above the tip. In the TopNoShift case Y has py =
    // -8, which puts the letter at 175 - h.
    EXPECT_EQ(texts[i]->points[0].y, c.anchor.y + py - (py < 0 ? h : 0));
  }
  // Each axis starts at the anchor (the first move is the test's own, the
  // last puts the position back).
  std::vector<CPoint> moves;
  for (const Record& r : rec())
    if (r.op == Op::MoveTo) moves.push_back(r.points[0]);
  ASSERT_EQ(moves.size(), 5u);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(moves[i], c.anchor) << i;
  POINT pos{};
  GetCurrentPositionEx(dc.m_hDC, &pos);
  EXPECT_EQ(CPoint(pos), CPoint(77, 66));
  EXPECT_EQ(GetCurrentObject(dc.m_hDC, OBJ_FONT), font);
}

// s = min(trunc(0.02 width), 40) pixels; anchor (trunc(0.65 s), 200 -
// trunc(2.2 s)) before the shift.
const GlyphCase kGlyphs[] = {
    // Top view: X right, Y up, Z towards the viewer (a point); no shift.
    {"TopNoShift", 400, SMat(1, 0, 0), SMat(0, 1, 0), CPoint(5, 183), {CPoint(13, 183), CPoint(5, 175), CPoint(5, 183)}},
    // Bottom view: Y points down, the glyph moves up by 8.
    {"BottomShiftsUp", 400, SMat(1, 0, 0), SMat(0, -1, 0), CPoint(5, 175),
     {CPoint(13, 175), CPoint(5, 183), CPoint(5, 175)}},
    // Back view: X points left, the glyph moves right by 8; Z is up.
    {"BackShiftsRight", 400, SMat(-1, 0, 0), SMat(0, 0, 1), CPoint(13, 183),
     {CPoint(5, 183), CPoint(13, 183), CPoint(13, 175)}},
    // A wide window: the size stops at 40 pixels.
    {"WideWindowCapsTheSize", 4000, SMat(1, 0, 0), SMat(0, 1, 0), CPoint(26, 112),
     {CPoint(66, 112), CPoint(26, 72), CPoint(26, 112)}},
};
INSTANTIATE_TEST_SUITE_P(Frames, AxesGlyph, ::testing::ValuesIn(kGlyphs),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- pending range

struct PendingCase {
  const char* name;
  // Serves both as the value of m_nRangeState and as the index into m_rangeView: 0 for X, 1 for Y.
  BYTE axis;
  double lo, hi;
};
void PrintTo(const PendingCase& c, std::ostream* os) { *os << c.name; }

class PendingRange : public ContextScene, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(PendingRange, IsAppliedByTheNextLayout) {
  const PendingCase& c = GetParam();
  ctx->AddItem(testutil::NewStepProfile());
  RC2D& rc = ctx->GetRenderContext();
  // The range and the axis belong together and must both be set before the layout, which uses them
  // up.
  rc.m_rangeRuler.Set(c.lo, c.hi);
  rc.m_nRangeState = c.axis;
  ASSERT_TRUE(ctx->UpdateLayout());
  EXPECT_NEAR(rc.m_rangeView[c.axis].GetMin(), c.lo, 1e-9);
  EXPECT_NEAR(rc.m_rangeView[c.axis].GetMax(), c.hi, 1e-9);
  // The other axis has to follow to keep one scale. In a 400 by 200 window, 20 units in X make 20
  // pixels per unit and leave 10 units for Y, while 20 units in Y make 10 pixels per unit and 40
  // units in X.
  EXPECT_TRUE(rc.IsIsotropic(1e-6));
  // The value 2 means that no axis is pending. Together with the emptied range it keeps a later
  // layout from applying the same request twice.
  EXPECT_EQ(rc.m_nRangeState, 2);
  EXPECT_TRUE(rc.m_rangeRuler.IsEmpty());
}

const PendingCase kPending[] = {
    {"X", 0, 10, 30},
    {"Y", 1, -5, 15},
};
INSTANTIATE_TEST_SUITE_P(Axes, PendingRange, ::testing::ValuesIn(kPending),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- copies

// The settings of a source view differing from every default.
void MarkSettings(Derived2DViewCtxt& c) {
  // Both copy tests start from these values. Some of them, such as the curve flags and the user
  // data, are set just to show that a settings copy leaves them behind.
  c.m_nGeomType = 1;
  c.m_nPrimitive = 5;
  c.m_bShowSideAnnot = true;
  c.m_bShowAxesGlyph = true;
  c.m_bInterpolation = true;
  c.m_bRemoveTesselation = true;
  c.m_bDetectCurves = true;
  c.m_nUserData = 42;
  c.m_pGrid = new GridGDI;
  // A mark inside the grid, by which a copied grid can be told from a newly made one.
  c.m_pGrid->m_cell[0] = 123;
  c.GetSideAnnotation(true)->SetText("Left");
  c.SetViewFrame(Frame(SMat(1, 2, 3), SMat(0, -1, 0), SMat(0, 0, 1)));
  c.GetRenderContext().m_bShowRulers = false;
  c.GetRenderContext().m_nLineWidth = 3;
  c.m_rulers.m_rgbLine[2] = 99;
  c.m_rulers.m_nFontSize = 140;
  c.m_vertices.AddTail(new Ovo2d(4, 5));
}

TEST_F(ContextScene, SettingsCopyCarriesTheSettingsAndNothingElse) {
  MarkSettings(*ctx);
  ctx->AddItem(testutil::NewStepProfile());
  ctx->m_pStroke = new MouseStroke;
  // With true only settings are taken over; the full copy test passes false and gets the scene as
  // well.
  Derived2DViewCtxt* copy = ctx->CreateCopy(true);
  EXPECT_EQ(copy->GetRefCount(), 1);
  // The copy is not bound to the source's device and needs one of its own before it can paint.
  EXPECT_EQ(copy->GetRenderContext().m_pDC, nullptr);
  EXPECT_EQ(copy->m_nGeomType, 1);
  EXPECT_EQ(copy->m_nPrimitive, 5);
  EXPECT_TRUE(copy->m_bShowSideAnnot);
  EXPECT_TRUE(copy->m_bShowAxesGlyph);
  EXPECT_TRUE(copy->m_bInterpolation);
  ASSERT_NE(copy->m_pGrid, nullptr);
  // The grid must be a second object with equal contents, otherwise a change in one view would
  // show in the other. The same holds for the side annotation below.
  EXPECT_NE(copy->m_pGrid, ctx->m_pGrid);
  EXPECT_EQ(copy->m_pGrid->m_cell[0], 123);
  ASSERT_NE(copy->GetSideAnnotation(false), nullptr);
  EXPECT_NE(copy->GetSideAnnotation(false), ctx->GetSideAnnotation(false));
  EXPECT_EQ(copy->GetSideAnnotation(false)->GetText(), "Left");
  EXPECT_TRUE(copy->GetViewFrame().IsEqual(ctx->GetViewFrame()));
  EXPECT_FALSE(copy->GetRenderContext().m_bShowRulers);
  EXPECT_EQ(copy->GetRenderContext().m_nLineWidth, 3);
  EXPECT_EQ(copy->m_rulers.m_rgbLine[2], 99);
  EXPECT_EQ(copy->m_rulers.m_nFontSize, 140);
  // Not carried: items, vertices, stroke, the other flags, user data, the
  // background colour.
  EXPECT_TRUE(copy->GetModel().IsEmpty());
  EXPECT_TRUE(copy->m_vertices.IsEmpty());
  EXPECT_EQ(copy->GetMouseStroke(), nullptr);
  EXPECT_FALSE(copy->m_bRemoveTesselation);
  EXPECT_FALSE(copy->m_bDetectCurves);
  EXPECT_EQ(copy->m_nUserData, 0);
  // The source was made with 10 as its red value, so 255 shows that the copy kept the default
  // background.
  EXPECT_EQ(copy->GetBackgroundColor()[0], 255);
  copy->Release();
}

TEST_F(ContextScene, FullCopyReplicatesItemsAndVertices) {
  MarkSettings(*ctx);
  ctx->AddItem(testutil::NewStepProfile());
  // The second item is of another type, so comparing the types index by index also checks that the
  // order is kept.
  ctx->AddItem(new SceneItem2DText("note"));
  Derived2DViewCtxt* copy = ctx->CreateCopy(false);
  ASSERT_EQ(copy->GetModel().GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(copy->GetModel().GetItem(i), ctx->GetModel().GetItem(i));
    EXPECT_EQ(copy->GetModel().GetItem(i)->GetType(), ctx->GetModel().GetItem(i)->GetType());
  }
  ASSERT_EQ(copy->m_vertices.GetCount(), 1);
  auto* v = static_cast<Ovo2d*>(copy->m_vertices.GetHead());
  // The vertex has to be a new object with the same coordinates, since each context holds its own
  // list.
  EXPECT_NE(v, ctx->m_vertices.GetHead());
  EXPECT_EQ((*v)[0], 4);
  EXPECT_EQ((*v)[1], 5);
  EXPECT_TRUE(copy->IsPrepared());  // laid out
  copy->Release();
}

// Before a print the print view takes the scene, the side annotation, the
// frame and the rulers' ticks of the screen view, keeps its own settings,
// and applies its own colours and font size again.
TEST_F(ContextScene, PrintCopyTakesTheSceneAndTicksButKeepsItsSettings) {
  ctx->AddItem(testutil::NewStepProfile());
  ctx->GetSideAnnotation(true)->SetText("Left");
  ctx->SetViewFrame(Frame(SMat(1, 2, 3), SMat(0, -1, 0), SMat(0, 0, 1)));
  // The source is laid out first, so that its rulers have ticks to hand over.
  ASSERT_TRUE(ctx->UpdateLayout());
  auto* print = new Derived2DViewCtxt;
  print->m_bShowAxesGlyph = true;
  print->m_rulers.m_rgbLine[2] = 7;
  // These flags, the colour and the label font have to be in place before CopyForPrinting, because
  // that call applies them to the items it has just brought in.
  print->m_bApplyToAll = true;
  print->m_bItemColorApplied = true;
  const BYTE green[3] = {0, 160, 0};
  print->GetRenderContext().SetColor(green);
  print->GetRenderContext().m_pSpecsLabel = new FontSpecs("Arial", 170);
  print->CopyForPrinting(*ctx);
  ASSERT_EQ(print->GetModel().GetCount(), 1);
  SceneItem2D* item = print->GetModel().GetItem(0);
  EXPECT_NE(item, ctx->GetModel().GetItem(0));
  // The green of 160 comes from the print view, so the colour was applied to the copied item after
  // the copying.
  EXPECT_EQ(item->GetColor()[1], 160);
  EXPECT_EQ(print->GetSideAnnotation(false)->GetText(), "Left");
  EXPECT_TRUE(print->GetViewFrame().IsEqual(ctx->GetViewFrame()));
  EXPECT_EQ(print->m_rulers.m_sides[0].m_chain.GetTickCount(), ctx->m_rulers.m_sides[0].m_chain.GetTickCount());
  EXPECT_TRUE(print->m_bShowAxesGlyph);
  EXPECT_EQ(print->m_rulers.m_rgbLine[2], 7);
  // The clip rectangle, unlike the axes flag and the ruler colour, is taken over from the screen
  // view.
  EXPECT_EQ(print->GetRenderContext().m_rcClip, ctx->GetRenderContext().m_rcClip);
  print->Release();
}

// ---------------------------------------------------------------- direct operations

TEST_F(ContextScene, ResetDiscardsTheStrokeAndLaysOutAgain) {
  ctx->AddItem(testutil::NewStepProfile());
  ASSERT_TRUE(ctx->UpdateLayout());
  ctx->m_pStroke = new MouseStroke;
  ctx->m_pStroke->AddPoint(CPoint(1, 1));
  ctx->m_rulers.m_bArranged = false;
  // The view is still prepared here, and UpdateLayout would do nothing. Reset has to arrange
  // anyway, which the cleared flag turning true again proves.
  ctx->Reset();
  EXPECT_EQ(ctx->GetMouseStroke(), nullptr);
  EXPECT_TRUE(ctx->IsPrepared());
  EXPECT_TRUE(ctx->m_rulers.m_bArranged);
  // Recolouring gives every item the default colour and drops the layout.
  const BYTE blue[3] = {0, 0, 250};
  // This changes only the default colour of the render context; the items keep theirs until
  // RecolorItems passes it on.
  ctx->GetRenderContext().SetColor(blue);
  ctx->m_pStroke = new MouseStroke;
  ctx->RecolorItems();
  EXPECT_FALSE(ctx->IsPrepared());
  EXPECT_EQ(ctx->GetMouseStroke(), nullptr);
  EXPECT_EQ(ctx->GetLastItem()->GetColor()[2], 250);
  // A handed-over stroke is the caller's.
  ctx->m_pStroke = new MouseStroke;
  // After the hand-over the context must no longer point to the stroke, or two owners would delete
  // the same object.
  std::unique_ptr<MouseStroke> taken(ctx->DetachMouseStroke());
  EXPECT_NE(taken, nullptr);
  EXPECT_EQ(ctx->GetMouseStroke(), nullptr);
}

TEST_F(ContextScene, HideDecorationsSwitchesOffRulersAnnotationsAndPanning) {
  RC2D& rc = ctx->GetRenderContext();
  // Everything is switched on first, so that each false found afterwards is the work of
  // HideDecorations and not a default.
  ctx->m_rulers.SetAllSides(true);
  ctx->m_bShowSideAnnot = ctx->m_bShowAxesGlyph = ctx->m_bInterpolation = true;
  rc.m_bPanX = rc.m_bPanY = rc.m_bZoom = rc.m_bShowRulers = true;
  ctx->HideDecorations();
  EXPECT_FALSE(ctx->m_rulers.IsAllSides());
  EXPECT_FALSE(rc.m_bShowRulers);
  EXPECT_FALSE(ctx->m_bShowSideAnnot || ctx->m_bShowAxesGlyph || ctx->m_bInterpolation);
  EXPECT_FALSE(rc.m_bPanX || rc.m_bPanY || rc.m_bZoom);
}

TEST_F(ContextScene, SizingDropsTheLayoutAndMakesTheOffscreenBitmap) {
  ctx->AddItem(testutil::NewStepProfile());
  ASSERT_TRUE(ctx->UpdateLayout());
  // SetWindowSize sets the clip rectangle; the layout is dropped and the bitmap made by the OnSize
  // that follows.
  ctx->SetWindowSize(300, 150);
  EXPECT_EQ(ctx->GetRenderContext().m_rcClip, CRect(0, 0, 300, 150));
  ctx->OnSize(0, 300, 150);
  EXPECT_FALSE(ctx->IsPrepared());
  EXPECT_FALSE(ctx->m_rulers.m_bArranged);
  ASSERT_NE(ctx->m_pOffscreenDC->GetSafeHdc(), nullptr);
  auto size = [&] {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With a null buffer and a bit count of 0, GetDIBits copies no pixels and only fills in the
    // header, from which the real bitmap size is read.
    GetDIBits(ctx->m_pOffscreenDC->GetSafeHdc(), *ctx->m_pOffscreenBitmap, 0, 0, nullptr, &bmi, DIB_RGB_COLORS);
    return CSize(bmi.bmiHeader.biWidth, bmi.bmiHeader.biHeight);
  };
  EXPECT_EQ(size(), CSize(300, 150));
  // In metafile or printer mode the bitmap stays as it was.
  ctx->GetRenderContext().m_nOutputMode = 1;
  ctx->OnSize(0, 50, 50);
  EXPECT_EQ(size(), CSize(300, 150));
}

TEST_F(ContextScene, FindsItemsAndRemovesThoseOfAKind) {
  SceneItem2DNetwork* a = testutil::NewStepProfile();
  auto* t = new SceneItem2DText("t");
  SceneItem2DNetwork* b = testutil::NewStepProfile();
  ctx->AddItem(a);
  ctx->AddItem(t);
  ctx->AddItem(b);
  // A null item is ignored, so the count stays at 3 and the indexes run 0, 1, 2 for a, t and b.
  ctx->AddItem(nullptr);
  EXPECT_EQ(ctx->GetModel().GetCount(), 3);
  EXPECT_EQ(ctx->IndexOfItem(b), 2);
  EXPECT_EQ(ctx->GetLastItem(), b);
  ctx->RemoveItemsOfKind(SceneItem2D::eTypeNetwork);
  EXPECT_EQ(ctx->GetModel().GetCount(), 1);
  // With the networks at 0 and 2 gone, the text moves from index 1 to 0; an index held across a
  // removal is therefore no longer valid.
  EXPECT_EQ(ctx->IndexOfItem(t), 0);
  EXPECT_EQ(ctx->IndexOfItem(a), -1);
  ctx->DeleteAllItems();
  EXPECT_EQ(ctx->GetLastItem(), nullptr);
}

// ---------------------------------------------------------------- references of the items

struct RemoveCase {
  const char* name;
  // The context pointer is passed by reference so that the case which destroys the context can set
  // the test's own pointer to null.
  void (*remove)(Derived2DViewCtxt*& ctx, SceneItem2D* item);
};
void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }

// It does not build on ContextScene, because one case destroys the context and the test therefore
// has to own it alone.
class ItemReferences : public ::testing::TestWithParam<RemoveCase> {};

// A host holding an item keeps a live object whatever takes it out of the
// scene; the scene's own reference is given back.
TEST_P(ItemReferences, AHeldItemOutlivesItsRemoval) {
  auto* ctx = new Derived2DViewCtxt;
  SceneItem2DNetwork* item = testutil::NewStepProfile();
  ctx->AddItem(item);
  item->AddRef();  // the host's reference
  // One reference belongs to the scene and one to the host: AddItem takes over the reference the
  // item was created with and adds none.
  EXPECT_EQ(item->GetRefCount(), 2);
  GetParam().remove(ctx, item);
  // The test must stop here on any other count, since the lines below use the item and then give
  // up its last reference.
  ASSERT_EQ(item->GetRefCount(), 1);
  RangeR12D box;
  item->GetBoundingRectangle(box);  // still a live network
  EXPECT_DOUBLE_EQ(box[0].GetMax(), 100);
  EXPECT_EQ(item->Release(), 0u);
  // Only the destruction case has nulled the pointer; the others still hold a context that must go
  // before the leak check.
  if (ctx != nullptr) ctx->Release();
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

// Lambdas without captures convert to the plain function pointer of RemoveCase, so each has to get
// all it needs through its two parameters.
const RemoveCase kRemovals[] = {
    {"RemoveItem", [](Derived2DViewCtxt*& c, SceneItem2D* i) { c->RemoveItem(i); }},
    {"RemoveItemsOfKind", [](Derived2DViewCtxt*& c, SceneItem2D*) { c->RemoveItemsOfKind(SceneItem2D::eTypeNetwork); }},
    {"DeleteAllItems", [](Derived2DViewCtxt*& c, SceneItem2D*) { c->DeleteAllItems(); }},
    {"Destruction",
     [](Derived2DViewCtxt*& c, SceneItem2D*) {
       c->Release();
       c = nullptr;
     }},
};
INSTANTIATE_TEST_SUITE_P(Removals, ItemReferences, ::testing::ValuesIn(kRemovals),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
