// Loaded dialogs: their registry and lookups, the dialog window, the user's input, building, unloading.
#include "kit/kit_resdialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <climits>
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

// Builds Qt dialogs from registered dialog descriptions, keeps the loaded ones in g_res keyed by
// dialog id, and turns what the user does in them into messages for the program's queue.
// WDialogLoad finds the description, destroys any earlier instance of that id, and buildDialog
// lays out pages and controls through buildPage and makeControl, each control getting a FieldRec
// that ties its description, page and widget together. Focus moves, ticks, choices and button
// presses find their dialog and field and go out as MsgFieldChanged or MsgPushButton, except while
// a Quiet guard lives or a modal run is under way. g_res holds the registry, the loaded dialogs,
// the selection and the counters all of this shares.
ResState g_res;

// Names a control kind for misuse messages; a kind not listed reads as "control".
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


// The selected dialog, found by g_res.current in the loaded map; nullptr when no loaded dialog has
// that id, as after an unload of the selected one.
DialogInst* current() {
    auto it = g_res.loaded.find(g_res.current);
    return it == g_res.loaded.end() ? nullptr : it->second.get();
}

// The title is the caption as stored, trailing blanks included, e.g. dialog 12 "Options  ".
std::string dialogName(const DialogInst& d) { return "dialog " + std::to_string(d.id) + " \"" + d.title + "\""; }

// The byte count is passed explicitly, so a NUL inside the text is kept.
std::string fromQ(const QString& s) {
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), std::size_t(b.size()));
}

// Outside test mode a misuse is dropped silently and the caller goes on with its own fallback,
// usually returning nullptr or nothing.
void misuse(const std::string& what) {
    if (test::enabled()) fail(what);
}

// ---- quiet changes ----------------------------------------------------------------

Quiet::Quiet() { ++g_res.quiet; }
// Guards nest: the count falls to 0 only when the outermost guard ends, and quiet() stays true
// while any guard lives.
Quiet::~Quiet() { --g_res.quiet; }
bool quiet() { return g_res.quiet > 0; }

// ---- messages ------------------------------------------------------------------------

bool messagesLive(const DialogInst& d) {
    // A modal run answers through done() instead of messages, so only a dialog shown modeless or
    // semi-modeless, with its window present and not inside a modal run, posts anything.
    return (d.shownType == DlgModeless || d.shownType == DlgSemiModeless) && d.dlg && !d.dlg->modalRun;
}

// Layout of the message: value1 the field left, value2 the field entered, value3 the dialog id, x
// and y the grid cells (0 for fields that are no grid).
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

// Field 0 stands for no field; findField prefers the dialog's own page but falls back to a field
// of that id on any page.
int32_t cellOf(DialogInst& d, int32_t fieldId) {
    if (fieldId == 0) return 0;
    FieldRec* f = findField(d, d.id, fieldId);
    return (f && f->desc.kind == CtlGrid) ? gridCurrentCell(*f) : 0;
}

}  // namespace

// The current field is updated even when no message can go out, so the next move reports the right
// field left; moving from field 3 to 5 posts value1 3, value2 5.
void enterField(DialogInst& d, int32_t fieldId) {
    if (d.currentField == fieldId) return;
    int32_t left = d.currentField;
    d.currentField = fieldId;
    postFieldChange(d, left, fieldId, cellOf(d, left), cellOf(d, fieldId));
}

// ---- the dialog window --------------------------------------------------------------

