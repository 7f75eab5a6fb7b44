// The wrappers' result codes, the Net and Std flavours, and the point, colour
// and style wrappers.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "geometry/base/ErrorStack.h"
#include "geometry/base/LineStyle.h"
#include "geometry/base/Point2D.h"
#include "interfaces/ComWrapper.h"
#include "interfaces/ElementInterfaces.h"
#include "platform/comimpl.h"
#include "scene/com/ColorOI.h"
#include "scene/com/LineStyleOI.h"
#include "scene/com/Point2DOI.h"
#include "tulbl64/modules.h"

using namespace Ovo;

namespace {
// Exercises COM wrappers around a point, a colour and a line style, mostly by calling their
// interface parts directly or through QueryInterface. The fakes stand in for the strip, owner and
// listener a wrapper talks to, and the counted types show when a Release deletes an object.
// Reference counts are checked after each hand-over, because some setters take over the caller's
// reference while copies add their own. Out values are preset to something wrong, so that a call
// which writes nothing is noticed.
constexpr HRESULT kBadArg = static_cast<HRESULT>(0x8002000Fu);
constexpr HRESULT kBadIndex = static_cast<HRESULT>(0x8002000Bu);

// Wrappers that count their deletions.
struct CountedPointOI : Point2DOI {
  CountedPointOI(Point2D* p, int* deleted) : Point2DOI(p), m_pDeleted(deleted) {}
  // Release deletes the object through its base, so the count depends on a virtual destructor;
  // override stops the build if the base loses it. The counter belongs to the test and must
  // outlive the wrapper.
  ~CountedPointOI() override { ++*m_pDeleted; }
  int* m_pDeleted;
};
struct CountedColorOI : ColorOI {
  CountedColorOI(Color* c, int* deleted) : ColorOI(c), m_pDeleted(deleted) {}
  ~CountedColorOI() override { ++*m_pDeleted; }
  int* m_pDeleted;
};
struct CountedLineStyle : LineStyle {
  explicit CountedLineStyle(int* deleted) : m_pDeleted(deleted) {}
  // Counts the end of the style itself, not of the wrappers that its queries create.
  ~CountedLineStyle() override { ++*m_pDeleted; }
  int* m_pDeleted;
};

// A strip that accepts or refuses connector moves and records the points
// it was asked about.
class FakeStrip : public ComObject<IStripIntern, IID_IStripIntern> {
 public:
  POSITION STDMETHODCALLTYPE FindElement(MLine*) override { return nullptr; }
  POSITION STDMETHODCALLTYPE FindConnector(Point2D*) override { return nullptr; }
  bool STDMETHODCALLTYPE IsStripIntern() override { return true; }
  void STDMETHODCALLTYPE Reserved() override {}
  bool STDMETHODCALLTYPE IsEnd(Point2D*) override { return false; }
  bool STDMETHODCALLTYPE IsValid() override { return true; }
  // Copies the coordinate at the moment of the call, so a test can tell whether the wrapper asks
  // before or after it moves the point.
  bool STDMETHODCALLTYPE Init(Point2D* point) override {
    ++inits;
    seen = point;
    if (point) seenX = point->Get(0);
    return accept;
  }
  void STDMETHODCALLTYPE GetConnectorRange(Point2D*, RangeMulti&) override {}
  int STDMETHODCALLTYPE ModifyConnector(Point2D*, const Point2D&) override { return 0; }

  // Answer given by Init; set to false to make the strip refuse moves.
  bool accept = true;
  int inits = 0;
  Point2D* seen = nullptr;
  double seenX = 0;
};

// An owner and a listener of a colour wrapper.
class FakeOwner : public ComObject<IUnknown, IID_IUnknown> {};
class FakeListener : public ComObject<IMessageListenerTul, IID_IUnknown> {
 public:
  // Keeps a copy of the message, so it can be examined after the wrapper's call has returned.
  HRESULT STDMETHODCALLTYPE OnMessage(const MessageTul& m) override {
    ++count;
    last = m;
    return S_OK;
  }
  int count = 0;
  MessageTul last;
};

// The cast from void* is right only if the query hands out exactly a T for this id. The Net
// setting changes that for IID_IElement, so callers asking for the Std type need Net off. The
// caller owns one reference.
template <class T>
T* Query(RefObj* w, REFIID iid) {
  void* pv = nullptr;
  EXPECT_EQ(w->QueryInterface(iid, &pv), S_OK);
  return static_cast<T*>(pv);
}

// Only converts; the caller still has to free the string.
std::string FromBstr(BSTR b) { return Utf16ToUtf8(BstrView(b)); }

class NetMode : public ::testing::Test {
 protected:
  // The Net setting is shared by all wrappers. Resetting it here also covers a test that leaves
  // early through ASSERT, which would otherwise leave later tests with Net parts.
  void TearDown() override { StateBaseLib::SetNet(false); }
};
}  // namespace

