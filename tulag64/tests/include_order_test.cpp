// The library's includes point downward: interfaces <- geometry/base <- lines
// <- arcs <- strips <- networks, grids <- scene <- LibInit.cpp. The checker is
// tried on small made-up trees first, then run over the library's sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file's layer: a lower layer never includes a higher one. Networks and
// grids are built from strips (networks are separated into strips, rectangles
// and triangles meet strips), so they sit one layer above them as siblings
// that do not include each other. Scene folders may include one another.
struct Layer {
  int rank = 0;
  std::string folder;
};

// The layer of a path relative to tulag64/; none for files outside the
// layers (tests, build lists) and for unknown folders of geometry/ and
// scene/, which UnknownFolders reports.
std::optional<Layer> LayerOf(const std::string& path) {
  struct Entry {
    const char* prefix;
    int rank;
  };
  static const Entry kLayers[] = {
      {"interfaces/", 0},      {"geometry/base/", 1},     {"geometry/lines/", 2}, {"geometry/arcs/", 3},
      {"geometry/strips/", 4}, {"geometry/networks/", 5}, {"geometry/grids/", 5}, {"scene/", 6},
  };
  for (const Entry& e : kLayers) {
    if (path.starts_with(e.prefix)) {
      const std::string folder = e.rank == 6 ? std::string("scene/") : std::string(e.prefix);
      return Layer{e.rank, folder};
    }
  }
  if (path == "LibInit.cpp") return Layer{7, ""};
  return std::nullopt;
}

bool IsSource(const fs::path& p) { return p.extension() == ".h" || p.extension() == ".cpp"; }

// Every quoted include of the file, as written.
std::vector<std::string> QuotedIncludes(const fs::path& file) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> out;
  std::ifstream in(file);
  std::string line;
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_search(line, m, kInclude)) out.push_back(m[1]);
  return out;
}

// The included file relative to the library root, when it is one of the
// library's own: found under the root, or beside the including file.
std::optional<std::string> Resolve(const fs::path& root, const std::string& from, const std::string& include) {
  if (fs::exists(root / include)) return fs::path(include).lexically_normal().generic_string();
  const fs::path beside = (fs::path(from).parent_path() / include).lexically_normal();
  if (fs::exists(root / beside)) return beside.generic_string();
  return std::nullopt;
}

// "from includes to" for each include against the order.
std::vector<std::string> Violations(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
    const std::string from = entry.path().lexically_relative(root).generic_string();
    const std::optional<Layer> own = LayerOf(from);
    if (!own) continue;
    for (const std::string& include : QuotedIncludes(entry.path())) {
      const std::optional<std::string> to = Resolve(root, from, include);
      if (!to) continue;
      const std::optional<Layer> target = LayerOf(*to);
      if (!target) continue;
      const bool upward = target->rank > own->rank;
      const bool sibling = target->rank == own->rank && target->folder != own->folder;
      if (upward || sibling) out.push_back(from + " includes " + *to);
    }
  }
  return out;
}

// Folders under geometry/ and scene/ that have no place in the order.
std::vector<std::string> UnknownFolders(const fs::path& root) {
  std::vector<std::string> out;
  for (const char* top : {"geometry", "scene"}) {
    if (!fs::exists(root / top)) continue;
    for (const auto& entry : fs::directory_iterator(root / top)) {
      if (!entry.is_directory()) continue;
      const std::string rel = entry.path().lexically_relative(root).generic_string() + "/";
      if (!LayerOf(rel + "x.h")) out.push_back(rel);
    }
  }
  return out;
}

// A made-up library tree in a fresh temporary folder, removed at the end.
class Tree {
 public:
  Tree() {
    // Named after the running test and the process: ctest runs each test in
    // its own process, and other build folders may run the same tests.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("include_order_") + std::to_string(::getpid()) + "_" + test->test_suite_name() +
                       "_" + test->name();
    for (char& ch : name)
      if (ch == '/') ch = '_';
    m_root = fs::temp_directory_path() / name;
    fs::remove_all(m_root);
    fs::create_directories(m_root);
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((m_root / path).parent_path());
    std::ofstream(m_root / path) << text;
  }
  const fs::path& Root() const { return m_root; }

 private:
  fs::path m_root;
};

