// The starting model of the smooth (many-layer) interpretation: one layer per
// data value, every layer at one resistivity, interface depths fixed and
// spaced geometrically over a depth range estimated from the data. MaxMin
// and TEM soundings take their starting resistivity from a quick half-space
// fit (a transient that changes sign from the best of half-spaces scanned
// from 0.1 to 1e5 ohm-m), the other kinds from the mean of their data.
#pragma once

#include <functional>

#include "lib/gnframe.h"
#include "lib/types.h"
#include "inversion/inversion.h"
#include "sounding/sounding.h"

namespace qv {

// What the smooth start keeps from one call to the next. Written by
// STARTSMOOTH (its pre-fit's half-space, the uniform start, the layer
// count, the status text); read by STARTSMOOTH again (a pre-fit that finds
// no half-space falls back on the last one, a resistivity/IP model without
// IP data on the last IP start) and by SMOOTHNOTIMPROVED and
// SMOOTHOTHERSTARTS once the smooth passes have run. The command that builds
// smooth models keeps one for as long as a start should see the one before
// (the shell, for the whole run); a fresh value is the start of the program.
struct SmoothStartState {
    real RHALF = 0;     // half-space resistivity of the last pre-fit
    real IPSTART = 0;   // IP starting value of the last resistivity/IP sounding
    real RHOSTART = 0;  // the resistivity (conductivity) every layer of the last smooth model started at
    integer NSTART = 0;  // the layer count of the last smooth model
    logical LINTR = false;  // the last pre-fit was interrupted
    fstr<20> STATUSTEXT;  // the layer count shown in status-bar part 4
};
// Status of a smooth start that found too few data.
constexpr integer ISTAT_FEWDATA = 1;
// Status of a smooth start whose half-space pre-fit the user interrupted.
constexpr integer ISTAT_CANCELLED = -1;

// Builds the smooth starting model in SM's model: NLAYER one per point (one
// per data value for MaxMin data and for EM conductivity data of both dipole
// modes), NPAR = (NPROP + 1) NLAYER - 1, the properties free, the interface
// depths fixed (LDEPTH true), no limits; LSYNTH, LRESOLV and LBOUNDS false;
// LOCCAM as it was. STOP is the stop record of the pre-fit, whose iterations
// redraw DATAFRAME and MODELFRAME. ISTAT: 0; ISTAT_FEWDATA with the message
// "Insufficient data to make smooth model" (SM left without a model: NLAYER
// and NPAR 0); the status of a failed allocation with "Cannot allocate arrays
// in StartSmooth"; ISTAT_CANCELLED when the user interrupted the pre-fit (the
// model is built from the best fit found, or left out when there is none);
// or the status the pre-fit's iterations left. What the start keeps for the
// steps after it goes to SMOOTHSTATE. The pre-fit's series run in the
// command's work record W, whose sink shows their progress and looks for the
// user's Cancel.
void STARTSMOOTH(SOUNDING& SM, const STOPREC& STOP, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, integer& ISTAT,
                 SmoothStartState& SMOOTHSTATE, InversionWork& W);
// The same start without a window: the pre-fit's series run in the work
// record W (no redraw or status text; the user's Cancel is polled unless
// W.STOP points at a flag of its own), for a smooth model a command makes
// for its own use rather than the user's.
void STARTSMOOTH(SOUNDING& SM, const STOPREC& STOP, integer& ISTAT, SmoothStartState& SMOOTHSTATE,
                 InversionWork& W);

// The forward routine of the TEM pre-fit: MODELSEAMS.PREFITTEM, with the
// misfit taken on the magnitudes of the voltages (RMSLOG and RMSPCT of the
// log ratios of the magnitudes, and every LOGDAT of S set) where the
// transient is compared linearly. It writes nothing outside S, so its runs go
// side by side where PREFITTEM's do.
void TEM_MAGNITUDES(SOUNDING& S);

// After the smooth passes with the stop record STOP: when every property of
// SM's model still holds the value the STARTSMOOTH that left SMOOTHSTATE
// gave it (no
// iteration improved on the uniform start) and that start does not fit
// within STOP's smallest error (as RULES, those of SM's readings, measure
// it), the library's information box says so, with the fit, and the result
// is true. Shown from the window's thread only.
bool SMOOTHNOTIMPROVED(const SOUNDING& SM, const STOPREC& STOP, const SmoothStartState& SMOOTHSTATE,
                       const InversionRules& RULES);

// For a loop TEM sounding whose transient changes sign, runs SERIES (the
// smooth passes, on SM) again from a uniform start at a tenth of the
// half-space of the pre-fit that left SMOOTHSTATE, and keeps the smooth
// model that fits best, the first included. For an EM conductivity sounding whose
// smooth model ends outside STOP's level with residuals in a pattern
// (RESIDUALRUNS), runs SERIES again, in turn, from twice, four times and
// half the uniform start, keeping a start that fits better by more than
// SERIESGAIN. Other soundings are left as they are.
// A smooth model within STOP's error level (the level the passes stop at)
// needs no further start: none is tried after it.
// Such a transient can lead the smooth series from its uniform start to a
// model that fits the late readings only: a conductor near the surface,
// seen from outside the loop, answers early in a way that no step from a
// start near the pre-fit's half-space finds. SERIES returns 0 when it ran
// to its end, ISTAT_CANCELLED when the user interrupted it, or the status of
// its failure: a start whose series failed is passed over (its status goes
// to the diagnostic log). False when the user interrupted one of them (SM
// then as SERIES left it). W is the work record SERIES runs in: the stop
// level and the runs of the residuals are measured by its rules (those of
// SM's readings).
bool SMOOTHOTHERSTARTS(SOUNDING& SM, const STOPREC& STOP, const std::function<integer()>& SERIES,
                       const SmoothStartState& SMOOTHSTATE, InversionWork& W);

// The 20-character status text of a smooth model of NLAYER layers: the
// count in 3 columns, then " Smooth Layers".
fstr<20> SMOOTHTEXT(integer NLAYER);

}  // namespace qv
