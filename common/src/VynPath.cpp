// VynPath: normalisation, splitting and joining, short names, folder chains,
// temporary names and data folders.
#include "common/VynPath.h"

#include <cctype>
#include <cstring>

#include "platform/afxfile.h"
#include "platform/fileapi.h"
#include "platform/libloader.h"
#include "tulbl64/vynstring.h"

OVO_NAMESPACE_BEGIN

const char* const kMakerFolderName = "Quellmark";

namespace {
// Bounds the component loops of AliasToPath and CreateFolderChain; a path with a 101st component
// makes them give up.
constexpr int kMaxComponents = 100;
constexpr int kSplitPart = 256;  // the C runtime splitter's buffers

bool IsSep(char c) { return c == '\\' || c == '/'; }

// A missing separator counts as -1, so the larger index is the last separator of either kind, or
// -1 when there is none.
int LastSeparator(const CString& s) { return std::max(s.ReverseFind('\\'), s.ReverseFind('/')); }

bool Exists(const CString& path) {
  CFileStatus st;
  return CFile::GetStatus(path, st) != FALSE;
}

// The C runtime's splitter: drive "X:", folder up to its last separator,
// name up to the last dot, extension from it. False (all empty) when a part
// does not fit its buffer.
bool SplitPath(const CString& path, size_t driveSize, size_t partSize, CString& drive, CString& dir, CString& name,
               CString& ext) {
  drive.Empty();
  dir.Empty();
  name.Empty();
  ext.Empty();
  std::string s = path.str();
  std::string d;
  if (s.size() >= 2 && s[1] == ':') {
    d = s.substr(0, 2);
    s = s.substr(2);
  }
  std::size_t sep = s.find_last_of("\\/");
  const std::string folder = sep == std::string::npos ? std::string() : s.substr(0, sep + 1);
  const std::string file = sep == std::string::npos ? s : s.substr(sep + 1);
  const std::size_t dot = file.rfind('.');
  // The last dot decides: "a.tar.gz" splits into "a.tar" and ".gz", and ".cfg" into an empty name
  // and ".cfg".
  const std::string n = dot == std::string::npos ? file : file.substr(0, dot);
  const std::string e = dot == std::string::npos ? std::string() : file.substr(dot);
  // The sizes include a terminator, so a part of 255 characters fits a buffer of 256 and one of
  // 256 does not.
  if (d.size() >= driveSize || folder.size() >= partSize || n.size() >= partSize || e.size() >= partSize)
    return false;
  drive = d;
  dir = folder;
  name = n;
  ext = e;
  return true;
}
}  // namespace

VynPath::VynPath(const CString& text) { Set(text); }

VynPath::~VynPath() = default;

void VynPath::Set(const CString& text) {
  Assign(text);
  Normalize();
}

void VynPath::Normalize() {
  if (IsEmpty()) return;
  Trim();
  Remove('"');
  MakeSlashesBack(*this);
  // A lone name stays as it is; without this return "abc" would be taken for a folder and become
  // "abc\".
  if (Find('\\') < 0) return;
  if (GetLength() > 2) {
    // The search starts at 1 so that the leading pair of a network path survives. It resumes at
    // the same index after a deletion, which shrinks a run of three or more to one.
    for (int i = Find("\\\\", 1); i >= 0; i = Find("\\\\", i)) Delete(i);
  }
  if (Find("..") >= 0) CollapseDotDot(*this);
  // The decision rests on the text alone: "C:\Suite" becomes "C:\Suite\", while "C:\Suite\a.txt"
  // is kept because its last component has a dot.
  if (!IsFileName(*this, false) && !IsEmpty() && GetAt(GetLength() - 1) != '\\') AppendChar('\\');
}

void VynPath::NormalizeText(CString& text) {
  VynPath p;
  p.Assign(text);
  p.Normalize();
  text = p;
}

// Each pass removes the first ".." together with the folder before it. In "C:\a\b\..\c" the dots
// are at 7 and the earlier separator at 4, so five characters from index 5 go and "C:\a\c"
// remains.
void VynPath::CollapseDotDot(CString& text) {
  for (;;) {
    const int dd = text.Find("..");
    // Covers no match (-1) as well as dots too near the start to have a removable folder before
    // them, as in "..\a" or "C:..".
    if (dd <= 2) return;
    // Dots inside a name, as in "a..b", end the whole pass, so a later ".." stays too.
    if (!IsSep(text.GetAt(dd - 1))) return;
    int prev = -1;
    for (int i = dd - 2; i >= 0; --i) {
      if (IsSep(text.GetAt(i))) {
        prev = i;
        break;
      }
    }
    // Nothing lies above a drive root or a first relative folder, so "C:\..\a" and "abc\..\d" are
    // left unchanged.
    if (prev < 0) return;
    if (dd - 1 - prev > 1) {
      // The component, its separator, ".." and the character after it.
      text.Delete(prev + 1, dd + 3 - (prev + 1));
    } else {
      NormalizeText(text);  // folds the doubled separator and collapses again
      return;
    }
  }
}

