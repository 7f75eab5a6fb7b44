// The GDI render context on the recording DC (exact pixel end points, text
// points, pens and fonts, selections restored) and on the raster DC (probed
// pixels of a small drawing).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/base/Point2D.h"
#include "platform/gdirecording.h"
#include "scene/render/RC2D.h"
#include "tests/support/RecordingRc.h"

using namespace Ovo;
using ovo::gdi::Op;
using ovo::gdi::PenState;
using ovo::gdi::Record;

namespace {

// Arial at a size in tenths of a point on the 96-dpi recording DC: the
// character height in pixels, negative.
LONG HeightAt96(int tenths) { return -static_cast<LONG>((tenths * 96 + 360) / 720); }

using testutil::RecordingRc;

// Checks the operation and the first recorded point. The fatal check on an empty point list leaves
// only this helper, so points[0] is not read and the calling test still goes on with its next
// expectations.
void ExpectPoint(const Record& r, Op op, int x, int y) {
  EXPECT_EQ(r.op, op);
  ASSERT_FALSE(r.points.empty());
  EXPECT_EQ(r.points[0].x, x);
  EXPECT_EQ(r.points[0].y, y);
}

// The expected pixels follow from 10 pixels per unit with y counted upwards from row 50: (1, 1)
// becomes (10, 50 - 10) = (10, 40), and (9, 4) becomes (90, 10).
TEST_F(RecordingRc, LinesAndTextsAtKnownGeometry) {
  const PenState stock{PS_SOLID, 0, RGB(0, 0, 0)};
  rc.MoveTo(1, 1);
  rc.LineTo(9, 4);
  // The pointer overloads must reach the same pixels as the coordinate ones: (5, 2.5) gives (50,
  // 25) for both calls.
  const Point2D p(5, 2.5);
  rc.LineTo(&p);
  rc.MoveTo(&p);
  // 120 tenths of a point are (120 * 96 + 360) / 720 = 16 after integer division, so the height
  // looked for below is -16.
  FontSpecs big("Arial", 120, FW_BOLD);
  CFont* old = rc.SetFont(big);
  ASSERT_NE(old, nullptr);
  rc.TextOutA(2, 3, CString("Ab"));
  // Lands between pixels on purpose: 0.25 * 10 = 2.5 is cut to 2, while 0.5 gives row 50 - 5 = 45.
  rc.TextOut(0.25, 0.5, CString("c"));
  rc.RestoreFont(big, old);
  rc.TextOutA(10, 5, CString("d"));

  // Two moves, two lines and three texts; selecting and restoring fonts adds no record of its own.
  ASSERT_EQ(rec().size(), 7u);
  ExpectPoint(rec()[0], Op::MoveTo, 10, 40);
  ExpectPoint(rec()[1], Op::LineTo, 90, 10);
  ExpectPoint(rec()[2], Op::LineTo, 50, 25);
  ExpectPoint(rec()[3], Op::MoveTo, 50, 25);
  EXPECT_EQ(rec()[1].state.pen, stock);
  ExpectPoint(rec()[4], Op::Text, 20, 20);
  EXPECT_EQ(rec()[4].text, "Ab");
  EXPECT_STREQ(rec()[4].state.font.lfFaceName, "Arial");
  EXPECT_EQ(rec()[4].state.font.lfHeight, HeightAt96(120));
  EXPECT_EQ(rec()[4].state.font.lfWeight, FW_BOLD);
  ExpectPoint(rec()[5], Op::Text, 2, 45);
  EXPECT_EQ(rec()[5].state.font.lfHeight, HeightAt96(120));
  // After RestoreFont the DC has its own font again, but the render context
  // still writes with its current font (the one of the last SetFont).
  ExpectPoint(rec()[6], Op::Text, 100, 0);
  EXPECT_EQ(rec()[6].state.font.lfHeight, HeightAt96(120));
  // The last text was written with the bold font, yet the DC ends with the font it had before
  // SetFont: the selection made for a text is undone again.
  EXPECT_EQ(CurrentFont(), old->m_hObject);
}

TEST_F(RecordingRc, TextOutSelectsTheCurrentFontOnlyForTheText) {
  const HGDIOBJ before = CurrentFont();
  rc.SetCurrentFont(FontSpecs("Arial", 200));
  EXPECT_EQ(CurrentFont(), before);  // nothing selected by SetCurrentFont
  rc.TextOutA(1, 1, CString("x"));
  EXPECT_EQ(CurrentFont(), before);
  // Goes straight to the DC past the render context, so it is written with the font that is really
  // selected there and serves as the counterpart to the first text.
  dc.TextOut(0, 0, "y", 1);
  ASSERT_EQ(rec().size(), 2u);
  // 200 tenths give (19200 + 360) / 720 = 27, so the first text has height -27 and the second one
  // must differ.
  EXPECT_EQ(rec()[0].state.font.lfHeight, HeightAt96(200));
  EXPECT_NE(rec()[1].state.font.lfHeight, HeightAt96(200));
}

// SetFont and RestoreFont work as a pair through the same two variables: SetFont exchanges the
// caller's specs with the current ones and returns the font that was selected, and RestoreFont
// needs both back to undo the exchange and the selection.
TEST_F(RecordingRc, SetFontAndRestoreFontRoundTrip) {
  const HGDIOBJ before = CurrentFont();
  FontSpecs specs("Arial", 90);
  // A copy is needed because SetFont overwrites its argument with the previous current specs.
  const FontSpecs asGiven = specs;
  CFont* old = rc.SetFont(specs);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->m_hObject, before);
  EXPECT_TRUE(rc.m_specsCurrent.IsSame(asGiven));
  EXPECT_TRUE(specs.IsSame(FontSpecs()));  // receives the previous current specs
  // Asks GDI for the selected font itself, which shows that the new font is really in the DC and
  // not just noted in the render context.
  LOGFONTA lf{};
  GetObjectA(CurrentFont(), sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, HeightAt96(90));
  rc.RestoreFont(specs, old);
  EXPECT_EQ(CurrentFont(), before);
  EXPECT_TRUE(specs.IsSame(asGiven));
  EXPECT_TRUE(rc.m_specsCurrent.IsSame(FontSpecs()));

