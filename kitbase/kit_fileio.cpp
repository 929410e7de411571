#include "kitbase/kit_fileio.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <chrono>
#include <functional>
#include <climits>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "kitbase/save_faults.h"

namespace kit {

namespace {

// An open file: its descriptor (-1 for a free slot), whether a write to it has
// failed or come up short and the system's reason (errno) when it said one,
// and for a save under test, the write that is made to fail (0 none) with the
// reason it gives, and whether the close is made to fail.
struct Slot {
    int fd = -1;
    bool lost = false;
    int error = 0;
    int32_t writes = 0, failwrite = 0;
    int failerror = 0;
    bool failclose = false;
};

// The open files. Handles are indices into the table, so a stale or made-up
// handle can never reach a descriptor the process opened for something else.
// Any thread may use a handle (the forward runs side by side write the
// diagnostic log while the window's thread opens and saves files), so the
// table is reached only through use() and adopt(), which hold its lock for
// the whole use of a slot, the read or write through it included: while one
// thread works through a slot, no other can move it (the table growing), close
// it or give its descriptor to another file.
class Handles {
public:
    // USE(Slot*) with the table locked: the slot of HANDLE, or nullptr when
    // HANDLE names no open file. Its result.
    template <typename F>
    auto use(int32_t handle, F&& USE) {
        const std::lock_guard<std::mutex> lock(mu_);
        const std::size_t i = std::size_t(handle) - 1;
        const bool open = handle >= 1 && i < slots_.size() && slots_[i].fd >= 0;
        return USE(open ? &slots_[i] : nullptr);
    }
    // A handle for the descriptor FD, set up by SETUP(Slot&) with the table
    // locked.
    template <typename F>
    int32_t adopt(int fd, F&& SETUP) {
        const std::lock_guard<std::mutex> lock(mu_);
        std::size_t i = 0;
        while (i < slots_.size() && slots_[i].fd >= 0) ++i;
        if (i == slots_.size()) slots_.emplace_back();
        slots_[i] = Slot{};
        slots_[i].fd = fd;
        SETUP(slots_[i]);
        return int32_t(i + 1);
    }
    int32_t adopt(int fd) {
        return adopt(fd, [](Slot&) {});
    }

private:
    std::mutex mu_;
    std::vector<Slot> slots_;
};
Handles g_handles;

// Closes the slot's file and frees the slot; true when the close succeeded.
// The descriptor is released whatever close says: retrying a failed close
// could close a descriptor opened meanwhile for something else.
bool release(Slot& slot) {
    const bool closed = ::close(slot.fd) == 0 && !slot.failclose;
    slot = Slot{};
    return closed;
}

std::string trimmed_name(std::string_view name) {
    std::size_t b = name.size();
    while (b > 0 && name[b - 1] == ' ') --b;
    std::string s(name.substr(0, b));
    // A NUL would silently cut the name short at the system call.
    if (s.find('\0') != std::string::npos) return std::string();
    return s;
}

void transfer(Slot* slot, void* buf, int32_t count, int32_t& moved, bool writing) {
    moved = 0;
    if (!slot) {
        moved = count > 0 ? -1 : 0;
        return;
    }
    if (count <= 0) return;
    const int fd = slot->fd;
    auto* p = static_cast<char*>(buf);
    int32_t done = 0;
    bool failed = false;
    int error = 0;
    if (writing && slot->failwrite > 0 && ++slot->writes == slot->failwrite) {
        error = slot->failerror;
        failed = true;
    }
    while (!failed && done < count) {
        ssize_t r = writing ? ::write(fd, p + done, std::size_t(count - done))
                            : ::read(fd, p + done, std::size_t(count - done));
        if (r < 0) {
            if (errno == EINTR) continue;
            error = errno;
            failed = true;
            break;
        }
        if (r == 0) break;  // end of file (or a device that takes nothing more)
        done += int32_t(r);
    }
    moved = (failed && done == 0) ? -1 : done;
    if (writing && done < count) {
        slot->lost = true;
        if (slot->error == 0) slot->error = error;
    }
}

// The files a test has made read-only to this process (test::ReadOnlyFile),
// by device and inode.
std::vector<std::pair<unsigned long long, unsigned long long>> g_readonly;

bool denied(const struct stat& st) {
    const std::pair<unsigned long long, unsigned long long> id{st.st_dev, st.st_ino};
    return std::find(g_readonly.begin(), g_readonly.end(), id) != g_readonly.end();
}

bool denied_write(const std::string& name) {
    struct stat st;
    return !g_readonly.empty() && ::stat(name.c_str(), &st) == 0 && denied(st);
}

void transfer(int32_t handle, void* buf, int32_t count, int32_t& moved, bool writing) {
    g_handles.use(handle, [&](Slot* slot) { transfer(slot, buf, count, moved, writing); });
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
    if (MODE != 0 && denied_write(name)) {
        errno = EACCES;
        return;
    }
    int fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return;
    }
    HANDLE = g_handles.adopt(fd);
}

void IFileOpenLog(std::string_view NAME, bool KEEP, int32_t& HANDLE) {
    HANDLE = -1;
    const std::string name = trimmed_name(NAME);
    if (name.empty()) return;
    // Twice at most: a link found the first time is removed and the log made afresh.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Without O_NONBLOCK a pipe of the log's name would hold the program
        // at its start until something read it.
        const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == ELOOP && attempt == 0 && ::unlink(name.c_str()) == 0) continue;
            return;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return;
        }
        if (st.st_nlink > 1) {
            // Another name of this file may be anyone's: it is not the log's to empty or fill.
            ::close(fd);
            if (attempt == 0 && ::unlink(name.c_str()) == 0) continue;
            return;
        }
        if (::fcntl(fd, F_SETFL, O_APPEND) != 0 || (!KEEP && ::ftruncate(fd, 0) != 0)) {
            ::close(fd);
            return;
        }
        HANDLE = g_handles.adopt(fd);
        return;
    }
}

