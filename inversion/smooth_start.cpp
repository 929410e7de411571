#include "inversion/smooth_start.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "lib/debug_log.h"
#include "lib/fortran_format.h"
#include "lib/messages.h"
#include "lib/numerics.h"
#include "forward/dc_forward.h"
#include "forward/effective_depth.h"
#include "forward/em_layered.h"
#include "forward/ems_forward.h"
#include "inversion/estimate_curves.h"
#include "inversion/inversion.h"
#include "inversion/inversion_parts.h"
#include "inversion/inversion_state.h"
#include "forward/ip_forward.h"
#include "inversion/layered_series.h"
#include "forward/maxmin_forward.h"
#include "inversion/model_hooks.h"
#include "forward/mt_forward.h"
#include "forward/tem_forward.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

// Status-bar part of the smooth model's layer count, and of the pre-fit's error.
constexpr integer SBLAYERS = 4;
constexpr integer SBERROR = 5;
// Start values of the half-space pre-fit: 10^0 .. 10^5 ohm-m.
constexpr integer NPREFIT = 6;
// The half-spaces a transient that changes sign is scanned over before its
// pre-fit: 10^(SCANSTEP k) ohm-m for k from SCANFIRST to SCANLAST, 0.1 to
// 1e5 ohm-m four a decade (a side minimum of its magnitudes' misfit spans
// half a decade and more).
constexpr integer SCANFIRST = -4;
constexpr integer SCANLAST = 20;
constexpr real SCANSTEP = 0.25f;

// The resistivity (ohm-m) beyond which a pre-fit's half-space has run off
// rather than found the readings' level: no rock is so resistive.
constexpr real PREFITRUNOFF = 1.0e6f;
constexpr double MU0SI = 4e-7 * 3.141592653589793;
// Bostick's depth of an MT reading is BOSTICK sqrt(rho_a / f) meters,
// sqrt(1 / (2 pi mu0)).
constexpr real BOSTICK = 356.0f;
// The skin depth at frequency f is SKINDEPTH sqrt(rho / f) meters.
constexpr double SKINDEPTH = 503.3;

// A layer a reading makes a conductivity meter's smooth model, of a handful
// of readings, of layers too thick to be smooth: the six readings of 10 to
// 40 m coils made six layers, their boundaries 1.8 times apart from 1.5 to
// 14 m, though the 40 m coils take a third of their reading from below 50 m.
// A conductor below the deepest boundary, or between two, could then be
// fitted by no values of the layers: the true earth sampled onto them fitted
// at 23 to 43 % where it fits at 1 %, and of 1,000 earths drawn at random
// 295 broke the smooth rules (a fit within 1.5 times the earth's misfit plus
// 1 %, no layer 30 times beyond its range). A smooth model's layers are to
// be thinner than the readings resolve, so that the roughness and not where
// the boundaries fall shapes it (the other kinds' many readings put them 1.1
// to 1.5 times apart). So the boundaries run from a quarter of the shallowest
// effective depth to the deepest one, at least EMCLAYERSADECADE a decade
// (1.26 times apart): of those earths 21 broke a rule with 11 layers (1.5
// times apart), 9 with 13 or 14, and 5 or 6 with 16 to 20.
constexpr double EMCLAYERSADECADE = 10;

// Widens XMIN..XMAX by a value that can stand for a depth or an abscissa on a
// logarithmic scale: positive, a number, not a missing value.
void widen(real v, real& XMIN, real& XMAX) {
    if (!(v >= 1.0e-30f) || !(v <= 1.0e15f)) return;
    XMIN = std::min(XMIN, v);
    XMAX = std::max(XMAX, v);
}

// The layer count of a conductivity meter's smooth model of NDATA values
// whose effective depths run from XMIN to XMAX: a layer a value, or more, so
// that its boundaries from XMIN / 4 to XMAX stand EMCLAYERSADECADE a decade.
integer conductivity_layers(integer NDATA, real XMIN, real XMAX) {
    const double decades = std::log10(4.0 * double(XMAX) / double(XMIN));
    return std::max<integer>(NDATA, 2 + integer(std::ceil(EMCLAYERSADECADE * decades)));
}

