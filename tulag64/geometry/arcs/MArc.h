// The circular arc: a segment from P to Q (shared Point2D ends, as MLine)
// bent with a signed curvature. Centre and polar angles of the ends follow
// lazily from the ends and the curvature (InitSafe); the arc keeps its own
// undo stack of arc states.
//
// Conventions:
// - curvature > 0: counter-clockwise about the centre from P to Q; < 0
//   clockwise. Radius 1/|curvature|. A curvature or chord below 1e-10 makes
//   the arc straight, and it then answers as its chord.
// - alpha is the polar angle of P about the centre, betta that of Q.
// - The arc parameter t runs from 0 at P to 1 at Q, proportional to the
//   swept angle; the natural parameter is the signed arc length from P.
// - Side: for given ends and curvature two arcs exist, the shorter one (at
//   most half a turn) and its longer complement. The arc remembers which one
//   it is (IsLongArc), so that re-initialisation after an edit or a load
//   gives the same arc back. The XML form carries the side as "Lng" (only
//   for long arcs) and the archive form in the lowest mantissa bit of the
//   stored curvature (from schema 20); older readers see the curvature and
//   take the shorter arc, and records without the side load as the shorter
//   arc.
#pragma once

#include <cstdint>

#include "geometry/base/Point2D.h"
#include "geometry/base/StateStack.h"
#include "geometry/lines/MLine.h"
#include "platform/afxwin.h"
#include "talvane.h"
#include "tulbl64/ovons.h"
#include "tulbl64/persist.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class Circle2D;
class Lineal2D;
class LinesIntersInfo;
class Place1D;
class BiNear2DSet;
class Range2D;
class RangeR12D;

class MArc : public MLine {
  DECLARE_SERIAL(MArc)

 public:
  // Derivative curves of GetDiffVectorCurve.
  enum EDiffVect : std::int32_t { eDiffPosition = 0, eDiffTangent = 1, eDiffSecond = 2 };

  // The shortest chord for which a centre is computed (10^3 * 1e-10, set
  // when the library is loaded).
  static double m_minChord;

  MArc();
  MArc(Point2D* p, Point2D* q);
  explicit MArc(ELineCreate mode);
  // The line part as MLine's copy (own copies of owned ends), then the arc
  // state; the stack is not copied.
  MArc(const MArc& other);
  // Copy (const MArc&): the arc state, and the end pointers shared even when
  // the source owns its ends, unlike MLine's assignment. The state stack
  // relies on it (a saved state keeps the identities of the ends, not their
  // coordinates); a copy that must outlive its source is copy-constructed.
  MArc& operator=(const MArc& other);
  ~MArc() override;

  // A new arc with new ends at copies of p and q (not owned).
  static MArc* CreateArc(const Point2D& p, const Point2D& q);
  // Modes 1 and 3 create a start point, 2 and 3 an end point (not owned).
  static MArc* CreateArc(ELineCreate mode);

  // ---- element protocol
  using Elemt::Copy;
  using Elemt::Create;
  using Elemt::GetStackSize;
  using Elemt::IsValid;
  using MLine::Copy;
  using MLine::GetConnectorRange;
  using MLine::GetNormal;
  using MLine::IsSameGeometry;
  using MLine::Sample;
  using MLine::FindEquation;
  using MLine::IntersectSegSeg;
  using MLine::Modify;
  using MLine::BreakAtPoint;
  using MLine::GetSegment;
  using MLine::GetCollinearIntersection;
  using CObject::Dump;

  // The line record, then the curvature as one double. Loading
  // re-initialises centre and angles from the loaded ends.
  void Serialize(CArchive& ar) override;
  bool PopDifferent() override;
  CString GetName() const override;
  int GetStackCount() const override;
  void Push() override;
  void Pop() override;
  bool Discard() override;
  void ResetStack() override;
  void CopyTo(Elemt* target) const override;
  bool Copy(const Elemt* source) override;
  // Init (side the arc has); see Init (bool).
  bool Init() override;
  EElemType GetElemType() const override;