TEST(WrapperCodes, ExactValues) {
  const struct {
    HRESULT code;
    unsigned value;
  } table[] = {
      {kOiNoInterface, 0x80004002u}, {kOiBadArgument, 0x8002000Fu}, {kOiBadIndex, 0x8002000Bu},
      {kOiNoSuchParam, 0x80020004u}, {kOiUnknownName, 0x80020006u}, {kOiNoObject, 0x8000FFFFu},
      {kOiNotImplemented, 0x80004001u}, {kOiChangeRefused, 0x0801A001u}, {kOiCallNotImplemented, 120u},
      {kOiNoElement, 1359u},         {kOiInvalidState, 5023u},
  };
  // HRESULT is signed, so codes with the top bit set are compared as unsigned. The rows 120, 1359
  // and 5023 have that bit clear, so SUCCEEDED is true for them too and callers must compare the
  // code itself.
  for (const auto& row : table) EXPECT_EQ(static_cast<unsigned>(row.code), row.value);
  // A refused change is not a failure.
  EXPECT_TRUE(SUCCEEDED(kOiChangeRefused));
}

TEST(WrapperCodes, InterfaceIds) {
  const struct {
    const IID& iid;
    const char* text;
  } table[] = {
      {IID_IElement, "{39C6B29E-EC14-4B88-AA47-F46E3D5D2B1A}"},
      {IID_IElem, "{FC85304C-CDA7-4E39-86DD-EDFF386C6F52}"},
      {IID_IElemStd, "{9FA0B14A-1903-4196-8119-4034188BA5AD}"},
      {IID_IStripIntern, "{D6F912C9-60D0-477A-BC11-7BB3A53D420F}"},
      {IID_IColor, "{DB0199C1-E348-4EBE-9AEC-1C17FAFEA8EA}"},
      {IID_ILineStyle_Tul, "{5F4341D3-F989-4170-8BBE-C8D4B99CD6AC}"},
      {IID_IAppearance_Ovo, "{4C545453-C7FE-4C59-9469-ECC6C81BF6BF}"},
      {IID_NativeObject, "{6A7F5542-C2BD-480D-97B1-B90F2129774F}"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.text);
    const auto expected = GuidFromString(row.text);
    // Stops here if the text does not parse, because the next line dereferences the optional.
    ASSERT_TRUE(expected.has_value());
    EXPECT_TRUE(IsEqualGUID(row.iid, *expected));
  }
}

// ---------------------------------------------------------------- Point2DOI
TEST_F(NetMode, PointPartsFollowNetModeAtEachQuery) {
  Point2D p(1, 2);
  // Starts with a count of 0, so the first successful query brings it to 1 and the matching last
  // Release deletes it.
  auto* w = new Point2DOI(&p);
  EXPECT_EQ(w->GetRefCount(), 0);
  void* pv = nullptr;
  ASSERT_EQ(w->QueryInterface(IID_IElement, &pv), S_OK);
  // Each part sits at its own address inside the wrapper, so the cast names the exact interface
  // whose pointer the void* must hold.
  EXPECT_EQ(pv, static_cast<IElementStd*>(&w->m_xElement));
  EXPECT_EQ(w->GetRefCount(), 1);

  // The setting is read at each query, not when the wrapper is made: the same object now hands out
  // its Net parts, while pointers already given out stay usable.
  StateBaseLib::SetNet(true);
  void* net = nullptr;
  ASSERT_EQ(w->QueryInterface(IID_IElement, &net), S_OK);
  EXPECT_EQ(net, static_cast<IElementNet*>(&w->m_xElementNet));
  void* elem = nullptr;
  ASSERT_EQ(w->QueryInterface(IID_IElem, &elem), S_OK);
  EXPECT_EQ(elem, static_cast<IElemNet*>(&w->m_xElemNet));
  void* unk = nullptr;
  ASSERT_EQ(w->QueryInterface(IID_IUnknown, &unk), S_OK);
  // In Net mode IUnknown is answered by the same part as IID_IElement.
  EXPECT_EQ(unk, net);
  void* std = nullptr;
  // This id names the Std flavour outright, so Net mode does not change the answer.
  ASSERT_EQ(w->QueryInterface(IID_IElemStd, &std), S_OK);
  EXPECT_EQ(std, static_cast<IElemStd*>(&w->m_xElem));

  StateBaseLib::SetNet(false);
  void* elem2 = nullptr;
  ASSERT_EQ(w->QueryInterface(IID_IElem, &elem2), S_OK);
  EXPECT_EQ(elem2, static_cast<IElemStd*>(&w->m_xElem));
  // One reference for each of pv, net, elem, unk, std and elem2, all held on the wrapper's single
  // count.
  EXPECT_EQ(w->GetRefCount(), 6);

  // The native object: the wrapper itself, no reference.
  void* native = nullptr;
  ASSERT_EQ(w->QueryInterface(IID_NativeObject, &native), S_OK);
  EXPECT_EQ(static_cast<CObject*>(native), static_cast<CObject*>(w));
  EXPECT_EQ(w->GetRefCount(), 6);
  // The lookup accepts the object's own class or a base such as RefObj, and gives null for an
  // unrelated class or a null interface.
  EXPECT_EQ(GetNativeObject(static_cast<IUnknown*>(pv), RUNTIME_CLASS(Point2DOI)), static_cast<CObject*>(w));
  EXPECT_EQ(GetNativeObject(static_cast<IUnknown*>(pv), RUNTIME_CLASS(RefObj)), static_cast<CObject*>(w));
  EXPECT_EQ(GetNativeObject(static_cast<IUnknown*>(pv), RUNTIME_CLASS(ColorOI)), nullptr);
  EXPECT_EQ(GetNativeObject(nullptr, RUNTIME_CLASS(Point2DOI)), nullptr);

  // Preset to a non-null value, to show that a failed query clears the out pointer.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(w->QueryInterface(IID_IColor, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(w->QueryInterface(IID_IElement, nullptr), kBadArg);
  // The parts share one count, so all six references can be dropped through pv. The last Release
  // deletes w, which must not be used after this loop.
  for (int i = 0; i < 6; ++i) static_cast<IUnknown*>(pv)->Release();
}

