// Modifications of the arc: bending through a point, the half circle and
// the projectable arc, moving and sliding ends, tangency to a line or a
// direction, touching a line, breaking in two and sub-arcs.
#include <algorithm>
#include <cmath>

#include "geometry/arcs/Circle2D.h"
#include "geometry/arcs/MArc.h"
#include "geometry/base/GeometryException.h"

// Reshapes an arc held as two ends P and Q and a signed curvature: a positive one runs
// counter-clockwise from P to Q and bulges to the right of the chord, a negative one does the
// opposite, and one near zero is a straight line. The centre, the two sweep angles and the long
// flag are cached beside them; some edits store these directly, others clear the up-to-date mark
// so that they are rebuilt later. Sliding an end or splitting the arc reads the cache, so InitSafe
// has to run first there.
OVO_NAMESPACE_BEGIN

namespace {

// The side is asked of a plain MLine over the two ends, so the answer refers to the straight chord
// and not to the curved arc.
MLine::ELocn ChordLocation(const MLine& arc, const Point2D& p) {
  const MLine chord(arc.GetP(), arc.GetQ());
  return chord.GetPointLocation(p, TUL_TOL);
}

}  // namespace

// ---- bending through a point

EModsResult MArc::Modify(const Point2D& target, bool push) {
  if (GetP() == nullptr || GetQ() == nullptr) return eModsRefused;
  // A target already on the arc changes nothing: it must lie within 100 tolerances of the circle
  // and its polar angle within the sweep. InitSafe has to succeed first, as both tests read the
  // cached centre and angles.
  if (std::fabs(m_dCurvature) > TUL_TOL && InitSafe(true)) {
    const double off = std::fabs(target.Dist(&m_centre) - 1.0 / std::fabs(m_dCurvature));
    if (off < 1e2 * TUL_TOL && S1::InRange(GetPolarAngle(&target), m_dAlpha, m_dBetta, m_dCurvature >= 0.0))
      return eModsUnchanged;
  }
  if (push) Push();
  const Point2D& p = *GetP();
  const Point2D& q = *GetQ();
  const double h = 0.5 * p.Dist(&q);
  // With both ends in one place there is no chord to bend, so only a target equal to P is
  // accepted, as unchanged.
  if (h < TUL_TOL) {
    if (push) Pop();
    return target == p ? eModsUnchanged : eModsRefused;
  }
  const Point2D mid(0.5 * (p.m_x + q.m_x), 0.5 * (p.m_y + q.m_y));
  // Only targets in the disc that has the chord as diameter are accepted, so the arc never passes
  // a half circle. With ends (-1,0) and (1,0), the target (0,-0.5) is accepted and (0,-1.5) is
  // refused.
  if (target.Dist(&mid) > h + TUL_TOL) {
    SetUpToDate(false);
    if (push) Pop();
    return eModsRefused;
  }
  // The circle through P, target and Q, e0 (x² + y²) + e1 x + e2 y + e3 = 0,
  // in coordinates about the chord's midpoint (the digits of coordinates far
  // from the origin are kept); collinear below 1e-10 of the chord's square.
  const double pts[3][2] = {
      {p.m_x - mid.m_x, p.m_y - mid.m_y}, {target.m_x - mid.m_x, target.m_y - mid.m_y}, {q.m_x - mid.m_x, q.m_y - mid.m_y}};
  double sq[3];
  for (int i = 0; i < 3; ++i) sq[i] = pts[i][0] * pts[i][0] + pts[i][1] * pts[i][1];
  // This is twice the signed area of the triangle P, target, Q. The test below compares it with
  // the squared chord, so the verdict does not depend on scale, and it also keeps the later
  // divisions by e0 away from zero.
  const double e0 = (pts[1][0] - pts[0][0]) * (pts[2][1] - pts[0][1]) - (pts[2][0] - pts[0][0]) * (pts[1][1] - pts[0][1]);
  if (std::fabs(e0) < TUL_TOL * 4.0 * h * h) {
    if (std::fabs(m_dCurvature) > TUL_TOL) {
      m_dCurvature = 0.0;
      return eModsChanged;
    }
    return eModsUnchanged;
  }
  // The centre solves |c - a|² = |c - b|² for the three pairs.
  const double bx = pts[1][0] - pts[0][0], by = pts[1][1] - pts[0][1];
  const double cx = pts[2][0] - pts[0][0], cy = pts[2][1] - pts[0][1];
  const double b2 = 0.5 * (sq[1] - sq[0]), c2 = 0.5 * (sq[2] - sq[0]);
  // For ends (-1,0) and (1,0) and target (0,-0.5), e0 is 1, b2 is -0.375 and c2 is 0, so the
  // centre comes out at (0, 0.75) and the radius at 1.25.
  const double ux = (b2 * cy - c2 * by) / e0;
  const double uy = (bx * c2 - cx * b2) / e0;
  const Point2D centre(mid.m_x + ux, mid.m_y + uy);
  const double r = std::hypot(ux - pts[0][0], uy - pts[0][1]);
  bool changed = false;
  if (centre != m_centre) {
    m_centre.Set(centre.m_x, centre.m_y);
    changed = true;
  }
  const double k = target.GetOrientation(&q, &p) / r;
  if (std::fabs(k - m_dCurvature) > TUL_TOL) {
    m_dCurvature = k;
    changed = true;
  }
  SetUpToDate(true);
  // A sweep that differs counts as a change even if centre and curvature stayed within tolerance.
  if (SetSweepAngle()) changed = true;
  if (!changed) return eModsUnchanged;
  SetModifiedNow();
  return eModsChanged;
}

