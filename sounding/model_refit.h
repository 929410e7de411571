// Refit of the layered model to the data after the data have been replaced:
// an IP block is added for DC data that carry IP and dropped for data
// without IP or of a kind that knows none, keeping the resistivities and
// thicknesses the user had.
#pragma once

#include "lib/gnframe.h"
#include "sounding/sounding.h"

namespace qv {

// The sounding graphics' rescale of the model plot, which the refit calls
// after dropping the IP block. The shell fills it once at start-up
// (INSTALLHOOKS); until then it does nothing.
struct RefitHooks {
    void (*MODELRESCALE1D)(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME);
};
extern RefitHooks REFITHOOKS;
void RESET_REFITHOOKS();

// Fits S's model to the kind and component count of its data. SM and the
// frames are only passed on to the model-plot rescale. When the new parameter
// arrays cannot be had, the model stays as it was.
void MODELREMAKE(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME);

}  // namespace qv
