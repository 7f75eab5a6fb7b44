// The line strip: a chain of straight lines (MLine) and circular arcs (MArc)
// joined at shared Point2D connectors, open or closed, with a COM-style
// reference count, a cached orientation and the private interface part that
// point wrappers use. A point strip (connectors with a fixed closed state
// and no elements) is a normal state: CreateLines builds its elements,
// DeleteLines removes them again.
//
// Ownership: the strip owns its elements and connectors, but its destructor
// frees only the two lists. Owners call ClearAll before they destroy a
// strip; Release to zero deletes the strip object (not its members).
//
// Elements are always allocated one by one, so that every delete path of
// the templates (Delete, DeleteConnector, Replace, ClearAll...) frees them
// the same way.
//
// XML form:
//   <MLS Cl="0|1">
//     <LsP> <P2D/>... </LsP>          the connectors, in order
//     <Lns T="0 1 0..."> elements </Lns>  per element 1 arc, 0 line; absent
//   </MLS>                                for a strip without elements
#pragma once

#include <cstdint>
#include <memory>

#include "geometry/base/Point2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/strips/Strip.h"
#include "interfaces/ElementInterfaces.h"
#include "platform/com.h"
#include "talvane.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"
#include "tulbl64/persist.h"

OVO_NAMESPACE_BEGIN

class Circle2D;
class Lineal2D;
class MArc;
class Ovo2d;
class RangeR12D;
class SelectionBase;

class MLineStrip : public Strip<MLine, Point2D> {
 public:
  using Base = Strip<MLine, Point2D>;
  using Base::Cut;
  using Base::SetSelected;
  using CObject::Dump;

  // The private strip interface of point wrappers. It has no count of its
  // own: AddRef and Release are the strip's.
  class XStripIntern : public IStripIntern {
   public:
    explicit XStripIntern(MLineStrip* owner) : m_pOwner(owner) {}
    XStripIntern(const XStripIntern&) = delete;
    XStripIntern& operator=(const XStripIntern&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return m_pOwner->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_pOwner->Release(); }
    POSITION STDMETHODCALLTYPE FindElement(MLine* line) override;
    POSITION STDMETHODCALLTYPE FindConnector(Point2D* point) override;
    bool STDMETHODCALLTYPE IsStripIntern() override { return true; }
    void STDMETHODCALLTYPE Reserved() override {}
    bool STDMETHODCALLTYPE IsEnd(Point2D* point) override;
    bool STDMETHODCALLTYPE IsValid() override;
    bool STDMETHODCALLTYPE Init(Point2D* point) override;
    void STDMETHODCALLTYPE GetConnectorRange(Point2D* point, RangeMulti& range) override;
    int STDMETHODCALLTYPE ModifyConnector(Point2D* connector, const Point2D& position) override;

   private:
    MLineStrip* m_pOwner;
  };

  // Empty strip: closed state -1, count 1, orientation -1.
  MLineStrip();
  // A deep copy of the other's chain (Replicate); orientation -1.
  MLineStrip(const MLineStrip& other);
  MLineStrip& operator=(const MLineStrip&) = delete;
  // Frees the lists only.
  ~MLineStrip() override;

  // ---- COM side
  ULONG AddRef() { return ++m_nRefCount; }
  // At zero the strip deletes itself (not its elements and connectors).
  ULONG Release();
  ULONG GetRefCount() const { return m_nRefCount; }
  // IStripIntern and IUnknown: the strip's interface part, with a reference.
  // Anything else: null and E_NOINTERFACE; a null out pointer
  // DISP_E_PARAMNOTOPTIONAL.
  HRESULT QueryInterface(REFIID riid, void** object);
  IStripIntern* GetStripIntern() { return &m_xStripIntern; }

  // -1 not computed, 1 counter-clockwise, 0 clockwise.
  ETri GetCachedOrientation() const { return m_nOrientation; }

