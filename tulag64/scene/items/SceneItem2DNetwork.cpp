// SceneItem2DNetwork: the drawn network and its breaks, copies and replicas,
// the isolated strips and the interpolated drawing, the angle labels; and
// NetworkMLine::Draw, the straight drawing of a network.
#include "scene/items/SceneItem2DNetwork.h"

#include <cmath>

#include "geometry/arcs/Corner2D.h"
#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/base/Rect.h"
#include "geometry/grids/Rectangle.h"
#include "geometry/networks/Point2DEx.h"
#include "geometry/strips/MLineStrip.h"
#include "geometry/strips/StripPosn.h"
#include "scene/items/SceneItem2DText.h"
#include "scene/render/RC2D.h"
#include "scene/render/ScopedPen.h"
#include "tulbl64/fonts.h"
#include "tulbl64/numeric.h"

OVO_NAMESPACE_BEGIN

namespace {

// Corners closer than this to pi or pi/2 are not labelled.
constexpr double kAngleTol = 1e-10;
constexpr double kDegreesPerRadian = 57.29577951308238;
// Angles below this many degrees are not labelled.
constexpr double kMinLabelDegrees = 0.01;
// Margin of a label in its corner, in pixels.
constexpr int kLabelMarginPx = 2;
// Interpolated drawing needs a resolution above this.
constexpr double kMinResolution = 0.001;

COLORREF CurrentColor(const RC2D* rc) { return RGB(rc->m_rgbCurrent[0], rc->m_rgbCurrent[1], rc->m_rgbCurrent[2]); }

// The value at t of the parabola through (x[k], y[k]), k = 0, 1, 2, by
// Aitken's scheme of repeated linear interpolation. The nodes are distinct.
double Aitken2(const double x[3], const double y[3], double t) {
  const double p01 = ((t - x[0]) * y[1] - (t - x[1]) * y[0]) / (x[1] - x[0]);
  const double p02 = ((t - x[0]) * y[2] - (t - x[2]) * y[0]) / (x[2] - x[0]);
  return ((t - x[1]) * p02 - (t - x[2]) * p01) / (x[2] - x[1]);
}

}  // namespace

// ============================================================ NetworkMLine

void NetworkMLine::Draw(RC2D* rc) const {
  if (rc == nullptr || rc->m_pDC == nullptr) return;
  ScopedPen pen(rc->m_pDC, m_nPenStyle, rc->m_nLineWidth, CurrentColor(rc));
  for (POSITION p = GetHeadPosition(); p != nullptr;) {
    const MLine* line = GetNext(p);
    if (line == nullptr) continue;
    rc->MoveTo(line->GetP());
    rc->LineTo(line->GetQ());
  }
}

// ============================================================ SceneItem2DNetwork

IMPLEMENT_DYNAMIC(SceneItem2DNetwork, SceneItem2D)

SceneItem2DNetwork::SceneItem2DNetwork() { m_eType = eTypeNetwork; }

SceneItem2DNetwork::~SceneItem2DNetwork() {
  DropDrawnCopy();
  if (m_pIsolatedStrips != nullptr) {
    FreeIsolatedStrips();
    delete m_pIsolatedStrips;
    m_pIsolatedStrips = nullptr;
  }
}

void SceneItem2DNetwork::DropDrawnCopy() {
  if (m_pDrawn != &m_network && m_pDrawn != nullptr) {
    m_pDrawn->ClearAllEx();
    delete m_pDrawn;
  }
  m_pDrawn = &m_network;
}

void SceneItem2DNetwork::FreeIsolatedStrips() {
  if (m_pIsolatedStrips == nullptr) return;
  while (!m_pIsolatedStrips->IsEmpty()) {
    auto* strip = static_cast<MLineStrip*>(m_pIsolatedStrips->RemoveHead());
    if (strip == nullptr) continue;
    // The lines and points are the network's.
    strip->RemoveAll();
    delete strip;
  }
}

