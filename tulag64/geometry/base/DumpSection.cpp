// DumpSection: a debug viewer section being filled (points, colours,
// indices, children), and the point dump helpers.
#include "geometry/base/DumpSection.h"

#include "geometry/base/LibState.h"

// Builds debug viewer sections through COM interfaces. The constructor has the library state
// create an object and keeps its ISection; the filling methods then query that section for the
// interface they need and answer false when it lacks it. Held releases the queried interfaces on
// every way out. The destructor releases the section unless Detach has handed it to the caller, as
// CreatePointDump does with a finished one.
OVO_NAMESPACE_BEGIN

namespace {
// Queries an interface of the section; the caller releases it.
template <class I>
I* Query(ISection* s, REFIID iid) {
  if (s == nullptr) return nullptr;
  void* p = nullptr;
  if (FAILED(s->QueryInterface(iid, &p))) return nullptr;
  return static_cast<I*>(p);
}

// Owns one reference and takes it over without AddRef. Don't copy a Held: both copies would
// release the same reference.
template <class I>
struct Held {
  I* p = nullptr;
  ~Held() {
    if (p != nullptr) p->Release();
  }
  I* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};
}  // namespace

DumpSection::DumpSection(EObjectType type) {
  IUnknown* made = nullptr;
  theStateAnGeo.Create(type, &made);
  if (made == nullptr) return;
  void* p = nullptr;
  if (SUCCEEDED(made->QueryInterface(IID_ISection, &p))) m_pSection = static_cast<ISection*>(p);
  // A successful query brought a reference of its own, so the one from creation is dropped either
  // way.
  made->Release();
}

DumpSection::~DumpSection() {
  if (m_pSection != nullptr) m_pSection->Release();
}

bool DumpSection::SetPoints(const std::vector<Xyz>& points) {
  Held<ISectionPointSet> set{Query<ISectionPointSet>(m_pSection, IID_ISectionPointSet)};
  if (!set) return false;
  Held<IMatrixData> table;
  if (FAILED(set->GetPoints(&table.p)) || !table) return false;
  void* a = nullptr;
  if (FAILED(table->QueryInterface(IID_IArray2, &a)) || a == nullptr) return false;
  Held<IArray2> count{static_cast<IArray2*>(a)};
  // The table is sized before rows are written. An empty vector sets the count to 0 and succeeds;
  // a failure in the loop leaves the earlier rows filled.
  if (FAILED(count->SetCount(static_cast<int>(points.size())))) return false;
  for (std::size_t i = 0; i < points.size(); ++i)
    if (FAILED(table->SetTriple(static_cast<int>(i), points[i].x, points[i].y, points[i].z))) return false;
  return true;
}

bool DumpSection::SetPointSize(double size) {
  Held<ISectionPointSet> set{Query<ISectionPointSet>(m_pSection, IID_ISectionPointSet)};
  return set && SUCCEEDED(set->put_PointSize(size));
}

bool DumpSection::SetColorRow(int row, double red, double green, double blue) {
  Held<ISectionPointSet> set{Query<ISectionPointSet>(m_pSection, IID_ISectionPointSet)};
  if (!set) return false;
  Held<IMatrixData> colors;
  if (FAILED(set->GetColors(&colors.p)) || !colors) return false;
  int rows = 0;
  colors->GetSize(&rows, nullptr);
  // Grows the table only when the row lies beyond its end: row 5 in a table of 2 rows sets the
  // count to 6.
  if (row >= rows) {
    void* a = nullptr;
    if (FAILED(colors->QueryInterface(IID_IArray2, &a)) || a == nullptr) return false;
    Held<IArray2> count{static_cast<IArray2*>(a)};
    if (FAILED(count->SetCount(row + 1))) return false;
  }
  return SUCCEEDED(colors->SetTriple(row, red, green, blue));
}

bool DumpSection::SetColorPerVertex(bool perVertex) {
  Held<ISectionPointSet> set{Query<ISectionPointSet>(m_pSection, IID_ISectionPointSet)};
  // COM's true is VARIANT_TRUE, which is -1, so the bool is translated, not cast.
  return set && SUCCEEDED(set->put_ColorPerVertex(perVertex ? VARIANT_TRUE : VARIANT_FALSE));
}

bool DumpSection::SetMaterialColor(int component, double red, double green, double blue) {
  Held<IMaterial> material{Query<IMaterial>(m_pSection, IID_IMaterial)};
  return material && SUCCEEDED(material->SetColor(component, red, green, blue));
}

bool DumpSection::AppendIndices(const std::vector<int>& indices) {
  Held<ISectionLineStrip> strip{Query<ISectionLineStrip>(m_pSection, IID_ISectionLineStrip)};
  if (!strip) return false;
  Held<IArray2> list;
  if (FAILED(strip->GetIndex(&list.p)) || !list) return false;
  // Starts at the present count so that new indices follow the old ones: with 3 entries in the
  // list, two more go to positions 3 and 4. A failed insert keeps those already added.
  int n = 0;
  if (FAILED(list->GetCount(&n))) return false;
  for (int v : indices) {
    VARIANT var;
    VariantInit(&var);
    var.vt = VT_INT;
    var.intVal = v;
    if (FAILED(list->InsertAt(n++, &var))) return false;
  }
  return true;
}

bool DumpSection::SetName(const std::string& name) {
  if (m_pSection == nullptr) return false;
  BSTR b = SysAllocStringUtf8(name);
  // The result is held until the string is freed, so the string is released on failure too.
  const HRESULT hr = m_pSection->SetName(b);
  SysFreeString(b);
  return SUCCEEDED(hr);
}

bool DumpSection::AddChild(ISection* child) {
  return m_pSection != nullptr && child != nullptr && SUCCEEDED(m_pSection->AddChild(child));
}

ISection* CreatePointDump(double x, double y, const void* owner) {
  DumpSection d(eObjTypePointSet);
  // The steps stop at the first failure, and d's destructor then releases the half-filled section.
  if (!d.SetPoints({{x, y, 0.0}}) || !d.SetPointSize(4.0) || !d.SetColorRow(0, 1.0, 0.0, 0.0) ||
      !d.SetName(DumpSectionName("Point2D", owner)))
    return nullptr;
  // Without Detach the destructor would release the section being returned. The caller now owns
  // the reference.
  return d.Detach();
}

// Does SetName's work for a section that no DumpSection holds; the caller keeps its reference.
bool NameDump(ISection* section, const char* className, const void* object) {
  if (section == nullptr) return false;
  BSTR b = SysAllocStringUtf8(DumpSectionName(className, object));
  const HRESULT hr = section->SetName(b);
  SysFreeString(b);
  return SUCCEEDED(hr);
}

void ShowDump(ISection* section, const void* object, LONG option) {
  if (section == nullptr) return;
  theStateAnGeo.ShowSection(section, object, option);
  // Uses up the caller's reference, so the caller must not release the section again. A null
  // section is accepted, so a failed CreatePointDump can be passed straight in.
  section->Release();
}

ISection* DumpSection::Detach() {
  ISection* s = m_pSection;
  // Cleared so that the destructor releases nothing; later filling calls on this object answer
  // false.
  m_pSection = nullptr;
  return s;
}

OVO_NAMESPACE_END
