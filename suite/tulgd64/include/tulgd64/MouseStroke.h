// MouseStroke: a freehand stroke of the mouse, the pixel positions in the
// order they were recorded. The list holds heap-allocated CPoint values and
// owns them: RemoveAll deletes them, so does the destructor.
#pragma once

#include "platform/afxcoll.h"
#include "platform/afxgdi.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class MouseStroke : public CPtrList {
 public:
  MouseStroke() = default;
  MouseStroke(const MouseStroke&) = delete;
  MouseStroke& operator=(const MouseStroke&) = delete;
  ~MouseStroke() { RemoveAll(); }

  // Appends a copy of the point.
  void AddPoint(const CPoint& pt) { AddTail(new CPoint(pt)); }
  // The last point, or null for an empty stroke.
  CPoint* GetLastPoint() const { return IsEmpty() ? nullptr : static_cast<CPoint*>(GetTail()); }
  // The point before the last one, or null when there are fewer than two.
  CPoint* GetPenultimatePoint() const {
    if (GetCount() < 2) return nullptr;
    POSITION pos = GetTailPosition();
    GetPrev(pos);
    return static_cast<CPoint*>(GetAt(pos));
  }
  // Deletes every point and empties the list.
  void RemoveAll() {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) delete static_cast<CPoint*>(GetNext(pos));
    CPtrList::RemoveAll();
  }
};

OVO_NAMESPACE_END
