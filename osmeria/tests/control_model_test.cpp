// The control's model: the main path from a STEP file through the first
// paint, SaveAs in three formats and the embedded model; loads that fail;
// saves that fail; the model-path lock across processes; the module's
// serialisation request through a control.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/afxmt.h"
#include "platform/registry.h"
#include "support/TestShapes.h"
#include "common/ModuleFolders.h"
#include "tests/support/ControlDriver.h"
#include "tests/support/Workers.h"
#include "tulbl64/modules.h"
#include "tulgd64/GraphicsGateway.h"

using namespace ovotest;
namespace fs = std::filesystem;

namespace {
using Ovo::TalvaneCtrl;

// The last addressable pixel is (399, 299), and the centre that the tests sample is (200, 150).
constexpr int kWidth = 400;
constexpr int kHeight = 300;
// The trailing space belongs to the match: the code must stand directly before the path, as in
// "348 C:\Models\missing.step".
constexpr const char* kLogCodeNotLoaded = "348 ";

// The shape's measures, as text for the child's report.
std::string Measures(const TopoDS_Shape& s) {
  // At most 11 characters for the count, a space and 16 for the volume, so 64 bytes hold any
  // values.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d %.9g", testshapes::FaceCount(s), testshapes::Volume(s));
  return buf;
}

// What a control holds: its entity count, then the faces and volume of its
// B-Rep entities together.
std::string ModelMeasures(Ovo::TulCtrlDual* ctl) {
  // "no model" has no leading number, so Parse() leaves its fields at -1 and the result can't be
  // mistaken for an empty model, which gives 0 entities.
  if (ctl == nullptr || ctl->GetModelRend() == nullptr) return "no model";
  Ovo::Model* m = ctl->GetModelRend();
  int faces = 0;
  double volume = 0;
  // An entity whose geometry is not a B-Rep still counts in the entity total printed below, but
  // adds no faces and no volume.
  for (int i = 0; i < m->GetEntityCount(); ++i)
    if (const auto* b = dynamic_cast<const Ovo::BRepGeometry*>(m->GetEntity(i)->GetGeometry())) {
      faces += testshapes::FaceCount(b->GetShape());
      volume += testshapes::Volume(b->GetShape());
    }
  char buf[80];
  std::snprintf(buf, sizeof buf, "%d entities, %d %.9g", m->GetEntityCount(), faces, volume);
  return buf;
}

// Zero padding makes equal colours equal as text, which is how the tests compare them: 0xFF
// becomes "0000FF". Six is a minimum width, so a value with bits above the low 24 prints longer
// and matches no plain colour.
std::string Hex6(COLORREF c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(c));
  return buf;
}

// Parses "<count> entities, <faces> <volume>".
struct Measured {
  // -1 marks a field that was not read; a real but empty model gives 0.
  int entities = -1;
  int faces = -1;
  double volume = -1;
};
// Fields are filled from left to right until the text stops matching. "1 entities, 7 250.5" gives
// 1, 7 and 250.5; "no model" gives three times -1. The volume has passed through nine significant
// digits, so comparisons need a tolerance wider than that rounding.
Measured Parse(const std::string& s) {
  Measured m;
  std::sscanf(s.c_str(), "%d entities, %d %lf", &m.entities, &m.faces, &m.volume);
  return m;
}

