// The class library's core: the object base and run-time classes, strings,
// exceptions, files and archives. Collections are in afxcoll.h; afxwin.h
// brings everything.
#pragma once

#include "platform/afxobject.h"
#include "platform/afxstr.h"
#include "platform/afxexcept.h"
#include "platform/afxarchive.h"