KitDialog::KitDialog(DialogInst* i, QWidget* parent) : QDialog(parent), inst(i) {
    // Removes the frame's context-help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

// A modal run ends with code 2. Otherwise the frame stays open and the program's loop decides: the
// message carries minus the dialog id as its window, so dialog 40 posts win -40.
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
// gets the close request and decides. One with an escape button (the Cancel
// of a progress dialog, which only a push button reaches) has it pressed.
void KitDialog::reject() {
    // In a modal run Escape ends it like closing the frame, with code 2.
    if (modalRun) {
        done(2);
        return;
    }
    // The escape button is pressed only when it exists, is a push button and is enabled; otherwise
    // close() goes through closeEvent above.
    if (inst && inst->escapeButton != 0) {
        FieldRec* f = findField(*inst, inst->id, inst->escapeButton);
        if (isButton(f) && f->state == FieldEnabled) {
            static_cast<QPushButton*>(f->widget)->click();
            return;
        }
    }
    close();
}

void KitDialog::moveEvent(QMoveEvent* e) {
    QDialog::moveEvent(e);
    // Only the selected, visible dialog records its position, so moves of a hidden or unselected
    // dialog leave KitDialogInfo(6) and (7) alone.
    if (inst && g_res.current == inst->id && isVisible()) setDialogPos(x(), y());
}

// Accepts a dialog id or a tab page id; either way *page gets the id asked for. pages[0] of each
// dialog is the dialog itself, so the first lookup already covers dialog ids; a page id shared by
// two dialogs finds the one with the lower dialog id.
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

// Field ids may repeat across pages: an exact page match wins, else the first field of that id on
// any page; nullptr for 0 or an unknown id.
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

// An empty kinds list accepts any kind. Each of the three failures is reported through misuse and
// gives nullptr; the search starts on g_res.currentPage.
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

// ---- user input ----------------------------------------------------------------------

// The field (and dialog) a widget belongs to.
bool locate(QObject* o, DialogInst*& d, int32_t& fieldId) {
    // The nearest kitField property on the way up wins, and the walk stops at the first KitDialog;
    // false when that dialog's instance is already gone. fieldId stays 0 for untagged widgets such
    // as labels and buttons.
    d = nullptr;
    fieldId = 0;
    for (QObject* p = o; p; p = p->parent()) {
        if (fieldId == 0) {
            QVariant v = p->property("kitField");
            if (v.isValid()) fieldId = v.toInt();
        }
        if (auto* kd = dynamic_cast<KitDialog*>(p)) {
            d = kd->inst;
            return d != nullptr;
        }
    }
    return false;
}

namespace {

// Follows the input focus as the user moves it (mouse, tab keys, shortcuts);
// focus given by the window system or the program is no move of the user's.
class FocusWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Only focus the user moved counts; the filter always returns false so the widget still
        // receives the event.
        if (e->type() != QEvent::FocusIn || quiet()) return false;
        Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        if (r != Qt::MouseFocusReason && r != Qt::TabFocusReason && r != Qt::BacktabFocusReason &&
            r != Qt::ShortcutFocusReason)
            return false;
        DialogInst* d = nullptr;
        int32_t fieldId = 0;
        if (locate(o, d, fieldId)) enterField(*d, fieldId);
        return false;
    }
};

void watchFocus() {
    // One filter for the whole application, installed once and owned by the application object;
    // nothing happens before the application exists.
    if (g_res.focusWatch || !QCoreApplication::instance()) return;
    g_res.focusWatch = new FocusWatch(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_res.focusWatch);
}

// A cell still being typed into holds what the user sees: it goes into the
// grid before the button's action reads the grid.
void commitEdits(DialogInst& d) {
    // Open cell editors are line edits inside the view's viewport; committing each visible one
    // through the delegate stores its text in the model before the button's action reads it.
    for (auto& f : d.fields) {
        if (f->desc.kind != CtlGrid) continue;
        auto* view = static_cast<QAbstractItemView*>(f->widget);
        const QList<QLineEdit*> editors = view->viewport()->findChildren<QLineEdit*>();
        for (QLineEdit* e : editors)
            if (e->isVisible()) Q_EMIT view->itemDelegate()->commitData(e);
    }
}

