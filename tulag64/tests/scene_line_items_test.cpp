// Line and network scene items: the line item's strip, copies, render style
// and interfaces; the network item's drawing on the recording DC (straight,
// interpolated, with and without angle labels), its breaks, copies and
// replicas; and the selection's break and delete on a line item's strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/networks/NetworkMLine.h"
#include "geometry/networks/Place.h"
#include "geometry/networks/Selection.h"
#include "geometry/strips/MLineStrip.h"
#include "platform/gdirecording.h"
#include "tests/support/Frames.h"
#include "scene/items/RenderStyleSceneItem2D.h"
#include "scene/items/SceneItem2DLine.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "scene/items/SceneItem2DText.h"
#include "scene/render/RC2D.h"
#include "tests/support/Geometry.h"
#include "tests/support/LeakCheck.h"
#include "tests/support/RecordingRc.h"
#include "tulbl64/nativeobject.h"
#include "tulbl64/numeric.h"

using namespace Ovo;
using ovo::gdi::Op;
using ovo::gdi::Record;
using testutil::Frame;

namespace {

template <class T>
struct Owned {
  T* p;
  explicit Owned(T* item) : p(item) {}
  ~Owned() {
    if (p != nullptr) p->Release();
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* operator->() const { return p; }
  T* get() const { return p; }
};

// The recording context looking at the frame's image of [0, 10] x [0, 5]:
// 10 pixels per unit, so that (x, y) of the unit drawing lands on pixel
// (10 x, 50 - 10 y) truncated. Drawings use half-pixel coordinates, away
// from the truncation's edges.
struct FramedRc : testutil::RecordingRc {
  void Look(const Frame& f) { rc.m_rangeView = RangeR12D(f.X(0), f.X(10), f.Y(0), f.Y(5)); }
  static POINT Px(double x, double y) {
    return POINT{static_cast<LONG>(std::floor(10 * x)), static_cast<LONG>(50 - std::floor(10 * y))};
  }
  // The end points of the LineTo records from record `from` on.
  std::vector<POINT> LineEnds(size_t from = 0) const {
    std::vector<POINT> out;
    for (size_t i = from; i < rec().size(); ++i)
      if (rec()[i].op == Op::LineTo) out.push_back(rec()[i].points[0]);
    return out;
  }
};

bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }
std::string Str(POINT p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

// A strip through the frame's images of the unit points; arcs where the
// curvature is not 0.
MLineStrip* MakeStrip(const Frame& f, const std::vector<std::array<double, 3>>& pts) {
  auto* strip = new MLineStrip;
  strip->SetClosed(eTriNo);
  for (const auto& p : pts) {
    if (p[2] != 0.0 && strip->GetConnectorCount() > 0)
      strip->AddArc(f.X(p[0]), f.Y(p[1]), p[2] / f.s);
    else
      strip->AddPoint(f.X(p[0]), f.Y(p[1]));
  }
  return strip;
}

void FreeStrip(MLineStrip* strip) {
  strip->ClearAll();
  strip->Release();
}

// Frees a test's strip however the test ends.
struct StripGuard {
  MLineStrip* strip;
  ~StripGuard() { FreeStrip(strip); }
};

// A network item holding a node at (ax, ay) with two lines of length 2 at
// the polar angles a1 and a2 (radians) in the unit drawing.
void AddCorner(SceneItem2DNetwork& item, const Frame& f, double ax, double ay, double a1, double a2) {
  const double apex[2] = {f.X(ax), f.Y(ay)};
  for (double a : {a1, a2}) {
    const double end[2] = {f.X(ax + 2 * std::cos(a)), f.Y(ay + 2 * std::sin(a))};
    item.m_network.AddLine(apex, end);
  }
}

using LineItemDraw = FramedRc;

}  // namespace

// ================================================================ line item

TEST(SceneItem2DLine, DefaultsOwnAndBorrowedStrips) {
  Owned<SceneItem2DLine> own(new SceneItem2DLine);
  EXPECT_EQ(own->m_eType, SceneItem2D::eTypeLine);
  EXPECT_EQ(own->GetColor()[0], 0);
  EXPECT_EQ(own->GetColor()[2], 255);
  ASSERT_NE(own->GetStrip(), nullptr);
  EXPECT_TRUE(own->OwnsStrip());
  EXPECT_EQ(own->GetStrip()->GetClosedState(), eTriNo);
  EXPECT_TRUE(own->IsEmpty());
  EXPECT_FALSE(own->m_bRenderPoints);
  EXPECT_EQ(own->m_nPointSize, 8);
  EXPECT_FALSE(own->CanCloseLoop());

  // A borrowed strip survives the item; RemoveAll lets it go.
  MLineStrip* strip = MakeStrip({1, 0, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  {
    Owned<SceneItem2DLine> borrowed(new SceneItem2DLine(strip));
    EXPECT_FALSE(borrowed->OwnsStrip());
    EXPECT_FALSE(borrowed->IsEmpty());
    EXPECT_TRUE(borrowed->CanCloseLoop());
    borrowed->CloseLoop();
    EXPECT_TRUE(strip->IsClosed());
    EXPECT_EQ(strip->GetCount(), 3);
    EXPECT_FALSE(borrowed->CanCloseLoop());
  }
  EXPECT_EQ(strip->GetCount(), 3);
  {
    Owned<SceneItem2DLine> borrowed(new SceneItem2DLine(strip));
    borrowed->RemoveAll();
    EXPECT_EQ(borrowed->GetStrip(), nullptr);
    // Without a strip the queries answer false.
    EXPECT_FALSE(borrowed->IsEmpty());
    EXPECT_FALSE(borrowed->IsModified(0));
    EXPECT_FALSE(borrowed->CanCloseLoop());
    RangeR12D box(0, 1, 0, 1);
    borrowed->GetBoundingRectangle(box);
    EXPECT_TRUE(box.IsEmpty());
  }
  EXPECT_EQ(strip->GetCount(), 3);
  FreeStrip(strip);
  // A null strip gives an own one.
  Owned<SceneItem2DLine> fromNull(new SceneItem2DLine(static_cast<MLineStrip*>(nullptr)));
  EXPECT_TRUE(fromNull->OwnsStrip());
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

TEST(SceneItem2DLine, BoundsFollowTheStripAtEveryScale) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    Owned<SceneItem2DLine> item(new SceneItem2DLine);
    RangeR12D box(f.X(0), f.X(1), f.Y(0), f.Y(1));
    item->GetBoundingRectangle(box);
    EXPECT_TRUE(box.IsEmpty());
    MLineStrip* strip = item->GetStrip();
    strip->AddPoint(f.X(-1), f.Y(2));
    strip->AddPoint(f.X(3), f.Y(-4));
    strip->AddPoint(f.X(0.5), f.Y(7));
    item->GetBoundingRectangle(box);
    const double tol = f.Tol();
    EXPECT_NEAR(box[0].GetMin(), f.X(-1), tol);
    EXPECT_NEAR(box[0].GetMax(), f.X(3), tol);
    EXPECT_NEAR(box[1].GetMin(), f.Y(-4), tol);
    EXPECT_NEAR(box[1].GetMax(), f.Y(7), tol);
  }
}

TEST(SceneItem2DLine, ModificationFollowsTheStrip) {
  Owned<SceneItem2DLine> item(new SceneItem2DLine);
  item->GetStrip()->AddPoint(0, 0);
  item->GetStrip()->AddPoint(1, 0);
  item->SetModifiedNow();
  const DWORD stamp = item->GetStrip()->GetTimeModified();
  ASSERT_GT(stamp, 0u);
  EXPECT_TRUE(item->IsModified(stamp - 1));
  EXPECT_FALSE(item->IsModified(stamp));
  item->SetModifiedNow();
  EXPECT_TRUE(item->IsModified(stamp));
}

TEST(SceneItem2DLine, CopyTakesThePointSettingsNotTheStripNorTheDirection) {
  Owned<SceneItem2DLine> src(new SceneItem2DLine);
  src->GetStrip()->AddPoint(0, 0);
  src->GetStrip()->AddPoint(1, 0);
  src->m_bRenderPoints = true;
  src->m_nPointSize = 3;
  src->SetColorPoints(1, 2, 3);
  src->m_bWantSelection = true;
  src->SetColorPointsSelected(4, 5, 6);
  src->SetColor(7, 8, 9);
  src->SetLocation(Point2D(5, 6));
  src->SetDirX(Point2D(0, 1));

  Owned<SceneItem2DLine> dst(new SceneItem2DLine);
  dst->Copy(src.get());
  EXPECT_TRUE(dst->m_bRenderPoints);
  EXPECT_EQ(dst->m_nPointSize, 3);
  EXPECT_EQ(dst->m_rgbPoints[2], 3);
  EXPECT_TRUE(dst->m_bWantSelection);
  EXPECT_EQ(dst->m_rgbPointsSelected[0], 4);
  EXPECT_EQ(dst->GetColor()[1], 8);
  EXPECT_TRUE(dst->IsEmpty());
  EXPECT_DOUBLE_EQ(dst->GetDirX().m_x, 1.0);
  // The location comes from text items only (SceneItem2DLoc).
  EXPECT_DOUBLE_EQ(dst->GetLocation().m_x, 0.0);

  Owned<SceneItem2D> replica(src->Replicate());
  ASSERT_TRUE(replica->IsKindOf(RUNTIME_CLASS(SceneItem2DLine)));
  auto* line = static_cast<SceneItem2DLine*>(replica.get());
  EXPECT_TRUE(line->OwnsStrip());
  EXPECT_NE(line->GetStrip(), src->GetStrip());
  EXPECT_EQ(line->m_nPointSize, 3);

  // CopyNoSettings keeps the point settings and the direction.
  Owned<SceneItem2DLine> plain(new SceneItem2DLine);
  plain->CopyNoSettings(src.get());
  EXPECT_FALSE(plain->m_bRenderPoints);
  EXPECT_DOUBLE_EQ(plain->GetDirX().m_x, 1.0);
  EXPECT_EQ(plain->GetColor()[2], 255);
}

TEST(SceneItem2DLine, RenderStyleCarriesColoursAndPointSettings) {
  Owned<SceneItem2DLine> item(new SceneItem2DLine);
  item->SetColor(255, 0, 0);
  item->SetColorSelected(0, 255, 0);
  item->m_bWantSelection = true;
  item->m_bRenderPoints = false;
  item->m_nPointSize = 12;
  item->SetColorPoints(0, 0, 255);
  item->SetColorPointsSelected(255, 255, 0);
  RenderStyleSceneItem2D style;
  ASSERT_TRUE(style.m_bRenderPoints);
  item->GetRenderStyle(style);
  EXPECT_TRUE(style.GetColorValue().IsEqual(1.0f, 0.0f, 0.0f));
  EXPECT_TRUE(style.GetSelectionColor().IsEqual(0.0f, 1.0f, 0.0f));
  EXPECT_TRUE(style.GetSelectionFlag());
  EXPECT_TRUE(style.m_bWantSelection);
  EXPECT_FALSE(style.m_bRenderPoints);
  EXPECT_FLOAT_EQ(style.m_fPointSize, 12.0f);
  EXPECT_TRUE(style.m_colorPoints.IsEqual(0.0f, 0.0f, 1.0f));
  EXPECT_TRUE(style.m_colorPointsSelected.IsEqual(1.0f, 1.0f, 0.0f));
}

TEST(SceneItem2DLine, InterfacesAndReferenceCounts) {
  auto* item = new SceneItem2DLine;
  item->GetStrip()->AddPoint(0, 0);
  item->GetStrip()->AddPoint(2, 0);
  EXPECT_EQ(item->QueryInterface(IID_IItem, nullptr), DISP_E_PARAMNOTOPTIONAL);

  IItem* iitem = nullptr;
  ASSERT_EQ(item->QueryInterface(IID_IItem, reinterpret_cast<void**>(&iitem)), S_OK);
  EXPECT_EQ(item->GetRefCount(), 2);
  // The native object, without a reference, through the interface too.
  EXPECT_EQ(SceneItem2D::FromInterface(iitem), item);
  EXPECT_EQ(item->GetRefCount(), 2);

  // The strip interfaces are the strip's: each holds a reference on it.
  IStrip* strip = nullptr;
  ASSERT_EQ(iitem->QueryInterface(IID_IStrip, reinterpret_cast<void**>(&strip)), S_OK);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(item->GetRefCount(), 2);
  EXPECT_EQ(item->GetStrip()->GetRefCount(), 2u);
  IUnknown* topol = nullptr;
  ASSERT_EQ(item->QueryInterface(IID_IStripTopol, reinterpret_cast<void**>(&topol)), S_OK);
  EXPECT_EQ(item->GetStrip()->GetRefCount(), 3u);
  topol->Release();

  void* none = &iitem;
  EXPECT_EQ(item->QueryInterface(IID_ILineStyle_Tul, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);

  // The item goes with its last reference; the strip wrapper keeps the
  // emptied strip object until its own release.
  EXPECT_EQ(iitem->Release(), 1u);
  item->Release();
  EXPECT_EQ(strip->Release(), 0u);
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

// The GDI view draws a line item's children only: its strip is drawn by the
// outside libraries from the render style.
TEST_F(LineItemDraw, OnlyItsChildren) {
  Look({1, 0, 0});
  Owned<SceneItem2DLine> item(new SceneItem2DLine);
  item->GetStrip()->AddPoint(0.55, 0.55);
  item->GetStrip()->AddPoint(4.55, 3.55);
  auto* text = new SceneItem2DText(CString("caption"));
  text->SetLocation(Point2D(1.05, 2.05));
  item->AddChild(text);
  item->Draw(&rc);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0]->text, "caption");
  EXPECT_TRUE(LineEnds().empty());
}

// ================================================================ interpolated strips

struct InterpCase {
  const char* name;
  std::vector<std::array<double, 3>> pts;  // x, y, curvature of the element ending there
  bool closed;
  int expectedLines;  // LineTo records
};
void PrintTo(const InterpCase& c, std::ostream* os) { *os << c.name; }

using InterpolatedStrip = FramedRc;

// Collinear strips of uneven elements: the interpolated polyline stays on
// the line, in equal steps of each element, through every connector.
TEST_F(InterpolatedStrip, CollinearElementsGiveEqualStepsOnTheLine) {
  const std::vector<double> xs = {0.55, 2.55, 3.55, 6.55, 6.55, 7.55};  // one zero-length element
  for (const Frame& f : testutil::Frames()) {
    if (f.s < 1.0) continue;  // below the drawing's resolution gate, see below
    SCOPED_TRACE(f.Name());
    Look(f);
    std::vector<std::array<double, 3>> pts;
    for (double x : xs) pts.push_back({x, 2.55, 0.0});
    MLineStrip* strip = MakeStrip(f, pts);
    StripGuard guard{strip};
    Owned<SceneItem2DNetwork> item(new SceneItem2DNetwork);
    const size_t from = rec().size();
    item->DrawInterpolated(&rc, strip, rc.GetResolution());
    const std::vector<POINT> ends = LineEnds(from);
    // Five points per element of non-zero length.
    ASSERT_EQ(ends.size(), 20u);
    size_t k = 0;
    for (size_t e = 0; e + 1 < xs.size(); ++e) {
      if (xs[e + 1] == xs[e]) continue;
      for (int j = 1; j <= 5; ++j, ++k) {
        const double x = xs[e] + (xs[e + 1] - xs[e]) * j / 5.0;
        EXPECT_TRUE(Same(ends[k], Px(x, 2.55))) << k << ": " << Str(ends[k]) << " expected " << Str(Px(x, 2.55));
      }
    }
    EXPECT_EQ(rec()[from].op, Op::MoveTo);
    EXPECT_TRUE(Same(rec()[from].points[0], Px(0.55, 2.55)));
    EXPECT_EQ(rec()[from + 1].state.pen.style, PS_SOLID);
  }
}

// Curved and closed strips: every fifth point is a connector, the polyline
// ends on the last point (the first for a closed strip), and a walk that
// cannot advance stops.
TEST_F(InterpolatedStrip, PassesThroughTheConnectorsAndEnds) {
  const InterpCase cases[] = {
      {"open arcs and segments", {{0.55, 0.55, 0}, {3.05, 2.55, 0.5}, {5.55, 0.55, -0.5}, {8.05, 4.05, 0}}, false, 15},
      {"closed square", {{1.05, 1.05, 0}, {4.05, 1.05, 0}, {4.05, 4.05, 0}, {1.05, 4.05, 0}}, true, 20},
      {"closed with a zero-length element", {{1.05, 1.05, 0}, {4.05, 1.05, 0}, {4.05, 1.05, 0}, {4.05, 4.05, 0}}, true,
       15},
      {"open, zero-length element last", {{1.05, 1.05, 0}, {4.05, 1.05, 0}, {6.05, 3.05, 0}, {6.05, 3.05, 0}}, false,
       10},
  };
  for (const InterpCase& c : cases) {
    for (const Frame& f : testutil::Frames()) {
      if (f.s < 1.0) continue;
      SCOPED_TRACE(std::string(c.name) + " " + f.Name());
      Look(f);
      MLineStrip* strip = MakeStrip(f, c.pts);
      StripGuard guard{strip};
      if (c.closed) strip->CloseLoop(false);
      Owned<SceneItem2DNetwork> item(new SceneItem2DNetwork);
      const size_t from = rec().size();
      item->DrawInterpolated(&rc, strip, rc.GetResolution());
      const std::vector<POINT> ends = LineEnds(from);
      ASSERT_EQ(static_cast<int>(ends.size()), c.expectedLines);
      // The connectors reached, in order, skipping repeated ones.
      std::vector<POINT> corners;
      for (size_t i = 1; i < c.pts.size(); ++i)
        if (c.pts[i][0] != c.pts[i - 1][0] || c.pts[i][1] != c.pts[i - 1][1])
          corners.push_back(Px(c.pts[i][0], c.pts[i][1]));
      if (c.closed) corners.push_back(Px(c.pts[0][0], c.pts[0][1]));
      ASSERT_EQ(corners.size() * 5, ends.size());
      for (size_t i = 0; i < corners.size(); ++i) {
        const POINT got = ends[5 * i + 4];
        EXPECT_LE(std::abs(got.x - corners[i].x) + std::abs(got.y - corners[i].y), 1)
            << "connector " << i << ": " << Str(got) << " expected " << Str(corners[i]);
      }
      EXPECT_TRUE(Same(ends.back(), corners.back()));
    }
  }
}

TEST_F(InterpolatedStrip, NothingBelowTheResolutionOrWithoutAStrip) {
  Look({1, 0, 0});
  MLineStrip* strip = MakeStrip({1, 0, 0}, {{0.55, 0.55, 0}, {3.05, 2.55, 0}, {5.55, 0.55, 0}});
  Owned<SceneItem2DNetwork> item(new SceneItem2DNetwork);
  item->DrawInterpolated(&rc, strip, 0.001);
  item->DrawInterpolated(&rc, nullptr, 1.0);
  EXPECT_TRUE(rec().empty());
  item->DrawInterpolated(&rc, strip, 0.0011);
  EXPECT_EQ(LineEnds().size(), 10u);
  FreeStrip(strip);
}

// ================================================================ network drawing

using NetworkDraw = FramedRc;

TEST_F(NetworkDraw, StraightLinesWithTheNetworksPenAndTheItemsColour) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    rc.m_bAngleLabels = false;
    Look(f);
    Owned<SceneItem2DNetwork> item(new SceneItem2DNetwork);
    const double a[2] = {f.X(0.55), f.Y(0.55)}, b[2] = {f.X(4.55), f.Y(3.55)}, c[2] = {f.X(9.05), f.Y(0.55)};
    item->m_network.AddLine(a, b);
    item->m_network.AddLine(b, c);
    item->m_network.SetPenStyle(PS_DASH);
    item->SetColor(10, 20, 30);
    rc.SetLineWidthParam(3);
    const BYTE before[3] = {rc.m_rgbCurrent[0], rc.m_rgbCurrent[1], rc.m_rgbCurrent[2]};
    HGDIOBJ pen = CurrentPen();
    const size_t from = rec().size();
    item->Draw(&rc);
    ASSERT_EQ(rec().size() - from, 4u);
    const POINT want[4] = {Px(0.55, 0.55), Px(4.55, 3.55), Px(4.55, 3.55), Px(9.05, 0.55)};
    for (size_t i = 0; i < 4; ++i) {
      const Record& r = rec()[from + i];
      EXPECT_EQ(r.op, i % 2 == 0 ? Op::MoveTo : Op::LineTo) << i;
      EXPECT_TRUE(Same(r.points[0], want[i])) << i << ": " << Str(r.points[0]);
      EXPECT_EQ(r.state.pen.style, PS_DASH);
      EXPECT_EQ(r.state.pen.width, 3);
      EXPECT_EQ(r.state.pen.color, RGB(10, 20, 30));
    }
    // The render context's colour and the device's pen come back.
    EXPECT_EQ(rc.m_rgbCurrent[0], before[0]);
    EXPECT_EQ(rc.m_rgbCurrent[2], before[2]);
    EXPECT_EQ(CurrentPen(), pen);
    EXPECT_FALSE(item->AreAnglesDone());
  }
}

