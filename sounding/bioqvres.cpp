// The .QVR file from the user's side: Open, Save, Save As, Reload and SAVEQVR (declared in qvrfile.h).
#include <filesystem>
#include <string>
#include <string_view>

#include "kitbase/kit_fileio.h"
#include "kitbase/kit_files.h"
#include "kitbase/kit_prompts.h"
#include "lib/binfile.h"
#include "lib/messages.h"
#include "lib/save_report.h"
#include "lib/strings.h"
#include "sounding/qvrfile.h"

namespace qv {

QVRFILESTATE QVRFILE;

namespace {

constexpr std::string_view FILTER = "QVSN Binary File|*.QVR|";
constexpr std::string_view TITLE = "QVSN Binary File";

enum class Mode { NONE, OPEN, SAVE, SAVEAS, RELOAD };

Mode mode_of(const fstr<10>& MODE) {
    if (LCUQEQ(MODE.data(), "Open      ", 10)) return Mode::OPEN;
    if (LCUQEQ(MODE.data(), "Save      ", 10)) return Mode::SAVE;
    if (LCUQEQ(MODE.data(), "SaveAs    ", 10)) return Mode::SAVEAS;
    if (LCUQEQ(MODE.data(), "Reload    ", 10)) return Mode::RELOAD;
    return Mode::NONE;
}

std::string trim_right(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string(s.substr(0, n));
}

// The file name of a path: what follows its last folder separator.
std::string bare_name(std::string_view path) {
    std::string p = trim_right(path);
    std::size_t cut = p.find_last_of("/\\");
    return cut == std::string::npos ? p : p.substr(cut + 1);
}

bool ends_with_qvr(std::string_view name) {
    if (name.size() < 4) return false;
    std::string e(name.substr(name.size() - 4));
    LCTOUC(e.data(), 4);
    return e == ".QVR";
}

// Gives S and SM the name of the file: its bare name up to the first ".", or
// the whole name when it has none or begins with one; at most 24 characters.
void name_after_file(SOUNDING& S, SOUNDING& SM, std::string_view file) {
    std::string name = bare_name(file);
    fstr<256> t(name);
    integer n = INDSTR(t);
    integer dot = IFNDPT(t.data(), n, ".", 1);
    integer k = (dot == 0 || dot == 1) ? n : dot - 1;
    if (k < 1) return;
    S.SNAME = std::string_view(t.data(), std::size_t(std::min<integer>(k, 24)));
    SM.SNAME = S.SNAME;
}

// The full path of FILE, so that the file a sounding belongs to stays the
// same whatever folder later file selectors make current.
std::string full_path(const std::string& file) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(file), ec);
    return ec ? file : p.lexically_normal().string();
}

