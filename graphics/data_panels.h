// The data plot of a sounding: a new drawing page, one or two data panels
// with frames, tick numbers, axis captions by data kind and the sounding's
// name above the first panel, then the observed points (symbols with error
// bars, masked points as crosses, negative values as diamonds, readings past
// the panel's top or bottom at that edge with an arrow) and the
// synthetic curves of the layered and the smooth model, sweep by sweep in
// each sweep's pen. Positions, lengths and ranges come from the frames as
// the scaling left them; nothing is rescaled here.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// The point masks the data plot shows in place of those of the sounding it
// draws while a computation fits with masks of its own: a restricted
// inversion, and the smooth estimate's first pass on resistivity data with
// IP, leave a component out of the fit by masking every reading of it, and
// what they draw meanwhile shows the user's masks, not those. FOR is the
// LMASK array the masks stand in for (S's and SM's, which share it); a
// sounding with another is drawn with its own.
struct SHOWNMASKSTATE {
    const Array2<logical>* FOR = nullptr;
    Array2<logical> LMASK;     // the user's masks
    logical LMASKON = false;   // and whether they are in force
    // Back to the state of no fit of its own in progress.
    void reset() { *this = SHOWNMASKSTATE(); }
};
// Written by the shell's restricted fits, which set it before they mask a
// component and reset it when they give the masks back; read by the data
// plot's symbols.
extern SHOWNMASKSTATE SHOWNMASKS;

// Draws the data plot of S into the panels of FRAME (NPANEL of them; NFRAME,
// the extent of FRAME, is not used). LLAYER draws S's layered-model
// synthetics, LSMOO SM's smooth-model synthetics (both only where their
// LSYNTH holds); LEQV is the equivalence view switch, which the data panels
// do not use. A sounding without points leaves a cleared page. IERR
// receives 0, or a non-zero status when the curve drawing could not have its
// work storage (frames and captions are drawn, the data are not).
void PLOT_RHO(GNFRAME2& FRAME, SOUNDING& S, SOUNDING& SM, integer NFRAME, integer& IERR, logical LLAYER,
              logical LEQV, logical LSMOO);

// Where an observed value is drawn on a panel, in plot units from its origin.
struct OBSERVEDPLACE {
    bool DRAWN = false;  // drawn at all
    real PX = 0, PY = 0;  // where its symbol stands
    integer OFF = 0;      // 1 above the panel, -1 below it (drawn just inside that edge), 0 within it
};

// Where the observed value V at the abscissa X stands on panel G: not drawn
// when either is not there (above 1.0E10), when V is one a logarithmic axis
// has no place for (0), or when X lies outside the panel's x
// range; a value above or below the panel's y range (the MT phase axis's 0 to
// 90 degrees, a zoom) just inside the edge it lies past, where an arrow to
// that edge marks it, so that a reading every fit counts is seen and can be
// masked. The symbols of the data panels and the points the mouse finds stand
// where this says.
OBSERVEDPLACE OBSERVEDAT(const GNFRAME& G, real X, real V);

// The observed points and synthetic curves of every panel of S, into frames
// whose transforms and clip limits are set. A panel whose synthetic curve runs
// above or below its y range within its x range (axes the user zoomed or set,
// a forward run that does not rescale) says so inside its frame: "Synthetic
// curve [partly ]above|below|above and below the plot: View > Unzoom shows
// it" (OFFPLOTSAY), "partly" only when every curve that runs past shows some
// of itself; so do readings past its axes ("Readings [partly ]<edges> the
// plot: View > Unzoom shows them", below the curves' note; where some lie
// beyond the MT phase axis that every rescale gives back, "set the Phase
// axis in View > Properties to show them", and in the MT import's preview,
// which has no View menu, "drawn at its edge; after the import, set the Phase
// axis in View > Properties to show them"), and readings no axes could show
// are named by number near its foot (UNDRAWNSAY). IERR as for PLOT_RHO.
void PLOTRHOCURVES(GNFRAME2& FRAME, const SOUNDING& S, const SOUNDING& SM, integer& IERR, const logical& LLAYER,
                   const logical& LSMOO);

}  // namespace qv
