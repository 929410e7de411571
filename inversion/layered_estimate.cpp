#include "inversion/layered_estimate.h"

#include <cmath>
#include <new>
#include <string>

#include "lib/messages.h"
#include "inversion/estimate_curves.h"
#include "forward/ip_forward.h"
#include "forward/segment_shifts.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

// Samples of the transform per decade, and the wavenumber of a sample at
// spacing x: 1 / (1.89 x).
constexpr integer NSPD = 6;
constexpr double WAVENUMBER = 1.89;
// ln 0.98: the intercept of a fit whose reflection coefficient came out at 1
// or more.
constexpr double LN098 = -0.020202687;
// Each repeated pass widens the band by this factor. A pass with a band this
// many times wider than the first passes over every sample, so the passes end
// long before the limit; it only guards against data that are not numbers.
constexpr double WIDEN = 1.5;
constexpr integer MAXPASS = 200;
const char* const ALLOCATION = "ERROR ALLOCATING ARRAYS IN ESTIMATE MODEL";

// The weighted line fit ln|K| - 2 h lambda of one layer's range.
struct LineFit {
    double Sw = 0, Sl = 0, Sy = 0, Sly = 0, Sll = 0;

    void add(double w, double l, double y, double sign = 1) {
        Sw += sign * w;
        Sl += sign * w * l;
        Sy += sign * w * y;
        Sly += sign * w * l * y;
        Sll += sign * w * l * l;
    }
    // Thickness and reflection coefficient of the line; a degenerate fit
    // gives a thickness of 0, which makes the pass repeat.
    void solve(double& h, double& K) const {
        const double D = Sw * Sll - Sl * Sl;
        h = D != 0 ? -(Sw * Sly - Sl * Sy) / (2 * D) : 0.0;
        if (!std::isfinite(h)) h = 0;
        K = std::exp((Sy + 2 * h * Sl) / Sw);
    }
};

// Reduces a transform value V at wavenumber l to the top of layer L through
// the layers above it.
double reduce(double V, double l, integer L, const std::vector<double>& rho, const std::vector<double>& h) {
    for (integer j = 1; j <= L - 1; ++j) {
        const double t = std::tanh(l * h[j]);
        V = (V - rho[j] * t) / (1 - V * t / rho[j]);
    }
    return V;
}

// One stripping pass with the relative band EPS. Returns true when the pass
// ended cleanly (no thickness of 0 or less, no range ending on the last
// sample, no more layers than the tables hold); NLAYER receives the layers
// found.
bool strip_pass(const Array1<real>& T, integer NT, const std::vector<double>& lambda, double EPS,
                std::vector<double>& rho, std::vector<double>& h, integer& NLAYER) {
    bool clean = true;
    integer i = 1;
    for (integer L = 1;; ++L) {
        LineFit fit;
        integer s = i;
        double hL = 0, K = 0, TFIRST = 0, PREV = 0;
        bool ended = false;
        for (; i <= NT; ++i) {
            double T0 = T(i), Thi = T0 * (1 + EPS), Tlo = T0 / (1 + EPS);
            if (L >= 2) {
                T0 = reduce(T0, lambda[i], L, rho, h);
                Tlo = reduce(Tlo, lambda[i], L, rho, h);
                Thi = reduce(Thi, lambda[i], L, rho, h);
            }
            // A transform at or below zero has no layer to show (the filter's
            // negative weights can produce one at a sharp fall).
            if (!(Tlo > 0) || !(Thi > 0) || !(T0 > 0)) {
                s = i + 1;
                continue;
            }
            // The band around the sample still contains the layer's own
            // resistivity: the curve sits on its asymptote.
            if (!((Tlo - rho[L]) / (Thi - rho[L]) > 0)) {
                s = i + 1;
                continue;
            }
            auto Yof = [&](double v) { return std::log(std::fabs((v - rho[L]) / (v + rho[L]))); };
            const double Y = Yof(T0), Ya = Yof(Tlo), Yb = Yof(Thi);
            const double Ylo = std::min(Ya, Yb), Yhi = std::max(Ya, Yb);
            const double w = 1 / ((Yhi - Ylo) * (Yhi - Ylo));
            if (!std::isfinite(w) || !std::isfinite(Y)) {
                s = i + 1;
                continue;
            }
            if (i == s) TFIRST = T0;
            fit.add(w, lambda[i], Y);
            double E = (Ylo + Yhi) / 2;
            if (i - s + 1 >= 2) {
                fit.solve(hL, K);
                E = std::log(std::fabs(K)) - 2 * hL * lambda[i];
            }
            if (E > Yhi || E < Ylo) {
                fit.add(w, lambda[i], Y, -1);
                fit.solve(hL, K);
                ended = true;
                break;
            }
            PREV = T0;
        }
        if (!ended && s >= NT) {
            // Nothing left to fit: layer L is the half-space.
            NLAYER = L;
            return clean;
        }
        if (K >= 1) {
            K = 0.98;
            hL = (LN098 * fit.Sw - fit.Sy) / (2 * fit.Sl);
        }
        if (PREV < TFIRST) K = -K;
        h[L] = hL;
        rho[L + 1] = rho[L] * (1 + K) / (1 - K);
        if (!(hL > 0) || !(rho[L + 1] > 0) || !std::isfinite(rho[L + 1])) clean = false;
        // More layers than the tables hold: a wider band joins some of them.
        if (L + 1 > MAXESTLAYERS) clean = false;
        if (i < NT && clean) continue;
        if (i == NT) clean = false;
        NLAYER = L + 1;
        return clean;
    }
}

}  // namespace