struct OrderCase {
  const char* name;
  const char* from;     // the including file
  const char* include;  // what it includes, as written
  const char* target;   // the included file, relative to the root
  bool allowed;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

const OrderCase kOrderCases[] = {
    // Downward and within one folder.
    {"arcs_includes_base", "geometry/arcs/A.cpp", "geometry/base/B.h", "geometry/base/B.h", true},
    {"lines_includes_lines", "geometry/lines/A.cpp", "geometry/lines/B.h", "geometry/lines/B.h", true},
    {"base_includes_interfaces", "geometry/base/A.cpp", "interfaces/I.h", "interfaces/I.h", true},
    {"scene_includes_strips", "scene/items/A.cpp", "geometry/strips/S.h", "geometry/strips/S.h", true},
    {"scene_folders_include_each_other", "scene/items/A.cpp", "scene/render/R.h", "scene/render/R.h", true},
    {"top_includes_arcs", "LibInit.cpp", "geometry/arcs/A.h", "geometry/arcs/A.h", true},
    {"outside_header_ignored", "geometry/base/A.cpp", "platform/afx.h", "platform/afx.h", true},
    // Upward.
    {"base_includes_lines", "geometry/base/A.cpp", "geometry/lines/L.h", "geometry/lines/L.h", false},
    {"lines_includes_arcs", "geometry/lines/A.cpp", "geometry/arcs/M.h", "geometry/arcs/M.h", false},
    {"arcs_includes_strips", "geometry/arcs/A.h", "geometry/strips/S.h", "geometry/strips/S.h", false},
    {"geometry_includes_scene", "geometry/grids/A.cpp", "scene/com/W.h", "scene/com/W.h", false},
    {"interfaces_include_base", "interfaces/I.h", "geometry/base/B.h", "geometry/base/B.h", false},
    {"scene_includes_top", "scene/render/A.cpp", "LibInit.cpp", "LibInit.cpp", false},
    {"beside_include_upward", "geometry/base/A.cpp", "../lines/L.h", "geometry/lines/L.h", false},
    // Between siblings.
    {"strips_include_networks", "geometry/strips/A.cpp", "geometry/networks/N.h", "geometry/networks/N.h", false},
    {"networks_include_grids", "geometry/networks/A.cpp", "geometry/grids/G.h", "geometry/grids/G.h", false},
    {"grids_include_networks", "geometry/grids/A.h", "geometry/networks/N.h", "geometry/networks/N.h", false},
    // Networks and grids stand on strips.
    {"networks_include_strips", "geometry/networks/A.cpp", "geometry/strips/S.h", "geometry/strips/S.h", true},
    {"grids_include_strips", "geometry/grids/A.cpp", "geometry/strips/S.h", "geometry/strips/S.h", true},
};

class IncludeOrderRule : public ::testing::TestWithParam<OrderCase> {};

TEST_P(IncludeOrderRule, CheckerJudgesOneInclude) {
  const OrderCase& c = GetParam();
  Tree tree;
  tree.Write(c.target, "#pragma once\n");
  tree.Write(c.from, std::string("#include \"") + c.include + "\"\n");
  const std::vector<std::string> found = Violations(tree.Root());
  if (c.allowed) {
    EXPECT_TRUE(found.empty()) << found.front();
  } else {
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front(), std::string(c.from) + " includes " + c.target);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, IncludeOrderRule, ::testing::ValuesIn(kOrderCases),
                         [](const ::testing::TestParamInfo<OrderCase>& param) { return std::string(param.param.name); });

TEST(IncludeOrderRule, UnknownGeometryFolderIsReported) {
  Tree tree;
  tree.Write("geometry/base/B.h", "#pragma once\n");
  tree.Write("geometry/polygons/P.h", "#pragma once\n");
  EXPECT_EQ(UnknownFolders(tree.Root()), std::vector<std::string>{"geometry/polygons/"});
}

fs::path LibraryRoot() {
  const char* data = std::getenv("OVO_TEST_DATA");
  return data == nullptr ? fs::path() : fs::path(data) / "tulag64";
}

TEST(IncludeOrder, LibraryIncludesPointDownward) {
  const fs::path root = LibraryRoot();
  ASSERT_TRUE(fs::exists(root / "geometry")) << "OVO_TEST_DATA must name the source tree";
  std::string report;
  for (const std::string& v : Violations(root)) report += "\n  " + v;
  EXPECT_TRUE(report.empty()) << "includes against the layer order:" << report;
}

TEST(IncludeOrder, EveryLibraryFolderHasItsLayer) {
  const fs::path root = LibraryRoot();
  ASSERT_TRUE(fs::exists(root / "geometry")) << "OVO_TEST_DATA must name the source tree";
  EXPECT_EQ(UnknownFolders(root), std::vector<std::string>{});
}

}  // namespace
