// DataExchangeManager: the format table, detection, and the one entry
// point that dispatches a load or save and keeps its failures inside.
#include "tuldex64/DataExchangeManager.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "ModelFiles.h"
#include "platform/fileapi.h"
#include "tulbl64/modules.h"
#include "tulgme64/GeomModule.h"
#include "tulgme64/OccGuard.h"

// Settles the format of a path and runs the matching load or save. SerializeModel resets text and
// result, takes the format from the context or else from the path, checks the file, and then calls
// a dex function or hands a filled context to the modeller module. The dex loaders fill a separate
// model that is merged only on success. A failure ends in Fail, which sets the text and pushes an
// error entry, except a modeller's refusal, which sets the text alone.
OVO_NAMESPACE_BEGIN

namespace {
struct FormatName {
  ECADFormat format;
  const char* extension;  // the default one first
};

// Searched both ways: by extension for FormatOfExtension and by format for GetDefaultExtension,
// first match winning. So STEP answers "step" although "stp" is accepted too. Entries must be
// lower case, because the path's extension is lowered before the comparison.
const FormatName kExtensions[] = {
    {eCADFormatQMF, "qmf"},   {eCADFormatVRML, "wrl"},   {eCADFormatVRML, "vrml"}, {eCADFormatSTL, "stl"},
    {eCADFormatAutoCADDXF, "dxf"}, {eCADFormatAutoCADDWG, "dwg"}, {eCADFormatSAT, "sat"}, {eCADFormatCSV, "csv"},
    {eCADFormatXYZ, "xyz"},   {eCADFormatPLY, "ply"},    {eCADFormatSTEP, "step"}, {eCADFormatSTEP, "stp"},
    {eCADFormatIGES, "iges"}, {eCADFormatIGES, "igs"},   {eCADFormatBREP, "brep"}, {eCADFormatBREP, "brp"},
    {eCADFormatBREP, "rle"},  {eCADFormatCSFDB, "csfdb"}, {eCADFormatDat, "dat"},  {eCADFormatMVX, "mvx"},
    {eCADFormatOBJ, "obj"},
};

// The extension after the last dot of the file name, lower case; empty
// without one.
std::string ExtensionOf(const std::string& path) {
  const std::size_t sep = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder: in "dir.stl/noext" the dot is at 3 and
  // the separator at 7, so the file has no extension.
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return {};
  std::string e = path.substr(dot + 1);
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char above 127 can become.
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return e;
}

ECADFormat FormatOfExtension(const std::string& path) {
  const std::string e = ExtensionOf(path);
  for (const FormatName& f : kExtensions)
    if (e == f.extension) return f.format;
  return eCADFormatUnknown;
}

// A string shorter than the prefix compares unequal, so short and empty files need no length
// check.
bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

ECADFormat FormatOfContent(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // The size is needed for the binary STL test below; a missing file already ends here as unknown.
  if (ec) return eCADFormatUnknown;
  std::ifstream in(path, std::ios::binary);
  std::string head(512, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Cutting to the bytes really read keeps the zero padding of a short file out of the tests.
  head.resize(static_cast<std::size_t>(in.gcount()));
  // Matched on the raw bytes, before the byte order mark and blanks are skipped, because this
  // header has to start at byte 0.
  if (StartsWith(head, "OVO-MVX\n")) return eCADFormatMVX;
  std::size_t i = StartsWith(head, "\xEF\xBB\xBF") ? 3 : 0;
  while (i < head.size() && std::isspace(static_cast<unsigned char>(head[i]))) ++i;
  const std::string text = head.substr(i);
  if (StartsWith(text, "ISO-10303-21")) return eCADFormatSTEP;
  if (StartsWith(text, "DBRep_DrawableShape") || StartsWith(text, "CASCADE Topology V")) return eCADFormatBREP;
  // The blank after "solid" is required, so "solidity" is not taken for STL.
  if (StartsWith(text, "solid") && text.size() > 5 && std::isspace(static_cast<unsigned char>(text[5])))
    return eCADFormatSTL;
  // Binary STL has no magic, so the size decides: an 80-byte header, a four-byte count and 50
  // bytes per triangle. Three triangles need 84 + 150 = 234 bytes exactly. The offsets count from
  // the file start, hence head and not text.
  if (head.size() >= 84) {
    const auto* b = reinterpret_cast<const unsigned char*>(head.data()) + 80;
    // The count is low byte first, and 64 bits wide so that 50 * n cannot wrap.
    const std::uint64_t n = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint64_t>(b[3]) << 24);
    if (84 + 50 * n == size) return eCADFormatSTL;
  }
  return eCADFormatUnknown;
}
}  // namespace

DataExchangeManager::DataExchangeManager(PC* context, bool autoDetect) : m_pContext(context), m_bAutoDetect(autoDetect) {}

ECADFormat DataExchangeManager::IntToCADFormat(int format) {
  switch (format) {
    case 0: return eCADFormatQMF;
    case 1: return eCADFormatVRML;
    case 2: return eCADFormatSTL;
    default: return eCADFormatUnknown;
  }
}

