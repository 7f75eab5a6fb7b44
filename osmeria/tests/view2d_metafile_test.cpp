// The 2D view written as metafiles: the format follows the extension
// (case-insensitive), the files read back with libuemf with the view's
// description and the ruler labels among their texts; other extensions
// write nothing; the sizes and rectangles of the printing form.
#include <uemf.h>
#include <uemf_safe.h>
#include <uwmf.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/ContextScene.h"

using namespace Ovo;
using ovo::gdi::Op;
using testutil::ContextScene;

namespace {

std::vector<char> Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "view2d_" + std::to_string(getpid()) + "_" + name;
}

// The EMF's description and its texts as libuemf reads them; false when a
// record fails libuemf's check or the file does not end with EOF.
bool ReadEmf(const std::vector<char>& file, std::u16string& description, std::vector<std::string>& texts) {
  if (file.size() < sizeof(U_EMRHEADER)) return false;
  const auto* head = reinterpret_cast<const U_EMRHEADER*>(file.data());
  if (head->emr.iType != U_EMR_HEADER || head->dSignature != U_ENHMETA_SIGNATURE) return false;
  description.clear();
  for (uint32_t i = 0; i < head->nDescription; ++i) {
    uint16_t ch = 0;
    std::memcpy(&ch, file.data() + head->offDescription + 2 * i, 2);
    description.push_back(static_cast<char16_t>(ch));
  }
  for (size_t off = 0; off + sizeof(U_EMR) <= file.size();) {
    const char* rec = file.data() + off;
    const auto* emr = reinterpret_cast<const U_EMR*>(rec);
    if (emr->nSize < sizeof(U_EMR) || off + emr->nSize > file.size() || !U_emf_record_safe(rec)) return false;
    if (emr->iType == U_EMR_EXTTEXTOUTW) {
      const auto* t = reinterpret_cast<const U_EMREXTTEXTOUTW*>(rec);
      std::string s;
      for (uint32_t i = 0; i < t->emrtext.nChars; ++i) {
        uint16_t ch = 0;
        std::memcpy(&ch, rec + t->emrtext.offString + 2 * i, 2);
        s.push_back(static_cast<char>(ch));
      }
      texts.push_back(s);
    }
    off += emr->nSize;
    if (emr->iType == U_EMR_EOF) return off == file.size();
  }
  return false;
}

// The WMF's texts as libuemf reads them; false when its header or a record
// does not read or there is no EOF record.
bool ReadWmf(const std::vector<char>& file, std::vector<std::string>& texts) {
  const char* begin = file.data();
  const char* limit = begin + file.size();
  U_WMRPLACEABLE placeable{};
  U_WMRHEADER header{};
  const int headerSize = wmfheader_get(begin, limit, &placeable, &header);
  if (headerSize <= 0) return false;
  for (const char* rec = begin + headerSize; rec < limit;) {
    const size_t size = U_WMRRECSAFE_get(rec, limit);
    if (size == 0) return false;
    const int type = U_WMRTYPE(rec);
    if (type == U_WMR_EXTTEXTOUT) {
      U_POINT16 at{};
      int16_t length = 0;
      uint16_t opts = 0;
      const char* text = nullptr;
      const int16_t* dx = nullptr;
      U_RECT16 rc{};
      if (U_WMREXTTEXTOUT_get(rec, &at, &length, &opts, &text, &dx, &rc) <= 0) return false;
      texts.emplace_back(text, static_cast<size_t>(length));
    }
    rec += size;
    if (type == U_WMR_EOF) return true;
  }
  return false;
}

bool Has(const std::vector<std::string>& v, const char* s) {
  for (const std::string& t : v)
    if (t == s) return true;
  return false;
}

const std::u16string kDescription(u"Ovo Kernel Component\0" u"2D shape\0\0", 31);

struct Metafiles : ContextScene {
  Metafiles() { ctx->AddItem(testutil::NewStepProfile()); }
};

