// Menus: items with ids, texts, check and enable state, sub-menus, and the
// tracked pop-up answered by the dialog driver.
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/winuser.h"

namespace {
// Keeps menus in a process-wide table from handle to item list and implements the Win32 menu calls
// on top of it. Make issues handles, Find resolves them, and Locate finds an item by position or
// command for the calls that read or change one. A pop-up item refers to its sub-menu by handle,
// and destroying a menu destroys its sub-menus too. TrackPopupMenu shows nothing itself: the
// dialog driver makes the choice, which is then checked against the item's state. The table has no
// lock, so calls must not overlap between threads.
struct Item {
  UINT flags = 0;  // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_POPUP, MF_SEPARATOR
  UINT id = 0;
  HMENU sub = nullptr;
  std::string text;
};

struct Menu {
  std::vector<Item> items;
};

struct Menus {
  std::map<HMENU, std::unique_ptr<Menu>> menus;
  // Grows by 0x10 for each menu and never goes back, so the handle of a destroyed menu is not
  // given out again.
  std::uintptr_t next = 0x20000;
};

Menus& M() {
  // Allocated once and not deleted, so menu calls still work while static objects are being
  // destroyed.
  static Menus* m = new Menus;
  return *m;
}

// The Menu stays at its address while the map grows, so the pointer holds until that menu is
// destroyed.
Menu* Find(HMENU h) {
  auto& m = M().menus;
  const auto it = m.find(h);
  return it == m.end() ? nullptr : it->second.get();
}

HMENU Make() {
  Menus& m = M();
  auto h = reinterpret_cast<HMENU>(m.next);
  m.next += 0x10;
  m.menus[h] = std::make_unique<Menu>();
  return h;
}

// The item addressed by position or by command (sub-menus searched).
Item* Locate(HMENU h, UINT which, UINT flags) {
  Menu* menu = Find(h);
  if (!menu) return nullptr;
  // A position counts within this menu alone; sub-menus are not entered.
  if (flags & MF_BYPOSITION) return which < menu->items.size() ? &menu->items[which] : nullptr;
  for (Item& it : menu->items) {
    if (it.flags & MF_POPUP) {
      // Depth first, so the first match in menu order wins. Pop-up items have no command id, and a
      // command search never returns one.
      if (Item* found = Locate(it.sub, which, MF_BYCOMMAND)) return found;
    } else if (!(it.flags & MF_SEPARATOR) && it.id == which) {
      return &it;
    }
  }
  return nullptr;
}

constexpr UINT kStateBits = MF_CHECKED | MF_GRAYED | MF_DISABLED;
// Returned as a signed BOOL by EnableMenuItem, this reads as -1.
constexpr UINT kNoItem = 0xFFFFFFFFu;
}  // namespace

HMENU CreateMenu() { return Make(); }
HMENU CreatePopupMenu() { return Make(); }

BOOL DestroyMenu(HMENU hMenu) {
  Menu* menu = Find(hMenu);
  if (!menu) return FALSE;
  std::vector<HMENU> subs;
  // Sub-menu handles are copied out first because erasing the menu frees its items. Erasing before
  // the recursion also means a handle met a second time is simply not found.
  for (const Item& it : menu->items)
    if (it.flags & MF_POPUP) subs.push_back(it.sub);
  M().menus.erase(hMenu);
  for (HMENU s : subs) DestroyMenu(s);
  return TRUE;
}

BOOL IsMenu(HMENU hMenu) { return Find(hMenu) ? TRUE : FALSE; }

BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  Menu* menu = Find(hMenu);
  if (!menu) return FALSE;
  Item it;
  it.flags = uFlags & (kStateBits | MF_POPUP | MF_SEPARATOR);
  if (uFlags & MF_POPUP) {
    it.sub = reinterpret_cast<HMENU>(uIDNewItem);
    // The sub-menu must already exist and must not be the menu it is added to.
    if (!Find(it.sub) || it.sub == hMenu) return FALSE;
  } else {
    it.id = static_cast<UINT>(uIDNewItem);
  }
  if (lpNewItem && !(uFlags & MF_SEPARATOR)) it.text = lpNewItem;
  menu->items.push_back(std::move(it));
  return TRUE;
}

