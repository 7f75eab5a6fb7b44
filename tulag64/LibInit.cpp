// Start-up of the 2D library. The objects of this translation unit are
// built in the order they are defined when the library is loaded, and
// destroyed in the reverse order when it is unloaded; the serial classes
// join the class registry here, in this order, for archive loading.
#include <cmath>
#include <memory>

#include "geometry/arcs/MArc.h"
#include "geometry/base/Elemt.h"
#include "geometry/base/LibState.h"
#include "geometry/base/Point2D.h"
#include "geometry/lines/LineElem.h"
#include "geometry/lines/MLine.h"
#include "platform/kernel.h"
#include "scene/records/RecordSet.h"

OVO_NAMESPACE_BEGIN

AFX_EXTENSION_MODULE anGeoExtensionModule = {false, nullptr, nullptr, "tulag64"};

namespace {
// Process attach and detach of the library.
struct ExtensionModuleInit {
  ExtensionModuleInit() {
    static int anchor = 0;
    if (!AfxInitExtensionModule(anGeoExtensionModule, &anchor))
      OutputDebugStringA("tulag64: the extension module record is already initialised\n");
  }
  ~ExtensionModuleInit() { AfxTermExtensionModule(anGeoExtensionModule); }
};
const ExtensionModuleInit extensionModuleInit;

std::unique_ptr<CDynLinkLibrary>& LinkLibrary() {
  static std::unique_ptr<CDynLinkLibrary> link;
  return link;
}
}  // namespace

// Points join the class registry before the library-wide objects are built.
namespace {
const AFX_CLASSINIT initPoint2D(RUNTIME_CLASS(Point2D));
}  // namespace

RefManager theRefManager;
AnGeoState theStateAnGeo;
DynaModule dynaModuleAnGeo(&DMID_ANGEO, DynaModule::eConfigRouting);

namespace {
const AFX_CLASSINIT initElemt(RUNTIME_CLASS(Elemt));
const AFX_CLASSINIT initLineElem(RUNTIME_CLASS(LineElem));
}  // namespace

// The arcs' tolerance, then their serial class, before MLine.
double MArc::m_minChord = std::pow(10.0, 3) * TUL_TOL;

namespace {
const AFX_CLASSINIT initMArc(RUNTIME_CLASS(MArc));
const AFX_CLASSINIT initMLine(RUNTIME_CLASS(MLine));
// The record sets' serial class comes here.
const AFX_CLASSINIT initRecordSet(RUNTIME_CLASS(RecordSet));

// Last: the scratch side segment of the triangle operations, owning its ends.
MLine scratchLine(eLineCreateOwned);
}  // namespace

MLine& GetScratchLine() { return scratchLine; }

void InitAnGeoDll() {
  auto& link = LinkLibrary();
  if (link != nullptr) return;
  link = std::make_unique<CDynLinkLibrary>(anGeoExtensionModule);
  InitBaseLibDll();
}

CDynLinkLibrary* GetAnGeoLinkLibrary() { return LinkLibrary().get(); }

OVO_NAMESPACE_END
