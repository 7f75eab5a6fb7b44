// CString, the exceptions' messages, and files in memory and on disk.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/afx.h"
#include "tests/support/Exceptions.h"

using testutil::ThrowsInvalidArg;

TEST(CString, FormatOfAnyLength) {
  CString s;
  s.Format("%d-%s-%.2f", 42, "x", 1.5);
  EXPECT_EQ(s, "42-x-1.50");
  const std::string big(10000, 'q');
  s.Format("[%s]%d", big.c_str(), 7);
  // 10000 letters, two brackets and one digit. A buffer of fixed, modest size could not hold this,
  // so the length has to be worked out from the arguments.
  EXPECT_EQ(s.GetLength(), 10003);
  EXPECT_EQ(s.Right(3), "q]7");
  EXPECT_EQ(s[0], '[');
  s.AppendFormat("%05d", 3);
  EXPECT_EQ(s.Right(5), "00003");
  // The string may be an argument of its own formatting.
  CString t("abc");
  // Both arguments point into t's own buffer, so the result has to be complete before that buffer
  // is changed or released.
  t.Format("%s%s", t.GetString(), t.GetString());
  EXPECT_EQ(t, "abcabc");
}

TEST(CString, ExtractionClampsCounts) {
  const CString s("Hello");
  EXPECT_EQ(s.Left(2), "He");
  EXPECT_EQ(s.Left(99), "Hello");
  EXPECT_EQ(s.Left(-1), "");
  EXPECT_EQ(s.Right(3), "llo");
  EXPECT_EQ(s.Right(9), "Hello");
  EXPECT_EQ(s.Mid(1, 3), "ell");
  EXPECT_EQ(s.Mid(3), "lo");
  EXPECT_EQ(s.Mid(9), "");
  // The negative start is moved to 0 and the count stays 2, so this gives "He" and not an empty
  // string.
  EXPECT_EQ(s.Mid(-2, 2), "He");
}

TEST(CString, SearchAndEdit) {
  CString s("a.b.c");
  EXPECT_EQ(s.Find('.'), 1);
  EXPECT_EQ(s.Find('.', 2), 3);
  EXPECT_EQ(s.Find('x'), -1);
  EXPECT_EQ(s.Find("b.c"), 2);
  // A start behind the end finds nothing and is not an error.
  EXPECT_EQ(s.Find("c", 9), -1);
  EXPECT_EQ(s.ReverseFind('.'), 3);
  // The result is the earliest place holding any of the characters: b at 2 comes before c at 4,
  // whatever their order in the argument.
  EXPECT_EQ(s.FindOneOf("cb"), 2);
  EXPECT_EQ(s.Replace(".", "::"), 2);
  EXPECT_EQ(s, "a::b::c");
  // Each dot became two colons, so there are four to replace.
  EXPECT_EQ(s.Replace(':', '/'), 4);
  EXPECT_EQ(s, "a//b//c");
  // An empty search text counts as no match. Treating it as one at every place would never get
  // ahead.
  EXPECT_EQ(s.Replace("", "x"), 0);
  EXPECT_EQ(s.Remove('/'), 4);
  EXPECT_EQ(s, "abc");
  s.Insert(1, "XY");
  // After the insert the string is "aXYbc". Delete takes one character by default, here the a.
  s.Delete(0);
  EXPECT_EQ(s, "XYbc");
  EXPECT_EQ(s.MakeLower(), "xybc");
  EXPECT_EQ(s.MakeUpper(), "XYBC");
  int start = 0;
  const CString list(" one, two ,,three");
  // Both characters of the second argument are separators, and a run of them counts as one, so "
  // ,," yields no empty token. start carries the place from call to call and becomes -1 once the
  // tokens are used up.
  EXPECT_EQ(list.Tokenize(", ", start), "one");
  EXPECT_EQ(list.Tokenize(", ", start), "two");
  EXPECT_EQ(list.Tokenize(", ", start), "three");
  EXPECT_EQ(list.Tokenize(", ", start), "");
  EXPECT_EQ(start, -1);
}

TEST(CString, TrimAndCompare) {
  CString s("  \tpad me \n");
  s.Trim();
  EXPECT_EQ(s, "pad me");
  CString x("xxaxx");
  x.TrimLeft('x');
  EXPECT_EQ(x, "axx");
  x.TrimRight("x");
  EXPECT_EQ(x, "a");
  EXPECT_EQ(CString("Abc").CompareNoCase("aBC"), 0);
  EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
  EXPECT_GT(CString("b").Compare("a"), 0);
  EXPECT_TRUE(CString("a") < CString("b"));
  EXPECT_TRUE("a" != CString("b"));
  EXPECT_EQ(CString("ab") + "c" + 'd', "abcd");
  EXPECT_EQ("x" + CString("y"), "xy");
  // The cast picks the constructor for character pointers, and null makes an empty string.
  CString n(static_cast<LPCSTR>(nullptr));
  EXPECT_TRUE(n.IsEmpty());
}

TEST(CString, BufferAccess) {
  CString s("abc");
  char* p = s.GetBuffer(10);
  // The length is out of date after writing into the buffer directly. ReleaseBuffer without an
  // argument finds it again from the terminator.
  std::strcpy(p, "hello");
  s.ReleaseBuffer();
  EXPECT_EQ(s, "hello");
  EXPECT_EQ(s.GetLength(), 5);
  p = s.GetBuffer(0);
  p[1] = 'a';
  // The buffer holds "hallo", and the explicit length cuts it to three characters.
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, "hal");
  s.Empty();
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_STREQ(static_cast<LPCSTR>(s), "");
}

