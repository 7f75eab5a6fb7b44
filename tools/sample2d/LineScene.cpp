// The sample's stroke and profile network items.
#include "LineScene.h"

#include "geometry/base/Point2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/strips/MLineStrip.h"
#include "scene/items/SceneItem2DNetwork.h"

using namespace Ovo;

namespace sample2d {

namespace {

// Chords per arc when the profile becomes network lines.
constexpr int kArcChords = 8;

SceneItem2DNetwork* AddNetwork(Model2D& model, BYTE r, BYTE g, BYTE b) {
  auto* item = new SceneItem2DNetwork;
  item->SetColor(r, g, b);
  model.AddTail(static_cast<SceneItem2D*>(item));
  return item;
}

// The profile's elements as network lines: segments as they are, arcs as
// chords through points along them; shifted down by dy.
void AddProfile(NetworkMLine& net, MLineStrip& profile, double dy) {
  for (POSITION p = profile.GetHeadPosition(); p != nullptr;) {
    MLine* e = profile.GetNext(p);
    const int parts = e->GetType() == eLineElemStraight ? 1 : kArcChords;
    Point2D from(*e->GetP());
    for (int k = 1; k <= parts; ++k) {
      Point2D to;
      e->GetPoint(static_cast<double>(k) / parts, to);
      const double a[2] = {from.m_x, from.m_y + dy}, b[2] = {to.m_x, to.m_y + dy};
      net.AddLine(a, b);
      from = to;
    }
  }
  // The profile's joints are no corners of the drawing: no angle labels
  // where the render context skips primary nodes.
  for (POSITION p = net.GetNodes().GetHeadPosition(); p != nullptr;) net.GetNodes().GetNext(p)->SetPrimary(true);
}

}  // namespace

void AddLinesAndNetworks(Model2D& model) {
  // A freehand zigzag: every corner gets its angle label.
  SceneItem2DNetwork* stroke = AddNetwork(model, 200, 60, 0);
  const double zigzag[][2] = {{-165, 20}, {-150, 58}, {-136, 24}, {-118, 60}, {-101, 30}, {-84, 52}};
  for (const auto& pt : zigzag) stroke->m_network.LineTo(pt);
  stroke->m_network.End();

  // A profile of segments and arcs, drawn straight and, below it, smooth.
  MLineStrip profile;
  profile.SetClosed(eTriNo);
  profile.AddPoint(-165, -10);
  profile.AddPoint(-145, -10);
  profile.AddArc(-125, -30, 1.0 / 20.0);
  profile.AddPoint(-110, -30);
  profile.AddArc(-85, -5, -1.0 / 25.0);
  AddProfile(AddNetwork(model, 0, 90, 170)->m_network, profile, 0.0);
  SceneItem2DNetwork* smooth = AddNetwork(model, 0, 140, 90);
  AddProfile(smooth->m_network, profile, -45.0);
  smooth->SetInterpolated(true);
  profile.ClearAll();
}

}  // namespace sample2d
