// The class library's archive: value and string forms, object tables,
// schemas, every truncation and corruption of a stream, and clean-up on failure.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/afxwin.h"
#include "tests/support/ArchiveBytes.h"

namespace afx_archive_test {

// Record shape of a point: two doubles and a mark byte.
class TstPoint : public CObject {
  DECLARE_SERIAL(TstPoint)
 public:
  // Both constructors count up and the destructor counts down, and copying is deleted, so s_nLive
  // is the exact number of living points. The leak checks compare it with the objects a test
  // itself still holds.
  TstPoint() { ++s_nLive; }
  TstPoint(double x, double y) : m_x(x), m_y(y) { ++s_nLive; }
  TstPoint(const TstPoint&) = delete;
  TstPoint& operator=(const TstPoint&) = delete;
  ~TstPoint() override { --s_nLive; }
  static inline int s_nLive = 0;
  // Loading must read the fields in the order they were stored. A point's fields take 8 + 8 + 1 =
  // 17 bytes, a figure the size calculations below rely on.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_x << m_y << m_cMark;
    } else {
      // The archive gives the schema out once per setting, so it is kept in a field for the tests
      // to inspect later.
      m_nLoadedSchema = ar.GetObjectSchema();
      ar >> m_x >> m_y >> m_cMark;
    }
  }
  double m_x = 0, m_y = 0;
  BYTE m_cMark = 0x31;
  UINT m_nLoadedSchema = 0;
};

// Record shape of a line: a flag byte and two point references. The line
// owns its points (deleting a shared end once).
class TstLine : public CObject {
  DECLARE_SERIAL(TstLine)
 public:
  TstLine() { ++s_nLive; }
  TstLine(const TstLine&) = delete;
  TstLine& operator=(const TstLine&) = delete;
  ~TstLine() override {
    // The comparison must come before either delete. With a shared end only the second delete
    // runs; with null ends both are harmless.
    if (m_q != m_p) delete m_q;
    delete m_p;
    --s_nLive;
  }
  static inline int s_nLive = 0;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_cFlag;
      ar.WriteObject(m_p);
      ar.WriteObject(m_q);
    } else {
      ar >> m_cFlag;
      // One end is read through ReadObject with an explicit class and the other through the typed
      // operator, so both ways of reading are exercised by each line.
      m_p = static_cast<TstPoint*>(ar.ReadObject(RUNTIME_CLASS(TstPoint)));
      ar >> m_q;
    }
  }
  BYTE m_cFlag = 0;
  TstPoint* m_p = nullptr;
  TstPoint* m_q = nullptr;
};

// Without a versionable schema: only schema 2 loads.
class TstFixed : public CObject {
  DECLARE_SERIAL(TstFixed)
};

// An object with an empty record.
class TstLeaf : public CObject {
  DECLARE_SERIAL(TstLeaf)
};

// The low part, 19, is what reaches the stream, as 0x13 0x00; the VERSIONABLE_SCHEMA flag is not
// stored.
IMPLEMENT_SERIAL(TstPoint, CObject, VERSIONABLE_SCHEMA | 19)
IMPLEMENT_SERIAL(TstLine, CObject, VERSIONABLE_SCHEMA | 19)
IMPLEMENT_SERIAL(TstFixed, CObject, 2)
IMPLEMENT_SERIAL(TstLeaf, CObject, 1)

using Bytes = std::vector<BYTE>;

using testutil::Append;
using testutil::AppendDouble;
using testutil::ArchiveCause;
using testutil::Load;
using testutil::Store;


Bytes GoldenLine(bool shared) {
  Bytes b;
  Append(b, {0xFF, 0xFF, 0x13, 0x00, 0x07, 0x00});
  Append(b, "TstLine");
  // The leading 0x00 is the line's flag byte; the point's class record starts after it.
  Append(b, {0x00, 0xFF, 0xFF, 0x13, 0x00, 0x08, 0x00});
  Append(b, "TstPoint");
  AppendDouble(b, 1.5);
  AppendDouble(b, -2.0);
  Append(b, {0x31});
  if (shared) {
    // The word 0x0004 refers back to object 4, the first point, so no fields follow.
    Append(b, {0x04, 0x00});
  } else {
    // The word 0x8003 is the class bit 0x8000 plus class index 3: a new object of a known class,
    // followed by its own fields.
    Append(b, {0x03, 0x80});
    AppendDouble(b, 3.0);
    AppendDouble(b, 4.25);
    Append(b, {0x31});
  }
  return b;
}

