// Archive and XML forms of the element base and the colours.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geometry/base/Color.h"
#include "geometry/base/Elemt.h"
#include "platform/afxwin.h"
#include "platform/xmldom.h"
#include "tests/support/ArchiveBytes.h"

using namespace Ovo;

namespace {

using testutil::Load;
using testutil::Store;

// Stores with one code path, then loads into `into` from the text.
template <class Persist>
std::string StoreXml(Persist&& persist) {
  XmlDocument doc;
  // The flag sets the direction: true stores into the document, false in LoadXml reads from it, so
  // one PersistXML method serves both helpers.
  PCExBase pc(doc, true);
  persist(pc);
  return doc.GetXml();
}

template <class Persist>
void LoadXml(const std::string& text, Persist&& persist) {
  XmlDocument doc;
  // A failed assertion returns from this helper only. The persist step is then not run, and the
  // calling test carries on with its object as it was.
  ASSERT_TRUE(doc.LoadXml(text));
  PCExBase pc(doc, false);
  persist(pc);
}

}  // namespace

TEST(ElemtArchive, ElementBaseWritesOnlyItsClassRecord) {
  Elemt e;
  // A nonzero value gives the check after loading its meaning: 77 is not among the stored bytes,
  // so the loaded element must report 0.
  e.SetData(77);
  const auto bytes = Store([&](CArchive& ar) { ar.WriteObject(&e); });
  // New class 0xFFFF, schema 19, name "Elemt", and no fields of its own.
  const std::vector<BYTE> expected = {0xFF, 0xFF, 0x13, 0x00, 0x05, 0x00, 'E', 'l', 'e', 'm', 't'};
  EXPECT_EQ(bytes, expected);
  Elemt* loaded = nullptr;
  // Extraction creates the element, and the test owns it from here and deletes it at the end.
  Load(bytes, [&](CArchive& ar) { ar >> loaded; });
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsKindOf(RUNTIME_CLASS(Elemt)));
  EXPECT_EQ(loaded->GetData(), 0u);
  delete loaded;
}

TEST(ElemtArchive, ANonElementWhereAnElementIsExpectedIsRefused) {
  // A record of another serial class of the registry.
  struct Other : CObject {};
  // Same layout as an Elemt record, but with name length 7 and a class that is not an Elemt.
  const std::vector<BYTE> bytes = {0xFF, 0xFF, 0x13, 0x00, 0x07, 0x00, 'C', 'O', 'b', 'j', 'e', 'c', 't'};
  bool refused = false;
  try {
    Load(bytes, [&](CArchive& ar) {
      Elemt* e = nullptr;
      ar >> e;
      delete e;
    });
  } catch (CException* ex) {
    // Catching the base class lets an exception of another kind fail the check below instead of
    // escaping the test.
    refused = ex->IsKindOf(RUNTIME_CLASS(CArchiveException));
    ex->Delete();
  }
  EXPECT_TRUE(refused);
}

TEST(ElemtXml, DataWordAndSelectionRoundTrip) {
  Elemt e;
  e.SetData(0x00000001FFFFFFF0ull);  // high bits are not kept; the low word is negative
  e.SetSelected(true);
  e.SetPrimary(true);
  const std::string xml = StoreXml([&](PCExBase& pc) { e.PersistXML(pc); });
  EXPECT_NE(xml.find("<El"), std::string::npos);
  // The low word 0xFFFFFFF0 read as a signed 32-bit number is 4294967280 - 4294967296 = -16.
  EXPECT_NE(xml.find("<Dt>-16</Dt>"), std::string::npos) << xml;

  Elemt loaded;
  int record = 0;
  // The target holds a record before loading, so the check below shows that loading ends that
  // state.
  loaded.SetDataRecord(&record);
  LoadXml(xml, [&](PCExBase& pc) { loaded.PersistXML(pc); });
  EXPECT_EQ(loaded.GetData(), 0xFFFFFFFFFFFFFFF0ull);  // sign-extended low 32 bits
  EXPECT_FALSE(loaded.HasDataRecord());                // a loaded value is never a record
  EXPECT_TRUE(loaded.IsSelected());
  // The primary mark was set on the stored element, yet only the selection comes back.
  EXPECT_FALSE(loaded.IsPrimary());
  e.ClearSelected();
  loaded.ClearSelected();
}

