#include "exchange/flat_writers.h"

#include <cmath>
#include <string>
#include <vector>

#include "exchange/flat_frame.h"
#include "kit/kit_fileio.h"
#include "lib/binfile.h"
#include "lib/fortran_format.h"
#include "lib/messages.h"
#include "lib/strings.h"
#include "model/random.h"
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

struct DATALAYOUT {
    std::string head;
    std::vector<SOURCE> values;
};

DATALAYOUT LAYOUTOF(const SOUNDING& SND, bool LSYN) {
    using S = SOURCE;
    const fstr<20>& t = SND.STYPE;
    if (LISMAXMIN(t))
        return {NAMED({"FREQUENCY", "SPACING", "HEIGHT", "IN-PHASE", "QUADRATURE"}),
                {{S::T, 1}, {S::T, 2}, {S::T, 3}, {S::C, 1}, {S::C, 2}}};
    if (LISEMC(t))
        return {"NUMBER    FREQUENCY      SPACING       HEIGHT          HMD          VMD",
                {{S::T, 1}, {S::T, 2}, {S::T, 3}, {S::C, 1}, {S::C, 2}}};
    if (t == TYPENAMES::MAGNETOTELLURIC) {
        if (LSYN) return {"NUMBER    FREQUENCY  RESISTIVITY        PHASE ", {{S::T, 1}, {S::C, 1}, {S::C, 2}}};
        return {"NUMBER    FREQUENCY  RESISTIVITY        PHASE    RES ERROR  PHASE ERROR",
                {{S::T, 1}, {S::V, 1}, {S::V, 2}, {S::U, 1}, {S::U, 2}}};
    }
    if (LISLOOPTEM(t)) return {"NUMBER         TIME      VOLTAGE", {{S::T, 1}, {S::C, 1}}};

    // Every other type name is written as DC data. The IP value is written
    // where the model has IP and the data carry it.
    // A Schlumberger sounding read without its MN spacings is written as
    // the other arrays are, with its AB/2 as the spacing.
    const bool schl = LTWOSPACINGS(SND);
    const bool ip = SND.M.NPROP >= 2 && SND.NCOMP >= 2;
    DATALAYOUT L;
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

void DATRIT(const SOUNDING& SND, const real& PCT, const logical& LSYN) {
    const std::string name =
        EXPORTCHOOSE("Flat ASCII Resistivity Data File|*.DAT|", "Flat ASCII Resistivity Data File", SND.SNAME);
    if (name.empty()) return;

    const DATALAYOUT L = LAYOUTOF(SND, LSYN);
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
        const real g1 = GAUSSDEV(FLATWRITER.ISEED);
        const real g2 = GAUSSDEV(FLATWRITER.ISEED);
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

std::string MODELNAME(const SOUNDING& SND) {
    if (CONDUCTIVITY(SND))
        return EXPORTCHOOSE("Flat ASCII Conductivity Model File|*.MDL|", "Flat ASCII Conductivity Model File",
                            SND.SNAME);
    return EXPORTCHOOSE("Flat ASCII Resistivity Model File|*.MDL|", "Flat ASCII Resistivity Model File", SND.SNAME);
}

std::string HEADING(const SOUNDING& SND) {
    const std::string tail = "    THICKNESS        DEPTH    ELEVATION   LONG. COND.  T. RESIST.\n";
    if (SND.M.NPROP >= 2) return INDENT + "LAYER  RESISTIVITY   " + std::string(SND.IPUNIT.view()) + tail;
    if (CONDUCTIVITY(SND)) return INDENT + "LAYER CONDUCTIVITY" + tail;
    return INDENT + "LAYER  RESISTIVITY" + tail;
}

// A layer's property, thickness or depth, 13 wide: with one decimal, or,
// below 10, where one decimal would not give the value back, with the
// decimals it takes (up to six, for six figures at most), and in exponent
// form below 0.01 when six decimals would not give it. One decimal would make
// a 0.04 ohm-m layer 0.0 and a 0.45 m one 0.5.
std::string MODELVALUE(real v) {
    const double a = std::fabs(double(v));
    std::string f = fmt_f(v, 13, 1);
    if (a >= 10 || v == 0 || !std::isfinite(v)) return f;
    for (int d = 1; d <= 6; ++d) {
        f = fmt_f(v, 13, d);
        real back = 0;
        if (read_f(f, 0, back) == ReadStatus::ok && std::fabs(double(back) - double(v)) <= 5e-7 * a) return f;
    }
    return a >= 0.01 ? f : fmt_e(v, 13, 6, 0, 1);
}

// A conductance or resistance, or asterisks where a zero value leaves it
// without meaning.
std::string MEASURE(real v, int d) { return std::isfinite(v) ? fmt_f(v, 13, d) : std::string(13, '*'); }

// The rows of the layered model PAR (NLAYER layers of NPROP values and their
// thicknesses, or depths with LDEPTH) of SND; the conductance with CDEC
// decimals.
std::string MODELROWS(const SOUNDING& SND, const Array1<real>& PAR, int CDEC) {
    const MODEL& M = SND.M;
    const integer NL = M.NLAYER, K = NL * M.NPROP;
    const bool ip = M.NPROP >= 2;
    std::string text;
    real z = 0;
    for (integer i = 1; i < NL; ++i) {
        real h;
        if (i == 1) {
            h = z = PAR(K + 1);
        } else if (M.LDEPTH) {
            z = PAR(K + i);
            h = PAR(K + i) - PAR(K + i - 1);
        } else {
            h = PAR(K + i);
            z += h;
        }
        const real e = SND.ZELEV - z;
        const real G = CONDUCTIVITY(SND) ? 1000.0f / PAR(i) : PAR(i);
        real C = h / G, T = h * G;
        // Conductance in siemens and resistance in ohm-m2 whatever the units.
        if (SND.LUNIT == UNITLABELS::FEET) {
            C *= 0.3048f;
            T *= 0.3048f;
        }
        if (SND.RUNIT == UNITLABELS::OHMFEET) {
            T *= 0.3048f;
            C /= 0.3048f;
        }
        text += INDENT + fmt_i(i, 5) + MODELVALUE(PAR(i));
        if (ip) text += MODELVALUE(PAR(i + NL));
        text += MODELVALUE(h) + MODELVALUE(z) + fmt_f(e, 13, 1) + MEASURE(C, CDEC) + MEASURE(T, 1) + "\n";
    }
    text += INDENT + fmt_i(NL, 5) + MODELVALUE(PAR(NL));
    if (ip) text += MODELVALUE(PAR(2 * NL));
    return text + "\n";
}

}  // namespace

void MODRIT(const SOUNDING& SND) {
    if (!MODELVALUESOK(SND.M)) {
        WINMSG("THE MODEL OF " + SND.SNAME.trimmed() + " HAS NO LAYERS TO WRITE");
        return;
    }
    const std::string name = MODELNAME(SND);
    if (name.empty()) return;
    SAVETEXT(name, DATASETLINE(SND) + HEADING(SND) + MODELROWS(SND, SND.M.PAR, 1));
}

void MODRITEQ(const SOUNDING& SND) {
    const integer NPAR = SND.M.NPAR;
    if (!MODELVALUESOK(SND.M) || NPAR != NPAROF(SND.M.NLAYER, SND.M.NPROP) || !HOLDS(SND.EQUIVA, 2 * NPAR, NPAR)) {
        WINMSG("Equivalent models not available");
        return;
    }
    const std::string name = MODELNAME(SND);
    if (name.empty()) return;
    std::string text;
    Array1<real> model(NPAR);
    for (integer k = 1; k <= 2 * NPAR; ++k) {
        for (integer j = 1; j <= NPAR; ++j) model(j) = SND.EQUIVA(k, j);
        text += DATASETLINE(SND, k) + HEADING(SND) + MODELROWS(SND, model, 3);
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
        text += INDENT + fmt_i(k, 5) + fmt_f(l.RHO, 13, 1);
        if (k < NL) {
            const real z = W.WLDEPTH(l.BOTTOM);
            const real h = k == 1 ? z - surface : z - W.WLDEPTH(l.TOP);
            text += fmt_f(h, 13, 1) + fmt_f(z, 13, 1);
        }
        text += "\n";
    }
    SAVETEXT(name, text);
}

}  // namespace qv