// Edits are committed before either path. In a modal run the button's id becomes the run's result
// code.
void onButton(DialogInst* d, int32_t id) {
    if (!d || !d->dlg) return;
    commitEdits(*d);
    if (d->dlg->modalRun) {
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
    // When the changed field is not the current one, enterField first posts the move: ticking box
    // 7 while in field 3 posts (3, 7) and then (7, 7), both with cells 0.
    if (!d || quiet()) return;
    enterField(*d, id);
    postFieldChange(*d, id, id, 0, 0);
}

}  // namespace

// ---- building --------------------------------------------------------------------------

void applyState(FieldRec& f, int32_t state) {
    // The state is stored even when the field has no widget.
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

namespace {

// A dialog's drawing area: a canvas of its own, shown as a window shows its
// canvas. The canvas is known to the drawing layer by a number no window
// has, so that selecting the area is selecting a window.
class DrawingArea : public QWidget {
public:
    // The repaint hook lets drawings into the canvas refresh the widget; the opaque attribute fits
    // because the image covers the whole area.
    DrawingArea(QSize size, QWidget* parent) : QWidget(parent), key_(nextKey()) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        Canvas& c = WindowCanvas(key_);
        c.resize(size.width(), size.height());
        c.set_repaint([this] { update(); });
    }
    // When the drawing layer has this area selected, the selection goes back to the current window
    // before the canvas is dropped, so later drawing never reaches a dropped canvas.
    ~DrawingArea() override {
        if (DrawSelectedWindow() == key_) DrawSelectWindow(KitWindowCurrent());
        DropWindowCanvas(key_);
    }
    int key() const { return key_; }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.drawImage(e->rect(), WindowCanvas(key_).image(), e->rect());
    }
    void resizeEvent(QResizeEvent*) override { WindowCanvas(key_).resize(width(), height()); }

private:
    // Windows are numbered from 0 up; drawing areas from -1 down.
    static int nextKey() { return --g_res.lastDrawing; }
    // Negative and unique for the run, since the counter only counts down.
    int key_;
};

constexpr QSize kDrawingSize(400, 320);

// Grids, texts, lists and drawing areas get fixed sizes; fields and buttons get a minimum width,
// so a button hinted at 70 x 30 comes out 84 x 30. Never smaller than 1 x 1.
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
    return s.expandedTo(QSize(1, 1));
}

QWidget* buildPage(DialogInst& d, const DialogResource& res, QWidget* parent, QSize& size, int depth);

