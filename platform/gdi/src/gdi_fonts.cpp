// Fonts: face names resolved through a private fontconfig configuration,
// faces opened with FreeType and realised per device pixel height. Cell
// metrics come from the OS/2 table's Windows ascent and descent; advances
// are the unhinted advance widths rounded to whole pixels per glyph, and
// glyphs are drawn at exactly those advances.
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "gdi_internal.h"

#ifndef OVO_GDI_FONTS_CONF
// Turns a LOGFONTA and a device height into a shared RealizedFont, and a text into glyph indices
// and pixel advances. RealizeFont takes the font system's mutex and calls Realize, which resolves
// the face name to a file, reads that file's metrics, works out em, ascent and descent, and builds
// a font unless one with the same key exists. Layout takes the same mutex, because it reads the
// FreeType face and fills the font's advance cache. The maps are never emptied, so pointers handed
// out stay valid.
#define OVO_GDI_FONTS_CONF ""
#endif

namespace ovo::gdi::detail {

struct RealizedFont::Impl {
  FT_Face face = nullptr;  // metrics only; Cairo draws with a face of its own
  int unitsPerEm = 2048;
  // Character to glyph index and pixel advance. Layout is const yet fills it, hence mutable; the
  // font system's mutex guards it.
  mutable std::unordered_map<char32_t, std::pair<std::uint32_t, int>> cache;
};

namespace {

constexpr int kMaxEmPx = 16384;

// The text metric's pitch and family byte of an outline face: its lowest bit
// set means VARIABLE pitch (the system's TMPF_FIXED_PITCH is named the other
// way round); the family comes from the OS/2 class (fixed pitch: modern).
BYTE PitchAndFamily(FT_Face face, const TT_OS2* os2) {
  const bool fixed = FT_IS_FIXED_WIDTH(face);
  BYTE family = FF_DONTCARE;
  // The class is the high byte: 0x0802 gives 8, the sans serif class. The mask drops the sign bits
  // a negative value would shift in; no OS/2 table gives 0 and so FF_DONTCARE, unless the face is
  // fixed.
  const int cls = os2 ? (os2->sFamilyClass >> 8) & 0xFF : 0;
  if (fixed)
    family = FF_MODERN;
  else if (cls >= 1 && cls <= 7)
    family = FF_ROMAN;
  else if (cls == 8)
    family = FF_SWISS;
  else if (cls == 9)
    family = FF_DECORATIVE;
  else if (cls == 10)
    family = FF_SCRIPT;
  return static_cast<BYTE>((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE | family);
}

struct FontFile {
  std::string path;
  int index = 0;
  std::string family;
};

class FontSystem {
 public:
  // A failure leaves lib_ or config_ null rather than throwing, and Realize then answers null to
  // every request.
  FontSystem() {
    if (FT_Init_FreeType(&lib_) != 0) lib_ = nullptr;
    const char* env = std::getenv("OVO_GDI_FONTS_CONF");
    const char* conf = env && *env ? env : OVO_GDI_FONTS_CONF;
    config_ = FcConfigCreate();
    // Loading comes before building, because building scans the font directories that the loaded
    // configuration names. If either fails, the configuration is dropped whole.
    if (config_ && (!*conf || !FcConfigParseAndLoad(config_, reinterpret_cast<const FcChar8*>(conf), FcTrue) ||
                    !FcConfigBuildFonts(config_))) {
      FcConfigDestroy(config_);
      config_ = nullptr;
    }
  }

  std::mutex& Mutex() { return mutex_; }

  // The caller holds Mutex(). The font returned belongs to realized_, so callers must not delete
  // it.
  const RealizedFont* Realize(const LOGFONTA& lf, std::int64_t deviceHeight, int dpiY) {
    if (!lib_ || !config_) return nullptr;
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, lf.lfFaceName, LF_FACESIZE);
    std::string family = name[0] ? name : "Arial";
    const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(lf.lfWeight, 1000);
    const bool italic = lf.lfItalic != 0;
    const FontFile* file = Resolve(family, weight, italic);
    if (!file) return nullptr;
    const Metrics* m = MetricsOf(*file);
    if (!m) return nullptr;
    const int cellUnits = m->winAscent + m->winDescent;
    int emPx = 0, ascent = 0, descent = 0;
    if (deviceHeight > 0) {
      // A positive height is the cell: ascent and descent add up to it.
      const auto maxCell = static_cast<std::int64_t>(static_cast<double>(kMaxEmPx) * cellUnits / m->upem);
      // The limit on the em is carried over to the cell here: with 2048 units per em and a
      // 2288-unit cell, heights above 18304 are cut to it.
      const std::int64_t cell = std::clamp<std::int64_t>(deviceHeight, 1, std::max<std::int64_t>(maxCell, 1));
      // With a Windows ascent of 1854 and descent of 434 in a 2048-unit em, a cell of 20 gives an
      // em of 17.9, rounded to 18, an ascent of 16 and a descent of 4.
      emPx = EmPx(static_cast<double>(cell) * m->upem / cellUnits);
      ascent = static_cast<int>(std::llround(static_cast<double>(cell) * m->winAscent / cellUnits));
      // The remainder, not a second rounding, so that the two always add up to the cell.
      descent = static_cast<int>(cell) - ascent;
    } else {
      // A negative height is the em; 0 asks for a 12-point em.
      emPx = EmPx(deviceHeight < 0 ? -static_cast<double>(deviceHeight) : dpiY * 12.0 / 72.0);
      ascent = Scale(m->winAscent, emPx, m->upem);
      descent = Scale(m->winDescent, emPx, m->upem);
    }
    const auto key = std::make_tuple(file->path, file->index, emPx, ascent, descent);
    auto it = realized_.find(key);
    if (it != realized_.end()) return it->second;
    RealizedFont* f = Create(*file, *m, emPx, weight, italic);
    if (f) {
      f->ascent = ascent;
      f->descent = descent;
      realized_[key] = f;
    }
    return f;
  }

 private:
  // In font units, so one entry per file and face index serves every pixel size.
  struct Metrics {
    int upem = 2048;
    int winAscent = 0;
    int winDescent = 0;
    int avgWidth = 0;
    int maxAdvance = 0;
    BYTE pitchAndFamily = 0;
  };

  static int EmPx(double em) {
    return static_cast<int>(std::clamp(std::llround(em), 1LL, static_cast<long long>(kMaxEmPx)));
  }
  static int Scale(int units, int emPx, int upem) {
    return static_cast<int>(std::lround(static_cast<double>(units) * emPx / upem));
  }

  const FontFile* Resolve(const std::string& family, int weight, bool italic) {
    const auto key = std::make_tuple(family, weight, italic);
    auto it = files_.find(key);
    if (it != files_.end()) return &it->second;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Fontconfig has a weight scale of its own, on which 400 becomes 80 and 700 becomes 200.
    FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must come before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(config_, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config_, pat, &res);
    FcPatternDestroy(pat);
    if (!match) return nullptr;
    FcChar8* path = nullptr;
    FcChar8* fam = nullptr;
    int index = 0;
    FontFile ff;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
      ff.path = reinterpret_cast<const char*>(path);
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) ff.index = index;
      if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch) ff.family = reinterpret_cast<const char*>(fam);
    }
    // path and fam point into the match, so their text is copied into ff before this.
    FcPatternDestroy(match);
    if (ff.path.empty()) return nullptr;
    return &files_.emplace(key, ff).first->second;
  }

  const Metrics* MetricsOf(const FontFile& file) {
    const auto key = std::make_pair(file.path, file.index);
    auto it = metrics_.find(key);
    if (it != metrics_.end()) return &it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(lib_, file.path.c_str(), file.index, &face) != 0) return nullptr;
    Metrics m;
    m.upem = face->units_per_EM ? face->units_per_EM : 2048;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
      m.winAscent = os2->usWinAscent;
      m.winDescent = os2->usWinDescent;
      m.avgWidth = os2->xAvgCharWidth;
    } else {
      m.winAscent = face->ascender;
      m.winDescent = -face->descender;
      m.avgWidth = m.upem / 2;
    }
    // Last resort of a cell one em high; it keeps the sum above 0, by which Realize divides.
    if (m.winAscent + m.winDescent <= 0) {
      m.winAscent = m.upem;
      m.winDescent = 0;
    }
    m.maxAdvance = face->max_advance_width;
    m.pitchAndFamily = PitchAndFamily(face, os2);
    // Only now, as os2 points into memory the face owns.
    FT_Done_Face(face);
    return &metrics_.emplace(key, m).first->second;
  }

  // Opens the file twice, one face to measure and one to draw, so nothing Cairo sets on its face
  // can disturb Layout. Either failure closes what was opened.
  RealizedFont* Create(const FontFile& file, const Metrics& m, int emPx, int weight, bool italic) {
    FT_Face face = nullptr;
    if (FT_New_Face(lib_, file.path.c_str(), file.index, &face) != 0) return nullptr;
    FT_Face drawFace = nullptr;
    if (FT_New_Face(lib_, file.path.c_str(), file.index, &drawFace) != 0) {
      FT_Done_Face(face);
      return nullptr;
    }
    auto* f = new RealizedFont;
    f->impl = new RealizedFont::Impl;
    f->impl->face = face;
    f->impl->unitsPerEm = m.upem;
    f->emPx = emPx;
    f->aveCharWidth = Scale(m.avgWidth, emPx, m.upem);
    f->maxCharWidth = Scale(m.maxAdvance, emPx, m.upem);
    f->pitchAndFamily = m.pitchAndFamily;
    f->weight = weight;
    f->italic = italic;
    f->family = file.family;
    f->cairoFace = cairo_ft_font_face_create_for_ft_face(drawFace, FT_LOAD_NO_HINTING);
    static cairo_user_data_key_t key;
    // Cairo does not own a face handed to it, so this closes drawFace once the Cairo font face is
    // destroyed. Only the key's address counts, which is why it is static.
    cairo_font_face_set_user_data(f->cairoFace, &key, drawFace,
                                  [](void* p) { FT_Done_Face(static_cast<FT_Face>(p)); });
    return f;
  }

  std::mutex mutex_;
  FT_Library lib_ = nullptr;
  FcConfig* config_ = nullptr;
  std::map<std::tuple<std::string, int, bool>, FontFile> files_;
  std::map<std::pair<std::string, int>, Metrics> metrics_;
  // By file, em, ascent and descent: a cell height and an em height may
  // share an em but not the cell.
  std::map<std::tuple<std::string, int, int, int, int>, RealizedFont*> realized_;
};

