// The DC resistivity kernels: the resistivity transform T(lambda) of a layered
// model (the pole-pole kernel) and the array kernels built from it, with the
// short fixed filters of the dipole arrays. A kernel takes its abscissa and
// the run it belongs to (DCRUN): the model and the geometric coefficients of
// the current point, which the forward routine owning the run sets before it
// transforms, and the run's use of the inversion's record. A transform that
// takes a kernel of the abscissa alone gets a lambda holding the run by
// reference.
#pragma once

#include <cstddef>
#include <vector>

#include "lib/function_ref.h"
#include "lib/types.h"
#include "forward/filters.h"
#include "forward/forward_reuse.h"

namespace qv {

// The model a run evaluates. PAR is the sounding's own parameter array, not
// a copy: resistivities 1..NLAYER, IP values (NPROP 2), then the NLAYER - 1
// thicknesses, or depths of the layer bottoms when LDEPTH is true. Within a
// pass the kernels read the pass's own copy of its values (DCPASSWORK's
// LAYERS), and only the pass's owner writes PAR (DCPASSSCOPE).
struct KnlModel {
    integer NLAYER = 0;
    integer NPROP = 1;
    logical LDEPTH;
    Array1<real>* PAR = nullptr;
};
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

// The record the DC kernels keep in a run's FWDREUSEREC: the passes in the
// order the run made them, and the bytes they hold.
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

// What runs took from records: kernel evaluations started from a kept state,
// and passes taken whole; and evaluations of CALC_IP's second pass that took
// the first's factors. Tests read it to know that a record was used.
struct DCREUSECOUNTS {
    long RESUMED = 0, PASSES = 0, SHARED = 0;

    DCREUSECOUNTS& operator+=(const DCREUSECOUNTS& B) {
        RESUMED += B.RESUMED;
        PASSES += B.PASSES;
        SHARED += B.SHARED;
        return *this;
    }
};
// What the calling thread's runs took, from 0 at its start: each forward
// routine adds its run's counts (DCRUN.USED) when the run ends. A statistic
// for the tests; no kernel reads it.
extern thread_local DCREUSECOUNTS DCREUSED;

struct DCFACTORSHARE;

// How the pass of CALC_DC under way uses the run's record and CALC_IP's
// shared factors: set by DCPASSSCOPE for the pass, read by the kernels.
struct DCPASSREUSE {
    // The record kept and the pass being kept in it, or the kept pass read
    // and the deepest layer whose values differ from it (DCPASSSCOPE's).
    DCRECORD* RECORD = nullptr;
    DCPASSREC* WRITE = nullptr;
    const DCPASSREC* READ = nullptr;
    integer CHANGED = 0;
    // The kept evaluation the next one is looked for at first: the pass
    // makes its evaluations in the order the kept one did, save where a
    // filter's walk stops a term earlier or later.
    std::size_t NEXT = 0;
    // A kernel of the pass evaluated a model of two layers or more, and so
    // took its values of 0 or less as 10: the pass's end writes 10 in their
    // place in the sounding's model.
    bool EVALUATED = false;
    // Layer j's thickness is the kept pass's (index j, 1 to NLAYER - 1).
    std::vector<char> SAME;
    // What the pass does with the factors CALC_IP's passes share: nothing,
    // keeps them (the first pass) or takes them (the second).
    enum class SHAREUSE { NONE, KEEP, TAKE };
    SHAREUSE SHARE = SHAREUSE::NONE;
    // The factors kept or taken (the run's SHARE; in a pass split over
    // threads, the current point's part of them while they are kept).
    DCFACTORSHARE* SHARED = nullptr;
};

// CALC_IP's two passes of CALC_DC, over raised and over true resistivities,
// differ in resistivities alone: with ACTIVE set, the second takes each
// layer's exponential factors from the first's evaluations of the same
// abscissas (where neither writes nor reads a record). The first pass's
// abscissas and blocks laid out as a record's.
struct DCFACTORSHARE {
    bool ACTIVE = false, KEPT = false;
    int PASSES = 0;
    integer NLAYER = 0;
    std::vector<real> THICK;
    std::vector<DCPASSREC::EVAL> EVALS;
    std::vector<float> FBLOCKS;
    std::vector<double> DBLOCKS;
    std::vector<char> ONES;
    std::size_t BYTES = 0;
    // Of factors kept by a pass split over threads, where each point's
    // evaluations begin in EVALS (empty otherwise): the other pass, split
    // alike, looks for a point's evaluations from there.
    std::vector<std::size_t> POINTSTART;
};
// The most the shared factors hold: past it, the second pass computes the
// rest of its factors itself.
constexpr std::size_t DCSHARECAP = std::size_t(8) << 20;

// Lends SHARE the room its buffers had in the calling thread's last CALC_IP
// run, and takes it back, emptied, when the scope ends: the page faults of
// fresh memory would cost a run more than the sharing saves. No value is
// kept from run to run, only the buffers' capacity.
class DCSHAREROOM {
public:
    explicit DCSHAREROOM(DCFACTORSHARE& SHARE);
    ~DCSHAREROOM();
    DCSHAREROOM(const DCSHAREROOM&) = delete;
    DCSHAREROOM& operator=(const DCSHAREROOM&) = delete;

private:
    DCFACTORSHARE& share_;
};

// What the kernels of a pass of CALC_DC work in, on whichever thread runs
// them: the model's values, the current point's coefficients and the pass's
// use of the record and of CALC_IP's shared factors. A pass split over
// threads hands each helper a copy of the caller's, whole (DCSPLITPASS); the
// helper reads nothing else of the run, and no kernel writes the sounding.
struct DCPASSWORK {
    // The values the layer recursion takes, the pass's own (DCPASSSCOPE's):
    // resistivities and thicknesses (from depths where the model has them),
    // a value of 0 or less as 10; of a one-layer model its resistivity as
    // it is. nullptr outside a pass: a kernel called alone takes them from
    // KNLMODEL for the call.
    const DCPASSREC* LAYERS = nullptr;
    // The current point's coefficients: set by CALC_DC_PASS point by point.
    KnlCoef KNLCOEF;
    // How the pass under way uses the record, for the kernels.
    DCPASSREUSE PASSREUSE;
};

// One DC forward run's state: owned by the forward routine that makes the
// run (CALC_DC's, or CALC_IP's for both its passes) and passed by reference
// to the pass scope and to every kernel. Nothing of it outlives the run, and
// no other thread touches it: a helper of a pass split over threads works in
// a run of its own made from the pass's part.
struct DCRUN : DCPASSWORK {
    // The model the run evaluates: set by CALC_DC_PASS before each pass.
    KnlModel KNLMODEL;
    // The inversion's record the run keeps (REUSE->RECORDING) or reads;
    // nullptr: none.
    FWDREUSEREC* REUSE = nullptr;
    // CALC_IP's factors, shared by its two passes.
    DCFACTORSHARE SHARE;
    // What the run took from records, for DCREUSED.
    DCREUSECOUNTS USED;

