// Point2D: the element protocol, equality, copies, setting and moving,
// cartesian and polar forms, measures, persistence and dumps.
#include "geometry/base/Point2D.h"

#include <algorithm>
#include <cmath>

#include "geometry/base/DumpSection.h"
#include "geometry/base/GeometryException.h"
#include "geometry/base/LibState.h"

// Stores a point or vector as two numbers whose meaning depends on m_bCartesian: x and y, or
// radius and angle. Copy, Set and ModifyBy compare first and stamp a change; the plain arithmetic,
// rotation and conversion methods write the numbers without a stamp or an undo step. ToPolar and
// ToCartesian convert in place and leave the form flag alone, so MakeCartesian is the call that
// keeps numbers and flag together. Most measures read the two numbers as x and y, whatever the
// flag says.
OVO_NAMESPACE_BEGIN

// Registered by the library start-up, first of its serial classes.
IMPLEMENT_SERIAL_NOINIT(Point2D, Elemt, VERSIONABLE_SCHEMA | 19)

namespace {
constexpr double kNearOne = 1.0 - TUL_TOL;
// Coordinates beyond this bound count as unset: Norm then answers TUL_UNSET and IsValid answers
// false.
constexpr double kBound = 1e306;
// Quadrant bounds: pi/2 and pi less or more 1e-10.
constexpr double kHalfPiLow = TUL_PI_2 - TUL_TOL;
constexpr double kHalfPiHigh = TUL_PI_2 + TUL_TOL;
constexpr double kPiLow = TUL_PI - TUL_TOL;
}  // namespace

Point2D::Point2D(const double* xy) {
  if (xy != nullptr) {
    m_x = xy[0];
    m_y = xy[1];
  }
}

// The base is default-constructed and the stack is not in the list, so the new point does not take
// over the other's undo history.
Point2D::Point2D(const Point2D& other)
    : Elemt(),
      m_x(other.m_x),
      m_y(other.m_y),
      m_bInfinite(other.m_bInfinite),
      m_cMark(other.m_cMark),
      m_bCartesian(other.m_bCartesian) {}

Point2D& Point2D::operator=(const Point2D& other) {
  // Assignment passes false for push, so it leaves no undo step, yet it still stamps the point
  // when the values differ.
  if (this != &other) Copy(other, false);
  return *this;
}

Point2D& Point2D::operator=(double v) {
  m_x = v;
  m_y = v;
  return *this;
}

// ---- element protocol

void Point2D::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // Loading must read the same three items in the same order. The cartesian and infinite flags
    // are not stored, so a loaded point keeps the ones it had.
    ar << m_x << m_y << static_cast<BYTE>(m_cMark);
  } else {
    // Read whole before anything changes.
    double x = 0.0, y = 0.0;
    BYTE mark = 0;
    // CArchive throws when the data ends early; with the locals, the point then still has its old
    // values.
    ar >> x >> y >> mark;
    m_x = x;
    m_y = y;
    m_cMark = mark;
  }
}

bool Point2D::IsSameGeometry(const Elemt* /*other*/) const { return false; }
bool Point2D::PopDifferent() { return m_stack.PopDifferent(); }
CString Point2D::GetName() const { return CString("2D Point"); }
int Point2D::GetStackCount() const { return m_stack.GetCount(); }
void Point2D::Push() { m_stack.Push(this); }
void Point2D::Pop() { m_stack.Pop(); }
bool Point2D::Discard() { return m_stack.Discard(); }
void Point2D::ResetStack() { m_stack.Reset(); }
Elemt::EElemType Point2D::GetElemType() const { return eElemTypePoint2D; }
int Point2D::GetStackSize() const { return m_stack.GetSize(); }
void Point2D::AttachStack(int n) { m_stack.Attach(this, n); }
void Point2D::SetInitialStackSize(std::int16_t size) { m_stack.SetInitialSize(size); }

// ---- equality

bool Point2D::operator==(const Point2D& o) const {
  // The tolerance applies to each coordinate separately, while the two flags must match exactly.
  // The mark is not compared.
  return std::fabs(m_x - o.m_x) <= TUL_TOL && std::fabs(m_y - o.m_y) <= TUL_TOL && m_bCartesian == o.m_bCartesian &&
         m_bInfinite == o.m_bInfinite;
}

bool Point2D::operator!=(const Point2D& o) const {
  return std::fabs(m_x - o.m_x) > TUL_TOL || std::fabs(m_y - o.m_y) > TUL_TOL || m_bCartesian != o.m_bCartesian;
}

