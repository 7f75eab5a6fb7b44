// The triangulation library's module object dynaModuleTriangulation and its
// undoable state StateTriangulation.
//
// Requests the module answers itself:
// - Execute (module id, "Get", dictionary), the mesh request: "What"
//   exactly "Mesh", pointer "Geometry" non-null, optional "NoCaching"
//   (three-state; only yes turns the cache off). The answer is true for a
//   well-formed request, with the mesh under the pointer key "Mesh" when
//   there is one (the key is left alone otherwise). With the cache the mesh
//   belongs to the cached triangulator; with "NoCaching" the caller
//   receives one reference on it and releases it when done.
// - Execute (OpC) with the operation "UpCall" on a "PrPoint", and query
//   codes 26 and 28: malformed requests answer false without side effects.
// Module ids compare by value in the command and query overloads and by
// address in the operation overload; requests for other ids go to the base.
#pragma once

#include "platform/afxext.h"
#include "tulbl64/modules.h"
#include "tulbl64/ovons.h"
#include "tultri64/TriangulationManager.h"

OVO_NAMESPACE_BEGIN

// The module's undoable state: the sampling step, saved and restored by a
// stack, and the standalone triangulation cache.
//
// Stack: allocated on the first Push (AttachStack (-1): the initial size)
// and doubled when full; GetState (0) is the top. Saved entries are copies
// holding only a step. Steps are equal within 1e-10.
// Ownership: the state owns its stack and its cache; destroying it clears
// the cache (every triangulator released, every geometry unregistered).
// Copies and assignment take the sampling step only.
class StateTriangulation {
 public:
  static constexpr double kDefaultStep = 0.1;
  static constexpr double kStepEquality = 1e-10;

  StateTriangulation() = default;
  StateTriangulation(const StateTriangulation& other) : m_dSamplingStep(other.m_dSamplingStep) {}
  StateTriangulation& operator=(const StateTriangulation& other) {
    m_dSamplingStep = other.m_dSamplingStep;
    return *this;
  }
  virtual ~StateTriangulation();

  // Virtual operations in slot order.
  // With entries: the top step goes back into the attached state.
  virtual void Pop();
  // False without entries; else drops the top and answers whether its step
  // differs from the attached state's.
  virtual bool Discard();
  // Saves the attached state's step on top.
  virtual void Push();
  virtual int GetStackCount() const { return m_nStackCount; }
  virtual int GetStackSize() const { return m_nStackSize; }
  // Attaches the state to itself and allocates a fresh stack of n entries
  // (the initial size for n < 0); the count is kept.
  virtual void AttachStack(int n);
  // False without entries or when the top step equals the attached
  // state's (nothing popped); else Pop and true.
  virtual bool PopDifferent();
  virtual void SetInitialStackSize(short n) { m_nInitialStackSize = n; }

  void ResetStack() { m_nStackCount = 0; }
  // The i-th saved state from the top; null when i is not below the count.
  const StateTriangulation* GetState(int i) const;
  void Copy(const StateTriangulation& other) { m_dSamplingStep = other.m_dSamplingStep; }
  bool operator==(const StateTriangulation& other) const;

  double GetSamplingStep() const { return m_dSamplingStep; }
  void SetSamplingStep(double step) { m_dSamplingStep = step; }

  // The standalone cache; with create it is made on first need.
  TriangulationManager* GetStandaloneTriangulationManager(bool create);

 private:
  int m_nStackCount = 0;
  StateTriangulation* m_pStack = nullptr;
  StateTriangulation* m_pAttached = nullptr;
  int m_nStackSize = -1;
  short m_nInitialStackSize = 1;
  double m_dSamplingStep = kDefaultStep;
  TriangulationManager* m_pManager = nullptr;
};

class DynaModuleTriangulation : public DynaModule {
 public:
  DynaModuleTriangulation();

  // Registers the module once (configuration 3) and declares it a user of
  // the geometry module; a second call does nothing.
  static void StartModule();
  // The one-time declaration as a user of the geometry module.
  void Init();

  using DynaModule::Upgrade;
  bool Execute(const GUID* moduleId, const char* command, Dictionary* dict) override;
  bool Execute(OpC& op) override;
  bool Execute(QC& q) override;
  // Null.
  CObject* Upgrade(CObject* object, QC& q) override;
  // 0x80004002.
  HRESULT GetInterface(QC& q) override;
  CObject* Upgrade(CObject* object);

  StateTriangulation& GetState() { return m_state; }
  TriangulationManager* GetStandaloneTriangulationManager(bool create) {
    return m_state.GetStandaloneTriangulationManager(create);
  }

 private:
  StateTriangulation m_state;
};

extern AFX_EXTENSION_MODULE triangulationExtensionModule;
extern DynaModuleTriangulation dynaModuleTriangulation;

OVO_NAMESPACE_END
