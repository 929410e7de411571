#include "kitbase/kit_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

namespace kit {
namespace {

// Every name is used through its own bytes, trailing blanks of a fixed text
// left off: converted to text first, a name in a code page other than UTF-8
// would be looked up as another file.
std::string nameOf(std::string_view name) {
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return std::string(name);
}

}  // namespace

bool KitFileExists(std::string_view name) {
    const std::string n = nameOf(name);
    struct stat st;
    return !n.empty() && ::stat(n.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IOsDeleteFile(std::string_view name) {
    const std::string n = nameOf(name);
    if (n.empty()) return false;
    struct stat st;
    // Gone only when the system says there is nothing of that name; a name it
    // cannot look up (a folder that may not be searched) is not.
    if (::lstat(n.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
    // A folder, or a link to one, is not a file to delete; a link to a file
    // goes itself, and the file it points to stays.
    if (S_ISDIR(st.st_mode)) return false;
    if (S_ISLNK(st.st_mode)) {
        struct stat to;
        if (::stat(n.c_str(), &to) == 0 && S_ISDIR(to.st_mode)) return false;
    }
    return ::unlink(n.c_str()) == 0;
}

bool IOsRenameFile(std::string_view oldName, std::string_view newName) {
    const std::string from = nameOf(oldName), to = nameOf(newName);
    if (from.empty() || to.empty()) return false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // A file system that cannot rename without replacing: anything of the
    // new name (a link included) is left alone.
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string IOsDirName() {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    return ec ? std::string() : here.string();
}

bool IOsDirChange(std::string_view folder) {
    const std::string f = nameOf(folder);
    return !f.empty() && ::chdir(f.c_str()) == 0;
}

void KitFileInfo(std::string_view name, std::array<int32_t, 3>& info) {
    info = {-1, 0, 0};
    const std::string n = nameOf(name);
    struct stat st;
    if (n.empty() || ::stat(n.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    info[0] = int32_t(std::min<long long>(st.st_size, std::numeric_limits<int32_t>::max()));
    // The date and time as the user's clock shows them.
    struct tm t {};
    const time_t when = st.st_mtim.tv_sec;
    if (!::localtime_r(&when, &t)) return;
    info[1] = (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
    info[2] = t.tm_hour * 10000 + t.tm_min * 100 + t.tm_sec;
}

std::string KitHomeFolder() {
    // The folder HOME names, written plainly; the root when it names none.
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "/";
    std::string h = std::filesystem::path(home).lexically_normal().string();
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    return h;
}

}  // namespace kit
