// The print spooler: one printer, "PDF" on the port "PDF:", which is the
// default printer. It prints through the PDF print DC of gdi.h at a logical
// 300 dpi on A4 (the default) or A3 paper, portrait (the default) or
// landscape: A4 portrait is 2480 x 3508 device units and 210 x 297 mm,
// landscape swaps the two, A3 portrait is 3508 x 4961 units and 297 x 420 mm.
// A document (StartDoc) is a job with an id; it is in the queue until EndDoc
// or AbortDoc. A document without an output file is written into the spool
// folder as "<document name>-<job id>.pdf" (characters other than letters,
// digits, '-', '_', '.' and ' ' become '_'; no name gives "document").
// Failure: a call on an unknown printer, handle or job answers FALSE
// (DocumentProperties: a negative value) and writes nothing.
#pragma once

#include "platform/gdi.h"

struct HWND__;
using HWND = HWND__*;
using HANDLE = void*;
using LPHANDLE = HANDLE*;
using LPDWORD = DWORD*;

// Job status bits.
constexpr DWORD JOB_STATUS_PAUSED = 0x00000001;
constexpr DWORD JOB_STATUS_ERROR = 0x00000002;
constexpr DWORD JOB_STATUS_DELETING = 0x00000004;
constexpr DWORD JOB_STATUS_SPOOLING = 0x00000008;
constexpr DWORD JOB_STATUS_PRINTING = 0x00000010;
constexpr DWORD JOB_STATUS_RESTART = 0x00000800;

// A job as GetJob level 1 gives it. The strings point into the caller's
// buffer behind the record; those the spooler does not keep are null.
struct JOB_INFO_1A {
  DWORD JobId;
  LPSTR pPrinterName;
  LPSTR pMachineName;
  LPSTR pUserName;
  LPSTR pDocument;
  LPSTR pDatatype;
  LPSTR pStatus;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD TotalPages;
  DWORD PagesPrinted;
};
using JOB_INFO_1 = JOB_INFO_1A;

// The printer by name (the defaults are not used). The handle is freed by
// ClosePrinter.
BOOL OpenPrinterA(LPCSTR printerName, LPHANDLE printer, void* defaults);
BOOL ClosePrinter(HANDLE printer);
// Level 1 only. A buffer smaller than *needed (set in every case but an
// unknown job or handle) answers FALSE.
BOOL GetJobA(HANDLE printer, DWORD jobId, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
// The default printer's name; *size is in characters with the terminator.
BOOL GetDefaultPrinterA(LPSTR buffer, LPDWORD size);
// mode 0 answers the size of the printer's DEVMODE. DM_OUT_BUFFER writes
// the printer's defaults to out, with the fields in names merged over them
// when DM_IN_BUFFER is set (an unsupported paper keeps the default); IDOK.
constexpr DWORD DM_OUT_BUFFER = 2;
constexpr DWORD DM_IN_BUFFER = 8;
LONG DocumentPropertiesA(HWND hWnd, HANDLE printer, LPCSTR deviceName, DEVMODEA* out, const DEVMODEA* in, DWORD mode);
inline BOOL OpenPrinter(LPCSTR printerName, LPHANDLE printer, void* defaults) {
  return OpenPrinterA(printerName, printer, defaults);
}
inline BOOL GetJob(HANDLE printer, DWORD jobId, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  return GetJobA(printer, jobId, level, buffer, size, needed);
}

// Where documents without an output file go (null: the system's temporary
// folder, the default). The folder must exist.
void OvoSetSpoolFolder(LPCSTR folder);

// Faults for tests: the next failEndPages EndPage calls on any print DC fail
// with SP_ERROR, after which the job reports JOB_STATUS_RESTART when
// restart is set, else JOB_STATUS_ERROR, until its next StartPage.
struct OvoSpoolFaults {
  int failEndPages = 0;
  bool restart = false;
};
void OvoSetSpoolFaults(const OvoSpoolFaults& faults);
