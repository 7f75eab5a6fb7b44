// VynGLCtrl: the control object behind every embedded instance (the
// creatable TalvaneCtrl derives from it). It holds the model, view and
// gateway through the bases (TulCtrlDual -> GrCtrl -> TulCtrl ->
// COleControl), the persisted properties, thirteen COM parts besides its
// dispatch interface, and fires the control's events.
//
// Ownership:
// - The model (a ModelRend made at construction) and the view (a View,
//   whose gateway becomes the control's graphics driver) are attached to
//   the graphics base, which holds one reference on each.
// - The control registers its XNotify part with its own model (flags 4,
//   and 2 while model structure events are requested). That registration
//   does not count on the control: the reference the model takes is given
//   back at once and taken again just before the control unregisters at
//   destruction, so a host's last Release destroys the control.
// - External models: one reference each, released at destruction.
// - The model size blob (global memory) is freed at destruction.
// - The view point object (made on the first IViewPoint query) and the
//   context menu hold one reference each; the menu is released exactly
//   once, whatever its Release answers.
//
// COM parts: every part's AddRef and Release are the control's count.
// Queries follow the routing of each part (VynGLCtrlParts.cpp); a null out
// pointer answers 0x8002000F, an interface not offered 0x80004002 with the
// output null. IID_NativeObject gives this object (as VynGLCtrl*) without
// a reference. Methods of the interfaces that the parts do not serve yet
// answer E_NOTIMPL (0x80004001).
//
// Events (dispids of the event interface): 11 CurrentObjectChanged, 12
// ClientDraw, 13 MouseEx, 14 TalvaneEvent; the stock mouse events -605 to
// -607 come from the class library's mouse handling.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/afxctl.h"
#include "talvane.h"
#include "tulbl64/modules.h"
#include "tulbl64/ovons.h"
#include "tulbl64/pc.h"
#include "tulcom64/MenuOI.h"
#include "tulcom64/OverlayEditor.h"
#include "tulcom64/TalvoModule.h"
#include "tulcom64/TulCtrlDual.h"
#include "tulgd64/CGC.h"
#include "tulgme64/Model.h"
#include "tulgme64/VynBlob.h"
#include "tulvw64/Mode.h"
#include "tulvw64/View.h"
#include "tulvw64/ViewPointVw.h"

OVO_NAMESPACE_BEGIN

class VynControlModule;
class Derived2DViewCtxt;
class OverlayEditor;
class Mode;
class PrintMgrComp;

// Answered by the gateway's view object; named by no type library.
extern const IID IID_ISelectionView;  // {179EEA03-E229-416F-B0A1-DDE1A0A845F9}

// The direct application callback (ITechnology_Ovo's
// SetTechnologyToAppCallback): called with the control's IView part, the
// event's name and two values.
using TalvaneAppCallback = void (*)(IView* view, const char* eventName, const VARIANT* value0,
                                    const VARIANT* value1);

class VynGLCtrl : public TulCtrlDual {
  DECLARE_DYNAMIC(VynGLCtrl)

 public:
  // Result codes of the parts.
  static constexpr HRESULT kBadArgument = static_cast<HRESULT>(0x8002000F);
  static constexpr HRESULT kNoInterface = static_cast<HRESULT>(0x80004002);
  static constexpr HRESULT kNotImplemented = static_cast<HRESULT>(0x80004001);
  static constexpr HRESULT kNotAttached = static_cast<HRESULT>(0x8000FFFF);

  // Dispatch ids of the events.
  enum EEventDispid : DISPID {
    eDispidCurrentObjectChanged = 11,
    eDispidClientDraw = 12,
    eDispidMouseEx = 13,
    eDispidTalvaneEvent = 14,
  };

  // Kinds of the model's notification record (VynNotify::kind).
  enum ENotifyKind : LONG { eNotifyModelChange = 0, eNotifyCollision = 1, eNotifyRequest = 2 };
  // The type the control's view gets when its gateway becomes the
  // control's graphics driver.
  static constexpr int kControlViewType = 1;

