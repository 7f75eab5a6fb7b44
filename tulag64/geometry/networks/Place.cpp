// Places: the base protocol and its factory, point places and line places
// (construction, ownership, incidence, location against areas, pieces).
#include "geometry/networks/Place.h"

#include "geometry/arcs/MArc.h"
#include "geometry/base/DumpSection.h"
#include "geometry/base/Elemt.h"
#include "geometry/base/LibState.h"
#include "geometry/lines/Frame2D.h"
#include "geometry/strips/MLineStrip.h"

OVO_NAMESPACE_BEGIN

namespace {

// A new line of the kind with ends of its own (freed with it).
MLine* NewLine(unsigned char type) {
  return MLine::Create(eLineCreateOwned, Place1D::ByteToELineElemType(type));
}

// p against the region a loop encloses, whatever the loop's sense: 3
// inside, 4 outside, 1 or 2 on the loop, 0 for a loop that is not closed.
// (A clockwise loop, asked without orientation, answers 4 everywhere off
// it; asked with orientation, it answers for the region outside it.)
MLineStrip::ELocn LocateInLoop(MLineStrip& loop, const Point2D& p) {
  const bool clockwise = loop.GetOrientation() == eTriNo;
  const MLineStrip::ELocn l = loop.MLineStrip::GetPointLocation(p, clockwise, nullptr, TUL_TOL);
  if (!clockwise) return l;
  if (l == MLineStrip::eLocnInside) return MLineStrip::eLocnOutside;
  if (l == MLineStrip::eLocnOutside) return MLineStrip::eLocnInside;
  return l;
}

bool OnLoop(MLineStrip::ELocn l) { return l == MLineStrip::eLocnOnElement || l == MLineStrip::eLocnAtVertex; }

// A line against the region a loop encloses, whatever the loop's sense. A
// counter-clockwise loop answers with the strip's line location. A
// clockwise loop does too when the line runs along it (2, 3); otherwise,
// since the strip's location (not oriented) sees such a loop as holding
// nothing, the ends located by LocateInLoop decide as the strip's location
// decides: one end on the loop, the other end's side; both off it, inside
// (1), outside (4) or crossing (6); both on it, the line's middle.
MLineStrip::ELocnStrip LocateLineInLoop(MLineStrip& loop, MLine& line) {
  const MLineStrip::ELocnStrip l = loop.GetLineLocation(line);
  if (loop.GetOrientation() != eTriNo || l == MLineStrip::eLocnStripTouching || l == MLineStrip::eLocnStripOpposite ||
      line.GetP() == nullptr || line.GetQ() == nullptr)
    return l;
  auto side = [](MLineStrip::ELocn e) {
    return e == MLineStrip::eLocnInside ? MLineStrip::eLocnStripInside : MLineStrip::eLocnStripOutside;
  };
  const MLineStrip::ELocn p = LocateInLoop(loop, *line.GetP());
  const MLineStrip::ELocn q = LocateInLoop(loop, *line.GetQ());
  if (OnLoop(p) != OnLoop(q)) return side(OnLoop(p) ? q : p);
  if (!OnLoop(p)) return p == q ? side(p) : MLineStrip::eLocnStripCrossing;
  Point2D mid;
  line.GetPoint(0.5, mid);
  const MLineStrip::ELocn m = LocateInLoop(loop, mid);
  return OnLoop(m) ? MLineStrip::eLocnStripTouching : side(m);
}

}  // namespace

MLineStrip::ELocn LocateInArea(Area& area, const Point2D& p) {
  const MLineStrip::ELocn outer = LocateInLoop(area, p);
  if (outer != MLineStrip::eLocnInside) return outer;
  Area::HoleArray& holes = area.GetHoles();
  for (INT_PTR i = 0; i < holes.GetSize(); ++i) {
    const MLineStrip::ELocn l = LocateInLoop(*holes.GetAt(i), p);
    if (l == MLineStrip::eLocnInside) return MLineStrip::eLocnOutside;
    if (l != MLineStrip::eLocnOutside) return l;
  }
  return MLineStrip::eLocnInside;
}

namespace {

// The strip code of an area's point location: inside 1, outside 4, on the
// boundary (or undecided) 2.
std::uint8_t ToPlaceLocation(MLineStrip::ELocn l) {
  if (l == MLineStrip::eLocnInside) return MLineStrip::eLocnStripInside;
  if (l == MLineStrip::eLocnOutside) return MLineStrip::eLocnStripOutside;
  return MLineStrip::eLocnStripTouching;
}

}  // namespace

// ---- Place

Place* Place::Create(unsigned char dimension) {
  switch (dimension) {
    case eDimPoint:
      return new Place0D();
    case eDimLine:
      return new Place1D();
    case eDimRegion:
      return new Place2D();
    default:
      return nullptr;
  }
}

void Place::DeleteKeepingElem(Place* place) {
  if (place == nullptr) return;
  place->m_bOwnsElem = false;
  delete place;
}

