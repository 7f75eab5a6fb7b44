// Point arrays: adding, setting, independent copies, insertion and the
// cases where a point or the whole array is added to itself.
#include <gtest/gtest.h>

#include <vector>

#include "geometry/grids/PointArray2D.h"

using namespace Ovo;

namespace {
// Builds small point arrays, changes them and compares the result with a plain list of doubles.
// Flat lays out x and y of each point in order, so a single comparison covers count, order and
// coordinates together. It leaves out the infinite flag, which the tests ask for with IsInfinite
// where it matters.
std::vector<double> Flat(const PointArray2D& a) {
  std::vector<double> out;
  for (std::int64_t i = 0; i < a.GetSize(); ++i) {
    out.push_back(a[static_cast<std::uint64_t>(i)].m_x);
    out.push_back(a[static_cast<std::uint64_t>(i)].m_y);
  }
  return out;
}
}  // namespace

TEST(PointArray2D, AddAndSet) {
  PointArray2D a;
  EXPECT_EQ(a.GetSize(), 0);
  a.Add(1, 2);
  a.Add(3, 4);
  ASSERT_EQ(a.GetSize(), 2);
  EXPECT_EQ(Flat(a), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_FALSE(a[1].IsInfinite());
  a[1].SetInfinite(true);
  // Set changes the coordinates alone: point 1 keeps the infinite flag it was given just before.
  a.Set(1, 7, 8);
  EXPECT_EQ(Flat(a), (std::vector<double>{1, 2, 7, 8}));
  EXPECT_TRUE(a[1].IsInfinite());
  a.Set(5, 0, 0);
  EXPECT_EQ(Flat(a), (std::vector<double>{1, 2, 7, 8}));
}

TEST(PointArray2D, AddingOwnPointSurvivesGrowth) {
  PointArray2D a;
  a.Add(Ovo2d(9, -9, true));
  // Each addition of point 0 may move the block it reads from.
  for (int i = 0; i < 40; ++i) a.Add(a[0]);
  ASSERT_EQ(a.GetSize(), 41);
  for (std::int64_t i = 0; i < a.GetSize(); ++i) {
    EXPECT_EQ(a[static_cast<std::uint64_t>(i)].m_x, 9);
    EXPECT_TRUE(a[static_cast<std::uint64_t>(i)].IsInfinite());
  }
  // The argument refers to the last point of the array that is about to shift its contents.
  a.InsertAt(0, a[40]);
  EXPECT_EQ(a.GetSize(), 42);
  EXPECT_EQ(a[0].m_y, -9);
}

TEST(PointArray2D, CopiesAreIndependent) {
  PointArray2D a;
  a.Add(1, 2);
  PointArray2D b(a);
  b.Set(0, 5, 6);
  EXPECT_EQ(Flat(a), (std::vector<double>{1, 2}));
  PointArray2D c;
  c = b;
  c.Add(0, 0);
  EXPECT_EQ(b.GetSize(), 1);
  PointArray2D& self = c;
  // Through the alias this is a self-assignment; clearing the target before copying would lose
  // both points.
  c = self;
  EXPECT_EQ(Flat(c), (std::vector<double>{5, 6, 0, 0}));
}

TEST(PointArray2D, InsertArrayIncludingItself) {
  struct Case {
    const char* name;
    std::uint64_t at;
    std::vector<double> expected;
  } const cases[] = {
      {"at the head", 0, {1, 1, 2, 2, 1, 1, 2, 2}},
      {"in the middle", 1, {1, 1, 1, 1, 2, 2, 2, 2}},
      {"at the end", 2, {1, 1, 2, 2, 1, 1, 2, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PointArray2D a;
    a.Add(1, 1);
    a.Add(2, 2);
    // The source counts as it stood before the call: at 1, point 1 is followed by the old 1, 2 and
    // then by 2.
    a.InsertAt(k.at, a);
    EXPECT_EQ(Flat(a), k.expected);
  }
}

TEST(PointArray2D, SetSizeTruncatesOrPads) {
  PointArray2D a;
  for (int i = 1; i <= 5; ++i) a.Add(i, -i);
  a.SetSize(7);
  EXPECT_EQ(Flat(a), (std::vector<double>{1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 0, 0, 0, 0}));
  a.SetSize(2);
  EXPECT_EQ(Flat(a), (std::vector<double>{1, -1, 2, -2}));
  a.RemoveAt(0);
  EXPECT_EQ(Flat(a), (std::vector<double>{2, -2}));
  a.RemoveAll();
  EXPECT_EQ(a.GetSize(), 0);
}
