// The straight segment: construction, ownership of the ends, copying,
// persistence and dumps. The segment's geometry is in MLineGeometry.cpp.
#include "geometry/lines/MLine.h"

#include <cmath>

#include "geometry/base/DumpSection.h"
#include "geometry/base/LibState.h"

// Holds a segment as two Point2D pointers that neighbouring lines may share, with a two-bit mask
// saying which of them the line frees. Construction, copying and loading come down to one choice
// per end: copy the point's coordinates, or take its pointer. Coordinates are written in place, so
// whatever shares the point sees them, while a changed pointer also changes what the mask covers.
// Push, pop and modified stamps are passed on to the ends, and the dump code draws the line for
// debugging.
OVO_NAMESPACE_BEGIN

// Registered by the library start-up, after the arcs.
IMPLEMENT_SERIAL_NOINIT(MLine, LineElem, VERSIONABLE_SCHEMA | 19)

MLine::MLine(Point2D* p, Point2D* q) : m_pP(p), m_pQ(q) {}

MLine::MLine(ELineCreate mode) { CreateAttributes(mode); }

// A new line owns nothing, so Copy takes both pointers here and cannot fail. During construction
// the call resolves to MLine's own Copy, even for a derived object.
MLine::MLine(const MLine& other) : LineElem() {
  if (other.m_nOwned != 0)
    TakeOwnCopiesOf(other);
  else
    Copy(other);
}

MLine& MLine::operator=(const MLine& other) {
  if (this == &other) return *this;
  // A target that owns an end goes through Copy instead, which keeps that point's address and
  // changes only its coordinates.
  if (m_nOwned == 0 && other.m_nOwned != 0)
    TakeOwnCopiesOf(other);
  else
    Copy(other);
  return *this;
}

MLine::~MLine() { FreeOwnedEnds(); }

// Expects a line without ends, because the pointers are overwritten without freeing. Only
// eLineCreateOwned sets the mask; points made by the other modes are not freed by the line.
void MLine::CreateAttributes(ELineCreate mode) {
  if (mode == eLineCreateP || mode == eLineCreateBoth || mode == eLineCreateOwned) m_pP = new Point2D;
  if (mode == eLineCreateQ || mode == eLineCreateBoth || mode == eLineCreateOwned) m_pQ = new Point2D;
  if (mode == eLineCreateOwned) SetOwned(3);
}

// Keeps the mask and the base class flag in step, so ownership changes go through here rather than
// writing m_nOwned alone.
void MLine::SetOwned(std::uint8_t mask) {
  m_nOwned = mask & 3;
  m_bOwnEnds = m_nOwned != 0;
}

void MLine::SetOwnsEnd(int i, bool owns) {
  if (GetEnd2(i) == nullptr) return;
  const std::uint8_t bit = i == 0 ? 1u : 2u;
  // With both ends owned (mask 3), giving up Q leaves 3 & ~2 = 1, so P is still freed by the line.
  SetOwned(static_cast<std::uint8_t>(owns ? (m_nOwned | bit) : (m_nOwned & ~bit)));
}

// The line is emptied before anything is deleted, so it never holds a pointer to a freed point.
// When both slots hold one point, the q != p test prevents a second delete.
void MLine::FreeOwnedEnds() {
  Point2D* p = m_pP;
  Point2D* q = m_pQ;
  const std::uint8_t owned = m_nOwned;
  m_pP = nullptr;
  m_pQ = nullptr;
  SetOwned(0);
  if ((owned & 1) != 0) delete p;
  if ((owned & 2) != 0 && q != p) delete q;
}

void MLine::TakeOwnCopiesOf(const MLine& src) {
  FreeOwnedEnds();
  std::uint8_t mask = 0;
  if (src.m_pP != nullptr && src.OwnsEnd(0)) {
    m_pP = new Point2D(*src.m_pP);
    mask |= 1;
  } else {
    m_pP = src.m_pP;
  }
  if (src.m_pQ != nullptr && src.OwnsEnd(1)) {
    // If the source uses one point for both ends, the copy does too. Bit 2 then stays clear, so
    // the single new point is freed once, through P.
    m_pQ = src.m_pQ == src.m_pP && (mask & 1) != 0 ? m_pP : new Point2D(*src.m_pQ);
    if (m_pQ != m_pP) mask |= 2;
  } else {
    m_pQ = src.m_pQ;
  }
  SetOwned(mask);
  SetData(src.GetData());
}

