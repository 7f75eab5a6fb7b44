// The planar line network: a graph whose edges are curve elements (MLine,
// MArc) and whose nodes are the Point2D objects the edges share as ends.
// Topology lives in records hung on the elements' data words: the node
// record Point2DEx of a node and the edge record MLineEx of a line.
//
// Ownership: the network owns its lines, nodes and break points. ClearAll,
// ClearAllEx and the destructor (ClearAllEx, then the node grid) destroy
// them; a network used as a view on elements owned elsewhere is emptied
// with RemoveAll_Tul before it is destroyed. Removals only unlink;
// UpdateStateEx destroys zero-length lines and the nodes no line uses any
// more, ClipLine the lines a polygon hides wholly (with their edge
// records).
//
// Invariants (tests/support/NetworkCheck.h checks them after every
// operation):
// - every end of a line is a node of the network or one of its break
//   points; a network with lines has nodes;
// - where node records exist, a node's record lists exactly the lines
//   incident to it, and its position field is the node's position in the
//   node list once UpdatePositions has run; where edge records exist, a
//   line's record holds the line's position in the line list;
// - a word that holds a plain value (a mark, a number) carries no record.
//
// Marks: operations that need to mark elements keep the marks in side
// tables and never write them into data words, so that no record is hidden
// or lost while they run; the data words they save (PushLineData,
// PushConnectorData) come back unchanged. SeparateCurves uses the points'
// mark byte and UpdateStateEx the up-to-date flag, each saved and restored.
//
// Tolerances: nodes are found by coordinates within 1e-10 (the larger
// coordinate difference); every other length is the caller's.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "geometry/base/PointList.h"
#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/base/VynPtrList.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/BiNearSet.h"
#include "geometry/networks/Network.h"
#include "platform/afxcoll.h"
#include "platform/afxwin.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class GridElem;
class MLineStrip;
class Network2DAlgor;
class Point2DEx;
class RC2D;
class TulPolygon;

extern template class Network<MLine, Point2D>;

// Saved data words of a network's elements in list order; a word that held
// a record is restored as a record.
using NetworkDataWords = std::vector<PointDataWords::Entry>;

class NetworkMLine : public Network<MLine, Point2D> {
 public:
  // ---- construction and building
  NetworkMLine() = default;
  NetworkMLine(const NetworkMLine&) = delete;
  NetworkMLine& operator=(const NetworkMLine&) = delete;
  // ClearAllEx, then the node grid. A network without lines leaves its
  // nodes and break points to whoever owns them (see ClearAllEx).
  ~NetworkMLine() override;

  // The node FindPointGeom (x, y) finds, else a new node there, appended.
  Point2D* AddPoint(double x, double y);
  Point2D* AddPoint(const double xy[2]) { return AddPoint(xy[0], xy[1]); }
  // A new straight line from p to q, appended; null when either is null.
  // The points are neither listed as nodes nor given records.
  MLine* AddLine(Point2D* p, Point2D* q);
  // A new line from AddPoint (a) to AddPoint (b), appended.
  MLine* AddLine(const double a[2], const double b[2]);
  // Null when p and q are linked already (Point2DEx::IsLinked, which gives
  // p a record when it has none), else AddLine (p, q).
  MLine* AddLineEx(Point2D* p, Point2D* q);
  // With a chain point: a new line from it to AddPoint (a), which becomes
  // the chain point; the line. Without one: the chain point := AddPoint (a)
  // and null.
  MLine* LineTo(const double a[2]);
  // Ends the chain (clears the chain point).
  void End() { m_pChainPoint = nullptr; }
  // This network becomes a copy of src (see NetworkMLine.cpp): ClearAllEx,
  // copies of the nodes (with their primary flags), the break points and the
  // lines (arcs with their curvature), the pen style. copyNodeRecords gives
  // each copied node that had a record a record with the same depth and the
  // copied lines in the same order, sorted when the source's was (it must
  // not be combined with keepNodeMap). keepLineMap (keepNodeMap) leaves each
  // source line (node and break point) pointing at its copy through its
  // data word, as a plain value, for the caller to map elements: a record
  // such a word held is the caller's to save first (PushLineData,
  // PushConnectorData) and restore. Otherwise the source's words are not
  // touched. Null src or src this network: nothing.
  void Copy(NetworkMLine* src, bool copyNodeRecords, bool keepLineMap, bool keepNodeMap);
  // A new network filled by Copy (this, true, false, false); the caller's.
  NetworkMLine* Replicate();

