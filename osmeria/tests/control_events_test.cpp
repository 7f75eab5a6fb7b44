// The control object through the host: a new control's set-up, its
// dispatch members by dispid, the events its sink receives (model
// notifications, the current object, UI-command answers through param1,
// mouse reports, client drawing and the information text), verbs and
// extent.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TulApiComProxy.h"
#include "platform/comimpl.h"
#include "tests/support/ControlHost.h"
#include "tulgd64/CGC.h"

using namespace ovotest;

namespace {

// The event's dispid, needed where a test picks out single events with Of(); the expectations on
// Events() text spell it out as "14(".
constexpr DISPID kTalvaneEvent = 14;
// The background a new control reports at dispid 4 and the colour InfoTextPlacement takes as empty
// ground. A COLORREF keeps red in the low byte, so the number read back is 198 + 249 * 256 + 255 *
// 65536 = 16775622.
constexpr COLORREF kDefaultBack = RGB(198, 249, 255);

// A bare reference-counted object that stands in for a section where a test needs just its address
// and its count. It starts with one reference, held by the test that creates it.
class Probe : public ComObject<IUnknown, IID_IUnknown> {};

// Writes one argument as type and value, with "&" in front when it came by reference: a false
// VARIANT_BOOL by reference gives "&bool:0". An interface pointer shows as "unknown" without its
// address, which differs from run to run; tests that care compare Arg::unknown themselves. Any
// other type shows its number, so a mismatch can be read from the failure text.
std::string Show(const EventSink::Arg& a) {
  std::string s = a.byRef ? "&" : "";
  switch (a.vt) {
    case VT_I4: return s + "i4:" + std::to_string(a.value);
    case VT_UINT: return s + "uint:" + std::to_string(a.value);
    case VT_BOOL: return s + "bool:" + std::to_string(a.value);
    case VT_UNKNOWN: return s + "unknown";
    default: return s + "vt" + std::to_string(a.vt);
  }
}

// Every event the sink got: "dispid(arg,arg,...)" joined with blanks.
std::string Events(const EventSink& sink) {
  // Stays empty when nothing was fired, which is what the tests compare with "" to prove silence.
  // An event without arguments still shows, as in "12()".
  std::string out;
  for (const EventSink::Fired& f : sink.fired) {
    if (!out.empty()) out += " ";
    out += std::to_string(f.id) + "(";
    for (std::size_t i = 0; i < f.args.size(); ++i) out += (i ? "," : "") + Show(f.args[i]);
    out += ")";
  }
  return out;
}

// GoogleTest builds a new fixture for each test, so each starts with its own Sandbox. A test that
// loops over RunWithControl uses the same one for all its rounds.
class ControlEvents : public ::testing::Test {
 protected:
  Sandbox box;
};

TEST_F(ControlEvents, NewControlHoldsItsModelViewAndGatewayAndIsRegisteredWithTheModel) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    int cx = 0, cy = 0;
    c.ctl->GetControlSize(&cx, &cy);
    out["size"] = std::to_string(cx) + "x" + std::to_string(cy);
    Ovo::ViewBase* view = c.ctl->GetTulView();
    out["gateway"] = view != nullptr && view->GetGateway() == c.ctl->GrGateway() ? "the view's" : "other";
    out["viewType"] = std::to_string(view != nullptr ? view->GetType() : -1);
    out["scene"] = c.ctl->GetTulViewEx()->GetSceneManager(false) != nullptr ? "yes" : "no";
    out["clients"] = std::to_string(c.ctl->GetModelRend()->GetClientCount());
    out["menu"] = c.ctl->IsContextMenuEnabled() ? "enabled" : "disabled";
    // Not cleared afterwards: a VT_I4 value owns nothing. The property test, which also reads a
    // string, has to call VariantClear.
    const VARIANT color = Get(c.host.dispatch, 4);
    out["color"] = color.vt == VT_I4 ? std::to_string(color.lVal) : "?";
    DWORD status = 0;
    c.host.object->GetMiscStatus(DVASPECT_CONTENT, &status);
    // The status is a set of OLEMISC bits, compared as a whole: one flag more or less changes the
    // text.
    out["status"] = Hex(static_cast<HRESULT>(status));
    out["binary"] = c.ctl->GetModuleBinaryPath().GetString();
    ULONG pages = 0;
    // The call sets the count through its reference parameter. The ids are then joined without a
    // separator, so the order of the pages is part of what is checked.
    const CLSID* ids = c.ctl->GetPropPageIDs(pages);
    for (ULONG i = 0; i < pages; ++i) out["pages"] += GuidToString(ids[i]);
  });
  // An ASSERT, so that a run that died is reported with its own message before the lines below
  // look for keys it did not get to write. The streamed r.at("died") is evaluated only when the
  // assertion fails, so the missing key does no harm in a good run.
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  // "created", "embed" and "unload" are not set by the lambda above; they come with the report
  // from RunWithControl.
  EXPECT_EQ(r.at("created"), "yes");
  EXPECT_EQ(r.at("embed"), "ok");
  EXPECT_EQ(r.at("size"), "300x250");
  EXPECT_EQ(r.at("gateway"), "the view's");
  EXPECT_EQ(r.at("viewType"), "1");
  EXPECT_EQ(r.at("scene"), "yes");
  EXPECT_EQ(r.at("clients"), "1");
  EXPECT_EQ(r.at("menu"), "enabled");
  EXPECT_EQ(r.at("color"), std::to_string(kDefaultBack));
  EXPECT_EQ(r.at("status"), "0x00020191");
  EXPECT_EQ(r.at("binary"), "C:\\Suite\\Osmeria.ocx");
  // The general page, then the render page.
  EXPECT_EQ(r.at("pages"), "{A6BA1ACE-E431-4400-9562-F6563E8B8071}{7ADF34BD-8B02-41D8-A52C-7EBA3A0E7FE1}");
  // The model's registration does not keep the control alive.
  EXPECT_EQ(r.at("unload"), "0x00000000");
}

