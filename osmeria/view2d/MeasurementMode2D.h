// The measuring mode of the 2D view: clicks in the view's measuring state
// (render context state 5) make point and distance measurement items that
// are added to the scene; in the edit sub-mode existing measurements are
// selected and their texts moved. Sub-modes (render context m_nSubState):
// 1 point, 2 distance, 3 edit.
//
// The view owns the mode object and outlives it; the selected item is the
// scene's (not counted here).
#pragma once

#include "geometry/base/Point2D.h"
#include "platform/afxgdi.h"

namespace Ovo {

class Derived2DViewCtxt;
class RC2D;
class SceneItem2DMeasurement;

class MeasurementMode2D {
 public:
  explicit MeasurementMode2D(Derived2DViewCtxt* owner);
  MeasurementMode2D(const MeasurementMode2D&) = delete;
  MeasurementMode2D& operator=(const MeasurementMode2D&) = delete;
  ~MeasurementMode2D() = default;

  // 'd': every measurement item of the scene goes.
  void OnChar(UINT ch);
  // VK_DELETE with a selection: the selected item goes.
  void OnKeyDown(UINT key);
  bool OnLButtonDown(UINT flags, CPoint pt);
  void OnLButtonUp();
  void OnMouseMove(UINT flags, CPoint pt);
  // The rubber line of a distance being measured and the mode's text.
  void DrawOverlay(RC2D* rc);
  // The measurement of the recorded points, appended to the scene (a point
  // measurement without the view's measurement data is dropped).
  void CreateMeasurement();
  // A distance measurement item without points, sized and coloured like the
  // rulers (the caller owns its one reference).
  SceneItem2DMeasurement* NewDistanceItem();
  // A new measurement begins: no point recorded, no selection (the view
  // redrawn when one was dropped).
  void Restart();

  int GetCount() const { return m_nCount; }
  SceneItem2DMeasurement* GetSelected() const { return m_pSelected; }

 private:
  // Back to the view's idle state, redrawn.
  void ResetState();

  Derived2DViewCtxt* m_pOwner;
  Point2D m_points[3];
  int m_nCount = 0;
  CPoint m_ptClick;
  CPoint m_ptMove;
  SceneItem2DMeasurement* m_pSelected = nullptr;
};

}  // namespace Ovo
