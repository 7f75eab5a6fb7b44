// The 2D point and 2D vector of the library in one class: an element with two
// coordinates in cartesian or polar form, a flag for points at infinity, a
// mark byte and its own undo stack. Lines, strips and networks share points
// by pointer; the structure that created a point owns it.
#pragma once

#include <cstdint>

#include "geometry/base/Elemt.h"
#include "geometry/base/StateStack.h"
#include "platform/afxwin.h"
#include "talvane.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"
#include "tulbl64/persist.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class Range2D;

class Point2D : public Elemt {
  DECLARE_SERIAL(Point2D)

 public:
  static constexpr std::uint8_t kDefaultMark = 0x31;

  Point2D() = default;
  Point2D(double x, double y) : m_x(x), m_y(y) {}
  Point2D(double x, double y, bool infinite) : m_x(x), m_y(y), m_bInfinite(infinite) {}
  // A null pointer gives the default point.
  explicit Point2D(const double* xy);
  // Both copies carry the point's geometry (coordinates, infinite and
  // cartesian flags, mark) and never its element state (selection, primary
  // flag, data word, stamp, stack): the copy constructor gives a default
  // element base and an empty stack; assignment is Copy (other, false), which
  // keeps this point's element state and stamps it when the coordinates
  // change (the state stack restores the stamp after it).
  Point2D(const Point2D& other);
  Point2D& operator=(const Point2D& other);
  // Both coordinates := v.
  Point2D& operator=(double v);
  ~Point2D() override = default;

  // ---- the element protocol
  // The base's non-const GetStackSize (-1) and non-const IsValid (stack
  // based) stay visible beside this class's const GetStackSize and const
  // geometric IsValid: which one runs depends on the constness of the call.
  using Elemt::Copy;
  using Elemt::GetStackSize;
  using Elemt::IsValid;

  void Serialize(CArchive& ar) override;
  bool IsSameGeometry(const Elemt* other) const override;
  bool PopDifferent() override;
  CString GetName() const override;
  int GetStackCount() const override;
  void Push() override;
  void Pop() override;
  bool Discard() override;
  void ResetStack() override;
  EElemType GetElemType() const override;
  // The stack capacity; -1 before the first push.
  virtual int GetStackSize() const;
  // Storage for n saved states (the initial size when n is negative).
  virtual void AttachStack(int n);
  virtual void SetInitialStackSize(std::int16_t size);
  // The saved state i places below the top of the stack; null when there is
  // none.
  const Point2D* GetState(int i) const { return m_stack.GetFromTop(i); }

  // ---- equality within 1e-10 on each coordinate. operator== also compares
  // the cartesian and infinite flags, operator!= only the cartesian flag:
  // two points differing only in the infinite flag are neither == nor !=.
  bool operator==(const Point2D& other) const;
  bool operator!=(const Point2D& other) const;

  // ---- copying
  // When the coordinates differ (operator!=): Push if asked, take them and
  // stamp; always take the mark and the two flags. True when they differed.
  bool Copy(const Point2D& other, bool push = false);
  void CopyData(const double* xy);
  void CopyDataTo(double* xy) const;
  // The point fields to their defaults.
  void Construct();

  // ---- setting and moving
  // False and unchanged when both coordinates are exactly the current ones.
  bool Set(double x, double y);
  // (a, b) cartesian when `cartesian`, else (radius, angle), converted to the
  // point's own form and stored with Set.
  bool SetAuto(double a, double b, bool cartesian);
  void SetPolar(double r, double angle);
  // Push, add, stamp; false when delta is zero within 1e-10.
  bool ModifyBy(const Point2D& delta);
  // (1-t)·a + t·b; true when a coordinate changed. No stamp.
  bool Combine(const Point2D& a, const Point2D& b, double t);
  void Swap(Point2D& other);
  void Swap();
  void SwapDirection();
  void Rotate(double angle);
  void Rotate(double angle, const Point2D& centre);
  // Left: (-other.y, other.x); right: (other.y, -other.x).
  void MakeOrtho(const Point2D& other, bool left);
  void MakeOrtho();
  // Removes the other vector's component from this one.
  bool MakeOrtho2(const Point2D& other);
  // False and unchanged when the norm is below 1e-10.
  bool Normalize();

