// DynaModuleTalvo: the control library's own module of the suite's module
// framework (module id DMID_TALVANE), held in the global dynaModuleTalvoCtrl.
// It registers the control as a user of the geometry and modeller modules,
// is the suite's technology "Ovo" (ITechnology_Ovo) and keeps the control's
// global API object.
#pragma once

#include <cstdint>

#include "talvane.h"
#include "tulbl64/modules.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class TulApiComProxy;

class DynaModuleTalvo : public DynaModule {
 public:
  DynaModuleTalvo();
  // Releases the held API object.
  ~DynaModuleTalvo() override;

  // Adds this module as a user of dynaModuleGeom, then of
  // dynaModuleModeller, once (the base's registered flag).
  void RegisterAsUser();

  // The request this module serves: a model loaded or saved through a
  // control's SerializeModel.
  static constexpr ULONGLONG kKindSerialize = 5;  // QC::m_nKey
  static constexpr LONG kSubKindSerialize = 2;    // QC::m_nSubKind

  using DynaModule::Execute;
  // Kind 5, sub-kind 2 with an object: m_pObject the Model, m_pRequester
  // the control (a VynGLCtrl as CObject*), m_bFlag the store flag,
  // m_pExtra[0] and [1] the path and a second text (char strings); the
  // format is detected from the path. The answer is SerializeModel's
  // (false without a control or a model); a result the context holds goes
  // into m_pResult. Every other request answers false and is not routed
  // onwards. The answer is recorded with ReturnFound.
  bool Execute(QC& q) override;
  // Always null.
  CObject* Upgrade(CObject* object, QC& q) override;
  // RegisterAsUser, then: the object generator's interfaces
  // (IVynObjGenerator, IObjectGenerator_Ovo) wait for the object generator
  // and, like every other IID, answer 0x80004002; the output stays null.
  HRESULT GetInterface(QC& q) override;

  // ITechnology_Ovo and IUnknown: the technology part after AddRef; other
  // IIDs 0x80004002 with the output null; a null output 0x8002000F.
  virtual HRESULT QueryInterface(REFIID iid, void** out);
  // Lowers the count only while it is 2 or more: it never reaches 0 (the
  // module is a global). Answers the count.
  virtual ULONG Release();
  virtual ULONG AddRef();

  // The held API object, built first when none is held (building registers
  // it here). No reference is added for the caller.
  TulApiComProxy* GetApiObject();
  // IGlobalAPI_Tul of GetApiObject (one reference for the caller), or null.
  IGlobalAPI_Tul* GetGlobalApi();
  // Releases the held object and holds proxy (adding a reference).
  void SetApiObject(TulApiComProxy* proxy);

  // The technology: the module's own IUnknown methods, the name "Ovo";
  // everything it does not offer answers 0x80004002.
  class XTechnology_Ovo : public ITechnology_Ovo {
   public:
    explicit XTechnology_Ovo(DynaModuleTalvo* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // "Ovo" as a new BSTR; S_OK, also for a null name (nothing written).
    HRESULT STDMETHODCALLTYPE GetTechnologyName(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE GetGlobalObjectPointer(char* name, void** pointer) override;
    HRESULT STDMETHODCALLTYPE GetPointer(char* name, void** pointer) override;
    HRESULT STDMETHODCALLTYPE GetInterface(LONGLONG pointer, char* pointerType, char* interfaceName,
                                           void** object) override;
    LONG STDMETHODCALLTYPE execute(LONGLONG object, char* operation, LONGLONG param0, LONGLONG param1) override;
    // 0x8002000F when either is null; 0x8000FFFF when the object behind
    // implementnObj (IID_NativeObject) is not a control. Else func becomes
    // that control's direct application callback (a TalvaneAppCallback).
    HRESULT STDMETHODCALLTYPE SetTechnologyToAppCallback(LONGLONG func, IUnknown* implementnObj) override;
    // GetInterface without the context.
    HRESULT STDMETHODCALLTYPE GetInterface2(LONGLONG pointer, char* pointerType, IUnknown* context,
                                            char* interfaceName, void** object) override;
    // The reserved slot: 0x80004001.
    HRESULT STDMETHODCALLTYPE Reserved8() override;

   private:
    DynaModuleTalvo* m_pOwner;
  } m_xTechnology_Ovo{this};

 private:
  std::uint32_t m_nRef = 0;
  TulApiComProxy* m_pApiObject = nullptr;  // one counted reference
};

extern DynaModuleTalvo dynaModuleTalvoCtrl;

OVO_NAMESPACE_END