bool KitFileClose(int32_t HANDLE) {
    return g_handles.use(HANDLE, [](Slot* slot) { return slot && release(*slot); });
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
    g_handles.use(HANDLE, [&](const Slot* slot) {
        if (!slot || (METHOD != 0 && METHOD != 1)) {
            OFFSET = -1;
            return;
        }
        long long target = OFFSET;
        if (METHOD == 1) {
            off_t cur = ::lseek(slot->fd, 0, SEEK_CUR);
            if (cur < 0) {
                OFFSET = -1;
                return;
            }
            target += (long long)cur;
        }
        if (target < 0 || target > INT32_MAX || ::lseek(slot->fd, off_t(target), SEEK_SET) < 0) {
            OFFSET = -1;
            return;
        }
        OFFSET = int32_t(target);
    });
}

void IFileSize(int32_t HANDLE, int32_t& SIZE) {
    SIZE = -1;
    g_handles.use(HANDLE, [&](const Slot* slot) {
        struct stat st;
        if (!slot || ::fstat(slot->fd, &st) != 0) return;
        if (st.st_size < 0 || st.st_size > INT32_MAX) return;
        SIZE = int32_t(st.st_size);
    });
}

namespace {

FileIdentity identity_of(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return {};
    return FileIdentity{true, (unsigned long long)st.st_dev, (unsigned long long)st.st_ino, (long long)st.st_size,
                        (long long)st.st_mtim.tv_sec * 1000000000LL + (long long)st.st_mtim.tv_nsec};
}

}  // namespace

FileIdentity KitFileIdentity(std::string_view NAME) {
    const std::string name = trimmed_name(NAME);
    struct stat st;
    if (name.empty() || ::stat(name.c_str(), &st) != 0) return {};
    return identity_of(st);
}

FileIdentity IFileIdentity(int32_t HANDLE) {
    return g_handles.use(HANDLE, [](const Slot* slot) {
        struct stat st;
        if (!slot || ::fstat(slot->fd, &st) != 0) return FileIdentity{};
        return identity_of(st);
    });
}

ContentHash KitHashBytes(ContentHash HASH, const void* BYTES, std::size_t N) {
    const auto* b = static_cast<const unsigned char*>(BYTES);
    for (std::size_t i = 0; i < N; ++i) {
        HASH ^= b[i];
        HASH *= 1099511628211ull;
    }
    return HASH;
}

namespace {

// The hash of everything in the file open on FD, read from its start
// without moving its position; false when a read fails.
bool hash_of(int fd, ContentHash& hash) {
    ContentHash h = CONTENTHASHSTART;
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) break;
        h = KitHashBytes(h, buffer, std::size_t(got));
        at += got;
    }
    hash = h;
    return true;
}

}  // namespace

