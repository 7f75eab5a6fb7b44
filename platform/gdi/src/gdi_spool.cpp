// The spooler: the "PDF" printer and its paper, CreateDCA, the job queue
// behind StartDoc ... EndDoc, OpenPrinter, GetJob, DocumentProperties, the
// spool folder and the test faults.
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "gdi_internal.h"
#include "platform/winspool.h"

namespace ovo::gdi::detail {
namespace {

// Emulates the Win32 print spooler for a single printer that produces PDF files. Each function
// works on one mutex-guarded Spooler reached through Spool(), which holds the jobs, the open
// printer handles, the output folder and the injected faults. A job is entered by SpoolStartJob,
// updated as its pages start and end, visible to GetJobA meanwhile, and dropped by SpoolEndJob.
// Paper settings take a separate path without shared state: Merge reduces a caller's DEVMODEA to
// supported values for both CreateDCA and DocumentPropertiesA.
constexpr char kPrinter[] = "PDF";
constexpr int kDpi = 300;

struct Paper {
  SHORT id;
  double widthMm;  // portrait
  double heightMm;
};
constexpr Paper kPapers[] = {{DMPAPER_A4, 210, 297}, {DMPAPER_A3, 297, 420}};

const Paper* FindPaper(SHORT id) {
  for (const Paper& p : kPapers)
    if (p.id == id) return &p;
  return nullptr;
}

struct Job {
  std::string document;
  DWORD status = JOB_STATUS_SPOOLING | JOB_STATUS_PRINTING;
  DWORD pagesPrinted = 0;
};

struct Spooler {
  std::mutex mutex;
  DWORD nextJob = 1;
  std::map<DWORD, Job> jobs;
  std::string folder;  // empty: the temporary folder
  OvoSpoolFaults faults;
  // Owns the PrinterHandle allocations: OpenPrinterA adds one and ClosePrinter erases and deletes
  // it.
  std::set<const void*> printers;  // open printer handles
};

Spooler& Spool() {
  static Spooler s;
  return s;
}

// A printer handle: a fresh allocation per OpenPrinter, kept in the set of
// open handles so that a closed or foreign handle is refused.
struct PrinterHandle {
  char unused = 0;
};

// Takes the spooler mutex itself, and std::mutex is not recursive, so call it before locking, as
// GetJobA does.
bool IsOpen(HANDLE printer) {
  Spooler& s = Spool();
  std::lock_guard lock(s.mutex);
  return printer && s.printers.count(printer) != 0;
}

bool IsPrinter(LPCSTR name) { return name && std::strcmp(name, kPrinter) == 0; }

void Defaults(DEVMODEA& dm) {
  std::memset(&dm, 0, sizeof dm);
  // sizeof kPrinter is 4, so the terminating NUL is copied along with the three letters.
  std::memcpy(dm.dmDeviceName, kPrinter, sizeof kPrinter);
  dm.dmSize = sizeof(DEVMODEA);
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION | DM_COLLATE;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = DMPAPER_A4;
  dm.dmCopies = 1;
  dm.dmPrintQuality = kDpi;
  dm.dmYResolution = kDpi;
  dm.dmScale = 100;
}

// The defaults with what in sets over them, unsupported values left out.
DEVMODEA Merge(const DEVMODEA* in) {
  // Works on a local copy, so DocumentPropertiesA may be given the same structure for input and
  // output.
  DEVMODEA dm;
  Defaults(dm);
  if (!in) return dm;
  if ((in->dmFields & DM_ORIENTATION) &&
      (in->dmOrientation == DMORIENT_PORTRAIT || in->dmOrientation == DMORIENT_LANDSCAPE))
    dm.dmOrientation = in->dmOrientation;
  // Only a size listed in kPapers gets through, so the paper in the result can always be found
  // again; CreateDCA dereferences FindPaper on the strength of this.
  if ((in->dmFields & DM_PAPERSIZE) && FindPaper(in->dmPaperSize)) dm.dmPaperSize = in->dmPaperSize;
  if ((in->dmFields & DM_COPIES) && in->dmCopies > 0) dm.dmCopies = in->dmCopies;
  if (in->dmFields & DM_COLLATE) dm.dmCollate = in->dmCollate;
  return dm;
}

// Maps every byte outside the allowed set to an underscore, path separators included, so a
// document title cannot add folders to the path. "Q1/Q2" becomes "Q1_Q2".
std::string SafeName(const std::string& name) {
  std::string out;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == ' ';
    out += ok ? c : '_';
  }
  return out.empty() ? "document" : out;
}

}  // namespace

