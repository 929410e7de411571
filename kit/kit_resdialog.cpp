/*
 * Builds Qt dialogs from dialog descriptions registered by id, and gives the program's calls their
 * fields by id. WDialogLoad builds a fresh instance from the registry and makes it current, and
 * WDialogSelect switches among loaded instances or their tab pages. The field calls act on the
 * current dialog and page. WDialogShow then runs the dialog modal, which blocks and returns an
 * exit code, or modeless, where buttons, field moves and close requests become messages in the kit
 * queue. A Quiet scope counter, shared through g_res, stops the program's own changes from posting
 * messages as if the user made them. In test mode, scripted answers and the test hooks drive the
 * same widgets as a user would, and misuse is reported as a test failure.
 */
#include "kit/kit_resdialog.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>

#include "kit/draw_canvas.h"
#include "kit/draw_device.h"
#include "kit/kit_app.h"
#include "kit/kit_detail.h"
#include "kit/kit_dialog_impl.h"
#include "kit/kit_queue.h"
#include "kit/kit_test.h"

namespace kit {
namespace detail {
namespace {

// The registered descriptions, the loaded dialogs and the selection.
struct ResState {
    // Copies of the descriptions by id: a dialog is built from its copy at load, so registering
    // again changes only later loads.
    std::map<int32_t, DialogResource> registry;
    // At most one instance per dialog id. Its widgets are deleted only through destroy, which
    // first cuts the widget's link back to the instance.
    std::map<int32_t, std::unique_ptr<DialogInst>> loaded;
    int32_t current = 0;       // the current dialog
    int32_t currentPage = 0;   // the current page: the dialog's own id or a tab page's
    // Nesting count of live Quiet scopes; messages and focus tracking are off while it is above
    // zero.
    int quiet = 0;
    // A guarded pointer, so the check in watchFocus sees null again if the filter object is
    // deleted with the application.
    QPointer<QObject> focusWatch;
    int lastDrawing = 0;       // the number of the drawing area made last
};
ResState g_res;

// The kind names used in the texts of misuse and test failure reports.
const char* kindName(int32_t kind) {
    switch (kind) {
    case CtlLabel: return "static text";
    case CtlString: return "text field";
    case CtlReal: return "real field";
    case CtlInteger: return "integer field";
    case CtlCheckBox: return "check box";
    case CtlRadio: return "radio button";
    case CtlPushButton: return "push button";
    case CtlProgressBar: return "progress bar";
    case CtlGrid: return "grid";
    case CtlCombo: return "combo box";
    case CtlList: return "list";
    case CtlGroupBox: return "group box";
    case CtlText: return "multi-line text";
    case CtlTab: return "tab control";
    case CtlDrawing: return "drawing area";
    default: return "control";
    }
}


// The selected instance, or null when the selected id is 0 or was unloaded.
DialogInst* current() {
    auto it = g_res.loaded.find(g_res.current);
    return it == g_res.loaded.end() ? nullptr : it->second.get();
}

// Id and stored caption, for report texts.
std::string dialogName(const DialogInst& d) { return "dialog " + std::to_string(d.id) + " \"" + d.title + "\""; }

// The bytes of the UTF-8 form, taken by size so that an embedded NUL survives.
std::string fromQ(const QString& s) {
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), std::size_t(b.size()));
}

// ---- number texts ------------------------------------------------------------------

struct Format {
    char letter = 0;  // F, E, G, I; 0 the default display
    int width = 0, decimals = 0;
    int scale = 0;    // digits before the point of an E layout ("1P", "ES")
};

// The first edit descriptor of a format such as "(F9.2)" or "(1PE12.4)".
Format parseFormat(std::string_view fmt) {
    // Reads a format by removing blanks and parentheses and upper-casing, then walking an index
    // over what is left. Only the first descriptor counts. An unknown letter or a missing width
    // gives the default Format, which formatReal shows with seven significant digits.
    Format f;
    std::string s;
    for (char c : fmt)
        if (c != ' ' && c != '(' && c != ')') s += char(std::toupper((unsigned char)c));
    std::size_t i = 0;
    // Reads digits while the value is below 1000, so "12345" yields 1234 and leaves the 5 unread.
    // Reports whether any digit was taken.
    auto number = [&](int& out) {
        int v = 0;
        bool any = false;
        while (i < s.size() && std::isdigit((unsigned char)s[i]) && v < 1000) {
            v = v * 10 + (s[i++] - '0');
            any = true;
        }
        out = v;
        return any;
    };
    // A repeat count, or a scale factor such as "1P", goes before the letter.
    int lead = 0;
    // "1PE12.4" reads 1 and sees P, so scale is 1 and the letter follows. In "3F9.2" the 3 is not
    // followed by P: it is a repeat count and is dropped.
    if (number(lead) && i < s.size() && s[i] == 'P') {
        f.scale = lead;
        ++i;
        if (i < s.size() && s[i] == ',') ++i;
        number(lead);
    }
    // A format holding only a count or a scale, such as "1P", has no letter and keeps the default
    // display.
    if (i >= s.size()) return f;
    char letter = s[i++];
    // ES and EN both set one digit before the point, the same layout as 1P.
    if (letter == 'E' && i < s.size() && (s[i] == 'S' || s[i] == 'N')) {
        f.scale = 1;
        ++i;
    }
    // A D descriptor is treated as E.
    if (letter == 'D') letter = 'E';
    if (letter != 'F' && letter != 'E' && letter != 'G' && letter != 'I') return Format{};
    // "(F.2)" has no width and falls back to the default display.
    if (!number(f.width)) return Format{};
    if (i < s.size() && s[i] == '.') {
        ++i;
        number(f.decimals);
    }
    // The caps keep the precision given to to_chars small, and every scale above 1 acts as 1.
    f.decimals = std::min(f.decimals, 30);
    f.scale = std::min(f.scale, 1);
    f.letter = letter;
    return f;
}

// The exponent form with the digits after "0.": 1234.5 in E12.4 is
// 0.1235E+04.
std::string fractionForm(double x, int decimals) {
    // Takes d-1 places in scientific form, removes the point and raises the exponent by one. 250
    // with 3 decimals gives "2.50E+02", so the digits are 250 and the exponent 3: "0.250E+03".
    // Zero with 4 decimals gives "0.0000E+00".
    decimals = std::max(decimals, 1);
    if (x == 0) return "0." + std::string(std::size_t(decimals), '0') + "E+00";
    std::string t = numberText(std::fabs(x), std::chars_format::scientific, decimals - 1);  // d.dddE+xx
    std::size_t e = t.find('E');
    std::string digits;
    for (std::size_t k = 0; k < e; ++k)
        if (t[k] != '.') digits += t[k];
    // Moving the point one place left, from d.ddd to 0.dddd, adds one to the exponent.
    int exponent = std::atoi(t.c_str() + e + 1) + 1;
    char ex[16];
    std::snprintf(ex, sizeof ex, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return std::string(x < 0 ? "-" : "") + "0." + digits + ex;
}

}  // namespace

// Writes into a 400-character buffer with to_chars and gives "*" when the text does not fit or the
// conversion fails. The exponent letter is upper-cased to match the E descriptor.
std::string numberText(double x, std::chars_format how, int precision) {
    std::array<char, 400> buf;
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, how, precision);
    if (r.ec != std::errc()) return "*";
    std::string s(buf.data(), r.ptr);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

// The float is widened to double, and NaN and the infinities get fixed words before the format is
// read.
std::string formatReal(float value, std::string_view format) {
    double x = value;
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
    Format f = parseFormat(format);
    switch (f.letter) {
    case 'F': {
        std::string t = numberText(x, std::chars_format::fixed, f.decimals);
        // An F format with no decimals ends in a point: 3.0 in F5.0 gives "3.".
        return f.decimals == 0 ? t + "." : t;
    }
    // With a scale, d.dddd form with the given decimals. Without one, the 0.dddd form of
    // fractionForm.
    case 'E': return f.scale > 0 ? numberText(x, std::chars_format::scientific, f.decimals) : fractionForm(x, f.decimals);
    case 'G': return numberText(x, std::chars_format::general, std::max(1, f.decimals));
    // nearbyint follows the current rounding mode; under the default mode 2.5 gives "2" and 3.5
    // gives "4".
    case 'I': return numberText(std::nearbyint(x), std::chars_format::fixed, 0);
    // Seven significant digits hide the float's widening: 0.1f becomes 0.100000001490116 as double
    // but is shown as "0.1".
    default: return numberText(x, std::chars_format::general, 7);
    }
}

// Accepts a number with surrounding spaces or tabs, one leading sign, and an exponent written with
// E or D. The value must be finite and within float range. On false, value is left as it was.
bool parseNumber(std::string_view text, double& value) {
    std::size_t a = text.find_first_not_of(" \t");
    if (a == std::string_view::npos) return false;
    std::size_t b = text.find_last_not_of(" \t");
    std::string s(text.substr(a, b - a + 1));
    if (s.empty()) return false;
    // Only the characters of a number; an exponent may be written with D.
    for (char& c : s) {
        if (c == 'd' || c == 'D') c = 'E';
        // Only digits, signs, the point and the exponent letter pass, so words such as "inf" or
        // "nan" are refused here.
        if (!(std::isdigit((unsigned char)c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) return false;
    }
    const char* first = s.data();
    const char* last = s.data() + s.size();
    bool negative = false;
    // from_chars takes no leading '+', so the sign is handled here and applied at the end. A
    // second sign, as in "--1" or "+-1", is refused next.
    if (*first == '+' || *first == '-') {
        negative = *first == '-';
        ++first;
    }
    if (first == last || *first == '+' || *first == '-') return false;
    double v = 0;
    // The whole text must be read: "1e" stops before the e and is refused. " 1.5d3 " becomes 1.5E3
    // and gives 1500.
    auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return false;
    // Above the largest float, the value could not be stored in the float that the callers keep.
    if (std::fabs(v) > 3.4028234663852886e38) return false;
    value = negative ? -v : v;
    return true;
}

// Wrong use by the program is reported only in test mode; otherwise the call just does nothing.
void misuse(const std::string& what) {
    if (test::enabled()) fail(what);
}

// ---- quiet changes ----------------------------------------------------------------

Quiet::Quiet() { ++g_res.quiet; }
// Scopes nest; quiet() holds while any scope is alive.
Quiet::~Quiet() { --g_res.quiet; }
bool quiet() { return g_res.quiet > 0; }

// ---- messages ------------------------------------------------------------------------

bool messagesLive(const DialogInst& d) {
    // Only a shown modeless or semi-modeless dialog posts messages. While exec runs it, its
    // answers go to the exit code instead.
    return (d.shownType == DlgModeless || d.shownType == DlgSemiModeless) && d.dlg && !d.dlg->modalRun;
}

// value1 is the field left and value2 the field entered (0 for none), value3 the dialog id, and x
// and y the grid cells of those two fields. The queue drops the message unless field-changed
// messages have been switched on.
void postFieldChange(DialogInst& d, int32_t left, int32_t entered, int32_t cellLeft, int32_t cellEntered) {
    if (!messagesLive(d) || quiet()) return;
    Message m;
    m.win = 0;
    m.value1 = left;
    m.value2 = entered;
    m.value3 = d.id;
    m.x = cellLeft;
    m.y = cellEntered;
    KitPostMessage(MsgFieldChanged, m);
}

namespace {

// 0 for no field or a field that is not a grid; otherwise the grid's current cell as
// gridCurrentCell gives it.
int32_t cellOf(DialogInst& d, int32_t fieldId) {
    if (fieldId == 0) return 0;
    FieldRec* f = findField(d, d.id, fieldId);
    return (f && f->desc.kind == CtlGrid) ? gridCurrentCell(*f) : 0;
}

}  // namespace

// Entering the field already current posts nothing, so repeated focus on one field gives a single
// message.
void enterField(DialogInst& d, int32_t fieldId) {
    if (d.currentField == fieldId) return;
    int32_t left = d.currentField;
    d.currentField = fieldId;
    postFieldChange(d, left, fieldId, cellOf(d, left), cellOf(d, fieldId));
}

// ---- the dialog window --------------------------------------------------------------

KitDialog::KitDialog(DialogInst* i, QWidget* parent) : QDialog(parent), inst(i) {
    // The frame gets no context-help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

// In a modal run, closing ends exec with 2, the code of the frame's close. Otherwise the window
// stays open: a live dialog posts a close request with win set to minus the dialog id, and the
// program's loop decides.
void KitDialog::closeEvent(QCloseEvent* e) {
    if (modalRun) {
        done(2);
        e->accept();
        return;
    }
    e->ignore();
    if (inst && messagesLive(*inst)) {
        Message m;
        m.win = -inst->id;
        m.value3 = inst->id;
        KitPostMessage(MsgCloseRequest, m);
    }
}

// Escape. A modeless dialog takes it as its frame's close: the program's loop
// gets the close request and decides.
void KitDialog::reject() {
    // Under exec, Escape ends the run with 2. Otherwise close() goes through closeEvent and
    // becomes a close request.
    if (modalRun) done(2);
    else close();
}

void KitDialog::moveEvent(QMoveEvent* e) {
    QDialog::moveEvent(e);
    // The last position is kept only for the current dialog while it is visible; moves made while
    // hidden or placed are not recorded.
    if (inst && g_res.current == inst->id && isVisible()) setDialogPos(x(), y());
}

// The id may name a dialog or a tab page of a loaded dialog. Dialog ids are matched first. page
// receives the id itself, so a tab page id selects that page within its owner.
DialogInst* loadedDialog(int32_t id, int32_t* page) {
    auto it = g_res.loaded.find(id);
    if (it != g_res.loaded.end()) {
        if (page) *page = id;
        return it->second.get();
    }
    for (auto& [did, d] : g_res.loaded)
        for (const PageRec& p : d->pages)
            if (p.id == id) {
                if (page) *page = id;
                return d.get();
            }
    return nullptr;
}

// Field ids may repeat across pages. A field on the asked page wins; otherwise the first one with
// that id on any page is returned. Id 0 is never found.
FieldRec* findField(DialogInst& d, int32_t page, int32_t fieldId) {
    if (fieldId == 0) return nullptr;
    FieldRec* other = nullptr;
    for (auto& f : d.fields) {
        if (f->desc.id != fieldId) continue;
        if (f->page == page) return f.get();
        if (!other) other = f.get();
    }
    return other;
}

// Gives the field of the current dialog and page, checking that its kind is one of kinds (an empty
// list allows any). Every failure is reported through misuse and gives null.
FieldRec* currentField(int32_t id, const char* call, std::initializer_list<int32_t> kinds) {
    DialogInst* d = current();
    if (!d) {
        misuse(std::string(call) + "(" + std::to_string(id) + "): no dialog is loaded and selected");
        return nullptr;
    }
    FieldRec* f = findField(*d, g_res.currentPage, id);
    if (!f) {
        misuse(std::string(call) + ": " + dialogName(*d) + " has no field " + std::to_string(id));
        return nullptr;
    }
    if (kinds.size() && std::find(kinds.begin(), kinds.end(), f->desc.kind) == kinds.end()) {
        misuse(std::string(call) + ": field " + std::to_string(id) + " of " + dialogName(*d) + " is a " +
               kindName(f->desc.kind));
        return nullptr;
    }
    return f;
}

namespace {

// ---- user input ----------------------------------------------------------------------

// The field (and dialog) a widget belongs to.
bool locate(QObject* o, DialogInst*& d, int32_t& fieldId) {
    // Walks up the parents from the widget. The nearest kitField property names the field, so the
    // inner parts of a spin box count as their spin box. The walk stops at the first dialog
    // window.
    d = nullptr;
    fieldId = 0;
    for (QObject* p = o; p; p = p->parent()) {
        if (fieldId == 0) {
            QVariant v = p->property("kitField");
            if (v.isValid()) fieldId = v.toInt();
        }
        // A dialog whose instance was cut off in destroy gives false, so late events of a dying
        // dialog reach no instance.
        if (auto* kd = dynamic_cast<KitDialog*>(p)) {
            d = kd->inst;
            return d != nullptr;
        }
    }
    return false;
}

// Follows the input focus as the user moves it (mouse, tab keys, shortcuts);
// focus given by the window system or the program is no move of the user's.
class FocusWatch : public QObject {
public:
    using QObject::QObject;

protected:
    // An application-wide filter that only watches focus. It never takes an event, so widgets
    // still get their own focus handling.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::FocusIn || quiet()) return false;
        Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        // Focus set by code or by window activation gives other reasons and is not treated as a
        // move.
        if (r != Qt::MouseFocusReason && r != Qt::TabFocusReason && r != Qt::BacktabFocusReason &&
            r != Qt::ShortcutFocusReason)
            return false;
        DialogInst* d = nullptr;
        int32_t fieldId = 0;
        // Focus on a widget with no kitField, such as a push button, enters field 0, which posts
        // the leaving of the previous field.
        if (locate(o, d, fieldId)) enterField(*d, fieldId);
        return false;
    }
};

// Installed once for the application, and only once an application object exists.
void watchFocus() {
    if (g_res.focusWatch || !QCoreApplication::instance()) return;
    g_res.focusWatch = new FocusWatch(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_res.focusWatch);
}

// A cell still being typed into holds what the user sees: it goes into the
// grid before the button's action reads the grid.
void commitEdits(DialogInst& d) {
    // Each grid's widget is treated as an item view. Visible line editors in its viewport are open
    // cell edits, and the view's delegate writes them into the model through commitData.
    for (auto& f : d.fields) {
        if (f->desc.kind != CtlGrid) continue;
        auto* view = static_cast<QAbstractItemView*>(f->widget);
        const QList<QLineEdit*> editors = view->viewport()->findChildren<QLineEdit*>();
        for (QLineEdit* e : editors)
            if (e->isVisible()) emit view->itemDelegate()->commitData(e);
    }
}

// Open cell edits are committed first, so the program reads what the user sees. Under exec, the
// button's id becomes the exit code. In a live dialog, a push-button message carries the button in
// value1 and the dialog in value3.
void onButton(DialogInst* d, int32_t id) {
    if (!d || !d->dlg) return;
    commitEdits(*d);
    if (d->dlg->modalRun) {
        // A button with id 0 would end exec with 0, which the modal runs turn into 2.
        d->dlg->done(id);
        return;
    }
    if (!messagesLive(*d)) return;
    Message m;
    m.win = 0;
    m.value1 = id;
    m.value3 = d->id;
    KitPostMessage(MsgPushButton, m);
}

// A change the user made in place (a box ticked, a button or item chosen).
void onChanged(DialogInst* d, int32_t id) {
    // First a field-changed message for moving into the field if it was not current, then one with
    // value1 and value2 both the field and cells 0, telling that its value changed. Program
    // changes made under Quiet post neither.
    if (!d || quiet()) return;
    enterField(*d, id);
    postFieldChange(*d, id, id, 0, 0);
}

// ---- building --------------------------------------------------------------------------

void applyState(FieldRec& f, int32_t state) {
    // Read-only text controls stay enabled but refuse edits, and a read-only spin box loses its
    // arrows. Other controls show read-only as disabled. A hidden field keeps its enabled state
    // for when it is shown again.
    f.state = state;
    QWidget* w = f.widget;
    if (!w) return;
    bool readOnly = state == FieldReadOnly;
    bool textual = true;
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(readOnly);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setReadOnly(readOnly);
    else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        s->setReadOnly(readOnly);
        s->setButtonSymbols(readOnly ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
    } else textual = false;
    // Controls without text to read show the read-only state as disabled.
    w->setEnabled(state == FieldEnabled || state == FieldHidden || (readOnly && textual));
    w->setVisible(state != FieldHidden);
}

// A dialog's drawing area: a canvas of its own, shown as a window shows its
// canvas. The canvas is known to the drawing layer by a number no window
// has, so that selecting the area is selecting a window.
class DrawingArea : public QWidget {
public:
    // The key is a negative number, so the drawing layer's window canvases hold the area's image
    // without clashing with any window number. A repaint request on the canvas schedules a Qt
    // update of this widget.
    DrawingArea(QSize size, QWidget* parent) : QWidget(parent), key_(nextKey()) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        Canvas& c = WindowCanvas(key_);
        c.resize(size.width(), size.height());
        c.set_repaint([this] { update(); });
    }
    // If drawing was aimed at this area, it is aimed back at the current window before the canvas
    // is dropped.
    ~DrawingArea() override {
        if (DrawSelectedWindow() == key_) DrawSelectWindow(KitWindowCurrent());
        DropWindowCanvas(key_);
    }
    int key() const { return key_; }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        // The widget paints every pixel from the canvas image, which is why Qt is told not to
        // clear it first.
        p.drawImage(e->rect(), WindowCanvas(key_).image(), e->rect());
    }
    // The canvas follows the widget's size.
    void resizeEvent(QResizeEvent*) override { WindowCanvas(key_).resize(width(), height()); }

private:
    // Windows are numbered from 0 up; drawing areas from -1 down.
    static int nextKey() { return --g_res.lastDrawing; }
    // Windows count up from 0 and areas down from -1, so the first area gets -1 and the next -2.
    int key_;
};

// The size of a drawing area whose description gives none.
constexpr QSize kDrawingSize(400, 320);

// The size a control takes when its description gives no width or height: fixed sizes for the
// large kinds, a minimum width for buttons and entry fields, else Qt's size hint.
QSize naturalSize(QWidget* w, const DialogControl& c) {
    QSize s = w->sizeHint();
    switch (c.kind) {
    case CtlDrawing: s = kDrawingSize; break;
    case CtlGrid: s = QSize(440, 260); break;
    case CtlText: s = QSize(440, 160); break;
    case CtlList: s = QSize(160, 100); break;
    case CtlPushButton: s.setWidth(std::max(s.width(), 84)); break;
    case CtlTab: s = s.expandedTo(w->minimumSize()); break;
    case CtlString:
    case CtlReal: s.setWidth(std::max(s.width(), 110)); break;
    case CtlInteger: s.setWidth(std::max(s.width(), 80)); break;
    default: break;
    }
    // At least 1 by 1, so that no control starts with an empty size.
    return s.expandedTo(QSize(1, 1));
}

QWidget* buildPage(DialogInst& d, const DialogResource& res, QWidget* parent, QSize& size, int depth);

// Creates the widget for one description. Signals are connected with the widget as context, so
// each connection ends when its widget is deleted. The instance pointer captured in them stays
// valid while the widget exists, since destroy deletes the dialog before its instance.
QWidget* makeControl(DialogInst& d, FieldRec& f, QWidget* page, std::map<int32_t, QButtonGroup*>& groups,
                     int depth) {
    const DialogControl& c = f.desc;
    int32_t id = c.id;
    DialogInst* dp = &d;
    QWidget* w = nullptr;
    switch (c.kind) {
    case CtlLabel: {
        // Plain text, so markup characters show as typed. Word wrap is on only when the given
        // height exceeds one and a half lines: with a 16-pixel font, height 40 wraps and height 20
        // does not.
        auto* l = new QLabel(toDisplay(c.label), page);
        l->setTextFormat(Qt::PlainText);
        // A text given more than a line's height may take several lines.
        l->setWordWrap(c.height > l->fontMetrics().height() * 3 / 2);
        w = l;
        break;
    }
    case CtlString:
    case CtlReal: {
        auto* e = new QLineEdit(toQ(c.label), page);
        if (c.kind == CtlReal) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        w = e;
        break;
    }
    case CtlInteger: {
        auto* s = new QSpinBox(page);
        // When min is not below max, the whole int range is allowed.
        if (c.min < c.max) s->setRange(c.min, c.max);
        else s->setRange(INT_MIN, INT_MAX);
        double v = 0;
        // The label text gives the starting value, clamped into int range before the conversion.
        // Unreadable text leaves the spin box at its default.
        if (parseNumber(c.label, v)) s->setValue(int(std::clamp(v, double(INT_MIN), double(INT_MAX))));
        s->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        w = s;
        break;
    }
    case CtlCheckBox: {
        auto* b = new QCheckBox(toQ(c.label), page);
        b->setChecked(c.checked);
        // Program changes run under Quiet, so only a user's toggle goes on to onChanged.
        QObject::connect(b, &QCheckBox::toggled, b, [dp, id](bool) { onChanged(dp, id); });
        w = b;
        break;
    }
    case CtlRadio: {
        auto* b = new QRadioButton(toQ(c.label), page);
        // One exclusive button group per group number on this page, made on first use. Pages have
        // separate group maps, so equal numbers on two tab pages do not interact.
        QButtonGroup*& g = groups[c.group];
        if (!g) {
            g = new QButtonGroup(page);
            g->setExclusive(true);
        }
        g->addButton(b);
        b->setChecked(c.checked);
        // Toggling in a group fires for the button going off and the one going on; only the one
        // going on reports.
        QObject::connect(b, &QRadioButton::toggled, b, [dp, id](bool on) {
            if (on) onChanged(dp, id);
        });
        w = b;
        break;
    }
    case CtlPushButton: {
        auto* b = new QPushButton(toQ(c.label), page);
        // Focus does not make a button the default; buildDialog chooses the one button that Enter
        // presses.
        b->setAutoDefault(false);
        b->setDefault(false);
        QObject::connect(b, &QPushButton::clicked, b, [dp, id] { onButton(dp, id); });
        w = b;
        break;
    }
    case CtlProgressBar: {
        auto* p = new QProgressBar(page);
        // Without a range in the description the bar runs from 0 to 100, starting at its minimum.
        if (c.min < c.max) p->setRange(c.min, c.max);
        else p->setRange(0, 100);
        p->setValue(p->minimum());
        w = p;
        break;
    }
    case CtlGrid: w = makeGrid(d, f, page); break;
    case CtlCombo: {
        auto* b = new QComboBox(page);
        for (const auto& it : c.items) b->addItem(toQ(it));
        // Fires for program changes too; onChanged drops them under Quiet.
        QObject::connect(b, &QComboBox::currentIndexChanged, b, [dp, id](int) { onChanged(dp, id); });
        w = b;
        break;
    }
    case CtlList: {
        auto* l = new QListWidget(page);
        for (const auto& it : c.items) l->addItem(toQ(it));
        QObject::connect(l, &QListWidget::currentRowChanged, l, [dp, id](int) { onChanged(dp, id); });
        w = l;
        break;
    }
    case CtlGroupBox: w = new QGroupBox(toQ(c.label), page); break;
    case CtlText: {
        auto* t = new QPlainTextEdit(page);
        // No wrapping and a monospaced font, so that columns of text stay aligned.
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        t->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
        t->setPlainText(toDisplay(c.label));
        w = t;
        break;
    }
    case CtlTab: {
        auto* tabs = new QTabWidget(page);
        QSize largest(0, 0);
        for (int32_t pid : c.pages) {
            auto it = g_res.registry.find(pid);
            // Each page is built from its own registered description. Nesting deeper than four
            // levels is refused with the same report as an unknown page.
            if (it == g_res.registry.end() || depth > 4) {
                misuse("dialog " + std::to_string(d.id) + ": tab page " + std::to_string(pid) + " is not registered");
                continue;
            }
            QSize ps;
            PageRec pr;
            pr.id = pid;
            pr.tabs = tabs;
            pr.title = it->second.caption;
            // Built after its record so that the fields know their page.
            d.pages.push_back(pr);
            // The index is kept rather than a reference, because pages of nested tabs are appended
            // during buildPage and may move the vector. The page record comes before its
            // children's records.
            std::size_t at = d.pages.size() - 1;
            QWidget* pw = buildPage(d, it->second, tabs, ps, depth + 1);
            d.pages[at].widget = pw;
            // The caption is shown without trailing blanks.
            tabs->addTab(pw, toQ(trimRight(pr.title)));
            largest = largest.expandedTo(ps);
        }
        // Room for the largest page under the tab bar.
        tabs->setMinimumSize(largest.width() + 8, largest.height() + tabs->tabBar()->sizeHint().height() + 8);
        // The tab widget's minimum size holds the largest page plus the tab bar and 8 pixels each
        // way.
        w = tabs;
        break;
    }
    case CtlDrawing:
        w = new DrawingArea(QSize(c.width > 0 ? c.width : kDrawingSize.width(),
                                  c.height > 0 ? c.height : kDrawingSize.height()),
                            page);
        break;
    default: w = new QLabel(toDisplay(c.label), page); break;
    }
    // Only input controls carry kitField. Focus moving onto a label, button, group box, bar, tab
    // control or drawing area therefore counts as leaving the field, and so does focus on any
    // control with id 0.
    if (id != 0 && c.kind != CtlLabel && c.kind != CtlPushButton && c.kind != CtlGroupBox &&
        c.kind != CtlProgressBar && c.kind != CtlTab && c.kind != CtlDrawing)
        w->setProperty("kitField", int(id));
    return w;
}

// Makes one page's controls and records them as the page's fields. It places those with a
// position, stacks the rest in a column with the unplaced buttons in a row below, and returns the
// page with its size.
QWidget* buildPage(DialogInst& d, const DialogResource& res, QWidget* parent, QSize& size, int depth) {
    auto* page = new QWidget(parent);
    int32_t pageId = res.id;
    std::map<int32_t, QButtonGroup*> groups;
    std::vector<std::pair<QWidget*, const DialogControl*>> flow, buttons;
    QRect bounds;
    // Group boxes first, so that they lie under the controls they frame.
    std::vector<const DialogControl*> order;
    // Qt stacks later siblings above earlier ones, so group boxes created first stay under the
    // controls they frame.
    for (const auto& c : res.controls)
        if (c.kind == CtlGroupBox) order.push_back(&c);
    for (const auto& c : res.controls)
        if (c.kind != CtlGroupBox) order.push_back(&c);
    for (const DialogControl* c : order) {
        // The record is stored before its widget is made, so a tab control's own record precedes
        // those of its pages.
        auto rec = std::make_unique<FieldRec>();
        rec->desc = *c;
        rec->page = pageId;
        FieldRec* f = rec.get();
        d.fields.push_back(std::move(rec));
        f->widget = makeControl(d, *f, page, groups, depth);
        QSize nat = naturalSize(f->widget, *c);
        QSize sz(c->width > 0 ? c->width : nat.width(), c->height > 0 ? c->height : nat.height());
        f->widget->resize(sz);
        // A negative x or y in the description means the kit places the control.
        if (c->x >= 0 && c->y >= 0) {
            f->widget->move(c->x, c->y);
            bounds |= f->widget->geometry();
        } else if (c->kind == CtlPushButton) {
            buttons.push_back({f->widget, c});
        } else {
            flow.push_back({f->widget, c});
        }
        applyState(*f, c->state);
    }
    // Controls without a position: one under the other, buttons in a row below.
    int y = bounds.isValid() ? bounds.bottom() + 10 : 10;
    // Unplaced controls start 10 below the placed ones, or at 10, and are 6 apart. Heights 20 and
    // 30 go to y 10 and 36, leaving y at 72; the buttons then sit at 76 in a row, 6 apart.
    for (auto& [w, c] : flow) {
        w->move(10, y);
        bounds |= w->geometry();
        y += w->height() + 6;
    }
    int x = 10;
    if (!buttons.empty()) y += 4;
    for (auto& [w, c] : buttons) {
        w->move(x, y);
        bounds |= w->geometry();
        x += w->width() + 6;
    }
    // QRect's right() is the last pixel column, so right+11 leaves a 10-pixel margin past the
    // controls. A page with nothing on it is 120 by 60.
    QSize fit = bounds.isValid() ? QSize(bounds.right() + 11, bounds.bottom() + 11) : QSize(120, 60);
    // A width or height in the description overrides the fitted one.
    size = QSize(res.width > 0 ? res.width : fit.width(), res.height > 0 ? res.height : fit.height());
    page->setMinimumSize(size);
    page->resize(size);
    return page;
}

// The dialog as wide as its controls, or wider where the frame needs it to
// show the caption whole; the controls stay together in the middle.
void fitCaption(DialogInst& d) {
    KitDialog* w = d.dlg;
    QWidget* page = d.pages.empty() ? nullptr : d.pages[0].widget;
    if (!w || !page) return;
    // The size is fixed, so the user cannot resize the dialog. A 300-wide page under a caption
    // needing 360 is moved to x 30.
    const int width = std::max(page->width(), captionWidth(w->windowTitle()));
    w->setFixedSize(width, page->height());
    page->move((width - page->width()) / 2, 0);
}

void buildDialog(DialogInst& d, const DialogResource& res) {
    // Building sets check states, items and texts, and this scope keeps the signals that fire
    // meanwhile from posting messages.
    Quiet q;
    watchFocus();
    // The main window is the Qt parent; WDialogShow and standOver tie the dialog to the window in
    // use.
    auto* dlg = new KitDialog(&d, window(0));
    d.dlg = dlg;
    d.title = res.caption;
    dlg->setWindowTitle(toQ(trimRight(res.caption)));
    PageRec self;
    self.id = res.id;
    // Page record 0 is the dialog itself, so its id resolves to its own page like any tab page.
    d.pages.push_back(self);
    QSize size;
    QWidget* page = buildPage(d, res, dlg, size, 0);
    d.pages[0].widget = page;
    fitCaption(d);
    // Enter presses OK, modal or not, wherever the control holding the input
    // does not take the key itself (a cell being edited takes it to end the edit);
    // in a dialog that asks yes or no, and has no OK, it presses Yes.
    FieldRec* ok = findField(d, d.id, 1);
    // OK is field 1; a dialog without an OK push button gets field 6, Yes, as its default.
    if (!ok || ok->desc.kind != CtlPushButton) ok = findField(d, d.id, 6);
    if (ok && ok->desc.kind == CtlPushButton) static_cast<QPushButton*>(ok->widget)->setDefault(true);
}

// Cuts the widget's link to the instance first, so that events fired while hiding or deleting find
// no instance. Deleting the dialog deletes its widgets, drawing areas and their canvases included.
void destroy(std::unique_ptr<DialogInst>& d) {
    if (!d) return;
    Quiet q;
    if (d->dlg) {
        // Quiet also covers the focus and selection signals of the teardown.
        d->dlg->inst = nullptr;
        d->dlg->hide();
        delete d->dlg.data();
    }
    d.reset();
}

// ---- showing ---------------------------------------------------------------------------

QRect screenArea() {
    // Without a screen object, a 1024 by 768 area is assumed.
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

KitRect rectOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Places the frame, whose size is not known before the first show, so the larger of frame and
// client size is used.
void place(KitDialog* w, int32_t x, int32_t y) {
    QRect scr = screenArea();
    QSize sz = w->frameGeometry().size().expandedTo(w->size());
    // Only the coordinate left to the kit is centred: a place the program
    // gives in one direction holds (a dialog kept beside the plots it updates).
    // Centred over the window the program works in (the well-log window's
    // dialogs over it), else over the main window.
    QRect over = scr;
    if (QMainWindow* m = window(KitWindowCurrent()); m && m->isVisible()) over = m->frameGeometry();
    else if (QMainWindow* m0 = window(0); m0 && m0->isVisible()) over = m0->frameGeometry();
    // Over a window at (100, 50) of size 800 by 600, a 300 by 200 dialog given x and y of -1 goes
    // to (350, 250).
    if (x < 0) x = over.x() + (over.width() - sz.width()) / 2;
    if (y < 0) y = over.y() + (over.height() - sz.height()) / 2;
    // A position kept from a larger screen must not put the dialog out of reach.
    x = std::clamp(x, scr.left(), std::max(scr.left(), scr.right() + 1 - sz.width()));
    // Both axes are clamped into the screen: on a 1920-wide screen from 0, a 300-wide dialog has x
    // at most 1620. The max with the screen's edge keeps the range valid for a dialog larger than
    // the screen.
    y = std::clamp(y, scr.top(), std::max(scr.top(), scr.bottom() + 1 - sz.height()));
    w->move(x, y);
}

bool isButton(const FieldRec* f) { return f && f->desc.kind == CtlPushButton; }

// The exit code that pressing `button` in a modal dialog gives; 2 (the
// frame's close) when the button cannot be pressed.
int32_t pressable(DialogInst& d, int32_t button) {
    // Checks a scripted answer against the dialog. An unknown, hidden or disabled button is
    // reported and gives 2, except that answering 2 with no such button is the frame's close and
    // passes silently.
    FieldRec* f = findField(d, d.id, button);
    if (!isButton(f)) {
        if (button == 2) return 2;
        fail("the answer presses " + std::to_string(button) + ", which is no push button of " + dialogName(d));
        return 2;
    }
    if (f->state != FieldEnabled) {
        fail("the answer presses button " + std::to_string(button) + " of " + dialogName(d) + ", which is " +
             (f->state == FieldHidden ? "hidden" : "disabled"));
        return 2;
    }
    return button;
}

bool applyEdits(DialogInst& d, const std::vector<test::FieldEdit>& edits);

// Test mode with live widgets: a zero-delay timer fires once exec's loop runs. It applies the
// edits and clicks the button, or closes the frame, which ends exec through onButton or
// closeEvent. The edits and button are copied into the lambda, which runs after this frame's
// locals would be gone.
int32_t runLive(DialogInst& d, const Answer& a) {
    KitDialog* w = d.dlg;
    DialogInst* dp = &d;
    std::vector<test::FieldEdit> edits = a.edits;
    int32_t button = a.code;
    QTimer::singleShot(0, w, [w, dp, edits, button] {
        applyEdits(*dp, edits);
        int32_t code = pressable(*dp, button);
        FieldRec* f = findField(*dp, dp->id, code);
        if (isButton(f)) static_cast<QPushButton*>(f->widget)->click();
        else w->close();
        // Should the dialog still run, nobody is there to end it.
        if (w->isVisible()) {
            fail("the live " + dialogName(*dp) + " did not end on the scripted button");
            w->done(2);
        }
    });
    w->modalRun = true;
    int r = w->exec();
    w->modalRun = false;
    // exec's 0 comes from a button with id 0 or an outside reject; it is reported as 2.
    return r == 0 ? 2 : r;
}

// A modal dialog stands over the window the user works in, a modeless
// dialog too, and that window takes the input back when it closes; the
// dialog's own parent is the main window, which would take it otherwise.
// Gives the caption of the window it stands over.
std::string standOver(KitDialog* w) {
    // Forces the native window with winId so it has a handle, then makes the prompt parent its
    // transient parent, so that window regains input when the dialog closes. Returns that window's
    // title for the test records, or an empty string.
    QWidget* over = haveGui() ? promptParent() : nullptr;
    if (over && over != w && over->windowHandle()) {
        w->winId();
        if (QWindow* h = w->windowHandle()) h->setTransientParent(over->windowHandle());
    }
    QWindow* h = w->windowHandle();
    return h && h->transientParent() ? fromQ(h->transientParent()->title()) : std::string();
}

// Returns the exit code: the pressed button's id, or 2 for the frame's close, Escape, no answer or
// no window system.
int32_t runModal(DialogInst& d) {
    int32_t code = 2;
    KitDialog* w = d.dlg;
    d.shownType = DlgModal;
    const std::string over = standOver(w);
    if (test::enabled()) {
        test::Prompt shown;
        shown.kind = test::Prompt::Dialog;
        shown.caption = d.title;
        shown.id = d.id;
        shown.over = over;
        Answer a;
        if (takeAnswer(shown, a)) {
            // An answer meant for another dialog is reported, and this run ends with 2.
            if (a.id != 0 && a.id != d.id) {
                fail("the dialog answer queued is for dialog " + std::to_string(a.id) + ", but the program shows " +
                     dialogName(d));
            } else if (test::live() && haveGui()) {
                code = runLive(d, a);
            } else {
                // Without live widgets, the edits act on the fields directly and the answer's
                // button is checked but never clicked.
                applyEdits(d, a.edits);
                code = pressable(d, a.code);
            }
        }
        // Every test run records its code, including the 2 of a dialog with no scripted answer.
        setLastPromptExit(code);
    } else if (haveGui()) {
        w->modalRun = true;
        int r = w->exec();
        w->modalRun = false;
        code = r == 0 ? 2 : r;
    } else {
        std::fprintf(stderr, "%s: no window system for the dialog\n", d.title.c_str());
    }
    // After the run the dialog is neither shown nor in a field, and its position is kept if it is
    // the current dialog.
    d.shownType = 0;
    d.currentField = 0;
    if (g_res.current == d.id) setDialogPos(w->x(), w->y());
    return code;
}

// ---- the user's edits, for scripted answers and the test hooks -------------------------

bool typeInto(DialogInst& d, FieldRec& f, std::string_view text) {
    // Enters the field first, as a user would click into it. A spin box takes only a whole number
    // within its range: "2.5" is refused and "1e2" gives 100 if the range allows.
    enterField(d, f.desc.id);
    QWidget* w = f.widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(toQ(text));
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        t->setPlainText(toDisplay(text));
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        double v = 0;
        if (!parseNumber(text, v) || v != std::floor(v) || v < s->minimum() || v > s->maximum()) {
            fail("\"" + std::string(text) + "\" cannot be typed into the integer field " + std::to_string(f.desc.id) +
                 " of " + dialogName(d) + " (range " + std::to_string(s->minimum()) + ".." +
                 std::to_string(s->maximum()) + ")");
            return false;
        }
        s->setValue(int(v));
    } else {
        fail("field " + std::to_string(f.desc.id) + " of " + dialogName(d) + " is a " + kindName(f.desc.kind) +
             ", which takes no typing");
        return false;
    }
    return true;
}

bool applyEdit(DialogInst& d, const test::FieldEdit& e) {
    using K = test::FieldEdit;
    // The field must be reachable as userField decides: read-only fields refuse typing but not
    // ticks, choices or picks.
    FieldRec* f = userField(d.id, e.field, "the scripted edit", nullptr, e.kind == K::Type || e.kind == K::TypeCell);
    if (!f) return false;
    auto wrongKind = [&](const char* wanted) {
        fail("field " + std::to_string(e.field) + " of " + dialogName(d) + " is a " + kindName(f->desc.kind) +
             ", not a " + wanted);
        return false;
    };
    switch (e.kind) {
    case K::Type: return typeInto(d, *f, e.text);
    case K::Tick: {
        auto* b = qobject_cast<QCheckBox*>(f->widget);
        if (!b) return wrongKind("check box");
        enterField(d, e.field);
        // Clicked only when the state differs, so the toggle reaches onChanged as a real click
        // would and an equal state posts nothing.
        if (b->isChecked() != (e.value != 0)) b->click();
        return true;
    }
    case K::Choose: {
        auto* b = qobject_cast<QRadioButton*>(f->widget);
        if (!b) return wrongKind("radio button");
        enterField(d, e.field);
        if (!b->isChecked()) b->click();
        return true;
    }
    case K::Pick: {
        enterField(d, e.field);
        if (auto* c = qobject_cast<QComboBox*>(f->widget)) {
            // Items count from 1: item 1 is index 0, and item 0 or one past the last is refused.
            if (e.value < 1 || e.value > c->count()) return wrongKind("list with that many items");
            c->setCurrentIndex(e.value - 1);
            return true;
        }
        if (auto* l = qobject_cast<QListWidget*>(f->widget)) {
            if (e.value < 1 || e.value > l->count()) return wrongKind("list with that many items");
            l->setCurrentRow(e.value - 1);
            return true;
        }
        return wrongKind("combo box or list");
    }
    case K::TypeCell: {
        if (f->desc.kind != CtlGrid) return wrongKind("grid");
        std::string why;
        // The cell is picked first and then typed into; why carries the grid's reason for a
        // refusal.
        if (!gridPickCell(d, *f, e.column, e.row, why) || !gridTypeCell(*f, e.column, e.row, e.text, why)) {
            fail("grid " + std::to_string(e.field) + " of " + dialogName(d) + ": " + why);
            return false;
        }
        return true;
    }
    }
    return false;
}

bool applyEdits(DialogInst& d, const std::vector<test::FieldEdit>& edits) {
    bool ok = true;
    // Every edit is applied, even after one fails, because applyEdit is evaluated before ok; the
    // result is false if any failed.
    for (const auto& e : edits) ok = applyEdit(d, e) && ok;
    return ok;
}

}  // namespace

// Finds a field as a user would reach it: the dialog id may name a tab page, and hidden or
// disabled fields refuse any action, read-only ones only typing. Each refusal is reported through
// fail.
FieldRec* userField(int32_t dialog, int32_t fieldId, const char* action, DialogInst** inst, bool typing) {
    int32_t page = 0;
    DialogInst* d = loadedDialog(dialog, &page);
    if (!d) {
        fail(std::string(action) + ": dialog " + std::to_string(dialog) + " is not loaded");
        return nullptr;
    }
    if (inst) *inst = d;
    FieldRec* f = findField(*d, page, fieldId);
    if (!f) {
        fail(std::string(action) + ": " + dialogName(*d) + " has no field " + std::to_string(fieldId));
        return nullptr;
    }
    if (f->state == FieldHidden || f->state == FieldDisabled || (typing && f->state == FieldReadOnly)) {
        const char* why = f->state == FieldHidden ? "hidden" : f->state == FieldDisabled ? "disabled" : "read-only";
        fail(std::string(action) + ": field " + std::to_string(fieldId) + " of " + dialogName(*d) + " is " + why);
        return nullptr;
    }
    return f;
}

// Registrations stay; only the built instances go, and no dialog remains selected.
void unloadAllDialogs() {
    for (auto& [id, d] : g_res.loaded) destroy(d);
    g_res.loaded.clear();
    g_res.current = 0;
    g_res.currentPage = 0;
}

}  // namespace detail

