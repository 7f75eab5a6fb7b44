// Scene items: boolean members, colours across children, copies and
// replicas, the IItem part and reference counts, and the text and circle
// items drawn on the recording DC at known geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/arcs/Circle2D.h"
#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/lines/Frame2D.h"
#include "platform/gdirecording.h"
#include "scene/items/RenderStyleSceneItem2D.h"
#include "scene/items/SceneItem2D.h"
#include "scene/items/SceneItem2DText.h"
#include "scene/items/SceneItemCircle.h"
#include "scene/render/RC2D.h"
#include "tests/support/RecordingRc.h"
#include "tulbl64/nativeobject.h"

using namespace Ovo;
using ovo::gdi::Op;
using ovo::gdi::Record;

namespace {

// Releases the creation reference at the end of a test.
template <class T>
struct Owned {
  // Takes over the reference that comes with a new or replicated item, without an AddRef of its
  // own. A borrowed pointer must not be put in here, since the destructor would give back a
  // reference that belongs to its real holder.
  T* p;
  explicit Owned(T* item) : p(item) {}
  ~Owned() {
    if (p != nullptr) p->Release();
  }
  T* operator->() const { return p; }
  T* get() const { return p; }
};

bool SameRgb(const BYTE* a, BYTE r, BYTE g, BYTE b) { return a[0] == r && a[1] == g && a[2] == b; }

using SceneRc = testutil::RecordingRc;

}  // namespace

// ---------------------------------------------------------------- members

TEST(SceneItem2D, DefaultsAndBooleanKeys) {
  Owned<SceneItem2D> item(new SceneItem2D);
  EXPECT_EQ(item->GetRefCount(), 1);
  EXPECT_EQ(item->m_eType, SceneItem2D::eTypePlain);
  EXPECT_TRUE(item->IsVisible());
  EXPECT_TRUE(SameRgb(item->m_rgbSelected, 255, 0, 0));
  EXPECT_DOUBLE_EQ(item->m_dValue, -1.0);

  // Each key reaches its own member and only that one.
  struct Case {
    int key;
    // A pointer to the member lets the loop check the field itself beside GetBool. A getter and
    // setter that agreed on the wrong field would otherwise pass.
    bool SceneItem2D::*member;
    bool initial;
  };
  const Case cases[] = {
      {0, &SceneItem2D::m_bGenerated, false}, {1, &SceneItem2D::m_bInBounds, true},
      {2, &SceneItem2D::m_bFlag2, true},      {3, &SceneItem2D::m_bSelected, false},
      {4, &SceneItem2D::m_bListed, true},
  };
  for (const Case& c : cases) {
    // A fresh item for each key, so that the other members still have their initial values when
    // they are checked below.
    Owned<SceneItem2D> it(new SceneItem2D);
    EXPECT_EQ(it->GetBool(c.key), c.initial) << c.key;
    // Writing the opposite of the initial value makes the change visible for the members that
    // start true as well as for those that start false.
    it->SetBool(c.key, !c.initial);
    EXPECT_EQ(it.get()->*c.member, !c.initial) << c.key;
    EXPECT_EQ(it->GetBool(c.key), !c.initial) << c.key;
    for (const Case& other : cases) {
      if (other.key != c.key) {
        EXPECT_EQ(it.get()->*other.member, other.initial) << c.key << " " << other.key;
      }
    }
  }
  // Other keys: read the listed flag, writes ignored.
  item->m_bListed = false;
  // Key 7 is outside the table. m_bListed starts true, so it is cleared first: the false read here
  // then comes from its present value, and a write of true that got through would show below.
  EXPECT_FALSE(item->GetBool(7));
  item->SetBool(7, true);
  EXPECT_FALSE(item->m_bListed);
  EXPECT_FALSE(item->m_bGenerated);
}

TEST(SceneItem2D, CurrentColourFollowsSelection) {
  Owned<SceneItem2D> item(new SceneItem2D);
  item->SetColor(1, 2, 3);
  item->SetColorSelected(4, 5, 6);
  EXPECT_TRUE(SameRgb(item->GetCurColor(), 1, 2, 3));
  // Selecting alone switches the colour that GetCurColor returns; neither colour is set again.
  item->SetSelected(true);
  EXPECT_TRUE(SameRgb(item->GetCurColor(), 4, 5, 6));
}

