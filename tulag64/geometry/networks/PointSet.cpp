// Point sets: the list protocol of Set, and of Set1D the ownership of what
// its places reach, copying, listing, the network view, welding,
// intersection and subdivision. Strips and regions: PointSetStrips.cpp.
#include "geometry/networks/PointSet.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include "geometry/base/DumpSection.h"
#include "geometry/base/LibState.h"
#include "geometry/base/Point2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/lines/MLineEx.h"
#include "geometry/networks/Area.h"
#include "geometry/networks/NetworkMLine.h"
#include "geometry/networks/NetworkMLineCleaner.h"
#include "geometry/networks/Point2DEx.h"
#include "geometry/networks/PointSetOwnership.h"
#include "geometry/strips/MLineStrip.h"
#include "platform/kernel.h"

// Manages lists of places, each standing for a point, a line or a region, and frees elements by
// reach: one goes when no remaining place leads to it. Append takes the ownership flags off what
// comes in; DropPlaces compares what dropped and remaining places reach and frees the difference.
// Sets that merely borrow places or elements must be emptied with RemoveAll before they are
// destroyed. Welding maps places into point records, builds the network view, lets the cleaner
// change it and rebuilds the places from it. Data words are shared working storage, so Copy saves
// them first and restores them afterwards.
OVO_NAMESPACE_BEGIN

namespace {

// Welding merges points carrying point places within this distance.
constexpr double kWeldTol = 1e-8;

// Both answer null for a place of another kind, and the code below branches on that.
Place0D* PointPlace(Place* p) { return Place0D::Get0D(p); }
Place1D* LinePlace(Place* p) { return Place1D::Get1D(p); }

// The element words of one list of elements, saved and restored with the
// record flag.
void SaveWord(Elemt* e, bool reset, NetworkDataWords& out) {
  // The word alone does not tell a record pointer from a plain number, so the flag is saved with
  // it and decides how RestoreWord puts it back.
  PointDataWords::Entry entry;
  entry.word = e->GetData();
  entry.record = e->HasDataRecord();
  out.push_back(entry);
  if (reset) e->SetData(0);
}

void RestoreWord(Elemt* e, const PointDataWords::Entry& entry) {
  if (entry.record)
    e->SetDataRecord(reinterpret_cast<void*>(static_cast<std::uintptr_t>(entry.word)));
  else
    e->SetData(entry.word);
}

}  // namespace

// ---- what places reach

Area* RegionArea(Place* place) {
  // The dimension alone does not settle the class, so the cast is checked as well.
  if (place == nullptr || place->GetDim() != Place::eDimRegion) return nullptr;
  auto* region = dynamic_cast<Place2D*>(place);
  return region != nullptr ? &region->GetArea() : nullptr;
}

void FreeLineRecord(MLine* line) {
  MLineEx* ex = MLineEx::GetEx(line);
  if (ex == nullptr) return;
  // The word is cleared before the record is deleted, so the line does not carry a dangling
  // pointer.
  line->ClearDataRecord();
  delete ex;
}

// A line reaches its two ends as well. Points go into a set, so an end shared by several lines is
// entered, and later freed, once.
void PlaceReach::AddLine(MLine* line) {
  if (line == nullptr) return;
  lines.insert(line);
  for (int i = 0; i < 2; ++i)
    if (Point2D* e = line->GetEnd2(i)) points.insert(e);
}

void PlaceReach::AddLoop(MLineStrip& loop) {
  for (POSITION pos = loop.GetHeadPosition(); pos != nullptr;) AddLine(loop.GetNext(pos));
  for (POSITION pos = loop.GetConnectors().GetHeadPosition(); pos != nullptr;)
    points.insert(loop.GetConnectors().GetNext(pos));
}

void PlaceReach::AddArea(Area& area) {
  // The outer loop is the area itself and goes with its place; only the holes are objects of their
  // own, entered in strips to be deleted.
  AddLoop(area);
  for (INT_PTR i = 0; i < area.GetHoles().GetSize(); ++i) {
    MLineStrip* hole = area.GetHoles().GetAt(i);
    if (hole == nullptr) continue;
    strips.insert(hole);
    AddLoop(*hole);
  }
}