TEST_F(NetworkDraw, InterpolatedNetworkDrawsItsStripsAndASingleLineStraight) {
  rc.m_bAngleLabels = false;
  Look({1, 0, 0});
  Owned<SceneItem2DNetwork> item(new SceneItem2DNetwork);
  // A chain of three lines and, apart, a single line.
  const double p[4][2] = {{0.55, 0.55}, {2.55, 0.55}, {4.55, 0.55}, {6.55, 0.55}};
  for (int i = 0; i < 3; ++i) item->m_network.AddLine(p[i], p[i + 1]);
  const double s0[2] = {1.05, 4.05}, s1[2] = {5.05, 4.05};
  item->m_network.AddLine(s0, s1);
  item->SetInterpolated(true);
  item->Draw(&rc);
  ASSERT_NE(item->GetIsolatedStrips(), nullptr);
  EXPECT_EQ(item->GetIsolatedStrips()->GetCount(), 2);
  const std::vector<POINT> ends = LineEnds();
  ASSERT_EQ(ends.size(), 16u);
  EXPECT_TRUE(Same(ends[14], Px(6.55, 0.55)));
  EXPECT_TRUE(Same(ends[15], Px(5.05, 4.05)));
  EXPECT_EQ(rec().back().state.pen.width, 1);

  // Recompiled strips replace the old ones (no leak), and a copy compiles
  // its own.
  item->CompileIsolatedStrips();
  item->CompileIsolatedStrips();
  EXPECT_EQ(item->GetIsolatedStrips()->GetCount(), 2);
  Owned<SceneItem2DNetwork> copy(new SceneItem2DNetwork);
  copy->Copy(item.get());
  EXPECT_TRUE(copy->IsInterpolated());
  ASSERT_NE(copy->GetIsolatedStrips(), nullptr);
  EXPECT_EQ(copy->GetIsolatedStrips()->GetCount(), 2);
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

// A branching network (a grid with diagonals): every line is drawn once,
// in five steps inside a strip of several lines, straight in a strip of one.
TEST_F(NetworkDraw, InterpolatedGridDrawsEveryLineOfItsStrips) {
  rc.m_bAngleLabels = false;
  Look({1, 0, 0});
  Owned<SceneItem2DNetwork> item(new SceneItem2DNetwork);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 8; ++i) {
      const double p[2] = {0.55 + i, 0.55 + j}, r[2] = {1.55 + i, 0.55 + j}, u[2] = {0.55 + i, 1.55 + j},
                   d[2] = {1.55 + i, 1.55 + j};
      item->m_network.AddLine(p, r);
      item->m_network.AddLine(p, u);
      if ((i + j) % 3 == 0) item->m_network.AddLine(p, d);
    }
  item->SetInterpolated(true);
  item->Draw(&rc);
  ASSERT_NE(item->GetIsolatedStrips(), nullptr);
  size_t expected = 0, lines = 0;
  for (POSITION p = item->GetIsolatedStrips()->GetHeadPosition(); p != nullptr;) {
    const auto* strip = static_cast<const MLineStrip*>(item->GetIsolatedStrips()->GetNext(p));
    const size_t n = static_cast<size_t>(strip->GetCount());
    lines += n;
    expected += n == 1 ? 1 : 5 * n;
  }
  EXPECT_EQ(lines, static_cast<size_t>(item->m_network.GetCount()));
  EXPECT_EQ(LineEnds().size(), expected);
  // Every point drawn lies in the network's box, grown by a unit.
  for (const POINT& q : LineEnds()) {
    EXPECT_GE(q.x, 0);
    EXPECT_LE(q.x, 100);
    EXPECT_GE(q.y, 0);
    EXPECT_LE(q.y, 50);
  }
}