Bytes StoreLine(bool shared) {
  TstLine line;
  // The points are on the heap because the line's destructor deletes them; the line itself can
  // live on the stack.
  line.m_p = new TstPoint(1.5, -2.0);
  line.m_q = shared ? line.m_p : new TstPoint(3.0, 4.25);
  return Store([&](CArchive& ar) { ar << &line; });
}

}  // namespace afx_archive_test
using namespace afx_archive_test;

// Comparing with handmade bytes catches a format change that a store and load round trip would
// hide, since both directions could change together.
TEST(Archive, ObjectRecordsMatchTheClassLibraryBytes) {
  EXPECT_EQ(StoreLine(false), GoldenLine(false));
  EXPECT_EQ(StoreLine(true), GoldenLine(true));
}

TEST(Archive, LoadRestoresObjectsAndSharedReferences) {
  for (bool shared : {false, true}) {
    Load(GoldenLine(shared), [&](CArchive& ar) {
      TstLine* line = nullptr;
      ar >> line;
      // Ownership is taken before the first ASSERT, which returns from the lambda on failure, so
      // the line and its points are freed on that path too.
      std::unique_ptr<TstLine> owner(line);
      ASSERT_NE(line, nullptr);
      ASSERT_NE(line->m_p, nullptr);
      ASSERT_NE(line->m_q, nullptr);
      EXPECT_EQ(line->m_p->m_x, 1.5);
      EXPECT_EQ(line->m_p->m_y, -2.0);
      EXPECT_EQ(line->m_p->m_cMark, 0x31);
      EXPECT_EQ(line->m_p->m_nLoadedSchema, 19u);
      // Pointer identity, not equal coordinates, shows whether the second end was resolved as a
      // reference or created as a new point.
      EXPECT_EQ(line->m_p == line->m_q, shared);
      if (!shared) {
        EXPECT_EQ(line->m_q->m_y, 4.25);
      }
      // Nothing may be left over, which proves the loader consumed exactly the record.
      EXPECT_EQ(ar.GetBytesLeft(), 0u);
    });
  }
}

TEST(Archive, SecondTopLevelObjectUsesClassAndObjectReferences) {
  TstPoint shared(7, 8);
  TstLine a, b;
  // Both lines borrow a point that lives on the stack. Their destructors would delete it, so the
  // pointers are set back to null once the bytes have been stored.
  a.m_p = &shared;
  b.m_p = &shared;
  const Bytes bytes = Store([&](CArchive& ar) {
    ar << &a << &b << static_cast<CObject*>(nullptr);
  });
  // Line a: class 1, object 2, point class 3, point 4, null end.
  // Line b: class reference 0x8001, object 5, reference to point 4, null end.
  const size_t lineA = 6 + 7 + 1 + 6 + 8 + 17 + 2;
  ASSERT_EQ(bytes.size(), lineA + 2 + 1 + 2 + 2 + 2);
  EXPECT_EQ(bytes[lineA - 2], 0x00);  // a's null end
  const Bytes tail(bytes.begin() + static_cast<long>(lineA), bytes.end());
  // Read as 0x8001 for the class, 0x00 for the flag, 0x0004 for the shared point, then 0x0000 for
  // the null end and 0x0000 for the null object.
  EXPECT_EQ(tail, (Bytes{0x01, 0x80, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}));
  a.m_p = b.m_p = nullptr;

  Load(bytes, [&](CArchive& ar) {
    TstLine *la = nullptr, *lb = nullptr;
    // Starts non-null so that the check for null proves the load wrote to it.
    CObject* none = &shared;
    ar >> la >> lb >> none;
    ASSERT_TRUE(la && lb);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(la->m_p, lb->m_p);
    EXPECT_EQ(la->m_p->m_x, 7);
    lb->m_p = nullptr;  // owned by la
    delete la;
    delete lb;
  });
}

