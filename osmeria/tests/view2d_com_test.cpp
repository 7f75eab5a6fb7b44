// The 2D view's COM parts: its interface queries and their references,
// texts, the pixel conversions, immediate-mode drawing into network items,
// the item array (references the host and the scene hold), templates and
// alignment partners, the two fonts and the visible ranges.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "Derived2DViewCtxt.h"
#include "MeasurementMode2D.h"
#include "scene/items/SceneItem2DMeasurement.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "scene/items/SceneItem2DText.h"
#include "tests/support/ForeignItem.h"
#include "tests/support/Frames.h"
#include "tests/support/LeakCheck.h"
#include "tulbl64/nativeobject.h"
#include "tulbl64/vynstring.h"
#include "tulgme64/GeomModule.h"
#include "tulmt64/FrameOI.h"

using namespace Ovo;
using testutil::ForeignItem;

namespace {

// The casts are needed because these literals exceed the signed 32-bit range of HRESULT. The tests
// compare exact codes, so a refusal with another failure code also counts as a break.
constexpr HRESULT kBadArg = static_cast<HRESULT>(0x8002000Fu);
constexpr HRESULT kNoObject = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT kNoInterface = static_cast<HRESULT>(0x80004002u);
// kRaw120 and kRaw5023 are small positive numbers, so the severity bit is clear and SUCCEEDED
// would take them for success. Code that calls these methods has to compare the value itself.
constexpr HRESULT kRaw120 = 120;
constexpr HRESULT kRaw5023 = 5023;

struct View {
  // Made on the heap because its lifetime is counted. The View owns the creation reference and
  // gives it back with Release instead of delete, so a context that something else still holds
  // survives the View. Copying is deleted because two Views would release the same reference
  // twice.
  Derived2DViewCtxt* ctx = new Derived2DViewCtxt(RGB(255, 255, 255));
  View() = default;
  ~View() { ctx->Release(); }
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  Model2D& Model() { return ctx->m_model; }
  I2DView_Tul* View2D() { return &ctx->m_x2DView_Tul; }
};

// A text item that reports its destruction.
struct Probe : SceneItem2DText {
  // The flag is written from the destructor, so it must outlive the item. The tests declare it
  // after the view, which means it goes out of scope first: the item has to die before the test
  // ends.
  explicit Probe(bool* dead) : m_dead(dead) {}
  ~Probe() override { *m_dead = true; }
  bool* m_dead;
};

// Borrows the pointer without AddRef. Such a variant must not go through VariantClear, which would
// release a reference it never took.
VARIANT Unknown(IUnknown* p) {
  VARIANT v;
  v.vt = VT_UNKNOWN;
  v.punkVal = p;
  return v;
}

// ---------------------------------------------------------------- queries

struct QueryCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  const IID* iid;
  // The part that answers (offset from the context); null: the frame
  // wrapper; kNoPart: none.
  void* (*part)(Derived2DViewCtxt&);
  // S_OK also means that one reference was added; any other code means that the count did not move
  // and the output became null.
  HRESULT hr;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }

// Returning null makes a refused query compare its output with null, so the refusal must also
// clear the caller's pointer.
void* kNoPart(Derived2DViewCtxt&) { return nullptr; }

// Each lambda casts the part to the interface asked for, because the comparison is of exact
// addresses. IUnknown must give the same pointer as the view interface, the one identity COM
// requires of an object. ITulContext is refused here although the view's GetContext hands that
// part out, and IRange is refused although the context has two ranges, m_xRangeX and m_xRangeY.
const QueryCase kQueries[] = {
    {"IUnknownIsTheView", &IID_IUnknown,
     [](Derived2DViewCtxt& c) -> void* { return static_cast<I2DView_Tul*>(&c.m_x2DView_Tul); }, S_OK},
    {"View", &IID_I2DView_Tul,
     [](Derived2DViewCtxt& c) -> void* { return static_cast<I2DView_Tul*>(&c.m_x2DView_Tul); }, S_OK},
    {"View2", &IID_I2DView2_Tul,
     [](Derived2DViewCtxt& c) -> void* { return static_cast<I2DView2_Tul*>(&c.m_x2DView2_Tul); }, S_OK},
    {"Draw", &IID_IDraw, [](Derived2DViewCtxt& c) -> void* { return static_cast<IDraw*>(&c.m_xDraw); }, S_OK},
    {"Colours", &IID_ITulContext2,
     [](Derived2DViewCtxt& c) -> void* { return static_cast<ITulContext2*>(&c.m_xTulContext2); }, S_OK},
    {"ItemFont", &IID_IVynFont, [](Derived2DViewCtxt& c) -> void* { return static_cast<IVynFont*>(&c.m_xVynFont); },
     S_OK},
    {"Items", &IID_IArray2, [](Derived2DViewCtxt& c) -> void* { return static_cast<IArray2*>(&c.m_xItems); }, S_OK},
    {"ParametersNotAnswered", &IID_ITulContext, kNoPart, kNoInterface},
    {"RangeNotAnswered", &IID_IRange, kNoPart, kNoInterface},
    {"ForeignNotAnswered", &IID_IItem, kNoPart, kNoInterface},
};

class Query2D : public ::testing::TestWithParam<QueryCase> {};

TEST_P(Query2D, AnswersWithOneReference) {
  const QueryCase& c = GetParam();
  View v;
  const LONG before = v.ctx->GetRefCount();
  // A non-null start value shows whether a refused query really writes null; with null here the
  // check below would pass even if the output were left alone.
  void* out = reinterpret_cast<void*>(0x1);
  ASSERT_EQ(v.ctx->QueryInterface(*c.iid, &out), c.hr);
  EXPECT_EQ(out, c.part(*v.ctx));
  EXPECT_EQ(v.ctx->GetRefCount(), before + (c.hr == S_OK ? 1 : 0));
  // Every part answers the same through its own QueryInterface.
  void* viaPart = nullptr;
  // The second query adds a reference of its own. For an answered interface a fresh context goes
  // from 1 to 2 to 3, and the two releases below bring it back to 1; for a refused one it stays at
  // 1.
  EXPECT_EQ(v.ctx->m_xItems.QueryInterface(*c.iid, &viaPart), c.hr);
  if (out != nullptr) {
    static_cast<IUnknown*>(out)->Release();
    static_cast<IUnknown*>(viaPart)->Release();
  }
  EXPECT_EQ(v.ctx->GetRefCount(), before);
}

