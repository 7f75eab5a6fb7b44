// Point sets as strips and regions: strip ends and chaining
// (Set1D::FindEnd, ExtendStrip, CollectLinkedComponents, GetArea), and the
// region set Set2D: copying, assembly of loops into regions with holes, the
// union and intersection of regions.
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "geometry/base/GeometryException.h"
#include "geometry/base/Point2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/lines/MLineEx.h"
#include "geometry/networks/Area.h"
#include "geometry/networks/Point2DEx.h"
#include "geometry/networks/PointSet.h"
#include "geometry/networks/PointSetOwnership.h"
#include "geometry/strips/MLineStrip.h"
#include "tulbl64/numeric.h"

OVO_NAMESPACE_BEGIN

namespace {

// Strip ends are searched geometrically within this distance.
constexpr double kEndTol = 1e-8;
// A side point of a boundary piece lies this fraction of the piece's length
// off its middle (at least kSideMinRel of the coordinates' magnitude).
constexpr double kSideRel = 1e-4;
constexpr double kSideMinRel = 1e-11;
// Pieces no longer than this are left out of a Boolean's boundary (the
// welding distance of Set1D).
constexpr double kSliverTol = 1e-8;

MLineStrip* StripAt(CPtrList& strips, POSITION pos) { return static_cast<MLineStrip*>(strips.GetAt(pos)); }

// Releases strips made here (lists only: the elements are a set's).
void ReleaseStrip(MLineStrip* s) {
  if (s == nullptr) return;
  s->RemoveAll();
  delete s;
}

void ReleaseStrips(CPtrList& strips) {
  for (POSITION pos = strips.GetHeadPosition(); pos != nullptr;) ReleaseStrip(static_cast<MLineStrip*>(strips.GetNext(pos)));
  strips.RemoveAll();
}

// Appends the elements (reversed when `reversed`) of `from` to `to` at its
// tail (head), keeping the chain order.
void JoinStrip(MLineStrip& to, MLineStrip& from, bool atTail, bool reversed) {
  std::vector<MLine*> elems;
  for (POSITION pos = from.GetHeadPosition(); pos != nullptr;) elems.push_back(from.GetNext(pos));
  from.RemoveAll();
  if (reversed) {
    for (MLine* e : elems) e->Reverse(false);
    std::vector<MLine*> r(elems.rbegin(), elems.rend());
    elems.swap(r);
  }
  if (atTail) {
    for (MLine* e : elems) to.AddElem(e, true);
  } else {
    for (auto it = elems.rbegin(); it != elems.rend(); ++it) to.AddElem(*it, false);
  }
}

// A point of `inner` off `outer`'s boundary decides whether inner lies in
// outer (not oriented: a counter-clockwise outer); the connectors are tried
// first, then the elements' middles. False when every point tried is on
// outer's boundary.
bool LoopInLoop(MLineStrip& inner, MLineStrip& outer) {
  auto decide = [&outer](const Point2D& p, bool& in) {
    const MLineStrip::ELocn l = outer.GetPointLocation(p, false, nullptr, TUL_TOL);
    if (l == MLineStrip::eLocnInside || l == MLineStrip::eLocnOutside) {
      in = l == MLineStrip::eLocnInside;
      return true;
    }
    return false;
  };
  bool in = false;
  for (POSITION pos = inner.GetConnectors().GetHeadPosition(); pos != nullptr;)
    if (decide(*inner.GetConnectors().GetNext(pos), in)) return in;
  for (POSITION pos = inner.GetHeadPosition(); pos != nullptr;) {
    Point2D mid;
    inner.GetNext(pos)->GetPoint(0.5, mid);
    if (decide(mid, in)) return in;
  }
  return false;
}

// Counter-clockwise loops; a loop without orientation (folded, or crossing
// itself) answers false.
bool MakeCounterClockwise(MLineStrip& loop) {
  try {
    const ETri o = loop.GetOrientation();
    if (o == eTriUndef) return false;
    if (o == eTriNo) loop.Reverse(true);
    return true;
  } catch (GeometryException* e) {
    e->Delete();
    return false;
  }
}

// Regions of nested loops: a loop inside an even number of others is an
// outer loop, one inside an odd number a hole of the loop that holds it
// most closely. Each entry: the outer loop's index, then its holes'.
std::vector<std::vector<size_t>> NestLoops(std::vector<MLineStrip*>& loops) {
  const size_t n = loops.size();
  std::vector<std::vector<size_t>> holders(n);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j)
      if (i != j && LoopInLoop(*loops[i], *loops[j])) holders[i].push_back(j);
  std::vector<std::vector<size_t>> regions;
  std::vector<long> regionOf(n, -1);
  for (size_t i = 0; i < n; ++i) {
    if (holders[i].size() % 2 != 0) continue;
    regionOf[i] = static_cast<long>(regions.size());
    regions.push_back({i});
  }
  for (size_t i = 0; i < n; ++i) {
    if (holders[i].size() % 2 == 0) continue;
    // The closest holder is the one held by all the others.
    for (size_t h : holders[i]) {
      if (holders[h].size() + 1 != holders[i].size() || regionOf[h] < 0) continue;
      regions[static_cast<size_t>(regionOf[h])].push_back(i);
      break;
    }
  }
  return regions;
}

