// File > Import > USF Data File: one chosen sounding of a USF file
// (exchange/usf_format.h) into the current sounding. The main header gives
// the number of soundings; the user picks one (choosing the same file again
// offers the next); its header is read, and its data table for EM
// conductivity and TEM soundings, the kinds QVSN imports from USF files; a
// sounding of another kind is refused, saying so.
//
// Everything is read into a scratch copy of the data part, which takes the
// place of S's only when the chosen sounding has been read through its
// closing "/END": a cancelled or failed import leaves the user's sounding,
// its name and its saved flag as they were. Read failures are shown in the
// USF error box with the line at which they happened.
#pragma once

#include <string>

#include "exchange/usf_lines.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// The most sweeps a sounding of a USF file may announce (its points are
// bounded by the record's MAXPOINTS, sounding/record_shape.h).
inline constexpr integer MAXUSFSWEEPS = 100;

// What the import keeps from one run of it to the next (for the run only).
struct USFIMPORTSTATE {
    std::string FILE;        // the file of the last import, offered again; empty after its last sounding
    integer PROPOSED = 1;    // the sounding the choice proposes
    integer NSOUNDINGS = 0;  // the number of soundings of the last main header read
    // Forgets the last import's file and choice.
    void reset() { *this = USFIMPORTSTATE(); }
};
// What the USF import keeps: written and read only by USFIN (the file
// offered again, the sounding proposed next, the count of the last main
// header); reset at start-up.
extern USFIMPORTSTATE USFIMPORT;

// The import command: IERR false when a sounding has been taken into S (its
// data part made anew, its synthetics sized to the data); true when the user
// cancelled or the import failed, S then as it was.
void USFIN(SOUNDING& S, logical& IERR);

// ---- The readers ---------------------------------------------------------------------
// Each reads on from where F stands and returns false after its message.

// The main header: the title line (a file may also begin with its
// "//SOUNDINGS:" line), then up to "//END" the number of soundings. Without
// a "SOUNDINGS" line the soundings are counted by their "ARRAY" lines.
bool USFREADMAINHEAD(USFSOURCE& F, integer& NSOUNDINGS);

// Passes over the lines before the "ARRAY" line of the K-th sounding from
// here, which is read next.
bool USFFINDSOUNDING(USFSOURCE& F, integer K);

// What a sounding header gives beyond the fields it fills.
struct USFHEAD {
    bool HASPOINTS = false;   // a "POINTS" line was read
    integer POINTS = 0;       // its value
    bool HASUNITS = false;    // a "VOLTAGE_UNITS" line was read
    bool UNWEIGHTED = false;  // "/WEIGHTING: NONE": the fits do not weigh by the error bars
    // An EM conductivity sounding's frequency, coil spacing and height as
    // the header gives them, for every point of a table without their column.
    real FIXED[3] = {0, 0, 0};
    bool HASFIXED[3] = {false, false, false};
};

// A sounding header from its "ARRAY" line to "/END" into D: type name,
// name, location, units, counts and TEM geometry and sweep 1 (one sweep when
// there is no "SWEEPS" line). Keywords it does not take are passed over; a
// value that is not a number, a second "ARRAY" line, a point or sweep count
// out of range or the end of the file fails it, and so does a geometry value
// beyond its reach, but for a receiver coil position within the reach of a
// map coordinate: that is taken and named, as on opening a sounding file.
bool USFREADSOUNDINGHEAD(SNDDATA& D, USFSOURCE& F, USFHEAD& H);

// A sweep header after its "SWEEP_NUMBER" line up to "/END": the parameters
// of sweep K of D (2 <= K <= NSWEEP).
bool USFREADSWEEPHEAD(SNDDATA& D, USFSOURCE& F, integer K);

// The column names and data lines of an EM conductivity or a TEM sounding
// up to the closing "/END", into D's point arrays (made anew with as many
// points as the table has, at most the "POINTS" value) and, for TEM, its
// sweeps. An error column's value is refused at its line when no instrument
// gives it (ERRORBARFAULT: negative, or beyond any reading); the errors of
// readings of 0, kept in the reading's unit, are told once, with how they
// weigh.
bool USFREADEMS(SNDDATA& D, USFSOURCE& F, const USFHEAD& H);
// The same for a TEM sounding: gate times and voltages sweep by sweep, the
// later sweeps starting from sweep 1's parameters, the voltages in the
// file's unit (the format's default, with a message, when the header gives
// none).
bool USFREADTEM(SNDDATA& D, USFSOURCE& F, const USFHEAD& H);

}  // namespace qv
