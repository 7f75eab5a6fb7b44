// The strip-element, arc, infinite-line and frame wrappers: client life cycles,
// element parameters of lines and arcs, copies, the line operations (signed
// parameters of nearest points) at every frame, the axis setters, frame
// comparison under a filter, and conversions of points, frames, this
// library's lines and lines of other libraries.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "geometry/arcs/MArc.h"
#include "interfaces/ComWrapper.h"
#include "platform/comimpl.h"
#include "scene/com/ArcOI.h"
#include "scene/com/Frame2dOI.h"
#include "scene/com/Lineal2dOI.h"
#include "scene/com/MLineOI.h"
#include "tests/support/Frames.h"
#include "tulbl64/modules.h"
#include "tulbl64/vynstring.h"
#include "tulbl64/wrappers.h"

namespace Ovo {
namespace {

using testutil::Frame;

// Expected for null pointers and for values that cannot be used, such as a zero direction or a
// zero tolerance.
constexpr HRESULT kBadArg = static_cast<HRESULT>(0x8002000Fu);
// Expected from a wrapper that holds no line, frame or arc. ArcOI also gives it when asked to copy
// from something that is not an arc.
constexpr HRESULT kNoObject = static_cast<HRESULT>(0x8000FFFFu);
// Goes with an out pointer set to null, which the tests check by filling it beforehand.
constexpr HRESULT kNoInterface = static_cast<HRESULT>(0x80004002u);

// Returns a reference the caller must release. A new wrapper starts without references, so the one
// taken here is its first and the matching Release deletes it. The cast from void* is unchecked: T
// must be the interface that iid yields. A failed query is reported but the test goes on with a
// null pointer.
template <class T>
T* Query(RefObj* w, REFIID iid) {
  void* pv = nullptr;
  EXPECT_EQ(w->QueryInterface(iid, &pv), S_OK);
  return static_cast<T*>(pv);
}

Ovo2D R(double x, double y) { return Ovo2D{{x, y}}; }

// The counter belongs to the test, so it can still be read after the last Release has deleted the
// wrapper.
struct CountedLineOI : Lineal2dOI {
  explicit CountedLineOI(int* deleted) : Lineal2dOI(true), m_pDeleted(deleted) {}
  ~CountedLineOI() override { ++*m_pDeleted; }
  int* m_pDeleted;
};
struct CountedFrameOI : Frame2dOI {
  explicit CountedFrameOI(int* deleted) : m_pDeleted(deleted) {}
  ~CountedFrameOI() override { ++*m_pDeleted; }
  int* m_pDeleted;
};

// A line wrapper made through the interface, with origin and direction.
ILine2d_Ovo* MakeLine(double ox, double oy, double dx, double dy) {
  // The returned line owns its wrapper through one reference; forgetting the Release leaks both.
  auto* l = Query<ILine2d_Ovo>(new Lineal2dOI(true), IID_ILine2d_Ovo);
  Ovo2D o = R(ox, oy), d = R(dx, dy);
  EXPECT_EQ(l->Init(&o, &d), S_OK);
  return l;
}

}  // namespace

// ---------------------------------------------------------------- Lineal2dOI

TEST(Lineal2dOI, ClientLifeCycle) {
  int deleted = 0;
  auto* w = new CountedLineOI(&deleted);
  auto* l = Query<ILine2d_Ovo>(w, IID_ILine2d_Ovo);
  // Two, because Query took the first reference.
  EXPECT_EQ(l->AddRef(), 2u);
  EXPECT_EQ(l->Release(), 1u);
  // The native object is returned without a reference, as the unchanged count below shows, so it
  // must not be used after the wrapper goes.
  EXPECT_EQ(GetNativeObject(l, RUNTIME_CLASS(Lineal2dOI)), static_cast<CObject*>(w));
  EXPECT_EQ(GetNativeObject(l, RUNTIME_CLASS(Frame2dOI)), nullptr);
  EXPECT_EQ(w->GetRefCount(), 1);
  // Filled with a non-null value, so the check below proves that a refused query clears the
  // pointer.
  void* pv = &deleted;
  EXPECT_EQ(l->QueryInterface(IID_IFrame2d_Ovo, &pv), kNoInterface);
  EXPECT_EQ(pv, nullptr);
  ILine2d_Ovo* clone = nullptr;
  EXPECT_EQ(l->Clone(&clone), S_OK);
  ASSERT_NE(clone, nullptr);
  // A clone gets its own line; sharing one would let a change to either show in both.
  EXPECT_NE(Lineal2dOI::GetLineOf(clone), w->GetLine());
  // The clone arrives with exactly one reference, which is the caller's.
  EXPECT_EQ(clone->Release(), 0u);
  EXPECT_EQ(l->Release(), 0u);
  EXPECT_EQ(deleted, 1);
}

TEST(Lineal2dOI, CopiesTakeTheirOwnLine) {
  Lineal2dOI a(true);
  Ovo2D o = R(1, 2);
  // Wrappers on the stack are used through their interface member, without QueryInterface: a
  // counted reference would delete the wrapper at its last Release.
  a.m_xLine2d_Ovo.SetOrigin(&o);
  {
    Lineal2dOI b(a);
    ASSERT_NE(b.GetLine(), a.GetLine());
    Ovo2D moved = R(9, 9);
    // The copy is changed and destroyed while the original lives, so a shared line would show up
    // as a moved origin or a dead object.
    b.m_xLine2d_Ovo.SetOrigin(&moved);
  }
  Ovo2D back = R(0, 0);
  EXPECT_EQ(a.m_xLine2d_Ovo.GetOrigin(&back), S_OK);
  EXPECT_EQ(back.x[0], 1);
  EXPECT_EQ(back.x[1], 2);
  // The default constructor makes a wrapper without a line, and its copy has none either.
  Lineal2dOI none;
  Lineal2dOI noneCopy(none);
  EXPECT_EQ(noneCopy.GetLine(), nullptr);
}

TEST(Lineal2dOI, InitFromTwoEnds) {
  Lineal2dOI w(true);
  auto& l = w.m_xLine2d_Ovo;
  Ovo2D e0 = R(1, 1), e1 = R(4, 5), d = R(0, 0);
  // The direction runs from the first end to the second at unit length: (4, 5) - (1, 1) = (3, 4),
  // length 5, giving (0.6, 0.8).
  EXPECT_EQ(l.Init1(&e0, &e1), S_OK);
  EXPECT_EQ(l.GetDirection(&d), S_OK);
  EXPECT_DOUBLE_EQ(d.x[0], 0.6);
  EXPECT_DOUBLE_EQ(d.x[1], 0.8);
  // Coincident ends give no direction and are refused.
  EXPECT_EQ(l.Init1(&e1, &e1), kBadArg);
  EXPECT_EQ(l.Init1(nullptr, &e1), kBadArg);
  // A zero direction is refused and the origin stays set.
  Ovo2D o = R(7, 7), zero = R(0, 0);
  EXPECT_EQ(l.Init(&o, &zero), kBadArg);
  EXPECT_EQ(l.GetOrigin(&d), S_OK);
  EXPECT_EQ(d.x[0], 7);
  // SetDirection takes a zero vector as it is.
  EXPECT_EQ(l.SetDirection(&zero), S_OK);
  Ovo2D scaled = R(0, 3);
  // A non-zero vector is scaled to unit length, so (0, 3) reads back as (0, 1).
  EXPECT_EQ(l.SetDirection(&scaled), S_OK);
  EXPECT_EQ(l.GetDirection(&d), S_OK);
  EXPECT_DOUBLE_EQ(d.x[1], 1.0);
}

TEST(Lineal2dOI, DistanceGivesTheSignedParameterAtEveryFrame) {
  struct Case {
    const char* name;
    // For t = 4 and k = 3 the point is (1 + 2.4 - 2.4, 1 + 3.2 + 1.8) = (1, 6) before the frame is
    // applied. Its nearest point on the line is (3.4, 4.2), the parameter 4 and the distance 3.
    double t, k;  // the point origin + t direction + k left normal
  } const cases[] = {
      {"ahead, on the left", 4, 3},
      {"behind the origin", -2, 1},
      {"behind, on the right", -7.5, -2},
      {"abreast of the origin", 0, -2},
  };
  // The normal is the direction turned a quarter to the left. Both have length 1, so t and k are
  // true distances and can be compared with the results directly.
  const double dx = 0.6, dy = 0.8, nx = -0.8, ny = 0.6;
  for (const Frame& f : testutil::Frames()) {
    // The origin goes through the frame but the direction does not. The parameter is a length
    // along a unit direction, so the expected values are multiplied by the frame's scale.
    ILine2d_Ovo* l = MakeLine(f.X(1), f.Y(1), dx, dy);
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.name) + " at " + f.Name());
      Ovo2D p = R(f.X(1 + k.t * dx + k.k * nx), f.Y(1 + k.t * dy + k.k * ny));
      Ovo2D nearest = R(0, 0);
      double param = 0, dist = 0;
      EXPECT_EQ(l->GetDistance(&p, &nearest, &param, &dist), S_OK);
      // The tolerance comes from the frame, as a single fixed one would not suit every scale.
      const double tol = f.Tol(10);
      EXPECT_NEAR(param, k.t * f.s, tol);
      // The distance has no sign: k = -2 and k = 2 both give 2. Only the parameter tells ahead
      // from behind.
      EXPECT_NEAR(dist, std::fabs(k.k) * f.s, tol);
      EXPECT_NEAR(nearest.x[0], f.X(1 + k.t * dx), tol);
      EXPECT_NEAR(nearest.x[1], f.Y(1 + k.t * dy), tol);
    }
    Ovo2D p = R(0, 0);
    // The point is required, while the three outputs may each be null.
    EXPECT_EQ(l->GetDistance(nullptr, &p, nullptr, nullptr), kBadArg);
    EXPECT_EQ(l->GetDistance(&p, nullptr, nullptr, nullptr), S_OK);
    l->Release();
  }
}

