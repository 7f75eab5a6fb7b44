// The control's persistence helpers: the property schema text, the
// embedded-model block ("ModelTul"), the temporary file of memory loads and
// saves, and the model path macros.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "ControlPersist.h"
#include "PathMacros.h"
#include "platform/fileapi.h"
#include "support/TestShapes.h"
#include "tests/support/Sandbox.h"

using namespace Ovo;

namespace {

// ---------------------------------------------------------------- schema text
struct SchemaCase {
  // The label also becomes part of the test's name, so it must be unique and hold only letters,
  // digits or underscores.
  const char* label;
  const char* text;
  int schema;  // 0: names none
};
void PrintTo(const SchemaCase& c, std::ostream* os) { *os << c.label; }

// The word before the blank is not checked, and reading stops at the first character that is no
// digit: "PropSchema 4x" gives 4. Numbers below 1 count as none, and one too large for an int is
// held at INT_MAX.
const SchemaCase kSchemas[] = {
    {"Current", "PropSchema 6", 6},
    {"Older", "PropSchema 3", 3},
    {"First", "PropSchema 1", 1},
    {"AnyWordBeforeTheBlank", "V 12", 12},
    {"DigitsRunOn", "PropSchema 4x", 4},
    {"Empty", "", 0},
    {"NoBlank", "PropSchema6", 0},
    {"NoNumber", "PropSchema x", 0},
    {"Zero", "PropSchema 0", 0},
    {"Negative", "PropSchema -2", 0},
    {"NothingAfterTheBlank", "PropSchema ", 0},
    {"BeyondInt", "PropSchema 99999999999", INT_MAX},
};

class Schema : public ::testing::TestWithParam<SchemaCase> {};

TEST_P(Schema, TextGivesTheNumberAfterItsFirstBlank) {
  EXPECT_EQ(ParsePropSchema(CString(GetParam().text)), GetParam().schema);
}
INSTANTIATE_TEST_SUITE_P(Texts, Schema, ::testing::ValuesIn(kSchemas),
                         [](const ::testing::TestParamInfo<SchemaCase>& i) { return std::string(i.param.label); });

// The literal pins the stored text, while the second check follows kPropSchema. Raising the
// constant makes the first fail until the literal is raised too.
TEST(Schema, WrittenTextReadsBack) {
  EXPECT_STREQ(FormatPropSchema().GetString(), "PropSchema 6");
  EXPECT_EQ(ParsePropSchema(FormatPropSchema()), kPropSchema);
}

// ---------------------------------------------------------------- embedded model
void FillModel(Model& m) {
  // One entity with geometry and one without, so a block carries both kinds.
  m.AddEntity(new Entity("part", new BRepGeometry(testshapes::BoxWithCylinder(10, -20, 5))));
  m.AddEntity(new Entity("marker"));
}

// Copies the bytes while the block is locked, so the vector stays usable after the block is freed.
std::vector<BYTE> BlockBytes(HGLOBAL h) {
  const auto* p = static_cast<const BYTE*>(GlobalLock(h));
  std::vector<BYTE> bytes(p, p + GlobalSize(h));
  GlobalUnlock(h);
  return bytes;
}

// The reverse of BlockBytes; the caller frees the block. GHND asks for movable memory, which has
// to be locked to get a pointer. With no bytes the copy is skipped, as there is no memory to write
// to.
HGLOBAL BlockOf(const std::vector<BYTE>& bytes) {
  HGLOBAL h = GlobalAlloc(GHND, bytes.size());
  if (!bytes.empty()) std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

TEST(EmbeddedModel, BlockHoldsItsCountAndTheStoredModel) {
  Model m;
  FillModel(m);
  HGLOBAL h = StoreEmbeddedModel(m);
  ASSERT_NE(h, nullptr);
  const std::vector<BYTE> bytes = BlockBytes(h);
  ASSERT_GE(bytes.size(), 8u);
  // The count is stored low byte first: 2C 01 00 00 reads as 300. The cast keeps a top byte of
  // 0x80 or more from overflowing a signed int when shifted.
  const DWORD n = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<DWORD>(bytes[3]) << 24);
  // The count leaves out its own four bytes: a block of 304 bytes says 300.
  EXPECT_EQ(n, bytes.size() - 4);
  VynBlob direct;
  ASSERT_TRUE(m.Persist(direct, true));
  // The model follows the count directly, byte for byte what Persist writes on its own.
  EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 4, bytes.end()), direct.Bytes());

  Model back;
  ASSERT_TRUE(LoadEmbeddedModel(h, back));
  EXPECT_EQ(back.GetEntityCount(), 2);
  ASSERT_NE(back.FindEntity("part"), nullptr);
  GlobalFree(h);
}

// A model that already holds something, to see it kept.
struct Holder {
  // FillModel adds no entity of this name, so neither a cleared model nor a partly loaded one can
  // pass ExpectKept.
  Holder() { held.AddEntity(new Entity("kept")); }
  void ExpectKept() const {
    EXPECT_EQ(held.GetEntityCount(), 1);
    EXPECT_NE(held.FindEntity("kept"), nullptr);
  }
  Model held;
};

