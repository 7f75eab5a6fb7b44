// The sample's stroke and profile networks written as an enhanced metafile:
// libuemf's reader gives back, record by record, the moves, lines (with
// their pens) and texts (with their fonts) that the metafile DC recorded,
// and the texts are the stroke's corner angles in whole degrees.
#include <gtest/gtest.h>
#include <uemf.h>
#include <uemf_safe.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "LineScene.h"
#include "geometry/base/RangeR12D.h"
#include "platform/afxgdi.h"
#include "platform/gdirecording.h"
#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "scene/render/RC2D.h"

using namespace Ovo;

namespace {

std::vector<char> Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Pen(std::uint32_t style, long width, std::uint32_t color) {
  return " pen " + std::to_string(style) + "/" + std::to_string(width) + "/" + std::to_string(color);
}

// The primitives of the file as libuemf reads them; false when a record
// fails libuemf's safety check or the file does not end with its EOF record.
bool ReadPrimitives(const std::vector<char>& file, std::vector<std::string>& out) {
  struct PenState {
    std::uint32_t style = U_PS_SOLID;
    long width = 0;
    std::uint32_t color = 0;
  };
  std::map<std::uint32_t, PenState> pens;
  std::map<std::uint32_t, std::string> fonts;
  PenState pen;
  std::string face;
  size_t off = 0;
  while (off + sizeof(U_EMR) <= file.size()) {
    const char* rec = file.data() + off;
    const auto* emr = reinterpret_cast<const U_EMR*>(rec);
    if (emr->nSize < sizeof(U_EMR) || off + emr->nSize > file.size() || !U_emf_record_safe(rec)) return false;
    switch (emr->iType) {
      case U_EMR_CREATEPEN: {
        const auto* p = reinterpret_cast<const U_EMRCREATEPEN*>(rec);
        const U_COLORREF c = p->lopn.lopnColor;
        pens[p->ihPen] = {p->lopn.lopnStyle, p->lopn.lopnWidth.x,
                          static_cast<std::uint32_t>(RGB(c.Red, c.Green, c.Blue))};
        break;
      }
      case U_EMR_EXTCREATEFONTINDIRECTW: {
        const auto* f = reinterpret_cast<const U_EMREXTCREATEFONTINDIRECTW*>(rec);
        std::string name;
        for (int i = 0; i < U_LF_FACESIZE && f->elfw.elfLogFont.lfFaceName[i] != 0; ++i)
          name.push_back(static_cast<char>(f->elfw.elfLogFont.lfFaceName[i]));
        fonts[f->ihFont] = name;
        break;
      }
      case U_EMR_SELECTOBJECT: {
        const std::uint32_t ih = reinterpret_cast<const U_EMRSELECTOBJECT*>(rec)->ihObject;
        if (ih == U_BLACK_PEN) pen = {U_PS_SOLID, 0, 0};
        if (ih == U_NULL_PEN) pen = {U_PS_NULL, 0, 0};
        if (pens.count(ih) != 0) pen = pens[ih];
        if (fonts.count(ih) != 0) face = fonts[ih];
        break;
      }
      case U_EMR_MOVETOEX: {
        const U_POINTL p = reinterpret_cast<const U_EMRMOVETOEX*>(rec)->ptl;
        out.push_back("move " + std::to_string(p.x) + "," + std::to_string(p.y));
        break;
      }
      case U_EMR_LINETO: {
        const U_POINTL p = reinterpret_cast<const U_EMRLINETO*>(rec)->ptl;
        out.push_back("line " + std::to_string(p.x) + "," + std::to_string(p.y) + Pen(pen.style, pen.width, pen.color));
        break;
      }
      case U_EMR_EXTTEXTOUTW: {
        const auto* t = reinterpret_cast<const U_EMREXTTEXTOUTW*>(rec);
        std::string s;
        for (std::uint32_t i = 0; i < t->emrtext.nChars; ++i) {
          std::uint16_t ch = 0;
          std::memcpy(&ch, rec + t->emrtext.offString + 2 * i, 2);
          s.push_back(static_cast<char>(ch));
        }
        out.push_back("text " + std::to_string(t->emrtext.ptlReference.x) + "," +
                      std::to_string(t->emrtext.ptlReference.y) + " " + s + " font " + face);
        break;
      }
      default: break;
    }
    off += emr->nSize;
    if (emr->iType == U_EMR_EOF) return off == file.size();
  }
  return false;
}

// The same primitives from the recording the metafile was written from.
std::vector<std::string> RecordedPrimitives(const ovo::gdi::Recording& rec) {
  using ovo::gdi::Op;
  std::vector<std::string> out;
  for (const ovo::gdi::Record& r : rec) {
    if (r.op == Op::MoveTo) out.push_back("move " + std::to_string(r.points[0].x) + "," + std::to_string(r.points[0].y));
    if (r.op == Op::LineTo)
      out.push_back("line " + std::to_string(r.points[0].x) + "," + std::to_string(r.points[0].y) +
                    Pen(static_cast<std::uint32_t>(r.state.pen.style), r.state.pen.width, r.state.pen.color));
    if (r.op == Op::Text)
      out.push_back("text " + std::to_string(r.points[0].x) + "," + std::to_string(r.points[0].y) + " " + r.text +
                    " font " + r.state.font.lfFaceName);
  }
  return out;
}

}  // namespace

TEST(SampleLineScene, MetafileReadsBackAsRecorded) {
  Model2D model;
  model.SetByVal(true);
  sample2d::AddLinesAndNetworks(model);
  ASSERT_EQ(model.GetCount(), 3);

  const std::string path = std::string(::testing::TempDir()) + "sample2d_lines.emf";
  constexpr int kW = 800, kH = 600;
  const RECT frame{0, 0, kW * 2540 / 96, kH * 2540 / 96};
  HDC hdc = CreateEnhMetaFileA(nullptr, path.c_str(), &frame, "sample2d\0lines\0");
  ASSERT_NE(hdc, nullptr);
  CDC dc;
  dc.Attach(hdc);
  RC2D rc;
  rc.m_pDC = &dc;
  model.GetBoundingRectangle(rc.m_rangeScene);
  const float margins[2] = {0.05f, 0.05f};
  const CRect viewport(0, 0, kW, kH);
  rc.FitIntoWindow(margins, &viewport);
  rc.m_bSkipPrimaryAngles = true;
  rc.SetCurrentFont(FontSpecs("Arial", 80));
  model.Draw(&rc);
  rc.m_pDC = nullptr;
  HENHMETAFILE emf = CloseEnhMetaFile(dc.Detach());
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
