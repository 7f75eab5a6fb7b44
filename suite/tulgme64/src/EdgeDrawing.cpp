// The shared pieces of the model's 2D drawings: visiting the B-Rep
// entities, the size-dependent lengths, edges into networks with shared end
// nodes, and the scene of network items.
#include "tulgme64/EdgeDrawing.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepLib.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "tulgme64/Entity.h"
#include "tulgme64/Geometry.h"

// Walks a model's entity tree to place its B-Rep shapes, derives drawing lengths from their size,
// and turns plane edges into line networks held by scene items. The deflection and tolerance from
// MeasurePlacedShapes are of the kind AddPlaneEdges takes, and the networks it fills can be those
// FillDrawing's sink hands out. Nothing is kept between calls; results go to the caller's
// containers.
OVO_NAMESPACE_BEGIN

namespace {

// With visibleOnly, a hidden entity cuts off its whole subtree. An entity without a B-Rep shape
// still passes its frame down: shifts of 10 and 5 along x place the child at 15.
void Visit(Entity* e, const gp_Trsf& parent, bool visibleOnly, const BRepVisitor& visit) {
  if (e == nullptr || (visibleOnly && !e->IsVisible())) return;
  const gp_Trsf here = parent * e->GetFrame().GetTrsf();
  if (auto* brep = dynamic_cast<BRepGeometry*>(e->GetGeometry()); brep != nullptr && !brep->GetShape().IsNull())
    visit(e, brep, here);
  for (int i = 0; i < e->GetChildCount(); ++i) Visit(e->GetChild(i), here, visibleOnly, visit);
}

// Ends of edges within tol (larger coordinate difference) become one node;
// a hash of tol-sized cells finds them.
class EndNodes {
 public:
  EndNodes(NetworkMLine& net, double tol) : m_net(net), m_tol(tol) {}
  Point2D* At(double x, double y) {
    // Points within tol can lie in adjacent cells: with tol 1, 0.9 and 1.1 fall in cells 0 and 1.
    // Hence the search of all nine cells.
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
  // Not entered in the cells, so inner points of an edge never merge with other nodes.
  Point2D* NewNode(double x, double y) {
    auto* p = new Point2D(x, y);
    m_net.GetNodes().AddTail(p);
    return p;
  }

 private:
  int64_t Cell(double v) const { return static_cast<int64_t>(std::floor(v / m_tol)); }
  // Different cells may share a key; the distance test in At still decides.
  static uint64_t Key(int64_t i, int64_t j) { return (static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(j); }
  NetworkMLine& m_net;
  double m_tol;
  std::unordered_map<uint64_t, std::vector<Point2D*>> m_cells;
};

// Appends the edges of a compound of projected edges (lying in the plane
// z = 0 of the eye's coordinates) as straight lines.
}  // namespace

void AddPlaneEdges(const TopoDS_Shape& visible, double deflection, double tol, NetworkMLine& net) {
  // Adds missing 3D curves for the sampling below. This alters the caller's edges despite the
  // const reference, because shape copies share their data.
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
        // An edge seen end-on collapses to one point here and is then skipped.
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
      // Both ends can snap to one node: with tol 1 and a node at 0, ends at -0.9 and 0.9 would
      // give a line of no length.
      if (next != prev) net.AddLine(prev, next);
      prev = next;
    }
  }
}

void VisitBRepEntities(const Model& model, bool visibleOnly, const BRepVisitor& visit) {
  for (int i = 0; i < model.GetEntityCount(); ++i) Visit(model.GetEntity(i), gp_Trsf(), visibleOnly, visit);
}

void CollectPlacedShapes(const Model& model, std::vector<PlacedShape>& out) {
  VisitBRepEntities(model, true, [&out](Entity* e, BRepGeometry* brep, const gp_Trsf& placement) {
    // Moved returns a shape with a new location; the entity's own shape stays as it is.
    out.push_back({e, brep->GetShape().Moved(TopLoc_Location(placement))});
  });
}

DrawingLengths MeasurePlacedShapes(const std::vector<PlacedShape>& placed) {
  Bnd_Box box;
  DrawingLengths l;
  for (const PlacedShape& p : placed) {
    BRepBndLib::Add(p.shape, box);
    for (TopExp_Explorer ex(p.shape, TopAbs_FACE); ex.More(); ex.Next()) ++l.faces;
  }
  const double size = box.IsVoid() ? 1.0 : std::sqrt(box.SquareExtent());
  // A diagonal of 100 gives deflection 0.1 and tol 1e-5. The floors keep tol above zero, since
  // EndNodes divides by it.
  l.deflection = std::max(1e-3 * size, 1e-12);
  l.tol = std::max(1e-7 * size, 1e-12);
  return l;
}

bool FillDrawing(Model2D& out, const std::function<bool(const DrawingSink& sink)>& draw) {
  // Items are filled after the algorithm ran; empty ones are dropped at the
  // end.
  std::vector<SceneItem2DNetwork*> items;
  // Each item is allocated separately, so network pointers already handed out stay valid while the
  // vector grows.
  const bool ok = draw([&items](Entity*) {
    items.push_back(new SceneItem2DNetwork());
    return &items.back()->GetNetwork();
  });
  // Runs even when draw answered false, so whatever was drawn is still appended.
  for (SceneItem2DNetwork* item : items) {
    if (item->IsEmpty())
      item->Release();
    else
      out.AddTail(item);
  }
  return ok;
}

OVO_NAMESPACE_END