TEST(Point2DOI, ClientLifeCycle) {
  Point2D p(3, 4);
  int deleted = 0;
  auto* w = new CountedPointOI(&p, &deleted);
  auto* e = Query<IElementStd>(w, IID_IElement);
  EXPECT_EQ(e->AddRef(), 2u);
  EXPECT_EQ(e->Release(), 1u);
  EXPECT_EQ(deleted, 0);
  // The only reference came from Query, so this Release reaches 0 and deletes the wrapper; e is
  // dangling from here on.
  EXPECT_EQ(e->Release(), 0u);
  EXPECT_EQ(deleted, 1);
  // The point is not the wrapper's.
  EXPECT_DOUBLE_EQ(p.Get(0), 3.0);
}

TEST(Point2DOI, ParamIdTable) {
  // Looking up a name needs no point, so an empty wrapper will do.
  Point2DOI w;
  const struct {
    const char* name;
    HRESULT hr;
    int id;
  } table[] = {
      {"Component0", S_OK, 0},   {"Component1", S_OK, 1},   {"Component2", kBadArg, -1}, {"component1", kBadArg, -1},
      {"Component01", kBadArg, -1}, {"Component", kBadArg, -1}, {"x", kBadArg, -1},         {"", kBadArg, -1},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    int id = -1;
    // Only the two exact names match: another case, a leading zero as in Component01 or a missing
    // digit is a bad argument, and id must still read -1.
    EXPECT_EQ(w.m_xElem.GetParamId(row.name, &id), row.hr);
    EXPECT_EQ(id, row.id);
  }
  EXPECT_EQ(w.m_xElem.GetParamId("Component1", nullptr), kBadArg);
  EXPECT_EQ(w.m_xElem.GetParamId(nullptr, nullptr), kBadArg);
}