// ---- factories

MLine* MLine::CreateMLine(double x, double y) {
  auto* line = new MLine;
  // P stays null; the caller has to supply it before using methods that need both ends.
  line->m_pQ = new Point2D(x, y);
  return line;
}

MLine* MLine::CreateMLine(double x1, double y1, double x2, double y2) {
  return new MLine(new Point2D(x1, y1), new Point2D(x2, y2));
}

MLine* MLine::CreateMLine(ELineCreate mode) {
  auto* line = new MLine;
  if (mode == eLineCreateP || mode == eLineCreateBoth) line->m_pP = new Point2D;
  if (mode == eLineCreateQ || mode == eLineCreateBoth) line->m_pQ = new Point2D;
  return line;
}

// ---- element protocol

void MLine::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    LineElem::Serialize(ar);
    ar.WriteObject(m_pP);
    ar.WriteObject(m_pQ);
    return;
  }
  // A record that fails part-way frees the points it created and leaves the
  // line as it was.
  CArchive::LoadScope scope(ar);
  const ArchivedEnds ends = ReadEnds(ar, scope);
  scope.Commit();
  AdoptEnds(ends);
}

// The read order (flag, P, Q) must match what Serialize stores. A point counts as fresh only if
// this record created it, and a Q identical to P gets no bit of its own.
MLine::ArchivedEnds MLine::ReadEnds(CArchive& ar, const CArchive::LoadScope& scope) {
  ArchivedEnds e;
  ar >> e.claims;  // the LineElem part: the owns-ends byte
  e.p = static_cast<Point2D*>(ar.ReadObject(RUNTIME_CLASS(Point2D)));
  e.q = static_cast<Point2D*>(ar.ReadObject(RUNTIME_CLASS(Point2D)));
  if (e.p != nullptr && scope.Created(e.p)) e.fresh |= 1;
  if (e.q != nullptr && e.q != e.p && scope.Created(e.q)) e.fresh |= 2;
  return e;
}

// Ownership follows the object, not the slot: if the line owned its P and the record names that
// same point as Q, bit 2 is set and the point survives.
void MLine::AdoptEnds(const ArchivedEnds& ends) {
  Point2D* oldP = m_pP;
  Point2D* oldQ = m_pQ;
  const std::uint8_t oldOwned = m_nOwned;
  std::uint8_t owned = ends.claims ? ends.fresh : 0;
  // An own end that the record names again (a reference to it) stays owned.
  const auto keep = [&](Point2D* old, std::uint8_t bit) {
    if ((oldOwned & bit) == 0 || old == nullptr) return false;
    if (old == ends.p) owned |= 1;
    else if (old == ends.q) owned |= 2;
    else return false;
    return true;
  };
  const bool keepP = keep(oldP, 1);
  // One point in both slots is judged once, by P's bit.
  const bool keepQ = oldQ == oldP ? keepP : keep(oldQ, 2);
  m_pP = ends.p;
  m_pQ = ends.q;
  SetOwned(owned);
  // Deleting comes last, when the new ends and mask are in place and it is known which old points
  // are still used.
  if ((oldOwned & 1) != 0 && !keepP) delete oldP;
  if ((oldOwned & 2) != 0 && oldQ != oldP && !keepQ) delete oldQ;
}

bool MLine::IsSameGeometry(const Elemt* /*other*/) const { return false; }
bool MLine::PopDifferent() { return true; }
CString MLine::GetName() const { return CString("2D line"); }
int MLine::GetStackCount() const { return 0; }
void MLine::Push() {}
void MLine::Pop() {}
bool MLine::Discard() { return false; }
void MLine::ResetStack() {}
void MLine::CopyObject(const Elemt* /*source*/) {}
bool MLine::Init() { return true; }
Elemt::EElemType MLine::GetElemType() const { return eElemTypeMLine; }

