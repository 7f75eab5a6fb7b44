// The COM wrapper of a line strip: building a strip of lines and arcs point
// by point (IStripArcLine_Tul), reading its joints and segments as element
// wrappers (IStrip), editing its topology (IStripTopol), and the element
// interface, which strips do not implement (every method 120).
//
// Each wrapper has its own reference count (RefObj: 0 after new, the
// creator's first QueryInterface makes it 1, the last Release deletes it) and
// holds one reference on its strip while it lives. A wrapper that made its
// own strip holds the strip's first reference. An owning wrapper clears the
// strip (MLineStrip::ClearAll) when it is destroyed, then releases it.
#pragma once

#include "geometry/strips/MLineStrip.h"
#include "interfaces/ComWrapper.h"
#include "interfaces/ElementInterfaces.h"
#include "platform/afx.h"
#include "talvane.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class MLineStripOI : public RefObj {
  DECLARE_DYNAMIC(MLineStripOI)
 public:
  // No strip, not owning.
  MLineStripOI() = default;
  // Wraps the strip without owning it; takes a reference on it.
  explicit MLineStripOI(MLineStrip* strip);
  // With create a new strip (count 1, held by this wrapper); owns as `own`
  // says.
  MLineStripOI(bool create, bool own);
  // Copies would share the strip and the owning flag: none are made.
  MLineStripOI(const MLineStripOI&) = delete;
  MLineStripOI& operator=(const MLineStripOI&) = delete;
  // An owning wrapper clears its strip; the strip's reference is released.
  ~MLineStripOI() override;

  // Lets go of the strip (as the destructor does): no strip, not owning.
  void Construct();

  // Null out pointer 0x8002000F. IStrip and IUnknown: XStrip; IStripTopol:
  // XStripTopol; IStripArcLine_Tul: XStripArcLine_Tul; IElement:
  // XElementNet in .NET mode, else XElement; each with a reference.
  // IID_NativeObject: this wrapper, no reference. Anything else null and
  // 0x80004002.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  MLineStrip* GetStrip() const { return m_pStrip; }
  bool OwnsStrip() const { return m_bOwns; }

  // Without a strip every method answers 0x8000FFFF. Boolean arguments
  // count as true only when exactly VARIANT_TRUE, except where a method
  // says "non-zero".
  // - AddPoint: MLineStrip::AddPoint (arc or line, head or tail); no point
  //   made 0x8000FFFF; else a new point wrapper (no strip attached) queried
  //   for IElement.
  // - CloseStrip: MLineStrip::CloseLoopEx; the closing element as a new
  //   MLineOI queried for ILine2D, else link null and 0.
  // - Clear: MLineStrip::ClearAll.
  // - DeletePoint, DeleteLine: the point (line) behind a point (line)
  //   wrapper of this library, else 0x8002000F; then DeleteConnector
  //   (Delete).
  // - GetLength, GetOrientation, GetPointLocation: a null out pointer gives
  //   success and nothing else; GetPointLocation locates with tolerance
  //   1e-10, not orientation-aware; a loop crossing itself has the
  //   orientation tulUnknown.
  // - GetDistPoint: MLineStrip::Dist; dist and the nearest point written
  //   where not null.
  // - Reverse: the chain and its elements reversed.
  // - Sample: a new numeric array filled with x, y pairs (null pointer gives
  //   success).
  class XStripArcLine_Tul : public IStripArcLine_Tul {
   public:
    explicit XStripArcLine_Tul(MLineStripOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE AddPoint(double x, double y, VARIANT_BOOL arc, VARIANT_BOOL head,
                                       IElement** point) override;
    HRESULT STDMETHODCALLTYPE CloseStrip(VARIANT_BOOL arc, ILine2D** link) override;
    HRESULT STDMETHODCALLTYPE Clear() override;
    HRESULT STDMETHODCALLTYPE DeletePoint(IElement* point) override;
    HRESULT STDMETHODCALLTYPE DeleteLine(ILine2D* line) override;
    HRESULT STDMETHODCALLTYPE GetLength(double* length) override;
    HRESULT STDMETHODCALLTYPE GetDistPoint(double x, double y, Tul2D* pointThis, double* dist) override;
    HRESULT STDMETHODCALLTYPE GetOrientation(Tul3State* ccw) override;
    HRESULT STDMETHODCALLTYPE GetPointLocation(double x, double y, EPointLocation2D* location) override;
    HRESULT STDMETHODCALLTYPE Reverse() override;
    HRESULT STDMETHODCALLTYPE Sample(double deviation, IArrayNum** points) override;

   private:
    MLineStripOI* m_pOwner;
  };

  // - GetJointCount: the connector count (null pointer gives success).
  // - GetElement(index, segment): segment non-zero: index not below the
  //   element count 0x8002000B, no element (a negative index) 0x8000FFFF,
  //   else a new MLineOI; segment zero: index above the element count
  //   0x8002000B, no connector 0x8000FFFF, else a new point wrapper with no
  //   strip attached (moves are not checked by the strip). The wrapper is
  //   queried for IElement.
  // - IsClosed: -1 or 0 (null pointer 0x8002000F).
  class XStrip : public IStrip {
   public:
    explicit XStrip(MLineStripOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetJointCount(int* count) override;
    HRESULT STDMETHODCALLTYPE GetElement(int index, VARIANT_BOOL segment, IElement** element) override;
    HRESULT STDMETHODCALLTYPE IsClosed(VARIANT_BOOL* closed) override;

   private:
    MLineStripOI* m_pOwner;
  };

  // - Break(index): index outside the elements 0x8002000B; the element
  //   split in its middle.
  // - Delete(index, segment non-zero): the element (connector) at index,
  //   none 0x8002000B; removed with Delete (DeleteConnector).
  // - SetType(index, type): no element 0x8002000B; a type without a class
  //   0x8002000F; the element replaced by one of the type's class taking
  //   over its data: 0, or 0x8002000F when not replaced.
  // - CloseLoop: a closing line.
  // - Add(x, y, tail): a line to a new point at the tail (tail non-zero) or
  //   the head; 0x0801A001 when no point was made.
  // - DeleteAll: every element and connector deleted (ClearAll).
  class XStripTopol : public IStripTopol {
   public:
    explicit XStripTopol(MLineStripOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Break(int index) override;
    HRESULT STDMETHODCALLTYPE Delete(int index, VARIANT_BOOL segment) override;
    HRESULT STDMETHODCALLTYPE SetType(int index, ::ESegmentType type) override;
    HRESULT STDMETHODCALLTYPE CloseLoop() override;
    HRESULT STDMETHODCALLTYPE Add(double x, double y, VARIANT_BOOL tail) override;
    HRESULT STDMETHODCALLTYPE DeleteAll() override;

   private:
    MLineStripOI* m_pOwner;
  };

  // Strips are not elements with parameters: every method answers 120.
  class XElement : public IElementStd {
   public:
    explicit XElement(MLineStripOI* owner) : m_pOwner(owner) {}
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
    MLineStripOI* m_pOwner;
  };

  class XElementNet : public IElementNet {
   public:
    explicit XElementNet(MLineStripOI* owner) : m_pOwner(owner) {}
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
    MLineStripOI* m_pOwner;
  };

  XStripArcLine_Tul m_xStripArcLine_Tul{this};
  XStrip m_xStrip{this};
  XStripTopol m_xStripTopol{this};
  XElement m_xElement{this};
  XElementNet m_xElementNet{this};

 private:
  MLineStrip* m_pStrip = nullptr;
  bool m_bOwns = false;
};

OVO_NAMESPACE_END
