// The COM wrapper of a 2D frame: IFrame2d_Ovo over a Frame2D (origin, unit
// x axis, y axis the x axis turned by +pi/2), and IObject_Ovo through the
// base library's object wrapper. A wrapper made with the default
// constructor owns its frame; one over a given frame never frees it. The
// frame converts points, vectors, frames and lines in place, also lines of
// other libraries that answer the operation "GetOiType" with the kind
// "Geom2d_LineOI": they are handed the frame as the pointer item "Frame2D"
// and the operation "ToGlobal" or "ToLocal".
#pragma once

#include "geometry/lines/Frame2D.h"
#include "interfaces/ComWrapper.h"
#include "platform/afx.h"
#include "talvane.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Frame2dOI : public ObjectOvo {
  DECLARE_DYNAMIC(Frame2dOI)
 public:
  // The tolerance of IsSame when the filter holds no double "Tolerance".
  static constexpr double kDefaultSameTolerance = 1e-10;

  // A new identity frame, owned.
  Frame2dOI();
  // Wraps the frame without owning it.
  explicit Frame2dOI(Frame2D* frame) : m_pFrame(frame) {}
  // A copy of an owning wrapper owns a copy of the frame; a copy of one that
  // does not own shares the frame, not owning it either.
  Frame2dOI(const Frame2dOI& other);
  Frame2dOI& operator=(const Frame2dOI&) = delete;
  ~Frame2dOI() override;

  // The frame behind an interface of this class (IID_NativeObject); null for
  // null, another implementation or a wrapper without a frame.
  static Frame2D* GetFrameOf(IUnknown* frame);

  // Null out pointer 0x8002000F; IFrame2d_Ovo and IUnknown: the part with a
  // reference; IObject_Ovo: a new object wrapper over this one (which holds
  // a reference on it); IID_NativeObject: this wrapper, no reference;
  // anything else null and 0x80004002.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  Frame2D* GetFrame() const { return m_pFrame; }
  bool IsOwner() const { return m_bOwns; }

  // unknownOvo without either frame or for an object that is not a frame
  // wrapper of this library, else trueOvo or falseOvo: whether the frames
  // agree within the filter's double "Tolerance" (default 1e-10).
  int IsSame(ObjectOvo* other, Dictionary* filter) override;
  // The other frame wrapper's frame; nothing for anything else.
  void Copy(ObjectOvo* other, Dictionary* filter) override;
  // A new wrapper owning a copy of the frame (an identity frame without).
  ObjectOvo* Clone() override;

  // Without a frame every method answers 0x8000FFFF; a null pointer argument
  // 0x8002000F (an out pointer that may be null: success), in the order the
  // arguments come; no exception gets out.
  // - Init, SetXDirection, SetYDirection: a zero vector (within 1e-8 for
  //   the setters) 0x8002000F and the axis stays.
  // - Copy, ToLocalFrame, ToGlobalFrame: the other must be a frame wrapper
  //   of this library with a frame (0x8002000F).
  // - ToLocalLine, ToGlobalLine: a foreign line object that converts itself,
  //   or this library's line wrapper with a line; else 0x8002000F.
  // - Invert: 0x80004001.
  // - IsIdentity: VARIANT_TRUE (-1) or VARIANT_FALSE.
  class XFrame2d_Ovo : public IFrame2d_Ovo {
   public:
    explicit XFrame2d_Ovo(Frame2dOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Init(Ovo2D* origin, Ovo2D* directionX) override;
    HRESULT STDMETHODCALLTYPE GetOrigin(Ovo2D* origin) override;
    HRESULT STDMETHODCALLTYPE SetOrigin(Ovo2D* origin) override;
    HRESULT STDMETHODCALLTYPE GetXDirection(Ovo2D* direction) override;
    HRESULT STDMETHODCALLTYPE SetXDirection(Ovo2D* direction) override;
    HRESULT STDMETHODCALLTYPE GetYDirection(Ovo2D* direction) override;
    HRESULT STDMETHODCALLTYPE SetYDirection(Ovo2D* direction) override;
    HRESULT STDMETHODCALLTYPE Translate(Ovo2D* vBy) override;
    HRESULT STDMETHODCALLTYPE Translate1(double Vx, double Vy) override;
    HRESULT STDMETHODCALLTYPE Rotate(double Angle) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE ResetOrientation() override;
    HRESULT STDMETHODCALLTYPE Copy(IFrame2d_Ovo* frame) override;
    HRESULT STDMETHODCALLTYPE Clone(IFrame2d_Ovo** newCopy) override;
    HRESULT STDMETHODCALLTYPE ToLocal(Ovo2D* point2d) override;
    HRESULT STDMETHODCALLTYPE ToGlobal(Ovo2D* point2d) override;
    HRESULT STDMETHODCALLTYPE ToLocalVector(Ovo2D* vector2d) override;
    HRESULT STDMETHODCALLTYPE ToGlobalVector(Ovo2D* vector2d) override;
    HRESULT STDMETHODCALLTYPE ToLocalLine(ILine2d_Ovo* ray) override;
    HRESULT STDMETHODCALLTYPE ToGlobalLine(ILine2d_Ovo* ray) override;
    HRESULT STDMETHODCALLTYPE ToLocalFrame(IFrame2d_Ovo* frame) override;
    HRESULT STDMETHODCALLTYPE ToGlobalFrame(IFrame2d_Ovo* frame) override;
    HRESULT STDMETHODCALLTYPE Invert() override;
    HRESULT STDMETHODCALLTYPE IsIdentity(double tolerance, VARIANT_BOOL* result) override;

   private:
    // A point or vector record converted in place.
    HRESULT ConvertRecord(Ovo2D* record, void (Frame2D::*convert)(Point2D&) const);
    HRESULT ConvertLine(ILine2d_Ovo* ray, bool toGlobal);
    HRESULT ConvertFrame(IFrame2d_Ovo* frame, bool toGlobal);

    Frame2dOI* m_pOwner;
  } m_xFrame2d_Ovo{this};

 private:
  Frame2D* m_pFrame = nullptr;
  bool m_bOwns = false;
};

OVO_NAMESPACE_END
