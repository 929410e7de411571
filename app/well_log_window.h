// The well-log window: a borehole resistivity log (SHELL.WELLLOG) beside
// the sounding, with its running conductance. File > Import > Well Log File
// (from either window) opens it with the log drawn; its own menu sets the
// sounding's layered model from the log's segments, clears the segments,
// switches what it shows and closes it; its mouse inserts and removes
// segment boundaries, zooms and opens its View Properties. Print, Zoom,
// Unzoom, the model export and the graphics exports act on it when they
// come from it (app/print_commands.h, app/view_commands.h,
// app/exchange_commands.h).
#pragma once

#include "lib/types.h"

namespace qv {

// True when the last message came from the open well-log window.
bool FROMWELLLOG();

// File > Import > Well Log File: the log read (a cancelled or failed read
// changes nothing), the window opened at its kept place or selected, the log
// scaled and drawn. The sounding is not touched.
void WELLLOGIMPORT();

// The window drawn again, as it stands (nothing when it is not open).
void WELLLOGREDRAW();

// File > Set Layered Model: the sounding's layered model made from the
// segments (a segment over which the conductance does not grow joins its
// neighbour), its results cleared, the main window rescaled and redrawn.
void WELLLOGSETMODEL();

// Edit > Clear Segments: one segment over the whole log.
void WELLLOGCLEARSEGMENTS();

// File > Close and the window's close request: its place kept for the
// settings, the window closed.
void WELLLOGCLOSE();

// A switch of the window's View menu: the log, its layered model, the
// conductance, the segment lines, and the four grids (a minor grid needs its
// major grid). Flips the flag and the check mark and redraws the window.
void WELLLOGSWITCH(integer ID);

// View > Unzoom from the window: the log's automatic ranges, redrawn.
void WELLLOGUNZOOM();

// A click in the window at kit position (MX, MY): the left button inserts a
// boundary at the sample nearest its depth; the right one removes the inner
// boundary nearest it on the conductance curve, or, with none in reach,
// opens the window's View Properties. The window is redrawn.
void WELLLOGCLICK(integer BUTTON, integer MX, integer MY);

// A zoom box ended in the window (kit units), then the window redrawn.
void WELLLOGZOOMEND(integer MX1, integer MY1, integer MX2, integer MY2);

}  // namespace qv