// ---- copying

bool Point2D::Copy(const Point2D& other, bool push) {
  // Coordinates within the tolerance count as equal and are then not taken over: the point keeps
  // its own, slightly different numbers. The mark and flags below are copied in either case.
  const bool differ = *this != other;
  if (differ) {
    // Has to come before the assignments, so that the undo step is taken from the old coordinates.
    if (push) Push();
    m_x = other.m_x;
    m_y = other.m_y;
    SetModifiedNow();
  }
  m_cMark = other.m_cMark;
  m_bCartesian = other.m_bCartesian;
  m_bInfinite = other.m_bInfinite;
  return differ;
}

void Point2D::CopyData(const double* xy) {
  m_x = xy[0];
  m_y = xy[1];
}

void Point2D::CopyDataTo(double* xy) const {
  xy[0] = m_x;
  xy[1] = m_y;
}

void Point2D::Construct() {
  m_x = 0.0;
  m_y = 0.0;
  m_bInfinite = false;
  m_cMark = kDefaultMark;
  m_bCartesian = true;
}

// ---- setting and moving

bool Point2D::Set(double x, double y) {
  // An exact comparison, unlike the one in Copy: even a change in the last digit is stored and
  // stamped.
  if (x == m_x && y == m_y) return false;
  SetModifiedNow();
  m_x = x;
  m_y = y;
  return true;
}

// The last argument tells the form of a and b; they are converted to the form this point is in. A
// polar point given (3, 4, true) stores radius 5 and angle atan2(4, 3), about 0.927. When both
// forms agree, the values pass through unchanged.
bool Point2D::SetAuto(double a, double b, bool cartesian) {
  double x = a;
  double y = b;
  if (m_bCartesian && !cartesian) {
    x = a * std::cos(b);
    y = a * std::sin(b);
  } else if (!m_bCartesian && cartesian) {
    x = std::sqrt(a * a + b * b);
    y = std::atan2(b, a);
  }
  return Set(x, y);
}

void Point2D::SetPolar(double r, double angle) {
  // The stored result is x and y whatever the form flag says, so the point is expected to be
  // cartesian.
  m_x = r * std::cos(angle);
  m_y = r * std::sin(angle);
}

bool Point2D::ModifyBy(const Point2D& delta) {
  // A shift within the tolerance on both axes returns before Push, so it adds no undo step.
  if (delta.IsZero(TUL_TOL)) return false;
  Push();
  m_x += delta.m_x;
  m_y += delta.m_y;
  SetModifiedNow();
  return true;
}

bool Point2D::Combine(const Point2D& a, const Point2D& b, double t) {
  // Computed into locals first, since a or b may be this point. t = 0 gives a and t = 1 gives b.
  const double x = (1.0 - t) * a.m_x + t * b.m_x;
  const double y = (1.0 - t) * a.m_y + t * b.m_y;
  const bool changed = x != m_x || y != m_y;
  m_x = x;
  m_y = y;
  return changed;
}

void Point2D::Swap(Point2D& other) {
  if (&other == this) return;
  // The first Copy overwrites this point, so its values have to survive in keep for the second. As
  // Copy skips coordinates within the tolerance, two nearly equal points keep their own.
  Point2D keep(*this);
  Copy(other);
  other.Copy(keep);
}

void Point2D::Swap() { std::swap(m_x, m_y); }

void Point2D::SwapDirection() {
  m_x = -m_x;
  m_y = -m_y;
}

void Point2D::Rotate(double angle) {
  // A vector too short for a polar angle stays where it is.
  if (!ToPolar()) return;
  // Between the two conversions m_y holds the angle, so turning is a plain addition. (1, 0) turned
  // by pi/2 goes through radius 1, angle pi/2 and ends at (0, 1) up to rounding.
  m_y += angle;
  ToCartesian();
}

void Point2D::Rotate(double angle, const Point2D& centre) {
  *this -= centre;
  // With the centre moved to the origin, the rotation about the origin does the work. The centre
  // must be a different object, because the subtraction changes this point before the centre is
  // added back.
  Rotate(angle);
  *this += centre;
}

void Point2D::MakeOrtho(const Point2D& other, bool left) {
  // Read before writing, so that a point can be made orthogonal to itself.
  const double ox = other.m_x;
  const double oy = other.m_y;
  if (left) {
    m_x = -oy;
    m_y = ox;
  } else {
    m_x = oy;
    m_y = -ox;
  }
}