void PlaceReach::AddPlace(Place* place) {
  if (place == nullptr) return;
  if (Place0D* p = PointPlace(place)) {
    if (p->Pt() != nullptr) points.insert(p->Pt());
  } else if (Place1D* l = LinePlace(place)) {
    AddLine(l->Ln());
  } else if (Area* a = RegionArea(place)) {
    AddArea(*a);
  }
}

void PlaceReach::AddPlaces(const CPtrList& places) {
  for (POSITION pos = places.GetHeadPosition(); pos != nullptr;) AddPlace(static_cast<Place*>(places.GetNext(pos)));
}

// Everything to go is picked before anything is freed, since the comparison needs all elements
// alive. If line A-B is dropped and line B-C is kept, A-B and A are freed while B stays.
void PlaceReach::FreeExcept(const PlaceReach& keep) const {
  std::vector<MLine*> goneLines;
  std::vector<Point2D*> gonePoints;
  for (MLine* l : lines)
    if (!keep.Reaches(l)) goneLines.push_back(l);
  for (Point2D* p : points)
    if (!keep.Reaches(p)) gonePoints.push_back(p);
  for (MLine* l : goneLines) {
    FreeLineRecord(l);
    // The ends are this set's: freed below when nothing keeps them.
    l->SetOwnsEnd(0, false);
    l->SetOwnsEnd(1, false);
  }
  // Only records are cleared; a word with a plain value has nothing to free.
  for (Point2D* p : gonePoints)
    if (p->HasDataRecord()) p->ClearExLayer();
  for (MLine* l : goneLines) delete l;
  for (Point2D* p : gonePoints) delete p;
  for (MLineStrip* s : strips) {
    if (keep.strips.count(s) != 0) continue;
    // The lines the strip lists may have been deleted just above, so it is emptied before it goes.
    s->RemoveAll();
    delete s;
  }
}

// ---- Set

void Set::AddElements(unsigned char dim, CPtrList& elements) {
  // Only points and lines can be wrapped here; a larger dim adds nothing. The list is untyped, so
  // the caller must make sure its entries are of the kind dim names.
  if (dim > Place::eDimLine) return;
  for (POSITION pos = elements.GetHeadPosition(); pos != nullptr;) {
    void* e = elements.GetNext(pos);
    if (e == nullptr) continue;
    if (dim == Place::eDimPoint)
      AddTail(new Place0D(static_cast<Point2D*>(e)));
    else
      AddTail(new Place1D(static_cast<MLine*>(e)));
  }
}

// The flag any decides what a dim above eDimLine means. FindPlaceGeom passes true, so that
// eDimRegion matches a place of whatever kind; counting, listing and the word functions pass false
// and then match nothing.
bool Set::HasDim(const Place* place, unsigned char dim, bool any) {
  if (place == nullptr) return false;
  if (dim > Place::eDimLine) return any;
  return place->GetDim() == dim;
}

POSITION Set::FindPlaceGeom(Point2D& p, unsigned char dim) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    // GetNext moves pos on, so the position of the place under test is kept separately.
    const POSITION at = pos;
    Place* place = GetNext(pos);
    if (HasDim(place, dim, true) && place->IsIn(p)) return at;
  }
  return nullptr;
}

int Set::GetPlaceCount(unsigned char dim) const {
  int n = 0;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;)
    if (HasDim(GetNext(pos), dim, false)) ++n;
  return n;
}

// Entries carry no reference to their element: PopData matches them by list order. The set must
// therefore not gain, lose or reorder places of this dim in between.
NetworkDataWords* Set::PushData(unsigned char dim, bool reset) {
  auto* words = new NetworkDataWords;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    Place* place = GetNext(pos);
    if (HasDim(place, dim, false) && place->GetElem() != nullptr) SaveWord(place->GetElem(), reset, *words);
  }
  return words;
}

// Takes the words over and deletes them, so each PushData result can be used once.
void Set::PopData(unsigned char dim, NetworkDataWords* words) {
  if (words == nullptr) return;
  size_t i = 0;
  for (POSITION pos = GetHeadPosition(); pos != nullptr && i < words->size();) {
    Place* place = GetNext(pos);
    if (HasDim(place, dim, false) && place->GetElem() != nullptr) RestoreWord(place->GetElem(), (*words)[i++]);
  }
  delete words;
}

// ---- Set1D: ownership

Set1D::~Set1D() { Clear(true); }

