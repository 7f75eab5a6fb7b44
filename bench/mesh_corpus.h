// The mesh-quality corpus and evaluator shared by the meshing benchmarks.
//
// Corpus: seven surfaces, each described once by its parameters and built
// twice: as an analytic surface of our own (a point at (u, v), the outward
// normal, and the exact distance of any point to it, by closed form or by
// Newton steps from a close start) and as an Open CASCADE face with the
// same outward orientation. Equivalent checks that the two agree: the
// largest distance of analytic points to the face's surface.
//
// Evaluator: a triangle soup (three points per triangle, turned
// counter-clockwise seen from outside) is merged (vertices within 1e-9),
// then measured against the analytic surface: deviation at the vertices,
// the edge midpoints and a barycentric grid (maximum and RMS), the angle
// between each triangle's normal and the surface normal at its centroid,
// the smallest angle and the share of slivers (smallest angle below 10
// degrees), the edges used once off the surface's rims (cracks) or more
// than twice, and the share of triangles turned against the outward normal.
// Triangles whose corners merge (at a pole or an apex) are counted as
// collapsed and left out of the other measures.
#pragma once

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepLib.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Surface.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace meshbench {

constexpr double kPi = 3.14159265358979323846;

struct P3 {
  double x = 0, y = 0, z = 0;
  P3 operator+(const P3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  P3 operator-(const P3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  P3 operator*(double s) const { return {x * s, y * s, z * s}; }
  double Dot(const P3& o) const { return x * o.x + y * o.y + z * o.z; }
  P3 Cross(const P3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  double Norm() const { return std::sqrt(Dot(*this)); }
  P3 Unit() const {
    const double n = Norm();
    return n > 0 ? *this * (1 / n) : *this;
  }
};

using Triangle = std::array<P3, 3>;
using Soup = std::vector<Triangle>;

// Distance to the surface and the outward normal at the closest point.
struct Foot {
  double distance;
  P3 normal;
};

class Surface {
 public:
  virtual ~Surface() = default;
  virtual const char* Name() const = 0;
  // Parameter domain [u0, u1] x [v0, v1].
  virtual std::array<double, 4> Domain() const = 0;
  virtual P3 Point(double u, double v) const = 0;
  virtual Foot Project(const P3& p) const = 0;
  // The point lies on a rim of the surface (its open boundary).
  virtual bool OnRim(const P3& p, double tol) const = 0;
  // The Open CASCADE face, turned outward.
  virtual TopoDS_Face MakeFace() const = 0;
  // The diagonal of the bounding box.
  virtual double Diagonal() const = 0;
};

inline P3 Pt(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }

// The first face of a shape, reversed when its normal at the middle of its
// domain points against the analytic outward normal.
inline TopoDS_Face Outward(const TopoDS_Shape& shape, const Surface& s) {
  TopoDS_Face face = TopoDS::Face(TopExp_Explorer(shape, TopAbs_FACE).Current());
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  GeomLProp_SLProps props(BRep_Tool::Surface(face), 0.37 * u0 + 0.63 * u1, 0.41 * v0 + 0.59 * v1, 1, 1e-9);
  gp_Dir n = props.Normal();
  if (face.Orientation() == TopAbs_REVERSED) n.Reverse();
  const Foot f = s.Project(Pt(props.Value()));
  if (f.normal.Dot({n.X(), n.Y(), n.Z()}) < 0) face.Reverse();
  return face;
}

class Cylinder : public Surface {
 public:
  Cylinder(double r, double h) : m_r(r), m_h(h) {}
  const char* Name() const override { return "cylinder"; }
  std::array<double, 4> Domain() const override { return {0, 2 * kPi, 0, m_h}; }
  P3 Point(double u, double v) const override { return {m_r * std::cos(u), m_r * std::sin(u), v}; }
  Foot Project(const P3& p) const override {
    const double rho = std::hypot(p.x, p.y);
    const double dz = p.z < 0 ? -p.z : (p.z > m_h ? p.z - m_h : 0);
    return {std::hypot(rho - m_r, dz), P3{p.x, p.y, 0}.Unit()};
  }
  bool OnRim(const P3& p, double tol) const override { return std::fabs(p.z) < tol || std::fabs(p.z - m_h) < tol; }
  TopoDS_Face MakeFace() const override { return Outward(BRepPrimAPI_MakeCylinder(m_r, m_h).Face(), *this); }
  double Diagonal() const override { return std::sqrt(8 * m_r * m_r + m_h * m_h); }

 private:
  double m_r, m_h;
};

// Apex at (0, 0, h), base circle of radius r at z = 0.
class Cone : public Surface {
 public:
  Cone(double r, double h) : m_r(r), m_h(h) {}
  const char* Name() const override { return "cone"; }
  std::array<double, 4> Domain() const override { return {0, 2 * kPi, 0, 1}; }
  P3 Point(double u, double v) const override {
    return {(1 - v) * m_r * std::cos(u), (1 - v) * m_r * std::sin(u), v * m_h};
  }
  Foot Project(const P3& p) const override {
    // In the half-plane (rho, z): distance to the segment (r, 0)-(0, h).
    const double rho = std::hypot(p.x, p.y);
    const double ax = m_r, az = 0, bx = 0, bz = m_h;
    const double t = std::clamp(((rho - ax) * (bx - ax) + (p.z - az) * (bz - az)) / (m_r * m_r + m_h * m_h), 0.0, 1.0);
    const double d = std::hypot(rho - (ax + t * (bx - ax)), p.z - (az + t * (bz - az)));
    const double len = std::hypot(m_r, m_h);
    const double nr = m_h / len, nz = m_r / len;
    const P3 radial = rho > 0 ? P3{p.x / rho, p.y / rho, 0} : P3{1, 0, 0};
    return {d, P3{radial.x * nr, radial.y * nr, nz}};
  }
  bool OnRim(const P3& p, double tol) const override { return std::fabs(p.z) < tol; }
  TopoDS_Face MakeFace() const override {
    TopoDS_Shape solid = BRepPrimAPI_MakeCone(m_r, 0, m_h).Shape();
    for (TopExp_Explorer ex(solid, TopAbs_FACE); ex.More(); ex.Next())
      if (BRep_Tool::Surface(TopoDS::Face(ex.Current()))->DynamicType()->Name() == std::string("Geom_ConicalSurface"))
        return Outward(ex.Current(), *this);
    return TopoDS_Face();
  }
  double Diagonal() const override { return std::sqrt(8 * m_r * m_r + m_h * m_h); }

 private:
  double m_r, m_h;
};

class Sphere : public Surface {
 public:
  explicit Sphere(double r) : m_r(r) {}
  const char* Name() const override { return "sphere"; }
  std::array<double, 4> Domain() const override { return {0, 2 * kPi, -kPi / 2, kPi / 2}; }
  P3 Point(double u, double v) const override {
    return {m_r * std::cos(v) * std::cos(u), m_r * std::cos(v) * std::sin(u), m_r * std::sin(v)};
  }
  Foot Project(const P3& p) const override { return {std::fabs(p.Norm() - m_r), p.Unit()}; }
  bool OnRim(const P3&, double) const override { return false; }
  TopoDS_Face MakeFace() const override { return Outward(BRepPrimAPI_MakeSphere(m_r).Face(), *this); }
  double Diagonal() const override { return std::sqrt(12.0) * m_r; }

 private:
  double m_r;
};

class Torus : public Surface {
 public:
  Torus(double R, double r) : m_R(R), m_r(r) {}
  const char* Name() const override { return "torus"; }
  std::array<double, 4> Domain() const override { return {0, 2 * kPi, 0, 2 * kPi}; }
  P3 Point(double u, double v) const override {
    const double w = m_R + m_r * std::cos(v);
    return {w * std::cos(u), w * std::sin(u), m_r * std::sin(v)};
  }
  Foot Project(const P3& p) const override {
    const P3 q = P3{p.x, p.y, 0}.Unit() * m_R;
    const P3 d = p - q;
    return {std::fabs(d.Norm() - m_r), d.Unit()};
  }
  bool OnRim(const P3&, double) const override { return false; }
  TopoDS_Face MakeFace() const override { return Outward(BRepPrimAPI_MakeTorus(m_R, m_r).Face(), *this); }
  double Diagonal() const override { return std::sqrt(8 * (m_R + m_r) * (m_R + m_r) + 4 * m_r * m_r); }

 private:
  double m_R, m_r;
};

// A tube of radius r around the helix (R cos t, R sin t, c t), t in
// [0, 2 pi turns].
class HelixPipe : public Surface {
 public:
  HelixPipe(double R, double pitch, double turns, double r) : m_R(R), m_c(pitch / (2 * kPi)), m_t1(2 * kPi * turns), m_r(r) {}
  const char* Name() const override { return "helix pipe"; }
  std::array<double, 4> Domain() const override { return {0, 2 * kPi, 0, m_t1}; }
  P3 H(double t) const { return {m_R * std::cos(t), m_R * std::sin(t), m_c * t}; }
  P3 D(double t) const { return {-m_R * std::sin(t), m_R * std::cos(t), m_c}; }
  P3 Point(double u, double v) const override {
    const P3 T = D(v).Unit();
    const P3 N = P3{-std::cos(v), -std::sin(v), 0};
    const P3 B = T.Cross(N);
    return H(v) + N * (m_r * std::cos(u)) + B * (m_r * std::sin(u));
  }
  // The helix parameter closest to p.
  double Nearest(const P3& p) const {
    const double a = std::atan2(p.y, p.x);
    double best = 0, bestD = 1e300;
    const double k0 = std::floor((p.z / m_c - a) / (2 * kPi));
    for (double k = k0 - 1; k <= k0 + 2; ++k) {
      double t = std::clamp(a + 2 * kPi * k, 0.0, m_t1);
      for (int i = 0; i < 30; ++i) {
        const P3 e = H(t) - p, d1 = D(t);
        const P3 d2{-m_R * std::cos(t), -m_R * std::sin(t), 0};
        const double f = e.Dot(d1), df = d1.Dot(d1) + e.Dot(d2);
        if (df <= 0) break;
        const double step = f / df;
        t = std::clamp(t - step, 0.0, m_t1);
        if (std::fabs(step) < 1e-15) break;
      }
      const double d = (H(t) - p).Norm();
      if (d < bestD) bestD = d, best = t;
    }
    return best;
  }
  Foot Project(const P3& p) const override {
    const double t = Nearest(p);
    const P3 e = p - H(t);
    return {std::fabs(e.Norm() - m_r), e.Unit()};
  }
  bool OnRim(const P3& p, double tol) const override {
    const double t = Nearest(p);
    return t * D(0).Norm() < tol * 10 || (m_t1 - t) * D(0).Norm() < tol * 10;
  }
  TopoDS_Face MakeFace() const override {
    Handle(Geom_CylindricalSurface) cyl = new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), m_R);
    Handle(Geom2d_Line) line = new Geom2d_Line(gp_Pnt2d(0, 0), gp_Dir2d(1, m_c));
    const double len = m_t1 * std::hypot(1.0, m_c);
    TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(line, cyl, 0, len).Edge();
    BRepLib::BuildCurves3d(edge, 1e-9, GeomAbs_C2, 14, 2000);
    TopoDS_Wire spine = BRepBuilderAPI_MakeWire(edge).Wire();
    const P3 T = D(0).Unit();
    gp_Circ circle(gp_Ax2(gp_Pnt(m_R, 0, 0), gp_Dir(T.x, T.y, T.z)), m_r);
    TopoDS_Wire profile = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle).Edge()).Wire();
    BRepOffsetAPI_MakePipe pipe(spine, profile, GeomFill_IsFrenet);
    return Outward(pipe.Shape(), *this);
  }
  double Diagonal() const override {
    const double w = 2 * (m_R + m_r), h = m_c * m_t1 + 2 * m_r;
    return std::sqrt(2 * w * w + h * h);
  }

 private:
  double m_R, m_c, m_t1, m_r;
};

