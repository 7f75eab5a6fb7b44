// The strip wrapper: a client's life cycle through each interface, the
// wrappers a strip hands out, the joint and segment reads, topology edits,
// and the geometry of a square and a half disc at every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/strips/MLineStrip.h"
#include "interfaces/ComWrapper.h"
#include "platform/comimpl.h"
#include "scene/com/MLineOI.h"
#include "scene/com/MLineStripOI.h"
#include "scene/com/Point2DOI.h"
#include "tests/support/Frames.h"
#include "tests/support/LeakCheck.h"
#include "tulbl64/wrappers.h"

namespace Ovo {
namespace {

using testutil::Frame;

// The casts are needed because these values do not fit a signed 32-bit HRESULT. kNotImplemented is
// the positive number 120, so a SUCCEEDED test would take it for success; the tests therefore
// compare exact codes.
constexpr HRESULT kBadArg = static_cast<HRESULT>(0x8002000Fu);
constexpr HRESULT kBadIndex = static_cast<HRESULT>(0x8002000Bu);
constexpr HRESULT kNoObject = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT kNoInterface = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT kNotImplemented = 120;

static_assert(!std::is_copy_constructible_v<MLineStripOI> && !std::is_copy_assignable_v<MLineStripOI>,
              "copies would share one strip");

// The caller owns the reference that QueryInterface adds and must release it. T has to be the
// interface that iid names, because the pointer passes through void* and the cast adjusts nothing.
// A failed query is recorded without stopping the test, and null comes back.
template <class T, class U>
T* Query(U* u, REFIID iid) {
  void* pv = nullptr;
  EXPECT_EQ(u->QueryInterface(iid, &pv), S_OK);
  return static_cast<T*>(pv);
}

// Makes the wrapper's destruction visible: the destructor adds one to the caller's counter, so 0
// means still alive and 1 means freed exactly once. The counter must outlive the wrapper.
struct CountedStripOI : MLineStripOI {
  CountedStripOI(int* deleted, bool own) : MLineStripOI(true, own), m_pDeleted(deleted) {}
  ~CountedStripOI() override { ++*m_pDeleted; }
  int* m_pDeleted;
};

// A new owning wrapper, handed out as IStripArcLine_Tul (count 1).
IStripArcLine_Tul* NewArcLine(int* deleted) {
  // The wrapper starts with a count of 0 and the query raises it to 1. From then on the returned
  // interface pointer is the only handle on the object, and its last Release deletes it.
  void* pv = nullptr;
  EXPECT_EQ((new CountedStripOI(deleted, true))->QueryInterface(IID_IStripArcLine_Tul, &pv), S_OK);
  return static_cast<IStripArcLine_Tul*>(pv);
}

// Adds no reference, so the result is valid only as long as the caller's interface pointer keeps
// the wrapper alive. An object of another class gives null.
MLineStripOI* Native(IUnknown* u) {
  return static_cast<MLineStripOI*>(GetNativeObject(u, RUNTIME_CLASS(MLineStripOI)));
}

std::string ClassOf(IElement* e) {
  // The zeroed buffer gives an empty string if the call fails without writing. The longest name
  // compared here, "2DPoint", takes 8 of the 16 bytes with its terminator.
  char buffer[16] = {};
  EXPECT_EQ(e->GetElemClassName(buffer), S_OK);
  return buffer;
}

// Joins the points by straight lines at the tail, so n points on an empty strip make n - 1
// segments. ASSERT_EQ leaves only this helper, which is why it returns void; the calling test goes
// on after a failure. Each point wrapper is released at once and the point stays in the strip.
void AddPoints(IStripArcLine_Tul* s, const std::vector<std::pair<double, double>>& pts) {
  for (auto [x, y] : pts) {
    IElement* p = nullptr;
    ASSERT_EQ(s->AddPoint(x, y, VARIANT_FALSE, VARIANT_FALSE, &p), S_OK);
    p->Release();
  }
}

TEST(StripWrapperLifeCycle, EveryInterfaceSharesTheWrapperCountAndFreesOnce) {
  int deleted = 0;
  IStripArcLine_Tul* arcLine = NewArcLine(&deleted);
  AddPoints(arcLine, {{0, 0}, {1, 0}, {1, 1}});
  MLineStripOI* w = Native(arcLine);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetRefCount(), 1);
  EXPECT_EQ(w->GetStrip()->GetRefCount(), 1u);

  // Each query starts from a different interface, to show that one part leads to the next.
  // Together with arcLine the four new references make 5.
  auto* strip = Query<IStrip>(arcLine, IID_IStrip);
  auto* topol = Query<IStripTopol>(strip, IID_IStripTopol);
  auto* unknown = Query<IUnknown>(topol, IID_IUnknown);
  auto* element = Query<IElement>(unknown, IID_IElement);
  // COM identity rests on the IUnknown pointer, and here that is the address of the IStrip part.
  EXPECT_EQ(static_cast<void*>(unknown), static_cast<void*>(strip));
  EXPECT_EQ(w->GetRefCount(), 5);
  // Queries through a part never touch the strip's own count.
  EXPECT_EQ(w->GetStrip()->GetRefCount(), 1u);
  for (IUnknown* part : std::vector<IUnknown*>{arcLine, strip, topol, element}) {
    EXPECT_EQ(Native(part), w);
    // Asking for a class the wrapper does not belong to gives null instead of a wrongly typed
    // pointer.
    EXPECT_EQ(GetNativeObject(part, RUNTIME_CLASS(MLineOI)), nullptr);
  }
  EXPECT_EQ(w->GetRefCount(), 5) << "IID_NativeObject adds no reference";

