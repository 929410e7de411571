#include "exchange/ascii_tem.h"

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "exchange/flat_frame.h"
#include "lib/fortran_format.h"
#include "lib/line_reader.h"
#include "lib/messages.h"
#include "lib/strings.h"
#include "sounding/qvrfile.h"
#include "sounding/record_shape.h"
#include "sounding/tem_codes.h"

namespace qv {

namespace {

constexpr integer FILEPOINTS = 90;
constexpr integer MAXSWEEPS = 3;

// One line read through a fixed layout: each item takes its columns in
// turn; columns past the end of the line are blanks, and a blank numeric
// field is 0.
struct FIELDS {
    std::string_view LINE;
    std::size_t POS = 0;
    bool BAD = false;

    std::string_view take(std::size_t W) {
        const std::size_t at = POS;
        POS += W;
        if (at >= LINE.size()) return {};
        return LINE.substr(at, W);
    }
    void X(std::size_t N) { POS += N; }
    std::string A(std::size_t W) {
        std::string t(take(W));
        t.resize(W, ' ');
        return t;
    }
    real F(std::size_t W, int D) {
        real v = 0;
        const std::string_view field = take(W);
        if (read_f(field, D, v) == ReadStatus::bad) BAD = true;
        LAST.assign(field);
        LAST.erase(0, LAST.find_first_not_of(' '));
        LAST.erase(LAST.find_last_not_of(' ') + 1);
        return v;
    }
    // The last number field's text, as the file writes it.
    std::string LAST{};
    integer I(std::size_t W) {
        integer v = 0;
        if (read_i(take(W), v) == ReadStatus::bad) BAD = true;
        return v;
    }
};

enum class FAMILY { GEONICS, SIROTEM, ZONGE, GENERIC };

// A sweep's parameters in the order of a sweep line: (5X,5F10.3,2I5), or
// F11.3 fields in the Sirotem header.
void SWEEPLINE(FIELDS& f, SNDDATA& D, integer J, std::size_t W = 10) {
    f.X(5);
    D.AMPS(J) = f.F(W, 3);
    D.RAMP(J) = f.F(W, 3);
    D.FREQ(J) = f.F(W, 3);
    D.AREA(J) = f.F(W, 3);
    D.TSHIFT(J) = f.F(W, 3);
    D.SWPINT1(J) = f.I(5);
    D.SWPINT2(J) = f.I(5);
}

struct POINT {
    real TIME, VOLTS, UVOLTS;
};

// The reading of one file, a line at a time: the line number of the last
// line read, and why the file could not be read on (a failed read, a line
// too long to be one of the file's).
struct READING {
    LINEREADER LINES;
    integer LINE = 0;
    std::string BROKEN;

