// Drawing attributes of the library's objects: reference-counted appearance
// objects with a modification time. Appearance is the COM-visible base
// (IAppearance_Ovo); StyleBase adds a colour and a width and is the style of
// points; LineStyle (LineStyle.h) adds the line stipple, a selection colour
// and the style of the line's points.
#pragma once

#include "geometry/base/Color.h"
#include "platform/afxwin.h"
#include "talvane.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// The kind of style that Appearance::Create builds.
enum EDim : int {
  eDimPoint = 0,  // a StyleBase
  eDimLine = 1,   // a LineStyle
};

// What GetType answers.
enum EAppearanceType : int {
  eAppearanceBase = 0,
  eAppearanceLineStyle = 1,  // also the scene items' render styles
  eAppearanceStyleBase = 3,
};

class Appearance : public RefObj, public ModifiableBasic {
  DECLARE_DYNAMIC(Appearance)
 public:
  Appearance() = default;
  // The bases' state; the count starts afresh (RefObj's copy).
  Appearance(const Appearance& other) : RefObj(other), ModifiableBasic(other) {}
  Appearance& operator=(const Appearance& other);
  ~Appearance() override = default;

  // Null out pointer 0x8002000F; IAppearance_Ovo and IUnknown give the
  // XAppearance_Ovo part with a reference; anything else null and
  // 0x80004002.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  // ---- virtual protocol, in slot order
  // The width of the style without stamping; false when unchanged or refused.
  virtual bool SetWidthF(float width);
  virtual float GetWidth() const;
  // A new style of the kind dim with this style's values (null for an
  // unknown kind).
  virtual Appearance* CloneSetType(EDim dim);
  virtual void GetColor(float& r, float& g, float& b, float& a) const;
  virtual bool SetColor(float r, float g, float b, float a);
  // Takes the values of the source that this kind of style has; true when
  // something changed.
  virtual bool Copy(const Appearance* source);
  // The target's Copy from this style.
  virtual bool CopyTo(Appearance* target) const;
  virtual EAppearanceType GetType() const;

  // A new StyleBase (eDimPoint) or LineStyle (eDimLine), null otherwise; the
  // count is 0.
  static Appearance* Create(EDim dim);
  // Create(dim), then its Copy from the source when both exist.
  static Appearance* CloneSetType(const Appearance* source, EDim dim);

  // Widths a style accepts: finite and not negative.
  static bool IsValidWidth(float width);

  // IAppearance_Ovo, in slot order:
  // - SetColor(r, g, b): the object's SetColor with alpha 1.
  // - GetColor(r, g, b): any null pointer 0x8002000F.
  // - GetPointWidth(width): null 0x8002000F; GetWidth.
  // - SetPointWidth(width): SetWidthF; a width the style refuses leaves
  //   "Line width must be greater than 0" on the error stack at level 0 and
  //   answers 0x8002000F.
  class XAppearance_Ovo : public IAppearance_Ovo {
   public:
    explicit XAppearance_Ovo(Appearance* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE SetColor(float red, float green, float blue) override;
    HRESULT STDMETHODCALLTYPE GetColor(float* red, float* green, float* blue) override;
    HRESULT STDMETHODCALLTYPE GetPointWidth(float* width) override;
    HRESULT STDMETHODCALLTYPE SetPointWidth(float width) override;

   private:
    Appearance* m_pOwner;
  } m_xAppearance_Ovo{this};
};

class StyleBase : public Appearance {
  DECLARE_DYNAMIC(StyleBase)
 public:
  // Black, width 1.
  StyleBase() = default;
  // Copies carry a style's values, never its identity: the copy constructor
  // (default bases, then Copy from the other style) and assignment (colour
  // and width) both leave the count, the by-value flag and the modification
  // stamp to the object itself; a new copy has the stamp 0. (Copy keeps a
  // width within 1e-6 of the default; assignment takes the width exactly.)
  StyleBase(const StyleBase& other);
  StyleBase& operator=(const StyleBase& other);
  ~StyleBase() override = default;

  // Colours exactly equal, widths within 1e-6.
  bool operator==(const StyleBase& other) const;
  bool operator!=(const StyleBase& other) const { return !(*this == other); }

  // width := value when it is valid (IsValidWidth); true when it differed
  // exactly. No stamp.
  bool SetWidthF(float width) override;
  float GetWidth() const override { return m_fWidth; }
  void GetColor(float& r, float& g, float& b, float& a) const override;
  // Changed when the colour is not IsEqual (1e-10) to the four values; stamps
  // when changed; the four components are set in any case.
  bool SetColor(float r, float g, float b, float a) override;
  bool SetColor(const Color& c);
  // From a StyleBase: colour and width, true when they differed; from any
  // other appearance: the source's CopyTo into this style.
  bool Copy(const Appearance* source) override;
  bool CopyTo(Appearance* target) const override;
  EAppearanceType GetType() const override { return eAppearanceStyleBase; }

  // Changed when |width - n| > 1e-6; stamps when changed. A negative n is
  // refused (false, unchanged).
  bool SetWidth(int n);

  const Color& GetColorValue() const { return m_color; }
  // The colour itself, for code that writes components without stamping.
  Color& GetColorRef() { return m_color; }

 protected:
  Color m_color{0.0f, 0.0f, 0.0f, 1.0f};
  float m_fWidth = 1.0f;
};

OVO_NAMESPACE_END
