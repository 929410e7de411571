// QVSN's resources: the main menu and the floating menus, the five toolbars
// with their icons and tooltips, and the dialogs, as data registered with the
// kit at start-up.
#pragma once

#include <string>
#include <vector>

#include "lib/types.h"

namespace qv {

// Menu, toolbar and dialog ids.
namespace RES {
inline constexpr integer MAINMENU = 30006;
inline constexpr integer IMPORTMENU = 30002;    // the Import Data button's list
inline constexpr integer LAYERMENU = 30003;     // layer popup
inline constexpr integer NEWMENU = 30005;       // the Create New Sounding button's list
inline constexpr integer POINTMENU = 30007;     // data-point popup
inline constexpr integer LOGMENU = 30009;       // the well-log window's menu bar
inline constexpr integer TOOLBAR_RES = 30101;   // resistivity
inline constexpr integer TOOLBAR_MAXMIN = 30102;
inline constexpr integer TOOLBAR_MT = 30103;
inline constexpr integer TOOLBAR_TEM = 30104;
inline constexpr integer TOOLBAR_EMC = 30105;
}  // namespace RES

// Registers every menu, toolbar and dialog of QVSN with the kit (again: the
// same descriptions replace themselves).
void REGISTERRESOURCES();

// The command ids of a menu's items (submenus and separators left out), in
// menu order.
std::vector<integer> MENUCOMMANDS(integer MENU);
// The captions of a menu's entries, submenus included and separators left
// out, in menu order, as the resource writes them ("&" marks included). The
// program never asks: tests read the menus' captions back through this (the
// manual must name every entry).
std::vector<std::string> MENUCAPTIONS(integer MENU);
// The command ids of a toolbar, separators as 0, in button order.
std::vector<integer> TOOLBARCOMMANDS(integer TOOLBAR);

}  // namespace qv
