#include "model/dc_kernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace qv {

thread_local KnlModel KNLMODEL;
thread_local KnlCoef KNLCOEF;

void RESET_DC_KERNELS() {
    KNLMODEL = KnlModel{};
    KNLCOEF = KnlCoef{};
}

namespace {

// Six points per decade: consecutive abscissas differ by 10^(1/6).
constexpr real DECADE_SIXTH = 1.467799f;

constexpr real DIPFILT[34] = {
    0.00023894f, 0.00011557f, 0.00017034f, 0.00024935f, 0.00036665f, 0.00053753f, 0.0007896f,
    0.0011584f,  0.0017008f,  0.0024959f,  0.003664f,   0.0053773f,  0.007893f,   0.011583f,
    0.016998f,   0.024934f,   0.036558f,   0.053507f,   0.078121f,   0.11319f,    0.16192f,
    0.22363f,    0.28821f,    0.30276f,    0.15523f,    -0.32026f,   -0.53557f,   0.51787f,
    -0.196f,     0.054394f,   -0.015747f,  0.0053941f,  -0.0021446f, 0.00066512f};
constexpr real POLFILT[23] = {-0.067f,   0.0376f,  -0.2274f, 0.2887f,  1.3257f,  5.3842f,
                              -11.3323f, 8.4438f,  -4.1097f, 1.8615f,  -0.9429f, 0.5471f,
                              -0.3551f,  0.2512f,  -0.1896f, 0.1499f,  -0.1221f, 0.102f,
                              -0.0871f,  0.0757f,  -0.0666f, 0.0594f,  -0.027f};
constexpr real EQUFILT[21] = {-0.0039f, 0.0225f,  0.0258f,  0.3955f,  1.3439f,  3.1104f,  -7.9613f,
                              6.1843f,  -3.0641f, 1.4121f,  -0.7324f, 0.4373f,  -0.2924f, 0.2127f,
                              -0.1646f, 0.1329f,  -0.1106f, 0.0942f,  -0.0816f, 0.0718f,  -0.0325f};

template <int N>
real short_filter(const real (&w)[N], real lambda, KernelFn kernel) {
    real sum = 0.0f;
    for (int k = 0; k < N; ++k) {
        sum += w[k] * kernel(lambda);
        lambda *= DECADE_SIXTH;
    }
    return sum;
}

}  // namespace

