// Soundings of the frequency-domain kinds for the forward-routine tests; the
// double-precision references they are checked against are
// tests/forward/coil_reference.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "sounding/sounding.h"
#include "tests/forward/coil_reference.h"
#include "tests/forward/maxmin_readings.h"
#include "tests/support/records.h"

namespace freqtest {

using namespace qv;

// A sounding of type STYPE with one row of TIME per point (columns as given),
// NCOMP components, and a model of the given layer values and thicknesses.
inline SOUNDING make_sounding(const char* stype, const std::vector<std::vector<real>>& time, integer ncomp,
                              const std::vector<real>& values, const std::vector<real>& thick) {
    SOUNDING S;
    S.STYPE = stype;
    S.LMASKON = true;
    S.LUNIT = UNITLABELS::METERS;
    S.RUNIT = UNITLABELS::OHMM;
    S.ISNDVAR = 1;
    qvtest::size_sounding(S, integer(time.size()), time.empty() ? 1 : integer(time[0].size()), ncomp);
    S.VOLTS.fill(1.0f);
    S.LOGDAT.fill(logical(true));
    for (integer i = 1; i <= S.NPTS; ++i)
        for (integer c = 1; c <= S.NCOL; ++c) S.TIME(i, c) = time[size_t(i - 1)][size_t(c - 1)];
    qvtest::set_layers(S.M, 1, values, thick);
    S.LSAVED = true;
    return S;
}

// MAXMIN25 as a sounding: horizontal coplanar coils 100 m apart 1 m above
// the ground at its 25 frequencies, under the model 200 / 50 / 800 ohm-m
// (15 and 30 m), a start the fits move from.
inline SOUNDING maxmin25_sounding() {
    std::vector<std::vector<real>> grid;
    for (int i = 0; i < 25; ++i) grid.push_back({real(110 * std::pow(56320.0 / 110, i / 24.0)), 100, 1});
    SOUNDING S = make_sounding("Horizontal Coplanar ", grid, 2, {200, 50, 800}, {15, 30});
    S.LOGDAT->fill(logical(false));
    S.NPANEL = 2;
    for (integer i = 1; i <= S.NPTS; ++i)
        for (integer c = 1; c <= 2; ++c) S.VOLTS(i, c) = real(MAXMIN25[i - 1][c - 1]);
    return S;
}

// Frequencies from HI down to LO, N of them equally spaced in log.
inline std::vector<std::vector<real>> log_frequencies(double hi, double lo, integer n) {
    std::vector<std::vector<real>> t;
    for (integer i = 0; i < n; ++i) t.push_back({real(hi * std::pow(lo / hi, double(i) / (n - 1)))});
    return t;
}

// The observed data become the synthetics of the sounding's own model.
template <typename F>
void observe(SOUNDING& S, F fwd) {
    fwd(S);
    for (integer c = 1; c <= S.NCOMP; ++c)
        for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, c) = S.SVOLT(i, c);
    S.LSYNTH = false;
    S.LSAVED = true;
}

}  // namespace freqtest