void MLine::CopyTo(Elemt* target) const {
  LineElem::CopyTo(target);
  if (target == nullptr || !target->IsKindOf(RUNTIME_CLASS(MLine))) return;
  auto* dst = static_cast<MLine*>(target);
  if (dst == this) return;
  // The target shares this line's ends from now on: ends it owned and lets
  // go of are freed, and it owns none of the shared ones.
  std::uint8_t owned = dst->m_nOwned;
  if (m_pP != nullptr) {
    if ((owned & 1) != 0 && dst->m_pP != m_pP && dst->m_pP != dst->m_pQ) delete dst->m_pP;
    dst->m_pP = m_pP;
    owned &= static_cast<std::uint8_t>(~1u);
  }
  if (m_pQ != nullptr) {
    // dst's P may already have been replaced above. If this line's P is dst's old Q, the
    // comparison with the new P keeps that point alive.
    if ((owned & 2) != 0 && dst->m_pQ != m_pQ && dst->m_pQ != dst->m_pP) delete dst->m_pQ;
    dst->m_pQ = m_pQ;
    owned &= static_cast<std::uint8_t>(~2u);
  }
  dst->SetOwned(owned);
}

bool MLine::Copy(const Elemt* source) {
  // The base part is copied before the type test, so it runs even when the answer is false. False
  // also means that both ends were already shared.
  Elemt::Copy(source);
  if (source == nullptr || !source->IsKindOf(RUNTIME_CLASS(MLine))) return false;
  const auto* src = static_cast<const MLine*>(source);
  if (src->m_pP == m_pP && src->m_pQ == m_pQ) return false;
  Copy(*src);
  return true;
}

// ---- line protocol: copying and state

double MLine::GetDeviation() { return 0.0; }
double MLine::GetCurvature() { return 0.0; }
double MLine::GetCentralAngle() { return 0.0; }
void MLine::CopyState(const MLine& /*src*/) {}
void MLine::MakeFlat() {}
bool MLine::InitSafe(bool /*force*/) { return true; }
bool MLine::IsStraight() const { return true; }
bool MLine::Sample(double /*step*/, CArray<double, double>& /*values*/) { return false; }
MLine* MLine::Create(ELineCreate mode) { return new MLine(mode); }

void MLine::PersistXML(PCExBase& pc) { Elemt::PersistXML(pc); }

// All four ends must exist. The coordinates go into this line's present points whether it owns
// them or not, so neighbours sharing them move as well.
void MLine::CopyAllGeom(MLine& src) {
  m_pP->Copy(*src.m_pP, false);
  m_pQ->Copy(*src.m_pQ, false);
}

bool MLine::Copy(const MLine& src) {
  // Each end by its own ownership: an end the line owns takes src's
  // coordinates, an end it only shares becomes src's pointer. A line that
  // borrowed one end (Copy (src, mode)) must never write into that point,
  // which belongs to another line.
  const bool ownP = OwnsEnd(0);
  const bool ownQ = OwnsEnd(1);
  // Both ends are checked before either is written, so a refusal leaves no half-copied line.
  if ((ownP && (m_pP == nullptr || src.m_pP == nullptr)) || (ownQ && (m_pQ == nullptr || src.m_pQ == nullptr)))
    return false;
  if (ownP)
    m_pP->Copy(*src.m_pP, false);
  else
    m_pP = src.m_pP;
  if (ownQ)
    m_pQ->Copy(*src.m_pQ, false);
  else
    m_pQ = src.m_pQ;
  SetData(src.GetData());
  return true;
}