// A region place over the loops: the outer loop's elements and connectors
// move into the area, the holes (made counter-clockwise) are held by it.
Place2D* MakeRegion(MLineStrip* outer, const std::vector<MLineStrip*>& holes) {
  auto* region = new Place2D;
  Area& area = region->GetArea();
  area.CopyElements(*outer);
  area.SetClosed(eTriYes);
  ReleaseStrip(outer);
  for (MLineStrip* h : holes) {
    h->SetClosed(eTriYes);
    area.GetHoles().Add(h);
  }
  return region;
}

// The point a small step to the left of the piece's middle (the side its
// region lies on, for a piece oriented with its region on the left).
bool LeftPoint(MLine& piece, Point2D& mid, Point2D& left) {
  Point2D t;
  piece.GetPoint(0.5, mid);
  if (!piece.GetTangentAt(0.5, t)) return false;
  const double len = std::hypot(t.m_x, t.m_y);
  if (len == 0.0) return false;
  const double mag = std::fmax(std::fabs(mid.m_x), std::fabs(mid.m_y));
  const double step = std::fmax(piece.GetLength() * kSideRel, mag * kSideMinRel);
  left.m_x = mid.m_x - t.m_y / len * step;
  left.m_y = mid.m_y + t.m_x / len * step;
  return true;
}

bool InsideArea(Area& area, const Point2D& p) { return LocateInArea(area, p) == MLineStrip::eLocnInside; }

// The polar angle of the direction of a piece at its start (end 0) or the
// reverse of its direction at its end (end 1).
double PieceAngle(MLine* piece, int end) {
  Point2D t;
  piece->GetTangentAt(end == 0 ? 0.0 : 1.0, t);
  return end == 0 ? std::atan2(t.m_y, t.m_x) : std::atan2(-t.m_y, -t.m_x);
}

// Closed loops of oriented pieces whose ends are shared point objects: from
// each unused piece, at every node the outgoing piece met first turning
// clockwise from the way back, so that loops meeting at a node stay apart.
// Pieces of chains that do not close are left out.
std::vector<MLineStrip*> TraceLoops(const std::vector<MLine*>& pieces) {
  std::unordered_map<Point2D*, std::vector<MLine*>> outgoing;
  for (MLine* p : pieces) outgoing[p->GetP()].push_back(p);
  std::unordered_set<MLine*> used;
  std::vector<MLineStrip*> loops;
  for (MLine* start : pieces) {
    if (used.count(start) != 0) continue;
    std::vector<MLine*> chain{start};
    used.insert(start);
    bool closed = false;
    for (size_t step = 0; step < pieces.size(); ++step) {
      MLine* cur = chain.back();
      if (cur->GetQ() == start->GetP()) {
        closed = true;
        break;
      }
      const double back = PieceAngle(cur, 1);
      MLine* best = nullptr;
      double bestTurn = 0.0;
      for (MLine* o : outgoing[cur->GetQ()]) {
        if (used.count(o) != 0) continue;
        double turn = back - PieceAngle(o, 0);
        while (turn <= 0.0) turn += TUL_2PI;
        while (turn > TUL_2PI) turn -= TUL_2PI;
        if (best == nullptr || turn < bestTurn) {
          best = o;
          bestTurn = turn;
        }
      }
      if (best == nullptr) break;
      used.insert(best);
      chain.push_back(best);
    }
    if (!closed) continue;
    auto* loop = new MLineStrip;
    for (MLine* e : chain) loop->AddElem(e, true);
    loop->UpdateState();
    loops.push_back(loop);
  }
  return loops;
}

