// A property bag over a name -> VARIANT map, as a container hands a control
// for IPersistPropertyBag. Names compare without regard to case. Read with
// *pVar of type VT_EMPTY gives the value as stored; another type asks for a
// coercion, which answers DISP_E_TYPEMISMATCH when it fails; an absent name
// answers E_INVALIDARG. The bag owns copies of what is written.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/comimpl.h"
#include "platform/oleauto.h"

class OvoPropertyBag : public ComObject<IPropertyBag, IID_IPropertyBag> {
 public:
  OvoPropertyBag() = default;

  STDMETHOD(Read)(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) override;
  STDMETHOD(Write)(LPCOLESTR pszPropName, VARIANT* pVar) override;

  // Direct access for the host and tests (names in UTF-8).
  bool Has(const std::string& name) const;
  // The stored value, or null.
  const VARIANT* Get(const std::string& name) const;
  HRESULT Set(const std::string& name, const VARIANT& value);
  void Remove(const std::string& name);
  void Clear();
  // The names as first written, in order of their lower-case forms.
  std::vector<std::string> Names() const;

 protected:
  ~OvoPropertyBag() override;

 private:
  struct Entry {
    std::string name;
    VARIANT value;
  };
  static std::string Key(const std::string& name);
  std::map<std::string, Entry> m_entries;  // by lower-case name
};
