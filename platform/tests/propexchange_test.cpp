// Property exchange with a property bag: round trips through the control's
// IPersistPropertyBag, wrong-typed entries, blob counts against block sizes,
// defaults and the reset exchange.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/afxctl.h"
#include "platform/propbag.h"
#include "tests/support/Variants.h"

namespace {
// The exchanged members of a control, without the control.
struct Props {
  // The initial values below equal the defaults in Exchange, so an untouched Props has nothing to
  // save unless all values are asked for.
  CString path;
  BOOL axes = FALSE;
  OLE_COLOR color = RGB(1, 2, 3);
  LONG mode = 0x60000;
  // Owned here: the destructor frees whatever handle the last exchange left.
  HGLOBAL blob = nullptr;
  ~Props() {
    if (blob) GlobalFree(blob);
  }
  // Serves loading, saving and resetting alike; px decides the direction. Each name and default is
  // therefore written once and cannot differ between the directions.
  void Exchange(CPropExchange* px) {
    PX_String(px, "ModelPath", path, "");
    PX_Bool(px, "ShowGlobalAxes", axes, FALSE);
    PX_Color(px, "VynBackColor", color, RGB(1, 2, 3));
    PX_Long(px, "Mode5Tul", mode, 0x60000);
    PX_Blob(px, "ModelSize", blob);
  }
};

using ovotest::Bstr;

// Wraps the bytes in a one-dimensional array that the caller must clear. The element count is
// b.size() whatever the type: four bytes as VT_I4 make four longs, of which only the first is
// filled. That is enough for a test of the type alone.
VARIANT Bytes(const std::vector<BYTE>& b, VARTYPE element = VT_UI1) {
  VARIANT v;
  VariantInit(&v);
  v.vt = static_cast<VARTYPE>(VT_ARRAY | element);
  v.parray = SafeArrayCreateVector(element, 0, static_cast<ULONG>(b.size()));
  // An empty vector may have a null data pointer, which memcpy must not be given.
  if (!b.empty()) std::memcpy(v.parray->pvData, b.data(), b.size());
  return v;
}

// A raw block of the given bytes (count included by the caller).
HGLOBAL Block(const std::vector<BYTE>& raw) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, raw.size());
  if (!raw.empty()) std::memcpy(GlobalLock(h), raw.data(), raw.size());
  if (!raw.empty()) GlobalUnlock(h);
  return h;
}

// Save and Load share one bag, so a test can save from one Props and load into another. The bag is
// counted, and TearDown gives up the reference that new created.
class BagTest : public ::testing::Test {
 protected:
  void TearDown() override { bag->Release(); }
  void Load(Props& p) {
    // TRUE loads from the bag into p; Save passes FALSE to go the other way.
    CPropbagPropExchange px(bag, nullptr, TRUE);
    p.Exchange(&px);
  }
  void Save(Props& p, BOOL all = TRUE) {
    // With all FALSE, values equal to their defaults are left out of the bag.
    CPropbagPropExchange px(bag, nullptr, FALSE, all);
    p.Exchange(&px);
  }
  // The class library's exception code of a throwing call, 0 when none.
  template <class F>
  static SCODE Raised(F f) {
    try {
      f();
    } catch (CException* e) {
      // The class library throws pointers that the catcher must delete, so the code is read before
      // Delete.
      const SCODE sc = COleException::Process(e);
      e->Delete();
      return sc;
    }
    return 0;
  }
  OvoPropertyBag* bag = new OvoPropertyBag;
};

TEST_F(BagTest, RoundTripKeepsEveryValueAndTheBlobBytes) {
  Props a;
  a.path = "C:\\m\\a.mvx";
  a.axes = TRUE;
  // As a signed 32-bit long this is -16777215; it must come back as the same unsigned color.
  a.color = 0xFF000001u;  // the high bit survives the signed store
  a.mode = -7;
  const BYTE data[] = {9, 8, 7};
  a.blob = OvoBlobCreate(data, 3);
  Save(a);
  // Saved as "ModelSize" and found in lower case, as bag names ignore case.
  const VARIANT* stored = bag->Get("modelsize");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->vt, VT_ARRAY | VT_UI1);
  EXPECT_EQ(stored->parray->rgsabound[0].cElements, 3u);  // the bytes, without the count
  Props b;
  Load(b);
  EXPECT_EQ(b.path, a.path);
  EXPECT_EQ(b.axes, TRUE);
  EXPECT_EQ(b.color, 0xFF000001u);
  EXPECT_EQ(b.mode, -7);
  DWORD n = 0;
  const BYTE* got = OvoBlobLock(b.blob, &n);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(std::memcmp(got, data, 3), 0);
  // Four bytes of count and three of data.
  EXPECT_EQ(GlobalSize(b.blob), 7u);
  OvoBlobUnlock(b.blob);
}