// Returns where the first forward slash was, or -1 when the text had none and is unchanged.
int VynPath::MakeSlashesBack(CString& text) {
  const int first = text.Find('/');
  if (first >= 0) text.Replace('/', '\\');
  return first;
}

// Without check, a dot after the last separator is enough. With check, an existing folder of that
// name is ruled out, but a path that does not exist still counts as a file name.
bool VynPath::IsFileName(const CString& text, bool check) {
  const int dot = text.ReverseFind('.');
  if (dot < 0) return false;
  if (dot < LastSeparator(text)) return false;
  if (!check) return true;
  CFileStatus st;
  if (!CFile::GetStatus(text, st)) return true;
  return (st.m_attribute & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool VynPath::IsAbsolute(const CString& text) {
  return text.Find(':') >= 0 || (!text.IsEmpty() && IsSep(text.GetAt(0)));
}

// Accepts only a drive path with its root separator, from "C:\" upwards; network and relative
// paths fail.
bool VynPath::IsValidPath(CString& text) {
  return !text.IsEmpty() && text.Find(':') == 1 && text.GetLength() > 2 && IsSep(text.GetAt(2));
}

// The path is taken by value so that a caller may pass the same string as an output. "C:\a\b"
// gives "C:", "a\b" and 2; a leading separator gives an empty first part.
int VynPath::SplitFirstFolder(CString path, CString& first, CString& rest) {
  const int i = path.Find('\\');
  if (i < 0) {
    first = path;
    rest.Empty();
    return path.GetLength();
  }
  first = path.Left(i);
  rest = path.Mid(i + 1);
  return i;
}

// One trailing separator is ignored: "C:\a\b\" gives last "b" and rest "C:\a". Text without a
// separator is all last, and rest is empty.
int VynPath::SplitLastFolder(CString path, CString& last, CString& rest) {
  if (!path.IsEmpty() && path.GetAt(path.GetLength() - 1) == '\\') path.Delete(path.GetLength() - 1);
  const int i = path.ReverseFind('\\');
  if (i < 0) {
    last = path;
    rest.Empty();
    return path.GetLength();
  }
  rest = path.Left(i);
  last = path.Mid(i + 1);
  return last.GetLength();
}

CString VynPath::SplitGetFileNameExt(CString& path) { return path.Mid(LastSeparator(path) + 1); }

CString VynPath::GetExtension(const CString& path) {
  const int dot = path.ReverseFind('.');
  return dot < 0 ? CString() : path.Mid(dot + 1);
}

// Only the path's extension is lowered, so ext must be given in lower case and without its dot.
bool VynPath::HasExtension(const CString& path, const char* ext) {
  CString e = GetExtension(path);
  e.MakeLower();
  return ext != nullptr && e == ext;
}

// A null ext removes the dot too; otherwise the dot is kept and ext must come without one. False
// means there was no dot and the path is unchanged.
bool VynPath::ChangeExtension(CString& path, const char* ext) {
  const int dot = path.ReverseFind('.');
  if (dot < 0) return false;
  if (ext == nullptr) {
    path = path.Left(dot);
  } else {
    path = path.Left(dot + 1);
    path += ext;
  }
  return true;
}

CString VynPath::GetFolder(const CString& path) {
  if (path.Find(':') < 0) return {};
  const int sep = LastSeparator(path);
  return sep < 0 ? CString() : path.Left(sep);
}

// "C:\a\x.txt" gives "C:\", "\a\" and "x.txt". The folder keeps its leading separator, which
// SetExpanded strips before joining.
void VynPath::SplitDriveFolderName(VynPath& source, VynPath& driveRoot, VynPath& folder, CString& nameExt) {
  CString drive, dir, name, ext;
  SplitPath(source, 3, kSplitPart, drive, dir, name, ext);
  driveRoot.Assign(drive + "\\");
  folder.Set(dir);
  nameExt = name + ext;
}

// Returns the alias number and turns the component into a search pattern: "PROGRA~1" gives 1 and
// "PROGRA*". On -1 the component is untouched.
int VynPath::AliasToWildCard(CString& component) {
  const int len = component.GetLength();
  // An 8.3 name has at most 8 + 1 + 3 = 12 characters, and names shorter than eight are not taken
  // for aliases.
  if (len < 8 || len > 12) return -1;
  const int dot = component.Find('.');
  const CString name = dot < 0 ? component : component.Left(dot);
  const CString ext = dot < 0 ? CString() : component.Mid(dot);
  const int tilde = name.Find('~');
  if (tilde < 0 || tilde == name.GetLength() - 1) return -1;
  int number = 0;
  int digits = 0;
  for (int i = tilde + 1; i < name.GetLength() && std::isdigit(static_cast<unsigned char>(name.GetAt(i))); ++i) {
    // Testing before the multiplication keeps the number at or below 1,000,000,009, which fits an
    // int.
    if (number > 100000000) return -1;  // no alias numbers this long
    number = number * 10 + (name.GetAt(i) - '0');
    ++digits;
  }
  if (digits == 0) return -1;
  component = name.Left(tilde) + "*" + ext;
  return number;
}

// Works from the left and looks up only aliases numbered 1. The caller's slashes are turned to
// backslashes in place, even when the text is then returned unresolved.
CString VynPath::AliasToPath(CString& path) {
  MakeSlashesBack(path);
  CString built;
  CString rest = path;
  for (int count = 1;; ++count) {
    if (count > kMaxComponents) return {};
    CString first, remainder;
    SplitFirstFolder(rest, first, remainder);
    rest = remainder;
    CString component = first;
    const int n = AliasToWildCard(component);
    if (n == -1) {
      built += first;
    } else if (n == 1) {
      VynPath folder;
      folder.Assign(built);
      const CString match = FindNthMatch(folder, component, 1);
      // An alias that matches nothing leaves the caller's text as it was,
      // like an alias numbered above 1: the text built so far is no path.
      if (match.IsEmpty()) return path;
      // The match is a full path, so it replaces the text built so far instead of being added to
      // it.
      built = match;
    } else {
      return path;
    }
    // Leaving before the separator is added drops a trailing one: "C:\a\" comes back as "C:\a".
    if (rest.IsEmpty()) break;
    built += '\\';
  }
  return built;
}

CString VynPath::FindNthMatch(VynPath& folder, CString& wildcard, int n) {
  if (wildcard.IsEmpty() || n < 1) return {};
  CFileFind finder;
  int seen = 0;
  for (BOOL more = finder.FindFile(folder + wildcard); more;) {
    // FindNextFile has to run before the finder's getters can be used; its result tells whether
    // another entry follows the current one.
    more = finder.FindNextFile();
    if (finder.IsDots()) continue;
    if (++seen == n) return finder.GetFilePath();
  }
  return {};
}

// The source is normalised in place. With a tilde, only its drive and folders are used and
// fileName replaces its file name. If the search fails, this object is left holding the drive
// root.
void VynPath::SetExpanded(VynPath& source, const CString& fileName) {
  source.Normalize();
  if (!source.HasTilde()) {
    Assign(source);
    return;
  }
  VynPath driveRoot, folder;
  CString nameExt;
  SplitDriveFolderName(source, driveRoot, folder, nameExt);
  Assign(driveRoot);
  CString rest = folder;
  if (!rest.IsEmpty() && rest.GetAt(0) == '\\') rest.Delete(0);  // the drive root holds that separator
  ResolveAliases(rest, fileName);
}

// A depth-first search that ignores the alias number: for "PROGRA~2" it tries every folder
// matching "PROGRA*" until one leads to fileName. On failure the object has the value it started
// with.
bool VynPath::ResolveAliases(CString rest, const CString& fileName) {
  CString component;
  CString remainder;
  if (rest.IsEmpty()) {
    component = fileName;
  } else {
    SplitFirstFolder(rest, component, remainder);
    CString wildcard = component;
    if (AliasToWildCard(wildcard) == -1) {
      const VynPath before = *this;
      Append(component);
      if (ResolveAliases(remainder, fileName)) return true;
      Assign(before);
      return false;
    }
    component = wildcard;
  }
  CFileFind finder;
  for (BOOL more = finder.FindFile(*this + component); more;) {
    more = finder.FindNextFile();
    if (finder.IsDots()) continue;
    if (!finder.IsDirectory()) {
      Assign(finder.GetFilePath());
      return true;
    }
    // A separate object explores each candidate, so a dead end does not disturb the folder the
    // loop is listing.
    VynPath sub(finder.GetFilePath());
    if (sub.ResolveAliases(remainder, fileName)) {
      Assign(sub);
      return true;
    }
  }
  return false;
}

// False can leave the upper folders already created, since they are made one by one from the left.
// The caller's slashes are changed in place.
bool VynPath::CreateFolderChain(CString& path) {
  MakeSlashesBack(path);
  CString prefix;
  CString rest = path;
  for (int count = 1;; ++count) {
    if (count > kMaxComponents) return false;
    CString first, remainder;
    SplitFirstFolder(rest, first, remainder);
    rest = remainder;
    prefix += first;
    const bool drive = first.Find(':') >= 0;
    // A component with a dot is skipped as a file name only when longer than four characters:
    // "x.log" is skipped, but "6.0" is created as a folder.
    const bool file = first.Find('.') >= 0 && first.GetLength() > 4;
    if (!drive && !file && !first.IsEmpty() && !Exists(prefix) && !::CreateDirectoryA(prefix, nullptr)) return false;
    if (rest.IsEmpty()) break;
    prefix += '\\';
  }
  return true;
}

void VynPath::Append(const CString& relative) {
  CString copy = relative;
  NormalizeText(copy);
  // Each leading ".." takes one folder off this path: "C:\a\b\" with "..\c" becomes "C:\a\" with
  // "c\", and then "C:\a\c\".
  while (copy.GetLength() >= 3 && copy.Left(2) == ".." && IsSep(copy.GetAt(2))) {
    CString last, rest;
    SplitLastFolder(*this, last, rest);
    Set(rest);
    CString first, remainder;
    SplitFirstFolder(copy, first, remainder);
    copy = remainder;
  }
  // PathCombineA treats a second part with a leading backslash as starting at the drive root,
  // which would discard this path's folders.
  if (!IsEmpty() && !copy.IsEmpty() && IsSep(GetAt(GetLength() - 1)) && IsSep(copy.GetAt(0))) copy.Delete(0);
  char buf[MAX_PATH];
  if (::PathCombineA(buf, *this, copy) == nullptr) buf[0] = 0;
  Set(buf);
}

CString VynPath::GetTempFolder() {
  char buf[MAX_PATH];
  const DWORD n = ::GetTempPathA(sizeof buf, buf);
  // Zero means failure, and a value of the buffer size or more is the size needed, with no usable
  // text in the buffer.
  return n == 0 || n >= sizeof buf ? CString() : CString(buf);
}

// The extension may come with or without its dot, and null gives ".tmp". The name is returned even
// when creating the file fails.
CString VynPath::MakeTempFileName(bool create, const char* ext) {
  CString name = GetTempFolder() + "ovok" + VynString::GetUniqueStringGuid();
  if (ext == nullptr) {
    name += ".tmp";
  } else {
    if (*ext != '.') name += '.';
    name += ext;
  }
  if (create) {
    CFile f;
    if (f.Open(name, CFile::modeCreate | CFile::modeReadWrite)) f.Close();
  }
  return name;
}

CString VynPath::GetDefaultCommonDataFolder(bool create) {
  CString folder = CString("C:\\Documents and Settings\\All Users\\Application Data\\") + kMakerFolderName;
  if (create) CreateFolderChain(folder);
  return folder;
}

CString VynPath::GetCommonDataFolder(bool create) {
  char buf[MAX_PATH];
  CString folder;
  if (SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buf)) &&
      std::strlen(buf) > 1) {
    folder = buf;
    // Some roots end in a separator; removing it keeps the join below from doubling it.
    if (IsSep(folder.GetAt(folder.GetLength() - 1))) folder.Delete(folder.GetLength() - 1);
    folder += CString("\\") + kMakerFolderName;
  } else {
    folder = GetDefaultCommonDataFolder(create);
  }
  if (create && !Exists(folder)) CreateFolderChain(folder);
  return folder;
}

CString VynPath::GetVersionDataFolder(bool create) {
  const CString common = GetCommonDataFolder(create);
  CString folder;
  folder.Format("%s\\%d.%d", common.GetString(), 6, 0);
  // Creates one level only, so the common folder has to exist by now. The path is returned whether
  // or not the creation succeeds.
  if (create && !Exists(folder) && Exists(common)) ::CreateDirectoryA(folder, nullptr);
  return folder;
}

// A null module handle means the running program, whereas ModuleFolders asks about the module its
// own code sits in.
VynPath VynPath::GetModulePath() {
  char buf[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, buf, sizeof buf);
  return VynPath(CString(buf));
}

OVO_NAMESPACE_END
