// The depth curves read off an MT sounding for the model panels: the Bostick
// or Niblett transform of the observed curve, made into a layered model whose
// MT response is transformed again, so that the curve shown is the transform
// of a response a layered earth can give. The model panels draw it and the
// model axes are ranged by it, so both see the same curve.
#pragma once

#include <vector>

#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// Which depth transform of the MT data a curve is: Bostick's or Niblett's.
enum class MTCURVE { BOSTICK, NIBLETT };

// The depth curve of S's observed MT data: NB resistivities B(1..NB) and
// their depths B(NB+1..2 NB), NB 0 when there is no curve (either transform
// gives 2 points or fewer, or the transforms or the MT forward routine are not
// installed). S is not changed: the layered model of the first transform is
// computed on a scratch record with its own copy of the data.
void MTDEPTHCURVE(const SOUNDING& S, MTCURVE WHICH, std::vector<real>& B, integer& NB);

}  // namespace qv
