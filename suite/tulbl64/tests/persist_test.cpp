// XML persistence through PCExBase: each value's form, and failed reads that
// leave the variable unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tulbl64/bits.h"
#include "tulbl64/persist.h"
#include "tulbl64/ranges.h"

namespace {
using namespace Ovo;

// One code path for both directions, as the persisted classes write it.
struct Sample {
  bool flag = false;
  double d = 0;
  double pair[2] = {0, 0};
  std::vector<int> ints;
  int fixed[3] = {0, 0, 0};
  float color[4] = {0, 0, 0, 0};
  int dt = 0;

  // The same calls in the same order serve storing and loading; the mode of pc decides the
  // direction. When loading finds no "Smp" element, the method returns before it touches a field.
  // The results of the single items are not checked, so true means that the element was found, not
  // that each value was read.
  bool Persist(PCExBase& pc) {
    if (!pc.PersistElement("Smp", true)) return false;
    pc.PersistBool("Fg", flag);
    pc.PersistDouble("D", d);
    pc.PersistData("Cd", pair, 2, true);
    pc.PersistArrayInt("Ia", ints);
    pc.PersistArrayInt("If", fixed, 3);
    pc.PersistColor4(color);
    // This is the one item with separate calls for writing and reading, so the branch on the
    // direction is made here.
    if (pc.IsStoring()) pc.PushInt("Dt", dt);
    else pc.ReadChildInt("Dt", dt);
    // PopElement(false) keeps the element even if nothing was written into it.
    return pc.PopElement(false);
  }
};

// The sample is not const because Persist is shared with loading, which writes to the same fields.
std::string Store(Sample& s) {
  XmlDocument doc;
  PCExBase pc(doc, true);
  EXPECT_TRUE(s.Persist(pc));
  return doc.GetXml();
}

// The result is that of Persist. A document that does not parse is reported as a test failure,
// together with the parser's message.
bool Load(const std::string& xml, Sample& s) {
  XmlDocument doc;
  EXPECT_TRUE(doc.LoadXml(xml)) << doc.GetParseError();
  PCExBase pc(doc, false);
  return s.Persist(pc);
}

// Comparing the bytes tells -0.0 from 0.0, which the == operator treats as equal.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

TEST(PCExBase, RoundTripOfEveryItem) {
  Sample s;
  s.flag = true;
  s.d = 0.1;
  s.pair[0] = 1e307;
  s.pair[1] = -0.0;
  // The smallest int is written as a subtraction because 2147483648 does not fit an int literal,
  // so negating it would not give an int.
  s.ints = {3, -7, 2147483647, -2147483647 - 1};
  s.fixed[0] = 1;
  s.fixed[2] = -1;
  s.color[0] = 0.1f;
  // One third has no finite decimal form, so it reads back equal only if enough digits are
  // written.
  s.color[1] = 1.0f / 3.0f;
  s.color[3] = 1.0f;
  s.dt = -5;
  std::string xml = Store(s);
  Sample t;
  ASSERT_TRUE(Load(xml, t)) << xml;
  EXPECT_TRUE(t.flag);
  EXPECT_TRUE(SameBits(t.d, s.d));
  EXPECT_TRUE(SameBits(t.pair[0], 1e307));
  EXPECT_TRUE(SameBits(t.pair[1], -0.0));
  EXPECT_EQ(t.ints, s.ints);
  EXPECT_EQ(t.fixed[2], -1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.color[i], s.color[i]);
  EXPECT_EQ(t.dt, -5);
  // "Dt" is a child element whose text is the decimal integer.
  EXPECT_NE(xml.find("<Dt>-5</Dt>"), std::string::npos) << xml;
}

TEST(PCExBase, DoublesReadBackExactly) {
  // These values cover the signed zeros, the smallest denormal and normal numbers, the largest
  // finite one, infinity, and fractions that need up to 17 significant digits to read back to the
  // same bits.
  const double values[] = {1e307,
                           -0.0,
                           0.0,
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::denorm_min() * 12345,
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::max(),
                           3.14159265358979,
                           1.0 / 3.0,
                           -123456789.123456789,
                           std::numeric_limits<double>::infinity()};
  for (double v : values) {
    Sample s;
    s.d = v;
    Sample t;
    ASSERT_TRUE(Load(Store(s), t));
    EXPECT_TRUE(SameBits(t.d, v)) << v;
  }
  // NaN is tested with isnan and not by its bits, since its text form need not keep the sign or
  // payload.
  Sample n;
  n.d = std::numeric_limits<double>::quiet_NaN();
  Sample t;
  ASSERT_TRUE(Load(Store(n), t));
  EXPECT_TRUE(std::isnan(t.d));
}

TEST(PCExBase, MissingElementLeavesTheObjectUnchanged) {
  Sample s;
  s.flag = true;
  s.d = 2.5;
  s.ints = {9};
  s.dt = 77;
  XmlDocument doc;
  // The document has a "D" value, but under another element. It must not end up in the sample.
  ASSERT_TRUE(doc.LoadXml("<Ovo><Other D=\"1\"/></Ovo>"));
  PCExBase pc(doc, false);
  EXPECT_FALSE(s.Persist(pc));
  // A failed PersistElement enters nothing, so there is nothing to pop afterwards; the depth stays
  // 0.
  EXPECT_FALSE(pc.PersistElement("Smp"));
  EXPECT_EQ(pc.GetCurElem(), doc.GetDocumentElement());  // current element unchanged
  EXPECT_EQ(pc.GetDepth(), 0);
  EXPECT_TRUE(s.flag);
  EXPECT_EQ(s.d, 2.5);
  EXPECT_EQ(s.ints, std::vector<int>{9});
  EXPECT_EQ(s.dt, 77);
  // An empty document reads as having nothing.
  XmlDocument empty;
  // Without a document element there is no current element either, so both opening a child and
  // popping fail.
  PCExBase pe(empty, false);
  EXPECT_FALSE(s.Persist(pe));
  EXPECT_FALSE(pe.PopElement());
}

TEST(PCExBase, MalformedValuesLeaveValuesUnchangedAndFail) {
  XmlDocument doc;
  // Each value is wrong in its own way: a word that is not accepted as a bool, text after a
  // number, too many or too few values, and a word in the middle of a list. The elements
  // themselves are well formed, so it is the value parsers that must refuse.
  ASSERT_TRUE(doc.LoadXml(
      "<Ovo><Smp Fg=\"yes\" D=\"1.5x\" Cd=\"1 2 3\" Ia=\"1 two\" If=\"1 2\" Clr=\"0.1 0.2 0.3\">"
      "<Dt>12abc</Dt></Smp></Ovo>"));
  PCExBase pc(doc, false);
  ASSERT_TRUE(pc.PersistElement("Smp"));
  // The variables start with values other than zero, so a read that resets or partly fills its
  // target before failing would show.
  bool flag = true;
  double d = 4, pair[2] = {5, 6};
  std::vector<int> ints = {1};
  int fixed[3] = {7, 8, 9}, dt = 3;
  float color[4] = {1, 1, 1, 1};
  EXPECT_FALSE(pc.PersistBool("Fg", flag));
  EXPECT_FALSE(pc.PersistDouble("D", d));
  EXPECT_FALSE(pc.PersistData("Cd", pair, 2, true));  // three values for two
  // The first number of "1 two" is valid, but it must not reach the vector: a list is taken as a
  // whole or not at all.
  EXPECT_FALSE(pc.PersistArrayInt("Ia", ints));
  EXPECT_FALSE(pc.PersistArrayInt("If", fixed, 3));
  EXPECT_FALSE(pc.PersistColor4(color));
  // "12abc" is refused entirely and not read as 12.
  EXPECT_FALSE(pc.ReadChildInt("Dt", dt));
  EXPECT_FALSE(pc.PersistDouble("Absent", d));
  EXPECT_TRUE(flag);
  EXPECT_EQ(d, 4);
  EXPECT_EQ(pair[0], 5);
  EXPECT_EQ(pair[1], 6);
  EXPECT_EQ(ints, std::vector<int>{1});
  EXPECT_EQ(fixed[0], 7);
  EXPECT_EQ(color[3], 1.0f);
  EXPECT_EQ(dt, 3);
  int big = 0;
  // This is one more than the largest int, so it must fail and not wrap round to a negative
  // number.
  EXPECT_FALSE(PCExBase::ParseInt("2147483648", big));
  double huge = 1;
  // 1e400 is too large for a double. It is refused and not turned into infinity, although infinity
  // itself can be stored and read.
  EXPECT_FALSE(PCExBase::ParseDouble("1e400", huge));
  EXPECT_EQ(huge, 1);
}

TEST(PCExBase, NestedElementsAndPop) {
  XmlDocument doc;
  {
    PCExBase pc(doc, true);
    // Each successful PersistElement makes the new element current, so C0 and C1 become children
    // of Rg2, and each needs its own PopElement.
    ASSERT_TRUE(pc.PersistElement("Rg2"));
    ASSERT_TRUE(pc.PersistElement("C0"));
    RangeR1 x(1, 2);
    // The range writes into the current element, which is C0 here; that is why reading has to
    // enter Rg2 and C0 again first.
    EXPECT_TRUE(x.PersistXML(pc));
    EXPECT_TRUE(pc.PopElement(false));
    ASSERT_TRUE(pc.PersistElement("C1"));
    EXPECT_TRUE(pc.PopElement(true));  // empty: removed
    EXPECT_TRUE(pc.PopElement(false));
    EXPECT_FALSE(pc.PopElement(false));  // back at the document element
  }
  XmlElement rg2 = doc.GetDocumentElement().GetFirstChild("Rg2");
  ASSERT_TRUE(rg2);
  EXPECT_TRUE(rg2.GetFirstChild("C0"));
  EXPECT_FALSE(rg2.GetFirstChild("C1"));
  PCExBase in(doc, false);
  ASSERT_TRUE(in.PersistElement("Rg2"));
  ASSERT_TRUE(in.PersistElement("C0"));
  RangeR1 y;
  EXPECT_TRUE(y.PersistXML(in));
  // The tolerance of 0.0 demands that both ends come back exactly.
  EXPECT_TRUE(y.IsSame(RangeR1(1, 2), 0.0));
  EXPECT_FALSE(in.PushInt("Dt", 1));  // loading writes nothing
}

TEST(PCExBase, IndexedChildrenInAnyOrderMatchAWalkFromTheFirst) {
  // Two parents, each with children "A" and "B" interleaved (a0 b0 a1 b1
  // ...); each child carries its name and index. Indexed reads in order,
  // backwards, repeated, beyond the end and switching parents and names must
  // find what a walk from the first child finds.
  constexpr int kPerName = 7;
  XmlDocument doc;
  XmlElement root = doc.CreateDocumentElement("Ovo");
  // Both parents have the same name, so only the child index tells them apart.
  XmlElement parents[2] = {root.AppendChild("L"), root.AppendChild("L")};
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < kPerName; ++i)
      for (const char* name : {"A", "B"}) {
        XmlElement c = parents[p].AppendChild(name);
        // The text names parent, name and position, as in "1B3", so a wrong element cannot pass
        // for the right one.
        c.SetAttribute("Id", std::to_string(p) + name + std::to_string(i));
      }
  struct Read {
    int parent;
    const char* name;
    int index;
  };
  std::vector<Read> reads;
  for (int i = 0; i < kPerName; ++i) reads.push_back({0, "A", i});  // in order
  // Going backwards means that a search which only continues from the last position found would
  // miss the element.
  for (int i = kPerName - 1; i >= 0; --i) reads.push_back({1, "B", i});  // backwards
  for (int i = 0; i < kPerName; ++i) {  // two names and two parents at once
    reads.push_back({0, i % 2 == 0 ? "A" : "B", i});
    reads.push_back({1, "A", i});
    // With seven children, i * 3 modulo 7 gives 0, 3, 6, 2, 5, 1, 4: each index once, jumping both
    // forwards and backwards.
    reads.push_back({0, "B", (i * 3) % kPerName});
  }
  reads.push_back({0, "A", 3});
  reads.push_back({0, "A", 3});  // the same again
  // There is no child 7. The read of index 4 that follows checks that a failed search does not
  // spoil the next one.
  reads.push_back({0, "A", kPerName});  // beyond the end
  reads.push_back({0, "A", 4});

