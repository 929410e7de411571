/*
 * Builds the menu bars, toolbars and floating menus of windows from registered resources, and
 * turns picks into MsgCommand messages on the queue. KitRegisterMenu and KitRegisterToolbar store
 * resources by id, and WMenu, installMenu and WMenuToolbar build widgets from them. Each window
 * keeps one enabled and checked state per command id, shared by every menu item and toolbar button
 * with that id. WMenuSetState changes that state and sync pushes it to all those actions. A
 * toolbar takes its states from the window's menu, so it reflects them fully only when the menu is
 * built first.
 */
#include "kit/kit_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

#include <functional>
#include <map>

#include "kit/kit_app.h"
#include "kit/kit_detail.h"
#include "kit/kit_dialog_impl.h"
#include "kit/kit_queue.h"
#include "kit/kit_test.h"

namespace kit {
namespace detail {
namespace {

// Defaults, enabled and unchecked, are what any command without a recorded state gets.
struct CommandState {
    bool enabled = true;
    bool checked = false;
};

// What the kit holds for the menus of one window.
struct WinMenus {
    // Id of the menu resource last built into the window.
    int32_t menu = 0;
    // A QPointer, so it reads null once the toolbar widget is gone.
    QPointer<QToolBar> toolbar;
    // Keyed by command id. buildMenu clears and refills it from the resource.
    std::map<int32_t, CommandState> states;
};

struct MenuState {
    std::map<int32_t, MenuResource> menus;
    std::map<int32_t, ToolbarResource> toolbars;
    std::map<int32_t, WinMenus> windows;
};
// Registering a resource with an id already present replaces the stored copy.
MenuState g_menu;

// The command id stored in an action's data. Separators, and actions with no data, give 0.
int32_t idOf(const QAction* a) { return a && a->data().isValid() ? a->data().toInt() : 0; }

// Null when the window does not exist or its menu widget is not a QMenuBar.
QMenuBar* barOf(int32_t win) {
    QMainWindow* w = window(win);
    return w ? qobject_cast<QMenuBar*>(w->menuWidget()) : nullptr;
}

// Every action of a menu tree, with the widget (menu bar or menu) holding it.
void walk(QWidget* w, const std::function<void(QAction*, QWidget*)>& f) {
    if (!w) return;
    const QList<QAction*> acts = w->actions();
    for (QAction* a : acts) {
        // Depth first: an action that opens a submenu is passed to f before the actions inside
        // that submenu.
        f(a, w);
        if (QMenu* m = a->menu<QMenu*>()) walk(m, f);
    }
}

// menus searches the menu-bar tree and toolbar searches the window's toolbar. Id 0 matches
// nothing, so unnumbered entries are never found. Submenu actions that carry the id are included.
std::vector<QAction*> actionsOf(int32_t win, int32_t id, bool menus, bool toolbar) {
    std::vector<QAction*> found;
    if (id == 0) return found;
    auto take = [&](QAction* a, QWidget*) {
        if (idOf(a) == id && !a->isSeparator()) found.push_back(a);
    };
    if (menus) walk(barOf(win), take);
    auto it = g_menu.windows.find(win);
    if (toolbar && it != g_menu.windows.end() && it->second.toolbar) walk(it->second.toolbar, take);
    return found;
}

// Help texts go to the main window's status bar, over its parts while shown.
// A highlighted item of a window's menus also sends its status tip to the
// window, which shows it in the same place: the tip is the help text too, or
// it would wipe out the text at once. A floating menu has no window above it
// to take its tip, so the help is shown from the highlight itself as well.
void showHelp(const QString& text) {
    QMainWindow* m = window(0);
    if (!m) return;
    // Only a status bar that is a direct child of main window 0 counts. With no main window or no
    // status bar, nothing is shown.
    QStatusBar* bar = m->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar) return;
    if (text.isEmpty()) bar->clearMessage();
    else bar->showMessage(text);
}

void apply(QAction* a, const CommandState& st) {
    a->setEnabled(st.enabled);
    // A submenu action takes only the enabled state.
    if (a->menu<QMenu*>()) return;
    // An item becomes checkable only once it is checked, and then stays checkable, so a plain item
    // that has never been checked shows no check box.
    if (st.checked || a->isCheckable()) {
        a->setCheckable(true);
        a->setChecked(st.checked);
    }
}

// Applies the window's state of a command to every action that bears it.
void sync(int32_t win, int32_t id) {
    auto it = g_menu.windows.find(win);
    if (it == g_menu.windows.end()) return;
    // Looked up with count first, so that syncing an id with no state records no entry.
    CommandState st = it->second.states.count(id) ? it->second.states[id] : CommandState{};
    for (QAction* a : actionsOf(win, id, true, true)) apply(a, st);
}

void onCommand(int32_t win, int32_t id) {
    // The program sets check marks itself; a click only asks for the command.
    sync(win, id);
    Message m;
    m.win = win;
    m.value1 = id;
    KitPostMessage(MsgCommand, m);
}

// Splits "&Open\tCtrl+O" into the text and the shortcut.
void setCaption(QAction* a, const std::string& caption) {
    QString c = toQ(caption);
    // Example: "&Open\tCtrl+O" gives the shortcut "Ctrl+O" and the text "&Open". A caption with no
    // tab becomes the text whole, with no shortcut.
    int tab = c.indexOf(QChar('\t'));
    if (tab >= 0) {
        a->setShortcut(QKeySequence(c.mid(tab + 1).trimmed()));
        c = c.left(tab);
    }
    a->setText(c);
}

// Builds menu entries into a menu bar or menu, before `before` (nullptr: at the
// end). With `win` >= 0 picks queue commands of that window and the initial
// states go into `states`.
void addItems(QWidget* parent, const std::vector<MenuItem>& items, int32_t win,
              std::map<int32_t, CommandState>& states, QAction* before = nullptr) {
    for (const MenuItem& it : items) {
        QString help = toQ(it.help);
        // An entry with no items, id 0 and an empty caption is a separator.
        if (it.items.empty() && it.id == 0 && it.caption.empty()) {
            auto* sep = new QAction(parent);
            sep->setSeparator(true);
            parent->insertAction(before, sep);
            continue;
        }
        CommandState st{!it.disabled, it.checked};
        // The first entry of an id sets its state. Later entries with the same id share that state
        // rather than their own flags.
        if (it.id != 0 && !states.count(it.id)) states[it.id] = st;
        if (!it.items.empty()) {
            auto* sub = new QMenu(parent);
            QAction* a = sub->menuAction();
            setCaption(a, it.caption);
            a->setData(int(it.id));
            a->setStatusTip(help);
            QObject::connect(a, &QAction::hovered, a, [help] { showHelp(help); });
            QObject::connect(sub, &QMenu::aboutToHide, sub, [] { showHelp(QString()); });
            parent->insertAction(before, a);
            // Children are appended at the submenu's end and record their states before the
            // submenu's own state is applied.
            addItems(sub, it.items, win, states);
            apply(a, it.id != 0 ? states[it.id] : st);
            continue;
        }
        auto* a = new QAction(parent);
        setCaption(a, it.caption);
        a->setData(int(it.id));
        a->setStatusTip(help);
        QObject::connect(a, &QAction::hovered, a, [help] { showHelp(help); });
        // Floating menus pass -1 and get no triggered handler: their pick comes from exec or a
        // test answer instead.
        if (win >= 0) {
            int32_t id = it.id;
            QObject::connect(a, &QAction::triggered, a, [win, id] { onCommand(win, id); });
        }
        parent->insertAction(before, a);
        apply(a, it.id != 0 ? states[it.id] : st);
    }
}

// Whether a floating menu offers an enabled command of that id.
bool offers(const std::vector<MenuItem>& items, int32_t id) {
    for (const MenuItem& it : items) {
        if (it.disabled) continue;
        // Disabled entries are skipped along with everything inside them. A submenu counts only
        // through its children, never through its own id.
        if (it.items.empty() ? it.id == id : offers(it.items, id)) return true;
    }
    return false;
}

void buildMenu(int32_t win, const MenuResource& res) {
    QMainWindow* w = window(win);
    if (!w) return;
    WinMenus& wm = g_menu.windows[win];
    wm.menu = res.id;
    // Any state set by WMenuSetState under an earlier menu is dropped here. States restart from
    // the resource's flags.
    wm.states.clear();
    auto* bar = new QMenuBar(w);
    addItems(bar, res.items, win, wm.states);
    w->setMenuBar(bar);
    // Buttons of the toolbar follow the states of the new menu.
    if (wm.toolbar) {
        const QList<QAction*> acts = wm.toolbar->actions();
        for (QAction* a : acts)
            if (idOf(a) != 0) apply(a, wm.states.count(idOf(a)) ? wm.states[idOf(a)] : CommandState{});
    }
}

QColor paletteColour(char c, const ToolbarResource& tb) {
    // The resource's palette is searched first and can override a built-in letter. Its value's low
    // 24 bits become an opaque colour.
    for (const auto& [ch, rgb] : tb.palette)
        if (ch == c) return QColor(QRgb(0xFF000000u | (uint32_t(rgb) & 0xFFFFFFu)));
    switch (c) {
    case 'k': return QColor(0, 0, 0);
    case 'w': return QColor(255, 255, 255);
    case 'r': return QColor(255, 0, 0);
    case 'R': return QColor(128, 0, 0);
    case 'g': return QColor(0, 255, 0);
    case 'G': return QColor(0, 128, 0);
    case 'b': return QColor(0, 0, 255);
    case 'B': return QColor(0, 0, 128);
    case 'y': return QColor(255, 255, 0);
    case 'Y': return QColor(128, 128, 0);
    case 'c': return QColor(0, 255, 255);
    case 'C': return QColor(0, 128, 128);
    case 'm': return QColor(255, 0, 255);
    case 'M': return QColor(128, 0, 128);
    case 's': return QColor(192, 192, 192);
    case 'e': return QColor(128, 128, 128);
    // Any other character, a space for example, leaves that pixel transparent.
    default: return QColor(Qt::transparent);
    }
}

// Each string of icon is one pixel row. Rows and columns past 16 are ignored, and short rows or
// missing rows stay transparent. An empty icon gives a null QIcon.
QIcon toolbarIconOf(const ToolbarButton& b, const ToolbarResource& tb) {
    if (b.icon.empty()) return {};
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < 16 && y < int(b.icon.size()); ++y)
        for (int x = 0; x < 16 && x < int(b.icon[std::size_t(y)].size()); ++x)
            img.setPixelColor(x, y, paletteColour(b.icon[std::size_t(y)][std::size_t(x)], tb));
    return QIcon(QPixmap::fromImage(img));
}

}  // namespace

