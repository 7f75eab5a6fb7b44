// TulPolygon: vertex editing, the box as a polygon, centre, edge pieces,
// polygon location, the intersection estimate, contact with a line and the
// entry to the convex division.
#include "geometry/networks/TulPolygon.h"

#include "geometry/arcs/Circle2D.h"
#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/base/Rect.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/lines/MLineEx.h"
#include "geometry/networks/PolygonTesselator.h"
#include "geometry/strips/StripPosn.h"

// Edits and queries a polygon held as a strip of connector points, most of its methods working on
// the points without needing lines between them. Resizing and copying a box rebuild the point list
// but carry the closed state across the clearing. Overlap estimates reduce a box to a temporary
// polygon and then rely on strip location. FindContact instead walks the strip's elements, and
// convex division is passed to a tesselator made for that one call.
OVO_NAMESPACE_BEGIN

TulPolygon::TulPolygon() { SetClosed(eTriYes); }

TulPolygon::TulPolygon(int n) {
  // Must come first, since SetVertexCount puts back whatever closed state it finds.
  SetClosed(eTriYes);
  SetVertexCount(n);
}

TulPolygon::~TulPolygon() { ClearAll(); }

void TulPolygon::SetVertexCount(int n) {
  // An unchanged count keeps the existing coordinates; any other count discards all points and
  // starts again with n points at the origin.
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
    // Compares pointers, not coordinates: a point shared within the strip or already in out is
    // listed once, while separate points at the same place are all listed.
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
  // This is the mean of the vertices, not the centre of area: (0, 0), (2, 0), (4, 0), (0, 4) give
  // (1.5, 1). An empty polygon leaves c untouched.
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

bool TulPolygon::IsIntersectionEstim(const OW& object) {
  if (const auto* circle = object.Get<Circle2D>(OW::eTypeCircle2D)) {
    // Looks at the vertices alone and answers at the first one inside the circle or on it.
    for (POSITION pos = GetConnectors().GetHeadPosition(); pos != nullptr;) {
      if (circle->GetPointLocation(*GetConnectors().GetNext(pos), TUL_TOL) != Circle2D::eLocnOutside) return true;
    }
    return false;
  }
  if (const auto* box = object.Get<RangeR12D>(OW::eTypeRangeR12D)) {
    TulPolygon corners;
    corners.Copy(*box);
    // Recurses once, into the polygon branch below.
    return IsIntersectionEstim(OW(OW::eTypeTulPolygon, corners));
  }
  if (auto* other = object.Get<TulPolygon>(OW::eTypeTulPolygon)) return GetPolygonLocation(*other) != eLocnStripOutside;
  return false;
}

ETri TulPolygon::FindContact(unsigned char side, const Lineal2D& line, StripPosnBase& posn, bool forward) {
  const int other = 1 - Rect::GetAxis(side);
  const bool positive = RangeR12D::IsPositiveDirect(static_cast<BYTE>((side + 1) % 4), true);
  // posn is both input and output, so the start is saved before the reset. When the start has no
  // element, the caller gets the reset position back with eTriUndef.
  const StripPosnBase start = posn;
  posn.Reset();
  double limit = other == 0 ? start.m_x : start.m_y;

  POSITION first = start.m_element;
  if (first == nullptr) return eTriUndef;
  // Walking backward from the very start of an element leaves nothing of it to cross, so the walk
  // begins with the previous one.
  if (!forward && start.m_param < TUL_TOL) GetPrevCyclic(first);
  auto step = [&](POSITION& pos, bool ahead) {
    if (ahead)
      GetNextCyclic(pos);
    else
      GetPrevCyclic(pos);
  };
  POSITION pos = first;
  bool firstElement = true;
  do {
    const MLine* element = GetAt(pos);
    const Point2D* nearEnd = forward ? element->GetP() : element->GetQ();
    const Point2D* farEnd = forward ? element->GetQ() : element->GetP();
    const double nearValue = other == 0 ? nearEnd->m_x : nearEnd->m_y;
    // The first element is exempt because the start may lie past its near end. With positive true
    // and near ends at 2, 5 and 4, the third element stops the walk, as 4 is below the limit 5.
    if (!firstElement && (nearValue < limit) == positive) {
      // The boundary has turned back across the coordinate reached so far.
      POSITION back = pos;
      GetPrevCyclic(back);
      if (!forward) GetPrevCyclic(back);
      posn.m_element = back;
      posn.m_param = 0.0;
      posn.m_location = MLine::eLocnAtP;
      posn.SetPoint(*farEnd);
      posn.m_length = element->GetLength();
      return eTriNo;
    }
    firstElement = false;
    Segment2D segment;
    segment.Copy(element);
    Point2D hit;
    double t = 0.0;
    if (segment.GetIntersectionInfLine(line, hit, &t)) {
      posn.SetPoint(hit);
      if (t < segment.GetLength() - TUL_TOL) {
        posn.m_element = pos;
        posn.m_param = t;
        posn.m_length = segment.GetLength();
        posn.m_location = MLine::eLocnInside;
      } else {
        // A hit at the element's end is reported as the start of the next element, so a shared
        // vertex has one representation in either walking direction.
        POSITION next = pos;
        GetNextCyclic(next);
        posn.m_element = next;
        posn.m_param = 0.0;
        posn.m_location = MLine::eLocnAtP;
      }
      return eTriYes;
    }
    limit = nearValue;
    step(pos, forward);
  } while (pos != nullptr && pos != first);
  // Reached after a full round, or at the end of the strip, with neither a contact nor a turn
  // back.
  return eTriUndef;
}

bool TulPolygon::DivideConvex(VynPtrListBase2<TulPolygon>& out) {
  PolygonTesselator tesselator(*this);
  return tesselator.Divide(out);
}

// ---- the side polygons of an edge record

bool MLineEx::IsInPlane(double z, double tol) const {
  // Missing sides are skipped, so an edge without side polygons counts as in plane. Each existing
  // side must have its whole depth range collapsed onto z within tol.
  for (const TulPolygon* side : m_pSides) {
    if (side == nullptr) continue;
    RangeR1 depths;
    side->GetZRange(depths);
    if (!depths.IsSingleton(z, tol)) return false;
  }
  return true;
}

OVO_NAMESPACE_END
