// The oriented capsule: containment, scaling and copies.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/networks/Capsule2D.h"

using namespace Ovo;

namespace {

Capsule2DOriented MakeCapsule(double ox, double oy, double ax, double ay, double r, double len) {
  Capsule2DOriented c;
  c.m_frame.SetOrigin(Point2D(ox, oy));
  c.m_frame.SetDirection(ax, ay);
  c.m_radius = r;
  c.m_length = len;
  return c;
}

}  // namespace

TEST(Capsule2DOriented, ContainmentInTheIdentityFrame) {
  const Capsule2DOriented c = MakeCapsule(0, 0, 1, 0, 1, 4);
  struct Case {
    double x, y;
    bool in;
  } const cases[] = {
      {2, 1, true},        // on the straight side
      {-1, 0, true},       // tip of the rounded start
      {4.5, 0.5, true},    // inside the rounded end
      {-0.8, 0.8, false},  // beyond the rounded start, within the y band
      {2, 1.1, false},     // above the band
      {2, -1 - 5e-11, true},
      {2, -1 - 2e-10, false},
      {5 + 5e-11, 0, true},
      {5 + 2e-10, 0, false},
      {4.0 + std::sqrt(0.5), std::sqrt(0.5), true},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c.IsIn(Ovo2d(k.x, k.y), false), k.in) << k.x << ", " << k.y;
    EXPECT_EQ(c.IsIn(Ovo2d(k.x, k.y), true), k.in) << "identity frame: local and global agree";
  }
}

TEST(Capsule2DOriented, GlobalPointsAreTakenIntoTheFrame) {
  const Capsule2DOriented c = MakeCapsule(3, 0, 1, 0, 1, 1);
  const Ovo2d p(5, 0);
  EXPECT_TRUE(c.IsIn(p, false));
  EXPECT_FALSE(c.IsIn(p, true));
  EXPECT_DOUBLE_EQ(p.m_x, 5.0) << "the query point is not changed";
  EXPECT_DOUBLE_EQ(p.m_y, 0.0);

  // A turned frame: axis along +y from (1, 1), core to (1, 4).
  const Capsule2DOriented t = MakeCapsule(1, 1, 0, 1, 0.5, 3);
  EXPECT_TRUE(t.IsIn(Ovo2d(1.4, 3), false));
  EXPECT_FALSE(t.IsIn(Ovo2d(2, 3), false));
  EXPECT_TRUE(t.IsIn(Ovo2d(1, 4.5), false));
  EXPECT_FALSE(t.IsIn(Ovo2d(1, 0.4), false));
}

TEST(Capsule2DOriented, ScaleKeepsTheCentre) {
  Capsule2DOriented c = MakeCapsule(0, 0, 1, 0, 1, 4);
  c.Scale(2);
  EXPECT_DOUBLE_EQ(c.m_frame.GetOrigin().m_x, -2.0);
  EXPECT_DOUBLE_EQ(c.m_frame.GetOrigin().m_y, 0.0);
  EXPECT_DOUBLE_EQ(c.m_length, 8.0);
  EXPECT_DOUBLE_EQ(c.m_radius, 2.0);
  Point2D centre;
  c.m_frame.GetPoint(0.5 * c.m_length, centre);
  EXPECT_DOUBLE_EQ(centre.m_x, 2.0);

  // A turned frame keeps its centre too.
  Capsule2DOriented t = MakeCapsule(1, 1, 0.6, 0.8, 1, 5);
  t.Scale(0.5);
  t.m_frame.GetPoint(0.5 * t.m_length, centre);
  EXPECT_NEAR(centre.m_x, 1 + 0.6 * 2.5, 1e-14);
  EXPECT_NEAR(centre.m_y, 1 + 0.8 * 2.5, 1e-14);

  Capsule2DOriented u = MakeCapsule(0, 0, 1, 0, 1, 4);
  u.Scale(1 + 1e-11);
  EXPECT_EQ(u.m_length, 4.0);
  EXPECT_EQ(u.m_radius, 1.0);
  EXPECT_EQ(u.m_frame.GetOrigin().m_x, 0.0);
}

TEST(Capsule2DOriented, DefaultCapsuleHoldsOnlyItsOrigin) {
  Capsule2DOriented c;
  EXPECT_TRUE(c.m_frame.IsIdentity());
  EXPECT_TRUE(c.IsIn(Ovo2d(0, 0), true));
  EXPECT_TRUE(c.IsIn(Ovo2d(5e-11, -5e-11), true));
  EXPECT_FALSE(c.IsIn(Ovo2d(2e-10, 0), true));
  EXPECT_FALSE(c.IsIn(Ovo2d(-2e-10, 0), true));
  EXPECT_FALSE(c.IsIn(Ovo2d(0, 2e-10), true));
}

TEST(Capsule2DOriented, ConstructCopyAndValueHolding) {
  Capsule2DOriented c = MakeCapsule(1, 2, 0, 1, 3, 4);
  Capsule2DOriented copy(c);
  EXPECT_EQ(copy.m_radius, 3.0);
  EXPECT_EQ(copy.m_length, 4.0);
  EXPECT_TRUE(copy.m_frame.IsSame(c.m_frame));
  c.Construct();
  EXPECT_EQ(c.m_radius, 0.0);
  EXPECT_EQ(c.m_length, 0.0);
  EXPECT_EQ(c.m_frame.GetOrigin().m_y, 2.0) << "Construct keeps the frame";

  // Held by value: the last release does not delete it (ASan would report it).
  Capsule2DOriented held(true);
  EXPECT_TRUE(held.IsByVal());
  held.AddRef();
  held.Release();
  held.Release();
  EXPECT_EQ(held.GetRefCount(), 0);

  // On the heap the last release deletes it (LeakSanitizer would report it otherwise).
  auto* heap = new Capsule2DOriented();
  heap->AddRef();
  EXPECT_EQ(heap->Release(), 0u);
}
