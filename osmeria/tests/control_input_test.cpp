// The control's input through its window: each mouse, key and character
// message in the 3D and 2D view types with an interaction mode, an overlay
// editor or modification modes in place, and what it reached: the events
// fired, the direct callback, the view's handlers, modes and refreshes.
// Then the overlay editor's begin and end, and the module requests.
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Derived2DViewCtxt.h"
#include "tests/support/ControlHost.h"
#include "tulgd64/DibVurmlek.h"
#include "tulgd64/Movement.h"
#include "tulgd64/MouseStroke.h"
#include "tulgmxe64/ModelEx.h"
#include "tulgme64/Entity.h"
#include "tulgme64/Geometry.h"

using namespace ovotest;

namespace {

constexpr UINT kMkLButton = 0x0001;
constexpr UINT kMkRButton = 0x0002;

// The direct callback's calls, in the child.
std::vector<std::string> g_callbacks;
void RecordCallback(IView*, const char* name, const VARIANT* v0, const VARIANT* v1) {
  g_callbacks.push_back(std::string(name) + "(" + std::to_string(v0->lVal) + "," + std::to_string(v1->lVal) + ")");
}

double VolumeOf(const Ovo::Model& model) {
  double total = 0;
  for (int i = 0; i < model.GetEntityCount(); ++i) {
    const auto* geometry = dynamic_cast<const Ovo::BRepGeometry*>(model.GetEntity(i)->GetGeometry());
    if (!geometry) continue;
    GProp_GProps props;
    BRepGProp::VolumeProperties(geometry->GetShape(), props);
    total += props.Mass();
  }
  return total;
}

// A mode that answers as told and counts what it was given.
class ProbeMode : public Ovo::Mode {
 public:
  ProbeMode(bool accept, bool managed, std::string* log) : Ovo::Mode(managed), m_accept(accept), m_log(log) {}
  ~ProbeMode() override { *m_log += "gone "; }
  bool OnChar(UINT ch, UINT, UINT) override {
    *m_log += "char:" + std::string(1, static_cast<char>(ch)) + " ";
    return m_accept;
  }
  bool OnButton(EButton button, UINT, CPoint) override {
    *m_log += "button:" + std::to_string(button) + " ";
    return m_accept;
  }
  bool OnMove(UINT, CPoint) override {
    *m_log += "move ";
    return m_accept;
  }

 private:
  bool m_accept;
  std::string* m_log;
};

enum class ModeKind { None, Accepting, Refusing, Managed };
enum class EditorKind { None, Overlay, StaysOpen };
// A 2D view context made by a host's query, or a sketch over the 3D view.
enum class ContextKind { None, Plain, Sketch };

struct RouteCase {
  const char* label;
  int viewType;
  ModeKind mode;
  EditorKind editor;
  int modsMode, subMode;
  int wantEvent;  // a MouseEx type the graphics base is asked to report, or -1
  ContextKind context;
  UINT message;
  WPARAM wParam;
  int x, y;
  // What happened: events fired ("dispid" or "14:type,param0"), the
  // callback's calls, the view's chars and keys, its modification mode,
  // resets and updates, the mode's log, the editor, the view type.
  const char* expected;
};
[[maybe_unused]] void PrintTo(const RouteCase& k, std::ostream* os) { *os << k.label; }

LPARAM PointParam(int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); }

