#include "model/equivalence.h"

#include <algorithm>
#include <cmath>

#include "lib/numerics.h"
#include "model/inversion_state.h"
#include "model/ip_forward.h"
#include "model/model_hooks.h"
#include "model/resolution.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

bool interrupted() { return MODELSEAMS.LKILL(0); }

real resolution(const SOUNDING& S, integer i, integer c) { return S.RESOLV(integer(PACKEDINDEX(i, c))); }

// The deepest interface of the current model; 0 without interfaces.
real deepest(const MODEL& M) { return M.NLAYER > 1 ? INTERFACEDEPTH(M, M.NLAYER - 1) : 0.0f; }

}  // namespace

real INTERFACEDEPTH(const MODEL& M, integer k) {
    const integer base = M.NPROP * M.NLAYER;
    if (M.LDEPTH) return M.PAR(base + k);
    real z = 0;
    for (integer j = 1; j <= k; ++j) z += M.PAR(base + j);
    return z;
}

void CHANGP(integer I, real FAC, SOUNDING& S) {
    MODEL& M = S.M;
    Array1<real>& v = INVWORK.CHGVEC;
    const integer NPAR = M.NPAR;
    for (integer m = 1; m <= NPAR; ++m) v(m) = resolution(S, m, I);
    v(I) = 1 - resolution(S, I, I);
    const real D = v(I);
    if (std::fabs(D) <= 1e-5f) return;
    for (integer m = 1; m <= NPAR; ++m) v(m) = m == I ? 1.0f : -v(m) / D;
    if (!(FAC > 1e-10f)) return;
    for (integer m = 1; m <= NPAR; ++m) {
        // A held parameter stays where the user put it, even when a matrix
        // from an earlier inversion still couples it to the others.
        if (M.LFIX(m) && m != I) continue;
        M.PAR(m) = M.PAR(m) * std::pow(FAC, v(m));
        // The moves multiply, so they keep a value's sign; a chargeability
        // below 0 (a model an older file brought) is held at 0.
        if (LIPVALUE(M, m) && M.PAR(m) < 0) M.PAR(m) = 0;
    }
}

void ESEARC(integer I, real& FAC, real TARGET, real TOL, SOUNDING& S, FWDROUTINE FWD) {
    InversionWork& w = INVWORK;
    MODEL& M = S.M;
    Array1<real>& X = w.ESX;
    Array1<real>& E = w.ESE;
    const real p0 = M.PAR(I), E0 = S.RMSPCT;
    X(1) = p0;
    E(1) = E0;
    real PB = p0, EB = E0;

    // One trial: the inverted model moved by the factor f. Returns false when
    // the search is over (interrupted, or the target met within TOL).
    real e = 0;
    auto trial = [&](real f) {
        M.PAR = w.BESTPAR;
        CHANGP(I, f, S);
        S.LSYNTH = false;
        FWD(S);
        if (interrupted()) return false;
        e = S.RMSPCT;
        if (std::fabs(e - TARGET) < TOL) return false;
        if (std::fabs(e - TARGET) < std::fabs(EB - TARGET)) {
            PB = M.PAR(I);
            EB = e;
        }
        return true;
    };

    // Expansion: grow the move until the error passes the target or is still
    // far below it.
    integer slot;
    for (;;) {
        if (!trial(FAC)) return;
        X(2) = M.PAR(I);
        E(2) = e;
        if (e > TARGET) {
            X(3) = X(2);
            E(3) = e;
            X(2) = p0 * std::sqrt(FAC);
            slot = 2;
            break;
        }
        if (TARGET - e >= 0.5f * TARGET) {
            X(3) = X(2) * FAC;
            slot = 3;
            break;
        }
        FAC = FAC * FAC;
        M.PAR = w.BESTPAR;
        X(3) = X(2) * FAC;
        if (!(FAC > 0.01f && FAC < 100.0f)) {
            slot = 3;
            break;
        }
    }

    // Refinement: interpolate the error through the three points.
    M.PAR = w.BESTPAR;
    const bool up = FAC > 1;
    for (integer step = 1; step <= 5; ++step) {
        if (!trial(X(slot) / p0)) return;
        E(slot) = e;
        const real ratio = p0 / M.PAR(I);
        if (e < TARGET && !(ratio >= 0.01f && ratio <= 100.0f)) return;
        M.PAR = w.BESTPAR;
        if (step == 5) break;

        real x;
        if (E(3) < TARGET) {
            x = X(3) * FAC;
            if (x / p0 > 1000.0f || x / p0 < 0.001f) break;
        } else {
            const real A = E(2) < TARGET ? X(2) : X(1);
            const real B = E(2) < TARGET ? X(3) : X(2);
            const real W = 0.1f * (B - A);
            real L = A + W, H = B - W;
            for (integer n = 1;; ++n) {
                x = std::sqrt(L * H);
                const real V = FLAGRI(X.data(), E.data(), x, 3);
                if (n == 11 || std::fabs(TARGET - V) < TOL) break;
                if (V <= TARGET)
                    L = x;
                else
                    H = x;
                if (L == H) break;
            }
        }
        const bool beforeSecond = up ? x < X(2) : x > X(2);
        const bool beforeThird = up ? x < X(3) : x > X(3);
        if (beforeSecond) {
            X(3) = X(2);
            E(3) = E(2);
            slot = 2;
        } else if (beforeThird) {
            X(1) = X(2);
            E(1) = E(2);
            slot = 2;
        } else {
            X(1) = X(2);
            E(1) = E(2);
            X(2) = X(3);
            E(2) = E(3);
            slot = 3;
        }
        X(slot) = x;
    }
    // The search ends at the point nearest the target met so far.
    S.RMSPCT = EB;
    M.PAR = w.BESTPAR;
    CHANGP(I, PB / p0, S);
}

