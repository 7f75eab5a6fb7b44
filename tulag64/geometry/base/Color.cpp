// Color and ColorSet: comparison, arithmetic, conversion to bytes and
// COLORREF, validity, the XML form, and the GL colour writer.
#include "geometry/base/Color.h"

#include <algorithm>
#include <cmath>

#include "tulbl64/numeric.h"

// Implements float colours, pairs of them and their storage. Components are meant to lie in [0,
// 1], but only some paths enforce it: the constructors from floats and the array setter clamp,
// while Set, the in-place arithmetic and SetAlpha store what they get until MakeValid or
// MakeValid2 runs. ColorSet routes its access by selector through Selected, and GLWriter passes
// colours through MakeValid both when storing and when loading.
OVO_NAMESPACE_BEGIN

namespace {
// As a float this rounds to exactly 1, because neighbouring floats there lie about 1.2e-7 apart.
constexpr float kValidBound = 1.0000000001f;

float Clamp01(float v) {
  // Tested first because clamp's comparisons are false for NaN and would let it through.
  if (std::isnan(v)) return 0.0f;
  return std::clamp(v, 0.0f, 1.0f);
}

// A component times 255, truncated to a byte; values out of range are held
// at the ends rather than converted out of range.
BYTE ToByte(double scaled) {
  // Written as a negated test so that NaN gives 0 too.
  if (!(scaled > 0.0)) return 0;
  if (scaled >= 255.0) return 255;
  return static_cast<BYTE>(scaled);
}

// NaN is near nothing, itself included, because the comparison is then false.
bool Near(float a, float b) { return std::fabs(static_cast<double>(a) - static_cast<double>(b)) <= TUL_TOL; }
}  // namespace

// These constructors run code at start-up, so static objects in other source files can't count on
// the constants being ready during their own construction.
const Color clrBlack(0.0f, 0.0f, 0.0f);
const Color clrBlue(0.0f, 0.0f, 1.0f);
const Color clrLightCyan(0.78f, 0.98f, 1.0f);
const Color clrGreen(0.0f, 1.0f, 0.0f);
const Color clrOrange(1.0f, 0.7f, 0.0f);
const Color clrRed(1.0f, 0.0f, 0.0f);
const Color clrLilac(0.8f, 0.6f, 1.0f);
const Color clrYellow(1.0f, 1.0f, 0.0f);

Color::Color(COLORREF rgb)
    : m_r(static_cast<float>(GetRValue(rgb)) / 255.0f),
      m_g(static_cast<float>(GetGValue(rgb)) / 255.0f),
      m_b(static_cast<float>(GetBValue(rgb)) / 255.0f) {
  // A plain RGB value has a top byte of 0 and must come out opaque, so alpha 0 can't be expressed
  // here. A top byte of 128 gives about 0.502.
  const auto top = static_cast<BYTE>((rgb >> 24) & 0xFF);
  m_a = top != 0 ? static_cast<float>(top) / 255.0f : 1.0f;
}

Color::Color(float r, float g, float b) : m_r(r), m_g(g), m_b(b), m_a(1.0f) { MakeValid2(); }

Color::Color(float r, float g, float b, float a) : m_r(r), m_g(g), m_b(b), m_a(a) { MakeValid2(); }

// A null array leaves the default grey of 0.7 with alpha 1.
Color::Color(const float rgba[4]) { SetColor(rgba); }

bool Color::operator==(const Color& o) const { return m_r == o.m_r && m_g == o.m_g && m_b == o.m_b && m_a == o.m_a; }

bool Color::IsEqual(const Color& o) const { return IsEqual(o.m_r, o.m_g, o.m_b, o.m_a); }
bool Color::IsEqual(float r, float g, float b) const { return Near(m_r, r) && Near(m_g, g) && Near(m_b, b); }
bool Color::IsEqual(float r, float g, float b, float a) const { return IsEqual(r, g, b) && Near(m_a, a); }

// The constructor clamps the sum and sets alpha 1: 0.7 + 0.7 gives 1, where += would leave 1.4.
Color Color::operator+(const Color& o) const { return Color(m_r + o.m_r, m_g + o.m_g, m_b + o.m_b); }

Color& Color::operator+=(const Color& o) {
  m_r += o.m_r;
  m_g += o.m_g;
  m_b += o.m_b;
  return *this;
}

void Color::Add(const Color& o) {
  *this += o;
  m_a += o.m_a;
}

