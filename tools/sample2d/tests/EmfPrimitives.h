// The primitives of an enhanced metafile as libuemf reads them back, and the
// same primitives from the recording the metafile DC kept, in one text form
// so that the two lists compare line by line: "move x,y", "line x,y pen
// style/width/colour" and "text x,y string font face".
#pragma once

#include <uemf.h>
#include <uemf_safe.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "geometry/base/RangeR12D.h"
#include "platform/afxgdi.h"
#include "platform/gdirecording.h"
#include "scene/items/Model2D.h"
#include "scene/render/RC2D.h"

namespace emfcheck {

inline std::vector<char> Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string Pen(std::uint32_t style, long width, std::uint32_t color) {
  return " pen " + std::to_string(style) + "/" + std::to_string(width) + "/" + std::to_string(color);
}

// The primitives of the file as libuemf reads them; false when a record
// fails libuemf's safety check or the file does not end with its EOF record.
inline bool ReadPrimitives(const std::vector<char>& file, std::vector<std::string>& out) {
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
inline std::vector<std::string> RecordedPrimitives(const ovo::gdi::Recording& rec) {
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

// The model drawn into an enhanced metafile at path: w x h pixels at 96 dpi,
// the view fitted to the scene box with 5 % margins, then setup(rc) (fonts,
// flags) just before the draw. Null when the file cannot be made.
template <class Setup>
HENHMETAFILE DrawToMetafile(Ovo::Model2D& model, const std::string& path, const Ovo::RangeR12D& scene, int w, int h,
                            Setup setup) {
  const RECT frame{0, 0, w * 2540 / 96, h * 2540 / 96};
  HDC hdc = CreateEnhMetaFileA(nullptr, path.c_str(), &frame, "sample2d\0test\0");
  if (hdc == nullptr) return nullptr;
  CDC dc;
  dc.Attach(hdc);
  Ovo::RC2D rc;
  rc.m_pDC = &dc;
  rc.m_rangeScene = scene;
  const float margins[2] = {0.05f, 0.05f};
  const CRect viewport(0, 0, w, h);
  rc.FitIntoWindow(margins, &viewport);
  setup(rc);
  model.Draw(&rc);
  rc.m_pDC = nullptr;
  return CloseEnhMetaFile(dc.Detach());
}

}  // namespace emfcheck