bool KitFileHash(std::string_view NAME, ContentHash& HASH) {
    const std::string name = trimmed_name(NAME);
    if (name.empty()) return false;
    // A pipe or a device of that name must not hold the program up.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && hash_of(fd, HASH);
    ::close(fd);
    return ok;
}

bool IFileHash(int32_t HANDLE, ContentHash& HASH) {
    return g_handles.use(HANDLE, [&](const Slot* slot) { return slot && hash_of(slot->fd, HASH); });
}

// ---- Saving ------------------------------------------------------------------

namespace {

std::string folder_of(const std::string& path) {
    std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

std::string base_of(const std::string& path) {
    std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

struct SaveFault {
    test::SaveStep step = test::SaveStep::None;
    int32_t nth = 1;
    std::string file;  // only a save of a target of this name takes it
    int error = 0;     // the reason the system gives for it
};
SaveFault g_fault;
bool g_flush_each = false;  // a test's stand-in for a file system not flushed together

// What a test does while a save of FILE (any, when empty) is at STEP
// (test::duringSave).
struct SaveAct {
    test::SaveStep step = test::SaveStep::None;
    std::string file;
    std::function<void()> act;
};
SaveAct g_during;

// Runs what a test set to happen while the save of TARGET is at STEP, once.
void during(test::SaveStep step, const std::string& target) {
    if (g_during.step != step || !g_during.act || (!g_during.file.empty() && g_during.file != base_of(target)))
        return;
    const std::function<void()> act = std::move(g_during.act);
    g_during = SaveAct{};
    act();
}

// The folders a test has made refuse new files (test::RefusingFolder), by
// device and inode, with the reason they give.
struct Refusing {
    unsigned long long dev = 0, ino = 0;
    int error = 0;
};
std::vector<Refusing> g_refusing;

// The reason a test has FOLDER give for refusing a new file; 0 for none.
int folder_refusal(const std::string& folder) {
    struct stat st;
    if (g_refusing.empty() || ::stat(folder.c_str(), &st) != 0) return 0;
    for (const Refusing& r : g_refusing)
        if (r.dev == (unsigned long long)st.st_dev && r.ino == (unsigned long long)st.st_ino) return r.error;
    return 0;
}

// Why the last save of this thread failed (KitSaveError), and what refused it
// (KitSaveRefusal).
thread_local int g_save_error = 0;
thread_local SaveRefusal g_save_refusal = SaveRefusal::None;

// A failed save's result, keeping the system's reason for it.
SaveResult failed(SaveResult result, int error) {
    g_save_error = error;
    return result;
}

// The fault a test set for the save of TARGET, used up by taking it.
SaveFault take_fault(const std::string& target) {
    if (!g_fault.file.empty() && g_fault.file != base_of(target)) return SaveFault{};
    SaveFault f = g_fault;
    g_fault = SaveFault{};
    return f;
}

// Side files are named after their target, then this mark and letters drawn
// at random: a name no other save (of this program or another) is using.
constexpr std::string_view SIDEMARK = ".~tmp";
constexpr std::size_t SIDELETTERS = 6;

void random_letters(char* out, std::size_t n) {
    static constexpr char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[16] = {};
    if (::getrandom(bytes, n, 0) != ssize_t(n)) {
        // No random source: the clock and the process still differ between saves.
        uint64_t v = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     (uint64_t(::getpid()) << 40);
        for (std::size_t i = 0; i < n; ++i, v = v * 6364136223846793005ull + 1442695040888963407ull)
            bytes[i] = (unsigned char)(v >> 56);
    }
    for (std::size_t i = 0; i < n; ++i) out[i] = LETTERS[bytes[i] % (sizeof LETTERS - 1)];
}

// A side name for the file named BASE: as much of BASE as leaves room for the
// mark and the letters within the longest name a folder takes, cut between
// two characters of a UTF-8 name, never inside one.
std::string side_name(const std::string& base) {
    std::size_t keep = std::min(base.size(), std::size_t(NAME_MAX) - SIDEMARK.size() - SIDELETTERS);
    if (keep < base.size())
        while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
    std::string side = base.substr(0, keep);
    side += SIDEMARK;
    side.resize(side.size() + SIDELETTERS);
    random_letters(side.data() + side.size() - SIDELETTERS, SIDELETTERS);
    return side;
}

// Creates a side file for TARGET in its folder, made exclusively (so never a
// file or link that is there already) with the permissions a new file gets,
// or those of the file it is to replace; open for reading too, so that what
// was written can be hashed through it. The descriptor, or -1 with errno
// telling why.
int create_side(const std::string& target, const std::string& folder, std::string& path) {
    const std::string base = base_of(target);
    if (base.empty() || base.size() > NAME_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder == "." ? side_name(base) : (folder == "/" ? "/" : folder + "/") + side_name(base);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            struct stat old;
            if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
            return fd;
        }
        if (errno != EEXIST) break;
    }
    const int error = errno;
    path.clear();
    errno = error;
    return -1;
}

// Whether the user may replace TARGET. A file of that name that the user may
// not write was made read-only to protect it, and a rename would replace it
// all the same (it asks only the folder): it stays. The system answers as open
// would for this process, so the superuser may replace any file. A link of
// the target's name is replaced, not followed, so only a file of its own name
// counts; a file system mounted read-only fails the save with its own reason.
bool may_replace(const std::string& target, const SaveFault& fault) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    if (fault.step == test::SaveStep::Permission || denied(st)) return false;
    return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 || errno != EACCES;
}

// Whether one flush of the file system that holds FD (syncfs) puts every file
// written there on the disk, data and names alike, as a flush of each file
// would. True for the local disk file systems and NFS (whose flush commits
// every file to the server's disk); a network share of another kind or a file
// system run by a program may take only what each file's own flush asks.
bool flushed_together(int fd) {
    if (g_flush_each) return false;
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case F2FS_SUPER_MAGIC:
        case NFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case RAMFS_MAGIC: return true;
        default: return false;
    }
}

