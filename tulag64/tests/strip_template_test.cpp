// The strip templates: chain construction and invariants, list surgery
// (joining, splitting, reversing, replication), editing with refusal by the
// neighbours and its undo bookkeeping, fold removal, the allocation of
// elements made for point strips, and the templates over the library's
// straight line.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/base/Point2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/strips/Strip.h"

using namespace Ovo;

namespace {

// Undo calls an element received.
struct Calls {
  // These count calls, not successful ones: TArc raises pop and discard before it looks at its
  // stack, so a call on an empty stack still counts. A test can therefore compare pushes with pops
  // and discards for an element.
  int push = 0;
  int pop = 0;
  int discard = 0;
};

// A test element shaped like an arc: two shared ends, a derived centre that
// Init recomputes, and an undo stack of its own. Init refuses when the chord
// is longer than the element's limit (as an arc whose chord exceeds its
// diameter).
class TArc : public Elemt {
 public:
  // The part of an element that its own undo stack saves. The two end points are left out because
  // they are shared with the neighbours and carry stacks of their own, so undoing an edit means
  // restoring both kinds of object.
  struct State {
    double bulge = 0.0;
    double cx = 0.0, cy = 0.0;
    bool init = false;
  };

  TArc() = default;
  // The mode decides which ends are allocated here; an end not asked for stays null and must be
  // linked by the caller before Init can succeed. BreakAtPoint relies on this: it asks for P alone
  // and takes Q from the element being split.
  explicit TArc(ELineCreate mode) {
    if (mode == eLineCreateP || mode == eLineCreateBoth) m_pP = new Point2D();
    if (mode == eLineCreateQ || mode == eLineCreateBoth) m_pQ = new Point2D();
  }
  TArc(Point2D* p, Point2D* q) : m_pP(p), m_pQ(q) {}
  // Counts the deletion and leaves both ends alone, since neighbouring elements point to the same
  // Point2D objects. Freeing the points is up to the strip or the test.
  ~TArc() override { ++s_destroyed; }

  Point2D* GetP() const { return m_pP; }
  Point2D* GetQ() const { return m_pQ; }
  void SetP(Point2D* p) { m_pP = p; }
  void SetQ(Point2D* q) { m_pQ = q; }

  // With a missing end the state is not touched at all. With too long a chord the init flag is
  // cleared but the old centre stays, so a caller that wants the former state back has to pop it.
  // A chord equal to the limit is accepted.
  bool Init() override {
    if (m_pP == nullptr || m_pQ == nullptr) return false;
    if (m_pP->Dist(m_pQ) > m_maxChord) {
      m_state.init = false;
      return false;
    }
    m_state.cx = 0.5 * (m_pP->m_x + m_pQ->m_x);
    m_state.cy = 0.5 * (m_pP->m_y + m_pQ->m_y);
    m_state.init = true;
    return true;
  }
  bool IsValid() const { return m_pP != nullptr && m_pQ != nullptr; }
  using Elemt::IsValid;

  void Push() override {
    ++calls.push;
    m_stack.push_back(m_state);
  }
  void Pop() override {
    ++calls.pop;
    // An unmatched Pop leaves the state as it is, while an unmatched Discard reports false.
    if (m_stack.empty()) return;
    m_state = m_stack.back();
    m_stack.pop_back();
  }
  bool Discard() override {
    ++calls.discard;
    if (m_stack.empty()) return false;
    m_stack.pop_back();
    return true;
  }
  int GetStackCount() const override { return static_cast<int>(m_stack.size()); }
  void ResetStack() override { m_stack.clear(); }

  // The centre is the midpoint of the two ends, so swapping them keeps it valid and no new Init is
  // needed. The bulge keeps its value and the argument is ignored.
  void Reverse(bool) { std::swap(m_pP, m_pQ); }
  // Copies the geometry state and the chord limit. Ends, undo stack and call counters stay those
  // of the target, so a copy never ends up sharing points with its source through this call.
  void CopyState(const TArc& src) {
    m_state = src.m_state;
    m_maxChord = src.m_maxChord;
  }
  using Elemt::Create;
  TArc* Create(ELineCreate mode) { return new TArc(mode); }
  void MakeFlat() { m_state.bulge = 0.0; }
  // This element keeps the stretch from P to pt and the returned one runs from pt to the old Q.
  // The new point is allocated by the constructor and then shared by both halves. Neither centre
  // is recomputed here; that takes an Init on both.
  TArc* BreakAtPoint(const Point2D& pt) {
    auto* n = new TArc(eLineCreateP);
    n->CopyState(*this);
    n->m_pP->Copy(pt, false);
    // The old Q must be handed on before the next line overwrites it, or the second half would
    // lose its far end.
    n->m_pQ = m_pQ;
    m_pQ = n->m_pP;
    return n;
  }
  TArc* BreakAt(double t) {
    // The limits themselves are refused too, since a break at 0 or 1 would give a piece of zero
    // length. Nothing has been allocated or changed at this point.
    if (t <= 0.0 || t >= 1.0) return nullptr;
    Point2D pt;
    GetPoint(t, pt);
    return BreakAtPoint(pt);
  }
  void GetPoint(double t, Point2D& pt) const { pt.Combine(*m_pP, *m_pQ, t); }
  // Translation by target - origin, the ends pushed first (as a line does).
  int Modify(const Point2D& target, const Point2D& origin) {
    // The shift is a difference, so only the relation of the two points counts: target (0, 0) with
    // origin (1, 0) moves both ends by (-1, 0). The element's own state is not pushed and Init is
    // not run; both are left to the caller.
    const Point2D v = target - origin;
    for (Point2D* e : {m_pP, m_pQ}) {
      e->Push();
      *e += v;
      e->SetModifiedNow();
    }
    SetModifiedNow();
    return 1;
  }
  // Moves the element so that its midpoint is pt.
  int Modify(const Point2D& pt, bool push) {
    // The midpoint is read before anything moves, and the translation is then left to the other
    // overload. For an element from (1, 0) to (2, 0) and pt (0.5, 0) the midpoint is (1.5, 0) and
    // the shift (-1, 0).
    Point2D mid;
    GetPoint(0.5, mid);
    if (push) Push();
    // A visible change of the element's own state, made after the optional push. It lets a test
    // notice when a refused edit restores the points but forgets the element.
    m_state.bulge += 1.0;
    return Modify(pt, mid);
  }
  // The minimum works as a marker for the call that was made: -1 without a successor, 1 with one.
  // GetEndRange uses 3 for the first end and 4 for the last, so ConnectorRangeAsksTheElements can
  // tell the four cases apart.
  void GetConnectorRange(const TArc* next, RangeMulti& range) const {
    range.SetCount(1);
    range[0] = Range(next == nullptr ? -1.0 : 1.0, 2.0);
  }
  void GetEndRange(bool first, RangeMulti& range) const {
    range.SetCount(1);
    range[0] = Range(first ? 3.0 : 4.0, 5.0);
  }
  // Compares the time of P with the element's own time; a change of Q alone is not noticed here.
  bool UpdateModifiedFlags() { return m_pP != nullptr && m_pP->GetTimeModified() > GetTimeModified(); }
  bool UpdateModifiedFlags(bool) { return UpdateModifiedFlags(); }

  State m_state;
  // The default is so large that ordinary test chords pass. A test lowers it on one element to
  // make that element refuse.
  double m_maxChord = 1e300;
  Calls calls;
  // Shared by the whole program and not reset between tests, so a test has to note the value first
  // and compare the difference.
  static int s_destroyed;