  // ---- building
  // A new MLine (type 1) or MArc (type 2) with the end-creation mode; null
  // for any other type. Not added to a strip.
  static MLine* CreateElement(int type, ELineCreate mode);
  // Adds p at one end; from the second connector on, a new element of the
  // type joins it to the previous end point. Null for a closed strip (p is
  // then not added) and for the first point; else the new element.
  MLine* AddPointRef(Point2D* p, int type, bool atHead = false);
  // A new point (x, y) through AddPointRef; null (nothing made) for a closed
  // strip.
  Point2D* AddPoint(double x, double y, int type = MLine::eTypeLine, bool atHead = false);
  Point2D* AddPoint(const Point2D& point, int type) { return AddPoint(point.m_x, point.m_y, type, false); }
  // As AddPoint, answering the new element.
  MLine* AddPointRetLine(double x, double y, int type, bool atHead = false);
  // A new point at that end of the connectors, no element.
  Point2D* AddPointNoLine(double x, double y, bool atHead = false);
  // AddPoint with an arc, which then takes the curvature and is
  // initialised; the arc, null when no element was made.
  MArc* AddArc(double x, double y, double curvature);
  // Appends an element built elsewhere: a missing P becomes the last
  // connector (a new point at (0, 0) for an empty strip); a P that is not the
  // last connector is listed; a set Q is listed unless it is the first
  // connector; a missing Q becomes the first connector. Nothing for null.
  virtual void AddLine(MLine* e);
  // One step of a rebuild pass over an open strip: while connPos is in the
  // list the connector there moves to (x, y) and connPos steps on; except at
  // the head connector elemPos steps on too, answering the element it
  // passed. Past the end a point is appended (AddPointRetLine), elemPos
  // becomes the tail and connPos returns to the head; the new element is
  // answered. The elements at a moved connector must recompute their derived
  // state (an arc's centre) on their next use. Null for a closed strip.
  MLine* PointRetLine(POSITION& connPos, double x, double y, POSITION& elemPos, int type);
  // Moves connector c to (x, y) directly (Point2D::Set: no undo, no
  // refusal) and marks the elements ending and starting there out of date,
  // so that an arc recomputes its centre. False when c is not a connector.
  bool SetConnectorDirect(Point2D* c, double x, double y);
  // Marks the elements that end or start at c out of date. The candidates
  // given (either may be null) are marked when they touch c; with neither
  // given the strip looks the neighbours up.
  void InvalidateAt(const Point2D* c, MLine* before = nullptr, MLine* after = nullptr);
  // Type 1: a straight closing line (Strip::CloseLoop). Other types: a
  // closing arc from the tail's Q to the head's P; a closed state 0 becomes
  // 1. The new element; null when nothing was added.
  MLine* CloseLoopEx(int type);
  // CloseLoopEx(2), then the arc takes the curvature and is initialised.
  MArc* CloseLoopArc(double curvature);
  // A closed point strip of three new points.
  void DefineTriangle(const Point2D& a, const Point2D& b, const Point2D& c);

  // ---- elements of point strips
  // For a point strip with a fixed closed state and two connectors or more:
  // one line per pair of consecutive connectors (CreateElements); the head
  // element, null otherwise.
  MLine* CreateLines();
  // For any point strip of two connectors or more, also one with the closed
  // state -1: one line per pair of consecutive connectors, and from the last
  // back to the first when the closed state is 1. The head element.
  MLine* CreateLines2();
  // For a strip whose closed state is not -1: deletes all elements, leaving
  // the point strip.
  void DeleteLines();

  // ---- clearing
  // Deletes every element and connector and empties the lists; the
  // orientation cache is reset.
  void ClearAll();
  void Clear2() { ClearAll(); }
  // Empties both lists (nothing deleted); orientation -1.
  void RemoveAll();

  // ---- copies
  // Strip::Replicate; with selection also CopySelectedFlags.
  bool Replicate(const MLineStrip& src, POSITION from = nullptr, bool selection = false);
  // Pairs the elements (then the connectors) of both strips in list order
  // and copies data word and selection flag. A strip with elements and no
  // connectors rebuilds them first; a source without connectors pairs its
  // chain's points.
  void CopySelectedFlags(const MLineStrip& src);