void installMenu(int32_t win, int32_t menu) {
    auto it = g_menu.menus.find(menu);
    // Unlike WMenu, an unregistered menu id is passed over without a misuse report.
    if (it != g_menu.menus.end()) buildMenu(win, it->second);
}

// Forgets every window's menu state and toolbar pointer. The registered resources and the widgets
// themselves are kept.
void resetMenus() { g_menu.windows.clear(); }

}  // namespace detail

using namespace detail;

void KitRegisterMenu(const MenuResource& menu) {
    if (!detail::onWindowThread(__func__)) return;
    g_menu.menus[menu.id] = menu;
}

void KitRegisterToolbar(const ToolbarResource& toolbar) {
    if (!detail::onWindowThread(__func__)) return;
    g_menu.toolbars[toolbar.id] = toolbar;
}

void WMenu(int32_t menu, int32_t win) {
    if (!detail::onWindowThread(__func__)) return;
    auto it = g_menu.menus.find(menu);
    if (it == g_menu.menus.end()) {
        misuse("WMenu: menu " + std::to_string(menu) + " is not registered");
        return;
    }
    // The menu is built into window win, which must exist; otherwise buildMenu does nothing.
    buildMenu(win, it->second);
}

void WMenuToolbar(int32_t toolbar, int32_t win, int32_t show) {
    if (!detail::onWindowThread(__func__)) return;
    QMainWindow* w = window(win);
    if (!w) return;
    WinMenus& wm = g_menu.windows[win];
    // The old toolbar is always removed, so show 0, or an unregistered toolbar id, leaves the
    // window with no toolbar.
    if (wm.toolbar) {
        w->removeToolBar(wm.toolbar);
        delete wm.toolbar.data();
    }
    if (show == 0) return;
    auto it = g_menu.toolbars.find(toolbar);
    if (it == g_menu.toolbars.end()) {
        misuse("WMenuToolbar: toolbar " + std::to_string(toolbar) + " is not registered");
        return;
    }
    const ToolbarResource& res = it->second;
    auto* tb = new QToolBar(w);
    tb->setMovable(false);
    tb->setFloatable(false);
    tb->setIconSize(QSize(16, 16));
    tb->setContextMenuPolicy(Qt::PreventContextMenu);
    for (const ToolbarButton& b : res.buttons) {
        // Command 0 in a toolbar resource stands for a separator.
        if (b.command == 0) {
            tb->addSeparator();
            continue;
        }
        auto* a = new QAction(toolbarIconOf(b, res), toQ(b.tooltip), tb);
        a->setToolTip(toQ(b.tooltip));
        a->setData(int(b.command));
        int32_t id = b.command;
        QObject::connect(a, &QAction::triggered, a, [win, id] { onCommand(win, id); });
        tb->addAction(a);
        // Buttons start from the menu's state for their id, or from the defaults when the menu
        // lacks that id.
        apply(a, wm.states.count(id) ? wm.states[id] : CommandState{});
    }
    w->addToolBar(Qt::TopToolBarArea, tb);
    wm.toolbar = tb;
}