 private:
  Point2D* m_pP = nullptr;
  Point2D* m_pQ = nullptr;
  std::vector<State> m_stack;
};
int TArc::s_destroyed = 0;

using ArcStrip = Strip<TArc, Point2D>;
using LineStrip = Strip<MLine, Point2D>;

// Strips in the tests own what they hold: cleared when they go.
template <class S>
struct Owned : S {
  // Clearing frees the elements and the connectors. Two Owned strips must therefore not list the
  // same object when they go out of scope; tests that leave a point shared unlink it from one
  // strip first.
  ~Owned() override { this->ClearAll(); }
};

// An open (or closed) chain through the points, built with AddElem.
template <class E, class S>
void BuildChain(S& s, const std::vector<std::pair<double, double>>& xy, bool closed) {
  // The points are made once and then linked by pointer, so neighbouring elements share the very
  // same object. Equal coordinates in separate objects would not make a chain.
  std::vector<Point2D*> pts;
  for (auto [x, y] : xy) pts.push_back(new Point2D(x, y));
  // Four points give four elements when closed and three when open; the modulo below leads the
  // last closed element back to point 0. An open chain needs at least two points, as an empty list
  // would make the subtraction wrap around.
  const size_t n = closed ? pts.size() : pts.size() - 1;
  for (size_t i = 0; i < n; ++i) {
    E* e = new E();
    e->SetP(pts[i]);
    e->SetQ(pts[(i + 1) % pts.size()]);
    s.AddElem(e, true);
  }
}

// Lists the connectors, not the element ends, so it shows the order and any repetition in the
// connector list. A closed chain in its regular form gives its first point once; GetNext moves the
// position on by itself.
std::vector<std::pair<double, double>> Coords(const ArcStrip& s) {
  std::vector<std::pair<double, double>> v;
  for (POSITION p = s.GetConnectors().GetHeadPosition(); p != nullptr;) {
    const Point2D* c = s.GetConnectors().GetNext(p);
    v.emplace_back(c->m_x, c->m_y);
  }
  return v;
}

const std::vector<std::pair<double, double>> kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// ---- construction and invariants

struct ShapeCase {
  // The rule behind the table: an open chain has one connector more than it has elements, a closed
  // one has equally many, because the first point is not repeated at the end.
  const char* name;
  int points;
  bool closed;
  int elements;
  int connectors;
  bool isClosed;
};

TEST(StripTemplate, ConstructionTable) {
  const ShapeCase cases[] = {
      {"open segment", 2, false, 1, 2, false},
      {"open chain", 4, false, 3, 4, false},
      {"closed triangle", 3, true, 3, 3, true},
      {"closed square", 4, true, 4, 4, true},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Owned<ArcStrip> s;
    std::vector<std::pair<double, double>> xy(kSquare.begin(), kSquare.begin() + c.points);
    BuildChain<TArc>(s, xy, c.closed);
    EXPECT_EQ(s.GetCount(), c.elements);
    EXPECT_EQ(s.GetConnectorCount(), c.connectors);
    // Building with AddElem leaves the stored closed state undecided even for a loop. The next two
    // checks show that the answer then comes from the chain itself.
    EXPECT_EQ(s.GetClosedState(), eTriUndef);
    EXPECT_EQ(s.IsClosed(), c.isClosed);
    EXPECT_EQ(s.IsClosedGeom(), c.isClosed);
    EXPECT_TRUE(s.IsValidMin());
    EXPECT_TRUE(s.IsValid());
    EXPECT_EQ(s.GetHeadPosnGeom(), s.GetHeadPosition());
    // Connector k is element k's P.
    for (int k = 0; k < c.elements; ++k) EXPECT_EQ(s.GetElement(k)->GetP(), s.GetConnector(k));
    // The two lookups treat an index past the end differently: GetElement gives null, whereas
    // GetConnector falls back to the tail. A negative index gives null for connectors.
    EXPECT_EQ(s.GetElement(c.elements), nullptr);
    EXPECT_EQ(s.GetConnector(100), s.GetConnectors().GetTail());
    EXPECT_EQ(s.GetConnector(-1), nullptr);
  }
}

TEST(StripTemplate, PointStripsAgainstElementStrips) {
  Owned<ArcStrip> s;
  EXPECT_TRUE(s.IsEmptyStrip());
  s.GetConnectors().AddTail(new Point2D(0, 0));
  EXPECT_TRUE(s.IsConnector());
  EXPECT_TRUE(s.IsPointStrip(true));
  EXPECT_FALSE(s.IsPointStrip(false));  // closed state still undecided
  // One connector is not enough for an element, which needs two ends.
  EXPECT_EQ(s.CreateElements(), nullptr);
  s.GetConnectors().AddTail(new Point2D(1, 0));
  s.GetConnectors().AddTail(new Point2D(1, 1));
  s.SetClosed(eTriNo);
  EXPECT_TRUE(s.IsPointStrip(false));
  // Three points are closed by CloseLoop as a point strip.
  EXPECT_EQ(s.CloseLoop(), nullptr);
  // The null returned above is no failure: a point strip has no closing element to hand back, so
  // the change shows in the closed state alone.
  EXPECT_EQ(s.GetClosedState(), eTriYes);

  // A chain frozen into a point strip keeps its connectors and closed state.
  Owned<ArcStrip> t;
  BuildChain<TArc>(t, kSquare, true);
  std::vector<TArc*> elems;
  // The pointers are collected first because MakePointStrip drops the elements from the list
  // without deleting them. The loop at the end of the test frees them.
  for (POSITION p = t.GetHeadPosition(); p != nullptr;) elems.push_back(t.GetNext(p));
  t.MakePointStrip();
  EXPECT_EQ(t.GetCount(), 0);
  EXPECT_EQ(t.GetConnectorCount(), 4);
  EXPECT_EQ(t.GetClosedState(), eTriYes);
  for (TArc* e : elems) delete e;
}

TEST(StripTemplate, ValidMinRejectsWrongConnectorCounts) {
  Owned<ArcStrip> open;
  BuildChain<TArc>(open, {{0, 0}, {1, 0}, {2, 0}}, false);
  Point2D* extra = new Point2D(5, 5);
  open.GetConnectors().AddTail(extra);  // n+2 connectors
  EXPECT_FALSE(open.IsValidMin());
  // RemoveTail only unlinks, so the extra point has to be deleted by hand.
  open.GetConnectors().RemoveTail();
  delete extra;
  // The unlinked point is not lost, as it is still the Q of the tail element. That is why it is
  // not deleted here and why UpdateState can bring the list back from two connectors to three.
  open.GetConnectors().RemoveTail();  // n connectors for an open chain
  EXPECT_FALSE(open.IsValidMin());
  open.UpdateState();
  EXPECT_EQ(open.GetConnectorCount(), 3);
  EXPECT_TRUE(open.IsValidMin());
}

TEST(StripTemplate, ClosedTriangleGetsNoRepeatedFirstPoint) {
  Owned<ArcStrip> s;
  BuildChain<TArc>(s, {{0, 0}, {1, 0}, {0, 1}}, false);
  EXPECT_EQ(s.GetConnectorCount(), 3);
  TArc* closing = s.CloseLoop();
  ASSERT_NE(closing, nullptr);
  EXPECT_EQ(closing->GetP(), s.GetConnector(2));
  EXPECT_EQ(closing->GetQ(), s.GetConnector(0));
  EXPECT_EQ(s.GetConnectorCount(), 3);
  EXPECT_TRUE(s.IsClosed());
  EXPECT_TRUE(s.IsValidMin());
  EXPECT_EQ(s.CloseLoop(), nullptr);  // already closed
  // GetNextElem of the tail wraps only with as many connectors as elements.
  EXPECT_EQ(s.GetNextElem(s.GetTailPosition()), s.GetHead());
  Owned<ArcStrip> o;
  BuildChain<TArc>(o, {{0, 0}, {1, 0}, {0, 1}}, false);
  // This sets the stored state and nothing else: there are still two elements and three
  // connectors. GetNextElem goes by the counts, so the tail gets no successor although the strip
  // says it is closed.
  o.SetClosed(eTriYes);
  EXPECT_EQ(o.GetNextElem(o.GetTailPosition()), nullptr);
}

TEST(StripTemplate, AddElemAtTheHeadClosesWithoutRepeat) {
  Owned<ArcStrip> s;
  BuildChain<TArc>(s, {{0, 0}, {1, 0}, {1, 1}}, false);
  auto* e = new TArc(s.GetLastPoint(), s.GetFirstPoint());  // back from the end to the start
  // Both ends of e are already listed, so the strip gains an element but no connector: three
  // elements on three points, which is the closed form.
  EXPECT_NE(s.AddElem(e, false), nullptr);
  EXPECT_EQ(s.GetHead(), e);
  EXPECT_EQ(s.GetConnectorCount(), 3);
  EXPECT_TRUE(s.IsClosedGeom());
  EXPECT_TRUE(s.IsValidMin());
  EXPECT_EQ(s.AddElem(e, false), nullptr);  // already the head
}

// ---- search

TEST(StripTemplate, FindAdjoinedElementsAtEndsAndInside) {
  Owned<ArcStrip> s;
  BuildChain<TArc>(s, kSquare, false);
  TArc* prev = nullptr;
  TArc* next = nullptr;
  // The return value is the position of the element that starts at the connector, and the two
  // outputs are its neighbours on either side of that point.
  EXPECT_EQ(s.FindAdjoinedElements(s.GetConnector(1), &prev, &next), s.IndexToPosition(1));
  EXPECT_EQ(prev, s.GetElement(0));
  EXPECT_EQ(next, s.GetElement(1));
  prev = next = nullptr;
  // At the last point no element starts, so the position is null although a previous element was
  // found. Null alone does not mean that the connector is unknown.
  EXPECT_EQ(s.FindAdjoinedElements(s.GetConnector(3), &prev, &next), nullptr);
  EXPECT_EQ(prev, s.GetTail());
  EXPECT_EQ(next, nullptr);
  // Reset so that a value left by the previous call cannot satisfy the checks that follow.
  prev = next = nullptr;
  s.FindAdjoinedElements(s.GetConnector(0), &prev, &next);
  EXPECT_EQ(prev, nullptr);
  EXPECT_EQ(next, s.GetHead());
  EXPECT_TRUE(s.IsEnd(s.GetConnector(0)));
  EXPECT_FALSE(s.IsEnd(s.GetConnector(1)));
}

// ---- list surgery

TEST(StripTemplate, ExtendJoinsAndEmptiesTheOther) {
  Owned<ArcStrip> a;
  BuildChain<TArc>(a, {{0, 0}, {1, 0}, {2, 0}}, false);
  Owned<ArcStrip> b;
  // b starts at a's last point.
  Point2D* join = a.GetLastPoint();
  auto* p3 = new Point2D(3, 0);
  auto* p4 = new Point2D(4, 0);
  // The first element of b uses the same point object as the end of a. Extend joins on this
  // identity.
  b.AddElem(new TArc(join, p3), true);
  b.AddElem(new TArc(p3, p4), true);
  TArc* firstTaken = b.GetHead();
  POSITION pos = a.Extend(b, false, false);
  ASSERT_NE(pos, nullptr);
  EXPECT_EQ(a.GetAt(pos), firstTaken);
  EXPECT_EQ(a.GetCount(), 4);
  // Three connectors of a plus three of b, less the shared one that both listed. b must be empty
  // afterwards, or both Owned strips would free the same objects.
  EXPECT_EQ(a.GetConnectorCount(), 5);
  EXPECT_TRUE(b.IsEmptyStrip());
  EXPECT_TRUE(a.IsValidMin());
  EXPECT_EQ(Coords(a), (std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
}

TEST(StripTemplate, ExtendThatClosesListsTheFirstPointOnce) {
  for (bool dropOwnEnd : {false, true}) {
    SCOPED_TRACE(dropOwnEnd);
    Owned<ArcStrip> a;
    BuildChain<TArc>(a, {{0, 0}, {1, 0}, {1, 1}}, false);
    Owned<ArcStrip> b;
    // b lists two connectors and both are already in a. Joined, there are three elements on three
    // points, whichever of the two duplicate entries at the seam is dropped.
    b.AddElem(new TArc(a.GetLastPoint(), a.GetFirstPoint()), true);
    ASSERT_NE(a.Extend(b, dropOwnEnd, false), nullptr);
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a.GetConnectorCount(), 3);
    EXPECT_TRUE(a.IsClosed());
    EXPECT_TRUE(a.IsValidMin());
  }
}

TEST(StripTemplate, ExtendWithReversalPutsTheOtherFirst) {
  Owned<ArcStrip> a;
  BuildChain<TArc>(a, {{2, 0}, {3, 0}}, false);
  Owned<ArcStrip> b;
  auto* p0 = new Point2D(0, 0);
  auto* p1 = new Point2D(1, 0);
  b.AddElem(new TArc(p0, p1), true);
  b.AddElem(new TArc(p1, a.GetFirstPoint()), true);
  // b starts at (0, 0) and a ends at (3, 0), so a plain join is refused and b keeps its elements.
  // With the last argument true, the match between b's end and a's start is accepted and b's
  // elements go in front.
  EXPECT_EQ(a.Extend(b, false, false), nullptr);  // a's end is not b's start
  POSITION pos = a.Extend(b, false, true);
  EXPECT_EQ(pos, a.GetHeadPosition());
  EXPECT_TRUE(b.IsEmptyStrip());
  EXPECT_TRUE(a.IsValidMin());
  EXPECT_EQ(Coords(a), (std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

TEST(StripTemplate, CutOpenStripWithNewPointGivesEachPartItsPoint) {
  Owned<ArcStrip> s;
  BuildChain<TArc>(s, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false);
  Point2D* c = s.GetConnector(2);
  Owned<ArcStrip> rest;
  // The result is 2 when the cut leaves a second part in rest. It is not an element count: the cut
  // in LineStripPointStripElementsAndCut also gives 2, with one element here and two in rest.
  EXPECT_EQ(s.Cut(c, rest, true), 2);
  EXPECT_EQ(Coords(s), (std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(Coords(rest), (std::vector<std::pair<double, double>>{{2, 0}, {3, 0}}));
  EXPECT_EQ(s.GetLastPoint(), c);
  // The original point stays with s. rest gets a new one at the same coordinates, and its head
  // element is relinked to it, so the two strips share nothing and can be freed separately.
  EXPECT_NE(rest.GetFirstPoint(), c);
  EXPECT_EQ(rest.GetHead()->GetP(), rest.GetFirstPoint());
  EXPECT_TRUE(s.IsValidMin());
  EXPECT_TRUE(rest.IsValidMin());
}

TEST(StripTemplate, CutClosedStripWithNewPointOpensTheLoopThere) {
  Owned<ArcStrip> s;
  BuildChain<TArc>(s, kSquare, true);
  s.SetClosed(eTriYes);
  Point2D* c = s.GetConnector(2);
  Owned<ArcStrip> rest;
  // Cutting a loop at one point yields no second part, so the result is 1 and rest stays empty.
  EXPECT_EQ(s.Cut(c, rest, true), 1);
  EXPECT_TRUE(rest.IsEmptyStrip());
  EXPECT_FALSE(s.IsClosed());
  EXPECT_EQ(s.GetCount(), 4);
  // Four elements now need five connectors: the loop begins at the new point and ends at c, both
  // at (1, 1).
  EXPECT_EQ(s.GetConnectorCount(), 5);
  EXPECT_EQ(s.GetLastPoint(), c);
  EXPECT_EQ(Coords(s), (std::vector<std::pair<double, double>>{{1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}}));
  EXPECT_TRUE(s.IsValidMin());
}

TEST(StripTemplate, ReverseKeepsOrRevertsElementOrientation) {
  for (bool reverseElements : {true, false}) {
    SCOPED_TRACE(reverseElements);
    Owned<ArcStrip> s;
    BuildChain<TArc>(s, {{0, 0}, {1, 0}, {2, 0}}, false);
    TArc* oldHead = s.GetHead();
    Point2D* p0 = s.GetFirstPoint();
    s.Reverse(reverseElements);
    EXPECT_EQ(s.GetTail(), oldHead);
    EXPECT_EQ(Coords(s), (std::vector<std::pair<double, double>>{{2, 0}, {1, 0}, {0, 0}}));
    EXPECT_EQ(s.GetLastPoint(), p0);
    // Reversed elements follow the chain; kept ones run against it.
    EXPECT_EQ(oldHead->GetQ() == p0, reverseElements);
    // With false the check demands that each element's P and Q follow the chain; with true it also
    // accepts elements that run the other way. A strip reversed without its elements passes only
    // the second form.
    EXPECT_EQ(s.IsValidMin(false), reverseElements);
    EXPECT_TRUE(s.IsValidMin(true));
  }
}

TEST(StripTemplate, ReplicateMakesNewObjects) {
  Owned<ArcStrip> src;
  BuildChain<TArc>(src, kSquare, true);
  src.SetClosed(eTriYes);
  // A value that the points cannot supply, so finding it in the copy shows that the element state
  // was copied as well.
  src.GetHead()->m_state.bulge = 0.25;
  Owned<ArcStrip> copy;
  ASSERT_TRUE(copy.Replicate(src));
  EXPECT_EQ(copy.GetCount(), 4);
  EXPECT_EQ(copy.GetConnectorCount(), 4);
  EXPECT_EQ(copy.GetClosedState(), eTriYes);
  EXPECT_TRUE(copy.IsValidMin());
  EXPECT_EQ(Coords(copy), Coords(src));
  EXPECT_DOUBLE_EQ(copy.GetHead()->m_state.bulge, 0.25);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NE(copy.GetElement(k), src.GetElement(k));
    EXPECT_NE(copy.GetConnector(k), src.GetConnector(k));
  }
  // From an interior element of a closed strip: an open copy that ends
  // where src's tail ends.
  Owned<ArcStrip> part;
  ASSERT_TRUE(part.Replicate(src, src.IndexToPosition(2)));
  // Elements 2 and 3 of the square, from (1, 1) over (0, 1) to (0, 0). Being open, the part lists
  // three connectors, and its closed state is undecided instead of taken from src.
  EXPECT_EQ(part.GetCount(), 2);
  EXPECT_EQ(Coords(part), (std::vector<std::pair<double, double>>{{1, 1}, {0, 1}, {0, 0}}));
  EXPECT_EQ(part.GetClosedState(), eTriUndef);
  EXPECT_TRUE(part.IsValidMin());
}

TEST(StripTemplate, MakeFirstRotatesClosedStrips) {
  Owned<ArcStrip> s;
  BuildChain<TArc>(s, kSquare, true);
  // The three results of MakeFirst: undefined when the point is already first and nothing has to
  // move, yes when a closed strip was rotated, no when the strip is open and cannot be rotated.
  EXPECT_EQ(s.MakeFirst(s.GetConnector(0)), eTriUndef);
  Point2D* c = s.GetConnector(2);
  EXPECT_EQ(s.MakeFirst(c), eTriYes);
  EXPECT_EQ(s.GetFirstPoint(), c);
  EXPECT_EQ(s.GetHead()->GetP(), c);
  EXPECT_EQ(s.GetConnectorCount(), 4);
  EXPECT_TRUE(s.IsValidMin());
  Owned<ArcStrip> open;
  BuildChain<TArc>(open, kSquare, false);
  EXPECT_EQ(open.MakeFirst(open.GetConnector(1)), eTriNo);
}

TEST(StripTemplate, DeleteOnlyAtOpenEnds) {
  Owned<ArcStrip> s;
  BuildChain<TArc>(s, kSquare, false);
  // Taking an inner element out of an open chain would leave two separate pieces, so this is
  // refused.
  EXPECT_FALSE(s.Delete(s.GetElement(1)));
  EXPECT_TRUE(s.Delete(s.GetHead()));
  EXPECT_EQ(Coords(s), (std::vector<std::pair<double, double>>{{1, 0}, {1, 1}, {0, 1}}));
  EXPECT_TRUE(s.IsValidMin());
  // A closed strip opens where the element was.
  Owned<ArcStrip> c;
  BuildChain<TArc>(c, kSquare, true);
  c.SetClosed(eTriYes);
  // A loop stays in one piece when an element goes. The chain then starts at the removed element's
  // far end (1, 1) and stops at its near end (1, 0), with all four points kept.
  EXPECT_TRUE(c.Delete(c.GetElement(1)));
  EXPECT_EQ(c.GetClosedState(), eTriNo);
  EXPECT_EQ(Coords(c), (std::vector<std::pair<double, double>>{{1, 1}, {0, 1}, {0, 0}, {1, 0}}));
  EXPECT_TRUE(c.IsValidMin());
}

TEST(StripTemplate, DeleteConnectorKeepsThreeCorners) {
  Owned<ArcStrip> tri;
  BuildChain<TArc>(tri, {{0, 0}, {1, 0}, {0, 1}}, true);
  // Without this corner two elements would be left, too few for a loop with an area, so the strip
  // stays as it was.
  EXPECT_FALSE(tri.DeleteConnector(tri.GetConnector(1)));
  EXPECT_EQ(tri.GetCount(), 3);

  Owned<ArcStrip> sq;
  BuildChain<TArc>(sq, kSquare, true);
  TArc* before = sq.GetElement(0);
  before->m_state.bulge = 2.0;
  EXPECT_TRUE(sq.DeleteConnector(sq.GetConnector(1)));
  EXPECT_EQ(sq.GetCount(), 3);
  EXPECT_EQ(Coords(sq), (std::vector<std::pair<double, double>>{{0, 0}, {1, 1}, {0, 1}}));
  EXPECT_EQ(before->GetQ(), sq.GetConnector(1));  // spans the corner
  EXPECT_DOUBLE_EQ(before->m_state.bulge, 0.0);   // made straight
  EXPECT_TRUE(sq.IsClosed());
  EXPECT_TRUE(sq.IsValidMin());
}

TEST(StripTemplate, CreateElementsLinksOpenAndClosedPointStrips) {
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    Owned<ArcStrip> s;
    for (auto [x, y] : kSquare) s.GetConnectors().AddTail(new Point2D(x, y));
    s.SetClosed(closed ? eTriYes : eTriNo);
    TArc* head = s.CreateElements();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head, s.GetHead());
    EXPECT_EQ(s.GetCount(), closed ? 4 : 3);
    // The closed strip leads its last element back to connector 0 instead of listing that point
    // again; the open one ends at connector 3.
    EXPECT_EQ(s.GetTail()->GetQ(), s.GetConnector(closed ? 0 : 3));
    EXPECT_TRUE(s.IsValidMin());
  }
}

// Elements made for a point strip are freed one by one by every delete path
// (the sanitiser reports a mismatched or double free otherwise).
TEST(StripTemplate, CreatedElementsFreeThroughEveryDeletePath) {
  auto make = [](ArcStrip& s, bool closed) {
    for (auto [x, y] : kSquare) s.GetConnectors().AddTail(new Point2D(x, y));
    s.SetClosed(closed ? eTriYes : eTriNo);
    // In a lambda this assertion leaves the lambda and not the test, so the calling test runs on
    // after a failure.
    ASSERT_NE(s.CreateElements(), nullptr);
  };
  const int before = TArc::s_destroyed;
  {
    Owned<ArcStrip> s;
    make(s, false);
    // Running count of deletions: this Delete makes 1, Replace frees the old head for 2,
    // DeleteConnector frees one of the two elements left for 3, and clearing the last one gives 4.
    EXPECT_TRUE(s.Delete(s.GetHead()));
    // The replacement takes over the same two end points, so the links to the neighbours still
    // hold after the exchange.
    EXPECT_TRUE(s.Replace(s.GetHead(), new TArc(s.GetHead()->GetP(), s.GetHead()->GetQ())));
    EXPECT_TRUE(s.DeleteConnector(s.GetConnector(1)));
  }
  EXPECT_EQ(TArc::s_destroyed - before, 4);  // 3 created + 1 replacement
  {
    Owned<ArcStrip> s;
    make(s, true);
    s.ClearLists(true, false);  // the elements only, as a point strip's lines are dropped
    EXPECT_EQ(s.GetConnectorCount(), 4);
    ASSERT_NE(s.CreateElements(), nullptr);  // and made again
    EXPECT_TRUE(s.Delete(s.GetElement(2)));
    s.ClearAll();
    EXPECT_TRUE(s.IsEmptyStrip());
  }
  // Four elements freed by ClearLists, then four made anew: one goes with Delete and three with
  // ClearAll.
  EXPECT_EQ(TArc::s_destroyed - before, 4 + 8);
  {
    // Elements made on demand, then the chain grows and is cleared.
    Owned<ArcStrip> s;
    make(s, false);
    // The new element shares the last point and brings one of its own, so four connectors become
    // five. Three created elements and this one account for the last four deletions.
    EXPECT_NE(s.AddElem(new TArc(s.GetLastPoint(), new Point2D(5, 5)), true), nullptr);
    EXPECT_EQ(s.GetConnectorCount(), 5);
    s.ClearAll();
  }
  EXPECT_EQ(TArc::s_destroyed - before, 4 + 8 + 4);
}

TEST(StripTemplate, RemoveFoldedHandsBackElementsAndPoints) {
  // The chain A, B, A, C (open).
  auto build = [](ArcStrip& s, Point2D*& a, Point2D*& b) {
    // A appears twice in the connector list, so four connectors stand for three point objects.
    // Code that frees points after a fold must allow for this.
    a = new Point2D(0, 0);
    b = new Point2D(1, 0);
    auto* c = new Point2D(0, 1);
    s.AddElem(new TArc(a, b), true);
    s.AddElem(new TArc(b, a), true);
    s.AddElem(new TArc(a, c), true);
  };
  {
    Owned<ArcStrip> s;
    Point2D* a = nullptr;
    Point2D* b = nullptr;
    build(s, a, b);
    ASSERT_EQ(s.GetConnectorCount(), 4);
    TArc* e0 = s.GetElement(0);
    TArc* e1 = s.GetElement(1);
    VynPtrListBase2<Point2D> removed;
    VynPtrListBase2<TArc> elems;
    EXPECT_TRUE(s.RemoveFolded(&removed, &elems));
    EXPECT_EQ(s.GetCount(), 1);
    EXPECT_EQ(s.GetConnectorCount(), 2);
    EXPECT_EQ(s.GetFirstPoint(), a);
    EXPECT_TRUE(s.IsValidMin());
    // The second entry for A is handed back along with B, yet A is still the strip's first point.
    // The list of removed points is therefore not a list of points to delete, and the test frees B
    // alone.
    ASSERT_EQ(removed.GetCount(), 2);
    EXPECT_EQ(removed.GetHead(), b);
    EXPECT_EQ(removed.GetTail(), a);
    ASSERT_EQ(elems.GetCount(), 2);
    EXPECT_TRUE(elems.Find(e0) != nullptr && elems.Find(e1) != nullptr);
    elems.DeleteAll();
    delete b;  // the caller's; A is still the strip's
    // What remains is the single element from A to C, so there is no fold left to remove.
    EXPECT_FALSE(s.RemoveFolded(nullptr, nullptr));
  }
  {
    // Without lists the fold's elements and middle point are freed here.
    Owned<ArcStrip> s;
    Point2D* a = nullptr;
    Point2D* b = nullptr;
    build(s, a, b);
    const int before = TArc::s_destroyed;
    EXPECT_TRUE(s.RemoveFolded());
    EXPECT_EQ(TArc::s_destroyed - before, 2);
    EXPECT_EQ(s.GetConnectorCount(), 2);
  }
}

// ---- editing refused by a neighbour

struct Snapshot {
  // Holds what a refused edit must restore: coordinates, undo depth and modification times of the
  // points, and depth and state of the elements. The call counters are left out because they grow
  // even when everything is put back.
  std::vector<std::pair<double, double>> xy;
  std::vector<int> pointDepth;
  std::vector<DWORD> pointTime;
  std::vector<int> elemDepth;
  std::vector<TArc::State> states;
  bool operator==(const Snapshot& o) const {
    // The loop indexes both vectors by the same i, so the lengths have to agree first. The other
    // vectors compare their own lengths.
    if (states.size() != o.states.size()) return false;
    for (size_t i = 0; i < states.size(); ++i)
      if (states[i].bulge != o.states[i].bulge || states[i].cx != o.states[i].cx || states[i].cy != o.states[i].cy ||
          states[i].init != o.states[i].init)
        return false;
    return xy == o.xy && pointDepth == o.pointDepth && pointTime == o.pointTime && elemDepth == o.elemDepth;
  }
};
Snapshot Take(const ArcStrip& s) {
  Snapshot snap;
  snap.xy = Coords(s);
  for (POSITION p = s.GetConnectors().GetHeadPosition(); p != nullptr;) {
    const Point2D* c = s.GetConnectors().GetNext(p);
    snap.pointDepth.push_back(c->GetStackCount());
    snap.pointTime.push_back(c->GetTimeModified());
  }
  for (POSITION p = s.GetHeadPosition(); p != nullptr;) {
    const TArc* e = s.GetNext(p);
    snap.elemDepth.push_back(e->GetStackCount());
    snap.states.push_back(e->m_state);
  }
  return snap;
}

// Three elements (0,0)-(1,0)-(2,0)-(3,0), initialised; the last refuses a
// chord longer than 1.5.
void BuildRefusing(ArcStrip& s) {
  BuildChain<TArc>(s, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false);
  // Initialising here gives every element a centre and a set init flag, so the snapshots hold real
  // values to be restored.
  for (POSITION p = s.GetHeadPosition(); p != nullptr;) ASSERT_TRUE(s.GetNext(p)->Init());
  // The limit is set after Init and the last chord is 1, so the strip starts in an accepted state;
  // a chord from there up to 1.5 still passes.
  s.GetTail()->m_maxChord = 1.5;
}

TEST(StripTemplate, RefusedModifyElementLeavesEverythingAsItWas) {
  for (bool byPoint : {false, true}) {
    SCOPED_TRACE(byPoint);
    Owned<ArcStrip> s;
    BuildRefusing(s);
    TArc* mid = s.GetElement(1);
    TArc* next = s.GetElement(2);
    TArc* prev = s.GetElement(0);
    // Both variants shift the middle element by (-1, 0). The one by point also changes its bulge,
    // so there the element's own state must be restored besides the two points.
    const Snapshot before = Take(s);
    // Moving the middle element left by one stretches the last to a chord of 2.
    const EModsResult r =
        byPoint ? s.ModifyElement(mid, Point2D(0.5, 0)) : s.ModifyElement(mid, Point2D(0, 0), Point2D(1, 0));
    EXPECT_EQ(r, eModsRefused);
    EXPECT_TRUE(Take(s) == before);
    // Every push was answered by a pop: no saved state left behind.
    for (TArc* e : {prev, mid, next}) EXPECT_EQ(e->calls.push, e->calls.pop + e->calls.discard);
    // The refusing neighbour was itself pushed and popped. Its failed Init had cleared the init
    // flag, which only a restored state can set back.
    EXPECT_GE(next->calls.pop, 1);
  }
}

TEST(StripTemplate, AcceptedModifyElementKeepsOnlyTheElementsOwnSaves) {
  Owned<ArcStrip> s;
  BuildRefusing(s);
  TArc* mid = s.GetElement(1);
  TArc* next = s.GetElement(2);
  // A small move: the last chord becomes 1.25.
  EXPECT_EQ(s.ModifyElement(mid, Point2D(0, 0), Point2D(0.25, 0)), eModsChanged);
  // The shift is target minus origin, (-0.25, 0), so 1 becomes 0.75 and 2 becomes 1.75. The last
  // chord is 3 - 1.75 = 1.25, within the limit of 1.5.
  EXPECT_EQ(Coords(s), (std::vector<std::pair<double, double>>{{0, 0}, {0.75, 0}, {1.75, 0}, {3, 0}}));
  // The element pushed its two ends; the strip's own saves are gone and the
  // neighbours discarded theirs.
  EXPECT_EQ(s.GetConnector(1)->GetStackCount(), 1);
  EXPECT_EQ(s.GetConnector(2)->GetStackCount(), 1);
  EXPECT_EQ(s.GetConnector(0)->GetStackCount(), 0);
  EXPECT_EQ(mid->GetStackCount(), 0);
  EXPECT_EQ(next->GetStackCount(), 0);
  // The new centre, 2.375, shows that the neighbour was initialised again after its end had moved.
  EXPECT_DOUBLE_EQ(next->m_state.cx, (1.75 + 3) / 2);
}

TEST(StripTemplate, RefusedModifyConnectorRestoresPointAndNeighbours) {
  Owned<ArcStrip> s;
  BuildRefusing(s);
  const Snapshot before = Take(s);
  Point2D* c = s.GetConnector(2);
  EXPECT_EQ(s.ModifyConnector(c, Point2D(1.2, 0)), eModsRefused);  // last chord 1.8
  EXPECT_TRUE(Take(s) == before);
  EXPECT_EQ(s.ModifyConnector(c, Point2D(2, 0)), eModsUnchanged);
  // The last chord becomes the root of 1 + 0.25, about 1.12, and is accepted. The depth of 1
  // checked next means that neither the refused call nor the unchanged one before it left a saved
  // state on the point.
  EXPECT_EQ(s.ModifyConnector(c, Point2D(2, 0.5)), eModsChanged);
  EXPECT_EQ(c->GetStackCount(), 1);
  c->Pop();
  EXPECT_TRUE(c->Is(2, 0));
}

TEST(StripTemplate, PushFansOutToTheElementsAtAConnector) {
  Owned<ArcStrip> s;
  BuildChain<TArc>(s, kSquare, false);
  Point2D* c = s.GetConnector(1);
  s.Push(c);
  EXPECT_EQ(c->GetStackCount(), 1);
  EXPECT_EQ(s.GetElement(0)->calls.push, 1);
  EXPECT_EQ(s.GetElement(1)->calls.push, 1);
  EXPECT_EQ(s.GetElement(2)->calls.push, 0);
  s.Discard(c);
  EXPECT_EQ(c->GetStackCount(), 0);
  EXPECT_EQ(s.GetElement(0)->GetStackCount(), 0);
  s.Push(s.GetElement(2));
  EXPECT_EQ(s.GetElement(2)->calls.push, 1);
  // Connector 3 is the Q of the pushed element, yet its stack is empty: pushing an element does
  // not reach out to its ends, whereas pushing a connector does reach its elements.
  EXPECT_EQ(s.GetConnector(3)->GetStackCount(), 0);
  // Drops the saved states without restoring them.
  s.ResetStacks();
  EXPECT_EQ(s.GetElement(2)->GetStackCount(), 0);
}

TEST(StripTemplate, BreakAtParameterSplitsAndRefusesCleanly) {
  Owned<ArcStrip> s;
  BuildChain<TArc>(s, {{0, 0}, {2, 0}, {2, 2}}, false);
  TArc* e = s.GetHead();
  // The returned position is that of the new second half, from (1, 0) to (2, 0); e itself keeps
  // the first half.
  POSITION pos = s.Break(e, 0.5);
  ASSERT_NE(pos, nullptr);
  EXPECT_EQ(s.GetCount(), 3);
  EXPECT_EQ(Coords(s), (std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {2, 0}, {2, 2}}));
  EXPECT_EQ(s.GetAt(pos)->GetP(), e->GetQ());
  EXPECT_TRUE(s.IsValid());
  EXPECT_EQ(s.Break(e, 1.5), nullptr);  // the element refuses
  EXPECT_EQ(s.GetCount(), 3);
  // The strip has three elements, so index 7 names none and nothing is broken.
  EXPECT_EQ(s.BreakSegm(7, 0.5), nullptr);
}

TEST(StripTemplate, ConnectorRangeAsksTheElements) {
  Owned<ArcStrip> s;
  BuildChain<TArc>(s, {{0, 0}, {1, 0}, {2, 0}}, false);
  RangeMulti r;
  // The expected minimum identifies the TArc call behind it: 1 is GetConnectorRange with a
  // successor, 3 is GetEndRange for the first end, and -1 is GetConnectorRange with a null
  // successor.
  s.GetConnectorRange(s.GetConnector(1), r);  // element ending there, with its successor
  EXPECT_DOUBLE_EQ(r[0].m_min, 1.0);
  s.GetConnectorRange(s.GetConnector(0), r);  // only an element starting there
  EXPECT_DOUBLE_EQ(r[0].m_min, 3.0);
  s.GetConnectorRange(s.GetConnector(2), r);  // only an element ending there
  EXPECT_DOUBLE_EQ(r[0].m_min, -1.0);
}

TEST(StripTemplate, CanEditByCommand) {
  Owned<ArcStrip> s;
  EXPECT_FALSE(s.CanEdit(eCommandElement));
  // An empty strip has no end point to name, so extending it is allowed without a connector. Once
  // there is a chain, the connector given must be one of its ends.
  EXPECT_TRUE(s.CanEdit(eCommandExtendEnd, nullptr));
  EXPECT_FALSE(s.CanEdit(eCommandConnector, nullptr));
  BuildChain<TArc>(s, {{0, 0}, {1, 0}, {2, 0}}, false);
  EXPECT_TRUE(s.CanEdit(eCommandElement));
  EXPECT_TRUE(s.CanEdit(eCommandCloseLoop));
  EXPECT_TRUE(s.CanEdit(eCommandExtendEnd, s.GetConnector(2)));
  EXPECT_FALSE(s.CanEdit(eCommandExtendEnd, s.GetConnector(1)));
  EXPECT_TRUE(s.CanEdit(eCommandConnector, s.GetConnector(1)));
  EXPECT_FALSE(s.CanEdit(eCommandConnector, nullptr));
  EXPECT_FALSE(s.CanEdit(static_cast<ECommand>(3)));
}

// ---- more surgery

TEST(StripTemplate, ExtendStripByOneElementAtEitherEnd) {
  Owned<ArcStrip> s;
  auto* a = new Point2D(0, 0);
  auto* b = new Point2D(1, 0);
  // The result tells where the element went: yes for the tail, no for the head, undefined when it
  // was not taken. The first element of an empty strip counts as added at the tail.
  EXPECT_EQ(s.ExtendStrip(nullptr), eTriUndef);
  EXPECT_EQ(s.ExtendStrip(new TArc(a, b)), eTriYes);
  auto* c = new Point2D(1, 1);
  TArc* tailRev = new TArc(c, b);  // touches the last point with its Q: reversed
  EXPECT_EQ(s.ExtendStrip(tailRev), eTriYes);
  EXPECT_EQ(tailRev->GetP(), b);
  auto* z = new Point2D(-1, 0);
  TArc* headRev = new TArc(a, z);  // touches the first point with its P: reversed
  EXPECT_EQ(s.ExtendStrip(headRev), eTriNo);
  EXPECT_EQ(headRev->GetQ(), a);
  auto* far = new Point2D(9, 9);
  auto* far2 = new Point2D(9, 8);
  TArc* stray = new TArc(far, far2);
  EXPECT_EQ(s.ExtendStrip(stray), eTriUndef);
  // A refused element is not taken over, so it and its two points are still the caller's to
  // delete.
  delete stray;
  delete far;
  delete far2;
  EXPECT_TRUE(s.IsValidMin());
  // Closing: the element from the last to the first point goes to the head
  // and the chain lists each point once.
  EXPECT_EQ(s.ExtendStrip(new TArc(c, z)), eTriNo);
  // The chain was z, a, b, c. The new element runs from c to z and becomes the head, so c moves
  // from the end of the list to its front: c, z, a, b, still four connectors.
  EXPECT_EQ(s.GetConnectorCount(), 4);
  EXPECT_TRUE(s.IsClosed());
  EXPECT_TRUE(s.IsValidMin());
  EXPECT_EQ(s.GetFirstPoint(), c);
}

TEST(StripTemplate, RemoveElementsFromAClosedStripKeepsTheRestInOrder) {
  Owned<ArcStrip> s;
  BuildChain<TArc>(s, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, true);
  s.SetClosed(eTriYes);
  // These pointers are noted beforehand because RemoveElements unlinks the range without deleting
  // it; the test frees both elements and the point between them at the end.
  TArc* e1 = s.GetElement(1);
  TArc* e2 = s.GetElement(2);
  Point2D* gone = s.GetConnector(2);
  // Elements 1 and 2 with the connector between them (2).
  EXPECT_TRUE(s.RemoveElements(s.IndexToPosition(1), s.IndexToPosition(2), s.GetConnector(1), s.GetConnector(3),
                               nullptr, false));
  // Elements 3, 4 and 0 remain. The list now starts after the removed range at (2, 1) and ends
  // before it at (1, 0), so the open chain is in running order.
  EXPECT_EQ(s.GetCount(), 3);
  EXPECT_EQ(s.GetClosedState(), eTriNo);
  EXPECT_EQ(Coords(s), (std::vector<std::pair<double, double>>{{2, 1}, {0, 1}, {0, 0}, {1, 0}}));
  EXPECT_TRUE(s.IsValidMin());
  delete e1;
  delete e2;
  delete gone;
}

TEST(StripTemplate, RemoveElementsOfAnOpenInteriorRangeNeedsARest) {
  Owned<ArcStrip> s;
  BuildChain<TArc>(s, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, false);
  POSITION first = s.IndexToPosition(1);
  POSITION last = s.IndexToPosition(2);
  // An inner range has a chain on both sides. Without a strip to receive the part behind it the
  // call gives up and changes nothing.
  EXPECT_EQ(s.RemoveElementsEx(first, last, nullptr, nullptr, nullptr), eTriUndef);
  EXPECT_EQ(s.GetCount(), 4);
  Owned<ArcStrip> rest;
  // Only the part after the range is split off; the range stays.
  EXPECT_EQ(s.RemoveElementsEx(first, last, nullptr, nullptr, &rest), eTriYes);
  // Element 3, from (3, 0) to (4, 0), moves to rest; elements 0 to 2, including the range itself,
  // stay in s.
  EXPECT_EQ(Coords(rest), (std::vector<std::pair<double, double>>{{3, 0}, {4, 0}}));
  EXPECT_EQ(Coords(s), (std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(rest.GetFirstPoint(), s.GetLastPoint());  // shared: rest lets go of it
  // The point at (3, 0) is listed by both strips. Unlinking it here leaves s as the one that frees
  // it; the element in rest still points to it but does not delete its ends.
  rest.GetConnectors().RemoveHead();
  // A range at the head goes with its connectors.
  TArc* h = s.GetHead();
  Point2D* p0 = s.GetConnector(0);
  // The false result is not a refusal: the coordinates below show that the head element and its
  // first point are gone. Both were noted above because they are unlinked, not deleted.
  EXPECT_FALSE(s.RemoveElements(s.GetHeadPosition(), s.GetHeadPosition(), p0, s.GetConnector(1), nullptr, false));
  EXPECT_EQ(Coords(s), (std::vector<std::pair<double, double>>{{1, 0}, {2, 0}, {3, 0}}));
  EXPECT_TRUE(s.IsValidMin());
  delete h;
  delete p0;
}

TEST(StripTemplate, MovePartOfAClosedStripSplitsAtTheConnector) {
  for (bool before : {false, true}) {
    SCOPED_TRACE(before);
    Owned<ArcStrip> s;
    BuildChain<TArc>(s, kSquare, true);
    s.SetClosed(eTriYes);
    Point2D* c = s.GetConnector(2);
    Owned<ArcStrip> part;
    // The loop is split at c and at its first point. Connectors 0 and 2 thus end up in both
    // halves, giving each two elements and three connectors.
    ASSERT_TRUE(part.MovePart(c, &s, before));
    EXPECT_EQ(s.GetCount(), 2);
    EXPECT_EQ(part.GetCount(), 2);
    EXPECT_FALSE(s.IsClosed());
    EXPECT_TRUE(s.IsValidMin());
    EXPECT_TRUE(part.IsValidMin());
    using V = std::vector<std::pair<double, double>>;
    const V lower{{0, 0}, {1, 0}, {1, 1}}, upper{{1, 1}, {0, 1}, {0, 0}};
    EXPECT_EQ(Coords(part), before ? lower : upper);
    EXPECT_EQ(Coords(s), before ? upper : lower);
    // The halves share the cut point and the first point: part frees only
    // what is its own.
    part.ClearLists(true, false);
    // Of three points in part, the two at the cuts are also listed by s, so just the middle one is
    // deleted. GetNext moves on before the deletion, so the loop does not read through a freed
    // point.
    for (POSITION p = part.GetConnectors().GetHeadPosition(); p != nullptr;) {
      Point2D* pt = part.GetConnectors().GetNext(p);
      if (!s.HasConnector(pt)) delete pt;
    }
    // The list still holds pointers to freed points and to points of s. Emptying it keeps the
    // destructor of part from freeing them again.
    part.GetConnectors().RemoveAll();
  }
}

TEST(StripTemplate, ReplaceConnectorRelinksTheElements) {
  Owned<ArcStrip> s;
  BuildChain<TArc>(s, {{0, 0}, {1, 0}, {2, 0}}, false);
  auto* fresh = new Point2D(1, 1);
  EXPECT_TRUE(s.ReplaceConnector(s.GetConnector(1), fresh));
  EXPECT_EQ(s.GetElement(0)->GetQ(), fresh);
  EXPECT_EQ(s.GetElement(1)->GetP(), fresh);
  EXPECT_TRUE(s.IsValidMin());
  // A point that is not in the strip, so the call must fail and leave the chain alone.
  Point2D stranger;
  EXPECT_FALSE(s.ReplaceConnector(&stranger, fresh));
}

TEST(StripTemplate, EndRepairsAndGeometricOrder) {
  Owned<ArcStrip> s;
  BuildChain<TArc>(s, kSquare, false);
  // The tail connector moved to the head: put back by AdjustHeadOptimized.
  Owned<ArcStrip> c;
  BuildChain<TArc>(c, kSquare, true);
  // The list becomes (0, 1), (0, 0), (1, 0), (1, 1), so connector k is no longer the P of element
  // k. The MoveToTail below, with the same position for both ends of its range, moves one entry
  // and undoes this.
  c.GetConnectors().MoveToHead(c.GetConnectors().GetTailPosition());
  EXPECT_FALSE(c.IsValidMin());
  c.GetConnectors().MoveToTail(c.GetConnectors().GetHeadPosition(), c.GetConnectors().GetHeadPosition());
  EXPECT_TRUE(c.IsValidMin());
  // Starting from the valid list again, the first connector goes to the tail: (1, 0), (1, 1), (0,
  // 1), (0, 0). This is the shift that AdjustHeadOptimized then has to repair.
  c.GetConnectors().MoveToTail(c.GetConnectors().GetHeadPosition(), c.GetConnectors().GetHeadPosition());
  EXPECT_TRUE(c.AdjustHeadOptimized());
  EXPECT_TRUE(c.IsValidMin());
  // Elements rotated in an open chain: AdjustHead restores the order.
  s.MoveToHead(s.GetTailPosition());
  EXPECT_FALSE(s.IsValidMin());
  // The element list is now 2, 0, 1. The geometric head is the element that no other one leads
  // into, the former element 0, which sits at index 1.
  EXPECT_EQ(s.GetHeadPosnGeom(), s.IndexToPosition(1));
  s.AdjustHead();
  EXPECT_TRUE(s.IsValidMin());
  EXPECT_EQ(Coords(s), (std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  // A missing end connector is added back.
  Point2D* last = s.GetConnectors().RemoveTail() ? s.GetTail()->GetQ() : nullptr;
  // The argument false selects the tail end. The missing point is still the Q of the tail element,
  // so the very same object returns to the list.
  s.UpdateStripEnd(false);
  EXPECT_EQ(s.GetLastPoint(), last);
  EXPECT_TRUE(s.IsValidMin());
}

TEST(StripTemplate, UndoFanOutFollowsModifiedEnds) {
  Owned<ArcStrip> s;
  BuildRefusing(s);
  // Taken before the point is changed, so that the change made below counts as one made since t.
  const DWORD t = timeGetTime();
  TArc* mid = s.GetElement(1);
  Point2D* p = mid->GetP();
  p->Push();
  p->Set(1, 0.5);
  p->SetModifiedNow();
  // Both flags are cleared by hand, so a set flag afterwards proves that PopModifiedElem ran Init
  // on that neighbour.
  s.GetElement(0)->m_state.init = false;
  s.GetElement(2)->m_state.init = false;
  s.PopModifiedElem(mid, t);
  EXPECT_TRUE(p->Is(1, 0));
  EXPECT_EQ(p->GetStackCount(), 0);
  EXPECT_TRUE(s.GetElement(0)->m_state.init);   // the neighbour beyond the moved end
  EXPECT_FALSE(s.GetElement(2)->m_state.init);  // its end did not move
}

TEST(StripTemplate, CopyStateAndReleaseAll) {
  Owned<ArcStrip> a;
  BuildChain<TArc>(a, {{0, 0}, {1, 0}, {2, 0}}, false);
  Owned<ArcStrip> b;
  ASSERT_TRUE(b.Replicate(a));
  a.GetConnector(2)->Set(5, 5);
  a.GetHead()->m_state.bulge = 3.0;
  // Carries coordinates and element states over to the objects b already has, pair by pair, so b
  // must have the same structure as a. The check on the stack shows that no undo entry is left on
  // the moved point.
  b.CopyState(a);
  EXPECT_TRUE(b.GetConnector(2)->Is(5, 5));
  EXPECT_DOUBLE_EQ(b.GetHead()->m_state.bulge, 3.0);
  EXPECT_EQ(b.GetConnector(2)->GetStackCount(), 0);
  // ReleaseAll only unlinks objects without a release.
  std::vector<TArc*> elems;
  std::vector<Point2D*> pts;
  // Both lists are read before ReleaseAll empties them; without these pointers the test could no
  // longer free the objects.
  for (POSITION p = b.GetHeadPosition(); p != nullptr;) elems.push_back(b.GetNext(p));
  for (POSITION p = b.GetConnectors().GetHeadPosition(); p != nullptr;) pts.push_back(b.GetConnectors().GetNext(p));
  b.ReleaseAll();
  EXPECT_TRUE(b.IsEmptyStrip());
  for (TArc* e : elems) delete e;
  for (Point2D* c : pts) delete c;
}

TEST(StripTemplate, RemoveConnectorHandsBackAndInitReachesBothSides) {
  Owned<ArcStrip> s;
  BuildChain<TArc>(s, kSquare, false);
  Point2D* c = s.GetConnector(2);
  TArc* e1 = s.GetElement(1);
  TArc* e2 = s.GetElement(2);
  e1->m_state.init = e2->m_state.init = false;
  EXPECT_TRUE(s.Init(c));
  EXPECT_TRUE(e1->m_state.init && e2->m_state.init);
  // The chord of e2 is 1, so with this limit its Init refuses, and the failure of one side makes
  // the whole call return false.
  e2->m_maxChord = 0.5;
  EXPECT_FALSE(s.Init(c));
  TArc* removed = nullptr;
  // The point goes together with the element that starts at it, and e1 is stretched to the next
  // connector at (0, 1). Both removed objects are handed to the caller, who deletes them below.
  EXPECT_TRUE(s.RemoveConnector(c, &removed));
  EXPECT_EQ(removed, e2);
  EXPECT_EQ(e1->GetQ(), s.GetConnector(2));
  EXPECT_EQ(s.GetConnectorCount(), 3);
  EXPECT_TRUE(s.IsValidMin());
  delete removed;
  delete c;
}

// ---- the templates over the library's straight line

TEST(StripTemplate, LineStripChainAndSurgery) {
  Owned<LineStrip> s;
  BuildChain<MLine>(s, kSquare, false);
  EXPECT_TRUE(s.IsValid());
  EXPECT_EQ(s.GetConnectorCount(), 4);
  EXPECT_NE(s.AddElem(new MLine(s.GetLastPoint(), new Point2D(-1, 1)), true), nullptr);
  EXPECT_EQ(s.GetConnectorCount(), 5);
  MLine* closing = s.CloseLoop();
  ASSERT_NE(closing, nullptr);
  EXPECT_TRUE(s.IsClosed());
  EXPECT_EQ(s.GetConnectorCount(), 5);
  EXPECT_TRUE(s.IsValid());
  // Connector 3 is (0, 1), so the order becomes (0, 1), (-1, 1), (0, 0), (1, 0), (1, 1).
  // DeleteConnector then takes out (-1, 1), and five elements become four.
  EXPECT_EQ(s.MakeFirst(s.GetConnector(3)), eTriYes);
  EXPECT_TRUE(s.IsValidMin());
  EXPECT_TRUE(s.DeleteConnector(s.GetConnector(1)));
  EXPECT_EQ(s.GetCount(), 4);
  EXPECT_TRUE(s.IsValidMin());
  // A straight line has no stack: a moved connector is pushed itself.
  Point2D* c = s.GetConnector(1);
  EXPECT_EQ(s.ModifyConnector(c, Point2D(7, 7)), eModsChanged);
  EXPECT_EQ(c->GetStackCount(), 1);
  s.Pop(c);
  EXPECT_EQ(c->GetStackCount(), 0);
  Owned<LineStrip> copy;
  ASSERT_TRUE(copy.Replicate(s));
  EXPECT_EQ(copy.GetCount(), 4);
  EXPECT_TRUE(copy.IsValidMin());
  EXPECT_NE(copy.GetConnector(0), s.GetConnector(0));
  EXPECT_TRUE(copy.GetConnector(0)->IsSame(s.GetConnector(0)));
}

TEST(StripTemplate, LineStripPointStripElementsAndCut) {
  Owned<LineStrip> s;
  for (auto [x, y] : kSquare) s.GetConnectors().AddTail(new Point2D(x, y));
  s.SetClosed(eTriNo);
  ASSERT_NE(s.CreateElements(), nullptr);
  EXPECT_EQ(s.GetCount(), 3);
  EXPECT_TRUE(s.IsValid());
  Owned<LineStrip> rest;
  // s keeps the element from (0, 0) to (1, 0), and rest gets the other two with a point of its own
  // at (1, 0).
  EXPECT_EQ(s.Cut(s.GetConnector(1), rest, true), 2);
  EXPECT_EQ(s.GetCount(), 1);
  EXPECT_EQ(rest.GetCount(), 2);
  EXPECT_TRUE(rest.IsValidMin());
  EXPECT_TRUE(s.IsValidMin());
  // Deleting the last element takes both of its points along, since no neighbour needs them; no
  // single connector stays behind.
  EXPECT_TRUE(s.Delete(s.GetHead()));
  EXPECT_TRUE(s.IsEmptyStrip());
}

// An arc among lines reaches the template through the line's virtual
// protocol: a connector move that its circle cannot take is refused.
TEST(StripTemplate, LineStripWithAnArcRefusesAMoveTheArcCannotTake) {
  Owned<LineStrip> s;
  auto* p0 = new Point2D(0, 0);
  auto* p1 = new Point2D(1, 0);
  auto* p2 = new Point2D(2, 0);
  auto* p3 = new Point2D(3, 0);
  auto* arc = new MArc(p1, p2);
  ASSERT_TRUE(arc->SetCurv(1.0, false));  // radius 1 over a chord of 1
  ASSERT_TRUE(arc->Init());
  s.AddElem(new MLine(p0, p1), true);
  s.AddElem(arc, true);
  s.AddElem(new MLine(p2, p3), true);
  ASSERT_TRUE(s.IsValid());
  // The depth is compared with this earlier value instead of zero, so the check does not depend on
  // what setting up the arc left on its stack.
  const int arcDepth = arc->GetStackCount();
  const DWORD time = p2->GetTimeModified();
  EXPECT_EQ(s.ModifyConnector(p2, Point2D(4, 0)), eModsRefused);  // chord 3 > diameter 2
  EXPECT_TRUE(p2->Is(2, 0));
  EXPECT_EQ(p2->GetStackCount(), 0);
  EXPECT_EQ(p2->GetTimeModified(), time);
  EXPECT_EQ(arc->GetStackCount(), arcDepth);
  // The chord is back to 1, so the circle fits again; this would fail if the point had stayed at
  // (4, 0).
  EXPECT_TRUE(arc->Init());
  // The chord from (1, 0) to (2, 0.5) is about 1.12, below the diameter of 2, so the arc accepts
  // it.
  EXPECT_EQ(s.ModifyConnector(p2, Point2D(2, 0.5)), eModsChanged);
  EXPECT_EQ(p2->GetStackCount(), 1);
}

}  // namespace
