// Failed archive loads of points, lines, arcs and lists of them: the load
// frees every object it created and nothing it only referred to, and an
// object loaded in place stays as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/base/Color.h"
#include "platform/afxwin.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/LeakCheck.h"

using namespace Ovo;

namespace {

using Bytes = std::vector<BYTE>;
using testutil::Load;
using testutil::NoLeaksSoFar;
using testutil::Store;

// The archive exception's cause, or -1 when nothing was thrown.
int LoadCause(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
  try {
    Load(bytes, read);
  } catch (CException* e) {
    int cause = -2;
    if (e->IsKindOf(RUNTIME_CLASS(CArchiveException))) cause = static_cast<CArchiveException*>(e)->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

void Append(Bytes& v, std::initializer_list<int> bytes) {
  for (int b : bytes) v.push_back(static_cast<BYTE>(b));
}
void AppendText(Bytes& v, const char* s) { v.insert(v.end(), s, s + std::strlen(s)); }
void AppendDouble(Bytes& v, double d) {
  BYTE raw[8];
  std::memcpy(raw, &d, 8);
  v.insert(v.end(), raw, raw + 8);
}

// The bytes of a stored object, for comparing states.
Bytes Stored(CObject& o) {
  return Store([&](CArchive& ar) { o.Serialize(ar); });
}

void ReadAndDelete(CArchive& ar) {
  CObject* o = nullptr;
  ar >> o;
  delete o;
}

}  // namespace

TEST(FailedLoad, ArcCutOffBeforeItsCurvatureFreesItsNewEnds) {
  // A line that does not own its ends, a new point as P, a null Q, and the
  // stream ends before the curvature.
  Bytes bytes;
  Append(bytes, {0xFF, 0xFF, 0x14, 0x00, 0x04, 0x00});
  AppendText(bytes, "MArc");
  Append(bytes, {0x00});
  Append(bytes, {0xFF, 0xFF, 0x13, 0x00, 0x07, 0x00});
  AppendText(bytes, "Point2D");
  AppendDouble(bytes, 1.0);
  AppendDouble(bytes, 2.0);
  Append(bytes, {0x31});
  Append(bytes, {0x00, 0x00});
  EXPECT_EQ(LoadCause(bytes, ReadAndDelete), CArchiveException::endOfFile);
  EXPECT_TRUE(NoLeaksSoFar());
}

// The record of a line or arc from (1, 2) to (3, 2), radius 2 for an arc.
struct Record {
  const char* name;
  bool arc;
  bool owned;      // the line owns its ends
  bool oneObject;  // P and Q are one point object
};
void PrintTo(const Record& r, std::ostream* os) { *os << r.name; }

// As an object record (class and object tags first), or as the object's
// own Serialize writes it.
Bytes StoreRecord(const Record& r, bool asObject = true) {
  Point2D p(1.0, 2.0), q(3.0, 2.0);
  std::unique_ptr<MLine> line;
  if (r.owned) {
    line.reset(r.arc ? new MArc(eLineCreateOwned) : new MLine(eLineCreateOwned));
    line->SetP(1.0, 2.0);
    line->SetQ(3.0, 2.0);
  } else {
    line.reset(r.arc ? new MArc(&p, r.oneObject ? &p : &q) : new MLine(&p, r.oneObject ? &p : &q));
  }
  if (r.arc) static_cast<MArc*>(line.get())->SetR(2.0);
  return Store([&](CArchive& ar) {
    if (asObject) ar.WriteObject(line.get());
    else line->Serialize(ar);
  });
}

const Record kRecords[] = {
    {"line_not_owning", false, false, false},
    {"line_owning", false, true, false},
    {"line_one_point_as_both_ends", false, false, true},
    {"arc_not_owning", true, false, false},
    {"arc_owning", true, true, false},
};

class FailedRecordLoad : public testing::TestWithParam<Record> {};

TEST_P(FailedRecordLoad, EveryCutFreesWhatItCreated) {
  const Bytes full = StoreRecord(GetParam());
  for (size_t n = 0; n < full.size(); ++n)
    EXPECT_EQ(LoadCause(Bytes(full.begin(), full.begin() + static_cast<long>(n)), ReadAndDelete),
              CArchiveException::endOfFile)
        << "cut at " << n;
  EXPECT_TRUE(NoLeaksSoFar());
}

TEST_P(FailedRecordLoad, EveryCutLeavesALineLoadedInPlaceAsItWas) {
  const Record& r = GetParam();
  const Bytes full = StoreRecord(r, false);
  for (size_t n = 0; n < full.size(); ++n) {
    std::unique_ptr<MLine> into(r.arc ? new MArc(eLineCreateOwned) : new MLine(eLineCreateOwned));
    into->SetP(-5.0, 0.0);
    into->SetQ(5.0, 0.0);
    if (r.arc) static_cast<MArc*>(into.get())->SetR(-7.0);
    const Bytes before = Stored(*into);
    const Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
    EXPECT_EQ(LoadCause(cut, [&](CArchive& ar) { into->Serialize(ar); }), CArchiveException::endOfFile)
        << "cut at " << n;
    EXPECT_EQ(Stored(*into), before) << "cut at " << n;
    EXPECT_TRUE(into->OwnsEnd(0) && into->OwnsEnd(1));
  }
  EXPECT_TRUE(NoLeaksSoFar());
}

INSTANTIATE_TEST_SUITE_P(LinesAndArcs, FailedRecordLoad, testing::ValuesIn(kRecords),
                         [](const testing::TestParamInfo<Record>& i) { return std::string(i.param.name); });

TEST(FailedLoad, LineLoadedAgainKeepsAnOwnEndThatTheRecordRefersTo) {
  // The second record of one archive names the end that the first load gave
  // the line: the line keeps it (owned) rather than freeing what it now uses.
  MLine src(eLineCreateOwned);
  src.SetP(1.0, 1.0);
  src.SetQ(2.0, 1.0);
  MLine second(src.GetQ(), src.GetP());
  const Bytes bytes = Store([&](CArchive& ar) {
    src.Serialize(ar);
    second.Serialize(ar);
  });
  MLine into;
  Load(bytes, [&](CArchive& ar) {
    into.Serialize(ar);
    ASSERT_TRUE(into.OwnsEnd(0) && into.OwnsEnd(1));
    into.Serialize(ar);
  });
  ASSERT_NE(into.GetP(), nullptr);
  EXPECT_TRUE(into.GetP()->Is(2.0, 1.0));
  EXPECT_TRUE(into.GetQ()->Is(1.0, 1.0));
  EXPECT_TRUE(into.OwnsEnd(0) && into.OwnsEnd(1));  // freed with the line, once
}

TEST(FailedLoad, EveryCutListOfLinesSharingPointsFreesLinesAndPoints) {
  // Two lines that do not own their ends and share the joint point, after a
  // point read before the list that the first line refers to: a cut list
  // frees its lines and the points they created, not the earlier point.
  Point2D a(0.0, 0.0), b(1.0, 0.0), c(2.0, 1.0);
  MLine first(&a, &b), second(&b, &c);
  CObList list;
  list.AddTail(&first);
  list.AddTail(&second);
  const Bytes full = Store([&](CArchive& ar) {
    ar << &a;
    list.Serialize(ar);
  });
  const size_t pointRecord = 6 + 7 + 17;
  for (size_t n = pointRecord; n < full.size(); ++n) {
    CObList into;
    Point2D* before = nullptr;
    EXPECT_EQ(LoadCause(Bytes(full.begin(), full.begin() + static_cast<long>(n)),
                        [&](CArchive& ar) {
                          before = static_cast<Point2D*>(ar.ReadObject(RUNTIME_CLASS(Point2D)));
                          into.Serialize(ar);
                        }),
              CArchiveException::endOfFile)
        << "cut at " << n;
    EXPECT_TRUE(into.IsEmpty());
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(before->Is(0.0, 0.0));
    delete before;
  }
  EXPECT_TRUE(NoLeaksSoFar());
}

TEST(FailedLoad, CutPointLoadedInPlaceStaysAsItWas) {
  Point2D p(1.0, 2.0);
  const Bytes full = Stored(p);
  for (size_t n = 0; n < full.size(); ++n) {
    Point2D into(7.0, 8.0);
    EXPECT_EQ(LoadCause(Bytes(full.begin(), full.begin() + static_cast<long>(n)),
                        [&](CArchive& ar) { into.Serialize(ar); }),
              CArchiveException::endOfFile);
    EXPECT_TRUE(into.Is(7.0, 8.0)) << "cut at " << n;
  }
}

TEST(FailedLoad, CutColourSetStaysAsItWas) {
  ColorSet stored;
  stored.SetColor(0.1f, 0.2f, 0.3f, eColorSet0);
  stored.SetColor(0.6f, 0.5f, 0.4f, eColorSet1);
  const Bytes full = Store([&](CArchive& ar) { GLWriter(&ar).Serialize(stored); });
  for (size_t n = 0; n < full.size(); ++n) {
    ColorSet into;
    into.SetColor(0.9f, 0.9f, 0.0f, eColorSet1);
    const Bytes before = Store([&](CArchive& ar) { GLWriter(&ar).Serialize(into); });
    EXPECT_EQ(LoadCause(Bytes(full.begin(), full.begin() + static_cast<long>(n)),
                        [&](CArchive& ar) { GLWriter(&ar).Serialize(into); }),
              CArchiveException::endOfFile);
    EXPECT_EQ(Store([&](CArchive& ar) { GLWriter(&ar).Serialize(into); }), before) << "cut at " << n;
  }
}