// The last argument names each instance after its case, which gives names such as
// Ids/Query2D.AnswersWithOneReference/View.
INSTANTIATE_TEST_SUITE_P(Ids, Query2D, ::testing::ValuesIn(kQueries),
                         [](const ::testing::TestParamInfo<QueryCase>& i) { return std::string(i.param.name); });

TEST(Query2DSpecial, NativeObjectWithoutReferenceAndNullOutput) {
  View v;
  const LONG before = v.ctx->GetRefCount();
  void* out = nullptr;
  // An exception to the COM rule: this query adds no reference, so its result must not be
  // released.
  ASSERT_EQ(v.ctx->m_x2DView_Tul.QueryInterface(IID_NativeObject, &out), S_OK);
  // The void pointer holds a CObject address. Whoever wants the derived class has to cast to
  // CObject first and then down, since a direct cast from void would skip any base offset.
  EXPECT_EQ(out, static_cast<CObject*>(v.ctx));
  EXPECT_EQ(v.ctx->GetRefCount(), before);
  EXPECT_EQ(v.ctx->QueryInterface(IID_IDraw, nullptr), kBadArg);
}

TEST(Query2DSpecial, PartsAnswerTheirOwnInterfaces) {
  View v;
  ITulContext* params = nullptr;
  // GetContext adds a reference, which is given back once the part's queries are done.
  ASSERT_EQ(v.View2D()->GetContext(&params), S_OK);
  void* out = nullptr;
  // The parameter part is reached from the view, and reaches the colours.
  ASSERT_EQ(params->QueryInterface(IID_ITulContext, &out), S_OK);
  EXPECT_EQ(out, static_cast<ITulContext*>(params));
  static_cast<IUnknown*>(out)->Release();
  ASSERT_EQ(params->QueryInterface(IID_ITulContext2, &out), S_OK);
  static_cast<IUnknown*>(out)->Release();
  // The side font is itself, not the items' font.
  ASSERT_EQ(v.ctx->m_xFontSide.QueryInterface(IID_IVynFont, &out), S_OK);
  EXPECT_EQ(out, static_cast<IVynFont*>(&v.ctx->m_xFontSide));
  static_cast<IUnknown*>(out)->Release();
  params->Release();
  // A null output is accepted here, while QueryInterface refuses it with kBadArg.
  EXPECT_EQ(v.View2D()->GetContext(nullptr), S_OK);
}

TEST(Query2DSpecial, FrameWrapperMadeOnceOverTheViewFrame) {
  View v;
  IFrame* frame = nullptr;
  ASSERT_EQ(v.ctx->QueryInterface(IID_IFrame, reinterpret_cast<void**>(&frame)), S_OK);
  ASSERT_NE(v.ctx->m_pFrameOI, nullptr);
  // Kept to show that asking for the second frame interface reuses the wrapper made by the first
  // query instead of replacing one that a host already holds.
  FrameOI* wrapper = v.ctx->m_pFrameOI;
  IFrame2* frame2 = nullptr;
  ASSERT_EQ(v.ctx->QueryInterface(IID_IFrame2, reinterpret_cast<void**>(&frame2)), S_OK);
  EXPECT_EQ(v.ctx->m_pFrameOI, wrapper);
  // Compares addresses: while the view lives, the wrapper refers to the view's own frame and not
  // to a copy, so later changes of m_frame show through it.
  EXPECT_EQ(&wrapper->GetFrame(), &v.ctx->m_frame);
  frame->Release();
  frame2->Release();
}