  // ---- line protocol
  double GetDeviation() override;
  // (x, y) pairs whose chords stay within dev of the arc, at most
  // kMaxSampleIntervals + 1 points; false (nothing written) for dev not
  // above 1e-10, an arc without both ends or an arc that cannot be
  // initialised. An arc shorter than
  // 0.01 (its length, not its chord) gives its start point only.
  bool SampleDeviation(double dev, bool skipFirst, bool skipLast, CArray<double, double>& xy) override;
  // "MAr": the line part, the curvature "Cvr" and, for a long arc, "Lng".
  void PersistXML(PCExBase& pc) override;
  void CopyAllGeom(MLine& src) override;
  // A line-strip section of 32 points of the arc (with an arrow head), black.
  ISection* CreateDump(bool arrow) override;
  double GetCurvature() override { return m_dCurvature; }
  double GetPointPosition(const Point2D& pt) override;
  void CopyState(const MLine& src) override;
  void MakeFlat() override { m_dCurvature = 0.0; }
  bool GetTangentAt(double t, Point2D& v) override;
  // Signed like the curvature; throws for an arc that cannot be initialised.
  double GetCentralAngle() override;
  bool Copy(const MLine& src) override;
  bool Copy(const MLine* src, ELineCreate mode) override;
  bool InitSafe(bool check) override;
  void GetEndRange(bool end, RangeMulti& out) const override;
  // False for an arc without both ends and for an arc shorter than 0.01 (its
  // length; the chord for an arc without a circle).
  bool Sample(double step, CArray<double, double>& values) override;
  MLine* Create(ELineCreate mode) override;
  // Throws a GeometryException ("Invalid Arc") for an arc without both
  // ends, and for one that cannot be initialised except at its ends; the
  // Point2D form forwards.
  void GetPoint(double t, double* xy) override;
  void GetPoint(double t, Point2D& pt) const override;
  bool IsStraight() const override;
  bool IsValid() const override;
  double GetMaxVal(int axis, double* other) override;
  double GetMinVal(int axis, double* other) override;
  double GetLength() const override;
  double GetLength(double t0, double t1) override;
  // dy/dx at (x, GetValAt (x)); a straight arc answers its chord's slope.
  double GetDerivativeAt(double x) override;
  bool GetNormalNatural(double t, double* n) const override;
  double GetValAt(double x) override;

  // ---- distance (MArcLocation.cpp)
  // The nearest point of the arc (or, with asRatio, the parameter record
  // (-1, t)); a clockwise arc is measured on a reversed local copy, so the
  // arc itself never changes during the query. Throws a GeometryException
  // for a zero-length straight arc.
  double Dist(const Point2D& p, Point2D* near, bool asRatio) const override;
  double DistSegm(const Point2D& p, Point2D* near) const override;
  // With strict: -1 when the projection of p misses the arc (or, curved,
  // when p lies farther than half the radius from the circle).
  double Dist(const Point2D& p, Point2D* near, bool asRatio, bool strict) const;
  // The computation on a counter-clockwise arc; reversed measures the ratio
  // from the far end (the caller's arc ran the other way).
  double DistCore(const Point2D& p, Point2D* near, bool asRatio, bool strict, bool reversed) const;
  // The distance to other with the nearest pair offered to pair (stored as
  // (this, other)); negative where the circle cuts other near this arc.
  // -1 for a curved arc that cannot be initialised.
  double GetDist(const MLine& other, BiNear2DSet* pair) const override;
  // GetDist with a local record; a and b (when given) take its points.
  double Dist(const MLine& other, Point2D* a, Point2D* b) const;

