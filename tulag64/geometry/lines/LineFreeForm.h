// The base of curves of any shape over a parameter range [A, B]. The line
// caches its length and may hold a value table from arc length (argument) to
// parameter (value), through which it converts between parameters, arc
// lengths and natural ratios. It has no points of its own: derived classes
// supply the geometry (GetLinearLength, and in Line2D GetPoint).
#pragma once

#include <cstdint>

#include "geometry/base/Elemt.h"
#include "geometry/lines/Table.h"
#include "platform/afxwin.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class LineFreeForm : public Elemt {
  DECLARE_DYNAMIC(LineFreeForm)

 public:
  // The element base's non-const IsValid (stack based) and Copy stay
  // visible beside this class's const IsValid (table based) and
  // Copy(LineFreeForm*): call IsValid on a const line for the table check.
  using Elemt::Copy;
  using Elemt::IsValid;

  LineFreeForm() = default;
  // Each line owns its own table: copies take a copy of the source's table.
  LineFreeForm(const LineFreeForm& other);
  LineFreeForm& operator=(const LineFreeForm& other);
  ~LineFreeForm() override;

  // An empty table when there is none; creates no element (null).
  Elemt* Create() override;
  // 1e307: a bare free-form line has no length of its own.
  virtual double GetLinearLength() const;

  // The table when there is none, then SetCount(n).
  void Create(int n);
  // A, B and a copy of the source's table (not the cached length). A null
  // source changes nothing.
  void Copy(const LineFreeForm* source);

  const Table<double>* GetTable() const { return m_pTable; }
  Table<double>* GetTable() { return m_pTable; }

  double GetA() const { return m_A; }
  double GetB() const { return m_B; }
  void SetA(double a) { m_A = a; }
  void SetB(double b) { m_B = b; }
  void SetEnds(double a, double b) {
    m_A = a;
    m_B = b;
  }
  // The range's ends := A and B as they stand.
  void GetRange(Range& r) const;
  bool InRange(double p) const;

  // ---- samples. Reads without a table give 1e307, writes without one
  // throw the class library's invalid-argument exception.
  // The table's count; -1 without a table.
  std::int64_t GetCount() const;
  // The arc length of sample i.
  double GetParam(int i) const;
  // The parameter of sample i.
  double GetVal(int i) const;
  // The parameter of sample i := v.
  void SetParam(int i, double v);
  double GetLengthA() const;
  double GetLengthB() const;

  // ---- lengths and parameters
  // Through a valid table its argument span; otherwise the cached length,
  // computed by GetLinearLength while it is negative.
  double GetLength() const;
  // The arc length from the start to parameter p.
  double GetLengthAt(double p) const;
  // The parameter at arc length s.
  double LengthToParam(double s) const;
  double GetNatRatioAt(double p) const;
  double NatRatioToParam(double r) const;
  // The parameter d further along from p, held at the end of the table.
  double TranslateParam(double d, double p) const;
  // Clears the up-to-date flag, the table's valid flag and the cached length.
  bool Reset();

  // Table based: A and B match the first and last parameters, the table is
  // consistent and no parameter runs ahead of its arc length.
  bool IsValid() const;
  // Gives `other` (a line over a sub-range of this one's parameters) the
  // matching part of this line's table, arc lengths measured on this line.
  void Localize(LineFreeForm& other) const;

 protected:
  mutable double m_length = -1.0;
  double m_A = 0.0;
  double m_B = -1.0;
  Table<double>* m_pTable = nullptr;
};

OVO_NAMESPACE_END