TEST(EmbeddedModel, EveryTruncationAndAnOverCountedBlockAreRefused) {
  Model m;
  FillModel(m);
  HGLOBAL h = StoreEmbeddedModel(m);
  ASSERT_NE(h, nullptr);
  const std::vector<BYTE> good = BlockBytes(h);
  GlobalFree(h);
  // The count says more than follows: every cut of the block.
  for (std::size_t cut = 0; cut < good.size(); cut += (cut < 200 ? 1 : 97)) {
    // A fresh holder for each cut, so one failed load cannot hide behind another. Lengths 0 to 199
    // are tried one by one, where the count and the start of the model lie, then 200, 297, 394 and
    // so on to limit the loads. Below 4 bytes even the count is incomplete.
    Holder k;
    HGLOBAL part = BlockOf(std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(cut)));
    EXPECT_FALSE(LoadEmbeddedModel(part, k.held)) << cut;
    k.ExpectKept();
    GlobalFree(part);
  }
  // A consistent count over a cut model: the content does not load.
  for (std::size_t keep : {std::size_t{4}, std::size_t{20}, good.size() / 2, good.size() - 1}) {
    // Keeping 4 bytes leaves a count of 0 and no model; keeping all but one loses just the last
    // byte. The refusal must come from reading the model, as the count now agrees with the size.
    std::vector<BYTE> cutModel(good.begin(), good.begin() + static_cast<long>(keep));
    const DWORD n = static_cast<DWORD>(keep - 4);
    // Written low byte first, as StoreEmbeddedModel does: keeping 20 bytes gives n = 16, stored as
    // 10 00 00 00.
    for (int i = 0; i < 4; ++i) cutModel[i] = static_cast<BYTE>(n >> (8 * i));
    Holder k;
    HGLOBAL part = BlockOf(cutModel);
    EXPECT_FALSE(LoadEmbeddedModel(part, k.held)) << keep;
    k.ExpectKept();
    GlobalFree(part);
  }
  Holder k;
  EXPECT_FALSE(LoadEmbeddedModel(nullptr, k.held));
  k.ExpectKept();
}

// ---------------------------------------------------------------- temporary model files
class TempFile : public ::testing::Test {
 protected:
  // The folder has to exist before a temporary file is asked for. Placed inside the sandbox, it
  // holds nothing but what the test makes, so Left can simply count its entries.
  TempFile() { box.Set("TMPDIR", box.Root() + "/tmp"); std::filesystem::create_directories(box.Root() + "/tmp"); }
  // Files left in the temporary folder.
  std::size_t Left() const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(box.Root() + "/tmp")) ++n;
    return n;
  }
  ovotest::Sandbox box;
};

TEST_F(TempFile, LoadingWritesTheBlobIntoAFileOfTheFormatsExtension) {
  VynBlob blob("solid x\n", 8);
  std::string seen;
  std::string content;
  // False means loading: the blob goes into the file first and the callback reads it. The content
  // is taken inside the callback because the file is deleted before the call returns.
  EXPECT_TRUE(SerializeThroughTempFile(blob, false, eCADFormatSTL, [&](const std::string& path) {
    seen = path;
    content = ovotest::Sandbox::ReadAll(OvoNativePath(path));
    return true;
  }));
  EXPECT_EQ(content, "solid x\n");
  EXPECT_EQ(seen.substr(seen.size() - 4), ".stl");
  EXPECT_EQ(Left(), 0u);
}

TEST_F(TempFile, StoringReadsTheFileBackOnlyOnSuccess) {
  VynBlob blob("old", 3);
  // True means storing: the callback writes the file, and its 16 bytes then replace the three in
  // the blob.
  EXPECT_TRUE(SerializeThroughTempFile(blob, true, eCADFormatVRML, [&](const std::string& path) {
    ovotest::Sandbox::WriteAll(OvoNativePath(path), "#VRML V2.0 utf8\n");
    return true;
  }));
  EXPECT_EQ(std::string(blob.Bytes().begin(), blob.Bytes().end()), "#VRML V2.0 utf8\n");
  // A callback that answers false makes the whole call false, and the partial file is not read
  // back: the blob keeps the text of the store before.
  EXPECT_FALSE(SerializeThroughTempFile(blob, true, eCADFormatVRML, [&](const std::string& path) {
    ovotest::Sandbox::WriteAll(OvoNativePath(path), "partial");
    return false;
  }));
  EXPECT_EQ(std::string(blob.Bytes().begin(), blob.Bytes().end()), "#VRML V2.0 utf8\n");
  // Counts after both calls, so the file must go after the refused store as well as after the good
  // one.
  EXPECT_EQ(Left(), 0u);
}

