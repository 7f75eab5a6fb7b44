// The binary type library read back with a reader of its format: the
// library's attributes, its type counts by kind, every published identifier,
// the classes and the control's dispatch ids; and, in the generated header,
// the 64-bit sizes of the records (its enumeration values:
// typelib_enums_test.cpp).
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "MsftReader.h"
#include "platform/comimpl.h"
#include "talvane.h"

using ovotest::MsftKind;
using ovotest::MsftLibrary;
using ovotest::MsftType;

namespace {
// Library flags and type flags are separate words: this 0x2 and the 0x2 of kTypeFlagCanCreate are
// the same bit with different meanings, so each has to be tested against the flags it belongs to.
constexpr std::uint32_t kLibFlagControl = 0x2;   // LIBFLAG_FCONTROL
constexpr std::uint32_t kTypeFlagCanCreate = 0x2;  // TYPEFLAG_FCANCREATE
constexpr std::uint32_t kTypeFlagControl = 0x20;   // TYPEFLAG_FCONTROL
constexpr std::uint32_t kTypeFlagHidden = 0x10;    // TYPEFLAG_FHIDDEN

// Reads the library once, on the first call, and hands out the same object afterwards, so the
// tests share one parse and cannot change it. A failed read is reported in whichever test calls
// first and is not retried; later tests then see what the reader left.
const MsftLibrary& Library() {
  static const MsftLibrary lib = [] {
    std::ifstream in(TALVANE_TLB_PATH, std::ios::binary);
    // Binary mode and stream buffer iterators keep every byte, including whitespace and line ends,
    // which a formatted read would drop. A file that cannot be opened gives an empty vector, which
    // the reader refuses.
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    MsftLibrary read;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda returns
    // one.
    EXPECT_TRUE(ovotest::ReadMsft(bytes, read));
    return read;
  }();
  return lib;
}

// Maps each member name to its dispatch id, so tables compare regardless of declaration order.
// Members that share a name collapse into one entry holding the last id.
std::map<std::string, std::int32_t> MemberIds(const MsftType& type) {
  std::map<std::string, std::int32_t> ids;
  for (const ovotest::MsftMember& m : type.members) ids[m.name] = m.memberId;
  return ids;
}

struct IdCase {
  const char* name;
  const char* guid;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IdCase. It makes a failing case show the interface name instead of raw bytes.
void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }

// Every interface identifier published for an interface of the library.
const IdCase kInterfaceIds[] = {
    {"IArray_Ovo", "{465792D6-D9B7-4437-8EB4-035ABE0FC9CD}"},
    {"IMapUnkn_Ovo", "{44EDBF3B-CDA1-4B84-AB11-96E6096300BB}"},
    {"IObject_Ovo", "{9E149CE4-CB18-4744-98B6-DE29072FD095}"},
    {"IObjectGenerator_Ovo", "{2AD64E57-8FD9-4C76-A305-2AD75FDFF229}"},
    {"I2DPointArray_Ovo", "{EAE198E4-3EA0-4B95-B830-B37081C41BC1}"},
    {"ILine2d_Ovo", "{39D1DB89-CBE7-48A3-B79B-62C8C77F9669}"},
    {"IFrame2d_Ovo", "{B49F519D-B6E9-4742-8B4D-29BA767E48DC}"},
    {"IView_Ovo", "{C77DB948-9821-45C2-A3FF-051492432326}"},
    {"ITechnology_Ovo", "{F1564E20-A417-45A2-B47F-2F3B655F99FB}"},
    {"IObject_Tul", "{27AECDF5-2BCD-4E5A-B732-DA832B6F1209}"},
    {"IStripArcLine_Tul", "{0844DBEB-C5EC-4287-B01F-B68F365943EA}"},
    {"IIterator64", "{F7F910F4-BC16-4CF3-BBE6-0D60307F1EA4}"},
    {"IListUnkn_Tul64", "{49D0DFF6-ECC5-4A6E-8A8C-D72FE1B853C4}"},
    {"IList64", "{06AF987B-6631-43ED-A181-FDC3FE7F0120}"},
    {"IMetrics64", "{1016826F-3907-4DD8-B3A7-0060D89AC4DD}"},
    {"ILineStyle_Tul", "{5F4341D3-F989-4170-8BBE-C8D4B99CD6AC}"},
    {"ISurface64", "{8AE05DF6-1A2F-41F8-8C78-6C134CAF8EE8}"},
    {"ITulContext", "{90072361-7E9F-454C-961C-75678D5F0DB8}"},
    {"ITulContext2", "{D5E4CE6A-83B2-4406-B9C3-3AD01B3311C1}"},
    {"IEllipse_Tul", "{D123B939-3078-4E7C-B200-398AE4015020}"},
    {"I2DView_Tul", "{F606034E-4924-40E2-B31F-407D8261FD10}"},
    {"I2DView2_Tul", "{DA410FA5-F6B2-4E91-8345-450337412B16}"},
    {"IObjectPosition_Tul", "{089378C3-9324-45DB-9589-AB59C5A350C2}"},
    {"ITypeBasic_Tul", "{43F27117-E934-49DF-A920-2F778FB1C83E}"},
    {"IPrint_Tul", "{32F75533-0638-4EEE-9E1F-D5C01BB355E2}"},
    {"IRectangleAxisAligned_Tul", "{DD3E8647-4E4F-4472-9E8F-984353902597}"},
    {"IGlobalAPI_Tul", "{E076EF0D-AE5B-4B15-9EBD-C7AEADC43EC4}"},
    {"IArray2", "{183F9350-6DE4-4546-8117-0E0E81242D26}"},
    {"IElement", "{39C6B29E-EC14-4B88-AA47-F46E3D5D2B1A}"},
    {"IElem", "{FC85304C-CDA7-4E39-86DD-EDFF386C6F52}"},
    {"IStrip", "{2D2C0BC3-28FE-4886-8591-1426C3CA2098}"},
    {"IItem", "{0194F64C-EFEB-4970-925E-20E8FEABFB61}"},
    {"ISection", "{A66D0B80-9A5A-4FCE-835F-F3E0619DE947}"},
    {"IModel", "{6B0C8DF3-2B3E-47BC-B0C3-A882A7C033E7}"},
    {"IDataContext", "{7608F844-1085-4208-ABCB-BAE36AF4DDB1}"},
    {"ISTLDataContext", "{7126A905-D9D9-42A9-8E95-6E046EB87E70}"},
    {"IModelEx", "{5BD94CBB-BD54-44BB-B384-4440836D4665}"},
    {"IView", "{46F86BAC-A9BD-467B-A3B0-C5B94D106C84}"},
    {"IView2", "{C9F06650-B713-49DC-9FFF-354D04E2ACBC}"},
    {"IArray", "{87A89B4E-86EE-421D-AC6E-727D8984AC82}"},
    {"IPropertyArray", "{CB17987A-02DA-4DA5-A4DF-181EC765CBD4}"},
    {"ILine2D", "{C3B852CF-0E85-476A-A4DF-3E3141965AF8}"},
    {"IArc", "{26281740-2DCA-4850-9B1C-256202B4DB43}"},
    {"IArcEx", "{1E974073-1140-4F74-8A5E-63D9DC052A94}"},
    {"IData", "{F934EEE0-899C-4E46-9324-A2835EA9E4A5}"},
    {"ICurve", "{A638DD14-D290-4E18-BFD5-9D041D287ADC}"},
    {"IDraw", "{FE0F1E9B-73DA-4AC5-9A6D-758BEE9A5B94}"},
    {"IVynFont", "{30471922-74DA-4671-8B3C-EE1537F06F98}"},
    {"IViewModal", "{7D46792B-087D-48BB-AC19-A69370DE79B4}"},
    {"ITexture", "{8081A3B2-EDAE-433F-9FC8-0B438C0E6D2B}"},
    {"IDataMods", "{1CBE48BE-4BE1-4D74-B0BF-4B91358E3473}"},
    {"IRecordSet", "{D2C1E2C2-129F-42DF-B0E3-3E61E54F3EAC}"},
    {"IDataTable", "{0AB681B0-A9C9-4BE9-92DE-A6368781F0C9}"},
    {"ISORSectionGenerator", "{38B04A5A-238E-4A85-B6CB-1AB0E2055227}"},
    {"I3DSectionGenerator", "{F96C40D5-069B-4B8B-A040-93B698E52A94}"},
    {"IVynObjGenerator", "{CB56DAAC-0DDE-4D62-8367-9722582281F5}"},
    {"IStripTopol", "{3092747C-E7E6-40AB-B6CD-6D16E90C2E86}"},
    {"IRange", "{B55E80ED-A2CF-45FA-832B-4D934B8581FD}"},
    {"IColor", "{DB0199C1-E348-4EBE-9AEC-1C17FAFEA8EA}"},
    {"IViewPointArray", "{FC055F16-256F-455E-91D6-021BF8D635F0}"},
    {"IStdShape", "{B43E05CD-8C3F-4D11-B75A-217522CBE50B}"},
    {"IVirtualView", "{FEF5B24C-4C45-40A3-B4B9-8E68D2971FC7}"},
};

class InterfaceId : public testing::TestWithParam<IdCase> {};
}  // namespace

