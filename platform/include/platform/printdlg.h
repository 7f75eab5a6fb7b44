// The print dialog over the printers of platform/winspool.h. PrintDlgA
// answers the printer's settings as two global memory blocks: a DEVMODEA
// and a DEVNAMES (offsets in characters from the block's start to the
// driver, device and port names). Blocks PrintDlgA allocates are the
// caller's to free (GlobalFree), as is the DC it returns (DeleteDC).
// PD_RETURNDEFAULT answers the default printer without a dialog and needs
// both blocks null. Otherwise the dialog is shown through the dialog driver
// (template PRINTDLGORD, a check box chx1 "Print to file" unless
// PD_HIDEPRINTTOFILE, OK and Cancel); without a driver, or when it is not
// ended with OK, the dialog is cancelled. FALSE for a cancelled dialog or a
// bad request; then nothing is allocated and hDC stays null.
#pragma once

#include "platform/gdi.h"
#include "platform/winmem.h"
#include "platform/winuser.h"

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_NOWARNING = 0x00000080;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

// The print dialog's template and its print-to-file check box.
constexpr UINT PRINTDLGORD = 1538;
constexpr int chx1 = 0x0410;

constexpr WORD DN_DEFAULTPRN = 0x0001;
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};

struct PRINTDLGA {
  DWORD lStructSize;  // sizeof(PRINTDLGA)
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
};
using PRINTDLG = PRINTDLGA;
using LPPRINTDLGA = PRINTDLGA*;
using LPPRINTDLG = PRINTDLGA*;

BOOL PrintDlgA(LPPRINTDLGA pd);
inline BOOL PrintDlg(LPPRINTDLGA pd) { return PrintDlgA(pd); }
