/*
 * Runs the kit's windows on Qt. One global AppState holds the QApplication the kit made, the
 * window records keyed by number (0 the main window, children counted from nextChild), the current
 * window and the cursor shape. Public calls first check that they run on the window thread, then
 * act on a record; windows are built by openWindow and placed by placeWindow. Frames and drawing
 * areas never act on input themselves: close requests, resizes, exposes and mouse events become
 * messages posted through KitPostMessage. KitInit must run before windows open. KitShutdown closes
 * the windows, then shuts down drawing, then the queue, then the application.
 */
#include "kit/kit_app.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStringDecoder>
#include <QToolBar>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <thread>
#include <unistd.h>

#include "kit/draw_canvas.h"
#include "kit/draw_device.h"
#include "kit/kit_detail.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_queue.h"
#include "kit/kit_test.h"

namespace kit {
namespace detail {

// Only spaces are trimmed, and only at the right; tabs and line breaks stay.
std::string_view trimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Pure ASCII goes straight through Latin-1. Otherwise valid UTF-8 is decoded, and anything invalid
// is read as Latin-1, so every byte still yields a character.
QString toQ(std::string_view s) {
    bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x80; });
    if (ascii) return QString::fromLatin1(s.data(), qsizetype(s.size()));
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString out = utf8(QByteArrayView(s.data(), qsizetype(s.size())));
    if (!utf8.hasError()) return out;
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// CR LF pairs are replaced before lone CRs, so a pair gives one line break, not two.
QString toDisplay(std::string_view s) {
    QString q = toQ(s);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    q.replace(QChar('\r'), QChar('\n'));
    return q;
}

// Paths use the local 8-bit encoding both ways, unlike display text, which tries UTF-8.
QString pathToQ(std::string_view s) {
    return QString::fromLocal8Bit(s.data(), qsizetype(s.size()));
}

std::string pathFromQ(const QString& s) {
    QByteArray b = s.toLocal8Bit();
    return std::string(b.constData(), std::size_t(b.size()));
}

// Without a primary screen, a fixed 1024 by 768 area is used.
QRect availableScreen() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace detail

namespace {

using detail::WindowArea;

// A child gets the Qt::Window flag, so it is a framed window of its own while still owned by its
// parent.
class KitWindow : public QMainWindow {
public:
    explicit KitWindow(int32_t win, QWidget* parent)
        : QMainWindow(parent, parent ? Qt::Window : Qt::WindowFlags()), win_(win) {}
    // Set only just before the kit closes the window itself, so that close is not turned back into
    // a message.
    bool allowClose = false;

protected:
    // The program decides whether a window closes: a request from the frame
    // becomes a message.
    void closeEvent(QCloseEvent* e) override {
        if (allowClose) {
            e->accept();
            return;
        }
        // Ignoring the event keeps the window open until the program calls a close function.
        e->ignore();
        Message m;
        m.win = win_;
        KitPostMessage(MsgCloseRequest, m);
    }

private:
    int32_t win_;
};

// parts and partTexts are kept at the same length. partTexts keeps the untrimmed strings for
// read-back.
struct WindowRec {
    KitWindow* w = nullptr;
    WindowArea* canvas = nullptr;
    std::vector<QLabel*> parts;
    std::vector<std::string> partTexts;
    std::string title;
};

// Everything the kit holds for the run.
struct AppState {
    // Set only when KitInit created the application; one that already existed is not owned here.
    std::unique_ptr<QApplication> app;
    std::map<int32_t, WindowRec> windows;
    // current is the window that WindowTitle, KitWindowPlace and KitWindowInfo act on. Child
    // numbers keep rising until closeAllWindows resets nextChild to 1.
    int32_t current = 0;
    int32_t nextChild = 1;
    int32_t cursor = 0;
    bool running = false;
};
AppState g_app;

QtMessageHandler g_previousHandler = nullptr;

// The offscreen window system reports size hints it cannot pass on; that is of
// no interest to anyone, everything else goes where it went before.
void filterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QStringLiteral("does not support propagateSizeHints"))) return;
    if (g_previousHandler) g_previousHandler(type, context, text);
}

// Static storage for QApplication's argc and argv, which must outlive the application.
int g_argc = 1;
char g_arg0[] = "qvsn";
char* g_argv[] = {g_arg0, nullptr};

