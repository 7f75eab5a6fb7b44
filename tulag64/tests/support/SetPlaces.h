// What a point set holds, for the tests: the points of its point places (as
// copies) and the lines of its line places (still the set's).
#pragma once

#include <vector>

#include "geometry/lines/MLine.h"
#include "geometry/networks/Place.h"
#include "geometry/networks/PointSet.h"

namespace testutil {

struct SetPlaces {
  std::vector<Ovo::Point2D> points;
  std::vector<Ovo::MLine*> lines;
};

inline SetPlaces ListSetPlaces(Ovo::Set1D& set) {
  SetPlaces out;
  for (POSITION pos = set.GetHeadPosition(); pos != nullptr;) {
    Ovo::Place* p = set.GetNext(pos);
    if (Ovo::Place0D* p0 = Ovo::Place0D::Get0D(p)) {
      if (p0->Pt() != nullptr) out.points.push_back(*p0->Pt());
    } else if (Ovo::Place1D* p1 = Ovo::Place1D::Get1D(p)) {
      if (p1->Ln() != nullptr) out.lines.push_back(p1->Ln());
    }
  }
  return out;
}

}  // namespace testutil