  // ---- records and state
  // Each end gets a node record when it has none (an end whose word holds a
  // plain value gets none) and the record lists the line. Null: nothing.
  void AddToEnds(MLine* line);
  // With lines and no node: lists each end of each line (line order, P then
  // Q) that is not listed yet and is no break point.
  void UpdateState();
  // Unless records are ready: UpdateState, then a record (empty when new)
  // for every node.
  void UpgradeConnectors();
  // Every existing node record emptied (Point2DEx::Reset).
  void ResetExPoints();
  // Unless records are ready: UpgradeConnectors, then every record sorted;
  // a node without a record stops the pass with the flag still clear;
  // otherwise records are ready.
  void InitConnectors();
  // Unless records are ready: ResetExPoints, AddToEnds for every line,
  // InitConnectors.
  void InitEx();
  // Each line in order gets a new edge record; stops at the first line
  // whose data word is not 0.
  void UpgradeLines();
  // InitEx, UpgradeLines, UpdatePositions (lines, nodes).
  void InitEx2(bool lines, bool nodes);
  // Each edge record takes its line's list position, each node record its
  // node's; elements without a record are skipped.
  void UpdatePositions();
  // The same for lines when `lines`, for nodes when `nodes`; a line without
  // an edge record ends the whole operation there (no node is updated).
  void UpdatePositions(bool lines, bool nodes);
  // Destroys the zero-length lines (out of the line list, out of their
  // ends' records, with their edge records), rebuilds the node list from
  // the line ends (line order, P then Q) and destroys the old nodes that no
  // line uses, with their records (all of them when no line is left).
  // Positions in records are stale until UpdatePositions.
  void UpdateStateEx();
  // The lines' data words in list order, each set to 0 when reset; the
  // caller hands them back to PopLineData, which writes them back in the
  // same order and frees them (nothing for null). The lists must not
  // change in between.
  NetworkDataWords* PushLineData(bool reset);
  void PopLineData(NetworkDataWords* words);
  // The nodes' data words, then the break points', in list order; nothing
  // is reset. PopConnectorData writes them back and frees them.
  NetworkDataWords* PushConnectorData();
  void PopConnectorData(NetworkDataWords* words);
  // Network::ClearAll, then the break points destroyed and unlisted; the
  // chain ends, records are no longer ready and the node grid is emptied
  // (it is filled again by the next UpdateGrid).
  void ClearAll();
  // With lines: the records destroyed (edge records when the first line has
  // a record; node records of nodes and break points when the first node
  // has one), then ClearAll. Without lines nothing changes: the nodes and
  // break points survive.
  void ClearAllEx();
  // Every line valid (MLine::IsValid) and none of zero length.
  bool IsValid() const;
  // IsValid, and every node record present passes Point2DEx::IsValid.
  bool IsValidEx() const;
  // Some line or node modified after t.
  bool IsModified(DWORD t) const;
  // Stamps the nodes (0), the lines (1) or both (other values).
  void SetModifiedNow(unsigned char which);
  // which 0: the flag of every node; other values: nothing.
  void SetBool(unsigned char which, Elemt::EBool flag, bool value);
  // ---- the node grid (defined where networks and grids meet,
  // scene/NetworkNodeGrid.cpp)
  // Fills the node grid once: a grid over the nodes' box (made valid with
  // 1.0, grown by 0.001), sized for the node count, every node in layer 0.
  // The argument is not used. Afterwards the grid follows only RebuildGrid,
  // RemoveFromGrid and EmptyGrid.
  void UpdateGrid(unsigned char unused = 0);
  // The node grid refilled from the nodes as they are now (box, cells and
  // lists): editing operations call it before they search the grid again,
  // after nodes moved, merged or were added.
  void RebuildGrid();
  // The node leaves the grid (when there is one), before it leaves the node
  // list or is destroyed.
  void RemoveFromGrid(const Point2D* p);
  // Every cell emptied, the grid no longer ready: the next UpdateGrid fills
  // it again.
  void EmptyGrid();
  // Null before the first UpdateGrid.
  GridElem* GetGrid() const { return m_pGrid; }
  bool IsGridReady() const { return m_bGridReady; }