TEST(Archive, EveryTruncationRaisesEndOfFileWithoutLeaks) {
  for (bool shared : {false, true}) {
    const Bytes full = GoldenLine(shared);
    // Tries every proper prefix, from the empty stream to one byte short: 47 cuts for the shared
    // line and 64 for the other.
    for (size_t n = 0; n < full.size(); ++n) {
      const Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
      const int cause = ArchiveCause([&] {
        Load(cut, [](CArchive& ar) {
          TstLine* line = nullptr;
          ar >> line;
          // Reached only if the load returns normally. When it throws, line was never handed over,
          // so freeing partial objects is up to the archive, and the live counts check that it
          // does.
          delete line;
        });
      });
      EXPECT_EQ(cause, CArchiveException::endOfFile) << "cut at " << n;
      // Whatever the failed load created has been deleted again.
      EXPECT_EQ(TstLine::s_nLive, 0) << "cut at " << n;
      EXPECT_EQ(TstPoint::s_nLive, 0) << "cut at " << n;
    }
  }
}

TEST(Archive, CorruptRecordsRaiseTheirCause) {
  struct Case {
    const char* what;
    Bytes bytes;
    int cause;
  };
  Bytes unknown = GoldenLine(false);
  // The name starts at offset 6, after the tag, schema and length, so index 8 is its third letter.
  unknown[8] = 'X';  // "TsXLine"
  Bytes longName;
  // Announces a name of 0x7FFF characters with none following. The expected cause is badClass and
  // not endOfFile, so the length has to be rejected before the name is read.
  Append(longName, {0xFF, 0xFF, 0x01, 0x00, 0xFF, 0x7F});
  Bytes refBeyond;
  // Index 5 in a stream that has defined nothing yet. The next record does the same in the long
  // form: the tag 0x7FFF followed by the 32-bit index 0x00010000.
  Append(refBeyond, {0x05, 0x00});
  Bytes bigRefBeyond;
  Append(bigRefBeyond, {0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00});
  Bytes classRefBeyond;
  Append(classRefBeyond, {0x02, 0x80});
  Bytes lineThenClassAsObject = GoldenLine(true);
  // The shared line ends in the word 0x0004, so changing its low byte redirects the second end to
  // index 3, the TstPoint class.
  lineThenClassAsObject.end()[-2] = 0x03;  // the second end refers to class index 3
  Bytes lineThenObjectAsClass = GoldenLine(false);
  lineThenObjectAsClass[lineThenObjectAsClass.size() - 18] = 0x02;  // class reference 0x8002: an object
  Bytes lineThenLineAsPoint = GoldenLine(true);
  // Index 2 exists and is an object, but a TstLine where a TstPoint is wanted, so the cause is
  // badClass and not badIndex.
  lineThenLineAsPoint.end()[-2] = 0x02;  // the second end refers to the line itself
  Bytes fixedWrongSchema;
  // The stream says schema 3 while TstFixed is declared with exactly 2.
  Append(fixedWrongSchema, {0xFF, 0xFF, 0x03, 0x00, 0x08, 0x00});
  Append(fixedWrongSchema, "TstFixed");
  const Case cases[] = {
      {"unknown class name", unknown, CArchiveException::badClass},
      {"class name too long", longName, CArchiveException::badClass},
      {"object reference beyond the count", refBeyond, CArchiveException::badIndex},
      {"big object reference beyond the count", bigRefBeyond, CArchiveException::badIndex},
      {"class reference beyond the count", classRefBeyond, CArchiveException::badIndex},
      {"object reference to a class", lineThenClassAsObject, CArchiveException::badIndex},
      {"class reference to an object", lineThenObjectAsClass, CArchiveException::badIndex},
      {"object reference of the wrong class", lineThenLineAsPoint, CArchiveException::badClass},
      {"schema mismatch of a fixed class", fixedWrongSchema, CArchiveException::badSchema},
  };
  for (const Case& c : cases) {
    const int cause = ArchiveCause([&] {
      Load(c.bytes, [](CArchive& ar) {
        // Reading as a plain CObject keeps the outermost type check from failing first, so the
        // cause comes from the damaged part of the record.
        CObject* o = nullptr;
        ar >> o;
        delete o;
      });
    });
    EXPECT_EQ(cause, c.cause) << c.what;
  }
}

