// Point sets: lists of places (Place.h). Set1D holds point places and line
// places, a planar set of points and curve pieces with intersection,
// subdivision, welding through a line network and the collection of
// connected strips; Set2D holds region places (Place2D) assembled from
// closed loops, with their union and intersection.
//
// Ownership: a set owns its places and every element they reach: the lines
// of its line places with their end points, the points of its point places,
// and the loops of its region places (elements, connectors and the hole
// strips). Places of one set may share elements (a point place on a line's
// end, two lines meeting at one point); two sets never do: copies make new
// elements and the operations that hand places from one set to another
// move them. Clear and the destructor destroy the places and, each once,
// what they reach; an operation that drops places destroys what no place
// of the set reaches any more. AddLine, AddPoint and Set2D::Unite take over
// the element or place they are given.
//
// The network (Set1D::UpdateNetwork) is a view on the set's lines and
// points, owned by the set; it owns none of them. The node records that
// welding leaves on points and lines are freed with the elements.
//
// Codes: `dim` selects point places (0) or line places (1); 2 and above
// select nothing, except in FindPlaceGeom, where they select every place.
// Removal modes of RemovePlaces are values of ETri: 0 removes the places
// inside the area, 1 those outside, any other value those on its boundary.
//
// Tolerances: positions are compared within 1e-10 (the places' own tests),
// welding merges points within 1e-8 and the strip end search within 1e-8.
#pragma once

#include <cstdint>

#include "geometry/base/Elemt.h"
#include "geometry/base/VynPair.h"
#include "geometry/base/VynPtrList.h"
#include "geometry/networks/NetworkMLine.h"
#include "geometry/networks/Place.h"
#include "geometry/strips/LineStripLineIntersContext.h"
#include "geometry/strips/StripTypes.h"
#include "platform/afxcoll.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Area;
class MLine;
class MLineStrip;
class NetworkMLine;
class Point2D;

class Set : public VynPtrListBase2<Place> {
 public:
  Set() = default;
  Set(const Set&) = delete;
  Set& operator=(const Set&) = delete;
  // The list only; Set1D destroys its places.
  ~Set() override = default;

  // For dim 0 or 1, each element of the list (Point2D* or MLine*) becomes
  // the element of a new place of that dimension, appended; the set takes
  // the elements over. Other dims: nothing.
  void AddElements(unsigned char dim, CPtrList& elements);
  // The first place of the dimension (every place for 2 and above) whose
  // IsIn(p) holds; null when none.
  POSITION FindPlaceGeom(Point2D& p, unsigned char dim) const;
  // The number of places of the dimension; 0 for 2 and above.
  int GetPlaceCount(unsigned char dim) const;
  // The data words of the elements of the places of that dimension, in list
  // order, each cleared to 0 when reset; PopData writes them back in the
  // same order and frees the array (nothing for null). The list must not
  // change in between.
  NetworkDataWords* PushData(unsigned char dim, bool reset);
  void PopData(unsigned char dim, NetworkDataWords* words);

 protected:
  // Places of the dimension (any for 2 and above when `any`).
  static bool HasDim(const Place* place, unsigned char dim, bool any);
};

class Set1D : public Set {
 public:
  Set1D() = default;
  Set1D(Set1D& other) : Set() { Copy(other); }
  explicit Set1D(MLineStrip& strip) { CopyStrip(strip); }
  Set1D& operator=(const Set1D&) = delete;
  // Clear(true).
  ~Set1D() override;

  // Appends a line place with the line (null: nothing).
  void AddLine(MLine* line);
  // Appends a point place on p (null: nothing).
  void AddPoint(Point2D* p);
  // Appends the places of a copy of the other set (Copy semantics).
  void AddReplica(Set1D& other);
  // Destroys every place with what it reaches and empties the list; with
  // withNetwork the network is destroyed too.
  void Clear(bool withNetwork);