bool MLine::Copy(const MLine* src, ELineCreate mode) {
  if (src == this || src == nullptr) return false;
  Elemt::Copy(src);
  // An owned end that the line lets go of is freed; the other keeps its
  // owner, so that nothing leaks.
  auto take = [this](Point2D*& slot, Point2D* repl, std::uint8_t bit) {
    if ((m_nOwned & bit) != 0) {
      Point2D* other = bit == 1 ? m_pQ : m_pP;
      // The old point is kept if it is also the replacement or still serves as the other end;
      // deleting it then would leave a dangling pointer.
      if (slot != repl && slot != other) delete slot;
      SetOwned(static_cast<std::uint8_t>(m_nOwned & ~bit));
    }
    slot = repl;
  };
  if (mode == eLineCreateP || mode == eLineCreateBoth) take(m_pP, src->m_pP, 1);
  if (mode == eLineCreateQ || mode == eLineCreateBoth) take(m_pQ, src->m_pQ, 2);
  return false;
}

// ---- ends

double MLine::GetEndCoord(int axis, bool first) const {
  const Point2D* e = first ? m_pP : m_pQ;
  // A missing end reads as 0.0, which cannot be told from a real coordinate of 0.
  if (e == nullptr) return 0.0;
  return axis == 0 ? e->m_x : e->m_y;
}

// Compares objects, not places: a different point at the same coordinates gives -1. A null e
// matches a missing end.
int MLine::FindEnd2(const Point2D* e) const {
  if (e == m_pP) return 0;
  if (e == m_pQ) return 1;
  return -1;
}

unsigned char MLine::FindEndGeometric(const Point2D* e) const {
  if (e == nullptr) return 3;
  // P is tested first, so it wins when both ends lie within the tolerance. The answer 3 means
  // neither.
  if (m_pP != nullptr && m_pP->Dist(e) < TUL_TOL) return 0;
  if (m_pQ != nullptr && m_pQ->Dist(e) < TUL_TOL) return 1;
  return 3;
}

// The index written to which is that of the returned end, not of e: passing P gives 1 and Q. It is
// left unwritten when e is not an end.
Point2D* MLine::GetOtherEnd(const Point2D* e, unsigned char* which) const {
  if (e == nullptr) return nullptr;
  if (e == m_pP) {
    if (which != nullptr) *which = 1;
    return m_pQ;
  }
  if (e == m_pQ) {
    if (which != nullptr) *which = 0;
    return m_pP;
  }
  return nullptr;
}

Point2D* MLine::GetAnotherEnd(const Point2D* e) const {
  if (e == nullptr) return nullptr;
  // A point that is not an end of this line gets P, unlike in GetOtherEnd, which answers null.
  return e != m_pP ? m_pP : m_pQ;
}

// Only a shared object counts, not equal coordinates. Lines that share both ends get this line's
// P.
Point2D* MLine::GetLinkingConnector(const MLine& other) const {
  if (m_pP != nullptr && (m_pP == other.m_pP || m_pP == other.m_pQ)) return m_pP;
  if (m_pQ != nullptr && (m_pQ == other.m_pP || m_pQ == other.m_pQ)) return m_pQ;
  return nullptr;
}

ELineCreate MLine::GetAttribState() const {
  if (m_pP != nullptr && m_pQ != nullptr) return eLineCreateBoth;
  if (m_pP != nullptr) return eLineCreateP;
  if (m_pQ != nullptr) return eLineCreateQ;
  return eLineCreateNone;
}

// Changes the pointer alone. The mask belongs to the slot, so if the line owned that end it will
// now free e; settle this with SetOwnsEnd.
void MLine::SetEnd(unsigned char isQ, Point2D* e) {
  if (isQ != 0)
    m_pQ = e;
  else
    m_pP = e;
}

void MLine::SetP(const Point2D& p) {
  if (m_pP == nullptr) m_pP = new Point2D;
  m_pP->Copy(p, false);
}

void MLine::SetQ(const Point2D& q) {
  if (m_pQ == nullptr) m_pQ = new Point2D;
  m_pQ->Copy(q, false);
}

void MLine::SetP(double x, double y) {
  m_pP->m_x = x;
  m_pP->m_y = y;
}

void MLine::SetQ(double x, double y) {
  m_pQ->m_x = x;
  m_pQ->m_y = y;
}

