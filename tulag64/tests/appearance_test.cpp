// Appearances, point and line styles: creation by kind, copies, setters,
// stamps and the IAppearance_Ovo part.
#include <gtest/gtest.h>

#include <limits>

#include "geometry/base/Appearance.h"
#include "geometry/base/ErrorStack.h"
#include "geometry/base/LineStyle.h"

using namespace Ovo;

namespace {
// A line style that counts its deletions.
struct CountedLineStyle : LineStyle {
  // The counter belongs to the test and must outlive the style, because the destructor writes
  // through this pointer.
  explicit CountedLineStyle(int* deleted) : m_pDeleted(deleted) {}
  ~CountedLineStyle() override { ++*m_pDeleted; }
  int* m_pDeleted;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
}  // namespace

TEST(Appearance, CreateAndTypes) {
  Appearance* point = Appearance::Create(eDimPoint);
  Appearance* line = Appearance::Create(eDimLine);
  ASSERT_NE(point, nullptr);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(point->GetType(), eAppearanceStyleBase);
  EXPECT_EQ(line->GetType(), eAppearanceLineStyle);
  EXPECT_TRUE(line->IsKindOf(RUNTIME_CLASS(LineStyle)));
  EXPECT_FALSE(point->IsKindOf(RUNTIME_CLASS(LineStyle)));
  EXPECT_EQ(Appearance().GetType(), eAppearanceBase);
  // No appearance exists for the value 2: creation and both forms of cloning answer null instead
  // of falling back to another kind.
  EXPECT_EQ(Appearance::Create(static_cast<EDim>(2)), nullptr);
  EXPECT_EQ(Appearance::CloneSetType(line, static_cast<EDim>(2)), nullptr);
  EXPECT_EQ(line->CloneSetType(static_cast<EDim>(2)), nullptr);
  delete point;
  delete line;
}

// A clone is a new object that the caller deletes. Going from line to point keeps the width and
// drops the stipple flag, for which a plain style has no place; going from line to line keeps
// both.
TEST(Appearance, CloneSetTypeCopiesWhatTheNewKindHas) {
  LineStyle src;
  src.SetColor(1, 0, 0, 1);
  src.SetWidthF(4);
  src.SetStippleFlag(true);
  Appearance* asPoint = Appearance::CloneSetType(&src, eDimPoint);
  ASSERT_NE(asPoint, nullptr);
  EXPECT_EQ(asPoint->GetType(), eAppearanceStyleBase);
  EXPECT_FLOAT_EQ(asPoint->GetWidth(), 4.0f);
  auto* asLine = dynamic_cast<LineStyle*>(src.CloneSetType(eDimLine));
  ASSERT_NE(asLine, nullptr);
  EXPECT_TRUE(asLine->GetStippleFlag());
  EXPECT_TRUE(asLine->GetColorValue().IsEqual(1, 0, 0, 1));
  // Only the static form can be given a null source; the result is then a style with the defaults.
  Appearance* fromNothing = Appearance::CloneSetType(nullptr, eDimLine);
  ASSERT_NE(fromNothing, nullptr);
  EXPECT_TRUE(*static_cast<LineStyle*>(fromNothing) == LineStyle());
  delete asPoint;
  delete asLine;
  delete fromNothing;
}

TEST(LineStyle, Defaults) {
  const LineStyle s;
  EXPECT_TRUE(s.GetColorValue().IsEqual(0, 0, 0, 1));
  EXPECT_FLOAT_EQ(s.GetWidth(), 1.0f);
  EXPECT_EQ(s.GetStipplePattern(), 255);
  EXPECT_EQ(s.GetStippleFactor(), 1);
  EXPECT_FALSE(s.GetStippleFlag());
  EXPECT_FALSE(s.GetSelectionFlag());
  EXPECT_TRUE(s.GetSelectionColor().IsEqual(1, 1, 0, 1));
  EXPECT_FLOAT_EQ(s.GetPointSize(), 1.0f);
  EXPECT_TRUE(s.GetPointStyle().IsByVal());
  // A stamp of zero means not modified since construction; the tests below rely on this.
  EXPECT_EQ(s.GetTimeModified(), 0u);
}

TEST(LineStyle, SettersChangeAndStampOnlyOnChange) {
  LineStyle s;
  EXPECT_TRUE(s.SetSelectionFlag(true));
  // Taken after a real change, so the repeated call with the same value can be shown to return
  // false and leave the stamp alone.
  const DWORD t = s.GetTimeModified();
  EXPECT_NE(t, 0u);
  EXPECT_FALSE(s.SetSelectionFlag(true));
  EXPECT_EQ(s.GetTimeModified(), t);
  EXPECT_FALSE(s.GetStippleFlag());

  // Yellow is already the default selection colour, so this is no change.
  EXPECT_FALSE(s.SetSelectionColor(1, 1, 0, 1));
  EXPECT_EQ(s.GetTimeModified(), t);
  EXPECT_TRUE(s.SetSelectionColor(1, 0, 0, 1));
  // The comparison is strict: two changes in quick succession must get different stamps, so a
  // coarse clock tick shared by both would fail here.
  EXPECT_GT(s.GetTimeModified(), t);

  LineStyle p;
  EXPECT_FALSE(p.SetPointSize(1));
  EXPECT_EQ(p.GetTimeModified(), 0u);
  // The size lives in the embedded point style, and the change stamps both that style and the line
  // style around it.
  EXPECT_TRUE(p.SetPointSize(3));
  EXPECT_FLOAT_EQ(p.GetPointStyle().GetWidth(), 3.0f);
  EXPECT_NE(p.GetPointStyle().GetTimeModified(), 0u);
  EXPECT_NE(p.GetTimeModified(), 0u);

  EXPECT_TRUE(p.SetPointColor(0, 1, 0, 1));
  EXPECT_FALSE(p.SetPointColor(0, 1, 0, 1));
  EXPECT_TRUE(p.SetStipplePattern(0xF0F0));
  EXPECT_FALSE(p.SetStipplePattern(0xF0F0));
  EXPECT_TRUE(p.SetStippleFactor(3));
  EXPECT_FALSE(p.SetStippleFactor(3));
}

TEST(StyleBase, WidthSettersAndStamps) {
  StyleBase s;
  // SetWidthF: exact comparison, no stamp.
  EXPECT_TRUE(s.SetWidthF(1.0000001f));
  EXPECT_EQ(s.GetTimeModified(), 0u);
  EXPECT_FALSE(s.SetWidthF(1.0000001f));
  // SetWidth: 1e-6 tolerance, stamps.
  EXPECT_FALSE(s.SetWidth(1));
  EXPECT_EQ(s.GetTimeModified(), 0u);
  EXPECT_TRUE(s.SetWidth(5));
  EXPECT_NE(s.GetTimeModified(), 0u);
  EXPECT_FLOAT_EQ(s.GetWidth(), 5.0f);
  EXPECT_TRUE(s.SetWidthF(0.0f));  // a hairline is a width
}

TEST(StyleBase, InvalidWidthsAreRefused) {
  for (float w : {-1.0f, -0.5f, kNaN, kInf, -kInf}) {
    SCOPED_TRACE(w);
    StyleBase s;
    // Starts from 2 rather than the default 1, so a setter that fell back to the default on bad
    // input would be caught.
    s.SetWidthF(2.0f);
    EXPECT_FALSE(s.SetWidthF(w));
    EXPECT_FLOAT_EQ(s.GetWidth(), 2.0f);
  }
  StyleBase s;
  EXPECT_FALSE(s.SetWidth(-3));
  EXPECT_FLOAT_EQ(s.GetWidth(), 1.0f);
  LineStyle l;
  // The point size obeys the same rule as the width.
  EXPECT_FALSE(l.SetPointSize(-2));
  EXPECT_FLOAT_EQ(l.GetPointSize(), 1.0f);
}

TEST(StyleBase, EqualityAndSetColor) {
  StyleBase a;
  StyleBase b;
  // Differs from 1 by about 5e-7, inside the tolerance; 1.00001 further down is off by 1e-5 and
  // counts as different.
  b.SetWidthF(1.0f + 5e-7f);
  EXPECT_TRUE(a == b);  // widths within 1e-6
  b.SetWidthF(1.00001f);
  EXPECT_TRUE(a != b);
  StyleBase c;
  // Opaque black is the default colour, hence no change and no stamp.
  EXPECT_FALSE(c.SetColor(0, 0, 0, 1));
  EXPECT_EQ(c.GetTimeModified(), 0u);
  EXPECT_TRUE(c.SetColor(Color(0.5f, 0.25f, 1.0f, 0.5f)));
  EXPECT_NE(c.GetTimeModified(), 0u);
  EXPECT_TRUE(c != a);  // colours compared exactly
}

TEST(StyleBase, CopyReportsWhetherItCopied) {
  StyleBase a;
  StyleBase equal;
  // The result tells whether anything was taken over, so an equal source gives false just as a
  // null one does below.
  EXPECT_FALSE(a.Copy(&equal));
  StyleBase other;
  other.SetColor(1, 0, 0, 0.5f);
  other.SetWidthF(3);
  EXPECT_TRUE(a.Copy(&other));
  EXPECT_TRUE(a.GetColorValue().IsEqual(1, 0, 0, 0.5f));
  EXPECT_FLOAT_EQ(a.GetWidth(), 3.0f);
  EXPECT_FALSE(a.Copy(&other));
  EXPECT_FALSE(a.Copy(nullptr));
  // A plain appearance has nothing to give.
  Appearance plain;
  EXPECT_FALSE(a.Copy(&plain));
  EXPECT_FALSE(plain.Copy(&a));
  // CopyTo runs the other way: the default temporary is the source and a is overwritten, which
  // brings its width back from 3 to 1.
  EXPECT_TRUE(StyleBase().CopyTo(&a));
  EXPECT_FLOAT_EQ(a.GetWidth(), 1.0f);
}

TEST(LineStyle, EqualityIgnoresPointStyleButCopyKeepsIt) {
  LineStyle a;
  LineStyle b;
  b.SetPointSize(6);
  b.SetPointColor(0, 0, 1, 1);
  // The equality operator leaves out the point style while IsSameAs includes it. Copy therefore
  // cannot decide by the operator: it would find a and b equal, return false and lose the point
  // size 6.
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a.IsSameAs(b));
  EXPECT_TRUE(a.Copy(&b));
  EXPECT_FLOAT_EQ(a.GetPointSize(), 6.0f);
  EXPECT_TRUE(a.GetPointStyle().GetColorValue().IsEqual(0, 0, 1, 1));
  EXPECT_FALSE(a.Copy(&b));