void PARBND(SOUNDING& S, FWDROUTINE FWD) {
    InversionWork& w = INVWORK;
    MODEL& M = S.M;
    const integer NPAR = M.NPAR, NL = M.NLAYER;
    const int64_t npacked = int64_t(NPAR) * (NPAR + 1) / 2;
    if (!MODELSHAPEOK(M) || S.RESOLV.size() < npacked) {
        // A resolution matrix or model arrays that do not fit the model's
        // counts (an older file, a changed model) cannot guide the search.
        S.LRESOLV = false;
        S.LBOUNDS = false;
        return;
    }
    const real E0 = S.RMSPCT;
    const real TARGET = 1.2f * E0;
    const real TOL = 0.1f * (TARGET - E0);
    S.LBOUNDS = false;
    LPROGRESS = false;

    const int64_t np = NPAR;
    if (ALLOCWORK(S.PARMIN, np) || ALLOCWORK(S.PARMAX, np) || ALLOCWORK(S.EQUIVA, 2 * np, np) ||
        ALLOCWORK(w.CHGVEC, np) || ALLOCWORK(S.ERER, 2 * np) || ALLOCWORK(w.BESTPAR, np) ||
        ALLOCWORK(S.ZNMIN, NL) || ALLOCWORK(S.ZNMAX, NL)) {
        w.CHGVEC.deallocate();
        w.BESTPAR.deallocate();
        return;
    }
    S.PARMIN = M.PAR;
    S.PARMAX = M.PAR;
    w.BESTPAR = M.PAR;
    for (integer k = 1; k <= 2 * NPAR; ++k) {
        for (integer m = 1; m <= NPAR; ++m) S.EQUIVA(k, m) = M.PAR(m);
        S.ERER(k) = E0;
    }
    for (integer k = 1; k <= NL - 1; ++k) S.ZNMIN(k) = S.ZNMAX(k) = INTERFACEDEPTH(M, k);
    S.ZEQBOT = deepest(M);

    integer NFREE = 0;
    for (integer i = 1; i <= NPAR; ++i)
        if (!M.LFIX(i)) ++NFREE;
    TSTART = MODELSEAMS.CLOCK();
    MODELSEAMS.LKILL(1);

    integer K = 0, searches = 0;
    // Keeps the model of one search in row K and widens the bounds by it.
    auto record = [&] {
        ++searches;
        if (searches == 1) {
            w.TFIRST = MODELSEAMS.CLOCK();
            LPROGRESS = real(NFREE) * (w.TFIRST - TSTART) > 0.5f;
            if (LPROGRESS) MODELHOOKS.PROGRESSSTART(PROGRESSKIND::EQUIVALENCE, "", 2 * NFREE);
        }
        if (LPROGRESS) MODELHOOKS.PROGRESSVALUE(PROGRESSKIND::EQUIVALENCE, searches);
        for (integer m = 1; m <= NPAR; ++m) {
            S.EQUIVA(K, m) = M.PAR(m);
            S.PARMIN(m) = std::min(S.PARMIN(m), M.PAR(m));
            S.PARMAX(m) = std::max(S.PARMAX(m), M.PAR(m));
        }
        for (integer k = 1; k <= NL - 1; ++k) {
            const real z = INTERFACEDEPTH(M, k);
            S.ZNMIN(k) = std::min(S.ZNMIN(k), z);
            S.ZNMAX(k) = std::max(S.ZNMAX(k), z);
        }
        S.ZEQBOT = std::max(S.ZEQBOT, deepest(M));
        M.PAR = w.BESTPAR;
    };

    bool stopped = false;
    for (integer i = 1; i <= NPAR && !stopped; ++i) {
        if (M.LFIX(i)) {
            K += 2;
            continue;
        }
        const real R = resolution(S, i, i);
        const real F = R >= 0.98f ? 1.44f : (R < 0.1f ? 10.0f : 1.2f / std::sqrt(R));
        for (const real start : {F, 1.0f / std::sqrt(F)}) {
            real FAC = start;
            ESEARC(i, FAC, TARGET, TOL, S, FWD);
            if (interrupted()) {
                stopped = true;
                break;
            }
            ++K;
            S.ERER(K) = S.RMSPCT;
            S.RMSPCT = E0;
            record();
        }
    }
    if (!stopped) {
        S.LRESOLV = true;
        S.LBOUNDS = true;
        if (S.ZEQBOT <= 0) S.ZEQBOT = 20.0f;
    }

    S.LSYNTH = false;
    if (LPROGRESS) MODELHOOKS.PROGRESSEND(PROGRESSKIND::EQUIVALENCE, !stopped);
    MODELSEAMS.LKILL(-1);
    M.PAR = w.BESTPAR;
    FWD(S);
    S.LSAVED = false;
    w.CHGVEC.deallocate();
    w.BESTPAR.deallocate();
}

}  // namespace qv
