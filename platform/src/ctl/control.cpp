// COleControl: construction and final release, events and connection
// points, the site and ambient properties, extent and size, drawing, verbs
// and in-place activation, property persistence, and the COM parts.
#include <cstring>

#include "platform/afxctl.h"
#include "platform/propbag.h"

// Runs a control's life between its host and its window. The nested interface parts forward the
// host's COM calls to methods of the control, which is the one reference-counted object behind
// them, and window messages arrive through the message map and leave as events to the sinks
// registered on its connection point. Size is kept in HIMETRIC and turned into pixels at the
// window. DoPropExchange is the single description of the persistent state and serves reset, load,
// save and the rollback of a failed load. Sinks and client site are counted references that are
// dropped at final release, before the window is destroyed.
IMPLEMENT_DYNAMIC(COleControl, CWnd)

namespace {
// HIMETRIC per inch over pixels per inch, rounded to the nearest unit.
LONG PixelsToHimetric(int px) { return static_cast<LONG>((static_cast<LONGLONG>(px) * 2540 + (px >= 0 ? 48 : -48)) / 96); }
// The inverse, with 1270 as half of 2540: 2646 gives (254016 + 1270) / 2540 = 100, so a pixel size
// survives the trip to HIMETRIC and back.
int HimetricToPixels(LONG hm) { return static_cast<int>((static_cast<LONGLONG>(hm) * 96 + (hm >= 0 ? 1270 : -1270)) / 2540); }
}  // namespace

