// ModelProjector: the hidden-line removal (exact or polygonal) with its
// per-shape fallback, the visible edges into networks; Model::Project.
#include "tulgme64/Projection.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <HLRBRep_PolyAlgo.hxx>
#include <HLRBRep_PolyHLRToShape.hxx>
#include <TopoDS_Compound.hxx>

#include <string>
#include <vector>

#include "tulgme64/EdgeDrawing.h"
#include "tulgme64/Entity.h"
#include "tulgme64/GeomModule.h"
#include "tulgme64/OccGuard.h"

// Projects the placed shapes of a model onto an eye frame's plane as line networks, with hidden
// edges removed. The sink overload does the work: it collects and measures the shapes, runs
// RemoveHidden over them together so that they can hide each other, and fills the network the sink
// returns for each entity. The other overloads only supply a sink or build the projector. If the
// joint removal fails, each shape is tried alone, and those that fail are reported in theState and
// dropped.
OVO_NAMESPACE_BEGIN

namespace {

// The visible edges of each shape, one compound per shape, in the order
// given; false with a reason when the removal raised.
bool RemoveHidden(const std::vector<TopoDS_Shape>& shapes, const gp_Ax2& eye, bool polygonal, bool smooth,
                  double meshDeflection, std::vector<TopoDS_Shape>& visible, std::string& reason) {
  return RunGuarded(
      [&](std::string&) {
        // A failed attempt may already have pushed some compounds, and Project passes the same
        // vector again for its second try. Without the clear, visible[i] would no longer belong to
        // placed[i].
        visible.clear();
        const HLRAlgo_Projector projector(eye);
        BRep_Builder builder;
        // Generic because the exact and the polygonal extractor offer the same methods but share
        // no base class.
        auto gather = [&](auto& toShape) {
          for (const TopoDS_Shape& s : shapes) {
            TopoDS_Compound c;
            builder.MakeCompound(c);
            // A kind of edge the shape lacks comes back null and is skipped. A fully hidden shape
            // still gets an empty compound, which keeps the indices aligned.
            for (const TopoDS_Shape& part : {toShape.VCompound(s), toShape.OutLineVCompound(s),
                                             smooth ? toShape.Rg1LineVCompound(s) : TopoDS_Shape()})
              if (!part.IsNull()) builder.Add(c, part);
            visible.push_back(c);
          }
        };
        if (polygonal) {
          Handle(HLRBRep_PolyAlgo) algo = new HLRBRep_PolyAlgo();
          for (const TopoDS_Shape& s : shapes) {
            // The polygonal algorithm works on the triangulation stored with the shape, so meshing
            // must come before Load.
            BRepMesh_IncrementalMesh mesh(s, meshDeflection, false, 0.5, false);
            algo->Load(s);
          }
          algo->Projector(projector);
          algo->Update();
          HLRBRep_PolyHLRToShape toShape;
          toShape.Update(algo);
          gather(toShape);
        } else {
          Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
          for (const TopoDS_Shape& s : shapes) algo->Add(s);
          algo->Projector(projector);
          algo->Update();
          // Update prepares the projected curves; Hide then splits them into visible and hidden
          // parts, so extraction has to wait for it.
          algo->Hide();
          HLRBRep_HLRToShape toShape(algo);
          gather(toShape);
        }
        return true;
      },
      reason);
}

std::vector<TopoDS_Shape> Shapes(const std::vector<PlacedShape>& placed) {
  std::vector<TopoDS_Shape> out;
  for (const PlacedShape& p : placed) out.push_back(p.shape);
  return out;
}

}  // namespace

bool ModelProjector::Project(const Model& model, const Sink& sink) {
  std::vector<PlacedShape> placed;
  CollectPlacedShapes(model, placed);
  if (placed.empty()) return false;

  const bool smooth = (m_options.m_nOptions & ContextProjection::eProjectSmoothEdges) != 0;
  const gp_Ax2 eye = m_eye.GetAx3().Ax2();
  DrawingLengths len = MeasurePlacedShapes(placed);
  m_bPolygonal = len.faces > kPolyFaceCount;
  std::vector<TopoDS_Shape> visible;
  std::string reason;
  if (!RemoveHidden(Shapes(placed), eye, m_bPolygonal, smooth, len.deflection, visible, reason)) {
    // Find the shapes that fail alone; project the others together, with
    // lengths of their own size.
    std::vector<PlacedShape> good;
    for (const PlacedShape& p : placed) {
      std::vector<TopoDS_Shape> alone;
      if (RemoveHidden({p.shape}, eye, m_bPolygonal, smooth, len.deflection, alone, reason)) {
        good.push_back(p);
      } else {
        const std::string msg = "Projection failed: " + p.entity->GetName() + ": " + reason;
        theState.PushError(msg.c_str());
      }
    }
    placed.swap(good);
    if (placed.empty()) return false;
    // A dropped shape may have dominated the measures: beside a sphere of radius 1e300, a box of
    // 10 would shrink to a point within the tolerance. The smaller face count may also switch back
    // to the exact removal.
    len = MeasurePlacedShapes(placed);
    m_bPolygonal = len.faces > kPolyFaceCount;
    // Shapes that pass alone can still fail together. The sink has not been called yet, so the
    // caller's output is untouched.
    if (!RemoveHidden(Shapes(placed), eye, m_bPolygonal, smooth, len.deflection, visible, reason)) {
      const std::string msg = "Projection failed: " + reason;
      theState.PushError(msg.c_str());
      return false;
    }
  }
  for (size_t i = 0; i < placed.size(); ++i)
    if (NetworkMLine* net = sink(placed[i].entity)) AddPlaneEdges(visible[i], len.deflection, len.tol, *net);
  return true;
}

bool ModelProjector::Project(const Model& model, std::vector<ProjectedEntity>& out) {
  return Project(model, [&out](Entity* e) {
    // The network lives on the heap, so the pointer returned stays valid when the vector grows.
    out.push_back({e, std::make_unique<NetworkMLine>()});
    return out.back().network.get();
  });
}

bool ModelProjector::Project(const Model& model, Model2D& out) {
  return FillDrawing(out, [&](const DrawingSink& sink) { return Project(model, sink); });
}

bool Model::Project(const Frame& frame, Model2D& out, const ContextProjection& options) {
  return ModelProjector(frame, options).Project(*this, out);
}

OVO_NAMESPACE_END