  // The same specs again: the current font is selected without a new one.
  FontSpecs again("Arial", 90);
  // The two SetFont calls are nested, so they must be undone in reverse order: o2 is the font that
  // was selected by the first call, o1 the one from before it.
  CFont* o1 = rc.SetFont(again);
  FontTul* current = rc.m_pFont;
  // The cache size is taken between the two calls, so a second entry for equal specs would show up
  // as a higher count.
  const int count = rc.m_cacheFonts.GetCount();
  FontSpecs same("Arial", 90);
  CFont* o2 = rc.SetFont(same);
  EXPECT_EQ(rc.m_pFont, current);
  EXPECT_EQ(rc.m_cacheFonts.GetCount(), count);
  rc.RestoreFont(same, o2);
  rc.RestoreFont(again, o1);
  EXPECT_EQ(CurrentFont(), before);
  // RestoreFont with no font does nothing.
  FontSpecs keep("Arial", 300);
  // The null font also keeps the specs from being exchanged: keep still has size 300 and has not
  // received the current ones.
  rc.RestoreFont(keep, nullptr);
  EXPECT_EQ(keep.GetSize(), 300);
}

// The current specs and the current font are separate: SwapFont exchanges the specs in both calls,
// but only the call with true also replaces m_pFont.
TEST_F(RecordingRc, SwapFontAndCreateFont) {
  FontSpecs s("Arial", 150);
  rc.SwapFont(s, true);
  ASSERT_NE(rc.m_pFont, nullptr);
  EXPECT_TRUE(rc.m_pFont->IsSame(FontSpecs("Arial", 150)));
  EXPECT_TRUE(rc.m_pFont->HasFont());  // realised for the DC on the way
  FontTul* swapped = rc.m_pFont;
  // After the first swap s holds the default specs of size 100. This one hands 150 back to s and
  // leaves 100 current, while m_pFont stays at the font made for 150.
  rc.SwapFont(s, false);
  EXPECT_EQ(rc.m_specsCurrent.GetSize(), 100);
  EXPECT_EQ(s.GetSize(), 150);
  EXPECT_EQ(rc.m_pFont, swapped);  // only the specs come back
  CFont* f = rc.CreateFontA();
  ASSERT_NE(f, nullptr);
  // CreateFontA follows m_pFont and not the current specs, which are at size 100 by now: it
  // returns the font of size 150 already realised for this DC.
  EXPECT_EQ(f, swapped->GetFont(&dc));
  EXPECT_EQ(rc.CreateFont(), f);

  // Without a DC no font can be realised, so both calls give null and the caller has no old font
  // to restore.
  RC2D none;
  EXPECT_EQ(none.CreateFontA(), nullptr);
  FontSpecs n;
  EXPECT_EQ(none.SetFont(n), nullptr);
  RC2D fresh;
  // With a DC but no current font yet, CreateFontA first makes one from the default specs and then
  // realises it.
  fresh.m_pDC = &dc;
  CFont* def = fresh.CreateFontA();
  ASSERT_NE(def, nullptr);
  ASSERT_NE(fresh.m_pFont, nullptr);
  EXPECT_TRUE(fresh.m_pFont->IsSame(FontSpecs()));
}

