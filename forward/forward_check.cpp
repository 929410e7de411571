#include "forward/forward_check.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "lib/messages.h"
#include "forward/dc_forward.h"
#include "forward/tem_units.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

bool positive_number(real x) { return x > 0.0f && std::isfinite(x); }

std::string at(std::string_view where, integer i, std::string_view text) {
    return std::string(where) + " " + std::to_string(i) + ": " + std::string(text);
}

FORWARDFAULT point_fault(integer i, std::string_view text) { return {i, 0, at("Point", i, text)}; }
FORWARDFAULT layer_fault(integer k, std::string_view text) { return {0, k, at("Layer", k, text)}; }
FORWARDFAULT fault(std::string text) { return {0, 0, std::move(text)}; }

// The dipole length is no one point's.
FORWARDFAULT geometry_fault(DCGEOMETRY g, const fstr<20>& STYPE, integer i) {
    return {g == DCGEOMETRY::DIPOLELENGTH ? 0 : i, 0, DCGEOMETRYTEXT(g, STYPE, i)};
}

// The resistivity arrays: every kind the DC (or IP) routine computes.
bool resistivity(const fstr<20>& t) { return !LISMAXMIN(t) && !LISEMC(t) && !LISLOOPTEM(t) && !LISLANDMT(t); }

const char* const INCOMPLETE = "The sounding's data are incomplete: they hold fewer values than its points";

// One abscissa of the coil and MT readings, as the data grid shows it.
struct READINGVALUE {
    integer COL;             // the column of TIME
    std::string_view WHAT;   // as a message names it
    std::string_view WHERE;  // where it is typed in Edit > Data
    bool FIXED;              // one value for the sounding, in a field above the grid
    bool POSITIVE;           // it must be above 0; otherwise only a number
};

// What the coil and MT routines take from each reading. A frequency or a
// coil spacing of 0 gives a MaxMin reading of 0 and a conductivity or MT
// reading of no value, without a word from the routine; a height of 0 or
// less is a meter on the ground. A MaxMin sounding shows the two quantities
// it holds fixed in fields above its grid, whose one column (headed by the
// frequency whatever varies) holds the third.
std::vector<READINGVALUE> reading_values(const SOUNDING& S) {
    if (LISLANDMT(S.STYPE)) return {{1, "frequency", "Freq (Hz) column", false, true}};
    constexpr std::string_view what[] = {"frequency", "coil spacing", "height"};
    constexpr std::string_view column[] = {"Freq (Hz) column", "Spacing column", "Height column"};
    constexpr std::string_view field[] = {"Frequency field", "Spacing field", "Height field"};
    const bool maxmin = LISMAXMIN(S.STYPE);
    const integer ivar = S.ISNDVAR == 2 || S.ISNDVAR == 3 ? S.ISNDVAR : 1;
    std::vector<READINGVALUE> v;
    for (integer j = 1; j <= 3; ++j) {
        const std::size_t k = std::size_t(j - 1);
        const bool fixed = maxmin && j != ivar;
        v.push_back({j, what[k], fixed ? field[k] : maxmin ? column[0] : column[k], fixed, j != 3});
    }
    return v;
}

// The readings of a MaxMin, conductivity meter or MT sounding: the first
// value the routine cannot compute a reading from, at the points the misfit
// takes (a point whose every component it uses is masked is passed over).
// Where every such point lacks it, it is the sounding's to type, and the
// place to type it is named; otherwise the first point that lacks it is.
FORWARDFAULT coil_readings(const SOUNDING& S) {
    const bool mt = LISLANDMT(S.STYPE), emc = LISEMC(S.STYPE);
    const integer nc = mt ? std::clamp<integer>(S.NCOMP, 1, 2) : 2;
    const std::vector<READINGVALUE> values = reading_values(S);
    if (!DATASHAPEOK(S, integer(values.size()), nc)) return fault(INCOMPLETE);
    // The conductivity meter's mode leaves one dipole out.
    auto used = [&](integer c) { return !emc || (c == 1 ? S.ISNDVAR != 3 : S.ISNDVAR != 2); };
    auto taken = [&](integer i) {
        for (integer c = 1; c <= nc; ++c)
            if (used(c) && !(S.LMASKON && S.LMASK(i, c))) return true;
        return false;
    };
    for (const READINGVALUE& v : values) {
        integer first = 0, points = 0, lacking = 0;
        for (integer i = 1; i <= S.NPTS; ++i) {
            if (!taken(i)) continue;
            ++points;
            const real x = S.TIME(i, v.COL);
            if (v.POSITIVE ? positive_number(x) : std::isfinite(x)) continue;
            ++lacking;
            if (first == 0) first = i;
        }
        if (lacking == 0) continue;
        const std::string rule = v.POSITIVE ? " must be greater than 0" : " must be a number";
        if (lacking < points || (points == 1 && !v.FIXED))
            return point_fault(first, "the " + std::string(v.WHAT) + rule);
        return fault("The " + std::string(v.WHAT) + (v.FIXED ? "" : " of every point") + rule + ": type it in the " +
                     std::string(v.WHERE) + " of Edit > Data");
    }
    return {};
}

