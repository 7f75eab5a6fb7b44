// Pick records and selections: the type table, marks, moving picked points
// and lines (a shared point once), deleting a point before a line with its
// parents, and the plain list's deletion by type.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "geometry/base/Point2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/Selection.h"
#include "scene/items/SceneItem2D.h"
#include "tests/support/Geometry.h"
#include "tests/support/LeakCheck.h"

using namespace Ovo;

namespace {

using Item = SelectionItem;

// One row gives the number cast to the enum, its expected name, whether it counts as an element,
// and what the conversion from int yields.
struct TypeCase {
  int value;
  const char* text;
  bool element;
  int fromInt;
};

// Prints only the number. The attribute is there because no code here calls the function by name.
[[maybe_unused]] void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.value; }

// Three rules show in the rows: values from 4 up are elements, even the unnamed 5, 10 and 13; the
// conversion from int keeps 0 to 4 and turns the rest into 0; a value can therefore have a name,
// as 6 does, and still convert to 0.
const TypeCase kTypes[] = {
    {0, "eItemTypeUnknown", false, 0},     {1, "eItemTypeVertex", false, 1},
    {2, "eItemTypeSegment", false, 2},     {3, "eItemTypeSimplex", false, 3},
    {4, "eItemTypeEntity", true, 4},       {5, "eItemTypeUnknown", true, 0},
    {6, "eItemType2DPoint", true, 0},      {7, "eItemTypeMLine", true, 0},
    {8, "eItemTypeAxiPoint3D", true, 0},   {9, "eItemTypeCLnPoint", true, 0},
    {10, "eItemTypeUnknown", true, 0},     {11, "eItemTypeWire", true, 0},
    {12, "eItemTypeSolid", true, 0},       {13, "eItemTypeUnknown", true, 0},
};

TEST(SelectionItem, TypeTable) {
  for (const TypeCase& c : kTypes) {
    const auto t = static_cast<Item::EItemType>(c.value);
    EXPECT_EQ(Item::EItemTypeToString(t), c.text) << c.value;
    EXPECT_EQ(Item::IsCElement(t), c.element) << c.value;
    EXPECT_EQ(Item::IntToSelectItemType(c.value), c.fromInt) << c.value;
  }
}

TEST(Selection, ActivateMarksElementsButNotSceneItems) {
  Point2D p(0, 0);
  // Both ends are the same point, which is enough here since only the line's mark is checked.
  MLine line(&p, &p);
  int sceneItem = 0;  // any object: a scene item's record is never touched
  Selection s;
  s.AddTail(new SelectionItemEx(&p, Item::eItemType2DPoint));
  s.AddTail(new SelectionItemEx(&line, Item::eItemTypeMLine));
  s.AddTail(new SelectionItemEx(&sceneItem, Item::eItemTypeSceneItem));
  // A record without an object has to be passed over when marking.
  s.AddTail(new SelectionItemEx(nullptr, Item::eItemType2DPoint));
  s.Activate(true);
  EXPECT_TRUE(p.IsSelected());
  EXPECT_TRUE(line.IsSelected());
  CPtrList points;
  s.Select(Item::eItemType2DPoint, points);
  // Select goes by the record's type alone, so the record with the null object is counted as well.
  EXPECT_EQ(points.GetCount(), 2);
  // Clear takes the marks off the objects before the records go, so the objects have to be alive
  // at this call.
  s.Clear();
  EXPECT_FALSE(p.IsSelected());
  EXPECT_FALSE(line.IsSelected());
  EXPECT_TRUE(s.IsEmpty());
}

TEST(Selection, TranslateMovesEachPickedPointOnce) {
  // A picked point and a picked line through it, and a second line sharing
  // the line's other end: every point moves by v exactly once.
  Point2D a(0, 0), b(1, 0), c(2, 1), lone(5, 5), e(7, 7), f(8, 7);
  // Lines refer to their end points, so ab and bc share b, and a is picked both directly and
  // through ab. Moving record by record would shift each of them twice, a to (2, 4) and b to (3,
  // 4), instead of to (1, 2) and (2, 2).
  MLine ab(&a, &b), bc(&b, &c), ef(&e, &f);
  int sceneItem = 0;
  Selection s;
  s.AddTail(new SelectionItemEx(&a, Item::eItemType2DPoint));
  s.AddTail(new SelectionItemEx(&ab, Item::eItemTypeMLine));
  s.AddTail(new SelectionItemEx(&bc, Item::eItemTypeMLine));
  s.AddTail(new SelectionItemEx(&lone, Item::eItemType2DPoint));
  s.AddTail(new SelectionItemEx(&ef, Item::eItemTypeMLine));
  s.AddTail(new SelectionItemEx(&sceneItem, Item::eItemTypeSceneItem));
  s.Translate(Ovo2d(1, 2));
  EXPECT_TRUE(a.Is(1, 2));
  EXPECT_TRUE(b.Is(2, 2));
  EXPECT_TRUE(c.Is(3, 3));
  EXPECT_TRUE(lone.Is(6, 7)) << "a separate point moves by v";
  EXPECT_TRUE(e.Is(8, 9) && f.Is(9, 9)) << "a separate line moves by v";
  EXPECT_EQ(sceneItem, 0);
  EXPECT_EQ(s.GetCount(), 6) << "the records stay";
  s.Clear();
}

