// A small base for reference-counted COM objects with one interface:
//
//   class Thing : public ComObject<IThing, IID_IThing> { ... IThing's methods ... };
//   Thing* t = new Thing;  // count 1, owned by the creator
//   t->Release();          // deletes at 0
//
// QueryInterface answers IUnknown and the given interface id; derived
// classes with more interfaces override QueryInterfaceExtra. The count is
// atomic.
#pragma once

#include <atomic>

#include "platform/com.h"

// Interfaces made by the IDL compiler declare no destructor, so theirs is
// public and not virtual; objects are deleted only here, through the most
// derived class's virtual destructor, so the warning does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <class Interface, const IID& InterfaceId>
class ComObject : public Interface {
 public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, InterfaceId)) {
      *ppvObject = static_cast<Interface*>(this);
    } else {
      *ppvObject = QueryInterfaceExtra(riid);
      if (!*ppvObject) return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

  // The current count, for tests and diagnostics.
  ULONG RefCount() const { return refs_.load(std::memory_order_relaxed); }

 protected:
  virtual ~ComObject() = default;
  // Further interfaces: the pointer for riid without a reference, or null.
  virtual void* QueryInterfaceExtra(REFIID /*riid*/) { return nullptr; }

 private:
  std::atomic<ULONG> refs_{1};
};
#pragma GCC diagnostic pop
