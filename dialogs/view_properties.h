// View Properties of the main (sounding) window: per axis of the data and
// model plots the caption, its text height and offset towards the graph, and
// the decades (logarithmic axes) or divisions (linear axes), plus the height
// of the data-set name and the line width. One tab per axis, the tab set
// chosen by the data kind; the main window stays in use meanwhile and is
// redrawn on Apply and OK. An axis keeps its length on the page when its
// number of decades or divisions changes.
#pragma once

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
    void reset() { *this = VIEWPROPSTATE(); }
};
extern VIEWPROPSTATE VIEWPROPS;

// Runs the dialog for S's data kind until OK or Cancel. Captions, text
// heights, offsets, the line width and the unit choice take effect as soon
// as their field is left (and stay after Cancel); the decades, divisions,
// starts and increments of DATAFRAME and MODELFRAME only with Apply or OK.
// A changed count of decades or divisions on the data, horizontal, depth
// or model tab marks S unsaved (the frames are stored with it). SM is
// passed on to the redraw. IERR is false after OK, true after Cancel.
void VIEWDLG1D(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, logical& IERR);

}  // namespace qv