// A point every value of which is masked is no reading: it neither adds a
// layer nor widens the depth range, as if it had been deleted.
bool point_out(const SOUNDING& S, integer I) {
    for (integer j = 1; j <= std::max<integer>(S.NCOMP, 1); ++j)
        if (!LVALUEMASKED(S, I, j)) return false;
    return true;
}

// The mean of column J of VOLTS over the values not masked (AVGOF's, which
// leaves out the missing ones).
real unmasked_mean(const SOUNDING& S, integer J) {
    std::vector<real> v;
    v.reserve(std::size_t(S.NPTS));
    for (integer i = 1; i <= S.NPTS; ++i)
        if (!LVALUEMASKED(S, i, J)) v.push_back(S.VOLTS(i, J));
    return AVGOF(v.data(), integer(v.size()));
}

void release_model(MODEL& M) {
    M.PAR.deallocate();
    M.PARU.deallocate();
    M.PARD.deallocate();
    M.LMTP.deallocate();
    M.LFIX.deallocate();
}

void show_layers(integer NLAYER, SmoothStartState& SMOOTHSTATE, bool QUIET) {
    SMOOTHSTATE.STATUSTEXT = SMOOTHTEXT(NLAYER);
    if (!QUIET) MODELSEAMS.STATUSBARTEXT(SBLAYERS, SMOOTHSTATE.STATUSTEXT.view());
}

// Of the scanned half-spaces (SCANFIRST..SCANLAST), the one whose run by FWD
// fits SM best; 0 when no run gave a fit. SM's model is a half-space.
real scanned_halfspace(SOUNDING& SM, FWDROUTINE FWD) {
    real best = 0, fit = 0;
    for (integer k = SCANFIRST; k <= SCANLAST; ++k) {
        SM.M.PAR(1) = std::pow(10.0f, SCANSTEP * real(k));
        SM.LSYNTH = false;
        FWD(SM);
        if (SM.LSYNTH && (best == 0 || SM.RMSPCT < fit)) {
            best = SM.M.PAR(1);
            fit = SM.RMSPCT;
        }
    }
    return best;
}

// The half-space pre-fit: one-layer inversions from six start values; R
// receives the resistivity of the best fit, and keeps its value when no run
// gave one. The model's counts are the caller's to put back.
// The magnitudes of a transient that changes sign (TEM_MAGNITUDES) fit a
// half-space with several minima: the half-space's own sign change passes a
// gate as its resistivity changes, and there its magnitude dips through
// nothing. A one-layer series stops in the minimum beside its start, and
// none of the six found the best: readings 300 m from the centre of a 200 m
// loop over 300 / 30 / 3 ohm-m fitted 12.5 ohm-m at 440 % (from 10), where
// 32 ohm-m fits at 250 % and changes sign at the readings' gate, and the
// smooth series from 12.5 ohm-m ended at 74 to 92 % (the earth's 1 to 5 %)
// with layers of 1e-12 to 1e12 ohm-m; from 32 ohm-m it fits at the noise.
// So such a transient's half-spaces are scanned first, and the series runs
// from the best of them.
void prefit(SOUNDING& SM, FWDROUTINE FWD, const STOPREC& STOP, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME,
            integer& ISTAT, real& R, SmoothStartState& SMOOTHSTATE, InversionWork& W, bool QUIET) {
    MODEL& M = SM.M;
    M.NLAYER = 1;
    M.NPROP = 1;
    M.NPAR = 1;
    show_layers(1, SMOOTHSTATE, QUIET);
    SMOOTHSTATE.LINTR = false;
    if (!FWD) return;
    std::vector<real> starts;
    if (FWD == TEM_MAGNITUDES && TEMCHANGESSIGN(SM)) {
        const real scanned = scanned_halfspace(SM, FWD);
        if (scanned > 0) starts.push_back(scanned);
    }
    if (starts.empty())
        for (integer k = 0; k < NPREFIT; ++k) starts.push_back(std::pow(10.0f, real(k)));
    real BEST = 1.0e20f;
    bool have = false, bestrunoff = false;
    for (const real start : starts) {
        M.PAR(1) = start;
        SM.LSYNTH = false;
        SMOOTHSTATE.LINTR = QUIET ? MORE_ITER(SM, FWD, STOP, ISTAT, W)
                                  : MORE_ITER(SM, FWD, STOP, ISTAT, W, {&DATAFRAME, &MODELFRAME, SBERROR});
        if (SMOOTHSTATE.LINTR) break;
        // A half-space run off beyond any rock's resistivity induces next to
        // nothing: its fit is that of no response at all, which can beat
        // every half-space that responds (MaxMin readings of a conductor
        // between resistive layers: 16.4 % against 16.9 % at 461 ohm-m), and
        // a smooth model started there has no sensitivity to leave it. It is
        // kept only where no start ends within rock's range.
        const bool runoff = !(M.PAR(1) <= PREFITRUNOFF);
        const bool better =
            !have ? SM.RMSPCT < BEST : runoff == bestrunoff ? SM.RMSPCT < BEST : !runoff;
        if (better) {
            have = true;
            bestrunoff = runoff;
            BEST = SM.RMSPCT;
            R = M.PAR(1);
            // A half-space within the stop level needs no other start.
            if (FITWITHIN(SM, STOP, W.RULES)) break;
        }
    }
    SM.LSYNTH = false;
}

}  // namespace