// Returns nullptr for an unknown number; otherwise a pointer into the map, valid until that entry
// is erased.
WindowRec* rec(int32_t win) {
    auto it = g_app.windows.find(win);
    return it == g_app.windows.end() ? nullptr : &it->second;
}

// Shape numbers other than 1, 3, 7 and 8 give the arrow.
Qt::CursorShape cursorOf(int32_t shape) {
    switch (shape) {
    case 1: return Qt::WaitCursor;
    case 3: return Qt::CrossCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeHorCursor;
    default: return Qt::ArrowCursor;
    }
}

// Height of what surrounds the client area: menu bar and status bar.
int frameExtraHeight(KitWindow* w) {
    int extra = 0;
    // isVisibleTo tells whether a bar will show once the window does, because the window may still
    // be hidden while it is placed.
    if (w->menuWidget() && w->menuWidget()->isVisibleTo(w)) extra += w->menuWidget()->sizeHint().height();
    if (w->statusBar()->isVisibleTo(w)) extra += w->statusBar()->sizeHint().height();
    return extra;
}

// width and height are of the client area; zero or negative takes two thirds of the available
// screen. The bars' heights are then added so the drawing area gets the height asked for.
void placeWindow(WindowRec& r, int32_t width, int32_t height, int32_t x, int32_t y) {
    QRect scr = detail::availableScreen();
    if (width <= 0) width = scr.width() * 2 / 3;
    if (height <= 0) height = scr.height() * 2 / 3;
    r.w->resize(width, height + frameExtraHeight(r.w));
    // Only the coordinate left to the kit is centred; one the program gives holds.
    if (x < 0) x = scr.x() + std::max(0, (scr.width() - r.w->width()) / 2);
    if (y < 0) y = scr.y() + std::max(0, (scr.height() - r.w->height()) / 2);
    // A place kept from a larger or another screen must not leave the window
    // out of reach: its title bar stays on a screen there is.
    if (!QGuiApplication::screenAt(QPoint(x + std::min(50, r.w->width() / 2), y + 10))) {
        // Example: on a 1920-wide area starting at 0, an 800-wide window at x 3000 moves to 1920 -
        // 800 = 1120.
        x = std::clamp(x, scr.left(), std::max(scr.left(), scr.right() + 1 - r.w->width()));
        y = std::clamp(y, scr.top(), std::max(scr.top(), scr.bottom() + 1 - r.w->height()));
    }
    r.w->move(x, y);
}

// operator[] creates the record on first use. Reopening an existing number keeps its window and
// canvas and only sets the title, menu and place again. The opened window becomes current.
int32_t openWindow(int32_t win, const WindowStyle& style, QWidget* parent) {
    WindowRec& r = g_app.windows[win];
    if (!r.w) {
        r.w = new KitWindow(win, parent);
        r.canvas = new WindowArea(win, r.w);
        r.w->setCentralWidget(r.canvas);
        r.canvas->setCursor(cursorOf(g_app.cursor));
    }
    r.title = style.title;
    r.w->setWindowTitle(detail::toQ(detail::trimRight(style.title)));
    // The menu bar is in place before the window is sized around its client area.
    if (style.menu != 0) detail::installMenu(win, style.menu);
    placeWindow(r, style.width, style.height, style.x, style.y);
    r.w->show();
    g_app.current = win;
    return win;
}

// The record is erased before the window is deleted, so rec finds nothing while the drawing area's
// destructor runs.
void destroyWindow(int32_t win) {
    WindowRec* r = rec(win);
    if (!r) return;
    KitWindow* w = r->w;
    g_app.windows.erase(win);
    if (w) {
        // The dialogs last shown for a child window go back to the main
        // window: they stay loaded, and must not be deleted with it.
        if (QMainWindow* m = win != 0 ? detail::window(0) : nullptr)
            for (QDialog* d : w->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
                d->hide();
                d->setParent(m, d->windowFlags());
            }
        // allowClose makes closeEvent accept, instead of posting another close request.
        w->allowClose = true;
        w->close();
        delete w;
    }
}

}  // namespace

// ---- drawing area ----------------------------------------------------------

