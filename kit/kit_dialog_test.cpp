// Test hooks on loaded dialogs: the user's edits of scripted answers and tests, what a dialog shows.
#include "kit/kit_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>

#include "kit/kit_detail.h"
#include "kit/kit_dialog_impl.h"

namespace kit {
namespace detail {
namespace {

// ---- the user's edits, for scripted answers and the test hooks -------------------------

bool typeInto(DialogInst& d, FieldRec& f, std::string_view text) {
    // Enters the field first, then sets the text in the way the widget's type takes it. A line
    // edit takes it as given, a plain text edit takes it through toDisplay, and an integer spin
    // box takes it as a parsed whole number. Any other kind fails the test and gives false, with
    // the widget untouched.
    enterField(d, f.desc.id);
    QWidget* w = f.widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(toQ(text));
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        t->setPlainText(toDisplay(text));
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        double v = 0;
        // The text must parse as a number that is whole and within the box's range. With a range
        // of 0..10, "7" sets 7, while "7.5", "11" or "x" fail the test and leave the value as it
        // was.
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
    // Only the typing kinds (Type and TypeCell) also refuse a read-only field. userField has
    // already failed the test for a dialog that is not loaded or a field that is missing, hidden
    // or disabled, so a null here just gives false.
    FieldRec* f = userField(d.id, e.field, "the scripted edit", nullptr, e.kind == K::Type || e.kind == K::TypeCell);
    if (!f) return false;
    // Fails the test, naming both the field's actual kind and the kind the edit needed, and gives
    // false so each case below can return it directly.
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
        // Clicks only when the box's state differs from the one wanted, so ticking a box that is
        // already ticked sends no click.
        if (b->isChecked() != (e.value != 0)) b->click();
        return true;
    }
    case K::Choose: {
        auto* b = qobject_cast<QRadioButton*>(f->widget);
        if (!b) return wrongKind("radio button");
        enterField(d, e.field);
        // Choosing the radio button that is already checked does nothing; otherwise one click
        // checks it.
        if (!b->isChecked()) b->click();
        return true;
    }
    case K::Pick: {
        enterField(d, e.field);
        if (auto* c = qobject_cast<QComboBox*>(f->widget)) {
            // Items count from 1 in the edit and from 0 in the widget, so item 3 sets index 2.
            // Item 0, or any item above count(), fails the test.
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
        // The grid edit goes through gridEditCell, which writes its reason into why when it
        // refuses the cell or the text. That reason ends the failure message.
        if (f->desc.kind != CtlGrid) return wrongKind("grid");
        std::string why;
        if (!gridEditCell(d, *f, e.column, e.row, e.text, why)) {
            fail("grid " + std::to_string(e.field) + " of " + dialogName(d) + ": " + why);
            return false;
        }
        return true;
    }
    }
    // Reached only for a kind value that none of the cases above names.
    return false;
}


}  // namespace

bool applyEdits(DialogInst& d, const std::vector<test::FieldEdit>& edits) {
    bool ok = true;
    // applyEdit stands before && so it is never short-circuited: every edit is tried even after
    // one fails. The result is false when any of them failed.
    for (const auto& e : edits) ok = applyEdit(d, e) && ok;
    return ok;
}


// Finds the field on the page that loadedDialog reports as the dialog's selected one. It fails the
// test, naming `action`, when the dialog is not loaded or lacks the field. It also fails when the
// field is hidden, disabled or, for typing, read-only. inst receives the dialog once it is found,
// even if the field check then fails.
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

}  // namespace detail

using namespace detail;

// ---- test hooks -------------------------------------------------------------------------------

namespace test {

// Builders of scripted edits for answers and for the hooks below. Each builder fills only the
// members that applyEdit reads for its kind.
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

// A radio button is named by its own field id; choosing it means checking it.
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
    // Both failures name the hook given in `action`, so a test log shows which call met a dialog
    // that is not loaded or not shown modeless.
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
    // typing is false: a read-only state does not stop a press, while hidden and disabled buttons
    // are refused by userField.
    FieldRec* f = userField(dialog, button, "pressButton", nullptr, false);
    if (!f) return false;
    if (!isButton(f)) {
        fail("pressButton: field " + std::to_string(button) + " of " + dialogName(*d) + " is a " +
             kindName(f->desc.kind));
        return false;
    }
    // The click takes the input out of the field it was in, to the button.
    enterField(*d, 0);
    // Focus moves to the button, for a mouse reason, before the click.
    f->widget->setFocus(Qt::MouseFocusReason);
    static_cast<QPushButton*>(f->widget)->click();
    return true;
}

bool focusField(int32_t dialog, int32_t fieldId) {
    DialogInst* d = shownDialog(dialog, "focusField");
    // Both checks run before the input moves, so a missing, hidden or disabled field fails and
    // leaves the input where it was.
    if (!d || !userField(dialog, fieldId, "focusField", nullptr, false)) return false;
    enterField(*d, fieldId);
    return true;
}

bool leaveField(int32_t dialog) {
    DialogInst* d = shownDialog(dialog, "leaveField");
    if (!d) return false;
    // Entering field 0 takes the input out of whichever field held it. pressButton and editField
    // use the same step.
    enterField(*d, 0);
    return true;
}

