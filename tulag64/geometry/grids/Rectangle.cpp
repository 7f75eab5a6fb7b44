// Rectangle: placement, location, distances, line, ray and segment crossings,
// outline lengths; PointRect, RectIntersInfo and RectangleEdgePosition.
#include "geometry/grids/Rectangle.h"

#include <algorithm>
#include <cmath>

#include "geometry/grids/Tri2DPoint.h"
#include "geometry/grids/Triangle2D.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/MLine.h"

// Places boxes, locates points on them and finds where lines, segments and rays meet their
// outline. Coordinates are classified per axis against the low and high limits, and both the point
// record and the line crossing are decided from those codes. One GetLineIntersection does the
// crossing work; the parameter, sorted and segment forms call it and then project, order or filter
// its two points, and the triangle test builds on the segment form. Rays are handled apart, by
// comparing how far away the limits ahead are.
OVO_NAMESPACE_BEGIN

namespace {

bool AtLow(std::uint32_t l) { return l == RangeR1::eLocnAtMin; }
bool AtHigh(std::uint32_t l) { return l == RangeR1::eLocnAtMax; }
bool AtEnd(std::uint32_t l) { return l >= RangeR1::eLocnAtMin && l <= RangeR1::eLocnAtBoth; }
bool InClosed(int l) { return l >= RangeR1::eLocnInside && l <= RangeR1::eLocnAtBoth; }
bool Outside(int l) { return l >= 5; }

// The point with component a := va and component b := vb.
void PutAB(Point2D& p, int a, double va, double vb) {
  if (a == 0)
    p.Set(va, vb);
  else
    p.Set(vb, va);
}

}  // namespace

// ---------------------------------------------------------------- PointRect

std::uint8_t PointRect::GetCorner() const {
  // Meaningful only when both coordinates are at an end: a y that is not at the high end is taken
  // as low on the right-hand side. GetSideAuto calls this for corner locations only.
  if (AtLow(locX)) return AtLow(locY) ? 0 : 3;
  return AtHigh(locY) ? 2 : 1;
}

std::uint8_t PointRect::GetSide() const {
  if (AtLow(locY)) return 0;
  if (AtHigh(locX)) return 1;
  if (AtHigh(locY)) return 2;
  return 3;
}

std::uint8_t PointRect::GetSideAuto() const {
  if (locn == Rect::eLocnCorner) return GetCorner();
  if (locn == Rect::eLocnSide) return GetSide();
  return kNone;
}

// Counts the coordinates that sit at an end; neither is tested for being outside, so IsInside has
// to answer that question.
Rect::ELocn PointRect::GetLocn() const {
  const int ends = (AtEnd(locX) ? 1 : 0) + (AtEnd(locY) ? 1 : 0);
  return ends == 2 ? Rect::eLocnCorner : ends == 1 ? Rect::eLocnSide : Rect::eLocnInside;
}

void PointRect::Update() {
  // locn comes first because GetSideAuto reads it to choose between a corner number and a side
  // number.
  locn = GetLocn();
  side = GetSideAuto();
}

int PointRect::IsInside() const {
  // An undetermined coordinate wins over an outside one: codes 0 and 6 together answer undecided,
  // not no.
  if (locX == 0 || locY == 0) return eTriUndef;
  if (locX >= 5 || locY >= 5) return eTriNo;
  return eTriYes;
}

bool PointRect::IsLocation(double x, double y) const {
  return std::fabs(point.m_x - x) < TUL_TOL && std::fabs(point.m_y - y) < TUL_TOL;
}

void PointRect::SetIsCorner(std::uint8_t c, const RangeR12D& rect) {
  Point2D at;
  rect.GetCorner(c, at);
  point.Set(at.m_x, at.m_y);
  side = c;
  locn = Rect::eLocnCorner;
  // With both coordinate locations 0 a later Update would count no ends and overwrite the corner
  // with an inside location and side 5.
  locX = locY = 0;
  entry = -1;
}

// ---------------------------------------------------------------- RectIntersInfo

void RectIntersInfo::Copy(const RectIntersInfo& o) {
  p1.Set(o.p1.m_x, o.p1.m_y);
  p2.Set(o.p2.m_x, o.p2.m_y);
  kind = o.kind;
}

