// The library's state, its start-up and the dump sections.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "geometry/base/DumpSection.h"
#include "geometry/base/Elemt.h"
#include "geometry/base/LibState.h"
#include "platform/kernel.h"
#include "tests/support/FakeControl.h"

using namespace Ovo;
using fakes::FakeControl;

namespace {

// Captures the debugger output for the life of the object.
struct DebugCapture {
  // The sink calls back into this object, so it must not be moved or copied while installed.
  // SetDebugOutputSink returns the sink it replaces, which the destructor needs.
  DebugCapture() {
    previous = SetDebugOutputSink([this](std::string_view s) { text += s; });
  }
  // Puts back the sink found at construction, so nested captures must end in reverse order.
  ~DebugCapture() { SetDebugOutputSink(previous); }
  std::string text;
  DebugOutputSink previous;
};

// The geometry module as the 2D library reaches it by module requests: it
// hands out a debugger and a generator and reports the current stream.
class FakeGeomModule : public DynaModule {
 public:
  // The module starts itself here, so it answers requests as soon as it exists. It keeps only
  // references to the logs, which therefore have to be declared before it and outlive it.
  FakeGeomModule(fakes::DebuggerLog& dbg, fakes::GeneratorLog& gen)
      : DynaModule(&DMID_GEOM, eConfigSuite), m_dbg(dbg), m_gen(gen) {
    Start();
  }
  // Answers requests under this module's own id and leaves others to the base class. Each answer
  // is a new object whose first reference belongs to the caller, so a test that drops it shows up
  // in the live-object count.
  HRESULT GetInterface(QC& q) override {
    if (!IsOwnId(q.m_pModuleId)) return DynaModule::GetInterface(q);
    ++queries;
    if (IsEqualIID(q.m_iid, IID_I3DBugger64) && q.m_nSubKind == AnGeoState::kSubKindDebugger) {
      q.m_pOutput = static_cast<I3DBugger64*>(new fakes::FakeDebugger(m_dbg));
      return S_OK;
    }
    // With giveGenerator off, the request falls through to E_NOINTERFACE, which makes Init fail
    // after the debugger was already handed out.
    if (IsEqualIID(q.m_iid, IID_IVynObjGenerator) && giveGenerator) {
      q.m_pOutput = static_cast<IVynObjGenerator*>(new fakes::FakeGenerator(m_gen));
      return S_OK;
    }
    // Only line strips are served directly; a request for another section type ends in
    // E_NOINTERFACE.
    if (IsEqualIID(q.m_iid, IID_ISection) && q.m_nCode == QC::EObjectTypeToQc(eObjTypeLineStrip)) {
      q.m_pOutput = static_cast<ISection*>(new fakes::FakeSection(eObjTypeLineStrip));
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  bool Execute(QC& q) override {
    if (!IsOwnId(q.m_pModuleId)) return DynaModule::Execute(q);
    if (q.m_nCode == AnGeoState::kCodeCurStreamName && q.m_nTag == AnGeoState::kTagCurStreamName &&
        q.m_pOutput != nullptr) {
      // Fills the whole 80-character buffer when the name is that long.
      std::memset(q.m_pOutput, 0, AnGeoState::kStreamNameSize);
      // A shorter name is ended by the zeros written above. A name of 80 characters or more leaves
      // no terminator, so the reader has to bound its own read.
      std::memcpy(q.m_pOutput, current.data(), std::min(current.size(), AnGeoState::kStreamNameSize));
      return true;
    }
    return false;
  }
  using DynaModule::Execute;

  // Selecting a stream on the fake debugger does not change this; a test sets it by hand to play
  // the module's part.
  std::string current = "Dump";
  bool giveGenerator = true;
  int queries = 0;

 private:
  fakes::DebuggerLog& m_dbg;
  fakes::GeneratorLog& m_gen;
};

}  // namespace

TEST(AnGeoState, Defaults) {
  AnGeoState s;
  EXPECT_EQ(s.GetDecimals(), 4);
  EXPECT_EQ(s.GetLength1(), 7);
  EXPECT_EQ(s.GetLength2(), 5);
  EXPECT_TRUE(s.GetUnits().empty());
  EXPECT_FALSE(s.IsDumpLocked());
  EXPECT_TRUE(s.IsUseCOM());
  EXPECT_EQ(AnGeoState::GetStreamName(true), "Dump");
  EXPECT_EQ(AnGeoState::GetStreamName(false), "Dump2D");
}

TEST(AnGeoState, ComRouteFindsDebuggerAndGenerator) {
  // Counted before anything is built, so the final check is relative to what other tests may have
  // left alive.
  const int before = FakeControl::LiveObjects();
  {
    FakeControl control;
    {
      AnGeoState s;
      ASSERT_TRUE(s.Init("Dump2D"));
      EXPECT_EQ(control.modelStats.created, 1);
      EXPECT_EQ(control.generatorStats.created, 1);
      ASSERT_EQ(control.debugger.streams.size(), 1u);
      EXPECT_EQ(control.debugger.streams[0], "Dump2D");
      EXPECT_TRUE(s.Init(nullptr));  // the model is held: nothing more
      EXPECT_EQ(control.modelStats.created, 1);

      s.BeginSession();
      s.BeginDump();
      s.Dump();
      s.SetDumpLocked(true);
      s.Dump();  // locked: the debugger is not called
      EXPECT_EQ(control.debugger.sessions, 1);
      EXPECT_EQ(control.debugger.beginDumps, 1);
      // Still 1 after two Dump calls, because the second came while the dump was locked.
      EXPECT_EQ(control.debugger.dumps, 1);

      IUnknown* made = nullptr;
      s.Create(eObjTypePointSet, &made);
      ASSERT_NE(made, nullptr);
      made->Release();
      EXPECT_EQ(control.generator.sections.size(), 1u);

      // A copy holds its own references.
      AnGeoState copy(s);
      // Copy construction and assignment are both covered. All three states end at the closing
      // brace, so a copy that failed to take its own references would release too often and upset
      // the live count.
      AnGeoState assigned;
      assigned = s;
    }
    EXPECT_EQ(CoGetInitializeCount(), 0);  // the state balanced its CoInitialize
  }
  EXPECT_EQ(FakeControl::LiveObjects(), before);  // everything acquired was released
}

TEST(AnGeoState, FailedCreationsGiveBackWhatWasAcquired) {
  struct Case {
    const char* what;
    FakeControl::Options options;
  };
  Case cases[3] = {{"model creation fails", {}}, {"generator creation fails", {}}, {"no generator class", {}}};
  cases[0].options.failModelCreate = true;
  cases[1].options.failGeneratorCreate = true;
  cases[2].options.registerGenerator = false;
  for (const Case& c : cases) {
    const int before = FakeControl::LiveObjects();
    {
      FakeControl control(c.options);
      // The control registers factories that count as live objects, so the baseline for a failed
      // start is taken after it and before the state.
      const int withFactories = FakeControl::LiveObjects();
      DebugCapture capture;
      AnGeoState s;
      EXPECT_FALSE(s.GetDebugInterfaces()) << c.what;
      EXPECT_EQ(FakeControl::LiveObjects(), withFactories) << c.what;  // proxy and model released
      // The failure path must undo its CoInitialize too, not only release the objects.
      EXPECT_EQ(CoGetInitializeCount(), 0) << c.what;
      // No module answers either: Init fails after saying so.
      EXPECT_FALSE(s.Init(nullptr)) << c.what;
      EXPECT_NE(capture.text.find("GetDebugInterfaces() failed. Trying directly...\n"), std::string::npos);
      EXPECT_EQ(s.GetDbg(), nullptr);
    }
    EXPECT_EQ(FakeControl::LiveObjects(), before) << c.what;
  }
}

TEST(AnGeoState, ModuleRouteWhenComIsNotAvailable) {
  const int before = FakeControl::LiveObjects();
  {
    fakes::DebuggerLog dbg;
    fakes::GeneratorLog gen;
    FakeGeomModule geom(dbg, gen);
    // No FakeControl exists in this test, so the COM route finds no classes. Init gets a null name
    // and has to take the stream from this value.
    geom.current = "Dump2D";
    {
      DebugCapture capture;
      AnGeoState s;
      ASSERT_TRUE(s.Init(nullptr));
      EXPECT_NE(capture.text.find("Trying directly"), std::string::npos);
      ASSERT_EQ(dbg.streams.size(), 1u);
      EXPECT_EQ(dbg.streams[0], "Dump2D");  // the current stream, as the module reports it

      // Set3DPush remembers the current stream and selects the wanted one;
      // PopStream selects the remembered one again.
      s.Set3DPush(true);
      EXPECT_EQ(s.GetPushedStream(), "Dump2D");
      EXPECT_EQ(dbg.streams.back(), "Dump");
      // The module must report the new stream before the next calls. It stays "Dump" after
      // PopStream, which is why the second Set3DPush(true) finds nothing to select.
      geom.current = "Dump";
      s.PopStream();
      EXPECT_EQ(dbg.streams.back(), "Dump2D");
      const std::size_t n = dbg.streams.size();
      s.Set3DPush(true);  // already current: nothing
      EXPECT_EQ(dbg.streams.size(), n);

      IUnknown* made = nullptr;
      s.Create(eObjTypeLineStrip, &made);
      ASSERT_NE(made, nullptr);
      made->Release();
      // The test itself gives back the references of the recorded sections here, before the live
      // count is compared; clearing the vector then drops the stale pointers.
      for (auto* sec : gen.sections) sec->Release();
      gen.sections.clear();
    }
  }
  EXPECT_EQ(FakeControl::LiveObjects(), before);
}

TEST(AnGeoState, CreateWithoutGeneratorServesOnlySections) {
  fakes::DebuggerLog dbg;
  fakes::GeneratorLog gen;
  FakeGeomModule geom(dbg, gen);
  geom.giveGenerator = false;  // Init fails at the generator step
  AnGeoState s;
  // Any non-null value would do: it proves that Create writes null even when it makes nothing.
  IUnknown* made = reinterpret_cast<IUnknown*>(&s);  // cleared first
  s.Create(static_cast<EObjectType>(10), &made);
  EXPECT_EQ(made, nullptr);
  // Without a generator, Create falls back on asking the module, and the fake serves this one
  // type.
  s.Create(eObjTypeLineStrip, &made);  // the geometry module's section
  ASSERT_NE(made, nullptr);
  made->Release();
  s.Create(eObjTypePointSet, nullptr);  // nothing for a null out pointer
}

TEST(AnGeoState, StreamNameIsBoundedToItsBuffer) {
  fakes::DebuggerLog dbg;
  fakes::GeneratorLog gen;
  FakeGeomModule geom(dbg, gen);
  // The module copies only the first kStreamNameSize of the 120 characters, so the expected name
  // is exactly that long.
  geom.current = std::string(120, 'S');  // longer than the buffer, no terminator
  AnGeoState s;
  EXPECT_EQ(s.GetCurStreamName(), std::string(AnGeoState::kStreamNameSize, 'S'));
  geom.Stop();
  EXPECT_EQ(s.GetCurStreamName(), "");  // no module: an empty name
}

TEST(AnGeoState, ShowSectionUsesTheAddressAsIdentifier) {
  FakeControl control;
  AnGeoState s;
  auto* section = new fakes::FakeSection(eObjTypePointSet);
  BSTR name = SysAllocStringUtf8("Point2D 0x1234");
  section->SetName(name);
  SysFreeString(name);
  const auto* object = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0x1234567890ull));
  // Init was not called, so ShowSection has to obtain the debugger by itself.
  s.ShowSection(section, object, 1);
  ASSERT_EQ(control.debugger.shown.size(), 1u);
  // The identifier is the low 32 bits of the address: 0x1234567890 becomes 0x34567890. Two objects
  // whose addresses differ only above that share an identifier.
  EXPECT_EQ(control.debugger.shown[0].id, 0x34567890);
  EXPECT_EQ(control.debugger.shown[0].option, 1);
  EXPECT_EQ(control.debugger.shown[0].name, "Point2D 0x1234");
  // A null section is ignored, so the count stays at one.
  s.ShowSection(nullptr, object, 1);
  EXPECT_EQ(control.debugger.shown.size(), 1u);
  section->Release();
}

