// The line strip's editing: moving a connector or a straight element with
// the neighbouring arcs keeping their bend, reversing and aligning,
// translating and scaling, nudging axis-parallel sides, splitting at a
// point, closing through infinity, initialising, and saved states.
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/base/Ovo2d.h"
#include "geometry/strips/MLineStrip.h"
#include "geometry/strips/StripPosn.h"
#include "platform/afxexcept.h"

OVO_NAMESPACE_BEGIN

namespace {

// Two directions closer than this (distance of the unit vectors) count as
// one in MakeClosedInfinite.
constexpr double kSameDirection = 1e-9;

MArc* AsArc(MLine* e) { return dynamic_cast<MArc*>(e); }

// The points a whole-strip edit moves: the connectors, or the chain's own
// points while the connector list is empty (after Align).
std::vector<Point2D*> MovedPoints(const MLineStrip& s) {
  VynPtrListBase2<Point2D> pts;
  if (s.GetConnectors().GetCount() > 0)
    pts.AppendPtrList(s.GetConnectors());
  else
    s.ListPoints(pts);
  std::vector<Point2D*> out;
  for (POSITION p = pts.GetHeadPosition(); p != nullptr;) out.push_back(pts.GetNext(p));
  pts.RemoveAll();
  return out;
}

// The arc's central angle taken back after its chord moved; false when the
// arc cannot be initialised with it.
bool TakeAngleBack(MArc* arc, double angle, bool push) { return arc->SetCentralAngle(angle, push) >= 0 && arc->Init(); }

}  // namespace

// ---- moving a connector and a straight element

EModsResult MLineStrip::ModifyConnector(Point2D* c, const Point2D& p, bool push) {
  if (c == nullptr) return eModsRefused;
  if (*c == p) return eModsUnchanged;
  MLine* prev = nullptr;
  MLine* next = nullptr;
  Adjoining(c, prev, next);
  if (next == prev) next = nullptr;
  const Point2D target(p);
  OnConnectorsMoved();
  if (prev == nullptr && next == nullptr) return c->Copy(target, push) ? eModsChanged : eModsUnchanged;

  // Everything that may move is saved first, so that -1 undoes all of it.
  const Saved savedC = Save(c);
  const Saved savedPrev = prev != nullptr ? Save(prev) : Saved{};
  const Saved savedNext = next != nullptr ? Save(next) : Saved{};
  MArc* nextArc = prev != nullptr ? AsArc(next) : nullptr;
  bool changed = false;
  bool failed = false;
  try {
    const double angle = nextArc != nullptr ? nextArc->GetCentralAngle() : 0.0;
    const EModsResult r = prev != nullptr ? prev->ModifyEnd(false, target, push) : next->ModifyEnd(true, target, push);
    failed = r < eModsUnchanged;
    changed = r >= eModsChanged;
    if (!failed && nextArc != nullptr) failed = !TakeAngleBack(nextArc, angle, push);
  } catch (CException* e) {
    e->Delete();
    failed = true;
  }
  if (failed) {
    Restore(savedNext);
    Restore(savedPrev);
    Restore(savedC);
    if (prev != nullptr) prev->Init();
    if (next != nullptr) next->Init();
    return eModsRefused;
  }
  // What push saved stays for the caller's undo; the extra saves go.
  Drop(savedNext);
  Drop(savedPrev);
  Drop(savedC);
  return changed ? eModsChanged : eModsUnchanged;
}