  // ---- drawing (defined with the scene items,
  // scene/items/SceneItem2DNetwork.cpp)
  // Every line in list order from its first end to its second, with a pen
  // of the network's pen style in the render context's line width and
  // current colour; the previous pen is selected again. Nothing for null.
  void Draw(RC2D* rc) const;

  // ---- queries
  // Emptied, then every node included.
  void GetBounds(RangeR12D& box) const;
  // The larger side of GetBounds.
  double GetSize() const;
  // Emptied, then the depth of every node record included; nodes without a
  // record are skipped.
  void GetZRange(RangeR1& range) const;
  // The least distance from p to the lines (MLine::Dist) or, with toNodes,
  // to the nodes; nearest (when given) receives the nearest point (a later
  // candidate wins only when strictly nearer). 1e307 when there is nothing.
  double GetDist(const Point2D& p, bool toNodes, Point2D* nearest) const;
  // The first node whose larger coordinate difference from (x, y) is below
  // 1e-10; null if none.
  Point2D* FindPointGeom(double x, double y) const;
  // The node-list position of the first node whose coordinate on the axis
  // (0 x, 1 y) lies in the range within 1e-10; null if none.
  POSITION FindConnectorIn(unsigned char axis, const RangeR1& range) const;
  // The line-list position of the first line that has p below it (below)
  // or above it (otherwise), compared across the axis that `horizontal`
  // names: horizontal set, p's x lies inside the line's x range and y is
  // compared; otherwise x is compared over the line's y range
  // (MLine::IsPointBelow). Null if none.
  POSITION FindLineAbove(const Point2D* p, bool below, bool horizontal) const;
  // Appends to out (at its tail, in input order) each point of in for which
  // FindLineAbove (point, !above, horizontal) finds no line, and answers
  // whether any was appended. in is not changed.
  bool SelectPointsBelow(const VynPtrList<Point2D>& in, VynPtrList<Point2D>& out, bool above, bool horizontal) const;
  // The outer boundary, counter-clockwise from the leftmost node (the first
  // such in list order), into strip (emptied first); lines walked against
  // their direction are reversed in place. The walk leaves the start along
  // the first line after -pi/2 - 1e-5 and takes at every node the line
  // after the incoming one in angular order; it ends when it would leave the
  // start along the first line again (so a walk through a pinch at the
  // start node goes on round the next loop). False, with the strip emptied,
  // without nodes, at a node without a record, when a line would be walked
  // a third time or after kMaxBoundarySteps steps: the boundary does not
  // close.
  bool GetExternalEdge(MLineStrip& strip);
  static constexpr int kMaxBoundarySteps = 1000000;
  // Every pair (q, p) of nodes, p before q in list order, not above tol
  // apart, offered to the set with its distance.
  void CompileNearPoints(double tol, BiNearSet<Point2D>& set) const;
  // The nodes from the position on (null: none) other than p, not above tol
  // from p, offered as (q, p).
  void CompileNearPoints(double tol, Point2D* p, POSITION from, BiNearSet<Point2D>& set) const;

