// Closed strips of the geometry tests, each a unit drawing mapped through a
// frame: polygons of lines or of bare connectors, the half disc of a line
// and an arc, and the XML round trip of a strip.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "geometry/strips/MLineStrip.h"
#include "tests/support/Frames.h"
#include "tulbl64/persist.h"

namespace testutil {

using Pts = std::vector<std::pair<double, double>>;

inline const Pts kSquareCcw = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
inline const Pts kSquareCw = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

// A closed strip of lines through the points.
inline void Polygon(Ovo::MLineStrip& s, const Frame& f, const Pts& pts) {
  for (const auto& [x, y] : pts) s.AddPoint(f.X(x), f.Y(y));
  s.CloseLoopEx(Ovo::MLine::eTypeLine);
}

// A closed point strip of the points.
inline void PointPolygon(Ovo::MLineStrip& s, const Frame& f, const Pts& pts) {
  for (const auto& [x, y] : pts) s.AddPointNoLine(f.X(x), f.Y(y));
  s.SetClosed(Ovo::eTriYes);
}

// A line from (-1, 0) to (1, 0) closed by an arc over the top: counter-
// clockwise (curvature > 0) the arc runs from (1, 0) back to (-1, 0); the
// clockwise strip is built the other way round. The radius is a millionth
// over the half chord, so the arc initialises at every scale and offset.
inline void HalfDisc(Ovo::MLineStrip& s, const Frame& f, bool ccw) {
  const double k = 1.0 / (f.s * (1.0 + 1e-6));
  const double from = ccw ? -1.0 : 1.0;
  s.AddPoint(f.X(from), f.Y(0));
  s.AddPoint(f.X(-from), f.Y(0));
  s.CloseLoopArc(ccw ? k : -k);
}

// The strip's XML form.
inline std::string StoreXml(Ovo::MLineStrip& s) {
  XmlDocument doc;
  {
    Ovo::PCExBase pc(doc, true);
    EXPECT_TRUE(s.PersistXML(pc));
  }
  return doc.GetXml();
}

// Loads the XML form into s; whether PersistXML accepted it.
inline bool LoadXml(Ovo::MLineStrip& s, const std::string& xml) {
  XmlDocument doc;
  EXPECT_TRUE(doc.LoadXml(xml));
  Ovo::PCExBase pc(doc, false);
  return s.PersistXML(pc);
}

}  // namespace testutil
