// Metafiles written from a recording: the enhanced metafile is read back
// record by record into the primitives that were drawn; the Windows
// metafile has a valid header and a complete record chain.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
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

}  // namespace