  // ---- point location (MArcLocation.cpp)
  // Location against the arc as a whole element.
  enum EArcLocn : std::int32_t {
    eArcOn = 0,
    eArcAtEnd = 1,
    eArcOnCircle = 2,  // on the circle, outside the arc
    eArcInside = 3,    // inside (left)
    eArcOutside = 4,   // outside (right) or undetermined
  };
  // The region between the chord and the arc.
  enum ELocnChordBiangle : std::int32_t {
    eBiangleInside = 1,
    eBiangleOnArc = 2,
    eBiangleAtP = 3,
    eBiangleAtQ = 4,
    eBiangleOnChord = 5,
    eBiangleOutside = 6,
  };
  // 7 left of the direction of travel, 8 right (either sense); 5/6 on the
  // circle outside the angle range; a tolerance of 1e-7 about the circle.
  ELocn GetPointLocationOriented(const Point2D& p) const override;
  // GetPointLocationOriented; tol is not used by arcs.
  ELocn GetPointLocation(const Point2D& p, double tol) const override;
  // Independent of the sense: 7 inside the circle, 8 outside, 5/6 on the
  // circle before/beyond the range (tolerance 1e-10, relative beyond 1).
  ELocn GetPointLocationUnsig(const Point2D& p) const;
  static EArcLocn ToArcLocn(ELocn l);
  // False from R + 1e-10 on; onCircle: within 1e-10 of the circle.
  bool InsideCircle(const Point2D& p, bool* onCircle, bool unused = false) const;
  // The polar angle of p lies in the arc's angle range.
  bool IsInSlice(const Point2D& p) const;
  // On the arc: within 1e-10 of the circle (relative beyond a radius of 1)
  // and in the slice; a straight arc asks its chord.
  bool Insident(const Point2D& p) const;
  // Whether p lies in the region between chord and arc (where may be null).
  bool IsInChordBiangle(const Point2D& p, ELocnChordBiangle* where) const;
  // The chord is at least the diameter minus tol (a half circle).
  bool IsFull(double tol) const;

  // ---- angle subtended at a point (MArcLocation.cpp)
  // The winding contribution of the arc at p; 0 without both ends.
  double GetAngleChange2(Point2D& p, ELocnChordBiangle* where, bool a, bool b);
  double GetAngleChange(Point2D& p, bool& onElement, bool a, bool b) override;

  // ---- relations (MArcLocation.cpp)
  bool Coinside(const MLine& other) const override;
  bool IsReverse(MLine& other) override;
  bool IsSameCircle(const MLine& other) const;
  bool IsTangential(const MLine& other) const;
  // The natural-parameter range of this arc that other (taken on this
  // circle) covers; false when straight or disjoint.
  bool GetCollinearRange(MLine& other, RangeR1& out) override;
  // When GetCollinearRange finds a common part, the place's line becomes
  // that sub-arc of this arc (an arc of the place's own, made when the
  // place has none or holds a straight line): true. False, the place
  // unchanged, otherwise. Defined with the places
  // (networks/PlaceIntersections.cpp).
  bool GetCollinearIntersection(MArc& other, Place1D& place);

  // ---- intersection (strips/MArcIntersect.cpp)
  // Counts 0, 1, 2; values above 2 (one circle) are passed on.
  int Intersect(const MLine& other, LinesIntersInfo& info) const override;
  int IntersectCore(const MLine& other, LinesIntersInfo& info) const;
  int Intersect(const MLine& other, Point2D* pts, ELocn* onThis, ELocn* onOther) const;
  // ordered: two points of elements running against each other are
  // exchanged (both location pairs too).
  int Intersect(const MLine& other, Point2D* pts, bool ordered, ELocn* onThis, ELocn* onOther) const;
  int Intersect(const MLine& other, Point2D* pts) const;
  int IntersectSegSeg(const MLine& other, Point2D* pts, ELocn* onThis, ELocn* onOther) const override;
  // The distance from the ray's origin to the nearest crossing within
  // 100000 along it; 1e307 for none.
  double GetFirstIntersection(const Lineal2D& ray) const;

  // ---- direction
  // The same curve the other way: ends, angles exchanged, curvature negated.
  void SwapEnds() override;
  // MLine::Reverse (true) whatever the argument.
  void Reverse(bool sides) override;