TEST(Point2DOI, ReadsAndNames) {
  Point2D p(1.5, -2.5);
  Point2DOI w(&p);
  int n = 0;
  EXPECT_EQ(w.m_xElem.GetParamCount(nullptr), kBadArg);
  EXPECT_EQ(w.m_xElem.GetParamCount(&n), S_OK);
  EXPECT_EQ(n, 2);
  double v = 0;
  EXPECT_EQ(w.m_xElem.GetParam(1, &v), S_OK);
  EXPECT_DOUBLE_EQ(v, -2.5);
  // The point has two parameters, so 2 and -1 are the nearest indexes outside the range on each
  // side.
  EXPECT_EQ(w.m_xElem.GetParam(2, &v), kBadIndex);
  EXPECT_EQ(w.m_xElem.GetParam(-1, &v), kBadIndex);
  EXPECT_EQ(w.m_xElem.GetParam(0, nullptr), kBadArg);
  EXPECT_EQ(w.m_xElement.GetNamedParam("Component0", &v), S_OK);
  EXPECT_DOUBLE_EQ(v, 1.5);
  // Reading by an unknown name has a code of its own, while GetParamId and SetNamedParam answer
  // the same mistake with the bad argument code.
  EXPECT_EQ(w.m_xElement.GetNamedParam("x", &v), static_cast<HRESULT>(0x80020006u));
  EXPECT_EQ(w.m_xElement.GetNamedParam(nullptr, &v), kBadArg);

  char buf[16];
  // Filled with a letter so that the string comparison fails unless the call writes the closing
  // zero.
  std::memset(buf, 'z', sizeof buf);
  EXPECT_EQ(w.m_xElement.GetParamName(1, buf), S_OK);
  EXPECT_STREQ(buf, "Component1");
  EXPECT_EQ(w.m_xElem.GetParamName(0, buf), S_OK);
  EXPECT_STREQ(buf, "Component0");
  EXPECT_EQ(w.m_xElem.GetParamName(2, buf), kBadIndex);
  EXPECT_EQ(w.m_xElem.GetParamName(0, nullptr), kBadArg);
  EXPECT_EQ(w.m_xElement.GetElemClassName(buf), S_OK);
  EXPECT_STREQ(buf, "2DPoint");
  EXPECT_EQ(w.m_xElem.GetElemClassName(nullptr), kBadArg);

  BSTR b = nullptr;
  // The Net flavour returns a new BSTR instead of filling a buffer, and the caller must free it.
  EXPECT_EQ(w.m_xElemNet.GetParamName(1, &b), S_OK);
  EXPECT_EQ(FromBstr(b), "Component1");
  SysFreeString(b);
  EXPECT_EQ(w.m_xElementNet.GetElemClassName(&b), S_OK);
  EXPECT_EQ(FromBstr(b), "2DPoint");
  SysFreeString(b);
  // A non-null value that is no BSTR: the failing call must overwrite it with null and must not
  // try to free it.
  b = reinterpret_cast<BSTR>(buf);
  EXPECT_EQ(w.m_xElementNet.GetParamName(7, &b), kBadIndex);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(w.m_xElemNet.GetElemClassName(nullptr), kBadArg);
  EXPECT_EQ(w.m_xElementNet.GetNamedParam("Component1", &v), S_OK);
  EXPECT_DOUBLE_EQ(v, -2.5);
}

TEST(Point2DOI, ErrorsPassThroughUnchanged) {
  Point2DOI empty;
  double v = 0;
  int result = 0;
  // This code is 1359, a positive number, so SUCCEEDED would not show the error. Every route to
  // the missing point must return it as it is.
  EXPECT_EQ(empty.m_xElem.GetParam(0, &v), kOiNoElement);
  EXPECT_EQ(empty.m_xElement.GetNamedParam("Component0", &v), kOiNoElement);
  EXPECT_EQ(empty.m_xElemNet.GetNamedParam("Component1", &v), kOiNoElement);
  // The Std IElem setters report twice, by return code and through result, which becomes -1 on an
  // error. The IElement setters have the return code only.
  EXPECT_EQ(empty.m_xElem.SetParam(0, 1.0, &result), kOiNoElement);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(empty.m_xElement.SetParam(0, 1.0), kOiNoElement);
  EXPECT_EQ(empty.m_xElement.SetNamedParam("Component0", 1.0), kOiNoElement);

  Point2D p(0, 0);
  Point2DOI w(&p);
  // The missing result pointer is refused before the point is touched, as the unchanged coordinate
  // shows.
  EXPECT_EQ(w.m_xElem.SetParam(0, 1.0, nullptr), kBadArg);
  EXPECT_DOUBLE_EQ(p.Get(0), 0.0);
  result = 0;
  EXPECT_EQ(w.m_xElem.SetParam(2, 1.0, &result), kBadIndex);
  EXPECT_EQ(result, -1);
  // The index error is not dressed up as a refused change.
  EXPECT_EQ(w.m_xElement.SetParam(2, 1.0), kBadIndex);
  EXPECT_EQ(w.m_xElementNet.SetParam(-1, 1.0), kBadIndex);
  result = 0;
  EXPECT_EQ(w.m_xElem.SetNamedParam("Component7", 1.0, &result), kBadArg);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(w.m_xElement.SetNamedParam("Component7", 1.0), kBadArg);
  EXPECT_EQ(w.m_xElement.SetNamedParam(nullptr, 1.0), kBadArg);
  EXPECT_EQ(w.m_xElem.SetNamedParam("Component0", 1.0, nullptr), kBadArg);
}

