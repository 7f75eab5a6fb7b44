// FontSpecs, FontTul and FontTulCache: font descriptions, fonts realised per
// device resolution and the cache that owns them.
#include "tulbl64/fonts.h"

#include <algorithm>
#include <cstdlib>

// Turns font descriptions into device fonts and keeps them for reuse. A FontTul holds one
// description and a list of fonts made from it, one for each pair of vertical resolution and
// logical height; the cache looks up or adds the FontTul, then asks it for the font that suits the
// device context. The pointers handed out stay owned by these objects.
OVO_NAMESPACE_BEGIN

// ---------------------------------------------------------------- FontSpecs
FontSpecs::FontSpecs() : m_strFaceName(kDefaultFace), m_nSize(kDefaultSize) {}

FontSpecs::FontSpecs(const char* faceName, int sizeTenths, LONG weight, bool italic)
    : m_nSize(sizeTenths), m_nWeight(weight), m_bItalic(italic) {
  SetFaceName(faceName);
}

void FontSpecs::SetFaceName(const char* faceName) { m_strFaceName = faceName ? faceName : kDefaultFace; }

// Compares what shapes the glyphs, with the face name regardless of case. The colour is left to
// IsSame, as a GDI font has none.
bool FontSpecs::IsSameFont(const FontSpecs& o) const {
  return m_nSize == o.m_nSize && m_nWeight == o.m_nWeight && m_bItalic == o.m_bItalic &&
         m_bUnderline == o.m_bUnderline && m_strFaceName.CompareNoCase(o.m_strFaceName) == 0;
}

bool FontSpecs::IsSame(const FontSpecs& o) const { return IsSameFont(o) && m_rgbColor == o.m_rgbColor; }

void FontSpecs::ToLogFont(LOGFONTA& lf, LONG heightLogical) const {
  lf = LOGFONTA{};
  lf.lfHeight = heightLogical;
  lf.lfWeight = m_nWeight;
  lf.lfItalic = m_bItalic ? 1 : 0;
  lf.lfUnderline = m_bUnderline ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  // The face name is cut to LF_FACESIZE - 1 characters, which leaves room for the closing null.
  const int n = std::min(m_strFaceName.GetLength(), LF_FACESIZE - 1);
  std::copy_n(m_strFaceName.GetString(), n, lf.lfFaceName);
  lf.lfFaceName[n] = '\0';
}

LONG FontSpecs::GetLogicalHeight(HDC hdc) const {
  if (!hdc) return 0;
  // Tenths of a point to device pixels (720 tenths per inch, rounded), then
  // through the mapping mode to logical units.
  const long long dpi = ::GetDeviceCaps(hdc, LOGPIXELSY);
  // 120 tenths (12 points) at 96 dpi give (11520 + 360) / 720 = 16 pixels.
  const long long px = (static_cast<long long>(std::abs(m_nSize)) * dpi + 360) / 720;
  // Two points are converted and subtracted so that a shifted origin cancels out; the absolute
  // value covers axes that point upwards.
  POINT pts[2] = {{0, 0}, {0, static_cast<LONG>(px)}};
  ::DPtoLP(hdc, pts, 2);
  LONG h = std::abs(pts[1].y - pts[0].y);
  // A font that rounds to nothing would fall back to the device's default
  // height; keep the smallest real one instead.
  if (h == 0 && m_nSize != 0) h = 1;
  // A negative height makes GDI match the character height instead of the cell height.
  return -h;
}

// ---------------------------------------------------------------- FontTul
FontTul::~FontTul() = default;

bool FontTul::KeyOf(CDC* dc, const FontSpecs& specs, int& dpiY, LONG& height) {
  if (!dc) return false;
  // Device questions go to the attribute context, with the output context as the fallback.
  HDC h = dc->m_hAttribDC ? dc->m_hAttribDC : dc->m_hDC;
  if (!h) return false;
  dpiY = ::GetDeviceCaps(h, LOGPIXELSY);
  height = specs.GetLogicalHeight(h);
  return true;
}

// Only looks up; null also means that no font has been made yet for this resolution and mapping.
// Create makes it.
CFont* FontTul::GetFont(CDC* dc) const {
  int dpi = 0;
  LONG height = 0;
  if (!KeyOf(dc, m_specs, dpi, height)) return nullptr;
  for (const Realised& r : m_fonts)
    if (r.dpiY == dpi && r.height == height) return r.font.get();
  return nullptr;
}

CFont* FontTul::Create(CDC* dc) {
  if (CFont* f = GetFont(dc)) return f;
  int dpi = 0;
  LONG height = 0;
  if (!KeyOf(dc, m_specs, dpi, height)) return nullptr;
  LOGFONTA lf;
  m_specs.ToLogFont(lf, height);
  auto font = std::make_unique<CFont>();
  // A font joins the list only once GDI has made it, so a failed attempt is tried again at the
  // next call.
  if (!font->CreateFontIndirect(&lf)) return nullptr;
  m_fonts.push_back({dpi, height, std::move(font)});
  return m_fonts.back().font.get();
}

// ---------------------------------------------------------------- FontTulCache
FontTul* FontTulCache::Find(const FontSpecs& specs) const {
  for (const auto& f : m_fonts)
    if (f->IsSame(specs)) return f.get();
  return nullptr;
}

FontTul* FontTulCache::CreateFontA(const FontSpecs& specs) {
  if (FontTul* f = Find(specs)) return f;
  m_fonts.push_back(std::make_unique<FontTul>(specs));
  return m_fonts.back().get();
}

CFont* FontTulCache::CreateFontA(const FontSpecs& specs, CDC* dc) {
  // Checked first, so that a call without a device context adds no entry to the cache.
  if (!dc) return nullptr;
  return CreateFontA(specs)->Create(dc);
}

OVO_NAMESPACE_END