TEST(AnGeoState, DumpSectionName) {
  // Only the low 32 bits enter the name: 0xABCDEF0012345678 gives 0x12345678.
  const auto* p = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0xABCDEF0012345678ull));
  EXPECT_EQ(DumpSectionName("Point2D", p), "Point2D 0x12345678");
  const auto* small = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0x1F));
  // The number is right-aligned in eight characters, prefix included: 0x1f takes four, so four
  // blanks follow the separating one. Longer numbers, as above, are not cut.
  EXPECT_EQ(DumpSectionName("MLine", small), "MLine     0x1f");
}

TEST(LibraryStartUp, InitTwiceMakesOneLinkObject) {
  EXPECT_TRUE(anGeoExtensionModule.bInitialized);
  // Start-up has already run at this point, so these calls are repeats and must not add another
  // link object.
  InitAnGeoDll();
  InitAnGeoDll();
  EXPECT_EQ(CDynLinkLibrary::CountFor(anGeoExtensionModule), 1u);
  EXPECT_NE(GetAnGeoLinkLibrary(), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("Elemt"), RUNTIME_CLASS(Elemt));
  EXPECT_EQ(dynaModuleAnGeo.GetConfiguration(), 2);
  // Start-up sets the configuration but leaves the module unstarted.
  EXPECT_FALSE(dynaModuleAnGeo.IsStarted());
}

