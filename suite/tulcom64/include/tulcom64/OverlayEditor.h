// OverlayEditor: the 2D editor that the dual control lays over its 3D view:
// the user clicks outlines onto an overlay plane (the view's eye plane when
// the overlay was made) and the control may clip its model by them.
//
// The overlay: a plane (a Frame; its x and y axes span it) and the closed
// profiles drawn on it, in the plane's own coordinates (x, y; model
// units). A left click adds the point under the cursor (at the view's
// target distance, put into the plane) to the open profile; Enter (13) or
// the character 'c' or a right click closes it when it has three points or
// more (fewer are dropped); Backspace (8) takes its last point back.
//
// Flags: stays open (the control's Escape, F9, 'x' and the editor-ending
// requests leave it open) and clip (the control clips the model by the
// editor's extrusions when it ends the editor in sub-mode 11).
//
// Counting (ViewBase, RefObj): a new editor has the count 0; the control
// takes one reference and lets go with Release. The overlay is the
// editor's own.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/afxgdi.h"
#include "tulbl64/ovons.h"
#include "tulgd64/ViewBase.h"
#include "tulgmxe64/Prism.h"
#include "tulmt64/Frame.h"

OVO_NAMESPACE_BEGIN

class OverlayEditor : public ViewBase {
  DECLARE_DYNAMIC(OverlayEditor)

 public:
  static constexpr UINT kKeyClose = 13;      // VK_RETURN
  static constexpr UINT kKeyBack = 8;        // VK_BACK
  static constexpr UINT kCharClose = 'c';
  static constexpr int kMinProfilePoints = 3;

  using Point = std::pair<double, double>;
  using Profile = std::vector<Point>;

  class Overlay : public CObject {
   public:
    explicit Overlay(const Frame& plane) : m_plane(plane) {}
    const Frame& GetFrame() const { return m_plane; }
    const std::vector<Profile>& GetProfiles() const { return m_profiles; }
    const Profile& GetOpenProfile() const { return m_open; }

   private:
    friend class OverlayEditor;
    Frame m_plane;
    std::vector<Profile> m_profiles;
    Profile m_open;
  };

  // An editor without an overlay that draws through the view's gateway
  // (not owned; it must outlive the editor).
  explicit OverlayEditor(GraphicsGateway* view);
  ~OverlayEditor() override;

  // An editor with a new overlay on the gateway's present eye plane.
  static OverlayEditor* CreateNewOverlay(GraphicsGateway* view);

  Overlay* GetOverlay() const { return m_pOverlay.get(); }
  const Frame* GetOverlayFrame() const { return m_pOverlay ? &m_pOverlay->GetFrame() : nullptr; }

  bool GetStayOpen() const { return m_bStayOpen; }
  void SetStayOpen(bool stay) { m_bStayOpen = stay; }
  bool GetClipFlag() const { return m_bClip; }
  void SetClipFlag(bool clip) { m_bClip = clip; }
  // "2D Editor: <closed profiles> profile(s), <open points> point(s)"; empty
  // without an overlay.
  std::string GetInfoString() const;

  // The input the control passes on (points in client pixels). Without an
  // overlay they do nothing.
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  // The last cursor position a move reported.
  CPoint GetLastMove() const { return m_lastMove; }

  // One extrusion per closed profile, in order: the profile swept along
  // the plane's normal through the whole view volume (from the far depth
  // in front of the plane to the far depth behind it), so that clipping by
  // it cuts through everything seen. Appended to out; none without an
  // overlay.
  void GetExtrusion(std::list<Prism>& out) const;

 private:
  void CloseProfile();

  GraphicsGateway* m_pView;
  std::unique_ptr<Overlay> m_pOverlay;
  bool m_bStayOpen = false;
  bool m_bClip = false;
  CPoint m_lastMove;
};

OVO_NAMESPACE_END