TEST(SceneItem2D, ColourOfAKindDeepOrNot) {
  // A network-kind parent with a text child and a plain child that has a
  // text child of its own.
  Owned<SceneItem2D> parent(new SceneItem2D);
  parent->m_eType = SceneItem2D::eTypeNetwork;
  // The children are plain pointers because AddChild takes over their creation reference; wrapping
  // them in Owned as well would release them twice.
  auto* text = new SceneItem2DText;
  auto* plain = new SceneItem2D;
  auto* grandText = new SceneItem2DText;
  // This text sits below an item that is not a text, so the deep call has to go on through a child
  // that it does not colour itself.
  plain->AddChild(grandText);
  parent->AddChild(text);
  parent->AddChild(plain);
  const BYTE rgb[3] = {10, 20, 30};

  // Without the deep flag only the item itself is considered. The parent is of the network kind,
  // so a colour meant for texts changes nothing at all.
  parent->SetColor(rgb, SceneItem2D::eTypeText, false);
  EXPECT_TRUE(SameRgb(parent->m_rgbColor, 0, 0, 0));
  EXPECT_TRUE(SameRgb(text->m_rgbColor, 0, 0, 0));

  parent->SetColor(rgb, SceneItem2D::eTypeText, true);
  EXPECT_TRUE(SameRgb(parent->m_rgbColor, 0, 0, 0));
  EXPECT_TRUE(SameRgb(text->m_rgbColor, 10, 20, 30));
  EXPECT_TRUE(SameRgb(plain->m_rgbColor, 0, 0, 0));
  EXPECT_TRUE(SameRgb(grandText->m_rgbColor, 10, 20, 30));

  // Now the kind matches the parent's own, and the shallow call is enough to colour it.
  parent->SetColor(rgb, SceneItem2D::eTypeNetwork, false);
  EXPECT_TRUE(SameRgb(parent->m_rgbColor, 10, 20, 30));
}

TEST(SceneItem2D, FontsReachTextsAndTextChildrenOnly) {
  Owned<SceneItem2DText> text(new SceneItem2DText);
  text->SetFontFaceName("Courier New");
  // The qualified name runs the base class's version whatever the text class declares, and that
  // version must still reach the text's own specs.
  text->SceneItem2D::SetFontSize(140);
  EXPECT_EQ(text->m_specs.GetFaceName(), CString("Courier New"));
  EXPECT_EQ(text->m_specs.GetSize(), 140);

  Owned<SceneItem2D> parent(new SceneItem2D);
  auto* child = new SceneItem2DText;
  auto* measurementLike = new SceneItem2DText;
  // A text object by class but not by kind. Its size must stay at the default, so the class alone
  // does not make a child take the font.
  measurementLike->m_eType = SceneItem2D::eTypeMeasurement;
  auto* plain = new SceneItem2D;
  auto* grandChild = new SceneItem2DText;
  // Fonts go down one level only, unlike the deep colour call: this text under a plain child keeps
  // its default size.
  plain->AddChild(grandChild);
  // A plain item that took the text kind by a copy is not a text object:
  // it must be left alone, not treated as one.
  auto* copiedKind = new SceneItem2D;
  copiedKind->Copy(text.get());
  // The case depends on Copy carrying the kind over. If it did not, this child would be passed
  // over for its kind and the test would show nothing about its class.
  ASSERT_EQ(copiedKind->m_eType, SceneItem2D::eTypeText);
  parent->AddChild(child);
  parent->AddChild(measurementLike);
  parent->AddChild(plain);
  parent->AddChild(copiedKind);

  parent->SetFontSize(200);
  parent->SetFontFaceName("Liberation Serif");
  EXPECT_EQ(child->m_specs.GetSize(), 200);
  EXPECT_EQ(child->m_specs.GetFaceName(), CString("Liberation Serif"));
  EXPECT_EQ(measurementLike->m_specs.GetSize(), FontSpecs::kDefaultSize);
  EXPECT_EQ(grandChild->m_specs.GetSize(), FontSpecs::kDefaultSize);
  copiedKind->SetFontSize(50);  // nothing to change, and no crash
}

// ---------------------------------------------------------------- copies

