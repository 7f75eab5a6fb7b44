// MeshBufferedBase: vertex and simplex buffers, their rows and indices, the
// texel map, copies and the archive form.
#include "geometry/grids/MeshBufferedBase.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tulbl64/persist.h"

// Keeps a triangle mesh in two byte-row buffers and holds the index width in step with the vertex
// count. The size of a simplex row is the only record of its width, so widening replaces the whole
// simplex buffer and row pointers must be fetched afterwards. Writers widen before they store,
// since the raw writer cuts an index to 16 bits without notice. Merging appends both buffers and
// then shifts the new indices, while loading builds temporaries and swaps them in last.
OVO_NAMESPACE_BEGIN

namespace {
constexpr int kDefaultVertexRow = 8;
constexpr DWORD kShortMax = 0xFFFFu;

// Index k of a row in the given width; the caller has checked the row size.
DWORD ReadRaw(const BYTE* row, int k, bool shortIndex) {
  if (shortIndex) {
    std::uint16_t v = 0;
    std::memcpy(&v, row + 2 * k, sizeof v);
    return v;
  }
  std::uint32_t v = 0;
  std::memcpy(&v, row + 4 * k, sizeof v);
  return v;
}

// The 16-bit form keeps only the low half, so 65,536 would be stored as 0. Callers must widen the
// rows or check the range first.
void WriteRaw(BYTE* row, int k, bool shortIndex, DWORD v) {
  if (shortIndex) {
    const auto s = static_cast<std::uint16_t>(v & kShortMax);
    std::memcpy(row + 2 * k, &s, sizeof s);
  } else {
    const std::uint32_t l = v;
    std::memcpy(row + 4 * k, &l, sizeof l);
  }
}

// A buffer of 16-bit simplex rows rewritten as 32-bit rows with the same
// indices. Rows of any other size below 12 bytes hold no usable index and
// are dropped.
void WidenRows(BufferBase& b) {
  const int rs = b.GetRowSize();
  if (rs >= MeshBufferedBase::kLongSimplexRow) return;
  if (rs != MeshBufferedBase::kShortSimplexRow) {
    b.SetRowSize(MeshBufferedBase::kLongSimplexRow);
    return;
  }
  const int n = b.GetRowCount();
  // The rows are rebuilt in a second buffer because the old ones are still being read. The final
  // move frees the old storage, so row pointers taken earlier are no longer valid.
  BufferBase wide(MeshBufferedBase::kLongSimplexRow);
  wide.Allocate(n);
  for (int i = 0; i < n; ++i) {
    const BYTE* src = b.GetRow(i);
    BYTE* dst = wide.GetRow(i);
    for (int k = 0; k < 3; ++k) WriteRaw(dst, k, false, ReadRaw(src, k, true));
  }
  b = std::move(wide);
}

bool HasIndexRows(const BufferBase& b) {
  return b.GetRowSize() == MeshBufferedBase::kShortSimplexRow || b.GetRowSize() == MeshBufferedBase::kLongSimplexRow;
}

// Every index of the simplex rows (in their row width) names one of n
// vertices. Rows that hold no index (of another size) have none to check.
bool IndicesBelow(const BufferBase& b, DWORD n) {
  if (!HasIndexRows(b)) return true;
  const bool shortIndex = b.GetRowSize() == MeshBufferedBase::kShortSimplexRow;
  for (int i = 0; i < b.GetRowCount(); ++i)
    for (int k = 0; k < 3; ++k)
      if (ReadRaw(b.GetRow(i), k, shortIndex) >= n) return false;
  return true;
}
}  // namespace

MeshBufferedBase::MeshBufferedBase() : vertexBuffer(kDefaultVertexRow), simplexBuffer(kLongSimplexRow) {}

// The map is cloned, so later changes to one mesh's map do not reach the other. freeRef is copied
// as a plain pointer, and both meshes then hold the same value.
MeshBufferedBase::MeshBufferedBase(const MeshBufferedBase& other)
    : vertexBuffer(other.vertexBuffer),
      simplexBuffer(other.simplexBuffer),
      expanded(other.expanded),
      freeRef(other.freeRef),
      vtxToTexelMap(other.vtxToTexelMap ? std::make_unique<VtxToTexelMap>(*other.vtxToTexelMap) : nullptr) {}

