// Colours and colour sets: comparison, arithmetic, conversion and validity.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/base/Color.h"

using namespace Ovo;

// Checks exact numbers for a float RGBA colour and for a set of two such colours with a current
// index. Colours are built from packed COLORREF values, bytes or floats, changed, then read back
// through IsEqual or a tolerance. A constructor and operator+ hold results within 0 to 1, while
// Set, Add and SetIntensity store what they are given, so tests that need out-of-range input go
// through Set.
TEST(Color, FromColorref) {
  const Color red(static_cast<COLORREF>(0x000000FF));
  EXPECT_TRUE(red.IsEqual(1, 0, 0, 1));
  const Color blue(static_cast<COLORREF>(0x80FF0000));
  EXPECT_TRUE(blue.IsEqual(0, 0, 1));
  EXPECT_FLOAT_EQ(blue.GetAlpha(), 128.0f / 255.0f);
  EXPECT_TRUE(Color().IsEqual(0.7f, 0.7f, 0.7f, 1.0f));
}

TEST(Color, ToColorrefTruncates) {
  // 0.5 * 255 = 127.5 comes out as 127, so the conversion drops the fraction instead of rounding.
  const COLORREF c = Color(0.5f, 1.0f, 0.0f).ToColorref();
  EXPECT_EQ(GetRValue(c), 127);
  EXPECT_EQ(GetGValue(c), 255);
  EXPECT_EQ(GetBValue(c), 0);
  // Values out of range are held at the ends rather than wrapped.
  Color bad;
  bad.Set(-1.0f, 3.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f);
  const COLORREF b = bad.ToColorref();
  EXPECT_EQ(GetRValue(b), 0);
  EXPECT_EQ(GetGValue(b), 255);
  EXPECT_EQ(GetBValue(b), 0);
}

TEST(Color, AlphaChangeBelowThresholdIsIgnored) {
  Color c;
  // The return value says whether alpha changed: a step of 0.00005 is too small to count, the drop
  // to 0.5 is not.
  EXPECT_FALSE(c.SetAlpha(c.GetAlpha() - 0.00005f));
  EXPECT_TRUE(c.SetAlpha(0.5f));
  EXPECT_FLOAT_EQ(c.GetAlpha(), 0.5f);
}

TEST(Color, Validity) {
  Color c;
  // The literal rounds to exactly 1.0f, since floats just above 1 are about 1.2e-7 apart, so the
  // upper bound itself must count as valid.
  c.Set(1.00000000005f, 0, 0, 1);
  EXPECT_TRUE(c.IsValid());
  c.Set(-0.001f, 0, 0, 1);
  EXPECT_FALSE(c.IsValid());
}

