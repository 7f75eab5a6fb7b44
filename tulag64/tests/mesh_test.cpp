// Buffered meshes: index widths, merging, clean-up, texel map and XML form;
// the float mesh's rectangle, bounds, rotation, scaling and print.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/grids/Mesh2Df.h"
#include "geometry/grids/MeshBufferedBase.h"
#include "platform/kernel.h"
#include "platform/xmldom.h"
#include "tulbl64/persist.h"

using namespace Ovo;

namespace {

using Tri = std::array<DWORD, 3>;

// A mesh of n vertex rows (vertex i holds the floats (i, -i)) and the given
// triangles in rows of the given width.
MeshBufferedBase MakeMesh(int n, const std::vector<Tri>& tris, bool shortRows) {
  // Vertices are allocated before the triangles that name them. Floats hold whole numbers exactly
  // up to 2^24, so for the sizes used here a vertex's x still tells its original number after rows
  // have been moved or merged.
  MeshBufferedBase m;
  EXPECT_TRUE(m.vertexBuffer.Allocate(n));
  for (int i = 0; i < n; ++i) {
    const float xy[2] = {static_cast<float>(i), static_cast<float>(-i)};
    std::memcpy(m.GetVertexDataByte(i), xy, sizeof xy);
  }
  // The flag fixes the row width whatever the vertex count is: three 16-bit indices make 6 bytes,
  // three 32-bit ones make 12. Tests use this to build widths that the automatic choice would not
  // give.
  EXPECT_TRUE(m.CreateSimplexBuffer(shortRows, static_cast<int>(tris.size())));
  for (size_t i = 0; i < tris.size(); ++i) m.SetSimplex(static_cast<int>(i), tris[i][0], tris[i][1], tris[i][2]);
  return m;
}

// Indices are read through the mesh into 32-bit values, so lists from 6-byte and 12-byte rows
// compare equal when they name the same vertices.
std::vector<Tri> Triangles(const MeshBufferedBase& m) {
  std::vector<Tri> out;
  for (int i = 0; i < m.GetSimplexCount(); ++i) {
    Tri t{};
    EXPECT_TRUE(m.GetSimplexIndecies(i, t.data()));
    out.push_back(t);
  }
  return out;
}

float VertexX(const MeshBufferedBase& m, int i) {
  float x = 0;
  // The row is raw bytes, so the leading float is copied out rather than read through a cast
  // pointer.
  std::memcpy(&x, m.GetVertexDataByte(i), sizeof x);
  return x;
}

const std::vector<Tri> kRectangle = {{0, 1, 2}, {0, 2, 3}};

// The same PersistXML both stores and loads; the flag given to PCExBase picks the direction, true
// here for storing and false in LoadXml.
std::string StoreXml(MeshBufferedBase& m) {
  XmlDocument doc;
  PCExBase pc(doc, true);
  EXPECT_TRUE(m.PersistXML(pc));
  return doc.GetXml();
}

bool LoadXml(const std::string& text, MeshBufferedBase& m) {
  XmlDocument doc;
  EXPECT_TRUE(doc.LoadXml(text));
  PCExBase pc(doc, false);
  // The result of PersistXML is handed back unchecked so that tests can expect a refusal. Text
  // that is not XML fails separately, at the check above.
  return m.PersistXML(pc);
}

}  // namespace

TEST(MeshBuffered, DefaultsAndEmptiness) {
  MeshBufferedBase m;
  EXPECT_EQ(m.vertexBuffer.GetRowSize(), 8);
  EXPECT_EQ(m.simplexBuffer.GetRowSize(), 12);
  EXPECT_FALSE(m.expanded);
  EXPECT_EQ(m.freeRef, nullptr);
  EXPECT_EQ(m.GetMapVtxToTexelInd(false), nullptr);
  m.vertexBuffer.Allocate(5);
  EXPECT_TRUE(m.IsEmpty());  // vertices alone do not count
  // A missing triangle yields index 0, which looks the same as a real reference to vertex 0.
  // GetVertexData tells the two apart by returning null.
  EXPECT_EQ(m.GetVertexIndex(0, 0), 0u);
  EXPECT_EQ(m.GetVertexData(0, 0), nullptr);
}