EModsResult MLineStrip::ModifyLine(MLine* e, const Point2D& p1, const Point2D& p2) {
  if (e == nullptr) return eModsRefused;
  OnConnectorsMoved();
  if (AsArc(e) != nullptr) {
    try {
      return e->Modify(p1, p2);
    } catch (CException* x) {
      x->Delete();
      return eModsRefused;
    }
  }
  POSITION pos = Find(e);
  MArc* before = pos != nullptr ? AsArc(GetPrevElem(pos)) : nullptr;
  MArc* after = pos != nullptr ? AsArc(GetNextElem(pos)) : nullptr;
  if (after == before) after = nullptr;
  double angleBefore = 0.0;
  double angleAfter = 0.0;
  try {
    if (before != nullptr) angleBefore = before->GetCentralAngle();
    if (after != nullptr) angleAfter = after->GetCentralAngle();
  } catch (CException* x) {
    x->Delete();
    return eModsRefused;
  }
  // A straight line keeps no stack of its own: its ends are saved here.
  const SavedElement own = SaveElement(e);
  Saved savedBefore;
  Saved savedAfter;
  bool failed = false;
  try {
    const EModsResult r = e->Modify(p1, p2);
    if (r < eModsChanged) {
      r < eModsUnchanged ? RestoreElement(own) : DropElement(own);
      return r;
    }
    if (before != nullptr) savedBefore = Save(before);
    if (after != nullptr) savedAfter = Save(after);
    if (before != nullptr) failed = !TakeAngleBack(before, angleBefore, true);
    if (!failed && after != nullptr) failed = !TakeAngleBack(after, angleAfter, true);
  } catch (CException* x) {
    x->Delete();
    failed = true;
  }
  if (failed) {
    Restore(savedAfter);
    Restore(savedBefore);
    RestoreElement(own);
    if (before != nullptr) before->Init();
    if (after != nullptr) after->Init();
    return eModsRefused;
  }
  Drop(savedAfter);
  Drop(savedBefore);
  DropElement(own);
  return eModsChanged;
}

// ---- directions

void MLineStrip::Reverse(bool reverseElements) {
  Base::Reverse(reverseElements);
  SetModifiedNow();
}

void MLineStrip::Align() {
  if (GetCount() < 2) return;
  MLine* predecessor = IsClosedEx() ? GetTail() : nullptr;
  bool turned = false;
  for (POSITION p = GetHeadPosition(); p != nullptr;) {
    MLine* e = GetNext(p);
    if (predecessor != nullptr) {
      const Point2D* link = e->GetLinkingConnector(*predecessor);
      if (link == nullptr) break;
      if (link == e->GetQ() && link != e->GetP()) {
        e->Reverse(true);
        turned = true;
      }
    }
    predecessor = e;
  }
  if (!turned) return;
  m_lstConnectors.RemoveAll();
  OnConnectorsMoved();
}

// ---- moving and scaling the whole strip

void MLineStrip::Translate(const Point2D& v) {
  for (Point2D* c : MovedPoints(*this)) {
    c->m_x += v.m_x;
    c->m_y += v.m_y;
  }
  for (POSITION p = GetHeadPosition(); p != nullptr;)
    if (MArc* arc = AsArc(GetNext(p))) arc->MoveCentre(v.m_x, v.m_y);
  OnConnectorsMoved();
}

void MLineStrip::Scale(double sx, double sy) {
  const std::vector<Point2D*> points = MovedPoints(*this);
  if (points.empty() || (sx == 1.0 && sy == 1.0)) return;
  std::vector<std::pair<MArc*, Point2D>> bent;
  for (POSITION p = GetHeadPosition(); p != nullptr;) {
    MArc* arc = AsArc(GetNext(p));
    if (arc == nullptr || arc->IsStraight()) continue;
    if (!arc->InitSafe(true)) {
      arc->SetUpToDate(false);  // recomputed from the scaled ends
      continue;
    }
    Point2D mid;
    arc->GetPoint(0.5, mid);
    bent.emplace_back(arc, mid);
    arc->MakeFlat();
  }
  for (Point2D* c : points) {
    c->m_x *= sx;
    c->m_y *= sy;
  }
  for (auto& [arc, mid] : bent) {
    mid.m_x *= sx;
    mid.m_y *= sy;
    // A midpoint outside the circle on the chord lies on the longer arc:
    // the circle through both ends and it, with that side kept.
    const Point2D& a = *arc->GetP();
    const Point2D& b = *arc->GetQ();
    const Point2D chordMid(0.5 * (a.m_x + b.m_x), 0.5 * (a.m_y + b.m_y));
    if (mid.Dist(&chordMid) <= 0.5 * a.Dist(&b)) {
      arc->SetLongArc(false);
      arc->MakeNearest(mid, false);
    } else {
      arc->SetLongArc(true);
      if (arc->ModifyGeneralised(mid) == eModsRefused) arc->MakeNearest(mid, false);
    }
  }
  OnConnectorsMoved();
  SetModifiedNow();
}