namespace {

// The thickness of layer j as the recursion takes it from the thicknesses, or
// depths, H (values of 0 or less already replaced).
inline real layer_thickness(const View1<real>& H, bool depths, integer j) {
    return !depths ? H(j) : j == 1 ? H(1) : H(j) - H(j - 1);
}

// What a run of the recursion does with a record: nothing, keeps its states
// and factors, or takes the factors of the layers whose thickness is the
// kept one's from it.
enum class Keep { NONE, STATES, FACTORS };

// The step over layers j from FROM up to 1, T holding the state below layer
// FROM. An evaluation's block of a record holds NLAYER - 1 states, K each
// (state j, 1 <= j <= NLAYER - 2, the one before the step over layer j;
// state 0 the result), then the NLAYER - 1 layers' factors e^E (layer j's
// at NLAYER - 1 + j - 1, K each; 0 where the step takes no exponential).
// Keep::STATES fills the block OUT; Keep::FACTORS takes layer j's factors
// from the block IN where SAME[j] says its thickness is the one they were
// kept for.
template <int K, typename F, Keep KEEP>
[[gnu::always_inline]] inline void recursion(const F (&lambda)[K], F (&T)[K], integer from,
                                             const View1<real> rho, const View1<real> h, bool depths,
                                             integer N, F* out, const F* in, const char* same) {
    F two_lambda[K];
    for (int k = 0; k < K; ++k) two_lambda[k] = 2 * lambda[k];
    const std::size_t layers = std::size_t(N - 1) * K;
    for (integer j = from; j >= 1; --j) {
        if constexpr (KEEP == Keep::STATES)
            if (j <= N - 2)
                for (int k = 0; k < K; ++k) out[std::size_t(j) * K + k] = T[k];
        const F r = rho(j);
        const F thick = layer_thickness(h, depths, j);
        const std::size_t at = layers + std::size_t(j - 1) * K;
        for (int k = 0; k < K; ++k) {
            const F E = -two_lambda[k] * thick;
            if (E <= -21) {
                T[k] = r;
            } else if (E > 21) {
                T[k] = -r;
            } else {
                // T <- r (1 - C q) / (1 + C q), C = (r - T) / (r + T), q = e^E,
                // with the two divisions folded into one. The same thickness
                // and abscissa give the same E, and so the kept factor.
                F q;
                if constexpr (KEEP == Keep::FACTORS)
                    q = same[j] ? in[at + k] : std::exp(E);
                else
                    q = std::exp(E);
                if constexpr (KEEP == Keep::STATES) out[at + k] = q;
                const F a = 1 + q, b = 1 - q;
                T[k] = r * (T[k] * a + r * b) / (r * a + T[k] * b);
            }
        }
    }
    if constexpr (KEEP == Keep::STATES)
        for (int k = 0; k < K; ++k) out[k] = T[k];
}

enum class Share { NONE, KEEP, TAKE };

// The calling thread's pass of CALC_DC as its record has it (DCPASSSCOPE).
struct PassReuse {
    DCRECORD* record = nullptr;
    DCPASSREC* write = nullptr;
    const DCPASSREC* read = nullptr;
    integer changed = 0;
    // The kept evaluation the next one is looked for at first: the pass
    // makes its evaluations in the order the kept one did, save where a
    // filter's walk stops a term earlier or later.
    std::size_t next = 0;
    // In a pass of CALC_DC; the model's values of 0 or less are replaced.
    bool inpass = false, checked = false;
    // Layer j's thickness is the kept pass's (index j, 1 to NLAYER - 1).
    std::vector<char> same;
    // What the pass does with the factors CALC_IP's passes share.
    Share share = Share::NONE;
};
thread_local PassReuse PASSREUSE;

// The factors of a CALC_IP run's first pass, for its second (DCSHAREFACTORS):
// each evaluation's abscissas and a block laid out as a record's. The
// buffers stay with the thread from run to run.
struct FactorShare {
    bool active = false, kept = false;
    int passes = 0;
    integer nlayer = 0;
    std::vector<real> thick;
    std::vector<DCPASSREC::EVAL> evals;
    std::vector<float> fblocks;
    std::vector<double> dblocks;
    std::vector<char> ones;
    std::size_t bytes = 0;
};
thread_local FactorShare SHARE;
// The most the shared factors hold: past it, the second pass computes the
// rest of its factors itself.
constexpr std::size_t SHARECAP = std::size_t(8) << 20;

// How many kept evaluations past the expected one a lookup tries.
constexpr std::size_t LOOKAHEAD = 64;

// Of the single and the double precision kernels' blocks, those of F.
template <typename F, typename S, typename D>
auto& blocks_of(S& singles, D& doubles) {
    if constexpr (std::is_same_v<F, double>)
        return doubles;
    else
        return singles;
}

template <int K, typename F>
bool same_abscissas(const DCPASSREC::EVAL& e, const F (&lambda)[K]) {
    if (e.K != K || e.DOUBLE != std::is_same_v<F, double>) return false;
    for (int k = 0; k < K; ++k)
        if (std::bit_cast<std::uint64_t>(e.LAMBDA[k]) != std::bit_cast<std::uint64_t>(double(lambda[k])))
            return false;
    return true;
}

// The kept evaluation of the same abscissas, or nullptr.
template <int K, typename F>
const DCPASSREC::EVAL* kept_evaluation(const std::vector<DCPASSREC::EVAL>& evals, std::size_t& next,
                                       const F (&lambda)[K]) {
    const std::size_t end = std::min(evals.size(), next + LOOKAHEAD);
    for (std::size_t i = next; i < end; ++i) {
        if (same_abscissas(evals[i], lambda)) {
            next = i + 1;
            return &evals[i];
        }
    }
    return nullptr;
}

DCPASSREC::EVAL evaluation_of(int K, bool dbl, const auto& lambda, std::size_t at) {
    DCPASSREC::EVAL e;
    e.K = K;
    e.DOUBLE = dbl;
    for (int k = 0; k < K; ++k) e.LAMBDA[k] = double(lambda[k]);
    e.AT = at;
    return e;
}

// The evaluation in full, T holding the bottom resistivity, its abscissas
// added to EVALS and its block (states and factors) to BLOCKS; false, with
// nothing done, when that would take BYTES past CAP.
template <int K, typename F>
bool keep_evaluation(std::vector<DCPASSREC::EVAL>& evals, std::vector<F>& blocks, std::size_t& bytes,
                     std::size_t cap, const F (&lambda)[K], F (&T)[K], const View1<real> rho,
                     const View1<real> h, bool depths, integer N) {
    const std::size_t n = 2 * std::size_t(N - 1) * K;
    const std::size_t more = sizeof(DCPASSREC::EVAL) + n * sizeof(F);
    if (bytes + more > cap) return false;
    bytes += more;
    evals.push_back(evaluation_of(K, std::is_same_v<F, double>, lambda, blocks.size()));
    blocks.resize(blocks.size() + n);
    recursion<K, F, Keep::STATES>(lambda, T, N - 1, rho, h, depths, N, blocks.data() + evals.back().AT,
                                  nullptr, nullptr);
    return true;
}

// T at K abscissas at once. The recursion is a chain of dependent divisions
// down the layers; running several chains side by side lets them overlap.
template <int K, typename F = real>
void transforms(const F (&lambda)[K], F (&T)[K]) {
    Array1<real>& P = *KNLMODEL.PAR;
    const integer N = KNLMODEL.NLAYER;
    if (N == 1) {
        for (int k = 0; k < K; ++k) T[k] = P(1);
        return;
    }
    const integer base = KNLMODEL.NPROP * N;
    // Every resistivity and thickness (or depth) takes part in the recursion,
    // so a value of 0 or less is replaced by 10 before any is used; after that
    // the loop only reads. Within a pass of CALC_DC, which changes no value
    // between its kernels' calls, once is enough.
    PassReuse& reuse = PASSREUSE;
    const View1<real> rho = View1<real>(P).first(N);
    const View1<real> h = View1<real>(P).part(base + 1, N - 1);  // thickness, or depth, of layer j
    if (!reuse.checked) {
        for (integer j = 1; j <= N; ++j)
            if (rho(j) <= 0.0f) rho(j) = 10.0f;
        for (integer j = 1; j <= N - 1; ++j)
            if (h(j) <= 0.0f) h(j) = 10.0f;
        reuse.checked = reuse.inpass;
    }
    const bool depths = KNLMODEL.LDEPTH;

    if (reuse.read != nullptr && reuse.changed <= N - 2) {
        // The layers below the changed one are the kept pass's: their steps
        // are the ones kept, for the same abscissas.
        if (const DCPASSREC::EVAL* e = kept_evaluation(reuse.read->EVALS, reuse.next, lambda)) {
            const F* const kept = blocks_of<F>(reuse.read->FSTATES, reuse.read->DSTATES).data() + e->AT;
            for (int k = 0; k < K; ++k) T[k] = kept[std::size_t(reuse.changed) * K + k];
            ++DCREUSED.RESUMED;
            recursion<K, F, Keep::FACTORS>(lambda, T, reuse.changed, rho, h, depths, N, nullptr, kept,
                                           reuse.same.data());
            return;
        }
    }
    for (int k = 0; k < K; ++k) T[k] = rho(N);
    if (reuse.write != nullptr) {
        DCPASSREC& p = *reuse.write;
        p.TOUCHED = true;
        if (keep_evaluation(p.EVALS, blocks_of<F>(p.FSTATES, p.DSTATES), reuse.record->BYTES, DCRECORDCAP,
                            lambda, T, rho, h, depths, N))
            return;
    }
    if (reuse.share == Share::KEEP) {
        FactorShare& share = SHARE;
        if (keep_evaluation(share.evals, blocks_of<F>(share.fblocks, share.dblocks), share.bytes, SHARECAP,
                            lambda, T, rho, h, depths, N))
            return;
    } else if (reuse.share == Share::TAKE) {
        FactorShare& share = SHARE;
        if (const DCPASSREC::EVAL* e = kept_evaluation(share.evals, reuse.next, lambda)) {
            ++DCREUSED.SHARED;
            recursion<K, F, Keep::FACTORS>(lambda, T, N - 1, rho, h, depths, N, nullptr,
                                           blocks_of<F>(share.fblocks, share.dblocks).data() + e->AT,
                                           share.ones.data());
            return;
        }
    }
    recursion<K, F, Keep::NONE>(lambda, T, N - 1, rho, h, depths, N, nullptr, nullptr, nullptr);
}

// KNLMODEL's values as the recursion takes them into P.
void take_model(DCPASSREC& p) {
    const integer N = KNLMODEL.NLAYER;
    const View1<real> par = View1<real>(*KNLMODEL.PAR);
    p.NLAYER = N;
    p.RHO.resize(std::size_t(N));
    for (integer j = 1; j <= N; ++j) {
        const real r = par(j);
        p.RHO[std::size_t(j - 1)] = r <= 0.0f ? 10.0f : r;
    }
    p.THICK.assign(std::size_t(std::max<integer>(N - 1, 0)), 0.0f);
    if (N < 2) return;
    Array1<real> h(N - 1);
    const integer base = KNLMODEL.NPROP * N;
    for (integer j = 1; j <= N - 1; ++j) {
        const real v = par(base + j);
        h(j) = v <= 0.0f ? 10.0f : v;
    }
    for (integer j = 1; j <= N - 1; ++j)
        p.THICK[std::size_t(j - 1)] = layer_thickness(View1<real>(h), KNLMODEL.LDEPTH, j);
}

// The deepest layer of Q whose values differ from P's: 0 when none does,
// NLAYER when the bottom one does (or the layer counts differ).
integer deepest_change(const DCPASSREC& P, const DCPASSREC& Q) {
    const integer N = Q.NLAYER;
    if (P.NLAYER != N || N < 1 || !SAMEBITS(P.RHO[std::size_t(N - 1)], Q.RHO[std::size_t(N - 1)])) return N;
    for (integer j = N - 1; j >= 1; --j) {
        const std::size_t i = std::size_t(j - 1);
        if (!SAMEBITS(P.RHO[i], Q.RHO[i]) || !SAMEBITS(P.THICK[i], Q.THICK[i])) return j;
    }
    return 0;
}

}  // namespace

