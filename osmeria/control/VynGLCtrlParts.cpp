// VynGLCtrl's COM parts: the interface map, each part's counting and
// query routing, the model's notifications, and the methods the parts do
// not serve yet.
#include "Derived2DViewCtxt.h"
#include "DynaModuleTalvo.h"
#include "VynGLCtrl.h"
#include "tulbl64/nativeobject.h"

// Routes COM queries and notifications that arrive at the parts embedded in the control. A part's
// QueryInterface finds the control and passes the query to one of the Query...Part methods, which
// tries the control's parts and helper objects such as the gateway, model, view and 2D context in
// a fixed order, with the control's own lookup as the last step. That order decides who answers
// when several objects could. Queries through the model part share m_byQueryGuard, which stops
// them from re-entering. Notifications come in through XNotify and leave as events or as a request
// the control executes.
OVO_NAMESPACE_BEGIN

// {179EEA03-E229-416F-B0A1-DDE1A0A845F9}
const IID IID_ISelectionView = {0x179EEA03, 0xE229, 0x416F, {0xB0, 0xA1, 0xDD, 0xE1, 0xA0, 0xA8, 0x45, 0xF9}};

namespace {

bool Is(REFIID iid, REFIID a) { return IsEqualIID(iid, a) != 0; }

// The part with a reference.
HRESULT Give(IUnknown* part, void** ppv) {
  // The reference taken here belongs to the caller, who has to release it.
  part->AddRef();
  *ppv = part;
  return S_OK;
}

// Sets the control's query guard for a scope.
class QueryGuard {
 public:
  // The guard is set to 1 and later cleared to 0, not put back to an earlier value, so two guards
  // must not overlap. QueryModelPart keeps to this by returning early when the guard is set and by
  // closing the first guard's scope before it opens the second.
  explicit QueryGuard(BYTE& guard) : m_guard(guard) { m_guard = 1; }
  ~QueryGuard() { m_guard = 0; }
  QueryGuard(const QueryGuard&) = delete;
  QueryGuard& operator=(const QueryGuard&) = delete;

 private:
  BYTE& m_guard;
};

// A VT_UNKNOWN VARIANT holding its own reference (or null).
void SetUnknown(VARIANT& v, IUnknown* p) {
  // VariantInit only marks the VARIANT empty and frees nothing, so v must not hold a value yet.
  // The reference added below is given back by VariantClear, which also copes with a null pointer.
  VariantInit(&v);
  v.vt = VT_UNKNOWN;
  v.punkVal = p;
  if (p) p->AddRef();
}

void SetUint(VARIANT& v, UINT value) {
  VariantInit(&v);
  v.vt = VT_UINT;
  v.uintVal = value;
}

}  // namespace

// Each entry ties an IID to the embedded member with the m_x prefix, so IID_IArray2 leads to
// m_xViewPoints and IID_IArray to m_xExternModels. An IID not listed here is looked for in the map
// of TulCtrlDual.
BEGIN_INTERFACE_MAP(VynGLCtrl, TulCtrlDual)
  INTERFACE_PART(VynGLCtrl, IID_IModel, Model)
  INTERFACE_PART(VynGLCtrl, IID_IView, View)
  INTERFACE_PART(VynGLCtrl, IID_IView2, View2)
  INTERFACE_PART(VynGLCtrl, IID_IViewIntern, ViewIntern)
  INTERFACE_PART(VynGLCtrl, IID_IViewModal, ViewModal)
  INTERFACE_PART(VynGLCtrl, IID_IArray2, ViewPoints)
  INTERFACE_PART(VynGLCtrl, IID_IArray, ExternModels)
  INTERFACE_PART(VynGLCtrl, IID_IViewPointArray, ViewPointArray)
  INTERFACE_PART(VynGLCtrl, IID_IPropertyArray, PropertyArray)
  INTERFACE_PART(VynGLCtrl, IID_IVirtualView, VirtualView)
  INTERFACE_PART(VynGLCtrl, IID_INotify, Notify)
  INTERFACE_PART(VynGLCtrl, IID_IViewAdaptorPriv_Tul64, ViewAdaptorPriv_Tul)
  INTERFACE_PART(VynGLCtrl, IID_IView_Ovo, View_Ovo)
