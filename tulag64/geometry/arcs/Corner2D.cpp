// Corners: construction and ownership, points and tangents, angles and the
// contained quadrant, locations of points, rays, lines, segments and other
// corners, fillet points.
#include "geometry/arcs/Corner2D.h"

#include <algorithm>
#include <cmath>

#include "geometry/arcs/MArc.h"

// Tells on which side of a path of two elements through a common apex a point, ray, line, segment
// or second corner lies, and manages the elements that form the path. Lines, segments and corners
// are reduced to directions or to probe points close to the apex, which GetRayLocation and
// GetPointLocation then classify. For points, the turn from GetAngleOriented selects the case:
// fold, straight sides, smooth join or curved corner. Angle calls rewrite m_bFold, so location
// queries are not const. What gets freed depends on m_made alone, not on the standalone flag.
OVO_NAMESPACE_BEGIN

namespace {
constexpr double kPiHalfLow = 1.570796326694895;  // pi/2 - 1e-10
constexpr double kRayTol = 100.0 * TUL_TOL;
// A curve parameter, not a distance: on a line of length 50 the probe lies 50 * 1e-5 = 0.0005 from
// the end.
constexpr double kLineStep = 1e5 * TUL_TOL;

// Both signs count as a fold, since rounding can turn a half turn into either +pi or -pi.
bool IsFoldTurn(double turn) { return std::fabs(std::fabs(turn) - TUL_PI) < TUL_TOL; }
}  // namespace

// ---- construction and ownership

Corner2D::Corner2D(bool standalone) {
  if (standalone) CreateLines(true);
}

Corner2D::Corner2D(short /*unused*/) {
  m_pSide1 = new MArc(eLineCreateQ);
  m_pSide2 = new MArc;
  m_pSide2->SetP(m_pSide1->GetQ());
  m_made = EMade::kShortPair;
}

// m_made keeps its default kNone, so the copy's destructor frees nothing; the shared sides must
// outlive the copy.
Corner2D::Corner2D(const Corner2D& o) : m_pSide1(o.m_pSide1), m_pSide2(o.m_pSide2), m_bFold(o.m_bFold) {}

Corner2D& Corner2D::operator=(const Corner2D& o) {
  // Without this return FreeMade would delete the sides this corner made and null the very
  // pointers about to be copied.
  if (this == &o) return *this;
  FreeMade();
  // A flag left set would make CreateLines keep the borrowed sides instead of making new ones.
  m_bStandalone = false;
  m_pSide1 = o.m_pSide1;
  m_pSide2 = o.m_pSide2;
  m_bFold = o.m_bFold;
  return *this;
}

Corner2D::~Corner2D() { FreeMade(); }

void Corner2D::FreeMade() {
  switch (m_made) {
    case EMade::kNone:
      return;
    case EMade::kOwnedPair:
      // Side 1 owns its P and the apex.
      delete m_pSide2->GetQ();
      break;
    case EMade::kShortPair:
      // In this pair the apex is the one point created, held as side 1's Q; side 2 only borrows
      // it. It is fetched through the side, so it has to go before the sides do.
      delete m_pSide1->GetQ();
      break;
  }
  delete m_pSide2;
  delete m_pSide1;
  m_pSide1 = m_pSide2 = nullptr;
  m_made = EMade::kNone;
}

void Corner2D::CreateLines(bool standalone) {
  // A corner that is already standalone keeps its sides and only has the apex joined again. After
  // CreateLines(false) the flag stays clear, so the next call frees that pair and builds a new
  // one.
  if (!m_bStandalone) {
    FreeMade();
    m_pSide1 = new MArc(eLineCreateOwned);
    m_pSide2 = new MArc(eLineCreateQ);
    m_made = EMade::kOwnedPair;
  }
  m_pSide2->SetP(m_pSide1->GetQ());
  m_bStandalone = standalone;
}

// ---- state and points

bool Corner2D::IsValidMin() const { return m_pSide1 != nullptr && m_pSide2 != nullptr && m_pSide1->GetQ() != nullptr; }

// Compares the point objects, not their coordinates: two separate points at the same place do not
// make a valid corner.
bool Corner2D::IsValid() const { return IsValidMin() && m_pSide1->GetQ() == m_pSide2->GetP(); }

bool Corner2D::IsStraight() const {
  return m_pSide1 != nullptr && m_pSide2 != nullptr && m_pSide1->IsStraight() && m_pSide2->IsStraight();
}