// A host holding the frame after the view went reads the frame's last state.
TEST(Query2DSpecial, HeldFrameOutlivesTheView) {
  // A bare pointer instead of a View, because the context has to go in the middle of the test.
  auto* ctx = new Derived2DViewCtxt(RGB(255, 255, 255));
  ctx->m_frame = Frame(SMat(2, 3, 4), SMat(1, 0, 0), SMat(0, 1, 0));
  IFrame* frame = nullptr;
  ASSERT_EQ(ctx->QueryInterface(IID_IFrame, reinterpret_cast<void**>(&frame)), S_OK);
  // Drops the last reference to the context, and m_frame goes with it. The wrapper must have the
  // frame's values for itself by then, or GetOrigin below would read freed memory.
  ctx->Release();
  double x = 0, y = 0, z = 0;
  ASSERT_EQ(frame->GetOrigin(&x, &y, &z), S_OK);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(z, 4);
  // Zero shows that the host's reference was the last one, so the view gave up its own when it
  // went.
  EXPECT_EQ(frame->Release(), 0u);
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

// ---------------------------------------------------------------- I2DView_Tul

// A 200 x 100 pixel window over the geometry box of the frame.
void Window(Derived2DViewCtxt& c, const testutil::Frame& f) {
  // 200 pixels over 20 units and 100 pixels over 10 units give 10 pixels a unit on both axes,
  // before the frame's scale. The tolerances of the round trips rest on this ratio.
  c.m_rc.m_rcClip = CRect(0, 0, 200, 100);
  c.m_rc.m_rangeView.Set(f.X(0), f.X(20), f.Y(0), f.Y(10));
}

class Convert2D : public ::testing::TestWithParam<testutil::Frame> {};

TEST_P(Convert2D, DeviceAndGeometryRoundTrip) {
  const testutil::Frame& f = GetParam();
  View v;
  Window(*v.ctx, f);
  I2DView_Tul* view = v.View2D();
  // The first, an inner and the last pixel of the 200 wide window. One pixel of difference is
  // allowed for rounding on the way back.
  for (int px : {0, 37, 199}) {
    double x = 0;
    ASSERT_EQ(view->DeviceToGeom(px, 0, &x), S_OK);
    int back = -1;
    ASSERT_EQ(view->GeomToDevice(x, 0, &back), S_OK);
    EXPECT_NEAR(back, px, 1) << f.Name();
  }
  // This direction starts from a geometry value, and the whole pixel in between loses its
  // fraction. The tolerance is thus a pixel's size in the frame's scale plus the frame's own
  // rounding allowance.
  for (double gy : {0.0, 2.5, 9.0}) {
    int py = -1;
    ASSERT_EQ(view->GeomToDevice(f.Y(gy), 1, &py), S_OK);
    double y = 0;
    ASSERT_EQ(view->DeviceToGeom(py, 1, &y), S_OK);
    EXPECT_NEAR(y, f.Y(gy), 0.1 * f.s + f.Tol()) << f.Name();  // within a pixel (0.1 units)
  }
  // y grows upward, pixels downward
  int top = 0, bottom = 0;
  // The higher point must land on the smaller pixel row: in the unscaled box y 9 falls near row 10
  // and y 1 near row 90.
  view->GeomToDevice(f.Y(9.0), 1, &top);
  view->GeomToDevice(f.Y(1.0), 1, &bottom);
  EXPECT_LT(top, bottom);
}

INSTANTIATE_TEST_SUITE_P(Frames, Convert2D, ::testing::ValuesIn(testutil::Frames()),
                         [](const ::testing::TestParamInfo<testutil::Frame>& i) { return i.param.Id(); });

TEST(Convert2DArgs, AxisOutsideZeroAndOneRefused) {
  View v;
  Window(*v.ctx, {1, 0, 0});
  // Both outputs start at 7 so that the checks after the refused calls can show that nothing was
  // written.
  double d = 7;
  int n = 7;
  EXPECT_EQ(v.View2D()->DeviceToGeom(5, 2, &d), kBadArg);
  EXPECT_EQ(v.View2D()->DeviceToGeom(5, -1, &d), kBadArg);
  EXPECT_EQ(v.View2D()->GeomToDevice(5, 2, &n), kBadArg);
  EXPECT_EQ(v.View2D()->GeomToDevice(5, -1, &n), kBadArg);
  EXPECT_EQ(d, 7);
  EXPECT_EQ(n, 7);
  // With a valid axis a missing output is no error; the call just has nowhere to put its result.
  EXPECT_EQ(v.View2D()->DeviceToGeom(5, 0, nullptr), S_OK);
  EXPECT_EQ(v.View2D()->GeomToDevice(5, 0, nullptr), S_OK);
}

TEST(Text2D, AddTextAppendsAtThePixelAndHandsOutNoText) {
  View v;
  Window(*v.ctx, {1, 0, 0});
  v.ctx->m_bPrepared = true;  // laid out: the window stays as set
  // Starts non-null to show that AddText clears it. A host gets no text object from this call, so
  // the test looks for the item in the model.
  IText* text = reinterpret_cast<IText*>(0x1);
  char words[] = "hello";
  ASSERT_EQ(v.View2D()->AddText(50, 20, words, &text), S_OK);
  EXPECT_EQ(text, nullptr);
  ASSERT_EQ(v.Model().GetCount(), 1);
  auto* item = dynamic_cast<SceneItem2DText*>(v.Model().GetItem(0));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(std::string(item->GetText().GetString()), "hello");
  EXPECT_DOUBLE_EQ(item->GetLocation().m_x, v.ctx->m_rc.GDItoVD(50, 0));
  EXPECT_DOUBLE_EQ(item->GetLocation().m_y, v.ctx->m_rc.GDItoVD(20, 1));
  // The item is added even when the caller passes no place for the text pointer.
  EXPECT_EQ(v.View2D()->AddText(1, 1, words, nullptr), S_OK);
  EXPECT_EQ(v.Model().GetCount(), 2);
}

TEST(Text2D, AddText2PlacesAtTheGeometryPoint) {
  View v;
  char words[] = "at";
  IText* text = reinterpret_cast<IText*>(0x1);
  // The point is already in geometry units, so no window is set up and the stored location must
  // match exactly, without any pixel rounding.
  ASSERT_EQ(v.View2D()->AddText2(-3.5, 8.25, words, &text), S_OK);
  EXPECT_EQ(text, nullptr);
  auto* item = dynamic_cast<SceneItem2DText*>(v.Model().GetItem(0));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetLocation().m_x, -3.5);
  EXPECT_EQ(item->GetLocation().m_y, 8.25);
}

TEST(Text2D, RemoveAllReleasesOnceAndHeldItemsLive) {
  View v;
  bool dead = false;
  auto* probe = new Probe(&dead);
  // AddItem takes over the creation reference. The count is 1 here, 2 after the host's AddRef and
  // 1 again after RemoveAll, so the last Release destroys the probe. InsertAt works differently:
  // it takes a reference of its own.
  v.ctx->AddItem(probe);
  probe->AddRef();  // a host's reference
  ASSERT_EQ(v.View2D()->RemoveAll(), S_OK);
  EXPECT_EQ(v.Model().GetCount(), 0);
  EXPECT_FALSE(dead);
  EXPECT_EQ(probe->GetRefCount(), 1);
  probe->Release();
  EXPECT_TRUE(dead);
}

// ---------------------------------------------------------------- IDraw

std::vector<Ovo2d> Square() { return {{0, 0}, {4, 0}, {4, 4}, {0, 4}}; }

// Draws one primitive through IDraw and answers the network it appended, or null when the model
// did not grow. It also checks what must hold after every end: no vertices left and the primitive
// back to a strip, so nothing carries over into the next drawing.
SceneItem2DNetwork* DrawPrimitive(View& v, EDrawPrimitive mode, const std::vector<Ovo2d>& pts) {
  IDraw* draw = &v.ctx->m_xDraw;
  const INT_PTR before = v.Model().GetCount();
  draw->Begin(mode);
  // The z of 99 has no counterpart in the resulting lines, which are compared by x and y only.
  for (const Ovo2d& p : pts) draw->vertex(p.m_x, p.m_y, 99.0);
  EXPECT_EQ(draw->end(), S_OK);
  EXPECT_TRUE(v.ctx->m_vertices.IsEmpty());
  EXPECT_EQ(v.ctx->m_nPrimitive, eLineStrip);
  // Without this test a primitive that makes no item would answer the previous item at the tail,
  // or ask an empty model for index -1.
  if (v.Model().GetCount() == before) return nullptr;
  return dynamic_cast<SceneItem2DNetwork*>(v.Model().GetItem(v.Model().GetCount() - 1));
}