const RouteCase kRoutes[] = {
    // 3D view type.
    {"3D left down without a selection manager does nothing", 3, ModeKind::None, EditorKind::None, 0, 0, -1, ContextKind::None,
     WM_LBUTTONDOWN, kMkLButton, 20, 30, "events= cb= chars= keys= mods=0/0 resets=0 updates=0 mode= type=3"},
    {"3D left down: a refusing mode goes and the view is updated", 3, ModeKind::Refusing, EditorKind::None, 0, 0, -1, ContextKind::None,
     WM_LBUTTONDOWN, kMkLButton, 20, 30,
     "events= cb= chars= keys= mods=0/0 resets=0 updates=1 mode=button:0 gone  type=3"},
    {"3D left up: callback, stock mouse up", 3, ModeKind::None, EditorKind::None, 0, 0, -1, ContextKind::None, WM_LBUTTONUP, 0, 20, 30,
     "events=-607 cb=WM_LBUTTONUP(1,1966100) chars= keys= mods=0/0 resets=0 updates=0 mode= type=3"},
    {"3D move: mode, wanted MouseEx 12, callback, stock move", 3, ModeKind::Accepting, EditorKind::None, 0, 0, 12, ContextKind::None,
     WM_MOUSEMOVE, 0, 5, 6, "events=13 -606 cb=WM_MOUSEMOVE(1,393221) chars= keys= mods=0/0 resets=0 updates=0 mode=move  type=3"},
    {"3D move with a managed mode and the left button: refreshed", 3, ModeKind::Managed, EditorKind::None, 0, 0, -1, ContextKind::None,
     WM_MOUSEMOVE, kMkLButton, 5, 6,
     "events=-606 cb=WM_MOUSEMOVE(1,393221) chars= keys= mods=0/0 resets=0 updates=1 mode= type=3"},
    {"3D right down in mode 4 resets the view, wanted MouseEx 10", 3, ModeKind::None, EditorKind::None, 4, 2, 10, ContextKind::None,
     WM_RBUTTONDOWN, kMkRButton, 1, 1, "events=13 -605 cb= chars= keys= mods=0/0 resets=1 updates=0 mode= type=3"},
    {"3D right down in mode 5 sub-mode 3 keeps it", 3, ModeKind::None, EditorKind::None, 5, 3, -1, ContextKind::None, WM_RBUTTONDOWN,
     kMkRButton, 1, 1, "events=-605 cb= chars= keys= mods=5/3 resets=0 updates=0 mode= type=3"},
    {"3D right up: wanted MouseEx 13, stock mouse up", 3, ModeKind::None, EditorKind::None, 0, 0, 13, ContextKind::None, WM_RBUTTONUP, 0,
     1, 1, "events=13 -607 cb= chars= keys= mods=0/0 resets=0 updates=0 mode= type=3"},
    {"3D key down reaches the view", 3, ModeKind::None, EditorKind::None, 0, 0, -1, ContextKind::None, WM_KEYDOWN, 'Q', 0, 0,
     "events= cb= chars= keys=81 mods=0/0 resets=0 updates=0 mode= type=3"},
    {"3D character reaches mode and view", 3, ModeKind::Accepting, EditorKind::None, 0, 0, -1, ContextKind::None, WM_CHAR, 'k', 0, 0,
     "events= cb= chars=107 keys= mods=0/0 resets=0 updates=0 mode=char:k  type=3"},
    {"3D refusing mode goes on a character, refreshed", 3, ModeKind::Refusing, EditorKind::None, 0, 0, -1, ContextKind::None, WM_CHAR,
     'k', 0, 0, "events= cb= chars=107 keys= mods=0/0 resets=0 updates=1 mode=char:k gone  type=3"},
    {"3D '5' in mode 10 refreshes and resets", 3, ModeKind::None, EditorKind::None, 10, 0, -1, ContextKind::None, WM_CHAR, '5', 0, 0,
     "events= cb= chars=53 keys= mods=0/0 resets=1 updates=1 mode= type=3"},
    {"3D 'o' outside mode 10 stays away from the view", 3, ModeKind::None, EditorKind::None, 0, 0, -1, ContextKind::None, WM_CHAR, 'o', 0,
     0, "events= cb= chars= keys= mods=0/0 resets=0 updates=0 mode= type=3"},
    {"3D 'o' in mode 10 resets and reaches the view", 3, ModeKind::None, EditorKind::None, 10, 0, -1, ContextKind::None, WM_CHAR, 'o', 0,
     0, "events= cb= chars=111 keys= mods=0/0 resets=1 updates=0 mode= type=3"},
    {"'e' in mode 4 resets", 3, ModeKind::None, EditorKind::None, 4, 0, -1, ContextKind::None, WM_CHAR, 'e', 0, 0,
     "events= cb= chars=101 keys= mods=0/0 resets=1 updates=0 mode= type=3"},
    {"'e' in mode 6 does not", 3, ModeKind::None, EditorKind::None, 6, 0, -1, ContextKind::None, WM_CHAR, 'e', 0, 0,
     "events= cb= chars=101 keys= mods=6/0 resets=0 updates=0 mode= type=3"},
    // 2D view type with an overlay editor.
    {"2D left down: the editor, stock mouse down, refreshed", 2, ModeKind::None, EditorKind::Overlay, 0, 0, -1, ContextKind::None,
     WM_LBUTTONDOWN, kMkLButton, 40, 50,
     "events=-605 cb= chars= keys= mods=0/0 resets=0 updates=1 mode= editor=1 point(s) type=2"},
    {"2D right down: only the stock event", 2, ModeKind::None, EditorKind::Overlay, 4, 0, 10, ContextKind::None, WM_RBUTTONDOWN,
     kMkRButton, 1, 1, "events=-605 cb= chars= keys= mods=4/0 resets=0 updates=0 mode= editor=0 point(s) type=2"},
    {"2D key down goes to the editor only", 2, ModeKind::None, EditorKind::Overlay, 0, 0, -1, ContextKind::None, WM_KEYDOWN, 'Q', 0, 0,
     "events= cb= chars= keys= mods=0/0 resets=0 updates=0 mode= editor=0 point(s) type=2"},
    {"2D Escape ends the editor: event 6 with 4", 2, ModeKind::None, EditorKind::Overlay, 0, 0, -1, ContextKind::None, WM_KEYDOWN, 27, 0,
     0, "events=14:6,4 cb= chars= keys= mods=0/0 resets=0 updates=1 mode= type=3"},
    {"2D F9 ends the editor", 2, ModeKind::None, EditorKind::Overlay, 0, 0, -1, ContextKind::None, WM_KEYDOWN, 120, 0, 0,
     "events=14:6,4 cb= chars= keys= mods=0/0 resets=0 updates=1 mode= type=3"},
    {"2D Escape leaves an editor that stays open", 2, ModeKind::None, EditorKind::StaysOpen, 0, 0, -1, ContextKind::None, WM_KEYDOWN, 27,
     0, 0, "events= cb= chars= keys= mods=0/0 resets=0 updates=0 mode= editor=0 point(s) type=2"},
    {"2D 'x' ends the editor", 2, ModeKind::None, EditorKind::Overlay, 0, 0, -1, ContextKind::None, WM_CHAR, 'x', 0, 0,
     "events=14:6,4 cb= chars= keys= mods=0/0 resets=0 updates=1 mode= type=3"},
    {"2D 'q' goes to the editor only", 2, ModeKind::None, EditorKind::Overlay, 0, 0, -1, ContextKind::None, WM_CHAR, 'q', 0, 0,
     "events= cb= chars= keys= mods=0/0 resets=0 updates=0 mode= editor=0 point(s) type=2"},
    // 2D view type with a 2D view context.
    {"2D context: key down reaches the context, then the view", 2, ModeKind::None, EditorKind::None, 0, 0, -1,
     ContextKind::Plain, WM_KEYDOWN, 'Q', 0, 0,
     "events= cb= chars= keys=81 mods=0/0 resets=0 updates=0 mode= ctx=plain type=2"},
    {"2D context: a character goes to the context, not the view", 2, ModeKind::None, EditorKind::None, 0, 0, -1,
     ContextKind::Plain, WM_CHAR, 'k', 0, 0,
     "events= cb= chars= keys= mods=0/0 resets=0 updates=0 mode= ctx=plain type=2"},
    {"2D context: left down, then the stock event", 2, ModeKind::None, EditorKind::None, 0, 0, 9, ContextKind::Plain,
     WM_LBUTTONDOWN, kMkLButton, 40, 50, "events=-605 cb= chars= keys= mods=0/0 resets=0 updates=0 mode= ctx=plain type=2"},
    {"2D sketch: right down ends it and nothing else", 2, ModeKind::None, EditorKind::None, 0, 0, 10,
     ContextKind::Sketch, WM_RBUTTONDOWN, kMkRButton, 5, 5,
     "events= cb= chars= keys= mods=0/0 resets=0 updates=1 mode= ends=1 ctx=none type=3"},
    {"2D sketch: 'e' ends it", 2, ModeKind::None, EditorKind::None, 0, 0, -1, ContextKind::Sketch, WM_CHAR, 'e', 0, 0,
     "events= cb= chars= keys= mods=0/0 resets=0 updates=1 mode= ends=1 ctx=none type=3"},
    {"2D sketch: a left-button move before any stroke ends it", 2, ModeKind::None, EditorKind::None, 0, 0, 12,
     ContextKind::Sketch, WM_MOUSEMOVE, kMkLButton, 5, 5,
     "events=-606 cb= chars= keys= mods=0/0 resets=0 updates=1 mode= ends=1 ctx=none type=3"},
    {"2D sketch: a move without the button does nothing more", 2, ModeKind::None, EditorKind::None, 0, 0, 12,
     ContextKind::Sketch, WM_MOUSEMOVE, 0, 5, 5,
     "events= cb= chars= keys= mods=0/0 resets=0 updates=0 mode= ctx=sketch type=2"},
    {"2D sketch: key down reaches the context, then the view", 2, ModeKind::None, EditorKind::None, 0, 0, -1,
     ContextKind::Sketch, WM_KEYDOWN, 'Q', 0, 0,
     "events= cb= chars= keys=81 mods=0/0 resets=0 updates=0 mode= ctx=sketch type=2"},
};