// The TEM half-space of the pre-fit is fitted to the logarithm of the
// voltages' magnitudes. A transient that changes sign (a receiver outside
// the loop) is compared linearly, relative to each reading, and on that
// measure no half-space (whose own sign change falls elsewhere) beats the
// 100 % of a response too small to see: the pre-fit ran to 1e5 ohm-m, where
// no step of the smooth model changes the fit. On magnitudes a vanishing
// response fits worst, and the half-space found is the level of the
// transient. A transient that keeps its sign is compared so anyway.
void TEM_MAGNITUDES(SOUNDING& S) {
    MODELSEAMS.PREFITTEM(S);
    if (!S.LSYNTH) return;
    const integer NC = std::min(S.NCOMP, S.LOGDAT->size());
    bool logged = true;
    for (integer c = 1; c <= NC; ++c) logged = logged && S.LOGDAT(c);
    if (logged) return;
    // Magnitudes are compared as log ratios, and weighed in that measure.
    for (integer c = 1; c <= NC; ++c) S.LOGDAT(c) = true;
    WEIGHTEDFIT weighted(S);
    double sum = 0;
    integer n = 0;
    for (integer i = 1; i <= S.NPTS; ++i) {
        const double o = S.VOLTS(i, 1), syn = S.SVOLT(i, 1);
        if (LVALUEMASKED(S, i, 1) || o == 0 || !(std::fabs(o) < 1e10) || syn == 0 ||
            !std::isfinite(syn))
            continue;
        const double r = std::log10(std::fabs(syn / o));
        sum += r * r;
        ++n;
        weighted.add(i, 1, r);
    }
    if (n < 1) return;
    S.RMSLOG = real(std::sqrt(sum / n));
    S.RMSPCT = std::fabs(S.RMSLOG) < 30 ? real(100 * (std::pow(10.0, double(S.RMSLOG)) - 1)) : 1e10f;
    weighted.done(S, FREQPERCENT);
}

bool FWDREENTRANT(FWDROUTINE FWD) {
    if (FWD == TEM_MAGNITUDES) return MODELSEAMS.PREFITTEM != TEM_MAGNITUDES && FWDREENTRANT(MODELSEAMS.PREFITTEM);
    return FWD == CALC_DC || FWD == CALC_IP || FWD == CALC_TEM || FWD == CALC_MT || FWD == CALC_EMS ||
           FWD == CALC_MAXMIN;
}

