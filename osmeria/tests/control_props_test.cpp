// The control's property bag: what each schema reads, what is saved, the
// background transparency, the reset with the control-commons library's
// initialisation context, and the model path's macros as the control
// resolves them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ControlPersist.h"
#include "common/ModuleFolders.h"
#include "platform/fileapi.h"
#include "platform/registry.h"
#include "tests/support/ControlDriver.h"
#include "tests/support/ControlHost.h"
#include "tulcom64/TalvoModule.h"

using namespace ovotest;
namespace fs = std::filesystem;

namespace {
using Ovo::TalvaneCtrl;

// A bag that records the names read and written, in order.
class RecordingBag : public ComObject<IPropertyBag, IID_IPropertyBag> {
 public:
  STDMETHOD(Read)(LPCOLESTR name, VARIANT* v, IErrorLog* log) override {
    // The name is noted before the call goes on, so a name the inner bag lacks still counts as
    // read. "ModelSize", which the tests put in no bag, appears in the expected reads for that
    // reason.
    reads.push_back(Utf16ToUtf8(name));
    return inner->Read(name, v, log);
  }
  STDMETHOD(Write)(LPCOLESTR name, VARIANT* v) override {
    writes.push_back(Utf16ToUtf8(name));
    return inner->Write(name, v);
  }
  // The names from the first "ModelPath" on (the class library's own come
  // first).
  static std::string From(const std::vector<std::string>& names, const char* first = "ModelPath") {
    // Joins names with single blanks, starting at the first one equal to the given start. {"A",
    // "ModelPath", "B"} gives "ModelPath B"; if the start name does not occur, the result is
    // empty.
    std::string out;
    bool on = false;
    for (const std::string& n : names) {
      // Once set, the flag stays set, so a repeated name shows up twice in the result and breaks
      // the exact comparison with the expected text.
      on = on || n == first;
      if (on) out += (out.empty() ? "" : " ") + n;
    }
    return out;
  }
  // Holds the actual values. The tests fill and inspect it directly, so their own Set and Get
  // calls leave no trace in the two lists below.
  OvoPropertyBag* inner = new OvoPropertyBag;
  std::vector<std::string> reads;
  std::vector<std::string> writes;