// Moves the regions of nested loops into the set; loops that are not part
// of a region are released. Loops must be closed.
void AddRegions(std::vector<MLineStrip*>& loops, CPtrList& regions) {
  std::vector<MLineStrip*> good;
  for (MLineStrip* l : loops) {
    if (MakeCounterClockwise(*l))
      good.push_back(l);
    else
      ReleaseStrip(l);
  }
  std::vector<bool> taken(good.size(), false);
  for (const std::vector<size_t>& r : NestLoops(good)) {
    std::vector<MLineStrip*> holes;
    for (size_t i = 1; i < r.size(); ++i) {
      holes.push_back(good[r[i]]);
      taken[r[i]] = true;
    }
    taken[r[0]] = true;
    regions.AddTail(MakeRegion(good[r[0]], holes));
  }
  for (size_t i = 0; i < good.size(); ++i)
    if (!taken[i]) ReleaseStrip(good[i]);
}

}  // namespace

// ---- strips of a set

POSITION Set1D::FindEnd(Point2D* p, CPtrList& strips, bool geom, unsigned char& end) {
  end = MLineStrip::eEndNone;
  if (p == nullptr) return nullptr;
  for (POSITION pos = strips.GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    MLineStrip* s = static_cast<MLineStrip*>(strips.GetNext(pos));
    MLineStrip::EStripEnd code = MLineStrip::eEndNone;
    if (geom) {
      if (s->FindEndGeom2(p, kEndTol, false, code) == nullptr) code = MLineStrip::eEndNone;
    } else {
      code = s->FindEnd(p);
    }
    if (code == MLineStrip::eEndNone) continue;
    end = static_cast<unsigned char>(code);
    return at;
  }
  return nullptr;
}

POSITION Set1D::ExtendStrip(MLine* line, CPtrList& strips) {
  if (line == nullptr) return nullptr;
  // Closed strips take nothing more.
  CPtrList open;
  for (POSITION pos = strips.GetHeadPosition(); pos != nullptr;) {
    MLineStrip* s = static_cast<MLineStrip*>(strips.GetNext(pos));
    if (!s->IsClosedGeom()) open.AddTail(static_cast<void*>(s));
  }
  unsigned char endA = MLineStrip::eEndNone;
  unsigned char endB = MLineStrip::eEndNone;
  const POSITION inA = FindEnd(line->GetP(), open, false, endA);
  const POSITION inB = FindEnd(line->GetQ(), open, false, endB);
  MLineStrip* a = inA != nullptr ? StripAt(open, inA) : nullptr;
  MLineStrip* b = inB != nullptr ? StripAt(open, inB) : nullptr;
  if (a == nullptr && b == nullptr) return nullptr;
  // The line joins the strip at its P (a) or its Q (b): at the strip's head
  // its Q must meet the head, at the tail its P the tail.
  MLineStrip* host = a != nullptr ? a : b;
  const unsigned char hostEnd = a != nullptr ? endA : endB;
  const bool lineEndIsP = a != nullptr;
  const bool atTail = hostEnd == MLineStrip::eEndLast;
  if (atTail != lineEndIsP) line->Reverse(false);
  host->AddElem(line, atTail);
  const POSITION hostPos = strips.Find(host);
  if (a == nullptr || b == nullptr || a == b) return hostPos;
  // The line's other end is one of b's ends: b's elements follow on.
  Point2D* free = atTail ? host->GetTail()->GetQ() : host->GetHead()->GetP();
  const bool bStartsThere = b->GetHead()->GetP() == free;
  JoinStrip(*host, *b, atTail, atTail ? !bStartsThere : bStartsThere);
  strips.RemoveAt(strips.Find(b));
  ReleaseStrip(b);
  return hostPos;
}

