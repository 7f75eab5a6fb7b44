// Metafiles written from a recording: the enhanced metafile is read back
// record by record into the primitives that were drawn; the Windows
// metafile has a valid header and a complete record chain. Outside readers
// check the pictures: libuemf's parser reads both formats back (header
// bounds against the union of the drawn records, the mapping mode asked
// for), and libwmf renders the Windows metafile where the raster DC draws.
#include <cairo.h>
#include <gtest/gtest.h>
#include <uemf.h>
#include <uemf_safe.h>
#include <uwmf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdirecording.h"

namespace {

std::vector<BYTE> Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <typename T>
T At(const std::vector<BYTE>& b, size_t off) {
  T v{};
  if (off + sizeof(T) <= b.size()) std::memcpy(&v, b.data() + off, sizeof(T));
  return v;
}

struct EmfRecord {
  std::uint32_t type;
  size_t offset;
  std::uint32_t size;
};

std::vector<EmfRecord> EmfRecords(const std::vector<BYTE>& b) {
  std::vector<EmfRecord> out;
  size_t off = 0;
  while (off + 8 <= b.size()) {
    const auto type = At<std::uint32_t>(b, off), size = At<std::uint32_t>(b, off + 4);
    if (size < 8 || size % 4 != 0 || off + size > b.size()) break;
    out.push_back({type, off, size});
    off += size;
    if (type == 14) break;  // EMR_EOF
  }
  return out;
}

// A small drawing made on a metafile DC.
HENHMETAFILE Draw(const char* path) {
  HDC ref = OvoCreateRasterDC(400, 300, 96);
  HDC dc = CreateEnhMetaFileA(ref, path, nullptr, "Ovo Kernel Component\0" "2D shape\0\0");
  DeleteDC(ref);
  if (!dc) return nullptr;
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, 10, 10, nullptr);
  LineTo(dc, 50, 20);
  HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextColor(dc, RGB(0, 0, 255));
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_BASELINE);
  TextOutA(dc, 5, 30, "Hi", 2);
  SaveDC(dc);
  RECT rc{100, 100, 120, 110};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(dc, &rc, green);
  RestoreDC(dc, -1);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  DeleteObject(pen);
  DeleteObject(font);
  DeleteObject(green);
  return CloseEnhMetaFile(dc);
}

