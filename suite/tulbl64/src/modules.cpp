// The module framework: the module registry, dictionaries and their COM part,
// query codes (QC), DynaModule and the base library's state.
#include "tulbl64/modules.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "tulbl64/nativeobject.h"
#include "tulbl64/vynstring.h"

// Keeps track of modules by id, forwards work between them, and stores typed values under text
// keys for native and COM callers alike. A DynaModule is listed when constructed but can be found
// by its id only between Start and Stop; the base Execute, Upgrade and GetInterface pass a request
// on to the module found under the request's id. The registry's map and list are used under one
// mutex. A Dictionary's COM part holds no values: it checks its arguments, calls its owner and
// turns the outcome into an HRESULT.
OVO_NAMESPACE_BEGIN

// Fixed ids of the suite's modules.
const GUID DMID_ANGEO = {0xFC436764, 0xBEC5, 0x44AE, {0xAD, 0x6B, 0xE5, 0xE5, 0x03, 0x5C, 0xA0, 0x6F}};
const GUID DMID_GEOM = {0xBFD09757, 0x383E, 0x4CCC, {0xBD, 0x13, 0xB4, 0x55, 0x39, 0xC8, 0x1F, 0xC8}};
const GUID DMID_GEOMEX = {0xD0CA17A3, 0xD710, 0x4F81, {0xB1, 0xDE, 0x33, 0xF4, 0x86, 0xA1, 0xDE, 0x7D}};
const GUID DMID_TALVANE = {0xBB62AAA4, 0xC89A, 0x4321, {0x95, 0x31, 0x6E, 0x32, 0x98, 0x30, 0x02, 0x7D}};
const GUID DMID_DATAEXC = {0x88C982E1, 0x8714, 0x416E, {0x9B, 0xD1, 0x4C, 0x05, 0x37, 0x89, 0xE8, 0x63}};
const GUID DMID_QUADR = {0x6A804CA8, 0xAA6D, 0x4EC3, {0x94, 0xB3, 0x27, 0xB9, 0x78, 0xE8, 0x29, 0xF8}};
const GUID DMID_VIEW = {0x8F16C6AD, 0xFE32, 0x48C5, {0x98, 0x1A, 0x3E, 0x26, 0xC6, 0x90, 0x7D, 0x40}};
const GUID DMID_MODELLER = {0xD8B72708, 0x2CC8, 0x4067, {0x8F, 0x07, 0xE8, 0x05, 0xD7, 0x07, 0xE0, 0xA8}};
const GUID DMID_GRAPHICS = {0x37297C86, 0xA717, 0x4EA1, {0xB3, 0xFB, 0xFB, 0x6A, 0xEA, 0x05, 0x7F, 0xEB}};
const GUID DMID_TRIANGULATION = {0x0D70AC69, 0x1CD6, 0x4CF3, {0x99, 0x60, 0x25, 0xD2, 0xF3, 0x2C, 0x23, 0x39}};

// Two null ids count as the same; a null and a real id do not.
bool IsSameModuleId(const GUID* a, const GUID* b) {
  if (!a || !b) return a == b;
  return IsEqualGUID(*a, *b);
}

// ---------------------------------------------------------------- registry
namespace {
// The map holds at most one started module per id. The list holds every living module, started or
// not, so that a destructor can reach all user lists.
struct Registry {
  // Not recursive: code that holds it must not call FindModule, Start or Stop, nor create or
  // destroy a module.
  std::mutex lock;
  std::map<GUID, DynaModule*, GuidLessFn> started;
  std::vector<DynaModule*> all;
};

// Built at the first call, so modules constructed during static initialisation find it ready
// whatever the order of the source files.
Registry& TheRegistry() {
  // Never destroyed: modules living in static storage of other libraries may
  // be destroyed after this library's statics.
  static Registry* r = new Registry;
  return *r;
}
}  // namespace

