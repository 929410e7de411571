// Resource dialogs. The program registers the description of each of its
// dialogs at start (id, caption, controls with ids, kinds and labels); the kit
// builds a dialog from its description when it is loaded and gives typed access
// to its fields by id. One dialog (or one tab page of a loaded dialog) is the
// current one: the field calls below address it.
//
// How a shown dialog talks to the program:
// - every dialog: Enter presses button 1 (OK) unless the control holding the
//   input takes the key (a grid cell being edited takes it to end the edit);
// - modal (type 1): WDialogShow returns when a push button ends the dialog;
//   KitDialogInfo(1) is that button's id (closing the dialog by its frame or
//   Escape gives 2, Cancel);
// - modeless (2) and semi-modeless (3): WDialogShow returns at once. A push
//   button queues a push-button message (type 3, value1 = button id); leaving
//   or changing a field queues a field-changed message (type 10): value1 = the
//   field left, value2 = the field entered (0 when the input went outside the
//   dialog's fields), x = the grid cell left and y = the grid cell entered when
//   those fields are grids (packed as column * 2^18 + row, see kit_grid.h). A
//   click that changes a check box, radio button or list choice queues
//   value1 = value2 = that field. value3 is the dialog's id. Closing the dialog
//   by its frame, or Escape (when no cell edit takes it), queues a close
//   request (type 9) whose window is minus the dialog's id, so it is never
//   taken for a window. The dialog stays as it is:
//   hiding it is the program's decision. A dialog whose resource names an
//   escape button (a progress dialog's Cancel) takes the keyboard when shown,
//   and Escape presses that button instead, as a click on it does.
// Putting values, selecting fields and cells from the program never queues a
// message; only the user does.
//
// kit_dialog_build.cpp loads and unloads dialogs, kit_dialog_run.cpp shows
// them, kit_dialog_fields.cpp reads and writes their fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

// The kinds of control a dialog description places.
enum ControlKind : int32_t {
    CtlLabel = 0,         // static text
    CtlString = 1,        // one-line text field
    CtlReal = 2,          // real number field, shown in the control's format
    CtlInteger = 3,       // integer spin field
    CtlCheckBox = 4,
    CtlRadio = 5,         // radio button; the buttons of one group number form a group
    CtlPushButton = 6,
    CtlProgressBar = 7,
    CtlGrid = 8,          // table of cells (kit_grid.h)
    CtlCombo = 9,         // drop-down choice among items
    CtlList = 10,         // list of items, one chosen
    CtlGroupBox = 11,     // frame with a caption drawn around other controls
    CtlText = 12,         // multi-line text with scroll bars
    CtlTab = 13,          // tab control; its pages are registered dialogs of their own
    CtlDrawing = 14,      // an area the program draws into (WDialogSelectDrawing)
};

// Kinds of grid columns.
enum GridCellKind : int32_t {
    CellReal = 0,
    CellInteger = 1,
    CellCheckBox = 2,
    CellString = 3,
};

// A template column of a grid, as the resource defines it.
struct GridColumn {
    std::string header;
    int32_t kind = CellReal;
    int32_t width = 0;          // pixels; 0 = the kit's width for the kind
    double min = 0, max = 0;    // when min < max, a number typed outside min..max is refused
};

// Field states (WDialogFieldState and DialogControl::state).
enum FieldState : int32_t {
    FieldDisabled = 0,   // shown, greyed, not editable
    FieldEnabled = 1,    // shown and usable
    FieldReadOnly = 2,   // shown and readable, text cannot be changed
    FieldHidden = 3,
};

// One control of a dialog description: its id, kind, label, place, size, state and the values it
// starts with.
struct DialogControl {
    int32_t id = 0;             // field id; 0 for texts that are never addressed
    int32_t kind = CtlLabel;
    std::string label;          // caption of texts, buttons and boxes; initial text of a field
    int32_t x = -1, y = -1;     // pixels inside the dialog (page); -1 = the kit places it
    int32_t width = 0, height = 0;  // 0 = the control's natural size
    int32_t group = 0;          // radio buttons: group number within the dialog
    std::string format;         // real fields: display format such as "(F10.1)"; empty = kit default
    int32_t min = 0, max = 0;   // integer spins: range when min < max; progress bars: range
    std::vector<std::string> items;   // combo and list entries
    std::vector<GridColumn> columns;  // grid: template columns (the grid starts with all of them)
    int32_t rows = 0;                 // grid: rows
    std::vector<int32_t> pages;       // tab control: page dialogs in tab order
    int32_t state = FieldEnabled;     // initial state
    bool checked = false;             // check box or radio button initially set
};

// One control of a dialog description, at a fixed place (-1: the kit places
// it) and of a fixed size (0: its natural size); the rest as a fresh control.
inline DialogControl KitControl(int32_t id, int32_t kind, std::string label, int32_t x = -1, int32_t y = -1,
                                int32_t width = 0, int32_t height = 0) {
    DialogControl c;
    c.id = id;
    c.kind = kind;
    c.label = std::move(label);
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    return c;
}

// A dialog as the resources describe it: id, caption, client size and controls, from which the kit
// builds the dialog.
struct DialogResource {
    int32_t id = 0;
    std::string caption;            // also the tab label when the dialog is a tab page
    int32_t width = 0, height = 0;  // client size in pixels; 0 = fit the controls
    std::vector<DialogControl> controls;
    int32_t escapeButton = 0;       // modeless: the push button Escape presses (0: none)
};

