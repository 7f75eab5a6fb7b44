// The modeller's STEP, IGES and BREP files: round trips, frames, type
// detection, refused files and the formats handed to the data exchange.
#include <gtest/gtest.h>

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/ScratchFolder.h"
#include "support/TestShapes.h"
#include "tests/support/CreatableControl.h"
#include "tuldex64/DataExchangeManager.h"
#include "tulgme64/GeomModule.h"
#include "tulmod64/DataExchManagerWox.h"
#include "tulmod64/ModellerModule.h"
#include "tulmod64/OccModelFiles.h"
#include "tulmod64/TulCtrl.h"

namespace {
using namespace Ovo;
namespace fs = std::filesystem;

// Files written and read by Open CASCADE itself, the reference of the
// table.
bool WriteWithOcc(ECADFormat format, const TopoDS_Shape& s, const std::string& path) {
  // Goes past the modeller's own code, so that a fault shared by its reading and writing cannot
  // hide in a round trip.
  switch (format) {
    case eCADFormatSTEP: {
      STEPControl_Writer w;
      return w.Transfer(s, STEPControl_AsIs) == IFSelect_RetDone && w.Write(path.c_str()) == IFSelect_RetDone;
    }
    case eCADFormatIGES: {
      IGESControl_Controller::Init();
      // The same unit and mode as in the modeller's writer, so the files are comparable.
      IGESControl_Writer w("MM", 1);
      w.AddShape(s);
      w.ComputeModel();
      return w.Write(path.c_str());
    }
    default:
      return BRepTools::Write(s, path.c_str());
  }
}

// A file that cannot be read gives a null shape, which ExpectSameSolid reports.
TopoDS_Shape ReadWithOcc(ECADFormat format, const std::string& path) {
  if (format == eCADFormatBREP) {
    TopoDS_Shape s;
    BRep_Builder b;
    BRepTools::Read(s, path.c_str(), b);
    return s;
  }
  if (format == eCADFormatSTEP) {
    STEPControl_Reader r;
    if (r.ReadFile(path.c_str()) != IFSelect_RetDone) return {};
    r.TransferRoots();
    // Returns the single result, or a compound when several roots were transferred.
    return r.OneShape();
  }
  IGESControl_Controller::Init();
  IGESControl_Reader r;
  if (r.ReadFile(path.c_str()) != IFSelect_RetDone) return {};
  r.TransferRoots();
  return r.OneShape();
}

// The modeller's control base made creatable for the tests.
using TestControl = ovotest::CreatableControl<TulCtrl>;

// Gives a test its own control and scratch folder and an empty error list.
class OccFiles : public ::testing::Test {
 protected:
  // The control is counted by reference and is given back by releasing it, not by delete.
  ~OccFiles() override { m_control->ExternalRelease(); }
  TestControl* m_control = new TestControl;
  // Points the resource variables at the default folder before a reader or writer needs them.
  // Other suites derived from this fixture repeat the call without effect.
  static void SetUpTestSuite() { TulControlModule::SetupOCC(""); }
  // The error list is global; entries of an earlier test would otherwise spoil the counts.
  void SetUp() override { theState.ClearErrors(); }
  std::string Path(const std::string& name) const { return m_scratch.Path(name); }
  void WriteFile(const std::string& name, const std::string& bytes) const { m_scratch.Write(name, bytes); }
  std::string ReadFile(const std::string& name) const { return m_scratch.Read(name); }
  // Compares face count and volume, not position, so a shifted solid passes; a test of placement
  // needs its own check.
  static void ExpectSameSolid(const TopoDS_Shape& got, const TopoDS_Shape& want, const std::string& what) {
    ASSERT_FALSE(got.IsNull()) << what;
    EXPECT_EQ(testshapes::FaceCount(got), testshapes::FaceCount(want)) << what;
    const double v = testshapes::Volume(want);
    // The tolerance is relative: a volume of 1e6 may differ by 1.
    EXPECT_NEAR(testshapes::Volume(got), v, 1e-6 * v) << what;
  }
  testsupport::ScratchFolder m_scratch{"tulmod64"};
};

struct FormatCase {
  const char* name;
  ECADFormat format;
  const char* file;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// Adds parameters to the plain fixture, which stays usable for the tests without a table.
class OccFormats : public OccFiles, public ::testing::WithParamInterface<FormatCase> {};

// Separates the two directions: Open CASCADE writes the file the control reads, and later reads
// the file the control has written.
TEST_P(OccFormats, ReadThroughTheControlAndWrittenBackKeepFacesAndVolume) {
  const FormatCase& c = GetParam();
  // Placed away from the origin, so coordinates of different size and sign pass through the file.
  const TopoDS_Shape original = testshapes::BoxWithCylinder(-250, 40, 1e3);
  ASSERT_TRUE(WriteWithOcc(c.format, original, Path(c.file)));

  PC in;
  // No format is set here, so the control has to detect it from the path.
  in.m_strPath = Path(c.file);
  Model m;
  in.m_pModel = &m;
  ASSERT_TRUE(m_control->Persist(in)) << theState.GetLastError();
  ASSERT_EQ(m.GetEntityCount(), 1);
  // The stem of the file name, without a number since there is one shape.
  EXPECT_EQ(m.GetEntity(0)->GetName(), "solid");
  const auto* g = dynamic_cast<const BRepGeometry*>(m.GetEntity(0)->GetGeometry());
  ASSERT_NE(g, nullptr);
  ExpectSameSolid(g->GetShape(), original, "read");

  // The extension comes without its dot, which "back." already supplies.
  const std::string back = Path(std::string("back.") + DataExchangeManager::GetDefaultExtension(c.format, false));
  // The copy keeps the pointer to the model just loaded, so the same entity is written back.
  PC out = in;
  out.m_bStore = true;
  out.m_strPath = back;
  // This time the format is given, so detection is skipped.
  out.m_eFormat = c.format;
  ASSERT_TRUE(m_control->Persist(out)) << theState.GetLastError();
  ExpectSameSolid(ReadWithOcc(c.format, back), original, "written back");
  EXPECT_EQ(theState.GetErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, OccFormats,
                         ::testing::Values(FormatCase{"STEP", eCADFormatSTEP, "solid.step"},
                                           FormatCase{"IGES", eCADFormatIGES, "solid.igs"},
                                           FormatCase{"BREP", eCADFormatBREP, "solid.brep"}),
                         [](const ::testing::TestParamInfo<FormatCase>& i) { return std::string(i.param.name); });

// The entity's shape stays at the origin and its frame moves it by 500 along z, so the file must
// hold the moved solid.
TEST_F(OccFiles, EntityFramesPlaceTheWrittenShapes) {
  Model m;
  auto* e = new Entity("moved", new BRepGeometry(testshapes::BoxWithCylinder()));
  e->SetFrame(Frame(SMat(0, 0, 500), SMat(1, 0, 0), SMat(0, 1, 0)));
  m.AddEntity(e);
  ASSERT_TRUE(OccModelFiles::Save(Path("moved.brep"), eCADFormatBREP, m));
  const TopoDS_Shape s = ReadWithOcc(eCADFormatBREP, Path("moved.brep"));
  ExpectSameSolid(s, testshapes::BoxWithCylinder(0, 0, 500), "moved");
  // Volume and face count do not reveal a lost frame; the lower bound of the box does, as it would
  // be near 0 instead of 500.
  BRepGeometry placed(s);
  SMat lo, hi;
  ASSERT_TRUE(placed.GetBox(lo, hi));
  EXPECT_NEAR(lo.z, 500, 1e-3);
}

// Files with a known extension are empty, so the extension alone must decide. The solids are
// written without an extension, so their content must decide. Plain text and a missing file stay
// unknown.
TEST_F(OccFiles, DetectTypeByExtensionInAnyCaseAndByContent) {
  const TopoDS_Shape s = testshapes::BoxWithCylinder();
  ASSERT_TRUE(WriteWithOcc(eCADFormatSTEP, s, Path("stepfile")));
  ASSERT_TRUE(WriteWithOcc(eCADFormatBREP, s, Path("brepfile")));
  WriteFile("a.STEP", "");
  WriteFile("a.IgEs", "");
  WriteFile("a.bRep", "");
  WriteFile("other", "just text");
  EXPECT_EQ(DataExchManagerWox::DetectType(Path("a.STEP")), eCADFormatSTEP);
  EXPECT_EQ(DataExchManagerWox::DetectType(Path("a.IgEs")), eCADFormatIGES);
  EXPECT_EQ(DataExchManagerWox::DetectType(Path("a.bRep")), eCADFormatBREP);
  EXPECT_EQ(DataExchManagerWox::DetectType(Path("stepfile")), eCADFormatSTEP);
  EXPECT_EQ(DataExchManagerWox::DetectType(Path("brepfile")), eCADFormatBREP);
  EXPECT_EQ(DataExchManagerWox::DetectType(Path("other")), eCADFormatUnknown);
  EXPECT_EQ(DataExchManagerWox::DetectType(Path("missing")), eCADFormatUnknown);
}

TEST_F(OccFiles, OnlyStepIgesAndBrepAreTheModellersOwn) {
  // Steps through the enumeration by number, with the unknown format included.
  for (int f = eCADFormatQMF; f <= eCADFormatUnknown; ++f) {
    const auto format = static_cast<ECADFormat>(f);
    EXPECT_EQ(DataExchManagerWox::IsOCC_CADFormat(format),
              format == eCADFormatSTEP || format == eCADFormatIGES || format == eCADFormatBREP)
        << f;
  }
}

// One way to spoil a file: how it is made, and which words the error entry must contain.
struct BadFile {
  const char* name;
  const char* file;
  // Makes the file from a STEP text of the test solid; may leave no file.
  std::function<void(const std::string& path, const std::string& step)> make;
  const char* reason = "";  // a part of the entry's text
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class OccBadFiles : public OccFiles, public ::testing::WithParamInterface<BadFile> {};

// Makes a good STEP file, lets the case derive its bad file from that text, and loads the result
// into a model that already holds an entity.
TEST_P(OccBadFiles, AnswerFalseWithOneEntryNamingTheFileAndLeaveTheModel) {
  const BadFile& c = GetParam();
  ASSERT_TRUE(WriteWithOcc(eCADFormatSTEP, testshapes::BoxWithCylinder(), Path("good.step")));
  c.make(Path(c.file), ReadFile("good.step"));
  Model m;
  m.AddEntity(new Entity("kept"));
  // The address is remembered, so that an equal entity put in its place would be noticed below.
  Entity* const kept = m.GetEntity(0);
  PC pc;
  pc.m_strPath = Path(c.file);
  pc.m_pModel = &m;
  // Clears whatever the preparation may have left, so the count of 1 belongs to Persist.
  theState.ClearErrors();
  EXPECT_FALSE(m_control->Persist(pc));
  // Exactly one: the reader's reason and the failed load must not become separate entries.
  ASSERT_EQ(theState.GetErrorCount(), 1);
  EXPECT_NE(theState.GetLastError().find(Path(c.file)), std::string::npos) << theState.GetLastError();
  EXPECT_NE(theState.GetLastError().find(c.reason), std::string::npos) << theState.GetLastError();
  ASSERT_EQ(m.GetEntityCount(), 1);
  EXPECT_EQ(m.GetEntity(0), kept);
}

// The temporary stream closes at the end of the statement, so the file is complete when the test
// reads it.
void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Binary(std::size_t n) {
  std::string s;
  // A fixed pattern in place of random bytes, so a failure can be repeated. It starts 7, 138, 13;
  // as 131 is odd, 256 steps run through every byte value once.
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OccBadFiles,
    ::testing::Values(
        BadFile{"missing_step", "none.step", [](const std::string&, const std::string&) {}, "does not exist"},
        BadFile{"empty_step", "empty.step", [](const std::string& p, const std::string&) { Put(p, ""); }, "empty"},
        BadFile{"truncated_step", "cut.step",
                [](const std::string& p, const std::string& step) { Put(p, step.substr(0, step.size() / 2)); },
                "truncated"},
        BadFile{"step_without_its_last_line", "cut.stp",
                [](const std::string& p, const std::string& step) {
                  // Cuts from the closing marker on and leaves the data before it whole, so the
                  // check of the file's end has to catch it.
                  Put(p, step.substr(0, step.rfind("END-ISO-10303-21")));
                }},
        BadFile{"text_named_step", "notes.step",
                [](const std::string& p, const std::string&) { Put(p, "These are notes, not a model.\n"); }},
        BadFile{"binary_named_brep", "junk.brep", [](const std::string& p, const std::string&) { Put(p, Binary(4096)); }},
        BadFile{"binary_named_iges", "junk.igs", [](const std::string& p, const std::string&) { Put(p, Binary(4096)); }},
        BadFile{"step_without_a_transferable_root", "empty_data.step",
                [](const std::string& p, const std::string&) {
                  // A well-formed file with its closing line, so it passes the check of the end
                  // and reaches the reader. A lone point is nothing to transfer, and both messages
                  // TransferRoots has for this case contain "root".
                  Put(p,
                      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('nothing'),'2;1');\n"
                      "FILE_NAME('empty_data.step','2024-01-01T00:00:00',(''),(''),'','','');\n"
                      "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;\n"
                      "#1=CARTESIAN_POINT('',(0.,0.,0.));\nENDSEC;\nEND-ISO-10303-21;\n");
                },
                "root"}),
    [](const ::testing::TestParamInfo<BadFile>& i) { return std::string(i.param.name); });

// Neither loading nor saving may leave a trace for a foreign format: no error entry and no file,
// so that another handler can still take it.
TEST_F(OccFiles, TheControlLeavesOtherFormatsAloneAndOffersNoMirrors) {
  Model m;
  m.AddEntity(new Entity("kept"));
  PC pc;
  pc.m_strPath = Path("a.mvx");
  pc.m_pModel = &m;
  EXPECT_FALSE(m_control->Persist(pc));
  pc.m_bStore = true;
  EXPECT_FALSE(m_control->Persist(pc));
  EXPECT_EQ(theState.GetErrorCount(), 0);
  EXPECT_FALSE(fs::exists(Path("a.mvx")));
  // Starts as a non-null pointer, so the test sees it being cleared.
  void* p = &m;
  EXPECT_EQ(m_control->GetWoxInterface(IID_IUnknown, &p), static_cast<HRESULT>(0x80004002));
  EXPECT_EQ(p, nullptr);
  // A null output pointer is accepted and gives the same answer.
  EXPECT_EQ(m_control->GetWoxInterface(IID_IUnknown, nullptr), static_cast<HRESULT>(0x80004002));
  m_control->InitOCC(nullptr);
  EXPECT_NE(m_control->GetDataExchangeContext(), nullptr);
}

// An entity without geometry gives no shape, so Save fails before a writer is made and no file
// appears.
TEST_F(OccFiles, SavingAModelWithoutShapesFails) {
  Model m;
  m.AddEntity(new Entity("empty"));
  EXPECT_FALSE(OccModelFiles::Save(Path("none.step"), eCADFormatSTEP, m));
  EXPECT_EQ(theState.GetErrorCount(), 1);
  EXPECT_FALSE(fs::exists(Path("none.step")));
}

// The same call is tried without and with a running modeller, which shows that the manager reaches
// the format through the module and not by itself.
TEST_F(OccFiles, TheDataExchangeManagerHandsTheModellersFormatsToItsModule) {
  ASSERT_TRUE(WriteWithOcc(eCADFormatSTEP, testshapes::BoxWithCylinder(), Path("part.STP")));
  Model m;
  DataExchangeManager manager(nullptr, true);
  EXPECT_FALSE(manager.SerializeModel(Path("part.STP"), &m, false));  // no modeller started
  EXPECT_EQ(theState.GetErrorCount(), 1);
  // From here on the manager finds the modeller by its id.
  ASSERT_TRUE(dynaModuleModeller.StartTul_OCC_AppDll());
  theState.ClearErrors();
  EXPECT_TRUE(manager.SerializeModel(Path("part.STP"), &m, false));
  EXPECT_EQ(manager.GetResult(), eCADFormatSTEP);
  EXPECT_EQ(m.GetEntityCount(), 1);
  // The extension makes it a STEP file for the manager, while the missing closing line makes the
  // modeller refuse it.
  WriteFile("bad.step", "not STEP");
  EXPECT_FALSE(manager.SerializeModel(Path("bad.step"), &m, false));
  EXPECT_EQ(theState.GetErrorCount(), 1);  // the modeller's entry only
  // The part loaded before is still there after the failed load.
  EXPECT_EQ(m.GetEntityCount(), 1);
  // Stops the modeller again, so that a later test does not find it started.
  dynaModuleModeller.ExitInstance();
}

}  // namespace
