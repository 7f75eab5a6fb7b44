// Intersections of a line strip with a line, as lists of intersection
// records (LinesSingleIntersInfo; line 0 the strip element, line 1 the
// line; parameters are natural parameters). This part holds the operations
// on such lists: ordering along the line, removing records off a segment,
// finding collinear records, and turning ordered crossings into the ranges
// of the line that lie inside the strip's area (a crossing side of 1 enters
// the area, 0 leaves it, -1 undetermined: a collinear part or a touch).
//
// The lists own their records (ReleaseAll deletes them); operations that
// remove records from a list do not delete them unless they say so.
#pragma once

#include "geometry/base/VynPtrList.h"
#include "geometry/strips/LinesIntersInfo.h"
#include "platform/afxcoll.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class MLineStrip;

// Two list positions, both null by default and after Reset.
template <class T>
struct TulPair {
  T first = nullptr;
  T second = nullptr;
  void Reset() { first = second = nullptr; }
};

using IntersList = VynPtrListBase<LinesSingleIntersInfo>;

class LineStripLineIntersContext {
 public:
  LineStripLineIntersContext() = default;
  explicit LineStripLineIntersContext(MLineStrip* strip) : m_pStrip(strip) {}

  // ---- walks (the cursor is r's first record's position on line 0, the
  // line's position its position on line 1; start with a reset cursor)
  // The next intersection of the strip's elements (as segments) with the
  // line (a segment when r says so) after the cursor: a vertex hit at the
  // end of one element is not reported again at the start of the next, an
  // arc's second point waits in the cursor for the next call, a collinear
  // part (with handle collinear) sets the range flags and keeps its end in
  // the cursor's second fields. r's want-location switches and its second
  // segment flag are restored.
  bool FindNextLineIntersection(MLine& line, LinesIntersInfo& r);
  // The same, with the crossing side and the corner data of the first
  // record filled; touches that do not cross are skipped as described in
  // the .cpp.
  bool FindNextLineIntersectionEx(MLine& line, LinesIntersInfo& r);
  // The next intersection of the strip with the segment line (element
  // IntersectSegSeg) after posStrip (temporary when null); pt and posLine
  // (either may be null) take the point and its position on line.
  bool FindNextSegmentIntersection(MLine& line, Point2D* pt, StripPosn* posStrip, StripPosn* posLine);

  // ---- lists
  // All intersections with the infinite line in strip order; tmpl gives
  // handle collinear and (its second switch) whether line parameters are
  // completed (default: no collinear parts, parameters completed).
  bool ListLineIntersections(MLine& line, IntersList& out, LinesSingleIntersInfo* tmpl);
  // All intersections found by FindNextLineIntersectionEx with r's
  // switches, new records owned by out (emptied first); a collinear part
  // gives a record for each of its ends. True when something was listed.
  bool ListLineIntersectionsEx(MLine& line, IntersList& out, LinesIntersInfo& r);
  // ListLineIntersectionsEx; for a segment line the records off it are
  // deleted; with the re-sort field ordered along the line. False when
  // nothing is left.
  bool ListIntersections(MLine& line, IntersList& out, LinesIntersInfo& r);
  // ListLineIntersections ordered along the line.
  bool ListIntersOrderByLine(MLine& line, IntersList& out, LinesSingleIntersInfo* tmpl);

  // ---- ranges of the line inside the strip's area
  // The ranges of the infinite line (parameters from its P) inside the
  // area, from -1e307 to 1e307; collinear parts are ranges of their own
  // with handleCollinear. A touch from inside (both rays of the line on the
  // strip's left at a vertex) stays listed but does not end a range. The
  // listed records go to out when given.
  bool GetLineIntersInternal(MLine& line, SetR1& set, bool handleCollinear, IntersList* out, bool toSet);
  // The same within [0, length of line]; true when set is not empty.
  bool GetSegmentIntersInternal(MLine& line, SetR1& set, bool handleCollinear);
  // The rest of [0, length of line]; true when set is not empty.
  bool GetSegmentIntersExternal(MLine& line, SetR1& set, bool handleCollinear);

  // dst emptied, then the records of src from `from` (null: head) to `to`
  // (null: tail) inserted by their parameter on the line: each before the
  // first record of dst whose parameter is at least its own - 1e-10, else
  // appended (equal parameters end up in reverse order of src).
  static void SortByLine(IntersList& src, POSITION from, POSITION to, IntersList& dst);
  // Removes (without deleting) the records whose location on line i is 5 or
  // more; true when l is not empty afterwards.
  static bool RemoveExternalSegmentIntersections(unsigned char i, IntersList& l);
  // From start (null: head) in the given direction, the first record whose
  // crossing side is -1 exactly when collinear is set; startsRange takes its
  // collinear-start flag. Null when the walk runs out.
  static POSITION FindNextCollinear(IntersList& l, bool collinear, bool forward, POSITION start, bool& startsRange);
  // The parameter on the line (line 1) of the record at p.
  static double GetLineParamAt(IntersList& l, POSITION p);
  // Unites into set the range between the line parameters of the records at
  // a (null: head) and b (null: tail), ordered.
  static void AddCollinearRange(IntersList& l, SetR1& set, POSITION a, POSITION b);
  // AddRangesCore into a temporary set, united into set on success.
  static bool AddRanges(IntersList& l, SetR1& set, TulPair<POSITION>& between, RangeR1* tmpl);
  // The ranges of the line inside the strip from the records between the
  // pair's positions (null: head, tail): a first record that does not enter
  // means the line starts inside (from -1e307); an unpaired last crossing
  // that is not undetermined reaches to 1e307. False for no record.
  static bool AddRangesCore(IntersList& l, SetR1& set, TulPair<POSITION>& between, RangeR1* tmpl);
  // AddRangesCore over the whole list.
  static bool IntersectionsToSet(IntersList& l, SetR1& set);

  MLineStrip* m_pStrip = nullptr;
  bool m_bReSort = false;
};

OVO_NAMESPACE_END