TEST(DumpSection, FillsAPointSetThroughTheGenerator) {
  const int before = FakeControl::LiveObjects();
  {
    FakeControl control;
    {
      // The section made is a line strip; its two points are joined by the index list {0, 1}
      // appended below.
      DumpSection d(eObjTypeLineStrip);
      ASSERT_TRUE(d.IsValid());
      EXPECT_TRUE(d.SetPoints({{1, 2, 0}, {3, 4, 0}}));
      EXPECT_TRUE(d.SetPointSize(4));
      EXPECT_TRUE(d.SetColorRow(0, 1, 0, 0));
      EXPECT_TRUE(d.SetMaterialColor(0, 0, 1, 0));
      EXPECT_TRUE(d.AppendIndices({0, 1}));
      EXPECT_TRUE(d.SetName("Test 0x10"));
      // Detach passes the reference to the caller, hence the Release below; the DumpSection no
      // longer gives it back.
      ISection* s = d.Detach();
      ASSERT_NE(s, nullptr);
      theStateAnGeo.ShowSection(s, s, -1);
      s->Release();
    }
    ASSERT_EQ(control.generator.sections.size(), 1u);
    // The test has released its own reference by now, so this read relies on the generator's log
    // still holding the section.
    const fakes::FakeSection* sec = control.generator.sections[0];
    ASSERT_EQ(sec->points->rows.size(), 2u);
    // The y of the second point (3, 4, 0).
    EXPECT_EQ(sec->points->rows[1][1], 4.0);
    EXPECT_EQ(sec->pointSize, 4.0);
    EXPECT_EQ(sec->colors->rows[0][0], 1.0);
    EXPECT_EQ(sec->index->values, (std::vector<int>{0, 1}));
    ASSERT_EQ(control.debugger.shown.size(), 1u);
    EXPECT_EQ(control.debugger.shown[0].name, "Test 0x10");
  }
  EXPECT_EQ(FakeControl::LiveObjects(), before);
  // Without a generator every step fails and nothing is handed out.
  DumpSection none(eObjTypePointSet);
  EXPECT_FALSE(none.IsValid());
  EXPECT_FALSE(none.SetPoints({{0, 0, 0}}));
  EXPECT_EQ(none.Detach(), nullptr);
}
