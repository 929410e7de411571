#include "forward/tem_field.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <sys/mman.h>

#include "forward/em_layered.h"
#include "forward/filter_tables.h"
#include "forward/forward_reuse.h"
#include "forward/run_split.h"
#include "forward/tem_loops.h"
#include "forward/tem_halfspace.h"
#include "forward/tem_recursion.h"
#include "sounding/record_shape.h"

namespace qv {

std::atomic<long long> TEMFROMRECORD{0};

namespace {

using dcplx = std::complex<double>;

// Upper end of the frequency table: x = P4 R / (first thickness), where the
// skin depth of layer 1 is a tenth of the first layer. What the layers below
// add has decayed there by e^-20.5 on its way down and up; cut off at a
// seventh instead, the step it leaves (1e-6 of the field's peak) puts 2 % into
// the latest times over a resistive basement, where the time transform
// cancels some 1e4-fold.
constexpr double P4 = 10.2497;

// Relative size, against the largest term, of the filter terms at which a
// wavenumber transform ends. Late in the transient the time transform sums
// frequency-domain values some 1e4 times larger than its result, and the
// response can be a small difference of the half-space term and the layers'
// part besides: the field must be good to about 1e-6 of its peak for the
// response to keep 1 %, which is why the layers' part runs in double
// throughout.
constexpr double KERNEL_TOL = 1e-6;
// The lowest frequency of the table, times the latest time over tau. Below
// it the field takes its low-frequency form u^1.5 (c3 + c4 x + c5 x^2),
// x = sqrt u, through the lowest samples. That form holds only where the skin
// depth exceeds every depth of the model; at 1 / theta itself a loop whose
// latest time is early (a large loop, a conductive cover) is still far from
// it (15 % at 10 us for a 25 m loop over a conductor at 20 m). A hundredth of
// it lies where the transform's terms have fallen below 1e-5 of their peak.
constexpr double LOW_END = 1e-2;

constexpr double E_02 = 0.2;  // ln-spacing of the filters and of the time grid
constexpr double TWO_OVER_PI = 0.6366197723675814;
constexpr double PI = 3.141592653589793;

inline dcplx cdivide(dcplx p, dcplx q) {
    const double c = q.real(), d = q.imag();
    const double m = 1 / (c * c + d * d);
    return dcplx((p.real() * c + p.imag() * d) * m, (p.imag() * c - p.real() * d) * m);
}

using temrec::ChangedLayers;
using temrec::KEPTHEAD;
using temrec::KEPTPERLAYER;
using temrec::surface_wavenumber;

double difference_of(double lambda, const TemSurface& SURFACE) {
    const dcplx &P = SURFACE.P, &Q = SURFACE.Q, &u1 = SURFACE.U1;
    return cdivide(P - u1 * Q, (lambda + u1) * (lambda * Q + P)).real();
}

// Re[1/(lambda + u1) - 1/(lambda + Y)], formed without its cancellation, for
// LAYERS, in the calling thread's room WORK.
double layered_difference(const TemLayers& LAYERS, TemScratch& WORK, double lambda) {
    return difference_of(lambda, TEMRECUR(lambda, LAYERS, WORK));
}

// The recursions of an iteration's unperturbed model for its derivative
// runs: per frequency of the table and kernel position of lagged_fields,
// the kernel value, the layers run over and the state below each of them.
// It holds for a run whose layer 1, loop radii and time grid are the
// record's (so are its frequencies and wavenumbers); the layers below the
// deepest that differs from the record's are taken from it.
// A record holds at most this many doubles (64 MB); the evaluations past it
// are computed in full by the derivative runs.
constexpr std::size_t RECORDROOM = std::size_t(8) << 20;

struct FreeRoom {
    void operator()(double* p) const { std::free(p); }
};
using RecordRoom = std::unique_ptr<double, FreeRoom>;

struct TemRecord final : LAYERRECORD {
    // What it was made on.
    TemLayers LAYERS;
    TemTable TABLE;
    // Entry of frequency i and position p at AT[(i - KLOW) SIZE + p] in
    // STATES (-1: none): value, count nb, then KEPTPERLAYER nb doubles. Each
    // block of frequencies writes its own part of the ROOM doubles, in
    // proportion to its count of frequencies; pages not written are never
    // touched.
    std::size_t SIZE = 0;
    std::vector<std::int64_t> AT;
    RecordRoom STATES;
    std::size_t ROOM = 0;
    // Per frequency i, at i - KLOW: the most layers a kept recursion of it
    // ran over (-1 where one of its kernel values is not kept), and its
    // fields for the NR radii (at (i - KLOW) NR + r). A model that differs
    // from the record only below those layers has every kernel value of the
    // frequency that the record has, so its filter sums take the same terms
    // and its fields are the record's.
    std::vector<integer> DEEPEST;
    std::vector<double> FIELDS;

