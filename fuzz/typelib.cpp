// Binary type library loading: a library is refused or read whole, and every
// answer of a loaded one (attributes, members, names, references within the
// library) can be taken and given back.
#include <cstdint>

#include "platform/typeinfo.h"

namespace {
// Takes each descriptor of the type and gives it back to the same ITypeInfo before asking for the
// next. A member whose descriptor is refused is skipped, not counted as a failure. attr stays held
// through all three loops because its counts bound them.
void Walk(ITypeInfo* info) {
  TYPEATTR* attr = nullptr;
  if (info->GetTypeAttr(&attr) != S_OK) return;
  for (UINT i = 0; i < attr->cFuncs; ++i) {
    FUNCDESC* f = nullptr;
    if (info->GetFuncDesc(i, &f) != S_OK) continue;
    BSTR names[8] = {};
    UINT count = 0;
    // count says how many of the eight slots were filled, so only those strings are freed.
    if (info->GetNames(f->memid, names, 8, &count) == S_OK)
      for (UINT n = 0; n < count; ++n) SysFreeString(names[n]);
    for (SHORT p = 0; p < f->cParams; ++p) {
      const TYPEDESC* t = &f->lprgelemdescParam[p].tdesc;
      // Peels pointer and array layers off the parameter type: a pointer to a SAFEARRAY of a user
      // type takes two steps. The limit of 64 ends the walk even if the chain leads back to
      // itself; t is then still a pointer or array, and the test below resolves nothing.
      for (int depth = 0; depth < 64 && (t->vt == VT_PTR || t->vt == VT_SAFEARRAY); ++depth) t = t->lptdesc;
      ITypeInfo* ref = nullptr;
      if (t->vt == VT_USERDEFINED && (t->hreftype & 1) == 0 && info->GetRefTypeInfo(t->hreftype, &ref) == S_OK)
        ref->Release();
    }
    info->ReleaseFuncDesc(f);
  }
  for (UINT i = 0; i < attr->cVars; ++i) {
    VARDESC* v = nullptr;
    if (info->GetVarDesc(i, &v) != S_OK) continue;
    // volatile keeps the compiler from dropping the reads of the bounds, since the product is
    // never used. For bounds of 3 and 4 it ends at 12; a larger product wraps, which is defined
    // for unsigned values.
    volatile ULONG elements = 1;  // an array's bounds are all there
    if (v->elemdescVar.tdesc.vt == VT_CARRAY)
      for (USHORT k = 0; k < v->elemdescVar.tdesc.lpadesc->cDims; ++k)
        elements = elements * v->elemdescVar.tdesc.lpadesc->rgbounds[k].cElements;
    BSTR name = nullptr;
    BSTR doc = nullptr;
    if (info->GetDocumentation(v->memid, &name, &doc, nullptr, nullptr) == S_OK) {
      SysFreeString(name);
      SysFreeString(doc);
    }
    info->ReleaseVarDesc(v);
  }
  for (UINT i = 0; i < attr->cImplTypes; ++i) {
    HREFTYPE ref = 0;
    INT flags = 0;
    ITypeInfo* other = nullptr;
    // The reference is resolved last, so other holds an object to release only when the whole
    // condition is true.
    if (info->GetRefTypeOfImplType(i, &ref) == S_OK && info->GetImplTypeFlags(i, &flags) == S_OK &&
        (ref & 1) == 0 && info->GetRefTypeInfo(ref, &other) == S_OK)
      other->Release();
  }
  info->ReleaseTypeAttr(attr);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ITypeLib* lib = nullptr;
  if (OvoLoadTypeLibFromMemory(data, size, &lib) != S_OK) {
    if (lib != nullptr) __builtin_trap();  // a refusal leaves no object
    return 0;
  }
  TLIBATTR* attr = nullptr;
  if (lib->GetLibAttr(&attr) == S_OK) lib->ReleaseTLibAttr(attr);
  BSTR name = nullptr;
  if (lib->GetDocumentation(-1, &name, nullptr, nullptr, nullptr) == S_OK) SysFreeString(name);
  for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
    ITypeInfo* info = nullptr;
    if (lib->GetTypeInfo(i, &info) != S_OK) __builtin_trap();  // every counted type is there
    Walk(info);
    info->Release();
  }
  lib->Release();
  return 0;
}