// ---------------------------------------------------------------- Dictionary
void Dictionary::SetInterface(const char* key, IUnknown* v) {
  if (key) m_items[key] = DictInterface(v);
}
void Dictionary::SetVariant(const char* key, const VARIANT& v) {
  if (key) m_items[key] = DictVariant(&v);
}

// Adds no reference for the caller; the COM part's GetInterface does that itself.
IUnknown* Dictionary::GetInterface(const char* key) const {
  const Value* p = Find(key);
  const DictInterface* i = p ? std::get_if<DictInterface>(p) : nullptr;
  return i ? i->Get() : nullptr;
}

bool Dictionary::GetVariant(const char* key, VARIANT& v) const {
  const Value* p = Find(key);
  const DictVariant* d = p ? std::get_if<DictVariant>(p) : nullptr;
  if (!d) return false;
  // Frees what v held, so v must be an initialised variant. When the entry is missing or of
  // another type, v is not touched.
  VariantClear(&v);
  return SUCCEEDED(VariantCopy(&v, &d->Get()));
}

HRESULT Dictionary::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return DISP_E_PARAMNOTOPTIONAL;
  *ppv = nullptr;
  if (IsEqualIID(iid, IID_IDictionary_Ovo) || IsEqualIID(iid, IID_IUnknown)) {
    *ppv = static_cast<IDictionary_Ovo*>(&m_xDictionary_Ovo);
    AddRef();
    return S_OK;
  }
  // Gives the object itself without counting a reference, so the caller must not release it for
  // this call.
  if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = this;
    return S_OK;
  }
  return E_NOINTERFACE;
}

// The cast gives null for a null pointer and for another class's implementation of the interface,
// so callers can tell a foreign dictionary by the null answer.
Dictionary* Dictionary::GetInverse(IDictionary_Ovo* dictionary) {
  auto* part = dynamic_cast<XDictionary_Ovo*>(dictionary);
  return part ? part->m_pOwner : nullptr;
}

namespace {
constexpr HRESULT kDictBadArg = DISP_E_PARAMNOTOPTIONAL;
}  // namespace

// The part has no count of its own; all three IUnknown methods go to the owner, which keeps
// identity and lifetime in one place.
HRESULT Dictionary::XDictionary_Ovo::QueryInterface(REFIID riid, void** ppv) {
  return m_pOwner->QueryInterface(riid, ppv);
}
ULONG Dictionary::XDictionary_Ovo::AddRef() { return m_pOwner->AddRef(); }
ULONG Dictionary::XDictionary_Ovo::Release() { return m_pOwner->Release(); }

HRESULT Dictionary::XDictionary_Ovo::Clear() {
  m_pOwner->RemoveAll();
  return S_OK;
}

HRESULT Dictionary::XDictionary_Ovo::GetCount(int* count) {
  if (!count) return kDictBadArg;
  *count = m_pOwner->GetCount();
  return S_OK;
}