std::string EventsOf(const EventSink& sink) {
  std::string out;
  for (const EventSink::Fired& f : sink.fired) {
    if (!out.empty()) out += " ";
    out += std::to_string(f.id);
    if (f.id == 14 && f.args.size() >= 2) out += ":" + std::to_string(f.args[0].value) + "," + std::to_string(f.args[1].value);
  }
  return out;
}

std::string Codes(const std::vector<UINT>& codes, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < codes.size(); ++i) out += (out.empty() ? "" : ",") + std::to_string(codes[i]);
  return out;
}

class ControlInput : public ::testing::Test {
 protected:
  Sandbox box;
};

TEST_F(ControlInput, MessagesReachTheirHandlersByViewTypeAndState) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    Ovo::View* view = c.ctl->GetTulViewEx();
    HWND wnd = c.ctl->GetSafeHwnd();
    if (!view || !wnd) return;
    c.ctl->SetAppCallback(&RecordCallback);
    SetCursorPos(100, 50);
    for (const RouteCase& k : kRoutes) {
      std::string log;
      c.ctl->SetViewType(k.viewType);
      if (k.editor != EditorKind::None) {
        c.ctl->Begin2DEditor(true, true);
        if (Ovo::OverlayEditor* e = c.ctl->GetOverlayEditor()) e->SetStayOpen(k.editor == EditorKind::StaysOpen);
      }
      c.ctl->SetViewType(k.viewType);
      if (k.context == ContextKind::Plain) {
        I2DView_Tul* made = nullptr;
        c.view->QueryInterface(IID_I2DView_Tul, reinterpret_cast<void**>(&made));
        if (made) made->Release();
      } else if (k.context == ContextKind::Sketch) {
        c.ctl->Begin2DSketch(true);
      }
      if (k.mode != ModeKind::None)
        c.ctl->SetCurrentMode(new ProbeMode(k.mode != ModeKind::Refusing, k.mode == ModeKind::Managed, &log));
      view->SetMode(k.modsMode, k.subMode);
      if (k.wantEvent >= 0) c.ctl->SetNeedEventFlag(k.wantEvent, true);
      const std::size_t chars = view->GetCharsReceived().size(), keys = view->GetKeysDownReceived().size();
      const long resets = view->GetModsResetCount(), updates = view->GetUpdateCount();
      const long ends = view->GetLineCommandEndCount();
      c.sink->fired.clear();
      g_callbacks.clear();

      SendMessage(wnd, k.message, k.wParam, PointParam(k.x, k.y));

      std::string cb;
      for (const std::string& s : g_callbacks) cb += (cb.empty() ? "" : " ") + s;
      std::string line = "events=" + EventsOf(*c.sink) + " cb=" + cb + " chars=" + Codes(view->GetCharsReceived(), chars) +
                         " keys=" + Codes(view->GetKeysDownReceived(), keys) + " mods=" +
                         std::to_string(view->GetModsMode()) + "/" + std::to_string(view->GetModsSubMode()) +
                         " resets=" + std::to_string(view->GetModsResetCount() - resets) +
                         " updates=" + std::to_string(view->GetUpdateCount() - updates) + " mode=" + log;
      c.ctl->SetCurrentMode(nullptr);
      if (Ovo::OverlayEditor* e = c.ctl->GetOverlayEditor()) {
        line += " editor=" + std::to_string(e->GetOverlay()->GetOpenProfile().size()) + " point(s)";
      }
      if (view->GetLineCommandEndCount() != ends) line += " ends=" + std::to_string(view->GetLineCommandEndCount() - ends);
      if (k.context != ContextKind::None) {
        const Ovo::Derived2DViewCtxt* ctx = c.ctl->Get2DViewCtxt();
        line += std::string(" ctx=") +
                (!ctx ? "none" : (ctx->m_rc.m_nState == Ovo::RC2dBase::eStateStroke ? "sketch" : "plain"));
      }
      line += " type=" + std::to_string(c.ctl->GetViewType());
      out[k.label] = line;
      // Back to a plain 3D view for the next case.
      if (c.ctl->GetOverlayEditor()) {
        c.ctl->GetOverlayEditor()->SetStayOpen(false);
        c.ctl->Begin2DEditor(false, false);
      }
      if (Ovo::Derived2DViewCtxt* ctx = c.ctl->m_p2DViewCtxt) {
        c.ctl->m_p2DViewCtxt = nullptr;
        ctx->Release();
      }
      if (k.wantEvent >= 0) c.ctl->SetNeedEventFlag(k.wantEvent, false);
      view->SetMode(0, 0);
      c.ctl->SetViewType(Ovo::GrCtrl::eViewType3D);
    }
    out["0x50D"] = std::to_string(SendMessage(wnd, 0x50D, 0, 0));
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  for (const RouteCase& k : kRoutes) EXPECT_EQ(r.at(k.label), k.expected) << k.label;
  EXPECT_EQ(r.at("0x50D"), "1");
}

