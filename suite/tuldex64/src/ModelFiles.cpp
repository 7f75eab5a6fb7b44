// The own format "mvx", STL (RWStl) and VRML (VrmlAPI_Writer): the readers
// and writers behind DataExchangeManager.
#include "ModelFiles.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <OSD_Path.hxx>
#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <VrmlAPI_Writer.hxx>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <vector>

// Turns models into file bytes and back. SaveMvx and LoadMvx wrap the data of Model::Persist in a
// short header that is checked before anything is parsed. SaveStl merges the triangles of the
// visible pieces into one triangulation, SaveVrml collects the same pieces as placed shapes in a
// compound, and LoadStl builds a single mesh entity. Both mesh-based writers take their pieces
// from VisiblePieces and their tolerance from Deflection, so they agree on what is written and how
// finely.
OVO_NAMESPACE_BEGIN
namespace dex {

namespace {
constexpr char kMvxMagic[8] = {'O', 'V', 'O', '-', 'M', 'V', 'X', '\n'};
constexpr std::uint32_t kMvxHeaderVersion = 1;
// Magic at offset 0, header version at 8, payload size at 12, payload from 20 on. LoadMvx reads
// with these same offsets, so a change here has to be made there too.
constexpr std::size_t kMvxHeaderSize = 8 + 4 + 8;

// Low byte first whatever the machine: 1 in four bytes is 01 00 00 00. At most 8 bytes, since a
// shift by 64 or more is undefined.
void PutLE(std::vector<unsigned char>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::uint64_t GetLE(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  // Widened before the shift, because a byte promoted to int cannot be moved up by 32 or more.
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return v;
}

// One visible piece of a model in model coordinates: a B-Rep shape or a
// mesh, with the placement of its entity.
struct Piece {
  // Borrowed from the model, so the pieces hold only while the model's entities stay in place.
  const Entity* entity;
  gp_Trsf place;
};

void CollectVisible(const Entity& e, const gp_Trsf& parent, std::vector<Piece>& out) {
  // A hidden entity hides its whole subtree, even children that are visible themselves.
  if (!e.IsVisible()) return;
  // Frames are relative to the parent, so the product down the tree leads to model coordinates.
  const gp_Trsf place = parent * e.GetFrame().GetTrsf();
  if (e.GetGeometry()) out.push_back({&e, place});
  for (int i = 0; i < e.GetChildCount(); ++i) CollectVisible(*e.GetChild(i), place, out);
}

std::vector<Piece> VisiblePieces(const Model& m) {
  std::vector<Piece> out;
  for (int i = 0; i < m.GetEntityCount(); ++i) CollectVisible(*m.GetEntity(i), gp_Trsf(), out);
  return out;
}

// The option scales with the model: a box diagonal of 200 and a factor of 0.001 give 0.2. Without
// a box, or with one of no size, the factor itself is used, as a tolerance of zero could not be
// meshed.
double Deflection(const Model& m, const DataExchangeContext& options) {
  SMat lo, hi;
  const double diagonal = m.GetBox(lo, hi) ? lo.Dist(hi) : 0.0;
  return diagonal > 0 ? diagonal * options.m_dRelativeDeflection : options.m_dRelativeDeflection;
}

// The triangles of every visible piece in model coordinates; B-Rep shapes
// are meshed first. False with a reason when a face cannot be meshed.
bool GatherTriangles(const Model& m, const DataExchangeContext& options, std::vector<gp_Pnt>& nodes,
                     std::vector<Poly_Triangle>& triangles, std::string& reason) {
  const double deflection = Deflection(m, options);
  for (const Piece& p : VisiblePieces(m)) {
    if (const auto* b = dynamic_cast<const BRepGeometry*>(p.entity->GetGeometry())) {
      if (b->IsEmpty()) continue;
      // The first Standard_False makes the deflection an absolute length, which is what Deflection
      // returns. The mesher stores its triangles in the faces of the shape, where the loop below
      // picks them up.
      BRepMesh_IncrementalMesh mesher(b->GetShape(), deflection, Standard_False, options.m_dAngularDeflection,
                                      Standard_False);
      for (TopExp_Explorer f(b->GetShape(), TopAbs_FACE); f.More(); f.Next()) {
        const TopoDS_Face& face = TopoDS::Face(f.Current());
        TopLoc_Location loc;
        const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
        if (tri.IsNull()) {
          reason = "a face of \"" + p.entity->GetName() + "\" cannot be meshed";
          return false;
        }
        // Nodes are stored without the face's location, so that is applied first and the entity's
        // placement after it.
        const gp_Trsf t = p.place * loc.Transformation();
        // Node numbers start at 1 within each face. With 10 nodes already gathered, the face's
        // triangle 1 2 3 becomes 11 12 13.
        const int base = static_cast<int>(nodes.size());
        for (int i = 1; i <= tri->NbNodes(); ++i) nodes.push_back(tri->Node(i).Transformed(t));
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        for (int i = 1; i <= tri->NbTriangles(); ++i) {
          int a, c, d;
          tri->Triangle(i).Get(a, c, d);
          // The triangulation follows the surface and not the face's orientation; swapping two
          // corners keeps the normals of a reversed face pointing out of the solid.
          if (reversed) std::swap(c, d);
          triangles.emplace_back(base + a, base + c, base + d);
        }
      }
    } else if (const auto* g = dynamic_cast<const MeshGeometry*>(p.entity->GetGeometry())) {
      const Mesh& mesh = *g->GetMesh();
      std::unordered_map<const Vertex*, int> index;
      for (int i = 0; i < mesh.GetVertexCount(); ++i) {
        const Vertex* v = mesh.GetVertex(i);
        // Keyed by address, so a vertex listed twice still makes one node. The stored number
        // counts from 1, and is taken before the node is added.
        if (index.emplace(v, static_cast<int>(nodes.size()) + 1).second)
          nodes.push_back(v->GetPosition().Pnt().Transformed(p.place));
      }
      for (int i = 0; i < mesh.GetElementCount(); ++i) {
        const Simplex* s = mesh.GetTriangle(i);
        // Corners have to be in the vertex list numbered above, as there is no node 0.
        triangles.emplace_back(index[s->GetVertex(0)], index[s->GetVertex(1)], index[s->GetVertex(2)]);
      }
    }
  }
  return true;
}

// Shared by SaveStl and MeshFace. Both number their nodes from 1, hence the + 1 on each vector
// position; the last argument asks for no UV nodes.
Handle(Poly_Triangulation) MakeTriangulation(const std::vector<gp_Pnt>& nodes, const std::vector<Poly_Triangle>& triangles) {
  Handle(Poly_Triangulation) t =
      new Poly_Triangulation(static_cast<int>(nodes.size()), static_cast<int>(triangles.size()), Standard_False);
  for (std::size_t i = 0; i < nodes.size(); ++i) t->SetNode(static_cast<int>(i) + 1, nodes[i]);
  for (std::size_t i = 0; i < triangles.size(); ++i) t->SetTriangle(static_cast<int>(i) + 1, triangles[i]);
  return t;
}

// A face that carries only a triangulation: a mesh entity for the VRML
// writer.
TopoDS_Face MeshFace(const Mesh& mesh) {
  // Nodes stay in the mesh's own coordinates here, because SaveVrml places the whole face;
  // GatherTriangles transforms each node instead.
  std::vector<gp_Pnt> nodes;
  std::vector<Poly_Triangle> triangles;
  std::unordered_map<const Vertex*, int> index;
  for (int i = 0; i < mesh.GetVertexCount(); ++i) {
    const Vertex* v = mesh.GetVertex(i);
    if (index.emplace(v, static_cast<int>(nodes.size()) + 1).second) nodes.push_back(v->GetPosition().Pnt());
  }
  for (int i = 0; i < mesh.GetElementCount(); ++i) {
    const Simplex* s = mesh.GetTriangle(i);
    triangles.emplace_back(index[s->GetVertex(0)], index[s->GetVertex(1)], index[s->GetVertex(2)]);
  }
  TopoDS_Face face;
  BRep_Builder().MakeFace(face, MakeTriangulation(nodes, triangles));
  return face;
}

std::string StemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }
}  // namespace

// ---------------------------------------------------------------- mvx
bool SaveMvx(const std::string& path, Model& model, std::string& reason) {
  VynBlob blob;
  // Persist serves both directions and true means storing, which is why the model is not const
  // here.
  if (!model.Persist(blob, true, Model::kVersion)) {
    reason = "a shape of the model cannot be written";
    return false;
  }
  std::vector<unsigned char> bytes(kMvxMagic, kMvxMagic + sizeof kMvxMagic);
  PutLE(bytes, kMvxHeaderVersion, 4);
  // The payload size lets LoadMvx tell a cut or lengthened file before it parses anything.
  PutLE(bytes, blob.GetSize(), 8);
  bytes.insert(bytes.end(), blob.Bytes().begin(), blob.Bytes().end());
  if (!VynBlob(bytes.data(), bytes.size()).Write(path)) {
    reason = "the file cannot be written";
    return false;
  }
  return true;
}

bool LoadMvx(const std::string& path, Model& loaded, std::string& reason) {
  VynBlob file;
  if (!file.Read(path)) {
    reason = "the file cannot be read";
    return false;
  }
  const unsigned char* p = file.GetData();
  const std::size_t n = file.GetSize();
  // The length test comes first, so that the comparison and both GetLE calls stay inside the
  // buffer.
  if (n < kMvxHeaderSize || std::memcmp(p, kMvxMagic, sizeof kMvxMagic) != 0) {
    reason = n == 0 ? "the file is empty" : "the file is not a model file";
    return false;
  }
  if (GetLE(p + 8, 4) != kMvxHeaderVersion) {
    reason = "the model file's header version is not known";
    return false;
  }
  // Cannot wrap, since n is at least the header size by now. A file of 120 bytes has to state 100.
  if (GetLE(p + 12, 8) != n - kMvxHeaderSize) {
    reason = "the model file is truncated or has trailing bytes";
    return false;
  }
  VynBlob body(p + kMvxHeaderSize, n - kMvxHeaderSize);
  if (!loaded.Persist(body, false, Model::kVersion)) {
    reason = "the model data is damaged";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- STL
bool SaveStl(const std::string& path, const Model& model, const DataExchangeContext& options, std::string& reason) {
  std::vector<gp_Pnt> nodes;
  std::vector<Poly_Triangle> triangles;
  // Gathering comes before any writing, so a face that cannot be meshed leaves no file behind.
  if (!GatherTriangles(model, options, nodes, triangles, reason)) return false;
  const Handle(Poly_Triangulation) t = MakeTriangulation(nodes, triangles);
  const OSD_Path file(path.c_str());
  const bool ok = options.m_bStlAscii ? RWStl::WriteAscii(t, file) : RWStl::WriteBinary(t, file);
  if (!ok) reason = "the file cannot be written";
  return ok;
}

bool LoadStl(const std::string& path, Model& loaded, std::string& reason) {
  // The reader handles ASCII and binary STL alike, so the loader needs no option for it.
  const Handle(Poly_Triangulation) t = RWStl::ReadFile(path.c_str());
  if (t.IsNull() || t->NbTriangles() == 0) {
    reason = "the file holds no STL triangles";
    return false;
  }
  auto* mesh = new Mesh;
  // The local reference is held while the mesh is filled and given back only after the geometry
  // has been built on it.
  mesh->AddRef();
  std::vector<Vertex*> v;
  v.reserve(static_cast<std::size_t>(t->NbNodes()));
  for (int i = 1; i <= t->NbNodes(); ++i) {
    auto* x = new Vertex(SMat(t->Node(i)));
    mesh->AddVertex(x, true);
    v.push_back(x);
  }
  for (int i = 1; i <= t->NbTriangles(); ++i) {
    int a, b, c;
    t->Triangle(i).Get(a, b, c);
    // Triangle corners count from 1, the vector from 0.
    mesh->AddTriangle(v[static_cast<std::size_t>(a - 1)], v[static_cast<std::size_t>(b - 1)], v[static_cast<std::size_t>(c - 1)]);
  }
  auto* geometry = new MeshGeometry(mesh);
  mesh->Release();
  // STL carries no entity tree, so the whole file becomes one entity named after it: "a.stl" gives
  // "a".
  loaded.AddEntity(new Entity(StemOf(path), geometry));
  return true;
}

// ---------------------------------------------------------------- VRML
bool SaveVrml(const std::string& path, const Model& model, const DataExchangeContext& options, std::string& reason) {
  TopoDS_Compound all;
  BRep_Builder builder;
  builder.MakeCompound(all);
  for (const Piece& p : VisiblePieces(model)) {
    TopoDS_Shape s;
    if (const auto* b = dynamic_cast<const BRepGeometry*>(p.entity->GetGeometry()))
      s = b->GetShape();
    else if (const auto* g = dynamic_cast<const MeshGeometry*>(p.entity->GetGeometry()))
      s = MeshFace(*g->GetMesh());
    // A shape that is null, for want of a known geometry or of content, is left out. Moved returns
    // a placed copy that shares the geometry, so the model's own shape is not shifted.
    if (!s.IsNull()) builder.Add(all, s.Moved(TopLoc_Location(p.place)));
  }
  VrmlAPI_Writer writer;
  // The writer meshes B-Rep shapes itself and needs the tolerance, whereas SaveStl meshes
  // beforehand.
  writer.SetDeflection(Deflection(model, options));
  // The 2 selects VRML 2.0, the version whose header the file then carries.
  if (!writer.Write(all, path.c_str(), 2)) {
    reason = "the file cannot be written";
    return false;
  }
  return true;
}

}  // namespace dex
OVO_NAMESPACE_END
