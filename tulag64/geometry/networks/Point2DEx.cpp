// Point2DEx: attachment to the point's data word, the line array and its
// angular sorting, searches, angles and neighbours, and merging two nodes.
#include "geometry/networks/Point2DEx.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/arcs/Circle2D.h"
#include "geometry/arcs/Corner2D.h"
#include "geometry/lines/MLine.h"

// Keeps the lines meeting at a network node and answers questions about their order, angles and
// far ends. The record sits in the point's data word, so GetEx is the way in from a bare point,
// and the members work outward from the node's point along each listed line. Init sorts by the
// directions DirectionOf supplies; members that pair line i with line i + 1 mean angular
// neighbours only while that order holds. Appending to a non-empty array clears the sorted flag,
// and Merge sorts again itself.
OVO_NAMESPACE_BEGIN

template class ArrayCyclic<MLine>;

// The point link is reset too, but the former point's data word is not touched, so a record stored
// there no longer passes IsValid.
void Point2DEx::Construct() { *this = Point2DEx(); }

// ---- attachment

Point2DEx* Point2DEx::GetEx(Point2D* p, bool create, bool /*unused*/) {
  if (p == nullptr) return nullptr;
  if (p->HasDataRecord()) return static_cast<Point2DEx*>(p->GetDataRecord());
  // A non-zero word without the record flag is a plain value somebody else uses; it must not be
  // overwritten by a new record, even when create is set.
  if (!create || p->GetData() != 0) return nullptr;
  auto* ex = new Point2DEx(p);
  p->SetDataRecord(ex);
  return ex;
}

bool Point2DEx::IsValid(Point2D* p) {
  const Point2DEx* ex = GetEx(p);
  return ex != nullptr && ex->IsValid();
}

bool Point2DEx::IsLinked(Point2D* p, Point2D* q) {
  if (p == nullptr || q == nullptr) return false;
  // The question has a side effect: a point whose word was 0 keeps an empty record afterwards.
  // Only p's list is searched, not q's.
  const Point2DEx* ex = GetEx(p, true);
  return ex != nullptr && ex->FindProxyPoint(q) >= 0;
}

double Point2DEx::DistMax(Point2D* a, Point2D* b) {
  const double d = a->DistMax(b);
  const Point2DEx* ea = GetEx(a);
  const Point2DEx* eb = GetEx(b);
  if (ea == nullptr || eb == nullptr) return d;
  // The depths are subtracted as floats and widened only for the comparison. With d = 1.2 and
  // depths 2.5 and 1.0 the answer is 1.5.
  const float dz = std::fabs(ea->m_fDepth - eb->m_fDepth);
  return std::max(d, static_cast<double>(dz));
}

// ---- checks

bool Point2DEx::IsValid() const {
  // The link has to hold in both directions. A copied record fails here, because the point's word
  // still names the original.
  if (m_pPoint == nullptr || m_pPoint->GetDataRecord() != this) return false;
  for (int i = 0; i < GetCount(); ++i) {
    const MLine* line = m_lines.GetAt(i);
    if (line == nullptr || line->FindEnd2(m_pPoint) < 0) return false;
  }
  return true;
}

bool Point2DEx::IsValid2() {
  if (!IsValid()) return false;
  int index = 0;
  // Fewer than two lines give 1e307, so such a node passes.
  return GetMinAngle(index, nullptr) >= 1e5 * TUL_TOL;
}

// ---- the line array

void Point2DEx::CheckIndex(int i) const {
  if (i < 0 || i >= GetCount()) AfxThrowInvalidArgException();
}

int Point2DEx::After(int i) const {
  CheckIndex(i);
  // With 4 lines, 3 is followed by 4 modulo 4 = 0; with a single line the successor of 0 is 0
  // itself.
  return ZGroup::Factorize(GetCount(), i + 1);
}

void Point2DEx::AddLine(MLine* line) {
  if (line == nullptr) return;
  if (m_lines.GetSize() == 0) {
    m_lines.Add(line);
    return;
  }
  if (m_lines.Find(line) >= 0) return;
  m_lines.Add(line);
  // The new line stands at the end whatever its angle, so the order has to be established again by
  // Init.
  m_bSorted = false;
}

int Point2DEx::RemoveLine(MLine* line) { return glcPtrArrRemove(&m_lines, line); }

void Point2DEx::RemoveLine(int index) {
  CheckIndex(index);
  m_lines.RemoveAt(index);
}

void Point2DEx::Reset() {
  m_lines.RemoveAll();
  m_bSorted = false;
}

