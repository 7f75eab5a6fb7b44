// Modifications of the straight segment: moving the line and its ends,
// length and direction, reversing, breaking and joining, cutting into
// pieces along parameter ranges, and the line location against a reversed
// line.
#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/base/GeometryException.h"
#include "geometry/lines/MLine.h"
#include "geometry/lines/MLineEx.h"

OVO_NAMESPACE_BEGIN

namespace {
// The unit direction of a line that must have one (length of 1e-10 or more).
Point2D NeedUnitDir(const MLine& line, const char* where) {
  Point2D d;
  if (line.GetLength() < TUL_TOL || !line.GetDir(d, true))
    throw new GeometryException(GeometryException::eTypeGeneral, "Direction of a zero length line", "MLine", where);
  return d;
}
}  // namespace

// ---- moving the line and its ends

bool MLine::ModifyBy(const Point2D& v, bool push) {
  auto move = [&](Point2D* e) {
    if (push) e->Push();
    e->m_x += v.m_x;
    e->m_y += v.m_y;
    e->SetModifiedNow();
  };
  if (m_pP != nullptr) move(m_pP);
  if (m_pQ != nullptr && m_pQ != m_pP) move(m_pQ);
  SetModifiedNow();
  return true;
}

EModsResult MLine::Modify(const Point2D& target, const Point2D& origin) {
  ModifyBy(target - origin, true);
  return eModsChanged;
}

EModsResult MLine::Modify(const Point2D& pt, bool push) {
  Point2D foot;
  FindPtToLineProjection(pt, &foot);
  const Point2D v = pt - foot;
  if (v.Norm() < TUL_TOL) return eModsUnchanged;
  ModifyBy(v, push);
  return eModsChanged;
}

EModsResult MLine::Modify(double x, double y) { return Modify(Point2D(x, y), Point2D(0.0, 0.0)); }

EModsResult MLine::ModifyEnd(bool first, const Point2D& pt, bool push) {
  Point2D* e = first ? m_pP : m_pQ;
  if (e == nullptr) return eModsRefused;
  return e->Copy(pt, push) ? eModsChanged : eModsUnchanged;
}

EModsResult MLine::ModifyEndPosition(unsigned char end, double s) {
  if (m_pP == nullptr || m_pQ == nullptr) return eModsRefused;
  Point2D pt;
  GetPointNatural(s, pt);
  return ModifyEnd(end == 0, pt, false);
}

EModsResult MLine::ModifyEndPositionRatio(unsigned char end, double t) {
  if (m_pP == nullptr || m_pQ == nullptr) return eModsRefused;
  Point2D pt;
  GetPoint(t, pt);
  return ModifyEnd(end == 0, pt, false);
}

void MLine::Translate(double dx, double dy) {
  m_pP->m_x += dx;
  m_pP->m_y += dy;
  if (m_pQ == m_pP) return;
  m_pQ->m_x += dx;
  m_pQ->m_y += dy;
}

void MLine::Localize(double x0, double x1) {
  const double y0 = GetValAt(x0);
  const double y1 = GetValAt(x1);
  m_pP->Set(x0, y0);
  m_pQ->Set(x1, y1);
}

// ---- length and direction

void MLine::SetDir(const Point2D& v) { m_pQ->Copy(*m_pP + v, false); }

void MLine::SetLength(double len, bool keepP, bool push) {
  const Point2D d = NeedUnitDir(*this, "SetLength(double,bool,bool)");
  Point2D* moving = keepP ? m_pQ : m_pP;
  const Point2D& fixed = keepP ? *m_pP : *m_pQ;
  const double sign = keepP ? 1.0 : -1.0;
  if (push) moving->Push();
  moving->Set(fixed.m_x + sign * len * d.m_x, fixed.m_y + sign * len * d.m_y);
}

void MLine::SetLengthSymm(double len) {
  const Point2D d = NeedUnitDir(*this, "SetLengthSymm(double)");
  const double mx = 0.5 * (m_pP->m_x + m_pQ->m_x);
  const double my = 0.5 * (m_pP->m_y + m_pQ->m_y);
  const double h = 0.5 * len;
  m_pP->Set(mx - h * d.m_x, my - h * d.m_y);
  m_pQ->Set(mx + h * d.m_x, my + h * d.m_y);
}

// ---- reversing

void MLine::SwapEnds() {
  std::swap(m_pP, m_pQ);
  // The owned points travel with their pointers.
  SetOwned(static_cast<std::uint8_t>(((m_nOwned & 1) << 1) | ((m_nOwned & 2) >> 1)));
}

void MLine::Reverse(bool sides) {
  SwapEnds();
  if (!sides) return;
  MLineEx* ex = MLineEx::GetEx(this);
  if (ex != nullptr) ex->SwapSides();
}

MLine::ELocn MLine::GetLineLocationEx(MLine& other, bool atStart, bool asIs, ELocn* kind) {
  if (asIs) return GetLineLocation(other, atStart, kind);
  other.Reverse(true);
  const ELocn l = GetLineLocation(other, atStart, kind);
  other.Reverse(true);
  return l;
}