// Asks for the stored type and converts nothing: an int entry is not reported as a double,
// although GetDouble would read it. A type code outside the cases gives false.
HRESULT Dictionary::XDictionary_Ovo::IsIn(char* key, EDictionaryType_Ovo type, VARIANT_BOOL* present) {
  if (!key || !present) return kDictBadArg;
  const int t = m_pOwner->GetType(key);
  bool in = false;
  switch (type) {
    case eDictTypeUnknown: in = t != 0; break;
    case eDictTypeInt: in = t == eDictInt; break;
    case eDictTypeDouble: in = t == eDictDouble; break;
    case eDictTypeBool: in = t == eDictBool; break;
    // Three-state values have no stored type of their own. A bool qualifies, and so does an int
    // from -1 to 1; an int of 2 does not.
    case eDictType3State: {
      int v = 0;
      in = t == eDictBool || (t == eDictInt && m_pOwner->GetInt(key, v) && v >= -1 && v <= 1);
      break;
    }
    case eDictTypeString: in = t == eDictString; break;
    case eDictTypeVariant: in = t == eDictVariant; break;
    case eDictTypeInterface: in = t == eDictInterface; break;
    case eDictTypePointer: in = t == eDictPointer; break;
  }
  *present = in ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT Dictionary::XDictionary_Ovo::Remove(char* key) {
  if (!key) return kDictBadArg;
  // S_FALSE says that there was nothing under the key, which is still a success code for
  // SUCCEEDED.
  return m_pOwner->Remove(key) ? S_OK : S_FALSE;
}

HRESULT Dictionary::XDictionary_Ovo::SetInt(char* key, int value) {
  if (!key) return kDictBadArg;
  m_pOwner->SetInt(key, value);
  return S_OK;
}

// Follows the owner's conversion, so a bool entry reads as 1 or 0. With S_FALSE the caller's value
// stays as it was.
HRESULT Dictionary::XDictionary_Ovo::GetInt(char* key, int* value) {
  if (!key || !value) return kDictBadArg;
  return m_pOwner->GetInt(key, *value) ? S_OK : S_FALSE;
}

HRESULT Dictionary::XDictionary_Ovo::SetDouble(char* key, double value) {
  if (!key) return kDictBadArg;
  m_pOwner->SetDouble(key, value);
  return S_OK;
}

HRESULT Dictionary::XDictionary_Ovo::GetDouble(char* key, double* value) {
  if (!key || !value) return kDictBadArg;
  return m_pOwner->GetDouble(key, *value) ? S_OK : S_FALSE;
}

HRESULT Dictionary::XDictionary_Ovo::SetBool(char* key, VARIANT_BOOL value) {
  if (!key) return kDictBadArg;
  // Any non-zero value is stored as true, not just VARIANT_TRUE.
  m_pOwner->SetBool(key, value != VARIANT_FALSE);
  return S_OK;
}

HRESULT Dictionary::XDictionary_Ovo::GetBool(char* key, VARIANT_BOOL* value) {
  if (!key || !value) return kDictBadArg;
  // Only real bool entries pass; without this check GetBool2 would read int entries as well.
  if (m_pOwner->GetType(key) != eDictBool) return S_FALSE;
  *value = m_pOwner->GetBool2(key) == eTriYes ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT Dictionary::XDictionary_Ovo::Set3State(char* key, ThreeState_Ovo value) {
  if (!key) return kDictBadArg;
  if (static_cast<int>(value) < -1 || static_cast<int>(value) > 1) return kDictBadArg;
  // Stored as an int, so GetInt reads it back too, whereas GetBool answers S_FALSE for it.
  m_pOwner->SetInt(key, static_cast<int>(value));
  return S_OK;
}

HRESULT Dictionary::XDictionary_Ovo::Get3State(char* key, ThreeState_Ovo* value) {
  if (!key || !value) return kDictBadArg;
  VARIANT_BOOL in = VARIANT_FALSE;
  // IsIn applies the same range rule, so an int entry outside -1 to 1 gives S_FALSE here.
  IsIn(key, eDictType3State, &in);
  if (!in) return S_FALSE;
  int v = 0;
  if (m_pOwner->GetType(key) == eDictBool)
    v = m_pOwner->GetBool2(key);
  else
    m_pOwner->GetInt(key, v);
  *value = static_cast<ThreeState_Ovo>(v);
  return S_OK;
}

HRESULT Dictionary::XDictionary_Ovo::SetString(char* key, BSTR value) {
  if (!key) return kDictBadArg;
  // Text is kept in the ANSI code page; characters it lacks become '?' and do not come back from
  // GetString.
  m_pOwner->SetString(key, VynString::BSTRToCString(value).GetString());
  return S_OK;
}

// The caller receives a new BSTR and frees it.
HRESULT Dictionary::XDictionary_Ovo::GetString(char* key, BSTR* value) {
  if (!key || !value) return kDictBadArg;
  if (m_pOwner->GetType(key) != eDictString) return S_FALSE;
  const std::string s = m_pOwner->GetString(key);
  *value = VynString::CStringToBSTR(CString(s));
  return *value ? S_OK : E_OUTOFMEMORY;
}

HRESULT Dictionary::XDictionary_Ovo::SetVariant(char* key, VARIANT* value) {
  if (!key || !value) return kDictBadArg;
  m_pOwner->SetVariant(key, *value);
  return S_OK;
}

HRESULT Dictionary::XDictionary_Ovo::GetVariant(char* key, VARIANT* value) {
  if (!key || !value) return kDictBadArg;
  if (m_pOwner->GetType(key) != eDictVariant) return S_FALSE;
  // Initialised, not cleared: the caller must pass a variant that owns nothing, and GetVariant's
  // VariantClear then meets valid content.
  VariantInit(value);
  return m_pOwner->GetVariant(key, *value) ? S_OK : E_FAIL;
}

HRESULT Dictionary::XDictionary_Ovo::SetInterface(char* key, IUnknown* value) {
  if (!key) return kDictBadArg;
  m_pOwner->SetInterface(key, value);
  return S_OK;
}

// The caller gets a reference of its own and must release it. An entry that holds a null interface
// gives S_OK with a null pointer.
HRESULT Dictionary::XDictionary_Ovo::GetInterface(char* key, IUnknown** value) {
  if (!key || !value) return kDictBadArg;
  if (m_pOwner->GetType(key) != eDictInterface) return S_FALSE;
  *value = m_pOwner->GetInterface(key);
  if (*value) (*value)->AddRef();
  return S_OK;
}

HRESULT Dictionary::XDictionary_Ovo::SetPointer(char* key, LONG_PTR value) {
  if (!key) return kDictBadArg;
  // Only the address is stored; LONG_PTR is as wide as a pointer, so it comes back unchanged.
  m_pOwner->SetPointer(key, reinterpret_cast<void*>(value));
  return S_OK;
}

HRESULT Dictionary::XDictionary_Ovo::GetPointer(char* key, LONG_PTR* value) {
  if (!key || !value) return kDictBadArg;
  if (m_pOwner->GetType(key) != eDictPointer) return S_FALSE;
  *value = reinterpret_cast<LONG_PTR>(m_pOwner->GetPointer(key));
  return S_OK;
}

// The numbers are positions in the Value variant, so reordering or adding alternatives there means
// changing the cases here. The default covers the last one, the variant.
int Dictionary::TypeOf(const Value& v) {
  switch (v.index()) {
    case 0: return eDictInt;
    case 1: return eDictDouble;
    case 2: return eDictString;
    case 3: return eDictPointer;
    case 4: return eDictBool;
    case 5: return eDictInterface;
    default: return eDictVariant;
  }
}

// Points into m_items, so the result must not be kept across a removal of the entry.
const Dictionary::Value* Dictionary::Find(const char* key) const {
  if (!key) return nullptr;
  auto it = m_items.find(key);
  return it == m_items.end() ? nullptr : &it->second;
}

bool Dictionary::IsIn(const char* key, int type) const {
  const Value* v = Find(key);
  return v && (type == eDictAny || TypeOf(*v) == type);
}

int Dictionary::GetType(const char* key) const {
  const Value* v = Find(key);
  // 0 stands for no entry; the COM part's IsIn relies on that for eDictTypeUnknown.
  return v ? TypeOf(*v) : 0;
}

bool Dictionary::Remove(const char* key) { return key && m_items.erase(key) > 0; }

// Like the other setters, replaces an entry of whatever type under the same key and ignores a null
// key.
void Dictionary::SetInt(const char* key, int v) {
  if (key) m_items[key] = v;
}
void Dictionary::SetDouble(const char* key, double v) {
  if (key) m_items[key] = v;
}
void Dictionary::SetString(const char* key, const std::string& v) {
  if (key) m_items[key] = v;
}
void Dictionary::SetPointer(const char* key, void* v) {
  if (key) m_items[key] = v;
}
void Dictionary::SetBool(const char* key, bool v) {
  if (key) m_items[key] = v;
}

// Reads int entries and, as 1 or 0, bool entries. A double is refused, not truncated, and v then
// keeps its value.
bool Dictionary::GetInt(const char* key, int& v) const {
  const Value* p = Find(key);
  if (!p) return false;
  if (const int* i = std::get_if<int>(p)) {
    v = *i;
    return true;
  }
  if (const bool* b = std::get_if<bool>(p)) {
    v = *b ? 1 : 0;
    return true;
  }
  return false;
}

// Widens an int entry to double but refuses a bool, unlike GetInt.
bool Dictionary::GetDouble(const char* key, double& v) const {
  const Value* p = Find(key);
  if (!p) return false;
  if (const double* d = std::get_if<double>(p)) {
    v = *d;
    return true;
  }
  if (const int* i = std::get_if<int>(p)) {
    v = *i;
    return true;
  }
  return false;
}

double Dictionary::GetDouble(const char* key) const {
  // Stays in place when the entry is missing or not a number, since the other overload writes only
  // on success.
  double v = TUL_UNSET;
  GetDouble(key, v);
  return v;
}

// A missing entry, one of another type and an empty text all give the empty string; GetType tells
// them apart.
std::string Dictionary::GetString(const char* key) const {
  const Value* p = Find(key);
  if (!p) return {};
  const std::string* s = std::get_if<std::string>(p);
  return s ? *s : std::string();
}

void* Dictionary::GetPointer(const char* key) const {
  const Value* p = Find(key);
  if (!p) return nullptr;
  void* const* q = std::get_if<void*>(p);
  return q ? *q : nullptr;
}

int Dictionary::GetBool2(const char* key) const {
  const Value* p = Find(key);
  if (!p) return eTriUndef;
  if (const bool* b = std::get_if<bool>(p)) return *b ? eTriYes : eTriNo;
  // Every non-zero int counts as yes, -1 included, while Get3State hands a stored -1 back
  // unchanged.
  if (const int* i = std::get_if<int>(p)) return *i ? eTriYes : eTriNo;
  return eTriUndef;
}

// ---------------------------------------------------------------- QC
LONG QC::EObjectTypeToQc(int objectType) { return objectType < 0 ? 0 : 1000 + objectType; }

// Not found leaves m_hr alone, so an error code set earlier survives.
void QC::ReturnFound(bool found) {
  m_bFound = found;
  if (found) m_hr = S_OK;
}

// ---------------------------------------------------------------- DynaModule
DynaModule::DynaModule(const GUID* moduleId, int configuration)
    : m_pModuleId(moduleId), m_nConfiguration(configuration) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  // Listed but not yet reachable by id; that takes Start. The id is kept as a pointer, so the GUID
  // must outlive the module.
  r.all.push_back(this);
}

DynaModule::~DynaModule() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  if (m_bStarted && m_pModuleId) {
    auto it = r.started.find(*m_pModuleId);
    // The entry goes only if it is this module's own.
    if (it != r.started.end() && it->second == this) r.started.erase(it);
  }
  r.all.erase(std::remove(r.all.begin(), r.all.end(), this), r.all.end());
  // No serving module keeps a pointer to a module that is gone.
  for (DynaModule* m : r.all) m->m_users.erase(std::remove(m->m_users.begin(), m->m_users.end(), this), m->m_users.end());
}