TEST(SceneItem2D, CopyTakesSettingsButNotSelectionOrName) {
  Owned<SceneItem2D> src(new SceneItem2D);
  // The source's fields are moved away from their defaults, so that a value in the copy tells
  // whether it was copied or left alone.
  src->m_eType = SceneItem2D::eTypeNetwork;
  src->m_nLayer = eLayer2DAngleLabels;
  src->m_bFlag2 = false;
  src->m_bGenerated = true;
  src->SetColor(7, 8, 9);
  src->m_bVisible = false;
  src->m_dValue = 4.5;
  // From here to the name are the fields that Copy must not take; the copy is expected to keep its
  // own defaults for them.
  src->m_bSelected = true;
  src->SetColorSelected(1, 1, 1);
  src->m_bInBounds = false;
  src->m_bListed = false;
  src->m_strName = "src";

  Owned<SceneItem2D> full(new SceneItem2D);
  full->Copy(src.get());
  EXPECT_EQ(full->m_eType, SceneItem2D::eTypeNetwork);
  EXPECT_EQ(full->m_nLayer, eLayer2DAngleLabels);
  EXPECT_FALSE(full->m_bFlag2);
  EXPECT_TRUE(full->m_bGenerated);
  EXPECT_TRUE(SameRgb(full->m_rgbColor, 7, 8, 9));
  EXPECT_FALSE(full->m_bVisible);
  EXPECT_DOUBLE_EQ(full->m_dValue, 4.5);
  EXPECT_FALSE(full->m_bSelected);
  EXPECT_TRUE(SameRgb(full->m_rgbSelected, 255, 0, 0));
  EXPECT_TRUE(full->m_bInBounds);
  EXPECT_TRUE(full->m_bListed);
  EXPECT_TRUE(full->m_strName.IsEmpty());

  Owned<SceneItem2D> light(new SceneItem2D);
  // The light copy takes the kind and the generated flag, but leaves colour, visibility and value
  // as the new item had them.
  light->CopyNoSettings(src.get());
  EXPECT_EQ(light->m_eType, SceneItem2D::eTypeNetwork);
  EXPECT_TRUE(light->m_bGenerated);
  EXPECT_TRUE(SameRgb(light->m_rgbColor, 0, 0, 0));
  EXPECT_TRUE(light->m_bVisible);
  EXPECT_DOUBLE_EQ(light->m_dValue, -1.0);

  // A null source is accepted and leaves the item as it was.
  full->Copy(nullptr);
  EXPECT_EQ(full->m_eType, SceneItem2D::eTypeNetwork);
}

TEST(SceneItem2D, ChildrenCopiedPairwiseOnlyForEqualCounts) {
  auto build = [](int n, BYTE shade) {
    auto* item = new SceneItem2D;
    for (int i = 0; i < n; ++i) {
      auto* child = new SceneItem2D;
      // Red tells the source tree (9) from the target (0), and green tells the children apart.
      // Green wraps at a byte: child 255 has 255, child 256 has 0 and child 299 has 43, hence the
      // same remainder in the check below.
      child->SetColor(shade, static_cast<BYTE>(i % 256), 0);
      item->AddChild(child);
    }
    return item;
  };
  Owned<SceneItem2D> src(build(300, 9));
  Owned<SceneItem2D> dst(build(300, 0));
  dst->Copy(src.get());
  for (INT_PTR i = 0; i < 300; ++i) EXPECT_TRUE(SameRgb(dst->GetChild(i)->m_rgbColor, 9, static_cast<BYTE>(i % 256), 0));

  // With 299 children against 300 nothing is copied to the children, not even up to the shorter
  // count: child 0 keeps its red of 0.
  Owned<SceneItem2D> fewer(build(299, 0));
  fewer->Copy(src.get());
  EXPECT_TRUE(SameRgb(fewer->GetChild(0)->m_rgbColor, 0, 0, 0));
}

TEST(SceneItem2DLoc, LocationCopiedOnlyFromTexts) {
  Owned<SceneItemCircle> circle(new SceneItemCircle(2.0));
  circle->SetLocation(Point2D(3, 4));
  Owned<SceneItem2DText> text(new SceneItem2DText(CString("t")));
  text->SetLocation(Point2D(5, 6));

  Owned<SceneItem2DLoc> loc(new SceneItem2DLoc);
  loc->SetLocation(Point2D(1, 1));
  // A circle has a location too, but it is not a text. The target takes the circle's kind and
  // stays at (1, 1).
  loc->Copy(circle.get());
  EXPECT_EQ(loc->m_loc.m_x, 1.0);
  EXPECT_EQ(loc->m_loc.m_y, 1.0);
  EXPECT_EQ(loc->m_eType, SceneItem2D::eTypeCircle);
  // The location comes along even in the light copy, so for a text it does not count as a setting.
  loc->CopyNoSettings(text.get());
  EXPECT_EQ(loc->m_loc.m_x, 5.0);
  EXPECT_EQ(loc->m_loc.m_y, 6.0);
}

