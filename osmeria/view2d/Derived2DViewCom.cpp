// Derived2DViewCtxt: its QueryInterface and the COM parts I2DView_Tul,
// I2DView2_Tul, IDraw, the two IVynFont parts, the two IRange parts and
// the IArray2 of the scene items. The parameter contexts are in
// Derived2DViewParams.cpp.
#include <algorithm>
#include <climits>

#include "ColourBytes.h"
#include "Derived2DViewCtxt.h"
#include "MeasurementMode2D.h"
#include "geometry/base/Ovo2d.h"
#include "interfaces/ComWrapper.h"
#include "scene/items/SceneItem2DMeasurement.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "scene/items/SceneItem2DText.h"
#include "tulbl64/vynstring.h"
#include "tulgme64/GeomModule.h"
#include "tulmt64/FrameOI.h"

namespace Ovo {

namespace {

constexpr HRESULT kNotImplemented = Derived2DViewCtxt::kNotImplemented;

// Hands out a part after a reference on the context.
HRESULT Give(Derived2DViewCtxt* owner, void* part, void** ppv) {
  *ppv = part;
  owner->AddRef();
  return S_OK;
}

// Sizes in points become tenths of a point; saturated at the int limits.
int PointsToTenths(int points) {
  const long long t = static_cast<long long>(points) * 10;
  return static_cast<int>(std::clamp<long long>(t, INT_MIN, INT_MAX));
}

// The context behind an interface of a 2D view; null for null or another
// implementation.
Derived2DViewCtxt* ContextOf(IUnknown* unknown) {
  return static_cast<Derived2DViewCtxt*>(GetNativeObject(unknown, RUNTIME_CLASS(Derived2DViewCtxt)));
}

// fn(item) on every item of the model, in list order.
template <class Fn>
void ForEachItem(Model2D& model, Fn fn) {
  for (POSITION p = model.GetHeadPosition(); p != nullptr;) {
    auto* item = static_cast<SceneItem2D*>(model.GetNext(p));
    if (item != nullptr) fn(*item);
  }
}

// The text child that the items' font is read from: the first child of the
// model's first item, when it is a text item.
SceneItem2DText* FirstItemText(const Model2D& model) {
  SceneItem2D* item = model.GetItem(0);
  if (item == nullptr || item->GetChildCount() < 1) return nullptr;
  SceneItem2D* child = item->GetChild(0);
  if (child == nullptr || child->GetType() != SceneItem2D::eTypeText) return nullptr;
  return dynamic_cast<SceneItem2DText*>(child);
}

}  // namespace

// ---------------------------------------------------------------- the context

HRESULT Derived2DViewCtxt::QueryInterface(REFIID iid, void** ppv) {
  if (ppv == nullptr) return kOiBadArgument;
  *ppv = nullptr;
  if (IsEqualIID(iid, IID_I2DView_Tul) || IsEqualIID(iid, IID_IUnknown))
    return Give(this, static_cast<I2DView_Tul*>(&m_x2DView_Tul), ppv);
  if (IsEqualIID(iid, IID_I2DView2_Tul)) return Give(this, static_cast<I2DView2_Tul*>(&m_x2DView2_Tul), ppv);
  if (IsEqualIID(iid, IID_IDraw)) return Give(this, static_cast<IDraw*>(&m_xDraw), ppv);
  if (IsEqualIID(iid, IID_IFrame) || IsEqualIID(iid, IID_IFrame2)) {
    if (m_pFrameOI == nullptr) {
      m_pFrameOI = new FrameOI(&m_frame);
      m_pFrameOI->AddRef();  // the context's reference
    }
    return m_pFrameOI->QueryInterface(iid, ppv);
  }
  if (IsEqualIID(iid, IID_ITulContext2)) return Give(this, static_cast<ITulContext2*>(&m_xTulContext2), ppv);
  if (IsEqualIID(iid, IID_IVynFont)) return Give(this, static_cast<IVynFont*>(&m_xVynFont), ppv);
  if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = static_cast<CObject*>(this);
    return S_OK;
  }
  if (IsEqualIID(iid, IID_IArray2)) return Give(this, static_cast<IArray2*>(&m_xItems), ppv);
  return kOiNoInterface;
}