BEGIN_MESSAGE_MAP(COleControl, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

BEGIN_INTERFACE_MAP(COleControl, CWnd)
  INTERFACE_PART(COleControl, IID_IOleObject, OleObject)
  INTERFACE_PART(COleControl, IID_IPersistPropertyBag, PersistPropertyBag)
  INTERFACE_PART(COleControl, IID_IPersist, PersistPropertyBag)
  INTERFACE_PART(COleControl, IID_IConnectionPointContainer, ConnPtContainer)
END_INTERFACE_MAP()

BEGIN_DISPATCH_MAP(COleControl, CWnd)
END_DISPATCH_MAP()

const AFX_EVENTMAP* COleControl::GetThisEventMap() {
  // The entry with a null name ends the list and the null base pointer ends the chain; FindEvent
  // relies on both to stop.
  static const AFX_EVENTMAP_ENTRY entries[] = {{nullptr, 0, nullptr}};
  static const AFX_EVENTMAP map = {nullptr, &entries[0]};
  return &map;
}
const AFX_EVENTMAP* COleControl::GetEventMap() const { return GetThisEventMap(); }

COleControl::COleControl() {
  EnableAutomation();
  // Pairs with AfxOleUnlockApp in the destructor, which keeps the module in use as long as a
  // control exists.
  AfxOleLockApp();
}

COleControl::~COleControl() {
  // The cleanup steps of OnFinalRelease are repeated for a control that is deleted without passing
  // through it. After a final release the sink list is empty and the site null, so these steps
  // find nothing left.
  ReleaseSinks();
  if (m_pClientSite) {
    m_pClientSite->Release();
    m_pClientSite = nullptr;
  }
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  // The unlock has to count against the control's own module, whichever module's code triggered
  // the deletion.
  AFX_MANAGE_STATE(m_pModuleState);
  AfxOleUnlockApp();
}

// Only the pointers are stored, so both IIDs must outlive the control. A null event IID leaves the
// control without a connection point that FindConnectionPoint can return.
void COleControl::InitializeIIDs(const IID* piidPrimary, const IID* piidEvents) {
  m_piidPrimary = piidPrimary;
  m_piidEvents = piidEvents;
}

void COleControl::OnFinalRelease() {
  if (m_bFinalReleaseCalled) return;
  // Set before anything is released, because releasing a sink or the site can run foreign code
  // that leads back here.
  m_bFinalReleaseCalled = TRUE;
  ReleaseSinks();
  if (m_pClientSite) {
    IOleClientSite* site = m_pClientSite;
    // The member is cleared first, so code that runs during the Release finds no site instead of
    // one that is going away.
    m_pClientSite = nullptr;
    site->Release();
  }
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  // The base class comes last, since it may delete the object.
  CCmdTarget::OnFinalRelease();
}

void COleControl::ReleaseSinks() {
  std::vector<Sink> sinks;
  // Releasing a sink can call back into Advise or Unadvise. With the list moved to a local, such a
  // call works on the empty member and cannot disturb the loop.
  sinks.swap(m_sinks);
  for (const Sink& s : sinks) s.pDispatch->Release();
}

// ---------------------------------------------------------------- events
void COleControl::FireEvent(DISPID dispid, const char* pbParams, ...) {
  va_list args;
  va_start(args, pbParams);
  // An invalid parameter code makes FireEventV throw, and va_end has to run on that path too.
  try {
    FireEventV(dispid, pbParams, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

void COleControl::FireEventV(DISPID dispid, const char* pbParams, va_list args) {
  // Arguments in call order; DISPPARAMS wants them reversed.
  std::vector<VARIANT> values;
  // Each character of pbParams is one type code and consumes one argument, so the codes and the
  // arguments passed must agree in number, order and type. A null string means no arguments.
  for (const char* p = pbParams ? pbParams : ""; *p; ++p) {
    VARIANT v;
    VariantInit(&v);
    switch (static_cast<BYTE>(*p)) {
      // Types narrower than int arrive as int in a variable argument list and float arrives as
      // double, so they are read in the promoted type and then narrowed.
      case VT_I2: v.vt = VT_I2; v.iVal = static_cast<SHORT>(va_arg(args, int)); break;
      case VT_I4: v.vt = VT_I4; v.lVal = static_cast<LONG>(va_arg(args, int)); break;
      case VT_UI1: v.vt = VT_UI1; v.bVal = static_cast<BYTE>(va_arg(args, int)); break;
      case VT_BOOL: v.vt = VT_BOOL; v.boolVal = va_arg(args, int) ? VARIANT_TRUE : VARIANT_FALSE; break;
      case VT_I8: v.vt = VT_I8; v.llVal = va_arg(args, LONGLONG); break;
      case VT_R4: v.vt = VT_R4; v.fltVal = static_cast<float>(va_arg(args, double)); break;
      case VT_R8: v.vt = VT_R8; v.dblVal = va_arg(args, double); break;
      case VT_BSTR: {
        const char* s = va_arg(args, const char*);
        v.vt = VT_BSTR;
        // The text is passed in as UTF-8 and the variant owns the new string; a null pointer is
        // sent as an empty string.
        v.bstrVal = SysAllocStringUtf8(s ? s : "");
        break;
      }
      case VT_UNKNOWN:
      case VT_DISPATCH: {
        IUnknown* u = va_arg(args, IUnknown*);
        v.vt = static_cast<VARTYPE>(static_cast<BYTE>(*p));
        v.punkVal = u;
        // The variant counts as an owner, and the clearing at the end gives this reference back.
        if (u) u->AddRef();
        break;
      }
      case VT_VARIANT: {
        const VARIANT* in = va_arg(args, const VARIANT*);
        if (in) VariantCopy(&v, in);
        break;
      }
      case VTS_BYREF_FLAG | VT_VARIANT: {
        VARIANT* ref = va_arg(args, VARIANT*);
        v.vt = VT_BYREF | VT_VARIANT;
        v.pvarVal = ref;
        break;
      }
      default:
        // The arguments collected so far own strings and references, which must be freed before
        // the throw leaves the function.
        for (VARIANT& x : values) VariantClear(&x);
        AfxThrowInvalidArgException();
    }
    values.push_back(v);
  }
  // These are bitwise copies in reverse order, so both lists point at the same strings and
  // objects. Only values is cleared afterwards; clearing both would free everything twice.
  std::vector<VARIANT> reversed(values.rbegin(), values.rend());
  DISPPARAMS dp{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  // A snapshot: sinks may advise or unadvise while the event runs, and the
  // control stays alive until the last sink returns.
  InternalAddRef();
  std::vector<IDispatch*> sinks;
  for (const Sink& s : m_sinks) {
    // Each sink in the snapshot gets its own reference, so one that is unadvised by an earlier
    // handler can still be called. It receives this event and misses later ones.
    s.pDispatch->AddRef();
    sinks.push_back(s.pDispatch);
  }
  for (IDispatch* d : sinks) {
    VARIANT result;
    // Every sink gets a fresh result, which is discarded. The return code of Invoke is ignored as
    // well, so a failing sink does not keep the event from the next one.
    VariantInit(&result);
    d->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &dp, &result, nullptr, nullptr);
    VariantClear(&result);
    d->Release();
  }
  for (VARIANT& x : values) VariantClear(&x);  // by-reference entries own nothing
  InternalRelease();                           // may delete the control: nothing follows
}

const AFX_EVENTMAP_ENTRY* COleControl::FindEvent(DISPID dispid) const {
  // Walks from the most derived map to its bases, so a derived entry hides a base entry with the
  // same id.
  for (const AFX_EVENTMAP* map = GetEventMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    int position = 0;
    for (const AFX_EVENTMAP_ENTRY* e = map->lpEntries; e->pszName; ++e) {
      // Entries without a fixed id are numbered from 1 by their place among such entries, starting
      // over in each map. In the order custom, mouse down, custom, the two custom events get 1 and
      // 2, and the stock entry keeps its own id and does not count.
      if (e->dispid == DISPID_UNKNOWN) ++position;
      if ((e->dispid == DISPID_UNKNOWN ? position : e->dispid) == dispid) return e;
    }
  }
  return nullptr;
}

// The stock mouse events go out only when the control's event map lists them. x and y are client
// coordinates in pixels, as the window message delivered them.
void COleControl::FireMouseDown(short nButton, short nShiftState, OLE_XPOS_PIXELS x, OLE_YPOS_PIXELS y) {
  if (FindEvent(DISPID_MOUSEDOWN)) FireEvent(DISPID_MOUSEDOWN, VTS_I2 VTS_I2 VTS_I4 VTS_I4, nButton, nShiftState, x, y);
}
void COleControl::FireMouseMove(short nButton, short nShiftState, OLE_XPOS_PIXELS x, OLE_YPOS_PIXELS y) {
  if (FindEvent(DISPID_MOUSEMOVE)) FireEvent(DISPID_MOUSEMOVE, VTS_I2 VTS_I2 VTS_I4 VTS_I4, nButton, nShiftState, x, y);
}
void COleControl::FireMouseUp(short nButton, short nShiftState, OLE_XPOS_PIXELS x, OLE_YPOS_PIXELS y) {
  if (FindEvent(DISPID_MOUSEUP)) FireEvent(DISPID_MOUSEUP, VTS_I2 VTS_I2 VTS_I4 VTS_I4, nButton, nShiftState, x, y);
}

short COleControl::ShiftState() const {
  short s = 0;
  // GetKeyState sets the high bit while a key is down, which makes its SHORT result negative.
  if (GetKeyState(VK_SHIFT) < 0) s |= SHIFT_MASK;
  if (GetKeyState(VK_CONTROL) < 0) s |= CTRL_MASK;
  if (GetKeyState(VK_MENU) < 0) s |= ALT_MASK;
  return s;
}

void COleControl::ButtonDown(short nButton, UINT /*nFlags*/, CPoint point) {
  // With the mouse captured, the matching button-up reaches this window even when the pointer has
  // left it.
  if (::GetCapture() != m_hWnd) ::SetCapture(m_hWnd);
  FireMouseDown(nButton, ShiftState(), point.x, point.y);
}

// nFlags holds the buttons that are still down. If left and right were pressed and left is
// released, MK_RBUTTON is still set and the capture stays until the last button goes up.
void COleControl::ButtonUp(short nButton, UINT nFlags, CPoint point) {
  FireMouseUp(nButton, ShiftState(), point.x, point.y);
  if (!(nFlags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) && ::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void COleControl::OnLButtonDown(UINT nFlags, CPoint point) { ButtonDown(LEFT_BUTTON, nFlags, point); }
void COleControl::OnLButtonUp(UINT nFlags, CPoint point) { ButtonUp(LEFT_BUTTON, nFlags, point); }
void COleControl::OnRButtonDown(UINT nFlags, CPoint point) { ButtonDown(RIGHT_BUTTON, nFlags, point); }
void COleControl::OnRButtonUp(UINT nFlags, CPoint point) { ButtonUp(RIGHT_BUTTON, nFlags, point); }
void COleControl::OnMouseMove(UINT nFlags, CPoint point) {
  // Unlike the button events, which name one button, a move reports all held buttons combined as
  // bits.
  short buttons = 0;
  if (nFlags & MK_LBUTTON) buttons |= LEFT_BUTTON;
  if (nFlags & MK_RBUTTON) buttons |= RIGHT_BUTTON;
  if (nFlags & MK_MBUTTON) buttons |= MIDDLE_BUTTON;
  FireMouseMove(buttons, ShiftState(), point.x, point.y);
}

// ---------------------------------------------------------------- site and ambient
BOOL COleControl::GetAmbientProperty(DISPID dispid, VARTYPE vtProp, void* pvProp) {
  if (!m_pClientSite || !pvProp) return FALSE;
  void* p = nullptr;
  // Ambient properties are read through the site's IDispatch, and a site that lacks it simply
  // offers none.
  if (FAILED(m_pClientSite->QueryInterface(IID_IDispatch, &p)) || !p) return FALSE;
  auto* d = static_cast<IDispatch*>(p);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT v;
  VariantInit(&v);
  HRESULT hr = d->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr);
  // The interface came with a reference from QueryInterface and is not needed after the call, so
  // it is dropped before the result is examined.
  d->Release();
  if (FAILED(hr)) return FALSE;
  switch (vtProp) {
    case VT_BOOL: {
      BOOL b = FALSE;
      hr = OvoFromVariant(v, VT_BOOL, b);
      if (SUCCEEDED(hr)) *static_cast<BOOL*>(pvProp) = b;
      break;
    }
    case VT_I4: {
      LONG x = 0;
      hr = OvoFromVariant(v, VT_I4, x);
      if (SUCCEEDED(hr)) *static_cast<LONG*>(pvProp) = x;
      break;
    }
    case VT_BSTR: {
      CString s;
      hr = OvoFromVariant(v, VT_BSTR, s);
      if (SUCCEEDED(hr)) *static_cast<CString*>(pvProp) = s;
      break;
    }
    default:
      // An unsupported type sets an error instead of returning, so that the variant below is still
      // cleared.
      hr = DISP_E_BADVARTYPE;
  }
  VariantClear(&v);
  return SUCCEEDED(hr) ? TRUE : FALSE;
}

BOOL COleControl::AmbientUserMode() {
  BOOL user = TRUE;
  // A host that does not answer is taken to be running the control, not designing it.
  if (!GetAmbientProperty(DISPID_AMBIENT_USERMODE, VT_BOOL, &user)) return TRUE;
  return user;
}

// ---------------------------------------------------------------- state
void COleControl::InvalidateControl(LPCRECT lpRect, BOOL bErase) {
  if (m_hWnd) ::InvalidateRect(m_hWnd, lpRect, bErase);
}

// Takes pixels and writes the extent directly: no window is moved, the modified flag stays as it
// is and OnSetExtent is not called.
void COleControl::SetInitialSize(int cx, int cy) {
  m_cxExtent = PixelsToHimetric(cx);
  m_cyExtent = PixelsToHimetric(cy);
}

BOOL COleControl::GetControlSize(int* pcx, int* pcy) const {
  if (!pcx || !pcy) return FALSE;
  *pcx = HimetricToPixels(m_cxExtent);
  *pcy = HimetricToPixels(m_cyExtent);
  return TRUE;
}

// Goes through OnSetExtent, so a negative size is refused there and an override sees sizes set by
// code as well as by the host.
BOOL COleControl::SetControlSize(int cx, int cy) {
  SIZEL s{PixelsToHimetric(cx), PixelsToHimetric(cy)};
  return OnSetExtent(&s);
}

BOOL COleControl::OnSetExtent(LPSIZEL lpSizeL) {
  if (!lpSizeL || lpSizeL->cx < 0 || lpSizeL->cy < 0) return FALSE;
  m_cxExtent = lpSizeL->cx;
  m_cyExtent = lpSizeL->cy;
  if (m_hWnd) {
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    // GetWindowRect reports screen coordinates while MoveWindow expects those of the parent for a
    // child window. The conversion keeps the top left corner in place; without a parent the screen
    // coordinates are already right.
    POINT o{r.left, r.top};
    if (HWND parent = ::GetParent(m_hWnd)) ::ScreenToClient(parent, &o);
    ::MoveWindow(m_hWnd, o.x, o.y, HimetricToPixels(m_cxExtent), HimetricToPixels(m_cyExtent), TRUE);
  }
  SetModifiedFlag();
  return TRUE;
}

void COleControl::SetBackColor(OLE_COLOR clr) {
  m_clrBackColor = clr;
  SetModifiedFlag();
  OnBackColorChanged();
}

COLORREF COleControl::TranslateColor(OLE_COLOR clrColor) {
  // A high byte of 0x80 marks a system colour whose index is in the low byte, so 0x80000005 asks
  // GetSysColor for index 5. Anything else is taken as plain colour, with the high byte removed.
  if ((clrColor & 0xFF000000u) == 0x80000000u) return ::GetSysColor(static_cast<int>(clrColor & 0xFFu));
  return clrColor & 0x00FFFFFFu;
}

// ---------------------------------------------------------------- drawing
void COleControl::OnDraw(CDC* /*pDC*/, const CRect& /*rcBounds*/, const CRect& /*rcInvalid*/) {}

// A metafile has no update region, so the full bounds are also passed as the invalid part.
void COleControl::OnDrawMetafile(CDC* pDC, const CRect& rcBounds) { OnDraw(pDC, rcBounds, rcBounds); }

void COleControl::OnPaint() {
  // Its constructor begins the paint and fills m_ps, so rcPaint can be read only after this line;
  // its destructor ends the paint.
  CPaintDC dc(this);
  CRect bounds;
  GetClientRect(&bounds);
  const CRect invalid(dc.m_ps.rcPaint);
  OnDraw(&dc, bounds, invalid);
}

// ---------------------------------------------------------------- verbs
BOOL COleControl::OnDoVerb(LONG iVerb, LPMSG lpMsg, HWND hWndParent, LPCRECT lpRect) {
  // Parent and rectangle are remembered, so a later activation that brings neither, such as one
  // through OnEdit, still uses the last ones given.
  if (hWndParent) m_hWndParentSite = hWndParent;
  if (lpRect) {
    m_rcPos = *lpRect;
    m_bHavePos = true;
  }
  switch (iVerb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE:
      // The result of activation decides the answer, so a window that could not be created makes
      // the verb report FALSE.
      return SUCCEEDED(OnActivateInPlace(iVerb != OLEIVERB_INPLACEACTIVATE, lpMsg)) ? TRUE : FALSE;
    case OLEIVERB_HIDE:
      if (m_hWnd) ShowWindow(SW_HIDE);
      return TRUE;
    case OLEIVERB_PROPERTIES:
      return OnProperties(lpMsg, hWndParent, lpRect);
    default:
      break;
  }
  // Zero and the negative numbers are reserved for the standard verbs, and those not handled above
  // are refused.
  if (iVerb <= 0) return FALSE;
  LONG n = 0;
  const OvoVerbCall call{lpMsg, hWndParent, lpRect};
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      // Custom verbs are numbered from 1 by their order in the message maps, derived class first,
      // and n keeps counting into the base maps. If the derived map has two verbs, verb 3 is the
      // first one of its base. Reordering the entries therefore changes the verb numbers.
      if (e->nMessage == OVO_MSG_OLEVERB && ++n == iVerb)
        return static_cast<BOOL>(e->pfn(this, 0, reinterpret_cast<LPARAM>(&call)));
    }
  }
  return FALSE;
}

BOOL COleControl::OnEdit(LPMSG lpMsg, HWND /*hWndParent*/, LPCRECT /*lpRect*/) {
  return SUCCEEDED(OnActivateInPlace(TRUE, lpMsg)) ? TRUE : FALSE;
}

BOOL COleControl::OnProperties(LPMSG /*lpMsg*/, HWND /*hWndParent*/, LPCRECT /*lpRect*/) { return FALSE; }

LPCLSID COleControl::GetPropPageIDs(ULONG& cPropPages) {
  cPropPages = 0;
  return nullptr;
}

HRESULT COleControl::OnActivateInPlace(BOOL /*bUIActivate*/, LPMSG /*pMsg*/) {
  // Activating again only shows the existing window.
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    ShowWindow(SW_SHOW);
    return S_OK;
  }
  // A handle whose window no longer exists is dropped before a new window is made.
  m_hWnd = nullptr;
  // The host's rectangle wins; without one the window starts at the origin with the size of the
  // stored extent.
  RECT r = m_bHavePos ? m_rcPos : RECT{0, 0, HimetricToPixels(m_cxExtent), HimetricToPixels(m_cyExtent)};
  CWnd* parent = CWnd::FromHandlePermanent(m_hWndParentSite);
  const DWORD style = (m_hWndParentSite ? WS_CHILD : 0) | WS_VISIBLE;
  BOOL made = FALSE;
  // Create needs the parent as a CWnd. When the host's handle has no permanent CWnd, the window is
  // made directly on the raw handle, with the same window procedure and this object as its owner.
  if (parent || !m_hWndParentSite) {
    made = Create(style, r, parent, 0);
  } else {
    made = OvoCreateWindow(m_hWndParentSite, r, style, &CWnd::WndProc, this) != nullptr;
  }
  return made ? S_OK : E_FAIL;
}

// ---------------------------------------------------------------- persistence
BOOL COleControl::ExchangeVersion(CPropExchange* pPX, DWORD dwVersionDefault, BOOL bConvert) {
  return pPX->ExchangeVersion(m_dwVersionLoaded, dwVersionDefault, bConvert);
}

BOOL COleControl::ExchangeExtent(CPropExchange* pPX) {
  // The extent's default is the current one (the initial size).
  const LONG cx = m_cxExtent, cy = m_cyExtent;
  // Both results are stored before they are combined, so the height is exchanged even when the
  // width reports FALSE.
  const BOOL a = PX_Long(pPX, "_ExtentX", m_cxExtent, cx);
  const BOOL b = PX_Long(pPX, "_ExtentY", m_cyExtent, cy);
  return a && b;
}

void COleControl::ExchangeStockProps(CPropExchange* pPX) {
  // Only controls that expose the background colour in their dispatch map persist it.
  if (FindDispEntry(DISPID_BACKCOLOR)) {
    const OLE_COLOR before = m_clrBackColor;
    PX_Color(pPX, "BackColor", m_clrBackColor, 0x80000000u | static_cast<OLE_COLOR>(COLOR_WINDOW));
    // The change handler runs only when loading brought in a different colour; saving never
    // triggers it.
    if (pPX->IsLoading() && before != m_clrBackColor) OnBackColorChanged();
  }
}

// One routine serves both directions, with pPX deciding whether members are read or written. An
// override that leaves out a member also leaves it out of the snapshot that protects Load.
void COleControl::DoPropExchange(CPropExchange* pPX) {
  ExchangeExtent(pPX);
  ExchangeStockProps(pPX);
}

void COleControl::OnResetState() {
  CResetPropExchange px;
  DoPropExchange(&px);
}

// ---------------------------------------------------------------- IOleObject
OVO_IMPLEMENT_PART_UNKNOWN(COleControl, OleObject)

HRESULT COleControl::XOleObject::SetClientSite(IOleClientSite* pClientSite) {
  METHOD_PROLOGUE_EX(COleControl, OleObject)
  if (pClientSite) pClientSite->AddRef();
  // The new site was referenced first. If the host passes the site already held, releasing it
  // first could drop its last reference.
  if (pThis->m_pClientSite) pThis->m_pClientSite->Release();
  pThis->m_pClientSite = pClientSite;
  // Called after the member is set, so an override can already query the new site, or find null
  // when the site was removed.
  pThis->OnSetClientSite();
  return S_OK;
}

HRESULT COleControl::XOleObject::GetClientSite(IOleClientSite** ppClientSite) {
  METHOD_PROLOGUE_EX(COleControl, OleObject)
  if (!ppClientSite) return E_POINTER;
  *ppClientSite = pThis->m_pClientSite;
  if (*ppClientSite) (*ppClientSite)->AddRef();
  return S_OK;
}

HRESULT COleControl::XOleObject::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

HRESULT COleControl::XOleObject::Close(DWORD /*dwSaveOption*/) {
  METHOD_PROLOGUE_EX(COleControl, OleObject)
  if (pThis->m_hWnd && ::IsWindow(pThis->m_hWnd)) pThis->DestroyWindow();
  return S_OK;
}

HRESULT COleControl::XOleObject::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }
HRESULT COleControl::XOleObject::GetMoniker(DWORD, DWORD, IMoniker** ppmk) {
  if (ppmk) *ppmk = nullptr;
  return E_NOTIMPL;
}
HRESULT COleControl::XOleObject::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }
HRESULT COleControl::XOleObject::GetClipboardData(DWORD, IDataObject** ppDataObject) {
  if (ppDataObject) *ppDataObject = nullptr;
  return E_NOTIMPL;
}

