// The software renderer behind the graphics control's drawing and its
// virtual-view bitmap: a model seen through a Frustum, rasterised into a
// width x height image of 32-bit pixels and copied into a device context.
//
// Pixels: rows top-down, each pixel 0x00RRGGBB (in memory blue, green, red,
// unused: the 32-bit device-independent bitmap format). Screen x grows to
// the right over the frustum's width, y downwards over its height; pixel
// (i, j) samples its centre (i + 0.5, j + 0.5).
//
// What is drawn, in this order, on the background colour:
// - surface type 1 (solid): every triangle of the visible entities, nearest
//   wins in a depth buffer (ties keep the first drawn), flat Lambert shaded
//   under a light at the eye (two-sided: intensity kAmbient + (1 - kAmbient)
//   |cos| of the angle between the triangle's normal and the line of
//   sight); with the normals option a short line along each triangle's
//   normal from its centroid;
// - surface type 4 (wireframe): the edges of the B-Rep shapes and the
//   triangle sides of the meshes as one-pixel polylines;
// - a shape that cannot be meshed: its edges, whatever the surface type;
// - with the model's draw-axis flag, the global axes triad at the origin (x
//   red, y green, z blue), half the model's largest extent long (1 without
//   a box).
// Lines lie on top of the surfaces (no depth test). A perspective volume
// drops triangles and lines with a point not in front of the eye.
//
// Meshing: B-Rep shapes are triangulated by BRepMesh (InParallel false) on a
// copy of their topology, so the model's shapes keep no triangulation of
// ours and the picture never depends on earlier meshing. The deflection is
// one pixel of the view at the target distance, rounded down to a power of
// two (kDeflectionPixels, chosen in bench/render_bench.cpp), and never below
// kMinRelDeflection of the shape's box diagonal. The mesh cache holds one
// entry per shape (TopoDS_Shape identity: TShape, location and orientation)
// with the deflection it was made for; an entry not used by a render is
// dropped after it. A shape that fails to mesh is cached as failed (edges
// only) and pushes one error entry on theState's stack when it fails.
//
// Failures: Render answers false only for a size outside 1 to kMaxSide; it
// raises nothing (Open CASCADE failures stay inside RunGuarded).
// Deterministic: the same model, frustum, size and options give the same
// pixels.
#pragma once

#include <TopoDS_Shape.hxx>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi.h"
#include "platform/wintypes.h"
#include "tulbl64/ovons.h"
#include "tulgme64/Model.h"
#include "tulmt64/Frustum.h"

OVO_NAMESPACE_BEGIN

// The triangles and edge polylines of one shape, in the shape's own
// coordinates (its location applied).
struct ShapeMesh {
  std::vector<SMat> nodes;
  std::vector<std::array<int, 3>> triangles;
  std::vector<std::vector<SMat>> edges;
  double deflection = 0;
  bool failed = false;  // BRepMesh could not mesh it: edges only
  std::string reason;
};

// The mesh cache (above). Entries are owned by the cache.
class MeshCache {
 public:
  // The entry for the shape at the view's deflection (not below
  // minRelative of the shape's box diagonal, which the entry keeps once
  // computed), meshing it when there is none or it was made for another
  // deflection. name names the entity in the error entry of a failure.
  const ShapeMesh& Get(const TopoDS_Shape& shape, double viewDeflection, double minRelative,
                       const std::string& name);
  // Drops the entries not asked for since the last sweep.
  void Sweep();
  void Clear() { m_entries.clear(); }
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  // Number of shapes meshed since construction (for the tests and the
  // benchmark: a warm render meshes nothing).
  long GetMeshCount() const { return m_nMeshed; }

  // Meshes the shape as the cache does, without caching.
  static ShapeMesh MeshShape(const TopoDS_Shape& shape, double deflection);

