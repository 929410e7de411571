// The SOUNDING record: one sounding's observed data with its geometry and
// masks, the layered model with limits and fixed flags, the synthetic data and
// the inversion and equivalence results, with the flags that say which are
// valid. The blocks that the .QVR file stores whole (control header, data
// header, model header, stop record) are plain structs in their stored order
// and widths, reserved bytes included, so that they are copied in and out as
// bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "lib/types.h"

namespace qv {

// A text of N zero bytes: the state of a text field that no builder filled.
template <std::size_t N>
fstr<N> zero_text() {
    fstr<N> t;
    std::fill(t.c, t.c + N, '\0');
    return t;
}

// A block the file stores whole: N bytes, copied in and out as they are.
template <typename T, std::size_t N>
constexpr bool stored_block = sizeof(T) == N && std::is_standard_layout_v<T> && std::is_trivially_copyable_v<T>;

// Control header (stored as "LAYRHEAD" for S, "SMOOHEAD" for SM).
struct CTRLHEAD {
    real RMSLOG = 0;   // RMS of log10(calculated / observed) of the last forward run
    real RMSPCT = 0;   // the percentage error (of the weighted misfit where LERRBAR weighs)
    real RMSWGT = 0;   // error-weighted RMS misfit (every forward routine, where LERRBAR weighs)
    real ZEQBOT = 0;   // deepest depth reached by the equivalence analysis
    logical LSYNTH;    // SVOLT holds valid synthetics
    logical LRESOLV;   // RESOLV is valid
    logical LBOUNDS;   // the equivalence results are valid
    logical LSAVED;    // nothing changed since loaded or saved
    logical LERRBAR;   // weight the misfit by the error bars UVOLTS
};
static_assert(stored_block<CTRLHEAD, 36>);
static_assert(offsetof(CTRLHEAD, LSYNTH) == 16);
static_assert(offsetof(CTRLHEAD, LSAVED) == 28);
static_assert(offsetof(CTRLHEAD, LERRBAR) == 32);

// The scalars of the data part (stored as "DATAHEAD"). The words and texts that
// only the database converter and the MT readers fill are kept and written back
// unchanged; they are zero in a sounding built in memory. Every text is zero
// bytes until a builder fills it (blank-padded), so a label that no builder
// sets, such as a resistivity sounding's TEM voltage unit, is stored as zeros.
struct DATAHEAD {
    fstr<24> SNAME = zero_text<24>();  // sounding name; base name of its .QVR file
    fstr<20> STYPE = zero_text<20>();  // type name, one of TYPENAMES
    fstr<20> SINSTR = zero_text<20>();  // instrument name
    integer NCOMP = 0;         // data components per point, 1 or 2
    integer NPTS = 0;          // data points
    integer NCOL = 0;          // abscissa columns of TIME
    integer NSWEEP = 0;        // TEM sweeps; 1 for every other kind
    integer RECWORD1 = 0, RECWORD2 = 0, RECWORD3 = 0, RECWORD4 = 0;  // converter's record words
    unsigned char RESERVED96[4] = {0, 0, 0, 0};
    real XEAST = 0, YNORTH = 0, ZELEV = 0;  // location
    real AZIM = 0;             // azimuth in degrees, 0 = north
    real LOOPX = 0, LOOPY = 0; // TEM transmitter loop dimensions
    real COILX = 0, COILY = 0; // TEM receiver coil position
    integer RECWORD5 = 0, RECWORD6 = 0, SWPWORD = 0;  // converter's record and sweep words
    real SEADEPTH = 0, SEARHO = 0;  // sea-water layer above sea-floor MT data
    real DIPLEN = 0;           // dipole length of dipole arrays
    unsigned char RESERVED156[4] = {0, 0, 0, 0};
    logical LSWPFLAG;          // flag letter of an ASCII TEM sweep line
    unsigned char RESERVED164[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    logical LVI;               // DC data held as voltage and current too: VOLTS has NCOMP+2 columns
    logical LMASKON;           // the point mask LMASK is in force
    integer NSHIFT = 0;        // Schlumberger segment shifts
    fstr<10> RUNIT = zero_text<10>();  // resistivity unit label
    fstr<10> LUNIT = zero_text<10>();  // length unit label
    integer ISNDVAR = 0;       // MaxMin: what varies (1 frequency, 2 spacing, 3 height); EM conductivity: dipole modes
    integer NPANEL = 0;        // data panels, 1 or 2
    fstr<32> MTREF = zero_text<32>();  // MT reference (coordinate) text
    fstr<16> MTROT = zero_text<16>();  // MT rotation (angle) text
    real STATSHIFT = 0;        // static shift of an EMI file
    fstr<10> IPUNIT = zero_text<10>();  // IP unit label
    fstr<10> VUNIT = zero_text<10>();  // TEM voltage unit label
    integer IDATE = 0;         // date of the sounding
    real TOFDAY = 0;           // time of day
    real MTFACTOR = 0;         // converter's MT factor
    fstr<16> CLIENTTAIL = zero_text<16>();  // converter's client text tail
    unsigned char RESERVED312[20] = {};
    integer ISHIFTMATCH = 0;   // 1 match long spacings, 2 match short spacings, 3 do not shift
    integer ISHIFTMODE = 0;    // 1 shift data and reduce points, 2 shift synthetics

    // The converter's names for the MT texts.
    fstr<32>& COORDREF() { return MTREF; }
    // The MT rotation text, by the converter's name for it.
    fstr<16>& ROTTEXT() { return MTROT; }
};
static_assert(stored_block<DATAHEAD, 340>);
static_assert(offsetof(DATAHEAD, STYPE) == 24);
static_assert(offsetof(DATAHEAD, SINSTR) == 44);
static_assert(offsetof(DATAHEAD, NCOMP) == 64);
static_assert(offsetof(DATAHEAD, NSWEEP) == 76);
static_assert(offsetof(DATAHEAD, RECWORD1) == 80);
static_assert(offsetof(DATAHEAD, XEAST) == 100);
static_assert(offsetof(DATAHEAD, COILY) == 128);
static_assert(offsetof(DATAHEAD, RECWORD5) == 132);
static_assert(offsetof(DATAHEAD, SEADEPTH) == 144);
static_assert(offsetof(DATAHEAD, DIPLEN) == 152);
static_assert(offsetof(DATAHEAD, LSWPFLAG) == 160);
static_assert(offsetof(DATAHEAD, LVI) == 172);
static_assert(offsetof(DATAHEAD, NSHIFT) == 180);
static_assert(offsetof(DATAHEAD, RUNIT) == 184);
static_assert(offsetof(DATAHEAD, LUNIT) == 194);
static_assert(offsetof(DATAHEAD, ISNDVAR) == 204);
static_assert(offsetof(DATAHEAD, NPANEL) == 208);
static_assert(offsetof(DATAHEAD, MTREF) == 212);
static_assert(offsetof(DATAHEAD, MTROT) == 244);
static_assert(offsetof(DATAHEAD, STATSHIFT) == 260);
static_assert(offsetof(DATAHEAD, IPUNIT) == 264);
static_assert(offsetof(DATAHEAD, VUNIT) == 274);
static_assert(offsetof(DATAHEAD, IDATE) == 284);
static_assert(offsetof(DATAHEAD, TOFDAY) == 288);
static_assert(offsetof(DATAHEAD, MTFACTOR) == 292);
static_assert(offsetof(DATAHEAD, CLIENTTAIL) == 296);
static_assert(offsetof(DATAHEAD, RESERVED312) == 312);
static_assert(offsetof(DATAHEAD, ISHIFTMATCH) == 332);
static_assert(offsetof(DATAHEAD, ISHIFTMODE) == 336);

// The model header (stored as "MODLHEAD" for S, "SMOOMODL" for SM).
struct MODLHEAD {
    integer NLAYER = 0;  // layers, the last a half-space
    integer NPROP = 0;   // properties per layer: 1 resistivity, 2 resistivity and IP
    integer NPAR = 0;    // parameters, NPROP x NLAYER + NLAYER - 1
    real MXEAST = 0, MYNORTH = 0, MZELEV = 0;  // location words the converter copies in
    logical LOCCAM;      // smooth inversion uses the Occam roughness operator
    logical LDEPTH;      // the last NLAYER - 1 parameters are depths, not thicknesses
};
static_assert(stored_block<MODLHEAD, 32>);
static_assert(offsetof(MODLHEAD, NPAR) == 8);
static_assert(offsetof(MODLHEAD, MXEAST) == 12);
static_assert(offsetof(MODLHEAD, LOCCAM) == 24);
static_assert(offsetof(MODLHEAD, LDEPTH) == 28);

// The inversion stop record (stored as "INVRTPAR"; ITERSTOP and SMOOTHSTOP are of this type).
struct STOPREC {
    real FIMPROVE = 0.98f;  // stop when the misfit exceeds FIMPROVE times the misfit before
    real ERRMIN = 1.0f;     // stop when RMSPCT falls below it
    integer MAXITER = 9;    // most iterations in one series
};
static_assert(stored_block<STOPREC, 12>);

constexpr STOPREC ITERSTOP_DEFAULT{0.98f, 1.0f, 9};
// Largest iteration count a stop record may ask for.
constexpr integer MAXITER_LIMIT = 100;

// True when STOP can end a series: a count of 0..MAXITER_LIMIT, an
// improvement factor below 1 and no value that is not a number.
bool LSTOPOK(const STOPREC& STOP);
// Replaces a stop record that LSTOPOK refuses by the defaults, so that a
// stored file cannot make the program iterate without end.
void CHECKSTOP(STOPREC& STOP);

// A data array held through shared ownership. Copying the handle shares the
// array, so SM's copy of S's data part refers to S's arrays; allocating through
// either handle re-sizes the one shared array, and both see it.
template <typename A>
class Shared {
public:
    Shared() : p_(std::make_shared<A>()) {}

