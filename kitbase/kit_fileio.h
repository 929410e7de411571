// Raw file access by handle: the kit's operations under the library's binary
// file routines. A handle is an opaque 4-byte number issued here; -1 means no
// file. Positions and counts are 4-byte byte counts from the start of the file.
// Any thread may open, use and close handles and save files: each operation
// on a handle is done whole before another thread's starts on any handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kit {

// Opens the file NAME (trailing blanks ignored) in MODE 0 (read an
// existing file), 1 (create or truncate a file for writing) or 2 (read and write
// an existing file). HANDLE receives the handle, or -1 when it cannot be opened.
void IFileOpen(std::string_view NAME, int32_t MODE, int32_t& HANDLE);

// Opens a program's diagnostic log NAME (trailing blanks ignored) for writing
// at its end, emptied first unless KEEP. The log is always a file of its own:
// a link in its place (or a name it shares with another file) is replaced by a
// new file, never written or emptied through, and a new log may be read and
// written by its user only. Anything but a plain file of that name (a folder,
// a pipe) is left alone and gives no log. HANDLE receives the handle, or -1.
void IFileOpenLog(std::string_view NAME, bool KEEP, int32_t& HANDLE);

// Closes the handle. False when the system reports that the close failed (a
// network disk may only then report that written data were lost) or when the
// handle is unknown.
bool KitFileClose(int32_t HANDLE);

// Reads or writes COUNT single-byte characters at the current position.
// TRANSFERRED receives the count moved, or -1 when a failure moved nothing.
void IFileReadChar(int32_t HANDLE, char* TEXT, int32_t COUNT, int32_t& TRANSFERRED);
// Writes COUNT characters of TEXT at the current position; TRANSFERRED the
// count written, or -1.
void IFileWriteChar(int32_t HANDLE, const char* TEXT, int32_t COUNT, int32_t& TRANSFERRED);

// The same for raw bytes.
void IFileRead(int32_t HANDLE, void* BUFFER, int32_t COUNT, int32_t& TRANSFERRED);
// Writes COUNT raw bytes of BUFFER at the current position; TRANSFERRED the
// count written, or -1.
void IFileWrite(int32_t HANDLE, const void* BUFFER, int32_t COUNT, int32_t& TRANSFERRED);

// Moves the position: METHOD 0 to OFFSET from the start, 1 by OFFSET from the
// current position. OFFSET receives the new absolute position, or -1 when the
// move fails (unknown handle, bad method, or a position outside 0..2^31-1).
void IFileSeek(int32_t HANDLE, int32_t& OFFSET, int32_t METHOD);

// Length of the open file in bytes, or -1 for an unknown handle or a file
// longer than 2^31-1 bytes. Readers use it to tell a record length that runs
// past the end of the file before they allocate for it.
void IFileSize(int32_t HANDLE, int32_t& SIZE);

// What tells a file from another put at its name since (a new file renamed
// over it, its folder swapped for another, the file written again in place):
// the device and inode it lies on, its size and its modification time to the
// nanosecond. present is false when no plain file is there.
struct FileIdentity {
    bool present = false;           // a plain file is there
    unsigned long long device = 0;  // the device it lies on
    unsigned long long inode = 0;   // its inode on that device
    long long size = 0;             // its length in bytes
    long long modified = 0;         // its modification time, nanoseconds since 1970
    bool operator==(const FileIdentity&) const = default;
};
// The identity of the file NAME (trailing blanks ignored; links followed, as
// an open follows them).
FileIdentity KitFileIdentity(std::string_view NAME);
// The identity of the file open on HANDLE: the file read, whatever has been
// put at its name since. Not present for an unknown handle.
FileIdentity IFileIdentity(int32_t HANDLE);

// A hash of a file's whole content (64-bit FNV-1a): what tells a file
// rewritten in place from the one read where its identity cannot (a file
// system that keeps times to the second or two, a copy that keeps its time
// and size on an inode number freed and given out again).
using ContentHash = uint64_t;
// The hash of no bytes, where a hash of several pieces begins.
inline constexpr ContentHash CONTENTHASHSTART = 14695981039346656037ull;
// HASH carried on over the N bytes at BYTES.
ContentHash KitHashBytes(ContentHash HASH, const void* BYTES, std::size_t N);
// The hash of the content of the file NAME (trailing blanks ignored; links
// followed); false when no plain file is there or it cannot be read whole.
bool KitFileHash(std::string_view NAME, ContentHash& HASH);
// The hash of the content of the file open on HANDLE, read through its own
// descriptor without moving its position; false for an unknown handle or a
// read that fails.
bool IFileHash(int32_t HANDLE, ContentHash& HASH);