TEST(Selection, DeleteTakesAPointBeforeALineAndEmptiesTheList) {
  Point2D p(0, 0), q(1, 0);
  MLine line(&p, &q);
  // A scene item that is no line item: nothing leaves any strip.
  auto* sceneItem = new SceneItem2D;
  Selection s;
  auto* parent = new SelectionItemEx(sceneItem, Item::eItemTypeSceneItem);
  auto* lineRec = new SelectionItemEx(&line, Item::eItemTypeMLine);
  // Added after the line, so that taking the point first follows from its type and not from its
  // place in the list.
  auto* pointRec = new SelectionItemEx(&p, Item::eItemType2DPoint);
  lineRec->m_pParent = parent;
  pointRec->m_pParent = parent;
  s.AddTail(parent);
  s.AddTail(lineRec);
  s.AddTail(pointRec);
  s.Activate(true);
  // The result tells what was taken: 1 for a point, 2 for a line, 0 for neither. The point and the
  // line are local objects read again below, so only their records may be freed.
  EXPECT_EQ(s.Delete(), 1) << "the point goes first";
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_FALSE(p.IsSelected());
  EXPECT_FALSE(line.IsSelected());
  // By now all three records have to be freed, the parent once although two records link to it.
  EXPECT_TRUE(testutil::NoLeaksSoFar());

  s.AddTail(new SelectionItemEx(&line, Item::eItemTypeMLine));
  EXPECT_EQ(s.Delete(), 2) << "then a line";
  EXPECT_TRUE(s.IsEmpty());
  s.AddTail(new SelectionItemEx(sceneItem, Item::eItemTypeSceneItem));
  // A result of 0 does not mean that the list was left alone: the scene item's record is gone too.
  EXPECT_EQ(s.Delete(), 0);
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.Delete(), 0) << "empty";
  // The record did not own the scene item, so the creation reference is still to be given back.
  sceneItem->Release();
}

TEST(Selection, RemoveBranchDestroysTheParentsAndClearsTheirLinks) {
  int item = 0, group = 0;
  Point2D p(0, 0), q(1, 1);
  Selection s;
  auto* top = new SelectionItemEx(&group, Item::eItemTypeSceneItem);
  auto* mid = new SelectionItemEx(&item, Item::eItemTypeSceneItem);
  auto* a = new SelectionItemEx(&p, Item::eItemType2DPoint);
  auto* b = new SelectionItemEx(&q, Item::eItemType2DPoint);
  mid->m_pParent = top;
  a->m_pParent = mid;
  b->m_pParent = mid;
  // Parents are records of the same list, giving the chain a and b to mid to top.
  for (SelectionItemEx* r : {top, mid, a, b}) s.AddTail(r);
  // Takes a out of the list and destroys its chain of parents, mid and top. Since b shares mid,
  // its link would dangle if it were not cleared.
  s.RemoveBranch(a);
  ASSERT_EQ(s.GetCount(), 1);
  EXPECT_EQ(s.GetHead(), b);
  EXPECT_EQ(b->m_pParent, nullptr) << "the link to the destroyed parent is cleared";
  EXPECT_EQ(a->m_pParent, nullptr);
  // RemoveBranch only unlinks the record it is given, so the caller has to delete it.
  delete a;
  s.Clear();
}

TEST(SelectionBase, DeleteElementsOfTypeKeepsTheOthersInOrder) {
  Point2D p(0, 0), q(1, 0), r(2, 0);
  MLine l1(&p, &q), l2(&q, &r);
  SelectionBase s;
  // Lines and points alternate, with a line at the head, so the deletion has to go on correctly
  // after removing the first record and one in the middle.
  s.AddItem(&l1, Item::eItemTypeMLine);
  s.AddItem(&p, Item::eItemType2DPoint);
  s.AddItem(&l2, Item::eItemTypeMLine);
  s.AddItem(&q, Item::eItemType2DPoint);
  s.SetSelected(true);
  EXPECT_TRUE(q.IsSelected());
  // Only the records go; the lines are local objects and must not be deleted with them.
  s.DeleteElementsOfType(Item::eItemTypeMLine);
  ASSERT_EQ(s.GetCount(), 2);
  EXPECT_EQ(s.GetHead()->m_pObject, &p);
  EXPECT_EQ(s.GetTail()->m_pObject, &q);
  s.Clear();
  // The mark set by SetSelected is taken off by Clear, in the plain list as well.
  EXPECT_FALSE(q.IsSelected());
  EXPECT_TRUE(s.IsEmpty());
}

}  // namespace
