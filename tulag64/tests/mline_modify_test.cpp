// Straight segment modifications: moving the line and its ends, length and
// direction, reversing, breaking and joining, cutting along ranges, the
// edge record, and the strip editing that calls them.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/base/GeometryException.h"
#include "geometry/lines/MLine.h"
#include "geometry/lines/MLineEx.h"
#include "geometry/strips/MLineStrip.h"
#include "tests/support/Frames.h"
#include "tests/support/Geometry.h"

using namespace Ovo;
using testutil::Frame;

namespace {

constexpr double kPi = 3.14159265358979;

// A line with its own ends and a neighbour that shares its P.
struct Fixture {
  Point2D p, q, r;
  MLine line{&p, &q};
  MLine neighbour{&r, &p};
  Fixture(double px, double py, double qx, double qy) : p(px, py), q(qx, qy), r(px - 1.0, py - 1.0) {}
};

enum class Op {
  kModifyEndSame,        // ModifyEnd (true, P, false)
  kModifyEndMoved,       // ModifyEnd (true, pt, true)
  kModifyEndMissingQ,    // ModifyEnd (false, pt, false) on a line without Q
  kModifyOnCarrier,      // Modify (pt on the carrier, true)
  kModifyOffCarrier,     // Modify (pt, true)
  kModifyTargetOrigin,   // Modify (target, origin)
  kModifyXY,             // Modify (x, y)
  kModifyEndPosition,    // ModifyEndPosition (1, s)
  kModifyEndPositionRatio,  // ModifyEndPositionRatio (0, t)
};

struct ModCase {
  const char* name;
  Op op;
  double px, py, qx, qy;  // start geometry (unit frame)
  double ax, ay;          // argument point (or s / t in ax)
  double bx, by;          // second argument point (origin)
  int result;
  double ePx, ePy, eQx, eQy;  // expected ends
  bool neighbourMoved;        // the neighbour's Q (the shared P) moved
  int depthP;                 // undo depth of P afterwards
};

void PrintTo(const ModCase& c, std::ostream* os) { *os << c.name; }

const ModCase kModCases[] = {
    // P taken to where it is: nothing changes, nothing is pushed.
    {"ModifyEndSame", Op::kModifyEndSame, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, false, 0},
    // P moved with push: the neighbour that shares P moves too.
    {"ModifyEndMoved", Op::kModifyEndMoved, 0, 0, 2, 0, 1, 1, 0, 0, 1, 1, 1, 2, 0, true, 1},
    // The line has no Q: refused.
    {"ModifyEndMissingQ", Op::kModifyEndMissingQ, 0, 0, 2, 0, 1, 1, 0, 0, -1, 0, 0, 0, 0, false, 0},
    // The carrier passes through pt already: 0, nothing pushed.
    {"ModifyOnCarrier", Op::kModifyOnCarrier, 0, 0, 2, 0, 5, 0, 0, 0, 0, 0, 0, 2, 0, false, 0},
    // Moved perpendicular to itself so that the carrier passes through pt.
    {"ModifyOffCarrier", Op::kModifyOffCarrier, 0, 0, 2, 0, 7, 3, 0, 0, 1, 0, 3, 2, 3, true, 1},
    // A translation by target - origin, pushed.
    {"ModifyTargetOrigin", Op::kModifyTargetOrigin, 0, 0, 2, 0, 3, 4, 1, 1, 1, 2, 3, 4, 3, true, 1},
    // Modify (x, y): a translation by (x, y).
    {"ModifyXY", Op::kModifyXY, 0, 0, 2, 0, 1, -2, 0, 0, 1, 1, -2, 3, -2, true, 1},
    // Q to the natural parameter 1 of the line: the line halves.
    {"ModifyEndPosition", Op::kModifyEndPosition, 0, 0, 2, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, false, 0},
    // P to ratio 0.25: P moves, no push.
    {"ModifyEndPositionRatio", Op::kModifyEndPositionRatio, 0, 0, 4, 0, 0.25, 0, 0, 0, 1, 1, 0, 4, 0, true, 0},
};

class Modification : public ::testing::TestWithParam<ModCase> {};

TEST_P(Modification, ResultEndsNeighboursAndUndoDepth) {
  const ModCase& c = GetParam();
  for (const Frame& f : testutil::FramesAt({0.0, 1e6})) {
    SCOPED_TRACE(f.Name());
    Fixture fx(f.X(c.px), f.Y(c.py), f.X(c.qx), f.Y(c.qy));
    const Point2D a(f.X(c.ax), f.Y(c.ay));
    const Point2D b(f.X(c.bx), f.Y(c.by));
    const double neighbourQx = fx.neighbour.GetQ()->m_x;
    const double neighbourQy = fx.neighbour.GetQ()->m_y;
    int r = 99;
    switch (c.op) {
      case Op::kModifyEndSame: r = fx.line.ModifyEnd(true, fx.p, false); break;
      case Op::kModifyEndMoved: r = fx.line.ModifyEnd(true, a, true); break;
      case Op::kModifyEndMissingQ:
        fx.line.SetQ(nullptr);
        r = fx.line.ModifyEnd(false, a, false);
        break;
      case Op::kModifyOnCarrier: r = fx.line.Modify(a, true); break;
      case Op::kModifyOffCarrier: r = fx.line.Modify(a, true); break;
      case Op::kModifyTargetOrigin: r = fx.line.Modify(a, b); break;
      case Op::kModifyXY: r = fx.line.Modify(f.s * c.ax, f.s * c.ay); break;
      case Op::kModifyEndPosition: r = fx.line.ModifyEndPosition(1, f.s * c.ax); break;
      case Op::kModifyEndPositionRatio: r = fx.line.ModifyEndPositionRatio(0, c.ax); break;
    }
    EXPECT_EQ(r, c.result);
    const double tol = f.Tol();
    EXPECT_NEAR(fx.p.m_x, f.X(c.ePx), tol);
    EXPECT_NEAR(fx.p.m_y, f.Y(c.ePy), tol);
    if (c.op != Op::kModifyEndMissingQ) {
      EXPECT_NEAR(fx.q.m_x, f.X(c.eQx), tol);
      EXPECT_NEAR(fx.q.m_y, f.Y(c.eQy), tol);
    }
    const bool moved = fx.neighbour.GetQ()->m_x != neighbourQx || fx.neighbour.GetQ()->m_y != neighbourQy;
    EXPECT_EQ(moved, c.neighbourMoved);
    EXPECT_EQ(fx.p.GetStackCount(), c.depthP);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Modification, ::testing::ValuesIn(kModCases),
                         [](const ::testing::TestParamInfo<ModCase>& i) { return std::string(i.param.name); });

TEST(Modification, PushedEndsComeBackWithPopAll) {
  Fixture fx(0, 0, 2, 0);
  fx.line.Modify(Point2D(3, 4), Point2D(0, 0));
  fx.line.PopAll();
  EXPECT_EQ(fx.p, Point2D(0, 0));
  EXPECT_EQ(fx.q, Point2D(2, 0));
}

TEST(Modification, ZeroLengthLineThrowsOnPerpendicularMove) {
  Fixture fx(1, 1, 1, 1);
  EXPECT_THROW(
      {
        try {
          fx.line.Modify(Point2D(0, 5), true);
        } catch (GeometryException* e) {
          e->Delete();
          throw 1;
        }
      },
      int);
}

// ---- length and direction

TEST(LengthAndDirection, SetLengthKeepsTheChosenEnd) {
  for (const Frame& f : testutil::FramesAt({0.0, 1e6})) {
    SCOPED_TRACE(f.Name());
    Fixture fx(f.X(0), f.Y(0), f.X(3), f.Y(4));
    fx.line.SetLength(10 * f.s, true, true);
    EXPECT_NEAR(fx.q.m_x, f.X(6), f.Tol(10));
    EXPECT_NEAR(fx.q.m_y, f.Y(8), f.Tol(10));
    EXPECT_EQ(fx.q.GetStackCount(), 1);
    EXPECT_EQ(fx.p.GetStackCount(), 0);
    fx.line.SetLength(5 * f.s, false, false);
    EXPECT_NEAR(fx.p.m_x, f.X(3), f.Tol(10));
    EXPECT_NEAR(fx.p.m_y, f.Y(4), f.Tol(10));
  }
}

// The ends are placed about the midpoint with P on the side of the old P:
// the direction of the line is kept (no caller relies on the other order).
TEST(LengthAndDirection, SetLengthSymmKeepsTheDirection) {
  for (const Frame& f : testutil::FramesAt({0.0, 1e6})) {
    SCOPED_TRACE(f.Name());
    Fixture fx(f.X(0), f.Y(0), f.X(4), f.Y(0));
    fx.line.SetLengthSymm(2 * f.s);
    EXPECT_NEAR(fx.p.m_x, f.X(1), f.Tol());
    EXPECT_NEAR(fx.q.m_x, f.X(3), f.Tol());
    EXPECT_NEAR(fx.p.m_y, f.Y(0), f.Tol());
  }
}

TEST(LengthAndDirection, SetDirAndLocalize) {
  Fixture fx(1, 1, 2, 2);
  fx.line.SetDir(Point2D(0, 3));
  EXPECT_EQ(fx.q, Point2D(1, 4));
  Fixture g(0, 0, 2, 1);
  g.line.Localize(-2, 4);
  EXPECT_EQ(g.p, Point2D(-2, -1));
  EXPECT_EQ(g.q, Point2D(4, 2));
  g.line.Translate(1, 1);
  EXPECT_EQ(g.p, Point2D(-1, 0));
  EXPECT_EQ(g.p.GetStackCount(), 0);
}

// ---- reversing

TEST(Reversing, SwapEndsCarriesOwnership) {
  auto* line = new MLine(eLineCreateOwned);
  Point2D* oldP = line->GetP();
  delete line->BifurcateEnd(1);  // Q becomes a point the line does not own
  Point2D* q = line->GetQ();
  ASSERT_TRUE(line->OwnsEnd(0));
  ASSERT_FALSE(line->OwnsEnd(1));
  line->SwapEnds();
  EXPECT_EQ(line->GetQ(), oldP);
  EXPECT_EQ(line->GetP(), q);
  EXPECT_TRUE(line->OwnsEnd(1));
  EXPECT_FALSE(line->OwnsEnd(0));
  delete line;  // frees oldP, not q
  q->Set(5, 0);
  delete q;
}

TEST(Reversing, ReverseWithSidesSwapsTheEdgeRecordsPolygons) {
  Point2D p(0, 0), q(1, 0);
  auto* ex = new MLineEx(&p, &q);
  MLine* line = ex->GetLine();
  auto* left = reinterpret_cast<TulPolygon*>(0x10);
  ex->AttachPolygon(0, left);
  EXPECT_TRUE(MLineEx::IsEdge(line));  // only side 0 set
  line->Reverse(false);
  EXPECT_EQ(ex->GetSide(0), left);
  line->Reverse(true);
  EXPECT_EQ(ex->GetSide(1), left);
  EXPECT_EQ(ex->GetSide(0), nullptr);
  EXPECT_EQ(line->GetP(), &p);
  EXPECT_EQ(ex->FindSide(left), 1);
  EXPECT_EQ(ex->FindSide(reinterpret_cast<TulPolygon*>(0x20)), -1);
  MLineEx::DeleteEx(line);
}

TEST(Reversing, LineLocationExReversesTheOtherForTheTestOnly) {
  Point2D a(0, 0), b(1, 0), c(2, 1);
  MLine line(&a, &b);
  MLine other(&c, &b);  // runs into b from the upper right
  MLine::ELocn kind = MLine::eLocnUndef;
  // As it is, other starts up and to the right: left of line's end.
  EXPECT_EQ(line.GetLineLocationEx(other, false, true, &kind), line.GetLineLocation(other, false, nullptr));
  const MLine::ELocn reversed = line.GetLineLocationEx(other, false, false, &kind);
  EXPECT_EQ(reversed, MLine::eLocnLeft);
  EXPECT_EQ(other.GetP(), &c);  // reversed back
}

// ---- breaking and joining

TEST(Breaking, BreakAtHalfSharesTheJointObject) {
  for (const Frame& f : testutil::FramesAt({0.0, 1e6})) {
    SCOPED_TRACE(f.Name());
    Point2D p(f.X(0), f.Y(0)), q(f.X(2), f.Y(0));
    MLine line(&p, &q);
    MLine* n = line.BreakAt(0.5);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(line.GetP(), &p);
    EXPECT_EQ(n->GetQ(), &q);
    EXPECT_EQ(n->GetP(), line.GetQ());
    EXPECT_NEAR(line.GetQ()->m_x, f.X(1), f.Tol());
    EXPECT_NEAR(line.GetQ()->m_y, f.Y(0), f.Tol());
    EXPECT_FALSE(line.OwnsEnd(1));
    EXPECT_FALSE(n->OwnsEnd(0));
    delete line.GetQ();  // the joint belongs to the caller
    delete n;
  }
}

TEST(Breaking, BreakOfAnOwningLineHandsItsQToTheNewLine) {
  auto* line = new MLine(eLineCreateOwned);
  line->GetQ()->Set(2, 0);
  Point2D* q = line->GetQ();
  MLine* n = line->BreakAtPoint(Point2D(1, 0));
  EXPECT_EQ(n->GetQ(), q);
  EXPECT_TRUE(n->OwnsEnd(1));
  EXPECT_FALSE(line->OwnsEnd(1));
  Point2D* joint = line->GetQ();
  delete line;
  delete n;
  delete joint;
}

// The owned Q this line lets go of goes to a given line without Q, and is
// freed when the given line has a Q of its own (no leak, no double free).
TEST(Breaking, BreakIntoAGivenLineHandsOnOrFreesAnOwnedQ) {
  MLine owning(eLineCreateOwned);
  owning.GetQ()->Set(4, 0);
  Point2D* q = owning.GetQ();
  MLine n(eLineCreateP);
  owning.BreakAtPoint(Point2D(1, 1), &n);
  EXPECT_EQ(n.GetQ(), q);
  EXPECT_TRUE(n.OwnsEnd(1));
  EXPECT_FALSE(owning.OwnsEnd(1));
  delete n.GetP();  // the joint belongs to the caller

  MLine second(eLineCreateOwned);
  second.GetQ()->Set(4, 0);
  Point2D own(9, 9);
  MLine m(eLineCreateP);
  m.SetQ(&own);
  second.BreakAtPoint(Point2D(2, 0), &m);
  EXPECT_EQ(m.GetQ(), &own);
  EXPECT_EQ(second.GetQ(), m.GetP());
  delete m.GetP();
}

TEST(Breaking, BreakOfAnArcGivesAnArc) {
  Point2D p(0, 0), q(2, 0);
  MArc arc(&p, &q);
  arc.SetCurv(0.5, false);
  MLine* n = arc.BreakAt(0.5);
  EXPECT_TRUE(n->IsKindOf(RUNTIME_CLASS(MArc)));
  EXPECT_EQ(n->GetCurvature(), 0.5);
  EXPECT_EQ(n->GetP(), arc.GetQ());
  delete arc.GetQ();
  delete n;
}

TEST(Breaking, BreakAtPointIntoAGivenLine) {
  Point2D p(0, 0), q(4, 0), nq(9, 9);
  MLine line(&p, &q);
  EXPECT_EQ(line.BreakAtPoint(Point2D(1, 1), nullptr), 0.0);
  MLine n(eLineCreateP);
  n.SetQ(&nq);
  EXPECT_DOUBLE_EQ(line.BreakAtPoint(Point2D(3, 1), &n), 3.0);
  EXPECT_EQ(line.GetQ(), n.GetP());
  EXPECT_EQ(*n.GetP(), Point2D(3, 0));
  EXPECT_EQ(n.GetQ(), &nq);
  delete n.GetP();
}

struct ExtendCase {
  const char* name;
  double rx, ry;  // the successor's Q; this line runs (0, 0) to (1, 0)
  bool absorbs;
};
void PrintTo(const ExtendCase& c, std::ostream* os) { *os << c.name; }

class Extending : public ::testing::TestWithParam<ExtendCase> {};

TEST_P(Extending, AbsorbsOnlyAStraightContinuation) {
  const ExtendCase& c = GetParam();
  Point2D p(0, 0), q(1, 0), r(c.rx, c.ry);
  MLine line(&p, &q);
  MLine next(&q, &r);
  Point2D* old = line.Extend(next);
  if (c.absorbs) {
    EXPECT_EQ(old, &q);
    EXPECT_EQ(line.GetQ(), &r);
  } else {
    EXPECT_EQ(old, nullptr);
    EXPECT_EQ(line.GetQ(), &q);
  }
}

const ExtendCase kExtendCases[] = {
    {"Straight", 3.0, 0.0, true},
    // 1 degree turn: not parallel.
    {"OneDegreeTurn", 1.0 + 2.0 * std::cos(kPi / 180.0), 2.0 * std::sin(kPi / 180.0), false},
    // Turning back over the line: the joined line would lose the doubled part.
    {"TurnsBack", 0.5, 0.0, false},
};
INSTANTIATE_TEST_SUITE_P(Table, Extending, ::testing::ValuesIn(kExtendCases),
                         [](const ::testing::TestParamInfo<ExtendCase>& i) { return std::string(i.param.name); });

TEST(Extending, ASuccessorNotSharingTheJointIsRefused) {
  Point2D p(0, 0), q(1, 0), q2(1, 0), r(2, 0);
  MLine line(&p, &q);
  MLine next(&q2, &r);
  EXPECT_EQ(line.Extend(next), nullptr);
}

// ---- cutting into pieces

// Frees a piece Divide appended, with its own points.
void FreePiece(MLine* l) {
  Point2D* p = l->GetP();
  Point2D* q = l->GetQ();
  delete l;
  delete p;
  delete q;
}

struct DivideCase {
  const char* name;
  double length;
  std::vector<std::pair<double, double>> ranges;
  bool result;
  double lo, hi;  // the line afterwards (natural parameters of the original)
  std::vector<std::pair<double, double>> pieces;
  bool singleton;
};
void PrintTo(const DivideCase& c, std::ostream* os) { *os << c.name; }

const DivideCase kDivideCases[] = {
    {"Whole", 2.0, {{0.0, 2.0}}, false, 0.0, 2.0, {}, false},
    {"FirstHalf", 2.0, {{0.0, 1.0}}, true, 0.0, 1.0, {}, false},
    {"TwoRanges", 3.0, {{0.0, 1.0}, {2.0, 3.0}}, true, 0.0, 1.0, {{2.0, 3.0}}, false},
    {"SinglePoint", 3.0, {{1.5, 1.5}, {0.0, 0.5}, {2.5, 3.0}}, true, 1.5, 1.5, {{0.0, 0.5}, {2.5, 3.0}}, true},
};

SetR1 MakeSet(const std::vector<std::pair<double, double>>& ranges, double s) {
  SetR1 set;
  set.SetSize(static_cast<int>(ranges.size()));
  for (std::size_t i = 0; i < ranges.size(); ++i)
    set.GetAt(static_cast<int>(i)).Set(s * ranges[i].first, s * ranges[i].second);
  return set;
}

class Dividing : public ::testing::TestWithParam<DivideCase> {};

TEST_P(Dividing, CutsAlongTheRanges) {
  const DivideCase& c = GetParam();
  for (const Frame& f : testutil::FramesAt({0.0, 1e6})) {
    SCOPED_TRACE(f.Name());
    Point2D p(f.X(0), f.Y(0)), q(f.X(c.length), f.Y(0));
    MLine line(&p, &q);
    const SetR1 set = MakeSet(c.ranges, f.s);
    CPtrList out;
    bool single = !c.singleton;
    EXPECT_EQ(line.Divide(set, out, &single), c.result);
    EXPECT_EQ(single, c.singleton);
    EXPECT_NEAR(line.GetP()->m_x, f.X(c.lo), f.Tol());
    EXPECT_NEAR(line.GetQ()->m_x, f.X(c.hi), f.Tol());
    ASSERT_EQ(out.GetCount(), static_cast<INT_PTR>(c.pieces.size()));
    std::size_t i = 0;
    for (POSITION pos = out.GetHeadPosition(); pos != nullptr; ++i) {
      auto* piece = static_cast<MLine*>(out.GetNext(pos));
      EXPECT_NEAR(piece->GetP()->m_x, f.X(c.pieces[i].first), f.Tol());
      EXPECT_NEAR(piece->GetQ()->m_x, f.X(c.pieces[i].second), f.Tol());
      EXPECT_NE(piece->GetP(), line.GetP());
      FreePiece(piece);
    }
    // The line's own fresh ends belong to the caller.
    if (line.GetP() != &p) delete line.GetP();
    if (line.GetQ() != &q) delete line.GetQ();
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Dividing, ::testing::ValuesIn(kDivideCases),
                         [](const ::testing::TestParamInfo<DivideCase>& i) { return std::string(i.param.name); });

TEST(Dividing, EmptySetLeavesTheLine) {
  Point2D p(0, 0), q(1, 0);
  MLine line(&p, &q);
  CPtrList out;
  EXPECT_FALSE(line.Divide(SetR1(), out, nullptr));
  EXPECT_EQ(out.GetCount(), 0);
  EXPECT_EQ(line.GetQ(), &q);
}

// A fresh segment of a line that owns its ends frees the ends it replaces
// and owns the new ones (the address sanitizer sees a leak otherwise).
TEST(Dividing, FreshSegmentOfAnOwningLineFreesTheReplacedEnds) {
  MLine line(eLineCreateOwned);
  line.GetQ()->Set(4, 0);
  line.GetSegment(RangeR1(1, 3), &line, true);
  EXPECT_EQ(*line.GetP(), Point2D(1, 0));
  EXPECT_EQ(*line.GetQ(), Point2D(3, 0));
  EXPECT_TRUE(line.OwnsEnd(0));
  EXPECT_TRUE(line.OwnsEnd(1));
  // An end already in place keeps its object.
  Point2D* q = line.GetQ();
  line.GetSegment(RangeR1(0.5, 2), &line, true);
  EXPECT_EQ(line.GetQ(), q);
}

TEST(Dividing, SegmentWithoutFreshOverwritesInPlace) {
  Point2D p(0, 0), q(4, 0), a, b;
  MLine line(&p, &q);
  MLine dst(&a, &b);
  line.GetSegment(RangeR1(1, 2), &dst, false);
  EXPECT_EQ(dst.GetP(), &a);
  EXPECT_EQ(a, Point2D(1, 0));
  EXPECT_EQ(b, Point2D(2, 0));
  line.GetSegment(RangeR1(1, 2), nullptr, true);  // nothing without dst
}

// ---- the edge record

// With the first range covering the whole line the answer is false, yet the
// piece of the second range was cut off: it is the caller's all the same.
TEST(EdgeRecord, DivideWholeFirstRangeStillHandsOutTheFurtherPieces) {
  Point2D p(0, 0), q(2, 0);
  auto* ex = new MLineEx(&p, &q);
  auto* poly = reinterpret_cast<TulPolygon*>(0x30);
  ex->AttachPolygon(1, poly);
  SetR1 set = MakeSet({{0.0, 2.0}, {1.0, 2.0}}, 1.0);
  CPtrList out;
  bool single = true;
  EXPECT_FALSE(ex->Divide(set, out, &single));
  EXPECT_FALSE(single);
  EXPECT_EQ(ex->GetLine()->GetQ(), &q);
  ASSERT_EQ(out.GetCount(), 1);
  auto* piece = static_cast<MLine*>(out.GetHead());
  MLineEx* pieceEx = MLineEx::GetEx(piece);
  ASSERT_NE(pieceEx, nullptr);
  EXPECT_EQ(pieceEx->GetLine(), piece);
  EXPECT_EQ(pieceEx->GetSide(1), poly);
  EXPECT_EQ(*piece->GetP(), Point2D(1, 0));
  Point2D* pp = piece->GetP();
  Point2D* pq = piece->GetQ();
  MLineEx::DeleteEx(piece);
  delete pp;
  delete pq;
  MLineEx::DeleteEx(ex->GetLine());
}

TEST(EdgeRecord, DivideCutsTheRecordsLine) {
  Point2D p(0, 0), q(2, 0);
  auto* ex = new MLineEx(&p, &q);
  CPtrList out;
  bool single = true;
  EXPECT_TRUE(ex->Divide(MakeSet({{0.0, 1.0}}, 1.0), out, &single));
  EXPECT_FALSE(single);
  EXPECT_EQ(*ex->GetLine()->GetQ(), Point2D(1, 0));
  EXPECT_NE(ex->GetLine()->GetQ(), &q);
  Point2D* fresh = ex->GetLine()->GetQ();
  MLineEx::DeleteEx(ex->GetLine());
  delete fresh;
  EXPECT_FALSE(MLineEx::IsEdge(nullptr));
  EXPECT_EQ(MLineEx::GetEx(nullptr), nullptr);
  MLineEx::DeleteEx(nullptr);
}

TEST(EdgeRecord, APlainDataWordIsNoRecord) {
  Point2D p(0, 0), q(1, 0);
  MLine line(&p, &q);
  line.SetData(12345);
  EXPECT_EQ(MLineEx::GetEx(&line), nullptr);
  EXPECT_FALSE(MLineEx::IsEdge(&line));
}

// ---- clipping of axis segments

TEST(AxisSegments, OppositeLineLeavesThisLineAlone) {
  Point2D p(0, 0), q(4, 0), a(3, 0), b(1, 0);
  MLine line(&p, &q);
  MLine o(&a, &b);
  EXPECT_EQ(line.IntersectAxisSegments(o), MLine::eSetOpposite);
  EXPECT_EQ(o.GetData(), 0u);
  EXPECT_EQ(p, Point2D(0, 0));
  EXPECT_EQ(q, Point2D(4, 0));
}

TEST(AxisSegments, ClipsToTheCommonPart) {
  Point2D p(0, 0), q(4, 0), a(1, 0), b(6, 0);
  MLine line(&p, &q);
  MLine o(&a, &b);
  EXPECT_EQ(line.IntersectAxisSegments(o), MLine::eSetSegment);
  EXPECT_EQ(p, Point2D(1, 0));
  EXPECT_EQ(q, Point2D(4, 0));
  Point2D c(4, 0), d(9, 0);
  MLine touching(&c, &d);
  // Touching at one end: one common point, although o is long.
  EXPECT_EQ(line.IntersectAxisSegments(touching), MLine::eSetPoint);
  EXPECT_EQ(p, Point2D(4, 0));
  EXPECT_EQ(q, Point2D(4, 0));
}

// The disjoint mark would drop an edge record kept in the same word.
TEST(AxisSegments, MarkIsNotWrittenOverARecord) {
  Point2D p(0, 0), q(1, 0), a(5, 0), b(6, 0);
  MLine line(&p, &q);
  auto* ex = new MLineEx(&a, &b);
  EXPECT_EQ(line.IntersectAxisSegments(*ex->GetLine()), MLine::eSetDisjoint);
  EXPECT_EQ(MLineEx::GetEx(ex->GetLine()), ex);
  MLine plain(&a, &b);
  plain.SetData(7);
  EXPECT_EQ(line.IntersectAxisSegments(plain), MLine::eSetDisjoint);
  EXPECT_EQ(plain.GetData(), 1u);
  MLineEx::DeleteEx(ex->GetLine());
}

TEST(CollinearRange, RangeCoveredByTheOther) {
  Point2D p(0, 0), q(4, 0), a(5, 0), b(2, 0);
  MLine line(&p, &q);
  MLine o(&a, &b);
  RangeR1 r;
  EXPECT_TRUE(line.GetCollinearRange(o, r));
  EXPECT_DOUBLE_EQ(r.GetMin(), 2.0);
  EXPECT_DOUBLE_EQ(r.GetMax(), 4.0);
  a.Set(6, 0);
  b.Set(5, 0);
  EXPECT_FALSE(line.GetCollinearRange(o, r));
}

}  // namespace

// ---- strip editing over the library's own elements

namespace {

using Held = testutil::HeldStrip;

// Line, arc, line: (0, 0) (1, 0) (2, 0) arc (3, 0).
void BuildMixed(MLineStrip& s) {
  s.AddPoint(0, 0);
  s.AddPoint(1, 0);
  s.AddArc(2, 0, 0.5);
  s.AddPoint(3, 0);
}

void ExpectChain(const MLineStrip& s) {
  const int n = static_cast<int>(s.GetCount());
  const int m = s.GetConnectorCount();
  ASSERT_EQ(m, s.IsClosed() ? n : n + 1);
  for (int k = 0; k < n; ++k) {
    EXPECT_EQ(s.GetElement(k)->GetP(), s.GetConnector(k)) << "element " << k;
    EXPECT_EQ(s.GetElement(k)->GetQ(), s.GetConnector((k + 1) % m)) << "element " << k;
  }
}

}  // namespace

TEST(StripEditing, BreakAtARatioAndAtAPoint) {
  Held h;
  BuildMixed(h.s);
  MLine* first = h.s.GetElement(0);
  ASSERT_NE(h.s.Break(first, 0.5), nullptr);
  EXPECT_EQ(h.s.GetCount(), 4);
  EXPECT_EQ(*h.s.GetConnector(1), Point2D(0.5, 0));
  ExpectChain(h.s);
  MLine* arc = h.s.GetElement(2);
  ASSERT_TRUE(arc->IsKindOf(RUNTIME_CLASS(MArc)));
  Point2D mid;
  arc->GetPoint(0.5, mid);
  ASSERT_NE(h.s.Break(arc, mid), nullptr);
  EXPECT_EQ(h.s.GetCount(), 5);
  EXPECT_TRUE(h.s.GetElement(3)->IsKindOf(RUNTIME_CLASS(MArc)));
  ExpectChain(h.s);
  // Both halves of the arc lie on its circle.
  Point2D onHalf;
  h.s.GetElement(3)->GetPoint(0.5, onHalf);
  EXPECT_NEAR(onHalf.Dist(&static_cast<MArc*>(h.s.GetElement(3))->GetCentre()), 2.0, 1e-9);
  ASSERT_NE(h.s.BreakSegm(4, 0.25), nullptr);
  EXPECT_EQ(h.s.GetCount(), 6);
  EXPECT_EQ(*h.s.GetConnector(5), Point2D(2.25, 0));
  ExpectChain(h.s);
  EXPECT_EQ(h.s.BreakSegm(9, 0.5), nullptr);
}

TEST(StripEditing, ReverseAndReverseElements) {
  Held h;
  BuildMixed(h.s);
  Point2D* head = h.s.GetConnector(0);
  h.s.Reverse(true);
  EXPECT_EQ(h.s.GetConnector(3), head);
  ExpectChain(h.s);
  h.s.ReverseElements();
  // Elements reversed alone run against the chain.
  EXPECT_EQ(h.s.GetElement(0)->GetQ(), h.s.GetConnector(0));
  h.s.ReverseElements();
  ExpectChain(h.s);
}

TEST(StripEditing, CloseLoopExtendAndExtendAuto) {
  Held h;
  BuildMixed(h.s);
  MLine* closing = h.s.CloseLoop(true);
  ASSERT_NE(closing, nullptr);
  EXPECT_TRUE(h.s.IsClosed());
  EXPECT_EQ(h.s.GetCount(), 4);
  ExpectChain(h.s);

  Held a;
  a.s.AddPoint(0, 0);
  a.s.AddPoint(1, 0);
  // An element that ends at the tail is reversed to continue it.
  auto* e = new MLine(new Point2D(2, 0), a.s.GetConnector(1));
  EXPECT_EQ(a.s.ExtendStrip(e), eTriYes);
  EXPECT_EQ(e->GetP(), a.s.GetConnector(1));
  EXPECT_EQ(*a.s.GetConnector(2), Point2D(2, 0));
  ExpectChain(a.s);

  // The other strip runs the wrong way: it is reversed and joined.
  Held b;
  Point2D* tail = a.s.GetConnector(2);
  b.s.AddPoint(5, 0);
  b.s.AddArc(4, 0, 0.25);
  b.s.AddPointRef(tail, MLine::eTypeLine);
  ASSERT_NE(a.s.ExtendStripAuto(b.s, true, false), nullptr);
  EXPECT_EQ(b.s.GetCount(), 0);
  EXPECT_EQ(a.s.GetCount(), 4);
  EXPECT_EQ(*a.s.GetConnector(4), Point2D(5, 0));
  EXPECT_TRUE(a.s.GetElement(3)->IsKindOf(RUNTIME_CLASS(MArc)));
  ExpectChain(a.s);
}

TEST(StripEditing, ModifyElementBothForms) {
  Held h;
  h.s.AddPoint(0, 0);
  h.s.AddPoint(1, 0);
  h.s.AddPoint(2, 0);
  h.s.AddPoint(3, 0);
  MLine* mid = h.s.GetElement(1);
  // The middle line moves up by one: its neighbours follow at the joints.
  EXPECT_EQ(h.s.ModifyElement(mid, Point2D(1.5, 1.0)), eModsChanged);
  EXPECT_EQ(*h.s.GetConnector(1), Point2D(1, 1));
  EXPECT_EQ(*h.s.GetConnector(2), Point2D(2, 1));
  EXPECT_EQ(*h.s.GetElement(0)->GetQ(), Point2D(1, 1));
  // On its carrier already: unchanged.
  EXPECT_EQ(h.s.ModifyElement(mid, Point2D(7.0, 1.0)), eModsUnchanged);
  EXPECT_EQ(h.s.ModifyElement(mid, Point2D(1, 1), Point2D(0, 0)), eModsChanged);
  EXPECT_EQ(*h.s.GetConnector(1), Point2D(2, 2));
  EXPECT_EQ(*h.s.GetConnector(3), Point2D(3, 0));
  ExpectChain(h.s);
  EXPECT_EQ(h.s.ModifyElement(nullptr, Point2D(0, 0)), eModsRefused);
}

// ---------------------------------------------------------------- ModifyEnd2

using testutil::ExpectPoint;
using testutil::OwnArc;
using testutil::OwnLine;

// The kind-keeping end move, reached through the line base: a segment moves
// its end, an arc keeps its curvature, a straight arc moves like a segment.
TEST(ModifyEnd2, SegmentMovesItsEnd) {
  OwnLine s(0.0, 0.0, 2.0, 0.0);
  MLine& base = s.line;
  EXPECT_EQ(base.ModifyEnd2(false, Point2D(3.0, 1.0), false), eModsChanged);
  ExpectPoint(*s.line.GetQ(), 3.0, 1.0, 0.0);
  ExpectPoint(*s.line.GetP(), 0.0, 0.0, 0.0);
}

TEST(ModifyEnd2, ArcKeepsItsCurvature) {
  for (const Frame& f : testutil::Frames()) {
    OwnArc a(f.X(1.0), f.Y(0.0), f.X(0.0), f.Y(1.0), 1.0 / f.s);
    const double k = a.arc.GetCurvature();
    MLine& base = a.arc;
    EXPECT_EQ(base.ModifyEnd2(false, Point2D(f.X(-0.6), f.Y(0.8)), false), eModsChanged) << f.Name();
    EXPECT_DOUBLE_EQ(a.arc.GetCurvature(), k) << f.Name();
    ExpectPoint(*a.arc.GetQ(), f.X(-0.6), f.Y(0.8), f.Tol(2.0), "moved end");
    // Still the unit circle about the frame's origin.
    ASSERT_TRUE(a.arc.InitSafe(true)) << f.Name();
    ExpectPoint(a.arc.GetCentre(), f.X(0.0), f.Y(0.0), 1e-9 * f.Magnitude(), "centre");
  }
}

TEST(ModifyEnd2, StraightArcMovesLikeASegment) {
  MArc arc(eLineCreateOwned);
  arc.SetP(0.0, 0.0);
  arc.SetQ(2.0, 0.0);
  MLine& base = arc;
  EXPECT_EQ(base.ModifyEnd2(true, Point2D(-1.0, 1.0), false), eModsChanged);
  ExpectPoint(*arc.GetP(), -1.0, 1.0, 0.0);
  EXPECT_EQ(arc.GetCurvature(), 0.0);
}
