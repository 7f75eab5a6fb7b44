// Automation through a dispatch map: names in any case, numbering by map
// level and position, property and method calls with coercion, by-reference
// arguments, the refusals, and type information through a class's library
// cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afxcmd.h"
#include "platform/comimpl.h"
#include "tests/support/Variants.h"

namespace {
// The lower map level of the tests. Automation is enabled in the constructor, so Automated gets
// its IDispatch from here as well.
class Base : public CCmdTarget {
 public:
  Base() { EnableAutomation(); }
  LONG baseValue = 4;
  DECLARE_DISPATCH_MAP()
};

// The only entry, so its position is 1. Seen from an Automated object the map lies one level up,
// which makes the id 0x10001: level 1 in the high word, position 1 in the low word.
BEGIN_DISPATCH_MAP(Base, CCmdTarget)
  DISP_PROPERTY(Base, "BaseValue", baseValue, VT_I4)
END_DISPATCH_MAP()

class Automated : public Base {
 public:
  CString path;
  BOOL axes = FALSE;
  COLORREF color = 0;
  int pathChanges = 0;
  int axesChanges = 0;
  std::vector<std::string> calls;

 protected:
  void OnPathChanged() { ++pathChanges; }
  void OnAxesChanged() { ++axesChanges; }
  VARIANT_BOOL Save() { return VARIANT_TRUE; }
  // An empty path is the failing case; the call is recorded either way.
  VARIANT_BOOL SaveAs(LPCSTR p) {
    calls.push_back(std::string("saveas ") + p);
    return p[0] ? VARIANT_TRUE : VARIANT_FALSE;
  }
  // Writes the raw number of the flag into the record, so the test can tell TRUE (1) from
  // VARIANT_TRUE (-1), which RequestDraw records.
  void RequestEvent(int kind, BOOL request) {
    calls.push_back("request " + std::to_string(kind) + " " + std::to_string(request));
  }
  void RequestDraw(VARIANT_BOOL on) { calls.push_back("draw " + std::to_string(on)); }
  // Allocates a new string on each call and gives it to the caller, who frees it by clearing the
  // result VARIANT.
  BSTR Describe() const { return SysAllocStringUtf8("desc"); }
  // GetInterface does not add a reference, but a returned interface must carry one, because
  // clearing the result VARIANT releases it. Without AddRef that release would take away the
  // reference the fixture holds.
  IUnknown* GetSelf() {
    IUnknown* u = GetInterface(&IID_IUnknown);
    u->AddRef();
    return u;
  }
  // The 7 comes back to the caller as EXCEPINFO::wCode and the text as its description.
  void Fail() { AfxThrowOleDispatchException(7, "Line width must be greater than 0"); }
  // Clears the caller's VARIANT before giving it a new type; otherwise a string or interface it
  // held would be lost without being freed.
  void Touch(VARIANT* param) {
    VariantClear(param);
    param->vt = VT_BOOL;
    param->boolVal = VARIANT_TRUE;
  }
  void OnBaseChanged() { calls.push_back("base changed"); }
  // A property with no member of its own: the pair computes it from baseValue. Putting 10 stores 5
  // and reads back 10; an odd value loses its half, so 7 stores 3 and reads back 6.
  LONG GetTwice() { return baseValue * 2; }
  void SetTwice(LONG v) { baseValue = v / 2; }
  DECLARE_DISPATCH_MAP()
};

// The order of the entries is part of the tests. Entries without an explicit id are numbered from
// 1 in this order: ModelPath 1, ShowGlobalAxes 2, VynBackColor 3, Save 4, SaveAs 5, RequestEvent
// 6. Fail has its own id 99 and uses up no number, so Touch after it gets 10. Several tests pass
// these numbers directly, so new entries belong at the end.
BEGIN_DISPATCH_MAP(Automated, Base)
  DISP_PROPERTY_NOTIFY(Automated, "ModelPath", path, OnPathChanged, VT_BSTR)
  DISP_PROPERTY_NOTIFY(Automated, "ShowGlobalAxes", axes, OnAxesChanged, VT_BOOL)
  DISP_PROPERTY(Automated, "VynBackColor", color, VT_I4)
  DISP_FUNCTION(Automated, "Save", Save, VT_BOOL, VTS_NONE)
  DISP_FUNCTION(Automated, "SaveAs", SaveAs, VT_BOOL, VTS_BSTR)
  DISP_FUNCTION(Automated, "RequestEvent", RequestEvent, VT_EMPTY, VTS_I4 VTS_BOOL)
  DISP_FUNCTION(Automated, "RequestClientDraw", RequestDraw, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION(Automated, "Describe", Describe, VT_BSTR, VTS_NONE)
  DISP_FUNCTION(Automated, "GetSelf", GetSelf, VT_UNKNOWN, VTS_NONE)
  DISP_FUNCTION_ID(Automated, "Fail", 99, Fail, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION(Automated, "Touch", Touch, VT_EMPTY, VTS_PVARIANT)
  DISP_PROPERTY_EX(Automated, "Twice", GetTwice, SetTwice, VT_I4)
  DISP_PROPERTY_NOTIFY(Automated, "BaseNotified", baseValue, OnBaseChanged, VT_I4)
END_DISPATCH_MAP()

using ovotest::Bool;
using ovotest::Bstr;
using ovotest::I4;

// Owns one Automated object per test and calls it only through IDispatch, as an automation client
// would. Results are then checked on the object's own members.
class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    obj = new Automated;
    // FALSE asks for the pointer without an added reference. `disp` is therefore borrowed, lives
    // as long as `obj`, and is not released in TearDown.
    disp = obj->GetIDispatch(FALSE);
  }
  // Gives back the reference that came with `new`; the object deletes itself when the count
  // reaches zero.
  void TearDown() override { obj->InternalRelease(); }
  // Looks up one name and fails the test if it is unknown. The names array needs writable UTF-16
  // text, so `w` has to live until the call returns.
  DISPID Id(const char* name) {
    std::u16string w = Utf8ToUtf16(name);
    LPOLESTR names[] = {w.data()};
    // A value that no entry has, so an id that was never filled in shows up in the comparison.
    DISPID id = 12345;
    EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << name;
    return id;
  }
  // Arguments in call order.
  HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result, UINT* argErr = nullptr,
               EXCEPINFO* info = nullptr) {
    // DISPPARAMS holds the arguments last first, so {kind, request} becomes {request, kind}. The
    // copy is shallow: both vectors refer to the same strings, and only one of them may be
    // cleared.
    std::vector<VARIANT> rev(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS dp{rev.data(), nullptr, static_cast<UINT>(rev.size()), 0};
    // A property put must name its value argument DISPID_PROPERTYPUT. `put` is declared outside
    // this block because dp keeps a pointer to it during Invoke.
    if (flags & DISPATCH_PROPERTYPUT) {
      dp.rgdispidNamedArgs = &put;
      dp.cNamedArgs = 1;
    }
    const HRESULT hr = disp->Invoke(id, IID_NULL, 0, flags, &dp, result, info, argErr);
    // Frees the strings the callers built in place, so they can pass temporaries such as
    // Bstr("x"). For a by-reference VARIANT this drops just the pointer and leaves the target
    // alone.
    for (VARIANT& v : args) VariantClear(&v);
    return hr;
  }
  Automated* obj = nullptr;
  IDispatch* disp = nullptr;
};

TEST_F(DispatchTest, NamesMatchInAnyCaseAndNumberByPosition) {
  EXPECT_EQ(Id("ModelPath"), 1);
  EXPECT_EQ(Id("MODELPATH"), 1);
  EXPECT_EQ(Id("showglobalaxes"), 2);
  EXPECT_EQ(Id("Fail"), 99);
  EXPECT_EQ(Id("Touch"), 10);  // the explicit id does not count
  EXPECT_EQ(Id("basevalue"), 0x10001);
  std::u16string w = u"NoSuchMember";
  LPOLESTR names[] = {w.data()};
  DISPID id = 0;
  EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);
  // The first name is the member, the following ones its parameters. The map stores no parameter
  // names, so the call as a whole fails, yet the member's id is still filled in.
  std::u16string a = u"saveas", b = u"path";
  LPOLESTR two[] = {a.data(), b.data()};
  DISPID ids[2] = {0, 0};
  EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, two, 2, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 5);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