    ~TemRecord() override;
};

// Whether a run of LAYERS on TABLE reads the frequencies and wavenumbers of
// the record REC: its count of layers and every part of its table but the
// range of u (which follows from them and the first layer's thickness) are
// the record's.
bool record_holds(const TemRecord& rec, const TemLayers& LAYERS, const TemTable& TABLE) {
    return rec.LAYERS.NLK == LAYERS.NLK && rec.TABLE.NR == TABLE.NR && rec.TABLE.KLOW == TABLE.KLOW &&
           rec.TABLE.KHIGH == TABLE.KHIGH && rec.TABLE.COIL == TABLE.COIL && SAMEBITS(rec.TABLE.RHO1, TABLE.RHO1) &&
           SAMEBITS(rec.TABLE.RK, TABLE.RK) && SAMEBITS(rec.TABLE.THETA0, TABLE.THETA0);
}

// The layers of LAYERS (from 0) whose conductivity or thickness differs from
// those of the record REC.
ChangedLayers changed_layers(const TemRecord& rec, const TemLayers& LAYERS) {
    ChangedLayers c;
    c.JD = -1;
    const integer n = rec.LAYERS.NLK;
    for (integer i = 1; i <= n; ++i) {
        const bool differs = !SAMEBITS(rec.LAYERS.SIGR(i), LAYERS.SIGR(i)) ||
                             (i < n && !SAMEBITS(rec.LAYERS.THK(i), LAYERS.THK(i)));
        if (!differs) continue;
        if (c.JD < 0) c.JS = i - 1;
        c.JD = i - 1;
    }
    return c;
}

// The room of the last record given up, for the next one made, whichever
// threads give it up and take it: the pages a record writes are mapped on
// first writing, which costs a page fault each, more than the recording
// itself. A plain pointer, so that a record given up as the program ends
// never finds it gone; a second room given up while one waits is freed.
std::atomic<double*> SPAREROOM{nullptr};

TemRecord::~TemRecord() {
    double* room = STATES.release();
    double* none = nullptr;
    if (room && !SPAREROOM.compare_exchange_strong(none, room)) std::free(room);
}

// A record's room, not written here: only the pages a record fills are
// mapped, and they are asked for as huge pages (2 MB) where the system has
// them, one fault each instead of 512. The spare room where there is one.
RecordRoom new_room() {
    if (double* spare = SPAREROOM.exchange(nullptr)) return RecordRoom(spare);
    constexpr std::size_t bytes = RECORDROOM * sizeof(double), huge = std::size_t(2) << 20;
    void* p = nullptr;
    if (posix_memalign(&p, huge, bytes) != 0) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    (void)madvise(p, bytes, MADV_HUGEPAGE);
#endif
    return RecordRoom(static_cast<double*>(p));
}

// What a run does with a record: keeps its recursions in KEEP, takes them
// from FROM for a model whose layers differ from the record's in C only, or
// neither. The same for every thread of a split.
struct RecordUse {
    TemRecord* KEEP = nullptr;
    const TemRecord* FROM = nullptr;
    ChangedLayers C;
};

// A block of frequencies' way through a record: the frequency I it is at,
// where the next entry it keeps goes in the record's room and the end of
// the block's part of it; the most layers a kept recursion of frequency I
// ran over so far (-1 once one of its kernel values found no room); and
// what the block took from a record (kernel evaluations and whole
// frequencies), for TEMFROMRECORD.
struct RecordCursor {
    integer I = 0;
    std::size_t USED = 0, END = 0;
    integer DEEPEST = 0;
    long long TAKEN = 0;
};

// The kernel difference at LAMBDA, position P of frequency CURSOR.I, times
// SCALE, for LAYERS in the calling thread's room WORK, kept in or taken from
// the record as USE says.
double reused_difference(const TemLayers& LAYERS, TemScratch& WORK, double lambda, const RecordUse& USE,
                         RecordCursor& CURSOR, std::size_t p, double scale) {
    if (USE.KEEP) {
        TemRecord& rec = *USE.KEEP;
        const std::size_t need = KEPTHEAD + KEPTPERLAYER * std::size_t(LAYERS.NLK);
        if (CURSOR.USED + need > CURSOR.END) {
            CURSOR.DEEPEST = -1;
            return scale * layered_difference(LAYERS, WORK, lambda);
        }
        double* e = rec.STATES.get() + CURSOR.USED;
        const TemSurface SURFACE = surface_wavenumber<true, false>(LAYERS, WORK, lambda, e, nullptr, {});
        if (CURSOR.DEEPEST >= 0) CURSOR.DEEPEST = std::max(CURSOR.DEEPEST, SURFACE.NB);
        const double v = scale * difference_of(lambda, SURFACE);
        e[0] = v;
        rec.AT[std::size_t(CURSOR.I - rec.TABLE.KLOW) * rec.SIZE + p] = std::int64_t(CURSOR.USED);
        CURSOR.USED += KEPTHEAD + KEPTPERLAYER * std::size_t(SURFACE.NB);
        return v;
    }
    const TemRecord& rec = *USE.FROM;
    const std::int64_t at = rec.AT[std::size_t(CURSOR.I - rec.TABLE.KLOW) * rec.SIZE + p];
    if (at < 0) return scale * layered_difference(LAYERS, WORK, lambda);
    const double* e = rec.STATES.get() + at;
    const integer nb = integer(e[1]);
    // The layers the recursion ran over are the record's: so is its value.
    if (USE.C.JD < 0 || USE.C.JS >= nb) {
        ++CURSOR.TAKEN;
        return e[0];
    }
    // The lowest layer changed: whether it hides the ones below may change.
    if (USE.C.JD >= nb - 1) return scale * layered_difference(LAYERS, WORK, lambda);
    ++CURSOR.TAKEN;
    return scale * difference_of(lambda, surface_wavenumber<false, true>(LAYERS, WORK, lambda, nullptr, e, USE.C));
}

// A filter of the transforms: weights times 1e20 and the abscissa origin A,
// abscissa of index i exp(0.2 i - A) / r.
struct TransformFilter {
    const real* w;
    integer n;
    double origin;
};
const TransformFilter J1_FILTER{HANKELWT + NHANKELWT, NHANKELWT, HANKEL_ORIGIN};
const TransformFilter J1SQ_FILTER{FILT441WT, NFILT441WT, FILT441_ORIGIN};

// The sum of weight(i) f(lambda_i) in double (the transform is 1e-20 / r
// times it), from the index whose abscissa is nearest 1 / r outwards both
// ways; a side ends after three consecutive terms below KERNEL_TOL times the
// largest term.
template <typename F>
double filter_sum(const TransformFilter& t, F f, double r) {
    const integer L = integer(5 * t.origin + 0.5);
    const double l0 = std::exp(E_02 * L - t.origin) / r;
    const double up = std::exp(E_02), down = std::exp(-E_02);
    double sum = double(t.w[L - 1]) * f(l0);
    double amax = std::fabs(sum);
    auto side = [&](integer step, double ratio) {
        double lambda = l0;
        integer small = 0;
        for (integer i = L + step; i >= 1 && i <= t.n; i += step) {
            lambda *= ratio;
            const double term = double(t.w[i - 1]) * f(lambda);
            sum += term;
            amax = std::max(amax, std::fabs(term));
            small = std::fabs(term) <= KERNEL_TOL * amax ? small + 1 : 0;
            if (small == 3 && std::abs(i - L) > 5) break;
        }
    };
    side(1, up);
    side(-1, down);
    return sum;
}

// Thicknesses of LAYERS in skin depths of layer 1 at frequency argument u of
// TABLE (s = sqrt u, its loop radius in skin depths), into the room WORK.
void prepare_frequency(const TemLayers& LAYERS, const TemTable& TABLE, TemScratch& WORK, double s) {
    for (integer i = 1; i <= LAYERS.NLK - 1; ++i) WORK.NTHK(i) = LAYERS.THK(i) * s / TABLE.RK;
}

// The frequency-domain fields of the layers below the half-space of layer 1,
// in double: the central-loop form (J1 transform of lambda^2 times the
// difference) and the coincident form (J1^2 transform of lambda times it).
double wire_field(const TemLayers& LAYERS, const TemTable& TABLE, TemScratch& WORK, double u) {
    const double s = std::sqrt(u);
    prepare_frequency(LAYERS, TABLE, WORK, s);
    auto kernel = [&LAYERS, &WORK](double l) { return l * l * layered_difference(LAYERS, WORK, l); };
    return -2 * u * 1e-20 / s * filter_sum(J1_FILTER, kernel, s);
}

double coil_field(const TemLayers& LAYERS, const TemTable& TABLE, TemScratch& WORK, double u) {
    const double s = std::sqrt(u);
    prepare_frequency(LAYERS, TABLE, WORK, s);
    auto kernel = [&LAYERS, &WORK](double l) { return l * layered_difference(LAYERS, WORK, l); };
    return -1e-20 * filter_sum(J1SQ_FILTER, kernel, s);
}

// The lowest filter index lagged_fields reads: its first radius's index 1
// less the most radii a run has, less one.
constexpr integer GRIDLOW = 1 - MAXRADII;

// exp(0.2 q - A) of the filter of the coincident loop (COIL) or of the
// others, for q = GRIDLOW .. its length (at q - GRIDLOW): the abscissae of
// lagged_fields at unit loop radius, the same bits as each exponential made
// where it is needed, once for every run instead of once per kernel value.
const std::vector<double>& filter_grid(bool coil) {
    static const auto make = [](const TransformFilter& t) {
        std::vector<double> g;
        for (integer q = GRIDLOW; q <= t.n; ++q) g.push_back(std::exp(E_02 * q - t.origin));
        return g;
    };
    static const std::vector<double> wire = make(J1_FILTER), coils = make(J1SQ_FILTER);
    return coil ? coils : wire;
}

// The fields of one frequency for TABLE's radii RK e^(0.2 m), m = 0..NR-1,
// at once, into field[m STRIDE]. The loop radius in skin depths is
// s0 e^(0.2 m), so filter index i of radius m reads the kernel at the
// abscissa of index i - m of the first radius: each kernel value is computed
// once for all radii, and a run of radii costs little more than one. S0 is
// the first radius in skin depths; the thicknesses in skin depths must be
// prepared for it. Each radius's sum walks outwards from its own middle as
// filter_sum does. LAYERS in the calling thread's room WORK, with the
// record USE at CURSOR.
void lagged_fields(const TemLayers& LAYERS, const TemTable& TABLE, TemScratch& WORK, const RecordUse& USE,
                   RecordCursor& CURSOR, double s0, double* field, std::size_t stride) {
    const integer NR = TABLE.NR;
    const bool coil = TABLE.COIL;
    const TransformFilter& t = coil ? J1SQ_FILTER : J1_FILTER;
    // Kernel of index q (1 - (NR - 1) .. t.n) of radius R0 at position q + NR - 2.
    const std::size_t size = std::size_t(t.n + NR - 1);
    std::vector<double>& value = WORK.VALUE;
    std::vector<char>& done = WORK.DONE;
    value.resize(size);
    done.assign(size, 0);
    const bool plain = !USE.KEEP && !USE.FROM;
    const integer qlow = 1 - (NR - 1), qhigh = t.n;
    const std::vector<double>& grid = filter_grid(coil);
    auto abscissa = [&](integer q) { return grid[std::size_t(q - GRIDLOW)] / s0; };
    // A value the walk needs is computed with the next one its side will
    // need, two recursions side by side; the walk past the end of a side
    // costs one value it does not use.
    auto kernel = [&](integer q, integer step) {
        const std::size_t p = std::size_t(q + NR - 2);
        if (!done[p]) {
            const integer q2 = q + step;
            const std::size_t p2 = std::size_t(q2 + NR - 2);
            if (plain && q2 >= qlow && q2 <= qhigh && !done[p2]) {
                const double l[2] = {abscissa(q), abscissa(q2)};
                const std::array<TemSurface, 2> SURFACE = TEMRECUR2(l, LAYERS, WORK);
                value[p] = (coil ? l[0] : l[0] * l[0]) * difference_of(l[0], SURFACE[0]);
                value[p2] = (coil ? l[1] : l[1] * l[1]) * difference_of(l[1], SURFACE[1]);
                done[p2] = 1;
            } else {
                const double l = abscissa(q);
                const double scale = coil ? l : l * l;
                value[p] = plain ? scale * layered_difference(LAYERS, WORK, l)
                                 : reused_difference(LAYERS, WORK, l, USE, CURSOR, p, scale);
            }
            done[p] = 1;
        }
        return value[p];
    };
    const integer L = integer(5 * t.origin + 0.5);
    for (integer m = 0; m < NR; ++m) {
        double sum = double(t.w[L - 1]) * kernel(L - m, 1);
        double amax = std::fabs(sum);
        for (integer step : {1, -1}) {
            integer small = 0;
            for (integer i = L + step; i >= 1 && i <= t.n; i += step) {
                const double term = double(t.w[i - 1]) * kernel(i - m, step);
                sum += term;
                amax = std::max(amax, std::fabs(term));
                small = std::fabs(term) <= KERNEL_TOL * amax ? small + 1 : 0;
                if (small == 3 && std::abs(i - L) > 5) break;
            }
        }
        const double s = s0 * std::exp(E_02 * m);
        field[std::size_t(m) * stride] = coil ? -1e-20 * sum : -2 * s * 1e-20 * sum;
    }
}

// Whether a TEMFRW call has left its layers in TEMKERNEL, and its own room
// fits them.
bool layers_ready(const TemKernelState& TEMKERNEL) {
    const TemLayers& LAYERS = TEMKERNEL.LAYERS;
    const TemScratch& WORK = TEMKERNEL.WORK;
    return LAYERS.NLK >= 1 && LAYERS.SIGR.size() >= LAYERS.NLK && LAYERS.THK.size() >= LAYERS.NLK &&
           WORK.NTHK.size() >= LAYERS.NLK && integer(WORK.UWORK.size()) >= LAYERS.NLK;
}

// The record a run of LAYERS on TABLE keeps, begun here when the inversion
// asks it to keep one (REUSE->RECORDING), or else reads: the inversion's
// record when the run is one it holds for.
RecordUse record_use(FWDREUSEREC* REUSE, const TemLayers& LAYERS, const TemTable& TABLE) {
    RecordUse USE;
    if (!REUSE || TABLE.KHIGH < TABLE.KLOW) return USE;
    if (REUSE->RECORDING) {
        auto rec = std::make_unique<TemRecord>();
        rec->TABLE = TABLE;
        rec->SIZE = std::size_t((TABLE.COIL ? J1SQ_FILTER : J1_FILTER).n + TABLE.NR - 1);
        const std::size_t nfreq = std::size_t(TABLE.KHIGH - TABLE.KLOW + 1);
        try {
            rec->LAYERS = LAYERS;
            rec->AT.assign(nfreq * rec->SIZE, -1);
            rec->DEEPEST.assign(nfreq, -1);
            rec->FIELDS.assign(nfreq * std::size_t(TABLE.NR), 0.0);
            rec->STATES = new_room();
            rec->ROOM = RECORDROOM;
        } catch (const std::bad_alloc&) {
            return USE;
        }
        USE.KEEP = rec.get();
        REUSE->RECORD = std::move(rec);
        return USE;
    }
    const auto* rec = dynamic_cast<const TemRecord*>(REUSE->RECORD.get());
    if (rec && record_holds(*rec, LAYERS, TABLE)) {
        USE.FROM = rec;
        USE.C = changed_layers(*rec, LAYERS);
    }
    return USE;
}

// Frequency i of a run's table, in units of its first radius's tau: the
// abscissa of the time transform's index i at the latest time, THETA0 being
// that time over tau.
double table_frequency(integer i, double theta0) { return std::exp(E_02 * i - COSWT_ORIGIN) / theta0; }

// Frequencies of a block of the table: the share of the work a thread of a
// split takes at a time, and the unit a record's room is parted by.
constexpr integer FREQBLOCK = 8;

// The fields of block B of TABLE's frequencies into FIELD (radius r's
// frequency i at r STRIDE + i), for LAYERS in the room WORK, with USE's
// record kept or read; gives the count taken from the record. The block
// keeps its entries of a record in its own part of the room.
long long frequency_block(const TemLayers& LAYERS, const TemTable& TABLE, const RecordUse& USE, TemScratch& WORK,
                          integer b, double* field, std::size_t stride) {
    const integer NR = TABLE.NR;
    const integer nfreq = TABLE.KHIGH - TABLE.KLOW + 1;
    const integer first = b * FREQBLOCK, count = std::min(FREQBLOCK, nfreq - first);
    RecordCursor CURSOR;
    if (USE.KEEP) {
        const std::size_t room = USE.KEEP->ROOM;
        CURSOR.USED = room * std::size_t(first) / std::size_t(nfreq);
        CURSOR.END = room * std::size_t(first + count) / std::size_t(nfreq);
    }
    for (integer i = TABLE.KLOW + first; i < TABLE.KLOW + first + count; ++i) {
        if (USE.FROM) {
            const TemRecord& rec = *USE.FROM;
            const std::size_t f = std::size_t(i - rec.TABLE.KLOW);
            const integer deepest = rec.DEEPEST[f];
            if (deepest >= 0 && (USE.C.JD < 0 || USE.C.JS >= deepest)) {
                for (integer r = 0; r < NR; ++r)
                    field[std::size_t(r) * stride + std::size_t(i)] = rec.FIELDS[f * std::size_t(NR) + std::size_t(r)];
                ++CURSOR.TAKEN;
                continue;
            }
        }
        const double s0 = std::sqrt(table_frequency(i, TABLE.THETA0));
        prepare_frequency(LAYERS, TABLE, WORK, s0);
        CURSOR.I = i;
        CURSOR.DEEPEST = 0;
        lagged_fields(LAYERS, TABLE, WORK, USE, CURSOR, s0, field + i, stride);
        if (USE.KEEP) {
            TemRecord& rec = *USE.KEEP;
            const std::size_t f = std::size_t(i - rec.TABLE.KLOW);
            rec.DEEPEST[f] = CURSOR.DEEPEST;
            for (integer r = 0; r < NR; ++r)
                rec.FIELDS[f * std::size_t(NR) + std::size_t(r)] = field[std::size_t(r) * stride + std::size_t(i)];
        }
    }
    return CURSOR.TAKEN;
}

// The fields of TABLE's frequencies KLOW..KHIGH for its NR radii into FIELD
// (as frequency_block), with USE's record kept or read. Blocks of FREQBLOCK
// frequencies go to the threads a split gives; a frequency's field is
// computed alike whichever thread takes it, and each block keeps its
// entries of a record in its own part of the room, so the fields and the
// record are the same bits on any count of threads. Every thread reads
// LAYERS and TABLE and works in a room of its own: the caller's WORK on one
// thread, a fresh one per thread of a split. The evaluations taken from a
// record are counted in TEMFROMRECORD.
void frequency_fields(const TemLayers& LAYERS, const TemTable& TABLE, const RecordUse& USE, TemScratch& WORK,
                      double* field, std::size_t stride) {
    const integer nfreq = TABLE.KHIGH - TABLE.KLOW + 1;
    if (nfreq < 1) return;
    const integer nblocks = (nfreq + FREQBLOCK - 1) / FREQBLOCK;
    const integer threads = std::min(SPLITTHREADS(), nblocks);
    std::atomic<long long> taken{0};
    if (threads < 2) {
        for (integer b = 0; b < nblocks; ++b) taken += frequency_block(LAYERS, TABLE, USE, WORK, b, field, stride);
    } else {
        std::atomic<integer> next{0};
        RUNSPLIT(threads, [&] {
            // The thread's own room: the caller's is out of its reach.
            TemScratch WORK;
            WORK.size_for(LAYERS.NLK);
            long long mine = 0;
            for (integer b = next.fetch_add(1); b < nblocks; b = next.fetch_add(1))
                mine += frequency_block(LAYERS, TABLE, USE, WORK, b, field, stride);
            taken += mine;
        });
    }
    if (taken > 0) TEMFROMRECORD += taken;
}

// The cosine transforms of the field F at the M times j = 0..M-1 of the
// grid into SUM: the sum over i = 1..min(NCOSWT, KTOP - j) of COSWT(i)
// F(i + j). Eight times at once: each sum still adds its terms in the order
// of i, the same bits as alone, but a sum of 451 terms one after the other
// waits on each addition, and eight chains of them overlap.
void cosine_sums(const double* f, integer m, integer ktop, double* sum) {
    constexpr integer LANES = 8;
    for (integer j0 = 0; j0 < m; j0 += LANES) {
        const integer n = std::min<integer>(LANES, m - j0);
        integer last[LANES];
        for (integer q = 0; q < n; ++q) last[q] = std::min<integer>(NCOSWT, ktop - (j0 + q));
        double s[LANES] = {};
        integer i = 1;
        if (n == LANES) {
            // Up to the last term of the latest time, which has the fewest.
            for (; i <= last[LANES - 1]; ++i) {
                const double w = COSWT[i - 1];
                const double* x = f + i + j0;
                for (integer q = 0; q < LANES; ++q) s[q] += w * x[q];
            }
        }
        for (integer q = 0; q < n; ++q) {
            for (integer k = i; k <= last[q]; ++k) s[q] += COSWT[k - 1] * f[k + j0 + q];
            sum[j0 + q] = s[q];
        }
    }
}

real kernel_in_range(const real& U, TemKernelState& TEMKERNEL,
                     double (*field)(const TemLayers&, const TemTable&, TemScratch&, double)) {
    const TemTable& TABLE = TEMKERNEL.TABLE;
    if (!layers_ready(TEMKERNEL) || U < TABLE.UMIN || U > TABLE.UMAX) return 0.0f;
    return real(field(TEMKERNEL.LAYERS, TABLE, TEMKERNEL.WORK, U));
}

}  // namespace

void TRECUR1(real X, std::complex<real>& B, std::complex<real>& A, TemKernelState& TEMKERNEL) {
    if (!layers_ready(TEMKERNEL)) {
        B = A = std::complex<real>(1.0f, 0.0f);
        return;
    }
    const TemSurface SURFACE = TEMRECUR(std::sqrt(std::max<double>(X, 0)), TEMKERNEL.LAYERS, TEMKERNEL.WORK);
    const dcplx a = cdivide(SURFACE.P, SURFACE.U1 * SURFACE.Q);
    B = std::complex<real>(real(SURFACE.U1.real()), real(SURFACE.U1.imag()));
    A = std::complex<real>(real(a.real()), real(a.imag()));
}

real FGC(const real& LAMBDA, TemKernelState& TEMKERNEL) {
    return layers_ready(TEMKERNEL)
               ? real(LAMBDA * layered_difference(TEMKERNEL.LAYERS, TEMKERNEL.WORK, LAMBDA))
               : 0.0f;
}

real FG(const real& LAMBDA, TemKernelState& TEMKERNEL) {
    return layers_ready(TEMKERNEL)
               ? real(double(LAMBDA) * LAMBDA * layered_difference(TEMKERNEL.LAYERS, TEMKERNEL.WORK, LAMBDA))
               : 0.0f;
}

real HZCOIL(const real& U, TemKernelState& TEMKERNEL) { return kernel_in_range(U, TEMKERNEL, coil_field); }

real HZWIRE(const real& U, TemKernelState& TEMKERNEL) { return kernel_in_range(U, TEMKERNEL, wire_field); }

void TEMFRWR(real* T, integer& N, real R0, integer NR, Array2<double>& Y, const SOUNDING& S,
             TemKernelState& TEMKERNEL, FWDREUSEREC* REUSE) {
    TemLayers& LAYERS = TEMKERNEL.LAYERS;
    TemTable& TABLE = TEMKERNEL.TABLE;
    const MODEL& M = S.M;
    const bool coincident = S.STYPE == TYPENAMES::COINCIDENTLOOP;
    const integer nroom = N;
    TABLE = TemTable{};
    TABLE.RK = R0;
    TABLE.NR = NR;
    TABLE.COIL = coincident;
    LAYERS.NLK = 0;
    N = 0;
    if (NR < 1 || nroom < 2) return;
    Y.allocate(nroom, NR);

    // A model whose parameters are not all there gives no result.
    const integer nl = M.NLAYER, thk0 = M.NPROP * M.NLAYER;
    if (!MODELVALUESOK(M)) return;
    // The layers: conductivity relative to layer 1 without a lower limit,
    // and thicknesses.
    const double rho1 = M.PAR(1);
    TABLE.RHO1 = rho1;
    LAYERS.SIGR.allocate(nl);
    LAYERS.THK.allocate(nl);
    TEMKERNEL.WORK.size_for(nl);
    bool homogeneous = true;
    for (integer i = 1; i <= nl; ++i) {
        LAYERS.SIGR(i) = rho1 / M.PAR(i);
        if (!(std::fabs(LAYERS.SIGR(i) - 1) <= 0.001)) homogeneous = false;
    }
    // Thicknesses in meters, whatever the sounding's length unit.
    const double unit = METERSPERUNIT(S);
    for (integer i = 1; i <= nl - 1; ++i) {
        if (M.LDEPTH)
            LAYERS.THK(i) = unit * (i == 1 ? M.PAR(thk0 + 1) : double(M.PAR(thk0 + i)) - M.PAR(thk0 + i - 1));
        else
            LAYERS.THK(i) = unit * M.PAR(thk0 + i);
    }
    // Adjacent layers of one conductivity are one layer, as thick as they
    // are together (the lowest of them the basement where it is one): the
    // derivative runs of a smooth series' uniform start each make one layer
    // differ, and their recursions then run over three layers instead of
    // all. A run that keeps or reads a record does not merge: the record's
    // layers are the model's own.
    integer nk = nl;
    if (!REUSE) {
        nk = 1;
        for (integer i = 2; i <= nl; ++i) {
            if (!SAMEBITS(LAYERS.SIGR(i), LAYERS.SIGR(nk))) {
                ++nk;
                LAYERS.SIGR(nk) = LAYERS.SIGR(i);
                if (i < nl) LAYERS.THK(nk) = LAYERS.THK(i);
            } else if (i < nl) {
                LAYERS.THK(nk) += LAYERS.THK(i);
            }
        }
    }
    LAYERS.NLK = nk;
    const bool layered = nk != 1 && !homogeneous;
    // Time constant of the first radius; radius m has e^(0.4 m) times it.
    const double tau0 = double(R0) * R0 * 6.283185e-7 / rho1;
    const double growth = std::exp(2 * E_02);

    // The time grid: M times from T(2) down by e^-0.2, enough to reach T(1).
    // The count is formed in floating point and held within the room, so that
    // a zero, negative or non-finite start never becomes an integer.
    const double k0 = std::trunc(5.0 * std::log(double(T[1]) / double(T[0])) + 0.5);
    integer m;
    if (std::isfinite(k0) && k0 + 3 <= nroom)
        m = k0 + 2 >= 0 ? integer(k0) + 2 : 0;
    else
        m = nroom - 1;
    const double tlatest = T[1], theta0 = tlatest / tau0;
    TABLE.THETA0 = theta0;

    // The frequency-domain field of the layers on the abscissae of the time
    // transform: abscissa i of the time j steps before T(2) is the frequency
    // F(i + j) = exp(0.2 (i + j) - A) / theta0, so that every time reads the
    // same samples, each computed once and exactly where the transform needs
    // it. Read between samples through a spline, the field would carry its
    // interpolation error into the late times, where the transform cancels
    // some 1e4-fold. The field is 0 above the upper end. The frequencies are
    // the same for every radius (in units of the first radius's tau); field
    // index i of radius r sits at position (r - 1) (nf + 1) + i.
    const integer nf = NCOSWT + std::max<integer>(m, 1);
    const std::size_t stride = std::size_t(nf) + 1;
    std::vector<double> field;
    integer ktop = 0;  // the field is 0 above this index
    if (layered) {
        const double h1 = LAYERS.THK(1);
        const double x0 = P4 * R0 / h1;
        const double umax = x0 * x0;
        // A first layer of no thickness has no upper end.
        if (!(h1 > 0) || !std::isfinite(umax) || !(theta0 > 0) || !std::isfinite(theta0)) {
            LAYERS.NLK = 0;
            return;
        }
        auto freq = [theta0](integer i) { return table_frequency(i, theta0); };
        const double top = std::floor((std::log(umax * theta0) + COSWT_ORIGIN) / E_02);
        const integer khigh = integer(std::clamp(top, -1.0, double(nf)));
        const integer kend = integer(std::ceil((std::log(LOW_END) + COSWT_ORIGIN) / E_02));
        const integer klow = std::max(std::min(kend, khigh - 10), 1);
        TABLE.KLOW = klow;
        TABLE.KHIGH = ktop = khigh;
        field.assign(stride * std::size_t(NR), 0.0);
        frequency_fields(LAYERS, TABLE, record_use(REUSE, LAYERS, TABLE), TEMKERNEL.WORK, field.data(), stride);
        if (klow > 1 && klow + 10 <= khigh) {
            // The low-frequency form through three samples e^0.5 apart in x.
            for (integer r = 0; r < NR; ++r) {
                double* f = field.data() + std::size_t(r) * stride;
                const double scale = std::pow(growth, r);
                double x[3], g[3];
                for (int q = 0; q < 3; ++q) {
                    const double u = freq(klow + 5 * q) * scale;
                    x[q] = std::sqrt(u);
                    g[q] = f[klow + 5 * q] / (u * x[q]);
                }
                for (integer i = 1; i < klow; ++i) {
                    const double u = freq(i) * scale, xi = std::sqrt(u);
                    double v = 0;
                    for (int q = 0; q < 3; ++q) {
                        double l = g[q];
                        for (int p = 0; p < 3; ++p)
                            if (p != q) l *= (xi - x[p]) / (x[q] - x[p]);
                        v += l;
                    }
                    f[i] = u * xi * v;
                }
            }
        }
        TABLE.UMIN = real(freq(klow));
        TABLE.UMAX = real(umax);
    }

    const double step = std::exp(-E_02);
    std::vector<double> sums(std::size_t(std::max<integer>(m, 0)), 0.0);
    for (integer r = 0; r < NR; ++r) {
        const double R = double(R0) * std::exp(E_02 * r), tau = tau0 * std::pow(growth, r);
        const double Q = 1e7 / (R * R * PI * std::sqrt(PI));
        const double* f = field.empty() ? nullptr : field.data() + std::size_t(r) * stride;
        if (f) cosine_sums(f, m, ktop, sums.data());
        double theta = tlatest / tau / step;
        for (integer j = 0; j < m; ++j) {
            const integer slot = m - j;
            theta *= step;
            const double t = tau * theta;
            if (r == 0) T[slot - 1] = real(t);
            Y(slot, r + 1) = 0;
            if (std::isnan(theta)) continue;
            double y = 0;
            if (f) {
                const double g = sums[std::size_t(j)] / theta;
                y = coincident ? Q * rho1 * g : TWO_OVER_PI * g;
            }
            if (coincident)
                y += TEMHS(real(theta / 2)) / t;
            else
                y = (y + HZ0(real(1 / std::sqrt(2 * theta)))) * rho1 / 3;
            Y(slot, r + 1) = y;
        }
    }
    N = m;
}

void TEMFRWLOOP(real* T, real* Y, integer& N, const LOOPWIRES& WIRES, const SOUNDING& S,
                TemKernelState& TEMKERNEL, FWDREUSEREC* REUSE) {
    const integer nroom = N;
    for (integer i = 1; i <= nroom; ++i) Y[i - 1] = 0;
    N = 0;
    // The radii of the nodes, on a grid of circles e^0.2 apart from two steps
    // below the nearest to three above the farthest, so that every node has
    // three radii of the grid on each side.
    double rmin = INFINITY, rmax = 0;
    for (double r : WIRES.R)
        if (r > 0 && std::isfinite(r)) rmin = std::min(rmin, r), rmax = std::max(rmax, r);
    if (!(rmax > 0)) return;
    rmin = std::max(rmin, rmax * std::exp(-E_02 * (MAXRADII - 6)));
    const real R0 = real(rmin * std::exp(-2 * E_02));
    const integer NR = std::clamp<integer>(integer(std::floor(std::log(rmax / R0) / E_02)) + 4, 6, MAXRADII);
    Array2<double> y;
    N = nroom;
    TEMFRWR(T, N, R0, NR, y, S, TEMKERNEL, REUSE);
    if (N < 1) return;

    // Each node's six radii and Lagrange weights in ln r; the responses are
    // interpolated in ln Y, in which they bend gently from the early-time
    // constant to the late-time r^5 (in Y itself six points e^0.2 apart
    // would leave 0.5 % at late times).
    const std::size_t nq = WIRES.R.size();
    std::vector<integer> base(nq);
    std::vector<double> lag(6 * nq), scale(nq);
    for (std::size_t q = 0; q < nq; ++q) {
        const double r = WIRES.R[q];
        const double x = r > 0 ? std::log(r / R0) / E_02 : 0;
        const integer b = std::clamp<integer>(integer(std::floor(x)) - 2, 0, NR - 6);
        base[q] = b;
        for (int a = 0; a < 6; ++a) {
            double l = 1;
            for (int c = 0; c < 6; ++c)
                if (c != a) l *= (x - (b + c)) / double(a - c);
            lag[6 * q + std::size_t(a)] = l;
        }
        // dBz/dt of a circle is -3 Y / r^3; the sum is in units of 1e-9 T/s.
        scale[q] = r > 0 ? WIRES.W[q] * 3e9 / (r * r * r) : 0;
    }
    std::vector<double> logy(std::size_t(NR), 0.0);
    for (integer i = 1; i <= N; ++i) {
        bool positive = true;
        for (integer m = 1; m <= NR; ++m) {
            const double v = y(i, m);
            if (v > 0)
                logy[std::size_t(m - 1)] = std::log(v);
            else
                positive = false;
        }
        double sum = 0;
        for (std::size_t q = 0; q < nq; ++q) {
            const double* l = &lag[6 * q];
            double v = 0;
            if (positive) {
                for (int a = 0; a < 6; ++a) v += l[a] * logy[std::size_t(base[q] + a)];
                v = std::exp(v);
            } else {
                for (int a = 0; a < 6; ++a) v += l[a] * y(i, base[q] + a + 1);
            }
            sum += scale[q] * v;
        }
        Y[i - 1] = real(sum);
    }
}

void TEMFRW(real* T, real* Y, integer& N, real R, const SOUNDING& S, TemKernelState& TEMKERNEL,
            FWDREUSEREC* REUSE) {
    Array2<double> y;
    const integer nroom = N;
    TEMFRWR(T, N, R, 1, y, S, TEMKERNEL, REUSE);
    for (integer i = 1; i <= nroom; ++i) Y[i - 1] = i <= N ? real(y(i, 1)) : 0.0f;
}

}  // namespace qv