bool editField(int32_t dialog, int32_t fieldId, std::string_view text) {
    DialogInst* d = shownDialog(dialog, "editField");
    // The text is typed through the same path as scripted answers; field 0 is then entered, so the
    // field is left once the text is in.
    if (!d || !applyEdit(*d, typed(fieldId, text))) return false;
    enterField(*d, 0);
    return true;
}

bool clickCheckBox(int32_t dialog, int32_t fieldId) {
    DialogInst* d = shownDialog(dialog, "clickCheckBox");
    if (!d) return false;
    FieldRec* f = userField(dialog, fieldId, "clickCheckBox", nullptr, false);
    if (!f) return false;
    auto* b = qobject_cast<QCheckBox*>(f->widget);
    // The wanted state is the opposite of the current one, so applyEdit always clicks. A field
    // that is no check box gives false before any edit is made.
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
    // A field that is no grid never reaches gridPickCell, so why stays empty and the message says
    // "not a grid".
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
    // The key goes to the focused control, or to the dialog itself when nothing has focus. The
    // press may close and delete the target (Escape ending the dialog, say), so QPointer lets the
    // release be skipped once it is gone.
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
    case KeyEnter: sendKey(*d, Qt::Key_Return, QStringLiteral("\r")); return true;
    case KeyEscape: sendKey(*d, Qt::Key_Escape, QStringLiteral("\x1b")); return true;
    case KeyDelete: sendKey(*d, Qt::Key_Delete, QStringLiteral("\x7f")); return true;
    case KeyBackspace: sendKey(*d, Qt::Key_Backspace, QStringLiteral("\b")); return true;
    case KeyTab: sendKey(*d, Qt::Key_Tab, QStringLiteral("\t")); return true;
    // Backtab is sent with Shift held and with no text.
    case KeyBacktab: sendKey(*d, Qt::Key_Backtab, QString(), Qt::ShiftModifier); return true;
    default: fail("pressKey: no key " + std::to_string(key)); return false;
    }
}

bool typeKeys(int32_t dialog, std::string_view text) {
    DialogInst* d = shownDialog(dialog, "typeKeys");
    if (!d) return false;
    const QString q = toQ(text);
    // Each character is its own press and release. A letter's key code is its upper-case code
    // point, matching Qt's key values (Qt::Key_A for both 'a' and 'A'), while the event text keeps
    // the case typed. If a key ends the dialog and its widget is gone, the rest are not sent and
    // the call gives false.
    for (QChar c : q) {
        if (!d->dlg) return false;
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
    // locate maps the focused widget back to a dialog and field. Focus resting on no field, or on
    // a widget that belongs to another dialog, gives 0.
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
    for (const PageRec& p : d->pages)
        if (p.id == page) return p.tabs ? p.title : d->title;
    return {};
}

std::string fieldText(int32_t dialog, int32_t fieldId) {
    int32_t page = 0;
    DialogInst* d = loadedDialog(dialog, &page);
    FieldRec* f = d ? findField(*d, page, fieldId) : nullptr;
    // Reads the field on the selected page through fieldQText. An unknown dialog or field gives an
    // empty string, the same as an empty field.
    return f ? fromQ(fieldQText(*f)) : std::string();
}

int32_t fieldState(int32_t dialog, int32_t fieldId) {
    int32_t page = 0;
    DialogInst* d = loadedDialog(dialog, &page);
    FieldRec* f = d ? findField(*d, page, fieldId) : nullptr;
    // -1 when the dialog or the field is not found.
    return f ? f->state : -1;
}

bool progressBar(int32_t dialog, int32_t fieldId, int32_t& min, int32_t& max, int32_t& value) {
    int32_t page = 0;
    DialogInst* d = loadedDialog(dialog, &page);
    FieldRec* f = d ? findField(*d, page, fieldId) : nullptr;
    // The outputs are written only for a progress bar; otherwise they keep the caller's values and
    // the result is false.
    auto* p = f ? qobject_cast<QProgressBar*>(f->widget) : nullptr;
    if (!p) return false;
    min = p->minimum();
    max = p->maximum();
    value = p->value();
    return true;
}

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
        // The page's minimum size, placed at (0,0), is the area that each shown field's geometry
        // must lie within.
        QRect area(QPoint(0, 0), p.widget->minimumSize());
        std::vector<const FieldRec*> shown;
        for (const auto& f : d->fields)
            if (f->page == p.id && f->state != FieldHidden) shown.push_back(f.get());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            QRect a = shown[i]->widget->geometry();
            if (!area.contains(a))
                problems.push_back("page " + std::to_string(p.id) + ": " + name(*shown[i]) + " reaches outside the page");
            // A group box is checked against the page edge but never for overlap, since fields lie
            // inside it. Every other pair is tested once, as j starts after i, so two overlapping
            // fields give one problem, not two.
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
    for (const PageRec& p : d->pages)
        if (p.id == dialog && p.tabs) p.tabs->setCurrentWidget(p.widget);
    // The style is applied before grab paints the dialog into a pixmap. The result is whether the
    // PNG file was written.
    d->dlg->ensurePolished();
    return d->dlg->grab().save(QString::fromStdString(pngFile), "PNG");
}

}  // namespace test
}  // namespace kit