TEST(EnhMetafile, ParsesBackIntoTheDrawnPrimitives) {
  const std::string path = std::string(::testing::TempDir()) + "ovogdi_test.emf";
  HENHMETAFILE emf = Draw(path.c_str());
  ASSERT_NE(emf, nullptr);
  const std::vector<BYTE> file = Slurp(path);
  std::vector<BYTE> bits(GetEnhMetaFileBits(emf, 0, nullptr));
  ASSERT_EQ(GetEnhMetaFileBits(emf, static_cast<UINT>(bits.size()), bits.data()), file.size());
  EXPECT_EQ(bits, file);

  const auto recs = EmfRecords(file);
  ASSERT_GE(recs.size(), 3u);
  // Header: type 1, " EMF" signature, sizes and counts of the whole file.
  ASSERT_EQ(recs.front().type, 1u);
  EXPECT_EQ(At<std::uint32_t>(file, 40), 0x464D4520u);
  EXPECT_EQ(At<std::uint32_t>(file, 48), file.size());
  EXPECT_EQ(At<std::uint32_t>(file, 52), recs.size());
  EXPECT_EQ(recs.back().type, 14u);
  // Bounds (device pixels) hold the line and the fill.
  EXPECT_LE(At<std::int32_t>(file, 8), 5);
  EXPECT_GE(At<std::int32_t>(file, 16), 119);
  EXPECT_GE(At<std::int32_t>(file, 20), 109);
  // Frame in 0.01 mm at 96 dpi: 120 pixels are 3175 units.
  EXPECT_NEAR(At<std::int32_t>(file, 32), 3175, 30);
  // Description: "Ovo Kernel Component\0" "2D shape\0\0" in UTF-16.
  const auto nDesc = At<std::uint32_t>(file, 60), offDesc = At<std::uint32_t>(file, 64);
  ASSERT_EQ(nDesc, 31u);
  EXPECT_EQ(At<std::uint16_t>(file, offDesc), u'O');
  EXPECT_EQ(At<std::uint16_t>(file, offDesc + 2 * 21), u'2');

  // Replay: track objects and the state the primitives are drawn in.
  struct Pen {
    std::uint32_t style;
    std::int32_t width;
    std::uint32_t color;
  };
  std::vector<Pen> pens(64);
  std::vector<std::int32_t> fontHeights(64);
  Pen curPen{0, 0, 0};
  std::int32_t curFont = 0;
  std::uint32_t textColor = 0, bkMode = 2, align = 0;
  std::vector<std::string> prims;
  for (const EmfRecord& r : recs) {
    const size_t o = r.offset;
    switch (r.type) {
      case 38:  // EMR_CREATEPEN
        pens.at(At<std::uint32_t>(file, o + 8)) = {At<std::uint32_t>(file, o + 12), At<std::int32_t>(file, o + 16),
                                                   At<std::uint32_t>(file, o + 24)};
        break;
      case 82:  // EMR_EXTCREATEFONTINDIRECTW
        fontHeights.at(At<std::uint32_t>(file, o + 8)) = At<std::int32_t>(file, o + 12);
        EXPECT_EQ(At<std::uint16_t>(file, o + 12 + 28), u'A');  // face name "Arial"
        break;
      case 37: {  // EMR_SELECTOBJECT
        const auto ih = At<std::uint32_t>(file, o + 8);
        if (ih & 0x80000000u) break;
        if (pens.at(ih).width || pens.at(ih).color) curPen = pens.at(ih);
        if (fontHeights.at(ih)) curFont = fontHeights.at(ih);
        break;
      }
      case 24: textColor = At<std::uint32_t>(file, o + 8); break;  // EMR_SETTEXTCOLOR
      case 18: bkMode = At<std::uint32_t>(file, o + 8); break;     // EMR_SETBKMODE
      case 22: align = At<std::uint32_t>(file, o + 8); break;      // EMR_SETTEXTALIGN
      case 27:                                                     // EMR_MOVETOEX
        prims.push_back("move " + std::to_string(At<std::int32_t>(file, o + 8)) + "," +
                        std::to_string(At<std::int32_t>(file, o + 12)));
        break;
      case 54:  // EMR_LINETO
        prims.push_back("line " + std::to_string(At<std::int32_t>(file, o + 8)) + "," +
                        std::to_string(At<std::int32_t>(file, o + 12)) + " pen " + std::to_string(curPen.style) +
                        "/" + std::to_string(curPen.width) + "/" + std::to_string(curPen.color));
        break;
      case 84: {  // EMR_EXTTEXTOUTW
        const size_t t = o + 36;
        const auto n = At<std::uint32_t>(file, t + 8);
        const auto offStr = At<std::uint32_t>(file, t + 12), offDx = At<std::uint32_t>(file, t + 36);
        std::string s;
        std::uint32_t sum = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
          s.push_back(static_cast<char>(At<std::uint16_t>(file, o + offStr + 2 * i)));
          sum += At<std::uint32_t>(file, o + offDx + 4 * i);
        }
        prims.push_back("text " + std::to_string(At<std::int32_t>(file, t)) + "," +
                        std::to_string(At<std::int32_t>(file, t + 4)) + " " + s + " font " +
                        std::to_string(curFont) + " colour " + std::to_string(textColor) + " mode " +
                        std::to_string(bkMode) + " align " + std::to_string(align) + " width " +
                        std::to_string(sum));
        break;
      }
      case 33: prims.push_back("save"); break;  // EMR_SAVEDC
      case 34: prims.push_back("restore " + std::to_string(At<std::int32_t>(file, o + 8))); break;
      case 71:  // EMR_FILLRGN: the region rectangle follows its 32-byte header at 32
        prims.push_back("fill " + std::to_string(At<std::int32_t>(file, o + 64)) + "," +
                        std::to_string(At<std::int32_t>(file, o + 68)) + "," +
                        std::to_string(At<std::int32_t>(file, o + 72)) + "," +
                        std::to_string(At<std::int32_t>(file, o + 76)));
        break;
      default: break;
    }
  }
  const ovo::gdi::Recording* rec = ovo::gdi::GetRecording(emf);
  ASSERT_NE(rec, nullptr);
  int width = 0;
  for (const auto& r : *rec)
    if (r.op == ovo::gdi::Op::Text)
      for (int d : r.dx) width += d;
  ASSERT_GT(width, 0);
  const std::vector<std::string> expected = {
      "move 10,10",
      "line 50,20 pen 0/2/255",
      "text 5,30 Hi font -16 colour " + std::to_string(RGB(0, 0, 255)) + " mode 1 align 24 width " +
          std::to_string(width),
      "save",
      "fill 100,100,120,110",
      "restore -1"};
  EXPECT_EQ(prims, expected);
  EXPECT_TRUE(DeleteEnhMetaFile(emf));
  EXPECT_FALSE(DeleteEnhMetaFile(emf));
  std::remove(path.c_str());
}