// One property round trip: PutValue turns the text into a value of type vt, and TextOf turns the
// value read back into text again. The two texts differ for booleans, because VARIANT_TRUE is -1:
// "1" goes in and "-1" comes out.
struct PropertyCase {
  // Also the key in the report, so it must be unique: a second case with the same label would
  // overwrite the first one's result.
  const char* label;
  DISPID id;
  VARTYPE vt;
  const char* put;  // as text: "1"/"0" for booleans, a number, or a path
  const char* got;  // the value read back
};

// The cases run in this order on one control, so a property keeps what an earlier row put: dispid
// 5 is switched off, read, and then switched on again. The colour 1122867 is 0x112233, that is
// blue 0x11, green 0x22 and red 0x33.
const PropertyCase kProperties[] = {
    {"model path", 1, VT_BSTR, "C:\\m\\a.mvx", "C:\\m\\a.mvx"},
    {"global axes", 2, VT_BOOL, "1", "-1"},
    {"local axes", 3, VT_BOOL, "1", "-1"},
    {"background colour", 4, VT_I4, "1122867", "1122867"},
    {"render solid off", 5, VT_BOOL, "0", "0"},
    {"render solid on", 5, VT_BOOL, "1", "-1"},
    {"embedded model", 14, VT_BOOL, "1", "-1"},
    {"transparent background", 15, VT_BOOL, "1", "-1"},
};

// Types other than VT_BSTR and VT_BOOL are sent as a number. std::stol throws on text that does
// not start with one, so a new row of another type needs its own branch here.
HRESULT PutValue(IDispatch* d, const PropertyCase& k) {
  if (k.vt == VT_BSTR) return PutText(d, k.id, k.put);
  if (k.vt == VT_BOOL) return PutBool(d, k.id, std::string(k.put) == "1");
  return PutLong(d, k.id, std::stol(k.put));
}

// Leaves the VARIANT with the caller, who still has to clear it. An unexpected type gives "vt" and
// its number, which matches no row's expected text.
std::string TextOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_BSTR: return Utf16ToUtf8(BstrView(v.bstrVal));
    case VT_BOOL: return std::to_string(v.boolVal);
    case VT_I4: return std::to_string(v.lVal);
    default: return "vt" + std::to_string(v.vt);
  }
}

TEST_F(ControlEvents, PropertiesArePutAndReadByDispid) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    for (const PropertyCase& k : kProperties) {
      const HRESULT put = PutValue(c.host.dispatch, k);
      VARIANT got = Get(c.host.dispatch, k.id);
      out[k.label] = Hex(put) + " " + TextOf(got);
      // Frees the string that the model path row reads back; for the numeric rows it has no more
      // to do than reset the type.
      VariantClear(&got);
    }
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  for (const PropertyCase& k : kProperties)
    EXPECT_EQ(r.at(k.label), std::string("0x00000000 ") + k.got) << k.label;
}

