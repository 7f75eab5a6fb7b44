// The data-exchange manager: formats and extensions, format detection, the own
// model format, STL and VRML, and refused or truncated files.
#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "support/TestShapes.h"
#include "tuldex64/DataExchangeManager.h"
#include "tulgme64/GeomModule.h"

namespace {
using namespace Ovo;
namespace fs = std::filesystem;

// Runs the manager on real files in a scratch folder and checks the return value, the result
// format, the model and the error stack together. Path and WriteFile work inside that folder,
// FillModel supplies a placed solid, and the parameterised fixtures below inherit them all. The
// error stack is global state, so SetUp clears it before each test; otherwise the exact counts
// would include entries of earlier tests.
class DataExchange : public ::testing::Test {
 protected:
  void SetUp() override { theState.ClearErrors(); }
  std::string Path(const std::string& name) const { return m_scratch.Path(name); }
  void WriteFile(const std::string& name, const std::string& bytes) const { m_scratch.Write(name, bytes); }
  static void FillModel(Model& m) {
    auto* body = new Entity("body", new BRepGeometry(testshapes::BoxWithCylinder()));
    // The shift of 100 along x makes the placement visible: a writer that dropped the frame would
    // fail the box check of the STL test.
    body->SetFrame(Frame(SMat(100, 0, 0), SMat(1, 0, 0), SMat(0, 1, 0)));
    m.AddEntity(body);
  }
  // Exactly one error entry, and it names the file.
  static void ExpectOneErrorNaming(const std::string& path) {
    // The exact count also catches one failure being reported twice, by an inner step and again by
    // the manager.
    EXPECT_EQ(theState.GetErrorCount(), 1);
    EXPECT_NE(theState.GetLastError().find(path), std::string::npos) << theState.GetLastError();
  }
  testsupport::ScratchFolder m_scratch{"tuldex64"};
};

// 3 and -1 lie just outside the numbered range. The unknown format gives an empty string even with
// the dot requested.
TEST_F(DataExchange, FormatNumbersAndDefaultExtensions) {
  EXPECT_EQ(DataExchangeManager::IntToCADFormat(0), eCADFormatQMF);
  EXPECT_EQ(DataExchangeManager::IntToCADFormat(1), eCADFormatVRML);
  EXPECT_EQ(DataExchangeManager::IntToCADFormat(2), eCADFormatSTL);
  EXPECT_EQ(DataExchangeManager::IntToCADFormat(3), eCADFormatUnknown);
  EXPECT_EQ(DataExchangeManager::IntToCADFormat(-1), eCADFormatUnknown);
  EXPECT_EQ(DataExchangeManager::GetDefaultExtension(eCADFormatSTL, false), "stl");
  EXPECT_EQ(DataExchangeManager::GetDefaultExtension(eCADFormatVRML, true), ".wrl");
  EXPECT_EQ(DataExchangeManager::GetDefaultExtension(eCADFormatMVX, false), "mvx");
  EXPECT_EQ(DataExchangeManager::GetDefaultExtension(eCADFormatSTEP, false), "step");
  EXPECT_EQ(DataExchangeManager::GetDefaultExtension(eCADFormatUnknown, true), "");
}

struct DetectCase {
  const char* name;
  const char* file;
  // A std::string and not a C string, because the binary rows contain zero bytes.
  std::string content;
  ECADFormat format;
};

// Lets a failed case print its name in place of its raw content.
void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }

// Builds the smallest layout that the size rule accepts: 80 blanks, the count low byte first, and
// 50 zero bytes per triangle. BinaryStl(3) has 234 bytes. The blank header keeps the "solid" test
// from answering first.
std::string BinaryStl(unsigned count) {
  std::string s(80, ' ');
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((count >> (8 * i)) & 0xFF));
  s.append(50 * count, '\0');
  return s;
}

class DetectFormat : public DataExchange, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(DetectFormat, ByExtensionInAnyCaseElseByContent) {
  const DetectCase& c = GetParam();
  // The file is written even when the extension alone decides, so each row goes through the same
  // path.
  WriteFile(c.file, c.content);
  EXPECT_EQ(DataExchangeManager::DetectFormat(Path(c.file)), c.format);
}