END_INTERFACE_MAP()

// ---------------------------------------------------------------- routing
bool VynGLCtrl::Query2DView(REFIID iid, void** ppv, HRESULT& hr) {
  // False means the IID is not handled here and leaves ppv and hr untouched, so the caller goes on
  // to its next step. True means hr is the final answer, also when it is a refusal.
  if (!Is(iid, IID_I2DView_Tul)) return false;
  if (GetViewType() != eViewType2D) {
    hr = kNoInterface;
    return true;
  }
  // The context is made on the first query and kept for later ones. It is tested again afterwards
  // because creation may leave it missing.
  if (!m_p2DViewCtxt) Create2DViewCtxt(false, true);
  hr = m_p2DViewCtxt ? m_p2DViewCtxt->QueryInterface(iid, ppv) : kNoInterface;
  return true;
}

// Keeps the same contract as Query2DView: true makes hr final, false lets the caller carry on.
bool VynGLCtrl::QueryGlobalApi(REFIID iid, void** ppv, HRESULT& hr) {
  if (!Is(iid, IID_IGlobalAPI_Tul)) return false;
  IGlobalAPI_Tul* api = dynaModuleTalvoCtrl.GetGlobalApi();
  *ppv = api;
  hr = api ? S_OK : kNoInterface;
  return true;
}

