/*
 * Provides file and folder operations by name through Qt; each name loses its trailing blanks
 * first, and an empty name fails. The existence check alone goes through stat on the raw bytes.
 */
#include "kit/kit_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>
#include <string>

#include <sys/stat.h>

#include "kit/kit_detail.h"

namespace kit {
namespace {

// Each caller below rejects an empty result.
QString nameOf(std::string_view name) { return detail::pathToQ(detail::trimRight(name)); }

}  // namespace

bool KitFileExists(std::string_view name) {
    // Through the name's own bytes: converted to text first, a name in a code
    // page other than UTF-8 would be looked up as another file.
    const std::string n(detail::trimRight(name));
    struct stat st;
    return !n.empty() && ::stat(n.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IOsDeleteFile(std::string_view name) {
    QString n = nameOf(name);
    if (n.isEmpty()) return false;
    QFileInfo fi(n);
    // A name with nothing there counts as deleted. A link whose target is gone is still removed,
    // and a folder is never removed.
    if (!fi.exists() && !fi.isSymLink()) return true;
    return !fi.isDir() && QFile::remove(n);
}

bool IOsRenameFile(std::string_view oldName, std::string_view newName) {
    QString from = nameOf(oldName), to = nameOf(newName);
    return !from.isEmpty() && !to.isEmpty() && QFile::rename(from, to);
}

std::string IOsDirName() { return detail::pathFromQ(QDir::currentPath()); }

bool IOsDirChange(std::string_view folder) {
    QString f = nameOf(folder);
    return !f.isEmpty() && QDir::setCurrent(f);
}

// Anything but a file leaves -1, 0, 0. The size is capped at INT32_MAX, the date is year*10000 +
// month*100 + day, and the time is packed the same way, so 14:05:09 becomes 140509.
void KitFileInfo(std::string_view name, std::array<int32_t, 3>& info) {
    info = {-1, 0, 0};
    QFileInfo fi(nameOf(name));
    if (!fi.isFile()) return;
    qint64 size = fi.size();
    info[0] = int32_t(std::min<qint64>(size, std::numeric_limits<int32_t>::max()));
    QDateTime t = fi.lastModified();
    QDate d = t.date();
    QTime tm = t.time();
    info[1] = d.year() * 10000 + d.month() * 100 + d.day();
    info[2] = tm.hour() * 10000 + tm.minute() * 100 + tm.second();
}

std::string KitHomeFolder() { return detail::pathFromQ(QDir::homePath()); }

}  // namespace kit
