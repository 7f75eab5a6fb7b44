// LineElem: the serial class and archive form of the line element base.
#include "geometry/lines/LineElem.h"

OVO_NAMESPACE_BEGIN

// Registered by the library start-up, right after the element base.
IMPLEMENT_SERIAL_NOINIT(LineElem, Elemt, VERSIONABLE_SCHEMA | 19)

void LineElem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_bOwnEnds;
  } else {
    ar >> m_bOwnEnds;
  }
}

OVO_NAMESPACE_END