TEST_F(NetworkDraw, HiddenItemDrawsOnlyItsChildren) {
  rc.m_bAngleLabels = false;
  Look({1, 0, 0});
  Owned<SceneItem2DNetwork> item(new SceneItem2DNetwork);
  const double a[2] = {0.55, 0.55}, b[2] = {4.55, 3.55};
  item->m_network.AddLine(a, b);
  auto* text = new SceneItem2DText(CString("child"));
  text->SetLocation(Point2D(1.05, 2.05));
  item->AddChild(text);
  item->SetVisible(false);
  item->Draw(&rc);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0]->text, "child");
  EXPECT_TRUE(LineEnds().empty());
}

// ================================================================ angle labels

struct AngleCase {
  const char* name;
  double degrees;     // the corner's opening
  const char* label;  // null: no label
};
void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }

using AngleLabels = FramedRc;

TEST_F(AngleLabels, RoundingTable) {
  const AngleCase cases[] = {
      {"right angle", 90.0, nullptr},   {"straight", 180.0, nullptr}, {"rounds to 90", 89.6, nullptr},
      {"rounds to 89", 89.4, "89"},     {"acute", 45.0, "45"},        {"obtuse", 135.2, "135"},
      {"rounds up", 30.6, "31"},
  };
  for (const AngleCase& c : cases) {
    for (const Frame& f : testutil::Frames()) {
      SCOPED_TRACE(std::string(c.name) + " " + f.Name());
      Look(f);
      Owned<SceneItem2DNetwork> item(new SceneItem2DNetwork);
      AddCorner(*item.get(), f, 5.05, 1.05, 0.0, c.degrees * TUL_PI / 180.0);
      const size_t from = rec().size();
      item->Draw(&rc);
      EXPECT_TRUE(item->AreAnglesDone());
      std::vector<const Record*> texts;
      for (size_t i = from; i < rec().size(); ++i)
        if (rec()[i].op == Op::Text) texts.push_back(&rec()[i]);
      if (c.label == nullptr) {
        EXPECT_EQ(item->GetChildCount(), 0);
        EXPECT_TRUE(texts.empty());
        continue;
      }
      ASSERT_EQ(item->GetChildCount(), 1);
      SceneItem2D* child = item->GetChild(0);
      EXPECT_TRUE(child->m_bGenerated);
      EXPECT_EQ(child->GetLayer(), eLayer2DAngleLabels);
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0]->text, c.label);
    }
  }
}