MeshBufferedBase::~MeshBufferedBase() {
  ClearVtxToTexelIndMap();
}

// Copy handles the buffers and the expanded flag but skips freeRef and the map, so those two are
// added here.
MeshBufferedBase& MeshBufferedBase::operator=(const MeshBufferedBase& other) {
  if (&other == this) return *this;
  Copy(other);
  freeRef = other.freeRef;
  vtxToTexelMap = other.vtxToTexelMap ? std::make_unique<VtxToTexelMap>(*other.vtxToTexelMap) : nullptr;
  return *this;
}

void MeshBufferedBase::Copy(const MeshBufferedBase& other) {
  if (&other == this) return;
  vertexBuffer.Copy(other.vertexBuffer, 0);
  simplexBuffer.Copy(other.simplexBuffer, 0);
  expanded = other.expanded;
}

void MeshBufferedBase::Clear() {
  vertexBuffer.Clear();
  simplexBuffer.Clear();
}

void MeshBufferedBase::RemoveAll() {
  simplexBuffer.SetRowCount(0);
  vertexBuffer.SetRowCount(0);
}

void MeshBufferedBase::RemoveAllSimplexes() {
  simplexBuffer.SetRowCount(0);
}

// Only the triangle goes. Its vertices stay, even if nothing else names them, until
// RemoveUnusedVerticies is called.
bool MeshBufferedBase::RemoveSimplex(int i) {
  return simplexBuffer.RemoveRow(i);
}

bool MeshBufferedBase::CreateSimplexBuffer(int n) {
  return CreateSimplexBuffer(false, n);
}

bool MeshBufferedBase::CreateSimplexBuffer(bool shortIndex, int n) {
  simplexBuffer.SetRowSize(shortIndex ? kShortSimplexRow : kLongSimplexRow);
  return simplexBuffer.Allocate(n);
}

// The width is decided from the vertex count at this moment, so create the vertices first: 65,535
// vertices give 6-byte rows, 65,536 give 12-byte rows.
bool MeshBufferedBase::CreateSimplexBufferAuto(int n) {
  return CreateSimplexBuffer(IsVertexShortIndex(), n);
}

void MeshBufferedBase::AddVerticies(const CPtrList& list) {
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) vertexBuffer.AddRow(list.GetNext(pos));
  // One check after the whole list is enough, because adding vertices does not change any index
  // already stored.
  FitIndexWidthToVertices();
}

// Entries are taken as raw rows, so their indices must already have the buffer's current width:
// three 16-bit values for 6-byte rows, three 32-bit values for 12-byte rows. The indices are not
// compared with the vertex count.
void MeshBufferedBase::AddSimplexes(const CPtrList& list) {
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) simplexBuffer.AddRow(list.GetNext(pos));
}

DWORD MeshBufferedBase::GetVertexIndex(int i, int k) const {
  return GetVertexIndex(i, k, IsShortIndex());
}

DWORD MeshBufferedBase::GetVertexIndex(int i, int k, bool shortIndex) const {
  const BYTE* row = simplexBuffer.GetRow(i);
  const int width = shortIndex ? 2 : 4;
  // The end of the index must lie inside the row: for k = 2 that is byte 6 with 16-bit indices and
  // byte 12 with 32-bit ones. The answer 0 is also a valid index, so callers that must tell the
  // two apart check the range first.
  if (row == nullptr || k < 0 || k > 2 || (k + 1) * width > simplexBuffer.GetRowSize()) return 0;
  return ReadRaw(row, k, shortIndex);
}

bool MeshBufferedBase::GetSimplexIndecies(int i, DWORD out[3]) const {
  if (!IsInRange(i)) return false;
  for (int k = 0; k < 3; ++k) out[k] = GetVertexIndex(i, k);
  return true;
}

