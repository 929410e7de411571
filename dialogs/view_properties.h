// View Properties of the main (sounding) window: per axis of the data and
// model plots the caption, its text height and offset towards the graph, and
// the decades (logarithmic axes) or divisions (linear axes), plus the height
// of the data-set name and the line width. One tab per axis, the tab set
// chosen by the data kind; the main window stays in use meanwhile and is
// redrawn on Apply and OK. An axis keeps its length on the page when its
// number of decades or divisions changes.
#pragma once

#include <functional>

#include "lib/gnframe.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// What the View Properties dialogs keep for the run (not settings).
struct VIEWPROPSTATE {
    // Sizes and offsets are typed in inches (true) or centimetres; shared
    // with the well-log window's View Properties.
    logical LINCHUNITS = false;
    // Shown and edited, not drawn: the caption height of the lower data
    // panel, and the caption height and offset of the IP model panel.
    real HIPHASE = 0, HIIPMODEL = 0, OFFIPMODEL = 0;
    // Back to the sizes and unit choice at start-up.
    void reset() { *this = VIEWPROPSTATE(); }
};
// The unit choice and the sizes shown but not drawn: written and read only
// by the two windows' View Properties dialogs, for the rest of the run;
// reset at start-up.
extern VIEWPROPSTATE VIEWPROPS;

// Runs the dialog for S's data kind until OK or Cancel. Captions, text
// heights, offsets, the line width and the unit choice take effect as soon
// as their field is left (and stay after Cancel); the decades, divisions,
// starts and increments of DATAFRAME and MODELFRAME only with Apply or OK.
// A changed count of decades or divisions on the data, horizontal, depth
// or model tab marks S unsaved (the frames are stored with it). SM is
// passed on to the redraw. IERR is false after OK, true after Cancel.
void VIEWDLG1D(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, logical& IERR);

// The run of a View Properties dialog (either window's), loaded, filled and
// selected: shown semi-modeless with Apply disabled, the sizes' fields set
// for the unit by UNITS, then its messages until OK or Cancel (the close box
// and Escape cancel). The window WIN is drawn again by REDRAW when it is
// exposed or resized; a field left goes to FIELDLEFT; Apply and OK go to
// TAKE, which says whether it took the fields (OK closes only then; Apply
// then puts the input on OK and disables itself). The dialog is unloaded at
// the end. True after OK.
bool VIEWPROPSRUN(integer DIALOG, integer WIN, const std::function<void()>& UNITS,
                  const std::function<void(integer FIELD)>& FIELDLEFT, const std::function<bool()>& TAKE,
                  const std::function<void()>& REDRAW);

}  // namespace qv
