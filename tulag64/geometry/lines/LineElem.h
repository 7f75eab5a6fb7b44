// The base of the curve elements: an element that knows whether it created,
// and so owns, its end points.
#pragma once

#include <cstdint>

#include "geometry/base/Elemt.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// Which end points a new line creates.
enum ELineCreate : std::int32_t {
  eLineCreateNone = 0,
  eLineCreateP = 1,
  eLineCreateQ = 2,
  eLineCreateBoth = 3,   // both, owned by someone else
  eLineCreateOwned = 4,  // both, owned by the line
};

// Kind of element: 0 straight, any other value an arc.
enum ELineElemType : std::int32_t {
  eLineElemStraight = 0,
  eLineElemArc = 1,
};

// Segment kind: 2 arc, anything else straight.
enum ESegmentType : std::int32_t {
  eSegmentStraight = 1,
  eSegmentArc = 2,
};

class LineElem : public Elemt {
  DECLARE_SERIAL(LineElem)

 public:
  LineElem() = default;
  LineElem(const LineElem&) = default;
  LineElem& operator=(const LineElem&) = default;
  ~LineElem() override = default;

  // The owns-ends flag as one byte.
  void Serialize(CArchive& ar) override;

  bool OwnsEnds() const { return m_bOwnEnds; }

  // The run-time class of MArc for eSegmentArc (2), of MLine otherwise.
  static CRuntimeClass* GetRTClass(ESegmentType t);

 protected:
  bool m_bOwnEnds = false;
};

OVO_NAMESPACE_END