HRESULT COleControl::XOleObject::DoVerb(LONG iVerb, MSG* lpmsg, IOleClientSite* /*pActiveSite*/, LONG /*lindex*/,
                                        HWND hwndParent, LPCRECT lprcPosRect) {
  METHOD_PROLOGUE_EX(COleControl, OleObject)
  try {
    // A refused verb is reported as OLEOBJ_S_INVALIDVERB, which is a success code: SUCCEEDED holds
    // for it, so a host has to compare the value.
    return pThis->OnDoVerb(iVerb, lpmsg, hwndParent, lprcPosRect) ? S_OK : OLEOBJ_S_INVALIDVERB;
  } catch (CException* e) {
    // C++ exceptions must not cross a COM call, so the exception is turned into a status code and
    // then freed.
    const SCODE sc = COleException::Process(e);
    e->Delete();
    return sc;
  }
}

HRESULT COleControl::XOleObject::EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) {
  if (ppEnumOleVerb) *ppEnumOleVerb = nullptr;
  // Sends the caller to the registry for the verb list instead of supplying an enumerator.
  return OLE_S_USEREG;
}

HRESULT COleControl::XOleObject::Update() { return S_OK; }
HRESULT COleControl::XOleObject::IsUpToDate() { return S_OK; }

HRESULT COleControl::XOleObject::GetUserClassID(CLSID* pClsid) {
  METHOD_PROLOGUE_EX(COleControl, OleObject)
  return pThis->GetClassID(pClsid);
}

