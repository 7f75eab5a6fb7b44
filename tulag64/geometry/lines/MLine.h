// The straight segment from P to Q. The ends are pointers to Point2D objects
// that neighbouring elements share; a line frees only the ends it created
// itself. MArc derives from it and extends its virtual protocol.
#pragma once

#include <cstdint>

#include "geometry/base/Point2D.h"
#include "geometry/base/VynPtrList.h"
#include "geometry/lines/EModsResult.h"
#include "geometry/lines/LineElem.h"
#include "geometry/lines/Point2DInfo.h"
#include "platform/afxcoll.h"
#include "platform/afxwin.h"
#include "talvane.h"
#include "tulbl64/ovons.h"
#include "tulbl64/persist.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class BiNear2DSet;
class LinesIntersInfo;
class Place1D;
class Vertex2D;

class MLine : public LineElem {
  DECLARE_SERIAL(MLine)

 public:
  // Location of a point against the line.
  enum ELocn : std::int32_t {
    eLocnUndef = 0,    // degenerate line
    eLocnInside = 1,   // strictly between P and Q
    eLocnAtP = 2,
    eLocnAtQ = 3,
    eLocnOnLine = 4,   // on the carrier line, not classified along it
    eLocnBeforeP = 5,  // on the carrier line before P
    eLocnBeyondQ = 6,  // on the carrier line beyond Q
    eLocnLeft = 7,
    eLocnRight = 8,
  };
  // GetStripLocation: where a set of points lies against the line.
  enum ELineLocn : std::int32_t {
    eLineLocnUndecided = 0,  // no point off the line
    eLineLocnLeft = 1,
    eLineLocnBoth = 2,
    eLineLocnRight = 3,
  };
  // Kind of element to add (strips, scene model).
  enum EType : std::int32_t { eTypeLine = 1, eTypeArc = 2 };
  // GetInfLineOrientation.
  enum ELineOrient : std::int32_t {
    eOrientZero = 0,
    eOrientParallel = 1,
    eOrientSameCarrier = 2,
    eOrientCrossing = 3,
  };
  // GetLineOrientation.
  enum ELineOrient2 : std::int32_t {
    eOrient2Zero = 0,
    eOrient2Same = 1,
    eOrient2Opposite = 2,
    eOrient2Left = 3,
    eOrient2Right = 4,
  };

  // The intersection count of two lines on one carrier line (infinitely
  // many common points); counts of 3 or more mean "collinear".
  static constexpr int kIntersectCollinear = 2147483647;

  // Most samples Sample writes for one line; a finer step is refused.
  static constexpr int kMaxSampleIntervals = 1 << 20;

  MLine() = default;
  // Shares the given points (either may be null); not owner.
  MLine(Point2D* p, Point2D* q);
  explicit MLine(ELineCreate mode);
  // Shares the source's ends, unless the source owns them: the copy then
  // gets and owns ends of its own at the same places, so that it outlives
  // the source.
  MLine(const MLine& other);
  // The virtual Copy (const MLine&), with the same rule for owned ends.
  MLine& operator=(const MLine& other);
  // Deletes the ends the line owns.
  ~MLine() override;

  // ---- factories; the new ends are not owned by the line
  static MLine* CreateMLine(double x, double y);
  static MLine* CreateMLine(double x1, double y1, double x2, double y2);
  static MLine* CreateMLine(ELineCreate mode);
  // A new MArc (mode) for any type but 0, else a new MLine (mode).
  static MLine* Create(ELineCreate mode, ELineElemType type);

  // ---- element protocol
  using Elemt::Copy;
  using Elemt::Create;
  using Elemt::IsValid;