// The swap of x and y comes before the scaling and the flip of y: (1, 4) turns into (4, 1) and
// then into pixel (40, 40). Swapping the finished pixel instead would give a different point.
TEST_F(RecordingRc, LandscapeSwapsBeforeTheTransform) {
  rc.m_bLandscape = true;
  rc.LineTo(1, 4);  // drawn to the pixel of (4, 1)
  Point2D p(2, 3);
  rc.MoveTo(&p);
  // The swap must work on copies of the coordinates, as the point belongs to the caller and may be
  // drawn again.
  EXPECT_EQ(p.m_x, 2.0);
  EXPECT_EQ(p.m_y, 3.0);
  rc.TextOutA(0, 10, CString("t"));
  ASSERT_EQ(rec().size(), 3u);
  ExpectPoint(rec()[0], Op::LineTo, 40, 40);
  ExpectPoint(rec()[1], Op::MoveTo, 30, 30);
  // (0, 10) becomes (10, 0), the lower right corner of the view at pixel (100, 50).
  ExpectPoint(rec()[2], Op::Text, 100, 50);
}

// GDI takes integer pixels, so far end points have to be cut to the guard range. The segment is
// cut along its own line, since limiting x and y separately would bend it.
TEST_F(RecordingRc, FarSegmentsKeepTheirDirection) {
  const int g = static_cast<int>(RC2dBase::kPixelGuard);
  rc.MoveTo(5, 2.5);              // (50, 25)
  rc.LineTo(1e12, 2.5 - 0.5e12);  // pixel (1e13, 25 + 5e12): half as steep, downwards
  ASSERT_EQ(rec().size(), 2u);
  // From (50, 25) the line falls one pixel for two to the right, so at x = g it has reached y = 25
  // + (g - 50) / 2. The tolerance of one pixel leaves room for the cut to whole pixels.
  const POINT e = rec()[1].points[0];
  EXPECT_EQ(rec()[1].op, Op::LineTo);
  EXPECT_EQ(e.x, g);
  EXPECT_NEAR(e.y, 25 + (g - 50) / 2.0, 1.0);  // a plain clamp would give g

  // Back from far away: the segment starts where it enters the guard range.
  rc.LineTo(5, 2.5);
  // Drawing back takes two records, a MoveTo to the point where the segment enters the guard range
  // and the LineTo itself, because the true start cannot be given to GDI.
  ASSERT_EQ(rec().size(), 4u);
  EXPECT_EQ(rec()[2].op, Op::MoveTo);
  EXPECT_EQ(rec()[2].points[0].x, g);
  EXPECT_NEAR(rec()[2].points[0].y, e.y, 1.0);
  ExpectPoint(rec()[3], Op::LineTo, 50, 25);

  // Unset coordinates and non-numbers draw nothing.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  rc.LineTo(nan, 1);
  // This line starts at the point that was not a number, so it is left out as well. It still sets
  // the position from which the next segment begins.
  rc.LineTo(5, 2.5);
  rc.LineTo(1e307, 1e307);
  rc.LineTo(1e307, -1e307);  // wholly outside: no line
  // Starts at record 4, behind the four records checked above. Moves are included, as they too
  // must stay within the guard range.
  for (size_t i = 4; i < rec().size(); ++i) {
    for (const POINT& q : rec()[i].points) {
      EXPECT_LE(std::abs(q.x), g);
      EXPECT_LE(std::abs(q.y), g);
    }
  }
  int lines = 0;
  for (size_t i = 4; i < rec().size(); ++i) lines += rec()[i].op == Op::LineTo;
  EXPECT_EQ(lines, 1);  // only (1e307, 1e307) from (5, 2.5), clipped
  rc.TextOutA(1e307, -1e307, CString("far"));
  // A text has no direction to keep, so its anchor is simply limited in each coordinate. The y of
  // -1e307 ends at +g because pixel rows count downwards.
  ExpectPoint(rec().back(), Op::Text, g, g);
}