  // Flags of the control's registration with its model.
  static constexpr DWORD kNotifyDefault = Model::kNotifyContent;
  static constexpr DWORD kNotifyStructureEvents = Model::kNotifyStructure;
  static constexpr DWORD kNotifyNone = 0;
  // The size a new control asks its container for, in pixels.
  static constexpr int kInitialWidth = 300;
  static constexpr int kInitialHeight = 250;
  // The information text's distance from the control's left and bottom
  // edges, in pixels.
  static constexpr int kInfoTextMargin = 4;

  // InitMembers with a new model.
  VynGLCtrl();
  // The external models, the model size blob, the context menu (one
  // Release), the view point object; the registration with the model.
  ~VynGLCtrl() override;

  // ---------------------------------------------------------------- the virtual protocol
  // The class library's overrides first, then the control's own.
  // OnCmdMsg (the context menu's commands as UI-command events) comes with
  // the context menu.
  // Clears the initialised flag and the base's initialisation-request byte,
  // then the class library's final release (skipped when it marks the
  // object as being released already); any exception from it is swallowed.
  void OnFinalRelease() override;
  // GetMessageMap, GetInterfaceMap: DECLARE_MESSAGE_MAP,
  // DECLARE_INTERFACE_MAP below.
  // The property bag (VynGLCtrlProps.cpp): version 0x40003, the class
  // library's properties, "ModelPath", "ShowGlobalAxes", "ShowLocalAxes",
  // "VynBackColor", "RenderSolid", "PPBagVer" ("PropSchema 6"), then by
  // schema "ModelSize", "EmbeddedModel" (2), "Visible" (3, written false,
  // read and ignored), "ModelTul" (4, only with EmbeddedModel), "Mode5Tul"
  // (5, written 0x60000 once, read and ignored), "TransparBackgrEnabled"
  // (6). Loading stops after the first five when "PPBagVer" names no schema
  // or cannot be read, and after "ModelTul" when its model does not load
  // (the model keeps what it held).
  void DoPropExchange(CPropExchange* pPX) override;
  // Sets the reset-state flag; outside design mode empties ModelPath;
  // clears the model; the class library's reset (the exchange with
  // defaults); then the control-commons library's initialisation context
  // when it is active.
  void OnResetState() override;
  // The first paint initialises (InitializeControl); a control that cannot
  // be initialised draws in design mode, or the gateway's safe-mode
  // picture. Then the view's frame and the gateway's picture (off-screen
  // in the virtual render mode). (The 2D view type's own picture comes
  // with the 2D view context.)
  void OnDraw(CDC* pDC, const CRect& rcBounds, const CRect& rcInvalid) override;
  // Draws nothing.
  void OnDrawMetafile(CDC* pDC, const CRect& rcBounds) override;
  // OnSetClientSite: the base's.
  // The stock BackColor: on an initialised control the gateway's background
  // (invalidated unless refused); always marked modified.
  void OnBackColorChanged() override;
  // The primary verb (0) is handled (TRUE) and does nothing more; every
  // other verb goes to TulCtrlDual::OnDoVerb.
  BOOL OnDoVerb(LONG iVerb, LPMSG lpMsg, HWND hWndParent, LPCRECT lpRect) override;
  // GetEventMap: the creatable class's map.
  // A window found destroyed detaches the gateway and clears the
  // initialised flag; then the class library's activation and, when not
  // initialised, InitializeControl with the window's DC.
  HRESULT OnActivateInPlace(BOOL bUIActivate, LPMSG pMsg) override;
  // The control module's binary path; empty without a control module.
  virtual CString GetModuleBinaryPath();
  // One load or save of the context through the data-exchange library
  // (VynGLCtrlModel.cpp): a format of eCADFormatUnknown is detected from
  // the path; the modeller's own formats (STEP, IGES, BREP) go through
  // TulCtrl::Persist and answer its result, the others through a
  // DataExchangeManager. Loading then applies the axes properties and, on
  // an initialised control, updates the scene. False when the load or save
  // failed (the model is then as it was).
  virtual bool SerializeModel(PC& pc);
  // The control module (the application object); none here.
  virtual VynControlModule* GetControlModule();
  // TrackContextMenu, ExecuteCommand come with the context menu.
  // The bases' InitControl, GrGateway, SetupMemoryDC.
  // XView's QueryInterface for IView into out (null on failure); true when
  // an interface came back. out must not be null.
  virtual bool QueryView(IView** out);
  // Module requests (VynGLCtrlInput.cpp) addressed to the control (a QC of DMID_DATAEXC or
  // DMID_TALVANE); true when the request was answered. A request whose
  // text is missing, or whose output word already holds a pointer, answers
  // false and allocates nothing. The text that code 26 with key 29 hands
  // out is allocated with CoTaskMemAlloc: the caller frees it with
  // CoTaskMemFree.
  virtual bool ExecuteQuery(QC& q);
  // The base's SaveAsMetaFile, OnUpdateGeometry, the bases' PreServerDraw,
  // PostModelDraw, OnAdvise.
  // MouseEx (13) with the type, the cursor in the control window's client
  // coordinates and data 0; only for the types 0, 8, 9, 10, 12 and 13 of
  // EVynEvent, and only when the cursor position can be read.
  virtual void FireMouseEx(int type);
  // Stage 1: ClientDraw (the graphics base runs it between BeginClientDraw
  // and EndClientDraw while client drawing is requested). Stage 3: the
  // current mode draws its marks and gives the information text (else the
  // overlay editor in the 2D view type, else the view), drawn in the
  // view's information font at x = 4 and y = height - text height - 4. A class-library exception or a thrown
  // character string ends the stage; other exceptions pass on.
  void OnDrawStage(CGC& gc, void* data) override;
  // CurrentObjectChanged (11) with a VT_UNKNOWN VARIANT of the section
  // (null allowed).
  virtual void FireCurrentObjectChanged(IUnknown* section);
  // Without EmbeddedModel: the model from ResolveModelPath (store false)
  // or saved there (store true). Without a model, false; an empty resolved
  // path clears the model and answers false. Storing answers
  // SerializeModel's result. Loading attaches the view, makes the first
  // entity current when the gateway asks for it (flag 512) and answers
  // true also when the file could not be loaded: the model then keeps what
  // it held and the log gets entry "348 <path>".
  virtual bool LoadModel(bool store);
  // The first paint's and in-place activation's initialisation: model
  // attached, the ModelPath model loaded, the graphics control readied,
  // view message sink and owner set. True once initialised; in design mode
  // false (later calls return false at once); false, to be tried again,
  // when the graphics control cannot be readied.
  virtual bool InitializeControl(CDC* pDC);
  // Empty here.
  virtual void OnAbout();