// The turning characters in modification mode 10: "4" and "6" about the
// screen's y direction, "8" and "2" about x, a quarter turn each; "5" turns
// nothing. Every one of them resets the mode.
TEST_F(ControlInput, TurningCharactersTurnTheEyeByAQuarterAndFiveDoesNot) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    Ovo::View* view = c.ctl->GetTulViewEx();
    Ovo::GraphicsGateway* g = c.ctl->GrGateway();
    HWND wnd = c.ctl->GetSafeHwnd();
    if (!view || !g || !wnd) return;
    for (const char ch : std::string("24568")) {
      const Ovo::Frame before = g->GetEyeFrame();
      view->SetMode(10, 0);
      SendMessage(wnd, WM_CHAR, static_cast<WPARAM>(ch), 0);
      const Ovo::Frame after = g->GetEyeFrame();
      // The turn angle between the eye's z axes, or about the z axis for
      // turns that keep it: the larger of the two.
      double angle = 0;
      for (int i = 0; i < 3; ++i) {
        const double dot = before.GetAxis(i).Dot(after.GetAxis(i));
        angle = std::max(angle, std::acos(std::max(-1.0, std::min(1.0, dot))));
      }
      char text[64];
      std::snprintf(text, sizeof text, "%.6f mode %d", angle, view->GetModsMode());
      out[std::string(1, ch)] = text;
      g->SetEyeFrame(before);
    }
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  for (const char* ch : {"2", "4", "6", "8"}) EXPECT_EQ(r.at(ch), "1.570796 mode 0") << ch;
  EXPECT_EQ(r.at("5"), "0.000000 mode 0");
}

// ---------------------------------------------------------------- the overlay editor

// Begin with a new overlay: event 6 with 1, the 2D view type, the overlay
// and its plane laid over the view. End: event 6 with 4, the view back to
// 3D without the overlay, and the control lets go of its editor and
// forgets it, so a later begin makes a new one.
TEST_F(ControlInput, EditorBeginsWithAnOverlayAndEndingReleasesAndForgetsIt) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    Ovo::View* view = c.ctl->GetTulViewEx();
    if (!view) return;
    c.sink->fired.clear();
    c.ctl->Begin2DEditor(true, true);
    Ovo::OverlayEditor* first = c.ctl->GetOverlayEditor();
    if (!first) return;
    out["begin"] = EventsOf(*c.sink) + " type=" + std::to_string(c.ctl->GetViewType());
    out["overlay"] = view->GetMixedModeOverlay() == first->GetOverlay() && view->GetMixedModeFrame() == first->GetOverlayFrame()
                         ? "attached with its frame"
                         : "not attached";
    first->AddRef();  // the test's own hold, to see the control's go
    const ULONG held = first->AddRef() - 1;
    first->Release();
    c.sink->fired.clear();
    c.ctl->Begin2DEditor(false, false);
    const ULONG after = first->AddRef() - 1;
    first->Release();
    out["end"] = EventsOf(*c.sink) + " type=" + std::to_string(c.ctl->GetViewType()) +
                 (view->GetMixedModeOverlay() == nullptr ? " detached" : " still attached");
    out["references"] = std::to_string(held) + "->" + std::to_string(after);
    out["member"] = c.ctl->GetOverlayEditor() == nullptr ? "cleared" : "kept";
    c.ctl->Begin2DEditor(true, false);
    Ovo::OverlayEditor* second = c.ctl->GetOverlayEditor();
    out["again"] = second == nullptr ? "none" : (second == first ? "the released one" : "a new one");
    out["plain"] = second != nullptr && second->GetOverlay() == nullptr ? "without overlay" : "with overlay";
    first->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("begin"), "14:6,1 type=2");
  EXPECT_EQ(r.at("overlay"), "attached with its frame");
  EXPECT_EQ(r.at("end"), "14:6,4 type=3 detached");
  EXPECT_EQ(r.at("references"), "2->1");
  EXPECT_EQ(r.at("member"), "cleared");
  EXPECT_EQ(r.at("again"), "a new one");
  EXPECT_EQ(r.at("plain"), "without overlay");
}

