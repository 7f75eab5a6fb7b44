// The COM wrappers of the base library: objects, basic types, number arrays,
// two-dimensional arrays and ranges.
#include "tulbl64/wrappers.h"

#include <cstdint>
#include <iterator>

#include "tulbl64/vynstring.h"

// Exposes native objects, type codes, number arrays and ranges, and an existing IArray, through
// COM interfaces. Each wrapper embeds a part that implements the interface and passes
// QueryInterface, AddRef and Release to its owner, so part and wrapper share one reference count
// and one lifetime. The other methods reach the wrapped data through the owner, check pointers and
// arguments, and report the outcome as an HRESULT.
OVO_NAMESPACE_BEGIN

namespace {
// The wrappers answer kNoObject when the wrapped pointer is null, kBadArg for null, foreign or
// otherwise unusable arguments, and kBadIndex for a position outside the array.
constexpr HRESULT kNoObject = E_UNEXPECTED;            // 0x8000FFFF
constexpr HRESULT kBadArg = DISP_E_PARAMNOTOPTIONAL;   // 0x8002000F
constexpr HRESULT kBadIndex = DISP_E_BADINDEX;         // 0x8002000B

// Hands out a part after a reference on its wrapper.
HRESULT Give(RefObj* owner, void* part, void** ppv) {
  *ppv = part;
  // The part is a member of the owner, so a reference on the owner is what keeps the returned
  // pointer valid.
  owner->AddRef();
  return S_OK;
}

// A dictionary argument: null stays null; one of another implementation
// cannot be read.
bool ToDictionary(IDictionary_Ovo* in, Dictionary*& out) {
  out = nullptr;
  if (!in) return true;
  out = Dictionary::GetInverse(in);
  // Out is null both for an absent dictionary and for a foreign one, so callers must test the
  // return value and not the pointer.
  return out != nullptr;
}

// VARIANT_TRUE is -1, not 1, so a C++ bool must not be cast straight to VARIANT_BOOL.
VARIANT_BOOL ToVb(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }
}  // namespace

// ---------------------------------------------------------------- ObjectOvoOI
ObjectOvoOI::ObjectOvoOI(ObjectOvo* object) : m_pObject(object) {
  // The reference taken here is given back in the destructor, so the native object lives at least
  // as long as its wrapper.
  if (m_pObject) m_pObject->AddRef();
}

ObjectOvoOI::~ObjectOvoOI() {
  if (m_pObject) m_pObject->Release();
}

HRESULT ObjectOvoOI::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kBadArg;
  *ppv = nullptr;
  // Both IIDs yield the same part, which keeps the IUnknown pointer stable, as COM requires for
  // comparing identities.
  if (IsEqualIID(iid, IID_IObject_Ovo) || IsEqualIID(iid, IID_IUnknown))
    return Give(this, static_cast<IObject_Ovo*>(&m_xObject_Ovo), ppv);
  // The native query returns the wrapper itself and adds no reference. The caller must not Release
  // it on account of this call, and must hold an interface reference for as long as it uses the
  // pointer.
  if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = this;
    return S_OK;
  }
  return E_NOINTERFACE;
}

// Gets from an interface pointer back to its wrapper. The dynamic_cast gives null for a null
// pointer and for an IObject_Ovo implemented by another class, so callers have to handle null.
ObjectOvoOI* ObjectOvoOI::GetInverse(IObject_Ovo* object) {
  auto* part = dynamic_cast<XObject_Ovo*>(object);
  return part ? part->m_pOwner : nullptr;
}

HRESULT ObjectOvoOI::XObject_Ovo::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG ObjectOvoOI::XObject_Ovo::AddRef() { return m_pOwner->AddRef(); }
ULONG ObjectOvoOI::XObject_Ovo::Release() { return m_pOwner->Release(); }

HRESULT ObjectOvoOI::XObject_Ovo::IsSame(IObject_Ovo* other, IDictionary_Ovo* filter, ThreeState_Ovo* same) {
  if (!same) return kBadArg;
  ObjectOvo* obj = m_pOwner->m_pObject;
  if (!obj) return kNoObject;
  Dictionary* dict = nullptr;
  if (!ToDictionary(filter, dict)) return kBadArg;
  // A null or foreign object is not an error here: the native comparison receives null in its
  // place. A foreign filter, by contrast, has already been refused.
  ObjectOvoOI* o = GetInverse(other);
  *same = static_cast<ThreeState_Ovo>(obj->IsSame(o ? o->m_pObject : nullptr, dict));
  return S_OK;
}

