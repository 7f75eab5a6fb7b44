// The static objects of the control library, in the order they are built
// when the library is loaded, and the load hook that starts the library
// after all of them.
#include "DynaModuleTalvo.h"
#include "TalvaneApp.h"
#include "TulApiComProxy.h"
#include "geometry/base/Color.h"

// The compiled type library (generated from talvane.tlb at build time).
extern const unsigned char kTalvaneTypeLib[];
extern const std::size_t kTalvaneTypeLibSize;

OVO_NAMESPACE_BEGIN

namespace {
bool gStarted = false;

// Resources of the library.
const OvoStringTemplate kStrings[] = {
    {2, "Ovo Kernel Control"},
};
const OvoBinaryTemplate kBinaries[] = {
    {"TYPELIB", 1, kTalvaneTypeLib, kTalvaneTypeLibSize},
};
const OvoResourceTable kResources = {kStrings, std::size(kStrings), nullptr, 0, nullptr, 0, kBinaries,
                                     std::size(kBinaries)};
const OvoResourceRegistrar kResourceRegistrar(kResources);
}  // namespace

const GUID kTypeLibId = {0x11B9E887, 0x5331, 0x431E, {0x93, 0x48, 0xBA, 0x3F, 0x6C, 0x1C, 0xB4, 0x87}};
const CLSID CLSID_TalvaneCtrl = {0x1BF74BAF, 0xDAB3, 0x4A68, {0xA6, 0xEC, 0x40, 0x9E, 0x7A, 0xAA, 0x24, 0xBB}};

// The class factories. Their classes join the library with their own
// parts; until then a factory only registers its keys.
TalvaneCtrlFactory talvaneCtrlFactory;
COleObjectFactory tulApiComProxyFactory({0xDA3EF301, 0xE066, 0x42EE, {0xBC, 0xF4, 0x4E, 0xAF, 0xCB, 0x41, 0xDC, 0xB5}},
                                        RUNTIME_CLASS(TulApiComProxy), FALSE, "TALVANE.TULAPI.1");
COleObjectFactory modelProxyFactory({0xE70C92E2, 0x0F1B, 0x4D3C, {0x8D, 0xDB, 0xC5, 0x03, 0x74, 0x60, 0x4F, 0xB6}},
                                    nullptr, FALSE, "TALVANE.Model.1");
COleObjectFactory sect3DProxyFactory({0x44886EA6, 0xF4FC, 0x420A, {0xA2, 0x7B, 0xBF, 0x09, 0x59, 0x46, 0xD6, 0x08}},
                                     nullptr, FALSE, "TALVANE.Section3D.1");
COleObjectFactory sectSORProxyFactory({0xBF14B870, 0x93AF, 0x4822, {0x89, 0xF3, 0xA7, 0x8E, 0xD9, 0x20, 0x74, 0x83}},
                                      nullptr, FALSE, "TALVANE.SectionSOR.1");
COleObjectFactory vynObjGeneratorFactory(
    {0xCBFE8FE5, 0x5873, 0x48B1, {0x8F, 0x10, 0x67, 0x8D, 0x81, 0x8E, 0x21, 0x8E}}, nullptr, FALSE,
    "TALVANE.VynObjGenerator.1");
COleObjectFactory talvanePropPageFactory(
    {0xA6BA1ACE, 0xE431, 0x4400, {0x95, 0x62, 0xF6, 0x56, 0x3E, 0x8B, 0x80, 0x71}}, nullptr, FALSE,
    "TALVANE.TalvanePropPage.1");
COleObjectFactory talvoPropPageRenderFactory(
    {0x7ADF34BD, 0x8B02, 0x41D8, {0xA5, 0x2C, 0x7E, 0xBA, 0x3A, 0x0E, 0x7F, 0xE1}}, nullptr, FALSE,
    "Talvane.TalvoPropPageRender");

DynaModuleTalvo dynaModuleTalvoCtrl;
ModuleState theModuleState;
// The control's default background colour.
const Color kDefaultBackground(0.78f, 0.98f, 1.0f);
CTalvaneApp theApp;

bool IsLibraryStarted() { return gStarted; }

namespace {
// Runs after every static object above (they are built in the order of
// this file): the class library's attach of the library.
struct LoadHook {
  LoadHook() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    gStarted = theApp.InitInstance() != FALSE;
  }
  LoadHook(const LoadHook&) = delete;
  LoadHook& operator=(const LoadHook&) = delete;
  ~LoadHook() {
    if (!gStarted) return;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    theApp.ExitInstance();
  }
} const kLoadHook;
}  // namespace

OVO_NAMESPACE_END
