// Two small companions of the line strip.
//
// MLinePair: a strip that holds its two elements as members, two arcs joined
// at a middle point (three connectors in all) whose points are moved in
// place. The first arc creates and owns points 0 and 1; the second shares
// point 1 and creates point 2, which the pair frees. The elements are
// members: ClearAll and ReleaseAll must never be applied to a pair.
//
// MLineStripBuilder: feeds coordinates into an existing strip point by
// point, moving the points it already has and appending new ones once they
// run out. It never owns or frees the strip.
#pragma once

#include <cstdint>

#include "geometry/arcs/MArc.h"
#include "geometry/strips/MLineStrip.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class MLinePair : public MLineStrip {
 public:
  // Points (0, 0) three times, two arcs of curvature 0 in the lists.
  MLinePair();
  // A pair of its own: new points at the other's places with its flags and
  // data words, arcs with the other's arc state, linked as a new pair.
  MLinePair(const MLinePair& other);
  MLinePair& operator=(const MLinePair&) = delete;
  // Frees point 2; the first arc frees points 0 and 1.
  ~MLinePair() override;

  // The first arc for 0, the second for 1, null otherwise.
  MArc* GetLineAt(int i);
  // Point 0, 1 or 2; null otherwise.
  Point2D* GetPoint(int i) const;
  // Clears both outputs, then the arcs and points around point i: 0 the
  // first arc with points 0 and 1; 1 both arcs and all points; 2 the second
  // arc (arcs[1]) with points 1 and 2 (points[1..2]).
  void GetAdjoinedAttributes(int i, MArc* arcs[2], Point2D* points[3]);
  // The straight figure: points (0, 0), (1, 0), (2, 0) with data words 0,
  // both arcs of curvature 0 and out of date.
  void Reset();
  // The y coordinates of the points taken as angles: when the interval of
  // one arc's ends is singular (RangeS1::IsSingular) its far end moves by a
  // full turn towards the other side and that arc is marked out of date.
  // The first arc is checked first; true when something moved.
  bool FixupS1();

 private:
  void Link();

  MArc m_arc1;
  MArc m_arc2;
};

class MLineStripBuilder {
 public:
  MLineStripBuilder() { Construct(); }
  explicit MLineStripBuilder(MLineStrip* strip) {
    Construct();
    m_pStrip = strip;
    Init(strip);
  }

  void Construct();
  // Aims the builder at the strip's first connector; nothing for null.
  void Init(MLineStrip* strip);
  // The next point: the next existing connector moves to (x, y) (the
  // elements there are marked out of date), or, once they are used up, a
  // point is appended with an element of the type (1 line, 2 arc) from the
  // previous last point.
  void Point(double x, double y, int type);

  MLineStrip* GetStrip() const { return m_pStrip; }
  // The spare word holds the address of the object the strip belongs to,
  // for the caller that drives the builder (the 2D model builder records its
  // line item); cleared by Construct and Init, never read here.
  void SetOwnerItem(const void* owner) { m_nSpare = reinterpret_cast<std::uintptr_t>(owner); }
  const void* GetOwnerItem() const { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(m_nSpare)); }
  POSITION GetConnectorCursor() const { return m_posConnector; }
  POSITION GetElementCursor() const { return m_posElement; }

 private:
  MLineStrip* m_pStrip;
  POSITION m_posConnector;
  POSITION m_posElement;
  std::uint64_t m_nSpare;
};

OVO_NAMESPACE_END