void Set1D::DeletePlace(Place* place) {
  if (place == nullptr) return;
  if (Place0D* p = PointPlace(place)) {
    if (p->Pt() != nullptr) {
      Point2DEx* ex = Point2DEx::GetEx(p->Pt());
      // The back link is cleared only when it names this very place, as another place on the same
      // point may have taken it over.
      if (ex != nullptr && ex->GetPlace() == p) ex->SetPlace(nullptr);
    }
  }
  // The element itself is left alone; DropPlaces decides afterwards whether other places still
  // reach it.
  Place::DeleteKeepingElem(place);
}

POSITION Set1D::Append(Place* place) {
  if (place == nullptr) return nullptr;
  // The set alone frees elements. If a line kept the ownership of its ends, deleting it would take
  // away a point that a neighbouring line still uses.
  place->SetOwnsElem(false);
  if (Place1D* l = LinePlace(place)) {
    if (MLine* line = l->Ln()) {
      line->SetOwnsEnd(0, false);
      line->SetOwnsEnd(1, false);
    }
  }
  return AddTail(place);
}

void Set1D::DropPlaces(CPtrList& dropped) {
  if (dropped.IsEmpty()) return;
  // The dropped places must already be out of this list, or their elements would count as kept.
  // Reach is collected while the places exist, because deleting them loses the way to their
  // elements.
  PlaceReach gone;
  gone.AddPlaces(dropped);
  PlaceReach kept;
  kept.AddPlaces(*this);
  for (POSITION pos = dropped.GetHeadPosition(); pos != nullptr;) DeletePlace(static_cast<Place*>(dropped.GetNext(pos)));
  dropped.RemoveAll();
  gone.FreeExcept(kept);
  // The network view may list what went.
  if (m_pNetwork != nullptr) m_pNetwork->RemoveAll_Tul();
}

void Set1D::Clear(bool withNetwork) {
  CPtrList all;
  // With every place moved to the side list nothing remains to keep an element, so DropPlaces
  // frees them all.
  all.AddTail(static_cast<CPtrList*>(this));  // every place
  RemoveAll();
  DropPlaces(all);
  if (withNetwork && m_pNetwork != nullptr) {
    // DropPlaces returns early for an empty set, so the network is emptied here again before it is
    // deleted. With withNetwork false the object stays for the next weld.
    m_pNetwork->RemoveAll_Tul();
    delete m_pNetwork;
    m_pNetwork = nullptr;
  }
}

void Set1D::AddLine(MLine* line) {
  if (line != nullptr) Append(new Place1D(line));
}

void Set1D::AddPoint(Point2D* p) {
  if (p != nullptr) Append(new Place0D(p));
}

void Set1D::AddReplica(Set1D& other) {
  // The elements are duplicated in a set of its own, which is complete before the first place is
  // handed over.
  Set1D copy;
  copy.Copy(other);
  for (POSITION pos = copy.GetHeadPosition(); pos != nullptr;) AddTail(copy.GetNext(pos));
  // Otherwise the copy's destructor would free what now belongs to this set.
  copy.RemoveAll();
}

// ---- copies

void Set1D::Copy(Set1D& other) {
  // Clearing first would destroy the source when a set is copied onto itself.
  if (&other == this) return;
  Clear(false);
  // The words of the point places are zeroed because they are about to tell mapped points from
  // isolated ones.
  NetworkDataWords* pointWords = other.PushData(Place::eDimPoint, true);
  NetworkMLine source;
  other.GetNetwork(source);
  NetworkDataWords* lineWords = source.PushLineData(false);
  NetworkDataWords* nodeWords = source.PushConnectorData();
  NetworkMLine copy;
  copy.Copy(&source, false, true, true);
  for (POSITION pos = copy.GetHeadPosition(); pos != nullptr;) AddLine(copy.GetNext(pos));
  for (POSITION pos = other.GetHeadPosition(); pos != nullptr;) {
    Place0D* p = PointPlace(other.GetNext(pos));
    if (p == nullptr || p->Pt() == nullptr) continue;
    // A line end carries its copy in its word; an isolated point has 0.
    auto* mapped = reinterpret_cast<Point2D*>(static_cast<std::uintptr_t>(p->Pt()->GetData()));
    // With a line A-B and point places on A and C, A's word leads to the copied end, so place and
    // line share it again; C's word is 0 and C is duplicated here.
    AddPoint(mapped != nullptr ? mapped : new Point2D(*p->Pt()));
  }
  // Words come back in the reverse order of saving. The node words were saved after the point
  // words had been zeroed, so restoring them last would leave zeros on the line ends.
  source.PopConnectorData(nodeWords);
  source.PopLineData(lineWords);
  other.PopData(Place::eDimPoint, pointWords);
  // Points the lines do not reach (copies of isolated nodes cannot occur:
  // the view lists only line ends) stay with the copy's network until
  // emptied here.
  source.RemoveAll_Tul();
  copy.RemoveAll_Tul();
}

