// The ellipse, rectangle and point-array wrappers: client life cycles,
// ownership and copies, the ICurve request, and the point-array operations
// including those given the array itself.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "geometry/networks/Ellipse.h"
#include "interfaces/ComWrapper.h"
#include "scene/com/EllipseOI.h"
#include "scene/com/PointArray2dOI.h"
#include "scene/com/Range2DOI.h"
#include "tests/support/LeakCheck.h"
#include "tulbl64/modules.h"

namespace Ovo {
namespace {

constexpr HRESULT kBadArg = static_cast<HRESULT>(0x8002000Fu);
constexpr HRESULT kBadIndex = static_cast<HRESULT>(0x8002000Bu);
constexpr HRESULT kNoObject = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT kNoInterface = static_cast<HRESULT>(0x80004002u);

// Turns the returned pointer straight into T*, so iid must name T itself or an interface the
// wrapper answers at the same address. The reference taken by the query passes to the caller, who
// must Release it.
template <class T>
T* Query(RefObj* w, REFIID iid) {
  void* pv = nullptr;
  EXPECT_EQ(w->QueryInterface(iid, &pv), S_OK);
  return static_cast<T*>(pv);
}

// The count goes up in the virtual destructor, so a test sees the exact moment the last Release
// deletes the wrapper. The int must outlive the wrapper.
struct CountedPointArrayOI : PointArray2dOI {
  explicit CountedPointArrayOI(int* deleted) : PointArray2dOI(true), m_pDeleted(deleted) {}
  ~CountedPointArrayOI() override { ++*m_pDeleted; }
  int* m_pDeleted;
};
struct CountedEllipseOI : EllipseOI {
  explicit CountedEllipseOI(int* deleted) : EllipseOI(true), m_pDeleted(deleted) {}
  ~CountedEllipseOI() override { ++*m_pDeleted; }
  int* m_pDeleted;
};

std::vector<double> Flat(I2DPointArray_Ovo* a) {
  // Starting at -1 means a GetCount that fails without writing gives an empty vector instead of a
  // loop over an unset count.
  int n = -1;
  EXPECT_EQ(a->GetCount(&n), S_OK);
  std::vector<double> out;
  for (int i = 0; i < n; ++i) {
    double x = 0, y = 0;
    EXPECT_EQ(a->GetPoint(i, &x, &y), S_OK);
    out.push_back(x);
    out.push_back(y);
  }
  return out;
}

// An owned array wrapper with the points, held by the caller's reference.
I2DPointArray_Ovo* MakeArray(std::initializer_list<double> xy) {
  // A new wrapper counts no references, so the query's reference is the only one and the caller's
  // single Release deletes wrapper and array.
  auto* a = Query<I2DPointArray_Ovo>(new PointArray2dOI(true), IID_I2DPointArray_Ovo);
  // Coordinates are read in pairs, so the list must hold an even number of values; an odd one
  // would be read past its end.
  for (auto it = xy.begin(); it != xy.end(); it += 2) a->Add(it[0], it[1]);
  return a;
}

}  // namespace

// ---------------------------------------------------------------- PointArray2dOI

TEST(PointArray2dOI, ClientLifeCycleFreesWrapperAndArrayOnce) {
  int deleted = 0;
  auto* w = new CountedPointArrayOI(&deleted);
  auto* a = Query<I2DPointArray_Ovo>(w, IID_I2DPointArray_Ovo);
  a->Add(1, 2);
  void* unk = nullptr;
  // The count is 1 after Query and 2 after this request, so the AddRef below answers 3 and the two
  // Releases after it 2 and 1.
  ASSERT_EQ(a->QueryInterface(IID_IUnknown, &unk), S_OK);
  EXPECT_EQ(unk, static_cast<void*>(a));
  EXPECT_EQ(a->AddRef(), 3u);
  EXPECT_EQ(a->Release(), 2u);
  EXPECT_EQ(static_cast<IUnknown*>(unk)->Release(), 1u);
  EXPECT_EQ(GetNativeObject(a, RUNTIME_CLASS(PointArray2dOI)), static_cast<CObject*>(w));
  // The lookup checks the class asked for: the same interface pointer gives null when the wrapper
  // is not of that class.
  EXPECT_EQ(GetNativeObject(a, RUNTIME_CLASS(EllipseOI)), nullptr);
  EXPECT_EQ(PointArray2dOI::GetInverse(a), w);
  EXPECT_EQ(PointArray2dOI::GetInverse(nullptr), nullptr);
  // IID_NativeObject adds no reference.
  EXPECT_EQ(w->GetRefCount(), 1);
  // Starts non-null so that the null check below proves a refused request clears the output.
  void* none = &deleted;
  EXPECT_EQ(a->QueryInterface(IID_IEllipse_Tul, &none), kNoInterface);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(a->QueryInterface(IID_IUnknown, nullptr), kBadArg);
  EXPECT_EQ(a->Release(), 0u);
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

TEST(PointArray2dOI, CopiesOfAnOwnerOwnTheirOwnArray) {
  PointArray2dOI owner(true);
  owner.m_x2DPointArray_Ovo.Add(1, 2);
  {
    PointArray2dOI copy(owner);
    ASSERT_NE(copy.GetPoints(), owner.GetPoints());
    EXPECT_TRUE(copy.IsOwner());
    copy.m_x2DPointArray_Ovo.SetPoint(0, 5, 6);
  }
  // The copy freed only its own array; the owner's points are intact.
  double x = 0, y = 0;
  EXPECT_EQ(owner.m_x2DPointArray_Ovo.GetPoint(0, &x, &y), S_OK);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);

  // A wrapper built from a pointer only views the array, and its copy shares that pointer without
  // owning it. The array is declared first, so it is destroyed after both views.
  PointArray2D points;
  PointArray2dOI view(&points);
  PointArray2dOI viewCopy(view);
  EXPECT_EQ(viewCopy.GetPoints(), &points);
  EXPECT_FALSE(viewCopy.IsOwner());
}

TEST(PointArray2dOI, SetCountTruncatesKeepingTheData) {
  struct Case {
    const char* name;
    int count;
    std::vector<double> expected;
  } const cases[] = {
      {"fewer keep the first points", 3, {1, 1, 2, 2, 3, 3}},
      {"more are padded with zeros", 7, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0, 0, 0, 0}},
      {"the same count", 5, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
      {"zero", 0, {}},
      {"negative empties", -2, {}},
  };
  // Each case starts from five points. A count of 3 leaves six doubles, 7 adds two points at (0,
  // 0), and a negative count is treated as zero rather than refused.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    I2DPointArray_Ovo* a = MakeArray({1, 1, 2, 2, 3, 3, 4, 4, 5, 5});
    EXPECT_EQ(a->SetCount(k.count), S_OK);
    EXPECT_EQ(Flat(a), k.expected);
    a->Release();
  }
}

