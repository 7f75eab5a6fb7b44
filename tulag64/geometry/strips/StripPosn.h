// Positions on line strips. A position names a point of an MLineStrip by
// its element (a list position) and a parameter along it, with the point
// itself and its location on the element (MLine::ELocn: 1 inside, 2 at the
// element's P, 3 at its Q; 1 to 4 count as valid, 0 undefined).
//
// Derived values are lazy: ratio (0 at P, 1 at Q), natural parameter
// (distance from P) and the element's length are -1 ("not known") until an
// update fills them from the others or from the point; the location is
// cached by GetLocationFromRatio.
//
// StripPosn adds the strip (not owned), an element counter, a connector
// cursor moved along with the element, and one pending second result of an
// intersection walk (IsSecondPoint; GetNext does not advance while one is
// pending, CopyToFirst promotes it). Positions own nothing; a position is
// meaningless once its element has left the strip.
#pragma once

#include <cmath>
#include <cstdint>

#include "geometry/base/Point2D.h"
#include "geometry/lines/MLine.h"
#include "platform/afxcoll.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Corner2D;
class MLineStrip;
class StripPointProxy2D;

class StripPosnBase {
 public:
  StripPosnBase() { Construct(); }
  // With the flag set, x is the undefined value 1e307.
  explicit StripPosnBase(bool undefined);
  StripPosnBase(const StripPosnBase& o) { Copy(o); }
  StripPosnBase& operator=(const StripPosnBase& o) {
    Copy(o);
    return *this;
  }

  // Reset, owner link 0.
  void Construct();
  // Element, index and alternative position cleared, then ResetMin.
  void Reset();
  // Ratio, parameter and length -1; location, point, strip link and result
  // words 0.
  void ResetMin();
  // Ratio and parameter -1.
  void ResetLocal() { m_ratio = m_param = -1.0; }

  // Everything but the owner link.
  void Copy(const StripPosnBase& o);
  // The values and the point, not the element or index (nor the first
  // result word).
  void CopyResults(const StripPosnBase& o);

  // The cached length, else the element's (cached); 1e307 without element.
  double GetLineLength(const MLineStrip* strip);
  // The location; when not set, from the ratio (below 1e-10 at P, below
  // 0.9999999999 inside, else at Q), stored.
  MLine::ELocn GetLocationFromRatio();
  bool IsAtPoint() const { return m_location == MLine::eLocnAtP; }
  // The same point of the same strip: same element (or alternative) within
  // 1e-10, or the Q of one element and the P of the next in list order (not
  // across the seam of a closed strip).
  bool IsSame(const StripPosnBase& o) const;
  bool IsSameGeom(const StripPosnBase& o) const;
  // Location 1 to 4, and an element or an alternative position.
  bool IsValid() const;
  // At an element's Q (or location 0 with a ratio of 1) the position moves
  // to the start of the next element (cyclic), unless it is the open strip's
  // tail.
  void MakeRegular(const MLineStrip* strip);
  // At the element's P: location 2, ratio 0, parameter 0, length -1, first
  // result word 0.
  void SetAtPoint();
  void SetPoint(const Point2D& p) {
    m_x = p.m_x;
    m_y = p.m_y;
  }
  void SnapToPoint(double tol) {
    if (m_param < tol) SetAtPoint();
  }
  void UpdateParamFromPoint(const MLineStrip* strip);
  void UpdatePointFromParam(const MLineStrip* strip);
  void UpdateRatioFromParam(const MLineStrip* strip);
  void UpdateRatioFromPoint(const MLineStrip* strip);
  void UpdateFromPoint(const MLineStrip* strip) {
    UpdateRatioFromPoint(strip);
    GetLocationFromRatio();
  }

  // The element at the position; null without strip or element.
  MLine* GetElement(const MLineStrip* strip) const;

  double m_ratio = -1.0;
  double m_param = -1.0;
  double m_length = -1.0;
  POSITION m_element = nullptr;
  std::int32_t m_index = -1;
  MLine::ELocn m_location = MLine::eLocnUndef;
  double m_x = 0.0;
  double m_y = 0.0;
  std::uint64_t m_stripLink = 0;
  std::uint64_t m_result[3] = {0, 0, 0};
  std::uint64_t m_ownerLink = 0;  // not copied, not reset
  POSITION m_alternative = nullptr;
};

class StripPosn : public StripPosnBase {
 public:
  StripPosn() { ResetOwn(); }
  explicit StripPosn(double ratio) : StripPosn() { m_ratio = ratio; }
  // Plain index-and-ratio values.
  explicit StripPosn(int i) : StripPosn() { Set(i, 0.0); }
  StripPosn(int i, double t) : StripPosn() { Set(i, t); }
  // On the strip; at its start when asked and the strip has elements.
  StripPosn(MLineStrip* strip, bool placeAtStart);
  // The base fields copied, no strip; the flag has no effect.
  StripPosn(const StripPosnBase& base, bool flag);
  StripPosn(const StripPosn& o) : StripPosnBase(o) { CopyOwn(o); }
  StripPosn& operator=(const StripPosn& o) {
    Copy(o);
    return *this;
  }

