// The class-library wrappers: selection returns the previous object's
// wrapper, point fonts follow the device resolution, sizes convert by the
// extents, and output and attribute handles split as described.
#include <gtest/gtest.h>

#include <string>

#include "platform/afxgdi.h"
#include "platform/gdirecording.h"

namespace {

// Checks the wrappers against in-memory raster and recording DCs, reading results back as pixels,
// font heights or recorded entries. The tests share no state. Str supplies the GetString and
// GetLength members that TextOut and GetTextExtent are given to work with.
struct Str {
  std::string s;
  const char* GetString() const { return s.c_str(); }
  int GetLength() const { return static_cast<int>(s.size()); }
};

TEST(AfxGdi, SelectObjectReturnsPreviousWrapper) {
  CDC dc;
  ASSERT_TRUE(dc.Attach(OvoCreateRasterDC(40, 20)));
  CPen red(PS_SOLID, 1, RGB(255, 0, 0));
  CPen* old = dc.SelectObject(&red);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->GetSafeHandle(), GetStockObject(BLACK_PEN));
  EXPECT_EQ(dc.SelectObject(old), &red);  // the owning wrapper comes back
  CPoint prev = dc.MoveTo(3, 4);
  EXPECT_EQ(prev, CPoint(0, 0));
  dc.SelectObject(&red);
  dc.LineTo(10, 4);
  // red is declared after dc and so is destroyed first; it must not still be selected then.
  dc.SelectObject(old);
  EXPECT_EQ(dc.GetPixel(5, 4), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetCurrentPosition(), CPoint(10, 4));
}

TEST(AfxGdi, PointFontsFollowTheResolution) {
  CDC screen, page;
  screen.Attach(OvoCreateRasterDC(10, 10, 96));
  page.Attach(OvoCreateRasterDC(10, 10, 600));
  CFont a, b;
  ASSERT_TRUE(a.CreatePointFont(100, "Arial", &screen));
  ASSERT_TRUE(b.CreatePointFont(100, "Arial", &page));
  LOGFONTA la{}, lb{};
  a.GetLogFont(&la);
  b.GetLogFont(&lb);
  // The size is in tenths of a point: 10 pt * 96 / 72 = 13.3, and at 600 dpi 83.3. The negative
  // sign asks for em height, not cell height.
  EXPECT_EQ(la.lfHeight, -13);
  EXPECT_EQ(lb.lfHeight, -83);
  // In MM_LOMETRIC the height is in tenths of a millimetre: 10 pt = 3.53 mm.
  page.SetMapMode(MM_LOMETRIC);
  CFont c;
  c.CreatePointFont(100, "Arial", &page);
  LOGFONTA lc{};
  c.GetLogFont(&lc);
  EXPECT_NEAR(lc.lfHeight, -35, 1);
}

TEST(AfxGdi, SizesConvertByExtentMagnitudes) {
  CDC dc;
  dc.Attach(OvoCreateRecordingDC(nullptr));
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(100, 100);
  dc.SetViewportExt(50, -200);
  CSize s(10, 10);
  dc.LPtoDP(&s);
  // 10 * 50 / 100 = 5 and 10 * 200 / 100 = 20; the negative extent flips the axis but not a size.
  EXPECT_EQ(s, CSize(5, 20));
  dc.DPtoLP(&s);
  EXPECT_EQ(s, CSize(10, 10));
}

TEST(AfxGdi, OutputAndAttributeHandles) {
  CDC dc;
  HDC out = OvoCreateRecordingDC(nullptr);
  HDC attrib = OvoCreateRasterDC(10, 10, 600);
  dc.Attach(out);
  dc.SetAttribDC(attrib);
  CFont f;
  f.CreatePointFont(120, "Arial", &dc);  // measured on the attribute DC
  dc.SelectObject(&f);
  dc.SetTextColor(RGB(0, 128, 0));
  dc.TextOut(7, 8, Str{"abc"});
  const ovo::gdi::Recording* rec = ovo::gdi::GetRecording(out);
  ASSERT_NE(rec, nullptr);
  // Selecting the font and setting the colour add no entries; they show up as the state stored
  // with the text.
  ASSERT_EQ(rec->size(), 1u);
  EXPECT_EQ((*rec)[0].text, "abc");
  EXPECT_EQ((*rec)[0].state.textColor, RGB(0, 128, 0));
  // 12 pt at the attribute DC's 600 dpi is 100 units.
  EXPECT_EQ((*rec)[0].state.font.lfHeight, -100);
  EXPECT_EQ(GetTextColor(attrib), RGB(0, 128, 0));
  EXPECT_GT(dc.GetTextExtent(Str{"abc"}).cx, 0);
  // Deselects f, which is destroyed before dc.
  dc.SelectStockObject(SYSTEM_FONT);
  // Detach before deleting, so that dc does not keep a dead handle.
  dc.ReleaseAttribDC();
  DeleteDC(attrib);
}

TEST(AfxGdi, RectHelpers) {
  CRect r(10, 20, 30, 25);
  EXPECT_EQ(r.Width(), 20);
  EXPECT_EQ(r.Height(), 5);
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  // The right edge is exclusive.
  EXPECT_FALSE(r.PtInRect(CPoint(30, 20)));
  CRect n(5, 5, 1, 1);
  n.NormalizeRect();
  EXPECT_EQ(n, CRect(1, 1, 5, 5));
}

}  // namespace
