// The control base through its COM parts: the factory and module counts,
// registration through the hooks, the module state at each COM entry, the
// site and ambient UserMode, verbs, extent and misc status, drawing, events
// with sinks writing back, stock mouse events, and the final release.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/afxctl.h"
#include "platform/comimpl.h"
#include "platform/propbag.h"

namespace {
// {0B3A64E2-7E6C-4C21-9D0E-3A5B7C9D1E20} and its event interface.
constexpr IID IID_DTestCtrl = {0x0B3A64E2, 0x7E6C, 0x4C21, {0x9D, 0x0E, 0x3A, 0x5B, 0x7C, 0x9D, 0x1E, 0x20}};
constexpr IID IID_DTestCtrlEvents = {0x0B3A64E3, 0x7E6C, 0x4C21, {0x9D, 0x0E, 0x3A, 0x5B, 0x7C, 0x9D, 0x1E, 0x20}};
// An identifier the control does not answer to. The tests pass it as interface, class and event
// interface to provoke refusals, and the registration call below takes it as type library id.
constexpr IID IID_Unrelated = {0x0B3A64E4, 0x7E6C, 0x4C21, {0x9D, 0x0E, 0x3A, 0x5B, 0x7C, 0x9D, 0x1E, 0x20}};
constexpr DISPID kEventTalvane = 14;
constexpr UINT kIdsTypeName = 2;
constexpr UINT kIdsVerbEdit = 100;

const OvoStringTemplate kStrings[] = {{kIdsTypeName, "Ovo Kernel Control"}, {kIdsVerbEdit, "&Edit"}};
const OvoResourceTable kResources{kStrings, 2, nullptr, 0, nullptr, 0};
// Registers the string table during static initialization, so the ids for type name and verb can
// be resolved when the tests run.
const OvoResourceRegistrar kRegistrar(kResources);

// Counts entries into the final release over all controls; SetUp sets it back to zero.
int g_finalReleases = 0;
AFX_MODULE_STATE* g_stateInMethod = nullptr;

// The control under test. Its maps expose one property, one method, a stock colour, a verb and
// three events, and its members record what the base calls, so the tests can compare the COM side
// with the object behind it.
class TestCtrl : public COleControl {
  DECLARE_DYNCREATE(TestCtrl)
  DECLARE_OLECREATE_EX(TestCtrl)
  DECLARE_OLECTLTYPE(TestCtrl)
 public:
  TestCtrl() {
    InitializeIIDs(&IID_DTestCtrl, &IID_DTestCtrlEvents);
    SetInitialSize(300, 250);
    s_last = this;
  }
  // Borrowed pointer to the newest instance, set by the constructor. Read it right after
  // CreateInstance, before another control is made, and do not use it beyond that control's last
  // release.
  static inline TestCtrl* s_last = nullptr;
  CString modelPath;
  BOOL showAxes = FALSE;
  int draws = 0;
  CRect lastBounds;
  int verbEdits = 0;
  bool sawReleaseGuard = false;

  // param1 comes back as the sink left it: true cancels.
  bool FireCommand(UINT code) {
    // The event carries a fixed 3, the code by value in param0 and param1 by reference. Starting
    // from VARIANT_FALSE means that with no sink, or with sinks that leave it alone, the command
    // goes ahead.
    VARIANT param0, param1;
    VariantInit(&param0);
    VariantInit(&param1);
    param0.vt = VT_UINT;
    param0.uintVal = code;
    param1.vt = VT_BOOL;
    param1.boolVal = VARIANT_FALSE;
    FireEvent(kEventTalvane, EVENT_PARAM(VTS_I4 VTS_VARIANT VTS_PVARIANT), 3, &param0, &param1);
    // A sink may put another type into param1, so the type is checked before boolVal is read.
    const bool cancelled = param1.vt == VT_BOOL && param1.boolVal == VARIANT_TRUE;
    // Frees whatever a sink left behind, such as a string.
    VariantClear(&param1);
    return !cancelled;
  }