void Point2D::MakeOrtho() {
  const double x = m_x;
  m_x = -m_y;
  m_y = x;
}

// Removes from this vector its part along the other. For (3, 4) and (2, 0) the dot product is 6
// and the square 4, so k = -1.5 and (0, 4) remains. True means the vector is now orthogonal; false
// leaves it unchanged.
bool Point2D::MakeOrtho2(const Point2D& other) {
  // A zero vector has no direction to correct, so it takes the other turned left by a quarter.
  if (IsZero(TUL_TOL)) {
    MakeOrtho(other, true);
    return true;
  }
  const double d = Prod(other);
  if (d == 0.0) return true;
  // Collinear vectors would leave nothing but rounding noise after the subtraction, so they are
  // refused.
  if (IsCollinear(other, 1e-13)) return false;
  const double oo = other.Prod(other);
  // Written as a negated comparison so that not-a-number is refused along with a square that
  // underflowed to zero.
  if (!(oo > 0.0)) return false;
  const double k = -d / oo;
  m_x += other.m_x * k;
  m_y += other.m_y * k;
  return true;
}

bool Point2D::Normalize() {
  const double n = Norm();
  // Too short to have a reliable direction: the vector is left as it is and the caller is told.
  if (n < TUL_TOL) return false;
  m_x /= n;
  m_y /= n;
  return true;
}

Point2D& Point2D::operator*=(double s) {
  m_x *= s;
  m_y *= s;
  return *this;
}

Point2D& Point2D::operator+=(const Point2D& o) {
  m_x += o.m_x;
  m_y += o.m_y;
  return *this;
}

Point2D& Point2D::operator-=(const Point2D& o) {
  m_x -= o.m_x;
  m_y -= o.m_y;
  return *this;
}

Point2D Point2D::operator+(const Point2D& o) const { return Point2D(m_x + o.m_x, m_y + o.m_y); }
Point2D Point2D::operator-(const Point2D& o) const { return Point2D(m_x - o.m_x, m_y - o.m_y); }

Point2D operator*(double s, const Point2D& p) {
  // Starting from a copy keeps the form, the mark and the infinite flag of p in the result.
  Point2D r(p);
  r *= s;
  return r;
}

// ---- form

void Point2D::ToCartesian() {
  // Both inputs are saved because m_x is overwritten while the radius is still needed for m_y.
  const double r = m_x;
  const double a = m_y;
  m_x = r * std::cos(a);
  m_y = r * std::sin(a);
}

bool Point2D::ToPolar() {
  const double r = Norm();
  // Leaves the cartesian values in place, so a caller must not treat m_y as an angle after false;
  // Rotate stops for this reason.
  if (r < TUL_TOL) return false;
  const double a = std::atan2(m_y, m_x);
  m_x = r;
  m_y = a;
  return true;
}

bool Point2D::MakeCartesian(bool cartesian) {
  // Guards against converting twice, which would read a radius and an angle as x and y.
  if (m_bCartesian == cartesian) return false;
  if (cartesian)
    ToCartesian();
  else
    ToPolar();
  m_bCartesian = cartesian;
  return true;
}

// ---- measures

double Point2D::Norm() const {
  if (std::fabs(m_x) > kBound || std::fabs(m_y) > kBound) return TUL_UNSET;
  return std::sqrt(m_x * m_x + m_y * m_y);
}

double Point2D::NormInf() const { return std::max(std::fabs(m_x), std::fabs(m_y)); }

double Point2D::Dist(const Point2D* o) const {
  if (o == nullptr) return TUL_UNSET;
  return std::sqrt(DistSquare(*o));
}

double Point2D::DistSquare(const Point2D& o) const {
  const double dx = m_x - o.m_x;
  const double dy = m_y - o.m_y;
  return dx * dx + dy * dy;
}

double Point2D::SquareDist(const Point2D* o) const {
  if (o == nullptr) return TUL_UNSET;
  return DistSquare(*o);
}

double Point2D::DistMax(const Point2D* o) const {
  if (o == nullptr) return TUL_UNSET;
  // The larger of the two axis distances: 4 between (0, 0) and (3, 4), where Dist gives 5.
  return std::max(std::fabs(m_x - o->m_x), std::fabs(m_y - o->m_y));
}

bool Point2D::IsZero(double tol) const { return std::fabs(m_x) <= tol && std::fabs(m_y) <= tol; }

