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

class BiNear2DSet;
class Circle2D;
class Corner2D;
class Lineal2D;
class MArc;
class Ovo2d;
class RangeR12D;
class SelectionBase;
class Set1D;
class Triangle2D;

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

  // The strip's metric part. IMetrics64 answers with the part itself,
  // IUnknown goes to the strip's QueryInterface. dist succeeds without
  // computing or writing anything; the other methods answer 120.
  class XMetrics : public IMetrics64 {
   public:
    explicit XMetrics(MLineStrip* owner) : m_pOwner(owner) {}
    XMetrics(const XMetrics&) = delete;
    XMetrics& operator=(const XMetrics&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return m_pOwner->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_pOwner->Release(); }
    HRESULT STDMETHODCALLTYPE dist(IMetrics64* other, MetrDistContext* context, IRelation64** nearest,
                                   double* distance) override;
    HRESULT STDMETHODCALLTYPE GetDimensions(VynPoint* min, VynPoint* max) override;
    HRESULT STDMETHODCALLTYPE GetPointLocation(VynPoint* point, int* location) override;
    HRESULT STDMETHODCALLTYPE IsCloserThan(IMetrics64* other, double distance, MetrIsCloserThanContext* context,
                                           VARIANT_BOOL* closer) override;

   private:
    MLineStrip* m_pOwner;
  };

  // The strip's own IStrip part (its QueryInterface is the strip's). As the
  // strip wrapper's, except: null out pointers 0x8002000F; a negative index
  // 0x8002000B; a joint's point wrapper holds a strip reference
  // (IStripIntern), so that the strip checks the point's moves. Defined
  // where strips meet the wrappers (scene/com/MLineStripOI.cpp).
  class XStrip : public IStrip {
   public:
    explicit XStrip(MLineStrip* owner) : m_pOwner(owner) {}
    XStrip(const XStrip&) = delete;
    XStrip& operator=(const XStrip&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return m_pOwner->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_pOwner->Release(); }
    HRESULT STDMETHODCALLTYPE GetJointCount(int* count) override;
    HRESULT STDMETHODCALLTYPE GetElement(int index, VARIANT_BOOL segment, IElement** element) override;
    HRESULT STDMETHODCALLTYPE IsClosed(VARIANT_BOOL* closed) override;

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
  // IStrip and IStripTopol: a new strip wrapper (not owning the strip, which
  // it holds a reference on) queried for the id; every query makes another.
  // Anything else: null and E_NOINTERFACE; a null out pointer
  // DISP_E_PARAMNOTOPTIONAL.
  HRESULT QueryInterface(REFIID riid, void** object);
  IStripIntern* GetStripIntern() { return &m_xStripIntern; }
  IMetrics64* GetMetrics() { return &m_xMetrics; }
  IStrip* GetStripPart() { return &m_xStrip; }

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

  // ---- shapes from triangles (defined with the triangles,
  // grids/RectTriangleUsers.cpp)
  // ClearAll, then new points copied from corners k+1, k+2, k+3 (k the
  // triangle's longest side) as connectors, an arc from the first to the
  // third through all three and a line back to the first: the secant
  // biangle over the longest side. A triangle without corners leaves the
  // strip empty.
  void DefineSecantBiangle(const Triangle2D& t);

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

  // ---- distances and extents (MLineStripSearch.cpp)
  // Distances answer 1e306 when there is nothing to measure. A point strip
  // builds its elements (CreateLines) for Dist, Dist2 and DistPt and keeps
  // them. Candidates replace the best only when nearer by more than 1e-10,
  // so ties go to the first element in list order.
  // The least distance from p to the elements as segments, the nearest
  // point into `nearest` (when given).
  double Dist(const Point2D& p, Point2D* nearest);
  // The same to the elements' carriers (MLine::Dist without parameter).
  double Dist2(const Point2D& p, Point2D* nearest);
  // A strip of one connector: the distance to it, the position reset to no
  // element (index -1) with that point. Otherwise Dist, the position taking
  // the winning element's list position and index and the nearest point.
  double DistPt(const Point2D& p, StripPosn* position);
  // The least MLine::GetDist between the line and the elements, the pair
  // of the winning element into `pair`.
  double Dist(const MLine& line, BiNear2DSet* pair) const;
  // Strips apart (GetStripLocation 4, keeping the elements a point strip
  // builds): the least Dist(element, pair) over the other's elements, 1e306
  // when it has none. Otherwise -1. With a pair whose further flag is set,
  // the location's hit point goes into its first point, and on -1 into its
  // second as well; the flag stays set.
  double Dist(MLineStrip& other, BiNear2DSet* pair);
  // The least distance from the point to a connector; *nearest that
  // connector (null when there are none).
  double DistPtArray(const Point2D* point, Point2D** nearest) const;
  // The least connector-to-connector distance between the strips, with
  // both connectors.
  double DistPtArray(const MLineStrip& other, Point2D** mine, Point2D** theirs) const;
  // Some element's GetDist to the line lies below d - 1e-10.
  bool IsCloserThan(const MLine& line, double d) const;
  // The sum of the element lengths.
  double GetLength() const;
  // From the position to its element's end (toEnd) or from the element's
  // start to the position. At an element's start (below 1e-10) without
  // toEnd: the full length of the previous element longer than 1e-10; on a
  // zero-length element the next longer one is used. 1e307 without element.
  double GetSegmentLength(const StripPosn& position, bool toEnd) const;
  // dims = x range, y range and a third range: with elements the elements'
  // own extremes and (-1, 1); one connector (x, x, y, y, -1, 1); a point
  // strip the box of its finite connectors and (0, 0); empty (0, 1, 0, 1,
  // 0, 1). The extremes start from the first value, so strips of any size
  // get their true box (a point strip of infinite connectors only answers
  // the empty box).
  void GetDimensions(double dims[6]);
  // The x and y ranges of GetDimensions.
  void GetDims(RangeR12D& box);
  // The largest (max) or smallest coordinate `axis` (0 x, 1 y) of the
  // connectors; 1e307 without connectors.
  double GetExtrPointCoord(int axis, bool max) const;
  // False without connectors. Three connectors: the circle through them
  // (false when they are collinear). Otherwise the mean of the connectors
  // and the largest distance to one of them.
  bool GetCircumscribedCircle(Circle2D& circle) const;
  // The elements' deviation samples (x, y pairs) in one run: every element
  // but the first skips its start, the last of a closed strip its end.
  // False when an element refuses.
  bool Sample(double deviation, CArray<double, double>& values);

  // ---- search (MLineStripSearch.cpp)
  // The head element's position; with skipZero the first element longer
  // than 1e-10 (null when none).
  POSITION GetHeadPosn(bool skipZero) const;
  // The head (tail) element; null without elements. The flag has no effect.
  MLine* GetHeadEx(bool flag) const;
  MLine* GetTailEx(bool flag) const;
  // Codes of FindEnd and FindEndGeom.
  enum EStripEnd : std::int32_t { eEndFirst = 0, eEndLast = 1, eEndNone = 3 };
  // 0 when c is the first point, 1 the last, 3 otherwise and without
  // elements.
  EStripEnd FindEnd(const Point2D* c) const;
  // 0 when the head element's P lies within tol of the point (maximum norm,
  // strict), else 1 for the tail element's Q, else 3; 3 without elements.
  EStripEnd FindEndGeom(const Point2D& point, double tol) const;
  // The first connector within 1e-10 of the point; null when none.
  POSITION FindPointGeom(const Point2D& point) const;
  // The connector position of the line's P (FindPointGeom) when the next
  // connector matches its Q (reversed false) or else the previous one does
  // (reversed true); neighbours wrap only on a closed strip. Null otherwise.
  POSITION FindLineGeom(const MLine& line, bool* reversed) const;
  // The same by identity: the connector of the line's P when the next or
  // the previous connector is the line's Q.
  POSITION FindLineRetEnd(const MLine& line) const;
  // FindLineRetEnd of the element at the position; null for null.
  POSITION FindLineEnd(POSITION elemPos) const;
  // The first element in list order whose chord holds the foot of p (0 < s
  // < length), or a later one whose foot is nearer, walking until the best
  // distance is below *dist (when given, else 1e40): with the default that
  // is the first such element, not necessarily the nearest. *dist takes
  // the best distance (1e60 when none). Null when no chord holds a foot.
  POSITION FindNearestLine(const Point2D& p, double* dist) const;
  // The first element with P[axis] <= value < Q[axis]; when none, the tail
  // when value lies above the tail's Q[axis] - 1e-10, else null.
  POSITION FindProjectedLine(double value, int axis) const;
  // Element strip: the first zero-length element. Point strip of two
  // connectors or more: the first connector within 1e-10 of its
  // predecessor (cyclic when closed, from the second one when open). Null
  // when there is none.
  POSITION FindZeroLine() const;
  // The corner at a vertex. Element strip: the element before the position
  // (cyclic) and the element at it; the corner shares them. Point strip
  // (pos a connector position): the corner makes its own two sides and takes
  // the vertex as its apex, the connector before it as its start and the
  // one after as its end (cyclic). False for null or a missing neighbour.
  bool GetCorner(POSITION pos, Corner2D& corner) const;
  // Where a part that runs back over itself separates. a and b start at the
  // fold's point; a walks backwards and b forwards while the elements they
  // pass are reverse-coincident (IsReverse). True when the branches part:
  // a then lies at the start of the last shared stretch of the way in (the
  // element entering a is where the way in parts) and b at the end of the
  // last shared stretch of the way back (on its element, not beyond). False
  // when a step is 1e-10 or shorter, a position cannot move, or the walk
  // has gone all round (the chain is folded everywhere).
  bool FindBifurcation(StripPosn& a, StripPosn& b) const;
  // The same by whole elements: pos is the element leaving the fold;
  // elements longer than 1e-10 are compared (Coinside) backwards from the
  // one entering it and forwards from pos. True when they part: a is the
  // element of the way in where it parts, b the last shared element of the
  // way back, so that Corner2D(a, b) is the corner there.
  bool FindBifurcation(POSITION pos, POSITION& a, POSITION& b) const;
  // FindBifurcation from the position (location completed) and a copy;
  // the corner then shares the element entering the first position and the
  // element at the second. False when there is no separation.
  bool FindBifurcationCorn(const StripPosn& position, Corner2D& corner) const;

  // ---- intersections (MLineStripSearch.cpp)
  // The count of the first element that meets the line as a segment
  // (IntersectSegSeg); 0 when none. Points are not written.
  int GetIntersections(const MLine& line, Point2D* points) const;
  // For each element of this strip the other's GetIntersections; the first
  // positive count.
  int GetIntersections(const MLineStrip& other, Point2D* points) const;
  // Every element adds its intersections with the line to the point set
  // (MLine::CalcIntersection); true when the set is not empty afterwards.
  // Defined with the point sets (networks/StripSetIntersections.cpp).
  bool CalculateIntersection(MLine& line, Set1D& set);
  // Over the elements from range->m_first to range->m_second (cyclic), or
  // the whole strip without a range: the count of the first element whose
  // intersection lies strictly inside the line; 0 when none. Points are not
  // written.
  int FindSegmentIntersection(const MLine& line, Point2D* points, const RangePos* range) const;
  // The line-strip intersection context on this strip: the ranges of the
  // infinite line, of the segment, and the rest of the segment, inside
  // (outside) the strip's area. The last absorbs a class-library exception
  // and answers false.
  bool GetLineIntersInternal(MLine& line, SetR1& set, bool handleCollinear);
  bool GetSegmentIntersInternal(MLine& line, SetR1& set, bool handleCollinear);
  bool GetSegmentIntersExternal(MLine& line, SetR1& set, bool handleCollinear);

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
  // Every point at infinity moves to R from the origin in its direction (R
  // twice the diagonal of the strip's box made symmetric about the origin,
  // 6 for a box below 1e-8) and becomes finite; a point strip with two
  // successive points at infinity gets its elements (CreateLines2), and the
  // element between each such pair is replaced by an arc of radius R about
  // the origin. The orientation is recomputed afterwards.
  void ConstructFinitePresentation();
  // More than four elements and connectors: the circle through the first
  // three connectors holding every further one (tol); false otherwise.
  bool ToCircle(Circle2D& circle, double tol) const;
  // A closed strip of four straight elements with parallel opposite sides:
  // the box spanned by connectors 0 and 2. False otherwise.
  bool ToRectangle(RangeR12D& rect) const;

  // ---- editing (MLineStripEdit.cpp). Every edit that moves connectors
  // forgets the cached orientation (Reverse flips it).
  using Base::Init;
  using Base::ModifyConnector;
  // Moves connector c to p through its adjoining elements: the element
  // ending at c moves its Q (an arc keeps its central angle), else the one
  // starting there its P; an arc after c then takes back the central angle
  // it had. With push the moved objects save their states first, and those
  // stay for the caller's undo. -1 for null c, for an element that refuses
  // and for an arc after c that cannot take its angle back (or when an
  // exception is raised): c, the arcs and the modification times are then
  // back as they were. 0 when c is at p already.
  EModsResult ModifyConnector(Point2D* c, const Point2D& p, bool push);
  // An arc e: its own Modify (p1, p2). A straight e: Modify (p1, p2) of the
  // element (moved by p1 - p2), then the neighbouring arcs take back their
  // central angles. -1 when e refuses or a neighbouring arc cannot be
  // initialised with its angle (or when an exception is raised): e's ends
  // and the arcs are then back as they were; 0 when e did not move. On
  // success what e's Modify pushed stays, and each neighbouring arc keeps
  // the state that taking its angle back pushed.
  EModsResult ModifyLine(MLine* e, const Point2D& p1, const Point2D& p2);
  // Strip::Reverse; a known orientation flips; every member modified now.
  void Reverse(bool reverseElements);
  // With two elements or more: each element is turned to start where its
  // predecessor ends (the tail is the head's predecessor when IsClosedEx),
  // the walk stopping at an element that does not touch its predecessor.
  // When one was turned the connector list is emptied (unlinked, nothing
  // deleted) for the caller to rebuild (UpdateState).
  void Align();
  // Adds v to every connector (to every point of the chain while the
  // connector list is empty) and to the centre of every arc; nothing is
  // pushed or stamped.
  void Translate(const Point2D& v);
  // Scales all coordinates about the origin, x by sx and y by sy, directly
  // (nothing pushed); each arc is bent again through its scaled midpoint (a
  // long arc stays long). The points are those Translate moves. Nothing
  // for the identity or an empty strip; otherwise every member is modified
  // now.
  void Scale(double sx, double sy);
  // Nudges elements of a closed strip of three elements or more whose
  // extent on one coordinate is below tol (axis 0: y, other axes: x; -1
  // runs axis 1 and then axis 0): the tail's Q, or an element's P, moves by
  // offset so that the element runs against its predecessor. Coordinates
  // are written directly, nothing is stamped.
  void FixupVerticalLines(int axis, double tol, double offset);
  // Splits the element nearest to the point (distance to the element
  // itself, the first of equally near ones) at the point's nearest place on
  // it: the new element follows it, the new connector follows its start.
  // 1 split; 0 without elements or when that place is an end of the
  // element.
  int BreakAtPoint(const Point2D& point);
  // Closes an open strip of two connectors or more through points at
  // infinity: the first connector becomes the direction leaving the head,
  // the last (for two connectors a new point appended) the direction
  // leaving the tail, joined by a new line; when both directions agree
  // (within 1e-9) the tail connector is deleted and the chain closes on the
  // first. A closed state of 0 becomes 1, as for a point strip. Nothing for
  // a closed strip.
  void MakeClosedInfinite();
  // Attaching at an open end: `end` becomes FindEndGeom (p, tol) (3 to
  // begin with). Null for a closed strip, a null p, no end within tol, or p
  // being that end's connector c already. Without attach: c. With attach: p
  // replaces c in the end element and in the connector list and is
  // answered; c is no longer the strip's (the caller frees or keeps it).
  Point2D* FindEndGeom2(Point2D* p, double tol, bool attach, EStripEnd& end);
  // Init on every element in order, false at the first one that fails
  // (later ones are left); a strip with elements and no connectors rebuilds
  // them first.
  bool Init();
  // The same with each element's InitSafe (true).
  bool InitSafe();
  // The angular range of connector c (Strip::GetConnectorRange): the
  // element ending at c with the one starting there, else the element
  // starting at c with its first end, else the point itself.
  using Base::GetConnectorRange;
  // Fills out, a replica of this strip (the same structure), with saved
  // states: each arc modified after `time` gives its paired element the
  // state on top of its stack, each connector modified after `time` gives
  // its paired connector the coordinates and flags on top of its stack
  // (when it has one). False, out untouched, when the structures differ.
  bool GetPrevState(DWORD time, MLineStrip& out) const;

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
  // A strip with a point at infinity is dumped through a finite copy
  // (ConstructFinitePresentation); any other through CreateDumpCore.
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

  // ---- network node records of the connectors (defined with the node
  // records, networks/NodeRecordLines.cpp)
  // Emptied, then the depth of each connector's node record where it has
  // one.
  void GetZRange(RangeR1& range) const;
  // Marks corner connectors with the primary flag. Connectors whose node
  // record is valid and lists exactly two lines take part, with the least
  // angle of the record (Point2DEx::GetMinAngle; a record whose angle cannot
  // be computed, a far end lying on the node, does not take part). First those with an angle in (a2, pi + 1e-10);
  // then, when two or more are marked, with g the largest distance between
  // a marked connector and the marked one before it in list order, until
  // nothing changes: those with an angle in (a1, pi + 1e-10) that lie
  // within 2g of a marked list neighbour. Nothing below two connectors.
  void MarkNonClosedCurvePoints(double a1, double a2);

 protected:
  XStripIntern m_xStripIntern;
  XMetrics m_xMetrics{this};
  XStrip m_xStrip{this};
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
