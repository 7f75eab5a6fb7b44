// The suite's module framework: modules identified by GUIDs, a process-wide
// registry that routes requests between them, and the request objects QC
// (queries), OpC (operations) and Dictionary (string-keyed values).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/com.h"
#include "platform/guid.h"
#include "platform/wintypes.h"
#include "talvane.h"
#include "tulbl64/numeric.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// Module ids of the suite. Modules compare them by value; the address of
// each constant is also stable, for code that compares by identity.
extern const GUID DMID_ANGEO;
extern const GUID DMID_GEOM;
extern const GUID DMID_GEOMEX;
extern const GUID DMID_TALVANE;
extern const GUID DMID_DATAEXC;
extern const GUID DMID_QUADR;
extern const GUID DMID_VIEW;
extern const GUID DMID_MODELLER;
extern const GUID DMID_GRAPHICS;
extern const GUID DMID_TRIANGULATION;

// Equal module ids (null equals only null).
bool IsSameModuleId(const GUID* a, const GUID* b);

// A string-keyed bag of values. Each value has a type code:
enum EDictType : int {
  eDictAny = -1,  // for IsIn: any type
  eDictInt = 1,
  eDictDouble = 2,
  eDictString = 3,
  eDictPointer = 4,
  eDictBool = 5,
  eDictInterface = 6,  // an interface reference, held by the dictionary
  eDictVariant = 7,    // a VARIANT, copied in and out
};

// An interface reference kept as a dictionary value: copies add a
// reference, destruction releases it.
class DictInterface {
 public:
  explicit DictInterface(IUnknown* p = nullptr) : m_p(p) {
    if (m_p) m_p->AddRef();
  }
  DictInterface(const DictInterface& o) : DictInterface(o.m_p) {}
  DictInterface& operator=(const DictInterface& o) {
    DictInterface copy(o);
    std::swap(m_p, copy.m_p);
    return *this;
  }
  ~DictInterface() {
    if (m_p) m_p->Release();
  }
  IUnknown* Get() const { return m_p; }

 private:
  IUnknown* m_p;
};

// A VARIANT kept as a dictionary value (deep copies).
class DictVariant {
 public:
  explicit DictVariant(const VARIANT* v = nullptr) {
    VariantInit(&m_v);
    if (v) VariantCopy(&m_v, v);
  }
  DictVariant(const DictVariant& o) : DictVariant(&o.m_v) {}
  DictVariant& operator=(const DictVariant& o) {
    if (this != &o) VariantCopy(&m_v, &o.m_v);
    return *this;
  }
  ~DictVariant() { VariantClear(&m_v); }
  const VARIANT& Get() const { return m_v; }

 private:
  VARIANT m_v;
};

// Also a COM object answering IDictionary_Ovo (and IID_NativeObject with
// itself), under RefObj's counting: a dictionary on the stack or embedded
// that hands out its interface must be marked SetByVal first.
class Dictionary : public RefObj {
 public:
  Dictionary() = default;
  // Copies take the items; the count and the by-value mark are the copy's own.
  Dictionary(const Dictionary& o) : RefObj(o), m_items(o.m_items) {}
  Dictionary& operator=(const Dictionary& o) {
    m_items = o.m_items;
    return *this;
  }
  ~Dictionary() override = default;

  // IDictionary_Ovo and IUnknown: the part after AddRef; IID_NativeObject:
  // this dictionary without a reference; null out pointer 0x8002000F.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  // The dictionary behind an IDictionary_Ovo of this class; null for null
  // or another implementation.
  static Dictionary* GetInverse(IDictionary_Ovo* dictionary);

  // The key is present (with that type unless type is eDictAny).
  bool IsIn(const char* key, int type = eDictAny) const;
  // Type code of the key's value, 0 when absent.
  int GetType(const char* key) const;
  int GetCount() const { return static_cast<int>(m_items.size()); }
  bool Remove(const char* key);
  void RemoveAll() { m_items.clear(); }

  void SetInt(const char* key, int v);
  void SetDouble(const char* key, double v);
  void SetString(const char* key, const std::string& v);
  void SetPointer(const char* key, void* v);
  void SetBool(const char* key, bool v);
  void SetInterface(const char* key, IUnknown* v);
  void SetVariant(const char* key, const VARIANT& v);

