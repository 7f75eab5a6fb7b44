// Model::Persist: the stored form of a model (described in Model.h).
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "tulgme64/Model.h"
#include "tulgme64/OccGuard.h"

// Converts a model to and from a compact binary form. Writer appends to a byte vector and Reader
// consumes a range with checks; on top of them, entities are handled recursively, with name,
// flags, id, frame, geometry and then children. Writing and reading must keep exactly the same
// field order and widths. Persist works on temporaries in both directions: the blob is replaced
// only after a complete write, and the model only after a complete read.
OVO_NAMESPACE_BEGIN

namespace {
constexpr char kMagic[4] = {'O', 'V', 'M', 'X'};
constexpr std::uint8_t kGeomNone = 0;
constexpr std::uint8_t kGeomBRep = 1;
constexpr std::uint8_t kGeomMesh = 2;
constexpr DWORD kEntityVisible = 1;
constexpr DWORD kEntitySelected = 2;
constexpr DWORD kModelDrawAxis = 1;
constexpr DWORD kModelLocalFrames = 2;
// The fewest bytes an entity takes: name length, flags, id, frame, geometry
// kind and child count.
constexpr std::size_t kMinEntityBytes = 4 + 4 + 4 + 72 + 1 + 4;

class Writer {
 public:
  explicit Writer(std::vector<unsigned char>& out) : m_out(out) {}
  void Bytes(const void* p, std::size_t n) {
    if (n == 0) return;
    const std::size_t at = m_out.size();
    m_out.resize(at + n);
    std::memcpy(m_out.data() + at, p, n);
  }
  template <class T>
  void Int(T v) {
    for (std::size_t i = 0; i < sizeof(T); ++i) m_out.push_back(static_cast<unsigned char>(static_cast<std::uint64_t>(v) >> (8 * i)));
  }
  // The bit pattern is stored, so a value returns exactly, without rounding through text.
  void Double(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    Int(bits);
  }
  // The length counts bytes and has no terminator: "AB" takes six bytes, 02 00 00 00 41 42.
  void Text(const std::string& s) {
    Int(static_cast<std::uint32_t>(s.size()));
    Bytes(s.data(), s.size());
  }

 private:
  std::vector<unsigned char>& m_out;
};

// Reads from a byte range; every read checks what remains and a failed
// read leaves the reader failed for good.
class Reader {
 public:
  Reader(const unsigned char* p, std::size_t n) : m_p(p), m_end(p + n) {}
  std::size_t Remaining() const { return static_cast<std::size_t>(m_end - m_p); }
  bool Ok() const { return m_bOk; }
  bool Bytes(void* out, std::size_t n) {
    // Comparing n with what remains avoids moving a pointer past the end, which a huge n could
    // even make wrap around.
    if (!m_bOk || n > Remaining()) return m_bOk = false;
    if (n) std::memcpy(out, m_p, n);
    m_p += n;
    return true;
  }
  // The result points into the source bytes and is valid only as long as they are; null means
  // failure.
  const unsigned char* Take(std::size_t n) {
    if (!m_bOk || n > Remaining()) {
      m_bOk = false;
      return nullptr;
    }
    const unsigned char* at = m_p;
    m_p += n;
    return at;
  }
  template <class T>
  bool Int(T& v) {
    unsigned char b[sizeof(T)];
    if (!Bytes(b, sizeof b)) return false;
    std::uint64_t u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<std::uint64_t>(b[i]) << (8 * i);
    v = static_cast<T>(u);
    return true;
  }
  bool Double(double& d) {
    std::uint64_t bits = 0;
    if (!Int(bits)) return false;
    std::memcpy(&d, &bits, sizeof d);
    return true;
  }
  bool Text(std::string& s) {
    std::uint32_t n = 0;
    if (!Int(n)) return false;
    // Take checks the length before the string allocates, so a false length cannot ask for
    // gigabytes.
    const unsigned char* p = Take(n);
    if (!p) return false;
    s.assign(reinterpret_cast<const char*>(p), n);
    return true;
  }

