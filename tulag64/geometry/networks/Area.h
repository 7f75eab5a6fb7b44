// A region: the outer loop (the area itself, a closed MLineStrip) and an
// array of hole loops. Loop index 0 is the outer loop, index k >= 1 is hole
// k - 1. Point sets use areas as their two-dimensional places.
//
// Ownership: the area owns nothing. The holes are the caller's strips (the
// array only points at them); Copy shares the other area's elements and
// holes, so RemoveAll unlinks (empties the lists) rather than deletes, and
// the destructor frees the lists and the hole array only.
#pragma once

#include "geometry/strips/MLineStrip.h"
#include "platform/afxcoll.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Point2D;

class Area : public MLineStrip {
 public:
  using HoleArray = CTypedPtrArray<CPtrArray, MLineStrip*>;

  Area() = default;
  Area(const Area&) = delete;
  Area& operator=(const Area&) = delete;
  // The lists and the hole array only.
  ~Area() override;

  HoleArray& GetHoles() { return m_holes; }
  const HoleArray& GetHoles() const { return m_holes; }
  // The area itself for 0, hole i - 1 for 1 to the hole count; null for
  // any other index.
  MLineStrip* GetLoop(int i);

  // The outer loop's answer (MLineStrip::GetPointLocation with tolerance
  // 1e-10) unless it is 3 (inside); then the first hole answer other than
  // 3, in hole order; 3 when every hole answers 3. With `oriented`,
  // clockwise holes answer 3 outside themselves, so the area answers 3
  // exactly inside the outer loop and outside every hole, and 4 in a hole.
  // where receives the element position of the last loop asked.
  ELocn GetPointLocation(const Point2D& p, bool oriented, POSITION* where);
  // The first loop index (0 first) whose location of p, not oriented, is 4
  // (outside); -1 when there is none.
  int FindExternalLoop(const Point2D& p);

  // Empties this area, then appends the other's elements to the element
  // list and its hole pointers to the hole array (shared, not copied).
  void Copy(Area& other);
  // Empties the outer strip and every hole strip (nothing is deleted) and
  // clears the hole array.
  void RemoveAll();
  // MLineStrip::SetSelected(value, true) on the outer loop and every hole.
  void SetSelectedAll(bool value);
  // The outer loop's dump titled "Area %#8x" (this area's address), with
  // the dumps of the holes added to it, shown in the debug viewer.
  void Dp();

 private:
  HoleArray m_holes;
};

OVO_NAMESPACE_END