void Set1D::Copy(Area& area) {
  CopyStrip(area);
  for (INT_PTR i = 0; i < area.GetHoles().GetSize(); ++i)
    if (MLineStrip* hole = area.GetHoles().GetAt(i)) CopyStrip(*hole);
}

void Set1D::CopyStrip(MLineStrip& strip) {
  if (strip.GetCount() == 0) return;
  // A strip of 4 lines has at least 3 joints. With fewer connectors listed the strip's state is
  // brought up to date before it is copied.
  if (strip.GetConnectors().GetCount() + 1 < strip.GetCount()) strip.UpdateState();
  MLineStrip copy(strip);
  for (POSITION pos = copy.GetHeadPosition(); pos != nullptr;) {
    MLine* e = copy.GetNext(pos);
    // Each line contributes its P. In a closed strip that covers every joint, so 3 lines give 3
    // points; an open strip of 3 lines needs its last Q as a fourth.
    AddPoint(e->GetP());
    AddLine(e);
  }
  if (!copy.IsClosed()) AddPoint(copy.GetTail()->GetQ());
  // The copied lines now belong to this set, so the local strip must let go of them.
  copy.RemoveAll();
}

// ---- lists

void Set1D::ListElements(unsigned char dim, CPtrList& out) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    Place* place = GetNext(pos);
    // The list receives the set's own elements, not copies; an element carried by two places
    // appears twice.
    if (HasDim(place, dim, false) && place->GetElem() != nullptr) out.AddTail(place->GetElem());
  }
}

void Set1D::ListElements(unsigned char dim, Elemt::EBool flag, bool value, CPtrList& out) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    Place* place = GetNext(pos);
    if (HasDim(place, dim, false) && place->GetElem() != nullptr && place->GetElem()->IsOn(flag) == value)
      out.AddTail(place->GetElem());
  }
}

void Set1D::ListModifiedElements(unsigned char dim, unsigned long time, bool modified, CPtrList& out) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    Place* place = GetNext(pos);
    if (HasDim(place, dim, false) && place->GetElem() != nullptr &&
        place->GetElem()->IsModified(static_cast<DWORD>(time)) == modified)
      out.AddTail(place->GetElem());
  }
}

void Set1D::ListPlaces(unsigned char dim, CPtrList& out) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    Place* place = GetNext(pos);
    // Unlike ListElements, this includes places without an element.
    if (HasDim(place, dim, false)) out.AddTail(place);
  }
}

// ---- network and validity

void Set1D::GetNetwork(NetworkMLine& net) const {
  // The lines are added to whatever net already holds, and they stay this set's property: a caller
  // empties net with RemoveAll_Tul before it goes.
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    Place1D* l = LinePlace(GetNext(pos));
    if (l != nullptr && l->Ln() != nullptr) net.AddTail(l->Ln());
  }
  net.UpdateState();
}

bool Set1D::IsValid() const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;)
    if (!GetNext(pos)->IsValid()) return false;
  return true;
}

bool Set1D::IsValidEx() const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    Place1D* l = LinePlace(GetNext(pos));
    if (l == nullptr || l->Ln() == nullptr) continue;
    for (int i = 0; i < 2; ++i) {
      Point2D* end = l->Ln()->GetEnd2(i);
      if (end == nullptr) continue;
      const POSITION at = FindPlaceGeom(*end, Place::eDimPoint);
      // An end with no point place at its position is accepted. What fails is an end whose
      // position is marked by a place on a different point object.
      if (at != nullptr && PointPlace(GetAt(at))->Pt() != end) return false;
    }
  }
  return true;
}

void Set1D::MapPoints() {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    Place0D* p = PointPlace(GetNext(pos));
    if (p == nullptr || p->Pt() == nullptr) continue;
    // A point whose word holds a plain value gets no record and is passed over. When several
    // places share a point, the last one in the list is the one recorded.
    if (Point2DEx* ex = Point2DEx::GetEx(p->Pt(), true)) ex->SetPlace(p);
  }
}

