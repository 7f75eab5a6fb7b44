// Measurement items drawn through Model2D::Draw onto the raster and the
// recording DCs: n = 100, 1,000 and 10,000 measurements, half distances and
// half points, at seeded places. Items processed are measurements.
//
// The reference draws the same primitives straight onto the device: the
// records of one recorded draw (lines with their pens, texts with their
// fonts and colours) replayed through the device layer, so the ratio is what
// the item adds (geometry, text extents, font and pen changes) over the
// device's own work. The _Reformat runs format every text again (as after
// each point change) and so also time the formatting and the sizing.
//
// Counter box_fit_px: the mean gap, in pixels, between the box width less
// its margins and the advances of the text drawn in it, on the recording;
// 0 up to rounding when the box is measured in the font that draws.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

#include "fit_view.h"
#include "geometry/base/LibState.h"
#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "platform/afxgdi.h"
#include "platform/gdirecording.h"
#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DMeasurement.h"
#include "scene/render/RC2D.h"

namespace {

constexpr int kW = 1024, kH = 768;

// n measurements in [0,1000] x [0,750]: even ones distances between two
// points up to 60 apart with the text 5 to 20 aside, odd ones points with a
// leader of 10 to 30. Their font differs from the render context's.
struct Scene {
  Ovo::Model2D model;
  explicit Scene(int n) {
    model.SetByVal(true);
    std::uint32_t s = 987654u;
    auto next = [&s]() {
      s = s * 1664525u + 1013904223u;
      return (s >> 8) * (1.0 / 16777216.0);
    };
    for (int i = 0; i < n; ++i) {
      auto* m = new Ovo::SceneItem2DMeasurement;
      const Ovo::Point2D p(20 + next() * 960.0, 20 + next() * 710.0);
      if (i % 2 == 0) {
        const double a = next() * 6.283, len = 10 + next() * 50.0, side = 5 + next() * 15.0;
        const Ovo::Point2D q(p.m_x + len * std::cos(a), p.m_y + len * std::sin(a));
        m->SetMode(Ovo::SceneItem2DMeasurement::eModeDistance);
        m->SetPointCount(2);
        m->SetPoint(0, p);
        m->SetPoint(1, q);
        const Ovo::Point2D t(0.5 * (p.m_x + q.m_x) - side * std::sin(a), 0.5 * (p.m_y + q.m_y) + side * std::cos(a));
        m->SetTextLocation(t, false, nullptr);
      } else {
        const double a = next() * 6.283, len = 10 + next() * 20.0;
        m->SetMode(Ovo::SceneItem2DMeasurement::eModePoint);
        m->SetPointCount(1);
        m->SetPoint(0, p);
        m->SetTextLocation(Ovo::Point2D(p.m_x + len * std::cos(a), p.m_y + len * std::sin(a)), false, nullptr);
      }
      m->SetSpecs(Ovo::FontSpecs("Liberation Sans", 90));
      model.AddTail(static_cast<Ovo::SceneItem2D*>(m));
    }
  }
  void Reformat() {
    for (POSITION pos = model.GetHeadPosition(); pos != nullptr;)
      static_cast<Ovo::SceneItem2DMeasurement*>(model.GetNext(pos))->Reformat();
  }
};

Scene& TheScene(int n) {
  static std::map<int, std::unique_ptr<Scene>> scenes;
  std::unique_ptr<Scene>& s = scenes[n];
  if (!s) {
    Ovo::theStateAnGeo.SetUnits("mm");
    Ovo::theStateAnGeo.SetDecimals(2);
    s = std::make_unique<Scene>(n);
  }
  return *s;
}

void SetUp(Ovo::RC2D& rc, CDC* dc) { FitView(rc, dc, Ovo::RangeR12D(0, 1000, 0, 750), kW, kH); }

void RasterRun(benchmark::State& state, bool reformat) {
  Scene& sc = TheScene(static_cast<int>(state.range(0)));
  CDC dc;
  dc.Attach(OvoCreateRasterDC(kW, kH));
  dc.SetBkMode(TRANSPARENT);
  Ovo::RC2D rc;
  SetUp(rc, &dc);
  sc.model.Draw(&rc);  // formatted once
  for (auto _ : state) {
    if (reformat) sc.Reformat();
    sc.model.Draw(&rc);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void RecordingRun(benchmark::State& state, bool reformat) {
  Scene& sc = TheScene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CDC dc;
    dc.Attach(OvoCreateRecordingDC(nullptr));
    Ovo::RC2D rc;
    SetUp(rc, &dc);
    if (reformat) sc.Reformat();
    sc.model.Draw(&rc);
    benchmark::DoNotOptimize(dc.m_hDC);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));

  // How well the boxes fit their texts: a text record is followed by the
  // box's MoveTo and four LineTo.
  CDC dc;
  dc.Attach(OvoCreateRecordingDC(nullptr));
  Ovo::RC2D rc;
  SetUp(rc, &dc);
  sc.model.Draw(&rc);
  const ovo::gdi::Recording& rec = *ovo::gdi::GetRecording(dc.m_hDC);
  double gap = 0.0;
  int boxes = 0;
  for (size_t i = 0; i + 5 < rec.size(); ++i) {
    if (rec[i].op != ovo::gdi::Op::Text) continue;
    const int drawn = std::accumulate(rec[i].dx.begin(), rec[i].dx.end(), 0);
    const double w = rec[i + 2].points[0].x - rec[i + 1].points[0].x;
    const double h = (rec[i + 2].points[0].y - rec[i + 3].points[0].y) / 1.3;
    gap += std::fabs(w - 0.45 * h - drawn);
    ++boxes;
  }
  state.counters["box_fit_px"] = boxes > 0 ? gap / boxes : 0.0;
}

void BM_Measurements_Raster(benchmark::State& state) { RasterRun(state, false); }
void BM_Measurements_Raster_Reformat(benchmark::State& state) { RasterRun(state, true); }
void BM_Measurements_Recording(benchmark::State& state) { RecordingRun(state, false); }
void BM_Measurements_Recording_Reformat(benchmark::State& state) { RecordingRun(state, true); }

// The reference: the records of one draw replayed onto the raster DC with
// the device layer's own calls (pens and fonts made once).
void BM_Reference_Raster_Replay(benchmark::State& state) {
  Scene& sc = TheScene(static_cast<int>(state.range(0)));
  CDC rdc;
  rdc.Attach(OvoCreateRecordingDC(nullptr));
  Ovo::RC2D rrc;
  SetUp(rrc, &rdc);
  sc.model.Draw(&rrc);
  const ovo::gdi::Recording rec = *ovo::gdi::GetRecording(rdc.m_hDC);

  HDC dc = OvoCreateRasterDC(kW, kH);
  SetBkMode(dc, TRANSPARENT);
  std::map<COLORREF, HPEN> pens;
  std::map<std::string, HFONT> fonts;
  for (const ovo::gdi::Record& r : rec) {
    if (!pens.count(r.state.pen.color)) pens[r.state.pen.color] = CreatePen(PS_SOLID, 1, r.state.pen.color);
    const std::string key(r.state.font.lfFaceName);
    if (r.op == ovo::gdi::Op::Text && !fonts.count(key)) fonts[key] = CreateFontIndirectA(&r.state.font);
  }
  for (auto _ : state) {
    for (const ovo::gdi::Record& r : rec) {
      switch (r.op) {
        case ovo::gdi::Op::MoveTo: MoveToEx(dc, r.points[0].x, r.points[0].y, nullptr); break;
        case ovo::gdi::Op::LineTo:
          SelectObject(dc, pens[r.state.pen.color]);
          LineTo(dc, r.points[0].x, r.points[0].y);
          break;
        case ovo::gdi::Op::Text:
          SelectObject(dc, fonts[std::string(r.state.font.lfFaceName)]);
          SetTextColor(dc, r.state.textColor);
          TextOutA(dc, r.points[0].x, r.points[0].y, r.text.c_str(), static_cast<int>(r.text.size()));
          break;
        default: break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  for (auto& [color, pen] : pens) DeleteObject(pen);
  for (auto& [face, font] : fonts) DeleteObject(font);
  DeleteDC(dc);
}

BENCHMARK(BM_Reference_Raster_Replay)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Measurements_Raster)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Measurements_Raster_Reformat)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Measurements_Recording)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Measurements_Recording_Reformat)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
