// Model2D: the item list (new texts and lines, deletion, lookup, selection,
// the measurement under a pixel), loops of the line items, snapping to the
// networks, bounds, drawing, colours, modification and the IModel_Tul part.
#include "scene/items/Model2D.h"

#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/networks/NetworkMLine.h"
#include "geometry/strips/MLineStrip.h"
#include "scene/items/SceneItem2DLine.h"
#include "scene/items/SceneItem2DMeasurement.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "scene/items/SceneItem2DText.h"
#include "scene/render/RC2D.h"
#include "tulbl64/numeric.h"

// Keeps the items of a 2D scene in list order and passes drawing, bounds, selection, colour and
// modification requests on to them. The model is itself a CPtrList of SceneItem2D pointers and
// holds one reference per entry: items made here enter with the reference they were created with,
// items from XModel_Tul::Add get an extra one, and taking an entry out releases one. Line, network
// and measurement operations pick out their items with As. The IModel_Tul part works on the same
// list and the model's own reference count.
OVO_NAMESPACE_BEGIN

namespace {
constexpr HRESULT kModelBadArgument = DISP_E_PARAMNOTOPTIONAL;  // 0x8002000F
constexpr HRESULT kModelBadIndex = DISP_E_BADINDEX;             // 0x8002000B
constexpr HRESULT kModelNoPosition = E_UNEXPECTED;              // 0x8000FFFF

inline SceneItem2D* ItemAt(POSITION pos, const CPtrList& list) { return static_cast<SceneItem2D*>(list.GetAt(pos)); }

// The item as one of the kind and class; null for anything else.
template <class T>
T* As(SceneItem2D* item, SceneItem2D::EType kind, const CRuntimeClass* cls) {
  // The kind tag and the runtime class must both agree before the static_cast below; a null entry
  // gives null, which lets the loops skip it.
  if (item == nullptr || item->m_eType != kind || !item->IsKindOf(cls)) return nullptr;
  return static_cast<T*>(item);
}

// Calls f on every line item of the list, in list order.
template <class F>
void ForEachLine(const CPtrList& list, F f) {
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    if (auto* line = As<SceneItem2DLine>(static_cast<SceneItem2D*>(list.GetNext(pos)), SceneItem2D::eTypeLine,
                                      RUNTIME_CLASS(SceneItem2DLine)))
      f(line);
}
}  // namespace

Model2D::Model2D() : CPtrList(10) {}

Model2D::~Model2D() { Clear(); }

