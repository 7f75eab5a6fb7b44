// Ranges on a line strip and positions kept in strip order.
//
// RangeOnStrip: a start and an end position on one strip (not owned; only
// the constructor that takes a strip sets it). A range whose start has no
// element stands for the whole strip. The range may run across the seam of
// a closed strip (end element before the start element).
//
// VynPtrArray2<T>: a typed array of pointers that it does not own;
// ArrayCyclic2<T> treats it as a cycle of ranges between neighbours;
// agPointArrayOnClosedStrip keeps positions sorted along a closed strip
// (the array holds the positions' addresses, the caller the positions).
#pragma once

#include "geometry/strips/StripPosn.h"
#include "platform/afxcoll.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class MLineStrip;

class RangeOnStrip {
 public:
  // Where a position lies against the range.
  enum EPosnLocn : int {
    ePosnUndef = 0,
    ePosnInside = 1,
    ePosnAtStart = 2,
    ePosnAtEnd = 3,
    ePosnBefore = 6,
    ePosnAfter = 7,
  };

  RangeOnStrip() = default;
  explicit RangeOnStrip(MLineStrip* strip) : m_pStrip(strip) {}
  RangeOnStrip(const RangeOnStrip&) = default;
  RangeOnStrip& operator=(const RangeOnStrip&) = default;

  void Set(const StripPosnBase& start, const StripPosnBase& end) {
    m_start.Copy(start);
    m_end.Copy(end);
  }
  void SetFull() { m_start.Reset(); }
  // The position's location; 0 without strip. Parameters and ratios of the
  // range's ends are completed from their points as needed.
  EPosnLocn GetPosnLocation(const StripPosnBase& posn);

  StripPosnBase m_start;
  StripPosnBase m_end;
  MLineStrip* m_pStrip = nullptr;
};

template <class T>
class VynPtrArray2 : public CPtrArray {
 public:
  // Throws the class library's invalid-argument exception outside
  // 0..count-1.
  T* GetAt(INT_PTR i) const { return static_cast<T*>(CPtrArray::GetAt(i)); }
  INT_PTR Add(T* p) { return CPtrArray::Add(p); }
};

template <class T>
class ArrayCyclic2 : public VynPtrArray2<T> {
 public:
  virtual ~ArrayCyclic2() = default;
  // Entries i and i + 1 (the first after the last).
  void GetRange(INT_PTR i, RangeOnStrip& range) const {
    const INT_PTR n = this->GetSize();
    range.Set(*this->GetAt(i), *this->GetAt(n == 0 ? 0 : (i + 1) % n));
  }
  // The index after which p belongs: the first pair of neighbours whose
  // range holds p (0 when a range cannot tell); the count when none does.
  // 0 without a strip.
  INT_PTR FindOrderedSlot(const T* p) const {
    MLineStrip* strip = GetStrip();
    if (strip == nullptr) return 0;
    const INT_PTR n = this->GetSize();
    for (INT_PTR i = 0; i + 1 < n; ++i) {
      RangeOnStrip range(strip);
      GetRange(i, range);
      const int l = range.GetPosnLocation(*p);
      if (l == RangeOnStrip::ePosnUndef) return 0;
      if (l >= RangeOnStrip::ePosnInside && l <= 4) return i;
    }
    return n;
  }
  // Inserts p in strip order and answers its index; a null p is not
  // inserted (0).
  INT_PTR InsertOrdered(T* p) {
    if (p == nullptr) return 0;
    if (this->GetSize() < 2) return this->Add(p);
    const INT_PTR s = FindOrderedSlot(p);
    if (s == this->GetSize()) return this->Add(p);
    this->InsertAt(s + 1, p);
    return s + 1;
  }

 protected:
  // The strip the entries lie on; none for a plain cyclic array.
  virtual MLineStrip* GetStrip() const { return nullptr; }
};

class agPointArrayOnClosedStrip : public ArrayCyclic2<StripPosnBase> {
 public:
  agPointArrayOnClosedStrip() = default;
  explicit agPointArrayOnClosedStrip(MLineStrip* strip) : m_pStrip(strip) {}
  // Releases the array only, not the positions.
  ~agPointArrayOnClosedStrip() override = default;

  void SetStrip(MLineStrip* strip) { m_pStrip = strip; }

 protected:
  MLineStrip* GetStrip() const override { return m_pStrip; }

 private:
  MLineStrip* m_pStrip = nullptr;
};

OVO_NAMESPACE_END
