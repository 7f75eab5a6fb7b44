// An IItem of someone else, for tests of code that takes scene items through
// their interface. It counts its references (never deletes itself) and
// answers the native-object id with what the test chooses: nothing, or an
// object of a class that is not a scene item.
#pragma once

#include "talvane.h"
#include "tulbl64/nativeobject.h"

namespace testutil {

struct ForeignItem : IItem {
  void* native = nullptr;
  ULONG refs = 1;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_NativeObject) && native != nullptr) {
      *ppv = native;
      return S_OK;
    }
    if (IsEqualIID(riid, IID_IItem) || IsEqualIID(riid, IID_IUnknown)) {
      *ppv = this;
      ++refs;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE GetVisibleFlag(VARIANT_BOOL*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetVisible(VARIANT_BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetName(BSTR*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetName(BSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetParent(IItem**) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsSelected(VARIANT_BOOL*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetModified(VARIANT_BOOL) override { return S_OK; }
};

}  // namespace testutil