Point2D* Corner2D::GetPoint(unsigned char i) const {
  switch (i) {
    case 0:
      return m_pSide1 != nullptr ? m_pSide1->GetP() : nullptr;
    case 1:
      return m_pSide1 != nullptr ? m_pSide1->GetQ() : nullptr;
    case 2:
      return m_pSide2 != nullptr ? m_pSide2->GetQ() : nullptr;
    default:
      return nullptr;
  }
}

void Corner2D::GetApex(Point2D& out) const {
  const Point2D* a = GetPoint(1);
  if (a != nullptr) out.Copy(*a, false);
}

void Corner2D::SetPoint(unsigned char i, double x, double y) {
  Point2D* p = GetPoint(i);
  if (p != nullptr) p->Set(x, y);
}

void Corner2D::SetCurv(bool first, double curvature) {
  MLine* side = first ? m_pSide1 : m_pSide2;
  // The runtime class test guards the static_cast below, because a side may be a plain MLine
  // without curvature.
  if (side == nullptr || !side->IsKindOf(RUNTIME_CLASS(MArc))) return;
  auto* arc = static_cast<MArc*>(side);
  arc->SetCurvMin(curvature);
  arc->Init();
}

// Only pointers change hands: the sides then refer to the line's own end points and to p, which
// must stay alive while the corner is used.
void Corner2D::CopyBrake(MLine& line, Point2D* p) {
  m_pSide1->SetP(line.GetP());
  m_pSide1->SetQ(p);
  m_pSide2->SetP(p);
  m_pSide2->SetQ(line.GetQ());
}

bool Corner2D::GetTangent(bool second, Point2D& dir) const {
  if (!second) return m_pSide2 != nullptr && m_pSide2->GetTangentAt(0.0, dir);
  if (m_pSide1 == nullptr || !m_pSide1->GetTangentAt(1.0, dir)) return false;
  dir.SwapDirection();
  return true;
}

void Corner2D::GetPolarRange(RangeR1& range) const {
  Point2D a;
  Point2D b;
  GetTangent(false, a);
  GetTangent(true, b);
  range.Set(a.GetPolarAngle(), b.GetPolarAngle());
}

double Corner2D::GetMinSideChord() const {
  return std::min(m_pSide1->GetChordLength(), m_pSide2->GetChordLength());
}

bool Corner2D::IsSameApexLocation(const Corner2D& other, double tol) const {
  const Point2D* a = GetPoint(1);
  const Point2D* b = other.GetPoint(1);
  return a != nullptr && b != nullptr && a->Dist(b) < tol;
}

// Expects a location relative to side 1. Beyond its Q maps to side 2, because on a path that runs
// straight on, side 2 continues there.
Corner2D::ELocn Corner2D::LineToCornLocn(MLine::ELocn l) {
  switch (l) {
    case MLine::eLocnAtQ:
      return eLocnFromLine;
    case MLine::eLocnInside:
    case MLine::eLocnAtP:
    case MLine::eLocnOnLine:
    case MLine::eLocnBeforeP:
      return eLocnOnSide1;
    case MLine::eLocnBeyondQ:
      return eLocnOnSide2;
    case MLine::eLocnLeft:
      return eLocnLeft;
    case MLine::eLocnRight:
      return eLocnRight;
    default:
      return eLocnUndef;
  }
}

// ---- angles

bool Corner2D::GetTangents(Point2D& t1, Point2D& t2) const {
  return m_pSide1 != nullptr && m_pSide2 != nullptr && m_pSide1->GetTangentAt(1.0, t1) &&
         m_pSide2->GetTangentAt(0.0, t2);
}

double Corner2D::GetAngle() {
  m_bFold = false;
  Point2D t1;
  Point2D t2;
  if (!GetTangents(t1, t2)) return TUL_UNSET;
  // A path running straight on has equal tangents and opens by pi; a quarter turn gives pi/2 and a
  // fold 0. The side of the turn is lost here.
  return TUL_PI - t1.Angle(t2);
}

double Corner2D::GetAngleOriented() {
  m_bFold = false;
  Point2D t1;
  Point2D t2;
  if (!GetTangents(t1, t2)) return TUL_UNSET;
  const double turn = t1.GetAngleOriented(t2);
  if (!IsFoldTurn(turn)) return turn;
  // At a half turn the tangents cannot tell on which side the path comes back, so a point a little
  // way along side 2 is located against side 1 to fix the sign.
  Point2D probe;
  m_pSide2->GetPoint(0.001, probe);
  const MLine::ELocn l = m_pSide1->GetPointLocationOriented(probe);
  if (l == MLine::eLocnRight) return -TUL_PI;
  // Depends on the order of MLine::ELocn, where the locations on the line come before eLocnLeft.
  if (l < MLine::eLocnLeft) m_bFold = true;
  return TUL_PI;
}

