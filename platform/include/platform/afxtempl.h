// The class library's collection templates (CArray, CList, CMap, the typed
// pointer collections) are declared with the other collections.
#pragma once

#include "platform/afxcoll.h"