  // ---------------------------------------------------------------- model path, loading, saving
  // The named mutex held while a new ModelPath is applied.
  static const char* const kModelPathMutexName;  // "VynGLCtrl_OnModelURLChanged"
  // The version the property exchange writes.
  static constexpr DWORD kPropVersion = 0x40003;

  // Empty for an empty ModelPath and, in design mode, for a relative one
  // beginning with "<EXEPATH>"; else ExpandPathMacros of ModelPath.
  CString ResolveModelPath();
  // "<EXEPATH>", "<OCXPATH>" and relative paths (PathMacros.h) against the
  // host program's folder, the control's own folder and the installation
  // folder of the control module.
  static CString ExpandPathMacros(const CString& text);
  // Save (7): LoadModel(true).
  BOOL Save();
  // SaveAs (8): ModelPath becomes the path (whatever the outcome), then
  // LoadModel(true); marked modified on success. In the 2D view type a path
  // with the extension "emf" asks for the 2D view's metafile: false while
  // the control has no 2D view context.
  BOOL SaveAs(LPCSTR path);
  // The model to (store) or from a blob through a temporary file of the
  // format (0 QMF, 1 VRML, 2 STL; ControlPersist.h), deleted on every path.
  bool SerializeThroughFile(VynBlob& blob, bool store, int format);

  // ---------------------------------------------------------------- property changes
  // ModelPath: under the named mutex (released on every path), the view
  // reset, LoadModel(false), the gateway told of the replaced model, the
  // extended attributes reset, marked modified, invalidated.
  void OnModelPathChanged();
  void OnShowGlobalAxesChanged();
  void OnShowLocalAxesChanged();
  // The gateway's background; nothing more when the gateway refuses it.
  void OnVynBackColorChanged();
  void OnRenderSolidChanged();
  void OnEmbeddedModelChanged();