  // Records first and calls the base last, because the base implementation can delete the object
  // and no member may be touched after it. The guard flag keeps a nested entry from running the
  // base again.
  void OnFinalRelease() override {
    ++g_finalReleases;
    sawReleaseGuard = m_bFinalReleaseCalled != FALSE;
    if (!m_bFinalReleaseCalled) COleControl::OnFinalRelease();
  }
  // Runs for loading, saving and resetting to defaults, so a property added here takes part in all
  // three. The version comes first because exchanges after it may depend on it: 0x40003 is major
  // 4, minor 3.
  void DoPropExchange(CPropExchange* pPX) override {
    ExchangeVersion(pPX, 0x40003);
    COleControl::DoPropExchange(pPX);
    PX_String(pPX, "ModelPath", modelPath, "");
    PX_Bool(pPX, "ShowGlobalAxes", showAxes, FALSE);
  }
  void OnDraw(CDC* pDC, const CRect& rcBounds, const CRect&) override {
    ++draws;
    lastBounds = rcBounds;
    CBrush red;
    red.CreateSolidBrush(RGB(255, 0, 0));
    // Fills pixels 0 and 1 in both directions, enough for the test to find red at (1, 1).
    CRect r(0, 0, 2, 2);
    pDC->FillRect(&r, &red);
  }

 protected:
  void RecordState() { g_stateInMethod = AfxGetModuleState(); }
  BOOL OnVerbEdit(LPMSG, HWND, LPCRECT) {
    ++verbEdits;
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()
};

IMPLEMENT_DYNCREATE(TestCtrl, COleControl)
IMPLEMENT_OLECREATE_EX(TestCtrl, "TEST.TestCtrl.1", 0x0B3A64E1, 0x7E6C, 0x4C21, 0x9D, 0x0E, 0x3A, 0x5B, 0x7C, 0x9D,
                       0x1E, 0x20)
IMPLEMENT_OLECTLTYPE(TestCtrl, kIdsTypeName, 0x20191)

BOOL TestCtrl::TestCtrlFactory::UpdateRegistry(BOOL bRegister) {
  if (!bRegister) return AfxOleUnregisterClass(m_clsid, m_lpszProgID);
  // The two flags combine to 3 and the type library version is 1.3. The registration test expects
  // these values as text, along with the misc status 0x20191, so a change here must be repeated
  // there.
  return AfxOleRegisterControlClass(AfxGetInstanceHandle(), m_clsid, m_lpszProgID, kIdsTypeName, 1,
                                    afxRegInsertable | afxRegApartmentThreading, 0x20191, IID_Unrelated, 1, 3);
}

// Verbs from this map are numbered from 1 in map order, so OnVerbEdit answers verb 1 and verb 2
// does not exist.
BEGIN_MESSAGE_MAP(TestCtrl, COleControl)
  ON_OLEVERB(kIdsVerbEdit, OnVerbEdit)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(TestCtrl, COleControl)
  DISP_PROPERTY(TestCtrl, "ModelPath", modelPath, VT_BSTR)
  DISP_FUNCTION(TestCtrl, "RecordState", RecordState, VT_EMPTY, VTS_NONE)
  DISP_STOCKPROP_BACKCOLOR()
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(TestCtrl, COleControl)
  EVENT_STOCK_MOUSEDOWN()
  EVENT_STOCK_MOUSEMOVE()
  EVENT_CUSTOM_ID("TalvaneEvent", kEventTalvane, FireTalvaneEvent, VTS_I4 VTS_VARIANT VTS_PVARIANT)
END_EVENT_MAP()

// A plain creatable class beside the control.
class Plain : public CCmdTarget {
  DECLARE_DYNCREATE(Plain)
  DECLARE_OLECREATE(Plain)
};
IMPLEMENT_DYNCREATE(Plain, CCmdTarget)
IMPLEMENT_OLECREATE(Plain, "TEST.Plain.1", 0x0B3A64E5, 0x7E6C, 0x4C21, 0x9D, 0x0E, 0x3A, 0x5B, 0x7C, 0x9D, 0x1E, 0x20)

// An event sink: records each call; for TalvaneEvent it writes its answer
// into the by-reference param1.
class Sink : public ComObject<IDispatch, IID_IDispatch> {
 public:
  struct Call {
    DISPID id;
    std::vector<LONG> ints;
  };
  std::vector<Call> calls;
  bool cancel = false;
  std::function<void()> onEvent;
  STDMETHOD(GetTypeInfoCount)(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHOD(Invoke)(DISPID id, REFIID, LCID, WORD, DISPPARAMS* dp, VARIANT*, EXCEPINFO*, UINT*) override {
    Call c{id, {}};
    // COM stores arguments last to first, so counting down restores the declared order.
    // FireCommand(4) is recorded as {3, 4}; its by-reference param1 matches none of the integer
    // types and is skipped. Testing before the decrement keeps the unsigned index from running
    // below zero.
    for (UINT i = dp->cArgs; i-- > 0;) {
      VARIANT& a = dp->rgvarg[i];
      if (a.vt == VT_I2) c.ints.push_back(a.iVal);
      if (a.vt == VT_I4) c.ints.push_back(a.lVal);
      if (a.vt == VT_UINT) c.ints.push_back(static_cast<LONG>(a.uintVal));
    }
    // Index 0 is the last declared parameter, here param1. Count and type are checked before the
    // pointer is followed.
    if (id == kEventTalvane && cancel && dp->cArgs == 3 && dp->rgvarg[0].vt == (VT_BYREF | VT_VARIANT)) {
      VARIANT* p1 = dp->rgvarg[0].pvarVal;
      // Releases the old content before the type is overwritten, since a string held there would
      // otherwise leak.
      VariantClear(p1);
      p1->vt = VT_BOOL;
      p1->boolVal = VARIANT_TRUE;
    }
    // Stored before the callback runs, because the callback may release the control and the call
    // should be on record by then.
    calls.push_back(c);
    if (onEvent) onEvent();
    return S_OK;
  }
};

// A client site whose IDispatch answers the ambient UserMode.
class Site : public ComObject<IOleClientSite, IID_IOleClientSite> {
 public:
  bool userMode = true;
  // Turning this off makes the site refuse IDispatch, which serves both as a container without
  // ambient properties and as a sink that cannot take events.
  bool ambient = true;
  STDMETHOD(SaveObject)() override { return S_OK; }
  STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHOD(GetContainer)(IOleContainer**) override { return E_NOINTERFACE; }
  STDMETHOD(ShowObject)() override { return S_OK; }
  STDMETHOD(OnShowWindow)(BOOL) override { return S_OK; }
  STDMETHOD(RequestNewObjectLayout)() override { return E_NOTIMPL; }