bool MeshBufferedBase::SetSimplex(int i, DWORD a, DWORD b, DWORD c) {
  if (!IsInRange(i)) return false;
  // A single large index widens every row, not just this one: storing 70,000 turns all 6-byte rows
  // into 12-byte rows.
  if (IsShortIndex() && std::max({a, b, c}) > kShortMax) WidenSimplexes();
  if (!HasIndexRows(simplexBuffer)) return false;
  // The row and the width are read only now, because widening may have just replaced the buffer.
  BYTE* row = simplexBuffer.GetRow(i);
  const bool shortIndex = IsShortIndex();
  WriteRaw(row, 0, shortIndex, a);
  WriteRaw(row, 1, shortIndex, b);
  WriteRaw(row, 2, shortIndex, c);
  return true;
}

bool MeshBufferedBase::SetVertexRef(int i, int k, DWORD v) {
  if (!IsInRange(i) || k < 0 || k > 2) return false;
  if (IsShortIndex() && v > kShortMax) WidenSimplexes();
  if (!HasIndexRows(simplexBuffer)) return false;
  WriteRaw(simplexBuffer.GetRow(i), k, IsShortIndex(), v);
  return true;
}

float* MeshBufferedBase::GetVertexData(int i) {
  return reinterpret_cast<float*>(vertexBuffer.GetRow(i));
}

const float* MeshBufferedBase::GetVertexData(int i) const {
  return reinterpret_cast<const float*>(vertexBuffer.GetRow(i));
}

float* MeshBufferedBase::GetVertexData(int i, int k) {
  if (!IsInRange(i) || k < 0 || k > 2) return nullptr;
  const DWORD v = GetVertexIndex(i, k);
  // The comparison is made unsigned, before the cast to int, so an index such as 0xFFFFFFFF is
  // refused here and does not become a negative row number.
  if (v >= static_cast<DWORD>(GetVertexCount())) return nullptr;
  return GetVertexData(static_cast<int>(v));
}

void MeshBufferedBase::ShiftIndecies(int shift, int from) {
  if (shift == 0) return;
  if (from < 0) from = 0;
  const int n = GetSimplexCount();
  if (from >= n || !HasIndexRows(simplexBuffer)) return;
  // A negative shift becomes its 32-bit complement and works by wraparound: for -3, index 10 plus
  // 0xFFFFFFFD gives 7. Index 2 would give 0xFFFFFFFF, which counts as not fitting 16 bits.
  const auto delta = static_cast<DWORD>(shift);
  if (IsShortIndex()) {
    // This pass only tests and writes nothing, so the buffer is widened before the first index
    // changes and no row is shifted twice.
    bool fits = true;
    for (int i = from; i < n && fits; ++i)
      for (int k = 0; k < 3 && fits; ++k) fits = GetVertexIndex(i, k) + delta <= kShortMax;
    if (!fits) WidenSimplexes();
  }
  const bool shortIndex = IsShortIndex();
  for (int i = from; i < n; ++i) {
    BYTE* row = simplexBuffer.GetRow(i);
    for (int k = 0; k < 3; ++k) WriteRaw(row, k, shortIndex, ReadRaw(row, k, shortIndex) + delta);
  }
}

// Appends the other mesh and renumbers its triangles. With 4 vertices and 2 triangles here, an
// added triangle (0,1,2) lands in row 2 and becomes (4,5,6).
bool MeshBufferedBase::Merge(const MeshBufferedBase& other) {
  if (other.IsEmpty()) return true;
  if (other.vertexBuffer.GetRowSize() != vertexBuffer.GetRowSize() || !HasIndexRows(other.simplexBuffer)) return false;
  // Work on copies: the other mesh may be this one.
  BufferBase vertices(other.vertexBuffer);
  BufferBase simplexes(other.simplexBuffer);
  // The sum is formed in 64 bits so that two large counts cannot overflow int before the
  // comparison.
  const long long joint = static_cast<long long>(GetVertexCount()) + vertices.GetRowCount();
  // One long side, or a joint count of 65,536 or more, makes both sides long. The two simplex
  // buffers must have equal row sizes before they are joined.
  const bool longIndex = !IsShortIndex() || simplexes.GetRowSize() == kLongSimplexRow || joint >= kLongIndexCount;
  if (longIndex) {
    WidenSimplexes();
    WidenRows(simplexes);
  }
  const int vertexBefore = vertexBuffer.Merge(vertices);
  const int simplexBefore = simplexBuffer.Merge(simplexes);
  // Only the appended rows are shifted, starting at the former triangle count. The indices already
  // here stay right because the new vertices come after the old ones.
  ShiftIndecies(vertexBefore, simplexBefore);
  return true;
}