  // ---- modifications (MArcModify.cpp); results 1 changed, 0 unchanged,
  // -1 refused
  // Bends the arc (ends kept) through target: at most a half circle, so
  // target must lie in the circle on the chord as diameter (-1 otherwise,
  // or for a degenerate chord with a target other than P); 0 when target
  // is on the arc already (nothing pushed).
  EModsResult Modify(const Point2D& target, bool push) override;
  // Modify (target, true); the origin is not used by arcs.
  EModsResult Modify(const Point2D& target, const Point2D& origin) override;
  // Modify when target lies in the circle on the chord, else the half
  // circle towards target.
  EModsResult MakeNearest(const Point2D& target, bool push);
  // The circle through P, target and Q (also beyond half a turn); -1 for
  // collinear points.
  EModsResult ModifyGeneralised(const Point2D& target);
  // P and Q at pts[0] and pts[2], bent through pts[1]; false when refused.
  bool DefinePassTroughtThreePoints(Point2D* const pts[3]);
  // The half circle on the chord (its sense kept).
  void MakeFull();
  // -1 for an axis other than 0; otherwise the central angle reduced until
  // the arc is a graph over x.
  EModsResult MakeProjectable(int axis);
  // Moves an end keeping the central angle (the long side stays long); -1
  // without that end or when the moved arc cannot be initialised.
  EModsResult ModifyEnd(bool atStart, const Point2D& pos, bool push) override;
  // Moves an end keeping the curvature, or the half circle on the new chord
  // when the chord has grown beyond the diameter.
  EModsResult ModifyEndKeepCurv(bool atStart, const Point2D& pos, bool push);
  // The end (0 P, else Q) slides along the circle to natural parameter s or
  // ratio t (no push, no stamp).
  EModsResult ModifyEndPosition(unsigned char end, double s) override;
  EModsResult ModifyEndPositionRatio(unsigned char end, double t) override;
  // The ends re-cut to the x range [x1, x2] of the arc as a graph.
  void Localize(double x1, double x2);
  // The circle tangent to line at its start, the ends at angles a and b
  // from the tangent (sense of the curvature); false for a straight arc.
  // Throws for invalid angles.
  bool MakeTangent(const MLine& line, double a, double b);
  // The arc on its ends whose tangent at the start (atStart) or end is dir;
  // straight when dir runs along the chord.
  void MakeTangentAtEnd(const Point2D& dir, bool atStart, bool unused = false);
  // Bends the arc (ends kept) so that its circle touches line's carrier:
  // 1 bent (touch: the point of contact), 2 the chord is perpendicular to
  // line and line passes through an end (touch: that end), 3 collinear,
  // 0 impossible. Only the curvature is written: the arc is marked for
  // re-initialisation.
  int TouchLine(MLine& line, Point2D* touch);
  // second: this arc from the point nearest to pos on; this arc ends at that
  // new point (owned by neither, shared by both). Both re-initialised.
  void BreakAtPoint(const Point2D& pos, MArc* second);
  // The same at parameter t; second's start (created when missing) is the
  // joint, its end this arc's former end.
  void BreakAtPoint(double t, MArc* second);
  // A new arc (the caller's) from parameter t on.
  MArc* BreakAtPoint(double t);
  // out becomes the sub-arc over the polar angles of range (in the arc's
  // sense); with newEnds an end of out not already at its place gets a new
  // point (an owned one replaced is freed with its node record; when out is
  // this arc, the arc first leaves the old end's node record). When P
  // carries a node record, out's ends get records (created when missing)
  // with the depths interpolated at the range's ends (MLine::GetDepth).
  // Defined with the networks' node records.
  void GetSegmentPolar(const RangeS1& range, MArc* out, bool newEnds);
  // The same over natural parameters.
  void GetSegment(const RangeR1& range, MArc* out, bool newEnds);

  // ---- added virtual operations, in slot order
  // Centre and angles from the ends and the curvature: side true puts the
  // centre where the arc is the shorter one, false the longer one.
  virtual bool Init(bool side);
  // The arc stack's capacity; -1 before the first push.
  virtual int GetStackSize() const;
  virtual void AttachStack(int n);
  virtual void SetInitialStackSize(std::int16_t n);

  // ---- copying and comparison
  // Line part, curvature, angles, side, initialised flag and centre.
  void Copy(const MArc& src);
  bool operator==(const MArc& other) const;
  bool IsSameGeometry(const MArc& other, double tol) const;