thread_local DCREUSECOUNTS DCREUSED;

DCPASSSCOPE::DCPASSSCOPE() {
    PASSREUSE = PassReuse{};
    PASSREUSE.inpass = true;
    if (KNLMODEL.PAR == nullptr) return;
    use_record();
    FactorShare& share = SHARE;
    if (!share.active || WRITE != nullptr || READ != nullptr) return;
    // The pass of true resistivities takes the factors of the pass of raised
    // ones: the layers' thicknesses are the same.
    const integer N = KNLMODEL.NLAYER;
    if (share.passes == 0) {
        DCPASSREC now;
        take_model(now);
        share.nlayer = N;
        share.thick = now.THICK;
        share.ones.assign(std::size_t(std::max<integer>(N, 1)), 1);
        PASSREUSE.share = Share::KEEP;
    } else if (share.passes == 1 && share.kept && share.nlayer == N) {
        DCPASSREC now;
        take_model(now);
        if (SAMEBITS(std::span<const real>(now.THICK), std::span<const real>(share.thick)))
            PASSREUSE.share = Share::TAKE;
    }
}

void DCPASSSCOPE::use_record() {
    FWDREUSEREC* const fr = FWDREUSE;
    if (fr == nullptr) return;
    if (fr->RECORDING) {
        if (KNLMODEL.NLAYER < DCRECORDMINLAYERS) return;
        if (!fr->RECORD) fr->RECORD = std::make_unique<DCRECORD>();
        auto* record = dynamic_cast<DCRECORD*>(fr->RECORD.get());
        if (record == nullptr) return;
        DCPASSREC& p = record->PASSES.emplace_back();
        take_model(p);
        record->BYTES += sizeof(DCPASSREC) + p.RHO.size() * 2 * sizeof(real);
        WRITE = &p;
        PASSREUSE.record = record;
        PASSREUSE.write = &p;
        return;
    }
    const auto* record = dynamic_cast<const DCRECORD*>(fr->RECORD.get());
    if (record == nullptr || record->PASSES.empty()) return;
    DCPASSREC now;
    take_model(now);
    // The kept pass nearest this one: of CALC_IP's, the one of the same
    // resistivities, raised or true.
    integer best = now.NLAYER + 1;
    for (const DCPASSREC& p : record->PASSES) {
        const integer d = deepest_change(p, now);
        if (d < best) {
            best = d;
            READ = &p;
        }
    }
    if (READ == nullptr || best >= now.NLAYER) {
        READ = nullptr;
        return;
    }
    CHANGED = best;
    PASSREUSE.read = READ;
    PASSREUSE.changed = best;
    PASSREUSE.same.assign(std::size_t(now.NLAYER), 0);
    for (integer j = 1; j < now.NLAYER; ++j)
        PASSREUSE.same[std::size_t(j)] =
            SAMEBITS(READ->THICK[std::size_t(j - 1)], now.THICK[std::size_t(j - 1)]);
}