// Works in three passes: mark the vertices in use, close the gaps in place, then renumber the
// triangles. With 5 vertices of which 0, 2 and 4 are used, the table reads 0, removed, 1, removed,
// 2. A mesh without triangles loses all its vertices.
std::unique_ptr<DWORD[]> MeshBufferedBase::RemoveUnusedVerticies() {
  const int n = GetVertexCount();
  if (n == 0) return nullptr;
  const int simplexes = GetSimplexCount();
  const auto count = static_cast<DWORD>(n);
  std::vector<bool> used(static_cast<size_t>(n), false);
  for (int i = 0; i < simplexes; ++i)
    for (int k = 0; k < 3; ++k) {
      const DWORD v = GetVertexIndex(i, k);
      if (v < count) used[v] = true;
    }

  auto table = std::make_unique<DWORD[]>(static_cast<size_t>(n));
  const int rs = vertexBuffer.GetRowSize();
  int kept = 0;
  for (int v = 0; v < n; ++v) {
    if (!used[static_cast<size_t>(v)]) {
      table[static_cast<size_t>(v)] = kRemovedVertex;
      continue;
    }
    table[static_cast<size_t>(v)] = static_cast<DWORD>(kept);
    // kept never exceeds v, so a row moves only towards the front, onto a place whose content has
    // already been moved or dropped.
    if (kept != v) std::memmove(vertexBuffer.GetRow(kept), vertexBuffer.GetRow(v), static_cast<size_t>(rs));
    ++kept;
  }
  vertexBuffer.SetRowCount(kept);

  // The index width is not narrowed here, even if the remaining vertices would fit 16 bits.
  if (HasIndexRows(simplexBuffer)) {
    const bool shortIndex = IsShortIndex();
    for (int i = 0; i < simplexes; ++i) {
      BYTE* row = simplexBuffer.GetRow(i);
      DWORD idx[3];
      for (int k = 0; k < 3; ++k) idx[k] = ReadRaw(row, k, shortIndex);
      for (int k = 0; k < 3; ++k)
        if (idx[k] < count) WriteRaw(row, k, shortIndex, table[idx[k]]);
    }
  }
  return table;
}

// The mesh keeps ownership. The pointer is valid until the map is cleared, the mesh is assigned
// to, or it is destroyed.
MeshBufferedBase::VtxToTexelMap* MeshBufferedBase::GetMapVtxToTexelInd(bool create) {
  if (!vtxToTexelMap && create) vtxToTexelMap = std::make_unique<VtxToTexelMap>();
  return vtxToTexelMap.get();
}

DWORD MeshBufferedBase::GetVertexIndexFromMap(const void* vertex) const {
  if (!vtxToTexelMap) return kNoTexel;
  const auto it = vtxToTexelMap->find(vertex);
  return it == vtxToTexelMap->end() ? kNoTexel : it->second;
}

void MeshBufferedBase::ClearVtxToTexelIndMap() {
  vtxToTexelMap.reset();
}

void MeshBufferedBase::WidenSimplexes() {
  WidenRows(simplexBuffer);
}

// Works in one direction only: rows already 32-bit stay so when the vertex count is small. It must
// run after any change that can raise the count.
void MeshBufferedBase::FitIndexWidthToVertices() {
  if (!IsVertexShortIndex() && IsShortIndex()) WidenSimplexes();
}

