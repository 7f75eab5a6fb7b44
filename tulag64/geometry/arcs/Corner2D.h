// A corner: two curve elements (MLine or MArc) meeting at an apex. Side 1
// runs into the apex (its Q), side 2 leaves it (its P); both share the apex
// point object. Point indices: 0 side 1's P, 1 the apex, 2 side 2's Q.
// Locations are taken against the path side 1 -> apex -> side 2; angles are
// measured between t1, side 1's tangent at its end (the direction of travel
// into the apex), and t2, side 2's tangent at its start. A turn is positive
// to the left.
//
// Ownership: a corner frees the sides and points it created itself (the
// standalone constructor, the short constructor, CreateLines); sides given
// to it are the caller's. Copies share the sides and own none of them.
#pragma once

#include <cstdint>

#include "geometry/base/Point2D.h"
#include "geometry/lines/MLine.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class MLineStrip;
class Rect;
class Rectangle;

class Corner2D {
 public:
  // Location of a point or direction.
  enum ELocn : std::int32_t {
    eLocnUndef = 0,
    eLocnLeft = 1,
    eLocnOnSide1 = 2,
    eLocnFromLine = 3,  // passed through from a line location
    eLocnOnSide2 = 4,
    eLocnApex = 5,
    eLocnRight = 6,
  };
  // Location of a figure against the corner.
  enum ECornerLocn : std::int32_t {
    eCornerUndef = 0,
    eCornerLeft = 1,
    eCornerCrossing = 2,  // from one side of the path to the other
    eCornerAlong3 = 3,    // along a side (see the operations for which)
    eCornerAlong4 = 4,
    eCornerRight = 5,
  };

  Corner2D() = default;
  Corner2D(MLine* side1, MLine* side2) : m_pSide1(side1), m_pSide2(side2) {}
  // With standalone: side 1 a new MArc owning both its ends (mode 4), side 2
  // a new MArc with its own Q (mode 2) starting at the apex. Otherwise no
  // sides.
  explicit Corner2D(bool standalone);
  // Side 1 a new MArc with its own Q (mode 2), side 2 a new MArc without
  // points sharing that Q as its P; not standalone, but the corner frees
  // what it made. The argument is not used.
  explicit Corner2D(short unused);
  // The sides shared, the fold flag copied; the copy owns nothing.
  Corner2D(const Corner2D& o);
  Corner2D& operator=(const Corner2D& o);
  virtual ~Corner2D();

  bool IsStandalone() const { return m_bStandalone; }
  // Both sides, and side 1 has its Q.
  bool IsValidMin() const;
  // IsValidMin and side 1's Q is side 2's P.
  bool IsValid() const;
  bool IsStraight() const;
  bool IsFold() const { return m_bFold; }
  MLine* GetSide(bool first) const { return first ? m_pSide1 : m_pSide2; }

  // 0 side 1's P, 1 the apex, 2 side 2's Q; null otherwise or without side.
  Point2D* GetPoint(unsigned char i) const;
  void GetApex(Point2D& out) const;
  void SetPoint(unsigned char i, double x, double y);
  // The curvature of side 1 (first) or side 2, re-initialised; sides that
  // are not arcs are left alone.
  void SetCurv(bool first, double curvature);
  // Unless standalone: new sides as the standalone constructor makes them
  // (sides the corner made before are freed); then side 2's P becomes side
  // 1's Q and the standalone flag takes the argument.
  void CreateLines(bool standalone);
  // The corner becomes line broken at p: side 1 from line's P to p, side 2
  // from p to line's Q (pointers set directly). Needs both sides.
  void CopyBrake(MLine& line, Point2D* p);
  // Empties the strip (nothing deleted), puts side 1 and side 2 into it,
  // brings it up to date and reverses it (with the sides) when asked.
  void GetStrip(MLineStrip& strip, bool reverse);
  // Leaving the apex: side 2's tangent at 0 (second false), side 1's tangent
  // at 1 reversed (second true). False when a tangent fails.
  bool GetTangent(bool second, Point2D& dir) const;
  // [polar angle of GetTangent (false), polar angle of GetTangent (true)].
  void GetPolarRange(RangeR1& range) const;
  double GetMinSideChord() const;
  bool IsSameApexLocation(const Corner2D& other, double tol) const;
  static ELocn LineToCornLocn(MLine::ELocn l);