void Set1D::CollectLinkedComponents(CPtrList& strips) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    Place1D* l = Place1D::Get1D(GetNext(pos));
    if (l == nullptr || l->Ln() == nullptr) continue;
    if (ExtendStrip(l->Ln(), strips) != nullptr) continue;
    auto* s = new MLineStrip;
    s->AddElem(l->Ln(), true);
    strips.AddTail(static_cast<void*>(s));
  }
  for (POSITION pos = strips.GetHeadPosition(); pos != nullptr;)
    static_cast<MLineStrip*>(strips.GetNext(pos))->UpdateState(true);
}

bool Set1D::GetArea(Area& area) const {
  CPtrList strips;
  CollectLinkedComponents(strips);
  MLineStrip* outer = nullptr;
  std::vector<MLineStrip*> holes;
  bool ok = !strips.IsEmpty();
  try {
    for (POSITION pos = strips.GetHeadPosition(); ok && pos != nullptr;) {
      MLineStrip* s = static_cast<MLineStrip*>(strips.GetNext(pos));
      if (!s->IsClosed()) {
        ok = false;
        break;
      }
      const ETri o = s->GetOrientation();
      if (o == eTriUndef || (o == eTriYes && outer != nullptr)) {
        ok = false;
      } else if (o == eTriYes) {
        outer = s;
      } else {
        holes.push_back(s);
      }
    }
  } catch (...) {
    ReleaseStrips(strips);
    throw;
  }
  if (!ok || outer == nullptr) {
    ReleaseStrips(strips);
    return false;
  }
  area.RemoveAll();
  area.CopyElements(*outer);
  area.SetClosed(eTriYes);
  for (MLineStrip* h : holes) area.GetHoles().Add(h);
  ReleaseStrip(outer);
  strips.RemoveAll();
  return true;
}

// ---- Set2D

void Set2D::Copy(Set2D& other) {
  if (&other == this) return;
  Clear(false);
  for (POSITION pos = other.GetHeadPosition(); pos != nullptr;) {
    Area* src = RegionArea(other.GetNext(pos));
    if (src == nullptr) continue;
    auto* outer = new MLineStrip(*src);
    std::vector<MLineStrip*> holes;
    for (INT_PTR i = 0; i < src->GetHoles().GetSize(); ++i) holes.push_back(new MLineStrip(*src->GetHoles().GetAt(i)));
    Append(MakeRegion(outer, holes));
  }
}

TulPair<POSITION> Set2D::FindIncidentLoop(CPtrList& loops) {
  TulPair<POSITION> pair;
  for (POSITION a = loops.GetHeadPosition(); a != nullptr;) {
    const POSITION atA = a;
    MLineStrip* la = static_cast<MLineStrip*>(loops.GetNext(a));
    for (POSITION b = loops.GetHeadPosition(); b != nullptr;) {
      const POSITION atB = b;
      MLineStrip* lb = static_cast<MLineStrip*>(loops.GetNext(b));
      const MLineStrip::ELocnStrip l = la->GetStripLocation(*lb, true);
      if (l == MLineStrip::eLocnStripInside) {
        pair.first = atA;
        pair.second = atB;
        return pair;
      }
      if (l == MLineStrip::eLocnStripEncloses) {
        pair.first = atB;
        pair.second = atA;
        return pair;
      }
    }
  }
  return pair;
}

void Set2D::MoveInternalLoops(MLineStrip* outer, CPtrList& loops, CPtrList& inner) {
  if (outer == nullptr) return;
  for (POSITION pos = loops.GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    MLineStrip* l = static_cast<MLineStrip*>(loops.GetNext(pos));
    if (l == outer || outer->GetStripLocationNoIntersect(*l) != MLineStrip::eLocnStripInside) continue;
    loops.RemoveAt(at);
    inner.AddTail(static_cast<void*>(l));
  }
}