// Each element that was opened is popped before any return, so the archive's position is restored
// on failure too. When storing, a failed "BV" does not stop "BS" from being written, but the
// answer is still false.
bool MeshBufferedBase::PersistXML(PCExBase& pc) {
  if (!pc.GetCurElem()) return false;
  bool ok = true;
  if (pc.IsStoring()) {
    if (pc.PersistElement("BV", true)) {
      ok = vertexBuffer.PersistXML(pc, true);
      pc.PopElement(false);
    } else {
      ok = false;
    }
    if (pc.PersistElement("BS", true)) {
      // The stored indices are 32-bit whatever the width in memory.
      BufferBase wide;
      BufferBase* stored = &simplexBuffer;
      // The widening is done on a copy, so saving does not change the width in memory.
      if (IsShortIndex()) {
        wide = simplexBuffer;
        WidenRows(wide);
        stored = &wide;
      }
      // The call stands before ok so that it runs even when the vertices have failed.
      ok = stored->PersistXML(pc, false) && ok;
      pc.PopElement(false);
    } else {
      ok = false;
    }
    return ok;
  }

  // Both buffers are read into temporaries and taken over only when the
  // whole mesh is consistent; anything refused leaves the mesh as it was.
  BufferBase vertices;
  const bool withVertices = static_cast<bool>(pc.PersistElement("BV", false));
  if (withVertices) {
    // The temporary starts with the mesh's own row size, and the size is compared again after
    // reading. A mesh whose row size is 0 accepts any size.
    vertices.SetRowSize(vertexBuffer.GetRowSize());
    const bool good = vertices.PersistXML(pc, true) &&
                      (vertexBuffer.GetRowSize() == 0 || vertices.GetRowSize() == vertexBuffer.GetRowSize());
    pc.PopElement(false);
    if (!good) return false;
  }
  // The triangles are checked against the vertices the mesh will have afterwards: the loaded ones,
  // or the present ones when "BV" is absent. This is a reference, so its last use must come before
  // the moves at the end.
  const BufferBase& newVertices = withVertices ? vertices : vertexBuffer;
  const auto vertexCount = static_cast<DWORD>(newVertices.GetRowCount());
  const bool shortVertices = vertexCount < static_cast<DWORD>(kLongIndexCount);

  BufferBase simplexes;
  const bool withSimplexes = static_cast<bool>(pc.PersistElement("BS", false));
  if (withSimplexes) {
    BufferBase read(kLongSimplexRow);
    const bool good = read.PersistXML(pc, true) && read.GetRowSize() == kLongSimplexRow;
    pc.PopElement(false);
    // The range check comes before the narrowing below, which makes the narrowing lossless: with
    // fewer than 65,536 vertices, each accepted index is at most 65,534.
    if (!good || !IndicesBelow(read, vertexCount)) return false;
    if (shortVertices) {
      const int n = read.GetRowCount();
      simplexes.SetRowSize(kShortSimplexRow);
      simplexes.Allocate(n);
      for (int i = 0; i < n; ++i) {
        const BYTE* src = read.GetRow(i);
        BYTE* dst = simplexes.GetRow(i);
        for (int k = 0; k < 3; ++k) WriteRaw(dst, k, true, ReadRaw(src, k, false));
      }
    } else {
      simplexes = std::move(read);
    }
  } else if (withVertices) {
    // The triangles stay: they must fit the new vertices.
    if (!IndicesBelow(simplexBuffer, vertexCount)) return false;
    simplexes = simplexBuffer;
    // Kept triangles are widened when the new vertex count needs it, but 32-bit rows are not
    // narrowed for a smaller one.
    if (!shortVertices) WidenRows(simplexes);
  }

  // All checks have passed by now, so both buffers change together. With neither element present
  // nothing is replaced and the answer is still true.
  if (withVertices) vertexBuffer = std::move(vertices);
  if (withVertices || withSimplexes) simplexBuffer = std::move(simplexes);
  return true;
}

OVO_NAMESPACE_END