 private:
  struct Entry {
    ShapeMesh mesh;
    double diagonal = 0;
    bool used = true;
  };
  // Shape identity: the same TShape, location and orientation.
  struct Hash {
    size_t operator()(const TopoDS_Shape& s) const;
  };
  struct Equal {
    bool operator()(const TopoDS_Shape& a, const TopoDS_Shape& b) const { return a.IsEqual(b); }
  };
  std::unordered_map<TopoDS_Shape, Entry, Hash, Equal> m_entries;
  long m_nMeshed = 0;
};

class SoftRenderer {
 public:
  static constexpr int kMaxSide = 16384;
  static constexpr double kAmbient = 0.25;
  static constexpr double kDeflectionPixels = 1.0;
  static constexpr double kMinRelDeflection = 1e-4;
  static constexpr double kNormalPixels = 12.0;
  // The colour of surfaces lit head-on, of wireframe lines and of the axes.
  static constexpr COLORREF kSurfaceColor = RGB(176, 164, 140);
  static constexpr COLORREF kLineColor = RGB(32, 32, 96);
  static constexpr COLORREF kNormalColor = RGB(224, 32, 32);
  static constexpr COLORREF kAxisColors[3] = {RGB(224, 0, 0), RGB(0, 160, 0), RGB(0, 0, 224)};

  struct Options {
    COLORREF background = RGB(198, 249, 255);
    bool normals = false;  // the gateway's render mode 1
    // Scales the view's deflection (the scene's user deviation factor);
    // not positive or not finite counts as 1.
    double deviationFactor = 1;
  };

  // Renders the model (null: the background only). False (the image
  // unchanged) for a size outside 1 to kMaxSide.
  bool Render(const Model* model, const Frustum& view, int width, int height, const Options& options);

  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  // Rows top-down, 0x00RRGGBB (above).
  const std::vector<std::uint32_t>& GetPixels() const { return m_pixels; }
  COLORREF GetPixel(int x, int y) const;
  // The triangles rasterised by the last render.
  long GetTriangleCount() const { return m_nTriangles; }
  // Frees the image (GetPixels empty until the next render); the mesh
  // cache stays.
  void ReleaseImage() { std::vector<std::uint32_t>().swap(m_pixels); }

  // Copies the image to the memory DC at the logical point (x, y); false
  // without an image or when the DC refuses it. transparent leaves the DC's
  // pixels where the image shows the background colour (the DC's mapping
  // must then be the identity).
  bool Blit(HDC hdc, int x, int y, bool transparent = false) const;

  MeshCache& GetCache() { return m_cache; }

  // The deflection a render uses for a view: kDeflectionPixels pixels at
  // the target distance, rounded down to a power of two; at least
  // kMinRelDeflection of diagonal (0: no lower bound).
  static double ViewDeflection(const Frustum& view, int width, int height, double diagonal);

 private:
  struct ScreenPoint {
    double x = 0;
    double y = 0;
    double key = 0;  // grows with the depth; linear on the screen
    bool ok = false;
  };
  ScreenPoint ToScreen(const Frustum& view, const SMat& global) const;
  void DrawEntity(const Entity& entity, const gp_Trsf& parent, const Frustum& view, int surfaceType,
                  double deflection, const Options& options);
  void FillTriangle(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c, std::uint32_t color,
                    const Frustum& view);
  void DrawLine(const ScreenPoint& a, const ScreenPoint& b, std::uint32_t color);
  void DrawLine3D(const Frustum& view, const SMat& a, const SMat& b, COLORREF color);
  void DrawTriangles(const std::vector<SMat>& nodes, const std::vector<std::array<int, 3>>& triangles,
                     const gp_Trsf& place, const Frustum& view, int surfaceType, const Options& options);

  int m_nWidth = 0;
  int m_nHeight = 0;
  std::uint32_t m_background = 0;
  std::vector<std::uint32_t> m_pixels;
  std::vector<double> m_depth;
  std::vector<std::pair<ScreenPoint, ScreenPoint>> m_lines;  // drawn after the surfaces
  std::vector<std::uint32_t> m_lineColors;
  long m_nTriangles = 0;
  MeshCache m_cache;
};

OVO_NAMESPACE_END
