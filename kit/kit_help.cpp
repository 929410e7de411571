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
#include <QWidget>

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

void WHelpFile(std::string_view name) {
    if (!detail::haveGui()) return;
    if (!g_help) g_help = new HelpWindow();
    g_help->open(detail::pathToQ(name));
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