HRESULT COleControl::XOleObject::GetUserType(DWORD /*dwFormOfType*/, LPOLESTR* pszUserType) {
  METHOD_PROLOGUE_EX(COleControl, OleObject)
  if (!pszUserType) return E_POINTER;
  *pszUserType = nullptr;
  CString name;
  // Without a name resource the caller is told to take the type name from the registry.
  if (!AfxLoadString(pThis->GetUserTypeNameID(), name)) return OLE_S_USEREG;
  const std::u16string w = Utf8ToUtf16(name.str());
  // The caller owns the returned text and frees it with CoTaskMemFree, hence this allocator. The
  // extra character holds the terminator.
  auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((w.size() + 1) * sizeof(OLECHAR)));
  if (!out) return E_OUTOFMEMORY;
  std::memcpy(out, w.c_str(), (w.size() + 1) * sizeof(OLECHAR));
  *pszUserType = out;
  return S_OK;
}

HRESULT COleControl::XOleObject::SetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
  METHOD_PROLOGUE_EX(COleControl, OleObject)
  if (!psizel) return E_POINTER;
  // The control keeps a single extent, for the content aspect; icon, thumbnail and print sizes are
  // refused.
  if (dwDrawAspect != DVASPECT_CONTENT) return E_FAIL;
  return pThis->OnSetExtent(psizel) ? S_OK : E_FAIL;
}