TEST(Color, MakeValidLeavesNothingOutOfRange) {
  struct Case {
    float r, g, b, a;
    float er, eg, eb, ea;
    bool changed;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Columns are the input, the expected result and whether MakeValid reports a change. A colour
  // part such as 200 is read as a byte, 200 / 255 = 0.784, but alpha 2 is simply held at 1.
  const std::vector<Case> cases = {
      {200, 0, 0, 1, 200.0f / 255, 0, 0, 1, true},     // byte-scaled
      {0.5f, 0.25f, 0, 1, 0.5f, 0.25f, 0, 1, false},   // already valid
      {400, 0, 0, 1, 1, 0, 0, 1, true},                // beyond a byte: clamped after scaling
      {-300, 0, 0, 1, 0, 0, 0, 1, true},               // negative byte value
      {-0.5f, 0, 0, 1, 0, 0, 0, 1, true},              // negative within the bound
      {0, 0, 0, 2, 0, 0, 0, 1, true},                  // alpha clamped
      {nan, 0, 0, nan, 0, 0, 0, 0, true},              // NaN becomes 0
  };
  for (const Case& k : cases) {
    Color c;
    c.Set(k.r, k.g, k.b, k.a);
    EXPECT_EQ(c.MakeValid(), k.changed) << k.r;
    EXPECT_TRUE(c.IsEqual(k.er, k.eg, k.eb, k.ea)) << k.r << " " << c.R();
    EXPECT_TRUE(c.IsValid());
  }
}

TEST(Color, Arithmetic) {
  const Color a(0.5f, 0.5f, 0.5f, 0.5f);
  const Color b(0.75f, 0.25f, 0.0f, 1.0f);
  // Red is 0.5 + 0.75 = 1.25 and alpha 0.5 + 1 = 1.5, and operator+ holds both at 1. Add below
  // keeps the 1.5.
  const Color sum = a + b;
  EXPECT_TRUE(sum.IsEqual(1.0f, 0.75f, 0.5f, 1.0f));
  Color c = a;
  c.Add(b);
  EXPECT_FLOAT_EQ(c.GetAlpha(), 1.5f);
  c = a;
  // Mult scales alpha with the colour parts: 0.5 * 2 = 1 in all four.
  c.Mult(2.0f);
  EXPECT_TRUE(c.IsEqual(1, 1, 1, 1));
  c = b;
  // Red would be 0.75 * 4 = 3 but is held at 1; green reaches 1 exactly.
  c.Mult3(4.0f, true);
  EXPECT_TRUE(c.IsEqual(1, 1, 0, 1));
  Color black(0, 0, 0);
  // Black has no largest part to divide by, so the result is 0 and the colour stays black.
  EXPECT_EQ(black.NormalizeMax(), 0.0f);
  EXPECT_TRUE(black.IsFontDefault());
  Color m(0.2f, 0.4f, 0.1f);
  // Returns the old maximum, 0.4, and divides by it: 0.2 / 0.4 = 0.5 and 0.1 / 0.4 = 0.25.
  EXPECT_FLOAT_EQ(m.NormalizeMax(), 0.4f);
  EXPECT_TRUE(m.IsEqual(0.5f, 1.0f, 0.25f));
  Color v(3.0f, 4.0f, 0.0f);  // clamped to (1, 1, 0)
  v.Set(3.0f, 4.0f, 0.0f, 1.0f);
  // The length of (3, 4, 0) is 5, so intensity 10 doubles each part.
  v.SetIntensity(10.0f);
  EXPECT_NEAR(v.R(), 6.0f, 1e-5);
  EXPECT_NEAR(v.G(), 8.0f, 1e-5);
}

TEST(Color, CombineNormalises) {
  Color c;
  // Red and green weigh the same, so they must stay equal after the result is scaled to length 1.
  c.Combine(Color(1, 0, 0, 0.5f), Color(0, 1, 0), 0.5f);
  EXPECT_NEAR(c.Norm(), 1.0f, 1e-6);
  EXPECT_NEAR(c.R(), c.G(), 1e-6);
  EXPECT_FLOAT_EQ(c.GetAlpha(), 0.5f);
}

TEST(Color, MapIsTwoPieceLinearAndSafeOnEmptyPieces) {
  const float th[3] = {0.0f, 0.8f, 1.0f};
  Color out;
  // The seam lies at t = 0.5 with value th[1]. Below it 0.25 gives 0.25 / 0.5 * 0.8 = 0.4; above
  // it 0.75 gives 0.8 + 0.25 / 0.5 * 0.2 = 0.9.
  out.Map(0.5f, th, Color(0.25f, 0.5f, 0.75f, 1.0f));
  EXPECT_NEAR(out.R(), 0.4f, 1e-6);
  EXPECT_NEAR(out.G(), 0.8f, 1e-6);
  EXPECT_NEAR(out.B(), 0.9f, 1e-6);
  EXPECT_NEAR(out.GetAlpha(), 1.0f, 1e-6);
  // t = 0 and t = 1 make one piece empty: no division by zero.
  for (float t : {0.0f, 1.0f}) {
    Color o;
    o.Map(t, th, Color(0.0f, 0.5f, 1.0f, 1.0f));
    EXPECT_TRUE(o.IsValid()) << t;
    EXPECT_FALSE(std::isnan(o.R()) || std::isnan(o.G()) || std::isnan(o.B())) << t;
  }
  Color o;
  o.Map(0.0f, th, Color(0.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_NEAR(o.R(), 0.8f, 1e-6);  // the value at the seam
}

TEST(Color, ByteAccess) {
  Color c;
  const BYTE bytes[4] = {255, 0, 51, 102};
  c.Copy(bytes, 4);
  EXPECT_TRUE(c.IsEqual(1.0f, 0.0f, 0.2f, 0.4f));
  c.Copy(bytes, 5);  // wrong count: nothing
  EXPECT_TRUE(c.IsEqual(1.0f, 0.0f, 0.2f, 0.4f));
  BYTE r, g, b;
  // 51 / 255 has no exact float form, yet the round trip must give 51 back and not 50.
  c.GetColor(r, g, b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(b, 51);
  // RGB leaves the top byte 0. The constructor turns that into alpha 1, but Set leaves the old
  // alpha of 0.4 in place.
  c.Set(static_cast<COLORREF>(RGB(0, 255, 0)));
  EXPECT_TRUE(c.IsEqual(0.0f, 1.0f, 0.0f, 0.4f));  // alpha kept
  BYTE split[3];
  Color::ColorRefToBytes(RGB(1, 2, 3), split);
  EXPECT_EQ(split[0], 1);
  EXPECT_EQ(split[2], 3);
}

TEST(Color, Constants) {
  EXPECT_TRUE(clrLightCyan.IsEqual(0.78f, 0.98f, 1.0f, 1.0f));
  EXPECT_TRUE(clrOrange.IsEqual(1.0f, 0.7f, 0.0f, 1.0f));
  EXPECT_TRUE(clrLilac.IsEqual(0.8f, 0.6f, 1.0f, 1.0f));
}

TEST(ColorSet, CopyTakesAlphaAssignmentKeepsIt) {
  ColorSet a;
  a.SetAlpha(0.5f);
  a.SetCurrent(eColorSet1);
  ColorSet copy(a);
  EXPECT_FLOAT_EQ(copy.GetTransparencyAlpha(), 0.5f);
  ColorSet assigned;
  // Assignment copies the current index but not the transparency alpha, so the target still has
  // its own default of 0.2.
  assigned = a;
  EXPECT_FLOAT_EQ(assigned.GetTransparencyAlpha(), 0.2f);
  EXPECT_EQ(assigned.GetCurrent(), eColorSet1);
}

TEST(ColorSet, SelectionAndTransparency) {
  ColorSet s;
  s.SetTransparent(true);
  EXPECT_FLOAT_EQ(s.GetColorAt(0).GetAlpha(), 0.2f);
  EXPECT_FLOAT_EQ(s.GetColorAt(1).GetAlpha(), 0.2f);
  s.SetTransparent(false);
  EXPECT_FLOAT_EQ(s.GetColorAt(1).GetAlpha(), 1.0f);

  s.SetColor(clrRed, eColorSet1);
  s.SetCurrent(eColorSet1);
  Color cur;
  s.GetColor(cur, eColorSetCurrent);
  EXPECT_TRUE(cur.IsEqual(clrRed));
  s.GetColor(cur, eColorSetBoth);
  EXPECT_TRUE(cur.IsEqual(clrRed));
  // RGB has a zero top byte, so the packed value of this colour must carry no alpha there.
  EXPECT_EQ(s.GetColorref(eColorSetCurrent), RGB(255, 0, 0));
  // Writing to both reaches index 0 as well, although the current index is eColorSet1.
  s.SetAlpha(eColorSetBoth, 0.3f);
  EXPECT_FLOAT_EQ(s.GetColorAt(0).GetAlpha(), 0.3f);
  s.SetCurrent(eColorSetBoth);  // a current index that names no single colour
  // Both colours have alpha 0.3 by now, so this shows that a colour is read, not which one.
  s.GetColor(cur, eColorSetCurrent);
  EXPECT_FLOAT_EQ(cur.GetAlpha(), 0.3f);
}