Place::~Place() = default;

bool Place::IsIntersection(MLine* /*line*/) { return false; }
void Place::ToLocal(Frame2D& /*frame*/) {}

Place* Place::Replicate() {
  Place* copy = Create(m_nDim);
  if (copy != nullptr) copy->Copy(this);
  return copy;
}

bool Place::IsValid() {
  if (m_pElem == nullptr) return false;
  if (m_nDim == eDimPoint) return dynamic_cast<Point2D*>(m_pElem) != nullptr;
  if (m_nDim == eDimLine) return dynamic_cast<MLine*>(m_pElem) != nullptr;
  return false;
}

ISection* Place::CreateDump() { return nullptr; }
bool Place::IsIncident(Place* /*other*/) { return false; }
bool Place::IsSameGeom(Place* /*other*/) { return false; }
bool Place::IsIn(Point2D& /*p*/) { return false; }
bool Place::GetAny(Point2D& /*out*/) { return false; }
std::uint8_t Place::GetLocationWRT(Area& /*area*/) { return 0; }
bool Place::Merge(Place* /*other*/) { return false; }
void Place::Pr() {}
void Place::Copy(Place* /*other*/) {}

// ---- Place0D

Place0D::Place0D() { m_nDim = eDimPoint; }

Place0D::Place0D(Point2D* p) : Place0D() { SetElem(p, false); }

Place0D::Place0D(const Point2D& p) : Place0D() { SetElem(new Point2D(p), true); }

Place0D::~Place0D() {
  if (m_bOwnsElem) delete Pt();
  SetElem(nullptr, false);
}

Place0D* Place0D::Get0D(Place* place) {
  return place != nullptr && place->GetDim() == eDimPoint ? static_cast<Place0D*>(place) : nullptr;
}

Point2D* Place0D::Pt() const { return static_cast<Point2D*>(m_pElem); }

bool Place0D::IsValid() { return Place::IsValid() && static_cast<const Point2D*>(Pt())->IsValid(); }

ISection* Place0D::CreateDump() {
  const Point2D* p = Pt();
  if (p == nullptr) return nullptr;
  ISection* s = CreatePointDump(p->m_x, p->m_y, this);
  if (s != nullptr) NameDump(s, "Place0D", this);
  return s;
}

void Place0D::Dp() { ShowDump(CreateDump(), this, 1); }

bool Place0D::IsIncident(Place* other) { return Get0D(other) != nullptr && IsSameGeom(other); }

bool Place0D::IsSameGeom(Place* other) {
  const Place0D* o = Get0D(other);
  return o != nullptr && Pt() != nullptr && o->Pt() != nullptr && Pt()->IsSame(o->Pt(), TUL_TOL);
}

bool Place0D::IsIn(Point2D& p) { return Pt() != nullptr && Pt()->IsSame(&p, TUL_TOL); }

bool Place0D::GetAny(Point2D& out) {
  if (Pt() == nullptr) return false;
  // Copy leaves moves under 1e-10 out; the coordinates are taken exactly.
  out.Copy(*Pt(), false);
  out.Set(Pt()->m_x, Pt()->m_y);
  return true;
}

std::uint8_t Place0D::GetLocationWRT(Area& area) {
  if (Pt() == nullptr) return MLineStrip::eLocnStripUndef;
  return ToPlaceLocation(LocateInArea(area, *Pt()));
}

void Place0D::Copy(Place* other) {
  const Place0D* o = Get0D(other);
  if (o == nullptr || o->Pt() == nullptr || o == this) return;
  if (Pt() == nullptr) SetElem(new Point2D(), true);
  Pt()->Set(o->Pt()->m_x, o->Pt()->m_y);
}

// ---- Place1D

Place1D::Place1D() { m_nDim = eDimLine; }

Place1D::Place1D(unsigned char type) : Place1D() { Create(type); }

Place1D::Place1D(unsigned char type, double x1, double y1, double x2, double y2) : Place1D(type) {
  Ln()->SetP(x1, y1);
  Ln()->SetQ(x2, y2);
}

Place1D::Place1D(MLine* line) {
  if (line == nullptr) return;
  m_nDim = eDimLine;
  SetElem(line, true);
}

Place1D::Place1D(Place1D& other) : Place1D() { Copy(other); }

Place1D::~Place1D() { SetLine(nullptr, false); }

ELineElemType Place1D::ByteToELineElemType(unsigned char type) {
  return type == 1 ? eLineElemArc : eLineElemStraight;
}

Place1D* Place1D::Get1D(Place* place) {
  return place != nullptr && place->GetDim() == eDimLine ? static_cast<Place1D*>(place) : nullptr;
}

MLine* Place1D::Ln() const { return static_cast<MLine*>(m_pElem); }

void Place1D::SetLine(MLine* line, bool owns) {
  MLine* old = Ln();
  const bool ownedOld = m_bOwnsElem;
  SetElem(line, owns);
  if (ownedOld && old != line) delete old;
}

