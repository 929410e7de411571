// What a computation the user may cancel gives back: every command that runs
// one (the Calculate menu's and the model editor's alike) keeps from its
// start what it may change, and a Cancel in its progress dialog, or an end
// without its result, leaves everything as it was.
#pragma once

#include "lib/gnframe.h"
#include "sounding/sounding.h"

namespace qv {

// What a computation the user may cancel can change, kept from its start so
// that a Cancel (or an end without its result) leaves everything as it was:
// both records' models, synthetics, fits, results and flags (the saved flag
// among them), and the plots' frames, which a slow series rescales as it
// goes. The data parts are not given back: no computation changes them (the
// restricted inversions and the smooth IP passes put back the masks they
// override), and S and SM must go on sharing their arrays; but for the log
// flags, which a transient's run sets to how it compares the readings (a
// Cancel in a smooth series left the sounding's flags as the series' runs set
// them): their values are put back into the shared array.
struct CALCBEFORE {
    SOUNDING S, SM;
    GNFRAME2 DATAFRAME, MODELFRAME;
    Array1<logical> LOGDAT;  // the data's log flags

    // False when there is no memory for the copies: the computation must
    // then not start.
    bool take(const SOUNDING& s, const SOUNDING& sm, const GNFRAME2& df, const GNFRAME2& mf);
    // Used up by the giving back.
    void giveback(SOUNDING& s, SOUNDING& sm, GNFRAME2& df, GNFRAME2& mf);
};

}  // namespace qv
