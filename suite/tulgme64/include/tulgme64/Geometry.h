// The geometry base and the geometries of this library.
//
// Geometry: what an entity shows: a type string, a dimension (-1 nothing,
// 0 points, 1 curves, 2 surfaces, 3 solids), emptiness, a box, and a
// modification time on the base library's strictly increasing clock
// (ModifiableBasic; every change takes a new stamp). Its client list (a
// RefManager of IClientIntern) hears code 0 (IClientIntern::kDeleting)
// with the geometry's address when the geometry is destroyed; the list
// holds one reference per client.
//
// Counting (RefObj): entities hold one reference on their geometry; the
// last Release deletes it.
//
// - BRepGeometry, type "BRep": an Open CASCADE shape (TopoDS_Shape,
//   shared by handle; Clone shares the same shape).
// - MeshGeometry, type "Mesh": a triangle mesh of the mesh library (one
//   reference held); dimension 2.
#pragma once

#include <TopoDS_Shape.hxx>

#include <string>
#include <vector>

#include "geometry/base/RefManager.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"
#include "tulml64/Mesh.h"
#include "tulml64/ObjectContext.h"
#include "tulmt64/SMat.h"

OVO_NAMESPACE_BEGIN

class QC;

class Geometry : public ObjectOvo, public ModifiableBasic {
  DECLARE_DYNAMIC(Geometry)
 public:
  enum EDimension : int { eDimNone = -1, eDimPoints = 0, eDimCurves = 1, eDimSurfaces = 2, eDimSolids = 3 };

  Geometry() = default;
  // Copies start with an empty client list.
  Geometry(const Geometry& other) : ObjectOvo(other), ModifiableBasic(other) {}
  Geometry& operator=(const Geometry&) = delete;
  // Tells every client that the geometry is being deleted.
  ~Geometry() override;

  virtual const char* GetType() const = 0;
  virtual int GetDimension() const = 0;
  virtual bool IsEmpty() const = 0;
  // The axis-aligned box in the geometry's own coordinates; false (lo and
  // hi unchanged) when there is nothing to bound.
  virtual bool GetBox(SMat& lo, SMat& hi) const = 0;

  // Named questions about the geometry (such as how it is presented); the
  // base knows none and answers false.
  virtual bool Is(const char* name, Dictionary* dict);
  // Queries about the geometry; the base answers none (false).
  using ObjectOvo::Execute;
  virtual bool Execute(QC& q);
  // Context queries (ObjectContext); the base adds nothing.
  virtual void GetContext(ObjectContext& context);

  RefManager& GetRefManager() { return m_clients; }
  const RefManager& GetRefManager() const { return m_clients; }

  // The stored exception: the messages of failures met while the geometry
  // was turned into something else (a mesh that could not be built), oldest
  // first. Copies start without them.
  void AddException(const std::string& message) { m_exceptions.push_back(message); }
  const std::vector<std::string>& GetExceptions() const { return m_exceptions; }
  void ClearExceptions() { m_exceptions.clear(); }

 private:
  RefManager m_clients;
  std::vector<std::string> m_exceptions;
};

class BRepGeometry : public Geometry {
  DECLARE_DYNAMIC(BRepGeometry)
 public:
  static constexpr const char* kType = "BRep";

  BRepGeometry() = default;
  explicit BRepGeometry(const TopoDS_Shape& shape) : m_shape(shape) { SetModifiedNow(); }
  BRepGeometry(const BRepGeometry& other) = default;
  ~BRepGeometry() override;

  const char* GetType() const override { return kType; }
  // The highest dimension among the shape's parts.
  int GetDimension() const override;
  // True for a null shape or one without a vertex.
  bool IsEmpty() const override;
  bool GetBox(SMat& lo, SMat& hi) const override;
  ObjectOvo* Clone() override { return new BRepGeometry(*this); }

  const TopoDS_Shape& GetShape() const { return m_shape; }
  void SetShape(const TopoDS_Shape& shape);

 private:
  TopoDS_Shape m_shape;
};

class MeshGeometry : public Geometry {
  DECLARE_DYNAMIC(MeshGeometry)
 public:
  static constexpr const char* kType = "Mesh";

  // Over a new empty mesh.
  MeshGeometry();
  // Over the given mesh (a reference is taken); a new one for null.
  explicit MeshGeometry(Mesh* mesh);
  MeshGeometry(const MeshGeometry&) = delete;
  ~MeshGeometry() override;

  const char* GetType() const override { return kType; }
  int GetDimension() const override { return IsEmpty() ? eDimNone : eDimSurfaces; }
  // True without triangles.
  bool IsEmpty() const override { return m_pMesh->GetElementCount() == 0; }
  bool GetBox(SMat& lo, SMat& hi) const override;
  // A new geometry over a replica of the mesh.
  ObjectOvo* Clone() override;

  Mesh* GetMesh() const { return m_pMesh; }
  // The mesh; the geometry always has one, so create changes nothing.
  Mesh* GetMesh2(bool create) const {
    (void)create;
    return m_pMesh;
  }

 private:
  Mesh* m_pMesh;
};

OVO_NAMESPACE_END
