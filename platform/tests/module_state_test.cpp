// Module states of a loaded library: its application object, factories and
// resources live in its own state, which its exports switch to; the main
// program's state sees none of them.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include "platform/afxctl.h"

namespace {
constexpr CLSID kProbeClsid = {0x5C1E0A7B, 0x3D2F, 0x4E6A, {0x8B, 0x9C, 0x0D, 0x1E, 0x2F, 0x3A, 0x4B, 0x5C}};

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
using CanUnloadFn = HRESULT (*)();
using StateFn = AFX_MODULE_STATE* (*)();

TEST(ModuleState, LoadedLibraryKeepsItsOwnApplicationFactoriesAndResources) {
  void* lib = dlopen(OVO_MODULE_PROBE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto getClassObject = reinterpret_cast<GetClassObjectFn>(dlsym(lib, "ProbeGetClassObject"));
  auto canUnload = reinterpret_cast<CanUnloadFn>(dlsym(lib, "ProbeCanUnloadNow"));
  auto stateOf = reinterpret_cast<StateFn>(dlsym(lib, "ProbeModuleState"));
  ASSERT_TRUE(getClassObject && canUnload && stateOf);
  AFX_MODULE_STATE* probe = stateOf();
  ASSERT_NE(probe, AfxGetAppModuleState());
  ASSERT_NE(probe->m_pCurrentWinApp, nullptr);
  EXPECT_STREQ(probe->m_pCurrentWinApp->m_pszAppName, "probe");
  EXPECT_NE(probe->m_hCurrentInstanceHandle, nullptr);

  // The main program's state knows nothing of the library's classes.
  void* p = nullptr;
  EXPECT_EQ(AfxDllGetClassObject(kProbeClsid, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
  CString s;
  EXPECT_FALSE(AfxLoadString(2, s) && s == "Probe Control");

  IClassFactory* factory = nullptr;
  ASSERT_EQ(getClassObject(kProbeClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  IDispatch* object = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object)), S_OK);
  EXPECT_EQ(canUnload(), S_FALSE);
  EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());  // the export switched back
  {
    AFX_MANAGE_STATE(probe);
    ASSERT_TRUE(AfxLoadString(2, s));
    EXPECT_EQ(s, "Probe Control");
  }
  object->Release();
  EXPECT_EQ(canUnload(), S_OK);
  factory->Release();
  dlclose(lib);
}
}  // namespace
