/*
 * Builds the text of import files in memory, so whole-session tests can write it to disk and pick
 * the matching import command. Most builders lay out fixed-width records with fmt_f, fmt_e and
 * fmt_i or snprintf, while the USF one runs a test sounding through the exchange writers. No state
 * is shared, and each call returns a fresh string.
 */
#include "tests/app/import_files.h"

#include <cmath>
#include <cstdio>

#include "exchange/usf_writers.h"
#include "lib/fortran_format.h"
#include "sounding/sounding.h"
#include "tests/exchange/test_soundings.h"

namespace apptest {

using namespace qv;

// A USF file of a fixed-loop TEM sounding of three sweeps, named NAME.
std::string usf_tem_file(const std::string& name) {
    SOUNDING tem, temsm;
    // TEMDATA fills both soundings; only tem is written, and temsm just takes the call's second
    // argument.
    TEMDATA(tem, temsm);
    tem.SNAME = name;
    tem.VUNIT = "(uV/Amp)  ";
    std::string t;
    USFWRITEMAINHEAD(1, t);
    USFWRITETEM(tem, t);
    return t;
}

// A generic .TEM file of one central-loop sweep of eight gates.
std::string vokra_file() {
    const std::string X5(5, ' ');
    // Header line: five blanks, the name, the loop code, 210 in F10.3, then 4000 and 9000 in
    // F13.4, which a session reads back as XEAST and YNORTH.
    std::string t = X5 + "ridge12   CLHZ" + fmt_f(210, 10, 3) + "  GEON  " + fmt_f(4000, 13, 4) +
                    fmt_f(9000, 13, 4) + "\n     client\n     job\n" + X5 + fmt_f(10, 10, 3) +
                    fmt_f(30, 10, 3) + fmt_f(25, 10, 3) + fmt_f(100, 10, 3) + fmt_f(0, 10, 3) + fmt_i(1, 5) +
                    fmt_i(20, 5) + " T x\n" + X5 + fmt_f(50, 10, 3) + fmt_f(0, 10, 3) + fmt_f(0, 10, 3) +
                    fmt_f(50, 10, 3) + "\n  heading\n";
    // Gate i holds time 0.1·i, value 500/i² and 5, each in E13.4, so gate 2 reads 0.2, 125 and 5.
    for (int i = 1; i <= 8; ++i)
        t += fmt_i(i, 5) + fmt_e(0.1 * i, 13, 4) + fmt_e(500.0 / (i * i), 13, 4) + fmt_e(5, 13, 4) + "\n";
    return t;
}

std::string sirotem_file(const std::string& loop, double x, double y, double cx, double cy) {
    // (5X,A8,2X,A4,2F10.3,8X,2F13.3,A4,I2), two header texts, the loop's area
    // and the frequency as the instrument labels them, two sweep lines of
    // F11.3 fields.
    const std::string X5(5, ' ');
    // The label is padded with blanks, or cut, to exactly 40 characters, then the value follows in
    // F10.2.
    const auto labelled = [&](const std::string& label, double v) {
        return X5 + (label + std::string(40, ' ')).substr(0, 40) + fmt_f(v, 10, 2) + "\n";
    };
    const std::string sweep = X5 + fmt_f(8, 11, 3) + fmt_f(120, 11, 3) + fmt_f(6.25, 11, 3) + fmt_f(100, 11, 3) +
                              fmt_f(0.1, 11, 3) + fmt_i(2, 5) + fmt_i(30, 5) + "\n";
    std::string t = X5 + "siro4     " + loop + fmt_f(x, 10, 3) + fmt_f(y, 10, 3) + "PAVLINE " + fmt_f(cx, 13, 3) +
                    fmt_f(cy, 13, 3) + "MK-3" + fmt_i(1, 2) + "\n     survey\n" + labelled("LOOP AREA", x * y) +
                    labelled("FREQUENCY", 6.25) + sweep + sweep + "  GATE    TIME          VOLTAGE      ERROR\n";
    for (int i = 1; i <= 8; ++i)
        t += fmt_i(i, 5) + fmt_e(0.1 * i, 13, 4) + fmt_e(500.0 / (i * i), 13, 4) + fmt_e(5, 13, 4) + "\n";
    return t;
}

std::string emi_file() {
    std::string t = "EMI MT REPORT\n  ROTATION: 15.0\n  STATIC: 0.8\n";
    for (const char* mode : {"ZXY MODE", "ZYX MODE"}) {
        t += std::string("  ") + mode + "\n  FREQ RHO X ERR PHASE X ERR X FLAG\n";
        for (int k = 0; k < 10; ++k) {
            char line[160];
            // ZXY rows ('X' second) get rho 100+10k and phase 40, and ZYX rows get 40+5k and -140.
            // Frequencies halve from 256 to 0.5 Hz, and the last field is 1 only at k = 3, the
            // fourth row.
            std::snprintf(line, sizeof line, "%10.4E %8.2f 0.0 %6.3f %7.2f 0.0 %5.2f 0 %d\n", 256.0 / std::pow(2, k),
                          mode[1] == 'X' ? 100.0 + 10 * k : 40.0 + 5 * k, 0.03, mode[1] == 'X' ? 40.0 : -140.0, 1.0,
                          k == 3 ? 1 : 0);
            t += line;
        }
    }
    return t + "  TIPPER\n";
}

std::string tbl_file() {
    std::string t = "SITE 9\nN= 8\n";
    // Frequencies fall by thirds from 100; std::to_string writes them with six decimals and the
    // integer columns bare, so k = 1 gives "33.333333 33 61 50 55".
    for (int k = 0; k < 8; ++k)
        t += std::to_string(100.0 / std::pow(3, k)) + " " + std::to_string(30 + 3 * k) + " " + std::to_string(60 + k) +
             " 50 55\n";
    t += "N= 8\n";
    for (int k = 0; k < 8; ++k) t += std::to_string(100.0 / std::pow(3, k)) + " 0.02 0.02 1 1\n";
    return t;
}

std::string file_number(double V) {
    char b[32];
    // %.8e puts one digit before the point and eight after, so 12.5 becomes 1.25000000e+01.
    std::snprintf(b, sizeof b, "%.8e", V);
    return b;
}

std::string edi_block(const std::string& KEY, const std::vector<double>& VALUES) {
    std::string s = ">" + KEY + " //" + std::to_string(VALUES.size()) + "\n";
    // A newline follows every fifth value and the trailing one ends the last line, so exactly five
    // values end with an empty line.
    for (std::size_t k = 0; k < VALUES.size(); ++k) s += " " + file_number(VALUES[k]) + ((k % 5 == 4) ? "\n" : "");
    return s + "\n";
}

}  // namespace apptest