// ---- Saving ------------------------------------------------------------------
//
// Every file either program writes goes through KitSaveFile: the new content is
// written to a temporary file beside the target, every write and the close are
// checked, the file is flushed to the disk, renamed into the target's place and
// the folder flushed after it. Until the rename the old file is untouched; on
// any failure the temporary file is removed and the caller is told, never the
// user (the caller chooses the message). A file of the target's name that the
// user may not write (one made read-only to protect it) is never replaced. The
// diagnostic log, kept open for the whole run, is the one file written
// otherwise.

// How a save through the one save routine ended, the old file kept wherever the new one is not in
// place.
enum class SaveResult {
    Saved,        // the new file is in place and on the disk
    NotCreated,   // the temporary file could not be made: nothing changed
    NotWritten,   // the content did not reach the temporary file: nothing changed
    NotFinished,  // flushing, closing or renaming failed: the old file stays
    ReadOnly,     // the target is a file the user may not write: nothing changed
    NotFlushed,   // the new file is in place, but the folder could not be
                  // flushed after the rename: it may not survive a power cut
    Changed,      // the target was not the file the save was told to expect
                  // (SaveWatch) just before the rename: another program put
                  // or wrote a file there while this one was being written.
                  // Nothing changed: that file stays
};

// Whether a save that ended with R put the new file in place: saved, or in
// place with its folder not confirmed by the disk (NotFlushed). Such a file
// counts as saved; the user is told it may not survive a power cut.
constexpr bool SaveInPlace(SaveResult R) { return R == SaveResult::Saved || R == SaveResult::NotFlushed; }

// The system's reason for the last save of this thread that failed (KitSaveFile,
// SaveBatch::add), as an errno value: ENOSPC (the disk is full), EDQUOT, EROFS,
// EIO, EFBIG, EACCES (a read-only target or folder), ...; 0 when that save
// did not fail, or failed for no reason of the system's (its content gave up).
int32_t KitSaveError();

// Why the file, its folder or its disk refused the last save of this thread
// that failed (KitSaveFile, SaveBatch::add): a refusal that another name or
// folder goes around, told from the system's reason and the facts of the
// target and its folder. None when that save did not fail, or failed for
// another reason (a full or failing disk, content that gave up).
enum class SaveRefusal {
    None,
    ReadOnlyFile,       // ReadOnly: the user's own file, made read-only
    OthersFile,         // ReadOnly: another user's file that the user may not write
    ImmutableFile,      // the file is marked immutable (or append-only): no one may replace it
    FolderNotWritable,  // the user may not make or rename files in its folder
    StickyFolder,       // its folder lets only a file's owner replace the file
    FolderGone,         // its folder is no longer there
    ReadOnlyDisk,       // the disk it lies on is mounted read-only
};
// What refused the last failed save of this thread (SaveRefusal); None when
// nothing did.
SaveRefusal KitSaveRefusal();

// Whether a save could make its new file in FOLDER: a folder is there, the
// user may make files in it (as the system answers this process), and its
// disk is not mounted read-only. A place is offered to save in only when it
// would take the file.
bool KitFolderTakesFiles(std::string_view FOLDER);

// Writes the content through HANDLE (the kit's file handles, IFileWrite and
// IFileWriteChar, positioned at 0 of an empty file) and returns false when it
// could not write all of it. It must not close the handle.
using SaveContent = bool (*)(int32_t HANDLE, void* CONTEXT);

// Saves TARGET (trailing blanks ignored). The new file is written beside it
// under a name of its own: the target's name (cut to leave room), ".~tmp" and
// six letters drawn at random, created exclusively, so two saves of one file
// at once never share a side file, and no file or link already there is ever
// written through; it stays within the 255 bytes a name may have. A write
// that fails or moves less than asked fails the save even when CONTENT does
// not notice. A replaced file's permissions carry over to the new one; a link
// of the target's name is replaced, not followed. Whether the user may write
// the target is asked of the system (as open would ask it for this process:
// the superuser may write any file) before anything is written and again
// just before the rename. The side file and its descriptor go on every way
// out, an exception thrown by CONTENT included (it then reaches the caller);
// a side file is left behind only when the program is stopped in the middle
// of a save.
SaveResult KitSaveFile(std::string_view TARGET, SaveContent CONTENT, void* CONTEXT);

