// File > Import and File > Export of exchange files: the commands around the
// readers and writers of exchange/. An import asks to save unsaved work, asks
// for the data kind where the file does not tell it, has the reader fill S,
// and then brings the rest of the program into line with the new data: the
// model is refitted (and turned between resistivity and conductivity), the
// results and flags are cleared, SM takes the new data part, menu and
// toolbar follow the kind, and both plots are rescaled and redrawn. A Cancel
// anywhere, or a read that fails, leaves everything as it was.
#pragma once

#include "lib/types.h"

namespace qv {

// A data import of File > Import: ID is the command, which names the kind
// dialog (or the kind) and the reader: the six flat data imports (DC, DC/IP,
// MaxMin, MT, EM conductivity, TEM), the MT imports of EDI, EMI and TBL
// files, the older TEM product's ASCII .TEM file and the USF file, whose
// readers tell the kind themselves. The flat TEM import shows the data read
// in the TEM grid for checking.
void DATAIMPORT(integer ID);

// File > Import > ASCII Model File: the layered model of S from a flat
// file; the data, SM and the menus stay.
void MODELIMPORT();

// File > Export > ASCII Data File (the observed data of S), ASCII Synthetics
// File and ASCII Smooth Synthetics File (S's or SM's synthetics, after the
// noise prompt), and USF Data File (S as a USF file).
void DATAEXPORT(integer ID);

// File > Export > ASCII Model File (S's layered model, from the main
// window), Smooth Model File (SM's, when there is one) and Equivalent Models
// File (S's, when the equivalence analysis has been run; main window only).
void MODELEXPORT(integer ID);

}  // namespace qv