// The frame is drawn in pixels directly from the press point and the last point, without the view
// transform, and only while the zoom window state is set.
TEST_F(RecordingRc, RubberBandFromFourPixels) {
  const HGDIOBJ pen = CurrentPen();
  rc.m_nState = RC2dBase::eStateZoomWindow;
  rc.m_ptPress = CPoint(10, 10);
  // Three pixels away in both x and y is still too little and draws nothing.
  rc.m_ptLast = CPoint(13, 7);
  rc.Draw();
  EXPECT_TRUE(rec().empty());
  // Four pixels in x are enough although y differs by only two: one axis reaching the limit is
  // sufficient here.
  rc.m_ptLast = CPoint(14, 12);
  rc.Draw();
  // One move and four lines; the last line returns to the press point and closes the rectangle.
  ASSERT_EQ(rec().size(), 5u);
  ExpectPoint(rec()[0], Op::MoveTo, 10, 10);
  ExpectPoint(rec()[1], Op::LineTo, 14, 10);
  ExpectPoint(rec()[2], Op::LineTo, 14, 12);
  ExpectPoint(rec()[3], Op::LineTo, 10, 12);
  ExpectPoint(rec()[4], Op::LineTo, 10, 10);
  EXPECT_EQ(rec()[1].state.pen, (PenState{PS_DASH, 1, RGB(0xA0, 0xA0, 0xFF)}));
  EXPECT_EQ(CurrentPen(), pen);
  rc.m_nState = RC2dBase::eStateIdle;
  // The corners are still far enough apart, so the idle state alone keeps this call from adding
  // records.
  rc.Draw();
  EXPECT_EQ(rec().size(), 5u);
}

TEST_F(RecordingRc, MouseStrokeAndBackground) {
  const HGDIOBJ pen = CurrentPen();
  CPoint a(1, 2), b(30, 4), c(7, 40);
  // The list holds pointers to the local points, which therefore have to outlive the drawing
  // calls.
  CPtrList list;
  // An empty list and a null list both draw nothing.
  rc.DrawMouseStroke(&list);
  rc.DrawMouseStroke(nullptr);
  EXPECT_TRUE(rec().empty());
  list.AddTail(&a);
  list.AddTail(&b);
  list.AddTail(&c);
  rc.DrawMouseStroke(&list);
  // Three points make four records, because the first point is used for the move and again as the
  // end of the first line.
  ASSERT_EQ(rec().size(), 4u);
  ExpectPoint(rec()[0], Op::MoveTo, 1, 2);
  ExpectPoint(rec()[1], Op::LineTo, 1, 2);
  ExpectPoint(rec()[2], Op::LineTo, 30, 4);
  ExpectPoint(rec()[3], Op::LineTo, 7, 40);
  // The green part of 125 is the default of m_rgbStroke, so the pen takes the stroke colour and
  // not the current drawing colour.
  EXPECT_EQ(rec()[3].state.pen, (PenState{PS_SOLID, 2, RGB(255, 125, 0)}));
  EXPECT_EQ(CurrentPen(), pen);

  rc.m_rcClip = CRect(3, 4, 50, 60);
  const BYTE bg[3] = {10, 20, 30};
  // Fills exactly the clip rectangle, and the three bytes are read in the order red, green, blue.
  rc.FillBackground(bg);
  ASSERT_EQ(rec().size(), 5u);
  EXPECT_EQ(rec()[4].op, Op::FillRect);
  EXPECT_EQ(CRect(rec()[4].rect), CRect(3, 4, 50, 60));
  EXPECT_EQ(rec()[4].fill.color, RGB(10, 20, 30));
}

