// Range2DOI: the rectangle wrapper and its IRectangleAxisAligned_Tul part.
#include "scene/com/Range2DOI.h"

// Lets COM clients read and change the two axis ranges of a box held by value in the wrapper, so
// SetRange alters m_range and not the box the wrapper was made from.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(Range2DOI, RefObj)

namespace {
bool IsAxis(int axis) { return axis == 0 || axis == 1; }
}  // namespace

HRESULT Range2DOI::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kOiBadArgument;
  if (IsEqualIID(iid, IID_IRectangleAxisAligned_Tul) || IsEqualIID(iid, IID_IUnknown)) {
    *ppv = static_cast<IRectangleAxisAligned_Tul*>(&m_xRectangleAxisAligned_Tul);
    // The part has no count of its own; its AddRef and Release act on the wrapper.
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return kOiNoInterface;
}

using XRect = Range2DOI::XRectangleAxisAligned_Tul;

HRESULT XRect::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG XRect::AddRef() { return m_pOwner->AddRef(); }
ULONG XRect::Release() { return m_pOwner->Release(); }

HRESULT XRect::GetRange(int Axis, double* min, double* max) {
  if (!IsAxis(Axis)) return kOiBadIndex;
  // Both outputs are required; nothing is written when one is null.
  if (!min || !max) return kOiBadArgument;
  const RangeR1& r = m_pOwner->m_range[Axis];
  *min = r.GetMin();
  *max = r.GetMax();
  return S_OK;
}

HRESULT XRect::SetRange(int Axis, double min, double max) {
  if (!IsAxis(Axis)) return kOiBadIndex;
  m_pOwner->m_range[Axis].Set(min, max);
  return S_OK;
}

OVO_NAMESPACE_END