// The first matching step wins, so moving one can change which object answers. Interfaces bound to
// a particular object come first, the model is asked next, and the view and the base class get
// what is left. Steps that depend on the gateway answer kNoInterface while there is none.
HRESULT VynGLCtrl::QueryViewPart(REFIID iid, void** ppv) {
  if (!ppv) return kBadArgument;
  *ppv = nullptr;
  GraphicsGateway* gateway = GrGateway();
  HRESULT hr = kNoInterface;

  // IUnknown is answered with the view part, also for queries that XView_Ovo passes on.
  if (Is(iid, IID_IView) || Is(iid, IID_IUnknown)) return Give(&m_xView, ppv);
  if (Is(iid, IID_IFrame_Ovo) || Is(iid, IID_ILook) || Is(iid, IID_IFrame) || Is(iid, IID_ILookEx))
    return gateway ? gateway->QueryInterface(iid, ppv) : kNoInterface;
  if (Is(iid, IID_IPropertyArray)) return Give(&m_xPropertyArray, ppv);
  if (Is(iid, IID_IView2)) return Give(&m_xView2, ppv);
  if (Is(iid, IID_IView_Ovo)) return Give(&m_xView_Ovo, ppv);
  if (Is(iid, IID_IViewPointArray)) return Give(&m_xViewPointArray, ppv);
  if (Is(iid, IID_IViewPoint)) {
    if (!gateway) return kNoInterface;
    // The control makes one view point object and holds a reference of its own, so the object
    // outlives the callers' references. Store runs on every query, not just the first, before the
    // object is handed out.
    if (!m_pViewPoint) {
      m_pViewPoint = new ViewPointVw(gateway);
      m_pViewPoint->AddRef();
    }
    m_pViewPoint->Store();
    return m_pViewPoint->QueryInterface(iid, ppv);
  }
  // Goes straight to the base class, so the model further down is not asked for this interface.
  if (Is(iid, IID_IDrawUtil)) return GrCtrl::InternalQueryInterface(iid, ppv);
  if (Is(iid, IID_IPick) || Is(iid, IID_IPick_Ovo) || Is(iid, IID_ISelectionView) || Is(iid, IID_ISelection_Ovo) ||
      Is(iid, IID_ISelection_Tul)) {
    // The cast gives null when the gateway has no view or its view is not a RefObj; both end in
    // kNoInterface.
    auto* view = gateway ? dynamic_cast<RefObj*>(gateway->GetView()) : nullptr;
    return view ? view->QueryInterface(iid, ppv) : kNoInterface;
  }
  if (Is(iid, IID_IViewModal)) return Give(&m_xViewModal, ppv);
  // Hands out the C++ object itself and not an interface, so no reference is added and the caller
  // has none to release. The cast fixes the type the void pointer must be turned back into.
  if (Is(iid, IID_NativeObject)) {
    *ppv = static_cast<VynGLCtrl*>(this);
    return S_OK;
  }
  if (Is(iid, IID_IVirtualView)) return Give(&m_xVirtualView, ppv);
  if (Is(iid, IID_ISmartLabelManager_Tul) || Is(iid, IID_IDynamicScreenItemManager_Tul)) {
    ViewBase* view = GetTulView();
    return view ? view->QueryInterface(iid, ppv) : kNoInterface;
  }
  // ITulContext and ITulContext2 are the 3D view context's, once the
  // control has one.
  if (Is(iid, IID_IRectangleColor_Tul)) return gateway ? gateway->QueryInterface(iid, ppv) : kNoInterface;
  // IDraw is kept from the model and falls through to the later steps. After a refusal by the
  // model *ppv is cleared, so nothing it may have written reaches the next step.
  if (!Is(iid, IID_IDraw)) {
    if (Model* model = GetModelRend(); model && model->QueryInterface(iid, ppv) == S_OK) return S_OK;
    *ppv = nullptr;
  }
  if (Query2DView(iid, ppv, hr)) return hr;
  // IPrint_Tul is the print component's, once the control has one.
  if (Is(iid, IID_IViewAdaptorPriv_Tul64)) return Give(&m_xViewAdaptorPriv_Tul, ppv);
  if (Is(iid, IID_IDualMode_Tul)) {
    // Give adds the reference that the caller will release.
    IUnknown* dual = TulCtrlDual::GetInterface(&IID_IDualMode_Tul);
    return dual ? Give(dual, ppv) : kNoInterface;
  }
  if (Is(iid, IID_IMenu_Tul)) {
    // With the context menu switched off the interface is refused even if a menu exists. Otherwise
    // the first submenu answers, not the menu that holds it.
    if (!m_byContextMenu) return kNoInterface;
    // (Building the menu when it is missing comes with the context menu.)
    MenuOI* sub = m_pContextMenu ? m_pContextMenu->GetSubMenu(0) : nullptr;
    return sub ? sub->QueryInterface(iid, ppv) : kNoInterface;
  }
  if (QueryGlobalApi(iid, ppv, hr)) return hr;
  // The view is asked this late so that the parts, the model, the 2D context and the global API
  // take precedence over it.
  if (ViewBase* view = GetTulView(); view && view->QueryInterface(iid, ppv) == S_OK) return S_OK;
  *ppv = nullptr;
  return GrCtrl::InternalQueryInterface(iid, ppv);
}

// Asks the model first, then the 2D context, the global API, GetWoxInterface and finally the base
// class. Drawing interfaces skip the model.
HRESULT VynGLCtrl::QueryModelPart(REFIID iid, void** ppv) {
  if (!ppv) return kBadArgument;
  *ppv = nullptr;
  // This stands before the part's own IID, so a nested query is refused everything, even IModel
  // and IUnknown.
  if (m_byQueryGuard) return kNoInterface;
  HRESULT hr = kNoInterface;
  if (Is(iid, IID_IModel) || Is(iid, IID_IUnknown)) return Give(&m_xModel, ppv);
  // IVynObjGenerator and IObjectGenerator_Ovo: a new object generator
  // answers, once the library has one.
  if (!Is(iid, IID_IDraw) && !Is(iid, IID_IDrawUtil) && !Is(iid, IID_IDraw2)) {
    if (Model* model = GetModelRend()) {
      // Should the model pass the query back to this part, the guard turns it into kNoInterface
      // and not an endless round. It ends with this block, so the 2D and global steps run
      // unguarded.
      QueryGuard guard(m_byQueryGuard);
      if (model->QueryInterface(iid, ppv) == S_OK) return S_OK;
    }
    *ppv = nullptr;
  }
  if (Query2DView(iid, ppv, hr)) return hr;
  if (QueryGlobalApi(iid, ppv, hr)) return hr;
  if (GetWoxInterface(iid, ppv) == S_OK) return S_OK;
  *ppv = nullptr;
  // The base class lookup gets the same protection; the guard is released only after the call in
  // the return statement has finished.
  QueryGuard guard(m_byQueryGuard);
  return GrCtrl::InternalQueryInterface(iid, ppv);
}