 private:
  const unsigned char* m_p;
  const unsigned char* m_end;
  bool m_bOk = true;
};

void WriteFrame(Writer& w, const Frame& f) {
  // The third axis is not stored. Nine doubles of 8 bytes make the 72 in kMinEntityBytes.
  for (const SMat& v : {f.GetOrigin(), f.GetAxis(0), f.GetAxis(1)}) {
    w.Double(v.x);
    w.Double(v.y);
    w.Double(v.z);
  }
}

bool ReadFrame(Reader& r, Frame& f) {
  SMat v[3];
  for (SMat& p : v)
    if (!r.Double(p.x) || !r.Double(p.y) || !r.Double(p.z)) return false;
  // NaN and infinity are valid bit patterns for a double, but would spoil every later
  // transformation and box.
  for (const SMat& p : v)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  // A local frame takes the values, so f stays as it was if SetAxes refuses the axes.
  Frame g;
  g.SetOrigin(v[0]);
  if (!g.SetAxes(v[1], v[2])) return false;
  f = g;
  return true;
}

bool WriteShape(const TopoDS_Shape& shape, std::string& text) {
  std::string reason;
  return RunGuarded(
      [&](std::string&) {
        std::ostringstream out;
        // The two false arguments leave out triangles and normals; only the exact geometry is
        // stored.
        BRepTools::Write(shape, out, Standard_False, Standard_False, TopTools_FormatVersion_CURRENT);
        if (!out) return false;
        text = out.str();
        return true;
      },
      reason);
}

bool ReadShape(const unsigned char* p, std::size_t n, TopoDS_Shape& shape) {
  std::string reason;
  return RunGuarded(
      [&](std::string&) {
        std::istringstream in(std::string(reinterpret_cast<const char*>(p), n));
        TopoDS_Shape s;
        BRep_Builder builder;
        BRepTools::Read(s, in, builder);
        // Unreadable text can leave the shape null without an exception, so this needs its own
        // test.
        if (s.IsNull()) return false;
        shape = s;
        return true;
      },
      reason);
}

// Triangles refer to vertices by position in the list, so the map from pointer to index is filled
// before the first triangle is written.
void WriteMesh(const Mesh& m, std::vector<unsigned char>& out) {
  Writer w(out);
  std::unordered_map<const Vertex*, std::uint32_t> index;
  w.Int(static_cast<std::uint32_t>(m.GetVertexCount()));
  for (int i = 0; i < m.GetVertexCount(); ++i) {
    const Vertex* v = m.GetVertex(i);
    index.emplace(v, static_cast<std::uint32_t>(i));
    w.Double(v->GetPosition().x);
    w.Double(v->GetPosition().y);
    w.Double(v->GetPosition().z);
  }
  w.Int(static_cast<std::uint32_t>(m.GetElementCount()));
  for (int t = 0; t < m.GetElementCount(); ++t)
    for (int k = 0; k < 3; ++k) w.Int(index[m.GetTriangle(t)->GetVertex(k)]);
}

bool ReadMesh(const unsigned char* p, std::size_t n, Mesh& m) {
  Reader r(p, n);
  std::uint32_t nv = 0;
  // A vertex takes 24 bytes, three doubles, so with 100 bytes left at most 4 are believed. This
  // bounds the reserve below by the size of the data.
  if (!r.Int(nv) || nv > r.Remaining() / 24) return false;
  std::vector<Vertex*> v;
  v.reserve(nv);
  for (std::uint32_t i = 0; i < nv; ++i) {
    SMat q;
    if (!r.Double(q.x) || !r.Double(q.y) || !r.Double(q.z)) return false;
    auto* x = new Vertex(q);
    m.AddVertex(x, true);
    v.push_back(x);
  }
  std::uint32_t nt = 0;
  // A triangle takes three 4-byte indexes, 12 bytes in all.
  if (!r.Int(nt) || nt > r.Remaining() / 12) return false;
  for (std::uint32_t t = 0; t < nt; ++t) {
    std::uint32_t k[3];
    for (std::uint32_t& i : k)
      if (!r.Int(i) || i >= nv) return false;
    m.AddTriangle(v[k[0]], v[k[1]], v[k[2]]);
  }
  // Bytes left over mean that the stated length and the contents disagree, so the mesh is refused.
  return r.Remaining() == 0;
}

bool WriteEntity(Writer& w, const Entity& e, int depth) {
  // A root has depth 0 and depth kMaxDepth is still allowed. Reader and writer share the limit, so
  // nothing is written that would be refused for depth, and the recursion is bounded.
  if (depth > Model::kMaxDepth) return false;
  w.Text(e.GetName());
  w.Int(static_cast<std::uint32_t>((e.IsVisible() ? kEntityVisible : 0) | (e.IsSelected() ? kEntitySelected : 0)));
  w.Int(static_cast<std::int32_t>(e.GetId()));
  WriteFrame(w, e.GetFrame());
  if (const auto* b = dynamic_cast<const BRepGeometry*>(e.GetGeometry())) {
    std::string text;
    // The text is made before the kind byte is written because its length must precede it. A
    // failure leaves a partial buffer, which Persist discards.
    if (!WriteShape(b->GetShape(), text)) return false;
    w.Int(kGeomBRep);
    w.Int(static_cast<std::uint64_t>(text.size()));
    w.Bytes(text.data(), text.size());
  } else if (const auto* m = dynamic_cast<const MeshGeometry*>(e.GetGeometry())) {
    std::vector<unsigned char> payload;
    WriteMesh(*m->GetMesh(), payload);
    w.Int(kGeomMesh);
    w.Int(static_cast<std::uint64_t>(payload.size()));
    w.Bytes(payload.data(), payload.size());
  } else {
    w.Int(kGeomNone);
  }
  w.Int(static_cast<std::uint32_t>(e.GetChildCount()));
  for (int i = 0; i < e.GetChildCount(); ++i)
    if (!WriteEntity(w, *e.GetChild(i), depth + 1)) return false;
  return true;
}

// A new entity read from r (the caller takes its one reference), or null.
Entity* ReadEntity(Reader& r, Entity::EKind kind, int depth) {
  if (depth > Model::kMaxDepth) return nullptr;
  std::string name;
  std::uint32_t flags = 0;
  std::int32_t id = 0;
  Frame frame;
  std::uint8_t geomKind = 0;
  if (!r.Text(name) || !r.Int(flags) || !r.Int(id) || !ReadFrame(r, frame) || !r.Int(geomKind)) return nullptr;
  Geometry* geometry = nullptr;
  if (geomKind == kGeomBRep || geomKind == kGeomMesh) {
    std::uint64_t n = 0;
    // The comparison is made in 64 bits, before the cast to size_t could cut the number short.
    if (!r.Int(n) || n > r.Remaining()) return nullptr;
    const unsigned char* p = r.Take(static_cast<std::size_t>(n));
    if (!p) return nullptr;
    if (geomKind == kGeomBRep) {
      TopoDS_Shape shape;
      if (!ReadShape(p, static_cast<std::size_t>(n), shape)) return nullptr;
      geometry = new BRepGeometry(shape);
    } else {
      auto* mesh = new Mesh;
      // This temporary reference keeps the mesh alive through reading. On success MeshGeometry has
      // its own; on failure the Release below frees the mesh with whatever was read.
      mesh->AddRef();
      const bool ok = ReadMesh(p, static_cast<std::size_t>(n), *mesh);
      if (ok) geometry = new MeshGeometry(mesh);
      mesh->Release();
      if (!ok) return nullptr;
    }
  } else if (geomKind != kGeomNone) {
    return nullptr;
  }
  auto* e = new Entity(name, geometry, kind);
  // The reference handed to the caller. The entity is not in a model yet, so the setters below
  // notify nobody.
  e->AddRef();
  e->SetVisible((flags & kEntityVisible) != 0);
  e->SetSelected((flags & kEntitySelected) != 0);
  e->SetId(id);
  e->SetFrame(frame);
  std::uint32_t children = 0;
  // Each child needs at least 89 bytes, so 200 remaining bytes allow no more than 2.
  bool ok = r.Int(children) && children <= r.Remaining() / kMinEntityBytes;
  for (std::uint32_t i = 0; ok && i < children; ++i) {
    Entity* c = ReadEntity(r, Entity::eKindObject, depth + 1);
    ok = c && e->AddChild(c);
    // AddChild took a reference of its own, so this one goes in either case; a refused child is
    // destroyed here.
    if (c) c->Release();
  }
  if (!ok) {
    // Children already attached are released by the destructor, so a failure deep down frees the
    // whole partial tree.
    e->Release();
    return nullptr;
  }
  return e;
}
}  // namespace

