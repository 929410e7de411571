#include "kit/kit_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "kit/kit_detail.h"
#include "kit/kit_test.h"

namespace kit {
namespace {

// How the last dialogs ended, for KitDialogInfo. One per thread: a prompt
// refused off the window's thread ends as cancelled on that thread alone.
struct DialogState {
    int32_t commonExit = 0;
    int32_t dialogExit = 0;
    int32_t dialogX = 0, dialogY = 0;
};
thread_local DialogState g_dialogs;

std::string quoted(std::string_view kind, std::string_view caption) {
    return std::string(kind) + " \"" + std::string(detail::trimRight(caption)) + "\"";
}

struct ButtonSet {
    std::vector<QMessageBox::StandardButton> buttons;
    int32_t escapeCode;  // the exit code of a box closed without a button
};

ButtonSet buttonSet(int32_t set) {
    switch (set) {
    case MbOkCancel: return {{QMessageBox::Ok, QMessageBox::Cancel}, 2};
    case MbRetryCancel: return {{QMessageBox::Retry, QMessageBox::Cancel}, 2};
    case MbYesNo: return {{QMessageBox::Yes, QMessageBox::No}, 2};
    case MbYesNoCancel: return {{QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}, 3};
    default: return {{QMessageBox::Ok}, 1};
    }
}

QMessageBox::Icon iconOf(int32_t icon) {
    switch (icon) {
    case IconStop: return QMessageBox::Critical;
    case IconQuestion: return QMessageBox::Question;
    case IconWarning: return QMessageBox::Warning;
    case IconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Shows the real box. With `press` (a live test) the button at that position is
// pressed as soon as the box runs.
int32_t showMessageBox(const ButtonSet& set, int32_t icon, int32_t defaultButton, std::string_view text,
                       std::string_view caption, int32_t press = 0) {
    QMessageBox box(iconOf(icon), detail::toQ(detail::trimRight(caption)), detail::toDisplay(text),
                    QMessageBox::NoButton, detail::promptParent());
    box.setTextFormat(Qt::PlainText);
    // The box sizes itself to its text; the caption must show whole too.
    const QString title = box.windowTitle();
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(detail::captionWidth(title), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    std::vector<QAbstractButton*> added;
    for (auto b : set.buttons) added.push_back(box.addButton(b));
    int32_t def = (defaultButton >= 1 && defaultButton <= int32_t(added.size())) ? defaultButton : 1;
    box.setDefaultButton(static_cast<QPushButton*>(added[std::size_t(def - 1)]));
    box.setEscapeButton(added[std::size_t(set.escapeCode - 1)]);
    if (press >= 1 && press <= int32_t(added.size()))
        QTimer::singleShot(0, &box, [&box, &added, press] {
            detail::setLastPromptWidth(box.width());
            added[std::size_t(press - 1)]->click();
        });
    else if (press != 0)
        QTimer::singleShot(0, &box, [&box] {
            detail::setLastPromptWidth(box.width());
            box.close();
        });
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (std::size_t i = 0; i < added.size(); ++i)
        if (added[i] == clicked) return int32_t(i + 1);
    return set.escapeCode;
}

// One entry of a file filter: its description and extensions (".QVR").
struct FilterItem {
    std::string description;
    std::vector<std::string> patterns;  // "*.QVR"
    std::vector<std::string> extensions;
};

std::vector<FilterItem> parseFilter(std::string_view filter) {
    std::vector<std::string> fields;
    std::string cur;
    for (char c : filter) {
        if (c == '|') {
            fields.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!detail::trimRight(cur).empty()) fields.push_back(cur);
    std::vector<FilterItem> items;
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        FilterItem it;
        it.description = std::string(detail::trimRight(fields[i]));
        std::string pats = fields[i + 1];
        std::size_t start = 0;
        while (start <= pats.size()) {
            std::size_t end = pats.find(';', start);
            if (end == std::string::npos) end = pats.size();
            std::string p = pats.substr(start, end - start);
            while (!p.empty() && p.front() == ' ') p.erase(p.begin());
            p = std::string(detail::trimRight(p));
            if (!p.empty()) {
                it.patterns.push_back(p);
                std::size_t dot = p.rfind('.');
                std::string ext = dot == std::string::npos ? std::string() : p.substr(dot);
                if (ext.size() > 1 && ext.find_first_of("*?[") == std::string::npos)
                    it.extensions.push_back(ext);
            }
            start = end + 1;
        }
        items.push_back(it);
    }
    return items;
}

bool endsWithNoCase(const QString& name, const std::string& ext) {
    return name.endsWith(QString::fromLatin1(ext.data(), qsizetype(ext.size())), Qt::CaseInsensitive);
}

// The chosen path with the selected filter's extension added when it carries
// none of the filter's extensions. An open dialog leaves alone a name that
// exists as typed.
QString withExtension(const QString& path, const FilterItem* filter, bool save) {
    if (!filter || filter->extensions.empty()) return path;
    for (const auto& ext : filter->extensions)
        if (endsWithNoCase(path, ext)) return path;
    if (!save && QFileInfo(path).isFile()) return path;
    if (!save) {
        // An existing file that differs only in the case of its extension is
        // the one the user means.
        QFileInfo fi(path);
        QDir dir = fi.absoluteDir();
        for (const auto& ext : filter->extensions) {
            QString wanted = fi.fileName() + QString::fromLatin1(ext.data(), qsizetype(ext.size()));
            if (dir.exists(wanted)) return dir.filePath(wanted);
            const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
            for (const QString& e : entries)
                if (e.compare(wanted, Qt::CaseInsensitive) == 0) return dir.filePath(e);
        }
    }
    const std::string& ext = filter->extensions.front();
    return path + QString::fromLatin1(ext.data(), qsizetype(ext.size()));
}

// The folder the program stands in, also when it was removed from under the
// program: the system then names it no longer (getcwd fails), and the name
// it had is read from the system's own record of it, less the " (deleted)"
// the system adds. Empty when neither tells.
QString currentFolder() {
    const QString here = QDir::currentPath();
    if (!here.isEmpty()) return here;
    std::vector<char> link(PATH_MAX + 1);
    const ssize_t n = ::readlink("/proc/self/cwd", link.data(), link.size());
    if (n <= 0 || std::size_t(n) >= link.size()) return {};
    std::string path(link.data(), std::size_t(n));
    constexpr std::string_view gone = " (deleted)";
    if (path.size() > gone.size() && path.compare(path.size() - gone.size(), gone.size(), gone) == 0)
        path.resize(path.size() - gone.size());
    return path.empty() || path[0] != '/' ? QString() : detail::pathToQ(path);
}

// FOLDER when it exists, else the nearest folder above it that does (the
// home folder when FOLDER is not known): the selector shows a folder that is
// there, and a name typed in it goes into the folder shown, never into one
// removed from under the program (a bare name joined to no folder at all
// would go into the root of the file system).
QString existingFolder(QString folder) {
    folder = QDir::cleanPath(folder);
    while (folder.startsWith('/')) {
        if (QFileInfo(folder).isDir()) return folder;
        if (folder == QStringLiteral("/")) break;
        const qsizetype cut = folder.lastIndexOf('/');
        folder = cut <= 0 ? QStringLiteral("/") : folder.left(cut);
    }
    const QString home = QDir::homePath();
    return QFileInfo(home).isDir() ? home : QDir::rootPath();
}

// Splits a starting name at its last folder separator ("/" or "\"): the
// folder the selector starts in (the current folder, or the name's folder
// part taken from there; a folder that is gone gives the nearest one that is
// not) and the file name it offers.
void splitStart(std::string_view name, QString& folder, QString& file) {
    std::string_view n = detail::trimRight(name);
    std::size_t cut = n.find_last_of("/\\");
    const QString base = currentFolder();
    if (cut == std::string_view::npos) {
        folder = existingFolder(base);
        file = detail::pathToQ(n);
        return;
    }
    QString part = detail::pathToQ(n.substr(0, cut + 1));
    part.replace(QChar('\\'), QChar('/'));
    folder = existingFolder(QDir::isAbsolutePath(part) ? part : base.isEmpty() ? QString() : base + QChar('/') + part);
    file = detail::pathToQ(n.substr(cut + 1));
}

// Qt's selector opens too narrow for its detail view: the name takes the room
// and size, type and date are cut to "537...tes" and "14 Dec...:14:10". The
// three columns get their text's width, the name what is left, and the
// selector room for both within the screen.
void fitFileColumns(QFileDialog& dlg) {
    auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree) return;
    QHeaderView* head = tree->header();
    head->setStretchLastSection(false);
    for (int c = 1; c < head->count(); ++c) head->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    head->setSectionResizeMode(0, QHeaderView::Stretch);
    const QRect scr = detail::availableScreen();
    QSize want = dlg.sizeHint().expandedTo(QSize(dlg.fontMetrics().averageCharWidth() * 110, dlg.fontMetrics().height() * 26));
    dlg.resize(want.boundedTo(QSize(scr.width() * 9 / 10, scr.height() * 9 / 10)));
}

// Runs the real selector. With `drive` (a live test) the scripted name is typed
// and accepted, or the selector is cancelled, as soon as it runs; a selector
// that refuses the name is cancelled and the test fails.
bool runFileDialog(const std::vector<FilterItem>& filters, int32_t flags, const QString& folder,
                   const QString& file, std::string_view title, const detail::Answer* drive, QString& chosen,
                   int& filterIndex) {
    bool save = flags & SaveDialog;
    QFileDialog dlg(detail::promptParent(), detail::toQ(detail::trimRight(title)), folder);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    // The replace question comes after the extension is settled.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Whether the name must exist is settled after the extension, below.
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive);
    QStringList names;
    for (const auto& f : filters) {
        QStringList pats;
        for (const auto& p : f.patterns) pats << detail::toQ(p);
        names << detail::toQ(f.description) + QStringLiteral(" (") + pats.join(' ') + QStringLiteral(")");
    }
    if (!names.isEmpty()) dlg.setNameFilters(names);
    if (!file.isEmpty()) dlg.selectFile(file);
    fitFileColumns(dlg);
    if (drive) {
        QString typed = detail::pathToQ(drive->text);
        bool accept = drive->code == 1;
        QTimer::singleShot(0, &dlg, [&dlg, typed, accept] {
            if (!accept) {
                dlg.reject();
                return;
            }
            // Typed into the name field, as a user would, so the selector
            // resolves folders in the name itself.
            if (auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(typed);
            else
                dlg.selectFile(typed);
            // Should the selector refuse the name and say why, close that and
            // the selector rather than wait for a person.
            QTimer::singleShot(0, &dlg, [&dlg] {
                if (!dlg.isVisible()) return;
                if (QWidget* w = QApplication::activeModalWidget(); w && w != &dlg) w->close();
                detail::fail("the live file selector refused the scripted name");
                dlg.reject();
            });
            QMetaObject::invokeMethod(&dlg, "accept", Qt::DirectConnection);
        });
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    chosen = dlg.selectedFiles().front();
    filterIndex = std::max<int>(0, int(names.indexOf(dlg.selectedNameFilter())));
    return true;
}

// Asks for one name; false on Cancel.
bool askName(const std::vector<FilterItem>& filters, int32_t flags, const QString& folder, const QString& file,
             std::string_view filter, std::string_view title, QString& chosen, int& filterIndex) {
    filterIndex = 0;
    if (test::enabled()) {
        test::Prompt shown;
        shown.kind = test::Prompt::FileSelect;
        shown.caption = std::string(title);
        shown.text = std::string(filter);
        shown.buttons = flags;
        shown.over = detail::promptOver();
        shown.start = detail::pathFromQ(file);
        detail::Answer a;
        // The selector accepts no blank name: one typed is a Cancel.
        bool ok = detail::takeAnswer(shown, a) && a.code == 1 && !detail::trimRight(a.text).empty();
        if (ok && test::live() && detail::haveGui())
            ok = runFileDialog(filters, flags, folder, file, title, &a, chosen, filterIndex);
        else if (ok)
            chosen = detail::pathToQ(a.text);
        detail::setLastPromptExit(ok ? 1 : 2);
        if (!ok) return false;
    } else if (detail::haveGui()) {
        if (!runFileDialog(filters, flags, folder, file, title, nullptr, chosen, filterIndex)) return false;
    } else {
        std::fprintf(stderr, "%.*s: no window system for the file selector\n", int(title.size()), title.data());
        return false;
    }
    chosen = QDir::cleanPath(QDir(folder).absoluteFilePath(chosen));
    return true;
}

}  // namespace

void WMessageBox(int32_t buttons, int32_t icon, int32_t defaultButton, std::string_view text,
                 std::string_view caption) {
    if (!detail::onWindowThread(quoted("the message box", caption))) {
        g_dialogs.commonExit = ExitNotShown;
        return;
    }
    ButtonSet set = buttonSet(buttons);
    int32_t code = ExitNotShown;
    if (test::enabled()) {
        test::Prompt shown;
        shown.kind = test::Prompt::MessageBox;
        shown.caption = std::string(caption);
        shown.text = std::string(text);
        shown.buttons = buttons;
        shown.icon = icon;
        shown.defaultButton = defaultButton;
        shown.over = detail::promptOver();
        detail::Answer a;
        code = set.escapeCode;
        if (detail::takeAnswer(shown, a)) {
            if (a.code >= 1 && a.code <= int32_t(set.buttons.size()))
                code = a.code;
            else
                detail::fail("answer " + std::to_string(a.code) + " is not a button of the message box \"" +
                             shown.caption + "\" (buttons 1.." + std::to_string(set.buttons.size()) + ")");
            if (test::live() && detail::haveGui())
                code = showMessageBox(set, icon, defaultButton, text, caption, code == a.code ? code : -1);
        }
        detail::setLastPromptExit(code);
    } else if (detail::haveGui()) {
        code = showMessageBox(set, icon, defaultButton, text, caption);
    } else {
        std::fprintf(stderr, "%.*s: %.*s\n", int(caption.size()), caption.data(), int(text.size()), text.data());
    }
    g_dialogs.commonExit = code;
}

bool KitAskReplace(std::string_view PATH, std::string_view TITLE) {
    WMessageBox(MbYesNo, IconWarning, 2, std::string(PATH) + " already exists.\r\nDo you want to replace it?", TITLE);
    return g_dialogs.commonExit == ExitYes;
}

void WSelectFile(std::string_view filter, int32_t flags, std::string& name, std::string_view title) {
    WSelectFile(filter, flags, name, title, {});
}

void WSelectFile(std::string_view filter, int32_t flags, std::string& name, std::string_view title,
                 const ReplaceQuestion& REPLACE) {
    if (!detail::onWindowThread(quoted("the file selector", title))) {
        g_dialogs.commonExit = 2;
        return;
    }
    std::vector<FilterItem> filters = parseFilter(filter);
    bool save = flags & SaveDialog;
    QString folder, file;
    splitStart(name, folder, file);
    for (;;) {
        QString chosen;
        int filterIndex = 0;
        if (!askName(filters, flags, folder, file, filter, title, chosen, filterIndex)) {
            g_dialogs.commonExit = 2;
            return;
        }
        if (flags & AppendExt)
            chosen = withExtension(chosen, filters.empty() ? nullptr : &filters[std::size_t(filterIndex)], save);
        std::string path = detail::pathFromQ(chosen);
        QFileInfo fi(chosen);
        if ((flags & PromptOn) && save && fi.exists()) {
            if (!(REPLACE ? REPLACE(path) : KitAskReplace(path, title))) continue;
        } else if (!save && !fi.isFile()) {
            if (flags & PromptOn) {
                WMessageBox(MbYesNo, IconQuestion, 1, path + "\r\nThis file does not exist.\r\nCreate the file?",
                            title);
                if (g_dialogs.commonExit != ExitYes) continue;
            } else {
                WMessageBox(MbOk, IconWarning, 1, path + "\r\nFile not found.\r\nCheck the file name and try again.",
                            title);
                continue;
            }
        }
        if (flags & DirChange) QDir::setCurrent(fi.absolutePath());
        name = path;
        g_dialogs.commonExit = 1;
        return;
    }
}

int32_t KitDialogInfo(int32_t code) {
    switch (code) {
    case 1: return g_dialogs.dialogExit;
    case 4: return g_dialogs.commonExit;
    case 6: return g_dialogs.dialogX;
    case 7: return g_dialogs.dialogY;
    default: return 0;
    }
}

namespace detail {
void setCommonExit(int32_t code) { g_dialogs.commonExit = code; }
void setDialogExit(int32_t code) { g_dialogs.dialogExit = code; }
void setDialogPos(int32_t x, int32_t y) {
    g_dialogs.dialogX = x;
    g_dialogs.dialogY = y;
}
void resetDialogs() { g_dialogs = DialogState{}; }
}  // namespace detail

}  // namespace kit