  // ---------------------------------------------------------------- other operations
  // Stores the direct application callback (null clears it).
  void SetAppCallback(TalvaneAppCallback callback) { m_pAppCallback = callback; }
  TalvaneAppCallback GetAppCallback() const { return m_pAppCallback; }
  // Kind 11 (model structure changed): registers the XNotify part with the
  // model for structure changes (request TRUE) or not, only when that
  // differs from what is registered. Every other kind goes to
  // TulCtrlDual::RequestEvent.
  void RequestEvent(int kind, BOOL request);
  // ClientDraw (12).
  void FireClientDraw() { FireEvent(eDispidClientDraw, EVENT_PARAM(VTS_NONE)); }
  // TalvaneEvent (14) with the type, param0 by value and param1 by
  // reference: what the host writes into param1 is the caller's (it clears
  // it).
  void FireTalvaneEvent(LONG type, const VARIANT& param0, VARIANT* param1) {
    FireEvent(eDispidTalvaneEvent, EVENT_PARAM(VTS_I4 VTS_VARIANT VTS_PVARIANT), static_cast<int>(type), &param0,
              param1);
  }

  // The external models (one reference each).
  const std::vector<Model*>& GetExternalModels() const { return m_externModels; }
  // The 3D view context's Boolean parameter 0: whether the context menu is
  // offered.
  bool IsContextMenuEnabled() const { return m_byContextMenu != 0; }
  void EnableContextMenu(bool enable) { m_byContextMenu = enable ? 1 : 0; }
  bool IsStructureEventRequested() const { return m_byStructureEvent != 0; }
  bool IsInitialized() const { return m_bInitialized != 0; }

  // ---------------------------------------------------------------- input, 2D sketching, requests
  // (VynGLCtrlInput.cpp.) The window's mouse, key and character messages
  // go, by view type, to the current interaction mode, the 2D view context
  // or the overlay editor, then to the graphics base; the control's own
  // shortcuts run on the way. Members that a host's code or another part of
  // the suite reaches across the library boundary are virtual.
  //
  // The overlay editor: begun (Begin2DEditor true) on first use, one
  // reference; ending it (Begin2DEditor false) releases it and clears the
  // member, so a later begin makes a new editor and nothing reaches a
  // released one.
  virtual void Begin2DEditor(bool begin, bool newOverlay);
  // The 2D sketch (VynGLCtrl2D.cpp): a new 2D view context laid over a
  // snapshot of the 3D view (its background bitmap), holding a hidden
  // network item, in stroke mode (6), its decorations hidden. With attach
  // it becomes the control's (the view type becomes 2) and the context held
  // before is returned with the control's reference, which the caller then
  // holds (null when there was none); without attach the new context is
  // returned with its reference. Null, with nothing changed, when the
  // snapshot cannot be taken.
  virtual Derived2DViewCtxt* Begin2DSketch(bool attach);
  // Only while the 2D view context is in stroke mode: its scene emptied,
  // its stroke handed to the view (ViewBase::SetMouseStroke), the context
  // released; then the model's extension gives back the 2D view it keeps
  // (its last command of kind 17) with its view type, else the view type
  // becomes 3.
  virtual void End2DSketch();
  // The 2D view context is in stroke mode.
  bool IsSketching() const;
  OverlayEditor* GetOverlayEditor() const { return m_pOverlayEditor; }
  // The current interaction mode (owned; null for none). Setting one
  // deletes the mode held before.
  Mode* GetCurrentMode() const { return m_pCurrentMode; }
  void SetCurrentMode(Mode* mode) {
    if (mode == m_pCurrentMode) return;
    delete m_pCurrentMode;
    m_pCurrentMode = mode;
  }

  // Request codes and keys the control answers (ExecuteQuery).
  static constexpr LONG kQueryPathText = 20;        // DMID_DATAEXC: a path to load or save
  static constexpr LONG kQueryModelBlob = 20;       // DMID_TALVANE: a model blob to load
  static constexpr LONG kQueryModelBlobTag = 0xD5C82D;
  static constexpr LONG kQueryExpandText = 26;      // DMID_TALVANE with key kQueryExpandKey
  static constexpr ULONGLONG kQueryExpandKey = 29;
  static constexpr LONG kSubKindEditor = 17;        // DMID_TALVANE: the overlay editor's requests
  static constexpr LONG kEditorCodeEvent = 2;       // fire TalvaneEvent 6 with the event-type word
  static constexpr LONG kEditorCodeEnd = 3;         // with word kEditorEndWord: end the editor
  static constexpr LONG kEditorEndWord = 4;
  // TalvaneEvent 6's first argument when the overlay editor begins or ends.
  static constexpr int kEditorBegins = 1;
  static constexpr int kEditorEnds = 4;
  // The view library's view-movement message, and the message answered 1.
  static constexpr UINT kViewMessageMovement = 1285;
  static constexpr UINT kMessageAnswerOne = 0x50D;

