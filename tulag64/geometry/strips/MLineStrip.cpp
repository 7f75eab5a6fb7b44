// The line strip: lifetime, interface part, building, point-strip elements,
// copies and the data-word, selection and modification-time fan-outs.
// Persistence and dumps are in MLineStripXml.cpp.
#include "geometry/strips/MLineStrip.h"

#include <algorithm>

#include "geometry/arcs/MArc.h"
#include "interfaces/ComWrapper.h"
#include "interfaces/WrapperFactory.h"

// Keeps two lists in step, the elements and the Point2D connectors they share by address, while a
// strip is built, closed, copied and flagged. Points enter through AddPointRef, which joins a new
// one to the old end, or through PointRetLine, which first moves the connectors already there and
// appends after them. Both drop the cached m_nOrientation, since a new or moved vertex can change
// the turning sense. The interface parts hold nothing but a pointer to the strip and share its one
// reference count. A strip may also hold connectors alone; then m_nClosed is what says whether the
// last point joins the first.
OVO_NAMESPACE_BEGIN

// Every member of the strip templates compiled against the library's own
// element and connector (a member of a class template is otherwise compiled
// only where it is used).
template class StripBase<MLine, Point2D>;
template class Strip<MLine, Point2D>;

// ---- interface part

HRESULT MLineStrip::XStripIntern::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return kOiBadArgument;
  if (IsEqualIID(riid, IID_IStripIntern)) {
    *object = static_cast<IStripIntern*>(this);
    AddRef();
    return S_OK;
  }
  // IUnknown is left to the strip, which answers with this same part, so a client that asks any
  // part gets one pointer it can compare for identity.
  if (IsEqualIID(riid, IID_IUnknown)) return m_pOwner->QueryInterface(riid, object);
  *object = nullptr;
  return kOiNoInterface;
}

HRESULT MLineStrip::XMetrics::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return kOiBadArgument;
  if (IsEqualIID(riid, IID_IMetrics64)) {
    *object = static_cast<IMetrics64*>(this);
    AddRef();
    return S_OK;
  }
  if (IsEqualIID(riid, IID_IUnknown)) return m_pOwner->QueryInterface(riid, object);
  *object = nullptr;
  return kOiNoInterface;
}

HRESULT MLineStrip::XMetrics::dist(IMetrics64*, MetrDistContext*, IRelation64**, double*) { return S_OK; }

HRESULT MLineStrip::XMetrics::GetDimensions(VynPoint*, VynPoint*) { return kOiCallNotImplemented; }

HRESULT MLineStrip::XMetrics::GetPointLocation(VynPoint*, int*) { return kOiCallNotImplemented; }

HRESULT MLineStrip::XMetrics::IsCloserThan(IMetrics64*, double, MetrIsCloserThanContext*, VARIANT_BOOL*) {
  return kOiCallNotImplemented;
}

HRESULT MLineStrip::XStrip::QueryInterface(REFIID riid, void** object) { return m_pOwner->QueryInterface(riid, object); }

POSITION MLineStrip::XStripIntern::FindElement(MLine* line) { return m_pOwner->Find(line); }

POSITION MLineStrip::XStripIntern::FindConnector(Point2D* point) { return m_pOwner->FindConnector(point); }

// A null point is answered here with false and does not reach the strip.
bool MLineStrip::XStripIntern::IsEnd(Point2D* point) { return point != nullptr && m_pOwner->IsEnd(point); }

bool MLineStrip::XStripIntern::IsValid() { return m_pOwner->IsValid(); }

bool MLineStrip::XStripIntern::Init(Point2D* point) { return point != nullptr && m_pOwner->Init(point); }

void MLineStrip::XStripIntern::GetConnectorRange(Point2D* point, RangeMulti& range) {
  if (point != nullptr) m_pOwner->GetConnectorRange(point, range);
}

int MLineStrip::XStripIntern::ModifyConnector(Point2D* connector, const Point2D& position) {
  // A point that is not one of this strip's connectors is refused before anything is moved.
  if (connector == nullptr || !m_pOwner->HasConnector(connector)) return eModsRefused;
  return m_pOwner->ModifyConnector(connector, position);
}

// ---- lifetime

MLineStrip::MLineStrip() : m_xStripIntern(this) {}