TEST(SceneItemCircle, ReplicaIsACircleAtTheOrigin) {
  Owned<SceneItemCircle> circle(new SceneItemCircle(2.5));
  circle->SetLocation(Point2D(3, 4));
  circle->SetColor(1, 2, 3);
  circle->SetVisible(false);
  Owned<SceneItem2D> copy(circle->Replicate());
  // An assertion, not an expectation, because the static_cast below is valid only for this class;
  // a failure ends the test before the cast.
  ASSERT_TRUE(copy->IsKindOf(RUNTIME_CLASS(SceneItemCircle)));
  EXPECT_EQ(copy->GetRefCount(), 1);
  auto* c = static_cast<SceneItemCircle*>(copy.get());
  EXPECT_EQ(c->m_dRadius, 2.5);
  EXPECT_TRUE(SameRgb(c->m_rgbColor, 1, 2, 3));
  EXPECT_FALSE(c->m_bVisible);
  EXPECT_EQ(c->m_loc.m_x, 0.0);
  EXPECT_EQ(c->m_loc.m_y, 0.0);
  // The radii are equal here and only the centres differ, (0, 0) against (3, 4). Once the location
  // is taken over, the two compare as the same.
  EXPECT_FALSE(c->IsSameGeometry(circle.get(), 1e-9));
  c->m_loc = circle->m_loc;
  EXPECT_TRUE(c->IsSameGeometry(circle.get(), 1e-9));
  // The radius is now off by 0.001, which is more than the tolerance of 1e-4 and less than that of
  // 1e-2, so the answer changes between the two calls.
  c->m_dRadius = 2.5 + 1e-3;
  EXPECT_FALSE(c->IsSameGeometry(circle.get(), 1e-4));
  EXPECT_TRUE(c->IsSameGeometry(circle.get(), 1e-2));

  Owned<SceneItem2DText> text(new SceneItem2DText);
  EXPECT_FALSE(c->IsSameGeometry(text.get(), 1.0));
  EXPECT_FALSE(c->IsSameGeometry(nullptr, 1.0));
}

TEST(SceneItem2DText, ReplicaKeepsTextFontAndPlace) {
  Owned<SceneItem2DText> text(new SceneItem2DText(CString("label")));
  text->SetLocation(Point2D(2, 3));
  text->SetSpecs(FontSpecs("Liberation Sans", 120, FW_BOLD));
  Owned<SceneItem2D> copy(text->Replicate());
  ASSERT_TRUE(copy->IsKindOf(RUNTIME_CLASS(SceneItem2DText)));
  auto* t = static_cast<SceneItem2DText*>(copy.get());
  EXPECT_EQ(t->m_strText, CString("label"));
  FontSpecs specs;
  t->GetSpecs(specs);
  EXPECT_EQ(specs.GetSize(), 120);
  EXPECT_TRUE(specs.IsBold());
  // Unlike the circle's replica, which goes back to the origin, a text's replica stays at the
  // source's place.
  EXPECT_EQ(t->m_loc.m_x, 2.0);
  EXPECT_EQ(t->m_loc.m_y, 3.0);
}

TEST(SceneItem2DOriented, FrameAndDirectionFromOrientedSourcesOnly) {
  Owned<SceneItem2DOriented> item(new SceneItem2DOriented);
  item->SetLocation(Point2D(1, 2));
  item->SetDirX(Point2D(0, 1));
  Frame2D frame;
  item->GetFrame(frame);
  EXPECT_EQ(frame.GetOrigin().m_x, 1.0);
  EXPECT_EQ(frame.GetOrigin().m_y, 2.0);
  EXPECT_NEAR(frame.GetDirection().m_x, 0.0, 1e-12);
  EXPECT_NEAR(frame.GetDirection().m_y, 1.0, 1e-12);

  Owned<SceneItem2D> replica(item->Replicate());
  ASSERT_TRUE(replica->IsKindOf(RUNTIME_CLASS(SceneItem2DOriented)));
  EXPECT_EQ(static_cast<SceneItem2DOriented*>(replica.get())->m_dirX.m_y, 1.0);

  Owned<SceneItemCircle> circle(new SceneItemCircle);
  // A circle has no direction to give, so the item keeps the (0, 1) it had.
  item->Copy(circle.get());
  EXPECT_EQ(item->m_dirX.m_y, 1.0);
}