TEST(TypeLibraryFile, LibraryAttributes) {
  const MsftLibrary& lib = Library();
  EXPECT_EQ(lib.name, "TALVANELib");
  EXPECT_EQ(GuidToString(lib.id), "{11B9E887-5331-431E-9348-BA3F6C1CB487}");
  EXPECT_EQ(lib.major, 1u);
  EXPECT_EQ(lib.minor, 3u);
  EXPECT_EQ(lib.lcid, 1033u);
  EXPECT_NE(lib.flags & kLibFlagControl, 0u);
  EXPECT_EQ(lib.doc, "Talvane Vesk ActiveX Control module");
  EXPECT_FALSE(lib.helpFile.empty());
}

// Walks the types once, tallying them by kind and adding up their contents, then compares the
// totals. A lost or extra type shows up here even if no other test names it.
TEST(TypeLibraryFile, TypeCountsByKindWithTheirConstantsFieldsAndMethods) {
  const MsftLibrary& lib = Library();
  std::map<MsftKind, int> kinds;
  int constants = 0, fields = 0, methods = 0;
  std::vector<std::string> derived;
  for (const MsftType& t : lib.types) {
    ++kinds[t.kind];
    if (t.kind == MsftKind::eEnum) constants += t.variables;
    if (t.kind == MsftKind::eRecord) fields += t.variables;
    if (t.kind == MsftKind::eInterface) {
      methods += t.functions;
      // An interface is recorded only if the library can name its base. The entries follow library
      // order, and the vector comparison below depends on that order.
      if (!lib.BaseName(t).empty()) derived.push_back(t.name + ":" + lib.BaseName(t));
    }
  }
  // The total has to agree with the kinds below: 326 + 2 + 6 + 83 + 29 = 446. Adding a type means
  // changing two numbers, and usually a content total as well.
  EXPECT_EQ(lib.types.size(), 446u);
  EXPECT_EQ(kinds[MsftKind::eInterface], 326);
  EXPECT_EQ(kinds[MsftKind::eDispatch], 2);
  EXPECT_EQ(kinds[MsftKind::eCoclass], 6);
  EXPECT_EQ(kinds[MsftKind::eEnum], 83);
  EXPECT_EQ(kinds[MsftKind::eRecord], 29);
  // Looking up a kind in the map inserts it if missing, so after the five lookups the size is at
  // least 5, and it is larger exactly when a sixth kind occurred.
  EXPECT_EQ(kinds.size(), 5u);  // no aliases, unions or modules
  EXPECT_EQ(constants, 542);
  EXPECT_EQ(fields, 81);
  EXPECT_EQ(methods, 3131);
  // Every other interface derives from the imported IUnknown.
  EXPECT_EQ(derived, (std::vector<std::string>{"IFrame:I3DObject", "IAxis:ILocation", "ISTLDataContext:IDataContext",
                                               "IFormatVersionDataContext:IDataContext"}));
}

