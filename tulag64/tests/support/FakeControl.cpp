// The fakes of the control and the debug viewer: model, proxy, generator,
// sections and the class factories.
#include "tests/support/FakeControl.h"

#include "geometry/base/LibState.h"

namespace fakes {

namespace {
// Stores the pointer and takes the caller's reference in one step. T must be the exact interface
// asked for: once stored as void* no further pointer adjustment can happen, and with several
// interface bases each one sits at a different address. That is why callers cast before the call.
template <class T>
HRESULT Answer(T* itf, void** ppv) {
  *ppv = itf;
  itf->AddRef();
  return S_OK;
}

// The length comes from SysStringLen, not from a terminator, so embedded zero characters survive.
// A null BSTR gives an empty string.
std::string FromBstr(BSTR b) { return b != nullptr ? Utf16ToUtf8(std::u16string_view(b, SysStringLen(b))) : ""; }
}  // namespace

// ------------------------------------------------------------------ FakeTable

HRESULT FakeTable::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  // IUnknown is reached through both interface bases, so one of them has to be picked. Using
  // IMatrixData every time gives each IUnknown query the same pointer, as COM identity needs.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMatrixData))
    return Answer(static_cast<IMatrixData*>(this), ppv);
  if (IsEqualIID(riid, IID_IArray2)) return Answer(static_cast<IArray2*>(this), ppv);
  return E_NOINTERFACE;
}

// Rows are not added here: SetCount must have made them first. After SetCount(2), rows 0 and 1 can
// be written and row 2 answers DISP_E_BADINDEX.
HRESULT FakeTable::SetTriple(int row, double x, double y, double z) {
  if (row < 0 || row >= static_cast<int>(rows.size())) return DISP_E_BADINDEX;
  rows[static_cast<std::size_t>(row)] = {x, y, z};
  return S_OK;
}

HRESULT FakeTable::Set(int row, int column, double value) {
  if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 || column >= m_columns) return DISP_E_BADINDEX;
  rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = value;
  return S_OK;
}

HRESULT FakeTable::Get(int row, int column, double* value) {
  if (value == nullptr) return E_POINTER;
  if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 || column >= m_columns) return DISP_E_BADINDEX;
  *value = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  return S_OK;
}

// Either output may be null when the caller wants only the other.
HRESULT FakeTable::GetSize(int* r, int* c) {
  if (r != nullptr) *r = static_cast<int>(rows.size());
  if (c != nullptr) *c = m_columns;
  return S_OK;
}

HRESULT FakeTable::GetCount(int* count) {
  if (count == nullptr) return E_POINTER;
  *count = static_cast<int>(rows.size());
  return S_OK;
}

// Growing keeps the existing rows and fills the new ones with zeros; shrinking drops rows from the
// end.
HRESULT FakeTable::SetCount(int count) {
  if (count < 0) return E_INVALIDARG;
  rows.resize(static_cast<std::size_t>(count), {0.0, 0.0, 0.0});
  return S_OK;
}

HRESULT FakeTable::RemoveAll() {
  rows.clear();
  return S_OK;
}

// ------------------------------------------------------------------ FakeIndexList

HRESULT FakeIndexList::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IArray2)) return Answer(static_cast<IArray2*>(this), ppv);
  return E_NOINTERFACE;
}

HRESULT FakeIndexList::GetCount(int* count) {
  if (count == nullptr) return E_POINTER;
  *count = static_cast<int>(values.size());
  return S_OK;
}

HRESULT FakeIndexList::GetAt(int index, VARIANT* value) {
  if (value == nullptr) return E_POINTER;
  if (index < 0 || index >= static_cast<int>(values.size())) return DISP_E_BADINDEX;
  VariantInit(value);
  value->vt = VT_INT;
  value->intVal = values[static_cast<std::size_t>(index)];
  return S_OK;
}

// An index equal to the size is accepted and appends, which Add relies on. With 3 values, 3 is
// allowed and 4 is DISP_E_BADINDEX.
HRESULT FakeIndexList::InsertAt(int index, VARIANT* value) {
  if (value == nullptr) return E_POINTER;
  if (index < 0 || index > static_cast<int>(values.size())) return DISP_E_BADINDEX;
  VARIANT v;
  VariantInit(&v);
  // Other variant types are converted to an int into a local copy, so the caller's variant stays
  // as it was. If the conversion fails, the list is unchanged.
  if (FAILED(VariantChangeType(&v, value, 0, VT_INT))) return DISP_E_TYPEMISMATCH;
  values.insert(values.begin() + index, v.intVal);
  return S_OK;
}

