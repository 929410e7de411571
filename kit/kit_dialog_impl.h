// Inside the kit only: loaded resource dialogs, shared by the dialog sources
// (kit_dialog_build, kit_dialog_run, kit_dialog_fields, kit_dialog_test,
// kit_numbertext), the grid and the test sources of the kit.
#pragma once

#include <QDialog>
#include <QPointer>

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"

class QTabWidget;

namespace kit::detail {

struct DialogInst;

// The window of a loaded resource dialog. Closing it by its frame or Escape
// ends a modal run as Cancel; in a modeless dialog either becomes a close
// request message, but Escape presses the dialog's escape button when it has one.
class KitDialog : public QDialog {
public:
    KitDialog(DialogInst* inst, QWidget* parent);
    DialogInst* inst;
    bool modalRun = false;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void moveEvent(QMoveEvent* e) override;
};

// One addressable control of a loaded dialog.
struct FieldRec {
    DialogControl desc;
    int32_t page = 0;            // id of the dialog or tab page that holds it
    QWidget* widget = nullptr;   // owned by the dialog
    int32_t state = FieldEnabled;
    // The program last put a text in the older files' single-byte characters:
    // the text goes back in them, so names read from old files keep their bytes.
    bool latin1 = false;
    // The number the program last put into a text field, kept whole while the
    // field still shows the text it was given (which may hold fewer digits).
    bool exactSet = false;
    double exact = 0;
    QString exactText;
    // Grids: the current columns (copies of template columns) and their states.
    std::vector<GridColumn> columns;
    std::vector<int32_t> columnStates;
};

// One page of a loaded dialog (the dialog itself, or one of its tab pages): its id, widget and
// title.
struct PageRec {
    int32_t id = 0;
    QWidget* widget = nullptr;
    QTabWidget* tabs = nullptr;  // the tab control holding the page; none for the dialog itself
    std::string title;
};

// A loaded resource dialog: its window, pages and fields, how it is shown and where the user's
// input is.
struct DialogInst {
    int32_t id = 0;
    std::string title;
    QPointer<KitDialog> dlg;
    std::vector<PageRec> pages;  // the dialog itself first, then its tab pages
    std::vector<std::unique_ptr<FieldRec>> fields;
    int32_t shownType = 0;       // 0 hidden, else the DialogShowType it was shown with
    int32_t currentField = 0;    // the field the user's input is in (0 none)
    int32_t escapeButton = 0;    // shown modeless: the push button Escape presses (0 none)
};

// The registered descriptions, the loaded dialogs and the selection.
struct ResState {
    std::map<int32_t, DialogResource> registry;
    std::map<int32_t, std::unique_ptr<DialogInst>> loaded;
    int32_t current = 0;       // the current dialog
    int32_t currentPage = 0;   // the current page: the dialog's own id or a tab page's
    int quiet = 0;
    QPointer<QObject> focusWatch;
    int lastDrawing = 0;       // the number of the drawing area made last
};
// The dialogs of the kit, the descriptions registered (KitRegisterDialog),
// the dialogs loaded from them and the current dialog and page: written by
// registering, loading, selecting, showing and unloading dialogs; read by
// every dialog, field and grid call and by the test hooks.
extern ResState g_res;

// The current dialog (nullptr when none is loaded and selected).
DialogInst* current();
// A dialog and a control kind as failure reports name them.
std::string dialogName(const DialogInst& d);
// A control kind (DialogControlKind) in words ("real field").
const char* kindName(int32_t kind);
// A Qt text as the program's bytes (UTF-8).
std::string fromQ(const QString& s);

// The loaded dialog that is, or holds as a page, `id`; the page id found goes
// to `page`.
DialogInst* loadedDialog(int32_t id, int32_t* page = nullptr);
// A field of a dialog, looked up on `page` first, then on the other pages.
FieldRec* findField(DialogInst& d, int32_t page, int32_t field);
// The field `id` of the current dialog when it is one of `kinds` (any kind when
// the list is empty); otherwise nullptr, and in tests a failure naming `call`.
FieldRec* currentField(int32_t id, const char* call, std::initializer_list<int32_t> kinds);
// A misuse of the dialogs by the program: in tests a failure, otherwise ignored.
void misuse(const std::string& what);
// The field (and dialog) a widget belongs to.
bool locate(QObject* o, DialogInst*& d, int32_t& fieldId);
// Puts a field in a state (enabled, disabled, read-only, hidden) and shows it so.
void applyState(FieldRec& f, int32_t state);
// The dialog as wide as its controls, or wider where the frame needs it to
// show the caption whole.
void fitCaption(DialogInst& d);
// True when f is a push button.
bool isButton(const FieldRec* f);
// The text a field shows (a box's or button's state as "1" or "0").
QString fieldQText(const FieldRec& f);

// Changes made by the program, not the user, queue no message: the kit holds
// its signals quiet while it makes them.
struct Quiet {
    Quiet();
    ~Quiet();
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;
};
// True while the kit itself changes fields (a Quiet is alive): the changes
// then queue no message.
bool quiet();

// True when the dialog is shown modeless, so that the user's actions become
// messages.
bool messagesLive(const DialogInst& d);
// The user's input moves into `field` (0: out of the dialog's fields): queues
// the field-changed message when the field differs from the one left.
void enterField(DialogInst& d, int32_t field);
// Queues a field-changed message with the cells given.
void postFieldChange(DialogInst& d, int32_t left, int32_t entered, int32_t cellLeft, int32_t cellEntered);

// Grids (kit_grid.cpp).
QWidget* makeGrid(DialogInst& d, FieldRec& f, QWidget* parent);
// The current cell packed (0 none).
int32_t gridCurrentCell(const FieldRec& f);
// The user makes a cell current.
bool gridPickCell(DialogInst& d, FieldRec& f, int32_t column, int32_t row, std::string& why);
// The user makes a cell current and types text into it; a box the text
// ticks or unticks is clicked as the user clicks it.
bool gridEditCell(DialogInst& d, FieldRec& f, int32_t column, int32_t row, std::string_view text, std::string& why);
// The user types text into a cell (the cell must be current already).
bool gridTypeCell(FieldRec& f, int32_t column, int32_t row, std::string_view text, std::string& why);
// The text a cell holds (a check-box cell "1" or "0"; outside the grid "").
std::string gridCellText(const FieldRec& f, int32_t column, int32_t row);
// A column's header text ("" outside the grid).
std::string gridHeader(const FieldRec& f, int32_t column);
// Every cell of the grid that holds something, and the text of a cell being
// edited, as one text (KitDialogContents).
std::string gridContents(const FieldRec& f);
// A cell's own text and background colours as KitRGB makes them; -1 where
// the grid's colour applies.
void gridCellColours(const FieldRec& f, int32_t column, int32_t row, int32_t& text, int32_t& background);

// Number texts: a real in a display format as the program's formats write it
// ("(F9.2)", "(F8.0)" with its point, "(E12.4)" as 0.1235E+04, "(1PE8.1)" and
// "(ES10.3)" with one digit before the point, "(G12.5)", "(I5)"; empty or
// unknown: seven significant digits), and a number read from
// a field's text (blanks around it allowed; D as an exponent letter; nothing
// else). Both ignore the C library's locale.
std::string formatReal(float value, std::string_view format);
// A number read from a field's text as above; false, with value unchanged,
// for any other text and for a number beyond the range of a real.
bool parseNumber(std::string_view text, double& value);
// A number in the fixed, scientific or general form at that precision, with
// an upper-case exponent letter; "*" when it does not fit.
std::string numberText(double x, std::chars_format how, int precision);

// Test hooks' failure reports and the field a user could act on.
FieldRec* userField(int32_t dialog, int32_t field, const char* action, DialogInst** inst, bool typing);
// The edits of a scripted answer, made as the user makes them; a failure for
// each that the dialog does not take (kit_dialog_test.cpp).
bool applyEdits(DialogInst& d, const std::vector<test::FieldEdit>& edits);

}  // namespace kit::detail
