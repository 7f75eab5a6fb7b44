// The class library's print job record: what a view's print loop hands its
// printing hooks. It owns its print dialog (made at construction with the
// flags a view prints with) and deletes the dialog's printer DC, when one
// was made, with itself.
//
// Pages are numbered from 1; m_nCurPage is the page being printed.
// m_rectDraw is the page's drawing rectangle in logical units of the printer
// DC, set before each page.
#pragma once

#include "platform/afxwnd.h"

class CPrintInfo {
 public:
  // The print dialog with all pages, copies and collation by the printer
  // settings, and no selection.
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = static_cast<WORD>(nMinPage); }
  void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(nMaxPage); }
  UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
  UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
  // The range the dialog asked for: its From and To pages when page numbers
  // were chosen, else the whole range.
  UINT GetFromPage() const;
  UINT GetToPage() const;

  CPrintDialog* m_pPD;
  // Printing without the print dialog and without the progress dialog.
  BOOL m_bDirect = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  CRect m_rectDraw;
  // The page description text (page and page-range formats).
  CString m_strPageDesc;
};
