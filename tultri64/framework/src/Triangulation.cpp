// The result classes: strip styles and colours, clearing and counting.
#include "tultri64/Triangulation.h"

#include <utility>

// Gives the sampled-curve and surface result classes value semantics over parts they own through
// raw pointers. Copying duplicates each strip, patch and style, so two results don't share one.
// Assignment builds the duplicates first, then frees the old parts and takes over the new ones.
// Clearing deletes the parts before emptying the list that named them.
OVO_NAMESPACE_BEGIN

CurveSamplingLinkedStrip::CurveSamplingLinkedStrip(const CurveSamplingLinkedStrip& other)
    : LinkedTriangulation(other), m_points(other.m_points), m_pStyle(other.m_pStyle ? new StripStyle(*other.m_pStyle) : nullptr) {}

CurveSamplingLinkedStrip& CurveSamplingLinkedStrip::operator=(const CurveSamplingLinkedStrip& other) {
  if (this == &other) return *this;
  LinkedTriangulation::operator=(other);
  m_points = other.m_points;
  // The new style is made before the old one is deleted, so a failed allocation leaves m_pStyle
  // pointing at a live object. A source without a style leaves this strip without one.
  StripStyle* style = other.m_pStyle ? new StripStyle(*other.m_pStyle) : nullptr;
  delete m_pStyle;
  m_pStyle = style;
  return *this;
}

CurveSamplingLinkedStrip::~CurveSamplingLinkedStrip() { delete m_pStyle; }

// The style is made on first need, so a null m_pStyle means none was ever set or copied. The strip
// keeps ownership, and a later assignment to the strip deletes the object returned here.
StripStyle* CurveSamplingLinkedStrip::EnsureStyle() {
  if (!m_pStyle) m_pStyle = new StripStyle;
  return m_pStyle;
}

void CurveSamplingLinkedStrip::SetColor(float r, float g, float b, float a) {
  StripStyle* s = EnsureStyle();
  s->m_color[0] = r;
  s->m_color[1] = g;
  s->m_color[2] = b;
  s->m_color[3] = a;
}

namespace {
// Copies the elements, not just the pointers, and the caller owns them. Each element is
// dereferenced, so the list must hold no null.
template <class T>
std::vector<T*> CopyAll(const std::vector<T*>& from) {
  std::vector<T*> to;
  to.reserve(from.size());
  for (const T* e : from) to.push_back(new T(*e));
  return to;
}
}  // namespace

CurveSampling::CurveSampling(const CurveSampling& other) : Triangulation(other), m_strips(CopyAll(other.m_strips)) {}

CurveSampling& CurveSampling::operator=(const CurveSampling& other) {
  if (this == &other) return *this;
  std::vector<CurveSamplingLinkedStrip*> strips = CopyAll(other.m_strips);
  // Clear must come before m_strips is overwritten, since the vector would drop its pointers
  // without deleting the strips.
  Clear();
  Triangulation::operator=(other);
  m_strips = std::move(strips);
  return *this;
}

SurfaceTriangulation::SurfaceTriangulation(const SurfaceTriangulation& other)
    : Triangulation(other), m_patches(CopyAll(other.m_patches)), m_bVertexColors(other.m_bVertexColors) {}

SurfaceTriangulation& SurfaceTriangulation::operator=(const SurfaceTriangulation& other) {
  if (this == &other) return *this;
  std::vector<PatchTriangulation*> patches = CopyAll(other.m_patches);
  Clear();
  Triangulation::operator=(other);
  m_patches = std::move(patches);
  m_bVertexColors = other.m_bVertexColors;
  return *this;
}

void CurveSampling::Clear() {
  for (CurveSamplingLinkedStrip* s : m_strips) delete s;
  m_strips.clear();
}

int CurveSampling::GetTotalPointCount() const {
  int n = 0;
  for (const CurveSamplingLinkedStrip* s : m_strips) n += s->GetPointCount();
  return n;
}

// m_bVertexColors keeps its value here; only assignment replaces it.
void SurfaceTriangulation::Clear() {
  for (PatchTriangulation* p : m_patches) delete p;
  m_patches.clear();
}

OVO_NAMESPACE_END