TEST(RenderStyleSceneItem2D, DefaultsAndCopyLeavesPointColoursAndSize) {
  RenderStyleSceneItem2D a;
  a.SetByVal(true);
  float r, g, b, al;
  a.GetColor(r, g, b, al);
  EXPECT_EQ(r, 0.0f);
  EXPECT_EQ(g, 0.0f);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(a.m_fPointSize, 8.0f);
  EXPECT_TRUE(a.m_bRenderPoints);
  EXPECT_TRUE(a.m_bWantSelection);
  EXPECT_FALSE(a.m_bStyleFlag);
  EXPECT_TRUE(a.m_colorPoints.IsEqual(0.7f, 0.7f, 0.7f));

  RenderStyleSceneItem2D src;
  src.SetByVal(true);
  src.SetColor(1.0f, 0.0f, 0.0f, 1.0f);
  src.SetWidthF(3.0f);
  src.m_bRenderPoints = false;
  src.m_bWantSelection = false;
  src.m_bStyleFlag = true;
  // The point size and the point colour are changed in the source only to show that the copy
  // ignores them: it ends with 8 and the 0.7 grey of a new style.
  src.m_fPointSize = 2.0f;
  src.m_colorPoints.Set(0.1f, 0.2f, 0.3f, 1.0f);
  src.SetStippleFlag(true);

  RenderStyleSceneItem2D copy(src);
  copy.SetByVal(true);
  copy.GetColor(r, g, b, al);
  EXPECT_EQ(r, 1.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(copy.GetWidth(), 3.0f);
  EXPECT_TRUE(copy.GetStippleFlag());
  EXPECT_FALSE(copy.m_bRenderPoints);
  EXPECT_FALSE(copy.m_bWantSelection);
  EXPECT_TRUE(copy.m_bStyleFlag);
  EXPECT_EQ(copy.m_fPointSize, 8.0f);
  EXPECT_TRUE(copy.m_colorPoints.IsEqual(0.7f, 0.7f, 0.7f));
}

// ---------------------------------------------------------------- IItem and counts

TEST(SceneItem2D, InterfacesAndReferenceCounts) {
  Owned<SceneItem2D> item(new SceneItem2D);
  EXPECT_EQ(item->QueryInterface(IID_IItem, nullptr), static_cast<HRESULT>(0x8002000F));

  IItem* iitem = nullptr;
  ASSERT_EQ(item->QueryInterface(IID_IItem, reinterpret_cast<void**>(&iitem)), S_OK);
  // Each successful query for an interface adds a reference: 1 from creation, 2 with IItem, 3 with
  // IUnknown. The refused null query above added none.
  EXPECT_EQ(item->GetRefCount(), 2);
  IUnknown* unk = nullptr;
  ASSERT_EQ(iitem->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk)), S_OK);
  EXPECT_EQ(static_cast<void*>(unk), static_cast<void*>(iitem));
  EXPECT_EQ(item->GetRefCount(), 3);
  unk->Release();

  void* native = nullptr;
  // This query is the exception to the counting: it hands out the object itself without a
  // reference, so the count stays at 2 and the pointer must not be released.
  ASSERT_EQ(iitem->QueryInterface(IID_NativeObject, &native), S_OK);
  // The cast to CObject matters. A void pointer carries no type, so it has to be compared with the
  // address of the same base part, which can differ from that of the interface.
  EXPECT_EQ(native, static_cast<CObject*>(item.get()));
  EXPECT_EQ(item->GetRefCount(), 2);
  EXPECT_EQ(SceneItem2D::FromInterface(iitem), item.get());

  // Starts as a non-null value, so that the null below proves that a failed query clears the
  // caller's pointer.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(iitem->QueryInterface(IID_IModel_Tul, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);

  // Neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so the value read back must have been written
  // by the call.
  VARIANT_BOOL v = 5;
  EXPECT_EQ(iitem->GetVisibleFlag(nullptr), static_cast<HRESULT>(0x8002000F));
  ASSERT_EQ(iitem->GetVisibleFlag(&v), S_OK);
  EXPECT_EQ(v, VARIANT_TRUE);
  // 2 is not VARIANT_TRUE, yet it has to make the item visible: the flag is not compared with -1.
  EXPECT_EQ(iitem->SetVisible(2), S_OK);
  EXPECT_TRUE(item->IsVisible());
  EXPECT_EQ(iitem->SetVisible(VARIANT_FALSE), S_OK);
  ASSERT_EQ(iitem->GetVisibleFlag(&v), S_OK);
  EXPECT_EQ(v, VARIANT_FALSE);

  BSTR name = nullptr;
  IItem* parent = nullptr;
  // These members answer 120 and leave the name null. As an HRESULT 120 is positive, so the
  // SUCCEEDED macro would accept it; a caller has to look at the value.
  EXPECT_EQ(iitem->GetName(&name), 120);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(iitem->GetParent(&parent), 120);
  EXPECT_EQ(iitem->IsSelected(&v), 120);
  EXPECT_EQ(iitem->SetModified(VARIANT_TRUE), 120);

  EXPECT_EQ(iitem->Release(), 1u);
}