TEST_F(RecordingRc, WindowTextSitsInTheLowerRightCorner) {
  rc.m_rcClip = CRect(20, 100, 220, 150);  // top 100: counted once
  const CString text("Scale 1:50");
  SIZE sz{};
  // Measured with the font the DC has selected, so the expected position holds only if DrawTextTul
  // writes with the same extent.
  GetTextExtentPoint32A(dc.m_hDC, text.GetString(), text.GetLength(), &sz);
  ASSERT_GT(sz.cy, 0);
  // The three values of where lead to the same place, with the text ending at the right edge and 4
  // pixels above the bottom.
  for (auto where : {RC2D::eWindowTopLeft, RC2D::eWindowBottomRight, RC2D::eWindowBottomLeft}) {
    rc.DrawTextTul(text, where);
    ExpectPoint(rec().back(), Op::Text, 220 - sz.cx, 150 - sz.cy - 4);
  }
}

TEST_F(RecordingRc, TextExtentInGeometryUnits) {
  rc.SetCurrentFont(FontSpecs("Arial", 120));
  const CString text("Width");
  // Selects the current font by hand to get reference sizes in pixels. It is taken out again
  // before the calls under test, which therefore have to select the font themselves.
  HGDIOBJ old = SelectObject(dc.m_hDC, rc.m_pFont->GetFont(&dc)->m_hObject);
  SIZE sz{};
  GetTextExtentPoint32A(dc.m_hDC, text.GetString(), text.GetLength(), &sz);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc.m_hDC, &tm);
  SelectObject(dc.m_hDC, old);
  // The height that counts is the one without the internal leading, the part of the cell kept for
  // accents.
  const int h = tm.tmHeight - tm.tmInternalLeading;
  ASSERT_GT(h, 1);
  ASSERT_GT(sz.cx, 0);

  double out[2] = {0, 0};
  rc.GetTextExtent(text, out, false);
  // The view has 10 pixels per unit, so a pixel is 0.1 units long.
  EXPECT_DOUBLE_EQ(out[0], sz.cx * 0.1);
  EXPECT_DOUBLE_EQ(out[1], h * 0.1);
  rc.GetTextExtentEstim(text, out, true);
  EXPECT_DOUBLE_EQ(out[0], sz.cx * 0.1);
  // The estimate is cut to whole pixels before it is scaled: h = 14 would give 11.774, then 11
  // pixels and 1.1 units.
  EXPECT_DOUBLE_EQ(out[1], static_cast<int>(h * 0.841) * 0.1);

  // A drawing in metres, 100 pixels per unit: the estimate stays above 0.
  rc.m_rangeView = RangeR12D(0, 1, 0, 0.5);
  rc.GetTextExtentEstim(text, out);
  EXPECT_GT(out[1], 0.0);
  // With 14 pixels this is 11 * 0.01 = 0.11. Cutting the value after the scaling would leave 0 for
  // a drawing this small.
  EXPECT_NEAR(out[1], static_cast<int>(h * 0.841) * 0.01, 1e-12);
  EXPECT_EQ(CurrentFont(), old);

  RC2D none;
  // Start values other than 0 show that the output is left alone, not cleared, when there is no
  // DC.
  double keep[2] = {7, 8};
  none.GetTextExtent(text, keep);
  none.GetTextExtentEstim(text, keep);
  EXPECT_EQ(keep[0], 7.0);
  EXPECT_EQ(keep[1], 8.0);
}

TEST_F(RecordingRc, NothingWithoutADeviceContext) {
  RC2D none;
  none.m_rcClip = CRect(0, 0, 10, 10);
  none.MoveTo(1, 1);
  none.LineTo(2, 2);
  none.TextOutA(1, 1, CString("x"));
  none.DrawTextTul(CString("x"), RC2D::eWindowBottomRight);
  const BYTE bg[3] = {1, 2, 3};
  none.FillBackground(bg);
  // The state and the distance of 50 pixels from the default press point (0, 0) meet the
  // conditions of the rubber band, so only the absent DC stops Draw.
  none.m_nState = RC2dBase::eStateZoomWindow;
  none.m_ptLast = CPoint(50, 50);
  none.Draw();
  EXPECT_TRUE(rec().empty());
}

