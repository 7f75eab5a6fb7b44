// Record tables and record sets: the field layout and its changes, typed
// access, reference fields, and the archive form with every way a load can
// fail leaving the table or set as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "scene/records/RecordSet.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/LeakCheck.h"

using namespace Ovo;

namespace {

using Bytes = std::vector<BYTE>;
using testutil::ArchiveCause;
using testutil::Load;
using testutil::NoLeaksSoFar;
using testutil::Store;

// A record set held by the test (never deleted by Release).
struct LocalSet : RecordSet {
  LocalSet() { SetByVal(true); }
};

// The table of the layout examples: double, single, long, short, string.
void AddExampleFields(DataSet& t) {
  const EDataType types[] = {eDataTypeDouble, eDataTypeSingle, eDataTypeLong, eDataTypeShort, eDataTypeString};
  for (EDataType type : types) ASSERT_EQ(t.InsertField(t.GetRecordSize(), type), S_OK);
  const char* names[] = {"d", "f", "l", "s", "text"};
  for (int i = 0; i < 5; ++i) ASSERT_EQ(t.SetFieldDescription(i, names[i]), S_OK);
}

std::vector<unsigned> Offsets(const DataSet& t) {
  std::vector<unsigned> out;
  for (int i = 0; i < t.GetRecordSize(); ++i) out.push_back(t.GetFieldInfo(i)->m_nOffset);
  return out;
}

std::vector<std::string> Descriptions(const DataSet& t) {
  std::vector<std::string> out;
  for (int i = 0; i < t.GetRecordSize(); ++i) out.emplace_back(static_cast<const char*>(t.GetFieldDescription(i)));
  return out;
}

// Reads a string that must be readable: any error code fails the test, so a result of "" means an
// empty value and not a refused read.
std::string StringAt(DataSet& t, unsigned long long record, int field) {
  CString text;
  EXPECT_EQ(t.GetStringAt(record, field, text), DataSet::eErrorNone);
  return static_cast<const char*>(text);
}

// Writes only what Serialize writes, without the class information that storing through << adds in
// front.
Bytes Stored(CObject& o) {
  return Store([&](CArchive& ar) { o.Serialize(ar); });
}

// Every proper prefix of a stored form, loaded in place into target, raises
// end-of-file and leaves target's stored form as it was.
void ExpectEveryTruncationLeaves(CObject& target, const Bytes& bytes) {
  const Bytes before = Stored(target);
  // Runs from the empty stream to one byte short of the full form; the full form would load and
  // change target.
  for (size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(ArchiveCause([&] { Load(cut, [&](CArchive& ar) { target.Serialize(ar); }); }),
              CArchiveException::endOfFile);
    EXPECT_EQ(Stored(target), before);
  }
}

}  // namespace

TEST(RecordTable, ExampleLayoutHasLength58AndRunningOffsets) {
  DataSet t;
  AddExampleFields(t);
  // The lengths add up without padding: 8 + 4 + 4 + 2 + 40 = 58, so the string starts at 18, right
  // after the short at 16.
  EXPECT_EQ(t.GetRecordLength(), 58);
  EXPECT_EQ(Offsets(t), (std::vector<unsigned>{0, 8, 12, 16, 18}));
  EXPECT_EQ(t.GetFieldSize(static_cast<unsigned short>(4)), 40);
  EXPECT_EQ(t.GetValueTableFieldOffset(4), 18);
  EXPECT_EQ(t.GetValueTableFieldOffset(0), 0);
}

TEST(RecordTable, InsertingAndDeletingALongFieldReshapesAndRestores) {
  DataSet t;
  AddExampleFields(t);
  const auto before = Descriptions(t);
  // The four bytes of the long move the fields behind it from 8, 12, 16 and 18 to 12, 16, 20 and
  // 22, and the length from 58 to 62; the deletion must undo all of it.
  ASSERT_EQ(t.InsertField(1, eDataTypeLong), S_OK);
  EXPECT_EQ(t.GetRecordLength(), 62);
  EXPECT_EQ(Offsets(t), (std::vector<unsigned>{0, 8, 12, 16, 20, 22}));
  EXPECT_EQ(t.GetFieldType(1), FieldInfo::eTypeLong);
  EXPECT_EQ(t.GetFieldDescription(0), CString("d"));
  EXPECT_EQ(t.GetFieldDescription(2), CString("f"));
  ASSERT_EQ(t.DeleteField(1), S_OK);
  EXPECT_EQ(t.GetRecordLength(), 58);
  EXPECT_EQ(Offsets(t), (std::vector<unsigned>{0, 8, 12, 16, 18}));
  EXPECT_EQ(Descriptions(t), before);
}