TEST(Point2DOI, SetParamMovesAndStamps) {
  Point2D p(1, 2);
  Point2DOI w(&p);
  int result = 0;
  // Within 1e-10: nothing changes, and the change counts as accepted.
  EXPECT_EQ(w.m_xElem.SetParam(0, 1.0 + 5e-11, &result), S_OK);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(p.Get(0), 1.0);
  // Neither the time stamp nor the stack may move for a change this small: 5e-11 is half the
  // tolerance.
  EXPECT_EQ(p.GetTimeModified(), 0u);
  EXPECT_EQ(p.GetStackCount(), 0);
  EXPECT_EQ(w.m_xElement.SetParam(0, 1.0 + 5e-11), S_OK);

  // A real change from 2 to 7 stamps the point and adds one entry to its stack.
  EXPECT_EQ(w.m_xElem.SetNamedParam("Component1", 7.0, &result), S_OK);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(p.Get(1), 7.0);
  EXPECT_NE(p.GetTimeModified(), 0u);
  EXPECT_EQ(p.GetStackCount(), 1);
  EXPECT_EQ(w.m_xElement.SetNamedParam("Component0", -4.0), S_OK);
  EXPECT_EQ(p.Get(0), -4.0);

  // Values that are not finite are refused and leave the point alone.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    result = 0;
    // Here a refusal is S_OK with result -1, while the IElement setter below reports the same
    // refusal as kOiChangeRefused.
    EXPECT_EQ(w.m_xElem.SetParam(0, bad, &result), S_OK);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(w.m_xElement.SetParam(1, bad), kOiChangeRefused);
  }
  EXPECT_EQ(p.Get(0), -4.0);
  EXPECT_EQ(p.Get(1), 7.0);
  // Two accepted moves left two entries; the four refused ones added none.
  EXPECT_EQ(p.GetStackCount(), 2);
}

TEST(Point2DOI, StripDecidesConnectorMoves) {
  Point2D p(1, 2);
  auto* strip = new FakeStrip;  // count 1: ours
  strip->AddRef();              // handed to the wrapper
  {
    Point2DOI w(&p);
    // AttachStrip takes over the reference added above, so the count is 2: one for the test and
    // one for the wrapper.
    w.AttachStrip(strip);
    EXPECT_EQ(strip->RefCount(), 2u);

    int result = 0;
    EXPECT_EQ(w.m_xElem.SetParam(0, 5.0, &result), S_OK);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(strip->seen, &p);
    EXPECT_EQ(strip->seenX, 5.0);  // asked after the move
    EXPECT_EQ(p.Get(0), 5.0);

    strip->accept = false;
    // Kept for an exact comparison after the refusal; 0.125 is far above the tolerance, so the
    // strip really is asked.
    const double y = p.Get(1);
    EXPECT_EQ(w.m_xElem.SetParam(1, y + 0.125, &result), S_OK);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(p.Get(1), y);  // restored exactly
    EXPECT_EQ(p.Get(0), 5.0);
    EXPECT_EQ(w.m_xElement.SetParam(0, 9.0), kOiChangeRefused);
    EXPECT_EQ(p.Get(0), 5.0);
    EXPECT_EQ(w.m_xElementNet.SetNamedParam("Component0", 9.0), kOiChangeRefused);
    // One accepted and three refused moves make four calls, so putting the old value back does not
    // ask the strip again.
    EXPECT_EQ(strip->inits, 4);

    // A copy holds its own reference; both release theirs.
    {
      Point2DOI copy(w);
      EXPECT_EQ(copy.GetStrip(), strip);
      EXPECT_EQ(copy.GetPoint(), &p);
      EXPECT_EQ(strip->RefCount(), 3u);
      // Exactly the ten characters of Component1 and the closing zero, so the call has no room to
      // write more.
      char buf[11];
      EXPECT_EQ(copy.m_xElem.GetParamName(1, buf), S_OK);
      EXPECT_STREQ(buf, "Component1");
    }
    EXPECT_EQ(strip->RefCount(), 2u);
  }
  EXPECT_EQ(strip->RefCount(), 1u);
  strip->Release();
}