// Runs once for each table row. The null check has to be fatal, since the lines after it
// dereference the result.
TEST_P(InterfaceId, IsTheLibrarys) {
  const MsftType* t = Library().Find(GetParam().name);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->kind, MsftKind::eInterface);
  EXPECT_EQ(GuidToString(t->guid), GetParam().guid);
}
INSTANTIATE_TEST_SUITE_P(Published, InterfaceId, testing::ValuesIn(kInterfaceIds));

// Checks each class against its row. A missing class ends the whole test, because ASSERT returns
// from it, while other mismatches are reported with the class name and the loop goes on.
TEST(TypeLibraryFile, ClassesAreCreatableWithTheirInterfacesAndTexts) {
  struct Case {
    const char* name;
    const char* guid;
    bool control;
    int interfaces;
    const char* doc;
  };
  const Case cases[] = {
      {"Talvane", "{1BF74BAF-DAB3-4A68-A6EC-409E7AAA24BB}", true, 6, "Talvane Vesk Control"},
      {"Sect3DGenerator", "{44886EA6-F4FC-420A-A27B-BF095946D608}", false, 1,
       "Sect3DGenerator object for Talvane Vesk component"},
      {"SectSORGenerator", "{BF14B870-93AF-4822-89F3-A78ED9207483}", false, 1,
       "SectSORGenerator object for Talvane Vesk component"},
      {"model", "{E70C92E2-0F1B-4D3C-8DDB-C50374604FB6}", true, 1, "Model object for Talvane Vesk component"},
      {"VynObjGenerator", "{CBFE8FE5-5873-48B1-8F10-678D818E218E}", true, 1,
       "VynObjectGenerator object for Talvane Vesk component"},
      {"TulApiComProxy", "{DA3EF301-E066-42EE-BCF4-4EAFCB41DCB5}", false, 1, "TulGlobalAPI object for Talvane component"},
  };
  for (const Case& c : cases) {
    const MsftType* t = Library().Find(c.name);
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_EQ(t->kind, MsftKind::eCoclass) << c.name;
    EXPECT_EQ(GuidToString(t->guid), c.guid) << c.name;
    EXPECT_NE(t->flags & kTypeFlagCanCreate, 0u) << c.name;
    // The flag is turned into a bool and compared both ways, so a class expected not to be a
    // control fails if the bit is set. The creatable bit above is required of every row.
    EXPECT_EQ((t->flags & kTypeFlagControl) != 0, c.control) << c.name;
    EXPECT_EQ(t->implemented, c.interfaces) << c.name;
    EXPECT_EQ(t->doc, c.doc) << c.name;
  }
}