// Fails without an id or while another module is started under it. Starting the same module again
// succeeds and takes the new configuration; a null moduleState keeps the earlier one.
bool DynaModule::Start(int configuration, void* moduleState) {
  if (!m_pModuleId) return false;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  auto it = r.started.find(*m_pModuleId);
  if (it != r.started.end() && it->second != this) return false;
  r.started[*m_pModuleId] = this;
  m_nConfiguration = configuration;
  if (moduleState) m_pModuleState = moduleState;
  m_bStarted = true;
  return true;
}

void DynaModule::Stop() {
  if (!m_bStarted || !m_pModuleId) return;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  auto it = r.started.find(*m_pModuleId);
  if (it != r.started.end() && it->second == this) r.started.erase(it);
  // The module remains in the registry's full list and can be started again.
  m_bStarted = false;
}

// False for null, for the module itself and for a user already listed, so m_users holds no
// duplicates.
bool DynaModule::AddUser(DynaModule* user) {
  if (!user || user == this) return false;
  if (IsUser(user)) return false;
  m_users.push_back(user);
  user->m_bRegisteredAsUser = true;
  return true;
}

bool DynaModule::RemoveUser(DynaModule* user) {
  auto it = std::find(m_users.begin(), m_users.end(), user);
  if (it == m_users.end()) return false;
  m_users.erase(it);
  return true;
}