std::string folder_of(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// A file as it stands, or as a save left it: its identity and, when it
// could be read whole, the hash of its bytes.
struct FILESTATE {
    kit::FileIdentity ID;
    bool HASHED = false;
    kit::ContentHash HASH = 0;
};

// The largest file whose bytes are hashed to tell it from another: far more
// than a sounding file holds (a few kB), so that a huge file put at its name
// is not read whole (its size tells it apart).
constexpr long long HASHEDMOST = 64LL << 20;

// The file FILE as it stands now.
FILESTATE state_now(const std::string& file) {
    FILESTATE f;
    f.ID = kit::KitFileIdentity(file);
    if (f.ID.present && f.ID.size <= HASHEDMOST) f.HASHED = kit::KitFileHash(file, f.HASH);
    return f;
}

// A save's watch that expects FILE as WAS found it.
kit::SaveWatch expecting(const FILESTATE& was) {
    kit::SaveWatch w;
    w.EXPECTED = was.ID;
    w.HASHED = was.HASHED;
    w.HASH = was.HASH;
    return w;
}

// After a complete read or write: the sounding is named after the file, Save
// will write this file again (asking first when another file has taken the
// place of SEEN, the one read or written), and the settings will reopen it.
void remember_file(SOUNDING& S, SOUNDING& SM, const std::string& file, const FILESTATE& seen) {
    name_after_file(S, SM, file);
    QVRFILE.NAME = full_path(file);
    QVRFILE.SNAME = S.SNAME;
    QVRFILE.SEEN = seen.ID;
    QVRFILE.HASHED = seen.HASHED;
    QVRFILE.HASH = seen.HASH;
    QVRFILE.LAST = QVRFILE.NAME;
    const std::string bare = bare_name(file);
    std::string stem = ends_with_qvr(bare) ? bare.substr(0, bare.size() - 4) : bare;
    if (!stem.empty() && stem.size() <= 24) SAVEDNAME = stem;
}

void read_file(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, STOPREC& ITERSTOP,
               logical& LMODONDAT, const std::string& file) {
    if (!kit::KitFileExists(file)) {
        WINMSG("CANNOT FIND FILE: " + file);
        return;
    }
    // Reading needs leave to read, no more: a file the user may not write (one
    // made read-only, a colleague's) opens as any other. Saves never write
    // into the file they replace (they put a new one in its place), and a
    // save of this one goes where the user says (BIOQVRES).
    const integer h = IOPNRLY(file);
    if (h < 0) {
        WINMSG("CANNOT OPEN FILE: " + file);
        return;
    }
    const fstr<256> path(file);
    // The file as it is before it is read, through the open file itself: one
    // written again while it is read is not taken for the one read.
    FILESTATE seen;
    seen.ID = kit::IFileIdentity(h);
    seen.HASHED = kit::IFileHash(h, seen.HASH);
    const bool ok = READQVR(h, S, SM, DATAFRAME, MODELFRAME, ITERSTOP, LMODONDAT, path, SAVEDNAME);
    ICLSFIL(h);
    if (!ok) return;
    remember_file(S, SM, file, seen);
    S.LSAVED = true;
}

// Writes the file (Save As: naming the sounding after it first, so that the
// stored data header carries the new name), expecting to replace the file as
// WAS found it; the save routine's result.
kit::SaveResult write_file(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME,
                           STOPREC& ITERSTOP, logical& LMODONDAT, const std::string& file, bool rename_first,
                           const FILESTATE& was) {
    const fstr<24> oldname = S.SNAME, oldtwin = SM.SNAME;
    if (rename_first) name_after_file(S, SM, file);
    kit::SaveResult saved = kit::SaveResult::Saved;
    kit::SaveWatch watch = expecting(was);
    if (!SAVEQVR(file, S, SM, DATAFRAME, MODELFRAME, ITERSTOP, LMODONDAT, &saved, nullptr, &watch)) {
        S.SNAME = oldname;
        SM.SNAME = oldtwin;
        return saved;
    }
    // The file this save put in place, whatever holds its name by now.
    remember_file(S, SM, file, {watch.WRITTEN, true, watch.WRITTENHASH});
    return saved;
}

// The failure of a save whose writer gave up: the writer has said why.
void SAIDBYWRITER(const std::string&) {}

// The file Save writes: the file the sounding was read from or last written
// to while it keeps the name it had then; after a rename, its new name in
// that file's folder. Empty when the sounding has no file of its own (the
// start-up sounding, a new or an imported one): the user is asked for one.
std::string save_target(const SOUNDING& S) {
    if (QVRFILE.NAME.empty()) return {};
    if (S.SNAME == QVRFILE.SNAME) return QVRFILE.NAME;
    return folder_of(QVRFILE.NAME) + QVRSTEM(S.SNAME) + ".QVR";
}

// Whether NOW, the file at the name of the one the sounding was read from or
// last written to, is another: a new file renamed over it, its folder
// swapped for another, the file written again by another program (in place
// within the second a file system keeps too: its bytes differ). A file
// deleted since has not been replaced: Save simply writes it.
bool replaced(const FILESTATE& now) {
    if (!now.ID.present) return false;
    if (!(now.ID == QVRFILE.SEEN)) return true;
    return QVRFILE.HASHED && (!now.HASHED || now.HASH != QVRFILE.HASH);
}

// The question before the file the sounding came from is replaced by its
// save when another file has taken its place since.
bool ask_replace_changed(const std::string& file) {
    logical replace = false;
    WINQUE(file + " has changed since it was opened. Replace it?", replace);
    return replace;
}

// A name in the folder of FILE that no file or folder has: its bare name
// with "_2", "_3", ... before the ".QVR".
std::string free_name(const std::string& file) {
    const std::string bare = bare_name(file);
    const std::string stem = ends_with_qvr(bare) ? bare.substr(0, bare.size() - 4) : bare;
    const std::string folder = folder_of(file);
    for (int n = 2; n < 1000; ++n) {
        const std::string name = folder + stem + "_" + std::to_string(n) + ".QVR";
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, ec))) return name;
    }
    return folder;
}