TEST(TypeLibraryFile, ControlDispatchIds) {
  const MsftType* t = Library().Find("_DTalvane");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->kind, MsftKind::eDispatch);
  EXPECT_EQ(GuidToString(t->guid), "{A07CC224-5F1A-48C7-9BF1-0E542210C709}");
  EXPECT_NE(t->flags & kTypeFlagHidden, 0u);
  EXPECT_EQ(t->doc, "Dispatch interface for Talvane Control");
  // Methods and properties are counted apart but share one id space: 8 + 7 = 15, the ids 1 to 15
  // in the table.
  EXPECT_EQ(t->functions, 8);  // the methods; the properties are its variables
  EXPECT_EQ(t->variables, 7);
  const std::map<std::string, std::int32_t> expected = {
      {"ModelPath", 1}, {"ShowGlobalAxes", 2}, {"ShowLocalAxes", 3}, {"VynBackColor", 4},
      {"RenderSolid", 5}, {"GetModel", 6}, {"Save", 7}, {"SaveAs", 8},
      {"UpdateSurface", 9}, {"GetView", 10}, {"RequestClientDraw", 11}, {"RequestEvent", 12},
      {"UpdateView", 13}, {"EmbeddedModel", 14}, {"TransparBackgrEnabled", 15}};
  // Comparing whole maps catches missing, additional and renumbered members alike. Clients that
  // bind by number break if an id moves.
  EXPECT_EQ(MemberIds(*t), expected);
}

