// PointArray2dOI: the point-array wrapper, its ownership and its
// I2DPointArray_Ovo part.
#include "scene/com/PointArray2dOI.h"

#include <cmath>

// Gives COM clients an indexed list of 2D points held in a PointArray2D that the wrapper either
// owns or borrows. The interface part has no data but its owner pointer: its methods check the
// arguments and the owner's m_pPoints, then pass the work to that array. Reference counting goes
// to the wrapper as well. An array given as another interface is reached through GetInverse, so
// only wrappers of this class can serve as a source.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(PointArray2dOI, RefObj)

namespace {
// Rules out negative values before the callers cast the index to an unsigned type. With 3 points
// an index runs over 0..2 and an insert position over 0..3, where 3 appends.
bool IsIndex(int i, const PointArray2D& a) { return i >= 0 && i < a.GetSize(); }
bool IsInsertIndex(int i, const PointArray2D& a) { return i >= 0 && i <= a.GetSize(); }

// The array behind another interface: null when it is not a point-array
// wrapper of this library or has no array.
PointArray2D* OtherPoints(I2DPointArray_Ovo* other) {
  PointArray2dOI* w = PointArray2dOI::GetInverse(other);
  return w ? w->GetPoints() : nullptr;
}
}  // namespace

PointArray2dOI::PointArray2dOI(bool /*create*/) : m_pPoints(new PointArray2D), m_bOwns(true) {}

// Owning implies a non-null array. Copying an owner of 4 points makes a second array of 4 points,
// deleted separately; copying a borrower copies the pointer and leaves m_bOwns false, so neither
// wrapper deletes the array.
PointArray2dOI::PointArray2dOI(const PointArray2dOI& other)
    : RefObj(other),
      m_pPoints(other.m_bOwns && other.m_pPoints ? new PointArray2D(*other.m_pPoints) : other.m_pPoints),
      m_bOwns(other.m_bOwns && other.m_pPoints) {}

PointArray2dOI::~PointArray2dOI() {
  if (m_bOwns) delete m_pPoints;
}

// The wrapper comes back borrowed: the IID_NativeObject branch of QueryInterface adds no
// reference.
PointArray2dOI* PointArray2dOI::GetInverse(I2DPointArray_Ovo* array) {
  return static_cast<PointArray2dOI*>(GetNativeObject(array, RUNTIME_CLASS(PointArray2dOI)));
}

HRESULT PointArray2dOI::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kOiBadArgument;
  if (IsEqualIID(iid, IID_I2DPointArray_Ovo) || IsEqualIID(iid, IID_IUnknown)) {
    *ppv = static_cast<I2DPointArray_Ovo*>(&m_x2DPointArray_Ovo);
    AddRef();
    return S_OK;
  }
  if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = static_cast<CObject*>(this);
    return S_OK;
  }
  *ppv = nullptr;
  return kOiNoInterface;
}

using XPA = PointArray2dOI::X2DPointArray_Ovo;

HRESULT XPA::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG XPA::AddRef() { return m_pOwner->AddRef(); }
ULONG XPA::Release() { return m_pOwner->Release(); }

HRESULT XPA::GetCount(int* count) {
  if (!count) return S_OK;
  const PointArray2D* a = m_pOwner->m_pPoints;
  if (!a) return kOiNoObject;
  *count = static_cast<int>(a->GetSize());
  return S_OK;
}

HRESULT XPA::SetCount(int count) {
  PointArray2D* a = m_pOwner->m_pPoints;
  if (!a) return kOiNoObject;
  a->SetSize(count);
  return S_OK;
}

HRESULT XPA::GetPoint(int Index, double* x, double* y) {
  const PointArray2D* a = m_pOwner->m_pPoints;
  if (!a) return kOiNoObject;
  if (!IsIndex(Index, *a)) return kOiBadIndex;
  const Ovo2d& p = (*a)[static_cast<std::uint64_t>(Index)];
  // Each output is optional; with both null the call only tests the index.
  if (x) *x = p.m_x;
  if (y) *y = p.m_y;
  return S_OK;
}

HRESULT XPA::GetPoint1(int Index, Ovo2D* pt) {
  if (!pt) return S_OK;
  return GetPoint(Index, &pt->x[0], &pt->x[1]);
}