// The label sits in its corner, two pixels from both sides, sized in the
// font it is drawn with: the drawn text's own extent, measured on the
// device in the drawn font, closes the box against the sides.
TEST_F(AngleLabels, MeasuredInTheFontTheyAreDrawnWith) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    Look(f);
    if (rc.m_pSpecsLabel == nullptr) rc.m_pSpecsLabel = new FontSpecs("Courier New", 600);
    rc.m_rgbLabel[0] = 200;
    rc.m_rgbLabel[1] = 0;
    rc.m_rgbLabel[2] = 100;
    Owned<SceneItem2DNetwork> item(new SceneItem2DNetwork);
    // A corner of 45 degrees opening to the left of (8.05, 0.55): one side
    // along -x, the other at 135 degrees.
    AddCorner(*item.get(), f, 8.05, 0.55, TUL_PI, 0.75 * TUL_PI);
    const size_t from = rec().size();
    item->Draw(&rc);
    std::vector<const Record*> texts;
    for (size_t i = from; i < rec().size(); ++i)
      if (rec()[i].op == Op::Text) texts.push_back(&rec()[i]);
    ASSERT_EQ(texts.size(), 1u);
    const Record& t = *texts[0];
    EXPECT_EQ(t.text, "45");
    EXPECT_STREQ(t.state.font.lfFaceName, "Courier New");
    EXPECT_EQ(t.state.textColor, RGB(200, 0, 100));

    // The drawn extent, in the drawn font.
    HFONT font = CreateFontIndirectA(&t.state.font);
    HGDIOBJ old = SelectObject(dc.m_hDC, font);
    SIZE size{};
    GetTextExtentPoint32A(dc.m_hDC, "45", 2, &size);
    SelectObject(dc.m_hDC, old);
    DeleteObject(font);
    ASSERT_GT(size.cx, 10);

    // In pixels: the box's bottom 2 pixels above the horizontal side; its
    // upper right corner 2 pixels (each way) off the 135-degree side,
    // which runs through the apex pixel with slope -1.
    const POINT apex = Px(8.05, 0.55);
    const POINT at = t.points[0];
    const LONG bottom = at.y + size.cy + 2, right = at.x + size.cx + 2, top = at.y - 2;
    EXPECT_NEAR(bottom, apex.y, 2) << "bottom " << bottom << " apex " << apex.y;
    // On the 135-degree side, x - apex.x = (apex.y - y) * -1.
    EXPECT_NEAR(right - apex.x, -(apex.y - top), 3) << Str(at) << " size " << size.cx << "x" << size.cy;
  }
}