TEST(TypeLibraryFile, ControlEventDispatchIds) {
  const MsftType* t = Library().Find("_DTalvaneEvents");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->kind, MsftKind::eDispatch);
  EXPECT_EQ(GuidToString(t->guid), "{E3F7BFD4-9E56-4255-902C-D85B380D9691}");
  EXPECT_EQ(t->doc, "Event interface for Talvane Control");
  // The negative ids are the standard OLE ones for mouse events, which containers recognise by
  // number. The control's own events start at 11; they may repeat ids of _DTalvane because each
  // dispatch interface has its own id space.
  const std::map<std::string, std::int32_t> expected = {
      {"MouseDown", -605}, {"MouseMove", -606}, {"MouseUp", -607}, {"CurrentObjectChanged", 11},
      {"ClientDraw", 12}, {"MouseEx", 13}, {"TalvaneEvent", 14}};
  EXPECT_EQ(MemberIds(*t), expected);
}

// Keeps names in declaration order, unlike MemberIds, because callers reach a method by its
// position. After the three IUnknown slots (0 to 2), GetTechnologyName is slot 3 and Reserved8 is
// slot 10; a swap would call the wrong method.
TEST(TypeLibraryFile, TechnologyInterfaceKeepsItsSlotsWithTheReservedOneLast) {
  const MsftType* t = Library().Find("ITechnology_Ovo");
  ASSERT_NE(t, nullptr);
  std::vector<std::string> names;
  for (const ovotest::MsftMember& m : t->members) names.push_back(m.name);
  EXPECT_EQ(names, (std::vector<std::string>{"GetTechnologyName", "GetGlobalObjectPointer", "GetPointer",
                                             "GetInterface", "execute", "SetTechnologyToAppCallback",
                                             "GetInterface2", "Reserved8"}));
}

TEST(TypeLibraryFile, PrivateInterfacesStayOutOfTheLibrary) {
  EXPECT_EQ(Library().Find("INotify"), nullptr);
  EXPECT_EQ(Library().Find("VynNotify"), nullptr);
  EXPECT_EQ(Library().Find("I3DBugger64"), nullptr);
  EXPECT_EQ(Library().Find("IUnknown"), nullptr);  // imported
  EXPECT_EQ(Library().Find("IDispatch"), nullptr);
}

TEST(TypeLibraryFile, ReaderRefusesWhatIsNoTypeLibrary) {
  MsftLibrary lib;
  EXPECT_FALSE(ovotest::ReadMsft({}, lib));
  // The parentheses matter: they make 200 bytes of 'x', whereas braces would make a vector of the
  // two values 200 and 'x'.
  EXPECT_FALSE(ovotest::ReadMsft(std::vector<unsigned char>(200, 'x'), lib));
  // A cut library: the header and offsets are there, the segments are not.
  std::ifstream in(TALVANE_TLB_PATH, std::ios::binary);
  // The file is read again because Library() keeps only the parsed result, not the bytes.
  std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  bytes.resize(4000);
  EXPECT_FALSE(ovotest::ReadMsft(bytes, lib));
}

