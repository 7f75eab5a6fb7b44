// Archive loading of record tables and record sets. The first byte chooses
// the way (its low two bits): a record set loading in place, a table loading
// in place, or ReadObject asked for a record set. A failed in-place load must
// leave the stored form unchanged; a failed ReadObject must free what it
// made. A complete load must store again to a form that loads back to the
// same bytes, and every typed read and field change on it must stay inside
// its records.
#include "FuzzSupport.h"
#include "scene/records/RecordSet.h"

using namespace Ovo;

namespace {

struct LocalSet : RecordSet {
  LocalSet() { SetByVal(true); }
};

// A set in a known state: (double, string, short) with two records.
void Fill(RecordSet& set) {
  set.InsertField(0, eDataTypeDouble);
  set.InsertField(1, eDataTypeString);
  set.InsertField(2, eDataTypeShort);
  set.SetFieldDescription(1, "name");
  for (int r = 0; r < 2; ++r) {
    set.InsertRecordAt(r);
    set.SetDoubleAt(static_cast<unsigned>(r), 0, 0.5 * r);
    set.SetStringAt(static_cast<unsigned>(r), 1, "kept");
    set.SetLongAt(static_cast<unsigned>(r), 2, r);
  }
}

// Reads every field of every record and reshapes the table.
void Exercise(RecordSet& set) {
  const unsigned long long count = set.GetRecordCount();
  for (unsigned long long r = 0; r < count && r < 64; ++r) {
    for (int f = 0; f < set.GetRecordSize() && f < 64; ++f) {
      CString text;
      (void)set.GetDoubleAt(r, f);
      (void)set.GetLongAt(r, f);
      (void)set.GetStringAt(r, f, text);
      (void)set.SetStringAt(r, f, "a somewhat longer text than most fields hold");
    }
  }
  if (set.GetRecordSize() > 0 && set.GetRecordSize() < 64) {
    set.InsertField(0, eDataTypeString);
    set.SetFieldSize(0, 3);
    set.DeleteField(set.GetRecordSize() - 1);
  }
}

fuzz::Bytes Stored(CObject& o) {
  return fuzz::StoreArchive([&](CArchive& ar) { o.Serialize(ar); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int way = data[0] & 3;
  ++data;
  --size;

  if (way == 2) {
    RecordSet* set = nullptr;
    if (!fuzz::LoadArchive(data, size, [&](CArchive& ar) { ar >> set; })) return 0;
    if (!set) return 0;
    FUZZ_CHECK(set->IsKindOf(RUNTIME_CLASS(RecordSet)));
    Exercise(*set);
    set->Release();
    return 0;
  }

  if (way == 1) {
    DataSet table;
    table.InsertField(0, eDataTypeLong);
    const fuzz::Bytes before = Stored(table);
    if (!fuzz::LoadArchive(data, size, [&](CArchive& ar) { table.Serialize(ar); })) {
      FUZZ_CHECK(Stored(table) == before);
      return 0;
    }
    const fuzz::Bytes after = Stored(table);
    DataSet again;
    FUZZ_CHECK(fuzz::LoadArchive(after.data(), after.size(), [&](CArchive& ar) { again.Serialize(ar); }));
    FUZZ_CHECK(Stored(again) == after);
    return 0;
  }

  LocalSet set;
  Fill(set);
  const fuzz::Bytes before = Stored(set);
  if (!fuzz::LoadArchive(data, size, [&](CArchive& ar) { set.Serialize(ar); })) {
    FUZZ_CHECK(Stored(set) == before);
    return 0;
  }
  const fuzz::Bytes after = Stored(set);
  LocalSet again;
  FUZZ_CHECK(fuzz::LoadArchive(after.data(), after.size(), [&](CArchive& ar) { again.Serialize(ar); }));
  FUZZ_CHECK(Stored(again) == after);
  Exercise(set);
  return 0;
}
