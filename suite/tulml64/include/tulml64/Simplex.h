// Simplex: a triangle of a mesh, three vertices in counter-clockwise order
// seen from the side its normals point to, and per corner the slot of the
// vertex normal that corner uses. The vertices belong to the mesh that
// holds the triangle (the triangle holds no references).
#pragma once

#include "tulbl64/ovons.h"
#include "tulml64/Vertex.h"

OVO_NAMESPACE_BEGIN

class Simplex {
 public:
  Simplex(Vertex* v0, Vertex* v1, Vertex* v2, const unsigned char slots[3] = nullptr);

  // Corner i (0 to 2; others give null).
  Vertex* GetVertex(int i) const { return i >= 0 && i < 3 ? m_v[i] : nullptr; }
  // Normal slot of corner i (0 for others).
  int GetNormalIndex(int i) const { return i >= 0 && i < 3 ? m_slot[i] : 0; }
  void SetNormalIndex(int i, unsigned char slot) {
    if (i >= 0 && i < 3) m_slot[i] = slot;
  }
  // The corner's vertex normal; false (n unchanged) when the vertex has no
  // such slot.
  bool GetNormal(int i, SMat& n) const;
  // Unit normal of the triangle's plane by its corner order; false
  // (unchanged) for a degenerate triangle.
  bool CalcNormal(SMat& n) const;
  // Reverses the corner order (corners 1 and 2 trade places).
  void Reverse();

 private:
  Vertex* m_v[3];
  unsigned char m_slot[3] = {0, 0, 0};
};

OVO_NAMESPACE_END
