// VynPath: a path text with the suite's normalisation, splitting and joining
// rules, short-name resolution on disk, folder chains, temporary names and
// the suite's data folders.
//
// The object is its text (a CString of 8-bit characters); every test is a
// byte test on that text. "Separator" means a backslash or a slash unless a
// member names one. Paths are Windows paths in drive form (the platform
// maps them, see platform/fileapi.h). Buffers handed to the platform hold
// MAX_PATH (260) bytes.
//
// Normal form (Set, Normalize): blanks trimmed at both ends, double quotes
// removed, slashes turned into backslashes, doubled backslashes folded (a
// leading "\\" of a network path stays), "x\.." components folded, and a
// trailing backslash on a folder path. A path whose last component holds a
// dot is taken as a file and gets none; a text without any separator is
// only trimmed and unquoted.
//
// Short names ("PROGRA~1"): a component of 8 to 12 characters with a tilde
// and a number in its name part. Only aliases numbered 1 are resolved, to the
// first entry that the file finder lists for the stem wildcard ("PROGRA*").
//
// Nothing throws: failures are false, -1 or empty texts as each member says.
#pragma once

#include "platform/afxstr.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// The maker folder name, used by the data folders and the log file.
extern const char* const kMakerFolderName;  // "Quellmark"

class VynPath : public CString {
 public:
  VynPath() = default;
  VynPath(const CString& text);  // NOLINT: Set(text)
  VynPath(const VynPath&) = default;
  VynPath& operator=(const VynPath&) = default;
  virtual ~VynPath();

  void Assign(const CString& text) { CString::operator=(text); }
  void Set(const CString& text);
  // Joins a relative path: leading "..\" components climb this path's
  // folders first; the result is normalised. Empty when the joined text
  // does not fit in MAX_PATH.
  void Append(const CString& relative);
  void Normalize();
  bool IsFileName() const { return IsFileName(*this, false); }
  bool HasSlash() const { return Find('\\') >= 0 || Find('/') >= 0; }
  bool HasTilde() const { return Find('~') >= 0; }
  // This path becomes the source with its short-name components resolved on
  // disk; fileName is looked for as the last component. A source without a
  // tilde is taken as it is (normalised).
  void SetExpanded(VynPath& source, const CString& fileName);

  static void NormalizeText(CString& text);
  static void CollapseDotDot(CString& text);
  // Turns every "/" into "\"; the index of the first one changed, -1 when
  // none was.
  static int MakeSlashesBack(CString& text);
  // The last component holds a dot. With check, an existing folder of that
  // name is no file (a path that does not exist still is one).
  static bool IsFileName(const CString& text, bool check);
  static bool IsAbsolute(const CString& text);
  // Not empty, ":" first at index 1 and a separator at index 2.
  static bool IsValidPath(CString& text);
  // At the first backslash; the index, or the length when there is none.
  static int SplitFirstFolder(CString path, CString& first, CString& rest);
  // At the last backslash (a trailing one dropped first); the length of last.
  static int SplitLastFolder(CString path, CString& last, CString& rest);
  static CString SplitGetFileNameExt(CString& path);
  static CString GetExtension(const CString& path);
  static bool HasExtension(const CString& path, const char* ext);  // ext lower case, no dot
  // False (no change) without a dot; a null ext removes the dot too.
  static bool ChangeExtension(CString& path, const char* ext);
  // The text before the last separator when the text holds ":"; else empty.
  static CString GetFolder(const CString& path);
  // Parts of 256 characters or more give empty parts.
  static void SplitDriveFolderName(VynPath& source, VynPath& driveRoot, VynPath& folder, CString& nameExt);
  // The alias number (the component becomes the stem wildcard), -1 when the
  // component is no short name.
  static int AliasToWildCard(CString& component);
  // Resolves aliases numbered 1; an alias above 1, or one that matches
  // nothing on disk, gives the caller's text (slashes turned back)
  // unchanged. More than 100 components give an empty text.
  static CString AliasToPath(CString& path);
  // The full path of the n-th entry (from 1, "." and ".." skipped), empty
  // when there are fewer.
  static CString FindNthMatch(VynPath& folder, CString& wildcard, int n);
  // Creates each missing folder of the path (a last component with a dot and
  // more than 4 characters is taken as a file); false when a creation fails
  // or the path has more than 100 components.
  static bool CreateFolderChain(CString& path);
  static CString GetTempFolder();
  // Temporary folder + "ovok" + a unique GUID text + the extension (".tmp"
  // for null). With create, an empty file of that name is made (the name is
  // answered also when that fails).
  static CString MakeTempFileName(bool create, const char* ext);
  static CString CreateTempFile(const char* ext) { return MakeTempFileName(true, ext); }
  static CString GetCommonDataFolder(bool create);
  static CString GetDefaultCommonDataFolder(bool create);
  static CString GetVersionDataFolder(bool create);  // ...\Quellmark\6.0
  static VynPath GetModulePath();

 private:
  bool ResolveAliases(CString rest, const CString& fileName);
};

OVO_NAMESPACE_END
