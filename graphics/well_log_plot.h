// The well-log window's plots: two panels side by side on one depth axis
// that runs downward, the log panel (resistivity on a logarithmic axis with
// the layered model of the segments over the log) and the conductance panel
// (the running longitudinal conductance on a linear axis with a
// least-squares line through each segment). Either panel can be hidden (the
// view flags LVIEWLOG, LVIEWLOGLAYERED and LVIEWCOND, LVIEWCONDSEG); the one
// shown then takes the width of both.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"
#include "sounding/well_log.h"

namespace qv {

// Lays out both panels for the log W and fits their ranges to it: the log
// panel from x 1.25, the conductance panel from x 5.25, each 4 units wide,
// both from y 7.25 down to 1.25; the depth axis from the log's depths (and
// never above 0 at the bottom), the resistivity axis in whole decades, the
// conductance axis linear. Nothing changes when W has no samples.
void SCALE_LOG(GNFRAME2& LOGFRAME, const WELLLOGREC& W);

// Whether the view flags show the log panel (the log or its layered model)
// and the conductance panel (the conductance or its segment lines).
bool LOGPANELSHOWN();
// The same for the conductance panel.
bool CONDPANELSHOWN();

// The panels as the window draws them now, with their transforms: the frames
// of LOGFRAME, the panel shown alone widened over both panels' width (the
// conductance panel then from the log panel's origin, with the depth axis's
// numbers). What the mouse in the window measures against; LOGFRAME itself
// keeps the layout of both panels.
GNFRAME2 LOGLAYOUT(const GNFRAME2& LOGFRAME);

// Draws the window on the current page (started here): per panel shown, its
// frame, numbers, captions and grid, the log's name above the log panel, the
// log curve and the layered model of the segments (WLLAYERS, 3 wide), the
// conductance curve and each segment's least-squares line, all kept inside
// their panels. LOGFRAME is not
// changed: the panels are laid out by LOGLAYOUT. An empty page when W has no
// samples.
void PLOTLOG(const WELLLOGREC& W, const GNFRAME2& LOGFRAME);

// The well-log window LOGWIN drawn again: selected, PLOTLOG (which starts
// the page).
void LOGREDRAW(const WELLLOGREC& W, const GNFRAME2& LOGFRAME, integer LOGWIN);

// How near (page units) a click must come to a sample's depth or to a
// boundary's point on the conductance curve to pick it.
inline constexpr real LOGPICK = 0.3f;

// The sample whose depth, as the window draws it, lies nearest the page
// height YP (the first of equals), whatever the panel the click is in; 0
// when none lies within LOGPICK or W holds no log.
integer LOGNEARSAMPLE(const WELLLOGREC& W, const GNFRAME2& LOGFRAME, real YP);

// The inner boundary (2..NSEG-1) whose point on the conductance curve, as
// the window draws it, lies nearest the page position (XP, YP) (the first of
// equals); 0 when none lies within LOGPICK, the conductance panel is not
// shown or W holds no log.
integer LOGNEARBOUNDARY(const WELLLOGREC& W, const GNFRAME2& LOGFRAME, real XP, real YP);

// A zoom box dragged in the window (kit units): the panel shown under the
// box's centre takes the ranges the box covers, the other panel its depth
// axis. Each panel keeps its length on the page as LOGFRAME lays it out.
void LOGZOOM(GNFRAME2& LOGFRAME, integer MX1, integer MY1, integer MX2, integer MY2);

}  // namespace qv
