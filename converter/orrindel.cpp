#include "converter/orrindel.h"

#include <cerrno>
#include <string_view>
#include <vector>

#include "converter/da34.h"
#include "converter/lorq.h"
#include "converter/vokra.h"
#include "converter/zorva.h"
#include "kit/kit_dialogs.h"
#include "kitbase/kit_fileio.h"
#include "kitbase/kit_files.h"
#include "lib/binfile.h"
#include "lib/debug_log.h"
#include "lib/fortran_format.h"
#include "lib/gnframe.h"
#include "lib/messages.h"
#include "lib/save_report.h"
#include "lib/strings.h"
#include "sounding/qvrfile.h"

namespace qv {

namespace {

constexpr std::string_view FILTER = "Tessaron Sounding Binary Database File|*.DMQ;*.KRD;*.LQB|";
constexpr std::string_view TITLE = "Tessaron Sounding Binary Database File";

// A database kind: its tags, its opener and data-set reader, its state.
struct DBKIND {
    const char* TAGS[3];
    void (*OPEN)(const fstr<256>&);
    void (*READ)(SOUNDING&, SOUNDING&, const integer&);
    DBSTATE* DB;
};

const DBKIND KINDS[] = {
    {{"DRMQ", nullptr, nullptr}, OPN_RFL, ZORVAIN, &ZORVADB},
    {{"DMIP", nullptr, nullptr}, OPN_DQL, ZORVAIPIN, &ZORVAIPDB},
    {{"QMT3", "QLMT", "QMT2"}, OPN_LQB, LORQMTIN, &LORQDB},
    {{"KRA3", "KRA1", "KRA2"}, OPN_KRA, VOKRAIN, &VOKRADB},
};

const DBKIND* kind_of(const fstr<4>& TAG) {
    for (const DBKIND& k : KINDS)
        for (const char* t : k.TAGS)
            if (t && TAG == t) return &k;
    return nullptr;
}

std::string upper(std::string s) {
    LCTOUC(s.data(), integer(s.size()));
    return s;
}

// The folder part of a path, its last separator included; empty for a bare name.
std::string folder_of(std::string_view path) {
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

// The file chosen is a DA34 file: its extension is ".LQF", in any case.
bool is_da34(std::string_view path) {
    const std::string name = upper(std::string(path.substr(folder_of(path).size())));
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".LQF") == 0;
}

// A text from a file as a message shows it: what cannot be shown is blank.
std::string shown(fstr<4> t) {
    NCHRCK(t.data(), 4);
    return std::string(t.view());
}

// Why a save failed, when the reason will not go away by itself: every
// further file of the database would fail alike. Empty for any other reason.
std::string lasting_failure(int32_t error) {
    switch (error) {
        case ENOSPC: return "THE DISK IS FULL";
        case EDQUOT: return "THE DISK QUOTA IS USED UP";
        case EROFS: return "THE DISK IS MOUNTED READ-ONLY";
        case EIO: return "THE DISK REPORTS AN INPUT/OUTPUT ERROR";
        default: return {};
    }
}

// The texts of several messages as one.
std::string joined(const std::vector<std::string>& texts) {
    std::string text;
    for (const std::string& t : texts) text += (text.empty() ? "" : "\r\n") + t;
    return text;
}

// The failures of one database's files, one a line: at most ten named (a
// flush of the folder fails every file in it alike), then how many more.
std::string failure_list(const std::vector<std::string>& failed) {
    constexpr std::size_t NAMED = 10;
    std::string text;
    for (std::size_t i = 0; i < failed.size() && i < NAMED; ++i) text += (i ? "\r\n" : "") + failed[i];
    if (failed.size() > NAMED) text += "\r\nAND " + std::to_string(failed.size() - NAMED) + " MORE";
    return text;
}

}  // namespace

std::string QVROUTFILE(const std::string& FOLDER, const fstr<24>& SNAME, std::set<std::string>& USED) {
    std::string stem = QVRSTEM(SNAME);
    // The DOS programs' names are in code page 437, whose letters above 127
    // are no UTF-8: a file named with them is one that file selectors can
    // neither list nor open, so each such byte becomes "_".
    for (char& c : stem)
        if (static_cast<unsigned char>(c) > 127) c = '_';
    if (stem.empty()) stem = "UNNAMED";
    std::string name = stem;
    for (integer n = 2; USED.count(upper(name + ".QVR")) > 0; ++n) name = stem + "_" + std::to_string(n);
    USED.insert(upper(name + ".QVR"));
    return FOLDER + name + ".QVR";
}

CONVERSION CONVERTDATABASE(const fstr<256>& PATH, const fstr<4>& TAG, SOUNDING& S, SOUNDING& SM) {
    CONVERSION c;
    const DBKIND* kind = kind_of(TAG);
    if (!kind) return c;
    kind->OPEN(PATH);
    c.NCAT = kind->DB->LOPEN ? kind->DB->NCAT() : 0;
    const std::string path = PATH.trimmed(), folder = folder_of(path);
    // The database itself is never a name the data sets may take.
    std::set<std::string> used{upper(path.substr(folder.size()))};
    // Zero axis lengths: QVSN lays out and scales both plots afresh.
    const GNFRAME2 frames;
    const STOPREC stop = ITERSTOP_DEFAULT;
    const logical modondat = false;
    // A file already there may hold the user's interpretation, or another
    // database's data set of the same name: it is replaced only when the
    // user says so, asked once for the database.
    enum { UNASKED, REPLACE, KEEP } existing = UNASKED;
    // The data sets are written beside their files as they are read, and put
    // in place together at the end, with a handful of flushes for the whole
    // database rather than two for every file.
    kit::SaveBatch batch;
    std::vector<std::string> waiting, failed;
    for (integer k = 1; k <= c.NCAT; ++k) {
        kind->READ(S, SM, k);
        if (S.NPTS < 1) {
            ++c.SKIPPED;
            continue;
        }
        std::string file = QVROUTFILE(folder, S.SNAME, used);
        if (existing == UNASKED && kit::KitFileExists(file)) {
            logical replace = false;
            WINQUE("FILE EXISTS: " + file +
                       "\r\nREPLACE THE .QVR FILES THAT EXIST?\r\n(NO KEEPS THEM AND GIVES THE NEW FILES NEW NAMES)",
                   replace);
            existing = replace ? REPLACE : KEEP;
        }
        if (existing == KEEP)
            while (kit::KitFileExists(file)) file = QVROUTFILE(folder, S.SNAME, used);
        kit::SaveResult saved = kit::SaveResult::Saved;
        std::vector<std::string> said;
        bool added;
        {
            // What the save has to say waits until it is known how it failed.
            MESSAGEHOLD hold;
            added = SAVEQVR(file, S, SM, frames, frames, stop, modondat, &saved, &batch);
            said = hold.TEXTS;
        }
        if (added) {
            waiting.push_back(file);
            continue;
        }
        ++c.FAILED;
        // The user's read-only files are said together with the failures of the
        // end, not in a box each.
        if (saved == kit::SaveResult::ReadOnly) {
            failed.insert(failed.end(), said.begin(), said.end());
            continue;
        }
        // A disk that is full, or failing, would fail every data set after
        // this one alike, each with its own message; and a folder that takes
        // no new file (read-only, a CD) too. The first one says so, and the
        // conversion of the database ends there.
        const std::string lasting = lasting_failure(kit::KitSaveError());
        if (!lasting.empty()) {
            c.LEFT = c.NCAT - k;
            WINMSG(joined(said) + "\r\n" + lasting + ": THE CONVERSION STOPS HERE\r\n" + std::to_string(c.LEFT) +
                   " DATASETS NOT CONVERTED");
            break;
        }
        SHOWHELD(said);
        if (saved == kit::SaveResult::NotCreated) {
            c.LEFT = c.NCAT - k;
            break;
        }
    }
    // A data set counts as written once its file is in place, also when the
    // disk did not confirm its folder (said once for them all).
    const std::vector<kit::SaveResult> done = batch.finish();
    integer unconfirmed = 0;
    for (std::size_t i = 0; i < done.size(); ++i) {
        if (done[i] == kit::SaveResult::Saved || done[i] == kit::SaveResult::NotFlushed) {
            ++c.WRITTEN;
            if (done[i] == kit::SaveResult::NotFlushed) ++unconfirmed;
            continue;
        }
        ++c.FAILED;
        failed.push_back(SAVEFAILURE(done[i], waiting[i]));
    }
    if (!failed.empty()) WINMSG(failure_list(failed));
    if (unconfirmed > 0)
        WINMSG(std::to_string(unconfirmed) + " FILES SAVED IN " + (folder.empty() ? kit::IOsDirName() : folder) +
               "\r\nBUT THE DISK DID NOT CONFIRM THEM: THEY MAY NOT SURVIVE A POWER CUT");
    DBCLOSE(*kind->DB);
    return c;
}

std::string CONVERSIONSUMMARY(const CONVERSION& C) {
    std::string s = fmt_i(C.WRITTEN, 5) + " Datasets Written to QVR files, " + fmt_i(C.SKIPPED, 5) + " Datasets Skipped";
    if (C.FAILED > 0) s += "\r\n" + fmt_i(C.FAILED, 5) + " Datasets Could Not Be Saved";
    if (C.LEFT > 0) s += "\r\n" + fmt_i(C.LEFT, 5) + " Datasets Not Converted";
    return s;
}

void ORRINDEL() {
    const QVRBUILDSTATE build = QVRBUILD;
    QVRBUILD.ORRINDEL = true;
    // Nothing the conversion does is logged yet: the log is made only when a
    // line is, so that no empty log is left beside the user's databases.
    DEBUGLOGOPEN("Orrindel.dbg", true, true);
    SOUNDING S, SM;
    for (;;) {
        std::string chosen;
        kit::WSelectFile(FILTER, kit::SelectOpen, chosen, TITLE);
        if (kit::KitDialogInfo(4) != 1) break;
        if (chosen.size() > 256) {
            // The selector made the database's folder current, so its bare
            // name reaches it and the 256 characters need not hold the folder.
            const std::string folder = folder_of(chosen);
            if (!folder.empty() && folder == kit::IOsDirName() + "/") chosen = chosen.substr(folder.size());
        }
        const fstr<256> path(chosen);
        if (path.blank()) continue;
        if (chosen.size() > 256) {
            WINMSG("PATH LONGER THAN 256 CHARACTERS: " + chosen);
            continue;
        }
        // Read only: the databases are never written, and a read-only one
        // converts as well as any other.
        const integer h = IOPNRLY(path.trimmed());
        if (h < 0) {
            WINWRN("CANNOT OPEN FILE: " + path.trimmed());
            break;
        }
        if (is_da34(path.trimmed())) {
            ICLSFIL(h);
            logical ierr;
            BINIO34P(path, ierr);
            if (!ierr) WINMSG("DA34 FILES ARE READ BUT NOT CONVERTED: " + path.trimmed());
            continue;
        }
        fstr<4> tag;
        const integer left = IREDFIL(h, tag, 4);
        ICLSFIL(h);
        if (left != 0 || !kind_of(tag)) {
            WINWRN("FILE IS NOT RECOGNIZED DATA FILE: \r\n" + path.trimmed() + "\r\n  TAG IS \"" + shown(tag) + "\".");
            break;
        }
        WINMSG(CONVERSIONSUMMARY(CONVERTDATABASE(path, tag, S, SM)));
    }
    DEBUGLOGCLOSE();
    QVRBUILD = build;
}

}  // namespace qv