HRESULT COleControl::XOleObject::GetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
  METHOD_PROLOGUE_EX(COleControl, OleObject)
  if (!psizel) return E_POINTER;
  if (dwDrawAspect != DVASPECT_CONTENT) return E_FAIL;
  *psizel = SIZEL{pThis->m_cxExtent, pThis->m_cyExtent};
  return S_OK;
}

HRESULT COleControl::XOleObject::Advise(IAdviseSink*, DWORD* pdwConnection) {
  if (pdwConnection) *pdwConnection = 0;
  return OLE_E_ADVISENOTSUPPORTED;
}
HRESULT COleControl::XOleObject::Unadvise(DWORD) { return OLE_E_NOCONNECTION; }
HRESULT COleControl::XOleObject::EnumAdvise(IEnumSTATDATA** ppenumAdvise) {
  if (ppenumAdvise) *ppenumAdvise = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT COleControl::XOleObject::GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) {
  METHOD_PROLOGUE_EX(COleControl, OleObject)
  if (!pdwStatus) return E_POINTER;
  *pdwStatus = dwAspect == DVASPECT_CONTENT ? pThis->GetMiscStatus() : 0;
  return S_OK;
}

HRESULT COleControl::XOleObject::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

// ---------------------------------------------------------------- IPersistPropertyBag
OVO_IMPLEMENT_PART_UNKNOWN(COleControl, PersistPropertyBag)