// ---------------------------------------------------------------- ColorOI
TEST(ColorOI, GetAndSet) {
  Color c(0.1f, 0.2f, 0.3f, 0.4f);
  ColorOI w(&c);
  float r = 0, g = 0, b = 0, a = 0;
  // One null pointer among the four is enough to refuse the whole read.
  EXPECT_EQ(w.m_xColor.Get(&r, &g, nullptr, &a), kBadArg);
  EXPECT_EQ(w.m_xColor.Get(&r, &g, &b, &a), S_OK);
  EXPECT_FLOAT_EQ(b, 0.3f);
  EXPECT_FLOAT_EQ(a, 0.4f);

  auto* listener = new FakeListener;
  w.SetListener(listener);  // hands over our reference
  // Setting the values the colour already has succeeds but sends no message.
  EXPECT_EQ(w.m_xColor.Set(0.1f, 0.2f, 0.3f, 0.4f), S_OK);
  EXPECT_EQ(listener->count, 0);
  EXPECT_EQ(w.m_xColor.Set(0.9f, 0.2f, 0.3f, 0.4f), S_OK);
  EXPECT_EQ(listener->count, 1);
  EXPECT_EQ(listener->last.nEvent, 3);
  // The message carries the colour itself, not its wrapper.
  EXPECT_EQ(listener->last.pObject, &c);
  EXPECT_EQ(listener->last.nObjectType, 17);
  EXPECT_EQ(w.m_xColor.Set(0.9f, 0.2f, 0.3f, 1.0f), S_OK);  // alpha alone
  EXPECT_EQ(listener->count, 2);
  EXPECT_FLOAT_EQ(c.GetAlpha(), 1.0f);
  // Values that make no valid colour change nothing.
  EXPECT_EQ(w.m_xColor.Set(2.0f, 0, 0, 1), kBadArg);
  EXPECT_EQ(w.m_xColor.Set(0, -0.5f, 0, 1), kBadArg);
  EXPECT_FLOAT_EQ(c.R(), 0.9f);
  EXPECT_EQ(listener->count, 2);

  ColorOI none;
  EXPECT_EQ(none.m_xColor.Get(&r, &g, &b, &a), kOiNoObject);
  EXPECT_EQ(none.m_xColor.Set(0, 0, 0, 1), kOiNoObject);
  void* pv = reinterpret_cast<void*>(1);
  EXPECT_EQ(none.QueryInterface(IID_IElement, &pv), E_NOINTERFACE);
  EXPECT_EQ(pv, nullptr);
  // With no colour behind it the wrapper does not answer even the native id.
  EXPECT_EQ(none.QueryInterface(IID_NativeObject, &pv), E_NOINTERFACE);
  // A null out pointer is a bad argument, not a missing interface, even on an empty wrapper.
  EXPECT_EQ(none.QueryInterface(IID_IColor, nullptr), kBadArg);
}

TEST(ColorOI, ClientLifeCycle) {
  Color c;
  int deleted = 0;
  auto* w = new CountedColorOI(&c, &deleted);
  auto* ic = Query<IColor>(w, IID_IColor);
  EXPECT_EQ(w->GetRefCount(), 1);
  void* unk = nullptr;
  ASSERT_EQ(ic->QueryInterface(IID_IUnknown, &unk), S_OK);
  // IUnknown and IColor are the same pointer here. The query added a reference, hence the two
  // releases.
  EXPECT_EQ(unk, ic);
  EXPECT_EQ(ic->Release(), 1u);
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(ic->Release(), 0u);
  EXPECT_EQ(deleted, 1);
}

TEST(ColorOI, OwnerCountsTheWrapper) {
  Color c;
  auto* owner = new FakeOwner;
  auto* listener = new FakeListener;
  {
    ColorOI w(&c);
    owner->AddRef();
    // Takes over the reference added just above: one for the test and one for the wrapper.
    w.SetOwner(owner);
    w.SetListener(listener);  // our reference
    listener->AddRef();       // kept for the checks
    auto* ic = Query<IColor>(&w, IID_IColor);
    // With an owner set, a query counts on the owner and the wrapper's own count stays 0. Clients
    // therefore keep the owner alive, and their releases go to it as well.
    EXPECT_EQ(owner->RefCount(), 3u);
    EXPECT_EQ(w.GetRefCount(), 0);
    ic->Release();
    EXPECT_EQ(owner->RefCount(), 2u);
    {
      // The copy adds a reference of its own to both owner and listener, and its destructor gives
      // them back.
      ColorOI copy(w);
      EXPECT_EQ(copy.GetColor(), &c);
      EXPECT_EQ(owner->RefCount(), 3u);
      EXPECT_EQ(listener->RefCount(), 3u);
    }
    EXPECT_EQ(owner->RefCount(), 2u);
    EXPECT_EQ(listener->RefCount(), 2u);
  }
  // The wrapper released each once.
  EXPECT_EQ(owner->RefCount(), 1u);
  EXPECT_EQ(listener->RefCount(), 1u);
  owner->Release();
  listener->Release();
}