// The points of a DC or IP sounding, as the DC routine reads them: a point
// whose first component the misfit leaves out cannot fail the run.
FORWARDFAULT resistivity_points(const SOUNDING& S) {
    const integer NPTS = S.NPTS;
    const integer nc = S.M.NPROP >= 2 ? 2 : 1;
    if (!DATASHAPEOK(S, 1, nc)) {
        if (nc == 2 && S.NCOMP < 2) return fault("The model has IP values, but the sounding has no IP data");
        return fault(INCOMPLETE);
    }
    const bool lmn = S.STYPE == TYPENAMES::SCHLUMBERGER && SCHLUMBERGERMN(S);
    auto left_out = [&](integer i, integer c) { return S.LMASKON && S.LMASK(i, c); };
    for (integer i = 1; i <= NPTS; ++i) {
        if (left_out(i, 1)) continue;
        const DCGEOMETRY g = DCPOINTGEOMETRY(S.STYPE, S.TIME(i, 1), lmn ? S.TIME(i, 2) : 0.0f, lmn, S.DIPLEN);
        if (g != DCGEOMETRY::OK) return geometry_fault(g, S.STYPE, i);
        if (std::isnan(S.VOLTS(i, 1))) return point_fault(i, "the apparent resistivity is not a number");
        if (nc == 2 && !left_out(i, 2) && std::isnan(S.VOLTS(i, 2)))
            return point_fault(i, "the IP value is not a number");
    }
    return {};
}

// The layered model as every forward routine needs it, then what the coil
// routines ask of it besides.
FORWARDFAULT model_fault(const SOUNDING& S) {
    const MODEL& M = S.M;
    const integer NL = M.NLAYER;
    if (NL < 1) return fault("There is no layered model: enter one with Edit > Model");
    if (!MODELVALUESOK(M))
        return fault("The layered model is incomplete: its values do not match its layers");
    const bool emc = LISEMC(S.STYPE);
    const std::string property = emc ? "conductivity" : "resistivity";
    const std::string distance = M.LDEPTH ? "depth" : "thickness";
    const integer base = M.NPROP * NL;
    for (integer p = 1; p <= M.NPROP; ++p) {
        for (integer k = 1; k <= NL; ++k) {
            if (std::isfinite(M.PAR((p - 1) * NL + k))) continue;
            return layer_fault(k, "the " + (p == 1 ? property : "IP value") + " must be a finite number");
        }
    }
    for (integer k = 1; k < NL; ++k)
        if (!std::isfinite(M.PAR(base + k)))
            return layer_fault(k, "the " + distance + " must be a finite number");
    // The routines would compute with 10 in place of a resistivity or a
    // thickness of 0 or less, which is not the model the user sees.
    if (!emc)
        for (integer k = 1; k <= NL; ++k)
            if (!positive_number(M.PAR(k))) return layer_fault(k, "the resistivity must be greater than 0");
    if (!M.LDEPTH)
        for (integer k = 1; k < NL; ++k)
            if (!positive_number(M.PAR(base + k))) return layer_fault(k, "the thickness must be greater than 0");
    if (M.LDEPTH && NL > 1 && !positive_number(M.PAR(base + 1)))
        return layer_fault(1, "the depth must be greater than 0");

    // Every routine refuses depths that do not increase; the conductivity
    // meter's also a depth at or above the surface.
    if (M.LDEPTH && NL > 2) {
        for (integer k = 1; emc && k <= NL - 1; ++k)
            if (M.PAR(base + k) < 1e-15f) return layer_fault(k, "the depth must be greater than 0");
        for (integer k = 2; k <= NL - 1; ++k) {
            if (M.PAR(base + k - 1) < M.PAR(base + k)) continue;
            return layer_fault(k,
                               "the depth must be greater than the depth of layer " + std::to_string(k - 1));
        }
    }
    // The coil responses are scaled by the top layer.
    if ((emc || LISMAXMIN(S.STYPE)) && !positive_number(M.PAR(1)))
        return layer_fault(1, "the " + property + " must be greater than 0");
    return {};
}

}  // namespace

