// MenuOI: the control-commons library's context menu object: a menu with
// sub-menus and items, each with its own COM interfaces (IMenu_Tul,
// IMenuItem_Tul). This stand-in holds no menu resource yet: it is the
// counted object a control keeps, with no sub-menus.
//
// Counting (RefObj): a new menu has the count 0; its holder takes one
// reference and lets go with Release, which deletes at 0.
#pragma once

#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class MenuOI : public RefObj {
  DECLARE_DYNAMIC(MenuOI)

 public:
  MenuOI() = default;
  ~MenuOI() override = default;

  // The sub-menu at the index (not counted), or null: this stand-in has
  // none.
  virtual MenuOI* GetSubMenu(int index) const;
};

OVO_NAMESPACE_END
