// Positions on line strips: the plain value (copies, lazy updates,
// sameness, regular form) and the strip position (elements and connectors
// around it, walks along the strip, snapping, validity).
#include "geometry/strips/StripPosn.h"

#include <cmath>

#include "geometry/strips/MLineStrip.h"
#include "geometry/strips/StripPointProxy2D.h"

// Keeps a place on a strip as an element plus a distance from its P end; ratio, location, length
// and coordinates are derived from these when asked for. A value of -1.0 marks a number as not yet
// known, so code that changes m_param or the element has to clear what depended on the old one.
// Translate and Translate2 carry a distance across elements with GetLength and leave m_location to
// UpdateLocation. GetProxy turns a finished position into the form in which GetIntersectionType
// compares two strips.
OVO_NAMESPACE_BEGIN

namespace {
constexpr double kValidTol = 1e-9;
// The -1.0 stored by ResetMin fails this test, as does anything from 1e306 up, while a rounding
// error such as -1e-12 still counts as a value.
bool Known(double v) { return v > -TUL_TOL && v < 1e306; }

// Stops a walk that went once round a strip of n elements without covering
// a length of 1e-10 (all its elements are shorter): it would never end.
class RoundGuard {
 public:
  explicit RoundGuard(int n) : m_n(n < 1 ? 1 : n) {}
  // Called with the length of each element left; false once a whole round
  // added up to less than 1e-10.
  bool Go(double length) {
    m_sum += length;
    if (++m_steps < m_n) return true;
    if (m_sum < TUL_TOL) return false;
    m_steps = 0;
    m_sum = 0.0;
    return true;
  }

 private:
  int m_n;
  // With m_n = 3 the calls bring m_steps to 0, 1, 2 and 3, so the sum is first judged on the
  // fourth call and after that on every third.
  int m_steps = -1;
  double m_sum = 0.0;
};
}  // namespace

// ---- StripPosnBase

StripPosnBase::StripPosnBase(bool undefined) {
  Construct();
  if (undefined) m_x = TUL_UNSET;
}

// Reset, Copy and CopyResults leave m_ownerLink as it is, so it has to be cleared here.
void StripPosnBase::Construct() {
  Reset();
  m_ownerLink = 0;
}

void StripPosnBase::Reset() {
  m_element = nullptr;
  m_index = -1;
  m_alternative = nullptr;
  ResetMin();
}

void StripPosnBase::ResetMin() {
  m_ratio = m_param = m_length = -1.0;
  m_location = MLine::eLocnUndef;
  m_x = m_y = 0.0;
  m_stripLink = 0;
  m_result[0] = m_result[1] = m_result[2] = 0;
}

void StripPosnBase::Copy(const StripPosnBase& o) {
  if (&o == this) return;
  m_ratio = o.m_ratio;
  m_param = o.m_param;
  m_length = o.m_length;
  m_element = o.m_element;
  m_index = o.m_index;
  m_location = o.m_location;
  m_x = o.m_x;
  m_y = o.m_y;
  m_stripLink = o.m_stripLink;
  for (int i = 0; i < 3; ++i) m_result[i] = o.m_result[i];
  m_alternative = o.m_alternative;
}

// m_element, m_index, m_alternative and m_result[0] stay as they were; the copied values make
// sense only if both positions stand on the same element.
void StripPosnBase::CopyResults(const StripPosnBase& o) {
  m_ratio = o.m_ratio;
  m_param = o.m_param;
  m_length = o.m_length;
  m_location = o.m_location;
  m_x = o.m_x;
  m_y = o.m_y;
  m_stripLink = o.m_stripLink;
  m_result[1] = o.m_result[1];
  m_result[2] = o.m_result[2];
}

MLine* StripPosnBase::GetElement(const MLineStrip* strip) const {
  if (strip == nullptr || m_element == nullptr) return nullptr;
  return strip->GetAt(m_element);
}

double StripPosnBase::GetLineLength(const MLineStrip* strip) {
  if (m_length > -TUL_TOL) return m_length;
  const MLine* e = GetElement(strip);
  if (e == nullptr) return TUL_UNSET;
  m_length = e->GetLength();
  return m_length;
}

