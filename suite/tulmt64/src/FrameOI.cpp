// FrameOI: the frame wrapper and its IFrame and IFrame2 parts.
#include "tulmt64/FrameOI.h"

#include <new>

#include "interfaces/ComWrapper.h"
#include "tulbl64/vynstring.h"

// Serves one frame through two COM parts that are members of the same wrapper and forward
// reference counting and QueryInterface to it, so they share one lifetime. Every frame access goes
// through m_pFrame, which points at the given frame or at m_own; calls on a given frame therefore
// change the holder's object until Detach redirects them. Name and visibility belong to the
// wrapper, not to the frame.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(FrameOI, RefObj)

FrameOI::FrameOI(Frame* frame) : m_pFrame(frame ? frame : &m_own) {}

IFrame* FrameOI::Create(const Frame* initial) {
  auto* w = new (std::nothrow) FrameOI();
  if (!w) return nullptr;
  // The constructor has already pointed m_pFrame at m_own, so copying the values is enough.
  if (initial) w->m_own.Copy(*initial);
  IFrame* out = nullptr;
  w->QueryInterface(IID_IFrame, reinterpret_cast<void**>(&out));
  return out;
}

void FrameOI::Detach() {
  if (m_pFrame == &m_own) return;
  // The copy reads through m_pFrame, so it must come before the switch and while the given frame
  // still exists.
  m_own.Copy(*m_pFrame);
  m_pFrame = &m_own;
}

FrameOI* FrameOI::GetInverse(IUnknown* unknown) {
  return static_cast<FrameOI*>(GetNativeObject(unknown, RUNTIME_CLASS(FrameOI)));
}

HRESULT FrameOI::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kOiBadArgument;
  // IUnknown is answered with the XFrame part even when asked through XFrame2, which keeps the
  // object's COM identity the same for both.
  if (IsEqualIID(iid, IID_IFrame) || IsEqualIID(iid, IID_I3DObject) || IsEqualIID(iid, IID_IUnknown)) {
    *ppv = static_cast<IFrame*>(&m_xFrame);
    AddRef();
    return S_OK;
  }
  if (IsEqualIID(iid, IID_IFrame2)) {
    *ppv = static_cast<IFrame2*>(&m_xFrame2);
    AddRef();
    return S_OK;
  }
  // No reference is added, so the receiver must not Release this pointer and needs another
  // reference to keep it valid.
  if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = this;
    return S_OK;
  }
  *ppv = nullptr;
  return kOiNoInterface;
}

// ---------------------------------------------------------------- XFrame
HRESULT FrameOI::XFrame::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG FrameOI::XFrame::AddRef() { return m_pOwner->AddRef(); }
// The last Release destroys this part along with its owner, so no member may be used after the
// call.
ULONG FrameOI::XFrame::Release() { return m_pOwner->Release(); }

HRESULT FrameOI::XFrame::GetName(BSTR* name) {
  if (!name) return kOiBadArgument;
  *name = VynString::CStringToBSTR(m_pOwner->m_strName.c_str());
  return S_OK;
}

HRESULT FrameOI::XFrame::SetName(BSTR name) {
  m_pOwner->m_strName = VynString::BSTRToCString(name).GetString();
  return S_OK;
}

