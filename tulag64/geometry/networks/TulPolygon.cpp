// TulPolygon: vertex editing, the box as a polygon, centre, edge pieces,
// polygon location and the entry to the convex division.
#include "geometry/networks/TulPolygon.h"

#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/lines/MLine.h"
#include "geometry/lines/MLineEx.h"
#include "geometry/networks/PolygonTesselator.h"

OVO_NAMESPACE_BEGIN

TulPolygon::TulPolygon() { SetClosed(eTriYes); }

TulPolygon::TulPolygon(int n) {
  SetClosed(eTriYes);
  SetVertexCount(n);
}

TulPolygon::~TulPolygon() { ClearAll(); }

void TulPolygon::SetVertexCount(int n) {
  if (GetConnectorCount() == n) return;
  const ETri closed = GetClosedState();
  ClearAll();
  SetClosed(closed);
  for (int i = 0; i < n; ++i) AddPointNoLine(0.0, 0.0);
}

void TulPolygon::SetCornerCount(int n) {
  SetVertexCount(n);
  SetClosed(eTriYes);
}

void TulPolygon::SetVertex(int i, double x, double y) {
  if (i < 0 || i >= GetConnectorCount()) return;
  SetConnectorDirect(GetConnector(i), x, y);
}

void TulPolygon::ListVertices(CTypedPtrList<CObList, Point2D*>& out) const {
  for (POSITION pos = GetConnectors().GetHeadPosition(); pos != nullptr;) {
    Point2D* p = GetConnectors().GetNext(pos);
    if (out.Find(p) == nullptr) out.AddTail(p);
  }
}

void TulPolygon::GetCenter(Point2D& c) const {
  const int n = GetConnectorCount();
  if (n == 0) return;
  double x = 0.0;
  double y = 0.0;
  for (POSITION pos = GetConnectors().GetHeadPosition(); pos != nullptr;) {
    const Point2D* p = GetConnectors().GetNext(pos);
    x += p->m_x;
    y += p->m_y;
  }
  c.m_x = x / n;
  c.m_y = y / n;
}

void TulPolygon::Copy(const RangeR12D& box) {
  const ETri closed = GetClosedState();
  ClearAll();
  SetClosed(closed);
  for (int i = 0; i < 4; ++i) {
    Point2D corner;
    box.GetCorner(i, corner);
    AddPointNoLine(corner.m_x, corner.m_y);
  }
}

bool TulPolygon::IsEdgePiece(const MLine* line) const {
  const MLineEx* ex = MLineEx::GetEx(line);
  return ex != nullptr && (ex->GetSide(0) == this || ex->GetSide(1) == this);
}

MLineStrip::ELocnStrip TulPolygon::GetPolygonLocation(TulPolygon& other) { return GetStripLocation(other, true); }

bool TulPolygon::DivideConvex(VynPtrListBase2<TulPolygon>& out) {
  PolygonTesselator tesselator(*this);
  return tesselator.Divide(out);
}

// ---- the side polygons of an edge record

bool MLineEx::IsInPlane(double z, double tol) const {
  for (const TulPolygon* side : m_pSides) {
    if (side == nullptr) continue;
    RangeR1 depths;
    side->GetZRange(depths);
    if (!depths.IsSingleton(z, tol)) return false;
  }
  return true;
}

OVO_NAMESPACE_END
