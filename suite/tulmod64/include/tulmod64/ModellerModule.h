// The modeller's module on Open CASCADE Technology: the module object
// dynaModuleModeller and the control module base TulControlModule that sets
// Open CASCADE Technology up before any module starts.
#pragma once

#include <string>

#include "platform/afxext.h"
#include "tulbl64/modules.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// The modeller's module, registered under DMID_MODELLER.
//
// Requests it serves itself (module id DMID_MODELLER): the command
// "Construct" with "Need" = "Triangulator" makes the triangulator of the
// "BRep" geometry under "Geometry" (OccBRepTriangulator::Construct); a QC of command code
// DataExchangeManager::kCodeSerialize whose object is a PC loads or saves
// that model file (OccModelFiles::Persist) and answers its result. The
// control's registration request (command code 25, sub-kind 15) answers
// false, as does every other request to this id; requests to other ids are
// routed by the base.
class DynaModuleWox : public DynaModule {
 public:
  // Command code and sub-kind of the control's registration request.
  static constexpr LONG kCodeRegistration = 25;
  static constexpr LONG kSubKindRegistration = 15;

  DynaModuleWox();

  // Joins the library's extension record and registers the module with
  // configuration 3. False only when another module holds the id; a second
  // start is harmless and answers true.
  bool StartTul_OCC_AppDll();
  // Stops the module; 0.
  int ExitInstance();

  using DynaModule::Execute;
  bool Execute(const GUID* moduleId, const char* command, Dictionary* dict) override;
  bool Execute(QC& q) override;
};

extern AFX_EXTENSION_MODULE modellerExtensionModule;
extern DynaModuleWox dynaModuleModeller;

// The control library's module base on the modeller: sets Open CASCADE
// Technology up for the control's file (SetupOCC) and tears it down again.
class TulControlModule {
 public:
  TulControlModule() = default;
  TulControlModule(const TulControlModule&) = delete;
  TulControlModule& operator=(const TulControlModule&) = delete;
  virtual ~TulControlModule() = default;

  // Sets Open CASCADE Technology up for a library at binaryPath (the
  // control's own file; may be empty):
  // - its resource environment variables (CSF_OCCTResourcePath and the
  //   message, unit and exchange-defaults variables) point at a "resources"
  //   folder beside the library when there is one, else at the installed
  //   resources; a variable the process already has keeps its value;
  // - the signals of the process (segmentation faults, floating-point
  //   faults, interrupts) are mapped to Open CASCADE Technology's
  //   exceptions (OSD::SetSignal without floating-point traps), so that the
  //   library's entry points can catch them as Standard_Failure.
  // Only the first call does the work; true.
  static bool SetupOCC(const std::string& binaryPath);
  // The resource folder the setup chose; empty before SetupOCC.
  static std::string GetResourceFolder();
  // 0.
  virtual int ExitInstance();
};

OVO_NAMESPACE_END
