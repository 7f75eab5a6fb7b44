// Off-screen pictures of the control's view through its IVirtualView part:
// the bitmap of the asked size, the virtual render mode switched only for
// the call, the picture freed by Destroy, and the refused arguments.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ControlHost.h"

using namespace ovotest;

namespace {

// RGB puts red in the low byte, so this is 0x00FFF9C6. Both the bitmap's own GetPixel and the GDI
// one are compared with it, so the two must give the same byte order.
constexpr COLORREF kDefaultBack = RGB(198, 249, 255);

// Answers a new reference that the caller releases. The HRESULT is dropped: on failure the pointer
// stays null, and that is what callers test.
IVirtualView* VirtualView(EmbeddedControl& c) {
  IVirtualView* v = nullptr;
  c.view->QueryInterface(IID_IVirtualView, reinterpret_cast<void**>(&v));
  return v;
}

// Size and failure share one string, so a single report entry shows either "120x80" or the code in
// hex.
std::string InfoOf(IBitmap* bitmap) {
  TulBitmap info{};
  const HRESULT hr = bitmap->GetInfo(&info);
  if (hr != S_OK) return Hex(hr);
  return std::to_string(info.width) + "x" + std::to_string(info.height);
}

class ControlOffScreen : public ::testing::Test {
 protected:
  Sandbox box;
};

// Create, Render, Destroy with the virtual mode off before, and again with
// it on: the mode is as it was after each call; the bitmap holds one
// reference on the gateway.
TEST_F(ControlOffScreen, CreateRenderDestroyGiveThePictureOfTheSize) {
  for (const bool modeBefore : {false, true}) {
    // The body only records strings; the expectations run on the report once the control is gone.
    // After an early return the later keys are absent, and at() fails the test on them.
    const Report r = RunWithControl(box, [modeBefore](EmbeddedControl& c, Report& out) {
      Ovo::GraphicsGateway* g = c.ctl->GrGateway();
      IVirtualView* vv = VirtualView(c);
      if (!vv || !g) return;
      g->SetRenderMode(Ovo::GraphicsGateway::kModeVirtual, modeBefore);
      PairInt size{120, 80};
      IBitmap* bitmap = nullptr;
      // AddRef answers the count after adding, so one less is the count before: from 3 it answers
      // 4 and 3 is kept. It must be read before Create, whose own reference is measured against
      // it.
      const ULONG before = g->AddRef() - 1;
      g->Release();
      out["create"] = Hex(vv->Create(&size, &bitmap));
      out["mode after create"] = std::to_string(g->GetRenderMode(Ovo::GraphicsGateway::kModeVirtual));
      if (!bitmap) return;
      // If Create raised 3 to 4, AddRef answers 5 here, and 5 - 1 - 3 gives the expected 1.
      out["references"] = std::to_string(g->AddRef() - 1 - before);
      g->Release();
      out["render"] = Hex(vv->Render());
      out["mode after render"] = std::to_string(g->GetRenderMode(Ovo::GraphicsGateway::kModeVirtual));
      out["picture"] = InfoOf(bitmap);
      ULONG corner = 0;
      bitmap->GetPixel(0, 0, &corner);
      out["corner"] = corner == kDefaultBack ? "background" : std::to_string(corner);
      // The picture as a GDI bitmap, the gateway's own.
      HBITMAP handle = g->GetOffScreenBitmap(nullptr);
      // Asking twice must give the same handle. The gateway keeps it, so the test never deletes
      // it.
      out["handle"] = handle != nullptr && g->GetOffScreenBitmap(nullptr) == handle ? "kept" : "missing";
      if (handle) {
        // GDI reads a bitmap's pixels through a device context. The old object is selected back
        // before DeleteDC, so the picture is in no context when Destroy frees it.
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, handle);
        out["handle corner"] = GetPixel(mem, 0, 0) == kDefaultBack ? "background" : "other";
        SelectObject(mem, old);
        DeleteDC(mem);
      }
      out["destroy"] = Hex(vv->Destroy());
      out["handle after destroy"] = g->GetOffScreenBitmap(nullptr) == nullptr ? "none" : "left";
      // The test still holds its reference, so the object can be called although its picture is
      // gone; GetInfo then fails instead of giving the old size.
      out["after destroy"] = InfoOf(bitmap);
      bitmap->Release();
      vv->Release();
    });
    ASSERT_EQ(r.count("died"), 0u) << r.at("died");
    const std::string mode = modeBefore ? "1" : "0";
    EXPECT_EQ(r.at("create"), "0x00000000");
    EXPECT_EQ(r.at("mode after create"), mode);
    EXPECT_EQ(r.at("references"), "1");
    EXPECT_EQ(r.at("render"), "0x00000000");
    EXPECT_EQ(r.at("mode after render"), mode);
    EXPECT_EQ(r.at("picture"), "120x80");
    EXPECT_EQ(r.at("corner"), "background");
    EXPECT_EQ(r.at("handle"), "kept");
    EXPECT_EQ(r.at("handle corner"), "background");
    EXPECT_EQ(r.at("destroy"), "0x00000000");
    EXPECT_EQ(r.at("handle after destroy"), "none");
    EXPECT_EQ(r.at("after destroy"), "0x8000FFFF");
    EXPECT_EQ(r.at("unload"), "0x00000000");
  }
}

// A false size or buffer passes a null pointer for that argument; width and height count only when
// size is true.
struct RefusedCase {
  const char* label;
  bool size;
  int width, height;
  bool buffer;
};
[[maybe_unused]] void PrintTo(const RefusedCase& k, std::ostream* os) { *os << k.label; }

const RefusedCase kRefused[] = {
    {"no size", false, 0, 0, true},
    {"no buffer", true, 10, 10, false},
    {"empty width", true, 0, 10, true},
    {"negative height", true, 10, -3, true},
    {"too wide for the renderer", true, 20000, 10, true},
};

TEST_F(ControlOffScreen, RefusedArgumentsAnswerBadArgumentAndNoBitmap) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    IVirtualView* vv = VirtualView(c);
    if (!vv) return;
    for (const RefusedCase& k : kRefused) {
      PairInt size{k.width, k.height};
      // The value 1 is a marker that is never dereferenced. Finding null afterwards proves that
      // Create cleared the pointer itself.
      IBitmap* bitmap = reinterpret_cast<IBitmap*>(1);
      const HRESULT hr = vv->Create(k.size ? &size : nullptr, k.buffer ? &bitmap : nullptr);
      out[k.label] = Hex(hr) + (k.buffer ? (bitmap == nullptr ? " null" : " set") : "");
      // Only a successful call hands over a reference; after a failure the pointer could still be
      // the marker.
      if (k.buffer && bitmap && hr == S_OK) bitmap->Release();
    }
    IBitmap* untouched = reinterpret_cast<IBitmap*>(1);
    PairInt size{10, 10};
    const HRESULT modelView = vv->CreateModelView(nullptr, &size, &untouched);
    out["model view"] = Hex(modelView) + (untouched == reinterpret_cast<IBitmap*>(1) ? " untouched" : " written");
    vv->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("no size"), "0x8002000F null");
  EXPECT_EQ(r.at("no buffer"), "0x8002000F");
  EXPECT_EQ(r.at("empty width"), "0x8002000F null");
  EXPECT_EQ(r.at("negative height"), "0x8002000F null");
  EXPECT_EQ(r.at("too wide for the renderer"), "0x8002000F null");
  // Here success comes without a bitmap: the pointer keeps its marker, so S_OK alone does not tell
  // a caller that one was given.
  EXPECT_EQ(r.at("model view"), "0x00000000 untouched");
}

}  // namespace
