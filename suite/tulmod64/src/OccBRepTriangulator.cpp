// OccBRepTriangulator: meshing a shape with the incremental mesher and
// gathering the faces' triangulations into one mesh with shared edges.
#include "tulmod64/OccBRepTriangulator.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Surface.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Turns the shape of a B-Rep geometry into triangles in a Mesh. Construct makes the triangulator
// for a module request; MergeMeshPrimary has Open CASCADE mesh the shape, passes the faces one by
// one to a Gatherer that fills a local mesh, and then merges that mesh into the target. The
// Gatherer keeps its map of shared vertices across the faces, so neighbouring faces use the same
// Vertex objects along their common edge. An Open CASCADE failure is stored on the geometry
// instead of being thrown on.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(OccBRepTriangulator, SurfaceTriangulator)

namespace {
// Gathers the faces of one shape into a mesh.
class Gatherer {
 public:
  // The maps number the edges and vertices of the whole shape from 1 and ignore orientation, so an
  // edge used forward by one face and reversed by its neighbour has one index in both.
  Gatherer(const TopoDS_Shape& shape, Mesh* target) : m_pTarget(target) {
    TopExp::MapShapes(shape, TopAbs_EDGE, m_edges);
    TopExp::MapShapes(shape, TopAbs_VERTEX, m_vertices);
  }

  // The order matters: edge nodes find their shared vertices first, the remaining nodes get
  // vertices of their own, triangles then refer to both, and averaging comes last because it needs
  // the sums from the triangles.
  void AddFace(const TopoDS_Face& face) {
    TopLoc_Location loc;
    const Handle(Poly_Triangulation)& tri = BRep_Tool::Triangulation(face, loc);
    if (tri.IsNull() || tri->NbTriangles() == 0) return;
    const gp_Trsf trsf = loc.Transformation();
    const int n = tri->NbNodes();
    // Open CASCADE counts nodes from 1, so entry 0 stays unused.
    std::vector<Vertex*> nodes(n + 1, nullptr);
    std::vector<unsigned char> slots(n + 1, 0);
    std::vector<bool> pending(n + 1, false);
    const bool reversed = face.Orientation() == TopAbs_REVERSED;

    // Nodes on the face's edges first: shared with the other faces.
    for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
      const Handle(Poly_PolygonOnTriangulation)& poly = BRep_Tool::PolygonOnTriangulation(edge, tri, loc);
      if (poly.IsNull()) continue;
      const int edgeIndex = m_edges.FindIndex(edge);
      const bool degenerated = BRep_Tool::Degenerated(edge);
      TopoDS_Vertex v1, v2;
      TopExp::Vertices(edge, v1, v2);
      const int count = poly->NbNodes();
      for (int k = 1; k <= count; ++k) {
        const int node = poly->Node(k);
        // A node where two edges of the face meet is already set by the first of them and is left
        // alone.
        if (node < 1 || node > n || nodes[node]) continue;
        const gp_Pnt p = tri->Node(node).Transformed(trsf);
        // A seam edge is visited twice in its face, with one polygon for either side. Both visits
        // build the same keys, so the two rows of nodes become one row of vertices and the mesh
        // closes there.
        Key key{edgeIndex, k};
        // End nodes belong to several edges and are therefore keyed by the shape vertex. The nodes
        // of a degenerated edge, such as a sphere's pole, lie on one point and collapse into one
        // vertex.
        if (degenerated || k == 1 || k == count) key = VertexKey(p, v1, v2);
        nodes[node] = Shared(key, p);
      }
    }
    // Then the inner nodes, and every node's normal slot for this face.
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    for (int i = 1; i <= n; ++i) {
      const gp_Pnt p = tri->Node(i).Transformed(trsf);
      if (!nodes[i]) nodes[i] = NewVertex(p);
      Vertex* v = nodes[i];
      // The rank counts the normals a vertex holds, so the old rank is the free slot. A box corner
      // gets slots 0, 1 and 2 from its three faces and keeps its sharp edges.
      const int slot = v->GetRank();
      // A full vertex takes no further normal; the node keeps slot 0, the first normal the vertex
      // was given.
      if (slot >= Vertex::kMaxRank) continue;
      v->SetRank(slot + 1, true);
      slots[i] = static_cast<unsigned char>(slot);
      gp_Pnt2d uv;
      if (tri->HasUVNodes()) {
        uv = tri->UVNode(i);
        if (v->GetRank() == 1) v->SetParam(uv.X(), uv.Y());
      }
      bool done = false;
      if (tri->HasUVNodes() && !surface.IsNull()) {
        GeomLProp_SLProps props(surface, uv.X(), uv.Y(), 1, 1e-9);
        if (props.IsNormalDefined()) {
          gp_Dir d = props.Normal();
          // A reversed face has its outer side opposite to the surface normal.
          if (reversed) d.Reverse();
          v->SetNormal(slot, Normal(d.X(), d.Y(), d.Z()));
          done = true;
        }
      }
      // Where the surface yields no normal, the slot is filled from the adjoining triangles below.
      pending[i] = !done;
    }
    // Triangles, counter-clockwise seen from outside.
    for (int t = 1; t <= tri->NbTriangles(); ++t) {
      int a, b, c;
      tri->Triangle(t).Get(a, b, c);
      // Turning (1, 2, 3) into (1, 3, 2) makes the winding agree with the flipped normal.
      if (reversed) std::swap(b, c);
      if (a < 1 || b < 1 || c < 1 || a > n || b > n || c > n) continue;
      // Merged nodes can leave a triangle with two equal corners, for example at a pole; it has no
      // area and is dropped.
      if (nodes[a] == nodes[b] || nodes[b] == nodes[c] || nodes[a] == nodes[c]) continue;
      const unsigned char s[3] = {slots[a], slots[b], slots[c]};
      Simplex* simplex = m_pTarget->AddTriangle(nodes[a], nodes[b], nodes[c], s);
      SMat normal;
      if (!simplex || !simplex->CalcNormal(normal)) continue;
      for (int corner : {a, b, c})
        if (pending[corner]) nodes[corner]->AddToNormal(slots[corner], normal);
    }
    for (int i = 1; i <= n; ++i)
      if (pending[i]) nodes[i]->AverageNormal(slots[i]);
  }

