// The layered earth as two small coils (magnetic dipoles) see it in the
// frequency domain: the work state that the EM conductivity-meter and MaxMin
// forward routines fill, the vertical wavenumbers of the layers at one
// horizontal wavenumber, and the upward recursion that gives the effective
// wavenumber at the surface.
//
// Every length is normalised by the skin depth d1 = sqrt(2 / (mu0 omega
// sigma1)) of the top layer at the reading's frequency: with the induction
// parameter x = (s / d1)^2 the spacing s becomes b = sqrt(x), a wavenumber
// lambda becomes lambda d1, and the squared wavenumber of layer i becomes 2i
// times its conductivity ratio to layer 1.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

#include "lib/types.h"
#include "forward/error_weights.h"
#include "sounding/sounding.h"

namespace qv {

// Complex values are pairs of single-precision reals, real part first.
using complex = std::complex<real>;

// Relative tolerance of the Hankel transforms of the coil responses.
constexpr real EMTOL = 0.001f;
// mu0 and 2 pi as the coil responses use them.
constexpr real EMMU0 = 1.256637e-6f;
constexpr real EMTWOPI = 6.283186f;
// Meters per foot, for readings whose length unit is "(feet)    ".
constexpr real FOOT = 0.3048f;
// Meters per length unit of S: FOOT for "(feet)    ", else 1. The coil and
// loop responses work in meters; spacings, loop sizes and the model's
// thicknesses are in the sounding's unit.
inline real METERSPERUNIT(const SNDDATA& S) { return S.LUNIT == UNITLABELS::FEET ? FOOT : 1.0f; }

// The recursions of a run of an iteration's unperturbed model, kept for its
// derivative runs (forward/forward_reuse.h); em_layered.cpp says what it holds.
class EMLAYERRECORD;
class LAYERRECORD;
struct FWDREUSEREC;
// One transform's part of a record.
struct EMRECORDSEGMENT;

// The layers of one EM forward run: filled at its start (EMSTART) and then
// only read, by the run's own thread and by every thread of a split, each of
// which works in an EMLAYERSTATE of its own over them.
struct EMRUNLAYERS {
    integer NLAYEM = 0;     // layers of the model, the last a half-space
    Array1<real> RELCOND;   // conductivity of layer i over that of layer 1, at least 1e-5
    Array1<real> THICK;     // thickness of layer i (1..NLAYEM-1), in meters

    // The run's record of its recursions, while it runs the unperturbed model
    // of an iteration (EMRECORDBEGIN); else nullptr.
    EMLAYERRECORD* RECORD = nullptr;
    // The record a derivative run starts its recursions from; else nullptr.
    const EMLAYERRECORD* RECORDFROM = nullptr;
    integer SHALLOWEST = 0;  // the shallowest layer whose values differ from the record's
    integer DEEPEST = 0;     // the deepest one; 0 when none differs
};

// Work state of one EM forward run on one thread: the run's layers, which it
// only reads, and what the readings and kernel calls on this thread write.
// The forward routine makes one over its layers and passes it, as EMLAYERS,
// to its loop routines and their kernels; each thread of a split makes one
// of its own. Each loop routine refreshes NTHICK and NHEIGHT, and every
// kernel call computed in full overwrites UVERT and UTHICK (one started from
// a record of the unperturbed model leaves them).
struct EMLAYERSTATE {
    explicit EMLAYERSTATE(const EMRUNLAYERS& L) : LAYERS(L) {}
    EMLAYERSTATE(const EMLAYERSTATE&) = delete;
    EMLAYERSTATE& operator=(const EMLAYERSTATE&) = delete;

    const EMRUNLAYERS& LAYERS;  // the run's layers
    Array1<real> NTHICK;    // 2 b THICK(i) / s: twice the normalised thickness
    Array1<complex> UVERT;  // normalised vertical wavenumber u(i) at the current abscissa
    Array1<complex> UTHICK; // P(i) = u(i) NTHICK(i), for the layers above the bottom one in use
    std::vector<complex> LANEROOM;  // the layers of two recursions side by side (RECUR2)
    real EMSPACING = 0;     // coil spacing of the current reading, meters
    real EMHEIGHT = 0;      // coil height of the current reading, meters
    real NHEIGHT = 0;       // 2 b h / s: twice the normalised height, as the height factor uses it