bool Model::Persist(VynBlob& blob, bool store, DWORD version) {
  if (version != kVersion) return false;
  if (store) {
    std::vector<unsigned char> out;
    Writer w(out);
    w.Bytes(kMagic, sizeof kMagic);
    w.Int(static_cast<std::uint32_t>(version));
    w.Int(static_cast<std::uint32_t>(m_nSurfaceType));
    w.Int(static_cast<std::uint32_t>((m_bDrawAxis ? kModelDrawAxis : 0) | (m_bLocalFrames ? kModelLocalFrames : 0)));
    w.Int(static_cast<std::uint32_t>(m_entities.size()));
    w.Int(static_cast<std::uint32_t>(m_viewPoints.size()));
    for (auto* list : {&m_entities, &m_viewPoints})
      for (const Entity* e : *list)
        if (!WriteEntity(w, *e, 0)) return false;
    // An empty model gives 24 bytes: the 4 magic bytes and five 32-bit numbers.
    blob.Bytes().swap(out);
    return true;
  }

  Reader r(blob.GetData(), blob.GetSize());
  char magic[4] = {};
  std::uint32_t storedVersion = 0, surface = 0, flags = 0, entities = 0, viewPoints = 0;
  if (!r.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return false;
  if (!r.Int(storedVersion) || storedVersion != version || !r.Int(surface) || !r.Int(flags) || !r.Int(entities) ||
      !r.Int(viewPoints))
    return false;
  // Checked before any entity is built, so a damaged header is turned down early.
  if (entities > r.Remaining() / kMinEntityBytes || viewPoints > r.Remaining() / kMinEntityBytes) return false;
  // Everything is read into this local model. An early return destroys it with its contents and
  // leaves the present model and its clients undisturbed.
  Model loaded;
  // Surface types unknown to SetSurfaceType make the whole load fail.
  if (!loaded.SetSurfaceType(static_cast<int>(surface))) return false;
  loaded.m_bDrawAxis = (flags & kModelDrawAxis) != 0;
  loaded.m_bLocalFrames = (flags & kModelLocalFrames) != 0;
  for (std::uint32_t i = 0; i < entities + viewPoints; ++i) {
    // Objects come first: with 3 entities and 2 view points, i = 3 and 4 are view points.
    const bool isViewPoint = i >= entities;
    Entity* e = ReadEntity(r, isViewPoint ? Entity::eKindViewPoint : Entity::eKindObject, 0);
    if (!e) return false;
    if (isViewPoint) {
      // AddEntity would put a view point among the objects, so its steps are done by hand,
      // including the list's reference.
      e->AddRef();
      loaded.m_viewPoints.push_back(e);
      e->SetModelTree(&loaded);
    } else {
      loaded.AddEntity(e);
    }
    e->Release();
  }
  if (r.Remaining() != 0) return false;
  // The former contents move into loaded and are released when it goes out of scope.
  TakeOver(loaded);
  return true;
}

OVO_NAMESPACE_END
