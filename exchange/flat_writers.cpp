#include "exchange/flat_writers.h"

#include <cmath>
#include <string>
#include <vector>

#include "exchange/export_choice.h"
#include "kitbase/kit_fileio.h"
#include "lib/fortran_format.h"
#include "lib/messages.h"
#include "lib/save_report.h"
#include "lib/strings.h"
#include "forward/random.h"
#include "sounding/record_shape.h"

namespace qv {

FLATWRITERSTATE FLATWRITER;

namespace {

void SAVETEXT(const std::string& NAME, const std::string& TEXT) { SAVEREPORT(kit::KitSaveBytes(NAME, TEXT), NAME); }

const std::string INDENT(8, ' ');

// (8X,'DATASET: ',A24[,' SET:',I5],' NORTH: ',F12.2,' EAST: ',F12.2,' ELEVATION: ',F12.2)
std::string DATASETLINE(const SOUNDING& SND, integer SET = 0) {
    std::string t = INDENT + "DATASET: " + std::string(SND.SNAME.view());
    if (SET > 0) t += " SET:" + fmt_i(SET, 5);
    return t + " NORTH: " + fmt_f(SND.YNORTH, 12, 2) + " EAST: " + fmt_f(SND.XEAST, 12, 2) +
           " ELEVATION: " + fmt_f(SND.ZELEV, 12, 2) + "\n";
}

// ---- Data ---------------------------------------------------------------------------

// One value of a point line, 13 wide: six decimals where they show the value
// to six figures and it fits, exponent form where fixed point would cut it
// to a few figures, to zero or to asterisks.
std::string DATAVALUE(real v) {
    const double a = std::fabs(double(v));
    std::string f = fmt_f(v, 13, 6);
    if (v == 0 || !std::isfinite(v) || (a >= 0.1 && f.find('*') == std::string::npos)) return f;
    return fmt_e(v, 13, 6, 0, 1);
}

std::string NAMED(std::initializer_list<const char*> NAMES) {
    std::string t = "NUMBER";
    for (const char* n : NAMES) {
        std::string s(n);
        t += std::string(13 - s.size(), ' ') + s;
    }
    return t;
}

// Where a value of a point line comes from: a TIME column, a component of
// the data written (observed or synthetic, with its noise factor), or a
// VOLTS or UVOLTS column as stored.
struct SOURCE {
    enum { T, C, V, U } from;
    integer k;
};

// The kind of data as the flat imports name it, the column-name line and
// where each value comes from.
struct DATALAYOUT {
    std::string kind;
    std::string head;
    std::vector<SOURCE> values;
};

DATALAYOUT LAYOUTOF(const SOUNDING& SND, bool LSYN) {
    using S = SOURCE;
    const fstr<20>& t = SND.STYPE;
    if (LISMAXMIN(t))
        return {"MaxMin", NAMED({"FREQUENCY", "SPACING", "HEIGHT", "IN-PHASE", "QUADRATURE"}),
                {{S::T, 1}, {S::T, 2}, {S::T, 3}, {S::C, 1}, {S::C, 2}}};
    if (LISEMC(t))
        return {"EM Conductivity", "NUMBER    FREQUENCY      SPACING       HEIGHT          HMD          VMD",
                {{S::T, 1}, {S::T, 2}, {S::T, 3}, {S::C, 1}, {S::C, 2}}};
    if (t == TYPENAMES::MAGNETOTELLURIC) {
        if (LSYN) return {"MT", "NUMBER    FREQUENCY  RESISTIVITY        PHASE ", {{S::T, 1}, {S::C, 1}, {S::C, 2}}};
        return {"MT", "NUMBER    FREQUENCY  RESISTIVITY        PHASE    RES ERROR  PHASE ERROR",
                {{S::T, 1}, {S::V, 1}, {S::V, 2}, {S::U, 1}, {S::U, 2}}};
    }
    if (LISLOOPTEM(t)) return {"TEM", "NUMBER         TIME      VOLTAGE", {{S::T, 1}, {S::C, 1}}};

    // Every other type name is written as DC data. The IP value is written
    // where the model has IP and the data carry it.
    // A Schlumberger sounding read without its MN spacings is written as
    // the other arrays are, with its AB/2 as the spacing.
    const bool schl = LTWOSPACINGS(SND);
    const bool ip = SND.M.NPROP >= 2 && SND.NCOMP >= 2;
    DATALAYOUT L;
    L.kind = ip ? "Resistivity/IP" : "Resistivity";
    L.head = schl ? "NUMBER         AB/2           MN  RESISTIVITY" : "NUMBER      SPACING  RESISTIVITY";
    L.values = {{S::T, 1}};
    if (schl) L.values.push_back({S::T, 2});
    if (SND.LVI && !LSYN) {
        const integer v = SND.NCOMP + 1;
        L.head += "      VOLTAGE      CURRENT";
        L.values.insert(L.values.end(), {{S::V, 1}, {S::V, v}, {S::V, v + 1}});
        if (ip) L.values.push_back({S::V, 2});
    } else {
        L.values.push_back({S::C, 1});
        if (ip) L.values.push_back({S::C, 2});
    }
    if (ip) L.head += "     IP VALUE";
    return L;
}

}  // namespace

void DATRIT(const SOUNDING& SND, const real& PCT, const logical& LSYN, std::string_view WHOSE) {
    const DATALAYOUT L = LAYOUTOF(SND, LSYN);
    // The selector names the kind of data the file holds, as the import of
    // that kind does, and whether they are synthetics; synthetics are offered
    // a name of their own, so that they do not replace the data's file.
    const std::string title = "Flat ASCII " + L.kind + (LSYN ? " Synthetics File" : " Data File");
    const std::string suffix = std::string(WHOSE) + (LSYN ? "_SYN" : "");
    const std::string name = EXPORTCHOOSE(title + "|*.DAT|", title, SND.SNAME, suffix);
    if (name.empty()) return;

    const Array2<real>& comp = LSYN ? SND.SVOLT : *SND.VOLTS;
    const integer n = std::max<integer>(SND.NPTS, 0);
    for (const SOURCE& s : L.values) {
        const Array2<real>& a = s.from == SOURCE::T ? *SND.TIME
                                : s.from == SOURCE::C ? comp
                                : s.from == SOURCE::V ? *SND.VOLTS
                                                      : *SND.UVOLTS;
        if (!HOLDS(a, n, s.k)) {
            WINMSG(std::string(LSYN ? "THE SYNTHETIC DATA" : "THE DATA") + " OF " + SND.SNAME.trimmed() +
                   " ARE INCOMPLETE: NOTHING WAS WRITTEN");
            return;
        }
    }

    std::string text = DATASETLINE(SND);
    if (SND.STYPE == TYPENAMES::DIPOLEDIPOLE || SND.STYPE == TYPENAMES::POLEDIPOLE)
        text += INDENT + "DIPOLE LENGTH: " + fmt_f(SND.DIPLEN, 8, 1) + "\n";
    text += std::string(7, ' ') + L.head + "\n";
    const real r = PCT / 100.0f;
    for (integer i = 1; i <= n; ++i) {
        const real g1 = GAUSSDEV(FLATWRITER.ISEED, FLATWRITER.RANDOMSTATE);
        const real g2 = GAUSSDEV(FLATWRITER.ISEED, FLATWRITER.RANDOMSTATE);
        const real f[2] = {LSYN ? 1.0f + g1 * r : 1.0f, LSYN ? 1.0f + g2 * r : 1.0f};
        text += INDENT + fmt_i(i, 5);
        for (const SOURCE& s : L.values) {
            real v = 0;
            switch (s.from) {
                case SOURCE::T: v = SND.TIME(i, s.k); break;
                case SOURCE::C: v = comp(i, s.k) * f[s.k == 1 ? 0 : 1]; break;
                case SOURCE::V: v = SND.VOLTS(i, s.k); break;
                case SOURCE::U: v = SND.UVOLTS(i, s.k); break;
            }
            text += DATAVALUE(v) + " ";
        }
        text += "\n";
    }
    SAVETEXT(name, text);
}

// ---- Models --------------------------------------------------------------------------

namespace {

bool CONDUCTIVITY(const SOUNDING& SND) { return LISEMC(SND.STYPE); }

// The model file's name as the user chooses it, offered as SND's name followed by SUFFIX.
std::string MODELNAME(const SOUNDING& SND, std::string_view SUFFIX = {}) {
    if (CONDUCTIVITY(SND))
        return EXPORTCHOOSE("Flat ASCII Conductivity Model File|*.MDL|", "Flat ASCII Conductivity Model File",
                            SND.SNAME, SUFFIX);
    return EXPORTCHOOSE("Flat ASCII Resistivity Model File|*.MDL|", "Flat ASCII Resistivity Model File", SND.SNAME,
                        SUFFIX);
}

std::string HEADING(const SOUNDING& SND) {
    const std::string tail = "    THICKNESS        DEPTH    ELEVATION   LONG. COND.  T. RESIST.\n";
    if (SND.M.NPROP >= 2) return INDENT + "LAYER  RESISTIVITY   " + std::string(SND.IPUNIT.view()) + tail;
    if (CONDUCTIVITY(SND)) return INDENT + "LAYER CONDUCTIVITY" + tail;
    return INDENT + "LAYER  RESISTIVITY" + tail;
}

// A column of a model table, 13 wide: the value in as few digits as give it
// back as the same number when the table is read again, fixed point where
// that does (a 0.0083 S conductance is 0.0083, not 0.0, and a 15.25 ohm-m
// layer 15.25, not 15.2), exponent form where the column holds no fixed
// point that does (below 0.0001 or so), and asterisks for a value without
// meaning. A blank always leads, so that each column stays a word of its own.
std::string MODELVALUE(real v) {
    constexpr int W = 13;
    if (!std::isfinite(v)) return std::string(W, '*');
    if (v == 0) return fmt_f(v, W, 1);
    auto fits = [](const std::string& t) { return t[0] == ' ' && t.find('*') == std::string::npos; };
    auto exact = [v](const std::string& t) {
        real back = 0;
        return read_f(t, 0, back) == ReadStatus::ok && back == v;
    };
    for (int d = 1;; ++d) {
        const std::string t = fmt_f(v, W, d);
        if (!fits(t)) break;
        if (exact(t)) return t;
    }
    std::string widest;
    for (int d = 1;; ++d) {
        const std::string t = fmt_e(v, W, d, 0, 1);
        if (!fits(t)) break;
        if (exact(t)) return t;
        widest = t;
    }
    return widest;
}

// The rows of the layered model PAR (NLAYER layers of NPROP values and their
// thicknesses, or depths with LDEPTH) of SND.
std::string MODELROWS(const SOUNDING& SND, const Array1<real>& PAR) {
    const MODEL& M = SND.M;
    const integer NL = M.NLAYER, K = NL * M.NPROP;
    const bool ip = M.NPROP >= 2;
    std::string text;
    // The columns worked out from the model are worked out exactly and
    // written as the REAL nearest to them: 5 ft over 15 ohm-m is 0.1016 S,
    // not the 0.101600006 of a sum of rounded steps.
    double z = 0;
    for (integer i = 1; i < NL; ++i) {
        double h;
        if (i == 1) {
            h = z = PAR(K + 1);
        } else if (M.LDEPTH) {
            z = PAR(K + i);
            h = double(PAR(K + i)) - PAR(K + i - 1);
        } else {
            h = PAR(K + i);
            z += h;
        }
        const double e = double(SND.ZELEV) - z;
        const double G = CONDUCTIVITY(SND) ? 1000.0 / PAR(i) : double(PAR(i));
        double C = h / G, T = h * G;
        // Conductance in siemens and resistance in ohm-m2 whatever the units.
        if (SND.LUNIT == UNITLABELS::FEET) {
            C *= 0.3048;
            T *= 0.3048;
        }
        if (SND.RUNIT == UNITLABELS::OHMFEET) {
            T *= 0.3048;
            C /= 0.3048;
        }
        text += INDENT + fmt_i(i, 5) + MODELVALUE(PAR(i));
        if (ip) text += MODELVALUE(PAR(i + NL));
        for (const double v : {h, z, e, C, T}) text += MODELVALUE(real(v));
        text += "\n";
    }
    text += INDENT + fmt_i(NL, 5) + MODELVALUE(PAR(NL));
    if (ip) text += MODELVALUE(PAR(2 * NL));
    return text + "\n";
}

}  // namespace

void MODRIT(const SOUNDING& SND, std::string_view WHOSE) {
    if (!MODELVALUESOK(SND.M)) {
        WINMSG("THE MODEL OF " + SND.SNAME.trimmed() + " HAS NO LAYERS TO WRITE");
        return;
    }
    const std::string name = MODELNAME(SND, WHOSE);
    if (name.empty()) return;
    SAVETEXT(name, DATASETLINE(SND) + HEADING(SND) + MODELROWS(SND, SND.M.PAR));
}

void MODRITEQ(const SOUNDING& SND) {
    const integer NPAR = SND.M.NPAR;
    if (!MODELVALUESOK(SND.M) || NPAR != NPAROF(SND.M.NLAYER, SND.M.NPROP) || !HOLDS(SND.EQUIVA, 2 * NPAR, NPAR)) {
        WINMSG("Equivalent models not available");
        return;
    }
    // Offered a name of its own, so that it does not replace the model's file.
    const std::string name = MODELNAME(SND, "_EQUIV");
    if (name.empty()) return;
    std::string text;
    Array1<real> model(NPAR);
    for (integer k = 1; k <= 2 * NPAR; ++k) {
        for (integer j = 1; j <= NPAR; ++j) model(j) = SND.EQUIVA(k, j);
        text += DATASETLINE(SND, k) + HEADING(SND) + MODELROWS(SND, model);
    }
    SAVETEXT(name, text);
}

void LOGMODRIT(const WELLLOGREC& W) {
    const std::vector<WLLAYER> layers = WLLAYERS(W);
    if (layers.empty()) {
        WINMSG(WELLLOGOK(W) ? "THE CONDUCTANCE OF WELL LOG " + W.WLNAME.trimmed() + " DOES NOT GROW: NO MODEL TO WRITE"
                            : std::string("THERE IS NO WELL LOG TO WRITE A MODEL OF"));
        return;
    }
    const std::string name =
        EXPORTCHOOSE("Flat ASCII Resistivity Model File|*.MDL|", "Flat ASCII Resistivity Model File", W.WLNAME);
    if (name.empty()) return;
    std::string text = INDENT + "DATASET: " + std::string(W.WLNAME.view()) + "\n" + INDENT +
                       "LAYER  RESISTIVITY    THICKNESS        DEPTH\n";
    const real surface = WLSURFACE(W);
    const integer NL = integer(layers.size());
    for (integer k = 1; k <= NL; ++k) {
        const WLLAYER& l = layers[std::size_t(k - 1)];
        text += INDENT + fmt_i(k, 5) + MODELVALUE(l.RHO);
        if (k < NL) {
            const real z = W.WLDEPTH(l.BOTTOM);
            const real h = real(double(z) - (k == 1 ? surface : W.WLDEPTH(l.TOP)));
            text += MODELVALUE(h) + MODELVALUE(z);
        }
        text += "\n";
    }
    SAVETEXT(name, text);
}

}  // namespace qv