DWORD SpoolStartJob(const std::string& document) {
  Spooler& s = Spool();
  std::lock_guard lock(s.mutex);
  // Ids start at 1 and rise, so the map's key order is also the order in which jobs were started.
  const DWORD id = s.nextJob++;
  s.jobs[id].document = document;
  return id;
}

void SpoolEndJob(DWORD id) {
  Spooler& s = Spool();
  std::lock_guard lock(s.mutex);
  s.jobs.erase(id);
}

void SpoolPageStarted(DWORD id) {
  Spooler& s = Spool();
  std::lock_guard lock(s.mutex);
  // A failed page's error or restart flag stays readable through GetJobA until the next page
  // starts.
  if (auto it = s.jobs.find(id); it != s.jobs.end()) it->second.status &= ~(JOB_STATUS_ERROR | JOB_STATUS_RESTART);
}

bool SpoolPageEnded(DWORD id) {
  Spooler& s = Spool();
  std::lock_guard lock(s.mutex);
  auto it = s.jobs.find(id);
  if (it == s.jobs.end()) return false;
  // The counter is shared by all jobs: with failEndPages at 2, the next two page ends fail,
  // whichever jobs they belong to, and the third succeeds.
  if (s.faults.failEndPages > 0) {
    --s.faults.failEndPages;
    it->second.status |= s.faults.restart ? JOB_STATUS_RESTART : JOB_STATUS_ERROR;
    it->second.pagesPrinted = 0;
    return false;
  }
  ++it->second.pagesPrinted;
  return true;
}

std::string SpoolPath(const std::string& document, DWORD id) {
  std::string folder;
  {
    Spooler& s = Spool();
    std::lock_guard lock(s.mutex);
    // Copies the folder out so that the file system call below runs without the lock.
    folder = s.folder;
  }
  std::filesystem::path dir = folder.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(folder);
  // The id keeps jobs with equal titles apart: "Q1/Q2" as job 7 gives "Q1_Q2-7.pdf".
  return (dir / (SafeName(document) + "-" + std::to_string(id) + ".pdf")).string();
}

}  // namespace ovo::gdi::detail

using namespace ovo::gdi::detail;

HDC CreateDCA(LPCSTR /*driver*/, LPCSTR device, LPCSTR /*port*/, const DEVMODEA* devMode) {
  if (!IsPrinter(device)) return nullptr;
  const DEVMODEA dm = Merge(devMode);
  const Paper& paper = *FindPaper(dm.dmPaperSize);
  const bool landscape = dm.dmOrientation == DMORIENT_LANDSCAPE;
  // Paper sizes are stored as portrait, so landscape swaps the sides: A4 becomes 297 mm wide and
  // 210 mm high.
  return OvoCreatePrintDC(nullptr, landscape ? paper.heightMm : paper.widthMm,
                          landscape ? paper.widthMm : paper.heightMm, kDpi);
}

BOOL OpenPrinterA(LPCSTR printerName, LPHANDLE printer, void* /*defaults*/) {
  if (!printer) return FALSE;
  *printer = nullptr;
  if (!IsPrinter(printerName)) return FALSE;
  auto* h = new PrinterHandle;
  Spooler& s = Spool();
  std::lock_guard lock(s.mutex);
  s.printers.insert(h);
  *printer = h;
  return TRUE;
}

