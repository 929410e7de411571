/*
 * Turns a sounding's error bars into one error per value, in the measure that value's residual
 * takes. READINGSIGMAS does the work: for each component it picks the measure and works out each
 * counted value's error, with the floors applied. It then gives values without a usable bar the
 * median error of their component, or of all values. LWEIGHTED, NOISERATIO and the WEIGHTEDFIT
 * constructor all go through it, so the inversion and the fits weigh alike.
 */
#include "forward/error_weights.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sounding/record_shape.h"

namespace qv {

namespace {

constexpr double LN10 = 2.302585092994046;

// Whether value (I, J) is one a fit counts.
bool counted(const SOUNDING& S, integer I, integer J, RESIDUALMEASURE m) {
    const real o = S.VOLTS(I, J);
    // A NaN reading fails the test as well and counts as missing.
    if (LVALUEMASKED(S, I, J) || !(std::fabs(o) < 1e10f)) return false;
    // Ratio measures divide by the reading, so a 0 reading counts only where differences are
    // plain.
    return m == RESIDUALMEASURE::PLAIN || o != 0;
}

bool has_bar(real U) { return U > 0 && U < 1e10f; }

// Takes a copy, so the caller's order is kept; callers never pass an empty vector. For an even
// size it averages the h-th value with the largest of the lower half. Example: {1, 2, 3, 4} gives
// h = 2, element 3, lower maximum 2, median 2.5.
double median(std::vector<double> v) {
    const std::size_t h = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(h), v.end());
    double m = v[h];
    if (v.size() % 2 == 0) m = (m + *std::max_element(v.begin(), v.begin() + std::ptrdiff_t(h))) / 2;
    return m;
}

}  // namespace

bool PLAINMEASURE(const fstr<20>& STYPE) { return LISMAXMIN(STYPE); }

RESIDUALMEASURE VALUEMEASURE(const SOUNDING& S, integer J) {
    if (PLAINMEASURE(S.STYPE)) return RESIDUALMEASURE::PLAIN;
    if (LISMT(S.STYPE) && J == 2) return RESIDUALMEASURE::PHASE;
    return S.LOGDAT(J) ? RESIDUALMEASURE::LOG : RESIDUALMEASURE::RELATIVE;
}

bool READINGSIGMAS(const SOUNDING& S, Array1<real>& SIGMA, const Array1<real>* FLOOR) {
    SIGMA.deallocate();
    const integer n = S.NPTS, nc = S.NCOMP;
    if (!S.LERRBAR || n < 1 || nc < 1 || !HOLDS(*S.VOLTS, n, nc) || !HOLDS(*S.UVOLTS, n, nc) ||
        !HOLDS(*S.LOGDAT, nc))
        return false;
    const int64_t ndata = int64_t(n) * nc;
    std::vector<double> sigma(std::size_t(ndata), 0.0);
    std::vector<char> use(std::size_t(ndata), 0);
    std::vector<double> all;
    std::vector<std::vector<double>> bycomp{std::size_t(nc)};
    for (integer j = 1; j <= nc; ++j) {
        const RESIDUALMEASURE m = VALUEMEASURE(S, j);
        // A plain difference has no size of its own to be relative to: the
        // floor is a part of the component's RMS reading.
        double rms = 0;
        if (m == RESIDUALMEASURE::PLAIN) {
            integer c = 0;
            for (integer i = 1; i <= n; ++i)
                if (counted(S, i, j, m)) rms += double(S.VOLTS(i, j)) * S.VOLTS(i, j), ++c;
            // With no counted reading the RMS is 0, and the plain floor then vanishes.
            rms = c > 0 ? std::sqrt(rms / c) : 0;
        }
        for (integer i = 1; i <= n; ++i) {
            if (!counted(S, i, j, m)) continue;
            // Zero-based and component-major; SIGMA's index is k + 1.
            const std::size_t k = std::size_t((j - 1) * int64_t(n) + i - 1);
            use[k] = 1;
            const real U = S.UVOLTS(i, j);
            if (!has_bar(U)) continue;
            const double o = std::fabs(double(S.VOLTS(i, j)));
            // The error in the reading's own unit, whatever the bar is kept in.
            const double e = ERRORINUNIT(S.STYPE, j, S.VOLTS(i, j), U);
            double s = 0;
            switch (m) {
                case RESIDUALMEASURE::LOG:
                    // The decades the bar spans on the plot each way.
                    s = std::log10(1 + std::max(e / o, double(ERRORFLOOR)));
                    break;
                case RESIDUALMEASURE::PHASE:
                    s = std::max(e, double(ERRORFLOORPHASE)) / ((o + 45) * LN10);
                    break;
                case RESIDUALMEASURE::RELATIVE: {
                    const double f =
                        FLOOR && FLOOR->size() >= integer(k + 1) ? (*FLOOR)(integer(k + 1)) : 0.0;
                    // Example: e = 0.01 with o = 1 is raised to the floor 0.02. It is then divided
                    // by max(1, f), giving 0.02 when f is 1 or less.
                    s = std::max(e, ERRORFLOOR * o) / std::max(o, f);
                    break;
                }
                case RESIDUALMEASURE::PLAIN:
                    s = std::max(e, ERRORFLOOR * rms);
                    break;
            }
            // A zero, negative or non-finite error leaves sigma[k] at 0, so the value takes the
            // median below like a value without a bar.
            if (!(s > 0) || !std::isfinite(s)) continue;
            sigma[k] = s;
            bycomp[std::size_t(j - 1)].push_back(s);
            all.push_back(s);
        }
    }
    if (all.empty()) return false;
    const double overall = median(all);
    std::vector<double> typical(std::size_t(nc), overall);
    for (integer j = 1; j <= nc; ++j)
        if (!bycomp[std::size_t(j - 1)].empty())
            typical[std::size_t(j - 1)] = median(bycomp[std::size_t(j - 1)]);
    SIGMA.allocate(integer(ndata), 0.0f);
    for (int64_t k = 0; k < ndata; ++k) {
        if (!use[std::size_t(k)]) continue;
        // k / n is the component's zero-based index.
        const double s = sigma[std::size_t(k)] > 0 ? sigma[std::size_t(k)] : typical[std::size_t(k / n)];
        SIGMA(integer(k + 1)) = real(s);
    }
    return true;
}

bool LWEIGHTED(const SOUNDING& S) {
    Array1<real> sigma;
    return READINGSIGMAS(S, sigma);
}

real NOISERATIO(const SOUNDING& S, const Array1<real>* FLOOR) {
    Array1<real> SIGMA;
    // RMSWGT must be a non-negative number below 1e10; NaN fails too.
    if (!(S.RMSWGT >= 0) || !(S.RMSWGT < 1e10f) || !READINGSIGMAS(S, SIGMA, FLOOR)) return -1;
    double total = 0;
    integer n = 0;
    for (integer k = 1; k <= SIGMA.size(); ++k) {
        const double s = SIGMA(k);
        if (!(s > 0)) continue;
        total += 1 / (s * s);
        ++n;
    }
    if (n < 1) return -1;
    // RMSWGT^2 is sum(r^2 / s^2) / sum(1 / s^2).
    return real(S.RMSWGT * std::sqrt(total / n));
}

WEIGHTEDFIT::WEIGHTEDFIT(const SOUNDING& S, const Array1<real>* FLOOR) : NPTS(S.NPTS) {
    // The result is ignored: on failure SIGMA has been released, so on() is false and add and done
    // do nothing.
    READINGSIGMAS(S, SIGMA, FLOOR);
}

}  // namespace qv
