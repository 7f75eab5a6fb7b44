// PolygonTesselator: the vertex and angle lists, growth and acceptance of
// convex runs, emission of pieces, the ear-clipping finish and the outside
// division of clockwise strips.
#include "geometry/networks/PolygonTesselator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/TulPolygon.h"
#include "geometry/strips/MLineStrip.h"
#include "tulbl64/numeric.h"

OVO_NAMESPACE_BEGIN

namespace {

// Angles of the acceptance test may fall short of zero by this much.
constexpr double kAngleSlack = 1e-10;
// A run whose doubled area is below this share of its squared reach is
// flat: it would be a piece without area.
constexpr double kFlatArea = 1e-12;

// Twice the signed area of the triangle (a, b, c).
double Cross(const Ovo2d& a, const Ovo2d& b, const Ovo2d& c) {
  return (b.m_x - a.m_x) * (c.m_y - a.m_y) - (b.m_y - a.m_y) * (c.m_x - a.m_x);
}

}  // namespace

PolygonTesselator::~PolygonTesselator() {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) delete GetNext(pos);
  RemoveAll();
}

// ---- lists

void PolygonTesselator::Build() {
  const auto& points = m_pStrip->GetConnectors();
  // Behind a point at infinity the first finite chain starts.
  POSITION start = points.GetHeadPosition();
  if (m_bUnbounded && !m_bOpen) {
    for (POSITION pos = points.GetHeadPosition(); pos != nullptr;) {
      const POSITION at = pos;
      const Point2D* p = static_cast<Point2D*>(points.GetNext(pos));
      const Point2D* next = static_cast<Point2D*>(points.GetAt(pos != nullptr ? pos : points.GetHeadPosition()));
      if (p->IsInfinite() && !next->IsInfinite()) {
        start = at;
        break;
      }
    }
  }
  POSITION pos = start;
  do {
    const POSITION at = pos;
    const Point2D* p = static_cast<Point2D*>(points.GetNext(pos));
    if (pos == nullptr) pos = points.GetHeadPosition();
    auto* v = new Vertex(p->m_x, p->m_y, p->IsInfinite());
    v->m_posConnector = at;
    v->m_posVertex = AddTail(v);
  } while (pos != start);
  for (POSITION q = GetHeadPosition(); q != nullptr;) UpdateAngle(GetNext(q));
}

PolygonTesselationVertex* PolygonTesselator::Prev(const Vertex* v) const {
  POSITION pos = v->m_posVertex;
  GetPrevCyclic(pos);
  return GetAt(pos);
}

PolygonTesselationVertex* PolygonTesselator::Next(const Vertex* v) const {
  POSITION pos = v->m_posVertex;
  GetNextCyclic(pos);
  return GetAt(pos);
}

void PolygonTesselator::Directions(const Vertex* v, Ovo2d& in, Ovo2d& out) const {
  if (m_bOpen && (v == GetHead() || v == GetTail())) {
    const Vertex* a = v == GetHead() ? v : Prev(v);
    in = v == GetHead() ? *Next(v) : *v;
    in.SetDirectionFrom(*a);
    out = in;
    return;
  }
  in = *v;
  in.SetDirectionFrom(*Prev(v));
  out = *Next(v);
  out.SetDirectionFrom(*v);
  // A point at infinity hands on its direction as given: unit length here.
  if (!in.IsInfinite()) in.Normalise();
  if (!out.IsInfinite()) out.Normalise();
}

void PolygonTesselator::UpdateAngle(Vertex* v) {
  Unlist(v);
  Ovo2d in;
  Ovo2d out;
  Directions(v, in, out);
  const double turn = in.GetAngleOriented(out);
  // A repeated point has no turn: it counts as a straight vertex, and so
  // does an end of an open strip.
  const bool end = m_bOpen && (v == GetHead() || v == GetTail());
  v->m_dAngle = end || turn == Ovo2d::kUndefinedAngle ? TUL_PI : TUL_PI - turn;
  for (POSITION pos = m_lstAngles.GetHeadPosition(); pos != nullptr; m_lstAngles.GetNext(pos)) {
    if (static_cast<Vertex*>(m_lstAngles.GetAt(pos))->m_dAngle > v->m_dAngle) {
      v->m_posAngle = m_lstAngles.InsertBefore(pos, v);
      return;
    }
  }
  v->m_posAngle = m_lstAngles.AddTail(v);
}

void PolygonTesselator::Unlist(Vertex* v) {
  if (v->m_posAngle == nullptr) return;
  m_lstAngles.RemoveAt(v->m_posAngle);
  v->m_posAngle = nullptr;
}

