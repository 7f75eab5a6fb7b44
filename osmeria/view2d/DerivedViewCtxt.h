// The base of the control's view contexts: a reference-counted object bound
// to the control that shows it (the owner, never owned here).
//
// Counting: a new context holds its creation reference (count 1); Release
// deletes at 0.
#pragma once

#include "platform/afxgdi.h"
#include "platform/afxstr.h"
#include "talvane.h"
#include "tulbl64/objects.h"

namespace Ovo {

class VynGLCtrl;
class ViewBase;

class DerivedViewCtxt : public RefObj {
  DECLARE_DYNAMIC(DerivedViewCtxt)

 public:
  DerivedViewCtxt();
  DerivedViewCtxt(const DerivedViewCtxt&) = delete;
  DerivedViewCtxt& operator=(const DerivedViewCtxt&) = delete;
  ~DerivedViewCtxt() override;

  // Always 0x80004002 (the output nulled; 0x8002000F for a null output).
  virtual HRESULT QueryInterface(REFIID iid, void** ppv);
  virtual ULONG Release();
  virtual ULONG AddRef();
  // Writes the view as an enhanced metafile; false here.
  virtual bool RenderToMetafile(CDC* ref, const char* path);

  void SetOwner(VynGLCtrl* owner) { m_pOwner = owner; }
  VynGLCtrl* GetOwner() const { return m_pOwner; }
  // Asks the owner to refresh its view; nothing without owner.
  void RedrawOwner();
  // The owner's size in pixels; outputs untouched without owner.
  void GetControlSize(int& cx, int& cy) const;
  // The owner's view object; null without owner.
  ViewBase* GetTulView() const;
  // The text to the clipboard through the owner's view; nothing without one.
  void CopyToClipboard(const CString& text);

 protected:
  VynGLCtrl* m_pOwner = nullptr;
};

}  // namespace Ovo
