// Hooks through which tests drive the kit: answers to modal prompts are queued
// in advance, messages are injected, and what was shown is read back. In test
// mode no prompt ever waits for a person: a prompt with no queued answer is
// reported to the failure handler and answered as if cancelled. The hooks of
// the save routine (failSave, ReadOnlyFile, ...) are the file routines' own
// (kitbase/save_faults.h); reset() clears them too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kitbase/kit_message.h"
#include "kitbase/save_faults.h"

namespace kit::test {

// Receives a description of every misuse found in test mode (an unanswered
// prompt, an answer of the wrong kind or out of range, a wait with nothing to
// wait for). Without a handler the kit prints the description and aborts.
using FailureHandler = void (*)(const std::string& what);

// Switches test mode on. Call before KitInit.
void enable(FailureHandler onFailure);
// True in test mode.
bool enabled();

// Clears the message queue, the queued answers and the prompt log, restores the
// default message enables, closes every window and resets the dialog exit codes.
void reset();

// Live prompts: the real message boxes and file selectors are shown and the
// queued answers are given to them as a user would (the button pressed, the name
// typed and accepted). Off by default and after reset.
void setLive(bool on);
// True when test mode shows live prompts.
bool live();

// Queues the answer to the next message box: the exit code (the position of the
// button, see kit_dialogs.h).
void answerMessageBox(int32_t exitCode);
// Queues the answer to the next file selector: the name the user picks (relative
// to the folder the selector starts in, or absolute). The kit then treats it as
// the real selector does: extension appended, folder made current, the
// confirmation before replacing a file asked as a message box (queue its answer
// after this one).
void answerFile(std::string_view name);
// Queues a Cancel of the next file selector.
void cancelFile();
// Queues the answer to the next printer set-up: OK with printing into the PDF
// file pdfFile (relative to the current folder, or absolute), as the print
// dialog's "Print to File" does.
void answerPrinter(std::string_view pdfFile);
// Queues a Cancel of the next printer set-up.
void cancelPrinter();
// Answers not yet taken by a prompt.
std::size_t pendingAnswers();
// A description of the answers still queued, for failure messages.
std::string describePendingAnswers();

// What a prompt showed.
struct Prompt {
    // Which kind of prompt it was.
    enum Kind { MessageBox, FileSelect, Dialog, PopupMenu, Printer, Other } kind = Other;
    std::string caption;   // message-box caption, selector title or dialog caption, as passed
    std::string text;      // message-box text, or the selector's filter
    int32_t buttons = 0;   // message box: button set; selector: flag word
    int32_t icon = 0;
    int32_t defaultButton = 0;
    int32_t exitCode = 0;  // how it ended: button, or the command picked from a floating menu (0 none)
    int32_t id = 0;        // resource dialog or floating menu id
    // The caption of the window or dialog it stands over, the one the input
    // goes back to when it closes (message boxes, selectors, dialogs).
    std::string over;
    int32_t width = 0;     // live message box: the width of the box shown
    std::string start;     // selector: the file name it offers at first
};
// Every prompt shown in test mode since the last reset or clearPrompts, in
// order.
const std::vector<Prompt>& prompts();
// Empties the prompt log.
void clearPrompts();

// Puts a message into the queue as a window would (the enables apply; the time
// field is kept as given, so tests control click timing).
void postMessage(int32_t type, const Message& message);
// Messages waiting in the queue.
std::size_t queuedMessages();

// Real window events, delivered to a window's drawing area as the window system
// would: mouse press (kind 4), release (5) or move (6) with button 1 left,
// 2 middle, 3 right at pixel (px, py) of the drawing area.
void sendMouse(int32_t win, int32_t kind, int32_t button, double px, double py);
// A close request from the window's frame.
void requestClose(int32_t win);
// Resizes a window's drawing area to w by h pixels.
void resizeCanvas(int32_t win, int32_t w, int32_t h);
// Pixel size of a window's drawing area.
void canvasSize(int32_t win, int32_t& w, int32_t& h);

// Read-back of the main window.
std::string windowTitle(int32_t win);
// The text of part `part` (1-based) of the main window's status bar; "" when
// there is no such part.
std::string statusBarText(int32_t part);
// The number of parts of the main window's status bar.
int32_t statusBarParts();
// The temporary text over the status bar (a menu item's help), empty when none.
std::string statusBarMessage();

// A user working while one of the program's loops waits: each step runs when a
// wait finds no message queued, and does what the user does next in the shown
// windows and dialogs (pressButton, editCell, sendMouse, ...). Steps run in the
// order given, one per empty wait; a wait that finds neither a message nor a
// step left fails the test, and so that the test ends rather than hangs, it
// returns the Cancel (button 2) of the dialog whose loop waits (the
// semi-modeless one shown last; without one, a close request of the main
// window). reset() drops the steps not yet run.
using Step = std::function<void()>;
// Adds steps after those still waiting.
void whenIdle(std::vector<Step> steps);
// Steps not yet run.
std::size_t pendingSteps();

// ---- resource dialogs ------------------------------------------------------------
//
// A user's action on one field of a dialog, for scripted answers to modal
// dialogs. Fields of tab pages are addressed by their own ids. A field that is
// disabled or hidden cannot be changed, and a read-only one cannot be typed
// into: trying it fails the test.
struct FieldEdit {
    // What the user does to the field: types text, ticks a box, chooses a radio button, picks a
    // list entry or types into a grid cell.
    enum Kind { Type, Tick, Choose, Pick, TypeCell } kind = Type;
    int32_t field = 0;
    int32_t column = 0, row = 0;
    std::string text;
    int32_t value = 0;
};
// Text typed over a field's contents (string, real and integer fields).
FieldEdit typed(int32_t field, std::string_view text);
// A check box ticked or unticked.
FieldEdit ticked(int32_t field, bool on);
// A radio button selected.
FieldEdit chosen(int32_t radioButton);
// Item `item` (1-based) chosen in a combo or list.
FieldEdit picked(int32_t field, int32_t item);
// Text typed into a grid cell; for a check-box cell "1" ticks and "0" unticks.
// A number outside the column's range is refused as the grid refuses it.
FieldEdit cellTyped(int32_t grid, int32_t column, int32_t row, std::string_view text);

// Queues the answer to the next modal resource dialog: the edits are made in
// order, then `button` is pressed (2 may always be given: the dialog closed by
// its frame). `dialog` is the id of the dialog expected (0: any). The button
// must be an enabled, visible push button of the dialog.
void answerDialog(int32_t dialog, int32_t button, std::vector<FieldEdit> edits = {});
// Queues the choice in the next floating menu: an enabled command of the menu,
// or 0 to close it without a choice.
void answerPopup(int32_t command);

// A user working in a shown modeless dialog; each queues the messages the
// user's action queues. `dialog` may be the id of the dialog or of one of its
// tab pages. A field or button that the user could not use (disabled, hidden,
// dialog not shown) fails the test and returns false.
bool pressButton(int32_t dialog, int32_t button);
// Moves the input into a field (a grid: into its current cell).
bool focusField(int32_t dialog, int32_t field);
// Moves the input out of the dialog's fields.
bool leaveField(int32_t dialog);
// Enters a field, types text over its contents and leaves it.
bool editField(int32_t dialog, int32_t field, std::string_view text);
// Clicks a check box: it turns to the other state.
bool clickCheckBox(int32_t dialog, int32_t field);
// Clicks a radio button: it is selected.
bool clickRadio(int32_t dialog, int32_t button);
// Chooses item `item` (1-based) of a combo or list.
bool pickItem(int32_t dialog, int32_t field, int32_t item);
// Makes a cell current as a click into it does.
bool pickCell(int32_t dialog, int32_t grid, int32_t column, int32_t row);
// Picks the cell and types text into it (see cellTyped); the input stays in
// the cell until the user moves on.
bool editCell(int32_t dialog, int32_t grid, int32_t column, int32_t row, std::string_view text);
// Opens the grid's own editor on a cell and types text into it, leaving the
// editor open as a user still typing does; what the editor holds reaches the
// cell when the user moves on or presses a button.
bool typeInCellEditor(int32_t dialog, int32_t grid, int32_t column, int32_t row, std::string_view text);
// A close request from the dialog's frame.
bool closeDialog(int32_t dialog);
// Keys pressed in a shown modeless dialog, delivered as the window system
// delivers them: to the control holding the dialog's input (a cell being
// edited, a field, a grid), and on to the controls around it while none takes
// the key.
enum Key : int32_t { KeyEnter = 1, KeyEscape = 2, KeyDelete = 3, KeyBackspace = 4, KeyTab = 5, KeyBacktab = 6 };
// Presses a key (Key) in a shown modeless dialog; false for any other key.
bool pressKey(int32_t dialog, int32_t key);
// Characters typed at the keyboard, one key each, delivered the same way.
bool typeKeys(int32_t dialog, std::string_view text);
// The field holding the dialog's input (a grid also while one of its cells is
// edited); 0 when the input is elsewhere (a push button, no control).
int32_t inputField(int32_t dialog);

// Read-back of dialogs.
bool dialogLoaded(int32_t dialog);
// True while the dialog is loaded and shown.
bool dialogShown(int32_t dialog);
// The caption of a loaded dialog (a tab page's label for a page's id); ""
// when it is not loaded.
std::string dialogTitle(int32_t dialog);
// A field's text as shown; check boxes and radio buttons give "1" or "0",
// combos and lists the chosen item's text, progress bars their value.
std::string fieldText(int32_t dialog, int32_t field);
// FieldState of a field; -1 when the dialog has no such field.
int32_t fieldState(int32_t dialog, int32_t field);
// Range and value of a progress bar; false when there is no such bar.
bool progressBar(int32_t dialog, int32_t field, int32_t& min, int32_t& max, int32_t& value);
// Grid read-back: the text a cell holds (what reads back), and the text it
// shows as the grid draws it (a number in its column's style; cut short with
// an ellipsis where the column is too narrow for it).
std::string cellText(int32_t dialog, int32_t grid, int32_t column, int32_t row);
// The number a cell gives the program (as WGridGetCellReal does), without
// selecting its dialog; false when the cell holds no number.
bool cellNumber(int32_t dialog, int32_t grid, int32_t column, int32_t row, float& value);
// The text a cell shows as the grid draws it (see cellText).
std::string cellShown(int32_t dialog, int32_t grid, int32_t column, int32_t row);
// A column's header text ("" when there is no such column).
std::string columnHeader(int32_t dialog, int32_t grid, int32_t column);
// Colours of a cell (as KitRGB makes them); -1 where the grid's own colour applies.
void cellColours(int32_t dialog, int32_t grid, int32_t column, int32_t row, int32_t& text, int32_t& background);
// Column state as WGridState sets it (-1 no such column).
int32_t columnState(int32_t dialog, int32_t grid, int32_t column);
// Faults of a loaded dialog's layout, one line each: two shown controls of a
// page that overlap (group boxes may hold others), and controls that reach
// outside their page. Empty when the layout is clean.
std::vector<std::string> layoutProblems(int32_t dialog);

// ---- menus and toolbars ----------------------------------------------------------

// Picks a command from a window's menu bar, or presses a toolbar button, as a
// user does; a command that is missing or disabled fails the test and returns
// false.
bool pickMenuItem(int32_t win, int32_t id);
// Presses the command's toolbar button as a user does (see pickMenuItem).
bool pressToolbarButton(int32_t win, int32_t id);
// Highlights a menu entry (its help goes to the status bar), or with id 0
// closes the menus again.
bool hoverMenuItem(int32_t win, int32_t id);

// What the user sees of a command in the menu or toolbar: there, enabled, checked.
struct CommandState {
    bool present = false;
    bool enabled = false;
    bool checked = false;
};
// State of the first menu entry / toolbar button bearing the id.
CommandState menuItem(int32_t win, int32_t id);
// State of the first toolbar button bearing the id.
CommandState toolbarButton(int32_t win, int32_t id);
// The window's menu, one line per entry in order: the path of captions joined
// by " > ", then " [id]"; separators are "---" within their path.
std::vector<std::string> menuOutline(int32_t win);
// The window's toolbar commands in order (0 for separators); its tooltips.
std::vector<int32_t> toolbarCommands(int32_t win);
// The tooltip of the command's toolbar button ("" when there is none).
std::string toolbarTooltip(int32_t win, int32_t id);

// ---- pictures ---------------------------------------------------------------------

// Renders a window (menu bar, toolbar and status bar included) or a loaded
// dialog into a PNG file (given a tab page's id: its dialog with that page in
// front); false when there is nothing to render or the file cannot be
// written.
bool renderWindow(int32_t win, const std::string& pngFile);
// Lets the toolkit handle the events it posted to itself (menus and tool bars
// laid out again, repaints) as the program's loop does whenever it waits for
// a message; a test's own loop only takes the queued messages.
void settle();
// Renders a loaded dialog into a PNG file (see renderWindow).
bool renderDialog(int32_t dialog, const std::string& pngFile);
// A picture file read back: pixels row by row from the top, each red * 65536 +
// green * 256 + blue. Empty when the file does not read as a picture.
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<int32_t> pixels;
    // The pixel at column x, row y (from 0 at the top left) as red * 65536 + green * 256 + blue.
    int32_t at(int32_t x, int32_t y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};
// Reads a picture file (see Picture).
Picture readPicture(const std::string& file);

}  // namespace kit::test
