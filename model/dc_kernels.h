// The DC resistivity kernels: the resistivity transform T(lambda) of a layered
// model (the pole-pole kernel) and the array kernels built from it, with the
// short fixed filters of the dipole arrays. The kernels take only their
// abscissa; the model and the geometric coefficients of the current point are
// program-wide state that the forward routine sets before it transforms.
#pragma once

#include <cstddef>
#include <vector>

#include "lib/types.h"
#include "model/filters.h"
#include "model/forward_reuse.h"

namespace qv {

// The model the kernels evaluate. PAR is the sounding's own parameter array,
// not a copy: resistivities 1..NLAYER, IP values (NPROP 2), then the NLAYER - 1
// thicknesses, or depths of the layer bottoms when LDEPTH is true.
struct KnlModel {
    integer NLAYER = 0;
    integer NPROP = 1;
    logical LDEPTH;
    Array1<real>* PAR = nullptr;
};
// The model the DC kernels evaluate: set by the DC forward routine before it
// transforms, read by the kernels. One per thread: an inversion runs the
// forward routines side by side.
extern thread_local KnlModel KNLMODEL;

// Geometric coefficients of the current point. Schlumberger: CPLUS = (s + b)/s,
// CMINUS = (s - b)/s. Dipole arrays (w = n + 1, nf the array's n-factor):
// A1 = 1/(w+1), A2 = 1/(w-1), A3 = 1/w, B1 = nf/(w+1), B2 = nf/(w-1), and B3 =
// 2 nf/w for dipole-dipole or nf/w for pole-dipole. The dipole coefficients
// are kept in double: the kernels difference with them.
struct KnlCoef {
    real CPLUS = 0, CMINUS = 0;
    double A1 = 0, A2 = 0, A3 = 0;
    double B1 = 0, B2 = 0, B3 = 0;
};
// The current point's coefficients: set by the DC forward routine point by
// point, read by the array kernels. One per thread: an inversion runs the
// forward routines side by side.
extern thread_local KnlCoef KNLCOEF;

// Clears KNLMODEL and KNLCOEF (tests).
void RESET_DC_KERNELS();

// One pass of CALC_DC in the run of an iteration's unperturbed model (CALC_IP
// makes two, with raised and with true resistivities): the model's values as
// the layer recursion takes them, each kernel evaluation's abscissas with the
// recursion's state at every layer, and the pass's apparent resistivities
// with the geometry they belong to. Kept by the recording run, read only by
// the derivative runs.
struct DCPASSREC {
    integer NLAYER = 0;
    // Resistivities 1 to NLAYER and thicknesses 1 to NLAYER - 1 (from depths
    // where the model has them) as the recursion takes them: a value of 0 or
    // less is 10.
    std::vector<real> RHO, THICK;
    // An evaluation of K abscissas (in double, exactly) whose states, K per
    // layer, begin at AT of FSTATES (single precision kernels) or DSTATES
    // (the dipole kernels): state j, from 1 to NLAYER - 2, is T before the
    // step over layer j, state 0 the result; then each layer's factor
    // e^(-2 lambda thickness), K per layer from layer 1, the same for any
    // model of the same thickness there.
    struct EVAL {
        int K = 0;
        bool DOUBLE = false;
        double LAMBDA[3] = {};
        std::size_t AT = 0;
    };
    std::vector<EVAL> EVALS;
    std::vector<float> FSTATES;
    std::vector<double> DSTATES;
    // A kernel ran, so the model's values of 0 or less were replaced by 10.
    bool TOUCHED = false;
    // What CALC_DC keeps: the geometry of the points (COMPLETE once the pass
    // got through all of them), their apparent resistivities and the last
    // point's coefficients.
    std::vector<real> GEOMETRY, RHOA;
    KnlCoef COEF;
    bool COMPLETE = false;
};

// The record the DC kernels keep in FWDREUSE: the passes in the order the
// run made them, and the bytes they hold.
class DCRECORD : public LAYERRECORD {
public:
    std::vector<DCPASSREC> PASSES;
    std::size_t BYTES = 0;
};
// The most a record holds: past it, evaluations are computed in full and
// kept no more.
constexpr std::size_t DCRECORDCAP = std::size_t(64) << 20;

// Models of fewer layers keep no record: the steps a derivative run could
// take from one are too few to pay for the run that makes it.
constexpr integer DCRECORDMINLAYERS = 4;

// What the calling thread's runs took from records: kernel evaluations
// started from a kept state, and passes taken whole; and evaluations of
// CALC_IP's second pass that took the first's factors. Tests read it to know
// that a record was used.
struct DCREUSECOUNTS {
    long RESUMED = 0, PASSES = 0, SHARED = 0;
};
// The calling thread's counts, from 0 at its start.
extern thread_local DCREUSECOUNTS DCREUSED;

// A pass of CALC_DC over KNLMODEL as the calling thread's FWDREUSE has it
// (no record: nothing happens). Recording, it adds a pass to the record
// (made on the first pass), which the kernels fill while the scope lives;
// with a record to read, it picks the kept pass nearest the model, and the
// kernels start each evaluation that the pass made with the same abscissas
// from its state below the deepest layer whose values differ.
class DCPASSSCOPE {
public:
    DCPASSSCOPE();
    ~DCPASSSCOPE();
    DCPASSSCOPE(const DCPASSSCOPE&) = delete;
    DCPASSSCOPE& operator=(const DCPASSSCOPE&) = delete;