    DCRUN() = default;
    // A helper's run in a pass split over threads: what the pass's kernels
    // work in, taken whole, and nothing of the run itself (no model to
    // write, no record, no shared factors, counts from 0).
    explicit DCRUN(const DCPASSWORK& PASS) : DCPASSWORK(PASS) {}
    // A run is never copied whole: a helper takes the pass's part alone.
    DCRUN(const DCRUN&) = delete;
    DCRUN& operator=(const DCRUN&) = delete;
};

// POINT(I, R) for I = 1..NPTS, point I's kernel evaluations on R, spread
// over THREADS threads (the calling thread among them), in a pass of
// CALC_DC under way on RUN (its DCPASSSCOPE in force) that reads no record.
// R is a run of the thread's own made from RUN's pass part (DCPASSWORK):
// it reads the pass's values of the model and writes nothing of RUN's. What
// the pass keeps (the record it writes, CALC_IP's shared factors) is kept
// point by point in parts and joined in the order of the points, so it is
// laid out as on one thread, within the same caps; RUN's coefficients and
// counts end as on one thread too. A point's evaluations compute alike on any thread, so
// the results are the same bits.
void DCSPLITPASS(DCRUN& RUN, integer NPTS, integer THREADS, FunctionRef<void(integer, DCRUN&)> POINT);

// A pass of CALC_DC over RUN's KNLMODEL, as RUN's REUSE has it (no record:
// nothing happens). Recording, it adds a pass to the record (made on the
// first pass), which the kernels fill while the scope lives; with a record
// to read, it picks the kept pass nearest the model, and the kernels start
// each evaluation that the pass made with the same abscissas from its state
// below the deepest layer whose values differ. It sets RUN's LAYERS (its
// own copy of the model's values) and PASSREUSE for its life. At its end,
// once a kernel evaluated the model, the model's resistivities, thicknesses
// or depths of 0 or less are 10 in KNLMODEL's PAR too, as the kernels took
// them: the repair is the forward routine's, kept in the sounding, and made
// on the thread that owns the run.
class DCPASSSCOPE {
public:
    explicit DCPASSSCOPE(DCRUN& RUN);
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
    DCRUN& run_;
    // The model's values as the recursion takes them (RUN's LAYERS).
    DCPASSREC layers_;
    void use_record();
};

// T(lambda) of RUN's model by the layer recursion: of the pass's LAYERS, or
// outside a pass of KNLMODEL. A resistivity, thickness or depth of 0 or less
// is taken as 10.0; the kernels change no value of the model (the pass's
// end keeps the repair in the sounding, DCPASSSCOPE).
real RHOAP(const real& LAMBDA, DCRUN& RUN);
// Wenner: 2 T(lambda) - T(lambda / 2).
real WENKNL(const real& LAMBDA, DCRUN& RUN);
// Schlumberger with half potential spacing b: (c+ T(lambda/c-) - c- T(lambda/c+)) / (c+ - c-).
real SCHKNL2(const real& LAMBDA, DCRUN& RUN);
// Schlumberger for b = 0.1 s.
real SCHKNL(const real& LAMBDA, DCRUN& RUN);
// T(lambda) itself.
real ZMPKNL(const real& LAMBDA, DCRUN& RUN);
// Dipole-dipole: B1 T(A1 lambda) + B2 T(A2 lambda) - B3 T(A3 lambda).
real DIPKNL(const real& LAMBDA, DCRUN& RUN);
// Pole-dipole: B2 T(A2 lambda) - B3 T(A3 lambda).
real PDIKNL(const real& LAMBDA, DCRUN& RUN);

// Apparent resistivity from a kernel by the 34-point dipole filter, R the
// dipole length: sum of DIPFILT(k) kernel(1.467799^(k-1) / (4861.722 R)).
// The kernel holds its run (a lambda over DIPKNL or PDIKNL).
real GENCON(const real& R, KernelFn KERNEL);
// Polar dipole array at distance R: the 23-point filter over T of RUN.
real CONPOL(const real& R, DCRUN& RUN);
// Perpendicular array at distance R: the 21-point filter over T of RUN.
real CONEQU(const real& R, DCRUN& RUN);

}  // namespace qv