 private:
  // An edge's inner node: (edge index, node index); a shape vertex:
  // (0, vertex index).
  using Key = std::pair<int, int>;

  // Chooses the end vertex nearer to the node. Edge indices start at 1, so the leading 0 keeps
  // these keys apart from those of inner edge nodes.
  Key VertexKey(const gp_Pnt& p, const TopoDS_Vertex& v1, const TopoDS_Vertex& v2) const {
    const TopoDS_Vertex* v = &v1;
    if (v1.IsNull() || (!v2.IsNull() && p.Distance(BRep_Tool::Pnt(v2)) < p.Distance(BRep_Tool::Pnt(v1)))) v = &v2;
    return Key{0, v->IsNull() ? -1 : m_vertices.FindIndex(*v)};
  }

  Vertex* Shared(const Key& key, const gp_Pnt& p) {
    auto it = m_shared.find(key);
    if (it != m_shared.end()) return it->second;
    Vertex* v = NewVertex(p);
    m_shared.emplace(key, v);
    return v;
  }

  Vertex* NewVertex(const gp_Pnt& p) {
    auto* v = new Vertex(p.X(), p.Y(), p.Z());
    m_pTarget->AddVertex(v, true);
    return v;
  }

  Mesh* m_pTarget;
  TopTools_IndexedMapOfShape m_edges;
  TopTools_IndexedMapOfShape m_vertices;
  std::map<Key, Vertex*> m_shared;
};

// Falls back to the exception's class name when there is no message, so the stored entry still
// says something.
std::string FailureText(const Standard_Failure& e) {
  const char* text = e.GetMessageString();
  return text && *text ? text : e.DynamicType()->Name();
}
}  // namespace

void OccBRepTriangulator::MergeMeshPrimary(Mesh* target) {
  auto* geometry = static_cast<BRepGeometry*>(m_pGeometry);
  if (!target || !geometry) return;
  const TopoDS_Shape& shape = geometry->GetShape();
  if (shape.IsNull()) return;
  Mesh gathered;
  gathered.SetByVal(true);
  try {
    // Drops triangulations the shape already carries, so that the result follows the current
    // deviation instead of an earlier mesh.
    BRepTools::Clean(shape);
    // The first false makes the deviation an absolute length, not a fraction of the edge size; the
    // second turns parallel meshing off.
    BRepMesh_IncrementalMesh mesher(shape, m_dDeviation, false, kAngularDeflection, false);
    if (!mesher.IsDone()) {
      geometry->AddException("The shape cannot be meshed");
      return;
    }
    Gatherer gatherer(shape, &gathered);
    bool faces = false;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
      faces = true;
      gatherer.AddFace(TopoDS::Face(ex.Current()));
    }
    // A shape without faces, such as a lone edge, gives an empty mesh and no exception.
    if (faces && gathered.GetElementCount() == 0) geometry->AddException("The shape cannot be meshed: no face gave triangles");
  } catch (const Standard_Failure& e) {
    geometry->AddException("The shape cannot be meshed: " + FailureText(e));
    gathered.RemoveAll(true, true);
    return;
  }
  gathered.MergeTo(target);
  gathered.RemoveAll(true, true);
}

bool OccBRepTriangulator::Construct(Dictionary& dict) {
  if (dict.GetString("Need") != "Triangulator") return false;
  auto* g = static_cast<Geometry*>(dict.GetPointer("Geometry"));
  // The type string is compared before the cast to BRepGeometry; another geometry is refused with
  // the dictionary unchanged.
  if (!g || std::strcmp(g->GetType(), BRepGeometry::kType) != 0) return false;
  dict.SetPointer("Return", new OccBRepTriangulator(static_cast<BRepGeometry*>(g)));
  return true;
}

OVO_NAMESPACE_END
