// Area: loops, point location through the outer loop and the holes,
// copying and emptying, selection and the debug dump.
#include "geometry/networks/Area.h"

#include "geometry/base/LibState.h"
#include "geometry/base/Point2D.h"

// An area is its own outer loop, inherited from MLineStrip, plus an array of pointers to hole
// strips. Loop 0 is the area itself and loop k is hole k - 1. Destruction drops the hole pointers
// without deleting the strips.
OVO_NAMESPACE_BEGIN

Area::~Area() { m_holes.RemoveAll(); }

MLineStrip* Area::GetLoop(int i) {
  if (i == 0) return this;
  // With two holes, 1 and 2 are valid and 3 gives null.
  if (i < 0 || i > m_holes.GetSize()) return nullptr;
  return m_holes.GetAt(i - 1);
}

MLineStrip::ELocn Area::GetPointLocation(const Point2D& p, bool oriented, POSITION* where) {
  const ELocn outer = MLineStrip::GetPointLocation(p, oriented, where, TUL_TOL);
  if (outer != eLocnInside) return outer;
  for (INT_PTR i = 0; i < m_holes.GetSize(); ++i) {
    const ELocn l = m_holes.GetAt(i)->GetPointLocation(p, oriented, where, TUL_TOL);
    // The first loop not answering inside decides, so inside needs agreement from every loop.
    if (l != eLocnInside) return l;
  }
  return eLocnInside;
}

int Area::FindExternalLoop(const Point2D& p) {
  for (int i = 0; i <= m_holes.GetSize(); ++i) {
    // The qualified call tests one loop alone, even for loop 0.
    if (GetLoop(i)->MLineStrip::GetPointLocation(p, false, nullptr, TUL_TOL) == eLocnOutside) return i;
  }
  return -1;
}

void Area::Copy(Area& other) {
  if (&other == this) return;
  RemoveAll();
  AppendPtrList(other);
  // Pointers are appended, so both areas refer to the same hole strips.
  m_holes.Append(other.m_holes);
}

void Area::RemoveAll() {
  MLineStrip::RemoveAll();
  for (INT_PTR i = 0; i < m_holes.GetSize(); ++i) m_holes.GetAt(i)->RemoveAll();
  m_holes.RemoveAll();
}

void Area::SetSelectedAll(bool value) {
  SetSelected(value, true);
  for (INT_PTR i = 0; i < m_holes.GetSize(); ++i) m_holes.GetAt(i)->SetSelected(value, true);
}

void Area::Dp() {
  ISection* s = CreateDump();
  if (s == nullptr) return;
  for (INT_PTR i = 0; i < m_holes.GetSize(); ++i) {
    // A hole that yields no section is skipped.
    if (ISection* hole = m_holes.GetAt(i)->CreateDump()) {
      s->AddChild(hole);
      hole->Release();
    }
  }
  BSTR name = SysAllocStringUtf8(DumpSectionName("Area", this).c_str());
  s->SetName(name);
  SysFreeString(name);
  theStateAnGeo.ShowSection(s, this, 1);
  s->Release();
}

OVO_NAMESPACE_END