bool LDIPOLEARRAY(const fstr<20>& STYPE) {
    return STYPE == TYPENAMES::DIPOLEDIPOLE || STYPE == TYPENAMES::POLEDIPOLE;
}

DCGEOMETRY DCPOINTGEOMETRY(const fstr<20>& STYPE, real SPACING, real MN, bool LMN, real DIPLEN) {
    if (LDIPOLEARRAY(STYPE)) {
        if (!positive_number(DIPLEN)) return DCGEOMETRY::DIPOLELENGTH;
        // The formulas have no value at a separation of 0.
        return positive_number(SPACING) ? DCGEOMETRY::OK : DCGEOMETRY::SPACING;
    }
    if (STYPE == TYPENAMES::SCHLUMBERGER) {
        if (!positive_number(SPACING)) return DCGEOMETRY::SPACING;
        // The potential electrodes must lie inside the current electrodes.
        return !LMN || 0.5f * MN < SPACING ? DCGEOMETRY::OK : DCGEOMETRY::MN;
    }
    const bool spaced = STYPE == TYPENAMES::WENNER || STYPE == TYPENAMES::POLEPOLE ||
                        STYPE == TYPENAMES::POLARDIPOLE || STYPE == TYPENAMES::PERPENDICULAR;
    return spaced && !positive_number(SPACING) ? DCGEOMETRY::SPACING : DCGEOMETRY::OK;
}

std::string DCGEOMETRYTEXT(DCGEOMETRY FAULT, const fstr<20>& STYPE, integer IPOINT) {
    switch (FAULT) {
        case DCGEOMETRY::OK:
            return {};
        case DCGEOMETRY::SPACING: {
            const std::string_view what = STYPE == TYPENAMES::SCHLUMBERGER ? "AB/2"
                                          : LDIPOLEARRAY(STYPE)            ? "n"
                                                                           : "the spacing";
            return at("Point", IPOINT, std::string(what) + " must be greater than 0");
        }
        case DCGEOMETRY::MN:
            return at("Point", IPOINT, "MN must be smaller than AB (twice AB/2)");
        case DCGEOMETRY::DIPOLELENGTH:
            return "The dipole length must be greater than 0";
    }
    return {};
}

FORWARDFAULT DCREADINGSCHECK(const fstr<20>& STYPE, const real* SPACING, const real* MN, integer N,
                             real DIPLEN) {
    for (integer i = 1; i <= N; ++i) {
        const std::size_t k = std::size_t(i - 1);
        if (!positive_number(SPACING[k]) || (MN && !positive_number(MN[k]))) continue;
        const DCGEOMETRY g = DCPOINTGEOMETRY(STYPE, SPACING[k], MN ? MN[k] : 0.0f, MN != nullptr, DIPLEN);
        if (g != DCGEOMETRY::OK) return geometry_fault(g, STYPE, i);
    }
    return {};
}

FORWARDFAULT FORWARDCHECK(const SOUNDING& S, bool LMODEL) {
    if (S.NPTS < 1) return fault("The sounding has no data points");
    if (resistivity(S.STYPE)) {
        if (FORWARDFAULT f = resistivity_points(S)) return f;
    } else if (!LISLOOPTEM(S.STYPE)) {
        if (FORWARDFAULT f = coil_readings(S)) return f;
    }
    // A TEM file may leave out a value the unit or the loop needs.
    if (std::string t = TEMMISSINGTEXT(S); !t.empty()) return fault(std::move(t));
    return LMODEL ? model_fault(S) : FORWARDFAULT{};
}

bool FORWARDUSABLE(const SOUNDING& S, bool LMODEL) {
    const FORWARDFAULT f = FORWARDCHECK(S, LMODEL);
    if (f) WINWRN(f.TEXT);
    return !f;
}

}  // namespace qv
