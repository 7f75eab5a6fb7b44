// A sampled function of one argument, Table<T>, in an explicit form (one
// stored argument per sample) or a uniform one (argument start + i * step),
// with linear interpolation, interval search and range copies; and the list
// of (argument, value) pairs TableDyna<T> that refinement works on. In a
// free-form line the arguments are arc lengths and the values parameters.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/afxwin.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

template <class T>
class Table {
 public:
  // The value of a start or end that is not set, and of a read outside the
  // samples.
  static constexpr T kNotSet = static_cast<T>(TUL_UNSET);

  Table() = default;
  // Copies own their own arrays.
  Table(const Table& other) { CopyFrom(other); }
  Table& operator=(const Table& other) {
    if (this != &other) {
      FreeArrays();
      CopyFrom(other);
    }
    return *this;
  }
  ~Table() { FreeArrays(); }

  // ---- samples
  std::int64_t GetCount() const { return m_nCount; }
  std::int64_t GetCapacity() const { return m_nCapacity; }
  // The argument of sample i: start + i * step in the uniform form, the
  // stored one otherwise (kNotSet for a sample not held).
  T GetArg(std::int64_t i) const {
    if (m_bUniform) return m_argStart + static_cast<T>(i) * m_step;
    if (m_pArgs == nullptr || i < 0 || i >= m_nCount) return kNotSet;
    return m_pArgs[i];
  }
  // The value of sample i (kNotSet for a sample not held).
  T GetVal(std::int64_t i) const {
    if (m_pVals == nullptr || i < 0 || i >= m_nCount) return kNotSet;
    return m_pVals[i];
  }
  // Makes the table explicit. Sample 0 sets the argument start, sample
  // count - 1 the argument end. An index outside the capacity throws the
  // class library's invalid-argument exception.
  void SetArg(std::int64_t i, T a) {
    CheckIndex(i);
    if (m_pArgs == nullptr) m_pArgs = NewArray(m_nCapacity);
    m_pArgs[i] = a;
    m_bUniform = false;
    if (i == 0) m_argStart = a;
    if (i == m_nCount - 1) m_argEnd = a;
  }
  void SetAt(std::int64_t i, T v) {
    CheckIndex(i);
    m_pVals[i] = v;
  }
  void SetSample(std::int64_t i, T a, T v) {
    SetArg(i, a);
    m_pVals[i] = v;
  }
  // Grows both arrays to exactly n entries when n exceeds the capacity (the
  // old entries kept), then count := n. A negative n throws.
  void SetCount(std::int64_t n) {
    if (n < 0) AfxThrowInvalidArgException();
    if (n > m_nCapacity) {
      m_pArgs = Grow(m_pArgs, n);
      m_pVals = Grow(m_pVals, n);
      m_nCapacity = n;
    }
    m_nCount = n;
  }
  void SetValues(const T* values, std::int64_t n) {
    SetCount(n);
    for (std::int64_t i = 0; i < n; ++i) m_pVals[i] = values[i];
  }
  void SetValues(const CArray<T, T>& values) { SetValues(values.GetData(), values.GetSize()); }
  void SetRange(T start, T end) {
    m_argStart = start;
    m_argEnd = end;
  }
  T GetArgStart() const { return m_argStart; }
  T GetArgEnd() const { return m_argEnd; }
  T GetStep() const { return m_step; }
  bool IsUniform() const { return m_bUniform; }
  bool HasArgArray() const { return m_pArgs != nullptr; }

