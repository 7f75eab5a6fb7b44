// Places: the pieces of point sets. A place is a point (dimension 0), a curve
// element (dimension 1) or a region (dimension 2: an area, a circle or an
// axis-aligned box). Places give the point-set operations one protocol:
// incidence, containment, location against an area, a representative point,
// copying and debug dumps. Scene items take circle and box places as pick
// regions.
//
// Dimensions: 0 point, 1 line, 2 region; a place whose element could not be
// set keeps the unset value 5. Tolerances are absolute, 1e-10 (TUL_TOL).
//
// Locations answered by GetLocationWRT are the strip codes
// (MLineStrip::ELocnStrip): 1 inside, 2 on the boundary, 4 outside, and for
// lines 3 (running along the boundary against its sense) and 6 (crossing).
//
// Ownership: the element (the point of a point place, the line of a line
// place) belongs to the place exactly when OwnsElem() holds, and the place's
// destructor (virtual) frees it then, through whatever pointer the place is
// deleted. A place that makes its element (a point place copying a point, a
// line place creating or adopting a line) owns it; a place that refers to
// an element (Place0D(Point2D*)) does not. The point sets' lists, which
// share points and lines among places and sets, end a place with
// DeleteKeepingElem: the place object goes, its element stays. Region places
// hold their region by value and own no element.
#pragma once

#include <cstdint>

#include "geometry/arcs/Circle2D.h"
#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/Area.h"
#include "talvane.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class Elemt;
class Frame2D;
class MArc;
class Set1D;

// Where p lies in the area, each loop taken as the region it encloses
// whatever its sense: inside the outer loop and outside every hole 3
// (inside), in a hole or outside the outer loop 4, on a loop 1 or 2 (on an
// element, at a vertex), 0 for an outer loop that is not closed. Area's
// own GetPointLocation answers by the loops' senses instead (a hole that
// runs as the outer loop does is taken for a region).
MLineStrip::ELocn LocateInArea(Area& area, const Point2D& p);

class Place {
 public:
  enum EDim : std::uint8_t {
    eDimPoint = 0,
    eDimLine = 1,
    eDimRegion = 2,
    eDimUnset = 5,  // until a derived constructor sets its dimension
  };

  // A new Place0D (0), Place1D (1) or Place2D (2), default-constructed;
  // null for 3 and above. The caller owns it.
  static Place* Create(unsigned char dimension);
  // Deletes the place and leaves its element alive (the ownership is given
  // up first): how the point sets' lists end their places. Nothing for null.
  static void DeleteKeepingElem(Place* place);

  Place() = default;
  Place& operator=(const Place&) = delete;

  // ---- virtual protocol, in slot order
  // The base answers: false, nothing, Create(dimension) then Copy(this)
  // (the caller owns the copy; null for a dimension above 2), see IsValid,
  // null, false, false, false, false, 0, false, nothing, nothing.
  virtual bool IsIntersection(MLine* line);
  virtual void ToLocal(Frame2D& frame);
  virtual Place* Replicate();
  // The dimension is 0 or 1 and the element is set and is an element of
  // that dimension's class (a point, a line).
  virtual bool IsValid();
  virtual ISection* CreateDump();
  virtual bool IsIncident(Place* other);
  virtual bool IsSameGeom(Place* other);
  virtual bool IsIn(Point2D& p);
  virtual bool GetAny(Point2D& out);
  virtual std::uint8_t GetLocationWRT(Area& area);
  virtual bool Merge(Place* other);
  virtual void Pr();
  virtual void Copy(Place* other);
  // Frees the element when the place owns it.
  virtual ~Place();

  unsigned char GetDim() const { return m_nDim; }
  // The element of any place (null for regions).
  Elemt* GetElem() const { return m_pElem; }
  bool OwnsElem() const { return m_bOwnsElem; }
  // The caller takes over (false) or hands over (true) the element.
  void SetOwnsElem(bool owns) { m_bOwnsElem = owns; }

 protected:
  // Dimension and element pointer; the copy does not own the element.
  Place(const Place& other) : m_nDim(other.m_nDim), m_pElem(other.m_pElem) {}
  // The element is freed (when owned) by the derived destructors, which know
  // its class; they clear it so that the base finds nothing.
  void SetElem(Elemt* elem, bool owns) {
    m_pElem = elem;
    m_bOwnsElem = elem != nullptr && owns;
  }

  std::uint8_t m_nDim = eDimUnset;
  Elemt* m_pElem = nullptr;
  bool m_bOwnsElem = false;
};

// A point. The point is shared (not owned) when given by pointer, owned when
// the place made it (a copy of a given point, or Copy into a place without a
// point).
class Place0D : public Place {
 public:
  // No point.
  Place0D();
  // Refers to p (not owned; null gives no point).
  explicit Place0D(Point2D* p);
  // Refers to a new copy of p, owned.
  explicit Place0D(const Point2D& p);
  Place0D(const Place0D&) = delete;
  Place0D& operator=(const Place0D&) = delete;
  ~Place0D() override;