TEST(Lineal2dOI, PointLocationMapsToTheTypeLibrarysNumbers) {
  // The line is the x axis pointing to +x, so left means positive y and "behind" means negative x.
  ILine2d_Ovo* l = MakeLine(0, 0, 1, 0);
  struct Case {
    const char* name;
    double x, y;
    PointVs2dLineLocation_Ovo expected;
  } const cases[] = {
      {"origin", 0, 0, ePointVs2dLineLocationOvoOrigin},
      {"ahead", 2, 0, ePointVs2dLineLocationOvoAfter},
      {"behind", -2, 0, ePointVs2dLineLocationOvoBefore},
      {"left", 1, 1, ePointVs2dLineLocationOvoLeft},
      {"right", 1, -1, ePointVs2dLineLocationOvoRight},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Ovo2D p = R(k.x, k.y);
    // Reset for each case, so a call that writes nothing cannot pass on the previous answer.
    PointVs2dLineLocation_Ovo loc = ePointVs2dLineLocationOvoUnknown;
    EXPECT_EQ(l->GetPointLocation(&p, 1e-9, &loc), S_OK);
    EXPECT_EQ(loc, k.expected);
  }
  Ovo2D p = R(0, 0);
  PointVs2dLineLocation_Ovo loc;
  EXPECT_EQ(l->GetPointLocation(&p, 0, &loc), kBadArg);
  // The same zero tolerance is accepted when there is no output to fill, so the null output is
  // handled before the tolerance is looked at.
  EXPECT_EQ(l->GetPointLocation(&p, 0, nullptr), S_OK);
  l->Release();
}

