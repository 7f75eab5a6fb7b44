// The engine of TulPolygon::DivideConvex. It cuts a closed, finite,
// counter-clockwise strip into convex pieces by repeatedly cutting off the
// largest convex run of vertices that grows from the vertex of smallest
// interior angle, and divides the outside of a clockwise strip into
// unbounded pieces, one per edge (each: the ray from vertex k, the edge from
// k to k + 1 and the ray from vertex k + 1; rays are points at infinity).
//
// Angles: the angle at v is pi minus the oriented turn from dIn(v) (unit
// vector from the previous vertex to v) to dOut(v) (from v to the next); for
// a counter-clockwise strip it is the interior angle. A vertex is convex when
// its angle is below pi + 1e-10, so collinear vertices are convex. An angle
// not yet computed is Ovo2d::kUndefinedAngle (3 pi).
//
// In the outside division a vertex refuses its split when the ray along its
// outward bisector meets the strip again (the bottom of a narrow slot); its
// two edges then go into one piece with the neighbouring ones, from the
// last splitting vertex before it to the next one after, so that every edge
// has its piece. The divided strip becomes a point strip (its lines are
// deleted) and keeps the inserted points.
//
// Pieces are new TulPolygon objects, closed, with copies of the strip's
// points; no piece is ever empty. A triangle is always the last piece.
// When no convex run can be cut (rounding on nearly collinear or nearly
// touching vertices), the remainder is finished by ear clipping: each ear
// (a strictly convex vertex whose triangle holds no other vertex) becomes a
// triangle piece. A remainder without any ear has no area and is dropped.
//
// Ownership: the tesselator owns its vertex records and deletes those left
// at destruction; the strip is not owned and receives (owns) the connector
// points that the outside division inserts (points at infinity and vertex
// copies).
// It lives for one division.
#pragma once

#include <cstdint>

#include "geometry/base/Ovo2d.h"
#include "geometry/base/VynPtrList.h"
#include "platform/afxcoll.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class MLineStrip;
class TulPolygon;

// A vertex of the tesselator: its coordinates (the infinity flag of Ovo2d
// marks a direction to infinity) and its places in the three lists.
class PolygonTesselationVertex : public Ovo2d {
 public:
  PolygonTesselationVertex() = default;
  PolygonTesselationVertex(double x, double y, bool infinite) : Ovo2d(x, y, infinite) {}

  // The interior angle; kUndefinedAngle until computed.
  double m_dAngle = kUndefinedAngle;
  // Position in the tesselator's vertex list.
  POSITION m_posVertex = nullptr;
  // Position in the angle list; null when not listed.
  POSITION m_posAngle = nullptr;
  // Position of the corresponding point in the divided strip's connectors.
  POSITION m_posConnector = nullptr;
};

class PolygonTesselator : public VynPtrListBase2<PolygonTesselationVertex> {
 public:
  // The angle below which a vertex is convex (pi + 1e-10).
  static constexpr double kConvexLimit = 3.14159265368979;

  explicit PolygonTesselator(MLineStrip& strip) : m_pStrip(&strip) {}
  PolygonTesselator(const PolygonTesselator&) = delete;
  PolygonTesselator& operator=(const PolygonTesselator&) = delete;
  // Deletes the vertices left.
  ~PolygonTesselator() override;

  // Divides the strip and appends the pieces to out (the caller's). False
  // when no piece could be formed: fewer than three vertices, an open strip
  // or one with points at infinity (not divided here), or a strip without
  // area. Throws MLineStrip::GetOrientation's exception for a
  // self-intersecting strip.
  bool Divide(VynPtrListBase2<TulPolygon>& out);

 private:
  using Vertex = PolygonTesselationVertex;

  // One vertex per connector point, angles computed and listed.
  void Build();
  Vertex* Prev(const Vertex* v) const;
  Vertex* Next(const Vertex* v) const;
  // dIn(v) and dOut(v).
  void Directions(const Vertex* v, Ovo2d& in, Ovo2d& out) const;
  // Computes v's angle and moves it to its place in the angle list (after
  // listed vertices of the same angle).
  void UpdateAngle(Vertex* v);
  void Unlist(Vertex* v);
  // Removes v from both lists and deletes it.
  void RemoveVertex(Vertex* v);
  static bool IsConvex(const Vertex* v) { return v->m_dAngle < kConvexLimit; }
  bool IsLastPiece() const;

  // The largest accepted run grown from p into m_range; false when none.
  bool Grow(Vertex* p);
  // The points first to last (cyclic) enclose an area, counter-clockwise,
  // that is more than rounding of their extent.
  bool HasArea(Vertex* first, Vertex* last) const;
  // The acceptance test of the run [first, last].
  bool Accept(Vertex* first, Vertex* last) const;
  // A new piece with copies of the points first to last (cyclic); the
  // vertices strictly between are removed, or all when the run is
  // everything.
  TulPolygon* Emit(Vertex* first, Vertex* last);
  // One ear of the remainder cut off as a triangle; null when there is no
  // ear.
  TulPolygon* ClipEar();
  // The outside division of a clockwise strip.
  bool DivideOutside(VynPtrListBase2<TulPolygon>& out);

  // Vertex records (as void*) in ascending angle order.
  CPtrList m_lstAngles{10};
  // The run being grown: its first and last vertex positions, and its
  // vertex count.
  RangePos m_range;
  std::int64_t m_nRangeCount = 0;
  MLineStrip* m_pStrip;
};

OVO_NAMESPACE_END