  // Starting from a non-null value shows that a refused query clears the output pointer.
  void* pv = &deleted;
  EXPECT_EQ(element->QueryInterface(IID_ILine2D, &pv), kNoInterface);
  EXPECT_EQ(pv, nullptr);
  EXPECT_EQ(strip->QueryInterface(IID_IStrip, nullptr), kBadArg);

  int count = 0;
  EXPECT_EQ(element->GetParamCount(&count), kNotImplemented);
  EXPECT_EQ(element->SetParam(0, 1.0), kNotImplemented);

  // element is released twice, once for this AddRef and once for its query. The count then falls
  // by one per interface, and the wrapper must survive until arcLine, the last holder, lets go.
  EXPECT_EQ(element->AddRef(), 6u);
  EXPECT_EQ(element->Release(), 5u);
  EXPECT_EQ(element->Release(), 4u);
  EXPECT_EQ(unknown->Release(), 3u);
  EXPECT_EQ(topol->Release(), 2u);
  EXPECT_EQ(strip->Release(), 1u);
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(arcLine->Release(), 0u);
  EXPECT_EQ(deleted, 1);
  // The owning wrapper cleared the strip's members and released it.
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

TEST(StripWrapperLifeCycle, NonOwningWrapperLeavesTheStripToItsOwner) {
  auto* s = new MLineStrip();
  s->AddPoint(0, 0);
  s->AddPoint(2, 0);
  int deleted = 0;
  {
    void* pv = nullptr;
    auto* w = new MLineStripOI(s);
    // Even a non-owning wrapper holds a counted reference: one for the test and one for the
    // wrapper.
    EXPECT_EQ(s->GetRefCount(), 2u);
    ASSERT_EQ(w->QueryInterface(IID_IStripTopol, &pv), S_OK);
    auto* topol = static_cast<IStripTopol*>(pv);
    EXPECT_EQ(topol->Add(3, 0, VARIANT_TRUE), S_OK);
    // The query held the wrapper's only reference, so this Release frees it and also gives back
    // its reference on the strip, which returns to 1.
    EXPECT_EQ(topol->Release(), 0u);
  }
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(s->GetRefCount(), 1u);
  // GetCount counts segments, not points: (0,0), (2,0) and the added (3,0) make two.
  EXPECT_EQ(s->GetCount(), 2) << "the strip keeps what was built through the wrapper";
  // The test is the owner here, so it clears the members and drops the last reference itself, the
  // two steps an owning wrapper takes when it is freed.
  s->ClearAll();
  s->Release();
}

// Each query of the strip for IStrip or IStripTopol makes another wrapper;
// each is freed by its own last Release, the strip by its owner.
TEST(StripWrapperLifeCycle, StripQueriesGiveDistinctWrappersEachFreedByItsOwnRelease) {
  auto* s = new MLineStrip();
  s->AddPoint(0, 0);
  s->AddPoint(1, 0);
  void* a = nullptr;
  void* b = nullptr;
  void* t = nullptr;
  ASSERT_EQ(s->QueryInterface(IID_IStrip, &a), S_OK);
  ASSERT_EQ(s->QueryInterface(IID_IStrip, &b), S_OK);
  ASSERT_EQ(s->QueryInterface(IID_IStripTopol, &t), S_OK);
  EXPECT_NE(a, b);
  // One reference belongs to the test and one to each of the three wrappers.
  EXPECT_EQ(s->GetRefCount(), 4u);
  auto* first = static_cast<IStrip*>(a);
  auto* second = static_cast<IStrip*>(b);
  auto* topol = static_cast<IStripTopol*>(t);
  EXPECT_NE(Native(first), Native(second));
  EXPECT_EQ(Native(first)->GetStrip(), s);
  EXPECT_FALSE(Native(first)->OwnsStrip());

  EXPECT_EQ(first->Release(), 0u);
  EXPECT_EQ(s->GetRefCount(), 3u);
  EXPECT_TRUE(testutil::NoLeaksSoFar()) << "the first wrapper was freed by its own release";
  int joints = 0;
  EXPECT_EQ(second->GetJointCount(&joints), S_OK);
  EXPECT_EQ(joints, 2);
  // The point is added through one wrapper and counted through another. The joints go from 2 to 3
  // because both work on the same strip and neither keeps a copy.
  EXPECT_EQ(topol->Add(2, 0, VARIANT_TRUE), S_OK);
  EXPECT_EQ(second->GetJointCount(&joints), S_OK);
  EXPECT_EQ(joints, 3);
  EXPECT_EQ(second->Release(), 0u);
  EXPECT_EQ(topol->Release(), 0u);
  EXPECT_EQ(s->GetRefCount(), 1u);
  void* other = &joints;
  // The strip itself does not answer this interface, though its wrappers do; the output pointer is
  // cleared as well.
  EXPECT_EQ(s->QueryInterface(IID_IStripArcLine_Tul, &other), kNoInterface);
  EXPECT_EQ(other, nullptr);
  s->ClearAll();
  EXPECT_EQ(s->Release(), 0u);
}

TEST(StripTopology, DeleteAllDeletesElementsAndConnectors) {
  int deleted = 0;
  IStripArcLine_Tul* arcLine = NewArcLine(&deleted);
  auto* topol = Query<IStripTopol>(arcLine, IID_IStripTopol);
  for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}})
    EXPECT_EQ(topol->Add(x, y, VARIANT_TRUE), S_OK);
  // Four points give three segments, and closing adds the fourth, back to the first point.
  EXPECT_EQ(topol->CloseLoop(), S_OK);
  MLineStrip* s = Native(arcLine)->GetStrip();
  ASSERT_EQ(s->GetCount(), 4);
  EXPECT_EQ(topol->DeleteAll(), S_OK);
  EXPECT_EQ(s->GetCount(), 0);
  EXPECT_EQ(s->GetConnectorCount(), 0);
  EXPECT_TRUE(testutil::NoLeaksSoFar()) << "elements and connectors are deleted, not dropped";
  // The emptied strip builds again.
  EXPECT_EQ(topol->Add(5, 5, VARIANT_TRUE), S_OK);
  // A single point is a connector without a segment, so the connector count is 1 while no element
  // exists yet.
  EXPECT_EQ(s->GetConnectorCount(), 1);
  topol->Release();
  arcLine->Release();
  EXPECT_EQ(deleted, 1);
}