TEST(WinMetafile, HeaderAndRecordChainAreWellFormed) {
  HENHMETAFILE emf = Draw(nullptr);  // in memory
  ASSERT_NE(emf, nullptr);
  const UINT n = GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, nullptr);
  ASSERT_GT(n, 40u);
  std::vector<BYTE> bits(n);
  ASSERT_EQ(GetWinMetaFileBits(emf, n, bits.data(), MM_ANISOTROPIC, nullptr), n);
  HMETAFILE wmf = SetMetaFileBitsEx(n, bits.data());
  ASSERT_NE(wmf, nullptr);
  const std::string path = std::string(::testing::TempDir()) + "ovogdi_test.wmf";
  HMETAFILE copy = CopyMetaFileA(wmf, path.c_str());
  ASSERT_NE(copy, nullptr);
  const std::vector<BYTE> file = Slurp(path);
  EXPECT_EQ(file, bits);

  // Placeable header, then the metafile header.
  ASSERT_EQ(At<std::uint32_t>(file, 0), 0x9AC6CDD7u);
  const size_t h = 22;
  EXPECT_EQ(At<std::uint16_t>(file, h + 2), 9u);  // header size in words
  EXPECT_EQ(At<std::uint16_t>(file, h + 4), 0x0300u);
  EXPECT_EQ(At<std::uint32_t>(file, h + 6) * 2, file.size() - h);
  // Record chain: sizes in words, ending with META_EOF exactly at the end.
  size_t off = h + 18;
  std::vector<std::uint16_t> funcs;
  std::uint32_t maxRecord = 0;
  while (off + 6 <= file.size()) {
    const auto words = At<std::uint32_t>(file, off);
    const auto func = At<std::uint16_t>(file, off + 4);
    ASSERT_GE(words, 3u);
    maxRecord = std::max(maxRecord, words);
    funcs.push_back(func);
    off += words * 2;
    if (func == 0) break;
  }
  EXPECT_EQ(off, file.size());
  EXPECT_EQ(At<std::uint32_t>(file, h + 12), maxRecord);
  ASSERT_FALSE(funcs.empty());
  EXPECT_EQ(funcs.back(), 0u);
  auto has = [&](std::uint16_t f) { return std::find(funcs.begin(), funcs.end(), f) != funcs.end(); };
  EXPECT_TRUE(has(0x0214));  // META_MOVETO
  EXPECT_TRUE(has(0x0213));  // META_LINETO
  EXPECT_TRUE(has(0x02FA));  // META_CREATEPENINDIRECT
  EXPECT_TRUE(has(0x02FB));  // META_CREATEFONTINDIRECT
  EXPECT_TRUE(has(0x0A32));  // META_EXTTEXTOUT
  EXPECT_TRUE(has(0x001E));  // META_SAVEDC
  EXPECT_TRUE(has(0x0127));  // META_RESTOREDC
  EXPECT_TRUE(has(0x061D));  // META_PATBLT
  DeleteMetaFile(copy);
  DeleteMetaFile(wmf);
  DeleteEnhMetaFile(emf);
  std::remove(path.c_str());
}

// ---------------------------------------------------------------- outside readers

// An inclusive pixel box.
struct PixelBox {
  long l = 0, t = 0, r = -1, b = -1;
  bool Empty() const { return r < l || b < t; }
  void Add(long x, long y) {
    if (Empty()) {
      l = r = x;
      t = b = y;
    } else {
      l = std::min(l, x);
      r = std::max(r, x);
      t = std::min(t, y);
      b = std::max(b, y);
    }
  }
  void Add(const PixelBox& o) {
    if (o.Empty()) return;
    Add(o.l, o.t);
    Add(o.r, o.b);
  }
  void Grow(long m) {
    l -= m;
    t -= m;
    r += m;
    b += m;
  }
  bool operator==(const PixelBox&) const = default;
};
void PrintTo(const PixelBox& b, std::ostream* os) { *os << "(" << b.l << ", " << b.t << ")-(" << b.r << ", " << b.b << ")"; }

PixelBox FromRectl(const U_RECTL& r) { return {r.left, r.top, r.right, r.bottom}; }

constexpr int kSceneW = 400, kSceneH = 300;

// Three texts in a 16 pixel Arial em: right-aligned on the baseline, centred
// above the bottom, and below and right of the top-left point.
void DrawAlignedTexts(HDC dc, POINT right, POINT centred, POINT topLeft) {
  HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
  TextOutA(dc, right.x, right.y, "Right aligned", 13);
  SetTextAlign(dc, TA_CENTER | TA_BOTTOM);
  TextOutA(dc, centred.x, centred.y, "Centred", 7);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  TextOutA(dc, topLeft.x, topLeft.y, "Top left", 8);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

// A drawing that reaches no edge of its 400 x 300 device: a wide line, a
// circle and a filled rectangle in the thin pen, a fill, texts in three
// alignments (the right-aligned one furthest right, the bottom-aligned one
// lowest), and two calls that draw nothing: a line with the null pen across
// the whole device and a fill with the null brush.
void DrawScene(HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  HPEN wide = CreatePen(PS_SOLID, 4, RGB(0, 0, 200));
  HGDIOBJ oldPen = SelectObject(dc, wide);
  MoveToEx(dc, 40, 50, nullptr);
  LineTo(dc, 180, 60);
  SelectObject(dc, GetStockObject(NULL_PEN));
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, kSceneW - 1, kSceneH - 1);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, 60, 80, 160, 180);
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  SelectObject(dc, grey);
  Rectangle(dc, 200, 90, 260, 130);
  RECT fill{280, 200, 330, 230};
  FillRect(dc, &fill, grey);
  RECT nothing{10, 250, 30, 290};
  FillRect(dc, &nothing, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  DrawAlignedTexts(dc, {380, 120}, {200, 270}, {50, 200});
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(grey);
  DeleteObject(wide);
}

