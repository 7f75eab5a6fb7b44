// PrintMgrComp: its IPrint_Tul part, the documents on the default printer,
// Print and the query routing to the print copy.
#include "PrintMgrComp.h"

#include "Derived2DViewCtxt.h"
#include "VynGLCtrl.h"

OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(PrintMgrComp, RefObj)

const char* const PrintMgrComp::kDocumentName = "Ovo Print To File";

PrintMgrComp::~PrintMgrComp() {
  EndDocument();
  if (m_pPrintCopy) m_pPrintCopy->Release();
}

HRESULT PrintMgrComp::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kBadArgument;
  *ppv = nullptr;
  if (IsEqualIID(iid, IID_IPrint_Tul) || IsEqualIID(iid, IID_IUnknown)) {
    AddRef();
    *ppv = static_cast<IPrint_Tul*>(&m_xPrint_Tul);
    return S_OK;
  }
  if (m_pPrintCopy) return m_pPrintCopy->QueryInterface(iid, ppv);
  return kNoInterface;
}

// ---------------------------------------------------------------- documents
CDC* PrintMgrComp::OpenDocument() {
  CPrintDialog defaults(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                   PD_NOSELECTION);
  if (!defaults.GetDefaults() || !defaults.GetPrinterDC()) return nullptr;
  auto* dc = new CDC;
  dc->Attach(defaults.GetPrinterDC());
  DOCINFO di{};
  di.cbSize = sizeof di;
  di.lpszDocName = kDocumentName;
  if (dc->StartDoc(&di) <= 0) {
    delete dc;  // deletes the printer DC
    return nullptr;
  }
  return dc;
}

HRESULT PrintMgrComp::StartDocument() {
  EndDocument();
  m_pDocDC = OpenDocument();
  // S_OK also without a document: PrintToFile then finds its own reference.
  return S_OK;
}

HRESULT PrintMgrComp::EndDocument() {
  if (m_pDocDC) {
    m_pDocDC->EndDoc();
    delete m_pDocDC;
    m_pDocDC = nullptr;
  }
  return S_OK;
}

// ---------------------------------------------------------------- printing
HRESULT PrintMgrComp::GetDefaults(PrintContext_Tul* options) {
  if (!options) return kBadArgument;
  *options = DefaultOptions();
  return S_OK;
}

HRESULT PrintMgrComp::PrintView(EPageOrientation orientation) {
  PrintContext_Tul options = DefaultOptions();
  options.orientation = orientation;
  return Print(&options);
}

HRESULT PrintMgrComp::Print(const PrintContext_Tul* options) {
  // A print asked for from inside a running print loop (its abort procedure
  // pumps messages) would replace the options and the abort flag in use.
  if (IsPrinting()) return kPrintRunning;
  if (!m_pOwner) return kNotAttached;
  m_nViewType = m_pOwner->GetViewType();
  m_options = options ? *options : DefaultOptions();
  m_nOrientation = m_options.validOrientation ? m_options.orientation : eOrientAuto;
  m_fScale = m_options.validScale ? m_options.scale : -1.0f;
  m_pOwner->GetControlSize(&m_nCtrlWidth, &m_nCtrlHeight);
  if (m_nViewType == kViewType2D) {
    if (!m_pOwner->Get2DViewCtxt()) return kNotAttached;
    RefreshPrintCopy(false);
    m_pRC = m_pPrintCopy ? &m_pPrintCopy->GetRenderContext() : nullptr;
  } else {
    if (m_pVirtualView) m_pVirtualView->Release();
    m_pVirtualView = nullptr;
    IView* view = nullptr;
    if (m_pOwner->QueryView(&view)) {
      view->QueryInterface(IID_IVirtualView, reinterpret_cast<void**>(&m_pVirtualView));
      view->Release();
    }
  }
  DoPrint(m_pOwner);
  // The renderer is the control's own part and counts on the control: held
  // past the print it would keep the control, and so this component, alive.
  if (m_pVirtualView) m_pVirtualView->Release();
  m_pVirtualView = nullptr;
  return S_OK;
}

// ---------------------------------------------------------------- XPrint_Tul
// Each method runs in the control library's module state.
#define OVO_PRINT_PART(...)                      \
  AFX_MANAGE_STATE(AfxGetStaticModuleState()); \
  return m_pOwner->__VA_ARGS__

HRESULT PrintMgrComp::XPrint_Tul::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG PrintMgrComp::XPrint_Tul::AddRef() { return m_pOwner->AddRef(); }
ULONG PrintMgrComp::XPrint_Tul::Release() { return m_pOwner->Release(); }
HRESULT PrintMgrComp::XPrint_Tul::PrintView(EPageOrientation orientation) { OVO_PRINT_PART(PrintView(orientation)); }
HRESULT PrintMgrComp::XPrint_Tul::GetDefaults(PrintContext_Tul* options) { OVO_PRINT_PART(GetDefaults(options)); }
HRESULT PrintMgrComp::XPrint_Tul::Print(PrintContext_Tul* options) { OVO_PRINT_PART(Print(options)); }
HRESULT PrintMgrComp::XPrint_Tul::PrintToFile(char* szFilePath, int width, int height, PrintContext_Tul* options) {
  OVO_PRINT_PART(PrintToFile(szFilePath, width, height, options));
}
HRESULT PrintMgrComp::XPrint_Tul::Get2DView(I2DView_Tul** view) { OVO_PRINT_PART(Get2DView(view)); }
HRESULT PrintMgrComp::XPrint_Tul::StartDocument() { OVO_PRINT_PART(StartDocument()); }
HRESULT PrintMgrComp::XPrint_Tul::EndDocument() { OVO_PRINT_PART(EndDocument()); }
#undef OVO_PRINT_PART

OVO_NAMESPACE_END