TEST(Lineal2dOI, AnglesCollinearityCopyAndDirectTowards) {
  ILine2d_Ovo* a = MakeLine(0, 0, 1, 0);
  ILine2d_Ovo* b = MakeLine(5, 5, -1, 1);
  double angle = 0;
  EXPECT_EQ(a->GetAngle(b, &angle), S_OK);
  // The second line points along (-1, 1), which is 135 degrees from the first one's (1, 0).
  EXPECT_NEAR(angle, 3 * M_PI / 4, 1e-12);
  // Starts as the opposite of the expected answer, so the call has to write it.
  VARIANT_BOOL same = VARIANT_TRUE;
  EXPECT_EQ(a->IsCollinear(b, 1e-9, &same), S_OK);
  EXPECT_EQ(same, VARIANT_FALSE);
  // The target lies straight below the origin (5, 5) while the line points upwards, so it has to
  // turn and the y of its direction becomes -1.
  Ovo2D target = R(5, 4);
  VARIANT_BOOL turned = VARIANT_FALSE;
  EXPECT_EQ(b->DirectTowards(&target, &turned), S_OK);
  EXPECT_EQ(turned, VARIANT_TRUE);
  Ovo2D d = R(0, 0);
  b->GetDirection(&d);
  EXPECT_DOUBLE_EQ(d.x[1], -1.0);
  // Turns y back to +1 before the copy, which is what the first line must then show.
  EXPECT_EQ(b->ReverseDirection(), S_OK);
  EXPECT_EQ(a->Copy(b), S_OK);
  a->GetDirection(&d);
  EXPECT_DOUBLE_EQ(d.x[1], 1.0);
  EXPECT_EQ(a->IsCollinear(b, 1e-9, &same), S_OK);
  EXPECT_EQ(same, VARIANT_TRUE);
  // The target is the line's own origin, which gives no direction to turn to; the call succeeds
  // and reports no turn.
  target = R(5, 5);
  EXPECT_EQ(b->DirectTowards(&target, &turned), S_OK);
  EXPECT_EQ(turned, VARIANT_FALSE);

  // A new line has no direction: no angle, and no exception either.
  auto* fresh = Query<ILine2d_Ovo>(new Lineal2dOI(true), IID_ILine2d_Ovo);
  EXPECT_EQ(a->GetAngle(fresh, &angle), kBadArg);
  EXPECT_EQ(a->GetAngle(nullptr, &angle), kBadArg);
  EXPECT_EQ(a->GetAngle(b, nullptr), S_OK);
  // A frame is not a line of this library.
  auto* frame = Query<IUnknown>(new Frame2dOI, IID_IFrame2d_Ovo);
  // The cast hides the real type, so Copy has to find out what it was given and refuse it before
  // reading a line from it.
  EXPECT_EQ(a->Copy(reinterpret_cast<ILine2d_Ovo*>(frame)), kBadArg);
  frame->Release();
  fresh->Release();
  b->Release();
  a->Release();
}

TEST(Lineal2dOI, WithoutALineEveryMethodAnswersNoObject) {
  Lineal2dOI w;
  auto& l = w.m_xLine2d_Ovo;
  // The arguments are valid for a wrapper with a line, so the missing line is the only reason left
  // for the answers below.
  Ovo2D p = R(1, 0), q = R(2, 0);
  double v = 0;
  VARIANT_BOOL b = 0;
  PointVs2dLineLocation_Ovo loc;
  ILine2d_Ovo* other = MakeLine(0, 0, 1, 0);
  ILine2d_Ovo* clone = nullptr;
  for (HRESULT hr : {l.Init(&p, &q), l.Init1(&p, &q), l.GetOrigin(&p), l.SetOrigin(&p), l.GetDirection(&p),
                     l.SetDirection(&p), l.DirectTowards(&p, &b), l.GetPoint(1, &p), l.ReverseDirection(),
                     l.GetDistance(&p, nullptr, &v, &v), l.GetAngle(other, &v), l.GetPointLocation(&p, 1, &loc),
                     l.IsCollinear(other, 1, &b), l.Copy(other), l.Clone(&clone)})
    EXPECT_EQ(hr, kNoObject);
  // A failed Clone hands nothing out, so there is nothing to release.
  EXPECT_EQ(clone, nullptr);
  other->Release();
}

// ---------------------------------------------------------------- Frame2dOI

TEST(Frame2dOI, ClientLifeCycleThroughBothInterfaces) {
  int deleted = 0;
  auto* w = new CountedFrameOI(&deleted);
  auto* f = Query<IFrame2d_Ovo>(w, IID_IFrame2d_Ovo);
  IObject_Ovo* o = nullptr;
  // This interface comes from a separate object with its own count. Releasing the frame interface
  // leaves 1 on the frame wrapper; releasing the object takes its own count to 0, and only then
  // does it give back that last reference.
  ASSERT_EQ(f->QueryInterface(IID_IObject_Ovo, reinterpret_cast<void**>(&o)), S_OK);
  // The object wrapper holds its own reference on the frame wrapper.
  EXPECT_EQ(w->GetRefCount(), 2);
  EXPECT_EQ(ObjectOvoOI::GetInverse(o)->GetObjectOvo(), static_cast<ObjectOvo*>(w));
  EXPECT_EQ(GetNativeObject(f, RUNTIME_CLASS(Frame2dOI)), static_cast<CObject*>(w));
  EXPECT_EQ(f->Release(), 1u);
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(o->Release(), 0u);
  EXPECT_EQ(deleted, 1);
}

TEST(Frame2dOI, CopiesOfAnOwnerOwnTheirFrame) {
  Frame2dOI owner;
  EXPECT_TRUE(owner.IsOwner());
  {
    Frame2dOI copy(owner);
    ASSERT_NE(copy.GetFrame(), owner.GetFrame());
    // Moves only the copy's frame; the owner must still be the identity after the copy is gone.
    copy.m_xFrame2d_Ovo.Translate1(5, 5);
  }
  VARIANT_BOOL id = 0;
  EXPECT_EQ(owner.m_xFrame2d_Ovo.IsIdentity(1e-10, &id), S_OK);
  EXPECT_EQ(id, VARIANT_TRUE);
  Frame2D frame;
  // Built on an existing frame, the wrapper is a view: it does not own the frame, its copies point
  // at the same one, and the frame must outlive them all.
  Frame2dOI view(&frame);
  Frame2dOI viewCopy(view);
  EXPECT_EQ(viewCopy.GetFrame(), &frame);
  EXPECT_FALSE(viewCopy.IsOwner());
}

