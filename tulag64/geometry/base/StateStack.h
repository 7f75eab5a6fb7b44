// The per-element undo stack: complete copies of the owning element, each
// with its own modification time. No storage until the first push; grows by
// doubling and never shrinks.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/wintypes.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// T needs a default constructor, assignment, operator==, GetTimeModified,
// SetModifiedTime and a virtual AttachStack(int).
template <class T>
class StateStack {
 public:
  StateStack() = default;
  StateStack(const StateStack&) = delete;
  StateStack& operator=(const StateStack&) = delete;
  ~StateStack() { delete[] m_pStates; }

  // Storage for n states (the initial size when n is negative) for this
  // owner. States saved before are kept: the storage never becomes smaller
  // than the number of saved states.
  void Attach(T* owner, int n) {
    m_pOwner = owner;
    int size = n < 0 ? m_nInitialSize : n;
    size = std::max(size, m_nCount);
    Reallocate(size);
  }

  // Saves the owner's state; a stack without storage first has the owner
  // attach it (AttachStack(-1)).
  void Push(T* owner) {
    if (m_nCapacity < 0) {
      owner->AttachStack(-1);
      if (m_nCapacity < 0) Attach(owner, -1);
    }
    m_pOwner = owner;
    if (m_nCount >= m_nCapacity) Reallocate(m_nCapacity < 1 ? 1 : 2 * m_nCapacity);
    m_pStates[m_nCount] = *m_pOwner;
    m_pStates[m_nCount].SetModifiedTime(m_pOwner->GetTimeModified());
    ++m_nCount;
  }

  // Restores the top state, including its time stamp.
  void Pop() {
    if (m_nCount <= 0) return;
    --m_nCount;
    const DWORD t = m_pStates[m_nCount].GetTimeModified();
    *m_pOwner = m_pStates[m_nCount];
    m_pOwner->SetModifiedTime(t);
  }

  bool IsTopDifferent() const { return m_nCount >= 1 && !(m_pStates[m_nCount - 1] == *m_pOwner); }

  bool PopDifferent() {
    if (!IsTopDifferent()) return false;
    Pop();
    return true;
  }

  // Drops the top state without restoring it; true when it differed.
  bool Discard() {
    if (m_nCount <= 0) return false;
    const bool different = IsTopDifferent();
    --m_nCount;
    return different;
  }

  void Reset() { m_nCount = 0; }
  int GetCount() const { return m_nCount; }
  int GetSize() const { return m_nCapacity; }
  void SetInitialSize(std::int16_t k) { m_nInitialSize = k; }
  std::int16_t GetInitialSize() const { return m_nInitialSize; }

  // The state i places below the top; null when i is not below the count.
  const T* GetFromTop(int i) const {
    if (i < 0 || i >= m_nCount) return nullptr;
    return &m_pStates[m_nCount - 1 - i];
  }

 private:
  void Reallocate(int m) {
    if (m < 0) m = 0;
    T* fresh = m > 0 ? new T[static_cast<std::size_t>(m)] : nullptr;
    const int keep = std::min(m, std::max(m_nCapacity, 0));
    // Assignment may stamp the entry: keep each saved state's own time.
    for (int i = 0; i < keep; ++i) {
      fresh[i] = m_pStates[i];
      fresh[i].SetModifiedTime(m_pStates[i].GetTimeModified());
    }
    delete[] m_pStates;
    m_pStates = fresh;
    m_nCapacity = m;
    m_nCount = std::min(m_nCount, m);
  }

  std::int32_t m_nCount = 0;
  T* m_pStates = nullptr;
  T* m_pOwner = nullptr;
  std::int32_t m_nCapacity = -1;
  std::int16_t m_nInitialSize = 1;
};

OVO_NAMESPACE_END