// Ending the editor in sub-mode 11 with its clip flag cuts the model by
// the outlines clicked onto the overlay: in a top view of a box, a closed
// outline inside the box's picture removes its area times the box's
// height. Without the clip flag the model stays; the mode is reset either
// way.
TEST_F(ControlInput, EndingTheEditorInClipModeCutsTheModelByItsOutlines) {
  for (const bool clip : {true, false}) {
    const Report r = RunWithControl(box, [clip](EmbeddedControl& c, Report& out) {
      Ovo::View* view = c.ctl->GetTulViewEx();
      Ovo::GraphicsGateway* g = c.ctl->GrGateway();
      HWND wnd = c.ctl->GetSafeHwnd();
      if (!view || !g || !wnd) return;
      const double side = 100, height = 40;
      Ovo::Model* model = c.ctl->GetModelRend();
      model->AddEntity(new Ovo::Entity("box", new Ovo::BRepGeometry(
                                                  BRepPrimAPI_MakeBox(gp_Pnt(-side / 2, -side / 2, 0), side, side, height).Shape())));
      g->ResetView(true);
      c.ctl->Begin2DEditor(true, true);
      Ovo::OverlayEditor* editor = c.ctl->GetOverlayEditor();
      if (!editor) return;
      editor->SetClipFlag(clip);
      view->SetMode(0, 11);
      int cx = 0, cy = 0;
      c.ctl->GetControlSize(&cx, &cy);
      const int px[4][2] = {{cx / 2 - 20, cy / 2 - 15}, {cx / 2 + 25, cy / 2 - 15}, {cx / 2 + 25, cy / 2 + 10},
                            {cx / 2 - 20, cy / 2 + 10}};
      for (const auto& p : px) SendMessage(wnd, WM_LBUTTONDOWN, kMkLButton, PointParam(p[0], p[1]));
      SendMessage(wnd, WM_KEYDOWN, 13, 0);  // closes the outline
      if (editor->GetOverlay()->GetProfiles().size() != 1) return;
      double area = 0;
      const auto& outline = editor->GetOverlay()->GetProfiles()[0];
      for (std::size_t i = 0; i < outline.size(); ++i) {
        const auto& a = outline[i];
        const auto& b = outline[(i + 1) % outline.size()];
        area += a.first * b.second - b.first * a.second;
      }
      area = std::fabs(area) / 2;
      const double before = VolumeOf(*model);
      SendMessage(wnd, WM_KEYDOWN, 27, 0);  // Escape ends the editor
      const double removed = before - VolumeOf(*model);
      char text[96];
      std::snprintf(text, sizeof text, "%.6f", area > 0 ? removed / (area * height) : -1.0);
      out["removed per outline prism"] = text;
      out["mode"] = std::to_string(view->GetModsMode()) + "/" + std::to_string(view->GetModsSubMode());
      out["editor"] = c.ctl->GetOverlayEditor() ? "kept" : "gone";
    });
    ASSERT_EQ(r.count("died"), 0u) << r.at("died");
    EXPECT_EQ(r.at("removed per outline prism"), clip ? "1.000000" : "0.000000") << clip;
    EXPECT_EQ(r.at("mode"), "0/0");
    EXPECT_EQ(r.at("editor"), "gone");
  }
}

// ---------------------------------------------------------------- 2D sketches

std::string StrokeText(const Ovo::MouseStroke* stroke) {
  if (!stroke) return "none";
  std::string out;
  for (POSITION pos = stroke->GetHeadPosition(); pos != nullptr;) {
    const auto* p = static_cast<const CPoint*>(stroke->GetNext(pos));
    out += (out.empty() ? "" : " ") + std::to_string(p->x) + "," + std::to_string(p->y);
  }
  return out;
}

// "l" in modification mode 7 lays a 2D view over a snapshot of the 3D view
// (stroke mode, one hidden network item, the view type 2); a press, moves
// with the button held and the release record a stroke (moves closer than
// 2 pixels to the point before replace the last one), and the release ends
// the sketch: the stroke goes to the view, the sketch's scene is emptied
// and, the model's extension keeping no earlier 2D view, the view type is
// 3 again.
TEST_F(ControlInput, SketchOverTheSnapshotHandsItsStrokeToTheView) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    Ovo::View* view = c.ctl->GetTulViewEx();
    HWND wnd = c.ctl->GetSafeHwnd();
    if (!view || !wnd) return;
    view->SetMode(7, 0);
    SendMessage(wnd, WM_CHAR, 'l', 0);
    Ovo::Derived2DViewCtxt* sketch = c.ctl->Get2DViewCtxt();
    if (!sketch) return;
    int cx = 0, cy = 0;
    c.ctl->GetControlSize(&cx, &cy);
    const Ovo::DibVurmlek* snapshot = sketch->GetBackgroundBitmap();
    out["sketch"] = "type=" + std::to_string(c.ctl->GetViewType()) +
                    " state=" + std::to_string(sketch->GetRenderContext().m_nState) +
                    " items=" + std::to_string(sketch->GetModel().GetCount());
    const auto* item = sketch->GetModel().GetCount() == 1 ? sketch->GetModel().GetItem(0) : nullptr;
    out["item"] = item == nullptr ? "none" : (item->IsVisible() ? "visible" : "hidden");
    if (snapshot) {
      const std::vector<uint8_t>& bits = snapshot->GetBits();
      const bool background = bits.size() >= 3 && RGB(bits[2], bits[1], bits[0]) == RGB(198, 249, 255);
      out["snapshot"] = std::to_string(snapshot->GetWidth()) + "x" + std::to_string(snapshot->GetHeight()) +
                        (background ? " of the 3D view" : " other");
    }
    sketch->AddRef();  // to look at its scene once the control let go
    SendMessage(wnd, WM_LBUTTONDOWN, kMkLButton, PointParam(10, 10));
    for (const auto& p : {std::pair{20, 15}, std::pair{30, 25}, std::pair{31, 25}, std::pair{32, 26}})
      SendMessage(wnd, WM_MOUSEMOVE, kMkLButton, PointParam(p.first, p.second));
    out["while drawing"] = StrokeText(sketch->GetMouseStroke());
    SendMessage(wnd, WM_LBUTTONUP, 0, PointParam(32, 26));
    out["view's stroke"] = StrokeText(view->GetMouseStroke());
    out["after"] = "type=" + std::to_string(c.ctl->GetViewType()) + " items=" +
                   std::to_string(sketch->GetModel().GetCount()) +
                   (c.ctl->Get2DViewCtxt() == nullptr ? " no context" : " a context");
    sketch->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("sketch"), "type=2 state=6 items=1");
  EXPECT_EQ(r.at("item"), "hidden");
  EXPECT_EQ(r.at("snapshot"), "300x250 of the 3D view");
  EXPECT_EQ(r.at("while drawing"), "10,10 20,15 30,25 32,26");
  EXPECT_EQ(r.at("view's stroke"), "10,10 20,15 30,25 32,26");
  EXPECT_EQ(r.at("after"), "type=3 items=0 no context");
}

