// Mesh2Df: the 2D mesh of float vertices: vertices, bounding boxes, the basic
// rectangle, rotation and scaling.
#include "geometry/grids/Mesh2Df.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "platform/kernel.h"

// Reads and writes vertex rows as two packed floats, and builds bounds, rotation and unit scaling
// on that. The class adds no data: vertices and triangles live in the two base-class buffers, and
// a row is touched here only after its size is known to hold 8 bytes. Vertices must exist before
// the triangle buffer is made, because their count picks the index width.
OVO_NAMESPACE_BEGIN

namespace {
constexpr int kPrintedRows = 20;

// x and y keep the caller's values when the row is null, so callers preset them. Copying bytes
// avoids any demand on the row's alignment.
bool ReadXY(const BYTE* row, float& x, float& y) {
  if (row == nullptr) return false;
  std::memcpy(&x, row, sizeof x);
  std::memcpy(&y, row + sizeof x, sizeof y);
  return true;
}

void WriteXY(BYTE* row, float x, float y) {
  if (row == nullptr) return;
  std::memcpy(row, &x, sizeof x);
  std::memcpy(row + sizeof x, &y, sizeof y);
}
}  // namespace

Mesh2Df::Mesh2Df() {
  vertexBuffer.SetRowSize(kVertexRow);
}

// Copy leaves freeRef and the texel map alone, so the clone starts without either, unlike an
// object made by the copy constructor.
std::unique_ptr<Mesh2Df> Mesh2Df::Clone() const {
  auto copy = std::make_unique<Mesh2Df>();
  copy->Copy(*this);
  return copy;
}

// The width check follows the allocation because it reads the new count: 65,536 vertices turn
// existing 16-bit triangle rows into 32-bit ones.
bool Mesh2Df::CreateVertexBuffer(int n) {
  vertexBuffer.SetRowSize(kVertexRow);
  const bool ok = vertexBuffer.Allocate(n);
  FitIndexWidthToVertices();
  return ok;
}

void Mesh2Df::SetVertex(int i, float x, float y) {
  if (vertexBuffer.GetRowSize() < kVertexRow) return;
  WriteXY(vertexBuffer.GetRow(i), x, y);
}

void Mesh2Df::SetVertex(int i, const Point2D& p) {
  SetVertex(i, static_cast<float>(p.m_x), static_cast<float>(p.m_y));
}

void Mesh2Df::GetVertex(int i, Point2D& p) const {
  float x = 0, y = 0;
  if (vertexBuffer.GetRowSize() < kVertexRow || !ReadXY(vertexBuffer.GetRow(i), x, y)) return;
  p.Set(static_cast<double>(x), static_cast<double>(y));
}

// An empty mesh must return before the call below, which would empty the caller's range.
void Mesh2Df::GetBoundingRect(RangeR12D& range) const {
  if (GetVertexCount() == 0) return;
  GetBoundingRectangle(range);
}

void Mesh2Df::GetBoundingRectangle(RangeR12D& range) const {
  range.SetEmpty();
  if (vertexBuffer.GetRowSize() < kVertexRow) return;
  const int n = GetVertexCount();
  for (int i = 0; i < n; ++i) {
    float x = 0, y = 0;
    ReadXY(vertexBuffer.GetRow(i), x, y);
    range.Include(static_cast<double>(x), static_cast<double>(y));
  }
}

void Mesh2Df::CreateBasicRectangle() {
  CreateVertexBuffer(4);
  SetVertex(0, 0.0f, 0.0f);
  SetVertex(1, 1.0f, 0.0f);
  SetVertex(2, 1.0f, 1.0f);
  SetVertex(3, 0.0f, 1.0f);
  // This must follow CreateVertexBuffer: with 4 vertices the rows become 16-bit. Both triangles
  // share the diagonal 0-2 and turn the same way round.
  CreateSimplexBufferAuto(2);
  SetSimplex(0, 0, 1, 2);
  SetSimplex(1, 0, 2, 3);
}

// The turn is computed in double, but each result is stored as float, so repeated rotations add up
// rounding.
void Mesh2Df::Rotate(double angle, const Point2D& centre) {
  const int n = GetVertexCount();
  for (int i = 0; i < n; ++i) {
    Point2D p;
    GetVertex(i, p);
    p.Rotate(angle, centre);
    SetVertex(i, p);
  }
}

void Mesh2Df::Rotate(double angle, double cx, double cy) {
  Rotate(angle, Point2D(cx, cy));
}

void Mesh2Df::ScaleToUnitary() {
  if (GetVertexCount() == 0 || vertexBuffer.GetRowSize() < kVertexRow) return;
  RangeR12D box;
  // The bounds are taken once, before any vertex moves, so every vertex is mapped from the same
  // box. A mesh 4 wide and 2 high comes out 1 by 1, so proportions are not kept.
  GetBoundingRect(box);
  RangeR12D unit(0.0, 1.0);
  const int n = GetVertexCount();
  for (int i = 0; i < n; ++i) {
    BYTE* row = vertexBuffer.GetRow(i);
    float fx = 0, fy = 0;
    ReadXY(row, fx, fy);
    double x = fx, y = fy;
    box.Map(x, y, unit);
    WriteXY(row, static_cast<float>(x), static_cast<float>(y));
  }
}

void Mesh2Df::Pr() const {
  char buf[160];
  const auto low = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this) & 0xFFFFFFFFu);
  std::snprintf(buf, sizeof buf, "Mesh2Df %#8x ", low);
  std::string head = buf;
  // A mesh with freeRef set prints as Free even when it is also expanded.
  if (freeRef != nullptr)
    head += "Free ";
  else if (expanded)
    head += "Expanded ";
  OutputDebugStringA(head.c_str());

  const int vertices = GetVertexCount();
  const int simplexes = GetSimplexCount();
  std::snprintf(buf, sizeof buf, "Simpl Count : %d  Vert Count: %d Verticies:\n", simplexes, vertices);
  std::string body = buf;
  // The row size is tested in the loop condition, so rows too narrow for two floats print no
  // vertices while the triangles are still listed.
  for (int i = 0; i < vertices && i < kPrintedRows && vertexBuffer.GetRowSize() >= kVertexRow; ++i) {
    float x = 0, y = 0;
    ReadXY(vertexBuffer.GetRow(i), x, y);
    std::snprintf(buf, sizeof buf, "%8.2f   %8.2f \n", static_cast<double>(x), static_cast<double>(y));
    body += buf;
  }
  body += "Simplexes:\n";
  for (int i = 0; i < simplexes && i < kPrintedRows; ++i) {
    std::snprintf(buf, sizeof buf, "%d   %d  %d\n", static_cast<int>(GetVertexIndex(i, 0)),
                  static_cast<int>(GetVertexIndex(i, 1)), static_cast<int>(GetVertexIndex(i, 2)));
    body += buf;
  }
  OutputDebugStringA(body.c_str());
}

OVO_NAMESPACE_END
