// Files and archives of the class library: CFile (a file of the file
// system), CMemFile (a growable memory block) and CArchive, the binary
// archive in the class library's own little-endian format.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/afxobject.h"
#include "platform/afxexcept.h"
#include "platform/afxstr.h"

// What the file status query answers: times in seconds since 1970, the size,
// the attribute byte (FILE_ATTRIBUTE_DIRECTORY 0x10 for a folder) and the
// name as asked.
struct CFileStatus {
  LONGLONG m_ctime = 0;
  LONGLONG m_mtime = 0;
  LONGLONG m_atime = 0;
  ULONGLONG m_size = 0;
  BYTE m_attribute = 0;
  CString m_szFullName;
};

// A file of the file system. Failures throw CFileException* (Open reports
// them through its result and the optional exception record instead).
// Names are taken in drive form (platform/fileapi.h) or as
// native paths. The share modes are accepted and not enforced: Linux has no
// mandatory sharing.
class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  CFile();
  CFile(LPCSTR lpszFileName, UINT nOpenFlags);  // throws CFileException* on failure
  ~CFile() override;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  virtual UINT Read(void* lpBuf, UINT nCount);  // bytes read; fewer at the end of the file
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual ULONGLONG GetPosition() const;
  virtual void Flush();
  virtual void Close();
  virtual void Abort();  // closes without throwing
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  bool IsOpen() const { return m_fd >= 0; }
  const CString& GetFilePath() const { return m_strFileName; }
  CString GetFileName() const;

  // FALSE (last error set) when the file or folder does not exist.
  static BOOL GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus);
  // Both throw CFileException on failure.
  static void Remove(LPCSTR lpszFileName);
  static void Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);

 protected:
  [[noreturn]] void ThrowErrno(int err) const;

  int m_fd = -1;
  CString m_strFileName;
};

// A file in memory. It owns and grows its own block, or works on a block
// attached by the caller. Attached blocks are never reallocated: when such a
// file must grow (nGrowBytes > 0) it moves to a block of its own; with
// nGrowBytes 0 it cannot grow and a write beyond the block throws
// CFileException diskFull.
class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
 public:
  explicit CMemFile(UINT nGrowBytes = 1024);
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  // Works on the caller's block. With nGrowBytes 0 the file holds the block's
  // bytes (length = size), otherwise it starts empty.
  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  // Hands the block to the caller (allocated with malloc when the file made
  // it: free it with free()) and leaves the file empty.
  BYTE* Detach();

  // The bytes of the file (GetLength() of them).
  const BYTE* GetData() const { return m_lpBuffer; }
  std::vector<BYTE> GetBytes() const { return std::vector<BYTE>(m_lpBuffer, m_lpBuffer + m_nFileSize); }

  BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetLength() const override { return m_nFileSize; }
  void SetLength(ULONGLONG dwNewLen) override;
  ULONGLONG GetPosition() const override { return m_nPosition; }
  void Flush() override {}
  void Close() override;
  void Abort() override { Close(); }

 private:
  void GrowFile(size_t nNewLen);
  void FreeOwn();

  UINT m_nGrowBytes;
  size_t m_nPosition = 0;
  size_t m_nBufferSize = 0;
  size_t m_nFileSize = 0;
  BYTE* m_lpBuffer = nullptr;
  bool m_bAutoDelete = true;  // the block is ours
};