// The ellipse (a cos u, b sin u, 0) extruded by h along z.
class EllipsePrism : public Surface {
 public:
  EllipsePrism(double a, double b, double h) : m_a(a), m_b(b), m_h(h) {}
  const char* Name() const override { return "prism"; }
  std::array<double, 4> Domain() const override { return {0, 2 * kPi, 0, m_h}; }
  P3 Point(double u, double v) const override { return {m_a * std::cos(u), m_b * std::sin(u), v}; }
  Foot Project(const P3& p) const override {
    double t = std::atan2(p.y * m_a, p.x * m_b);
    for (int i = 0; i < 40; ++i) {
      const double ex = m_a * std::cos(t) - p.x, ey = m_b * std::sin(t) - p.y;
      const double dx = -m_a * std::sin(t), dy = m_b * std::cos(t);
      const double f = ex * dx + ey * dy;
      const double df = dx * dx + dy * dy + ex * (-m_a * std::cos(t)) + ey * (-m_b * std::sin(t));
      if (df <= 0) break;
      const double step = f / df;
      t -= step;
      if (std::fabs(step) < 1e-15) break;
    }
    const double dxy = std::hypot(m_a * std::cos(t) - p.x, m_b * std::sin(t) - p.y);
    const double dz = p.z < 0 ? -p.z : (p.z > m_h ? p.z - m_h : 0);
    return {std::hypot(dxy, dz), P3{m_b * std::cos(t), m_a * std::sin(t), 0}.Unit()};
  }
  bool OnRim(const P3& p, double tol) const override { return std::fabs(p.z) < tol || std::fabs(p.z - m_h) < tol; }
  TopoDS_Face MakeFace() const override {
    gp_Elips e(gp::XOY(), m_a, m_b);
    TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(e).Edge();
    return Outward(BRepPrimAPI_MakePrism(edge, gp_Vec(0, 0, m_h)).Shape(), *this);
  }
  double Diagonal() const override { return std::sqrt(4 * m_a * m_a + 4 * m_b * m_b + m_h * m_h); }