// A corner that holds a whole quadrant takes the label's box with its
// corner at the apex: the text starts two pixels right of the apex, its
// cell ends two pixels above it.
TEST_F(AngleLabels, WideCornerPutsTheLabelAtTheApex) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    Look(f);
    Owned<SceneItem2DNetwork> item(new SceneItem2DNetwork);
    AddCorner(*item.get(), f, 2.05, 1.05, 0.0, 120.0 * TUL_PI / 180.0);
    const size_t from = rec().size();
    item->Draw(&rc);
    const Record* text = nullptr;
    for (size_t i = from; i < rec().size(); ++i)
      if (rec()[i].op == Op::Text) text = &rec()[i];
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "120");
    EXPECT_STREQ(text->state.font.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&text->state.font);
    HGDIOBJ old = SelectObject(dc.m_hDC, font);
    SIZE size{};
    GetTextExtentPoint32A(dc.m_hDC, "120", 3, &size);
    SelectObject(dc.m_hDC, old);
    DeleteObject(font);
    const POINT apex = Px(2.05, 1.05);
    EXPECT_NEAR(text->points[0].x, apex.x + 2, 1);
    EXPECT_NEAR(text->points[0].y, apex.y - size.cy - 2, 1);
    // The lines themselves, drawn before the label.
    const std::vector<POINT> ends = LineEnds(from);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_TRUE(Same(ends[0], Px(4.05, 1.05))) << Str(ends[0]);
  }
}