Color& Color::operator*=(float f) {
  m_r *= f;
  m_g *= f;
  m_b *= f;
  return *this;
}

void Color::Mult3(float f, bool clamp) {
  *this *= f;
  // Clamps alpha as well, though the factor didn't touch it.
  if (clamp) MakeValid2();
}

void Color::Mult(float f) {
  *this *= f;
  m_a *= f;
}

bool Color::Set(float r, float g, float b, float a) {
  const bool changed = m_r != r || m_g != g || m_b != b || m_a != a;
  m_r = r;
  m_g = g;
  m_b = b;
  m_a = a;
  return changed;
}

bool Color::SetColor(float r, float g, float b) {
  const bool changed = m_r != r || m_g != g || m_b != b;
  m_r = r;
  m_g = g;
  m_b = b;
  return changed;
}

// Unlike the overload with three floats, this one clamps and sets alpha.
void Color::SetColor(const float rgba[4]) {
  if (rgba == nullptr) return;
  m_r = Clamp01(rgba[0]);
  m_g = Clamp01(rgba[1]);
  m_b = Clamp01(rgba[2]);
  m_a = Clamp01(rgba[3]);
}

bool Color::SetAlpha(float a) {
  // A smaller step is dropped, not stored, so repeated tiny changes don't add up.
  if (std::fabs(m_a - a) < 0.0001f) return false;
  m_a = a;
  return true;
}

void Color::Set(BYTE r, BYTE g, BYTE b) {
  m_r = static_cast<float>(r) / 255.0f;
  m_g = static_cast<float>(g) / 255.0f;
  m_b = static_cast<float>(b) / 255.0f;
}

void Color::SetBt(const BYTE rgb[3]) {
  if (rgb != nullptr) Set(rgb[0], rgb[1], rgb[2]);
}

void Color::Copy(const BYTE rgb[3]) { SetBt(rgb); }

void Color::Copy(const BYTE* bytes, int count) {
  // A count outside 1 to 4 changes nothing. A count of 2 sets red and green and leaves blue and
  // alpha alone.
  if (bytes == nullptr || count < 1 || count > 4) return;
  float* dst[4] = {&m_r, &m_g, &m_b, &m_a};
  for (int i = 0; i < count; ++i) *dst[i] = static_cast<float>(bytes[i]) / 255.0f;
}

// Keeps the present alpha and ignores the top byte, unlike the constructor from a COLORREF.
void Color::Set(COLORREF rgb) {
  m_r = static_cast<float>(GetRValue(rgb)) / 255.0f;
  m_g = static_cast<float>(GetGValue(rgb)) / 255.0f;
  m_b = static_cast<float>(GetBValue(rgb)) / 255.0f;
}

void Color::GetColor(float& r, float& g, float& b, float& a) const {
  r = m_r;
  g = m_g;
  b = m_b;
  a = m_a;
}

void Color::GetColor(float& r, float& g, float& b) const {
  r = m_r;
  g = m_g;
  b = m_b;
}

void Color::GetColor(float* r, float* g, float* b) const {
  if (r != nullptr) *r = m_r;
  if (g != nullptr) *g = m_g;
  if (b != nullptr) *b = m_b;
}

void Color::GetColor(float rgba[4]) const {
  if (rgba == nullptr) return;
  rgba[0] = m_r;
  rgba[1] = m_g;
  rgba[2] = m_b;
  rgba[3] = m_a;
}

void Color::GetColor(BYTE& r, BYTE& g, BYTE& b) const {
  r = ToByte(static_cast<double>(m_r) * 255.0);
  g = ToByte(static_cast<double>(m_g) * 255.0);
  b = ToByte(static_cast<double>(m_b) * 255.0);
}

void Color::GetBytes(BYTE rgb[3]) const {
  if (rgb == nullptr) return;
  rgb[0] = ToByte(static_cast<double>(m_r * 255.0f));
  rgb[1] = ToByte(static_cast<double>(m_g * 255.0f));
  rgb[2] = ToByte(static_cast<double>(m_b * 255.0f));
}

// Alpha is lost: the top byte is 0, so a Color built from the result is opaque.
COLORREF Color::ToColorref() const {
  return RGB(ToByte(static_cast<double>(m_r * 255.0f)), ToByte(static_cast<double>(m_g * 255.0f)),
             ToByte(static_cast<double>(m_b * 255.0f)));
}

