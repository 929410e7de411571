/*
 * Implements the record-level operations that sounding.h declares. They copy a sounding's data
 * part or its results into a twin, release every array, give a scratch record arrays of its own,
 * sort a type name into a data kind and screen a stop record. COPYDATAPART copies the Shared
 * handles, so the twin refers to the same data arrays. Re-sizing through either handle re-sizes
 * both, unless unshare runs first.
 */
#include "sounding/sounding.h"

#include <cmath>

#include "sounding/record_shape.h"

namespace qv {

fstr<24> SAVEDNAME;

void RESET_SAVEDNAME() { SAVEDNAME = fstr<24>(); }

MMFIXEDVALUES MMFIXEDOF(const SNDDATA& D) {
    // All three values are 0 unless TIME holds three abscissa columns for a first point; a MaxMin
    // sounding with only two columns gives {0, 0, 0}.
    if (!LISMAXMIN(D.STYPE) || D.NPTS < 1 || !HOLDS(*D.TIME, 1, 3)) return {};
    return {D.TIME(1, 1), D.TIME(1, 2), D.TIME(1, 3)};
}

// Each handle gets a copy of its array; the twin keeps the old ones, so re-sizing here no longer
// reaches it.
void SNDDATA::unshare() {
    TIME.unshare();
    VOLTS.unshare();
    UVOLTS.unshare();
    AMPS.unshare();
    RAMP.unshare();
    FREQ.unshare();
    AREA.unshare();
    TSHIFT.unshare();
    SHIFTFAC.unshare();
    SHIFTNPT.unshare();
    NTURNS.unshare();
    NSET.unshare();
    SWPINT1.unshare();
    SWPINT2.unshare();
    KCALC.unshare();
    LMASK.unshare();
    LOGDAT.unshare();
}

void COPYDATAPART(SOUNDING& SM, const SOUNDING& S) { SM.data() = S.data(); }

void COPYRESULTS(SOUNDING& TO, const SOUNDING& FROM) {
    // The control header's flags (LSYNTH, LRESOLV, LBOUNDS) travel with the arrays they vouch for.
    TO.ctrl() = FROM.ctrl();
    TO.M = FROM.M;
    TO.SVOLT = FROM.SVOLT;
    TO.RESOLV = FROM.RESOLV;
    TO.EQUIVA = FROM.EQUIVA;
    TO.PARMIN = FROM.PARMIN;
    TO.PARMAX = FROM.PARMAX;
    TO.ZNMIN = FROM.ZNMIN;
    TO.ZNMAX = FROM.ZNMAX;
    TO.ERER = FROM.ERER;
}

namespace {

void release_model_and_results(SOUNDING& R) {
    R.M.PAR.deallocate();
    R.M.PARU.deallocate();
    R.M.PARD.deallocate();
    R.M.LFIX.deallocate();
    R.M.LMTP.deallocate();
    R.SVOLT.deallocate();
    R.RESOLV.deallocate();
    R.EQUIVA.deallocate();
    R.PARMIN.deallocate();
    R.PARMAX.deallocate();
    R.ZNMIN.deallocate();
    R.ZNMAX.deallocate();
    R.ERER.deallocate();
}

}  // namespace

void SOUNDDEALLOCATE(SOUNDING& S, SOUNDING& SM) {
    // The data arrays are released in place, so a twin that shares them sees
    // them released as well and they are released once.
    S.TIME.deallocate();
    S.VOLTS.deallocate();
    S.UVOLTS.deallocate();
    S.AMPS.deallocate();
    S.RAMP.deallocate();
    S.FREQ.deallocate();
    S.AREA.deallocate();
    S.TSHIFT.deallocate();
    S.SHIFTFAC.deallocate();
    S.SHIFTNPT.deallocate();
    S.NTURNS.deallocate();
    S.NSET.deallocate();
    S.SWPINT1.deallocate();
    S.SWPINT2.deallocate();
    S.KCALC.deallocate();
    S.LMASK.deallocate();
    S.LOGDAT.deallocate();
    release_model_and_results(S);
    // Only when SM is a separate record: S's shared handles have already released the data arrays
    // it shares.
    if (&SM != &S) release_model_and_results(SM);
}

// Names outside these lists are OTHER, among them the magnetic-field, marine TEM and MT preview
// names.
DATAKIND KINDOF(const fstr<20>& STYPE) {
    using namespace TYPENAMES;
    for (const fstr<20>* t : {&SCHLUMBERGER, &WENNER, &DIPOLEDIPOLE, &POLEDIPOLE, &POLEPOLE, &PERPENDICULAR,
                              &POLARDIPOLE, &GROUNDINGIMPEDANCE})
        if (STYPE == *t) return DATAKIND::DC;
    for (const fstr<20>* t : {&VERTCOPLANAR, &HORIZCOPLANAR, &VERTCOAXIAL})
        if (STYPE == *t) return DATAKIND::MAXMIN;
    if (STYPE == EMCONDUCTIVITY) return DATAKIND::EMC;
    for (const fstr<20>* t : {&MAGNETOTELLURIC, &SEAFLOORMTTE, &SEAFLOORMTTM})
        if (STYPE == *t) return DATAKIND::MT;
    for (const fstr<20>* t : {&FIXEDLOOP, &CENTRALLOOP, &COINCIDENTLOOP})
        if (STYPE == *t) return DATAKIND::TEM;
    return DATAKIND::OTHER;
}

}  // namespace qv

namespace qv {

bool LSTOPOK(const STOPREC& STOP) {
    // A NaN FIMPROVE fails the comparison, so it is refused as well; MAXITER 0 passes.
    return STOP.FIMPROVE < 1.0f && !std::isnan(STOP.ERRMIN) && STOP.MAXITER >= 0 &&
           STOP.MAXITER <= MAXITER_LIMIT;
}

void CHECKSTOP(STOPREC& STOP) {
    if (!LSTOPOK(STOP)) STOP = ITERSTOP_DEFAULT;
}

}  // namespace qv