    // Where the kernel calls on this thread are recorded: the run's RECORD,
    // or in a split the part of it of the current reading (EMRECORDSPLIT);
    // else nullptr.
    EMLAYERRECORD* RECORDTO = nullptr;
    integer SEGMENT = 0;  // transforms begun on this state (EMNORMTHICK)
    const EMRECORDSEGMENT* SEG = nullptr;  // the record's part for the current one, if of the same normalisation
    const EMLAYERRECORD* SEGREC = nullptr; // the record (or the reading's part of it) SEG belongs to
    std::size_t HINT = 0;    // where in that part the next kernel call is looked for first
};

// Allocates the layer arrays RELCOND and THICK of a run's LAYERS with N
// elements each. False when storage cannot be had; none is kept then.
bool EMALLOCATE(integer N, EMRUNLAYERS& LAYERS);
// Allocates the arrays of a thread's state, NTHICK, UVERT and UTHICK with N
// elements each and the room of two recursions side by side, in that order;
// false (none kept) as above.
bool EMALLOCATE(integer N, EMLAYERSTATE& EMLAYERS);

// Fills NLAYEM, RELCOND and THICK of LAYERS from a model's parameters:
// PAR(1..NLAYER) are layer conductivities (LRESIST false) or resistivities
// (LRESIST true), PAR(NPROP NLAYER + 1 ..) the NLAYER - 1 thicknesses or,
// with LDEPTH, the depths of the layer bottoms. Thicknesses are multiplied
// by LSCALE (the factor that turns the model's length unit into meters). A
// ratio below 1e-5 is raised to 1e-5, and so is the ratio for a resistivity
// of 0 or less. PAR(1) must be positive and finite.
void EMSETLAYERS(View1<const real> PAR, integer NLAYER, integer NPROP, bool LDEPTH, bool LRESIST, real LSCALE,
                 EMRUNLAYERS& LAYERS);

// Sets NTHICK(i) = 2 b THICK(i) / EMSPACING for the layers above the bottom
// one, with b = sqrt(x) of the current reading; a transform begins (its
// kernel calls are recorded, or looked up in the record, as a group).
void EMNORMTHICK(real B, EMLAYERSTATE& EMLAYERS);
// Prepares a loop routine's transform at b = sqrt(x): NTHICK, and NHEIGHT =
// 2 b EMHEIGHT / EMSPACING when the coils are above the ground (0 otherwise).
// True when they are above it.
bool EMLOOPPREP(real B, EMLAYERSTATE& EMLAYERS);

// Vertical wavenumbers u(i) = sqrt(X + 2i RELCOND(i)) of layers 1..N into
// UVERT and P(i) = u(i) NTHICK(i) into UTHICK for i < N. N (NLAYEM on entry)
// is lowered to the first layer whose |Re P| reaches 21: the wave has decayed
// by e^-21 across it, so it becomes the bottom of the recursion.
void CALCQV(integer& N, const real& X, EMLAYERSTATE& EMLAYERS);

// At X = lambda^2: U = u(1), and W, the effective wavenumber at the top of the
// layered earth divided by u(1) (1 for a half-space). U W is the surface
// admittance-like wavenumber Y. In a run that keeps a record the recursion's
// state at every layer goes into it; in a run from a record a recursion of the
// same abscissa and normalisation starts from the state the record holds just
// below the deepest changed layer, and takes the unchanged layers above from
// it too: the same operations on the same values, so the same bits.
void RECUR1(const real& X, complex& U, complex& W, EMLAYERSTATE& EMLAYERS);

// RECUR1 at X1 and at X2, the same bits as two calls in turn, the two
// recursions going side by side through the layers (they leave UVERT and
// UTHICK as they were).
void RECUR2(const real& X1, const real& X2, complex& U1, complex& W1, complex& U2, complex& W2,
            EMLAYERSTATE& EMLAYERS);

// Binds the run whose layers LAYERS holds to REUSE: a run of an iteration's
// unperturbed model (REUSE->RECORDING) makes an EMLAYERRECORD of its
// recursions REUSE's record and LAYERS.RECORD, a derivative run starts from
// REUSE's record (LAYERS.RECORDFROM) when it has as many layers; REUSE
// nullptr: neither. Called by EMSTART.
void EMRECORDBEGIN(FWDREUSEREC* REUSE, EMRUNLAYERS& LAYERS);

// The record a run keeps while its readings go to the threads of a split:
// made on the calling thread before the split (inactive where the run keeps
// no record), each reading's calls go to a part of their own (READING(I,
// EMLAYERS) with the state of whichever thread computes reading I), and
// once the split is over END, on the calling thread, joins the parts to the
// run's record in the order of the readings. A derivative run meets the
// transforms in that order, as the record of a run on one thread has them.
class EMRECORDSPLIT {
public:
    EMRECORDSPLIT(const EMRUNLAYERS& LAYERS, integer NPTS);
    ~EMRECORDSPLIT();
    EMRECORDSPLIT(const EMRECORDSPLIT&) = delete;
    EMRECORDSPLIT& operator=(const EMRECORDSPLIT&) = delete;
    // Whether the run keeps a record in parts.
    bool ACTIVE() const { return RECORD != nullptr; }
    void READING(integer I, EMLAYERSTATE& EMLAYERS);  // reading I's calls in EMLAYERS go to its part
    void END();                                        // the parts joined to the run's record

private:
    EMLAYERRECORD* RECORD = nullptr;  // the run's record
    std::vector<std::unique_ptr<EMLAYERRECORD>> PARTS;
};

// The kernel calls record R holds (0 for none, or for a record of another
// forward routine), for the tests.
std::size_t EMRECORDCALLS(const LAYERRECORD* R);

// Kernel calls this thread has taken from a record instead of computing them
// from the bottom layer, for the tests that must know a record was used: a
// count only, which no kernel reads.
extern thread_local long long EMRECORDSTARTS;
// What a record may hold, in bytes; past it a run records no more kernel calls
// (those are computed in full by the derivative runs). The tests lower it.
extern std::size_t EMRECORDCAP;

// The layer recursions of the EM and TEM kernels carry a wavenumber as the
// ratio P / Q of two complex numbers (PR + i PI, QR + i QI), which grow or
// shrink together layer by layer: both are scaled back when Q leaves
// 1e-100..1e100, so that over any number of layers they stay within range.
inline void RATIOINRANGE(double& PR, double& PI, double& QR, double& QI) {
    const double size = std::fabs(QR) + std::fabs(QI);
    if (size > 1e100 || size < 1e-100) {
        PR /= size;
        PI /= size;
        QR /= size;
        QI /= size;
    }
}

// The kernel building blocks at the normalised abscissa LAMBDA, on the run
// and reading EMLAYERS holds.
// K = U (W - 1) / ((U + lambda) (U W + lambda)): half the difference between
// the reflection factor of the layered earth and that of the half-space of
// layer 1, over lambda; 0 for a half-space.
complex EMKDIFF(real LAMBDA, EMLAYERSTATE& EMLAYERS);
// RF = (Y - lambda) / (Y + lambda), Y = U W: reflection factor of the layered earth.
complex EMREFL(real LAMBDA, EMLAYERSTATE& EMLAYERS);
// EMKDIFF and EMREFL at two abscissas, the same bits as two calls in turn
// (RECUR2).
void EMKDIFF2(real L1, real L2, complex& K1, complex& K2, EMLAYERSTATE& EMLAYERS);
// EMREFL at two abscissas, the same bits as two calls in turn.
void EMREFL2(real L1, real L2, complex& R1, complex& R2, EMLAYERSTATE& EMLAYERS);
// exp(-H lambda) for coils at H = NHEIGHT: 1 when H is 0 or less, 0 once
// H lambda exceeds 21.
real EMHFAC(real LAMBDA, const EMLAYERSTATE& EMLAYERS);

// ---- Shared by the frequency-domain forward routines -----------------------

// Tells whether a computed synthetic value can be used: not a number, or a
// magnitude above 1e10, cannot.
bool FREQSYNTHOK(real V);

// The log misfit of a run: squared residuals and their count, and the count
// of points that would have been used but whose synthetics could not be
// computed; and, where the sounding weighs by its error bars, the weighted
// misfit beside it (WEIGHTS, the routine's own).
struct FREQFIT {
    double SUM = 0;
    integer N = 0;
    integer NBAD = 0;
    WEIGHTEDFIT* WEIGHTS = nullptr;
    // Counts one used point's residual R.
    void add(double R) {
        SUM += R * R;
        ++N;
    }
};
// RMSLOG = sqrt(SUM / N), and RMSPCT = 100 (10^RMSLOG - 1) when |RMSLOG| is
// below 30, 1e10 beyond (as the DC routine does). With no point used both are 0,
// unless points were lost to synthetics that could not be computed: then both
// are 1e10, so that a model nothing can be computed for never fits best.
void FREQFITDONE(CTRLHEAD& C, const FREQFIT& F);
// The percentage FREQFITDONE makes of an RMS log10 residual.
real FREQPERCENT(real RMS);

// The model or record cannot be evaluated: RMSLOG and RMSPCT 1e10, every
// synthetic of the columns C1..C2 1e20 (none when C2 < C1), and LSYNTH false,
// since SVOLT no longer holds synthetics of the model (as the DC routine does).
void FREQREJECT(SOUNDING& S, integer C1, integer C2);

// With LDEPTH and more than two layers the depths must increase strictly.
// LFLOOR: a depth below 1e-15 is refused as well.
bool FREQDEPTHSOK(const MODEL& M, bool LFLOOR);

// Stores V as the synthetic of point I, component C (1e20 when it cannot be
// used, FREQSYNTHOK) and adds the residual R(V, observed) to FIT when the
// value is compared: not when it is masked, when the observed value is
// missing (above 1e10), or, with LZEROOUT, when it is exactly 0 (no
// reading). A synthetic that cannot be computed at a compared value counts in
// FIT.NBAD instead.
template <typename RESIDUAL>
void FREQSTORE(SOUNDING& S, integer I, integer C, real V, bool LZEROOUT, FREQFIT& FIT, RESIDUAL R) {
    const bool ok = FREQSYNTHOK(V);
    S.SVOLT(I, C) = ok ? V : 1e20f;
    const real o = S.VOLTS(I, C);
    if ((S.LMASKON && S.LMASK(I, C)) || o > 1e10f || (LZEROOUT && o == 0.0f)) return;
    if (!ok) {
        ++FIT.NBAD;
        return;
    }
    const double r = R(double(V), double(o));
    FIT.add(r);
    if (FIT.WEIGHTS) FIT.WEIGHTS->add(I, C, r);
}

// The start of a coil run (EM conductivity and MaxMin): an empty model or
// data set gives false with nothing changed; a record too small for its
// counts, depths out of order (LFLOOR: or below 1e-15) or a top-layer value
// that is not a positive number are rejected (FREQREJECT of columns C1..C2);
// work storage that cannot be had is reported with the library's box. When
// it returns true LAYERS holds the run's layers (LRESIST: the model holds
// resistivities; lengths in feet with LUNIT "(feet)    ") bound to REUSE
// (EMRECORDBEGIN), and EMLAYERS, a state over LAYERS, has its arrays and
// records where LAYERS does. Both are the caller's, for the run.
bool EMSTART(SOUNDING& S, bool LRESIST, bool LFLOOR, integer C1, integer C2, FWDREUSEREC* REUSE, EMRUNLAYERS& LAYERS,
             EMLAYERSTATE& EMLAYERS);

// Angular frequency of reading I, and its spacing and height in meters, which
// also become EMSPACING and EMHEIGHT of EMLAYERS.
void EMREADING(const SOUNDING& S, integer I, real& OMEGA, real& SPACING, real& HEIGHT, EMLAYERSTATE& EMLAYERS);

}  // namespace qv