void RectIntersInfo::SwapPoints() { p1.Swap(p2); }

// The reset ratio of -1 also answers true.
bool RectangleEdgePosition::IsCorner() const { return ratio < -TUL_TOL || std::fabs(ratio) < 1e3 * TUL_TOL; }

// ---------------------------------------------------------------- measures and placement

Rectangle::Rectangle(bool unit) {
  if (unit) Set(0.0, 1.0, 0.0, 1.0);
}

Rect Rectangle::Size() const { return Rect(GetDimension(0), GetDimension(1)); }

bool Rectangle::IsValidGeom() const { return GetDimension(0) >= TUL_TOL && GetDimension(1) >= TUL_TOL; }

Rectangle& Rectangle::operator*=(const Rectangle& o) {
  if (!o.IsValidGeom()) return *this;
  // Each axis reads its own length before its upper end is written, so o may be this rectangle. A
  // range 2 to 5 times a length of 2 becomes 2 to 8.
  for (int a = 0; a < 2; ++a) (*this)[a].m_max = (*this)[a].m_min + GetDimension(static_cast<BYTE>(a)) * o.GetDimension(static_cast<BYTE>(a));
  return *this;
}

Rectangle& Rectangle::operator/=(const Rectangle& o) {
  // The minimum length of 1e-10 also keeps the divisors below away from zero.
  if (!o.IsValidGeom()) return *this;
  for (int a = 0; a < 2; ++a) (*this)[a].m_max = (*this)[a].m_min + GetDimension(static_cast<BYTE>(a)) / o.GetDimension(static_cast<BYTE>(a));
  return *this;
}

void Rectangle::GetCorner(int k, double xy[2]) const {
  Point2D c;
  RangeR12D::GetCorner(k, c);
  xy[0] = c.m_x;
  xy[1] = c.m_y;
}

void Rectangle::GetSide(int k, MLine& line) const {
  // The corners are written into the line's existing end points, so both must be there.
  if (line.GetP() == nullptr || line.GetQ() == nullptr) return;
  RangeR12D::GetCorner(k, *line.GetP());
  RangeR12D::GetCorner((k + 1) % 4, *line.GetQ());
}

std::uint8_t Rectangle::GetSide(const Point2D& p) const {
  PointRect r;
  const double xy[2] = {p.m_x, p.m_y};
  GetPointLocation(xy, r);
  // At a corner r.side holds a corner number, which must not be passed off as a side.
  return r.locn == Rect::eLocnSide ? r.side : PointRect::kNone;
}

void Rectangle::GetSidePoint(int k, double t, Point2D& p) const {
  Size().GetSidePoint(static_cast<BYTE>(k), t, p);
  FromVynRect(p);
}

void Rectangle::GetSidePointParam(int k, double d, Point2D& p) const {
  Size().GetSidePointParam(static_cast<BYTE>(k), d, p);
  FromVynRect(p);
}

void Rectangle::ToVynRect(Rect& size) const { size = Size(); }

void Rectangle::FromVynRect(Point2D& p) const { p.Set(p.m_x + m_x.m_min, p.m_y + m_y.m_min); }

void Rectangle::Position(int k, const Point2D& p, const Rect& size) {
  // Starts as a box of no size at p; each corner number then moves one x and one y limit away from
  // p. Corner 2 at (10, 10) with size 4 by 3 gives x 6 to 10 and y 7 to 10.
  double x0 = p.m_x, x1 = p.m_x, y0 = p.m_y, y1 = p.m_y;
  if (k == 0 || k == 3) x1 += size.m_width;
  if (k == 1 || k == 2) x0 -= size.m_width;
  if (k == 2 || k == 3) y0 -= size.m_height;
  if (k == 0 || k == 1) y1 += size.m_height;
  Set(x0, x1, y0, y1);
}

