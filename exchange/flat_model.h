// The flat ASCII model reader: a layered model read from a text table of one
// row per layer (any table, the model writers' among them) through its
// "Flat File Columns" dialog, in the frame of exchange/flat_frame.h.
#pragma once

#include <functional>
#include <string_view>

#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// Replaces the layered model of S by the table of a file the user picks:
// the resistivity (conductivity for "EM Conductivity Data") of each layer,
// its IP value for a two-property model, and the thicknesses (or, with
// "Depth" chosen, the depths) of the layers above the half-space. Header
// lines before the table are passed over; the table ends at the end of the
// file, at a short row after at least one full row (the half-space row the
// writers write), at a row whose distance is not a number, or in depth mode
// at a depth that does not increase; the row it ends at is the half-space.
// NPROP stays; limits are cleared and nothing is fixed; LDEPTH follows the
// choice. IERR is false when the model was replaced; a cancelled or failed
// read, and a file without a layer, leave the model as it was.
void FLATMODLIN(SOUNDING& S, logical& IERR);

// The model's column dialog (120): the distance, resistivity and, for a
// two-property model (LIP), IP columns, how distances are read (LDEPTH) and
// the row limits. LCOND names the resistivity column for conductivities.
// OK writes them back (IPCOL is set to 0 when LIP is false) and gives IERR
// false; Cancel gives IERR true.
void GTCOLSMOD(integer& DISTCOL, integer& RESCOL, integer& IPCOL, integer& FIRSTROW, integer& LASTROW,
               const fstr<256>& FILENAME, logical& LDEPTH, const logical& LIP, const logical& LCOND,
               logical& IERR);

// The scheme of the column dialogs of a table of one row per layer or
// sample (120, 157): a distance or depth column (its spin 1077, called
// DISTNAME in messages), a resistivity column (1045, RESNAME) and, with LIP,
// the IP column (1134) with its label, hidden otherwise (IPCOL is then 0),
// and the row limits, in the frame's column dialog. MORE puts the dialog's
// further choices (READ false) and takes them back on OK (READ true). OK
// writes the columns and row limits back and returns true.
bool FLATLAYERCOLUMNS(integer DIALOG, std::string_view ROUTINE, const fstr<256>& NAME, std::string_view DISTNAME,
                      integer& DISTCOL, std::string_view RESNAME, integer& RESCOL, integer& IPCOL, integer& FIRSTROW,
                      integer& LASTROW, bool LIP, const std::function<void(bool READ)>& MORE);

}  // namespace qv
