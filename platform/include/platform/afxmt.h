// The class library's synchronisation objects over the kernel mutexes of
// platform/synch.h: CMutex (named or not) and the scoped CSingleLock.
#pragma once

#include "platform/afxobject.h"
#include "platform/synch.h"

class CSyncObject : public CObject {
 public:
  CSyncObject() = default;
  CSyncObject(const CSyncObject&) = delete;
  CSyncObject& operator=(const CSyncObject&) = delete;
  ~CSyncObject() override;

  // TRUE when the wait succeeded (an abandoned mutex counts as taken), FALSE
  // on a time-out or failure.
  virtual BOOL Lock(DWORD dwTimeout = INFINITE);
  virtual BOOL Unlock() = 0;
  HANDLE m_hObject = nullptr;
};

class CMutex : public CSyncObject {
 public:
  // Throws CMemoryException when the kernel object cannot be made.
  explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCSTR lpszName = nullptr,
                  LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);
  BOOL Unlock() override;
};

// Locks on demand and unlocks in its destructor what it locked.
class CSingleLock {
 public:
  explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;
  ~CSingleLock();

  BOOL Lock(DWORD dwTimeOut = INFINITE);
  BOOL Unlock();
  BOOL IsLocked() const { return m_bAcquired; }

 private:
  CSyncObject* m_pObject;
  BOOL m_bAcquired = FALSE;
};
