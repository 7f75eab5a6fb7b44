// The selection items a line strip lists at a point: its point, the element
// under the point, or the vertex with both elements that meet there.
#include "geometry/networks/Selection.h"
#include "geometry/strips/MLineStrip.h"
#include "geometry/strips/StripPosn.h"

OVO_NAMESPACE_BEGIN

bool MLineStrip::ListElementsAt(const Point2D& p, double tol, SelectionBase& items) {
  StripPosn pos(this, false);
  if (DistPt(p, &pos) > tol) return false;
  if (IsConnector()) {
    items.AddHead(new SelectionItem(m_lstConnectors.GetHead(), SelectionItem::eItemType2DPoint));
    return true;
  }
  MLine* e = pos.GetLine();
  if (e == nullptr) return false;
  // Along the element, not along its chord: at an arc's end the chord is
  // shorter than the arc, and the end would read as its interior.
  const Point2D nearest(pos.m_x, pos.m_y);
  pos.m_ratio = e->GetPointPosition(nearest);
  pos.m_length = e->GetLength();
  pos.m_param = pos.m_ratio * pos.m_length;
  pos.UpdateFromPoint(this);
  pos.SnapToPoint(tol);
  e = pos.GetLine();
  POSITION neighbour = pos.m_element;
  switch (pos.m_location) {
    case MLine::eLocnInside:
      items.AddItem(e, SelectionItem::eItemTypeMLine);
      break;
    case MLine::eLocnAtP:
    case MLine::eLocnAtQ: {
      const bool atP = pos.m_location == MLine::eLocnAtP;
      items.AddItem(e, SelectionItem::eItemTypeMLine);
      GetNextLinked(neighbour, !atP);
      if (neighbour != nullptr) items.AddItem(GetAt(neighbour), SelectionItem::eItemTypeMLine);
      items.AddHead(new SelectionItem(atP ? e->GetP() : e->GetQ(), SelectionItem::eItemType2DPoint));
      break;
    }
    default:
      break;
  }
  return !items.IsEmpty();
}

OVO_NAMESPACE_END