using namespace detail;

// ---- registry ------------------------------------------------------------------------------

void KitRegisterDialog(const DialogResource& dialog) { g_res.registry[dialog.id] = dialog; }

// Only registration counts, not whether an instance is loaded.
bool KitDialogRegistered(int32_t id) { return g_res.registry.count(id) != 0; }

// ---- loading and showing ---------------------------------------------------------------------

void WDialogLoad(int32_t id) {
    // Loads a fresh instance and makes it current with its own page. Loading an id already loaded
    // rebuilds it, so every field returns to its description.
    auto it = g_res.registry.find(id);
    if (it == g_res.registry.end()) {
        misuse("WDialogLoad: dialog " + std::to_string(id) + " is not registered");
        return;
    }
    // Without a window system nothing is loaded, so later calls find no current dialog.
    if (!haveGui()) return;
    auto& slot = g_res.loaded[id];
    destroy(slot);
    slot = std::make_unique<DialogInst>();
    slot->id = id;
    buildDialog(*slot, it->second);
    g_res.current = id;
    g_res.currentPage = id;
}

// An unknown id leaves the selection as it was. A tab page id selects its dialog with that page
// current for the field calls.
void WDialogSelect(int32_t id) {
    int32_t page = 0;
    DialogInst* d = loadedDialog(id, &page);
    if (!d) return;
    g_res.current = d->id;
    g_res.currentPage = page;
    if (d->dlg && d->dlg->isVisible()) setDialogPos(d->dlg->x(), d->dlg->y());
}

