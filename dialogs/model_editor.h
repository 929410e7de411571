// The layered-model editor: the model of the current sounding typed in and
// corrected in a grid, one row per layer (the last row holding values is the
// half-space), with the thickness, depth and elevation of each layer's
// bottom kept consistent as the user types. Besides OK and Cancel the
// editor runs the forward routine and the inversion on the model in the
// grid and redraws the main window, which stays in view; the mouse sketches
// a staircase outline over the plot meanwhile.
//
// Which dialog shows the model follows its property count: one property per
// layer (resistivity, or conductivity for EM conductivity data) in dialog
// 101, resistivity and IP value in dialog 154.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// What the editor keeps: the Add To and Multiply By numbers until the
// program ends; the outline sketched with the mouse and the iteration
// counter for one opening.
struct MODELEDITSTATE {
    real ADDVALUE = 0.0f;     // last number added by Add To
    real MULTVALUE = 1.0f;    // last factor of Multiply By
    // The outline last drawn runs from the anchor (ANCHORX, ANCHORY) through
    // the middle point to the end point (mouse units); ANCHORX 0 is no
    // anchor, and the outline then starts at the left edge.
    integer ANCHORX = 0, ANCHORY = 0;
    integer MIDX = 0, MIDY = 0, ENDX = 0, ENDY = 0;
    logical DRAWN = false;    // the outline is on the screen
    integer ITERSTATE = 0;    // handed to the inversion, 0 at every opening
    // Forgets what the model editor kept, as at start-up.
    void reset() { *this = MODELEDITSTATE(); }
};
// The model editor's kept numbers, mouse outline and iteration counter:
// written and read only by the model editor; the tests reset it.
extern MODELEDITSTATE MODELEDITOR;

// Edits the model of S (also ZELEV and, through the calculations, the
// synthetics, fit and result flags of S). SM and the frames are passed on
// to the drawing routines, ITERSTOP to the iteration driver, LSMOOTH (the
// smooth model is shown) to the model plot. IERR is false after OK (or the
// dialog's close box) read the grid successfully, true after Cancel.
void MODELEDIT(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, STOPREC& ITERSTOP,
               logical& LSMOOTH, logical& IERR);

// Writes the model's values (not its fixed flags) into the open editor's
// grid; nothing when S has no layers.
void IGRIDPUTMODEL(SOUNDING& S);

// Checks the open editor's grid and rebuilds the model of S from it; IERR
// false on success. A layer row with an empty value shows "Not all cells
// contain valid values", makes that cell current and leaves S unchanged;
// so does an empty grid, which says that it holds no layers and makes the
// first layer's value current.
void IGRIDGETMODEL(SOUNDING& S, logical& IERR);

// After the user changed column ICOL of the grid (thickness, depth or
// elevation) the other two of these columns are recomputed from it; ICOL 0
// recomputes the elevations from the depths after a change of the surface
// elevation. A value that depends on an empty cell is left empty.
void DEPTHADJUST(SOUNDING& S, const integer& ICOL);

// The outline from (X1, Y1) through (X2, Y2) to (X3, Y3), mouse positions in
// the main window, drawn in exclusive-or mode: drawing it again removes it.
void RUBBERLAYER(const integer& X1, const integer& Y1, const integer& X2, const integer& Y2, const integer& X3,
                 const integer& Y3);

// Loads the editor's resistivity dialog (101) without showing it.
void MODELDIALOGLOAD();

}  // namespace qv