// Empty files with an extension show that the name is enough, in any case of letters; the rows
// named "noext" depend on the content. One byte more than the 234 of BinaryStl(3) breaks the size
// rule, and "dir.stl/noext" shows that a folder's dot does not count.
INSTANTIATE_TEST_SUITE_P(
    Table, DetectFormat,
    ::testing::Values(
        DetectCase{"upper_case_stl", "part.STL", "", eCADFormatSTL},
        DetectCase{"mixed_case_mvx", "part.Mvx", "", eCADFormatMVX},
        DetectCase{"step_by_stp", "a.b.StP", "", eCADFormatSTEP},
        DetectCase{"iges", "x.IGS", "", eCADFormatIGES},
        DetectCase{"brep", "x.Brep", "", eCADFormatBREP},
        DetectCase{"vrml", "x.wrl", "", eCADFormatVRML},
        DetectCase{"extension_wins_over_content", "x.stl", "ISO-10303-21;\n", eCADFormatSTL},
        DetectCase{"step_text", "noext", "ISO-10303-21;\nHEADER;\n", eCADFormatSTEP},
        DetectCase{"step_text_after_bom_and_blanks", "noext", "\xEF\xBB\xBF\n  ISO-10303-21;\n", eCADFormatSTEP},
        DetectCase{"brep_text", "noext", "\nCASCADE Topology V1, (c) Matra-Datavision\nLocations 0\n", eCADFormatBREP},
        DetectCase{"drawable_brep", "noext", "DBRep_DrawableShape\n\nCASCADE Topology V1\n", eCADFormatBREP},
        DetectCase{"ascii_stl", "noext", "solid part\n facet normal 0 0 1\n", eCADFormatSTL},
        DetectCase{"binary_stl_by_size", "noext", BinaryStl(3), eCADFormatSTL},
        DetectCase{"binary_of_wrong_size", "noext", BinaryStl(3) + "x", eCADFormatUnknown},
        DetectCase{"mvx_header", "noext", std::string("OVO-MVX\n") + std::string(12, '\0'), eCADFormatMVX},
        DetectCase{"solidity_is_no_stl", "noext", "solidity\n", eCADFormatUnknown},
        DetectCase{"unknown_extension_and_text", "notes.txt", "hello", eCADFormatUnknown},
        DetectCase{"empty_without_extension", "noext", "", eCADFormatUnknown},
        DetectCase{"dot_in_folder_only", "dir.stl/noext", "", eCADFormatUnknown}),
    [](const ::testing::TestParamInfo<DetectCase>& i) { return std::string(i.param.name); });

// Without an extension the content is asked for, and a file that is not there has to answer
// unknown instead of throwing.
TEST_F(DataExchange, MissingFileIsUnknown) {
  EXPECT_EQ(DataExchangeManager::DetectFormat(Path("nothing")), eCADFormatUnknown);
}

// The first load leaves replace at its default and removes "old", so one entity remains. The
// second passes false and adds the same body again, which makes two.
TEST_F(DataExchange, OwnFormatRoundTripReplacesOrAppends) {
  Model m;
  FillModel(m);
  DataExchangeManager out(nullptr, true);
  ASSERT_TRUE(out.SerializeModel(Path("a.mvx"), &m, true));
  EXPECT_EQ(out.GetResult(), eCADFormatMVX);
  std::ifstream head(Path("a.mvx"), std::ios::binary);
  std::string magic(8, '\0');
  head.read(magic.data(), 8);
  // The magic has to be the very first bytes, as detection looks for it only there.
  EXPECT_EQ(magic, "OVO-MVX\n");

  Model back;
  back.AddEntity(new Entity("old"));
  DataExchangeManager in(nullptr, true);
  ASSERT_TRUE(in.SerializeModel(Path("a.mvx"), &back, false));
  ASSERT_EQ(back.GetEntityCount(), 1);
  EXPECT_EQ(back.GetEntity(0)->GetName(), "body");
  const auto* g = dynamic_cast<const BRepGeometry*>(back.GetEntity(0)->GetGeometry());
  ASSERT_NE(g, nullptr);
  // The tolerance is tight because this format keeps the exact shape, unlike the STL test with its
  // 0.5 percent.
  EXPECT_NEAR(testshapes::Volume(g->GetShape()), testshapes::Volume(testshapes::BoxWithCylinder()), 1e-6);
  ASSERT_TRUE(in.SerializeModel(Path("a.mvx"), &back, false, false));
  EXPECT_EQ(back.GetEntityCount(), 2);
  // Loads and saves that succeed must not leave entries on the error stack.
  EXPECT_EQ(theState.GetErrorCount(), 0);
}

