// Outline extraction: turns a flat drawing of a model (a line network whose
// nodes carry depths in their node records, and the faces of the drawing as
// polygons whose edge lines carry edge records naming the polygons on their
// two sides) into clean outlines. Process runs a fixed sequence of stages,
// some switched by the option flags; the client then takes the network and
// the separated circle items.
//
// Depths: larger values lie nearer the viewer; the top depth is the largest
// depth of the network's nodes (m_zRange, UpdateZRange) and a depth is on
// top when it lies within m_fTol of it (strictly).
//
// Input: lines and nodes that stages take out at positions need those
// positions in their records (NetworkMLine::UpdatePositions) before Process.
//
// Ownership:
// - the algorithm is the list of its polygons (appended with Add (polygon,
//   false): a polygon is itself a list, which AddTail would append element
//   by element) and owns them. A polygon's vertices are points of the
//   network (nodes, line ends), or its own; IsolatePolygons replaces them by
//   copies owned by m_plygVertexList and frees those that were the
//   polygons' own. The destructor deletes the lines the polygons built for
//   themselves, frees the vertices that are neither copies nor points of
//   the network, and the
//   polygons; only for a polygon that was never isolated does it read the
//   network, which must then still exist;
// - the network is the client's (CreateNetwork makes one; the destructor
//   leaves it);
// - the separated items in m_separated each hold the one reference of their
//   creation, which the client takes over: the destructor frees the list,
//   not the items;
// - every line and node a stage takes out of the network (tessellation,
//   circles, joined collinear lines, merged nodes, dead ends, folds, lines
//   inside the faces) is the algorithm's from then on: Process frees them
//   before it returns, once no record of the network lists them; an element
//   that the network lists again by then (a node that a listed line still
//   ends at) goes back to the network.
#pragma once

#include <unordered_set>
#include <vector>

#include "geometry/base/VynPtrList.h"
#include "platform/afxcoll.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class Circle2D;
class MLine;
class NetworkMLine;
class Point2D;
class SceneItem2D;
class TulPolygon;

class Network2DAlgor : public VynPtrListBase2<TulPolygon> {
 public:
  using PointList = CTypedPtrList<CObList, Point2D*>;
  using ItemList = CTypedPtrList<CObList, SceneItem2D*>;

  // Default smallest angle of a curve point that is marked at once
  // (147 degrees), and the lower angle above which a neighbour of a marked
  // point is marked too (134 degrees).
  static constexpr double kCurveSeedAngle = 2.565634000431662;
  static constexpr double kCurveGrowAngle = 2.338741197672399;
  // Default depth tolerance.
  static constexpr float kDepthTol = 0.01f;

  Network2DAlgor() = default;
  // With create set, CreateNetwork.
  explicit Network2DAlgor(bool create);
  Network2DAlgor(const Network2DAlgor&) = delete;
  Network2DAlgor& operator=(const Network2DAlgor&) = delete;
  // Destroys the polygons (see ownership) and the vertex copies with their
  // records.
  ~Network2DAlgor() override;

  // The network null, the four flags false, m_fTol and the angles to their
  // defaults; the lists are not touched.
  void Construct();
  // A new empty network when there is none.
  void CreateNetwork();

  // ---- the whole sequence
  // 1. RemoveTesselation (when m_bRemoveTesselation); 2. IsolatePolygons;
  // 3. the tessellation lines leave the network (and their ends' records);
  // 4. SeparateCurves (when m_bSeparateCurves); 5. ClipHiddenLines;
  // 6. with m_bSeparateCurves and m_bClean, the clean-up with tol =
  // NetworkMLine::GetSize () x 0.001: near nodes merged
  // (NetworkMLineCleaner::MergeNearPoints (tol, false)), DetectCircles (tol,
  // this), UpdateStateEx, UpdatePositions, RemoveDeadEnds, folds removed
  // (RemoveFolds (tol)), RemoveInternalLines; 7. MarkNonClosedCurvePoints
  // (when m_bMarkNonClosedCurvePoints). Then what the stages took out is
  // freed, also when a stage throws (the exception goes on). False, with
  // nothing done, without a network; else true.
  bool Process();