HRESULT ObjectOvoOI::XObject_Ovo::Copy(IObject_Ovo* source, IDictionary_Ovo* filter) {
  if (!source) return kBadArg;
  ObjectOvo* obj = m_pOwner->m_pObject;
  if (!obj) return kNoObject;
  ObjectOvoOI* src = GetInverse(source);
  // Unlike IsSame, copying needs a real native source, so a foreign or empty wrapper is refused.
  if (!src || !src->m_pObject) return kBadArg;
  Dictionary* dict = nullptr;
  if (!ToDictionary(filter, dict)) return kBadArg;
  // Two wrappers can hold the same native object; copying it onto itself is skipped and still
  // counts as success.
  if (src->m_pObject != obj) obj->Copy(src->m_pObject, dict);
  return S_OK;
}

HRESULT ObjectOvoOI::XObject_Ovo::Clone(IObject_Ovo** copy) {
  if (!copy) return kBadArg;
  *copy = nullptr;
  ObjectOvo* obj = m_pOwner->m_pObject;
  if (!obj) return kNoObject;
  ObjectOvo* c = obj->Clone();
  // A null clone is reported as an unsupported operation, with the output already cleared.
  if (!c) return E_NOTIMPL;
  // The new wrapper takes the clone's first reference.
  auto* w = new ObjectOvoOI(c);
  // The query supplies the reference that the caller receives and must later Release.
  return w->QueryInterface(IID_IObject_Ovo, reinterpret_cast<void**>(copy));
}

HRESULT ObjectOvoOI::XObject_Ovo::execute(char* operation, IDictionary_Ovo* context, VARIANT_BOOL* success) {
  if (!operation) return kBadArg;
  ObjectOvo* obj = m_pOwner->m_pObject;
  if (!obj) return kNoObject;
  Dictionary* dict = nullptr;
  if (!ToDictionary(context, dict)) return kBadArg;
  const bool done = obj->Execute(operation, dict);
  // The operation's own result travels only through this optional output. The HRESULT is S_OK even
  // when Execute returns false, so a caller that passes null cannot tell the difference.
  if (success) *success = ToVb(done);
  return S_OK;
}

// The hash is the low 32 bits of the native object's address. Wrappers that IsEqual treats as
// equal therefore hash alike, while different objects may collide: addresses 0x100000010 and
// 0x200000010 both give 16. The value holds only for the object's lifetime and must not be stored.
HRESULT ObjectOvoOI::XObject_Ovo::GetHash(int* hash) {
  if (!hash) return kBadArg;
  ObjectOvo* obj = m_pOwner->m_pObject;
  if (!obj) return kNoObject;
  *hash = static_cast<int>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(obj)));
  return S_OK;
}

// Equality means the same native object, not the same wrapper or the same content. A null or
// foreign argument gives VARIANT_FALSE with S_OK.
HRESULT ObjectOvoOI::XObject_Ovo::IsEqual(IObject_Ovo* other, VARIANT_BOOL* equal) {
  if (!equal) return kBadArg;
  ObjectOvo* obj = m_pOwner->m_pObject;
  if (!obj) return kNoObject;
  ObjectOvoOI* o = GetInverse(other);
  *equal = ToVb(o && o->m_pObject == obj);
  return S_OK;
}

// ---------------------------------------------------------------- TypeBasicOI
namespace {
// EObjectType's enumerators by value.
constexpr const char* kTypeNames[] = {
    "eObjTypeNULL", "eObjTypeLine", "eObjTypeMeshSection", "eObjType3DSGenerator", "eObjTypeSORGenerator",
    "eObjTypeModelGenerator", "eObjTypeFrame", "eObjType3DPoint", "eObjTypePointSet", "eObjTypeLineStrip",
    "eObjTypePlane", "eObjTypeBox", "eObjTypeArc", "eObjTypeFreeFormCurve", "eObjTypeArcSplineCurve",
    "eObjTypePipeSection", "eObjTypeNumericArray", "eObjTypeCircle", "eObjTypeBRepSection",
    "eObjTypePathCollisionDetector", "eObjTypeMove", "eObjType3DS", "eObjTypeSOR", "eObjTypeGraphicItem",
    "eObjTypeCutEffect", "eObjTypeMeasurement", "eObjTypeLineSection", "eObjTypeEllipse", "eObjTypeRay",
    "eObjTypeArray", "eObjTypeSectionOCC", "eObjTypeESPAlgorithm", "eObjTypeLabel3D", "eObjTypeViewPoint",
    "eObjTypeSceneItemMeasurement", "eObjTypeSceneItemAngleAnnotation", "eObjTypeOverlay", "eObjTypeListUnkn",
    "eObjTypeLabelSection", "eObjTypeBRepTextSection", "eObjTypeBRepCharSection", "eObjTypeSmartLabel",
    "eObjTypeMesh", "eObjTypeSphere", "eObjTypePrizmInfinite", "eObjTypeArcLineStrip", "eObjType3DSSection",
    "eObjTypeSORSection", "eObjTypeImageOrientedSection", "eObjTypeTorus", "eObjTypeSurfacePointArray",
};
// Stops the build when the table and the enumeration differ in length. It does not notice swapped
// entries, so a new name must go in at the position of its enumerator's value.
static_assert(std::size(kTypeNames) == eObjTypeSurfacePointArray + 1);
}  // namespace

