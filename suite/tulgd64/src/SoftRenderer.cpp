// SoftRenderer: projection, the depth-buffered triangle fill, lines and the
// axes triad; MeshCache: BRepMesh triangulation and edge polylines of a
// shape, cached by shape identity.
#include "tulgd64/SoftRenderer.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <IMeshData_Status.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <climits>
#include <cmath>

#include "tulgme64/GeomModule.h"
#include "tulgme64/OccGuard.h"

// Draws a model into a 32-bit pixel array on the CPU. Render walks the entity tree with
// accumulated placements, takes the triangles of B-rep shapes from the mesh cache and fills them
// straight into the colour and depth arrays. Lines are only queued during the walk and drawn after
// it without a depth test, so they lie over the surfaces. Cached meshes that a render of a model
// did not ask for are dropped at its end. GetPixel and Blit read the picture left by the last
// Render that accepted its size.
OVO_NAMESPACE_BEGIN

namespace {

constexpr double kAngularDeflection = 0.5;  // radians, BRepMesh's own default

// A COLORREF keeps red in its lowest byte, while a 32-bit DIB pixel keeps it in bits 16 to 23, so
// the channels trade places: RGB(198, 249, 255) becomes 0x00C6F9FF.
std::uint32_t PixelOf(COLORREF c) {
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}

// Scales each channel and packs it in the order of PixelOf. The intensity must stay within 0 to 1:
// a channel above 255 would spill into its neighbour.
std::uint32_t Shade(COLORREF c, double intensity) {
  auto ch = [intensity](BYTE v) { return static_cast<std::uint32_t>(std::lround(v * intensity)); };
  return (ch(GetRValue(c)) << 16) | (ch(GetGValue(c)) << 8) | ch(GetBValue(c));
}

SMat Apply(const gp_Trsf& t, const SMat& p) {
  gp_XYZ xyz = p.XYZ();
  t.Transforms(xyz);
  return SMat(xyz);
}

// BRepMesh stores its triangles on the faces of the shape passed in, so the caller hands over a
// copy. A failure part-way can leave the nodes and triangles of earlier faces in out; MeshShape
// clears them.
bool MeshFaces(const TopoDS_Shape& shape, double deflection, ShapeMesh& out, std::string& reason) {
  // The first false makes the deflection an absolute length instead of a fraction of edge size;
  // the second keeps the meshing on one thread.
  BRepMesh_IncrementalMesh mesher(shape, deflection, false, kAngularDeflection, false);
  const int status = mesher.GetStatusFlags();
  // IsDone alone is not enough: open or self-intersecting wires and failed faces show up as status
  // bits. Other bits are tolerated.
  if (!mesher.IsDone() || (status & (IMeshData_OpenWire | IMeshData_SelfIntersectingWire | IMeshData_Failure)) != 0) {
    reason = "BRepMesh failed (status " + std::to_string(status) + ")";
    return false;
  }
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
    const TopoDS_Face& face = TopoDS::Face(ex.Current());
    TopLoc_Location loc;
    const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
    if (tri.IsNull()) {
      reason = "BRepMesh left a face without triangles";
      return false;
    }
    // Nodes are stored in the face's own location, so each one is moved into the frame of the
    // whole shape.
    const gp_Trsf place = loc.Transformation();
    const int base = static_cast<int>(out.nodes.size());
    for (int i = 1; i <= tri->NbNodes(); ++i) out.nodes.push_back(SMat(tri->Node(i).Transformed(place)));
    const bool reversed = face.Orientation() == TopAbs_REVERSED;
    for (int i = 1; i <= tri->NbTriangles(); ++i) {
      int a = 0, b = 0, c = 0;
      tri->Triangle(i).Get(a, b, c);
      // Triangles wind with the underlying surface. Swapping two corners for a reversed face makes
      // the computed normal follow the face instead.
      if (reversed) std::swap(b, c);
      // Poly indices start at 1 and restart on each face. With 10 nodes already collected, the
      // face's triangle (1, 2, 3) becomes (10, 11, 12).
      out.triangles.push_back({base + a - 1, base + b - 1, base + c - 1});
    }
  }
  return true;
}