  LineStyle c;
  c.SetReserved(true);
  LineStyle d;
  // The reserved flag is likewise ignored by the operator but carried by Copy.
  EXPECT_TRUE(d == c);
  EXPECT_TRUE(d.Copy(&c));
  EXPECT_TRUE(d.GetReserved());

  // The copy constructor goes through Copy: the point style comes along.
  const LineStyle e(b);
  EXPECT_FLOAT_EQ(e.GetPointSize(), 6.0f);
  EXPECT_TRUE(e.GetPointStyle().IsByVal());
  EXPECT_EQ(e.GetTimeModified(), 0u);
}

// Each row changes one property of a default style. A property that Copy's comparison misses makes
// the first Copy return false, and the trace names the row. The second Copy must return false,
// which shows that the first one left no difference behind.
TEST(LineStyle, CopyCases) {
  struct Case {
    const char* name;
    void (*change)(LineStyle&);
  };
  // The lambdas capture nothing, which is what lets them convert to the plain function pointer in
  // Case.
  const Case cases[] = {
      {"colour", [](LineStyle& s) { s.SetColor(0, 1, 0, 1); }},
      {"width", [](LineStyle& s) { s.SetWidthF(2.5f); }},
      {"stipple flag", [](LineStyle& s) { s.SetStippleFlag(true); }},
      {"pattern", [](LineStyle& s) { s.SetStipplePattern(0x0F0F); }},
      {"factor", [](LineStyle& s) { s.SetStippleFactor(4); }},
      {"selection flag", [](LineStyle& s) { s.SetSelectionFlag(true); }},
      {"selection colour", [](LineStyle& s) { s.SetSelectionColor(0, 0, 1, 1); }},
      {"point size", [](LineStyle& s) { s.SetPointSize(9); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineStyle src;
    c.change(src);
    LineStyle dst;
    EXPECT_TRUE(dst.Copy(&src));
    EXPECT_TRUE(dst.IsSameAs(src));
    EXPECT_FALSE(dst.Copy(&src));
  }
}

TEST(LineStyle, CopyBetweenKinds) {
  // A StyleBase source gives only colour and width.
  StyleBase base;
  base.SetColor(0, 0, 1, 1);
  LineStyle line;
  line.SetStippleFlag(true);
  EXPECT_TRUE(line.Copy(&base));
  EXPECT_TRUE(line.GetColorValue().IsEqual(0, 0, 1, 1));
  // The source has no stipple flag to give, so the target's own stays set.
  EXPECT_TRUE(line.GetStippleFlag());
  // A LineStyle source into a StyleBase: the StyleBase part.
  LineStyle src;
  src.SetWidthF(7);
  StyleBase dst;
  EXPECT_TRUE(dst.Copy(&src));
  EXPECT_FLOAT_EQ(dst.GetWidth(), 7.0f);
  // Copying a style onto itself finds no difference and reports false.
  EXPECT_FALSE(line.Copy(&line));
}

TEST(LineStyle, AssignmentKeepsOwnInterfaceAndCount) {
  LineStyle a;
  a.SetPointSize(4);
  a.SetStippleFactor(2);
  LineStyle b;
  // Gives b a count that differs from a's, so an assignment that copied the count would show. This
  // reference is not given back: the last Release deletes a style not marked by value, and b lives
  // on the stack.
  b.AddRef();
  b = a;
  EXPECT_TRUE(b.IsSameAs(a));
  EXPECT_EQ(b.GetRefCount(), 1);
  EXPECT_TRUE(b.GetPointStyle().IsByVal());
  void* pv = nullptr;
  ASSERT_EQ(b.QueryInterface(IID_IAppearance_Ovo, &pv), S_OK);
  // Writes through b's interface after the assignment. If the assignment had taken over a's
  // interface part, the colour would land in a.
  static_cast<IAppearance_Ovo*>(pv)->SetColor(1, 0, 0);
  EXPECT_TRUE(b.GetColorValue().IsEqual(1, 0, 0, 1));
  EXPECT_TRUE(a.GetColorValue().IsEqual(0, 0, 0, 1));
  static_cast<IAppearance_Ovo*>(pv)->Release();
  EXPECT_EQ(b.GetRefCount(), 1);
}

// Copy construction and assignment carry a style's values and leave its
// stamp: a copy is not "modified" because its source was.
TEST(LineStyle, CopyAndAssignmentCarryValuesNotTheStamp) {
  LineStyle a;
  a.SetPointSize(4);  // stamps a and its point style
  a.SetStippleFactor(3);
  a.SetSelectionColor(0.5f, 0.25f, 0.0f, 1.0f);
  ASSERT_NE(a.GetTimeModified(), 0u);
  ASSERT_NE(a.GetPointStyle().GetTimeModified(), 0u);

  const LineStyle constructed(a);
  LineStyle assigned;
  assigned = a;
  // The cast gives both pointers the same type, without which the type of the braced list cannot
  // be deduced.
  for (const LineStyle* c : {&constructed, static_cast<const LineStyle*>(&assigned)}) {
    EXPECT_TRUE(c->IsSameAs(a));
    EXPECT_EQ(c->GetTimeModified(), 0u);
    EXPECT_EQ(c->GetPointStyle().GetTimeModified(), 0u);
    EXPECT_TRUE(c->GetPointStyle().IsByVal());
  }

  // An assigned style keeps its own stamp.
  StyleBase own;
  own.SetWidth(5);
  const DWORD stamp = own.GetTimeModified();
  StyleBase source;
  source.SetWidth(2);
  own = source;
  EXPECT_FLOAT_EQ(own.GetWidth(), 2.0f);
  // The width went from 5 to 2, yet assignment neither renews the stamp nor takes the source's.
  EXPECT_EQ(own.GetTimeModified(), stamp);
}

TEST(AppearanceOvo, Interface) {
  StyleBase s;
  // Needed because s is on the stack and its count falls back to 0 at the end of the test; without
  // the mark the last Release would delete it.
  s.SetByVal(true);
  // Starts non-null so that the check below proves a refused query writes null.
  void* pv = reinterpret_cast<void*>(1);
  EXPECT_EQ(s.QueryInterface(IID_IAppearance_Ovo, nullptr), static_cast<HRESULT>(0x8002000F));
  EXPECT_EQ(s.QueryInterface(IID_ILineStyle_Tul, &pv), E_NOINTERFACE);
  EXPECT_EQ(pv, nullptr);
  ASSERT_EQ(s.QueryInterface(IID_IAppearance_Ovo, &pv), S_OK);
  auto* ap = static_cast<IAppearance_Ovo*>(pv);
  EXPECT_EQ(s.GetRefCount(), 1);

  s.SetColor(0, 0, 0, 0.25f);
  EXPECT_EQ(ap->SetColor(0.5f, 0.25f, 1.0f), S_OK);
  // The interface passes three components, and the alpha set to 0.25 just before becomes 1.
  EXPECT_TRUE(s.GetColorValue().IsEqual(0.5f, 0.25f, 1.0f, 1.0f));
  float r = 0, g = 0, b = 0;
  EXPECT_EQ(ap->GetColor(&r, nullptr, &b), static_cast<HRESULT>(0x8002000F));
  EXPECT_EQ(ap->GetColor(&r, &g, &b), S_OK);
  EXPECT_FLOAT_EQ(g, 0.25f);

  EXPECT_EQ(ap->GetPointWidth(nullptr), static_cast<HRESULT>(0x8002000F));
  EXPECT_EQ(ap->SetPointWidth(3.5f), S_OK);
  float w = 0;
  EXPECT_EQ(ap->GetPointWidth(&w), S_OK);
  EXPECT_FLOAT_EQ(w, 3.5f);

  // The error stack is shared, so it is emptied first; the count of 2 below then comes from the
  // two refused widths alone.
  GetErrorStack().ClearErrors();
  EXPECT_EQ(ap->SetPointWidth(-1.0f), static_cast<HRESULT>(0x8002000F));
  EXPECT_EQ(ap->SetPointWidth(kNaN), static_cast<HRESULT>(0x8002000F));
  EXPECT_FLOAT_EQ(s.GetWidth(), 3.5f);
  ASSERT_EQ(GetErrorStack().GetCount(), 2);
  EXPECT_STREQ(GetErrorStack().GetLastMessage(), "Line width must be greater than 0");
  EXPECT_EQ(GetErrorStack().GetLevel(0), ErrorStack::kLevelError);
  GetErrorStack().ClearErrors();

  // The part answers with the object's identity.
  void* unk = nullptr;
  ASSERT_EQ(ap->QueryInterface(IID_IUnknown, &unk), S_OK);
  // COM requires a query for IUnknown to give the same pointer for an object each time. Here it
  // equals the appearance pointer, so both references can be released through ap.
  EXPECT_EQ(unk, pv);
  EXPECT_EQ(s.GetRefCount(), 2);
  ap->Release();
  ap->Release();
  EXPECT_EQ(s.GetRefCount(), 0);
}

TEST(AppearanceOvo, ClientLifeCycle) {
  int deleted = 0;
  auto* style = new CountedLineStyle(&deleted);
  // A new style starts at 0, not 1: the first successful query takes the first reference, and from
  // then on the count decides its life.
  EXPECT_EQ(style->GetRefCount(), 0);
  void* pv = nullptr;
  ASSERT_EQ(style->QueryInterface(IID_IAppearance_Ovo, &pv), S_OK);
  auto* ap = static_cast<IAppearance_Ovo*>(pv);
  EXPECT_EQ(ap->AddRef(), 2u);
  EXPECT_EQ(ap->Release(), 1u);
  EXPECT_EQ(deleted, 0);
  // The embedded point style is never freed by its count.
  style->GetPointStyle().AddRef();
  // This count falls from 1 to 0, but the point style is held by value inside the line style, so
  // deleting it would free memory that is not its own.
  style->GetPointStyle().Release();
  EXPECT_EQ(deleted, 0);
  // The last Release deletes the style, so neither style nor ap may be used after it and the test
  // has no delete.
  EXPECT_EQ(ap->Release(), 0u);
  EXPECT_EQ(deleted, 1);
}