namespace detail {

WindowArea::WindowArea(int32_t win, QWidget* parent) : QWidget(parent), win_(win) {
    // Mouse tracking delivers moves even with no button held. The opaque attribute spares the
    // background clear, since paintEvent fills its rectangle from the image.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Requests to redraw the canvas become update(), which schedules a paintEvent.
    WindowCanvas(win_).set_repaint([this] { update(); });
}

// Drops the canvas of this window number, whose repaint callback captures this widget.
WindowArea::~WindowArea() { DropWindowCanvas(win_); }

const QImage& WindowArea::image() { return WindowCanvas(win_).image(); }

// Maps a pixel to 0..10000 across the extent, rounded and clamped. With an extent of 400, pixel
// 100 gives 2500, and positions outside the widget during a drag clamp to 0 or 10000. A zero or
// negative extent gives 0.
void WindowArea::toUnits(double px, double py, int w, int h, int32_t& x, int32_t& y) {
    auto unit = [](double p, int extent) {
        if (extent <= 0) return int32_t(0);
        double u = std::round(p * 10000.0 / double(extent));
        return int32_t(std::clamp(u, 0.0, 10000.0));
    };
    x = unit(px, w);
    y = unit(py, h);
}

void WindowArea::paintEvent(QPaintEvent* e) {
    // Only what Qt asks for: a dialog or menu going away uncovers a part.
    QPainter p(this);
    p.drawImage(e->rect(), image(), e->rect());
}

void WindowArea::resizeEvent(QResizeEvent*) {
    // At least 1 by 1, so the canvas is never empty. An unchanged size posts nothing.
    QSize sz = size().expandedTo(QSize(1, 1));
    if (sz == image().size()) return;
    WindowCanvas(win_).resize(sz.width(), sz.height());
    Message m;
    m.win = win_;
    // Resize messages carry pixels in value1 and value2, whereas mouse messages carry units.
    m.value1 = sz.width();
    m.value2 = sz.height();
    KitPostMessage(MsgResize, m);
}

void WindowArea::showEvent(QShowEvent*) {
    Message m;
    m.win = win_;
    KitPostMessage(MsgExpose, m);
}

void WindowArea::postMouse(int32_t type, QMouseEvent* e) {
    Message m;
    m.win = win_;
    Qt::MouseButton b = e->button();
    // A move has no button of its own, so the first held button counts: left, then right, then
    // middle.
    if (type == MsgMouseMove) {
        Qt::MouseButtons held = e->buttons();
        b = (held & Qt::LeftButton) ? Qt::LeftButton
            : (held & Qt::RightButton) ? Qt::RightButton
            : (held & Qt::MiddleButton) ? Qt::MiddleButton : Qt::NoButton;
    }
    m.value1 = b == Qt::LeftButton ? MouseLeft : b == Qt::MiddleButton ? MouseMiddle : b == Qt::RightButton ? MouseRight : 0;
    toUnits(e->position().x(), e->position().y(), width(), height(), m.x, m.y);
    KitPostMessage(type, m);
}

void WindowArea::mousePressEvent(QMouseEvent* e) { postMouse(MsgMouseDown, e); }
void WindowArea::mouseReleaseEvent(QMouseEvent* e) { postMouse(MsgMouseUp, e); }
void WindowArea::mouseMoveEvent(QMouseEvent* e) { postMouse(MsgMouseMove, e); }

QMainWindow* window(int32_t win) {
    WindowRec* r = rec(win);
    return r ? r->w : nullptr;
}

WindowArea* canvas(int32_t win) {
    WindowRec* r = rec(win);
    return r ? r->canvas : nullptr;
}

QWidget* promptParent() {
    // The window the user is working in, a modeless dialog too: the prompt
    // stands over it, and the input goes back to it when the prompt closes.
    if (QWidget* active = QApplication::activeWindow()) return active;
    // Falls back to the current window, then the main one, and gives nullptr when none is open.
    if (WindowRec* r = rec(g_app.current)) return r->w;
    if (WindowRec* r = rec(0)) return r->w;
    return nullptr;
}

// The window system draws the caption in a title bar of its own, in bold
// type commonly a little larger than the program's, with the frame's icon
// and buttons beside it; the kit cannot ask for that type, so it takes its
// own family (wide as such types go), bold and a size larger, and room for
// the icon and three buttons.
int captionWidth(const QString& caption) {
    QFont f = QApplication::font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 1.0);
    // Example: a caption 200 pixels wide in that font gives 340.
    return QFontMetrics(f).horizontalAdvance(caption) + 140;
}

// Title of the window a prompt would stand over, as UTF-8; empty without a GUI or an open window.
std::string promptOver() {
    QWidget* w = haveGui() ? promptParent() : nullptr;
    if (!w) return {};
    QByteArray b = w->windowTitle().toUtf8();
    return std::string(b.constData(), std::size_t(b.size()));
}

