// VARIANT initialisation, copies, conversions and clearing.
#include <gtest/gtest.h>

#include <string>

#include "platform/com.h"
#include "platform/comimpl.h"
#include "tests/support/Variants.h"

namespace {
constexpr IID IID_ITestThing = {0x1c3f5a10, 0x2b4d, 0x4e6f, {0x80, 0x91, 0xa2, 0xb3, 0xc4, 0xd5, 0xe6, 0xf7}};
struct ITestThing : IUnknown {
 protected:
  // Protected, so the object cannot be deleted through an interface pointer and has to go through
  // Release.
  ~ITestThing() = default;
};
// A new Thing starts with one reference, its creator's; the counts below build on that.
class Thing : public ComObject<ITestThing, IID_ITestThing> {};

using ovotest::Bstr;
}  // namespace

TEST(Variant, ClearFreesBstrAndReleasesInterface) {
  VARIANT v = Bstr(u"text");
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);

  auto* thing = new Thing;
  thing->AddRef();  // the variant's reference
  // VariantClear left the variant empty, so its fields can be overwritten without losing anything
  // it owned.
  v.vt = VT_UNKNOWN;
  v.punkVal = thing;
  EXPECT_EQ(thing->RefCount(), 2u);
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(thing->RefCount(), 1u);
  // Gives up the creator's reference, the last one.
  thing->Release();
}

TEST(Variant, ClearRefusesUnknownTypes) {
  VARIANT v;
  VariantInit(&v);
  // With a type it does not know, VariantClear cannot tell what the variant owns, so it reports an
  // error.
  v.vt = 0x7F;
  EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
}

TEST(Variant, CopyIsDeep) {
  // The zero in the middle shows that the copy goes by the stored length: one that stopped at a
  // terminator would yield one character instead of three.
  const char16_t raw[] = {u'x', 0, u'y'};
  VARIANT src;
  VariantInit(&src);
  src.vt = VT_BSTR;
  src.bstrVal = SysAllocStringLen(raw, 3);
  VARIANT dst = Bstr(u"old");  // freed by the copy
  ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
  EXPECT_EQ(dst.vt, VT_BSTR);
  EXPECT_NE(dst.bstrVal, src.bstrVal);
  EXPECT_EQ(BstrView(dst.bstrVal), std::u16string_view(raw, 3));
  VariantClear(&src);
  EXPECT_EQ(BstrView(dst.bstrVal), std::u16string_view(raw, 3));  // survives the source
  VariantClear(&dst);
}

TEST(Variant, CopyOfInterfaceTakesReferenceAndSelfCopyIsHarmless) {
  auto* thing = new Thing;
  VARIANT src;
  VariantInit(&src);
  src.vt = VT_UNKNOWN;
  src.punkVal = thing;  // holds the creator's reference
  VARIANT dst;
  VariantInit(&dst);
  ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
  EXPECT_EQ(thing->RefCount(), 2u);
  // A copy that cleared its destination first would empty its own source here and leave the count
  // at 1.
  ASSERT_EQ(VariantCopy(&dst, &dst), S_OK);
  EXPECT_EQ(thing->RefCount(), 2u);
  VariantClear(&dst);
  EXPECT_EQ(thing->RefCount(), 1u);
  VariantClear(&src);  // deletes the thing; the sanitizer sees a leak otherwise
}

// Runs a table of conversions. Results are compared as doubles, which hold each integer in the
// table exactly, up to 4294967295. The range cases sit on both sides of a limit: 32767.4 rounds to
// 32767 and fits VT_I2, while 32768 overflows.
TEST(Variant, ChangeTypeNumbers) {
  struct Case {
    VARTYPE from;
    double value;
    VARTYPE to;
    HRESULT hr;
    double expected;
  };
  const Case cases[] = {
      {VT_R8, 2.5, VT_I4, S_OK, 2},  // halves to even
      {VT_R8, 3.5, VT_I4, S_OK, 4},
      {VT_R8, -2.5, VT_I2, S_OK, -2},
      {VT_R8, 2.4, VT_INT, S_OK, 2},
      {VT_R8, 32767.4, VT_I2, S_OK, 32767},
      {VT_R8, 32768.0, VT_I2, DISP_E_OVERFLOW, 0},
      {VT_I4, -1, VT_UI4, DISP_E_OVERFLOW, 0},
      {VT_R8, 4294967295.0, VT_UI4, S_OK, 4294967295.0},
      {VT_R8, 4294967296.0, VT_UI4, DISP_E_OVERFLOW, 0},
      {VT_R8, 1e300, VT_R4, DISP_E_OVERFLOW, 0},
      {VT_I4, 70000, VT_I2, DISP_E_OVERFLOW, 0},
      {VT_I4, 7, VT_R8, S_OK, 7},
      {VT_I2, 0, VT_BOOL, S_OK, VARIANT_FALSE},
      {VT_R8, 0.25, VT_BOOL, S_OK, VARIANT_TRUE},
  };
  for (const Case& c : cases) {
    VARIANT src;
    VariantInit(&src);
    src.vt = c.from;
    // The value must go into the union member that matches the type. A table row with another
    // source type needs its own line here.
    if (c.from == VT_R8) src.dblVal = c.value;
    if (c.from == VT_I4) src.lVal = static_cast<LONG>(c.value);
    if (c.from == VT_I2) src.iVal = static_cast<SHORT>(c.value);
    VARIANT dst;
    VariantInit(&dst);
    const HRESULT hr = VariantChangeType(&dst, &src, 0, c.to);
    EXPECT_EQ(hr, c.hr) << c.value << " to " << c.to;
    if (FAILED(hr)) {
      // A failed conversion leaves the destination as VariantInit made it.
      EXPECT_EQ(dst.vt, VT_EMPTY);
      continue;
    }
    // Stops the test on a wrong type, since the switch below picks the union member by the
    // requested type.
    ASSERT_EQ(dst.vt, c.to);
    double got = 0;
    switch (c.to) {
      case VT_I2: got = dst.iVal; break;
      case VT_I4: got = dst.lVal; break;
      case VT_INT: got = dst.intVal; break;
      case VT_UI4: got = dst.ulVal; break;
      case VT_R8: got = dst.dblVal; break;
      // VARIANT_TRUE is -1, so a true result is compared with -1, not 1.
      case VT_BOOL: got = dst.boolVal; break;
      default: FAIL();
    }
    EXPECT_EQ(got, c.expected) << c.value << " to " << c.to;
  }
}

