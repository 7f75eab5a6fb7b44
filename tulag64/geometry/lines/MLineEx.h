// The edge record of a line in a network or a polygon decomposition: the
// polygons on the two sides of the line and the line's place in its
// network's line list. Side 0 and side 1 are exchanged when the line is
// reversed with its sides (MLine::Reverse (true)).
//
// The record is plain data kept in its line's data word (Elemt's record
// word): its destructor does nothing and frees neither the line nor the
// polygons; assignment copies all four fields. A line and its record are
// freed together by DeleteEx. The constructors that make a line store the
// record in it; the line's points are not owned by it (the network or the
// caller adopts them).
#pragma once

#include "geometry/lines/LineElem.h"
#include "platform/afxcoll.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class MLine;
class Point2D;
class Point2DEx;
class TulPolygon;

class MLineEx {
 public:
  MLineEx() = default;
  // A new line MLine (p, q) sharing the two points, carrying this record.
  MLineEx(Point2D* p, Point2D* q);
  // A new line MLine (mode), carrying this record.
  explicit MLineEx(ELineCreate mode);
  // A zeroed record carried by the given line (stored in its word, which
  // must hold no other record); the line stays the caller's.
  explicit MLineEx(MLine* line) { Attach(line); }
  MLineEx(const MLineEx&) = default;
  MLineEx& operator=(const MLineEx&) = default;
  ~MLineEx() = default;

  // The record in l's data word; null for a null line or a line whose word
  // holds no record.
  static MLineEx* GetEx(const MLine* l);
  // False for a null line or a line without record, else the record's
  // IsEdge.
  static bool IsEdge(const MLine* l);
  // Frees l's record (when it has one) and l; nothing for a null line.
  static void DeleteEx(MLine* l);

  // At least one side polygon is missing: the line bounds the outside.
  bool IsEdge() const { return m_pSides[0] == nullptr || m_pSides[1] == nullptr; }
  // Side 0 or 1; other side numbers are ignored.
  void AttachPolygon(unsigned char side, TulPolygon* poly);
  // 0 when poly is null or side 0, 1 when it is side 1, else -1.
  int FindSide(const TulPolygon* poly) const;
  void SwapSides();
  // Both side polygons of other (when given).
  void CopyExLayer(const MLineEx* other);
  // Cuts the record's line along the ranges of set (natural parameters):
  // every range after the first gives a new line with a record of its own
  // (sides copied from this one), appended to out. When the first range
  // covers the whole line within 1e-8 at both ends the line stays as it is,
  // singleton receives false and the answer is false, even though the
  // further ranges were cut off: out holds the caller's pieces whatever the
  // answer (free each with DeleteEx). Otherwise the line becomes the first
  // range, singleton receives whether that range is a single value, true.
  // False for an empty set or a record without line.
  bool Divide(const SetR1& set, CPtrList& out, bool* singleton);

  // ---- the node records of the line's ends (defined with the networks'
  // node records, networks/NodeRecordLines.cpp)
  // The node record of end 0 (P) or 1 (Q); null for other numbers, without
  // a line or without a record.
  Point2DEx* GetEndEx(int end) const;
  // Takes the line out of that end's node record (Point2DEx::RemoveLine);
  // with reinit the record is then sorted (Point2DEx::Init, which keeps a
  // record that is still sorted). Nothing without a record.
  void DetachEnd(int end, bool reinit);
  void DetachFromEnds(bool reinit) {
    DetachEnd(0, reinit);
    DetachEnd(1, reinit);
  }

  // ---- the side polygons' depths (defined with the polygons,
  // networks/TulPolygon.cpp)
  // Every side polygon present has the single depth z within tol (its
  // MLineStrip::GetZRange); false at the first that has not.
  bool IsInPlane(double z, double tol) const;

  MLine* GetLine() const { return m_pLine; }
  TulPolygon* GetSide(unsigned char side) const { return side < 2 ? m_pSides[side] : nullptr; }
  POSITION GetPosition() const { return m_position; }
  void SetPosition(POSITION pos) { m_position = pos; }

 private:
  // Stores this record in the line's data word.
  void Attach(MLine* line);

  MLine* m_pLine = nullptr;
  TulPolygon* m_pSides[2] = {nullptr, nullptr};
  POSITION m_position = nullptr;
};

OVO_NAMESPACE_END
