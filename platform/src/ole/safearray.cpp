// One-dimensional safe arrays of plain values: creation, access counting,
// bounds, copy and destruction.
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/oleauto.h"

namespace {
// Set by Make in fFeatures to tell that the element type is recorded with the array.
constexpr USHORT FADF_HAVEVARTYPE = 0x0080;

// The element size of the plain types handled here, 0 for the others.
ULONG ElementSize(VARTYPE vt) {
  // Types that own something, such as VT_BSTR or VT_VARIANT, get 0 and Make refuses them. That is
  // why SafeArrayCopy may copy raw bytes and SafeArrayDestroy has no elements to release.
  switch (vt) {
    case VT_UI1:
    case VT_I1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
      return 4;
    case VT_R8:
    case VT_I8:
    case VT_UI8:
      return 8;
    default:
      return 0;
  }
}

// The array record is followed by its element type, then by the data.
struct ArrayBlock {
  // Must stay the first member, since BlockOf turns a SAFEARRAY pointer straight into a pointer to
  // the block.
  SAFEARRAY sa;
  VARTYPE vt;
};

SAFEARRAY* Make(VARTYPE vt, LONG lLbound, ULONG cElements) {
  const ULONG size = ElementSize(vt);
  if (size == 0) return nullptr;
  // Dividing the limit keeps the check itself from overflowing: 0x40000000 elements of 4 bytes
  // would need 2^32 bytes, and are refused here.
  if (cElements > (0x7FFFFFFFu - sizeof(ArrayBlock)) / size) return nullptr;
  // One zeroed allocation holds both record and data, so new elements read as 0 and a single free
  // releases everything.
  void* raw = std::calloc(1, sizeof(ArrayBlock) + static_cast<std::size_t>(cElements) * size);
  if (!raw) return nullptr;
  auto* block = new (raw) ArrayBlock{};
  block->vt = vt;
  block->sa.cDims = 1;
  block->sa.fFeatures = FADF_HAVEVARTYPE;
  block->sa.cbElements = size;
  block->sa.pvData = static_cast<BYTE*>(raw) + sizeof(ArrayBlock);
  block->sa.rgsabound[0] = SAFEARRAYBOUND{cElements, lLbound};
  return &block->sa;
}

// Holds for arrays made by Make, because the element type is read from just behind the record.
ArrayBlock* BlockOf(SAFEARRAY* psa) { return reinterpret_cast<ArrayBlock*>(psa); }
}  // namespace

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) { return Make(vt, lLbound, cElements); }

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  if (cDims != 1 || !rgsabound) return nullptr;
  return Make(vt, rgsabound[0].lLbound, rgsabound[0].cElements);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  // A locked array may have its data pointer in use, so it stays alive until the count is back to
  // 0.
  if (psa->cLocks != 0) return DISP_E_ARRAYISLOCKED;
  ArrayBlock* block = BlockOf(psa);
  block->~ArrayBlock();
  std::free(block);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  // Without this check an unpaired unlock would wrap the count and leave the array locked.
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  // Counts as a lock, so each successful call needs a SafeArrayUnaccessData before the array can
  // be destroyed.
  ++psa->cLocks;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim != 1) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[0].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  // The bound is inclusive: lower bound 1 with 3 elements gives 3, and an empty array from 0 gives
  // -1. The sum is formed in 64 bits to avoid overflow on the way.
  if (nDim != 1) return DISP_E_BADINDEX;
  *plUbound = static_cast<LONG>(static_cast<LONGLONG>(psa->rgsabound[0].lLbound) + psa->rgsabound[0].cElements - 1);
  return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  *pvt = BlockOf(psa)->vt;
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!psa || !ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  // The copy starts with no locks even when the source is locked.
  SAFEARRAY* copy = Make(BlockOf(psa)->vt, psa->rgsabound[0].lLbound, psa->rgsabound[0].cElements);
  if (!copy) return E_OUTOFMEMORY;
  std::memcpy(copy->pvData, psa->pvData, static_cast<std::size_t>(psa->cbElements) * psa->rgsabound[0].cElements);
  *ppsaOut = copy;
  return S_OK;
}
