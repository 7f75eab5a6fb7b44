// Vertices, normals and simplices: normal slots and ranks, array members,
// reversal and plane normals.
#include <gtest/gtest.h>

#include "tulml64/Simplex.h"
#include "tulml64/Vertex.h"

namespace {
using namespace Ovo;

TEST(Vertex, SlotsCollectContributionsAndAverageToUnitNormals) {
  Vertex v(1, 2, 3);
  EXPECT_EQ(v.GetRank(), 0);
  ASSERT_TRUE(v.SetRank(2));
  // The two contributions sum to (2,0,2) with length sqrt(8), so x and z each become 2/sqrt(8) =
  // sqrt(0.5).
  ASSERT_TRUE(v.AddToNormal(0, SMat(0, 0, 2)));
  ASSERT_TRUE(v.AddToNormal(0, SMat(2, 0, 0)));
  EXPECT_FALSE(v.IsAveraged(0));
  ASSERT_TRUE(v.AverageNormal(0));
  EXPECT_TRUE(v.IsAveraged(0));
  SMat n;
  ASSERT_TRUE(v.GetNormal(0, n));
  EXPECT_NEAR(n.x, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(n.z, std::sqrt(0.5), 1e-15);
  // Contributions that cancel leave the slot as it was and not averaged.
  ASSERT_TRUE(v.AddToNormal(1, SMat(0, 1, 0)));
  ASSERT_TRUE(v.AddToNormal(1, SMat(0, -1, 0)));
  // The sum is (0,0,0), which has no direction to normalize.
  EXPECT_FALSE(v.AverageNormal(1));
  EXPECT_FALSE(v.IsAveraged(1));
  // Slots out of range are refused and leave the output alone.
  n = SMat(9, 9, 9);
  EXPECT_FALSE(v.GetNormal(2, n));
  EXPECT_FALSE(v.GetNormal(-1, n));
  EXPECT_EQ(n, SMat(9, 9, 9));
  EXPECT_FALSE(v.SetNormal(2, Normal(0, 0, 1)));
  EXPECT_FALSE(v.AddToNormal(5, SMat(1, 0, 0)));
}

TEST(Vertex, SetRankKeepsOrResetsTheRemainingSlots) {
  Vertex v;
  ASSERT_TRUE(v.SetRank(3));
  v.SetNormal(0, Normal(0, 0, 1));
  v.SetNormal(1, Normal(0, 1, 0));
  // Shrinking from 3 to 2 drops slot 2 and keeps slots 0 and 1 with their flags.
  ASSERT_TRUE(v.SetRank(2, true));
  SMat n;
  ASSERT_TRUE(v.GetNormal(1, n));
  EXPECT_EQ(n, SMat(0, 1, 0));
  EXPECT_TRUE(v.IsAveraged(0));
  // The rank is already 2, but without keep both slots are still reset.
  ASSERT_TRUE(v.SetRank(2, false));
  ASSERT_TRUE(v.GetNormal(0, n));
  EXPECT_EQ(n, SMat(0, 0, 0));
  EXPECT_FALSE(v.IsAveraged(0));
  // 256 slots would not fit the unsigned byte by which a triangle names a slot.
  EXPECT_FALSE(v.SetRank(Vertex::kMaxRank + 1));
  EXPECT_FALSE(v.SetRank(-1));
  EXPECT_EQ(v.GetRank(), 2);
}

TEST(Vertex, AnArrayMemberOutlivesItsLastRelease) {
  auto* array = new Vertex[2];
  array[0].SetArrayMember(true);
  array[0].AddRef();
  // The count reaches 0 without a delete, so the array can still be freed as a whole below.
  EXPECT_EQ(array[0].Release(), 0u);
  array[0].SetPosition(SMat(1, 1, 1));  // still alive
  EXPECT_EQ(array[0].GetPosition(), SMat(1, 1, 1));
  delete[] array;
  // A copy is an ordinary vertex again.
  Vertex member;
  member.SetArrayMember(true);
  // Copying leaves the mark behind, so the copy's count going 0, 1, 0 ends in its deletion.
  auto* copy = new Vertex(member);
  EXPECT_FALSE(copy->IsArrayMember());
  copy->AddRef();
  copy->Release();  // deletes it (ASan reports a leak otherwise)
}

TEST(Normal, SwapReversesAndZeroDoesNotNormalize) {
  Normal n(3, 0, 4);
  n.Swap();
  EXPECT_EQ(n, SMat(-3, 0, -4));
  ASSERT_TRUE(n.Normalize());
  // The vector (-3,0,-4) has length 5, and -4/5 = -0.8.
  EXPECT_NEAR(n.z, -0.8, 1e-15);
  Normal zero;
  EXPECT_FALSE(zero.Normalize());
  EXPECT_EQ(zero, SMat(0, 0, 0));
  // The square of 1e308 lies beyond the range of double, and the test expects a refusal instead of
  // a false unit normal.
  Normal inf(1e308, 1e308, 0);
  EXPECT_FALSE(inf.Normalize());
}

TEST(Simplex, CornerNormalsReversalAndPlaneNormal) {
  Vertex a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
  b.SetRank(2);
  b.SetNormal(1, Normal(0, 0, 1));
  const unsigned char slots[3] = {0, 1, 0};
  // The triangle does not count its vertices, so they can live on the stack. Corner 1 names slot 1
  // of b.
  Simplex t(&a, &b, &c, slots);
  SMat n;
  // The edges (1,0,0) and (0,1,0) have the cross product (0,0,1).
  ASSERT_TRUE(t.CalcNormal(n));
  EXPECT_EQ(n, SMat(0, 0, 1));
  ASSERT_TRUE(t.GetNormal(1, n));
  EXPECT_FALSE(t.GetNormal(0, n));  // a has no slot 0
  // b moves to corner 2 and takes its slot number 1 with it.
  t.Reverse();
  EXPECT_EQ(t.GetVertex(2), &b);
  EXPECT_EQ(t.GetNormalIndex(2), 1);
  ASSERT_TRUE(t.CalcNormal(n));
  EXPECT_EQ(n, SMat(0, 0, -1));
  Vertex d(2, 0, 0);
  // All three points lie on the x axis, so the cross product is zero and there is no plane normal.
  Simplex flat(&a, &b, &d);
  EXPECT_FALSE(flat.CalcNormal(n));
  EXPECT_EQ(t.GetVertex(3), nullptr);
}

}  // namespace
