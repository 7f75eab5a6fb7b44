// OvoPropertyBag: the name -> VARIANT bag with case-insensitive names.
#include <cctype>

#include "platform/afxcmd.h"
#include "platform/propbag.h"

OvoPropertyBag::~OvoPropertyBag() { Clear(); }

// Folding works byte by byte, so "Width" and "WIDTH" reach the same entry. The cast to unsigned
// char is needed because std::tolower is undefined for negative char values, which bytes above
// 0x7F can be.
std::string OvoPropertyBag::Key(const std::string& name) {
  std::string k = name;
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

HRESULT OvoPropertyBag::Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* /*pErrorLog*/) {
  if (!pszPropName || !pVar) return E_POINTER;
  const VARIANT* stored = Get(Utf16ToUtf8(pszPropName));
  if (!stored) return E_INVALIDARG;
  // The type the caller put in pVar is the type it asks for, so it has to be read before pVar is
  // cleared.
  const VARTYPE wanted = pVar->vt;
  VARIANT out;
  VariantInit(&out);
  const HRESULT hr = OvoCoerce(*stored, wanted, &out);
  if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
  // The caller's old value is released after the conversion has succeeded, so a failed read leaves
  // pVar as it was. The plain assignment then passes what out holds to the caller.
  VariantClear(pVar);
  *pVar = out;
  return S_OK;
}

HRESULT OvoPropertyBag::Write(LPCOLESTR pszPropName, VARIANT* pVar) {
  if (!pszPropName || !pVar) return E_POINTER;
  return Set(Utf16ToUtf8(pszPropName), *pVar);
}

bool OvoPropertyBag::Has(const std::string& name) const { return m_entries.count(Key(name)) != 0; }

// The pointer leads to the stored value itself, which Set for the same name, Remove and Clear
// release.
const VARIANT* OvoPropertyBag::Get(const std::string& name) const {
  const auto it = m_entries.find(Key(name));
  return it == m_entries.end() ? nullptr : &it->second.value;
}

HRESULT OvoPropertyBag::Set(const std::string& name, const VARIANT& value) {
  VARIANT copy;
  VariantInit(&copy);
  // The copy is made before the map is touched, so a failure leaves the bag unchanged.
  const HRESULT hr = OvoVariantDeref(value, &copy);
  if (FAILED(hr)) return hr;
  auto [it, fresh] = m_entries.try_emplace(Key(name));
  if (fresh) {
    // Names() reports the spelling of the first Set; later writes replace just the value.
    it->second.name = name;
  } else {
    VariantClear(&it->second.value);
  }
  it->second.value = copy;
  return S_OK;
}

void OvoPropertyBag::Remove(const std::string& name) {
  const auto it = m_entries.find(Key(name));
  if (it == m_entries.end()) return;
  VariantClear(&it->second.value);
  m_entries.erase(it);
}

void OvoPropertyBag::Clear() {
  for (auto& [k, e] : m_entries) VariantClear(&e.value);
  m_entries.clear();
}

std::vector<std::string> OvoPropertyBag::Names() const {
  std::vector<std::string> out;
  for (const auto& [k, e] : m_entries) out.push_back(e.name);
  return out;
}