TEST_F(DataExchange, StlWritesTheMeshedSolidAndReadsItBackAsAMeshEntity) {
  Model m;
  FillModel(m);
  DataExchangeManager out(nullptr, true);
  ASSERT_TRUE(out.SerializeModel(Path("a.stl"), &m, true));
  Model back;
  DataExchangeManager in(nullptr, true);
  ASSERT_TRUE(in.SerializeModel(Path("a.stl"), &back, false));
  EXPECT_EQ(in.GetResult(), eCADFormatSTL);
  ASSERT_EQ(back.GetEntityCount(), 1);
  // The name comes from the file's stem, since STL does not bring back "body".
  EXPECT_EQ(back.GetEntity(0)->GetName(), "a");
  const auto* g = dynamic_cast<const MeshGeometry*>(back.GetEntity(0)->GetGeometry());
  ASSERT_NE(g, nullptr);
  const Mesh& mesh = *g->GetMesh();
  // A plain box needs only 12 triangles, so more than 100 shows that the curved part was meshed
  // too.
  ASSERT_GT(mesh.GetElementCount(), 100);
  // The enclosed volume of the triangles (divergence theorem) and their box
  // match the solid placed by its frame, within the meshing deflection.
  double volume = 0;
  for (int i = 0; i < mesh.GetElementCount(); ++i) {
    const Simplex* t = mesh.GetTriangle(i);
    SMat c;
    // Each triangle and the origin span a tetrahedron with the signed volume v0 · (v1 × v2) / 6;
    // the corners (1,0,0), (0,1,0), (0,0,1) give 1/6. The sign depends on the corner order, so a
    // reversed face written without its swap would subtract and spoil the sum.
    c.CrossProd(t->GetVertex(1)->GetPosition(), t->GetVertex(2)->GetPosition());
    volume += t->GetVertex(0)->GetPosition().Dot(c) / 6;
  }
  const double exact = testshapes::Volume(testshapes::BoxWithCylinder());
  // Flat triangles only approximate the cylinder, hence a relative tolerance of 0.5 percent.
  EXPECT_NEAR(volume, exact, 5e-3 * exact);
  SMat lo, hi;
  ASSERT_TRUE(back.GetBox(lo, hi));
  // 100 is the x offset of the frame set in FillModel, so the written nodes must be in model
  // coordinates.
  EXPECT_NEAR(lo.x, 100, 1e-3);
  EXPECT_NEAR(hi.z, 45, 1e-3);
}

TEST_F(DataExchange, TheDataContextAsksForAsciiStl) {
  Model m;
  FillModel(m);
  DataExchangeContext options;
  options.m_bStlAscii = true;
  DataExchangeManager out(nullptr, true);
  // The manager is given an address, so options has to outlive the save.
  out.SetDataContext(&options);
  ASSERT_TRUE(out.SerializeModel(Path("ascii.stl"), &m, true));
  // With position 0, rfind looks only at the start of the text, so 0 means that the file begins
  // with "solid".
  EXPECT_EQ(m_scratch.Read("ascii.stl").rfind("solid", 0), 0u);
  EXPECT_EQ(DataExchangeManager::DetectFormat(Path("ascii.stl")), eCADFormatSTL);
  Model back;
  // Loading needs no data context, because the reader tells ASCII from binary on its own.
  ASSERT_TRUE(DataExchangeManager(nullptr, true).SerializeModel(Path("ascii.stl"), &back, false));
  EXPECT_EQ(back.GetTotalCount(), 1);
}

