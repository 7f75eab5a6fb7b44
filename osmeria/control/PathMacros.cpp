// Expansion of the model path macros.
#include "PathMacros.h"

#include <cstring>

#include "common/VynPath.h"

// Turns a model path into a full one by picking a base folder from the text's first characters and
// letting VynPath join the rest to it; absolute texts and texts without a usable base come back as
// they were.
OVO_NAMESPACE_BEGIN

namespace {
constexpr const char* kExePath = "<EXEPATH>";
constexpr const char* kOcxPath = "<OCXPATH>";

bool BeginsWith(const CString& text, const char* prefix) {
  return std::strncmp(text.GetString(), prefix, std::strlen(prefix)) == 0;
}
}  // namespace

CString ExpandPathMacroText(const CString& text, const PathMacroFolders& folders) {
  if (VynPath::IsAbsolute(text)) return text;
  CString base;
  CString rest;
  if (BeginsWith(text, kExePath)) {
    base = VynPath::GetFolder(folders.hostProgramFile());
    // Cuts off the macro's nine characters, so "<EXEPATH>sub" leaves "sub" for Append.
    rest = text.Mid(static_cast<int>(std::strlen(kExePath)));
  } else if (BeginsWith(text, kOcxPath)) {
    const CString own = folders.ownFile();
    if (own.Find(".ocx") < 0 && own.Find(".OCX") < 0) return text;
    base = VynPath::GetFolder(own);
    rest = text.Mid(static_cast<int>(std::strlen(kOcxPath)));
  } else {
    base = folders.installFolder();
    rest = text;
  }
  if (base.IsEmpty()) return text;
  VynPath path(base);
  path.Append(rest);
  return path;
}

OVO_NAMESPACE_END