EModsResult MArc::Modify(const Point2D& target, const Point2D&) { return Modify(target, true); }

// Unlike Modify, a target outside the chord's disc is not refused: the arc becomes the half circle
// on the target's side. A chord of length 4 gives h = 2 and a curvature of 0.5 or -0.5.
EModsResult MArc::MakeNearest(const Point2D& target, bool push) {
  if (GetP() == nullptr || GetQ() == nullptr) return eModsRefused;
  const double h = 0.5 * MLine::GetLength();
  const Point2D mid(0.5 * (GetP()->m_x + GetQ()->m_x), 0.5 * (GetP()->m_y + GetQ()->m_y));
  if (h < TUL_TOL || target.Dist(&mid) <= h) return Modify(target, push);
  const double sign = ChordLocation(*this, target) <= eLocnLeft ? -1.0 : 1.0;
  return SetCurv(sign / h, push) ? eModsChanged : eModsUnchanged;
}

// Has no disc limit, so the target may lie far from the chord and the arc may exceed a half
// circle. The curvature's sign comes from the target's side of the chord, its size from the circle
// through the three points.
EModsResult MArc::ModifyGeneralised(const Point2D& target) {
  if (GetP() == nullptr || GetQ() == nullptr) return eModsRefused;
  const Point2D pts[3] = {Point2D(GetP()->m_x, GetP()->m_y), Point2D(target.m_x, target.m_y),
                          Point2D(GetQ()->m_x, GetQ()->m_y)};
  Circle2D c;
  if (!c.DefineFromThreePoints(pts) || c.GetR() < TUL_TOL) return eModsRefused;
  m_centre.Set(c.GetCentre().m_x, c.GetCentre().m_y);
  const double sign = ChordLocation(*this, target) == eLocnLeft ? -1.0 : 1.0;
  m_dCurvature = sign / c.GetR();
  SetSweepAngle();
  SetUpToDate(true);
  return eModsChanged;
}

// The outer points become the ends first, because Modify needs both before it can bend the arc
// through the middle one. The middle point is bound by Modify's disc limit, and beyond it the
// result is false with the ends already moved.
bool MArc::DefinePassTroughtThreePoints(Point2D* const pts[3]) {
  if (GetP() == nullptr)
    MLine::SetP(*pts[0]);
  else
    MLine::SetP(pts[0]->m_x, pts[0]->m_y);
  if (GetQ() == nullptr)
    MLine::SetQ(*pts[2]);
  else
    MLine::SetQ(pts[2]->m_x, pts[2]->m_y);
  if (Modify(*pts[1], false) == eModsRefused) return false;
  return Init();
}

