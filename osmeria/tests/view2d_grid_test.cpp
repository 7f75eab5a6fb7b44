// The labelled grid of the 2D view on the recording DC: decimal steps of a
// 20 mm cell, label formats, the skipped first line, the line bound, the
// empty viewport, and the DC's pen and font restored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "GridGDI.h"
#include "platform/gdirecording.h"
#include "tests/support/RecordingRc.h"

using namespace Ovo;
using ovo::gdi::Op;
using ovo::gdi::PenState;
using ovo::gdi::Record;

namespace {

struct Grid : testutil::RecordingRc {
  GridGDI grid;
  // Pixels of a 20 mm cell on this DC, from its resolution.
  int CellPx() const { return static_cast<int>(std::lround(200.0 * GetDeviceCaps(dc.m_hDC, LOGPIXELSX) / 254.0)); }
  // A view in which a cell is `units` long on both axes, starting at x0, y0.
  void ViewWithCell(double units, double x0, double y0) {
    const double perPx = units / CellPx();
    rc.m_rangeView = RangeR12D(x0, x0 + 100 * perPx, y0, y0 + 50 * perPx);
    grid.SetRange(rc.m_rangeView);
  }
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (const Record* t : Texts()) out.push_back(t->text);
    return out;
  }
  // x of the vertical lines (a MoveTo and LineTo with one x).
  std::vector<int> VerticalLines() const {
    std::vector<int> out;
    for (size_t i = 0; i + 1 < rec().size(); ++i)
      if (rec()[i].op == Op::MoveTo && rec()[i + 1].op == Op::LineTo &&
          rec()[i].points[0].x == rec()[i + 1].points[0].x && rec()[i].points[0].y != rec()[i + 1].points[0].y)
        out.push_back(rec()[i].points[0].x);
    return out;
  }
};

}  // namespace

TEST_F(Grid, StepOfFourWithOneDecimal) {
  ViewWithCell(3.7, 0.0, 0.0);
  grid.Draw(&rc);
  const std::vector<std::string> labels = Labels();
  ASSERT_FALSE(labels.empty());
  // x 0 lies on the left edge, closer than 0.35 cell: skipped, so 4 first.
  EXPECT_EQ(labels[0], " 4.0");
  const std::vector<int> lines = VerticalLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], rc.VDtoGDI(4.0, 0));
  for (const Record& r : rec())
    if (r.op == Op::LineTo) {
      EXPECT_EQ(r.state.pen, (PenState{PS_SOLID, 1, RGB(229, 229, 229)}));
    }
  // The y labels start below the view at a multiple of the step: 0.
  EXPECT_NE(std::find(labels.begin(), labels.end(), " 0.0"), labels.end());
}

TEST_F(Grid, StepOfFourHundredthsWithTwoDecimals) {
  ViewWithCell(0.037, 1.0, 2.0);
  grid.Draw(&rc);
  const std::vector<std::string> labels = Labels();
  ASSERT_FALSE(labels.empty());
  // zCeil(1.0, 0.04) = 1.0 lies on the edge: the first line is 1.04.
  EXPECT_EQ(labels[0], "1.04");
  EXPECT_NE(std::find(labels.begin(), labels.end(), "2.00"), labels.end());
}

TEST_F(Grid, FirstLineFarEnoughFromTheEdgeIsKept) {
  ViewWithCell(3.7, -2.0, 0.0);  // 0 lies 2 units (0.54 cell) from the edge
  grid.Draw(&rc);
  ASSERT_FALSE(Labels().empty());
  EXPECT_EQ(Labels()[0], " 0.0");  // never "-0.0"
}

TEST_F(Grid, AtMostAHundredLinesPerDirection) {
  ViewWithCell(3.7, 0.0, 0.0);
  grid.SetRange(RangeR12D(0.0, 4000.0, 0.0, 4000.0));  // a thousand steps each way
  grid.Draw(&rc);
  int vertical = 0, horizontal = 0;
  for (size_t i = 0; i + 1 < rec().size(); ++i) {
    if (rec()[i].op != Op::MoveTo || rec()[i + 1].op != Op::LineTo) continue;
    if (rec()[i].points[0].x == rec()[i + 1].points[0].x) ++vertical;
    if (rec()[i].points[0].y == rec()[i + 1].points[0].y) ++horizontal;
  }
  EXPECT_EQ(vertical, GridGDI::kMaxLines);
  EXPECT_EQ(horizontal, GridGDI::kMaxLines);
  EXPECT_EQ(Texts().size(), 2u * GridGDI::kMaxLines);
}