    explicit READING(std::istream& IN) : LINES(IN) {}
    // The next line; false at the end of the file or when it cannot be read
    // on.
    bool next(std::string& TEXT) {
        ++LINE;
        if (!BROKEN.empty()) return false;
        const LINEREADER::Result got = LINES.next(TEXT);
        if (got == LINEREADER::TOOLONG)
            BROKEN = "LINE LONGER THAN " + std::to_string(LINES.MAXLINE()) + " CHARACTERS";
        else if (got == LINEREADER::FAILED)
            BROKEN = "THE FILE CANNOT BE READ ON";
        return got == LINEREADER::LINE;
    }
    // Something other than blank lines is left after the last line read:
    // the lines after it are read ahead and read again.
    bool more() {
        if (!BROKEN.empty()) return true;
        const LINEREADER::PLACE here = LINES.place();
        std::string text;
        bool found = false;
        for (LINEREADER::Result got; !found && (got = LINES.next(text)) != LINEREADER::END;)
            found = got != LINEREADER::LINE || INDSTR(text.data(), integer(text.size())) > 0;
        if (!LINES.go(here)) BROKEN = "THE FILE CANNOT BE READ ON";
        return found;
    }
    std::string at() const { return fmt_i(LINE, 5); }
};

bool readerror(const READING& R) {
    WINMSG("READ ERROR AT LINE" + R.at() + (R.BROKEN.empty() ? "" : "\r\n" + R.BROKEN));
    return false;
}
// The file ended, or could not be read on, before its header or a sweep
// line.
bool endoffile(const READING& R) {
    if (!R.BROKEN.empty()) return readerror(R);
    WINMSG("PREMATURE END OF FILE AT LINE;" + R.at());
    return false;
}

// The texts of the number fields read into a record's values, by the value.
using WRITTEN = std::map<const real*, std::string>;

// A geometry value read from a file: its field, where it was read to, its reach.
struct READVALUE {
    const char* NAME;
    const real* VALUE;
    real REACH;
};

// Whether the geometry values read from the line just read are numbers a
// sounding can hold; the first that is not is said, with the line, as the
// file writes it (TEXTS): a field read with the layout's decimals ("1E30" in
// a field of three decimals reads as 1.0E27) is not what the user wrote.
bool geometry(const READING& R, const WRITTEN& TEXTS, const std::vector<READVALUE>& VALUES) {
    for (const READVALUE& g : VALUES) {
        if (LGEOMETRYOK(*g.VALUE, g.REACH)) continue;
        const auto written = TEXTS.find(g.VALUE);
        std::string t =
            GEOMETRYVALUETEXT(g.NAME, *g.VALUE, g.REACH, written == TEXTS.end() ? "" : written->second);
        t[0] = 'T';
        WINMSG("GEOMETRY OUT OF RANGE AT LINE" + R.at() + "\r\n" + t);
        return false;
    }
    return true;
}

// The loop's sides and the receiver's position of D, as a file gives them.
std::vector<READVALUE> LOOPVALUES(const SNDDATA& D) {
    return {{"Loop Size X", &D.LOOPX, GEOMETRYREACH},
            {"Loop Size Y", &D.LOOPY, GEOMETRYREACH},
            {"Receiver Coil Easting", &D.COILX, GEOMETRYREACH},
            {"Receiver Coil Northing", &D.COILY, GEOMETRYREACH}};
}

// The header lines of the file's family into D; the loop code and the
// instrument code into LOOP and CODE.
bool HEADER(READING& R, SNDDATA& D, fstr<4>& LOOP, fstr<4>& CODE) {
    std::string text;
    if (!R.next(text)) return endoffile(R);
    const std::string first = text.substr(0, 80);
    FAMILY kind = FAMILY::GENERIC;
    if (first.find("VOKRG") != std::string::npos)
        kind = FAMILY::GEONICS;
    else if (first.find("PAVLINE") != std::string::npos)
        kind = FAMILY::SIROTEM;
    else if (first.find("VOKRA-Z") != std::string::npos)
        kind = FAMILY::ZONGE;

    FIELDS f{text};
    WRITTEN written;
    auto number = [&](real& TO, std::size_t W, int DEC) {
        TO = f.F(W, DEC);
        written[&TO] = f.LAST;
    };
    bool mk2 = false;
    f.X(5);
    fstr<8> name(f.A(8));
    f.X(2);
    LOOP = f.A(4);
    switch (kind) {
        case FAMILY::GEONICS:
            number(D.ZELEV, 10, 3);
            f.X(6);
            number(D.XEAST, 13, 3);
            number(D.YNORTH, 13, 3);
            CODE = "GEON";
            break;
        case FAMILY::SIROTEM: {
            // The file's only geometry: the loop's sides and the receiver's
            // position.
            number(D.LOOPX, 10, 3);
            number(D.LOOPY, 10, 3);
            f.X(8);
            number(D.COILX, 13, 3);
            number(D.COILY, 13, 3);
            mk2 = f.A(4) == "MK-2";
            f.I(2);
            CODE = "SIRO";
            break;
        }
        case FAMILY::ZONGE:
            f.F(10, 3);
            CODE = "ZONG";
            break;
        case FAMILY::GENERIC:
            number(D.ZELEV, 10, 3);
            f.X(2);
            CODE = f.A(4);
            f.X(2);
            number(D.XEAST, 13, 4);
            number(D.YNORTH, 13, 4);
            break;
    }
    if (f.BAD) return readerror(R);
    const bool placed = kind == FAMILY::GEONICS || kind == FAMILY::GENERIC;
    if (placed && !geometry(R, written,
                            {{"Easting", &D.XEAST, PLACEREACH},
                             {"Northing", &D.YNORTH, PLACEREACH},
                             {"Elevation", &D.ZELEV, PLACEREACH}}))
        return false;
    if (kind == FAMILY::SIROTEM && !geometry(R, written, LOOPVALUES(D))) return false;
    if (mk2)
        D.SINSTR = "Sirotem MK-2        ";
    else if (!TEMINSTRUMENT(CODE, D.SINSTR))
        WINMSG("FILE MAY NOT BE VOKRA COMPATIBLE\r\nWILL CONTINUE TO ATTEMPT READING");
    // Only Geonics files name their unit. The others are taken in microvolts
    // per amp, whatever sounding was open before: one in V/Amp would have
    // its synthetics scaled a million times down.
    D.VUNIT = CODE == "GEON" ? UNITLABELS::NVM2 : UNITLABELS::UVAMP;
    LCTOUC(name);
    D.SNAME = QVRSTEM(fstr<24>(name.view()));

    // Line 2: two texts; lines 3 and 4 the coil area and the frequency, or
    // two texts more in the generic layout.
    if (!R.next(text)) return endoffile(R);
    for (real* v : {&D.AREA(1), &D.FREQ(1)}) {
        if (!R.next(text)) return endoffile(R);
        if (kind == FAMILY::GENERIC) break;
        FIELDS g{text};
        g.X(35);
        g.X(10);
        *v = g.F(10, 2);
        if (g.BAD) return readerror(R);
    }

    // The first sweep (Sirotem: the first two).
    const integer lines = kind == FAMILY::SIROTEM ? 2 : 1;
    for (integer j = 1; j <= lines; ++j) {
        if (!R.next(text)) return endoffile(R);
        FIELDS g{text};
        switch (kind) {
            case FAMILY::GEONICS: {
                g.X(5);
                D.AMPS(1) = g.F(10, 3);
                const real v = g.F(10, 3);
                D.RAMP(1) = g.F(10, 3);
                g.F(10, 3);
                D.TSHIFT(1) = g.F(10, 3);
                D.SWPINT1(1) = g.I(5);
                D.SWPINT2(1) = g.I(5);
                if (D.SWPINT2(1) < 1) D.SWPINT2(1) = 37;
                if (v > 0 && D.SWPINT1(1) < 1) D.SWPINT1(1) = 1;
                break;
            }
            case FAMILY::SIROTEM:
                SWEEPLINE(g, D, j, 11);
                break;
            case FAMILY::ZONGE:
                g.X(5);
                D.AMPS(1) = g.F(10, 3);
                g.F(10, 3);
                D.RAMP(1) = g.F(10, 3);
                break;
            case FAMILY::GENERIC: {
                SWEEPLINE(g, D, 1);
                g.X(1);
                const char flag = g.A(1)[0];
                if (flag == 'T' || flag == 't') D.LSWPFLAG = true;
                if (flag == 'F' || flag == 'f') D.LSWPFLAG = false;
                break;
            }
        }
        if (g.BAD) return readerror(R);
    }

    // The loop and receiver geometry (a Sirotem file gave it on line 1).
    if (kind != FAMILY::SIROTEM) {
        if (!R.next(text)) return endoffile(R);
        FIELDS g{text};
        g.X(5);
        real* order[4] = {&D.LOOPX, &D.COILX, &D.COILY, &D.LOOPY};
        if (kind == FAMILY::ZONGE) order[1] = &D.LOOPY, order[2] = &D.COILX, order[3] = &D.COILY;
        real v[4];
        std::string texts[4];
        for (int i = 0; i < 4; ++i) v[i] = g.F(10, 3), texts[i] = g.LAST;
        if (g.BAD) return readerror(R);
        WRITTEN loop;
        for (int i = 0; i < 4; ++i) *order[i] = v[i], loop[order[i]] = texts[i];
        if (!geometry(R, loop, LOOPVALUES(D))) return false;
    }
    // The heading line of the data.
    if (!R.next(text)) return endoffile(R);
    return true;
}

}  // namespace

void ASCIOTEM(SOUNDING& S, logical& IERR) {
    IERR = true;
    fstr<256> NAME;
    if (!FLATCHOOSE("VOKRA ASCII TEM Data File|*.TEM|", "VOKRA ASCII TEM Data File", NAME)) return;
    const std::string file = NAME.trimmed();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        WINMSG("CANNOT OPEN FILE: " + file);
        return;
    }
    READING R(in);