// Lives until the process ends: realised fonts are shared by every DC.
FontSystem& Fonts() {
  static auto* f = new FontSystem;
  return *f;
}

}  // namespace

const RealizedFont* RealizeFont(const LOGFONTA& lf, std::int64_t deviceHeight, int dpiY) {
  FontSystem& fs = Fonts();
  std::lock_guard lock(fs.Mutex());
  return fs.Realize(lf, deviceHeight, dpiY);
}

void RealizedFont::Layout(const std::u16string& text, std::vector<std::uint32_t>& glyphs,
                          std::vector<int>& advances) const {
  glyphs.clear();
  advances.clear();
  glyphs.reserve(text.size());
  advances.reserve(text.size());
  std::lock_guard lock(Fonts().Mutex());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A surrogate pair is one character; the low half then gets no advance.
    bool pair = false;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      pair = true;
    }
    auto it = impl->cache.find(c);
    if (it == impl->cache.end()) {
      // A character the font lacks gets index 0, the missing glyph, with that glyph's advance.
      const FT_UInt gi = FT_Get_Char_Index(impl->face, c);
      FT_Fixed adv = 0;
      if (FT_Get_Advance(impl->face, gi, FT_LOAD_NO_SCALE, &adv) != 0) adv = 0;
      // An advance of 1139 units in a 2048-unit em at 16 pixels is 8.9, stored as 9.
      const int px = static_cast<int>(std::lround(static_cast<double>(adv) * emPx / impl->unitsPerEm));
      it = impl->cache.emplace(c, std::make_pair(static_cast<std::uint32_t>(gi), px)).first;
    }
    glyphs.push_back(it->second.first);
    advances.push_back(it->second.second);
    if (pair) {
      ++i;
    }
  }
}

}  // namespace ovo::gdi::detail