bool STRIPT(const Array1<real>& T, integer NT, double LAMBDA1, double R, double RHO1, std::vector<double>& RHO,
            std::vector<double>& H, real BAND) {
    std::vector<double> lambda(std::size_t(std::max<integer>(NT, 0)) + 1);
    if (NT >= 1) lambda[1] = LAMBDA1;
    for (integer i = 2; i <= NT; ++i) lambda[i] = lambda[i - 1] / R;
    std::vector<double> rho(std::size_t(MAXESTLAYERS) + 2), h(std::size_t(MAXESTLAYERS) + 2);
    double FAC = BAND;
    for (integer pass = 1; pass <= MAXPASS; ++pass, FAC *= WIDEN) {
        std::fill(rho.begin(), rho.end(), 0.0);
        std::fill(h.begin(), h.end(), 0.0);
        rho[1] = RHO1;
        integer n = 0;
        if (!strip_pass(T, NT, lambda, FAC / 100, rho, h, n)) continue;
        RHO.assign(rho.begin() + 1, rho.begin() + 1 + n);
        H.assign(h.begin() + 1, h.begin() + 1 + n);
        H.back() = 0;
        return true;
    }
    return false;
}

namespace {

// Thickness factors by array. The dipole arrays' separation factors have
// already become distances in the working curve (times DIPLEN), so their
// thicknesses need no further scaling: a factor of DIPLEN would put every
// depth DIPLEN times too deep.
const struct {
    const fstr<20>* type;
    real factor;
} THICKNESSFACTOR[] = {
    {&TYPENAMES::SCHLUMBERGER, 1.0f},       {&TYPENAMES::WENNER, 1.3f},
    {&TYPENAMES::GROUNDINGIMPEDANCE, 1.3f}, {&TYPENAMES::POLEPOLE, 2.0f},
    {&TYPENAMES::POLARDIPOLE, 0.6667f},     {&TYPENAMES::PERPENDICULAR, 0.667f},
    {&TYPENAMES::DIPOLEDIPOLE, 1.0f},       {&TYPENAMES::POLEDIPOLE, 1.0f},
};

}  // namespace

bool ESTFACTOR(const SOUNDING& S, real& F) {
    for (const auto& t : THICKNESSFACTOR)
        if (S.STYPE == *t.type) {
            F = t.factor;
            return true;
        }
    return false;
}

namespace {

// Writes the estimate into S's model: the resistivities RHO, thicknesses H
// times F (depths in depth mode), IP values 5.0 for two properties per layer,
// and the grounding-impedance maximum GIMAX as an extra parameter. False,
// with the model as it was, when the new one cannot be held.
bool write_model(SOUNDING& S, const std::vector<double>& RHO, const std::vector<double>& H, real F,
                 real GIMAX) {
    MODEL& M = S.M;
    const integer N = integer(RHO.size());
    const integer NPROP = std::clamp<integer>(M.NPROP, 1, 2);
    if (!MODELRESIZE(M, N, NPROP, NEXTRAPAR(S.STYPE))) return false;
    const View1<const double> rho = RHO, h = H;
    for (integer j = 1; j <= N; ++j) M.PAR(j) = real(std::fabs(rho(j)));
    for (integer j = 1; j <= N - 1; ++j) {
        real v = real(std::fabs(h(j))) * F;
        if (M.LDEPTH && j >= 2) v += M.PAR(NPROP * N + j - 1);
        M.PAR(NPROP * N + j) = v;
    }
    if (NPROP == 2)
        for (integer j = 1; j <= N; ++j) M.PAR(N + j) = 5.0f;
    if (NEXTRAPAR(S.STYPE) == 1) M.PAR(M.NPAR) = GIMAX;
    return true;
}

}  // namespace