bool Set2D::Assemble(Set1D& lines) {
  lines.MakeValid();
  CPtrList strips;
  lines.CollectLinkedComponents(strips);
  std::vector<MLineStrip*> loops;
  for (POSITION pos = strips.GetHeadPosition(); pos != nullptr;) {
    MLineStrip* s = static_cast<MLineStrip*>(strips.GetNext(pos));
    if (s->IsClosed())
      loops.push_back(s);
    else
      ReleaseStrip(s);
  }
  strips.RemoveAll();
  CPtrList regions;
  AddRegions(loops, regions);
  AdoptRegions(lines, regions);
  return true;
}

void Set2D::AdoptRegions(Set1D& from, CPtrList& regions) {
  // The places of `from` that reach a region's elements go (the elements
  // stay), and so do the welding records on those elements.
  PlaceReach moved;
  moved.AddPlaces(regions);
  for (POSITION pos = from.GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    Place* p = from.GetNext(pos);
    PlaceReach r;
    r.AddPlace(p);
    bool shared = false;
    for (MLine* l : r.lines) shared = shared || moved.Reaches(l);
    for (Point2D* pt : r.points) shared = shared || moved.Reaches(pt);
    if (!shared) continue;
    from.RemoveAt(at);
    DeletePlace(p);
  }
  for (MLine* l : moved.lines) FreeLineRecord(l);
  for (Point2D* pt : moved.points)
    if (pt->HasDataRecord()) pt->ClearExLayer();
  if (from.GetOwnNetwork() != nullptr) from.GetOwnNetwork()->RemoveAll_Tul();
  for (POSITION pos = regions.GetHeadPosition(); pos != nullptr;) Append(static_cast<Place*>(regions.GetNext(pos)));
  regions.RemoveAll();
}

void Set2D::UniteStrips(CPtrArray& strips) {
  Clear(true);
  for (INT_PTR i = 0; i < strips.GetSize(); ++i) {
    auto* strip = static_cast<MLineStrip*>(strips.GetAt(i));
    if (strip == nullptr) continue;
    Set1D lines;
    lines.CopyStrip(*strip);
    Set2D regions;
    regions.Assemble(lines);
    Unite(regions);
  }
}

void Set2D::Unite(Set2D& other) {
  if (&other == this) return;
  while (!other.IsEmpty()) Unite(static_cast<Place*>(other.RemoveHead()));
}

void Set2D::Unite(Place* place) {
  if (place == nullptr) return;
  CPtrList absorbed;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    Place* existing = GetNext(pos);
    if (!Unite(place, existing)) continue;
    RemoveAt(at);
    absorbed.AddTail(existing);
  }
  Append(place);
  DropPlaces(absorbed);
}

bool Set2D::Unite(Place* place, Place* existing) {
  Area* a = RegionArea(place);
  Area* b = RegionArea(existing);
  if (a == nullptr || b == nullptr || place == existing) return false;
  Set2D united;
  if (!Combine(*static_cast<Place2D*>(place), *static_cast<Place2D*>(existing), true, united)) return false;
  if (united.GetCount() != 1) return false;
  // The place takes the union over; its former loops go.
  PlaceReach former;
  former.AddArea(*a);
  Area& result = *RegionArea(united.GetHead());
  a->RemoveAll();
  a->CopyElements(result);
  a->SetClosed(eTriYes);
  for (INT_PTR i = 0; i < result.GetHoles().GetSize(); ++i) a->GetHoles().Add(result.GetHoles().GetAt(i));
  result.MLineStrip::RemoveAll();
  result.GetHoles().RemoveAll();
  united.Clear(true);
  PlaceReach now;
  now.AddArea(*a);
  PlaceReach other;
  other.AddArea(*b);
  for (MLine* l : other.lines) now.lines.insert(l);
  for (Point2D* p : other.points) now.points.insert(p);
  for (MLineStrip* s : other.strips) now.strips.insert(s);
  former.FreeExcept(now);
  return true;
}