// A missing entry still writes the member: 5 becomes the default 0x60000. Only the FALSE result
// tells that the value did not come from the bag.
TEST_F(BagTest, AbsentEntriesGiveDefaultsAndAnswerFalse) {
  Props p;
  p.path = "kept?";
  p.mode = 5;
  static_assert(sizeof(p.mode) == 4);
  CPropbagPropExchange px(bag, nullptr, TRUE);
  EXPECT_FALSE(PX_String(&px, "ModelPath", p.path, "dflt"));
  EXPECT_EQ(p.path, "dflt");
  EXPECT_FALSE(PX_Long(&px, "Mode5Tul", p.mode, 0x60000));
  EXPECT_EQ(p.mode, 0x60000);
  DWORD version = 0;
  EXPECT_FALSE(px.ExchangeVersion(version, 0x10003, TRUE));
  EXPECT_EQ(version, 0x10003u);
}

TEST_F(BagTest, SavingLeavesOutDefaultsUnlessAllAreAsked) {
  Props p;
  Save(p, FALSE);
  EXPECT_TRUE(bag->Names().empty());
  Save(p, TRUE);
  EXPECT_EQ(bag->Names().size(), 4u);  // a null blob is never written
  EXPECT_FALSE(bag->Has("ModelSize"));
}

// The bag converts text that reads fully as the wanted type. Each variant is cleared right after
// Set, so Load can only succeed from the bag's own copy.
TEST_F(BagTest, CompatibleTypesAreCoerced) {
  VARIANT v = Bstr("1");
  bag->Set("ShowGlobalAxes", v);
  VariantClear(&v);
  v = Bstr("42");
  bag->Set("Mode5Tul", v);
  VariantClear(&v);
  Props p;
  Load(p);
  EXPECT_EQ(p.axes, TRUE);
  EXPECT_EQ(p.mode, 42);
}

// elementType counts only when bytes is true, and text only when it is false.
struct WrongEntry {
  const char* name;
  const char* key;
  bool bytes;   // a byte array instead of text
  VARTYPE elementType;
  const char* text;
};
void PrintTo(const WrongEntry& w, std::ostream* os) { *os << w.name; }

class WrongTyped : public BagTest, public ::testing::WithParamInterface<WrongEntry> {};

// An entry that is present but cannot be converted raises instead of falling back to the default.
// "12abc" fails although it starts with a number, and an array of longs is no blob although it is
// an array.
TEST_P(WrongTyped, RaisesTheClassLibraryException) {
  const WrongEntry& w = GetParam();
  VARIANT v = w.bytes ? Bytes({1, 2, 3, 4}, w.elementType) : Bstr(w.text);
  bag->Set(w.key, v);
  VariantClear(&v);
  Props p;
  EXPECT_EQ(Raised([&] { Load(p); }), DISP_E_TYPEMISMATCH);
}

INSTANTIATE_TEST_SUITE_P(Cases, WrongTyped,
                         ::testing::Values(WrongEntry{"text_for_bool", "ShowGlobalAxes", false, VT_EMPTY, "maybe"},
                                           WrongEntry{"text_for_long", "Mode5Tul", false, VT_EMPTY, "12abc"},
                                           WrongEntry{"array_for_text", "ModelPath", true, VT_UI1, nullptr},
                                           WrongEntry{"text_for_blob", "ModelSize", false, VT_EMPTY, "blob"},
                                           WrongEntry{"long_array_for_blob", "ModelSize", true, VT_I4, nullptr}),
                         [](const auto& p) { return std::string(p.param.name); });

struct BlobCase {
  const char* name;
  std::vector<BYTE> raw;  // the whole block, count first
  bool ok;
  // Expected length of the stored array; compared only when ok is true.
  DWORD count;
};
void PrintTo(const BlobCase& c, std::ostream* os) { *os << c.name; }

class BlobSave : public BagTest, public ::testing::WithParamInterface<BlobCase> {};