int GetMenuItemCount(HMENU hMenu) {
  Menu* menu = Find(hMenu);
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU hMenu, int nPos) {
  Item* it = nPos < 0 ? nullptr : Locate(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
  // Pop-ups give 0xFFFFFFFF, the same as a bad position, while separators give 0.
  if (!it || (it->flags & MF_POPUP)) return kNoItem;
  return (it->flags & MF_SEPARATOR) ? 0 : it->id;
}

HMENU GetSubMenu(HMENU hMenu, int nPos) {
  Item* it = nPos < 0 ? nullptr : Locate(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
  return (it && (it->flags & MF_POPUP)) ? it->sub : nullptr;
}

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  // uCheck carries both the addressing mode and the new check state.
  Item* it = Locate(hMenu, uIDCheckItem, uCheck);
  if (!it) return kNoItem;
  const DWORD old = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
  return old;
}

BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  Item* it = Locate(hMenu, uIDEnableItem, uEnable);
  if (!it) return static_cast<BOOL>(kNoItem);
  const BOOL old = static_cast<BOOL>(it->flags & (MF_GRAYED | MF_DISABLED));
  // Both disabling bits are replaced together, so passing neither enables the item.
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return old;
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  Item* it = Locate(hMenu, uId, uFlags);
  if (!it) return kNoItem;
  return it->flags & (kStateBits | MF_POPUP | MF_SEPARATOR);
}

int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags) {
  Item* it = Locate(hMenu, uIDItem, flags);
  if (!it) return 0;
  const int len = static_cast<int>(it->text.size());
  if (!lpString || cchMax <= 0) return len;
  // Leaves room for the terminator: "Paste" with cchMax 4 copies "Pas" and returns 3.
  const int n = len < cchMax - 1 ? len : cchMax - 1;
  std::memcpy(lpString, it->text.data(), static_cast<std::size_t>(n));
  lpString[n] = '\0';
  return n;
}

BOOL ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  Item* it = Locate(hMnu, uPosition, uFlags);
  // Pop-ups are refused on both sides, so a sub-menu never loses the item that leads to it.
  if (!it || (uFlags & MF_POPUP) || (it->flags & MF_POPUP)) return FALSE;
  // The state is replaced, not merged: a checked item loses its mark unless MF_CHECKED is passed
  // again.
  it->flags = uFlags & (kStateBits | MF_SEPARATOR);
  it->id = static_cast<UINT>(uIDNewItem);
  it->text = lpNewItem ? lpNewItem : "";
  return TRUE;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int /*nReserved*/, HWND hWnd, const RECT* /*prcRect*/) {
  if (!Find(hMenu) || !IsWindow(hWnd)) return FALSE;
  // Sent before the driver runs, so the owner can update check and enable states that the choice
  // is tested against.
  SendMessageA(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), 0);
  OvoDialogDriver* d = OvoGetDialogDriver();
  UINT chosen = d ? d->TrackPopupMenu(hMenu, x, y, hWnd) : 0;
  // Only an enabled item of the menu can be chosen.
  if (chosen != 0) {
    const UINT state = GetMenuState(hMenu, chosen, MF_BYCOMMAND);
    if (state == kNoItem || (state & (MF_GRAYED | MF_DISABLED))) chosen = 0;
  }
  // With TPM_RETURNCMD the id is the result and no WM_COMMAND is sent; 0 means nothing was chosen.
  if (uFlags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen != 0 && !(uFlags & TPM_NONOTIFY)) SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(static_cast<int>(chosen), 0), 0);
  return TRUE;
}
