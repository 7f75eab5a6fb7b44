// The node record of a network node: the lines incident to the node, in
// counter-clockwise order of their outgoing directions once sorted, with a
// depth value (the z of a projected 3D point), the node's place in its
// network's node list and the point place of a point set mapped onto it.
//
// Directions: the outgoing direction of line i is the line's tangent
// (MLine::GetTangentAt, virtual) at ratio 0 when the node is the line's P
// and at ratio 1, reversed, when it is its Q; its angle is the polar angle
// (atan2, in (-pi, pi]). The far end of line i is the line's end other than
// the node. Index arithmetic is cyclic: the line after i is (i + 1) modulo
// the count.
//
// Ownership: the point carries the record in its data word (Elemt's record
// word; Point2D::ClearExLayer frees it and clears the word). The record owns
// neither its point nor its lines; its destructor frees the line array only.
// A point whose word holds a plain value (a mark, a number) has no record.
//
// Failures: every index into the line array is tested against its range;
// an index outside 0 to count - 1 raises the class library's
// invalid-argument exception (CInvalidArgException*). GetAngle and
// GetMinAngle (int*) raise the geometry exception of Point2D::Angle when a
// far end lies on the node.
#pragma once

#include "geometry/base/Point2D.h"
#include "geometry/base/VynPtrList.h"
#include "platform/afxcoll.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Circle2D;
class Corner2D;
class MLine;
class Place0D;

// The class library's pointer array with typed, range-checked access and
// cyclic stepping. It does not own what it points to.
template <class T>
class ArrayCyclic : public CPtrArray {
 public:
  // Grows by 4.
  ArrayCyclic() { SetSize(0, 4); }
  // Throws the invalid-argument exception outside 0..count-1.
  T* GetAt(INT_PTR i) const { return static_cast<T*>(CPtrArray::GetAt(i)); }
  // The index becomes its successor modulo the count; the entry there. Null
  // (index 0) for an empty array.
  T* GetNextCyclic(int& i) const { return static_cast<T*>(glcPtrArrNextCyclic(this, i)); }
  // Index of the first entry p; -1 when absent.
  int Find(const T* p) const { return glcPtrArrFind(this, p); }
  int GetCountInt() const { return static_cast<int>(GetSize()); }
};

class Point2DEx {
 public:
  Point2DEx() = default;
  explicit Point2DEx(Point2D* p) : m_pPoint(p) {}
  // Copies every field (the copy lists the same lines, refers to the same
  // point and is not stored in the point's word).
  Point2DEx(const Point2DEx&) = default;
  Point2DEx& operator=(const Point2DEx&) = default;
  ~Point2DEx() = default;

  // Every field to its default, the point null.
  void Construct();

  // ---- attachment
  // The record in p's data word. When the word is 0 and create is set, a
  // new record for p is stored there first. Null for a null p, and for a
  // word that holds a plain value. The third argument is not used.
  static Point2DEx* GetEx(Point2D* p, bool create = false, bool unused = false);
  // p has a record and the record is valid.
  static bool IsValid(Point2D* p);
  // Both given and p's record (created when missing) lists a line whose far
  // end is q.
  static bool IsLinked(Point2D* p, Point2D* q);
  // The larger coordinate difference of a and b; when both carry records
  // and their depth difference (in single precision) is larger, that.
  static double DistMax(Point2D* a, Point2D* b);

  // ---- checks
  // The point is set, its word holds this record, and every listed line has
  // the point as one of its ends.
  bool IsValid() const;
  // IsValid, and no two neighbouring directions closer than 1e-5 (the
  // smallest oriented angle of GetMinAngle (int&, Point2D*)).
  bool IsValid2();

  // ---- the line array
  // Null: nothing. Into an empty array the line becomes the only entry (the
  // sorted flag stays); otherwise a line not listed yet is appended and the
  // sorted flag cleared.
  void AddLine(MLine* line);
  // Removes the line when listed and answers its former index; -1 when it
  // is not listed. Order and sorted flag stay.
  int RemoveLine(MLine* line);
  // Removes the line at the index (range-checked); order and sorted flag
  // stay.
  void RemoveLine(int index);
  // Empties the array and clears the sorted flag.
  void Reset();
  // Sorts the lines by the polar angle of their outgoing directions (a line
  // without a direction counts as angle 0; among equal angles a line met
  // later goes first) and sets the sorted flag. Nothing when sorted.
  void Init();