// The file the selector offers after a save of FILE was refused, one that
// would not be refused alike: a free name beside a file that may not be
// replaced; the same name in the nearest folder above a folder that is gone;
// else in the user's home folder. Only a folder a save would make its file
// in is offered (never the one refused): empty when there is none, and
// TRIED then names the folder tried before the home folder, as the user is
// told it ("ITS FOLDER", "THE NEAREST FOLDER ABOVE IT").
std::string offer_after_refusal(const std::string& file, std::string& TRIED) {
    namespace fs = std::filesystem;
    const std::string bare = bare_name(file), folder = folder_of(file);
    const std::string refused = full_path(folder.empty() ? std::string(".") : folder);
    auto takes = [&](const std::string& place) {
        std::error_code ec;
        return !place.empty() && !fs::equivalent(place, refused, ec) && kit::KitFolderTakesFiles(place);
    };
    TRIED = "ITS FOLDER";
    switch (kit::KitSaveRefusal()) {
        case kit::SaveRefusal::FolderNotWritable:
        case kit::SaveRefusal::ReadOnlyDisk: break;
        case kit::SaveRefusal::FolderGone: {
            std::error_code ec;
            fs::path above = fs::path(refused).parent_path();
            while (above.has_relative_path() && !fs::is_directory(above, ec)) above = above.parent_path();
            if (takes(above.string())) return (above / bare).string();
            TRIED = "THE NEAREST FOLDER ABOVE IT";
            break;
        }
        default:
            // The file refused, not its folder: a new name beside it.
            if (kit::KitFolderTakesFiles(folder.empty() ? std::string(".") : folder)) return free_name(file);
            break;
    }
    const std::string home = kit::KitHomeFolder();
    if (takes(home)) return full_path(home + "/" + bare);
    return {};
}

// What the selector offers after the save of FILE was refused: a place a
// save would take (offer_after_refusal), or, when there is none, the bare
// name after the user is told so and which folders were tried.
std::string offered_after_refusal(const std::string& file) {
    std::string tried;
    const std::string offer = offer_after_refusal(file, tried);
    if (!offer.empty()) return offer;
    WINMSG("NO FOLDER TO OFFER TAKES THE FILE: " + bare_name(file) + "\r\nNEITHER " + tried +
           " NOR YOUR HOME FOLDER CAN BE WRITTEN"
           "\r\nCHOOSE A FOLDER YOU MAY WRITE IN, ON A DISK THAT IS NOT READ-ONLY");
    return bare_name(file);
}

// The file a reload of the name STEM opens: STEM.QVR, or STEM.qvr when only
// that exists, or STEM itself when it names a file of another extension.
std::string reload_target(const std::string& stem) {
    for (const char* ext : {".QVR", ".qvr"})
        if (kit::KitFileExists(stem + ext)) return stem + ext;
    if (kit::KitFileExists(stem)) return stem;
    return stem + ".QVR";
}

}  // namespace

std::string QVRSTEM(const fstr<24>& SNAME) {
    // A separator or a control character would take the path out of the
    // folder or make it unusable, so each becomes "_".
    // A byte of another code page would give a file name that selectors can
    // neither list nor open, and that is looked up as another file once turned
    // into text; each such byte becomes "_" too.
    std::string s = UTF8CLEAN(SNAME.trimmed());
    for (char& c : s) {
        auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 32 || u == 127) c = '_';
    }
    // A name that begins with "." is a hidden file that selectors do not list
    // (".." would save as "...QVR"), so leading dots become "_" too.
    for (std::size_t i = 0; i < s.size() && s[i] == '.'; ++i) s[i] = '_';
    return s;
}

bool SAVEQVR(const std::string& FILE, SOUNDING& S, const SOUNDING& SM, const GNFRAME2& DATAFRAME,
             const GNFRAME2& MODELFRAME, const STOPREC& ITERSTOP, const logical& LMODONDAT,
             kit::SaveResult* RESULT, kit::SaveBatch* BATCH, kit::SaveWatch* WATCH) {
    // The old file stays whole until the new one is complete beside it.
    const fstr<256> path(FILE);
    bool wrote = false, called = false;
    auto content = [&](int32_t h) {
        called = true;
        wrote = WRITEQVR(h, S, SM, DATAFRAME, MODELFRAME, ITERSTOP, LMODONDAT, path);
        return wrote;
    };
    const kit::SaveResult saved = BATCH ? BATCH->add(FILE, content) : kit::KitSaveFile(FILE, content, WATCH);
    if (RESULT) *RESULT = saved;
    // Another program's file at its place: the caller asks what to do.
    if (saved == kit::SaveResult::Changed) return false;
    // Said as every save says it, but for a writer that failed: it has said why.
    // QVSN's user is told what refused a save, to save elsewhere; Orrindel
    // keeps its own words (it names the causes that stop a conversion).
    if (!SAVEREPORT(saved, FILE, called && !wrote ? SAIDBYWRITER : nullptr,
                    QVRBUILD.ORRINDEL ? SAVEFAILURE : SAVEREFUSAL))
        return false;
    // The sounding counts as saved only once its file is in place.
    if (!BATCH) {
        S.LSAVED = true;
        SAVEDNAME = S.SNAME;
    }
    return true;
}