void Set1D::RemovePlaces(Area& area, ETri mode) {
  // Places are unlinked during the walk but freed after it, when the list shows what is really
  // kept. eTriNo drops what lies inside the area, eTriYes what lies outside, and any other mode
  // what is located as touching or opposite.
  CPtrList dropped;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    Place* place = GetNext(pos);
    const MLineStrip::ELocnStrip l = MLineStrip::IntToELocnStrip(place->GetLocationWRT(area));
    bool remove = false;
    if (mode == eTriNo)
      remove = l == MLineStrip::eLocnStripInside;
    else if (mode == eTriYes)
      remove = l == MLineStrip::eLocnStripOutside;
    else
      remove = l == MLineStrip::eLocnStripTouching || l == MLineStrip::eLocnStripOpposite;
    if (!remove) continue;
    RemoveAt(at);
    dropped.AddTail(place);
  }
  DropPlaces(dropped);
}

void Set1D::Dp() {
  DumpSection d(eObjTypePointSet);
  if (!d.IsValid()) return;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    if (ISection* s = GetNext(pos)->CreateDump()) {
      d.AddChild(s);
      s->Release();
    }
  }
  d.SetName(DumpSectionName("Set1D", this));
  ISection* s = d.Detach();
  ShowDump(s, this, -1);
}

// ---- intersection

void Set1D::AddIntersection(Place* a, Place* b) {
  if (a == nullptr || b == nullptr) return;
  Place1D* la = LinePlace(a);
  Place1D* lb = LinePlace(b);
  // Two lines are settled here completely. Past this point at least one argument has to be a point
  // place, otherwise nothing is added.
  if (la != nullptr && lb != nullptr) {
    if (la->Ln() != nullptr && lb->Ln() != nullptr) la->Ln()->CalcIntersection(*lb->Ln(), *this);
    return;
  }
  Place0D* point = PointPlace(a);
  Place* other = b;
  if (point == nullptr) {
    point = PointPlace(b);
    other = a;
  }
  if (point == nullptr || point->Pt() == nullptr) return;
  // The place made here refers to the argument's own point, not to a copy. Intersect relies on
  // this to recognise a foreign point by its address.
  if (other->IsIncident(point)) AddPoint(point->Pt());
}

void Set1D::Intersect(Place* place) {
  if (place == nullptr) return;
  CPtrList collected;
  {
    Set1D found;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) found.AddIntersection(GetNext(pos), place);
    // A point of the argument (a place of another set, or none) is copied:
    // this set owns what it holds.
    Point2D* foreign = PointPlace(place) != nullptr ? PointPlace(place)->Pt() : nullptr;
    for (POSITION pos = found.GetHeadPosition(); pos != nullptr;) {
      Place* p = found.GetNext(pos);
      Place0D* pp = PointPlace(p);
      if (pp != nullptr && pp->Pt() == foreign && foreign != nullptr) {
        // Only the place goes; the point stays with the set it came from.
        DeletePlace(p);
        p = new Place0D(*foreign);
      }
      collected.AddTail(p);
    }
    // The found places refer to points that this set or the argument may still own, so the
    // temporary set must not free them.
    found.RemoveAll();
  }
  // The old places go; what the collected places still reach stays.
  CPtrList old;
  old.AddTail(static_cast<CPtrList*>(this));  // every place
  RemoveAll();
  for (POSITION pos = collected.GetHeadPosition(); pos != nullptr;) Append(static_cast<Place*>(collected.GetNext(pos)));
  DropPlaces(old);
  if (m_pNetwork != nullptr) {
    m_pNetwork->RemoveAll_Tul();
    delete m_pNetwork;
    m_pNetwork = nullptr;
  }
}

bool Set1D::Intersect(Set1D& other) {
  Set1D collection;
  for (POSITION pos = other.GetHeadPosition(); pos != nullptr;) {
    Place* q = other.GetNext(pos);
    Set1D copy;
    // Intersect replaces the contents of the set it is called on, so each place of the other set
    // works on a fresh copy.
    copy.Copy(*this);
    copy.Intersect(q);
    for (POSITION c = copy.GetHeadPosition(); c != nullptr;) collection.AddTail(copy.GetNext(c));
    copy.RemoveAll();
  }
  // The same point can be found once for each place of the other set, for instance where two of
  // its lines meet on a line of this one. Such repeats are welded before the result is copied
  // back.
  collection.MakeValid();
  Clear(true);
  Copy(collection);
  return !IsEmpty();
}