// The open strip (0,0) (1,0) (2,0) (3,0): three elements, four joints.
class OpenStrip : public ::testing::Test {
 protected:
  // All three pointers lead to one wrapper and each holds its own reference, so TearDown has to
  // release all three.
  void SetUp() override {
    m_arcLine = NewArcLine(&m_deleted);
    AddPoints(m_arcLine, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    m_strip = Query<IStrip>(m_arcLine, IID_IStrip);
    m_topol = Query<IStripTopol>(m_arcLine, IID_IStripTopol);
  }
  void TearDown() override {
    m_topol->Release();
    m_strip->Release();
    // This must be the last reference. A test that keeps an extra one on the wrapper fails here,
    // with a non-zero result and m_deleted still 0.
    EXPECT_EQ(m_arcLine->Release(), 0u);
    EXPECT_EQ(m_deleted, 1);
  }
  // Borrows the strip without a reference; the result is valid only until TearDown frees the
  // owning wrapper.
  MLineStrip& S() { return *Native(m_strip)->GetStrip(); }
  int m_deleted = 0;
  IStripArcLine_Tul* m_arcLine = nullptr;
  IStrip* m_strip = nullptr;
  IStripTopol* m_topol = nullptr;
};

struct ElementCase {
  const char* name;
  int index;
  // Tested for non-zero, not for VARIANT_TRUE: the last_segment case passes 1 and still gets a
  // segment.
  VARIANT_BOOL segment;
  HRESULT expected;
  double x;  // joints: the point's x; segments: the first end's x
};

TEST_F(OpenStrip, GetElementAnswersSegmentsAndJointsByIndex) {
  // With three elements the segments run from 0 to 2 and the joints from 0 to 3, so index 3 is
  // valid only for a joint and gives the end of the last segment. The wrapper answers an index
  // past the end with kBadIndex but a negative one with kNoObject.
  const ElementCase cases[] = {
      {"first_segment", 0, VARIANT_TRUE, S_OK, 0},
      {"last_segment", 2, 1, S_OK, 2},
      {"segment_past_end", 3, VARIANT_TRUE, kBadIndex, 0},
      {"negative_segment", -1, VARIANT_TRUE, kNoObject, 0},
      {"first_joint", 0, VARIANT_FALSE, S_OK, 0},
      {"joint_at_element_count_is_last", 3, VARIANT_FALSE, S_OK, 3},
      {"joint_past_element_count", 4, VARIANT_FALSE, kBadIndex, 0},
      {"negative_joint", -1, VARIANT_FALSE, kNoObject, 0},
  };
  int joints = 0;
  EXPECT_EQ(m_strip->GetJointCount(&joints), S_OK);
  EXPECT_EQ(joints, 4);
  for (const ElementCase& c : cases) {
    SCOPED_TRACE(c.name);
    IElement* e = nullptr;
    ASSERT_EQ(m_strip->GetElement(c.index, c.segment, &e), c.expected);
    if (c.expected != S_OK) {
      EXPECT_EQ(e, nullptr);
      continue;
    }
    ASSERT_NE(e, nullptr);
    if (c.segment != 0) {
      EXPECT_EQ(ClassOf(e), "2DLine");
      auto* line = Query<ILine2D>(e, IID_ILine2D);
      // No case expects -1, so a GetEnd that succeeds without writing would be noticed.
      double x = -1, y = -1;
      EXPECT_EQ(line->GetEnd(0, &x, &y), S_OK);
      EXPECT_EQ(x, c.x);
      line->Release();
    } else {
      EXPECT_EQ(ClassOf(e), "2DPoint");
      auto* p = static_cast<Point2DOI*>(GetNativeObject(e, RUNTIME_CLASS(Point2DOI)));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->GetStrip(), nullptr) << "no strip check through the wrapper";
      double x = -1;
      EXPECT_EQ(e->GetParam(0, &x), S_OK);
      EXPECT_EQ(x, c.x);
    }
    // The element wrapper has a count of its own. The line query above was already released, so
    // this is its last reference.
    EXPECT_EQ(e->Release(), 0u);
  }
  // Starts as true so that the false read afterwards must have been written by the call.
  VARIANT_BOOL closed = VARIANT_TRUE;
  EXPECT_EQ(m_strip->IsClosed(&closed), S_OK);
  EXPECT_EQ(closed, VARIANT_FALSE);
  EXPECT_EQ(m_strip->IsClosed(nullptr), kBadArg);
}

