// Registration helpers of the control library: component categories and
// the deletion of class keys with everything below them.
#pragma once

#include "platform/comcat.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

extern const CATID CATID_SafeForScripting;     // {7DD95801-9882-11CF-9FA9-00AA006C42C4}
extern const CATID CATID_SafeForInitializing;  // {7DD95802-9882-11CF-9FA9-00AA006C42C4}

// Registers one category (locale 0x409, the text cut to 127 characters)
// through the standard categories manager; the manager's creation or
// registration result.
HRESULT CreateComponentCategory(REFCATID catid, const OLECHAR* description);
// Registers the class as implementing the category; the manager's result.
HRESULT RegisterCLSIDInCategory(REFCLSID clsid, REFCATID catid);
// Deletes HKLM\SOFTWARE\Classes\CLSID\<text> with everything below it.
bool DeleteClsidKey(const char* clsidText);
// Deletes HKLM\SOFTWARE\Classes\<name> with everything below it.
bool DeleteClassesKey(const char* name);
// Deletes HKLM\<path> with everything below it, names compared without
// case; false for a null path, a key that cannot be opened, or a sub-key
// that cannot be deleted (the deletion stops there, what was deleted before
// stays deleted).
bool DeleteRegistryKeyTree(const char* path);

OVO_NAMESPACE_END