// A second press while the stroke is still open (its release was lost)
// also ends the sketch, and the stroke drawn so far still reaches the view.
TEST_F(ControlInput, SketchEndedByASecondPressKeepsItsStroke) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    Ovo::View* view = c.ctl->GetTulViewEx();
    HWND wnd = c.ctl->GetSafeHwnd();
    if (!view || !wnd) return;
    view->SetMode(7, 0);
    SendMessage(wnd, WM_CHAR, 'l', 0);
    if (!c.ctl->Get2DViewCtxt()) return;
    const long ends = view->GetLineCommandEndCount();
    SendMessage(wnd, WM_LBUTTONDOWN, kMkLButton, PointParam(10, 10));
    SendMessage(wnd, WM_MOUSEMOVE, kMkLButton, PointParam(40, 30));
    SendMessage(wnd, WM_LBUTTONDOWN, kMkLButton, PointParam(60, 60));
    out["view's stroke"] = StrokeText(view->GetMouseStroke());
    out["after"] = "type=" + std::to_string(c.ctl->GetViewType()) +
                   " line command ended=" + std::to_string(view->GetLineCommandEndCount() - ends);
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("view's stroke"), "10,10 40,30");
  EXPECT_EQ(r.at("after"), "type=3 line command ended=1");
}

// "x" in modification mode 7 takes the previous 2D view back from the
// model's extension. The 2D view it replaces may still be held by a host
// through I2DView_Tul: the control lets go of its own reference only, and
// the host's interface keeps working. Without a previous view the view
// type becomes 3.
TEST_F(ControlInput, PreviousViewReplacesTheContextAHostStillHolds) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    Ovo::View* view = c.ctl->GetTulViewEx();
    HWND wnd = c.ctl->GetSafeHwnd();
    if (!view || !wnd) return;
    c.ctl->SetViewType(Ovo::GrCtrl::eViewType2D);
    I2DView_Tul* held = nullptr;
    out["query"] = Hex(c.view->QueryInterface(IID_I2DView_Tul, reinterpret_cast<void**>(&held)));
    I2DView_Tul* again = nullptr;
    c.view->QueryInterface(IID_I2DView_Tul, reinterpret_cast<void**>(&again));
    out["same context"] = held != nullptr && held == again ? "yes" : "no";
    if (again) again->Release();
    if (!held) return;
    Ovo::Derived2DViewCtxt* previous = c.ctl->Begin2DSketch(false);
    if (!previous) return;
    Ovo::ModelEx::GetEx(c.ctl->GetModelRend(), true)->GetLastCommand().Set(17, previous, 2);
    previous->Release();  // the record holds it now
    view->SetMode(7, 0);
    SendMessage(wnd, WM_CHAR, 'x', 0);
    out["restored"] = std::string(c.ctl->Get2DViewCtxt() == previous ? "the previous view" : "other") +
                      " type=" + std::to_string(c.ctl->GetViewType());
    IText* text = nullptr;
    out["host's view"] = Hex(held->AddText2(1, 2, const_cast<char*>("kept"), &text));
    if (text) text->Release();
    held->Release();
    view->SetMode(7, 0);
    SendMessage(wnd, WM_CHAR, 'x', 0);
    out["none left"] = "type=" + std::to_string(c.ctl->GetViewType());
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("query"), "0x00000000");
  EXPECT_EQ(r.at("same context"), "yes");
  EXPECT_EQ(r.at("restored"), "the previous view type=2");
  EXPECT_EQ(r.at("host's view"), "0x00000000");
  EXPECT_EQ(r.at("none left"), "type=3");
}

// ---------------------------------------------------------------- the view's movement