// The current page's id, which is a tab page's id after selecting one, or 0 when no dialog is
// selected.
int32_t KitDialogCurrent() { return current() ? g_res.currentPage : 0; }

KitRect KitScreenArea() { return haveGui() ? rectOf(screenArea()) : KitRect{}; }

KitRect KitWindowFrame(int32_t win) {
    QMainWindow* m = window(win);
    return m && m->isVisible() ? rectOf(m->frameGeometry()) : KitRect{};
}

KitRect KitWindowDrawingArea(int32_t win) {
    QWidget* c = canvas(win);
    if (!c || !c->isVisible()) return {};
    // In global screen coordinates, not relative to the window.
    return rectOf(QRect(c->mapToGlobal(QPoint(0, 0)), c->size()));
}

KitRect KitDialogFrame() {
    DialogInst* d = current();
    if (!d || !d->dlg) return {};
    KitDialog* w = d->dlg;
    if (w->isVisible()) return rectOf(w->frameGeometry());
    // Room for a border and a title bar until the window system has framed it.
    const QRect f = w->frameGeometry();
    // Before the first show, the frame is estimated as 8 wider and 32 taller than the client area.
    return {f.x(), f.y(), std::max(f.width(), w->width() + 8), std::max(f.height(), w->height() + 32)};
}