TEST(RecordTable, IndexChecksOfFieldOperations) {
  DataSet t;
  // Without fields the answer is kOiNoObject; once fields exist, an index outside them gives
  // kOiBadIndex instead.
  EXPECT_EQ(t.DeleteField(0), kOiNoObject);
  EXPECT_EQ(t.SetFieldSize(0, 10), kOiNoObject);
  AddExampleFields(t);
  EXPECT_EQ(t.InsertField(6, eDataTypeDouble), kOiBadIndex);
  EXPECT_EQ(t.DeleteField(5), kOiBadIndex);
  EXPECT_EQ(t.DeleteField(-1), kOiBadIndex);
  // These getters return the value itself and have no failure code, so an index outside the table
  // gives the text "Error" or the null type.
  EXPECT_EQ(t.GetFieldDescription(5), CString("Error"));
  EXPECT_EQ(t.GetFieldDescription(-1), CString("Error"));
  EXPECT_EQ(t.GetFieldType(5), FieldInfo::eTypeNull);
  int size = 0;
  EXPECT_EQ(t.GetFieldSize(4, nullptr), kOiBadArgument);
  EXPECT_EQ(t.GetFieldSize(5, &size), kOiBadIndex);
  EXPECT_EQ(t.GetFieldSize(0, &size), kOiBadArgument);  // not a string
  EXPECT_EQ(t.GetFieldSize(4, &size), S_OK);
  EXPECT_EQ(size, 40);
  EXPECT_EQ(t.SetFieldSize(0, 10), kOiBadArgument);
  EXPECT_EQ(t.SetFieldSize(9, 10), kOiBadIndex);
  EXPECT_EQ(t.SetFieldDescription(9, "x"), kOiBadIndex);
  // Appending at the count works.
  EXPECT_EQ(t.InsertField(5, eDataTypeShort), S_OK);
  EXPECT_EQ(t.GetRecordLength(), 60);
  // A record longer than 16 bits is refused.
  EXPECT_EQ(t.SetFieldSize(4, 65535), kOiBadArgument);
  // The other fields take 20 bytes, so the refused size would have given 65555, above 65535; the
  // old length must stand.
  EXPECT_EQ(t.GetRecordLength(), 60);
}

TEST(RecordTable, SetRecordSizeKeepsTheFirstFields) {
  DataSet t;
  AddExampleFields(t);
  t.SetRecordSize(2);
  EXPECT_EQ(Descriptions(t), (std::vector<std::string>{"d", "f"}));
  t.SetRecordSize(3);
  // A field added by growing is a double until it is set otherwise.
  EXPECT_EQ(t.GetFieldType(2), FieldInfo::eTypeDouble);
  t.SetRecordSize(0);
  EXPECT_EQ(t.GetRecordSize(), 0);
  EXPECT_EQ(t.GetRecordLength(), 0);
}

TEST(RecordTable, CopiesOwnTheirDescriptors) {
  DataSet t;
  AddExampleFields(t);
  {
    DataSet copy(t);
    // The copy is changed and then destroyed before t is looked at, so descriptors shared between
    // the two would show up as missing or freed.
    ASSERT_EQ(copy.DeleteField(0), S_OK);
    EXPECT_EQ(copy.GetRecordSize(), 4);
  }
  EXPECT_EQ(t.GetRecordSize(), 5);
  EXPECT_EQ(t.GetFieldDescription(0), CString("d"));
}

// ---------------------------------------------------------------- typed access

class RecordAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    AddExampleFields(set);
    ASSERT_EQ(set.InsertRecordAt(0), S_OK);
    ASSERT_EQ(set.InsertRecordAt(1), S_OK);
  }
  LocalSet set;
};

TEST_F(RecordAccess, NewRecordsHoldDefaults) {
  for (unsigned long long r = 0; r < 2; ++r) {
    EXPECT_EQ(set.GetDoubleAt(r, 0), 0.0);
    EXPECT_EQ(set.GetDoubleAt(r, 1), 0.0);
    EXPECT_EQ(set.GetLongAt(r, 2), 0u);
    EXPECT_EQ(set.GetLongAt(r, 3), 0u);
    EXPECT_EQ(StringAt(set, r, 4), "");
  }
}

TEST_F(RecordAccess, ValuesAreStoredAsTheFieldTypeHoldsThem) {
  ASSERT_EQ(set.SetDoubleAt(0, 1, 0.1), S_OK);
  // The field is a single, so 0.1 is rounded to float and widened again; a comparison with the
  // double 0.1 would fail.
  EXPECT_EQ(set.GetDoubleAt(0, 1), static_cast<double>(0.1f));
  ASSERT_EQ(set.SetLongAt(0, 3, -1), S_OK);
  // GetLongAt returns the bits as unsigned: -1 in the 16-bit field is 65535, with no sign
  // extension, and -2 in the 32-bit field below is 0xFFFFFFFE.
  EXPECT_EQ(set.GetLongAt(0, 3), 65535u);
  ASSERT_EQ(set.SetLongAt(0, 2, -2), S_OK);
  EXPECT_EQ(set.GetLongAt(0, 2), 0xFFFFFFFEu);
  const std::string long45(45, 'x');
  ASSERT_EQ(set.SetStringAt(1, 4, long45.c_str()), S_OK);
  // The 40-byte field keeps 39 characters and a terminator, and cuts the rest without an error.
  EXPECT_EQ(StringAt(set, 1, 4), std::string(39, 'x'));
  ASSERT_EQ(set.SetStringAt(1, 4, "short"), S_OK);
  EXPECT_EQ(StringAt(set, 1, 4), "short");
}

TEST_F(RecordAccess, WrongTypesAndFieldsAnswerTheirFailureValues) {
  EXPECT_EQ(set.SetDoubleAt(0, 2, 1.0), kOiBadArgument);
  EXPECT_EQ(set.SetLongAt(0, 0, 1), kOiBadArgument);
  EXPECT_EQ(set.SetStringAt(0, 0, "a"), kOiBadArgument);
  EXPECT_EQ(set.SetDoubleAt(0, 5, 1.0), kOiBadIndex);
  // This getter has no error code, so a wrong type and a missing field both read as the same
  // marker value.
  EXPECT_EQ(set.GetDoubleAt(0, 2), DataSet::kBadDouble);
  EXPECT_EQ(set.GetDoubleAt(0, 9), DataSet::kBadDouble);
  EXPECT_EQ(set.GetLongAt(0, 0), DataSet::kBadLong);
  // Filled beforehand to prove that a failed read leaves the caller's text alone. The three codes
  // below tell a wrong type, a missing field and a missing record apart.
  CString text("kept");
  EXPECT_EQ(set.GetStringAt(0, 0, text), DataSet::eErrorType);
  EXPECT_EQ(set.GetStringAt(0, 7, text), DataSet::eErrorField);
  EXPECT_EQ(set.GetStringAt(2, 4, text), DataSet::eErrorRecord);
  EXPECT_EQ(text, CString("kept"));
}

TEST_F(RecordAccess, RecordIndexIsComparedInAll64Bits) {
  // 2^32 has low 32 bits 0, which would name the first record.
  const unsigned long long beyond = 1ull << 32;
  EXPECT_EQ(set.GetError(beyond, 4, FieldInfo::eTypeString), DataSet::eErrorRecord);
  CString text("kept");
  EXPECT_EQ(set.GetStringAt(beyond, 4, text), DataSet::eErrorRecord);
  EXPECT_EQ(set.GetError(1, 4, FieldInfo::eTypeString), DataSet::eErrorNone);
}