// Each put by dispid runs the property's change handler: what it reached.
TEST_F(ControlEvents, PutsRunTheChangeHandlers) {
  // Reads the model and the gateway directly instead of getting the properties back, so a put that
  // merely stored its value would fail here.
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    Ovo::Model* model = c.ctl->GetModelRend();
    Ovo::GraphicsGateway* g = c.ctl->GrGateway();
    PutBool(c.host.dispatch, 2, true);
    out["global axes"] = model->GetDrawAxis() ? "drawn" : "not";
    PutBool(c.host.dispatch, 3, true);
    out["local axes"] = model->GetLocalFrames() ? "drawn" : "not";
    PutLong(c.host.dispatch, 4, 0x112233);
    out["background"] = std::to_string(g->GetBackground().GetBackColor());
    PutBool(c.host.dispatch, 5, false);
    out["surface"] = std::to_string(model->GetSurfaceType());
    // Cleared just before the put, since the earlier puts may have set the flag; "modified" can
    // then come from dispid 14 alone.
    c.ctl->SetModifiedFlag(FALSE);
    PutBool(c.host.dispatch, 14, true);
    out["embedded"] = c.ctl->IsModified() ? "modified" : "unchanged";
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("global axes"), "drawn");
  EXPECT_EQ(r.at("local axes"), "drawn");
  EXPECT_EQ(r.at("background"), std::to_string(0x112233));
  EXPECT_EQ(r.at("surface"), std::to_string(Ovo::BaseModel::eSurfaceWireframe));
  EXPECT_EQ(r.at("embedded"), "modified");
}

TEST_F(ControlEvents, TransparentBackgroundReachesTheGatewayAndMarksTheControlModified) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    c.ctl->SetModifiedFlag(FALSE);
    PutBool(c.host.dispatch, 15, true);
    out["on"] = c.ctl->GrGateway()->GetBackground().IsTransparencyEnabled() ? "transparent" : "opaque";
    // Taken before the second put, so the flag is due to switching transparency on.
    out["modified"] = c.ctl->IsModified() ? "yes" : "no";
    PutBool(c.host.dispatch, 15, false);
    out["off"] = c.ctl->GrGateway()->GetBackground().IsTransparencyEnabled() ? "transparent" : "opaque";
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("on"), "transparent");
  EXPECT_EQ(r.at("modified"), "yes");
  EXPECT_EQ(r.at("off"), "opaque");
}

TEST_F(ControlEvents, GetModelAndGetViewHandOutThePartsWithOneReference) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    for (const auto& [name, id, iid] : {std::tuple{"model", 6, &IID_IModel}, std::tuple{"view", 10, &IID_IView}}) {
      // The count is taken again while result still holds its reference, so "+1" is the one handed
      // to the caller. Both parts are counted on the control itself.
      const ULONG before = c.Count();
      VARIANT result;
      VariantInit(&result);
      const HRESULT hr = Call(c.host.dispatch, id, {}, &result);
      // GetInterface's pointer is just compared and not released: it brings no reference, or the
      // difference below would be more than 1.
      const bool part = result.vt == VT_UNKNOWN && result.punkVal == c.ctl->GetInterface(iid);
      out[name] = Hex(hr) + (part ? " part" : " other") + " +" + std::to_string(c.Count() - before);
      // Gives the caller's reference back; without it the control would stay alive and "unload"
      // would not read 0x00000000.
      VariantClear(&result);
    }
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("model"), "0x00000000 part +1");
  EXPECT_EQ(r.at("view"), "0x00000000 part +1");
  EXPECT_EQ(r.at("unload"), "0x00000000");
}