  // Dispatch members (the creatable class's map routes to them).
  // GetModel (6): the XModel part as IUnknown, with a reference.
  LPUNKNOWN GetModel();
  // GetView (10): QueryView; null when it failed.
  LPUNKNOWN GetView();

  // ---------------------------------------------------------------- members, in order
  // Persisted properties.
  CString m_strModelPath;
  int32_t m_bShowGlobalAxes = 0;
  int32_t m_bShowLocalAxes = 0;
  COLORREF m_clrVynBackColor = 0;
  int32_t m_bRenderSolid = 0;
  int32_t m_bEmbeddedModel = 0;

  // The thirteen COM parts. Methods that the parts do not serve yet answer
  // kNotImplemented.
  BEGIN_INTERFACE_PART(Model, IModel)
    STDMETHOD(GetSectionCount)(int* count) override;
    STDMETHOD(Save)(char* path) override;
    STDMETHOD(GetSection)(int index, ISection** section) override;
    STDMETHOD(Update)() override;
    STDMETHOD(GetModelPath)(BSTR* path) override;
    STDMETHOD(GetItemCount)(int* count) override;
    STDMETHOD(GetItem)(int index, IItem** item) override;
  END_INTERFACE_PART(Model)

  BEGIN_INTERFACE_PART(View, IView)
#define OVO_VIEW_SLOTS(X) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) \
  X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20)
#define OVO_SLOT_DECL(n) STDMETHOD(Slot##n)() override;
    OVO_VIEW_SLOTS(OVO_SLOT_DECL)
  END_INTERFACE_PART(View)

  BEGIN_INTERFACE_PART(View2, IView2)
#define OVO_VIEW2_SLOTS(X) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10)
    OVO_VIEW2_SLOTS(OVO_SLOT_DECL)
  END_INTERFACE_PART(View2)

  BEGIN_INTERFACE_PART(ViewIntern, IViewIntern)
    STDMETHOD(OnViewMessage)(UINT message, ULONG_PTR wParam, LONG_PTR lParam) override;
  END_INTERFACE_PART(ViewIntern)

  BEGIN_INTERFACE_PART(ViewModal, IViewModal)
#define OVO_VIEWMODAL_SLOTS(X) X(1) X(2) X(3) X(4) X(5) X(6) X(7)
    OVO_VIEWMODAL_SLOTS(OVO_SLOT_DECL)
  END_INTERFACE_PART(ViewModal)

  // The model's view points.
  BEGIN_INTERFACE_PART(ViewPoints, IArray2)
    STDMETHOD(GetCount)(int* count) override;
    STDMETHOD(GetAt)(int index, VARIANT* value) override;
    STDMETHOD(InsertAt)(int index, VARIANT* value) override;
    STDMETHOD(RemoveAt)(int index) override;
    STDMETHOD(Add)(VARIANT* value) override;
    STDMETHOD(Find)(VARIANT* value, int* index) override;
    STDMETHOD(InsertNew)(int type, int index) override;
    STDMETHOD(SetCount)(int count) override;
    STDMETHOD(SetAt)(int index, VARIANT* value) override;
    STDMETHOD(RemoveAll)() override;
  END_INTERFACE_PART(ViewPoints)

  // The external models.
  BEGIN_INTERFACE_PART(ExternModels, IArray)
    STDMETHOD(GetCount)(int* count) override;
    STDMETHOD(GetAt)(int index, IUnknown** item) override;
    STDMETHOD(InsertAt)(int index, IUnknown* item) override;
    STDMETHOD(RemoveAt)(int index) override;
    STDMETHOD(Add)(IUnknown* item) override;
    STDMETHOD(Find)(IUnknown* item, int* index) override;
    STDMETHOD(RemoveAll)() override;
  END_INTERFACE_PART(ExternModels)

  BEGIN_INTERFACE_PART(ViewPointArray, IViewPointArray)