// The first answer is kept until m_location is cleared. A ratio of 0.25 gives eLocnInside and
// 0.99999999995 gives eLocnAtQ.
MLine::ELocn StripPosnBase::GetLocationFromRatio() {
  if (m_location != MLine::eLocnUndef) return m_location;
  if (m_ratio < TUL_TOL)
    m_location = MLine::eLocnAtP;
  else if (m_ratio < 0.9999999999)
    m_location = MLine::eLocnInside;
  else
    m_location = MLine::eLocnAtQ;
  return m_location;
}

// On a shared element the distance decides. Otherwise one position must be at the Q end of an
// element and the other at the P end of its list neighbour, so both need a settled m_location.
bool StripPosnBase::IsSame(const StripPosnBase& o) const {
  if ((m_element != nullptr && m_element == o.m_element) ||
      (m_alternative != nullptr && m_alternative == o.m_alternative))
    return std::fabs(m_param - o.m_param) < TUL_TOL;
  if (m_location == MLine::eLocnInside || o.m_location == MLine::eLocnInside) return false;
  if (m_element == nullptr || o.m_element == nullptr) return false;
  // Neighbours in list order only: the list does not wrap.
  auto* node = reinterpret_cast<CPtrList::CNode*>(m_element);
  if (node->pNext == reinterpret_cast<CPtrList::CNode*>(o.m_element))
    return m_location == MLine::eLocnAtQ && o.m_location == MLine::eLocnAtP;
  if (node->pPrev == reinterpret_cast<CPtrList::CNode*>(o.m_element))
    return m_location == MLine::eLocnAtP && o.m_location == MLine::eLocnAtQ;
  return false;
}

// Across elements the coordinates are compared, so m_x and m_y must have been filled in both
// positions; ResetMin leaves them at 0.0.
bool StripPosnBase::IsSameGeom(const StripPosnBase& o) const {
  if (m_element == o.m_element) return std::fabs(m_param - o.m_param) < TUL_TOL;
  if (m_location == MLine::eLocnInside || o.m_location == MLine::eLocnInside) return false;
  return std::fabs(m_x - o.m_x) < TUL_TOL && std::fabs(m_y - o.m_y) < TUL_TOL;
}

bool StripPosnBase::IsValid() const {
  return m_location >= MLine::eLocnInside && m_location <= MLine::eLocnOnLine &&
         (m_element != nullptr || m_alternative != nullptr);
}

// Gives a point between two elements a single form, the start of the later one. At the tail of an
// open strip eLocnAtQ stays, as there is no element to move to.
void StripPosnBase::MakeRegular(const MLineStrip* strip) {
  if (strip == nullptr || m_element == nullptr) return;
  if (m_location == MLine::eLocnInside || m_location == MLine::eLocnAtP) return;
  if (m_location == MLine::eLocnUndef) {
    UpdateRatioFromParam(strip);
    m_location = zEqual(m_ratio, 1.0) ? MLine::eLocnAtQ : MLine::eLocnInside;
    return;
  }
  if (m_location != MLine::eLocnAtQ) return;
  if (!strip->IsClosed() && m_element == strip->GetTailPosition()) return;
  POSITION next = m_element;
  strip->GetNext(next);
  if (next == nullptr) next = strip->GetHeadPosition();
  m_element = next;
  m_location = MLine::eLocnAtP;
  // The cached length and index belonged to the element just left. m_x and m_y stay because the
  // point itself has not moved.
  m_length = -1.0;
  m_index = -1;
  m_param = 0.0;
  m_ratio = 0.0;
}

void StripPosnBase::SetAtPoint() {
  m_location = MLine::eLocnAtP;
  m_ratio = 0.0;
  m_param = 0.0;
  m_length = -1.0;
  m_result[0] = 0;
}