void WMenuSetState(int32_t id, int32_t what, int32_t value) {
    if (!detail::onWindowThread(__func__)) return;
    int32_t win = KitWindowCurrent();
    auto it = g_menu.windows.find(win);
    // Acts on the current window only. Nothing changes unless that window has menu records and at
    // least one menu item or toolbar button with this id.
    if (it == g_menu.windows.end() || actionsOf(win, id, true, true).empty()) return;
    CommandState& st = it->second.states[id];
    if (what == MenuEnabled) st.enabled = value != 0;
    else if (what == MenuChecked) st.checked = value != 0;
    else return;
    sync(win, id);
}

void WMenuItemInsert(int32_t after, int32_t type, int32_t id, std::string_view caption) {
    if (!detail::onWindowThread(__func__)) return;
    int32_t win = KitWindowCurrent();
    QAction* anchor = nullptr;
    QWidget* holder = nullptr;
    walk(barOf(win), [&](QAction* a, QWidget* w) {
        // The first action with id after, in walk order, is the anchor. The new entry goes right
        // behind it in the same menu, or at the end when the anchor is last.
        if (!anchor && idOf(a) == after && !a->isSeparator()) {
            anchor = a;
            holder = w;
        }
    });
    if (!anchor) return;
    const QList<QAction*> acts = holder->actions();
    QAction* before = nullptr;
    int at = int(acts.indexOf(anchor));
    if (at >= 0 && at + 1 < acts.size()) before = acts[at + 1];
    MenuItem item;
    // Type 2 leaves the item empty, which addItems builds as a separator.
    if (type != 2) {
        item.id = id;
        item.caption = std::string(caption);
    }
    // Passing the window makes the new item post commands. A new id adds its initial state,
    // enabled and unchecked, to the window's states.
    addItems(holder, {item}, win, g_menu.windows[win].states, before);
}