TEST(MeshBuffered, AutoWidthFollowsVertexCount) {
  struct Case {
    int vertices;
    int rowSize;
    int indexSize;
  };
  // The switch depends on the vertex count, not on the largest index. With 65536 vertices the last
  // index is 65535, which would still fit 16 bits, yet the rows become 3 * 4 = 12 bytes wide.
  for (const Case& c : {Case{65535, 6, 2}, Case{65536, 12, 4}}) {
    MeshBufferedBase m;
    m.vertexBuffer.Allocate(c.vertices);
    ASSERT_TRUE(m.CreateSimplexBufferAuto(1));
    EXPECT_EQ(m.simplexBuffer.GetRowSize(), c.rowSize) << c.vertices;
    EXPECT_EQ(m.GetIndexSize(), c.indexSize);
    EXPECT_EQ(m.IsShortIndex(), c.indexSize == 2);
    EXPECT_EQ(m.GetVertexIdxSize(), c.indexSize);
    // The largest vertex number is written and read back whole.
    const auto last = static_cast<DWORD>(c.vertices - 1);
    m.SetSimplex(0, last, last - 1, 0);
    EXPECT_EQ(Triangles(m), (std::vector<Tri>{{last, last - 1, 0}}));
  }
  MeshBufferedBase big;
  big.vertexBuffer.Allocate(100000);
  big.CreateSimplexBufferAuto(10);
  // The simplex index size follows the triangle count and is independent of the vertex index size:
  // 10 triangles can be numbered in 2 bytes while 100000 vertices need 4.
  EXPECT_EQ(big.GetSimplexIdxSize(), 2);
  EXPECT_TRUE(big.IsSimplexShortIndex());
  EXPECT_EQ(big.GetVertexIdxSize(), 4);
}

TEST(MeshBuffered, ReadsFollowRowWidthNotVertexCount) {
  // 32-bit rows over few vertices and 16-bit rows are both read as written.
  for (bool shortRows : {true, false}) {
    MeshBufferedBase m = MakeMesh(4, kRectangle, shortRows);
    EXPECT_EQ(Triangles(m), kRectangle) << shortRows;
    // A width that does not fit the row reads nothing past its end.
    EXPECT_EQ(m.GetVertexIndex(1, 2, false), shortRows ? 0u : 3u);
    // Corner 3 and triangle 2 do not exist; both give 0 instead of failing.
    EXPECT_EQ(m.GetVertexIndex(1, 3), 0u);
    EXPECT_EQ(m.GetVertexIndex(2, 0), 0u);
    EXPECT_FLOAT_EQ(m.GetVertexData(1, 2)[0], 3.0f);
  }
}

TEST(MeshBuffered, LargeIndexWidensShortRowsInsteadOfTruncating) {
  MeshBufferedBase m = MakeMesh(4, kRectangle, true);
  m.vertexBuffer.SetRowCount(70000);  // grown behind the mesh's back
  // Cut to 16 bits, 69999 would become 4463 and 65536 would become 0. The whole buffer is widened
  // before the write, so triangle 0 has to survive the conversion as well.
  ASSERT_TRUE(m.SetSimplex(1, 69999, 65536, 3));
  EXPECT_EQ(m.simplexBuffer.GetRowSize(), 12);
  EXPECT_EQ(Triangles(m), (std::vector<Tri>{{0, 1, 2}, {69999, 65536, 3}}));

  MeshBufferedBase r = MakeMesh(4, kRectangle, true);
  r.vertexBuffer.SetRowCount(70000);
  // Writing a single corner must widen too; cut to 16 bits, 65540 would turn into vertex 4, which
  // exists and would hide the damage.
  ASSERT_TRUE(r.SetVertexRef(0, 2, 65540));
  EXPECT_EQ(Triangles(r), (std::vector<Tri>{{0, 1, 65540}, {0, 2, 3}}));
  // Corner 3 and triangle 5 are out of range, so both writes are refused and nothing is appended.
  EXPECT_FALSE(r.SetVertexRef(0, 3, 1));
  EXPECT_FALSE(r.SetSimplex(5, 1, 2, 3));
}