void PolygonTesselator::RemoveVertex(Vertex* v) {
  Unlist(v);
  RemoveAt(v->m_posVertex);
  delete v;
}

bool PolygonTesselator::IsLastPiece() const {
  if (GetCount() < (m_bUnbounded ? 3 : 4)) return true;
  return IsConvex(static_cast<Vertex*>(m_lstAngles.GetTail()));
}

Ovo2d PolygonTesselator::Bisector(const Vertex* v) const {
  Ovo2d in;
  Ovo2d out;
  Directions(v, in, out);
  Ovo2d b(in.m_x - out.m_x, in.m_y - out.m_y);
  if (!b.Normalise()) {
    b = in;
    b.Rotate90degrees(true);
  }
  return b;
}

double PolygonTesselator::Reach() const {
  RangeR12D box;
  bool any = false;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const Vertex* v = GetNext(pos);
    if (v->IsInfinite()) continue;
    if (!any) {
      box.m_x.Set(v->m_x, v->m_x);
      box.m_y.Set(v->m_y, v->m_y);
      any = true;
    }
    box.m_x.Include(v->m_x);
    box.m_y.Include(v->m_y);
  }
  return 2.0 * std::hypot(box.m_x.GetLength(), box.m_y.GetLength()) + 1.0;
}

bool PolygonTesselator::IsRayClear(const Vertex* v, const Ovo2d& b, double reach) const {
  const Point2D from(v->m_x, v->m_y);
  Segment2D ray;
  ray.SetOrigin(from);
  ray.SetDirection(b.m_x, b.m_y);
  ray.SetLength(reach);
  // Side from a to its successor, as a finite segment; false for the arc
  // between two points at infinity.
  auto side = [&](const Vertex* a, Segment2D& s) {
    const Vertex* c = Next(a);
    if (a->IsInfinite() && c->IsInfinite()) return false;
    Point2D p(a->m_x, a->m_y);
    Point2D q(c->m_x, c->m_y);
    if (a->IsInfinite()) p = Point2D(c->m_x + reach * a->m_x, c->m_y + reach * a->m_y);
    if (c->IsInfinite()) q = Point2D(a->m_x + reach * c->m_x, a->m_y + reach * c->m_y);
    return s.SetEnds(p, q);
  };
  Point2D hit;
  Segment2D s;
  const Vertex* before = Prev(v);
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const Vertex* a = GetNext(pos);
    if (a == v || a == before) continue;
    if (m_bOpen && a == GetTail()) continue;  // no side closes an open strip
    if (side(a, s) && ray.GetIntersectionSegmSegm(s, false, hit)) return false;
  }
  if (m_bOpen) {
    // The rays continuing the ends.
    Ovo2d in;
    Ovo2d out;
    for (const Vertex* end : {GetHead(), GetTail()}) {
      if (end == v) continue;
      Directions(end, in, out);
      const double k = end == GetHead() ? -reach : reach;
      const Point2D p(end->m_x, end->m_y);
      const Point2D q(end->m_x + k * in.m_x, end->m_y + k * in.m_y);
      if (s.SetEnds(p, q) && ray.GetIntersectionSegmSegm(s, false, hit)) return false;
    }
  }
  return true;
}

// ---- runs

void PolygonTesselator::GrowRun(Vertex* p, Vertex*& first, Vertex*& last, const MayMove& mayMove) {
  first = p;
  last = p;
  m_nRangeCount = 1;
  bool backward = true;
  bool forward = true;
  bool turnBack = true;
  while ((backward || forward) && m_nRangeCount < GetCount() - 1) {
    if (turnBack && backward) {
      Vertex* c = Prev(first);
      if (mayMove(true, first, c, last)) {
        first = c;
        ++m_nRangeCount;
      } else {
        backward = false;
      }
    } else if (!turnBack && forward) {
      Vertex* c = Next(last);
      if (mayMove(false, last, first, c)) {
        last = c;
        ++m_nRangeCount;
      } else {
        forward = false;
      }
    }
    turnBack = !turnBack;
  }
}

bool PolygonTesselator::Grow(Vertex* p) {
  if (!IsConvex(p)) return false;
  // An end that moves outward becomes an inner vertex of the run, so it
  // must be convex; the new end may be reflex.
  Vertex* first = nullptr;
  Vertex* last = nullptr;
  GrowRun(p, first, last, [this](bool, Vertex* end, Vertex* f, Vertex* l) { return IsConvex(end) && Accept(f, l); });
  m_range = RangePos(first->m_posVertex, last->m_posVertex);
  return m_nRangeCount > 2;
}

