// Font descriptions, realised fonts and the font cache.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/afxgdi.h"
#include "tulbl64/fonts.h"

namespace {
using namespace Ovo;

// A small raster device at the given resolution.
struct Device {
  // An 8 by 8 surface is enough because the tests read font handles and metrics, not pixels. The
  // dpi value is what tells one device from another.
  explicit Device(int dpi) { dc.Attach(::OvoCreateRasterDC(8, 8, dpi)); }
  CDC dc;
};

// GetLogFont returns the number of bytes it filled in, so a result of 0 means that lf was not set.
LONG LogHeight(CFont* f) {
  LOGFONTA lf{};
  EXPECT_GT(f->GetLogFont(&lf), 0);
  return lf.lfHeight;
}

// The metrics are those of the font currently selected, in the logical units of dc. The previous
// font is selected again before returning, so the measured font does not stay tied to the device.
LONG TextHeight(CDC& dc, CFont* f) {
  CFont* old = dc.SelectObject(f);
  TEXTMETRICA tm{};
  EXPECT_TRUE(dc.GetTextMetrics(&tm));
  dc.SelectObject(old);
  return tm.tmHeight;
}
}  // namespace

TEST(FontSpecs, DefaultsAndComparison) {
  FontSpecs a;
  EXPECT_STREQ(a.GetFaceName().GetString(), "Arial");
  EXPECT_EQ(a.GetSize(), 100);
  EXPECT_FALSE(a.IsBold());
  FontSpecs b("arial", 100);
  EXPECT_TRUE(a.IsSame(b));  // face names match without regard to case
  b.SetColor(RGB(160, 160, 255));
  EXPECT_FALSE(a.IsSame(b));
  EXPECT_TRUE(a.IsSameFont(b));  // the colour is not part of the GDI font
  FontSpecs c;
  c.Copy(b);
  EXPECT_TRUE(c == b);
  // The unary plus turns each lambda into a plain function pointer, which gives the braced list
  // one element type that auto can deduce. Each change is applied to a fresh copy of a, so every
  // attribute must make the fonts differ on its own.
  for (auto change : {+[](FontSpecs& s) { s.SetSize(120); }, +[](FontSpecs& s) { s.SetBold(true); },
                      +[](FontSpecs& s) { s.SetItalic(true); }, +[](FontSpecs& s) { s.SetUnderline(true); },
                      +[](FontSpecs& s) { s.SetFaceName("Courier New"); }}) {
    FontSpecs d = a;
    change(d);
    EXPECT_FALSE(d.IsSameFont(a));
  }
}

TEST(FontSpecs, LongFaceNameIsShortenedForGdi) {
  // LF_FACESIZE is 32 and includes the terminating null, so 31 of these 40 characters fit into
  // lfFaceName.
  const std::string longName(40, 'F');
  FontSpecs s(longName.c_str(), 100);
  LOGFONTA lf;
  s.ToLogFont(lf, -13);
  EXPECT_EQ(std::strlen(lf.lfFaceName), static_cast<size_t>(LF_FACESIZE - 1));
  EXPECT_EQ(lf.lfHeight, -13);
  // The cut applies to the LOGFONTA only; the specs keep all 40 characters.
  EXPECT_STREQ(s.GetFaceName().GetString(), longName.c_str());
}

TEST(FontTul, RealisedPerResolution) {
  Device screen(96), page(600);
  FontTul font(FontSpecs("Arial", 100));
  EXPECT_FALSE(font.HasFont());
  EXPECT_EQ(font.Create(nullptr), nullptr);
  // GetFont looks up a font that Create has made for the device. It does not make one itself, here
  // or for the page below.
  EXPECT_EQ(font.GetFont(&screen.dc), nullptr);

  CFont* s = font.Create(&screen.dc);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(font.HasFont());
  EXPECT_EQ(font.GetFont(&page.dc), nullptr);  // not made for the page yet
  CFont* p = font.Create(&page.dc);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(s, p);
  EXPECT_EQ(font.GetFontCount(), 2);
  // 10 pt: 13 pixels at 96 dpi, 83 at 600 dpi.
  EXPECT_EQ(LogHeight(s), -13);
  // The height is size * dpi / 72: 10 * 600 / 72 = 83.3, rounded to 83. The minus sign asks GDI
  // for the character height instead of the cell height.
  EXPECT_EQ(LogHeight(p), -83);
  const LONG hs = TextHeight(screen.dc, s), hp = TextHeight(page.dc, p);
  // The exact ratio is about 83 / 13 = 6.4; the factor 5 leaves room for rounding in the font
  // metrics.
  EXPECT_GT(hp, 5 * hs);
  // Asking again gives the font already made.
  EXPECT_EQ(font.Create(&screen.dc), s);
  EXPECT_EQ(font.Create(&page.dc), p);
  EXPECT_EQ(font.GetFontCount(), 2);
}

