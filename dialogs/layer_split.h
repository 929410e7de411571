// Splitting one layer of the layered model in two, and deleting a layer.
#pragma once

#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// L > 0 splits layer L: a new layer on top of it takes 0.9 times each of its
// values, its limits and free flags, and the two share its thickness (the
// half-space is split off a layer as thick as the one above it; in depth
// order the new boundary lies midway, or as far below the last boundary as
// that lies below the one above). L < 0 deletes layer -L with the boundary at
// its bottom (the half-space: with the boundary at its top). L = 0, or a layer
// the model does not have, does nothing. Deleting the only layer is refused
// with "Cannot delete layer from single layer model". The model's five
// parameter arrays are made anew; limits and flags of the other parameters
// are kept. Nothing else of S changes.
void MODELINSERTDELETE(SOUNDING& S, const integer& L);

}  // namespace qv