  Point2D& operator*=(double s);
  Point2D& operator+=(const Point2D& o);
  Point2D& operator-=(const Point2D& o);
  Point2D operator+(const Point2D& o) const;
  Point2D operator-(const Point2D& o) const;
  // 0: x, 1: y; callers pass nothing else.
  double& operator[](int i) { return i == 0 ? m_x : m_y; }
  double operator[](int i) const { return i == 0 ? m_x : m_y; }
  double Get(int i) const { return i == 0 ? m_x : m_y; }

  // ---- form
  void ToCartesian();
  bool ToPolar();
  bool MakeCartesian(bool cartesian);
  bool IsCartesian() const { return m_bCartesian; }
  bool IsInfinite() const { return m_bInfinite; }
  void SetInfinite(bool infinite) { m_bInfinite = infinite; }
  std::uint8_t GetMark() const { return m_cMark; }
  void SetMark(std::uint8_t mark) { m_cMark = mark; }
  // Frees the network node record the data word holds and clears the word;
  // nothing for a word without one (defined with the node records,
  // networks/NodeRecordLines.cpp).
  void ClearExLayer();

  // ---- measures, on the coordinates taken as cartesian
  double Norm() const;
  double SqNorm() const { return m_x * m_x + m_y * m_y; }
  double NormInf() const;
  // 1e307 for a null point.
  double Dist(const Point2D* other) const;
  double DistSquare(const Point2D& other) const;
  double SquareDist(const Point2D* other) const;
  double DistMax(const Point2D* other) const;
  double Prod(const Point2D& o) const { return m_x * o.m_x + m_y * o.m_y; }
  double CrossProd(const Point2D& o) const { return m_x * o.m_y - m_y * o.m_x; }
  bool IsZero(double tol = TUL_TOL) const;
  bool Is(double x, double y, double tol = TUL_TOL) const;
  bool IsSame(const Point2D* other, double tol = TUL_TOL) const;
  bool IsUnitary(double tol = TUL_TOL) const;
  bool IsCollinear(const Point2D& other, double tol = TUL_TOL) const;
  bool IsOrtho(const Point2D& other, double tol = TUL_TOL) const;
  // Coordinates within ±1e306; a polar point also needs a radius not below
  // -1e-10 and a valid angle.
  bool IsValid() const;
  // atan2(y, x); 1e307 for a vector shorter than 1e-10.
  double GetPolarAngle() const;
  // Sign of the cross product (0 when below 1e-10 in size).
  double GetOrientation(const Point2D& other) const;
  // Sign of (a - this) × (b - this) with the threshold 1e-20.
  double GetOrientation(const Point2D* a, const Point2D* b) const;
  // The projection's place on a→b: 0 at a, 1 at b; 1e307 when a and b are
  // closer than 1e-10.
  double GetRatio(const Point2D& a, const Point2D& b) const;
  // The angle at this point between a - this and b - this; throws a
  // GeometryException for a zero vector.
  double Angle(const Point2D* a, const Point2D* b) const;
  // The unsigned angle between the vectors; throws for a zero vector.
  double Angle(const Point2D& other) const;
  // Signed angle from this vector to the other, in (-pi, pi]; throws for a
  // zero vector.
  double GetAngleOriented(const Point2D& other) const;
  // As GetAngleOriented, 1e307 for a zero vector.
  double GetAngleOriented2(const Point2D& other) const;
  // 0 (0, pi/2), 1 (pi/2, pi), 2 (-pi, -pi/2), 3 (-pi/2, 0); an angle on an
  // axis belongs to the quadrant starting there counter-clockwise, or with
  // `flag` to the one ending there.
  int GetQuadrant(bool flag) const;
  // The full angle for a polar point; reset to "no limit" for a cartesian one.
  void GetRange(RangeMulti& range) const;
  // x in the first one-dimensional range and y in the second.
  bool InRange(const Range2D& range) const;

  // ---- persistence and dumps
  // "P2D": the element base, then "Cd" with the two coordinates.
  void PersistXML(PCExBase& pc);
  // A point-set section of the one point (size 4, red); null without a
  // generator.
  ISection* CreateDump() const;
  void Dp(LONG option = 1) const;

  double m_x = 0.0;
  double m_y = 0.0;
  bool m_bInfinite = false;
  std::uint8_t m_cMark = kDefaultMark;
  bool m_bCartesian = true;

 private:
  StateStack<Point2D> m_stack;
};

// A copy of the point (with its flags) scaled by s.
Point2D operator*(double s, const Point2D& p);

OVO_NAMESPACE_END
