// The raster backend probed pixel by pixel, text measurement against drawing,
// fonts per resolution, far coordinates, and the PDF print backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <ostream>
#include <iterator>
#include <string>
#include <utility>

#include "platform/gdi.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

struct Raster {
  HDC dc;
  Raster(int w, int h, int dpi = 96) : dc(OvoCreateRasterDC(w, h, dpi)) {}
  ~Raster() { DeleteDC(dc); }
  COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
};

HFONT Arial(LONG height) { return CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"); }

bool SameImage(HDC a, HDC b, int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (GetPixel(a, x, y) != GetPixel(b, x, y)) return false;
  return true;
}

int InkPixels(HDC dc, int w, int h) {
  int n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) n += GetPixel(dc, x, y) != kWhite;
  return n;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string TmpFile(const char* name) {
  return std::string(::testing::TempDir()) + name;
}

TEST(Raster, LineToLeavesOutItsLastPixel) {
  Raster r(20, 20);
  ASSERT_NE(r.dc, nullptr);
  EXPECT_EQ(r.at(3, 3), kWhite);
  MoveToEx(r.dc, 2, 5, nullptr);
  LineTo(r.dc, 8, 5);  // horizontal
  MoveToEx(r.dc, 12, 2, nullptr);
  LineTo(r.dc, 12, 9);  // vertical
  MoveToEx(r.dc, 0, 10, nullptr);
  LineTo(r.dc, 5, 15);  // diagonal
  for (int x = 2; x < 8; ++x) EXPECT_EQ(r.at(x, 5), kBlack) << x;
  EXPECT_EQ(r.at(8, 5), kWhite);
  EXPECT_EQ(r.at(1, 5), kWhite);
  EXPECT_EQ(r.at(2, 4), kWhite);  // width 0 draws one pixel
  EXPECT_EQ(r.at(2, 6), kWhite);
  EXPECT_EQ(r.at(12, 8), kBlack);
  EXPECT_EQ(r.at(12, 9), kWhite);
  EXPECT_EQ(r.at(4, 14), kBlack);
  EXPECT_EQ(r.at(5, 15), kWhite);
  EXPECT_EQ(r.at(-1, 0), CLR_INVALID);
}

TEST(Raster, DashedOnlyWhenThinAndRoundCapsWhenWide) {
  Raster r(40, 30);
  HPEN dot = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(r.dc, dot);
  MoveToEx(r.dc, 0, 2, nullptr);
  LineTo(r.dc, 20, 2);
  const bool expected[] = {true, true, true, false, false, false, true, true, true, false};
  for (int x = 0; x < 10; ++x) EXPECT_EQ(r.at(x, 2) == RGB(255, 0, 0), expected[x]) << x;

  HPEN wideDot = CreatePen(PS_DOT, 3, RGB(0, 0, 255));
  SelectObject(r.dc, wideDot);
  MoveToEx(r.dc, 0, 10, nullptr);
  LineTo(r.dc, 20, 10);
  for (int x = 1; x < 19; ++x) EXPECT_EQ(r.at(x, 10), RGB(0, 0, 255)) << "wide dashed pens are solid at " << x;

  HPEN wide = CreatePen(PS_SOLID, 5, kBlack);
  SelectObject(r.dc, wide);
  MoveToEx(r.dc, 10, 20, nullptr);
  LineTo(r.dc, 20, 20);
  EXPECT_EQ(r.at(8, 20), kBlack);   // inside the round cap before the start
  EXPECT_EQ(r.at(22, 20), kBlack);  // and after the end
  EXPECT_EQ(r.at(7, 17), kWhite);   // outside the cap's circle
  SelectObject(r.dc, old);
  DeleteObject(dot);
  DeleteObject(wideDot);
  DeleteObject(wide);
}

TEST(Raster, OpaqueModeFillsTheTextCell) {
  Raster r(120, 40);
  HFONT f = Arial(-20);
  SelectObject(r.dc, f);
  SetBkColor(r.dc, RGB(255, 0, 0));
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(r.dc, &tm));
  SIZE ext{};
  ASSERT_TRUE(GetTextExtentPoint32A(r.dc, "  ", 2, &ext));
  ASSERT_GT(ext.cx, 4);
  EXPECT_EQ(ext.cy, tm.tmHeight);
  EXPECT_EQ(GetBkMode(r.dc), OPAQUE);  // the default
  TextOutA(r.dc, 10, 5, "  ", 2);
  EXPECT_EQ(r.at(10, 5), RGB(255, 0, 0));
  EXPECT_EQ(r.at(10 + ext.cx - 1, 5 + tm.tmHeight - 1), RGB(255, 0, 0));
  EXPECT_EQ(r.at(10 + ext.cx, 5), kWhite);
  EXPECT_EQ(r.at(10, 5 + tm.tmHeight), kWhite);
  EXPECT_EQ(r.at(9, 5), kWhite);

  SetBkMode(r.dc, TRANSPARENT);
  TextOutA(r.dc, 60, 5, "  ", 2);
  EXPECT_EQ(r.at(61, 6), kWhite);
  SelectObject(r.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(Raster, TextReferencePointIsTopLeftByDefault) {
  Raster top(60, 40), base(60, 40), right(60, 40);
  HFONT f = Arial(-24);
  for (HDC dc : {top.dc, base.dc, right.dc}) {
    SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
  }
  TEXTMETRICA tm{};
  GetTextMetricsA(top.dc, &tm);
  SIZE ext{};
  GetTextExtentPoint32A(top.dc, "HWg", 3, &ext);
  TextOutA(top.dc, 5, 0, "HWg", 3);
  SetTextAlign(base.dc, TA_BASELINE);
  TextOutA(base.dc, 5, tm.tmAscent, "HWg", 3);
  SetTextAlign(right.dc, TA_RIGHT | TA_BOTTOM);
  TextOutA(right.dc, 5 + ext.cx, tm.tmHeight, "HWg", 3);
  ASSERT_GT(InkPixels(top.dc, 60, 40), 30);
  EXPECT_TRUE(SameImage(top.dc, base.dc, 60, 40));
  EXPECT_TRUE(SameImage(top.dc, right.dc, 60, 40));
  // All ink lies in the text cell below and right of the reference point.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x)
      if (GetPixel(top.dc, x, y) != kWhite) {
        EXPECT_LT(y, tm.tmHeight);
        EXPECT_GE(x, 5);
      }
  for (HDC dc : {top.dc, base.dc, right.dc}) SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(Raster, MeasuredAndDrawnWidthsAgree) {
  Raster whole(200, 30), pieces(200, 30);
  HFONT f = Arial(-18);
  SelectObject(whole.dc, f);
  SelectObject(pieces.dc, f);
  const char* text = "AVAWaylT.,";
  SIZE all{};
  GetTextExtentPoint32A(whole.dc, text, 10, &all);
  int sum = 0;
  int x = 3;
  for (int i = 0; i < 10; ++i) {
    SIZE one{};
    GetTextExtentPoint32A(pieces.dc, text + i, 1, &one);
    TextOutA(pieces.dc, x, 2, text + i, 1);
    x += one.cx;
    sum += one.cx;
  }
  EXPECT_EQ(all.cx, sum);  // no kerning, whole-pixel advances
  TextOutA(whole.dc, 3, 2, text, 10);
  EXPECT_TRUE(SameImage(whole.dc, pieces.dc, 200, 30));
  // The cell background ends exactly at the measured width.
  SetBkColor(whole.dc, RGB(0, 255, 0));
  TextOutA(whole.dc, 0, 0, text, 10);
  EXPECT_EQ(whole.at(all.cx - 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(whole.at(all.cx, 0), kWhite);
  SelectObject(whole.dc, GetStockObject(SYSTEM_FONT));
  SelectObject(pieces.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(Fonts, RealisedPerResolution) {
  Raster screen(10, 10, 96), page(10, 10, 600);
  // The same 10-point font: lfHeight from each device's resolution.
  HFONT f96 = Arial(-(10 * 96 + 36) / 72);
  HFONT f600 = Arial(-(10 * 600 + 36) / 72);
  SelectObject(screen.dc, f96);
  SelectObject(page.dc, f600);
  TEXTMETRICA a{}, b{};
  GetTextMetricsA(screen.dc, &a);
  GetTextMetricsA(page.dc, &b);
  EXPECT_GT(b.tmHeight, a.tmHeight * 6);
  EXPECT_LT(b.tmHeight, a.tmHeight * 7);
  // Arial's Windows cell: ascent 1854 and descent 434 of 2048 units.
  EXPECT_EQ(a.tmAscent, 12);
  EXPECT_EQ(a.tmDescent, 3);
  EXPECT_EQ(b.tmAscent, 75);
  EXPECT_EQ(b.tmDescent, 18);

  // One logical font in MM_LOMETRIC is realised at each device's pixel size.
  HFONT metric = Arial(-254);  // a one-inch em
  SetMapMode(screen.dc, MM_LOMETRIC);
  SetMapMode(page.dc, MM_LOMETRIC);
  SelectObject(screen.dc, metric);
  SelectObject(page.dc, metric);
  GetTextMetricsA(screen.dc, &a);
  GetTextMetricsA(page.dc, &b);
  EXPECT_EQ(a.tmHeight - a.tmInternalLeading, 254);
  EXPECT_EQ(b.tmHeight - b.tmInternalLeading, 254);
  SIZE sa{}, sb{};
  GetTextExtentPoint32A(screen.dc, "Hello", 5, &sa);
  GetTextExtentPoint32A(page.dc, "Hello", 5, &sb);
  EXPECT_NEAR(sa.cx, sb.cx, sb.cx / 50);
  for (HDC dc : {screen.dc, page.dc}) SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f96);
  DeleteObject(f600);
  DeleteObject(metric);
}

struct CellCase {
  const char* face;
  LONG height;  // positive: the cell height asked for
};
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.face << " " << c.height; }

class CellHeight : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellHeight, PositiveHeightIsTheCellHeight) {
  const CellCase& c = GetParam();
  Raster r(10, 10);
  HFONT f = CreateFontA(c.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, c.face);
  SelectObject(r.dc, f);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(r.dc, &tm));
  EXPECT_EQ(tm.tmHeight, c.height);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, c.height);
  EXPECT_GE(tm.tmInternalLeading, 0);  // the em is not larger than the cell
  EXPECT_LT(tm.tmInternalLeading, c.height / 4 + 1);
  SIZE ext{};
  ASSERT_TRUE(GetTextExtentPoint32A(r.dc, "x", 1, &ext));
  EXPECT_EQ(ext.cy, c.height);
  SelectObject(r.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

INSTANTIATE_TEST_SUITE_P(Faces, CellHeight,
                         ::testing::Values(CellCase{"Arial", 13}, CellCase{"Arial", 18}, CellCase{"Arial", 1},
                                           CellCase{"Arial", 7}, CellCase{"Arial", 250},
                                           CellCase{"Times New Roman", 13}, CellCase{"Courier New", 18}));

// Arial's Windows cell is 1854 + 434 of 2048 units: a cell of 13 pixels has a
// 12 pixel em (11.6 rounded), ascent 11 (10.5 rounded) and descent 2.
TEST(Fonts, CellOfThirteenPixels) {
  Raster r(10, 10);
  HFONT f = Arial(13);
  SelectObject(r.dc, f);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(r.dc, &tm));
  EXPECT_EQ(tm.tmAscent, 11);
  EXPECT_EQ(tm.tmDescent, 2);
  EXPECT_EQ(tm.tmInternalLeading, 1);
  // The em of 12 pixels is shared with the font asked for by its em, whose
  // cell is not 13: 11 + 3 (10.9 and 2.5 rounded).
  HFONT em = Arial(-12);
  SelectObject(r.dc, em);
  ASSERT_TRUE(GetTextMetricsA(r.dc, &tm));
  EXPECT_EQ(tm.tmHeight, 14);
  EXPECT_EQ(tm.tmInternalLeading, 2);
  SelectObject(r.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
  DeleteObject(em);
}

struct PitchCase {
  const char* face;
  BYTE pitchAndFamily;
};
void PrintTo(const PitchCase& c, std::ostream* os) { *os << c.face; }

class PitchAndFamily : public ::testing::TestWithParam<PitchCase> {};

// TMPF_FIXED_PITCH set means variable pitch; outline faces also carry
// TMPF_VECTOR and TMPF_TRUETYPE, as the system reports them.
TEST_P(PitchAndFamily, LowBitMeansVariablePitch) {
  Raster r(10, 10);
  HFONT f = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, GetParam().face);
  SelectObject(r.dc, f);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(r.dc, &tm));
  EXPECT_EQ(tm.tmPitchAndFamily, GetParam().pitchAndFamily);
  SelectObject(r.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

INSTANTIATE_TEST_SUITE_P(Faces, PitchAndFamily,
                         ::testing::Values(PitchCase{"Arial", 0x27}, PitchCase{"Times New Roman", 0x17},
                                           PitchCase{"Courier New", 0x36}));

// Fixed figures of Liberation Sans (Arial's metrics), not of the emulation:
// advance widths in font units 1479 (H), 455 (i), 1933 (W), 1139 (a) of 2048,
// at a 100 pixel em rounded per glyph.
TEST(Fonts, AdvancesOfLiberationSansAtOneHundredPixels) {
  Raster r(10, 10);
  HFONT f = Arial(-100);
  SelectObject(r.dc, f);
  const std::pair<const char*, LONG> cases[] = {{"H", 72}, {"i", 22}, {"W", 94}, {"a", 56}, {"HiWa", 244}};
  for (const auto& [text, width] : cases) {
    SIZE ext{};
    ASSERT_TRUE(GetTextExtentPoint32A(r.dc, text, static_cast<int>(std::strlen(text)), &ext));
    EXPECT_EQ(ext.cx, width) << text;
    EXPECT_EQ(ext.cy, 112) << text;  // ascent 91 (90.5) + descent 21 (21.2)
  }
  SelectObject(r.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

// The glyph H of Liberation Sans spans x 168..1312 and y 0..1409 font units.
// At a 100 pixel em drawn from (10, 10), top-left aligned: baseline 10 + 91,
// outline x 18.2..74.1 and y 32.2..101; without antialiasing the pixels whose
// centres lie inside are x 18..73, y 32..100.
TEST(Raster, InkBoxOfOneGlyphIsFixed) {
  Raster r(120, 130);
  HFONT f = Arial(-100);
  SelectObject(r.dc, f);
  SetBkMode(r.dc, TRANSPARENT);
  TextOutA(r.dc, 10, 10, "H", 1);
  int l = 1000, t = 1000, rt = -1, b = -1;
  for (int y = 0; y < 130; ++y)
    for (int x = 0; x < 120; ++x)
      if (r.at(x, y) != kWhite) {
        l = std::min(l, x);
        rt = std::max(rt, x);
        t = std::min(t, y);
        b = std::max(b, y);
      }
  EXPECT_EQ(l, 18);
  EXPECT_EQ(rt, 73);
  EXPECT_EQ(t, 32);
  EXPECT_EQ(b, 100);
  SelectObject(r.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

struct UpdateCpCase {
  const char* name;
  UINT align;
  int mapMode;
  int direction;  // the current position moves by direction x the text width
};
void PrintTo(const UpdateCpCase& c, std::ostream* os) { *os << c.name; }

class UpdateCp : public ::testing::TestWithParam<UpdateCpCase> {};

// The text is drawn at the current position, which then moves by the text's
// width to the far end of the text (left-aligned: right; right-aligned: left;
// centred: nowhere); the drawing is that of a plain text at the position.
TEST_P(UpdateCp, MovesTheCurrentPositionByTheAlignment) {
  const UpdateCpCase& c = GetParam();
  Raster moving(200, 60), plain(200, 60);
  HFONT f = Arial(c.mapMode == MM_TEXT ? -20 : -53);
  for (HDC dc : {moving.dc, plain.dc}) {
    SetMapMode(dc, c.mapMode);
    SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
  }
  const POINT start = c.mapMode == MM_TEXT ? POINT{100, 10} : POINT{264, -26};
  SIZE ext{};
  ASSERT_TRUE(GetTextExtentPoint32A(moving.dc, "Wave", 4, &ext));
  SetTextAlign(moving.dc, c.align | TA_UPDATECP);
  EXPECT_EQ(GetTextAlign(moving.dc), c.align | TA_UPDATECP);
  MoveToEx(moving.dc, start.x, start.y, nullptr);
  ASSERT_TRUE(TextOutA(moving.dc, 0, 0, "Wave", 4));  // the point given is not used
  POINT cur{};
  GetCurrentPositionEx(moving.dc, &cur);
  EXPECT_EQ(cur.x, start.x + c.direction * ext.cx);
  EXPECT_EQ(cur.y, start.y);
  SetTextAlign(plain.dc, c.align);
  TextOutA(plain.dc, start.x, start.y, "Wave", 4);
  EXPECT_GT(InkPixels(plain.dc, 200, 60), 50);
  EXPECT_TRUE(SameImage(moving.dc, plain.dc, 200, 60));
  for (HDC dc : {moving.dc, plain.dc}) SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

INSTANTIATE_TEST_SUITE_P(Alignments, UpdateCp,
                         ::testing::Values(UpdateCpCase{"left", TA_LEFT, MM_TEXT, 1},
                                           UpdateCpCase{"right", TA_RIGHT, MM_TEXT, -1},
                                           UpdateCpCase{"centre", TA_CENTER, MM_TEXT, 0},
                                           UpdateCpCase{"right_baseline", TA_RIGHT | TA_BASELINE, MM_TEXT, -1},
                                           UpdateCpCase{"left_lometric", TA_LEFT, MM_LOMETRIC, 1},
                                           UpdateCpCase{"right_lometric", TA_RIGHT, MM_LOMETRIC, -1}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST(Raster, FarCoordinatesAreClippedNotWrapped) {
  Raster r(20, 10);
  MoveToEx(r.dc, -2000000000, 5, nullptr);
  LineTo(r.dc, 2000000000, 5);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(r.at(x, 5), kBlack) << x;
  EXPECT_EQ(r.at(0, 4), kWhite);
  HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
  SelectObject(r.dc, wide);
  MoveToEx(r.dc, 10, -2147483647, nullptr);
  LineTo(r.dc, 10, 2147483647);
  EXPECT_EQ(r.at(10, 0), RGB(0, 0, 255));
  EXPECT_EQ(r.at(10, 9), RGB(0, 0, 255));
  // Far diagonals, shapes and texts neither crash nor paint garbage.
  MoveToEx(r.dc, -2147483647 - 1, -2147483647 - 1, nullptr);
  LineTo(r.dc, 2147483647, 2147483647);
  SetMapMode(r.dc, MM_ANISOTROPIC);
  SetViewportExtEx(r.dc, 1000000, 1000000, nullptr);
  Ellipse(r.dc, -2000000000, -2000000000, 2000000000, 2000000000);
  Rectangle(r.dc, -2000000000, -2000000000, 2000000000, 2000000000);
  TextOutA(r.dc, 2000000000, 0, "far", 3);
  SelectObject(r.dc, GetStockObject(BLACK_PEN));
  DeleteObject(wide);
}

TEST(Raster, BitBltCopiesAndPngIsWritten) {
  Raster src(16, 16);
  RECT rc{4, 4, 8, 8};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  EXPECT_NE(FillRect(src.dc, &rc, blue), 0);
  HDC mem = CreateCompatibleDC(src.dc);
  HBITMAP bm = CreateCompatibleBitmap(src.dc, 16, 16);
  HGDIOBJ oldBm = SelectObject(mem, bm);
  ASSERT_NE(oldBm, nullptr);
  ASSERT_TRUE(BitBlt(mem, 2, 0, 16, 16, src.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(mem, 6, 4), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(mem, 9, 7), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(mem, 10, 7), kWhite);
  EXPECT_EQ(GetPixel(mem, 0, 0), kBlack);  // not covered by the copy
  SelectObject(mem, oldBm);
  DeleteObject(bm);
  DeleteDC(mem);
  DeleteObject(blue);

  const std::string path = TmpFile("ovogdi_raster.png");
  ASSERT_TRUE(OvoSaveRasterPNG(src.dc, path.c_str()));
  EXPECT_EQ(Slurp(path).substr(0, 4), "\x89PNG");
  std::remove(path.c_str());
}

TEST(Print, OnePagePdf) {
  const std::string path = TmpFile("ovogdi_print.pdf");
  HDC dc = OvoCreatePrintDC(path.c_str(), 210, 297, 600);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4961);
  EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 297);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 7016);
  EXPECT_EQ(StartPage(dc), -1);  // no document yet
  DOCINFOA di{sizeof(DOCINFOA), "Ovo Print To File", nullptr, nullptr, 0};
  EXPECT_EQ(sizeof(DOCINFOA), 40u);
  ASSERT_GT(StartDocA(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  MoveToEx(dc, 600, 600, nullptr);
  LineTo(dc, 3000, 3000);
  HFONT f = Arial(-100);
  SelectObject(dc, f);
  TextOutA(dc, 600, 4000, "Page", 4);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
  DeleteDC(dc);
  const std::string pdf = Slurp(path);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  int pages = 0;
  for (size_t pos = pdf.find("/Type /Page"); pos != std::string::npos; pos = pdf.find("/Type /Page", pos + 1))
    if (pdf.compare(pos, 12, "/Type /Pages") != 0) ++pages;
  EXPECT_EQ(pages, 1);
  std::remove(path.c_str());
}

}  // namespace

namespace {

BITMAPINFO Dib32(LONG width, LONG height) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  return bmi;
}

}  // namespace

// Bytes blue, green, red in memory; a negative height is top-down, a
// positive one bottom-up; the pixels come back the same way.
TEST(Raster, DibPixelsRoundTripInBothRowOrders) {
  const std::uint8_t pixels[2 * 2 * 4] = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 1, 2, 3, 0};
  for (LONG sign : {-1, 1}) {
    Raster r(4, 3);
    const BITMAPINFO bmi = Dib32(2, 2 * sign);
    ASSERT_EQ(SetDIBitsToDevice(r.dc, 1, 1, 2, 2, 0, 0, 0, 2, pixels, &bmi, DIB_RGB_COLORS), 2);
    const int top = sign < 0 ? 0 : 2;  // the first memory row's place
    EXPECT_EQ(r.at(1, 1 + top / 2), RGB(30, 20, 10));
    EXPECT_EQ(r.at(2, 1 + top / 2), RGB(60, 50, 40));
    EXPECT_EQ(r.at(1, 2 - top / 2), RGB(90, 80, 70));
    EXPECT_EQ(r.at(0, 0), kWhite);
    EXPECT_EQ(r.at(3, 2), kWhite);

    HBITMAP bm = static_cast<HBITMAP>(GetCurrentObject(r.dc, OBJ_BITMAP));
    BITMAPINFO back = Dib32(4, 3 * sign);
    std::uint8_t read[4 * 3 * 4] = {};
    ASSERT_EQ(GetDIBits(r.dc, bm, 0, 3, read, &back, DIB_RGB_COLORS), 3);
    // Scan 1 of three is device row 1 in either order; its pixel 1 holds
    // the first memory row of a top-down DIB, the second of a bottom-up one.
    EXPECT_EQ(read[(1 * 4 + 1) * 4 + 0], sign < 0 ? 10 : 70);
  }
}

// SetDIBits fills a bitmap that no DC has selected; selected afterwards the
// pixels are there, rows placed by the sign of the height. A bitmap of
// another size or a bad handle is left alone.
TEST(Raster, DibBitsFillAnUnselectedBitmap) {
  const std::uint8_t pixels[2 * 2 * 4] = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 1, 2, 3, 0};
  for (LONG sign : {-1, 1}) {
    Raster r(4, 3);
    HBITMAP bm = CreateCompatibleBitmap(r.dc, 2, 2);
    ASSERT_NE(bm, nullptr);
    const BITMAPINFO bmi = Dib32(2, 2 * sign);
    ASSERT_EQ(SetDIBits(r.dc, bm, 0, 2, pixels, &bmi, DIB_RGB_COLORS), 2);
    HDC mem = CreateCompatibleDC(r.dc);
    HGDIOBJ old = SelectObject(mem, bm);
    EXPECT_EQ(GetPixel(mem, 0, sign < 0 ? 0 : 1), RGB(30, 20, 10));
    EXPECT_EQ(GetPixel(mem, 1, sign < 0 ? 1 : 0), RGB(3, 2, 1));
    SelectObject(mem, old);
    DeleteDC(mem);
    const BITMAPINFO wide = Dib32(3, 2);
    EXPECT_EQ(SetDIBits(r.dc, bm, 0, 2, pixels, &wide, DIB_RGB_COLORS), 0);
    EXPECT_EQ(SetDIBits(r.dc, nullptr, 0, 2, pixels, &bmi, DIB_RGB_COLORS), 0);
    EXPECT_EQ(SetDIBits(nullptr, bm, 0, 2, pixels, &bmi, DIB_RGB_COLORS), 0);
    DeleteObject(bm);
  }
}

TEST(Raster, DibOtherFormatsAreRefused) {
  Raster r(2, 2);
  const std::uint8_t pixels[16] = {};
  BITMAPINFO bmi = Dib32(2, 2);
  bmi.bmiHeader.biBitCount = 24;
  EXPECT_EQ(SetDIBitsToDevice(r.dc, 0, 0, 2, 2, 0, 0, 0, 2, pixels, &bmi, DIB_RGB_COLORS), 0);
  bmi = Dib32(2, 2);
  EXPECT_EQ(SetDIBitsToDevice(r.dc, 0, 0, 2, 2, 0, 0, 0, 2, nullptr, &bmi, DIB_RGB_COLORS), 0);
  EXPECT_EQ(SetDIBitsToDevice(nullptr, 0, 0, 2, 2, 0, 0, 0, 2, pixels, &bmi, DIB_RGB_COLORS), 0);
  EXPECT_EQ(r.at(0, 0), kWhite);
}