// The map ignores orientation, so an edge shared by two faces is sampled once.
void SampleEdges(const TopoDS_Shape& shape, double deflection, ShapeMesh& out) {
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
    // A degenerated edge collapses to a point, and one without any curve has nothing to sample.
    if (BRep_Tool::Degenerated(edge) || !BRep_Tool::IsGeometric(edge)) continue;
    std::string ignored;
    std::vector<SMat> line;
    RunGuarded(
        [&](std::string&) {
          BRepAdaptor_Curve curve(edge);
          GCPnts_TangentialDeflection points(curve, kAngularDeflection, deflection);
          for (int k = 1; k <= points.NbPoints(); ++k) line.push_back(SMat(points.Value(k)));
          return true;
        },
        ignored);
    // The guard's result and reason are ignored on purpose: an edge that gives fewer than two
    // points is left out without failing the mesh.
    if (line.size() >= 2) out.edges.push_back(std::move(line));
  }
}

}  // namespace

// ---------------------------------------------------------------- MeshCache

size_t MeshCache::Hash::operator()(const TopoDS_Shape& s) const {
  // The shape's own hash leaves out orientation. Multiplying by 4 makes room for its four values,
  // 0 to 3: a hash of 10 gives 40 for a forward shape and 41 for a reversed one.
  return static_cast<size_t>(s.HashCode(INT_MAX)) * 4u + static_cast<size_t>(s.Orientation());
}

// Builds faces and edges independently. The edges come from the original shape and are sampled
// even when the faces fail, which gives DrawEntity something to show in that case. The deflection
// is recorded on failure too, so that Get does not repeat a hopeless attempt.
ShapeMesh MeshCache::MeshShape(const TopoDS_Shape& shape, double deflection) {
  ShapeMesh mesh;
  mesh.deflection = deflection;
  std::string reason;
  const bool meshed = RunGuarded(
      [&](std::string& why) {
        // A copy of the topology (geometry shared): the triangulation goes
        // on the copy, never on the model's shape.
        BRepBuilderAPI_Copy copy(shape, false, false);
        if (!copy.IsDone()) {
          why = "the shape cannot be copied";
          return false;
        }
        return MeshFaces(copy.Shape(), deflection, mesh, why);
      },
      reason);
  // Faces meshed before the failure are thrown away, so a failed mesh carries edges but never part
  // of a surface.
  if (!meshed) {
    mesh.nodes.clear();
    mesh.triangles.clear();
    mesh.failed = true;
    mesh.reason = reason;
  }
  SampleEdges(shape, deflection, mesh);
  return mesh;
}

// Returns the shape's mesh, making it again when the wanted deflection has changed. The reference
// points into the cache entry: a later Get of the same shape may overwrite it and Sweep may erase
// it, so use it at once.
const ShapeMesh& MeshCache::Get(const TopoDS_Shape& shape, double viewDeflection, double minRelative,
                                const std::string& name) {
  auto it = m_entries.find(shape);
  if (it == m_entries.end()) {
    Entry fresh;
    // A deflection is a length, so -1 matches no request and forces the first meshing.
    fresh.mesh.deflection = -1;  // not meshed yet
    Bnd_Box box;
    std::string ignored;
    RunGuarded(
        [&](std::string&) {
          // The false makes the box come from the geometry and not from a triangulation the shape
          // may already carry.
          BRepBndLib::Add(shape, box, false);
          return true;
        },
        ignored);
    // A shape without extent gives a void box, whose size must not be asked for; the diagonal then
    // keeps its initial value.
    if (!box.IsVoid()) fresh.diagonal = std::sqrt(box.SquareExtent());
    it = m_entries.emplace(shape, std::move(fresh)).first;
  }
  Entry& entry = it->second;
  entry.used = true;
  // The floor stops close views from meshing large shapes too finely. With a view deflection of
  // 0.25, a diagonal of 1000 and a relative minimum of 0.001, the floor of 1 wins.
  const double deflection = std::max(viewDeflection, entry.diagonal * minRelative);
  // Exact comparison works because ViewDeflection rounds to powers of two, so nearby zooms ask for
  // the very same number. A failed mesh is returned here as well, without a second error message.
  if (entry.mesh.deflection == deflection) return entry.mesh;
  entry.mesh = MeshShape(shape, deflection);
  ++m_nMeshed;
  if (entry.mesh.failed) {
    const std::string message = "Cannot mesh the shape of entity \"" + name + "\": " + entry.mesh.reason;
    theState.PushError(message.c_str(), StateGeom::kLevelError);
  }
  return entry.mesh;
}