void Point2DEx::Init() {
  if (m_bSorted) return;
  // Insertion at the first angle not below the new one: among equal angles
  // a line met later goes first.
  std::vector<double> angles;
  // Parallel to angles: entry k of both belongs to the same line. The member array is overwritten
  // only after every line has been read from it.
  std::vector<MLine*> lines;
  const int n = GetCount();
  angles.reserve(static_cast<size_t>(n));
  lines.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    MLine* line = m_lines.GetAt(i);
    Point2D dir;
    const double a = DirectionOf(line, dir) ? dir.GetPolarAngle() : 0.0;
    // Lines A, B, C at angles 1.0, 0.5, 1.0 give A, then B A, then B C A: C goes before A, its
    // equal.
    const auto at = std::lower_bound(angles.begin(), angles.end(), a) - angles.begin();
    angles.insert(angles.begin() + at, a);
    lines.insert(lines.begin() + at, line);
  }
  for (int i = 0; i < n; ++i) m_lines.SetAt(i, lines[static_cast<size_t>(i)]);
  m_bSorted = true;
}

// ---- directions and far ends

Point2D* Point2DEx::FarEnd(const MLine* line) const {
  return line == nullptr ? nullptr : line->GetOtherEnd(m_pPoint, nullptr);
}

bool Point2DEx::DirectionOf(MLine* line, Point2D& dir) const {
  if (line == nullptr || m_pPoint == nullptr) return false;
  const int end = line->FindEnd2(m_pPoint);
  if (end < 0) return false;
  // The tangent runs from P towards Q. At Q it therefore points into the node and is turned round
  // below to leave it.
  if (!line->GetTangentAt(end == 0 ? 0.0 : 1.0, dir)) return false;
  // Reversed, a zero coordinate must stay +0: atan2 (-0, -1) is -pi, which
  // would sort a line leaving along the negative x axis first, not last.
  if (end == 1) {
    dir.m_x = 0.0 - dir.m_x;
    dir.m_y = 0.0 - dir.m_y;
  }
  return true;
}

bool Point2DEx::GetDirection(int i, Point2D& dir) const {
  // An index past the end is an ordinary false here, while a negative one still throws in
  // CheckIndex.
  if (i >= GetCount()) return false;
  CheckIndex(i);
  return DirectionOf(m_lines.GetAt(i), dir);
}

Point2D* Point2DEx::GetProximityPoint(int i) const {
  CheckIndex(i);
  return FarEnd(m_lines.GetAt(i));
}

void Point2DEx::GetVector(int i, Point2D& v) const {
  const Point2D* far = GetProximityPoint(i);
  v.m_x = far->m_x - m_pPoint->m_x;
  v.m_y = far->m_y - m_pPoint->m_y;
}

// ---- searches

int Point2DEx::FindSegment(const MLine* line) const { return line == nullptr ? -1 : m_lines.Find(line); }

int Point2DEx::FindZeroLine() const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_lines.GetAt(i)->IsZeroLength()) return i;
  return -1;
}

int Point2DEx::FindProxyPoint(const Point2D* p) const {
  // Far ends are compared by address; another point object at the same coordinates is not found.
  for (int i = 0; i < GetCount(); ++i)
    if (FarEnd(m_lines.GetAt(i)) == p) return i;
  return -1;
}

int Point2DEx::FindIncidentPoint(const Circle2D& circle, int skip, double tol) const {
  for (int i = 0; i < GetCount(); ++i) {
    // A skip of -1 leaves no line out.
    if (i == skip) continue;
    const Point2D* far = FarEnd(m_lines.GetAt(i));
    if (far != nullptr && circle.GetPointLocation(*far, tol) == Circle2D::eLocnOn) return i;
  }
  return -1;
}

int Point2DEx::FindFirstAfter(double angle) const {
  // The start value is above every polar angle; an angle that cannot be
  // computed (1e307) is never taken.
  double best = 3.0 * TUL_PI;
  int found = -1;
  for (int i = 0; i < GetCount(); ++i) {
    Point2D dir;
    if (!DirectionOf(m_lines.GetAt(i), dir)) continue;
    const double a = dir.GetPolarAngle();
    // The tolerance lets a line exactly at the given angle count. For 0.5 and lines at 0.2, 0.5
    // and 2.0 the answer is the second. Nothing wraps round: when all lines lie below the angle
    // the result is -1.
    if (a > angle - TUL_TOL && a < best) {
      best = a;
      found = i;
    }
  }
  return found;
}

bool Point2DEx::IsEquidistantPair(int i, double tol) const {
  const Point2D* a = GetProximityPoint(i);
  const Point2D* b = GetProximityPoint(After(i));
  // A single line is paired with itself, so the difference is 0 and any positive tol accepts it.
  return std::fabs(m_pPoint->Dist(a) - m_pPoint->Dist(b)) < tol;
}

