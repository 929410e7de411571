// The sweeps of a TEM sounding as the TEM routines walk them: sweep k holds the
// points NSET(k-1)+1 .. NSET(k) (NSET(0) taken as 0). NSET values come from
// files and editors, so every index they yield is checked here against the
// arrays before anything is indexed with it.
#pragma once

#include "sounding/sounding.h"

namespace qv {

// Number of sweeps whose per-sweep values all exist: NSWEEP, cut to the extent
// of the shortest per-sweep array.
integer TEMSWEEPCOUNT(const SNDDATA& SD);

// Index of the last point of sweep K that exists, or 0 when the sweep has no
// points: NSET(K) of 1 or more and above NSET(K-1), cut to the points that
// TIME and VOLTS hold (a sweep that starts beyond them has none).
integer TEMSWEEPEND(const SNDDATA& SD, integer K);

// Number of sweeps from the first on that have points, up to the first
// without: the sweeps a forward run models.
integer TEMVALIDSWEEPS(const SNDDATA& SD);

// Number of points that every point array (TIME, VOLTS, LMASK) holds: NPTS,
// cut to their extents.
integer TEMPOINTS(const SNDDATA& SD);

// The first sweep with points whose repetition frequency exceeds 250 divided
// by its last gate time (milliseconds); sweeps without points are passed over.
// K and FMAX receive the sweep and its limit. False when every sweep passes.
bool TEMSWEEPFAULT(const SNDDATA& SD, integer& K, real& FMAX);

}  // namespace qv