 protected:
  void* QueryInterfaceExtra(REFIID riid) override {
    return ambient && IsEqualIID(riid, IID_IDispatch) ? static_cast<IDispatch*>(&m_ambient) : nullptr;
  }

 private:
  // A second interface of the site, held as a member. It has no reference count of its own:
  // identity and lifetime go to the site, so a reference to it keeps the site alive.
  class Ambient : public IDispatch {
   public:
    explicit Ambient(Site* s) : m_site(s) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override { return m_site->QueryInterface(riid, ppv); }
    STDMETHOD_(ULONG, AddRef)() override { return m_site->AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return m_site->Release(); }
    STDMETHOD(GetTypeInfoCount)(UINT* n) override {
      *n = 0;
      return S_OK;
    }
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    STDMETHOD(Invoke)(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* r, EXCEPINFO*, UINT*) override {
      // Answers one ambient property and needs somewhere to put the result; other ids are reported
      // as not found.
      if (id != DISPID_AMBIENT_USERMODE || !r) return DISP_E_MEMBERNOTFOUND;
      r->vt = VT_BOOL;
      r->boolVal = m_site->userMode ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }

   private:
    Site* m_site;
  };
  Ambient m_ambient{this};
};

// Registration calls as the registry layer would get them.
struct Registered {
  std::vector<std::string> lines;
};
// The hook lambdas capture nothing, so they reach the record through this pointer. It must be set
// before the hooks can be called and outlive their use.
Registered* g_registered = nullptr;

AfxRegistrationHooks RecordingHooks() {
  AfxRegistrationHooks h{};
  h.registerControlClass = [](HINSTANCE, REFCLSID clsid, LPCSTR progId, LPCSTR typeName, UINT, int flags, DWORD misc,
                              REFGUID, WORD major, WORD minor) -> BOOL {
    g_registered->lines.push_back("control " + GuidToString(clsid) + " " + progId + " '" + typeName + "' " +
                                  std::to_string(flags) + " " + std::to_string(misc) + " " + std::to_string(major) +
                                  "." + std::to_string(minor));
    return TRUE;
  };
  h.registerServerClass = [](HINSTANCE, REFCLSID, LPCSTR progId) -> BOOL {
    g_registered->lines.push_back(std::string("server ") + progId);
    return TRUE;
  };
  h.unregisterClass = [](REFCLSID, LPCSTR progId) -> BOOL {
    g_registered->lines.push_back(std::string("remove ") + progId);
    // Reports failure for the plain class after recording the call, so a test can see whether one
    // failed removal stops the others.
    return std::string(progId) != "TEST.Plain.1";
  };
  return h;
}

// Creates a control the way a container does, through its class factory, and keeps two interface
// pointers to it. Tests may drop these early with Release(); TearDown lets go of what is left.
class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mouse event test leaves Shift pressed, so input state is reset before a control is made.
    OvoResetInput();
    g_finalReleases = 0;
    ASSERT_EQ(AfxDllGetClassObject(TestCtrl::guid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IOleObject, reinterpret_cast<void**>(&ole)), S_OK);
    void* d = nullptr;
    ASSERT_EQ(ole->QueryInterface(IID_IDispatch, &d), S_OK);
    disp = static_cast<IDispatch*>(d);
    ctrl = TestCtrl::s_last;
  }
  void TearDown() override {
    if (disp) disp->Release();
    if (ole) ole->Release();
    if (factory) factory->Release();
  }
  // Hands the caller a reference to the event connection point, which the caller must release. The
  // container interface is released here.
  IConnectionPoint* EventPoint() {
    void* p = nullptr;
    EXPECT_EQ(ole->QueryInterface(IID_IConnectionPointContainer, &p), S_OK);
    auto* cpc = static_cast<IConnectionPointContainer*>(p);
    IConnectionPoint* cp = nullptr;
    EXPECT_EQ(cpc->FindConnectionPoint(IID_DTestCtrlEvents, &cp), S_OK);
    cpc->Release();
    return cp;
  }
  // Drops both references and clears the pointers, so TearDown does not release them again. Unless
  // something else holds the control, this triggers its final release and ctrl must not be used
  // afterwards.
  void Release() {
    disp->Release();
    disp = nullptr;
    ole->Release();
    ole = nullptr;
  }
  IClassFactory* factory = nullptr;
  IOleObject* ole = nullptr;
  IDispatch* disp = nullptr;
  // Borrowed, without a reference of its own; valid as long as the interfaces above keep the
  // control alive.
  TestCtrl* ctrl = nullptr;
};

TEST_F(ControlTest, FactoryCountsObjectsAndLocksForUnloading) {
  EXPECT_EQ(AfxDllCanUnloadNow(), S_FALSE);  // the control is alive
  EXPECT_EQ(ctrl->m_dwRef, 2);                // the two interfaces held here
  Release();
  EXPECT_EQ(g_finalReleases, 1);
  EXPECT_EQ(AfxDllCanUnloadNow(), S_OK);
  // A server lock alone, without any living object, must also keep the module loaded.
  factory->LockServer(TRUE);
  EXPECT_EQ(AfxDllCanUnloadNow(), S_FALSE);
  factory->LockServer(FALSE);
  EXPECT_EQ(AfxDllCanUnloadNow(), S_OK);
  void* p = nullptr;
  EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory), IID_IUnknown, &p), CLASS_E_NOAGGREGATION);
  // The control is built before the interface query fails, so the factory has to destroy it and
  // null the output. The unload check below would reveal an object left behind.
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_Unrelated, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(AfxDllCanUnloadNow(), S_OK);  // the refused object is gone again
  EXPECT_EQ(AfxDllGetClassObject(IID_Unrelated, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(ControlTest, UpdateRegistryAllAsksEveryFactoryThroughTheHooks) {
  Registered rec;
  g_registered = &rec;
  // Installing null removes the hooks and returns the previous set. It is kept by value and put
  // back below, because the hooks are shared by the whole process.
  const AfxRegistrationHooks installed = AfxSetRegistrationHooks(nullptr);  // the registry layer's
  EXPECT_FALSE(COleObjectFactory::UpdateRegistryAll(TRUE));  // without hooks
  const AfxRegistrationHooks hooks = RecordingHooks();
  AfxSetRegistrationHooks(&hooks);
  EXPECT_TRUE(COleObjectFactory::UpdateRegistryAll(TRUE));
  EXPECT_FALSE(COleObjectFactory::UpdateRegistryAll(FALSE));  // one removal failed, both were asked
  AfxSetRegistrationHooks(&installed);
  g_registered = nullptr;
  // The order in which factories are visited is not part of the contract, so the lines are sorted
  // before comparing. 131473 is 0x20191 in decimal.
  std::sort(rec.lines.begin(), rec.lines.end());
  EXPECT_EQ(rec.lines, (std::vector<std::string>{
                           "control {0B3A64E1-7E6C-4C21-9D0E-3A5B7C9D1E20} TEST.TestCtrl.1 'Ovo Kernel Control' 3 "
                           "131473 1.3",
                           "remove TEST.Plain.1", "remove TEST.TestCtrl.1", "server TEST.Plain.1"}));
}

TEST_F(ControlTest, EveryComEntrySwitchesToTheControlsModuleState) {
  AFX_MODULE_STATE other;
  // Makes a foreign module state current for the rest of this test, as if the call came from a
  // host with its own state. Invoke has to switch to the control's state for the method and back
  // again before it returns.
  AFX_MANAGE_STATE(&other);
  // Written in lower case on purpose: the map has RecordState, and name lookup ignores case.
  std::u16string name = u"recordstate";
  LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  ASSERT_EQ(disp->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  g_stateInMethod = nullptr;
  ASSERT_EQ(disp->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(g_stateInMethod, ctrl->m_pModuleState);
  EXPECT_NE(g_stateInMethod, &other);
  EXPECT_EQ(AfxGetModuleState(), &other);  // restored on the way out
}

TEST_F(ControlTest, AmbientUserModeComesFromTheSite) {
  EXPECT_TRUE(ctrl->AmbientUserMode());  // no site
  auto* site = new Site;
  site->userMode = false;
  ASSERT_EQ(ole->SetClientSite(site), S_OK);
  EXPECT_FALSE(ctrl->AmbientUserMode());
  site->userMode = true;
  EXPECT_TRUE(ctrl->AmbientUserMode());
  site->ambient = false;
  EXPECT_TRUE(ctrl->AmbientUserMode());  // a site that does not say
  IOleClientSite* got = nullptr;
  ASSERT_EQ(ole->GetClientSite(&got), S_OK);
  EXPECT_EQ(got, site);
  got->Release();
  // One reference belongs to the test and one to the control. The one from GetClientSite was
  // returned on the line above.
  EXPECT_EQ(site->RefCount(), 2u);
  Release();  // the final release lets the site go
  EXPECT_EQ(site->RefCount(), 1u);
  site->Release();
}

TEST_F(ControlTest, ExtentMiscStatusAndClassId) {
  SIZEL s{};
  ASSERT_EQ(ole->GetExtent(DVASPECT_CONTENT, &s), S_OK);
  // Extents are in hundredths of a millimetre, 2540 to the inch. 300 * 2540 / 96 = 7937.5 rounds
  // to 7938, and 250 pixels give 6614.6, rounded to 6615. The other way, 2540 by 1270 becomes 96
  // by 48 pixels.
  EXPECT_EQ(s.cx, 7938);  // 300 px at 96 per inch
  EXPECT_EQ(s.cy, 6615);
  SIZEL n{2540, 1270};
  ASSERT_EQ(ole->SetExtent(DVASPECT_CONTENT, &n), S_OK);
  int cx = 0, cy = 0;
  ctrl->GetControlSize(&cx, &cy);
  EXPECT_EQ(cx, 96);
  EXPECT_EQ(cy, 48);
  DWORD misc = 0;
  ASSERT_EQ(ole->GetMiscStatus(DVASPECT_CONTENT, &misc), S_OK);
  EXPECT_EQ(misc, 0x20191u);
  CLSID id{};
  ASSERT_EQ(ole->GetUserClassID(&id), S_OK);
  EXPECT_TRUE(IsEqualCLSID(id, TestCtrl::guid));
  LPOLESTR type = nullptr;
  ASSERT_EQ(ole->GetUserType(USERCLASSTYPE_FULL, &type), S_OK);
  EXPECT_EQ(std::u16string(type), u"Ovo Kernel Control");
  // The type name was allocated for the caller, who frees it with the COM task allocator.
  CoTaskMemFree(type);
}

TEST_F(ControlTest, VerbsActivateInPlaceRunMapVerbsAndRefuseOthers) {
  CWnd parent;
  ASSERT_TRUE(parent.Create(WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
  RECT pos{10, 10, 110, 60};
  ASSERT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, parent.m_hWnd, &pos), S_OK);
  ASSERT_TRUE(IsWindow(ctrl->m_hWnd));
  EXPECT_EQ(GetParent(ctrl->m_hWnd), parent.m_hWnd);
  RECT rc{};
  GetClientRect(ctrl->m_hWnd, &rc);
  EXPECT_EQ(rc.right, 100);
  // Forces the pending paint now, so the draw count and the pixel can be checked without a message
  // loop. The position rectangle spans 10 to 110 and 10 to 60, hence bounds of 100 by 50.
  UpdateWindow(ctrl->m_hWnd);
  EXPECT_EQ(ctrl->draws, 1);
  EXPECT_EQ(ctrl->lastBounds, CRect(0, 0, 100, 50));
  HDC dc = GetDC(ctrl->m_hWnd);
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
  ReleaseDC(ctrl->m_hWnd, dc);
  EXPECT_EQ(ole->DoVerb(1, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
  EXPECT_EQ(ctrl->verbEdits, 1);
  // OLEOBJ_S_INVALIDVERB is a success code, so a caller has to compare for it; a plain failure
  // test would miss the refusal.
  EXPECT_EQ(ole->DoVerb(2, nullptr, nullptr, 0, nullptr, nullptr), OLEOBJ_S_INVALIDVERB);
  EXPECT_EQ(ole->DoVerb(OLEIVERB_HIDE, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
  EXPECT_FALSE(IsWindowVisible(ctrl->m_hWnd));
  // The handle is copied first because ctrl is gone after the release.
  HWND h = ctrl->m_hWnd;
  Release();
  EXPECT_FALSE(IsWindow(h));  // the final release destroys the window
}

TEST_F(ControlTest, InPlaceActivationInAContainerWindowThatIsNoClassLibraryWindow) {
  // A bare window with no CWnd behind it, as a foreign container would supply. The control must
  // attach as its child all the same: origin 100 + 20 = 120 across and 100 + 30 = 130 down.
  HWND container = OvoCreateWindow(nullptr, RECT{100, 100, 500, 400}, WS_VISIBLE, &DefWindowProcA, nullptr);
  ASSERT_NE(container, nullptr);
  RECT pos{20, 30, 120, 80};
  ASSERT_EQ(ole->DoVerb(OLEIVERB_UIACTIVATE, nullptr, nullptr, 0, container, &pos), S_OK);
  ASSERT_TRUE(IsWindow(ctrl->m_hWnd));
  EXPECT_EQ(CWnd::FromHandlePermanent(ctrl->m_hWnd), ctrl);
  POINT origin{0, 0};
  ClientToScreen(ctrl->m_hWnd, &origin);
  EXPECT_EQ(origin.x, 120);
  EXPECT_EQ(origin.y, 130);
  {
    // The braces around this end the device context before a second one is opened to read the
    // pixel back.
    CClientDC dc(ctrl);
    dc.FillSolidRect(CRect(0, 0, 5, 5), RGB(0, 0, 255));
  }
  HDC check = GetDC(ctrl->m_hWnd);
  EXPECT_EQ(GetPixel(check, 4, 4), RGB(0, 0, 255));
  ReleaseDC(ctrl->m_hWnd, check);
  // Destroying the parent destroys the child window but not the control, which the test's
  // references still hold. Its handle must become null so that it does not refer to a dead window.
  DestroyWindow(container);  // takes the control's window with it
  EXPECT_EQ(ctrl->m_hWnd, nullptr);
}

TEST_F(ControlTest, SinkCancelsThroughParam1AndEverySinkIsCalled) {
  IConnectionPoint* cp = EventPoint();
  ASSERT_NE(cp, nullptr);
  auto* first = new Sink;
  auto* second = new Sink;
  DWORD c1 = 0, c2 = 0;
  ASSERT_EQ(cp->Advise(first, &c1), S_OK);
  ASSERT_EQ(cp->Advise(second, &c2), S_OK);
  EXPECT_NE(c1, c2);
  EXPECT_TRUE(ctrl->FireCommand(4));  // nobody cancels
  // The second sink cancels, so the answer has to come back through param1 after the first sink
  // left it untouched.
  second->cancel = true;
  EXPECT_FALSE(ctrl->FireCommand(4));
  ASSERT_EQ(first->calls.size(), 2u);
  EXPECT_EQ(first->calls[1].id, kEventTalvane);
  EXPECT_EQ(first->calls[1].ints, (std::vector<LONG>{3, 4}));
  ASSERT_EQ(cp->Unadvise(c2), S_OK);
  EXPECT_TRUE(ctrl->FireCommand(4));
  // Still 2 after the third event, so the disconnected sink was not called. Its cookie is no
  // longer valid either, as the next check shows.
  EXPECT_EQ(second->calls.size(), 2u);
  EXPECT_EQ(cp->Unadvise(c2), CONNECT_E_NOCONNECTION);
  cp->Release();
  Release();  // the final release lets the remaining sink go
  EXPECT_EQ(first->RefCount(), 1u);
  first->Release();
  second->Release();
}

TEST_F(ControlTest, ControlOutlivesASinkThatDropsTheLastReference) {
  IConnectionPoint* cp = EventPoint();
  auto* first = new Sink;
  auto* second = new Sink;
  DWORD cookie = 0;
  cp->Advise(first, &cookie);
  cp->Advise(second, &cookie);
  cp->Release();
  // Drops the last references while the event is still being fired. The control has to hold itself
  // until all sinks are served, and its final release must then run once. The connection point was
  // released above so that it cannot keep the control alive.
  first->onEvent = [this] { Release(); };  // the host lets the control go
  ctrl->FireCommand(4);
  EXPECT_EQ(second->calls.size(), 1u);  // the snapshot still reached it
  EXPECT_EQ(g_finalReleases, 1);
  EXPECT_EQ(first->RefCount(), 1u);
  first->Release();
  second->Release();
}

TEST_F(ControlTest, ConnectionPointRefusesOtherInterfacesAndNonDispatchSinks) {
  void* p = nullptr;
  ASSERT_EQ(ole->QueryInterface(IID_IConnectionPointContainer, &p), S_OK);
  auto* cpc = static_cast<IConnectionPointContainer*>(p);
  IConnectionPoint* cp = nullptr;
  EXPECT_EQ(cpc->FindConnectionPoint(IID_Unrelated, &cp), CONNECT_E_NOCONNECTION);
  IEnumConnectionPoints* e = nullptr;
  ASSERT_EQ(cpc->EnumConnectionPoints(&e), S_OK);
  ULONG got = 0;
  ASSERT_EQ(e->Next(1, &cp, &got), S_OK);
  IID iid{};
  cp->GetConnectionInterface(&iid);
  EXPECT_TRUE(IsEqualIID(iid, IID_DTestCtrlEvents));
  IConnectionPoint* none = nullptr;
  EXPECT_EQ(e->Next(1, &none, &got), S_FALSE);
  e->Release();
  auto* site = new Site;  // no event interface, and no IDispatch
  // Without IDispatch the site offers neither the event interface nor a fallback, so Advise must
  // refuse it. The cookie starts at 7 to show that a refusal sets it to zero.
  site->ambient = false;
  DWORD cookie = 7;
  EXPECT_EQ(cp->Advise(site, &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
  site->Release();
  cp->Release();
  cpc->Release();
}

TEST_F(ControlTest, StockMouseEventsCarryButtonShiftAndPoint) {
  // Showing the control creates its window, which the messages below need.
  ASSERT_EQ(ole->DoVerb(OLEIVERB_SHOW, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
  IConnectionPoint* cp = EventPoint();
  auto* sink = new Sink;
  DWORD cookie = 0;
  cp->Advise(sink, &cookie);
  OvoSetKeyState(VK_SHIFT, true);
  SendMessageA(ctrl->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(12, 34));
  // MK_SHIFT is missing here, yet the event must report Shift, so that state comes from the
  // keyboard and not from the message flags. The x of -5 checks that coordinates are unpacked as
  // signed 16-bit values.
  SendMessageA(ctrl->m_hWnd, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(-5, 6));
  SendMessageA(ctrl->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(1, 2));  // not in the event map
  ASSERT_EQ(sink->calls.size(), 2u);
  EXPECT_EQ(sink->calls[0].id, DISPID_MOUSEDOWN);
  EXPECT_EQ(sink->calls[0].ints, (std::vector<LONG>{LEFT_BUTTON, SHIFT_MASK, 12, 34}));
  EXPECT_EQ(sink->calls[1].id, DISPID_MOUSEMOVE);
  EXPECT_EQ(sink->calls[1].ints, (std::vector<LONG>{RIGHT_BUTTON, SHIFT_MASK, -5, 6}));
  cp->Unadvise(cookie);
  cp->Release();
  sink->Release();
}

TEST_F(ControlTest, FinalReleaseRunsOnceWithItsGuard) {
  // A balanced pair on top of the interface references must not reach the final release.
  ctrl->ExternalAddRef();
  ctrl->ExternalRelease();
  EXPECT_EQ(g_finalReleases, 0);
  disp->Release();
  disp = nullptr;
  EXPECT_EQ(g_finalReleases, 0);
  // A release from inside the final release must not start another one.
  ole->Release();
  ole = nullptr;
  EXPECT_EQ(g_finalReleases, 1);
}

TEST_F(ControlTest, PropertyBagRoundTripThroughIPersistPropertyBag) {
  void* p = nullptr;
  ASSERT_EQ(ole->QueryInterface(IID_IPersistPropertyBag, &p), S_OK);
  auto* persist = static_cast<IPersistPropertyBag*>(p);
  ctrl->modelPath = "<EXEPATH>Models\\a.mvx";
  ctrl->showAxes = TRUE;
  ctrl->SetBackColor(RGB(9, 8, 7));
  auto* bag = new OvoPropertyBag;
  // The first TRUE clears the modified flag, checked next; the second asks for all properties,
  // including those still at their defaults.
  ASSERT_EQ(persist->Save(bag, TRUE, TRUE), S_OK);
  EXPECT_FALSE(ctrl->IsModified());
  for (const char* key : {"_Version", "_ExtentX", "_ExtentY", "BackColor", "ModelPath", "ShowGlobalAxes"})
    EXPECT_TRUE(bag->Has(key)) << key;
  EXPECT_EQ(bag->Get("_Version")->lVal, 0x40003);
  persist->Release();

  IOleObject* other = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IOleObject, reinterpret_cast<void**>(&other)), S_OK);
  // Creating the second control moved s_last to it, while ctrl still points to the first.
  TestCtrl* copy = TestCtrl::s_last;
  ASSERT_EQ(other->QueryInterface(IID_IPersistPropertyBag, &p), S_OK);
  persist = static_cast<IPersistPropertyBag*>(p);
  ASSERT_EQ(persist->Load(bag, nullptr), S_OK);
  EXPECT_EQ(copy->modelPath, ctrl->modelPath);
  EXPECT_EQ(copy->showAxes, TRUE);
  EXPECT_EQ(copy->GetBackColor(), RGB(9, 8, 7));
  // InitNew must overwrite the values just loaded with the defaults given in DoPropExchange.
  ASSERT_EQ(persist->InitNew(), S_OK);
  EXPECT_EQ(copy->modelPath, "");
  EXPECT_EQ(copy->showAxes, FALSE);
  persist->Release();
  other->Release();
  bag->Release();
}

TEST_F(ControlTest, WrongTypedBagEntryFailsTheLoadAndLeavesPropertiesAsTheyWere) {
  void* p = nullptr;
  ASSERT_EQ(ole->QueryInterface(IID_IPersistPropertyBag, &p), S_OK);
  auto* persist = static_cast<IPersistPropertyBag*>(p);
  ctrl->modelPath = "before";
  ctrl->showAxes = TRUE;
  auto* bag = new OvoPropertyBag;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringUtf8("after");
  bag->Set("ModelPath", v);  // exchanged before the bad entry
  VariantClear(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringUtf8("not a boolean");
  bag->Set("ShowGlobalAxes", v);
  VariantClear(&v);
  // ModelPath is valid and is exchanged before the boolean fails on its text. The load therefore
  // has to undo the string it already accepted, or the control would be left with "after" and the
  // old flag.
  EXPECT_EQ(persist->Load(bag, nullptr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(ctrl->modelPath, "before");
  EXPECT_EQ(ctrl->showAxes, TRUE);
  persist->Release();
  bag->Release();
}

TEST_F(ControlTest, BackColorIsAStockPropertyThatPersists) {
  std::u16string name = u"backcolor";
  LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  ASSERT_EQ(disp->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  EXPECT_EQ(id, DISPID_BACKCOLOR);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  // The colour is laid out as 0x00BBGGRR, so this is red 255, green 250, blue 200.
  v.lVal = 0x00C8FAFF;
  // A property put passes its new value as a named argument with this reserved id, hence one
  // argument and one name.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS dp{&v, &put, 1, 1};
  ASSERT_EQ(disp->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &dp, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(ctrl->GetBackColor(), 0x00C8FAFFu);
  EXPECT_TRUE(ctrl->IsModified());
  // The high bit marks the low part as a system colour index, which has to be looked up instead of
  // used as RGB.
  EXPECT_EQ(ctrl->TranslateColor(0x80000000u | COLOR_WINDOW), GetSysColor(COLOR_WINDOW));
}
}  // namespace