void SceneItem2DNetwork::RemoveGeneratedChildren() {
  for (INT_PTR i = m_aChildren.GetSize() - 1; i >= 0; --i) {
    SceneItem2D* child = m_aChildren.GetAt(i);
    if (child == nullptr || !child->m_bGenerated) continue;
    m_aChildren.RemoveAt(i);
    child->Release();
  }
}

bool SceneItem2DNetwork::IsEmpty() { return m_network.GetLines().IsEmpty() && m_network.GetNodes().IsEmpty(); }

void SceneItem2DNetwork::GetBoundingRectangle(RangeR12D& box) { m_network.GetBounds(box); }

void SceneItem2DNetwork::ResetDerivedAttributes() { DropDrawnCopy(); }

void SceneItem2DNetwork::Reset() { m_bAnglesDone = false; }

bool SceneItem2DNetwork::Break(BYTE axis, const RangeR1& range, double gap) {
  if (m_pDrawn != &m_network)
    m_pDrawn->Copy(&m_network, true, false, false);
  else
    m_pDrawn = m_network.Replicate();
  return m_pDrawn->Break(axis, range, gap);
}

void SceneItem2DNetwork::SetInterpolated(bool b) {
  m_bInterpolated = b;
  for (INT_PTR i = 0; i < m_aChildren.GetSize(); ++i) {
    SceneItem2D* child = m_aChildren.GetAt(i);
    if (child != nullptr && child->m_eType == eTypeNetwork && child->IsKindOf(RUNTIME_CLASS(SceneItem2DNetwork)))
      static_cast<SceneItem2DNetwork*>(child)->SetInterpolated(b);
  }
}

void SceneItem2DNetwork::CompileIsolatedStrips() {
  if (m_pIsolatedStrips == nullptr)
    m_pIsolatedStrips = new CPtrList(10);
  else
    FreeIsolatedStrips();
  m_network.CompileIsolatedStrips(m_pIsolatedStrips);
}

SceneItem2D* SceneItem2DNetwork::Replicate() {
  auto* item = new SceneItem2DNetwork;
  for (INT_PTR i = 0; i < m_aChildren.GetSize(); ++i) {
    SceneItem2D* child = m_aChildren.GetAt(i);
    item->m_aChildren.Add(child != nullptr ? child->Replicate() : nullptr);
  }
  item->Copy(this);
  return item;
}

void SceneItem2DNetwork::Copy(SceneItem2D* src) {
  if (src == nullptr || src == this) return;
  SceneItem2D::Copy(src);
  if (!src->IsKindOf(RUNTIME_CLASS(SceneItem2DNetwork))) return;
  auto* other = static_cast<SceneItem2DNetwork*>(src);
  // The drawn copy may hold records of the own network's elements' copies:
  // it goes before the own network is refilled.
  if (other->m_pDrawn == &other->m_network) DropDrawnCopy();
  m_network.Copy(&other->m_network, true, false, false);
  if (other->m_pDrawn != &other->m_network) {
    if (m_pDrawn != &m_network)
      m_pDrawn->Copy(other->m_pDrawn, true, false, false);
    else
      m_pDrawn = other->m_pDrawn->Replicate();
  }
  m_bInterpolated = other->m_bInterpolated;
  if (other->m_pIsolatedStrips != nullptr) {
    CompileIsolatedStrips();
  } else if (m_pIsolatedStrips != nullptr) {
    // The old strips held the lines the copy has just destroyed.
    FreeIsolatedStrips();
    delete m_pIsolatedStrips;
    m_pIsolatedStrips = nullptr;
  }
}

// ---- drawing

void SceneItem2DNetwork::Draw(RC2D* rc) {
  if (m_bVisible && rc != nullptr) {
    if (!m_bAnglesDone) InitEx(rc);
    BYTE rgb[3] = {m_rgbColor[0], m_rgbColor[1], m_rgbColor[2]};
    rc->SwapColor(rgb);
    if (m_bInterpolated)
      DrawInterpolated(rc);
    else
      m_pDrawn->Draw(rc);
    rc->SwapColor(rgb);
  }
  SceneItem2D::Draw(rc);
}