bool PolygonTesselator::HasArea(Vertex* first, Vertex* last) const {
  double twice = 0.0;
  double reach = 0.0;
  for (Vertex* v = Next(first); v != last; v = Next(v)) {
    twice += Cross(*first, *v, *Next(v));
    reach = std::max(reach, v->DistSquare(*first));
  }
  reach = std::max(reach, last->DistSquare(*first));
  return twice > kFlatArea * reach;
}

bool PolygonTesselator::Accept(Vertex* first, Vertex* last) const {
  if (Next(first) == last) return true;
  if (!HasArea(first, last)) return false;

  // The chord from last back to first turns left at both ends.
  Ovo2d chord(*first);
  chord.SetDirectionFrom(*last);
  Ovo2d in;
  Ovo2d out;
  Ovo2d unused;
  Directions(last, in, unused);
  Directions(first, unused, out);
  if (in.GetAngleOriented(chord) < -kAngleSlack || chord.GetAngleOriented(out) < -kAngleSlack) return false;

  // The remainder lies on the chord's right, or else wholly outside the run.
  const auto& points = m_pStrip->GetConnectors();
  VynPtrList<Point2D> rest;
  for (Vertex* v = Next(last); v != first; v = Next(v)) rest.AddTail(static_cast<Point2D*>(points.GetAt(v->m_posConnector)));
  MLine line(static_cast<Point2D*>(points.GetAt(last->m_posConnector)),
             static_cast<Point2D*>(points.GetAt(first->m_posConnector)));
  line.Init();
  bool touched = false;
  const MLine::ELineLocn side = line.GetStripLocation(rest, &touched);
  bool accepted = false;
  if (!touched) {
    if (side == MLine::eLineLocnRight) {
      accepted = true;
    } else {
      MLineStrip run;
      run.SetClosed(eTriYes);
      for (Vertex* v = first;; v = Next(v)) {
        run.AddPointNoLine(v->m_x, v->m_y);
        if (v == last) break;
      }
      accepted = run.GetLocationPointStrips(rest) == MLineStrip::eLocnStripOutside;
      run.ClearAll();
    }
  }
  line.SetP(nullptr);
  line.SetQ(nullptr);
  rest.RemoveAll();
  return accepted;
}

TulPolygon* PolygonTesselator::Emit(Vertex* first, Vertex* last) {
  auto* piece = new TulPolygon;
  for (Vertex* v = first;; v = Next(v)) {
    piece->AddPointNoLine(v->m_x, v->m_y);
    if (v == last) break;
  }
  if (Prev(first) == last) {
    while (!IsEmpty()) RemoveVertex(GetHead());
  } else {
    while (Next(first) != last) RemoveVertex(Next(first));
    UpdateAngle(first);
    UpdateAngle(last);
  }
  return piece;
}

TulPolygon* PolygonTesselator::ClipEar() {
  for (POSITION pos = m_lstAngles.GetHeadPosition(); pos != nullptr;) {
    auto* v = static_cast<Vertex*>(m_lstAngles.GetNext(pos));
    if (v->m_dAngle >= TUL_PI - kAngleSlack) break;
    Vertex* a = Prev(v);
    Vertex* b = Next(v);
    const double area = Cross(*a, *v, *b);
    // A point strictly inside the ear, by more than rounding of the area.
    const double slack = 1e-12 * std::fabs(area);
    bool empty = true;
    for (Vertex* w = Next(b); w != a && empty; w = Next(w)) {
      empty = !(Cross(*a, *v, *w) > slack && Cross(*v, *b, *w) > slack && Cross(*b, *a, *w) > slack);
    }
    if (!empty) continue;
    auto* piece = new TulPolygon;
    for (const Vertex* w : {a, v, b}) piece->AddPointNoLine(w->m_x, w->m_y);
    RemoveVertex(v);
    UpdateAngle(a);
    UpdateAngle(b);
    return piece;
  }
  return nullptr;
}

// ---- division

