// Lists of strip-line intersection records: ordering along the line (equal
// parameters in reverse of their input), removal of records off a segment,
// collinear records, and the ranges of the line inside the strip's area.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include "geometry/strips/LineStripLineIntersContext.h"

using namespace Ovo;

namespace {

// A list of records with the given line parameters and crossing sides.
struct Records {
  // The list holds raw pointers, and the records stay owned by this struct until its destructor
  // releases them. A test that takes a record out of the list must delete it itself.
  IntersList list;
  Records(std::initializer_list<std::pair<double, int>> recs) {
    for (const auto& [s, side] : recs) {
      auto* r = new LinesSingleIntersInfo;
      r->m_params[1] = s;
      r->m_nCrossingSide = side;
      list.AddTail(r);
    }
  }
  ~Records() { list.ReleaseAll(); }
  // The index counts current positions, so it shifts once a record is removed; keep the pointer if
  // a record is needed after that.
  LinesSingleIntersInfo* At(int i) const { return list.GetAt(list.FindIndex(i)); }
};

TEST(StripLineLists, SortByLinePutsEqualParametersInReverseOrder) {
  Records src{{2, 1}, {1, 0}, {1, 1}};
  // Pointers are kept because both records have parameter 1, and it is their identity that shows
  // which came first in the input.
  LinesSingleIntersInfo* first1 = src.At(1);
  LinesSingleIntersInfo* second1 = src.At(2);
  IntersList dst;
  LineStripLineIntersContext::SortByLine(src.list, nullptr, nullptr, dst);
  ASSERT_EQ(dst.GetCount(), 3);
  EXPECT_EQ(dst.GetAt(dst.FindIndex(0)), second1);
  EXPECT_EQ(dst.GetAt(dst.FindIndex(1)), first1);
  EXPECT_EQ(dst.GetAt(dst.FindIndex(2))->m_params[1], 2);
  // A sub-range of src only.
  LineStripLineIntersContext::SortByLine(src.list, src.list.FindIndex(1), src.list.FindIndex(1), dst);
  // dst held three records before this call, so a count of one shows that the sort replaces its
  // contents rather than appending.
  ASSERT_EQ(dst.GetCount(), 1);
  EXPECT_EQ(dst.GetHead(), first1);
  dst.RemoveAll();  // the records belong to src
}

TEST(StripLineLists, RemoveExternalKeepsRecordsOnTheSegment) {
  Records l{{0, 1}, {-1, 1}, {3, 0}};
  l.At(0)->m_locations[1] = MLine::eLocnAtP;
  l.At(1)->m_locations[1] = MLine::eLocnBeforeP;
  l.At(2)->m_locations[1] = MLine::eLocnBeyondQ;
  // Both pointers are taken before the call, since afterwards the list has one record and they
  // can't be reached through it.
  LinesSingleIntersInfo* before = l.At(1);
  LinesSingleIntersInfo* beyond = l.At(2);
  EXPECT_TRUE(LineStripLineIntersContext::RemoveExternalSegmentIntersections(1, l.list));
  ASSERT_EQ(l.list.GetCount(), 1);
  EXPECT_EQ(l.At(0)->m_locations[1], MLine::eLocnAtP);
  delete before;  // removed, not deleted
  delete beyond;
}

TEST(StripLineLists, FindNextCollinearInBothDirections) {
  Records l{{0, 1}, {1, -1}, {2, -1}, {3, 0}};
  // Records 1 and 2, with side -1, bound the collinear part; this mark makes record 1 its start.
  l.At(1)->m_nCollinearStart = 1;
  bool starts = false;
  POSITION p = LineStripLineIntersContext::FindNextCollinear(l.list, true, true, nullptr, starts);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(l.list.GetAt(p), l.At(1));
  EXPECT_TRUE(starts);
  // The search now comes from the tail: record 3 has side 0 and is passed over, and record 2
  // matches but carries no start mark.
  p = LineStripLineIntersContext::FindNextCollinear(l.list, true, false, nullptr, starts);
  EXPECT_EQ(l.list.GetAt(p), l.At(2));
  EXPECT_FALSE(starts);
  // With the first flag false the search wants a record that is not collinear, so from record 1 it
  // passes record 2 and stops at 3.
  p = LineStripLineIntersContext::FindNextCollinear(l.list, false, true, l.list.FindIndex(1), starts);
  EXPECT_EQ(l.list.GetAt(p), l.At(3));
  Records none{{0, 1}, {1, 0}};
  EXPECT_EQ(LineStripLineIntersContext::FindNextCollinear(none.list, true, true, nullptr, starts), nullptr);
}

// Side 1 enters the area, 0 leaves it and -1 does neither. Leaving first means the line was inside
// from -1e307, and entering last leaves the range open up to 1e307.
struct RangeCase {
  const char* name;
  std::vector<std::pair<double, int>> recs;  // parameter, crossing side
  std::vector<std::pair<double, double>> ranges;
};

[[maybe_unused]] void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

TEST(StripLineLists, CrossingsBecomeRangesInside) {
  const RangeCase cases[] = {
      {"through_a_square", {{1, 1}, {3, 0}}, {{1, 3}}},
      {"starting_inside", {{1, 0}, {3, 1}, {5, 0}}, {{-1e307, 1}, {3, 5}}},
      {"ending_inside", {{1, 1}, {2, 0}, {4, 1}}, {{1, 2}, {4, 1e307}}},
      {"unpaired_touch_adds_nothing", {{1, 1}, {2, 0}, {4, -1}}, {{1, 2}}},
  };
  for (const RangeCase& c : cases) {
    IntersList l;
    for (const auto& [s, side] : c.recs) {
      auto* r = new LinesSingleIntersInfo;
      r->m_params[1] = s;
      r->m_nCrossingSide = side;
      l.AddTail(r);
    }
    SetR1 set;
    ASSERT_TRUE(LineStripLineIntersContext::IntersectionsToSet(l, set)) << c.name;
    ASSERT_EQ(set.GetSize(), static_cast<int>(c.ranges.size())) << c.name;
    for (int i = 0; i < set.GetSize(); ++i) {
      EXPECT_EQ(set.GetAt(i).GetMin(), c.ranges[i].first) << c.name << " range " << i;
      EXPECT_EQ(set.GetAt(i).GetMax(), c.ranges[i].second) << c.name << " range " << i;
    }
    // Between two positions, united into what the set holds.
    SetR1 more;
    // This range lies beyond the parameters of all the cases, so it must survive as a separate one
    // beside whatever AddRanges adds.
    more.Unite(RangeR1(100, 101));
    TulPair<POSITION> between;
    between.first = l.GetHeadPosition();
    between.second = l.FindIndex(1);
    EXPECT_TRUE(LineStripLineIntersContext::AddRanges(l, more, between, nullptr)) << c.name;
    EXPECT_GE(more.GetSize(), 2) << c.name;
    l.ReleaseAll();
  }
  IntersList empty;
  SetR1 set;
  EXPECT_FALSE(LineStripLineIntersContext::IntersectionsToSet(empty, set));
}

TEST(StripLineLists, CollinearRangeIsOrdered) {
  // The parameters are given in descending order, 5 then 2, yet the range must come out as 2 to 5.
  Records l{{5, -1}, {2, -1}};
  SetR1 set;
  LineStripLineIntersContext::AddCollinearRange(l.list, set, nullptr, nullptr);
  ASSERT_EQ(set.GetSize(), 1);
  EXPECT_EQ(set.GetAt(0).GetMin(), 2);
  EXPECT_EQ(set.GetAt(0).GetMax(), 5);
}

}  // namespace