HRESULT VynGLCtrl::QueryView2Part(REFIID iid, void** ppv) {
  if (!ppv) return kBadArgument;
  *ppv = nullptr;
  // Before initialisation even IView2 and IUnknown are refused. A null ppv is still reported as a
  // bad argument, since that test comes first.
  if (!m_bInitialized) return kNoInterface;
  HRESULT hr = kNoInterface;
  if (Is(iid, IID_IView2) || Is(iid, IID_IUnknown)) return Give(&m_xView2, ppv);
  if (Is(iid, IID_NativeObject)) {
    *ppv = static_cast<VynGLCtrl*>(this);
    return S_OK;
  }
  if (Query2DView(iid, ppv, hr)) return hr;
  return GrCtrl::InternalQueryInterface(iid, ppv);
}

// alsoUnknown decides who answers IUnknown. XNotify passes true and returns itself; XViewPoints
// passes false, so the query goes on to the base class lookup. Any IID other than the part's own
// takes that second way too.
HRESULT VynGLCtrl::QueryOwnPart(IUnknown* part, REFIID own, bool alsoUnknown, REFIID iid, void** ppv) {
  if (!ppv) return kBadArgument;
  *ppv = nullptr;
  if (Is(iid, own) || (alsoUnknown && Is(iid, IID_IUnknown))) return Give(part, ppv);
  return GrCtrl::InternalQueryInterface(iid, ppv);
}

// ---------------------------------------------------------------- counting and queries
// Every part counts on the control.
#define OVO_PART_COUNT(localClass) OVO_IMPLEMENT_PART_COUNT(VynGLCtrl, localClass)
// A part answering its own interface (and IUnknown when asked).
#define OVO_PART_OWN(localClass, iid, alsoUnknown)                                              \
  OVO_PART_COUNT(localClass)                                                                    \
  HRESULT VynGLCtrl::X##localClass::QueryInterface(REFIID riid, LPVOID* ppvObj) {               \
    METHOD_PROLOGUE_EX(VynGLCtrl, localClass)                                                   \
    return pThis->QueryOwnPart(this, iid, alsoUnknown, riid, ppvObj);                           \
  }
// A method the part does not serve yet.
#define OVO_NOT_SERVED(localClass, method, params) \
  HRESULT VynGLCtrl::X##localClass::method params { return kNotImplemented; }
// The slots have no names, only numbers: n is pasted on, so 5 gives XView::Slot5. The class name
// is fixed in the text, which is why each slotted part has its own macro to hand to its slot list.
#define OVO_SLOT_NOT_SERVED_VIEW(n) HRESULT VynGLCtrl::XView::Slot##n() { return kNotImplemented; }
#define OVO_SLOT_NOT_SERVED_VIEW2(n) HRESULT VynGLCtrl::XView2::Slot##n() { return kNotImplemented; }
#define OVO_SLOT_NOT_SERVED_VIEWMODAL(n) HRESULT VynGLCtrl::XViewModal::Slot##n() { return kNotImplemented; }
#define OVO_SLOT_NOT_SERVED_VIEWPOINTARRAY(n) \
  HRESULT VynGLCtrl::XViewPointArray::Slot##n() { return kNotImplemented; }
#define OVO_SLOT_NOT_SERVED_PROPERTYARRAY(n) \
  HRESULT VynGLCtrl::XPropertyArray::Slot##n() { return kNotImplemented; }