bool PolygonTesselator::Divide(VynPtrListBase2<TulPolygon>& out) {
  m_bOpen = !m_pStrip->IsClosed();
  m_bUnbounded = m_bOpen || m_pStrip->IsInfinite();
  if (m_pStrip->GetConnectorCount() < (m_bOpen ? 2 : 3)) return false;
  if (m_pStrip->FindInfinitePoint(nullptr, false) == nullptr) return false;
  if (m_bUnbounded) {
    if (IsEmpty()) Build();
    return DivideUnbounded(out);
  }
  const ETri orientation = m_pStrip->GetOrientation();
  if (IsEmpty()) Build();
  if (orientation == eTriNo) return DivideOutside(out);

  const INT_PTR before = out.GetCount();
  while (!IsEmpty()) {
    m_range.Reset();
    m_nRangeCount = 0;
    if (IsLastPiece()) {
      if (HasArea(GetHead(), GetTail())) out.Add(Emit(GetHead(), GetTail()), false);
      break;
    }
    bool found = false;
    for (POSITION pos = m_lstAngles.GetHeadPosition(); pos != nullptr && !found;)
      found = Grow(static_cast<Vertex*>(m_lstAngles.GetNext(pos)));
    if (found) {
      out.Add(Emit(GetAt(m_range.m_first), GetAt(m_range.m_second)), false);
      continue;
    }
    TulPolygon* ear = ClipEar();
    if (ear == nullptr) break;  // what is left has no area
    out.Add(ear, false);
  }
  return out.GetCount() > before;
}

bool PolygonTesselator::DivideOutside(VynPtrListBase2<TulPolygon>& out) {
  auto& points = m_pStrip->GetConnectors();
  // The strip takes the new points as a point strip.
  m_pStrip->DeleteLines();
  m_lstAngles.RemoveAll();
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) GetNext(pos)->m_posAngle = nullptr;

  // The outward bisector of every vertex, and whether the ray along it,
  // long enough to leave the strip's box, stays clear of the strip.
  const double reach = Reach();
  std::vector<Vertex*> vertices;
  std::vector<Ovo2d> bisectors;
  std::vector<bool> split;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    Vertex* v = GetNext(pos);
    const Ovo2d b = Bisector(v);
    split.push_back(IsRayClear(v, b, reach));
    vertices.push_back(v);
    bisectors.push_back(b);
  }

  // After each vertex that splits: the point at infinity along its bisector
  // and a copy of the vertex, in the vertex list and in the connectors.
  const std::size_t n = vertices.size();
  std::vector<Vertex*> infinite(n, nullptr);
  std::vector<Vertex*> copies(n, nullptr);
  for (std::size_t k = 0; k < n; ++k) {
    if (!split[k]) continue;
    Vertex* v = vertices[k];
    auto* inf = new Vertex(bisectors[k].m_x, bisectors[k].m_y, true);
    auto* copy = new Vertex(v->m_x, v->m_y, false);
    inf->m_posConnector = points.InsertAfter(v->m_posConnector, new Point2D(inf->m_x, inf->m_y, true));
    copy->m_posConnector = points.InsertAfter(inf->m_posConnector, new Point2D(v->m_x, v->m_y));
    inf->m_posVertex = InsertAfter(v->m_posVertex, inf);
    copy->m_posVertex = InsertAfter(inf->m_posVertex, copy);
    infinite[k] = inf;
    copies[k] = copy;
  }

  // One piece from each splitting vertex to the next one: the ray there,
  // the edges up to the next splitting vertex and the ray from it. A vertex
  // that refuses its split joins the pieces on both of its sides, so no
  // edge is left without a piece.
  std::size_t first = n;
  for (std::size_t k = 0; k < n && first == n; ++k)
    if (split[k]) first = k;
  if (first == n) return false;
  const INT_PTR before = out.GetCount();
  std::size_t k = first;
  do {
    std::size_t next = (k + 1) % n;
    while (!split[next]) next = (next + 1) % n;
    auto* piece = new TulPolygon;
    auto add = [&](const Vertex* v) { piece->AddPointNoLine(v->m_x, v->m_y)->SetInfinite(v->IsInfinite()); };
    add(infinite[k]);
    add(copies[k]);
    for (std::size_t j = (k + 1) % n;; j = (j + 1) % n) {
      add(vertices[j]);
      if (j == next) break;
    }
    add(infinite[next]);
    out.Add(piece, false);
    k = next;
  } while (k != first);
  return out.GetCount() > before;
}

// ---- open strips and strips with points at infinity

TulPolygon* PolygonTesselator::NewPiece() const {
  auto* piece = new TulPolygon;
  if (m_bOpen) piece->SetClosed(eTriNo);
  return piece;
}

TulPolygon* PolygonTesselator::EmitAll() {
  TulPolygon* piece = NewPiece();
  while (!IsEmpty()) {
    Vertex* v = GetHead();
    piece->AddPointNoLine(v->m_x, v->m_y)->SetInfinite(v->IsInfinite());
    RemoveVertex(v);
  }
  return piece;
}