  // ---- evaluation
  // The value at argument a, linear between samples; below the start the
  // first interval is extended. At or beyond the end (within 1e-10) the last
  // value. A single sample gives its value, an empty table kNotSet.
  T Interpolate(T a) const {
    if (m_nCount < 1) return kNotSet;
    if (a > m_argEnd - static_cast<T>(TUL_TOL) || m_nCount < 2) return m_pVals[m_nCount - 1];
    std::int64_t i = FindInterval(a);
    if (i < 0) i = 0;
    if (i > m_nCount - 2) i = m_nCount - 2;
    const T x0 = GetArg(i);
    const T h = m_bUniform ? m_step : GetArg(i + 1) - x0;
    const T v0 = m_pVals[i];
    const T v1 = m_pVals[i + 1];
    if (h * h < static_cast<T>(TUL_TOL)) return (v0 + v1) / 2;
    return v0 + (v1 - v0) * (a - x0) / h;
  }
  // The sample that starts the interval holding a: bisection in the explicit
  // form, one division in the uniform form. Never beyond count - 2 in a table
  // of two samples or more; 0 for one sample, for an explicit empty table and
  // for a uniform table whose start equals its end; -1 for an empty uniform
  // table.
  std::int64_t FindInterval(T a) const {
    if (!m_bUniform) {
      std::int64_t hi = m_nCount - 1;
      if (hi < 2) return 0;
      std::int64_t lo = 0;
      while (hi - lo > 1) {
        const std::int64_t mid = (lo + hi) / 2;
        if (m_pArgs[mid] - static_cast<T>(TUL_TOL) > a)
          hi = mid;
        else
          lo = mid;
      }
      return lo;
    }
    if (m_nCount < 1) return -1;
    if (m_nCount == 1 || std::isnan(a)) return 0;
    // A uniform table whose start equals its end has one interval to offer.
    if (std::fabs(m_step) < static_cast<T>(TUL_TOL)) return 0;
    const T clamped = static_cast<T>(RangeR1::ToRange(m_argStart, m_argEnd, a));
    std::int64_t k = static_cast<std::int64_t>(std::floor((clamped - m_argStart) / m_step));
    if (std::fabs(clamped - GetArg(k + 1)) <= static_cast<T>(TUL_TOL))
      k = k + 1;
    else if (std::fabs(clamped - GetArg(k - 1)) <= static_cast<T>(TUL_TOL))
      k = k - 1;
    if (k < 0) k = 0;
    if (k > m_nCount - 2) k = m_nCount - 2;
    return k;
  }
  // The sample that starts the interval of values holding v; the values must
  // ascend. 0 for tables of fewer than three samples.
  std::int64_t FindValueInterval(T v) const {
    std::int64_t hi = m_nCount - 1;
    if (hi < 2) return 0;
    std::int64_t lo = 0;
    while (hi - lo > 1) {
      const std::int64_t mid = (lo + hi) / 2;
      if (m_pVals[mid] - static_cast<T>(TUL_TOL) > v)
        hi = mid;
      else
        lo = mid;
    }
    return lo;
  }
  // The argument at value v (the inverse of Interpolate for ascending
  // values). A single sample gives its argument, an empty table kNotSet.
  T InverseInterpolate(T v) const {
    if (m_nCount < 1) return kNotSet;
    if (m_nCount < 2) return GetArg(0);
    const std::int64_t i = FindValueInterval(v);
    const T y0 = m_pVals[i];
    const T d = m_pVals[i + 1] - y0;
    const T a0 = GetArg(i);
    const T a1 = GetArg(i + 1);
    if (d * d < static_cast<T>(TUL_TOL)) return (a0 + a1) / 2;
    return a0 + (a1 - a0) * (v - y0) / d;
  }

  // Resamples the values at equal argument steps between start and end and
  // marks the table valid. Tables of fewer than three samples stay explicit.
  // The argument array then holds the uniform arguments, so that a table
  // made explicit again reads arguments that match its values. A table that
  // is already uniform only becomes valid.
  void MakeUniform() {
    if (m_bUniform) {
      m_bValid = true;
      return;
    }
    m_bValid = true;
    if (m_nCount >= 3) {
      m_step = (m_argEnd - m_argStart) / static_cast<T>(m_nCount - 1);
      T* buffer = NewArray(m_nCount);
      T a = m_argStart;
      for (std::int64_t i = 0; i < m_nCount; ++i) {
        buffer[i] = Interpolate(a);
        a += m_step;
      }
      std::memcpy(m_pVals, buffer, static_cast<size_t>(m_nCount) * sizeof(T));
      delete[] buffer;
      for (std::int64_t i = 0; i < m_nCount; ++i) m_pArgs[i] = m_argStart + static_cast<T>(i) * m_step;
      m_pArgs[m_nCount - 1] = m_argEnd;
      m_bUniform = true;
    }
  }
  bool IsConsistent() const {
    if (m_nCount > m_nCapacity || m_nCapacity < 1) return false;
    if (m_nCount > 0 && m_pArgs != nullptr) {
      if (std::fabs(m_pArgs[0] - m_argStart) > static_cast<T>(TUL_TOL)) return false;
      if (std::fabs(m_pArgs[m_nCount - 1] - m_argEnd) > static_cast<T>(TUL_TOL)) return false;
    }
    if (m_argStart > m_argEnd) return false;
    if (m_bUniform && m_pArgs == nullptr) return false;
    return true;
  }
  // Copies the part of this table between the target's argument start s and
  // end e (s <= e) into the target: the samples strictly inside, with
  // interpolated samples at s and e unless these fall on samples. The target
  // is uniform when this table is. An empty table copies nothing.
  void CopyRange(Table& target) const {
    const T s = target.m_argStart;
    const T e = target.m_argEnd;
    if (m_nCount < 1) {
      target.SetCount(0);
      return;
    }
    const std::int64_t i0 = FindInterval(s) + 1;
    const std::int64_t i1 = FindInterval(e);
    const std::int64_t m = i1 - i0 + 1;
    if (m > 0) {
      const bool startOn = std::fabs(GetArg(i0) - s) <= static_cast<T>(TUL_TOL);
      const bool endOn = std::fabs(GetArg(i1) - e) <= static_cast<T>(TUL_TOL);
      target.SetCount(m + (startOn ? 0 : 1) + (endOn ? 0 : 1));
      std::int64_t k = 0;
      if (!startOn) target.SetSample(k++, s, Interpolate(s));
      for (std::int64_t i = i0; i <= i1; ++i) target.SetSample(k++, GetArg(i), m_pVals[i]);
      if (!endOn) target.SetSample(k, e, Interpolate(e));
    } else {
      target.SetCount(2);
      target.SetSample(0, s, Interpolate(s));
      target.SetSample(1, e, Interpolate(e));
    }
    if (m_bUniform) target.MakeUniform();
  }