TEST_F(TempFile, IsDeletedWhenTheSerialiserThrows) {
  VynBlob blob("x", 1);
  // The exception reaches the caller unchanged, and the file is removed on its way out. The lambda
  // names its return type because it has no return statement to deduce bool from.
  EXPECT_THROW(SerializeThroughTempFile(blob, false, eCADFormatSTL,
                                        [](const std::string&) -> bool { throw std::runtime_error("reader"); }),
               std::runtime_error);
  EXPECT_EQ(Left(), 0u);
}

TEST_F(TempFile, WithoutATemporaryFolderNothingIsCalled) {
  // Replaces the folder set by the fixture with one that is never created. No file can be made
  // there, so the call answers false before reaching the callback.
  box.Set("TMPDIR", box.Root() + "/missing");
  VynBlob blob("x", 1);
  bool called = false;
  EXPECT_FALSE(SerializeThroughTempFile(blob, false, eCADFormatSTL, [&](const std::string&) {
    called = true;
    return true;
  }));
  EXPECT_FALSE(called);
}

// ---------------------------------------------------------------- path macros
struct MacroCase {
  const char* label;
  const char* text;
  const char* ownFile;
  const char* installFolder;
  const char* expected;
  // One letter for each call, in the order made, so a folder asked for twice would show as "hh".
  const char* asked;  // folders asked for: h host program, o own file, i installation
};
void PrintTo(const MacroCase& c, std::ostream* os) { *os << c.label; }

constexpr const char* kHost = "Z:\\opt\\host\\bin\\host.exe";
const MacroCase kMacros[] = {
    {"HostProgramFolder", "<EXEPATH>Models\\a.mvx", "C:\\Suite\\Bin\\Osmeria.ocx", "C:\\Suite\\",
     "Z:\\opt\\host\\bin\\Models\\a.mvx", "h"},
    {"HostProgramParents", "<EXEPATH>..\\..\\a.step", "C:\\Suite\\Bin\\Osmeria.ocx", "C:\\Suite\\",
     "Z:\\opt\\a.step", "h"},
    {"OwnFolder", "<OCXPATH>a.mvx", "C:\\Suite\\Bin\\Osmeria.ocx", "C:\\Suite\\", "C:\\Suite\\Bin\\a.mvx", "o"},
    {"OwnFolderUpperCaseExtension", "<OCXPATH>a.mvx", "C:\\Suite\\Bin\\OSMERIA.OCX", "C:\\Suite\\",
     "C:\\Suite\\Bin\\a.mvx", "o"},
    {"OwnFileNoControlFile", "<OCXPATH>a.mvx", "C:\\Suite\\Bin\\Osmeria.dll", "C:\\Suite\\", "<OCXPATH>a.mvx",
     "o"},
    {"Relative", "Models\\a.mvx", "C:\\Suite\\Bin\\Osmeria.ocx", "C:\\Suite\\", "C:\\Suite\\Models\\a.mvx", "i"},
    {"RelativeWithSlashes", "Models/a.mvx", "", "C:\\Suite\\", "C:\\Suite\\Models\\a.mvx", "i"},
    {"RelativeClimbing", "..\\shared\\a.mvx", "", "C:\\Suite\\Data\\", "C:\\Suite\\shared\\a.mvx", "i"},
    {"MacroNamesAreCaseSensitive", "<exepath>a.mvx", "", "C:\\Suite\\", "C:\\Suite\\<exepath>a.mvx", "i"},
    {"Absolute", "C:\\m\\a.mvx", "", "C:\\Suite\\", "C:\\m\\a.mvx", ""},
    {"Rooted", "\\m\\a.mvx", "", "C:\\Suite\\", "\\m\\a.mvx", ""},
    {"MacroAfterADrive", "C:<EXEPATH>a.mvx", "", "C:\\Suite\\", "C:<EXEPATH>a.mvx", ""},
    {"NoInstallationFolder", "a.mvx", "", "", "a.mvx", "i"},
};

class Macros : public ::testing::TestWithParam<MacroCase> {};

TEST_P(Macros, ExpandAgainstTheirFolders) {
  const MacroCase& c = GetParam();
  std::string asked;
  // The folders are passed as functions, so each is looked up only when the text needs it. They
  // are filled by position, host, own file, installation, and all have the same form, so a swapped
  // pair would still compile.
  const PathMacroFolders folders{[&] {
                                   asked += 'h';
                                   return CString(kHost);
                                 },
                                 [&] {
                                   asked += 'o';
                                   return CString(c.ownFile);
                                 },
                                 [&] {
                                   asked += 'i';
                                   return CString(c.installFolder);
                                 }};
  EXPECT_STREQ(ExpandPathMacroText(CString(c.text), folders).GetString(), c.expected);
  // The right text is not enough: the folder must be asked for once and the others not at all,
  // which the result alone would not show.
  EXPECT_EQ(asked, c.asked);
}
INSTANTIATE_TEST_SUITE_P(Paths, Macros, ::testing::ValuesIn(kMacros),
                         [](const ::testing::TestParamInfo<MacroCase>& i) { return std::string(i.param.label); });

}  // namespace