TEST_F(ControlEvents, RequestsReachTheGraphicsBase) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    Call(c.host.dispatch, 11, {BoolVariant(true)}, nullptr);
    out["clientDraw"] = c.ctl->IsClientDrawRequested() ? "requested" : "not";
    // Dispid 12 takes the event type first and then whether it is wanted.
    Call(c.host.dispatch, 12, {IntVariant(eEventSelection), BoolVariant(true)}, nullptr);
    out["selection"] = c.ctl->GetNeedEventFlag(eEventSelection) ? "wanted" : "not";
    // Model structure events are the control's own, not the graphics base's.
    Call(c.host.dispatch, 12, {IntVariant(eEventModelStructureChanged), BoolVariant(true)}, nullptr);
    out["structure"] = c.ctl->GetNeedEventFlag(eEventModelStructureChanged) ? "base" : "own";
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("clientDraw"), "requested");
  EXPECT_EQ(r.at("selection"), "wanted");
  EXPECT_EQ(r.at("structure"), "own");
}

// Each request step, then a structure change of the model: the events it
// brought.
TEST_F(ControlEvents, StructureEventsFollowTheRequestAndTwoRequestsRegisterOnce) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    Ovo::Model* model = c.ctl->GetModelRend();
    const ULONG count = c.Count();
    // Runs one request step: -1 sends no request, 0 withdraws and 1 asks. The sink is emptied
    // after the request and before the notification, so the text holds what the notification alone
    // brought.
    const auto step = [&](const char* name, int request) {
      if (request >= 0)
        Call(c.host.dispatch, 12, {IntVariant(eEventModelStructureChanged), BoolVariant(request != 0)}, nullptr);
      c.sink->fired.clear();
      model->Notify(Ovo::Model::kSubCodeStructure, model);
      out[name] = Events(*c.sink);
    };
    step("unrequested", -1);
    // A notifier that does not look at the flags: the control does.
    INotify* notify = nullptr;
    // Goes to the control's own INotify and not through Model::Notify. The sink is not emptied
    // first: the step before has to leave it empty, so "direct" shows anything that gets past the
    // control's check.
    c.unknown->QueryInterface(IID_INotify, reinterpret_cast<void**>(&notify));
    VynNotify record{};
    record.subCode = Ovo::Model::kSubCodeStructure;
    notify->OnNotify(&record);
    notify->Release();
    out["direct"] = Events(*c.sink);
    step("requested", 1);
    step("requested again", 1);
    step("withdrawn", 0);
    // One client is the registration made at set-up. A second registration would show here as 2,
    // and after the repeated request as the same event twice.
    out["clients"] = std::to_string(model->GetClientCount());
    // Subtracted as signed numbers, so a reference released too often reads as -1 and not as a
    // huge unsigned value.
    out["count"] = std::to_string(static_cast<long>(c.Count()) - static_cast<long>(count));
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("unrequested"), "");
  EXPECT_EQ(r.at("direct"), "");
  // The arguments are the event type, param0, and param1 by reference.
  EXPECT_EQ(r.at("requested"), "14(i4:11,uint:0,&uint:0)");
  EXPECT_EQ(r.at("requested again"), "14(i4:11,uint:0,&uint:0)");
  EXPECT_EQ(r.at("withdrawn"), "");
  EXPECT_EQ(r.at("clients"), "1");
  EXPECT_EQ(r.at("count"), "0");
  EXPECT_EQ(r.at("unload"), "0x00000000");
}

// A collision record hands the two sections over: the sink sees both, and
// the control lets go of them whatever the sink wrote into param1.
TEST_F(ControlEvents, CollisionFiresTheTwoSectionsAndReleasesThem) {
  // Both answers are tried because param1 carries the second section by reference: the release
  // must be right whether or not the sink answers through it.
  for (const bool answer : {false, true}) {
    const Report r = RunWithControl(box, [answer](EmbeddedControl& c, Report& out) {
      INotify* notify = nullptr;
      c.unknown->QueryInterface(IID_INotify, reinterpret_cast<void**>(&notify));
      auto* first = new Probe;
      auto* second = new Probe;
      first->AddRef();  // handed to the record
      second->AddRef();
      VynNotify record{};
      record.kind = 1;
      // The cast to IUnknown comes first to get that interface's address. Probe implements nothing
      // of ISection, so the code under test may call no more than AddRef, Release and
      // QueryInterface on these pointers.
      record.section0 = reinterpret_cast<ISection*>(static_cast<IUnknown*>(first));
      record.section1 = reinterpret_cast<ISection*>(static_cast<IUnknown*>(second));
      c.sink->answer = answer;
      out["hr"] = Hex(notify->OnNotify(&record));
      out["events"] = Events(*c.sink);
      // The size checks come before any indexing. The second section's address is compared only in
      // the round with answer false.
      const auto fired = c.sink->Of(kTalvaneEvent);
      out["which"] = fired.size() == 1 && fired[0].args.size() == 3 && fired[0].args[1].unknown == first &&
                             (answer || fired[0].args[2].unknown == second)
                         ? "first, second"
                         : "?";
      // Each probe goes from 1 to 2 with the AddRef for the record and back to 1 once the control
      // has let go. "2,2" would mean a leak; the test's own references are released afterwards.
      out["counts"] = std::to_string(first->RefCount()) + "," + std::to_string(second->RefCount());
      out["null"] = Hex(notify->OnNotify(nullptr));
      first->Release();
      second->Release();
      notify->Release();
    });
    ASSERT_EQ(r.count("died"), 0u) << r.at("died");
    EXPECT_EQ(r.at("hr"), "0x00000000");
    EXPECT_EQ(r.at("events"), "14(i4:2,unknown,&unknown)");
    EXPECT_EQ(r.at("which"), "first, second");
    EXPECT_EQ(r.at("counts"), "1,1") << "answer " << answer;
    // DISP_E_PARAMNOTOPTIONAL: a null record is refused with an error and not dereferenced.
    EXPECT_EQ(r.at("null"), "0x8002000F");
    EXPECT_EQ(r.at("unload"), "0x00000000");
  }
}

