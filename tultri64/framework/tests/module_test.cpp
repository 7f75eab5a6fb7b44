// The triangulation module: start-up, the mesh request, refusals of the
// requests it does not serve, and the undoable state.
#include <gtest/gtest.h>

#include "support/TestGeometry.h"
#include "tulgme64/GeomModule.h"
#include "tultri64/TriangulationModule.h"

using namespace OVO_NS;
using namespace tritest;

namespace {

// Starting twice and calling Init directly must not add a second user entry. Both StartModule and
// Init check the registration before they act.
TEST(TriangulationModule, StartModuleDeclaresTheModuleAUserOnce) {
  DynaModuleTriangulation::StartModule();
  EXPECT_TRUE(dynaModuleTriangulation.IsStarted());
  EXPECT_EQ(dynaModuleTriangulation.GetConfiguration(), 3);
  EXPECT_TRUE(dynaModuleGeom.IsUser(&dynaModuleTriangulation));
  const int users = dynaModuleGeom.GetUserCount();
  DynaModuleTriangulation::StartModule();
  dynaModuleTriangulation.Init();
  EXPECT_EQ(dynaModuleGeom.GetUserCount(), users);
  EXPECT_EQ(DynaModule::FindModule(&DMID_TRIANGULATION), &dynaModuleTriangulation);
}

enum EGeom { eGeomNull, eGeomMesh, eGeomUnknown };
// Only the value 1 turns caching off. The absent case leaves the key out of the dictionary, which
// must act like 0.
enum ECaching { eCachingAbsent = -1, eCachingOff = 1, eCachingOn = 0 };

// One row of the request table: the inputs, then what Execute returns, whether a mesh is put in
// the dictionary and whether a cache entry remains. Answer and mesh are separate because a valid
// request can succeed without a mesh.
struct RequestCase {
  const char* name;
  const char* command;
  const char* what;
  EGeom geometry;
  int noCaching;  // ECaching
  bool answer;
  bool meshSet;
  bool cached;
};
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class MeshRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(MeshRequest, Answers) {
  const RequestCase& c = GetParam();
  TriangulationManager* cache = dynaModuleTriangulation.GetStandaloneTriangulationManager(true);
  // The module is a global shared by the tests, so entries left by another test would spoil the
  // counts below.
  cache->Clear();
  auto* mesh = new MeshGeometry;
  mesh->AddRef();
  {
    auto* a = new Vertex(0, 0, 0);
    auto* b = new Vertex(1, 0, 0);
    auto* d = new Vertex(0, 1, 0);
    mesh->GetMesh()->AddVertex(a);
    mesh->GetMesh()->AddVertex(b);
    mesh->GetMesh()->AddVertex(d);
    mesh->GetMesh()->AddTriangle(a, b, d);
  }
  TypedGeometry unknown("Unknown");
  Geometry* g = c.geometry == eGeomMesh ? static_cast<Geometry*>(mesh) : c.geometry == eGeomUnknown ? &unknown : nullptr;
  Dictionary dict;
  dict.SetString("What", c.what);
  dict.SetPointer("Geometry", g);
  // The key is written only when the row asks for it, so that a missing key is really tested.
  if (c.noCaching != eCachingAbsent) dict.SetInt("NoCaching", c.noCaching);
  EXPECT_EQ(dynaModuleTriangulation.Execute(&DMID_TRIANGULATION, c.command, &dict), c.answer);
  Mesh* got = static_cast<Mesh*>(dict.GetPointer("Mesh"));
  EXPECT_EQ(got != nullptr, c.meshSet);
  if (got) {
    // The geometry's own mesh is handed out, not a copy.
    EXPECT_EQ(got, mesh->GetMesh());
  }
  EXPECT_EQ(cache->GetCount(), c.cached ? 1 : 0);
  // Without the cache the caller owns a reference and has to return it. A cached mesh is only
  // lent, and releasing it here would take the triangulator's reference.
  if (got && !c.cached) got->Release();
  if (got) {
    // Cached, the geometry and the triangulator hold one reference each. Uncached, after the
    // Release above, only the geometry's is left.
    EXPECT_EQ(got->GetRefCount(), c.cached ? 2 : 1);
  }
  cache->Clear();
  mesh->Release();
}

// The text must match exactly, so a lower-case or longer word is refused. A geometry of unknown
// type is still a well-formed request: the answer is true, with no mesh set.
INSTANTIATE_TEST_SUITE_P(
    Table, MeshRequest,
    ::testing::Values(RequestCase{"Cached", "Get", "Mesh", eGeomMesh, eCachingAbsent, true, true, true},
                      RequestCase{"NoCachingZero", "Get", "Mesh", eGeomMesh, eCachingOn, true, true, true},
                      RequestCase{"NoCachingOne", "Get", "Mesh", eGeomMesh, eCachingOff, true, true, false},
                      RequestCase{"LowerCaseWhat", "Get", "mesh", eGeomMesh, eCachingAbsent, false, false, false},
                      RequestCase{"WhatOnlyBegins", "Get", "Meshes", eGeomMesh, eCachingAbsent, false, false, false},
                      RequestCase{"OtherCommand", "Put", "Mesh", eGeomMesh, eCachingAbsent, false, false, false},
                      RequestCase{"NullGeometry", "Get", "Mesh", eGeomNull, eCachingAbsent, false, false, false},
                      RequestCase{"UnknownType", "Get", "Mesh", eGeomUnknown, eCachingAbsent, true, false, false}),
    [](const ::testing::TestParamInfo<RequestCase>& p) { return std::string(p.param.name); });

TEST(TriangulationModule, SecondRequestGivesTheSameTriangulatorAndMesh) {
  TriangulationManager* cache = dynaModuleTriangulation.GetStandaloneTriangulationManager(true);
  auto* g = new MeshGeometry;
  g->AddRef();
  Dictionary first, second;
  for (Dictionary* d : {&first, &second}) {
    d->SetString("What", "Mesh");
    d->SetPointer("Geometry", g);
    EXPECT_TRUE(dynaModuleTriangulation.Execute(&DMID_TRIANGULATION, "Get", d));
  }
  // An empty mesh geometry gives an empty mesh, which is still handed out.
  EXPECT_NE(first.GetPointer("Mesh"), nullptr);
  // Equal pointers show that the second request was served from the cache.
  EXPECT_EQ(first.GetPointer("Mesh"), second.GetPointer("Mesh"));
  Triangulator* t = cache->GetTriangulatorAt(g);
  ASSERT_NE(t, nullptr);
  // The cache holds the only reference; the second request added none.
  EXPECT_EQ(t->GetRefCount(), 1);
  g->Release();
  // Releasing the geometry destroyed it, and its deletion notice removed the entry without a call
  // to Clear.
  EXPECT_EQ(cache->GetCount(), 0);
}

TEST(TriangulationModule, IdsByValueForCommandsAndQueriesByAddressForOperations) {
  // Equal in value to the module's identifier but at another address, which is what separates the
  // two kinds of comparison.
  const GUID sameValue = DMID_TRIANGULATION;
  auto* g = new MeshGeometry;
  g->AddRef();
  Dictionary d;
  d.SetString("What", "Mesh");
  d.SetPointer("Geometry", g);
  // Commands compare the identifier by value, so the copy is accepted.
  EXPECT_TRUE(dynaModuleTriangulation.Execute(&sameValue, "Get", &d));
  EXPECT_FALSE(dynaModuleTriangulation.Execute(nullptr, "Get", &d));
  EXPECT_FALSE(dynaModuleTriangulation.Execute(&DMID_TRIANGULATION, nullptr, &d));
  dynaModuleTriangulation.GetStandaloneTriangulationManager(true)->Clear();
  g->Release();

  // Operations compare addresses, so this one is passed to the base class, which does not serve it
  // either.
  OpC op(&sameValue);
  op.m_strOperation = "UpCall";
  op.m_strObjectType = "PrPoint";
  EXPECT_FALSE(dynaModuleTriangulation.Execute(op));
  // Without a module identifier the operation is refused before any dispatch.
  OpC none;
  EXPECT_FALSE(dynaModuleTriangulation.Execute(none));
}

TEST(TriangulationModule, RefusesQueriesItDoesNotServe) {
  for (LONG code : {26, 28, 0, 99}) {
    QC q(&DMID_TRIANGULATION);
    q.m_nCode = code;
    EXPECT_FALSE(dynaModuleTriangulation.Execute(q)) << code;
    EXPECT_EQ(q.m_pResult, nullptr);
    // A query that names no module is not passed to the base class; the module refuses it itself.
    QC untargeted;
    untargeted.m_nCode = code;
    EXPECT_FALSE(dynaModuleTriangulation.Execute(untargeted)) << code;
  }
  QC q;
  EXPECT_EQ(dynaModuleTriangulation.GetInterface(q), E_NOINTERFACE);
  EXPECT_EQ(dynaModuleTriangulation.Upgrade(nullptr), nullptr);
}

TEST(StateTriangulation, DiscardTellsWhetherTheStepChanged) {
  StateTriangulation s;
  // With nothing saved there is nothing to compare, so the answer is false.
  EXPECT_FALSE(s.Discard());
  s.Push();
  s.SetSamplingStep(0.6);
  // The saved step is the default 0.1 and the current one 0.6. Discard removes the saved entry and
  // reports the difference, but unlike Pop it leaves the current step alone.
  EXPECT_TRUE(s.Discard());
  EXPECT_EQ(s.GetStackCount(), 0);
  EXPECT_DOUBLE_EQ(s.GetSamplingStep(), 0.6);
  s.Push();
  s.SetSamplingStep(0.6 + 1e-11);
  // A difference of 1e-11 is within the tolerance and counts as unchanged.
  EXPECT_FALSE(s.Discard());
}

TEST(StateTriangulation, PopDifferentLeavesAnUnchangedStep) {
  StateTriangulation s;
  EXPECT_FALSE(s.PopDifferent());
  s.Push();
  EXPECT_FALSE(s.PopDifferent());
  // For an equal step the entry stays on the stack, so a false result does not mean that the stack
  // is empty.
  EXPECT_EQ(s.GetStackCount(), 1);
  s.SetSamplingStep(0.3);
  EXPECT_TRUE(s.PopDifferent());
  EXPECT_EQ(s.GetStackCount(), 0);
  // The differing step was replaced by the saved default.
  EXPECT_DOUBLE_EQ(s.GetSamplingStep(), 0.1);
}

TEST(StateTriangulation, StackStartsAtOneAndDoubles) {
  StateTriangulation s;
  // No stack is allocated until the first Push.
  EXPECT_EQ(s.GetStackSize(), -1);
  EXPECT_DOUBLE_EQ(s.GetSamplingStep(), 0.1);
  // The stack grows only when full: the first Push makes room for 1, the second for 2, the third
  // for 4, the fourth still fits and the fifth doubles to 8.
  const int expectedSize[] = {1, 2, 4, 4, 8};
  for (int i = 0; i < 5; ++i) {
    s.SetSamplingStep(1.0 + i);
    s.Push();
    EXPECT_EQ(s.GetStackSize(), expectedSize[i]) << i;
  }
  EXPECT_EQ(s.GetStackCount(), 5);
  ASSERT_NE(s.GetState(0), nullptr);
  // Index 0 is the newest entry. The loop saved 1.0 to 5.0, so 0 gives 5.0, 4 gives 1.0, and 5 is
  // past the end and gives null.
  EXPECT_DOUBLE_EQ(s.GetState(0)->GetSamplingStep(), 5.0);
  EXPECT_DOUBLE_EQ(s.GetState(4)->GetSamplingStep(), 1.0);
  EXPECT_EQ(s.GetState(5), nullptr);
  s.SetSamplingStep(9);
  s.Pop();
  EXPECT_DOUBLE_EQ(s.GetSamplingStep(), 5.0);
  s.Pop();
  EXPECT_DOUBLE_EQ(s.GetSamplingStep(), 4.0);
  s.ResetStack();
  EXPECT_EQ(s.GetStackCount(), 0);
  // Popping an empty stack does nothing, so the step stays at 4.0.
  s.Pop();
  EXPECT_DOUBLE_EQ(s.GetSamplingStep(), 4.0);
}

TEST(StateTriangulation, CopiesTakeTheStepOnlyAndCompareWithinTolerance) {
  StateTriangulation a;
  a.SetSamplingStep(0.7);
  a.Push();
  a.GetStandaloneTriangulationManager(true);
  StateTriangulation b(a);
  EXPECT_EQ(b.GetStackCount(), 0);
  // The destructor deletes the manager and the stack, so a copy that took over these pointers
  // would free them twice.
  EXPECT_EQ(b.GetStandaloneTriangulationManager(false), nullptr);
  EXPECT_TRUE(a == b);
  b.SetSamplingStep(0.7 + 1e-9);
  // A difference of 1e-9 is already outside the tolerance.
  EXPECT_FALSE(a == b);
  StateTriangulation c;
  c.SetInitialStackSize(4);
  c.Push();
  // The first Push allocates the initial size at once, so one entry already shows 4.
  EXPECT_EQ(c.GetStackSize(), 4);
  // Asking with false never creates the manager; the next call, with true, does.
  EXPECT_EQ(c.GetStandaloneTriangulationManager(false), nullptr);
  EXPECT_NE(c.GetStandaloneTriangulationManager(true), nullptr);
}

}  // namespace
