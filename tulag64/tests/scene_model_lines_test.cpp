// The 2D model's operations on its line, network and measurement items: new
// lines and their loops, point display and selection flags, elements listed
// at a point, distances and snapping to the networks at every scale and
// offset (and the measurements that snap through them), the measurement
// under a pixel, line strips made through IModel_Tul with their reference
// counts, and the builder that draws strokes into the model's line items.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/base/LibState.h"
#include "geometry/base/Point2D.h"
#include "geometry/networks/Selection.h"
#include "geometry/strips/MLinePair.h"
#include "geometry/strips/MLineStrip.h"
#include "scene/items/Model2D.h"
#include "scene/items/Model2dBuilder.h"
#include "scene/items/SceneItem2DLine.h"
#include "scene/items/SceneItem2DMeasurement.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "scene/items/SceneItem2DText.h"
#include "scene/render/RC2D.h"
#include "tests/support/Frames.h"
#include "tests/support/RecordingRc.h"
#include "tulbl64/numeric.h"

using namespace Ovo;
using testutil::Frame;

namespace {

struct ModelRc : testutil::RecordingRc {
  Model2D model;
  ModelRc() {
    model.SetByVal(true);
    rc.m_rcClip = CRect(0, 0, 400, 200);
    rc.m_rangeView = RangeR12D(0, 10, 0, 5);
  }
  SceneItem2DMeasurement* AddMeasurement(double x0, double x1, double y) {
    auto* m = new SceneItem2DMeasurement;
    m->SetPointCount(2);
    m->SetPoint(0, Point2D(x0, y));
    m->SetPoint(1, Point2D(x1, y));
    m->m_dir.Set(0, 1);
    model.AddTail(static_cast<SceneItem2D*>(m));
    return m;
  }
};

CPoint Centre(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// An embedded model (as its owner holds it).
struct HeldModel {
  Model2D model;
  HeldModel() { model.SetByVal(true); }
};

// A network item appended to the model: an L of two lines through a frame,
// (0, 0) - (4, 0) - (4, 3).
SceneItem2DNetwork* AddL(Model2D& model, const Frame& f) {
  auto* net = new SceneItem2DNetwork;
  const double a[2] = {f.X(0), f.Y(0)}, b[2] = {f.X(4), f.Y(0)}, c[2] = {f.X(4), f.Y(3)};
  MLine* first = net->m_network.AddLine(a, b);
  net->m_network.AddLine(first->GetQ(), net->m_network.AddPoint(c[0], c[1]));
  model.AddTail(static_cast<SceneItem2D*>(net));
  return net;
}

// A line item with an own strip through the points, appended.
SceneItem2DLine* AddStrip(Model2D& model, std::vector<Point2D> points) {
  SceneItem2DLine* line = model.AddNewLine(nullptr);
  for (const Point2D& p : points) line->GetStrip()->AddPoint(p.m_x, p.m_y, MLine::eTypeLine);
  return line;
}

}  // namespace

TEST_F(ModelRc, SelectMeasurementFindsTheFirstBoxUnderThePixel) {
  // An item that says it is of the measurement kind but is of another class
  // is passed over (its box is not read).
  auto* impostor = new SceneItem2DText;
  impostor->m_eType = SceneItem2D::eTypeMeasurement;
  model.AddTail(static_cast<SceneItem2D*>(impostor));
  SceneItem2DMeasurement* low = AddMeasurement(1, 9, 1);
  SceneItem2DMeasurement* high = AddMeasurement(1, 9, 3);
  SceneItem2DMeasurement* overlapping = AddMeasurement(1, 9, 3);
  // Nothing drawn yet: no box holds anything.
  EXPECT_EQ(model.SelectMeasurement(CPoint(0, 0)), nullptr);
  model.Draw(&rc);
  ASSERT_LT(low->m_rcText.left, low->m_rcText.right);
  EXPECT_EQ(model.SelectMeasurement(Centre(low->m_rcText)), low);
  // Two boxes at the same place: the first in the list.
  EXPECT_EQ(model.SelectMeasurement(Centre(high->m_rcText)), high);
  EXPECT_EQ(model.SelectMeasurement(Centre(overlapping->m_rcText)), high);
  // Beside every box.
  EXPECT_EQ(model.SelectMeasurement(CPoint(low->m_rcText.right, Centre(low->m_rcText).y)), nullptr);
  EXPECT_EQ(model.SelectMeasurement(CPoint(1, 1)), nullptr);
  // A box stays where the item was drawn last.
  high->SetVisible(false);
  EXPECT_EQ(model.SelectMeasurement(Centre(high->m_rcText)), high);
}

// ---------------------------------------------------------------- line items

TEST(Model2DLines, NewLinesOwnOrBorrowTheirStripAndFollowRenderPoints) {
  HeldModel h;
  SceneItem2DLine* own = h.model.AddNewLine(nullptr);
  ASSERT_NE(own->GetStrip(), nullptr);
  EXPECT_TRUE(own->OwnsStrip());
  EXPECT_FALSE(own->m_bRenderPoints);
  EXPECT_EQ(own->GetRefCount(), 1);  // the model's

  // SetRenderPoints reaches the items there and the ones made later.
  h.model.SetRenderPoints(true);
  EXPECT_TRUE(own->m_bRenderPoints);
  MLineStrip borrowed;
  SceneItem2DLine* onBorrowed = h.model.AddNewLine(&borrowed);
  EXPECT_EQ(onBorrowed->GetStrip(), &borrowed);
  EXPECT_FALSE(onBorrowed->OwnsStrip());
  EXPECT_TRUE(onBorrowed->m_bRenderPoints);
  h.model.SetRenderPoints(false);
  EXPECT_FALSE(own->m_bRenderPoints);
  EXPECT_FALSE(onBorrowed->m_bRenderPoints);
  EXPECT_FALSE(h.model.AddNewLine(nullptr)->m_bRenderPoints);

  // BeginLine: a new item whose strip starts at the point.
  MLineStrip* strip = h.model.BeginLine(2.5, -1, MLine::eTypeLine);
  ASSERT_EQ(h.model.GetCount(), 4);
  auto* began = static_cast<SceneItem2DLine*>(h.model.GetItem(3));
  EXPECT_EQ(began->GetStrip(), strip);
  ASSERT_EQ(strip->GetConnectors().GetCount(), 1);
  EXPECT_EQ(strip->GetConnector(0)->m_x, 2.5);
  EXPECT_EQ(strip->GetConnector(0)->m_y, -1.0);

  // Selection wanted or not, in green.
  h.model.AddNewText();
  h.model.SetWantSelection(true);
  EXPECT_TRUE(own->m_bWantSelection);
  EXPECT_EQ(own->m_rgbSelected[0], 0);
  EXPECT_EQ(own->m_rgbSelected[1], 255);
  EXPECT_EQ(own->m_rgbSelected[2], 0);
  h.model.SetWantSelection(false);
  EXPECT_FALSE(began->m_bWantSelection);
  h.model.Clear();
  EXPECT_TRUE(borrowed.IsEmptyStrip());  // the borrowed strip outlives its item
}

TEST(Model2DLines, LoopsCloseOnlyWhereTheyCan) {
  HeldModel h;
  SceneItem2DLine* open = AddStrip(h.model, {{0, 0}, {2, 0}, {2, 1}});
  SceneItem2DLine* single = AddStrip(h.model, {{5, 5}, {6, 5}});
  h.model.AddNewText();
  EXPECT_TRUE(h.model.CanCloseLoops());
  h.model.CloseLoops();
  EXPECT_TRUE(open->GetStrip()->IsClosed());
  EXPECT_EQ(open->GetStrip()->GetCount(), 3);
  // The closing line runs from the last point back to the first.
  MLine* closing = open->GetStrip()->GetElement(2);
  EXPECT_EQ(closing->GetQ(), open->GetStrip()->GetConnector(0));
  EXPECT_FALSE(single->GetStrip()->IsClosed());
  EXPECT_EQ(single->GetStrip()->GetCount(), 1);
  EXPECT_FALSE(h.model.CanCloseLoops());
  h.model.CloseLoops();
  EXPECT_EQ(open->GetStrip()->GetCount(), 3);

  HeldModel none;
  none.model.AddNewText();
  EXPECT_FALSE(none.model.CanCloseLoops());
}

TEST(Model2DLines, ElementsListedFromListedLineItemsOnly) {
  HeldModel h;
  SceneItem2DLine* a = AddStrip(h.model, {{0, 0}, {4, 0}});
  SceneItem2DLine* b = AddStrip(h.model, {{2, -1}, {2, 1}});
  SceneItem2DLine* far = AddStrip(h.model, {{10, 10}, {11, 10}});
  SelectionBase items;
  // (2, 0) lies inside a's element and b's element.
  EXPECT_TRUE(h.model.ListElementsAt(Point2D(2, 0), 1e-6, items));
  ASSERT_EQ(items.GetCount(), 2);
  EXPECT_EQ(items.GetHead()->m_pObject, a->GetStrip()->GetElement(0));
  EXPECT_EQ(items.GetTail()->m_pObject, b->GetStrip()->GetElement(0));
  items.Clear();
  b->m_bListed = false;
  EXPECT_TRUE(h.model.ListElementsAt(Point2D(2, 0), 1e-6, items));
  EXPECT_EQ(items.GetCount(), 1);
  items.Clear();
  EXPECT_FALSE(h.model.ListElementsAt(Point2D(7, 7), 1e-6, items));
  EXPECT_TRUE(items.IsEmpty());
  EXPECT_NE(far, nullptr);
}

// ---------------------------------------------------------------- distances and snapping

struct SnapCase {
  const char* name;
  double x, y;           // the point (local)
  double dNodes, dLines; // snap distances (local)
  double ex, ey;         // where it ends (local)
};
void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }

