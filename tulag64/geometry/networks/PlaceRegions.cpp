// Region places: areas (Place2D), circles (PlaceCircle) and axis-aligned
// boxes (PlaceRectangle).
#include "geometry/lines/Frame2D.h"
#include "geometry/networks/Place.h"

// Gives regions their side of the place protocol. An area place reaches its loops through pointers
// it either shares or owns, with m_bOwnsElem saying which, so its copy and its destructor both go
// through DropLoops. Circle and box places hold plain values and copy them directly. A boundary
// point is in for an area, but not for a circle or box.
OVO_NAMESPACE_BEGIN

// ---- Place2D

Place2D::Place2D() { m_nDim = eDimRegion; }

Place2D::~Place2D() { DropLoops(); }

void Place2D::DropLoops() {
  Area::HoleArray& holes = m_area.GetHoles();
  if (m_bOwnsElem) {
    m_area.ClearAll();
    // Holes are deleted while the list still has their pointers; the list is emptied afterwards,
    // so no dangling entry remains.
    for (INT_PTR i = 0; i < holes.GetSize(); ++i) {
      MLineStrip* hole = holes.GetAt(i);
      if (hole == nullptr) continue;
      hole->ClearAll();
      delete hole;
    }
  }
  // The lists only: Area::RemoveAll would also empty hole strips that are
  // not this place's.
  m_area.MLineStrip::RemoveAll();
  holes.RemoveAll();
  // Without this, a later Copy would leave shared loops marked as owned, and the destructor would
  // free them.
  m_bOwnsElem = false;
}

void Place2D::Copy(Place* other) {
  auto* o = dynamic_cast<Place2D*>(other);
  // The cast also turns away circles and boxes, which have dimension 2 too. Self-copy must stop
  // here, before DropLoops empties the source.
  if (o == nullptr || o == this) return;
  // The copy shares the other's loops, so it owns none.
  DropLoops();
  m_area.Copy(o->m_area);
}

bool Place2D::IsIn(Point2D& p) {
  const MLineStrip::ELocn l = LocateInArea(m_area, p);
  return l == MLineStrip::eLocnOnElement || l == MLineStrip::eLocnAtVertex || l == MLineStrip::eLocnInside;
}

void Place2D::SetClosed(bool closed) { m_area.SetSelectedAll(closed); }

void Place2D::Dp() { m_area.Dp(); }

// ---- PlaceCircle

PlaceCircle::PlaceCircle() { m_nDim = eDimRegion; }

PlaceCircle::PlaceCircle(const PlaceCircle& other) : Place(other), m_circle(other.m_circle) {}

PlaceCircle& PlaceCircle::operator=(const PlaceCircle& other) {
  if (this == &other) return *this;
  m_nDim = other.m_nDim;
  SetElem(other.m_pElem, false);
  m_circle = other.m_circle;
  return *this;
}

PlaceCircle::~PlaceCircle() = default;

bool PlaceCircle::IsIntersection(MLine* line) { return line != nullptr && m_circle.IsSegmentIntersection(*line, true); }

void PlaceCircle::ToLocal(Frame2D& frame) {
  Point2D c(m_circle.GetCentre().m_x, m_circle.GetCentre().m_y);
  frame.ToLocal(c);
  m_circle.SetCentre(c.m_x, c.m_y);
}

// Place::Replicate would call Create(2) and get a Place2D, whose Copy ignores a circle.
Place* PlaceCircle::Replicate() { return new PlaceCircle(*this); }

bool PlaceCircle::IsIn(Point2D& p) { return m_circle.GetPointLocation(p, TUL_TOL) == Circle2D::eLocnInside; }

void PlaceCircle::Copy(Place* other) {
  auto* o = dynamic_cast<PlaceCircle*>(other);
  if (o != nullptr && o->GetDim() == eDimRegion && o != this) m_circle = o->m_circle;
}

// ---- PlaceRectangle

PlaceRectangle::PlaceRectangle() { m_nDim = eDimRegion; }

PlaceRectangle::PlaceRectangle(const PlaceRectangle& other) : Place(other), m_box(other.m_box) {}

PlaceRectangle& PlaceRectangle::operator=(const PlaceRectangle& other) {
  if (this == &other) return *this;
  m_nDim = other.m_nDim;
  SetElem(other.m_pElem, false);
  m_box = other.m_box;
  return *this;
}

PlaceRectangle::~PlaceRectangle() = default;

Place* PlaceRectangle::Replicate() { return new PlaceRectangle(*this); }

bool PlaceRectangle::IsIn(Point2D& p) {
  const double v[2] = {p.m_x, p.m_y};
  return m_box.IsInOpen(v, TUL_TOL);
}

void PlaceRectangle::Copy(Place* other) {
  auto* o = dynamic_cast<PlaceRectangle*>(other);
  // Only the box is taken; unlike operator=, dimension and element stay.
  if (o != nullptr && o->GetDim() == eDimRegion && o != this) m_box = o->m_box;
}

OVO_NAMESPACE_END