PixelBox RasterInk() {
  HDC dc = OvoCreateRasterDC(kSceneW, kSceneH, 96);
  DrawScene(dc);
  PixelBox box;
  for (int y = 0; y < kSceneH; ++y)
    for (int x = 0; x < kSceneW; ++x)
      if (GetPixel(dc, x, y) != RGB(255, 255, 255)) box.Add(x, y);
  DeleteDC(dc);
  return box;
}

HENHMETAFILE SceneMetafile(const char* path) {
  HDC ref = OvoCreateRasterDC(kSceneW, kSceneH, 96);
  HDC dc = CreateEnhMetaFileA(ref, path, nullptr, nullptr);
  DeleteDC(ref);
  if (!dc) return nullptr;
  DrawScene(dc);
  return CloseEnhMetaFile(dc);
}

std::vector<BYTE> WinBits(HENHMETAFILE emf, int mode) {
  std::vector<BYTE> bits(GetWinMetaFileBits(emf, 0, nullptr, mode, nullptr));
  if (!bits.empty()) bits.resize(GetWinMetaFileBits(emf, static_cast<UINT>(bits.size()), bits.data(), mode, nullptr));
  return bits;
}

// Liberation Sans's Windows cell for an em of px pixels: ascent 1854 and
// descent 434 of 2048 units, each rounded.
long AscentOf(long px) { return std::lround(1854.0 * px / 2048.0); }
long CellOf(long px) { return AscentOf(px) + std::lround(434.0 * px / 2048.0); }

// The enhanced metafile as libuemf reads it: the header's bounds, and what
// each drawing record draws by the rules of the system's device contexts
// (pens reach half their width beyond the figure, figures leave out their
// right and bottom edges, a text covers its cell placed by its alignment).
struct EmfReading {
  bool complete = false;
  PixelBox header;
  PixelBox drawn;                                  // union of the records
  std::vector<std::pair<PixelBox, PixelBox>> texts;  // record bounds, computed cell
};

EmfReading ReadEmf(const std::vector<BYTE>& file) {
  EmfReading out;
  std::map<std::uint32_t, std::pair<std::uint32_t, long>> pens;  // style, width
  std::map<std::uint32_t, long> fonts;                              // lfHeight
  std::uint32_t penStyle = U_PS_SOLID;
  long penWidth = 0, fontHeight = 0;
  std::uint32_t align = 0;
  U_POINTL cur{0, 0};
  auto reach = [&] { return penWidth > 1 ? penWidth / 2 : 0; };
  size_t off = 0;
  while (off + sizeof(U_EMR) <= file.size()) {
    const char* rec = reinterpret_cast<const char*>(file.data() + off);
    const auto* emr = reinterpret_cast<const U_EMR*>(rec);
    if (emr->nSize < sizeof(U_EMR) || off + emr->nSize > file.size() || !U_emf_record_safe(rec)) return out;
    PixelBox box;
    switch (emr->iType) {
      case U_EMR_HEADER: out.header = FromRectl(reinterpret_cast<const U_EMRHEADER*>(rec)->rclBounds); break;
      case U_EMR_CREATEPEN: {
        const auto* p = reinterpret_cast<const U_EMRCREATEPEN*>(rec);
        pens[p->ihPen] = {p->lopn.lopnStyle, p->lopn.lopnWidth.x};
        break;
      }
      case U_EMR_EXTCREATEFONTINDIRECTW: {
        const auto* f = reinterpret_cast<const U_EMREXTCREATEFONTINDIRECTW*>(rec);
        fonts[f->ihFont] = f->elfw.elfLogFont.lfHeight;
        break;
      }
      case U_EMR_SELECTOBJECT: {
        const std::uint32_t ih = reinterpret_cast<const U_EMRSELECTOBJECT*>(rec)->ihObject;
        if (ih == U_NULL_PEN) {
          penStyle = U_PS_NULL;
        } else if (ih == U_BLACK_PEN || ih == U_WHITE_PEN) {
          penStyle = U_PS_SOLID;
          penWidth = 0;
        } else if (pens.count(ih)) {
          penStyle = pens[ih].first;
          penWidth = pens[ih].second;
        } else if (fonts.count(ih)) {
          fontHeight = fonts[ih];
        }
        break;
      }
      case U_EMR_SETTEXTALIGN: align = reinterpret_cast<const U_EMRSETTEXTALIGN*>(rec)->iMode; break;
      case U_EMR_MOVETOEX: cur = reinterpret_cast<const U_EMRMOVETOEX*>(rec)->ptl; break;
      case U_EMR_LINETO: {
        const U_POINTL to = reinterpret_cast<const U_EMRLINETO*>(rec)->ptl;
        if (penStyle != U_PS_NULL) {
          box.Add(cur.x, cur.y);
          box.Add(to.x, to.y);
          box.Grow(reach());
        }
        cur = to;
        break;
      }
      case U_EMR_RECTANGLE:
      case U_EMR_ELLIPSE: {
        const U_RECTL r = reinterpret_cast<const U_EMRELLIPSE*>(rec)->rclBox;
        box = {r.left, r.top, r.right - 1, r.bottom - 1};
        if (penStyle != U_PS_NULL) box.Grow(reach());
        break;
      }
      case U_EMR_FILLRGN: {
        const U_RECTL r = reinterpret_cast<const U_EMRFILLRGN*>(rec)->RgnData[0].rdh.rclBounds;
        box = {r.left, r.top, r.right - 1, r.bottom - 1};
        break;
      }
      case U_EMR_EXTTEXTOUTW: {
        const auto* t = reinterpret_cast<const U_EMREXTTEXTOUTW*>(rec);
        const char* after = reinterpret_cast<const char*>(&t->emrtext) + sizeof(U_EMRTEXT);
        if (!(t->emrtext.fOptions & U_ETO_NO_RECT)) after += sizeof(U_RECTL);
        std::uint32_t offDx = 0;
        std::memcpy(&offDx, after, 4);
        long width = 0;
        for (std::uint32_t i = 0; i < t->emrtext.nChars; ++i) {
          std::int32_t d = 0;
          std::memcpy(&d, rec + offDx + 4 * i, 4);
          width += d;
        }
        const long em = std::labs(fontHeight), x = t->emrtext.ptlReference.x, y = t->emrtext.ptlReference.y;
        const std::uint32_t h = align & TA_CENTER, v = align & TA_BASELINE;
        const long left = h == TA_CENTER ? x - width / 2 : h == TA_RIGHT ? x - width : x;
        const long top = v == TA_BASELINE ? y - AscentOf(em) : v == TA_BOTTOM ? y - CellOf(em) : y;
        box = {left, top, left + width - 1, top + CellOf(em) - 1};
        out.texts.emplace_back(FromRectl(t->rclBounds), box);
        break;
      }
      default: break;
    }
    out.drawn.Add(box);
    off += emr->nSize;
    if (emr->iType == U_EMR_EOF) {
      out.complete = off == file.size();
      break;
    }
  }
  return out;
}