  void Serialize(CArchive& ar) override;
  bool IsSameGeometry(const Elemt* other) const override;
  bool PopDifferent() override;
  CString GetName() const override;
  int GetStackCount() const override;
  void Push() override;
  void Pop() override;
  bool Discard() override;
  void ResetStack() override;
  void CopyObject(const Elemt* source) override;
  void CopyTo(Elemt* target) const override;
  bool Copy(const Elemt* source) override;
  bool Init() override;
  EElemType GetElemType() const override;

  // ---- the line protocol, in slot order
  virtual double GetDeviation();
  virtual bool SampleDeviation(double tol, bool skipFirst, bool skipLast, CArray<double, double>& xy);
  virtual void PersistXML(PCExBase& pc);
  // End 0 (P) or 1 (Q) moves to the point at natural parameter s (ratio t)
  // of the line as it is: ModifyEnd without push.
  virtual EModsResult ModifyEndPosition(unsigned char end, double s);
  virtual EModsResult ModifyEndPositionRatio(unsigned char end, double t);
  // r := the natural-parameter range of this line that o covers (o's ends
  // projected, ordered, cut to [0, L]); false when that is empty.
  virtual bool GetCollinearRange(MLine& o, RangeR1& r);
  virtual void CopyAllGeom(MLine& src);
  virtual bool IsReverse(MLine& other);
  // A line-strip section of P and Q (with an arrow head), black.
  virtual ISection* CreateDump(bool arrow);
  virtual double GetCurvature();
  virtual double GetPointPosition(const Point2D& pt);
  virtual double GetAngleChange(Point2D& c, bool& flag, bool a, bool b);
  virtual void CopyState(const MLine& src);
  // SwapEnds; with sides, an edge record's side polygons are exchanged too.
  virtual void Reverse(bool sides);
  virtual bool Coinside(const MLine& other) const;
  // P (first) or Q takes pt's coordinates and flags (pushed first with
  // push): 1 moved, 0 already there, -1 that end does not exist.
  virtual EModsResult ModifyEnd(bool first, const Point2D& pt, bool push);
  // The end move that keeps the element's kind: a straight element moves its
  // end as ModifyEnd does, an arc keeps its curvature (MArc::ModifyEndKeepCurv,
  // which falls back to the half circle on the new chord). Defined with the
  // arcs (arcs/LineKinds.cpp).
  EModsResult ModifyEnd2(bool first, const Point2D& pt, bool push);
  virtual void MakeFlat();
  virtual bool GetTangentAt(double t, Point2D& v);
  virtual double GetCentralAngle();
  // Ends by their own ownership: an owned end takes src's coordinates, a
  // shared end src's pointer; the data word follows. False, nothing copied,
  // when an owned end or src's end for it is missing.
  virtual bool Copy(const MLine& src);
  // Modes 1 and 3 share src's P, 2 and 3 its Q; an owned end given up is
  // freed and no longer owned (the other end keeps its ownership, so
  // OwnsEnds stays true while it is owned). False for src this line.
  virtual bool Copy(const MLine* src, ELineCreate mode);
  virtual bool InitSafe(bool force);
  // Exchanges the P and Q pointers (and which of them the line owns).
  virtual void SwapEnds();
  virtual void GetConnectorRange(int end, const MLine& other, Range& r) const;
  // The range of the connector shared with other, which starts where this
  // line ends: null other gives GetEndRange (false, r); a curved arc other
  // answers with this line as its neighbour; a straight other puts no limit
  // (r reset to two full entries).
  virtual void GetConnectorRange(const MLine* other, RangeMulti& r) const;
  virtual void GetEndRange(bool first, RangeMulti& r) const;
  virtual ELocn GetPointLocation(const Point2D& pt, double tol) const;
  virtual ELocn GetPointLocationOriented(const Point2D& pt) const;
  // ---- intersections (defined with the records, strips/MLineIntersect.cpp).
  // Counts: 0, 1, 2 (arcs) or kIntersectCollinear for one carrier line.
  // Carrier lines against each other; r's results are reset first (the
  // cached length of line 1 survives).
  virtual int Intersect(const MLine& o, LinesIntersInfo& r) const;
  // Segment against segment into the first record. A collinear count is
  // answered without testing whether the segments overlap: callers that
  // need to know test GetCollinearIntersectionSegmSegm.
  virtual int IntersectSegSeg(const MLine& o, LinesIntersInfo& r) const;
  // The same with points (p[0], p[1]) and the locations of both records on
  // line 0 (l0) and line 1 (l1), each when given.
  virtual int IntersectSegSeg(const MLine& o, Point2D* p, ELocn* l0, ELocn* l1) const;
  virtual double DistSegm(const Point2D& pt, Point2D* near) const;
  virtual double Dist(const Point2D& pt, Point2D* near, bool withParam) const;
  // The distance to other, its nearest pair into rec: 0 for segments that
  // cross (where the crossing lies on both), the nearest points for
  // parallel ones, otherwise the smallest of the four end-to-segment
  // distances; a second, different pair within 1e-10 of it marks rec not
  // unique. -1 for a line without valid ends or a curved line that has no
  // override.
  virtual double GetDist(const MLine& other, BiNear2DSet* rec) const;
  virtual int Sample(Vertex2D*& buf, double step, int& capacity);
  virtual bool Sample(double step, CArray<double, double>& values);
  virtual MLine* Create(ELineCreate mode);
  virtual void GetNormal(double t, double* n);
  virtual void GetPoint(double t, double* xy);
  virtual void GetPoint(double t, Point2D& pt) const;
  virtual void GetVertex(double t, Vertex2D* v);
  virtual bool IsStraight() const;
  // Moves the line perpendicular to itself so that its carrier passes
  // through pt: 0 (nothing pushed) when it does already, else 1. Throws a
  // GeometryException for a line shorter than 1e-10.
  virtual EModsResult Modify(const Point2D& pt, bool push);
  // A translation by target - origin (pushed): 1.
  virtual EModsResult Modify(const Point2D& target, const Point2D& origin);
  // Both ends exist and are valid points.
  virtual bool IsValid() const;
  // n's P takes the foot of pt on this line and becomes this line's Q; the
  // foot's natural parameter is answered (0.0 for a null n). n's Q is the
  // caller's.
  virtual double BreakAtPoint(const Point2D& pt, MLine* n);
  // Splits at pt: this line runs to a new point at pt, the new line of this
  // line's class (answered) from there to the old Q. The new point is shared
  // by both and owned by neither (a strip adopts it as a connector); this
  // line stops owning the Q it hands on, the new line owns it instead.
  virtual MLine* BreakAtPoint(const Point2D& pt);
  virtual MLine* BreakAt(double t);
  virtual double GetMaxVal(int axis, double* other);
  virtual double GetMinVal(int axis, double* other);
  virtual double GetLength() const;
  virtual double GetLength(double a, double b);
  virtual double GetDerivativeAt(double t);
  virtual bool GetNormalNatural(double s, double* n) const;
  virtual double GetValAt(double x);