// Base is default-constructed, so the copy starts with empty lists and its own count of 1;
// Replicate then fills it. The interface parts are bound to the new strip and not taken from the
// other.
MLineStrip::MLineStrip(const MLineStrip& other) : Base(), m_xStripIntern(this) { Replicate(other, nullptr, false); }

MLineStrip::~MLineStrip() = default;

// The count starts at 1 for a strip that is a local or a member too, so such a strip may see only
// balanced AddRef and Release pairs; one Release too many would delete an object that new did not
// allocate. A count already at 0 stays there and does not wrap round.
ULONG MLineStrip::Release() {
  if (m_nRefCount == 0) return 0;
  if (--m_nRefCount == 0) {
    delete this;
    return 0;
  }
  return m_nRefCount;
}

HRESULT MLineStrip::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return kOiBadArgument;
  if (IsEqualIID(riid, IID_IStripIntern) || IsEqualIID(riid, IID_IUnknown)) {
    AddRef();
    *object = static_cast<IStripIntern*>(&m_xStripIntern);
    return S_OK;
  }
  if (IsEqualIID(riid, IID_IStrip) || IsEqualIID(riid, IID_IStripTopol)) return QueryStripWrapper(this, riid, object);
  *object = nullptr;
  return kOiNoInterface;
}

// ---- building

MLine* MLineStrip::CreateElement(int type, ELineCreate mode) {
  if (type == MLine::eTypeLine) return new MLine(mode);
  if (type == MLine::eTypeArc) return new MArc(mode);
  return nullptr;
}

// Reads the old end before p is listed, so the new element runs between the previous end point and
// p. On an empty strip adding A only lists it and answers null; adding B then makes the element A
// to B, and adding Z at the head makes Z to A. After a null caused by a closed strip, p still
// belongs to the caller.
MLine* MLineStrip::AddPointRef(Point2D* p, int type, bool atHead) {
  if (p == nullptr || IsClosed()) return nullptr;
  m_nOrientation = eTriUndef;  // the closing side moves
  MLine* e = nullptr;
  if (m_lstConnectors.GetCount() > 0) {
    e = CreateElement(type, eLineCreateNone);
    if (e != nullptr) {
      if (atHead) {
        e->SetP(p);
        e->SetQ(GetFirstPoint());
        AddHead(e);
      } else {
        e->SetP(GetLastPoint());
        e->SetQ(p);
        AddTail(e);
      }
    }
  }
  m_lstConnectors.Add(p, atHead);
  return e;
}

Point2D* MLineStrip::AddPoint(double x, double y, int type, bool atHead) {
  // Tested before the allocation, because AddPointRef would refuse the new point and nobody would
  // own it.
  if (IsClosed()) return nullptr;
  auto* p = new Point2D(x, y);
  AddPointRef(p, type, atHead);
  return p;
}

// Null has two meanings here: the strip is closed and nothing was made, or the point was listed as
// the first one and has no element yet.
MLine* MLineStrip::AddPointRetLine(double x, double y, int type, bool atHead) {
  if (IsClosed()) return nullptr;
  return AddPointRef(new Point2D(x, y), type, atHead);
}

Point2D* MLineStrip::AddPointNoLine(double x, double y, bool atHead) {
  auto* p = new Point2D(x, y);
  m_lstConnectors.Add(p, atHead);
  return p;
}

MArc* MLineStrip::AddArc(double x, double y, double curvature) {
  MLine* e = AddPointRetLine(x, y, MLine::eTypeArc, false);
  auto* arc = dynamic_cast<MArc*>(e);
  // Also reached for the first point of an empty strip: the point is then listed but the curvature
  // is not used, so an arc chain needs its start point added beforehand.
  if (arc == nullptr) return nullptr;
  arc->SetCurvMin(curvature);
  arc->Init();
  return arc;
}

