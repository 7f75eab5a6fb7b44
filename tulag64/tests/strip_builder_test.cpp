// The strip builder and the line pair.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/arcs/MArc.h"
#include "geometry/strips/MLinePair.h"
#include "geometry/strips/MLineStrip.h"
#include "tests/support/Geometry.h"
#include "tulbl64/numeric.h"

using namespace Ovo;

namespace {

using Held = testutil::HeldStrip;
using testutil::IsArc;

// The centre a fresh arc with the same ends, curvature and side gets.
Point2D FreshCentre(MArc& arc) {
  // The arc refers to its end points by pointer and does not free them, so the copies are deleted
  // here, after the centre has been copied out. Copies also keep the reference arc from touching
  // the strip's own points.
  MArc fresh(new Point2D(*arc.GetP()), new Point2D(*arc.GetQ()));
  fresh.SetCurvMin(arc.GetCurvature());
  fresh.SetLongArc(arc.IsLongArc());
  EXPECT_TRUE(fresh.Init());
  Point2D c = fresh.GetCentre();
  delete fresh.GetP();
  delete fresh.GetQ();
  return c;
}
}  // namespace

TEST(StripBuilder, MovesExistingPointsThenAppends) {
  Held h;
  h.s.AddPoint(0, 0);
  h.s.AddPoint(1, 0);
  h.s.AddPoint(2, 0);
  // Kept to show that existing connectors are moved in place rather than replaced, since elements
  // refer to them by address.
  Point2D* kept[3] = {h.s.GetConnector(0), h.s.GetConnector(1), h.s.GetConnector(2)};
  MLineStripBuilder b(&h.s);
  // The first three calls move connectors 0 to 2; the last two append new ones.
  for (int i = 0; i < 5; ++i) b.Point(10.0 + i, 1.0, MLine::eTypeArc);
  ASSERT_EQ(h.s.GetConnectorCount(), 5);
  ASSERT_EQ(h.s.GetCount(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(h.s.GetConnector(i), kept[i]);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(h.s.GetConnector(i)->Is(10.0 + i, 1.0)) << i;
  // The type counts only for elements the builder creates. Element 1 joins two old connectors and
  // stays a line, while 2 and 3 end at appended points and become arcs.
  EXPECT_FALSE(IsArc(h.s.GetElement(1)));
  EXPECT_TRUE(IsArc(h.s.GetElement(2)));
  EXPECT_TRUE(IsArc(h.s.GetElement(3)));
  EXPECT_TRUE(h.s.IsValidMin(false));
  // Once the builder has gone past the existing points, both cursors are null and further points
  // are appended.
  EXPECT_EQ(b.GetConnectorCursor(), nullptr);
  EXPECT_EQ(b.GetElementCursor(), nullptr);
}

TEST(StripBuilder, ElementCursorWalksOneBehind) {
  Held h;
  for (int i = 0; i < 3; ++i) h.s.AddPoint(i, 0);
  MLineStripBuilder b(&h.s);
  b.Point(0, 1, 1);
  // One point completes no element. The second point ends the first element and the third ends the
  // last, so n points put the cursor on element n - 1.
  EXPECT_EQ(b.GetElementCursor(), nullptr);
  b.Point(1, 1, 1);
  EXPECT_EQ(b.GetElementCursor(), h.s.GetHeadPosition());
  b.Point(2, 1, 1);
  EXPECT_EQ(b.GetElementCursor(), h.s.GetTailPosition());
  // Re-aiming restarts at the first connector.
  b.Init(&h.s);
  b.Point(7, 7, 1);
  EXPECT_TRUE(h.s.GetConnector(0)->Is(7, 7));
}

TEST(StripBuilder, EmptyStripGetsEveryPoint) {
  Held h;
  MLineStripBuilder b(&h.s);
  // The first point of an empty strip makes a connector alone; each later one also adds the
  // element that leads to it.
  b.Point(0, 0, MLine::eTypeLine);
  EXPECT_EQ(h.s.GetCount(), 0);
  EXPECT_EQ(h.s.GetConnectorCount(), 1);
  b.Point(1, 0, MLine::eTypeLine);
  b.Point(1, 1, MLine::eTypeLine);
  EXPECT_EQ(h.s.GetCount(), 2);
  EXPECT_EQ(h.s.GetConnectorCount(), 3);
  EXPECT_TRUE(h.s.IsValidMin(false));
}

TEST(StripBuilder, MovedPointsMakeTheirArcsRecomputeTheCentre) {
  // Each way of moving a connector directly: the builder, a rebuild pass
  // and the strip's own direct move.
  enum Way { kBuilder, kPass, kDirect };
  for (Way way : {kBuilder, kPass, kDirect}) {
    SCOPED_TRACE(static_cast<int>(way));
    Held h;
    h.s.AddPoint(0, 0);
    MArc* a = h.s.AddArc(2, 0, 0.5);
    MArc* c = h.s.AddArc(4, 0, -0.5);
    ASSERT_TRUE(a != nullptr && c != nullptr);
    // Both arcs must hold a computed centre beforehand, or finding them uninitialised after the
    // move would prove nothing.
    ASSERT_TRUE(a->IsInitOK() && c->IsInitOK());
    // Point 1, shared by both arcs, moves up.
    switch (way) {
      case kBuilder: {
        MLineStripBuilder b(&h.s);
        b.Point(0, 0, MLine::eTypeArc);
        b.Point(2, 1, MLine::eTypeArc);
        break;
      }
      case kPass: {
        POSITION cp = h.s.GetConnectors().GetHeadPosition();
        POSITION ep = h.s.GetHeadPosition();
        h.s.PointRetLine(cp, 0, 0, ep, MLine::eTypeArc);
        // The same two positions go into both calls, which advance them. The second call therefore
        // reaches connector 1 and returns the arc that ends there.
        EXPECT_EQ(h.s.PointRetLine(cp, 2, 1, ep, MLine::eTypeArc), a);
        break;
      }
      case kDirect:
        ASSERT_TRUE(h.s.SetConnectorDirect(h.s.GetConnector(1), 2, 1));
        break;
    }
    // The moved point ends one arc and starts the next, so both cached centres are stale. The
    // second arc is easy to miss, because the builder and the pass stop before reaching it.
    EXPECT_FALSE(a->IsInitOK());
    EXPECT_FALSE(c->IsInitOK());
    // Evaluated afterwards, both arcs run over their new ends.
    const Point2D ca = FreshCentre(*a);
    const Point2D cc = FreshCentre(*c);
    // Asking for the length comes first, as it makes the arc compute itself again; the centre is
    // compared only after that.
    EXPECT_GT(a->GetLength(), 0.0);
    EXPECT_GT(c->GetLength(), 0.0);
    EXPECT_TRUE(a->GetCentre().IsSame(&ca, 1e-9));
    EXPECT_TRUE(c->GetCentre().IsSame(&cc, 1e-9));
    Point2D end;
    a->GetPoint(1.0, end);
    EXPECT_TRUE(end.Is(2, 1, 1e-9));
  }
}

TEST(LinePair, DefaultShapeAndReset) {
  MLinePair pair;
  EXPECT_EQ(pair.GetCount(), 2);
  ASSERT_EQ(pair.GetConnectorCount(), 3);
  // The strip's connector list refers to the pair's own points, so changing one through either
  // accessor changes both.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pair.GetConnector(i), pair.GetPoint(i));
  EXPECT_EQ(pair.GetLineAt(0)->GetQ(), pair.GetLineAt(1)->GetP());
  EXPECT_EQ(pair.GetLineAt(2), nullptr);
  EXPECT_EQ(pair.GetPoint(3), nullptr);
  EXPECT_TRUE(pair.IsValidMin(false));
  // Data and curvature are changed first so that Reset has something to undo.
  pair.GetPoint(1)->SetData(8);
  pair.GetLineAt(0)->SetCurvMin(0.7);
  pair.Reset();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(pair.GetPoint(i)->Is(i, 0)) << i;
    EXPECT_EQ(pair.GetPoint(i)->GetData(), 0u);
  }
  EXPECT_EQ(pair.GetLineAt(0)->GetCurvature(), 0.0);
  // Reset changes the ends and the curvature, so a centre computed earlier must not survive it.
  EXPECT_FALSE(pair.GetLineAt(0)->IsInitOK());
  EXPECT_TRUE(pair.GetLineAt(0)->IsStraight());
}

TEST(LinePair, AdjoinedAttributes) {
  MLinePair pair;
  struct Case {
    int i;
    bool arc0, arc1;
    bool p0, p1, p2;
  };
  // The index names a point. An end point touches one arc and that arc's two points, the middle
  // one touches everything, and index 3 touches nothing.
  const Case cases[] = {{0, true, false, true, true, false},
                        {1, true, true, true, true, true},
                        {2, false, true, false, true, true},
                        {3, false, false, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.i);
    // Every slot starts with a wrong, non-null pointer, so a slot the call failed to write or to
    // clear shows up.
    MArc* arcs[2] = {pair.GetLineAt(1), pair.GetLineAt(0)};
    Point2D* pts[3] = {pair.GetPoint(2), pair.GetPoint(2), pair.GetPoint(0)};
    pair.GetAdjoinedAttributes(c.i, arcs, pts);
    EXPECT_EQ(arcs[0], c.arc0 ? pair.GetLineAt(0) : nullptr);
    EXPECT_EQ(arcs[1], c.arc1 ? pair.GetLineAt(1) : nullptr);
    EXPECT_EQ(pts[0], c.p0 ? pair.GetPoint(0) : nullptr);
    EXPECT_EQ(pts[1], c.p1 ? pair.GetPoint(1) : nullptr);
    EXPECT_EQ(pts[2], c.p2 ? pair.GetPoint(2) : nullptr);
  }
}

TEST(LinePair, CopyHasItsOwnPointsAndArcs) {
  auto* pair = new MLinePair;
  pair->Reset();
  pair->GetPoint(2)->Set(2, 5);
  pair->GetPoint(1)->SetData(3);
  pair->GetLineAt(1)->SetCurvMin(0.25);
  auto* copy = new MLinePair(*pair);
  EXPECT_TRUE(copy->IsValidMin(false));
  // The copied strip's element list must lead to the copy's own arcs; pointers taken over from the
  // source would dangle once it is deleted.
  EXPECT_EQ(copy->GetElement(0), copy->GetLineAt(0));
  EXPECT_EQ(copy->GetElement(1), copy->GetLineAt(1));
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(copy->GetPoint(i), pair->GetPoint(i));
    EXPECT_EQ(copy->GetConnector(i), copy->GetPoint(i));
    EXPECT_TRUE(copy->GetPoint(i)->IsSame(pair->GetPoint(i), 0.0)) << i;
  }
  EXPECT_EQ(copy->GetPoint(1)->GetData(), 3u);
  EXPECT_EQ(copy->GetLineAt(1)->GetCurvature(), 0.25);
  EXPECT_EQ(copy->GetLineAt(0)->GetQ(), copy->GetLineAt(1)->GetP());
  // The source goes first: the copy's points must not be the source's.
  delete pair;
  EXPECT_TRUE(copy->GetPoint(2)->Is(2, 5));
  // Writing after the source is gone exposes a shared point as a write to freed memory.
  copy->GetPoint(2)->Set(0, 0);
  delete copy;
}