  // The place when its dimension is 0, else null.
  static Place0D* Get0D(Place* place);
  Point2D* Pt() const;

  // Place::IsValid and Point2D::IsValid.
  bool IsValid() override;
  // The point's dump titled "Place0D %#8x" (the place's address); null
  // without a point or a generator.
  ISection* CreateDump() override;
  // For a point place: IsSameGeom; otherwise false.
  bool IsIncident(Place* other) override;
  // The other is a point place whose point coincides with this one within
  // 1e-10.
  bool IsSameGeom(Place* other) override;
  bool IsIn(Point2D& p) override;
  // A copy of the point; false without one.
  bool GetAny(Point2D& out) override;
  // The point's location in the area (LocateInArea, holes of either sense
  // being holes): inside 1, outside 4, anything else 2 (the boundary). 0
  // without a point.
  std::uint8_t GetLocationWRT(Area& area) override;
  // For a point place with a point: this place's point (made, and owned,
  // when missing) takes its coordinates.
  void Copy(Place* other) override;
  using Place::Copy;

  // CreateDump shown in the debug viewer.
  void Dp();
};

// A curve element: a straight segment (MLine) or an arc (MArc). Lines the
// place makes get ends of their own (freed with the line).
class Place1D : public Place {
 public:
  // No line.
  Place1D();
  // A new line of the type (0 straight, 1 arc; see ByteToELineElemType).
  explicit Place1D(unsigned char type);
  // A new line of the type from (x1, y1) to (x2, y2).
  Place1D(unsigned char type, double x1, double y1, double x2, double y2);
  // Adopts the line (owned). A null line leaves the dimension at 5.
  explicit Place1D(MLine* line);
  // A line of its own, a copy of the other's line (Copy); no line when the
  // other has none.
  Place1D(Place1D& other);
  Place1D& operator=(const Place1D&) = delete;
  // Frees the line when owned.
  ~Place1D() override;

  // 1 gives the arc type, anything else the straight one.
  static ELineElemType ByteToELineElemType(unsigned char type);
  // The place when its dimension is 1, else null.
  static Place1D* Get1D(Place* place);

  // Dimension 1 and no line (an owned line is freed first).
  void Construct();
  // Keeps a line of the requested type (MLine::GetType); otherwise the line
  // (when owned) is freed and a new one of that type, with ends of its own,
  // is made and owned.
  void Create(unsigned char type);
  // With a line in the other: Create (the other line's type), then
  // CopyGeom. Nothing when the other has no line.
  void Copy(Place1D& other);
  // From a line instead of a place: the same. Nothing for null.
  void Copy(MLine* line);
  // For a line place: Copy(Place1D&).
  void Copy(Place* other) override;
  // With both lines present this line takes the other's geometry
  // (MLine::CopyAllGeom); otherwise nothing.
  void CopyGeom(Place1D& other);
  // A new element of the line's type, with ends of its own and no geometry,
  // for the caller; null without a line.
  MLine* ReplicateLine();

  MLine* Ln() const;
  MLine* Line() const { return Ln(); }

  // Place::IsValid and MLine::IsValidEx.
  bool IsValid() override;
  // The line's dump (MLine::CreateDump(false)) titled "Place1D %#8x"; null
  // without a line or a generator.
  ISection* CreateDump() override;
  // The line's location of p within 1e-10 is 1 (strictly between its
  // ends); false without a line.
  bool IsIn(Point2D& p) override;
  // For a point place with a point: IsIn (its point); otherwise false.
  bool IsIncident(Place* other) override;
  // The line's point at parameter 0.5. The line must be set.
  bool GetAny(Point2D& out) override;
  // The outer loop's line location (MLineStrip::GetLineLocation, each loop
  // taken as the region it encloses whatever its sense) when it is 2 or
  // more (on the boundary, crossing or outside); otherwise the holes decide
  // in order: a line inside a hole is outside the area (4), a line on or
  // crossing a hole's boundary answers that code; 1 when no hole decides.
  // 0 without a line.
  std::uint8_t GetLocationWRT(Area& area) override;


  // ---- pieces of the line (for point-set subtraction)
  // False for a place that is not a line place or has no line, or without
  // a line here; otherwise range := the natural-parameter range of this
  // line covered by the other's line (MLine::GetCollinearRange, which leaves
  // it empty when they are not collinear): true.
  bool GetCollinearRange(Place* other, RangeEx& range);
  // [0, line length], flags cleared. The line must be set.
  void GetParamRange(RangeEx& range);
  // Trims the line to the natural-parameter range [a, b] (a <= b, within
  // [0, L]): the point at a is taken first, then the second end moves to b
  // and the first end to that point (the kind of element is kept).
  void ModifyToRange(RangeR1& range);
  void ModifyToRangeEx(RangeEx& range);
  // End 0 (P) or 1 (Q) moves to (x, y) (no push); other values, or no
  // line: nothing.
  void SetEnd(unsigned char end, double x, double y);
  // Splits the line at p (MLine::BreakAtPoint): this place keeps the first
  // part, a new place owning the second part is answered (the caller's).
  // Null without a line.
  Place1D* Subtract(Point2D& p);

