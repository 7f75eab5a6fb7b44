// The dimension chains of the 2D view's rulers. An AxisScale is one chain:
// ticks at the positions along one axis where the drawing has points, a
// dimension line between neighbouring ticks and the length of each stretch
// as its label. A RulerSide pairs the chain of one side of the drawing with
// its overall dimension (first to last tick).
//
// Units: tick positions, the axis position, the tick half length and the
// line inset are geometry units; the label offset is pixels (-1 until the
// first Draw computes it). Sides: 0 bottom, 1 right, 2 top, 3 left; 0 and 2
// are horizontal chains (ticks are x values, the axis position a y), 1 and 3
// vertical ones. Ticks are kept sorted ascending and never closer than
// 1e-10. When the axis has been broken, the unbroken positions hold the
// ticks as they were before the break and the labels show those lengths.
#pragma once

#include "platform/afxcoll.h"
#include "platform/afxstr.h"
#include "platform/wintypes.h"
#include "tulbl64/ranges.h"

namespace Ovo {

class RC2D;

class AxisScale {
 public:
  AxisScale() = default;
  AxisScale(const AxisScale&) = default;
  AxisScale& operator=(const AxisScale&) = default;

  // Horizontal chains are those of sides 0 and 2.
  bool IsHorizontal() const { return (m_nSide & 0xFD) == 0; }

  int GetTickCount() const { return static_cast<int>(m_ticks.GetSize()); }
  double GetTick(int i) const { return m_ticks[i]; }
  int GetUnbrokenCount() const { return static_cast<int>(m_unbroken.GetSize()); }
  double GetUnbroken(int i) const { return m_unbroken[i]; }

  // -1 when there is no tick or v <= the first tick; the last index when v
  // lies above the last tick; 0 with only two ticks; else the i with
  // t(i) < v <= t(i+1).
  int FindInterval(double v) const;
  // Inserts v in sorted position unless a tick lies within 1e-10 of it.
  void AddTick(double v);
  // AddTick for every tick of the other chain, or for its unbroken positions
  // when it has more than one.
  void AddTicks(const AxisScale& other);
  // From the last interval to the first: a tick closer than step to the one
  // before it is removed, with its unbroken position when there is one.
  // True when anything was removed.
  bool MergeClose(double step);
  // Last tick - first tick; 0 with fewer than two ticks.
  double GetLength() const;
  double GetIntervalLength(int i) const { return m_ticks[i + 1] - m_ticks[i]; }
  // "%d" of the rounded length of interval i, taken from the unbroken
  // positions when there are any; empty for an interval beyond them.
  CString GetLabel(int i) const;
  // The label with the most characters (the first of equals); empty without
  // intervals.
  CString GetLongestLabel() const;
  // [first, last] tick; false (range unchanged) with fewer than two ticks.
  bool GetExtent(RangeR1& range) const;
  // With two or more ticks: the ticks become the unbroken positions, and
  // with clear the ticks are emptied. Nothing with fewer.
  void SaveUnbroken(bool clear);
  // Index of the first tick within tol of v; -1 when none.
  int FindTickNear(double v, double tol) const;
  // Between opposite sides: an inner tick of this chain that the other chain
  // has among its inner ticks (within tol) is removed from the chain with
  // more ticks (the other on a tie). Both need three ticks or more. True
  // when something was removed.
  bool RemoveShared(AxisScale& other, double tol);
  // Index of the longest interval (lengths within 0.001 count as equal and
  // the one nearer the middle of the chain wins); -1 with fewer than two
  // ticks. length receives its length (unchanged then).
  int FindLongestInterval(double& length) const;
  // The dimension lines in the caller's pen, the labels in the caller's font
  // and colour, then the ticks with a solid pen of tickWidth in lineColour.
  // Nothing with fewer than two ticks. Computes the label offset when it is
  // still -1.
  void Draw(RC2D& rc, const BYTE lineColour[3], BYTE tickWidth);
  // The label places of a chain of three or more ticks, arranged so that
  // they do not overlap (start and length along the axis, one per interval).
  // Empty for shorter chains.
  void LayoutLabels(RC2D& rc, SetR1Spaced& slots) const;

  // Ticks, unbroken positions, half length, inset, side, axis position and
  // label offset.
  void Copy(const AxisScale& other);
  // Ticks, unbroken positions, half length, inset and axis position.
  void CopyTicks(const AxisScale& other);
  // Empties ticks and unbroken positions.
  void Clear();

  CArray<double, double> m_ticks;
  CArray<double, double> m_unbroken;
  double m_dTickHalfLength = 0.1;
  double m_dLineInset = 0.1;
  BYTE m_nSide = 0;
  double m_dAxisPosition = 0.0;
  int m_nLabelOffset = -1;
};

class RulerSide {
 public:
  RulerSide() = default;

  // Enabled, and side 0 or 1 or a chain of more than two ticks.
  bool IsActive() const;

  void SetSide(BYTE s);
  void SetTickSize(double half, double inset);
  void SetLabelOffset(int px);
  // The tick step: a disabled side does nothing and answers true. The
  // minimum tick distance, when still negative, becomes 1.0 for a chain
  // longer than 200 and shorter than 3000 and 10^(e - 2) otherwise (e the
  // decade of the chain's length, a length below 1e-10 counting as 1).
  // False when MergeClose removed nothing; otherwise EnsureTwoTicks, true.
  bool MergeTicks();
  // An inactive side: true. No tick: false. One tick is doubled. Sides 0
  // and 1 then set their overall chain to the chain's first and last tick.
  bool EnsureTwoTicks();
  // Places the chain beside the drawing edge pos (see the .cpp); h is the
  // label height in geometry units or -1, and is stored.
  void Place(double pos, double factor, double h);
  // The overall chain's two ticks when it has two, else the chain's extent.
  bool GetExtent(RangeR1& range) const;
  // Includes this side's line position (with its label height) in range;
  // skipped when the side is inactive, unless forced.
  void IncludePosition(RangeR1& range, bool force) const;
  // When active: the chain, and for sides 0 and 1 with three ticks or more
  // the overall chain.
  void Draw(RC2D& rc, const BYTE lineColour[3], BYTE tickWidth);
  // When enabled: the chain's unbroken positions and, for sides 0 and 1,
  // the overall chain's.
  void SaveUnbroken(bool clear);
  // Both scales and the side's settings.
  void Copy(const RulerSide& other);
  // Both scales' tick data.
  void CopyTicks(const RulerSide& other);
  void Clear();

  AxisScale m_chain;
  AxisScale m_overall;
  double m_dMinTickDistance = -1.0;
  double m_dLabelHeight = -1.0;
  bool m_bEnabled = true;

 private:
  bool HasOverall() const { return m_chain.m_nSide == 0 || m_chain.m_nSide == 1; }
};

}  // namespace Ovo
