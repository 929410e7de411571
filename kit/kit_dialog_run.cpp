// Showing dialogs: the selection, placing on the screen, the modal run and its scripted answers, hiding.
#include "kit/kit_resdialog.h"

#include <QAbstractSpinBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <map>

#include "kit/kit_app.h"
#include "kit/kit_detail.h"
#include "kit/kit_dialog_impl.h"
#include "kit/kit_test.h"

namespace kit {
namespace detail {

// ---- showing ---------------------------------------------------------------------------

bool isButton(const FieldRec* f) { return f && f->desc.kind == CtlPushButton; }

namespace {

// When each dialog was last shown semi-modeless (a count of such showings):
// the one shown last is the one whose loop runs innermost.
uint64_t g_semiShown = 0;
std::map<int32_t, uint64_t> g_semiShownAt;

KitRect rectOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

void placeDialog(KitDialog* w, int32_t x, int32_t y) {
    QRect scr = availableScreen();
    QSize sz = w->frameGeometry().size().expandedTo(w->size());
    // Only the coordinate left to the kit is centred: a place the program
    // gives in one direction holds (a dialog kept beside the plots it updates).
    // Centred over the window the program works in (the well-log window's
    // dialogs over it), else over the main window.
    QRect over = scr;
    if (QMainWindow* m = window(KitWindowCurrent()); m && m->isVisible()) over = m->frameGeometry();
    else if (QMainWindow* m0 = window(0); m0 && m0->isVisible()) over = m0->frameGeometry();
    if (x < 0) x = over.x() + (over.width() - sz.width()) / 2;
    if (y < 0) y = over.y() + (over.height() - sz.height()) / 2;
    // A position kept from a larger screen must not put the dialog out of reach.
    x = std::clamp(x, scr.left(), std::max(scr.left(), scr.right() + 1 - sz.width()));
    y = std::clamp(y, scr.top(), std::max(scr.top(), scr.bottom() + 1 - sz.height()));
    w->move(x, y);
}

// The exit code that pressing `button` in a modal dialog gives; 2 (the
// frame's close) when the button cannot be pressed.
int32_t pressable(DialogInst& d, int32_t button) {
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
    return r == 0 ? 2 : r;
}

// A modal dialog stands over the window the user works in, a modeless
// dialog too, and that window takes the input back when it closes; the
// dialog's own parent is the main window, which would take it otherwise.
// Gives the caption of the window it stands over.
std::string standOver(KitDialog* w) {
    QWidget* over = haveGui() ? promptParent() : nullptr;
    if (over && over != w && over->windowHandle()) {
        w->winId();
        if (QWindow* h = w->windowHandle()) h->setTransientParent(over->windowHandle());
    }
    QWindow* h = w->windowHandle();
    return h && h->transientParent() ? fromQ(h->transientParent()->title()) : std::string();
}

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
            if (a.id != 0 && a.id != d.id) {
                fail("the dialog answer queued is for dialog " + std::to_string(a.id) + ", but the program shows " +
                     dialogName(d));
            } else if (test::live() && haveGui()) {
                code = runLive(d, a);
            } else {
                applyEdits(d, a.edits);
                code = pressable(d, a.code);
            }
        }
        setLastPromptExit(code);
    } else if (haveGui()) {
        w->modalRun = true;
        int r = w->exec();
        w->modalRun = false;
        code = r == 0 ? 2 : r;
    } else {
        std::fprintf(stderr, "%s: no window system for the dialog\n", d.title.c_str());
    }
    d.shownType = 0;
    d.currentField = 0;
    if (g_res.current == d.id) setDialogPos(w->x(), w->y());
    return code;
}

}  // namespace

int32_t waitingDialog() {
    int32_t dialog = 0;
    uint64_t last = 0;
    for (const auto& [id, d] : g_res.loaded) {
        if (d->shownType != DlgSemiModeless || !d->dlg || !d->dlg->isVisible()) continue;
        const auto at = g_semiShownAt.find(id);
        const uint64_t shown = at != g_semiShownAt.end() ? at->second : 0;
        if (dialog == 0 || shown > last) {
            dialog = id;
            last = shown;
        }
    }
    return dialog;
}

}  // namespace detail

