// AnGeoState: the library's state (model, debug viewer, object generator),
// sessions, dump streams and sections shown.
#include "geometry/base/LibState.h"

#include <cstdio>
#include <cstring>

#include "platform/kernel.h"

// Connects the library to the debug viewer and the object generator, and passes dump calls on to
// them. Init does the connecting, first through COM and then through module requests, and GetDbg,
// GetGenerator, BeginSession, Create and ShowSection reach it on demand. BeginDump and Dump do
// not, so they have no effect until something has connected the state. The state holds one
// reference on each interface it keeps and counts the CoInitialize calls it must balance.
OVO_NAMESPACE_BEGIN

namespace {
template <class I>
void SafeRelease(I*& p) {
  if (p != nullptr) {
    p->Release();
    p = nullptr;
  }
}
// Adds a reference for a new holder and passes the pointer on; null goes through unchanged.
template <class I>
I* TakeRef(I* p) {
  if (p != nullptr) p->AddRef();
  return p;
}
}  // namespace

// Only the low 32 bits are printed, padded to 8 characters including the 0x: 0x12345678 prints as
// "0x12345678", while 0x1234 gets two leading spaces. A long class name is cut to fit the buffer.
std::string DumpSectionName(const char* className, const void* object) {
  char buf[128];
  const auto low = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(object) & 0xFFFFFFFFu);
  std::snprintf(buf, sizeof buf, "%s %#8x", className != nullptr ? className : "", low);
  return buf;
}

// The CoInitialize count is not copied and starts at 0, because each state balances only the calls
// it made itself.
AnGeoState::AnGeoState(const AnGeoState& o)
    : m_pModel(TakeRef(o.m_pModel)),
      m_pDbg(TakeRef(o.m_pDbg)),
      m_pGenerator(TakeRef(o.m_pGenerator)),
      m_strStream(o.m_strStream),
      m_strUnits(o.m_strUnits),
      m_nDecimals(o.m_nDecimals),
      m_nLength1(o.m_nLength1),
      m_nLength2(o.m_nLength2),
      m_bDumpLocked(o.m_bDumpLocked),
      m_bUseCOM(o.m_bUseCOM) {}

AnGeoState& AnGeoState::operator=(const AnGeoState& o) {
  if (this == &o) return *this;
  // The new references are taken before the old ones are released, so an object held by both
  // states cannot reach a count of zero in between.
  IModel* model = TakeRef(o.m_pModel);
  I3DBugger64* dbg = TakeRef(o.m_pDbg);
  IVynObjGenerator* gen = TakeRef(o.m_pGenerator);
  SafeRelease(m_pModel);
  SafeRelease(m_pDbg);
  SafeRelease(m_pGenerator);
  m_pModel = model;
  m_pDbg = dbg;
  m_pGenerator = gen;
  m_strStream = o.m_strStream;
  m_strUnits = o.m_strUnits;
  m_nDecimals = o.m_nDecimals;
  m_nLength1 = o.m_nLength1;
  m_nLength2 = o.m_nLength2;
  m_bDumpLocked = o.m_bDumpLocked;
  m_bUseCOM = o.m_bUseCOM;
  return *this;
}

AnGeoState::~AnGeoState() { ReleaseAll(); }

// The interfaces go first, because COM must still be initialised while its objects are released.
void AnGeoState::ReleaseAll() {
  SafeRelease(m_pDbg);
  SafeRelease(m_pModel);
  SafeRelease(m_pGenerator);
  for (; m_nComInits > 0; --m_nComInits) CoUninitialize();
}

// A held model ends the call at once, without selecting the stream. On the module route the model
// stays null, so each later call comes through here again and selects the stream anew.
bool AnGeoState::Init(const char* stream, bool /*reserved*/) {
  if (m_pModel != nullptr) return true;
  bool viaCom = false;
  if (m_bUseCOM) {
    viaCom = GetDebugInterfaces(false);
    if (!viaCom) OutputDebugStringA("GetDebugInterfaces() failed. Trying directly...\n");
  }
  if (!viaCom) {
    if (m_pDbg == nullptr) {
      QC q(&DMID_GEOM, IID_I3DBugger64);
      q.m_pObject = this;
      q.m_nSubKind = kSubKindDebugger;
      const HRESULT hr = dynaModuleAnGeo.GetInterface(q);
      if (FAILED(hr) || q.m_pOutput == nullptr) return false;
      m_pDbg = static_cast<I3DBugger64*>(q.m_pOutput);
    }
    if (m_pGenerator == nullptr) {
      // The generator is asked for under one module id first and under the geometry module's id
      // second; Init fails only when both requests fail.
      QC q(&DMID_TALVANE, IID_IVynObjGenerator);
      q.m_pObject = this;
      HRESULT hr = dynaModuleAnGeo.GetInterface(q);
      if (FAILED(hr) || q.m_pOutput == nullptr) {
        QC g(&DMID_GEOM, IID_IVynObjGenerator);
        g.m_pObject = this;
        hr = dynaModuleAnGeo.GetInterface(g);
        if (FAILED(hr) || g.m_pOutput == nullptr) return false;
        m_pGenerator = static_cast<IVynObjGenerator*>(g.m_pOutput);
      } else {
        m_pGenerator = static_cast<IVynObjGenerator*>(q.m_pOutput);
      }
    }
  }
  // The COM route yields only the model and the generator, so the debugger is queried from the
  // model here. QueryInterface returns it with a reference that the state keeps.
  if (m_pDbg == nullptr) {
    if (m_pModel == nullptr) return false;
    void* p = nullptr;
    if (FAILED(m_pModel->QueryInterface(IID_I3DBugger64, &p)) || p == nullptr) return false;
    m_pDbg = static_cast<I3DBugger64*>(p);
  }
  SelectStream(stream != nullptr ? std::string(stream) : GetCurStreamName());
  return true;
}