TEST_F(RecordAccess, ValuesSurviveFieldInsertionDeletionAndResizing) {
  for (unsigned long long r = 0; r < 2; ++r) {
    ASSERT_EQ(set.SetDoubleAt(r, 0, 1.5 + static_cast<double>(r)), S_OK);
    ASSERT_EQ(set.SetDoubleAt(r, 1, 2.5), S_OK);
    ASSERT_EQ(set.SetLongAt(r, 2, 7 + static_cast<LONG>(r)), S_OK);
    ASSERT_EQ(set.SetLongAt(r, 3, 9), S_OK);
    ASSERT_EQ(set.SetStringAt(r, 4, r ? "second" : "first"), S_OK);
  }
  // The arguments are the current positions of the five original fields, which shift as fields
  // come and go; -1 skips a field that has been deleted.
  auto expectValues = [&](int d, int f, int l, int s, int text) {
    for (unsigned long long r = 0; r < 2; ++r) {
      SCOPED_TRACE(r);
      if (d >= 0) {
        EXPECT_EQ(set.GetDoubleAt(r, d), 1.5 + static_cast<double>(r));
      }
      if (f >= 0) {
        EXPECT_EQ(set.GetDoubleAt(r, f), 2.5);
      }
      if (l >= 0) {
        EXPECT_EQ(set.GetLongAt(r, l), 7u + r);
      }
      if (s >= 0) {
        EXPECT_EQ(set.GetLongAt(r, s), 9u);
      }
      if (text >= 0) {
        EXPECT_EQ(StringAt(set, r, text), r ? "second" : "first");
      }
    }
  };
  ASSERT_EQ(set.InsertField(1, eDataTypeLong), S_OK);
  // The new long sits at 1, so the double stays at 0 and the other four each move up by one.
  expectValues(0, 2, 3, 4, 5);
  EXPECT_EQ(set.GetLongAt(0, 1), 0u);
  // A string moved in front of the numbers grows and shrinks.
  ASSERT_EQ(set.InsertField(0, eDataTypeString), S_OK);
  ASSERT_EQ(set.SetStringAt(0, 0, "abcdefghij"), S_OK);
  ASSERT_EQ(set.SetFieldSize(0, 100), S_OK);
  // Field 1 starts where the string ends, so its offset follows the new size, 100.
  EXPECT_EQ(set.GetFieldInfo(1)->m_nOffset, 100u);
  expectValues(1, 3, 4, 5, 6);
  EXPECT_EQ(StringAt(set, 0, 0), "abcdefghij");
  // Four bytes hold three characters and the terminator, so "abcdefghij" becomes "abc", while the
  // fields behind it must move without a change in value.
  ASSERT_EQ(set.SetFieldSize(0, 4), S_OK);
  expectValues(1, 3, 4, 5, 6);
  EXPECT_EQ(StringAt(set, 0, 0), "abc");
  ASSERT_EQ(set.DeleteField(0), S_OK);
  ASSERT_EQ(set.DeleteField(1), S_OK);
  expectValues(0, 1, 2, 3, 4);
  ASSERT_EQ(set.DeleteField(0), S_OK);
  expectValues(-1, 0, 1, 2, 3);
}

TEST_F(RecordAccess, HandSetOffsetsOutsideTheRecordAreNotReached) {
  // Puts the 8-byte double at 56, so it would end at 64 in a record of 58 bytes; both the read and
  // the write must refuse it.
  set.SetFieldInfo(0, FieldInfo::eTypeDouble, 56, "d");
  EXPECT_EQ(set.GetDoubleAt(0, 0), DataSet::kBadDouble);
  EXPECT_EQ(set.SetDoubleAt(0, 0, 1.0), kOiNoObject);
}

// ---------------------------------------------------------------- reference fields