// Registers (or replaces) a dialog description. Dialogs already loaded keep the
// description they were built from.
void KitRegisterDialog(const DialogResource& dialog);

// How a dialog is shown: modal (its own loop until closed), modeless, or semi-modeless.
enum DialogShowType : int32_t { DlgModal = 1, DlgModeless = 2, DlgSemiModeless = 3 };

// Builds the registered dialog (fresh, with the resource's values; a dialog of
// that id already loaded is replaced) and makes it current. Not shown yet.
void WDialogLoad(int32_t id);
// Makes a loaded dialog, or a tab page of a loaded dialog, current. An id that
// is not loaded leaves the selection unchanged.
void WDialogSelect(int32_t id);
// The current dialog's id (a page id when a page is selected); 0 none.
int32_t KitDialogCurrent();
// What the user can change in a loaded dialog (0: the current one), its tab
// pages included, as one text: its text fields, the numbers of its number
// fields (as they read back, so a number put again in another layout is the
// same), check boxes, radio buttons, choices, and every cell of its grids
// (numbers to six significant digits, so that one worked out again from the
// same readings is the same; a cell being edited with what the user has
// typed into it). Two calls give
// the same text exactly when none of that changed in between; a dialog that
// is not loaded gives an empty text.
std::string KitDialogContents(int32_t dialog = 0);

// Rectangles on the screen in pixels, for placing a dialog where it hides
// nothing the user works on.
struct KitRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};
// The usable area of the screen (without the desktop's bars).
KitRect KitScreenArea();
// The frame of window WIN on the screen, and its drawing area; empty when
// the window is not shown.
KitRect KitWindowFrame(int32_t win);
// The drawing area of window WIN on the screen; empty when it is not shown.
KitRect KitWindowDrawingArea(int32_t win);
// The size of the current dialog's frame as it shows: while it has not been
// shown, its client size and room for the border and title bar the window
// system gives it.
KitRect KitDialogFrame();

// Shows the current dialog with its frame at screen position (x, y); a
// coordinate of -1 is the kit's default (centred over the main window in that
// direction), the other one holds. The
// input focus goes to focusField when it is not 0, its text selected so that
// typing replaces it. type: DlgModal,
// DlgModeless or DlgSemiModeless (see above).
void WDialogShow(int32_t x, int32_t y, int32_t focusField, int32_t type);
// Hides the current dialog; it stays loaded with its values.
void WDialogHide();
// Removes a loaded dialog (0: the current one). The selection is then empty
// when it was the current one.
void WDialogUnload(int32_t id = 0);
// Caption of the current dialog (the tab label when a page is current).
void WDialogTitle(std::string_view title);

// Typed field access on the current dialog. Fields are looked up on the
// current page first, then on the rest of the dialog. A real or integer read
// from a field that holds no valid number gives -999.
void WDialogPutString(int32_t field, std::string_view text);
// The text a field holds (a button its caption); left as it was when the
// current dialog has no such field.
void WDialogGetString(int32_t field, std::string& text);
// With an empty format the field's own format is used (the kit's default
// display when it has none). A value wider than the format's width is shown
// whole rather than as asterisks.
void WDialogPutReal(int32_t field, float value, std::string_view format = "");
// The number a field holds: exactly the value put while the text shown is
// the one put, else the number read from the text (-999 when none).
void WDialogGetReal(int32_t field, float& value);
// Spin fields keep to their range. Combos and lists: the 1-based item chosen
// (0 none).
void WDialogPutInteger(int32_t field, int32_t value);
// The value of a spin field, the item chosen in a combo or list, or the
// whole number a field's text holds (-999 when none).
void WDialogGetInteger(int32_t field, int32_t& value);
// Check box: nonzero ticks it; read back 1 ticked, 0 not.
void WDialogPutCheckBox(int32_t field, int32_t state);
// A check box read back: 1 ticked, 0 not.
void WDialogGetCheckBox(int32_t field, int32_t& state);
// Selects a radio button (the others of its group go off).
void WDialogPutRadioButton(int32_t field);
// Given a button of a group (its first, as the callers pass), the 1-based
// position of the selected button within the group; 0 when none is selected.
void WDialogGetRadioButton(int32_t field, int32_t& position);
// FieldState; a field that the dialog does not have is ignored.
void WDialogFieldState(int32_t field, int32_t state);
// Puts the input focus on a field (no message is queued for it).
void WDialogSetField(int32_t field);
// Drawing goes to drawing area FIELD of the current dialog from now on, with
// the plot units, colours and fonts of the kit's drawing calls, as into a
// window's canvas; KitWindowSelect gives it back to a window. The area is
// white when the dialog is loaded, keeps what is drawn into it until it is
// drawn over, and is gone with its dialog (drawing then goes back to the
// current window). False, with drawing left where it was, when the current
// dialog has no such area.
bool WDialogSelectDrawing(int32_t field);
// Progress bar range and value; a value outside the range shows as its end.
void WDialogRangeProgressBar(int32_t field, int32_t min, int32_t max);
// Shows value on a progress bar, held within the bar's range.
void WDialogPutProgressBar(int32_t field, int32_t value);

// The value a real or integer read gives when the field or cell holds no
// valid number.
inline constexpr float KitUnsetReal = -999.0f;
inline constexpr int32_t KitUnsetInteger = -999;

}  // namespace kit