// A rename is on the disk only when the folder that holds the names is. Only
// the disk's own report of a failure counts: file systems that cannot flush a
// folder say so with EINVAL, and a folder that may be written but not read
// cannot be opened to flush it.
bool sync_folder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

// Whether the file or folder PATH is marked immutable or append-only: a
// rename may then neither replace it nor (a folder) take a name from it.
bool marked_unchangeable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    const bool marked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
    ::close(fd);
    return marked;
}

// What refused a save of TARGET in FOLDER that ended with RESULT for the
// system's reason ERROR (KitSaveRefusal). A file refused as read-only is the
// user's own or another's by its owner. A rename refused with EPERM (the
// superuser's own renames too) comes of a sticky folder, where only the
// owner of a file or of the folder may replace the file, or else of a file
// (or folder) marked immutable or append-only.
SaveRefusal refusal_of(SaveResult result, int error, const std::string& target, const std::string& folder) {
    const uid_t me = ::geteuid();
    struct stat st;
    if (result == SaveResult::ReadOnly)
        return ::lstat(target.c_str(), &st) == 0 && st.st_uid != me ? SaveRefusal::OthersFile
                                                                     : SaveRefusal::ReadOnlyFile;
    if (result != SaveResult::NotCreated && result != SaveResult::NotFinished) return SaveRefusal::None;
    switch (error) {
        case EROFS: return SaveRefusal::ReadOnlyDisk;
        case ENOENT:
        case ENOTDIR: return SaveRefusal::FolderGone;
        case EACCES: return SaveRefusal::FolderNotWritable;
        case EPERM: {
            if (result == SaveResult::NotCreated) return SaveRefusal::FolderNotWritable;
            struct stat dir;
            const bool sticky = ::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) && dir.st_uid != me &&
                                ::lstat(target.c_str(), &st) == 0 && st.st_uid != me;
            if (sticky) return SaveRefusal::StickyFolder;
            if (marked_unchangeable(folder) && !marked_unchangeable(target)) return SaveRefusal::FolderNotWritable;
            return SaveRefusal::ImmutableFile;
        }
        default: return SaveRefusal::None;
    }
}

// One save under way: its target and folder, the fault a test set for it,
// and its side file with the handle (and the descriptor behind it) it is
// written through. However the save ends, a failure or an exception of its
// content, the side file is closed and removed when this goes, unless it was
// put in place or handed on (kept).
struct SideSave {
    std::string target, folder;
    SaveFault fault;
    std::string side;
    int32_t handle = -1;
    int fd = -1;