TEST_F(OpenStrip, OnlyExactlyTrueAddsAnArcAtTheHead) {
  IElement* p = nullptr;
  // The first flag asks for an arc and the second for the head. Both are 1 here, which counts as
  // neither, unlike the segment flag of GetElement, where any non-zero value will do.
  ASSERT_EQ(m_arcLine->AddPoint(4, 1, 1, 1, &p), S_OK);
  p->Release();
  ASSERT_EQ(m_arcLine->AddPoint(-1, 1, VARIANT_TRUE, VARIANT_FALSE, &p), S_OK);
  p->Release();
  ASSERT_EQ(m_arcLine->AddPoint(5, 1, VARIANT_FALSE, VARIANT_TRUE, &p), S_OK);
  p->Release();
  ASSERT_EQ(S().GetCount(), 6);
  // 1 is not VARIANT_TRUE: a line at the tail; -1: an arc; the head only
  // for -1.
  EXPECT_FALSE(S().GetElement(0)->IsKindOf(RUNTIME_CLASS(MArc)));
  // The head insertion moves every earlier segment up by one: the new line from (5,1) is element
  // 0, the three original ones are 1 to 3, the line to (4,1) is 4 and the arc to (-1,1) is 5.
  EXPECT_EQ(S().GetElement(0)->GetP()->m_x, 5);
  EXPECT_FALSE(S().GetElement(4)->IsKindOf(RUNTIME_CLASS(MArc)));
  EXPECT_TRUE(S().GetElement(5)->IsKindOf(RUNTIME_CLASS(MArc)));
  EXPECT_EQ(S().GetElement(5)->GetQ()->m_x, -1);
}

TEST_F(OpenStrip, DeletePointAndLineTakeOnlyThisLibrarysWrappers) {
  IElement* joint = nullptr;
  IElement* segment = nullptr;
  ASSERT_EQ(m_strip->GetElement(3, VARIANT_FALSE, &joint), S_OK);
  ASSERT_EQ(m_strip->GetElement(0, VARIANT_TRUE, &segment), S_OK);
  auto* line = Query<ILine2D>(segment, IID_ILine2D);
  EXPECT_EQ(m_arcLine->DeletePoint(nullptr), kBadArg);
  EXPECT_EQ(m_arcLine->DeletePoint(segment), kBadArg) << "a line wrapper is not a point";
  // The strip wrapper answers IElement too, so the argument type alone does not prove that it is a
  // point; the call must look at the object behind it.
  IElement* self = Query<IElement>(m_strip, IID_IElement);
  EXPECT_EQ(m_arcLine->DeletePoint(self), kBadArg);
  self->Release();
  EXPECT_EQ(m_arcLine->DeleteLine(nullptr), kBadArg);
  EXPECT_EQ(S().GetCount(), 3);

  // Removing the end joint (3,0) takes its segment along: 3 segments and 4 connectors become 2 and
  // 3. The joint wrapper outlives the removal and is still released by the test.
  EXPECT_EQ(m_arcLine->DeletePoint(joint), S_OK);
  joint->Release();
  EXPECT_EQ(S().GetCount(), 2);
  EXPECT_EQ(S().GetConnectorCount(), 3);
  // Removing the first segment also removes the free end (0,0), which leaves the one segment from
  // (1,0) to (2,0).
  EXPECT_EQ(m_arcLine->DeleteLine(line), S_OK);
  line->Release();
  segment->Release();
  EXPECT_EQ(S().GetCount(), 1);
  EXPECT_EQ(S().GetConnectorCount(), 2);
  EXPECT_EQ(S().GetElement(0)->GetP()->m_x, 1);
}