// Shows the current dialog at (x, y), where a negative coordinate is centred by place. It enters
// focusField if that field is on the current page. A modal type blocks and sets the dialog exit
// code; the other types return at once and post messages.
void WDialogShow(int32_t x, int32_t y, int32_t focusField, int32_t type) {
    DialogInst* d = current();
    if (!d || !d->dlg) {
        misuse("WDialogShow: no dialog is loaded and selected");
        // A modal show with no dialog still sets exit code 2, so the program's check of the exit
        // finds the Cancel code.
        if (type == DlgModal) setDialogExit(2);
        return;
    }
    KitDialog* w = d->dlg;
    // A dialog stays above the window it works for (the well-log window's
    // over it), where another window of the program cannot hide it.
    if (QMainWindow* m = window(KitWindowCurrent()); m && m->isVisible() && w->parentWidget() != m) w->setParent(m, w->windowFlags());
    {
        // Placing and focusing are the program's doing, not the user's, and post nothing.
        Quiet q;
        place(w, x, y);
        d->currentField = 0;
        if (focusField != 0) {
            // The entered field is set directly, so no field-changed message reports it.
            if (FieldRec* f = findField(*d, g_res.currentPage, focusField)) {
                d->currentField = focusField;
                f->widget->setFocus(Qt::OtherFocusReason);
                // The text the field shows is selected, so that what the
                // user types replaces it rather than adding to it.
                if (auto* e = qobject_cast<QLineEdit*>(f->widget)) e->selectAll();
                else if (auto* s = qobject_cast<QAbstractSpinBox*>(f->widget)) s->selectAll();
            }
        }
    }
    if (type == DlgModal) {
        setDialogExit(runModal(*d));
        return;
    }
    Quiet q;
    // Any type other than semi-modeless counts as modeless.
    d->shownType = type == DlgSemiModeless ? DlgSemiModeless : DlgModeless;
    w->show();
    // The offscreen window system has no stacking to change and says so.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
    // A dialog that waits for the user takes the keyboard, so that Escape and
    // Enter reach it at once even where no window manager hands focus over.
    if (d->shownType == DlgSemiModeless) w->activateWindow();
    // The position is kept once the dialog is shown.
    setDialogPos(w->x(), w->y());
}