using namespace detail;

// ---- selecting and showing ---------------------------------------------------------------------

void WDialogSelect(int32_t id) {
    if (!detail::onWindowThread(__func__)) return;
    int32_t page = 0;
    DialogInst* d = loadedDialog(id, &page);
    if (!d) return;
    g_res.current = d->id;
    g_res.currentPage = page;
    if (d->dlg && d->dlg->isVisible()) setDialogPos(d->dlg->x(), d->dlg->y());
}

int32_t KitDialogCurrent() {
    if (!detail::onWindowThread(__func__)) return 0;
    return current() ? g_res.currentPage : 0;
}

KitRect KitScreenArea() {
    if (!detail::onWindowThread(__func__)) return {};
    return haveGui() ? rectOf(availableScreen()) : KitRect{};
}

KitRect KitWindowFrame(int32_t win) {
    if (!detail::onWindowThread(__func__)) return {};
    QMainWindow* m = window(win);
    return m && m->isVisible() ? rectOf(m->frameGeometry()) : KitRect{};
}

KitRect KitWindowDrawingArea(int32_t win) {
    if (!detail::onWindowThread(__func__)) return {};
    QWidget* c = canvas(win);
    if (!c || !c->isVisible()) return {};
    return rectOf(QRect(c->mapToGlobal(QPoint(0, 0)), c->size()));
}

KitRect KitDialogFrame() {
    if (!detail::onWindowThread(__func__)) return {};
    DialogInst* d = current();
    if (!d || !d->dlg) return {};
    KitDialog* w = d->dlg;
    if (w->isVisible()) return rectOf(w->frameGeometry());
    // Room for a border and a title bar until the window system has framed it.
    const QRect f = w->frameGeometry();
    return {f.x(), f.y(), std::max(f.width(), w->width() + 8), std::max(f.height(), w->height() + 32)};
}


void WDialogShow(int32_t x, int32_t y, int32_t focusField, int32_t type) {
    if (!onWindowThread("a resource dialog")) {
        if (type == DlgModal) setDialogExit(2);
        return;
    }
    DialogInst* d = current();
    if (!d || !d->dlg) {
        misuse("WDialogShow: no dialog is loaded and selected");
        if (type == DlgModal) setDialogExit(2);
        return;
    }
    KitDialog* w = d->dlg;
    // A dialog stays above the window it works for (the well-log window's
    // over it), where another window of the program cannot hide it.
    if (QMainWindow* m = window(KitWindowCurrent()); m && m->isVisible() && w->parentWidget() != m) w->setParent(m, w->windowFlags());
    {
        Quiet q;
        placeDialog(w, x, y);
        d->currentField = 0;
        if (focusField != 0) {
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
    d->shownType = type == DlgSemiModeless ? DlgSemiModeless : DlgModeless;
    if (type == DlgSemiModeless) g_semiShownAt[d->id] = ++g_semiShown;
    w->show();
    // The offscreen window system has no stacking to change and says so.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
    // A dialog that waits for the user takes the keyboard, so that Escape and
    // Enter reach it at once even where no window manager hands focus over;
    // so does one whose Escape presses a button.
    if (d->shownType == DlgSemiModeless || d->escapeButton != 0) w->activateWindow();
    setDialogPos(w->x(), w->y());
}

void WDialogHide() {
    if (!detail::onWindowThread(__func__)) return;
    DialogInst* d = current();
    if (!d || !d->dlg) return;
    Quiet q;
    if (d->dlg->isVisible()) setDialogPos(d->dlg->x(), d->dlg->y());
    d->dlg->hide();
    d->shownType = 0;
    d->currentField = 0;
}

void WDialogTitle(std::string_view title) {
    if (!detail::onWindowThread(__func__)) return;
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

}  // namespace kit