 private:
  // Replaces the line (owned when owns); the former line is freed when it
  // was owned.
  void SetLine(MLine* line, bool owns);
};

// A region: an area (outer loop and holes), held by value. The area itself
// owns nothing (see Area.h). For a region OwnsElem tells whether the place
// owns the area's loops: then destroying the place frees the outer loop's
// elements and connectors and every hole strip (heap objects) with its
// elements and connectors; otherwise the loops are the caller's (a point
// set's, a strip's) and only the area's lists go. A place starts without
// loops of its own; Unite gives it loops it owns.
class Place2D : public Place {
 public:
  Place2D();
  Place2D(const Place2D&) = delete;
  Place2D& operator=(const Place2D&) = delete;
  ~Place2D() override;

  Area& GetArea() { return m_area; }

  // For a region place holding an area: Area::Copy (this area shares the
  // other's elements and holes). Nothing for circle and box places.
  void Copy(Place* other) override;
  using Place::Copy;
  // p lies in the region or on its boundary (LocateInArea: 1, 2 or 3).
  bool IsIn(Point2D& p) override;
  // The selected flag of every strip of the area (Area::SetSelectedAll).
  void SetClosed(bool closed);
  // The area's dump.
  void Dp();

  // ---- point sets (defined with them, networks/PlaceSets.cpp)
  // The boundary becomes a line set of copies of the area's loops
  // (Set1D::Copy(Area&)): point and line places, the set's own elements.
  void GetBoundary(Set1D& boundary);
  // Removes from the set the places that lie against this area as the
  // mode says (Set1D::RemovePlaces): 0 inside, 1 outside, any other value
  // on the boundary.
  void RemovePlacesFrom(Set1D& set, ETri mode);
  // The union of the regions a and b into this place, which then owns the
  // result's loops (its former loops are freed when it owned them): true.
  // The boundaries are cut where they meet and the pieces that bound the
  // union are assembled (the point sets' Boolean, Set2D::Unite). Regions
  // whose interiors meet unite, also when one lies inside the other (the
  // outer one is the union) or when they share a piece of boundary; regions
  // apart, or meeting at single points only, answer false and leave this
  // place unchanged. a and b are left as they were; either may be this
  // place.
  bool Unite(Place2D& a, Place2D& b);
  // Unite(*this, other).
  bool Unite(Place2D& other);

 private:
  // Empties the area; owned loops are freed first (the place then owns
  // nothing).
  void DropLoops();

  Area m_area;
};

// A circle as a region (a pick region of scene items).
class PlaceCircle : public Place {
 public:
  PlaceCircle();
  // Dimension, element and circle.
  PlaceCircle(const PlaceCircle& other);
  PlaceCircle& operator=(const PlaceCircle& other);
  ~PlaceCircle() override;

  Circle2D& GetCircle() { return m_circle; }
  const Circle2D& GetCircle() const { return m_circle; }

  // The line meets the circle or lies inside it; false for null.
  bool IsIntersection(MLine* line) override;
  // The centre goes into the frame's local coordinates.
  void ToLocal(Frame2D& frame) override;
  // A new PlaceCircle copied from this one.
  Place* Replicate() override;
  // p lies strictly inside the circle (the circle's location within 1e-10
  // is inside): a point on the circle is not in.
  bool IsIn(Point2D& p) override;
  // When the other is a circle place, its circle is copied.
  void Copy(Place* other) override;
  using Place::Copy;

 private:
  Circle2D m_circle;
};

// An axis-aligned box as a region (a pick region of scene items).
class PlaceRectangle : public Place {
 public:
  PlaceRectangle();
  // Dimension, element and box.
  PlaceRectangle(const PlaceRectangle& other);
  PlaceRectangle& operator=(const PlaceRectangle& other);
  ~PlaceRectangle() override;

  RangeR12D& GetBox() { return m_box; }
  const RangeR12D& GetBox() const { return m_box; }

  // A new PlaceRectangle copied from this one.
  Place* Replicate() override;
  // p lies strictly inside the box (RangeR12D::IsInOpen within 1e-10): a
  // point on an edge is not in.
  bool IsIn(Point2D& p) override;
  // When the other is a box place, its box is copied.
  void Copy(Place* other) override;
  using Place::Copy;

 private:
  RangeR12D m_box;
};

OVO_NAMESPACE_END