#define OVO_SLOT_NOT_SERVED_VIEW_OVO(n) HRESULT VynGLCtrl::XView_Ovo::Slot##n() { return kNotImplemented; }

// XModel (IModel): the guarded routing.
OVO_PART_COUNT(Model)
HRESULT VynGLCtrl::XModel::QueryInterface(REFIID riid, LPVOID* ppvObj) {
  // The prologue works out pThis from the part's position inside the control, so the second
  // argument must name the part this method belongs to. It also switches to the control's module
  // state for the length of the call.
  METHOD_PROLOGUE_EX(VynGLCtrl, Model)
  return pThis->QueryModelPart(riid, ppvObj);
}
// The parameter list keeps its parentheses, so a list with commas such as (int, ISection**) still
// counts as one macro argument.
OVO_NOT_SERVED(Model, GetSectionCount, (int*))
OVO_NOT_SERVED(Model, Save, (char*))
OVO_NOT_SERVED(Model, GetSection, (int, ISection**))
OVO_NOT_SERVED(Model, Update, ())
OVO_NOT_SERVED(Model, GetModelPath, (BSTR*))
OVO_NOT_SERVED(Model, GetItemCount, (int*))
OVO_NOT_SERVED(Model, GetItem, (int, IItem**))

// XView (IView): the twenty steps.
OVO_PART_COUNT(View)
HRESULT VynGLCtrl::XView::QueryInterface(REFIID riid, LPVOID* ppvObj) {
  METHOD_PROLOGUE_EX(VynGLCtrl, View)
  return pThis->QueryViewPart(riid, ppvObj);
}
OVO_VIEW_SLOTS(OVO_SLOT_NOT_SERVED_VIEW)

// XView2 (IView2): only once the control is initialised.
OVO_PART_COUNT(View2)
HRESULT VynGLCtrl::XView2::QueryInterface(REFIID riid, LPVOID* ppvObj) {
  METHOD_PROLOGUE_EX(VynGLCtrl, View2)
  return pThis->QueryView2Part(riid, ppvObj);
}
OVO_VIEW2_SLOTS(OVO_SLOT_NOT_SERVED_VIEW2)

OVO_PART_OWN(ViewIntern, IID_IViewIntern, true)
// Only the movement message is handled; every message answers 0.
HRESULT VynGLCtrl::XViewIntern::OnViewMessage(UINT message, ULONG_PTR, LONG_PTR) {
  METHOD_PROLOGUE_EX(VynGLCtrl, ViewIntern)
  if (message == kViewMessageMovement) pThis->MoveByView();
  return S_OK;
}

OVO_PART_OWN(ViewModal, IID_IViewModal, true)
OVO_VIEWMODAL_SLOTS(OVO_SLOT_NOT_SERVED_VIEWMODAL)

OVO_PART_OWN(ViewPoints, IID_IArray2, false)
OVO_NOT_SERVED(ViewPoints, GetCount, (int*))
OVO_NOT_SERVED(ViewPoints, GetAt, (int, VARIANT*))
OVO_NOT_SERVED(ViewPoints, InsertAt, (int, VARIANT*))
OVO_NOT_SERVED(ViewPoints, RemoveAt, (int))
OVO_NOT_SERVED(ViewPoints, Add, (VARIANT*))
OVO_NOT_SERVED(ViewPoints, Find, (VARIANT*, int*))
OVO_NOT_SERVED(ViewPoints, InsertNew, (int, int))
OVO_NOT_SERVED(ViewPoints, SetCount, (int))
OVO_NOT_SERVED(ViewPoints, SetAt, (int, VARIANT*))
OVO_NOT_SERVED(ViewPoints, RemoveAll, ())

OVO_PART_OWN(ExternModels, IID_IArray, false)
OVO_NOT_SERVED(ExternModels, GetCount, (int*))
OVO_NOT_SERVED(ExternModels, GetAt, (int, IUnknown**))
OVO_NOT_SERVED(ExternModels, InsertAt, (int, IUnknown*))
OVO_NOT_SERVED(ExternModels, RemoveAt, (int))
OVO_NOT_SERVED(ExternModels, Add, (IUnknown*))
OVO_NOT_SERVED(ExternModels, Find, (IUnknown*, int*))
OVO_NOT_SERVED(ExternModels, RemoveAll, ())

