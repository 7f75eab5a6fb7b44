// The 2D model: the references it holds on its items through IModel_Tul and
// its own operations, the refusal of foreign interfaces, drawing order on
// the recording DC, bounding boxes of mixed scenes, emptiness and
// modification queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "platform/gdirecording.h"
#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DText.h"
#include "scene/items/SceneItemCircle.h"
#include "scene/render/RC2D.h"
#include "tests/support/ForeignItem.h"
#include "tulbl64/nativeobject.h"

using namespace Ovo;
using ovo::gdi::Op;

namespace {

// The literal has its top bit set and is therefore unsigned, so the cast is needed to make it a
// negative, failing HRESULT. The tests below expect it for a foreign interface, for an item that
// is not in the model, and for a null out pointer given to QueryInterface.
constexpr HRESULT kBadArgument = static_cast<HRESULT>(0x8002000F);
// Expected from the interface's GetItem for an index below zero or not less than the count.
constexpr HRESULT kBadIndex = static_cast<HRESULT>(0x8002000B);

// A scene item that counts its destructions and reports what the test sets.
struct ProbeItem : SceneItem2DLoc {
  // Static, so that it can still be read once the item is gone. It carries over from test to test,
  // so each test that reads it starts from zero, through the fixture or by itself.
  static int destroyed;
  bool empty = true;
  bool modified = false;
  int resets = 0;
  ~ProbeItem() override { ++destroyed; }
  bool IsEmpty() override { return empty; }
  bool IsModified() override { return modified; }
  // Counts the calls whatever the argument, so a test can tell a reset that reached an unmodified
  // item from no call at all.
  void SetModified(bool m) override {
    modified = m;
    ++resets;
  }
};
int ProbeItem::destroyed = 0;

// An embedded model, as an owner holds it.
struct ModelFixture : ::testing::Test {
  Model2D model;
  IModel_Tul* api = nullptr;
  ModelFixture() {
    ProbeItem::destroyed = 0;
    // The model is a member and was not made with new, so it is marked as held by value before the
    // first interface reference is taken; a last Release must not delete it.
    model.SetByVal(true);
    model.QueryInterface(IID_IModel_Tul, reinterpret_cast<void**>(&api));
  }
  // This body runs before the members are destroyed, so the interface is released while the model
  // still exists.
  ~ModelFixture() override {
    if (api != nullptr) api->Release();
  }
  // The returned pointer carries a reference of its own, which the caller has to release.
  IItem* ItemOf(SceneItem2D* item) {
    IItem* out = nullptr;
    item->QueryInterface(IID_IItem, reinterpret_cast<void**>(&out));
    return out;
  }
};

using testutil::ForeignItem;

}  // namespace

// ---------------------------------------------------------------- references

