// The geometry base, the B-Rep geometry and the mesh geometry.
#include "tulgme64/Geometry.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>

#include <algorithm>
#include <vector>

// Geometry objects give entities their shape, bounds and dimension, either from an Open CASCADE
// shape or from a counted mesh. The base class refuses requests by default and tells its clients
// when it is destroyed. Both box methods work in the geometry's own coordinates and leave the
// outputs alone when there is nothing to measure; Entity::GetBox then applies the frame.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(Geometry, ObjectOvo)
IMPLEMENT_DYNAMIC(BRepGeometry, Geometry)
IMPLEMENT_DYNAMIC(MeshGeometry, Geometry)

Geometry::~Geometry() {
  // The list is emptied first, so that a client that unregisters while it
  // hears the notice finds nothing to remove; then each is told and let go.
  std::vector<IClientIntern*> clients(m_clients.begin(), m_clients.end());
  m_clients.clear();
  // All clients are told before any is released, so one client's release cannot destroy another
  // that is still waiting for its notice.
  for (IClientIntern* c : clients) c->OnNotify(IClientIntern::kDeleting, this);
  for (IClientIntern* c : clients) c->Release();
}

bool Geometry::Is(const char*, Dictionary*) { return false; }

bool Geometry::Execute(QC&) { return false; }

void Geometry::GetContext(ObjectContext&) {}

// ---------------------------------------------------------------- BRepGeometry
BRepGeometry::~BRepGeometry() = default;

int BRepGeometry::GetDimension() const {
  if (m_shape.IsNull()) return eDimNone;
  const struct {
    TopAbs_ShapeEnum kind;
    int dim;
  } kinds[] = {{TopAbs_SOLID, eDimSolids}, {TopAbs_FACE, eDimSurfaces}, {TopAbs_EDGE, eDimCurves}, {TopAbs_VERTEX, eDimPoints}};
  // The highest dimension is tried first because a solid also contains faces, edges and vertices.
  // A box gives eDimSolids; a lone face gives eDimSurfaces.
  for (const auto& k : kinds)
    if (TopExp_Explorer(m_shape, k.kind).More()) return k.dim;
  return eDimNone;
}

bool BRepGeometry::IsEmpty() const { return m_shape.IsNull() || !TopExp_Explorer(m_shape, TopAbs_VERTEX).More(); }

bool BRepGeometry::GetBox(SMat& lo, SMat& hi) const {
  if (IsEmpty()) return false;
  Bnd_Box box;
  // The false argument makes the bounds come from the exact geometry and not from a stored
  // triangulation.
  BRepBndLib::Add(m_shape, box, false);
  // Bnd_Box::Get throws on a void box, so this test must come first.
  if (box.IsVoid()) return false;
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  lo = SMat(x0, y0, z0);
  hi = SMat(x1, y1, z1);
  return true;
}

// Only the geometry is stamped; an entity that uses it sends no notice by itself.
void BRepGeometry::SetShape(const TopoDS_Shape& shape) {
  m_shape = shape;
  SetModifiedNow();
}

// ---------------------------------------------------------------- MeshGeometry
MeshGeometry::MeshGeometry() : MeshGeometry(nullptr) {}

// A null mesh is replaced by a new empty one, so m_pMesh is never null and the other methods use
// it unchecked.
MeshGeometry::MeshGeometry(Mesh* mesh) : m_pMesh(mesh ? mesh : new Mesh) {
  m_pMesh->AddRef();
  SetModifiedNow();
}

MeshGeometry::~MeshGeometry() { m_pMesh->Release(); }

// Every vertex counts, whether or not a triangle uses it. A single vertex gives a valid box with
// lo equal to hi.
bool MeshGeometry::GetBox(SMat& lo, SMat& hi) const {
  const int n = m_pMesh->GetVertexCount();
  if (n == 0) return false;
  SMat a = m_pMesh->GetVertex(0)->GetPosition(), b = a;
  for (int i = 1; i < n; ++i) {
    const SMat& p = m_pMesh->GetVertex(i)->GetPosition();
    a = SMat(std::min(a.x, p.x), std::min(a.y, p.y), std::min(a.z, p.z));
    b = SMat(std::max(b.x, p.x), std::max(b.y, p.y), std::max(b.z, p.z));
  }
  lo = a;
  hi = b;
  return true;
}

ObjectOvo* MeshGeometry::Clone() {
  auto* copy = new Mesh;
  copy->MergeReplica(*m_pMesh);
  // The constructor's reference becomes the only one on the new mesh, so the clone's destructor
  // frees it.
  return new MeshGeometry(copy);
}

OVO_NAMESPACE_END