DCPASSSCOPE::~DCPASSSCOPE() {
    FactorShare& share = SHARE;
    if (share.active) {
        share.kept = share.kept || PASSREUSE.share == Share::KEEP;
        ++share.passes;
    }
    PASSREUSE = PassReuse{};
}

DCSHAREFACTORS::DCSHAREFACTORS() {
    FactorShare& share = SHARE;
    share.active = true;
    share.passes = 0;
    share.kept = false;
    share.bytes = 0;
    share.evals.clear();
    share.fblocks.clear();
    share.dblocks.clear();
}

DCSHAREFACTORS::~DCSHAREFACTORS() { SHARE.active = false; }

real RHOAP(const real& LAMBDA) {
    real T[1];
    transforms<1>({LAMBDA}, T);
    return T[0];
}

real WENKNL(const real& LAMBDA) {
    real T[2];
    transforms<2>({LAMBDA, LAMBDA / 2.0f}, T);
    return 2.0f * T[0] - T[1];
}

real SCHKNL2(const real& LAMBDA) {
    const real cp = KNLCOEF.CPLUS, cm = KNLCOEF.CMINUS;
    real T[2];
    transforms<2>({LAMBDA / cm, LAMBDA / cp}, T);
    return (cp * T[0] - cm * T[1]) / (cp - cm);
}