// The view library's message 1285 moves the current entity by the
// gateway's movement, turned about the frame origin of the entity's family
// head, and marks the model modified and to be stored. A movement that
// moves nothing changes nothing; other messages and a view without a
// current entity do nothing. Every message answers 0.
TEST_F(ControlInput, MovementMessageMovesTheCurrentEntityAboutItsHead) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    Ovo::View* view = c.ctl->GetTulViewEx();
    Ovo::GraphicsGateway* g = c.ctl->GrGateway();
    Ovo::Model* model = c.ctl->GetModelRend();
    IViewIntern* sink = nullptr;
    c.view->QueryInterface(IID_IViewIntern, reinterpret_cast<void**>(&sink));
    if (!view || !g || !model || !sink) return;
    auto* head = new Ovo::Entity("head");
    head->SetFrame(Ovo::Frame(Ovo::SMat(5, 2, 0), Ovo::SMat(1, 0, 0), Ovo::SMat(0, 1, 0)));
    auto* part = new Ovo::Entity("part");
    // At (7, 2, 0) in the model: its frame is written in the head's.
    part->SetFrame(Ovo::Frame(Ovo::SMat(2, 0, 0), Ovo::SMat(1, 0, 0), Ovo::SMat(0, 1, 0)));
    head->AddChild(part);
    model->AddEntity(head);
    auto origin = [&] {
      const Ovo::SMat o = part->GetFrame().GetOrigin();
      char text[64];
      std::snprintf(text, sizeof text, "%.6f,%.6f,%.6f", o.x + 0.0, o.y + 0.0, o.z + 0.0);
      return std::string(text);
    };
    // (Each answer is taken before the state it is reported with.)
    HRESULT hr = sink->OnViewMessage(1285, 0, 0);
    out["without current"] = Hex(hr) + " " + origin();
    view->GetCurrentEntityManager(true)->SetCurrentEntity(part);
    model->SetPersistModifiedFlag(false);
    hr = sink->OnViewMessage(1284, 0, 0);
    out["other message"] = Hex(hr) + " " + origin();
    hr = sink->OnViewMessage(1285, 0, 0);
    out["trivial"] = Hex(hr) + " " + origin() +
                     (model->GetPersistModifiedFlag() ? " to store" : " stored");
    Ovo::Movement& m = g->GetMovement();
    m.SetRotation(Ovo::TUL_PI_2, Ovo::SMat(0, 0, 1));
    m.SetTranslation(Ovo::SMat(0, 0, 3));
    const DWORD stamp = model->GetTimeModified();
    hr = sink->OnViewMessage(1285, 0, 0);
    out["moved"] = Hex(hr) + " " + origin() +
                   (model->GetPersistModifiedFlag() ? " to store" : " stored") +
                   (model->GetTimeModified() != stamp ? " modified" : " unmodified");
    out["pivot"] = m.GetPivot().Dist(Ovo::SMat(5, 2, 0)) < 1e-12 ? "the head's origin" : "elsewhere";
    view->GetCurrentEntityManager(true)->SetCurrentEntity(nullptr);
    sink->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("without current"), "0x00000000 2.000000,0.000000,0.000000");
  EXPECT_EQ(r.at("other message"), "0x00000000 2.000000,0.000000,0.000000");
  EXPECT_EQ(r.at("trivial"), "0x00000000 2.000000,0.000000,0.000000 stored");
  // A quarter turn about z through (5, 2, 0) takes (7, 2, 0) to (5, 4, 0),
  // then 3 up: (0, 2, 3) in the head's frame.
  EXPECT_EQ(r.at("moved"), "0x00000000 0.000000,2.000000,3.000000 to store modified");
  EXPECT_EQ(r.at("pivot"), "the head's origin");
}

// ---------------------------------------------------------------- pictures

// A mode that gives its own information text.
class InfoMode : public Ovo::Mode {
 public:
  std::string GetInfoString() const override { return "M"; }
};

// The information text at the bottom left is the current mode's while it
// runs, in place of the view's much longer one: nothing is drawn beyond
// the mode's text.
TEST_F(ControlInput, CurrentModeGivesTheInformationText) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    int cx = 0, cy = 0;
    c.ctl->GetControlSize(&cx, &cy);
    CDC dc;
    dc.Attach(OvoCreateRasterDC(cx, cy));
    const CRect bounds(0, 0, cx, cy);
    if (!c.ctl->InitControl(&dc, false)) return;
    Ovo::View* view = c.ctl->GetTulViewEx();
    view->SetInfoString("The view's information, far wider than the mode's");
    c.ctl->SetCurrentMode(new InfoMode);
    c.ctl->GrCtrl::OnDraw(&dc, bounds, bounds);
    out["text"] = InfoTextPlacement(dc.GetSafeHdc(), cx, cy, view->GetInfoFont(), "M", RGB(198, 249, 255));
    c.ctl->SetCurrentMode(nullptr);
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("text"), "drawn, 0 outside");
}

// In the 2D view type the first paint makes the 2D view context and lets
// it paint (a host's text item shows); SaveAs of an ".emf" path then
// writes the 2D view as an enhanced metafile.
TEST_F(ControlInput, TwoDimensionalViewPaintsAndSavesAsAMetafile) {
  const std::string emf = box.DriveC() + "/view.emf";
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    Paint(c.host);  // the 3D picture initialises the control
    c.ctl->SetViewType(Ovo::GrCtrl::eViewType2D);
    const std::string before = Paint(c.host);
    out["context"] = c.ctl->Get2DViewCtxt() != nullptr ? "made by the paint" : "none";
    I2DView_Tul* view2d = nullptr;
    c.view->QueryInterface(IID_I2DView_Tul, reinterpret_cast<void**>(&view2d));
    if (!view2d) return;
    IText* text = nullptr;
    view2d->AddText(150, 125, const_cast<char*>("WWWW"), &text);
    if (text) text->Release();
    view2d->Release();
    out["picture"] = Paint(c.host) != before ? "changed by the item" : "unchanged";
    out["saved"] = CallBool(c.host.dispatch, 8, "C:\\view.emf") ? "true" : "false";
    c.ctl->SetViewType(Ovo::GrCtrl::eViewType3D);
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("context"), "made by the paint");
  EXPECT_EQ(r.at("picture"), "changed by the item");
  EXPECT_EQ(r.at("saved"), "true");
  std::ifstream in(emf, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 44u);
  EXPECT_EQ(bytes[0], 1);                    // EMR_HEADER
  EXPECT_EQ(bytes.substr(40, 4), " EMF");    // its signature
}

// ---------------------------------------------------------------- module requests

Ovo::QC ExpandRequest(const char* text) {
  Ovo::QC q(&Ovo::DMID_TALVANE);
  q.m_nCode = 26;
  q.m_nKey = 29;
  q.m_pObject = const_cast<char*>(text);
  return q;
}

