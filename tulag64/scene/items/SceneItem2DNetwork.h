// The network item of the 2D scene (kind 1): a planar line network drawn
// through the GDI render context, segment by segment or as smooth curves
// interpolated through the network's strips, with generated text children
// that label the angles at its corners. Freehand strokes and projected
// outlines are network items.
//
// Ownership: the item owns its network (m_network), the working copy it
// draws after a Break (m_pDrawn when it is not &m_network) and the list of
// isolated strips with the strip objects in it. The strips share the
// network's lines and points: they are emptied (RemoveAll), never cleared,
// before they are deleted, with the item and at every recompilation.
//
// Angle labels: generated once, at the first Draw on a render context that
// shows angle labels and has a device context to measure them on, and again
// after Reset. Labels are children marked generated, on layer 1; each
// carries its corner's angle in whole degrees (corners of 90 and 180
// degrees, and those that round to 0 or 90, get none).
#pragma once

#include "geometry/networks/NetworkMLine.h"
#include "platform/afxcoll.h"
#include "platform/wintypes.h"
#include "scene/items/SceneItem2D.h"

OVO_NAMESPACE_BEGIN

class MLineStrip;
class StripPosn;

class SceneItem2DNetwork : public SceneItem2D {
  DECLARE_DYNAMIC(SceneItem2DNetwork)
 public:
  // Steps per element of the interpolated drawing.
  static constexpr int kInterpolationSteps = 5;

  // Kind 1, empty network drawn as it is, no strips list.
  SceneItem2DNetwork();
  // A separate drawn network is emptied (ClearAllEx) and deleted, the strips
  // list freed; the own network goes with the item.
  ~SceneItem2DNetwork() override;

  // ---- virtual protocol
  // The own network has no line and no node.
  bool IsEmpty() override;
  // The box becomes the own network's bounds (NetworkMLine::GetBounds).
  void GetBoundingRectangle(RangeR12D& box) override;
  // A separate drawn network is emptied and deleted: the own one is drawn.
  void ResetDerivedAttributes() override;
  // A new network item with the replicas of this item's children, then
  // Copy (this).
  SceneItem2D* Replicate() override;
  // SceneItem2D::Copy; from a network item also the network, the drawn
  // network, the interpolation flag and (when the source has one) the strips
  // list. See SceneItem2DNetwork.cpp.
  void Copy(SceneItem2D* src) override;
  // The angle labels are generated again at the next Draw.
  void Reset() override;
  // When visible: the labels (InitEx) unless done, then the drawn network in
  // the item's colour, interpolated or straight. The children in every case.
  void Draw(RC2D* rc) override;

  // ---- state
  using SceneItem2D::IsModified;
  bool IsModified(DWORD time) const { return m_network.IsModified(time); }
  bool IsValid() const { return m_network.IsValidEx(); }
  // Nodes and lines of the own network stamped now.
  void SetModifiedNow() { m_network.SetModifiedNow(3); }
  NetworkMLine& GetNetwork() { return m_network; }
  NetworkMLine* GetDrawn() const { return m_pDrawn; }
  bool IsInterpolated() const { return m_bInterpolated; }
  bool AreAnglesDone() const { return m_bAnglesDone; }
  const CPtrList* GetIsolatedStrips() const { return m_pIsolatedStrips; }

  // The drawn network becomes a fresh copy of the own one (a replica the
  // first time, refilled afterwards), which is then broken
  // (NetworkMLine::Break); its answer. The own network is never broken.
  bool Break(BYTE axis, const RangeR1& range, double gap);
  // The flag, and the same on every child of kind 1.
  void SetInterpolated(bool b);
  // The strips list made (or its strips freed), then filled from the own
  // network (NetworkMLine::CompileIsolatedStrips).
  void CompileIsolatedStrips();

  // ---- drawing steps
  // Unless done, on a render context showing angle labels: CompileAngles;
  // done once it could measure the labels.
  void InitEx(RC2D* rc);
  // Replaces the generated children with new angle labels of the drawn
  // network. False (nothing changed) for a null render context or one
  // without a device context to measure the labels on. The point is not
  // read.
  bool CompileAngles(RC2D* rc, const Point2D& unused);
  // Every strip of the list (compiled when missing): one element as a
  // straight line, more through DrawInterpolated (rc, strip, resolution).
  void DrawInterpolated(RC2D* rc);
  // The strip as a polyline through kInterpolationSteps interpolated points
  // per element, from its first point to its last (back to its first when
  // closed); zero-length elements add no point. Nothing for a null strip or
  // a resolution not above 0.001.
  void DrawInterpolated(RC2D* rc, MLineStrip* strip, double res);
  // The degree-2 interpolated point at the position through the ends of its
  // element and the element before it (or, at an open strip's head, after
  // it), parameterised by length along the strip. Nothing without a strip
  // or when the strip has a single element.
  void GetInterpPointAtDeg2(StripPosn& pos, Point2D& out) const;
  void GetInterpPointAt(StripPosn& pos, Point2D& out) const { GetInterpPointAtDeg2(pos, out); }

  // ---- fields, in declared order
  NetworkMLine m_network;
  NetworkMLine* m_pDrawn = &m_network;
  bool m_bAnglesDone = false;
  CPtrList* m_pIsolatedStrips = nullptr;
  bool m_bInterpolated = false;

 private:
  // The separate drawn network emptied and deleted; the own one drawn.
  void DropDrawnCopy();
  // The strips of the list emptied and deleted; the list stays.
  void FreeIsolatedStrips();
  // The generated children taken out (last to first) and released.
  void RemoveGeneratedChildren();
};

OVO_NAMESPACE_END