void StripPosnBase::UpdateParamFromPoint(const MLineStrip* strip) {
  if (Known(m_param)) return;
  const MLine* e = GetElement(strip);
  if (e == nullptr) return;
  const Point2D pt(m_x, m_y);
  m_param = e->GetP()->Dist(&pt);
}

void StripPosnBase::UpdatePointFromParam(const MLineStrip* strip) {
  if (!Known(m_param)) return;
  const MLine* e = GetElement(strip);
  if (e == nullptr) return;
  Point2D pt;
  e->GetPointNatural(m_param, pt);
  SetPoint(pt);
}

void StripPosnBase::UpdateRatioFromParam(const MLineStrip* strip) {
  if (Known(m_ratio) || !Known(m_param)) return;
  const double length = GetLineLength(strip);
  // Distance 2.5 on length 10 gives 0.25. On an element shorter than the tolerance the ratio stays
  // unknown, where StripPosn::UpdateRatio settles for 0.0.
  if (length > TUL_TOL && length < 1e306) m_ratio = m_param / length;
}

void StripPosnBase::UpdateRatioFromPoint(const MLineStrip* strip) {
  if (Known(m_ratio)) return;
  const MLine* e = GetElement(strip);
  if (e == nullptr) return;
  const Point2D pt(m_x, m_y);
  m_param = e->GetP()->Dist(&pt);
  const double length = GetLineLength(strip);
  if (length > TUL_TOL) m_ratio = m_param / length;
}

// ---- StripPosn

StripPosn::StripPosn(MLineStrip* strip, bool placeAtStart) : StripPosn() {
  m_pStrip = strip;
  if (placeAtStart && strip != nullptr && strip->GetCount() > 0) Set2(0, 0.0);
}

StripPosn::StripPosn(const StripPosnBase& base, bool /*flag*/) : StripPosn() { StripPosnBase::Copy(base); }

void StripPosn::ResetOwn() {
  m_nElement = 0;
  m_nSecondLocation = MLine::eLocnUndef;
  m_pStrip = nullptr;
  m_nSecondWord = 0;
  m_bRange = m_bSameAsPrev = 0;
  m_connector = nullptr;
  for (double& v : m_secondValues) v = -1.0;
}

void StripPosn::CopyOwn(const StripPosn& o) {
  m_nElement = o.m_nElement;
  m_pStrip = o.m_pStrip;
  m_nSecondLocation = o.m_nSecondLocation;
  m_nSecondWord = o.m_nSecondWord;
  for (int i = 0; i < 4; ++i) m_secondValues[i] = o.m_secondValues[i];
  m_bRange = o.m_bRange;
  m_bSameAsPrev = o.m_bSameAsPrev;
  m_connector = o.m_connector;
}

void StripPosn::Copy(const StripPosn& o) {
  if (&o == this) return;
  StripPosnBase::Copy(o);
  CopyOwn(o);
}

void StripPosn::CopyResults(const StripPosn& o) {
  StripPosnBase::CopyResults(o);
  m_nElement = o.m_nElement;
  m_nSecondLocation = o.m_nSecondLocation;
  m_nSecondWord = o.m_nSecondWord;
  for (int i = 0; i < 4; ++i) m_secondValues[i] = o.m_secondValues[i];
  m_bRange = o.m_bRange;
  m_bSameAsPrev = o.m_bSameAsPrev;
}

void StripPosn::CopyToFirst() {
  m_location = m_nSecondLocation;
  m_param = m_secondValues[0];
  m_nSecondLocation = MLine::eLocnUndef;
  m_nSecondWord = 0;
  for (double& v : m_secondValues) v = -1.0;
  m_bRange = 0;
}

void StripPosn::Reset() {
  StripPosnBase::Reset();
  ResetOwn();
}

void StripPosn::Set2(int i, double s) {
  m_element = m_pStrip != nullptr ? m_pStrip->FindIndex(i) : nullptr;
  m_param = s;
  m_nElement = i;
  UpdateLocation();
}

// Element 2 at ratio 0.25 gives 2.25: the number counts elements, not length. A negative element
// number gives 0.0.
double StripPosn::GetCombinedParam() {
  if (m_nElement < 0) return 0.0;
  UpdateRatio();
  return m_nElement + m_ratio;
}