    A& operator*() { return *p_; }
    const A& operator*() const { return *p_; }
    A* operator->() { return p_.get(); }
    const A* operator->() const { return p_.get(); }

    template <typename... I>
    decltype(auto) operator()(I... i) { return (*p_)(i...); }
    template <typename... I>
    decltype(auto) operator()(I... i) const { return std::as_const(*p_)(i...); }

    // Re-sizes the one shared array, as its own allocate does: every handle sees it.
    template <typename... X>
    void allocate(X... x) { p_->allocate(x...); }
    // Frees the shared array's values: every handle sees it empty.
    void deallocate() { p_->deallocate(); }
    // True when the shared array holds values.
    bool allocated() const { return p_->allocated(); }
    // The shared array's count of values.
    integer size() const { return p_->size(); }
    // The shared array's values, in its own order.
    auto* data() { return p_->data(); }
    const auto* data() const { return p_->data(); }
    // Sets every value of the shared array to x.
    template <typename T>
    void fill(T x) { p_->fill(x); }

    // True when both handles refer to the same array.
    bool shares(const Shared& o) const { return p_ == o.p_; }
    // Gives this handle its own copy of the array.
    void unshare() { p_ = std::make_shared<A>(*p_); }

    friend bool operator==(const Shared& a, const Shared& b) { return *a.p_ == *b.p_; }

private:
    std::shared_ptr<A> p_;
};

// The data part: the scalar block, then the data arrays.
struct SNDDATA : DATAHEAD {
    Shared<Array2<real>> TIME;       // (NPTS, NCOL) abscissae
    Shared<Array2<real>> VOLTS;      // (NPTS, NCOMP), or (NPTS, NCOMP+2) with LVI
    Shared<Array2<real>> UVOLTS;     // (NPTS, NCOMP) error bars
    Shared<Array1<real>> AMPS, RAMP, FREQ, AREA, TSHIFT;  // (NSWEEP) per sweep
    Shared<Array1<real>> SHIFTFAC;   // (NSHIFT) segment shift factors
    Shared<Array1<integer>> SHIFTNPT;  // (NSHIFT) points of each shifted segment
    Shared<Array1<integer>> NTURNS, NSET, SWPINT1, SWPINT2, KCALC;  // (NSWEEP)
    Shared<Array2<logical>> LMASK;   // (NPTS, NCOMP) true = masked
    Shared<Array1<logical>> LOGDAT;  // (NCOMP) component fitted as log10 ratios
    // The unit a TEM sounding's gate times are shown and typed in (1
    // microseconds, 2 milliseconds, 3 seconds); TIME holds milliseconds
    // whatever it is. Not stored in the .QVR: a sounding read from a file
    // shows milliseconds.
    integer ITEMTUNIT = 2;

