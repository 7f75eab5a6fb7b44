// A free-form line whose points come from GetPoint(t), supplied by a derived
// class. It builds its table by evaluating GetPoint at given parameters and
// adding up the chords between consecutive points, and it can refine that
// sampling inside a box.
#pragma once

#include "geometry/base/Point2D.h"
#include "geometry/lines/LineFreeForm.h"
#include "platform/afxwin.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Range2D;

class Line2D : public LineFreeForm {
 public:
  // Most halving passes RefineSampling makes over its stretch: a curve whose
  // chords do not shrink when its parameter intervals are halved (a jump)
  // would otherwise refine without end.
  static constexpr int kMaxRefinePasses = 48;

  Line2D() = default;
  Line2D(const Line2D&) = default;
  Line2D& operator=(const Line2D&) = default;
  ~Line2D() override = default;

  // The cached length := the chord from the point at A to the point at B.
  bool Init() override;
  // The chord from the point at A to the point at B.
  double GetLinearLength() const override;
  // The curve's point at parameter t; nothing here.
  virtual void GetPoint(double t, Point2D& out) const;

  // Without a table the chord (not cached); otherwise LineFreeForm's.
  double GetLength() const;

  // Samples at the given parameters with their summed chords as arc
  // lengths, then resampled uniformly (valid). An empty array throws the
  // class library's invalid-argument exception and leaves the table empty.
  void Init(const CArray<double, double>& params);
  // Samples at params[first] to params[last], with extra samples at A and B
  // where these differ from the first and last parameters. Neither
  // resampled nor made valid. An index range that is empty or starts below
  // 0 throws the invalid-argument exception.
  void Init(const double* params, int first, int last);
  // Recomputes the arc lengths from the stored parameters (explicit form).
  void Update();

  void GetPointAtLength(double s, Point2D& out) const;
  void GetSamplingPoint(int i, Point2D& out) const;
  // Halves the sample intervals longer than step whose points lie in the
  // box, pass after pass (at most kMaxRefinePasses); true when it added
  // samples.
  bool RefineSampling(double step, const Range2D& box);

 private:
  double Chord(double t0, double t1) const;
};

OVO_NAMESPACE_END