HRESULT FakeIndexList::RemoveAt(int index) {
  if (index < 0 || index >= static_cast<int>(values.size())) return DISP_E_BADINDEX;
  values.erase(values.begin() + index);
  return S_OK;
}

HRESULT FakeIndexList::Add(VARIANT* value) { return InsertAt(static_cast<int>(values.size()), value); }

// New entries are 0, which as a point index means the first point until it is overwritten.
HRESULT FakeIndexList::SetCount(int count) {
  if (count < 0) return E_INVALIDARG;
  values.resize(static_cast<std::size_t>(count), 0);
  return S_OK;
}

HRESULT FakeIndexList::RemoveAll() {
  values.clear();
  return S_OK;
}

// ------------------------------------------------------------------ FakeSection

FakeSection::FakeSection(EObjectType t)
    : type(t), points(new FakeTable(3)), colors(new FakeTable(3)), index(new FakeIndexList) {}

// Drops only the creation references taken in the constructor. A table or index list that a caller
// still holds lives on after its section.
FakeSection::~FakeSection() {
  points->Release();
  colors->Release();
  index->Release();
}

// The point-set interface is offered for both section types, the line-strip one only when the type
// matches. An IArray2 query returns the point table, whose reference count is its own, so holding
// that pointer does not keep the section alive.
HRESULT FakeSection::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISection)) return Answer(static_cast<ISection*>(this), ppv);
  if (IsEqualIID(riid, IID_ISectionPointSet)) return Answer(static_cast<ISectionPointSet*>(this), ppv);
  if (IsEqualIID(riid, IID_IMaterial)) return Answer(static_cast<IMaterial*>(this), ppv);
  if (type == eObjTypeLineStrip && IsEqualIID(riid, IID_ISectionLineStrip))
    return Answer(static_cast<ISectionLineStrip*>(this), ppv);
  // The point table's count is reached through the section too.
  if (IsEqualIID(riid, IID_IArray2)) return Answer(static_cast<IArray2*>(points), ppv);
  return E_NOINTERFACE;
}

HRESULT FakeSection::SetName(BSTR n) {
  name = FromBstr(n);
  return S_OK;
}

// The string is newly allocated on each call and the caller frees it with SysFreeString, as
// ShowSection does.
HRESULT FakeSection::GetName(BSTR* n) {
  if (n == nullptr) return E_POINTER;
  *n = SysAllocStringUtf8(name);
  return S_OK;
}

HRESULT FakeSection::GetObjectType(EObjectType* t) {
  if (t == nullptr) return E_POINTER;
  *t = type;
  return S_OK;
}

HRESULT FakeSection::IsVisible(VARIANT_BOOL* v) {
  if (v == nullptr) return E_POINTER;
  *v = VARIANT_TRUE;
  return S_OK;
}

// The section acts as its own material, so the reference returned counts on the section and the
// colours set through it land in materialColor.
HRESULT FakeSection::GetMaterial(IMaterial** material) {
  if (material == nullptr) return E_POINTER;
  return Answer(static_cast<IMaterial*>(this), reinterpret_cast<void**>(material));
}

HRESULT FakeSection::GetPoints(IMatrixData** p) {
  if (p == nullptr) return E_POINTER;
  return Answer(static_cast<IMatrixData*>(points), reinterpret_cast<void**>(p));
}

HRESULT FakeSection::GetColors(IMatrixData** c) {
  if (c == nullptr) return E_POINTER;
  return Answer(static_cast<IMatrixData*>(colors), reinterpret_cast<void**>(c));
}

HRESULT FakeSection::put_PointSize(double size) {
  pointSize = size;
  return S_OK;
}

