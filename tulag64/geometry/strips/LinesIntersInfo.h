// Intersection records of two lines. LinesSingleIntersInfo holds one
// intersection point with, per line (index 0 the line an MLine operation is
// called on, 1 the argument), its location (MLine::ELocn), its natural
// parameter (1e307: not computed), the cached length (-1: not computed) and
// its position on the line's strip. LinesIntersInfo is a pair of them: a
// crossing fills the first record, a collinear overlap the first with the
// start and the second with the end of the common part; its switches say
// which results are wanted and whether each line is a bounded segment.
//
// Counts of the intersection operations: 0, 1, 2 (arcs), or
// MLine::kIntersectCollinear for lines on one carrier line.
//
// The records own nothing: lines and strips are attached, not held.
#pragma once

#include <cstdint>

#include "geometry/base/Point2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/strips/StripPosn.h"
#include "platform/afx.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class MLineStrip;

class LinesSingleIntersInfo : public CObject {
 public:
  LinesSingleIntersInfo() = default;
  explicit LinesSingleIntersInfo(bool wantPoint) : m_bWantPoint(wantPoint) {}
  LinesSingleIntersInfo(MLine* a, MLine* b) : m_pLines{a, b} {}
  explicit LinesSingleIntersInfo(const Point2D& p) : m_point(p) {}
  LinesSingleIntersInfo(const LinesSingleIntersInfo& o) : CObject() { Copy(o); }
  LinesSingleIntersInfo& operator=(const LinesSingleIntersInfo& o) {
    Copy(o);
    return *this;
  }
  ~LinesSingleIntersInfo() override = default;

  // Every field to its default (the positions reset).
  void Construct();
  void AttachLine(unsigned char i, MLine* l) { m_pLines[i] = l; }
  void AttachStrip(unsigned char i, MLineStrip* s) { m_posns[i].m_pStrip = s; }
  void Copy(const LinesSingleIntersInfo& o);
  // The two want-location switches.
  void CopyMin(const LinesSingleIntersInfo& o);
  void CopyResults(const LinesSingleIntersInfo& o);
  // From a strip position into line i (the length only when known).
  void Copy(unsigned char i, const StripPosnBase& p);
  void CopyTo(unsigned char i, StripPosnBase& p) const;
  // Point, location, parameter and length of each line into its position.
  void UpdateState();
  // Crossing side -1; per line location 0, parameter 1e307, position
  // ResetMin; length of line 0 to -1, of line 1 only with the argument;
  // collinear start 0.
  void ResetResults(bool alsoSecondLength);
  // Exchanges every per-line field; the point, the corner location and the
  // crossing side stay.
  void Swap();
  void GetPoint(Point2D* p) const {
    if (p != nullptr) *p = m_point;
  }
  // The cached length, else the line's (cached); 1e307 without line.
  double GetLength(unsigned char i);
  // The cached parameter when known, else the line's natural parameter of
  // the point (cached); 1e307 without line.
  double GetParam(unsigned char i);
  double GetRatio(unsigned char i);
  void UpdateParam(unsigned char i);
  // With strict and interior only: location 1; otherwise 1 to 4.
  bool IsIntersection(unsigned char i, bool strict) const;
  bool IsCollinear() const { return m_nCrossingSide == -1 && m_posns[0].m_bRange != 0; }
  bool IsSameGeom(const LinesSingleIntersInfo& o, double tol) const { return m_point.DistMax(&o.m_point) < tol; }
  bool IsValid() const;
  bool IsTangentialReflection() const;
  std::int16_t FindEndOnLeft() const;
  void UpdateCollinearStart();

  MLine* m_pLines[2] = {nullptr, nullptr};
  double m_lengths[2] = {-1.0, -1.0};
  Point2D m_point;
  std::uint64_t m_stripLink = 0;
  bool m_bWantPoint = false;
  MLine::ELocn m_locations[2] = {MLine::eLocnUndef, MLine::eLocnUndef};
  bool m_bWantLocation[2] = {false, false};
  bool m_bUpdateParam[2] = {false, false};
  bool m_bInteriorOnly[2] = {true, true};
  bool m_bHandleCollinear = false;
  double m_params[2] = {TUL_UNSET, TUL_UNSET};
  std::int32_t m_nCrossingSide = -1;
  std::int32_t m_nCollinearStart = 0;
  StripPosn m_posns[2];
  std::int32_t m_nCornerLocation = 0;
  std::int32_t m_nRayLocations[2] = {0, 0};
};

class LinesIntersInfo {
 public:
  LinesIntersInfo() = default;
  explicit LinesIntersInfo(bool wantPoint) : m_records{LinesSingleIntersInfo(wantPoint), LinesSingleIntersInfo(wantPoint)} {}
  LinesIntersInfo(MLine* a, MLine* b) : m_records{LinesSingleIntersInfo(a, b), LinesSingleIntersInfo(a, b)} {}
  LinesIntersInfo(const LinesIntersInfo&) = default;
  LinesIntersInfo& operator=(const LinesIntersInfo&) = default;

  // Segment flags true, handle collinear false.
  void Construct();
  void AttachLine(unsigned char i, MLine* l);
  void AttachStrip(unsigned char i, MLineStrip* s);
  void Copy(const LinesIntersInfo& o);
  void Swap();
  void ResetResults(bool alsoSecondLength);
  void UpdateState();
  // The segment flag of line 1 and CopyMin of both records.
  void CopyMin(const LinesIntersInfo& o);
  bool IsValid() const { return m_records[0].IsValid() && m_records[1].IsValid(); }
  // Record i's location array when it wants the location on line 0.
  MLine::ELocn* GetLocn(unsigned char i);
  Point2D* GetPt(unsigned char i);
  void GetPoints(Point2D* p) const;
  bool IsIntersection(unsigned char i, unsigned char j) const {
    return m_records[i].IsIntersection(j, m_bSegment[j]);
  }
  void SetHandleCollinear(bool b);

  LinesSingleIntersInfo m_records[2];
  bool m_bSegment[2] = {true, true};
  bool m_bHandleCollinear = false;
};

OVO_NAMESPACE_END