    // The 340-byte data header, as the file stores it.
    DATAHEAD& head() { return *this; }
    const DATAHEAD& head() const { return *this; }
    // Gives this data part its own copies of every array (a scratch record that
    // re-sizes its arrays must not re-size those of the sounding it came from).
    void unshare();
};

// The layered model: header, then the parameter arrays of NPAR elements.
struct MODEL : MODLHEAD {
    Array1<real> PAR;      // resistivities, IP values (NPROP 2), thicknesses or depths
    Array1<real> PARU;     // upper limits
    Array1<real> PARD;     // lower limits
    Array1<logical> LFIX;  // held fixed in inversion
    Array1<logical> LMTP;  // the limits apply

    // The 32-byte model header (counts and switches), as the file stores it.
    MODLHEAD& head() { return *this; }
    const MODLHEAD& head() const { return *this; }
};

// One sounding: control header, data part, model M, results.
struct SOUNDING : CTRLHEAD, SNDDATA {
    MODEL M;
    Array2<real> SVOLT;   // (NPTS, NCOMP) synthetic data of the last forward run
    Array1<real> RESOLV;  // NPAR (NPAR+1) / 2, packed resolution matrix
    Array2<real> EQUIVA;  // (2 NPAR, NPAR) equivalent models, row k = model k
    Array1<real> PARMIN, PARMAX;  // (NPAR) equivalence bounds of each parameter
    Array1<real> ZNMIN, ZNMAX;    // (NLAYER) depth bounds
    Array1<real> ERER;            // (2 NPAR) percentage fit error of each equivalent model