 private:
  double m_a, m_b, m_h;
};

// The ruled surface from the circle of radius r at z = 0 to the ellipse
// (a, b) at z = h.
class RuledLoft : public Surface {
 public:
  RuledLoft(double r, double a, double b, double h) : m_r(r), m_a(a), m_b(b), m_h(h) {}
  const char* Name() const override { return "ruled loft"; }
  std::array<double, 4> Domain() const override { return {0, 2 * kPi, 0, 1}; }
  P3 Point(double u, double v) const override {
    return {((1 - v) * m_r + v * m_a) * std::cos(u), ((1 - v) * m_r + v * m_b) * std::sin(u), v * m_h};
  }
  P3 Du(double u, double v) const {
    return {-((1 - v) * m_r + v * m_a) * std::sin(u), ((1 - v) * m_r + v * m_b) * std::cos(u), 0};
  }
  P3 Dv(double u, double) const { return {(m_a - m_r) * std::cos(u), (m_b - m_r) * std::sin(u), m_h}; }
  Foot Project(const P3& p) const override {
    // Exact inverse for points on the surface: a close start for points
    // near it.
    double v = std::clamp(p.z / m_h, 0.0, 1.0);
    double u = std::atan2(p.y / ((1 - v) * m_r + v * m_b), p.x / ((1 - v) * m_r + v * m_a));
    for (int i = 0; i < 50; ++i) {
      const P3 e = Point(u, v) - p, su = Du(u, v), sv = Dv(u, v);
      const P3 suu{-((1 - v) * m_r + v * m_a) * std::cos(u), -((1 - v) * m_r + v * m_b) * std::sin(u), 0};
      const P3 suv{-(m_a - m_r) * std::sin(u), (m_b - m_r) * std::cos(u), 0};
      const double fu = e.Dot(su), fv = e.Dot(sv);
      const double a11 = su.Dot(su) + e.Dot(suu), a12 = su.Dot(sv) + e.Dot(suv), a22 = sv.Dot(sv);
      const double det = a11 * a22 - a12 * a12;
      if (std::fabs(det) < 1e-300) break;
      const double du = (a22 * fu - a12 * fv) / det, dv = (a11 * fv - a12 * fu) / det;
      u -= du;
      v = std::clamp(v - dv, 0.0, 1.0);
      if (std::fabs(du) + std::fabs(dv) < 1e-15) break;
    }
    const P3 n = Du(u, v).Cross(Dv(u, v)).Unit();
    return {(Point(u, v) - p).Norm(), n};
  }
  bool OnRim(const P3& p, double tol) const override { return std::fabs(p.z) < tol || std::fabs(p.z - m_h) < tol; }
  TopoDS_Face MakeFace() const override {
    BRepOffsetAPI_ThruSections loft(false, true);
    loft.AddWire(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp::XOY(), m_r)).Edge()).Wire());
    gp_Ax2 top(gp_Pnt(0, 0, m_h), gp::DZ(), gp::DX());
    loft.AddWire(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Elips(top, m_a, m_b)).Edge()).Wire());
    loft.Build();
    return Outward(loft.Shape(), *this);
  }
  double Diagonal() const override {
    const double w = 2 * std::max({m_r, m_a, m_b});
    return std::sqrt(2 * w * w + m_h * m_h);
  }

 private:
  double m_r, m_a, m_b, m_h;
};