// Code 26 with key 29: the text with its macros expanded, in a block the
// caller frees with CoTaskMemFree (the sanitizer sees a leak or a foreign
// free otherwise). No text, or an output word that already holds the
// caller's pointer, answer false and allocate nothing.
TEST_F(ControlInput, ExpandRequestHandsOutATextTheCallerFrees) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    Ovo::QC q = ExpandRequest("<OCXPATH>Models\\a.mvx");
    const bool answered = c.ctl->ExecuteQuery(q);
    out["expanded"] = std::string(answered ? "true " : "false ") + (q.IsFound() ? "found " : "") +
                      (q.m_pOutput ? static_cast<const char*>(q.m_pOutput) : "null");
    CoTaskMemFree(q.m_pOutput);

    Ovo::QC none = ExpandRequest(nullptr);
    const bool noText = c.ctl->ExecuteQuery(none);
    out["no text"] = std::string(noText ? "true" : "false") + (none.m_pOutput ? " set" : " null");
    char mine[] = "the caller's";
    Ovo::QC taken = ExpandRequest("<OCXPATH>b.mvx");
    taken.m_pOutput = mine;
    const bool takenAnswered = c.ctl->ExecuteQuery(taken);
    out["output taken"] = std::string(takenAnswered ? "true " : "false ") +
                          (taken.m_pOutput == mine ? "untouched" : "overwritten");
    Ovo::QC other = ExpandRequest("<OCXPATH>c.mvx");
    other.m_pModuleId = &Ovo::DMID_GEOM;
    const bool otherAnswered = c.ctl->ExecuteQuery(other);
    out["other module"] = std::string(otherAnswered ? "true" : "false") + (other.m_pOutput ? " set" : " null");
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("expanded"), "true found C:\\Suite\\Models\\a.mvx");
  EXPECT_EQ(r.at("no text"), "false null");
  EXPECT_EQ(r.at("output taken"), "false untouched");
  EXPECT_EQ(r.at("other module"), "false null");
}

// The overlay editor's requests (sub-kind 17): code 2 fires event 6 with
// the event-type word (-1 counts as 1); code 3 with word 4 ends an editor
// unless it stays open. Also through the model's notification (kind 2).
TEST_F(ControlInput, EditorRequestsFireTheEditorEventAndEndTheEditor) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    auto editorRequest = [](LONG code, LONG word) {
      Ovo::QC q(&Ovo::DMID_TALVANE);
      q.m_nSubKind = 17;
      q.m_nCode = code;
      q.m_nEventType = word;
      return q;
    };
    for (const LONG word : {7L, -1L}) {
      c.sink->fired.clear();
      Ovo::QC q = editorRequest(2, word);
      const bool answered = c.ctl->ExecuteQuery(q);
      out["event " + std::to_string(word)] = std::string(answered ? "true " : "false ") + EventsOf(*c.sink);
    }
    for (const bool stays : {true, false}) {
      c.ctl->Begin2DEditor(true, true);
      c.ctl->GetOverlayEditor()->SetStayOpen(stays);
      c.sink->fired.clear();
      Ovo::QC q = editorRequest(3, 4);
      VynNotify record{2, 0, 0, nullptr, nullptr, reinterpret_cast<LONG_PTR>(&q)};
      INotify* notify = nullptr;
      c.view->QueryInterface(IID_INotify, reinterpret_cast<void**>(&notify));
      const HRESULT hr = notify->OnNotify(&record);
      notify->Release();
      out[stays ? "end stays open" : "end"] = Hex(hr) + " " + EventsOf(*c.sink) +
                                              (c.ctl->GetOverlayEditor() ? " editor kept" : " editor gone");
      if (c.ctl->GetOverlayEditor()) {
        c.ctl->GetOverlayEditor()->SetStayOpen(false);
        c.ctl->Begin2DEditor(false, false);
      }
    }
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("event 7"), "true 14:6,7");
  EXPECT_EQ(r.at("event -1"), "true 14:6,1");
  EXPECT_EQ(r.at("end stays open"), "0x00000000  editor kept");
  EXPECT_EQ(r.at("end"), "0x00000000 14:6,4 editor gone");
}

// DMID_DATAEXC code 20: with the flag the path becomes ModelPath (and is
// applied), without it the model is saved there (ModelPath follows);
// without a path nothing happens. A model blob that does not load answers
// with result 0.
TEST_F(ControlInput, PathRequestsLoadOrSaveAndABadBlobReportsFailure) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    Ovo::QC load(&Ovo::DMID_DATAEXC);
    load.m_nCode = 20;
    load.m_bFlag = true;
    load.m_pObject = const_cast<char*>("C:\\Models\\none.mvx");
    const bool loaded = c.ctl->ExecuteQuery(load);
    out["load"] = std::string(loaded ? "true " : "false ") + GetText(c.host.dispatch, 1);
    Ovo::QC save = load;
    save.m_bFlag = false;
    save.m_pObject = const_cast<char*>("C:\\Missing\\Folder\\saved.mvx");
    const bool saved = c.ctl->ExecuteQuery(save);
    out["save"] = std::string(saved ? "true " : "false ") + GetText(c.host.dispatch, 1);
    Ovo::QC none = load;
    none.m_pObject = nullptr;
    const bool noPath = c.ctl->ExecuteQuery(none);
    out["no path"] = std::string(noPath ? "true " : "false ") + GetText(c.host.dispatch, 1);

    Ovo::VynBlob garbage("not a model", 11);
    Ovo::QC blob(&Ovo::DMID_TALVANE);
    blob.m_nCode = 20;
    blob.m_nTag = 0xD5C82D;
    blob.m_bFlag = true;
    blob.m_nKey = 1;
    blob.m_nFormat = 0;
    blob.m_byResult = 7;
    blob.m_pObject = &garbage;
    const bool blobAnswered = c.ctl->ExecuteQuery(blob);
    out["blob"] = std::string(blobAnswered ? "true " : "false ") + std::to_string(blob.m_byResult);
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("load"), "true C:\\Models\\none.mvx");
  EXPECT_EQ(r.at("save"), "false C:\\Missing\\Folder\\saved.mvx");
  EXPECT_EQ(r.at("no path"), "false C:\\Missing\\Folder\\saved.mvx");
  EXPECT_EQ(r.at("blob"), "true 0");
}

}  // namespace
