// The class library's text file (CStdioFile) and file finder (CFileFind).
//
// CStdioFile opens in text mode unless typeBinary is given: a "\n" written
// goes to disk as "\r\n", a "\r\n" read comes back as "\n" (a lone "\r" is
// kept). Seek, GetPosition and GetLength count the bytes on disk.
//
// CFileFind lists the entries of one folder whose names match a Windows
// wildcard ('*' any run of characters, '?' one character, "*.*" everything,
// "name.*" also matches "name"), without case, in case-blind name order,
// "." and ".." included as the system lists them. FindFile prepares the
// list; each FindNextFile steps to the next entry and answers FALSE when the
// entry it stepped to is the last one (so the loop
// `for (bool more = f.FindFile(p); more;) { more = f.FindNextFile(); ... }`
// visits every entry).
#pragma once

#include <string>
#include <vector>

#include "platform/afxarchive.h"

class CStdioFile : public CFile {
 public:
  CStdioFile() = default;
  CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags);  // throws CFileException*
  ~CStdioFile() override = default;

  BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetPosition() const override;
  void Close() override;
  void Abort() override;

  // Writes the text (a "\n" becomes a line end); nothing is added.
  virtual void WriteString(LPCSTR lpsz);
  // Reads at most nMax - 1 characters, up to and including a "\n", and
  // terminates them; null at the end of the file.
  virtual LPSTR ReadString(LPSTR lpsz, UINT nMax);
  // The next line without its line end; FALSE at the end of the file.
  virtual BOOL ReadString(CString& rString);

 private:
  bool ReadByte(char& c);  // raw bytes through the read buffer
  void DropReadBuffer();   // moves the file position back to the logical one

  bool m_bText = true;
  std::vector<char> m_buf;
  std::size_t m_bufPos = 0;
};

class CFileFind : public CObject {
 public:
  CFileFind() = default;
  ~CFileFind() override = default;

  // pstrName: a folder and a wildcard ("C:\data\*.log"); null means "*.*"
  // in the working folder. FALSE (last error ERROR_FILE_NOT_FOUND, or
  // ERROR_PATH_NOT_FOUND for a folder that does not exist) when nothing
  // matches.
  virtual BOOL FindFile(LPCSTR pstrName = nullptr, DWORD dwUnused = 0);
  virtual BOOL FindNextFile();
  void Close();

  // Of the entry FindNextFile stepped to.
  CString GetFileName() const;
  CString GetFilePath() const;  // the folder as given, a backslash, the name
  CString GetFileTitle() const;  // the name without its extension
  CString GetRoot() const;       // the folder as given, with a trailing backslash
  ULONGLONG GetLength() const;
  BOOL IsDirectory() const;
  BOOL IsDots() const;

  // Matching alone, for the callers that filter names themselves.
  static bool MatchesWildcard(const std::string& name, const std::string& pattern);

 private:
  struct Entry {
    std::string name;
    bool directory = false;
    ULONGLONG size = 0;
  };
  std::string m_root;  // with its trailing separator
  std::vector<Entry> m_entries;
  std::size_t m_next = 0;
  const Entry* m_current = nullptr;
};