// Converts text to numbers and back, partly with one variant as both source and destination.
// Blanks around a number are accepted, and 150.0 is written without a fraction.
TEST(Variant, ChangeTypeTextBothWays) {
  VARIANT v = Bstr(u"  -42 ");
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);  // in place frees the text
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, -42);
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
  EXPECT_EQ(BstrView(v.bstrVal), u"-42");
  VariantClear(&v);

  v = Bstr(u"1.5e2");
  VARIANT d;
  VariantInit(&d);
  ASSERT_EQ(VariantChangeType(&d, &v, 0, VT_R8), S_OK);
  EXPECT_EQ(d.dblVal, 150.0);
  ASSERT_EQ(VariantChangeType(&d, &d, 0, VT_BSTR), S_OK);
  EXPECT_EQ(BstrView(d.bstrVal), u"150");
  VariantClear(&d);
  VariantClear(&v);

  // None of these is a whole, finite number: empty text, trailing letters, an infinity by name, a
  // doubled sign and a sign alone.
  for (const char16_t* bad : {u"", u"12abc", u"inf", u"--1", u"+"}) {
    v = Bstr(bad);
    EXPECT_EQ(VariantChangeType(&d, &v, 0, VT_I4), DISP_E_TYPEMISMATCH) << Utf16ToUtf8(bad);
    EXPECT_EQ(v.vt, VT_BSTR);  // the source is left alone on failure
    VariantClear(&v);
  }
  // Well-formed but above 32767, so the answer is an overflow and not a mismatch.
  v = Bstr(u"99999");
  EXPECT_EQ(VariantChangeType(&d, &v, 0, VT_I2), DISP_E_OVERFLOW);
  VariantClear(&v);
}

TEST(Variant, ChangeTypeBool) {
  VARIANT b;
  VariantInit(&b);
  b.vt = VT_BOOL;
  b.boolVal = VARIANT_TRUE;
  VARIANT s;
  VariantInit(&s);
  ASSERT_EQ(VariantChangeType(&s, &b, 0, VT_BSTR), S_OK);
  // Without a flag, a Boolean turns into text through its numeric value, -1 for true.
  EXPECT_EQ(BstrView(s.bstrVal), u"-1");
  // The destination still holds the text "-1" here, which the conversion has to replace.
  ASSERT_EQ(VariantChangeType(&s, &b, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  EXPECT_EQ(BstrView(s.bstrVal), u"True");
  VariantClear(&s);
  s = Bstr(u"false");
  ASSERT_EQ(VariantChangeType(&s, &s, 0, VT_BOOL), S_OK);
  EXPECT_EQ(s.boolVal, VARIANT_FALSE);
  VARIANT i;
  VariantInit(&i);
  ASSERT_EQ(VariantChangeType(&i, &b, 0, VT_I4), S_OK);
  EXPECT_EQ(i.lVal, -1);
}

TEST(Variant, ChangeTypeMismatches) {
  VARIANT n;
  VariantInit(&n);
  n.vt = VT_NULL;
  VARIANT d;
  VariantInit(&d);
  // VT_NULL is not taken for zero.
  EXPECT_EQ(VariantChangeType(&d, &n, 0, VT_I4), DISP_E_TYPEMISMATCH);
  auto* thing = new Thing;
  VARIANT u;
  VariantInit(&u);
  u.vt = VT_UNKNOWN;
  u.punkVal = thing;
  EXPECT_EQ(VariantChangeType(&d, &u, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
  // The refused conversion neither kept nor dropped a reference, so the clear below releases the
  // last one.
  EXPECT_EQ(thing->RefCount(), 1u);
  VariantClear(&u);
}
