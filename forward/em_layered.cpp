#include "forward/em_layered.h"

#include <cmath>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "lib/messages.h"
#include "forward/forward_reuse.h"
#include "sounding/record_shape.h"

namespace qv {

thread_local long long EMRECORDSTARTS = 0;
// The record's vectors may hold up to twice what they use while they grow:
// 32 MB used is at most 64 MB held.
std::size_t EMRECORDCAP = std::size_t(32) << 20;

// One layer of a recorded recursion: u(j), e(j) = exp(-P(j)) and the ratio
// PW / QW as the recursion met layer j, from the layers below it.
struct EMRECORDSTEP {
    double PR, PI, QR, QI;
    complex U, E;
};

// One kernel call: its abscissa X, the bottom layer N of its recursion (the
// cut-off of CALCQV), its steps for the layers 1..N (STEPS[FIRST] is layer
// 1; layer N holds u(N) only) and its results.
struct EMRECORDCALL {
    real X;
    integer N;
    std::size_t FIRST;
    complex U, W;
};

// One transform: the normalisation NFACTOR its thicknesses had and its kernel
// calls CALLS[FIRST .. FIRST + COUNT - 1], in the order made.
struct EMRECORDSEGMENT {
    real NFACTOR;
    std::size_t FIRST, COUNT;
};

// The record of a run of the unperturbed model: the layers it ran on (a
// derivative run compares its own with them once), and every recursion.
class EMLAYERRECORD : public LAYERRECORD {
public:
    EMLAYERRECORD();
    ~EMLAYERRECORD() override;
    EMLAYERRECORD(const EMLAYERRECORD&) = delete;
    EMLAYERRECORD& operator=(const EMLAYERRECORD&) = delete;