    SideSave() = default;
    SideSave(const SideSave&) = delete;
    SideSave& operator=(const SideSave&) = delete;
    ~SideSave() {
        close();
        if (!side.empty()) ::unlink(side.c_str());
    }
    // Closes the side file, if the handle is still its own (the content may
    // have closed it, and another file taken its number); true when it was and
    // the close succeeded.
    bool close() {
        const bool closed =
            g_handles.use(handle, [&](Slot* slot) { return slot && slot->fd == fd && release(*slot); });
        handle = -1;
        return closed;
    }
    // The side file is no longer this save's to remove.
    void keep() { side.clear(); }
};

// The first half of every save: makes TARGET's side file and writes CONTENT
// into it, every write checked. Saved leaves it open in W.
SaveResult write_side(std::string_view TARGET, SaveContent CONTENT, void* CONTEXT, SideSave& W) {
    using test::SaveStep;
    g_save_error = 0;
    g_save_refusal = SaveRefusal::None;
    W.target = trimmed_name(TARGET);
    W.fault = take_fault(W.target);
    W.folder = folder_of(W.target);
    if (W.target.empty()) return SaveResult::NotCreated;
    if (!may_replace(W.target, W.fault)) return failed(SaveResult::ReadOnly, EACCES);
    if (W.fault.step == SaveStep::Create) return failed(SaveResult::NotCreated, W.fault.error);
    if (const int refused = folder_refusal(W.folder)) return failed(SaveResult::NotCreated, refused);
    W.fd = create_side(W.target, W.folder, W.side);
    if (W.fd < 0) return failed(SaveResult::NotCreated, errno);

    W.handle = g_handles.adopt(W.fd, [&](Slot& slot) {
        if (W.fault.step == SaveStep::Write) {
            slot.failwrite = std::max<int32_t>(W.fault.nth, 1);
            slot.failerror = W.fault.error;
        }
        if (W.fault.step == SaveStep::Close) slot.failclose = true;
    });

    const bool written = CONTENT(W.handle, CONTEXT);
    return g_handles.use(W.handle, [&](const Slot* slot) {
        // The content closed the handle it was lent: what it wrote is not known.
        if (!slot || slot->fd != W.fd) return SaveResult::NotWritten;
        if (!written || slot->lost) return failed(SaveResult::NotWritten, slot->error);
        return SaveResult::Saved;
    });
}

// Flushes the side file to the disk; false when that fails.
bool flush_side(const SideSave& W) {
    if (W.fault.step == test::SaveStep::Sync) {
        g_save_error = W.fault.error;
        return false;
    }
    return g_handles.use(W.handle, [](const Slot* slot) {
        if (slot && ::fsync(slot->fd) == 0) return true;
        g_save_error = slot ? errno : EBADF;
        return false;
    });
}

// Closes the side file; false when the close fails.
bool close_side(SideSave& W) {
    errno = 0;
    if (W.close()) return true;
    g_save_error = W.fault.step == test::SaveStep::Close ? W.fault.error : errno;
    return false;
}

}  // namespace

int32_t KitSaveError() { return g_save_error; }

SaveRefusal KitSaveRefusal() { return g_save_refusal; }