TEST_F(DispatchTest, PropertyPutCoercesNotifiesAndGetAnswersTheDeclaredType) {
  VARIANT r;
  ASSERT_EQ(Call(1, DISPATCH_PROPERTYPUT, {Bstr("C:\\m\\a.mvx")}, nullptr), S_OK);
  EXPECT_EQ(obj->path, "C:\\m\\a.mvx");
  EXPECT_EQ(obj->pathChanges, 1);
  ASSERT_EQ(Call(2, DISPATCH_PROPERTYPUT, {Bool(true)}, nullptr), S_OK);
  EXPECT_EQ(obj->axes, TRUE);  // a BOOL member holds TRUE, not VARIANT_TRUE
  // A string for a VT_I4 property: the text "255" is converted to the number before it is stored.
  ASSERT_EQ(Call(3, DISPATCH_PROPERTYPUT, {Bstr("255")}, nullptr), S_OK);
  EXPECT_EQ(obj->color, 255u);
  ASSERT_EQ(Call(2, DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_BOOL);
  EXPECT_EQ(r.boolVal, VARIANT_TRUE);
  ASSERT_EQ(Call(1, DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_BSTR);
  EXPECT_EQ(Utf16ToUtf8(BstrView(r.bstrVal)), "C:\\m\\a.mvx");
  // The returned string belongs to the caller. Reusing `r` for the next result without clearing it
  // would leak the string.
  VariantClear(&r);
  ASSERT_EQ(Call(0x10001, DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 4);
  // Goes through SetTwice, which halves the value: 10 leaves 5 in baseValue.
  ASSERT_EQ(Call(Id("Twice"), DISPATCH_PROPERTYPUT, {I4(10)}, nullptr), S_OK);
  EXPECT_EQ(obj->baseValue, 5);
  // A base class's member with the derived class's notification.
  ASSERT_EQ(Call(Id("BaseNotified"), DISPATCH_PROPERTYPUT, {I4(8)}, nullptr), S_OK);
  EXPECT_EQ(obj->baseValue, 8);
  EXPECT_EQ(obj->calls, std::vector<std::string>{"base changed"});
}

TEST_F(DispatchTest, MethodArgumentsAreCoercedToTheirDeclaredTypes) {
  VARIANT r;
  // The kind arrives as the text "11" and has to reach the method as the integer 11.
  ASSERT_EQ(Call(Id("RequestEvent"), DISPATCH_METHOD, {Bstr("11"), Bool(true)}, &r), S_OK);
  ASSERT_EQ(Call(Id("RequestClientDraw"), DISPATCH_METHOD, {I4(1)}, &r), S_OK);
  ASSERT_EQ(Call(Id("SaveAs"), DISPATCH_METHOD, {Bstr("x.emf")}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_BOOL);
  EXPECT_EQ(r.boolVal, VARIANT_TRUE);
  // The BOOL parameter gets TRUE (1), the VARIANT_BOOL one VARIANT_TRUE (-1).
  EXPECT_EQ(obj->calls, (std::vector<std::string>{"request 11 1", "draw -1", "saveas x.emf"}));
  // Automation clients often cannot tell a method from a property read and set both flags, so a
  // method has to accept the combination.
  ASSERT_EQ(Call(Id("Describe"), DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &r), S_OK);
  ASSERT_EQ(r.vt, VT_BSTR);
  EXPECT_EQ(Utf16ToUtf8(BstrView(r.bstrVal)), "desc");
  VariantClear(&r);
  // Read right before the call, so the difference below is the reference held by the result alone.
  const LONG before = obj->m_dwRef;
  ASSERT_EQ(Call(Id("GetSelf"), DISPATCH_METHOD, {}, &r), S_OK);
  ASSERT_EQ(r.vt, VT_UNKNOWN);
  EXPECT_EQ(obj->m_dwRef, before + 1);  // the result carries one reference
  VariantClear(&r);
  EXPECT_EQ(obj->m_dwRef, before);
}

TEST_F(DispatchTest, ByReferenceArgumentIsWrittenBackAndByRefScalarsAreRead) {
  VARIANT param1;
  VariantInit(&param1);
  param1.vt = VT_BOOL;
  param1.boolVal = VARIANT_FALSE;
  VARIANT ref;
  VariantInit(&ref);
  // A VARIANT that points to another VARIANT. Touch receives the address of param1 itself, so what
  // it writes is visible here after the call.
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &param1;
  ASSERT_EQ(Call(Id("Touch"), DISPATCH_METHOD, {ref}, nullptr), S_OK);
  EXPECT_EQ(param1.vt, VT_BOOL);
  EXPECT_EQ(param1.boolVal, VARIANT_TRUE);
  LONG kind = 11;
  VARIANT byref;
  VariantInit(&byref);
  // The scalar form of a reference: the value 11 is read through the pointer when the argument is
  // converted to the declared VT_I4.
  byref.vt = VT_BYREF | VT_I4;
  byref.byref = &kind;
  ASSERT_EQ(Call(Id("RequestEvent"), DISPATCH_METHOD, {byref, Bool(false)}, nullptr), S_OK);
  EXPECT_EQ(obj->calls.back(), "request 11 0");
}

// One call that must be refused. The ids are numbers and not names, so they depend on the order of
// Automated's map.
struct Refusal {
  const char* name;
  DISPID id;
  WORD flags;
  int args;  // number of I4 arguments
  HRESULT expected;
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class DispatchRefusals : public DispatchTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(DispatchRefusals, AnswerTheirCode) {
  const Refusal& c = GetParam();
  std::vector<VARIANT> args;
  // The values have no influence on the outcome; the id, the flags or the number of arguments
  // cause each refusal.
  for (int i = 0; i < c.args; ++i) args.push_back(I4(i));
  VARIANT r;
  EXPECT_EQ(Call(c.id, c.flags, args, &r), c.expected);
}

// Id 6 is RequestEvent, which takes two arguments and gets one. Id 4 is Save, which takes none and
// cannot be assigned to. Id 1 is ModelPath, a plain property whose read takes no argument.
INSTANTIATE_TEST_SUITE_P(Cases, DispatchRefusals,
                         ::testing::Values(Refusal{"unknown_dispid", 77, DISPATCH_METHOD, 0, DISP_E_MEMBERNOTFOUND},
                                           Refusal{"too_few_args", 6, DISPATCH_METHOD, 1, DISP_E_BADPARAMCOUNT},
                                           Refusal{"too_many_args", 4, DISPATCH_METHOD, 1, DISP_E_BADPARAMCOUNT},
                                           Refusal{"put_on_method", 4, DISPATCH_PROPERTYPUT, 1, DISP_E_MEMBERNOTFOUND},
                                           Refusal{"get_with_args", 1, DISPATCH_PROPERTYGET, 1, DISP_E_BADPARAMCOUNT}),
                         [](const auto& p) { return std::string(p.param.name); });

// "maybe" cannot become a boolean. Conversion has to finish for all arguments before the method
// runs, so the record of calls stays empty even though the first argument was valid.
TEST_F(DispatchTest, UnconvertibleArgumentNamesItsPosition) {
  UINT argErr = 99;
  EXPECT_EQ(Call(Id("RequestEvent"), DISPATCH_METHOD, {I4(1), Bstr("maybe")}, nullptr, &argErr),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);  // the last argument is rgvarg[0]
  EXPECT_TRUE(obj->calls.empty());
  EXPECT_EQ(Call(2, DISPATCH_PROPERTYPUT, {Bstr("maybe")}, nullptr), DISP_E_TYPEMISMATCH);
  // A refused value must not trigger the notification either.
  EXPECT_EQ(obj->axesChanges, 0);
}

TEST_F(DispatchTest, ExceptionBecomesExceptionInfo) {
  EXCEPINFO info{};
  EXPECT_EQ(Call(99, DISPATCH_METHOD, {}, nullptr, nullptr, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.wCode, 7);
  EXPECT_EQ(Utf16ToUtf8(BstrView(info.bstrDescription)), "Line width must be greater than 0");
  // The caller owns the description that Invoke put into the structure.
  SysFreeString(info.bstrDescription);
}

TEST_F(DispatchTest, QueriesReachIDispatchOnlyWithAutomation) {
  void* p = nullptr;
  ASSERT_EQ(obj->ExternalQueryInterface(&IID_IDispatch, &p), S_OK);
  // The query returns the same pointer GetIDispatch gave, but this time with a reference of its
  // own, which the next line gives back.
  EXPECT_EQ(p, disp);
  static_cast<IUnknown*>(p)->Release();
  // A bare CCmdTarget never called EnableAutomation, so both ways to its IDispatch are closed.
  CCmdTarget* plain = new CCmdTarget;
  EXPECT_EQ(plain->ExternalQueryInterface(&IID_IDispatch, &p), E_NOINTERFACE);
  EXPECT_EQ(plain->GetIDispatch(FALSE), nullptr);
  plain->InternalRelease();
}
// ---------------------------------------------------------------- type information
constexpr GUID kDescribedLib = {0x3C1D5E70, 0x8A2B, 0x4C3D, {0x9E, 0x4F, 0x50, 0x61, 0x72, 0x83, 0x94, 0xA5}};
// Differs from the library id in the first field only, yet that is enough for the test to see
// which of the two the library was asked for.
constexpr IID kDescribedIid = {0x3C1D5E71, 0x8A2B, 0x4C3D, {0x9E, 0x4F, 0x50, 0x61, 0x72, 0x83, 0x94, 0xA5}};

// A library that only records which type it was asked for.
class AskedLib : public ComObject<ITypeLib, IID_ITypeLib> {
 public:
  STDMETHOD_(UINT, GetTypeInfoCount)() override { return 0; }
  STDMETHOD(GetTypeInfo)(UINT, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHOD(GetTypeInfoType)(UINT, TYPEKIND*) override { return E_NOTIMPL; }
  // Notes the id and finds nothing. TYPE_E_ELEMENTNOTFOUND thus tells the test that a library was
  // loaded and queried, as opposed to TYPE_E_LIBNOTREGISTERED from a failed load.
  STDMETHOD(GetTypeInfoOfGuid)(REFGUID guid, ITypeInfo** info) override {
    asked.push_back(GuidToString(guid));
    *info = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  STDMETHOD(GetLibAttr)(TLIBATTR**) override { return E_NOTIMPL; }
  STDMETHOD(GetTypeComp)(ITypeComp**) override { return E_NOTIMPL; }
  STDMETHOD(GetDocumentation)(INT, BSTR*, BSTR*, DWORD*, BSTR*) override { return E_NOTIMPL; }
  STDMETHOD(IsName)(LPOLESTR, ULONG, BOOL*) override { return E_NOTIMPL; }
  STDMETHOD(FindName)(LPOLESTR, ULONG, ITypeInfo**, MEMBERID*, USHORT*) override { return E_NOTIMPL; }
  STDMETHOD_(void, ReleaseTLibAttr)(TLIBATTR*) override {}
  std::vector<std::string> asked;
};

// Describes itself through a library that is missing at first.
class Described : public CCmdTarget {
 public:
  // The primary id is the type that GetTypeInfo looks up in the library. It is stored as a
  // pointer, so it has to refer to something that outlives the object, as the constant does.
  Described() {
    EnableAutomation();
    m_piidPrimary = &kDescribedIid;
  }
  // With a count of 1 only index 0 is valid; index 1 is refused.
  UINT GetTypeInfoCount() override { return 1; }
  CTypeLibCache* GetTypeLibCache() override { return AfxGetTypeLibCache(&kDescribedLib); }
  // Fails on the first call and succeeds from then on, while `loads` counts both outcomes. The
  // added reference belongs to the caller.
  HRESULT GetTypeLib(LCID, ITypeLib** lib) override {
    ++loads;
    if (loads == 1) return TYPE_E_LIBNOTREGISTERED;
    library->AddRef();
    *lib = library;
    return S_OK;
  }
  int loads = 0;
  AskedLib* library = new AskedLib;  // the cache keeps its own reference
};

TEST(DispatchTypeInfo, ClassWithoutDescriptionHasNone) {
  Base* plain = new Base;
  IDispatch* d = plain->GetIDispatch(FALSE);
  UINT count = 7;
  EXPECT_EQ(d->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  // Starts as a junk non-null value, to show that a refused call still sets the pointer to null.
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
  EXPECT_EQ(d->GetTypeInfo(0, 0, &info), DISP_E_BADINDEX);
  EXPECT_EQ(info, nullptr);
  plain->InternalRelease();
}

// Follows the load count through the calls. Index 1 is refused without a load, the first valid
// call makes load 1 and fails, the second makes load 2, and the third is served from the cache. A
// cached failure would leave the count at 1.
TEST(DispatchTypeInfo, LibraryIsLoadedOnceItLoadsAndThenCached) {
  Described* obj = new Described;
  IDispatch* d = obj->GetIDispatch(FALSE);
  UINT count = 0;
  EXPECT_EQ(d->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ITypeInfo* info = nullptr;
  EXPECT_EQ(d->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
  EXPECT_EQ(d->GetTypeInfo(0, 0, &info), TYPE_E_LIBNOTREGISTERED);  // the failure is not kept
  EXPECT_EQ(d->GetTypeInfo(0, 0, &info), TYPE_E_ELEMENTNOTFOUND);   // loaded, asked for the primary id
  EXPECT_EQ(d->GetTypeInfo(0, 0, &info), TYPE_E_ELEMENTNOTFOUND);   // from the cache
  EXPECT_EQ(obj->loads, 2);
  const std::string primary = GuidToString(kDescribedIid);
  // Two entries for two loaded calls: the cache keeps the library, not the answer, so each call
  // asks the library again.
  EXPECT_EQ(obj->library->asked, (std::vector<std::string>{primary, primary}));
  // Another locale is another load.
  EXPECT_EQ(d->GetTypeInfo(0, 0x407, &info), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(obj->loads, 3);
  // Gives back the object's reference on the library. This has to come before the next line, which
  // destroys `obj` and with it the pointer used here.
  obj->library->Release();
  obj->InternalRelease();
}
}  // namespace