// Looks the name up by value: 0 gives "eObjTypeNULL", 50 gives "eObjTypeSurfacePointArray", and -1
// or 51 gives an empty string. The result is a static string that nobody frees.
const char* TypeBasicOI::GetTypeName(int objectType) {
  if (objectType < 0 || objectType >= static_cast<int>(std::size(kTypeNames))) return "";
  return kTypeNames[objectType];
}

HRESULT TypeBasicOI::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kBadArg;
  *ppv = nullptr;
  if (IsEqualIID(iid, IID_ITypeBasic_Tul) || IsEqualIID(iid, IID_IUnknown))
    return Give(this, static_cast<ITypeBasic_Tul*>(&m_xTypeBasic_Tul), ppv);
  return E_NOINTERFACE;
}

HRESULT TypeBasicOI::XTypeBasic_Tul::QueryInterface(REFIID riid, void** ppv) {
  return m_pOwner->QueryInterface(riid, ppv);
}
ULONG TypeBasicOI::XTypeBasic_Tul::AddRef() { return m_pOwner->AddRef(); }
ULONG TypeBasicOI::XTypeBasic_Tul::Release() { return m_pOwner->Release(); }

HRESULT TypeBasicOI::XTypeBasic_Tul::GetObjectType(EObjectType* type) {
  if (!type) return kBadArg;
  *type = static_cast<EObjectType>(m_pOwner->m_nType);
  return S_OK;
}

HRESULT TypeBasicOI::XTypeBasic_Tul::IsType(EObjectType type, VARIANT_BOOL* same) {
  if (!same) return kBadArg;
  *same = ToVb(static_cast<int>(type) == m_pOwner->m_nType);
  return S_OK;
}

HRESULT TypeBasicOI::XTypeBasic_Tul::GetTypeName(BSTR* name) {
  if (!name) return kBadArg;
  *name = VynString::CStringToBSTR(TypeBasicOI::GetTypeName(m_pOwner->m_nType));
  // An unknown type still succeeds with an empty BSTR; null means that the allocation failed. The
  // caller frees the string.
  return *name ? S_OK : E_OUTOFMEMORY;
}

// ---------------------------------------------------------------- NumArrayOI
NumArrayOI::NumArrayOI(bool) : m_pArray(new CArrayDouble), m_bOwns(true) {}

NumArrayOI::~NumArrayOI() {
  // An array that the wrapper does not own is left for its owner to delete.
  if (m_bOwns) delete m_pArray;
}

HRESULT NumArrayOI::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kBadArg;
  *ppv = nullptr;
  if (IsEqualIID(iid, IID_IArrayNum) || IsEqualIID(iid, IID_IUnknown))
    return Give(this, static_cast<IArrayNum*>(&m_xArrayNum), ppv);
  // As with ObjectOvoOI, the wrapper pointer is handed out without a reference.
  if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = this;
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT NumArrayOI::XArrayNum::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG NumArrayOI::XArrayNum::AddRef() { return m_pOwner->AddRef(); }
ULONG NumArrayOI::XArrayNum::Release() { return m_pOwner->Release(); }

HRESULT NumArrayOI::XArrayNum::GetCount(int* count) {
  if (!count) return kBadArg;
  CArrayDouble* a = m_pOwner->m_pArray;
  if (!a) return kNoObject;
  *count = static_cast<int>(a->GetSize());
  return S_OK;
}

HRESULT NumArrayOI::XArrayNum::SetCount(int count) {
  CArrayDouble* a = m_pOwner->m_pArray;
  if (!a) return kNoObject;
  if (count < 0) return kBadArg;
  const INT_PTR old = a->GetSize();
  a->SetSize(count);
  // Only elements added by growth are set to zero. Going from 3 to 5 writes indexes 3 and 4; when
  // shrinking, old is not below count and the loop does nothing.
  for (INT_PTR i = old; i < count; ++i) a->SetAt(i, 0.0);
  return S_OK;
}