real SCHKNL(const real& LAMBDA) {
    real T[2];
    transforms<2>({1.111111f * LAMBDA, 0.90909094f * LAMBDA}, T);
    return 5.5f * T[0] - 4.5f * T[1];
}

real ZMPKNL(const real& LAMBDA) { return RHOAP(LAMBDA); }

// The dipole kernels are second and first differences of T whose weights grow
// as w^3 and w^2 while the result stays near the resistivities: single
// precision would lose about w^2 of its digits, percents of the apparent IP at
// separations of some tens. They difference in double and round once.
real DIPKNL(const real& LAMBDA) {
    const KnlCoef& c = KNLCOEF;
    const double l = LAMBDA;
    double T[3];
    transforms<3, double>({l * c.A1, l * c.A2, l * c.A3}, T);
    return real(c.B1 * T[0] + c.B2 * T[1] - c.B3 * T[2]);
}

real PDIKNL(const real& LAMBDA) {
    const KnlCoef& c = KNLCOEF;
    const double l = LAMBDA;
    double T[2];
    transforms<2, double>({l * c.A2, l * c.A3}, T);
    return real(c.B2 * T[0] - c.B3 * T[1]);
}

real GENCON(const real& R, KernelFn KERNEL) { return short_filter(DIPFILT, 1.0f / (4861.722f * R), KERNEL); }

real CONPOL(const real& R) { return short_filter(POLFILT, 1.0f / (1.60015f * R), RHOAP); }

real CONEQU(const real& R) { return short_filter(EQUFILT, 1.0f / (1.61559f * R), RHOAP); }

}  // namespace qv