// The same line record is refused when a TstPoint is requested and accepted when CObject is. The
// requested class is only a bound: the object created is still a TstLine.
TEST(Archive, LoadedClassMustDeriveFromTheRequestedOne) {
  const int cause = ArchiveCause([&] {
    Load(GoldenLine(false), [](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(TstPoint)); });
  });
  EXPECT_EQ(cause, CArchiveException::badClass);
  Load(GoldenLine(false), [](CArchive& ar) {
    CObject* o = ar.ReadObject(RUNTIME_CLASS(CObject));
    EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(TstLine)));
    delete o;
  });
}

TEST(Archive, VersionableClassAcceptsOtherSchemasAndReportsThem) {
  Bytes b;
  // Schema 5 differs from the declared 19, which a versionable class must tolerate and report.
  Append(b, {0xFF, 0xFF, 0x05, 0x00, 0x08, 0x00});
  Append(b, "TstPoint");
  AppendDouble(b, 1);
  AppendDouble(b, 2);
  // After the mark 0x40 comes 0x8001, a reference to class 1. It carries no schema, so the second
  // point can only get its 5 from what the archive remembered for the class.
  Append(b, {0x40, 0x01, 0x80});  // mark, then a second point of the same class
  AppendDouble(b, 3);
  AppendDouble(b, 4);
  Append(b, {0x41});
  Load(b, [](CArchive& ar) {
    std::unique_ptr<CObject> p(ar.ReadObject(RUNTIME_CLASS(TstPoint)));
    std::unique_ptr<CObject> q(ar.ReadObject(RUNTIME_CLASS(TstPoint)));
    EXPECT_EQ(static_cast<TstPoint*>(p.get())->m_nLoadedSchema, 5u);
    EXPECT_EQ(static_cast<TstPoint*>(q.get())->m_nLoadedSchema, 5u);  // kept with the class
    EXPECT_EQ(static_cast<TstPoint*>(q.get())->m_cMark, 0x41);
    EXPECT_EQ(ar.GetObjectSchema(), static_cast<UINT>(-1));  // outside any object
  });
  Bytes fixed;
  Append(fixed, {0xFF, 0xFF, 0x02, 0x00, 0x08, 0x00});
  Append(fixed, "TstFixed");
  Load(fixed, [](CArchive& ar) {
    std::unique_ptr<CObject> f(ar.ReadObject(RUNTIME_CLASS(TstFixed)));
    EXPECT_TRUE(f->IsKindOf(RUNTIME_CLASS(TstFixed)));
  });
}

TEST(Archive, GetObjectSchemaAnswersOnce) {
  CMemFile file;
  CArchive ar(&file, CArchive::load);
  // Sets the schema directly, with no object involved. The first query returns it and resets it,
  // so the second yields the "no schema" value.
  ar.SetObjectSchema(19);
  EXPECT_EQ(ar.GetObjectSchema(), 19u);
  EXPECT_EQ(ar.GetObjectSchema(), static_cast<UINT>(-1));
}