void MLineStrip::FixupVerticalLines(int axis, double tol, double offset) {
  if (axis == -1) {
    FixupVerticalLines(1, tol, offset);
    FixupVerticalLines(0, tol, offset);
    return;
  }
  if (!IsClosed() || GetCount() < 3) return;
  const int k = axis == 0 ? 1 : 0;  // axis 0 works on y, any other on x
  auto at = [k](Point2D* pt) -> double& { return k == 0 ? pt->m_x : pt->m_y; };
  bool moved = false;
  MLine* before = GetTail();
  if (before->GetP() == nullptr || before->GetQ() == nullptr) return;
  double d = at(before->GetQ()) - at(before->GetP());
  if (std::fabs(d) < tol) {
    at(before->GetQ()) = at(before->GetP()) + offset;
    d = offset;
    before->SetUpToDate(false);
    GetHead()->SetUpToDate(false);
    moved = true;
  }
  for (POSITION p = GetHeadPosition(); p != nullptr;) {
    MLine* e = GetNext(p);
    if (e->GetP() == nullptr || e->GetQ() == nullptr) break;
    double extent = at(e->GetQ()) - at(e->GetP());
    if (std::fabs(extent) < tol) {
      // Against its predecessor.
      const double by = d >= 0.0 ? offset : -offset;
      at(e->GetP()) += by;
      extent = -by;
      e->SetUpToDate(false);
      before->SetUpToDate(false);
      moved = true;
    }
    d = extent;
    before = e;
  }
  if (moved) OnConnectorsMoved();
}

// ---- attaching at an open end

Point2D* MLineStrip::FindEndGeom2(Point2D* p, double tol, bool attach, EStripEnd& end) {
  end = eEndNone;
  if (IsClosed() || p == nullptr) return nullptr;
  end = FindEndGeom(*p, tol);
  if (end == eEndNone) return nullptr;
  const bool first = end == eEndFirst;
  Point2D* c = GetEndConnector(first);
  if (p == c) return nullptr;
  if (!attach) return c;
  MLine* e = GetEndElem(first);
  if (e->GetEnd(first) == c) e->SetEnd(first ? 0 : 1, p);
  e->SetUpToDate(false);
  // The connector list follows the element.
  ConnList& cl = m_lstConnectors;
  if (cl.GetCount() > 0) {
    const POSITION at = first ? cl.GetHeadPosition() : cl.GetTailPosition();
    if (cl.GetAt(at) == c) cl.SetAt(at, p);
  }
  OnConnectorsMoved();
  return p;
}

// ---- splitting

int MLineStrip::BreakAtPoint(const Point2D& point) {
  if (GetCount() == 0) return 0;
  // The truly nearest element (DistPt), not the first whose chord holds the
  // foot.
  StripPosn nearest;
  try {
    DistPt(point, &nearest);
  } catch (CException* x) {
    x->Delete();
    return 0;
  }
  const POSITION best = nearest.m_element;
  const Point2D at(nearest.m_x, nearest.m_y);
  if (best == nullptr) return 0;
  MLine* e = GetAt(best);
  if (at.IsSame(e->GetP()) || at.IsSame(e->GetQ())) return 0;
  MLine* second = nullptr;
  if (MArc* arc = AsArc(e)) {
    auto* rest = new MArc(eLineCreateP);
    arc->BreakAtPoint(at, rest);
    second = rest;
  } else {
    second = e->BreakAtPoint(at);
  }
  return Break(best, e, second) != nullptr ? 1 : 0;
}