// ---------------------------------------------------------------- LineStyleOI
TEST(LineStyleOI, ClientLifeCycleHoldsTheStyle) {
  int deleted = 0;
  auto* style = new CountedLineStyle(&deleted);
  style->AddRef();  // the style's owner
  auto* a = Query<ILineStyle_Tul>(style, IID_ILineStyle_Tul);
  auto* b = Query<ILineStyle_Tul>(style, IID_ILineStyle_Tul);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);  // a new wrapper at every query
  // One reference from the owner and one from each of the two wrappers.
  EXPECT_EQ(style->GetRefCount(), 3);
  // The style wrapper does not answer the native id.
  EXPECT_EQ(GetNativeObject(a, RUNTIME_CLASS(LineStyleOI)), nullptr);

  // The owner lets go; the clients still reach the style.
  style->Release();
  EXPECT_EQ(deleted, 0);
  // Set through one wrapper and read through the other, which shows that both work on the same
  // style.
  EXPECT_EQ(a->SetStippleFactor(6), S_OK);
  int f = 0;
  EXPECT_EQ(b->GetStippleFactor(&f), S_OK);
  EXPECT_EQ(f, 6);
  // Each wrapper has its own count, so this one ends at 0 while b still holds the style. The style
  // goes only with the release of b.
  EXPECT_EQ(a->Release(), 0u);
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(b->Release(), 0u);
  EXPECT_EQ(deleted, 1);
}

TEST(LineStyleOI, Methods) {
  LineStyle s;
  // The style lives on the stack, so it is marked as held by value; giving up the last reference
  // must then not delete it.
  s.SetByVal(true);
  // Color_Tul has no alpha, so 0.5 is set first to show that SetColor leaves it alone.
  s.SetColor(0, 0, 0, 0.5f);
  LineStyleOI w(&s, false);
  EXPECT_EQ(w.GetLineStyleTul(), &s);
  ILineStyle_Tul* ls = &w.m_xLineStyle_Tul;

  Color_Tul col{1.0f, 0.5f, 0.25f};
  EXPECT_EQ(ls->SetColor(&col), S_OK);
  EXPECT_TRUE(s.GetColorValue().IsEqual(1.0f, 0.5f, 0.25f, 0.5f));  // alpha kept
  Color_Tul out{};
  EXPECT_EQ(ls->GetColor(&out), S_OK);
  EXPECT_FLOAT_EQ(out.green, 0.5f);

  EXPECT_EQ(ls->SetLineWidth(2.5f), S_OK);
  float width = 0;
  EXPECT_EQ(ls->GetLineWidth(&width), S_OK);
  EXPECT_FLOAT_EQ(width, 2.5f);

  VARIANT_BOOL flag = 1;
  EXPECT_EQ(ls->GetStippleFlag(&flag), S_OK);
  EXPECT_EQ(flag, 0);
  // Any nonzero flag is stored as true and reads back as VARIANT_TRUE, not as 5.
  EXPECT_EQ(ls->SetStippleFlag(5), S_OK);
  EXPECT_EQ(ls->GetStippleFlag(&flag), S_OK);
  EXPECT_EQ(flag, VARIANT_TRUE);
  // Only the low 16 bits are kept: 0x1ABCD becomes 0xABCD, and -1 below becomes 0xFFFF.
  EXPECT_EQ(ls->SetStipplePattern(0x1ABCD), S_OK);
  int pattern = 0;
  EXPECT_EQ(ls->GetStipplePattern(&pattern), S_OK);
  EXPECT_EQ(pattern, 0xABCD);
  EXPECT_EQ(ls->SetStipplePattern(-1), S_OK);
  EXPECT_EQ(ls->GetStipplePattern(&pattern), S_OK);
  EXPECT_EQ(pattern, 0xFFFF);

  // Null pointers succeed doing nothing.
  EXPECT_EQ(ls->SetColor(nullptr), S_OK);
  EXPECT_EQ(ls->GetColor(nullptr), S_OK);
  EXPECT_EQ(ls->GetLineWidth(nullptr), S_OK);
  EXPECT_EQ(ls->GetStippleFactor(nullptr), S_OK);
}

