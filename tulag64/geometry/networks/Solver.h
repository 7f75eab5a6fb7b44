// Small numeric helpers of the geometry: the quadratic equation with the
// library's tolerance (SolverBase), the integral of 1/y along a curve element
// seen as a function y(x) (SolverLine), and a 3x3 matrix with its
// determinant.
#pragma once

#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class MLine;

class SolverBase {
 public:
  SolverBase() = default;
  SolverBase(const SolverBase&) = default;
  // Copies nothing: a solver has no state of its own.
  SolverBase& operator=(const SolverBase&) { return *this; }
  virtual ~SolverBase() = default;

  // Real roots of a·x² + b·x + c = 0 into roots[0], roots[1]; answers their
  // count. With |a| >= 1e-10: D = b² - 4ac; D < -1e-10 none, D < 1e-10 the
  // double root -b / 2a, else (sqrt(D) - b) / 2a then (-b - sqrt(D)) / 2a.
  // With |a| < 1e-10 the linear root -c / b unless |b| < 1e-10 too. Entries
  // beyond the count are not written.
  static int SolveSquareEquation(double a, double b, double c, double* roots);
};

// Integrals of 1/y over x along an attached element (a segment, or an arc
// taken on the upper half of its circle). The element is not owned.
class SolverLine : public SolverBase {
 public:
  SolverLine() = default;
  explicit SolverLine(MLine& line) : m_pLine(&line) {}
  SolverLine(const SolverLine& o) : SolverBase(o), m_pLine(o.m_pLine) {}
  SolverLine& operator=(const SolverLine& o) {
    m_pLine = o.m_pLine;
    return *this;
  }
  ~SolverLine() override = default;

  void AttachLine(MLine* line) { m_pLine = line; }
  MLine* GetLine() const { return m_pLine; }

  // The integral of 1/y from x1 to x2 along the element, the bounds clamped
  // into its x extent; negative when x1 > x2; -1e307 without an element.
  double CalcIntegralInvertedFunc(double x1, double x2) const;
  // The same along the element's chord taken as an infinite line y = kx + m;
  // a bound on the root of the line is moved off it by 1e-8.
  double CalcIntegralInvertedFuncLinear(double x1, double x2) const;

 private:
  MLine* m_pLine = nullptr;
};

// Nine doubles row by row: element (row, column) is entry 3·row + column.
class Matrix3x3 {
 public:
  Matrix3x3() = default;
  explicit Matrix3x3(const double (&v)[9]) {
    for (int i = 0; i < 9; ++i) m_v[i] = v[i];
  }

  double& operator()(int row, int column) { return m_v[3 * row + column]; }
  double operator()(int row, int column) const { return m_v[3 * row + column]; }
  double Get(int row, int column) const { return m_v[3 * row + column]; }
  void Set(int row, int column, double v) { m_v[3 * row + column] = v; }
  // By the rule of Sarrus.
  double Det() const;

  double m_v[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
};

OVO_NAMESPACE_END