HRESULT Model2D::QueryInterface(REFIID iid, void** ppv) {
  if (ppv == nullptr) return kModelBadArgument;
  if (IsEqualIID(iid, IID_IModel_Tul) || IsEqualIID(iid, IID_IUnknown)) {
    *ppv = static_cast<IModel_Tul*>(&m_xModel_Tul);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

SceneItem2DText* Model2D::AddNewText() {
  auto* text = new SceneItem2DText;
  // Cast to SceneItem2D* before it becomes void*, because entries are read back as SceneItem2D*
  // and a base pointer can differ in address from the derived one. The returned text is borrowed
  // from the list.
  AddTail(static_cast<SceneItem2D*>(text));
  return text;
}

SceneItem2DLine* Model2D::AddNewLine(MLineStrip* strip) {
  auto* line = new SceneItem2DLine(strip);
  // Carries an earlier SetRenderPoints(true) over to the new line; with the flag off the line
  // keeps its own default.
  if (m_bRenderPoints) line->m_bRenderPoints = true;
  AddTail(static_cast<SceneItem2D*>(line));
  return line;
}

MLineStrip* Model2D::BeginLine(double x, double y, MLine::EType type) {
  // The strip is used without a test, so this relies on SceneItem2DLine having one even when made
  // with null.
  MLineStrip* strip = AddNewLine(nullptr)->GetStrip();
  strip->AddPoint(x, y, type, false);
  return strip;
}

bool Model2D::CanCloseLoops() const {
  bool can = false;
  ForEachLine(*this, [&can](SceneItem2DLine* line) { can = can || line->CanCloseLoop(); });
  return can;
}

void Model2D::CloseLoops() {
  ForEachLine(*this, [](SceneItem2DLine* line) {
    if (line->CanCloseLoop()) line->CloseLoop();
  });
}

void Model2D::SetRenderPoints(bool render) {
  m_bRenderPoints = render;
  ForEachLine(*this, [render](SceneItem2DLine* line) { line->m_bRenderPoints = render; });
}

void Model2D::SetWantSelection(bool want) {
  // Reaches only the lines present now; unlike the point flag, nothing is remembered for lines
  // added later.
  ForEachLine(*this, [want](SceneItem2DLine* line) {
    line->m_bWantSelection = want;
    line->SetColorSelected(0, 255, 0);
  });
}

bool Model2D::ListElementsAt(const Point2D& p, double tol, SelectionBase& out) const {
  bool listed = false;
  ForEachLine(*this, [&](SceneItem2DLine* line) {
    // The loop does not stop at the first hit, so out can collect elements from several lines.
    if (line->m_bListed && line->GetStrip() != nullptr && line->GetStrip()->ListElementsAt(p, tol, out)) listed = true;
  });
  return listed;
}

double Model2D::GetDist(const Point2D& p, bool toNodes, Point2D* nearest) const {
  // Returned as it is when there is no network, and nearest then stays untouched. At equal
  // distances the network earlier in the list is kept, since d must be strictly smaller.
  double best = TUL_UNSET;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    auto* net = As<SceneItem2DNetwork>(static_cast<SceneItem2D*>(GetNext(pos)), SceneItem2D::eTypeNetwork,
                                     RUNTIME_CLASS(SceneItem2DNetwork));
    if (net == nullptr) continue;
    Point2D at;
    const double d = net->GetNetwork().GetDist(p, toNodes, &at);
    if (!(d < best)) continue;
    best = d;
    if (nearest != nullptr) nearest->Set(at.m_x, at.m_y);
  }
  return best;
}

void Model2D::Snap(Point2D& p, double dNodes, double dLines) const {
  Point2D q;
  // A limit of at most TUL_TOL switches its snap off. Without a network q is never filled, so
  // TUL_UNSET must not count as smaller than the limit.
  if (dNodes > TUL_TOL && GetDist(p, true, &q) < dNodes) p.Set(q.m_x, q.m_y);
  // Measured from p as the node snap left it: with p at (0, 0), the nearest node at (0.3, 0) and
  // dNodes 0.5, p is already (0.3, 0) here.
  if (dLines > TUL_TOL && GetDist(p, false, &q) < dLines) p.Set(q.m_x, q.m_y);
}

void Model2D::DeleteItem(SceneItem2D* item) {
  if (item == nullptr) return;
  // An item outside the list is not released, as this list holds no reference on it.
  POSITION pos = Find(static_cast<void*>(item));
  if (pos == nullptr) return;
  RemoveAt(pos);
  item->Release();
}

void Model2D::Clear() {
  // Unlinked first: an item released here can no longer be reached through
  // the list, whatever its destructor does.
  while (!CPtrList::IsEmpty()) {
    auto* item = static_cast<SceneItem2D*>(RemoveHead());
    if (item != nullptr) item->Release();
  }
}

void Model2D::Draw(RC2dBase* rc) {
  // The cast is unchecked, so the caller must pass an RC2D.
  auto* rc2d = static_cast<RC2D*>(rc);
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    auto* item = static_cast<SceneItem2D*>(GetNext(pos));
    if (item != nullptr) item->Draw(rc2d);
  }
}

void Model2D::GetBoundingRectangle(RangeR12D& box) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    auto* item = static_cast<SceneItem2D*>(GetNext(pos));
    if (item == nullptr || !item->m_bInBounds) continue;
    RangeR12D work;
    item->GetBoundingRectangle(work);
    // The box only grows and keeps what the caller put in; from an empty box, x ranges 0..2 and
    // 5..6 give 0..6.
    if (!work.IsEmpty()) box.Include(work);
  }
}

void Model2D::GetSelection(Place& place, Selection& selection) {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    auto* item = static_cast<SceneItem2D*>(GetNext(pos));
    if (item != nullptr) item->GetSelection(place, selection);
  }
}

void Model2D::SetColor(const BYTE rgb[3], SceneItem2D::EType kind, bool deep) {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    auto* item = static_cast<SceneItem2D*>(GetNext(pos));
    if (item != nullptr) item->SetColor(rgb, kind, deep);
  }
}

bool Model2D::IsEmptyGeometry() const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    auto* item = static_cast<SceneItem2D*>(GetNext(pos));
    if (item != nullptr && !item->IsEmpty()) return false;
  }
  // Also reached with no items at all; conversely, a list with entries counts as empty here when
  // each of them is.
  return true;
}