// ---------------------------------------------------------------- the generated header

// The records as a 64-bit client lays them out.
static_assert(sizeof(VynVect) == 24 && sizeof(VynPoint) == 24 && sizeof(RayTul) == 48 && sizeof(Tul2D) == 16);
static_assert(sizeof(Color_Tul) == 12 && sizeof(TulRange) == 16 && sizeof(TulBox) == 48 && sizeof(TulN3) == 12);
static_assert(sizeof(PairInt) == 8 && sizeof(Frame_Tul) == 72);
// Offsets are checked along with the size, because two fields could trade places and leave the
// total unchanged.
static_assert(sizeof(EBoolOpContext) == 32 && offsetof(EBoolOpContext, edges) == 16 &&
              offsetof(EBoolOpContext, separateComponents) == 24);
static_assert(sizeof(VynSectInfo) == 24 && offsetof(VynSectInfo, radius) == 8 && offsetof(VynSectInfo, segmentType) == 16);
// The field at 36 leaves 4 bytes up to 40, the width that the enumeration checks pin for
// EPatchType.
static_assert(sizeof(Vyn3DSectInfo) == 40 && offsetof(Vyn3DSectInfo, patchType) == 36);
// A size is a multiple of the alignment, so the 6 bytes of the last record mean an alignment of at
// most 2.
static_assert(sizeof(MetrDistContext) == 24 && sizeof(PathDetectorContext) == 24 && sizeof(MetrIsCloserThanContext) == 6);
static_assert(sizeof(AssociationPair) == 16 && sizeof(RenderContext) == 16);
// From offset 24 to the end at 32 there are 8 bytes, the room a 64-bit pointer takes; a 32-bit
// build would not give this layout.
static_assert(sizeof(TulSceneItemInfo) == 32 && offsetof(TulSceneItemInfo, name) == 24);
static_assert(sizeof(TulBitmap) == 20 && offsetof(TulBitmap, bitsPixel) == 18);
// A size of 36 is no multiple of 8, so this record is aligned to 4 at most. Adding a naturally
// aligned 8-byte field would change its size and move fields.
static_assert(sizeof(PrintContext_Tul) == 36 && offsetof(PrintContext_Tul, marginHorizontal) == 20 &&
              offsetof(PrintContext_Tul, scale) == 32);
static_assert(sizeof(PairInt_Ovo) == 8 && sizeof(Range_Ovo) == 16 && sizeof(Rectangle_Ovo) == 32 && sizeof(Box_Ovo) == 48);
static_assert(sizeof(Ovo2D) == 16 && sizeof(Vect_Ovo) == 24 && sizeof(Point_Ovo) == 24 && sizeof(Line_Ovo) == 48);

// Compares the header's constants with the same strings that the tests above expect from the
// binary library. Clients compiled against the header and those reading the library have to ask
// for the same identifiers.
TEST(TypeLibraryHeader, DispatchAndClassIds) {
  EXPECT_EQ(GuidToString(DIID__DTalvane), "{A07CC224-5F1A-48C7-9BF1-0E542210C709}");
  EXPECT_EQ(GuidToString(DIID__DTalvaneEvents), "{E3F7BFD4-9E56-4255-902C-D85B380D9691}");
  EXPECT_EQ(GuidToString(CLSID_Talvane), "{1BF74BAF-DAB3-4A68-A6EC-409E7AAA24BB}");
  EXPECT_EQ(GuidToString(CLSID_TulApiComProxy), "{DA3EF301-E066-42EE-BCF4-4EAFCB41DCB5}");
  EXPECT_EQ(GuidToString(IID_ITechnology_Ovo), "{F1564E20-A417-45A2-B47F-2F3B655F99FB}");
  EXPECT_EQ(GuidToString(IID_IGlobalAPI_Tul), "{E076EF0D-AE5B-4B15-9EBD-C7AEADC43EC4}");
}
