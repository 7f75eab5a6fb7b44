// The platform's type information over the control's compiled type library:
// what it answers against the test reader of the same bytes, the dispatch
// and event interfaces, a class's interfaces, type description chains, and
// the loaders' refusals (missing, unregistered, cut short, corrupted).
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "MsftReader.h"
#include "platform/registry.h"
#include "platform/typeinfo.h"
#include "tests/support/Sandbox.h"

namespace {
// The library's id is spelled a second time, as registry text in TypeLibLoading::Register; the two
// must stay equal or LoadReg looks under a key that was never written. The other three ids pick
// the dispatch interface, the event interface and the control class through GetTypeInfoOfGuid.
constexpr GUID kLibrary = {0x11B9E887, 0x5331, 0x431E, {0x93, 0x48, 0xBA, 0x3F, 0x6C, 0x1C, 0xB4, 0x87}};
constexpr IID kDispatch = {0xA07CC224, 0x5F1A, 0x48C7, {0x9B, 0xF1, 0x0E, 0x54, 0x22, 0x10, 0xC7, 0x09}};
constexpr IID kEvents = {0xE3F7BFD4, 0x9E56, 0x4255, {0x90, 0x2C, 0xD8, 0x5B, 0x38, 0x0D, 0x96, 0x91}};
constexpr CLSID kControl = {0x1BF74BAF, 0xDAB3, 0x4A68, {0xA6, 0xEC, 0x40, 0x9E, 0x7A, 0xAA, 0x24, 0xBB}};

// Reads the whole file as raw bytes. A file that can't be opened gives an empty vector and no
// error, so a test that indexes into the result has to check its size first.
std::vector<unsigned char> TypeLibraryBytes() {
  std::ifstream in(TALVANE_TLB_PATH, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Consumes the string: the UTF-8 copy is finished before the BSTR is freed, and the caller must
// not use the BSTR afterwards.
std::string Take(BSTR b) {
  const std::string s = Utf16ToUtf8(BstrView(b));
  SysFreeString(b);
  return s;
}

// One reference, released at the end of the scope.
template <class T>
struct Ref {
  // Filled by handing &p to a call that returns a counted reference. Hand it over only while it is
  // null, since overwriting a held pointer would lose its reference. The struct isn't meant to be
  // copied: each copy would release the same reference again.
  T* p = nullptr;
  ~Ref() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
};

class TypeInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so the tests use lib without checking
    // it for null.
    ASSERT_EQ(LoadTypeLib(Utf8ToUtf16(TALVANE_TLB_PATH).c_str(), &lib.p), S_OK);
  }
  std::string Name(ITypeInfo* info, MEMBERID id = MEMBERID_NIL) {
    BSTR name = nullptr;
    if (info->GetDocumentation(id, &name, nullptr, nullptr, nullptr) != S_OK) return "<none>";
    return Take(name);
  }
  // The interface an implemented-type or user-defined reference names.
  std::string RefName(ITypeInfo* info, HREFTYPE ref) {
    // A reference means something only to the type description that handed it out, so info must be
    // the one ref came from. The other description is released on return, after Name has copied
    // its text.
    Ref<ITypeInfo> other;
    if (info->GetRefTypeInfo(ref, &other.p) != S_OK) return "<none>";
    return Name(other.p);
  }
  // Released when the fixture is destroyed, after the test body's own Ref objects have let go of
  // their type descriptions.
  Ref<ITypeLib> lib;
};

// Walks two independent readings of the same bytes side by side. Both must list types in the same
// order, since index i selects the type in each.
TEST_F(TypeInfoTest, AgreesWithTheTestReaderOnEveryType) {
  ovotest::MsftLibrary expected;
  ASSERT_TRUE(ovotest::ReadMsft(TypeLibraryBytes(), expected));
  ASSERT_EQ(lib->GetTypeInfoCount(), expected.types.size());
  for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
    const ovotest::MsftType& want = expected.types[i];
    Ref<ITypeInfo> info;
    ASSERT_EQ(lib->GetTypeInfo(i, &info.p), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(static_cast<int>(attr->typekind), static_cast<int>(want.kind)) << want.name;
    EXPECT_TRUE(IsEqualGUID(attr->guid, want.guid)) << want.name;
    // The reader keeps the flags in 32 bits while TYPEATTR has 16 for them, so only the low half
    // can be compared.
    EXPECT_EQ(attr->wTypeFlags, want.flags & 0xFFFF) << want.name;
    EXPECT_EQ(attr->cFuncs, want.functions) << want.name;
    EXPECT_EQ(attr->cVars, want.variables) << want.name;
    // The reader counts implemented interfaces for classes only, so for other kinds there is
    // nothing to compare with.
    if (want.kind == ovotest::MsftKind::eCoclass) {
      EXPECT_EQ(attr->cImplTypes, want.implemented) << want.name;
    }
    TYPEKIND kind = TKIND_MAX;
    EXPECT_EQ(lib->GetTypeInfoType(i, &kind), S_OK);
    EXPECT_EQ(kind, attr->typekind);
    // Copied out because attr is given back on the next line, while the member loop still needs
    // the count to tell functions from variables.
    const WORD funcs = attr->cFuncs;
    info->ReleaseTypeAttr(attr);
    BSTR name = nullptr;
    BSTR doc = nullptr;
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, &doc, nullptr, nullptr), S_OK);
    EXPECT_EQ(Take(name), want.name);
    EXPECT_EQ(Take(doc), want.doc) << want.name;
    // Members: functions first, then variables, each by id and name.
    for (std::size_t m = 0; m < want.members.size(); ++m) {
      MEMBERID id = 0;
      // The reader's single list maps onto two separate index ranges. With 8 functions and 7
      // variables, m = 7 asks for function 7, m = 8 for variable 0 and m = 14 for variable 6.
      if (m < funcs) {
        FUNCDESC* f = nullptr;
        ASSERT_EQ(info->GetFuncDesc(static_cast<UINT>(m), &f), S_OK);
        id = f->memid;
        info->ReleaseFuncDesc(f);
      } else {
        VARDESC* v = nullptr;
        ASSERT_EQ(info->GetVarDesc(static_cast<UINT>(m - funcs), &v), S_OK);
        id = v->memid;
        info->ReleaseVarDesc(v);
      }
      EXPECT_EQ(id, want.members[m].memberId) << want.name << " member " << m;
      // Names are compared only where the reader has one. For an empty name both sides are the
      // same call, so the line then says nothing about the name.
      EXPECT_EQ(Name(info.p, id), want.members[m].name.empty() ? Name(info.p, id) : want.members[m].name);
    }
    // An interface's base within the library.
    const std::string base = expected.BaseName(want);
    // BaseName is empty for an imported base, which can't be resolved from this library alone;
    // ImportedBaseNeedsItsLibraryRegistered covers that case.
    if (!base.empty()) {
      HREFTYPE ref = 0;
      ASSERT_EQ(info->GetRefTypeOfImplType(0, &ref), S_OK);
      EXPECT_EQ(RefName(info.p, ref), base) << want.name;
    }
    // Starts at a value no type index reaches, so a match with i shows that the call wrote it. The
    // container must also be the very object the test loaded, not a second one for the same file.
    UINT index = 99999;
    Ref<ITypeLib> container;
    EXPECT_EQ(info->GetContainingTypeLib(&container.p, &index), S_OK);
    EXPECT_EQ(index, i);
    EXPECT_EQ(container.p, lib.p);
  }
}

