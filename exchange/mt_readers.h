// The MT imports from the files of MT processing programs: SEG standard EDI
// files, EMI report files and Geotools TBL tables. Such a file holds more
// than one curve of a site; a QVSN MT sounding holds one apparent-resistivity
// and one phase curve. Each reader reads its file into a scratch record of
// three curves (xy, yx and the rotation invariant, each resistivity and phase
// with their errors), computes the invariant where the file does not give
// it, shows the three curves in "Choose MT Rotation" and copies the curve
// chosen into S as a "Magnetotelluric Data" sounding.
//
// IERR is true at entry and false only when a curve was copied into S. A
// reader that is cancelled or fails leaves S as it was, its name and header
// values included; every failure says why.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// The most frequencies an MT import takes. A file that asks for more is
// refused with a message.
inline constexpr integer MTMAXFREQ = 1000;

// One file of one data set (">FREQ", ">RHOXY", ">PHSXY", ">RHOYX", ">PHSYX"
// and their ".ERR" blocks) of a SEG standard EDI file; the data set is asked
// for. Entries equal to the file's "EMPTY=" value (1.0E32 when it gives
// none), and numbers that are not finite, are missing.
void EDIINP(SOUNDING& S, logical& IERR);
// The "ZXY MODE", "ZYX MODE" and "ZINV. MODE" tables of an EMI report
// (*.LSG, *.LSI), up to its coherency, induction or tipper tables; the
// ROTATION and STATIC header values go with the sounding, and the points a
// table flags 1 or 3 are masked.
void EMIINP(SOUNDING& S, logical& IERR);
// The value and error blocks of a Geotools TBL file, each opened by an "N="
// line.
void TBLINP(SOUNDING& S, logical& IERR);

// The rotation-invariant curve of the xy and yx curves, points 1..N: the
// squared modulus and the argument (in degrees) of the mean of the two
// complex numbers sqrt(rho) exp(i phase), and the mean errors. A point where
// either curve is missing (a value above 1.0E10) or whose result is not a
// number is missing (1.0E20) in the invariant.
void INVARNT(const real* RXY, const real* RYX, const real* ERXY, const real* ERYX, const real* PXY, const real* PYX,
             const real* EPXY, const real* EPYX, real* RINV, real* ERINV, real* PINV, real* EPINV, integer N);

// What an MT reader keeps for the run: the preview panels of its last
// import, with their scaling, and the curve last chosen in its dialog (1 xy,
// 2 yx, 3 invariant; 0 before the first). The scratch record holds arrays
// only while an import runs.
struct MTCHOICE {
    SOUNDING S;
    GNFRAME2 FRAME{};
    integer IROTATION = 0;
};

// The MT readers' state for the run: one MTCHOICE each and the EDI data set
// last asked for.
struct MTREADERS {
    MTCHOICE EDI, EMI, TBL;
    integer IDATASET = 1;
    // Forgets every MT reader's choices, as at start-up.
    void reset() { *this = MTREADERS(); }
};
// The MT readers' state for the run: written and read by the EDI, EMI and
// TBL imports, each through its own MTCHOICE (the EDI import also the data
// set asked for); reset at start-up.
extern MTREADERS MTIMPORTS;

}  // namespace qv
