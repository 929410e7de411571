// The main window's page of 10 x 8 plot units: the data plot on the left (one
// or two data panels stacked), the model plot on the right (one model panel,
// or two side by side for a model with IP values), or, with the model on the
// data, the data panels across the whole width with the model drawn over
// them. The frames keep their layout and ranges between redraws (and in the
// sounding file): a redraw does not rescale; a change of data or model is
// followed by the rescale it needs, then the redraw.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// Redraws the whole main window (or the open hard-copy page) from the
// current frames: data panels and curves, their grid, then the model panels
// and their grid, or the model over the data panels. IERRCODE receives 0, or
// the non-zero status of the data-curve drawing when its work storage could
// not be had (the curves are then missing).
void REFRESH1D(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, integer& IERRCODE);

// Lays out the data panels in DATAFRAME (origins, lengths per decade or
// division, label switches) after their ranges are chosen from S and SM.
// MODELFRAME is not used.
void DATARESCALE1D(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME);

// Chooses the model ranges from S's model (its equivalent models when they
// are shown) widened by SM's smooth model when it is shown and computed, then
// lays out the model panels. DATAFRAME is not used.
void MODELRESCALE1D(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME);

// Lays out the model panels of MODELFRAME for NPROP properties per layer
// from the decade and division counts the ranges left: one panel 2.5 units
// wide, or two of 1.25 side by side, the depth axis running down from the
// top. Calling it again gives the same layout.
void MODINCH(GNFRAME2& MODELFRAME, integer NPROP);

// Draws panel G's frame, ticks (at most TICK long) and numbers in the frame
// pen with the plotter's origin at the panel's origin, measuring how far they
// reach for the captions (XLEFT, XRIGHT, YBELOW), and sets its transforms.
void PANELFRAME(GNFRAME& G, real TICK);

}  // namespace qv