BOOL ClosePrinter(HANDLE printer) {
  Spooler& s = Spool();
  std::lock_guard lock(s.mutex);
  // Erasing before deleting means a handle that is unknown or already closed returns FALSE and is
  // never freed twice.
  if (!printer || s.printers.erase(printer) == 0) return FALSE;
  delete static_cast<PrinterHandle*>(printer);
  return TRUE;
}

BOOL GetJobA(HANDLE printer, DWORD jobId, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  if (!IsOpen(printer) || level != 1 || !needed) return FALSE;
  Job job;
  DWORD position = 0;
  {
    Spooler& s = Spool();
    std::lock_guard lock(s.mutex);
    auto it = s.jobs.find(jobId);
    if (it == s.jobs.end()) return FALSE;
    // Copies the job while locked, so the buffer can be filled later even if the job ends
    // meanwhile.
    job = it->second;
    // Counts from 1 in id order: with jobs 3, 5 and 8 present, job 5 is at position 2.
    position = static_cast<DWORD>(std::distance(s.jobs.begin(), it)) + 1;
  }
  const std::string datatype = "RAW";
  // One block holds the structure followed by its strings. For a document called "Test" the
  // strings add 4 + 5 + 4 = 13 bytes, NULs included. The size is reported even when the buffer is
  // missing or too small, so a caller can ask first and allocate afterwards.
  const std::size_t total =
      sizeof(JOB_INFO_1A) + sizeof kPrinter + job.document.size() + 1 + datatype.size() + 1;
  *needed = static_cast<DWORD>(total);
  if (!buffer || size < total) return FALSE;
  auto* info = reinterpret_cast<JOB_INFO_1A*>(buffer);
  std::memset(info, 0, sizeof *info);
  char* text = reinterpret_cast<char*>(buffer + sizeof(JOB_INFO_1A));
  // Appends a string with its NUL and returns where it starts. The info pointers therefore point
  // into the caller's buffer and last only as long as it does; each string put here must also be
  // counted in total.
  auto put = [&text](const std::string& v) {
    char* start = text;
    std::memcpy(text, v.c_str(), v.size() + 1);
    text += v.size() + 1;
    return start;
  };
  info->JobId = jobId;
  info->pPrinterName = put(kPrinter);
  info->pDocument = put(job.document);
  info->pDatatype = put(datatype);
  info->Status = job.status;
  info->Priority = 1;
  info->Position = position;
  info->PagesPrinted = job.pagesPrinted;
  return TRUE;
}

BOOL GetDefaultPrinterA(LPSTR buffer, LPDWORD size) {
  if (!size) return FALSE;
  const DWORD want = sizeof kPrinter;
  if (!buffer || *size < want) {
    *size = want;
    return FALSE;
  }
  std::memcpy(buffer, kPrinter, want);
  *size = want;
  return TRUE;
}

LONG DocumentPropertiesA(HWND /*hWnd*/, HANDLE printer, LPCSTR deviceName, DEVMODEA* out, const DEVMODEA* in,
                         DWORD mode) {
  // The printer is named, or reached through its handle, or both.
  if ((deviceName && !IsPrinter(deviceName)) || (!deviceName && !IsOpen(printer))) return -1;
  if (mode == 0) return static_cast<LONG>(sizeof(DEVMODEA));
  if (!(mode & DM_OUT_BUFFER) || !out) return -1;
  *out = Merge((mode & DM_IN_BUFFER) ? in : nullptr);
  return 1;  // IDOK
}

void OvoSetSpoolFolder(LPCSTR folder) {
  Spooler& s = Spool();
  std::lock_guard lock(s.mutex);
  // Null, like an empty string, selects the temporary folder. Only later SpoolPath calls see the
  // change.
  s.folder = folder ? folder : "";
}

void OvoSetSpoolFaults(const OvoSpoolFaults& faults) {
  Spooler& s = Spool();
  std::lock_guard lock(s.mutex);
  s.faults = faults;
}
