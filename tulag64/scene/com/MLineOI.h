// The COM wrapper of a strip element: a straight line (MLine) or an arc
// (MArc) seen as an element with parameters through IElement (Std or Net
// form, decided at every query) and as a line with two ends through
// ILine2D. An arc has the one parameter "Curvature" (id 0) and the class
// name "2DArc"; a straight line has none and the class name "2DLine". The
// wrapper never frees its line.
#pragma once

#include "geometry/lines/MLine.h"
#include "interfaces/ComWrapper.h"
#include "interfaces/ElementInterfaces.h"
#include "platform/afx.h"
#include "talvane.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class MArc;

class MLineOI : public RefObj {
  DECLARE_DYNAMIC(MLineOI)
 public:
  // No line.
  MLineOI() = default;
  explicit MLineOI(MLine* line) : m_pLine(line) {}
  // The same line.
  MLineOI(const MLineOI& other) : RefObj(other), m_pLine(other.m_pLine) {}
  MLineOI& operator=(const MLineOI&) = delete;
  ~MLineOI() override = default;

  // Null out pointer 0x8002000F. IElement and IUnknown: XElementNet in .NET
  // mode, else XElement; ILine2D: XLine2D; each with a reference.
  // IID_NativeObject: this wrapper, no reference. Anything else null and
  // 0x80004002.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  MLine* GetLine() const { return m_pLine; }

  // Every method tests its pointers first (0x8002000F); then without a line
  // 1359; a straight line has no parameter (0x80020004); an index other than
  // 0 0x8002000B.
  // - SetParam: a value within 1e-10 of the curvature changes nothing (0);
  //   else MArc::SetCurv(value, true): 0, or 0x0801A001 when refused.
  // - GetNamedParam, SetNamedParam: a name GetParamId does not know
  //   0x80020006; else GetParam's or SetParam's work and 0.
  // - GetParamId: exactly "Curvature" gives 0; anything else 0x8002000F.
  class XElement : public IElementStd {
   public:
    explicit XElement(MLineOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetParamCount(int* count) override;
    HRESULT STDMETHODCALLTYPE GetParam(int index, double* value) override;
    HRESULT STDMETHODCALLTYPE SetParam(int index, double value) override;
    HRESULT STDMETHODCALLTYPE GetNamedParam(const char* name, double* value) override;
    HRESULT STDMETHODCALLTYPE SetNamedParam(const char* name, double value) override;
    HRESULT STDMETHODCALLTYPE GetParamName(int index, char* buffer) override;
    HRESULT STDMETHODCALLTYPE GetParamId(const char* name, int* id) override;
    HRESULT STDMETHODCALLTYPE GetElemClassName(char* buffer) override;

   private:
    MLineOI* m_pOwner;
  };

  // XElement's methods with the names as new BSTRs (null name pointer
  // 0x8002000F; an error of XElement unchanged, the name null).
  class XElementNet : public IElementNet {
   public:
    explicit XElementNet(MLineOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetParamCount(int* count) override;
    HRESULT STDMETHODCALLTYPE GetParam(int index, double* value) override;
    HRESULT STDMETHODCALLTYPE SetParam(int index, double value) override;
    HRESULT STDMETHODCALLTYPE GetNamedParam(const char* name, double* value) override;
    HRESULT STDMETHODCALLTYPE SetNamedParam(const char* name, double value) override;
    HRESULT STDMETHODCALLTYPE GetParamName(int index, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE GetParamId(const char* name, int* id) override;
    HRESULT STDMETHODCALLTYPE GetElemClassName(BSTR* name) override;

   private:
    MLineOI* m_pOwner;
  };

  // GetEnd(end, x, y): the first end for end 0, the second for any other
  // value; no line or no such point 0x8000FFFF; x and y written where not
  // null. SetEnd(end, x, y): that end moved (Point2D::Set).
  class XLine2D : public ILine2D {
   public:
    explicit XLine2D(MLineOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetEnd(int end, double* x, double* y) override;
    HRESULT STDMETHODCALLTYPE SetEnd(int end, double x, double y) override;

   private:
    MLineOI* m_pOwner;
  };

  XElement m_xElement{this};
  XElementNet m_xElementNet{this};
  XLine2D m_xLine2D{this};

 private:
  // The line as an arc; null for a straight line or none.
  MArc* GetArc() const;

  MLine* m_pLine = nullptr;
};

OVO_NAMESPACE_END
