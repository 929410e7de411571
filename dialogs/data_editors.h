// The data-entry grids, one per kind of sounding data. Each takes the data
// part D of the current sounding, shows it in its grid (empty for a new
// sounding, NPTS 0), runs its own message loop while the rest of the program
// waits and, on OK, checks the grid and writes it back into D. IERR is false
// after a successful OK, true after Cancel or an OK on an empty grid; a
// Cancel leaves D as it was. Re-sizing the synthetics, clearing results and
// redrawing are the caller's.
#pragma once

#include <string>

#include "dialogs/grid_frame.h"
#include "dialogs/new_sounding.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// A data editor.
using DataEditor = void (*)(SNDDATA& D, logical& IERR);

// The data editor of D's data kind (Edit > Data): MaxMin, EM conductivity,
// MT, TEM; for the resistivity arrays the voltage/current grid when LVI,
// else the apparent-resistivity grid.
DataEditor EDITOROF(const SNDDATA& D);

// Apparent resistivity (and IP) of the DC arrays, entered as values.
void RHOAEDIT(SNDDATA& D, logical& IERR);
// DC arrays entered as voltage and current; the apparent resistivity of each
// row is computed as it is typed.
void VIEDIT(SNDDATA& D, logical& IERR);
// MaxMin in-phase and quadrature over frequency, spacing or height; the two
// fixed values shown above the grid are D's own (MMFIXEDOF).
void INQDEDIT(SNDDATA& D, logical& IERR);
// The MaxMin grid of a sounding whose points are yet to be made: the fixed
// fields show FIXED (the kind dialog's choice), and reach D, in every
// point's abscissae, only with an OK.
void INQDEDIT(SNDDATA& D, const MMFIXEDVALUES& FIXED, logical& IERR);
// The name of the quantity shown in fixed field K (1 or 2) of a MaxMin
// sounding that varies in IVAR (1 frequency, 2 spacing, 3 height):
// "Frequency", "Spacing" or "Height".
std::string MMFIXEDNAME(integer IVAR, integer K);
// Whether the fixed values VALUE (fields FIELD1 and FIELD2 of the current
// dialog, in that order) of a MaxMin sounding varying in IVAR can be
// computed with: a frequency and a coil spacing above 0 (a height of 0 or
// less is the coils on the ground). False after the first that cannot was
// named ("Spacing must be greater than 0") and its field made current.
bool MMFIXEDCOMPUTABLE(integer IVAR, const real (&VALUE)[2], integer FIELD1, integer FIELD2);
// EM conductivity readings of both dipoles.
void EMSEDIT(SNDDATA& D, logical& IERR);
// MT apparent resistivity and phase with their errors.
void MTEDIT(SNDDATA& D, logical& IERR);
// TEM sweeps and their gate times and voltages, the times in D's time unit
// (ITEMTUNIT).
void TEMEDIT(SNDDATA& D, logical& IERR);
// The TEM grid with its times in the unit UNITS names (the kind dialog's
// choice); an OK makes it D's time unit.
void TEMEDIT(SNDDATA& D, const TEMUNITSETTINGS& UNITS, logical& IERR);

// Runs EDITOR, the editor a new sounding's kind opens with (or what stands in
// for it), on D with the choice its kind dialog made: the MaxMin grid shows
// the fixed values chosen, the TEM grid the time unit; every other editor
// runs as it is.
void NEWDATAEDIT(DataEditor EDITOR, SNDDATA& D, const KINDCHOICE& CHOICE, logical& IERR);

// What each editor keeps between openings (the program-wide state of the
// editors; reset for tests).
struct GRIDEDITORSTATE {
    GRIDKEEP RHOA, VI, MAXMIN, EMS, MT, TEM;
    integer EMSX = -1, EMSY = -1;   // where the EM conductivity dialogs were last
    // Forgets what every data editor kept, as at start-up.
    void reset() { *this = GRIDEDITORSTATE(); }
};
// Each data editor's last Add To number, Multiply By factor and side file,
// and where the EM conductivity dialogs stood: written and read only by the
// editors, each through its own GRIDKEEP, for the rest of the run; the
// tests reset it.
extern GRIDEDITORSTATE GRIDEDITORS;

}  // namespace qv
