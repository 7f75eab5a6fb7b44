// Archive loading of each archived class. The first byte chooses the class
// (its low bits) and the way (bit 7): ReadObject with that class as the one
// asked for, or the Serialize of an object of that class in a known state
// loading in place. A failed in-place load must leave the object's stored
// form unchanged; a failed ReadObject must free what it created.
#include <memory>

#include "ArchiveGraph.h"
#include "FuzzSupport.h"
#include "geometry/base/Color.h"

using namespace Ovo;

namespace {

// An object in a known state, its stored form, its in-place load, and what
// a successful load handed out that the object does not free itself.
struct Subject {
  virtual ~Subject() = default;
  virtual void Serialize(CArchive& ar) = 0;
  virtual void Collect(fuzz::ArchiveGraph& graph) = 0;
};

struct PointSubject : Subject {
  Point2D p{1.5, -2.0};
  void Serialize(CArchive& ar) override { p.Serialize(ar); }
  void Collect(fuzz::ArchiveGraph&) override {}
};

// A line or arc owning its ends, or sharing two points it does not own.
template <class Line>
struct LineSubject : Subject {
  explicit LineSubject(bool owning) {
    if (owning) {
      line = std::make_unique<Line>(eLineCreateOwned);
      line->SetP(1.0, 2.0);
      line->SetQ(3.0, 2.0);
    } else {
      line = std::make_unique<Line>(&p, &q);
    }
    if constexpr (std::is_same_v<Line, MArc>) line->SetR(2.0);
  }
  Point2D p{-1.0, 0.0}, q{1.0, 0.0};
  std::unique_ptr<Line> line;
  void Serialize(CArchive& ar) override { line->Serialize(ar); }
  // After a complete load the ends are the loaded ones.
  void Collect(fuzz::ArchiveGraph& graph) override { graph.AddEnds(*line); }
};

// A list or array holding two objects of its own before the load.
template <class Coll>
struct CollectionSubject : Subject {
  CollectionSubject() {
    Add(&a);
    Add(&b);
  }
  void Add(CObject* o) {
    if constexpr (std::is_same_v<Coll, CObList>) coll.AddTail(o);
    else coll.Add(o);
  }
  Point2D a{1.0, 1.0}, b{2.0, 2.0};
  Coll coll;
  void Serialize(CArchive& ar) override { coll.Serialize(ar); }
  void Collect(fuzz::ArchiveGraph& graph) override {
    graph.Add(&coll);
  }
};

template <class Coll>
struct StringsSubject : Subject {
  StringsSubject() {
    if constexpr (std::is_same_v<Coll, CStringList>) coll.AddTail(CString("kept"));
    else coll.Add(CString("kept"));
  }
  Coll coll;
  void Serialize(CArchive& ar) override { coll.Serialize(ar); }
  void Collect(fuzz::ArchiveGraph&) override {}
};

struct ColorSubject : Subject {
  Color c{0.1f, 0.2f, 0.3f, 0.4f};
  void Serialize(CArchive& ar) override { GLWriter(&ar).Serialize(c); }
  void Collect(fuzz::ArchiveGraph&) override {}
};

struct ColorSetSubject : Subject {
  ColorSetSubject() {
    s.SetColor(0.1f, 0.2f, 0.3f, eColorSet0);
    s.SetColor(0.6f, 0.5f, 0.4f, eColorSet1);
  }
  ColorSet s;
  void Serialize(CArchive& ar) override { GLWriter(&ar).Serialize(s); }
  void Collect(fuzz::ArchiveGraph&) override {}
};

constexpr int kSubjects = 12;

std::unique_ptr<Subject> MakeSubject(int i) {
  switch (i) {
    case 0: return std::make_unique<PointSubject>();
    case 1: return std::make_unique<LineSubject<MLine>>(true);
    case 2: return std::make_unique<LineSubject<MLine>>(false);
    case 3: return std::make_unique<LineSubject<MArc>>(true);
    case 4: return std::make_unique<LineSubject<MArc>>(false);
    case 5: return std::make_unique<CollectionSubject<CObList>>();
    case 6: return std::make_unique<CollectionSubject<CObArray>>();
    case 7: return std::make_unique<StringsSubject<CStringList>>();
    case 8: return std::make_unique<StringsSubject<CStringArray>>();
    case 9: return std::make_unique<ColorSubject>();
    case 10: return std::make_unique<ColorSetSubject>();
    default: return nullptr;  // 11: the element base, through ReadObject only
  }
}

const CRuntimeClass* ClassOf(int i) {
  switch (i) {
    case 0: return RUNTIME_CLASS(Point2D);
    case 1:
    case 2: return RUNTIME_CLASS(MLine);
    case 3:
    case 4: return RUNTIME_CLASS(MArc);
    case 5: return RUNTIME_CLASS(CObList);
    case 6: return RUNTIME_CLASS(CObArray);
    case 7: return RUNTIME_CLASS(CStringList);
    case 8: return RUNTIME_CLASS(CStringArray);
    case 11: return RUNTIME_CLASS(Elemt);
    default: return RUNTIME_CLASS(LineElem);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int which = (data[0] & 0x7F) % kSubjects;
  const bool inPlace = (data[0] & 0x80) != 0;
  ++data;
  --size;

  if (!inPlace) {
    CObject* o = nullptr;
    if (!fuzz::LoadArchive(data, size, [&](CArchive& ar) { o = ar.ReadObject(ClassOf(which)); })) return 0;
    FUZZ_CHECK(o == nullptr || o->IsKindOf(ClassOf(which)));
    fuzz::ArchiveGraph graph;
    graph.Add(o);
    fuzz::StoreArchive([&](CArchive& ar) { ar << o; });
    graph.Free();
    return 0;
  }

  std::unique_ptr<Subject> subject = MakeSubject(which);
  if (!subject) return 0;
  const fuzz::Bytes before = fuzz::StoreArchive([&](CArchive& ar) { subject->Serialize(ar); });
  const bool ok = fuzz::LoadArchive(data, size, [&](CArchive& ar) { subject->Serialize(ar); });
  const fuzz::Bytes after = fuzz::StoreArchive([&](CArchive& ar) { subject->Serialize(ar); });
  if (!ok) {
    FUZZ_CHECK(after == before);
    return 0;
  }
  fuzz::ArchiveGraph graph;
  subject->Collect(graph);
  // The subject's own objects stay with it.
  std::set<const CObject*> keep;
  if (auto* c = dynamic_cast<CollectionSubject<CObList>*>(subject.get())) keep = {&c->coll, &c->a, &c->b};
  if (auto* c = dynamic_cast<CollectionSubject<CObArray>*>(subject.get())) keep = {&c->coll, &c->a, &c->b};
  graph.Free(keep);
  return 0;
}
