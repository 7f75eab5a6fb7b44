// The straight line as a linear function of one coordinate.
#include "geometry/lines/LineVal.h"

#include <algorithm>
#include <cmath>

// Evaluates the line through two points as a function of either coordinate, running on past the
// ends without clamping. Nothing is cached: lengths, slopes and values are computed from P and Q
// on each call, so the ends can be changed at any time. The one-argument GetValAt and GetNormal
// just forward to the const methods.
OVO_NAMESPACE_BEGIN

LineVal::LineVal(const Point2D& p, const Point2D& q) : m_Q(q), m_P(p) {}

void LineVal::Serialize(CArchive& /*ar*/) {}
void LineVal::AssertValid() const {}
void LineVal::Dump(CDumpContext& /*dc*/) const {}

double LineVal::GetValAt(double x) { return GetValAt(x, 0); }

double LineVal::GetMaxVal(int axis) { return std::max(m_P.Get(axis), m_Q.Get(axis)); }

double LineVal::GetMinVal(int axis) { return std::min(m_P.Get(axis), m_Q.Get(axis)); }

// The arguments act as fractions of the line: for a length of 10, 0.25 and 0.75 give 5. The result
// is negative when b is less than a.
double LineVal::GetLength(double a, double b) { return GetLength() * (b - a); }

void LineVal::GetNormal(float t, float* n) { GetNormalNatural(t, n); }

bool LineVal::Init() { return true; }

LineVal* LineVal::CreateLine(const Point2D& p, const Point2D& q) { return new LineVal(p, q); }

LineVal* LineVal::CreateLine(double a, double b) const { return CreateLine(a, b, 0.0); }

LineVal* LineVal::CreateLine(double a, double b, double y) const { return new LineVal(Point2D(a, y), Point2D(b, y)); }

double LineVal::GetLength() const { return std::sqrt(m_P.DistSquare(m_Q)); }

void LineVal::GetDir(Point2D& d, bool normalise) const {
  d.Set(m_Q.m_x - m_P.m_x, m_Q.m_y - m_P.m_y);
  if (normalise) d.Normalize();
}

double LineVal::GetDerivativeAt(double /*x*/) const {
  const double dx = m_Q.m_x - m_P.m_x;
  if (std::fabs(dx) < TUL_TOL) return TUL_UNSET;
  return (m_Q.m_y - m_P.m_y) / dx;
}

int LineVal::GetProjectableAxis() const {
  // The axis with the larger extent gives GetValAt the larger divisor; a tie gives 0.
  return std::fabs(m_Q.m_y - m_P.m_y) > std::fabs(m_Q.m_x - m_P.m_x) ? 1 : 0;
}

double LineVal::GetValAt(double v, unsigned char axis) const {
  const int a = axis == 0 ? 0 : 1;
  const int o = 1 - a;
  const double d = m_Q.Get(a) - m_P.Get(a);
  if (std::fabs(d) < TUL_TOL) return TUL_UNSET;
  // P = (0, 1), Q = (4, 3) and v = 1 on axis 0 give 1 + 2 * 1 / 4 = 1.5.
  return m_P.Get(o) + (m_Q.Get(o) - m_P.Get(o)) * (v - m_P.Get(a)) / d;
}

void LineVal::GetNormalNatural(float /*t*/, float* n) const {
  if (n == nullptr) return;
  n[0] = static_cast<float>(m_P.m_y - m_Q.m_y);
  n[1] = static_cast<float>(m_Q.m_x - m_P.m_x);
}

bool LineVal::Modify(const Point2D& /*p*/) { return true; }

OVO_NAMESPACE_END