// The corpus, by parameters.
inline std::vector<std::unique_ptr<Surface>> MakeCorpus() {
  std::vector<std::unique_ptr<Surface>> c;
  c.push_back(std::make_unique<Cylinder>(1.0, 3.0));
  c.push_back(std::make_unique<Cone>(1.0, 2.0));
  c.push_back(std::make_unique<Sphere>(1.0));
  c.push_back(std::make_unique<Torus>(2.0, 0.5));
  c.push_back(std::make_unique<HelixPipe>(2.0, 1.5, 2.0, 0.3));
  c.push_back(std::make_unique<EllipsePrism>(2.0, 1.0, 1.5));
  c.push_back(std::make_unique<RuledLoft>(1.0, 2.0, 0.8, 2.0));
  return c;
}

// The largest distance of analytic points (a 40 x 40 grid) to the face's
// surface.
inline double Equivalence(const Surface& s, const TopoDS_Face& face) {
  Handle(Geom_Surface) g = BRep_Tool::Surface(face);
  const auto d = s.Domain();
  double worst = 0;
  for (int i = 0; i <= 40; ++i)
    for (int j = 0; j <= 40; ++j) {
      const P3 p = s.Point(d[0] + (d[1] - d[0]) * i / 40, d[2] + (d[3] - d[2]) * j / 40);
      GeomAPI_ProjectPointOnSurf proj(gp_Pnt(p.x, p.y, p.z), g);
      if (proj.NbPoints() == 0) return 1e300;
      worst = std::max(worst, proj.LowerDistance());
    }
  return worst;
}

