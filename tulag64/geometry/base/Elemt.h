// The base of every geometric element: the primary, selected and up-to-date
// flags, a 64-bit data word that owners use to attach records, a modification
// time stamp, a run-time class for archives and class changes, XML
// persistence of the base attributes and the virtual undo-stack protocol.
#pragma once

#include <cstdint>

#include "platform/afxwin.h"
#include "tulbl64/objects.h"
#include "tulbl64/persist.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Elemt : public TulObject, public ModifiableBasic {
  DECLARE_SERIAL(Elemt)

 public:
  enum EElemType : std::int32_t {
    eElemTypeElemt = 1,
    eElemTypePoint2D = 2,
    eElemTypeMLine = 3,
    eElemTypeMArc = 4,
  };
  enum EBool : std::int32_t {
    eBoolPrimary = 0,
    eBoolSelected = 1,
  };

  Elemt() = default;
  Elemt(const Elemt& other);
  Elemt& operator=(const Elemt& other);
  // A selected element tells the library's reference manager first.
  ~Elemt() override;

  // ---- virtual protocol, in slot order
  virtual bool IsSameGeometry(const Elemt* other) const;
  // Each flag byte holds 0 or 1.
  virtual bool IsValidMemoryObject();
  virtual int GetStackSize();
  virtual bool IsValid();
  virtual bool PopDifferent();
  virtual CString GetName() const;
  virtual int GetStackCount() const;
  // Discard when modified after t.
  virtual void DiscardModified(DWORD t);
  // PopDifferent when modified after t.
  virtual void PopModified(DWORD t);
  virtual void Push();
  virtual void Pop();
  virtual bool Discard();
  virtual void PushPrimary();
  virtual void ResetStack();
  virtual Elemt* Create();
  virtual void CopyObject(const Elemt* source);
  // Copies the data word and the selected flag into the target.
  virtual void CopyTo(Elemt* target) const;
  // Copies the selected flag from the source; answers false.
  virtual bool Copy(const Elemt* source);
  virtual bool Init();
  virtual EElemType GetElemType() const;

  // ---- flags
  bool IsOn(EBool which) const;
  void SetBool(EBool which, bool value);
  bool IsPrimary() const { return m_bPrimary; }
  void SetPrimary(bool value = true) { m_bPrimary = value; }
  bool IsSelected() const { return m_bSelected; }
  // True when the flag changed.
  bool SetSelected(bool value = true);
  void ClearSelected() { m_bSelected = false; }
  bool IsUpToDate() const { return m_bUpToDate; }
  void SetUpToDate(bool value) { m_bUpToDate = value; }

  // ---- data word
  // A plain value: a mark or a number. The word then carries no record.
  std::uint64_t GetData() const { return m_nData; }
  void SetData(std::uint64_t data);
  float GetDataFloat() const;
  // Writes the low 32 bits; the high 32 bits stay.
  void SetDataFloat(const float& value);
  bool GetFlag(int bit) const;
  void SetFlag(int bit, bool value);
  // Sets bit i; true only when it changed.
  bool SetFlagEx(int bit, bool value);

  // A record that its owner hangs on the element. The word holds its address
  // and is marked as a record; any plain write (SetData, a bit or float write,
  // an XML load) ends that, so a mark or a loaded number is never taken for a
  // record. The owner frees the record and clears the word.
  void SetDataRecord(void* record);
  void* GetDataRecord() const { return m_bDataRecord ? reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_nData)) : nullptr; }
  bool HasDataRecord() const { return m_bDataRecord; }
  void ClearDataRecord();

  void CopyElemt(const Elemt* source);

  bool IsElement() const { return true; }
  bool IsConnector() const { return false; }
  void UpdateState() {}

  // Deletes the element when IsValidMemoryObject holds; else leaves it.
  void DeleteObject();

  static bool IsValidVar(const bool& value);

  static Elemt* ChangeClass(Elemt* old, CRuntimeClass* cls);
  Elemt* Upgrade(CRuntimeClass* cls);
  Elemt* Upgrade(const Elemt* pattern);

  static int GetStorageClassSize(const CRuntimeClass* cls);
  static int GetStorageClassSize(const CObject* object);
  int GetStorageClassSize() const;

  // "El" with the data word's low 32 bits as "Dt" and the selected flag "Sl".
  void PersistXML(PCExBase& pc);

 private:
  bool m_bUpToDate = false;
  bool m_bPrimary = false;
  bool m_bSelected = false;
  bool m_bDataRecord = false;  // the word holds the address of a record
  std::uint64_t m_nData = 0;
};

OVO_NAMESPACE_END