namespace {
// A scene item that counts its destructions.
struct CountedItem : SceneItem2D {
  static int destroyed;
  ~CountedItem() override { ++destroyed; }
};
int CountedItem::destroyed = 0;
}  // namespace

TEST(SceneItem2D, ChildrenReleasedOnceWithTheParent) {
  // The counter is static and outlives a test, so it is reset before use.
  CountedItem::destroyed = 0;
  auto* parent = new SceneItem2D;
  auto* kept = new CountedItem;
  kept->AddRef();  // a client's reference
  // AddChild takes over the creation reference and adds none, so this child has two: the parent's
  // and the client's.
  parent->AddChild(kept);
  parent->AddChild(new CountedItem);
  // The parent's last reference goes, and it releases each child once. The unnamed child drops
  // from 1 to 0 and is destroyed; the kept one drops from 2 to 1 and lives until its client
  // releases it.
  parent->Release();
  EXPECT_EQ(CountedItem::destroyed, 1);
  EXPECT_EQ(kept->GetRefCount(), 1);
  kept->Release();
  EXPECT_EQ(CountedItem::destroyed, 2);
}

// ---------------------------------------------------------------- drawing

TEST_F(SceneRc, TextAtItsLocationInItsColourAndFont) {
  Owned<SceneItem2DText> text(new SceneItem2DText(CString("Ab")));
  text->SetLocation(Point2D(2, 3));
  text->SetColor(0, 128, 0);
  text->SetSpecs(FontSpecs("Liberation Sans", 120, FW_BOLD));
  // A colour that neither draw uses, so the check at the end can tell a restored DC from one left
  // with the item's colour.
  dc.SetTextColor(RGB(9, 9, 9));
  rc.SetCurrentFont(FontSpecs("Arial", 80));
  FontTul* before = rc.m_pFont;
  const FontSpecs specsBefore = rc.m_specsCurrent;

  text->Draw(&rc);
  text->SetSelected(true);
  text->Draw(&rc);

  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  // The view has 10 pixels per unit, with rows counted downward from y = 5. So (2, 3) falls at
  // column 2 * 10 = 20 and row 50 - 3 * 10 = 20.
  EXPECT_EQ(texts[0]->points[0].x, 20);
  EXPECT_EQ(texts[0]->points[0].y, 20);
  EXPECT_EQ(texts[0]->text, "Ab");
  EXPECT_EQ(texts[0]->state.textColor, RGB(0, 128, 0));
  EXPECT_STREQ(texts[0]->state.font.lfFaceName, "Liberation Sans");
  EXPECT_EQ(texts[0]->state.font.lfWeight, FW_BOLD);
  // The second draw differs only in the selection, and takes the default selected colour, red.
  EXPECT_EQ(texts[1]->state.textColor, RGB(255, 0, 0));
  // The render context's font and the DC's text colour are as before.
  EXPECT_EQ(rc.m_pFont, before);
  EXPECT_TRUE(rc.m_specsCurrent.IsSame(specsBefore));
  EXPECT_EQ(dc.GetTextColor(), RGB(9, 9, 9));
}

TEST_F(SceneRc, TextWithoutRenderContextOrInvisibleDrawsNothing) {
  Owned<SceneItem2DText> text(new SceneItem2DText(CString("x")));
  text->Draw(nullptr);
  text->SetVisible(false);
  text->Draw(&rc);
  EXPECT_TRUE(rec().empty());
}

TEST_F(SceneRc, AngleLabelLayerFollowsTheSwitch) {
  Owned<SceneItem2DText> text(new SceneItem2DText(CString("45")));
  text->SetLayer(eLayer2DAngleLabels);
  rc.m_bAngleLabels = false;
  text->Draw(&rc);
  EXPECT_TRUE(Texts().empty());
  rc.m_bAngleLabels = true;
  text->Draw(&rc);
  EXPECT_EQ(Texts().size(), 1u);
  // Other layers do not depend on it.
  rc.m_bAngleLabels = false;
  text->SetLayer(eLayer2DDefault);
  text->Draw(&rc);
  // The record keeps growing over the draws, so 2 means that this last draw added a text while the
  // switch was off.
  EXPECT_EQ(Texts().size(), 2u);
}