  // ---- traversal (new strips hold the network's lines and points: the
  // caller empties them with RemoveAll before it destroys them)
  // The chain of degree-two nodes through start (degree 1 or 2), walked
  // first along its line 0 (prepending) and, unless it closed, from start
  // along its line 1 (appending); every node reached is marked visited,
  // the ends of an open curve too. Null when start has no record, another
  // degree, or the walk meets a node without a record, of degree above 2 or
  // visited already (a mark byte other than 0: the caller clears the marks
  // first, as SeparateCurves does). The start is marked visited.
  MLineStrip* SeparateCurve(Point2D* start);
  // UpgradeConnectors, InitEx; with the mark bytes saved and cleared, each
  // node not yet visited in list order gives its SeparateCurve; the strips
  // obtained (brought up to date) are appended to out; the bytes restored.
  void SeparateCurves(CPtrList& out);
  // The chain between branch nodes through line: a new strip holding it,
  // extended from its first end and, unless it closed, from its second
  // through nodes of degree two whose next line is not taken yet.
  MLineStrip* SeparateStrip(MLine* line);
  // UpgradeConnectors, InitEx; each line not yet taken gives its
  // SeparateStrip; the strips (up to date) are appended to out.
  void SeparateStrips(CPtrList& out);
  // Each line joins the first strip of the list whose first connector is
  // the line's first end or whose last connector (of two or more) is; else
  // the same with its second end; else a new strip holding it is appended.
  // Null: nothing.
  void CompileIsolatedStrips(CPtrList* strips);
  // SeparateStrips, then MLineStrip::MarkNonClosedCurvePoints (a, b) on each
  // strip; the strips are freed (not their elements).
  void MarkNonClosedCurvePoints(double a, double b);

  // ---- networks from point lists
  // This network (cleared with ClearAllEx first) receives copies of the
  // lines that join two of the listed points, reached through the points'
  // node records (each line once), with copies of their ends as nodes;
  // listed points without a record contribute nothing. The points' data
  // words are saved and restored.
  void BuildFromPoints(PointList& points);
  // sub (cleared with ClearAllEx first) receives copies of this network's
  // lines that join two of the listed points, with copies of their ends as
  // nodes; the lines' data words are saved and restored. Records are not
  // needed.
  void BuildSubnetFromPoints(PointList& points, NetworkMLine& sub);