TEST_F(Metafiles, CapitalEmfIsAnEnhancedMetafileWithTheViewsDescriptionAndLabels) {
  const std::string path = TempPath("shape.EMF");
  CRect r(0, 0, 400, 200);
  HENHMETAFILE emf = ctx->RenderToFile(nullptr, path.c_str(), &r, nullptr);
  ASSERT_NE(emf, nullptr);
  DeleteEnhMetaFile(emf);
  std::u16string description;
  std::vector<std::string> texts;
  ASSERT_TRUE(ReadEmf(Slurp(path), description, texts));
  EXPECT_EQ(description, kDescription);
  for (const char* label : {"30", "70", "100", "25"}) EXPECT_TRUE(Has(texts, label)) << label;
  // The screen view is as it was: its DC, mode and window, laid out anew.
  EXPECT_EQ(ctx->GetRenderContext().m_pDC, &dc);
  EXPECT_EQ(ctx->GetRenderContext().m_nOutputMode, 0);
  EXPECT_FALSE(ctx->IsPrepared());
  std::remove(path.c_str());
}

TEST_F(Metafiles, WmfIsAWindowsMetafileWithTheLabels) {
  const std::string path = TempPath("shape.wmf");
  CRect r(0, 0, 400, 200);
  HENHMETAFILE emf = ctx->RenderToFile(nullptr, path.c_str(), &r, nullptr);
  ASSERT_NE(emf, nullptr);
  DeleteEnhMetaFile(emf);
  const std::vector<char> file = Slurp(path);
  std::u16string description;
  std::vector<std::string> emfTexts;
  EXPECT_FALSE(ReadEmf(file, description, emfTexts));
  std::vector<std::string> texts;
  ASSERT_TRUE(ReadWmf(file, texts));
  for (const char* label : {"30", "70", "100"}) EXPECT_TRUE(Has(texts, label)) << label;
  std::remove(path.c_str());
}

TEST_F(Metafiles, OtherExtensionsFailAndWriteNothing) {
  CRect r(0, 0, 400, 200);
  for (const char* name : {"x.png", "x", "emf", "x.emf.txt"}) {
    const std::string path = TempPath(name);
    EXPECT_EQ(ctx->RenderToFile(nullptr, path.c_str(), &r, nullptr), nullptr) << name;
    EXPECT_FALSE(Exists(path)) << name;
  }
}

TEST_F(Metafiles, RenderToMetafilePaintsInMetafileModeAndRestores) {
  const std::string path = TempPath("direct.emf");
  ASSERT_TRUE(ctx->UpdateLayout());
  ASSERT_TRUE(ctx->RenderToMetafile(nullptr, path.c_str()));
  std::u16string description;
  std::vector<std::string> texts;
  ASSERT_TRUE(ReadEmf(Slurp(path), description, texts));
  EXPECT_EQ(description, kDescription);
  EXPECT_TRUE(Has(texts, "70"));
  EXPECT_EQ(ctx->GetRenderContext().m_pDC, &dc);
  EXPECT_EQ(ctx->GetRenderContext().m_nOutputMode, 0);
  std::remove(path.c_str());
  // A file that cannot be written is a failure, and the screen's state
  // comes back all the same.
  EXPECT_FALSE(ctx->RenderToMetafile(nullptr, "/nonexistent-dir/x.emf"));
  EXPECT_EQ(ctx->GetRenderContext().m_pDC, &dc);
  EXPECT_EQ(ctx->GetRenderContext().m_nOutputMode, 0);
}

// With a physical size the view is fitted into it; the size written back
// is the picture's window in geometry units, of the rectangle's proportions.
TEST_F(Metafiles, APhysicalSizeFitsTheViewAndIsWrittenBack) {
  const std::string path = TempPath("sized.emf");
  ASSERT_TRUE(ctx->UpdateLayout());
  const RangeR12D screen = ctx->GetRenderContext().m_rangeView;
  CRect r(0, 0, 300, 100);
  float size[2] = {0.1f, 0.1f};
  HENHMETAFILE emf = ctx->RenderToFile(nullptr, path.c_str(), &r, size);
  ASSERT_NE(emf, nullptr);
  EXPECT_NEAR(size[0] / size[1], 3.0, 1e-3);
  EXPECT_GT(size[0], 100.0f);
  // The screen's view is untouched.
  EXPECT_EQ(ctx->GetRenderContext().m_rangeView[0].GetMin(), screen[0].GetMin());
  const ovo::gdi::Recording* rec = ovo::gdi::GetRecording(emf);
  ASSERT_NE(rec, nullptr);
  ASSERT_FALSE(rec->empty());
  EXPECT_EQ(CRect(rec->front().rect), r);
  DeleteEnhMetaFile(emf);
  std::remove(path.c_str());
}