  // ---- accessors
  static double GetCurv(const MLine& line);
  // The curvature field, for GetRange (const double*, Range&).
  const double& GetCurvatureRef() const { return m_dCurvature; }
  double GetR() const { return 1.0 / m_dCurvature; }
  void SetR(double r) { m_dCurvature = 1.0 / r; }
  // 1e307 when straight.
  double GetRadius() const;
  bool IsInitOK() const { return IsUpToDate(); }
  double GetAlpha() const { return m_dAlpha; }
  double GetBetta() const { return m_dBetta; }
  const Point2D& GetCentre() const { return m_centre; }
  // The centre moved by (dx, dy), nothing else: for a translation of the
  // whole arc whose ends are moved by their owner.
  void MoveCentre(double dx, double dy) {
    m_centre.m_x += dx;
    m_centre.m_y += dy;
  }
  bool IsLongArc() const { return m_bLong; }
  // Which of the two arcs on the ends the next initialisation builds.
  void SetLongArc(bool isLong) { m_bLong = isLong; }
  double GetDiatricity() const;
  bool IsValidGeometry() const;
  // The carrying circle: the centre (the arc is initialised first when it is
  // not) and the radius 1/|k|. False, and c unchanged, when |k| < 1e-10 or
  // the arc cannot be initialised.
  bool GetCircle(Circle2D& c) const;
  // The constraint circle of a dragged end: radius 2/|k| (the diameter)
  // about Q for end 1, about P for any other value. False when straight.
  bool GetValidCicle(int end, Circle2D& c) const;

  // ---- initialisation
  // The centre at height sqrt(r² - L²/4) over the chord's midpoint (on the
  // chord for a chord up to 1e-10 longer than the diameter); false for no
  // curvature, a missing end, a chord below m_minChord or one longer than
  // the diameter by more than 1e-10 (for chords from about 5e4 on, by more
  // than eight units of their rounding, DoubleTul::Slack).
  bool FindCentre(bool side);
  bool SetSweepAngle();
  bool SetSweepAngleInit();
  bool Update();
  void ResetMin() { SetUpToDate(false); }
  void Reset();
  bool Define(const Point2D& centre, double r);
  bool Define(const Point2D& centre, double r, double alpha, double betta);
  bool Init(double alpha, double betta);
  // Throw a GeometryException for an invalid angle. The end moves onto the
  // circle at the angle; without a curvature (0) it stays where it is.
  void SetAlpha(double a);
  void SetBetta(double b);
  bool MakeValid();

  // ---- curvature
  // False when within 1e-10. Otherwise (after Push when asked) curvature = k
  // and Init; a failed Init pops what it pushed and answers false.
  bool SetCurv(double k, bool push);
  // Curvature = k and the initialised flag cleared; false when within 1e-10.
  bool SetCurvMin(double k);
  // The arc on the same ends whose central angle is a (|a| may exceed pi:
  // the arc is then the long one). 1 changed, 0 unchanged.
  int SetCentralAngle(double a, bool push);

  // ---- state stack
  const MArc* GetState(int i) const { return m_stack.GetFromTop(i); }

  // ---- angles and measures
  double GetPolarAngle(const Point2D* p) const;
  double GetPolarRadius(const Point2D* p) const;
  void GetAngleRange(RangeS1& r);
  // Signed, unreduced: the polar angle difference over the curvature; along
  // the chord for a straight arc.
  double GetArcLength(const Point2D& a, const Point2D& b) const;
  double GetChordArea();
  double GetSliceArea();
  void GetChord(MLine& out) const;

  // ---- points and parameters
  // The point at the polar angle on the circle; true when the angle lies in
  // the numeric interval of the two end angles. Without a curvature (0) there
  // is no circle: false, xy unchanged.
  bool GetPointPolar(double angle, double* xy) const;
  bool GetPointPolar(double angle, Point2D& pt) const;
  double NaturalParamToPolarAngle(double s) const;
  double PolarAngleToNaturalParam(double angle) const;

  // ---- normals and tangents
  // Straight: the chord's unit left normal; otherwise p - centre.
  void GetNormal(const Point2D& p, Point2D& out) const;
  bool GetNormalNatural(double t, Point2D& n) const;
  // The unit direction of travel at p (the chord's for a straight arc).
  void GetTangent(const Point2D& p, Point2D& out) const;
  static void GetTangentAt(const MLine& line, const Point2D& p, Point2D& out);

  // ---- the arc as a graph
  bool IsProjectable(int axis);
  // The chosen branch of the circle at x; a straight arc answers its chord's
  // value.
  double GetValAt2(double x, bool upper);

  // ---- extents
  void GetRange(int axis, Range& r) const;
  // Both axes: m_x the x extent, m_y the y extent.
  void GetRange(Range2D& r) const;
  // The arc's bounding box.
  void GetRangeR1(RangeR12D& box) const;
  void ReflectX();
  // The extent of the arc on axis 1 (x) or 2 (y).
  double GetProj(int axis);
  double GetMaxDimens();
  double GetAxialWidth();
  // Throws a CString outside the section's range.
  double Profile(double x);

