// RGBA colours of four floats, normally in [0, 1], a pair of colours with a
// current index and a transparency alpha, their archive writer, and the
// library's named colour constants.
#pragma once

#include <cstdint>

#include "platform/afxwin.h"
#include "tulbl64/persist.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Color {
 public:
  Color() = default;
  Color(const Color& other) = default;
  // Red from bits 0-7, green 8-15, blue 16-23; alpha from bits 24-31 when
  // that byte is not 0, else 1.
  explicit Color(COLORREF rgb);
  Color(float r, float g, float b);           // alpha 1, clamped
  Color(float r, float g, float b, float a);  // clamped
  explicit Color(const float rgba[4]);
  virtual ~Color() = default;

  Color& operator=(const Color& other) = default;
  void Copy(const Color& other) { *this = other; }
  bool operator==(const Color& o) const;
  bool operator!=(const Color& o) const { return !(*this == o); }
  bool IsEqual(const Color& o) const;
  bool IsEqual(float r, float g, float b) const;
  bool IsEqual(float r, float g, float b, float a) const;

  Color operator+(const Color& o) const;
  Color& operator+=(const Color& o);
  void Add(const Color& o);
  Color& operator*=(float f);
  void Mult3(float f, bool clamp);
  void Mult(float f);

  bool Set(float r, float g, float b, float a);
  bool SetColor(float r, float g, float b);
  void SetColor(const float rgba[4]);
  bool SetAlpha(float a);
  void Set(BYTE r, BYTE g, BYTE b);
  void SetBt(const BYTE rgb[3]);
  void Copy(const BYTE rgb[3]);
  void Copy(const BYTE* bytes, int count);
  void Set(COLORREF rgb);

  float GetAlpha() const { return m_a; }
  void GetColor(float& r, float& g, float& b, float& a) const;
  void GetColor(float& r, float& g, float& b) const;
  void GetColor(float* r, float* g, float* b) const;
  void GetColor(float rgba[4]) const;
  void GetColor(BYTE& r, BYTE& g, BYTE& b) const;
  void GetBytes(BYTE rgb[3]) const;
  COLORREF ToColorref() const;
  static void ColorRefToBytes(COLORREF rgb, BYTE bytes[3]);
  static void ColorRefToRGB(COLORREF rgb, float& r, float& g, float& b);

  float R() const { return m_r; }
  float G() const { return m_g; }
  float B() const { return m_b; }

  float Norm() const;
  float NormMax() const;
  float NormalizeMax();
  void NormalizeClampA();
  void SetIntensity(float f);

  bool IsValid() const;
  void MakeValid2();
  // Byte-scaled red, green or blue values are divided by 255, an alpha out of
  // range is clamped; true when anything changed.
  bool MakeValid();
  bool IsFontDefault() const;
  void Invalidate() { m_r = -1.0f; }

  void Combine(const Color& a, const Color& b, float t);
  void Map(float t, const float thresholds[3], const Color& source);

  void PersistXML(PCExBase& pc);

 private:
  friend class GLWriter;

  float m_r = 0.7f;
  float m_g = 0.7f;
  float m_b = 0.7f;
  float m_a = 1.0f;
};

enum EColorSet : std::int32_t {
  eColorSet0 = 0,
  eColorSet1 = 1,
  eColorSetCurrent = 2,
  eColorSetBoth = 3,
};

class ColorSet {
 public:
  ColorSet() = default;
  // Copies take the transparency alpha; assignment keeps the target's.
  ColorSet(const ColorSet& other) = default;
  ColorSet& operator=(const ColorSet& other);
  virtual ~ColorSet() = default;

  void GetColor(Color& out, EColorSet which) const;
  void SetColor(const Color& c, EColorSet which);
  void SetColor(COLORREF rgb, EColorSet which);
  void SetColor(float r, float g, float b, EColorSet which);
  COLORREF GetColorref(EColorSet which) const;
  void SetCurrent(EColorSet which) { m_nCurrent = which; }
  EColorSet GetCurrent() const { return m_nCurrent; }

  void SetAlpha(float a);
  void SetAlpha(EColorSet which, float a);
  void SetTransparent(bool transparent);
  float GetTransparencyAlpha() const { return m_fAlpha; }

  const Color& GetColorAt(int i) const { return m_colors[i == 1 ? 1 : 0]; }

 private:
  Color& Selected(EColorSet which);
  const Color& Selected(EColorSet which) const;

  EColorSet m_nCurrent = eColorSet0;
  Color m_colors[2];
  float m_fAlpha = 0.2f;

  friend class GLWriter;
};

// Stores and loads colours and colour sets in the class library's archives.
class GLWriter {
 public:
  GLWriter() = default;
  explicit GLWriter(CArchive* ar) : m_pArchive(ar) {}
  GLWriter(const GLWriter& other) = default;
  GLWriter& operator=(const GLWriter& other) = default;
  virtual ~GLWriter() = default;

  // Red, green, blue, alpha as four floats; stored as MakeValid gives them.
  void Serialize(Color& c);
  // Colour 0, colour 1, then the transparency alpha; the current index is
  // not written.
  void Serialize(ColorSet& s);

 private:
  CArchive* m_pArchive = nullptr;
};

extern const Color clrBlack;
extern const Color clrBlue;
extern const Color clrLightCyan;
extern const Color clrGreen;
extern const Color clrOrange;
extern const Color clrRed;
extern const Color clrLilac;
extern const Color clrYellow;

OVO_NAMESPACE_END