// A set whose records point, at offset 0 (the reference field's own place in
// the record), to a block holding a pointer to a string: field 0 is a
// reference string field read through that block.
class ReferenceField : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(set.InsertField(0, eDataTypeString), S_OK);
    // Turns the ordinary string field into a reference field; from then on the bytes in the record
    // are an address, not text.
    set.SetFieldInfoRef(0, FieldInfo::eTypeString, 0, 0, "name");
    ASSERT_EQ(set.InsertRecordAt(0), S_OK);
    const char* text = name;
    // The chain is built from its end: the block receives the address of name, then the record
    // receives the address of the block. The bytes are copied with memcpy because the block need
    // not be aligned for a pointer.
    std::memcpy(block, &text, sizeof text);
    void* blockAddress = block;
    std::memcpy(set.GetRecordRef(0), &blockAddress, sizeof blockAddress);
  }
  // Both steps of the chain must be known to the set: the 8-byte block with the pointer, and the
  // text it leads to.
  void Register() {
    set.RegisterReference(block, 8);
    set.RegisterReference(name, sizeof name);
  }
  LocalSet set;
  char name[8] = "label";
  // The block's address has a non-zero low byte, so that a byte written over
  // the pointer changes it.
  unsigned char storage[9] = {};
  // The ninth byte of storage leaves room to shift: if storage lies at an address ending in 00,
  // block starts one byte later, at an address ending in 01, and still has 8 bytes.
  unsigned char* block = storage + ((reinterpret_cast<std::uintptr_t>(storage) & 0xFF) == 0 ? 1 : 0);
};

TEST_F(ReferenceField, RegisteredReferencesAreFollowed) {
  Register();
  EXPECT_EQ(StringAt(set, 0, 0), "label");
  EXPECT_EQ(set.SetStringAt(0, 0, "other"), kOiNoObject);
  EXPECT_EQ(StringAt(set, 0, 0), "label");
}

TEST_F(ReferenceField, DefaultsLeaveTheBlockPointerAlone) {
  Register();
  // Writing the default of an ordinary string, an empty text, would put a zero into the first byte
  // at offset 0, where the low byte of the pointer lies.
  set.SetDefaults(0);
  EXPECT_EQ(StringAt(set, 0, 0), "label");
}

TEST_F(ReferenceField, UnregisteredPointersReadAsEmpty) {
  // An unregistered address is neither followed nor reported: StringAt expects eErrorNone and gets
  // an empty text.
  EXPECT_EQ(StringAt(set, 0, 0), "");
  set.RegisterReference(block, 8);
  EXPECT_EQ(StringAt(set, 0, 0), "");  // the string itself is not registered
}

TEST_F(ReferenceField, LoadedRecordsHoldNoStoredAddress) {
  Register();
  const Bytes bytes = Stored(set);
  LocalSet loaded;
  // The same blocks are readable in the new set: only a stored address
  // would lead there.
  loaded.RegisterReference(block, 8);
  loaded.RegisterReference(name, sizeof name);
  Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
  ASSERT_EQ(loaded.GetRecordCount(), 1u);
  EXPECT_EQ(StringAt(loaded, 0, 0), "");
  // Starts non-null so that the null must have come from the record, whose pointer bytes have to
  // be zero after a load.
  void* pointer = reinterpret_cast<void*>(1);
  std::memcpy(&pointer, loaded.GetRecordRef(0), sizeof pointer);
  EXPECT_EQ(pointer, nullptr);
}

// ---------------------------------------------------------------- archive

TEST(RecordTableArchive, TwoFieldsTakeTheCountAndTwelveBytesPerFieldAndText) {
  DataSet t;
  ASSERT_EQ(t.InsertField(0, eDataTypeDouble), S_OK);
  ASSERT_EQ(t.InsertField(1, eDataTypeString), S_OK);
  ASSERT_EQ(t.SetFieldDescription(0, "abc"), S_OK);
  const Bytes bytes = Stored(t);
  // 2 + (12 + 1 + 3) + (12 + 1 + 0)
  ASSERT_EQ(bytes.size(), 31u);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], FieldInfo::eTypeDouble);
  // The entry of the first field takes 16 bytes, from 2 to 17, so the second begins at 18 with its
  // type, and its offset follows at 19.
  EXPECT_EQ(bytes[18], FieldInfo::eTypeString);
  EXPECT_EQ(bytes[19], 8);  // offset of the string
  DataSet loaded;
  Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
  EXPECT_EQ(Stored(loaded), bytes);
  EXPECT_EQ(loaded.GetFieldDescription(0), CString("abc"));
  EXPECT_EQ(loaded.GetFieldSize(static_cast<unsigned short>(1)), 40);
}

