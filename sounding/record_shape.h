// The rules of the SOUNDING record, said once: how its arrays are sized from
// its counts, whether a record holds what its counts say before anything reads
// it, and which data kind a type name belongs to. Every routine that sizes,
// checks or dispatches goes through these, so that a model the editor makes is
// one the inversion accepts and a kind the menus call MT is the kind the
// forward routine computes as MT.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sounding/sounding.h"

namespace qv {

// ---- Sizing ---------------------------------------------------------------------

// The most elements one array of the record is given. A count that asks for
// more describes no sounding (a damaged file, a wrong number typed) and is
// refused before anything is allocated, so that it cannot exhaust memory.
constexpr int64_t MAXARRAYELEMENTS = int64_t(1) << 26;

// The most points a sounding holds, and so the most readings any reader
// takes from one file: far more than a field sounding has, and so few that
// a file of millions of lines costs no more than a sounding can.
constexpr integer MAXPOINTS = 100000;

// Parameters of a layered model: NPROP values for each of NLAYER layers and
// NLAYER - 1 thicknesses or depths. -1 when the counts describe no model
// (no layer, or NPROP other than 1 or 2).
integer NPAROF(integer NLAYER, integer NPROP);

// Parameters a model of type STYPE keeps after its layered ones: 1, the
// estimated maximum, for "Grounding Impedance ", else 0.
integer NEXTRAPAR(const fstr<20>& STYPE);

// Makes M a model of NLAYER layers of NPROP properties, with NEXTRA parameters
// after the layered ones (the estimated maximum of a Grounding Impedance
// model): sets NLAYER, NPROP and NPAR and makes PAR, PARU, PARD, LFIX and LMTP
// anew, NPAR elements each, values 0, no limits, nothing fixed. LDEPTH, LOCCAM
// and the location words are left as they are. False, with M untouched, when
// the counts describe no model or the arrays cannot be had.
bool MODELRESIZE(MODEL& M, integer NLAYER, integer NPROP, integer NEXTRA = 0);

// Sets the point counts of D (NPTS points, NCOL abscissa columns, NCOMP
// components, LVI) and makes its point arrays anew: TIME(NPTS, NCOL),
// VOLTS(NPTS, NCOMP, two more columns with LVI), UVOLTS(NPTS, NCOMP),
// LMASK(NPTS, NCOMP) and LOGDAT(NCOMP); values 0, nothing masked, no
// component in log10. The arrays are replaced inside the shared data part, so
// a twin that shares them sees the new ones (its scalars follow with
// COPYDATAPART). False, with D untouched, for a count below 0 (NCOL, NCOMP
// below 1) or arrays that cannot be had.
bool DATARESIZE(SNDDATA& D, integer NPTS, integer NCOL, integer NCOMP, bool LVI);

// Sets NSWEEP and makes the per-sweep arrays anew, NSWEEP elements each:
// NSET, KCALC, SWPINT1, SWPINT2, AMPS, RAMP, FREQ, AREA and TSHIFT 0, NTURNS 1.
// Shared like the point arrays. False, with D untouched, as DATARESIZE.
bool SWEEPRESIZE(SNDDATA& D, integer NSWEEP);

// The data part an import reads a new sounding into, from D, the data part
// of the sounding shown after its kind dialog has run: D's kind, units, input
// choices, loop and coil geometry and sweep settings, with arrays of its own;
// no points, error bars or masks, no segment shifts, and none of the
// location, date, MT texts, file words and TEM time unit of the sounding
// read before. A
// reader that finds them in its file sets them; the sounding it replaces
// keeps its own until the import succeeds.
SNDDATA IMPORTDATA(const SNDDATA& D);

// The pen of sweep K (1-based) of a TEM sounding: 2, 4, ..., 12, then round
// again, so that neighbouring sweeps differ and none is drawn in pen 0, the
// colour of the page.
integer SWEEPPEN(integer K);

// Whether ENDS, the last point of each sweep in turn, take the sweeps through
// the NPTS points in order: no end below 0 or below the one before it, and the
// last one NPTS (no sweep at all: no points). A sweep whose end repeats the
// one before holds no point, as a sweep the TEM grid was given no gates for;
// with EVERYSWEEPHOLDS, as in a database data set, no sweep may be empty.
bool SWEEPENDSFIT(std::span<const integer> ENDS, integer NPTS, bool EVERYSWEEPHOLDS = false);

// Makes R's synthetics anew for the data D: SVOLT(D.NPTS, D.NCOMP) of zeros.
// The synthetics are R's own (SM's are not S's). False, with SVOLT untouched,
// for negative counts or an array that cannot be had.
bool SYNTHRESIZE(SOUNDING& R, const SNDDATA& D);

// ---- Shape ----------------------------------------------------------------------

// A holds at least N1 x N2 (N) elements in the shape the formulas index.
template <typename T>
bool HOLDS(const Array2<T>& A, integer N1, integer N2) {
    return A.extent1() >= N1 && A.extent2() >= N2;
}
template <typename T>
bool HOLDS(const Array1<T>& A, integer N) {
    return A.size() >= N;
}

// The model's values as the forward routines and the plots read them: one or
// more layers, NPROP 1 or 2, NPAR at least the layered parameters (more are
// carried along: the Grounding Impedance maximum), and PAR holds NPAR.
bool MODELVALUESOK(const MODEL& M);

// The whole model, as the inversion, the equivalence and resolution analyses
// and the model editors read and rebuild it: the values as MODELVALUESOK, NPAR
// exactly the layered parameters (these vary or rebuild parameter by
// parameter, layer by layer, and know no other), and all five arrays hold NPAR.
bool MODELSHAPEOK(const MODEL& M);

// What a run reads and writes of S's data for its NPTS points: NTCOL columns
// of TIME (none when NTCOL is 0), NC columns of VOLTS and of SVOLT, and of
// LMASK when LMASKON.
bool DATASHAPEOK(const SOUNDING& S, integer NTCOL, integer NC);

// A forward run of NTCOL abscissa columns and NC components can be made on S
// as it stands: its data as DATASHAPEOK, its model as MODELVALUESOK.
bool FORWARDSHAPEOK(const SOUNDING& S, integer NTCOL, integer NC);

// S can be inverted: at least one point and component, the whole model as
// MODELSHAPEOK, every component of the data and synthetics as DATASHAPEOK,
// LOGDAT for every component, and the error bars when LERRBAR weighs by them.
// The abscissae are the forward routine's to check.
bool INVERSIONSHAPEOK(const SOUNDING& S);

// Whether value (I, J) of S is masked out of every fit: its LMASK flag with
// the masks in force (LMASKON), or for a loop TEM sounding, whose fit always
// leaves its masked gates out, the flag alone. An LMASK too small to hold the
// value masks nothing.
bool LVALUEMASKED(const SOUNDING& S, integer I, integer J);

// ---- Error bars -------------------------------------------------------------------
// An error bar (UVOLTS) means one thing whatever file or grid it came from: a
// percentage of the value for a reading the program shows on a logarithmic
// axis (apparent resistivities, conductivities and transient voltages), an
// error in the value's own unit for one shown on a linear axis (MT phases in
// degrees, IP values, MaxMin readings in percent of the primary field). The
// meaning goes with the data kind and the component, never with a view or a
// flag a fit may change. The readers and writers convert at the file.

//
// A reading of 0 is ordinary (a conductivity meter over resistive ground, a
// late gate at the noise), but no percentage of it states an error: its bar
// is kept in its own unit whatever the component's rule. No fit counts such
// a reading (none can compare a ratio to 0), so its bar weighs nothing; it is
// kept so that a file's error comes back out as the file gave it.

// The largest error bar the record holds, and the largest error in a value's
// own unit: as with a reading, a larger one is the placeholder of one not
// there, which no instrument gives.
constexpr real MAXERRORBAR = 1.0e10f;

// Whether the error bars of component J of a sounding of type STYPE are
// percentages of their values (else in the values' unit); a reading of 0
// has its bar in its unit all the same.
bool LERRORPERCENT(const fstr<20>& STYPE, integer J);

// The error of value V in its own unit for the error bar U of component J:
// U percent of |V|, or U as it stands (always for V 0). Only for a bar above
// 0.
real ERRORINUNIT(const fstr<20>& STYPE, integer J, real V, real U);

// The error bar of component J that states the error E in the value V's own
// unit, as the record keeps it: E as a percentage of |V|, or E as it stands
// (always for V 0). 0 (no error bar) where V or E is not a value (the
// placeholder 1.0E20 or more, not finite) or the percentage is none.
real ERRORBAROF(const fstr<20>& STYPE, integer J, real V, real E);

// Why the error E in the value V's own unit, as a file gives it for
// component J, is one no instrument gives and the record cannot keep:
// "is negative", "is larger than any reading" (above MAXERRORBAR, or not
// finite) or "is more than 100000000 times its reading" (its bar would be
// above MAXERRORBAR). Empty for 0 (no error) and every error ERRORBAROF keeps
// as it was given.
std::string ERRORBARFAULT(const fstr<20>& STYPE, integer J, real V, real E);

// Whether D holds an error bar above 0 for any of its NPTS points and NCOMP
// components (a missing one, above MAXERRORBAR, is none).
bool LHOLDSERRORBARS(const SNDDATA& D);

// ---- Geometry ---------------------------------------------------------------------

// The largest magnitude a length of the layout may have, in the sounding's
// length unit: a loop side, the receiver's offset from the loop's centre, a
// dipole length, the sea's depth. A thousand kilometres is beyond every
// sounding; beyond it the forward routines lose every digit of their result
// (the square of 1e30 is no single-precision number).
constexpr real GEOMETRYREACH = 1.0e6f;
// The largest magnitude of a location's easting, northing or elevation:
// beyond every map grid's coordinates, in metres or feet.
constexpr real PLACEREACH = 1.0e9f;

// A value of a sounding's header that places the sounding or lays it out,
// as the data editors name it.
struct GEOMETRYVALUE {
    const char* NAME;  // its field in Edit > Data ("Receiver Coil Easting")
    real VALUE;
    real REACH;        // the largest magnitude it may have
};

// Whether V is a value a geometry field may hold: a finite number of
// magnitude at most REACH.
bool LGEOMETRYOK(real V, real REACH);

// The geometry values of D's header that files bring, each with its reach:
// the location (easting, northing, elevation), the loop sides of a
// transient and its receiver coil position where it places the receiver
// (LRECEIVERPLACED), the dipole length, the azimuth and the sea's depth.
std::vector<GEOMETRYVALUE> GEOMETRYOF(const SNDDATA& D);

// What the user is told of the geometry values of D that no sounding can
// hold (not LGEOMETRYOK), each with its field and value, and what it must be
// ("the Receiver Coil Easting is NaN: it must be a number between -1000000
// and 1000000"), one a line, in GEOMETRYOF's order, the lines joined by ";"
// and a line break. Empty when every value is one a sounding may hold.
std::string GEOMETRYFAULTTEXT(const SNDDATA& D);

// What the user is told of the sea water of a sea-floor MT sounding D whose
// resistivity (SEARHO) no water can have: water of some depth (SEADEPTH
// above 0) must have a resistivity that is a number above 0, or the MT
// forward routine computes no reading under it ("the Sea Water Resistivity
// is -3.000E-01: it must be a number above 0"). Empty for a resistivity
// that is, for water of no depth and for other kinds, whose water is not
// computed.
std::string SEAWATERFAULTTEXT(const SNDDATA& D);

// What the user is told of the geometry value NAME that is V, not one a
// sounding can hold with the reach REACH: V in as many digits as show it
// beyond the reach ("1.000001E+06" beside 1000000), or SHOWN, when given, the
// value as the file writes it (a fixed field's "1E30", which reads as 1.0E27
// there).
std::string GEOMETRYVALUETEXT(const char* NAME, real V, real REACH, std::string_view SHOWN = {});

// ---- Kinds ----------------------------------------------------------------------
// Each answers for one type name, compared over its full 20 characters. The
// groups are KINDOF's; the MT names are told apart where the shell and the
// plots serve only some of them.

// The seven electrode arrays and "Grounding Impedance ".
bool LISDC(const fstr<20>& STYPE);
// A Schlumberger sounding that holds its MN spacings beside AB/2 (one read
// without them has AB/2 alone).
bool LTWOSPACINGS(const SNDDATA& D);
// The three MaxMin coil configurations.
bool LISMAXMIN(const fstr<20>& STYPE);
// "EM Conductivity Data".
bool LISEMC(const fstr<20>& STYPE);
// Every MT name: "Magnetotelluric Data" and the two sea-floor names. The
// file reader and the MT forward routine (which adds the sea-water layer)
// know all three.
bool LISMT(const fstr<20>& STYPE);
// "Magnetotelluric Data" only: the MT the shell makes, edits, plots, offers
// MT menus for and sends to the MT forward routine. A sea-floor name is
// created by nothing in the program and the shell treats it as any other
// name it has no kind for.
bool LISLANDMT(const fstr<20>& STYPE);
// Plotted on MT axes (frequency, phase in the second panel):
// "Magnetotelluric Data" and the MT import's preview "MT Data xy, yx, inv.".
bool LISMTPLOT(const fstr<20>& STYPE);
// The three loop TEM names.
bool LISLOOPTEM(const fstr<20>& STYPE);
// Transients plotted against time: the three loop TEM names and the three
// magnetic-field names the conversion knows ("Fixed Loop Radial H ", "Fixed
// Loop Horiz. H ", "Cicular Loop Rad. H ").
bool LISTRANSIENT(const fstr<20>& STYPE);
// The instrument name of a receiver of a short grounded wire's field: its
// readings are converted from where COILX and COILY place the receiver
// from the wire, whatever loop the type names.
inline const fstr<20> LOTEMWIRE("LOTEM Generic       ");
// Whether the transient D receives where COILX and COILY place the receiver:
// a fixed loop, the magnetic-field names the conversion knows, and the wire
// instrument (LOTEMWIRE); a central or coincident loop otherwise receives at
// the loop's centre, whatever the two hold.
bool LRECEIVERPLACED(const SNDDATA& D);
// Where D's receiver lies from the loop's centre as the sounding is
// computed, in D's length unit: COILX and COILY where they place it
// (LRECEIVERPLACED), else the centre (0, 0).
void RECEIVERAT(const SNDDATA& D, real& X, real& Y);

// The MT curve an MT import takes, named on the sounding (which keeps no
// mode of its own) by the suffix it adds to the name: curve C 1 the xy
// curve "XY", 2 the yx curve "YX", 3 the rotation invariant "Inv".
std::string_view MTCURVESUFFIX(integer C);
// The curve whose suffix SNAME ends with (its trailing blanks dropped): 1,
// 2 or 3 as MTCURVESUFFIX; 0 when it ends with none.
integer MTCURVEOFNAME(const fstr<24>& SNAME);

// The one of five things that goes with the data kind named by STYPE: MaxMin
// coils, EM conductivity, a loop TEM, "Magnetotelluric Data", everything else
// (the resistivity arrays, and names no routine is made for).
template <typename R>
R BYKIND(const fstr<20>& STYPE, R maxmin, R emc, R tem, R mt, R other) {
    if (LISMAXMIN(STYPE)) return maxmin;
    if (LISEMC(STYPE)) return emc;
    if (LISLOOPTEM(STYPE)) return tem;
    return LISLANDMT(STYPE) ? mt : other;
}

}  // namespace qv