bool haveGui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Starts as the thread that runs static initialisation and is set again by KitInit. It is atomic
// because the check reads it from whichever thread calls.
std::atomic<std::thread::id> g_windowThread{std::this_thread::get_id()};

// Returns true only while no thread is recorded. In release builds outside tests the call is
// printed and refused. Otherwise it goes to fail, and false is returned if that returns.
bool refuseOffWindowThread(std::string_view what) {
    // Not set yet: static initialisation of another source file, which runs
    // on the thread that starts the program.
    if (g_windowThread.load() == std::thread::id()) return true;
    const std::string said = std::string(what) + " asked for off the window's thread";
#ifdef NDEBUG
    if (!test::enabled()) {
        std::fprintf(stderr, "%s: refused\n", said.c_str());
        return false;
    }
#endif
    fail(said);
    return false;
}

void closeAllWindows() {
    closeHelpWindow();
    unloadAllDialogs();
    resetMenus();
    std::vector<int32_t> wins;
    for (auto& [id, r] : g_app.windows) wins.push_back(id);
    // Children first: they belong to the main window.
    std::sort(wins.rbegin(), wins.rend());
    for (int32_t id : wins) destroyWindow(id);
    // Afterwards child numbering restarts at 1 and the cursor goes back to shape 0.
    g_app.current = 0;
    g_app.nextChild = 1;
    g_app.cursor = 0;
}

}  // namespace detail

// ---- start-up and shut-down ----------------------------------------------

namespace {

// The kit's own prompts, queue and status bar for the routines below it
// (WINDOWHOOKS), each as the routines above the kit call it.
WindowHooks windowed() {
    WindowHooks h;
    h.MESSAGEBOX = [](int32_t BUTTONS, int32_t ICON, int32_t DEFAULTBUTTON, std::string_view TEXT,
                      std::string_view CAPTION) {
        WMessageBox(BUTTONS, ICON, DEFAULTBUTTON, TEXT, CAPTION);
        return KitDialogInfo(4);
    };
    h.SELECTFILE = [](std::string_view FILTER, int32_t FLAGS, std::string& NAME, std::string_view TITLE,
                      const ReplaceQuestion* REPLACE) {
        // Without a replace question, WSelectFile is called with no fifth argument.
        if (REPLACE) WSelectFile(FILTER, FLAGS, NAME, TITLE, *REPLACE);
        else WSelectFile(FILTER, FLAGS, NAME, TITLE);
        return KitDialogInfo(4);
    };
    h.ASKREPLACE = KitAskReplace;
    h.MESSAGEPEEK = KitMessagePeek;
    h.STATUSBARTEXT = KitStatusBarText;
    return h;
}

}  // namespace

// A second call while running does nothing, and the message filter is installed only once. An
// application that already exists, such as one from ensure_gui_app, is reused and not owned. The
// calling thread becomes the window thread.
void KitInit(std::string_view) {
    if (g_app.running) return;
    if (!g_previousHandler) g_previousHandler = qInstallMessageHandler(filterQtMessages);
    if (!QCoreApplication::instance()) {
        g_app.app = std::make_unique<QApplication>(g_argc, g_argv);
    }
    QFont f(QStringLiteral("DejaVu Sans"), 9);
    QApplication::setFont(f);
    // Closing the last window must not end the event loop; the program decides when to stop.
    QApplication::setQuitOnLastWindowClosed(false);
    detail::g_windowThread.store(std::this_thread::get_id());
    g_app.running = true;
    WINDOWHOOKS = windowed();
}

void KitShutdown() {
    // The application is destroyed last, and only if KitInit created it.
    if (!detail::onWindowThread(__func__)) return;
    detail::closeAllWindows();
    DrawShutdown();
    detail::resetQueue();
    g_app.app.reset();
    g_app.running = false;
    RESET_WINDOWHOOKS();
}

int32_t KitScreenInfo(int32_t code) {
    if (!detail::onWindowThread(__func__)) return 0;
    if (!detail::haveGui()) return 0;
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return 0;
    // This is the full geometry of the primary screen, not the available area. Code 1 gives the
    // width, 2 the height, and any other code 0.
    QRect g = s->geometry();
    switch (code) {
    case 1: return g.width();
    case 2: return g.height();
    default: return 0;
    }
}