int Corner2D::GetContainedQudrant() {
  Point2D ta;
  Point2D tb;
  if (!GetTangent(false, ta) || !GetTangent(true, tb)) return -1;
  double a = ta.GetPolarAngle();
  double b = tb.GetPolarAngle();
  // The sweep runs counter-clockwise from side 2 to the reversed side 1, which is the region on
  // the left of the path.
  const RangeS1 sweep(a, b);
  if (sweep.GetLength() < kPiHalfLow && GetAngle() < kPiHalfLow) return -1;
  if (a < -TUL_TOL) a += TUL_2PI;
  if (b < -TUL_TOL) b += TUL_2PI;
  int k = zFactorN(a, TUL_PI_2);
  // Unless side 2 lies on an axis, the quadrant it falls in is cut, so the next one is tried. With
  // a = 0.3 and b = 3.5, k goes from 0 to 1 and the end of that quadrant, pi, lies in the sweep,
  // so the answer is 1.
  if (std::fabs(a - k * TUL_PI_2) > TUL_TOL) k = (k + 1) % 4;
  const double dir = S1::Factorize((k + 1) * TUL_PI_2);
  return RangeS1(a, b).In(dir) ? k : -1;
}

// ---- locations

Corner2D::ELocn Corner2D::GetPointLocation(const Point2D& p, bool extend) {
  const Point2D* apex = GetPoint(1);
  if (apex == nullptr || m_pSide2 == nullptr) return eLocnUndef;
  const double d = apex->Dist(&p);
  // The apex takes in points closer than half the tolerance; this also keeps a zero vector away
  // from the direction test below.
  if (2.0 * d < TUL_TOL) return eLocnApex;
  const double turn = GetAngleOriented();
  if (turn == TUL_UNSET) return eLocnUndef;
  if (IsFoldTurn(turn)) return LineToCornLocn(m_pSide1->GetPointLocation(p, TUL_TOL));
  if (IsStraight()) {
    if (!extend) return GetRayLocation(p - *apex);
    // The sides lengthened for the test, their moved ends restored after.
    const double r = 2.0 * d / std::fabs(std::cos((TUL_PI - std::fabs(turn)) / 2.0));
    // For a quarter turn and d = 1, r is 2 / cos(pi/4), about 2.83; only a side shorter than that
    // is lengthened.
    const bool grow1 = m_pSide1->GetLength() < r;
    const bool grow2 = m_pSide2->GetLength() < r;
    if (grow1) m_pSide1->SetLength(r, false, true);
    if (grow2) m_pSide2->SetLength(r, true, true);
    const ELocn l = GetRayLocation(p - *apex);
    // Each Pop must pair with the SetLength of the same side, under the same condition; the apex
    // itself does not move.
    if (grow1) m_pSide1->GetP()->Pop();
    if (grow2) m_pSide2->GetQ()->Pop();
    return l;
  }
  // Curved sides that join smoothly have no corner to close into a strip, so side 1 alone decides.
  if (std::fabs(turn) < TUL_TOL) return LineToCornLocn(m_pSide1->GetPointLocation(p, TUL_TOL));
  return GetPointLocationCurved(p, turn);
}

Corner2D::ELocn Corner2D::GetRayLocation(const Point2D& dir) {
  Point2D u(dir);
  if (!u.Normalize()) return eLocnUndef;
  Point2D t1;
  if (m_pSide1 == nullptr || !m_pSide1->GetTangentAt(1.0, t1)) return eLocnUndef;
  Point2D back(t1);
  back.SwapDirection();
  const double a1 = back.GetAngleOriented2(u);
  // Side 1 is tested first, so where both sides leave the apex in the same direction the answer is
  // side 1.
  if (std::fabs(a1) < kRayTol) return eLocnOnSide1;
  Point2D t2;
  if (m_pSide2 == nullptr || !m_pSide2->GetTangentAt(0.0, t2)) return eLocnUndef;
  const double a2 = t2.GetAngleOriented2(u);
  if (std::fabs(a2) < kRayTol) return eLocnOnSide2;
  // GetAngleOriented rewrites the fold flag; it is put back so that a direction query leaves it as
  // it was.
  const bool fold = m_bFold;
  const double turn = GetAngleOriented();
  m_bFold = fold;
  // For a left turn the left region is the narrower one, so both conditions must hold. With t1 =
  // (1, 0), t2 = (0, 1) and direction (-1, 1), a1 is -pi/4 and a2 is pi/4, which gives left. For a
  // right turn the test below is mirrored.
  if (turn > -TUL_TOL) return a1 < 0.0 && a2 > 0.0 ? eLocnLeft : eLocnRight;
  return a1 > 0.0 && a2 < 0.0 ? eLocnRight : eLocnLeft;
}

