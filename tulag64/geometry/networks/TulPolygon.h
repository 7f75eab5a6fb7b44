// The polygon: a closed MLineStrip whose connector points are its vertices,
// used by outline extraction and by label arrangement around polygons. It
// edits vertices, takes a box as a polygon, answers its centre, where
// another polygon lies against it, and divides itself into convex pieces
// (PolygonTesselator).
//
// A polygon is always constructed closed (closed state 1). Its lines exist
// only while the strip builds them (CreateLines); a fresh or edited polygon
// is a point strip.
//
// Ownership: the polygon owns its lines and its vertices and frees both,
// each once, when it is destroyed (MLineStrip::ClearAll). Pieces made by
// DivideConvex are new polygons with vertices of their own, owned by the
// caller's list.
#pragma once

#include "geometry/base/VynPtrList.h"
#include "geometry/strips/MLineStrip.h"
#include "platform/afxcoll.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"
#include "tulbl64/typedwrapper.h"

OVO_NAMESPACE_BEGIN

class Lineal2D;
class MLine;
class Point2D;
class RangeR12D;
class StripPosnBase;

class TulPolygon : public MLineStrip {
 public:
  // An empty closed polygon.
  TulPolygon();
  // A closed polygon of n vertices at (0, 0); empty for n below 1.
  explicit TulPolygon(int n);
  TulPolygon(const TulPolygon&) = delete;
  TulPolygon& operator=(const TulPolygon&) = delete;
  // Frees the lines and the vertices (ClearAll).
  ~TulPolygon() override;

  // ---- vertices
  // Nothing when the vertex count is n already; otherwise every line and
  // vertex is deleted and, for n >= 1, n new vertices at (0, 0) are
  // appended (no lines).
  void SetVertexCount(int n);
  // SetVertexCount, then the polygon is closed.
  void SetCornerCount(int n);
  // Moves vertex i to (x, y); ignored for i outside [0, vertex count).
  void SetVertex(int i, double x, double y);
  // Appends each vertex that `out` does not hold yet (the polygon keeps
  // them).
  void ListVertices(CTypedPtrList<CObList, Point2D*>& out) const;
  // The mean of the vertices; c is left alone without vertices.
  void GetCenter(Point2D& c) const;
  // Deletes lines and vertices, then the box corners 0 to 3 become the
  // vertices (no lines).
  void Copy(const RangeR12D& box);

  // ---- relations
  // The line's edge record names this polygon as one of its two sides;
  // false for a null line or a line without record.
  bool IsEdgePiece(const MLine* line) const;
  bool IsEdgePieceGeom(const MLine* line) const { return IsEdgePiece(line); }
  // MLineStrip::GetStripLocation(other, true): the lines both polygons
  // build for the test are kept.
  ELocnStrip GetPolygonLocation(TulPolygon& other);
  // Whether the wrapped object may meet this polygon, by its type code: a
  // circle (OW::eTypeCircle2D) when some vertex lies in or on it (within
  // 1e-10; a circle wholly inside the polygon answers false); a box
  // (eTypeRangeR12D) as the polygon of its corners; a polygon
  // (eTypeTulPolygon) unless the two lie apart (GetPolygonLocation 4). False
  // for an empty wrapper or any other code.
  bool IsIntersectionEstim(const OW& object);

  // ---- contact with a line
  // Slides along the boundary from posn (an element of this polygon's
  // lines, its parameter and point) until the element meets `line`, the
  // edge line of a label's side `side` (0 to 3, as for rectangles); walks
  // the elements forward (list order) or backward, cyclically. The other
  // axis is the one across the side: y for sides 0 and 2, x for 1 and 3.
  // Answers, with posn reset and filled:
  // - eTriYes: an element meets the line (as a segment): posn names it with
  //   the hit point and, inside it, the parameter, the element's length and
  //   location inside; at its end (within 1e-10), the next element at
  //   parameter 0, location at P.
  // - eTriNo: before a hit, the boundary turned back across the start's
  //   coordinate on the other axis, in the side's outward sense (the
  //   boundary's near end of an element lies beyond the coordinate reached
  //   so far): posn names the element before the current one in list order
  //   (one more back when walking backward) at parameter 0, location at P,
  //   with the current element's far end as point and its length.
  // - eTriUndef: posn had no element, or the walk came round to its start
  //   without a hit.
  ETri FindContact(unsigned char side, const Lineal2D& line, StripPosnBase& posn, bool forward);

  // ---- convex division
  // Divides this polygon into convex pieces (PolygonTesselator) and appends
  // them to out; they belong to the caller. A clockwise polygon is divided
  // on its outside, one unbounded piece per edge; an open strip, or one
  // with points at infinity, bounds the region on its left and is cut at
  // its reflex vertices into unbounded pieces (open ones for an open
  // strip). Divisions into unbounded pieces leave the points at infinity
  // and the vertex copies they inserted in this strip. False when no piece
  // could be formed (fewer than three vertices, no finite vertex, a
  // polygon without area, a reflex vertex of an unbounded strip that cannot
  // be cut); out then holds no new piece. Throws
  // MLineStrip::GetOrientation's exception for a self-intersecting closed
  // polygon without points at infinity.
  bool DivideConvex(VynPtrListBase2<TulPolygon>& out);
};

OVO_NAMESPACE_END