bool SMOOTHNOTIMPROVED(const SOUNDING& SM, const STOPREC& STOP, const SmoothStartState& SMOOTHSTATE,
                       const InversionRules& RULES) {
    const MODEL& M = SM.M;
    const integer NL = M.NLAYER;
    if (NL < 1 || NL != SMOOTHSTATE.NSTART || !MODELSHAPEOK(M) || !SM.LSYNTH || FITWITHIN(SM, STOP, RULES))
        return false;
    for (integer j = 1; j <= NL; ++j) {
        if (M.PAR(j) != SMOOTHSTATE.RHOSTART) return false;
        if (M.NPROP >= 2 && M.PAR(NL + j) != SMOOTHSTATE.IPSTART) return false;
    }
    std::string fit = RMSTEXT(SM.RMSPCT).trimmed();
    fit.erase(0, fit.find_first_not_of(' '));
    WINMSG("The smooth model could not improve on its uniform start (" + fit +
           "): no iteration fitted the data better. Check the readings and their masks, or invert a layered "
           "model.");
    return true;
}

namespace {

// Starts a smooth series of SM's at PART of the pre-fit's half-space, the
// rest of the model (its fixed depths) as in FROM.
void uniform_start(SOUNDING& SM, const MODEL& FROM, real PART, const SmoothStartState& SMOOTHSTATE) {
    SM.M = FROM;
    for (integer j = 1; j <= SM.M.NLAYER; ++j) SM.M.PAR(j) = PART * SMOOTHSTATE.RHALF;
    SM.LSYNTH = false;
}

// What a further start's series gave: kept in BEST when it fits better
// (its model and results: BEST keeps the data arrays SM shares with S).
void take_series(integer STATUS, const SOUNDING& SM, SOUNDING& BEST) {
    if (STATUS != 0) DEBUGLOGERROR(STATUS);
    else if (SM.LSYNTH && SM.RMSPCT < BEST.RMSPCT) COPYRESULTS(BEST, SM);
}

// The further starts of an EM conductivity smooth model, in turn (its runs
// are short): where the series from the mean conductivity ends outside the
// stop level with residuals that may run in a pattern, the series again from
// twice, four times and half that conductivity, a start kept where it fits
// better by more than SERIESGAIN. A conductive basement under a resistive
// layer, read at induction numbers where the readings are far from linear
// in the conductivities, led the series from the mean into a rough model
// that misses the deepest coils by 20 % (the earth fitting at 1 %), and no
// step from there found a way out; from a start of twice the mean the same
// readings fit at 1 %. False when the user interrupted a series.
bool conductivity_starts(SOUNDING& SM, const STOPREC& STOP, const std::function<integer()>& SERIES,
                         const SmoothStartState& SMOOTHSTATE, const InversionRules& RULES) {
    const integer NL = SM.M.NLAYER;
    if (!SM.LSYNTH || NL < 2 || NL != SMOOTHSTATE.NSTART || !(SMOOTHSTATE.RHOSTART > 0) ||
        FITWITHIN(SM, STOP, RULES) || !MAYBESYSTEMATIC(SM, RULES))
        return true;
    constexpr real TIMES[] = {2, 4, 0.5f};
    SOUNDING best = SM;
    const MODEL from = SM.M;
    for (const real times : TIMES) {
        SM.M = from;
        for (integer j = 1; j <= NL; ++j) SM.M.PAR(j) = times * SMOOTHSTATE.RHOSTART;
        SM.LSYNTH = false;
        const integer status = SERIES();
        if (status == ISTAT_CANCELLED) return false;
        if (status != 0) DEBUGLOGERROR(status);
        else if (SM.LSYNTH && SM.RMSPCT < SERIESGAIN * best.RMSPCT) COPYRESULTS(best, SM);
        if (FITWITHIN(best, STOP, RULES)) break;
    }
    SM = best;
    return true;
}

}  // namespace