  // False (v unchanged) when absent or of another type; GetInt also takes a
  // bool (0 or 1), GetDouble an int.
  bool GetInt(const char* key, int& v) const;
  bool GetDouble(const char* key, double& v) const;
  // 1e307 when absent.
  double GetDouble(const char* key) const;
  // Empty when absent or not a string.
  std::string GetString(const char* key) const;
  // Null when absent or not a pointer.
  void* GetPointer(const char* key) const;
  // eTriUndef when absent; a bool or an int (non-zero yes).
  int GetBool2(const char* key) const;
  // Null when absent or not an interface; no reference is added.
  IUnknown* GetInterface(const char* key) const;
  // False (v unchanged) when absent or not a VARIANT; else v is cleared and
  // receives a copy.
  bool GetVariant(const char* key, VARIANT& v) const;

  // IDictionary_Ovo over the items. Null keys and null out pointers give
  // 0x8002000F; a Get of an absent key or of another kind S_FALSE with the
  // output unchanged. Kinds: int, double, bool, string (BSTRs converted
  // through the ANSI code page), pointer, interface, variant; a three-state
  // value is kept as an int (-1, 0, 1) and read from an int in that range
  // or a bool.
  class XDictionary_Ovo : public IDictionary_Ovo {
   public:
    explicit XDictionary_Ovo(Dictionary* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Clear() override;
    HRESULT STDMETHODCALLTYPE GetCount(int* count) override;
    HRESULT STDMETHODCALLTYPE IsIn(char* key, EDictionaryType_Ovo type, VARIANT_BOOL* present) override;
    HRESULT STDMETHODCALLTYPE Remove(char* key) override;
    HRESULT STDMETHODCALLTYPE SetInt(char* key, int value) override;
    HRESULT STDMETHODCALLTYPE GetInt(char* key, int* value) override;
    HRESULT STDMETHODCALLTYPE SetDouble(char* key, double value) override;
    HRESULT STDMETHODCALLTYPE GetDouble(char* key, double* value) override;
    HRESULT STDMETHODCALLTYPE SetBool(char* key, VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE GetBool(char* key, VARIANT_BOOL* value) override;
    HRESULT STDMETHODCALLTYPE Set3State(char* key, ThreeState_Ovo value) override;
    HRESULT STDMETHODCALLTYPE Get3State(char* key, ThreeState_Ovo* value) override;
    HRESULT STDMETHODCALLTYPE SetString(char* key, BSTR value) override;
    HRESULT STDMETHODCALLTYPE GetString(char* key, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE SetVariant(char* key, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE GetVariant(char* key, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE SetInterface(char* key, IUnknown* value) override;
    HRESULT STDMETHODCALLTYPE GetInterface(char* key, IUnknown** value) override;
    HRESULT STDMETHODCALLTYPE SetPointer(char* key, LONG_PTR value) override;
    HRESULT STDMETHODCALLTYPE GetPointer(char* key, LONG_PTR* value) override;

   private:
    friend class Dictionary;
    Dictionary* m_pOwner;
  } m_xDictionary_Ovo{this};

 private:
  using Value = std::variant<int, double, std::string, void*, bool, DictInterface, DictVariant>;
  static int TypeOf(const Value& v);
  const Value* Find(const char* key) const;
  std::map<std::string, Value> m_items;
};

// A query request: asks a module (the target id) for an interface, an
// object or a value.
class QC {
 public:
  QC() = default;
  explicit QC(const GUID* module) : m_pModuleId(module) {}
  QC(const GUID* module, REFIID iid) : m_pModuleId(module), m_iid(iid) {}

  // Query code of a request for a new object of a type-library object type
  // (the generator's object types; 8 point set, 9 line strip): 1000 + type;
  // 0 for a negative type.
  static LONG EObjectTypeToQc(int objectType);

  // Records the answer: m_bFound and, for true, S_OK in m_hr.
  void ReturnFound(bool found);
  bool IsFound() const { return m_bFound; }

  const GUID* m_pModuleId = nullptr;  // target module
  IID m_iid = GUID_NULL;              // interface asked for
  void* m_pRequester = nullptr;       // the requesting object
  LONG m_nSubKind = 0;                // first numeric field
  void* m_pResult = nullptr;          // caller's result slot
  ULONGLONG m_nKey = 0;
  LONG m_nCode = 0;                   // command code
  LONG m_nTag = 0;                    // second numeric field
  bool m_bFlag = false;
  void* m_pObject = nullptr;          // object the request is about
  void* m_pOutput = nullptr;          // output (an interface, a buffer)
  void* m_pExtra[2] = {nullptr, nullptr};
  LONG m_nEventType = 0;              // event-type word
  LONG m_nEventParam = 0;             // the word after the event-type word
  double m_dValue = 0.0;              // first double
  LONG m_nFormat = 0;                 // format word
  BYTE m_byResult = 0;                // result byte
  HRESULT m_hr = E_FAIL;              // result of the last handling
  bool m_bFound = false;
};

// An operation request, answered by modules (routed by target id) and by
// objects through TulObject::Execute(OpC&).
class OpC {
 public:
  OpC() = default;
  explicit OpC(const GUID* module) : m_pModuleId(module) {}

  std::string m_strOperation;
  std::string m_strCommand;
  CObject* m_pObject = nullptr;
  std::string m_strObjectType;
  void* m_pResult = nullptr;
  std::string m_strTargetKind;
  const GUID* m_pModuleId = nullptr;  // target module
  bool m_bFlag = false;               // input flag in, answer out
};

// A module of the suite.
//
// Registration: Start registers the module in the process-wide registry
// under its id (the destructor and Stop take it out). Only started modules
// receive routed requests; a module that only sends (like the 2D library's
// routing module) is never started.
//
// Routing: the base request handlers (GetInterface, the Execute overloads,
// ConstructObject, Upgrade) take a request addressed to another module's id
// and hand it to the module registered under that id, answering its answer.
// A request addressed to this module's own id, to no id, or to an id with
// no registered module is not handled by the base: GetInterface answers
// E_NOINTERFACE (E_POINTER without output slot), the Execute overloads
// false (the QC's m_hr E_FAIL), ConstructObject and Upgrade null; the
// request's output stays null. Derived modules handle their own id and
// call the base for the rest.
class DynaModule : public CObject {
 public:
  enum EConfiguration : int { eConfigNone = 0, eConfig1 = 1, eConfigRouting = 2, eConfigSuite = 3 };

  DynaModule(const GUID* moduleId, int configuration);
  ~DynaModule() override;
  DynaModule(const DynaModule&) = delete;
  DynaModule& operator=(const DynaModule&) = delete;

  const GUID* GetModuleId() const { return m_pModuleId; }
  int GetConfiguration() const { return m_nConfiguration; }
  void SetConfiguration(int c) { m_nConfiguration = c; }
  void* GetModuleState() const { return m_pModuleState; }
  void SetModuleState(void* s) { m_pModuleState = s; }

  // Registers the module (configuration and owning library state as given);
  // false when another module already holds the id or the id is null.
  // Starting twice is harmless.
  bool Start(int configuration, void* moduleState = nullptr);
  bool Start() { return Start(m_nConfiguration, m_pModuleState); }
  void Stop();
  bool IsStarted() const { return m_bStarted; }

  // Users of this module (modules that call it); each is added once.
  bool AddUser(DynaModule* user);
  bool RemoveUser(DynaModule* user);
  bool IsUser(const DynaModule* user) const;
  int GetUserCount() const { return static_cast<int>(m_users.size()); }
  // Set on the user when it was added to a serving module.
  bool IsRegisteredAsUser() const { return m_bRegisteredAsUser; }

  // Virtual operations after the object base's, in slot order.
  virtual TulObject* ConstructObject(const char* type, Dictionary* dict);
  virtual bool Execute(const GUID* moduleId, const char* command, Dictionary* dict);
  virtual bool Execute(OpC& op);
  virtual bool Execute(QC& q);
  virtual CObject* Upgrade(CObject* object, QC& q);
  virtual HRESULT GetInterface(QC& q);

  bool IsOwnId(const GUID* id) const { return IsSameModuleId(id, m_pModuleId); }
  // The started module registered under the id; null when none.
  static DynaModule* FindModule(const GUID* id);

 protected:
  // The registered module a request for `id` goes to; null when the id is
  // null, this module's own, or not registered.
  DynaModule* RouteTarget(const GUID* id) const;

 private:
  const GUID* m_pModuleId;
  int m_nConfiguration;
  void* m_pModuleState = nullptr;
  bool m_bStarted = false;
  bool m_bRegisteredAsUser = false;
  std::vector<DynaModule*> m_users;
};

// Process-wide state of the base library.
class StateBaseLib {
 public:
  // The clients are .NET clients (names are returned as BSTRs).
  static bool IsNet();
  static void SetNet(bool net);
};

// Initialises the base library; later calls do nothing. Always true.
bool InitBaseLibDll();
// The library was initialised.
bool IsBaseLibInitialised();

OVO_NAMESPACE_END