bool AnGeoState::GetDebugInterfaces(bool /*reserved*/) {
  if (m_pDbg != nullptr || m_pModel != nullptr) return true;
  // Each step that fails gives back what the steps before it acquired.
  if (SUCCEEDED(CoInitialize(nullptr))) ++m_nComInits;
  const auto giveUp = [this] {
    if (m_nComInits > 0) {
      CoUninitialize();
      --m_nComInits;
    }
    return false;
  };

  IClassFactory* factory = nullptr;
  if (FAILED(CoGetClassObject(CLSID_model, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                              reinterpret_cast<void**>(&factory))) ||
      factory == nullptr)
    return giveUp();
  IModelEx* proxy = nullptr;
  const HRESULT hrModel = factory->CreateInstance(nullptr, IID_IModelEx, reinterpret_cast<void**>(&proxy));
  factory->Release();
  if (FAILED(hrModel) || proxy == nullptr) return giveUp();

  IClassFactory* genFactory = nullptr;
  if (FAILED(CoGetClassObject(CLSID_VynObjGenerator, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                              reinterpret_cast<void**>(&genFactory))) ||
      genFactory == nullptr) {
    proxy->Release();
    return giveUp();
  }
  IVynObjGenerator* gen = nullptr;
  const HRESULT hrGen = genFactory->CreateInstance(nullptr, IID_IVynObjGenerator, reinterpret_cast<void**>(&gen));
  genFactory->Release();
  if (FAILED(hrGen) || gen == nullptr) {
    proxy->Release();
    return giveUp();
  }

  void* model = nullptr;
  const HRESULT hrQuery = proxy->QueryInterface(IID_IModel, &model);
  proxy->Release();
  if (FAILED(hrQuery) || model == nullptr) {
    gen->Release();
    return giveUp();
  }
  // Members change only after every step has succeeded. A generator from an earlier module request
  // is released before it is replaced.
  SafeRelease(m_pGenerator);
  m_pGenerator = gen;
  m_pModel = static_cast<IModel*>(model);
  return true;
}

// The result of Init is ignored: the caller gets whatever pointer is held and must test it for
// null.
I3DBugger64* AnGeoState::GetDbg(const char* stream) {
  Init(stream);
  return m_pDbg;
}

IVynObjGenerator* AnGeoState::GetGenerator(const char* stream) {
  Init(stream);
  return m_pGenerator;
}

void AnGeoState::Create(EObjectType type, IUnknown** out) {
  if (out == nullptr) return;
  *out = nullptr;
  if (IVynObjGenerator* gen = GetGenerator(nullptr); gen != nullptr) {
    gen->Create(type, out);
    return;
  }
  // Without a generator, the geometry module is asked directly, and only for point sets and line
  // strips; for other types the out pointer stays null.
  if (type != eObjTypePointSet && type != eObjTypeLineStrip) return;
  QC q(&DMID_GEOM, IID_ISection);
  q.m_pObject = this;
  q.m_nCode = QC::EObjectTypeToQc(type);
  if (SUCCEEDED(dynaModuleAnGeo.GetInterface(q)) && q.m_pOutput != nullptr) *out = static_cast<IUnknown*>(q.m_pOutput);
}

void AnGeoState::BeginSession() {
  Init(nullptr);
  if (m_pDbg != nullptr) m_pDbg->BeginSession();
}

void AnGeoState::BeginDump() {
  if (m_pDbg != nullptr) m_pDbg->BeginDump();
}

void AnGeoState::Dump() {
  if (!m_bDumpLocked && m_pDbg != nullptr) m_pDbg->Dump();
}

// The module writes the name into the local buffer through the output pointer. The buffer starts
// zeroed, so a request that writes nothing gives an empty name.
std::string AnGeoState::GetCurStreamName() {
  char buffer[kStreamNameSize] = {};
  QC q(&DMID_GEOM);
  q.m_nCode = kCodeCurStreamName;
  q.m_nTag = kTagCurStreamName;
  q.m_pOutput = buffer;
  dynaModuleAnGeo.Execute(q);
  // The module may fill the whole buffer: never read past it.
  return std::string(buffer, strnlen(buffer, kStreamNameSize));
}

void AnGeoState::SelectStream(const std::string& name) {
  if (m_pDbg == nullptr) return;
  BSTR b = SysAllocStringUtf8(name);
  m_pDbg->SetStream(b);
  SysFreeString(b);
}

// Remembers one name, not a stack of them. With "Dump" current, Set3DPush(false) stores "Dump" and
// selects "Dump2D", and PopStream then returns to "Dump". If the wanted stream is already current,
// the stored name stays as it was.
void AnGeoState::Set3DPush(bool is3D) {
  const std::string wanted = GetStreamName(is3D);
  const std::string current = GetCurStreamName();
  if (current != wanted) {
    m_strStream = current;
    SelectStream(wanted);
  }
}

void AnGeoState::PopStream() {
  if (!m_strStream.empty() && GetCurStreamName() != m_strStream) SelectStream(m_strStream);
}

void AnGeoState::ShowSection(ISection* section, const void* object, LONG option) {
  if (section == nullptr) return;
  I3DBugger64* dbg = GetDbg(nullptr);
  if (dbg == nullptr) return;
  // The identifier is the low 32 bits of the address, so it can be negative as a LONG, and two
  // objects 4 GB apart would share it.
  const auto id = static_cast<LONG>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(object)));
  // The section is not released here; the caller keeps its reference.
  dbg->ShowSection(section, id, option, 0);
}

OVO_NAMESPACE_END
