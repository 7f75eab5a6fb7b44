// Areas: loops by index, point location through the outer loop and the
// holes (oriented and not), the first loop a point lies outside, copies
// that share, emptying, selection and the dump.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "geometry/base/Point2D.h"
#include "geometry/networks/Area.h"
#include "tests/support/ConvexPieces.h"
#include "tests/support/FakeControl.h"
#include "tests/support/Frames.h"

using Ovo::Area;
using Ovo::MLineStrip;
using Ovo::Point2D;
using testutil::Pt;

namespace {

std::vector<Pt> Square(const testutil::Frame& f, double x0, double y0, double x1, double y1, bool ccw) {
  std::vector<Pt> v = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  if (!ccw) v = {v[0], v[3], v[2], v[1]};
  for (Pt& p : v) p = {f.X(p.first), f.Y(p.second)};
  return v;
}

// An outer square (0..10) with two square holes, closed element strips.
struct Fixture {
  Area area;
  MLineStrip hole1;
  MLineStrip hole2;
  explicit Fixture(const testutil::Frame& f, bool ccwHoles = false) {
    Fill(area, Square(f, 0, 0, 10, 10, true));
    Fill(hole1, Square(f, 1, 1, 3, 3, ccwHoles));
    Fill(hole2, Square(f, 6, 6, 9, 9, ccwHoles));
    area.GetHoles().Add(&hole1);
    area.GetHoles().Add(&hole2);
  }
  ~Fixture() {
    area.ClearAll();
    hole1.ClearAll();
    hole2.ClearAll();
  }
  static void Fill(MLineStrip& s, const std::vector<Pt>& v) {
    for (const Pt& p : v) s.AddPoint(p.first, p.second);
    s.CloseLoopEx(Ovo::MLine::eTypeLine);
  }
};

TEST(Area, LoopsByIndex) {
  Fixture a(testutil::Frame{1, 0, 0});
  EXPECT_EQ(a.area.GetLoop(0), &a.area);
  EXPECT_EQ(a.area.GetLoop(1), &a.hole1);
  EXPECT_EQ(a.area.GetLoop(2), &a.hole2);
  EXPECT_EQ(a.area.GetLoop(-1), nullptr);
  EXPECT_EQ(a.area.GetLoop(3), nullptr);
}

struct LocCase {
  const char* name;
  double x, y;
  MLineStrip::ELocn oriented;    // clockwise holes, oriented
  // counter-clockwise holes, not oriented: the first hole that does not
  // hold the point answers, so inside the outer loop this is 4 unless
  // every hole holds the point
  MLineStrip::ELocn unoriented;
  int external;                  // FindExternalLoop, counter-clockwise holes
};

void PrintTo(const LocCase& c, std::ostream* os) { *os << c.name; }

TEST(Area, PointLocationThroughOuterLoopAndHoles) {
  const std::vector<LocCase> cases = {
      // between the outer loop and the holes: in the region
      {"in_region", 5, 2, MLineStrip::eLocnInside, MLineStrip::eLocnOutside, 1},
      // in the first hole and in the second
      {"in_hole1", 2, 2, MLineStrip::eLocnOutside, MLineStrip::eLocnOutside, 2},
      {"in_hole2", 7.5, 7.5, MLineStrip::eLocnOutside, MLineStrip::eLocnOutside, 1},
      // outside everything
      {"outside", 12, 5, MLineStrip::eLocnOutside, MLineStrip::eLocnOutside, 0},
      // on a side of a hole and of the outer loop
      {"on_hole_side", 2, 1, MLineStrip::eLocnOnElement, MLineStrip::eLocnOnElement, 2},
      {"on_outer_side", 5, 0, MLineStrip::eLocnOnElement, MLineStrip::eLocnOnElement, 1},
  };
  for (const testutil::Frame& f : testutil::Frames()) {
    Fixture cw(f, false);
    Fixture ccw(f, true);
    for (const LocCase& c : cases) {
      SCOPED_TRACE(::testing::PrintToString(c) + " " + f.Name());
      const Point2D p(f.X(c.x), f.Y(c.y));
      EXPECT_EQ(cw.area.GetPointLocation(p, true, nullptr), c.oriented);
      EXPECT_EQ(ccw.area.GetPointLocation(p, false, nullptr), c.unoriented);
      EXPECT_EQ(ccw.area.FindExternalLoop(p), c.external);
    }
  }
}

TEST(Area, CopySharesAndRemoveAllUnlinks) {
  Fixture a(testutil::Frame{1, 0, 0});
  {
    Area copy;
    copy.Copy(a.area);
    EXPECT_EQ(copy.GetCount(), a.area.GetCount());
    EXPECT_EQ(copy.GetHead(), a.area.GetHead());
    ASSERT_EQ(copy.GetHoles().GetSize(), 2);
    EXPECT_EQ(copy.GetLoop(2), &a.hole2);
    copy.Copy(copy);  // itself: unchanged
    EXPECT_EQ(copy.GetCount(), a.area.GetCount());
    // The copy's destruction deletes nothing of the original.
  }
  EXPECT_EQ(a.area.GetCount(), 4);
  Area copy;
  copy.Copy(a.area);
  // Emptying the copy unlinks its lists and the holes' lists: the elements
  // stay the fixture's, which the fixture frees through the original.
  Area holder;
  holder.Copy(a.area);
  MLineStrip keep1;
  MLineStrip keep2;
  keep1.CopyElements(a.hole1);
  keep2.CopyElements(a.hole2);
  copy.RemoveAll();
  EXPECT_EQ(copy.GetCount(), 0);
  EXPECT_EQ(copy.GetHoles().GetSize(), 0);
  EXPECT_EQ(a.hole1.GetCount(), 0);
  EXPECT_EQ(a.hole2.GetConnectorCount(), 0);
  // Hand the hole elements back for the fixture to free.
  a.hole1.CopyElements(keep1);
  a.hole2.CopyElements(keep2);
}

TEST(Area, SelectedAllReachesEveryLoop) {
  Fixture a(testutil::Frame{1, 0, 0});
  a.area.SetSelectedAll(true);
  for (int i = 0; i < 3; ++i) {
    MLineStrip* loop = a.area.GetLoop(i);
    EXPECT_TRUE(loop->GetHead()->IsSelected());
    EXPECT_TRUE(loop->GetConnector(2)->IsSelected());
  }
  a.area.SetSelectedAll(false);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(a.area.GetLoop(i)->GetTail()->IsSelected());
}

TEST(Area, DumpIsTitledWithTheAddress) {
  fakes::FakeControl control;
  Fixture a(testutil::Frame{1, 0, 0});
  a.area.Dp();
  ASSERT_EQ(control.debugger.shown.size(), 1u);
  char expected[64];
  std::snprintf(expected, sizeof expected, "Area %#8x",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&a.area) & 0xFFFFFFFFu));
  EXPECT_EQ(control.debugger.shown[0].name, expected);
  // The outer loop's section and one per hole.
  EXPECT_EQ(control.generator.sections.size(), 3u);
}

}  // namespace