TEST(PointArray2dOI, FindPointNeedsStrictlyLessThanTheTolerance) {
  I2DPointArray_Ovo* a = MakeArray({0, 0, 1.5, 1.25, 1, 1});
  // A value that no search here can return, so each result is known to have been written by the
  // call.
  int index = 9;
  // Point 0 is off by exactly 1 in x and is passed over. Point 1, off by 0.5 and 0.25, is taken
  // although point 2 matches exactly: the first hit wins, not the nearest.
  EXPECT_EQ(a->FindPoint(1, 1, 1, &index), S_OK);
  EXPECT_EQ(index, 1);
  // Now point 1's x difference equals the tolerance, which is not enough, so the search goes on to
  // point 2.
  EXPECT_EQ(a->FindPoint(1, 1, 0.5, &index), S_OK);
  EXPECT_EQ(index, 2);
  // Finding nothing is a success with index -1, so callers must look at the index and not at the
  // result code.
  EXPECT_EQ(a->FindPoint(7, 7, 0.5, &index), S_OK);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(a->FindPoint(7, 7, 0.5, nullptr), S_OK);
  a->Release();
}

TEST(PointArray2dOI, IndexRanges) {
  I2DPointArray_Ovo* a = MakeArray({1, 1, 2, 2});
  // Insertion accepts an index equal to the count, which appends: 2 is valid for two points. With
  // three points then held, 4 is beyond the end.
  EXPECT_EQ(a->InsertAt(2, 3, 3), S_OK);
  EXPECT_EQ(a->InsertAt(4, 9, 9), kBadIndex);
  EXPECT_EQ(a->InsertAt(-1, 9, 9), kBadIndex);
  EXPECT_EQ(a->InsertAt(0, 0, 0), S_OK);
  EXPECT_EQ(Flat(a), (std::vector<double>{0, 0, 1, 1, 2, 2, 3, 3}));
  double x = 0;
  // Four points are held here, so 4 is the first bad index for reading, writing and removing. A
  // null y is allowed, and x is still written.
  EXPECT_EQ(a->GetPoint(4, &x, nullptr), kBadIndex);
  EXPECT_EQ(a->GetPoint(3, &x, nullptr), S_OK);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(a->SetPoint(4, 0, 0), kBadIndex);
  EXPECT_EQ(a->RemoveAt(4), kBadIndex);
  // Removal shifts the rest down and leaves three points, which is why index 3 is out of range
  // from here on.
  EXPECT_EQ(a->RemoveAt(0), S_OK);
  Ovo2D r = {{7, 8}};
  EXPECT_EQ(a->SetPoint1(0, &r), S_OK);
  EXPECT_EQ(a->SetPoint1(0, nullptr), kBadArg);
  EXPECT_EQ(a->SetPoint1(3, &r), kBadIndex);
  Ovo2D back = {{0, 0}};
  EXPECT_EQ(a->GetPoint1(0, &back), S_OK);
  EXPECT_EQ(back.x[0], 7);
  EXPECT_EQ(back.x[1], 8);
  EXPECT_EQ(a->GetPoint1(3, &back), kBadIndex);
  // A missing output is answered before the index is looked at, so even a bad index succeeds.
  // SetPoint1 differs: a null input is an error.
  EXPECT_EQ(a->GetPoint1(3, nullptr), S_OK);
  EXPECT_EQ(a->RemoveAll(), S_OK);
  EXPECT_EQ(Flat(a), std::vector<double>{});
  a->Release();
}

