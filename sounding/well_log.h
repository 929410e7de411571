// The well log shown beside the sounding: resistivity samples down a
// borehole with their running conductance, and the segment boundaries the
// user sets with the mouse, whose segments become the layers of a model.
// The shell owns the one record of the run; the reader fills it, the
// well-log window edits its segments, the plots and the model writer read it.
#pragma once

#include <vector>

#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// The well log: its name, resistivity samples with depths and running conductance and resistance,
// and the segment boundaries the user set.
struct WELLLOGREC {
    fstr<24> WLNAME;           // the log's name: its file's name without folder, cut at the first "."
    integer NSAMP = 0;         // samples in the four sample arrays
    integer NSEG = 0;          // segment boundaries in WLSEG (NSEG - 1 segments)
    integer MAXSEG = 0;        // capacity of WLSEG
    logical LWLDEPTH = false;  // nothing sets it
    Array1<real> WLRES;        // resistivity of each sample (ohm-m), above 0
    Array1<real> WLDEPTH;      // depth of each sample, increasing
    Array1<real> WLCOND;       // running longitudinal conductance: sum of thickness / resistivity
    Array1<real> WLTRES;       // running transverse resistance: sum of thickness x resistivity
    Array1<integer> WLSEG;     // sample indices of the boundaries, increasing, first 1, last NSAMP

    // Empties the log: no samples, no segments.
    void reset() { *this = WELLLOGREC(); }
};

// The capacity of the segment boundaries.
inline constexpr integer WLMAXSEG = 100;

// True when W holds a log the window, the plots and the model can work on:
// at least two samples in every sample array, depths that increase, and
// 2..MAXSEG boundaries that increase from sample 1 to sample NSAMP.
bool WELLLOGOK(const WELLLOGREC& W);

// One segment over the whole log.
void WLCLEARSEG(WELLLOGREC& W);

// A boundary at sample K, when K lies strictly between two boundaries and
// there is room for one more; false when nothing was inserted.
bool WLINSERTSEG(WELLLOGREC& W, integer K);

// Removes inner boundary J (2..NSEG-1); false when J is not one.
bool WLREMOVESEG(WELLLOGREC& W, integer J);

// One layer of the log's model: the samples at its top and bottom and its
// resistivity, the thickness over the conductance gained between them.
struct WLLAYER {
    integer TOP = 0, BOTTOM = 0;
    real RHO = 0;
};

// The layers the segments of W make, from the top: each segment whose
// conductance grows is a layer; one over which it does not (its samples too
// resistive for the conductance to change in single precision) joins the
// segment below it, the last such the layer above it. Empty when the
// conductance grows over none of them.
std::vector<WLLAYER> WLLAYERS(const WELLLOGREC& W);

// The depth from which the first layer of the log's model reaches down: the
// surface, or the log's top where that lies above it.
real WLSURFACE(const WELLLOGREC& W);

// Makes M the layered model of W's layers (WLLAYERS), the last one the
// half-space: NPROP stays, every value is first 10 (the IP values stay so),
// each layer's resistivity is its own, and the boundaries are the log depths
// of the layers' bottoms when M.LDEPTH, else the layers' thicknesses, the
// first measured from WLSURFACE (so that both give the same model). Every
// parameter is free and unbounded. NEXTRA parameters after the layered ones
// keep their values (10 where M had none). False, with M as it was, when W
// gives no layer or the arrays cannot be had. With CONDUCTIVITY the layer
// values are conductivities in mS/m (1000 / resistivity), as the model of EM
// conductivity data holds them.
bool WLMODEL(const WELLLOGREC& W, MODEL& M, integer NEXTRA, bool CONDUCTIVITY = false);

}  // namespace qv
