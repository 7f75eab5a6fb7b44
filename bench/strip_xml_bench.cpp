// XML form of line strips: storing and loading strips of 1,000 to 100,000
// points (every fourth element an arc), beside a bare walk over the same
// document that reads each point's coordinates and nothing else: the floor
// that loading cannot go below. Loading reads the i-th point and line child
// in order, so its cost per point must stay flat from n to 100n.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "geometry/arcs/MArc.h"
#include "geometry/strips/MLineStrip.h"
#include "platform/xmldom.h"
#include "tulbl64/persist.h"

using namespace Ovo;

namespace {

// A strip of n points on a slow spiral; every fourth element an arc.
struct Spiral {
  explicit Spiral(int n) {
    for (int i = 0; i < n; ++i) {
      const double a = 0.01 * i;
      const double r = 10.0 + 0.001 * i;
      strip.AddPoint(r * std::cos(a), r * std::sin(a), i % 4 == 3 ? MLine::eTypeArc : MLine::eTypeLine);
    }
  }
  ~Spiral() { strip.ClearAll(); }
  MLineStrip strip;
};

void Store(MLineStrip& strip, XmlDocument& doc) {
  PCExBase pc(doc, true);
  strip.PersistXML(pc);
}

void BM_StripXmlStore(benchmark::State& state) {
  Spiral s(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    XmlDocument doc;
    Store(s.strip, doc);
    benchmark::DoNotOptimize(doc.GetDocumentElement());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StripXmlLoad(benchmark::State& state) {
  Spiral s(static_cast<int>(state.range(0)));
  XmlDocument doc;
  Store(s.strip, doc);
  bool ok = true;
  for (auto _ : state) {
    MLineStrip loaded;
    PCExBase pc(doc, false);
    ok = loaded.PersistXML(pc) && ok;
    benchmark::DoNotOptimize(loaded.GetCount());
    loaded.ClearAll();
  }
  if (!ok) state.SkipWithError("the stored strip did not load");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Reference: the same document walked point by point, the coordinates parsed.
void BM_StripXmlDomWalk(benchmark::State& state) {
  Spiral s(static_cast<int>(state.range(0)));
  XmlDocument doc;
  Store(s.strip, doc);
  for (auto _ : state) {
    double sum = 0.0;
    const XmlElement points = doc.GetDocumentElement().GetFirstChild("MLS").GetFirstChild("LsP");
    std::string cd;
    for (XmlElement p = points.GetFirstChild("P2D"); p; p = p.GetNextSibling("P2D")) {
      p.GetAttribute("Cd", cd);
      const size_t sp = cd.find(' ');
      double x = 0.0, y = 0.0;
      PCExBase::ParseDouble(std::string_view(cd).substr(0, sp), x);
      PCExBase::ParseDouble(std::string_view(cd).substr(sp + 1), y);
      sum += x + y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_StripXmlStore)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripXmlLoad)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripXmlDomWalk)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