void WMenuItemDelete(int32_t id) {
    if (!detail::onWindowThread(__func__)) return;
    int32_t win = KitWindowCurrent();
    std::vector<QPointer<QAction>> doomed;
    // Only menu actions are deleted, never toolbar buttons. The QPointers skip actions already
    // gone with a submenu deleted earlier in this loop.
    for (QAction* a : actionsOf(win, id, true, false)) doomed.emplace_back(a);
    for (auto& a : doomed) {
        if (!a) continue;
        // For a submenu the QMenu is deleted, and its action and children go with it.
        if (QMenu* m = a->menu<QMenu*>()) delete m;
        else delete a.data();
    }
}

void WMenuFloating(int32_t menu, int32_t x, int32_t y) {
    if (!onWindowThread("floating menu " + std::to_string(menu))) return;
    auto it = g_menu.menus.find(menu);
    if (it == g_menu.menus.end()) {
        misuse("WMenuFloating: menu " + std::to_string(menu) + " is not registered");
        return;
    }
    if (!haveGui()) return;
    int32_t win = KitWindowCurrent();
    QPoint at = QCursor::pos();
    if (auto* c = canvas(win))
        at = c->mapToGlobal(QPoint(int(int64_t(x) * c->width() / 10000), int(int64_t(y) * c->height() / 10000)));
    std::map<int32_t, CommandState> states;
    QMenu popup(window(win));
    // The states map is local and dropped afterwards: a floating menu shows its resource's flags
    // and never the window's current states.
    addItems(&popup, it->second.items, -1, states);
    QObject::connect(&popup, &QMenu::aboutToHide, &popup, [] { showHelp(QString()); });
    int32_t chosen = 0;
    // Under test no menu is run. A queued answer picks the command, and it must be 0 or an enabled
    // command of the menu, or the test fails and nothing is chosen.
    if (test::enabled()) {
        test::Prompt shown;
        shown.kind = test::Prompt::PopupMenu;
        shown.id = menu;
        Answer a;
        if (takeAnswer(shown, a)) {
            if (a.code != 0 && !offers(it->second.items, a.code))
                fail("the floating-menu answer " + std::to_string(a.code) + " is no enabled command of menu " +
                     std::to_string(menu));
            else
                chosen = a.code;
            if (test::live()) {
                popup.popup(at);
                KitProcessEvents();
                popup.close();
            }
        }
        // Recorded as the prompt's result: 0 when no answer was queued or the answer was refused.
        setLastPromptExit(chosen);
    } else {
        QAction* picked = popup.exec(at);
        // Closing the menu, or picking an action that opens a submenu, gives 0.
        chosen = picked && !picked->menu<QMenu*>() ? idOf(picked) : 0;
    }
    // The command is posted for the current window only after the menu has closed.
    if (chosen != 0) {
        Message m;
        m.win = win;
        m.value1 = chosen;
        KitPostMessage(MsgCommand, m);
    }
}