// Each test gets its own sandbox with the library installed and an empty Models folder. The tests
// run controls in child processes, which hand text back through a Report, and the parent then
// checks the report and the files left in the sandbox.
class ControlModel : public ::testing::Test {
 protected:
  ControlModel() {
    library = InstallLibrary(box, OSMERIA_OCX, "Suite", false);
    // This has to name the same folder as Models(), once as the control sees it and once as a host
    // path. Relative model paths such as "part.step" are resolved against it.
    SetInstallDir("C:\\Models\\");
    fs::create_directories(Models());
  }
  // The ASSERT macros return from the enclosing function and so need one that returns void; a
  // constructor can't hold them directly. A fatal failure recorded here still keeps GoogleTest
  // from running the test body.
  static void SetInstallDir(const std::string& folder) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, Ovo::kProductKey, &k), ERROR_SUCCESS);
    // REG_SZ data includes its terminating null, hence the + 1: "C:\Models\" has 10 characters and
    // is stored as 11 bytes.
    ASSERT_EQ(RegSetValueExA(k, "InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                             static_cast<DWORD>(folder.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(k);
  }
  std::string Models() const { return box.DriveC() + "/Models"; }
  std::string LogText() const { return Sandbox::ReadAll(box.DriveC() + "/ProgramData/Quellmark/6.0/Quellmark.log"); }
  // The reference solid, written by Open CASCADE itself (in a child: its
  // STEP session keeps allocations to the end of the process).
  void WriteStep(const std::string& name) const {
    const std::string path = Models() + "/" + name;
    const Report r = RunInChild([&](Report& out) {
      STEPControl_Writer w;
      out["written"] = w.Transfer(testshapes::BoxWithCylinder(), STEPControl_AsIs) == IFSelect_RetDone &&
                               w.Write(path.c_str()) == IFSelect_RetDone
                           ? "yes"
                           : "no";
    });
    // The count is checked first because at() throws on a key the child never wrote. A failure
    // here leaves WriteStep only; the calling test goes on, though it is already marked as failed.
    ASSERT_EQ(r.count("written"), 1u);
    ASSERT_EQ(r.at("written"), "yes");
  }
  // A control embedded at 400 x 300 with ModelPath put before activation.
  static void Prepare(Embedding& host, const std::string& modelPath) {
    host.position = RECT{0, 0, kWidth, kHeight};
    // An empty path sets no hook, so the control starts without a ModelPath put. The hook runs
    // later, inside Embed(), so it captures the path by value: callers pass literals, whose
    // temporary string is gone by then.
    if (!modelPath.empty())
      host.beforeActivation = [modelPath](IDispatch* d) { PutText(d, TalvaneCtrl::eDispidModelPath, modelPath); };
  }

  Sandbox box;
  std::string library;
};