Corner2D::ELocn Corner2D::GetLineLocation(MLine& line, bool atStart, Point2D** /*unused*/) {
  double s = kLineStep;
  if (!IsStraight()) {
    const double length = line.GetLength();
    if (length < TUL_TOL) return eLocnFromLine;
    // Keeps the probe within half the shorter side chord of the line's end. A chord of 0.001 and a
    // line of length 1000 give s = 0.0005 / 1000 = 5e-7.
    s = std::min(s, GetMinSideChord() * 0.5 / length);
  }
  Point2D pt;
  line.GetPoint(atStart ? s : 1.0 - s, pt);
  return GetPointLocation(pt, false);
}

// Uses the line's direction only, as if it passed through the apex; a is where it comes from and b
// where it goes. Along3 means running with the path, Along4 against it. With strict both ends must
// lie on sides, otherwise the end off the side decides: a on side 1 and b left gives left, but
// Along3 without strict.
Corner2D::ECornerLocn Corner2D::GetInfLineLocation(MLine& line, unsigned char* sideOut, ELocn* locs, bool strict) {
  Point2D d;
  if (!line.GetDir(d, true)) return eCornerUndef;
  Point2D back(d);
  back.SwapDirection();
  const ELocn b = GetRayLocation(d);
  const ELocn a = GetRayLocation(back);
  if (locs != nullptr) {
    locs[0] = a;
    locs[1] = b;
  }
  auto bySide = [](ELocn x) { return x == eLocnRight ? eCornerRight : x == eLocnLeft ? eCornerLeft : eCornerUndef; };
  if (a == eLocnLeft) {
    if (b == eLocnLeft) return eCornerLeft;
    if (b == eLocnRight) return eCornerCrossing;
  } else if (a == eLocnRight) {
    if (b == eLocnRight) return eCornerRight;
    if (b == eLocnLeft) return eCornerCrossing;
  }
  ELocn x = a;
  if (a != eLocnOnSide1 && b != eLocnOnSide2) {
    if (a == eLocnOnSide2 || b == eLocnOnSide1) {
      if (sideOut != nullptr) *sideOut = a == eLocnOnSide2 ? 1 : 0;
      if (!strict) return eCornerAlong4;
      if (a == eLocnOnSide2 && b == eLocnOnSide1) return eCornerAlong4;
      return bySide(a == eLocnOnSide2 ? b : a);
    }
    if (a >= eLocnOnSide1 && a <= eLocnApex) {
      if (b == eLocnRight) return eCornerRight;
      if (b == eLocnLeft) return eCornerLeft;
      if (b < eLocnOnSide1 || b > eLocnApex) return eCornerUndef;
    }
  } else {
    if (sideOut != nullptr) *sideOut = a != eLocnOnSide1 ? 1 : 0;
    if (!strict) return eCornerAlong3;
    if (a == eLocnOnSide1 && b == eLocnOnSide2) return eCornerAlong3;
    x = a == eLocnOnSide1 ? b : a;
  }
  return bySide(x);
}