TEST_F(OpenStrip, TopologyEditsCheckIndices) {
  // The valid segment indices are 0 to 2. The count checked after these calls shows that refused
  // edits leave the strip as it was.
  EXPECT_EQ(m_topol->Break(-1), kBadIndex);
  EXPECT_EQ(m_topol->Break(3), kBadIndex);
  EXPECT_EQ(m_topol->Delete(3, VARIANT_TRUE), kBadIndex);
  EXPECT_EQ(m_topol->Delete(-1, VARIANT_FALSE), kBadIndex);
  EXPECT_EQ(m_topol->SetType(3, eSegmTypeArc), kBadIndex);
  EXPECT_EQ(S().GetCount(), 3);

  // The flag is 1, not VARIANT_TRUE. The strip (1,0) (2,0) (3,0) remains, and deleting joint 0
  // next leaves (2,0) (3,0).
  EXPECT_EQ(m_topol->Delete(0, 1), S_OK);
  EXPECT_EQ(S().GetCount(), 2);
  EXPECT_EQ(S().GetElement(0)->GetP()->m_x, 1);
  EXPECT_EQ(m_topol->Delete(0, VARIANT_FALSE), S_OK);
  EXPECT_EQ(S().GetCount(), 1);
  EXPECT_EQ(S().GetConnectorCount(), 2);
  EXPECT_EQ(m_topol->Add(7, 0, 0), S_OK);
  EXPECT_EQ(S().GetConnector(0)->m_x, 7) << "tail 0 adds at the head";
}

TEST_F(OpenStrip, ClosedStripRefusesPointsAndCloseStripAgainGivesNoLink) {
  ILine2D* link = nullptr;
  ASSERT_EQ(m_arcLine->CloseStrip(VARIANT_FALSE, &link), S_OK);
  ASSERT_NE(link, nullptr);
  double x = -1, y = -1;
  // The closing link runs from the tail (3,0) to the head (0,0), so its end 0 has x = 3 and its
  // end 1 has x = 0.
  EXPECT_EQ(link->GetEnd(0, &x, &y), S_OK);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(link->GetEnd(1, &x, &y), S_OK);
  EXPECT_EQ(x, 0);
  link->Release();
  VARIANT_BOOL closed = VARIANT_FALSE;
  EXPECT_EQ(m_strip->IsClosed(&closed), S_OK);
  EXPECT_EQ(closed, VARIANT_TRUE);

  // A non-null marker shows that closing a closed strip writes null while still returning S_OK.
  // The marker is no real interface and must never be released.
  link = reinterpret_cast<ILine2D*>(&closed);
  EXPECT_EQ(m_arcLine->CloseStrip(VARIANT_FALSE, &link), S_OK);
  EXPECT_EQ(link, nullptr);
  IElement* p = reinterpret_cast<IElement*>(&closed);
  EXPECT_EQ(m_arcLine->AddPoint(9, 9, VARIANT_FALSE, VARIANT_FALSE, &p), kNoObject);
  // The two interfaces refuse the point with different codes. This one has its top bit clear, so a
  // SUCCEEDED test would not notice the refusal.
  EXPECT_EQ(m_topol->Add(9, 9, VARIANT_TRUE), static_cast<HRESULT>(0x0801A001));
  // Still the four original joints: the link reuses the end points, and neither refused call added
  // one.
  EXPECT_EQ(S().GetConnectorCount(), 4);
  EXPECT_EQ(m_arcLine->Clear(), S_OK);
  EXPECT_EQ(S().GetConnectorCount(), 0);
}

TEST(StripTopology, BreakSplitsInTheMiddleAndSetTypeMakesAnArc) {
  int deleted = 0;
  IStripArcLine_Tul* arcLine = NewArcLine(&deleted);
  AddPoints(arcLine, {{0, 0}, {4, 2}});
  auto* topol = Query<IStripTopol>(arcLine, IID_IStripTopol);
  MLineStrip& s = *Native(arcLine)->GetStrip();
  EXPECT_EQ(topol->Break(0), S_OK);
  ASSERT_EQ(s.GetCount(), 2);
  // Both halves share one point object, not two equal ones. It is the midpoint of (0,0) and (4,2),
  // which is (2,1).
  EXPECT_EQ(s.GetElement(0)->GetQ(), s.GetElement(1)->GetP());
  EXPECT_DOUBLE_EQ(s.GetElement(0)->GetQ()->m_x, 2);
  EXPECT_DOUBLE_EQ(s.GetElement(0)->GetQ()->m_y, 1);

  MLine* before = s.GetElement(1);
  // The end point is kept before SetType, which puts a new element object at this index; the check
  // compares only the point, not the old line.
  Point2D* q = before->GetQ();
  EXPECT_EQ(topol->SetType(1, eSegmTypeArc), S_OK);
  MLine* after = s.GetElement(1);
  EXPECT_TRUE(after->IsKindOf(RUNTIME_CLASS(MArc)));
  EXPECT_EQ(after->GetQ(), q) << "the arc takes over the line's ends";
  EXPECT_EQ(after->GetP(), s.GetElement(0)->GetQ());
  EXPECT_EQ(topol->SetType(1, eSegmTypeLine), S_OK);
  EXPECT_FALSE(s.GetElement(1)->IsKindOf(RUNTIME_CLASS(MArc)));
  topol->Release();
  arcLine->Release();
  EXPECT_EQ(deleted, 1);
}

// ---------------------------------------------------------------- geometry

struct Shape {
  const char* name;
  bool halfDisc;  // else the square
};

class StripWrapperGeometry : public ::testing::TestWithParam<Frame> {};

