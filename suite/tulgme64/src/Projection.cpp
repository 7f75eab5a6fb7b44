// ModelProjector: collecting the placed shapes, the hidden-line removal
// (exact or polygonal) with its per-shape fallback, and the networks of the
// visible edges.
#include "tulgme64/Projection.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <HLRBRep_PolyAlgo.hxx>
#include <HLRBRep_PolyHLRToShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "tulgme64/Entity.h"
#include "tulgme64/GeomModule.h"
#include "tulgme64/Geometry.h"
#include "tulgme64/OccGuard.h"

OVO_NAMESPACE_BEGIN

namespace {

struct Placed {
  Entity* entity;
  TopoDS_Shape shape;
};

void Collect(Entity* e, const gp_Trsf& parent, std::vector<Placed>& out) {
  if (e == nullptr || !e->IsVisible()) return;
  const gp_Trsf here = parent * e->GetFrame().GetTrsf();
  if (auto* brep = dynamic_cast<BRepGeometry*>(e->GetGeometry()); brep != nullptr && !brep->GetShape().IsNull())
    out.push_back({e, brep->GetShape().Moved(TopLoc_Location(here))});
  for (int i = 0; i < e->GetChildCount(); ++i) Collect(e->GetChild(i), here, out);
}

// The visible edges of each shape, one compound per shape, in the order
// given; false with a reason when the removal raised.
bool RemoveHidden(const std::vector<TopoDS_Shape>& shapes, const gp_Ax2& eye, bool polygonal, bool smooth,
                  double meshDeflection, std::vector<TopoDS_Shape>& visible, std::string& reason) {
  return RunGuarded(
      [&](std::string&) {
        visible.clear();
        const HLRAlgo_Projector projector(eye);
        BRep_Builder builder;
        auto gather = [&](auto& toShape) {
          for (const TopoDS_Shape& s : shapes) {
            TopoDS_Compound c;
            builder.MakeCompound(c);
            for (const TopoDS_Shape& part : {toShape.VCompound(s), toShape.OutLineVCompound(s),
                                             smooth ? toShape.Rg1LineVCompound(s) : TopoDS_Shape()})
              if (!part.IsNull()) builder.Add(c, part);
            visible.push_back(c);
          }
        };
        if (polygonal) {
          Handle(HLRBRep_PolyAlgo) algo = new HLRBRep_PolyAlgo();
          for (const TopoDS_Shape& s : shapes) {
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
          algo->Hide();
          HLRBRep_HLRToShape toShape(algo);
          gather(toShape);
        }
        return true;
      },
      reason);
}

// Ends of edges within tol (larger coordinate difference) become one node;
// a hash of tol-sized cells finds them.
class EndNodes {
 public:
  EndNodes(NetworkMLine& net, double tol) : m_net(net), m_tol(tol) {}
  Point2D* At(double x, double y) {
    const int64_t cx = Cell(x), cy = Cell(y);
    for (int64_t i = cx - 1; i <= cx + 1; ++i)
      for (int64_t j = cy - 1; j <= cy + 1; ++j) {
        auto it = m_cells.find(Key(i, j));
        if (it == m_cells.end()) continue;
        for (Point2D* p : it->second)
          if (std::max(std::fabs(p->m_x - x), std::fabs(p->m_y - y)) <= m_tol) return p;
      }
    Point2D* p = NewNode(x, y);
    m_cells[Key(cx, cy)].push_back(p);
    return p;
  }
  Point2D* NewNode(double x, double y) {
    auto* p = new Point2D(x, y);
    m_net.GetNodes().AddTail(p);
    return p;
  }

 private:
  int64_t Cell(double v) const { return static_cast<int64_t>(std::floor(v / m_tol)); }
  static uint64_t Key(int64_t i, int64_t j) { return (static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(j); }
  NetworkMLine& m_net;
  double m_tol;
  std::unordered_map<uint64_t, std::vector<Point2D*>> m_cells;
};

// Appends the edges of a compound of projected edges (lying in the plane
// z = 0 of the eye's coordinates) as straight lines.
void AddEdges(const TopoDS_Shape& visible, double deflection, double tol, NetworkMLine& net) {
  BRepLib::BuildCurves3d(visible);
  EndNodes ends(net, tol);
  std::vector<gp_Pnt2d> pts;
  for (TopExp_Explorer ex(visible, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    pts.clear();
    try {
      BRepAdaptor_Curve curve(edge);
      GCPnts_TangentialDeflection sampler(curve, 0.1, deflection, 2);
      for (int i = 1; i <= sampler.NbPoints(); ++i) {
        const gp_Pnt p = sampler.Value(i);
        if (pts.empty() || std::max(std::fabs(p.X() - pts.back().X()), std::fabs(p.Y() - pts.back().Y())) > tol)
          pts.emplace_back(p.X(), p.Y());
      }
    } catch (const Standard_Failure&) {
      continue;  // an edge without a usable curve is not drawn
    }
    if (pts.size() < 2) continue;
    Point2D* prev = ends.At(pts.front().X(), pts.front().Y());
    Point2D* last = ends.At(pts.back().X(), pts.back().Y());
    for (size_t i = 1; i < pts.size(); ++i) {
      Point2D* next = i + 1 == pts.size() ? last : ends.NewNode(pts[i].X(), pts[i].Y());
      if (next != prev) net.AddLine(prev, next);
      prev = next;
    }
  }
}

}  // namespace

namespace {

// Size-dependent lengths of a set of placed shapes: the chord deviation and
// the distance within which edge ends are one node.
struct Lengths {
  double deflection = 1e-3;
  double tol = 1e-7;
  int faces = 0;
};

Lengths Measure(const std::vector<Placed>& placed) {
  Bnd_Box box;
  Lengths l;
  for (const Placed& p : placed) {
    BRepBndLib::Add(p.shape, box);
    for (TopExp_Explorer ex(p.shape, TopAbs_FACE); ex.More(); ex.Next()) ++l.faces;
  }
  const double size = box.IsVoid() ? 1.0 : std::sqrt(box.SquareExtent());
  l.deflection = std::max(1e-3 * size, 1e-12);
  l.tol = std::max(1e-7 * size, 1e-12);
  return l;
}

std::vector<TopoDS_Shape> Shapes(const std::vector<Placed>& placed) {
  std::vector<TopoDS_Shape> out;
  for (const Placed& p : placed) out.push_back(p.shape);
  return out;
}

}  // namespace

bool ModelProjector::Project(const Model& model, const Sink& sink) {
  std::vector<Placed> placed;
  for (int i = 0; i < model.GetEntityCount(); ++i) Collect(model.GetEntity(i), gp_Trsf(), placed);
  if (placed.empty()) return false;

  const bool smooth = (m_options.m_nOptions & ContextProjection::eProjectSmoothEdges) != 0;
  const gp_Ax2 eye = m_eye.GetAx3().Ax2();
  Lengths len = Measure(placed);
  m_bPolygonal = len.faces > kPolyFaceCount;
  std::vector<TopoDS_Shape> visible;
  std::string reason;
  if (!RemoveHidden(Shapes(placed), eye, m_bPolygonal, smooth, len.deflection, visible, reason)) {
    // Find the shapes that fail alone; project the others together, with
    // lengths of their own size.
    std::vector<Placed> good;
    for (const Placed& p : placed) {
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
    len = Measure(placed);
    m_bPolygonal = len.faces > kPolyFaceCount;
    if (!RemoveHidden(Shapes(placed), eye, m_bPolygonal, smooth, len.deflection, visible, reason)) {
      const std::string msg = "Projection failed: " + reason;
      theState.PushError(msg.c_str());
      return false;
    }
  }
  for (size_t i = 0; i < placed.size(); ++i)
    if (NetworkMLine* net = sink(placed[i].entity)) AddEdges(visible[i], len.deflection, len.tol, *net);
  return true;
}

bool ModelProjector::Project(const Model& model, std::vector<ProjectedEntity>& out) {
  return Project(model, [&out](Entity* e) {
    out.push_back({e, std::make_unique<NetworkMLine>()});
    return out.back().network.get();
  });
}

bool ModelProjector::Project(const Model& model, Model2D& out) {
  // Items are filled after the removal; empty ones are dropped at the end.
  std::vector<SceneItem2DNetwork*> items;
  const bool ok = Project(model, [&items](Entity*) {
    items.push_back(new SceneItem2DNetwork());
    return &items.back()->GetNetwork();
  });
  for (SceneItem2DNetwork* item : items) {
    if (item->IsEmpty())
      item->Release();
    else
      out.AddTail(item);
  }
  return ok;
}

OVO_NAMESPACE_END
