// What the places of a point set reach, for the sets' ownership (see
// PointSet.h): the lines of line places with their ends, the points of
// point places, and the loops of region places with their elements,
// connectors and hole strips. Used by PointSet.cpp and PointSetStrips.cpp
// only.
#pragma once

#include <unordered_set>

#include "geometry/networks/PointSet.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Area;

struct PlaceReach {
  std::unordered_set<MLine*> lines;
  std::unordered_set<Point2D*> points;
  std::unordered_set<MLineStrip*> strips;

  void AddLine(MLine* line);
  void AddLoop(MLineStrip& loop);
  void AddArea(Area& area);
  void AddPlace(Place* place);
  void AddPlaces(const CPtrList& places);
  bool Reaches(const MLine* line) const { return lines.count(const_cast<MLine*>(line)) != 0; }
  bool Reaches(const Point2D* p) const { return points.count(const_cast<Point2D*>(p)) != 0; }

  // Destroys what this reach holds and `keep` does not: records first (node
  // and edge records of welding), then the lines (ends a line owns itself
  // are left to it), the points and the hole strips (their lists only).
  void FreeExcept(const PlaceReach& keep) const;
};

// The places' loops: the area of a region place, null for other places.
Area* RegionArea(Place* place);

// Frees the edge record a line carries (the line stays); nothing without.
void FreeLineRecord(MLine* line);

OVO_NAMESPACE_END
