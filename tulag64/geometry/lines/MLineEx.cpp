// The edge record: construction with its line, lookup through the data
// word, sides, deletion with the line and division.
#include "geometry/lines/MLineEx.h"

#include <cmath>

#include "geometry/lines/MLine.h"

// Links each edge record with one MLine in both directions: the record points at the line and the
// line's data word points back, so code that holds only the line can reach its polygons. Attach
// sets both links for the constructors that take or make a line, while GetEx, IsEdge and DeleteEx
// start at the line and follow the word back. Divide builds further pairs the same way and hands
// them out as lines.
OVO_NAMESPACE_BEGIN

MLineEx::MLineEx(Point2D* p, Point2D* q) { Attach(new MLine(p, q)); }

MLineEx::MLineEx(ELineCreate mode) { Attach(new MLine(mode)); }

void MLineEx::Attach(MLine* line) {
  m_pLine = line;
  m_pLine->SetDataRecord(this);
}

MLineEx* MLineEx::GetEx(const MLine* l) {
  if (l == nullptr) return nullptr;
  return static_cast<MLineEx*>(l->GetDataRecord());
}

bool MLineEx::IsEdge(const MLine* l) {
  const MLineEx* ex = GetEx(l);
  return ex != nullptr && ex->IsEdge();
}

void MLineEx::DeleteEx(MLine* l) {
  if (l == nullptr) return;
  // The record is found through l, so it has to go before l does.
  delete GetEx(l);
  delete l;
}

void MLineEx::AttachPolygon(unsigned char side, TulPolygon* poly) {
  if (side < 2) m_pSides[side] = poly;
}

int MLineEx::FindSide(const TulPolygon* poly) const {
  if (poly == nullptr || poly == m_pSides[0]) return 0;
  if (poly == m_pSides[1]) return 1;
  return -1;
}

void MLineEx::SwapSides() {
  TulPolygon* s = m_pSides[0];
  m_pSides[0] = m_pSides[1];
  m_pSides[1] = s;
}

void MLineEx::CopyExLayer(const MLineEx* other) {
  if (other == nullptr) return;
  m_pSides[0] = other->m_pSides[0];
  m_pSides[1] = other->m_pSides[1];
}

bool MLineEx::Divide(const SetR1& set, CPtrList& out, bool* singleton) {
  if (set.IsEmpty() || m_pLine == nullptr) return false;
  // The later ranges are cut first: their parameters are measured on the uncut line, which the
  // last step shortens in place.
  for (int i = 1; i < set.GetSize(); ++i) {
    auto* piece = new MLineEx(eLineCreateBoth);
    piece->CopyExLayer(this);
    m_pLine->GetSegment(set[i], piece->m_pLine, false);
    out.AddTail(piece->m_pLine);
  }
  const RangeR1& first = set[0];
  const double length = m_pLine->GetLength();
  constexpr double kWhole = 100.0 * TUL_TOL;
  if (std::fabs(first.GetMin()) < kWhole && std::fabs(first.GetMax() - length) < kWhole) {
    if (singleton != nullptr) *singleton = false;
    return false;
  }
  m_pLine->GetSegment(first, m_pLine, true);
  if (singleton != nullptr) *singleton = first.IsSingleton();
  return true;
}

OVO_NAMESPACE_END
