// The voltage units of TEM soundings: what a reading in each unit label
// carries. The TEM routines compute the response of an earth as the emf that
// one square metre of receiver sees per ampere of transmitter current and per
// transmitter turn (nV/(A m^2), the same number as dBz/dt in nT/s per
// ampere-turn). A reading in the sounding's unit is that times the
// transmitter's turns (always), the current (unless the unit is per ampere),
// the receiver's area (unless the unit is per square metre) and the size of
// the unit. The forward routine and the apparent-resistivity conversion of
// the readings both go through here, so that a sounding's synthetics and its
// readings mean the same thing.
#pragma once

#include <string>
#include <vector>

#include "sounding/sounding.h"

namespace qv {

// What one unit label carries.
struct TEMUNIT {
    bool PERAMP;   // divided by the transmitter current
    bool PERAREA;  // divided by the receiver's area
    real NANO;     // nanovolts in one of the unit
};

// The unit of a label: "uV/Amp    " and "(uV/Amp)  " the receiver's emf in
// microvolts per ampere, "V/Amp     " in volts per ampere; "nV/Am**2  " and
// "(nV/A-m^2)" nanovolts per ampere and square metre of receiver; "nV/m**2   "
// and "(nT/sec)  " nanovolts per square metre of receiver for the current
// that flowed, "(uV/m^2)  " microvolts. Any other label reads as "nV/m**2   ",
// which is how the TEM data-type dialog shows it.
TEMUNIT TEMUNITOF(const fstr<10>& VUNIT);

// The receiver's area (m^2) for sweep K: the coil area of the sweep table;
// for a coincident loop the loop itself receives, one turn of its area.
real TEMRECEIVERAREA(const SOUNDING& S, integer K);

// A reading of sweep K in S's unit per nV/(A m^2) of response: the
// transmitter's turns, times the current and the receiver's area where the
// unit is not already divided by them, times the size of the unit. 0 when a
// factor the unit needs is not a positive number (a sweep table from a
// file; TEMMISSING names it), so that such a sweep has no apparent
// resistivity.
real TEMREADINGSCALE(const SOUNDING& S, integer K);

// Whether S is computed on the per-sweep receiver path (besides the ramp and
// the bipolar waveform, the receiver coil's response, the instrument's own
// response after the sweep's delay, and the gate's width): a central or
// fixed loop whose readings are per ampere and per square metre of receiver,
// the unit of that receiver, whichever label names it ("nV/Am**2  " of the
// TEM data-type dialog, "(nV/A-m^2)" of a USF file). The unit decides, not
// its label, so that a sounding computes the same after a USF file or a flat
// file has given it the other label. Every other sounding, and every
// coincident loop, takes the plain path (the ramp and the bipolar waveform
// at the gate time).
bool TEMPERSWEEPPATH(const SOUNDING& S);

// A value a loop TEM sounding needs that its record does not give (0 or
// less, or not a number, as a file can leave it).
enum class TEMNEED {
    // The transmitter loop's size: LOOPX, and LOOPY where it is used (the
    // fixed loop's forward run, the late-time formulas); a side beyond
    // GEOMETRYREACH is none.
    LOOPSIZE,
    // The receiver coil position, COILX and COILY, where it places the
    // receiver (LRECEIVERPLACED: a fixed loop, the wire instrument): a
    // number within GEOMETRYREACH of the loop's centre.
    RECEIVER,
    // A sweep's transmitter turns: every unit counts them.
    TURNS,
    // A sweep's current: a unit that is not per ampere.
    CURRENT,
    // A sweep's receiver coil area: a unit that is not per square metre of
    // receiver (TEMMISSING); on the per-sweep path, the choice of the
    // receiver coil's response (TEMASSUMED).
    COILAREA,
    // A sweep's repetition frequency: the earlier edges of the bipolar
    // waveform (TEMASSUMED).
    FREQUENCY,
};
// One thing a transient's units need that the sounding lacks, and the sweeps it lacks it in.
struct TEMGAP {
    TEMNEED WHAT;
    std::vector<integer> SWEEPS;  // the sweeps with points that lack it (none for the loop and receiver)
};

// Every value S lacks, in the order of TEMNEED, each with the sweeps that
// lack it; empty when nothing is missing or S is not a loop TEM sounding.
// LFORWARD: what the forward routine needs; otherwise what the apparent
// resistivity of the readings needs (the loop, and the unit's current,
// turns and area). A sounding that lacks one of these is not computed.
std::vector<TEMGAP> TEMMISSING(const SOUNDING& S, bool LFORWARD = true);

// What the user is told of the values S lacks (TEMMISSING): which value,
// which sweep, where to type it and why the unit needs it, e.g. "This
// sounding cannot be computed until these values are typed in Edit > Data:"
// and "- the receiver coil area of sweep 1 (Coil Area (m**2) in the sweep
// table), which readings in V/Amp need". Empty when nothing is missing.
std::string TEMMISSINGTEXT(const SOUNDING& S, bool LFORWARD = true);

// The values the record of S does not give that the forward routine
// computes without, taking a stand-in for them, in the order of TEMNEED,
// each with the sweeps that lack it: on the per-sweep path the coil area,
// which there sets no scale of the readings and only chooses the receiver
// coil's response (the smaller coil's below 50 m^2, and so without an
// area); the repetition frequency (a sweep without one is a single
// turn-off, with no earlier edge of the bipolar waveform). Empty when none
// is taken or S is not a loop TEM sounding.
std::vector<TEMGAP> TEMASSUMED(const SOUNDING& S);

// What the user is told of the stand-ins (TEMASSUMED), once, when a file
// brought S: which value of which sweep, where to type it and what is
// computed until it is, e.g. "- the receiver coil area of sweep 1 (Coil
// Area (m**2) in the sweep table): the response of the smaller receiver
// coil (below 50 m**2) is assumed; ...". Empty when there is none.
std::string TEMASSUMEDTEXT(const SOUNDING& S);

}  // namespace qv