// ---- subdivision

void Set1D::Subdivide(Set1D& cuts) {
  CPtrList dropped;
  for (POSITION pos = cuts.GetHeadPosition(); pos != nullptr;) {
    Place* q = cuts.GetNext(pos);
    Point2D any;
    if (!q->GetAny(any)) continue;
    // The dimension lets a place of any kind match. Only the first place containing the sample
    // point is cut, so a cut is expected to lie within one place. Pieces appended by earlier cuts
    // are searched too.
    const POSITION at = FindPlaceGeom(any, Place::eDimRegion);
    if (at == nullptr) continue;
    Place* p = GetAt(at);
    if (SubtractSubPlace(p, q)) continue;
    RemoveAt(at);
    dropped.AddTail(p);
  }
  DropPlaces(dropped);
  // The set ends up holding the remainders together with copies of the cuts; the cuts themselves
  // stay as they were.
  AddReplica(cuts);
}

// True means that p stays, whole or trimmed; false means that nothing of it is left and the caller
// has to remove it.
bool Set1D::SubtractSubPlace(Place* p, Place* q) {
  if (p == nullptr || q == nullptr) return true;
  Place1D* lp = LinePlace(p);
  Place1D* lq = LinePlace(q);
  if (lp != nullptr && lp->Ln() != nullptr && lq != nullptr) {
    RangeEx covered;
    if (!lp->GetCollinearRange(q, covered) || covered.IsEmpty()) return true;
    RangeEx left;
    lp->GetParamRange(left);
    bool lowerCut = false;
    // Afterwards left holds the piece this line keeps and covered the upper piece, if there are
    // two. Taking 0.3 to 0.6 out of 0 to 1 leaves 0 to 0.3 here and 0.6 to 1 for the copy. Taking
    // out 0 to 0.4 leaves one piece, 0.4 to 1, with the lower end cut.
    const int pieces = left.Subtract(covered, &lowerCut);
    if (pieces == 0) return false;
    if (pieces == 2) {
      // The upper piece: a copy of the line trimmed to it, with a point
      // place on its cut end.
      auto* upper = new Place1D(*lp);
      upper->ModifyToRangeEx(covered);
      Append(upper);
      AddPoint(upper->Ln()->GetP());
    }
    // This line gives up its end on the cut side and is trimmed; the new
    // end gets a point place.
    const unsigned char cutEnd = lowerCut ? 0 : 1;
    MLine* line = lp->Ln();
    if (Point2D* old = line->BifurcateEnd(cutEnd)) {
      // The old end stays with its other users; the new one is this set's.
      (void)old;
    }
    // Trimming comes after the end has been split off, so that lines sharing the old end do not
    // have it moved under them.
    lp->ModifyToRangeEx(left);
    AddPoint(line->GetEnd2(cutEnd));
    return true;
  }
  if (lp != nullptr && lp->Ln() != nullptr) {
    Place0D* point = PointPlace(q);
    if (point != nullptr && point->Pt() != nullptr && lp->IsIncident(q)) {
      // The part beyond the point, if there is one, becomes a place of its own. The cutting point
      // is not added here: it arrives with the copies of the cuts in Subdivide.
      if (Place1D* after = lp->Subtract(*point->Pt())) Append(after);
    }
    return true;
  }
  // A point cannot be trimmed, so it either lies on the cut and goes or stays whole.
  if (PointPlace(p) != nullptr) return !q->IsIncident(p);
  return true;
}

// ---- welding

void Set1D::MakeValid() {
  // The order matters: welding merges points that carry places, so line ends lying on a placed
  // point need their own places first.
  PlaceLineEnds();
  WeldDuplicates();
}

void Set1D::PlaceLineEnds() {
  // The ends are collected beforehand because AddPoint appends to the list that would be walked.
  std::vector<Point2D*> ends;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    Place1D* l = LinePlace(GetNext(pos));
    if (l == nullptr || l->Ln() == nullptr) continue;
    for (int i = 0; i < 2; ++i)
      if (Point2D* e = l->Ln()->GetEnd2(i)) ends.push_back(e);
  }
  for (Point2D* e : ends) {
    const POSITION at = FindPlaceGeom(*e, Place::eDimPoint);
    // An end away from every point place needs none. If a place marks point X at (1, 0) and a line
    // ends there in another point E, E gets a place too, so that the weld can join the two.
    if (at == nullptr) continue;
    Place0D* p = PointPlace(GetAt(at));
    if (p == nullptr) break;
    if (p->Pt() != e) AddPoint(e);
  }
}

