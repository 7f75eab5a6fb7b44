// Fakes of what the 2D library reaches of the control and of the debug
// viewer: the model class and its proxy, the object generator with point-set
// and line-strip sections, and a debugger that records what it is told.
// FakeControl registers the two class factories in the process's class
// table for as long as it lives.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "talvane.h"

namespace fakes {

// Common reference counting: starts at 1 for the creator, deletes at 0.
class RefCounted {
 public:
  RefCounted() { ++s_live; }
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  virtual ~RefCounted() { --s_live; }
  static int Live() { return s_live; }
  ULONG AddRefImpl() { return static_cast<ULONG>(++m_refs); }
  ULONG ReleaseImpl() {
    const int left = --m_refs;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  int Refs() const { return m_refs; }

 private:
  int m_refs = 1;
  static inline int s_live = 0;
};

#define FAKE_IUNKNOWN_REFS                                                  \
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }        \
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }

// What the debugger was told, in order.
struct DebuggerLog {
  struct Shown {
    std::string name;  // the section's name
    LONG id;
    LONG option;
  };
  std::vector<Shown> shown;
  std::vector<std::string> streams;
  int dumps = 0;
  int sessions = 0;
  int beginDumps = 0;
};

// A table of rows of doubles: the points or colours of a section.
class FakeTable : public RefCounted, public IMatrixData, public IArray2 {
 public:
  explicit FakeTable(int columns) : m_columns(columns) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  FAKE_IUNKNOWN_REFS
  // IMatrixData
  HRESULT STDMETHODCALLTYPE SetTriple(int row, double x, double y, double z) override;
  HRESULT STDMETHODCALLTYPE Set(int row, int column, double value) override;
  HRESULT STDMETHODCALLTYPE Get(int row, int column, double* value) override;
  HRESULT STDMETHODCALLTYPE GetSize(int* rows, int* columns) override;
  // IArray2 (only the count is meaningful)
  HRESULT STDMETHODCALLTYPE GetCount(int* count) override;
  HRESULT STDMETHODCALLTYPE GetAt(int, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InsertAt(int, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveAt(int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Add(VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Find(VARIANT*, int*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InsertNew(int, int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetCount(int count) override;
  HRESULT STDMETHODCALLTYPE SetAt(int, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveAll() override;

  std::vector<std::array<double, 3>> rows;

 private:
  int m_columns;
};

// A list of integer point indices of a line-strip section.
class FakeIndexList : public RefCounted, public IArray2 {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  FAKE_IUNKNOWN_REFS
  HRESULT STDMETHODCALLTYPE GetCount(int* count) override;
  HRESULT STDMETHODCALLTYPE GetAt(int index, VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE InsertAt(int index, VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE RemoveAt(int index) override;
  HRESULT STDMETHODCALLTYPE Add(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE Find(VARIANT*, int*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InsertNew(int, int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetCount(int count) override;
  HRESULT STDMETHODCALLTYPE SetAt(int, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveAll() override;

  std::vector<int> values;
};

// A point-set (type 8) or line-strip (type 9) section of the generator.
class FakeSection : public RefCounted,
                    public ISection,
                    public ISectionPointSet,
                    public ISectionLineStrip,
                    public IMaterial {
 public:
  explicit FakeSection(EObjectType type);
  ~FakeSection() override;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  FAKE_IUNKNOWN_REFS
  // ISection (SetName, GetName, SetVisible, IsVisible also serve IMaterial)
  HRESULT STDMETHODCALLTYPE SetName(BSTR name) override;
  HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override;
  HRESULT STDMETHODCALLTYPE GetObjectType(EObjectType* type) override;
  HRESULT STDMETHODCALLTYPE SetVisible(VARIANT_BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsVisible(VARIANT_BOOL* v) override;
  HRESULT STDMETHODCALLTYPE GetMaterial(IMaterial** material) override;
  HRESULT STDMETHODCALLTYPE SetId(LONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetId(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetChildCount(int*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetChild(int, ISection**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AddChild(ISection*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
  // ISectionPointSet
  HRESULT STDMETHODCALLTYPE GetPoints(IMatrixData** points) override;
  HRESULT STDMETHODCALLTYPE GetColors(IMatrixData** colors) override;
  HRESULT STDMETHODCALLTYPE put_PointSize(double size) override;
  HRESULT STDMETHODCALLTYPE put_ColorPerVertex(VARIANT_BOOL perVertex) override;
  HRESULT STDMETHODCALLTYPE GetPointSize(double* size) override;
  HRESULT STDMETHODCALLTYPE IsColorPerVertex(VARIANT_BOOL* perVertex) override;
  HRESULT STDMETHODCALLTYPE GetNormals(IMatrixData**) override { return E_NOTIMPL; }
  // ISectionLineStrip
  HRESULT STDMETHODCALLTYPE GetIndex(IArray2** index) override;
  HRESULT STDMETHODCALLTYPE SetClosed(VARIANT_BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsClosed(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetLineWidth(double) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetLineWidth(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetPrimitive(EDrawPrimitive) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetPrimitive(EDrawPrimitive*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetStripCount(int*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetStripIndex(int, IArray2**) override { return E_NOTIMPL; }
  // IMaterial
  HRESULT STDMETHODCALLTYPE SetColor(int component, double red, double green, double blue) override;
  HRESULT STDMETHODCALLTYPE GetColor(int component, double* red, double* green, double* blue) override;
  HRESULT STDMETHODCALLTYPE SetTransparency(double) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetTransparency(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetShininess(double) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetShininess(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetPointSize(double size) override;

  EObjectType type;
  std::string name;
  double pointSize = 0.0;
  bool colorPerVertex = false;
  std::array<double, 3> materialColor[4] = {};
  FakeTable* points;
  FakeTable* colors;
  FakeIndexList* index;
};

// Records every section the generator made (with a reference each).
struct GeneratorLog {
  std::vector<FakeSection*> sections;
  int creates = 0;
};

class FakeGenerator : public RefCounted, public IVynObjGenerator {
 public:
  explicit FakeGenerator(GeneratorLog& log) : m_log(log) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  FAKE_IUNKNOWN_REFS
  HRESULT STDMETHODCALLTYPE Create(EObjectType type, IUnknown** out) override;
  HRESULT STDMETHODCALLTYPE Create2(int, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Create3(char*, IUnknown**) override { return E_NOTIMPL; }

 private:
  GeneratorLog& m_log;
};

class FakeDebugger : public RefCounted, public I3DBugger64 {
 public:
  explicit FakeDebugger(DebuggerLog& log) : m_log(log) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  FAKE_IUNKNOWN_REFS
  HRESULT STDMETHODCALLTYPE ShowSection(ISection* section, LONG id, LONG option, LONG reserved) override;
  HRESULT STDMETHODCALLTYPE Dump() override;
  HRESULT STDMETHODCALLTYPE SetStream(BSTR name) override;
  HRESULT STDMETHODCALLTYPE GetStream(BSTR* name) override;
  HRESULT STDMETHODCALLTYPE BeginSession() override;
  HRESULT STDMETHODCALLTYPE BeginDump() override;

 private:
  DebuggerLog& m_log;
};

// The control's model: answers IModel and hands out the debugger.
class FakeModel : public RefCounted, public IModel {
 public:
  FakeModel(DebuggerLog& log, bool hasDebugger) : m_log(log), m_hasDebugger(hasDebugger) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  FAKE_IUNKNOWN_REFS
  HRESULT STDMETHODCALLTYPE GetSectionCount(int* count) override;
  HRESULT STDMETHODCALLTYPE Save(char*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSection(int, ISection**) override { return DISP_E_BADINDEX; }
  HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetModelPath(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetItemCount(int* count) override;
  HRESULT STDMETHODCALLTYPE GetItem(int, IItem**) override { return DISP_E_BADINDEX; }

 private:
  DebuggerLog& m_log;
  bool m_hasDebugger;
};

// The model object's proxy: IUnknown and IModelEx itself, the rest from the
// model it holds.
class FakeModelProxy : public RefCounted, public IModelEx {
 public:
  explicit FakeModelProxy(FakeModel* model) : m_model(model) {}
  ~FakeModelProxy() override { m_model->Release(); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  FAKE_IUNKNOWN_REFS
  HRESULT STDMETHODCALLTYPE Load(char*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Save(char*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LoadEx(char*, IDataContext*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SaveEx(char*, IDataContext*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LoadFromMemory(SAFEARRAY**, int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SaveToMemory(SAFEARRAY**, int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetPersistModified(VARIANT_BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsPersistModified(VARIANT_BOOL*) override { return E_NOTIMPL; }

 private:
  FakeModel* m_model;
};

// Counts of the factories' work, and switches that make them fail.
struct FactoryStats {
  int created = 0;
  int locks = 0;
  bool failCreate = false;
};

class FakeFactory : public RefCounted, public IClassFactory {
 public:
  enum class Kind { model, generator };
  FakeFactory(Kind kind, FactoryStats& stats, DebuggerLog& dbg, GeneratorLog& gen, bool modelHasDebugger)
      : m_kind(kind), m_stats(stats), m_dbg(dbg), m_gen(gen), m_modelHasDebugger(modelHasDebugger) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  FAKE_IUNKNOWN_REFS
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

 private:
  Kind m_kind;
  FactoryStats& m_stats;
  DebuggerLog& m_dbg;
  GeneratorLog& m_gen;
  bool m_modelHasDebugger;
};

// Registers fake model and generator classes while it lives. The library's
// module state theStateAnGeo is reset when it is built and when it goes, so
// dumps made in between reach these fakes and nothing outlives them.
class FakeControl {
 public:
  struct Options {
    bool registerModel = true;
    bool registerGenerator = true;
    bool modelHasDebugger = true;
    bool failModelCreate = false;
    bool failGeneratorCreate = false;
  };
  FakeControl() : FakeControl(Options{}) {}
  explicit FakeControl(const Options& options);
  ~FakeControl();
  FakeControl(const FakeControl&) = delete;
  FakeControl& operator=(const FakeControl&) = delete;

  // Objects alive now that the fakes made (models, proxies, generators,
  // sections, tables, debuggers, factories).
  static int LiveObjects() { return RefCounted::Live(); }

  DebuggerLog debugger;
  GeneratorLog generator;
  FactoryStats modelStats;
  FactoryStats generatorStats;

 private:
  FakeFactory* m_modelFactory = nullptr;
  FakeFactory* m_generatorFactory = nullptr;
};

}  // namespace fakes
