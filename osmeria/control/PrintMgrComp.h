// PrintMgrComp: the control's print component, which a host reaches as
// IPrint_Tul. It prints the control's view through the print loop of
// PrintMgr and writes the 2D view to metafiles. A 2D view is printed from
// the print copy, a private copy of the control's 2D view context that the
// host configures through Get2DView: its settings persist across prints,
// while each print takes the live view's items, frame, side annotation and
// ruler data again.
//
// Counting: RefObj's count; XPrint_Tul's AddRef and Release are the
// component's. The control makes it on the first IPrint_Tul query, holds
// one reference and, before letting go, clears the owner: a host that keeps
// IPrint_Tul after the control is gone gets 0x8000FFFF (kNotAttached).
//
// Ownership: the print copy (made on first use, one reference) and the
// document DC opened by StartDocument (ended and deleted by EndDocument,
// the next StartDocument or the component's end).
//
// Results: null out or path 0x8002000F (kBadArgument); no owner, no live 2D
// view or no print copy 0x8000FFFF (kNotAttached); PrintToFile on a 3D view
// the raw value 120 (kNotImplemented); a metafile that could not be made
// 0x8002000F; a print asked for while a print loop runs in the process
// 0x80010001 (kPrintRunning, the callee's refusal of a call it cannot take
// now). Cancelled dialogs, a failed StartDoc and page errors end printing
// with S_OK.
//
// StartDocument answers S_OK even when no document could be opened (the
// default printer gave no DC or StartDoc failed): the document DC then stays
// null, and PrintToFile takes a temporary document or, failing that, the
// control's window DC as its reference.
#pragma once

#include "PrintMgr.h"
#include "talvane.h"
#include "tulbl64/objects.h"

OVO_NAMESPACE_BEGIN

class Derived2DViewCtxt;

class PrintMgrComp : public PrintMgr, public RefObj {
  DECLARE_DYNAMIC(PrintMgrComp)

 public:
  static constexpr HRESULT kBadArgument = static_cast<HRESULT>(0x8002000F);
  static constexpr HRESULT kNotAttached = static_cast<HRESULT>(0x8000FFFF);
  static constexpr HRESULT kNoInterface = static_cast<HRESULT>(0x80004002);
  static constexpr HRESULT kNotImplemented = 120;
  static constexpr HRESULT kPrintRunning = static_cast<HRESULT>(0x80010001);
  // Scales and margins below these are "none".
  static constexpr double kMinScale = 1e-10;
  static constexpr double kMinMargin = 1e-4;
  // The document StartDocument and PrintToFile open on the default printer.
  static const char* const kDocumentName;  // "Ovo Print To File"

  PrintMgrComp() = default;
  // Ends an open document, releases the print copy.
  ~PrintMgrComp() override;

  // IPrint_Tul and IUnknown: XPrint_Tul (one reference); anything else is
  // asked of the print copy when there is one; else 0x80004002.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  ULONG AddRef() override { return RefObj::AddRef(); }
  ULONG Release() override { return RefObj::Release(); }

  // The 2D page: the print copy on the printer DC, by scale or by physical
  // size, clipped to the page, without grid.
  void RenderPage(CDC* dc, CPrintInfo* info) override;

  // ---- IPrint_Tul, in type-library order
  HRESULT PrintView(EPageOrientation orientation);
  HRESULT GetDefaults(PrintContext_Tul* options);
  HRESULT Print(const PrintContext_Tul* options);
  HRESULT PrintToFile(const char* path, int width, int height, const PrintContext_Tul* options);
  HRESULT Get2DView(I2DView_Tul** view);
  HRESULT StartDocument();
  HRESULT EndDocument();

  // "Ovo Print To File" on the default printer: its DC with the document
  // started, or null (nothing left open). The caller ends the document and
  // deletes the DC.
  static CDC* OpenDocument();

  Derived2DViewCtxt* GetPrintCopy() const { return m_pPrintCopy; }
  CDC* GetDocumentDC() const { return m_pDocDC; }

  class XPrint_Tul : public IPrint_Tul {
   public:
    explicit XPrint_Tul(PrintMgrComp* owner) : m_pOwner(owner) {}
    PrintMgrComp* m_pOwner;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE PrintView(EPageOrientation orientation) override;
    HRESULT STDMETHODCALLTYPE GetDefaults(PrintContext_Tul* options) override;
    HRESULT STDMETHODCALLTYPE Print(PrintContext_Tul* options) override;
    HRESULT STDMETHODCALLTYPE PrintToFile(char* szFilePath, int width, int height,
                                          PrintContext_Tul* options) override;
    HRESULT STDMETHODCALLTYPE Get2DView(I2DView_Tul** view) override;
    HRESULT STDMETHODCALLTYPE StartDocument() override;
    HRESULT STDMETHODCALLTYPE EndDocument() override;
  } m_xPrint_Tul{this};

 protected:
  // The print copy refresh: stores the owner's view type; for a 2D view
  // with a live context, makes the copy on first use (a full copy), else
  // refreshes it for printing (or, with full, copies settings and items).
  void RefreshPrintCopy(bool full);

  // ---- members, in order (after the bases)
  bool m_bCopyPrepared = false;
  Derived2DViewCtxt* m_pPrintCopy = nullptr;  // one reference
  CDC* m_pDocDC = nullptr;                    // owned; the open document
};

OVO_NAMESPACE_END