HRESULT NumArrayOI::XArrayNum::GetAt(int index, double* value) {
  if (!value) return kBadArg;
  CArrayDouble* a = m_pOwner->m_pArray;
  if (!a) return kNoObject;
  if (index < 0 || index >= a->GetSize()) return kBadIndex;
  *value = a->GetAt(index);
  return S_OK;
}

HRESULT NumArrayOI::XArrayNum::SetAt(int index, double value) {
  CArrayDouble* a = m_pOwner->m_pArray;
  if (!a) return kNoObject;
  if (index < 0 || index >= a->GetSize()) return kBadIndex;
  a->SetAt(index, value);
  return S_OK;
}

HRESULT NumArrayOI::XArrayNum::InsertAt(int index, double value) {
  CArrayDouble* a = m_pOwner->m_pArray;
  if (!a) return kNoObject;
  // An index equal to the size is allowed and appends: with 3 elements, 0 to 3 are valid here,
  // while GetAt, SetAt and RemoveAt accept 0 to 2.
  if (index < 0 || index > a->GetSize()) return kBadIndex;
  a->InsertAt(index, value);
  return S_OK;
}

HRESULT NumArrayOI::XArrayNum::RemoveAt(int index) {
  CArrayDouble* a = m_pOwner->m_pArray;
  if (!a) return kNoObject;
  if (index < 0 || index >= a->GetSize()) return kBadIndex;
  a->RemoveAt(index);
  return S_OK;
}

HRESULT NumArrayOI::XArrayNum::Add(double value) {
  CArrayDouble* a = m_pOwner->m_pArray;
  if (!a) return kNoObject;
  a->Add(value);
  return S_OK;
}

HRESULT NumArrayOI::XArrayNum::RemoveAll() {
  CArrayDouble* a = m_pOwner->m_pArray;
  if (!a) return kNoObject;
  a->RemoveAll();
  return S_OK;
}

// ---------------------------------------------------------------- Array2OI
namespace {
// The interface a value carries; null for other types.
IUnknown* ItemOf(const VARIANT* v) {
  if (!v) return nullptr;
  if (v->vt == VT_UNKNOWN) return v->punkVal;
  if (v->vt == VT_DISPATCH) return reinterpret_cast<IUnknown*>(v->pdispVal);
  return nullptr;
}
}  // namespace

HRESULT Array2OI::Create(IArray* array, IArray2** out) { return Create(array, reinterpret_cast<void**>(out)); }

HRESULT Array2OI::Create(IArray* array, void** out) {
  if (!out) return kBadArg;
  *out = nullptr;
  if (!array) return kBadArg;
  auto* a = new Array2OI(array);
  // This query takes the caller's reference on the new wrapper, while the constructor has taken
  // the wrapper's own on the array.
  return a->QueryInterface(IID_IArray2, out);
}

Array2OI::Array2OI(IArray* array) : m_pArray(array) {
  if (m_pArray) m_pArray->AddRef();
}

Array2OI::~Array2OI() {
  if (m_pArray) m_pArray->Release();
}

HRESULT Array2OI::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kBadArg;
  *ppv = nullptr;
  if (IsEqualIID(iid, IID_IArray2)) return Give(this, static_cast<IArray2*>(&m_xArray2), ppv);
  if (!m_pArray) return E_NOINTERFACE;
  return m_pArray->QueryInterface(iid, ppv);
}

HRESULT Array2OI::XArray2::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG Array2OI::XArray2::AddRef() { return m_pOwner->AddRef(); }
ULONG Array2OI::XArray2::Release() { return m_pOwner->Release(); }

HRESULT Array2OI::XArray2::GetCount(int* count) {
  if (!count) return kBadArg;
  IArray* a = m_pOwner->m_pArray;
  return a ? a->GetCount(count) : kNoObject;
}

HRESULT Array2OI::XArray2::GetAt(int index, VARIANT* value) {
  if (!value) return kBadArg;
  IArray* a = m_pOwner->m_pArray;
  if (!a) return kNoObject;
  IUnknown* item = nullptr;
  const HRESULT hr = a->GetAt(index, &item);
  if (FAILED(hr)) return hr;
  // VariantInit overwrites the old content without releasing it, so the caller must pass in a
  // VARIANT that owns nothing. When the array's GetAt fails, the VARIANT is left untouched.
  VariantInit(value);
  value->vt = VT_UNKNOWN;
  // The pointer moves in without another AddRef, so the VARIANT carries whatever reference the
  // array's GetAt handed out.
  value->punkVal = item;
  return hr;
}

