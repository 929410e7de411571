// Provisional: the fields of the sounding record that the inversion reads and
// writes, until the record itself is available to build against.
#pragma once

#include "lib/types.h"

namespace qv {

struct MODEL {
    integer NLAYER = 0, NPROP = 0, NPAR = 0;
    logical LOCCAM, LDEPTH;
    Array1<real> PAR, PARU, PARD;
    Array1<logical> LFIX, LMTP;
};

struct SOUNDING {
    real RMSLOG = 0, RMSPCT = 0, RMSWGT = 0, ZEQBOT = 0;
    logical LSYNTH, LRESOLV, LBOUNDS, LSAVED, LERRBAR;
    fstr<20> STYPE;
    integer NCOMP = 0, NPTS = 0, NCOL = 0;
    logical LMASKON;
    Array2<real> TIME, VOLTS, UVOLTS;
    Array2<logical> LMASK;
    Array1<logical> LOGDAT;
    MODEL M;
    Array2<real> SVOLT;
    Array1<real> RESOLV;
    Array2<real> EQUIVA;
    Array1<real> PARMIN, PARMAX, ZNMIN, ZNMAX, ERER;
};

}  // namespace qv
