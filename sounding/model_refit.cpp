#include "sounding/model_refit.h"

#include "lib/numerics.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

// Rebuilds M with NPROP properties per layer: the resistivities and
// thicknesses move to their new places with their limits and flags; new IP
// values start at IPSTART, free and without limits. The new arrays are built
// aside and swapped in, so a failed allocation leaves the model untouched.
bool rebuild(MODEL& M, integer NPROP, real IPSTART) {
    const integer NL = M.NLAYER, oldBase = M.NPROP * NL, newBase = NPROP * NL;
    MODEL N;
    if (!MODELRESIZE(N, NL, NPROP)) return false;
    auto move = [&](integer from, integer to) {
        if (from > M.PAR.size()) return;  // a model shorter than its count
        N.PAR(to) = M.PAR(from);
        if (from <= M.PARU.size()) N.PARU(to) = M.PARU(from);
        if (from <= M.PARD.size()) N.PARD(to) = M.PARD(from);
        if (from <= M.LFIX.size()) N.LFIX(to) = M.LFIX(from);
        if (from <= M.LMTP.size()) N.LMTP(to) = M.LMTP(from);
    };
    for (integer j = 1; j <= NL; ++j) move(j, j);
    for (integer k = 1; k <= NL - 1; ++k) move(oldBase + k, newBase + k);
    for (integer j = NL + 1; j <= newBase; ++j) N.PAR(j) = IPSTART;
    M.PAR = std::move(N.PAR);
    M.PARU = std::move(N.PARU);
    M.PARD = std::move(N.PARD);
    M.LFIX = std::move(N.LFIX);
    M.LMTP = std::move(N.LMTP);
    M.NPROP = NPROP;
    M.NPAR = N.NPAR;
    return true;
}

// Mean of the data's IP column, values above 1e10 counting as missing.
real ip_mean(const SOUNDING& S) {
    const Array2<real>& V = *S.VOLTS;
    if (S.NPTS < 1 || !HOLDS(V, S.NPTS, 2)) return 0;
    return AVGOF(V.column(2), S.NPTS);
}

}  // namespace

void MODELREMAKE(SOUNDING& S) {
    MODEL& M = S.M;
    if (M.NLAYER < 1) return;
    // Kinds whose forward routines know no IP; every other name (the DC
    // arrays, the TEM loops, any name read from a file) follows its data.
    const bool knowsNoIP = LISLANDMT(S.STYPE) || LISEMC(S.STYPE) || LISMAXMIN(S.STYPE);
    if (knowsNoIP) {
        if (M.NPROP >= 2) rebuild(M, 1, 0);
        return;
    }
    if (S.NCOMP == 2 && M.NPROP < 2) rebuild(M, 2, ip_mean(S));
    else if (S.NCOMP == 1 && M.NPROP >= 2) rebuild(M, 1, 0);
}

}  // namespace qv