// A save that watches its target (KitSaveFile with a watch): another program
// may put a file at the target's name, or write the file there again, while
// the new content is written and flushed, which takes seconds on a slow
// stick or share.
struct SaveWatch {
    // In: the target as the caller last saw it (EXPECTED not present: no
    // file there) and, when HASHED, the hash of its content. Just before the
    // rename the target is looked at again: a file there that is not this
    // one (another identity, or the same identity with another content) ends
    // the save with SaveResult::Changed. A target deleted since is no other
    // program's work: the new file takes its place.
    FileIdentity EXPECTED;
    bool HASHED = false;
    ContentHash HASH = 0;
    // Out, when the new file is in place: its identity, taken from the side
    // file's own descriptor before the rename (not from whatever holds the
    // target's name by the time the save ends), and the hash of the bytes
    // written.
    FileIdentity WRITTEN;
    ContentHash WRITTENHASH = 0;
};

// KitSaveFile, watching the target through WATCH (null: no watch).
SaveResult KitSaveFile(std::string_view TARGET, SaveContent CONTENT, void* CONTEXT, SaveWatch* WATCH);

// A callable bool(int32_t HANDLE) as SaveContent: call_content<C> with the
// callable's address as the context.
template <typename C>
bool call_content(int32_t HANDLE, void* CONTEXT) {
    return (*static_cast<C*>(CONTEXT))(HANDLE);
}
// The context call_content<C> reads: CONTENT's address.
template <typename C>
void* content_context(C& CONTENT) {
    return const_cast<void*>(static_cast<const void*>(&CONTENT));
}

// The same with any callable bool(int32_t HANDLE), watching the target when
// WATCH is given.
template <typename F>
SaveResult KitSaveFile(std::string_view TARGET, F&& CONTENT, SaveWatch* WATCH = nullptr) {
    using C = std::remove_reference_t<F>;
    return KitSaveFile(TARGET, &call_content<C>, content_context(CONTENT), WATCH);
}

// Saves TARGET with the bytes given as its whole content.
SaveResult KitSaveBytes(std::string_view TARGET, std::string_view BYTES);

// ---- Saving many files together --------------------------------------------------
//
// A batch saves the many files of one task (Orrindel's data sets of one
// database) as safely as KitSaveFile saves one, but shares the flushes that
// make a save slow: add() writes each file beside its target under a name of
// its own, checks every write and the close, and leaves it there; finish()
// flushes all of them with one flush of the file system that holds each
// folder (syncfs), renames each into its target's place, and flushes each
// folder once. On a file system whose one flush cannot be trusted to take
// every file (a network share other than NFS, a file system run by a
// program) each file is flushed as it is written instead, as KitSaveFile
// does. A crash at any moment leaves every old file whole and every file
// already renamed complete. Whatever was added and not finished (finish
// never called) is removed when the batch ends, and no target is touched.
class SaveBatch {
public:
    SaveBatch() = default;
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

    // Writes TARGET's new content beside it as KitSaveFile does. Saved: the
    // file is written and waits for finish(); NotCreated, NotWritten or
    // ReadOnly as for KitSaveFile, and NotFinished when the close (or a flush
    // of the file itself) failed: nothing changed.
    SaveResult add(std::string_view TARGET, SaveContent CONTENT, void* CONTEXT);
    template <typename F>
    SaveResult add(std::string_view TARGET, F&& CONTENT) {
        using C = std::remove_reference_t<F>;
        return add(TARGET, &call_content<C>, content_context(CONTENT));
    }

    // Files added and waiting for finish().
    std::size_t waiting() const { return files_.size(); }

    // Puts every waiting file in place: one result for each, in the order
    // they were added. Saved: in place and on the disk. NotFinished: the flush
    // of its file system or its rename failed, and its old file stays (a
    // failed flush fails every file of its folder, as the system does not say
    // whose data it lost). ReadOnly: its target was made read-only since it
    // was added, and stays. NotFlushed: the flush of its folder failed after
    // the rename, and the new file is in place but may not survive a power
    // cut. The batch is empty afterwards and may be used again.
    std::vector<SaveResult> finish();

private:
    // A file waiting: its target, its side file, its folder (an index into
    // folders_), and the steps a test makes fail.
    struct File {
        std::string target, side;
        std::size_t folder = 0;
        bool failflush = false, failrename = false, failfolder = false;
    };
    // A folder of waiting files, whether its file system is flushed once for
    // all of them (else each file is flushed as it is written), and then a
    // descriptor open on a file in it (its first side file) through which
    // that is done: opened before anything was written there, it hears of
    // every failure since.
    struct Folder {
        std::string path;
        int anchor = -1;
        bool together = true;
    };
    std::vector<File> files_;
    std::vector<Folder> folders_;
    void abandon();
};

}  // namespace kit
