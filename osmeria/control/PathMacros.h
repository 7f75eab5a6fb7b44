// Model paths with macros: "<EXEPATH>" (the folder of the host program's
// file) and "<OCXPATH>" (the folder of the control's own file) at the
// beginning of a relative path, and plain relative paths, which resolve
// against the installation folder.
//
// Expansion of a text (exact, case-sensitive macro names):
//   absolute (VynPath::IsAbsolute)  unchanged;
//   "<EXEPATH>rest"                  folder of the host program + rest;
//   "<OCXPATH>rest"                  folder of the own file + rest, but the
//                                    text unchanged when the own file's
//                                    name holds neither ".ocx" nor ".OCX";
//   any other relative text          installation folder + the text.
// An empty base gives the text unchanged. Joining is VynPath::Append, so
// leading "..\" components climb the base's folders.
//
// The folders are asked for only when the text needs them (asking for the
// installation folder may leave log entries).
#pragma once

#include <functional>

#include "platform/afxstr.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

struct PathMacroFolders {
  std::function<CString()> hostProgramFile;  // the running program's file
  std::function<CString()> ownFile;          // the control's own file
  std::function<CString()> installFolder;    // the installation folder
};

CString ExpandPathMacroText(const CString& text, const PathMacroFolders& folders);

OVO_NAMESPACE_END
