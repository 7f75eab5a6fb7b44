// MenuOI: the run-time class and the sub-menus.
#include "tulcom64/MenuOI.h"

OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(MenuOI, RefObj)

MenuOI* MenuOI::GetSubMenu(int /*index*/) const { return nullptr; }

OVO_NAMESPACE_END