TEST_F(ModelFixture, ClientAddsHoldsAndReleases) {
  ASSERT_NE(api, nullptr);
  auto* item = new ProbeItem;  // the client's creation reference
  IItem* iitem = ItemOf(item);
  EXPECT_EQ(item->GetRefCount(), 2);
  // Add takes a further reference: creation, iitem and the model make 3. The client still has to
  // give back its own two, unlike with AddTail, which takes over the creation reference.
  ASSERT_EQ(api->Add(iitem), S_OK);
  EXPECT_EQ(item->GetRefCount(), 3);
  iitem->Release();
  item->Release();
  EXPECT_EQ(item->GetRefCount(), 1);  // the model's

  int count = -1;
  ASSERT_EQ(api->GetItemCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  IItem* got = nullptr;
  ASSERT_EQ(api->GetItem(0, &got), S_OK);
  EXPECT_EQ(SceneItem2D::FromInterface(got), item);
  EXPECT_EQ(item->GetRefCount(), 2);
  got->Release();

  // The reference from GetItem was released above, so the model's is the last one and removing the
  // item destroys it.
  ASSERT_EQ(api->RemoveAll(), S_OK);
  EXPECT_EQ(ProbeItem::destroyed, 1);
  ASSERT_EQ(api->GetItemCount(&count), S_OK);
  EXPECT_EQ(count, 0);
}

TEST_F(ModelFixture, ClearReleasesOnlyTheModelsReference) {
  auto* kept = new ProbeItem;
  auto* dropped = new ProbeItem;
  model.AddTail(static_cast<SceneItem2D*>(kept));  // creation references
  model.AddTail(static_cast<SceneItem2D*>(dropped));
  // The count of kept goes from 1 to 2 here, back to 1 in Clear and to 0 with the Release below,
  // while dropped goes from 1 to 0 in Clear.
  kept->AddRef();  // a client holds this one
  model.Clear();
  EXPECT_EQ(model.GetCount(), 0);
  EXPECT_EQ(ProbeItem::destroyed, 1);
  EXPECT_EQ(kept->GetRefCount(), 1);
  kept->Release();
  EXPECT_EQ(ProbeItem::destroyed, 2);
}

TEST(Model2D, DestroyedModelReleasesItsItems) {
  ProbeItem::destroyed = 0;
  {
    Model2D embedded;
    embedded.AddTail(static_cast<SceneItem2D*>(new ProbeItem));
    embedded.AddNewText();
  }
  EXPECT_EQ(ProbeItem::destroyed, 1);

  // A model made with new goes with the last release of its interface.
  auto* model = new Model2D;
  auto* item = new ProbeItem;
  model->AddTail(static_cast<SceneItem2D*>(item));
  // The extra reference keeps the item alive past its model, so that its count can still be read.
  item->AddRef();
  IModel_Tul* api = nullptr;
  ASSERT_EQ(model->QueryInterface(IID_IModel_Tul, reinterpret_cast<void**>(&api)), S_OK);
  // QueryInterface added one reference and this gives it back. Reaching 0 shows that a new model
  // starts with no counted reference, whereas a new scene item starts with one.
  EXPECT_EQ(api->Release(), 0u);
  EXPECT_EQ(item->GetRefCount(), 1);
  item->Release();
  EXPECT_EQ(ProbeItem::destroyed, 2);
}

TEST_F(ModelFixture, RemoveUnlinksAndReleases) {
  auto* a = new ProbeItem;
  auto* b = new ProbeItem;
  model.AddTail(static_cast<SceneItem2D*>(a));
  model.AddTail(static_cast<SceneItem2D*>(b));
  // This reference keeps the item alive after its removal, which makes the count check and the
  // second Remove on the same pointer possible.
  IItem* ia = ItemOf(a);
  ASSERT_EQ(api->Remove(ia), S_OK);
  EXPECT_EQ(model.GetCount(), 1);
  EXPECT_EQ(model.GetItem(0), b);
  EXPECT_EQ(a->GetRefCount(), 1);  // only the client's now
  EXPECT_EQ(api->Remove(ia), kBadArgument);
  // A null item is accepted and does nothing; it is not reported as a bad argument.
  EXPECT_EQ(api->Remove(nullptr), S_OK);
  ia->Release();
  EXPECT_EQ(ProbeItem::destroyed, 1);
}

TEST_F(ModelFixture, DeleteItemOnlyForItemsOfTheModel) {
  auto* in = new ProbeItem;
  auto* out = new ProbeItem;
  model.AddTail(static_cast<SceneItem2D*>(in));
  // An item outside the list keeps its reference; dropping it here would destroy an object the
  // model does not hold.
  model.DeleteItem(out);
  model.DeleteItem(nullptr);
  EXPECT_EQ(out->GetRefCount(), 1);
  EXPECT_EQ(model.GetCount(), 1);
  model.DeleteItem(in);
  EXPECT_EQ(model.GetCount(), 0);
  EXPECT_EQ(ProbeItem::destroyed, 1);
  out->Release();
}

TEST_F(ModelFixture, ForeignInterfacesAreRefused) {
  // Not answering the native-object id, or answering with an object of
  // another class: neither may be taken for a scene item.
  ForeignItem silent;
  RefObj notAnItem;
  notAnItem.SetByVal(true);
  ForeignItem impostor;
  // This one does answer the native-object id, so only the check of the object's class can refuse
  // it.
  impostor.native = static_cast<CObject*>(&notAnItem);
  for (ForeignItem* f : {&silent, &impostor}) {
    EXPECT_EQ(api->Add(f), kBadArgument);
    EXPECT_EQ(api->Remove(f), kBadArgument);
    // An unchanged count shows that a refused call leaves no reference behind, including one taken
    // while asking for the native object.
    EXPECT_EQ(f->refs, 1u);
  }
  EXPECT_EQ(model.GetCount(), 0);
  EXPECT_EQ(api->Add(nullptr), S_OK);
  EXPECT_EQ(model.GetCount(), 0);
}

TEST_F(ModelFixture, GetItemIndicesAndNullPointers) {
  model.AddNewText();
  IItem* item = reinterpret_cast<IItem*>(1);
  // With one item only index 0 is valid, so 1 and -1 lie just past either end.
  EXPECT_EQ(api->GetItem(1, &item), kBadIndex);
  EXPECT_EQ(api->GetItem(-1, &item), kBadIndex);
  EXPECT_EQ(api->GetItem(0, nullptr), S_OK);
  EXPECT_EQ(api->GetItemCount(nullptr), S_OK);
  // The model's own GetItem has no result code and reports a bad index as null.
  EXPECT_EQ(model.GetItem(1), nullptr);
  EXPECT_EQ(model.GetItem(-1), nullptr);
}

TEST_F(ModelFixture, AddNewItemOfOtherTypesGivesNothing) {
  // A non-null start value, never dereferenced, proves that the call itself writes null. The
  // result is S_OK even so, so callers have to test the pointer.
  IItem* item = reinterpret_cast<IItem*>(1);
  EXPECT_EQ(api->AddNewItem(eObjTypeLine, &item), S_OK);
  EXPECT_EQ(item, nullptr);
  EXPECT_EQ(api->AddNewItem(eObjTypeLine, nullptr), S_OK);
  EXPECT_EQ(model.GetCount(), 0);
}

TEST_F(ModelFixture, QueryInterfaceOfTheModel) {
  // The fixture already holds a reference through api, so the count is compared with this value
  // and not with a fixed number.
  const LONG before = model.GetRefCount();
  EXPECT_EQ(model.QueryInterface(IID_IModel_Tul, nullptr), kBadArgument);
  IUnknown* unk = nullptr;
  ASSERT_EQ(api->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk)), S_OK);
  EXPECT_EQ(static_cast<void*>(unk), static_cast<void*>(api));
  EXPECT_EQ(model.GetRefCount(), before + 1);
  unk->Release();
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(api->QueryInterface(IID_IItem, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
}

// ---------------------------------------------------------------- drawing

TEST_F(ModelFixture, DrawsInListOrderWithChildrenAfterTheirParent) {
  CDC dc;
  dc.Attach(OvoCreateRecordingDC(nullptr));
  RC2D rc;
  rc.m_pDC = &dc;
  rc.m_rcClip = CRect(0, 0, 100, 50);
  // 10 by 5 units on 100 by 50 pixels gives 10 pixels per unit on both axes.
  rc.m_rangeView = RangeR12D(0, 10, 0, 5);
  rc.m_bRadiusLabels = false;

  SceneItem2DText* first = model.AddNewText();
  first->SetText(CString("first"));
  auto* circle = new SceneItemCircle(1.0);
  circle->SetLocation(Point2D(5, 2));
  auto* child = new SceneItem2DText(CString("child"));
  circle->AddChild(child);
  model.AddTail(static_cast<SceneItem2D*>(circle));
  SceneItem2DText* last = model.AddNewText();
  last->SetText(CString("last"));
  last->SetLocation(Point2D(9, 4));

  model.Draw(&rc);
  const auto& rec = *ovo::gdi::GetRecording(dc.m_hDC);
  std::vector<std::string> order;
  // A circle gives a single MoveTo, which stands for it in the order; its other operations are
  // left out.
  for (const auto& r : rec)
    if (r.op == Op::Text)
      order.push_back(r.text);
    else if (r.op == Op::MoveTo)
      order.push_back("circle");
  EXPECT_EQ(order, (std::vector<std::string>{"first", "circle", "child", "last"}));
  // One text, then the circle's MoveTo with 40 further operations, then the child's text and the
  // last text: 44 records.
  ASSERT_EQ(rec.size(), 1u + 41u + 1u + 1u);
  // The last text is at (9, 4): x is 9 * 10 = 90, and y counts down from the top, 50 - 4 * 10 =
  // 10.
  EXPECT_EQ(rec.back().points[0].x, 90);
  EXPECT_EQ(rec.back().points[0].y, 10);
}

// ---------------------------------------------------------------- queries

TEST_F(ModelFixture, BoundingBoxOfAMixedScene) {
  auto* a = new SceneItemCircle(1.0);
  a->SetLocation(Point2D(0, 0));
  auto* b = new SceneItemCircle(2.0);
  b->SetLocation(Point2D(10, 5));
  auto* outside = new SceneItemCircle(1.0);
  outside->SetLocation(Point2D(100, 100));
  // If it were counted, this circle would stretch the box to 101 on both axes.
  outside->m_bInBounds = false;
  model.AddTail(static_cast<SceneItem2D*>(a));
  model.AddNewText()->SetLocation(Point2D(-50, -50));  // texts have no box
  model.AddTail(static_cast<SceneItem2D*>(b));
  model.AddTail(static_cast<SceneItem2D*>(outside));

  RangeR12D box;
  model.GetBoundingRectangle(box);
  // Circle a covers -1 to 1 on both axes, circle b covers 8 to 12 by 3 to 7; together they give -1
  // to 12 by -1 to 7.
  EXPECT_TRUE(box.IsSame(RangeR12D(-1, 12, -1, 7), 1e-12));

  // Not reset first.
  RangeR12D grown(20, 21, 0, 1);
  // The range passed in is only widened: its 21 stays as the right end while the other three ends
  // come from the scene. A caller who wants the scene alone has to pass an empty range.
  model.GetBoundingRectangle(grown);
  EXPECT_TRUE(grown.IsSame(RangeR12D(-1, 21, -1, 7), 1e-12));

  RangeR12D none;
  Model2D empty;
  empty.GetBoundingRectangle(none);
  EXPECT_TRUE(none.IsEmpty());
}

TEST_F(ModelFixture, EmptinessAndOutOfBoundsItems) {
  EXPECT_TRUE(model.IsEmptyGeometry());
  auto* probe = new ProbeItem;
  model.AddTail(static_cast<SceneItem2D*>(probe));
  // Emptiness is asked of the items, so a model that holds only empty ones still counts as empty.
  EXPECT_TRUE(model.IsEmptyGeometry());
  EXPECT_FALSE(model.Is(Model2D::eQueryOutOfBounds));
  probe->empty = false;
  EXPECT_FALSE(model.IsEmptyGeometry());
  EXPECT_FALSE(model.Is(Model2D::eQueryOutOfBounds));
  probe->m_bInBounds = false;
  // The item has to be both non-empty and out of bounds; the last check below turns this back to
  // false by making it empty.
  EXPECT_TRUE(model.Is(Model2D::eQueryOutOfBounds));
  // An unknown query gives false even while an item is out of bounds.
  EXPECT_FALSE(model.Is(static_cast<Model2D::EBoolQuery>(2)));
  probe->empty = true;
  EXPECT_FALSE(model.Is(Model2D::eQueryOutOfBounds));
}

TEST_F(ModelFixture, ModificationQueryAndReset) {
  auto* a = new ProbeItem;
  auto* b = new ProbeItem;
  model.AddTail(static_cast<SceneItem2D*>(a));
  model.AddTail(static_cast<SceneItem2D*>(b));
  // Asking for a reset when nothing is modified calls SetModified on no item.
  EXPECT_FALSE(model.IsModifiedEx(true));
  EXPECT_EQ(a->resets + b->resets, 0);
  b->modified = true;
  EXPECT_TRUE(model.IsModified());
  EXPECT_TRUE(model.IsModifiedEx(false));
  EXPECT_TRUE(b->modified);
  // The result is the state before the reset.
  EXPECT_TRUE(model.IsModifiedEx(true));
  EXPECT_FALSE(b->modified);
  // The reset reaches every item once one is modified, including a, which was not.
  EXPECT_EQ(a->resets, 1);
  EXPECT_FALSE(model.IsModified());
}

TEST_F(ModelFixture, ColourOfAKindAcrossItems) {
  SceneItem2DText* text = model.AddNewText();
  auto* circle = new SceneItemCircle;
  auto* label = new SceneItem2DText;
  circle->AddChild(label);
  model.AddTail(static_cast<SceneItem2D*>(circle));
  const BYTE rgb[3] = {1, 2, 3};
  // The last argument decides whether children are coloured too. The label is reached only when it
  // is true, although its parent is of another kind and keeps its own colour both times.
  model.SetColor(rgb, SceneItem2D::eTypeText, false);
  EXPECT_EQ(text->m_rgbColor[2], 3);
  EXPECT_EQ(label->m_rgbColor[2], 0);
  EXPECT_EQ(circle->m_rgbColor[2], 0);
  model.SetColor(rgb, SceneItem2D::eTypeText, true);
  EXPECT_EQ(label->m_rgbColor[2], 3);
  EXPECT_EQ(circle->m_rgbColor[2], 0);
}