TEST(LinePair, FixupS1MovesOneEndByATurn) {
  MLinePair pair;
  pair.Reset();
  // The ends are 6 apart in y, more than half a turn. Taking 2 pi from the 3 gives about -3.28,
  // only 0.28 from the other end.
  pair.GetPoint(0)->m_y = 3.0;
  pair.GetPoint(1)->m_y = -3.0;
  // Initialised on purpose, so that the check below can show the shift makes the arc forget its
  // computed state.
  pair.GetLineAt(0)->Init();
  ASSERT_TRUE(pair.FixupS1());
  EXPECT_DOUBLE_EQ(pair.GetPoint(0)->m_y, 3.0 - TUL_2PI);
  EXPECT_FALSE(pair.GetLineAt(0)->IsInitOK());

  pair.Reset();
  // Here the first line spans 3, just under pi, and the second spans 6. The outer point moves and
  // the shared middle one stays, since moving it would stretch the first line.
  pair.GetPoint(1)->m_y = -3.0;
  pair.GetPoint(2)->m_y = 3.0;
  ASSERT_TRUE(pair.FixupS1());
  EXPECT_DOUBLE_EQ(pair.GetPoint(2)->m_y, 3.0 - TUL_2PI);
  EXPECT_DOUBLE_EQ(pair.GetPoint(1)->m_y, -3.0);

  pair.Reset();
  // With all points at y = 0 there is nothing to shift, and the result says so.
  EXPECT_FALSE(pair.FixupS1());
}
