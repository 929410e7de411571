/*
 * Reads and writes the QVSN.INI settings file, with each setting bound to a field of a global
 * settings record through tables of keys. Reading opens the first candidate file that exists, then
 * matches each line by its prefix against the keys and converts the rest of the line. Only the
 * [Windows] keys are read by position: they must follow in table order. Writing rebuilds the whole
 * file from the same tables and saves it in one call. The file sits beside the program when that
 * folder is writable, and otherwise in the user's configuration folder.
 */
#include "app/settings.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "kit/kit_app.h"
#include "kitbase/kit_fileio.h"
#include "kitbase/kit_files.h"
#include "lib/fortran_format.h"
#include "lib/line_reader.h"
#include "lib/messages.h"
#include "lib/save_report.h"
#include "lib/strings.h"

namespace qv {

WINDOWGEOMETRY WINGEOM;
SETTINGSPLACES SETTINGSPLACE;

// Every record the key tables point into, and the cached folders, go back through their own reset.
void RESET_SETTINGS() {
    WINGEOM.reset();
    MODDLGPOS.reset();
    FLATCOLS.reset();
    FLATRUN.reset();
    VIEW.reset();
    PRINTSEL.reset();
    PRINTFONT.reset();
    AXIS_CAPTIONS.reset();
    PLOTSET.reset();
    LOGCAPTIONS.reset();
    SETTINGSPLACE.reset();
}

namespace {

// The same file name is used in both folders.
constexpr const char* FILENAME = "QVSN.INI";

// ---- The keys ---------------------------------------------------------------

// FONTSIZE: a REALE that must be a size the report font may take
// (LPRINTFONTSIZE); another value leaves the setting as it was.
enum class Kind { INT, LOG, REALF, REALE, FONTSIZE, CAPTION };

// The value points into a global settings record, and kind says which type it points to and how it
// is read and written.
struct Key {
    const char* name;
    Kind kind;
    void* value;
};

// The keys of one section, in the order they are written.
using Section = std::vector<Key>;

// The order matters: read_file reads these keys one line each, in exactly this order, after the
// header.
Section windows_keys() {
    return {
        {"Dialog X=", Kind::INT, &MODDLGPOS.X},
        {"Dialog Y=", Kind::INT, &MODDLGPOS.Y},
        {"Window X=", Kind::INT, &WINGEOM.MAIN.X},
        {"Window Y=", Kind::INT, &WINGEOM.MAIN.Y},
        {"Window W=", Kind::INT, &WINGEOM.MAIN.W},
        {"Window H=", Kind::INT, &WINGEOM.MAIN.H},
        {"Window State=", Kind::INT, &WINGEOM.MAIN.STATE},
        {"WellLog X=", Kind::INT, &WINGEOM.WELLLOG.X},
        {"WellLog Y=", Kind::INT, &WINGEOM.WELLLOG.Y},
        {"WellLog W=", Kind::INT, &WINGEOM.WELLLOG.W},
        {"WellLog H=", Kind::INT, &WINGEOM.WELLLOG.H},
        {"WellLog State=", Kind::INT, &WINGEOM.WELLLOG.STATE},
    };
}

Section data_input_keys() {
    FLATCOLUMNS& F = FLATCOLS;
    return {
        {"Spacing Column=", Kind::INT, &F.SPACING},
        {"Resistivity Column=", Kind::INT, &F.RESISTIVITY},
        {"MN Column=", Kind::INT, &F.MN},
        {"Current Column=", Kind::INT, &F.CURRENT},
        {"First Row=", Kind::INT, &F.FIRSTROW},
        {"Last Row=", Kind::INT, &F.LASTROW},
        {"Distance Column=", Kind::INT, &F.DISTANCE},
        {"Model Resist Column=", Kind::INT, &F.MODELRESIST},
        {"Frequency Column=", Kind::INT, &F.FREQUENCY},
        {"In-Phase Column=", Kind::INT, &F.INPHASE},
        {"Quadrature Column=", Kind::INT, &F.QUADRATURE},
        {"Well Depth Column=", Kind::INT, &F.WELLDEPTH},
        {"Well Resist Column=", Kind::INT, &F.WELLRESIST},
        {"LX1000=", Kind::LOG, &F.LX1000},
        {"Rho Error Column=", Kind::INT, &F.RHOERROR},
        {"Phase Error Column=", Kind::INT, &F.PHASEERROR},
        {"IP Data Column=", Kind::INT, &F.IPDATA},
        {"Time Column=", Kind::INT, &F.TIME},
        {"Voltage Column=", Kind::INT, &F.VOLTAGE},
        {"Space Column=", Kind::INT, &F.SPACE},
        {"Height Column=", Kind::INT, &F.HEIGHT},
    };
}

// Outside [Windows], keys are found by prefix wherever they stand, so their order in the file does
// not matter.
Section flags_keys() {
    VIEWFLAGS& V = VIEW;
    PRINTSELECTION& P = PRINTSEL;
    return {
        {"LZOOM=", Kind::LOG, &V.LZOOM},         {"LEQUIV=", Kind::LOG, &V.LEQUIV},
        {"LAYERED=", Kind::LOG, &V.LAYERED},     {"LSMOOTH=", Kind::LOG, &V.LSMOOTH},
        {"LMODONDAT=", Kind::LOG, &V.LMODONDAT}, {"LGRIDJD=", Kind::LOG, &V.LGRIDJD},
        {"LGRIDND=", Kind::LOG, &V.LGRIDND},     {"LGRIDJM=", Kind::LOG, &V.LGRIDJM},
        {"LGRIDNM=", Kind::LOG, &V.LGRIDNM},     {"LPGRAPH=", Kind::LOG, &P.LPGRAPH},
        {"LPDATA=", Kind::LOG, &P.LPDATA},       {"LPMODEL=", Kind::LOG, &P.LPMODEL},
        {"LPBOUND=", Kind::LOG, &P.LPBOUND},     {"LPRESOLV=", Kind::LOG, &P.LPRESOLV},
        {"LPMODELS=", Kind::LOG, &P.LPMODELS},   {"LPBOUNDS=", Kind::LOG, &P.LPBOUNDS},
        {"LPRESOLVS=", Kind::LOG, &P.LPRESOLVS}, {"LPWORK=", Kind::LOG, &P.LPWORK},
        {"LBOSTICK=", Kind::LOG, &V.LBOSTICK},   {"LNIBLETT=", Kind::LOG, &V.LNIBLETT},
        {"LREDLINE=", Kind::LOG, &V.LREDLINE},   {"LGRIDJL=", Kind::LOG, &V.LGRIDJL},
        {"LGRIDNL=", Kind::LOG, &V.LGRIDNL},     {"LGRIDJC=", Kind::LOG, &V.LGRIDJC},
        {"LGRIDNC=", Kind::LOG, &V.LGRIDNC},
    };
}

Section graphs_keys() {
    AXISCAPTIONS& A = AXIS_CAPTIONS;
    PLOTSETTINGS& P = PLOTSET;
    return {
        {"CLRES=", Kind::CAPTION, &A(A.CLRES)},
        {"CLSPACE=", Kind::CAPTION, &A(A.CLSPACE)},
        {"CLRESM=", Kind::CAPTION, &A(A.CLRESM)},
        {"CLDEPT=", Kind::CAPTION, &A(A.CLDEPT)},
        {"CLTIME=", Kind::CAPTION, &A(A.CLTIME)},
        {"CLPER=", Kind::CAPTION, &A(A.CLPER)},
        {"CLFREQ=", Kind::CAPTION, &A(A.CLFREQ)},
        {"CLVOLT=", Kind::CAPTION, &A(A.CLVOLT)},
        {"CLPHAS=", Kind::CAPTION, &A(A.CLPHAS)},
        {"CLINQD=", Kind::CAPTION, &A(A.CLINQD)},
        {"CLHITE=", Kind::CAPTION, &A(A.CLHITE)},
        {"CLPFE=", Kind::CAPTION, &A(A.CLPFE)},
        {"CLPFEM=", Kind::CAPTION, &A(A.CLPFEM)},
        {"CLNSPC=", Kind::CAPTION, &A(A.CLNSPC)},
        {"HICNAME=", Kind::REALF, &P.HICNAME},
        {"HIDATV=", Kind::REALF, &P.HIDATV},
        {"HIDATH=", Kind::REALF, &P.HIDATH},
        {"HIMODV=", Kind::REALF, &P.HIMODV},
        {"HIMODH=", Kind::REALF, &P.HIMODH},
        {"OFFDATV=", Kind::REALF, &P.OFFDATV},
        {"OFFDATH=", Kind::REALF, &P.OFFDATH},
        {"OFFMODV=", Kind::REALF, &P.OFFMODV},
        {"OFFMODH=", Kind::REALF, &P.OFFMODH},
        {"OFFDATP=", Kind::REALF, &P.OFFDATP},
        {"Line Width=", Kind::INT, &P.LINEWIDTH},
    };
}

Section font_keys() {
    PRINTFONTSETTINGS& F = PRINTFONT;
    return {
        {"IFont=", Kind::INT, &F.IFONT},
        {"IStyle=", Kind::INT, &F.ISTYLE},
        {"FWidth=", Kind::FONTSIZE, &F.FWIDTH},
        {"FHeight=", Kind::FONTSIZE, &F.FHEIGHT},
    };
}

// ---- Values -------------------------------------------------------------------

bool begins_with(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

// The first blank-separated word of TEXT, at most 20 characters.
std::string first_word(std::string_view text) {
    // The word is held in 20 characters, so any longer word is cut.
    fstr<20> word;
    integer pos = 1;
    NXTWRD(text, pos, word);
    return word.trimmed();
}

// Reads the value that follows the key; false when it does not convert, the
// setting then keeping its value.
bool read_value(const Key& k, std::string_view rest) {
    switch (k.kind) {
        case Kind::INT: {
            std::string w = first_word(rest);
            integer v = 0;
            // Ten digits, as an I10 field reads them, and the sign in front of
            // them: a value written whole ("-1500000000") reads back whole.
            const std::size_t width = !w.empty() && (w[0] == '-' || w[0] == '+') ? 11 : 10;
            // A longer word is cut to width characters rather than rejected; "12345678901" is read
            // as its first ten digits.
            if (read_i(std::string_view(w).substr(0, width), v) == ReadStatus::bad) return false;
            *static_cast<integer*>(k.value) = v;
            return true;
        }
        case Kind::LOG: {
            std::string w = first_word(rest);
            if (w.empty()) return false;
            // Only the first letter counts: "TRUE", "t" and "Tx" all read as true.
            char c = w[0];
            if (c == 'T' || c == 't') *static_cast<logical*>(k.value) = true;
            else if (c == 'F' || c == 'f') *static_cast<logical*>(k.value) = false;
            else return false;
            return true;
        }
        case Kind::REALF:
        case Kind::REALE:
        case Kind::FONTSIZE: {
            std::string w = first_word(rest);
            real v = 0;
            // A value that converts but is not finite is rejected, so the setting keeps its old
            // value.
            if (read_f(w, 0, v) == ReadStatus::bad || !std::isfinite(v)) return false;
            if (k.kind == Kind::FONTSIZE && !LPRINTFONTSIZE(v)) return false;
            *static_cast<real*>(k.value) = v;
            return true;
        }
        case Kind::CAPTION:
            *static_cast<fstr<40>*>(k.value) = rest.substr(0, 40);
            return true;
    }
    return false;
}

// A value too wide for its field would be written as asterisks, and read back
// as no value at all: it is written whole instead, in as many columns as it
// needs (a real in exponent form, with the digits that give it back exactly).
std::string whole(std::string field, const std::string& wide) {
    // For example, 123456 does not fit the five columns of fmt_i(v, 5), so fmt_i(v, 0) writes it
    // in full.
    return field.find('*') == std::string::npos ? field : wide;
}

std::string written_value(const Key& k) {
    switch (k.kind) {
        case Kind::INT: {
            const integer v = *static_cast<const integer*>(k.value);
            return whole(fmt_i(v, 5), fmt_i(v, 0));
        }
        case Kind::LOG: return *static_cast<const logical*>(k.value) ? "T" : "F";
        case Kind::REALF: {
            const real v = *static_cast<const real*>(k.value);
            return whole(fmt_f(v, 10, 4), fmt_e(v, 0, 8, 0, 1));
        }
        case Kind::REALE:
        // These are always written in exponent form, 13 columns wide with 4 digits, whatever their
        // size.
        case Kind::FONTSIZE: return fmt_e(*static_cast<const real*>(k.value), 13, 4, 0, 1);
        case Kind::CAPTION: return std::string(static_cast<const fstr<40>*>(k.value)->view());
    }
    return {};
}

std::string trim_right(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string(s.substr(0, n));
}

// ---- Reading ------------------------------------------------------------------

class LineReader {
public:
    explicit LineReader(std::ifstream& in) : lines_(in) {}
    // The next line without its line end; false at the end of the file. A
    // line too long to be any setting is passed over without being held.
    bool next(std::string& line) {
        // Too-long lines are skipped one after another; any result other than a line or a too-long
        // line ends the file.
        for (;;) {
            const LINEREADER::Result got = lines_.next(line);
            if (got == LINEREADER::LINE) return true;
            if (got != LINEREADER::TOOLONG) return false;
        }
    }

private:
    LINEREADER lines_;
};

// LASTFILE is set only when a "Last File=" line appears, and the last such line wins.
void read_file(std::ifstream& in, std::string& LASTFILE) {
    const Section windows = windows_keys();
    std::vector<Key> free_keys;
    for (const Section& s : {data_input_keys(), flags_keys(), graphs_keys(), font_keys()})
        free_keys.insert(free_keys.end(), s.begin(), s.end());

    LineReader reader(in);
    std::string line;
    bool have = reader.next(line);
    while (have) {
        // Only the line right after the header is checked for LastDir=; when present, it makes
        // that folder current.
        if (begins_with(line, "[Directories]")) {
            if (!(have = reader.next(line))) break;
            if (begins_with(line, "LastDir=")) {
                std::string folder = trim_right(std::string_view(line).substr(8));
                if (!folder.empty()) kit::IOsDirChange(folder);
                have = reader.next(line);
            }
            continue;  // any other line is handled as a line of its own
        }
        if (begins_with(line, "[Windows]")) {
            // The first line that does not carry the expected key ends the run, and the window
            // keys after it keep their values.
            bool broke = false;
            for (const Key& k : windows) {
                if (!(have = reader.next(line))) break;
                if (!begins_with(line, k.name)) {
                    broke = true;
                    break;
                }
                read_value(k, std::string_view(line).substr(std::string_view(k.name).size()));
            }
            if (broke) continue;  // the line that broke the run is handled on its own
            // Once all the window keys are read, the last key's line has been used, so the next
            // line is fetched for the loop to handle.
            if (have) have = reader.next(line);
            continue;
        }
        if (begins_with(line, "Last File=")) {
            // The name byte for byte, however long: it names a file.
            LASTFILE = trim_right(std::string_view(line).substr(10));
        } else {
            // The first key whose name starts the line takes it; a line that matches none is
            // ignored.
            for (const Key& k : free_keys) {
                if (begins_with(line, k.name)) {
                    read_value(k, std::string_view(line).substr(std::string_view(k.name).size()));
                    break;
                }
            }
        }
        have = reader.next(line);
    }
}

// An empty folder name counts as not writable.
bool folder_writable(const std::string& dir) { return !dir.empty() && ::access(dir.c_str(), W_OK) == 0; }

// Only places still empty are filled. The program folder comes from the folder of argument 0, or
// the current folder when that has none; the configuration folder comes from XDG_CONFIG_HOME, else
// HOME/.config, and stays empty when neither is set.
void fill_places() {
    if (SETTINGSPLACE.PROGRAMDIR.empty()) {
        std::filesystem::path program(kit::KitCommandArg(0));
        std::string dir = program.parent_path().string();
        SETTINGSPLACE.PROGRAMDIR = dir.empty() ? kit::IOsDirName() : dir;
    }
    if (SETTINGSPLACE.CONFIGDIR.empty()) {
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg) SETTINGSPLACE.CONFIGDIR = std::string(xdg) + "/QVSN";
        else if (home && *home) SETTINGSPLACE.CONFIGDIR = std::string(home) + "/.config/QVSN";
    }
}

// An empty folder gives an empty file name, which the callers treat as no file.
std::string in_folder(const std::string& dir) { return dir.empty() ? std::string() : dir + "/" + FILENAME; }

}  // namespace

std::string PROGRAMFOLDER() {
    fill_places();
    return SETTINGSPLACE.PROGRAMDIR;
}

std::string SETTINGSFILE() {
    fill_places();
    // When the configuration folder is unknown, the file stays beside the program even if that
    // folder is not writable.
    if (folder_writable(SETTINGSPLACE.PROGRAMDIR) || SETTINGSPLACE.CONFIGDIR.empty())
        return in_folder(SETTINGSPLACE.PROGRAMDIR);
    return in_folder(SETTINGSPLACE.CONFIGDIR);
}

std::string SETTINGSFALLBACK() {
    fill_places();
    std::string main = SETTINGSFILE();
    std::string beside = in_folder(SETTINGSPLACE.PROGRAMDIR);
    // The other place: the configuration file when the main one is beside the program (empty if
    // that folder is unknown), otherwise the one beside the program.
    return main == beside ? in_folder(SETTINGSPLACE.CONFIGDIR) : beside;
}

void INIIN(std::string& LASTFILE) {
    std::ifstream in;
    // The main file is tried first, and the fallback only when the main one is missing or does not
    // open.
    for (const std::string& name : {SETTINGSFILE(), SETTINGSFALLBACK()}) {
        if (name.empty() || !kit::KitFileExists(name)) continue;
        in.open(name, std::ios::binary);
        if (in.is_open()) break;
    }
    if (!in.is_open()) return;
    // LASTFILE is cleared only once a file is open, so with no file the caller's name stands.
    LASTFILE = "";
    read_file(in, LASTFILE);
}

void LASTDIR(std::string_view LASTFILE) {
    const std::string target = SETTINGSFILE();
    if (target.empty()) return;
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    std::error_code ec;
    // A failure here is not checked on its own; it shows up when the save below fails and is
    // reported.
    std::filesystem::create_directories(folder, ec);

    std::string text;
    auto put = [&](std::string_view s) {
        text += s;
        text += '\n';
    };
    auto put_section = [&](const char* header, const Section& keys) {
        put(header);
        for (const Key& k : keys) put(std::string(k.name) + written_value(k));
    };

    // The last file's folder is where the next start looks for it, whatever
    // folder a file selector made current since.
    const std::size_t cut = LASTFILE.find_last_of('/');
    // For "/data/site/A1.QVR" the folder is "/data/site" and the name "A1" padded to 24 columns;
    // with no slash the current folder is used.
    std::string here = cut == std::string_view::npos ? kit::IOsDirName() : std::string(LASTFILE.substr(0, cut));
    // A file at the root, such as "/A1.QVR", leaves an empty folder part, so the root is used
    // instead.
    if (cut == 0) here = "/";
    std::string name(cut == std::string_view::npos ? LASTFILE : LASTFILE.substr(cut + 1));
    // Only a ".QVR" or ".qvr" ending is dropped, and only when a name remains; a name that is just
    // ".QVR" is kept as it is.
    if (name.size() > 4 && (name.compare(name.size() - 4, 4, ".QVR") == 0 || name.compare(name.size() - 4, 4, ".qvr") == 0))
        name.resize(name.size() - 4);
    // Padded as the file has always held it; a longer name is written whole.
    // Trailing blanks do not read back (the reader drops them), so a longer
    // name is written without them.
    name = trim_right(name);
    if (name.size() < 24) name.resize(24, ' ');
    put("[Directories]");
    // A blank folder writes no LastDir line, so the next start leaves the current folder alone.
    if (!trim_right(here).empty()) put("LastDir=" + here);
    // The separator lines hold a single blank; they match no key and are ignored when read.
    put(" ");
    put_section("[Windows]", windows_keys());
    put(" ");
    put_section("[Data Input]", data_input_keys());
    put(" ");
    put("[Files]");
    put("Last File=" + name);
    put(" ");
    put_section("[Flags]", flags_keys());
    put(" ");
    put_section("[Graphs]", graphs_keys());
    put(" ");
    put_section("[Font]", font_keys());

    // The whole text is saved in one call, and SAVEREPORT reports the result for that file.
    SAVEREPORT(kit::KitSaveBytes(target, text), target);
}

}  // namespace qv