// The count may not exceed the block size less its own four bytes. "exact" has 6 - 4 = 2 bytes for
// a count of 2, and "one_over" claims 3. For "huge_count", count + 4 in 32 bits would wrap to 3
// and seem to fit a block of 5.
TEST_P(BlobSave, CountIsCheckedAgainstTheBlock) {
  const BlobCase& c = GetParam();
  Props p;
  p.blob = Block(c.raw);
  const SCODE sc = Raised([&] { Save(p); });
  if (!c.ok) {
    EXPECT_EQ(sc, E_INVALIDARG);
    EXPECT_FALSE(bag->Has("ModelSize"));
    // Starts at 99 to show that a refused lock sets the count to 0.
    DWORD n = 99;
    EXPECT_EQ(OvoBlobLock(p.blob, &n), nullptr);
    EXPECT_EQ(n, 0u);
    return;
  }
  EXPECT_EQ(sc, 0);
  const VARIANT* stored = bag->Get("ModelSize");
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->parray->rgsabound[0].cElements, c.count);
  // Skips the count in the raw block; for "slack" just the 7 is stored, not the 8 and 9 behind it.
  EXPECT_EQ(std::memcmp(stored->parray->pvData, c.raw.data() + 4, c.count), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlobSave,
    ::testing::Values(BlobCase{"empty_block", {}, false, 0},                          // no room for the count
                      BlobCase{"three_bytes", {1, 0, 0}, false, 0},                   // count cut short
                      BlobCase{"count_zero", {0, 0, 0, 0}, true, 0},                  // an empty blob
                      BlobCase{"exact", {2, 0, 0, 0, 7, 8}, true, 2},                 // count equals the rest
                      BlobCase{"slack", {1, 0, 0, 0, 7, 8, 9}, true, 1},              // bytes beyond the count stay
                      BlobCase{"one_over", {3, 0, 0, 0, 7, 8}, false, 0},             // count exceeds the rest
                      BlobCase{"huge_count", {0xFF, 0xFF, 0xFF, 0xFF, 1}, false, 0},  // no wrap-around
                      BlobCase{"little_endian", {0, 1, 0, 0, 5}, false, 0}),          // 256, not 1
    [](const auto& p) { return std::string(p.param.name); });

// An empty array loads as a real blob: a block of 4 bytes holding a zero count, not a null handle.
TEST_F(BagTest, LoadingABlobReplacesAndFreesTheOldHandle) {
  VARIANT v = Bytes({});
  bag->Set("ModelSize", v);
  VariantClear(&v);
  Props p;
  HGLOBAL old = OvoBlobCreate("xy", 2);
  p.blob = old;
  Load(p);
  EXPECT_NE(p.blob, old);
  EXPECT_EQ(GlobalSize(old), 0u);  // freed
  EXPECT_EQ(GlobalSize(p.blob), 4u);
  DWORD n = 7;
  // A non-null pointer with a count of 0 sets an empty blob apart from a refused one.
  EXPECT_NE(OvoBlobLock(p.blob, &n), nullptr);
  EXPECT_EQ(n, 0u);
  OvoBlobUnlock(p.blob);
}

// The reset needs no bag. Each member starts away from its default, and the blob, which has none,
// ends as a null handle.
TEST_F(BagTest, ResetExchangeGivesEveryDefault) {
  Props p;
  p.path = "x";
  p.axes = TRUE;
  p.mode = 3;
  p.blob = OvoBlobCreate("ab", 2);
  ASSERT_NE(p.blob, nullptr);
  CResetPropExchange reset;
  p.Exchange(&reset);
  EXPECT_EQ(p.path, "");
  EXPECT_EQ(p.axes, FALSE);
  EXPECT_EQ(p.mode, 0x60000);
  EXPECT_EQ(p.blob, nullptr);
}

TEST_F(BagTest, BagNamesIgnoreCaseAndReadCoercesOnRequest) {
  VARIANT v = Bstr("12");
  bag->Set("PPBagVer", v);
  VariantClear(&v);
  VARIANT r;
  VariantInit(&r);
  // The type set in the variant is the request: VT_I4 turns the text "12" into the number 12.
  r.vt = VT_I4;
  ASSERT_EQ(bag->Read(u"ppbagver", &r, nullptr), S_OK);
  EXPECT_EQ(r.lVal, 12);
  VariantInit(&r);
  // A missing name is an error here, while the PX_ functions turn it into a default.
  EXPECT_EQ(bag->Read(u"absent", &r, nullptr), E_INVALIDARG);
  r.vt = VT_BOOL;
  v = Bstr("x");
  bag->Set("PPBagVer", v);
  VariantClear(&v);
  EXPECT_EQ(bag->Read(u"PPBAGVER", &r, nullptr), DISP_E_TYPEMISMATCH);
  // The second Set replaced the value under the same name, so a single entry is left.
  EXPECT_EQ(bag->Names(), std::vector<std::string>{"PPBagVer"});
}
}  // namespace