void WDialogHide() {
    DialogInst* d = current();
    if (!d || !d->dlg) return;
    Quiet q;
    if (d->dlg->isVisible()) setDialogPos(d->dlg->x(), d->dlg->y());
    d->dlg->hide();
    // Once hidden the dialog posts nothing, because messagesLive now fails.
    d->shownType = 0;
    d->currentField = 0;
}

void WDialogUnload(int32_t id) {
    // Id 0 means the current dialog. A tab page id unloads its whole dialog.
    int32_t which = id != 0 ? id : g_res.current;
    DialogInst* d = loadedDialog(which);
    if (!d) return;
    int32_t did = d->id;
    auto it = g_res.loaded.find(did);
    destroy(it->second);
    g_res.loaded.erase(it);
    if (g_res.current == did) {
        g_res.current = 0;
        g_res.currentPage = 0;
    }
}

// Renames the current page: a tab page gets its tab text, the dialog's own page the window
// caption, after which the width is fitted again.
void WDialogTitle(std::string_view title) {
    DialogInst* d = current();
    if (!d || !d->dlg) return;
    for (PageRec& p : d->pages) {
        if (p.id != g_res.currentPage) continue;
        p.title = std::string(title);
        if (p.tabs) p.tabs->setTabText(p.tabs->indexOf(p.widget), toQ(trimRight(title)));
        else {
            d->title = std::string(title);
            d->dlg->setWindowTitle(toQ(trimRight(title)));
            fitCaption(*d);
        }
        return;
    }
}