  // ---- editing and clean-up (NetworkMLineEdit.cpp)
  // Removals unlink and destroy nothing, except where stated: the caller
  // owns what it takes out (the lists no longer do). Operations that read
  // node records without making them need a record on every node (InitEx).
  //
  // Cuts the band [range.lo, range.hi] of axis 0 (x) or 1 (y) out of the
  // drawing: each line listed when the pass starts goes to BreakLine, then
  // every node beyond hi - 1e-6 on the axis moves by -(hi - lo - gap), so the
  // far part closes up to a gap of width gap. Break points do not move.
  // False, with nothing changed, when a node lies in the band (within
  // 1e-10). Afterwards the node grid is empty (EmptyGrid) until the next
  // UpdateGrid fills it again.
  bool Break(unsigned char axis, const RangeR1& range, double gap);
  // The line at the position against the band: untouched when its extent on
  // the axis misses the band; taken out (and out of its ends' records) when
  // the band holds it wholly; otherwise cut: it keeps the end before the
  // band and ends at break point A (lo, on the line), and a new straight
  // line from break point B (lo + gap, the line's value at hi) to the end
  // beyond the band is appended (with an edge record when the line has
  // one) and takes the line's place in that end's record (made when
  // missing). Null position: nothing.
  void BreakLine(POSITION position, unsigned char axis, const RangeR1& range, double gap);
  // Walks the strip's elements, each with its predecessor (for a closed
  // strip the last precedes the first); where the predecessor absorbs the
  // element (MLine::Extend: collinear, joined end to start) the joint point
  // and the element leave the network and the element's place in its far
  // end's record goes to the predecessor, which stays the predecessor.
  // Nothing for a null strip or fewer than two elements.
  void ExtendLines(MLineStrip* strip);
  // Takes the line out at its edge record's position (the position is
  // cleared) or, without one and unless noSearch, where a search finds it;
  // with detach a line taken out also leaves its ends' records (sorted
  // again with reinit). Null: nothing.
  void RemoveLine(MLine* line, bool noSearch, bool detach, bool reinit);
  // Takes the point out of the node grid (when there is one) and out of the
  // node list at its record's position (the position is cleared) or,
  // without one and unless noSearch, where a search finds it. Null: nothing.
  void RemovePoint(Point2D* p, bool noSearch);
  // Takes the node out with every line incident to it (last index first,
  // each leaving the records of both its ends). Nothing for a point without
  // a record. The flags are not used.
  void RemoveProxy(Point2D* p, bool unused1 = false, bool unused2 = false);
  // While the record lists a zero-length line: the line leaves the records
  // of both its ends and the line list and is destroyed (with its edge
  // record). Null: nothing.
  void RemoveZeroLines(Point2DEx* record);
  // Every zero-length line leaves the line list and its ends' records (not
  // destroyed). The argument is not used.
  void RemoveZeroLines(bool unused);
  // RemoveZeroLines (record) for both ends of the line at the position.
  void OnLineModified(POSITION position);
  // Takes out, with their lines (RemoveProxy), the nodes whose records list
  // fewer than two lines, until none is left (what remains is made of
  // cycles and the paths between them); when anything went, UpdateStateEx
  // and UpdatePositions follow. Every node carries a record. True when
  // anything was taken out.
  bool RemoveDeadEnds();
  // Folded corners at the node: while the smallest angle between two
  // neighbouring lines (Point2DEx::GetMinAngle) is at most 1e-6, a second
  // line to the same far end is taken out (RemoveLine with positions; one
  // that cannot be taken out ends the work at this node), or else the
  // longer line of the pair, when the shorter one's far end lies within
  // maxDist of it, is moved onto that far end (leaves this record, joins
  // the far end's, both sorted). True when a line was moved; false at once
  // when that far end has no record. Throws the geometry exception of
  // Point2D::Angle for a far end at the node's place.
  bool RemoveFoldedCorner(Point2DEx* node, double maxDist);
  // RemoveFoldedCorner on every node in list order (a node without a record
  // ends the pass with false): whether a line was moved.
  bool RemoveFoldedCornersCore(double maxDist);
  // RemoveFoldedCornersCore until it moves nothing.
  void RemoveFoldedCorners(double maxDist);
  // Every pair (q, p) of CompileNearPoints (tol), in order, whose nodes
  // both still have a list position: p merged into q (MergeNodes).
  void MergeNearPointsGeom(double tol);
  // Takes out (RemoveLine, detached from their ends, not sorted again) the
  // lines that lie within the closed boundary or on it (location codes below
  // 4 of MLineStrip::GetLineLocation), the boundary's own lines excepted;
  // with insideOnly, only those inside (code 1). A line without a listed
  // position in its edge record gets the one it has. Nothing for an open
  // boundary. The lines' data words are not written (the boundary's lines
  // are held in a side table).
  void RemoveInternalLines(MLineStrip& boundary, bool insideOnly);
  // The outer boundary (GetExternalEdge) into a strip of its own, then
  // RemoveInternalLines (boundary, false); nothing when the walk fails.
  void RemoveInternalLines();
  // ---- hidden lines (NetworkMLineEdit.cpp)
  // Depths are those of the node records (larger values lie nearer the
  // viewer). Every line that is no edge piece of the polygon and lies
  // wholly behind it (the polygon's depth range, MLineStrip::GetZRange, at
  // or after the upper end of the line's, RangeR1::IsAfterClosed == 1) is
  // clipped against it (ClipLine); pieces appended by clipping are visited
  // in the same pass. True when a line changed. Null: false.
  bool ClipHidden(TulPolygon* polygon);
  // Keeps only the parts of the line at the position that lie outside the
  // polygon (MLineStrip::GetSegmentIntersExternal, collinear parts handled):
  // the line becomes the first part and each further part a new line
  // appended to the list (with an edge record of the same sides when the
  // line has one). The points the cut makes are appended to the node list
  // (node records with the depths interpolated along the line, when the
  // line's P has one) and, where the ends carry records, the records list
  // the line and its pieces;
  // UpdateStateEx later destroys the nodes no line uses. A line wholly
  // inside, or one whose remaining part is a single point, leaves its ends'
  // records and the list and is destroyed with its edge record (so is a
  // zero-length line, which has no part outside). False, nothing changed,
  // for a null argument, an arc and a line wholly outside.
  bool ClipLine(POSITION position, TulPolygon* polygon);

