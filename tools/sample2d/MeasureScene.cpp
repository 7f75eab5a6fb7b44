// The sample's distance and point measurements.
#include "MeasureScene.h"

#include <cmath>

#include "geometry/base/LibState.h"
#include "geometry/base/Point2D.h"
#include "scene/items/SceneItem2DMeasurement.h"
#include "tulbl64/fonts.h"
#include "tulbl64/numeric.h"

using namespace Ovo;

namespace sample2d {

// The unit and the decimals go into state shared by the whole library, so they stay in force after
// the call; a caller that needs the earlier values saves and restores them.
void AddMeasurements(Model2D& model) {
  theStateAnGeo.SetUnits("mm");
  theStateAnGeo.SetDecimals(1);
  auto* diameter = new SceneItem2DMeasurement;
  diameter->SetMode(SceneItem2DMeasurement::eModeDistance);
  diameter->SetPointCount(2);
  // Both ends lie on the 60 mm rim, so the text reads 120.0 mm.
  diameter->SetPoint(0, Point2D(-60, 0));
  diameter->SetPoint(1, Point2D(60, 0));
  diameter->m_fExtension = 3.0f;
  diameter->SetTextLocation(Point2D(-15, 71), false, nullptr);
  diameter->SetColor(170, 60, 0);
  diameter->SetSpecs(FontSpecs("Arial", 90));
  model.AddTail(static_cast<SceneItem2D*>(diameter));

  auto* hole = new SceneItem2DMeasurement;
  hole->SetMode(SceneItem2DMeasurement::eModePoint);
  hole->SetPointCount(1);
  // The sixth hole, at 300 degrees on the 42 mm radius: (21, -36.37), shown as 21.0, -36.4.
  hole->SetPoint(0, Point2D(42 * std::cos(5 * TUL_PI / 3), 42 * std::sin(5 * TUL_PI / 3)));
  hole->SetTextLocation(Point2D(52, -58), false, nullptr);
  hole->SetColor(170, 60, 0);
  hole->SetSpecs(FontSpecs("Arial", 80));
  model.AddTail(static_cast<SceneItem2D*>(hole));
}

}  // namespace sample2d
