// The recording DC: exact points, pens, fonts and texts of every call; state
// restored by SelectObject and RestoreDC; mapping mode tables.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "platform/gdi.h"
#include "platform/gdirecording.h"

using ovo::gdi::GetRecording;
using ovo::gdi::Op;

namespace {

// Each test gets its own fixture object from gtest, so records, selections and saved states never
// carry over from one test to the next. rec() asks for the recording again on every call and
// dereferences the result unchecked, so it needs a live recording DC.
struct RecordingDc : ::testing::Test {
  HDC dc = OvoCreateRecordingDC(nullptr);
  ~RecordingDc() override { DeleteDC(dc); }
  const ovo::gdi::Recording& rec() const { return *GetRecording(dc); }
};

HFONT Arial(LONG height, LONG weight = FW_NORMAL) {
  return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
}

TEST_F(RecordingDc, LinesCarryExactPointsAndPen) {
  HPEN red = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, red);
  EXPECT_EQ(old, GetStockObject(BLACK_PEN));
  MoveToEx(dc, 10, 20, nullptr);
  LineTo(dc, 110, -20);
  SelectObject(dc, old);
  // Drawing again after the old pen is back shows that a record keeps the pen of its own moment:
  // record 1 still has the dashed red one, record 2 the stock pen of width 0.
  LineTo(dc, 5, 7);
  DeleteObject(red);

  // One MoveToEx and two LineTo calls make three records; creating, selecting and deleting pens
  // adds none.
  ASSERT_EQ(rec().size(), 3u);
  EXPECT_EQ(rec()[0].op, Op::MoveTo);
  EXPECT_EQ(rec()[0].points[0].x, 10);
  EXPECT_EQ(rec()[0].points[0].y, 20);
  EXPECT_EQ(rec()[1].op, Op::LineTo);
  EXPECT_EQ(rec()[1].points[0].x, 110);
  EXPECT_EQ(rec()[1].points[0].y, -20);
  EXPECT_EQ(rec()[1].state.pen, (ovo::gdi::PenState{PS_DASH, 1, RGB(255, 0, 0)}));
  EXPECT_EQ(rec()[2].state.pen, (ovo::gdi::PenState{PS_SOLID, 0, RGB(0, 0, 0)}));
  POINT cur{};
  GetCurrentPositionEx(dc, &cur);
  EXPECT_EQ(cur.x, 5);
  EXPECT_EQ(cur.y, 7);
}

TEST_F(RecordingDc, TextCarriesPointStringFontColoursAndAdvances) {
  HFONT f = Arial(-20, FW_BOLD);
  HGDIOBJ oldFont = SelectObject(dc, f);
  SetTextColor(dc, RGB(1, 2, 3));
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
  // The space after \x80 ends the hex escape, so the string holds five bytes before its
  // terminator, and the count of 5 passed below leaves that terminator out.
  const char text[] = "A\x80 Wx";  // 0x80 is the euro sign in Windows-1252
  ASSERT_TRUE(TextOutA(dc, 40, 50, text, 5));
  SIZE ext{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, text, 5, &ext));

  ASSERT_EQ(rec().size(), 1u);
  const auto& r = rec()[0];
  EXPECT_EQ(r.op, Op::Text);
  // The record holds the reference point as passed in, not shifted for the right and baseline
  // alignment.
  EXPECT_EQ(r.points[0].x, 40);
  EXPECT_EQ(r.points[0].y, 50);
  EXPECT_EQ(r.text, std::string(text, 5));
  EXPECT_EQ(r.wtext, std::u16string(u"A\u20AC Wx"));
  EXPECT_EQ(r.state.font.lfHeight, -20);
  EXPECT_EQ(r.state.font.lfWeight, FW_BOLD);
  EXPECT_STREQ(r.state.font.lfFaceName, "Arial");
  EXPECT_EQ(r.state.textColor, RGB(1, 2, 3));
  EXPECT_EQ(r.state.bkMode, TRANSPARENT);
  EXPECT_EQ(r.state.textAlign, TA_RIGHT | TA_BASELINE);
  ASSERT_EQ(r.dx.size(), 5u);
  int sum = 0;
  for (int d : r.dx) {
    EXPECT_GT(d, 0);
    sum += d;
  }
  // The recorded advances must add up to the measured width, which ties drawing to measuring.
  EXPECT_EQ(sum, ext.cx);
  SelectObject(dc, oldFont);
  DeleteObject(f);
}

