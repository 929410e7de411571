// Refit of the layered model to the data after the data have been replaced:
// an IP block is added for DC data that carry IP and dropped for data
// without IP or of a kind that knows none, keeping the resistivities and
// thicknesses the user had.
#pragma once

#include "sounding/sounding.h"

namespace qv {

// Fits S's model to the kind and component count of its data. When the new
// parameter arrays cannot be had, the model stays as it was. The plots are
// not its business: the shell rescales both after new data, once the data
// part is complete.
void MODELREMAKE(SOUNDING& S);

}  // namespace qv