bool Point2D::Is(double x, double y, double tol) const {
  // A square test, not a round one: a point off by tol on both axes still passes, though its
  // distance is about 1.41 tol.
  return std::fabs(m_x - x) <= tol && std::fabs(m_y - y) <= tol;
}

bool Point2D::IsSame(const Point2D* other, double tol) const {
  return other != nullptr && Is(other->m_x, other->m_y, tol);
}

bool Point2D::IsUnitary(double tol) const {
  const double s = m_x * m_x + m_y * m_y;
  if (std::fabs(s - 1.0) > 100.0 * tol) return false;
  return std::fabs(std::sqrt(s) - 1.0) < tol;
}

bool Point2D::IsCollinear(const Point2D& other, double tol) const { return std::fabs(CrossProd(other)) <= tol; }
bool Point2D::IsOrtho(const Point2D& other, double tol) const { return std::fabs(Prod(other)) <= tol; }

bool Point2D::IsValid() const {
  // Not-a-number coordinates are no more valid than those beyond the bound.
  if (!(std::fabs(m_x) <= kBound) || !(std::fabs(m_y) <= kBound)) return false;
  if (m_bCartesian) return true;
  // In polar form the first number is a radius, which may fall below zero only by rounding, and
  // the second has to be a valid angle.
  return m_x >= -TUL_TOL && S1::IsValid(m_y);
}

double Point2D::GetPolarAngle() const {
  if (Norm() < TUL_TOL) return TUL_UNSET;
  return std::atan2(m_y, m_x);
}

double Point2D::GetOrientation(const Point2D& other) const {
  // The sign of the cross product: 1 when the other vector lies counter-clockwise from this one,
  // -1 when clockwise, 0 when the product is below the tolerance.
  const double c = CrossProd(other);
  if (std::fabs(c) < TUL_TOL) return 0.0;
  return c > 0.0 ? 1.0 : -1.0;
}

double Point2D::GetOrientation(const Point2D* a, const Point2D* b) const {
  if (a == nullptr || b == nullptr) return 0.0;
  // The turn from a to b as seen from this point: with this at (0, 0), a at (1, 0) and b at (0, 1)
  // the product is 1, so counter-clockwise gives 1.
  const double c = (a->m_x - m_x) * (b->m_y - m_y) - (a->m_y - m_y) * (b->m_x - m_x);
  if (c > 1e-20) return 1.0;
  if (c < -1e-20) return -1.0;
  return 0.0;
}

double Point2D::GetRatio(const Point2D& a, const Point2D& b) const {
  const double dx = b.m_x - a.m_x;
  const double dy = b.m_y - a.m_y;
  const double len2 = dx * dx + dy * dy;
  if (std::sqrt(len2) < TUL_TOL) return TUL_UNSET;
  // The position of this point's projection on the line from a to b, 0 at a and 1 at b. For a (0,
  // 0), b (4, 0) and this (1, 5) it is 4 / 16 = 0.25. It is not clamped, so points beyond the ends
  // give values below 0 or above 1.
  return ((m_x - a.m_x) * dx + (m_y - a.m_y) * dy) / len2;
}

double Point2D::Angle(const Point2D* a, const Point2D* b) const {
  if (a == nullptr || b == nullptr)
    throw new GeometryException(GeometryException::eTypeGeneral, "zero vector in Angle()", "Point2D", "Angle");
  // The angle is measured at this point, between the directions to a and to b, and is unsigned.
  const Point2D u = *a - *this;
  const Point2D v = *b - *this;
  const double uu = u.SqNorm();
  const double vv = v.SqNorm();
  // These are squared lengths, so the limit of 1e-10 corresponds to a side of 1e-5. The exception
  // is thrown as a pointer and has to be caught as one.
  if (uu < TUL_TOL || vv < TUL_TOL)
    throw new GeometryException(GeometryException::eTypeGeneral, "zero vector in Angle()", "Point2D", "Angle");
  // Rounding may push the cosine of (anti)parallel vectors past ±1.
  const double c = std::clamp(u.Prod(v) / (std::sqrt(uu) * std::sqrt(vv)), -1.0, 1.0);
  return std::acos(c);
}