// ---- field access ------------------------------------------------------------------------------

namespace {

// Check, radio and push buttons all take the text as their caption through QAbstractButton.
void setFieldText(FieldRec& f, const QString& text) {
    QWidget* w = f.widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setPlainText(text);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
}

// The order matters: check and radio boxes give "1" or "0" before the general button case gives a
// push button's caption. A list with no current item gives an empty text.
QString fieldQText(const FieldRec& f) {
    QWidget* w = f.widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* s = qobject_cast<QSpinBox*>(w)) return QString::number(s->value());
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentItem() ? l->currentItem()->text() : QString();
    if (auto* b = qobject_cast<QCheckBox*>(w)) return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* b = qobject_cast<QRadioButton*>(w)) return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* p = qobject_cast<QProgressBar*>(w)) return QString::number(p->value());
    return {};
}

// Items count from 1; anything outside 1..count, 0 included, clears the choice.
void choose(FieldRec& f, int32_t item) {
    if (auto* c = qobject_cast<QComboBox*>(f.widget)) c->setCurrentIndex(item >= 1 && item <= c->count() ? item - 1 : -1);
    else if (auto* l = qobject_cast<QListWidget*>(f.widget))
        l->setCurrentRow(item >= 1 && item <= l->count() ? item - 1 : -1);
}

// 1-based; no choice gives 0, since Qt's -1 plus one is 0.
int32_t chosenItem(const FieldRec& f) {
    if (auto* c = qobject_cast<QComboBox*>(f.widget)) return c->currentIndex() + 1;
    if (auto* l = qobject_cast<QListWidget*>(f.widget)) return l->currentRow() + 1;
    return 0;
}

// Radio buttons of the group that `f` belongs to, in the order of the resource.
std::vector<FieldRec*> radioGroup(DialogInst& d, const FieldRec& f) {
    // Same page and same group number; the order is that of the fields, which for radio buttons is
    // the order of the description.
    std::vector<FieldRec*> g;
    for (auto& r : d.fields)
        if (r->desc.kind == CtlRadio && r->page == f.page && r->desc.group == f.desc.group) g.push_back(r.get());
    return g;
}

// The kinds that WDialogPutString and WDialogGetString accept.
constexpr std::initializer_list<int32_t> kTextKinds = {CtlString, CtlReal,       CtlInteger, CtlLabel,
                                                       CtlText,   CtlPushButton, CtlGroupBox, CtlCombo,
                                                       CtlCheckBox, CtlRadio};

}  // namespace

// Sets text without posting messages. A spin box takes a readable number clamped to int range and
// ignores anything else; a combo box selects the item with that text, right-trimmed, or stays as
// it is.
void WDialogPutString(int32_t fieldId, std::string_view text) {
    FieldRec* f = currentField(fieldId, "WDialogPutString", kTextKinds);
    if (!f) return;
    Quiet q;
    // The flag records that the bytes do not come back unchanged through UTF-8, so
    // WDialogGetString later returns them as single bytes again.
    f->latin1 = toQ(text).toUtf8() != QByteArray(text.data(), qsizetype(text.size()));
    if (auto* s = qobject_cast<QSpinBox*>(f->widget)) {
        double v = 0;
        if (parseNumber(text, v)) s->setValue(int(std::clamp(v, double(INT_MIN), double(INT_MAX))));
        return;
    }
    if (auto* c = qobject_cast<QComboBox*>(f->widget)) {
        int i = c->findText(toQ(trimRight(text)));
        if (i >= 0) c->setCurrentIndex(i);
        return;
    }
    // Multi-line texts and labels go through toDisplay, the other kinds through toQ.
    setFieldText(*f, f->desc.kind == CtlText || f->desc.kind == CtlLabel ? toDisplay(text) : toQ(text));
}

// Buttons, check and radio boxes included, give their caption here, not the "1" or "0" of
// fieldQText. On failure, text is left as it was.
void WDialogGetString(int32_t fieldId, std::string& text) {
    FieldRec* f = currentField(fieldId, "WDialogGetString", kTextKinds);
    if (!f) return;
    QString q;
    if (auto* b = qobject_cast<QAbstractButton*>(f->widget)) q = b->text();
    else q = fieldQText(*f);
    // The single-byte form is used only while every character still fits one byte; text typed
    // beyond that since comes back as UTF-8.
    if (f->latin1 && std::all_of(q.begin(), q.end(), [](QChar c) { return c.unicode() <= 0xFF; })) {
        QByteArray b = q.toLatin1();
        text.assign(b.constData(), std::size_t(b.size()));
        return;
    }
    text = fromQ(q);
}

// A spin box gets the value rounded and clamped to int range. Other fields get the value in the
// given format, or the field's own format when format is empty.
void WDialogPutReal(int32_t fieldId, float value, std::string_view format) {
    FieldRec* f = currentField(fieldId, "WDialogPutReal", {CtlReal, CtlString, CtlInteger, CtlLabel});
    if (!f) return;
    Quiet q;
    if (auto* s = qobject_cast<QSpinBox*>(f->widget)) {
        s->setValue(int(std::clamp(std::nearbyint(double(value)), double(INT_MIN), double(INT_MAX))));
        return;
    }
    f->latin1 = false;
    const QString text = toQ(formatReal(value, format.empty() ? std::string_view(f->desc.format) : format));
    setFieldText(*f, text);
    double shown = 0;
    // The exact float is kept with the text it produced. While the field still shows that text,
    // WDialogGetReal returns the float rather than the rounded text: 0.123456789 shown in F9.2 as
    // "0.12" reads back unchanged.
    f->exactSet = std::isfinite(value) && parseNumber(fromQ(text), shown);
    f->exact = value;
    f->exactText = fieldQText(*f);
}

