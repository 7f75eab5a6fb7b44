// CFileFind over the entries of one folder.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "platform/afxfile.h"
#include "platform/fileapi.h"

namespace {
// Lists one folder in a single pass and then hands the result out entry by entry. FindFile splits
// its argument into folder and pattern, reads the folder, keeps the names that match and sorts
// them into m_entries. It selects nothing itself: FindNextFile must run before the getters, which
// read through m_current and give empty, zero or false values while that is null. Close resets
// this shared state, and FindFile calls it first, so one object can serve several searches.
char Fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool Glob(const char* n, const char* p) {
  // Iterative match with one back-track point for the last '*'.
  const char* star = nullptr;
  // Position in the name where the text after the last '*' was last tried. With "abcbc" against
  // "*bc", the first "bc" leaves "bc" unread, so the scan resumes one byte later each time until
  // the final "bc" ends both strings.
  const char* resume = nullptr;
  while (*n != 0) {
    if (*p == '*') {
      star = p++;
      resume = n;
    } else if (*p == '?' || (*p != 0 && Fold(*p) == Fold(*n))) {
      ++p;
      ++n;
    } else if (star != nullptr) {
      // On a mismatch the last '*' swallows one more byte and the rest of the pattern starts over.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  // The name is used up here, so only trailing stars may remain in the pattern.
  return *p == 0;
}

std::string Lower(std::string s) {
  for (char& c : s) c = Fold(c);
  return s;
}
}  // namespace

bool CFileFind::MatchesWildcard(const std::string& name, const std::string& pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  if (Glob(name.c_str(), pattern.c_str())) return true;
  // "name.*" also takes a name without an extension.
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
      name.find('.') == std::string::npos)
    return Glob(name.c_str(), pattern.substr(0, pattern.size() - 2).c_str());
  return false;
}

BOOL CFileFind::FindFile(LPCSTR pstrName, DWORD /*dwUnused*/) {
  Close();
  const std::string full = pstrName != nullptr ? pstrName : "*.*";
  const std::size_t sep = full.find_last_of("\\/");
  std::string folder = sep == std::string::npos ? std::string() : full.substr(0, sep + 1);
  const std::string pattern = sep == std::string::npos ? full : full.substr(sep + 1);
  if (folder.empty() && full.size() >= 2 && full[1] == ':') folder = full.substr(0, 2);  // "C:name"
  m_root = folder;
  std::string native = OvoNativePath(folder.empty() ? "." : folder);
  if (native.empty()) native = "\x01";  // maps nowhere: opendir fails below
  DIR* dir = ::opendir(native.c_str());
  if (dir == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (!MatchesWildcard(name, pattern)) continue;
    Entry entry;
    entry.name = name;
    struct stat st {};
    // The folder may or may not end in a slash, so one is added only when needed.
    const std::string path = native + (native.back() == '/' ? "" : "/") + name;
    // An entry whose stat fails, such as a dangling link, is still listed, without type and size
    // from the file system.
    if (::stat(path.c_str(), &st) == 0) {
      entry.directory = S_ISDIR(st.st_mode);
      entry.size = static_cast<ULONGLONG>(st.st_size);
    }
    m_entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  // readdir gives no fixed order. Names are compared without case, and the exact spelling breaks
  // ties, so "A.txt" comes before "a.txt".
  std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
    const std::string la = Lower(a.name);
    const std::string lb = Lower(b.name);
    return la != lb ? la < lb : a.name < b.name;
  });
  if (m_entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

BOOL CFileFind::FindNextFile() {
  if (m_next >= m_entries.size()) {
    m_current = nullptr;
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  m_current = &m_entries[m_next++];
  // The result tells whether more entries follow, not whether this one is valid. With two matches
  // the calls return TRUE and then FALSE, and the second entry is still current after that FALSE.
  return m_next < m_entries.size();
}

void CFileFind::Close() {
  m_entries.clear();
  m_next = 0;
  m_current = nullptr;
  m_root.clear();
}

CString CFileFind::GetFileName() const { return m_current != nullptr ? CString(m_current->name) : CString(); }

CString CFileFind::GetFilePath() const {
  if (m_current == nullptr) return {};
  return CString(m_root + m_current->name);
}

CString CFileFind::GetFileTitle() const {
  if (m_current == nullptr) return {};
  const std::size_t dot = m_current->name.rfind('.');
  // Only the last extension goes, so "a.tar.gz" gives "a.tar". A name whose only dot comes first,
  // such as ".profile", stays whole.
  return CString(dot == std::string::npos || dot == 0 ? m_current->name : m_current->name.substr(0, dot));
}

CString CFileFind::GetRoot() const { return CString(m_root); }

ULONGLONG CFileFind::GetLength() const { return m_current != nullptr ? m_current->size : 0; }

BOOL CFileFind::IsDirectory() const { return m_current != nullptr && m_current->directory; }

BOOL CFileFind::IsDots() const {
  return m_current != nullptr && m_current->directory && (m_current->name == "." || m_current->name == "..");
}