TEST(Frame2dOI, AxisSetters) {
  Frame2dOI w;
  auto& f = w.m_xFrame2d_Ovo;
  Ovo2D y = R(0, 2), x = R(0, 0);
  // Setting one axis also turns the other, keeping a right angle: y along (0, 2) makes x the unit
  // vector (1, 0).
  EXPECT_EQ(f.SetYDirection(&y), S_OK);
  EXPECT_EQ(f.GetXDirection(&x), S_OK);
  EXPECT_DOUBLE_EQ(x.x[0], 1.0);
  EXPECT_DOUBLE_EQ(x.x[1], 0.0);
  // Not zero, yet too short to give a reliable direction. Both setters refuse it and the axes stay
  // as they were.
  Ovo2D tiny = R(0, 1e-9);
  EXPECT_EQ(f.SetYDirection(&tiny), kBadArg);
  EXPECT_EQ(f.SetXDirection(&tiny), kBadArg);
  EXPECT_EQ(f.GetXDirection(&x), S_OK);
  EXPECT_DOUBLE_EQ(x.x[0], 1.0);
  Ovo2D up = R(0, 3);
  // With x along (0, 3), y is a quarter turn further to the left, (-1, 0).
  EXPECT_EQ(f.SetXDirection(&up), S_OK);
  EXPECT_EQ(f.GetYDirection(&x), S_OK);
  EXPECT_DOUBLE_EQ(x.x[0], -1.0);
  EXPECT_NEAR(x.x[1], 0.0, 1e-15);
  VARIANT_BOOL id = VARIANT_TRUE;
  EXPECT_EQ(f.IsIdentity(1e-10, &id), S_OK);
  EXPECT_EQ(id, VARIANT_FALSE);
  EXPECT_EQ(f.Reset(), S_OK);
  EXPECT_EQ(f.IsIdentity(1e-10, &id), S_OK);
  EXPECT_EQ(id, VARIANT_TRUE);
  EXPECT_EQ(f.Invert(), static_cast<HRESULT>(0x80004001u));
  EXPECT_EQ(f.Translate(nullptr), kBadArg);

  // Given a null frame, the wrapper has none, whereas the default constructor makes one of its
  // own.
  Frame2dOI none(static_cast<Frame2D*>(nullptr));
  auto& n = none.m_xFrame2d_Ovo;
  // The missing frame is checked before the arguments: ToGlobalLine(nullptr) and Invert answer
  // kNoObject here but something else on a wrapper with a frame.
  for (HRESULT hr : {n.Init(&x, &y), n.GetOrigin(&x), n.SetXDirection(&y), n.Translate1(1, 1), n.Rotate(1),
                     n.Reset(), n.ToLocal(&x), n.ToGlobalLine(nullptr), n.Invert(), n.IsIdentity(1, &id)})
    EXPECT_EQ(hr, kNoObject);
}

TEST(Frame2dOI, SameUnderTheFiltersTolerance) {
  Frame2dOI a, b;
  // The frames differ by 0.3, which is above the default tolerance but within the 0.5 set below.
  b.m_xFrame2d_Ovo.Translate1(0.3, 0);
  Dictionary filter;
  EXPECT_EQ(a.IsSame(&b, nullptr), falseOvo);
  // A filter without a "Tolerance" entry behaves like no filter.
  EXPECT_EQ(a.IsSame(&b, &filter), falseOvo);
  filter.SetDouble("Tolerance", 0.5);
  EXPECT_EQ(a.IsSame(&b, &filter), trueOvo);
  // With nothing to compare, or something that is not a frame, the answer is unknown rather than
  // false.
  EXPECT_EQ(a.IsSame(nullptr, &filter), unknownOvo);
  ObjectOvo notAFrame;
  EXPECT_EQ(a.IsSame(&notAFrame, &filter), unknownOvo);
  a.Copy(&b, nullptr);
  EXPECT_EQ(a.IsSame(&b, nullptr), trueOvo);
  ObjectOvo* clone = b.Clone();
  EXPECT_EQ(b.IsSame(clone, nullptr), trueOvo);
  // Clone here returns a plain object without counted references, so it is deleted and not
  // released.
  delete clone;
}

TEST(Frame2dOI, ConversionsRoundTripAtEveryFrame) {
  for (const Frame& fr : testutil::Frames()) {
    SCOPED_TRACE(fr.Name());
    Frame2dOI w;
    auto& f = w.m_xFrame2d_Ovo;
    // The origin is (2, -1) and the x axis (3, 4) / 5 = (0.6, 0.8), so the y axis is (-0.8, 0.6).
    Ovo2D o = R(fr.X(2), fr.Y(-1)), d = R(3, 4);
    ASSERT_EQ(f.Init(&o, &d), S_OK);
    const double tol = fr.Tol(10);
    // The local point (5, 0) lies 5 scales along the x axis.
    Ovo2D p = R(5 * fr.s, 0);
    EXPECT_EQ(f.ToGlobal(&p), S_OK);
    // Five along the x axis is 5 * (0.6, 0.8) = (3, 4); added to the origin this gives (5, 3).
    EXPECT_NEAR(p.x[0], fr.X(2 + 3), tol);
    EXPECT_NEAR(p.x[1], fr.Y(-1 + 4), tol);
    EXPECT_EQ(f.ToLocal(&p), S_OK);
    EXPECT_NEAR(p.x[0], 5 * fr.s, tol);
    EXPECT_NEAR(p.x[1], 0, tol);
    // A vector is turned only, without the origin being added, so (0, 1) becomes the frame's y
    // axis.
    Ovo2D v = R(0, 1);
    EXPECT_EQ(f.ToGlobalVector(&v), S_OK);
    EXPECT_DOUBLE_EQ(v.x[0], -0.8);
    EXPECT_DOUBLE_EQ(v.x[1], 0.6);

    // This library's line, converted in place.
    ILine2d_Ovo* line = MakeLine(5 * fr.s, 0, 0, 1);
    // The line's origin follows the same path as the point above and ends at (5, 3), while its
    // direction is turned like a vector.
    EXPECT_EQ(f.ToGlobalLine(line), S_OK);
    Ovo2D lo = R(0, 0), ld = R(0, 0);
    line->GetOrigin(&lo);
    line->GetDirection(&ld);
    EXPECT_NEAR(lo.x[0], fr.X(5), tol);
    EXPECT_NEAR(lo.x[1], fr.Y(3), tol);
    EXPECT_NEAR(ld.x[0], -0.8, 1e-15);
    EXPECT_EQ(f.ToLocalLine(line), S_OK);
    line->GetOrigin(&lo);
    EXPECT_NEAR(lo.x[0], 5 * fr.s, tol);
    line->Release();

    // A frame, also this frame itself.
    auto* other = Query<IFrame2d_Ovo>(new Frame2dOI, IID_IFrame2d_Ovo);
    // A new frame is the identity, so converting it to global puts its origin on this frame's, and
    // converting it back must restore the identity.
    EXPECT_EQ(f.ToGlobalFrame(other), S_OK);
    EXPECT_EQ(other->GetOrigin(&lo), S_OK);
    EXPECT_NEAR(lo.x[0], fr.X(2), tol);
    EXPECT_EQ(f.ToLocalFrame(other), S_OK);
    VARIANT_BOOL id = 0;
    // Rounding errors grow with the coordinates, so the identity tolerance is scaled by the
    // frame's magnitude.
    EXPECT_EQ(other->IsIdentity(1e-9 * fr.Magnitude(), &id), S_OK);
    EXPECT_EQ(id, VARIANT_TRUE);
    // Source and target are the same object, so the conversion must not read the frame after
    // starting to overwrite it. Seen from itself a frame is the identity; this destroys the test's
    // frame and therefore comes last.
    EXPECT_EQ(f.ToLocalFrame(&f), S_OK);
    EXPECT_EQ(f.IsIdentity(1e-9 * fr.Magnitude(), &id), S_OK);
    EXPECT_EQ(id, VARIANT_TRUE);
    other->Release();
  }
}

