// MLinePair (a strip of two arcs) and MLineStripBuilder.
#include "geometry/strips/MLinePair.h"

#include "tulbl64/numeric.h"
#include "tulbl64/ranges.h"

// Holds a strip whose two arcs are members rather than list-owned objects, and a builder that
// feeds points into a strip. The pair registers its arcs with the base strip once, and reaches its
// three points through the arcs' ends, the middle one being the joint. The builder needs Init
// first; each Point call then overwrites the next existing connector, and once these run out
// further calls append.
OVO_NAMESPACE_BEGIN

// ---- MLinePair

MLinePair::MLinePair() : m_arc1(eLineCreateOwned), m_arc2(eLineCreateQ) { Link(); }

MLinePair::MLinePair(const MLinePair& other) : MLineStrip(), m_arc1(eLineCreateOwned), m_arc2(eLineCreateQ) {
  // The new pair links its own arcs and copies only values into them, since the other pair's list
  // entries point at that pair's members.
  Link();
  for (int i = 0; i < 3; ++i) {
    Point2D* to = GetPoint(i);
    const Point2D* from = other.GetPoint(i);
    to->Copy(*from, false);
    to->SetData(from->GetData());
    to->SetSelected(from->IsSelected());
    to->SetModifiedTime(from->GetTimeModified());
  }
  const MArc* from[2] = {&other.m_arc1, &other.m_arc2};
  MArc* to[2] = {&m_arc1, &m_arc2};
  for (int i = 0; i < 2; ++i) {
    to[i]->CopyState(*from[i]);
    to[i]->SetData(from[i]->GetData());
    to[i]->SetSelected(from[i]->IsSelected());
    to[i]->SetModifiedTime(from[i]->GetTimeModified());
  }
}

// Members are destroyed before the base, so the lists are emptied here, while the arcs they point
// to still exist.
MLinePair::~MLinePair() {
  Point2D* last = m_arc2.GetQ();
  // Detached before the delete, so that m_arc2, destroyed after this body, holds no dangling end
  // point.
  m_arc2.SetQ(nullptr);
  delete last;
  // The lists only hold the members' pointers.
  RemoveAll();
}

void MLinePair::Link() {
  AddLine(&m_arc1);
  AddLine(&m_arc2);
}

MArc* MLinePair::GetLineAt(int i) {
  if (i == 0) return &m_arc1;
  if (i == 1) return &m_arc2;
  return nullptr;
}

Point2D* MLinePair::GetPoint(int i) const {
  switch (i) {
    case 0:
      return m_arc1.GetP();
    case 1:
      return m_arc1.GetQ();
    case 2:
      return m_arc2.GetQ();
    default:
      return nullptr;
  }
}

void MLinePair::GetAdjoinedAttributes(int i, MArc* arcs[2], Point2D* points[3]) {
  if (arcs == nullptr || points == nullptr) return;
  // Cleared first, so an index outside 0 to 2 yields only nulls. Slots follow the place in the
  // pair, not the distance from point i: index 2 fills arcs[1] and leaves arcs[0] null.
  arcs[0] = arcs[1] = nullptr;
  points[0] = points[1] = points[2] = nullptr;
  if (i == 0) {
    arcs[0] = &m_arc1;
    points[0] = GetPoint(0);
    points[1] = GetPoint(1);
  } else if (i == 1) {
    arcs[0] = &m_arc1;
    arcs[1] = &m_arc2;
    for (int k = 0; k < 3; ++k) points[k] = GetPoint(k);
  } else if (i == 2) {
    arcs[1] = &m_arc2;
    points[1] = GetPoint(1);
    points[2] = GetPoint(2);
  }
}

void MLinePair::Reset() {
  for (int i = 0; i < 3; ++i) {
    Point2D* p = GetPoint(i);
    p->SetData(0);
    // The points land at (0, 0), (1, 0) and (2, 0), so neither arc has coinciding ends when it is
    // flattened below.
    p->Set(static_cast<double>(i), 0.0);
  }
  for (MArc* arc : {&m_arc1, &m_arc2}) {
    arc->MakeFlat();
    arc->ResetMin();
  }
}

// Shifts an outer point by a full turn in y, never the joint, which would alter the other arc as
// well. At most one arc is treated per call: true after the first means the second was not
// examined.
bool MLinePair::FixupS1() {
  auto turn = [](Point2D* p) { p->m_y += p->m_y >= 0.0 ? -TUL_2PI : TUL_2PI; };
  Point2D* p0 = GetPoint(0);
  Point2D* p1 = GetPoint(1);
  Point2D* p2 = GetPoint(2);
  if (RangeS1(p0->m_y, p1->m_y).IsSingular()) {
    turn(p0);
    m_arc1.ResetMin();
    return true;
  }
  if (RangeS1(p1->m_y, p2->m_y).IsSingular()) {
    turn(p2);
    m_arc2.ResetMin();
    return true;
  }
  return false;
}

// ---- MLineStripBuilder

void MLineStripBuilder::Construct() {
  m_pStrip = nullptr;
  m_posConnector = nullptr;
  m_posElement = nullptr;
  m_nSpare = 0;
}

void MLineStripBuilder::Init(MLineStrip* strip) {
  if (strip == nullptr) return;
  m_pStrip = strip;
  m_nSpare = 0;
  m_posElement = nullptr;
  // An empty strip gives a null position, so the first Point call already appends.
  m_posConnector = strip->GetConnectors().GetHeadPosition();
}

void MLineStripBuilder::Point(double x, double y, int type) {
  if (m_pStrip == nullptr) return;
  auto& connectors = m_pStrip->GetConnectors();
  if (m_posConnector != nullptr) {
    // Must be read before GetNext, which moves the cursor on and makes it null after the last
    // connector. With three connectors, calls one to three overwrite and the fourth appends.
    const bool first = m_posConnector == connectors.GetHeadPosition();
    Point2D* c = connectors.GetNext(m_posConnector);
    c->Set(x, y);
    // On the first call the element cursor stays null, on the second it takes the head element,
    // and from the third it advances by one.
    if (m_posElement != nullptr)
      m_pStrip->GetNext(m_posElement);
    else if (!first)
      m_posElement = m_pStrip->GetHeadPosition();
    // The element cursor stands on the element that ends at c (one behind
    // the connectors); the one after it starts there. At the head connector
    // the head element starts there and, for a closed chain, the tail ends
    // there.
    MLine* before = nullptr;
    MLine* after = nullptr;
    if (first) {
      after = m_pStrip->GetEndElem(true);
      before = m_pStrip->GetEndElem(false);
    } else if (m_posElement != nullptr) {
      // A copy is advanced, so m_posElement itself stays on the element ending at c for the next
      // call.
      POSITION p = m_posElement;
      before = m_pStrip->GetNext(p);
      after = p != nullptr ? m_pStrip->GetAt(p) : nullptr;
    }
    if (before == nullptr && after == nullptr)
      m_pStrip->InvalidateAt(c);
    else
      m_pStrip->InvalidateAt(c, before, after);
    return;
  }
  m_pStrip->AddPoint(x, y, type, false);
  m_posConnector = nullptr;
  m_posElement = nullptr;
}

OVO_NAMESPACE_END
