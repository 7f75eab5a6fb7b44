// The control-commons library's extension record, module object and start.
#include "tulcom64/TalvoModule.h"

// Defines the library's global module object and the start that registers it. Construction only
// sets the id and an empty configuration; StartTalvoDll supplies the suite configuration and the
// extension record, and ExitInstance stops the module again.
OVO_NAMESPACE_BEGIN

const GUID DMID_TALVOCOM = {0x2B9F6E14, 0x57C3, 0x4A0D, {0xA6, 0x81, 0x3C, 0xE4, 0x0F, 0x92, 0x7B, 0x55}};

AFX_EXTENSION_MODULE talvoExtensionModule = {false, nullptr, nullptr, "tulcom64"};
DynaModuleTul dynaModuleTalvo;

DynaModuleTul::DynaModuleTul() : DynaModule(&DMID_TALVOCOM, eConfigNone) {}

ULONG DynaModuleTul::AddRef() { return ++m_nRef; }

ULONG DynaModuleTul::Release() {
  if (m_nRef > 0) --m_nRef;
  return m_nRef;
}

int DynaModuleTul::ExitInstance() {
  Stop();
  return 0;
}

bool StartTalvoDll() {
  static int anchor = 0;
  // The flag keeps a repeated start from initialising the record twice.
  if (!talvoExtensionModule.bInitialized) AfxInitExtensionModule(talvoExtensionModule, &anchor);
  return dynaModuleTalvo.Start(DynaModule::eConfigSuite, &talvoExtensionModule);
}

OVO_NAMESPACE_END
