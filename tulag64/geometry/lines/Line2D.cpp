// Sampled free-form lines: tables built from the curve's points, arc lengths
// recomputed, and sampling refined inside a box.
#include "geometry/lines/Line2D.h"

#include <cmath>
#include <cstdint>

#include "geometry/base/RangeR12D.h"

// Builds the table from arc length to curve parameter by evaluating GetPoint and summing chords,
// so its lengths are those of the sampled polygon. The two table-building Init overloads fill it,
// Update renews the arc lengths for the stored parameters, and RefineSampling splits long
// intervals in a linked copy before writing them back. GetPointAtLength goes the other way, from
// length to parameter and then to the point.
OVO_NAMESPACE_BEGIN

namespace {
double Distance(const Point2D& p, const Point2D& q) { return std::sqrt(p.DistSquare(q)); }
}  // namespace

double Line2D::Chord(double t0, double t1) const {
  Point2D p;
  Point2D q;
  GetPoint(t0, p);
  GetPoint(t1, q);
  return Distance(p, q);
}

bool Line2D::Init() {
  m_length = Chord(m_A, m_B);
  return true;
}

double Line2D::GetLinearLength() const { return Chord(m_A, m_B); }

void Line2D::GetPoint(double /*t*/, Point2D& /*out*/) const {}

double Line2D::GetLength() const {
  if (m_pTable == nullptr) return Chord(m_A, m_B);
  return LineFreeForm::GetLength();
}

void Line2D::Init(const CArray<double, double>& params) {
  if (m_pTable == nullptr) m_pTable = new Table<double>;
  // The parameters become the table's values here; the loop below supplies the arguments as a
  // running chord sum. Chords of 3 and 4 give the arguments 0, 3 and 7.
  m_pTable->SetValues(params);
  const std::int64_t n = params.GetSize();
  if (n < 1) AfxThrowInvalidArgException();
  Point2D p;
  Point2D q;
  GetPoint(params[0], p);
  m_pTable->SetArg(0, 0.0);
  double s = 0.0;
  for (std::int64_t i = 1; i < n; ++i) {
    GetPoint(params[static_cast<INT_PTR>(i)], q);
    s += Distance(p, q);
    m_pTable->SetArg(i, s);
    p = q;
  }
  m_pTable->MakeUniform();
}

void Line2D::Init(const double* params, int first, int last) {
  if (params == nullptr || first < 0 || last < first) AfxThrowInvalidArgException();
  if (m_pTable == nullptr) m_pTable = new Table<double>;
  const bool extraStart = std::fabs(m_A - params[first]) > TUL_TOL;
  const bool extraEnd = std::fabs(m_B - params[last]) > TUL_TOL;
  // The count must match the samples written below. With A = 0, B = 10 and parameters 2, 5, 10
  // only the start is extra, which makes four samples.
  m_pTable->SetCount(static_cast<std::int64_t>(last - first + 1) + (extraStart ? 1 : 0) + (extraEnd ? 1 : 0));
  Point2D p;
  Point2D q;
  // Measuring starts at A even when no extra sample is stored there; the first chord is then next
  // to nothing, because params[first] matches A.
  GetPoint(m_A, p);
  double s = 0.0;
  std::int64_t k = 0;
  if (extraStart) m_pTable->SetSample(k++, 0.0, m_A);
  for (int i = first; i <= last; ++i) {
    GetPoint(params[i], q);
    s += Distance(p, q);
    m_pTable->SetSample(k++, s, params[i]);
    p = q;
  }
  if (extraEnd) {
    GetPoint(m_B, q);
    s += Distance(p, q);
    m_pTable->SetSample(k, s, m_B);
  }
}

void Line2D::Update() {
  if (m_pTable == nullptr || m_pTable->GetCount() < 1) return;
  Point2D p;
  Point2D q;
  // The first chord is measured from the point at A, so the sums count on the first stored
  // parameter being A.
  GetPoint(m_A, p);
  m_pTable->SetArg(0, 0.0);
  double s = 0.0;
  for (std::int64_t i = 1; i < m_pTable->GetCount(); ++i) {
    GetPoint(m_pTable->GetVal(i), q);
    s += Distance(p, q);
    m_pTable->SetArg(i, s);
    p = q;
  }
}

void Line2D::GetPointAtLength(double s, Point2D& out) const { GetPoint(LengthToParam(s), out); }

void Line2D::GetSamplingPoint(int i, Point2D& out) const {
  if (m_pTable == nullptr) return;
  GetPoint(m_pTable->GetVal(i), out);
}

bool Line2D::RefineSampling(double step, const Range2D& box) {
  if (m_pTable == nullptr) return false;
  const std::int64_t n = m_pTable->GetCount();
  bool wide = false;
  // One interval wider than step is enough to go on; without one the table is not copied at all.
  for (std::int64_t i = 1; i < n && !wide; ++i) wide = m_pTable->GetArg(i) - m_pTable->GetArg(i - 1) > step;
  if (!wide) return false;

  TableDyna<double> pairs;
  pairs.Load(*m_pTable);
  POSITION startPos = pairs.FindLastAtMost(box.m_x.m_min - step);
  if (startPos == nullptr) startPos = pairs.GetHeadPosition();
  POSITION endPos = pairs.FindLastAtMost(box.m_x.m_max + step);
  if (endPos == nullptr) endPos = pairs.GetTailPosition();

  // The point B last computed, reused as the next pair's point A.
  bool haveLast = false;
  double lastParam = 0.0;
  Point2D last;
  bool any = false;
  // Each pass halves a long interval once. The walk moves on from the midpoint straight to posB,
  // so the two halves are looked at in the next pass.
  for (int pass = 0; pass < kMaxRefinePasses; ++pass) {
    bool inserted = false;
    POSITION posA = startPos;
    while (posA != nullptr) {
      POSITION posB = posA;
      pairs.GetNext(posB);
      if (posB == nullptr) break;
      const DTPair<double>* a = pairs.GetAt(posA);
      const DTPair<double>* b = pairs.GetAt(posB);
      const double gap = b->first - a->first;
      if (gap > step) {
        Point2D pa;
        bool inBox = true;
        // The reuse is decided by parameter, because short intervals skipped in between leave the
        // stored point at an earlier sample.
        if (haveLast && std::fabs(a->second - lastParam) <= TUL_TOL) {
          pa = last;
        } else {
          GetPoint(a->second, pa);
          inBox = pa.InRange(box);
        }
        if (inBox) {
          Point2D pb;
          GetPoint(b->second, pb);
          last = pb;
          lastParam = b->second;
          haveLast = true;
          const double mid = (a->second + b->second) / 2;
          // An interval too short to halve in double precision stays.
          if (mid != a->second && mid != b->second) {
            Point2D pm;
            GetPoint(mid, pm);
            const double am = Distance(pa, pm);
            const double mb = Distance(pm, pb);
            const POSITION posM = pairs.InsertPairBefore(posB, a->first + am, mid);
            // The two new chords replace the old gap, so later arc lengths move by the difference.
            // With a at 10, a gap of 4 and chords of 3 and 2, the midpoint goes to 13 and b moves
            // from 14 to 15.
            pairs.ShiftFirstAfter(posM, am + mb - gap);
            inserted = true;
          }
        }
      }
      if (posB == endPos) break;
      posA = posB;
    }
    if (!inserted) break;
    any = true;
  }
  if (!any) return false;
  // The table is rewritten only when a sample was added; on the false returns it stays as it was.
  pairs.Store(*m_pTable);
  return true;
}

OVO_NAMESPACE_END