// The lines of the network as ((px, py), (qx, qy)).
std::vector<std::vector<double>> Lines(NetworkMLine& net) {
  std::vector<std::vector<double>> out;
  // GetNext answers the current line and moves the position on; the position becomes null after
  // the last line. Lines come out in list order, which the tests compare too.
  for (POSITION p = net.GetHeadPosition(); p != nullptr;) {
    const MLine* l = net.GetNext(p);
    out.push_back({l->GetP()->m_x, l->GetP()->m_y, l->GetQ()->m_x, l->GetQ()->m_y});
  }
  return out;
}

TEST(Draw2D, LinesPairTheVerticesAndIgnoreAnOddLast) {
  View v;
  std::vector<Ovo2d> pts = Square();
  pts.push_back({9, 9});
  SceneItem2DNetwork* item = DrawPrimitive(v, eLines, pts);
  ASSERT_NE(item, nullptr);
  // Five vertices make two lines, from the first and second and from the third and fourth; the
  // fifth has no partner.
  const std::vector<std::vector<double>> want = {{0, 0, 4, 0}, {4, 4, 0, 4}};
  EXPECT_EQ(Lines(item->GetNetwork()), want);
}

TEST(Draw2D, LineLoopClosesBackToTheFirstVertex) {
  View v;
  SceneItem2DNetwork* item = DrawPrimitive(v, eLineLoop, Square());
  ASSERT_NE(item, nullptr);
  const std::vector<std::vector<double>> want = {{0, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 0, 4}, {0, 4, 0, 0}};
  EXPECT_EQ(Lines(item->GetNetwork()), want);
  // the closing line ends on the first line's own start node
  NetworkMLine& net = item->GetNetwork();
  // Compares node pointers, not coordinates: a closing line with a node of its own at (0, 0) would
  // pass the check above but leave the loop unconnected.
  EXPECT_EQ(net.GetTail()->GetQ(), net.GetHead()->GetP());
}

TEST(Draw2D, StripIsOpenAndTakesTheStyleColourAndInterpolation) {
  View v;
  v.ctx->m_nNewItemLineStyle = 2;
  v.ctx->m_bInterpolation = true;
  ASSERT_EQ(v.ctx->m_xDraw.Color(0.5f, 0.0f, 1.0f, 1.0f), S_OK);
  SceneItem2DNetwork* item = DrawPrimitive(v, eLineStrip, Square());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Lines(item->GetNetwork()).size(), 3u);
  EXPECT_EQ(item->GetNetwork().GetPenStyle(), 2);
  EXPECT_TRUE(item->IsInterpolated());
  // Colours are cut down and not rounded: 0.5 * 255 = 127.5 becomes 127.
  EXPECT_EQ(item->GetColor()[0], 127);
  EXPECT_EQ(item->GetColor()[2], 255);
}

TEST(Draw2D, PrimitiveResetsAfterEveryEnd) {
  View v;
  IDraw* draw = &v.ctx->m_xDraw;
  // nothing drawn: the primitive still returns to a strip
  draw->Begin(eLines);
  EXPECT_EQ(draw->end(), S_OK);
  EXPECT_EQ(v.ctx->m_nPrimitive, eLineStrip);
  EXPECT_EQ(v.Model().GetCount(), 0);
  // a primitive that makes no item drops its vertices
  EXPECT_EQ(DrawPrimitive(v, eTriangles, Square()), nullptr);
  EXPECT_EQ(v.Model().GetCount(), 0);
  // after a loop, vertices without Begin make a strip
  DrawPrimitive(v, eLineLoop, Square());
  // No Begin here on purpose. Four vertices give three lines as a strip, but would give four if
  // the loop mode had survived its end.
  for (const Ovo2d& p : Square()) draw->vertex(p.m_x, p.m_y, 0);
  draw->end();
  ASSERT_EQ(v.Model().GetCount(), 2);
  auto* strip = dynamic_cast<SceneItem2DNetwork*>(v.Model().GetItem(1));
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(Lines(strip->GetNetwork()).size(), 3u);
}

TEST(Draw2D, AttributesPushAndPopTheRenderContext) {
  View v;
  IDraw* draw = &v.ctx->m_xDraw;
  EXPECT_EQ(draw->PopAttrib(), S_OK);  // empty stack: nothing
  draw->LineWidth(3.9f);
  EXPECT_EQ(v.ctx->m_rc.m_nLineWidth, 3);
  // Saves width 3 and the black start colour. The pop must bring both back after they were changed
  // to 7 and white, and leave the stack empty.
  draw->PushAttrib();
  draw->LineWidth(7.0f);
  draw->Color(1, 1, 1, 1);
  draw->PopAttrib();
  EXPECT_EQ(v.ctx->m_rc.m_nLineWidth, 3);
  EXPECT_EQ(v.ctx->m_rc.m_rgbCurrent[0], 0);
  EXPECT_TRUE(v.ctx->m_attribStack.empty());
}