// Connectors are matched by address, not by coordinates. With connectors A, B, adding B to C finds
// B at the tail and lists only C; adding C to A then lists nothing, as A is the head, and the
// chain is closed with three connectors and three elements.
void MLineStrip::AddLine(MLine* e) {
  if (e == nullptr) return;
  m_nOrientation = eTriUndef;
  if (e->GetP() == nullptr) {
    if (m_lstConnectors.GetCount() == 0) m_lstConnectors.AddTail(new Point2D(0.0, 0.0));
    e->SetP(m_lstConnectors.GetTail());
  } else if (m_lstConnectors.GetCount() == 0 || m_lstConnectors.GetTail() != e->GetP()) {
    m_lstConnectors.AddTail(e->GetP());
  }
  if (e->GetQ() != nullptr) {
    if (e->GetQ() != m_lstConnectors.GetHead()) m_lstConnectors.AddTail(e->GetQ());
  } else {
    // An element without an end is led back to the first connector, so it closes the chain.
    e->SetQ(m_lstConnectors.GetHead());
  }
  AddTail(e);
}

void MLineStrip::InvalidateAt(const Point2D* c, MLine* before, MLine* after) {
  if (c == nullptr) return;
  if (before == nullptr && after == nullptr) {
    FindAdjoinedElements(c, &before, &after);
    // The lookup result counts as the element before c only when it ends at c; otherwise the
    // previous element is searched for separately.
    if (before == nullptr || before->GetQ() != c) FindPrevElement(c, &before);
  }
  // Each candidate must have c as one of its ends to be marked, so a caller may pass neighbours it
  // merely expects to be right.
  for (MLine* e : {before, after})
    if (e != nullptr && (e->GetP() == c || e->GetQ() == c)) e->SetUpToDate(false);
}

bool MLineStrip::SetConnectorDirect(Point2D* c, double x, double y) {
  if (c == nullptr || !HasConnector(c)) return false;
  c->Set(x, y);
  InvalidateAt(c);
  m_nOrientation = eTriUndef;
  return true;
}

// For connectors A, B, C with elements e1, e2 and connPos at the head: the first call moves A and
// answers null, the second moves B and answers e1, the third moves C, answers e2 and leaves
// connPos null. A fourth call appends a point and answers its new element.
MLine* MLineStrip::PointRetLine(POSITION& connPos, double x, double y, POSITION& elemPos, int type) {
  if (IsClosed()) return nullptr;
  m_nOrientation = eTriUndef;
  if (connPos != nullptr) {
    // Has to be worked out before GetNext steps connPos on.
    const bool atHead = connPos == m_lstConnectors.GetHeadPosition();
    Point2D* c = m_lstConnectors.GetNext(connPos);
    c->Set(x, y);
    if (atHead) {
      InvalidateAt(c, nullptr, elemPos != nullptr ? GetAt(elemPos) : GetEndElem(true));
      return nullptr;
    }
    // A caller may leave elemPos null at the start; the second connector is then paired with the
    // head element, the one that ends there.
    if (elemPos == nullptr) elemPos = GetHeadPosition();
    MLine* passed = elemPos != nullptr ? GetNext(elemPos) : nullptr;
    MLine* next = elemPos != nullptr ? GetAt(elemPos) : nullptr;
    // No element was passed, as in a point strip, so InvalidateAt has to look the neighbours up
    // itself.
    if (passed == nullptr)
      InvalidateAt(c);
    else
      InvalidateAt(c, passed, next);
    return passed;
  }
  MLine* e = AddPointRetLine(x, y, type, false);
  elemPos = GetTailPosition();
  // connPos is now the head again, so handing it back unchanged moves the first point; to append
  // another point the caller passes null.
  connPos = m_lstConnectors.GetHeadPosition();
  return e;
}

MLine* MLineStrip::CloseLoopEx(int type) {
  if (type == MLine::eTypeLine) return StripBase::CloseLoop();
  if (GetCount() == 0 || IsClosedGeom()) return nullptr;
  auto* arc = new MArc(eLineCreateNone);
  // The arc takes over the two end points already in the chain, so the connector list needs no new
  // entry.
  arc->SetP(GetTail()->GetQ());
  arc->SetQ(GetHead()->GetP());
  AddTail(arc);
  // An undefined state is left undefined; only a fixed "open" has to be corrected.
  if (m_nClosed == eTriNo) m_nClosed = eTriYes;
  return arc;
}

MArc* MLineStrip::CloseLoopArc(double curvature) {
  // The static_cast holds because CloseLoopEx, asked for an arc, answers either a new MArc or
  // null.
  auto* arc = static_cast<MArc*>(CloseLoopEx(MLine::eTypeArc));
  if (arc == nullptr) return nullptr;
  arc->SetCurv(curvature, false);
  arc->Init();
  return arc;
}