TEST_F(DataExchange, VrmlIsWrittenAndNotRead) {
  Model m;
  FillModel(m);
  // A mesh entity beside the solid makes the save go through both geometry branches of SaveVrml.
  auto* mesh = new MeshGeometry;
  Vertex* v[3] = {new Vertex(0, 0, 0), new Vertex(1, 0, 0), new Vertex(0, 1, 0)};
  // The vertices go in before the triangle that uses them, because the writer numbers its nodes
  // from the mesh's vertex list.
  for (Vertex* p : v) mesh->GetMesh()->AddVertex(p, true);
  mesh->GetMesh()->AddTriangle(v[0], v[1], v[2]);
  m.AddEntity(new Entity("skin", mesh));
  DataExchangeManager out(nullptr, true);
  ASSERT_TRUE(out.SerializeModel(Path("a.wrl"), &m, true));
  const std::string text = m_scratch.Read("a.wrl");
  EXPECT_EQ(text.rfind("#VRML V2.0", 0), 0u);
  EXPECT_NE(text.find("IndexedFaceSet"), std::string::npos);
  Model back;
  back.AddEntity(new Entity("kept"));
  DataExchangeManager again(nullptr, true);
  // Reading is refused before anything is merged, so "kept" has to survive although replace is on
  // by default.
  EXPECT_FALSE(again.SerializeModel(Path("a.wrl"), &back, false));
  ExpectOneErrorNaming(Path("a.wrl"));
  EXPECT_EQ(back.GetEntity(0)->GetName(), "kept");
}

