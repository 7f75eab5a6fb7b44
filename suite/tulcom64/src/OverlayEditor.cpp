// OverlayEditor: the overlay plane, its profiles and the editor's input.
#include "tulcom64/OverlayEditor.h"

#include <cstdio>

// Turns forwarded mouse and key input into closed outlines on a fixed plane, and those outlines
// into prisms for clipping. Clicks add to one open profile and closing moves it to the finished
// list; GetExtrusion reads that list alone, so an outline still open yields no prism. The plain
// constructor leaves the overlay null, so the public methods that use it test it first.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(OverlayEditor, ViewBase)

OverlayEditor::OverlayEditor(GraphicsGateway* view) : m_pView(view) {}

OverlayEditor::~OverlayEditor() = default;

OverlayEditor* OverlayEditor::CreateNewOverlay(GraphicsGateway* view) {
  auto* editor = new OverlayEditor(view);
  editor->m_pOverlay = std::make_unique<Overlay>(view ? view->GetEyeFrame() : Frame());
  return editor;
}

std::string OverlayEditor::GetInfoString() const {
  if (!m_pOverlay) return std::string();
  char text[96];
  std::snprintf(text, sizeof text, "2D Editor: %zu profile(s), %zu point(s)", m_pOverlay->m_profiles.size(),
                m_pOverlay->m_open.size());
  return text;
}

void OverlayEditor::CloseProfile() {
  Profile open;
  // The swap empties the open profile whatever its size: 2 points are discarded, 3 move to the
  // finished list. The caller must have checked that an overlay exists.
  open.swap(m_pOverlay->m_open);
  if (static_cast<int>(open.size()) >= kMinProfilePoints) m_pOverlay->m_profiles.push_back(std::move(open));
}

void OverlayEditor::OnKeyDown(UINT key, UINT, UINT) {
  if (!m_pOverlay) return;
  if (key == kKeyClose) {
    CloseProfile();
  } else if (key == kKeyBack && !m_pOverlay->m_open.empty()) {
    m_pOverlay->m_open.pop_back();
  }
}

void OverlayEditor::OnChar(UINT ch, UINT, UINT) {
  if (m_pOverlay && ch == kCharClose) CloseProfile();
}

void OverlayEditor::OnLButtonDown(UINT, CPoint point) {
  if (!m_pOverlay || !m_pView) return;
  // The local depth is dropped, so the stored point lies in the overlay plane even after the view
  // has turned.
  const SMat local = m_pOverlay->m_plane.ToLocal(m_pView->ScreenToGlobal(point.x, point.y, 0));
  m_pOverlay->m_open.emplace_back(local[0], local[1]);
}

void OverlayEditor::OnRButtonUp(UINT, CPoint) {
  if (m_pOverlay) CloseProfile();
}

void OverlayEditor::OnMouseMove(UINT, CPoint point) { m_lastMove = point; }

void OverlayEditor::GetExtrusion(std::list<Prism>& out) const {
  if (!m_pOverlay) return;
  Frustum volume;
  if (m_pView) m_pView->GetViewConfig(volume);
  // A far depth of zero or less would give a flat or reversed sweep, so 1.0 replaces it.
  const double reach = volume.GetFar() > 0 ? volume.GetFar() : 1.0;
  const Frame& plane = m_pOverlay->m_plane;
  const Frame start(plane.GetOrigin() + plane.GetAxis(2) * reach, plane.GetAxis(0), plane.GetAxis(1));
  for (const Profile& profile : m_pOverlay->m_profiles) {
    std::vector<gp_Pnt2d> points;
    points.reserve(profile.size());
    for (const Point& p : profile) points.emplace_back(p.first, p.second);
    // With a reach of 500 the sweep starts 500 along the normal, and its length of -1000 ends it
    // 500 behind the plane.
    out.emplace_back(std::move(points), start, -2 * reach);
  }
}

OVO_NAMESPACE_END