TEST_F(TypeInfoTest, LibraryAttributes) {
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
  EXPECT_TRUE(IsEqualGUID(attr->guid, kLibrary));
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 3);
  EXPECT_EQ(attr->lcid, 0x409u);
  EXPECT_EQ(attr->syskind, SYS_WIN64);
  // Only the control bit is checked; the library may carry other flags.
  EXPECT_NE(attr->wLibFlags & LIBFLAG_FCONTROL, 0);
  lib->ReleaseTLibAttr(attr);
  EXPECT_EQ(lib->GetTypeInfoCount(), 446u);
  BSTR name = nullptr;
  BSTR help = nullptr;
  // Index -1 asks about the library itself rather than one of its types. The outputs that aren't
  // wanted are passed as null.
  ASSERT_EQ(lib->GetDocumentation(-1, &name, nullptr, nullptr, &help), S_OK);
  EXPECT_EQ(Take(name), "TALVANELib");
  EXPECT_EQ(Take(help), "Osmeria.hlp");
  // With 446 types the valid indexes run from 0 to 445, so 446 is the first one out of range.
  EXPECT_EQ(lib->GetDocumentation(446, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
  Ref<ITypeInfo> none;
  EXPECT_EQ(lib->GetTypeInfo(446, &none.p), TYPE_E_ELEMENTNOTFOUND);
  // The same Ref can serve both failing calls because neither may store a pointer in it, which the
  // next line confirms.
  EXPECT_EQ(lib->GetTypeInfoOfGuid(GUID_NULL, &none.p), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(none.p, nullptr);
}

TEST_F(TypeInfoTest, DispatchInterfaceMembers) {
  Ref<ITypeInfo> info;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(kDispatch, &info.p), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  EXPECT_EQ(attr->cVars, 7);
  EXPECT_EQ(attr->cFuncs, 8);
  info->ReleaseTypeAttr(attr);
  // Ordered by member id, so names[id - 1] belongs to id: ModelPath is 1, GetModel is 6 and
  // TransparBackgrEnabled is 15. The 7 variables and 8 functions together make up the ids 1 to 15.
  const char* names[] = {"ModelPath", "ShowGlobalAxes", "ShowLocalAxes", "VynBackColor", "RenderSolid",
                         "GetModel", "Save", "SaveAs", "UpdateSurface", "GetView", "RequestClientDraw",
                         "RequestEvent", "UpdateView", "EmbeddedModel", "TransparBackgrEnabled"};
  for (MEMBERID id = 1; id <= 15; ++id) {
    const std::string name = names[id - 1];
    EXPECT_EQ(Name(info.p, id), name);
    std::u16string upper = Utf8ToUtf16(name);
    // Upper-cases ASCII letters only, 'a' (97) becoming 'A' (65). The lookup below then succeeds
    // only if names are matched without regard to case.
    for (char16_t& c : upper) c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    // LPOLESTR points to writable characters, so the names are passed from non-const strings
    // through data() rather than as literals.
    LPOLESTR asked[] = {upper.data()};
    MEMBERID found = 0;
    EXPECT_EQ(info->GetIDsOfNames(asked, 1, &found), S_OK) << name;
    EXPECT_EQ(found, id) << name;
  }
  // A method's names are its own and its parameters'.
  BSTR got[4] = {};
  // Four slots are offered and three get filled: the method's name, then its two parameters in
  // order.
  UINT count = 0;
  ASSERT_EQ(info->GetNames(12, got, 4, &count), S_OK);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(Take(got[0]), "RequestEvent");
  EXPECT_EQ(Take(got[1]), "event");
  EXPECT_EQ(Take(got[2]), "request");
  std::u16string method = u"RequestEvent";
  std::u16string param = u"REQUEST";
  std::u16string unknown = u"NoSuchName";
  // The first name selects the member and later ones its parameters. The answer for a parameter is
  // its position from 0, not a member id, so "REQUEST", the second parameter, gives 1.
  LPOLESTR withParam[] = {method.data(), param.data()};
  MEMBERID ids[2] = {};
  EXPECT_EQ(info->GetIDsOfNames(withParam, 2, ids), S_OK);
  EXPECT_EQ(ids[0], 12);
  EXPECT_EQ(ids[1], 1);
  LPOLESTR wrong[] = {unknown.data()};
  EXPECT_EQ(info->GetIDsOfNames(wrong, 1, ids), DISP_E_UNKNOWNNAME);
  // The slot held 12 from the lookup before, so this shows that an unknown name is overwritten
  // with MEMBERID_NIL and not just left alone.
  EXPECT_EQ(ids[0], MEMBERID_NIL);
  EXPECT_EQ(info->GetNames(99, got, 4, &count), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(Name(info.p, 99), "<none>");
}

// A type description is a chain: a pointer entry leads to the entry it points at, and a
// user-defined entry carries a reference to resolve through the same ITypeInfo. The chain belongs
// to its FUNCDESC or VARDESC, so it is read before the release.
TEST_F(TypeInfoTest, MemberTypesFollowTheirDescriptions) {
  Ref<ITypeInfo> info;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(kDispatch, &info.p), S_OK);
  // SaveAs(BSTR) answers VARIANT_BOOL; GetModel answers IModel*.
  bool sawSaveAs = false;
  // The loop finds methods by id, not position. Without these two flags the test would pass
  // unnoticed if neither id turned up.
  bool sawGetModel = false;
  for (UINT i = 0; i < 8; ++i) {
    FUNCDESC* f = nullptr;
    ASSERT_EQ(info->GetFuncDesc(i, &f), S_OK);
    EXPECT_EQ(f->funckind, FUNC_DISPATCH);
    EXPECT_EQ(f->invkind, INVOKE_FUNC);
    if (f->memid == 8) {
      sawSaveAs = true;
      EXPECT_EQ(f->elemdescFunc.tdesc.vt, VT_BOOL);
      ASSERT_EQ(f->cParams, 1);
      EXPECT_EQ(f->lprgelemdescParam[0].tdesc.vt, VT_BSTR);
      EXPECT_EQ(f->lprgelemdescParam[0].paramdesc.wParamFlags & PARAMFLAG_FIN, PARAMFLAG_FIN);
    }
    if (f->memid == 6) {
      sawGetModel = true;
      // IModel* takes two steps: VT_PTR, then VT_USERDEFINED with the reference that names IModel.
      // The fatal checks matter because lptdesc and hreftype share storage and are valid only for
      // the matching vt.
      ASSERT_EQ(f->elemdescFunc.tdesc.vt, VT_PTR);
      const TYPEDESC* pointee = f->elemdescFunc.tdesc.lptdesc;
      ASSERT_EQ(pointee->vt, VT_USERDEFINED);
      EXPECT_EQ(RefName(info.p, pointee->hreftype), "IModel");
    }
    info->ReleaseFuncDesc(f);
  }
  EXPECT_TRUE(sawSaveAs);
  EXPECT_TRUE(sawGetModel);
  VARDESC* v = nullptr;
  ASSERT_EQ(info->GetVarDesc(0, &v), S_OK);
  EXPECT_EQ(v->memid, 1);
  EXPECT_EQ(v->varkind, VAR_DISPATCH);
  EXPECT_EQ(v->elemdescVar.tdesc.vt, VT_BSTR);
  info->ReleaseVarDesc(v);
  FUNCDESC* none = nullptr;
  // Eight functions and seven variables are indexed separately from 0, so 8 and 7 are the first
  // indexes past each list.
  EXPECT_EQ(info->GetFuncDesc(8, &none), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(info->GetVarDesc(7, &v), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(TypeInfoTest, EventInterfaceIdsAndParameters) {
  Ref<ITypeInfo> info;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(kEvents, &info.p), S_OK);
  // Listed in the order of the function descriptions, as the loop index is passed to GetFuncDesc.
  // The negative ids are the standard ones for mouse events; the others are the interface's own.
  const std::vector<std::pair<MEMBERID, std::string>> events = {
      {-605, "MouseDown"}, {-606, "MouseMove"}, {-607, "MouseUp"}, {11, "CurrentObjectChanged"},
      {12, "ClientDraw"},  {13, "MouseEx"},     {14, "TalvaneEvent"}};
  for (std::size_t i = 0; i < events.size(); ++i) {
    FUNCDESC* f = nullptr;
    ASSERT_EQ(info->GetFuncDesc(static_cast<UINT>(i), &f), S_OK);
    EXPECT_EQ(f->memid, events[i].first);
    EXPECT_EQ(Name(info.p, f->memid), events[i].second);
    if (f->memid == 14) {
      // TalvaneEvent(long, VARIANT, VARIANT*)
      ASSERT_EQ(f->cParams, 3);
      // Tells a VARIANT by value from a VARIANT by reference: the second parameter is VT_VARIANT
      // directly, the third is VT_PTR leading to VT_VARIANT.
      EXPECT_EQ(f->lprgelemdescParam[0].tdesc.vt, VT_I4);
      EXPECT_EQ(f->lprgelemdescParam[1].tdesc.vt, VT_VARIANT);
      ASSERT_EQ(f->lprgelemdescParam[2].tdesc.vt, VT_PTR);
      EXPECT_EQ(f->lprgelemdescParam[2].tdesc.lptdesc->vt, VT_VARIANT);
    }
    info->ReleaseFuncDesc(f);
  }
}

TEST_F(TypeInfoTest, ControlClassInterfacesAndFlags) {
  Ref<ITypeInfo> info;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(kControl, &info.p), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_COCLASS);
  EXPECT_EQ(attr->wTypeFlags & (TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL), TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL);
  ASSERT_EQ(attr->cImplTypes, 6);
  info->ReleaseTypeAttr(attr);
  // The order is that of the class's interface list, and index i is used for both the reference
  // and the flags. A class has two defaults, one for incoming calls and one, marked as source, for
  // events.
  const std::vector<std::pair<std::string, INT>> expected = {
      {"_DTalvane", IMPLTYPEFLAG_FDEFAULT},
      {"_DTalvaneEvents", IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE},
      {"IModel", 0},
      {"IView", 0},
      {"IView2", 0},
      {"IViewModal", 0}};
  for (UINT i = 0; i < expected.size(); ++i) {
    HREFTYPE ref = 0;
    // Four of the expected values are 0, so starting at -1 shows that the call really stored its
    // answer.
    INT flags = -1;
    ASSERT_EQ(info->GetRefTypeOfImplType(i, &ref), S_OK);
    ASSERT_EQ(info->GetImplTypeFlags(i, &flags), S_OK);
    EXPECT_EQ(RefName(info.p, ref), expected[i].first);
    EXPECT_EQ(flags, expected[i].second) << expected[i].first;
  }
  HREFTYPE ref = 0;
  EXPECT_EQ(info->GetRefTypeOfImplType(6, &ref), TYPE_E_ELEMENTNOTFOUND);
  ITypeInfo* bad = nullptr;
  // A made-up reference far beyond any of the library's 446 types. It has to fail and leave the
  // output null.
  EXPECT_EQ(info->GetRefTypeInfo(0x7FFFFF00, &bad), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(bad, nullptr);
}

TEST_F(TypeInfoTest, ImportedBaseNeedsItsLibraryRegistered) {
  // The dispatch interface's base is the standard library's IDispatch.
  ovotest::Sandbox box;
  // The library came from a path in SetUp, before the sandbox existed, so only the base's lookup
  // depends on what is registered.
  Ref<ITypeInfo> info;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(kDispatch, &info.p), S_OK);
  HREFTYPE ref = 0;
  ASSERT_EQ(info->GetRefTypeOfImplType(0, &ref), S_OK);
  // An odd reference marks a type imported from another library. Getting the reference succeeds
  // without that library; only resolving it below needs the registration.
  EXPECT_EQ(ref & 1, 1u);
  ITypeInfo* base = nullptr;
  EXPECT_EQ(info->GetRefTypeInfo(ref, &base), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(base, nullptr);
}

TEST_F(TypeInfoTest, UnservedMembersSayNotImplemented) {
  Ref<ITypeInfo> info;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(kDispatch, &info.p), S_OK);
  // Starts non-null so that the check after the call proves the output was cleared. The TRUE in
  // found further down serves the same purpose.
  ITypeComp* comp = reinterpret_cast<ITypeComp*>(1);
  EXPECT_EQ(info->GetTypeComp(&comp), E_NOTIMPL);
  EXPECT_EQ(comp, nullptr);
  EXPECT_EQ(info->Invoke(nullptr, 1, DISPATCH_PROPERTYGET, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(lib->GetTypeComp(&comp), E_NOTIMPL);
  BOOL found = TRUE;
  std::u16string name = u"Save";
  EXPECT_EQ(lib->IsName(name.data(), 0, &found), E_NOTIMPL);
  EXPECT_FALSE(found);
}

// ---------------------------------------------------------------- a small library
class SampleLibrary : public TypeInfoTest {
 protected:
  // Replaces the base SetUp instead of extending it. Calling both would overwrite lib.p and lose
  // the first library's reference.
  void SetUp() override { ASSERT_EQ(LoadTypeLib(Utf8ToUtf16(SAMPLE_TLB_PATH).c_str(), &lib.p), S_OK); }
  // The type of that name, with its attributes.
  ITypeInfo* Find(const std::string& name) {
    // Compares exact names in library order and returns the first match, or null. A match is kept
    // in held and released by TearDown, so callers must not release it; each type that doesn't
    // match is released at once.
    for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
      ITypeInfo* info = nullptr;
      if (lib->GetTypeInfo(i, &info) != S_OK) continue;
      if (Name(info) == name) return held.emplace_back(info);
      info->Release();
    }
    return nullptr;
  }
  void TearDown() override {
    // TearDown runs even after a fatal failure in the test, and before the fixture's members are
    // destroyed, so these descriptions go before lib does.
    for (ITypeInfo* i : held) i->Release();
  }
  std::vector<ITypeInfo*> held;
};

TEST_F(SampleLibrary, ConstantsPackedAndStoredApart) {
  ITypeInfo* shade = Find("Shade");
  ASSERT_NE(shade, nullptr);
  // The values span a sign and a large magnitude: -3 must not come back as a big positive number,
  // and 70000000 must keep its high bits. However a constant is stored in the file, it has to read
  // back as VT_I4.
  const std::vector<std::pair<std::string, LONG>> expected = {{"eDark", -3}, {"eMid", 0}, {"eLight", 70000000}};
  for (UINT i = 0; i < expected.size(); ++i) {
    VARDESC* v = nullptr;
    ASSERT_EQ(shade->GetVarDesc(i, &v), S_OK);
    EXPECT_EQ(v->varkind, VAR_CONST);
    // Fatal, since the next lines read through the pointer.
    ASSERT_NE(v->lpvarValue, nullptr);
    EXPECT_EQ(v->lpvarValue->vt, VT_I4) << expected[i].first;
    EXPECT_EQ(v->lpvarValue->lVal, expected[i].second) << expected[i].first;
    EXPECT_EQ(Name(shade, v->memid), expected[i].first);
    shade->ReleaseVarDesc(v);
  }
}

TEST_F(SampleLibrary, RecordFieldsAndAlias) {
  ITypeInfo* spot = Find("Spot");
  ASSERT_NE(spot, nullptr);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(spot->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_RECORD);
  // The long takes bytes 0 to 3 and 4 are padding, the double starts at 8, and the 8-byte BSTR
  // pointer at 16 ends the record at 24. The offsets in the table below follow from the same
  // layout.
  EXPECT_EQ(attr->cbSizeInstance, 24u);  // long, double, BSTR on 64 bits
  spot->ReleaseTypeAttr(attr);
  const std::vector<std::pair<VARTYPE, ULONG>> fields = {{VT_I4, 0}, {VT_R8, 8}, {VT_BSTR, 16}};
  for (UINT i = 0; i < fields.size(); ++i) {
    VARDESC* v = nullptr;
    ASSERT_EQ(spot->GetVarDesc(i, &v), S_OK);
    EXPECT_EQ(v->varkind, VAR_PERINSTANCE);
    EXPECT_EQ(v->elemdescVar.tdesc.vt, fields[i].first);
    EXPECT_EQ(v->oInst, fields[i].second);
    spot->ReleaseVarDesc(v);
  }
  ITypeInfo* count = Find("Count");
  ASSERT_NE(count, nullptr);
  ASSERT_EQ(count->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_ALIAS);
  // An alias keeps the type it stands for in tdescAlias: Count is a long.
  EXPECT_EQ(attr->tdescAlias.vt, VT_I4);
  count->ReleaseTypeAttr(attr);
}

TEST_F(SampleLibrary, FixedSizeArrayFields) {
  ITypeInfo* grid = Find("Grid");
  ASSERT_NE(grid, nullptr);
  struct Field {
    VARTYPE element;
    std::vector<ULONG> counts;
  };
  // One row for each field of Grid: three doubles, a 2 by 4 array of longs, and two Spot records.
  // The counts are in the order of the dimensions.
  const Field fields[] = {{VT_R8, {3}}, {VT_I4, {2, 4}}, {VT_USERDEFINED, {2}}};
  for (UINT i = 0; i < 3; ++i) {
    VARDESC* v = nullptr;
    ASSERT_EQ(grid->GetVarDesc(i, &v), S_OK);
    const TYPEDESC& t = v->elemdescVar.tdesc;
    EXPECT_EQ(t.vt, VT_CARRAY);
    // lpadesc is the valid union member only for VT_CARRAY, so a field of another type fails the
    // check above and is then skipped.
    if (t.vt == VT_CARRAY) {
      const ARRAYDESC* a = t.lpadesc;
      EXPECT_EQ(a->tdescElem.vt, fields[i].element) << i;
      // Fatal because the loop below uses k to index counts as well, and would run past its end if
      // there were more dimensions than expected.
      ASSERT_EQ(a->cDims, fields[i].counts.size()) << i;
      for (USHORT k = 0; k < a->cDims; ++k) {
        EXPECT_EQ(a->rgbounds[k].cElements, fields[i].counts[k]) << i;
        // C arrays count from 0, so each dimension has a lower bound of 0.
        EXPECT_EQ(a->rgbounds[k].lLbound, 0) << i;
      }
      if (a->tdescElem.vt == VT_USERDEFINED) {
        EXPECT_EQ(RefName(grid, a->tdescElem.hreftype), "Spot");
      }
    }
    grid->ReleaseVarDesc(v);
  }
}

TEST_F(SampleLibrary, InterfaceMethodsPropertiesAndParameters) {
  ITypeInfo* thing = Find("IThing");
  ASSERT_NE(thing, nullptr);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(thing->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
  ASSERT_EQ(attr->cFuncs, 4);
  // The table's size in bytes: 3 inherited slots and 4 own ones at 8 bytes each make 56.
  EXPECT_EQ(attr->cbSizeVft, 7 * 8);  // IUnknown's three and four of its own
  thing->ReleaseTypeAttr(attr);
  // All four descriptions are held at once, as the property pair is compared across two of them;
  // they are given back together at the end.
  std::vector<FUNCDESC*> f(4);
  for (UINT i = 0; i < 4; ++i) ASSERT_EQ(thing->GetFuncDesc(i, &f[i]), S_OK);
  // Move(long, [optional] VARIANT, [out, retval] VARIANT_BOOL*)
  EXPECT_EQ(f[0]->oVft, 3 * 8);
  EXPECT_EQ(f[0]->funckind, FUNC_PUREVIRTUAL);
  // A vtable method returns HRESULT and passes its result through the [out, retval] parameter, so
  // all three parameters are counted. In the dispatch interface above, SaveAs has its VARIANT_BOOL
  // as the return type instead.
  EXPECT_EQ(f[0]->elemdescFunc.tdesc.vt, VT_HRESULT);
  ASSERT_EQ(f[0]->cParams, 3);
  EXPECT_EQ(f[0]->cParamsOpt, 1);  // as the compiler counts the optional VARIANT
  EXPECT_EQ(f[0]->lprgelemdescParam[1].paramdesc.wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOPT);
  EXPECT_EQ(f[0]->lprgelemdescParam[2].paramdesc.wParamFlags, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
  EXPECT_EQ(f[0]->lprgelemdescParam[2].tdesc.lptdesc->vt, VT_BOOL);
  // The property pair shares its id and name.
  EXPECT_EQ(f[1]->invkind, INVOKE_PROPERTYGET);
  EXPECT_EQ(f[2]->invkind, INVOKE_PROPERTYPUT);
  EXPECT_EQ(f[1]->memid, f[2]->memid);
  EXPECT_EQ(Name(thing, f[2]->memid), "Size");
  // The put's parameter is the alias, by reference to the type.
  ASSERT_EQ(f[2]->lprgelemdescParam[0].tdesc.vt, VT_USERDEFINED);
  // The alias isn't flattened to VT_I4; the description keeps a reference to Count, which has to
  // be resolved by name.
  EXPECT_EQ(RefName(thing, f[2]->lprgelemdescParam[0].tdesc.hreftype), "Count");
  // Fill(Spot*, IThing**, SAFEARRAY(long))
  const ELEMDESC* p = f[3]->lprgelemdescParam;
  ASSERT_EQ(p[0].tdesc.vt, VT_PTR);
  ASSERT_EQ(p[0].tdesc.lptdesc->vt, VT_USERDEFINED);
  EXPECT_EQ(RefName(thing, p[0].tdesc.lptdesc->hreftype), "Spot");
  ASSERT_EQ(p[1].tdesc.vt, VT_PTR);
  // IThing** is two pointer entries before the user-defined one, each checked before the next is
  // read.
  ASSERT_EQ(p[1].tdesc.lptdesc->vt, VT_PTR);
  ASSERT_EQ(p[1].tdesc.lptdesc->lptdesc->vt, VT_USERDEFINED);
  EXPECT_EQ(RefName(thing, p[1].tdesc.lptdesc->lptdesc->hreftype), "IThing");
  ASSERT_EQ(p[2].tdesc.vt, VT_SAFEARRAY);
  EXPECT_EQ(p[2].tdesc.lptdesc->vt, VT_I4);
  for (FUNCDESC* d : f) thing->ReleaseFuncDesc(d);
}

TEST_F(SampleLibrary, LibraryAttributesAndClass) {
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->wMajorVerNum, 2);
  EXPECT_EQ(attr->wMinorVerNum, 1);
  lib->ReleaseTLibAttr(attr);
  BSTR doc = nullptr;
  ASSERT_EQ(lib->GetDocumentation(-1, nullptr, &doc, nullptr, nullptr), S_OK);
  EXPECT_EQ(Take(doc), "Small library");
  ITypeInfo* thing = Find("Thing");
  ASSERT_NE(thing, nullptr);
  HREFTYPE ref = 0;
  INT flags = 0;
  // Index 1 is the class's second interface. It is neither the default nor an event source, hence
  // flags of 0.
  ASSERT_EQ(thing->GetRefTypeOfImplType(1, &ref), S_OK);
  ASSERT_EQ(thing->GetImplTypeFlags(1, &flags), S_OK);
  EXPECT_EQ(RefName(thing, ref), "IThing");
  EXPECT_EQ(flags, 0);
}

// ---------------------------------------------------------------- loaders
class TypeLibLoading : public ::testing::Test {
 protected:
  ovotest::Sandbox box;
  // Writes below the sandbox's C: drive and returns the host path. The same file is reachable in
  // drive form, so "copy.tlb" is also "C:\copy.tlb". The name may contain a folder, as in
  // "Lib/talvane.tlb".
  std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
    const std::string path = box.DriveC() + "/" + name;
    ovotest::Sandbox::WriteAll(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }
  static HRESULT Load(const std::string& path) {
    Ref<ITypeLib> lib;
    const HRESULT hr = LoadTypeLib(Utf8ToUtf16(path).c_str(), &lib.p);
    // Each load through this helper also checks that an object comes back exactly when the result
    // is S_OK. The library is released on return; only the result code is kept.
    EXPECT_EQ(hr == S_OK, lib.p != nullptr);
    return hr;
  }
  // Stores the path as the default value of the version's win64 key, without looking whether the
  // file exists. Version is "major.minor" in hexadecimal and locale a hexadecimal language key. It
  // returns void because the ASSERT macros need that.
  static void Register(const std::string& version, const std::string& file, const std::string& locale = "0") {
    HKEY key = nullptr;
    const std::string path =
        "TypeLib\\{11B9E887-5331-431E-9348-BA3F6C1CB487}\\" + version + "\\" + locale + "\\win64";
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, path.c_str(), &key), ERROR_SUCCESS);
    // The size includes the terminating null, as REG_SZ data requires.
    ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                             static_cast<DWORD>(file.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  static HRESULT LoadReg(WORD major, WORD minor) {
    Ref<ITypeLib> lib;
    // The locale is fixed at 0x409, whose primary language is 9; the locale step in
    // RegisteredVersionIsFound relies on this.
    const HRESULT hr = LoadRegTypeLib(kLibrary, major, minor, 0x409, &lib.p);
    EXPECT_EQ(hr == S_OK, lib.p != nullptr);
    return hr;
  }
};

TEST_F(TypeLibLoading, FilesThatAreNoLibraryAreRefused) {
  // Tried in host form here and in drive form below; both must give the same refusal.
  EXPECT_EQ(Load(box.DriveC() + "/missing.tlb"), TYPE_E_CANTLOADLIBRARY);
  EXPECT_EQ(Load(Write("text.tlb", {'n', 'o', 't', ' ', 'a', ' ', 'l', 'i', 'b'})), TYPE_E_CANTLOADLIBRARY);
  EXPECT_EQ(Load(Write("empty.tlb", {})), TYPE_E_CANTLOADLIBRARY);
  EXPECT_EQ(Load("C:\\missing.tlb"), TYPE_E_CANTLOADLIBRARY);  // drive form
  std::vector<unsigned char> bytes = TypeLibraryBytes();
  Write("copy.tlb", bytes);
  // Success shows that the drive form is mapped to the sandbox's folder, so the failure of
  // "C:\missing.tlb" above is due to the file and not to the form of the path.
  EXPECT_EQ(Load("C:\\copy.tlb"), S_OK);
  EXPECT_EQ(LoadTypeLib(nullptr, nullptr), E_POINTER);
}

TEST_F(TypeLibLoading, RegisteredVersionIsFound) {
  // The steps build on each other: the registry and files left by one are the starting point of
  // the next, so their order matters.
  EXPECT_EQ(LoadReg(1, 3), TYPE_E_LIBNOTREGISTERED);  // nothing registered
  Register("1.3", "C:\\Lib\\talvane.tlb");
  EXPECT_EQ(LoadReg(1, 3), TYPE_E_CANTLOADLIBRARY);  // registered, file missing
  Write("Lib/talvane.tlb", TypeLibraryBytes());
  EXPECT_EQ(LoadReg(1, 3), S_OK);
  EXPECT_EQ(LoadReg(1, 2), S_OK);  // a later minor serves an earlier one
  // A registered 1.3 serves a request for 1.2 but not for 1.4, and a request for major 2 isn't
  // served by major 1 at all.
  EXPECT_EQ(LoadReg(1, 4), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(LoadReg(2, 0), TYPE_E_LIBNOTREGISTERED);
  // The highest minor of the major wins (hexadecimal key names).
  Register("1.a", "C:\\Lib\\other.tlb");
  // Minor "a" is 10, which beats 3. Its file doesn't exist, and the failure shows both that 1.a
  // was chosen and that there is no falling back to the working 1.3.
  EXPECT_EQ(LoadReg(1, 3), TYPE_E_CANTLOADLIBRARY);
  // A locale's language key comes before the neutral "0".
  Register("1.a", "C:\\Lib\\talvane.tlb", "9");
  // The neutral key of 1.a still points at the missing other.tlb, so success is possible only if
  // key "9" is tried before "0".
  EXPECT_EQ(LoadReg(1, 3), S_OK);
}

// Where the parts of the library's bytes are.
struct Layout {
  // Keeps a reference to the bytes, so the vector must outlive the layout. Offsets are read
  // without range checks, which requires a complete, undamaged library.
  explicit Layout(const std::vector<unsigned char>& b) : bytes(b) {
    types = static_cast<std::size_t>(Word(32));
    // The segment directory follows a 0x54-byte header, 4 more bytes if bit 0x100 is set in the
    // word at 20, and 4 bytes for each type. With 446 types and the bit clear that is 84 + 1784 =
    // 1868. Each of the 15 entries takes 16 bytes.
    const std::size_t dir = 0x54 + ((Word(20) & 0x100) != 0 ? 4 : 0) + 4 * types;
    for (std::size_t i = 0; i < 15; ++i) segment[i] = dir + 16 * i;
  }
  // Assembles a little-endian word. The top byte is widened to unsigned first, so that shifting it
  // by 24 can't overflow a signed int.
  std::int32_t Word(std::size_t at) const {
    return static_cast<std::int32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                     (static_cast<std::uint32_t>(bytes[at + 3]) << 24));
  }
  // A directory entry begins with its segment's offset in the file; the word after it, read by one
  // of the corruptions, is the segment's length.
  std::size_t SegmentOffset(std::size_t i) const { return static_cast<std::size_t>(Word(segment[i])); }
  // Segment 0 holds the type records, 0x64 bytes each, so type 2 starts 200 bytes in.
  std::size_t Type(std::size_t i) const { return SegmentOffset(0) + 0x64 * i; }
  // The first type with functions, and the first with a class's interfaces.
  std::size_t FirstWith(int kind, bool members) const {
    // The kind is in the low four bits of a record's first word, numbered as in MsftKind: 3 is an
    // interface, 5 a class. With members set, the low half of the word at 24 must also be
    // non-zero. A result of 0 means no match; callers count on the library having one.
    for (std::size_t i = 0; i < types; ++i) {
      const std::size_t t = Type(i);
      if ((Word(t) & 0xF) == kind && (!members || (Word(t + 24) & 0xFFFF) != 0)) return t;
    }
    return 0;
  }
  const std::vector<unsigned char>& bytes;
  std::size_t types = 0;
  std::size_t segment[15] = {};
};

// The inverse of Layout::Word: 0x7FFFFFF0 is stored as F0 FF FF 7F. The four bytes must already
// exist, as the vector isn't grown.
void Put(std::vector<unsigned char>& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

struct Corruption {
  // Also becomes the test's name once punctuation is replaced, so labels must still differ after
  // that.
  const char* label;
  // b is the copy to damage, while l describes the intact original, so offsets read through l stay
  // right after b has been changed. A plain function pointer means the lambdas can't capture
  // anything.
  void (*apply)(std::vector<unsigned char>& b, const Layout& l);
};
// GoogleTest finds this by its name and argument type and prints the label for a parameter in
// place of its raw bytes.
void PrintTo(const Corruption& c, std::ostream* os) { *os << c.label; }

// Each entry breaks one rule of the format and leaves the rest intact. Several values sit right at
// a limit: a segment or table placed 4 or 8 bytes before the end of the file, or a name offset
// equal to the name segment's length, the first offset outside it.
const Corruption kCorruptions[] = {
    {"not a library", [](std::vector<unsigned char>& b, const Layout&) { b[0] = 'X'; }},
    {"more types than the bytes hold", [](std::vector<unsigned char>& b, const Layout&) { Put(b, 32, 0x7FFFFFFF); }},
    {"a segment past the end",
     [](std::vector<unsigned char>& b, const Layout& l) { Put(b, l.segment[7], static_cast<std::int32_t>(b.size() - 4)); }},
    {"a type's name outside its segment",
     [](std::vector<unsigned char>& b, const Layout& l) { Put(b, l.Type(0) + 52, l.Word(l.segment[7] + 4)); }},
    {"a type's guid outside its segment",
     [](std::vector<unsigned char>& b, const Layout& l) { Put(b, l.Type(0) + 44, 0x7FFFFFF0); }},
    {"a member table past the end",
     [](std::vector<unsigned char>& b, const Layout& l) { Put(b, l.FirstWith(3, true) + 4, static_cast<std::int32_t>(b.size() - 8)); }},
    {"a member record longer than the records",
     [](std::vector<unsigned char>& b, const Layout& l) {
       // The word at 4 in a type record is the file offset of its member table. The table's first
       // word comes before the records, so the first record starts at members + 4.
       const std::size_t members = static_cast<std::size_t>(l.Word(l.FirstWith(3, true) + 4));
       Put(b, members + 4, 0xFFFF);
     }},
    {"a parameter count past its record",
     [](std::vector<unsigned char>& b, const Layout& l) {
       const std::size_t members = static_cast<std::size_t>(l.Word(l.FirstWith(3, true) + 4));
       // The two bytes form the little-endian value 0x70FF, a count of 28927 parameters, far more
       // than the record has room for.
       b[members + 4 + 20] = 0xFF;
       b[members + 4 + 21] = 0x70;
     }},
    {"a member's type past the descriptions",
     [](std::vector<unsigned char>& b, const Layout& l) {
       const std::size_t members = static_cast<std::size_t>(l.Word(l.FirstWith(3, true) + 4));
       // The second word of the record refers to the member's type. The value is a multiple of 8,
       // the size of a description entry, so it is its range and not its alignment that is wrong.
       Put(b, members + 4 + 4, 0x7FFFFFF8);
     }},
    {"a pointer description pointing at itself",
     [](std::vector<unsigned char>& b, const Layout& l) {
       // Turns the first description into a pointer whose target is offset 0, which is that same
       // entry. A loader that simply followed the chain would never reach its end.
       const std::size_t d = l.SegmentOffset(9);
       b[d] = 26;  // VT_PTR
       b[d + 1] = 0;
       Put(b, d + 4, 0);
     }},
    {"an array description outside its segment",
     [](std::vector<unsigned char>& b, const Layout& l) {
       // Steps through the 8-byte entries by their low byte. The loop has no other end, so the
       // library must contain an array description.
       std::size_t d = l.SegmentOffset(9);
       while (b[d] != 28) d += 8;  // the first VT_CARRAY entry
       Put(b, d + 4, 0x7FFFFFF0);
     }},
    {"an array with no dimensions",
     [](std::vector<unsigned char>& b, const Layout& l) {
       // Clears the 16-bit dimension count of the first array description, leaving its element
       // type as it was.
       b[l.SegmentOffset(10) + 4] = 0;
       b[l.SegmentOffset(10) + 5] = 0;
     }},
    {"a class's interface chain leaving its segment",
     [](std::vector<unsigned char>& b, const Layout& l) { Put(b, l.FirstWith(5, false) + 84, 0x7FFFFFF0); }},
};

class CorruptLibrary : public ::testing::TestWithParam<Corruption> {};

TEST_P(CorruptLibrary, IsRefusedWithoutAnObject) {
  std::vector<unsigned char> bytes = TypeLibraryBytes();
  // Guards the Layout below, which would index outside an empty vector if the library file
  // couldn't be read.
  ASSERT_GT(bytes.size(), 1000u);
  const Layout layout(bytes);
  std::vector<unsigned char> bad = bytes;
  GetParam().apply(bad, layout);
  // Makes sure the corruption changed something; otherwise the test would be demanding that an
  // intact library be refused.
  ASSERT_NE(bad, bytes);
  // A non-null start shows that a refusal clears the output.
  ITypeLib* lib = reinterpret_cast<ITypeLib*>(1);
  EXPECT_EQ(OvoLoadTypeLibFromMemory(bad.data(), bad.size(), &lib), TYPE_E_INVDATAREAD);
  EXPECT_EQ(lib, nullptr);
}

INSTANTIATE_TEST_SUITE_P(TypeLibLoading, CorruptLibrary, ::testing::ValuesIn(kCorruptions),
                         [](const auto& p) {
                           // Test names can't hold spaces or punctuation, so each such character
                           // becomes an underscore: "a type's guid outside its segment" gives
                           // "a_type_s_guid_outside_its_segment".
                           std::string n;
                           for (const char* c = p.param.label; *c; ++c)
                             n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return n;
                         });

TEST_F(TypeLibLoading, EveryTruncationIsRefused) {
  const std::vector<unsigned char> bytes = TypeLibraryBytes();
  ASSERT_GT(bytes.size(), 4096u);
  std::vector<std::size_t> lengths;
  // Every length below 4096 is tried, which covers the header, the type offsets and the segment
  // directory. Beyond that, steps of 613 bytes keep the number of loads down, and the final entry
  // lacks just the last byte.
  for (std::size_t n = 0; n < 4096; ++n) lengths.push_back(n);
  for (std::size_t n = 4096; n < bytes.size(); n += 613) lengths.push_back(n);
  lengths.push_back(bytes.size() - 1);
  for (std::size_t n : lengths) {
    ITypeLib* lib = nullptr;
    // Fatal, so the run stops at the first length that is accepted and reports it, instead of
    // repeating the failure for thousands of others.
    ASSERT_EQ(OvoLoadTypeLibFromMemory(bytes.data(), n, &lib), TYPE_E_INVDATAREAD) << n << " bytes";
    ASSERT_EQ(lib, nullptr);
  }
  Write("cut.tlb", std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)));
  // The file still begins like a library, so the result is TYPE_E_INVDATAREAD. A file without that
  // beginning, like text.tlb above, gives TYPE_E_CANTLOADLIBRARY through the same loader.
  EXPECT_EQ(Load(box.DriveC() + "/cut.tlb"), TYPE_E_INVDATAREAD);
}

}  // namespace