  // ---- stages
  // Appends to removed the line-list positions of the tessellation lines:
  // both ends on top, an edge record with polygons on both sides, and both
  // side polygons flat on the top depth (MLineEx::IsInPlane). UpdateZRange
  // first. Nothing without a network.
  void RemoveTesselation(CPtrList& removed);
  // The polygons' vertices are replaced in their connector lists by copies
  // (each vertex once, each copy with a node record of the vertex's depth),
  // owned by m_plygVertexList; the copies of an earlier call, and vertices
  // that were the polygons' own (no point of the network), are freed once
  // replaced. The nodes' data words are as before. Nothing without
  // polygons.
  void IsolatePolygons();
  // The isolated chains of the network (NetworkMLine::SeparateCurves) that
  // are circles (MLineStrip::ToCircle, tol 0.01 of the larger side) become
  // circle items (one per geometry, AddSeparatedItem) and leave the network
  // with their nodes; the other chains have their collinear neighbouring
  // lines joined (NetworkMLine::ExtendLines). Nothing without a network.
  void SeparateCurves();
  // Every node gets a record; each polygon in order clips the lines behind
  // it (NetworkMLine::ClipHidden). When anything changed the records are
  // rebuilt (InitEx, UpdateStateEx) and the positions brought up to date.
  // Nothing without a network.
  void ClipHiddenLines();
  // For each polygon: its own lines are deleted (it keeps its vertices), and
  // the lines strictly inside it leave the network
  // (NetworkMLine::RemoveInternalLines (polygon, true)).
  void RemoveInternalLines();
  // NetworkMLine::MarkNonClosedCurvePoints (m_dCurveGrowAngle,
  // m_dCurveSeedAngle). Nothing without a network.
  void MarkNonClosedCurvePoints();

  // ---- depths
  // m_zRange := the depth range of the network's node records; nothing
  // without a network.
  void UpdateZRange();
  // |z - upper end of m_zRange| < m_fTol.
  bool IsOnTop(double z) const;
  // Both ends of r on top.
  bool IsOnTop(const RangeR1& r) const;

  // ---- polygons and their vertices
  // The network is valid and every polygon's geometry is valid
  // (MLineStrip::IsValidGeometry); false without a network.
  bool IsValid() const;
  // Each polygon's vertices (TulPolygon::ListVertices): every connector
  // once, in order of first appearance.
  void ListPolygonVertices(PointList& out) const;
  // When the first listed vertex has no node record, every listed vertex
  // gets one; otherwise nothing.
  void UpgradePolygonVertices();
  // Destroys each copy's node record and the copy; the list ends empty.
  // Polygons still listing the copies must not be used afterwards.
  void ClearPlygVertexList();

  // ---- separated items
  // False for null and for an item whose geometry was separated already
  // (FindSeparatedItemGeom); otherwise the item is appended (the list takes
  // its reference) and true.
  bool AddSeparatedItem(SceneItem2D* item, double tol);
  // A new circle item from c, released again when AddSeparatedItem refuses
  // it.
  void AddSeparatedCircle(const Circle2D& c, double tol);
  // item is a circle item and a separated circle item has the same centre
  // and radius within tol (SceneItemCircle::IsSameGeometry); false for null
  // and other kinds.
  bool FindSeparatedItemGeom(SceneItem2D* item, double tol) const;

  NetworkMLine* GetNetwork() const { return m_pNetwork; }

  // ---- fields
  NetworkMLine* m_pNetwork = nullptr;
  ItemList m_separated;
  PointList m_plygVertexList;
  bool m_bRemoveTesselation = false;
  bool m_bSeparateCurves = false;
  // The clean-up runs only when m_bSeparateCurves is set too.
  bool m_bClean = false;
  RangeR1 m_zRange;
  // Read widened to a double (0.009999999776482582).
  float m_fTol = kDepthTol;
  bool m_bMarkNonClosedCurvePoints = false;
  double m_dCurveSeedAngle = kCurveSeedAngle;
  double m_dCurveGrowAngle = kCurveGrowAngle;

 private:
  // The algorithm takes the line (node) over; nothing for null or one it
  // holds already.
  void TakeOver(MLine* line);
  void TakeOver(Point2D* node);
  // Frees what was taken over: the lines first leave the records of the
  // nodes still listed; a taken element the network lists again, or a node
  // a listed line still ends at, goes back to the network.
  void FreeTakenOut();
  // The points of the network: its nodes, its break points and the ends of
  // its lines, listed as nodes or not yet (none without a network).
  std::unordered_set<const void*> NetworkPoints() const;
  // Runs a stage that only unlinks (it destroys nothing in the network) and
  // takes over every line and node it took out of the lists.
  template <class Stage>
  void TakingOver(Stage&& stage);
  // The clean-up stage (Process step 6).
  void Clean();

  // Insertion order is kept for the frees; the sets answer membership.
  std::vector<MLine*> m_takenLines;
  std::vector<Point2D*> m_takenNodes;
  std::unordered_set<const void*> m_taken;
};

OVO_NAMESPACE_END
