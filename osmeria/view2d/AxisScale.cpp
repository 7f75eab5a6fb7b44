// AxisScale (ticks, labels, label layout, drawing) and RulerSide (tick step,
// placement beside the drawing, extents).
#include "AxisScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/afxgdi.h"
#include "scene/render/RC2D.h"
#include "scene/render/ScopedPen.h"
#include "tulbl64/numeric.h"

namespace Ovo {

namespace {

// Ticks closer than this are one tick.
constexpr double kTickTol = 1e-10;

double TextHeight(RC2D& rc, const CString& text) {
  double ext[2] = {0.0, 0.0};
  rc.GetTextExtent(text, ext);
  return ext[1];
}

}  // namespace

// ---- AxisScale -------------------------------------------------------------

int AxisScale::FindInterval(double v) const {
  const int n = GetTickCount();
  // A value equal to the first tick lies before the chain, since intervals exclude their lower
  // end. With ticks 0, 10, 30 the value 10 gives 0, 10.5 gives 1 and 31 gives 2. A single tick is
  // fully handled by this test and the next.
  if (n == 0 || v <= m_ticks[0]) return -1;
  if (v > m_ticks[n - 1]) return n - 1;
  if (n == 2) return 0;
  int lo = 0;
  int hi = n - 1;  // t(lo) < v <= t(hi)
  // Halves the range while keeping the bound noted above. For v = 10 in 0, 10, 30, mid is 1 and 10
  // < 10 fails, so hi becomes 1 and the answer is 0.
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (m_ticks[mid] < v)
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

void AxisScale::AddTick(double v) {
  const int n = GetTickCount();
  // Stays n when no tick is greater, which appends v. Stopping at the first greater tick relies on
  // the ascending order: later ticks are further away still, so none can be a duplicate.
  int at = n;
  for (int i = 0; i < n; ++i) {
    if (std::fabs(m_ticks[i] - v) <= kTickTol) return;
    if (m_ticks[i] > v) {
      at = i;
      break;
    }
  }
  m_ticks.InsertAt(at, v);
}

void AxisScale::AddTicks(const AxisScale& other) {
  // A broken chain passes on its positions from before the break, not the shifted ones.
  const CArray<double, double>& from = other.m_unbroken.GetSize() > 1 ? other.m_unbroken : other.m_ticks;
  for (INT_PTR i = 0; i < from.GetSize(); ++i) AddTick(from[i]);
}

bool AxisScale::MergeClose(double step) {
  bool removed = false;
  // Walking backwards keeps the lower indices valid after a removal and compares each tick with
  // its original neighbour. With step 1, ticks 0, 0.4, 0.8, 5 become 0, 5. The first tick always
  // stays, but the last can go, which shortens the chain.
  for (int i = GetTickCount() - 1; i >= 1; --i) {
    if (m_ticks[i] - m_ticks[i - 1] < step) {
      m_ticks.RemoveAt(i);
      // Both arrays are indexed alike, so the same position must go from each or the labels would
      // shift to the wrong intervals.
      if (i < GetUnbrokenCount()) m_unbroken.RemoveAt(i);
      removed = true;
    }
  }
  return removed;
}

double AxisScale::GetLength() const {
  const int n = GetTickCount();
  return n < 2 ? 0.0 : m_ticks[n - 1] - m_ticks[0];
}

CString AxisScale::GetLabel(int i) const {
  const CArray<double, double>& from = m_unbroken.GetSize() > 0 ? m_unbroken : m_ticks;
  // Needs a position on both sides of the interval, so the last tick's index already gives an
  // empty label.
  if (i < 0 || i + 1 >= from.GetSize()) return CString();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d", zRound(from[i + 1] - from[i]));
  return CString(buf);
}

CString AxisScale::GetLongestLabel() const {
  CString best;
  for (int i = 0; i + 1 < GetTickCount(); ++i) {
    CString s = GetLabel(i);
    // The strict comparison keeps the first of equally long labels. Length is counted in
    // characters, not drawn width.
    if (s.GetLength() > best.GetLength()) best = s;
  }
  return best;
}

bool AxisScale::GetExtent(RangeR1& range) const {
  const int n = GetTickCount();
  if (n < 2) return false;
  range.Set(m_ticks[0], m_ticks[n - 1]);
  return true;
}

void AxisScale::SaveUnbroken(bool clear) {
  // Returning here also leaves earlier unbroken positions in place, and clear has no effect.
  if (GetTickCount() < 2) return;
  m_unbroken.Copy(m_ticks);
  if (clear) m_ticks.RemoveAll();
}

int AxisScale::FindTickNear(double v, double tol) const {
  for (int i = 0; i < GetTickCount(); ++i)
    if (std::fabs(m_ticks[i] - v) <= tol) return i;
  return -1;
}

bool AxisScale::RemoveShared(AxisScale& other, double tol) {
  if (GetTickCount() < 3 || other.GetTickCount() < 3) return false;
  bool removed = false;
  // Starts at the last inner tick and ends at index 1, so the chain's end ticks are never removed.
  for (int i = GetTickCount() - 2; i >= 1; --i) {
    // Read again on each pass, because a removal below may have shortened the other chain.
    const int last = other.GetTickCount() - 1;
    int j = -1;
    for (int k = 1; k < last; ++k) {
      if (std::fabs(other.m_ticks[k] - m_ticks[i]) <= tol) {
        j = k;
        break;
      }
    }
    if (j < 0) continue;
    // The counts are compared afresh for each match, so an earlier removal can change which chain
    // loses the next tick.
    if (GetTickCount() > other.GetTickCount())
      m_ticks.RemoveAt(i);
    else
      other.m_ticks.RemoveAt(j);
    removed = true;
    // The other chain's last inner tick was the last one it could share.
    if (j == last - 1) break;
  }
  return removed;
}

int AxisScale::FindLongestInterval(double& length) const {
  const int n = GetTickCount() - 1;  // intervals
  if (n < 1) return -1;
  // Index of the central interval, halfway between two when their number is even: 1 for three
  // intervals, 1.5 for four.
  const double middle = 0.5 * (n - 1);
  int best = 0;
  double bestLen = GetIntervalLength(0);
  for (int i = 1; i < n; ++i) {
    const double len = GetIntervalLength(i);
    if (len > bestLen + 0.001) {
      best = i;
      // Among near-equal lengths a later interval wins only if it is strictly nearer the middle.
      // Three intervals of 10 give index 1: it beats 0 by distance, and 2 is no nearer.
      bestLen = len;
    } else if (std::fabs(len - bestLen) <= 0.001 && std::fabs(i - middle) < std::fabs(best - middle)) {
      best = i;
      bestLen = len;
    }
  }
  length = bestLen;
  return best;
}

void AxisScale::LayoutLabels(RC2D& rc, SetR1Spaced& slots) const {
  slots.RemoveAll();
  const int n = GetTickCount();
  if (n < 3) return;
  const bool horizontal = IsHorizontal();
  // The gap is a tenth of a digit's height, and vertical chains use none.
  const double g = horizontal ? 0.1 * TextHeight(rc, CString("0")) : 0.0;
  for (int i = 0; i + 1 < n; ++i) {
    const double a = m_ticks[i] + g;
    const double b = m_ticks[i + 1] - g;
    double ext[2] = {0.0, 0.0};
    rc.GetTextExtentEstim(GetLabel(i), ext);
    const double e = horizontal ? ext[0] : ext[1];
    const double c = 0.5 * (a + b);
    // A vertical label starts half its height above the centre, a horizontal one half its width
    // before it. Draw uses the same anchors when it centres a label without slots. Empty labels
    // get a slot too, so slot and interval indices agree.
    slots.Add(horizontal ? c - 0.5 * e : c + 0.5 * e, e);
  }
  // The middle label is centred between its neighbours first, within its
  // own interval.
  const int m = slots.GetCenter();
  const RangeR1& slot = slots.GetAt(m);
  // Only a label shorter than its interval can be kept between the two ticks, so a longer one is
  // not moved here.
  if (GetIntervalLength(m) > slot.GetLength()) {
    const double toNext = m + 1 < slots.GetSize() ? std::min(0.0, slots.GetAt(m + 1).GetMin() - slot.GetMax() + g) : 0.0;
    const double fromPrev = m > 0 ? std::min(0.0, slot.GetMin() + g - slots.GetAt(m - 1).GetMax()) : 0.0;
    // Both terms are zero or negative, so an overlap with the next label moves this one back and
    // an overlap with the previous one moves it forward. With toNext = -3 and fromPrev = 0 it
    // moves by -3; equal overlaps cancel out.
    const double s = toNext - fromPrev;
    if (std::fabs(s) > 1e-10) {
      slots.MoveTo(m, slot.GetMin() + s);
      if (slot.GetMin() < m_ticks[m])
        slots.MoveTo(m, m_ticks[m]);
      else if (slot.GetMax() > m_ticks[m + 1])
        slots.MoveTo(m, m_ticks[m + 1] - slot.GetLength());
    }
  }
  slots.Arrange(g);
}

void AxisScale::Draw(RC2D& rc, const BYTE lineColour[3], BYTE tickWidth) {
  const int n = GetTickCount();
  if (n < 2) return;
  const bool horizontal = IsHorizontal();
  // Computed once and then kept, so a later change of line width has no effect until the offset is
  // set to -1 again.
  if (m_nLabelOffset == -1) m_nLabelOffset = rc.GetLineWidth() + (horizontal ? 1 : 5);
  // The pixel offset is converted on each call; it is applied to y for horizontal chains and to x
  // for vertical ones.
  const double offset = rc.GDItoVDVect(m_nLabelOffset, horizontal ? 1 : 0, true);
  SetR1Spaced slots;
  LayoutLabels(rc, slots);
  // Each dimension line stops short of its ticks by this much, 0.04 with the default inset of 0.1.
  const double d = 0.4 * m_dLineInset;
  const double p = m_dAxisPosition;
  for (int i = 0; i + 1 < n; ++i) {
    const double t0 = m_ticks[i];
    const double t1 = m_ticks[i + 1];
    const CString label = GetLabel(i);
    double ext[2] = {0.0, 0.0};
    if (!label.IsEmpty()) rc.GetTextExtent(label, ext);
    if (horizontal) {
      rc.MoveTo(t0 + d, p);
      rc.LineTo(t1 - d, p);
      // Only the text is skipped; the dimension line is already drawn.
      if (label.IsEmpty()) continue;
      // Two ticks get no slots from LayoutLabels, so their one label is centred here.
      const double x = n >= 3 ? slots.GetAt(i).GetMin() : 0.5 * (t0 + t1) - 0.5 * ext[0];
      rc.TextOut(x, p + ext[1] + offset, label);
    } else {
      rc.MoveTo(p, t0 + d);
      rc.LineTo(p, t1 - d);
      if (label.IsEmpty()) continue;
      const double y = n >= 3 ? slots.GetAt(i).GetMin() : 0.5 * (t0 + t1) + 0.5 * ext[1];
      rc.TextOut(p + offset, y, label);
    }
  }
  // Created only now so that the lines and labels above use the caller's pen. It must stay in
  // scope until all ticks are drawn.
  const ScopedPen pen(rc.m_pDC, PS_SOLID, tickWidth, RGB(lineColour[0], lineColour[1], lineColour[2]));
  const double h = m_dTickHalfLength;
  for (int i = 0; i < n; ++i) {
    const double t = m_ticks[i];
    if (horizontal) {
      rc.MoveTo(t, p - h);
      rc.LineTo(t, p + h);
    } else {
      rc.MoveTo(p - h, t);
      rc.LineTo(p + h, t);
    }
  }
}

void AxisScale::Copy(const AxisScale& other) {
  CopyTicks(other);
  m_nSide = other.m_nSide;
  m_nLabelOffset = other.m_nLabelOffset;
}

// Side and label offset are left alone, so the target keeps its own orientation.
void AxisScale::CopyTicks(const AxisScale& other) {
  m_ticks.Copy(other.m_ticks);
  m_unbroken.Copy(other.m_unbroken);
  m_dTickHalfLength = other.m_dTickHalfLength;
  m_dLineInset = other.m_dLineInset;
  m_dAxisPosition = other.m_dAxisPosition;
}

// Side, sizes, axis position and label offset survive.
void AxisScale::Clear() {
  m_ticks.RemoveAll();
  m_unbroken.RemoveAll();
}

// ---- RulerSide -------------------------------------------------------------

bool RulerSide::IsActive() const { return m_bEnabled && (HasOverall() || m_chain.GetTickCount() > 2); }

// Both chains must hold the same side: HasOverall reads it from the chain, while the overall chain
// draws by its own copy.
void RulerSide::SetSide(BYTE s) {
  m_chain.m_nSide = s;
  m_overall.m_nSide = s;
}

void RulerSide::SetTickSize(double half, double inset) {
  m_chain.m_dTickHalfLength = m_overall.m_dTickHalfLength = half;
  m_chain.m_dLineInset = m_overall.m_dLineInset = inset;
}

// Passing -1 makes each chain compute its offset again at its next Draw.
void RulerSide::SetLabelOffset(int px) { m_chain.m_nLabelOffset = m_overall.m_nLabelOffset = px; }

bool RulerSide::MergeTicks() {
  if (!m_bEnabled) return true;
  // The result is stored, so later calls reuse it even if the chain's length has changed. A length
  // of 50 gives 0.1, 500 gives 1 and 5000 gives 10.
  if (m_dMinTickDistance < 0.0) {
    double x = m_chain.GetLength();
    if (x < 1e-10) x = 1.0;
    const double e = std::floor(std::log10(x));
    m_dMinTickDistance = (x > 200.0 && x < 3000.0) ? 1.0 : std::pow(10.0, e - 2.0);
  }
  // Without a removal the overall chain is not rebuilt here and keeps the ticks it had.
  if (!m_chain.MergeClose(m_dMinTickDistance)) return false;
  // The answer can be ignored: MergeClose always leaves the first tick, so the case without ticks
  // can't arise.
  EnsureTwoTicks();
  return true;
}

bool RulerSide::EnsureTwoTicks() {
  // Sides 2 and 3 are active only with more than two ticks, so in practice the doubling below
  // happens on sides 0 and 1.
  if (!IsActive()) return true;
  const int n = m_chain.GetTickCount();
  if (n == 0) return false;
  // AddTick refuses a duplicate: a single tick is doubled directly.
  if (n == 1) m_chain.m_ticks.Add(m_chain.m_ticks[0]);
  if (HasOverall()) {
    m_overall.m_ticks.RemoveAll();
    // Added directly because both ends may coincide after the doubling. AddTick would drop the
    // second, and GetExtent expects two.
    m_overall.m_ticks.Add(m_chain.m_ticks[0]);
    m_overall.m_ticks.Add(m_chain.m_ticks[m_chain.GetTickCount() - 1]);
  }
  return true;
}

// The distance D from the drawing is L (factor + 1) + 2 L for L the tick
// half length (4 L for a negative factor). Horizontal sides keep the labels
// clear of the drawing (D at least h + L); the bottom side's overall chain
// lies another D further out, the right side's overall chain D' beyond the
// chain (2.5 L + h when that exceeds D). The left side moves out by its
// label width h + L as well.
void RulerSide::Place(double pos, double factor, double h) {
  const double L = m_chain.m_dTickHalfLength;
  // The small tolerance lets a factor that is zero but for rounding count as zero, giving 3 L
  // instead of 4 L. With L = 0.1 and factor 1, D is 0.4.
  double D = factor > -1e-10 ? L * (factor + 1.0) + 2.0 * L : 4.0 * L;
  // Kept for IncludePosition, which adds the label height to the line position.
  m_dLabelHeight = h;
  switch (m_chain.m_nSide) {
    case 0:
      // With L = 0.1, D = 0.4 and h = 0.5 the labels need 0.6, so D grows to that. For pos = 0 the
      // chain lies at -0.6 and the overall chain at -1.2.
      if (h > 0.0 && h + L > D) D = h + L;
      m_chain.m_dAxisPosition = pos - D;
      m_overall.m_dAxisPosition = m_chain.m_dAxisPosition - D;
      break;
    case 2:
      if (h > 0.0 && h + L > D) D = h + L;
      m_chain.m_dAxisPosition = pos + D;
      break;
    case 3:
      m_chain.m_dAxisPosition = pos - D - (h + L);
      break;
    case 1: {
      m_chain.m_dAxisPosition = pos + D;
      // With L = 0.1, D = 0.4 and h = 0.5 this is 0.75, so for pos = 0 the chain lies at 0.4 and
      // the overall chain at 1.15.
      const double d2 = 2.5 * L + h;
      m_overall.m_dAxisPosition = m_chain.m_dAxisPosition + ((h > 0.0 && d2 > D) ? d2 : D);
      break;
    }
    default:
      break;
  }
}

bool RulerSide::GetExtent(RangeR1& range) const {
  if (m_overall.GetTickCount() == 2) return m_overall.GetExtent(range);
  return m_chain.GetExtent(range);
}

void RulerSide::IncludePosition(RangeR1& range, bool force) const {
  if (!force && !IsActive()) return;
  const BYTE side = m_chain.m_nSide;
  // Apart from force, this follows the condition in Draw, so the outer line counts only when it is
  // drawn.
  double v = (HasOverall() && (m_chain.GetTickCount() >= 3 || force)) ? m_overall.m_dAxisPosition
                                                                       : m_chain.m_dAxisPosition;
  if (m_dLabelHeight > 0.0) {
    // The bottom side adds nothing because its labels lie above the line, towards the drawing. On
    // the right, a line at 1.15 with labels of 0.5 extends the range to 1.65.
    if (side == 1 || side == 2)
      v += m_dLabelHeight;
    else if (side == 3)
      v -= m_dLabelHeight;
  }
  range.Include(v);
}

void RulerSide::Draw(RC2D& rc, const BYTE lineColour[3], BYTE tickWidth) {
  if (!IsActive()) return;
  m_chain.Draw(rc, lineColour, tickWidth);
  // With two ticks the overall chain would only repeat the chain's single length.
  if (HasOverall() && m_chain.GetTickCount() >= 3) m_overall.Draw(rc, lineColour, tickWidth);
}

void RulerSide::SaveUnbroken(bool clear) {
  // Tests the enabled flag rather than IsActive, so a two-tick chain on side 2 or 3 is saved too.
  if (!m_bEnabled) return;
  m_chain.SaveUnbroken(clear);
  if (HasOverall()) m_overall.SaveUnbroken(clear);
}

void RulerSide::Copy(const RulerSide& other) {
  m_chain.Copy(other.m_chain);
  m_overall.Copy(other.m_overall);
  m_dMinTickDistance = other.m_dMinTickDistance;
  m_dLabelHeight = other.m_dLabelHeight;
  m_bEnabled = other.m_bEnabled;
}

// The enabled flag, side, tick distance and label height stay as they are.
void RulerSide::CopyTicks(const RulerSide& other) {
  m_chain.CopyTicks(other.m_chain);
  m_overall.CopyTicks(other.m_overall);
}

// A tick distance computed by MergeTicks is not reset and applies to the next ticks as well.
void RulerSide::Clear() {
  m_chain.Clear();
  m_overall.Clear();
}

}  // namespace Ovo