void SceneItem2DNetwork::InitEx(RC2D* rc) {
  if (m_bAnglesDone || rc == nullptr || !rc->m_bAngleLabels) return;
  if (CompileAngles(rc, Point2D())) m_bAnglesDone = true;
}

void SceneItem2DNetwork::DrawInterpolated(RC2D* rc) {
  if (rc == nullptr) return;
  if (m_pIsolatedStrips == nullptr) CompileIsolatedStrips();
  const double res = rc->GetResolution();
  for (POSITION p = m_pIsolatedStrips->GetHeadPosition(); p != nullptr;) {
    auto* strip = static_cast<MLineStrip*>(m_pIsolatedStrips->GetNext(p));
    if (strip == nullptr || strip->GetCount() == 0) continue;
    if (strip->GetCount() > 1) {
      DrawInterpolated(rc, strip, res);
      continue;
    }
    if (rc->m_pDC == nullptr) continue;
    ScopedPen pen(rc->m_pDC, PS_SOLID, 1, CurrentColor(rc));
    const MLine* line = strip->GetHead();
    rc->MoveTo(line->GetP());
    rc->LineTo(line->GetQ());
  }
}

void SceneItem2DNetwork::DrawInterpolated(RC2D* rc, MLineStrip* strip, double res) {
  if (rc == nullptr || rc->m_pDC == nullptr || strip == nullptr || !(res > kMinResolution)) return;
  const int count = static_cast<int>(strip->GetCount());
  if (count == 0) return;
  const Point2D* first = strip->GetFirstPoint();
  const Point2D* last = strip->GetLastPoint();
  if (first == nullptr || last == nullptr) return;
  const bool closed = strip->IsClosed();
  ScopedPen pen(rc->m_pDC, PS_SOLID, 1, CurrentColor(rc));
  rc->MoveTo(first);

  // Each element in chain order is walked in kInterpolationSteps equal
  // steps of its own ratio; a zero-length element adds no point. The walk
  // is counted, kInterpolationSteps per element, so it ends on any strip
  // (the position's own stepping by length cannot advance on zero-length
  // elements, and by an absolute tolerance at large coordinates). The last
  // step of the last element lands on the strip's end exactly.
  int final = -1;
  int e = 0;
  for (POSITION p = strip->GetHeadPosition(); p != nullptr; ++e)
    if (strip->GetNext(p)->GetLength() >= TUL_TOL) final = e;
  StripPosn pos(strip, true);
  POSITION at = strip->GetHeadPosition();
  for (e = 0; e < count && at != nullptr; ++e) {
    const POSITION here = at;
    MLine* line = strip->GetNext(at);
    const double length = line->GetLength();
    if (length < TUL_TOL) continue;
    const bool lastElement = e == final;
    for (int k = 1; k <= kInterpolationSteps; ++k) {
      if (lastElement && k == kInterpolationSteps) {
        rc->LineTo(closed ? first : last);
        break;
      }
      const double ratio = static_cast<double>(k) / kInterpolationSteps;
      pos.m_element = here;
      pos.m_nElement = e;
      pos.m_length = length;
      pos.m_ratio = ratio;
      pos.m_param = ratio * length;
      Point2D point;
      GetInterpPointAtDeg2(pos, point);
      rc->LineTo(&point);
    }
  }
}