namespace {
// A line object of another library: it answers the kind "Geom2d_LineOI"
// (or another kind) and records the conversion it is asked for.
class ForeignLine : public ComObject<IObject_Ovo, IID_IObject_Ovo> {
 public:
  // The object starts with one reference, held by the test.
  explicit ForeignLine(const char* kind) : m_kind(kind) {}
  // This and the four methods below refuse, so a conversion can only succeed through execute.
  HRESULT STDMETHODCALLTYPE IsSame(IObject_Ovo*, IDictionary_Ovo*, ThreeState_Ovo*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Copy(IObject_Ovo*, IDictionary_Ovo*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IObject_Ovo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetHash(int*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE IsEqual(IObject_Ovo*, VARIANT_BOOL*) override { return E_NOTIMPL; }
  // The way a frame wrapper talks to a foreign line: it first asks for "GetOiType" and reads the
  // kind from the dictionary, then calls the conversion by name with its frame in the same kind of
  // dictionary.
  HRESULT STDMETHODCALLTYPE execute(char* operation, IDictionary_Ovo* context, VARIANT_BOOL* success) override {
    Dictionary* d = Dictionary::GetInverse(context);
    // The entries are reached through the native dictionary, so a context that does not have one
    // is refused before success is written.
    if (!d) return E_INVALIDARG;
    *success = VARIANT_TRUE;
    if (std::string(operation) == "GetOiType") {
      d->SetString("OiType", m_kind);
    } else {
      // Names are appended without a separator, so the string shows both which operations were
      // called and in what order.
      operations += operation;
      frame = d->GetPointer("Frame2D");
    }
    return S_OK;
  }
  std::string m_kind;
  std::string operations;
  void* frame = nullptr;
};
}  // namespace

TEST(Frame2dOI, ForeignLinesConvertThemselves) {
  Frame2dOI w;
  auto* line = new ForeignLine("Geom2d_LineOI");
  // ToGlobalLine takes a line interface, but this object offers only IObject_Ovo. The wrapper has
  // to ask what it is before calling line methods on it.
  auto* asLine = reinterpret_cast<ILine2d_Ovo*>(static_cast<IObject_Ovo*>(line));
  EXPECT_EQ(w.m_xFrame2d_Ovo.ToGlobalLine(asLine), S_OK);
  EXPECT_EQ(w.m_xFrame2d_Ovo.ToLocalLine(asLine), S_OK);
  EXPECT_EQ(line->operations, "ToGlobalToLocal");
  // The line receives the address of the wrapper's own frame, not of a copy.
  EXPECT_EQ(line->frame, static_cast<void*>(w.GetFrame()));
  // Back at one: the conversions kept no reference.
  EXPECT_EQ(line->RefCount(), 1u);
  line->Release();

  // Another kind is neither converted nor one of this library's lines.
  auto* curve = new ForeignLine("Geom2d_CircleOI");
  EXPECT_EQ(w.m_xFrame2d_Ovo.ToGlobalLine(reinterpret_cast<ILine2d_Ovo*>(static_cast<IObject_Ovo*>(curve))),
            kBadArg);
  // The kind was asked for, but no conversion followed.
  EXPECT_EQ(curve->operations, "");
  curve->Release();
  EXPECT_EQ(w.m_xFrame2d_Ovo.ToGlobalLine(nullptr), kBadArg);
}

// ---------------------------------------------------------------- MLineOI

namespace {
struct CountedMLineOI : MLineOI {
  CountedMLineOI(MLine* l, int* deleted) : MLineOI(l), m_pDeleted(deleted) {}
  ~CountedMLineOI() override { ++*m_pDeleted; }
  int* m_pDeleted;
};

// Net mode is shared by the whole program. Resetting it in TearDown covers a test that an ASSERT
// ends early, which would otherwise change the interfaces later tests get.
class NetModeLine : public ::testing::Test {
 protected:
  void TearDown() override { StateBaseLib::SetNet(false); }
};
}  // namespace

TEST(MLineOI, ClientLifeCycleLeavesTheLine) {
  // The line stays the test's: the wrapper only points at it, so it must be declared first and
  // outlive the wrapper.
  MLine line(eLineCreateOwned);
  line.SetP(1, 2);
  line.SetQ(3, 4);
  int deleted = 0;
  auto* w = new CountedMLineOI(&line, &deleted);
  auto* e = Query<IElementStd>(w, IID_IElement);
  ILine2D* l = nullptr;
  ASSERT_EQ(e->QueryInterface(IID_ILine2D, reinterpret_cast<void**>(&l)), S_OK);
  // Both interfaces are parts of one wrapper and share its count, so it is deleted only after both
  // are released.
  EXPECT_EQ(w->GetRefCount(), 2);
  EXPECT_EQ(GetNativeObject(l, RUNTIME_CLASS(MLineOI)), static_cast<CObject*>(w));
  EXPECT_EQ(w->GetRefCount(), 2);
  double x = 0, y = 0;
  EXPECT_EQ(l->GetEnd(0, &x, &y), S_OK);
  EXPECT_EQ(x, 1);
  // An index other than 0 reads the second end, so 7 gives x = 3. A null output is skipped.
  EXPECT_EQ(l->GetEnd(7, &x, nullptr), S_OK);
  EXPECT_EQ(x, 3);
  // Writes straight through to the wrapped line.
  EXPECT_EQ(l->SetEnd(1, 5, 6), S_OK);
  EXPECT_EQ(line.GetQ()->m_y, 6);
  EXPECT_EQ(l->Release(), 1u);
  EXPECT_EQ(e->Release(), 0u);
  EXPECT_EQ(deleted, 1);
  // The wrapper is gone, but the line is still there with its values.
  EXPECT_EQ(line.GetP()->m_x, 1);
}

TEST(MLineOI, StraightLinesHaveNoParameters) {
  MLine line(eLineCreateOwned);
  line.SetP(0, 0);
  line.SetQ(1, 0);
  MLineOI w(&line);
  auto& e = w.m_xElement;
  int n = -1;
  double v = 0;
  char buf[16] = {};
  EXPECT_EQ(e.GetParamCount(&n), S_OK);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(e.GetElemClassName(buf), S_OK);
  EXPECT_STREQ(buf, "2DLine");
  // With no parameters even index 0 is refused, and with a different code from the one an arc
  // gives for an index out of range.
  EXPECT_EQ(e.GetParam(0, &v), static_cast<HRESULT>(0x80020004u));
  EXPECT_EQ(e.SetParam(0, 1.0), static_cast<HRESULT>(0x80020004u));
  EXPECT_EQ(e.GetParamName(0, buf), static_cast<HRESULT>(0x80020004u));
}

TEST(MLineOI, ArcCurvatureAsItsParameter) {
  MArc arc(eLineCreateOwned);
  arc.SetP(0, 0);
  arc.SetQ(2, 0);
  arc.SetR(2.0);
  MLineOI w(&arc);
  auto& e = w.m_xElement;
  // Read from the arc, so the checks below compare with the exact stored value.
  const double k = arc.GetCurvature();
  int n = -1;
  double v = 0;
  char buf[16] = {};
  EXPECT_EQ(e.GetParamCount(&n), S_OK);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(e.GetElemClassName(buf), S_OK);
  EXPECT_STREQ(buf, "2DArc");
  EXPECT_EQ(e.GetParam(0, &v), S_OK);
  EXPECT_EQ(v, k);
  EXPECT_EQ(e.GetParam(1, &v), static_cast<HRESULT>(0x8002000Bu));
  EXPECT_EQ(e.GetParamName(0, buf), S_OK);
  EXPECT_STREQ(buf, "Curvature");

  struct Case {
    const char* name;
    // Minus one marks a name that must be refused. Names match exactly, case included, so
    // "curvature" is not found.
    int expected;
  } const ids[] = {{"Curvature", 0}, {"curvature", -1}, {"Radius", -1}, {"", -1}};
  for (const Case& c : ids) {
    SCOPED_TRACE(c.name);
    int id = 9;
    const HRESULT hr = e.GetParamId(c.name, &id);
    EXPECT_EQ(hr, c.expected < 0 ? kBadArg : S_OK);
    if (c.expected == 0) {
      EXPECT_EQ(id, 0);
    }
  }
  EXPECT_EQ(e.GetParamId(nullptr, nullptr), kBadArg);
  EXPECT_EQ(e.GetNamedParam("Radius", &v), static_cast<HRESULT>(0x80020006u));
  EXPECT_EQ(e.GetNamedParam(nullptr, &v), kBadArg);

  // Within 1e-10 nothing changes.
  EXPECT_EQ(e.SetParam(0, k + 5e-11), S_OK);
  EXPECT_EQ(arc.GetCurvature(), k);
  EXPECT_EQ(e.SetNamedParam("Curvature", 0.75), S_OK);
  EXPECT_EQ(arc.GetCurvature(), 0.75);
  // A curvature the chord cannot take is refused and the arc stays.
  EXPECT_EQ(e.SetParam(0, 5.0), static_cast<HRESULT>(0x0801A001u));
  EXPECT_EQ(arc.GetCurvature(), 0.75);
  EXPECT_EQ(e.SetNamedParam("Curvature", 5.0), S_OK);
  EXPECT_EQ(arc.GetCurvature(), 0.75);
}

TEST_F(NetModeLine, NetPartReturnsNamesAsBstrs) {
  MArc arc(eLineCreateOwned);
  arc.SetP(0, 0);
  arc.SetQ(2, 0);
  arc.SetR(2.0);
  auto* w = new MLineOI(&arc);
  // QueryInterface picks the part by the current mode, so the mode must be set before the query:
  // the same id gives m_xElementNet now and m_xElement otherwise.
  StateBaseLib::SetNet(true);
  auto* n = Query<IElementNet>(w, IID_IElement);
  EXPECT_EQ(static_cast<void*>(n), static_cast<void*>(&w->m_xElementNet));
  BSTR b = nullptr;
  EXPECT_EQ(n->GetElemClassName(&b), S_OK);
  EXPECT_EQ(Utf16ToUtf8(BstrView(b)), "2DArc");
  // Each returned string belongs to the caller and must be freed before the variable is used
  // again.
  SysFreeString(b);
  EXPECT_EQ(n->GetParamName(0, &b), S_OK);
  EXPECT_EQ(Utf16ToUtf8(BstrView(b)), "Curvature");
  SysFreeString(b);
  EXPECT_EQ(n->GetParamName(1, &b), static_cast<HRESULT>(0x8002000Bu));
  // The variable still held the freed string before this call; clearing it on failure keeps a
  // caller from freeing it twice.
  EXPECT_EQ(b, nullptr);
  StateBaseLib::SetNet(false);
  void* pv = nullptr;
  ASSERT_EQ(w->QueryInterface(IID_IUnknown, &pv), S_OK);
  EXPECT_EQ(pv, static_cast<void*>(&w->m_xElement));
  static_cast<IUnknown*>(pv)->Release();
  // The pointer taken in net mode still works after the mode is switched back, since both parts
  // share one wrapper.
  n->Release();
}

TEST(MLineOI, WithoutALine) {
  MLineOI w;
  auto& e = w.m_xElement;
  int n = 0;
  double v = 0;
  char buf[16] = {};
  // The null output is checked before the missing line, so it has its own answer.
  EXPECT_EQ(e.GetParamCount(nullptr), kBadArg);
  for (HRESULT hr : {e.GetParamCount(&n), e.GetParam(0, &v), e.SetParam(0, 1), e.GetNamedParam("Curvature", &v),
                     e.SetNamedParam("Curvature", 1), e.GetParamName(0, buf), e.GetParamId("Curvature", &n),
                     e.GetElemClassName(buf)})
    EXPECT_EQ(hr, static_cast<HRESULT>(1359));
  // The line interface reports a missing line with a different code from the element interface
  // above.
  EXPECT_EQ(w.m_xLine2D.GetEnd(0, &v, &v), kNoObject);
  EXPECT_EQ(w.m_xLine2D.SetEnd(0, 1, 1), kNoObject);
}

// ---------------------------------------------------------------- ArcOI

namespace {
struct CountedArcOI : ArcOI {
  explicit CountedArcOI(int* deleted) : ArcOI(true), m_pDeleted(deleted) {}
  ~CountedArcOI() override { ++*m_pDeleted; }
  int* m_pDeleted;
};

// A quarter turn of radius 2 about (0, 0), from (2, 0) to (0, 2), through
// the wrapper's ends.
void MakeQuarter(ArcOI& w) {
  ASSERT_EQ(w.m_xLine2D.SetEnd(0, 2, 0), S_OK);
  ASSERT_EQ(w.m_xLine2D.SetEnd(1, 0, 2), S_OK);
  ASSERT_EQ(w.m_xArcEx.SetRadius(2), S_OK);
}
}  // namespace

TEST(ArcOI, ClientLifeCycleAndWhatItHandsOut) {
  int deleted = 0;
  auto* w = new CountedArcOI(&deleted);
  // IUnknown is answered by the IArc part, which is what makes this cast valid; the next check
  // confirms it.
  auto* arc = Query<IArc>(w, IID_IUnknown);
  EXPECT_EQ(static_cast<void*>(arc), static_cast<void*>(&w->m_xArc));
  // The native object is the arc, not the wrapper.
  EXPECT_EQ(GetNativeObject(arc, RUNTIME_CLASS(MArc)), static_cast<CObject*>(w->GetArc()));
  EXPECT_EQ(GetNativeObject(arc, RUNTIME_CLASS(ArcOI)), nullptr);
  EXPECT_EQ(w->GetRefCount(), 1);

  ITypeBasic_Tul* type = nullptr;
  ASSERT_EQ(arc->QueryInterface(IID_ITypeBasic_Tul, reinterpret_cast<void**>(&type)), S_OK);
  // The type object stands on its own and takes no reference on the arc wrapper.
  EXPECT_EQ(w->GetRefCount(), 1);
  EObjectType t = eObjTypeNULL;
  EXPECT_EQ(type->GetObjectType(&t), S_OK);
  EXPECT_EQ(t, 12);
  type->Release();

  IObject_Ovo* object = nullptr;
  ASSERT_EQ(arc->QueryInterface(IID_IObject_Ovo, reinterpret_cast<void**>(&object)), S_OK);
  // Unlike the type object, the object wrapper keeps the arc wrapper alive with one reference.
  EXPECT_EQ(w->GetRefCount(), 2);
  IObject_Tul* tul = nullptr;
  ASSERT_EQ(arc->QueryInterface(IID_IObject_Tul, reinterpret_cast<void**>(&tul)), S_OK);
  EXPECT_EQ(tul->QueryInterface(IID_IArcEx, nullptr), kBadArg);
  IObject_Tul* twin = nullptr;
  // The replica is a new wrapper around its own arc and comes with one reference.
  EXPECT_EQ(tul->Replicate(&twin), S_OK);
  ASSERT_NE(twin, nullptr);
  EXPECT_NE(GetNativeObject(twin, RUNTIME_CLASS(MArc)), static_cast<CObject*>(w->GetArc()));
  VARIANT_BOOL eq = VARIANT_TRUE;
  // Equality goes by identity: a fresh replica is unequal, while the object equals itself.
  EXPECT_EQ(tul->IsEqual(twin, &eq), S_OK);
  EXPECT_EQ(eq, VARIANT_FALSE);
  EXPECT_EQ(tul->IsEqual(tul, &eq), S_OK);
  EXPECT_EQ(eq, VARIANT_TRUE);
  EXPECT_EQ(twin->Release(), 0u);
  EXPECT_EQ(tul->Convert(0, nullptr), static_cast<HRESULT>(120));
  // Two remain: the IArc pointer and the reference held by the object wrapper.
  EXPECT_EQ(tul->Release(), 2u);
  // The object wrapper goes, giving back its reference on the arc wrapper.
  EXPECT_EQ(object->Release(), 0u);
  EXPECT_EQ(w->GetRefCount(), 1);
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(arc->Release(), 0u);
  EXPECT_EQ(deleted, 1);
}

TEST(ArcOI, CopiesOfAnOwnerOwnTheirArc) {
  ArcOI owner(true);
  MakeQuarter(owner);
  {
    ArcOI copy(owner);
    ASSERT_NE(copy.GetArc(), owner.GetArc());
    // The end points are copied as well as the arc; if they were shared, moving the copy's end to
    // (9, 9) would move the owner's.
    EXPECT_NE(copy.GetArc()->GetP(), owner.GetArc()->GetP());
    copy.m_xLine2D.SetEnd(0, 9, 9);
  }
  double x = 0, y = 0;
  EXPECT_EQ(owner.m_xLine2D.GetEnd(0, &x, &y), S_OK);
  EXPECT_EQ(x, 2);
  MArc outside(eLineCreateOwned);
  {
    ArcOI view(&outside);
    ArcOI viewCopy(view);
    EXPECT_EQ(viewCopy.GetArc(), &outside);
    EXPECT_FALSE(viewCopy.IsOwner());
  }
  // Built from an arc by reference, the wrapper makes and owns a copy, while built from a pointer,
  // as above, it is only a view.
  ArcOI fromSource(*owner.GetArc());
  EXPECT_TRUE(fromSource.IsOwner());
  EXPECT_EQ(fromSource.GetArc()->GetCurvature(), owner.GetArc()->GetCurvature());
  EXPECT_NE(fromSource.GetArc()->GetQ(), owner.GetArc()->GetQ());
}

TEST(ArcOI, GeometryThroughIArcEx) {
  ArcOI w(true);
  MakeQuarter(w);
  auto& ex = w.m_xArcEx;
  double a = 0, b = 0, x = 0, y = 0, r = 0;
  // The angle range initialises the arc first.
  EXPECT_EQ(ex.GetAngleRange(&a, &b), S_OK);
  // Angles are measured about the centre (0, 0): the start (2, 0) lies at 0 and the end (0, 2) at
  // a quarter turn.
  EXPECT_NEAR(a, 0.0, 1e-12);
  EXPECT_NEAR(b, M_PI / 2, 1e-12);
  EXPECT_EQ(ex.GetCenter(&x, &y), S_OK);
  EXPECT_NEAR(x, 0.0, 1e-12);
  EXPECT_NEAR(y, 0.0, 1e-12);
  // The parameter is a fraction of the turn: 0.5 is 45 degrees, and 2 * cos 45 is the square root
  // of 2.
  EXPECT_EQ(ex.GetPoint(0.5, &x, &y), S_OK);
  EXPECT_NEAR(x, std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(y, std::sqrt(2.0), 1e-12);
  EXPECT_EQ(ex.GetRadius(&r), S_OK);
  EXPECT_DOUBLE_EQ(r, 2.0);
  EXPECT_EQ(ex.SetRadius(0), kBadArg);
  // The sign of the radius gives the side the arc turns to and carries over to the curvature, 1 /
  // -2 = -0.5. Only zero is refused.
  EXPECT_EQ(ex.SetRadius(-2), S_OK);
  EXPECT_DOUBLE_EQ(w.GetArc()->GetCurvature(), -0.5);
  EXPECT_EQ(ex.GetCenter(nullptr, &y), kBadArg);

  ArcOI straight(true);
  straight.m_xLine2D.SetEnd(1, 1, 0);
  EXPECT_EQ(straight.m_xArcEx.GetRadius(&r), S_OK);
  // An arc without curvature has no finite radius; the wrapper reports this large number instead
  // of dividing by zero.
  EXPECT_EQ(r, 1e307);
}

TEST(ArcOI, EndsAndCurvatureThroughILine2DAndIArc) {
  ArcOI w(true);
  MakeQuarter(w);
  double x = 0, y = 0, k = 0;
  // Only ends 0 and 1 exist here, and both outputs are required, whereas MLineOI takes other
  // indices and null outputs.
  EXPECT_EQ(w.m_xLine2D.GetEnd(2, &x, &y), static_cast<HRESULT>(0x8002000Bu));
  EXPECT_EQ(w.m_xLine2D.GetEnd(0, nullptr, &y), kBadArg);
  EXPECT_EQ(w.m_xLine2D.SetEnd(-1, 0, 0), static_cast<HRESULT>(0x8002000Bu));
  // IArc refuses a bad end with another code than ILine2D does.
  EXPECT_EQ(w.m_xArc.SetEndPoint(2, 0, 0), kBadArg);
  EXPECT_EQ(w.m_xArc.GetCurvature(&k), S_OK);
  EXPECT_DOUBLE_EQ(k, 0.5);
  VARIANT_BOOL v = 0;
  // The result code tells only that the call ran; whether the arc is usable comes back in the
  // flag.
  EXPECT_EQ(w.m_xArc.Init(&v), S_OK);
  EXPECT_EQ(v, VARIANT_TRUE);
  EXPECT_EQ(w.m_xArc.IsValid(&v), S_OK);
  EXPECT_EQ(v, VARIANT_TRUE);
  // Copying from another arc wrapper through IObject_Tul takes its geometry.
  ArcOI other(true);
  MakeQuarter(other);
  other.m_xArcEx.SetRadius(-3);
  EXPECT_EQ(w.m_xObject_Tul.Copy(&other.m_xObject_Tul), S_OK);
  // The source has radius -3, so the copied curvature is 1 / -3, sign included.
  EXPECT_DOUBLE_EQ(w.GetArc()->GetCurvature(), -1.0 / 3);
  EXPECT_EQ(w.m_xObject_Tul.Copy(nullptr), kBadArg);
  auto* line = Query<IUnknown>(new Lineal2dOI(true), IID_ILine2d_Ovo);
  // A null source and a source that is not an arc are told apart by their codes.
  EXPECT_EQ(w.m_xObject_Tul.Copy(reinterpret_cast<IObject_Tul*>(line)), kNoObject);
  line->Release();

  ArcOI none;
  for (HRESULT hr : {none.m_xArc.GetCurvature(&k), none.m_xArc.SetCurvature(1), none.m_xArcEx.GetRadius(&k),
                     none.m_xLine2D.GetEnd(0, &x, &y), none.m_xObject_Tul.Copy(&other.m_xObject_Tul)})
    EXPECT_EQ(hr, kNoObject);
  void* pv = &k;
  // Without an arc there is no native object to hand out, so the interface itself is refused and
  // the pointer cleared.
  EXPECT_EQ(none.QueryInterface(IID_NativeObject, &pv), kNoInterface);
  EXPECT_EQ(pv, nullptr);
}

}  // namespace Ovo