// A format without a row, such as the unknown one, gives an empty string even when withDot is set,
// never a lone dot.
std::string DataExchangeManager::GetDefaultExtension(ECADFormat format, bool withDot) {
  for (const FormatName& f : kExtensions)
    if (f.format == format) {
      std::string e = withDot ? "." : "";
      e += f.extension;
      return e;
    }
  return {};
}

// The name wins over the content: "x.stl" holding STEP text is STL. The file is opened only when
// the extension tells nothing.
ECADFormat DataExchangeManager::DetectFormat(const std::string& file) {
  const std::string path = OvoNativePath(file);
  const ECADFormat byName = FormatOfExtension(path);
  return byName != eCADFormatUnknown ? byName : FormatOfContent(path);
}

bool DataExchangeManager::Fail(const std::string& path, bool store, const std::string& reason) {
  m_strText = reason;
  m_nResult = eCADFormatUnknown;
  PushFileError(path, store, reason);
  return false;
}

// With replace, a load made by the dex readers takes the place of the model's content; without it
// the entities are added.
bool DataExchangeManager::SerializeModel(const std::string& file, Model* model, bool store, bool replace) {
  const std::string path = OvoNativePath(file);
  m_strText.clear();
  m_nResult = eCADFormatUnknown;
  if (!model) return Fail(path, store, "there is no model");
  if (path.empty()) return Fail(path, store, "no file name");
  // A format set in the context overrides the name. Otherwise m_bAutoDetect decides whether the
  // content may be read when the extension is not known.
  ECADFormat format = m_pContext ? m_pContext->m_eFormat : eCADFormatUnknown;
  if (format == eCADFormatUnknown) format = m_bAutoDetect ? DetectFormat(path) : FormatOfExtension(path);

  std::error_code ec;
  if (!store && !std::filesystem::is_regular_file(path, ec)) return Fail(path, store, "the file does not exist");
  if (store && m_nWriteFlag != kWriteReplace && std::filesystem::exists(path, ec))
    return Fail(path, store, "the file exists and may not be replaced");

  std::string reason;
  bool relayed = false;  // the modeller answered and left its own entry
  const bool ok = RunGuarded(
      [&](std::string& why) {
        bool done = false;
        switch (format) {
          case eCADFormatMVX:
          case eCADFormatSTL:
          case eCADFormatVRML: {
            DataExchangeContext defaults;
            // The reference may point at defaults, so both have to live in the same block.
            const DataExchangeContext& options = m_pDataContext ? *m_pDataContext : defaults;
            if (store) {
              done = format == eCADFormatMVX   ? dex::SaveMvx(path, *model, why)
                   : format == eCADFormatSTL ? dex::SaveStl(path, *model, options, why)
                                             : dex::SaveVrml(path, *model, options, why);
              break;
            }
            // Filled apart from the caller's model, so a reader that fails halfway leaves that
            // model untouched.
            Model loaded;
            if (format == eCADFormatVRML) {
              why = "VRML files cannot be read here";
            } else {
              done = format == eCADFormatMVX ? dex::LoadMvx(path, loaded, why) : dex::LoadStl(path, loaded, why);
            }
            if (done) {
              if (replace)
                model->TakeOver(loaded);
              else
                model->Append(loaded);
            }
            break;
          }
          case eCADFormatSTEP:
          case eCADFormatIGES:
          case eCADFormatBREP: {
            // The modeller is looked up at run time by its id. Without one, relayed stays false
            // and the failure is reported through Fail like the others.
            DynaModule* modeller = DynaModule::FindModule(&DMID_MODELLER);
            if (!modeller) {
              why = "no modeller is started for the format";
              break;
            }
            // A copy, so the caller's context keeps its own path, format and model.
            PC pc = m_pContext ? *m_pContext : PC();
            pc.m_bStore = store;
            pc.m_strPath = path;
            pc.m_eFormat = format;
            pc.m_pModel = model;
            QC q(&DMID_MODELLER);
            q.m_nCode = kCodeSerialize;
            q.m_pObject = &pc;
            // The modeller leaves its own entry on the error stack.
            relayed = true;
            done = modeller->Execute(q);
            break;
          }
          default:
            if (format == eCADFormatUnknown) {
              why = "the format is not known";
            } else {
              why = "the format \"";
              why += GetDefaultExtension(format, false);
              why += "\" has no reader or writer here";
            }
            break;
        }
        return done;
      },
      reason);
  // Going through Fail would add a second entry for the same failure. The result is still unknown
  // from the reset at the start.
  if (!ok && relayed) {
    m_strText = "the modeller refused the file";
    return false;
  }
  // The substitute word keeps the text from being empty when no reason was given.
  if (!ok) return Fail(path, store, reason.empty() ? "failed" : reason);
  m_nResult = static_cast<unsigned char>(format);
  return true;
}

OVO_NAMESPACE_END
