// Seeded closed strips of the strip benchmarks: wavy curves of lines and
// arcs about the origin, their elements, and their rings with the arcs
// flattened for the polygon peers.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/lines/MLine.h"
#include "geometry/strips/MLineStrip.h"
#include "tulbl64/numeric.h"

namespace benchcurves {

using Ovo::MArc;
using Ovo::MLine;
using Ovo::MLineStrip;

// The curves' mean radius.
constexpr double kRadius = 1e4;

// A closed strip that frees its elements and connectors.
struct OwnedStrip {
  MLineStrip s;
  OwnedStrip() = default;
  OwnedStrip(const OwnedStrip&) = delete;
  OwnedStrip& operator=(const OwnedStrip&) = delete;
  ~OwnedStrip() { s.ClearAll(); }
};

// A wavy closed curve of n elements about the origin (radius kRadius, the
// waves' amplitude a share of it, every vertex moved radially by up to 1 %
// of the element length), every element an arc with probability 1/4,
// bulging to either side with a radius of 1.5 to 4 chords.
inline void BuildCurve(MLineStrip& s, std::size_t n, double amplitude, double waves, double phase, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  const double step = 2.0 * Ovo::TUL_PI / static_cast<double>(n);
  std::uniform_real_distribution<double> jitter(-0.01 * step, 0.01 * step), unit(0.0, 1.0), chords(1.5, 4.0);
  std::vector<std::pair<double, double>> v(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = step * static_cast<double>(i);
    const double r = kRadius * (1.0 + amplitude * std::sin(waves * t + phase) + jitter(rng));
    v[i] = {r * std::cos(t), r * std::sin(t)};
  }
  // The curvature of element i (0 for a segment), drawn before it is built.
  auto curvature = [&](std::size_t i) {
    if (unit(rng) >= 0.25) return 0.0;
    const std::pair<double, double>& a = v[i];
    const std::pair<double, double>& b = v[(i + 1) % n];
    const double chord = std::hypot(b.first - a.first, b.second - a.second);
    const double k = 1.0 / (chord * chords(rng));
    return unit(rng) < 0.5 ? -k : k;
  };
  s.AddPoint(v[0].first, v[0].second);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double k = curvature(i);
    if (k == 0.0)
      s.AddPoint(v[i + 1].first, v[i + 1].second, MLine::eTypeLine);
    else
      s.AddArc(v[i + 1].first, v[i + 1].second, k);
  }
  const double k = curvature(n - 1);
  if (k == 0.0)
    s.CloseLoopEx(MLine::eTypeLine);
  else
    s.CloseLoopArc(k);
}

inline std::vector<MLine*> Elements(MLineStrip& s) {
  std::vector<MLine*> out;
  for (POSITION p = s.GetHeadPosition(); p != nullptr;) out.push_back(s.GetNext(p));
  return out;
}

inline bool IsArc(const MLine* e) { return e->IsKindOf(RUNTIME_CLASS(MArc)) && !e->IsStraight(); }

// The ring's points, the first repeated at the end; each arc flattened by
// MArc::SampleDeviation with the chord deviation `share` of its radius.
inline std::vector<std::pair<double, double>> Flatten(MLineStrip& s, double share) {
  std::vector<std::pair<double, double>> out;
  CArray<double, double> xy;
  for (MLine* e : Elements(s)) {
    if (out.empty()) out.emplace_back(e->GetP()->m_x, e->GetP()->m_y);
    if (IsArc(e)) {
      auto* arc = static_cast<MArc*>(e);
      if (arc->SampleDeviation(share * arc->GetRadius(), true, true, xy))
        for (INT_PTR i = 0; i + 1 < xy.GetSize(); i += 2) out.emplace_back(xy[i], xy[i + 1]);
    }
    out.emplace_back(e->GetQ()->m_x, e->GetQ()->m_y);
  }
  return out;
}

}  // namespace benchcurves