void Color::ColorRefToBytes(COLORREF rgb, BYTE bytes[3]) {
  Color c;
  c.Set(rgb);
  // Bytes survive the trip through floats: 128 / 255 is stored as about 0.50196, and times 255 it
  // is not below 128, so truncation gives 128 again.
  c.GetBytes(bytes);
}

void Color::ColorRefToRGB(COLORREF rgb, float& r, float& g, float& b) {
  Color c;
  c.Set(rgb);
  c.GetColor(r, g, b);
}

float Color::Norm() const { return std::sqrt(m_r * m_r + m_g * m_g + m_b * m_b); }

float Color::NormMax() const { return std::max({0.0f, m_r, m_g, m_b}); }

// Returns the divisor, so a caller can scale back. (0.2, 0.4, 0.1) becomes (0.5, 1, 0.25) and the
// answer is 0.4; a colour with no positive component stays as it is and gives 0.
float Color::NormalizeMax() {
  const float m = NormMax();
  if (m == 0.0f) return 0.0f;
  m_r /= m;
  m_g /= m;
  m_b /= m;
  return m;
}

// Scales to Euclidean length 1, not to a largest component of 1: white becomes about 0.577 in each
// of red, green and blue.
void Color::NormalizeClampA() {
  const float n = Norm();
  if (n > 0.0001f) {
    m_r /= n;
    m_g /= n;
    m_b /= n;
  }
  m_a = Clamp01(m_a);
}

void Color::SetIntensity(float f) {
  const float n = Norm();
  if (static_cast<double>(n) < TUL_TOL) return;
  // Scaling keeps the hue and makes Norm equal f: (0.3, 0.4, 0) has length 0.5, so f = 1 gives
  // (0.6, 0.8, 0). Black has no direction to scale and has already returned.
  const float s = f / n;
  m_r *= s;
  m_g *= s;
  m_b *= s;
}

bool Color::IsValid() const {
  // Invalidate's red of -1 fails the lower bound, which is how such a colour is recognised.
  const auto ok = [](float v) { return static_cast<double>(v) >= -TUL_TOL && v <= kValidBound; };
  return ok(m_r) && ok(m_g) && ok(m_b) && ok(m_a);
}

void Color::MakeValid2() {
  m_r = Clamp01(m_r);
  m_g = Clamp01(m_g);
  m_b = Clamp01(m_b);
  m_a = Clamp01(m_a);
}

bool Color::MakeValid() {
  bool changed = false;
  for (float* c : {&m_r, &m_g, &m_b}) {
    float v = *c;
    // Each component is judged alone: 128 becomes about 0.502, and 2 becomes about 0.008, not 1.
    if (std::fabs(v) > kValidBound) v /= 255.0f;  // a byte-scaled value
    v = Clamp01(v);                                // whatever remains out of range
    if (v != *c || std::isnan(*c)) changed = true;
    *c = v;
  }
  const float a = Clamp01(m_a);
  if (a != m_a || std::isnan(m_a)) changed = true;
  m_a = a;
  return changed;
}

// True for black whatever the alpha; negative components count as black too.
bool Color::IsFontDefault() const {
  return !(static_cast<double>(m_r) > TUL_TOL) && !(static_cast<double>(m_g) > TUL_TOL) &&
         !(static_cast<double>(m_b) > TUL_TOL);
}

void Color::Combine(const Color& a, const Color& b, float t) {
  m_r = a.m_r * (1.0f - t) + b.m_r * t;
  m_g = a.m_g * (1.0f - t) + b.m_g * t;
  m_b = a.m_b * (1.0f - t) + b.m_b * t;
  m_a = a.m_a;
  // The blend is brought to length 1, so even t = 0 may not give back a. Red and green at t = 0.5
  // blend to (0.5, 0.5, 0) and end as about (0.707, 0.707, 0).
  NormalizeClampA();
}