// Erases the entries not used since the previous sweep and clears the marks of the rest. It must
// run once after the entities are drawn: two sweeps with no Get between them would empty the
// cache.
void MeshCache::Sweep() {
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    if (!it->second.used) {
      it = m_entries.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

// ---------------------------------------------------------------- SoftRenderer

double SoftRenderer::ViewDeflection(const Frustum& view, int width, int height, double diagonal) {
  // The world size of a pixel, taken along the coarser direction. Sizes below 1 count as 1 to
  // avoid a division by zero.
  const double pixel =
      std::max(2 * view.GetHalfWidth() / std::max(width, 1), 2 * view.GetHalfHeight() / std::max(height, 1));
  // Rounding down to a power of two keeps meshes reusable while zooming: a value of 0.3 has a log2
  // of about -1.74, whose floor of -2 gives 0.25, as does anything from 0.25 up to 0.5.
  double d = std::exp2(std::floor(std::log2(pixel * kDeflectionPixels)));
  // A pixel size of zero ends up here as 0 and a NaN stays NaN; both fall back to 1.
  if (!std::isfinite(d) || d <= 0) d = 1;
  return std::max(d, diagonal * kMinRelDeflection);
}

COLORREF SoftRenderer::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return CLR_INVALID;
  const std::uint32_t v = m_pixels[static_cast<size_t>(y) * m_nWidth + x];
  return RGB(static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v));
}

// Copies the picture with its top left corner at (x, y), or returns false when there is none. When
// transparent, pixels of the background colour leave the DC's own pixels as they are.
bool SoftRenderer::Blit(HDC hdc, int x, int y, bool transparent) const {
  if (m_pixels.empty()) return false;
  if (transparent) {
    // Merge into the DC's own pixels, then put the whole bitmap back.
    HBITMAP target = static_cast<HBITMAP>(GetCurrentObject(hdc, OBJ_BITMAP));
    BITMAPINFO info{};
    if (!target || !GetDIBits(hdc, target, 0, 0, nullptr, &info, DIB_RGB_COLORS)) return false;
    const int tw = info.bmiHeader.biWidth, th = info.bmiHeader.biHeight;
    BITMAPINFO bmi = OvoTopDownDib32(tw, th);
    std::vector<std::uint32_t> merged(static_cast<size_t>(tw) * static_cast<size_t>(th));
    // A short read would leave rows of zeros in the merged copy and paint them black, so all th
    // rows are required.
    if (GetDIBits(hdc, target, 0, static_cast<UINT>(th), merged.data(), &bmi, DIB_RGB_COLORS) != th) return false;
    for (int j = 0; j < m_nHeight; ++j)
      for (int i = 0; i < m_nWidth; ++i) {
        const std::uint32_t v = m_pixels[static_cast<size_t>(j) * m_nWidth + i];
        const int tx = x + i, ty = y + j;
        // Transparency goes by colour alone: a pixel equal to the background is skipped wherever
        // it came from. The other tests clip the picture to the target, since x and y may be
        // negative.
        if (v == m_background || tx < 0 || ty < 0 || tx >= tw || ty >= th) continue;
        merged[static_cast<size_t>(ty) * tw + tx] = v;
      }
    // The offset is already in the merged copy, which covers the entire bitmap, so it goes back at
    // (0, 0).
    return SetDIBitsToDevice(hdc, 0, 0, static_cast<DWORD>(tw), static_cast<DWORD>(th), 0, 0, 0,
                             static_cast<UINT>(th), merged.data(), &bmi, DIB_RGB_COLORS) != 0;
  }
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = m_nWidth;
  bmi.bmiHeader.biHeight = -m_nHeight;  // top-down
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  return SetDIBitsToDevice(hdc, x, y, static_cast<DWORD>(m_nWidth), static_cast<DWORD>(m_nHeight), 0, 0, 0,
                           static_cast<UINT>(m_nHeight), m_pixels.data(), &bmi, DIB_RGB_COLORS) != 0;
}