TEST(RecordSetArchive, ThreeRecordsOfLength48RoundTrip) {
  LocalSet set;
  ASSERT_EQ(set.InsertField(0, eDataTypeDouble), S_OK);
  ASSERT_EQ(set.InsertField(1, eDataTypeString), S_OK);
  for (int r = 0; r < 3; ++r) {
    ASSERT_EQ(set.InsertRecordAt(r), S_OK);
    ASSERT_EQ(set.SetDoubleAt(static_cast<unsigned>(r), 0, r * 1.25), S_OK);
    ASSERT_EQ(set.SetStringAt(static_cast<unsigned>(r), 1, std::to_string(r).c_str()), S_OK);
  }
  // The qualified call stores the base part alone, which the set must write first, before its
  // record count and records.
  const Bytes tableBytes = Store([&](CArchive& ar) { set.DataSet::Serialize(ar); });
  const Bytes bytes = Stored(set);
  // Four bytes of record count, then three records of 8 + 40 = 48 bytes.
  ASSERT_EQ(bytes.size(), tableBytes.size() + 4 + 144);
  EXPECT_TRUE(std::equal(tableBytes.begin(), tableBytes.end(), bytes.begin()));
  EXPECT_EQ(bytes[tableBytes.size()], 3);
  LocalSet loaded;
  Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
  ASSERT_EQ(loaded.GetRecordCount(), 3u);
  for (unsigned r = 0; r < 3; ++r) {
    EXPECT_EQ(loaded.GetDoubleAt(r, 0), r * 1.25);
    EXPECT_EQ(StringAt(loaded, r, 1), std::to_string(r));
  }
}

TEST(RecordSetArchive, ReadObjectGivesARecordSetOwnedByTheCaller) {
  LocalSet set;
  ASSERT_EQ(set.InsertField(0, eDataTypeLong), S_OK);
  ASSERT_EQ(set.InsertRecordAt(0), S_OK);
  ASSERT_EQ(set.SetLongAt(0, 0, 42), S_OK);
  const Bytes bytes = Store([&](CArchive& ar) { ar << static_cast<CObject*>(&set); });
  RecordSet* loaded = nullptr;
  Load(bytes, [&](CArchive& ar) { ar >> loaded; });
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetRuntimeClass()->m_lpszClassName, std::string("RecordSet"));
  EXPECT_EQ(loaded->GetRuntimeClass()->m_wSchema, 0x80000013u);
  EXPECT_EQ(loaded->GetLongAt(0, 0), 42u);
  // The load hands over the object with one reference, so the caller's single Release deletes it.
  EXPECT_EQ(loaded->GetRefCount(), 1);
  EXPECT_EQ(loaded->Release(), 0u);
}

namespace {
// A set with records and a reference field, as stored.
void FillForArchive(RecordSet& set) {
  ASSERT_EQ(set.InsertField(0, eDataTypeDouble), S_OK);
  ASSERT_EQ(set.InsertField(1, eDataTypeString), S_OK);
  ASSERT_EQ(set.InsertField(2, eDataTypeShort), S_OK);
  ASSERT_EQ(set.SetFieldDescription(1, "name"), S_OK);
  for (int r = 0; r < 2; ++r) {
    ASSERT_EQ(set.InsertRecordAt(r), S_OK);
    ASSERT_EQ(set.SetStringAt(static_cast<unsigned>(r), 1, "value"), S_OK);
  }
}
}  // namespace