  void Copy(const StripPosn& o);
  void CopyResults(const StripPosn& o);
  // The pending second result becomes the current one.
  void CopyToFirst();
  void Reset();

  // Ratio t and element index i; nothing else.
  void Set(int i, double t) {
    m_ratio = t;
    m_nElement = i;
  }
  // The strip's i-th element (the head without strip) at parameter s.
  void Set2(int i, double s);
  operator int() const { return m_nElement; }
  // index + ratio; 0 for a negative index.
  double GetCombinedParam();
  double Dist(const StripPosn& o) const;

  // The element's length, cached; 1e307 without element.
  double GetLength();
  MLine* GetLine() const { return GetElement(m_pStrip); }
  // With after: GetLine. Else the element the position ends: the previous
  // linked one when the parameter (or, unknown, the ratio) is within 1e-10
  // of 0; null when there is none.
  MLine* GetLineEx(bool after) const;
  int GetLineIndex() const;
  // The next connector strictly ahead (forward) or behind; the position does
  // not move.
  Point2D* GetNextConnector(bool forward) const;
  // The connector at the position: P for location 2, Q for 3.
  Point2D* GetPoint() const;
  // UpdateRatio, then the element's point there.
  void GetPoint(Point2D& pt);
  Point2D GetPt(bool second) const { return second ? m_second : Point2D(m_x, m_y); }
  // The element's tangent at GetLength (0, ratio); false without element.
  bool GetTangentVect(Point2D& v);
  // Both tangents collinear (tolerance 0); sameDirection receives whether
  // they point the same way.
  bool IsTangential(StripPosn& other, bool* sameDirection);
  // The element is e (by identity) and the parameter s within 1e-10.
  bool Is(const MLine* e, double s) const;
  bool IsEnd() const { return std::fabs(m_ratio) < TUL_TOL; }
  bool IsSameGeom(const StripPosn& o, bool mySecond, bool otherSecond) const;
  bool IsSecondPoint() const { return m_nSecondLocation != MLine::eLocnUndef; }
  bool IsStripHead() const;
  bool IsStripTail(bool evenClosed) const;
  bool IsStripTail2() const;
  bool IsStripEnd() const;
  ETri IsStripHead2() const;
  // The corner at the position: inside an element the corner's own two
  // sides (CreateLines) split there; at Q the element and the next, at P the
  // previous and the element (cyclic on a closed strip).
  void GetCorner(Corner2D& corner) const;
  // The proxy of the position; false at a P without previous element, at a
  // Q without next element, or for location 0.
  bool GetProxy(StripPointProxy2D& proxy) const;
  // The other strip against this one at the shared point (the other's
  // proxy located against this one's, Corner2D::ECornerLocn); 0 when either
  // proxy fails.
  int GetIntersectionType(const StripPosn& other, Point2D** apex) const;
  // Consistency of parameter, ratio and location (tolerance 1e-9).
  bool IsValid();
  // Advances element by element; stayed tells a pending second result kept
  // the position. The element, null past the end.
  MLine* GetNext(bool& stayed);
  // Off zero-length elements: forward to the next element longer than
  // 1e-10; backward, when the previous linked element is shorter, to the
  // first of the short run after the previous longer one. Ratio, parameter
  // and location stay. Whether the position still has an element; false
  // without strip or element (true inside an element).
  bool MoveToNonZeroLine(bool forward, bool linked);
  // At a vertex when within tol of one (see the strip's seam rules).
  void SnapToPoint(double tol);
  // Along the strip by a length: forward across joints (cyclic on a closed
  // strip), backward with a negative length; the ratio is cleared. A closed
  // strip whose elements are all shorter than 1e-10 is walked one round at
  // most.
  void Translate(double d);
  // Forward only, counting the elements left in the element index.
  void Translate2(double d);
  // Location from the parameter: 2 below 1e-10, 1 below length - 1e-10, 3
  // below length + 1e-10, else 0.
  void UpdateLocation();
  void UpdateParam();
  void UpdateRatio();

  std::int32_t m_nElement = 0;
  MLine::ELocn m_nSecondLocation = MLine::eLocnUndef;
  Point2D m_second;
  std::int32_t m_nSecondWord = 0;
  double m_secondValues[4] = {-1.0, -1.0, -1.0, -1.0};
  MLineStrip* m_pStrip = nullptr;
  std::uint8_t m_bRange = 0;
  std::uint8_t m_bSameAsPrev = 0;
  POSITION m_connector = nullptr;

 private:
  void ResetOwn();
  void CopyOwn(const StripPosn& o);
  // One step to the next (previous) linked element, the connector cursor
  // with it; false when the open strip's end has been passed.
  bool Step(bool forward);
};

OVO_NAMESPACE_END