  // ---- modifications (MLineModify.cpp)
  // Both ends by v: each end pushed first with push, moved and stamped; then
  // the line is stamped. True.
  bool ModifyBy(const Point2D& v, bool push);
  // The translation by (x, y): Modify ((x, y), (0, 0)).
  EModsResult Modify(double x, double y);
  // Plain vector additions: no push, no stamp.
  void Translate(double dx, double dy);
  // The ends re-cut to the x range [x0, x1] of the carrier line.
  void Localize(double x0, double x1);
  // Q = P + v.
  void SetDir(const Point2D& v);
  // keepP: Q = P + len d, otherwise P = Q - len d (d the unit direction);
  // the moving end pushed first with push.
  void SetLength(double len, bool keepP, bool push);
  // The ends at midpoint -/+ (len/2) d: P stays on the side of the old P, so
  // the direction is kept.
  void SetLengthSymm(double len);
  // Absorbs next when it starts at this line's Q (same object) and runs
  // parallel: this line's Q becomes next's Q and the former Q is answered
  // (now used by neither); otherwise null and nothing changes.
  Point2D* Extend(MLine& next);
  // dst becomes the part of this line between natural parameters r.lo and
  // r.hi (dst may be this line). With fresh an end of dst that does not lie
  // at its new place already is replaced by a new point; a point dst owned
  // is then freed (with its node record), a shared one is left to its owner;
  // when dst is this line, the line leaves the node record of the end it
  // leaves. Without fresh dst's end objects are overwritten in place. When P
  // carries a node record, both ends of dst get one (created when missing)
  // with the depth interpolated at r.lo and r.hi (GetDepth). Nothing without
  // dst. Defined with the networks' node records.
  void GetSegment(const RangeR1& r, MLine* dst, bool fresh);
  // Cuts the line along the ranges of set: every range after the first
  // gives a new line (new ends, not owned) appended to out, for the caller
  // to take over with its points; this line becomes the first range. False
  // for an empty set, or when the line stays whole (one range [0, L]).
  // singleton receives whether the first range is a single value.
  bool Divide(const SetR1& set, CPtrList& out, bool* singleton);
  // GetLineLocation, with other reversed for the test (and back) unless
  // asIs is set.
  ELocn GetLineLocationEx(MLine& other, bool atStart, bool asIs, ELocn* kind);