QWidget* makeControl(DialogInst& d, FieldRec& f, QWidget* page, std::map<int32_t, QButtonGroup*>& groups,
                     int depth) {
    const DialogControl& c = f.desc;
    int32_t id = c.id;
    DialogInst* dp = &d;
    QWidget* w = nullptr;
    switch (c.kind) {
    case CtlLabel: {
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
        // Without a usable range (min not below max) the whole int range is allowed.
        if (c.min < c.max) s->setRange(c.min, c.max);
        else s->setRange(INT_MIN, INT_MAX);
        double v = 0;
        // The parsed value is clamped into int range before conversion, so a huge number cannot
        // overflow.
        if (parseNumber(c.label, v)) s->setValue(int(std::clamp(v, double(INT_MIN), double(INT_MAX))));
        s->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        w = s;
        break;
    }
    case CtlCheckBox: {
        auto* b = new QCheckBox(toQ(c.label), page);
        b->setChecked(c.checked);
        QObject::connect(b, &QCheckBox::toggled, b, [dp, id](bool) { onChanged(dp, id); });
        w = b;
        break;
    }
    case CtlRadio: {
        auto* b = new QRadioButton(toQ(c.label), page);
        // Radio buttons share a group by group number within one page, since the map belongs to
        // buildPage.
        QButtonGroup*& g = groups[c.group];
        if (!g) {
            g = new QButtonGroup(page);
            g->setExclusive(true);
        }
        g->addButton(b);
        b->setChecked(c.checked);
        QObject::connect(b, &QRadioButton::toggled, b, [dp, id](bool on) {
            if (on) onChanged(dp, id);
        });
        w = b;
        break;
    }
    case CtlPushButton: {
        auto* b = new QPushButton(toQ(c.label), page);
        // Without auto-default a focused button does not take over Enter; the dialog's one default
        // is chosen in buildDialog.
        b->setAutoDefault(false);
        b->setDefault(false);
        QObject::connect(b, &QPushButton::clicked, b, [dp, id] { onButton(dp, id); });
        w = b;
        break;
    }
    case CtlProgressBar: {
        auto* p = new QProgressBar(page);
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
            // A page that contains itself would recurse without end; the depth check refuses tab
            // pages inside a page built at depth 5 or deeper.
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
            // An index, not a pointer: building the page may push further pages and move the
            // vector's elements.
            std::size_t at = d.pages.size() - 1;
            QWidget* pw = buildPage(d, it->second, tabs, ps, depth + 1);
            d.pages[at].widget = pw;
            tabs->addTab(pw, toQ(trimRight(pr.title)));
            largest = largest.expandedTo(ps);
        }
        // Room for the largest page under the tab bar.
        tabs->setMinimumSize(largest.width() + 8, largest.height() + tabs->tabBar()->sizeHint().height() + 8);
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
    // Only controls whose focus counts as entering a field are tagged for locate.
    if (id != 0 && c.kind != CtlLabel && c.kind != CtlPushButton && c.kind != CtlGroupBox &&
        c.kind != CtlProgressBar && c.kind != CtlTab && c.kind != CtlDrawing)
        w->setProperty("kitField", int(id));
    return w;
}

QWidget* buildPage(DialogInst& d, const DialogResource& res, QWidget* parent, QSize& size, int depth) {
    auto* page = new QWidget(parent);
    int32_t pageId = res.id;
    std::map<int32_t, QButtonGroup*> groups;
    std::vector<std::pair<QWidget*, const DialogControl*>> flow, buttons;
    QRect bounds;
    // Group boxes first, so that they lie under the controls they frame.
    std::vector<const DialogControl*> order;
    for (const auto& c : res.controls)
        if (c.kind == CtlGroupBox) order.push_back(&c);
    for (const auto& c : res.controls)
        if (c.kind != CtlGroupBox) order.push_back(&c);
    // Each record goes into d.fields before its widget is made, so a tab control's page fields
    // follow it in the list.
    for (const DialogControl* c : order) {
        auto rec = std::make_unique<FieldRec>();
        rec->desc = *c;
        rec->page = pageId;
        FieldRec* f = rec.get();
        d.fields.push_back(std::move(rec));
        f->widget = makeControl(d, *f, page, groups, depth);
        QSize nat = naturalSize(f->widget, *c);
        QSize sz(c->width > 0 ? c->width : nat.width(), c->height > 0 ? c->height : nat.height());
        f->widget->resize(sz);
        // A fixed position needs both coordinates; otherwise the control joins the column, or the
        // button row.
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
    // right() is the last pixel, so a control ending at pixel 399 gives a width of 410, a 10-pixel
    // margin; an empty page gets 120 x 60. A size in the description overrides either.
    QSize fit = bounds.isValid() ? QSize(bounds.right() + 11, bounds.bottom() + 11) : QSize(120, 60);
    size = QSize(res.width > 0 ? res.width : fit.width(), res.height > 0 ? res.height : fit.height());
    page->setMinimumSize(size);
    page->resize(size);
    return page;
}

}  // namespace

// The dialog as wide as its controls, or wider where the frame needs it to
// show the caption whole; the controls stay together in the middle.
void fitCaption(DialogInst& d) {
    // Fixed size, so the user cannot resize it; e.g. a 300-wide page under a caption needing 380
    // gives a 380-wide dialog with the page at x 40.
    KitDialog* w = d.dlg;
    QWidget* page = d.pages.empty() ? nullptr : d.pages[0].widget;
    if (!w || !page) return;
    const int width = std::max(page->width(), captionWidth(w->windowTitle()));
    w->setFixedSize(width, page->height());
    page->move((width - page->width()) / 2, 0);
}

namespace {

// Built under Quiet so the initial ticks and choices post nothing. pages[0] is the dialog itself,
// so its own fields carry the dialog id as their page.
void buildDialog(DialogInst& d, const DialogResource& res) {
    Quiet q;
    watchFocus();
    auto* dlg = new KitDialog(&d, window(0));
    d.dlg = dlg;
    d.title = res.caption;
    dlg->setWindowTitle(toQ(trimRight(res.caption)));
    PageRec self;
    self.id = res.id;
    d.pages.push_back(self);
    QSize size;
    QWidget* page = buildPage(d, res, dlg, size, 0);
    d.pages[0].widget = page;
    fitCaption(d);
    // Enter presses OK, modal or not, wherever the control holding the input
    // does not take the key itself (a cell being edited takes it to end the edit);
    // in a dialog that asks yes or no, and has no OK, it presses Yes.
    FieldRec* ok = findField(d, d.id, 1);
    // Field 1 is taken as OK; failing a push button there, field 6 as Yes.
    if (!ok || ok->desc.kind != CtlPushButton) ok = findField(d, d.id, 6);
    if (ok && ok->desc.kind == CtlPushButton) static_cast<QPushButton*>(ok->widget)->setDefault(true);
}

// inst is cleared first, so events raised while the window hides or is deleted find no instance;
// deleting it also runs the destructors of its drawing areas.
void destroy(std::unique_ptr<DialogInst>& d) {
    if (!d) return;
    Quiet q;
    if (d->dlg) {
        d->dlg->inst = nullptr;
        d->dlg->hide();
        delete d->dlg.data();
    }
    d.reset();
}

}  // namespace

// Also clears the selection, as no loaded dialog is left to select.
void unloadAllDialogs() {
    for (auto& [id, d] : g_res.loaded) destroy(d);
    g_res.loaded.clear();
    g_res.current = 0;
    g_res.currentPage = 0;
}

}  // namespace detail