// Maps view coordinates of -1 to 1 onto the image, with y turned to run downwards: at a width of
// 120, x = 0 lands on 60. Points that cannot be projected or are not finite come back without ok,
// and callers must check it.
SoftRenderer::ScreenPoint SoftRenderer::ToScreen(const Frustum& view, const SMat& global) const {
  ScreenPoint p;
  SMat v;
  if (!view.Project(global, v)) return p;
  p.x = (v.x + 1) * 0.5 * m_nWidth;
  p.y = (1 - v.y) * 0.5 * m_nHeight;
  // In perspective, -1/z varies linearly across the screen while z does not, so FillTriangle can
  // interpolate the key with plain weights. Both measures grow with distance: depths 2 and 4 give
  // -0.5 and -0.25, so the smaller key is nearer.
  p.key = view.IsOrtho() ? v.z : -1 / v.z;
  p.ok = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.key);
  return p;
}

// Refuses sizes outside 1 to kMaxSide before touching anything, so the previous picture survives.
// A null model gives a plain background.
bool SoftRenderer::Render(const Model* model, const Frustum& view, int width, int height, const Options& options) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
  m_nWidth = width;
  m_nHeight = height;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  m_background = PixelOf(options.background);
  m_pixels.assign(n, m_background);
  // Infinite depth lies behind every finite key, so the first surface at a pixel always wins.
  m_depth.assign(n, HUGE_VAL);
  m_lines.clear();
  m_lineColors.clear();
  m_nTriangles = 0;
  if (model) {
    // The diagonal is 0 here because the cache applies the relative minimum with each shape's own
    // diagonal.
    double deflection = ViewDeflection(view, width, height, 0);
    // A factor above 1 coarsens the meshes and one below 1 refines them; zero, negative and
    // non-finite factors are ignored.
    if (std::isfinite(options.deviationFactor) && options.deviationFactor > 0) deflection *= options.deviationFactor;
    for (int i = 0; i < model->GetEntityCount(); ++i)
      DrawEntity(*model->GetEntity(i), gp_Trsf(), view, model->GetSurfaceType(), deflection, options);
    SMat lo, hi;
    if (model->GetDrawAxis()) {
      double length = 1;
      // The axes are half as long as the box's largest side: 150 for a box of 300 x 200 x 100.
      // Without a box, or with one of no size, they are 1 long.
      if (model->GetBox(lo, hi)) length = 0.5 * std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
      if (!(length > 0)) length = 1;
      const SMat origin;
      DrawLine3D(view, origin, SMat(length, 0, 0), kAxisColors[0]);
      DrawLine3D(view, origin, SMat(0, length, 0), kAxisColors[1]);
      DrawLine3D(view, origin, SMat(0, 0, length), kAxisColors[2]);
    }
    // Only a render with a model sweeps, so drawing an empty picture in between does not cost the
    // cached meshes.
    m_cache.Sweep();
  }
  for (size_t i = 0; i < m_lines.size(); ++i) DrawLine(m_lines[i].first, m_lines[i].second, m_lineColors[i]);
  return true;
}

// Draws an entity and then its children. An invisible entity hides its whole subtree, while one
// without geometry still passes its placement on.
void SoftRenderer::DrawEntity(const Entity& entity, const gp_Trsf& parent, const Frustum& view, int surfaceType,
                              double deflection, const Options& options) {
  if (!entity.IsVisible()) return;
  // The entity's own frame applies first and the parent's after it, so the order of the factors
  // matters.
  const gp_Trsf place = parent * entity.GetFrame().GetTrsf();
  const Geometry* geometry = entity.GetGeometry();
  if (const auto* brep = dynamic_cast<const BRepGeometry*>(geometry); brep && !brep->GetShape().IsNull()) {
    const ShapeMesh& mesh = m_cache.Get(brep->GetShape(), deflection, kMinRelDeflection, entity.GetName());
    // Edges are drawn in the non-solid modes, and also in solid mode when the faces could not be
    // meshed, so the shape does not vanish.
    if (surfaceType == BaseModel::eSurfaceSolid && !mesh.failed) {
      DrawTriangles(mesh.nodes, mesh.triangles, place, view, surfaceType, options);
    } else {
      for (const auto& line : mesh.edges)
        for (size_t k = 1; k < line.size(); ++k)
          DrawLine3D(view, Apply(place, line[k - 1]), Apply(place, line[k]), kLineColor);
    }
  } else if (const auto* mg = dynamic_cast<const MeshGeometry*>(geometry); mg && !mg->IsEmpty()) {
    const Mesh& m = *mg->GetMesh();
    std::vector<SMat> nodes;
    std::vector<std::array<int, 3>> triangles;
    // Finds corners shared between triangles by their address, so that each is transformed once:
    // two triangles with a common side give 4 nodes instead of 6.
    std::unordered_map<const Vertex*, int> index;
    for (int i = 0; i < m.GetElementCount(); ++i) {
      const Simplex* t = m.GetTriangle(i);
      std::array<int, 3> tri{};
      for (int k = 0; k < 3; ++k) {
        const Vertex* v = t->GetVertex(k);
        auto [it, added] = index.emplace(v, static_cast<int>(nodes.size()));
        if (added) nodes.push_back(v->GetPosition());
        tri[static_cast<size_t>(k)] = it->second;
      }
      triangles.push_back(tri);
    }
    DrawTriangles(nodes, triangles, place, view, surfaceType, options);
  }
  for (int i = 0; i < entity.GetChildCount(); ++i)
    DrawEntity(*entity.GetChild(i), place, view, surfaceType, deflection, options);
}

