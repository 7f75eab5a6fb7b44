// The free-form line: its table, copies and the conversions between
// parameters, arc lengths and natural ratios.
#include "geometry/lines/LineFreeForm.h"

#include <algorithm>
#include <cmath>

// Answers questions about length from one of two sources: a table whose valid flag is set, or
// straight proportion over [A, B] with the cached length. The ratio and translation methods build
// on GetLengthAt and LengthToParam. A negative cached length means not yet known, and GetLength is
// what fills it; GetLengthAt and LengthToParam read it as it stands, so without a valid table
// GetLength has to run first after a Reset.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(LineFreeForm, Elemt)

namespace {
}  // namespace

LineFreeForm::LineFreeForm(const LineFreeForm& other)
    : Elemt(other),
      m_length(other.m_length),
      m_A(other.m_A),
      m_B(other.m_B),
      m_pTable(other.m_pTable != nullptr ? new Table<double>(*other.m_pTable) : nullptr) {}

LineFreeForm& LineFreeForm::operator=(const LineFreeForm& other) {
  if (this == &other) return *this;
  Elemt::operator=(other);
  m_length = other.m_length;
  m_A = other.m_A;
  m_B = other.m_B;
  // The new table is made before the old one is deleted, so a failed allocation leaves this line
  // with a table it still owns. It also means both lines never share one table, which each
  // destructor would delete.
  Table<double>* table = other.m_pTable != nullptr ? new Table<double>(*other.m_pTable) : nullptr;
  delete m_pTable;
  m_pTable = table;
  return *this;
}

LineFreeForm::~LineFreeForm() { delete m_pTable; }

Elemt* LineFreeForm::Create() {
  if (m_pTable == nullptr) m_pTable = new Table<double>;
  return nullptr;
}

double LineFreeForm::GetLinearLength() const { return TUL_UNSET; }

void LineFreeForm::Create(int n) {
  if (m_pTable == nullptr) m_pTable = new Table<double>;
  m_pTable->SetCount(n);
}

void LineFreeForm::Copy(const LineFreeForm* source) {
  if (source == nullptr || source == this) return;
  m_A = source->m_A;
  m_B = source->m_B;
  Table<double>* table = source->m_pTable != nullptr ? new Table<double>(*source->m_pTable) : nullptr;
  delete m_pTable;
  m_pTable = table;
}

void LineFreeForm::GetRange(Range& r) const {
  r.m_min = m_A;
  r.m_max = m_B;
}

bool LineFreeForm::InRange(double p) const { return RangeR1::In(p, m_A, m_B, TUL_TOL); }

std::int64_t LineFreeForm::GetCount() const { return m_pTable != nullptr ? m_pTable->GetCount() : -1; }

double LineFreeForm::GetParam(int i) const { return m_pTable != nullptr ? m_pTable->GetArg(i) : TUL_UNSET; }

double LineFreeForm::GetVal(int i) const { return m_pTable != nullptr ? m_pTable->GetVal(i) : TUL_UNSET; }

void LineFreeForm::SetParam(int i, double v) {
  if (m_pTable == nullptr) AfxThrowInvalidArgException();
  m_pTable->SetAt(i, v);
}

double LineFreeForm::GetLengthA() const { return m_pTable != nullptr ? m_pTable->GetArgStart() : TUL_UNSET; }

double LineFreeForm::GetLengthB() const { return m_pTable != nullptr ? m_pTable->GetArgEnd() : TUL_UNSET; }

double LineFreeForm::GetLength() const {
  // A table whose valid flag is down is passed over even when it holds samples.
  if (m_pTable != nullptr && m_pTable->m_bValid) return m_pTable->GetArgEnd() - m_pTable->GetArgStart();
  if (m_length < 0.0) m_length = GetLinearLength();
  return m_length;
}

double LineFreeForm::GetLengthAt(double p) const {
  // The table runs from arc length to parameter, so finding the length at a parameter is the
  // inverse lookup.
  if (m_pTable != nullptr && m_pTable->m_bValid) return m_pTable->InverseInterpolate(p);
  // An empty or reversed range gives 0, which includes the default A = 0, B = -1.
  if (m_A > m_B - TUL_TOL) return 0.0;
  return RangeR1::GetRatio(p, m_A, m_B) * m_length;
}

double LineFreeForm::LengthToParam(double s) const {
  if (m_pTable != nullptr && m_pTable->m_bValid) return m_pTable->Interpolate(s);
  // A line of no length has all its arc lengths at the start.
  if (std::fabs(m_length) < TUL_TOL) return m_A;
  // With A = 2, B = 6 and length 8, s = 2 gives 2 + 4 * 2 / 8 = 3. Nothing is clamped: an s beyond
  // the length gives a parameter beyond B.
  return m_A + (m_B - m_A) * s / m_length;
}

double LineFreeForm::GetNatRatioAt(double p) const {
  const double length = GetLength();
  if (std::fabs(length) < TUL_TOL) return 0.0;
  return GetLengthAt(p) / length;
}

double LineFreeForm::NatRatioToParam(double r) const { return LengthToParam(r * GetLength()); }

double LineFreeForm::TranslateParam(double d, double p) const {
  // Only the far end is held; a negative d can run past the start. Without a table GetLengthB
  // gives 1e307, so the cap then has no effect.
  return LengthToParam(std::min(GetLengthAt(p) + d, GetLengthB()));
}

bool LineFreeForm::Reset() {
  SetUpToDate(false);
  // The samples stay in the table; only the flag goes down, which sends the length queries back to
  // the proportional form.
  if (m_pTable != nullptr) m_pTable->m_bValid = false;
  m_length = -1.0;
  return true;
}

bool LineFreeForm::IsValid() const {
  if (m_pTable == nullptr) return true;
  const std::int64_t n = m_pTable->GetCount();
  // An empty table has no first or last parameter to match A and B.
  if (n > 0) {
    if (std::fabs(m_A - m_pTable->GetVal(0)) > TUL_TOL) return false;
    if (std::fabs(m_B - m_pTable->GetVal(n - 1)) > TUL_TOL) return false;
  }
  if (!m_pTable->IsConsistent()) return false;
  for (std::int64_t i = 0; i < n; ++i) {
    if (m_pTable->GetVal(i) > m_pTable->GetArg(i) + TUL_TOL) return false;
  }
  return true;
}

void LineFreeForm::Localize(LineFreeForm& other) const {
  if (m_pTable == nullptr) return;
  // Both lengths are read before any table changes, since a line localised into itself alters the
  // very table they come from.
  const double start = GetLengthAt(other.m_A);
  const double end = GetLengthAt(other.m_B);
  if (&other == this) {
    // Localising a line into itself reads from a copy of its table.
    const Table<double> source(*m_pTable);
    m_pTable->SetRange(start, end);
    source.CopyRange(*m_pTable);
    return;
  }
  if (other.m_pTable == nullptr) other.m_pTable = new Table<double>;
  other.m_pTable->SetRange(start, end);
  m_pTable->CopyRange(*other.m_pTable);
}

OVO_NAMESPACE_END