using namespace detail;

// ---- registry ------------------------------------------------------------------------------

void KitRegisterDialog(const DialogResource& dialog) {
    // Replaces any description under the same id; the change shows at the next WDialogLoad of that
    // id.
    if (!detail::onWindowThread(__func__)) return;
    g_res.registry[dialog.id] = dialog;
}

// ---- loading and unloading -------------------------------------------------------------------

void WDialogLoad(int32_t id) {
    // The registry is checked before the GUI, so an unregistered id is reported in test mode even
    // without windows. Loading again builds a fresh dialog, dropping what the user entered, and
    // selects it and its own page.
    if (!detail::onWindowThread(__func__)) return;
    auto it = g_res.registry.find(id);
    if (it == g_res.registry.end()) {
        misuse("WDialogLoad: dialog " + std::to_string(id) + " is not registered");
        return;
    }
    if (!haveGui()) return;
    auto& slot = g_res.loaded[id];
    destroy(slot);
    slot = std::make_unique<DialogInst>();
    slot->id = id;
    slot->escapeButton = it->second.escapeButton;
    buildDialog(*slot, it->second);
    g_res.current = id;
    g_res.currentPage = id;
}

void WDialogUnload(int32_t id) {
    if (!detail::onWindowThread(__func__)) return;
    // 0 means the selected dialog; a tab page id unloads the whole dialog holding it. The
    // selection is cleared only when it was that dialog.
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

// ---- drawing areas ----------------------------------------------------------------------------

bool WDialogSelectDrawing(int32_t fieldId) {
    // Points the drawing layer at the area's negative key, so the following drawing goes into the
    // area's canvas; false when the field is no drawing area.
    if (!detail::onWindowThread(__func__)) return false;
    FieldRec* f = currentField(fieldId, "WDialogSelectDrawing", {CtlDrawing});
    auto* area = f ? dynamic_cast<DrawingArea*>(f->widget) : nullptr;
    if (!area) return false;
    DrawSelectWindow(area->key());
    return true;
}

}  // namespace kit