Corner2D::ECornerLocn Corner2D::GetSegmentLocation(MLine& seg, unsigned char* sideOut, ELocn* locs) {
  // 3 stands for no side and remains unless the segment runs along one.
  if (sideOut != nullptr) *sideOut = 3;
  Point2D* apex = GetPoint(1);
  if (apex == nullptr) return eCornerUndef;
  const unsigned char e = seg.FindEndGeometric(apex);
  if (e == 0 || e == 1) {
    if (locs != nullptr) locs[0] = eLocnFromLine;
    const ELocn c = GetLineLocation(seg, e == 0, nullptr);
    if (locs != nullptr && (c == eLocnLeft || c == eLocnRight || c == eLocnOnSide1 || c == eLocnOnSide2)) locs[1] = c;
    switch (c) {
      case eLocnLeft:
        return eCornerLeft;
      case eLocnRight:
        return eCornerRight;
      case eLocnOnSide1:
        if (sideOut != nullptr) *sideOut = 0;
        // A segment ending at the apex arrives along side 1 in the path's direction; one starting
        // there leaves against it. On side 2 the two cases swap.
        return e == 1 ? eCornerAlong3 : eCornerAlong4;
      case eLocnOnSide2:
        if (sideOut != nullptr) *sideOut = 1;
        return e == 1 ? eCornerAlong4 : eCornerAlong3;
      default:
        return eCornerUndef;
    }
  }
  MLine first;
  MLine second;
  // A temporary corner on two local lines splits the segment at the apex; it made neither line, so
  // its destructor frees nothing.
  Corner2D pieces(&first, &second);
  pieces.CopyBrake(seg, apex);
  const ELocn a = GetLineLocation(first, false, nullptr);
  const ELocn b = GetLineLocation(second, true, nullptr);
  if (locs != nullptr) {
    locs[0] = a;
    locs[1] = b;
  }
  if (a == eLocnLeft && b == eLocnLeft) return eCornerLeft;
  if (a == eLocnRight && b == eLocnRight) return eCornerRight;
  if ((a == eLocnLeft && b == eLocnRight) || (a == eLocnRight && b == eLocnLeft)) return eCornerCrossing;
  if (a == eLocnOnSide1) {
    if (sideOut != nullptr) *sideOut = 0;
    return eCornerAlong3;
  }
  if (b == eLocnOnSide2) {
    if (sideOut != nullptr) *sideOut = 1;
    return eCornerAlong3;
  }
  if (a == eLocnOnSide2 || b == eLocnOnSide1) {
    if (sideOut != nullptr) *sideOut = a == eLocnOnSide2 ? 1 : 0;
    return eCornerAlong4;
  }
  return eCornerUndef;
}

// Meaningful when both corners share the apex location, since the other's sides are probed just
// before and just after its own apex.
Corner2D::ECornerLocn Corner2D::GetCornerLocation(Corner2D& other, Point2D** apexOut) {
  const ELocn a = GetLineLocation(*other.m_pSide1, false, nullptr);
  const ELocn b = GetLineLocation(*other.m_pSide2, true, nullptr);
  if (apexOut != nullptr) *apexOut = other.GetPoint(2);
  auto decidedBy = [&](ELocn x) {
    if (apexOut != nullptr) *apexOut = other.GetPoint(2);
    return x == eLocnLeft ? eCornerLeft : eCornerRight;
  };
  if (a != eLocnApex && b != eLocnApex) {
    if (a == eLocnLeft) {
      if (b == eLocnLeft) return eCornerLeft;
      if (b == eLocnRight) return eCornerCrossing;
    } else if (a == eLocnRight) {
      if (b == eLocnRight) return eCornerRight;
      if (b == eLocnLeft) return eCornerCrossing;
    }
    // Cleared for answers along the path or undefined; decidedBy sets it again when one side
    // settles the result.
    if (apexOut != nullptr) *apexOut = nullptr;
    if (a == eLocnOnSide1) return b == eLocnOnSide2 ? eCornerAlong3 : decidedBy(b);
    if (a == eLocnOnSide2) return b == eLocnOnSide1 ? eCornerAlong4 : decidedBy(b);
    if (b == eLocnOnSide1 || b == eLocnOnSide2) return decidedBy(a);
    return eCornerUndef;
  }
  // A very short side can put its probe on the apex: length 1e-6 gives a distance of 1e-11, below
  // the limit. The other side then decides alone.
  const ELocn x = a == eLocnApex ? b : a;
  switch (x) {
    case eLocnLeft:
      return eCornerLeft;
    case eLocnRight:
      return eCornerRight;
    case eLocnApex:
      return eCornerAlong3;
    case eLocnOnSide1:
      return a == eLocnApex ? eCornerAlong4 : eCornerAlong3;
    case eLocnOnSide2:
      return a == eLocnApex ? eCornerAlong3 : eCornerAlong4;
    default:
      return eCornerUndef;
  }
}

bool Corner2D::GetFilletBlendPoints(double radius, Point2D out[2], double* dist) {
  const double angle = GetAngle();
  // The negated comparisons also reject NaN, and the unset value needs its own test because 1e307
  // would pass the lower bound.
  if (!(radius > TUL_TOL) || !(angle / 2.0 > TUL_TOL) || angle == TUL_UNSET) return false;
  // The tangent length is exact for straight sides: an opening of pi/2 and radius 2 give d = 2,
  // and on a side 1 of length 10 the tangent point has parameter 0.8.
  const double d = radius / std::tan(angle / 2.0);
  if (dist != nullptr) *dist = d;
  const double length = m_pSide1->GetLength();
  if (!(length > TUL_TOL)) return false;
  m_pSide1->GetPoint((length - d) / length, out[0]);
  m_pSide2->GetPointNatural(d, out[1]);
  return true;
}

OVO_NAMESPACE_END
