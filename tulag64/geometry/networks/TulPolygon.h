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
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class MLine;
class Point2D;
class RangeR12D;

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

  // ---- convex division
  // Divides this polygon into convex pieces (PolygonTesselator) and appends
  // them to out; they belong to the caller. A clockwise polygon is divided
  // on its outside, one unbounded piece per edge, and keeps the points at
  // infinity and the vertex copies the division inserted. False when no
  // piece could be formed (fewer than three vertices, or a polygon without
  // area); out then holds no new piece. Throws MLineStrip::GetOrientation's
  // exception for a self-intersecting polygon.
  bool DivideConvex(VynPtrListBase2<TulPolygon>& out);
};

OVO_NAMESPACE_END