// Sets the other box's centre from this one's centre plus an offset along the direction, so where
// the other box was before has no influence. Only the ratio of the components shapes the offset,
// not the direction's length. Directions or sizes too small to work with leave the other box
// unchanged.
void Rectangle::MakeContactInDirection(const Ovo2d& direction, RangeR12D& other) const {
  // Axis a carries the larger component; equal components choose y.
  const int a = std::fabs(direction.m_x) > std::fabs(direction.m_y) ? 0 : 1;
  const int b = 1 - a;
  const double da = direction[a];
  const double db = direction[b];
  const double ha = 0.5 * GetDimension(static_cast<BYTE>(a));
  const double hb = 0.5 * other.GetDimension(static_cast<BYTE>(a));
  if (std::fabs(da) <= TUL_TOL || ha <= TUL_TOL || hb <= TUL_TOL) return;
  double offA = 0.0, offB = 0.0;
  if (std::fabs(db) > TUL_TOL) {
    const double sumB = 0.5 * (GetDimension(static_cast<BYTE>(b)) + other.GetDimension(static_cast<BYTE>(b)));
    if (sumB <= TUL_TOL) return;
    // First assumes the boxes touch across axis b and follows the direction to the matching offset
    // on a. If that exceeds the two half lengths on a, they touch across a first and b is scaled
    // instead. For two 2 by 2 boxes and direction (2, 1), offA = 4 is cut to 2 and offB becomes 1;
    // for two boxes 10 wide and 2 high the offsets stay 4 and 2.
    offA = std::fabs(da / db) * sumB;
    offB = sumB;
    if (offA >= hb + ha) {
      offA = hb + ha;
      offB = std::fabs(db / da) * offA;
    }
  } else {
    offA = hb + ha;
    offB = std::fabs(db / da) * offA;
  }
  Ovo2d c;
  GetCenter(c);
  c[a] += da < 0.0 ? -offA : offA;
  c[b] += db < 0.0 ? -offB : offB;
  other.SetCenter(c.m_x, c.m_y);
}

void Rectangle::IsNearBoundary(const Point2D& p, double tol, int flags[2]) const {
  flags[0] = m_x.IsNearLimit(p.m_x, tol);
  flags[1] = m_y.IsNearLimit(p.m_y, tol);
}