// ---------------------------------------------------------------- the main path
TEST_F(ControlModel, StepFileIsPaintedSavedInThreeFormatsAndEmbedded) {
  WriteStep("part.step");
  const std::string reference = Measures(testshapes::BoxWithCylinder());
  const std::string models = Models();
  const std::string firstPng = box.Root() + "/first.png";
  const Report r = RunInChild([&](Report& out) {
    // Declared before the embeddings and therefore destroyed after them, so the factory outlives
    // each control it made.
    ControlFactory factory(library);
    Embedding first;
    Prepare(first, "part.step");
    // Returning early leaves the later keys out of the report. The parent's r.at() then throws,
    // and GoogleTest turns that into a failure, so a failed embedding can't pass unnoticed.
    if (!factory.Embed(first, false)) return;
    const std::string picture = Paint(first, firstPng);
    // A PNG file starts with the byte 0x89, followed by the letters "PNG" at positions 1 to 3.
    out["png"] = picture.substr(1, 3);
    out["corners"] = Hex6(PixelAt(first, 0, 0)) + " " + Hex6(PixelAt(first, kWidth - 1, 0)) + " " +
                     Hex6(PixelAt(first, 0, kHeight - 1)) + " " + Hex6(PixelAt(first, kWidth - 1, kHeight - 1));
    out["centre"] = Hex6(PixelAt(first, kWidth / 2, kHeight / 2));
    Ovo::TulCtrlDual* ctl = NativeControl(first.dispatch);
    out["initialised"] = ctl != nullptr && ctl->m_bInitialized != 0 ? "yes" : "no";
    out["loaded"] = ModelMeasures(ctl);
    // The order matters: each SaveAs changes ModelPath, so the last name in the list is the one
    // expected from the property afterwards.
    for (const char* name : {"out.brep", "out.step", "out.mvx"})
      out[std::string("saveAs ") + name] = CallBool(first.dispatch, TalvaneCtrl::eDispidSaveAs, name) ? "true" : "false";
    out["modelPath"] = GetText(first.dispatch, TalvaneCtrl::eDispidModelPath);

    for (const char* name : {"out.brep", "out.step", "out.mvx"}) {
      // A fresh control for each format, so the measures can come only from the saved file and not
      // from the model still held by the first control.
      Embedding again;
      Prepare(again, name);
      if (factory.Embed(again, false)) out[std::string("reloaded ") + name] = ModelMeasures(NativeControl(again.dispatch));
    }

    PutBool(first.dispatch, TalvaneCtrl::eDispidEmbeddedModel, true);
    // Emptied so that whatever the bag holds afterwards was written by this save, made with
    // EmbeddedModel on.
    first.bag->Clear();
    out["save"] = Hex(first.SaveToBag());
    // If the entry is missing or is not a byte array, "modelTul" stays out of the report and the
    // parent fails when it asks for it.
    const VARIANT* blob = first.bag->Get("ModelTul");
    if (blob != nullptr && blob->vt == (VT_ARRAY | VT_UI1)) {
      const BYTE* data = nullptr;
      SafeArrayAccessData(blob->parray, reinterpret_cast<void**>(const_cast<BYTE**>(&data)));
      // The length is given explicitly because the bytes are binary data and need not end in a
      // null.
      out["modelTul"] = std::string(reinterpret_cast<const char*>(data), 4);
      SafeArrayUnaccessData(blob->parray);
    }
    // No model file left: the second control's model comes from the bag.
    for (const auto& e : fs::directory_iterator(models)) fs::remove(e.path());
    Embedding second;
    Prepare(second, "");
    // The second control gets its own copy of the entries. It is embedded with true as the second
    // argument, unlike the other controls here, so that it starts from its bag.
    for (const std::string& name : first.bag->Names()) second.bag->Set(name, *first.bag->Get(name));
    if (!factory.Embed(second, true)) return;
    out["fromBag"] = ModelMeasures(NativeControl(second.dispatch));
    // Compares the whole PNG byte for byte with the first paint, taken before any save. Both
    // controls therefore need the same size, which Prepare() sets even when the path is empty.
    out["samePicture"] = Paint(second) == picture ? "yes" : "no";
  });
  // The text after << is evaluated only when the assertion fails, so at("died") is not called
  // while the key is absent.
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("png"), "PNG");
  const std::string background = Hex6(Ovo::Background::kDefaultColor);
  EXPECT_EQ(r.at("corners"), background + " " + background + " " + background + " " + background);
  EXPECT_NE(r.at("centre"), background);
  EXPECT_EQ(r.at("initialised"), "yes");
  // Measures() writes faces and volume only; the prefix gives the text the form that Parse()
  // expects.
  const Measured ref = Parse("1 entities, " + reference);
  const Measured loaded = Parse(r.at("loaded"));
  EXPECT_EQ(loaded.entities, 1);
  EXPECT_EQ(loaded.faces, ref.faces);
  EXPECT_NEAR(loaded.volume, ref.volume, 1e-6 * ref.volume);
  for (const char* name : {"out.brep", "out.step", "out.mvx"}) {
    EXPECT_EQ(r.at(std::string("saveAs ") + name), "true") << name;
    const Measured m = Parse(r.at(std::string("reloaded ") + name));
    EXPECT_EQ(m.entities, loaded.entities) << name;
    EXPECT_EQ(m.faces, loaded.faces) << name;
    EXPECT_NEAR(m.volume, loaded.volume, 1e-6 * ref.volume) << name;
  }
  EXPECT_EQ(r.at("modelPath"), "out.mvx");  // SaveAs keeps the path it saved to
  EXPECT_EQ(r.at("save"), "0x00000000");
  EXPECT_EQ(r.at("modelTul"), "OVMX");
  EXPECT_EQ(Parse(r.at("fromBag")).entities, 1);
  EXPECT_EQ(Parse(r.at("fromBag")).faces, ref.faces);
  EXPECT_EQ(r.at("samePicture"), "yes");
}