// ---- breaking and joining

MLine* MLine::BreakAtPoint(const Point2D& pt) {
  MLine* n = Create(eLineCreateP);
  n->Copy(this, eLineCreateQ);
  if ((m_nOwned & 2) != 0) {
    // The old Q now ends the new line only: it goes with it.
    SetOwned(static_cast<std::uint8_t>(m_nOwned & ~2u));
    n->SetOwned(static_cast<std::uint8_t>(n->m_nOwned | 2));
  }
  m_pQ = n->m_pP;
  m_pQ->Copy(pt, false);
  return n;
}

MLine* MLine::BreakAt(double t) {
  Point2D pt;
  GetPoint(t, pt);
  return BreakAtPoint(pt);
}

double MLine::BreakAtPoint(const Point2D& pt, MLine* n) {
  if (n == nullptr) return 0.0;
  Point2D foot;
  const double s = FindPtToLineProjection(pt, &foot);
  n->SetP(foot);
  Point2D* oldQ = m_pQ;
  m_pQ = n->m_pP;
  if ((m_nOwned & 2) != 0) {
    // An owned Q that this line lets go of goes to n when n has no end
    // there yet; otherwise it is freed unless n holds it.
    SetOwned(static_cast<std::uint8_t>(m_nOwned & ~2u));
    if (n->m_pQ == nullptr) {
      n->m_pQ = oldQ;
      n->SetOwned(static_cast<std::uint8_t>(n->m_nOwned | 2));
    } else if (n->m_pQ != oldQ && oldQ != m_pP) {
      delete oldQ;
    }
  }
  return s;
}

Point2D* MLine::Extend(MLine& next) {
  if (&next == this || m_pQ == nullptr || next.m_pP != m_pQ || next.m_pQ == nullptr) return nullptr;
  // Parallel and running on: a successor that turns back over this line is
  // not absorbed (the joined line would lose the doubled part).
  if (!IsCollinear(next) || IsCollinearOpposite(next)) return nullptr;
  Point2D* old = m_pQ;
  m_pQ = next.m_pQ;
  SetOwned(static_cast<std::uint8_t>(m_nOwned & ~2u));
  return old;
}

// ---- cutting into pieces

bool MLine::Divide(const SetR1& set, CPtrList& out, bool* singleton) {
  if (set.IsEmpty()) return false;
  const double length = GetLength();
  for (int i = 1; i < set.GetSize(); ++i) {
    auto* piece = new MLine(eLineCreateBoth);
    GetSegment(set[i], piece, false);
    out.AddTail(piece);
  }
  const RangeR1& first = set[0];
  const bool cut = set.GetSize() >= 2 || std::fabs(first.GetMin()) > TUL_TOL ||
                   std::fabs(first.GetMax() - length) > TUL_TOL;
  const bool single = first.IsSingleton();
  GetSegment(first, this, true);
  if (singleton != nullptr) *singleton = single;
  return cut;
}

// ---- clipping of collinear axis segments

MLine::ESetState MLine::IntersectAxisSegments(MLine& o) {
  const double s1 = FindPtToLineProjection(*o.m_pP, nullptr);
  const double s2 = FindPtToLineProjection(*o.m_pQ, nullptr);
  // The mark goes into o's word only where it does not hold a record (an
  // edge or node record would be lost).
  auto mark = [&o](std::uint64_t v) {
    if (!o.HasDataRecord()) o.SetData(v);
  };
  if (s1 > s2) {
    mark(0);
    return eSetOpposite;
  }
  const double length = GetLength();
  if (s2 < -TUL_TOL || s1 > length + TUL_TOL) {
    mark(1);
    return eSetDisjoint;
  }
  if (s1 > 0.0) SetP(*o.m_pP);
  if (s2 < length) SetQ(*o.m_pQ);
  // A point or a segment by what is common, not by o's own length: o
  // touching this line at one end gives one point.
  return GetLength() >= TUL_TOL ? eSetSegment : eSetPoint;
}

OVO_NAMESPACE_END

OVO_NAMESPACE_BEGIN

// ---- collinear ranges

bool MLine::GetCollinearRange(MLine& o, RangeR1& r) {
  const double sP = GetNatParam(*o.m_pP);
  const double sQ = GetNatParam(*o.m_pQ);
  const double length = GetLength();
  double lo = std::max(0.0, std::min(sP, sQ));
  double hi = std::min(length, std::max(sP, sQ));
  // Touching at one end is one common point, also where the projections
  // miss each other by rounding.
  if (lo > hi && lo - hi < TUL_TOL) lo = hi = std::clamp(0.5 * (lo + hi), 0.0, length);
  r.Set(lo, hi);
  if (lo <= hi) return true;
  r.SetEmpty();
  return false;
}

OVO_NAMESPACE_END