// The points are copied, so the caller keeps its own. They are read after ClearAll has deleted the
// old connectors and therefore must not be connectors of this strip.
void MLineStrip::DefineTriangle(const Point2D& a, const Point2D& b, const Point2D& c) {
  ClearAll();
  for (const Point2D* p : {&a, &b, &c}) m_lstConnectors.AddTail(new Point2D(p->m_x, p->m_y));
  m_nClosed = eTriYes;
}

// ---- elements of point strips

MLine* MLineStrip::CreateLines() {
  if (!IsPointStrip(false) || m_lstConnectors.GetCount() < 2) return nullptr;
  return CreateElements();
}

MLine* MLineStrip::CreateLines2() {
  if (!IsPointStrip(true) || m_lstConnectors.GetCount() < 2) return nullptr;
  Point2D* before = nullptr;
  for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr;) {
    Point2D* c = m_lstConnectors.GetNext(p);
    if (before != nullptr) AddTail(new MLine(before, c));
    before = c;
  }
  // After the loop `before` is the last connector. Four connectors give three lines, and this one
  // makes the fourth when the strip is closed.
  if (m_nClosed == eTriYes) AddTail(new MLine(before, m_lstConnectors.GetHead()));
  return GetHead();
}

void MLineStrip::DeleteLines() {
  // Without elements only m_nClosed tells an open strip from a closed one, so while it is
  // undefined the elements are kept.
  if (m_nClosed == eTriUndef) return;
  ClearLists(true, false);
}

// ---- clearing

void MLineStrip::ClearAll() {
  Base::ClearAll();
  // The base class does not know the orientation cache, so it is reset here.
  m_nOrientation = eTriUndef;
}

void MLineStrip::RemoveAll() {
  Base::RemoveAll();
  m_nOrientation = eTriUndef;
}

// ---- copies

bool MLineStrip::Replicate(const MLineStrip& src, POSITION from, bool selection) {
  if (&src == this) return false;
  const bool done = Base::Replicate(src, from);
  m_nOrientation = eTriUndef;
  if (done && selection) CopySelectedFlags(src);
  return done;
}

void MLineStrip::CopySelectedFlags(const MLineStrip& src) {
  if (&src == this) return;
  POSITION d = GetHeadPosition();
  POSITION s = src.GetHeadPosition();
  while (d != nullptr && s != nullptr) GetNext(d)->CopyElemt(src.GetNext(s));
  if (GetCount() == 0) return;
  // The elements exist but their connector list is empty; it is rebuilt so that there are points
  // to receive the flags.
  if (m_lstConnectors.GetCount() == 0) UpdateState();
  VynPtrListBase2<Point2D> srcPoints;
  if (src.m_lstConnectors.GetCount() > 0)
    srcPoints.AppendPtrList(src.m_lstConnectors);
  else
    src.ListPoints(srcPoints);
  d = m_lstConnectors.GetHeadPosition();
  s = srcPoints.GetHeadPosition();
  while (d != nullptr && s != nullptr) m_lstConnectors.GetNext(d)->CopyElemt(srcPoints.GetNext(s));
  // The list only borrowed the pointers; the points stay with src.
  srcPoints.RemoveAll();
}

// ---- data words, selection and modification time

void MLineStrip::GetData(std::uint64_t* words) const {
  if (words == nullptr) return;
  for (POSITION p = GetHeadPosition(); p != nullptr;) *words++ = GetNext(p)->GetData();
}

void MLineStrip::SetData(const std::uint64_t* words) {
  if (words == nullptr) return;
  for (POSITION p = GetHeadPosition(); p != nullptr;) GetNext(p)->SetData(*words++);
}

// The words fit back through SetData only while the number and order of the elements are
// unchanged. A strip without elements gives an empty array, not null.
std::unique_ptr<std::uint64_t[]> MLineStrip::PushData() const {
  auto words = std::make_unique<std::uint64_t[]>(static_cast<size_t>(GetCount()));
  GetData(words.get());
  return words;
}

void MLineStrip::SetDataAll(std::uint64_t word) {
  for (POSITION p = GetHeadPosition(); p != nullptr;) GetNext(p)->SetData(word);
}