HRESULT COleControl::XPersistPropertyBag::GetClassID(CLSID* pClassID) {
  METHOD_PROLOGUE_EX(COleControl, PersistPropertyBag)
  return pThis->GetClassID(pClassID);
}

HRESULT COleControl::XPersistPropertyBag::InitNew() {
  METHOD_PROLOGUE_EX(COleControl, PersistPropertyBag)
  try {
    // Resetting runs the property handlers, which may mark the control as modified, so the flag is
    // cleared only afterwards.
    pThis->OnResetState();
  } catch (CException* e) {
    const SCODE sc = COleException::Process(e);
    e->Delete();
    return sc;
  }
  pThis->SetModifiedFlag(FALSE);
  return S_OK;
}

HRESULT COleControl::XPersistPropertyBag::Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) {
  METHOD_PROLOGUE_EX(COleControl, PersistPropertyBag)
  if (!pPropBag) return E_POINTER;
  // What the exchange covers now, so that a failed load can put it back.
  auto* snapshot = new OvoPropertyBag;
  try {
    // Passing TRUE for saving all properties puts those at their default value into the snapshot
    // too. Left out, they could not be told from ones that were never saved.
    CPropbagPropExchange save(snapshot, nullptr, FALSE, TRUE);
    pThis->DoPropExchange(&save);
  } catch (CException* e) {
    const SCODE sc = COleException::Process(e);
    e->Delete();
    snapshot->Release();
    // Nothing has been loaded at this point, so a failed snapshot leaves the control as it was.
    return sc;
  }
  HRESULT hr = S_OK;
  try {
    CPropbagPropExchange load(pPropBag, pErrorLog, TRUE);
    pThis->DoPropExchange(&load);
  } catch (CException* e) {
    // The code of the first failure is kept as the result; an exception during the restore below
    // is only freed and does not replace it.
    hr = COleException::Process(e);
    e->Delete();
    try {
      CPropbagPropExchange restore(snapshot, nullptr, TRUE);
      pThis->DoPropExchange(&restore);
    } catch (CException* e2) {
      e2->Delete();
    }
  }
  snapshot->Release();
  // After a successful load the control matches its stored form. A failed load does not clear the
  // flag.
  if (SUCCEEDED(hr)) pThis->SetModifiedFlag(FALSE);
  return hr;
}

