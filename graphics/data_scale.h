// Axis ranges of the data panels: the shared x axis from the abscissae of the
// data (spacings, frequencies, heights, gate times, or the effective depths of
// EM conductivity readings) and, with the model drawn on the data, from the
// model's depths; the y axis of one panel from the observed values, the
// synthetics of the layered and the shown smooth model and, with the model on
// the data, the model's values. Each axis is logarithmic (whole decades) or linear (rounded
// divisions). Only the range words of the frame are written; the page layout
// sets origins and lengths afterwards.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// The x axis of the data panels, into FRAME: logarithmic decades over the
// abscissae (and, with the model on the data, the model depths of S and of
// SM, with margins), or a linear axis when the linear time view is on. Sets
// the no-break switch for EM conductivity data. Abscissae and depths that a
// logarithmic axis cannot show (0, not a number) are left out.
void SCALE_X(GNFRAME& FRAME, const SOUNDING& S, const SOUNDING& SM);

// What a logarithmic data panel with nothing to show is ranged by, as if
// its values ran from 1 to 100: the decades 1 to 1000.
inline constexpr real EMPTYLOW = 1.0f, EMPTYHIGH = 100.0f;

// The MT phase axis, in degrees: whatever the phases, every rescale (View >
// Unzoom among them) gives the phase panel this range, so a phase beyond it
// is shown only by axes the user sets.
inline constexpr real MTPHASELOW = 0.0f, MTPHASEHIGH = 90.0f;

// The y axis of one data panel, into FRAME, from components IFIRST, IFIRST +
// ISTEP, .. ILAST: logarithmic or linear by component IFIRST's LOGDAT, except
// that the lower of two panels is always linear (the page lays it out so); the
// MT phase axis is always MTPHASELOW to MTPHASEHIGH in two divisions.
// Observed values, S's synthetics (when LSYNTH), SM's synthetics (when LSYNTH
// and the smooth model is shown) and, with the model on the data, the model
// values of S and SM count; values that are not drawn (above 1.0E10) do not.
// A transient shown as apparent resistivity is logarithmic whatever its
// LOGDAT says (the fit's measure, cleared for a transient that changes
// sign); its voltages follow LOGDAT. A logarithmic panel where no value
// counts is ranged by EMPTYLOW and EMPTYHIGH.
// ISTAT receives 0, or a non-zero status when the work storage could not be
// had (FRAME is then unchanged).
void SCALE_Y(GNFRAME& FRAME, const SOUNDING& S, const SOUNDING& SM, const integer& IFIRST, const integer& ILAST,
             const integer& ISTEP, integer& ISTAT);

}  // namespace qv
