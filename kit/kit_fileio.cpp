/*
 * Gives file access by handle over POSIX descriptors. A handle is a 1-based index into a slot
 * table, and a closed slot holds -1 until the next open reuses it. Every read and write goes
 * through one loop that moves all it can and reports how far it got. Positions and sizes past
 * INT32_MAX are refused rather than cut short.
 */
#include "kit/kit_fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <string>
#include <vector>

namespace kit {

namespace {

// Handles are indices into this table, so a stale or made-up handle can never
// reach a descriptor the process opened for something else.
std::vector<int> g_slots;

std::vector<int>& slots() { return g_slots; }

// Handle 1 maps to slot 0. Out-of-range handles give -1, and so does a closed slot, because it
// holds -1.
int fd_of(int32_t handle) {
    auto& s = slots();
    if (handle < 1 || std::size_t(handle) > s.size()) return -1;
    return s[std::size_t(handle - 1)];
}

// An empty result means "no name", both for an all-blank name and for one with a NUL, and every
// caller rejects it.
std::string trimmed_name(std::string_view name) {
    std::size_t b = name.size();
    while (b > 0 && name[b - 1] == ' ') --b;
    std::string s(name.substr(0, b));
    // A NUL would silently cut the name short at the system call.
    if (s.find('\0') != std::string::npos) return std::string();
    return s;
}

// Loops because read and write may move fewer bytes than asked; EINTR is retried. A failure after
// some bytes reports that partial count: asking 100, writing 60, then an error gives 60. An
// unknown handle gives -1 only when count is positive.
void transfer(int32_t handle, void* buf, int32_t count, int32_t& moved, bool writing) {
    moved = 0;
    int fd = fd_of(handle);
    if (fd < 0) {
        moved = count > 0 ? -1 : 0;
        return;
    }
    if (count <= 0) return;
    auto* p = static_cast<char*>(buf);
    int32_t done = 0;
    bool failed = false;
    while (done < count) {
        ssize_t r = writing ? ::write(fd, p + done, std::size_t(count - done))
                            : ::read(fd, p + done, std::size_t(count - done));
        if (r < 0) {
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        if (r == 0) break;  // end of file (or a device that takes nothing more)
        done += int32_t(r);
    }
    moved = (failed && done == 0) ? -1 : done;
}

}  // namespace

void IFileOpen(std::string_view NAME, int32_t MODE, int32_t& HANDLE) {
    HANDLE = -1;
    std::string name = trimmed_name(NAME);
    if (name.empty()) return;
    int flags;
    switch (MODE) {
        case 0: flags = O_RDONLY; break;
        case 1: flags = O_RDWR | O_CREAT | O_TRUNC; break;
        case 2: flags = O_RDWR; break;
        default: return;
    }
    // O_CLOEXEC keeps the descriptor out of child processes; 0666 is filtered by the umask when
    // mode 1 creates the file.
    int fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return;
    struct stat st;
    // Opening a directory read-only succeeds on POSIX, so fstat is what turns it away.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return;
    }
    auto& s = slots();
    // The first free slot is reused, so with handles 1, 2 and 3 open and 2 closed, the next open
    // gets 2 again.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] < 0) {
            s[i] = fd;
            HANDLE = int32_t(i + 1);
            return;
        }
    }
    s.push_back(fd);
    HANDLE = int32_t(s.size());
}

void KitFileClose(int32_t HANDLE) {
    int fd = fd_of(HANDLE);
    if (fd < 0) return;
    ::close(fd);
    // The slot is marked rather than erased so every other handle keeps its index.
    slots()[std::size_t(HANDLE - 1)] = -1;
}

void IFileReadChar(int32_t HANDLE, char* TEXT, int32_t COUNT, int32_t& TRANSFERRED) {
    transfer(HANDLE, TEXT, COUNT, TRANSFERRED, false);
}

void IFileWriteChar(int32_t HANDLE, const char* TEXT, int32_t COUNT, int32_t& TRANSFERRED) {
    transfer(HANDLE, const_cast<char*>(TEXT), COUNT, TRANSFERRED, true);
}

void IFileRead(int32_t HANDLE, void* BUFFER, int32_t COUNT, int32_t& TRANSFERRED) {
    transfer(HANDLE, BUFFER, COUNT, TRANSFERRED, false);
}

void IFileWrite(int32_t HANDLE, const void* BUFFER, int32_t COUNT, int32_t& TRANSFERRED) {
    transfer(HANDLE, const_cast<void*>(BUFFER), COUNT, TRANSFERRED, true);
}

void IFileSeek(int32_t HANDLE, int32_t& OFFSET, int32_t METHOD) {
    int fd = fd_of(HANDLE);
    if (fd < 0 || (METHOD != 0 && METHOD != 1)) {
        OFFSET = -1;
        return;
    }
    // Widened so the current position plus an int32 offset cannot overflow before the range check.
    // At 2,000,000,000, moving by 500,000,000 gives 2,500,000,000, which exceeds INT32_MAX and
    // yields -1.
    long long target = OFFSET;
    if (METHOD == 1) {
        off_t cur = ::lseek(fd, 0, SEEK_CUR);
        if (cur < 0) {
            OFFSET = -1;
            return;
        }
        target += (long long)cur;
    }
    // A target out of range never reaches lseek, so the position stays where it was.
    if (target < 0 || target > INT32_MAX || ::lseek(fd, off_t(target), SEEK_SET) < 0) {
        OFFSET = -1;
        return;
    }
    OFFSET = int32_t(target);
}

bool IFileReplace(std::string_view FROM, std::string_view TO) {
    std::string from = trimmed_name(FROM), to = trimmed_name(TO);
    if (from.empty() || to.empty()) return false;
    struct stat st;
    // Only a regular file may be moved, and rename puts it over an existing TO.
    if (::stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

void IFileSize(int32_t HANDLE, int32_t& SIZE) {
    SIZE = -1;
    int fd = fd_of(HANDLE);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) return;
    if (st.st_size < 0 || st.st_size > INT32_MAX) return;
    SIZE = int32_t(st.st_size);
}

}  // namespace kit