void MArc::MakeFull() {
  const double sign = m_dCurvature < -TUL_TOL ? -1.0 : 1.0;
  if (GetP() == nullptr || GetQ() == nullptr) return;
  const double length = MLine::GetLength();
  if (length <= TUL_TOL) return;
  // The radius becomes half the chord, the smallest that still reaches both ends, which gives a
  // half circle. The old bulge side is kept, and a straight arc takes the positive one.
  SetCurvMin(sign * 2.0 / length);
  Init();
}

EModsResult MArc::MakeProjectable(int axis) {
  if (axis != 0) return eModsRefused;
  if (GetP() == nullptr || GetQ() == nullptr || IsProjectable(0)) return eModsUnchanged;
  const double dx = GetQ()->m_x - GetP()->m_x;
  const double dy = GetQ()->m_y - GetP()->m_y;
  // An arc's end tangents turn from the chord by half its central angle, so that half may be at
  // most what is left up to the vertical. A chord sloping at 30 degrees leaves 60, hence a central
  // angle of 120; a vertical chord leaves 0.
  const double slope = dx == 0.0 ? TUL_PI_2 : std::fabs(std::atan(dy / dx));
  const double theta = TUL_PI_2 - slope;
  const double old = m_dCurvature;
  SetCentralAngle(old < 0.0 ? -2.0 * theta : 2.0 * theta, false);
  return std::fabs(m_dCurvature - old) > TUL_TOL ? eModsChanged : eModsUnchanged;
}

// ---- moving ends

EModsResult MArc::ModifyEnd(bool atStart, const Point2D& pos, bool push) {
  // The central angle must be read before the end moves, since it is then reapplied to the new
  // chord: the arc keeps its angle and its curvature adapts.
  const double a = GetCentralAngle();
  const EModsResult r = MLine::ModifyEnd(atStart, pos, push);
  if (r != eModsChanged) return r;
  SetCentralAngle(a, push);
  if (!Init()) return eModsRefused;
  SetModifiedNow();
  return eModsChanged;
}

EModsResult MArc::ModifyEndKeepCurv(bool atStart, const Point2D& pos, bool push) {
  const EModsResult r = MLine::ModifyEnd(atStart, pos, push);
  if (r != eModsChanged) return r;
  if (Init()) {
    SetModifiedNow();
    return eModsChanged;
  }
  // When the old curvature does not work for the new chord, a half circle on the same side
  // replaces it. Curvature 0.5 spans at most 4, so ends 6 apart get h = 3 and curvature 1/3.
  const double h = 0.5 * MLine::GetLength();
  if (h < TUL_TOL) return eModsRefused;
  m_dCurvature = (m_dCurvature < 0.0 ? -1.0 : 1.0) / h;
  if (!Init()) return eModsRefused;
  SetModifiedNow();
  return eModsChanged;
}

EModsResult MArc::ModifyEndPosition(unsigned char end, double s) {
  if (IsStraight()) return MLine::ModifyEndPosition(end, s);
  if (GetP() == nullptr || GetQ() == nullptr) return eModsRefused;
  // The end slides on the arc's own circle, so centre and curvature stay as they are, but they
  // must be current before the parameter is turned into an angle.
  InitSafe(true);
  const double a = S1::Factorize(NaturalParamToPolarAngle(s));
  if (end == 0) {
    SetPolarEnd(GetP(), a);
    m_dAlpha = a;
  } else {
    SetPolarEnd(GetQ(), a);
    m_dBetta = a;
  }
  // The sweep may have crossed half a turn in either direction, so the long flag is derived again.
  m_bLong = CentralAngleIsLong();
  return eModsChanged;
}