double Point2D::Angle(const Point2D& other) const {
  const double n = Norm();
  const double no = other.Norm();
  if (n == 0.0 || no == 0.0)
    throw new GeometryException(GeometryException::eTypeGeneral, "One of vectors has zero length", "Point2D",
                                "Angle");
  const double c = Prod(other) / no / n;
  // Near 0 and pi the cosine hardly changes with the angle, so acos loses digits; there the sine
  // of the unit vectors is used. For (1, 0) and (1, 0.01) the cosine is about 0.99995 and the sine
  // gives an angle of about 0.01.
  if (c > 1.0 - 1e-3 || c < 1e-3 - 1.0) {
    // Copies, because Normalize works in place and the method is const.
    Point2D a(m_x, m_y);
    Point2D b(other.m_x, other.m_y);
    a.Normalize();
    b.Normalize();
    const double s = std::asin(std::min(1.0, std::fabs(a.CrossProd(b))));
    // The sine is the same for an angle and its supplement, so the sign of the cosine tells nearly
    // opposite vectors from nearly parallel ones.
    return c < -TUL_TOL ? TUL_PI - s : s;
  }
  return std::acos(c);
}

double Point2D::GetAngleOriented(const Point2D& other) const {
  const double cross = CrossProd(other);
  const double n = Norm();
  const double no = other.Norm();
  if (n < TUL_TOL || no < TUL_TOL)
    throw new GeometryException(GeometryException::eTypeGeneral, "zero vector for Angle()", "Point2D",
                                "GetAngleOriented");
  // The absolute value gives an angle from 0 to pi/2 first; the dot product then mirrors it when
  // obtuse, and the cross product gives it its sign. Opposite vectors have a zero cross product
  // and so answer pi, not -pi.
  const double x = std::fabs(cross) / (no * n);
  double a = x > kNearOne ? TUL_PI_2 : std::asin(x);
  if (Prod(other) < -TUL_TOL) a = TUL_PI - a;
  if (cross <= -TUL_TOL) a = -a;
  return a;
}

double Point2D::GetAngleOriented2(const Point2D& other) const {
  const double cross = CrossProd(other);
  const double n = Norm();
  const double no = other.Norm();
  // Answers TUL_UNSET for a zero vector, where GetAngleOriented throws.
  if (n < TUL_TOL || no < TUL_TOL) return TUL_UNSET;
  const double x = cross / (no * n);
  // Directions within about 1.4e-5 of a right angle are answered as exactly pi/2, which also keeps
  // asin away from values above 1.
  if (x > kNearOne) return TUL_PI_2;
  if (x < -kNearOne) return -TUL_PI_2;
  const double a = std::asin(x);
  // Obtuse by the cosine, not the dot product: the product of two short
  // vectors is below any fixed tolerance.
  if (Prod(other) / (no * n) < -TUL_TOL) return (cross >= 0.0 ? TUL_PI : -TUL_PI) - a;
  return a;
}

int Point2D::GetQuadrant(bool flag) const {
  const double a = GetPolarAngle();
  // Quadrants count from 0, counter-clockwise from the positive x axis. A direction on an axis
  // belongs to two of them: flag picks the one before the axis, otherwise the one after. So (1, 0)
  // gives 3 or 0, and (0, 1) gives 0 or 1.
  if (std::fabs(a) < TUL_TOL) return flag ? 3 : 0;
  if (a > 0.0) {
    if (a < kHalfPiLow) return 0;
    if (a < kHalfPiHigh) return flag ? 0 : 1;
    if (a < kPiLow) return 1;
    return flag ? 1 : 2;
  }
  // Negative angles run through the lower half: below -pi/2 is quadrant 2, above it quadrant 3,
  // with the same choice on the axis between.
  if (a < -kHalfPiHigh) return 2;
  if (a < -kHalfPiLow) return flag ? 2 : 3;
  return 3;
}

void Point2D::GetRange(RangeMulti& range) const {
  if (!m_bCartesian)
    range.SetFullAngle();
  else
    range.Reset();
}

// ---- persistence and dumps

void Point2D::PersistXML(PCExBase& pc) {
  // Returns before anything is opened, so PopElement below is matched only with a successful
  // PersistElement.
  if (!pc.PersistElement("P2D", true)) return;
  Elemt::PersistXML(pc);
  // One array serves both directions: filled with the current values for storing and overwritten
  // by loading. The coordinates change only when loading found the data.
  double cd[2] = {m_x, m_y};
  if (pc.PersistData("Cd", cd, 2, true) && !pc.IsStoring()) {
    m_x = cd[0];
    m_y = cd[1];
  }
  pc.PopElement(false);
}

ISection* Point2D::CreateDump() const {
  return CreatePointDump(m_x, m_y, this);
}

void Point2D::Dp(LONG option) const {
  ShowDump(CreateDump(), this, option);
}

OVO_NAMESPACE_END