// The face's triangulation as a soup, placed and turned outward.
inline Soup FaceSoup(const TopoDS_Face& face) {
  Soup soup;
  TopLoc_Location loc;
  const Handle(Poly_Triangulation)& tri = BRep_Tool::Triangulation(face, loc);
  if (tri.IsNull()) return soup;
  const gp_Trsf trsf = loc.Transformation();
  for (int t = 1; t <= tri->NbTriangles(); ++t) {
    int a, b, c;
    tri->Triangle(t).Get(a, b, c);
    if (face.Orientation() == TopAbs_REVERSED) std::swap(b, c);
    soup.push_back({Pt(tri->Node(a).Transformed(trsf)), Pt(tri->Node(b).Transformed(trsf)), Pt(tri->Node(c).Transformed(trsf))});
  }
  return soup;
}

// Our structured baseline: an nu x nv grid over the domain, cells split on
// one diagonal, turned outward; cells that fold to a point lose their
// degenerate halves.
inline Soup GridSoup(const Surface& s, int nu, int nv) {
  const auto d = s.Domain();
  std::vector<P3> pts((nu + 1) * (nv + 1));
  for (int j = 0; j <= nv; ++j)
    for (int i = 0; i <= nu; ++i)
      pts[j * (nu + 1) + i] = s.Point(d[0] + (d[1] - d[0]) * i / nu, d[2] + (d[3] - d[2]) * j / nv);
  Soup soup;
  soup.reserve(2 * nu * nv);
  auto at = [&](int i, int j) { return pts[j * (nu + 1) + i]; };
  auto add = [&](const P3& a, const P3& b, const P3& c) {
    if ((b - a).Cross(c - a).Norm() > 1e-300) soup.push_back({a, b, c});
  };
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      add(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      add(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  // Turned outward by the majority of 15 triangles spread over the grid
  // (the whole grid turns one way), so that orienting costs no projection
  // per triangle.
  int against = 0, asked = 0;
  const std::size_t step = std::max<std::size_t>(1, soup.size() / 15);
  for (std::size_t i = step / 2; i < soup.size() && asked < 15; i += step, ++asked) {
    const Triangle& t = soup[i];
    const P3 c = (t[0] + t[1] + t[2]) * (1.0 / 3);
    if ((t[1] - t[0]).Cross(t[2] - t[0]).Dot(s.Project(c).normal) < 0) ++against;
  }
  if (2 * against > asked)
    for (Triangle& t : soup) std::swap(t[1], t[2]);
  return soup;
}

struct Quality {
  int triangles = 0;
  double maxDev = 0, rmsDev = 0;  // absolute
  double maxNormalDeg = 0;
  double minAngleDeg = 180;
  double sliverShare = 0;  // smallest angle below 10 degrees
  int cracks = 0;          // edges used once away from the rims
  int overused = 0;        // edges used more than twice
  int collapsed = 0;       // triangles with two corners merged (left out)
  double againstShare = 0;  // triangles turned inward
};

inline double SmallestAngleDeg(const Triangle& t) {
  double best = 180;
  for (int k = 0; k < 3; ++k) {
    const P3 a = t[(k + 1) % 3] - t[k], b = t[(k + 2) % 3] - t[k];
    const double c = std::clamp(a.Dot(b) / (a.Norm() * b.Norm()), -1.0, 1.0);
    best = std::min(best, std::acos(c) * 180 / kPi);
  }
  return best;
}

inline Quality Evaluate(const Surface& s, const Soup& soup) {
  Quality q;
  q.triangles = static_cast<int>(soup.size());
  if (soup.empty()) return q;
  // Merge vertices within 1e-9 (cells of 1e-9, neighbours looked up).
  const double cell = 1e-9;
  std::map<std::tuple<long long, long long, long long>, int> grid;
  std::vector<P3> verts;
  auto index = [&](const P3& p) {
    const long long ix = std::llround(p.x / cell), iy = std::llround(p.y / cell), iz = std::llround(p.z / cell);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        for (long long dz = -1; dz <= 1; ++dz) {
          auto it = grid.find({ix + dx, iy + dy, iz + dz});
          if (it != grid.end() && (verts[it->second] - p).Norm() <= cell) return it->second;
        }
    verts.push_back(p);
    grid[{ix, iy, iz}] = static_cast<int>(verts.size()) - 1;
    return static_cast<int>(verts.size()) - 1;
  };
  std::map<std::pair<int, int>, int> edges;
  double sum2 = 0;
  long long samples = 0;
  int slivers = 0, against = 0;
  auto sample = [&](const P3& p) {
    const double d = s.Project(p).distance;
    q.maxDev = std::max(q.maxDev, d);
    sum2 += d * d;
    ++samples;
  };
  constexpr int kBary = 4;
  for (const Triangle& t : soup) {
    int id[3];
    for (int k = 0; k < 3; ++k) id[k] = index(t[k]);
    if (id[0] == id[1] || id[1] == id[2] || id[0] == id[2]) {
      ++q.collapsed;
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      const int a = std::min(id[k], id[(k + 1) % 3]), b = std::max(id[k], id[(k + 1) % 3]);
      ++edges[{a, b}];
      sample((t[k] + t[(k + 1) % 3]) * 0.5);
    }
    for (int i = 0; i <= kBary; ++i)
      for (int j = 0; i + j <= kBary; ++j) {
        const double a = double(i) / kBary, b = double(j) / kBary;
        sample(t[0] * (1 - a - b) + t[1] * a + t[2] * b);
      }
    const P3 n = (t[1] - t[0]).Cross(t[2] - t[0]).Unit();
    const Foot f = s.Project((t[0] + t[1] + t[2]) * (1.0 / 3));
    const double c = std::clamp(n.Dot(f.normal), -1.0, 1.0);
    if (c < 0) ++against;
    q.maxNormalDeg = std::max(q.maxNormalDeg, std::acos(std::fabs(c)) * 180 / kPi);
    const double angle = SmallestAngleDeg(t);
    q.minAngleDeg = std::min(q.minAngleDeg, angle);
    if (angle < 10) ++slivers;
  }
  const double kept = std::max<double>(1, q.triangles - q.collapsed);
  q.rmsDev = samples ? std::sqrt(sum2 / samples) : 0;
  q.sliverShare = slivers / kept;
  q.againstShare = against / kept;
  const double rimTol = 1e-6 * s.Diagonal();
  for (const auto& [e, count] : edges) {
    if (count > 2) ++q.overused;
    if (count == 1 && !(s.OnRim(verts[e.first], rimTol) && s.OnRim(verts[e.second], rimTol))) ++q.cracks;
  }
  return q;
}

}  // namespace meshbench