TEST(Draw2D, LineWidthStaysWithinTheByte) {
  View v;
  IDraw* draw = &v.ctx->m_xDraw;
  // The value has to be limited before it is converted, since converting a float that does not fit
  // the integer type is undefined in C++. Too large gives 255 and negative gives 0.
  draw->LineWidth(1e30f);
  EXPECT_EQ(v.ctx->m_rc.m_nLineWidth, 255);
  draw->LineWidth(-4.0f);
  EXPECT_EQ(v.ctx->m_rc.m_nLineWidth, 0);
  // NaN fails every ordered comparison, so a plain check against both limits can let it through;
  // it must end as 0.
  draw->LineWidth(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(v.ctx->m_rc.m_nLineWidth, 0);
  EXPECT_EQ(draw->Normal(0, 0, 1), kRaw120);
}

// ---------------------------------------------------------------- IArray2

struct Items : View {
  // Plain pointers without references: the model holds the only one. After an item is removed its
  // entry here may be used only if the test still holds a reference.
  std::vector<SceneItem2DText*> items;
  explicit Items(int n) {
    for (int i = 0; i < n; ++i) {
      // Each text is the item's original index, so Order shows at a glance what moved or went:
      // "12" means that the first of three was removed.
      auto* t = new SceneItem2DText(CString(std::to_string(i).c_str()));
      ctx->AddItem(t);
      items.push_back(t);
    }
  }
  IArray2* Array() { return &ctx->m_xItems; }
  // Joins the texts from head to tail. The cast is unchecked, so call this only while every item
  // in the model is a text item.
  std::string Order() {
    std::string s;
    for (INT_PTR i = 0; i < Model().GetCount(); ++i)
      s += static_cast<SceneItem2DText*>(Model().GetItem(i))->GetText().GetString();
    return s;
  }
};

TEST(Items2D, GetAtHandsOutAnItemReference) {
  Items v(2);
  VARIANT var;
  ASSERT_EQ(v.Array()->GetAt(1, &var), S_OK);
  ASSERT_EQ(var.vt, VT_UNKNOWN);
  // The variant carries an interface pointer, which FromInterface turns back into the scene item
  // for the comparison.
  EXPECT_EQ(SceneItem2D::FromInterface(var.punkVal), v.items[1]);
  EXPECT_EQ(v.items[1]->GetRefCount(), 2);
  var.punkVal->Release();
  EXPECT_EQ(v.items[1]->GetRefCount(), 1);
  // Indices run from 0 to count - 1, so with two items 2 is already refused. A null output is
  // accepted by GetAt but refused by GetCount.
  EXPECT_EQ(v.Array()->GetAt(2, &var), kBadArg);
  EXPECT_EQ(v.Array()->GetAt(-1, &var), kBadArg);
  EXPECT_EQ(v.Array()->GetAt(0, nullptr), S_OK);
  int n = 0;
  ASSERT_EQ(v.Array()->GetCount(&n), S_OK);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(v.Array()->GetCount(nullptr), kBadArg);
}

// The removed item's scene reference is released; a host's reference keeps it.
TEST(Items2D, RemoveAtReleasesAndAHeldItemStaysAlive) {
  Items v(3);
  VARIANT held;
  ASSERT_EQ(v.Array()->GetAt(0, &held), S_OK);
  ASSERT_EQ(v.Array()->RemoveAt(0), S_OK);
  EXPECT_EQ(v.Order(), "12");
  EXPECT_EQ(v.items[0]->GetRefCount(), 1);  // the host's only
  // The static cast relies on GetAt putting the item's IItem pointer into punkVal; no query is
  // made in between.
  auto* item = static_cast<IItem*>(held.punkVal);
  EXPECT_EQ(item->SetVisible(VARIANT_FALSE), S_OK);  // a live object
  item->Release();
  EXPECT_EQ(v.Array()->RemoveAt(2), kBadArg);
  EXPECT_EQ(v.Array()->RemoveAt(-1), kBadArg);
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

TEST(Items2D, SetCountReleasesFromTheTail) {
  Items v(4);
  bool dead = false;
  auto* probe = new Probe(&dead);
  v.ctx->AddItem(probe);
  // Five items shrink to four, and the probe at the tail is the one to go. SetCount can only
  // shorten the list: the present count is accepted without change, while a larger or negative one
  // is refused and leaves the order as it was.
  ASSERT_EQ(v.Array()->SetCount(4), S_OK);
  EXPECT_TRUE(dead);
  EXPECT_EQ(v.Order(), "0123");
  ASSERT_EQ(v.Array()->SetCount(2), S_OK);
  EXPECT_EQ(v.Order(), "01");
  EXPECT_EQ(v.Array()->SetCount(2), S_OK);
  EXPECT_EQ(v.Array()->SetCount(3), kBadArg);
  EXPECT_EQ(v.Array()->SetCount(-1), kBadArg);
  EXPECT_EQ(v.Order(), "01");
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

TEST(Items2D, InsertAtPlacesAndTakesTheQueryReference) {
  Items v(2);
  auto* a = new SceneItem2DText(CString("a"));
  auto* b = new SceneItem2DText(CString("b"));
  auto* c = new SceneItem2DText(CString("c"));
  // The variants borrow the creation references, so the test still has to release those itself
  // after the items are in the list.
  VARIANT va = Unknown(&a->m_xItem), vb = Unknown(&b->m_xItem), vc = Unknown(&c->m_xItem);
  // An insertion goes before the item now at that index: "01" becomes "a01", then index 2 puts b
  // before "1" to give "a0b1", and Add puts c at the end.
  ASSERT_EQ(v.Array()->InsertAt(0, &va), S_OK);  // head
  ASSERT_EQ(v.Array()->InsertAt(2, &vb), S_OK);  // after item 1
  ASSERT_EQ(v.Array()->Add(&vc), S_OK);          // tail
  EXPECT_EQ(v.Order(), "a0b1c");
  for (SceneItem2DText* t : {a, b, c}) {
    // One reference from creation and one held by the scene; after the release below the scene
    // keeps the items alive alone.
    EXPECT_EQ(t->GetRefCount(), 2);
    t->Release();  // the creation references
  }
}

TEST(Items2D, InsertOfAnItemAlreadyInTheListFails) {
  Items v(2);
  VARIANT var = Unknown(&v.items[1]->m_xItem);
  // The error list is shared state, so it is emptied before the call to make the count below mean
  // this call only, and again at the end for the tests that follow.
  theState.ClearErrors();
  EXPECT_EQ(v.Array()->InsertAt(0, &var), kBadArg);
  ASSERT_EQ(theState.GetErrorCount(), 1);
  StateGeom::Error e;
  theState.GetError(0, e);
  EXPECT_EQ(e.message, "The item already belongs to the array");
  EXPECT_EQ(e.level, StateGeom::kLevelError);
  EXPECT_EQ(v.Order(), "01");
  // Still only the scene's reference: whatever the insertion took while finding the item was given
  // back when it refused.
  EXPECT_EQ(v.items[1]->GetRefCount(), 1);
  theState.ClearErrors();
}


struct InsertCase {
  const char* name;
  // The list holds two items, so 0 to 2 are places to insert at and 3 is the first one beyond.
  int index;
  // Set on the variant separately from its pointer, so a valid item under the wrong type can be
  // tried.
  VARTYPE vt;
  int what;  // 0 a scene item, 1 null pointer, 2 no IItem, 3 foreign IItem, 4 null variant
  HRESULT hr;
};
void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.name; }

// Each refused row has a single fault and is otherwise valid, so a failure points at one check.
// The last row is the counterpart: an index equal to the count appends.
const InsertCase kInserts[] = {
    {"NullVariant", 0, VT_UNKNOWN, 4, kBadArg},
    {"IndexBelowZero", -1, VT_UNKNOWN, 0, kBadArg},
    {"IndexBeyondTheTail", 3, VT_UNKNOWN, 0, kBadArg},
    {"NotAnInterface", 0, VT_I4, 0, kBadArg},
    {"NullInterface", 0, VT_UNKNOWN, 1, kBadArg},
    {"WithoutIItem", 0, VT_UNKNOWN, 2, kBadArg},
    {"IItemWithoutNativeObject", 0, VT_UNKNOWN, 3, kBadArg},
    {"AtTheTail", 2, VT_UNKNOWN, 0, S_OK},
};

class Insert2D : public ::testing::TestWithParam<InsertCase> {};

TEST_P(Insert2D, RefusesWhatIsNoItemAndHoldsNothing) {
  const InsertCase& c = GetParam();
  Items v(2);
  auto* item = new SceneItem2DText(CString("x"));
  ForeignItem foreign;
  View other;  // answers IUnknown, not IItem
  IUnknown* p = nullptr;
  // Kinds 1 and 4 leave the pointer null; kind 4 differs in that the variant itself is not passed
  // at all.
  switch (c.what) {
    case 0: p = &item->m_xItem; break;
    case 2: p = other.View2D(); break;
    case 3: p = &foreign; break;
    default: break;
  }
  VARIANT var = Unknown(p);
  var.vt = c.vt;
  // The same variant goes to both methods, which works because a refused InsertAt leaves the list
  // and the item's count as they were.
  for (bool set : {false, true}) {
    if (set && c.hr == S_OK) break;  // SetAt of the tail has no item to replace
    const HRESULT hr = set ? v.Array()->SetAt(c.index, c.what == 4 ? nullptr : &var)
                           : v.Array()->InsertAt(c.index, c.what == 4 ? nullptr : &var);
    EXPECT_EQ(hr, c.hr) << (set ? "SetAt" : "InsertAt");
  }
  EXPECT_EQ(item->GetRefCount(), c.hr == S_OK ? 2 : 1);
  // The foreign object does answer IItem, so it gets further than the others before it is refused;
  // its count shows that every reference taken on the way was released.
  EXPECT_EQ(foreign.refs, 1u);
  EXPECT_EQ(v.Model().GetCount(), c.hr == S_OK ? 3 : 2);
  item->Release();
}

INSTANTIATE_TEST_SUITE_P(Cases, Insert2D, ::testing::ValuesIn(kInserts),
                         [](const ::testing::TestParamInfo<InsertCase>& i) { return std::string(i.param.name); });

TEST(Items2D, SetAtReplacesAndReleasesTheOldItem) {
  Items v(2);
  bool dead = false;
  auto* probe = new Probe(&dead);
  VARIANT var = Unknown(&probe->m_xItem);
  ASSERT_EQ(v.Array()->SetAt(0, &var), S_OK);
  // From here the scene's reference is the only one, so replacing the item below must destroy it
  // at once.
  probe->Release();  // the creation reference
  EXPECT_FALSE(dead);
  EXPECT_EQ(v.Model().GetItem(0), probe);
  auto* fresh = new SceneItem2DText(CString("f"));
  VARIANT vf = Unknown(&fresh->m_xItem);
  // An index equal to the count gets a code of its own here, while one beyond it gives kBadArg;
  // InsertAt accepts the same index as an append. The refused item keeps just its creation
  // reference.
  EXPECT_EQ(v.Array()->SetAt(2, &vf), kNoObject);  // nothing at the tail to replace
  EXPECT_EQ(fresh->GetRefCount(), 1);
  ASSERT_EQ(v.Array()->SetAt(0, &vf), S_OK);
  EXPECT_TRUE(dead);
  fresh->Release();
  EXPECT_EQ(v.Order(), "f1");
}

TEST(Items2D, RemoveAllReleasesEveryItem) {
  Items v(3);
  VARIANT held;
  ASSERT_EQ(v.Array()->GetAt(2, &held), S_OK);
  ASSERT_EQ(v.Array()->RemoveAll(), S_OK);
  EXPECT_EQ(v.Model().GetCount(), 0);
  EXPECT_EQ(v.items[2]->GetRefCount(), 1);
  held.punkVal->Release();
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

TEST(Items2D, InsertNewMakesOneDistanceMeasurement) {
  Items v(1);
  // The type is checked although the index is valid, and nothing is added for it.
  EXPECT_EQ(v.Array()->InsertNew(eObjTypeLineStrip, 0), kBadArg);
  ASSERT_EQ(v.Array()->InsertNew(eObjTypeMeasurement, 0), S_OK);
  ASSERT_EQ(v.Model().GetCount(), 2);
  auto* m = dynamic_cast<SceneItem2DMeasurement*>(v.Model().GetItem(0));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetRefCount(), 1);  // the scene's only
  // The list has two items, so 5 is out of range. The leak check at the end would show a
  // measurement that was made before the refusal and then forgotten.
  EXPECT_EQ(v.Array()->InsertNew(eObjTypeMeasurement, 5), kBadArg);
  EXPECT_EQ(v.Model().GetCount(), 2);
  EXPECT_EQ(v.Array()->Find(nullptr, nullptr), kRaw120);
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

// ---------------------------------------------------------------- templates and alignment

TEST(Align2D, TemplateIsHeldOnceAndReleased) {
  View v, t1, t2;
  I2DView2_Tul* align = &v.ctx->m_x2DView2_Tul;
  // Set by hand so that the checks can see it cleared: a changed alignment makes the view lay
  // itself out again.
  v.ctx->m_bPrepared = true;
  ASSERT_EQ(align->Align(t1.View2D(), 0), S_OK);
  EXPECT_EQ(v.ctx->m_pTemplate, t1.ctx);
  EXPECT_EQ(t1.ctx->GetRefCount(), 2);
  EXPECT_EQ(v.ctx->m_rc.m_abRuler[RC2D::eRulerAlignType], 0);
  EXPECT_FALSE(v.ctx->m_bPrepared);
  ASSERT_EQ(align->Align(t1.View2D(), 1), S_OK);  // the same template: no second reference
  EXPECT_EQ(t1.ctx->GetRefCount(), 2);
  // Changing templates moves the reference: t1 falls back to its creator's 1 and t2 rises to 2.
  ASSERT_EQ(align->Align(t2.View2D(), 1), S_OK);
  EXPECT_EQ(t1.ctx->GetRefCount(), 1);
  EXPECT_EQ(t2.ctx->GetRefCount(), 2);
  EXPECT_EQ(align->Align(t1.View2D(), 2), S_OK);  // types from 2 on change nothing
  EXPECT_EQ(v.ctx->m_pTemplate, t2.ctx);
  // Filled first, since the range would otherwise be empty anyway and the check after
  // Align(nullptr) would prove nothing.
  v.ctx->m_rc.m_rangeRulers.Set(0, 1, 0, 1);
  ASSERT_EQ(align->Align(nullptr, 0), S_OK);
  EXPECT_EQ(v.ctx->m_pTemplate, nullptr);
  EXPECT_EQ(t2.ctx->GetRefCount(), 1);
  EXPECT_EQ(v.ctx->m_rc.m_abRuler[RC2D::eRulerAlignType], 255);
  EXPECT_TRUE(v.ctx->m_rc.m_rangeRulers.IsEmpty());
}

TEST(Align2D, RefusesForeignTemplatesAndItself) {
  View v;
  ForeignItem foreign;
  // The object is no I2DView_Tul, so only its IUnknown methods may be called through this pointer.
  // Align has to query it before anything else, and refuse when no native object comes back.
  EXPECT_EQ(v.ctx->m_x2DView2_Tul.Align(reinterpret_cast<I2DView_Tul*>(static_cast<IUnknown*>(&foreign)), 0),
            kBadArg);
  EXPECT_EQ(v.ctx->m_x2DView2_Tul.Align(v.View2D(), 0), kBadArg);
  EXPECT_EQ(v.ctx->m_pTemplate, nullptr);
  // A null template clears the alignment whatever the type is, and the type is then stored as 255.
  EXPECT_EQ(v.ctx->m_x2DView2_Tul.Align(nullptr, -1), S_OK);
  EXPECT_EQ(v.ctx->m_rc.m_abRuler[RC2D::eRulerAlignType], 255);
}

// Views that would hold each other through their templates are refused.
TEST(Align2D, RefusesATemplateCycle) {
  {
    // Inside a block so that all three views are gone before the leak check; views that held each
    // other would never reach a count of zero.
    View a, b, c;
    ASSERT_EQ(a.ctx->m_x2DView2_Tul.Align(b.View2D(), 0), S_OK);
    ASSERT_EQ(b.ctx->m_x2DView2_Tul.Align(c.View2D(), 0), S_OK);
    // With a on b and b on c, this would close a ring of three, so looking only at a's direct
    // template is not enough. The next line tries the ring of two. Both refusals leave the
    // existing templates in place.
    EXPECT_EQ(c.ctx->m_x2DView2_Tul.Align(a.View2D(), 1), kBadArg);
    EXPECT_EQ(b.ctx->m_x2DView2_Tul.Align(a.View2D(), 1), kBadArg);
    EXPECT_EQ(c.ctx->m_pTemplate, nullptr);
    EXPECT_EQ(b.ctx->m_pTemplate, c.ctx);
  }
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

TEST(Align2D, SetupAlignmentHoldsASettingsCopyOfTheTarget) {
  View v, target;
  I2DView2_Tul* align = &v.ctx->m_x2DView2_Tul;
  // A marker value: it must turn up in the partner to show that the settings were copied.
  target.ctx->m_rulers.m_nDimLineWidth = 4;
  auto* item = new SceneItem2DText(CString("t"));
  target.ctx->AddItem(item);
  v.ctx->m_bPrepared = true;
  EXPECT_EQ(align->SetupAlignment(target.View2D(), 0), S_OK);  // only type 1 acts
  EXPECT_EQ(v.ctx->m_pPartner, nullptr);
  ASSERT_EQ(align->SetupAlignment(target.View2D(), 1), S_OK);
  Derived2DViewCtxt* partner = v.ctx->m_pPartner;
  ASSERT_NE(partner, nullptr);
  EXPECT_NE(partner, target.ctx);
  EXPECT_EQ(partner->m_rulers.m_nDimLineWidth, 4);
  EXPECT_EQ(partner->m_model.GetCount(), 0);  // settings only
  EXPECT_EQ(partner->GetRefCount(), 1);
  EXPECT_EQ(target.ctx->GetRefCount(), 1);
  EXPECT_FALSE(v.ctx->m_bPrepared);
  // Only a non-null partner is checked, as the allocator may give the new copy the old one's
  // address. Whether the old copy was released is left to the leak check.
  ASSERT_EQ(align->SetupAlignment(target.View2D(), 1), S_OK);  // the old copy is released
  EXPECT_NE(v.ctx->m_pPartner, nullptr);
  ForeignItem foreign;
  EXPECT_EQ(align->SetupAlignment(reinterpret_cast<I2DView_Tul*>(static_cast<IUnknown*>(&foreign)), 1), kBadArg);
  EXPECT_EQ(align->SetupAlignment(nullptr, 1), S_OK);
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

TEST(Align2D, CreateTemplateHandsOutTheOnlyReference) {
  View v;
  v.ctx->m_rulers.m_nTickLineWidth = 3;
  I2DView_Tul* templ = nullptr;
  ASSERT_EQ(v.ctx->m_x2DView2_Tul.CreateTemplate(&templ), S_OK);
  ASSERT_NE(templ, nullptr);
  void* native = nullptr;
  ASSERT_EQ(templ->QueryInterface(IID_NativeObject, &native), S_OK);
  // Goes through CObject because that is the pointer type the query stores. The query adds no
  // reference, so the count of 1 below is the caller's own, which the Release on templ gives back.
  auto* copy = static_cast<Derived2DViewCtxt*>(static_cast<CObject*>(native));
  EXPECT_NE(copy, v.ctx);
  EXPECT_EQ(copy->m_rulers.m_nTickLineWidth, 3);
  EXPECT_EQ(copy->GetRefCount(), 1);
  EXPECT_EQ(v.ctx->m_x2DView2_Tul.CreateTemplate(nullptr), S_OK);
  templ->Release();
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

// ---------------------------------------------------------------- fonts

TEST(Font2D, ItemFontReadsTheFirstItemsTextChild) {
  View v;
  int size = -1;
  BSTR name = nullptr;
  IVynFont* font = &v.ctx->m_xVynFont;
  EXPECT_EQ(font->GetSize(&size), kRaw5023);  // no item
  auto* net = new SceneItem2DNetwork;
  v.ctx->AddItem(net);
  EXPECT_EQ(font->GetSize(&size), kRaw5023);  // no child
  auto* label = new SceneItem2DText(CString("30"));
  // The font works on the first item's text child, so this is what turns the 5023 answers above
  // into success.
  net->AddChild(label);
  // Sizes are stored in tenths: 14 becomes 140 in the label and also in the render context's label
  // specs, and GetSize divides back to 14.
  ASSERT_EQ(font->SetSize(14), S_OK);
  EXPECT_EQ(label->m_specs.GetSize(), 140);
  ASSERT_NE(v.ctx->m_rc.m_pSpecsLabel, nullptr);
  EXPECT_EQ(v.ctx->m_rc.m_pSpecsLabel->GetSize(), 140);
  ASSERT_EQ(font->GetSize(&size), S_OK);
  EXPECT_EQ(size, 14);
  char face[] = "Courier New";
  ASSERT_EQ(font->SetFaceName(face), S_OK);
  ASSERT_EQ(font->GetFaceName(&name), S_OK);
  EXPECT_EQ(std::string(VynString::BSTRToCString(name).GetString()), "Courier New");
  // The caller owns the string that GetFaceName hands out and has to free it.
  SysFreeString(name);
  EXPECT_EQ(font->SetFaceName(nullptr), kBadArg);
  EXPECT_EQ(font->GetFaceName(nullptr), kBadArg);
  EXPECT_EQ(font->GetSize(nullptr), S_OK);
  EXPECT_EQ(font->SetSize(INT_MAX), S_OK);  // saturated, no overflow
  EXPECT_EQ(label->m_specs.GetSize(), INT_MAX);
  EXPECT_EQ(font->SetColor(1, 1, 1), kRaw120);
}

TEST(Font2D, SideFontNeedsTheAnnotation) {
  View v;
  IVynFont* font = &v.ctx->m_xFontSide;
  int size = -1;
  BSTR name = nullptr;
  char face[] = "Times";
  EXPECT_EQ(font->SetSize(12), kNoObject);
  EXPECT_EQ(font->GetSize(&size), kNoObject);
  // A null output is looked at before the annotation: GetSize succeeds and GetFaceName refuses
  // with kBadArg, though both give kNoObject for a valid output at this point.
  EXPECT_EQ(font->GetSize(nullptr), S_OK);
  EXPECT_EQ(font->SetFaceName(face), kNoObject);
  EXPECT_EQ(font->GetFaceName(&name), kNoObject);
  EXPECT_EQ(font->GetFaceName(nullptr), kBadArg);
  // Asked with false, this only looks: none of the failed calls above may have made the
  // annotation.
  EXPECT_EQ(v.ctx->GetSideAnnotation(false), nullptr);
  // the colour makes it
  ASSERT_EQ(font->SetColor(0.5f, 0.5f, 0.5f), S_OK);
  SceneItem2DText* side = v.ctx->GetSideAnnotation(false);
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(side->GetColor()[0], 127);
  ASSERT_EQ(font->GetSize(&size), S_OK);
  EXPECT_EQ(size, 20);  // made at 200 tenths
  ASSERT_EQ(font->SetSize(12), S_OK);
  EXPECT_EQ(side->m_specs.GetSize(), 120);
  ASSERT_EQ(font->SetFaceName(face), S_OK);
  ASSERT_EQ(font->GetFaceName(&name), S_OK);
  EXPECT_EQ(std::string(VynString::BSTRToCString(name).GetString()), "Times");
  SysFreeString(name);
  EXPECT_EQ(font->SetTextBkColor(0, 0, 0), kRaw120);
}

// ---------------------------------------------------------------- ranges

TEST(Range2D, SetIsPendingUntilTheLayout) {
  View v;
  v.ctx->m_bPrepared = true;
  ASSERT_EQ(v.ctx->m_xRangeY.Set(-2.0, 6.0), S_OK);
  EXPECT_EQ(v.ctx->m_rc.m_nRangeState, 1);
  EXPECT_EQ(v.ctx->m_rc.m_rangeRuler.GetMin(), -2.0);
  EXPECT_EQ(v.ctx->m_rc.m_rangeRuler.GetMax(), 6.0);
  EXPECT_FALSE(v.ctx->m_bPrepared);
  ASSERT_EQ(v.ctx->m_xRangeX.Set(1.0, 3.0), S_OK);
  // The state follows the axis set last, 1 for y and 0 for x, so the x call takes over from the
  // pending y range.
  EXPECT_EQ(v.ctx->m_rc.m_nRangeState, 0);
}

TEST(Range2D, XIsMappedBackThroughTheBreak) {
  View v;
  // The view shows x from 0 to 30, with the true stretch from 10 to 110 drawn as a gap from 10 to
  // 12. A position after the gap is moved by the difference of the two ends, so 30 reads as 30 -
  // 12 + 110 = 128, while 0 lies before the gap and stays.
  v.ctx->m_rc.m_rangeView.Set(0.0, 30.0, -5.0, 5.0);
  v.ctx->m_rulers.m_rangeBreak.Set(10.0, 110.0);
  v.ctx->m_rulers.m_rangeGap.Set(10.0, 12.0);
  double lo = 0, hi = 0;
  ASSERT_EQ(v.ctx->m_xRangeX.GetMin(&lo), S_OK);
  ASSERT_EQ(v.ctx->m_xRangeX.GetMax(&hi), S_OK);
  EXPECT_DOUBLE_EQ(lo, 0.0);
  EXPECT_DOUBLE_EQ(hi, 30.0 - 12.0 + 110.0);
  ASSERT_EQ(v.ctx->m_xRangeY.GetMax(&hi), S_OK);
  EXPECT_DOUBLE_EQ(hi, 5.0);  // y is never broken
  EXPECT_EQ(v.ctx->m_xRangeY.GetMin(nullptr), kBadArg);
}

}  // namespace