TEST_F(SceneRc, CircleIsFortyChordsThenItsChildren) {
  // With the radius label off, the record holds just one MoveTo, 40 LineTo and the child's text,
  // 42 in all.
  rc.m_bRadiusLabels = false;
  Owned<SceneItemCircle> circle(new SceneItemCircle(2.0));
  circle->SetLocation(Point2D(5, 2.5));
  auto* child = new SceneItem2DText(CString("c"));
  child->SetLocation(Point2D(1, 1));
  circle->AddChild(child);
  circle->Draw(&rc);

  ASSERT_EQ(rec().size(), 42u);
  EXPECT_EQ(rec()[0].op, Op::MoveTo);
  EXPECT_EQ(rec()[0].points[0].x, 70);  // (7, 2.5)
  EXPECT_EQ(rec()[0].points[0].y, 25);
  for (int k = 1; k <= 40; ++k) {
    const Record& r = rec()[static_cast<size_t>(k)];
    ASSERT_EQ(r.op, Op::LineTo) << k;
    int expect[2];
    // Each chord turns by pi / 20, or 9 degrees. The expected point goes through the context's own
    // mapping, so that both sides are rounded to pixels in the same way.
    rc.VDtoGDI(5 + 2 * std::cos(k * TUL_PI / 20), 2.5 + 2 * std::sin(k * TUL_PI / 20), expect);
    EXPECT_EQ(r.points[0].x, expect[0]) << k;
    EXPECT_EQ(r.points[0].y, expect[1]) << k;
  }
  // A quarter turn is straight above the centre, a half turn on its left.
  EXPECT_EQ(rec()[10].points[0].x, 50);
  // At k = 10 the angle is 90 degrees and the point (5, 4.5), which is row 50 - 45 = 5. At k = 20
  // it is (3, 2.5), column 30, and k = 40 comes back to the starting column 70, closing the
  // outline.
  EXPECT_EQ(rec()[10].points[0].y, 5);
  EXPECT_EQ(rec()[20].points[0].x, 30);
  EXPECT_EQ(rec()[40].points[0].x, 70);
  EXPECT_EQ(rec()[41].op, Op::Text);
  EXPECT_EQ(rec()[41].text, "c");
}

TEST_F(SceneRc, TinyOrInvisibleCircleDrawsNothingNotEvenChildren) {
  // Comparisons with NaN are false, so a plain test for a radius below the limit would let it
  // through to the drawing; the NaN case guards the form of that test.
  for (double r : {5e-7, std::nan("")}) {
    Owned<SceneItemCircle> circle(new SceneItemCircle(r));
    circle->AddChild(new SceneItem2DText(CString("c")));
    circle->Draw(&rc);
  }
  Owned<SceneItemCircle> hidden(new SceneItemCircle(1.0));
  hidden->SetVisible(false);
  hidden->AddChild(new SceneItem2DText(CString("c")));
  hidden->Draw(&rc);
  hidden->Draw(nullptr);
  // One check for all the draws above, since they share the same record.
  EXPECT_TRUE(rec().empty());
}