 protected:
  // Protected, so the bag cannot sit on the stack or be deleted directly: a test creates it with
  // new and ends it with Release, after copying out what it needs from the lists and from inner.
  ~RecordingBag() override { inner->Release(); }
};

// The returned variant owns a newly allocated string. Put clears it; any other caller has to call
// VariantClear itself.
VARIANT Text(const char* s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringUtf8(s);
  return v;
}
VARIANT Long(LONG n) { return IntVariant(n); }
VARIANT Bool(bool b) { return BoolVariant(b); }
VARIANT Bytes(const std::vector<BYTE>& bytes) {
  VARIANT v;
  VariantInit(&v);
  // One-dimensional byte array with lower bound 0. The variant owns the array, so VariantClear on
  // it destroys the array too.
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  void* data = nullptr;
  SafeArrayAccessData(v.parray, &data);
  // An empty vector may give a null data pointer, which memcpy must not receive even for a length
  // of zero.
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  SafeArrayUnaccessData(v.parray);
  return v;
}
// Takes over the variant: the parameter is a shallow copy, so clearing it frees the string or
// array the caller made. That lets Text and Bytes be passed as temporaries, but a variant handed
// in must not be used again.
void Put(OvoPropertyBag* bag, const char* name, VARIANT v) {
  bag->Set(name, v);
  VariantClear(&v);
}

// A stored model of one entity, as the bag holds "ModelTul" (its bytes
// without the block's count).
std::vector<BYTE> StoredModel() {
  Ovo::Model m;
  m.AddEntity(new Ovo::Entity("from the bag"));
  HGLOBAL block = Ovo::StoreEmbeddedModel(m);
  const auto* p = static_cast<const BYTE*>(GlobalLock(block));
  // The four bytes skipped are the count at the front of the block; a block of 100 bytes gives a
  // vector of 96. The copy has to be made while the block is locked, before it is freed below.
  std::vector<BYTE> bytes(p + 4, p + GlobalSize(block));
  GlobalUnlock(block);
  GlobalFree(block);
  return bytes;
}

// One load of the property bag and the state expected afterwards. The property and the gateway's
// transparency are separate fields because they can differ: the property is read as 1, yet the
// background stays opaque in design mode or with back colour 255.
struct BagCase {
  const char* name;
  const char* schemaText;  // null: no "PPBagVer"
  COLORREF back;
  bool userMode;
  // Puts six bytes that are no model under "ModelTul" in place of the stored one.
  bool corruptModel;
  const char* readsFromSchema;  // names read from "PPBagVer" on
  // Becomes 1 from schema 2 on, where "EmbeddedModel" is read, even when no model follows: schema
  // 3 ends with EmbeddedModel 1 and no entities, because "ModelTul" is read only from schema 4 on.
  int embedded;                 // EmbeddedModel after the load
  int entities;                 // the model's entities after it
  int transparProperty;         // TransparBackgrEnabled after it
  bool transparent;             // the gateway's background transparency
};
void PrintTo(const BagCase& c, std::ostream* os) { *os << c.name; }

// The full sequence of schema 6. Each schema below it loses one more name from the end, down to
// "PPBagVer ModelSize" for schema 1; without a usable number, only "PPBagVer" itself is read. The
// order counts, since the names are compared as one string.
constexpr const char* kAll = "PPBagVer ModelSize EmbeddedModel Visible ModelTul Mode5Tul TransparBackgrEnabled";
const BagCase kBags[] = {
    {"Schema6", "PropSchema 6", 0, true, false, kAll, 1, 1, 1, true},
    {"Schema6BlueStaysOpaque", "PropSchema 6", 255, true, false, kAll, 1, 1, 1, false},
    {"Schema6DesignModeStaysOpaque", "PropSchema 6", 0, false, false, kAll, 1, 1, 1, false},
    {"Schema5", "PropSchema 5", 0, true, false, "PPBagVer ModelSize EmbeddedModel Visible ModelTul Mode5Tul", 1, 1, 0,
     false},
    {"Schema4", "PropSchema 4", 0, true, false, "PPBagVer ModelSize EmbeddedModel Visible ModelTul", 1, 1, 0, false},
    {"Schema3", "PropSchema 3", 0, true, false, "PPBagVer ModelSize EmbeddedModel Visible", 1, 0, 0, false},
    {"Schema2", "PropSchema 2", 0, true, false, "PPBagVer ModelSize EmbeddedModel", 1, 0, 0, false},
    {"Schema1", "PropSchema 1", 0, true, false, "PPBagVer ModelSize", 0, 0, 0, false},
    {"NoSchemaText", nullptr, 0, true, false, "PPBagVer", 0, 0, 0, false},
    {"TextWithoutABlank", "PropSchema6", 0, true, false, "PPBagVer", 0, 0, 0, false},
    {"NoNumber", "PropSchema x", 0, true, false, "PPBagVer", 0, 0, 0, false},
    {"SchemaZero", "PropSchema 0", 0, true, false, "PPBagVer", 0, 0, 0, false},
    {"ModelThatDoesNotLoadEndsTheExchange", "PropSchema 6", 0, true, true, "PPBagVer ModelSize EmbeddedModel Visible ModelTul",
     1, 0, 0, false},
};

class ControlBag : public ::testing::Test {
 protected:
  // The sandbox must exist before the library is installed into it; as a member it is built before
  // this body runs. The returned path is what each test gives its ControlFactory.
  ControlBag() { library = InstallLibrary(box, OSMERIA_OCX, "Suite", false); }
  Sandbox box;
  std::string library;
};

class BagSchemas : public ControlBag, public ::testing::WithParamInterface<BagCase> {};

// The bag holds the same names in each case, apart from "PPBagVer", which may be absent.
// Differences in what is read therefore come from the schema text, or from a model that does not
// load.
TEST_P(BagSchemas, ReadWhatTheSchemaHolds) {
  const BagCase& c = GetParam();
  const std::vector<BYTE> model = StoredModel();
  const Report r = RunInChild([&](Report& out) {
    ControlFactory factory(library);
    Embedding host;
    host.site->userMode = c.userMode;
    // Leaving early keeps the later keys out of the report. The checks after the child has ended
    // then fail on r.at, so a failed embedding cannot pass unnoticed.
    if (!factory.Embed(host, false)) return;
    auto* bag = new RecordingBag;
    Put(bag->inner, "ModelPath", Text("in\\the\\bag.step"));
    Put(bag->inner, "VynBackColor", Long(static_cast<LONG>(c.back)));
    // A null text leaves the name out altogether, which is a different case from a text that holds
    // no number.
    if (c.schemaText != nullptr) Put(bag->inner, "PPBagVer", Text(c.schemaText));
    Put(bag->inner, "EmbeddedModel", Bool(true));
    Put(bag->inner, "Visible", Bool(true));
    Put(bag->inner, "ModelTul", Bytes(c.corruptModel ? std::vector<BYTE>{'O', 'V', 'M', 'X', 1, 2} : model));
    Put(bag->inner, "Mode5Tul", Long(0x60000));
    Put(bag->inner, "TransparBackgrEnabled", Bool(true));
    IPersistPropertyBag* persist = nullptr;
    host.object->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&persist));
    out["load"] = Hex(persist->Load(bag, nullptr));
    persist->Release();
    // Starts at "PPBagVer" because the five properties before it are read whatever the schema. The
    // list is copied before the Release below, which may destroy the bag.
    out["reads"] = RecordingBag::From(bag->reads, "PPBagVer");
    bag->Release();
    Ovo::TulCtrlDual* ctl = NativeControl(host.dispatch);
    if (ctl == nullptr) return;
    out["modelPath"] = GetText(host.dispatch, TalvaneCtrl::eDispidModelPath);
    out["embedded"] = std::to_string(GetBool(host.dispatch, TalvaneCtrl::eDispidEmbeddedModel) ? 1 : 0);
    out["entities"] = std::to_string(ctl->GetModelRend()->GetEntityCount());
    // The member shows what the bag asked for, the next line what the gateway made of it. With
    // back colour 255 in schema 6 they give 1 and 0.
    out["transparProperty"] = std::to_string(ctl->m_bTransparBackgrEnabled);
    out["transparent"] = ctl->GrGateway()->GetBackground().IsTransparencyEnabled() ? "1" : "0";
  });
  // The streamed r.at("died") is evaluated only when the assertion fails, so it does not throw
  // when the key is missing.
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  // Success is expected even for a missing schema, an unreadable one or a model that does not
  // load: these end the reading early without making Load fail.
  EXPECT_EQ(r.at("load"), "0x00000000");
  EXPECT_EQ(r.at("reads"), c.readsFromSchema);
  EXPECT_EQ(r.at("modelPath"), "in\\the\\bag.step");  // the first five always
  EXPECT_EQ(r.at("embedded"), std::to_string(c.embedded));
  EXPECT_EQ(r.at("entities"), std::to_string(c.entities));
  EXPECT_EQ(r.at("transparProperty"), std::to_string(c.transparProperty));
  EXPECT_EQ(r.at("transparent"), c.transparent ? "1" : "0");
}
// The case names become part of the test names, so they must be unique and use letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Bags, BagSchemas, ::testing::ValuesIn(kBags),
                         [](const ::testing::TestParamInfo<BagCase>& i) { return std::string(i.param.name); });

