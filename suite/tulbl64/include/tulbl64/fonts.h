// Fonts of the base library: FontSpecs describes a font independently of
// any device (face name, size in tenths of a point, weight, style, text
// colour); FontTul is the font of one description, realised as GDI fonts for
// the device contexts it is asked for; FontTulCache keeps one FontTul per
// description and owns it.
//
// A GDI font's height is in logical units of the device it was made for, so
// a font made for the 96-dpi screen is far too small on a 600-dpi page.
// FontTul therefore keeps one GDI font per device resolution (and mapping):
// Create(dc) answers the font made for that device, making it on first use.
#pragma once

#include <memory>
#include <vector>

#include "platform/afxgdi.h"
#include "platform/afxstr.h"
#include "platform/wintypes.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class FontSpecs {
 public:
  // "Arial", 10 pt, normal weight, upright, black.
  FontSpecs();
  FontSpecs(const char* faceName, int sizeTenths, LONG weight = FW_NORMAL, bool italic = false);
  FontSpecs(const FontSpecs&) = default;
  FontSpecs& operator=(const FontSpecs&) = default;
  virtual ~FontSpecs() = default;

  void Copy(const FontSpecs& src) { *this = src; }

  const CString& GetFaceName() const { return m_strFaceName; }
  // A null name gives the default face. Names longer than a GDI face name
  // (31 characters) are kept but reach the GDI font shortened.
  void SetFaceName(const char* faceName);
  // Size in tenths of a point (100 = 10 pt).
  int GetSize() const { return m_nSize; }
  void SetSize(int sizeTenths) { m_nSize = sizeTenths; }
  LONG GetWeight() const { return m_nWeight; }
  void SetWeight(LONG weight) { m_nWeight = weight; }
  bool IsBold() const { return m_nWeight >= FW_BOLD; }
  void SetBold(bool bold) { m_nWeight = bold ? FW_BOLD : FW_NORMAL; }
  bool IsItalic() const { return m_bItalic; }
  void SetItalic(bool italic) { m_bItalic = italic; }
  bool IsUnderline() const { return m_bUnderline; }
  void SetUnderline(bool underline) { m_bUnderline = underline; }
  // Text colour: carried with the font for the code that writes with it; it
  // is not part of the GDI font.
  COLORREF GetColor() const { return m_rgbColor; }
  void SetColor(COLORREF color) { m_rgbColor = color; }

  // Every field equal (face names compared without regard to case, as GDI
  // matches them).
  bool IsSame(const FontSpecs& other) const;
  // The same GDI font: every field but the colour equal.
  bool IsSameFont(const FontSpecs& other) const;
  bool operator==(const FontSpecs& other) const { return IsSame(other); }

  // The GDI description for a font of this size whose height is heightLogical
  // logical units (negative: character height without internal leading).
  void ToLogFont(LOGFONTA& lf, LONG heightLogical) const;
  // Height in logical units of the device context's attribute handle (the
  // output handle when it has none): the size converted through the
  // device's vertical resolution and its mapping mode, as a negative
  // character height. 0 for a null handle.
  LONG GetLogicalHeight(HDC hdc) const;

  CString m_strFaceName;
  int m_nSize = 100;
  LONG m_nWeight = FW_NORMAL;
  bool m_bItalic = false;
  bool m_bUnderline = false;
  COLORREF m_rgbColor = 0;

  static constexpr const char* kDefaultFace = "Arial";
  static constexpr int kDefaultSize = 100;
};

// The font of one description with its GDI fonts, one per device
// resolution. Owns the GDI fonts and deletes them with itself.
class FontTul {
 public:
  FontTul() = default;
  explicit FontTul(const FontSpecs& specs) : m_specs(specs) {}
  FontTul(const FontTul&) = delete;
  FontTul& operator=(const FontTul&) = delete;
  virtual ~FontTul();

  const FontSpecs& GetSpecs() const { return m_specs; }
  // Same GDI font as the other font or the description (colour ignored).
  bool IsSame(const FontTul& other) const { return m_specs.IsSameFont(other.m_specs); }
  bool IsSame(const FontSpecs& specs) const { return m_specs.IsSameFont(specs); }

  // The GDI font for the device context, made on the first call for the
  // device's resolution and mapping and kept for later ones. Null for a null
  // device context or when the font cannot be made.
  CFont* Create(CDC* dc);
  // The GDI font already made for the device context's resolution; null
  // when there is none yet.
  CFont* GetFont(CDC* dc) const;
  // Some GDI font has been made (for any device).
  bool HasFont() const { return !m_fonts.empty(); }
  int GetFontCount() const { return static_cast<int>(m_fonts.size()); }
  // Deletes every GDI font; the next Create makes them again.
  void DeleteFonts() { m_fonts.clear(); }

 private:
  struct Realised {
    int dpiY = 0;
    LONG height = 0;  // logical height the font was made with
    std::unique_ptr<CFont> font;
  };
  static bool KeyOf(CDC* dc, const FontSpecs& specs, int& dpiY, LONG& height);

  FontSpecs m_specs;
  std::vector<Realised> m_fonts;
};

// One FontTul per description (equal GDI fonts share one entry), owned by
// the cache from the first request to RemoveAll or the cache's end. The
// pointers handed out stay valid until then.
class FontTulCache {
 public:
  FontTulCache() = default;
  FontTulCache(const FontTulCache&) = delete;
  FontTulCache& operator=(const FontTulCache&) = delete;
  virtual ~FontTulCache() = default;

  // The cache's font for the description, made on first request. It has no
  // GDI font until FontTul::Create is called for a device context.
  FontTul* CreateFontA(const FontSpecs& specs);
  // The GDI font for the description on the device context (null for a
  // null device context).
  CFont* CreateFontA(const FontSpecs& specs, CDC* dc);
  // The cache's font for the description; null when it has none.
  FontTul* Find(const FontSpecs& specs) const;
  int GetCount() const { return static_cast<int>(m_fonts.size()); }
  // Deletes every font with its GDI fonts. Fonts handed out before are gone.
  void RemoveAll() { m_fonts.clear(); }

 private:
  std::vector<std::unique_ptr<FontTul>> m_fonts;
};

OVO_NAMESPACE_END