HRESULT Array2OI::XArray2::InsertAt(int index, VARIANT* value) {
  IUnknown* item = ItemOf(value);
  if (!item) return kBadArg;
  IArray* a = m_pOwner->m_pArray;
  return a ? a->InsertAt(index, item) : kNoObject;
}

HRESULT Array2OI::XArray2::RemoveAt(int index) {
  IArray* a = m_pOwner->m_pArray;
  return a ? a->RemoveAt(index) : kNoObject;
}

HRESULT Array2OI::XArray2::Add(VARIANT* value) {
  IUnknown* item = ItemOf(value);
  if (!item) return kBadArg;
  IArray* a = m_pOwner->m_pArray;
  return a ? a->Add(item) : kNoObject;
}

HRESULT Array2OI::XArray2::Find(VARIANT* value, int* index) {
  IUnknown* item = ItemOf(value);
  // Both arguments are checked before the array, so a value that carries no interface is a bad
  // argument and not a failed search.
  if (!item || !index) return kBadArg;
  IArray* a = m_pOwner->m_pArray;
  return a ? a->Find(item, index) : kNoObject;
}

HRESULT Array2OI::XArray2::InsertNew(int, int) { return E_NOTIMPL; }

// Can only keep or reduce the size, since there is no item to fill new places with; a larger count
// gives E_NOTIMPL.
HRESULT Array2OI::XArray2::SetCount(int count) {
  IArray* a = m_pOwner->m_pArray;
  if (!a) return kNoObject;
  if (count < 0) return kBadArg;
  int n = 0;
  HRESULT hr = a->GetCount(&n);
  if (FAILED(hr)) return hr;
  if (count > n) return E_NOTIMPL;
  while (n > count) {
    // Removes from the end so that the remaining indexes stay valid: going from 4 to 2 removes
    // index 3, then 2. If a removal fails, the earlier ones are not undone.
    hr = a->RemoveAt(--n);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT Array2OI::XArray2::SetAt(int index, VARIANT* value) {
  IUnknown* item = ItemOf(value);
  if (!item) return kBadArg;
  IArray* a = m_pOwner->m_pArray;
  if (!a) return kNoObject;
  int n = 0;
  HRESULT hr = a->GetCount(&n);
  if (FAILED(hr)) return hr;
  // Checked before anything is removed, so a bad index leaves the array unchanged.
  if (index < 0 || index >= n) return kBadIndex;
  hr = a->RemoveAt(index);
  if (FAILED(hr)) return hr;
  // Replacement is a removal followed by an insertion at the same place. For index 2 of 3, the
  // removal leaves two items and the new one goes in at their end.
  return a->InsertAt(index, item);
}

HRESULT Array2OI::XArray2::RemoveAll() {
  IArray* a = m_pOwner->m_pArray;
  return a ? a->RemoveAll() : kNoObject;
}

// ---------------------------------------------------------------- RangeR1OI
RangeR1OI::RangeR1OI(RangeR1* range, IUnknown* keeper) : m_pRange(range), m_pKeeper(keeper) {
  if (m_pKeeper) m_pKeeper->AddRef();
}

RangeR1OI::~RangeR1OI() {
  // Only the keeper is released; the range itself is not deleted here.
  if (m_pKeeper) m_pKeeper->Release();
}

HRESULT RangeR1OI::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kBadArg;
  *ppv = nullptr;
  if (IsEqualIID(iid, IID_IRange) || IsEqualIID(iid, IID_IUnknown))
    return Give(this, static_cast<IRange*>(&m_xRange), ppv);
  if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = this;
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT RangeR1OI::XRange::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG RangeR1OI::XRange::AddRef() { return m_pOwner->AddRef(); }
ULONG RangeR1OI::XRange::Release() { return m_pOwner->Release(); }

HRESULT RangeR1OI::XRange::GetMin(double* value) {
  const RangeR1* r = m_pOwner->m_pRange;
  // The range is tested before the output pointer, so a wrapper without a range answers kNoObject
  // even when value is null.
  if (!r) return kNoObject;
  if (!value) return kBadArg;
  *value = r->GetMin();
  return S_OK;
}

HRESULT RangeR1OI::XRange::GetMax(double* value) {
  const RangeR1* r = m_pOwner->m_pRange;
  if (!r) return kNoObject;
  if (!value) return kBadArg;
  *value = r->GetMax();
  return S_OK;
}

HRESULT RangeR1OI::XRange::Set(double minimum, double maximum) {
  RangeR1* r = m_pOwner->m_pRange;
  if (!r) return kNoObject;
  // Writes through to the wrapped range, so other users of that range see the change. The order of
  // the two bounds is not checked here.
  r->Set(minimum, maximum);
  return S_OK;
}

OVO_NAMESPACE_END