namespace {

// A save that ended with RESULT, what refused it noted for KitSaveRefusal.
SaveResult noted(SaveResult result, const SideSave& W) {
    if (!SaveInPlace(result)) g_save_refusal = refusal_of(result, g_save_error, W.target, W.folder);
    return result;
}

// Whether a file other than the one WATCH expects is at TARGET: another
// identity, or the same identity with another content. A target gone is not.
bool taken_over(const std::string& target, const SaveWatch& watch) {
    const FileIdentity now = KitFileIdentity(target);
    if (!now.present) return false;
    if (!(now == watch.EXPECTED)) return true;
    ContentHash hash = 0;
    return watch.HASHED && (!KitFileHash(target, hash) || hash != watch.HASH);
}

// KitSaveFile, with W the save under way.
SaveResult save_file(std::string_view TARGET, SaveContent CONTENT, void* CONTEXT, SideSave& w, SaveWatch* watch) {
    using test::SaveStep;
    const SaveResult written = write_side(TARGET, CONTENT, CONTEXT, w);
    if (written != SaveResult::Saved) return written;
    during(SaveStep::Sync, w.target);
    if (!flush_side(w)) return SaveResult::NotFinished;
    // The new file as it will stand at the target: after the rename the
    // target's name may already hold another program's file.
    FileIdentity mine;
    ContentHash myhash = 0;
    if (watch) {
        mine = IFileIdentity(w.handle);
        if (!mine.present || !IFileHash(w.handle, myhash)) return failed(SaveResult::NotFinished, errno);
    }
    if (!close_side(w)) return SaveResult::NotFinished;
    // The target may have been made read-only while the new file was written.
    if (!may_replace(w.target, SaveFault{})) return failed(SaveResult::ReadOnly, EACCES);
    during(SaveStep::Rename, w.target);
    // Another program's file put there, or written there, while this one was
    // written and flushed stays.
    if (watch && taken_over(w.target, *watch)) return failed(SaveResult::Changed, 0);
    if (w.fault.step == SaveStep::Rename) return failed(SaveResult::NotFinished, w.fault.error);
    if (::rename(w.side.c_str(), w.target.c_str()) != 0) return failed(SaveResult::NotFinished, errno);
    w.keep();
    if (watch) {
        watch->WRITTEN = mine;
        watch->WRITTENHASH = myhash;
    }
    during(SaveStep::FolderSync, w.target);
    if (w.fault.step == SaveStep::FolderSync || !sync_folder(w.folder))
        return failed(SaveResult::NotFlushed, w.fault.step == SaveStep::FolderSync ? w.fault.error : errno);
    return SaveResult::Saved;
}

}  // namespace

SaveResult KitSaveFile(std::string_view TARGET, SaveContent CONTENT, void* CONTEXT) {
    return KitSaveFile(TARGET, CONTENT, CONTEXT, nullptr);
}

SaveResult KitSaveFile(std::string_view TARGET, SaveContent CONTENT, void* CONTEXT, SaveWatch* WATCH) {
    SideSave w;
    return noted(save_file(TARGET, CONTENT, CONTEXT, w, WATCH), w);
}

bool KitFolderTakesFiles(std::string_view FOLDER) {
    const std::string folder = trimmed_name(FOLDER);
    struct stat st;
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (folder_refusal(folder) != 0) return false;
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
    struct statvfs fs;
    return ::statvfs(folder.c_str(), &fs) != 0 || (fs.f_flag & ST_RDONLY) == 0;
}

// ---- Saving many files together --------------------------------------------------

SaveBatch::~SaveBatch() { abandon(); }

void SaveBatch::abandon() {
    for (const File& f : files_) ::unlink(f.side.c_str());
    for (const Folder& d : folders_)
        if (d.anchor >= 0) ::close(d.anchor);
    files_.clear();
    folders_.clear();
}

SaveResult SaveBatch::add(std::string_view TARGET, SaveContent CONTENT, void* CONTEXT) {
    using test::SaveStep;
    SideSave w;
    const SaveResult written = write_side(TARGET, CONTENT, CONTEXT, w);
    if (written != SaveResult::Saved) return noted(written, w);

    std::size_t k = 0;
    while (k < folders_.size() && folders_[k].path != w.folder) ++k;
    if (k == folders_.size()) folders_.push_back(Folder{w.folder, -1, flushed_together(w.fd)});
    // Where one flush cannot take every file, each is flushed as KitSaveFile does.
    if (!folders_[k].together && !flush_side(w)) return SaveResult::NotFinished;
    // The folder's first file keeps a descriptor open for the flush: it was
    // opened before any of the batch's data went to that file system.
    bool anchored = false;
    if (folders_[k].together && folders_[k].anchor < 0) {
        folders_[k].anchor = ::fcntl(w.fd, F_DUPFD_CLOEXEC, 0);
        anchored = folders_[k].anchor >= 0;
    }
    if (!close_side(w)) {
        if (anchored) {
            ::close(folders_[k].anchor);
            folders_[k].anchor = -1;
        }
        return SaveResult::NotFinished;
    }
    const SaveStep step = w.fault.step;
    files_.push_back(File{w.target, w.side, k, step == SaveStep::Sync, step == SaveStep::Rename,
                          step == SaveStep::FolderSync});
    w.keep();
    return SaveResult::Saved;
}