TEST(CString, IndexOutsideThrowsInvalidArg) {
  CString s("ab");
  EXPECT_EQ(s.GetAt(1), 'b');
  s.SetAt(0, 'z');
  EXPECT_EQ(s, "zb");
  // Index 2 equals the length. The terminator's place doesn't count as a character here, so it is
  // refused.
  EXPECT_TRUE(ThrowsInvalidArg([&] { (void)s[2]; }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { (void)s.GetAt(-1); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { s.SetAt(5, 'x'); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { s.ReleaseBuffer(10); }));
}

TEST(Exceptions, RunTimeClassesAndMessages) {
  // Pairs a throwing call with the run-time class its exception must have, so one loop can check
  // them all.
  struct Case {
    std::function<void()> thrower;
    CRuntimeClass* cls;
  };
  const Case cases[] = {
      {[] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException)},
      {[] { AfxThrowNotSupportedException(); }, RUNTIME_CLASS(CNotSupportedException)},
      {[] { AfxThrowInvalidArgException(); }, RUNTIME_CLASS(CInvalidArgException)},
      {[] { AfxThrowArchiveException(CArchiveException::badSchema, "doc.mvx"); }, RUNTIME_CLASS(CArchiveException)},
      {[] { AfxThrowFileException(CFileException::fileNotFound, 2, "a.txt"); }, RUNTIME_CLASS(CFileException)},
  };
  for (const Case& c : cases) {
    try {
      c.thrower();
      ADD_FAILURE() << "no exception";
    } catch (CException* e) {
      EXPECT_TRUE(e->IsKindOf(c.cls));
      EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
      char buf[256];
      // Starts at a value other than 0, so the later check shows that the call wrote to it.
      UINT help = 99;
      EXPECT_TRUE(e->GetErrorMessage(buf, sizeof buf, &help));
      EXPECT_GT(std::strlen(buf), 0u);
      EXPECT_EQ(help, 0u);
      e->Delete();
    }
  }
}

TEST(Exceptions, MessageIsCutToTheBuffer) {
  CArchiveException e(CArchiveException::endOfFile, "model.mvx");
  // The object is on the stack. With the flag set, Delete would try to free memory that did not
  // come from the heap.
  e.m_bAutoDelete = FALSE;
  char buf[5];
  EXPECT_TRUE(e.GetErrorMessage(buf, sizeof buf));
  // Four characters and the terminator fill the buffer, and the message begins with the file name.
  EXPECT_STREQ(buf, "mode");
  char full[200];
  e.GetErrorMessage(full, sizeof full);
  EXPECT_NE(std::strstr(full, "model.mvx"), nullptr);
  // The base class has no message of its own. It returns FALSE but still empties the buffer, so
  // the older text can't be mistaken for its answer.
  EXPECT_FALSE(CException(FALSE).GetErrorMessage(full, sizeof full));
  EXPECT_STREQ(full, "");
  e.Delete();  // not auto-delete: stays alive
  EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
}

TEST(MemFile, GrowAttachDetach) {
  CMemFile f(4);
  f.Write("abcdef", 6);
  EXPECT_EQ(f.GetLength(), 6u);
  f.Seek(2, CFile::begin);
  char buf[8] = {};
  // Eight bytes are asked for and four remain behind position 2. A short read is no error, and the
  // zeroed buffer ends the string.
  EXPECT_EQ(f.Read(buf, 8), 4u);
  EXPECT_STREQ(buf, "cdef");
  f.Seek(10, CFile::begin);
  f.Write("z", 1);  // the gap reads as zero bytes
  EXPECT_EQ(f.GetLength(), 11u);
  EXPECT_EQ(f.GetData()[7], 0);
  // The block passes to the caller, who frees it with std::free, and the file is left empty.
  BYTE* own = f.Detach();
  EXPECT_EQ(own[10], 'z');
  std::free(own);
  EXPECT_EQ(f.GetLength(), 0u);

  BYTE fixed[4] = {1, 2, 3, 4};
  CMemFile g(fixed, 4);  // no growth: holds the four bytes
  EXPECT_EQ(g.GetLength(), 4u);
  g.Seek(0, CFile::end);
  try {
    // The position is at the end of a block that can't grow, so a single byte already fails.
    g.Write("x", 1);
    ADD_FAILURE() << "no exception";
  } catch (CException* e) {
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
    e->Delete();
  }
  CMemFile h(fixed, 4, 16);  // may grow: moves to its own block, the caller's stays
  // Eight bytes don't fit into four, so the data moves to a new block before writing and fixed
  // keeps its 1.
  h.Write("abcdefgh", 8);
  EXPECT_EQ(fixed[0], 1);
  EXPECT_EQ(h.GetData()[7], 'h');
  try {
    h.Seek(-1, CFile::begin);
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::badSeek);
    e->Delete();
  }
}

TEST(File, OpenFailureIsReported) {
  CFile f;
  CFileException err;
  // err is a local object, so it must not delete itself.
  err.m_bAutoDelete = FALSE;
  // Open reports a failure through its result and err, while the constructor below has no result
  // to return and throws.
  EXPECT_FALSE(f.Open("/nonexistent-dir/none.bin", CFile::modeRead, &err));
  EXPECT_EQ(err.m_cause, CFileException::fileNotFound);
  try {
    CFile g("/nonexistent-dir/none.bin", CFile::modeRead);
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_strFileName, "/nonexistent-dir/none.bin");
    e->Delete();
  }
}