TEST_F(ControlBag, SavesSchemaSixOnceEachAndLoadsItBack) {
  const Report r = RunInChild([&](Report& out) {
    ControlFactory factory(library);
    Embedding host;
    if (!factory.Embed(host, false)) return;
    IDispatch* d = host.dispatch;
    // The values set here differ from the defaults, so the second control cannot pass by having
    // loaded nothing. ShowLocalAxes is left alone, as a flag that has to come back as 0.
    PutBool(d, TalvaneCtrl::eDispidShowGlobalAxes, true);
    PutLong(d, TalvaneCtrl::eDispidVynBackColor, 0x123456);
    PutBool(d, TalvaneCtrl::eDispidRenderSolid, false);
    PutBool(d, TalvaneCtrl::eDispidTransparBackgrEnabled, true);
    PutBool(d, TalvaneCtrl::eDispidEmbeddedModel, true);
    auto* bag = new RecordingBag;
    IPersistPropertyBag* persist = nullptr;
    host.object->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&persist));
    // The first TRUE clears the modified state, the second asks for all properties and not just
    // those that differ from their defaults.
    out["save"] = Hex(persist->Save(bag, TRUE, TRUE));
    persist->Release();
    out["writes"] = RecordingBag::From(bag->writes);
    const VARIANT* schema = bag->inner->Get("PPBagVer");
    // The type is checked before the union member is read, here and for the two values below; a
    // value that is missing or of another type is reported as "?". The pointers from Get lead into
    // the inner bag and must not be used after it is released.
    out["schema"] = schema != nullptr && schema->vt == VT_BSTR ? Utf16ToUtf8(BstrView(schema->bstrVal)) : "?";
    const VARIANT* mode5 = bag->inner->Get("Mode5Tul");
    out["mode5"] = mode5 != nullptr && mode5->vt == VT_I4 ? std::to_string(mode5->lVal) : "?";
    const VARIANT* visible = bag->inner->Get("Visible");
    out["visible"] = visible != nullptr && visible->vt == VT_BOOL ? std::to_string(visible->boolVal) : "?";

    Embedding again;
    // Carries the saved values into the second host's bag. This has to come before the Release,
    // which may take the inner bag with it, and before Embed, whose true makes the new control
    // load from that bag.
    for (const std::string& name : bag->inner->Names()) again.bag->Set(name, *bag->inner->Get(name));
    bag->Release();
    if (!factory.Embed(again, true)) return;
    IDispatch* d2 = again.dispatch;
    out["back"] = std::to_string(Get(d2, TalvaneCtrl::eDispidVynBackColor).lVal);
    // One digit per flag, in this order: global axes, local axes, solid, embedded model,
    // transparent background. The expected "10011" thus means that only local axes and solid are
    // off.
    out["flags"] = std::to_string(GetBool(d2, TalvaneCtrl::eDispidShowGlobalAxes)) +
                   std::to_string(GetBool(d2, TalvaneCtrl::eDispidShowLocalAxes)) +
                   std::to_string(GetBool(d2, TalvaneCtrl::eDispidRenderSolid)) +
                   std::to_string(GetBool(d2, TalvaneCtrl::eDispidEmbeddedModel)) +
                   std::to_string(GetBool(d2, TalvaneCtrl::eDispidTransparBackgrEnabled));
    Ovo::TulCtrlDual* ctl = NativeControl(d2);
    out["surface"] = ctl != nullptr ? std::to_string(ctl->GetModelRend()->GetSurfaceType()) : "?";
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("save"), "0x00000000");
  // Each name is written exactly once and in this order. "ModelSize" is not among them, although
  // loading asks for it.
  EXPECT_EQ(r.at("writes"),
            "ModelPath ShowGlobalAxes ShowLocalAxes VynBackColor RenderSolid PPBagVer EmbeddedModel Visible ModelTul "
            "Mode5Tul TransparBackgrEnabled");
  EXPECT_EQ(r.at("schema"), "PropSchema 6");
  EXPECT_EQ(r.at("mode5"), std::to_string(0x60000));
  EXPECT_EQ(r.at("visible"), "0");
  EXPECT_EQ(r.at("back"), std::to_string(0x123456));
  EXPECT_EQ(r.at("flags"), "10011");
  EXPECT_EQ(r.at("surface"), "4");  // wireframe: RenderSolid false
}