TEST_F(Grid, HiddenLinesAndDirections) {
  ViewWithCell(3.7, 0.0, 0.0);
  grid.m_bHideVertical = true;
  grid.m_bYDirection = false;
  grid.Draw(&rc);
  EXPECT_TRUE(VerticalLines().empty());
  for (const Record& r : rec()) EXPECT_NE(r.op, Op::LineTo);  // no horizontal lines either
  EXPECT_FALSE(Labels().empty());                              // x labels stay
}

TEST_F(Grid, IsotropicViewUsesTheXStepForY) {
  // x cells of 3.7 units, y cells of 37: anisotropic steps 4 and 40, but an
  // isotropic context takes 4 for both.
  const double perPx = 3.7 / CellPx();
  rc.m_rangeView = RangeR12D(0, 100 * perPx, 0, 500 * perPx);
  grid.SetRange(rc.m_rangeView);
  rc.m_bIsotropic = true;
  grid.Draw(&rc);
  const std::vector<std::string> labels = Labels();
  int yLabelsAtMultiplesOfFour = 0;
  for (const std::string& s : labels) {
    const double v = std::stod(s);
    if (std::fabs(std::fmod(v, 4.0)) < 1e-9 && std::fabs(std::fmod(v, 40.0)) > 1e-9) ++yLabelsAtMultiplesOfFour;
  }
  EXPECT_GT(yLabelsAtMultiplesOfFour, 2);
}

TEST_F(Grid, EmptyViewportDrawsNothing) {
  rc.m_rcClip = CRect(0, 0, 0, 0);  // no pixels: cell length 1e307
  grid.SetRange(RangeR12D(0, 10, 0, 5));
  grid.Draw(&rc);
  EXPECT_TRUE(rec().empty());
  rc.m_rcClip = CRect(0, 0, 100, 50);
  rc.m_rangeView = RangeR12D(3, 3, 2, 2);  // a point: cell length 0
  grid.Draw(&rc);
  EXPECT_TRUE(rec().empty());
  GridGDI().Draw(nullptr);
}

TEST_F(Grid, PenAndFontRestored) {
  const HGDIOBJ pen = CurrentPen(), font = CurrentFont();
  ViewWithCell(3.7, 0.0, 0.0);
  grid.Draw(&rc);
  EXPECT_EQ(CurrentPen(), pen);
  EXPECT_EQ(CurrentFont(), font);
}

TEST(FontGDI, CreatedOnFirstSelectAndRemadeAfterACopyOfOtherSpecs) {
  CDC dc;
  dc.Attach(OvoCreateRecordingDC(nullptr));
  FontGDI f;
  EXPECT_EQ(f.Select(nullptr), nullptr);
  EXPECT_EQ(f.m_hObject, nullptr);
  CFont* old = f.Select(&dc);
  ASSERT_NE(f.m_hObject, nullptr);
  LOGFONTA lf{};
  ASSERT_TRUE(GetObjectA(f.m_hObject, sizeof lf, &lf));
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  const LONG small = std::labs(lf.lfHeight);
  dc.SelectObject(old);
  FontGDI big;
  big.m_nSize = 200;
  big.m_strFace = "Courier New";
  big.m_rgb[2] = 9;
  f.Copy(big);
  EXPECT_EQ(f.m_hObject, nullptr);
  EXPECT_EQ(f.m_rgb[2], 9);
  old = f.Select(&dc);
  ASSERT_TRUE(GetObjectA(f.m_hObject, sizeof lf, &lf));
  EXPECT_STREQ(lf.lfFaceName, "Courier New");
  EXPECT_GT(std::labs(lf.lfHeight), 2 * small);
  dc.SelectObject(old);
}
