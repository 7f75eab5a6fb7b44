// Vertex: normal slots, averaging and frame conversions.
#include "tulml64/Normal.h"
#include "tulml64/Vertex.h"

// Collects normal contributions per slot, turns the sums into unit normals and converts the vertex
// between frames. Contributions are added first and averaged last, since a later addition reopens
// the slot.
OVO_NAMESPACE_BEGIN

bool Vertex::SetRank(int rank, bool keep) {
  if (rank < 0 || rank > kMaxRank) return false;
  // Emptying first makes resize build every slot anew; otherwise the remaining ones would keep
  // their values.
  if (!keep) m_normals.clear();
  m_normals.resize(static_cast<std::size_t>(rank));
  return true;
}

bool Vertex::GetNormal(int slot, SMat& n) const {
  if (slot < 0 || slot >= GetRank()) return false;
  n = m_normals[static_cast<std::size_t>(slot)].n;
  return true;
}

bool Vertex::SetNormal(int slot, const Normal& n, bool averaged) {
  if (slot < 0 || slot >= GetRank()) return false;
  m_normals[static_cast<std::size_t>(slot)] = {n, averaged};
  return true;
}

bool Vertex::IsAveraged(int slot) const {
  return slot >= 0 && slot < GetRank() && m_normals[static_cast<std::size_t>(slot)].averaged;
}

bool Vertex::AddToNormal(int slot, const SMat& contribution) {
  if (slot < 0 || slot >= GetRank()) return false;
  Slot& s = m_normals[static_cast<std::size_t>(slot)];
  s.n += contribution;
  s.averaged = false;
  return true;
}

bool Vertex::AverageNormal(int slot) {
  if (slot < 0 || slot >= GetRank()) return false;
  Slot& s = m_normals[static_cast<std::size_t>(slot)];
  // Normalizing a copy leaves the stored sum untouched when it fails.
  Normal n = s.n;
  if (!n.Normalize()) return false;
  s = {n, true};
  return true;
}

bool Vertex::ResetNormal(int slot) {
  if (slot < 0 || slot >= GetRank()) return false;
  m_normals[static_cast<std::size_t>(slot)] = Slot();
  return true;
}

void Vertex::ToGlobal(const Frame& frame) {
  m_pt = frame.ToGlobal(m_pt);
  // Normals are converted as vectors, so the frame's origin does not shift them. The averaged
  // flags stay as they were.
  for (Slot& s : m_normals) s.n.Set(frame.ToGlobalVector(s.n));
}

void Vertex::ToLocal(const Frame& frame) {
  m_pt = frame.ToLocal(m_pt);
  for (Slot& s : m_normals) s.n.Set(frame.ToLocalVector(s.n));
}

OVO_NAMESPACE_END