    // The 36-byte control header (fit errors and flags), as the file stores it.
    CTRLHEAD& ctrl() { return *this; }
    const CTRLHEAD& ctrl() const { return *this; }
    // The data part (header and data arrays), which SM shares with S.
    SNDDATA& data() { return *this; }
    const SNDDATA& data() const { return *this; }
};

// Makes SM's data part a copy of S's: every scalar, and the same data arrays.
void COPYDATAPART(SOUNDING& SM, const SOUNDING& S);
// Makes TO's control header, model and results (all but the data part) a
// copy of FROM's: TO keeps its data arrays, and what shares them.
void COPYRESULTS(SOUNDING& TO, const SOUNDING& FROM);

// Releases every array of S and every array SM owns (its synthetics, model and
// results); the data arrays SM shares with S are released once.
void SOUNDDEALLOCATE(SOUNDING& S, SOUNDING& SM);

// The type names on which every subsystem dispatches (20 characters, compared
// over their full width).
namespace TYPENAMES {
inline const fstr<20> SCHLUMBERGER("Schlumberger Array  ");
inline const fstr<20> WENNER("Wenner Array        ");
inline const fstr<20> DIPOLEDIPOLE("Dipole-Dipole Array ");
inline const fstr<20> POLEDIPOLE("Pole-Dipole Array   ");
inline const fstr<20> POLEPOLE("Pole-Pole Array     ");
inline const fstr<20> PERPENDICULAR("Perpendicular Array ");
inline const fstr<20> POLARDIPOLE("Polar Dipole Array  ");
inline const fstr<20> VERTCOPLANAR("Vertical Coplanar   ");
inline const fstr<20> HORIZCOPLANAR("Horizontal Coplanar ");
inline const fstr<20> VERTCOAXIAL("Vertical Coaxial    ");
inline const fstr<20> EMCONDUCTIVITY("EM Conductivity Data");
inline const fstr<20> MAGNETOTELLURIC("Magnetotelluric Data");
inline const fstr<20> FIXEDLOOP("Fixed Loop TEM      ");
inline const fstr<20> CENTRALLOOP("Central Loop TEM    ");
inline const fstr<20> COINCIDENTLOOP("Coincident Loop TEM ");
inline const fstr<20> MTPREVIEW("MT Data xy, yx, inv.");
// Recognised where routines dispatch on them, created by nothing in the system.
inline const fstr<20> GROUNDINGIMPEDANCE("Grounding Impedance ");
inline const fstr<20> CIRCULARLOOPRADH("Cicular Loop Rad. H ");
inline const fstr<20> FIXEDLOOPHORIZH("Fixed Loop Horiz. H ");
inline const fstr<20> FIXEDLOOPRADIALH("Fixed Loop Radial H ");
inline const fstr<20> SEAFLOORMTTE("Sea Floor MT data TE");
inline const fstr<20> SEAFLOORMTTM("Sea Floor MT data TM");
inline const fstr<20> MARINETEMBSIDE("Marine TEM B-Side E ");
inline const fstr<20> MARINETEMINLINE("Marine TEM Inline E ");
}  // namespace TYPENAMES

// The dispatch groups of the type names.
enum class DATAKIND { DC, MAXMIN, EMC, MT, TEM, OTHER };
// DC: the seven arrays and "Grounding Impedance "; MAXMIN: the three coil
// names; EMC: "EM Conductivity Data"; MT: "Magnetotelluric Data" and the two
// sea-floor names; TEM: the three loops; OTHER: everything else.
DATAKIND KINDOF(const fstr<20>& STYPE);

// The unit labels (10 characters, compared over their full width).
namespace UNITLABELS {
inline const fstr<10> METERS("(meters)  ");
inline const fstr<10> FEET("(feet)    ");
inline const fstr<10> OHMM("(ohm-m)   ");
inline const fstr<10> OHMFEET("(Ohm-feet)");
inline const fstr<10> PFE("(pfe)     ");
inline const fstr<10> MSEC("(mSec)    ");
inline const fstr<10> MRAD("(mRad)    ");
inline const fstr<10> UVAMP("uV/Amp    ");
inline const fstr<10> NVM2("nV/m**2   ");
inline const fstr<10> NVAM2("nV/Am**2  ");
inline const fstr<10> VAMP("V/Amp     ");
// TEM voltage labels the USF reader gives (the file's "V/AMP", "V/AM2" and
// "T/SEC"), and the older product's microvolts per square metre.
inline const fstr<10> USFUVAMP("(uV/Amp)  ");
inline const fstr<10> USFNVAM2("(nV/A-m^2)");
inline const fstr<10> NTSEC("(nT/sec)  ");
inline const fstr<10> UVM2("(uV/m^2)  ");
}  // namespace UNITLABELS

// The MaxMin fixed values: the frequency, coil spacing and instrument height
// that a MaxMin sounding holds fixed while it varies one of them. A sounding
// keeps them in every point's abscissae (TIME(i, 1..3)); the record carries
// what the MaxMin kind dialog chose to the grid or the flat reader that
// makes the points.
struct MMFIXEDVALUES {
    real FREQUENCY = 0;
    real SPACING = 0;
    real HEIGHT = 0;
};
// The fixed values of D: its first point's frequency, spacing and height
// when D is a MaxMin sounding with a point of three abscissae; all 0
// otherwise (a sounding of another kind holds none).
MMFIXEDVALUES MMFIXEDOF(const SNDDATA& D);

// The name of the sounding file last read or written, without ".QVR":
// written by READQVR, BIOQVRES and SAVEQVR, emptied at start-up; only the
// tests read it (the settings' "Last File=" comes from QVRFILE.LAST).
extern fstr<24> SAVEDNAME;
// Empties SAVEDNAME, as at the start of the program.
void RESET_SAVEDNAME();

}  // namespace qv
