// The model plot: depth sections of the layered model, its equivalent models,
// the smooth model with its equivalent models and, for MT data, the Bostick
// and Niblett depth curves, each drawn as a step line (a vertical segment per
// layer at its value, joined at the layer boundaries, down to the bottom of
// the depth axis). On the model panels depth runs down the y axis; with the
// model drawn on the data panels depth runs along their x axis and the values
// along their y axis.
#pragma once

#include "graphics/off_plot.h"
#include "lib/gnframe.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// Draws the model panels (one per property of S's model, at most two) into
// FRAME: frames, depth and value captions, then the sections (see
// PLOTMODELSECTIONS). With the model on the data (VIEW.LMODONDAT) FRAME is
// the data frame pair, whose frames and captions the data plot has drawn,
// and only the sections are drawn. Nothing is drawn when neither sounding
// has layers. While the model panels hold the axes the automatic scaling
// chose (MDLAUTO), a model that runs past them rescales them first
// (MODELRESCALE1D); axes the user set are kept, and a panel a model runs past
// says so inside its frame: "Model [partly ]left of|right of|above|below the
// plot: View > Unzoom shows it" (OFFPLOTSAY).
void PLTMDL(SOUNDING& S, SOUNDING& SM, GNFRAME2& FRAME, logical LLAYER, logical LEQV, logical LSMOO,
            logical LEQVSM);

// PLTMDL as the iteration driver draws while a computation runs
// (MODELHOOKS.PLTMDL): the model of an iteration under way, which the
// computation may still give up for a better one, with the note "Interim
// model: still calculating" above the model panels (inside the top of the
// data panel with the model on the data), so that it is not taken for the
// result.
void PLTMDLINTERIM(SOUNDING& S, SOUNDING& SM, GNFRAME2& FRAME, logical LLAYER, logical LEQV, logical LSMOO,
                   logical LEQVSM);

// The sections on panels whose frames are set: LLAYER S's layered model
// (after its equivalent models when LEQV), LSMOO SM's smooth model when it has
// synthetics (after its equivalent models when LEQVSM), and the MT depth
// curves when their view switches are on. A model is drawn on the panels of
// the properties it has (a resistivity-only smooth model not on the IP panel).
// A step line stops where it leaves the depth axis, never running on along
// the frame; a panel whose models run past it says so (MODELOFFPLOT). The
// soundings are not changed.
void PLOTMODELSECTIONS(const SOUNDING& S, const SOUNDING& SM, GNFRAME2& FRAME, const logical& LLAYER,
                       const logical& LEQV, const logical& LSMOO, const logical& LEQVSM);

// Where the models the sections draw on panel K lie on G, a frame whose
// transforms are set (depth down its y axis, or along its x axis with the
// model on the data): LLAYER S's layered model, LSMOO SM's smooth model when
// it has synthetics, each model one thing of the note, each layer placed by
// its value and its depth range. The equivalent models, which the scaling
// lets run on, and the MT depth curves, which come from the data, are not
// looked at.
OFFPLOT MODELOFFPLOT(const SOUNDING& S, const SOUNDING& SM, const GNFRAME& G, integer K, const logical& LLAYER,
                     const logical& LSMOO);

// The step line of NL layers with values VAL(1..NL) and boundaries
// BND(1..NL-1) (thicknesses, or depths of the layer bottoms when LDEPTH)
// between the depths ZTOP and ZBOT: N = 2 NL points, values in X, depths in
// Y, every depth held within ZTOP..ZBOT and the last at ZBOT.
void MDL2LIN(const real& ZTOP, const real& ZBOT, real* X, real* Y, integer& N, const real* VAL, const real* BND,
             const integer& NL, const logical& LDEPTH);

}  // namespace qv
