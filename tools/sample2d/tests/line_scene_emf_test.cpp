// The sample's stroke and profile networks written as an enhanced metafile:
// libuemf's reader gives back, record by record, the moves, lines (with
// their pens) and texts (with their fonts) that the metafile DC recorded,
// and the texts are the stroke's corner angles in whole degrees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "LineScene.h"
#include "geometry/base/RangeR12D.h"
#include "platform/afxgdi.h"
#include "platform/gdirecording.h"
#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "scene/render/RC2D.h"
#include "tests/EmfPrimitives.h"

using namespace Ovo;
using emfcheck::ReadPrimitives;
using emfcheck::RecordedPrimitives;
using emfcheck::Slurp;

TEST(SampleLineScene, MetafileReadsBackAsRecorded) {
  Model2D model;
  model.SetByVal(true);
  sample2d::AddLinesAndNetworks(model);
  ASSERT_EQ(model.GetCount(), 3);

  const std::string path = std::string(::testing::TempDir()) + "sample2d_lines.emf";
  RangeR12D scene;
  model.GetBoundingRectangle(scene);
  HENHMETAFILE emf = emfcheck::DrawToMetafile(model, path, scene, 800, 600, [](RC2D& rc) {
    rc.m_bSkipPrimaryAngles = true;
    rc.SetCurrentFont(FontSpecs("Arial", 80));
  });
  ASSERT_NE(emf, nullptr);

  std::vector<std::string> read;
  ASSERT_TRUE(ReadPrimitives(Slurp(path), read));
  const ovo::gdi::Recording* rec = ovo::gdi::GetRecording(emf);
  ASSERT_NE(rec, nullptr);
  const std::vector<std::string> recorded = RecordedPrimitives(*rec);
  EXPECT_EQ(read, recorded);

  // Stroke: one move and line per line; straight profile the same; the
  // smooth profile one strip of five steps per line.
  auto* stroke = static_cast<SceneItem2DNetwork*>(model.GetItem(0));
  auto* straight = static_cast<SceneItem2DNetwork*>(model.GetItem(1));
  auto* smooth = static_cast<SceneItem2DNetwork*>(model.GetItem(2));
  int lines = 0, texts = 0;
  for (const std::string& p : read) {
    lines += p.rfind("line ", 0) == 0;
    texts += p.rfind("text ", 0) == 0;
  }
  EXPECT_EQ(lines, stroke->m_network.GetCount() + straight->m_network.GetCount() + 5 * smooth->m_network.GetCount());

  // The stroke's labels: its inner corners' angles, rounded, in the order of
  // its nodes; the profiles' nodes are primary and get none.
  std::vector<std::string> expected;
  std::vector<const Point2D*> nodes;
  for (POSITION p = stroke->m_network.GetNodes().GetHeadPosition(); p != nullptr;)
    nodes.push_back(stroke->m_network.GetNodes().GetNext(p));
  for (size_t i = 1; i + 1 < nodes.size(); ++i) {
    const double a1 = std::atan2(nodes[i - 1]->m_y - nodes[i]->m_y, nodes[i - 1]->m_x - nodes[i]->m_x);
    const double a2 = std::atan2(nodes[i + 1]->m_y - nodes[i]->m_y, nodes[i + 1]->m_x - nodes[i]->m_x);
    double d = std::fabs(a1 - a2) * 180.0 / M_PI;
    if (d > 180.0) d = 360.0 - d;
    expected.push_back(std::to_string(static_cast<int>(std::lround(d))));
  }
  ASSERT_EQ(texts, static_cast<int>(expected.size()));
  std::vector<std::string> got;
  for (const std::string& p : read)
    if (p.rfind("text ", 0) == 0) got.push_back(p.substr(p.find(' ', 5) + 1, p.find(" font") - p.find(' ', 5) - 1));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(stroke->GetChildCount(), static_cast<INT_PTR>(expected.size()));
  EXPECT_EQ(straight->GetChildCount(), 0);

  DeleteEnhMetaFile(emf);
  std::remove(path.c_str());
}
