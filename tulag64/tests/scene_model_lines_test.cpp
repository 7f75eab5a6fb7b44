// The 2D model's operations on its measurement items: the measurement under
// a pixel, through the boxes the items keep when drawn.
#include <gtest/gtest.h>

#include "geometry/base/Point2D.h"
#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DMeasurement.h"
#include "scene/items/SceneItem2DText.h"
#include "scene/render/RC2D.h"
#include "tests/support/RecordingRc.h"

using namespace Ovo;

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
