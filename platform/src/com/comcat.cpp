// The standard component categories manager and its class factory.
#include <cstdio>
#include <string>

#include "platform/comcat.h"
#include "platform/comimpl.h"
#include "platform/registry.h"

namespace {
// Records component categories, and which categories a class implements or requires, as keys under
// HKEY_CLASSES_ROOT, and supplies the class factory for the object that does so. The manager keeps
// no data of its own: a call checks its array, then turns GUIDs into key paths that the helpers
// create or delete one by one. A list is not a transaction: the first entry that fails ends the
// call with E_FAIL, and the entries before it keep their effect. A static initializer puts the
// factory into the class table.
std::string Text(const OLECHAR* s, std::size_t max) {
  std::size_t n = 0;
  while (n < max && s[n] != 0) ++n;
  return Utf16ToUtf8(std::u16string_view(s, n));
}

// The key is opened when it exists and created when it does not, so writing the same name again
// replaces the old text. The handle is closed whether or not the write succeeds.
bool SetString(const std::string& keyPath, const std::string& name, const std::string& text) {
  HKEY key = nullptr;
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, keyPath.c_str(), &key) != ERROR_SUCCESS) return false;
  // The size of REG_SZ data includes the terminator, so a text of five bytes is written as six.
  const LSTATUS r = RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                   static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
  return r == ERROR_SUCCESS;
}

// For a class's category the key's existence is the whole record, so no value is written.
// Repeating the call on an existing key succeeds as well.
bool MakeKey(const std::string& keyPath) {
  HKEY key = nullptr;
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, keyPath.c_str(), &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Deleting what is absent counts as done.
bool DropTree(const std::string& keyPath) {
  // Everything below the key goes with it, so dropping a category removes its descriptions for
  // every locale at once.
  const LSTATUS r = RegDeleteTreeA(HKEY_CLASSES_ROOT, keyPath.c_str());
  return r == ERROR_SUCCESS || r == static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
}

class CategoriesManager : public ComObject<ICatRegister, IID_ICatRegister> {
 public:
  HRESULT STDMETHODCALLTYPE RegisterCategories(ULONG cCategories, CATEGORYINFO rgCategoryInfo[]) override {
    // A null array is accepted with a count of zero; the call then does nothing and succeeds.
    if (cCategories != 0 && rgCategoryInfo == nullptr) return E_INVALIDARG;
    for (ULONG i = 0; i < cCategories; ++i) {
      const CATEGORYINFO& info = rgCategoryInfo[i];
      char lcid[16];
      // The value name is the locale id in lowercase hex without prefix or padding, so 0x409
      // becomes "409" and descriptions in several locales can share one category key.
      std::snprintf(lcid, sizeof lcid, "%x", info.lcid);
      if (!SetString("Component Categories\\" + GuidToString(info.catid), lcid, Text(info.szDescription, 128)))
        return E_FAIL;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE UnRegisterCategories(ULONG cCategories, CATID rgcatid[]) override {
    if (cCategories != 0 && rgcatid == nullptr) return E_INVALIDARG;
    for (ULONG i = 0; i < cCategories; ++i)
      if (!DropTree("Component Categories\\" + GuidToString(rgcatid[i]))) return E_FAIL;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RegisterClassImplCategories(REFCLSID rclsid, ULONG cCategories,
                                                        CATID rgcatid[]) override {
    return Register(rclsid, "Implemented Categories", cCategories, rgcatid);
  }
  HRESULT STDMETHODCALLTYPE UnRegisterClassImplCategories(REFCLSID rclsid, ULONG cCategories,
                                                          CATID rgcatid[]) override {
    return Unregister(rclsid, "Implemented Categories", cCategories, rgcatid);
  }
  HRESULT STDMETHODCALLTYPE RegisterClassReqCategories(REFCLSID rclsid, ULONG cCategories, CATID rgcatid[]) override {
    return Register(rclsid, "Required Categories", cCategories, rgcatid);
  }
  HRESULT STDMETHODCALLTYPE UnRegisterClassReqCategories(REFCLSID rclsid, ULONG cCategories,
                                                         CATID rgcatid[]) override {
    return Unregister(rclsid, "Required Categories", cCategories, rgcatid);
  }

 private:
  // The path is CLSID, class, kind, category. Only the kind text separates implemented categories
  // from required ones, so Unregister must be given the same text to find the key again.
  static HRESULT Register(REFCLSID rclsid, const char* kind, ULONG n, CATID ids[]) {
    if (n != 0 && ids == nullptr) return E_INVALIDARG;
    for (ULONG i = 0; i < n; ++i)
      if (!MakeKey("CLSID\\" + GuidToString(rclsid) + "\\" + kind + "\\" + GuidToString(ids[i]))) return E_FAIL;
    return S_OK;
  }
  // Deletes just the category's own key; the class key and the kind key stay, even after the last
  // category is gone.
  static HRESULT Unregister(REFCLSID rclsid, const char* kind, ULONG n, CATID ids[]) {
    if (n != 0 && ids == nullptr) return E_INVALIDARG;
    for (ULONG i = 0; i < n; ++i)
      if (!DropTree("CLSID\\" + GuidToString(rclsid) + "\\" + kind + "\\" + GuidToString(ids[i]))) return E_FAIL;
    return S_OK;
  }
};

class CategoriesFactory : public ComObject<IClassFactory, IID_IClassFactory> {
 public:
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override {
    if (ppvObject == nullptr) return E_POINTER;
    *ppvObject = nullptr;
    if (pUnkOuter != nullptr) return CLASS_E_NOAGGREGATION;
    auto* manager = new CategoriesManager;
    const HRESULT hr = manager->QueryInterface(riid, ppvObject);
    // QueryInterface has already taken the caller's reference, so this gives up the creation
    // reference. If the interface was refused, it was the only one and the manager goes away here.
    manager->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL /*fLock*/) override { return S_OK; }
};

// In the class table from load on; the table keeps its reference.
[[maybe_unused]] const bool kRegistered = [] {
  auto* factory = new CategoriesFactory;
  const HRESULT hr = CoRegisterClassFactory(CLSID_StdComponentCategoriesMgr, factory);
  factory->Release();
  return SUCCEEDED(hr);
}();
}  // namespace