// Projects each node once, then either queues the sides of every triangle or shades and fills it,
// depending on the surface type.
void SoftRenderer::DrawTriangles(const std::vector<SMat>& nodes, const std::vector<std::array<int, 3>>& triangles,
                                 const gp_Trsf& place, const Frustum& view, int surfaceType, const Options& options) {
  std::vector<SMat> global(nodes.size());
  std::vector<ScreenPoint> screen(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    global[i] = Apply(place, nodes[i]);
    screen[i] = ToScreen(view, global[i]);
  }
  const Frame& eye = view.GetFrame();
  for (const auto& t : triangles) {
    const ScreenPoint &a = screen[static_cast<size_t>(t[0])], &b = screen[static_cast<size_t>(t[1])],
                      &c = screen[static_cast<size_t>(t[2])];
    // One corner without a screen position drops the whole triangle; there is no splitting at the
    // near plane. FillTriangle cuts by depth pixel by pixel.
    if (!a.ok || !b.ok || !c.ok) continue;
    const SMat &pa = global[static_cast<size_t>(t[0])], &pb = global[static_cast<size_t>(t[1])],
               &pc = global[static_cast<size_t>(t[2])];
    if (surfaceType != BaseModel::eSurfaceSolid) {
      m_lines.push_back({a, b});
      m_lines.push_back({b, c});
      m_lines.push_back({c, a});
      // One colour per queued line: Render reads both lists with the same index, so they must grow
      // together.
      m_lineColors.insert(m_lineColors.end(), 3, PixelOf(kLineColor));
      continue;
    }
    SMat normal;
    normal.CrossProd(pb - pa, pc - pa);
    // A triangle whose corners coincide or lie on one line has no normal and is skipped.
    if (!normal.Normalize(0)) continue;
    // The light sits at the eye: orthographic views light along the line of
    // sight, perspective ones from the eye to the triangle.
    SMat sight = view.IsOrtho() ? eye.GetAxis(2) : eye.GetOrigin() - (pa + pb + pc) * (1.0 / 3);
    // An eye exactly at the triangle's centre gives no direction, so the viewing axis stands in.
    if (!sight.Normalize(0)) sight = eye.GetAxis(2);
    // The absolute value lights both sides alike. A triangle facing the eye gets 1, the full
    // surface colour; one seen edge-on gets kAmbient.
    const double intensity = kAmbient + (1 - kAmbient) * std::abs(normal.Dot(sight));
    FillTriangle(a, b, c, Shade(kSurfaceColor, intensity), view);
    ++m_nTriangles;
    if (options.normals) {
      const SMat centre = (pa + pb + pc) * (1.0 / 3);
      // Scaling by the world size of a pixel keeps the normals about equally long on the screen at
      // any orthographic zoom.
      const double pixel = 2 * view.GetHalfWidth() / m_nWidth;
      DrawLine3D(view, centre, centre + normal * (pixel * kNormalPixels), kNormalColor);
    }
  }
}