  int GetCount() const { return m_lines.GetCountInt(); }
  // Range-checked.
  MLine* GetLine(int i) const { return m_lines.GetAt(i); }
  const ArrayCyclic<MLine>& GetLines() const { return m_lines; }
  bool IsSorted() const { return m_bSorted; }
  // Declares the array sorted as it stands (a record copied line for line
  // from a sorted one); Init then leaves it.
  void SetSorted(bool sorted) { m_bSorted = sorted; }

  // ---- searches (-1 when nothing is found)
  // The line's index; -1 for a null or unlisted line.
  int FindSegment(const MLine* line) const;
  // The first line of zero length.
  int FindZeroLine() const;
  // The first line whose far end is p.
  int FindProxyPoint(const Point2D* p) const;
  // The first index other than skip whose far end lies on the circle
  // (Circle2D::GetPointLocation within tol).
  int FindIncidentPoint(const Circle2D& circle, int skip, double tol) const;
  // The line whose direction has the smallest polar angle above
  // angle - 1e-10 (the first on ties).
  int FindFirstAfter(double angle) const;
  // The first index i >= from that IsEquidistantPair (i, tol) and whose
  // GetAngle (i) exceeds minAngle - tol.
  int FindEquidistantPair(int from, double tol, double minAngle) const;
  // The far ends of lines i and i + 1 lie at distances from the node that
  // differ by less than tol.
  bool IsEquidistantPair(int i, double tol) const;

  // ---- angles and neighbours
  // The angle at the node, in [0, pi], between the far ends of lines i and
  // i + 1 (Point2D::Angle: throws for a far end on the node).
  double GetAngle(int i) const;
  // The smallest GetAngle (i) (the first on ties), its i into index when
  // given; 2 pi (index untouched) for fewer than two lines.
  double GetMinAngle(int* index = nullptr) const;
  // The smallest oriented angle above 1e-10 from one direction to the next
  // (pairs (count-1, 0), (0, 1), ... (count-2, count-1); a line without a
  // direction is skipped). index: the pair's first line (count - 2 when no
  // pair qualifies); dirs (when given) receives the pair's two directions.
  // 1e307 for fewer than two lines or when no pair qualifies.
  double GetMinAngle(int& index, Point2D* dirs);
  // (i + 1) modulo the count (i range-checked).
  int GetNextLine(int i) const;
  // The line after the given one; line 0 when it is not listed; null for an
  // empty array.
  MLine* GetNextLine(const MLine* line) const;
  // With at least two lines: line 0 unless that is the given line, else
  // line 1. Null for a null line or fewer than two lines.
  MLine* GetAnotherLine(const MLine* line) const;
  // The far end of line i.
  Point2D* GetProximityPoint(int i) const;
  // v := far end of line i - the node's point.
  void GetVector(int i, Point2D& v) const;
  // The outgoing direction of line i; false for i not below the count, when
  // the node is not an end of the line or without a tangent.
  bool GetDirection(int i, Point2D& dir) const;
  // The corner's first side point := far end of line i + 1, its apex := the
  // node, its last side point := far end of line i (coordinates).
  void GetCorner(int i, Corner2D& corner) const;

  // ---- merging
  // Takes the other node's lines over; null or this record: nothing. Every
  // line joining the two nodes leaves both records: it would run from this
  // node to itself. It is not changed and stays wherever else it is listed:
  // it is appended to `joining` (when given, each once) for the caller to
  // take out of its network. Lines listed by both records that do not join
  // them stay here only. The other lines have their end at the other point
  // replaced by this node's point and are appended; the array is sorted
  // again. The other record is emptied (Reset); the caller removes the other
  // point from its network.
  void Merge(Point2DEx* other, CPtrArray* joining = nullptr);

  // ---- fields
  Point2D* GetPoint() const { return m_pPoint; }
  void SetPoint(Point2D* p) { m_pPoint = p; }
  float GetDepth() const { return m_fDepth; }
  void SetDepth(float depth) { m_fDepth = depth; }
  POSITION GetPosition() const { return m_position; }
  void SetPosition(POSITION position) { m_position = position; }
  Place0D* GetPlace() const { return m_pPlace; }
  void SetPlace(Place0D* place) { m_pPlace = place; }

 private:
  // Range check of an index into the line array.
  void CheckIndex(int i) const;
  // The cyclic successor of a checked index.
  int After(int i) const;
  // The outgoing direction of a line at the node (see the header comment).
  bool DirectionOf(MLine* line, Point2D& dir) const;
  Point2D* FarEnd(const MLine* line) const;

  Point2D* m_pPoint = nullptr;
  ArrayCyclic<MLine> m_lines;
  bool m_bSorted = false;
  float m_fDepth = 0.0f;
  POSITION m_position = nullptr;
  Place0D* m_pPlace = nullptr;
};

OVO_NAMESPACE_END