bool SMOOTHOTHERSTARTS(SOUNDING& SM, const STOPREC& STOP, const std::function<integer()>& SERIES,
                       const SmoothStartState& SMOOTHSTATE, InversionWork& W) {
    // The rules of SM's readings, as its series decided them.
    const InversionRules& rules = W.RULES;
    if (LISEMC(SM.STYPE)) return conductivity_starts(SM, STOP, SERIES, SMOOTHSTATE, rules);
    const integer NL = SM.M.NLAYER;
    if (!LISLOOPTEM(SM.STYPE) || !SM.LSYNTH || NL < 1 || NL != SMOOTHSTATE.NSTART || !(SMOOTHSTATE.RHALF > 0) ||
        !TEMCHANGESSIGN(SM))
        return true;
    // The other start mends a series that stopped short of the stop level;
    // one that reached it is the answer the user asked for.
    if (FITWITHIN(SM, STOP, rules)) return true;
    SOUNDING best = SM;
    // The pre-fit's half-space lies between the conductor and the resistive
    // ground below it; from a start as far below it as the conductor the
    // early gates pull the top layers down first. A tenth of it: over the
    // 300 m loop's shallow conductor the series from the half-space ends at
    // 32 % and from a tenth at 2.4 %. Starts at a twentieth and a
    // thirtieth too were tried when the pre-fit took the minimum beside its
    // start: from the best scanned half-space the series from it ends at the
    // noise for 405 of 500 drawn earths beside the 200 m loop (every
    // transient of the standing table), from a tenth for 63 more, and the
    // lower two mended one more earth of the 500 for twice the time.
    // Each series begins from the first series' model: the fixed depths are
    // what the series leave alone.
    uniform_start(SM, best.M, 0.1f, SMOOTHSTATE);
    const integer status = SERIES();
    if (status == ISTAT_CANCELLED) return false;
    take_series(status, SM, best);
    SM = best;
    return true;
}

fstr<20> SMOOTHTEXT(integer NLAYER) {
    fstr<20> text;
    put_field(text.data(), 20, 1, fmt_i(NLAYER, 3));
    put_field(text.data(), 20, 4, " Smooth Layers");
    return text;
}