  // ---- data words, selection and modification time
  // Each element's data word, in element order (nothing for null).
  void GetData(std::uint64_t* words) const;
  void SetData(const std::uint64_t* words);
  std::unique_ptr<std::uint64_t[]> PushData() const;
  void SetDataAll(std::uint64_t word);
  // Every element, and every connector when `points` is set.
  void SetSelected(bool flag, bool points);
  // Null unless `apply` and connectors exist; else each connector's
  // selection flag, the connector deselected when `clear` is set.
  std::unique_ptr<bool[]> PushSelected(bool apply, bool clear);
  // Null unless `apply` and connectors exist; else the connectors take the
  // flags and the array is answered.
  const bool* PopSelected(bool apply, const bool* flags);
  bool IsAnyPointSelected() const;
  // When a connector is selected, every element is deselected.
  void SnapSelectionToPoints();
  // The latest modification time of the connectors and elements; 0 for an
  // empty strip.
  DWORD GetTimeModified() const;
  bool IsModified(DWORD time) const;
  // Every element, then every connector, modified now.
  void SetModifiedNow();

  // ---- walking over zero-length elements
  // Without skipZero: the element at pos, pos stepped as GetNext/GetPrev of
  // the list or, with linked, GetNextLinked/GetPrevLinked (cyclic on a
  // closed strip). With skipZero: the element at pos, and pos moved on to
  // the next (previous) element longer than 1e-10, null when there is none
  // (a closed strip is searched once round).
  MLine* GetNextEx(POSITION& pos, bool skipZero, bool linked) const;
  MLine* GetPrevEx(POSITION& pos, bool skipZero, bool linked) const;

  // ---- orientation and angles
  // The cached value when set; -1 (not cached) for fewer than two
  // connectors or a chain that folds back on itself; else 1 for a total
  // turning of about +2 pi, 0 for about -2 pi (cached). A point strip builds
  // its elements for the computation and an open strip is closed by a
  // temporary line; both are removed again. Any other total throws a
  // GeometryException of type 1, "self intersecting loop".
  ETri GetOrientation();
  // A clockwise strip is reversed (with its elements): true; else false.
  bool CheckOrientation();
  // The total turning of the chain from the first element longer than
  // 1e-10, without wrapping round: the turns at the vertices plus the arcs'
  // central angles. The fold marker 3 pi when the chain runs back on itself.
  double GetAngleChange();
  // The turn at the vertex where the element at elemPos starts (for a point
  // strip elemPos is a connector position), skipping elements not longer
  // than 1e-10. Oriented: left positive, 3 pi at a fold. Not oriented: the
  // unsigned angle between the tangents. A missing neighbour gives 1e307
  // with undefinedIsHuge, else 0.
  double GetAngleAt(POSITION elemPos, bool oriented, bool undefinedIsHuge);
  double GetAngleAt(POSITION elemPos, bool oriented) { return GetAngleAt(elemPos, oriented, false); }
  // GetAngleAt (undefinedIsHuge) of the element with the connector's index;
  // 1e307 when there is none.
  double GetAngle(POSITION connPos, bool oriented);
  // No zero-length element or side, no spike or undefined turn, and a
  // closed element strip turning counter-clockwise (or folding).
  bool IsValidGeometry();
  // Every element straight; true without elements.
  bool IsStraightAll() const;
  // The connectors coincide pairwise (1e-10) as far as the shorter list
  // goes; true when this strip has no connectors.
  bool IsSameGeom(const MLineStrip& other) const;

  // ---- points at infinity and conversions
  bool IsInfinitePoint(POSITION connPos) const;
  bool IsInfinite() const;
  // The first connector from `from` (null: the head) whose infinite flag is
  // `flag`; null when none.
  POSITION FindInfinitePoint(POSITION from, bool flag) const;
  // The first infinite connector from `from` whose cyclic successor is
  // infinite too; the search stops at the tail connector.
  POSITION FindInfiniteSegment(POSITION from) const;
  // The connector at connPos when finite (side -1), else its successor when
  // finite (side 1), else its predecessor (side 0); cyclic neighbours.
  Point2D* GetFinitePointNear(POSITION connPos, int* side) const;
  // The line from the connector at connPos (its flag cleared in the copy)
  // towards GetFinitePointNear. False without connector.
  bool GetFiniteDirectionAt(POSITION connPos, Lineal2D& line) const;
  // With two connectors or more: the unit direction from the connector at
  // connPos (at infinity: coming in from its direction) towards the
  // following (forward) or preceding connector, cyclically, as
  // Ovo2d::SetDirectionFrom makes it. False otherwise.
  bool GetSegmentDirectionAt(POSITION connPos, bool forward, Ovo2d& vector) const;
  // More than four elements and connectors: the circle through the first
  // three connectors holding every further one (tol); false otherwise.
  bool ToCircle(Circle2D& circle, double tol) const;
  // A closed strip of four straight elements with parallel opposite sides:
  // the box spanned by connectors 0 and 2. False otherwise.
  bool ToRectangle(RangeR12D& rect) const;

