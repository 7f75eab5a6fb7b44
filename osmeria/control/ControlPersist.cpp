// The property schema text, the embedded-model block and the temporary
// model file of memory loads and saves.
#include "ControlPersist.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/VynPath.h"
#include "platform/afxctl.h"
#include "platform/fileapi.h"
#include "tuldex64/DataExchangeManager.h"

// Turns what the control saves into text, memory blocks and files, and back again.
// StoreEmbeddedModel and LoadEmbeddedModel mirror each other: both go through a VynBlob and pass
// the same model version to Persist. SerializeThroughTempFile works on a path instead, and a local
// object ties the file's life to the call.
OVO_NAMESPACE_BEGIN

CString FormatPropSchema(int schema) {
  CString text;
  text.Format("PropSchema %d", schema);
  return text;
}

int ParsePropSchema(const CString& text) {
  const int blank = text.Find(' ');
  if (blank < 0) return 0;
  const char* start = text.GetString() + blank + 1;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would turn a
  // good number into INT_MAX.
  errno = 0;
  const long n = std::strtol(start, &end, 10);
  // For "PropSchema 6" the blank is at index 10, parsing starts at 11 and n is 6. Text after the
  // digits is ignored, and a negative overflow ends here because n is below 1.
  if (end == start || n < 1) return 0;
  return errno == ERANGE || n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

HGLOBAL StoreEmbeddedModel(Model& model) {
  VynBlob blob;
  if (!model.Persist(blob, true, Model::kVersion)) return nullptr;
  // The count in front takes 4 bytes and the total must fit a DWORD, so the largest model is
  // 0xFFFFFFFB bytes.
  if (blob.GetSize() > 0xFFFFFFFFu - sizeof(DWORD)) return nullptr;
  return OvoBlobCreate(blob.GetData(), static_cast<DWORD>(blob.GetSize()));
}

bool LoadEmbeddedModel(HGLOBAL block, Model& model) {
  DWORD n = 0;
  const BYTE* data = OvoBlobLock(block, &n);
  if (data == nullptr) return false;
  VynBlob blob(data, n);
  OvoBlobUnlock(block);
  return model.Persist(blob, false, Model::kVersion);
}

namespace {
// The temporary file of one call, deleted when the call ends.
class TempModelFile {
 public:
  explicit TempModelFile(ECADFormat format) {
    const std::string ext = DataExchangeManager::GetDefaultExtension(format, false);
    m_path = VynPath::CreateTempFile(ext.empty() ? nullptr : ext.c_str());
  }
  // A copy would delete the same file a second time, possibly while the other object still needs
  // it.
  TempModelFile(const TempModelFile&) = delete;
  TempModelFile& operator=(const TempModelFile&) = delete;
  ~TempModelFile() { ::DeleteFileA(m_path); }
  const CString& Path() const { return m_path; }
  bool Exists() const { return ::GetFileAttributesA(m_path) != INVALID_FILE_ATTRIBUTES; }

 private:
  CString m_path;
};
}  // namespace

bool SerializeThroughTempFile(VynBlob& blob, bool store, ECADFormat format,
                              const std::function<bool(const std::string& path)>& serialize) {
  TempModelFile file(format);
  if (!file.Exists()) return false;
  const std::string path = file.Path().str();
  if (!store && !blob.Write(path)) return false;
  if (!serialize(path)) return false;
  return !store || blob.Read(path);
}

OVO_NAMESPACE_END