// Reads m_ratio as it stands, so both positions need UpdateRatio first. 1.75 against 3.25 gives
// 1.5; the way round a closed strip is not considered.
double StripPosn::Dist(const StripPosn& o) const {
  return std::fabs((o.m_nElement + o.m_ratio) - (m_nElement + m_ratio));
}

double StripPosn::GetLength() {
  if (m_length > -TUL_TOL) return m_length;
  const MLine* e = GetLine();
  if (e == nullptr) return TUL_UNSET;
  m_length = e->GetLength();
  return m_length;
}

// The element before the point is given only at the start of an element; elsewhere, or with
// nothing before it, the answer is null.
MLine* StripPosn::GetLineEx(bool after) const {
  if (after) return GetLine();
  if (m_pStrip == nullptr || m_element == nullptr) return nullptr;
  const bool atStart = Known(m_param) ? std::fabs(m_param) < TUL_TOL : std::fabs(m_ratio) < TUL_TOL;
  if (!atStart) return nullptr;
  POSITION pos = m_element;
  m_pStrip->GetPrevLinked(pos);
  return pos != nullptr ? m_pStrip->GetAt(pos) : nullptr;
}

int StripPosn::GetLineIndex() const {
  const MLine* e = GetLine();
  return e == nullptr ? -1 : m_pStrip->GetIndex(e);
}

// When the position already stands on the end that lies in the walking direction, that end is the
// current point, so the answer comes from the neighbour, or is null if there is none.
Point2D* StripPosn::GetNextConnector(bool forward) const {
  const MLine* e = GetLine();
  if (e == nullptr) return nullptr;
  POSITION pos = m_element;
  if (forward && m_location == MLine::eLocnAtQ) {
    m_pStrip->GetNextLinked(pos);
    return pos != nullptr ? m_pStrip->GetAt(pos)->GetQ() : nullptr;
  }
  if (!forward && m_location == MLine::eLocnAtP) {
    m_pStrip->GetPrevLinked(pos);
    return pos != nullptr ? m_pStrip->GetAt(pos)->GetP() : nullptr;
  }
  return forward ? e->GetQ() : e->GetP();
}

Point2D* StripPosn::GetPoint() const {
  const MLine* e = GetLine();
  if (e == nullptr) return nullptr;
  if (m_location == MLine::eLocnAtP) return e->GetP();
  if (m_location == MLine::eLocnAtQ) return e->GetQ();
  return nullptr;
}

void StripPosn::GetPoint(Point2D& pt) {
  UpdateRatio();
  const MLine* e = GetLine();
  if (e != nullptr) e->GetPoint(m_ratio, pt);
}

bool StripPosn::GetTangentVect(Point2D& v) {
  MLine* e = GetLine();
  if (e == nullptr) return false;
  UpdateRatio();
  return e->GetTangentAt(e->GetLength(0.0, m_ratio), v);
}

bool StripPosn::IsTangential(StripPosn& other, bool* sameDirection) {
  Point2D a;
  Point2D b;
  if (!GetTangentVect(a) || !other.GetTangentVect(b)) return false;
  if (!a.IsCollinear(b, 0.0)) return false;
  if (sameDirection != nullptr) *sameDirection = a.Prod(b) >= 0.0;
  return true;
}

bool StripPosn::Is(const MLine* e, double s) const {
  return e != nullptr && GetLine() == e && std::fabs(m_param - s) < TUL_TOL;
}

bool StripPosn::IsSameGeom(const StripPosn& o, bool mySecond, bool otherSecond) const {
  if (m_element == o.m_element) return std::fabs(m_param - o.m_param) < TUL_TOL;
  if (m_location == MLine::eLocnInside || o.m_location == MLine::eLocnInside) return false;
  const Point2D a = GetPt(mySecond);
  const Point2D b = o.GetPt(otherSecond);
  return std::fabs(a.m_x - b.m_x) < TUL_TOL && std::fabs(a.m_y - b.m_y) < TUL_TOL;
}

