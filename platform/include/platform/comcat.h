// Component categories: the standard categories manager's registration
// interface, over the registry of platform/registry.h.
//
// CoCreateInstance(CLSID_StdComponentCategoriesMgr, null,
// CLSCTX_INPROC_SERVER, IID_ICatRegister, ...) gives a manager (the class is
// in the class table from the platform's load). It writes
//   HKCR\Component Categories\{catid}  value "<lcid in lower-case hex>" = the
//       description (REG_SZ, UTF-8, with its terminator), e.g. "409";
//   HKCR\CLSID\{clsid}\Implemented Categories\{catid}  (a key, no values);
//   HKCR\CLSID\{clsid}\Required Categories\{catid}.
// GUID texts are upper case. A registry failure answers E_FAIL; a null
// array with a count E_INVALIDARG.
#pragma once

#include "platform/com.h"

using CATID = GUID;
using REFCATID = const GUID&;
using LCID = DWORD;

struct CATEGORYINFO {
  CATID catid;
  LCID lcid;
  OLECHAR szDescription[128];
};

inline constexpr IID IID_ICatRegister = {0x0002E012, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr CLSID CLSID_StdComponentCategoriesMgr = {
    0x0002E005, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct ICatRegister : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE RegisterCategories(ULONG cCategories, CATEGORYINFO rgCategoryInfo[]) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnRegisterCategories(ULONG cCategories, CATID rgcatid[]) = 0;
  virtual HRESULT STDMETHODCALLTYPE RegisterClassImplCategories(REFCLSID rclsid, ULONG cCategories,
                                                                CATID rgcatid[]) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnRegisterClassImplCategories(REFCLSID rclsid, ULONG cCategories,
                                                                  CATID rgcatid[]) = 0;
  virtual HRESULT STDMETHODCALLTYPE RegisterClassReqCategories(REFCLSID rclsid, ULONG cCategories,
                                                               CATID rgcatid[]) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnRegisterClassReqCategories(REFCLSID rclsid, ULONG cCategories,
                                                                 CATID rgcatid[]) = 0;

 protected:
  ~ICatRegister() = default;
};
