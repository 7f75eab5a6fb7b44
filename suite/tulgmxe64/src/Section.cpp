// ModelSectioner: each visible B-Rep shape cut by the frame's plane, the
// section curves brought into the frame's coordinates and into networks.
#include "tulgmxe64/Section.h"

#include <BRepAlgoAPI_Section.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Pln.hxx>

#include <string>
#include <vector>

#include "tulgme64/Entity.h"
#include "tulgme64/GeomModule.h"
#include "tulgme64/OccGuard.h"

OVO_NAMESPACE_BEGIN

namespace {

// The section curves of one placed shape in model coordinates; false with
// a reason when the algorithm failed or raised.
bool Cut(const TopoDS_Shape& shape, const gp_Pln& plane, TopoDS_Shape& curves, std::string& reason) {
  return RunGuarded(
      [&](std::string& why) {
        BRepAlgoAPI_Section section(shape, plane, false);
        section.ComputePCurveOn1(false);
        section.Approximation(true);
        section.Build();
        if (!section.IsDone() || section.HasErrors()) {
          why = "the section algorithm failed";
          return false;
        }
        curves = section.Shape();
        return true;
      },
      reason);
}

}  // namespace

bool ModelSectioner::Section(const Model& model, const DrawingSink& sink) {
  std::vector<PlacedShape> placed;
  CollectPlacedShapes(model, placed);
  if (placed.empty()) return false;
  const DrawingLengths len = MeasurePlacedShapes(placed);
  const gp_Pln plane(m_plane.GetAx3());
  const TopLoc_Location toPlane(m_plane.GetTrsf().Inverted());
  bool any = false;
  for (const PlacedShape& p : placed) {
    TopoDS_Shape curves;
    std::string reason;
    if (!Cut(p.shape, plane, curves, reason)) {
      const std::string msg = "Section failed: " + p.entity->GetName() + ": " + reason;
      theState.PushError(msg.c_str());
      continue;
    }
    any = true;
    if (NetworkMLine* net = sink(p.entity)) AddPlaneEdges(curves.Moved(toPlane), len.deflection, len.tol, *net);
  }
  return any;
}

bool ModelSectioner::Section(const Model& model, Model2D& out) {
  return FillDrawing(out, [&](const DrawingSink& sink) { return Section(model, sink); });
}

OVO_NAMESPACE_END