TEST(RC2D, KeysStepTheInteractionState) {
  // A row gives the state and sub-state before the key and those expected after it. From state 2,
  // 'w' leads to 4 and 'm' to 5 with sub-state 2; within state 5, 'p' and 'e' choose sub-states 1
  // and 3. The other rows must change nothing, capitals included.
  struct Step {
    int state, sub;
    UINT key;
    int expectState, expectSub;
  } steps[] = {
      {2, 2, 'w', 4, 2}, {2, 3, 'm', 5, 2}, {5, 2, 'p', 5, 1}, {5, 1, 'e', 5, 3},
      {2, 2, 'W', 2, 2}, {2, 2, 'M', 2, 2}, {2, 2, 'p', 2, 2}, {5, 2, 'w', 5, 2},
      {4, 2, 'm', 4, 2}, {5, 1, 'm', 5, 1}, {1, 2, 'w', 1, 2}, {6, 2, 'e', 6, 2},
  };
  for (const Step& s : steps) {
    // A fresh object for each row keeps one key from influencing the next.
    RC2D rc;
    rc.m_nState = s.state;
    rc.m_nSubState = s.sub;
    rc.OnChar(s.key, 1, 0);
    EXPECT_EQ(rc.m_nState, s.expectState) << static_cast<char>(s.key) << " in " << s.state;
    EXPECT_EQ(rc.m_nSubState, s.expectSub) << static_cast<char>(s.key) << " in " << s.state;
  }
  // A zoom window by keys and mouse.
  RC2D rc;
  rc.m_rcClip = CRect(0, 0, 100, 50);
  rc.m_rangeView = RangeR12D(0, 10, 0, 5);
  // With 10 pixels per unit the columns 20 and 60 are x = 2 and x = 6, which become the new x
  // range on release.
  rc.OnChar('w', 1, 0);
  rc.OnLButtonDown(RC2dBase::kFlagLButton, CPoint(20, 40));
  EXPECT_EQ(rc.OnMouseMove(RC2dBase::kFlagLButton, CPoint(60, 30)), eTriYes);
  rc.OnLButtonUp(0, CPoint(60, 30));
  EXPECT_EQ(rc.m_nState, 2);
  EXPECT_NEAR(rc.m_rangeView[0].GetMin(), 2.0, 1e-9);
  EXPECT_NEAR(rc.m_rangeView[0].GetMax(), 6.0, 1e-9);
}

