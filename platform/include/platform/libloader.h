// Libraries loaded at run time, over dlopen: a module handle (HMODULE) is
// the dlopen handle of a shared object, and null stands for the program. The
// load address of a loaded object (an instance handle) is taken for its
// handle as well.
// File names are taken and answered in drive form (platform/fileapi.h).
#pragma once

#include "platform/fileapi.h"

using HMODULE = void*;
using FARPROC = void (*)();

constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x1;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x2;
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x8;

// Loads the library (a name without a folder is searched on the loader's
// path; LOAD_WITH_ALTERED_SEARCH_PATH changes nothing here). Null with
// ERROR_MOD_NOT_FOUND when it cannot be loaded; the loader's reason goes
// to the debugger output.
HMODULE LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
HMODULE LoadLibraryA(LPCSTR lpLibFileName);
BOOL FreeLibrary(HMODULE hLibModule);
// Null with ERROR_PROC_NOT_FOUND when the library has no such export.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// The program for null, else a loaded library found by its file name (with
// or without a folder); null with ERROR_MOD_NOT_FOUND when none is loaded.
HMODULE GetModuleHandleA(LPCSTR lpModuleName);
// The module's file in drive form. A buffer too small gets nSize - 1
// characters and the terminator; the answer is then nSize with
// ERROR_INSUFFICIENT_BUFFER. 0 for a handle that is no loaded module.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
// The module that holds a code or data address (a library's own handle from
// one of its functions), null for the program or an unknown address.
HMODULE OvoModuleFromAddress(const void* address);