// Runs three tests, since each misses cases: a triangle wholly inside the box, a box wholly inside
// the triangle, and outlines that cross or touch with no corner strictly inside the other shape.
bool Rectangle::IsIntersection(const Triangle2D& t) const {
  for (int k = 0; k < 3; ++k)
    if (t.Corn(k) != nullptr && GetPointLocation(*t.Corn(k)) == Rect::eLocnInside) return true;
  // Point location answers for counter-clockwise triangles.
  Triangle2D ccw(t);
  // The copy is turned, as t is const and may run clockwise.
  if (!ccw.GetOrientation()) ccw.SwapOrientation();
  for (int k = 0; k < 4; ++k) {
    Point2D c;
    RangeR12D::GetCorner(k, c);
    if (ccw.GetPointLocation(c, TUL_TOL) == Tri2DPoint::eLocnInside) return true;
  }
  for (int k = 0; k < 3; ++k) {
    Segment2D side;
    if (!t.GetSide(k, side)) continue;
    RectIntersInfo info;
    const int n = GetSegmentIntersection(side, &info);
    // The segment form reports a line along a side without checking that the segment reaches it,
    // so the overlap is tested here: either an end of the segment is on the box, or the segment
    // covers an end of the box's side.
    if (n == eIntersSide) {
      // Along a side's line: they meet where the two stretches overlap.
      Point2D q;
      side.GetQ(q);
      const auto onSide = [&](const Point2D& p) { return side.GetLocation(p, TUL_TOL) <= Segment2D::eLocnAtEnd; };
      if (GetPointLocation(side.GetOrigin()) != Rect::eLocnOutside || GetPointLocation(q) != Rect::eLocnOutside ||
          onSide(info.p1) || onSide(info.p2))
        return true;
    } else if (n > 0) {
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- location and distance

// The box's own location (the same codes as the size record's): the record's
// open test x <= width - 1e-10 cannot see a point on the far sides once 1e-10
// is below the rounding of the width.
Rect::ELocn Rectangle::GetPointLocation(const Point2D& p) const {
  return static_cast<Rect::ELocn>(RangeR12D::GetPointLocation(p.m_x, p.m_y));
}

void Rectangle::GetPointLocation(const double xy[2], PointRect& r) const {
  r.point.Set(xy[0], xy[1]);
  r.locX = static_cast<std::uint32_t>(m_x.GetPointLocation(xy[0], TUL_TOL));
  r.locY = static_cast<std::uint32_t>(m_y.GetPointLocation(xy[1], TUL_TOL));
  r.Update();
  // sideDist keeps its earlier value when it was not asked for or the point is on neither side nor
  // corner.
  if (!r.wantSideDist || r.side >= 4) return;
  if (r.locn == Rect::eLocnCorner) {
    r.sideDist = 0.0;
    return;
  }
  // Measured from the side's first corner in numbering order. On a box 0 to 4 by 0 to 3, (4, 2) on
  // the right gives 2, while (0, 2) on the left is measured down from corner 3 and gives 1.
  Point2D start;
  RangeR12D::GetCorner(r.side, start);
  r.sideDist = std::hypot(xy[0] - start.m_x, xy[1] - start.m_y);
}

double Rectangle::Dist(const Point2D& p, Point2D* nearest) const {
  const double x = m_x.ToRange(p.m_x);
  const double y = m_y.ToRange(p.m_y);
  // Coordinates left unchanged by the clamp mean the point is in the box. Otherwise the clamped
  // point is the nearest: for a box 0 to 4 by 0 to 3, (7, 7) gives (4, 3) and distance 5.
  if (x == p.m_x && y == p.m_y) return 0.0;
  if (nearest != nullptr) nearest->Set(x, y);
  return std::hypot(p.m_x - x, p.m_y - y);
}

double Rectangle::DistBoundary(const Point2D& p) const {
  // The open test has no tolerance, so a point exactly on the outline goes to Dist and gets 0.
  if (!m_x.InOpen(p.m_x, 0.0) || !m_y.InOpen(p.m_y, 0.0)) return Dist(p);
  const double inside = std::min({p.m_x - m_x.m_min, m_x.m_max - p.m_x, p.m_y - m_y.m_min, m_y.m_max - p.m_y});
  return -inside;
}

double Rectangle::Dist(const RangeR12D& other, Point2D* p1, Point2D* p2) const {
  Point2D a, b;
  Point2D& q1 = p1 != nullptr ? *p1 : a;
  Point2D& q2 = p2 != nullptr ? *p2 : b;
  bool separating[2];
  RangeR1 overlap[2];
  for (int i = 0; i < 2; ++i) {
    // Intersect works on a copy, which then holds the common stretch of the two ranges on this
    // axis.
    overlap[i] = (*this)[i];
    separating[i] = !overlap[i].Intersect(other[i]);
  }
  if (!separating[0] && !separating[1]) return -1.0;
  double ends[2][2];  // [point][axis]
  for (int i = 0; i < 2; ++i) {
    if (!separating[i]) {
      // Where the ranges overlap both points get the same coordinate, so the gap is measured
      // straight across the other axis. Boxes 0 to 2 by 0 to 2 and 5 to 6 by 1 to 4 give (2, 1)
      // and (5, 1), distance 3.
      ends[0][i] = ends[1][i] = overlap[i].m_min;
      continue;
    }
    const bool after = (*this)[i].IsAfter(other[i]);
    // The facing ends: the lower end of the box that comes after and the upper end of the one
    // before.
    ends[0][i] = (*this)[i].GetEnd(!after);
    ends[1][i] = other[i].GetEnd(after);
  }
  q1.Set(ends[0][0], ends[0][1]);
  q2.Set(ends[1][0], ends[1][1]);
  if (separating[0] && separating[1]) return q1.Dist(&q2);
  const int s = separating[0] ? 0 : 1;
  return (*this)[s].GetDist(other[s]);
}

double Rectangle::GetEdgePath(const Point2D& p) const {
  PointRect r;
  const double xy[2] = {p.m_x, p.m_y};
  GetPointLocation(xy, r);
  const double w = GetDimension(0);
  const double h = GetDimension(1);
  // Corners are answered apart because r.side is then a corner number. Corner 3 gives 0, not the
  // full outline length that the left side approaches: on a 4 by 3 box (0, 2) gives 13 of 14.
  if (r.locn == Rect::eLocnCorner) {
    switch (r.side) {
      case 3:
        return 0.0;
      case 2:
        return w;
      case 1:
        return w + h;
      default:
        return 2.0 * w + h;
    }
  }
  if (r.locn != Rect::eLocnSide) return -1.0;
  switch (r.side) {
    case 2:  // top, from corner 3 towards +x
      return p.m_x - m_x.m_min;
    case 1:  // right, from corner 2 towards -y
      return w + (m_y.m_max - p.m_y);
    case 0:  // bottom, from corner 1 towards -x
      return w + h + (m_x.m_max - p.m_x);
    default:  // left, from corner 0 towards +y
      return 2.0 * w + h + (p.m_y - m_y.m_min);
  }
}

// ---------------------------------------------------------------- crossings

int Rectangle::GetLineIntersection(const Lineal2D& line, RectIntersInfo* info) const {
  // The line is read as b depending on a, so a has to be an axis the line is not perpendicular to.
  // Its b values at the low and high ends of a, classified as l0 and l1, decide every case below.
  const int a = line.GetProjectableAxis();
  const int b = 1 - a;
  const RangeR1& ra = (*this)[a];
  const RangeR1& rb = (*this)[b];
  const double a0 = ra.m_min, a1 = ra.m_max, b0 = rb.m_min, b1 = rb.m_max;
  const double y0 = line.GetValAt(a0, static_cast<unsigned char>(a));
  const double y1 = line.GetValAt(a1, static_cast<unsigned char>(a));
  const int l0 = rb.GetPointLocation(y0, TUL_TOL);
  const int l1 = rb.GetPointLocation(y1, TUL_TOL);
  const bool alongSide = (l0 == RangeR1::eLocnAtMin || l0 == RangeR1::eLocnAtMax) &&
                         std::fabs(line.GetDirection()[b]) < TUL_TOL;
  if (info == nullptr) {
    // Outside on the same side at both ends means the straight line never enters between them.
    if (Outside(l0) && Outside(l1) && l0 == l1) return eIntersNone;
    return alongSide ? eIntersSide : eIntersTwo;
  }
  Point2D& p1 = info->p1;
  Point2D& p2 = info->p2;
  // Where the line meets b = v.
  auto meet = [&](double v, Point2D& p) { line.GetPoint(v, b, p); };

  if (Outside(l0) && Outside(l1)) {
    // Only one end below and the other above can still cross; the line then passes both b limits
    // between a0 and a1.
    if (l0 == l1 || l0 < RangeR1::eLocnBelow || l1 < RangeR1::eLocnBelow) {
      info->kind = RectIntersInfo::eKindMiss;
      return eIntersNone;
    }
    meet(l0 == RangeR1::eLocnAbove ? b1 : b0, p1);
    meet(l1 == RangeR1::eLocnAbove ? b1 : b0, p2);
    info->kind = RectIntersInfo::eKindTwo;
    return eIntersTwo;
  }
  // p1 is the crossing on the low end of a: on that limit itself when the line is already within b
  // there, otherwise where it comes in through a b limit. With a = 0, box 0 to 4 by 0 to 3 and y =
  // x / 2 + 2, p1 is (0, 2) and p2 later (2, 3).
  if (InClosed(l0))
    PutAB(p1, a, a0, y0);
  else
    meet(l0 == RangeR1::eLocnBelow ? b0 : b1, p1);
  if (alongSide) {
    PutAB(p2, a, a1, y0);
    info->kind = RectIntersInfo::eKindSide;
    return eIntersSide;
  }
  // Entering only at the far end of a means the line just touches a corner there.
  if (p1[a] > a1 - TUL_TOL) {
    info->kind = RectIntersInfo::eKindPoint;
    return eIntersOne;
  }
  if (InClosed(l1)) {
    PutAB(p2, a, a1, y1);
    info->kind = RectIntersInfo::eKindTwo;
    return eIntersTwo;
  }
  // Starts on a b limit and moves away from the box, so only the corner p1 is met: y = 3 + x / 2
  // touches the box 0 to 4 by 0 to 3 at (0, 3).
  if ((l0 == RangeR1::eLocnAtMax && l1 == RangeR1::eLocnAbove) ||
      (l0 == RangeR1::eLocnAtMin && l1 == RangeR1::eLocnBelow)) {
    info->kind = RectIntersInfo::eKindPoint;
    return eIntersOne;
  }
  meet(l1 == RangeR1::eLocnBelow ? b0 : b1, p2);
  info->kind = RectIntersInfo::eKindTwo;
  return eIntersTwo;
}

int Rectangle::GetLineIntersection(const Lineal2D& line, RangeR1& parameters) const {
  RectIntersInfo info;
  const int n = GetLineIntersection(line, &info);
  if (n == eIntersNone) return n;
  const double t1 = line.FindPtToLineProjection(info.p1);
  // A single crossing is both ends of the range.
  const double t2 = n == eIntersOne ? t1 : line.FindPtToLineProjection(info.p2);
  parameters.Set(t1, t2);
  return n;
}

int Rectangle::GetLineIntersection(const Segment2D& seg) const {
  // A record is passed although its points are dropped, because without one a single contact would
  // be answered as two.
  RectIntersInfo info;
  return GetLineIntersection(seg, &info);
}

int Rectangle::GetLineIntersectionSorted(const Lineal2D& line, RectIntersInfo* info) const {
  RectIntersInfo local;
  RectIntersInfo& r = info != nullptr ? *info : local;
  const int n = GetLineIntersection(line, &r);
  // The points come in order of rising a, so a line running towards lower a needs the swap; the
  // tolerance leaves coinciding points alone.
  if ((n == eIntersTwo || n == eIntersSide) &&
      line.FindPtToLineProjection(r.p1) > line.FindPtToLineProjection(r.p2) + TUL_TOL)
    r.SwapPoints();
  return n;
}

int Rectangle::GetSegmentIntersection(const Segment2D& seg, RectIntersInfo* info) const {
  RectIntersInfo local;
  RectIntersInfo& r = info != nullptr ? *info : local;
  const int n = GetLineIntersection(seg, &r);
  // Returned unfiltered: a caller has to check for itself that the segment reaches the side, as
  // IsIntersection does.
  if (n >= eIntersSide) return n;
  auto on = [&](const Point2D& p) {
    const int l = seg.GetLocation(p, TUL_TOL);
    return l >= Segment2D::eLocnInside && l <= 4;
  };
  // The count guards the points, since with no crossing they may hold old values.
  const bool first = n >= 1 && on(r.p1);
  const bool second = n == 2 && on(r.p2);
  // Packs the result so that a single hit is in p1: segment (2, 1) to (6, 1) on box 0 to 4 by 0 to
  // 3 keeps only (4, 1). The record's kind still describes the whole line.
  if (second && !first) r.p1.Set(r.p2.m_x, r.p2.m_y);
  return (first ? 1 : 0) + (second ? 1 : 0);
}

bool Rectangle::GetRayIntersection(const Lineal2D& ray, Point2D& p) const {
  double reach[2] = {TUL_UNSET, TUL_UNSET};
  for (int i = 0; i < 2; ++i) {
    const double d = ray.GetDirection()[i];
    if (std::fabs(d) < TUL_TOL) continue;
    const double o = ray.GetOrigin()[i];
    const double dist = d > 0.0 ? (*this)[i].m_max - o : o - (*this)[i].m_min;
    // Only the limit ahead on each axis is tested, so the origin is expected to be inside the box.
    if (dist < 1e-5 * TUL_TOL) return false;
    reach[i] = dist / std::fabs(d);
  }
  if (reach[0] >= TUL_UNSET && reach[1] >= TUL_UNSET) return false;
  // The limit reached first is the exit. From (1, 1) along (1, 1) in a box 0 to 4 by 0 to 3 the
  // reaches are 3 and 2, so the ray leaves through the top at (3, 3).
  const int axis = reach[1] < reach[0] ? 1 : 0;
  const double d = ray.GetDirection()[axis];
  ray.GetPoint(d < 0.0 ? (*this)[axis].m_min : (*this)[axis].m_max, axis, p);
  return true;
}

bool Rectangle::GetSegmRayIntersection(const Segment2D& seg, Point2D& p) const {
  // p may be written even when the answer is false, as for a segment that ends before the outline.
  if (!GetRayIntersection(seg, p)) return false;
  const int l = seg.GetLocation(p, TUL_TOL);
  return l == Segment2D::eLocnInside || l == Segment2D::eLocnAtEnd;
}

OVO_NAMESPACE_END
