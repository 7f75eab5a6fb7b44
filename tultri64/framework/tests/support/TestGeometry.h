// Geometries and triangulators the triangulation library's tests share: a
// geometry of any type string with a set box, a surface triangulator that
// counts its builds and can be made to fail, a view that hands out a
// triangulator, and a counted life for checking releases.
#pragma once

#include <Standard_Failure.hxx>

#include <string>

#include "geometry/base/GeometryException.h"
#include "tulgme64/Geometry.h"
#include "tultri64/Triangulator.h"

namespace tritest {

using namespace OVO_NS;

class TypedGeometry : public Geometry {
 public:
  explicit TypedGeometry(std::string type, bool empty = false) : m_type(std::move(type)), m_bEmpty(empty) { SetModifiedNow(); }
  const char* GetType() const override { return m_type.c_str(); }
  int GetDimension() const override { return m_bEmpty ? eDimNone : eDimSurfaces; }
  bool IsEmpty() const override { return m_bEmpty; }
  bool GetBox(SMat& lo, SMat& hi) const override {
    if (!m_bHasBox) return false;
    lo = m_lo;
    hi = m_hi;
    return true;
  }
  void SetBox(const SMat& lo, const SMat& hi) {
    m_lo = lo, m_hi = hi, m_bHasBox = true;
  }
  bool Is(const char* name, Dictionary*) override { return name && std::string(name) == "Known"; }

 private:
  std::string m_type;
  bool m_bEmpty;
  bool m_bHasBox = false;
  SMat m_lo, m_hi;
};

// Counts the live instances of a class.
struct LifeCount {
  static inline int alive = 0;
};

class CountingTriangulator : public SurfaceTriangulator {
 public:
  enum EFail { eFailNone, eFailGeometryException, eFailOcc, eFailStd };
  explicit CountingTriangulator(Geometry* g, EFail fail = eFailNone, int triangles = 0)
      : SurfaceTriangulator(g), m_eFail(fail), m_nTriangles(triangles) {
    ++LifeCount::alive;
  }
  ~CountingTriangulator() override { --LifeCount::alive; }
  void MergeMeshPrimary(Mesh* target) override {
    ++m_nBuilds;
    if (m_eFail == eFailGeometryException) throw new GeometryException("geometry failure");
    if (m_eFail == eFailOcc) throw Standard_Failure("occ failure");
    if (m_eFail == eFailStd) throw std::runtime_error("std failure");
    for (int i = 0; i < m_nTriangles; ++i) {
      auto* a = new Vertex(i, 0, 0);
      auto* b = new Vertex(i + 1, 0, 0);
      auto* c = new Vertex(i, 1, 0);
      target->AddVertex(a);
      target->AddVertex(b);
      target->AddVertex(c);
      target->AddTriangle(a, b, c);
    }
  }
  void SetIncremental(bool on) { m_bIncrementalMesh = on; }
  int m_nBuilds = 0;

 private:
  EFail m_eFail;
  int m_nTriangles;
};

// A view that answers the triangulator request with the triangulator it
// was given, recording the request.
class FakeView : public TulObject {
 public:
  using TulObject::Execute;
  bool Execute(OpC& op) override {
    m_last = op;
    if (!m_pTriangulator) return false;
    op.m_pResult = m_pTriangulator;
    return true;
  }
  Triangulator* m_pTriangulator = nullptr;
  OpC m_last;
};

}  // namespace tritest