TEST(MeshBuffered, AddingVerticesPastTheShortRangeWidens) {
  MeshBufferedBase m = MakeMesh(65535, {{65534, 1, 2}}, true);
  // The list holds bare pointers to these rows, so the vector must stay alive and must not
  // reallocate until AddVerticies has copied them.
  std::vector<std::array<float, 2>> rows = {{{7.0f, 8.0f}}, {{9.0f, 10.0f}}};
  CPtrList list;
  for (auto& r : rows) list.AddTail(r.data());
  // The count goes from 65535 to 65537, which passes the 16-bit limit, so the existing triangle
  // row is rewritten in 32 bits during this call.
  m.AddVerticies(list);
  EXPECT_EQ(m.GetVertexCount(), 65537);
  EXPECT_EQ(m.GetIndexSize(), 4);
  EXPECT_FLOAT_EQ(VertexX(m, 65536), 9.0f);
  EXPECT_EQ(Triangles(m), (std::vector<Tri>{{65534, 1, 2}}));
  ASSERT_TRUE(m.SetSimplex(0, 65536, 65535, 65534));
  EXPECT_EQ(Triangles(m), (std::vector<Tri>{{65536, 65535, 65534}}));
}

TEST(MeshBuffered, AddSimplexesCopiesRowsInListOrder) {
  MeshBufferedBase m = MakeMesh(4, {}, true);
  // Each array is three 16-bit values because the rows are copied as they are and must match the
  // mesh's current 6-byte width. The casts below are needed because the list stores non-const
  // pointers.
  const std::uint16_t a[3] = {0, 1, 2}, b[3] = {3, 2, 1};
  CPtrList list;
  list.AddTail(const_cast<std::uint16_t*>(a));
  list.AddTail(const_cast<std::uint16_t*>(b));
  m.AddSimplexes(list);
  EXPECT_EQ(Triangles(m), (std::vector<Tri>{{0, 1, 2}, {3, 2, 1}}));
  // Removing a row closes the gap, so the triangles behind it move down by one and any index kept
  // by a caller is out of date.
  EXPECT_TRUE(m.RemoveSimplex(0));
  EXPECT_EQ(Triangles(m), (std::vector<Tri>{{3, 2, 1}}));
  m.RemoveAll();
  EXPECT_EQ(m.GetSimplexCount(), 0);
  EXPECT_EQ(m.GetVertexCount(), 0);
}

TEST(MeshBuffered, MergeRenumbersAppendedTriangles) {
  MeshBufferedBase m = MakeMesh(4, kRectangle, true);
  MeshBufferedBase copy = m;
  ASSERT_TRUE(m.Merge(copy));
  EXPECT_EQ(m.GetVertexCount(), 8);
  EXPECT_EQ(m.GetIndexSize(), 2);
  // The appended triangles are shifted by the vertex count before the merge, here 4: {0, 2, 3}
  // becomes {4, 6, 7}. Indices remain 16-bit because the total is 8 vertices.
  EXPECT_EQ(Triangles(m), (std::vector<Tri>{{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}}));
  EXPECT_FLOAT_EQ(VertexX(m, 6), 2.0f);

  // A mesh merged into itself.
  ASSERT_TRUE(copy.Merge(copy));
  // Source and target are the same object here, so the shift must use the original count of 4 and
  // not the 8 reached while growing. The result equals merging a separate copy.
  EXPECT_EQ(Triangles(copy), Triangles(m));

  // Without simplexes the other's vertices are not taken.
  MeshBufferedBase verticesOnly = MakeMesh(3, {}, true);
  // A mesh without triangles counts as a successful merge that changes nothing, so a true result
  // does not mean that vertices were added.
  ASSERT_TRUE(m.Merge(verticesOnly));
  EXPECT_EQ(m.GetVertexCount(), 8);
  EXPECT_EQ(m.GetSimplexCount(), 4);

  // Different vertex layouts cannot be joined.
  MeshBufferedBase wide = MakeMesh(4, kRectangle, true);
  // The other mesh gets 12-byte vertex rows against 8 bytes here. Row sizes must agree before rows
  // can be appended, and a refusal leaves the target's vertex count at 8.
  wide.vertexBuffer.SetRowSize(12);
  wide.vertexBuffer.Allocate(4);
  EXPECT_FALSE(m.Merge(wide));
  EXPECT_EQ(m.GetVertexCount(), 8);
}