// Binary archive over a CFile, byte for byte the class library's format.
//
// Objects: WriteObject/ReadObject (and << / >> of CObject pointers) write a
// null tag, a new class record or a class reference followed by the object's
// Serialize output, or a reference to an object written before. Classes and
// objects share one index counter that starts at 1.
//
// Failures of loading (truncated or corrupted input) throw
// CArchiveException* with endOfFile, badClass, badIndex or badSchema; counts
// read from the input are checked against the bytes left before anything is
// allocated.
//
// Ownership on failure: a failed load frees every object it created and
// nothing it only referenced. When an object's Serialize throws during
// ReadObject, the archive deletes that object (through its virtual
// destructor), then every object created while it was being read that is
// still alive (in the order they were created, so an owner goes before what
// it owns and frees it itself), and forgets them all. Objects read before the
// failed one, and objects entered with MapObject, are left alone. Enclosing
// objects that were being loaded are deleted in turn as the exception passes
// through their ReadObject calls. A loader that reads several objects outside
// ReadObject (a collection's Serialize called directly) gets the same rule
// from a LoadScope. After a failed load the archive must not be used for
// further reads.
//
// While a ReadObject call or a LoadScope is active, the archive learns of
// every object that is destroyed (CObject's destructor tells it), so that it
// frees nothing twice and a later reference to a destroyed object is a bad
// index rather than a dangling pointer.
class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  ~CArchive();  // closes (and, when storing, flushes) unless closed already
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsLoading() const { return (m_nMode & load) != 0; }
  bool IsStoring() const { return (m_nMode & load) == 0; }
  bool IsByteSwapping() const { return false; }
  bool IsBufferEmpty() const { return m_nBufPos >= m_nBufLen; }
  CFile* GetFile() const { return m_pFile; }

  // Raw bytes. Read returns the number of bytes read (fewer at the end).
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);
  void Flush();
  void Close();
  void Abort();  // detaches from the file without flushing or throwing

  // Bytes left to read: the buffered ones and the rest of the file.
  ULONGLONG GetBytesLeft() const;
  // Throws CArchiveException endOfFile unless nBytes are left to read.
  void EnsureAvailable(ULONGLONG nBytes) const;

  // Text lines (WriteString writes the characters only; ReadString reads up
  // to a line feed, dropping a carriage return before it).
  void WriteString(LPCSTR lpsz);
  BOOL ReadString(CString& rString);

  // Objects and classes.
  void WriteObject(const CObject* pOb);
  CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
  void WriteClass(const CRuntimeClass* pClassRef);
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                           DWORD* pObTag = nullptr);
  void SerializeClass(const CRuntimeClass* pClassRef);
  // The schema stored for the object being loaded; (UINT)-1 on the next call.
  UINT GetObjectSchema();
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }
  // Enters an object in the archive's map without writing it, so that later
  // references to it are written (or read) as references.
  void MapObject(const CObject* pOb);

  // For loading: marks the objects that ReadObject creates from here on.
  // Unless Commit is called, the scope's destructor deletes those of them
  // that are still alive (see Ownership on failure) and forgets them. A
  // scope begins and ends on the thread that loads.
  class LoadScope {
   public:
    explicit LoadScope(CArchive& ar);
    ~LoadScope();
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;
    // The load succeeded: what it created belongs to its readers.
    void Commit() { m_bCommitted = true; }
    // pOb was created by a ReadObject call inside this scope (not read
    // before it as a reference, not entered with MapObject).
    bool Created(const CObject* pOb) const;

   private:
    CArchive& m_ar;
    size_t m_nMark;
    bool m_bCommitted = false;
  };

  // Called by CObject's destructor: an archive that is loading forgets the
  // object. Costs one thread-local read when no archive is loading.
  static void NoteDestroyed(const CObject* pOb) {
    if (t_pLoading != nullptr) NoteDestroyedSlow(pOb);
  }

  // Element counts of collections: WORD, or 0xFFFF and a DWORD. ReadCount
  // refuses counts larger than the bytes left (endOfFile).
  void WriteCount(DWORD_PTR dwCount);
  DWORD_PTR ReadCount();

  // Little-endian values.
  CArchive& operator<<(bool b);
  CArchive& operator<<(char ch);
  CArchive& operator<<(signed char ch);
  CArchive& operator<<(unsigned char by);
  CArchive& operator<<(short w);
  CArchive& operator<<(unsigned short w);
  CArchive& operator<<(char16_t w);
  CArchive& operator<<(int i);
  CArchive& operator<<(unsigned int u);
  CArchive& operator<<(long l);  // 8 bytes (LONGLONG); use LONG for 4
  CArchive& operator<<(unsigned long ul);
  CArchive& operator<<(long long ll);
  CArchive& operator<<(unsigned long long ull);
  CArchive& operator<<(float f);
  CArchive& operator<<(double d);
  CArchive& operator<<(const CObject* pOb) {
    WriteObject(pOb);
    return *this;
  }
  // A text written as an archived string (not as a pointer turned bool).
  CArchive& operator<<(LPCSTR psz);

  CArchive& operator>>(bool& b);
  CArchive& operator>>(char& ch);
  CArchive& operator>>(signed char& ch);
  CArchive& operator>>(unsigned char& by);
  CArchive& operator>>(short& w);
  CArchive& operator>>(unsigned short& w);
  CArchive& operator>>(char16_t& w);
  CArchive& operator>>(int& i);
  CArchive& operator>>(unsigned int& u);
  CArchive& operator>>(long& l);
  CArchive& operator>>(unsigned long& ul);
  CArchive& operator>>(long long& ll);
  CArchive& operator>>(unsigned long long& ull);
  CArchive& operator>>(float& f);
  CArchive& operator>>(double& d);
  CArchive& operator>>(CObject*& pOb) {
    pOb = ReadObject(nullptr);
    return *this;
  }
  CArchive& operator>>(const CObject*& pOb) {
    pOb = ReadObject(nullptr);
    return *this;
  }

  CString m_strFileName;
  void* m_pDocument = nullptr;

 private:
  struct LoadEntry {
    void* p;        // CObject* or CRuntimeClass*; null once destroyed
    bool isClass;
    UINT schema;    // for classes: the schema stored with the class record
    bool created = false;  // made by ReadObject (not MapObject)
  };

  void CheckLoading() const;
  void CheckStoring() const;
  void FillBuffer(UINT nBytesNeeded);  // throws endOfFile when fewer are left
  void ReadExact(void* p, UINT n);
  template <class T>
  void WriteLE(T v);
  template <class T>
  T ReadLE();
  void WriteIndexTag(DWORD index, bool isClass);
  DWORD ReadTag(WORD wTag);
  void CheckCount() const;
  // Load tracking: entered by ReadObject and LoadScope, left by them.
  void EnterLoad();
  void LeaveLoad();
  // Deletes the objects created at load indices from nMark on that are still
  // alive, in the order of creation.
  void FreeCreatedSince(size_t nMark);
  static void NoteDestroyedSlow(const CObject* pOb);

  CFile* m_pFile;
  UINT m_nMode;
  bool m_bClosed = false;
  std::vector<BYTE> m_buf;
  size_t m_nBufPos = 0;  // loading: next byte; storing: unused
  size_t m_nBufLen = 0;  // loading: valid bytes; storing: bytes pending
  UINT m_nObjectSchema = static_cast<UINT>(-1);
  DWORD m_nMapCount = 1;  // next index; 0 is the null object
  std::unordered_map<const void*, DWORD> m_storeMap;
  std::vector<LoadEntry> m_loadArray;
  // While loading: the created objects that are alive, with their index.
  std::unordered_map<const CObject*, size_t> m_created;
  int m_nLoadDepth = 0;
  CArchive* m_pNextLoading = nullptr;  // this thread's other loading archives
  static thread_local CArchive* t_pLoading;
};

CArchive& operator<<(CArchive& ar, const CString& s);
CArchive& operator>>(CArchive& ar, CString& s);
