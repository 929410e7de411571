// Axis ranges of the model panels: a logarithmic value axis for the
// resistivity panel, a linear one for the IP panel, and a logarithmic depth
// axis that both panels share. The ranges enclose the layered model,
// optionally its equivalent models and the depth the equivalence analysis
// reached, and for MT data the Bostick and Niblett depth curves; a second
// call widens the ranges of the first so that another model (the smooth
// model) fits as well. Only the range words of the frames are written.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// The ranges gathered so far: kept from an initialising call to the calls
// that widen it.
struct MODELRANGES {
    real VMIN[2] = {1.0e30f, 1.0e30f};    // value range of each panel
    real VMAX[2] = {-1.0e30f, -1.0e30f};
    real DMIN = 1.0e30f, DMAX = 0;        // depth range of both panels
    integer NPANEL = 0;                   // panels of the last initialising call
    // Back to empty ranges, before the first model is looked at.
    void reset() { *this = MODELRANGES(); }
};
// The model panels' ranges gathered so far: written and read only by
// SCALE_MDL, started afresh by an initialising call and widened by the calls
// after it.
extern MODELRANGES MDLRANGE;

// The model panels' axes as the automatic scaling (SCALE_MDL) last chose
// them: panels that still hold them follow the model, and a model that runs
// past them widens them when it is drawn; axes the user set (a zoom box,
// View Properties) differ from them and are kept. Only the range words of
// FRAME (log switch, start, step, divisions, first decade of each axis) count.
struct MODELAUTOAXES {
    logical LSET = false;  // the scaling has chosen axes since the last reset
    GNFRAME2 FRAME;        // the frame pair it left them in
    // Forgets the axes the scaling chose.
    void reset() { *this = MODELAUTOAXES(); }
};
// Written by SCALE_MDL, and by the model drawing where it finds the axes a
// sounding brought with it to be those the scaling would choose.
extern MODELAUTOAXES MDLAUTO;

// Whether panels 1..NPANEL of A and B have the same axes: the same range
// words, whatever their place and lengths on the page.
bool SAMEMODELAXES(const GNFRAME2& A, const GNFRAME2& B, integer NPANEL);

// Ranges of the model frame pair FRAME for SND's model: one panel per
// property (at most two). LEQ takes in SND's equivalent models and the depth
// its equivalence analysis reached (ZEQBOT). LINIT starts afresh (and takes
// in the MT depth curves when their views are on); otherwise the ranges of
// the previous calls are widened. The depth range gets margins of 0.9 and
// 1.1 on every call; depths a logarithmic axis cannot show are left out. An
// initialising call for a sounding without a usable model changes no frame.
// The axes chosen are kept in MDLAUTO.
void SCALE_MDL(GNFRAME2& FRAME, SOUNDING& SND, logical LEQ, logical LINIT);

}  // namespace qv
