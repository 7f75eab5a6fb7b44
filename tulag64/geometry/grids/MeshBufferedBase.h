// A compact triangle mesh held in two row buffers: vertex rows of a size the
// owner chooses, and simplex rows of three vertex indices, 16 or 32 bits
// wide. Adds a map from outside vertex objects to texel indices, XML
// persistence ("BV", "BS"), merging, index shifting and the removal of
// vertices that no triangle uses.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/afxcoll.h"
#include "platform/wintypes.h"
#include "tulbl64/bits.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class PCExBase;

// Index width. The width of the simplex indices is the width of the simplex
// rows: 6-byte rows hold 16-bit indices, 12-byte rows 32-bit ones; every
// reader and writer follows it. The rows are widened to 32 bits
//  - when the vertex count reaches 65,536 (AddVerticies, Merge, loading of
//    the vertices, Mesh2Df::CreateVertexBuffer), and
//  - before an index above 65,535 would be written into a 16-bit row.
// They are narrowed only where a buffer is made for the current vertex count
// (CreateSimplexBufferAuto, loading of "BS").
class MeshBufferedBase {
 public:
  using VtxToTexelMap = std::map<const void*, DWORD>;

  static constexpr int kShortSimplexRow = 6;
  static constexpr int kLongSimplexRow = 12;
  // Vertex counts from this value on need 32-bit indices.
  static constexpr int kLongIndexCount = 65536;
  // The texel index answered for a vertex that has none.
  static constexpr DWORD kNoTexel = 0xFFFFFFFFu;
  // The renumbering entry of a removed vertex.
  static constexpr DWORD kRemovedVertex = 0xFFFFFFFFu;

  MeshBufferedBase();
  // Copies both buffers and both flag fields; the copy gets its own copy of
  // the texel map.
  MeshBufferedBase(const MeshBufferedBase& other);
  ~MeshBufferedBase();
  // An independent copy: both buffers, both flag fields and a copy of the
  // other's texel map (the former map is freed).
  MeshBufferedBase& operator=(const MeshBufferedBase& other);

  // Both buffers (taking the other's row sizes) and the expanded flag; the
  // texel map and freeRef stay as they are.
  void Copy(const MeshBufferedBase& other);
  void Clear();
  void RemoveAll();
  void RemoveAllSimplexes();
  bool RemoveSimplex(int i);

  // n simplex rows of 32-bit indices.
  bool CreateSimplexBuffer(int n);
  // n simplex rows of 16-bit indices when shortIndex, else 32-bit.
  bool CreateSimplexBuffer(bool shortIndex, int n);
  // n simplex rows in the width that the current vertex count needs.
  bool CreateSimplexBufferAuto(int n);

  // One row per list entry, in list order, copied from the entry's first
  // row-size bytes (null entries give zeroed rows).
  void AddVerticies(const CPtrList& list);
  void AddSimplexes(const CPtrList& list);

  int GetVertexCount() const { return vertexBuffer.GetRowCount(); }
  int GetSimplexCount() const { return simplexBuffer.GetRowCount(); }
  // No simplex (vertices are not counted).
  bool IsEmpty() const { return GetSimplexCount() == 0; }
  bool IsInRange(int i) const { return i >= 0 && i < GetSimplexCount(); }
  bool IsInRangeVtx(int i) const { return i >= 0 && i < GetVertexCount(); }

  // Width of the simplex rows' indices in bytes: 2 or 4.
  int GetIndexSize() const { return simplexBuffer.GetRowSize() / 3; }
  bool IsShortIndex() const { return simplexBuffer.GetRowSize() < kLongSimplexRow; }
  // The width that numbering the vertices needs.
  int GetVertexIdxSize() const { return IsVertexShortIndex() ? 2 : 4; }
  bool IsVertexShortIndex() const { return GetVertexCount() < kLongIndexCount; }
  // The width that numbering the simplexes needs.
  int GetSimplexIdxSize() const { return IsSimplexShortIndex() ? 2 : 4; }
  bool IsSimplexShortIndex() const { return GetSimplexCount() < kLongIndexCount; }

  // Index k (0-2) of simplex i in the row width; 0 when row i or index k does
  // not exist.
  DWORD GetVertexIndex(int i, int k) const;
  // The same read with the width given; 0 as well when that width does not
  // fit the row.
  DWORD GetVertexIndex(int i, int k, bool shortIndex) const;
  // The three indices of simplex i; false (out unchanged) without row i.
  bool GetSimplexIndecies(int i, DWORD out[3]) const;
  // Write the indices of simplex i; nothing (false) without row i or for k
  // outside 0-2. 16-bit rows are widened first when an index needs it.
  bool SetSimplex(int i, DWORD a, DWORD b, DWORD c);
  bool SetVertexRef(int i, int k, DWORD v);

  // Vertex row i, null when it does not exist.
  float* GetVertexData(int i);
  const float* GetVertexData(int i) const;
  BYTE* GetVertexDataByte(int i) { return vertexBuffer.GetRow(i); }
  const BYTE* GetVertexDataByte(int i) const { return vertexBuffer.GetRow(i); }
  // The vertex row that index k of simplex i names; null when either does
  // not exist.
  float* GetVertexData(int i, int k);
  // Simplex row 0: the raw index array (null without simplexes).
  void* GetSimplexIndexData() { return simplexBuffer.GetRow(0); }

  // Adds shift to every index of the simplex rows from `from` on (32-bit
  // arithmetic; 16-bit rows are widened when a result needs it).
  void ShiftIndecies(int shift, int from);
  // Appends the other mesh's vertices and triangles, renumbered. Nothing when
  // the other has no simplex; false (nothing changed) when the vertex rows
  // differ in size. The result is 16-bit only when both sides are 16-bit
  // and the joint vertex count allows it.
  bool Merge(const MeshBufferedBase& other);
  // Drops the vertices that no simplex names and renumbers the indices.
  // Returns the old-to-new table of the former vertex count (entries of
  // removed vertices are kRemovedVertex), null without vertices. Indices at or
  // beyond the vertex count are left as they stand.
  std::unique_ptr<DWORD[]> RemoveUnusedVerticies();

  // The texel map; with create an empty one is made when there is none.
  VtxToTexelMap* GetMapVtxToTexelInd(bool create);
  // kNoTexel without a map or entry.
  DWORD GetVertexIndexFromMap(const void* vertex) const;
  void ClearVtxToTexelIndMap();

  // Children "BV" (vertex buffer) and "BS" (simplex buffer, always stored
  // with 32-bit indices). Loading reads whichever of the two is present and
  // gives the simplex rows the width of the loaded vertex count. The mesh is
  // taken over only when it is consistent as a whole; otherwise it stays as
  // it was and the answer is false: a malformed "BV" or "BS", vertex rows of
  // another size than the mesh's own, simplex rows other than 12 bytes, or
  // a triangle (loaded, or kept when only "BV" is present) that names a
  // vertex at or beyond the vertex count.
  bool PersistXML(PCExBase& pc);

  // Debug print; the base prints nothing.
  void Pr() const {}

  BufferBase vertexBuffer;
  BufferBase simplexBuffer;
  bool expanded = false;
  void* freeRef = nullptr;

 protected:
  // Widens 16-bit simplex rows to 32 bits, keeping the indices.
  void WidenSimplexes();
  // Widens the simplex rows when the vertex count needs 32-bit indices.
  void FitIndexWidthToVertices();

 private:
  std::unique_ptr<VtxToTexelMap> vtxToTexelMap;
};

OVO_NAMESPACE_END