  // ---- circles drawn as polygons (defined with the outline extraction,
  // scene/outlines/NetworkCircles.cpp)
  // For each node P in list order: the first pair of neighbouring lines of
  // equal length within tol whose angle exceeds 3 pi / 4 less the angle tol
  // subtends at their far ends (tol / length) gives the circle through their far
  // ends A, B and P, which is walked from A, each step along the first line
  // to another point on the circle (Point2DEx::FindIncidentPoint), until B.
  // A walk of more than three points is a circle: algor (when given)
  // receives it (Network2DAlgor::AddSeparatedCircle) and the walked lines
  // and points leave the network, each point with every line still
  // attached to it (RemoveLine, RemoveProxy: by the records' positions).
  // A walk that finds no further line, comes back to a point it collected
  // or takes more steps than there are nodes records nothing and removes
  // nothing. Every node carries a node record. Nothing is destroyed: what
  // leaves is the caller's (Network2DAlgor::Process takes it over).
  void DetectCircles(double tol, Network2DAlgor* algor);

  // Merges node gone into node keep (Point2DEx::Merge: gone's lines move to
  // keep), takes gone out (RemovePoint: by position, else by search) and
  // the lines that joined the two out of the line list (not destroyed).
  // Nothing, false, when either has no record or they are the same node.
  bool MergeNodes(Point2D* keep, Point2D* gone);

  // ---- fields
  Point2D* GetChainPoint() const { return m_pChainPoint; }
  bool AreRecordsReady() const { return m_bRecordsReady; }
  // Outline extraction clears it after clipping hidden lines.
  void SetRecordsReady(bool ready) { m_bRecordsReady = ready; }
  VynPtrListBase2<Point2D>& GetBreakPoints() { return m_lstBreakPoints; }
  const VynPtrListBase2<Point2D>& GetBreakPoints() const { return m_lstBreakPoints; }
  std::int32_t GetPenStyle() const { return m_nPenStyle; }
  void SetPenStyle(std::int32_t style) { m_nPenStyle = style; }

  Point2D* m_pChainPoint = nullptr;
  bool m_bRecordsReady = false;
  // Points Break creates: owned, not nodes.
  VynPtrListBase2<Point2D> m_lstBreakPoints;
  std::int32_t m_nPenStyle = 0;
  GridElem* m_pGrid = nullptr;
  bool m_bGridReady = false;

 private:
  using LineSet = std::unordered_set<const MLine*>;
  using PointSet = std::unordered_set<const Point2D*>;

  // Every zero-length line leaves the line list and its ends' records; each
  // goes into taken (when given), which then owns it.
  void TakeOutZeroLines(std::vector<MLine*>* taken);

  // A new line of src's kind (an arc with src's curvature and side) from p
  // to q; not listed.
  static MLine* NewLineLike(MLine& src, Point2D* p, Point2D* q);
  // One step of SeparateStrip: from `from` along line through degree-two
  // nodes, extending strip with lines not in taken (each added to it); true
  // when the walk came back to from.
  bool CollectStrip(Point2D* from, MLine* line, MLineStrip* strip, LineSet& taken);
  MLineStrip* SeparateStrip(MLine* line, LineSet& taken);
  // Appends a copy of line (ends mapped through copies, made on first use)
  // when both ends are in marked and the line is not in taken yet.
  void TakeJoiningLine(MLine* line, const PointSet& marked, LineSet& taken, CMapPtrToPtr& copies);
};

OVO_NAMESPACE_END
