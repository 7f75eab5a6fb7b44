// A stand-alone straight line from P to Q (a class-library object, not an
// element) serving as a linear function of one coordinate.
#pragma once

#include "geometry/base/Point2D.h"
#include "platform/afxwin.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class LineVal : public CObject {
 public:
  LineVal() = default;
  LineVal(const Point2D& p, const Point2D& q);
  LineVal(const LineVal&) = default;
  LineVal& operator=(const LineVal&) = default;
  ~LineVal() override = default;

  // Nothing to store, check or dump.
  void Serialize(CArchive& ar) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

  // ---- virtual protocol, in slot order
  // y at x: GetValAt(x, 0).
  virtual double GetValAt(double x);
  virtual double GetMaxVal(int axis);
  virtual double GetMinVal(int axis);
  // The distance from P to Q times (b - a).
  virtual double GetLength(double a, double b);
  // n := (P.y - Q.y, Q.x - P.x): Q - P turned a quarter turn to the left,
  // not normalised; t is not used.
  virtual void GetNormal(float t, float* n);
  virtual bool Init();

  // A new line from p to q, owned by the caller.
  static LineVal* CreateLine(const Point2D& p, const Point2D& q);
  // A new line from (a, y) to (b, y), owned by the caller; this line stays.
  LineVal* CreateLine(double a, double b) const;
  LineVal* CreateLine(double a, double b, double y) const;

  Point2D GetP() const { return m_P; }
  Point2D GetQ() const { return m_Q; }
  void SetP(const Point2D& p) { m_P = p; }
  void SetP(double x, double y) { m_P.Set(x, y); }
  void SetQ(const Point2D& q) { m_Q = q; }
  void SetQ(double x, double y) { m_Q.Set(x, y); }
  // P for 0, Q otherwise.
  Point2D& GetEnd(unsigned char i) { return i == 0 ? m_P : m_Q; }

  double GetLength() const;
  double GetMaxDimens() const { return GetLength(); }
  // d := Q - P, normalised when asked.
  void GetDir(Point2D& d, bool normalise) const;
  // The slope (Q.y - P.y) / (Q.x - P.x); 1e307 for a vertical line.
  double GetDerivativeAt(double x) const;
  // 1 when the line runs more in y than in x, else 0.
  int GetProjectableAxis() const;
  // The other coordinate at coordinate v of the given axis; 1e307 when the
  // line is perpendicular to that axis (its ends closer than 1e-10 in it).
  double GetValAt(double v, unsigned char axis) const;
  void GetNormalNatural(float t, float* n) const;
  bool Modify(const Point2D& p);

 private:
  Point2D m_Q;
  Point2D m_P;
};

OVO_NAMESPACE_END