EModsResult MArc::ModifyEndPositionRatio(unsigned char end, double t) {
  if ((end == 0 && DoubleTul::IsEqual(t, 0.0)) || (end == 1 && DoubleTul::IsEqual(t, 1.0))) return eModsUnchanged;
  if (IsStraight()) return MLine::ModifyEndPositionRatio(end, t);
  if (GetP() == nullptr || GetQ() == nullptr) return eModsRefused;
  InitSafe(true);
  // Along the arc in its own sense (a clockwise arc runs against the
  // angles).
  const double a = S1::GetSegmentPoint(m_dAlpha, m_dBetta, t, m_dCurvature > 0.0);
  if (end == 0) {
    SetPolarEnd(GetP(), a);
    m_dAlpha = a;
  } else {
    SetPolarEnd(GetQ(), a);
    m_dBetta = a;
  }
  m_bLong = CentralAngleIsLong();
  return eModsChanged;
}

void MArc::Localize(double x1, double x2) {
  MLine::Localize(x1, x2);
  SetSweepAngle();
}

// ---- tangency

bool MArc::MakeTangent(const MLine& line, double a, double b) {
  if (std::fabs(m_dCurvature) < TUL_TOL || line.GetP() == nullptr) return false;
  Point2D n;
  Point2D d;
  if (!line.GetNormal(n) || !line.GetDir(d, true)) return false;
  // The radius keeps the curvature's sign, which puts the centre on the normal's side for a
  // positive curvature and on the opposite side for a negative one.
  const double r = 1.0 / m_dCurvature;
  m_centre.Set(line.GetP()->m_x + n.m_x * r, line.GetP()->m_y + n.m_y * r);
  const double phi = std::atan2(d.m_y, d.m_x);
  const double phi0 = m_dCurvature > 0.0 ? phi - TUL_PI : phi;
  const double sigma = m_dCurvature < 0.0 ? -1.0 : 1.0;
  SetAlpha(sigma * a + phi0);
  SetBetta(sigma * b + phi0);
  SetUpToDate(true);
  return true;
}

void MArc::MakeTangentAtEnd(const Point2D& dir, bool atStart, bool) {
  if (GetP() == nullptr || GetQ() == nullptr) return;
  const Point2D& end = atStart ? *GetP() : *GetQ();
  Point2D c(GetQ()->m_x - GetP()->m_x, GetQ()->m_y - GetP()->m_y);
  Point2D u(dir.m_x, dir.m_y);
  if (!c.Normalize() || !u.Normalize()) {
    m_dCurvature = 0.0;
    return;
  }
  // The operands swap with the end because the tangent leads into the chord at P and follows it at
  // Q; either way a positive value means a counter-clockwise arc. From (0,0) to (2,0) with
  // direction (0,-1) at the start, it is 1, and the centre falls on (1,0) with curvature 1.
  const double cross = atStart ? u.CrossProd(c) : c.CrossProd(u);
  if (std::fabs(cross) < TUL_TOL) {
    m_dCurvature = 0.0;
    return;
  }
  // The centre: on the normal of dir through the end and on the chord's
  // perpendicular bisector, end + t n with (end + t n - mid) . c = 0.
  const Point2D mid(0.5 * (GetP()->m_x + GetQ()->m_x), 0.5 * (GetP()->m_y + GetQ()->m_y));
  const Point2D n(-u.m_y, u.m_x);
  // The divisor equals the cross product of u and c, so the parallel case rejected above is what
  // keeps it from zero.
  const double t = ((mid.m_x - end.m_x) * c.m_x + (mid.m_y - end.m_y) * c.m_y) / (n.m_x * c.m_x + n.m_y * c.m_y);
  m_centre.Set(end.m_x + t * n.m_x, end.m_y + t * n.m_y);
  const double r = m_centre.Dist(GetP());
  m_dCurvature = cross > TUL_TOL ? 1.0 / r : -1.0 / r;
  SetSweepAngle();
  SetUpToDate(true);
}

