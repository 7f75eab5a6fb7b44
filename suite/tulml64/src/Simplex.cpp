// Simplex: corners, normals and orientation.
#include "tulml64/Simplex.h"

#include <utility>

// Keeps each corner's vertex and normal slot together, and derives the plane normal from the
// corner order.
OVO_NAMESPACE_BEGIN

Simplex::Simplex(Vertex* v0, Vertex* v1, Vertex* v2, const unsigned char slots[3]) : m_v{v0, v1, v2} {
  if (slots)
    for (int i = 0; i < 3; ++i) m_slot[i] = slots[i];
}

bool Simplex::GetNormal(int i, SMat& n) const {
  const Vertex* v = GetVertex(i);
  return v && v->GetNormal(m_slot[i], n);
}

bool Simplex::CalcNormal(SMat& n) const {
  if (!m_v[0] || !m_v[1] || !m_v[2]) return false;
  const SMat& a = m_v[0]->GetPosition();
  SMat c;
  c.CrossProd(m_v[1]->GetPosition() - a, m_v[2]->GetPosition() - a);
  // Collinear or coinciding corners give a zero cross product; n is written only after this
  // succeeds.
  if (!c.Normalize(0.0)) return false;
  n = c;
  return true;
}

void Simplex::Reverse() {
  std::swap(m_v[1], m_v[2]);
  // The slots move with their vertices.
  std::swap(m_slot[1], m_slot[2]);
}

OVO_NAMESPACE_END
