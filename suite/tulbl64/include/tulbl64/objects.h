// Object bases of the base library: the command object TulObject, the
// reference-counted RefObj and ObjectOvo, and the time stamps
// ModifiableBasic (modification), UpdatableBasic and Updatable (update).
#pragma once

#include <vector>

#include "platform/afxobject.h"
#include "platform/guid.h"
#include "platform/wintypes.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class OpC;
class Dictionary;

// Object base with the command protocol of the module framework. Virtual
// operations after CObject's, in slot order: Execute(OpC&),
// Execute(text, Dictionary*), Clone. The base answers false / null.
class TulObject : public CObject {
  DECLARE_DYNAMIC(TulObject)
 public:
  TulObject() = default;
  TulObject(const TulObject&) = default;
  TulObject& operator=(const TulObject&) = default;
  ~TulObject() override = default;

  virtual bool Execute(OpC& op);
  virtual bool Execute(const char* command, Dictionary* dict);
  virtual TulObject* Clone();
};

// Reference-counted object. Virtual operations after CObject's, in slot
// order: QueryInterface, Release, AddRef.
// - A new object has the count 0; AddRef raises it; Release lowers it and
//   deletes the object when it reaches 0, returning the new count.
// - Release on a count of 0 does nothing and answers 0 (no negative counts,
//   no deletion of an object nobody holds a reference on).
// - An object marked held by value (SetByVal) is never deleted by Release.
// - Copying gives a fresh count of 0 and does not copy the by-value mark;
//   assignment leaves both alone.
class RefObj : public CObject {
  DECLARE_DYNAMIC(RefObj)
 public:
  RefObj() = default;
  RefObj(const RefObj&) : CObject() {}
  RefObj& operator=(const RefObj&) { return *this; }
  ~RefObj() override = default;

  // Base: E_POINTER for a null out pointer, else E_NOINTERFACE and null.
  virtual HRESULT QueryInterface(REFIID iid, void** ppv);
  virtual ULONG Release();
  virtual ULONG AddRef();

  // Marks the object as held by value (embedded or on the stack): Release
  // never deletes it. With holdRef the count also takes one reference for
  // the holder, so that the object reports itself as referenced.
  void SetByVal(bool byVal, bool holdRef = false);
  bool IsByVal() const { return m_bByVal; }
  LONG GetRefCount() const { return m_nRef; }

 protected:
  LONG m_nRef = 0;
  bool m_bByVal = false;
};

// Three-state answer of ObjectOvo::IsSame.
enum ThreeStateOvo : int { unknownOvo = -1, falseOvo = 0, trueOvo = 1 };

// A RefObj with the object protocol of the newer interfaces. Virtual
// operations after RefObj's, in slot order: IsSame, Execute(OpC&),
// Execute(text, Dictionary*), Copy, Clone. The base answers unknownOvo,
// false, false, nothing, null.
class ObjectOvo : public RefObj {
  DECLARE_DYNAMIC(ObjectOvo)
 public:
  ObjectOvo() = default;
  ObjectOvo(const ObjectOvo&) = default;
  ObjectOvo& operator=(const ObjectOvo&) = default;
  ~ObjectOvo() override = default;

  virtual int IsSame(ObjectOvo* other, Dictionary* filter);
  virtual bool Execute(OpC& op);
  virtual bool Execute(const char* command, Dictionary* dict);
  virtual void Copy(ObjectOvo* other, Dictionary* filter);
  virtual ObjectOvo* Clone();
};

// Modification time stamp: an unsigned 32-bit millisecond value from the
// multimedia clock (timeGetTime), 0 for "never modified". The clock returns
// a new, larger value at every call, so two stamps taken one after the other
// always differ. Comparisons are plain unsigned comparisons (the clock's
// wrap after 49.7 days is not handled).
// Virtual operations after the destructor, in slot order: SetModifiedNow,
// GetTimeModified, SetModifiedTime, IsModified, UpdateModified,
// PushModifiedTime, PopModifiedTime.
class ModifiableBasic {
 public:
  ModifiableBasic() = default;
  // Copies take the stamp; the saved stamps stay with their object.
  ModifiableBasic(const ModifiableBasic& o) : m_nTimeModified(o.m_nTimeModified) {}
  ModifiableBasic& operator=(const ModifiableBasic& o) {
    m_nTimeModified = o.m_nTimeModified;
    return *this;
  }
  virtual ~ModifiableBasic() = default;

  virtual void SetModifiedNow();
  virtual DWORD GetTimeModified() const;
  virtual void SetModifiedTime(DWORD t);
  // The stamp is later than t.
  virtual bool IsModified(DWORD t) const;
  // Takes the other's stamp when it is later; true when this stamp changed.
  virtual bool UpdateModified(const ModifiableBasic& other);
  // Saves the stamp on a stack of this object.
  virtual void PushModifiedTime();
  // Restores the last saved stamp; false (unchanged) when none is saved.
  virtual bool PopModifiedTime();

  bool UpdateModified(DWORD t);
  int GetPushedCount() const { return static_cast<int>(m_saved.size()); }
  // The clock.
  static DWORD GetTimeNow();

 protected:
  DWORD m_nTimeModified = 0;

 private:
  std::vector<DWORD> m_saved;
};

// Update time stamp: when the holder was last brought up to date (0: never).
class UpdatableBasic {
 public:
  UpdatableBasic() = default;
  UpdatableBasic(const UpdatableBasic&) = default;
  UpdatableBasic& operator=(const UpdatableBasic&) = default;
  virtual ~UpdatableBasic() = default;

  virtual void SetUpdatedNow();
  DWORD GetTimeUpdated() const { return m_nTimeUpdated; }
  void SetTimeUpdated(DWORD t) { m_nTimeUpdated = t; }
  // Forget the update: the next test reports out of date.
  void ResetUpdated() { m_nTimeUpdated = 0; }
  // Something modified at time t is newer than the last update (or there
  // was no update).
  bool IsOutOfDate(DWORD t) const { return m_nTimeUpdated == 0 || t > m_nTimeUpdated; }
  bool IsUpdatedAfter(DWORD t) const { return m_nTimeUpdated > t; }

 protected:
  DWORD m_nTimeUpdated = 0;
};

// An update stamp that follows a modification source: up to date when it
// was updated and the source has not been modified since.
class Updatable : public UpdatableBasic {
 public:
  Updatable() = default;
  Updatable(const Updatable&) = default;
  Updatable& operator=(const Updatable&) = default;
  ~Updatable() override = default;

  // The source whose stamp is followed (not owned; may be null).
  void SetSource(const ModifiableBasic* src) { m_pSource = src; }
  const ModifiableBasic* GetSource() const { return m_pSource; }
  // The time to compare with: the source's stamp, 0 without source.
  virtual DWORD GetSourceTime() const;
  virtual bool IsUpToDate() const;

 private:
  const ModifiableBasic* m_pSource = nullptr;
};

OVO_NAMESPACE_END
