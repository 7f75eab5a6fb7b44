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
// Unbounded strips: a closed strip with points at infinity bounds the region
// on its left, a point at infinity standing for the direction in which the
// boundary leaves (or comes back from) infinity; two of them in a row are
// joined by the arc at infinity, counter-clockwise. An open strip bounds the
// region on its left as well, its ends continued by rays along the first and
// last elements. Such a strip is cut at its first reflex vertex after the
// head of the vertex list (for a strip with points at infinity the head is
// the point at infinity that opens a finite chain): the piece runs from the
// head to that vertex and leaves along the vertex's inward bisector, to
// infinity (a new point at infinity, also inserted into the strip's
// connectors) or, for an open strip, one unit out to a new end vertex. The
// remainder starts on the same bisector. Where the bisector ray meets the
// remainder's boundary, the cut runs on along the side that enters the
// vertex instead; when that ray meets it too the cut is refused, and when
// no cut can be made the division fails and takes back its pieces. Pieces of an open strip are open.
// The end vertices of an open strip have the angle pi; points at infinity
// are always convex.
//
// Pieces are new TulPolygon objects, closed (open for an open strip), with
// copies of the strip's points; no piece is ever empty. A triangle is always the last piece.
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
#include <functional>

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
  // when no piece could be formed: fewer than three vertices (two for an
  // open strip), no finite vertex, a closed finite strip without area, or
  // an unbounded strip whose reflex vertex cannot be cut (out then holds no
  // new piece; the strip keeps the points at infinity its cuts inserted).
  // Throws MLineStrip::GetOrientation's exception for a self-intersecting
  // closed finite strip.
  bool Divide(VynPtrListBase2<TulPolygon>& out);

 private:
  using Vertex = PolygonTesselationVertex;

  // One vertex per connector point, angles computed and listed. A strip
  // with points at infinity is read from the point at infinity that opens
  // a finite chain.
  void Build();
  Vertex* Prev(const Vertex* v) const;
  Vertex* Next(const Vertex* v) const;
  // dIn(v) and dOut(v); an end of an open strip takes the direction of its
  // one element for both.
  void Directions(const Vertex* v, Ovo2d& in, Ovo2d& out) const;
  // The outward bisector (dIn(v) - dOut(v)) / |dIn(v) - dOut(v)|, the left
  // normal of dIn(v) where the sides run straight on.
  Ovo2d Bisector(const Vertex* v) const;
  // The ray from v along direction b, reach long, meets no side of the
  // vertex list but the two at v (sides to infinity, and the end rays of
  // an open strip, taken reach long).
  bool IsRayClear(const Vertex* v, const Ovo2d& b, double reach) const;
  // Twice the diagonal of the finite vertices' box, plus one.
  double Reach() const;
  // Computes v's angle and moves it to its place in the angle list (after
  // listed vertices of the same angle).
  void UpdateAngle(Vertex* v);
  void Unlist(Vertex* v);
  // Removes v from both lists and deletes it.
  void RemoveVertex(Vertex* v);
  static bool IsConvex(const Vertex* v) { return v->m_dAngle < kConvexLimit; }
  bool IsLastPiece() const;

  // Whether the run may grow by one vertex: backward or not, the end that
  // would move on, and the run as it would be (first, last).
  using MayMove = std::function<bool(bool backward, Vertex* end, Vertex* first, Vertex* last)>;
  // From [p, p], alternately backward and forward while mayMove allows
  // and the run leaves two vertices out; the count goes to m_nRangeCount.
  void GrowRun(Vertex* p, Vertex*& first, Vertex*& last, const MayMove& mayMove);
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
  // The division of an open strip or one with points at infinity.
  bool DivideUnbounded(VynPtrListBase2<TulPolygon>& out);
  // The run [head, p] (or [vertex after the head, p] behind a point at
  // infinity) into m_range, grown from p: accepted when p, or the end the
  // growth reached, is the first reflex vertex after the head.
  bool GrowUnbounded(Vertex* p);
  // The piece from the head to last, leaving along last's bisector (or
  // along dIn(last)); the remainder starts on that ray. Null when both rays
  // meet the remainder (nothing changed).
  TulPolygon* EmitSplit(Vertex* last);
  // A new piece with copies of the vertices from the head to the tail; all
  // vertices are removed.
  TulPolygon* EmitAll();
  TulPolygon* NewPiece() const;

  // Vertex records (as void*) in ascending angle order.
  CPtrList m_lstAngles{10};
  // The run being grown: its first and last vertex positions, and its
  // vertex count.
  RangePos m_range;
  std::int64_t m_nRangeCount = 0;
  MLineStrip* m_pStrip;
  // The strip is open (its ends do not join).
  bool m_bOpen = false;
  // The strip is open or has points at infinity.
  bool m_bUnbounded = false;
};

OVO_NAMESPACE_END