TEST(EnhMetafile, HeaderBoundsAreTheUnionOfTheDrawnRecords) {
  const std::string path = ::testing::TempDir() + "ovogdi_bounds_" + std::to_string(getpid()) + ".emf";
  HENHMETAFILE emf = SceneMetafile(path.c_str());
  ASSERT_NE(emf, nullptr);
  const EmfReading emfRead = ReadEmf(Slurp(path));
  ASSERT_TRUE(emfRead.complete);
  ASSERT_FALSE(emfRead.drawn.Empty());
  EXPECT_EQ(emfRead.header, emfRead.drawn);
  // Every text record's own bounds are its cell, height included.
  ASSERT_EQ(emfRead.texts.size(), 3u);
  for (const auto& [bounds, cell] : emfRead.texts) {
    EXPECT_EQ(bounds, cell);
    EXPECT_EQ(bounds.b - bounds.t + 1, CellOf(16));
  }
  // The raster DC's ink lies inside, and reaches the edges the figures set.
  const PixelBox ink = RasterInk();
  EXPECT_GE(ink.l, emfRead.header.l);
  EXPECT_GE(ink.t, emfRead.header.t);
  EXPECT_LE(ink.r, emfRead.header.r);
  EXPECT_LE(ink.b, emfRead.header.b);
  EXPECT_EQ(emfRead.header.l, 38);  // the wide line's start, less half its width
  EXPECT_EQ(emfRead.header.t, 48);
  EXPECT_EQ(emfRead.header.r, 379);  // the right-aligned text ends left of its reference point
  EXPECT_EQ(emfRead.header.b, 269);  // the bottom-aligned text ends above its reference point
  DeleteEnhMetaFile(emf);
  std::remove(path.c_str());
}

// The head of a Windows metafile as libuemf reads it: the placeable and
// the standard header, and the span of the file; headerSize is the header's
// length, 0 or less when it does not read.
struct WmfHead {
  explicit WmfHead(const std::vector<BYTE>& bits)
      : begin(reinterpret_cast<const char*>(bits.data())), limit(begin + bits.size()) {
    headerSize = wmfheader_get(begin, limit, &placeable, &header);
  }
  const char* begin;
  const char* limit;
  U_WMRPLACEABLE placeable{};
  U_WMRHEADER header{};
  int headerSize = 0;
};

struct MapModeCase {
  const char* name;
  int mode;
  int inch;  // file units per inch
  bool yUp;
};
void PrintTo(const MapModeCase& c, std::ostream* os) { *os << c.name; }

class WinMetafileMode : public ::testing::TestWithParam<MapModeCase> {};