TEST(RecordSetArchive, EveryTruncationFailsAndLeavesTheSetAsItWas) {
  LocalSet source;
  FillForArchive(source);
  const Bytes bytes = Stored(source);
  LocalSet target;
  // The target differs from the source in layout, record count and value, so a partly applied load
  // would change its stored form.
  ASSERT_EQ(target.InsertField(0, eDataTypeLong), S_OK);
  ASSERT_EQ(target.InsertRecordAt(0), S_OK);
  ASSERT_EQ(target.SetLongAt(0, 0, 5), S_OK);
  ExpectEveryTruncationLeaves(target, bytes);
  EXPECT_TRUE(NoLeaksSoFar());
}

TEST(RecordSetArchive, EveryTruncationOfAnObjectRecordFreesTheNewSet) {
  LocalSet source;
  FillForArchive(source);
  const Bytes bytes = Store([&](CArchive& ar) { ar << static_cast<CObject*>(&source); });
  for (size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(ArchiveCause([&] {
                Load(cut, [&](CArchive& ar) {
                  RecordSet* s = nullptr;
                  ar >> s;
                  // With every cut the load is expected to throw, so this Release is not reached
                  // and the new set has to be freed by the load itself; the leak check at the end
                  // covers that.
                  if (s) s->Release();
                });
              }),
              CArchiveException::endOfFile);
  }
  EXPECT_TRUE(NoLeaksSoFar());
}

TEST(RecordTableArchive, EveryTruncationFailsAndLeavesTheTableAsItWas) {
  DataSet source;
  AddExampleFields(source);
  const Bytes bytes = Stored(source);
  DataSet target;
  ASSERT_EQ(target.InsertField(0, eDataTypeShort), S_OK);
  ExpectEveryTruncationLeaves(target, bytes);
}

namespace {
struct BadStream {
  const char* name;
  std::function<void(Bytes&)> corrupt;  // applied to a stored one-field set
  int cause;
};
// GoogleTest finds this function by argument lookup and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const BadStream& c, std::ostream* os) { *os << c.name; }

// Using memcpy allows the odd offsets in use, 3 and 15, and writes the value in the byte order of
// the machine.
void PutU32(Bytes& b, size_t at, unsigned v) { std::memcpy(b.data() + at, &v, 4); }

// Stored one-field set (a long, one record): count 2 bytes, type at 2,
// offset 3..6, flag 7, reference offset 8..11, size 12..13, text length 14,
// record count 15..18, record 19..22.
Bytes OneLongRecord() {
  LocalSet set;
  EXPECT_EQ(set.InsertField(0, eDataTypeLong), S_OK);
  EXPECT_EQ(set.InsertRecordAt(0), S_OK);
  return Stored(set);
}

class RecordSetBadStream : public ::testing::TestWithParam<BadStream> {};
}  // namespace

TEST_P(RecordSetBadStream, IsRefusedWithItsCauseAndTheSetUnchanged) {
  Bytes bytes = OneLongRecord();
  // The corrupting functions write at fixed offsets, so the test stops if the stored form has
  // another length.
  ASSERT_EQ(bytes.size(), 23u);
  GetParam().corrupt(bytes);
  LocalSet target;
  ASSERT_EQ(target.InsertField(0, eDataTypeDouble), S_OK);
  ASSERT_EQ(target.InsertRecordAt(0), S_OK);
  ASSERT_EQ(target.SetDoubleAt(0, 0, 3.0), S_OK);
  const Bytes before = Stored(target);
  EXPECT_EQ(ArchiveCause([&] { Load(bytes, [&](CArchive& ar) { target.Serialize(ar); }); }), GetParam().cause);
  EXPECT_EQ(Stored(target), before);
  EXPECT_TRUE(NoLeaksSoFar());
}