// At most one slot changes: if both hold old, only P is replaced. The mask stays as it is.
void MLine::ReplaceEnd(Point2D* old, Point2D* repl) {
  if (old == nullptr || repl == nullptr) return;
  if (m_pP == old)
    m_pP = repl;
  else if (m_pQ == old)
    m_pQ = repl;
}

// The end must exist, since it is copied without a test. Neighbours keep the old point, so the
// line comes loose from them at this end.
Point2D* MLine::BifurcateEnd(unsigned char i) {
  Point2D*& slot = i == 0 ? m_pP : m_pQ;
  Point2D* old = slot;
  slot = new Point2D(*old);
  // The new point is not owned; the old one goes to the caller.
  SetOwned(static_cast<std::uint8_t>(m_nOwned & ~(i == 0 ? 1u : 2u)));
  return old;
}

// ---- validity and state

bool MLine::IsValid() const {
  if (m_pP == nullptr || m_pQ == nullptr) return false;
  return static_cast<const Point2D*>(m_pP)->IsValid() && static_cast<const Point2D*>(m_pQ)->IsValid();
}

// The order matters: the length is taken only once both ends are known to exist. Two distinct
// point objects are required.
bool MLine::IsValidEx() const { return IsValid() && !IsZeroLength() && m_pP != m_pQ; }

bool MLine::UpdateModifiedFlags() {
  bool changed = false;
  // The call stands left of the || so that it runs for both ends; with the operands swapped, a
  // change in P would skip Q's update.
  if (m_pP != nullptr) changed = ModifiableBasic::UpdateModified(*m_pP) || changed;
  if (m_pQ != nullptr) changed = ModifiableBasic::UpdateModified(*m_pQ) || changed;
  return changed;
}

// A point used for both ends is pushed once. PopAll applies the same test, so the two must stay
// matched or that point's stack gets out of step. The final Push is virtual and lets a derived
// line save its own state.
void MLine::PushAll() {
  if (m_pP != nullptr) m_pP->Push();
  if (m_pQ != nullptr && m_pQ != m_pP) m_pQ->Push();
  Push();
}

void MLine::PopAll() {
  if (m_pP != nullptr) m_pP->Pop();
  if (m_pQ != nullptr && m_pQ != m_pP) m_pQ->Pop();
  Pop();
}

// ---- dumps

ISection* MLine::BuildDump(bool arrow, bool named) const {
  if (m_pP == nullptr || m_pQ == nullptr) return nullptr;
  DumpSection d(eObjTypeLineStrip);
  std::vector<DumpSection::Xyz> points = {{m_pP->m_x, m_pP->m_y, 0.0}, {m_pQ->m_x, m_pQ->m_y, 0.0}};
  if (arrow) {
    const double length = GetLength();
    Point2D n(m_pQ->m_x - m_pP->m_x, m_pQ->m_y - m_pP->m_y);
    n.Normalize();
    n.MakeOrtho();  // turned by +pi/2
    // The barbs lie 1% of the length to either side of GetPoint(0.9). For P (0, 0) and Q (10, 0)
    // the unit normal (0, 1) becomes (0, 0.1).
    n *= 0.01 * length;
    Point2D g;
    GetPoint(0.9, g);
    points.push_back({g.m_x + n.m_x, g.m_y + n.m_y, 0.0});
    points.push_back({g.m_x - n.m_x, g.m_y - n.m_y, 0.0});
  }
  if (!d.SetPoints(points)) return nullptr;
  // The strip runs from P to Q, out to the left barb, back to Q and out to the right one, so one
  // unbroken line draws the whole arrow.
  if (arrow && !d.AppendIndices({0, 1, 2, 1, 3})) return nullptr;
  for (int c = 0; c < 3; ++c)
    if (!d.SetMaterialColor(c, 0.0, 0.0, 0.0)) return nullptr;
  if (named && !d.SetName(DumpSectionName("MLine", this))) return nullptr;
  return d.Detach();
}

ISection* MLine::CreateDump(bool arrow) { return BuildDump(arrow, false); }

void MLine::Dp() {
  ShowDump(BuildDump(true, true), this, -1);
}

OVO_NAMESPACE_END