struct ExCase {
  const char* name;
  PrintContext_Tul pc;
  BYTE alignType;      // 255: no template
  bool sized;          // painted as a copy fitted to a size
  CRect expectWindow;  // the metafile's background rectangle
};
void PrintTo(const ExCase& c, std::ostream* os) { *os << c.name; }

class RenderEx : public Metafiles, public ::testing::WithParamInterface<ExCase> {};

TEST_P(RenderEx, TakesSizeOrientationAndTemplateRectangle) {
  const ExCase& c = GetParam();
  Derived2DViewCtxt* templ = nullptr;
  if (c.alignType != 255) {
    templ = new Derived2DViewCtxt;
    templ->SetClientRect(CRect(0, 0, 300, 150));
    ctx->m_pTemplate = templ;  // the context's reference
    ctx->GetRenderContext().m_abRuler[RC2D::eRulerAlignType] = c.alignType;
  }
  const std::string path = TempPath(std::string(c.name) + ".emf");
  ASSERT_TRUE(ctx->UpdateLayout());
  HENHMETAFILE emf = ctx->RenderToFileEx(nullptr, path.c_str(), CRect(0, 0, 400, 100), &c.pc);
  ASSERT_NE(emf, nullptr);
  EXPECT_FALSE(ctx->GetRenderContext().m_bLandscape);  // restored
  // A fitted copy leaves the screen's layout alone; the plain form lays out
  // in metafile mode and drops the screen's layout.
  EXPECT_EQ(ctx->IsPrepared(), c.sized);
  const ovo::gdi::Recording* rec = ovo::gdi::GetRecording(emf);
  ASSERT_NE(rec, nullptr);
  const ovo::gdi::Record* fill = nullptr;
  for (const ovo::gdi::Record& r : *rec)
    if (r.op == Op::FillRect && fill == nullptr) fill = &r;
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(CRect(fill->rect), c.expectWindow);
  DeleteEnhMetaFile(emf);
  std::remove(path.c_str());
}

PrintContext_Tul Pc(bool margin, float h, float v, bool scale, float s, bool landscape) {
  PrintContext_Tul pc{};
  pc.validMargin = margin ? VARIANT_TRUE : VARIANT_FALSE;
  pc.marginHorizontal = h;
  pc.marginVertical = v;
  pc.validScale = scale ? VARIANT_TRUE : VARIANT_FALSE;
  pc.scale = s;
  pc.validOrientation = landscape ? VARIANT_TRUE : VARIANT_FALSE;
  pc.orientation = landscape ? eOrientLandscape : eOrientPortrait;
  return pc;
}

const ExCase kEx[] = {
    {"NoSize", Pc(false, 0, 0, false, 0, false), 255, false, CRect(0, 0, 400, 100)},
    {"Margins", Pc(true, 0.05f, 0.05f, false, 0, true), 255, true, CRect(0, 0, 400, 100)},
    {"TinyMarginsAreNoSize", Pc(true, 1e-5f, 0.05f, false, 0, false), 255, false, CRect(0, 0, 400, 100)},
    {"Scale", Pc(false, 0, 0, true, 2, true), 255, true, CRect(0, 0, 400, 100)},
    {"ZeroScaleIsNoSize", Pc(false, 0, 0, true, 0, false), 255, false, CRect(0, 0, 400, 100)},
    // Type 0 keeps the template's height: 400 / 100 x 150.
    {"TemplateKeepsHeight", Pc(false, 0, 0, false, 0, false), 0, false, CRect(0, 0, 600, 150)},
    // Type 1 keeps the template's width: 100 / 400 x 300, truncated.
    {"TemplateKeepsWidth", Pc(false, 0, 0, false, 0, false), 1, false, CRect(0, 0, 300, 75)},
};
INSTANTIATE_TEST_SUITE_P(Contexts, RenderEx, ::testing::ValuesIn(kEx),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
