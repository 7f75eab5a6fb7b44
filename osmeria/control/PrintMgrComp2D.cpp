// PrintMgrComp's 2D side: the print copy refresh, Get2DView, the 2D page and
// PrintToFile's metafiles.
#include "Derived2DViewCtxt.h"
#include "PrintMgrComp.h"
#include "VynGLCtrl.h"

OVO_NAMESPACE_BEGIN

void PrintMgrComp::RefreshPrintCopy(bool full) {
  if (!m_pOwner) return;
  m_nViewType = m_pOwner->GetViewType();
  Derived2DViewCtxt* live = m_pOwner->Get2DViewCtxt();
  if (m_nViewType != kViewType2D || !live) return;
  if (!m_bCopyPrepared) {
    m_pPrintCopy = live->CreateCopy(false);
    m_bCopyPrepared = m_pPrintCopy != nullptr;
    return;
  }
  if (full) {
    m_pPrintCopy->CopySettings(*live);
    m_pPrintCopy->CopyItems(*live);
  } else {
    m_pPrintCopy->CopyForPrinting(*live);
  }
}

HRESULT PrintMgrComp::Get2DView(I2DView_Tul** view) {
  if (!view) return kBadArgument;
  *view = nullptr;
  if (!m_pOwner) return kNotAttached;
  RefreshPrintCopy(false);
  if (!m_pPrintCopy) return kNotAttached;
  return m_pPrintCopy->QueryInterface(IID_I2DView_Tul, reinterpret_cast<void**>(view));
}

void PrintMgrComp::RenderPage(CDC* dc, CPrintInfo* info) {
  if (!m_bCopyPrepared) RefreshPrintCopy(false);
  if (!m_pPrintCopy || !dc || !info) return;
  Derived2DViewCtxt& copy = *m_pPrintCopy;
  RC2D& rc = copy.GetRenderContext();
  // The copy draws on the printer DC in printer mode for this page only:
  // the DC dies with the print loop.
  CDC* const screenDC = rc.m_pDC;
  const int screenMode = rc.m_nOutputMode;
  rc.m_nOutputMode = 1;
  copy.SetDC(dc);

  // The size pair: (scale, -1) by scale, (horizontal, vertical margin) by
  // physical size.
  float size[2] = {0.0f, 0.0f};
  bool sized = false;
  if (static_cast<double>(m_fScale) > kMinScale) {
    size[0] = m_fScale;
    size[1] = -1.0f;
    sized = true;
  } else if (m_options.validMargin && static_cast<double>(m_options.marginHorizontal) > kMinMargin &&
             static_cast<double>(m_options.marginVertical) > kMinMargin) {
    size[0] = m_options.marginHorizontal;
    size[1] = m_options.marginVertical;
    sized = true;
  }
  if (sized && size[1] < 0.0f) {
    // Scale: the paper's millimetres, divided by the scale, centred.
    copy.UpdateLayout();
    const double scale = static_cast<double>(size[0]);
    const double w = dc->GetDeviceCaps(HORZSIZE) / scale;
    const double h = dc->GetDeviceCaps(VERTSIZE) / scale;
    rc.m_rangeView[0].Set(-w / 2.0, w / 2.0);
    rc.m_rangeView[1].Set(-h / 2.0, h / 2.0);
    rc.Center();
  } else if (sized) {
    rc.FitIntoWindow(size, &info->m_rectDraw);
  }
  if (sized) copy.ResetItems();
  rc.SetClipRect(&info->m_rectDraw);
  copy.GetRulers().SetTickSizes(rc);
  copy.Paint(&rc, false);

  copy.SetDC(screenDC);
  rc.m_nOutputMode = screenMode;
}

HRESULT PrintMgrComp::PrintToFile(const char* path, int width, int height, const PrintContext_Tul* options) {
  if (!path) return kBadArgument;
  const PrintContext_Tul settings = options ? *options : DefaultOptions();
  if (!m_pOwner) return kNotAttached;
  if (m_pOwner->GetViewType() != kViewType2D) return kNotImplemented;
  if (!m_pOwner->Get2DViewCtxt()) return kNotAttached;
  if (m_pPrintCopy) m_pPrintCopy->InvalidateRulers();
  RefreshPrintCopy(false);
  if (!m_pPrintCopy) return kNotAttached;

  // The reference DC: the open document, a temporary document, or the
  // control's window DC.
  CDC* ref = m_pDocDC;
  CDC* temporary = nullptr;
  CDC* window = nullptr;
  if (!ref) ref = temporary = OpenDocument();
  if (!ref) ref = window = m_pOwner->GetDC();

  CRect rect(0, 0, width, height);
  if ((width < 1 || height < 1) && ref) {
    rect.SetRect(0, 0, ref->GetDeviceCaps(HORZRES), ref->GetDeviceCaps(VERTRES));
    ref->DPtoLP(&rect);
  }
  HENHMETAFILE emf = m_pPrintCopy->RenderToFileEx(ref, path, rect, &settings);

  if (window) m_pOwner->ReleaseDC(window);
  if (temporary) {
    // Nothing was printed on it: abandoned, it leaves no empty document.
    temporary->AbortDoc();
    delete temporary;
  }
  if (!emf) return kBadArgument;
  DeleteEnhMetaFile(emf);
  return S_OK;
}

OVO_NAMESPACE_END