TEST(ElemtXml, MissingElementLeavesTheElementUnchanged) {
  Elemt e;
  e.SetData(5);
  LoadXml("<Ovo/>", [&](PCExBase& pc) { e.PersistXML(pc); });
  EXPECT_EQ(e.GetData(), 5u);
  // "El" without "Dt": the data word stays too.
  LoadXml("<Ovo><El Sl=\"1\"/></Ovo>", [&](PCExBase& pc) { e.PersistXML(pc); });
  EXPECT_EQ(e.GetData(), 5u);
  // The selection is read even though the data word is absent.
  EXPECT_TRUE(e.IsSelected());
  e.ClearSelected();
}

TEST(ColorArchive, StoredAsMadeValidAndLoadedValid) {
  Color c;
  c.Set(200.0f, 0.0f, 0.0f, 1.0f);
  const auto bytes = Store([&](CArchive& ar) { GLWriter(&ar).Serialize(c); });
  // This must stop the test on a mismatch, because the copy below reads 16 bytes, four floats of
  // 4.
  ASSERT_EQ(bytes.size(), 16u);
  float stored[4];
  std::memcpy(stored, bytes.data(), 16);
  EXPECT_FLOAT_EQ(stored[0], 200.0f / 255.0f);
  EXPECT_FLOAT_EQ(stored[3], 1.0f);
  EXPECT_EQ(c.R(), 200.0f);  // the colour itself is unchanged

  // Only the last component is out of range: 2.0 loads as 1.0, and the other three come back as
  // they are.
  const float raw[4] = {0.5f, 0.25f, 0.0f, 2.0f};
  std::vector<BYTE> in(16);
  std::memcpy(in.data(), raw, 16);
  Color loaded;
  Load(in, [&](CArchive& ar) { GLWriter(&ar).Serialize(loaded); });
  EXPECT_TRUE(loaded.IsEqual(0.5f, 0.25f, 0.0f, 1.0f));
}

TEST(ColorArchive, ColorSetKeepsItsCurrentIndexOnLoading) {
  ColorSet s;
  s.SetColor(clrRed, eColorSet0);
  s.SetColor(clrBlue, eColorSet1);
  s.SetAlpha(0.4f);
  const auto bytes = Store([&](CArchive& ar) { GLWriter(&ar).Serialize(s); });
  // Two colours of 16 bytes and a 4-byte alpha make 36, so the current index has no place in the
  // record.
  EXPECT_EQ(bytes.size(), 36u);
  ColorSet loaded;
  loaded.SetCurrent(eColorSet1);
  Load(bytes, [&](CArchive& ar) { GLWriter(&ar).Serialize(loaded); });
  EXPECT_TRUE(loaded.GetColorAt(1).IsEqual(clrBlue));
  EXPECT_FLOAT_EQ(loaded.GetTransparencyAlpha(), 0.4f);
  EXPECT_EQ(loaded.GetCurrent(), eColorSet1);
}

TEST(ColorArchive, TruncatedRecordRaisesTheArchiveException) {
  // Ten bytes hold two whole floats and half of the third, so the data ends in the middle of the
  // colour.
  std::vector<BYTE> shortRecord(10, 0);
  bool raised = false;
  try {
    Color c;
    Load(shortRecord, [&](CArchive& ar) { GLWriter(&ar).Serialize(c); });
  } catch (CArchiveException* e) {
    raised = e->m_cause == CArchiveException::endOfFile;
    e->Delete();
  }
  EXPECT_TRUE(raised);
}

TEST(ColorXml, RoundTripIsExact) {
  Color c(0.1f, 0.2f, 0.3f, 0.4f);
  const std::string xml = StoreXml([&](PCExBase& pc) { c.PersistXML(pc); });
  Color loaded;
  LoadXml(xml, [&](PCExBase& pc) { loaded.PersistXML(pc); });
  // Values such as 0.1f have no short exact decimal form, so the text must carry enough digits to
  // give back the same float.
  EXPECT_EQ(loaded, c);
}