TEST_F(ControlEvents, CurrentObjectChangedCarriesTheSectionAsAVariant) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    auto* section = new Probe;
    c.ctl->FireCurrentObjectChanged(section);
    // No current object is still reported: the event fires with a null pointer of type VT_UNKNOWN,
    // so a sink has to test the pointer and not the type.
    c.ctl->FireCurrentObjectChanged(nullptr);
    out["events"] = Events(*c.sink);
    const auto fired = c.sink->Of(11);
    out["section"] = fired.size() == 2 && fired[0].args[0].unknown == section && fired[1].args[0].unknown == nullptr
                         ? "given, none"
                         : "?";
    // Back at the test's single reference, so firing the event left none behind.
    out["count"] = std::to_string(section->RefCount());
    section->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("events"), "11(unknown) 11(unknown)");
  EXPECT_EQ(r.at("section"), "given, none");
  EXPECT_EQ(r.at("count"), "1");
}

// A UI command is offered as TalvaneEvent 3 with param1 false by
// reference; a host that cancels writes true there, and the caller reads
// it back.
TEST_F(ControlEvents, UiCommandCancelComesBackThroughParam1) {
  for (const bool cancel : {false, true}) {
    const Report r = RunWithControl(box, [cancel](EmbeddedControl& c, Report& out) {
      c.sink->answer = cancel;
      VARIANT code, param1;
      VariantInit(&code);
      code.vt = VT_UINT;
      // Just a command number to recognise: it has to arrive unchanged as param0.
      code.uintVal = 3354;
      param1 = BoolVariant(false);
      c.ctl->FireTalvaneEvent(eEventUICommand, code, &param1);
      // Shows "&bool:0" in both rounds, as the sink records the argument's value before it writes
      // its answer; the answer itself is read from param1 below.
      out["events"] = Events(*c.sink);
      out["param1"] = param1.vt == VT_BOOL ? std::to_string(param1.boolVal) : "vt" + std::to_string(param1.vt);
      VariantClear(&param1);
    });
    ASSERT_EQ(r.count("died"), 0u) << r.at("died");
    EXPECT_EQ(r.at("events"), "14(i4:3,uint:3354,&bool:0)");
    EXPECT_EQ(r.at("param1"), cancel ? "-1" : "0");
  }
}

// One event type and whether FireMouseEx reports it to the sink.
struct MouseCase {
  int type;
  bool fires;
};

// Every event type; only the mouse types report.
const MouseCase kMouseTypes[] = {
    {eEventMouseHover, true},         {eEventClientDraw, false},      {eEventCollision, false},
    {eEventUICommand, false},         {eEventSelection, false},       {eEventExplorerSelection, false},
    {eEvent2DEditor, false},          {eEventMouseSimple, false},     {eEventMouseMove, true},
    {eEventMouseLButtonDown, true},   {eEventMouseRButtonDown, true}, {eEventModelStructureChanged, false},
    {eEventMouseRButtonMove, true},   {eEventMouseRButtonUp, true},   {eEventCount, false},
};