// The Windows metafile carries the mapping mode asked for, a window over the
// drawn box in the scalable modes, and its records in that mode's units.
TEST_P(WinMetafileMode, CarriesTheModeAskedFor) {
  const MapModeCase& c = GetParam();
  HENHMETAFILE emf = SceneMetafile(nullptr);
  ASSERT_NE(emf, nullptr);
  std::vector<BYTE> emfBits(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(emfBits.size()), emfBits.data());
  const PixelBox drawn = ReadEmf(emfBits).header;
  const std::vector<BYTE> bits = WinBits(emf, c.mode);
  ASSERT_GT(bits.size(), 40u);
  const WmfHead wmf(bits);
  ASSERT_GT(wmf.headerSize, 0);
  const double per = static_cast<double>(c.inch) / 96.0;
  auto fx = [&](long px) { return static_cast<long>(std::lround(px * per)); };
  auto fy = [&](long px) { return static_cast<long>(std::lround(px * per)) * (c.yUp ? -1 : 1); };
  EXPECT_EQ(wmf.placeable.Inch, c.inch);
  EXPECT_EQ(wmf.placeable.Dst.left, fx(drawn.l));
  EXPECT_EQ(wmf.placeable.Dst.top, fy(drawn.t));
  EXPECT_EQ(wmf.placeable.Dst.right, fx(drawn.r + 1));
  EXPECT_EQ(wmf.placeable.Dst.bottom, fy(drawn.b + 1));

  std::vector<int> types;
  U_POINT16 org{-1, -1}, ext{-1, -1}, firstLine{0, 0};
  uint16_t mode = 0;
  bool sawLine = false;
  for (const char* rec = wmf.begin + wmf.headerSize; rec < wmf.limit;) {
    const size_t size = U_WMRRECSAFE_get(rec, wmf.limit);
    ASSERT_GT(size, 0u);
    const int type = reinterpret_cast<const U_METARECORD*>(rec)->iType;
    types.push_back(type);
    if (type == U_WMR_SETMAPMODE) U_WMRSETMAPMODE_get(rec, &mode);
    if (type == U_WMR_SETWINDOWORG) U_WMRSETWINDOWORG_get(rec, &org);
    if (type == U_WMR_SETWINDOWEXT) U_WMRSETWINDOWEXT_get(rec, &ext);
    if (type == U_WMR_LINETO && !sawLine) sawLine = U_WMRLINETO_get(rec, &firstLine) > 0;
    rec += size;
    if (type == U_WMR_EOF) break;
  }
  ASSERT_FALSE(types.empty());
  EXPECT_EQ(types.front(), U_WMR_SETMAPMODE);
  EXPECT_EQ(std::count(types.begin(), types.end(), U_WMR_SETMAPMODE), 1);
  EXPECT_EQ(mode, c.mode);
  EXPECT_EQ(std::count(types.begin(), types.end(), U_WMR_SETVIEWPORTORG), 0);
  EXPECT_EQ(std::count(types.begin(), types.end(), U_WMR_SETVIEWPORTEXT), 0);
  if (c.mode == MM_ANISOTROPIC || c.mode == MM_ISOTROPIC) {
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types[1], U_WMR_SETWINDOWORG);
    EXPECT_EQ(types[2], U_WMR_SETWINDOWEXT);
    EXPECT_EQ(org.x, wmf.placeable.Dst.left);
    EXPECT_EQ(org.y, wmf.placeable.Dst.top);
    EXPECT_EQ(ext.x, wmf.placeable.Dst.right - wmf.placeable.Dst.left);
    EXPECT_EQ(ext.y, wmf.placeable.Dst.bottom - wmf.placeable.Dst.top);
  } else {
    EXPECT_EQ(std::count(types.begin(), types.end(), U_WMR_SETWINDOWORG), 0);
    EXPECT_EQ(std::count(types.begin(), types.end(), U_WMR_SETWINDOWEXT), 0);
  }
  // The wide line ends at device pixel (180, 60).
  ASSERT_TRUE(sawLine);
  EXPECT_EQ(firstLine.x, fx(180));
  EXPECT_EQ(firstLine.y, fy(60));
  DeleteEnhMetaFile(emf);
}

