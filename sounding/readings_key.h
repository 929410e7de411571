// What tells one set of readings from another: a result computed from a
// sounding's readings alone (a smooth model made to check a fit) is kept for
// as long as the key of the readings it was made from stays the same.
#pragma once

#include "kitbase/kit_fileio.h"
#include "sounding/sounding.h"

namespace qv {

// A hash of everything in S that a fit of its readings depends on: the data
// header (type, counts, geometry, units, the mask switch), every data array
// (abscissae, readings, error bars, sweeps, segment shifts, masks, the log
// switches) and whether the error bars weigh the misfit. An edit of any of
// them changes it; a change of the model, the results or the file's name
// does not.
kit::ContentHash READINGSKEY(const SOUNDING& S);

}  // namespace qv