// The source gets values different from the defaults before it is copied, so a default found in
// the copy shows that the field was not taken over.
TEST(RC2D, DefaultsAndCopies) {
  RC2D a;
  EXPECT_EQ(a.m_nRangeState, 2);
  EXPECT_TRUE(a.m_bAngleLabels && a.m_bRadiusLabels && a.m_bShowRulers);
  EXPECT_FALSE(a.m_bGridMode || a.m_bUseFitBox || a.m_bSkipPrimaryAngles);
  EXPECT_EQ(a.m_rgbStroke[1], 125);
  EXPECT_EQ(a.m_abRuler[0], 255);
  EXPECT_EQ(a.m_abRuler[4], 1);

  CDC dc;
  a.m_pDC = &dc;
  a.m_rcClip = CRect(0, 0, 40, 20);
  a.m_rangeView = RangeR12D(0, 4, 0, 2);
  a.m_rangeScene = RangeR12D(1, 2, 1, 2);
  a.m_bAngleLabels = false;
  a.m_bRadiusLabels = false;
  a.m_bGridMode = true;
  a.m_bUseFitBox = true;
  a.m_nOutputMode = 1;
  a.m_nRangeState = 0;
  a.m_rgbBackground[0] = 9;
  a.m_rgbStroke[0] = 8;
  a.m_abRuler[2] = 7;
  a.m_bSkipPrimaryAngles = true;
  a.m_nState = 5;
  a.m_pSpecsLabel = new FontSpecs("Courier", 80);

  RC2D b(a);
  EXPECT_EQ(b.m_pDC, &dc);
  EXPECT_FALSE(b.m_bAngleLabels);
  EXPECT_TRUE(b.m_bRadiusLabels);  // not copied
  EXPECT_TRUE(b.m_bGridMode);
  EXPECT_TRUE(b.m_bUseFitBox);
  // Output mode, range state, background and interaction state fall back to their defaults in the
  // copy, while the stroke and ruler colours come along.
  EXPECT_EQ(b.m_nOutputMode, 0);
  EXPECT_EQ(b.m_nRangeState, 2);
  EXPECT_EQ(b.m_rgbBackground[0], 255);
  EXPECT_EQ(b.m_rgbStroke[0], 8);
  EXPECT_EQ(b.m_abRuler[2], 7);
  EXPECT_TRUE(b.m_bSkipPrimaryAngles);
  EXPECT_EQ(b.m_nState, 2);
  EXPECT_DOUBLE_EQ(b.m_rangeView[0].GetMax(), 4.0);
  ASSERT_NE(b.m_pSpecsLabel, nullptr);
  // Different pointers with equal contents: the copy has label specs of its own, so changing or
  // deleting one does not touch the other.
  EXPECT_NE(b.m_pSpecsLabel, a.m_pSpecsLabel);
  EXPECT_EQ(b.m_pSpecsLabel->GetSize(), 80);

  RC2D c;
  c.m_pSpecsLabel = new FontSpecs("Arial", 60);
  RC2D noLabel;
  c = noLabel;  // a source without label font: this one keeps its own
  ASSERT_NE(c.m_pSpecsLabel, nullptr);
  EXPECT_EQ(c.m_pSpecsLabel->GetSize(), 60);
  // This time the source has label specs, and the size changes from 60 to 80.
  c = a;
  EXPECT_EQ(c.m_pSpecsLabel->GetSize(), 80);

  RC2D d;
  // Range state 1 protects the view range from CopyNoSettings; the DC, the clip rectangle and the
  // fit box flag are taken regardless.
  d.m_nRangeState = 1;
  d.m_rangeView = RangeR12D(7, 8, 7, 8);
  d.CopyNoSettings(a);
  EXPECT_DOUBLE_EQ(d.m_rangeView[0].GetMin(), 7.0);  // kept while the range state is 1
  EXPECT_EQ(d.m_pDC, &dc);
  EXPECT_TRUE(d.m_bUseFitBox);
  EXPECT_EQ(d.m_rcClip, a.m_rcClip);
  // The labels flag counts as a setting, so the false of the source does not arrive.
  EXPECT_TRUE(d.m_bAngleLabels);
  // Reset ends the range state 1, after which the same copy does take the view range, starting at
  // 0.
  d.Reset();
  d.CopyNoSettings(a);
  EXPECT_DOUBLE_EQ(d.m_rangeView[0].GetMin(), 0.0);
}