// A short reference is one word, in which 0x8000 marks a class and 0x7FFF announces the long form.
// The largest index that fits is therefore 0x7FFE, and enough leaves are stored to pass that
// limit.
TEST(Archive, IndicesFrom0x7FFFUseTheLongTag) {
  constexpr int kLeaves = 0x8000;  // class 1, leaf i has index i + 2
  std::vector<std::unique_ptr<TstLeaf>> leaves;
  for (int i = 0; i < kLeaves; ++i) leaves.push_back(std::make_unique<TstLeaf>());
  TstPoint a(1, 2), b(3, 4);
  const Bytes bytes = Store([&](CArchive& ar) {
    for (auto& l : leaves) ar << l.get();
    ar << &a << &b;  // point class 0x8002, a 0x8003, b 0x8004 through a long class reference
    // Picks both sides of the limit: leaf 0x7FFC has index 0x7FFE and is the last short one, leaf
    // 0x7FFD has 0x7FFF and is the first long one.
    ar << leaves[0].get() << leaves[0x7FFC].get() << leaves[0x7FFD].get() << &b;
  });
  Bytes expectTail;
  Append(expectTail, {0xFF, 0xFF, 0x13, 0x00, 0x08, 0x00});
  Append(expectTail, "TstPoint");
  AppendDouble(expectTail, 1);
  AppendDouble(expectTail, 2);
  // The 0x31 is the mark of a. Then comes the long tag and the 32-bit value 0x80008002: in the
  // long form the class flag moves to the top bit, leaving index 0x8002.
  Append(expectTail, {0x31, 0xFF, 0x7F, 0x02, 0x80, 0x00, 0x80});  // class reference 0x8002
  AppendDouble(expectTail, 3);
  AppendDouble(expectTail, 4);
  Append(expectTail, {0x31});
  Append(expectTail, {0x02, 0x00});                          // leaf 0: index 2
  Append(expectTail, {0xFE, 0x7F});                          // index 0x7FFE: short form
  Append(expectTail, {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00});  // index 0x7FFF: long form
  Append(expectTail, {0xFF, 0x7F, 0x04, 0x80, 0x00, 0x00});  // b: 0x8004
  ASSERT_GT(bytes.size(), expectTail.size());
  EXPECT_EQ(Bytes(bytes.end() - static_cast<long>(expectTail.size()), bytes.end()), expectTail);

  Load(bytes, [&](CArchive& ar) {
    std::vector<std::unique_ptr<CObject>> loaded;
    for (int i = 0; i < kLeaves; ++i) loaded.emplace_back(ar.ReadObject(RUNTIME_CLASS(TstLeaf)));
    std::unique_ptr<CObject> pa(ar.ReadObject(RUNTIME_CLASS(TstPoint)));
    std::unique_ptr<CObject> pb(ar.ReadObject(RUNTIME_CLASS(TstPoint)));
    EXPECT_EQ(static_cast<TstPoint*>(pb.get())->m_x, 3);
    // These four reads resolve to objects already owned by the containers above, so the results
    // are compared as bare pointers; owning them again would delete them twice.
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(TstLeaf)), loaded[0].get());
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(TstLeaf)), loaded[0x7FFC].get());
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(TstLeaf)), loaded[0x7FFD].get());
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(TstPoint)), pb.get());
  });
}

TEST(Archive, StringLengthPrefixes) {
  struct Case {
    int length;
    Bytes prefix;
  };
  // Lengths up to 254 take one byte. 0xFF switches to a word, and the word 0xFFFF switches to a
  // 32-bit length. 65534 already needs the widest form here, because the word 0xFFFE marks a wide
  // string.
  const Case cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    CString s;
    for (int i = 0; i < c.length; ++i) s += static_cast<char>('a' + i % 26);
    const Bytes bytes = Store([&](CArchive& ar) { ar << s << "x"; });
    // The extra 2 bytes are the string "x": its length and its character. Reading it back
    // correctly shows that the long string ended at the right place.
    ASSERT_EQ(bytes.size(), c.prefix.size() + static_cast<size_t>(c.length) + 2) << c.length;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(c.prefix.size())), c.prefix) << c.length;
    Load(bytes, [&](CArchive& ar) {
      CString back, x;
      ar >> back >> x;
      EXPECT_EQ(back, s);
      EXPECT_EQ(x, "x");
    });
  }
}

TEST(Archive, HugeStringLengthInAShortFileIsEndOfFile) {
  // The claimed lengths are 0x7FFFFFFE in 32 bits, 0x0FFFFFFFFFFFFFFF in 64 bits, 0x7FFFFFFF wide
  // characters, and 5 with only two characters present. Each must end as endOfFile, not as a
  // failed attempt to provide that much memory.
  const Bytes lengths[] = {
      {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F, 'a', 'b'},
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'},
      {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0},  // wide
      {0x05, 'a', 'b'},
  };
  for (const Bytes& b : lengths) {
    const int cause = ArchiveCause([&] {
      Load(b, [](CArchive& ar) {
        CString s;
        ar >> s;
      });
    });
    EXPECT_EQ(cause, CArchiveException::endOfFile);
  }
}

TEST(Archive, WideStringsLoadAsNarrow) {
  // After the wide marker the length 2 counts characters, so four bytes follow. 'h' narrows
  // directly; 0x043A has no narrow form here and becomes '?'.
  Load(Bytes{0xFF, 0xFE, 0xFF, 0x02, 'h', 0, 0x3A, 0x04}, [](CArchive& ar) {
    CString s;
    ar >> s;
    EXPECT_EQ(s, "h?");
  });
}

