// The in-memory picture: read from a GDI bitmap, turned back into one for a
// device context, and the refusals for missing bitmaps, DCs and pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "tulgd64/DibVurmlek.h"

using Ovo::DibVurmlek;

namespace {

struct RasterDc {
  CDC dc;
  RasterDc(int w, int h) { dc.Attach(OvoCreateRasterDC(w, h)); }
};

// Pixels written into a bitmap come back row by row, top down, as blue,
// green, red bytes; the picture made from them paints the same pixels
// into another DC.
TEST(DibVurmlek, RoundTripsThePixelsOfABitmap) {
  RasterDc r(3, 2);
  r.dc.FillSolidRect(CRect(0, 0, 3, 2), RGB(255, 255, 255));
  r.dc.FillSolidRect(CRect(1, 0, 2, 1), RGB(200, 100, 50));
  r.dc.FillSolidRect(CRect(0, 1, 1, 2), RGB(1, 2, 3));
  HBITMAP shown = static_cast<HBITMAP>(GetCurrentObject(r.dc.m_hDC, OBJ_BITMAP));
  std::unique_ptr<DibVurmlek> dib(DibVurmlek::FromHandle(shown, &r.dc));
  ASSERT_NE(dib, nullptr);
  ASSERT_EQ(dib->GetWidth(), 3);
  ASSERT_EQ(dib->GetHeight(), 2);
  const auto& bits = dib->GetBits();
  ASSERT_EQ(bits.size(), 24u);
  EXPECT_EQ(bits[4 + 0], 50);   // (1, 0) blue
  EXPECT_EQ(bits[4 + 1], 100);  // green
  EXPECT_EQ(bits[4 + 2], 200);  // red
  EXPECT_EQ(bits[12 + 2], 1);   // (0, 1) red
  EXPECT_EQ(bits[0], 255);

  RasterDc other(3, 2);
  HBITMAP made = dib->CreateBitmap(&other.dc);
  ASSERT_NE(made, nullptr);
  CDC mem;
  mem.CreateCompatibleDC(&other.dc);
  HGDIOBJ old = SelectObject(mem.m_hDC, made);
  EXPECT_EQ(mem.GetPixel(1, 0), RGB(200, 100, 50));
  EXPECT_EQ(mem.GetPixel(0, 1), RGB(1, 2, 3));
  EXPECT_EQ(mem.GetPixel(2, 1), RGB(255, 255, 255));
  SelectObject(mem.m_hDC, old);
  // Without a DC the screen's reads the bitmap.
  std::unique_ptr<DibVurmlek> again(DibVurmlek::FromHandle(made, nullptr));
  DeleteObject(made);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetBits(), bits);
}

TEST(DibVurmlek, RefusesMissingBitmapsDcsAndEmptyPictures) {
  RasterDc r(2, 2);
  EXPECT_EQ(DibVurmlek::FromHandle(nullptr, &r.dc), nullptr);
  int notABitmap = 0;
  EXPECT_EQ(DibVurmlek::FromHandle(reinterpret_cast<HBITMAP>(&notABitmap), &r.dc), nullptr);
  const uint8_t px[4] = {1, 2, 3, 0};
  DibVurmlek one(1, 1, px);
  EXPECT_EQ(one.CreateBitmap(nullptr), nullptr);
  DibVurmlek empty(0, 5, px);
  EXPECT_EQ(empty.GetWidth(), 0);
  EXPECT_EQ(empty.CreateBitmap(&r.dc), nullptr);
}

}  // namespace