TEST(MeshBuffered, MergeWidthOnBothSidesOfTheShortRange) {
  struct Case {
    int firstVertices;
    bool firstShort;
    bool secondShort;
    int rowSize;
  };
  // 65531 + 4 = 65535 vertices still fit 16 bits; 65532 + 4 do not; a
  // 32-bit side makes the result 32-bit.
  const Case cases[] = {{65531, true, true, 6}, {65532, true, true, 12}, {10, true, false, 12}, {10, false, true, 12}};
  for (const Case& c : cases) {
    const auto n = static_cast<DWORD>(c.firstVertices);
    // The first triangle names the last three vertices, so the highest indices in use are checked.
    // In the 65532 case the merged maximum is 65532 + 3 = 65535, but the total of 65536 vertices
    // already asks for wide rows.
    MeshBufferedBase a = MakeMesh(c.firstVertices, {{n - 3, n - 2, n - 1}}, c.firstShort);
    MeshBufferedBase b = MakeMesh(4, kRectangle, c.secondShort);
    ASSERT_TRUE(a.Merge(b));
    EXPECT_EQ(a.simplexBuffer.GetRowSize(), c.rowSize) << c.firstVertices;
    EXPECT_EQ(Triangles(a), (std::vector<Tri>{{n - 3, n - 2, n - 1}, {n, n + 1, n + 2}, {n, n + 2, n + 3}}))
        << c.firstVertices;
  }
}

TEST(MeshBuffered, ShiftIndeciesFromRowAndWidening) {
  MeshBufferedBase m = MakeMesh(4, kRectangle, true);
  // The second argument is the first row to shift, so triangle 0 stays as it is. The shift does
  // not compare with the vertex count: indices up to 13 are accepted in a mesh of 4 vertices.
  m.ShiftIndecies(10, 1);
  EXPECT_EQ(Triangles(m), (std::vector<Tri>{{0, 1, 2}, {10, 12, 13}}));
  m.ShiftIndecies(0, 0);
  EXPECT_EQ(m.GetIndexSize(), 2);
  // A shift past 65,535 does not wrap in 16-bit rows.
  m.ShiftIndecies(65530, 0);
  EXPECT_EQ(m.GetIndexSize(), 4);
  EXPECT_EQ(Triangles(m), (std::vector<Tri>{{65530, 65531, 65532}, {65540, 65542, 65543}}));
  // Negative shifts work too, and 65540 - 65530 = 10 brings back the earlier indices.
  m.ShiftIndecies(-65530, 0);
  EXPECT_EQ(Triangles(m), (std::vector<Tri>{{0, 1, 2}, {10, 12, 13}}));
}

TEST(MeshBuffered, RemoveUnusedVerticiesInEitherWidth) {
  for (bool shortRows : {true, false}) {
    // No triangle names vertex 1, so it is the one to go. Vertices 2 and 3 then move down to 1 and
    // 2, and both the rows and the triangle indices must follow.
    MeshBufferedBase m = MakeMesh(4, {{0, 2, 3}, {3, 2, 0}}, shortRows);
    // The returned table is indexed by the old vertex number and gives the new one, or
    // kRemovedVertex for a dropped vertex. Callers can use it to renumber data they keep per
    // vertex.
    const auto table = m.RemoveUnusedVerticies();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(m.GetVertexCount(), 3);
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[1], MeshBufferedBase::kRemovedVertex);
    EXPECT_EQ(table[2], 1u);
    EXPECT_EQ(table[3], 2u);
    EXPECT_EQ(Triangles(m), (std::vector<Tri>{{0, 1, 2}, {2, 1, 0}})) << shortRows;
    // The vertex rows were moved along with the numbers: new row 1 carries the x of old vertex 2.
    EXPECT_FLOAT_EQ(VertexX(m, 1), 2.0f);
    EXPECT_FLOAT_EQ(VertexX(m, 2), 3.0f);
  }
  // Above the short range: indices beyond 65,535 are renumbered whole.
  MeshBufferedBase big = MakeMesh(65540, {{0, 65538, 65539}}, false);
  const auto table = big.RemoveUnusedVerticies();
  EXPECT_EQ(big.GetVertexCount(), 3);
  EXPECT_EQ(table[65539], 2u);
  EXPECT_EQ(Triangles(big), (std::vector<Tri>{{0, 1, 2}}));
  EXPECT_FLOAT_EQ(VertexX(big, 1), 65538.0f);

  MeshBufferedBase none;
  // An empty mesh gives no table at all, so callers must test for null before indexing it.
  EXPECT_EQ(none.RemoveUnusedVerticies(), nullptr);
}