TEST(FontTul, MappingModeChangesTheLogicalHeight) {
  Device screen(96), metric(96);
  // Both devices have 96 dpi, so resolution alone cannot tell their fonts apart. In this mode one
  // logical unit is 0.1 mm, and 13 / 96 inch is 3.44 mm, or about 34 units.
  metric.dc.SetMapMode(MM_LOMETRIC);
  FontTul font;
  CFont* pixels = font.Create(&screen.dc);
  CFont* tenthsOfMm = font.Create(&metric.dc);
  ASSERT_NE(pixels, nullptr);
  ASSERT_NE(tenthsOfMm, pixels);
  // 13 pixels at 96 dpi are 3.4 mm.
  EXPECT_NEAR(LogHeight(tenthsOfMm), -34, 1);
}

TEST(FontTulCache, HitsForEqualSpecsAndResolution) {
  Device screen(96);
  FontTulCache cache;
  FontSpecs a("Arial", 100);
  FontTul* f = cache.CreateFontA(a);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->HasFont());
  FontSpecs coloured = a;
  coloured.SetColor(RGB(255, 0, 0));
  // The cache matches as IsSameFont does, so a different colour still finds the existing entry.
  EXPECT_EQ(cache.CreateFontA(coloured), f);
  EXPECT_EQ(cache.Find(a), f);
  EXPECT_EQ(cache.GetCount(), 1);

  CFont* g = cache.CreateFontA(a, &screen.dc);
  // The overload with a device realises the font inside the same FontTul entry, so asking that
  // entry directly gives the same pointer.
  EXPECT_EQ(g, f->Create(&screen.dc));
  EXPECT_EQ(cache.CreateFontA(coloured, &screen.dc), g);
  EXPECT_EQ(f->GetFontCount(), 1);

  FontSpecs bigger("Arial", 200);
  FontTul* b = cache.CreateFontA(bigger);
  EXPECT_NE(b, f);
  EXPECT_EQ(cache.GetCount(), 2);
  EXPECT_TRUE(f->IsSame(a));
  EXPECT_FALSE(f->IsSame(*b));
  EXPECT_EQ(cache.CreateFontA(a, nullptr), nullptr);
}

TEST(FontTulCache, MissesAcrossResolutions) {
  Device screen(96), page(600);
  FontTulCache cache;
  FontSpecs a;
  CFont* s = cache.CreateFontA(a, &screen.dc);
  CFont* p = cache.CreateFontA(a, &page.dc);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(s, p);
  EXPECT_NE(LogHeight(s), LogHeight(p));
  // The cache keeps one entry per description; the two resolutions are two fonts within that
  // entry.
  EXPECT_EQ(cache.GetCount(), 1);
  EXPECT_EQ(cache.Find(a)->GetFontCount(), 2);
}

TEST(FontTulCache, GdiFontsAreDeletedOnClearAndDestruction) {
  Device screen(96), page(600);
  // The raw handles are kept because the CFont objects cannot be used once the cache has dropped
  // them.
  HGDIOBJ kept[3];
  {
    FontTulCache cache;
    kept[0] = cache.CreateFontA(FontSpecs(), &screen.dc)->m_hObject;
    kept[1] = cache.CreateFontA(FontSpecs(), &page.dc)->m_hObject;
    for (HGDIOBJ h : {kept[0], kept[1]}) EXPECT_EQ(::GetObjectType(h), OBJ_FONT);
    cache.RemoveAll();
    EXPECT_EQ(cache.GetCount(), 0);
    // GetObjectType returns 0 for a handle that no longer names a GDI object.
    for (HGDIOBJ h : {kept[0], kept[1]}) EXPECT_EQ(::GetObjectType(h), 0u);

    // A font still selected into a device when the cache goes.
    CFont* f = cache.CreateFontA(FontSpecs("Arial", 140), &screen.dc);
    kept[2] = f->m_hObject;
    // The screen is declared outside the block and outlives the cache, so the cache's destructor
    // has to delete this font while the device still has it selected.
    screen.dc.SelectObject(f);
    EXPECT_EQ(::GetObjectType(kept[2]), OBJ_FONT);
  }
  EXPECT_EQ(::GetObjectType(kept[2]), 0u);
}