bool StripPosn::IsStripHead() const {
  return m_pStrip != nullptr && !m_pStrip->IsClosed() && m_element != nullptr &&
         m_element == m_pStrip->GetHeadPosition() && m_location == MLine::eLocnAtP;
}

bool StripPosn::IsStripTail(bool evenClosed) const {
  return m_pStrip != nullptr && (evenClosed || !m_pStrip->IsClosed()) && m_element != nullptr &&
         m_element == m_pStrip->GetTailPosition() && m_location == MLine::eLocnAtQ;
}

bool StripPosn::IsStripTail2() const {
  if (m_pStrip == nullptr || m_element == nullptr || m_element != m_pStrip->GetTailPosition()) return false;
  return (m_bRange != 0 ? m_nSecondLocation : m_location) == MLine::eLocnAtQ;
}

bool StripPosn::IsStripEnd() const { return IsStripHead() || IsStripTail(false); }

// Yes at the head, no at the tail, undefined anywhere else and on a closed strip. With a single
// element, head and tail are the same node and m_location tells them apart.
ETri StripPosn::IsStripHead2() const {
  if (m_pStrip == nullptr || m_pStrip->IsClosed() || m_element == nullptr) return eTriUndef;
  if (m_element == m_pStrip->GetHeadPosition() && m_location == MLine::eLocnAtP) return eTriYes;
  if (m_element == m_pStrip->GetTailPosition() && m_location == MLine::eLocnAtQ) return eTriNo;
  return eTriUndef;
}

// Cross-checks the stored values without repairing them. An unknown ratio is skipped, so eLocnAtP
// with ratio 0.5 fails while eLocnAtP without a ratio passes.
bool StripPosn::IsValid() {
  if (m_location == MLine::eLocnUndef) return false;
  if (Known(m_param) && m_location == MLine::eLocnInside) {
    const double length = GetLength();
    if (m_param < TUL_TOL || m_param > length - TUL_TOL) return false;
  }
  if (!Known(m_ratio)) return true;
  if (m_ratio > 1.0 + kValidTol) return false;
  if (m_location == MLine::eLocnInside && (m_ratio < kValidTol || m_ratio > 1.0 - kValidTol)) return false;
  if (m_location == MLine::eLocnAtP && std::fabs(m_ratio) > kValidTol) return false;
  if (m_location == MLine::eLocnAtQ && std::fabs(1.0 - m_ratio) > kValidTol) return false;
  return true;
}

MLine* StripPosn::GetNext(bool& stayed) {
  stayed = false;
  if (m_pStrip == nullptr) return nullptr;
  if (m_element == nullptr) {
    if (m_pStrip->GetCount() == 0) return nullptr;
    // The end of a walk leaves m_element null too, so a loop has to stop on the null result or the
    // next call starts again at the head.
    m_element = m_pStrip->GetHeadPosition();
    m_nSecondLocation = MLine::eLocnUndef;
    m_nSecondWord = 0;
    if (m_connector != nullptr) m_connector = m_pStrip->GetConnectors().GetHeadPosition();
    return m_pStrip->GetAt(m_element);
  }
  if (IsSecondPoint()) {
    stayed = true;
    return m_pStrip->GetAt(m_element);
  }
  m_pStrip->GetNext(m_element);
  if (m_connector != nullptr) m_pStrip->GetConnectors().GetNext(m_connector);
  ResetMin();
  if (m_element == nullptr) {
    m_connector = nullptr;
    return nullptr;
  }
  return m_pStrip->GetAt(m_element);
}

void StripPosn::SnapToPoint(double tol) {
  if (m_pStrip != nullptr && m_pStrip->IsConnector()) {
    m_location = MLine::eLocnAtP;
    m_ratio = 0.0;
    m_param = 0.0;
    m_alternative = nullptr;
    return;
  }
  if (m_location == MLine::eLocnAtP) return;
  if (m_param < tol) {
    SetAtPoint();
    return;
  }
  const double length = GetLength();
  if (m_param < length - tol) return;
  if (m_pStrip != nullptr && m_pStrip->IsClosed()) {
    Step(true);
    SetAtPoint();
  } else {
    m_param = length;
    m_ratio = 1.0;
    m_location = MLine::eLocnAtQ;
    m_result[0] = 0;
  }
  m_alternative = nullptr;
}