TEST(MeshBuffered, TexelMapIsOwnedPerMesh) {
  MeshBufferedBase m;
  // The two variables serve as distinct addresses for map keys; their values do not matter.
  int a = 0, b = 0;
  // The answer 0xFFFFFFFF stands both for a mesh without a map and, further down, for a key the
  // map lacks. Passing true to GetMapVtxToTexelInd creates the map on first use, while false just
  // asks for it.
  EXPECT_EQ(m.GetVertexIndexFromMap(&a), 0xFFFFFFFFu);
  auto* map = m.GetMapVtxToTexelInd(true);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(m.GetMapVtxToTexelInd(true), map);
  (*map)[&a] = 7;
  EXPECT_EQ(m.GetVertexIndexFromMap(&a), 7u);
  EXPECT_EQ(m.GetVertexIndexFromMap(&b), 0xFFFFFFFFu);

  m.expanded = true;
  m.freeRef = &b;
  MeshBufferedBase copied;
  // Copy and assignment differ. Copy takes the expanded flag but leaves freeRef and the map
  // behind, while assignment carries both over.
  copied.Copy(m);
  EXPECT_TRUE(copied.expanded);
  EXPECT_EQ(copied.freeRef, nullptr);
  EXPECT_EQ(copied.GetMapVtxToTexelInd(false), nullptr);

  MeshBufferedBase assigned;
  // The target gets a map of its own first, so the assignment has to replace an existing map and
  // not just fill an empty slot.
  assigned.GetMapVtxToTexelInd(true);
  assigned = m;
  EXPECT_EQ(assigned.freeRef, &b);
  m.ClearVtxToTexelIndMap();
  EXPECT_EQ(m.GetMapVtxToTexelInd(false), nullptr);
  // The source's map is already cleared here, so this lookup succeeds because assignment
  // duplicated the entries instead of sharing the map. The copy constructor is held to the same
  // rule below.
  EXPECT_EQ(assigned.GetVertexIndexFromMap(&a), 7u);
  MeshBufferedBase constructed(assigned);
  assigned.ClearVtxToTexelIndMap();
  EXPECT_EQ(constructed.GetVertexIndexFromMap(&a), 7u);
}

TEST(MeshBufferedXml, IndicesStoredWideAndLoadedInVertexWidth) {
  MeshBufferedBase m = MakeMesh(4, kRectangle, true);
  const std::string xml = StoreXml(m);
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadXml(xml));
  const XmlElement bs = doc.GetDocumentElement().GetFirstChild("BS");
  std::string rs, dat;
  ASSERT_TRUE(bs.GetAttribute("RS", rs));
  ASSERT_TRUE(bs.GetAttribute("Dat", dat));
  // The mesh holds 6-byte rows in memory, but they are stored as 12-byte rows, so the stored form
  // does not depend on the width in use. The data is hexadecimal with the low byte first: index 1
  // is written 01000000.
  EXPECT_EQ(rs, "12");
  EXPECT_EQ(dat.substr(0, 24), "000000000100000002000000");

  // Loaded from 32-bit rows into a mesh that had 32-bit rows: 16-bit again.
  MeshBufferedBase loaded;
  ASSERT_TRUE(LoadXml(xml, loaded));
  EXPECT_EQ(loaded.GetVertexCount(), 4);
  // The stored width is not taken over. Loading picks the width from the vertex count, and 4
  // vertices fit 16-bit indices.
  EXPECT_EQ(loaded.GetIndexSize(), 2);
  EXPECT_EQ(Triangles(loaded), kRectangle);
  EXPECT_FLOAT_EQ(VertexX(loaded, 3), 3.0f);
}

TEST(MeshBufferedXml, LargeMeshKeepsWideIndices) {
  MeshBufferedBase m = MakeMesh(65537, {{65536, 1, 65535}}, false);
  // The target starts small and with 16-bit rows, so loading must replace its vertices, triangles
  // and index width together.
  MeshBufferedBase loaded = MakeMesh(4, kRectangle, true);
  ASSERT_TRUE(LoadXml(StoreXml(m), loaded));
  EXPECT_EQ(loaded.GetVertexCount(), 65537);
  EXPECT_EQ(loaded.GetIndexSize(), 4);
  EXPECT_EQ(Triangles(loaded), (std::vector<Tri>{{65536, 1, 65535}}));
}