HRESULT COleControl::XPersistPropertyBag::Save(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) {
  METHOD_PROLOGUE_EX(COleControl, PersistPropertyBag)
  if (!pPropBag) return E_POINTER;
  try {
    CPropbagPropExchange save(pPropBag, nullptr, FALSE, fSaveAllProperties);
    pThis->DoPropExchange(&save);
  } catch (CException* e) {
    const SCODE sc = COleException::Process(e);
    e->Delete();
    return sc;
  }
  // The host decides whether this counts as its real save; with fClearDirty false, as for a copy,
  // the control remains marked as modified.
  if (fClearDirty) pThis->SetModifiedFlag(FALSE);
  return S_OK;
}

// ---------------------------------------------------------------- connection points
OVO_IMPLEMENT_PART_UNKNOWN(COleControl, ConnPtContainer)

namespace {
// Enumerates the one connection point of a control.
class OneConnectionPoint : public ComObject<IEnumConnectionPoints, IID_IEnumConnectionPoints> {
 public:
  explicit OneConnectionPoint(IConnectionPoint* cp, ULONG position = 0) : m_cp(cp), m_position(position) {
    // The connection point forwards its count to the control, so a live enumerator keeps the whole
    // control alive.
    m_cp->AddRef();
  }
  STDMETHOD(Next)(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) override {
    if (!ppCP) return E_POINTER;
    ULONG fetched = 0;
    // m_position is 0 before the single item and 1 after it. Asking for two at the start delivers
    // one and returns S_FALSE.
    if (cConnections > 0 && m_position == 0) {
      ppCP[0] = m_cp;
      m_cp->AddRef();
      m_position = 1;
      fetched = 1;
    }
    if (pcFetched) *pcFetched = fetched;
    return fetched == cConnections ? S_OK : S_FALSE;
  }
  STDMETHOD(Skip)(ULONG cConnections) override {
    // At most one item is left. Skipping 1 from the start moves to the end with S_OK; skipping 2
    // also ends there but returns S_FALSE.
    const ULONG left = 1 - m_position;
    m_position = cConnections >= left ? 1 : m_position + cConnections;
    return cConnections <= left ? S_OK : S_FALSE;
  }
  STDMETHOD(Reset)() override {
    m_position = 0;
    return S_OK;
  }
  STDMETHOD(Clone)(IEnumConnectionPoints** ppEnum) override {
    if (!ppEnum) return E_POINTER;
    *ppEnum = new OneConnectionPoint(m_cp, m_position);
    return S_OK;
  }