  // ---- location (MLineStripLocation.cpp)
  // Where a point lies against a closed strip.
  enum ELocn : std::int32_t {
    eLocnUndef = 0,
    eLocnOnElement = 1,
    eLocnAtVertex = 2,
    eLocnInside = 3,
    eLocnOutside = 4,
  };
  // Where a line, a point list or another strip (the argument) lies against
  // this closed strip. For two strips "touching" means the boundaries run
  // together with the same sense, "opposite" with opposite senses.
  enum ELocnStrip : std::int32_t {
    eLocnStripUndef = 0,
    eLocnStripInside = 1,
    eLocnStripTouching = 2,
    eLocnStripOpposite = 3,
    eLocnStripOutside = 4,
    eLocnStripEncloses = 5,  // the argument encloses this strip
    eLocnStripCrossing = 6,
  };
  // i for 1 to 4 (1 to 6), else 0.
  static ELocn IntToELocn(int i);
  static ELocnStrip IntToELocnStrip(int i);
  // 0 -> 0; on an element or at a vertex -> 2; inside -> 1; outside -> 4.
  static ELocnStrip PointLocnToStripLocn(ELocn l);

  // A strip with elements sums the angles its elements subtend at p (their
  // own 1e-10 tolerance; tol is not used); elemPos receives the element that
  // holds p. Open or empty: 0. A point strip (no elements, closed state 0 or
  // 1) goes to the connector polygon with tol. Not orientation-aware: 3 for
  // a total turn above 1e-4, else 4, so a clockwise loop answers 4 for every
  // point off it. Orientation-aware on a clockwise loop: 4 for any turn, 3
  // for none (the loop bounds the region outside it); a self-intersecting
  // loop then throws GetOrientation's exception.
  ELocn GetPointLocation(const Point2D& p, bool orientAware = false, POSITION* elemPos = nullptr,
                         double tol = TUL_TOL);
  // Against the polygon of the connectors (the closing side from the last
  // connector to the first included), arcs not seen: within tol of a
  // connector 2; closer than min(10000 tol, 0.001) the corner there
  // decides (3 on its left, 4 on its right, else on the boundary); else by
  // the angles the sides subtend: 1 on a side, 3 for a turn of 0.001 or
  // more, else 4. connPos receives the connector where it was decided. The
  // corner test of a point strip builds its elements and removes them again.
  ELocn GetPointLocationPointStrip(const Point2D& p, double tol, POSITION* connPos = nullptr);
  // The other's first connector lies inside this strip (orientation-aware
  // location: 3 for a counter-clockwise strip, 4 otherwise); false without
  // connectors.
  bool IsInside(MLineStrip& other);
  // A line against this closed strip; 0 when not closed or both ends are
  // undefined. A line whose ends are both on the boundary answers 2 when it
  // runs along the boundary connector by connector, else by its point near
  // P. onPoint receives Q when Q is on the boundary or inside, else P when P
  // is, else null.
  ELocnStrip GetLineLocation(MLine& line, Point2D** onPoint = nullptr);
  // The location of the line's point at parameter 0.0001.
  ELocnStrip GetLineLocationFirstEndOnThis(MLine& line);
  // This strip against another: 1 the other lies inside this one, 5 this
  // one lies inside the other, 4 apart, 6 crossing, 2 (3) the boundaries
  // run together with the same (opposite) sense; 0 unless both are closed
  // with two connectors or more. Point strips get their elements; they are
  // removed again for 2 and 3, for 1, 4 and 5 unless keepLines, and left for
  // 6. hit receives the point of the intersection that decided.
  ELocnStrip GetStripLocation(MLineStrip& other, bool keepLines = false, Point2D* hit = nullptr);
  // For strips known not to cross: 1 when the other's first connector lies
  // inside this strip, else 4.
  ELocnStrip GetStripLocationNoIntersect(MLineStrip& other);
  // The points against this strip: 6 as soon as points inside and outside
  // were both met, else 1 when some point lies inside, 4 when some lies
  // outside, 2 when all are on the boundary; 0 for an empty list or a strip
  // of fewer than two connectors.
  ELocnStrip GetLocationPointStrips(const VynPtrList<Point2D>& points);
  // The location when orientations are taken into account (a, b: the
  // strips' flags); unchanged with both clear.
  static ELocnStrip AdjustForOrientation(ELocnStrip loc, bool a, bool b);
  // Some element of the other strip crosses this strip (its first
  // intersection with this strip is a crossing). False when either has no
  // elements.
  bool IsIntersection(MLineStrip& other);
  // The selection items within tol of p: an element's interior gives that
  // element (type 7); a vertex gives the point (type 6, at the head) and the
  // elements meeting there; a connector strip gives its point. A point
  // strip gets its elements (the items name them). Whether something was
  // listed.
  bool ListElementsAt(const Point2D& p, double tol, SelectionBase& items);
  // A point 0.001 to the left of the head element's midpoint (inside a
  // counter-clockwise strip wider than 0.002 there); false without elements.
  bool GetAnyInternalPoint(Point2D& point);