INSTANTIATE_TEST_SUITE_P(Modes, WinMetafileMode,
                         ::testing::Values(MapModeCase{"text", MM_TEXT, 96, false},
                                           MapModeCase{"anisotropic", MM_ANISOTROPIC, 96, false},
                                           MapModeCase{"isotropic", MM_ISOTROPIC, 96, false},
                                           MapModeCase{"lometric", MM_LOMETRIC, 254, true},
                                           MapModeCase{"himetric", MM_HIMETRIC, 2540, true},
                                           MapModeCase{"loenglish", MM_LOENGLISH, 100, true},
                                           MapModeCase{"twips", MM_TWIPS, 1440, true}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// A recording drawn in another mapping mode reaches the Windows metafile in
// the device pixels of its reference device: points, pen width, font height,
// advances and the placeable box.
TEST(WinMetafile, RecordsAreDevicePixelsWhateverTheRecordingMapped) {
  HDC ref = OvoCreateRasterDC(kSceneW, kSceneH, 96);
  HDC dc = CreateEnhMetaFileA(ref, nullptr, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  SetMapMode(dc, MM_LOMETRIC);  // 254 units an inch, y up
  SetBkMode(dc, TRANSPARENT);
  HPEN pen = CreatePen(PS_SOLID, 10, RGB(0, 0, 0));  // 1 mm: 3.8 pixels
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, 254, -254, nullptr);
  LineTo(dc, 508, -254);
  HFONT font = CreateFontA(-254, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");  // a one-inch em
  HGDIOBJ oldFont = SelectObject(dc, font);
  TextOutA(dc, 254, -508, "Hi", 2);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldPen);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  ASSERT_NE(emf, nullptr);
  // The same text measured on the device at a 96 pixel em.
  HFONT deviceFont = CreateFontA(-96, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  SelectObject(ref, deviceFont);
  SIZE ext{};
  ASSERT_TRUE(GetTextExtentPoint32A(ref, "Hi", 2, &ext));
  SelectObject(ref, GetStockObject(SYSTEM_FONT));
  DeleteObject(deviceFont);
  DeleteObject(font);
  DeleteObject(pen);
  DeleteDC(ref);

  const std::vector<BYTE> bits = WinBits(emf, MM_ANISOTROPIC);
  DeleteEnhMetaFile(emf);
  const WmfHead wmf(bits);
  ASSERT_GT(wmf.headerSize, 0);
  EXPECT_EQ(wmf.placeable.Dst.left, 96 - 2);  // the line, less half the pen
  EXPECT_EQ(wmf.placeable.Dst.top, 96 - 2);
  EXPECT_EQ(wmf.placeable.Dst.right, std::max(192 + 2, 96 + static_cast<int>(ext.cx) - 1) + 1);
  EXPECT_EQ(wmf.placeable.Dst.bottom, 192 + CellOf(96));  // the text's cell below its top-left point
  std::vector<uint16_t> modes;
  std::vector<U_POINT16> moves, lines;
  std::vector<int> penWidths, fontHeights;
  U_POINT16 textAt{0, 0};
  long advances = 0;
  for (const char* rec = wmf.begin + wmf.headerSize; rec < wmf.limit;) {
    const size_t size = U_WMRRECSAFE_get(rec, wmf.limit);
    ASSERT_GT(size, 0u);
    const int type = reinterpret_cast<const U_METARECORD*>(rec)->iType;
    U_POINT16 p{};
    if (type == U_WMR_SETMAPMODE) {
      uint16_t m = 0;
      U_WMRSETMAPMODE_get(rec, &m);
      modes.push_back(m);
    } else if (type == U_WMR_MOVETO && U_WMRMOVETO_get(rec, &p) > 0) {
      moves.push_back(p);
    } else if (type == U_WMR_LINETO && U_WMRLINETO_get(rec, &p) > 0) {
      lines.push_back(p);
    } else if (type == U_WMR_CREATEPENINDIRECT) {
      U_PEN wp{};
      if (U_WMRCREATEPENINDIRECT_get(rec, &wp) > 0) penWidths.push_back(wp.Widthw[0]);
    } else if (type == U_WMR_CREATEFONTINDIRECT) {
      const char* f = nullptr;
      if (U_WMRCREATEFONTINDIRECT_get(rec, &f) > 0) fontHeights.push_back(reinterpret_cast<const U_FONT*>(f)->Height);
    } else if (type == U_WMR_EXTTEXTOUT) {
      int16_t length = 0;
      uint16_t opts = 0;
      const char* text = nullptr;
      const int16_t* dx = nullptr;
      U_RECT16 rc{};
      ASSERT_GT(U_WMREXTTEXTOUT_get(rec, &textAt, &length, &opts, &text, &dx, &rc), 0);
      for (int i = 0; i < length && dx; ++i) {
        int16_t d = 0;
        std::memcpy(&d, dx + i, 2);
        advances += d;
      }
    }
    rec += size;
    if (type == U_WMR_EOF) break;
  }
  EXPECT_EQ(modes, std::vector<uint16_t>{MM_ANISOTROPIC});
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].x, 96);
  EXPECT_EQ(moves[0].y, 96);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].x, 192);
  EXPECT_EQ(lines[0].y, 96);
  EXPECT_EQ(penWidths, std::vector<int>{4});
  EXPECT_EQ(fontHeights, std::vector<int>{-96});
  EXPECT_EQ(textAt.x, 96);
  EXPECT_EQ(textAt.y, 192);
  EXPECT_EQ(advances, ext.cx);
}

// A drawing for a reader that sizes the picture by its own estimate of what
// the records cover: a frame sets the picture's box, and inside it a circle,
// a wide line, a fill and texts in three alignments lie in regions of their
// own (left, top, right, bottom; no two overlap, none touches the frame).
// libwmf draws a right-aligned text centred on its reference point (it tests
// the alignment against TA_CENTER, whose bits include TA_RIGHT's), so that
// text stands where either placement stays inside the frame and its region
// is not compared.
void DrawFramed(HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 10, 10, 390, 290);
  Ellipse(dc, 40, 40, 140, 140);
  HPEN wide = CreatePen(PS_SOLID, 4, RGB(0, 0, 200));
  HGDIOBJ oldPen = SelectObject(dc, wide);
  MoveToEx(dc, 180, 40, nullptr);
  LineTo(dc, 360, 60);
  SelectObject(dc, oldPen);
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  RECT fill{200, 200, 250, 230};
  FillRect(dc, &fill, grey);
  DrawAlignedTexts(dc, {330, 120}, {100, 270}, {40, 170});
  SelectObject(dc, oldBrush);
  DeleteObject(grey);
  DeleteObject(wide);
}