HRESULT FakeSection::put_ColorPerVertex(VARIANT_BOOL perVertex) {
  // The colour table is sized once, from the point count at this moment, so the points must be
  // sized before this call. With 4 points and no colours it gets 4 black rows; colours already
  // there are kept up to that count. Switching off leaves the rows alone.
  colorPerVertex = perVertex != VARIANT_FALSE;
  // One colour row per point from now on.
  if (colorPerVertex) colors->rows.resize(points->rows.size(), {0.0, 0.0, 0.0});
  return S_OK;
}

HRESULT FakeSection::GetPointSize(double* size) {
  if (size == nullptr) return E_POINTER;
  *size = pointSize;
  return S_OK;
}

HRESULT FakeSection::IsColorPerVertex(VARIANT_BOOL* perVertex) {
  if (perVertex == nullptr) return E_POINTER;
  *perVertex = colorPerVertex ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT FakeSection::GetIndex(IArray2** i) {
  if (i == nullptr) return E_POINTER;
  return Answer(static_cast<IArray2*>(index), reinterpret_cast<void**>(i));
}

// Components 0 to 3 match the four entries of materialColor; the colour values are stored without
// a range check.
HRESULT FakeSection::SetColor(int component, double red, double green, double blue) {
  if (component < 0 || component > 3) return DISP_E_BADINDEX;
  materialColor[component] = {red, green, blue};
  return S_OK;
}

HRESULT FakeSection::GetColor(int component, double* red, double* green, double* blue) {
  if (component < 0 || component > 3) return DISP_E_BADINDEX;
  if (red != nullptr) *red = materialColor[component][0];
  if (green != nullptr) *green = materialColor[component][1];
  if (blue != nullptr) *blue = materialColor[component][2];
  return S_OK;
}

// The material and point-set interfaces write the same field, so GetPointSize reports whichever
// was set last.
HRESULT FakeSection::SetPointSize(double size) { return put_PointSize(size); }

// ------------------------------------------------------------------ FakeGenerator

HRESULT FakeGenerator::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IVynObjGenerator))
    return Answer(static_cast<IVynObjGenerator*>(this), ppv);
  return E_NOINTERFACE;
}

HRESULT FakeGenerator::Create(EObjectType t, IUnknown** out) {
  if (out == nullptr) return DISP_E_PARAMNOTOPTIONAL;
  *out = nullptr;
  // Counted before the type is checked, so refused types count too. Three calls with one
  // unsupported type leave creates at 3 and two sections in the log.
  ++m_log.creates;
  if (t != eObjTypePointSet && t != eObjTypeLineStrip) return E_NOINTERFACE;
  // A new section starts with one reference, which passes to the caller. The second one keeps it
  // readable through the log after the caller has released it, until FakeControl is destroyed.
  auto* s = new FakeSection(t);
  s->AddRef();  // the log's reference
  m_log.sections.push_back(s);
  *out = static_cast<ISection*>(s);  // the caller's reference
  return S_OK;
}

// ------------------------------------------------------------------ FakeDebugger

HRESULT FakeDebugger::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_I3DBugger64))
    return Answer(static_cast<I3DBugger64*>(this), ppv);
  return E_NOINTERFACE;
}

HRESULT FakeDebugger::ShowSection(ISection* section, LONG id, LONG option, LONG /*reserved*/) {
  std::string n;
  // A null section is still recorded, with an empty name. The name is copied, so the entry stays
  // valid after the section is gone.
  if (section != nullptr) {
    BSTR b = nullptr;
    if (SUCCEEDED(section->GetName(&b))) n = FromBstr(b);
    SysFreeString(b);
  }
  m_log.shown.push_back({n, id, option});
  return S_OK;
}

HRESULT FakeDebugger::Dump() {
  ++m_log.dumps;
  return S_OK;
}

HRESULT FakeDebugger::SetStream(BSTR name) {
  m_log.streams.push_back(FromBstr(name));
  return S_OK;
}

HRESULT FakeDebugger::GetStream(BSTR* name) {
  if (name == nullptr) return E_POINTER;
  *name = SysAllocStringUtf8(m_log.streams.empty() ? std::string() : m_log.streams.back());
  return S_OK;
}

HRESULT FakeDebugger::BeginSession() {
  ++m_log.sessions;
  return S_OK;
}

HRESULT FakeDebugger::BeginDump() {
  ++m_log.beginDumps;
  return S_OK;
}