TEST_F(ControlBag, ResetTakesTheActiveInitialisationContext) {
  const Report r = RunInChild([&](Report& out) {
    // The context belongs to a module-wide object. It is changed inside the child, so the test
    // process and the tests after this one do not see it.
    Ovo::ControlInitialisationContextTul* context = Ovo::dynaModuleTalvo.GetInitialisationContext();
    context->m_strModelPath = "from\\context.step";
    context->m_bShowGlobalAxes = true;
    context->m_bRenderSolid = false;
    // Three zero components make black, COLORREF 0, which cannot be mistaken for the default
    // background FFF9C6.
    context->m_color[0] = context->m_color[1] = context->m_color[2] = 0.0f;
    // The context must be filled and active before the control is created, because the control
    // takes its initial values from it. Embedding with false keeps a bag from supplying them.
    context->SetActive(true);
    ControlFactory factory(library);
    Embedding host;
    if (!factory.Embed(host, false)) return;
    IDispatch* d = host.dispatch;
    out["modelPath"] = GetText(d, TalvaneCtrl::eDispidModelPath);
    out["axes"] = std::to_string(GetBool(d, TalvaneCtrl::eDispidShowGlobalAxes));
    out["solid"] = std::to_string(GetBool(d, TalvaneCtrl::eDispidRenderSolid));
    out["back"] = std::to_string(Get(d, TalvaneCtrl::eDispidVynBackColor).lVal);
    Ovo::TulCtrlDual* ctl = NativeControl(d);
    // Asks the gateway as well as the property, since a colour could reach the property without
    // reaching what is drawn.
    out["gateway"] = ctl != nullptr ? std::to_string(ctl->GrGateway()->GetBackground().GetBackColor()) : "?";
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("modelPath"), "from\\context.step");
  EXPECT_EQ(r.at("axes"), "1");
  EXPECT_EQ(r.at("solid"), "0");
  EXPECT_EQ(r.at("back"), "0");
  EXPECT_EQ(r.at("gateway"), "0");
}

TEST_F(ControlBag, ABagThatFailsHalfWayLeavesPropertiesAndModelAsTheyWere) {
  const std::vector<BYTE> one = StoredModel();
  // Two entities against the one in the first model, so the count alone tells which model the
  // control holds after the failed load.
  Ovo::Model two;
  two.AddEntity(new Ovo::Entity("first of two"));
  two.AddEntity(new Ovo::Entity("second of two"));
  HGLOBAL block = Ovo::StoreEmbeddedModel(two);
  const auto* p = static_cast<const BYTE*>(GlobalLock(block));
  const std::vector<BYTE> twoBytes(p + 4, p + GlobalSize(block));
  GlobalUnlock(block);
  GlobalFree(block);
  const Report r = RunInChild([&](Report& out) {
    ControlFactory factory(library);
    Embedding host;
    Put(host.bag, "ModelPath", Text("first.step"));
    Put(host.bag, "PPBagVer", Text("PropSchema 6"));
    Put(host.bag, "EmbeddedModel", Bool(true));
    Put(host.bag, "ModelTul", Bytes(one));
    // This first load must succeed; it sets the state that the second load has to leave untouched.
    if (!factory.Embed(host, true)) return;
    auto* bag = new RecordingBag;
    Put(bag->inner, "ModelPath", Text("second.step"));
    Put(bag->inner, "PPBagVer", Text("PropSchema 6"));
    Put(bag->inner, "EmbeddedModel", Bool(true));
    Put(bag->inner, "ModelTul", Bytes(twoBytes));
    // This text cannot be converted to a Boolean. Schema 6 reads this name last, so the failure
    // comes after the new path and the new model have been read, when there is the most to undo.
    Put(bag->inner, "TransparBackgrEnabled", Text("not a Boolean"));
    IPersistPropertyBag* persist = nullptr;
    host.object->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&persist));
    out["load"] = Hex(persist->Load(bag, nullptr));
    persist->Release();
    // "ModelTul" has eight letters, so the cut drops the names read after it. Had the model not
    // been read, the text would be empty and the check would fail.
    out["readModel"] = RecordingBag::From(bag->reads, "ModelTul").substr(0, 8);
    bag->Release();
    out["modelPath"] = GetText(host.dispatch, TalvaneCtrl::eDispidModelPath);
    Ovo::TulCtrlDual* ctl = NativeControl(host.dispatch);
    if (ctl == nullptr) return;
    Ovo::Model* m = ctl->GetModelRend();
    // The name is fetched only when there is an entity, so an emptied model is reported as "0 "
    // and does not end in an access to entity 0.
    out["model"] = std::to_string(m->GetEntityCount()) + " " + (m->GetEntityCount() > 0 ? m->GetEntity(0)->GetName() : "");
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("load"), Hex(DISP_E_TYPEMISMATCH));
  EXPECT_EQ(r.at("readModel"), "ModelTul");  // the second model was read before the failure
  EXPECT_EQ(r.at("modelPath"), "first.step");
  EXPECT_EQ(r.at("model"), "1 from the bag");
}