TEST_F(RecordingDc, RestoreDcBringsBackObjectsAndState) {
  HPEN p1 = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
  HFONT f1 = Arial(-30);
  SelectObject(dc, p1);
  SelectObject(dc, f1);
  SetBkColor(dc, RGB(9, 9, 9));
  const int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  HPEN p2 = CreatePen(PS_DOT, 1, RGB(0, 255, 0));
  SelectObject(dc, p2);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkColor(dc, RGB(1, 1, 1));
  SetMapMode(dc, MM_LOMETRIC);
  // Deleting objects while they are selected must not free them under the DC.
  DeleteObject(p1);
  DeleteObject(f1);
  // -1 names the most recent save. Restoring selects p1 and f1 again although both were deleted
  // above, and takes p2 off the DC.
  ASSERT_TRUE(RestoreDC(dc, -1));
  EXPECT_FALSE(RestoreDC(dc, -1));  // nothing saved any more
  EXPECT_EQ(GetBkColor(dc), RGB(9, 9, 9));
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  LineTo(dc, 1, 1);
  TextOutA(dc, 0, 0, "x", 1);
  const auto& recs = rec();
  // The order is SaveDC, RestoreDC, LineTo, Text. The refused second RestoreDC left no record,
  // otherwise the indexes below would be off by one.
  ASSERT_GE(recs.size(), 4u);
  EXPECT_EQ(recs[0].op, Op::SaveDC);
  EXPECT_EQ(recs[1].op, Op::RestoreDC);
  EXPECT_EQ(recs[1].level, -1);
  EXPECT_EQ(recs[2].state.pen, (ovo::gdi::PenState{PS_SOLID, 3, RGB(0, 0, 255)}));
  EXPECT_EQ(recs[3].state.font.lfHeight, -30);
  // The deleted pen went away with its last selection; the live one still answers.
  EXPECT_NE(SelectObject(dc, p2), nullptr);
  LOGPEN lp{};
  // The inner SelectObject returns the pen it replaces, here p2 selected just above, so GetObjectA
  // reads the dotted pen and returns the bytes written.
  ASSERT_EQ(GetObjectA(SelectObject(dc, GetStockObject(BLACK_PEN)), sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  // By now the black stock pen has replaced p2 in the DC, so this deletes a pen that is no longer
  // selected.
  DeleteObject(p2);
}

TEST_F(RecordingDc, InvalidHandlesAreRefused) {
  HPEN p = CreatePen(PS_SOLID, 1, 0);
  ASSERT_TRUE(DeleteObject(p));
  EXPECT_FALSE(DeleteObject(p));
  EXPECT_EQ(SelectObject(dc, p), nullptr);
  EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(dc)), nullptr);  // a DC is not an object
  EXPECT_EQ(CreatePen(17, 1, 0), nullptr);
  EXPECT_FALSE(TextOutA(dc, 0, 0, nullptr, 3));
  EXPECT_FALSE(RestoreDC(dc, 5));
  EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 0);
  // The refused text call and the refused restore must leave nothing in the recording.
  EXPECT_TRUE(rec().empty());
}

// One mapping setup, with a logical point and the device point it must give. The cases fill it by
// position, so the order of the fields matters.
struct MapCase {
  const char* name;
  int mode;
  int dpi;
  POINT winOrg, vpOrg;
  SIZE winExt, vpExt;
  POINT logical, device;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of MapCase;
// failures then show the case name instead of raw bytes.
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }

class Mapping : public ::testing::TestWithParam<MapCase> {};