#define OVO_VIEWPOINTARRAY_SLOTS(X) X(1) X(2) X(3) X(4) X(5) X(6)
    OVO_VIEWPOINTARRAY_SLOTS(OVO_SLOT_DECL)
  END_INTERFACE_PART(ViewPointArray)

  BEGIN_INTERFACE_PART(PropertyArray, IPropertyArray)
#define OVO_PROPERTYARRAY_SLOTS(X) X(1) X(2) X(3) X(4) X(5)
    OVO_PROPERTYARRAY_SLOTS(OVO_SLOT_DECL)
  END_INTERFACE_PART(PropertyArray)

  // Off-screen pictures of the view (VynGLCtrlOffScreen.cpp). Create: the
  // gateway set up off-screen at the size (its virtual render mode 17 on
  // meanwhile, then as it was) and its IBitmap, with a reference, into
  // buffer; a null size or buffer, or a size the gateway refuses, answers
  // 0x8002000F with the buffer null. Render: the picture drawn (mode 17 on
  // meanwhile); S_OK. Destroy: the picture freed; S_OK. CreateModelView
  // does nothing and answers S_OK.
  BEGIN_INTERFACE_PART(VirtualView, IVirtualView)
    STDMETHOD(Create)(PairInt* size, IBitmap** buffer) override;
    STDMETHOD(Render)() override;
    STDMETHOD(Destroy)() override;
    STDMETHOD(CreateModelView)(IModel* model, PairInt* size, IBitmap** buffer) override;
  END_INTERFACE_PART(VirtualView)

  // The model's notifications.
  BEGIN_INTERFACE_PART(Notify, INotify)
    STDMETHOD(OnNotify)(VynNotify* record) override;
  END_INTERFACE_PART(Notify)

  // The model explorer's selection.
  BEGIN_INTERFACE_PART(ViewAdaptorPriv_Tul, IViewAdaptorPriv_Tul64)
    STDMETHOD(OnExplorerSelection)(char* text, int a, int b, IUnknown* list) override;
  END_INTERFACE_PART(ViewAdaptorPriv_Tul)

  BEGIN_INTERFACE_PART(View_Ovo, IView_Ovo)