TEST(MeshBufferedXml, RefusesTrianglesThatDoNotFitTheVertices) {
  struct Case {
    const char* bs;
  };
  // Vertex 4 of a 4-vertex mesh; 16-bit rows; hexadecimal of the wrong length.
  const Case cases[] = {
      {R"(<BS RS="12" RC="1" Dat="000000000100000004000000"/>)"},
      {R"(<BS RS="6" RC="1" Dat="000001000200"/>)"},
      {R"(<BS RS="12" RC="2" Dat="000000000100000002000000"/>)"},
  };
  for (const Case& c : cases) {
    // Four vertex rows of 8 bytes are 32 bytes, hence 64 hexadecimal digits. The vertices are
    // therefore acceptable, and the refusal has to come from the triangles. The third case
    // announces 2 rows, which need 48 digits, but gives 24.
    const std::string xml = std::string(R"(<Ovo><BV RS="8" RC="4" Dat=")") + std::string(64, '0') + "\"/>" + c.bs + "</Ovo>";
    MeshBufferedBase loaded = MakeMesh(8, kRectangle, true);
    EXPECT_FALSE(LoadXml(xml, loaded)) << c.bs;
    // Refused as a whole: the mesh keeps its own vertices and triangles.
    EXPECT_EQ(loaded.GetVertexCount(), 8);
    EXPECT_EQ(Triangles(loaded), kRectangle);
  }
}

namespace {
// The name also becomes the test's suffix, where GoogleTest accepts letters, digits and
// underscores, and it must be unique within the table.
struct RefusedMesh {
  const char* name;
  const char* xml;
};
// GoogleTest finds this function through the argument's type and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const RefusedMesh& c, std::ostream* os) { *os << c.name; }

// Two vertices (0, 0) and (1, 0) as floats.
#define OVO_TWO_VERTICES R"(<BV RS="8" RC="2" Dat="00000000000000000000803F00000000"/>)"
// Several cases pair one good part with a bad one, so a loader that applied the good part before
// checking the other would be caught. In the two row-size cases the digits match RS * RC, for
// example 3 * 4 = 12 bytes in 24 digits, leaving the row size itself as the fault.
const RefusedMesh kRefusedMeshes[] = {
    {"simplexes_without_data", R"(<o><BS/></o>)"},
    {"valid_vertices_and_a_triangle_naming_vertex_2",
     "<o>" OVO_TWO_VERTICES R"(<BS RS="12" RC="1" Dat="000000000100000002000000"/></o>)"},
    {"vertices_without_data_and_valid_triangles",
     R"(<o><BV/><BS RS="12" RC="1" Dat="000000000100000002000000"/></o>)"},
    {"vertices_alone_leaving_triangles_past_their_count", "<o>" OVO_TWO_VERTICES "</o>"},
    {"vertex_rows_of_3_bytes", R"(<o><BV RS="3" RC="4" Dat="000000000000000000000000"/></o>)"},
    {"simplex_rows_of_6_bytes", R"(<o><BS RS="6" RC="1" Dat="000001000200"/></o>)"},
};
#undef OVO_TWO_VERTICES
}  // namespace

class MeshXmlRefused : public testing::TestWithParam<RefusedMesh> {};