TEST_F(AngleLabels, WaitForTheFlagAndForADeviceContext) {
  Look({1, 0, 0});
  Owned<SceneItem2DNetwork> item(new SceneItem2DNetwork);
  AddCorner(*item.get(), {1, 0, 0}, 5.05, 1.05, 0.0, TUL_PI / 4);

  rc.m_bAngleLabels = false;
  item->Draw(&rc);
  EXPECT_FALSE(item->AreAnglesDone());
  EXPECT_EQ(item->GetChildCount(), 0);

  // No device context to measure on: nothing generated, tried again later.
  rc.m_bAngleLabels = true;
  rc.m_pDC = nullptr;
  item->Draw(&rc);
  EXPECT_FALSE(item->AreAnglesDone());
  EXPECT_EQ(item->GetChildCount(), 0);
  EXPECT_FALSE(item->CompileAngles(&rc, Point2D()));
  EXPECT_FALSE(item->CompileAngles(nullptr, Point2D()));

  rc.m_pDC = &dc;
  item->Draw(&rc);
  EXPECT_TRUE(item->AreAnglesDone());
  ASSERT_EQ(item->GetChildCount(), 1);

  // Generated once; Reset regenerates them in place of the old ones, and a
  // child of the caller's stays.
  auto* own = new SceneItem2DText(CString("own"));
  item->AddChild(own);
  item->Draw(&rc);
  EXPECT_EQ(item->GetChildCount(), 2);
  item->Reset();
  item->Draw(&rc);
  ASSERT_EQ(item->GetChildCount(), 2);
  EXPECT_EQ(item->GetChild(0), own);
  EXPECT_TRUE(item->GetChild(1)->m_bGenerated);

  // Primary nodes are skipped on request.
  rc.m_bSkipPrimaryAngles = true;
  for (POSITION p = item->m_network.GetNodes().GetHeadPosition(); p != nullptr;)
    item->m_network.GetNodes().GetNext(p)->SetPrimary(true);
  item->Reset();
  item->Draw(&rc);
  EXPECT_EQ(item->GetChildCount(), 1);
}

TEST_F(AngleLabels, ReplicateCarriesEveryLabel) {
  rc.m_rangeView = RangeR12D(0, 200, 0, 100);
  rc.m_rcClip = CRect(0, 0, 2000, 1000);
  Owned<SceneItem2DNetwork> item(new SceneItem2DNetwork);
  // 300 corners of 60 degrees.
  for (int k = 0; k < 300; ++k)
    AddCorner(*item.get(), {1, 0, 0}, 5.0 + (k % 30) * 6.0, 5.0 + (k / 30) * 9.0, 0.0, TUL_PI / 3);
  item->Draw(&rc);
  ASSERT_EQ(item->GetChildCount(), 300);
  Owned<SceneItem2D> replica(item->Replicate());
  ASSERT_TRUE(replica->IsKindOf(RUNTIME_CLASS(SceneItem2DNetwork)));
  ASSERT_EQ(replica->GetChildCount(), 300);
  for (INT_PTR i = 0; i < 300; ++i) {
    auto* a = static_cast<SceneItem2DText*>(item->GetChild(i));
    auto* b = static_cast<SceneItem2DText*>(replica->GetChild(i));
    ASSERT_NE(a, b);
    EXPECT_EQ(b->GetText(), CString("60"));
    EXPECT_DOUBLE_EQ(b->GetLocation().m_x, a->GetLocation().m_x);
  }
  auto* net = static_cast<SceneItem2DNetwork*>(replica.get());
  EXPECT_EQ(net->m_network.GetCount(), 600);
  EXPECT_NE(net->m_network.GetHead(), item->m_network.GetHead());
}

// ================================================================ breaks and copies