  // ---- intersections that need no record (MLineModify.cpp)
  // The clipping of IntersectAxisSegments.
  enum ESetState : std::int32_t {
    eSetOpposite = 0,  // o runs against this line: nothing done
    eSetDisjoint = 1,  // no overlap: nothing done
    eSetPoint = 2,     // one common point
    eSetSegment = 3,   // a common segment
  };
  // Clips this line to the part a collinear line o covers (axis-parallel
  // segments); throws for a line shorter than 1e-10. eSetPoint when what is
  // common is shorter than 1e-10 (also for o touching at one end), else
  // eSetSegment. The marks 0 (opposite)
  // and 1 (disjoint) go into o's data word only where it holds no record.
  ESetState IntersectAxisSegments(MLine& o);

  // ---- intersections with records (strips/MLineIntersect.cpp)
  // Non-virtual forms of the virtuals above.
  int IntersectNonVirt(const MLine& o, LinesIntersInfo& r) const;
  // Carrier lines; p[0], p[1] receive the points when p is given.
  int Intersect(const MLine& o, Point2D* p) const;
  int IntersectNonVirt(const MLine& o, Point2D* p) const { return Intersect(o, p); }
  // This line as a segment against o's carrier line: with the default
  // switches only a point strictly inside counts; a collinear count stays,
  // with handle collinear both records then hold the common part's ends.
  int IntersectSeg(const MLine& o, LinesIntersInfo& r) const;
  // 0 without both ends; a crossing counts when it lies on this segment
  // (location 0 to 4), written to l.
  int IntersectSeg(const MLine& o, Point2D* p, ELocn* l) const;
  int IntersectSegNonVirt(const MLine& o, Point2D* p, ELocn* l) const { return IntersectSeg(o, p, l); }
  int IntersectSegSegNonVirtual(const MLine& o, LinesIntersInfo& r) const;
  // Both records hold the ends of the common part (the whole of this line
  // when o is not a segment); UpdateState follows.
  void GetCollinearIntersectionSegm(const MLine& o, LinesIntersInfo& r) const;
  // The common part of two collinear segments; false when they do not
  // overlap (touching at one end is an overlap with lo = hi).
  bool GetCollinearIntersectionSegmSegm(const MLine& o, LinesIntersInfo& r) const;