  // ---- circle through P, m and Q: eq[0](x²+y²) + eq[1]x + eq[2]y + eq[3] = 0
  bool FindEquation(const Point2D& m, double eq[4]) const;

  // ---- sampling: (x, y) pairs; none for an arc without both ends
  void Sample2D(double step, bool skipFirst, bool skipLast, CArray<double, double>& out);
  // The arc length whose chord has sagitta dev on a circle of radius r.
  static double ChordDeviationToArcLength(double r, double dev);

  // ---- sub-arcs and derived curves
  int InitFromRange(const RangeS1& range, double r, MArc& second);
  void GetDiffVectorCurve(EDiffVect kind, MArc& out);

  // ---- end and connector ranges
  // The admissible interval of the curvature or of an end coordinate,
  // addressed by the field's address; other addresses leave out alone.
  void GetRange(const double* var, Range& out) const;
  // Cartesian coordinate coord (0 x, 1 y) of the moving end (end true: P).
  void GetEndCoordRange(int coord, bool end, Range& out) const;
  void GetEndPolarRadRange(bool end, Range& out) const;
  // The polar angles (about the origin) the moving end may take on its
  // circle about the origin; out becomes an angle range. Straight, or the
  // end within 1e-10 of the origin: [-(pi - 1.5e-10), pi].
  void GetEndPolarAngleRange(bool end, Range& out) const;
  // coord 0 the polar radius, otherwise the polar angle.
  void GetEndCoordRangePolar(int coord, bool end, Range& out) const;
  void GetEndCoordRange(int coord, bool end, bool cartesian, Range& out) const;
  // One coordinate of the connector that is this arc's end `end` (true P)
  // and other's opposite end: both arcs' constraints together. A straight
  // arc lets a curved neighbour answer; polar angles keep the piece of the
  // intersection that holds the connector's current angle.
  void GetConnectorRange(int coord, bool end, const MLine& other, bool cartesian, Range& out) const;
  // Entries 0 and 1 of out: both coordinates of the connector shared with
  // other (this arc's P when it is other's Q, else its Q), cartesian or polar
  // as the connector point is. Null other: GetEndRange (false, out).
  void GetConnectorRange(const MLine* other, RangeMulti& out) const override;
  // The constraint circle of the moving end cut with line's carrier; the
  // count goes into line's data word (3 for a straight arc: no limit).
  void GetEndRange(bool end, MLine& line) const;
  // The positions a connector shared with other may take along line (a
  // caller's carrier through it, typically the drag direction): the
  // connector is this arc's P when that is other's Q, else its Q. line is
  // clipped to this arc's constraint and, when other is an arc, to other's;
  // its data word becomes 0 (no position), 1 (one point), 2 (a segment) or
  // 3 (no limit: both straight). No position is admissible where either
  // constraint misses line, whichever way the two clipped pieces run.
  void GetConnectorRange(const MLine& other, MLine& line) const;

  // ---- dumps
  void Dump(bool arrow);
  void Dp() { Dump(true); }

 private:
  // Initialises a const arc's lazy centre and angles.
  bool InitConst() const { return const_cast<MArc*>(this)->InitSafe(true); }
  bool CentralAngleIsLong() const;
  void SetPolarEnd(Point2D* end, double angle);
  // Constraint circle of the moving end: centre (fixed end) and radius.
  bool GetConstraint(bool end, const Point2D*& moving, const Point2D*& fixed, double& radius) const;
  double EncodeCurvature() const;

  double m_dCurvature = 0.0;
  double m_dBetta = TUL_PI;
  double m_dAlpha = -(TUL_PI - TUL_TOL);
  Point2D m_centre;
  StateStack<MArc> m_stack;
  bool m_bLong = false;
};

// The one check of an arc's end angle, for the arc's setters and for whoever
// sets angles on an arc: throws GeometryException "Invalind angle" (class
// "MArc", the given method) for an angle S1 does not accept.
void CheckArcAngle(double angle, const char* method);

OVO_NAMESPACE_END