// Built through the interfaces in frame units: the square (0, 0)-(2, 2) and
// the upper half disc of radius 2 about (0, 0), both counter-clockwise;
// length, orientation (and after Reverse), locations, the nearest point and
// the samples.
TEST_P(StripWrapperGeometry, SquareAndHalfDisc) {
  const Frame& f = GetParam();
  // f.X and f.Y map unit coordinates into the frame and f.s scales lengths, so the radius 2
  // becomes 2 * f.s, and every expected length or distance below carries the same factor.
  const double r = 2 * f.s;
  for (const Shape& shape : {Shape{"square", false}, Shape{"half_disc", true}}) {
    SCOPED_TRACE(shape.name);
    int deleted = 0;
    IStripArcLine_Tul* s = NewArcLine(&deleted);
    double length = 0;
    if (!shape.halfDisc) {
      AddPoints(s, {{f.X(0), f.Y(0)}, {f.X(2), f.Y(0)}, {f.X(2), f.Y(2)}, {f.X(0), f.Y(2)}});
      ILine2D* link = nullptr;
      ASSERT_EQ(s->CloseStrip(VARIANT_FALSE, &link), S_OK);
      ASSERT_NE(link, nullptr);
      link->Release();
      length = 8 * f.s;
    } else {
      // An arc from (2, 0) counter-clockwise to (-2, 0), then the diameter.
      AddPoints(s, {{f.X(2), f.Y(0)}});
      IElement* p = nullptr;
      ASSERT_EQ(s->AddPoint(f.X(-2), f.Y(0), VARIANT_TRUE, VARIANT_FALSE, &p), S_OK);
      p->Release();
      auto* strip = Query<IStrip>(s, IID_IStrip);
      IElement* arc = nullptr;
      ASSERT_EQ(strip->GetElement(0, VARIANT_TRUE, &arc), S_OK);
      EXPECT_EQ(ClassOf(arc), "2DArc");
      // Parameter 0 of the arc is its curvature, 1 / r. The chord from (2,0) to (-2,0) equals the
      // diameter 2 * r, so the arc is exactly a half circle. The edit stays in the strip after the
      // arc wrapper is released.
      EXPECT_EQ(arc->SetParam(0, 1 / r), S_OK);
      arc->Release();
      strip->Release();
      ILine2D* link = nullptr;
      ASSERT_EQ(s->CloseStrip(VARIANT_FALSE, &link), S_OK);
      ASSERT_NE(link, nullptr);
      link->Release();
      // Half the circumference plus the diameter: with f.s = 1 and r = 2 that is 2 * pi + 4, about
      // 10.28.
      length = std::numbers::pi * r + 2 * r;
    }
    // The allowance grows with the frame's magnitude, because the rounding error of doubles grows
    // with the size of the coordinates.
    const double tol = 1e-12 * f.Magnitude(4);
    double got = 0;
    EXPECT_EQ(s->GetLength(&got), S_OK);
    EXPECT_NEAR(got, length, tol);
    // A null output is accepted here, whereas IsClosed answers it with kBadArg.
    EXPECT_EQ(s->GetLength(nullptr), S_OK);
    Tul3State ccw = tulUnknown;
    EXPECT_EQ(s->GetOrientation(&ccw), S_OK);
    EXPECT_EQ(ccw, tulTrue);

    EPointLocation2D where = ePointLocation2DUnknown;
    // One pair of points serves both shapes: (1,1) is the square's centre and lies about 1.41 from
    // the disc's centre, inside the radius 2, while (1,-1) is below the bottom side of both.
    EXPECT_EQ(s->GetPointLocation(f.X(1), f.Y(1), &where), S_OK);
    EXPECT_EQ(where, ePointLocation2DInside);
    EXPECT_EQ(s->GetPointLocation(f.X(1), f.Y(-1), &where), S_OK);
    EXPECT_EQ(where, ePointLocation2DOutsnside);

    // Above the top: the square's top side lies 1 below, the half disc's
    // arc 3 - 2 below.
    Tul2D nearest{};
    double dist = 0;
    EXPECT_EQ(s->GetDistPoint(f.X(0), f.Y(3), &nearest, &dist), S_OK);
    EXPECT_NEAR(dist, f.s, tol);
    // The nearest point is (0,2) for both shapes: the square's upper left corner and the top of
    // the arc.
    EXPECT_NEAR(nearest.x[0], f.X(0), tol);
    EXPECT_NEAR(nearest.x[1], f.Y(2), tol);
    EXPECT_EQ(s->GetDistPoint(f.X(0), f.Y(3), nullptr, nullptr), S_OK);

    IArrayNum* samples = nullptr;
    ASSERT_EQ(s->Sample(1e-3 * f.s, &samples), S_OK);
    int n = 0;
    EXPECT_EQ(samples->GetCount(&n), S_OK);
    // The samples are a flat list x0, y0, x1, y1 and so on, so the count is even and four corners
    // give 8 numbers.
    EXPECT_EQ(n % 2, 0);
    // The square's four corners (a closed strip repeats none); arcs with
    // chords below 0.01 are not subdivided.
    if (!shape.halfDisc)
      EXPECT_EQ(n, 8);
    else
      EXPECT_GE(n, f.s >= 1 ? 16 : 2);
    double x = 0;
    EXPECT_EQ(samples->GetAt(0, &x), S_OK);
    // Sampling begins at the first point added, (2,0) for the half disc and (0,0) for the square.
    EXPECT_NEAR(x, shape.halfDisc ? f.X(2) : f.X(0), tol);
    for (int i = 0; i + 1 < n; i += 2) {
      double px = 0, py = 0, off = 1;
      ASSERT_EQ(samples->GetAt(i, &px), S_OK);
      ASSERT_EQ(samples->GetAt(i + 1, &py), S_OK);
      // Only the distance is wanted, so the nearest point is passed as null; either output can be
      // left out.
      EXPECT_EQ(s->GetDistPoint(px, py, nullptr, &off), S_OK);
      EXPECT_LE(off, 1e-9 * f.Magnitude(4)) << "sample " << i / 2 << " lies on the strip";
    }
    EXPECT_EQ(samples->Release(), 0u);

    // Reversing turns counter-clockwise into clockwise but must leave the length alone.
    EXPECT_EQ(s->Reverse(), S_OK);
    EXPECT_EQ(s->GetOrientation(&ccw), S_OK);
    EXPECT_EQ(ccw, tulFalse);
    EXPECT_EQ(s->GetLength(&got), S_OK);
    EXPECT_NEAR(got, length, tol);
    // Zero here also shows that the strip interface queried for the half disc was given back.
    EXPECT_EQ(s->Release(), 0u);
    EXPECT_EQ(deleted, 1);
  }
}