void SceneItem2DNetwork::GetInterpPointAtDeg2(StripPosn& pos, Point2D& out) const {
  MLineStrip* strip = pos.m_pStrip;
  if (strip == nullptr || strip->GetCount() == 0) return;
  pos.UpdateRatio();
  const double ratio = pos.m_ratio;
  POSITION at = pos.m_element != nullptr ? pos.m_element : strip->GetTailPosition();
  MLine* own = strip->GetAt(at);
  // A before B around the position; the position lies on B when its element
  // has one before it, else on A.
  MLine* a = strip->GetPrevElem(at);
  MLine* b = own;
  bool onB = true;
  if (a == nullptr) {
    a = own;
    b = strip->GetNextElem(at);
    onB = false;
    if (b == nullptr) return;
  }
  const double la = a->GetLength(), lb = b->GetLength();
  if (la < TUL_TOL || lb < TUL_TOL) {
    // No parabola through a repeated node: the element's own point.
    own->GetPoint(ratio < 0.0 ? 0.0 : ratio, out);
    return;
  }
  // Nodes by length along the strip, 0 at the joint of A and B; the
  // position measured the same way.
  const double x[3] = {-la, 0.0, lb};
  const double t = onB ? ratio * lb : (ratio - 1.0) * la;
  const double xs[3] = {a->GetP()->m_x, a->GetQ()->m_x, b->GetQ()->m_x};
  const double ys[3] = {a->GetP()->m_y, a->GetQ()->m_y, b->GetQ()->m_y};
  out.Set(Aitken2(x, xs, t), Aitken2(x, ys, t));
}

// ---- angle labels

bool SceneItem2DNetwork::CompileAngles(RC2D* rc, const Point2D& /*unused*/) {
  // The labels are sized on the device context: without one they wait for
  // a Draw that has it.
  if (rc == nullptr || rc->m_pDC == nullptr) return false;
  RemoveGeneratedChildren();
  NetworkMLine* net = m_pDrawn;
  net->InitEx();
  const double dx = rc->GDItoVDVect(kLabelMarginPx, 0);
  const double dy = rc->GDItoVDVect(kLabelMarginPx, 1);

  for (POSITION p = net->GetNodes().GetHeadPosition(); p != nullptr;) {
    Point2D* node = net->GetNodes().GetNext(p);
    if (node == nullptr) continue;
    if (rc->m_bSkipPrimaryAngles && node->IsPrimary()) continue;
    Point2DEx* ex = Point2DEx::GetEx(node);
    if (ex == nullptr) break;
    int i = 0;
    const double a = ex->GetMinAngle(i, nullptr);
    if (std::fabs(a) > TUL_2PI || std::fabs(a - TUL_PI) <= kAngleTol || std::fabs(a - TUL_PI_2) <= kAngleTol) continue;
    const double degrees = a * kDegreesPerRadian;
    if (std::fabs(degrees) < kMinLabelDegrees) continue;
    const int n = zRound(degrees);
    if (n == 0 || n == 90) continue;

    auto* text = new SceneItem2DText;
    text->m_strText.Format("%d", n);
    text->m_bGenerated = true;
    if (rc->m_pSpecsLabel != nullptr) text->m_specs = *rc->m_pSpecsLabel;
    text->SetColor(rc->m_rgbLabel);

    // Measured in the font the label is drawn with.
    FontSpecs specs(text->m_specs);
    FontTul* savedFont = rc->m_pFont;
    CFont* old = rc->SetFont(specs);
    SIZE size{0, 0};
    ::GetTextExtentPoint32A(rc->m_pDC->m_hDC, text->m_strText.GetString(),
                            static_cast<int>(text->m_strText.GetLength()), &size);
    if (old != nullptr)
      rc->RestoreFont(specs, old);
    else
      rc->SwapFont(specs, false);
    rc->m_pFont = savedFont;
    const double w = rc->GDItoVDVect(size.cx, 0) + 2.0 * dx;
    const double h = rc->GDItoVDVect(size.cy, 1) + 2.0 * dy;

    Corner2D corner(true);
    ex->GetCorner(i, corner);
    Rectangle placed;
    if (!corner.FitRectangle(Rect(w, h), placed)) {
      text->Release();
      continue;
    }
    placed.Expand(-dx, -dy);
    Point2D upperLeft;
    placed.GetCorner(3, upperLeft);
    text->SetLocation(upperLeft);
    text->SetLayer(eLayer2DAngleLabels);
    AddChild(text);
  }
  return true;
}

OVO_NAMESPACE_END