// ---- windows ----------------------------------------------------------------

void WindowOpen(const WindowStyle& style) {
    if (!detail::onWindowThread(__func__)) return;
    if (!detail::haveGui()) return;
    openWindow(0, style, nullptr);
}

int32_t WindowOpenChild(const WindowStyle& style) {
    if (!detail::onWindowThread(__func__)) return 0;
    // A child needs an open main window as its parent; without one the call returns 0.
    WindowRec* main = rec(0);
    if (!main) return 0;
    int32_t win = g_app.nextChild++;
    return openWindow(win, style, main->w);
}

void WindowCloseChild(int32_t win) {
    if (!detail::onWindowThread(__func__)) return;
    // Window 0 cannot be closed this way. Closing the current child makes the main window current.
    if (win <= 0) return;
    destroyWindow(win);
    if (g_app.current == win) g_app.current = 0;
}

void WindowClose() {
    if (!detail::onWindowThread(__func__)) return;
    detail::closeAllWindows();
}

bool KitWindowOpenNow(int32_t win) {
    if (!detail::onWindowThread(__func__)) return false;
    return rec(win) != nullptr;
}

void WindowTitle(std::string_view title) {
    if (!detail::onWindowThread(__func__)) return;
    WindowRec* r = rec(g_app.current);
    if (!r) return;
    // The untrimmed title is kept for read-back, while the frame shows it without trailing spaces.
    r->title = std::string(title);
    r->w->setWindowTitle(detail::toQ(detail::trimRight(title)));
}

void KitWindowSelect(int32_t win) {
    if (!detail::onWindowThread(__func__)) return;
    if (!rec(win)) return;
    g_app.current = win;
    // DrawSelectWindow is told of the change as well.
    DrawSelectWindow(win);
}

int32_t KitWindowCurrent() {
    if (!detail::onWindowThread(__func__)) return 0;
    return g_app.current;
}

void KitWindowPlace(int32_t width, int32_t height, int32_t x, int32_t y, int32_t state) {
    if (!detail::onWindowThread(__func__)) return;
    WindowRec* r = rec(g_app.current);
    if (!r) return;
    // showNormal comes first so that a maximised or minimised window can be resized and moved; the
    // requested state is applied afterwards.
    r->w->showNormal();
    placeWindow(*r, width, height, x, y);
    if (state == WinMaximised) r->w->showMaximized();
    else if (state == WinMinimised) r->w->showMinimized();
}

int32_t KitWindowInfo(int32_t code) {
    if (!detail::onWindowThread(__func__)) return 0;
    WindowRec* r = rec(g_app.current);
    if (!r) return 0;
    // Codes 1 and 2 give the drawing area's size, 5 and 6 the frame's position, and 9 the window
    // state; any other code gives 0.
    switch (code) {
    case 1: return r->canvas->width();
    case 2: return r->canvas->height();
    case 5: return r->w->frameGeometry().x();
    case 6: return r->w->frameGeometry().y();
    case 9:
        if (r->w->isMinimized()) return WinMinimised;
        if (r->w->isMaximized() || r->w->isFullScreen()) return WinMaximised;
        return WinNormal;
    default: return 0;
    }
}

// ---- status bar ---------------------------------------------------------------

void KitStatusBarParts(const std::vector<int32_t>& widths) {
    if (!detail::onWindowThread(__func__)) return;
    // Status-bar parts belong to the main window only.
    WindowRec* r = rec(0);
    if (!r) return;
    QStatusBar* bar = r->w->statusBar();
    for (QLabel* l : r->parts) {
        bar->removeWidget(l);
        delete l;
    }
    r->parts.clear();
    r->partTexts.assign(widths.size(), std::string());
    // One label per width, with that width (at least 1) as its stretch factor. The Ignored policy
    // lets a label shrink below its text.
    for (int32_t wdt : widths) {
        auto* l = new QLabel(bar);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(0);
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        bar->addWidget(l, std::max(1, int(wdt)));
        r->parts.push_back(l);
    }
    bar->show();
}

void KitStatusBarText(int32_t part, std::string_view text) {
    if (!detail::onWindowThread(__func__)) return;
    WindowRec* r = rec(0);
    // Parts are numbered from 1. A part out of range, or no main window, does nothing.
    if (!r || part < 1 || part > int32_t(r->parts.size())) return;
    r->partTexts[std::size_t(part - 1)] = std::string(text);
    r->parts[std::size_t(part - 1)]->setText(detail::toQ(detail::trimRight(text)));
}