// ------------------------------------------------------------------ FakeModel

HRESULT FakeModel::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IModel)) return Answer(static_cast<IModel*>(this), ppv);
  // Each query makes a new debugger whose creation reference goes straight to the caller, hence no
  // AddRef. All of them write to the same log, so calls through different debuggers end up in one
  // record.
  if (IsEqualIID(riid, IID_I3DBugger64) && m_hasDebugger) {
    *ppv = static_cast<I3DBugger64*>(new FakeDebugger(m_log));
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT FakeModel::GetSectionCount(int* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT FakeModel::GetItemCount(int* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT FakeModelProxy::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IModelEx)) return Answer(static_cast<IModelEx*>(this), ppv);
  // The answer is referenced on the model, not on the proxy, so it stays valid after the proxy has
  // gone.
  return m_model->QueryInterface(riid, ppv);
}

// ------------------------------------------------------------------ FakeFactory

HRESULT FakeFactory::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory))
    return Answer(static_cast<IClassFactory*>(this), ppv);
  return E_NOINTERFACE;
}

HRESULT FakeFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  // Read through a reference on every call, so a test can switch failure on or off after the
  // factory is registered.
  if (m_stats.failCreate) return E_OUTOFMEMORY;
  IUnknown* made = nullptr;
  if (m_kind == Kind::model)
    made = static_cast<IModelEx*>(new FakeModelProxy(new FakeModel(m_dbg, m_modelHasDebugger)));
  else
    made = static_cast<IVynObjGenerator*>(new FakeGenerator(m_gen));
  // The new object starts at one reference and a successful query adds the caller's. Release then
  // drops the first, or deletes the object if the query failed. When the model is asked for
  // IModel, the model goes from 1 to 2, the proxy is deleted here and releases it, and the caller
  // holds the model alone with 1.
  const HRESULT hr = made->QueryInterface(riid, ppv);
  made->Release();
  // Only objects that reached the caller count; an unsupported interface leaves the number as it
  // was.
  if (SUCCEEDED(hr)) ++m_stats.created;
  return hr;
}

HRESULT FakeFactory::LockServer(BOOL lock) {
  // Holds the balance, not the number of calls: two locks and one unlock leave 1.
  m_stats.locks += lock ? 1 : -1;
  return S_OK;
}

// ------------------------------------------------------------------ FakeControl

FakeControl::FakeControl(const Options& o) {
  // The library's module state looks the fakes up afresh, and gives them
  // back when they go (below).
  Ovo::theStateAnGeo = Ovo::AnGeoState();
  // Set before registration, so the first creation already sees the switches. The factories, and
  // the generators and debuggers made through them, keep references to this object's stats and
  // logs, so they must not be used after it is destroyed.
  modelStats.failCreate = o.failModelCreate;
  generatorStats.failCreate = o.failGeneratorCreate;
  if (o.registerModel) {
    m_modelFactory = new FakeFactory(FakeFactory::Kind::model, modelStats, debugger, generator, o.modelHasDebugger);
    CoRegisterClassFactory(CLSID_model, m_modelFactory);
  }
  if (o.registerGenerator) {
    // The debugger log and the flag are passed only because both kinds share a constructor;
    // CreateInstance reads them for the model kind alone.
    m_generatorFactory = new FakeFactory(FakeFactory::Kind::generator, generatorStats, debugger, generator, false);
    CoRegisterClassFactory(CLSID_VynObjGenerator, m_generatorFactory);
  }
}

FakeControl::~FakeControl() {
  // Done in the body, while the logs and stats still exist, because members are destroyed only
  // after the body ends.
  Ovo::theStateAnGeo = Ovo::AnGeoState();
  // Null when the options left this class unregistered, so only what was registered is revoked.
  if (m_modelFactory != nullptr) {
    CoRevokeClassFactory(CLSID_model);
    m_modelFactory->Release();
  }
  if (m_generatorFactory != nullptr) {
    CoRevokeClassFactory(CLSID_VynObjGenerator);
    m_generatorFactory->Release();
  }
  // Gives back the log's references from Create. A section whose caller has already released it is
  // deleted here, along with its tables unless they are held elsewhere.
  for (FakeSection* s : generator.sections) s->Release();
}

}  // namespace fakes