void ESTLAYMOD(SOUNDING& S, logical& IERR, real BAND) {
    IERR = true;
    if (S.NPTS < 3) {
        WINWRN(ESTMSG_TOOFEW);
        return;
    }
    real F = 0;
    if (!ESTFACTOR(S, F)) {
        WINMSG(std::string("CANNOT ESTIMATE MODEL FOR ") + std::string(S.STYPE.view()));
        return;
    }
    std::vector<double> RHO, H;
    real GIMAX = 0;
    try {
        // The working curve and the rest of the estimate's values live for
        // this call only.
        EstimateState ESTSTATE;
        logical LERR;
        SPLIN(S, NSPD, LERR, ESTSTATE);
        if (LERR) return;
        integer NLOW = 0;
        EXT(NSPD, NLOW, ESTSTATE);
        const EstimateState& e = ESTSTATE;
        const double R = std::pow(10.0, 1.0 / NSPD);
        const double x1 = e.X(1);
        Array1<real> T;
        integer NT = 0;
        TRASF6(e.N, e.Y, T, NT);
        if (NT < 2) {
            WINWRN(ESTMSG_TOONARROW);
            return;
        }
        if (!STRIPT(T, NT, 1 / (WAVENUMBER * x1), R, e.Y(1), RHO, H, BAND)) {
            WINWRN(ESTMSG_NOLAYERS);
            return;
        }
        GIMAX = e.GIMAX;
    } catch (const std::bad_alloc&) {
        WINWRN(ALLOCATION);
        return;
    }
    if (!write_model(S, RHO, H, F, GIMAX)) {
        WINWRN(ALLOCATION);
        return;
    }
    IERR = false;
}

void ESTIPMOD(SOUNDING& S, logical& IERR, real BAND) {
    Array2<real>& V = *S.VOLTS;
    if (S.M.NPROP < 2 || V.extent2() < 2) {
        IERR = true;
        return;
    }
    const integer n = std::max<integer>(0, std::min(S.NPTS, V.extent1()));
    std::vector<real> observed;
    MODEL entry;
    try {
        observed.assign(V.column(1), V.column(1) + n);
        entry = S.M;
    } catch (const std::bad_alloc&) {
        WINWRN(ALLOCATION);
        IERR = true;
        return;
    }
    // The observed apparent resistivities go back on every way out, and the
    // segment shifts are made from them, not from the raised curve.
    struct Restore {
        SOUNDING& S;
        const std::vector<real>& observed;
        ~Restore() {
            for (std::size_t i = 0; i < observed.size(); ++i) S.VOLTS(integer(i) + 1, 1) = observed[i];
            SHIFTP(S);
        }
    } restore{S, observed};
    const real SC = IPSCALE(S.IPUNIT);

    // The raised curve; a point whose IP is missing or masked is missing in
    // it too. An IP of 0 leaves the reading to the bit: scaled up and down
    // again it could move by a rounding and give the layers IP values of
    // nothing.
    for (integer i = 1; i <= n; ++i) {
        const real ip = V(i, 2);
        if (ip == 0 && !LVALUEMASKED(S, i, 2)) continue;
        V(i, 1) = ip > 1.0e10f || !std::isfinite(ip) || LVALUEMASKED(S, i, 2) ? 1.0e20f : (SC + ip) * V(i, 1) / SC;
    }
    ESTLAYMOD(S, IERR, BAND);

    MODEL& M = S.M;
    if (!IERR && M.NLAYER == entry.NLAYER && M.NPROP >= 2 && entry.PAR.size() >= entry.NLAYER) {
        for (integer j = 1; j <= M.NLAYER; ++j) {
            // A raised-curve layer below the plain one would mean a negative
            // chargeability, which no rock has: the two estimates differ there
            // by more than the IP can say, and the layer gets none.
            const real rho0 = entry.PAR(j);
            M.PAR(M.NLAYER + j) = rho0 > 0 ? std::max(0.0f, SC * (M.PAR(j) - rho0) / rho0) : 0.0f;
            M.PAR(j) = rho0;
        }
    } else {
        M = std::move(entry);
    }
}

}  // namespace qv