void Set1D::WeldDuplicates() { Weld(true); }

void Set1D::Weld(bool removeFolds) {
  // Mapping comes first: the place links in the point records outlast the rebuilding of the
  // network and tell RestoreFromNetwork which nodes had a place.
  MapPoints();
  UpdateNetwork();
  NetworkMLineCleaner cleaner(m_pNetwork);
  if (removeFolds)
    cleaner.Clean(kWeldTol);
  else
    cleaner.MergeNearPoints(kWeldTol, true);
  RestoreFromNetwork(m_pNetwork);
}

void Set1D::UpdateNetwork() {
  if (m_pNetwork == nullptr) m_pNetwork = new NetworkMLine;
  NetworkMLine& net = *m_pNetwork;
  // This empties the network's lists only; the lines and points are the set's and are listed anew
  // below.
  net.RemoveAll_Tul();
  net.SetRecordsReady(false);
  // Records of an earlier weld are rebuilt from scratch: edge records are
  // freed, node records emptied (their places stay).
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    Place1D* l = LinePlace(GetNext(pos));
    if (l != nullptr) FreeLineRecord(l->Ln());
  }
  GetNetwork(net);
  net.SetModifiedNow(0);
  std::unordered_set<Point2D*> listed;
  for (POSITION pos = net.GetNodes().GetHeadPosition(); pos != nullptr;) listed.insert(net.GetNodes().GetNext(pos));
  // The isolated points: point places on points no line reaches.
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    Place0D* p = PointPlace(GetNext(pos));
    // The insertion both tests and records the point, so two places on one isolated point list it
    // once.
    if (p == nullptr || p->Pt() == nullptr || !listed.insert(p->Pt()).second) continue;
    net.GetNodes().AddTail(p->Pt());
  }
  // Runs last, when the node list also includes the isolated points.
  net.InitEx2(false, true);
}

void Set1D::RestoreFromNetwork(NetworkMLine* net) {
  if (net == nullptr) net = m_pNetwork;
  if (net == nullptr) return;
  CPtrList old;
  old.AddTail(static_cast<CPtrList*>(this));  // every place
  RemoveAll();
  PlaceReach before;
  // The reach of the old places is taken before they are deleted; the final comparison needs it to
  // find elements the cleaner left out of the network.
  before.AddPlaces(old);
  // The records still name the old places: they tell which nodes carry one.
  for (POSITION pos = old.GetHeadPosition(); pos != nullptr;)
    Place::DeleteKeepingElem(static_cast<Place*>(old.GetNext(pos)));
  for (POSITION pos = net->GetHeadPosition(); pos != nullptr;) AddLine(net->GetNext(pos));
  for (POSITION pos = net->GetNodes().GetHeadPosition(); pos != nullptr;) {
    Point2D* node = net->GetNodes().GetNext(pos);
    Point2DEx* ex = Point2DEx::GetEx(node);
    // The link is only tested for null. The place it names has already been deleted, so it must
    // not be followed; it is replaced by the new place below.
    if (ex == nullptr || ex->GetPlace() == nullptr) continue;
    auto* place = new Place0D(node);
    Append(place);
    ex->SetPlace(place);
  }
  PlaceReach after;
  after.AddPlaces(*this);
  // The network keeps only what the set still holds.
  if (net == m_pNetwork) {
    for (POSITION pos = net->GetNodes().GetHeadPosition(); pos != nullptr;) {
      // The position is kept before GetNext moves on, so the current entry can be removed without
      // losing the walk.
      const POSITION at = pos;
      if (!after.Reaches(net->GetNodes().GetNext(pos))) net->GetNodes().RemoveAt(at);
    }
    for (POSITION pos = net->GetHeadPosition(); pos != nullptr;) {
      const POSITION at = pos;
      if (!after.Reaches(net->GetNext(pos))) net->RemoveAt(at);
    }
  }
  // Comes after the network has been pruned, so the set's own network lists nothing that is freed
  // here.
  before.FreeExcept(after);
}

OVO_NAMESPACE_END