    // The pass being kept, or nullptr.
    DCPASSREC* WRITE = nullptr;
    // The kept pass read, or nullptr, and the deepest layer whose values
    // differ from it (0: none does, the pass is the kept one's).
    const DCPASSREC* READ = nullptr;
    integer CHANGED = 0;

private:
    void use_record();
};

// CALC_IP's two passes of CALC_DC, over raised and over true resistivities,
// differ in resistivities alone: while the scope lives, the second takes each
// layer's exponential factors from the first's evaluations of the same
// abscissas (where neither writes nor reads a record).
class DCSHAREFACTORS {
public:
    DCSHAREFACTORS();
    ~DCSHAREFACTORS();
    DCSHAREFACTORS(const DCSHAREFACTORS&) = delete;
    DCSHAREFACTORS& operator=(const DCSHAREFACTORS&) = delete;
};

// T(lambda) of KNLMODEL by the layer recursion. A resistivity, thickness or
// depth of 0 or less is replaced by 10.0 in the model itself before it is used.
real RHOAP(const real& LAMBDA);
// Wenner: 2 T(lambda) - T(lambda / 2).
real WENKNL(const real& LAMBDA);
// Schlumberger with half potential spacing b: (c+ T(lambda/c-) - c- T(lambda/c+)) / (c+ - c-).
real SCHKNL2(const real& LAMBDA);
// Schlumberger for b = 0.1 s.
real SCHKNL(const real& LAMBDA);
// T(lambda) itself.
real ZMPKNL(const real& LAMBDA);
// Dipole-dipole: B1 T(A1 lambda) + B2 T(A2 lambda) - B3 T(A3 lambda).
real DIPKNL(const real& LAMBDA);
// Pole-dipole: B2 T(A2 lambda) - B3 T(A3 lambda).
real PDIKNL(const real& LAMBDA);

// Apparent resistivity from a kernel by the 34-point dipole filter, R the
// dipole length: sum of DIPFILT(k) kernel(1.467799^(k-1) / (4861.722 R)).
real GENCON(const real& R, KernelFn KERNEL);
// Polar dipole array at distance R: the 23-point filter over T.
real CONPOL(const real& R);
// Perpendicular array at distance R: the 21-point filter over T.
real CONEQU(const real& R);

}  // namespace qv