// Reads the saved files with Open CASCADE alone, so an error that the control's writer and reader
// share, and that would cancel out in a reload, still shows.
TEST_F(ControlModel, SavedStepAndBrepReadBackThroughOpenCascade) {
  WriteStep("part.step");
  const Report r = RunInChild([&](Report& out) {
    ControlFactory factory(library);
    Embedding host;
    Prepare(host, "part.step");
    if (!factory.Embed(host, false)) return;
    out["step"] = CallBool(host.dispatch, TalvaneCtrl::eDispidSaveAs, "copy.step") ? "true" : "false";
    out["brep"] = CallBool(host.dispatch, TalvaneCtrl::eDispidSaveAs, "copy.brep") ? "true" : "false";
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  ASSERT_EQ(r.at("step"), "true");
  ASSERT_EQ(r.at("brep"), "true");
  const TopoDS_Shape ref = testshapes::BoxWithCylinder();
  const std::string copy = Models() + "/copy.step";
  const Report read = RunInChild([&](Report& out) {
    STEPControl_Reader reader;
    // On a failed read the key stays unset, and the count check in the parent reports it.
    if (reader.ReadFile(copy.c_str()) != IFSelect_RetDone) return;
    // OneShape() returns what has been transferred so far, so the roots must be transferred first.
    reader.TransferRoots();
    out["measures"] = "1 entities, " + Measures(reader.OneShape());
  });
  ASSERT_EQ(read.count("measures"), 1u);
  const Measured fromStep = Parse(read.at("measures"));
  EXPECT_EQ(fromStep.faces, testshapes::FaceCount(ref));
  EXPECT_NEAR(fromStep.volume, testshapes::Volume(ref), 1e-6 * testshapes::Volume(ref));
  TopoDS_Shape fromBrep;
  BRep_Builder builder;
  ASSERT_TRUE(BRepTools::Read(fromBrep, (Models() + "/copy.brep").c_str(), builder));
  EXPECT_EQ(testshapes::FaceCount(fromBrep), testshapes::FaceCount(ref));
  // Tighter than the 1e-6 used for STEP, since these are doubles compared directly, without a
  // detour through nine-digit text.
  EXPECT_NEAR(testshapes::Volume(fromBrep), testshapes::Volume(ref), 1e-9 * testshapes::Volume(ref));
}

// ---------------------------------------------------------------- bad input keeps what the host has
struct BadFile {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  const char* file;
  enum Content { None, Garbage, HalfStep, Text } content;
};
// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

const BadFile kBadFiles[] = {
    {"Missing", "missing.step", BadFile::None},
    {"CorruptStep", "corrupt.step", BadFile::Garbage},
    {"TruncatedStep", "cut.step", BadFile::HalfStep},
    {"TextNamedAsStep", "notes.step", BadFile::Text},
    {"TextNamedAsOwnFormat", "notes.mvx", BadFile::Text},
    {"TextNamedAsBrep", "notes.brep", BadFile::Text},
};

class BadModelFile : public ControlModel, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadModelFile, KeepsTheModelAnswersTrueAndLogsThePath) {
  const BadFile& c = GetParam();
  WriteStep("good.step");
  // For the None case nothing is written here, so the path put later names a file that does not
  // exist.
  const std::string target = Models() + "/" + c.file;
  const std::string good = Sandbox::ReadAll(Models() + "/good.step");
  switch (c.content) {
    case BadFile::None: break;
    case BadFile::Garbage:
      Sandbox::WriteAll(target, "ISO-10303-21;\nHEADER;\n#1=(((;;garbage\nENDSEC;\nEND-ISO-10303-21;\n");
      break;
    // The cut file begins like a valid STEP file and breaks off midway, so it gets past a check of
    // the first line alone; the Garbage case is complete at both ends and broken inside.
    case BadFile::HalfStep: Sandbox::WriteAll(target, good.substr(0, good.size() / 2)); break;
    case BadFile::Text: Sandbox::WriteAll(target, "a text file, not a model\n"); break;
  }
  const Report r = RunInChild([&](Report& out) {
    ControlFactory factory(library);
    Embedding host;
    Prepare(host, "good.step");
    if (!factory.Embed(host, false)) return;
    Ovo::TulCtrlDual* ctl = NativeControl(host.dispatch);
    if (ctl == nullptr) return;
    out["before"] = ModelMeasures(ctl);
    // The put succeeds as a property call even though the file can't be loaded; the failure shows
    // only in the log.
    out["put"] = Hex(PutText(host.dispatch, TalvaneCtrl::eDispidModelPath, c.file));
    out["after"] = ModelMeasures(ctl);
    // The name tells which file the entity came from: "good" stands for good.step, which equal
    // measures alone would not prove.
    out["name"] = ctl->GetModelRend()->GetEntityCount() == 1 ? ctl->GetModelRend()->GetEntity(0)->GetName() : "";
    // ModelPath still names the bad file, so this second attempt fails in the same way and adds
    // the second log entry.
    out["load"] = LoadModel(ctl, false) ? "true" : "false";
    out["again"] = ModelMeasures(ctl);
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("put"), "0x00000000");
  EXPECT_EQ(r.at("after"), r.at("before"));
  EXPECT_EQ(r.at("again"), r.at("before"));
  EXPECT_EQ(r.at("name"), "good");
  EXPECT_EQ(r.at("load"), "true");
  const std::string entry = std::string(kLogCodeNotLoaded) + "C:\\Models\\" + c.file;
  const std::string log = LogText();
  std::size_t count = 0;
  // Counts the occurrences by restarting one character after each hit, until find() returns npos.
  for (std::size_t at = log.find(entry); at != std::string::npos; at = log.find(entry, at + 1)) ++count;
  EXPECT_EQ(count, 2u) << log;  // the put and the direct load
}
INSTANTIATE_TEST_SUITE_P(Files, BadModelFile, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& i) { return std::string(i.param.name); });

TEST_F(ControlModel, FirstEntityBecomesCurrentOnlyWhenTheGatewayAsks) {
  WriteStep("part.step");
  const Report r = RunInChild([&](Report& out) {
    ControlFactory factory(library);
    for (const bool ask : {false, true}) {
      Embedding host;
      // Embedded without a path, so the flag is already set when the first model is loaded by the
      // put below.
      if (!factory.Embed(host, false)) return;
      Ovo::TulCtrlDual* ctl = NativeControl(host.dispatch);
      if (ctl == nullptr) return;
      ctl->GrGateway()->Enable(Ovo::GraphicsGateway::kFlagMakeCurrent, ask);
      PutText(host.dispatch, TalvaneCtrl::eDispidModelPath, "part.step");
      const Ovo::Entity* current = ctl->GetTulViewEx()->GetCurrentEntityManager(true)->GetCurrentEntity();
      // "other" is kept apart from "none" so that a wrong current entity doesn't look like a
      // missing one.
      out[ask ? "asked" : "not asked"] = current == nullptr                              ? "none"
                                         : current == ctl->GetModelRend()->GetEntity(0) ? "first"
                                                                                         : "other";
    }
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("not asked"), "none");
  EXPECT_EQ(r.at("asked"), "first");
}

TEST_F(ControlModel, InDesignModeTheModelLoadsAndTheControlStaysUninitialised) {
  WriteStep("part.step");
  const Report r = RunInChild([&](Report& out) {
    ControlFactory factory(library);
    Embedding host;
    // Has to be set before Embed(), because the control meets its site during activation.
    host.site->userMode = false;
    Prepare(host, "part.step");
    if (!factory.Embed(host, false)) return;
    Ovo::TulCtrlDual* ctl = NativeControl(host.dispatch);
    if (ctl == nullptr) return;
    // Two digits, initialised first and in progress second, so "01" means not initialised but in
    // progress.
    out["flags"] = std::to_string(ctl->m_bInitialized) + std::to_string(ctl->m_bInitInProgress);
    out["loaded"] = ModelMeasures(ctl);
    out["owner"] = ctl->GetModelRend()->GetOwner() == nullptr ? "none" : "set";
    // The comma operator makes sure that the paint is finished before the pixel is read.
    out["centre"] = Hex6((Paint(host), PixelAt(host, kWidth / 2, kHeight / 2)));
    out["flagsAfterPaint"] = std::to_string(ctl->m_bInitialized) + std::to_string(ctl->m_bInitInProgress);
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("flags"), "01");  // in progress for good: later calls return at once
  EXPECT_EQ(Parse(r.at("loaded")).entities, 1);
  EXPECT_EQ(r.at("owner"), "none");  // the user-mode steps are left out
  EXPECT_NE(r.at("centre"), Hex6(Ovo::Background::kDefaultColor));
  EXPECT_EQ(r.at("flagsAfterPaint"), "01");
}

// ---------------------------------------------------------------- saving
TEST_F(ControlModel, FailedSavesAnswerFalseAndSaveAsKeepsTheNewPath) {
  WriteStep("part.step");
  const Report r = RunInChild([&](Report& out) {
    ControlFactory factory(library);
    Embedding host;
    Prepare(host, "part.step");
    if (!factory.Embed(host, false)) return;
    IDispatch* d = host.dispatch;
    out["noFolder"] = CallBool(d, TalvaneCtrl::eDispidSaveAs, "C:\\NoSuchFolder\\x.step") ? "true" : "false";
    out["noFolderPath"] = GetText(d, TalvaneCtrl::eDispidModelPath);
    // Save writes to the current ModelPath, which the failed SaveAs has left in the missing
    // folder, so it fails too.
    out["save"] = CallBool(d, TalvaneCtrl::eDispidSave) ? "true" : "false";
    out["noWriter"] = CallBool(d, TalvaneCtrl::eDispidSaveAs, "x.qmf") ? "true" : "false";
    out["emfIn3D"] = CallBool(d, TalvaneCtrl::eDispidSaveAs, "x.emf") ? "true" : "false";
    out["emfPath"] = GetText(d, TalvaneCtrl::eDispidModelPath);
    // A usable name replaces the bad path, and the plain Save after it works again: the earlier
    // failures leave no lasting state behind.
    out["ok"] = CallBool(d, TalvaneCtrl::eDispidSaveAs, "fine.brep") ? "true" : "false";
    out["saveAgain"] = CallBool(d, TalvaneCtrl::eDispidSave) ? "true" : "false";
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("noFolder"), "false");
  EXPECT_EQ(r.at("noFolderPath"), "C:\\NoSuchFolder\\x.step");
  EXPECT_EQ(r.at("save"), "false");
  EXPECT_EQ(r.at("noWriter"), "false");
  EXPECT_EQ(r.at("emfIn3D"), "false");  // a model file named x.emf: no writer for it
  EXPECT_EQ(r.at("emfPath"), "x.emf");   // the model's route, not the 2D view's metafile
  EXPECT_EQ(r.at("ok"), "true");
  EXPECT_EQ(r.at("saveAgain"), "true");
  EXPECT_TRUE(fs::exists(Models() + "/fine.brep"));
  EXPECT_FALSE(fs::exists(Models() + "/x.qmf"));
}

// ---------------------------------------------------------------- the module's serialisation request
TEST_F(ControlModel, ModuleSavesAndLoadsThroughAControl) {
  WriteStep("part.step");
  const std::string target = "C:\\Models\\through.brep";
  const Report r = RunInChild([&](Report& out) {
    ControlFactory factory(library);
    Embedding host;
    Prepare(host, "part.step");
    if (!factory.Embed(host, false)) return;
    Ovo::TulCtrlDual* ctl = NativeControl(host.dispatch);
    // The module object is not started under its id (only a user of the
    // geometry and modeller modules): reached as the library's global.
    HMODULE lib = LoadLibraryExA(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // The mangled name of the variable Ovo::dynaModuleTalvoCtrl; renaming the variable or its
    // namespace means changing this string. The address found is that of the object itself, not of
    // a pointer to it.
    auto* module = reinterpret_cast<Ovo::DynaModule*>(GetProcAddress(lib, "_ZN3Ovo19dynaModuleTalvoCtrlE"));
    if (ctl == nullptr || module == nullptr) return;
    // One request serves both directions: m_bFlag is true to save and false to load, m_pObject is
    // the model, m_pRequester the control, and the first extra slot holds the path.
    Ovo::QC save(&Ovo::DMID_TALVANE);
    save.m_nKey = 5;
    save.m_nSubKind = 2;
    save.m_bFlag = true;
    save.m_pObject = ctl->GetModelRend();
    save.m_pRequester = static_cast<CObject*>(ctl);
    // The request holds only a pointer, so target must outlive each Execute() call; it belongs to
    // the enclosing test.
    save.m_pExtra[0] = const_cast<char*>(target.c_str());
    out["save"] = module->Execute(save) && save.IsFound() ? "true" : "false";

    // A new, empty model, so the one entity counted below can only have come from the file saved
    // just before.
    Ovo::Model loaded;
    Ovo::QC load = save;
    load.m_bFlag = false;
    load.m_pObject = &loaded;
    out["load"] = module->Execute(load) ? "true" : "false";
    out["loaded"] = std::to_string(loaded.GetEntityCount());

    Ovo::QC noControl = save;
    noControl.m_pRequester = nullptr;
    // Either a true answer or a request marked as found would make this "true", so the expected
    // "false" demands that both are absent.
    out["noControl"] = module->Execute(noControl) || noControl.IsFound() ? "true" : "false";
    Ovo::QC otherKind = save;
    otherKind.m_nSubKind = 3;
    out["otherKind"] = module->Execute(otherKind) ? "true" : "false";
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("save"), "true");
  EXPECT_TRUE(fs::exists(Models() + "/through.brep"));
  EXPECT_EQ(r.at("load"), "true");
  EXPECT_EQ(r.at("loaded"), "1");
  EXPECT_EQ(r.at("noControl"), "false");
  EXPECT_EQ(r.at("otherKind"), "false");
}

// ---------------------------------------------------------------- the model-path lock
constexpr const char* kModelPathMutex = "VynGLCtrl_OnModelURLChanged";

// How long a ModelPath put took in a child, in milliseconds, and the
// model's entity count after it.
Report TimedPut(const std::string& library, const std::string& path) {
  return RunInChild([&](Report& out) {
    ControlFactory factory(library);
    Embedding host;
    // Embedded without a path and before the clock starts, so the time measured covers the put
    // alone.
    if (!factory.Embed(host, false)) return;
    const auto start = std::chrono::steady_clock::now();
    out["put"] = Hex(PutText(host.dispatch, TalvaneCtrl::eDispidModelPath, path));
    out["ms"] = std::to_string(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    out["loaded"] = ModelMeasures(NativeControl(host.dispatch));
    // The lock is free again once the put returned.
    CMutex mutex(FALSE, kModelPathMutex);
    CSingleLock lock(&mutex);
    out["freeAfter"] = lock.Lock(0) ? "yes" : "no";
  });
}

TEST_F(ControlModel, ModelPathWaitsForTheLockOfAnotherProcess) {
  WriteStep("part.step");
  const std::string marker = box.Root() + "/held";
  ExpectWorkersSucceed(2, [&](int w) {
    if (w == 0) {  // the holder: 300 ms
      CMutex mutex(FALSE, kModelPathMutex);
      CSingleLock lock(&mutex, TRUE);
      // Written only once the lock is held; the other worker waits for this file, so it can't
      // reach the lock first.
      Sandbox::WriteAll(marker, "held");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      return true;
    }
    while (!fs::exists(marker)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const Report r = TimedPut(library, "part.step");
    // The holder's 300 ms already run while the waiter notices the marker and embeds its control.
    // If that takes 20 ms, the put still waits about 280; the limit of 250 allows 50 ms for it.
    return r.count("died") == 0 && r.at("put") == "0x00000000" && std::stoi(r.at("ms")) >= 250 &&
           Parse(r.at("loaded")).entities == 1 && r.at("freeAfter") == "yes";
  });
}

TEST_F(ControlModel, AKilledHolderFreesTheWaiter) {
  WriteStep("part.step");
  const std::string marker = box.Root() + "/held";
  const pid_t holder = ::fork();
  if (holder == 0) {
    // SIGKILL runs no destructors, so this lock is never given back by CSingleLock; the waiter
    // gets it only because the holder's death releases it.
    CMutex mutex(FALSE, kModelPathMutex);
    CSingleLock lock(&mutex, TRUE);
    Sandbox::WriteAll(marker, "held");
    // pause() returns after a handled signal, so the loop keeps the child here and out of the rest
    // of the test program.
    for (;;) ::pause();
  }
  while (!fs::exists(marker)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // A process of its own, because the parent is busy in TimedPut() when the kill is due. The
  // holder is reaped only after the killer has ended, so its process id can't be reused before the
  // signal is sent.
  const pid_t killer = ::fork();
  if (killer == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(holder, SIGKILL);
    ::_exit(0);
  }
  const Report r = TimedPut(library, "part.step");
  ::waitpid(killer, nullptr, 0);
  ::waitpid(holder, nullptr, 0);
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("put"), "0x00000000");
  EXPECT_GE(std::stoi(r.at("ms")), 250);
  EXPECT_EQ(Parse(r.at("loaded")).entities, 1);
  EXPECT_EQ(r.at("freeAfter"), "yes");
}

TEST_F(ControlModel, TheLockIsFreeAfterAFailedLoad) {
  const Report r = TimedPut(library, "missing.step");
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("freeAfter"), "yes");
  // 0 and not -1: after the failed load the control still has a model, only an empty one.
  EXPECT_EQ(Parse(r.at("loaded")).entities, 0);
}

}  // namespace