 protected:
  ~OneConnectionPoint() override { m_cp->Release(); }

 private:
  IConnectionPoint* m_cp;
  ULONG m_position;
};
}  // namespace

HRESULT COleControl::XConnPtContainer::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
  METHOD_PROLOGUE_EX(COleControl, ConnPtContainer)
  if (!ppEnum) return E_POINTER;
  *ppEnum = new OneConnectionPoint(&pThis->m_xEventConnPt);
  return S_OK;
}

HRESULT COleControl::XConnPtContainer::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
  METHOD_PROLOGUE_EX(COleControl, ConnPtContainer)
  if (!ppCP) return E_POINTER;
  *ppCP = nullptr;
  // The event interface is the only one accepted; any other IID, or a control without an event
  // IID, gives no connection point.
  if (!pThis->m_piidEvents || !IsEqualIID(riid, *pThis->m_piidEvents)) return CONNECT_E_NOCONNECTION;
  *ppCP = &pThis->m_xEventConnPt;
  // This is the same count that the connection point's own AddRef uses, so the caller releases it
  // through the pointer it received.
  pThis->ExternalAddRef();
  return S_OK;
}

ULONG COleControl::XEventConnPt::AddRef() {
  // The connection point is a member of the control and has no lifetime of its own; a reference to
  // it is a reference to the control.
  METHOD_PROLOGUE_(COleControl, EventConnPt)
  return pThis->ExternalAddRef();
}

ULONG COleControl::XEventConnPt::Release() {
  METHOD_PROLOGUE_(COleControl, EventConnPt)
  return pThis->ExternalRelease();
}

HRESULT COleControl::XEventConnPt::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  if (!ppvObj) return E_POINTER;
  *ppvObj = nullptr;
  // The connection point has its own identity and does not offer the control's interfaces. The way
  // back is GetConnectionPointContainer.
  if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IConnectionPoint)) return E_NOINTERFACE;
  *ppvObj = this;
  AddRef();
  return S_OK;
}

HRESULT COleControl::XEventConnPt::GetConnectionInterface(IID* pIID) {
  METHOD_PROLOGUE_EX(COleControl, EventConnPt)
  if (!pIID) return E_POINTER;
  if (!pThis->m_piidEvents) return E_UNEXPECTED;
  *pIID = *pThis->m_piidEvents;
  return S_OK;
}

HRESULT COleControl::XEventConnPt::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
  METHOD_PROLOGUE_EX(COleControl, EventConnPt)
  if (!ppCPC) return E_POINTER;
  *ppCPC = &pThis->m_xConnPtContainer;
  pThis->ExternalAddRef();
  return S_OK;
}

HRESULT COleControl::XEventConnPt::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
  METHOD_PROLOGUE_EX(COleControl, EventConnPt)
  if (!pdwCookie) return E_POINTER;
  *pdwCookie = 0;
  if (!pUnkSink) return E_POINTER;
  // The sink of a dispatch interface is reached through IDispatch.
  void* p = nullptr;
  if (!pThis->m_piidEvents || FAILED(pUnkSink->QueryInterface(*pThis->m_piidEvents, &p)) || !p) {
    p = nullptr;
    // The second attempt serves sinks that answer only to IDispatch and do not know the event IID.
    // Either way the pointer is used as an IDispatch, so the event interface must be a dispatch
    // interface.
    if (FAILED(pUnkSink->QueryInterface(IID_IDispatch, &p)) || !p) return CONNECT_E_CANNOTCONNECT;
  }
  const DWORD cookie = pThis->m_nextCookie++;
  // The reference obtained from QueryInterface passes to the list; Unadvise or ReleaseSinks gives
  // it back.
  pThis->m_sinks.push_back(Sink{cookie, static_cast<IDispatch*>(p)});
  *pdwCookie = cookie;
  return S_OK;
}

HRESULT COleControl::XEventConnPt::Unadvise(DWORD dwCookie) {
  METHOD_PROLOGUE_EX(COleControl, EventConnPt)
  auto& sinks = pThis->m_sinks;
  for (auto it = sinks.begin(); it != sinks.end(); ++it) {
    if (it->cookie != dwCookie) continue;
    IDispatch* d = it->pDispatch;
    // The entry leaves the list before the sink is released, because that Release may run code
    // that changes the list and would invalidate the iterator.
    sinks.erase(it);
    d->Release();
    return S_OK;
  }
  return CONNECT_E_NOCONNECTION;
}

HRESULT COleControl::XEventConnPt::EnumConnections(IEnumConnections** ppEnum) {
  if (ppEnum) *ppEnum = nullptr;
  return E_NOTIMPL;  // optional for connection points
}