TEST(LineStyleOI, RefusedWidths) {
  StyleBase s;
  s.SetByVal(true);
  LineStyleOI w(&s, true);
  // The error stack is shared, so it is emptied first; the count of 3 below is then one entry for
  // each refused width.
  GetErrorStack().ClearErrors();
  const float bad[] = {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
  for (float width : bad) EXPECT_EQ(w.m_xLineStyle_Tul.SetLineWidth(width), kBadArg);
  // The refused values leave the width at 1.
  EXPECT_FLOAT_EQ(s.GetWidth(), 1.0f);
  ASSERT_EQ(GetErrorStack().GetCount(), 3);
  EXPECT_STREQ(GetErrorStack().GetMessage(0), "Line width must be greater than 0");
  EXPECT_EQ(GetErrorStack().GetLevel(2), 0);
  GetErrorStack().ClearErrors();
}

TEST(LineStyleOI, PlainStyleHasNoStipple) {
  StyleBase s;
  s.SetByVal(true);
  for (bool plainFlag : {true, false}) {  // a StyleBase is plain either way
    SCOPED_TRACE(plainFlag);
    LineStyleOI w(&s, plainFlag);
    EXPECT_EQ(w.GetLineStyleTul(), nullptr);
    ILineStyle_Tul* ls = &w.m_xLineStyle_Tul;
    // On a plain style the stipple setters succeed without effect and the getters answer 0, so
    // clients need not know which kind they hold.
    EXPECT_EQ(ls->SetStipplePattern(0x0F0F), S_OK);
    int v = -1;
    EXPECT_EQ(ls->GetStipplePattern(&v), S_OK);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(ls->SetStippleFactor(9), S_OK);
    EXPECT_EQ(ls->GetStippleFactor(&v), S_OK);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(ls->SetStippleFlag(VARIANT_TRUE), S_OK);
    VARIANT_BOOL flag = 1;
    EXPECT_EQ(ls->GetStippleFlag(&flag), S_OK);
    EXPECT_EQ(flag, 0);
    // Width belongs to every style, so it still works on a plain one.
    EXPECT_EQ(ls->SetLineWidth(3.0f), S_OK);
  }
  EXPECT_FLOAT_EQ(s.GetWidth(), 3.0f);
  // A line style marked plain is treated as plain.
  LineStyle l;
  LineStyleOI w(&l, true);
  EXPECT_EQ(w.GetLineStyleTul(), nullptr);
  // Must be set before the scope ends: w is destroyed before l and gives up its reference to it.
  l.SetByVal(true);
}

TEST(LineStyleOI, WithoutStyleEveryMethodAnswers5023) {
  LineStyleOI w;
  ILineStyle_Tul* ls = &w.m_xLineStyle_Tul;
  Color_Tul col{};
  float f = 0;
  VARIANT_BOOL b = 0;
  int i = 0;
  // Each call gets a valid pointer, so the missing style is the only possible reason for the code.
  const HRESULT codes[] = {
      ls->SetColor(&col),       ls->GetColor(&col),          ls->GetLineWidth(&f),        ls->SetLineWidth(1),
      ls->GetStippleFlag(&b),   ls->SetStippleFlag(0),       ls->GetStipplePattern(&i),   ls->SetStipplePattern(1),
      ls->GetStippleFactor(&i), ls->SetStippleFactor(1),
  };
  for (HRESULT hr : codes) EXPECT_EQ(hr, kOiInvalidState);
  // The null pointer is looked at before the style, so it succeeds even where there is no style.
  EXPECT_EQ(ls->GetStippleFlag(nullptr), S_OK);
  EXPECT_EQ(ls->SetColor(nullptr), S_OK);
  EXPECT_EQ(w.GetLineStyleTul(), nullptr);
}

TEST(LineStyleOI, CopyTakesItsOwnReference) {
  int deleted = 0;
  auto* style = new CountedLineStyle(&deleted);
  style->AddRef();
  {
    LineStyleOI w(style, false);
    LineStyleOI copy(w);
    EXPECT_EQ(copy.GetStyle(), style);
    EXPECT_FALSE(copy.IsPlain());
    // One reference for the owner, one for w and one for the copy, which also takes over the plain
    // flag.
    EXPECT_EQ(style->GetRefCount(), 3);
  }
  EXPECT_EQ(style->GetRefCount(), 1);
  EXPECT_EQ(deleted, 0);
  style->Release();
  EXPECT_EQ(deleted, 1);
}

TEST(LineStyle, OtherIdsGoToTheAppearance) {
  LineStyle s;
  s.SetByVal(true);
  void* pv = nullptr;
  ASSERT_EQ(s.QueryInterface(IID_IAppearance_Ovo, &pv), S_OK);
  EXPECT_EQ(pv, static_cast<IAppearance_Ovo*>(&s.m_xAppearance_Ovo));
  // Gives back the reference from the query, so that the count is 0 again at the check below.
  static_cast<IUnknown*>(pv)->Release();
  EXPECT_EQ(s.QueryInterface(IID_ILineStyle_Tul, nullptr), kBadArg);
  EXPECT_EQ(s.QueryInterface(IID_IColor, &pv), E_NOINTERFACE);
  EXPECT_EQ(s.GetRefCount(), 0);
  // A style held by value outlives the last reference of its wrapper.
  ILineStyle_Tul* ls = nullptr;
  ASSERT_EQ(s.QueryInterface(IID_ILineStyle_Tul, reinterpret_cast<void**>(&ls)), S_OK);
  // The reference belongs to the new wrapper, not directly to the client.
  EXPECT_EQ(s.GetRefCount(), 1);
  // Ends the wrapper, which returns its reference to the style. The count falls to 0, yet the
  // style is still there to answer GetType.
  EXPECT_EQ(ls->Release(), 0u);
  EXPECT_EQ(s.GetRefCount(), 0);
  EXPECT_EQ(s.GetType(), eAppearanceLineStyle);
}