TEST(Archive, ValuesAreLittleEndianWithTheirWidths) {
  const Bytes bytes = Store([](CArchive& ar) {
    // The widths are fixed by the format and not by the compiler: LONG must take 4 bytes even
    // where long has 8. In the expected bytes 1.0f is 0x3F800000 and 2.0 is 0x4000000000000000,
    // both lowest byte first.
    ar << static_cast<BYTE>(1) << static_cast<WORD>(0x0203) << static_cast<LONG>(-2) << static_cast<DWORD>(0x04050607u)
       << true << 'c' << static_cast<short>(-1) << 1.0f << static_cast<LONGLONG>(0x0102030405060708LL) << 2.0;
  });
  const Bytes expect = {1, 0x03, 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0x07, 0x06, 0x05, 0x04, 1, 'c', 0xFF, 0xFF,
                        0x00, 0x00, 0x80, 0x3F, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0x40};
  EXPECT_EQ(bytes, expect);
  Load(bytes, [](CArchive& ar) {
    BYTE b = 0;
    WORD w = 0;
    LONG l = 0;
    DWORD d = 0;
    bool t = false;
    char c = 0;
    short s = 0;
    float f = 0;
    LONGLONG ll = 0;
    double x = 0;
    ar >> b >> w >> l >> d >> t >> c >> s >> f >> ll >> x;
    EXPECT_EQ(b, 1);
    EXPECT_EQ(w, 0x0203);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(d, 0x04050607u);
    EXPECT_TRUE(t);
    EXPECT_EQ(c, 'c');
    EXPECT_EQ(s, -1);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(ll, 0x0102030405060708LL);
    EXPECT_EQ(x, 2.0);
    // One more byte must hit the end, which shows that the ten reads used up the stream exactly.
    EXPECT_EQ(ArchiveCause([&] { ar >> b; }), CArchiveException::endOfFile);
  });
}

TEST(Archive, DirectionIsEnforced) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  // Reading from a storing archive must throw writeOnly, and afterwards the archive still has its
  // direction and its file.
  EXPECT_EQ(ArchiveCause([&] {
              int i;
              ar >> i;
            }),
            CArchiveException::writeOnly);
  EXPECT_TRUE(ar.IsStoring());
  EXPECT_EQ(ar.GetFile(), &file);
}

TEST(Archive, LargeBlocksAndAFileOnDisk) {
  const std::string path = testing::TempDir() + "afx_archive_test.bin";
  Bytes big(100000);
  // The step of 7 runs through all 256 byte values before repeating, so lost or misplaced bytes
  // show up unless the shift is a multiple of 256.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<BYTE>(i * 7);
  {
    // The file is declared before the archive so that it is destroyed after it and is still open
    // when the archive flushes.
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&f, CArchive::store);
    ar << 42;
    ar.Write(big.data(), static_cast<UINT>(big.size()));
    ar << CString("end");
  }  // the archive's destructor flushes
  {
    CFile f(path.c_str(), CFile::modeRead);
    // 4 bytes for the int, 100000 for the block, and 4 for "end" with its length byte: 100008.
    EXPECT_EQ(f.GetLength(), 4 + big.size() + 4);
    CArchive ar(&f, CArchive::load);
    int i = 0;
    ar >> i;
    Bytes back(big.size());
    EXPECT_EQ(ar.Read(back.data(), static_cast<UINT>(back.size())), back.size());
    CString s;
    ar >> s;
    EXPECT_EQ(i, 42);
    EXPECT_EQ(back, big);
    EXPECT_EQ(s, "end");
  }
  std::remove(path.c_str());
}