TEST_F(ControlEvents, MouseExReportsTheMouseTypesAtTheCursorInClientCoordinates) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    // FireMouseEx takes no position, so the point it reports comes from the cursor set here, in
    // screen coordinates.
    SetCursorPos(100, 50);
    for (const MouseCase& k : kMouseTypes) {
      c.sink->fired.clear();
      c.ctl->FireMouseEx(k.type);
      out["type " + std::to_string(k.type)] = Events(*c.sink);
    }
    // eEventMouseMove fires in the loop above, so its silence here is due to the cursor alone. The
    // setting is put back afterwards because it is not part of the control.
    OvoSetCursorReadable(false);
    c.sink->fired.clear();
    c.ctl->FireMouseEx(eEventMouseMove);
    out["unreadable"] = Events(*c.sink);
    OvoSetCursorReadable(true);
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  // The control's window sits at (10, 10) in the host's window at (0, 0).
  for (const MouseCase& k : kMouseTypes) {
    // Screen (100, 50) less the window's corner (10, 10) gives 90 and 40; the last argument is 0
    // for each type.
    const std::string expected = k.fires ? "13(i4:" + std::to_string(k.type) + ",i4:90,i4:40,i4:0)" : "";
    EXPECT_EQ(r.at("type " + std::to_string(k.type)), expected) << "type " << k.type;
  }
  EXPECT_EQ(r.at("unreadable"), "");
}

// A render of an empty model: ClientDraw at the first stage only while
// requested; the view's information text inside its box at the bottom
// left.
TEST_F(ControlEvents, RenderFiresClientDrawWhenRequestedAndPlacesTheInfoText) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    int cx = 0, cy = 0;
    c.ctl->GetControlSize(&cx, &cy);
    CDC dc;
    dc.Attach(OvoCreateRasterDC(cx, cy));
    const CRect bounds(0, 0, cx, cy);
    // Returning early leaves the report without its keys, so the test fails at the checks below
    // instead of drawing with a control that is not ready.
    if (!c.ctl->InitControl(&dc, false)) return;
    Ovo::View* view = c.ctl->GetTulViewEx();
    view->SetInfoString("Info 12");
    for (const bool request : {false, true}) {
      c.ctl->RequestClientDraw(request);
      c.sink->fired.clear();
      // The qualified name calls GrCtrl's own drawing even if a derived class overrides OnDraw.
      c.ctl->GrCtrl::OnDraw(&dc, bounds, bounds);
      out[request ? "requested" : "not requested"] = Events(*c.sink);
    }
    Ovo::CGC gc;
    gc.SetDC(dc.GetSafeHdc());
    // Measured in the view's own font. A text of no size would make "0 outside" true without
    // proving anything, so "box" demands a width and a height above zero.
    gc.SetCurrentFont(view->GetInfoFont());
    int tw = 0, th = 0;
    gc.GetTextBounds("Info 12", tw, th);
    out["text"] = InfoTextPlacement(dc.GetSafeHdc(), cx, cy, view->GetInfoFont(), "Info 12", kDefaultBack);
    out["box"] = std::to_string(tw > 0 && th > 0);
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("not requested"), "");
  EXPECT_EQ(r.at("requested"), "12()");
  EXPECT_EQ(r.at("box"), "1");
  EXPECT_EQ(r.at("text"), "drawn, 0 outside");
}

// The primary verb is answered and does nothing: after a hide it leaves
// the window hidden, where the class library would show it again.
TEST_F(ControlEvents, PrimaryVerbIsHandledWithoutEffect) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    HWND wnd = c.ctl->GetSafeHwnd();
    // The window is hidden first because a primary verb that shows the window could not be told
    // from one that does nothing while it is visible.
    out["hide"] = Hex(c.host.object->DoVerb(OLEIVERB_HIDE, nullptr, c.host.site, 0, c.host.parent, nullptr));
    out["primary"] = Hex(c.host.object->DoVerb(OLEIVERB_PRIMARY, nullptr, c.host.site, 0, c.host.parent, nullptr));
    out["window"] = IsWindowVisible(wnd) ? "shown" : "hidden";
    // Shows that this window can still be brought back by a verb, so "hidden" above is the primary
    // verb's doing and not a window that no longer reacts.
    out["show"] = Hex(c.host.object->DoVerb(OLEIVERB_SHOW, nullptr, c.host.site, 0, c.host.parent, nullptr));
    out["then"] = IsWindowVisible(wnd) ? "shown" : "hidden";
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("hide"), "0x00000000");
  EXPECT_EQ(r.at("primary"), "0x00000000");
  EXPECT_EQ(r.at("window"), "hidden");
  EXPECT_EQ(r.at("show"), "0x00000000");
  EXPECT_EQ(r.at("then"), "shown");
}

