// Estimate Layered Model as the command runs it: the estimate with as many
// layers as the readings carry.
#pragma once

#include "lib/types.h"
#include "model/inversion.h"
#include "model/layered_series.h"
#include "sounding/sounding.h"

namespace qv {

// The stripping bands, in percent, whose estimates the command weighs. A
// narrower band keeps a layer that shows in fewer samples of the transform:
// a thin layer, or one under a dipole array, whose curve bends less than the
// gradient curve of the same earth.
inline constexpr real ESTBANDS[] = {1.0f, 0.8f, 0.65f, 0.5f, 0.4f, 0.3f, 0.25f, 0.2f, 0.15f, 0.1f};

// The Schwarz (Bayesian) information criterion of a fit with NPAR free
// parameters whose misfit is FIT over NDATA readings: NDATA ln FIT^2 +
// NPAR ln NDATA. Of two models of the same readings the one with the lower
// figure is the one the readings carry: a parameter more must bring the
// misfit down by more than noise fitted would.
double LAYERSCORE(double FIT, integer NPAR, integer NDATA);

// Replaces S's model by the layered estimate (ESTLAYMOD, and ESTIPMOD for a
// model with IP values) of the widest band in ESTBANDS, or by that of a
// narrower one with more layers, at least two readings to each of its
// parameters, where Multiple Iterations (without a window,
// in STOP, SMOOTH as its own argument) takes it to a misfit (MISFIT, the
// measure the iterations minimise) that scores lower (LAYERSCORE) than the
// one it reaches from the widest band's. Where every
// band gives the same layer count no iterations run. S receives the
// estimate itself, not the model the iterations reached. IERR and messages
// as ESTLAYMOD's and ESTIPMOD's for the widest band; true, with S as it was,
// when the user interrupted the iterations. CHECK, where given, keeps the
// smooth model the iterations made to check a fit for a later command, and
// gives the one an earlier command left (MULTIPLE_ITER's). The iterations
// run in the command's work record W, whose sink shows their progress and
// looks for the user's Cancel.
void ESTLAYERS(SOUNDING& S, FWDROUTINE FWD, const STOPREC& STOP, const SOUNDING* SMOOTH, SMOOTHCHECK* CHECK,
               logical& IERR, InversionWork& W);

}  // namespace qv