OVO_PART_OWN(ViewPointArray, IID_IViewPointArray, false)
OVO_VIEWPOINTARRAY_SLOTS(OVO_SLOT_NOT_SERVED_VIEWPOINTARRAY)

OVO_PART_OWN(PropertyArray, IID_IPropertyArray, false)
OVO_PROPERTYARRAY_SLOTS(OVO_SLOT_NOT_SERVED_PROPERTYARRAY)

OVO_PART_OWN(VirtualView, IID_IVirtualView, true)

OVO_PART_OWN(Notify, IID_INotify, true)

// Collision (kind 1): TalvaneEvent 2 with the two sections, which the
// record hands over and which are released afterwards. Kind 0 with
// sub-code 2 while structure events are requested: TalvaneEvent 11.
// Kind 2 carries a module request (a QC) for the control.
HRESULT VynGLCtrl::XNotify::OnNotify(VynNotify* record) {
  // Handles three kinds of record and answers S_OK to any other. A missing record is the one case
  // reported as an error.
  METHOD_PROLOGUE_EX(VynGLCtrl, Notify)
  if (!record) return kBadArgument;
  if (record->kind == eNotifyRequest) {
    // The request field is taken as the address of a QC, so the sender must keep that object alive
    // until this call returns. A null request is accepted and does nothing.
    if (record->request) pThis->ExecuteQuery(*reinterpret_cast<QC*>(record->request));
    return S_OK;
  }
  if (record->kind == eNotifyCollision) {
    VARIANT first, second;
    // Each section carries one reference from the record. SetUnknown raises that share to 2,
    // VariantClear brings it back to 1 and the Release below to 0. The sections are therefore let
    // go even if no host listens, and the sender must not release them again.
    SetUnknown(first, record->section0);
    SetUnknown(second, record->section1);
    pThis->FireTalvaneEvent(eEventCollision, first, &second);
    VariantClear(&first);
    VariantClear(&second);  // whatever the host left there
    if (record->section0) record->section0->Release();
    if (record->section1) record->section1->Release();
    return S_OK;
  }
  // All three conditions must hold; a model change with another sub-code, or with structure events
  // not requested, is accepted without an event.
  if (record->kind == eNotifyModelChange && record->subCode == Model::kSubCodeStructure && pThis->m_byStructureEvent) {
    VARIANT param0, param1;
    SetUint(param0, 0);
    SetUint(param1, 0);
    pThis->FireTalvaneEvent(eEventModelStructureChanged, param0, &param1);
    // The second argument went out by address, so it may have come back holding something that has
    // to be freed.
    VariantClear(&param1);
  }
  return S_OK;
}

OVO_PART_OWN(ViewAdaptorPriv_Tul, IID_IViewAdaptorPriv_Tul64, true)
// The explorer's selection reaches the control as a module request, which
// the control executes once it answers module requests.
OVO_NOT_SERVED(ViewAdaptorPriv_Tul, OnExplorerSelection, (char*, int, int, IUnknown*))

// XView_Ovo (IView_Ovo): its own interface, everything else as XView.
OVO_PART_COUNT(View_Ovo)
HRESULT VynGLCtrl::XView_Ovo::QueryInterface(REFIID riid, LPVOID* ppvObj) {
  // The pointer is tested here because Give writes through it before QueryViewPart could make its
  // own check.
  METHOD_PROLOGUE_EX(VynGLCtrl, View_Ovo)
  if (!ppvObj) return kBadArgument;
  if (Is(riid, IID_IView_Ovo)) return Give(this, ppvObj);
  return pThis->QueryViewPart(riid, ppvObj);
}
OVO_VIEW_OVO_SLOTS(OVO_SLOT_NOT_SERVED_VIEW_OVO)

OVO_NAMESPACE_END