// A new extent re-initialises the gateway (readied for the window at
// activation) only while it renders off-screen.
TEST_F(ControlEvents, ExtentReinitialisesAnOffScreenGateway) {
  for (const int medium : {Ovo::GraphicsGateway::kMediumWindow, Ovo::GraphicsGateway::kMediumOffScreen}) {
    const Report r = RunWithControl(box, [medium](EmbeddedControl& c, Report& out) {
      Ovo::GraphicsGateway* g = c.ctl->GrGateway();
      // Set after activation, when the gateway already has the window's size; SetExtent then meets
      // a gateway that is ready in both rounds.
      g->SetMedium(medium);
      // Extents are in HIMETRIC, 2540 to the inch. At 96 pixels an inch, 5292 * 96 / 2540 is 200
      // and 2646 * 96 / 2540 is 100, rounded.
      SIZEL size{5292, 2646};  // 200 x 100 pixels
      out["hr"] = Hex(c.host.object->SetExtent(DVASPECT_CONTENT, &size));
      out["gateway"] = g->IsInitOK() ? std::to_string(g->GetWidth()) + "x" + std::to_string(g->GetHeight()) : "idle";
    });
    ASSERT_EQ(r.count("died"), 0u) << r.at("died");
    EXPECT_EQ(r.at("hr"), "0x00000000");
    // In the window round the gateway keeps the 300x250 it got at activation, although the new
    // extent itself is accepted.
    EXPECT_EQ(r.at("gateway"), medium == Ovo::GraphicsGateway::kMediumOffScreen ? "200x100" : "300x250");
  }
}

// Two callbacks with empty bodies, told apart by address: the test checks which one the control
// holds and sends it no input.
void FirstCallback(IView*, const char*, const VARIANT*, const VARIANT*) {}
void SecondCallback(IView*, const char*, const VARIANT*, const VARIANT*) {}

// The technology hands a callback to the control behind an interface of
// it; an interface whose object is not the control (the model part answers
// for the model) is refused and changes nothing.
TEST_F(ControlEvents, DirectCallbackIsHandedOverThroughTheTechnology) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    IGlobalAPI_Tul* api = nullptr;
    out["api"] = Hex(c.view->QueryInterface(IID_IGlobalAPI_Tul, reinterpret_cast<void**>(&api)));
    if (api == nullptr) return;
    ITechnology_Ovo* tech = nullptr;
    // GetTechnology is reached through the extended interface, so the cast relies on the object
    // behind IGlobalAPI_Tul implementing it. The technology is used after api is released and so
    // needs a reference of its own, given back at the end.
    static_cast<Ovo::IGlobalAPIEx_Tul*>(api)->GetTechnology("Ovo", reinterpret_cast<void**>(&tech));
    api->Release();
    if (tech == nullptr) return;
    out["initial"] = c.ctl->GetAppCallback() == nullptr ? "none" : "set";
    // The function's address travels as a LONGLONG, and the interface beside it tells which
    // control is to receive it.
    out["view"] = Hex(tech->SetTechnologyToAppCallback(reinterpret_cast<LONGLONG>(&FirstCallback), c.view));
    out["model"] = Hex(tech->SetTechnologyToAppCallback(reinterpret_cast<LONGLONG>(&SecondCallback),
                                                        c.ctl->GetInterface(&IID_IModel)));
    // Read after the refused call: the first callback must still be in place, not the second and
    // not null.
    out["callback"] = c.ctl->GetAppCallback() == &FirstCallback ? "first" : "other";
    tech->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("api"), "0x00000000");
  EXPECT_EQ(r.at("initial"), "none");
  EXPECT_EQ(r.at("view"), "0x00000000");
  // E_UNEXPECTED, the answer when the interface does not lead to the control.
  EXPECT_EQ(r.at("model"), "0x8000FFFF");
  EXPECT_EQ(r.at("callback"), "first");
}

}  // namespace