// GoogleTest accepts only unique names of letters, digits and underscores here, so each frame's
// Id() has to be one.
INSTANTIATE_TEST_SUITE_P(Frames, StripWrapperGeometry, ::testing::ValuesIn(testutil::Frames()),
                         [](const ::testing::TestParamInfo<Frame>& param) { return param.param.Id(); });

TEST(StripWrapperGeometryErrors, LoopCrossingItselfHasNoOrientation) {
  int deleted = 0;
  IStripArcLine_Tul* s = NewArcLine(&deleted);
  // The sides (0,0)-(2,2) and (2,0)-(0,2) cross at (1,1). The two halves turn opposite ways and
  // their signed areas cancel to 0, so neither direction fits.
  AddPoints(s, {{0, 0}, {2, 2}, {2, 0}, {0, 2}});
  ILine2D* link = nullptr;
  ASSERT_EQ(s->CloseStrip(VARIANT_FALSE, &link), S_OK);
  link->Release();
  // Starts as tulTrue so that tulUnknown must come from the call, which still returns S_OK.
  Tul3State ccw = tulTrue;
  EXPECT_EQ(s->GetOrientation(&ccw), S_OK);
  EXPECT_EQ(ccw, tulUnknown);
  EXPECT_EQ(s->Release(), 0u);
  EXPECT_EQ(deleted, 1);
}

// ---------------------------------------------------------------- the strip's own parts

// (0,0) to (2,0) by an arc of radius 1, then a line to (3,0): the arc's end
// cannot move farther than the diameter from its start.
class StripWithArc : public ::testing::Test {
 protected:
  void SetUp() override {
    m_strip = new MLineStrip();
    m_strip->AddPoint(0, 0);
    ASSERT_NE(m_strip->AddArc(2, 0, 1.0), nullptr);
    m_strip->AddPoint(3, 0);
  }
  void TearDown() override {
    // The test holds the strip directly, without an owning wrapper. A count of 1 shows that every
    // wrapper made from it has returned its reference.
    EXPECT_EQ(m_strip->GetRefCount(), 1u);
    m_strip->ClearAll();
    m_strip->Release();
  }
  MLineStrip* m_strip = nullptr;
};

TEST_F(StripWithArc, OwnStripPartChecksIndicesAndPointers) {
  // The part is borrowed: GetStripPart adds no reference, so it is not released here.
  IStrip* part = m_strip->GetStripPart();
  EXPECT_EQ(part->GetJointCount(nullptr), kBadArg);
  EXPECT_EQ(part->IsClosed(nullptr), kBadArg);
  int joints = 0;
  EXPECT_EQ(part->GetJointCount(&joints), S_OK);
  EXPECT_EQ(joints, 3);
  IElement* e = nullptr;
  // The strip's own part answers a negative index with kBadIndex, where a wrapper gives kNoObject.
  // Two segments and three joints make 2 and 3 the first indices past the end.
  EXPECT_EQ(part->GetElement(-1, VARIANT_TRUE, &e), kBadIndex);
  EXPECT_EQ(part->GetElement(-1, VARIANT_FALSE, &e), kBadIndex);
  EXPECT_EQ(part->GetElement(2, VARIANT_TRUE, &e), kBadIndex);
  EXPECT_EQ(part->GetElement(3, VARIANT_FALSE, &e), kBadIndex);
  ASSERT_EQ(part->GetElement(0, VARIANT_TRUE, &e), S_OK);
  EXPECT_EQ(ClassOf(e), "2DArc");
  EXPECT_EQ(e->Release(), 0u);
  EXPECT_EQ(m_strip->GetRefCount(), 1u) << "a segment wrapper holds no strip reference";
  // Its QueryInterface is the strip's: IStrip gives a new wrapper.
  auto* wrapper = Query<IStrip>(part, IID_IStrip);
  EXPECT_NE(static_cast<void*>(wrapper), static_cast<void*>(part));
  EXPECT_EQ(Native(wrapper)->GetStrip(), m_strip);
  EXPECT_EQ(wrapper->Release(), 0u);
}

