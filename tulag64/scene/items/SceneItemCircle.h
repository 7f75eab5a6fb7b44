// The circle item of the 2D scene: a circle about the item's location, drawn
// as a closed polygon of 40 chords, with a radius leader and the radius
// value pointing toward the centre of the scene when the render context
// shows radius labels.
#pragma once

#include "scene/items/SceneItem2D.h"

OVO_NAMESPACE_BEGIN

class Circle2D;

class SceneItemCircle : public SceneItem2DLoc {
  DECLARE_DYNAMIC(SceneItemCircle)
 public:
  // Chords of the drawn polygon.
  static constexpr int kChords = 40;
  // Circles with a smaller radius are not drawn (nor their children).
  static constexpr double kMinRadius = 1e-6;
  // Length of the radius leader in radii.
  static constexpr double kLeaderRatio = 1.47;

  // Kind 3, radius 1, centred at the origin.
  SceneItemCircle();
  explicit SceneItemCircle(double radius);
  // The radius and centre of the circle.
  explicit SceneItemCircle(const Circle2D& circle);
  ~SceneItemCircle() override = default;

  // The square [cx - r, cx + r] x [cy - r, cy + r] included into the box.
  void GetBoundingRectangle(RangeR12D& box) override;
  SceneItem2D* Replicate() override;
  // SceneItem2DLoc's, then the radius from a circle.
  void Copy(SceneItem2D* src) override;
  // The radius and centre of the circle.
  void Copy(const Circle2D& circle);
  void Draw(RC2D* rc) override;

  // The other item is a circle with the same centre (each coordinate within
  // tol) and a radius within tol.
  bool IsSameGeometry(SceneItem2D* other, double tol) const;

  double GetRadius() const { return m_dRadius; }
  void SetRadius(double r) { m_dRadius = r; }

  double m_dRadius = 1.0;
};

OVO_NAMESPACE_END
