// The point list and the save and restore of data words.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "geometry/base/PointList.h"

using namespace Ovo;

namespace {

// Checks how a PointList lends its points' data words to an algorithm and gives them back.
// PushData saves the word and a record flag of each listed point and clears both, the caller may
// then mark the points, and PopData restores what was saved. RemoveMarked uses the same words to
// drop points from the list.
struct Record {
  int value = 0;
};

TEST(PointList, PushAndPopRestoreWordsAndRecordFlags) {
  Record record;
  Point2D a(0, 0), b(1, 0), c(2, 0);
  a.SetDataRecord(&record);
  b.SetData(5);
  // Bits above the low 32 are set, so a word cut to 32 bits on its way through the save would come
  // back as 1.
  c.SetData(0xFFFFFFFF00000001u);
  PointList list;
  for (Point2D* p : {&a, &b, &c}) list.AddTail(p);

  PointDataWords* saved = list.PushData();
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(saved->GetCount(), 3u);
  EXPECT_TRUE(saved->GetAt(0).record);
  EXPECT_FALSE(saved->GetAt(1).record);
  for (Point2D* p : {&a, &b, &c}) {
    EXPECT_EQ(p->GetData(), 0u);
    EXPECT_FALSE(p->HasDataRecord());
  }

  // The algorithm marks the points in between.
  list.SetData(7);
  for (Point2D* p : {&a, &b, &c}) EXPECT_EQ(p->GetData(), 7u);

  list.PopData(saved);
  EXPECT_TRUE(a.HasDataRecord());
  EXPECT_EQ(a.GetDataRecord(), &record);
  EXPECT_FALSE(b.HasDataRecord());
  EXPECT_EQ(b.GetData(), 5u);
  EXPECT_EQ(b.GetDataRecord(), nullptr);
  EXPECT_FALSE(c.HasDataRecord());
  EXPECT_EQ(c.GetData(), 0xFFFFFFFF00000001u);
}

TEST(PointList, PopAfterTheListGrewTouchesOnlySavedPoints) {
  Point2D a(0, 0), b(1, 0);
  a.SetData(3);
  PointList list;
  list.AddTail(&a);
  PointDataWords* saved = list.PushData();
  // b joins after the save, so the one saved word belongs to a, and b has to keep its 9.
  b.SetData(9);
  list.AddTail(&b);
  list.PopData(saved);
  EXPECT_EQ(a.GetData(), 3u);
  EXPECT_EQ(b.GetData(), 9u);
}

TEST(PointList, EmptyListAndNull) {
  PointList list;
  PointDataWords* saved = list.PushData();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->GetCount(), 0u);
  list.PopData(saved);
  list.PopData(nullptr);
  EXPECT_TRUE(list.IsEmpty());
}

TEST(PointList, RemoveMarked) {
  struct Case {
    std::vector<std::uint64_t> words;
    std::uint64_t mark;
    std::vector<int> left;  // indices of the points that stay listed
  };
  const Case cases[] = {
      {{1, 2, 1, 3}, 1, {1, 3}},
      {{1, 1}, 1, {}},
      {{0, 2}, 5, {0, 1}},
      {{4, 2, 4}, 4, {1}},
  };
  for (const Case& c : cases) {
    std::vector<Point2D> points(c.words.size());
    PointList list;
    for (size_t i = 0; i < points.size(); ++i) {
      points[i].SetData(c.words[i]);
      list.AddTail(&points[i]);
    }
    // The whole word is compared, not its bits: mark 1 on {1, 2, 1, 3} leaves points 1 and 3,
    // though the word 3 contains bit 1.
    list.RemoveMarked(c.mark);
    std::vector<int> left;
    for (POSITION p = list.GetHeadPosition(); p != nullptr;)
      left.push_back(static_cast<int>(list.GetNext(p) - points.data()));
    EXPECT_EQ(left, c.left) << c.mark;
  }
}

}  // namespace