namespace {

void startsmooth(SOUNDING& SM, const STOPREC& STOP, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, integer& ISTAT,
                 SmoothStartState& SMOOTHSTATE, InversionWork& W, bool QUIET) {
    const integer NPTS = SM.NPTS;
    if (NPTS < 1) return;
    const fstr<20>& STYPE = SM.STYPE;
    const bool emc = LISEMC(STYPE);
    const Array2<real>& TIME = *SM.TIME;
    const Array2<real>& VOLTS = *SM.VOLTS;
    // The data must hold what the counts say; a record that does not is
    // treated as one without data.
    const bool shaped = HOLDS(TIME, NPTS, emc ? 3 : 1) && HOLDS(VOLTS, NPTS, 1);

    // Abscissa range: effective depths of EM conductivity readings, distances
    // of the resistivity arrays, else the abscissae themselves. Only positive
    // values count, so that a zero or a negative reading cannot make a depth
    // zero or infinite.
    real XMIN = 1.0e30f, XMAX = -1.0e30f;
    if (shaped) {
        for (integer i = 1; i <= NPTS; ++i) {
            if (point_out(SM, i)) continue;
            if (emc) {
                widen(EFFDEPTH(TIME(i, 2), TIME(i, 3), 'H'), XMIN, XMAX);
                widen(EFFDEPTH(TIME(i, 2), TIME(i, 3), 'V'), XMIN, XMAX);
            } else {
                // A depth needs a length: the dipole arrays' separation
                // factors become distances, as in the layered estimate.
                widen(LISDC(STYPE) ? DCDISTANCE(SM, TIME(i, 1)) : TIME(i, 1), XMIN, XMAX);
            }
        }
    }

    MODEL& M = SM.M;
    M.NPAR = 0;
    release_model(M);
    ISTAT = 0;
    const bool perValue = LISMAXMIN(STYPE) || (emc && SM.ISNDVAR == 1);
    // One layer a reading: a masked one is left out, as a deleted one is.
    integer NDATA = 0;
    for (integer i = 1; i <= NPTS; ++i) {
        if (!perValue) {
            NDATA += point_out(SM, i) ? 0 : 1;
            continue;
        }
        for (integer j = 1; j <= SM.NCOMP; ++j) NDATA += LVALUEMASKED(SM, i, j) ? 0 : 1;
    }
    auto insufficient = [&] {
        M.NLAYER = 0;
        M.NPAR = 0;
        SM.LSYNTH = false;
        SM.LRESOLV = false;
        SM.LBOUNDS = false;
        WINMSG("Insufficient data to make smooth model");
        ISTAT = ISTAT_FEWDATA;
    };
    if (NDATA <= 3 || !shaped || !(XMIN <= XMAX)) {
        insufficient();
        return;
    }

    const integer NPROP = std::clamp<integer>(M.NPROP, 1, 2);
    const integer NLAYER = emc ? conductivity_layers(NDATA, XMIN, XMAX) : NDATA;
    const integer NPL = NPROP * NLAYER;
    bool sized = false;
    try {
        // The forward routines write into SM's synthetics without sizing them.
        if (!HOLDS(SM.SVOLT, NPTS, std::max<integer>(SM.NCOMP, 1)))
            SM.SVOLT.allocate(NPTS, std::max<integer>(SM.NCOMP, 1));
        sized = MODELRESIZE(M, NLAYER, NPROP);
    } catch (const std::bad_alloc&) {
    }
    if (!sized) {
        release_model(M);
        M.NLAYER = 0;
        WINMSG("Cannot allocate arrays in StartSmooth");
        ISTAT = ISTAT_NOMEM;
        return;
    }
    const integer NPAR = M.NPAR;
    for (integer i = NPL + 1; i <= NPAR; ++i) M.LFIX(i) = true;
    M.LDEPTH = true;
    SM.LSYNTH = false;
    SM.LRESOLV = false;
    SM.LBOUNDS = false;

    real ZLO = XMIN / 4, ZHI = XMAX / 2;
    real RHO0 = 0;
    bool cancelled = false;
    if (LISMAXMIN(STYPE) || LISLOOPTEM(STYPE)) {
        real& R = SMOOTHSTATE.RHALF;
        // The log flags are the data's (and the plots'): the TEM pre-fit
        // sets them for its own comparison, and they are put back.
        const Array1<logical> logdat = *SM.LOGDAT;
        const FWDROUTINE fit = LISMAXMIN(STYPE)       ? MODELSEAMS.PREFITMAXMIN
                               : MODELSEAMS.PREFITTEM ? TEM_MAGNITUDES
                                                      : nullptr;
        prefit(SM, fit, STOP, DATAFRAME, MODELFRAME, ISTAT, R, SMOOTHSTATE, W, QUIET);
        *SM.LOGDAT = logdat;
        M.NLAYER = NLAYER;
        M.NPROP = NPROP;
        M.NPAR = NPAR;
        // The pre-fit's resolution matrix belongs to the half-space, not to
        // the smooth model.
        SM.LRESOLV = false;
        SM.LBOUNDS = false;
        cancelled = SMOOTHSTATE.LINTR;
        RHO0 = R;
        // Depths in the sounding's length unit.
        const double unit = METERSPERUNIT(SM);
        if (LISMAXMIN(STYPE)) {
            // A reading sees to about its coil separation or its skin depth
            // 503 sqrt(rho / f), whichever is less: from half the shallowest
            // to the deepest.
            double dlo = 1e30, dhi = 0;
            for (integer i = 1; i <= NPTS; ++i) {
                if (point_out(SM, i)) continue;
                const double f = TIME(i, 1), sep = TIME(i, 2);
                if (!(f > 0) || !(sep > 0) || f > 1e15 || sep > 1e15) continue;
                const double d = std::min(sep, SKINDEPTH * std::sqrt(R / f) / unit);
                dlo = std::min(dlo, d);
                dhi = std::max(dhi, d);
            }
            ZLO = real(dlo / 2);
            ZHI = real(dhi);
        } else {
            // The transient has diffused to sqrt(2 t rho / mu0) by gate time
            // t (ms here): from half that at the first gate to the depth of
            // the last. (The frequency rule sqrt(rho / f) put to gate times
            // made the early gates the deep end.) The half-space of a
            // transient that changes sign comes out resistive (250 ohm-m
            // for 50 ohm-m over a conductor at 5 to 15 m), so its top
            // starts at a fifth of that depth, not half: the first layer
            // held the conductor, and the smooth model could not fit the
            // early gates.
            const double top = TEMCHANGESSIGN(SM) ? 0.2 : 0.5;
            ZLO = real(top * std::sqrt(2e-3 * XMIN * R / MU0SI) / unit);
            ZHI = real(std::sqrt(2e-3 * XMAX * R / MU0SI) / unit);
        }
    } else if (LISLANDMT(STYPE)) {
        // Bostick depths 356 sqrt(rho_a / f) of the readings: from half the
        // shallowest to the deepest.
        RHO0 = unmasked_mean(SM, 1);
        real dlo = 1e30f, dhi = 0;
        for (integer i = 1; i <= NPTS; ++i) {
            if (LVALUEMASKED(SM, i, 1)) continue;
            const real f = TIME(i, 1), ra = VOLTS(i, 1);
            if (!(f > 0) || !(ra > 0) || ra > 1e10f) continue;
            const real d = BOSTICK * std::sqrt(ra / f);
            dlo = std::min(dlo, d);
            dhi = std::max(dhi, d);
        }
        ZLO = dlo / 2;
        ZHI = dhi;
    } else if (emc) {
        RHO0 = unmasked_mean(SM, 1);
        // The deepest boundary (ZHI / F below) at the deepest effective depth.
        ZHI = real(XMAX * std::pow(double(XMAX) / ZLO, 1.0 / double(NLAYER - 2)));
    } else {
        // The resistivity block starts at the mean apparent resistivity, the
        // IP block (when the data have an IP column) at the mean IP, or,
        // when readings at or below 0 bring that to 0 or less, at the small
        // positive value an inversion can move.
        RHO0 = unmasked_mean(SM, 1);
        if (SM.NCOMP >= 2 && VOLTS.extent2() >= 2) {
            const real ip = unmasked_mean(SM, 2);
            SMOOTHSTATE.IPSTART = ip > 0 ? ip : IPLIFT(SM.IPUNIT);
        }
    }

    // A depth range that is not a positive, increasing pair (no resistivity
    // from an interrupted pre-fit, no positive mean for MT data) makes no model.
    if (!(ZLO > 0) || !(ZHI > ZLO) || !std::isfinite(ZHI)) {
        release_model(M);
        if (cancelled) {
            M.NLAYER = 0;
            M.NPAR = 0;
            ISTAT = ISTAT_CANCELLED;
        } else {
            insufficient();
        }
        return;
    }

    show_layers(NLAYER, SMOOTHSTATE, QUIET);
    SMOOTHSTATE.RHOSTART = RHO0;
    SMOOTHSTATE.NSTART = NLAYER;
    for (integer j = 1; j <= NLAYER; ++j) M.PAR(j) = RHO0;
    if (NPROP >= 2)
        for (integer j = NLAYER + 1; j <= 2 * NLAYER; ++j) M.PAR(j) = SMOOTHSTATE.IPSTART;
    const double F = std::exp(std::log(double(ZHI) / ZLO) / (NLAYER - 1));
    M.PAR(NPL + 1) = ZLO;
    for (integer k = 2; k <= NLAYER - 1; ++k) M.PAR(NPL + k) = real(F * M.PAR(NPL + k - 1));
    if (cancelled) ISTAT = ISTAT_CANCELLED;
}

}  // namespace

void STARTSMOOTH(SOUNDING& SM, const STOPREC& STOP, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, integer& ISTAT,
                 SmoothStartState& SMOOTHSTATE, InversionWork& W) {
    startsmooth(SM, STOP, DATAFRAME, MODELFRAME, ISTAT, SMOOTHSTATE, W, false);
}

void STARTSMOOTH(SOUNDING& SM, const STOPREC& STOP, integer& ISTAT, SmoothStartState& SMOOTHSTATE,
                 InversionWork& W) {
    GNFRAME2 unused{};
    startsmooth(SM, STOP, unused, unused, ISTAT, SMOOTHSTATE, W, true);
}

}  // namespace qv