TEST(Archive, ObjectListRoundTripAndOversizedCount) {
  // The list does not own its elements, so stack objects can be added, and a can be added twice to
  // produce a reference.
  TstPoint a(1, 1), b(2, 2);
  CObList list;
  list.AddTail(&a);
  list.AddTail(&b);
  list.AddTail(&a);
  list.AddTail(static_cast<CObject*>(nullptr));
  const Bytes bytes = Store([&](CArchive& ar) { list.Serialize(ar); });
  EXPECT_EQ(bytes[0], 4);  // the count as a WORD
  EXPECT_EQ(bytes[1], 0);
  Load(bytes, [](CArchive& ar) {
    CObList back;
    back.Serialize(ar);
    ASSERT_EQ(back.GetCount(), 4);
    POSITION p = back.GetHeadPosition();
    CObject* first = back.GetNext(p);
    CObject* second = back.GetNext(p);
    EXPECT_EQ(back.GetNext(p), first);
    EXPECT_EQ(back.GetNext(p), nullptr);
    EXPECT_EQ(static_cast<TstPoint*>(second)->m_x, 2);
    // Only two objects were created: the third element is the first one again and the fourth is
    // null, so deleting by element would free one twice.
    delete first;
    delete second;
  });
  // A count of 0x10000 elements in a file of a few bytes.
  const int cause = ArchiveCause([] {
    // 0xFFFF announces a 32-bit count, here 0x00010000, and the last two bytes are a single null
    // element. The load must fail at the second element.
    Load(Bytes{0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}, [](CArchive& ar) {
      CObList back;
      back.Serialize(ar);
    });
  });
  EXPECT_EQ(cause, CArchiveException::endOfFile);
}

// A point read before the collection, then a collection of a new point, a
// back reference to the earlier point, a line with two new points and the
// new point again: what a cut collection must free, and what it must not.
namespace afx_archive_test {
template <class Coll>
Bytes StoreCollectionAfterPoint() {
  TstPoint before(9, 9), fresh(1, 1);
  TstLine line;
  line.m_p = new TstPoint(2, 2);
  line.m_q = new TstPoint(3, 3);
  Coll coll;
  coll.Add(&fresh);
  coll.Add(&before);
  coll.Add(&line);
  coll.Add(&fresh);
  return Store([&](CArchive& ar) {
    ar << &before;
    coll.Serialize(ar);
  });
}

// The list and the array through one interface.
struct ListColl {
  CObList c;
  void Add(CObject* o) { c.AddTail(o); }
  void Serialize(CArchive& ar) { c.Serialize(ar); }
  INT_PTR GetCount() const { return c.GetCount(); }
  // Finds the position by index first, so both wrappers can be checked by element number.
  CObject* At(int i) const { return c.GetAt(c.FindIndex(i)); }
};
struct ArrayColl {
  CObArray c;
  void Add(CObject* o) { c.Add(o); }
  void Serialize(CArchive& ar) { c.Serialize(ar); }
  INT_PTR GetCount() const { return c.GetSize(); }
  CObject* At(int i) const { return c.GetAt(i); }
};

template <class Coll>
void ExpectEveryCutCollectionFreesWhatItCreated() {
  const Bytes full = StoreCollectionAfterPoint<Coll>();
  const size_t pointRecord = 6 + 8 + 17;  // class record and fields of `before`
  // The first 31 bytes are always kept, so the leading point loads and each failure falls inside
  // the collection.
  for (size_t n = pointRecord; n < full.size(); ++n) {
    const Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
    TstPoint kept(5, 5);
    Coll coll;
    // An element from before the load shows whether a failed one leaves the contents alone.
    coll.Add(&kept);
    // Declared outside the lambda because the load throws after setting it; the caller must still
    // be able to check and free the point.
    TstPoint* before = nullptr;
    const int cause = ArchiveCause([&] {
      Load(cut, [&](CArchive& ar) {
        before = static_cast<TstPoint*>(ar.ReadObject(RUNTIME_CLASS(TstPoint)));
        coll.Serialize(ar);
      });
    });
    EXPECT_EQ(cause, CArchiveException::endOfFile) << "cut at " << n;
    // The collection is as it was; the point read before it is alive (the
    // back reference was not freed) and is freed once here.
    ASSERT_EQ(coll.GetCount(), 1) << "cut at " << n;
    EXPECT_EQ(coll.At(0), &kept);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->m_x, 9);
    delete before;
    EXPECT_EQ(TstPoint::s_nLive, 1) << "cut at " << n;  // `kept`
    EXPECT_EQ(TstLine::s_nLive, 0) << "cut at " << n;
  }
  // The whole record loads, appended to (list) or replacing (array) the
  // elements.
  Coll coll;
  Load(full, [&](CArchive& ar) {
    std::unique_ptr<CObject> before(ar.ReadObject(RUNTIME_CLASS(TstPoint)));
    coll.Serialize(ar);
    // Counting from the end works for both collections, whether loading appends or replaces. The
    // last four are fresh, before, the line and fresh again, so the one at count - 3 must be the
    // point read earlier.
    EXPECT_EQ(coll.At(static_cast<int>(coll.GetCount()) - 3), before.get());
    // The last element is this same point, so it is not deleted separately. From here on the
    // collection holds dangling pointers, and only its count may be used.
    delete coll.At(static_cast<int>(coll.GetCount()) - 4);  // the fresh point
    delete coll.At(static_cast<int>(coll.GetCount()) - 2);  // the line and its points
  });
  EXPECT_EQ(coll.GetCount(), 4);
  EXPECT_EQ(TstPoint::s_nLive, 0);
  EXPECT_EQ(TstLine::s_nLive, 0);
}
}  // namespace afx_archive_test