  // This set becomes a copy of the other with the same topology and new
  // elements: lines sharing an end share the copy of that end; a point place
  // on a line end refers to the copy of that end, an isolated point place
  // to a new point. Point places without a point are skipped. The other set
  // and its elements' data words are left as they were.
  void Copy(Set1D& other);
  // CopyStrip of the outer loop, then of each hole.
  void Copy(Area& area);
  // From a copy of the strip: for each element a point place at its first
  // end and a line place; for an open strip a point place at the last
  // element's second end.
  void CopyStrip(MLineStrip& strip);

  // The elements (places) of the places of the dimension, appended in list
  // order; with a flag, only elements whose flag (primary or selected)
  // equals value; modified: only elements whose IsModified(time) equals
  // `modified`.
  void ListElements(unsigned char dim, CPtrList& out) const;
  void ListElements(unsigned char dim, Elemt::EBool flag, bool value, CPtrList& out) const;
  void ListModifiedElements(unsigned char dim, unsigned long time, bool modified, CPtrList& out) const;
  void ListPlaces(unsigned char dim, CPtrList& out) const;

  // Appends the lines of the line places to the network's line list and
  // fills its node list from their ends (NetworkMLine::UpdateState).
  void GetNetwork(NetworkMLine& net) const;
  NetworkMLine* GetOwnNetwork() const { return m_pNetwork; }

  // Every place valid.
  bool IsValid() const;
  // For every end of every line place, a point place at that position, when
  // there is one, refers to that very end point.
  bool IsValidEx() const;
  // The point of every point place gets a node record (created when
  // missing) whose place is that point place.
  void MapPoints();
  // Removes and destroys the places whose location against the area is 1
  // (inside) for mode 0, 4 (outside) for mode 1, 2 or 3 (on the boundary)
  // for any other mode.
  void RemovePlaces(Area& area, ETri mode);
  // Debug dump: a section "Set1D %#8x" holding the dump of every place,
  // shown in the debug viewer; nothing without a generator or a viewer.
  void Dp();

  // ---- intersection
  // The intersections of two places, appended to this set: two line places
  // through MLine::CalcIntersection; a point place against the other place
  // by the other's IsIncident (two point places: a is the point place); a
  // new point place on a copy of that point. Region places give nothing.
  void AddIntersection(Place* a, Place* b);
  // The set becomes the intersections of its places with the place.
  void Intersect(Place* place);
  // The set becomes the intersections of its places with the other's,
  // made valid and welded; true when it is not empty.
  bool Intersect(Set1D& other);

  // ---- subdivision
  // Each place q of cuts takes its part out of the place of this set that
  // holds q's representative point (SubtractSubPlace); places that nothing
  // is left of are destroyed. Then the places of a copy of cuts are
  // appended.
  void Subdivide(Set1D& cuts);
  // Takes q out of p: see PointSet.cpp. Whether p stays (false: nothing
  // is left of it; the caller removes it).
  bool SubtractSubPlace(Place* p, Place* q);

  // ---- welding
  // A point place on each line end whose position holds a point place on
  // another point object; then WeldDuplicates.
  void MakeValid();
  // MapPoints, UpdateNetwork, the network's clean-up (points carrying point
  // places within 1e-8 merged, folds removed), RestoreFromNetwork.
  void WeldDuplicates();
  // Makes the network (or empties the line list of the existing one), puts
  // the lines in, fills an empty node list from their ends, stamps the
  // nodes, appends the points of point places not stamped since the start
  // (the isolated points), then NetworkMLine::InitEx2(false, true).
  void UpdateNetwork();
  // The places are destroyed, the elements stay (the network's); then one
  // line place per network line and one point place per node whose record
  // carries a place. Null: the set's own network; nothing without one.
  void RestoreFromNetwork(NetworkMLine* net);