// ---------------------------------------------------------------- change handlers
// What the handlers change: the model's draw flags and surface type, the
// view's axes, the gateway's background, the modified flag.
std::string StateOf(Ovo::TulCtrlDual* ctl) {
  if (ctl == nullptr) return "no control";
  const Ovo::Model* m = ctl->GetModelRend();
  char buf[96];
  // The first axes digit is the model's, the second the view's: "axes 11" means both follow the
  // global axes property. The colour is padded to six hex digits, so black reads 000000.
  std::snprintf(buf, sizeof buf, "axes %d%d frames %d surface %d back %06X modified %d", m->GetDrawAxis() ? 1 : 0,
                ctl->GetTulViewEx()->GetDrawAxis() ? 1 : 0, m->GetLocalFrames() ? 1 : 0, m->GetSurfaceType(),
                static_cast<unsigned>(ctl->GrGateway()->GetBackground().GetBackColor()), ctl->IsModified() ? 1 : 0);
  return buf;
}

struct ChangeCase {
  const char* name;
  DISPID id;  // DISPID_BACKCOLOR: the stock colour, set on the object
  LONG value;
  bool initialised;  // put after activation (else before)
  // The complete text from StateOf, so a case also fails when its handler changes something it
  // should leave alone.
  const char* state;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// Default state: no axes, solid (1), the default background C6F9FF... as
// COLORREF FFF9C6.
const ChangeCase kChanges[] = {
    {"GlobalAxes", TalvaneCtrl::eDispidShowGlobalAxes, 1, true, "axes 11 frames 0 surface 1 back FFF9C6 modified 1"},
    {"LocalAxesInitialised", TalvaneCtrl::eDispidShowLocalAxes, 1, true,
     "axes 00 frames 1 surface 1 back FFF9C6 modified 1"},
    {"LocalAxesBeforeInitialisationOnlyModify", TalvaneCtrl::eDispidShowLocalAxes, 1, false,
     "axes 00 frames 0 surface 1 back FFF9C6 modified 1"},
    {"BackColor", TalvaneCtrl::eDispidVynBackColor, 0x123456, true, "axes 00 frames 0 surface 1 back 123456 modified 1"},
    {"BackColorRefusedByTheGateway", TalvaneCtrl::eDispidVynBackColor, 0x01123456, true,
     "axes 00 frames 0 surface 1 back FFF9C6 modified 0"},
    {"Wireframe", TalvaneCtrl::eDispidRenderSolid, 0, true, "axes 00 frames 0 surface 4 back FFF9C6 modified 1"},
    {"EmbeddedModel", TalvaneCtrl::eDispidEmbeddedModel, 1, true, "axes 00 frames 0 surface 1 back FFF9C6 modified 1"},
    {"StockBackColor", DISPID_BACKCOLOR, 0x00654321, true, "axes 00 frames 0 surface 1 back 654321 modified 1"},
    {"StockBackColorBeforeInitialisation", DISPID_BACKCOLOR, 0x00654321, false,
     "axes 00 frames 0 surface 1 back FFF9C6 modified 1"},
};

class PropertyChanges : public ControlBag, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(PropertyChanges, HandlersApplyTheValue) {
  const ChangeCase& c = GetParam();
  const Report r = RunInChild([&](Report& out) {
    ControlFactory factory(library);
    Embedding host;
    const auto change = [&](IDispatch* d) {
      Ovo::TulCtrlDual* ctl = NativeControl(d);
      if (ctl == nullptr) return;
      // Cleared just before the change, so "modified 1" can only come from this one property. The
      // refused colour 0x01123456 has to leave the flag at 0.
      ctl->SetModifiedFlag(FALSE);
      // The stock colour is set on the object itself, while the other properties go through the
      // dispatch interface: the control's own colour as a long, the rest as Booleans.
      if (c.id == DISPID_BACKCOLOR)
        ctl->SetBackColor(static_cast<OLE_COLOR>(c.value));
      else if (c.id == TalvaneCtrl::eDispidVynBackColor)
        PutLong(d, c.id, c.value);
      else
        PutBool(d, c.id, c.value != 0);
      // Taken inside the callback, right after the change. For a change before activation it must
      // show the control as it was then, since activation may still apply the value.
      out["state"] = StateOf(ctl);
      out["initialised"] = std::to_string(ctl->m_bInitialized);
    };
    // Embed runs this hook itself, so it has to be in place before the call. Each case makes its
    // change once, either here or after Embed.
    if (!c.initialised) host.beforeActivation = change;
    if (!factory.Embed(host, false)) return;
    if (c.initialised) change(host.dispatch);
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  // Confirms that the change happened at the intended stage; otherwise a case for the
  // uninitialised control could pass or fail for the wrong reason.
  EXPECT_EQ(r.at("initialised"), c.initialised ? "1" : "0");
  // Before initialisation, local axes and the stock colour only set the modified flag: frames stay
  // 0 and the background stays FFF9C6. After it, the same values reach the model and the gateway.
  EXPECT_EQ(r.at("state"), c.state);
}
INSTANTIATE_TEST_SUITE_P(Properties, PropertyChanges, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<ChangeCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- the model path as the control resolves it
TEST_F(ControlBag, ModelPathsResolveAgainstTheirFolders) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, Ovo::kProductKey, &k), ERROR_SUCCESS);
  const char install[] = "C:\\Install\\Sub\\";
  // The size counts the terminating null, as a REG_SZ value requires: 15 characters and the null
  // make 16 bytes.
  ASSERT_EQ(RegSetValueExA(k, "InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(install), sizeof install),
            ERROR_SUCCESS);
  RegCloseKey(k);
  // The folder of the running test program in drive form, which is what "<EXEPATH>" must resolve
  // to in the child.
  const std::string program = OvoDrivePath(fs::canonical("/proc/self/exe").parent_path().string());
  struct Row {
    const char* modelPath;
    std::string resolved;
  };
  const std::vector<Row> rows = {
      {"Models\\a.mvx", "C:\\Install\\Sub\\Models\\a.mvx"},
      {"..\\b.mvx", "C:\\Install\\b.mvx"},
      {"<OCXPATH>c.mvx", "C:\\Suite\\c.mvx"},
      {"<EXEPATH>d.mvx", program + "\\d.mvx"},
      {"<EXEPATH>..\\e.mvx", program.substr(0, program.rfind('\\')) + "\\e.mvx"},
      {"C:\\Elsewhere\\f.mvx", "C:\\Elsewhere\\f.mvx"},
  };
  const Report r = RunInChild([&](Report& out) {
    ControlFactory factory(library);
    // User mode runs first, and the expected list below is built in the same order.
    for (const bool userMode : {true, false}) {
      Embedding host;
      host.site->userMode = userMode;
      if (!factory.Embed(host, false)) return;
      // The test creates none of these files, so each put that attempts a load fails and logs the
      // resolved path, which is how the result becomes visible.
      for (const Row& row : rows) PutText(host.dispatch, TalvaneCtrl::eDispidModelPath, row.modelPath);
      out[userMode ? "user" : "design"] = "done";
    }
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  // "design" is set at the end of the second pass, so its presence shows that both passes ran to
  // the end.
  ASSERT_EQ(r.at("design"), "done");
  // Each failed load leaves "348 <resolved path>"; the design-mode control
  // resolves "<EXEPATH>" to nothing and tries no load for it.
  std::vector<std::string> expected;
  for (const Row& row : rows) expected.push_back(row.resolved);
  // The search is limited to position 0, so it tests for a leading macro. Two of the six rows drop
  // out, which makes ten expected entries: six from user mode and four from design mode.
  for (const Row& row : rows)
    if (std::string(row.modelPath).rfind("<EXEPATH>", 0) != 0) expected.push_back(row.resolved);
  std::vector<std::string> logged;
  const std::string log = Sandbox::ReadAll(box.DriveC() + "/ProgramData/Quellmark/6.0/Quellmark.log");
  for (std::size_t at = log.find(" 348 "); at != std::string::npos; at = log.find(" 348 ", at + 1)) {
    // The marker " 348 " is five characters long, so the path begins five past its start and runs
    // to the next blank. This relies on paths without blanks, the test program's folder included.
    const std::size_t start = at + 5;
    logged.push_back(log.substr(start, log.find(' ', start) - start));
  }
  // Compares order and number as well as text, so an extra load attempt or a missing one fails the
  // test.
  EXPECT_EQ(logged, expected);
}

}  // namespace