TEST_P(MeshXmlRefused, LeavesTheMeshAsItWas) {
  Mesh2Df mesh;
  mesh.CreateBasicRectangle();
  // The stored text covers both buffers, so comparing it before and after catches a change in
  // either vertices or triangles.
  const std::string before = StoreXml(mesh);
  EXPECT_FALSE(LoadXml(GetParam().xml, mesh));
  EXPECT_EQ(StoreXml(mesh), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeshXmlRefused, testing::ValuesIn(kRefusedMeshes),
                         [](const testing::TestParamInfo<RefusedMesh>& i) { return std::string(i.param.name); });

TEST(MeshBufferedXml, VerticesAloneKeepTheTrianglesThatFitThem) {
  // Six vertices replace the four; the two triangles stay. Past 65,535
  // vertices the kept triangles are widened.
  MeshBufferedBase six = MakeMesh(6, {}, true);
  // The kept triangles name vertices up to 3, which is below the new count of 6. The refused
  // two-vertex case above is the opposite side of this check.
  MeshBufferedBase m = MakeMesh(4, kRectangle, true);
  XmlDocument doc;
  PCExBase store(doc, true);
  ASSERT_TRUE(six.PersistXML(store));
  XmlElement root = doc.GetDocumentElement();
  XmlElement bs = root.GetFirstChild("BS");
  // Dropping the BS element leaves a document with vertices alone, which the same document object
  // then feeds back through a loading PCExBase.
  root.RemoveChild(bs);
  PCExBase load(doc, false);
  ASSERT_TRUE(m.PersistXML(load));
  EXPECT_EQ(m.GetVertexCount(), 6);
  EXPECT_EQ(Triangles(m), kRectangle);

  MeshBufferedBase big = MakeMesh(65536, {}, true);
  XmlDocument bigDoc;
  PCExBase bigStore(bigDoc, true);
  ASSERT_TRUE(big.PersistXML(bigStore));
  XmlElement bigRoot = bigDoc.GetDocumentElement();
  XmlElement bigBs = bigRoot.GetFirstChild("BS");
  bigRoot.RemoveChild(bigBs);
  PCExBase bigLoad(bigDoc, false);
  // This loads into the mesh that already took six vertices, so the triangles survive a second
  // replacement, now with a change from 6-byte to 12-byte rows.
  ASSERT_TRUE(m.PersistXML(bigLoad));
  EXPECT_EQ(m.GetVertexCount(), 65536);
  EXPECT_EQ(m.GetIndexSize(), 4);
  EXPECT_EQ(Triangles(m), kRectangle);
}

TEST(MeshBufferedXml, LoadingWithoutElementOrChildren) {
  XmlDocument empty;
  PCExBase pc(empty, false);
  MeshBufferedBase m = MakeMesh(4, kRectangle, true);
  // A document without a root element is a failure, while a root without children, as below,
  // succeeds and changes nothing. A true result therefore does not prove that anything was loaded.
  EXPECT_FALSE(m.PersistXML(pc));
  EXPECT_EQ(Triangles(m), kRectangle);
  ASSERT_TRUE(LoadXml("<Ovo/>", m));
  EXPECT_EQ(Triangles(m), kRectangle);
}

// ---------------------------------------------------------------- Mesh2Df

namespace {
std::vector<std::array<float, 2>> Vertices(const Mesh2Df& m) {
  std::vector<std::array<float, 2>> out;
  for (int i = 0; i < m.GetVertexCount(); ++i) {
    Point2D p;
    m.GetVertex(i, p);
    // GetVertex widens the stored floats to double, so narrowing them again loses nothing and the
    // results can be compared exactly.
    out.push_back({static_cast<float>(p.m_x), static_cast<float>(p.m_y)});
  }
  return out;
}
}  // namespace

TEST(Mesh2Df, BasicRectangleMergedIntoItsCopy) {
  Mesh2Df m;
  m.CreateBasicRectangle();
  EXPECT_EQ(m.GetIndexSize(), 2);
  EXPECT_EQ(Vertices(m), (std::vector<std::array<float, 2>>{{{0, 0}}, {{1, 0}}, {{1, 1}}, {{0, 1}}}));
  const auto copy = m.Clone();
  ASSERT_TRUE(copy->Merge(m));
  EXPECT_EQ(copy->GetVertexCount(), 8);
  EXPECT_EQ(Triangles(*copy), (std::vector<Tri>{{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}}));
  EXPECT_EQ(m.GetSimplexCount(), 2);  // the clone is independent
  // Index 1 of triangle 2 names vertex 5, the copy of vertex 1.
  const float* v = copy->GetVertexData(2, 1);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_EQ(v[1], 0.0f);
  // The merged mesh has triangles 0 to 3, so triangle 4 is the first one past the end and gives
  // null.
  EXPECT_EQ(copy->GetVertexData(4, 0), nullptr);
}

TEST(Mesh2Df, LargeVertexBufferWidensTheTriangles) {
  Mesh2Df m;
  m.CreateBasicRectangle();
  // Creating a larger vertex buffer on a filled mesh keeps the triangles and widens their rows at
  // once, unlike a direct SetRowCount on the buffer, which leaves the rows short until a large
  // index is written.
  ASSERT_TRUE(m.CreateVertexBuffer(65536));
  EXPECT_EQ(m.GetIndexSize(), 4);
  EXPECT_EQ(Triangles(m), kRectangle);
  ASSERT_TRUE(m.SetSimplex(1, 65535, 65534, 0));
  EXPECT_EQ(Triangles(m), (std::vector<Tri>{{0, 1, 2}, {65535, 65534, 0}}));
}

TEST(Mesh2Df, VerticesNarrowedAndWidened) {
  Mesh2Df m;
  m.CreateVertexBuffer(2);
  m.SetVertex(0, Point2D(0.1, -2.5));
  Point2D p(9, 9);
  m.GetVertex(0, p);
  // The value 0.1 has no exact binary form, so it comes back as the nearest float rather than the
  // nearest double. The value -2.5 is exact in both and returns unchanged.
  EXPECT_EQ(p.m_x, static_cast<double>(0.1f));
  EXPECT_EQ(p.m_y, -2.5);
  m.GetVertex(5, p);  // no such row: unchanged
  EXPECT_EQ(p.m_y, -2.5);
  // Writing past the last row is ignored and does not grow the buffer.
  m.SetVertex(5, 1.0f, 1.0f);
  EXPECT_EQ(m.GetVertexCount(), 2);
}

TEST(Mesh2Df, BoundsAndScalingToTheUnitSquare) {
  Mesh2Df empty;
  RangeR12D r(0, 4, 1, 3);
  // On an empty mesh the two similar methods part ways: GetBoundingRect leaves the given range
  // untouched, while GetBoundingRectangle empties it.
  empty.GetBoundingRect(r);
  EXPECT_DOUBLE_EQ(r.m_x.GetMax(), 4);
  empty.GetBoundingRectangle(r);
  EXPECT_TRUE(r.IsEmpty());

  Mesh2Df m;
  m.CreateBasicRectangle();
  m.SetVertex(1, 2.0f, 0.0f);
  m.SetVertex(2, 2.0f, 1.0f);
  m.GetBoundingRect(r);
  EXPECT_DOUBLE_EQ(r.m_x.GetMin(), 0);
  EXPECT_DOUBLE_EQ(r.m_x.GetMax(), 2);
  EXPECT_DOUBLE_EQ(r.m_y.GetMax(), 1);
  // Each axis is scaled by its own extent: x runs from 0 to 2 and is halved, y already spans 0 to
  // 1 and stays. Proportions are therefore not kept.
  m.ScaleToUnitary();
  EXPECT_EQ(Vertices(m), (std::vector<std::array<float, 2>>{{{0, 0}}, {{1, 0}}, {{1, 1}}, {{0, 1}}}));
}

TEST(Mesh2Df, RotateAboutCentre) {
  Mesh2Df m;
  m.CreateBasicRectangle();
  // A positive angle turns counterclockwise about the given centre. Corner (0, 0) lies at (-0.5,
  // -0.5) from it, turns to (0.5, -0.5) and ends at (1, 0). The comparison allows 1e-6 for float
  // rounding.
  m.Rotate(1.570796326794895, 0.5, 0.5);
  const auto v = Vertices(m);
  const float expected[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(v[i][0], expected[i][0], 1e-6) << i;
    EXPECT_NEAR(v[i][1], expected[i][1], 1e-6) << i;
  }
}

TEST(Mesh2Df, DebugPrint) {
  std::vector<std::string> texts;
  // The sink writes into a local vector by reference, so the previous one must be put back before
  // this test returns. That is done ahead of the first ASSERT, which would leave the function
  // early on failure.
  const auto before = SetDebugOutputSink([&](std::string_view t) { texts.emplace_back(t); });
  Mesh2Df m;
  m.CreateBasicRectangle();
  m.expanded = true;
  m.Pr();
  int dummy = 0;
  m.freeRef = &dummy;
  m.Pr();
  SetDebugOutputSink(before);
  // Each Pr call sends two texts, a heading with the address and state and then the body, so the
  // headings are at 0 and 2.
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].rfind("Mesh2Df 0x", 0), 0u);
  EXPECT_EQ(texts[0].substr(texts[0].size() - 9), "Expanded ");
  // The expanded flag is still set on the second call, yet the heading now ends with "Free "
  // because freeRef is no longer null.
  EXPECT_EQ(texts[2].substr(texts[2].size() - 5), "Free ");
  EXPECT_EQ(texts[1],
            "Simpl Count : 2  Vert Count: 4 Verticies:\n"
            "    0.00       0.00 \n    1.00       0.00 \n    1.00       1.00 \n    0.00       1.00 \n"
            "Simplexes:\n0   1  2\n0   2  3\n");
}