bool PolygonTesselator::GrowUnbounded(Vertex* p) {
  // The run starts at the head, or behind it when the head is a point at
  // infinity (the piece is taken from the head either way).
  Vertex* start = m_bOpen ? GetHead() : Next(GetHead());
  Vertex* reflex = nullptr;
  for (Vertex* v = start; reflex == nullptr; v = Next(v)) {
    if (!IsConvex(v)) reflex = v;
    if (v == GetTail()) break;
  }
  if (reflex == nullptr) return false;
  if (!IsConvex(p)) {
    if (p != reflex) return false;
    m_range = RangePos(GetHead()->m_posVertex, p->m_posVertex);
    m_nRangeCount = 2;
    return true;
  }
  // From a convex vertex: backward to the head's side, forward up to the
  // first reflex vertex, never over a point at infinity or an end.
  Vertex* first = nullptr;
  Vertex* last = nullptr;
  GrowRun(p, first, last, [this](bool backward, Vertex* end, Vertex* f, Vertex* l) {
    const Vertex* added = backward ? f : l;
    const Vertex* openEnd = backward ? GetHead() : GetTail();
    return IsConvex(end) && !(m_bOpen && end == openEnd) && !added->IsInfinite();
  });
  if (m_nRangeCount < 2 || first != start || last != reflex) return false;
  m_range = RangePos(GetHead()->m_posVertex, last->m_posVertex);
  return true;
}

TulPolygon* PolygonTesselator::EmitSplit(Vertex* last) {
  if (m_bOpen && last == GetTail()) return EmitAll();
  // The bisector runs into the region at a reflex vertex; it must not meet
  // the remainder's boundary. Where it does, the incoming side continued
  // straight on (also inside the reflex angle) may still be clear.
  const double reach = 1e4 * Reach();
  Ovo2d b = Bisector(last);
  if (!IsRayClear(last, b, reach)) {
    Ovo2d unused;
    Directions(last, b, unused);
    if (!IsRayClear(last, b, reach)) return nullptr;
  }

  // After last: the new start of the remainder (a point at infinity along
  // b, or one unit out for an open strip) and a copy of last.
  auto* cut = m_bOpen ? new Vertex(last->m_x + b.m_x, last->m_y + b.m_y, false) : new Vertex(b.m_x, b.m_y, true);
  auto* copy = new Vertex(last->m_x, last->m_y, false);
  cut->m_posVertex = InsertAfter(last->m_posVertex, cut);
  copy->m_posVertex = InsertAfter(cut->m_posVertex, copy);
  if (!m_bOpen && last->m_posConnector != nullptr) {
    auto& points = m_pStrip->GetConnectors();
    cut->m_posConnector = points.InsertAfter(last->m_posConnector, new Point2D(cut->m_x, cut->m_y, true));
    copy->m_posConnector = points.InsertAfter(cut->m_posConnector, new Point2D(copy->m_x, copy->m_y));
  }

  TulPolygon* piece = NewPiece();
  for (Vertex* v = GetHead();; v = Next(v)) {
    piece->AddPointNoLine(v->m_x, v->m_y)->SetInfinite(v->IsInfinite());
    if (v == cut) break;
  }
  // A point at infinity alone between two finite vertices also closes the
  // remainder: it moves to the tail.
  Vertex* head = GetHead();
  const bool keepHead = !m_bOpen && head->IsInfinite() && !GetTail()->IsInfinite();
  if (keepHead) {
    Unlist(head);
    RemoveHead();
    head->m_posVertex = AddTail(head);
  }
  while (GetHead() != cut) RemoveVertex(GetHead());
  UpdateAngle(cut);
  UpdateAngle(copy);
  UpdateAngle(GetTail());
  return piece;
}

bool PolygonTesselator::DivideUnbounded(VynPtrListBase2<TulPolygon>& out) {
  const INT_PTR before = out.GetCount();
  while (!IsEmpty()) {
    m_range.Reset();
    m_nRangeCount = 0;
    if (IsLastPiece()) {
      if (GetCount() >= (m_bOpen ? 2 : 3)) out.Add(EmitAll(), false);
      break;
    }
    TulPolygon* piece = nullptr;
    for (POSITION pos = m_lstAngles.GetHeadPosition(); pos != nullptr && piece == nullptr;) {
      if (GrowUnbounded(static_cast<Vertex*>(m_lstAngles.GetNext(pos)))) piece = EmitSplit(GetAt(m_range.m_second));
    }
    if (piece == nullptr) {
      // No cut: the pieces made so far are taken back.
      while (out.GetCount() > before) delete static_cast<TulPolygon*>(out.RemoveTail());
      return false;
    }
    out.Add(piece, false);
  }
  return out.GetCount() > before;
}

OVO_NAMESPACE_END