// ---- test hooks ---------------------------------------------------------------------------

namespace test {
namespace {

// Whether the user can reach an action: it and every menu above it enabled.
bool reachable(int32_t win, QAction* target) {
    // Starts from the target's own state. As the search unwinds, each submenu action on the path
    // to the target is ANDed in. A target that is not in the bar counts by its own state alone.
    bool ok = target->isEnabled();
    std::function<bool(QWidget*)> find = [&](QWidget* w) -> bool {
        const QList<QAction*> acts = w->actions();
        for (QAction* a : acts) {
            if (a == target) return true;
            if (QMenu* m = a->menu<QMenu*>(); m && find(m)) {
                ok = ok && a->isEnabled();
                return true;
            }
        }
        return false;
    };
    if (QMenuBar* bar = barOf(win)) find(bar);
    return ok;
}

bool triggerCommand(int32_t win, int32_t id, bool toolbar, const char* what) {
    std::vector<QAction*> acts = actionsOf(win, id, !toolbar, toolbar);
    QAction* a = nullptr;
    for (QAction* c : acts)
        if (!c->menu<QMenu*>()) {
            a = c;
            break;
        }
    if (!a) {
        fail(std::string(what) + ": window " + std::to_string(win) + " has no " +
             (toolbar ? "toolbar button " : "menu command ") + std::to_string(id));
        return false;
    }
    // A toolbar button only needs to be enabled itself. A menu item also needs every menu above it
    // enabled.
    if (toolbar ? !a->isEnabled() : !reachable(win, a)) {
        fail(std::string(what) + ": command " + std::to_string(id) + " of window " + std::to_string(win) +
             " is disabled");
        return false;
    }
    // Runs the triggered handler connected in addItems or WMenuToolbar, so a MsgCommand is posted
    // as for a click.
    a->trigger();
    return true;
}

CommandState stateOf(const std::vector<QAction*>& acts) {
    CommandState s;
    if (acts.empty()) return s;
    s.present = true;
    // Only the first action with the id is reported.
    s.enabled = acts.front()->isEnabled();
    s.checked = acts.front()->isChecked();
    return s;
}

}  // namespace

bool pickMenuItem(int32_t win, int32_t id) { return triggerCommand(win, id, false, "pickMenuItem"); }

bool pressToolbarButton(int32_t win, int32_t id) { return triggerCommand(win, id, true, "pressToolbarButton"); }

bool hoverMenuItem(int32_t win, int32_t id) {
    // Id 0 clears the status bar, as when a menu closes.
    if (id == 0) {
        showHelp(QString());
        return true;
    }
    std::vector<QAction*> acts = actionsOf(win, id, true, false);
    if (acts.empty()) return false;
    // What a menu does when the user highlights one of its items: the item is
    // hovered, then its status tip goes to the menu bar the menu came from.
    acts.front()->hover();
    acts.front()->showStatusText(barOf(win));
    return true;
}

CommandState menuItem(int32_t win, int32_t id) { return stateOf(actionsOf(win, id, true, false)); }

CommandState toolbarButton(int32_t win, int32_t id) { return stateOf(actionsOf(win, id, false, true)); }

std::vector<std::string> menuOutline(int32_t win) {
    std::vector<std::string> lines;
    // Lines look like "File [10]", "File > Open [11]" and "File > ---", in walk order.
    std::function<void(QWidget*, const std::string&)> list = [&](QWidget* w, const std::string& path) {
        const QList<QAction*> acts = w->actions();
        for (QAction* a : acts) {
            if (a->isSeparator()) {
                lines.push_back(path + "---");
                continue;
            }
            QByteArray t = a->text().toUtf8();
            std::string caption(t.constData(), std::size_t(t.size()));
            lines.push_back(path + caption + " [" + std::to_string(idOf(a)) + "]");
            if (QMenu* m = a->menu<QMenu*>()) list(m, path + caption + " > ");
        }
    };
    if (QMenuBar* bar = barOf(win)) list(bar, "");
    return lines;
}

std::vector<int32_t> toolbarCommands(int32_t win) {
    std::vector<int32_t> ids;
    auto it = g_menu.windows.find(win);
    if (it == g_menu.windows.end() || !it->second.toolbar) return ids;
    const QList<QAction*> acts = it->second.toolbar->actions();
    // A separator appears as 0.
    for (QAction* a : acts) ids.push_back(a->isSeparator() ? 0 : idOf(a));
    return ids;
}

std::string toolbarTooltip(int32_t win, int32_t id) {
    std::vector<QAction*> acts = actionsOf(win, id, false, true);
    if (acts.empty()) return {};
    QByteArray t = acts.front()->toolTip().toUtf8();
    return std::string(t.constData(), std::size_t(t.size()));
}

std::string statusBarMessage() {
    QMainWindow* m = window(0);
    QStatusBar* bar = m ? m->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!bar) return {};
    QByteArray t = bar->currentMessage().toUtf8();
    return std::string(t.constData(), std::size_t(t.size()));
}

bool renderWindow(int32_t win, const std::string& pngFile) {
    QMainWindow* w = window(win);
    if (!w) return false;
    // False when there is no such window or the PNG cannot be written.
    return w->grab().save(QString::fromStdString(pngFile), "PNG");
}

// Runs pending events without user input, so queued repaints and layouts take effect.
void settle() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

Picture readPicture(const std::string& file) {
    Picture p;
    QImage img(QString::fromStdString(file));
    if (img.isNull()) return p;
    img = img.convertToFormat(QImage::Format_RGB32);
    p.width = img.width();
    p.height = img.height();
    p.pixels.reserve(std::size_t(p.width) * std::size_t(p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.pixels.push_back(int32_t(img.pixel(x, y) & 0xFFFFFFu));
    return p;
}

}  // namespace test
}  // namespace kit