void BIOQVRES(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, STOPREC& ITERSTOP,
              const fstr<10>& MODE, logical& LMODONDAT, const std::string& RELOADNAME) {
    Mode mode = mode_of(MODE);
    if (mode == Mode::NONE) return;
    std::string file;
    if (mode == Mode::SAVE) {
        file = save_target(S);
        // A sounding with no file of its own, or with no name to give one, is
        // saved where and as the user says.
        if (file.empty() || QVRSTEM(S.SNAME).empty()) mode = Mode::SAVEAS;
    }

    if (mode == Mode::RELOAD) {
        const std::string stem = RELOADNAME.empty() ? QVRSTEM(S.SNAME) : RELOADNAME;
        if (stem.empty()) return;
        read_file(S, SM, DATAFRAME, MODELFRAME, ITERSTOP, LMODONDAT, full_path(reload_target(stem)));
        return;
    }
    // The selector offers the sounding's own name for a new file, and after
    // a refusal a file that would not be refused alike.
    std::string offered = mode == Mode::SAVEAS ? QVRSTEM(S.SNAME) : std::string();
    if (!offered.empty()) offered += ".QVR";
    if (mode == Mode::SAVE) {
        // A file this sounding did not come from is replaced only when the
        // user says so; so is the file it came from when another has taken
        // its place since, and No saves the sounding elsewhere. The save
        // expects the file the user agreed to replace: one that another
        // program puts there meanwhile is asked about again.
        // Both questions offer No first: the file asked about is not the user's work.
        const bool own = file == QVRFILE.NAME;
        FILESTATE now = state_now(file);
        bool replace = true;
        if (!QVRBUILD.ORRINDEL && !own && now.ID.present) {
            logical yes = false;
            WINQUE("FILE EXISTS: " + file + "\r\nREPLACE IT?", yes);
            if (!yes) return;
        } else if (!QVRBUILD.ORRINDEL && own && replaced(now)) {
            replace = ask_replace_changed(file);
        } else if (own) {
            // Unchanged since it was read or written: what was seen then.
            now.ID = QVRFILE.SEEN;
            now.HASHED = QVRFILE.HASHED;
            now.HASH = QVRFILE.HASH;
        }
        kit::SaveResult saved = kit::SaveResult::Saved;
        while (replace) {
            saved = write_file(S, SM, DATAFRAME, MODELFRAME, ITERSTOP, LMODONDAT, file, false, now);
            if (saved != kit::SaveResult::Changed) break;
            now = state_now(file);
            replace = ask_replace_changed(file);
        }
        if (replace) {
            // A file, folder or disk that refuses the save keeps what it has:
            // the work is saved where the user says instead.
            if (!LSAVEREFUSED(saved)) return;
            offered = offered_after_refusal(file);
        } else {
            offered = free_name(file);
        }
        mode = Mode::SAVEAS;
    }
    // Open and Save As: the file the user chooses; Save As asks again after
    // a refusal.
    // The file the selector lets be replaced, as it was when the user said
    // so: the file the sounding came from, when another has taken its place
    // since, is asked about as Save asks.
    FILESTATE agreed;
    const kit::ReplaceQuestion replace = [&](const std::string& path) {
        agreed = state_now(path);
        if (full_path(path) == QVRFILE.NAME && replaced(agreed)) return ask_replace_changed(full_path(path));
        return kit::WINDOWHOOKS.ASKREPLACE(path, TITLE);
    };
    for (;;) {
        std::string chosen = offered;
        agreed = FILESTATE();
        const int32_t ended = mode == Mode::OPEN
                                  ? kit::WINDOWHOOKS.SELECTFILE(FILTER, kit::SelectOpen, chosen, TITLE, nullptr)
                                  : kit::WINDOWHOOKS.SELECTFILE(FILTER, kit::SelectSave, chosen, TITLE, &replace);
        if (ended != 1) return;
        const std::string bare = bare_name(chosen);
        if (bare.empty() || bare == "." || bare == "..") return;
        file = full_path(trim_right(chosen));
        if (mode == Mode::OPEN) {
            read_file(S, SM, DATAFRAME, MODELFRAME, ITERSTOP, LMODONDAT, file);
            return;
        }
        kit::SaveResult saved = write_file(S, SM, DATAFRAME, MODELFRAME, ITERSTOP, LMODONDAT, file, true, agreed);
        // Another program's file put there while this one was written: the
        // user says whether it goes, as for any file there.
        while (saved == kit::SaveResult::Changed) {
            agreed = state_now(file);
            const bool yes = file == QVRFILE.NAME && replaced(agreed) ? ask_replace_changed(file)
                                                                       : kit::WINDOWHOOKS.ASKREPLACE(file, TITLE);
            if (!yes) break;
            saved = write_file(S, SM, DATAFRAME, MODELFRAME, ITERSTOP, LMODONDAT, file, true, agreed);
        }
        if (saved == kit::SaveResult::Changed) {
            offered = free_name(file);
            continue;
        }
        if (!LSAVEREFUSED(saved)) return;
        offered = offered_after_refusal(file);
    }
}

}  // namespace qv
