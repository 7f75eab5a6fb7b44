// The light lines' operations that go through the line element.
#include "geometry/base/LibState.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/MLine.h"

// Passes the light lines to and from MLine: Dp borrows its dump, Copy reads its ends, and ToLine
// writes coordinates into them. No MLine pointer is kept.
OVO_NAMESPACE_BEGIN

void Lineal2D::Dp(double len) const {
  Point2D q;
  GetPoint(len, q);
  // Owned ends let the temporary line free both points on every return.
  MLine line(eLineCreateOwned);
  line.GetP()->Copy(m_origin, false);
  line.GetQ()->Copy(q, false);
  ISection* s = line.CreateDump(true);
  if (s == nullptr) return;
  BSTR name = SysAllocStringUtf8("Lineal2D");
  s->SetName(name);
  SysFreeString(name);
  theStateAnGeo.ShowSection(s, this, -1);
  s->Release();
}

void Segment2D::Copy(const MLine* l) {
  if (l == nullptr || l->GetP() == nullptr || l->GetQ() == nullptr) return;
  SetEnds(*l->GetP(), *l->GetQ());
}

void Segment2D::ToLine(MLine& l) const {
  Point2D q;
  GetQ(q);
  // Only existing ends are written, in place, so elements sharing them move too.
  if (l.GetP() != nullptr) l.GetP()->Copy(m_origin, false);
  if (l.GetQ() != nullptr) l.GetQ()->Copy(q, false);
}

OVO_NAMESPACE_END