void Set2D::Intersect(Place* place) {
  Area* b = RegionArea(place);
  if (b == nullptr) return;
  CPtrList old;
  old.AddTail(static_cast<CPtrList*>(this));  // every place
  RemoveAll();
  for (POSITION pos = old.GetHeadPosition(); pos != nullptr;) {
    auto* region = static_cast<Place*>(old.GetNext(pos));
    if (RegionArea(region) == nullptr) continue;
    Set2D pieces;
    if (!Combine(*static_cast<Place2D*>(region), *static_cast<Place2D*>(place), false, pieces)) {
      // No result could be formed: the region stays as it was.
      old.RemoveAt(old.Find(region));
      Append(region);
      continue;
    }
    while (!pieces.IsEmpty()) Append(static_cast<Place*>(pieces.RemoveHead()));
  }
  DropPlaces(old);
}

bool Set2D::Combine(Place2D& a, Place2D& b, bool unite, Set2D& out) {
  try {
    CombineCore(a, b, unite, out);
    return true;
  } catch (GeometryException* e) {
    // A degenerate node met while welding (a far end on the node): no
    // result; what was built so far is freed with the local sets.
    e->Delete();
    out.Clear(true);
    return false;
  }
}

void Set2D::CombineCore(Place2D& a, Place2D& b, bool unite, Set2D& out) {
  Area& areaA = a.GetArea();
  Area& areaB = b.GetArea();
  Set1D sideA;
  sideA.Copy(areaA);
  Set1D sideB;
  sideB.Copy(areaB);
  Set1D cuts(sideA);
  cuts.Intersect(sideB);
  sideA.Subdivide(cuts);
  sideB.Subdivide(cuts);
  // Each piece turned so that its own region lies on its left, then kept
  // when it bounds the result: for the union the pieces outside the other
  // region, for the intersection those inside it; a piece on the other's
  // boundary is kept once (from a) where both regions lie on the same side
  // and dropped where they lie on opposite sides.
  auto sort = [unite](Set1D& side, Area& own, Area& other, bool first, CPtrList& dropped) {
    for (POSITION pos = side.GetHeadPosition(); pos != nullptr;) {
      const POSITION at = pos;
      Place* p = side.GetNext(pos);
      Place1D* l = Place1D::Get1D(p);
      if (l == nullptr || l->Ln() == nullptr) continue;
      MLine* piece = l->Ln();
      Point2D mid;
      Point2D left;
      bool keep = false;
      // Slivers shorter than the welding distance go: their ends weld.
      if (piece->GetLength() > kSliverTol && LeftPoint(*piece, mid, left)) {
        if (!InsideArea(own, left)) {
          piece->Reverse(false);
          LeftPoint(*piece, mid, left);
        }
        const MLineStrip::ELocn l2 = LocateInArea(other, mid);
        if (l2 == MLineStrip::eLocnInside)
          keep = !unite;
        else if (l2 == MLineStrip::eLocnOutside)
          keep = unite;
        else
          keep = first && InsideArea(other, left);
      }
      if (keep) continue;
      side.RemoveAt(at);
      dropped.AddTail(p);
    }
  };
  CPtrList dropped;
  sort(sideA, areaA, areaB, true, dropped);
  sort(sideB, areaB, areaA, false, dropped);
  Set2D merged;
  for (Set1D* side : {&sideA, &sideB}) {
    while (!side->IsEmpty()) merged.AddTail(static_cast<Place*>(side->RemoveHead()));
  }
  // What the dropped pieces reach beyond the kept ones goes now.
  merged.DropPlaces(dropped);
  // Welded without fold removal: the loops are traced from the pieces as
  // they are, and removing folds would ask for angles at nodes that short
  // pieces end next to.
  merged.PlaceLineEnds();
  merged.Weld(false);
  std::vector<MLine*> pieces;
  for (POSITION pos = merged.GetHeadPosition(); pos != nullptr;) {
    Place1D* l = Place1D::Get1D(merged.GetNext(pos));
    if (l != nullptr && l->Ln() != nullptr) pieces.push_back(l->Ln());
  }
  std::vector<MLineStrip*> loops = TraceLoops(pieces);
  CPtrList regions;
  AddRegions(loops, regions);
  out.AdoptRegions(merged, regions);
}

OVO_NAMESPACE_END