    // The whole file is read into a data part of its own that holds nothing
    // of the sounding before it; the sweep arrays hold three sweeps.
    SNDDATA D = IMPORTDATA(S.data());
    if (!SWEEPRESIZE(D, MAXSWEEPS)) {
        WINMSG("ALLOCATION FAILED IN AscioTEM");
        return;
    }
    for (integer k = 1; k <= MAXSWEEPS; ++k) D.KCALC(k) = SWEEPPEN(k);
    fstr<4> loop, code;
    if (!HEADER(R, D, loop, code)) return;
    if (!TEMLOOPTYPE(loop, D.STYPE)) {
        WINMSG("LOOP CODE NOT RECOGNIZED: " + std::string(loop.view()) + "\r\nEXPECTED TLHZ, CLHZ OR COHZ");
        return;
    }

    // The data: points, and sweep separators each followed by a sweep line.
    std::vector<POINT> points;
    integer j = 1, nsweep = 1;
    bool truncated = false;
    std::string text;
    while (R.next(text)) {
        // Blank lines that end the file are its end, not a sweep separator
        // waiting for its sweep line.
        if (INDSTR(text.data(), integer(text.size())) < 1 && !R.more()) break;
        FIELDS f{text};
        const integer index = f.I(5);
        POINT p{f.F(13, 4), f.F(13, 4), f.F(13, 4)};
        if (f.BAD) {
            readerror(R);
            return;
        }
        if (index == 0 && p.TIME == 0 && p.VOLTS == 0) {
            if (++j > MAXSWEEPS) {
                truncated = R.more();
                break;
            }
            if (!R.next(text)) {
                endoffile(R);
                if (!R.BROKEN.empty()) return;
                break;
            }
            FIELDS g{text};
            SWEEPLINE(g, D, j);
            if (g.BAD) {
                readerror(R);
                return;
            }
            if (D.AMPS(j) <= 0 || D.AREA(j) <= 0 || (code == "GEON" && D.SWPINT2(j) < 1)) break;
            D.NSET(++nsweep) = integer(points.size());
            continue;
        }
        points.push_back(p);
        D.NSET(j) = integer(points.size());
        if (integer(points.size()) == FILEPOINTS) {
            truncated = R.more();
            break;
        }
    }
    // A file that cannot be read on is not taken in part.
    if (!R.BROKEN.empty()) {
        readerror(R);
        return;
    }
    const integer npts = integer(points.size());
    if (npts == 0) {
        WINMSG("NO DATA POINTS IN FILE: " + file);
        return;
    }
    // Sweeps that end with no point of their own are dropped.
    while (nsweep >= 2 && D.NSET(nsweep) <= D.NSET(nsweep - 1)) --nsweep;
    D.NSWEEP = nsweep;