TEST(RC2D, FitBoxBreakGapAndLeftMargins) {
  RC2D rc;
  rc.m_rangeScene = RangeR12D(0, 10, 0, 10);
  rc.m_rangeFit = RangeR12D(100, 110, 100, 110);
  // The ratios are floats and 0.1f is not exactly 0.1, which is why the results are compared with
  // 1e-6.
  const float f[2] = {0.1f, 0.1f};
  const CRect r(0, 0, 100, 100);
  // Without the fit box flag the scene decides: 0.1 of its length 10 is 1, so the view starts at
  // -1.
  rc.FitIntoWindow(f, &r);
  EXPECT_NEAR(rc.m_rangeView[0].GetMin(), -1.0, 1e-6);
  rc.m_bUseFitBox = true;
  rc.FitIntoWindow(f, &r);  // starts from the fit box, widened by the scene's amounts
  EXPECT_NEAR(rc.m_rangeView[0].GetMin(), 99.0, 1e-6);
  EXPECT_NEAR(rc.m_rangeView[1].GetMax(), 111.0, 1e-6);
  rc.m_rangeView = RangeR12D(0, 1, 0, 1);
  // ResetView uses the fit box too: 100 less the default margin of 0.1 * 10 gives 99, whatever the
  // view was before.
  rc.ResetView();
  EXPECT_NEAR(rc.m_rangeView[0].GetMin(), 99.0, 1e-6);

  // 200 x 100 pixels over [0,20] x [0,20]: x 10 px per unit, y 5.
  rc.m_rcClip = CRect(0, 0, 200, 100);
  rc.m_rangeView = RangeR12D(0, 20, 0, 20);
  EXPECT_DOUBLE_EQ(rc.GetBreakGap(0.05f), 2.0);  // 10 pixels with the y scale
  rc.m_rangeFit = RangeR12D(3, 10, 4, 10);
  // The fit box starts 3 units right of the view's left edge, which makes 15 pixels with the y
  // scale of 5; the x scale would give 30. For axis 1 it is 4 * 5 = 20.
  EXPECT_EQ(rc.GetMarginLeftPx(0), 15);
  EXPECT_EQ(rc.GetMarginLeftPx(1), 20);
  rc.SetMarginLeftPx(10, 0);  // 10 pixels with the y scale = 2 units
  // The left edge moves to 3 - 2 = 1, and the length of 20 is kept, so the view shifts without
  // zooming.
  EXPECT_DOUBLE_EQ(rc.m_rangeView[0].GetMin(), 1.0);
  EXPECT_DOUBLE_EQ(rc.m_rangeView[0].GetLength(), 20.0);
  rc.SetLineWidthParam(3);
  EXPECT_EQ(rc.GetLineWidth(), 3);
}

// Runs the same drawing calls on a real pixel buffer, where the end pixel rule of LineTo and the
// clipping at the edge become visible.
TEST(RC2D, RasterPixelsOfASmallDrawing) {
  CDC dc;
  dc.Attach(OvoCreateRasterDC(100, 50));
  RC2D rc;
  rc.m_pDC = &dc;
  rc.m_rcClip = CRect(0, 0, 100, 50);
  rc.m_rangeView = RangeR12D(0, 10, 0, 5);
  const BYTE bg[3] = {200, 220, 240};
  rc.FillBackground(bg);
  rc.MoveTo(1, 1);  // (10, 40)
  rc.LineTo(9, 1);  // to (90, 40), its last pixel left out
  rc.MoveTo(2, 0.5);
  rc.LineTo(2, 4.5);  // column 20 from row 45 up to row 6
  rc.MoveTo(5, 2.5);
  rc.LineTo(1e300, 2.5);  // row 25 to the right edge

  const COLORREF back = RGB(200, 220, 240), black = RGB(0, 0, 0);
  // The probes come in pairs at the line ends: the last pixel that must be black and a neighbour
  // that must still be background.
  EXPECT_EQ(dc.GetPixel(5, 5), back);
  EXPECT_EQ(dc.GetPixel(10, 40), black);
  EXPECT_EQ(dc.GetPixel(89, 40), black);
  EXPECT_EQ(dc.GetPixel(90, 40), back);
  EXPECT_EQ(dc.GetPixel(10, 39), back);
  EXPECT_EQ(dc.GetPixel(20, 45), black);
  EXPECT_EQ(dc.GetPixel(20, 6), black);
  // Row 5 is the end point of the upward line and stays free, just as column 90 does for the
  // horizontal one.
  EXPECT_EQ(dc.GetPixel(20, 5), back);
  EXPECT_EQ(dc.GetPixel(50, 25), black);
  EXPECT_EQ(dc.GetPixel(99, 25), black);
  EXPECT_EQ(dc.GetPixel(49, 25), back);

  // Text at (6, 4.5): its cell starts at pixel (60, 5) and is drawn in black.
  dc.SetBkMode(TRANSPARENT);
  rc.TextOutA(6, 4.5, CString("H"));
  // Counts black pixels inside the cell instead of comparing a glyph shape, so the check does not
  // depend on how exactly the letter is rasterised.
  int ink = 0;
  for (int y = 5; y < 20; ++y)
    for (int x = 60; x < 75; ++x) ink += dc.GetPixel(x, y) == black;
  EXPECT_GT(ink, 10);
  // Row 2 lies above the text cell, so ink here would mean that the text was placed too high.
  for (int x = 0; x < 100; ++x) EXPECT_EQ(dc.GetPixel(x, 2), back) << x;
}

}  // namespace