struct Region {
  const char* what;
  PixelBox area;
};
const Region kFramedRegions[] = {{"whole picture", {0, 0, kSceneW - 1, kSceneH - 1}},
                                 {"circle", {30, 30, 150, 150}},
                                 {"wide line", {170, 30, 370, 70}},
                                 {"fill", {190, 190, 260, 240}},
                                 {"bottom-centred text", {50, 245, 150, 280}},
                                 {"top-left text", {30, 160, 120, 195}}};

// The ink box inside a region of a picture whose pixel (0, 0) lies at device
// pixel origin; pixels outside the picture count as white.
template <typename IsInk>
PixelBox InkIn(const PixelBox& area, long originX, long originY, long w, long h, IsInk isInk) {
  PixelBox box;
  for (long y = area.t; y <= area.b; ++y)
    for (long x = area.l; x <= area.r; ++x) {
      const long px = x - originX, py = y - originY;
      if (px >= 0 && py >= 0 && px < w && py < h && isInk(px, py)) box.Add(x, y);
    }
  return box;
}

// libwmf renders the Windows metafile at the size of its placeable box; the
// ink of every figure lies where the raster DC draws it, within 2 pixels:
// the picture is neither a speck nor shifted nor stretched, and texts are
// placed by their alignment.
TEST(WinMetafile, LibwmfDrawsWhereTheRasterDcDraws) {
  HDC ref = OvoCreateRasterDC(kSceneW, kSceneH, 96);
  HDC mdc = CreateEnhMetaFileA(ref, nullptr, nullptr, nullptr);
  ASSERT_NE(mdc, nullptr);
  DrawFramed(mdc);
  HENHMETAFILE emf = CloseEnhMetaFile(mdc);
  ASSERT_NE(emf, nullptr);
  const std::vector<BYTE> bits = WinBits(emf, MM_ANISOTROPIC);
  DeleteEnhMetaFile(emf);
  ASSERT_GT(bits.size(), 40u);
  const WmfHead wmf(bits);
  ASSERT_GT(wmf.headerSize, 0);
  EXPECT_EQ(wmf.placeable.Dst.left, 10);  // the frame, right and bottom one past its last pixel
  EXPECT_EQ(wmf.placeable.Dst.top, 10);
  EXPECT_EQ(wmf.placeable.Dst.right, 390);
  EXPECT_EQ(wmf.placeable.Dst.bottom, 290);
  const int w = wmf.placeable.Dst.right - wmf.placeable.Dst.left, h = wmf.placeable.Dst.bottom - wmf.placeable.Dst.top;

  // Names of this process's own, so that test runs side by side do not meet.
  const std::string stem = ::testing::TempDir() + "ovogdi_libwmf_" + std::to_string(getpid());
  const std::string wmfPath = stem + ".wmf", pngPath = stem + ".png";
  {
    std::ofstream out(wmfPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bits.data()), static_cast<std::streamsize>(bits.size()));
  }
  std::remove(pngPath.c_str());
  const std::string cmd = std::string("'") + OVO_WMF2GD + "' --maxwidth=" + std::to_string(w) +
                          " --maxheight=" + std::to_string(h) + " --maxpect -o '" + pngPath + "' '" + wmfPath +
                          "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  cairo_surface_t* png = cairo_image_surface_create_from_png(pngPath.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(png);
  const long pw = cairo_image_surface_get_width(png), ph = cairo_image_surface_get_height(png);
  EXPECT_EQ(pw, w);
  EXPECT_EQ(ph, h);
  const unsigned char* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  const bool alpha = cairo_image_surface_get_format(png) == CAIRO_FORMAT_ARGB32;
  auto wmfInk = [&](long x, long y) {
    std::uint32_t v = 0;
    std::memcpy(&v, data + static_cast<ptrdiff_t>(y) * stride + 4 * x, 4);
    return (!alpha || (v >> 24) != 0) && (v & 0xFFFFFFu) != 0xFFFFFFu;
  };

  HDC raster = OvoCreateRasterDC(kSceneW, kSceneH, 96);
  DrawFramed(raster);
  auto rasterInk = [&](long x, long y) {
    return GetPixel(raster, static_cast<int>(x), static_cast<int>(y)) != RGB(255, 255, 255);
  };
  for (const Region& region : kFramedRegions) {
    const PixelBox expected = InkIn(region.area, 0, 0, kSceneW, kSceneH, rasterInk);
    const PixelBox got = InkIn(region.area, wmf.placeable.Dst.left, wmf.placeable.Dst.top, pw, ph, wmfInk);
    ASSERT_FALSE(expected.Empty()) << region.what;
    ASSERT_FALSE(got.Empty()) << region.what;
    EXPECT_NEAR(got.l, expected.l, 2) << region.what;
    EXPECT_NEAR(got.t, expected.t, 2) << region.what;
    EXPECT_NEAR(got.r, expected.r, 2) << region.what;
    EXPECT_NEAR(got.b, expected.b, 2) << region.what;
  }
  DeleteDC(raster);
  cairo_surface_destroy(png);
  std::remove(wmfPath.c_str());
  std::remove(pngPath.c_str());
}

}  // namespace
