// The control-commons library's module object dynaModuleTalvo, its
// initialisation context and the library's start.
#pragma once

#include <string>

#include "platform/afxext.h"
#include "platform/wintypes.h"
#include "tulbl64/modules.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// Id of the control-commons module.
extern const GUID DMID_TALVOCOM;

// Settings a host hands to every new control before its first reset. A
// control applies them only while the context is active; the library's own
// context stays inactive until a host fills and activates it.
class ControlInitialisationContextTul {
 public:
  bool IsActive() const { return m_bActive; }
  void SetActive(bool active) { m_bActive = active; }

  std::string m_strModelPath;
  bool m_bShowGlobalAxes = false;
  bool m_bRenderSolid = true;
  bool m_bTransparBackgrEnabled = false;
  // Background colour, components 0 to 1.
  float m_color[3] = {0.78f, 0.98f, 1.0f};

 private:
  bool m_bActive = false;
};

// The control-commons module, registered under DMID_TALVOCOM. It serves no
// request itself; requests to other ids are routed by the base.
//
// Reference count: the module is a global; AddRef answers the count after
// adding one, Release lowers it only while it is 1 or more and never
// deletes anything.
class DynaModuleTul : public DynaModule {
 public:
  DynaModuleTul();

  ControlInitialisationContextTul* GetInitialisationContext() { return &m_context; }
  ULONG AddRef();
  ULONG Release();
  // Stops the module; 0.
  int ExitInstance();

 private:
  ControlInitialisationContextTul m_context;
  ULONG m_nRef = 0;
};

extern AFX_EXTENSION_MODULE talvoExtensionModule;
extern DynaModuleTul dynaModuleTalvo;

// Joins the library's extension record and registers dynaModuleTalvo with
// configuration 3. False only when another module holds the id; a second
// start is harmless and answers true.
bool StartTalvoDll();

OVO_NAMESPACE_END
