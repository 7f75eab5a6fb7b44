// Vertex: a reference-counted mesh vertex: a position in space, a surface
// parameter (u, v) as a Point2D, and indexed normals.
//
// Normals: a vertex has rank normals, in slots 0 to rank - 1 (a vertex on
// a crease has one per side; the corners of a triangle name their slot).
// Each slot holds a normal and an averaged flag: clear while the slot only
// collects contributions (AddToNormal sums them), set once AverageNormal
// has made the sum a unit normal or SetNormal stored a finished one.
// Slots are unsigned bytes: the rank is 0 to kMaxRank.
//
// Counting (RefObj): a new vertex has the count 0; each holder takes a
// reference (a mesh when the vertex is added). A vertex that is a member of
// an array (SetArrayMember) is never deleted by Release; its array's owner
// frees it (Mesh::AddToCleanupList).
#pragma once

#include <vector>

#include "geometry/base/Point2D.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"
#include "tulml64/Normal.h"
#include "tulmt64/Frame.h"

OVO_NAMESPACE_BEGIN

class Vertex : public RefObj {
 public:
  static constexpr int kMaxRank = 255;

  Vertex() = default;
  Vertex(double x, double y, double z) : m_pt(x, y, z) {}
  explicit Vertex(const SMat& p) : m_pt(p) {}
  // Copies take position, parameter and normals; the count and the
  // array-member mark stay the copy's own (RefObj).
  Vertex(const Vertex& other) = default;
  Vertex& operator=(const Vertex& other) = default;
  ~Vertex() override = default;

  const SMat& GetPosition() const { return m_pt; }
  void SetPosition(const SMat& p) { m_pt = p; }
  const Point2D& GetParam() const { return m_param; }
  void SetParam(double u, double v) { m_param.Set(u, v); }

  // Marks the vertex as a member of a vertex array: Release never deletes it.
  void SetArrayMember(bool member) { SetByVal(member); }
  bool IsArrayMember() const { return IsByVal(); }

  int GetRank() const { return static_cast<int>(m_normals.size()); }
  // Sets the number of slots. keep true keeps the normals and flags of the
  // slots that remain (new ones are null and not averaged); keep false
  // resets every slot. False (unchanged) for a rank outside 0 to kMaxRank.
  bool SetRank(int rank, bool keep = false);

  // The normal of a slot; false (n unchanged) for a slot out of range.
  bool GetNormal(int slot, SMat& n) const;
  // Stores a finished normal (the averaged flag as given); false for a
  // slot out of range.
  bool SetNormal(int slot, const Normal& n, bool averaged = true);
  bool IsAveraged(int slot) const;
  // Adds a contribution to the slot's sum and clears its averaged flag;
  // false for a slot out of range.
  bool AddToNormal(int slot, const SMat& contribution);
  // Makes the slot's sum a unit normal and sets its averaged flag; false
  // (unchanged) for a slot out of range or a zero sum.
  bool AverageNormal(int slot);
  // The slot becomes null and not averaged; false for a slot out of range.
  bool ResetNormal(int slot);

  // Position and normals from the frame's local coordinates to global
  // ones, or back.
  void ToGlobal(const Frame& frame);
  void ToLocal(const Frame& frame);

 private:
  struct Slot {
    Normal n;
    bool averaged = false;
  };
  SMat m_pt;
  Point2D m_param;
  std::vector<Slot> m_normals;
};

OVO_NAMESPACE_END