    if (!DATARESIZE(D, npts, 2, 1, false)) {
        WINMSG("ALLOCATION FAILED IN AscioTEM");
        return;
    }
    logical errorbars = true;
    for (integer i = 1; i <= npts; ++i) {
        const POINT& p = points[std::size_t(i - 1)];
        D.TIME(i, 1) = p.TIME;
        D.VOLTS(i, 1) = p.VOLTS;
        // The file's error in percent is the error bar as the record keeps
        // a voltage's; a percentage of a reading of 0 states no error, and
        // the record keeps that reading's bar in its own unit.
        D.UVOLTS(i, 1) = p.VOLTS == 0 ? 0.0f : p.UVOLTS;
        if (p.UVOLTS <= 0) errorbars = false;
    }
    D.LOGDAT(1) = true;
    D.NPANEL = 1;
    D.RUNIT = UNITLABELS::OHMM;
    D.LUNIT = UNITLABELS::METERS;

    S.data() = D;
    S.LERRBAR = errorbars;
    SYNTHRESIZE(S, S);
    IERR = false;
    if (truncated)
        WINMSG("ONLY THE FIRST " + std::to_string(FILEPOINTS) + " POINTS IN " + std::to_string(MAXSWEEPS) +
               " SWEEPS ARE READ FROM FILE: " + file);
}

}  // namespace qv