// Any change to the shown text drops the exact value. Unreadable text gives KitUnsetReal.
void WDialogGetReal(int32_t fieldId, float& value) {
    FieldRec* f = currentField(fieldId, "WDialogGetReal", {CtlReal, CtlString, CtlInteger, CtlLabel});
    if (!f) return;
    double v = 0;
    const QString text = fieldQText(*f);
    if (f->exactSet && text == f->exactText) {
        value = float(f->exact);
        return;
    }
    value = parseNumber(fromQ(text), v) ? float(v) : KitUnsetReal;
}

// Combo boxes and lists take an item number from 1. Progress bars are clamped into their range,
// and text fields show the number.
void WDialogPutInteger(int32_t fieldId, int32_t value) {
    FieldRec* f = currentField(fieldId, "WDialogPutInteger",
                        {CtlInteger, CtlReal, CtlString, CtlLabel, CtlCombo, CtlList, CtlProgressBar});
    if (!f) return;
    Quiet q;
    if (auto* s = qobject_cast<QSpinBox*>(f->widget)) s->setValue(value);
    else if (f->desc.kind == CtlCombo || f->desc.kind == CtlList) choose(*f, value);
    else if (auto* p = qobject_cast<QProgressBar*>(f->widget)) p->setValue(std::clamp(value, p->minimum(), p->maximum()));
    else setFieldText(*f, QString::number(value));
}

// Text fields must hold a whole number in int range: "3.0" gives 3, and "3.5" or an empty field
// give KitUnsetInteger.
void WDialogGetInteger(int32_t fieldId, int32_t& value) {
    FieldRec* f = currentField(fieldId, "WDialogGetInteger", {CtlInteger, CtlReal, CtlString, CtlLabel, CtlCombo, CtlList});
    if (!f) return;
    if (auto* s = qobject_cast<QSpinBox*>(f->widget)) {
        value = s->value();
        return;
    }
    if (f->desc.kind == CtlCombo || f->desc.kind == CtlList) {
        value = chosenItem(*f);
        return;
    }
    double v = 0;
    if (parseNumber(fromQ(fieldQText(*f)), v) && v == std::floor(v) && v >= INT_MIN && v <= INT_MAX) value = int32_t(v);
    else value = KitUnsetInteger;
}

void WDialogPutCheckBox(int32_t fieldId, int32_t state) {
    FieldRec* f = currentField(fieldId, "WDialogPutCheckBox", {CtlCheckBox});
    if (!f) return;
    Quiet q;
    // Quiet, so the program's tick is not reported back as the user's.
    static_cast<QCheckBox*>(f->widget)->setChecked(state != 0);
}

void WDialogGetCheckBox(int32_t fieldId, int32_t& state) {
    FieldRec* f = currentField(fieldId, "WDialogGetCheckBox", {CtlCheckBox});
    if (!f) return;
    state = static_cast<QCheckBox*>(f->widget)->isChecked() ? 1 : 0;
}

void WDialogPutRadioButton(int32_t fieldId) {
    FieldRec* f = currentField(fieldId, "WDialogPutRadioButton", {CtlRadio});
    if (!f) return;
    Quiet q;
    // The group is exclusive, so checking this one unchecks the others without a message.
    static_cast<QRadioButton*>(f->widget)->setChecked(true);
}

void WDialogGetRadioButton(int32_t fieldId, int32_t& position) {
    FieldRec* f = currentField(fieldId, "WDialogGetRadioButton", {CtlRadio});
    if (!f) return;
    // The position counts from 1 within the button's group; 0 when none is checked. current() is
    // not null here, since currentField has found the field.
    position = 0;
    std::vector<FieldRec*> g = radioGroup(*current(), *f);
    for (std::size_t i = 0; i < g.size(); ++i)
        if (static_cast<QRadioButton*>(g[i]->widget)->isChecked()) position = int32_t(i + 1);
}

// One "id=value" line per field of every page, in the order of the records. Reals give the exact
// value that WDialogPutReal kept while its text is unchanged, and unreadable text as it stands.
// Labels, buttons, group boxes, bars, tabs and drawings are left out.
std::string KitDialogContents(int32_t dialog) {
    DialogInst* d = dialog != 0 ? loadedDialog(dialog) : current();
    if (!d) return {};
    std::string out;
    for (const auto& fp : d->fields) {
        const FieldRec& f = *fp;
        std::string value;
        switch (f.desc.kind) {
        case CtlString:
        case CtlText: value = fromQ(fieldQText(f)); break;
        case CtlReal:
        case CtlInteger:
            if (auto* sb = qobject_cast<QSpinBox*>(f.widget)) {
                value = std::to_string(sb->value());
            } else if (f.exactSet && fieldQText(f) == f.exactText) {
                // Seventeen significant digits write a double so that it reads back the same.
                value = numberText(f.exact, std::chars_format::general, 17);
            } else {
                double v = 0;
                const std::string text = fromQ(fieldQText(f));
                value = parseNumber(text, v) ? numberText(v, std::chars_format::general, 17) : text;
            }
            break;
        case CtlCheckBox:
        case CtlRadio: value = static_cast<QAbstractButton*>(f.widget)->isChecked() ? "1" : "0"; break;
        case CtlCombo:
        case CtlList: value = std::to_string(chosenItem(f)); break;
        case CtlGrid: value = gridContents(f); break;
        default: continue;
        }
        out += std::to_string(f.desc.id) + "=" + value + "\n";
    }
    return out;
}

void WDialogFieldState(int32_t fieldId, int32_t state) {
    DialogInst* d = current();
    if (!d) return;
    FieldRec* f = findField(*d, g_res.currentPage, fieldId);
    // States outside FieldDisabled..FieldHidden are ignored, and so are unknown fields, without a
    // report.
    if (!f || state < FieldDisabled || state > FieldHidden) return;
    Quiet q;
    applyState(*f, state);
    // A hidden field can hold no input, so the dialog is left without a current field, and no
    // message is posted.
    if (state == FieldHidden && d->currentField == fieldId) d->currentField = 0;
}

void WDialogSetField(int32_t fieldId) {
    DialogInst* d = current();
    if (!d) return;
    FieldRec* f = findField(*d, g_res.currentPage, fieldId);
    if (!f) return;
    Quiet q;
    // Only input fields become the entered field; focus on a button or label leaves none entered.
    d->currentField = f->widget->property("kitField").isValid() ? fieldId : 0;
    f->widget->setFocus(Qt::OtherFocusReason);
}

bool WDialogSelectDrawing(int32_t fieldId) {
    FieldRec* f = currentField(fieldId, "WDialogSelectDrawing", {CtlDrawing});
    auto* area = f ? dynamic_cast<DrawingArea*>(f->widget) : nullptr;
    if (!area) return false;
    // Drawing calls now go to the area's canvas until another window or area is selected.
    DrawSelectWindow(area->key());
    return true;
}

void WDialogRangeProgressBar(int32_t fieldId, int32_t min, int32_t max) {
    FieldRec* f = currentField(fieldId, "WDialogRangeProgressBar", {CtlProgressBar});
    if (!f) return;
    auto* p = static_cast<QProgressBar*>(f->widget);
    if (max < min) std::swap(min, max);
    // An empty range would turn the bar into a busy indicator.
    p->setRange(min, max == min ? min + 1 : max);
    p->setValue(std::clamp(p->value(), p->minimum(), p->maximum()));
}

void WDialogPutProgressBar(int32_t fieldId, int32_t value) {
    FieldRec* f = currentField(fieldId, "WDialogPutProgressBar", {CtlProgressBar});
    if (!f) return;
    auto* p = static_cast<QProgressBar*>(f->widget);
    p->setValue(std::clamp(value, p->minimum(), p->maximum()));
}

// ---- test hooks -------------------------------------------------------------------------------