#define OVO_VIEW_OVO_SLOTS(X) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) \
  X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) X(21) X(22) X(23) X(24) X(25) \
  X(26) X(27) X(28) X(29) X(30) X(31) X(32) X(33)
    OVO_VIEW_OVO_SLOTS(OVO_SLOT_DECL)
  END_INTERFACE_PART(View_Ovo)

 protected:
  // Set while XModel forwards a query to the model, so that a query coming
  // back through the model is refused.
  BYTE m_byQueryGuard = 0;
  // The external models, one reference each.
  std::vector<Model*> m_externModels;
  // The ModelSize property's blob (global memory), freed with the control.
  HGLOBAL m_hModelSize = nullptr;
  // Set by the property reset.
  int32_t m_bResetState = 0;
  // Made on the first IViewPoint query over the gateway; one reference.
  ViewPointVw* m_pViewPoint = nullptr;

 public:
  // The context menu: one reference, made once when the context menu is
  // enabled.
  MenuOI* m_pContextMenu = nullptr;

 protected:
  // The selection-event flag (the 3D view context's Boolean parameter 5)
  // and whether XNotify is registered for model structure changes.
  BYTE m_bySelectionEvent = 0;
  BYTE m_byStructureEvent = 0;
  // InitializeControl's attempts.
  int32_t m_nInitAttempts = 0;
  TalvaneAppCallback m_pAppCallback = nullptr;
  // Whether the context menu is offered (1 at construction).
  BYTE m_byContextMenu = 1;
  // The message-map handlers (VynGLCtrlInput.cpp).
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnRButtonDown(UINT nFlags, CPoint point);
  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  LRESULT OnAnswerOne(WPARAM wParam, LPARAM lParam);
  void OnDestroy();
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  // The direct callback with a mouse message's name, 1 and the point (x
  // in the low 16 bits, y in the next 16).
  void CallBackMouse(const char* name, CPoint point);
  // The current mode refused an input: it goes.
  void DropCurrentMode();
  // TalvaneEvent 6 (the overlay editor) with the code and VT_INT 0.
  void FireEditorEvent(int code);
  // The view library's movement message (1285): the gateway's movement,
  // pivoted at the frame origin of the current entity's family head, moves
  // the current entity (View::MoveItem) and marks the model modified and
  // to be stored; 1, also for a movement that moves nothing; 0 without a
  // current entity.
  int MoveByView();
  // Lets go of the 2D view context (the member becomes null first).
  void Release2DViewCtxt();
  // End2DSketch, the view's line command ended, a refresh.
  void EndSketchAndLineCommand();
  // "l" in modification mode 7: a sketch over the 3D view, recorded with
  // the previous 2D view by the model's extension (a DMID_GEOMEX request).
  void BeginLineSketch();
  // "x" in modification mode 7: the model's extension gives the previous
  // 2D view back (the present one is released); without one the view type
  // becomes 3.
  void RestorePrevious2DView();

 public:
  // ---------------------------------------------------------------- the 2D view, input, printing
  // The 2D view context: one reference, made on demand (Create2DViewCtxt).
  Derived2DViewCtxt* m_p2DViewCtxt = nullptr;
  // The overlay editor (tulcom64), made on demand.
  OverlayEditor* m_pOverlayEditor = nullptr;
  // The current interaction mode object of the view library, or null.
  Mode* m_pCurrentMode = nullptr;
  // The print component: made on the first IPrint_Tul query, owner this
  // control; one reference.
  PrintMgrComp* m_pPrintMgr = nullptr;

  // Without fresh the existing context when there is one; otherwise a new
  // one (background VynBackColor, default item colour from the 3D view,
  // owner this control, sized to the control, the window's DC, laid out).
  // With attach it becomes the control's and the previous one is returned
  // (the caller then holds that reference); without attach the new one.
  Derived2DViewCtxt* Create2DViewCtxt(bool fresh, bool attach);
  // Only in the 2D view type without an overlay editor; made and attached
  // when missing.
  Derived2DViewCtxt* GetActive2DViewCtxt();
  Derived2DViewCtxt* Get2DViewCtxt() const { return m_p2DViewCtxt; }
  // Repaints the view now: in the 2D view type (initialised, no overlay
  // editor) through OnDraw with the window's DC; otherwise the control is
  // invalidated and the view updated (VynGLCtrlInput.cpp).
  virtual void RefreshView();

 protected:

  // Construction's member set-up over a new model (above).
  void InitMembers();

  // The property exchange's and reset's helpers (VynGLCtrlProps.cpp): the
  // default of VynBackColor (the gateway's background, else the default
  // colour); after loading, the gateway's background, the model's surface
  // type, invalidated and modified; the initialisation context's settings.
  COLORREF DefaultBackColor() const;
  void ApplyRenderProperties();
  void ApplyInitialisationContext(const ControlInitialisationContextTul& context);
  // XViewIntern as the gateway's view message sink. The gateway's
  // reference does not count on the control (it is given back at once and
  // taken again when the sink is detached at destruction).
  void AttachViewSink();
  void DetachViewSink();
  // Registers the XNotify part with the model (a second registration only
  // changes the flags); a reference the model takes is given back.
  void RegisterWithModel(DWORD flags);

  // The steps of XView's routing that end a query, shared with XModel and
  // XView2: I2DView_Tul (refused outside the 2D view type) and
  // IGlobalAPI_Tul (the control module's global API object).
  // Each answers true when it decided the query (hr set).
  bool Query2DView(REFIID iid, void** ppv, HRESULT& hr);
  bool QueryGlobalApi(REFIID iid, void** ppv, HRESULT& hr);
  // XView's routing (the twenty steps).
  HRESULT QueryViewPart(REFIID iid, void** ppv);
  HRESULT QueryModelPart(REFIID iid, void** ppv);
  HRESULT QueryView2Part(REFIID iid, void** ppv);
  // A part that answers its own interface (and IUnknown when asked) and
  // passes everything else to GrCtrl::InternalQueryInterface.
  HRESULT QueryOwnPart(IUnknown* part, REFIID own, bool alsoUnknown, REFIID iid, void** ppv);

  DECLARE_MESSAGE_MAP()
  DECLARE_INTERFACE_MAP()
};

OVO_NAMESPACE_END