  PCExBase pc(doc, false);
  for (const Read& r : reads) {
    // The index set here selects which of the children with the same name the next PersistElement
    // enters. It has to be set anew for the parent and for the child.
    pc.SetChildIndex(r.parent);
    ASSERT_TRUE(pc.PersistElement("L", false));
    pc.SetChildIndex(r.index);
    XmlElement got = pc.PersistElement(r.name, false);
    // The expected element is found by plain steps along the siblings, without the indexed search
    // under test.
    XmlElement expect = parents[r.parent].GetFirstChild(r.name);
    for (int k = 0; k < r.index && expect; ++k) expect = expect.GetNextSibling(r.name);
    EXPECT_EQ(got, expect) << r.parent << r.name << r.index;
    // Only an element that was found has been entered. Popping after a miss would leave the parent
    // too early and make the pop below fail.
    if (got) {
      std::string id;
      pc.PersistString("Id", id);
      EXPECT_EQ(id, std::to_string(r.parent) + r.name + std::to_string(r.index));
      pc.PopElement();
    }
    pc.PopElement();
  }
}

TEST(PCExBase, BufferRoundTripAndRowSizeCheck) {
  BufferBase b(3);
  b.Allocate(2);
  // The marked bytes are at the start of one row and the end of the other, so rows or columns in
  // the wrong order would show.
  b.GetRow(0)[0] = 0xAB;
  b.GetRow(1)[2] = 0x01;
  XmlDocument doc;
  {
    PCExBase pc(doc, true);
    pc.PersistElement("BV");
    ASSERT_TRUE(b.PersistXML(pc, true));
  }
  PCExBase in(doc, false);
  ASSERT_TRUE(in.PersistElement("BV"));
  BufferBase wrongSize(4);
  wrongSize.Allocate(1);
  // The stored rows have 3 bytes and this buffer has 4. With false the sizes must agree, so the
  // read fails and the existing row stays.
  EXPECT_FALSE(wrongSize.PersistXML(in, false));
  EXPECT_EQ(wrongSize.GetRowCount(), 1);
  BufferBase c;
  // With true the buffer takes its row size from the document, 3 in this case.
  ASSERT_TRUE(c.PersistXML(in, true));
  EXPECT_EQ(c.GetRowSize(), 3);
  ASSERT_EQ(c.GetRowCount(), 2);
  EXPECT_EQ(c.GetRow(0)[0], 0xAB);
  EXPECT_EQ(c.GetRow(1)[2], 0x01);

  XmlDocument bad;
  // Two rows of 3 bytes need 6 bytes, far more than this "Dat" holds. The read below must notice
  // that before it gives up the two rows already in c.
  ASSERT_TRUE(bad.LoadXml("<Ovo><BV RS=\"3\" RC=\"2\" Dat=\"00\"/></Ovo>"));
  PCExBase pb(bad, false);
  pb.PersistElement("BV");
  EXPECT_FALSE(c.PersistXML(pb, true));
  EXPECT_EQ(c.GetRowCount(), 2);
}