TEST(SceneItem2DNetwork, BreakWorksOnAFreshCopyEachTime) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    Owned<SceneItem2DNetwork> item(new SceneItem2DNetwork);
    const double a[2] = {f.X(0), f.Y(0)}, b[2] = {f.X(10), f.Y(0)};
    item->m_network.AddLine(a, b);
    item->m_network.InitEx();
    ASSERT_TRUE(item->Break(0, RangeR1(f.X(2), f.X(4)), 0.5 * f.s));
    NetworkMLine* drawn = item->GetDrawn();
    ASSERT_NE(drawn, &item->m_network);
    EXPECT_EQ(drawn->GetCount(), 2);
    RangeR12D box;
    drawn->GetBounds(box);
    EXPECT_NEAR(box[0].GetMax(), f.X(8.5), 1e-9 * f.Magnitude(10));
    // The own network is never broken.
    EXPECT_EQ(item->m_network.GetCount(), 1);
    item->GetBoundingRectangle(box);
    EXPECT_NEAR(box[0].GetMax(), f.X(10), f.Tol());

    // A second break starts again from the own network, in the same copy.
    ASSERT_TRUE(item->Break(0, RangeR1(f.X(6), f.X(9)), f.s));
    EXPECT_EQ(item->GetDrawn(), drawn);
    EXPECT_EQ(drawn->GetCount(), 2);
    drawn->GetBounds(box);
    EXPECT_NEAR(box[0].GetMax(), f.X(8), 1e-9 * f.Magnitude(10));

    // A copy of an item drawing a broken copy draws a broken copy too; of
    // one drawing its own network, its own.
    Owned<SceneItem2DNetwork> copy(new SceneItem2DNetwork);
    copy->Copy(item.get());
    ASSERT_NE(copy->GetDrawn(), &copy->m_network);
    EXPECT_EQ(copy->GetDrawn()->GetCount(), 2);
    EXPECT_EQ(copy->m_network.GetCount(), 1);
    item->ResetDerivedAttributes();
    EXPECT_EQ(item->GetDrawn(), &item->m_network);
    copy->Copy(item.get());
    EXPECT_EQ(copy->GetDrawn(), &copy->m_network);
  }
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

TEST(SceneItem2DNetwork, StateQueriesAndInterpolationOfChildren) {
  Owned<SceneItem2DNetwork> item(new SceneItem2DNetwork);
  EXPECT_EQ(item->m_eType, SceneItem2D::eTypeNetwork);
  EXPECT_TRUE(item->IsEmpty());
  item->m_network.AddPoint(1, 1);
  EXPECT_FALSE(item->IsEmpty());
  const double a[2] = {0, 0}, b[2] = {3, 4};
  item->m_network.AddLine(a, b);
  item->SetModifiedNow();
  DWORD stamp = 0;
  for (POSITION p = item->m_network.GetHeadPosition(); p != nullptr;)
    stamp = std::max(stamp, item->m_network.GetNext(p)->GetTimeModified());
  for (POSITION p = item->m_network.GetNodes().GetHeadPosition(); p != nullptr;)
    stamp = std::max(stamp, item->m_network.GetNodes().GetNext(p)->GetTimeModified());
  EXPECT_TRUE(item->IsModified(stamp - 1));
  EXPECT_FALSE(item->IsModified(stamp));
  EXPECT_TRUE(item->IsValid());

  auto* child = new SceneItem2DNetwork;
  auto* text = new SceneItem2DText;
  item->AddChild(child);
  item->AddChild(text);
  item->SetInterpolated(true);
  EXPECT_TRUE(item->IsInterpolated());
  EXPECT_TRUE(child->IsInterpolated());
  item->SetInterpolated(false);
  EXPECT_FALSE(child->IsInterpolated());

  // IItem reference counts are the item's.
  IItem* iitem = nullptr;
  ASSERT_EQ(item->QueryInterface(IID_IItem, reinterpret_cast<void**>(&iitem)), S_OK);
  EXPECT_EQ(item->GetRefCount(), 2);
  EXPECT_EQ(iitem->Release(), 1u);
}

// ================================================================ selection on line items

namespace {

// A selection as a pick in the item would fill it: the item's record and,
// under it, the given points and lines.
void Pick(Selection& sel, SceneItem2D* item, const std::vector<Point2D*>& points, const std::vector<MLine*>& lines) {
  auto* parent = new SelectionItemEx(item, SelectionItem::eItemTypeSceneItem);
  sel.AddTail(parent);
  for (Point2D* p : points) {
    auto* r = new SelectionItemEx(p, SelectionItem::eItemType2DPoint);
    r->m_pParent = parent;
    sel.AddTail(r);
  }
  for (MLine* l : lines) {
    auto* r = new SelectionItemEx(l, SelectionItem::eItemTypeMLine);
    r->m_pParent = parent;
    sel.AddTail(r);
  }
}

}  // namespace

TEST(SelectionOnLineItems, DeleteTakesAPointBeforeALine) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    Owned<SceneItem2DLine> item(new SceneItem2DLine);
    MLineStrip* strip = item->GetStrip();
    for (double x : {0.0, 1.0, 2.0, 3.0}) strip->AddPoint(f.X(x), f.Y(x * x));
    Point2D* middle = strip->GetConnector(1);
    MLine* last = strip->GetTail();

    Selection sel;
    Pick(sel, item.get(), {middle}, {last});
    middle->SetSelected(true);
    EXPECT_EQ(sel.Delete(), 1);
    EXPECT_TRUE(sel.IsEmpty());
    ASSERT_EQ(strip->GetConnectorCount(), 3);
    testutil::ExpectPoint(*strip->GetConnector(1), f.X(2), f.Y(4), f.Tol(10), "joined");
    EXPECT_TRUE(strip->IsValidMin());

    Pick(sel, item.get(), {}, {strip->GetTail()});
    EXPECT_EQ(sel.Delete(), 2);
    EXPECT_EQ(strip->GetCount(), 1);
    EXPECT_TRUE(sel.IsEmpty());

    // Not a line item's pick: nothing deleted, the records gone all the same.
    Owned<SceneItem2DNetwork> other(new SceneItem2DNetwork);
    Pick(sel, other.get(), {strip->GetConnector(0)}, {});
    EXPECT_EQ(sel.Delete(), 1);
    EXPECT_EQ(strip->GetConnectorCount(), 2);
    EXPECT_EQ(sel.Delete(), 0);
  }
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