  // ---- connector ranges
  // The range of connector c: the end range of the element starting at c,
  // else of the element ending there, else the point's own range. Nothing
  // for null.
  void GetConnectorRange(const Point2D* c, RangeMulti& range) const;

  // ---- forwarders
  using Base::Break;
  // Strip::Break at a point, at a ratio, and of the i-th element.
  POSITION Break(MLine* e, const Point2D& point) { return Base::Break(e, point); }
  POSITION Break(MLine* e, double t) { return Base::Break(e, t); }
  POSITION BreakSegm(int i, double t) { return Base::BreakSegm(i, t); }
  // Cut with a new point at the cut.
  int Cut(Point2D* c, MLineStrip& rest) { return Base::Cut(c, rest, true); }
  // RemoveElements without a rest strip, not cyclic.
  bool RemoveElements(POSITION first, POSITION last, Point2D* firstConn, Point2D* lastConn) {
    return Base::RemoveElements(first, last, firstConn, lastConn, nullptr, false);
  }

  // ---- persistence
  // The "MLS" element (see the header comment). Storing fixes the closed
  // state to 0 or 1. Loading fills a temporary strip, checks it and only
  // then replaces this strip's contents; false (strip unchanged) when "MLS"
  // or "LsP" is absent, "LsP" holds no point, "T" is missing or shorter than
  // the element count, or the result is not a valid chain.
  bool PersistXML(PCExBase& pc);

  // ---- debug dump
  // CreateDumpCore.
  ISection* CreateDump();
  // A point strip is dumped through a copy whose consecutive points are
  // joined by lines. Otherwise a line-strip section of the connectors: a
  // strip with arcs gets one sub-section per element (the last with its
  // arrow) and the colour red; an all-straight strip gets a vertex index
  // list (a closed strip repeats vertex 0) and per-vertex colours, black
  // except the last vertex in blue. Null without the viewer's objects.
  ISection* CreateDumpCore();
  // CreateDump named `text`, shown with the id (option 1), released.
  void Dump(const char* text, const void* id);
  // Dump as "MLineStrip %#8x" with the strip's address.
  void Dp();

 protected:
  XStripIntern m_xStripIntern;
  ULONG m_nRefCount = 1;
  ETri m_nOrientation = eTriUndef;

 protected:
  // Moved connectors may change the sense: the orientation is recomputed.
  void OnConnectorsMoved() override { m_nOrientation = eTriUndef; }
  // The chain runs the other way: a known orientation flips.
  void OnReversed() override;

 private:
  bool LoadXml(PCExBase& pc);
  void StoreXml(PCExBase& pc);
  // GetPointLocationPointStrip; with outsideIsInside (a clockwise loop
  // located orientation-aware) any turn answers 4 and none 3.
  ELocn LocateOnConnectors(const Point2D& p, double tol, POSITION* connPos, bool outsideIsInside);
};

OVO_NAMESPACE_END
