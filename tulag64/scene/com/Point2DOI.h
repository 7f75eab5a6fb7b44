// The COM wrapper of a point: the point seen as an element with the two
// parameters "Component0" (x) and "Component1" (y), of class "2DPoint",
// through IElement and IElem (each in its Std or Net form) and IID_IElemStd.
// A point that is a connector of a strip moves only where the strip can
// follow it.
#pragma once

#include "geometry/base/Point2D.h"
#include "interfaces/ComWrapper.h"
#include "interfaces/ElementInterfaces.h"
#include "platform/afx.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Point2DOI : public RefObj {
  DECLARE_DYNAMIC(Point2DOI)
 public:
  static constexpr int kParamCount = 2;

  // No point, no strip.
  Point2DOI() = default;
  // Wraps the point (never freed by the wrapper); no strip.
  explicit Point2DOI(Point2D* point) : m_pPoint(point) {}
  // The name template, the point and the strip; the copy takes its own
  // reference on the strip.
  Point2DOI(const Point2DOI& other);
  Point2DOI& operator=(const Point2DOI&) = delete;
  // Releases the strip.
  ~Point2DOI() override;

  // Null out pointer 0x8002000F. IElement and IUnknown: XElementNet in .NET
  // mode, else XElement; IElem: XElemNet in .NET mode, else XElem;
  // IID_IElemStd: XElem; each with a reference. IID_NativeObject: this
  // wrapper (a CObject), no reference. Anything else null and 0x80004002.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  // The strip whose connector the point is; the caller hands over one
  // reference (a strip attached before is released).
  void AttachStrip(IStripIntern* strip);
  IStripIntern* GetStrip() const { return m_pStrip; }
  Point2D* GetPoint() const { return m_pPoint; }

  // The element methods; XElem does the work.
  // - GetParamCount: 2.
  // - GetParam: no point 1359; index outside 0..1 0x8002000B; null out
  //   0x8002000F.
  // - SetParam(index, value, result): null result 0x8002000F; no point
  //   1359 (result -1); index outside 0..1 0x8002000B (result -1). A value
  //   more than 1e-10 away from the coordinate stamps the point, pushes its
  //   state and sets the coordinate; an attached strip that refuses (Init
  //   false) has the point popped back and gives result -1; else result 1
  //   (also for a value within 1e-10, which changes nothing). A value that
  //   is not finite is refused (result -1, the point untouched). Returns 0.
  // - GetNamedParam: null name 0x8002000F; unknown name 0x80020006; else
  //   GetParam's answer.
  // - SetNamedParam: null name or result 0x8002000F; result 1, then an
  //   unknown name gives result -1 and 0x8002000F; else SetParam's.
  // - GetParamName: null buffer 0x8002000F; index outside 0..1 0x8002000B;
  //   "Component0" or "Component1".
  // - GetParamId: exactly "Component0" or "Component1" with an out pointer:
  //   0 or 1; else 0x8002000F.
  // - GetElemClassName: null buffer 0x8002000F; "2DPoint".
  class XElem : public IElemStd {
   public:
    explicit XElem(Point2DOI* owner) : m_pOwner(owner) {}
    XElem(Point2DOI* owner, const XElem& other);
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetParamCount(int* count) override;
    HRESULT STDMETHODCALLTYPE GetParam(int index, double* value) override;
    HRESULT STDMETHODCALLTYPE SetParam(int index, double value, int* result) override;
    HRESULT STDMETHODCALLTYPE GetNamedParam(const char* name, double* value) override;
    HRESULT STDMETHODCALLTYPE SetNamedParam(const char* name, double value, int* result) override;
    HRESULT STDMETHODCALLTYPE GetParamName(int index, char* buffer) override;
    HRESULT STDMETHODCALLTYPE GetParamId(const char* name, int* id) override;
    HRESULT STDMETHODCALLTYPE GetElemClassName(char* buffer) override;

   private:
    Point2DOI* m_pOwner;
    // The parameter-name template.
    char m_szName[11] = "Component0";
  };

  // XElem's methods; SetParam and SetNamedParam answer 0x0801A001 when the
  // change is rejected, 0 when it is accepted, and any error of XElem
  // unchanged.
  class XElement : public IElementStd {
   public:
    explicit XElement(Point2DOI* owner) : m_pOwner(owner) {}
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
    Point2DOI* m_pOwner;
  };

  // XElement's methods with the names as new BSTRs (null name pointer
  // 0x8002000F; an error of XElement unchanged, the name null).
  class XElementNet : public IElementNet {
   public:
    explicit XElementNet(Point2DOI* owner) : m_pOwner(owner) {}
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
    Point2DOI* m_pOwner;
  };

  // XElem's methods with the names as new BSTRs.
  class XElemNet : public IElemNet {
   public:
    explicit XElemNet(Point2DOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetParamCount(int* count) override;
    HRESULT STDMETHODCALLTYPE GetParam(int index, double* value) override;
    HRESULT STDMETHODCALLTYPE SetParam(int index, double value, int* result) override;
    HRESULT STDMETHODCALLTYPE GetNamedParam(const char* name, double* value) override;
    HRESULT STDMETHODCALLTYPE SetNamedParam(const char* name, double value, int* result) override;
    HRESULT STDMETHODCALLTYPE GetParamName(int index, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE GetParamId(const char* name, int* id) override;
    HRESULT STDMETHODCALLTYPE GetElemClassName(BSTR* name) override;

   private:
    Point2DOI* m_pOwner;
  };

  XElement m_xElement{this};
  XElementNet m_xElementNet{this};
  XElem m_xElem{this};
  XElemNet m_xElemNet{this};

 private:
  Point2D* m_pPoint = nullptr;
  IStripIntern* m_pStrip = nullptr;
};

OVO_NAMESPACE_END