  // The owner reads and writes the valid flag (m_bValid, below) directly.

 private:
  static T* NewArray(std::int64_t n) {
    T* p = new T[static_cast<size_t>(n > 0 ? n : 1)];
    for (std::int64_t i = 0; i < n; ++i) p[i] = T();
    return p;
  }
  T* Grow(T* old, std::int64_t n) const {
    T* p = NewArray(n);
    if (old != nullptr) {
      for (std::int64_t i = 0; i < m_nCapacity; ++i) p[i] = old[i];
      delete[] old;
    }
    return p;
  }
  void CheckIndex(std::int64_t i) const {
    if (i < 0 || i >= m_nCapacity) AfxThrowInvalidArgException();
  }
  void FreeArrays() {
    delete[] m_pArgs;
    delete[] m_pVals;
    m_pArgs = nullptr;
    m_pVals = nullptr;
  }
  void CopyFrom(const Table& other) {
    m_pArgs = other.m_pArgs != nullptr ? NewArray(other.m_nCapacity) : nullptr;
    m_pVals = other.m_pVals != nullptr ? NewArray(other.m_nCapacity) : nullptr;
    for (std::int64_t i = 0; i < other.m_nCapacity; ++i) {
      if (m_pArgs != nullptr) m_pArgs[i] = other.m_pArgs[i];
      if (m_pVals != nullptr) m_pVals[i] = other.m_pVals[i];
    }
    m_argStart = other.m_argStart;
    m_argEnd = other.m_argEnd;
    m_nCapacity = other.m_nCapacity;
    m_nCount = other.m_nCount;
    m_step = other.m_step;
    m_bUniform = other.m_bUniform;
    m_bValid = other.m_bValid;
  }

  T* m_pArgs = nullptr;
  T* m_pVals = nullptr;
  T m_argStart = kNotSet;
  T m_argEnd = kNotSet;
  std::int64_t m_nCapacity = 0;
  std::int64_t m_nCount = 0;
  T m_step = 0;
  bool m_bUniform = false;

 public:
  // The owner may answer through the table.
  bool m_bValid = false;
};

// Two values: in refinement first is the arc length, second the parameter.
template <class T>
struct DTPair {
  DTPair() = default;
  DTPair(T a, T b) : first(a), second(b) {}
  T first = 0;
  T second = 0;
};

// A list of pairs that owns them: clearing and destroying it delete them.
template <class T>
class TableDyna : public CTypedPtrList<CPtrList, DTPair<T>*> {
  using Base = CTypedPtrList<CPtrList, DTPair<T>*>;

 public:
  TableDyna() : Base(10) {}
  TableDyna(const TableDyna&) = delete;
  TableDyna& operator=(const TableDyna&) = delete;
  ~TableDyna() override { Clear(); }

  void Clear() {
    POSITION pos = Base::GetHeadPosition();
    while (pos != nullptr) delete Base::GetNext(pos);
    Base::RemoveAll();
  }
  // One pair (argument, value) per sample, in order.
  void Load(const Table<T>& table) {
    Clear();
    for (std::int64_t i = 0; i < table.GetCount(); ++i) Base::AddTail(new DTPair<T>(table.GetArg(i), table.GetVal(i)));
  }
  // The pairs as the table's samples, in list order (the table is then
  // explicit).
  void Store(Table<T>& table) const {
    table.SetCount(static_cast<std::int64_t>(Base::GetCount()));
    std::int64_t i = 0;
    POSITION pos = Base::GetHeadPosition();
    while (pos != nullptr) {
      const DTPair<T>* p = Base::GetNext(pos);
      table.SetSample(i++, p->first, p->second);
    }
  }
  // The last pair whose second is at most v, searched from the tail; null
  // when there is none.
  POSITION FindLastAtMost(T v) const {
    POSITION pos = Base::GetTailPosition();
    while (pos != nullptr) {
      POSITION here = pos;
      if (Base::GetPrev(pos)->second <= v) return here;
    }
    return nullptr;
  }
  POSITION InsertPairBefore(POSITION pos, T first, T second) { return Base::InsertBefore(pos, new DTPair<T>(first, second)); }
  // Adds d to first of every pair after pos.
  void ShiftFirstAfter(POSITION pos, T d) {
    Base::GetNext(pos);
    while (pos != nullptr) Base::GetNext(pos)->first += d;
  }
  // The pair at pos; pos moves to the next one.
  DTPair<T>* GetPair(POSITION& pos) const { return Base::GetNext(pos); }
};

OVO_NAMESPACE_END
