#include "forward/dc_kernels.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <utility>

#include "forward/run_split.h"

namespace qv {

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

template <int N, typename KERNEL>
real short_filter(const real (&w)[N], real lambda, const KERNEL& kernel) {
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
// FROM; RHO and THICK are the layers' resistivities and thicknesses, layer j
// at j - 1 (values of 0 or less already taken as 10). An evaluation's block
// of a record holds NLAYER - 1 states, K each (state j, 1 <= j <= NLAYER - 2,
// the one before the step over layer j; state 0 the result), then the
// NLAYER - 1 layers' factors e^E (layer j's at NLAYER - 1 + j - 1, K each; 0
// where the step takes no exponential).
// Keep::STATES fills the block OUT; Keep::FACTORS takes layer j's factors
// from the block IN where SAME[j] says its thickness is the one they were
// kept for.
template <int K, typename F, Keep KEEP>
[[gnu::always_inline]] inline void recursion(const F (&lambda)[K], F (&T)[K], integer from, const real* rho,
                                             const real* thick_of, integer N, F* out, const F* in,
                                             const char* same) {
    F two_lambda[K];
    for (int k = 0; k < K; ++k) two_lambda[k] = 2 * lambda[k];
    const std::size_t layers = std::size_t(N - 1) * K;
    for (integer j = from; j >= 1; --j) {
        if constexpr (KEEP == Keep::STATES)
            if (j <= N - 2)
                for (int k = 0; k < K; ++k) out[std::size_t(j) * K + k] = T[k];
        const F r = rho[j - 1];
        const F thick = thick_of[j - 1];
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
                     std::size_t cap, const F (&lambda)[K], F (&T)[K], const real* rho, const real* thick,
                     integer N) {
    const std::size_t n = 2 * std::size_t(N - 1) * K;
    const std::size_t more = sizeof(DCPASSREC::EVAL) + n * sizeof(F);
    if (bytes + more > cap) return false;
    bytes += more;
    evals.push_back(evaluation_of(K, std::is_same_v<F, double>, lambda, blocks.size()));
    blocks.resize(blocks.size() + n);
    recursion<K, F, Keep::STATES>(lambda, T, N - 1, rho, thick, N, blocks.data() + evals.back().AT, nullptr,
                                  nullptr);
    return true;
}

void kernel_layers(const KnlModel& KNLMODEL, DCPASSREC& p);

template <int K, typename F>
void transforms(DCRUN& run, const F (&lambda)[K], F (&T)[K]);

// T at K abscissas of a kernel called outside a pass: of the model's values
// taken for the call.
template <int K, typename F>
[[gnu::noinline]] void transforms_alone(DCRUN& run, const F (&lambda)[K], F (&T)[K]) {
    DCPASSREC layers;
    kernel_layers(run.KNLMODEL, layers);
    run.LAYERS = &layers;
    transforms<K, F>(run, lambda, T);
    run.LAYERS = nullptr;
}

// T at K abscissas at once. The recursion is a chain of dependent divisions
// down the layers; running several chains side by side lets them overlap.
// The values are the pass's own copy (RUN's LAYERS), read and never written:
// the threads of a pass split over threads share them.
template <int K, typename F = real>
void transforms(DCRUN& run, const F (&lambda)[K], F (&T)[K]) {
    if (run.LAYERS == nullptr) {
        transforms_alone(run, lambda, T);
        return;
    }
    const DCPASSREC& layers = *run.LAYERS;
    const integer N = layers.NLAYER;
    if (N == 1) {
        for (int k = 0; k < K; ++k) T[k] = layers.RHO[0];
        return;
    }
    DCPASSREUSE& reuse = run.PASSREUSE;
    reuse.EVALUATED = true;
    const real* const rho = layers.RHO.data();
    const real* const thick = layers.THICK.data();

    if (reuse.READ != nullptr && reuse.CHANGED <= N - 2) {
        // The layers below the changed one are the kept pass's: their steps
        // are the ones kept, for the same abscissas.
        if (const DCPASSREC::EVAL* e = kept_evaluation(reuse.READ->EVALS, reuse.NEXT, lambda)) {
            const F* const kept = blocks_of<F>(reuse.READ->FSTATES, reuse.READ->DSTATES).data() + e->AT;
            for (int k = 0; k < K; ++k) T[k] = kept[std::size_t(reuse.CHANGED) * K + k];
            ++run.USED.RESUMED;
            recursion<K, F, Keep::FACTORS>(lambda, T, reuse.CHANGED, rho, thick, N, nullptr, kept,
                                           reuse.SAME.data());
            return;
        }
    }
    for (int k = 0; k < K; ++k) T[k] = rho[N - 1];
    if (reuse.WRITE != nullptr) {
        DCPASSREC& p = *reuse.WRITE;
        p.TOUCHED = true;
        if (keep_evaluation(p.EVALS, blocks_of<F>(p.FSTATES, p.DSTATES), reuse.RECORD->BYTES, DCRECORDCAP,
                            lambda, T, rho, thick, N))
            return;
    }
    if (reuse.SHARE == DCPASSREUSE::SHAREUSE::KEEP) {
        DCFACTORSHARE& share = *reuse.SHARED;
        if (keep_evaluation(share.EVALS, blocks_of<F>(share.FBLOCKS, share.DBLOCKS), share.BYTES, DCSHARECAP,
                            lambda, T, rho, thick, N))
            return;
    } else if (reuse.SHARE == DCPASSREUSE::SHAREUSE::TAKE) {
        const DCFACTORSHARE& share = *reuse.SHARED;
        if (const DCPASSREC::EVAL* e = kept_evaluation(share.EVALS, reuse.NEXT, lambda)) {
            ++run.USED.SHARED;
            recursion<K, F, Keep::FACTORS>(lambda, T, N - 1, rho, thick, N, nullptr,
                                           blocks_of<F>(share.FBLOCKS, share.DBLOCKS).data() + e->AT,
                                           share.ONES.data());
            return;
        }
    }
    recursion<K, F, Keep::NONE>(lambda, T, N - 1, rho, thick, N, nullptr, nullptr, nullptr);
}

// The values of KNLMODEL, the model a run evaluates, as the recursion takes
// them into P (a value of 0 or less as 10).
void take_model(const KnlModel& KNLMODEL, DCPASSREC& p) {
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

// The values the kernels of a run read into P: as the recursion takes them,
// but a one-layer model's resistivity as it is (its transform is that value,
// whatever it is, and no recursion takes it).
void kernel_layers(const KnlModel& KNLMODEL, DCPASSREC& p) {
    take_model(KNLMODEL, p);
    if (KNLMODEL.NLAYER == 1) p.RHO[0] = (*KNLMODEL.PAR)(1);
}

// Writes 10 in place of the resistivities, thicknesses and depths of 0 or
// less of the model PAR holds (N layers, NPROP properties), as the kernels
// took them.
void keep_repair(Array1<real>& PAR, integer N, integer NPROP) {
    const integer base = NPROP * N;
    for (integer j = 1; j <= N; ++j)
        if (PAR(j) <= 0.0f) PAR(j) = 10.0f;
    for (integer j = 1; j <= N - 1; ++j)
        if (PAR(base + j) <= 0.0f) PAR(base + j) = 10.0f;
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

DCPASSSCOPE::DCPASSSCOPE(DCRUN& RUN) : run_(RUN) {
    DCPASSREUSE& reuse = run_.PASSREUSE;
    reuse = DCPASSREUSE{};
    run_.LAYERS = nullptr;
    const KnlModel& model = run_.KNLMODEL;
    if (model.PAR == nullptr) return;
    // The model does not change while the pass lasts: its values are taken
    // once, for every kernel on every thread of the pass.
    kernel_layers(model, layers_);
    run_.LAYERS = &layers_;
    use_record();
    DCFACTORSHARE& share = run_.SHARE;
    if (!share.ACTIVE || WRITE != nullptr || READ != nullptr) return;
    // The pass of true resistivities takes the factors of the pass of raised
    // ones: the layers' thicknesses are the same.
    const integer N = model.NLAYER;
    if (share.PASSES == 0) {
        share.NLAYER = N;
        share.THICK = layers_.THICK;
        share.ONES.assign(std::size_t(std::max<integer>(N, 1)), 1);
        reuse.SHARE = DCPASSREUSE::SHAREUSE::KEEP;
        reuse.SHARED = &share;
    } else if (share.PASSES == 1 && share.KEPT && share.NLAYER == N) {
        if (SAMEBITS(std::span<const real>(layers_.THICK), std::span<const real>(share.THICK))) {
            reuse.SHARE = DCPASSREUSE::SHAREUSE::TAKE;
            reuse.SHARED = &share;
        }
    }
}

void DCPASSSCOPE::use_record() {
    FWDREUSEREC* const fr = run_.REUSE;
    if (fr == nullptr) return;
    const KnlModel& model = run_.KNLMODEL;
    DCPASSREUSE& reuse = run_.PASSREUSE;
    if (fr->RECORDING) {
        if (model.NLAYER < DCRECORDMINLAYERS) return;
        if (!fr->RECORD) fr->RECORD = std::make_unique<DCRECORD>();
        auto* record = dynamic_cast<DCRECORD*>(fr->RECORD.get());
        if (record == nullptr) return;
        DCPASSREC& p = record->PASSES.emplace_back();
        take_model(model, p);
        record->BYTES += sizeof(DCPASSREC) + p.RHO.size() * 2 * sizeof(real);
        WRITE = &p;
        reuse.RECORD = record;
        reuse.WRITE = &p;
        return;
    }
    const auto* record = dynamic_cast<const DCRECORD*>(fr->RECORD.get());
    if (record == nullptr || record->PASSES.empty()) return;
    const DCPASSREC& now = layers_;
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
    reuse.READ = READ;
    reuse.CHANGED = best;
    reuse.SAME.assign(std::size_t(now.NLAYER), 0);
    for (integer j = 1; j < now.NLAYER; ++j)
        reuse.SAME[std::size_t(j)] = SAMEBITS(READ->THICK[std::size_t(j - 1)], now.THICK[std::size_t(j - 1)]);
}

DCPASSSCOPE::~DCPASSSCOPE() {
    DCFACTORSHARE& share = run_.SHARE;
    if (share.ACTIVE) {
        share.KEPT = share.KEPT || run_.PASSREUSE.SHARE == DCPASSREUSE::SHAREUSE::KEEP;
        ++share.PASSES;
    }
    const KnlModel& model = run_.KNLMODEL;
    if (run_.PASSREUSE.EVALUATED && model.PAR != nullptr) keep_repair(*model.PAR, model.NLAYER, model.NPROP);
    run_.PASSREUSE = DCPASSREUSE{};
    run_.LAYERS = nullptr;
}

namespace {

// The buffers of the calling thread's last CALC_IP run, empty.
struct ShareRoom {
    std::vector<DCPASSREC::EVAL> evals;
    std::vector<float> fblocks;
    std::vector<double> dblocks;
};
thread_local ShareRoom SHAREROOM;

}  // namespace

DCSHAREROOM::DCSHAREROOM(DCFACTORSHARE& SHARE) : share_(SHARE) {
    ShareRoom& room = SHAREROOM;
    share_.EVALS = std::move(room.evals);
    share_.FBLOCKS = std::move(room.fblocks);
    share_.DBLOCKS = std::move(room.dblocks);
    share_.EVALS.clear();
    share_.FBLOCKS.clear();
    share_.DBLOCKS.clear();
}

DCSHAREROOM::~DCSHAREROOM() {
    ShareRoom& room = SHAREROOM;
    share_.EVALS.clear();
    share_.FBLOCKS.clear();
    share_.DBLOCKS.clear();
    room.evals = std::move(share_.EVALS);
    room.fblocks = std::move(share_.FBLOCKS);
    room.dblocks = std::move(share_.DBLOCKS);
}

namespace {

// Appends the evaluations of FROM, their blocks from FROMF and FROMD, to
// EVALS and the blocks TOF and TOD, each evaluation while BYTES stays within
// CAP (as keep_evaluation counts them). False once one did not fit: the
// evaluations after it are computed in full where they are looked for.
bool join_part(const std::vector<DCPASSREC::EVAL>& FROM, const std::vector<float>& FROMF,
               const std::vector<double>& FROMD, integer N, std::vector<DCPASSREC::EVAL>& EVALS,
               std::vector<float>& TOF, std::vector<double>& TOD, std::size_t& BYTES, std::size_t CAP) {
    for (const DCPASSREC::EVAL& e : FROM) {
        const std::size_t n = 2 * std::size_t(N - 1) * std::size_t(e.K);
        const std::size_t more = sizeof(DCPASSREC::EVAL) + n * (e.DOUBLE ? sizeof(double) : sizeof(float));
        if (BYTES + more > CAP) return false;
        BYTES += more;
        DCPASSREC::EVAL kept = e;
        if (e.DOUBLE) {
            kept.AT = TOD.size();
            TOD.insert(TOD.end(), FROMD.begin() + std::ptrdiff_t(e.AT), FROMD.begin() + std::ptrdiff_t(e.AT + n));
        } else {
            kept.AT = TOF.size();
            TOF.insert(TOF.end(), FROMF.begin() + std::ptrdiff_t(e.AT), FROMF.begin() + std::ptrdiff_t(e.AT + n));
        }
        EVALS.push_back(kept);
    }
    return true;
}

// Room in EVALS, TOF and TOD for the parts' evaluations and blocks at once,
// so that joining them copies each block once. Without it the join grows
// them as it goes.
template <typename PARTS, typename GET>
void room_for(const PARTS& parts, GET get, std::vector<DCPASSREC::EVAL>& EVALS, std::vector<float>& TOF,
              std::vector<double>& TOD) {
    std::size_t e = EVALS.size(), f = TOF.size(), d = TOD.size();
    for (const auto& part : parts) {
        const auto [evals, singles, doubles] = get(part);
        e += evals.size();
        f += singles.size();
        d += doubles.size();
    }
    try {
        EVALS.reserve(e);
        TOF.reserve(f);
        TOD.reserve(d);
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace

void DCSPLITPASS(DCRUN& RUN, integer NPTS, integer THREADS, FunctionRef<void(integer, DCRUN&)> POINT) {
    DCPASSREUSE& reuse = RUN.PASSREUSE;
    const bool write = reuse.WRITE != nullptr;
    const bool keep = reuse.SHARE == DCPASSREUSE::SHAREUSE::KEEP;
    const bool take = reuse.SHARE == DCPASSREUSE::SHAREUSE::TAKE;
    const integer N = RUN.KNLMODEL.NLAYER;
    // Each point's part may hold twice its share of the room left: the
    // points of long spacings make more evaluations.
    std::vector<DCRECORD> parts;
    std::vector<DCFACTORSHARE> shares;
    try {
        if (write) {
            parts.resize(std::size_t(NPTS));
            const std::size_t left = DCRECORDCAP - std::min(DCRECORDCAP, reuse.RECORD->BYTES);
            for (DCRECORD& part : parts) {
                part.PASSES.resize(1);
                part.BYTES = DCRECORDCAP - std::min(DCRECORDCAP, 2 * (left / std::size_t(NPTS)));
            }
        }
        if (keep) {
            shares.resize(std::size_t(NPTS));
            const std::size_t left = DCSHARECAP - std::min(DCSHARECAP, reuse.SHARED->BYTES);
            for (DCFACTORSHARE& part : shares) part.BYTES = DCSHARECAP - std::min(DCSHARECAP, 2 * (left / std::size_t(NPTS)));
        }
    } catch (const std::bad_alloc&) {
        // Without room for the parts the pass runs on this thread.
        for (integer i = 1; i <= NPTS; ++i) POINT(i, RUN);
        return;
    }

    std::atomic<integer> next{1};
    std::mutex mu;
    KnlCoef last = RUN.KNLCOEF;
    bool evaluated = false;
    RUNSPLIT(THREADS, [&] {
        // Each thread's run: the pass's part of the caller's, read only but
        // for the point's coefficients and place in the kept factors, and
        // where its point's evaluations are kept.
        DCRUN own(static_cast<const DCPASSWORK&>(RUN));
        for (integer i = next++; i <= NPTS; i = next++) {
            const std::size_t k = std::size_t(i - 1);
            if (write) {
                own.PASSREUSE.RECORD = &parts[k];
                own.PASSREUSE.WRITE = &parts[k].PASSES[0];
            }
            if (keep) own.PASSREUSE.SHARED = &shares[k];
            if (take) own.PASSREUSE.NEXT = k < reuse.SHARED->POINTSTART.size() ? reuse.SHARED->POINTSTART[k] : 0;
            POINT(i, own);
            if (i == NPTS) last = own.KNLCOEF;
        }
        const std::lock_guard<std::mutex> lock(mu);
        RUN.USED += own.USED;
        evaluated = evaluated || own.PASSREUSE.EVALUATED;
    });
    reuse.EVALUATED = reuse.EVALUATED || evaluated;
    RUN.KNLCOEF = last;

    if (write) {
        DCPASSREC& p = *reuse.WRITE;
        for (const DCRECORD& part : parts) p.TOUCHED = p.TOUCHED || part.PASSES[0].TOUCHED;
        room_for(
            parts,
            [](const DCRECORD& part) {
                const DCPASSREC& q = part.PASSES[0];
                return std::tie(q.EVALS, q.FSTATES, q.DSTATES);
            },
            p.EVALS, p.FSTATES, p.DSTATES);
        for (const DCRECORD& part : parts) {
            const DCPASSREC& from = part.PASSES[0];
            if (!join_part(from.EVALS, from.FSTATES, from.DSTATES, N, p.EVALS, p.FSTATES, p.DSTATES,
                           reuse.RECORD->BYTES, DCRECORDCAP))
                break;
        }
    }
    if (keep) {
        DCFACTORSHARE& share = *reuse.SHARED;
        share.POINTSTART.clear();
        room_for(
            shares, [](const DCFACTORSHARE& part) { return std::tie(part.EVALS, part.FBLOCKS, part.DBLOCKS); },
            share.EVALS, share.FBLOCKS, share.DBLOCKS);
        for (const DCFACTORSHARE& part : shares) {
            share.POINTSTART.push_back(share.EVALS.size());
            if (!join_part(part.EVALS, part.FBLOCKS, part.DBLOCKS, N, share.EVALS, share.FBLOCKS, share.DBLOCKS,
                           share.BYTES, DCSHARECAP))
                break;
        }
        // The other pass looks for a point's evaluations where they begin,
        // or, past what was kept, not at all.
        share.POINTSTART.resize(std::size_t(NPTS), share.EVALS.size());
    }
}

real RHOAP(const real& LAMBDA, DCRUN& RUN) {
    real T[1];
    transforms<1>(RUN, {LAMBDA}, T);
    return T[0];
}

real WENKNL(const real& LAMBDA, DCRUN& RUN) {
    real T[2];
    transforms<2>(RUN, {LAMBDA, LAMBDA / 2.0f}, T);
    return 2.0f * T[0] - T[1];
}

real SCHKNL2(const real& LAMBDA, DCRUN& RUN) {
    const real cp = RUN.KNLCOEF.CPLUS, cm = RUN.KNLCOEF.CMINUS;
    real T[2];
    transforms<2>(RUN, {LAMBDA / cm, LAMBDA / cp}, T);
    return (cp * T[0] - cm * T[1]) / (cp - cm);
}

real SCHKNL(const real& LAMBDA, DCRUN& RUN) {
    real T[2];
    transforms<2>(RUN, {1.111111f * LAMBDA, 0.90909094f * LAMBDA}, T);
    return 5.5f * T[0] - 4.5f * T[1];
}

real ZMPKNL(const real& LAMBDA, DCRUN& RUN) { return RHOAP(LAMBDA, RUN); }

// The dipole kernels are second and first differences of T whose weights grow
// as w^3 and w^2 while the result stays near the resistivities: single
// precision would lose about w^2 of its digits, percents of the apparent IP at
// separations of some tens. They difference in double and round once.
real DIPKNL(const real& LAMBDA, DCRUN& RUN) {
    const KnlCoef& c = RUN.KNLCOEF;
    const double l = LAMBDA;
    double T[3];
    transforms<3, double>(RUN, {l * c.A1, l * c.A2, l * c.A3}, T);
    return real(c.B1 * T[0] + c.B2 * T[1] - c.B3 * T[2]);
}

real PDIKNL(const real& LAMBDA, DCRUN& RUN) {
    const KnlCoef& c = RUN.KNLCOEF;
    const double l = LAMBDA;
    double T[2];
    transforms<2, double>(RUN, {l * c.A2, l * c.A3}, T);
    return real(c.B2 * T[0] - c.B3 * T[1]);
}

real GENCON(const real& R, KernelFn KERNEL) { return short_filter(DIPFILT, 1.0f / (4861.722f * R), KERNEL); }

real CONPOL(const real& R, DCRUN& RUN) {
    return short_filter(POLFILT, 1.0f / (1.60015f * R), [&RUN](const real& l) { return RHOAP(l, RUN); });
}

real CONEQU(const real& R, DCRUN& RUN) {
    return short_filter(EQUFILT, 1.0f / (1.61559f * R), [&RUN](const real& l) { return RHOAP(l, RUN); });
}

}  // namespace qv