// Moves element and connector together and drops the cached length; m_param, m_ratio and
// m_nElement are left for the caller to adjust. When there is no further element it returns false
// with m_element already null.
bool StripPosn::Step(bool forward) {
  if (m_pStrip == nullptr || m_element == nullptr) return false;
  m_pStrip->GetNextLinked(m_element, forward);
  if (m_connector != nullptr) m_pStrip->GetNextConnectorLinked(m_connector, forward);
  m_length = -1.0;
  return m_element != nullptr;
}

// Carries the distance over element borders. With elements of length 10, 8 plus 5 becomes 3 on the
// next element, and 2 minus 5 becomes 7 on the previous one.
void StripPosn::Translate(double d) {
  m_param += d;
  if (m_pStrip == nullptr || m_element == nullptr) {
    m_ratio = -1.0;
    return;
  }
  // A closed strip of elements all shorter than 1e-10 would be walked
  // without end: one round at most.
  const int round = static_cast<int>(m_pStrip->GetCount());
  if (d > -TUL_TOL) {
    RoundGuard guard(round);
    double length = GetLength();
    while (m_param > length - TUL_TOL && guard.Go(length)) {
      // Past the open strip's end the walk stops, the last length taken off.
      const bool moved = Step(true);
      m_param -= length;
      if (!moved) break;
      length = GetLength();
    }
  } else {
    RoundGuard guard(round);
    while (m_param < -TUL_TOL) {
      if (!Step(false)) break;
      const double length = GetLength();
      m_param += length;
      if (!guard.Go(length)) break;
    }
  }
  m_ratio = -1.0;
}

// Forward variant that keeps m_nElement in step, as GetCombinedParam needs. A negative d changes
// the distance alone and crosses no border.
void StripPosn::Translate2(double d) {
  m_param += d;
  if (m_pStrip == nullptr || m_element == nullptr || d < 0.0) {
    m_ratio = -1.0;
    return;
  }
  const int round = static_cast<int>(m_pStrip->GetCount());
  RoundGuard guard(round);
  double length = GetLength();
  while (m_param > length - TUL_TOL && guard.Go(length)) {
    // Looks ahead on a copy, because Step would clear m_length, which UpdateRatio still needs once
    // m_element is null.
    POSITION next = m_element;
    m_pStrip->GetNextLinked(next);
    if (next == nullptr) {
      // Off the end of an open strip: counted only when really beyond.
      if (m_param > length + TUL_TOL) {
        // On a last element 2 of length 10, a distance of 13 becomes element 3 with 3 left over,
        // while exactly 10 stays element 2 at 10.
        ++m_nElement;
        m_param -= length;
      }
      m_element = nullptr;
      m_connector = nullptr;
      break;
    }
    Step(true);
    ++m_nElement;
    m_param -= length;
    length = GetLength();
  }
  m_ratio = -1.0;
}

// On length 10, distance 0 gives eLocnAtP, 4 eLocnInside, 10 eLocnAtQ and 12 eLocnUndef. The start
// is tested first, so distance 0 on a tiny element is its start.
void StripPosn::UpdateLocation() {
  const double length = GetLength();
  if (m_param < TUL_TOL)
    m_location = MLine::eLocnAtP;
  else if (m_param < length - TUL_TOL)
    m_location = MLine::eLocnInside;
  else if (m_param < length + TUL_TOL)
    m_location = MLine::eLocnAtQ;
  else
    m_location = MLine::eLocnUndef;
}

void StripPosn::UpdateParam() {
  if (!Known(m_param)) m_param = GetLength() * m_ratio;
}