TEST(Archive, EveryCutObjectListFreesWhatItCreatedAndStaysAsItWas) {
  ExpectEveryCutCollectionFreesWhatItCreated<ListColl>();
}

TEST(Archive, EveryCutObjectArrayFreesWhatItCreatedAndStaysAsItWas) {
  ExpectEveryCutCollectionFreesWhatItCreated<ArrayColl>();
}

TEST(Archive, CutCollectionInsideAnObjectRecordFreesItsElements) {
  // A list read as an object of its own (ar >> CObject*): the list, its
  // elements and their points go; nothing is left alive.
  TstPoint a(1, 1);
  TstLine line;
  line.m_p = new TstPoint(2, 2);
  CObList list;
  list.AddTail(&a);
  list.AddTail(&line);
  list.AddTail(&a);
  const Bytes full = Store([&](CArchive& ar) { ar << &list; });
  // The list is itself an object record here, so cutting can start at zero, inside the header of
  // the list's own class.
  for (size_t n = 0; n < full.size(); ++n) {
    const Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
    const int cause = ArchiveCause([&] {
      Load(cut, [](CArchive& ar) {
        CObject* o = nullptr;
        ar >> o;
        delete o;
      });
    });
    EXPECT_EQ(cause, CArchiveException::endOfFile) << "cut at " << n;
    // The stored originals are still alive, so the baseline is two points and one line; anything
    // above that was left behind by the failed load.
    EXPECT_EQ(TstPoint::s_nLive, 2) << "cut at " << n;  // `a` and line's P
    EXPECT_EQ(TstLine::s_nLive, 1) << "cut at " << n;   // `line`
  }
}

TEST(Archive, AReferenceToAnObjectFreedDuringTheLoadIsABadIndex) {
  // The line record frees its first point when it reads its second; a later
  // reference to that point must not hand out the freed object.
  class Dropper : public CObject {
   public:
    void Serialize(CArchive& ar) override {
      // Class TstPoint takes index 1 and this point index 2. Deleting it here, in the middle of
      // the load, means the archive has to notice that entry 2 no longer has an object.
      delete ar.ReadObject(RUNTIME_CLASS(TstPoint));
      ar >> m_next;
    }
    CObject* m_next = nullptr;
  };
  Bytes b;
  Append(b, {0xFF, 0xFF, 0x13, 0x00, 0x08, 0x00});
  Append(b, "TstPoint");
  AppendDouble(b, 1);
  AppendDouble(b, 2);
  Append(b, {0x31, 0x02, 0x00});  // a reference to index 2: the freed point
  Dropper d;
  const int cause = ArchiveCause([&] {
    Load(b, [&](CArchive& ar) {
      // Dropper has no class record, so it is driven directly inside a scope. Commit comes after
      // Serialize and is not reached when the load throws.
      CArchive::LoadScope scope(ar);
      d.Serialize(ar);
      scope.Commit();
    });
  });
  EXPECT_EQ(cause, CArchiveException::badIndex);
  // A second delete of the point during clean-up would take the count to -1, so zero also rules
  // that out.
  EXPECT_EQ(TstPoint::s_nLive, 0);
}