// ---- closing through infinity

void MLineStrip::MakeClosedInfinite() {
  ConnList& cl = m_lstConnectors;
  if (cl.GetCount() < 2 || IsClosed()) return;
  Ovo2d out[2];
  GetSegmentDirectionAt(cl.GetHeadPosition(), true, out[0]);
  GetSegmentDirectionAt(cl.GetTailPosition(), false, out[1]);
  for (Ovo2d& v : out) {
    v.m_x = -v.m_x;
    v.m_y = -v.m_y;
  }
  const bool elements = GetCount() > 0;
  auto toInfinity = [](Point2D* c, const Ovo2d& dir) {
    c->m_x = dir.m_x;
    c->m_y = dir.m_y;
    c->SetInfinite(true);
  };
  Point2D* first = cl.GetHead();
  toInfinity(first, out[0]);
  if (elements) GetHead()->SetUpToDate(false);
  if (std::hypot(out[0].m_x - out[1].m_x, out[0].m_y - out[1].m_y) >= kSameDirection) {
    if (cl.GetCount() == 2) {
      Point2D* end = cl.GetTail();
      auto* origin = new Point2D(0.0, 0.0);
      cl.AddTail(origin);
      if (elements) AddTail(new MLine(end, origin));
    }
    Point2D* last = cl.GetTail();
    toInfinity(last, out[1]);
    if (elements) {
      GetTail()->SetUpToDate(false);
      AddTail(new MLine(last, first));
    }
  } else {
    Point2D* last = cl.GetTail();
    cl.RemoveAt(cl.GetTailPosition());
    if (elements) {
      GetTail()->SetQ(first);
      GetTail()->SetUpToDate(false);
    }
    delete last;
  }
  // The chain is closed now, whatever it was declared.
  if (!elements || m_nClosed == eTriNo) m_nClosed = eTriYes;
  OnConnectorsMoved();
}

// ---- initialisation

bool MLineStrip::Init() {
  if (GetCount() > 0 && m_lstConnectors.GetCount() == 0) UpdateState();
  for (POSITION p = GetHeadPosition(); p != nullptr;)
    if (!GetNext(p)->Init()) return false;
  return true;
}

bool MLineStrip::InitSafe() {
  if (GetCount() > 0 && m_lstConnectors.GetCount() == 0) UpdateState();
  for (POSITION p = GetHeadPosition(); p != nullptr;)
    if (!GetNext(p)->InitSafe(true)) return false;
  return true;
}

// ---- saved states

bool MLineStrip::GetPrevState(DWORD time, MLineStrip& out) const {
  if (&out == this || out.GetCount() != GetCount() || out.m_lstConnectors.GetCount() != m_lstConnectors.GetCount())
    return false;
  POSITION d = out.GetHeadPosition();
  for (POSITION s = GetHeadPosition(); s != nullptr;) {
    MLine* e = GetNext(s);
    MLine* o = out.GetNext(d);
    const auto* arc = dynamic_cast<const MArc*>(e);
    if (arc == nullptr || !arc->IsModified(time)) continue;
    if (const MArc* top = arc->GetState(0)) o->CopyState(*top);
  }
  d = out.m_lstConnectors.GetHeadPosition();
  for (POSITION s = m_lstConnectors.GetHeadPosition(); s != nullptr;) {
    const Point2D* c = m_lstConnectors.GetNext(s);
    Point2D* o = out.m_lstConnectors.GetNext(d);
    if (!c->IsModified(time)) continue;
    if (const Point2D* top = c->GetState(0)) o->Copy(*top, false);
  }
  return true;
}

OVO_NAMESPACE_END
