// The line item of the 2D scene (kind 5): one line strip (MLineStrip) with
// the display settings of its points. The GDI view draws only its children;
// the outside libraries draw the strip from GetRenderStyle. Coordinates of
// the strip are those of the item's frame (location and x direction).
//
// Ownership: the item owns the strip it made itself (m_bOwnsStrip) and
// clears it (ClearAll: elements and connectors deleted) when it is
// destroyed; a strip handed to the constructor stays its giver's. Without a
// strip (a borrowed one let go by RemoveAll) the strip queries answer false
// and the strip operations do nothing.
#pragma once

#include "platform/wintypes.h"
#include "scene/items/SceneItem2D.h"

OVO_NAMESPACE_BEGIN

class MLineStrip;
class RenderStyleSceneItem2D;

class SceneItem2DLine : public SceneItem2DOriented {
  DECLARE_DYNAMIC(SceneItem2DLine)
 public:
  // Kind 5, blue, an own new open strip. The text is not used.
  SceneItem2DLine();
  explicit SceneItem2DLine(const CString& unused);
  // On the given strip, which stays the caller's; null gives an own strip.
  explicit SceneItem2DLine(MLineStrip* strip);
  // An owned strip is cleared (ClearAll) and deleted.
  ~SceneItem2DLine() override;

  // Null out 0x8002000F; IStrip and IStripTopol: the strip's answer
  // (MLineStrip::QueryInterface; E_NOINTERFACE without a strip);
  // IID_NativeObject: this item, no reference; otherwise SceneItem2D's.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  // ---- virtual protocol
  // The strip has no element and no connector; false without a strip.
  bool IsEmpty() override;
  // The box becomes the strip's box (MLineStrip::GetDims); empty for an
  // empty strip or without a strip.
  void GetBoundingRectangle(RangeR12D& box) override;
  // A new line item with its own (empty) strip and Copy (this).
  SceneItem2D* Replicate() override;
  // SceneItem2DLoc::Copy, then from a line item the point settings
  // (m_bRenderPoints to m_rgbPointsSelected). Neither the strip nor the
  // direction is copied.
  void Copy(SceneItem2D* src) override;
  // SceneItem2DLoc's (the direction is not copied).
  void CopyNoSettings(SceneItem2D* src) override;
  // Picks in the place, taken into the item's frame: each connector of the
  // strip inside it (a record of type 6) and each element it meets (type
  // 7), under one record of this item (type 10) made at the first pick.
  // With the selection's marking flag the picked connectors count as
  // marked while the pick runs, and elements with a marked end are left
  // out; the connectors' selection flags are as before afterwards. Nothing
  // without a strip.
  void GetSelection(Place& place, Selection& selection) override;

  // ---- the strip
  MLineStrip* GetStrip() const { return m_pStrip; }
  bool OwnsStrip() const { return m_bOwnsStrip; }
  // Owned strip: emptied (MLineStrip::RemoveAll: nothing deleted; the
  // elements are the caller's who took them). Borrowed strip: let go.
  void RemoveAll();
  using SceneItem2D::IsModified;
  // MLineStrip::IsModified (time); false without a strip.
  bool IsModified(DWORD time) const;
  void SetModifiedNow();
  // At least two elements and not closed; false without a strip.
  bool CanCloseLoop() const;
  // Closes the strip with a straight line (Strip::CloseLoop (false)).
  void CloseLoop();

  // ---- display of the points
  void SetColorPoints(BYTE r, BYTE g, BYTE b);
  void SetColorPointsSelected(BYTE r, BYTE g, BYTE b);
  // Colour, selection colour, the selection flags and the point settings.
  void GetRenderStyle(RenderStyleSceneItem2D& style) const;

  // ---- fields, in declared order
  MLineStrip* m_pStrip = nullptr;
  bool m_bOwnsStrip = false;
  bool m_bRenderPoints = false;
  BYTE m_nPointSize = 8;
  BYTE m_rgbPoints[3] = {0, 0, 255};
  bool m_bWantSelection = false;
  BYTE m_rgbPointsSelected[3] = {0, 255, 0};
};

OVO_NAMESPACE_END