std::vector<SaveResult> SaveBatch::finish() {
    std::vector<SaveResult> result(files_.size(), SaveResult::Saved);
    std::vector<bool> renamed(files_.size(), false);
    for (std::size_t k = 0; k < folders_.size(); ++k) {
        // One flush of the whole file system puts every side file of the
        // folder on the disk. A folder whose first file could not keep its
        // descriptor is flushed through one opened now.
        if (!folders_[k].together) continue;
        int fd = folders_[k].anchor;
        bool any = false, faulted = false;
        for (const File& f : files_) {
            if (f.folder != k) continue;
            if (!any && fd < 0) fd = ::open(f.side.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            any = true;
            faulted = faulted || f.failflush;
        }
        if (!any) continue;
        const bool flushed = fd >= 0 && ::syncfs(fd) == 0 && !faulted;
        if (fd >= 0 && fd != folders_[k].anchor) ::close(fd);
        if (flushed) continue;
        for (std::size_t i = 0; i < files_.size(); ++i) {
            if (files_[i].folder != k) continue;
            ::unlink(files_[i].side.c_str());
            result[i] = SaveResult::NotFinished;
        }
    }
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (result[i] != SaveResult::Saved) continue;
        const File& f = files_[i];
        // The target may have been made read-only since its file was added.
        if (!may_replace(f.target, SaveFault{})) result[i] = SaveResult::ReadOnly;
        else if (f.failrename || ::rename(f.side.c_str(), f.target.c_str()) != 0) result[i] = SaveResult::NotFinished;
        if (result[i] != SaveResult::Saved) {
            ::unlink(f.side.c_str());
            continue;
        }
        renamed[i] = true;
    }
    for (std::size_t k = 0; k < folders_.size(); ++k) {
        bool any = false, faulted = false;
        for (std::size_t i = 0; i < files_.size(); ++i) {
            if (files_[i].folder != k || !renamed[i]) continue;
            any = true;
            faulted = faulted || files_[i].failfolder;
        }
        if (!any || (sync_folder(folders_[k].path) && !faulted)) continue;
        for (std::size_t i = 0; i < files_.size(); ++i)
            if (files_[i].folder == k && renamed[i]) result[i] = SaveResult::NotFlushed;
    }
    // Every side file is renamed or removed: nothing is left to abandon.
    files_.clear();
    abandon();
    return result;
}

SaveResult KitSaveBytes(std::string_view TARGET, std::string_view BYTES) {
    return KitSaveFile(
        TARGET,
        [&](int32_t h) {
            // Whole content in pieces a 4-byte count can hold.
            for (std::size_t at = 0; at < BYTES.size();) {
                const std::size_t n = std::min<std::size_t>(BYTES.size() - at, INT32_MAX);
                int32_t moved = 0;
                IFileWrite(h, BYTES.data() + at, int32_t(n), moved);
                if (moved != int32_t(n)) return false;
                at += n;
            }
            return true;
        });
}

namespace test {
void failSave(SaveStep step, int32_t nth, std::string_view file, int32_t error) {
    g_fault = SaveFault{step, nth, std::string(file), error};
}
void flushBatchFilesEach(bool on) { g_flush_each = on; }
void duringSave(SaveStep step, std::function<void()> act, std::string_view file) {
    g_during = step == SaveStep::None ? SaveAct{} : SaveAct{step, std::string(file), std::move(act)};
}
void resetSaves() {
    failSave(SaveStep::None);
    duringSave(SaveStep::None, {});
    flushBatchFilesEach(false);
}

RefusingFolder::RefusingFolder(const std::string& folder, int32_t error) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    held_ = true;
    g_refusing.push_back(Refusing{dev_, ino_, int(error)});
}

RefusingFolder::~RefusingFolder() {
    if (!held_) return;
    const auto it = std::find_if(g_refusing.begin(), g_refusing.end(),
                                 [&](const Refusing& r) { return r.dev == dev_ && r.ino == ino_; });
    if (it != g_refusing.end()) g_refusing.erase(it);
}

ReadOnlyFile::ReadOnlyFile(const std::string& file) {
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) return;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    held_ = true;
    g_readonly.emplace_back(dev_, ino_);
}

ReadOnlyFile::~ReadOnlyFile() {
    if (!held_) return;
    const auto it = std::find(g_readonly.begin(), g_readonly.end(), std::make_pair(dev_, ino_));
    if (it != g_readonly.end()) g_readonly.erase(it);
}
}  // namespace test

}  // namespace kit