  // ---- ends
  Point2D* GetP() const { return m_pP; }
  Point2D* GetQ() const { return m_pQ; }
  Point2D* GetEnd(bool first) const { return first ? m_pP : m_pQ; }
  Point2D* GetEnd2(int i) const { return i == 0 ? m_pP : m_pQ; }
  double GetEndCoord(int axis, bool first) const;
  int FindEnd(const Point2D* e) const { return e == m_pP ? 0 : 1; }
  int FindEnd2(const Point2D* e) const;
  unsigned char FindEndGeometric(const Point2D* e) const;
  Point2D* GetOtherEnd(const Point2D* e, unsigned char* which) const;
  Point2D* GetAnotherEnd(const Point2D* e) const;
  Point2D* GetLinkingConnector(const MLine& other) const;
  ELineCreate GetAttribState() const;
  // 1 (arc) for an MArc, 0 (straight) otherwise.
  ELineElemType GetType() const;
  // eTypeArc (2) for an MArc, eTypeLine (1) otherwise.
  EType GetType2() const;
  // Whether the line frees end i (0 P, 1 Q) when it is destroyed.
  bool OwnsEnd(int i) const { return (m_nOwned & (i == 0 ? 1 : 2)) != 0; }
  // The line takes over (true) or gives up (false) end i (0 P, 1 Q): it
  // frees that point when it is destroyed. Nothing for a missing end.
  void SetOwnsEnd(int i, bool owns);

  void SetP(Point2D* p) { m_pP = p; }
  void SetPRef(Point2D* p) { m_pP = p; }
  void SetQ(Point2D* q) { m_pQ = q; }
  void SetQRef(Point2D* q) { m_pQ = q; }
  void SetEnd(unsigned char isQ, Point2D* e);
  // A missing end gets a new point (not owned); then it takes the argument's
  // coordinates and flags.
  void SetP(const Point2D& p);
  void SetQ(const Point2D& q);
  // The end must exist; no stamp.
  void SetP(double x, double y);
  void SetQ(double x, double y);
  void ReplaceEnd(Point2D* old, Point2D* repl);
  // Gives end i its own new point at the same place; answers the old one.
  Point2D* BifurcateEnd(unsigned char i);

  // ---- validity and state
  bool IsValidEx() const;
  bool IsZeroLength() const { return GetLength() < TUL_TOL; }
  bool UpdateModifiedFlags();
  bool UpdateModifiedFlags(bool) { return UpdateModifiedFlags(); }
  DWORD UpdateTimeModified() const { return GetTimeModified(); }
  void PushAll();
  void PopAll();
  int Release() { return 1; }

