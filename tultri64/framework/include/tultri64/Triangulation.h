// Result classes of the triangulators: what an entity draws.
//
// - Triangulation: the base, with the appearance (not owned) and the
//   dimension (1 curves, 2 surfaces).
// - CurveSampling (dimension 1) owns its CurveSamplingLinkedStrip
//   elements; SurfaceTriangulation (dimension 2) owns its
//   PatchTriangulation elements. Clear deletes them.
// - A CurveSamplingLinkedStrip holds its points and a style (colour and
//   line width) made on first need, a value object owned by the strip
//   (copies get their own).
// - PointListF: points of three 32-bit floats.
//
// Copies copy every field; the owned elements are copied too (each copy
// owns its own), so that destroying both frees each element once.
#pragma once

#include <vector>

#include "platform/afxobject.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

struct F3d {
  float x = 0, y = 0, z = 0;
};

class PointListF : public std::vector<F3d> {};

class Triangulation : public ModifiableBasic {
 public:
  enum EDim : int { eDimCurves = 1, eDimSurfaces = 2 };

  explicit Triangulation(EDim dim = eDimSurfaces) : m_eDim(dim) {}
  Triangulation(const Triangulation&) = default;
  Triangulation& operator=(const Triangulation&) = default;
  ~Triangulation() override = default;

  EDim GetDim() const { return m_eDim; }
  CObject* GetAppearance() const { return m_pAppearance; }
  void SetAppearance(CObject* appearance) { m_pAppearance = appearance; }

 protected:
  CObject* m_pAppearance = nullptr;
  EDim m_eDim;
};

class LinkedTriangulation {
 public:
  LinkedTriangulation() = default;
  LinkedTriangulation(const LinkedTriangulation&) = default;
  LinkedTriangulation& operator=(const LinkedTriangulation&) = default;
  virtual ~LinkedTriangulation() = default;

  void SetHighLighted(bool on) { m_bHighLighted = on; }
  bool IsHighLighted() const { return m_bHighLighted; }

 private:
  bool m_bHighLighted = false;
};

// Colour (r, g, b, a from 0 to 1) and line width of a strip; a value
// object (never deleted by Release).
class StripStyle : public RefObj {
 public:
  StripStyle() { SetByVal(true); }
  StripStyle(const StripStyle& o) : RefObj(o), m_color{o.m_color[0], o.m_color[1], o.m_color[2], o.m_color[3]}, m_fWidth(o.m_fWidth) {
    SetByVal(true);
  }
  float m_color[4] = {0, 0, 0, 1};
  float m_fWidth = 1;
};

class CurveSamplingLinkedStrip : public LinkedTriangulation {
 public:
  CurveSamplingLinkedStrip() = default;
  // The copy gets a style of its own with the same values.
  CurveSamplingLinkedStrip(const CurveSamplingLinkedStrip& other);
  CurveSamplingLinkedStrip& operator=(const CurveSamplingLinkedStrip& other);
  // Deletes the style.
  ~CurveSamplingLinkedStrip() override;

  void Clear() { m_points.clear(); }
  int GetPointCount() const { return static_cast<int>(m_points.size()); }
  PointListF& GetPoints() { return m_points; }
  // Makes the style when missing and sets its colour.
  void SetColor(float r, float g, float b, float a);
  // Null until the style was needed.
  const StripStyle* GetStyle() const { return m_pStyle; }

 private:
  StripStyle* EnsureStyle();
  PointListF m_points;
  StripStyle* m_pStyle = nullptr;
};

class PatchTriangulation : public LinkedTriangulation {
 public:
  PatchTriangulation() = default;
  PatchTriangulation(const PatchTriangulation&) = default;
  PatchTriangulation& operator=(const PatchTriangulation&) = default;

  // Not owned; null when the entity's material has no texture.
  CObject* GetTexture() const { return m_pTexture; }
  void SetTexture(CObject* texture) { m_pTexture = texture; }

 private:
  CObject* m_pTexture = nullptr;
};

class CurveSampling : public Triangulation {
 public:
  CurveSampling() : Triangulation(eDimCurves) {}
  CurveSampling(const CurveSampling& other);
  CurveSampling& operator=(const CurveSampling& other);
  ~CurveSampling() override { Clear(); }

  // Deletes every strip and empties the list.
  void Clear();
  // Sum of the strips' point counts.
  int GetTotalPointCount() const;
  std::vector<CurveSamplingLinkedStrip*>& GetStrips() { return m_strips; }

 private:
  std::vector<CurveSamplingLinkedStrip*> m_strips;
};

class SurfaceTriangulation : public Triangulation {
 public:
  SurfaceTriangulation() : Triangulation(eDimSurfaces) {}
  SurfaceTriangulation(const SurfaceTriangulation& other);
  SurfaceTriangulation& operator=(const SurfaceTriangulation& other);
  ~SurfaceTriangulation() override { Clear(); }

  // Deletes every patch and empties the list.
  void Clear();
  std::vector<PatchTriangulation*>& GetPatches() { return m_patches; }
  bool HasVertexColors() const { return m_bVertexColors; }
  void SetVertexColors(bool on) { m_bVertexColors = on; }

 private:
  std::vector<PatchTriangulation*> m_patches;
  bool m_bVertexColors = false;
};

OVO_NAMESPACE_END