  // ---- strips and regions
  // The first strip with p at one of its ends (FindEnd, or within 1e-8 with
  // geom); end receives 0 (start), 1 (end) or 3; null when none.
  static POSITION FindEnd(Point2D* p, CPtrList& strips, bool geom, unsigned char& end);
  // Adds the line to the strip at one of its ends, joining two strips when
  // it meets both (see PointSetStrips.cpp). The position of the strip that
  // took the line (of the strip that left the list when two were joined);
  // null when no strip takes it or for a null line.
  static POSITION ExtendStrip(MLine* line, CPtrList& strips);
  // The line places' lines chained into strips (new MLineStrip objects,
  // the caller's; their elements and connectors stay the set's).
  void CollectLinkedComponents(CPtrList& strips) const;
  // The strips as a region: false when there is none, one is not closed or
  // has no orientation, or two are counter-clockwise; the counter-clockwise
  // strip's elements become the outer loop, the clockwise strips holes (new
  // strips held by the area, the caller's). The area shares the set's
  // elements.
  bool GetArea(Area& area) const;

 protected:
  // Appends a place this set takes over (its element and the line's ends
  // become the set's).
  POSITION Append(Place* place);
  // MakeValid's first step: a point place on each line end whose position
  // holds a point place on another point object.
  void PlaceLineEnds();
  // WeldDuplicates, the folds removed or (for a Boolean's pieces, whose
  // loops are traced afterwards) left.
  void Weld(bool removeFolds);
  // Destroys the places (already out of the list) and what no place of the
  // set reaches any more.
  void DropPlaces(CPtrList& dropped);
  // Destroys one place object, its element left alone; a node record that
  // names the place forgets it.
  static void DeletePlace(Place* place);

  NetworkMLine* m_pNetwork = nullptr;
};

class Set2D : public Set1D {
 public:
  Set2D() = default;
  // Copy (other).
  Set2D(Set2D& other) : Set1D() { Copy(other); }
  Set2D& operator=(const Set2D&) = delete;
  ~Set2D() override = default;

  // This set becomes a copy of the other: each region with new loops.
  void Copy(Set2D& other);

  // The lines (made valid and welded) chained into closed loops; open
  // strips are destroyed. Each outermost loop with the loops inside it (see
  // PointSetStrips.cpp) becomes a new region place; the loops' elements
  // move from lines to this set. True.
  bool Assemble(Set1D& lines);
  // The first pair of loops (A, B), B running over all loops, where A holds
  // B (GetStripLocation 1) or B holds A (5, the pair swapped): the holding
  // loop first. (null, null) when none.
  static TulPair<POSITION> FindIncidentLoop(CPtrList& loops);
  // Every loop lying inside outer (GetStripLocationNoIntersect 1) moves
  // from loops to inner. Null outer: nothing.
  static void MoveInternalLoops(MLineStrip* outer, CPtrList& loops, CPtrList& inner);
  // Clears the set; each strip (the caller's) is copied, assembled into a
  // region set and united into this set.
  void UniteStrips(CPtrArray& strips);

  // Unite(place) for each place of the other set, in order; the places
  // move to this set.
  void Unite(Set2D& other);
  // Every region of this set that the pairwise union with the place absorbs
  // is destroyed, then the place (a Place2D, taken over) is appended.
  void Unite(Place* place);
  // The pairwise union: when the regions' interiors meet (overlapping,
  // sharing a boundary piece, one inside the other) `place` becomes their
  // union (its former loops are destroyed) and the answer is true;
  // `existing` is left as it was (the caller drops it). Disjoint regions,
  // regions meeting at single points and a union that cannot be formed
  // (Combine false) answer false and change nothing. Null or non-region
  // places: false.
  bool Unite(Place* place, Place* existing);
  // Each region of the set is replaced by its intersections with the place
  // (a region, left as it was): none, one or several regions; a region
  // that only touches the place disappears. A region whose intersection
  // cannot be formed (Combine false) stays as it was. Null or a
  // non-region: nothing.
  void Intersect(Place* place);

 private:
  // The regions of a op b (union or intersection) assembled into out; the
  // regions are left as they were. False (out empty) when a geometric
  // exception ends the operation (a degenerate node while welding).
  static bool Combine(Place2D& a, Place2D& b, bool unite, Set2D& out);
  static void CombineCore(Place2D& a, Place2D& b, bool unite, Set2D& out);
  // The regions (made of elements of `from`) are appended; the places of
  // `from` that reach their elements go, the elements becoming this set's.
  void AdoptRegions(Set1D& from, CPtrList& regions);
};

OVO_NAMESPACE_END