    integer NLAYEM = 0;
    std::vector<real> RELCOND, THICK;
    std::vector<EMRECORDSEGMENT> SEGMENTS;
    std::vector<EMRECORDCALL> CALLS;
    std::vector<EMRECORDSTEP> STEPS;
    bool FULL = false;  // the cap was reached: no more calls are recorded
    std::size_t CAP = EMRECORDCAP;  // bytes it may hold
    // A run whose readings went to the threads of a split keeps each
    // reading's calls in a part of its own; then the transforms, in the
    // order of the run, are the parts' segments MAP lists (part, segment).
    std::vector<std::unique_ptr<EMLAYERRECORD>> PARTS;
    std::vector<std::pair<const EMLAYERRECORD*, std::size_t>> MAP;
};

namespace {

// The storage of the records let go of, for the next ones: a record of
// megabytes made afresh each iteration would cost more in the system's work
// of giving memory pages than in the recording itself. Shared by the threads
// (a record split by reading is made in parts on one thread and let go of
// on another), a few records' worth.
struct EMRECORDROOM {
    std::vector<EMRECORDSEGMENT> SEGMENTS;
    std::vector<EMRECORDCALL> CALLS;
    std::vector<EMRECORDSTEP> STEPS;
};
constexpr std::size_t MOSTROOMS = 64;
std::mutex ROOMSMU;
std::vector<EMRECORDROOM>& rooms() {
    static std::vector<EMRECORDROOM> r;
    return r;
}

}  // namespace

EMLAYERRECORD::EMLAYERRECORD() {
    {
        const std::lock_guard<std::mutex> lock(ROOMSMU);
        std::vector<EMRECORDROOM>& r = rooms();
        if (!r.empty()) {
            SEGMENTS.swap(r.back().SEGMENTS);
            CALLS.swap(r.back().CALLS);
            STEPS.swap(r.back().STEPS);
            r.pop_back();
        }
    }
    SEGMENTS.clear();
    CALLS.clear();
    STEPS.clear();
}

EMLAYERRECORD::~EMLAYERRECORD() {
    if (STEPS.capacity() == 0) return;
    const std::lock_guard<std::mutex> lock(ROOMSMU);
    std::vector<EMRECORDROOM>& r = rooms();
    if (r.size() >= MOSTROOMS) return;
    try {
        r.emplace_back();
    } catch (const std::bad_alloc&) {
        return;
    }
    r.back().SEGMENTS.swap(SEGMENTS);
    r.back().CALLS.swap(CALLS);
    r.back().STEPS.swap(STEPS);
}

namespace {

// A layer more than 1e5 times more resistive than the top one is computed as
// 1e5 times: the recursion needs a non-zero wavenumber.
constexpr real MINRELCOND = 1e-5f;
// Decay (in nepers over the doubled thickness, or over the doubled height)
// beyond which a layer ends the recursion or a height factor is 0.
constexpr real CUTOFF = 21.0f;

// The recursion runs several hundred times per reading, and the library's
// complex square root and division guard against overflow and infinities at a
// cost that dominates it. These do the same in single precision with the
// squared modulus formed in double, which cannot overflow for any value a
// kernel meets.
inline complex csqrt(complex z) {
    const double a = z.real(), b = z.imag();
    const double r = std::sqrt(a * a + b * b);
    if (r == 0) return complex(0.0f, 0.0f);
    const double t = std::sqrt((r + std::fabs(a)) / 2);
    if (a >= 0) return complex(real(t), real(b / (2 * t)));
    return complex(real(std::fabs(b) / (2 * t)), real(std::copysign(t, b)));
}

inline complex cdiv(complex p, complex q) {
    const double c = q.real(), d = q.imag();
    const double m = c * c + d * d;
    return complex(real((p.real() * c + p.imag() * d) / m), real((p.imag() * c - p.real() * d) / m));
}

// exp(-p), as the library's complex exponential gives it for the finite
// arguments the recursion has.
inline complex cexpneg(complex p) {
    const real m = std::exp(-p.real());
    return complex(m * std::cos(p.imag()), -m * std::sin(p.imag()));
}

// Whether P(i) ends the recursion at layer i (CALCQV).
inline bool cuts(complex p) { return p.real() >= CUTOFF || p.real() <= -CUTOFF; }

// The ratio PW / QW of the recursion, from 1 at the bottom layer.
struct EMRATIO {
    double pr = 1, pi = 0, qr = 1, qi = 0;
};

// One layer of the recursion: the ratio at the top of layer j from the ratio
// below it, with U = u(j+1), u = u(j) and e = exp(-P(j)).
// W(j) = (u t + a) / (a t + u), a = u(j+1) W(j+1), t = tanh(P / 2) =
// (1 - e) / (1 + e) with e = exp(-P), which cannot overflow for Re P > 0;
// that is (S + e D) / (S - e D), S = a + u, D = a - u. W is carried as the
// ratio PW / QW, in double and kept within its range, so that the layers cost
// no division.
inline void layerstep(EMRATIO& r, complex U, complex u, complex e) {
    const double Ur = U.real(), Ui = U.imag(), ur = u.real(), ui = u.imag(), er = e.real(), ei = e.imag();
    const double ar = Ur * r.pr - Ui * r.pi, ai = Ur * r.pi + Ui * r.pr;  // U PW
    const double br = ur * r.qr - ui * r.qi, bi = ur * r.qi + ui * r.qr;  // u QW
    const double sr = ar + br, si = ai + bi, dr0 = ar - br, di0 = ai - bi;
    const double dr = er * dr0 - ei * di0, di = er * di0 + ei * dr0;
    r.pr = sr + dr;
    r.pi = si + di;
    r.qr = sr - dr;
    r.qi = si - di;
    RATIOINRANGE(r.pr, r.pi, r.qr, r.qi);
}

inline complex ratiovalue(const EMRATIO& r) {
    const double m = r.qr * r.qr + r.qi * r.qi;
    return complex(real((r.pr * r.qr + r.pi * r.qi) / m), real((r.pi * r.qr - r.pr * r.qi) / m));
}

// u(i) of CALCQV.
inline complex vertical(const EMRUNLAYERS& L, integer i, real X) { return csqrt(complex(X, 2.0f * L.RELCOND(i))); }

// The recursion from the bottom layer, CALCQV having filled layers 1..N;
// with REC its steps go into STEPS, layer j at STEPS[j - 1].
template <bool REC>
void recur_full(EMLAYERSTATE& E, integer N, complex& U, complex& W, EMRECORDSTEP* steps) {
    U = E.UVERT(N);
    if constexpr (REC) steps[N - 1].U = U;
    EMRATIO r;
    for (integer j = N - 1; j >= 1; --j) {
        const complex e = cexpneg(E.UTHICK(j));
        const complex u = E.UVERT(j);
        if constexpr (REC) steps[j - 1] = {r.pr, r.pi, r.qr, r.qi, u, e};
        layerstep(r, U, u, e);
        U = u;
    }
    W = ratiovalue(r);
}

// One recursion as a list of layers to go: layers J..1 with u(j) and
// e(j) = exp(-P(j)) in u[j - 1] and e[j - 1], or for the layers above TOP in
// the record's STEPS[j - 1]; the ratio R from the layers below them and
// Ub = u(J + 1). DONE: the results U and W are known already.
struct EMLANE {
    complex* u;
    complex* e;
    const EMRECORDSTEP* STEPS = nullptr;
    integer TOP = 0;
    integer J = 0;
    EMRATIO R;
    complex Ub, U, W;
    bool DONE = false;
};

// Lanes A and B (B may be nullptr) of N layers in the room of state E
// (EMALLOCATE made it large enough).
void lanes_in_room(EMLAYERSTATE& E, integer N, EMLANE& A, EMLANE* B) {
    const std::size_t n = std::size_t(N);
    A.u = E.LANEROOM.data();
    A.e = A.u + n;
    if (B == nullptr) return;
    B->u = A.e + n;
    B->e = B->u + n;
}

// The lane of the recursion at X from the bottom layer: CALCQV's wavenumbers
// and cut-off, the exponentials of the layers above it.
void lane_full(const EMLAYERSTATE& E, real X, EMLANE& L) {
    const EMRUNLAYERS& layers = E.LAYERS;
    const integer n = layers.NLAYEM;
    integer N = n;
    for (integer i = 1; i <= n; ++i) {
        const complex u = vertical(layers, i, X);
        L.u[i - 1] = u;
        if (i == n) break;
        const complex p = u * E.NTHICK(i);
        L.e[i - 1] = p;
        if (cuts(p)) {
            N = i;
            break;
        }
    }
    for (integer j = 1; j < N; ++j) L.e[j - 1] = cexpneg(L.e[j - 1]);
    L.J = N - 1;
    L.TOP = 0;
    L.R = EMRATIO();
    L.Ub = L.u[N - 1];
    L.DONE = false;
}

// The lane of the recursion at X taken from the record where the derivative
// run's own would compute the same: false when the record cannot give it (no
// call of this abscissa in this transform, changed layers on both sides of
// the record's cut-off, or a changed layer that cuts the recursion off
// itself).
bool lane_from_record(EMLAYERSTATE& E, real X, EMLANE& L) {
    const EMRECORDSEGMENT* seg = E.SEG;
    if (seg == nullptr || seg->COUNT == 0) return false;
    const EMLAYERRECORD& rec = *E.SEGREC;
    // The calls of a transform come in the order of the record's unless the
    // walk stops on one side at another term: look from where the last one
    // was found.
    const EMRECORDCALL* call = nullptr;
    for (std::size_t k = 0; k < seg->COUNT; ++k) {
        std::size_t at = E.HINT + k;
        if (at >= seg->COUNT) at -= seg->COUNT;
        const EMRECORDCALL& c = rec.CALLS[seg->FIRST + at];
        if (SAMEBITS(c.X, X)) {
            call = &c;
            E.HINT = at + 1 < seg->COUNT ? at + 1 : 0;
            break;
        }
    }
    if (call == nullptr) return false;
    const integer N = call->N, D = E.LAYERS.DEEPEST, T = E.LAYERS.SHALLOWEST;
    if (D == 0 || T > N) {
        // Every layer the recursion reaches is the record's.
        L.U = call->U;
        L.W = call->W;
        L.DONE = true;
        ++EMRECORDSTARTS;
        return true;
    }
    // A changed layer at or above the record's cut-off and one at or below
    // it: the recursion may now stop elsewhere.
    if (D >= N) return false;
    // The recursion goes on to the record's bottom layer as before: it
    // starts from the record's state below layer D, with the layers above
    // SHALLOWEST as the record has them.
    const EMRECORDSTEP* steps = &rec.STEPS[call->FIRST];
    for (integer j = D; j >= T; --j) {
        const complex u = vertical(E.LAYERS, j, X);
        const complex p = u * E.NTHICK(j);
        if (cuts(p)) return false;
        L.u[j - 1] = u;
        L.e[j - 1] = cexpneg(p);
    }
    L.STEPS = steps;
    L.TOP = T;
    const EMRECORDSTEP& below = steps[D - 1];
    L.R = EMRATIO{below.PR, below.PI, below.QR, below.QI};
    L.Ub = steps[D].U;
    L.J = D;
    L.DONE = false;
    ++EMRECORDSTARTS;
    return true;
}

// The lane of the recursion at X: from the record when it can give it.
void lane_at(EMLAYERSTATE& E, real X, EMLANE& L) {
    if (E.LAYERS.RECORDFROM != nullptr && lane_from_record(E, X, L)) return;
    lane_full(E, X, L);
}

inline void lane_step(EMLANE& L, integer j) {
    if (j < L.TOP) {
        const EMRECORDSTEP& s = L.STEPS[j - 1];
        layerstep(L.R, L.Ub, s.U, s.E);
        L.Ub = s.U;
        return;
    }
    layerstep(L.R, L.Ub, L.u[j - 1], L.e[j - 1]);
    L.Ub = L.u[j - 1];
}

inline void lane_end(EMLANE& L) {
    if (L.DONE) return;
    L.U = L.Ub;
    L.W = ratiovalue(L.R);
}

// Two lanes' recursions, a layer of each in turn: the two chains of
// dependent operations overlap in the processor.
void run_lanes(EMLANE& A, EMLANE& B) {
    integer ja = A.DONE ? 0 : A.J, jb = B.DONE ? 0 : B.J;
    for (; ja >= 1 && jb >= 1; --ja, --jb) {
        lane_step(A, ja);
        lane_step(B, jb);
    }
    for (; ja >= 1; --ja) lane_step(A, ja);
    for (; jb >= 1; --jb) lane_step(B, jb);
    lane_end(A);
    lane_end(B);
}

// The record's steps for a call with N layers, nullptr when it is full.
EMRECORDSTEP* record_call(EMLAYERRECORD& rec, real X, integer N) {
    if (rec.FULL || rec.SEGMENTS.empty()) return nullptr;
    const std::size_t bytes = (rec.STEPS.size() + std::size_t(N)) * sizeof(EMRECORDSTEP) +
                              (rec.CALLS.size() + 1) * sizeof(EMRECORDCALL);
    if (bytes > rec.CAP) {
        rec.FULL = true;
        return nullptr;
    }
    rec.CALLS.push_back({X, N, rec.STEPS.size(), complex(), complex()});
    ++rec.SEGMENTS.back().COUNT;
    rec.STEPS.resize(rec.STEPS.size() + std::size_t(N));
    return &rec.STEPS[rec.CALLS.back().FIRST];
}

}  // namespace

bool EMALLOCATE(integer N, EMRUNLAYERS& LAYERS) {
    try {
        LAYERS.RELCOND.allocate(N);
        LAYERS.THICK.allocate(N);
    } catch (const std::bad_alloc&) {
        LAYERS.RELCOND.deallocate();
        LAYERS.THICK.deallocate();
        return false;
    }
    return true;
}

bool EMALLOCATE(integer N, EMLAYERSTATE& EMLAYERS) {
    try {
        EMLAYERS.NTHICK.allocate(N);
        EMLAYERS.UVERT.allocate(N);
        EMLAYERS.UTHICK.allocate(N);
        EMLAYERS.LANEROOM.resize(4 * std::size_t(N));
    } catch (const std::bad_alloc&) {
        EMLAYERS.NTHICK.deallocate();
        EMLAYERS.UVERT.deallocate();
        EMLAYERS.UTHICK.deallocate();
        EMLAYERS.LANEROOM = std::vector<complex>();
        return false;
    }
    return true;
}

void EMSETLAYERS(View1<const real> PAR, integer NLAYER, integer NPROP, bool LDEPTH, bool LRESIST, real LSCALE,
                 EMRUNLAYERS& LAYERS) {
    EMRUNLAYERS& E = LAYERS;
    E.NLAYEM = NLAYER;
    const real p1 = PAR(1);
    for (integer i = 1; i <= NLAYER; ++i) {
        const real pi = PAR(i);
        // A resistivity of 0 would give an infinite ratio; like a negative
        // one it is taken as the most resistive layer allowed. A value that
        // is not a number stays so, and the synthetics show it.
        real r = LRESIST ? (pi > 0 ? p1 / pi : MINRELCOND) : pi / p1;
        if (r < MINRELCOND) r = MINRELCOND;
        E.RELCOND(i) = r;
    }
    const integer base = NPROP * NLAYER;
    for (integer i = 1; i <= NLAYER - 1; ++i) {
        real t = PAR(base + i);
        if (LDEPTH && i >= 2) t -= PAR(base + i - 1);
        E.THICK(i) = t * LSCALE;
    }
    if (NLAYER >= 1) E.THICK(NLAYER) = 0;
}

void EMNORMTHICK(real B, EMLAYERSTATE& EMLAYERS) {
    EMLAYERSTATE& E = EMLAYERS;
    const EMRUNLAYERS& layers = E.LAYERS;
    const real f = 2.0f * B / E.EMSPACING;
    for (integer i = 1; i <= layers.NLAYEM - 1; ++i) E.NTHICK(i) = f * layers.THICK(i);
    // The record's calls are grouped by transform, in the order the forward
    // routine makes them; the thicknesses below the changed layer are the
    // record's when the factor is.
    const std::size_t k = std::size_t(E.SEGMENT++);
    if (E.RECORDTO != nullptr) E.RECORDTO->SEGMENTS.push_back({f, E.RECORDTO->CALLS.size(), 0});
    if (layers.RECORDFROM != nullptr) {
        const EMLAYERRECORD& rec = *layers.RECORDFROM;
        const EMLAYERRECORD* in = &rec;
        std::size_t at = k;
        if (!rec.MAP.empty()) {
            in = k < rec.MAP.size() ? rec.MAP[k].first : nullptr;
            at = k < rec.MAP.size() ? rec.MAP[k].second : 0;
        }
        const bool kept = in != nullptr && at < in->SEGMENTS.size() && SAMEBITS(in->SEGMENTS[at].NFACTOR, f);
        E.SEG = kept ? &in->SEGMENTS[at] : nullptr;
        E.SEGREC = in;
        E.HINT = 0;
    }
}

bool EMLOOPPREP(real B, EMLAYERSTATE& EMLAYERS) {
    EMNORMTHICK(B, EMLAYERS);
    EMLAYERSTATE& E = EMLAYERS;
    const bool above = E.EMHEIGHT > 0;
    E.NHEIGHT = above ? 2.0f * B * E.EMHEIGHT / E.EMSPACING : 0.0f;
    return above;
}

void CALCQV(integer& N, const real& X, EMLAYERSTATE& EMLAYERS) {
    EMLAYERSTATE& E = EMLAYERS;
    const integer n = N;
    for (integer i = 1; i <= n; ++i) {
        const complex u = vertical(E.LAYERS, i, X);
        E.UVERT(i) = u;
        if (i == n) break;
        const complex p = u * E.NTHICK(i);
        E.UTHICK(i) = p;
        if (cuts(p)) {
            N = i;
            break;
        }
    }
}

void RECUR1(const real& X, complex& U, complex& W, EMLAYERSTATE& EMLAYERS) {
    EMLAYERSTATE& E = EMLAYERS;
    if (E.LAYERS.RECORDFROM != nullptr) {
        EMLANE L;
        lanes_in_room(E, E.LAYERS.NLAYEM, L, nullptr);
        if (lane_from_record(E, X, L)) {
            for (integer j = L.DONE ? 0 : L.J; j >= 1; --j) lane_step(L, j);
            lane_end(L);
            U = L.U;
            W = L.W;
            return;
        }
    }
    integer N = E.LAYERS.NLAYEM;
    CALCQV(N, X, E);
    EMRECORDSTEP* const steps = E.RECORDTO != nullptr ? record_call(*E.RECORDTO, X, N) : nullptr;
    if (steps == nullptr) {
        recur_full<false>(E, N, U, W, nullptr);
        return;
    }
    recur_full<true>(E, N, U, W, steps);
    EMRECORDCALL& c = E.RECORDTO->CALLS.back();
    c.U = U;
    c.W = W;
}

std::size_t EMRECORDCALLS(const LAYERRECORD* R) {
    const auto* rec = dynamic_cast<const EMLAYERRECORD*>(R);
    if (rec == nullptr) return 0;
    std::size_t n = rec->CALLS.size();
    for (const auto& part : rec->PARTS) n += part->CALLS.size();
    return n;
}

EMRECORDSPLIT::EMRECORDSPLIT(const EMRUNLAYERS& LAYERS, integer NPTS) {
    EMLAYERRECORD* const rec = LAYERS.RECORD;
    if (rec == nullptr || NPTS < 1 || !rec->SEGMENTS.empty()) return;
    try {
        PARTS.reserve(std::size_t(NPTS));
        // Each part may hold twice its reading's share of what the record
        // may: the readings of low frequencies reach more layers.
        for (integer i = 0; i < NPTS; ++i) {
            PARTS.push_back(std::make_unique<EMLAYERRECORD>());
            PARTS.back()->CAP = 2 * (rec->CAP / std::size_t(NPTS));
        }
    } catch (const std::bad_alloc&) {
        PARTS.clear();
        return;
    }
    RECORD = rec;
}

EMRECORDSPLIT::~EMRECORDSPLIT() { END(); }

void EMRECORDSPLIT::READING(integer I, EMLAYERSTATE& EMLAYERS) {
    if (RECORD != nullptr) EMLAYERS.RECORDTO = PARTS[std::size_t(I - 1)].get();
}

void EMRECORDSPLIT::END() {
    if (RECORD == nullptr) return;
    // Without room for the map the record holds nothing: its derivative
    // runs compute every call in full, to the same bits.
    try {
        std::vector<std::pair<const EMLAYERRECORD*, std::size_t>> map;
        for (const auto& part : PARTS)
            for (std::size_t k = 0; k < part->SEGMENTS.size(); ++k) map.emplace_back(part.get(), k);
        RECORD->MAP = std::move(map);
        RECORD->PARTS = std::move(PARTS);
    } catch (const std::bad_alloc&) {
        RECORD->FULL = true;
    }
    PARTS.clear();
    RECORD = nullptr;
}

void RECUR2(const real& X1, const real& X2, complex& U1, complex& W1, complex& U2, complex& W2,
            EMLAYERSTATE& EMLAYERS) {
    EMLAYERSTATE& E = EMLAYERS;
    // A record is written call by call, in the order of the calls.
    if (E.RECORDTO != nullptr) {
        RECUR1(X1, U1, W1, E);
        RECUR1(X2, U2, W2, E);
        return;
    }
    EMLANE A, B;
    lanes_in_room(E, E.LAYERS.NLAYEM, A, &B);
    lane_at(E, X1, A);
    lane_at(E, X2, B);
    run_lanes(A, B);
    U1 = A.U;
    W1 = A.W;
    U2 = B.U;
    W2 = B.W;
}

void EMRECORDBEGIN(FWDREUSEREC* REUSE, EMRUNLAYERS& LAYERS) {
    EMRUNLAYERS& E = LAYERS;
    E.RECORD = nullptr;
    E.RECORDFROM = nullptr;
    E.SHALLOWEST = E.DEEPEST = 0;
    FWDREUSEREC* const reuse = REUSE;
    if (reuse == nullptr) return;
    const integer n = E.NLAYEM;
    if (reuse->RECORDING) {
        auto rec = std::make_unique<EMLAYERRECORD>();
        rec->NLAYEM = n;
        rec->RELCOND.assign(E.RELCOND.data(), E.RELCOND.data() + n);
        rec->THICK.assign(E.THICK.data(), E.THICK.data() + n);
        E.RECORD = rec.get();
        reuse->RECORD = std::move(rec);
        return;
    }
    const auto* rec = dynamic_cast<const EMLAYERRECORD*>(reuse->RECORD.get());
    if (rec == nullptr || rec->NLAYEM != n) return;
    // The layers whose values (and so whose wavenumbers or thicknesses)
    // differ from the record's, compared bit for bit.
    for (integer i = 1; i <= n; ++i) {
        const std::size_t k = std::size_t(i - 1);
        if (SAMEBITS(E.RELCOND(i), rec->RELCOND[k]) && SAMEBITS(E.THICK(i), rec->THICK[k])) continue;
        if (E.SHALLOWEST == 0) E.SHALLOWEST = i;
        E.DEEPEST = i;
    }
    E.RECORDFROM = rec;
}

complex EMKDIFF(real LAMBDA, EMLAYERSTATE& EMLAYERS) {
    complex U, W;
    RECUR1(LAMBDA * LAMBDA, U, W, EMLAYERS);
    return cdiv(U * (W - 1.0f), (U + LAMBDA) * (U * W + LAMBDA));
}

complex EMREFL(real LAMBDA, EMLAYERSTATE& EMLAYERS) {
    complex U, W;
    RECUR1(LAMBDA * LAMBDA, U, W, EMLAYERS);
    const complex y = U * W;
    return cdiv(y - LAMBDA, y + LAMBDA);
}

void EMKDIFF2(real L1, real L2, complex& K1, complex& K2, EMLAYERSTATE& EMLAYERS) {
    complex U1, W1, U2, W2;
    RECUR2(L1 * L1, L2 * L2, U1, W1, U2, W2, EMLAYERS);
    K1 = cdiv(U1 * (W1 - 1.0f), (U1 + L1) * (U1 * W1 + L1));
    K2 = cdiv(U2 * (W2 - 1.0f), (U2 + L2) * (U2 * W2 + L2));
}

void EMREFL2(real L1, real L2, complex& R1, complex& R2, EMLAYERSTATE& EMLAYERS) {
    complex U1, W1, U2, W2;
    RECUR2(L1 * L1, L2 * L2, U1, W1, U2, W2, EMLAYERS);
    const complex y1 = U1 * W1, y2 = U2 * W2;
    R1 = cdiv(y1 - L1, y1 + L1);
    R2 = cdiv(y2 - L2, y2 + L2);
}

real EMHFAC(real LAMBDA, const EMLAYERSTATE& EMLAYERS) {
    const real h = EMLAYERS.NHEIGHT;
    if (h <= 0) return 1.0f;
    const real a = h * LAMBDA;
    if (a > CUTOFF) return 0.0f;
    return std::exp(-a);
}

bool FREQSYNTHOK(real V) { return std::fabs(V) <= 1e10f; }

void FREQFITDONE(CTRLHEAD& C, const FREQFIT& F) {
    if (F.N < 1) {
        const real v = F.NBAD > 0 ? 1e10f : 0.0f;
        C.RMSLOG = v;
        C.RMSPCT = v;
        return;
    }
    C.RMSLOG = real(std::sqrt(F.SUM / F.N));
    C.RMSPCT = FREQPERCENT(C.RMSLOG);
}

real FREQPERCENT(real RMS) {
    // Beyond 30 decades the percentage means nothing, but it must not be the
    // figure of an earlier run.
    return std::fabs(RMS) < 30.0f ? real(100.0 * (std::pow(10.0, double(RMS)) - 1.0)) : 1e10f;
}

void FREQREJECT(SOUNDING& S, integer C1, integer C2) {
    S.RMSLOG = 1e10f;
    S.RMSPCT = 1e10f;
    S.LSYNTH = false;
    for (integer c = C1; c <= C2; ++c)
        for (integer i = 1; i <= S.NPTS; ++i) S.SVOLT(i, c) = 1e20f;
}

bool FREQDEPTHSOK(const MODEL& M, bool LFLOOR) {
    if (!M.LDEPTH || M.NLAYER <= 2) return true;
    const integer base = M.NPROP * M.NLAYER;
    for (integer k = base + 1; k <= base + M.NLAYER - 2; ++k) {
        const real a = M.PAR(k), b = M.PAR(k + 1);
        if (LFLOOR && (a < 1e-15f || b < 1e-15f)) return false;
        if (!(b > a)) return false;
    }
    return true;
}

bool EMSTART(SOUNDING& S, bool LRESIST, bool LFLOOR, integer C1, integer C2, FWDREUSEREC* REUSE, EMRUNLAYERS& LAYERS,
             EMLAYERSTATE& EMLAYERS) {
    MODEL& M = S.M;
    if (M.NLAYER < 1 || S.NPTS < 1) return false;
    if (!FORWARDSHAPEOK(S, 3, 2)) {
        FREQREJECT(S, 1, 0);
        return false;
    }
    // Everything is normalised by the top layer.
    const real top = M.PAR(1);
    if (!FREQDEPTHSOK(M, LFLOOR) || !(top > 0 && std::isfinite(top))) {
        FREQREJECT(S, C1, C2);
        return false;
    }
    if (!EMALLOCATE(M.NLAYER, LAYERS) || !EMALLOCATE(M.NLAYER, EMLAYERS)) {
        WINMSG("Allocation error in CalcMaxMin");
        return false;
    }
    EMSETLAYERS(M.PAR, M.NLAYER, M.NPROP, M.LDEPTH, LRESIST, METERSPERUNIT(S), LAYERS);
    EMRECORDBEGIN(REUSE, LAYERS);
    EMLAYERS.RECORDTO = LAYERS.RECORD;
    return true;
}

void EMREADING(const SOUNDING& S, integer I, real& OMEGA, real& SPACING, real& HEIGHT, EMLAYERSTATE& EMLAYERS) {
    const real scale = METERSPERUNIT(S);
    OMEGA = EMTWOPI * S.TIME(I, 1);
    SPACING = S.TIME(I, 2) * scale;
    HEIGHT = S.TIME(I, 3) * scale;
    EMLAYERS.EMSPACING = SPACING;
    EMLAYERS.EMHEIGHT = HEIGHT;
}

}  // namespace qv
