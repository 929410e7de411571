// Start-up and shut-down of the kit, the main window with its status bar,
// child windows, and facts about the screen and the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Starts the kit: creates the application object the kit owns for the whole run.
// The settings name is accepted for the callers' sake; the kit keeps no settings
// of its own. Calling it again while the kit runs does nothing.
//
// Once started, the kit is what the routines below it (the computation and
// the record's files, which link no GUI) show their boxes, file selectors
// and status-bar texts with and poll for a Cancel through (WINDOWHOOKS,
// kitbase/kit_prompts.h).
//
// The thread that starts the kit is the window's thread. Every kit routine
// that works on windows, dialogs, grids, menus, the help window, the message
// queue or the drawing layer belongs to it, and is refused on any other
// thread: it fails the test (in test mode), stops a build with assertions,
// and otherwise does nothing but say so on standard error (a prompt ends as
// cancelled, a query gives 0 or nothing). The file handles and the save
// routine (kitbase/kit_fileio.h), the file operations (kitbase/kit_files.h),
// the clock (kitbase/kit_clock.h), KitDialogInfo (each thread's own) and
// KitCommandArg take any thread.
void KitInit(std::string_view settingsName = "");
// Closes every window and ends the kit; the routines below it are back to
// having no window. Safe to call when it never started.
void KitShutdown();

// Screen facts in pixels: 1 width, 2 height of the primary screen (0 when no
// screen is known).
int32_t KitScreenInfo(int32_t code);

// How a window opens. A coordinate of -1 means the kit's default (centred on
// the screen in that direction), the other one holds; width or height
// of 0 or less means the kit's default size. The menu id is kept for the menu
// builder; 0 means no menu.
struct WindowStyle {
    int32_t flags = 0;
    int32_t x = -1, y = -1;
    int32_t width = 0, height = 0;
    int32_t menu = 0;
    std::string title;
};

// Opens the main window (handle 0) and makes it the current window. Opening it
// again replaces its title and geometry.
void WindowOpen(const WindowStyle& style);
// Opens a child window and returns its handle (1 or above), or 0 when the main
// window is not open. The child becomes the current window.
int32_t WindowOpenChild(const WindowStyle& style);
// Closes a child window; the main window becomes current when it was selected.
void WindowCloseChild(int32_t win);
// Closes the main window (and with it every child window). The program ends
// through KitShutdown; tests close the main window they opened with this.
void WindowClose();
// True while window win (0 the main window) is open.
bool KitWindowOpenNow(int32_t win);

// Sets the title of the current window; trailing blanks are kept as passed but
// not shown.
void WindowTitle(std::string_view title);
// Makes a window current (the one that drawing, titles and queries address).
// Selecting a window that is not open leaves the selection unchanged.
void KitWindowSelect(int32_t win);
// The current window's handle (0 the main window).
int32_t KitWindowCurrent();

// Window states as KitWindowInfo(9) reports and KitWindowPlace accepts.
enum WindowState : int32_t { WinMinimised = 0, WinNormal = 1, WinMaximised = 2 };

// Places the current window: width and height of its client area (toolbars
// included, menu and status bar not), position of its frame on the screen, and
// its state.
void KitWindowPlace(int32_t width, int32_t height, int32_t x, int32_t y, int32_t state);
// Facts about the current window in pixels: 1 client width, 2 client height
// (the drawing area below the toolbars), 5 frame x, 6 frame y, 9 state.
// Other codes and a closed window give 0.
int32_t KitWindowInfo(int32_t code);

// Status bar of the main window: part widths in units of 1/10000 of the window
// width (parts share what is left in proportion when they do not add up).
void KitStatusBarParts(const std::vector<int32_t>& widths);
// Text of status-bar part `part` (1-based); a part that does not exist is ignored.
void KitStatusBarText(int32_t part, std::string_view text);

// Mouse cursor over the windows: 0 arrow, 1 busy, 3 cross-hair, 7 up-down,
// 8 left-right arrows; other codes give the arrow.
void KitCursor(int32_t shape);
// The cursor shape last set. The program never asks: tests read back the
// cursor a command left.
int32_t KitCursorShape();
// The same, under the name the program's routines use.
inline void WCursorShape(int32_t shape) { KitCursor(shape); }

// Argument n of the program's command line; argument 0 is the program's own
// full path. Empty when there is no such argument.
std::string KitCommandArg(int32_t n);

// Handles the window events that are waiting, without blocking.
void KitProcessEvents();

}  // namespace kit