// Returns 0 if no touching arc is found, 1 if the arc was reshaped, 2 if the line meets an end at
// right angles to the chord, and 3 if chord and line have more than one common point. With 0, 2
// and 3 the arc is left as it was.
int MArc::TouchLine(MLine& line, Point2D* touch) {
  if (GetP() == nullptr || GetQ() == nullptr || line.GetP() == nullptr || line.GetQ() == nullptr) return 0;
  const MLine chord(GetP(), GetQ());
  const double h = 0.5 * chord.GetLength();
  Point2D c;
  Point2D d;
  if (h < TUL_TOL || !chord.GetDir(c, true) || !line.GetDir(d, true)) return 0;
  double theta = std::acos(std::clamp(c.Prod(d), -1.0, 1.0));
  if (std::fabs(theta - TUL_PI_2) < TUL_TOL) {
    Point2D x[2];
    if (chord.IntersectSeg(line, x, nullptr) == 0) return 0;
    // The tangent at the end of a half circle is perpendicular to its chord, so here the half
    // circles on both sides would touch; the curvature is left alone and just the end is reported.
    const Point2D* at = line.Insident(*GetP()) ? GetP() : (line.Insident(*GetQ()) ? GetQ() : nullptr);
    if (at == nullptr) return 0;
    if (touch != nullptr) touch->Set(at->m_x, at->m_y);
    return 2;
  }
  if (theta > TUL_PI_2 + TUL_TOL) theta = TUL_PI - theta;
  Point2D x[2];
  const int n = chord.Intersect(line, x);
  if (n > 1) return 3;
  if (n == 0) {
    Point2D fp;
    Point2D fq;
    line.FindPtToLineProjection(*GetP(), &fp);
    line.FindPtToLineProjection(*GetQ(), &fq);
    // For a line parallel to the chord the touching point lies opposite the chord's middle, so
    // bending the arc through it is enough.
    const Point2D m(0.5 * (fp.m_x + fq.m_x), 0.5 * (fp.m_y + fq.m_y));
    if (Modify(m, true) == eModsRefused) {
      // Modify refuses a point farther than h from the chord's middle; a half circle is taken
      // instead and its middle is reported as the touch point.
      const double sign = GetPointLocation(m, TUL_TOL) == eLocnLeft ? -1.0 : 1.0;
      m_dCurvature = sign / h;
      SetUpToDate(false);
      if (touch != nullptr) {
        InitSafe(true);
        GetPoint(0.5, *touch);
      }
    } else if (touch != nullptr) {
      touch->Set(m.m_x, m.m_y);
    }
    return 1;
  }
  // A line crossing between P and Q has them on opposite sides, and no circle through both can
  // touch it.
  if (chord.GetPointLocation(x[0], TUL_TOL) <= eLocnInside) return 0;
  const double dP = x[0].Dist(GetP());
  const double dQ = x[0].Dist(GetQ());
  // The tangent length from a point to a circle is the root of the product of its distances to the
  // two chord ends, so g is how far the touching point lies from the crossing.
  const double g = std::sqrt(dP * dQ);
  // The centre must project onto the chord's middle, which fixes r. With distances 1 and 4 and an
  // angle of 45 degrees, g is 2 and r about 1.54, just above h = 1.5.
  const double r = ((dP + dQ) / (2.0 * std::cos(theta)) - g) / std::tan(theta);
  if (r < h - TUL_TOL) return 0;
  const Point2D mid(0.5 * (GetP()->m_x + GetQ()->m_x), 0.5 * (GetP()->m_y + GetQ()->m_y));
  Point2D f;
  line.FindPtToLineProjection(mid, &f);
  m_dCurvature = chord.GetPointLocation(f, TUL_TOL) == eLocnLeft ? -1.0 / r : 1.0 / r;
  // Of the two arcs on the chord with this curvature, the one whose circle
  // touches the line: its centre is the one of the two candidates on the
  // chord's bisector at distance r from the line. A centre on the side the
  // arc bulges to makes it the long arc.
  const double off = std::sqrt(std::max(0.0, r * r - h * h));
  const Point2D left(mid.m_x - off * c.m_y, mid.m_y + off * c.m_x);
  const Point2D right(mid.m_x + off * c.m_y, mid.m_y - off * c.m_x);
  const bool centreRight =
      std::fabs(line.Dist(right, nullptr, false) - r) < std::fabs(line.Dist(left, nullptr, false) - r);
  // In that example, with the line rising to the left of the chord, the curvature is negative and
  // the left centre fits, so the arc is the long one.
  m_bLong = m_dCurvature > 0.0 ? centreRight : !centreRight;
  // Only the curvature and the side are written: the centre and angles are
  // recomputed on the next initialisation.
  SetUpToDate(false);
  if (touch != nullptr) {
    Point2D v(f.m_x - x[0].m_x, f.m_y - x[0].m_y);
    v.Normalize();
    touch->Set(x[0].m_x + g * v.m_x, x[0].m_y + g * v.m_y);
  }
  return 1;
}