// Each part answers its own interface with itself and hands every other id
// (IUnknown among them) to the context.
#define OVO_2D_PART_UNKNOWN(Part, Iface)                                           \
  HRESULT Derived2DViewCtxt::Part::QueryInterface(REFIID riid, void** ppv) {      \
    if (ppv != nullptr && IsEqualIID(riid, IID_##Iface))                          \
      return Give(m_pOwner, static_cast<Iface*>(this), ppv);                      \
    return m_pOwner->QueryInterface(riid, ppv);                                   \
  }                                                                               \
  ULONG Derived2DViewCtxt::Part::AddRef() { return m_pOwner->AddRef(); }          \
  ULONG Derived2DViewCtxt::Part::Release() { return m_pOwner->Release(); }

OVO_2D_PART_UNKNOWN(X2DView_Tul, I2DView_Tul)
OVO_2D_PART_UNKNOWN(X2DView2_Tul, I2DView2_Tul)
OVO_2D_PART_UNKNOWN(XDraw, IDraw)
OVO_2D_PART_UNKNOWN(XTulContext, ITulContext)
OVO_2D_PART_UNKNOWN(XTulContext2, ITulContext2)
OVO_2D_PART_UNKNOWN(XVynFont, IVynFont)
OVO_2D_PART_UNKNOWN(XFontSide, IVynFont)
OVO_2D_PART_UNKNOWN(XRange, IRange)
OVO_2D_PART_UNKNOWN(XItems, IArray2)
#undef OVO_2D_PART_UNKNOWN

// ---------------------------------------------------------------- I2DView_Tul

HRESULT Derived2DViewCtxt::X2DView_Tul::GetContext(ITulContext** context) {
  if (context == nullptr) return S_OK;
  return Give(m_pOwner, static_cast<ITulContext*>(&m_pOwner->m_xTulContext), reinterpret_cast<void**>(context));
}

HRESULT Derived2DViewCtxt::X2DView_Tul::AddText(int xLoc, int yLoc, char* text, IText** item) {
  Derived2DViewCtxt* ctx = m_pOwner;
  auto* added = new SceneItem2DText(CString(text != nullptr ? text : ""));
  ctx->AddItem(added);
  if (!ctx->m_bPrepared) ctx->UpdateLayout();
  added->SetLocation(Point2D(ctx->m_rc.GDItoVD(xLoc, 0), ctx->m_rc.GDItoVD(yLoc, 1)));
  if (item != nullptr) *item = nullptr;
  return S_OK;
}

HRESULT Derived2DViewCtxt::X2DView_Tul::DeviceToGeom(int K, int Coord, double* value) {
  if (value == nullptr) return S_OK;
  // A negative axis is refused like one above 1.
  if (Coord < 0 || Coord > 1) return kOiBadArgument;
  *value = m_pOwner->m_rc.GDItoVD(K, static_cast<BYTE>(Coord));
  return S_OK;
}

HRESULT Derived2DViewCtxt::X2DView_Tul::GeomToDevice(double val, int Coord, int* value) {
  if (value == nullptr) return S_OK;
  if (Coord < 0 || Coord > 1) return kOiBadArgument;
  int px[2] = {0, 0};
  if (Coord == 0)
    m_pOwner->m_rc.VDtoGDI(val, 0.0, px);
  else
    m_pOwner->m_rc.VDtoGDI(0.0, val, px);
  *value = px[Coord];
  return S_OK;
}

HRESULT Derived2DViewCtxt::X2DView_Tul::RemoveAll() {
  m_pOwner->m_model.Clear();
  return S_OK;
}

HRESULT Derived2DViewCtxt::X2DView_Tul::AddText2(double x, double y, char* text, IText** item) {
  auto* added = new SceneItem2DText(CString(text != nullptr ? text : ""));
  m_pOwner->AddItem(added);
  added->SetLocation(Point2D(x, y));
  if (item != nullptr) *item = nullptr;
  return S_OK;
}

// ---------------------------------------------------------------- I2DView2_Tul

HRESULT Derived2DViewCtxt::X2DView2_Tul::CreateTemplate(I2DView_Tul** templ) {
  if (templ == nullptr) return S_OK;
  *templ = nullptr;
  Derived2DViewCtxt* ctx = m_pOwner;
  if (!ctx->m_bPrepared) ctx->UpdateLayout();
  Derived2DViewCtxt* copy = ctx->CreateCopy(true);
  if (copy == nullptr) return kOiNoObject;
  // The creation reference becomes the caller's.
  *templ = &copy->m_x2DView_Tul;
  return S_OK;
}

HRESULT Derived2DViewCtxt::X2DView2_Tul::Align(I2DView_Tul* templ, int type) {
  Derived2DViewCtxt* ctx = m_pOwner;
  Derived2DViewCtxt* native = nullptr;
  if (templ != nullptr) {
    native = ContextOf(templ);
    if (native == nullptr) return kOiBadArgument;
    // A view cannot be its own template, nor the template of its template
    // (at any depth): the views would hold each other for ever.
    for (const Derived2DViewCtxt* t = native; t != nullptr; t = t->m_pTemplate)
      if (t == ctx) return kOiBadArgument;
  }
  // Alignment types are 0 and 1; anything else (negative too) changes nothing.
  if (type < 0 || type >= 2) return S_OK;
  if (ctx->m_pTemplate != native) {
    if (ctx->m_pTemplate != nullptr) ctx->m_pTemplate->Release();
    ctx->m_pTemplate = native;
    if (native != nullptr) native->AddRef();
  }
  RC2D& rc = ctx->m_rc;
  rc.m_abRuler[RC2D::eRulerAlignType] = static_cast<BYTE>(type);
  if (native != nullptr) {
    ctx->m_bPrepared = false;
    ctx->m_rulers.m_bArranged = false;
  } else {
    rc.m_rangeRulers.SetEmpty();
    rc.m_abRuler[RC2D::eRulerAlignType] = 255;
  }
  return S_OK;
}

HRESULT Derived2DViewCtxt::X2DView2_Tul::SetupAlignment(I2DView_Tul* target, int type) {
  if (target == nullptr || type != 1) return S_OK;
  Derived2DViewCtxt* native = ContextOf(target);
  if (native == nullptr) return kOiBadArgument;
  Derived2DViewCtxt* ctx = m_pOwner;
  if (ctx->m_pPartner != native) {
    if (ctx->m_pPartner != nullptr) ctx->m_pPartner->Release();
    // A settings copy, held by its creation reference.
    ctx->m_pPartner = native->CreateCopy(true);
  }
  ctx->m_bPrepared = false;
  if (ctx->m_pPartner != nullptr) ctx->m_pPartner->m_bPrepared = false;
  return S_OK;
}

// ---------------------------------------------------------------- IDraw

HRESULT Derived2DViewCtxt::XDraw::Begin(EDrawPrimitive mode) {
  m_pOwner->m_nPrimitive = mode;
  return S_OK;
}

// Lines (pairs of vertices), a closed loop or an open strip become one
// network item; any other primitive makes nothing. The vertices go either
// way and the primitive returns to a strip.
HRESULT Derived2DViewCtxt::XDraw::end() {
  Derived2DViewCtxt* ctx = m_pOwner;
  CPtrList& vertices = ctx->m_vertices;
  const int primitive = ctx->m_nPrimitive;
  if (!vertices.IsEmpty() && (primitive == eLines || primitive == eLineLoop || primitive == eLineStrip)) {
    auto* item = new SceneItem2DNetwork;
    NetworkMLine& net = item->GetNetwork();
    net.SetPenStyle(ctx->m_nNewItemLineStyle);
    if (primitive == eLines) {
      for (POSITION p = vertices.GetHeadPosition(); p != nullptr;) {
        const auto* a = static_cast<const Ovo2d*>(vertices.GetNext(p));
        if (p == nullptr) break;  // an odd last vertex
        const auto* b = static_cast<const Ovo2d*>(vertices.GetNext(p));
        const double pa[2] = {a->m_x, a->m_y};
        const double pb[2] = {b->m_x, b->m_y};
        net.AddLine(pa, pb);
      }
    } else {
      for (POSITION p = vertices.GetHeadPosition(); p != nullptr;) {
        const auto* v = static_cast<const Ovo2d*>(vertices.GetNext(p));
        const double pv[2] = {v->m_x, v->m_y};
        net.LineTo(pv);
      }
      item->SetInterpolated(ctx->m_bInterpolation);
      if (primitive == eLineLoop && vertices.GetCount() >= 2) {
        const auto* first = static_cast<const Ovo2d*>(vertices.GetHead());
        const double pf[2] = {first->m_x, first->m_y};
        net.LineTo(pf);
      }
    }
    item->SetColor(ctx->m_rc.m_rgbCurrent);
    net.End();
    ctx->AddItem(item);
  }
  while (!vertices.IsEmpty()) delete static_cast<Ovo2d*>(vertices.RemoveHead());
  ctx->m_nPrimitive = eLineStrip;
  return S_OK;
}

HRESULT Derived2DViewCtxt::XDraw::vertex(double x, double y, double) {
  m_pOwner->m_vertices.AddTail(new Ovo2d(x, y));
  return S_OK;
}

HRESULT Derived2DViewCtxt::XDraw::Normal(double, double, double) { return kNotImplemented; }

HRESULT Derived2DViewCtxt::XDraw::Color(float red, float green, float blue, float alpha) {
  return m_pOwner->m_xTulContext2.SetColorParam(e2DColorParamDefaultItems, red, green, blue, alpha);
}

HRESULT Derived2DViewCtxt::XDraw::LineWidth(float width) {
  // Truncated, and held within the byte the render context keeps it in.
  const int w = RC2dBase::GuardPixel(static_cast<double>(width));
  m_pOwner->m_rc.m_nLineWidth = static_cast<BYTE>(std::clamp(w, 0, 255));
  return S_OK;
}

HRESULT Derived2DViewCtxt::XDraw::PointSize(float) { return S_OK; }

HRESULT Derived2DViewCtxt::XDraw::PushAttrib() {
  m_pOwner->m_attribStack.push_back(m_pOwner->m_rc);
  return S_OK;
}

HRESULT Derived2DViewCtxt::XDraw::PopAttrib() {
  std::vector<RC2D>& stack = m_pOwner->m_attribStack;
  if (stack.empty()) return S_OK;
  m_pOwner->m_rc = stack.back();
  stack.pop_back();
  return S_OK;
}

HRESULT Derived2DViewCtxt::XDraw::PushMatrix() { return S_OK; }
HRESULT Derived2DViewCtxt::XDraw::PopMatrix() { return S_OK; }
HRESULT Derived2DViewCtxt::XDraw::Translate(double, double, double) { return S_OK; }
HRESULT Derived2DViewCtxt::XDraw::Rotate(double, double, double, double) { return S_OK; }
HRESULT Derived2DViewCtxt::XDraw::LoadIdentity() { return S_OK; }

// ---------------------------------------------------------------- IVynFont of the items

HRESULT Derived2DViewCtxt::XVynFont::SetSize(int size) {
  Derived2DViewCtxt* ctx = m_pOwner;
  const int tenths = PointsToTenths(size);
  ForEachItem(ctx->m_model, [tenths](SceneItem2D& item) { item.SetFontSize(tenths); });
  RC2D& rc = ctx->m_rc;
  if (rc.m_pSpecsLabel == nullptr) rc.m_pSpecsLabel = new FontSpecs;
  rc.m_pSpecsLabel->SetSize(tenths);
  return S_OK;
}

HRESULT Derived2DViewCtxt::XVynFont::GetSize(int* size) {
  if (size == nullptr) return S_OK;
  const SceneItem2DText* text = FirstItemText(m_pOwner->m_model);
  if (text == nullptr) return kNoFontItem;
  *size = text->m_specs.GetSize() / 10;
  return S_OK;
}

HRESULT Derived2DViewCtxt::XVynFont::SetFaceName(char* name) {
  if (name == nullptr) return kOiBadArgument;
  ForEachItem(m_pOwner->m_model, [name](SceneItem2D& item) { item.SetFontFaceName(name); });
  return S_OK;
}

HRESULT Derived2DViewCtxt::XVynFont::GetFaceName(BSTR* name) {
  if (name == nullptr) return kOiBadArgument;
  const SceneItem2DText* text = FirstItemText(m_pOwner->m_model);
  if (text == nullptr) return kNoFontItem;
  *name = VynString::CStringToBSTR(text->m_specs.GetFaceName());
  return S_OK;
}

HRESULT Derived2DViewCtxt::XVynFont::GetColor(float*, float*, float*) { return kNotImplemented; }
HRESULT Derived2DViewCtxt::XVynFont::SetColor(float, float, float) { return kNotImplemented; }
HRESULT Derived2DViewCtxt::XVynFont::GetTextBkColor(float*, float*, float*) { return kNotImplemented; }
HRESULT Derived2DViewCtxt::XVynFont::SetTextBkColor(float, float, float) { return kNotImplemented; }

// ---------------------------------------------------------------- IVynFont of the side annotation

HRESULT Derived2DViewCtxt::XFontSide::SetSize(int size) {
  SceneItem2DText* side = m_pOwner->GetSideAnnotation(false);
  if (side == nullptr) return kOiNoObject;
  side->SetFontSize(PointsToTenths(size));
  return S_OK;
}

HRESULT Derived2DViewCtxt::XFontSide::GetSize(int* size) {
  if (size == nullptr) return S_OK;
  const SceneItem2DText* side = m_pOwner->GetSideAnnotation(false);
  if (side == nullptr) return kOiNoObject;
  *size = side->m_specs.GetSize() / 10;
  return S_OK;
}

HRESULT Derived2DViewCtxt::XFontSide::SetFaceName(char* name) {
  if (name == nullptr) return kOiBadArgument;
  SceneItem2DText* side = m_pOwner->GetSideAnnotation(false);
  if (side == nullptr) return kOiNoObject;
  side->SetFontFaceName(name);
  return S_OK;
}

HRESULT Derived2DViewCtxt::XFontSide::GetFaceName(BSTR* name) {
  if (name == nullptr) return kOiBadArgument;
  const SceneItem2DText* side = m_pOwner->GetSideAnnotation(false);
  if (side == nullptr) return kOiNoObject;
  *name = VynString::CStringToBSTR(side->m_specs.GetFaceName());
  return S_OK;
}

// The side annotation's item colour (not its font colour).
HRESULT Derived2DViewCtxt::XFontSide::GetColor(float* red, float* green, float* blue) {
  const SceneItem2DText* side = m_pOwner->GetSideAnnotation(true);
  if (side == nullptr) return kOiNoObject;
  BytesToUnits(side->GetColor(), red, green, blue);
  return S_OK;
}

HRESULT Derived2DViewCtxt::XFontSide::SetColor(float red, float green, float blue) {
  SceneItem2DText* side = m_pOwner->GetSideAnnotation(true);
  if (side == nullptr) return kOiNoObject;
  BYTE rgb[3];
  UnitsToBytes(red, green, blue, rgb);
  side->SetColor(rgb);
  return S_OK;
}

HRESULT Derived2DViewCtxt::XFontSide::GetTextBkColor(float*, float*, float*) { return kNotImplemented; }
HRESULT Derived2DViewCtxt::XFontSide::SetTextBkColor(float, float, float) { return kNotImplemented; }

// ---------------------------------------------------------------- IRange of the visible ranges

HRESULT Derived2DViewCtxt::XRange::GetMin(double* value) {
  if (value == nullptr) return kOiBadArgument;
  const double v = m_pOwner->m_rc.m_rangeView[m_nAxis].GetMin();
  *value = m_nAxis == 0 ? m_pOwner->m_rulers.MapToGeometry(v) : v;
  return S_OK;
}

HRESULT Derived2DViewCtxt::XRange::GetMax(double* value) {
  if (value == nullptr) return kOiBadArgument;
  const double v = m_pOwner->m_rc.m_rangeView[m_nAxis].GetMax();
  *value = m_nAxis == 0 ? m_pOwner->m_rulers.MapToGeometry(v) : v;
  return S_OK;
}

// Pending until the next layout applies it.
HRESULT Derived2DViewCtxt::XRange::Set(double minimum, double maximum) {
  RC2D& rc = m_pOwner->m_rc;
  rc.m_rangeRuler.Set(minimum, maximum);
  rc.m_nRangeState = m_nAxis;
  m_pOwner->m_bPrepared = false;
  return S_OK;
}

// ---------------------------------------------------------------- IArray2 of the items
//
// The model holds one reference on each item: the IItem reference an
// insertion takes over, released when the item leaves the list.

namespace {

// The item a variant brings, with the reference of its IItem query; null
// (nothing held) for anything that is not one of the scene's items.
SceneItem2D* ItemOfVariant(const VARIANT* value) {
  if (value == nullptr || value->vt != VT_UNKNOWN || value->punkVal == nullptr) return nullptr;
  IItem* iitem = nullptr;
  if (value->punkVal->QueryInterface(IID_IItem, reinterpret_cast<void**>(&iitem)) != S_OK || iitem == nullptr)
    return nullptr;
  SceneItem2D* item = SceneItem2D::FromInterface(iitem);
  if (item == nullptr) iitem->Release();
  return item;
}

// The checks InsertAt and SetAt share: index in [0, count], a scene item
// in the variant that the model does not hold yet. On S_OK item carries the
// reference of its IItem query.
HRESULT TakeItem(const Model2D& model, int index, const VARIANT* value, SceneItem2D*& item) {
  item = nullptr;
  if (value == nullptr || index < 0 || index > model.GetCount()) return kOiBadArgument;
  SceneItem2D* taken = ItemOfVariant(value);
  if (taken == nullptr) return kOiBadArgument;
  if (model.Find(taken) != nullptr) {
    taken->Release();
    theState.PushError("The item already belongs to the array", StateGeom::kLevelError);
    return kOiBadArgument;
  }
  item = taken;
  return S_OK;
}

}  // namespace

HRESULT Derived2DViewCtxt::XItems::GetCount(int* count) {
  if (count == nullptr) return kOiBadArgument;
  *count = static_cast<int>(m_pOwner->m_model.GetCount());
  return S_OK;
}

HRESULT Derived2DViewCtxt::XItems::GetAt(int index, VARIANT* value) {
  if (value == nullptr) return S_OK;
  const Model2D& model = m_pOwner->m_model;
  if (index < 0 || index >= model.GetCount()) return kOiBadArgument;
  SceneItem2D* item = model.GetItem(index);
  if (item == nullptr) return kOiNoObject;
  IItem* iitem = nullptr;
  const HRESULT hr = item->QueryInterface(IID_IItem, reinterpret_cast<void**>(&iitem));
  if (hr != S_OK) return hr;
  value->vt = VT_UNKNOWN;
  value->punkVal = iitem;
  return S_OK;
}

HRESULT Derived2DViewCtxt::XItems::InsertAt(int index, VARIANT* value) {
  Model2D& model = m_pOwner->m_model;
  SceneItem2D* item = nullptr;
  const HRESULT hr = TakeItem(model, index, value, item);
  if (hr != S_OK) return hr;
  if (index == 0) {
    model.AddHead(item);
  } else if (index == model.GetCount()) {
    model.AddTail(item);
  } else {
    POSITION before = model.FindIndex(index - 1);
    if (before == nullptr || model.GetAt(before) == nullptr) {
      item->Release();
      return kOiNoObject;
    }
    model.InsertAfter(before, item);
  }
  return S_OK;
}

// The item leaves the list and the model's reference on it is released.
HRESULT Derived2DViewCtxt::XItems::RemoveAt(int index) {
  Model2D& model = m_pOwner->m_model;
  if (index < 0 || index >= model.GetCount()) return kOiBadArgument;
  POSITION at = model.FindIndex(index);
  auto* item = static_cast<SceneItem2D*>(model.GetAt(at));
  model.RemoveAt(at);
  if (item != nullptr) item->Release();
  return S_OK;
}

HRESULT Derived2DViewCtxt::XItems::Add(VARIANT* value) {
  return InsertAt(static_cast<int>(m_pOwner->m_model.GetCount()), value);
}

HRESULT Derived2DViewCtxt::XItems::Find(VARIANT*, int*) { return kNotImplemented; }

HRESULT Derived2DViewCtxt::XItems::InsertNew(int type, int index) {
  if (type != eObjTypeMeasurement) return kOiBadArgument;
  MeasurementMode2D* mode = m_pOwner->GetMeasurementMode(true);
  if (mode == nullptr) return kOiNoObject;
  SceneItem2DMeasurement* item = mode->NewDistanceItem();
  if (item == nullptr) return kOiNoObject;
  VARIANT v;
  v.vt = VT_UNKNOWN;
  v.punkVal = &item->m_xItem;
  const HRESULT hr = InsertAt(index, &v);
  item->Release();  // the creation reference; the model holds its own
  return hr;
}

// Items leave from the tail, each released, until count remain.
HRESULT Derived2DViewCtxt::XItems::SetCount(int count) {
  Model2D& model = m_pOwner->m_model;
  const int n = static_cast<int>(model.GetCount());
  if (count == n) return S_OK;
  if (count > n || count < 0) return kOiBadArgument;
  while (model.GetCount() > count) {
    auto* item = static_cast<SceneItem2D*>(model.RemoveTail());
    if (item != nullptr) item->Release();
  }
  return S_OK;
}

// The replaced item is released.
HRESULT Derived2DViewCtxt::XItems::SetAt(int index, VARIANT* value) {
  Model2D& model = m_pOwner->m_model;
  SceneItem2D* item = nullptr;
  const HRESULT hr = TakeItem(model, index, value, item);
  if (hr != S_OK) return hr;
  POSITION at = model.FindIndex(index);
  if (at == nullptr) {
    item->Release();
    return kOiNoObject;
  }
  auto* old = static_cast<SceneItem2D*>(model.GetAt(at));
  model.SetAt(at, item);
  if (old != nullptr) old->Release();
  return S_OK;
}

HRESULT Derived2DViewCtxt::XItems::RemoveAll() {
  m_pOwner->DeleteAllItems();
  return S_OK;
}

}  // namespace Ovo
