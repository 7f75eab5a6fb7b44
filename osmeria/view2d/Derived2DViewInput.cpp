// Derived2DViewCtxt: the mouse and key handlers. The render context keeps
// zoom, pan and the zoom window; the measuring state goes on to the
// measurement mode, the freehand state records the mouse stroke.
#include <cstdlib>

#include "Derived2DViewCtxt.h"
#include "MeasurementMode2D.h"
#include "platform/winuser.h"
#include "tulgd64/MouseStroke.h"

namespace Ovo {

namespace {

// Two stroke points closer than this on both axes are one point: the
// stroke's last point then follows the mouse instead of a new one.
constexpr int kStrokeStep = 2;

}  // namespace

void Derived2DViewCtxt::OnChar(UINT ch, UINT repeat, UINT flags) {
  const int mode = m_rc.m_nState;
  bool redraw = false;
  if (mode == RC2dBase::eStateMeasure && m_pMeasure != nullptr) {
    m_pMeasure->OnChar(ch);
    redraw = true;
  } else if (mode == RC2dBase::eStateIdle && ch == 'm') {
    // Measuring can be left by the right button, which the measurement mode
    // does not see: whatever it kept from then starts afresh.
    GetMeasurementMode(true)->Restart();
    redraw = true;
  }
  m_rc.OnChar(ch, repeat, flags);
  if (redraw) RedrawOwner();
}

void Derived2DViewCtxt::OnKeyDown(UINT key, UINT /*repeat*/, UINT /*flags*/) {
  if (m_rc.m_nState == RC2dBase::eStateMeasure && m_pMeasure != nullptr) m_pMeasure->OnKeyDown(key);
}

void Derived2DViewCtxt::OnLButtonDown(UINT flags, CPoint pt) {
  const int mode = m_rc.m_nState;
  m_rc.OnLButtonDown(flags, pt);
  if (mode == RC2dBase::eStateMeasure && m_pMeasure != nullptr) {
    m_pMeasure->OnLButtonDown(flags, pt);
  } else if (mode == RC2dBase::eStateStroke) {
    // The second click ends the stroke.
    if (m_pStroke != nullptr) {
      DiscardMouseStroke();
    } else {
      m_pStroke = new MouseStroke;
      m_pStroke->AddPoint(pt);
    }
  }
}

bool Derived2DViewCtxt::OnLButtonUp(UINT flags, CPoint pt) {
  const int mode = m_rc.m_nState;
  if (mode == RC2dBase::eStateMeasure && m_pMeasure != nullptr) m_pMeasure->OnLButtonUp();
  m_rc.OnLButtonUp(flags, pt);
  return mode == RC2dBase::eStateZoomWindow;
}

int Derived2DViewCtxt::OnMouseMove(UINT flags, CPoint pt) {
  const int mode = m_rc.m_nState;
  if (mode == RC2dBase::eStateMeasure && m_pMeasure != nullptr) {
    m_pMeasure->OnMouseMove(flags, pt);
  } else if (mode == RC2dBase::eStateStroke) {
    if ((flags & MK_LBUTTON) == 0) return eTriNo;
    if (m_pStroke == nullptr) return eTriUndef;
    CPoint* last = m_pStroke->GetLastPoint();
    const CPoint* before = m_pStroke->GetPenultimatePoint();
    if (before != nullptr && std::abs(last->x - before->x) < kStrokeStep &&
        std::abs(last->y - before->y) < kStrokeStep) {
      *last = pt;
    } else {
      m_pStroke->AddPoint(pt);
      RedrawOwner();
    }
  }
  return m_rc.OnMouseMove(flags, pt);
}

void Derived2DViewCtxt::OnRButtonDown(UINT flags, CPoint pt) { m_rc.OnRButtonDown(flags, pt); }

void Derived2DViewCtxt::OnRButtonUp(UINT flags, CPoint pt) { m_rc.OnRButtonUp(flags, pt); }

}  // namespace Ovo