// ---- pieces

void MArc::BreakAtPoint(const Point2D& pos, MArc* second) {
  if (second == nullptr) return;
  Point2D m;
  // The split happens at the arc's nearest point to pos, not at pos itself.
  Dist(pos, &m, false);
  InitSafe(true);
  const double t = GetPointPosition(m);
  BreakAtPoint(t, second);
  // The joint is set to the projected point once more, so that going through the parameter and
  // back leaves no rounding in it, and both pieces are then initialised from their final ends.
  GetQ()->Set(m.m_x, m.m_y);
  Init();
  second->Init();
}

void MArc::BreakAtPoint(double t, MArc* second) {
  if (second == nullptr || GetP() == nullptr || GetQ() == nullptr) return;
  InitSafe(true);
  Point2D m;
  GetPoint(t, m);
  // The old end and its coordinates are saved before MLine's break, because second must finish
  // there whichever point object it ends up holding.
  Point2D* oldQ = GetQ();
  const Point2D endAt(oldQ->m_x, oldQ->m_y);
  // A shared end of second is let go of; MLine's break then hands an owned
  // end on to second with its ownership.
  if (second->GetQ() != nullptr && second->GetQ() != oldQ && !second->OwnsEnd(1)) second->SetQRef(nullptr);
  MLine::BreakAtPoint(m, second);
  if (second->GetQ() == nullptr)
    second->SetQRef(oldQ);
  else if (second->GetQ() != oldQ)
    second->GetQ()->Set(endAt.m_x, endAt.m_y);  // second keeps an end of its own
  // MLine's break puts the joint at the chord's foot: on the arc instead.
  second->GetP()->m_x = m.m_x;
  second->GetP()->m_y = m.m_y;
  // The joint's angle divides the sweep: a sweep from 0 to 2 split at 0.5 leaves 0 to 0.5 here and
  // 0.5 to 2 in second. The old end angle has to be copied to second before it is overwritten.
  const double a = GetPolarAngle(&m);
  second->m_dCurvature = m_dCurvature;
  second->m_centre.Set(m_centre.m_x, m_centre.m_y);
  second->m_dBetta = m_dBetta;
  second->m_dAlpha = a;
  m_dBetta = a;
  if (std::fabs(m_dCurvature) >= TUL_TOL) {
    // Either piece of a long arc can be short, as when 270 degrees split into two of 135, so both
    // flags are derived anew.
    m_bLong = CentralAngleIsLong();
    second->m_bLong = second->CentralAngleIsLong();
  }
  second->SetUpToDate(true);
}

// The new arc is handed to the caller, who has to release it; it is returned even when a missing
// end prevented the split.
MArc* MArc::BreakAtPoint(double t) {
  auto* second = new MArc(eLineCreateP);
  BreakAtPoint(t, second);
  return second;
}

void MArc::GetSegment(const RangeR1& range, MArc* out, bool newEnds) {
  GetSegmentPolar(RangeS1(NaturalParamToPolarAngle(range.GetMin()), NaturalParamToPolarAngle(range.GetMax())), out,
                  newEnds);
}

OVO_NAMESPACE_END