namespace test {

// The builders of scripted edits, which applyEdit carries out; fields not set keep their defaults.
FieldEdit typed(int32_t field, std::string_view text) {
    FieldEdit e;
    e.kind = FieldEdit::Type;
    e.field = field;
    e.text = std::string(text);
    return e;
}

FieldEdit ticked(int32_t field, bool on) {
    FieldEdit e;
    e.kind = FieldEdit::Tick;
    e.field = field;
    e.value = on ? 1 : 0;
    return e;
}

FieldEdit chosen(int32_t radioButton) {
    FieldEdit e;
    e.kind = FieldEdit::Choose;
    e.field = radioButton;
    return e;
}

FieldEdit picked(int32_t field, int32_t item) {
    FieldEdit e;
    e.kind = FieldEdit::Pick;
    e.field = field;
    e.value = item;
    return e;
}

FieldEdit cellTyped(int32_t grid, int32_t column, int32_t row, std::string_view text) {
    FieldEdit e;
    e.kind = FieldEdit::TypeCell;
    e.field = grid;
    e.column = column;
    e.row = row;
    e.text = std::string(text);
    return e;
}

namespace {

// A dialog the user can work in: loaded and shown modeless.
DialogInst* shownDialog(int32_t dialog, const char* action) {
    // The hooks act as a user would, so they require a dialog shown modeless and not inside exec.
    DialogInst* d = loadedDialog(dialog);
    if (!d) {
        fail(std::string(action) + ": dialog " + std::to_string(dialog) + " is not loaded");
        return nullptr;
    }
    if (!messagesLive(*d)) {
        fail(std::string(action) + ": " + dialogName(*d) + " is not shown modeless");
        return nullptr;
    }
    return d;
}

}  // namespace

bool pressButton(int32_t dialog, int32_t button) {
    DialogInst* d = shownDialog(dialog, "pressButton");
    if (!d) return false;
    FieldRec* f = userField(dialog, button, "pressButton", nullptr, false);
    if (!f) return false;
    if (!isButton(f)) {
        fail("pressButton: field " + std::to_string(button) + " of " + dialogName(*d) + " is a " +
             kindName(f->desc.kind));
        return false;
    }
    // The click takes the input out of the field it was in, to the button.
    enterField(*d, 0);
    // Focus moves with a mouse reason, as a click gives it. A button has no kitField, so the watch
    // sees field 0, which the line before has already entered.
    f->widget->setFocus(Qt::MouseFocusReason);
    // The click runs onButton, which commits grid edits and posts the push-button message.
    static_cast<QPushButton*>(f->widget)->click();
    return true;
}

bool focusField(int32_t dialog, int32_t fieldId) {
    DialogInst* d = shownDialog(dialog, "focusField");
    if (!d || !userField(dialog, fieldId, "focusField", nullptr, false)) return false;
    // Reports moving into the field without moving keyboard focus.
    enterField(*d, fieldId);
    return true;
}

bool leaveField(int32_t dialog) {
    DialogInst* d = shownDialog(dialog, "leaveField");
    if (!d) return false;
    enterField(*d, 0);
    return true;
}

bool editField(int32_t dialog, int32_t fieldId, std::string_view text) {
    DialogInst* d = shownDialog(dialog, "editField");
    if (!d || !applyEdit(*d, typed(fieldId, text))) return false;
    // Typing ends by leaving the field, so the program gets the field-changed message of a
    // completed edit.
    enterField(*d, 0);
    return true;
}

bool clickCheckBox(int32_t dialog, int32_t fieldId) {
    DialogInst* d = shownDialog(dialog, "clickCheckBox");
    if (!d) return false;
    FieldRec* f = userField(dialog, fieldId, "clickCheckBox", nullptr, false);
    if (!f) return false;
    auto* b = qobject_cast<QCheckBox*>(f->widget);
    // Asks for the opposite of the current tick, so each call toggles the box.
    return b && applyEdit(*d, ticked(fieldId, !b->isChecked()));
}

bool clickRadio(int32_t dialog, int32_t button) {
    DialogInst* d = shownDialog(dialog, "clickRadio");
    return d && applyEdit(*d, chosen(button));
}

bool pickItem(int32_t dialog, int32_t fieldId, int32_t item) {
    DialogInst* d = shownDialog(dialog, "pickItem");
    return d && applyEdit(*d, picked(fieldId, item));
}

bool pickCell(int32_t dialog, int32_t grid, int32_t column, int32_t row) {
    DialogInst* d = shownDialog(dialog, "pickCell");
    if (!d) return false;
    FieldRec* f = userField(dialog, grid, "pickCell", nullptr, false);
    if (!f) return false;
    std::string why;
    if (f->desc.kind != CtlGrid || !gridPickCell(*d, *f, column, row, why)) {
        fail("pickCell: grid " + std::to_string(grid) + " of " + dialogName(*d) + ": " +
             (why.empty() ? std::string("not a grid") : why));
        return false;
    }
    return true;
}

bool editCell(int32_t dialog, int32_t grid, int32_t column, int32_t row, std::string_view text) {
    DialogInst* d = shownDialog(dialog, "editCell");
    return d && applyEdit(*d, cellTyped(grid, column, row, text));
}

bool closeDialog(int32_t dialog) {
    DialogInst* d = shownDialog(dialog, "closeDialog");
    if (!d) return false;
    d->dlg->close();
    return true;
}

namespace {

// A key press and release at the control holding the dialog's input; Qt
// passes a key nobody takes on to the controls around it, the dialog last.
void sendKey(DialogInst& d, int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // A guarded pointer, because the key press may delete the widget, for instance by ending the
    // dialog. The release is then not sent.
    QPointer<QWidget> target = d.dlg->focusWidget();
    if (!target) target = d.dlg.data();
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
    if (!target) return;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &release);
}

}  // namespace

bool pressKey(int32_t dialog, int32_t key) {
    DialogInst* d = shownDialog(dialog, "pressKey");
    if (!d) return false;
    // The texts are those the X11 keyboard gives with the keys.
    switch (key) {
    // Enter reaches the default button, set in buildDialog, unless the focused control takes the
    // key itself.
    case KeyEnter: sendKey(*d, Qt::Key_Return, QStringLiteral("\r")); return true;
    case KeyEscape: sendKey(*d, Qt::Key_Escape, QStringLiteral("\x1b")); return true;
    case KeyDelete: sendKey(*d, Qt::Key_Delete, QStringLiteral("\x7f")); return true;
    case KeyBackspace: sendKey(*d, Qt::Key_Backspace, QStringLiteral("\b")); return true;
    case KeyTab: sendKey(*d, Qt::Key_Tab, QStringLiteral("\t")); return true;
    case KeyBacktab: sendKey(*d, Qt::Key_Backtab, QString(), Qt::ShiftModifier); return true;
    default: fail("pressKey: no key " + std::to_string(key)); return false;
    }
}

bool typeKeys(int32_t dialog, std::string_view text) {
    DialogInst* d = shownDialog(dialog, "typeKeys");
    if (!d) return false;
    const QString q = toQ(text);
    for (QChar c : q) {
        if (!d->dlg) return false;
        // Letters are sent with the upper-case key code, as Qt numbers letter keys, while the
        // event text keeps the typed case.
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        sendKey(*d, key, QString(c));
    }
    return true;
}

int32_t inputField(int32_t dialog) {
    DialogInst* d = loadedDialog(dialog);
    if (!d || !d->dlg || !d->dlg->focusWidget()) return 0;
    DialogInst* holder = nullptr;
    int32_t fieldId = 0;
    // The field holding keyboard focus; 0 when the focus is outside this dialog or on a widget
    // that is not a field.
    return locate(d->dlg->focusWidget(), holder, fieldId) && holder == d ? fieldId : 0;
}

bool dialogLoaded(int32_t dialog) { return loadedDialog(dialog) != nullptr; }

bool dialogShown(int32_t dialog) {
    DialogInst* d = loadedDialog(dialog);
    return d && d->dlg && d->dlg->isVisible();
}

std::string dialogTitle(int32_t dialog) {
    int32_t page = 0;
    DialogInst* d = loadedDialog(dialog, &page);
    if (!d) return {};
    // A tab page gives its own title, the dialog's own page the caption.
    for (const PageRec& p : d->pages)
        if (p.id == page) return p.tabs ? p.title : d->title;
    return {};
}

std::string fieldText(int32_t dialog, int32_t fieldId) {
    int32_t page = 0;
    DialogInst* d = loadedDialog(dialog, &page);
    FieldRec* f = d ? findField(*d, page, fieldId) : nullptr;
    return f ? fromQ(fieldQText(*f)) : std::string();
}

int32_t fieldState(int32_t dialog, int32_t fieldId) {
    int32_t page = 0;
    DialogInst* d = loadedDialog(dialog, &page);
    FieldRec* f = d ? findField(*d, page, fieldId) : nullptr;
    // -1 when the dialog or field cannot be found.
    return f ? f->state : -1;
}

bool progressBar(int32_t dialog, int32_t fieldId, int32_t& min, int32_t& max, int32_t& value) {
    int32_t page = 0;
    DialogInst* d = loadedDialog(dialog, &page);
    FieldRec* f = d ? findField(*d, page, fieldId) : nullptr;
    auto* p = f ? qobject_cast<QProgressBar*>(f->widget) : nullptr;
    if (!p) return false;
    min = p->minimum();
    max = p->maximum();
    value = p->value();
    return true;
}

// Lists, for each page, shown controls reaching outside the page's minimum size and pairs of shown
// controls that overlap. Group boxes are checked for reach but not for overlap, since they frame
// other controls. Hidden fields are left out.
std::vector<std::string> layoutProblems(int32_t dialog) {
    std::vector<std::string> problems;
    DialogInst* d = loadedDialog(dialog);
    if (!d) return problems;
    auto name = [](const FieldRec& f) {
        std::string n = kindName(f.desc.kind);
        if (f.desc.id != 0) n += " " + std::to_string(f.desc.id);
        if (!f.desc.label.empty()) n += " \"" + f.desc.label + "\"";
        return n;
    };
    for (const PageRec& p : d->pages) {
        if (!p.widget) continue;
        // The page's minimum size is the size buildPage gave it.
        QRect area(QPoint(0, 0), p.widget->minimumSize());
        std::vector<const FieldRec*> shown;
        for (const auto& f : d->fields)
            if (f->page == p.id && f->state != FieldHidden) shown.push_back(f.get());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            QRect a = shown[i]->widget->geometry();
            if (!area.contains(a))
                problems.push_back("page " + std::to_string(p.id) + ": " + name(*shown[i]) + " reaches outside the page");
            if (shown[i]->desc.kind == CtlGroupBox) continue;
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                if (shown[j]->desc.kind == CtlGroupBox) continue;
                if (a.intersects(shown[j]->widget->geometry()))
                    problems.push_back("page " + std::to_string(p.id) + ": " + name(*shown[i]) + " overlaps " +
                                       name(*shown[j]));
            }
        }
    }
    return problems;
}

bool renderDialog(int32_t dialog, const std::string& pngFile) {
    DialogInst* d = loadedDialog(dialog);
    if (!d || !d->dlg) return false;
    // When the id is a tab page, that tab is brought to the front first, so that the picture shows
    // it.
    for (const PageRec& p : d->pages)
        if (p.id == dialog && p.tabs) p.tabs->setCurrentWidget(p.widget);
    // Polishing applies the style before the grab, so the picture matches what is shown on screen.
    d->dlg->ensurePolished();
    // Renders the dialog, shown or not, into a PNG file and gives whether the file was saved.
    return d->dlg->grab().save(QString::fromStdString(pngFile), "PNG");
}

}  // namespace test
}  // namespace kit
