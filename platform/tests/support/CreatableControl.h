// A control base made creatable for tests: the members a real control's
// class supplies through its class-factory declarations (class id, user
// type name, miscellaneous status) answer the null class and zeros.
#pragma once

#include "platform/afxctl.h"

namespace ovotest {

template <class Base>
class CreatableControl : public Base {
 public:
  HRESULT GetClassID(LPCLSID pclsid) override {
    *pclsid = GUID_NULL;
    return S_OK;
  }
  UINT GetUserTypeNameID() override { return 0; }
  DWORD GetMiscStatus() override { return 0; }
};

}  // namespace ovotest