  // ---- geometry
  double GetChordLength() const { return GetLength(); }
  void GetPointNatural(double s, Point2D& pt) const;
  double GetNatParam(const Point2D& pt);
  double ConvertParam(double s, MLine& other);
  // The natural parameter of pt's foot on the carrier line; throws a
  // GeometryException for a line shorter than 1e-10.
  double FindPtToLineProjection(const Point2D& pt, Point2D* foot) const;
  ELocn ParamToLocation(double s) const;
  // A point-location record for pt (angle tolerance 10·tol) classified by
  // GetPointLocn.
  Point2DInfo GetPointLocationMin(const Point2D& pt, double tol) const;
  // 0 undefined, 2 at P, 4 on the carrier line, 7 left, 8 right; fills the
  // record's angle and distance.
  ELocn GetPointLocn(Point2DInfo& info) const;
  // Where the points lie against the line: 0 undecided, 1 left, 2 both
  // sides, 3 right; touched tells whether one is on the line.
  ELineLocn GetStripLocation(VynPtrList<Point2D>& pts, bool* touched) const;
  void GetNearPoint(double t, double dist, Point2D& pt);
  bool GetDir(Point2D& v, bool normalise) const;
  bool GetNormal(Point2D& n) const;
  bool GetRightHandNormalNatural(double s, double* n) const;
  bool FindEquation(double* k) const;
  double GetVal(double v, unsigned char axis) const;
  void GetProjection(unsigned char axis, RangeR1& r) const;
  // ---- pieces for point sets (defined with the places,
  // networks/PlaceIntersections.cpp)
  // When the virtual GetCollinearRange finds a common part of this line and
  // o (MLine's own range for a straight arc), the place's line becomes that
  // part of this line, a line of the place's own of this line's kind (made
  // when the place has none or one of the other kind): true. False, the
  // place unchanged, when there is no common part.
  bool GetCollinearIntersection(MLine& o, Place1D& place);
  // ---- depths and node records (defined with the networks' node records,
  // networks/NodeRecordLines.cpp)
  // r emptied, then the depth of each end that carries a node record.
  void GetZRange(RangeR1& r) const;
  // The depths of the ends' node records interpolated at natural parameter
  // s: (1 - s/L)·depth(P) + (s/L)·depth(Q). An end without a record takes
  // the other end's depth (0 when neither has one); a line shorter than
  // 1e-10 answers P's.
  float GetDepth(double s) const;
  // Takes this line out of the node record of end 0 (P) or 1 (Q): its
  // former index there, -1 when the end has no record or does not list it.
  int DetachEnd(unsigned char end);
  static ELocn ConvertLocn(int rangeLocn);
  static bool IsIntersection(ELocn a, ELocn b);
  // pt on the carrier line (unnormalised cross product below 1e-10).
  bool Insident(const Point2D& pt) const;
  // -1 undecided, 0 no, 1 yes.
  int IsPointBelow(const Point2D* pt, bool below, bool alongX) const;
  bool IsCollinear(const MLine& other) const;
  bool IsCollinearOpposite(const MLine& other) const;
  ELineOrient GetInfLineOrientation(const MLine& other) const;
  ELineOrient2 GetLineOrientation(const MLine& other) const;
  ELocn GetLineLocation(MLine& other, bool atStart, ELocn* kind);
  static double GetAngleChange(const Point2D& p, const Point2D& q, const Point2D& c, bool& flag, bool a, bool b);
  double GetDistPoint(const Point2D& pt, Point2D* near, bool withParam) const { return Dist(pt, near, withParam); }
  void Mirror(Point2D& pt) const;
  void MakeInfinite(unsigned char end);

  // The section of CreateDump (true), named after the line, shown with -1.
  void Dp();

 protected:
  // The line part of an archive record, read without touching the line: the
  // owns-ends byte and the two ends, with the ends this record created
  // itself (bit 0 P, bit 1 Q; an end given as a reference to a point read
  // before belongs to whatever read it first). A record that fails part-way
  // leaves its fresh ends to the scope, which frees them.
  struct ArchivedEnds {
    bool claims = false;
    Point2D* p = nullptr;
    Point2D* q = nullptr;
    std::uint8_t fresh = 0;
  };
  static ArchivedEnds ReadEnds(CArchive& ar, const CArchive::LoadScope& scope);
  // Takes the ends over: the former own ends are freed (one that the record
  // names again stays, still owned), the fresh ones are owned when the
  // record claims them.
  void AdoptEnds(const ArchivedEnds& ends);

 private:
  void CreateAttributes(ELineCreate mode);
  void FreeOwnedEnds();
  void SetOwned(std::uint8_t mask);
  // Own new ends at the places of the source's ends.
  void TakeOwnCopiesOf(const MLine& src);
  bool GetUnitDir(Point2D& d) const;
  ISection* BuildDump(bool arrow, bool named) const;

  Point2D* m_pP = nullptr;
  Point2D* m_pQ = nullptr;
  // The ends this line frees: bit 0 P, bit 1 Q. The owns-ends flag is set
  // whenever one of them is.
  std::uint8_t m_nOwned = 0;
};

// The library's scratch segment (created with owned ends at start-up) that
// the triangle operations use as a temporary side.
MLine& GetScratchLine();

OVO_NAMESPACE_END