bool DynaModule::IsUser(const DynaModule* user) const {
  return std::find(m_users.begin(), m_users.end(), user) != m_users.end();
}

// The lock ends with the call and the pointer holds no claim on the module, so the caller must see
// to it that the module lives while it is used.
DynaModule* DynaModule::FindModule(const GUID* id) {
  if (!id) return nullptr;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  auto it = r.started.find(*id);
  return it == r.started.end() ? nullptr : it->second;
}

// Null for a missing id, the module's own id or one that nobody has started. Leaving itself out
// keeps the forwarding methods from calling themselves without end.
DynaModule* DynaModule::RouteTarget(const GUID* id) const {
  if (!id || IsOwnId(id)) return nullptr;
  DynaModule* m = FindModule(id);
  return m == this ? nullptr : m;
}

TulObject* DynaModule::ConstructObject(const char*, Dictionary*) { return nullptr; }

bool DynaModule::Execute(const GUID* moduleId, const char* command, Dictionary* dict) {
  DynaModule* m = RouteTarget(moduleId);
  // The registry lock is already released here, so the target may look up or start modules while
  // it executes.
  return m ? m->Execute(moduleId, command, dict) : false;
}

bool DynaModule::Execute(OpC& op) {
  DynaModule* m = RouteTarget(op.m_pModuleId);
  return m ? m->Execute(op) : false;
}