HRESULT XPA::SetPoint(int Index, double x, double y) {
  PointArray2D* a = m_pOwner->m_pPoints;
  if (!a) return kOiNoObject;
  if (!IsIndex(Index, *a)) return kOiBadIndex;
  a->Set(static_cast<std::uint64_t>(Index), x, y);
  return S_OK;
}

HRESULT XPA::SetPoint1(int Index, Ovo2D* pt) {
  if (!m_pOwner->m_pPoints) return kOiNoObject;
  if (!pt) return kOiBadArgument;
  return SetPoint(Index, pt->x[0], pt->x[1]);
}

HRESULT XPA::Add(double x, double y) {
  PointArray2D* a = m_pOwner->m_pPoints;
  if (!a) return kOiNoObject;
  a->Add(x, y);
  return S_OK;
}

HRESULT XPA::InsertAt(int indexAt, double x, double y) {
  PointArray2D* a = m_pOwner->m_pPoints;
  if (!a) return kOiNoObject;
  if (!IsInsertIndex(indexAt, *a)) return kOiBadIndex;
  a->InsertAt(static_cast<std::uint64_t>(indexAt), Ovo2d(x, y));
  return S_OK;
}

HRESULT XPA::RemoveAt(int Index) {
  PointArray2D* a = m_pOwner->m_pPoints;
  if (!a) return kOiNoObject;
  if (!IsIndex(Index, *a)) return kOiBadIndex;
  a->RemoveAt(static_cast<std::uint64_t>(Index));
  return S_OK;
}

HRESULT XPA::RemoveAll() {
  PointArray2D* a = m_pOwner->m_pPoints;
  if (!a) return kOiNoObject;
  a->RemoveAll();
  return S_OK;
}

HRESULT XPA::FindPoint(double x, double y, double tolerance, int* Index) {
  if (!Index) return S_OK;
  const PointArray2D* a = m_pOwner->m_pPoints;
  if (!a) return kOiNoObject;
  *Index = -1;
  for (std::int64_t i = 0; i < a->GetSize(); ++i) {
    const Ovo2d& p = (*a)[static_cast<std::uint64_t>(i)];
    // Tests a square, not a circle: with tolerance 0.5, (1, 1) matches (1.4, 1.4) although they
    // lie about 0.57 apart. The comparison is strict, so a tolerance of 0 finds nothing, not even
    // an equal point.
    if (std::fabs(p.m_x - x) < tolerance && std::fabs(p.m_y - y) < tolerance) {
      *Index = static_cast<int>(i);
      break;
    }
  }
  return S_OK;
}

HRESULT XPA::Copy(I2DPointArray_Ovo* IArray) {
  PointArray2D* a = m_pOwner->m_pPoints;
  if (!a) return kOiNoObject;
  if (!IArray) return kOiBadArgument;
  // Can be the very array that a points to, even through a different wrapper, since borrowers
  // share it.
  const PointArray2D* other = OtherPoints(IArray);
  if (!other) return kOiBadArgument;
  *a = *other;
  return S_OK;
}

HRESULT XPA::Append(I2DPointArray_Ovo* IArray) {
  PointArray2D* a = m_pOwner->m_pPoints;
  if (!a) return kOiNoObject;
  // The current size is a valid insert position; null and foreign arrays are left for
  // InsertArrayAt to refuse.
  return InsertArrayAt(static_cast<int>(a->GetSize()), IArray);
}

HRESULT XPA::InsertArrayAt(int indexAt, I2DPointArray_Ovo* IArray) {
  PointArray2D* a = m_pOwner->m_pPoints;
  if (!a) return kOiNoObject;
  if (!IArray) return kOiBadArgument;
  const PointArray2D* other = OtherPoints(IArray);
  if (!other) return kOiBadArgument;
  if (!IsInsertIndex(indexAt, *a)) return kOiBadIndex;
  // Inserting (b0, b1) at 1 into (a0, a1, a2) gives a0, b0, b1, a1, a2.
  a->InsertAt(static_cast<std::uint64_t>(indexAt), *other);
  return S_OK;
}

OVO_NAMESPACE_END