TEST_F(StripWithArc, JointFromTheStripSpringsBackWhereTheStripRefusesAndFromTheWrapperDoesNot) {
  IElement* joint = nullptr;
  ASSERT_EQ(m_strip->GetStripPart()->GetElement(1, VARIANT_FALSE, &joint), S_OK);
  EXPECT_EQ(m_strip->GetRefCount(), 2u) << "the point wrapper holds the strip";
  auto* p = static_cast<Point2DOI*>(GetNativeObject(joint, RUNTIME_CLASS(Point2DOI)));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetStrip(), m_strip->GetStripIntern());
  // Moving x to 5 would put the joint 5 from the arc's start, beyond the diameter 2. The refusal
  // comes back as a code with its top bit clear, so the value has to be compared. The later move
  // to 1.5 fits and is kept.
  EXPECT_EQ(joint->SetParam(0, 5.0), static_cast<HRESULT>(0x0801A001));
  EXPECT_EQ(m_strip->GetConnector(1)->m_x, 2) << "the arc cannot span 5: the point springs back";
  EXPECT_EQ(joint->SetParam(0, 1.5), S_OK);
  EXPECT_EQ(m_strip->GetConnector(1)->m_x, 1.5);
  EXPECT_EQ(joint->Release(), 0u);
  EXPECT_EQ(m_strip->GetRefCount(), 1u);

  void* pv = nullptr;
  ASSERT_EQ(m_strip->QueryInterface(IID_IStrip, &pv), S_OK);
  auto* strip = static_cast<IStrip*>(pv);
  ASSERT_EQ(strip->GetElement(1, VARIANT_FALSE, &joint), S_OK);
  // The same move succeeds here, because a joint read through a wrapper carries no strip to check
  // against.
  EXPECT_EQ(joint->SetParam(0, 5.0), S_OK);
  EXPECT_EQ(m_strip->GetConnector(1)->m_x, 5) << "no strip check through the wrapper";
  joint->Release();
  EXPECT_EQ(strip->Release(), 0u);
}

TEST_F(StripWithArc, MetricsPartSharesTheStripCountAndComputesNothing) {
  IMetrics64* metrics = Query<IMetrics64>(m_strip->GetMetrics(), IID_IMetrics64);
  EXPECT_EQ(metrics, m_strip->GetMetrics());
  EXPECT_EQ(m_strip->GetRefCount(), 2u);
  // The odd starting values -7, -3 and 5 show that these calls leave their outputs untouched. dist
  // does so even though it returns S_OK, so its result code alone does not mean a distance was
  // computed.
  double d = -7;
  IRelation64* nearest = nullptr;
  EXPECT_EQ(metrics->dist(metrics, nullptr, &nearest, &d), S_OK);
  EXPECT_EQ(d, -7);
  EXPECT_EQ(nearest, nullptr);
  VynPoint a{}, b{};
  int where = -3;
  VARIANT_BOOL closer = 5;
  EXPECT_EQ(metrics->GetDimensions(&a, &b), kNotImplemented);
  EXPECT_EQ(metrics->GetPointLocation(&a, &where), kNotImplemented);
  EXPECT_EQ(metrics->IsCloserThan(metrics, 1.0, nullptr, &closer), kNotImplemented);
  EXPECT_EQ(where, -3);
  EXPECT_EQ(closer, 5);
  auto* unknown = Query<IUnknown>(metrics, IID_IUnknown);
  // The metrics part reports the strip's own IUnknown, so both count as one COM object and share
  // one reference count.
  EXPECT_EQ(static_cast<void*>(unknown), static_cast<void*>(m_strip->GetStripIntern()));
  void* pv = &d;
  EXPECT_EQ(metrics->QueryInterface(IID_IStripArcLine_Tul, &pv), kNoInterface);
  EXPECT_EQ(pv, nullptr);
  EXPECT_EQ(metrics->QueryInterface(IID_IMetrics64, nullptr), kBadArg);
  unknown->Release();
  metrics->Release();
}

TEST(StripWrapperLifeCycle, WrapperWithoutStripAnswersNoObject) {
  // No strip is attached, yet the wrapper still answers queries and counts references; only calls
  // that need the strip fail.
  auto* w = new MLineStripOI();
  auto* s = Query<IStrip>(w, IID_IStrip);
  int count = 0;
  EXPECT_EQ(s->GetJointCount(&count), kNoObject);
  IElement* e = nullptr;
  // The missing strip is reported as kNoObject, not as a bad index, although index 0 does not
  // exist either.
  EXPECT_EQ(s->GetElement(0, VARIANT_TRUE, &e), kNoObject);
  auto* topol = Query<IStripTopol>(s, IID_IStripTopol);
  EXPECT_EQ(topol->DeleteAll(), kNoObject);
  topol->Release();
  // Freeing the wrapper must also work when there is no strip to give back.
  EXPECT_EQ(s->Release(), 0u);
}

}  // namespace
}  // namespace Ovo