// When source and target are the same array, the points to add must be fixed before it changes, or
// the operation would read its own additions. Inserting (1,1) (2,2) at index 1 gives (1,1), then
// (1,1) (2,2), then (2,2).
TEST(PointArray2dOI, ArrayOperationsGivenTheArrayItself) {
  struct Case {
    const char* name;
    int op;  // 0 Copy, 1 Append, 2 InsertArrayAt(1)
    std::vector<double> expected;
  } const cases[] = {
      {"copy of itself changes nothing", 0, {1, 1, 2, 2}},
      {"append doubles once", 1, {1, 1, 2, 2, 1, 1, 2, 2}},
      {"insert in the middle doubles once", 2, {1, 1, 1, 1, 2, 2, 2, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    I2DPointArray_Ovo* a = MakeArray({1, 1, 2, 2});
    HRESULT hr = k.op == 0 ? a->Copy(a) : k.op == 1 ? a->Append(a) : a->InsertArrayAt(1, a);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(Flat(a), k.expected);
    a->Release();
  }
}

TEST(PointArray2dOI, ArrayOperationsWithAnotherArray) {
  I2DPointArray_Ovo* a = MakeArray({1, 1});
  I2DPointArray_Ovo* b = MakeArray({5, 5, 6, 6});
  EXPECT_EQ(a->InsertArrayAt(0, b), S_OK);
  EXPECT_EQ(Flat(a), (std::vector<double>{5, 5, 6, 6, 1, 1}));
  // The array now has three points, so 3 would be the last valid place to insert and 4 is refused.
  EXPECT_EQ(a->InsertArrayAt(4, b), kBadIndex);
  EXPECT_EQ(b->Copy(a), S_OK);
  EXPECT_EQ(Flat(b), Flat(a));
  // Not a point-array wrapper: an ellipse wrapper seen through the type.
  auto* e = new EllipseOI(true);
  auto* eu = Query<IUnknown>(e, IID_IUnknown);
  // The cast makes a pointer whose point-array methods do not exist. Only the IUnknown methods,
  // which come first in both interfaces, may be called through it, so the receiver has to identify
  // the object before using it.
  auto* foreign = reinterpret_cast<I2DPointArray_Ovo*>(eu);
  EXPECT_EQ(a->Copy(foreign), kBadArg);
  EXPECT_EQ(a->Append(foreign), kBadArg);
  EXPECT_EQ(a->InsertArrayAt(0, foreign), kBadArg);
  EXPECT_EQ(a->Copy(nullptr), kBadArg);
  // A wrapper without an array.
  auto* emptyW = Query<I2DPointArray_Ovo>(new PointArray2dOI(), IID_I2DPointArray_Ovo);
  EXPECT_EQ(a->Append(emptyW), kBadArg);
  // None of the refused operations has changed the target.
  EXPECT_EQ(Flat(a), (std::vector<double>{5, 5, 6, 6, 1, 1}));
  emptyW->Release();
  eu->Release();
  b->Release();
  a->Release();
}

TEST(PointArray2dOI, WithoutAnArrayEveryMethodAnswersNoObject) {
  PointArray2dOI w;
  auto& a = w.m_x2DPointArray_Ovo;
  int n = 0;
  double x = 0, y = 0;
  Ovo2D r = {{0, 0}};
  // Without an output to fill, these three succeed even though there is no array to read.
  EXPECT_EQ(a.GetCount(nullptr), S_OK);
  EXPECT_EQ(a.GetPoint1(0, nullptr), S_OK);
  EXPECT_EQ(a.FindPoint(0, 0, 1, nullptr), S_OK);
  // The list is evaluated in full before the loop runs. The last three calls pass null yet answer
  // kNoObject, whereas a wrapper with an array answers kBadArg to a null source: the missing array
  // is checked first.
  for (HRESULT hr : {a.GetCount(&n), a.SetCount(2), a.GetPoint(0, &x, &y), a.GetPoint1(0, &r), a.SetPoint(0, 1, 1),
                     a.SetPoint1(0, &r), a.Add(1, 1), a.InsertAt(0, 1, 1), a.RemoveAt(0), a.RemoveAll(),
                     a.FindPoint(0, 0, 1, &n), a.Copy(nullptr), a.Append(nullptr), a.InsertArrayAt(0, nullptr)})
    EXPECT_EQ(hr, kNoObject);
}

// ---------------------------------------------------------------- EllipseOI

namespace {
// The curves and quadrics module as the ellipse wrapper reaches it.
class FakeQuadricsModule : public DynaModule {
 public:
  FakeQuadricsModule() : DynaModule(&DMID_QUADR, eConfigSuite) { Start(); }
  HRESULT GetInterface(QC& q) override {
    // Only requests addressed to this module's id are recorded and answered here; others keep the
    // base behaviour.
    if (!IsOwnId(q.m_pModuleId)) return DynaModule::GetInterface(q);
    ++queries;
    requester = q.m_pRequester;
    code = q.m_nCode;
    iid = q.m_iid;
    // The output is handed over whatever the answer is, so a test can combine success with a null
    // output, or a failure with either.
    q.m_pOutput = output;
    return answer;
  }
  int queries = 0;
  void* requester = nullptr;
  LONG code = 0;
  IID iid = GUID_NULL;
  void* output = nullptr;
  HRESULT answer = S_OK;
};
}  // namespace

TEST(EllipseOI, ClientLifeCycleFreesItsOwnEllipse) {
  int deleted = 0;
  auto* w = new CountedEllipseOI(&deleted);
  // Asks for IUnknown but uses the result as IEllipse_Tul. This holds only because the wrapper's
  // identity pointer is its ellipse interface, which the next line checks.
  auto* e = Query<IEllipse_Tul>(w, IID_IUnknown);
  EXPECT_EQ(static_cast<void*>(e), static_cast<void*>(&w->m_xEllipse_Tul));
  EXPECT_EQ(e->AddRef(), 2u);
  EXPECT_EQ(e->Release(), 1u);
  EXPECT_EQ(e->SetA(3), S_OK);
  double a = 0;
  EXPECT_EQ(e->GetA(&a), S_OK);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(e->Release(), 0u);
  EXPECT_EQ(deleted, 1);
  // The ellipse the wrapper made went with it.
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

TEST(EllipseOI, AttachedEllipseStaysAndCopiesOfAnOwnerAreDeep) {
  Ellipse mine;
  {
    EllipseOI w;
    // An attached ellipse stays the caller's. It lives on the stack here, so a wrapper that
    // deleted it on leaving the block would corrupt memory.
    w.Attach(&mine);
    w.m_xEllipse_Tul.SetB(0.5);
  }
  EXPECT_EQ(mine.GetB(), 0.5);

  EllipseOI owner(true);
  owner.m_xEllipse_Tul.SetA(4);
  {
    EllipseOI copy(owner);
    ASSERT_NE(copy.GetEllipse(), owner.GetEllipse());
    EXPECT_EQ(copy.GetEllipse()->GetA(), 4);
    copy.m_xEllipse_Tul.SetA(9);
  }
  EXPECT_EQ(owner.GetEllipse()->GetA(), 4);
  // Attaching drops the owned ellipse (LeakSanitizer would report it).
  owner.Attach(&mine);
  EXPECT_EQ(owner.GetEllipse(), &mine);
}

TEST(EllipseOI, PointsNormalsAndMissingOutputs) {
  EllipseOI w(true);
  auto& e = w.m_xEllipse_Tul;
  e.SetA(5);
  e.SetB(4);
  double x = 7, y = 7;
  // With one output missing the call succeeds but writes neither, so x keeps its 7.
  EXPECT_EQ(e.GetPointAtAngle(0.5, &x, nullptr), S_OK);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(e.GetPointAtAngle(0.5, &x, &y), S_OK);
  EXPECT_DOUBLE_EQ(x, 5 * std::cos(0.5));
  EXPECT_DOUBLE_EQ(y, 4 * std::sin(0.5));
  EXPECT_EQ(e.GetNormalAtAngle(0.5, nullptr, &y), S_OK);
  // The normal is (b cos t, a sin t), with the half-axes swapped against the point's (a cos t, b
  // sin t). It is perpendicular to the curve but not of unit length.
  EXPECT_EQ(e.GetNormalAtAngle(0.5, &x, &y), S_OK);
  EXPECT_DOUBLE_EQ(x, 4 * std::cos(0.5));
  EXPECT_DOUBLE_EQ(y, 5 * std::sin(0.5));
  EXPECT_EQ(e.GetA(nullptr), S_OK);

  EllipseOI none;
  auto& n = none.m_xEllipse_Tul;
  for (HRESULT hr : {n.GetA(&x), n.SetA(1), n.GetB(&x), n.SetB(1), n.GetPointAtAngle(0, &x, &y),
                     n.GetNormalAtAngle(0, &x, &y)})
    EXPECT_EQ(hr, kOiInvalidState);
}

TEST(EllipseOI, CurveComesFromTheQuadricsModule) {
  EllipseOI none;
  void* pv = &none;
  // The wrapper looks for its own ellipse before it turns to the module; otherwise this would
  // answer kNoInterface, as the next request does while no module is there.
  EXPECT_EQ(none.QueryInterface(IID_ICurve, &pv), kOiInvalidState);
  EXPECT_EQ(pv, nullptr);

  EllipseOI w(true);
  // No module registered under the id.
  EXPECT_EQ(w.QueryInterface(IID_ICurve, &pv), kNoInterface);

  FakeQuadricsModule quadrics;
  // Only the address matters: the wrapper must pass the module's output through unchanged, and
  // nothing dereferences it.
  int token = 0;
  quadrics.output = &token;
  EXPECT_EQ(w.QueryInterface(IID_ICurve, &pv), S_OK);
  EXPECT_EQ(pv, &token);
  EXPECT_EQ(quadrics.requester, static_cast<void*>(&w));
  EXPECT_EQ(quadrics.code, EllipseOI::kCurveRequestCode);
  EXPECT_TRUE(IsEqualIID(quadrics.iid, IID_ICurve));
  // No reference was taken on the wrapper.
  EXPECT_EQ(w.GetRefCount(), 0);

  quadrics.output = nullptr;
  // A module that reports success but supplies no object is turned into an error, so a client
  // never gets S_OK with a null pointer.
  EXPECT_EQ(w.QueryInterface(IID_ICurve, &pv), kNoObject);
  quadrics.answer = E_FAIL;
  // The module's own failure code reaches the client unchanged.
  EXPECT_EQ(w.QueryInterface(IID_ICurve, &pv), E_FAIL);
  EXPECT_EQ(pv, nullptr);
  // The three requests made since the fake was constructed each reached it once, so no answer is
  // cached.
  EXPECT_EQ(quadrics.queries, 3);
}

// ---------------------------------------------------------------- Range2DOI

TEST(Range2DOI, AxesAndTheirErrors) {
  RangeR12D source(0.0, 1.0, 10.0, 20.0);
  int deleted = 0;
  struct CountedRangeOI : Range2DOI {
    CountedRangeOI(const RangeR12D& r, int* d) : Range2DOI(r), m_pDeleted(d) {}
    ~CountedRangeOI() override { ++*m_pDeleted; }
    int* m_pDeleted;
  };
  auto* w = new CountedRangeOI(source, &deleted);
  auto* r = Query<IRectangleAxisAligned_Tul>(w, IID_IRectangleAxisAligned_Tul);
  source.Set(0, 5.0, 6.0);  // the wrapper holds its own copy
  double lo = 0, hi = 0;
  EXPECT_EQ(r->GetRange(0, &lo, &hi), S_OK);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 1);
  // Valid axes are 0 and 1, so the values on either side of that range are tried.
  EXPECT_EQ(r->GetRange(2, &lo, &hi), kBadIndex);
  EXPECT_EQ(r->GetRange(-1, &lo, &hi), kBadIndex);
  // Both outputs are required here, unlike the point array's GetPoint, which accepts a missing
  // one.
  EXPECT_EQ(r->GetRange(1, &lo, nullptr), kBadArg);
  EXPECT_EQ(r->SetRange(2, 0, 0), kBadIndex);
  EXPECT_EQ(r->SetRange(1, 2, 5), S_OK);
  EXPECT_EQ(r->GetRange(1, &lo, &hi), S_OK);
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 5);
  void* pv = &lo;
  // This wrapper does not offer the native-object request that the point-array wrapper answers,
  // and the refusal clears the output.
  EXPECT_EQ(w->QueryInterface(IID_NativeObject, &pv), kNoInterface);
  EXPECT_EQ(pv, nullptr);
  EXPECT_EQ(r->Release(), 0u);
  EXPECT_EQ(deleted, 1);
}

}  // namespace Ovo