void MLineStrip::SetSelected(bool flag, bool points) {
  for (POSITION p = GetHeadPosition(); p != nullptr;) GetNext(p)->SetSelected(flag);
  if (!points) return;
  for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr;) m_lstConnectors.GetNext(p)->SetSelected(flag);
}

// Counterpart of PopSelected. The array has one flag per connector at the time of the call, so no
// connector may be added or reordered before the flags are put back. A null result can go straight
// to PopSelected, which then does nothing.
std::unique_ptr<bool[]> MLineStrip::PushSelected(bool apply, bool clear) {
  if (!apply || m_lstConnectors.GetCount() == 0) return nullptr;
  auto flags = std::make_unique<bool[]>(static_cast<size_t>(m_lstConnectors.GetCount()));
  size_t i = 0;
  for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr; ++i) {
    Point2D* c = m_lstConnectors.GetNext(p);
    // The flag is saved before `clear` can wipe it.
    flags[i] = c->IsSelected();
    if (clear) c->ClearSelected();
  }
  return flags;
}

// The answer is the caller's own array, not a copy, and ownership does not change.
const bool* MLineStrip::PopSelected(bool apply, const bool* flags) {
  if (!apply || flags == nullptr || m_lstConnectors.GetCount() == 0) return nullptr;
  size_t i = 0;
  for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr; ++i) m_lstConnectors.GetNext(p)->SetSelected(flags[i]);
  return flags;
}

bool MLineStrip::IsAnyPointSelected() const {
  for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr;)
    if (m_lstConnectors.GetNext(p)->IsSelected()) return true;
  return false;
}

void MLineStrip::SnapSelectionToPoints() {
  if (!IsAnyPointSelected()) return;
  for (POSITION p = GetHeadPosition(); p != nullptr;) GetNext(p)->ClearSelected();
}

// Times are compared as plain numbers from 0 up: connectors at 100 and 250 with an element at 180
// give 250.
DWORD MLineStrip::GetTimeModified() const {
  DWORD t = 0;
  for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr;)
    t = std::max(t, m_lstConnectors.GetNext(p)->GetTimeModified());
  for (POSITION p = GetHeadPosition(); p != nullptr;) t = std::max(t, GetNext(p)->UpdateTimeModified());
  return t;
}

bool MLineStrip::IsModified(DWORD time) const {
  for (POSITION p = GetHeadPosition(); p != nullptr;)
    if (GetNext(p)->IsModified(time)) return true;
  for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr;)
    if (m_lstConnectors.GetNext(p)->IsModified(time)) return true;
  return false;
}

void MLineStrip::SetModifiedNow() {
  for (POSITION p = GetHeadPosition(); p != nullptr;) GetNext(p)->SetModifiedNow();
  for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr;) m_lstConnectors.GetNext(p)->SetModifiedNow();
}

// ---- walking over zero-length elements

namespace {
// Answers the element at pos on entry and leaves pos on the one to visit next. With lengths 2, 0,
// 3 and skipZero, a forward walk from the first element answers it and puts pos on the third.
MLine* WalkEx(const MLineStrip& s, POSITION& pos, bool forward, bool skipZero, bool linked) {
  if (pos == nullptr) return nullptr;
  MLine* e = s.GetAt(pos);
  auto step = [&]() {
    if (linked)
      s.GetNextLinked(pos, forward);
    else
      s.Next(pos, forward);
  };
  step();
  if (!skipZero) return e;
  // The count limits the search to one round, since a linked walk on a closed strip does not run
  // out. With lengths 2, 0, 0 the three checks end on the starting element, so pos can come back
  // to where it was and the caller has to notice that.
  for (INT_PTR left = s.GetCount(); pos != nullptr && left > 0; --left) {
    if (s.GetAt(pos)->GetLength() > TUL_TOL) return e;
    step();
  }
  // One full round found nothing longer than the tolerance; the null position ends the caller's
  // walk, while the current element is still answered.
  pos = nullptr;
  return e;
}
}  // namespace

MLine* MLineStrip::GetNextEx(POSITION& pos, bool skipZero, bool linked) const {
  return WalkEx(*this, pos, true, skipZero, linked);
}

MLine* MLineStrip::GetPrevEx(POSITION& pos, bool skipZero, bool linked) const {
  return WalkEx(*this, pos, false, skipZero, linked);
}

OVO_NAMESPACE_END