bool DynaModule::Execute(QC& q) {
  DynaModule* m = RouteTarget(q.m_pModuleId);
  if (!m) {
    // Set only when there is no target; otherwise the target's answer and its m_hr stand.
    q.m_hr = E_FAIL;
    return false;
  }
  return m->Execute(q);
}

CObject* DynaModule::Upgrade(CObject* object, QC& q) {
  DynaModule* m = RouteTarget(q.m_pModuleId);
  return m ? m->Upgrade(object, q) : nullptr;
}

HRESULT DynaModule::GetInterface(QC& q) {
  DynaModule* m = RouteTarget(q.m_pModuleId);
  if (!m) {
    q.m_hr = E_NOINTERFACE;
    return E_NOINTERFACE;
  }
  HRESULT hr = m->GetInterface(q);
  // The result is both returned and stored in the query, so the two agree whatever the target
  // wrote there.
  q.m_hr = hr;
  return hr;
}

// ---------------------------------------------------------------- StateBaseLib
namespace {
// Atomic, so threads can read and set these flags without a lock.
std::atomic<bool> g_bNet{false};
std::atomic<bool> g_bInit{false};
}  // namespace

bool StateBaseLib::IsNet() { return g_bNet.load(); }
void StateBaseLib::SetNet(bool net) { g_bNet.store(net); }

// Only raises the flag, so repeated calls do no harm, and it answers true each time.
bool InitBaseLibDll() {
  g_bInit.store(true);
  return true;
}

bool IsBaseLibInitialised() { return g_bInit.load(); }

OVO_NAMESPACE_END
