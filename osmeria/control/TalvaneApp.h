// The control library's application and module objects, its class
// factories and registration.
//
// Static objects, built when the library is loaded (in this order, all in
// TalvaneStatics.cpp): the eight class factories, dynaModuleTalvoCtrl, the
// module-state record, the default background colour and theApp; then the
// load hook, which runs theApp's InitInstance. When that fails the library
// stays loaded but refuses service: DllGetClassObject answers
// CLASS_E_CLASSNOTAVAILABLE and the other exports E_FAIL.
//
// Class ids and program ids (TalvaneStatics.cpp):
//   TalvaneCtrl          {1BF74BAF-DAB3-4A68-A6EC-409E7AAA24BB} "TALVANE.TalvaneCtrl.1"
//   TulApiComProxy       {DA3EF301-E066-42EE-BCF4-4EAFCB41DCB5} "TALVANE.TULAPI.1"
//   ModelProxy           {E70C92E2-0F1B-4D3C-8DDB-C50374604FB6} "TALVANE.Model.1"
//   Sect3DProxy          {44886EA6-F4FC-420A-A27B-BF095946D608} "TALVANE.Section3D.1"
//   SectSORProxy         {BF14B870-93AF-4822-89F3-A78ED9207483} "TALVANE.SectionSOR.1"
//   VynObjGenerator      {CBFE8FE5-5873-48B1-8F10-678D818E218E} "TALVANE.VynObjGenerator.1"
//   TalvanePropPage      {A6BA1ACE-E431-4400-9562-F6563E8B8071} "TALVANE.TalvanePropPage.1"
//   TalvoPropPageRender  {7ADF34BD-8B02-41D8-A52C-7EBA3A0E7FE1} "Talvane.TalvoPropPageRender"
// A factory whose class is not part of the library yet (none of the eight
// is) has no run-time class: it registers its keys, and DllGetClassObject
// answers CLASS_E_CLASSNOTAVAILABLE for it.
//
// Log entries of this library: "241" the class library's start failed,
// "264"/"265" the type library or the factories could not be registered,
// "344 <key>" the in-process server key cannot be opened, "345" the own path
// is unknown, "346" the in-process server path cannot be written (each of
// the last three with the last error's text), "347 <code>" InitGeomDll
// answered false (the start goes on), "348 <path>" a control's model file
// could not be loaded (the control keeps the model it held).
#pragma once

#include "Registration.h"
#include "common/ModuleFolders.h"
#include "platform/afxctl.h"
#include "platform/registry.h"
#include "tulmod64/ModellerModule.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class VynGLCtrl;
class Model;
class Color;

// The control's default background colour (0.78, 0.98, 1.0).
extern const Color kDefaultBackground;

// HRESULTs of registration and unregistration.
constexpr HRESULT kRegistrationFailed = MAKE_HR(0x80040201u);    // SELFREG_E_CLASS
constexpr HRESULT kUnregistrationFailed = MAKE_HR(0x80040200u);  // SELFREG_E_TYPELIB

extern const GUID kTypeLibId;  // {11B9E887-5331-431E-9348-BA3F6C1CB487}
constexpr WORD kTypeLibMajor = 1;
constexpr WORD kTypeLibMinor = 3;
extern const CLSID CLSID_TalvaneCtrl;  // {1BF74BAF-DAB3-4A68-A6EC-409E7AAA24BB}

// Log codes (written as the entry's leading number).
enum ELogCode : uint32_t {
  eLogStartFailed = 241,
  eLogTypeLibNotRegistered = 264,
  eLogFactoriesNotRegistered = 265,
  eLogInprocKeyNotOpened = 344,
  eLogOwnPathUnknown = 345,
  eLogInprocPathNotWritten = 346,
  eLogGeomInitFailed = 347,
  eLogModelNotLoaded = 348,
};

class VynControlModule;

// The module-state record: the module object, null until InitInstance
// stores it.
class ModuleState {
 public:
  void SetModule(VynControlModule* module) { m_pModule = module; }
  VynControlModule* GetModule() const { return m_pModule; }
  // The module's folder services and log; null while no module is stored.
  ModuleFolders* GetFolders() const;
  LogFile* GetLog() const;

 private:
  VynControlModule* m_pModule = nullptr;
};
extern ModuleState theModuleState;

// The control library's module: the class library's control module on the
// modeller's module base, with the folder services and the log.
class VynControlModule : public COleControlModule, public TulControlModule, public ModuleFolders {
 public:
  // Sets Open CASCADE Technology up for the control's file (GetBinaryPath).
  VynControlModule();
  ~VynControlModule() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // The in-process server key of the control's class under
  // HKEY_CLASSES_ROOT\CLSID, for reading (KEY_READ) or with full access;
  // null (entry "344 <key>") when it cannot be opened.
  HKEY OpenInprocServerKey(bool readOnly);
  // Writes the control's own long path as the in-process server when the
  // path holds a dot before its extension. Always true.
  bool RepairInprocServerPath();
  // Opens the model explorer of the suite, when its library is there.
  void LaunchModelExplorer(Model* model, VynGLCtrl* control);
  CString GetBinaryPath() { return ModuleFolders::GetBinaryPath(); }

  // The control's class id; false in this class.
  virtual bool GetControlClsid(CLSID& clsid) const;

 protected:
  HMODULE GetInstanceHandle() const override;
  bool HasInstanceHandle() const override;
};

class CTalvaneApp : public VynControlModule {
 public:
  // Records the control's file name "Osmeria.ocx".
  CTalvaneApp();
  BOOL InitInstance() override;
  int ExitInstance() override;
  bool GetControlClsid(CLSID& clsid) const override;
};
extern CTalvaneApp theApp;

// The control's factory: registers the control class.
class TalvaneCtrlFactory : public COleObjectFactory {
 public:
  TalvaneCtrlFactory();
  BOOL UpdateRegistry(BOOL bRegister) override;
};

// Whether the load hook's InitInstance succeeded.
bool IsLibraryStarted();

OVO_NAMESPACE_END