void SoftRenderer::FillTriangle(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c,
                                std::uint32_t color, const Frustum& view) {
  // Twice the signed area. Dividing by it cancels the winding, so both sides fill. For (0,0),
  // (4,0), (0,4) it is 16, and the pixel centre (1.5, 1.5) gets the weights 0.25, 0.375 and 0.375.
  const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (area == 0 || !std::isfinite(area)) return;
  const double minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
  const double minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
  // Pixel x has its centre at x + 0.5. A triangle from 2.2 to 5.1 gives columns 1 to 5; the
  // weights reject the extra ones.
  const int x0 = static_cast<int>(std::max(0.0, std::floor(minX - 0.5)));
  const int x1 = static_cast<int>(std::min(m_nWidth - 1.0, std::ceil(maxX - 0.5)));
  const int y0 = static_cast<int>(std::max(0.0, std::floor(minY - 0.5)));
  const int y1 = static_cast<int>(std::min(m_nHeight - 1.0, std::ceil(maxY - 0.5)));
  if (x0 > x1 || y0 > y1) return;
  // Depth limits of the volume in the key's measure.
  const double nearKey = view.IsOrtho() ? view.GetNear() : -1 / view.GetNear();
  const double farKey = view.IsOrtho() ? view.GetFar() : -1 / view.GetFar();
  const double inv = 1 / area;
  for (int y = y0; y <= y1; ++y) {
    const double py = y + 0.5;
    for (int x = x0; x <= x1; ++x) {
      const double px = x + 0.5;
      // Barycentric weights from the edge functions, all of one sign inside.
      const double wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) * inv;
      const double wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) * inv;
      const double wc = 1 - wa - wb;
      // A weight of exactly 0 counts as inside, so a pixel centre on a shared side is not left as
      // a gap.
      if (wa < 0 || wb < 0 || wc < 0) continue;
      const double key = wa * a.key + wb * b.key + wc * c.key;
      // Cuts the surface at the near and far planes for this pixel alone.
      if (key < nearKey || key > farKey) continue;
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x);
      // On equal keys the triangle drawn first stays.
      if (key < m_depth[i]) {
        m_depth[i] = key;
        m_pixels[i] = color;
      }
    }
  }
}

// Queues a segment for the end of Render; nothing is painted yet. If either end has no screen
// position the whole segment is dropped.
void SoftRenderer::DrawLine3D(const Frustum& view, const SMat& a, const SMat& b, COLORREF color) {
  const ScreenPoint pa = ToScreen(view, a), pb = ToScreen(view, b);
  if (!pa.ok || !pb.ok) return;
  m_lines.push_back({pa, pb});
  m_lineColors.push_back(PixelOf(color));
}

void SoftRenderer::DrawLine(const ScreenPoint& a, const ScreenPoint& b, std::uint32_t color) {
  // Clip the segment to the image (Liang-Barsky), then step one pixel at a
  // time along the longer axis, end points included.
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  // A point at parameter t is inside a border while p * t <= q, for left, right, top and bottom in
  // turn. From (-10, 5) to (30, 5) at a width of 20, left gives t0 = 0.25 and right t1 = 0.75, so
  // x runs from 0 to 20.
  const double q[4] = {a.x, m_nWidth - a.x, a.y, m_nHeight - a.y};
  for (int k = 0; k < 4; ++k) {
    // The segment runs parallel to this border: it is either wholly outside or not limited by it,
    // and dividing by p would fail.
    if (p[k] == 0) {
      if (q[k] < 0) return;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
    if (t0 > t1) return;
  }
  const double ax = a.x + t0 * dx, ay = a.y + t0 * dy, bx = a.x + t1 * dx, by = a.y + t1 * dy;
  const double steps = std::ceil(std::max(std::abs(bx - ax), std::abs(by - ay)));
  const long n = static_cast<long>(steps);
  for (long s = 0; s <= n; ++s) {
    // A segment shorter than any step has n = 0 and paints its single point instead of dividing by
    // zero.
    const double t = n == 0 ? 0 : static_cast<double>(s) / static_cast<double>(n);
    const long x = static_cast<long>(std::floor(ax + t * (bx - ax)));
    const long y = static_cast<long>(std::floor(ay + t * (by - ay)));
    // An end clipped to the right or bottom border lies at exactly the width or height, one past
    // the last pixel.
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) continue;
    m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x)] = color;
  }
}

OVO_NAMESPACE_END
