// Members of region places that work on point sets: the boundary as a line
// set, removal of the pieces of a set by their location, and the union of
// two regions.
#include "geometry/networks/Place.h"
#include "geometry/networks/PointSet.h"

OVO_NAMESPACE_BEGIN

namespace {

// A set that lists places it does not own: emptied (not destroyed) before
// it goes, whatever leaves the scope.
struct BorrowedPlaces {
  Set2D set;
  ~BorrowedPlaces() { set.RemoveAll(); }
};

}  // namespace

void Place2D::GetBoundary(Set1D& boundary) { boundary.Copy(m_area); }

void Place2D::RemovePlacesFrom(Set1D& set, ETri mode) { set.RemovePlaces(m_area, mode); }

bool Place2D::Unite(Place2D& a, Place2D& b) {
  // Copies of both regions (new loops, owned by the copy set), so that a
  // and b stay as they were.
  Set2D copies;
  {
    BorrowedPlaces given;
    given.set.AddTail(&a);
    given.set.AddTail(&b);
    copies.Copy(given.set);
  }
  Set2D united;
  united.Unite(copies);
  if (united.GetCount() != 1) return false;
  // This place takes the union's loops over from the set.
  Area& result = static_cast<Place2D*>(united.GetHead())->m_area;
  DropLoops();
  m_area.CopyElements(result);
  m_area.SetClosed(eTriYes);
  for (INT_PTR i = 0; i < result.GetHoles().GetSize(); ++i) m_area.GetHoles().Add(result.GetHoles().GetAt(i));
  result.MLineStrip::RemoveAll();
  result.GetHoles().RemoveAll();
  m_bOwnsElem = true;
  return true;
}

bool Place2D::Unite(Place2D& other) { return Unite(*this, other); }

OVO_NAMESPACE_END