// One refused call: the file to prepare, if there is one, and whether a load or a save is tried.
struct BadInput {
  const char* name;
  const char* file;
  const char* content;  // null: no file at all
  bool store;
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class DataExchangeBadInput : public DataExchange, public ::testing::WithParamInterface<BadInput> {};

TEST_P(DataExchangeBadInput, AnswersFalseWithOneEntryNamingTheFileAndLeavesTheModel) {
  const BadInput& c = GetParam();
  // An empty string still creates an empty file; only null leaves the file out. The content is
  // passed as a C string, so it ends at its first zero byte.
  if (c.content) WriteFile(c.file, c.content);
  Model m;
  m.AddEntity(new Entity("kept"));
  // The address is kept, and not just the name, so that a model rebuilt with an equal entity would
  // be noticed.
  Entity* const kept = m.GetEntity(0);
  DataExchangeManager x(nullptr, true);
  EXPECT_FALSE(x.SerializeModel(Path(c.file), &m, c.store));
  // A failed call must leave the unknown format as the result, even where the format itself was
  // recognised, as for "empty.mvx".
  EXPECT_EQ(x.GetResult(), eCADFormatUnknown);
  EXPECT_FALSE(x.GetText().empty());
  ExpectOneErrorNaming(Path(c.file));
  ASSERT_EQ(m.GetEntityCount(), 1);
  EXPECT_EQ(m.GetEntity(0), kept);
}

// The rows cover damaged files of the own format, files without STL triangles, formats that are
// recognised but have no reader or writer, and saves that cannot succeed. The last row depends on
// no modeller being started in this test program: "a.step" is known as STEP and fails only at the
// module lookup.
INSTANTIATE_TEST_SUITE_P(
    Table, DataExchangeBadInput,
    ::testing::Values(BadInput{"missing_mvx", "none.mvx", nullptr, false},
                      BadInput{"empty_mvx", "empty.mvx", "", false},
                      BadInput{"text_named_mvx", "text.mvx", "this is not a model\n", false},
                      BadInput{"header_only_mvx", "short.mvx", "OVO-MVX\n\x01\x00\x00\x00\x10", false},
                      BadInput{"empty_stl", "empty.stl", "", false},
                      BadInput{"text_named_stl", "text.stl", "no triangles here\n", false},
                      BadInput{"binary_named_stl", "junk.stl", "\x01\x02\x03\x04\xFF\xFE\x00\x10junk of no size", false},
                      BadInput{"binary_named_mvx", "junk.mvx", "\x7F\x45\x4C\x46\x02\x01\x01\x00", false},
                      BadInput{"qmf", "a.qmf", "x", false},
                      BadInput{"dxf", "a.dxf", "0\nSECTION\n", false},
                      BadInput{"dwg", "a.dwg", "AC1015", false},
                      BadInput{"sat", "a.sat", "700 0 1 0", false},
                      BadInput{"csfdb", "a.csfdb", "x", false},
                      BadInput{"save_as_qmf", "out.qmf", nullptr, true},
                      BadInput{"save_as_dxf", "out.dxf", nullptr, true},
                      BadInput{"unknown_format", "notes.txt", "hello", false},
                      BadInput{"save_into_a_missing_folder", "no/such/folder/a.mvx", nullptr, true},
                      BadInput{"step_without_a_modeller", "a.step", "ISO-10303-21;\n", false}),
    [](const ::testing::TestParamInfo<BadInput>& i) { return std::string(i.param.name); });

// Cuts one good file to many lengths and loads each piece into the same target. Below 20 bytes the
// header test refuses it; from 20 on the stored payload size no longer matches the bytes that
// follow.
TEST_F(DataExchange, ATruncatedModelFileAnswersFalseAtEveryLength) {
  Model m;
  FillModel(m);
  ASSERT_TRUE(DataExchangeManager(nullptr, true).SerializeModel(Path("full.mvx"), &m, true));
  VynBlob full;
  ASSERT_TRUE(full.Read(Path("full.mvx")));
  Model target;
  target.AddEntity(new Entity("kept"));
  Entity* const kept = target.GetEntity(0);
  // Every length would write thousands of files; every 97th byte and the
  // last ones cover header, lengths and payload.
  for (std::size_t n = 0; n < full.GetSize(); n += (n + 8 >= full.GetSize() ? 1 : 97)) {
    ASSERT_TRUE(VynBlob(full.GetData(), n).Write(Path("cut.mvx")));
    // Cleared in each round, so the count of 1 belongs to this length alone.
    theState.ClearErrors();
    ASSERT_FALSE(DataExchangeManager(nullptr, true).SerializeModel(Path("cut.mvx"), &target, false)) << n;
    ASSERT_EQ(theState.GetErrorCount(), 1) << n;
    // The same target is used throughout, so damage done by any earlier length would show here as
    // well.
    ASSERT_EQ(target.GetEntity(0), kept) << n;
  }
}

// The name "old.mvx" settles the format, so its meaningless content does not matter; only the
// existence check can refuse the save. The second save runs on the same manager and shows that a
// refusal does not carry over.
TEST_F(DataExchange, WriteFlagZeroRefusesToReplaceAFile) {
  Model m;
  FillModel(m);
  WriteFile("old.mvx", "old");
  DataExchangeManager x(nullptr, true);
  x.SetWriteFlag(0);
  EXPECT_FALSE(x.SerializeModel(Path("old.mvx"), &m, true));
  ExpectOneErrorNaming(Path("old.mvx"));
  x.SetWriteFlag(DataExchangeManager::kWriteReplace);
  EXPECT_TRUE(x.SerializeModel(Path("old.mvx"), &m, true));
}

// "model.bin" has no known extension, so the format has to come from the context when saving.
// Afterwards the header identifies it: a load without detection fails, and one with detection
// succeeds.
TEST_F(DataExchange, AContextFormatWinsOverTheExtension) {
  Model m;
  FillModel(m);
  PC pc;
  pc.m_eFormat = eCADFormatMVX;
  // The context is passed by address and read during the save, so pc is declared before the
  // manager.
  DataExchangeManager x(&pc, true);
  ASSERT_TRUE(x.SerializeModel(Path("model.bin"), &m, true));
  EXPECT_EQ(DataExchangeManager::DetectFormat(Path("model.bin")), eCADFormatMVX);  // by its header
  EXPECT_FALSE(DataExchangeManager(nullptr, false).SerializeModel(Path("model.bin"), &m, false));
  EXPECT_TRUE(DataExchangeManager(nullptr, true).SerializeModel(Path("model.bin"), &m, false));
}

}  // namespace