// The leader goes toward the scene centre on each axis; a centre level with
// the circle counts as above it. For a circle at (10, 0) with the scene
// centred at (0, 0) that is up and to the left, the label on the left of the
// shelf, above it.
TEST_F(SceneRc, RadiusLeaderTowardTheSceneCentre) {
  rc.m_rcClip = CRect(0, 0, 400, 200);
  rc.m_rangeView = RangeR12D(-10, 30, -10, 10);  // 10 px per unit
  rc.SetCurrentFont(FontSpecs("Arial", 100));
  // The leader runs at 45 degrees and is 1.47 radii long, so it ends outside the circle. For
  // radius 4 it is 5.88 long, about 4.158 along each axis; in the first case it ends near (5.842,
  // 4.158).
  const double c = std::cos(TUL_PI / 4) * 1.47 * 4.0;
  struct Case {
    // The circle's centre, the scene's centre, and the expected signs of the leader in x and y.
    double cx, cy, sceneX, sceneY, sx, sy;
  };
  const Case cases[] = {
      {10, 0, 0, 0, -1, +1},   // level: counts as above
      {10, 0, 0, -5, -1, -1},  // scene below and left
      {0, 0, 10, 5, +1, +1},   // scene above and right
  };
  for (const Case& k : cases) {
    ::DeleteDC(dc.Detach());
    // A new recording DC for each case starts an empty record, so the fixed indices below hold
    // every time.
    dc.Attach(OvoCreateRecordingDC(nullptr));
    // A range of two units around the wanted point, so that its centre is exactly (sceneX,
    // sceneY).
    rc.m_rangeScene = RangeR12D(k.sceneX - 1, k.sceneX + 1, k.sceneY - 1, k.sceneY + 1);
    Owned<SceneItemCircle> circle(new SceneItemCircle(4.0));
    circle->SetLocation(Point2D(k.cx, k.cy));
    circle->Draw(&rc);

    // The outline takes 41 records, a MoveTo and 40 chords. The leader adds four: MoveTo the
    // centre, LineTo its end, LineTo the end of the shelf, and the label.
    ASSERT_EQ(rec().size(), 41u + 4u) << k.cx << "," << k.sceneY;
    double ext[2] = {0, 0};
    rc.GetTextExtent(CString("4"), ext);
    // With a zero width the shelf would shrink to a point, and the left and right cases could no
    // longer be told apart by it.
    ASSERT_GT(ext[0], 0.0);
    const double ex = k.cx + k.sx * c, ey = k.cy + k.sy * c;
    // The shelf is as wide as the label and goes on in the leader's horizontal direction, so its
    // width is negative toward the left.
    const double w = k.sx < 0 ? -ext[0] : ext[0];
    int p[2];
    const Record& from = rec()[41];
    const Record& to = rec()[42];
    const Record& shelf = rec()[43];
    const Record& label = rec()[44];
    rc.VDtoGDI(k.cx, k.cy, p);
    EXPECT_EQ(from.op, Op::MoveTo);
    EXPECT_EQ(from.points[0].x, p[0]);
    EXPECT_EQ(from.points[0].y, p[1]);
    rc.VDtoGDI(ex, ey, p);
    EXPECT_EQ(to.op, Op::LineTo);
    EXPECT_EQ(to.points[0].x, p[0]);
    EXPECT_EQ(to.points[0].y, p[1]);
    rc.VDtoGDI(ex + w, ey, p);
    EXPECT_EQ(shelf.op, Op::LineTo);
    EXPECT_EQ(shelf.points[0].x, p[0]);
    EXPECT_EQ(shelf.points[0].y, p[1]);
    // The gap between shelf and label is the line width plus one pixel, turned into scene units
    // because the label's position is worked out there.
    const double g = rc.GDItoVDVect(rc.GetLineWidthParam() + 1, 1);
    // The text is placed by its upper left corner. On a shelf to the left that corner is over the
    // far end, ex + w; to the right it is over ex. The height and the gap are added because y
    // grows upward.
    rc.VDtoGDI(k.sx < 0 ? ex + w : ex, ey + ext[1] + g, p);
    EXPECT_EQ(label.op, Op::Text);
    EXPECT_EQ(label.text, "4");
    EXPECT_EQ(label.points[0].x, p[0]);
    EXPECT_EQ(label.points[0].y, p[1]);
    // Up in geometry is a smaller pixel row; left a smaller column.
    EXPECT_EQ(to.points[0].y < from.points[0].y, k.sy > 0);
    EXPECT_EQ(to.points[0].x < from.points[0].x, k.sx < 0);
    EXPECT_LT(label.points[0].y, shelf.points[0].y);
  }
}

TEST(SceneItemCircle, BoundingSquareIsIncludedNotReset) {
  Owned<SceneItemCircle> circle(new SceneItemCircle(2.0));
  circle->SetLocation(Point2D(1, -1));
  RangeR12D box(10, 11, 10, 11);
  circle->GetBoundingRectangle(box);
  // The circle's square runs from -1 to 3 in x and -3 to 1 in y. Joined with the 10 to 11 already
  // in the box it gives -1 to 11 and -3 to 11; a box that was reset would end at 3 and 1.
  EXPECT_TRUE(box.IsSame(RangeR12D(-1, 11, -3, 11), 1e-12));

  Owned<SceneItem2DText> text(new SceneItem2DText(CString("t")));
  RangeR12D empty;
  // A text adds nothing to the range, so an empty one stays empty.
  text->GetBoundingRectangle(empty);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(SceneItemCircle, TakesRadiusAndCentreOfACircle) {
  Owned<SceneItemCircle> item(new SceneItemCircle(Circle2D(3.0, -2.0, 1.5)));
  EXPECT_EQ(item->m_eType, SceneItem2D::eTypeCircle);
  EXPECT_EQ(item->m_dRadius, 1.5);
  EXPECT_EQ(item->m_loc.m_x, 3.0);
  EXPECT_EQ(item->m_loc.m_y, -2.0);
  // Copying from plain geometry replaces both the radius and the centre, unlike Copy from another
  // item, which brings a location only from a text.
  item->Copy(Circle2D(Point2D(-1, 4), 0.25));
  EXPECT_EQ(item->m_dRadius, 0.25);
  EXPECT_EQ(item->m_loc.m_x, -1.0);
  EXPECT_EQ(item->m_loc.m_y, 4.0);
}
