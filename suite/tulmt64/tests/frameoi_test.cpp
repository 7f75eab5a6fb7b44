// The frame wrapper: references, its two parts and refusals that leave the
// frame as it was.
#include <gtest/gtest.h>

#include "platform/com.h"
#include "tulbl64/vynstring.h"
#include "tulmt64/FrameOI.h"

namespace {
using namespace Ovo;

// Walks one frame through both interfaces, counting references on the way: the one from Create and
// the one QueryInterface adds.
TEST(FrameOI, CreateHandsOutOneReferenceAndBothPartsReachTheSameFrame) {
  const Frame start(SMat(1, 2, 3), SMat(0, 1, 0), SMat(-1, 0, 0));
  IFrame* f = FrameOI::Create(&start);
  ASSERT_NE(f, nullptr);
  FrameOI* w = FrameOI::GetInverse(f);
  ASSERT_NE(w, nullptr);
  // GetInverse adds no reference, so the count is still Create's one.
  EXPECT_EQ(w->GetRefCount(), 1);
  IFrame2* f2 = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IFrame2, reinterpret_cast<void**>(&f2)), S_OK);
  EXPECT_EQ(FrameOI::GetInverse(f2), w);

  double x = 0, y = 0, z = 0;
  ASSERT_EQ(f->GetOrigin(&x, &y, &z), S_OK);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(z, 3);
  // The third axis follows from the two given: (0, 1, 0) x (-1, 0, 0) = (0, 0, 1).
  ASSERT_EQ(f->GetAxis(2, &x, &y, &z), S_OK);
  EXPECT_NEAR(z, 1, 1e-15);

  // Local (1, 0, 0) is one step along the frame's x axis: (1, 2, 3) + (0, 1, 0) = (1, 3, 3).
  // ToLocal then undoes it on the same variable.
  VynPoint p = {{1, 0, 0}};
  ASSERT_EQ(f2->ToGlobal(&p), S_OK);
  EXPECT_NEAR(p.x[0], 1, 1e-15);
  EXPECT_NEAR(p.x[1], 3, 1e-15);
  ASSERT_EQ(f2->ToLocal(&p), S_OK);
  EXPECT_NEAR(p.x[0], 1, 1e-15);
  EXPECT_NEAR(p.x[1], 0, 1e-15);

  Frame_Tul rec{};
  ASSERT_EQ(f2->GetFrame(&rec), S_OK);
  EXPECT_NEAR(rec.axes[0].v[1], 1, 1e-15);
  rec.origin = {{7, 8, 9}};
  // The first axis stays (0, 1, 0) as read from the frame. The length 2 is normalized away, giving
  // (0, 0, 1).
  rec.axes[1] = {{0, 0, 2}};
  ASSERT_EQ(f2->SetFrame(&rec), S_OK);
  EXPECT_TRUE(w->GetFrame().IsEqual(Frame(SMat(7, 8, 9), SMat(0, 1, 0), SMat(0, 0, 1)), 1e-15));

  EXPECT_EQ(f2->Release(), 1u);
  EXPECT_EQ(f->Release(), 0u);
}

// A wrapper detached from a frame that goes away keeps the frame's last
// state and no longer reaches the old frame.
TEST(FrameOI, DetachedWrapperOutlivesTheFrame) {
  auto* held = new Frame(SMat(4, 5, 6), SMat(1, 0, 0), SMat(0, 1, 0));
  auto* w = new FrameOI(held);
  IFrame* f = nullptr;
  ASSERT_EQ(w->QueryInterface(IID_IFrame, reinterpret_cast<void**>(&f)), S_OK);
  // Must come before the delete: the wrapper takes over the frame's state while the frame still
  // exists.
  w->Detach();
  EXPECT_NE(&w->GetFrame(), held);
  delete held;
  double x = 0, y = 0, z = 0;
  ASSERT_EQ(f->GetOrigin(&x, &y, &z), S_OK);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(z, 6);
  ASSERT_EQ(f->SetOrigin(1, 1, 1), S_OK);
  w->Detach();  // already its own: nothing changes
  ASSERT_EQ(f->GetOrigin(&x, &y, &z), S_OK);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(f->Release(), 0u);
}

TEST(FrameOI, RefusalsLeaveTheWrappedFrameAsItWas) {
  Frame frame(SMat(0, 0, 0), SMat(1, 0, 0), SMat(0, 1, 0));
  auto* w = new FrameOI(&frame);
  IFrame* f = nullptr;
  ASSERT_EQ(w->QueryInterface(IID_IFrame, reinterpret_cast<void**>(&f)), S_OK);
  IFrame2* f2 = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IFrame2, reinterpret_cast<void**>(&f2)), S_OK);
  const Frame before = frame;
  double x = 0;
  EXPECT_EQ(f->GetOrigin(&x, nullptr, &x), DISP_E_PARAMNOTOPTIONAL);
  EXPECT_EQ(f->GetAxis(3, &x, &x, &x), DISP_E_BADINDEX);
  EXPECT_EQ(f->SetAxis(-1, 1, 0, 0), DISP_E_BADINDEX);
  EXPECT_EQ(f->SetAxis(0, 0, 0, 7), DISP_E_PARAMNOTOPTIONAL);  // along z
  // The second axis is twice the first, so the two span no plane and fix no third axis.
  Frame_Tul parallel = {{{0, 0, 0}}, {{{1, 0, 0}}, {{2, 0, 0}}}};
  EXPECT_EQ(f2->SetFrame(&parallel), DISP_E_PARAMNOTOPTIONAL);
  EXPECT_EQ(f2->SetFrame(nullptr), DISP_E_PARAMNOTOPTIONAL);
  EXPECT_EQ(f2->Rotate(1.0, 5), DISP_E_BADINDEX);
  // Tolerance 0 asks for exact equality, so a refusal that changed the frame even partly would
  // show here.
  EXPECT_TRUE(frame.IsEqual(before, 0));
  void* other = nullptr;
  EXPECT_EQ(f->QueryInterface(IID_IDictionary_Ovo, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);

  // Name and visibility through the I3DObject methods.
  BSTR name = VynString::CStringToBSTR("axis frame");
  ASSERT_EQ(f->SetName(name), S_OK);
  // Freed before the name is read back, so the wrapper must hold its own copy.
  SysFreeString(name);
  EXPECT_EQ(w->GetName(), "axis frame");
  ASSERT_EQ(f->SetVisible(VARIANT_FALSE), S_OK);
  VARIANT_BOOL visible = VARIANT_TRUE;
  ASSERT_EQ(f->IsVisible(&visible), S_OK);
  EXPECT_EQ(visible, VARIANT_FALSE);

  // Changes through the wrapper reach the wrapped frame.
  ASSERT_EQ(f2->Rotate(TUL_PI_2, 2), S_OK);
  // A quarter turn about the frame's z takes x from (1, 0, 0) to (0, 1, 0).
  EXPECT_NEAR(frame.GetAxis(0).y, 1, 1e-12);
  f2->Release();
  f->Release();  // deletes the wrapper, not the frame
  EXPECT_NEAR(frame.GetAxis(0).y, 1, 1e-12);
}

}  // namespace