TEST_P(Mapping, LPtoDPAndBack) {
  const MapCase& c = GetParam();
  // The reference raster DC is there for its resolution, which the metric modes need to turn
  // lengths into pixels.
  HDC ref = OvoCreateRasterDC(8, 8, c.dpi);
  HDC dc = OvoCreateRecordingDC(ref);
  // The mode goes first because extents are ignored outside the scalable modes; set earlier, under
  // MM_TEXT, they would be lost.
  SetMapMode(dc, c.mode);
  SetWindowExtEx(dc, c.winExt.cx, c.winExt.cy, nullptr);
  SetViewportExtEx(dc, c.vpExt.cx, c.vpExt.cy, nullptr);
  SetWindowOrgEx(dc, c.winOrg.x, c.winOrg.y, nullptr);
  SetViewportOrgEx(dc, c.vpOrg.x, c.vpOrg.y, nullptr);
  POINT p = c.logical;
  ASSERT_TRUE(LPtoDP(dc, &p, 1));
  EXPECT_EQ(p.x, c.device.x) << c.name;
  EXPECT_EQ(p.y, c.device.y) << c.name;
  POINT q = c.device;
  ASSERT_TRUE(DPtoLP(dc, &q, 1));
  // The round trip is compared in device units because several logical points can share a pixel.
  // At 96 dpi in MM_LOMETRIC, 200 gives 75.6, so pixel 76; that goes back to about 201, not 200,
  // yet 201 gives 76 again.
  POINT back = q;
  LPtoDP(dc, &back, 1);
  EXPECT_EQ(back.x, c.device.x) << c.name;
  EXPECT_EQ(back.y, c.device.y) << c.name;
  DeleteDC(dc);
  DeleteDC(ref);
}

// Device = (logical - window origin) * viewport extent / window extent + viewport origin. For
// "anisotropic origins", x is (101 - 100) * 4 / 2 + 10 = 12 and y is (99 - 100) * 9 / 3 + 20 = 17.
// In MM_LOMETRIC a unit is 0.1 mm and y points up, so 254 units at 600 dpi give 600 and -600.
INSTANTIATE_TEST_SUITE_P(
    Modes, Mapping,
    ::testing::Values(
        MapCase{"text", MM_TEXT, 96, {0, 0}, {0, 0}, {1, 1}, {1, 1}, {12, -7}, {12, -7}},
        MapCase{"text origins", MM_TEXT, 96, {10, 20}, {100, 200}, {1, 1}, {1, 1}, {12, 27}, {102, 207}},
        // Extents are ignored outside the scalable modes.
        MapCase{"text ignores ext", MM_TEXT, 96, {0, 0}, {0, 0}, {10, 10}, {1, 1}, {5, 5}, {5, 5}},
        MapCase{"lometric 600 dpi inch", MM_LOMETRIC, 600, {0, 0}, {0, 0}, {1, 1}, {1, 1}, {254, 254}, {600, -600}},
        MapCase{"lometric 600 dpi 1 cm", MM_LOMETRIC, 600, {0, 0}, {0, 0}, {1, 1}, {1, 1}, {100, 0}, {236, 0}},
        MapCase{"lometric 96 dpi 20 mm", MM_LOMETRIC, 96, {0, 0}, {0, 0}, {1, 1}, {1, 1}, {200, 200}, {76, -76}},
        MapCase{"anisotropic", MM_ANISOTROPIC, 96, {0, 0}, {0, 0}, {1000, 1000}, {250, -500}, {400, 400},
                {100, -200}},
        MapCase{"anisotropic origins", MM_ANISOTROPIC, 96, {100, 100}, {10, 20}, {2, 3}, {4, 9}, {101, 99},
                {12, 17}},
        // Far coordinates saturate instead of wrapping.
        MapCase{"anisotropic far", MM_ANISOTROPIC, 96, {0, 0}, {0, 0}, {1, 1}, {1000, 1000}, {2000000000, -2000000000},
                {2147483647, -2147483647 - 1}}),
    [](const auto& tp) {
      // gtest does not accept spaces in test names, so they become underscores; the results must
      // still differ from each other.
      std::string n = tp.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST(Rects, PtInRectExcludesRightAndBottom) {
  RECT r{};
  SetRect(&r, 0, 0, 10, 5);
  EXPECT_TRUE(PtInRect(&r, {0, 0}));
  EXPECT_TRUE(PtInRect(&r, {9, 4}));
  EXPECT_FALSE(PtInRect(&r, {10, 4}));
  EXPECT_FALSE(PtInRect(&r, {9, 5}));
  // Inflating moves each side outwards, giving -2, -1, 12, 6; the offset by (2, 1) then gives 0,
  // 0, 14, 7.
  InflateRect(&r, 2, 1);
  EXPECT_EQ(r.left, -2);
  EXPECT_EQ(r.bottom, 6);
  OffsetRect(&r, 2, 1);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 14);
}

}  // namespace