class Model2DSnap : public ::testing::TestWithParam<SnapCase> {};

// On the L (0, 0) - (4, 0) - (4, 3), at every scale and offset.
TEST_P(Model2DSnap, NodesFirstThenLines) {
  const SnapCase& c = GetParam();
  for (const Frame& f : testutil::Frames()) {
    HeldModel h;
    h.model.AddNewText();  // other kinds are no snap targets
    AddL(h.model, f);
    Point2D p(f.X(c.x), f.Y(c.y));
    h.model.Snap(p, c.dNodes * f.s, c.dLines * f.s);
    EXPECT_NEAR(p.m_x, f.X(c.ex), f.Tol()) << f.Name();
    EXPECT_NEAR(p.m_y, f.Y(c.ey), f.Tol()) << f.Name();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Model2DSnap,
    ::testing::Values(
        SnapCase{"near_a_node", 4.3, 0.2, 0.5, 0.5, 4, 0},
        SnapCase{"near_a_line_only", 2, 0.3, 0.5, 0.5, 2, 0},
        SnapCase{"near_nothing", 2, 1, 0.5, 0.5, 2, 1},
        // 0.5 from the corner node and 0.2 from the bottom line: the node.
        SnapCase{"node_half_away_line_closer", 4 - std::sqrt(0.21), 0.2, 1, 1, 4, 0},
        SnapCase{"no_node_step_nearest_line_wins", 3.9, 0.2, 0, 0.5, 4, 0.2},
        SnapCase{"both_steps_off", 4.1, 0.1, 0, 0, 4.1, 0.1},
        SnapCase{"lines_from_the_moved_point", 3.5, 0.1, 1, 0.05, 4, 0},
        SnapCase{"steps_at_the_threshold_skip", 2, 0.5, 0.5, 0.5, 2, 0.5}),
    [](const ::testing::TestParamInfo<SnapCase>& i) { return std::string(i.param.name); });

TEST(Model2DSnap, DistanceOverNetworkItemsOnly) {
  HeldModel h;
  Point2D nearest(-7, -7);
  EXPECT_EQ(h.model.GetDist(Point2D(1, 1), true, &nearest), TUL_UNSET);
  AddStrip(h.model, {{0, 0.5}, {9, 0.5}});  // a line item is no target
  EXPECT_EQ(h.model.GetDist(Point2D(1, 1), false, &nearest), TUL_UNSET);
  EXPECT_EQ(nearest.m_x, -7.0);
  Point2D p(1, 1);
  h.model.Snap(p, 5, 5);
  EXPECT_EQ(p.m_x, 1.0);
  EXPECT_EQ(p.m_y, 1.0);

  // Two networks: the one strictly nearer gives the point; a tie keeps the
  // first.
  AddL(h.model, Frame{1, 0, 0});
  AddL(h.model, Frame{1, 0, 2});  // the same L two higher
  EXPECT_DOUBLE_EQ(h.model.GetDist(Point2D(1, 1.5), false, &nearest), 0.5);
  EXPECT_DOUBLE_EQ(nearest.m_y, 2.0);
  EXPECT_DOUBLE_EQ(h.model.GetDist(Point2D(1, 0.25), true, &nearest), std::hypot(1, 0.25));
  EXPECT_DOUBLE_EQ(nearest.m_y, 0.0);
  EXPECT_DOUBLE_EQ(h.model.GetDist(Point2D(1, 1), false, &nearest), 1.0);
  EXPECT_DOUBLE_EQ(nearest.m_y, 0.0);
  EXPECT_DOUBLE_EQ(h.model.GetDist(Point2D(6, 1), false, nullptr), 2.0);
}

// A measurement snaps its points to the model of the render context within
// the library's snap distances in pixels (7 to nodes, 5 to lines; 40 pixels
// per unit here), then measures the snapped points.
TEST_F(ModelRc, MeasurementSnapsThroughTheRenderContextsModel) {
  AddL(model, Frame{1, 0, 0});
  const std::string units = theStateAnGeo.GetUnits();
  const std::uint8_t decimals = theStateAnGeo.GetDecimals();
  theStateAnGeo.SetUnits("");
  theStateAnGeo.SetDecimals(3);
  struct Case {
    const char* name;
    Point2D p0, p1;
    const char* text;
  };
  const Case cases[] = {
      // 0.15 from (0, 0) (6 px), 0.1 above the bottom line (4 px).
      {"node and line", {0.09, 0.12}, {2.5, 0.1}, "2.500"},
      // Each 0.2 (8 px) from a node and from a line.
      {"beyond both distances", {0, 0.2}, {3.8, 3.0}, "4.720"},
      {"both to nodes", {-0.1, 0.1}, {4.1, 2.9}, "5.000"},
  };
  for (const Case& c : cases) {
    auto* m = new SceneItem2DMeasurement;
    m->SetPointCount(2);
    m->SetPoint(0, c.p0);
    m->SetPoint(1, c.p1);
    model.AddTail(static_cast<SceneItem2D*>(m));
    rc.m_pModel = &model;
    m->Draw(&rc);
    EXPECT_EQ(std::string(m->m_strText.GetString()), c.text) << c.name;
  }
  // Without a model in the render context nothing moves.
  rc.m_pModel = nullptr;
  auto* loose = new SceneItem2DMeasurement;
  loose->SetPointCount(2);
  loose->SetPoint(0, Point2D(0.05, 0.05));
  loose->SetPoint(1, Point2D(4.05, 0.05));
  model.AddTail(static_cast<SceneItem2D*>(loose));
  loose->Draw(&rc);
  EXPECT_EQ(loose->m_pts[0].m_x, 0.05);
  EXPECT_EQ(std::string(loose->m_strText.GetString()), "4.000");
  theStateAnGeo.SetUnits(units);
  theStateAnGeo.SetDecimals(decimals);
}

// ---------------------------------------------------------------- IModel_Tul

TEST(Model2DLines, InterfaceMakesLineStripItems) {
  HeldModel h;
  IModel_Tul* api = nullptr;
  ASSERT_EQ(h.model.QueryInterface(IID_IModel_Tul, reinterpret_cast<void**>(&api)), S_OK);
  h.model.SetRenderPoints(true);
  IItem* item = nullptr;
  ASSERT_EQ(api->AddNewItem(eObjTypeLineStrip, &item), S_OK);
  ASSERT_NE(item, nullptr);
  SceneItem2D* native = SceneItem2D::FromInterface(item);
  ASSERT_NE(native, nullptr);
  ASSERT_TRUE(native->IsKindOf(RUNTIME_CLASS(SceneItem2DLine)));
  auto* line = static_cast<SceneItem2DLine*>(native);
  EXPECT_TRUE(line->OwnsStrip());
  EXPECT_TRUE(line->m_bRenderPoints);
  EXPECT_EQ(h.model.GetItem(0), native);
  EXPECT_EQ(native->GetRefCount(), 2);  // the model's and the caller's
  // The strip answers through the item.
  IUnknown* strip = nullptr;
  ASSERT_EQ(item->QueryInterface(IID_IStrip, reinterpret_cast<void**>(&strip)), S_OK);
  strip->Release();
  EXPECT_EQ(item->Release(), 1u);

  EXPECT_EQ(api->AddNewItem(eObjTypeLineStrip, nullptr), S_OK);
  EXPECT_EQ(h.model.GetCount(), 1);
  IItem* other = &line->m_xItem;
  EXPECT_EQ(api->AddNewItem(eObjTypeLine, &other), S_OK);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(h.model.GetCount(), 1);
  api->Release();
}

// ---------------------------------------------------------------- the builder

TEST(Model2dBuilder, StrokesReuseLineItemsInOrderThenAppend) {
  HeldModel h;
  SceneItem2DLine* first = AddStrip(h.model, {{0, 0}, {1, 0}, {2, 0}});
  first->SetVisible(false);
  SceneItem2DLine* second = AddStrip(h.model, {{9, 9}});
  SceneItem2DLine* third = AddStrip(h.model, {{7, 7}});
  third->SetVisible(false);

  Model2dBuilder builder(&h.model, 10, 20, 30);
  EXPECT_EQ(builder.m_posNext, h.model.GetHeadPosition());

  // Stroke 1 on the first item: its first two points move, the third stays.
  MLineStripBuilder* sb = builder.BeginStrip(0.5, 0.5);
  ASSERT_NE(sb, nullptr);
  sb->Point(1.5, 0.5, MLine::eTypeLine);
  EXPECT_EQ(builder.GetCurItem(), first);
  EXPECT_EQ(sb->GetOwnerItem(), first);
  EXPECT_TRUE(first->IsVisible());
  MLineStrip* s1 = first->GetStrip();
  ASSERT_EQ(s1->GetConnectors().GetCount(), 3);
  EXPECT_EQ(s1->GetConnector(0)->m_x, 0.5);
  EXPECT_EQ(s1->GetConnector(1)->m_x, 1.5);
  EXPECT_EQ(s1->GetConnector(2)->m_x, 2.0);

  // Stroke 2 on the second item, whose strip grows by the further points.
  EXPECT_EQ(builder.BeginStrip(3, 3), sb);
  sb->Point(4, 3, MLine::eTypeLine);
  sb->Point(4, 4, MLine::eTypeArc);
  EXPECT_EQ(builder.GetCurItem(), second);
  MLineStrip* s2 = second->GetStrip();
  ASSERT_EQ(s2->GetConnectors().GetCount(), 3);
  EXPECT_EQ(s2->GetConnector(0)->m_x, 3.0);
  EXPECT_EQ(s2->GetCount(), 2);

  // Stroke 3 on the third item; strokes 4 and 5 append new items in the
  // builder's colours.
  builder.BeginStrip(5, 5);
  EXPECT_EQ(builder.GetCurItem(), third);
  EXPECT_TRUE(third->IsVisible());
  builder.SetVisibleCurItem(false);
  EXPECT_FALSE(third->IsVisible());
  builder.BeginStrip(6, 6);
  SceneItem2DLine* fresh = builder.GetCurItem();
  ASSERT_EQ(h.model.GetCount(), 4);
  EXPECT_EQ(h.model.GetItem(3), fresh);
  EXPECT_EQ(fresh->m_rgbColor[1], 20);
  EXPECT_EQ(fresh->m_rgbSelected[1], 255);
  EXPECT_EQ(fresh->GetStrip()->GetConnector(0)->m_x, 6.0);
  EXPECT_EQ(sb->GetOwnerItem(), fresh);
  builder.BeginStrip(8, 8);
  EXPECT_EQ(h.model.GetCount(), 5);
  EXPECT_NE(builder.GetCurItem(), fresh);
}

TEST(Model2dBuilder, ItemsNotReachedKeepTheirVisibility) {
  HeldModel h;
  SceneItem2DLine* a = AddStrip(h.model, {{0, 0}});
  SceneItem2DLine* b = AddStrip(h.model, {{1, 1}});
  a->SetVisible(false);
  b->SetVisible(false);
  const unsigned char rgb[3] = {1, 2, 3};
  Model2dBuilder builder(&h.model, rgb);
  builder.BeginStrip(0, 0);
  EXPECT_TRUE(a->IsVisible());
  EXPECT_FALSE(b->IsVisible());
  // A copy continues from the same cursor with its own strip builder.
  Model2dBuilder copy(builder);
  EXPECT_EQ(copy.m_posNext, builder.m_posNext);
  EXPECT_EQ(copy.GetCurItem(), a);
  EXPECT_EQ(copy.m_pStripBuilder, nullptr);
  EXPECT_EQ(copy.m_rgbLine[2], 3);
  copy.BeginStrip(2, 2);
  EXPECT_EQ(copy.GetCurItem(), b);
  EXPECT_NE(copy.m_pStripBuilder, builder.m_pStripBuilder);
  Model2dBuilder assigned;
  assigned = copy;
  EXPECT_EQ(assigned.GetCurItem(), b);
  EXPECT_EQ(assigned.m_pStripBuilder, nullptr);
  // Without a model there is nothing to build into.
  Model2dBuilder none;
  EXPECT_EQ(none.BeginStrip(0, 0), nullptr);
  none.SetVisibleCurItem(false);
  // An empty model: new items from the start.
  HeldModel empty;
  Model2dBuilder fresh(&empty.model);
  EXPECT_EQ(fresh.m_posNext, nullptr);
  ASSERT_NE(fresh.BeginStrip(1, 1), nullptr);
  EXPECT_EQ(empty.model.GetCount(), 1);
}

// Only line items that have a strip take strokes: a text item, an item that
// claims the line kind without being a line item, and a line item that let
// go of its borrowed strip are passed over and left as they were.
TEST(Model2dBuilder, ReusesOnlyLineItemsWithAStrip) {
  HeldModel h;
  SceneItem2DText* text = h.model.AddNewText();
  text->SetVisible(false);
  auto* impostor = new SceneItem2DText;
  impostor->m_eType = SceneItem2D::eTypeLine;
  impostor->SetVisible(false);
  h.model.AddTail(static_cast<SceneItem2D*>(impostor));
  MLineStrip borrowed;
  SceneItem2DLine* stripless = h.model.AddNewLine(&borrowed);
  stripless->RemoveAll();
  ASSERT_EQ(stripless->GetStrip(), nullptr);
  stripless->SetVisible(false);
  SceneItem2DLine* line = AddStrip(h.model, {{0, 0}});
  line->SetVisible(false);

  Model2dBuilder builder(&h.model);
  ASSERT_NE(builder.BeginStrip(1, 2), nullptr);
  EXPECT_EQ(builder.GetCurItem(), line);
  EXPECT_TRUE(line->IsVisible());
  EXPECT_EQ(line->GetStrip()->GetConnector(0)->m_y, 2.0);
  for (SceneItem2D* passed : {static_cast<SceneItem2D*>(text), static_cast<SceneItem2D*>(impostor),
                              static_cast<SceneItem2D*>(stripless)})
    EXPECT_FALSE(passed->IsVisible());
  EXPECT_EQ(impostor->m_eType, SceneItem2D::eTypeLine);
  // The next stroke finds no line item left: a new one.
  builder.BeginStrip(3, 3);
  EXPECT_EQ(h.model.GetCount(), 5);
  EXPECT_EQ(builder.GetCurItem(), h.model.GetItem(4));
}
