// Menus and toolbars. The program registers its menus (the bar of a window and
// its floating menus) and its toolbars at start; the kit builds them into a
// window on request. Every command picked (menu item, floating-menu item,
// toolbar button) queues a command message (type 2, value1 = command id, win =
// the window it belongs to). The state of a command (enabled, checked) belongs
// to the window and applies alike to its menu item and its toolbar button.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

// One entry of a menu. An entry with items is a submenu (its id names it);
// an entry with id 0, no caption and no items is a separator.
struct MenuItem {
    int32_t id = 0;
    std::string caption;        // "&Open"; text after a tab is a shortcut ("Ctrl+O")
    std::string help;           // shown in the status bar while the item is highlighted
    std::vector<MenuItem> items;
    bool disabled = false;      // initial states
    bool checked = false;
};

// A separator entry.
inline MenuItem MenuSeparator() { return MenuItem{}; }

// A menu: for a window's menu bar the top entries are its submenus; for a
// floating menu they are the entries shown.
struct MenuResource {
    int32_t id = 0;
    std::vector<MenuItem> items;
};

// A toolbar button: command 0 is a separator. The icon is 16 rows of 16
// characters, each character a colour of the palette ('.' and ' ' are
// transparent); missing rows or characters are transparent.
struct ToolbarButton {
    int32_t command = 0;
    std::vector<std::string> icon;
    std::string tooltip;
};

// Toolbar palette characters, unless a toolbar gives its own: k black,
// w white, r red, R dark red, g green, G dark green, b blue, B dark blue,
// y yellow, Y olive, c cyan, C teal, m magenta, M purple, s light grey,
// e grey. A toolbar's own entries (character, colour as KitRGB makes it)
// add to or replace these.
struct ToolbarResource {
    int32_t id = 0;
    std::vector<ToolbarButton> buttons;
    std::vector<std::pair<char, int32_t>> palette;
};

// Registers (or replaces) a menu by its id, for WMenu and the floating
// menus; the resources register theirs at start-up.
void KitRegisterMenu(const MenuResource& menu);
// Registers (or replaces) a toolbar by its id.
void KitRegisterToolbar(const ToolbarResource& toolbar);

// Installs a registered menu as the menu bar of a window (replacing its menu
// and every state, insertion and deletion made in it) with the states the
// resource gives. A window opened with a menu id gets that menu at once.
void WMenu(int32_t menu, int32_t win);
// Installs a registered toolbar in a window, replacing its toolbar; show 0
// removes the toolbar. Buttons take the window's current command states.
void WMenuToolbar(int32_t toolbar, int32_t win, int32_t show);

// Which state of a command WMenuSetState sets: enabled or checked.
enum MenuStateKind : int32_t { MenuEnabled = 1, MenuChecked = 2 };
// Sets the enabled state (what = 1) or check mark (what = 2) of command id in
// the current window to value (0 or 1), for its menu items and toolbar button.
// A command the window does not carry is ignored.
void WMenuSetState(int32_t id, int32_t what, int32_t value);
// Inserts an entry into the current window's menu right after the entry
// bearing `after` (within the same submenu): type 2 a separator, any other type
// a command item with the given id and caption.
void WMenuItemInsert(int32_t after, int32_t type, int32_t id, std::string_view caption);
// Removes every entry bearing the id (a submenu with its contents) from the
// current window's menu.
void WMenuItemDelete(int32_t id);

// Shows a registered floating menu at position (x, y) in window units
// (0..10000 across and down) of the current window, and returns when it
// closes; the command picked, if any, is queued as a command message.
void WMenuFloating(int32_t menu, int32_t x, int32_t y);

}  // namespace kit
