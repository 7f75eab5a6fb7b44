// Kernel mutexes and handles.
//
// A mutex is owned by one thread at a time and is re-entrant for it: each
// successful wait must be matched by one ReleaseMutex. A named mutex is one
// object for every process of the machine: the name's lock file, in the
// folder $OVO_LOCK_DIR (else /tmp/ovo-locks-<uid>), carries an exclusive
// advisory lock (flock) while a thread of some process owns it, and the
// owner's process id while it is owned. A process that dies owning it frees
// the lock with its descriptors; the next wait then answers WAIT_ABANDONED
// (the owner id was left behind) and owns the mutex. Within a process the
// handles of one name share one object, so threads wait on each other
// without touching the file. A forked child owns none of its parent's
// mutexes (it must fork while no other thread is inside this layer).
//
// Waits: a number of milliseconds, 0 to try only, or INFINITE. Other
// processes' releases are seen by polling every 2 ms.
#pragma once

#include "platform/fileapi.h"
#include "platform/wintypes.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;

// A name that already exists gives its object and sets ERROR_ALREADY_EXISTS
// (bInitialOwner is then ignored); a new one clears the last error. Null
// when the lock file cannot be made (its error set). A null or empty name
// makes a mutex of this process alone.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);
// FALSE with ERROR_NOT_OWNER when the calling thread does not own it.
BOOL ReleaseMutex(HANDLE hMutex);
// WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT, or WAIT_FAILED for a handle
// that is no mutex (ERROR_INVALID_HANDLE).
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
// Closing does not release ownership; the object goes with its last handle.
BOOL CloseHandle(HANDLE hObject);