TEST(SelectionOnLineItems, BreakSplitsThePickedLinesInTheirMiddle) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    Owned<SceneItem2DLine> item(new SceneItem2DLine);
    MLineStrip* strip = item->GetStrip();
    strip->AddPoint(f.X(0), f.Y(0));
    strip->AddPoint(f.X(4), f.Y(0));
    strip->AddArc(f.X(4), f.Y(4), 0.5 / f.s);
    MLine* first = strip->GetHead();
    MLine* arc = strip->GetTail();
    first->SetSelected(true);
    Selection sel;
    Pick(sel, item.get(), {strip->GetConnector(0)}, {first, arc});
    sel.Break();
    EXPECT_TRUE(sel.IsEmpty());
    ASSERT_EQ(strip->GetCount(), 4);
    EXPECT_FALSE(first->IsSelected());
    testutil::ExpectPoint(*strip->GetConnector(1), f.X(2), f.Y(0), f.Tol(10), "segment's middle");
    // The half circle from (4, 0) to (4, 4) about (4, 2), split half way
    // round.
    testutil::ExpectPoint(*strip->GetConnector(3), f.X(6), f.Y(2), 1e-9 * f.Magnitude(10), "arc's middle");
    EXPECT_TRUE(strip->IsValidMin());

    // Lines picked elsewhere split nothing.
    Owned<SceneItem2DNetwork> other(new SceneItem2DNetwork);
    Pick(sel, other.get(), {}, {strip->GetHead()});
    sel.Break();
    EXPECT_EQ(strip->GetCount(), 4);
  }
}

// ================================================================ picking in a line item

struct PickCase {
  const char* name;
  double cx, cy;        // the pick circle's centre in the item's frame (radius 1)
  bool marking;
  std::string expected;  // records in order: I item, P<k> connector k, E<k> element k
};
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

// The strip (0, 0) - (4, 0) - (4, 4) in the frame of an item located at
// (10, 5) with its x axis along y; the pick circles are given in the
// item's frame and placed in the world.
TEST(SceneItem2DLineSelection, PlacesAroundEndAndMiddlePoints) {
  const PickCase cases[] = {
      {"end point, marking off", 0, 0, false, "I P0 E0"},
      {"end point, marking on", 0, 0, true, "I P0"},
      {"middle point, marking off", 4, 0, false, "I P1 E0 E1"},
      {"middle point, marking on", 4, 0, true, "I P1"},
      {"across the first element", 2, 0.5, true, "I E0"},
      {"near the corner, inside it", 3.5, 0.5, false, "I P1 E0 E1"},
      {"nothing", 8, 8, false, ""},
  };
  for (const PickCase& c : cases) {
    for (const Frame& f : testutil::Frames()) {
      SCOPED_TRACE(std::string(c.name) + " " + f.Name());
      Owned<SceneItem2DLine> item(new SceneItem2DLine);
      MLineStrip* strip = item->GetStrip();
      strip->AddPoint(0, 0);
      strip->AddPoint(4 * f.s, 0);
      strip->AddPoint(4 * f.s, 4 * f.s);
      const double lx = f.X(10), ly = f.Y(5);
      item->SetLocation(Point2D(lx, ly));
      item->SetDirX(Point2D(0, 1));
      // A connector selected before the pick stays so; the others stay clear.
      strip->GetConnector(2)->SetSelected(true);

      PlaceCircle place;
      place.GetCircle().SetCentre(lx - c.cy * f.s, ly + c.cx * f.s);
      place.GetCircle().SetR(f.s);
      Selection sel;
      sel.m_bMarking = c.marking;
      item->GetSelection(place, sel);

      std::string got;
      for (POSITION p = sel.GetHeadPosition(); p != nullptr;) {
        const SelectionItemEx* r = sel.GetNext(p);
        if (!got.empty()) got += " ";
        if (r->m_nType == SelectionItem::eItemTypeSceneItem) {
          EXPECT_EQ(r->m_pObject, static_cast<void*>(static_cast<SceneItem2D*>(item.get())));
          EXPECT_EQ(r->m_pParent, nullptr);
          got += "I";
        } else {
          EXPECT_TRUE(r->m_pParent != nullptr && r->m_pParent->m_nType == SelectionItem::eItemTypeSceneItem);
          if (r->m_nType == SelectionItem::eItemType2DPoint)
            got += "P" + std::to_string(strip->GetConnectorIndex(static_cast<Point2D*>(r->m_pObject)));
          else
            got += "E" + std::to_string(strip->GetIndex(static_cast<MLine*>(r->m_pObject)));
        }
      }
      EXPECT_EQ(got, c.expected);
      EXPECT_FALSE(strip->GetConnector(0)->IsSelected());
      EXPECT_FALSE(strip->GetConnector(1)->IsSelected());
      EXPECT_TRUE(strip->GetConnector(2)->IsSelected());
      sel.Clear();
    }
  }
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

// A pick in the item, then Delete: the picked point leaves the strip.
TEST(SceneItem2DLineSelection, PickedPointIsDeleted) {
  Owned<SceneItem2DLine> item(new SceneItem2DLine);
  MLineStrip* strip = item->GetStrip();
  for (double x : {0.0, 2.0, 4.0, 6.0}) strip->AddPoint(x, x == 2.0 ? 1.0 : 0.0);
  PlaceCircle place;
  place.GetCircle().SetCentre(2, 1);
  place.GetCircle().SetR(0.5);
  Selection sel;
  item->GetSelection(place, sel);
  ASSERT_EQ(sel.GetCount(), 2);
  EXPECT_EQ(sel.Delete(), 1);
  EXPECT_TRUE(sel.IsEmpty());
  ASSERT_EQ(strip->GetConnectorCount(), 3);
  EXPECT_DOUBLE_EQ(strip->GetConnector(1)->m_x, 4.0);

  // Marking off: the point and both elements; Break splits the elements.
  place.GetCircle().SetCentre(4, 0);
  sel.m_bMarking = false;
  item->GetSelection(place, sel);
  ASSERT_EQ(sel.GetCount(), 4);
  sel.Break();
  EXPECT_TRUE(sel.IsEmpty());
  EXPECT_EQ(strip->GetCount(), 4);
  EXPECT_DOUBLE_EQ(strip->GetConnector(1)->m_x, 2.0);
  EXPECT_DOUBLE_EQ(strip->GetConnector(3)->m_x, 5.0);
}
