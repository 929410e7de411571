// The flat ASCII writers: observed or synthetic data (*.DAT) and layered or
// equivalent models (*.MDL) in fixed columns, each asking for its file and
// saving it through the one save routine. A cancelled file selector writes
// nothing and says nothing; a file that cannot be written is reported and an
// old file of that name stays as it was. Nothing in the sounding changes.
#pragma once

#include <cstdint>
#include <string_view>

#include "lib/types.h"
#include "forward/random.h"
#include "sounding/sounding.h"
#include "sounding/well_log.h"

namespace qv {

// The noise generator's seed and its place in its sequence, kept from one
// synthetic export to the next so that the noise runs on through the run and
// is the same in every run.
struct FLATWRITERSTATE {
    int16_t ISEED = 0;
    RandomState RANDOMSTATE;  // where the noise stands in its sequence
    // Back to the seed and the sequence's start, as at start-up.
    void reset() { *this = FLATWRITERSTATE(); }
};
// The noise seed and generator: written and read only by DATRIT's synthetic
// export (through GAUSSDEV); reset at start-up.
extern FLATWRITERSTATE FLATWRITER;

// Writes the observed data of SND (LSYN false: VOLTS, and UVOLTS of MT data)
// or its synthetic data (LSYN true: SVOLT, each value multiplied by
// 1 + PCT / 100 times a standard normal deviate of its own): a data-set line
// with the name and location, the dipole length for the two dipole arrays, a
// line of column names chosen by the data kind, and one line per point with
// its number and values. Values are written 13 wide with 6 decimals, or in
// exponent form when that would lose them (10^6 and more, below 0.1); the
// flat readers read either back. The IP column is written when the model has
// two properties and the data two components. The file selector is titled
// by the kind of data as the flat import of that kind is ("Flat ASCII TEM
// Data File"), "Synthetics" in place of "Data" for synthetics, which are
// offered the sounding's name followed by "_SYN". WHOSE follows the name
// before that when SND is not the sounding's own layered model (the smooth
// model's "_SMOOTH"), so that one export does not replace the other's file.
void DATRIT(const SOUNDING& SND, const real& PCT, const logical& LSYN, std::string_view WHOSE = {});

// What follows the sounding's name in the names the smooth model's exports
// offer: <name>_SMOOTH.MDL and <name>_SMOOTH_SYN.DAT beside the layered
// model's <name>.MDL and <name>_SYN.DAT.
inline constexpr std::string_view SMOOTHSUFFIX = "_SMOOTH";

// Writes the layered model of SND: a data-set line, a heading line and one
// row per layer (value(s), thickness, depth and elevation of the layer's
// bottom, longitudinal conductance in siemens and transverse resistance in
// ohm-m2, corrected for feet and ohm-feet), the half-space row with its
// value(s) only. Every column is 13 wide and holds its value in as few
// digits as read back as the same number, so that a model exported and
// imported again is the same model. A conductance or resistance that a zero
// value leaves without meaning is written as asterisks. The selector offers
// the sounding's name followed by WHOSE (SMOOTHSUFFIX for the smooth model).
void MODRIT(const SOUNDING& SND, std::string_view WHOSE = {});

// Writes every equivalent model of SND (EQUIVA, 2 NPAR of them) as MODRIT
// writes a model, each block with its set number in its data-set line. The
// selector offers the sounding's name followed by "_EQUIV", not the model
// file's name.
void MODRITEQ(const SOUNDING& SND);

// Writes the layered model the segments of the well log W make (WLLAYERS):
// a data-set line with the log's name, a heading line, one row per layer
// with its resistivity, thickness and the depth of its bottom (the first
// layer reaches up to depth 0, or to the log's top where that lies above
// 0), and the half-space row with its resistivity only, in MODRIT's columns.
void LOGMODRIT(const WELLLOGREC& W);

}  // namespace qv
