// ViewBase: the base of a 3D view object: it owns the view's graphics
// gateway (one reference from construction to destruction), hands out
// itself as the view adaptor that the data-exchange library is given, and
// keeps the window-initialised flag, the view type, the font of the
// information text, the modification mode and the input it was given.
//
// Counting (RefObj): a new view has the count 0; its owner takes one
// reference and lets go with Release, which deletes at 0.
#pragma once

#include <memory>
#include <vector>

#include "platform/afxstr.h"
#include "platform/gdi.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"
#include "tulgd64/GraphicsGateway.h"
#include "tulgd64/MouseStroke.h"

OVO_NAMESPACE_BEGIN

class ViewBase : public RefObj {
  DECLARE_DYNAMIC(ViewBase)

 public:
  ViewBase();
  ViewBase(const ViewBase&) = delete;
  ViewBase& operator=(const ViewBase&) = delete;
  ~ViewBase() override;

  GraphicsGateway* GetGateway() const { return m_pGateway; }
  // The adaptor handed to DataExchangeManager::Attach3DView: the view.
  void* GetAdaptor() { return this; }
  bool IsWindowInitialised() const { return m_bWindowInit; }
  void SetWindowInitialised(bool init) { m_bWindowInit = init; }
  int GetType() const { return m_nType; }
  void SetType(int type) { m_nType = type; }
  const LOGFONTA& GetInfoFont() const { return m_infoFont; }
  void SetInfoFont(const LOGFONTA& font) { m_infoFont = font; }
  // The text onto the clipboard as CF_TEXT, replacing what it held; false,
  // with the clipboard as it was, when it is held open elsewhere or memory
  // runs out.
  bool CopyToClipboard(const CString& text);

  // ---- modification modes and the view's own input
  // The modification mode and its sub-mode (the numbers are the view
  // library's; 0 is none). Both stay until set or reset.
  void SetMode(int mode, int subMode) {
    m_nModsMode = mode;
    m_nModsSubMode = subMode;
  }
  int GetModsMode() const { return m_nModsMode; }
  int GetModsSubMode() const { return m_nModsSubMode; }
  // The view's handlers of the window's characters and keys: the control's
  // graphics base passes them on. The view keeps what it was given, in
  // order (characters and virtual keys as their codes).
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  const std::vector<UINT>& GetCharsReceived() const { return m_chars; }
  const std::vector<UINT>& GetKeysDownReceived() const { return m_keysDown; }
  // The mouse stroke a 2D sketch handed over (owned): the one held before
  // is deleted; null just drops it.
  void SetMouseStroke(MouseStroke* stroke) { m_pStroke.reset(stroke); }
  MouseStroke* GetMouseStroke() const { return m_pStroke.get(); }

 private:
  GraphicsGateway* m_pGateway;
  bool m_bWindowInit = false;
  int m_nType = 0;
  LOGFONTA m_infoFont{};
  int m_nModsMode = 0;
  int m_nModsSubMode = 0;
  std::vector<UINT> m_chars;
  std::vector<UINT> m_keysDown;
  std::unique_ptr<MouseStroke> m_pStroke;
};

OVO_NAMESPACE_END
