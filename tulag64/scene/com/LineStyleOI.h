// The COM wrapper of a style: ILineStyle_Tul over a StyleBase or a
// LineStyle. The wrapper holds one reference on its style from construction
// to destruction, so the style outlives every client of the wrapper (a style
// held by value is never deleted by that reference; its owner keeps it alive
// for as long as it hands out wrappers).
#pragma once

#include "geometry/base/LineStyle.h"
#include "interfaces/ComWrapper.h"
#include "platform/afx.h"
#include "talvane.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class LineStyleOI : public RefObj {
  DECLARE_DYNAMIC(LineStyleOI)
 public:
  // No style; plain.
  LineStyleOI() = default;
  // Wraps the style. plain marks a style without line-style fields (the
  // stipple methods have nothing to work on); a style that is not a
  // LineStyle is plain whatever the flag says.
  LineStyleOI(StyleBase* style, bool plain);
  // Takes its own reference on the style.
  LineStyleOI(const LineStyleOI& other);
  LineStyleOI& operator=(const LineStyleOI&) = delete;
  ~LineStyleOI() override;

  // Null out pointer 0x8002000F; ILineStyle_Tul and IUnknown: the part with
  // a reference; anything else null and 0x80004002.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  StyleBase* GetStyle() const { return m_pStyle; }
  bool IsPlain() const { return m_bPlain; }
  // The style as a LineStyle; null when plain.
  LineStyle* GetLineStyleTul() const;

  // In every method a null pointer argument gives S_OK without effect, and
  // a wrapper without a style answers 5023 (after the pointer test).
  // - SetColor / GetColor: red, green, blue of the style's colour (alpha is
  //   left alone).
  // - GetLineWidth / SetLineWidth: the style's width; a negative, infinite
  //   or NaN width leaves "Line width must be greater than 0" on the error
  //   stack at level 0 and answers 0x8002000F.
  // - Stipple flag (VARIANT_TRUE or 0), pattern (low 16 bits), factor: a
  //   plain style reads 0 and ignores writes.
  class XLineStyle_Tul : public ILineStyle_Tul {
   public:
    explicit XLineStyle_Tul(LineStyleOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE SetColor(Color_Tul* color) override;
    HRESULT STDMETHODCALLTYPE GetColor(Color_Tul* color) override;
    HRESULT STDMETHODCALLTYPE GetLineWidth(float* width) override;
    HRESULT STDMETHODCALLTYPE SetLineWidth(float width) override;
    HRESULT STDMETHODCALLTYPE GetStippleFlag(VARIANT_BOOL* stipple) override;
    HRESULT STDMETHODCALLTYPE SetStippleFlag(VARIANT_BOOL stipple) override;
    HRESULT STDMETHODCALLTYPE GetStipplePattern(int* pattern) override;
    HRESULT STDMETHODCALLTYPE SetStipplePattern(int pattern) override;
    HRESULT STDMETHODCALLTYPE GetStippleFactor(int* factor) override;
    HRESULT STDMETHODCALLTYPE SetStippleFactor(int factor) override;

   private:
    LineStyleOI* m_pOwner;
  } m_xLineStyle_Tul{this};

 private:
  StyleBase* m_pStyle = nullptr;
  bool m_bPlain = true;
};

OVO_NAMESPACE_END
