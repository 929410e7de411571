// Estimate Layered Model as the command runs it: the estimate with as many
// layers as the readings carry.
#pragma once

#include "lib/types.h"
#include "inversion/inversion.h"
#include "inversion/layered_series.h"
#include "sounding/sounding.h"

namespace qv {

// The stripping bands, in percent, whose estimates the command weighs. A
// narrower band keeps a layer that shows in fewer samples of the transform:
// a thin layer, or one under a dipole array, whose curve bends less than the
// gradient curve of the same earth.
inline constexpr real ESTBANDS[] = {1.0f, 0.8f, 0.65f, 0.5f, 0.4f, 0.3f, 0.25f, 0.2f, 0.15f, 0.1f};

// The chance that noise alone makes a model of more parameters fit as much
// better as LAYERSWORTH asks: one in twenty, the usual level of the test.
inline constexpr double LAYERSCHANCE = 0.05;

// Whether a model of NMORE parameters whose misfit (root mean square) is
// FITMORE over NDATA readings fits them better than one of NFEW parameters
// and misfit FITFEW by more than noise fitted would: the F test of nested
// least-squares models, the drop of the squared misfit per parameter added
// against the misfit left per degree of freedom, beyond the F distribution's
// point exceeded with the chance LAYERSCHANCE. False where the model of
// more parameters leaves no degree of freedom.
bool LAYERSWORTH(double FITFEW, integer NFEW, double FITMORE, integer NMORE, integer NDATA);

// Replaces S's model by the layered estimate (ESTLAYMOD, and ESTIPMOD for a
// model with IP values) of the widest band in ESTBANDS, or by that of a
// narrower one with more layers and fewer parameters than readings, where
// Multiple Iterations (without a window, in STOP, SMOOTH as its own
// argument) takes it to a misfit (MISFIT, the measure the iterations
// minimise) better than the widest band's by more than noise fitted would
// (LAYERSWORTH, taken in order of the parameters). Where the chosen one's
// iterations end above STOP's level with residuals that may run in a pattern
// (MAYBESYSTEMATIC), plain starts of two layers up to one more than the
// most a band read (every layer at the readings' mean, the boundaries
// evenly in log depth over a quarter of the shortest spacing to half the
// longest) are taken to their series' end and weighed with them. S receives
// a band's estimate itself, not the model the iterations reached; a plain
// start's, which says nothing of the earth, as its series left it. IERR and messages
// as ESTLAYMOD's and ESTIPMOD's for the widest band; true, with S as it was,
// when the user interrupted the iterations. CHECK, where given, keeps the
// smooth model the iterations made to check a fit for a later command, and
// gives the one an earlier command left (MULTIPLE_ITER's). The iterations
// run in the command's work record W, whose sink shows their progress and
// looks for the user's Cancel.
void ESTLAYERS(SOUNDING& S, FWDROUTINE FWD, const STOPREC& STOP, const SOUNDING* SMOOTH, SMOOTHCHECK* CHECK,
               logical& IERR, InversionWork& W);

}  // namespace qv