void StripPosn::UpdateRatio() {
  if (Known(m_ratio)) return;
  // After Translate2 has run off an open strip there is no element, but m_length still holds the
  // last one's. With 3 left over on length 10 the ratio is 0.3, and GetCombinedParam gives 3.3 for
  // element 3.
  const double length = m_element != nullptr ? GetLength() : m_length;
  m_ratio = length < TUL_TOL ? 0.0 : m_param / length;
}

bool StripPosn::MoveToNonZeroLine(bool forward, bool linked) {
  if (m_pStrip == nullptr || m_element == nullptr) return false;
  if (m_location == MLine::eLocnInside) return true;
  if (forward) {
    if (m_pStrip->GetAt(m_element)->GetLength() < TUL_TOL) m_pStrip->GetNextEx(m_element, true, linked);
    return m_element != nullptr;
  }
  POSITION prev = m_element;
  m_pStrip->GetPrevLinked(prev);
  if (prev == nullptr) return false;
  if (m_pStrip->GetAt(prev)->GetLength() < TUL_TOL) {
    POSITION pos = prev;
    m_pStrip->GetPrevEx(pos, true, linked);
    // The walk back ends on an earlier element, so one step forward puts the position on the
    // element that follows it.
    if (pos != nullptr && pos != prev) {
      if (linked)
        m_pStrip->GetNextLinked(pos);
      else
        m_pStrip->GetNext(pos);
    }
    m_element = pos;
  }
  return m_element != nullptr;
}

// Inside an element the corner gets half lines meeting at m_x, m_y, so the coordinates must be
// current. At an end it takes the two neighbouring elements, with a null side where there is no
// neighbour.
void StripPosn::GetCorner(Corner2D& corner) const {
  MLine* e = GetLine();
  if (e == nullptr) return;
  if (m_location == MLine::eLocnInside) {
    corner.CreateLines(corner.IsStandalone());
    MLine* s1 = corner.GetSide(true);
    MLine* s2 = corner.GetSide(false);
    s1->GetP()->Copy(*e->GetP(), false);
    s1->GetQ()->Copy(Point2D(m_x, m_y), false);
    s2->GetQ()->Copy(*e->GetQ(), false);
    s1->CopyState(*e);
    s2->CopyState(*e);
    s1->Init();
    s2->Init();
    return;
  }
  POSITION pos = m_element;
  if (m_location == MLine::eLocnAtQ) {
    m_pStrip->GetNextLinked(pos);
    corner = Corner2D(e, pos != nullptr ? m_pStrip->GetAt(pos) : nullptr);
  } else {
    m_pStrip->GetPrevLinked(pos);
    corner = Corner2D(pos != nullptr ? m_pStrip->GetAt(pos) : nullptr, e);
  }
}

// An inside position passes its element for both sides, which makes IsInternal true, and m_ratio
// must be known because it is handed over as it stands. Without a neighbour at an end there is no
// second side and the answer is false.
bool StripPosn::GetProxy(StripPointProxy2D& proxy) const {
  MLine* e = GetLine();
  if (e == nullptr) return false;
  POSITION pos = m_element;
  switch (m_location) {
    case MLine::eLocnInside:
      proxy = StripPointProxy2D(e, e);
      proxy.m_ratio = m_ratio;
      return true;
    case MLine::eLocnAtP:
      m_pStrip->GetPrevLinked(pos);
      if (pos == nullptr) return false;
      proxy = StripPointProxy2D(m_pStrip->GetAt(pos), e);
      return true;
    case MLine::eLocnAtQ:
      m_pStrip->GetNextLinked(pos);
      if (pos == nullptr) return false;
      proxy = StripPointProxy2D(e, m_pStrip->GetAt(pos));
      return true;
    default:
      return false;
  }
}

// The result is an ECornerLocn as a plain number, or 0 when either position yields no proxy; apex
// is then not written.
int StripPosn::GetIntersectionType(const StripPosn& other, Point2D** apex) const {
  StripPointProxy2D mine;
  StripPointProxy2D theirs;
  if (!GetProxy(mine) || !other.GetProxy(theirs)) return 0;
  return mine.GetProxyLocation(theirs, apex);
}

OVO_NAMESPACE_END
