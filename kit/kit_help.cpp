#include "kit/kit_help.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "kit/kit_detail.h"

namespace kit {

namespace {

// The window: a toolbar with Contents, Back and Forward over the page.
class HelpWindow : public QWidget {
public:
    HelpWindow() : QWidget(nullptr, Qt::Window) {
        setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* bar = new QToolBar(this);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        contents = bar->addAction(QStringLiteral("Contents"));
        back = bar->addAction(QStringLiteral("Back"));
        forward = bar->addAction(QStringLiteral("Forward"));
        page = new QTextBrowser(this);
        page->setOpenLinks(true);
        page->setOpenExternalLinks(false);
        layout->addWidget(bar);
        layout->addWidget(page, 1);
        back->setEnabled(false);
        forward->setEnabled(false);
        connect(contents, &QAction::triggered, this, [this] { home(); });
        connect(back, &QAction::triggered, page, &QTextBrowser::backward);
        connect(forward, &QAction::triggered, page, &QTextBrowser::forward);
        connect(page, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
        connect(page, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
        connect(page, &QTextBrowser::sourceChanged, this, [this] { retitle(); });
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(escape, &QShortcut::activated, this, &QWidget::close);
        resize(820, 640);
    }

    // The file at its contents, with no history yet.
    void open(const QString& file) {
        const QUrl url = QUrl::fromLocalFile(file);
        page->setSource(url);
        // The file as it is now, though the window showed it before.
        page->reload();
        startpage = url;
        if (hasAnchor(QStringLiteral("contents"))) startpage.setFragment(QStringLiteral("contents"));
        page->setSource(startpage);
        page->clearHistory();
    }

    void home() {
        if (page->source() != startpage) {
            page->setSource(startpage);
            return;
        }
        // Already there: back to where the contents begin.
        if (startpage.hasFragment()) page->scrollToAnchor(startpage.fragment());
        else page->verticalScrollBar()->setValue(0);
    }

    bool hasAnchor(const QString& name) const {
        for (QTextBlock b = page->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().anchorNames().contains(name)) return true;
        return false;
    }

    void retitle() {
        const QString t = page->documentTitle();
        setWindowTitle(t.isEmpty() ? QStringLiteral("Help") : t);
    }

    QUrl startpage;  // the file's contents
    QTextBrowser* page = nullptr;
    QAction *contents = nullptr, *back = nullptr, *forward = nullptr;
};

QPointer<HelpWindow> g_help;

std::string utf8(const QString& s) {
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), std::size_t(b.size()));
}

HelpWindow* shownHelp() { return g_help && g_help->isVisible() ? g_help.data() : nullptr; }

}  // namespace

namespace detail {

void closeHelpWindow() {
    if (!g_help) return;
    delete g_help.data();
    g_help.clear();
}

}  // namespace detail

namespace {

// Room kept for the frame the window system draws around a window (its title
// bar above, its borders), which a window does not know before it is shown.
constexpr int FRAMEW = 16, FRAMEH = 48;

// A help window that opens is placed whole on the screen: as large as it
// likes to be where the screen has room, over the middle of the program's
// main window when one is shown, and moved (or made smaller) as far as it
// takes for its frame to stay inside the screen's usable area.
void placeHelp(HelpWindow& w) {
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect over;
    if (QMainWindow* m = detail::window(0); m && m->isVisible()) {
        over = m->frameGeometry();
        if (m->screen()) screen = m->screen();
    }
    if (!screen) return;
    const QRect avail = screen->availableGeometry();
    if (!over.isValid()) over = avail;
    const QSize size(std::min(820, avail.width() - FRAMEW), std::min(640, avail.height() - FRAMEH));
    w.resize(size);
    const int x = std::clamp(over.center().x() - (size.width() + FRAMEW) / 2, avail.left(),
                             std::max(avail.left(), avail.right() + 1 - size.width() - FRAMEW));
    const int y = std::clamp(over.center().y() - (size.height() + FRAMEH) / 2, avail.top(),
                             std::max(avail.top(), avail.bottom() + 1 - size.height() - FRAMEH));
    w.move(x, y);
}

}  // namespace

void WHelpFile(std::string_view name) {
    if (!detail::onWindowThread(__func__)) return;
    if (!detail::haveGui()) return;
    if (!g_help) g_help = new HelpWindow();
    g_help->open(detail::pathToQ(name));
    // Where the user put a window already shown stays; one that opens is
    // placed on the screen.
    if (!g_help->isVisible()) placeHelp(*g_help);
    g_help->show();
    // Screens without a window system have no front to bring it to.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) g_help->raise();
    g_help->activateWindow();
}

namespace test {

HelpView helpWindow() {
    HelpView v;
    HelpWindow* w = shownHelp();
    if (!w) return v;
    const QUrl at = w->page->source();
    v.shown = true;
    const QRect f = w->frameGeometry();
    v.x = f.x();
    v.y = f.y();
    v.width = f.width();
    v.height = f.height();
    v.file = detail::pathFromQ(at.toLocalFile());
    v.anchor = utf8(at.fragment());
    v.title = utf8(w->windowTitle());
    v.back = w->back->isEnabled();
    v.forward = w->forward->isEnabled();
    v.text = utf8(w->page->document()->toPlainText());
    for (QTextBlock b = w->page->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat()) continue;
            const QString src = f.toImageFormat().name();
            if (w->page->loadResource(QTextDocument::ImageResource, QUrl(src)).isNull())
                v.missingPictures.push_back(utf8(src));
        }
    return v;
}

bool helpFollow(std::string_view href) {
    HelpWindow* w = shownHelp();
    if (!w) return false;
    w->page->setSource(w->page->source().resolved(QUrl(detail::toQ(href))));
    return true;
}

namespace {
bool trigger(QAction* HelpWindow::*which) {
    HelpWindow* w = shownHelp();
    if (!w || !(w->*which)->isEnabled()) return false;
    (w->*which)->trigger();
    return true;
}
}  // namespace

bool helpBack() { return trigger(&HelpWindow::back); }
bool helpForward() { return trigger(&HelpWindow::forward); }
bool helpContents() { return trigger(&HelpWindow::contents); }

}  // namespace test

}  // namespace kit