void Place1D::Construct() {
  m_nDim = eDimLine;
  SetLine(nullptr, false);
}

void Place1D::Create(unsigned char type) {
  if (Ln() != nullptr && Ln()->GetType() == ByteToELineElemType(type)) return;
  SetLine(NewLine(type), true);
}

void Place1D::Copy(Place1D& other) {
  if (&other == this || other.Ln() == nullptr) return;
  Create(static_cast<unsigned char>(other.Ln()->GetType()));
  CopyGeom(other);
}

void Place1D::Copy(MLine* line) {
  if (line == nullptr || line == Ln()) return;
  Create(static_cast<unsigned char>(line->GetType()));
  Ln()->CopyAllGeom(*line);
}

void Place1D::Copy(Place* other) {
  if (Place1D* o = Get1D(other)) Copy(*o);
}

void Place1D::CopyGeom(Place1D& other) {
  if (Ln() != nullptr && other.Ln() != nullptr && Ln() != other.Ln()) Ln()->CopyAllGeom(*other.Ln());
}

MLine* Place1D::ReplicateLine() {
  return Ln() != nullptr ? NewLine(static_cast<unsigned char>(Ln()->GetType())) : nullptr;
}

bool Place1D::IsValid() { return Place::IsValid() && Ln()->IsValidEx(); }

ISection* Place1D::CreateDump() {
  if (Ln() == nullptr) return nullptr;
  ISection* s = Ln()->CreateDump(false);
  if (s != nullptr) NameDump(s, "Place1D", this);
  return s;
}

bool Place1D::IsIn(Point2D& p) {
  return Ln() != nullptr && Ln()->GetPointLocation(p, TUL_TOL) == MLine::eLocnInside;
}

bool Place1D::IsIncident(Place* other) {
  const Place0D* o = Place0D::Get0D(other);
  return o != nullptr && o->Pt() != nullptr && IsIn(*o->Pt());
}

bool Place1D::GetAny(Point2D& out) {
  Ln()->GetPoint(0.5, out);
  return true;
}

std::uint8_t Place1D::GetLocationWRT(Area& area) {
  if (Ln() == nullptr) return MLineStrip::eLocnStripUndef;
  const MLineStrip::ELocnStrip outer = LocateLineInLoop(area, *Ln());
  if (outer >= MLineStrip::eLocnStripTouching) return static_cast<std::uint8_t>(outer);
  Area::HoleArray& holes = area.GetHoles();
  for (INT_PTR i = 0; i < holes.GetSize(); ++i) {
    const MLineStrip::ELocnStrip l = LocateLineInLoop(*holes.GetAt(i), *Ln());
    // Inside a hole is outside the area.
    if (l == MLineStrip::eLocnStripInside) return MLineStrip::eLocnStripOutside;
    if (l != MLineStrip::eLocnStripOutside && l != MLineStrip::eLocnStripUndef) return static_cast<std::uint8_t>(l);
  }
  return MLineStrip::eLocnStripInside;
}

bool Place1D::GetCollinearRange(Place* other, RangeEx& range) {
  Place1D* o = Get1D(other);
  if (o == nullptr || o->Ln() == nullptr || Ln() == nullptr) return false;
  Ln()->GetCollinearRange(*o->Ln(), range);
  return true;
}

void Place1D::GetParamRange(RangeEx& range) {
  range.Set(0.0, Ln()->GetLength());
  range.SetFlags(0);
}

void Place1D::ModifyToRange(RangeR1& range) {
  MLine* line = Ln();
  if (line == nullptr) return;
  Point2D start;
  line->GetPointNatural(range.GetMin(), start);
  line->ModifyEndPosition(1, range.GetMax());
  line->ModifyEnd2(true, start, false);
}

void Place1D::ModifyToRangeEx(RangeEx& range) { ModifyToRange(range); }

void Place1D::SetEnd(unsigned char end, double x, double y) {
  if (Ln() == nullptr || end > 1) return;
  if (end == 0)
    Ln()->SetP(x, y);
  else
    Ln()->SetQ(x, y);
}

Place1D* Place1D::Subtract(Point2D& p) {
  MLine* line = Ln();
  if (line == nullptr) return nullptr;
  const bool ownsQ = line->OwnsEnd(1);
  MLine* second = nullptr;
  if (line->GetType() == eLineElemArc) {
    // The arc's own break keeps both parts on its circle.
    auto* rest = new MArc(eLineCreateP);
    static_cast<MArc*>(line)->BreakAtPoint(p, rest);
    second = rest;
  } else {
    second = line->BreakAtPoint(p);
  }
  if (ownsQ) {
    // A line with ends of its own gives both parts ends of their own: the
    // cut point stays this line's Q, the second part gets a copy.
    line->SetOwnsEnd(1, true);
    second->BifurcateEnd(0);
    second->SetOwnsEnd(0, true);
  }
  return new Place1D(second);
}

OVO_NAMESPACE_END