  // The opening angle in [0, pi] (pi - the angle between t1 and t2); 1e307
  // when a tangent fails. Clears the fold flag.
  double GetAngle();
  // The turn from t1 to t2 (left positive); 1e307 when a tangent fails. A
  // turn of +-pi is a fold: -pi when side 2 starts right of side 1, else pi,
  // and the fold flag is set when it starts on or along side 1.
  double GetAngleOriented();
  // An axis quadrant k (0 to 3) inside the corner, or -1.
  int GetContainedQudrant();

  // The location of p; with extend short straight sides are lengthened for
  // the test (and restored). A corner with curved sides that turns is
  // located as the closed strip of its two sides and their chord
  // (GetPointLocationCurved).
  ELocn GetPointLocation(const Point2D& p, bool extend);
  // The location of the direction dir from the apex: 2 within 1e-8 rad of
  // side 1, 4 of side 2, else 1 or 6; 0 without tangents.
  ELocn GetRayLocation(const Point2D& dir);
  // The location of the line's point 1e-5 (relative, shorter on a curved
  // corner) from its start (atStart) or end.
  ELocn GetLineLocation(MLine& line, bool atStart, Point2D** unused);
  ECornerLocn GetInfLineLocation(MLine& line, unsigned char* sideOut, ELocn* locs, bool strict);
  ECornerLocn GetSegmentLocation(MLine& seg, unsigned char* sideOut, ELocn* locs);
  // The other corner's sides near its apex against this corner; apexOut
  // receives the other's point 2 where the answer is decided by one side.
  ECornerLocn GetCornerLocation(Corner2D& other, Point2D** apexOut);
  // The tangent points of a fillet of the radius: out[0] on side 1, out[1]
  // on side 2, dist their distance from the apex. False for a radius or half
  // opening not above 1e-10, or a side 1 not longer than 1e-10.
  bool GetFilletBlendPoints(double radius, Point2D out[2], double* dist);
  // Places a rectangle of the size in the corner against both sides: with a
  // whole axis quadrant inside the corner, its corner at the apex; else
  // touching both sides. False for a corner opening below 1e-10 or without
  // tangents. Defined with the rectangles (grids/RectTriangleUsers.cpp).
  bool FitRectangle(const Rect& size, Rectangle& out);

 protected:
  // What the corner made itself and frees.
  enum class EMade : std::uint8_t { kNone, kOwnedPair, kShortPair };
  void FreeMade();
  // t1 (side 1 at its end) and t2 (side 2 at its start).
  bool GetTangents(Point2D& t1, Point2D& t2) const;
  // A curved corner turning by `turn`: the sides (reversed for a right
  // turn) closed by a temporary straight line, p located against that strip
  // within 1e-10: inside is the corner's left for a left turn, its right
  // for a right turn; on the strip's boundary gives side 1 when p lies on
  // side 1 (and, where side 2 holds it too, nearer to side 1), else side 2.
  // Where coordinates round by more than 1e-10 (DoubleTul::Slack), a point
  // within that slack of a side is on the nearer side. The sides are left
  // as they were. Defined with the strips (strips/Corner2DStrip.cpp).
  ELocn GetPointLocationCurved(const Point2D& p, double turn);

  bool m_bStandalone = false;
  MLine* m_pSide1 = nullptr;
  MLine* m_pSide2 = nullptr;
  bool m_bFold = false;
  EMade m_made = EMade::kNone;
};

OVO_NAMESPACE_END