bool Model2D::Is(EBoolQuery q) const {
  if (q != eQueryOutOfBounds) return false;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    auto* item = static_cast<SceneItem2D*>(GetNext(pos));
    if (item != nullptr && !item->m_bInBounds && !item->IsEmpty()) return true;
  }
  return false;
}

bool Model2D::IsModified() const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    auto* item = static_cast<SceneItem2D*>(GetNext(pos));
    if (item != nullptr && item->IsModified()) return true;
  }
  return false;
}

bool Model2D::IsModifiedEx(bool reset) {
  // Taken before the reset, so the caller learns the state from before the call.
  const bool modified = IsModified();
  if (modified && reset) {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
      auto* item = static_cast<SceneItem2D*>(GetNext(pos));
      if (item != nullptr) item->SetModified(false);
    }
  }
  return modified;
}

SceneItem2D* Model2D::GetItem(INT_PTR index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  // Walks the list, so visiting all items by index takes quadratic time. The item is returned
  // without a reference, unlike in XModel_Tul::GetItem.
  POSITION pos = FindIndex(index);
  return pos != nullptr ? ItemAt(pos, *this) : nullptr;
}

SceneItem2D* Model2D::SelectMeasurement(const CPoint& pt) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    auto* m = As<SceneItem2DMeasurement>(static_cast<SceneItem2D*>(GetNext(pos)), SceneItem2D::eTypeMeasurement,
                                       RUNTIME_CLASS(SceneItem2DMeasurement));
    // Where boxes overlap, the measurement earlier in the list wins.
    if (m != nullptr && m->IsInBox(pt)) return m;
  }
  return nullptr;
}

// ---- IModel_Tul

HRESULT Model2D::XModel_Tul::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG Model2D::XModel_Tul::AddRef() { return m_pOwner->AddRef(); }
ULONG Model2D::XModel_Tul::Release() { return m_pOwner->Release(); }

HRESULT Model2D::XModel_Tul::GetItemCount(int* count) {
  if (count != nullptr) *count = static_cast<int>(m_pOwner->GetCount());
  return S_OK;
}

HRESULT Model2D::XModel_Tul::GetItem(int index, IItem** item) {
  if (item == nullptr) return S_OK;
  // This and the next two failures leave *item unwritten.
  if (index < 0 || index >= m_pOwner->GetCount()) return kModelBadIndex;
  POSITION pos = m_pOwner->FindIndex(index);
  if (pos == nullptr) return kModelNoPosition;
  SceneItem2D* native = ItemAt(pos, *m_pOwner);
  if (native == nullptr) return kModelNoPosition;
  return native->QueryInterface(IID_IItem, reinterpret_cast<void**>(item));
}

HRESULT Model2D::XModel_Tul::Add(IItem* item) {
  if (item == nullptr) return S_OK;
  SceneItem2D* native = SceneItem2D::FromInterface(item);
  if (native == nullptr) return kModelBadArgument;
  // Duplicates are not tested for: an item added twice has two entries and two references, and
  // Remove takes away one of each.
  m_pOwner->AddTail(static_cast<void*>(native));
  native->AddRef();
  return S_OK;
}

HRESULT Model2D::XModel_Tul::Remove(IItem* item) {
  if (item == nullptr) return S_OK;
  SceneItem2D* native = SceneItem2D::FromInterface(item);
  if (native == nullptr) return kModelBadArgument;
  POSITION pos = m_pOwner->Find(static_cast<void*>(native));
  if (pos == nullptr) return kModelBadArgument;
  m_pOwner->RemoveAt(pos);
  native->Release();
  return S_OK;
}

HRESULT Model2D::XModel_Tul::RemoveAll() {
  m_pOwner->Clear();
  return S_OK;
}

HRESULT Model2D::XModel_Tul::AddNewItem(EObjectType type, IItem** item) {
  if (item == nullptr) return S_OK;
  *item = nullptr;
  // Other types succeed with a null item, so the caller must test the pointer and not just the
  // HRESULT.
  if (type != eObjTypeLineStrip) return S_OK;
  // The list keeps the creation reference; QueryInterface adds the one the caller has to release.
  return m_pOwner->AddNewLine(nullptr)->QueryInterface(IID_IItem, reinterpret_cast<void**>(item));
}

OVO_NAMESPACE_END