void Color::Map(float t, const float thresholds[3], const Color& source) {
  if (thresholds == nullptr) return;
  // Maps [from0, from1] linearly onto [to0, to1]; a range of zero length
  // maps to the value at its end.
  const auto lerp = [](double v, double from0, double from1, double to0, double to1) {
    const double len = from1 - from0;
    if (std::fabs(len) <= TUL_TOL) return to1;
    return to0 + (v - from0) / len * (to1 - to0);
  };
  const auto map = [&](float c) {
    const double cv = c;
    const double tv = t;
    // Components up to t go to the first segment, larger ones to the second. With t = 0.5 and
    // thresholds 0, 0.25, 1, a component of 0.25 maps to 0.125 and one of 0.75 to 0.625.
    if (cv >= -TUL_TOL && cv <= tv + TUL_TOL) return static_cast<float>(lerp(cv, 0.0, tv, thresholds[0], thresholds[1]));
    return static_cast<float>(lerp(cv, tv, 1.0, thresholds[1], thresholds[2]));
  };
  m_r = map(source.m_r);
  m_g = map(source.m_g);
  m_b = map(source.m_b);
  m_a = map(source.m_a);
  MakeValid2();
}

void Color::PersistXML(PCExBase& pc) {
  float rgba[4] = {m_r, m_g, m_b, m_a};
  // Works on a local array, so the colour changes only when a load succeeds.
  if (pc.PersistColor4(rgba) && pc.IsLoading()) {
    m_r = rgba[0];
    m_g = rgba[1];
    m_b = rgba[2];
    m_a = rgba[3];
  }
}

// ------------------------------------------------------------------ ColorSet

ColorSet& ColorSet::operator=(const ColorSet& other) {
  if (this == &other) return *this;
  m_nCurrent = other.m_nCurrent;
  m_colors[0] = other.m_colors[0];
  m_colors[1] = other.m_colors[1];
  return *this;
}

Color& ColorSet::Selected(EColorSet which) {
  if (which == eColorSet0 || which == eColorSet1) return m_colors[which];
  // eColorSetBoth lands here as well, so outside SetAlpha it means the current colour.
  return m_colors[m_nCurrent == eColorSet1 ? 1 : 0];
}

const Color& ColorSet::Selected(EColorSet which) const { return const_cast<ColorSet*>(this)->Selected(which); }

void ColorSet::GetColor(Color& out, EColorSet which) const { out = Selected(which); }
void ColorSet::SetColor(const Color& c, EColorSet which) { Selected(which) = c; }
// Replaces the alpha too, taking it from the top byte or 1.
void ColorSet::SetColor(COLORREF rgb, EColorSet which) { Selected(which) = Color(rgb); }
void ColorSet::SetColor(float r, float g, float b, EColorSet which) { Selected(which) = Color(r, g, b); }
COLORREF ColorSet::GetColorref(EColorSet which) const { return Selected(which).ToColorref(); }

void ColorSet::SetAlpha(float a) {
  // Remembered for SetTransparent, which later applies it to both colours; for now only the
  // current colour takes it.
  m_fAlpha = a;
  Selected(eColorSetCurrent).SetAlpha(a);
}

void ColorSet::SetAlpha(EColorSet which, float a) {
  if (which == eColorSetBoth) {
    m_colors[0].SetAlpha(a);
    m_colors[1].SetAlpha(a);
    return;
  }
  Selected(which).SetAlpha(a);
}

void ColorSet::SetTransparent(bool transparent) {
  const float a = transparent ? m_fAlpha : 1.0f;
  m_colors[0].SetAlpha(a);
  m_colors[1].SetAlpha(a);
}

// ------------------------------------------------------------------ GLWriter

void GLWriter::Serialize(Color& c) {
  if (m_pArchive == nullptr) return;
  CArchive& ar = *m_pArchive;
  if (ar.IsStoring()) {
    // Validates a copy, so storing doesn't alter the caller's colour.
    Color v(c);
    v.MakeValid();
    ar << v.m_r << v.m_g << v.m_b << v.m_a;
  } else {
    // Read into a local, so an archive exception midway leaves c untouched.
    Color v;
    ar >> v.m_r >> v.m_g >> v.m_b >> v.m_a;
    v.MakeValid();
    c = v;
  }
}

void GLWriter::Serialize(ColorSet& s) {
  if (m_pArchive == nullptr) return;
  if (m_pArchive->IsStoring()) {
    Serialize(s.m_colors[0]);
    Serialize(s.m_colors[1]);
    *m_pArchive << s.m_fAlpha;
    return;
  }
  // Read whole before the set changes: a cut record leaves it as it was.
  Color c0, c1;
  float alpha = 0.0f;
  Serialize(c0);
  Serialize(c1);
  *m_pArchive >> alpha;
  s.m_colors[0] = c0;
  s.m_colors[1] = c1;
  s.m_fAlpha = alpha;
}

OVO_NAMESPACE_END
