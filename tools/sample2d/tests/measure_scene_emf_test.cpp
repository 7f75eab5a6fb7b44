// The sample's measurements written as an enhanced metafile: libuemf's
// reader gives back the moves, lines (with their pens) and texts (with their
// fonts) that the metafile DC recorded; the texts are the diameter and the
// hole centre formatted with one decimal, and each text is framed by its
// box, drawn as one move and four lines around the text's reference point.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MeasureScene.h"
#include "geometry/base/LibState.h"
#include "platform/afxgdi.h"
#include "platform/gdirecording.h"
#include "scene/items/Model2D.h"
#include "scene/render/RC2D.h"
#include "tests/EmfPrimitives.h"

using namespace Ovo;

namespace {

struct Pt {
  long x, y;
};

// "kind x,y ..." -> (x, y).
Pt At(const std::string& p) {
  Pt pt{0, 0};
  std::sscanf(p.c_str() + p.find(' ') + 1, "%ld,%ld", &pt.x, &pt.y);
  return pt;
}

}  // namespace

TEST(SampleMeasureScene, MetafileReadsBackAsRecordedWithTextsInTheirBoxes) {
  const std::string units = theStateAnGeo.GetUnits();
  const std::uint8_t decimals = theStateAnGeo.GetDecimals();
  Model2D model;
  model.SetByVal(true);
  sample2d::AddMeasurements(model);
  ASSERT_EQ(model.GetCount(), 2);

  const std::string path = std::string(::testing::TempDir()) + "sample2d_measures.emf";
  // The render context's font is not the measurements' own.
  HENHMETAFILE emf = emfcheck::DrawToMetafile(model, path, RangeR12D(-70, 70, -70, 80), 800, 600,
                                              [](RC2D& rc) { rc.SetCurrentFont(FontSpecs("Liberation Serif", 60)); });
  ASSERT_NE(emf, nullptr);

  std::vector<std::string> read;
  ASSERT_TRUE(emfcheck::ReadPrimitives(emfcheck::Slurp(path), read));
  const ovo::gdi::Recording* rec = ovo::gdi::GetRecording(emf);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(read, emfcheck::RecordedPrimitives(*rec));

  // The distance: two extension lines, its text, the box, the dimension line
  // on both sides of the box (14 primitives); the point: its text, the box
  // and the leader up to the box (8).
  ASSERT_EQ(read.size(), 22u);
  const std::string pen = " pen 0/1/" + std::to_string(RGB(170, 60, 0));
  struct Text {
    size_t at;
    const char* text;
    const char* face;
  };
  const Text texts[] = {{4, "120.0 mm", "Arial"}, {14, "21.0, -36.4", "Arial"}};
  for (const Text& t : texts) {
    const std::string& p = read[t.at];
    EXPECT_EQ(p.rfind("text ", 0), 0u) << p;
    EXPECT_NE(p.find(std::string(" ") + t.text + " font " + t.face), std::string::npos) << p;
    // The box: a move and four lines around the text's reference point.
    ASSERT_EQ(read[t.at + 1].rfind("move ", 0), 0u) << t.text;
    const Pt ref = At(p), c0 = At(read[t.at + 1]), c2 = At(read[t.at + 3]);
    for (size_t k = 2; k <= 5; ++k) EXPECT_NE(read[t.at + k].find(pen), std::string::npos) << read[t.at + k];
    EXPECT_GT(ref.x, c0.x) << t.text;
    EXPECT_LT(ref.x, c2.x) << t.text;
    EXPECT_GT(ref.y, c2.y) << t.text;  // y down: the box's top has the smaller row
    EXPECT_LT(ref.y, c0.y) << t.text;
    EXPECT_EQ(At(read[t.at + 5]).x, c0.x) << t.text;
    EXPECT_EQ(At(read[t.at + 5]).y, c0.y) << t.text;
  }
  DeleteEnhMetaFile(emf);
  std::remove(path.c_str());
  theStateAnGeo.SetUnits(units);
  theStateAnGeo.SetDecimals(decimals);
}
