// SceneItemCircle: the circle item's copies, replicas, geometry comparison,
// drawing and bounds.
#include "scene/items/SceneItemCircle.h"

#include <cmath>

#include "platform/afxstr.h"

#include "geometry/arcs/Circle2D.h"
#include "geometry/base/RangeR12D.h"
#include "scene/render/RC2D.h"
#include "tulbl64/numeric.h"

// Draws a circle as chords and, when the context shows radius labels, a leader from the centre
// past the rim with the radius written over its horizontal tail. The shape comes from m_loc and
// m_dRadius alone, which the two Copy overloads fill from another item or from plain geometry;
// bounds and comparison read the same two values.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(SceneItemCircle, SceneItem2DLoc)

SceneItemCircle::SceneItemCircle() { m_eType = eTypeCircle; }

SceneItemCircle::SceneItemCircle(double radius) : m_dRadius(radius) { m_eType = eTypeCircle; }

SceneItemCircle::SceneItemCircle(const Circle2D& circle) : SceneItemCircle() { Copy(circle); }

void SceneItemCircle::Copy(const Circle2D& circle) {
  m_dRadius = circle.GetR();
  m_loc.Set(circle.GetCentre().m_x, circle.GetCentre().m_y);
}

void SceneItemCircle::GetBoundingRectangle(RangeR12D& box) {
  box.Include(RangeR12D(m_loc.m_x - m_dRadius, m_loc.m_x + m_dRadius, m_loc.m_y - m_dRadius, m_loc.m_y + m_dRadius));
}

SceneItem2D* SceneItemCircle::Replicate() {
  auto* item = new SceneItemCircle;
  item->Copy(this);
  return item;
}

void SceneItemCircle::Copy(SceneItem2D* src) {
  if (src == nullptr || src == this) return;
  SceneItem2DLoc::Copy(src);
  if (src->IsKindOf(RUNTIME_CLASS(SceneItemCircle))) m_dRadius = static_cast<SceneItemCircle*>(src)->m_dRadius;
}

bool SceneItemCircle::IsSameGeometry(SceneItem2D* other, double tol) const {
  if (other == nullptr || !other->IsKindOf(RUNTIME_CLASS(SceneItemCircle))) return false;
  auto* circle = static_cast<SceneItemCircle*>(other);
  return m_loc.IsSameGeom(&circle->m_loc, tol) && std::fabs(m_dRadius - circle->m_dRadius) <= tol;
}

void SceneItemCircle::Draw(RC2D* rc) {
  if (!m_bVisible) return;
  // (NaN radii are not drawn either.)
  if (rc == nullptr || !(m_dRadius >= kMinRadius)) return;
  const double cx = m_loc.m_x, cy = m_loc.m_y, r = m_dRadius;
  rc->MoveTo(cx + r, cy);
  for (int k = 1; k <= kChords; ++k) {
    // Steps of 9 degrees: k = 40 gives 2 pi, so the last chord ends at the starting point, up to
    // rounding.
    const double a = k * TUL_PI / 20.0;
    rc->LineTo(cx + r * std::cos(a), cy + r * std::sin(a));
  }

  if (rc->m_bRadiusLabels) {
    // Toward the centre of the scene on each axis; a centre level with the
    // circle's counts as lying beyond it (+1).
    Ovo2d centre;
    rc->m_rangeScene.GetCenter(centre);
    const double sx = centre.m_x + TUL_TOL > cx ? 1.0 : -1.0;
    const double sy = centre.m_y + TUL_TOL > cy ? 1.0 : -1.0;
    // The leader runs at 45 degrees and reaches 1.47 * cos 45, about 1.039 radii, along each axis.
    // For radius 10 at the origin and a scene centre at (50, -20), sx = 1 and sy = -1, and it ends
    // near (10.39, -10.39).
    const double c = std::cos(TUL_PI / 4.0);
    const double ex = cx + sx * c * kLeaderRatio * r;
    const double ey = cy + sy * c * kLeaderRatio * r;
    rc->MoveTo(cx, cy);
    rc->LineTo(ex, ey);

    CString label;
    // Truncated to an integer; radii beyond the int range show its limit.
    label.Format("%d", r < 2147483647.0 ? static_cast<int>(r) : 2147483647);
    double extent[2] = {0.0, 0.0};
    rc->GetTextExtent(label, extent);
    double w = extent[0];
    const double h = extent[1];
    // On the left side w turns negative: the tail runs outward and the text starts at its far end,
    // ex + w.
    if (sx < 0) w = -w;
    rc->LineTo(ex + w, ey);

    // The text is placed by its upper left corner, so h + g lifts it until its bottom edge is g
    // above the tail.
    const double g = rc->GDItoVDVect(rc->GetLineWidthParam() + 1, 1);
    rc->TextOutA(sx < 0 ? ex + w : ex, ey + h + g, label);
  }

  SceneItem2D::Draw(rc);
}

OVO_NAMESPACE_END