int Point2DEx::FindEquidistantPair(int from, double tol, double minAngle) const {
  for (int i = from; i < GetCount(); ++i)
    if (IsEquidistantPair(i, tol) && GetAngle(i) > minAngle - tol) return i;
  return -1;
}

// ---- angles and neighbours

double Point2DEx::GetAngle(int i) const { return m_pPoint->Angle(GetProximityPoint(i), GetProximityPoint(After(i))); }

double Point2DEx::GetMinAngle(int* index) const {
  if (GetCount() < 2) return TUL_2PI;
  double best = TUL_2PI;
  int at = 0;
  for (int i = 0; i < GetCount(); ++i) {
    const double a = GetAngle(i);
    if (i == 0 || a < best) {
      best = a;
      at = i;
    }
  }
  if (index != nullptr) *index = at;
  return best;
}

double Point2DEx::GetMinAngle(int& index, Point2D* dirs) {
  const int n = GetCount();
  if (n < 2) return TUL_UNSET;
  index = n - 2;
  double best = TUL_UNSET;
  Point2D prev;
  int prevIndex = -1;
  // Line n - 1 first, so that the pair (n - 1, 0) is seen, then 0 .. n - 1.
  for (int step = 0; step <= n; ++step) {
    const int i = step == 0 ? n - 1 : step - 1;
    Point2D dir;
    if (!DirectionOf(m_lines.GetAt(i), dir)) continue;
    if (prevIndex >= 0) {
      const double a = prev.GetAngleOriented2(dir);
      if (a > TUL_TOL && a < best) {
        best = a;
        index = prevIndex;
        if (dirs != nullptr) {
          dirs[0] = prev;
          dirs[1] = dir;
        }
      }
    }
    prev = dir;
    prevIndex = i;
  }
  return best;
}

int Point2DEx::GetNextLine(int i) const { return After(i); }

MLine* Point2DEx::GetNextLine(const MLine* line) const {
  if (GetCount() == 0) return nullptr;
  // An unlisted line gives -1, whose successor is index 0.
  int i = m_lines.Find(line);
  return m_lines.GetNextCyclic(i);
}

MLine* Point2DEx::GetAnotherLine(const MLine* line) const {
  if (line == nullptr || GetCount() < 2) return nullptr;
  MLine* first = m_lines.GetAt(0);
  return first != line ? first : m_lines.GetAt(1);
}

void Point2DEx::GetCorner(int i, Corner2D& corner) const {
  const Point2D* last = GetProximityPoint(i);
  const Point2D* first = GetProximityPoint(After(i));
  // The sides are set crosswise: the corner starts at the later line i + 1 and ends at line i.
  corner.SetPoint(0, first->m_x, first->m_y);
  corner.SetPoint(1, m_pPoint->m_x, m_pPoint->m_y);
  corner.SetPoint(2, last->m_x, last->m_y);
}

// ---- merging

void Point2DEx::Merge(Point2DEx* other, CPtrArray* joining) {
  if (other == nullptr || other == this) return;
  Point2D* here = m_pPoint;
  Point2D* there = other->m_pPoint;
  // Both records may list the same joining line, hence the search before adding.
  auto report = [joining](MLine* line) {
    if (joining != nullptr && glcPtrArrFind(joining, line) < 0) joining->Add(line);
  };
  // Lines joining the two nodes: every one of them, from either record.
  for (int i = FindProxyPoint(there); i >= 0; i = FindProxyPoint(there)) {
    report(m_lines.GetAt(i));
    m_lines.RemoveAt(i);
  }
  for (int i = other->FindProxyPoint(here); i >= 0; i = other->FindProxyPoint(here)) {
    MLine* line = other->m_lines.GetAt(i);
    report(line);
    other->m_lines.RemoveAt(i);
    // Does nothing when the first loop has already taken the line out of this record.
    RemoveLine(line);
  }
  // Lines listed by both stay here only.
  for (int i = other->GetCount() - 1; i >= 0; --i)
    if (m_lines.Find(other->m_lines.GetAt(i)) >= 0) other->m_lines.RemoveAt(i);
  for (int i = 0; i < other->GetCount(); ++i) {
    MLine* line = other->m_lines.GetAt(i);
    // Both ends of a loop at the other node move.
    while (line->FindEnd2(there) >= 0) line->ReplaceEnd(there, here);
    // AddLine is not needed: lines listed by both were taken out above, and the flag is cleared
    // below.
    m_lines.Add(line);
  }
  other->Reset();
  // Init returns at once while the flag is set, so it has to be cleared first.
  m_bSorted = false;
  Init();
}

OVO_NAMESPACE_END
