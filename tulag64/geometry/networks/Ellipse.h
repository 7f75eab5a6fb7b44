// An origin-centred ellipse with its major axis along x: semi-axes a (x) and
// b (y), foci (-c, 0) and (c, 0) with c the focal distance. The parameter t
// of a point is its eccentric angle: (a cos t, b sin t). Angles are radians;
// normal angles lie in [0, 2 pi). Normals are never normalised.
//
// "Oblique" coordinates place a point of the ellipse by a distance d from a
// point on an axis and an angle; the two operations that can find no such
// point throw a CString by value ("... no solution"), not the geometry
// exception.
//
// XML: element "Ell" with the data attribute "ElR" holding a then b. Loading
// reads both into temporaries and takes them only when both are finite and
// positive; otherwise the ellipse is left as it was.
#pragma once

#include "geometry/base/Point2D.h"
#include "platform/afx.h"
#include "platform/xmldom.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"
#include "tulbl64/persist.h"

OVO_NAMESPACE_BEGIN

class Ellipse : public CObject {
  DECLARE_DYNAMIC(Ellipse)
 public:
  // The normal angle whose point Init keeps as the reference point.
  static constexpr double kReferenceNormalAngle = 0.7853981633974475;

  Ellipse() = default;
  // All five values, as Copy.
  Ellipse(const Ellipse& other) : CObject() { Copy(other); }
  Ellipse& operator=(const Ellipse& other) {
    Copy(other);
    return *this;
  }
  ~Ellipse() override = default;

  // The defaults: a = b = 1, reference point and the spare value unset.
  void Construct();
  // All five values.
  void Copy(const Ellipse& other);

  double GetA() const { return m_a; }
  double GetB() const { return m_b; }
  // Without validation (the wrappers set them as given).
  void SetA(double a) { m_a = a; }
  void SetB(double b) { m_b = b; }
  double GetRefX() const { return m_refX; }
  double GetRefY() const { return m_refY; }

  // Construct, a = len2a / 2; false when c > a (b stays 1), else
  // b = sqrt(a² - c²) and true.
  bool DefineFromFocalDistAndLength2A(double c, double len2a);
  // sqrt(a² - b²) when a >= b, else 0.
  double GetFocalDistance() const;
  // (-c, 0) and (c, 0).
  void GetFocalPoints(Point2D& f1, Point2D& f2) const;
  // |a - b| < 1e-10.
  bool IsCirce() const;
  // Keeps the point at NormalAngleToParam(kReferenceNormalAngle).
  void Init();

  void GetPoint(double t, double& x, double& y) const;
  void GetPoint(double t, Point2D& p) const;
  // Distance of the point at t from the centre.
  double GetRad(double t) const;
  // The unsigned angle between the vectors to the points at t1 and t2;
  // throws a GeometryException when one of them is the centre.
  double GetAngle(double t1, double t2) const;
  // (b cos t, a sin t).
  void GetNormal(double t, double& nx, double& ny) const;
  // (x / a², y / b²) of the point at t.
  void GetNormal(double t, Point2D& n) const;
  // (p.x / a², p.y / b²).
  void GetNormalAt(const Point2D& p, Point2D& n) const;
  // The angle of GetNormal(t, nx, ny), in [0, 2 pi).
  double GetNormalAngle(double t) const;
  // The parameter whose normal has the angle theta, in [0, 2 pi).
  double NormalAngleToParam(double theta) const;
  // a sqrt(1 - (y/b)²); 1e-10 when |b - y| < 1e-10.
  double GetFirstCoord(double y) const;
  // b sqrt(1 - (x/a)²), negated when lower; -1e-10 when |a - x| < 1e-10.
  double GetSecondCoord(double x, bool lower) const;
  // s = y²/b² + x²/a² - 1: 1 inside (s < -1e-10), -1 outside (s > 1e-10),
  // else 0.
  int GetPointLocation(double x, double y) const;
  // The opposite signs: -1 inside, 1 outside, 0 on the ellipse within tol
  // (0 whenever a <= tol; a flat ellipse, b < tol, is a segment).
  int GetPointLocation(const Point2D& p, double tol) const;
  // A point outside makes the ellipse grow through it with the same foci;
  // otherwise nothing changes.
  void Include(Point2D& p);

  // The coordinate along the b axis where the circle of radius d around
  // (0, c) meets the ellipse, on the upper or the lower branch; throws
  // CString("Ellipse::GetPointAtDistance(c,d) no solution").
  double GetPointAtDistance(double c, double d, bool upper) const;
  // pi - acos((GetPointAtDistance(c, d, upper) - c) / d); throws as it.
  double GetOblique(double c, double d, bool upper) const;
  double GetAxialDist(double t, double d, bool negative) const;
  void ObliqueToPoint(double t, double d, double& x, double& y) const;
  // asin(x / d), or with `second` pi - |asin(x / d)| signed as x; throws
  // CString("Ellipse::PointToOblique() no solution") when |x| > d. The
  // second argument is not used.
  double PointToOblique(double x, double unused, double d, bool second) const;
  void TangentToPoint(double theta, double& x, double& y) const;

  // One path for loading and storing (see the file comment). The element;
  // null when it is absent or its values were refused.
  XmlElement PersistXML(PCExBase& pc);

 private:
  double m_b = 1.0;
  double m_a = 1.0;
  double m_refX = -TUL_UNSET;
  double m_refY = -TUL_UNSET;
  double m_spare = -TUL_UNSET;
};

OVO_NAMESPACE_END
