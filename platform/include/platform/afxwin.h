// Everything of the class library subset: object core, strings, exceptions,
// files, archives and collections.
#pragma once

#include "platform/afx.h"
#include "platform/afxcoll.h"