HRESULT FrameOI::XFrame::IsVisible(VARIANT_BOOL* visible) {
  if (!visible) return kOiBadArgument;
  *visible = m_pOwner->m_bVisible ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT FrameOI::XFrame::SetVisible(VARIANT_BOOL visible) {
  // Any nonzero value counts as visible: 1 reads back as VARIANT_TRUE, which is -1.
  m_pOwner->m_bVisible = visible != VARIANT_FALSE;
  return S_OK;
}

HRESULT FrameOI::XFrame::Update() { return S_OK; }

HRESULT FrameOI::XFrame::SetOrigin(double x, double y, double z) {
  m_pOwner->m_pFrame->SetOrigin(SMat(x, y, z));
  return S_OK;
}

HRESULT FrameOI::XFrame::GetOrigin(double* x, double* y, double* z) {
  if (!x || !y || !z) return kOiBadArgument;
  const SMat o = m_pOwner->m_pFrame->GetOrigin();
  *x = o.x;
  *y = o.y;
  *z = o.z;
  return S_OK;
}

HRESULT FrameOI::XFrame::SetAxis(int axis, double x, double y, double z) {
  // Frame::SetAxis returns false for a bad index and a bad direction alike; testing the index
  // first keeps the two result codes apart.
  if (axis < 0 || axis > 2) return kOiBadIndex;
  return m_pOwner->m_pFrame->SetAxis(axis, SMat(x, y, z)) ? S_OK : kOiBadArgument;
}

HRESULT FrameOI::XFrame::GetAxis(int axis, double* x, double* y, double* z) {
  if (!x || !y || !z) return kOiBadArgument;
  // Needed because Frame::GetAxis would answer an index such as 3 with the z axis.
  if (axis < 0 || axis > 2) return kOiBadIndex;
  const SMat a = m_pOwner->m_pFrame->GetAxis(axis);
  *x = a.x;
  *y = a.y;
  *z = a.z;
  return S_OK;
}

// ---------------------------------------------------------------- XFrame2
HRESULT FrameOI::XFrame2::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG FrameOI::XFrame2::AddRef() { return m_pOwner->AddRef(); }
ULONG FrameOI::XFrame2::Release() { return m_pOwner->Release(); }

HRESULT FrameOI::XFrame2::GetFrame(Frame_Tul* frame) {
  if (!frame) return kOiBadArgument;
  const Frame& f = *m_pOwner->m_pFrame;
  const SMat o = f.GetOrigin();
  frame->origin = {{o.x, o.y, o.z}};
  for (int i = 0; i < 2; ++i) {
    const SMat a = f.GetAxis(i);
    frame->axes[i] = {{a.x, a.y, a.z}};
  }
  return S_OK;
}

HRESULT FrameOI::XFrame2::SetFrame(Frame_Tul* frame) {
  if (!frame) return kOiBadArgument;
  // Built aside so that origin and axes change together or not at all. The record need not be
  // orthonormal: axes (2, 0, 0) and (1, 1, 0) read back from GetFrame as (1, 0, 0) and (0, 1, 0).
  Frame f;
  f.SetOrigin(SMat(frame->origin.x[0], frame->origin.x[1], frame->origin.x[2]));
  const SMat x(frame->axes[0].v[0], frame->axes[0].v[1], frame->axes[0].v[2]);
  const SMat y(frame->axes[1].v[0], frame->axes[1].v[1], frame->axes[1].v[2]);
  if (!f.SetAxes(x, y)) return kOiBadArgument;
  m_pOwner->m_pFrame->Copy(f);
  return S_OK;
}

HRESULT FrameOI::XFrame2::ToGlobal(VynPoint* point) {
  if (!point) return kOiBadArgument;
  // The point is both input and output; with global axes and origin (10, 0, 0), (1, 2, 3) becomes
  // (11, 2, 3).
  const SMat g = m_pOwner->m_pFrame->ToGlobal(SMat(point->x[0], point->x[1], point->x[2]));
  *point = {{g.x, g.y, g.z}};
  return S_OK;
}

HRESULT FrameOI::XFrame2::ToLocal(VynPoint* point) {
  if (!point) return kOiBadArgument;
  const SMat l = m_pOwner->m_pFrame->ToLocal(SMat(point->x[0], point->x[1], point->x[2]));
  *point = {{l.x, l.y, l.z}};
  return S_OK;
}

HRESULT FrameOI::XFrame2::Rotate(double angle, int axis) {
  return m_pOwner->m_pFrame->Rotate(angle, axis) ? S_OK : kOiBadIndex;
}

OVO_NAMESPACE_END