// ---- cursor, arguments, events -------------------------------------------------

void KitCursor(int32_t shape) {
    if (!detail::onWindowThread(__func__)) return;
    g_app.cursor = shape;
    // Every canvas gets the shape.
    for (auto& [id, r] : g_app.windows) r.canvas->setCursor(cursorOf(shape));
    if (!detail::haveGui()) return;
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    if (shape == 1) QApplication::setOverrideCursor(Qt::WaitCursor);
}

int32_t KitCursorShape() {
    if (!detail::onWindowThread(__func__)) return 0;
    return g_app.cursor;
}

// Argument 0 is the executable's path from /proc/self/exe when that can be read, otherwise the
// first cmdline entry. Entries in /proc/self/cmdline are NUL-separated. An index past the last
// gives an empty string.
std::string KitCommandArg(int32_t n) {
    if (n < 0) return {};
    if (n == 0) {
        char buf[4096];
        ssize_t len = readlink("/proc/self/exe", buf, sizeof buf);
        if (len > 0) return std::string(buf, std::size_t(len));
    }
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string arg;
    for (int32_t i = 0; std::getline(in, arg, '\0'); ++i)
        if (i == n) return arg;
    return {};
}

void KitProcessEvents() {
    if (!detail::onWindowThread(__func__)) return;
    // Qt events are processed only when a GUI exists, but the two steps after run in every case.
    if (detail::haveGui()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    detail::noteEventsProcessed();
    detail::settleVectorRegisters();
}

// ---- test read-back -------------------------------------------------------------

namespace test {

// Builds a Qt mouse event at widget pixel px, py and sends it synchronously, so it reaches
// postMouse as a real one would. A release holds no buttons, and a move names no button of its
// own.
void sendMouse(int32_t win, int32_t kind, int32_t button, double px, double py) {
    WindowArea* c = detail::canvas(win);
    if (!c) return;
    Qt::MouseButton b = button == MouseLeft ? Qt::LeftButton
                        : button == MouseMiddle ? Qt::MiddleButton
                        : button == MouseRight ? Qt::RightButton : Qt::NoButton;
    QEvent::Type t = kind == MsgMouseDown ? QEvent::MouseButtonPress
                     : kind == MsgMouseUp ? QEvent::MouseButtonRelease : QEvent::MouseMove;
    QPointF local(px, py);
    QPointF global = c->mapToGlobal(local);
    Qt::MouseButtons held = (t == QEvent::MouseButtonRelease) ? Qt::NoButton : Qt::MouseButtons(b);
    QMouseEvent ev(t, local, global, t == QEvent::MouseMove ? Qt::NoButton : b, held, Qt::NoModifier);
    QCoreApplication::sendEvent(c, &ev);
}

void requestClose(int32_t win) {
    // This goes through closeEvent, so it posts a close request unless allowClose is set.
    if (QMainWindow* w = detail::window(win)) w->close();
}

void resizeCanvas(int32_t win, int32_t w, int32_t h) {
    WindowRec* r = rec(win);
    if (!r) return;
    QSize outer = r->w->size();
    QSize inner = r->canvas->size();
    // The frame changes by the difference between the wanted and the current drawing-area size, so
    // the bars keep their height.
    r->w->resize(outer.width() + (w - inner.width()), outer.height() + (h - inner.height()));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The layout may still owe the drawing area its new size.
    if (r->canvas->size() != QSize(w, h)) {
        if (r->w->layout()) r->w->layout()->activate();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void canvasSize(int32_t win, int32_t& w, int32_t& h) {
    WindowArea* c = detail::canvas(win);
    // Zero by zero for a window that is not open.
    w = c ? c->width() : 0;
    h = c ? c->height() : 0;
}

std::string windowTitle(int32_t win) {
    WindowRec* r = rec(win);
    return r ? r->title : std::string();
}

std::string statusBarText(int32_t part) {
    WindowRec* r = rec(0);
    if (!r || part < 1 || part > int32_t(r->partTexts.size())) return {};
    // Returns the stored untrimmed text of the part numbered from 1.
    return r->partTexts[std::size_t(part - 1)];
}

int32_t statusBarParts() {
    WindowRec* r = rec(0);
    return r ? int32_t(r->parts.size()) : 0;
}

}  // namespace test
}  // namespace kit