// The stored set has one field and one record of 4 bytes. Count bytes 00 80 are 0x8000, or 32768
// fields; 00 10 are 4096, far more than the 21 bytes left can describe. An offset of 2 makes the
// long end at 6 in a 4-byte record, and a set reference flag needs 8 bytes for the pointer where 4
// exist. The last case zeroes the type while the record count stays 1. Data that runs out gives
// endOfFile, an impossible layout badIndex.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordSetBadStream,
    ::testing::Values(
        // 0x8000 fields read as a signed count would be negative.
        BadStream{"FieldCountAbove32767", [](Bytes& b) { b[0] = 0x00; b[1] = 0x80; }, CArchiveException::badIndex},
        BadStream{"FieldCountLargerThanTheStream", [](Bytes& b) { b[0] = 0x00; b[1] = 0x10; },
                  CArchiveException::endOfFile},
        BadStream{"RecordCountLargerThanTheStream", [](Bytes& b) { PutU32(b, 15, 0xFFFFFFFFu); },
                  CArchiveException::endOfFile},
        BadStream{"FieldOutsideTheRecord", [](Bytes& b) { PutU32(b, 3, 2); }, CArchiveException::badIndex},
        BadStream{"ReferencePointerOutsideTheRecord", [](Bytes& b) { b[7] = 1; },
                  CArchiveException::badIndex},
        BadStream{"RecordsWithoutLength", [](Bytes& b) { b[2] = 0; }, CArchiveException::badIndex}),
    [](const ::testing::TestParamInfo<BadStream>& p) { return std::string(p.param.name); });

TEST(RecordSetArchive, ATableOfAnotherLengthIsNotLoadedOverRecords) {
  DataSet longer;
  AddExampleFields(longer);
  const Bytes bytes = Stored(longer);
  LocalSet target;
  ASSERT_EQ(target.InsertField(0, eDataTypeLong), S_OK);
  ASSERT_EQ(target.InsertRecordAt(0), S_OK);
  const Bytes before = Stored(target);
  // Only the table part is loaded here; a layout of 58 bytes over a record of 4 would let fields
  // reach past the record's memory.
  EXPECT_EQ(ArchiveCause([&] { Load(bytes, [&](CArchive& ar) { target.DataSet::Serialize(ar); }); }),
            CArchiveException::badIndex);
  EXPECT_EQ(Stored(target), before);
  // Without records the table takes any layout.
  ASSERT_EQ(target.RemoveRecordAt(0), S_OK);
  Load(bytes, [&](CArchive& ar) { target.DataSet::Serialize(ar); });
  EXPECT_EQ(target.GetRecordLength(), 58);
}

TEST(RecordSetArchive, LoadingOverRecordsFreesThem) {
  const Bytes bytes = OneLongRecord();
  LocalSet target;
  ASSERT_EQ(target.InsertField(0, eDataTypeDouble), S_OK);
  for (int r = 0; r < 3; ++r) ASSERT_EQ(target.InsertRecordAt(r), S_OK);
  Load(bytes, [&](CArchive& ar) { target.Serialize(ar); });
  EXPECT_EQ(target.GetRecordCount(), 1u);
  EXPECT_EQ(target.GetFieldType(0), FieldInfo::eTypeLong);
  EXPECT_TRUE(NoLeaksSoFar());
}

TEST(RecordArray, CreateRecordsFreesWhatTheSlotsHeld) {
  PtrArrayOI a;
  a.SetByVal(true);
  ASSERT_EQ(a.InsertField(0, eDataTypeLong), S_OK);
  ASSERT_EQ(a.AddRecord(), 0);
  ASSERT_EQ(a.AddRecord(), 1);
  ASSERT_EQ(a.SetLongAt(0, 0, 3), S_OK);
  // Both slots already hold a record; CreateRecords has to free each old one as it puts a new
  // default record in place, so the 3 is gone and nothing leaks.
  a.CreateRecords();
  EXPECT_EQ(a.GetLongAt(0, 0), 0u);
  EXPECT_TRUE(NoLeaksSoFar());
}

TEST(RecordArray, AddRecordWithoutLengthAnswersNoRecord) {
  PtrArrayOI a;
  a.SetByVal(true);
  // No fields means a record length of 0, so there is nothing to add.
  EXPECT_EQ(a.AddRecord(), PtrArrayOI::kNoRecord);
  // Here the record length is 4, and it is the missing array that stops AddRecord.
  PtrArrayOI none(nullptr);
  none.SetByVal(true);
  ASSERT_EQ(none.InsertField(0, eDataTypeLong), S_OK);
  EXPECT_EQ(none.AddRecord(), PtrArrayOI::kNoRecord);
}
