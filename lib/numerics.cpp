/*
 * Implements the array tools declared in lib/numerics.h on raw 1-based runs. The typed SHIFT and
 * INSRT wrappers share the `shift` and `insert_at` templates. `SOLVE` does its row updates through
 * `VMXU`. `TERPOL` and `DTERPOL` share `terpol`, which uses `find_interval` and keeps the found
 * interval in the caller's `ITPLAST` for the next call. `NEARIV`/`INDEXX` share `nearest`, and
 * `INSERT`/`INSERTS` share `insert_position`. `FUPPERPOINT` inverts `FDISTRIBUTION` by bisection,
 * and `FDISTRIBUTION` is built on a continued-fraction incomplete beta function.
 */
#include "lib/numerics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace qv {

namespace {

// Only a value strictly above this counts as missing (in AVGOF and terpol); 1.0E10 itself is still
// data.
constexpr real kMissing = 1.0E10f;

// The ranges overlap, so a move towards the end copies backwards and a move towards the start
// copies forwards. Example: N = 5, K = 2 moves A[0..2] to A[2..4], then clears A[0..1]. With N <=
// 0 and K non-zero, abs(K) >= N holds, so nothing happens.
template <typename T>
void shift(T* A, integer N, integer K, T cleared) {
    if (K == 0 || std::abs(K) >= N) return;
    if (K > 0) {
        std::copy_backward(A, A + (N - K), A + N);
        std::fill(A, A + K, cleared);
    } else {
        integer k = -K;
        std::copy(A + k, A + N, A);
        std::fill(A + (N - k), A + N, cleared);
    }
}

// Shifts the tail starting at A(I) by one place, so the old A(N) falls off. When I == N the tail
// has one element, the shift does nothing and A(N) is simply overwritten with V.
template <typename T>
void insert_at(T* A, integer I, integer N, T V, T cleared) {
    if (N <= 0 || I < 1 || I > N) return;
    shift(A + (I - 1), N - I + 1, 1, cleared);
    A[I - 1] = V;
}

}  // namespace

// ---- Shift and insert ---------------------------------------------------------

void SHIFTF(real* A, integer N, integer K) { shift(A, N, K, real(0)); }
void SHIFTI(integer* A, integer N, integer K) { shift(A, N, K, integer(0)); }
void SHIFTL(logical* A, integer N, integer K) { shift(A, N, K, logical(false)); }
void SHIFTI2(int16_t* A, integer N, integer K) { shift(A, N, K, int16_t(0)); }
void SHIFTL1(int8_t* A, integer N, integer K) { shift(A, N, K, int8_t(0)); }
void SHIFTC(char* A, integer N, integer K) { shift(A, N, K, ' '); }

void INSRTF(real* A, integer I, integer N, real V) { insert_at(A, I, N, V, real(0)); }
void INSRTI(integer* A, integer I, integer N, integer V) { insert_at(A, I, N, V, integer(0)); }
void INSRTL(logical* A, integer I, integer N, logical V) { insert_at(A, I, N, V, logical(false)); }
void INSRTC(char* A, integer I, integer N, char V) { insert_at(A, I, N, V, ' '); }

// ---- Sums, products and the linear solver ------------------------------------

real XTY(const real* X, integer INCX, const real* Y, integer INCY, integer N) {
    double s = 0;
    // The index-times-increment product is formed in ptrdiff_t so that a large stride cannot
    // overflow integer.
    for (integer i = 0; i < N; ++i) s += double(X[std::ptrdiff_t(i) * INCX]) * double(Y[std::ptrdiff_t(i) * INCY]);
    return real(s);
}

void VMXU(real* A, real X, const real* B, integer N) {
    for (integer i = 0; i < N; ++i) A[i] = real(double(A[i]) - double(X) * double(B[i]));
}

bool SOLVE(real* A, integer N, integer M) {
    if (N <= 0) return false;
    // Coefficients are row-major. b(i) points at row i's M right-hand values; a negative M gives a
    // zero stride, and the loops over c then never run.
    auto a = [&](integer i, integer j) -> real& { return A[std::size_t(i - 1) * N + (j - 1)]; };
    real* rhs = A + std::size_t(N) * N;
    auto b = [&](integer i) { return rhs + std::size_t(i - 1) * std::max<integer>(M, 0); };
    for (integer k = 1; k <= N; ++k) {
        real pivot = a(k, k);
        // A tiny pivot ends the solve with true at once. Rows before k are already normalised and
        // eliminated below, the rest are not.
        if (std::fabs(pivot) < 1.0E-10f) return true;
        double r = 1.0 / double(pivot);
        a(k, k) = 1.0f;
        for (integer j = k + 1; j <= N; ++j) a(k, j) = real(double(a(k, j)) * r);
        for (integer c = 0; c < M; ++c) b(k)[c] = real(double(b(k)[c]) * r);
        for (integer i = k + 1; i <= N; ++i) {
            real f = a(i, k);
            a(i, k) = 0.0f;
            if (k < N) VMXU(&a(i, k + 1), f, &a(k, k + 1), N - k);
            VMXU(b(i), f, b(k), M);
        }
    }
    // After the forward phase the coefficients are unit upper triangular. Clearing column k from
    // the last column down means row k holds only its diagonal 1, so only right-hand sides need
    // updating. Example: [2 4; 1 3] with b = (2, 2) becomes [1 2; 0 1] with b = (1, 1), then b1 =
    // 1 − 2·1 = −1, giving x = (−1, 1).
    for (integer k = N; k >= 2; --k) {
        for (integer i = 1; i <= k - 1; ++i) {
            real f = a(i, k);
            a(i, k) = 0.0f;
            VMXU(b(i), f, b(k), M);
        }
    }
    return false;
}

real SUMOF(const real* A, integer N) {
    double s = 0;
    for (integer i = 0; i < N; ++i) s += A[i];
    return real(s);
}

real AVGOF(const real* A, integer N) {
    double s = 0;
    integer n = 0;
    for (integer i = 0; i < N; ++i) {
        // A NaN is not above the threshold, so it is counted and makes the mean NaN.
        if (A[i] > kMissing) continue;
        s += A[i];
        ++n;
    }
    return n > 0 ? real(s / n) : 0.0f;
}

void ADDTO(real* A, integer N, real V, real FLOOR) {
    for (integer i = 0; i < N; ++i) {
        real s = A[i] + V;
        A[i] = (std::isnan(s) || s < FLOOR) ? FLOOR : s;
    }
}

void IADDTO(integer* A, integer N, integer V, integer FLOOR) {
    for (integer i = 0; i < N; ++i) {
        long long s = (long long)A[i] + V;
        // Clamping to the 32-bit range happens before FLOOR is applied. Example: 2147483000 + 1000
        // is held at 2147483647.
        s = std::clamp<long long>(s, std::numeric_limits<integer>::min(), std::numeric_limits<integer>::max());
        A[i] = std::max(integer(s), FLOOR);
    }
}

void ERASE(real* A, integer N) {
    for (integer i = 0; i < N; ++i) A[i] = 0.0f;
}

void ERASEI(integer* A, integer N) {
    for (integer i = 0; i < N; ++i) A[i] = 0;
}

// Element by element through memcpy, so that SRC and DST may share storage.
void I2TOI4(const int16_t* SRC, integer* DST, integer N) {
    // Going last to first makes shared storage work. Writing DST(i) overwrites the bytes of SRC
    // elements 2i and 2i+1 (0-based), which are never below i and so have already been read.
    // memcpy keeps the reads and writes free of type aliasing.
    for (integer i = N - 1; i >= 0; --i) {
        int16_t v;
        std::memcpy(&v, reinterpret_cast<const unsigned char*>(SRC) + 2 * std::size_t(i), 2);
        integer w = v;
        std::memcpy(reinterpret_cast<unsigned char*>(DST) + 4 * std::size_t(i), &w, 4);
    }
}

void L1TOL4(const int8_t* SRC, logical* DST, integer N) {
    // The same argument with 1-byte sources: writing element i covers source bytes 4i..4i+3, none
    // of them below i.
    for (integer i = N - 1; i >= 0; --i) {
        int8_t v;
        std::memcpy(&v, reinterpret_cast<const unsigned char*>(SRC) + std::size_t(i), 1);
        logical w = logical::from_raw(v);
        std::memcpy(reinterpret_cast<unsigned char*>(DST) + 4 * std::size_t(i), &w, 4);
    }
}

// ---- Tests -------------------------------------------------------------------

bool LNLYEQ(real A, real B) {
    if (std::isnan(A) || std::isnan(B)) return false;
    if (A == B) return true;
    if (A == 0) return std::fabs(B) < 1.0E-6f;
    if (B == 0) return std::fabs(A) < 1.0E-6f;
    // Opposite values would make the denominator below zero.
    if (A == -B) return false;
    // In double, so that the sum of two large values cannot overflow.
    double a = A, b = B;
    // The difference is measured relative to the mean of the two. Example: 100 and 100.00005 give
    // about 5E-7, which counts as equal.
    return std::fabs(2.0 * (a - b) / (a + b)) <= double(1.0E-6f);
}

bool LEQNAN(real A) { return std::isnan(A); }

bool LEQNANQ(const real* A) { return std::isnan(A[0]) || std::isnan(A[1]); }

// AMIN and AMAX are only widened, never reset, so the caller must seed them first, for example
// with +huge and −huge or with an existing range.
void FINDNX(const real* A, integer N, real& AMIN, real& AMAX) {
    for (integer i = 0; i < N; ++i) {
        real v = A[i];
        real m = std::fabs(v);
        if (std::isnan(v) || m > 1.0E15f || (v != 0 && m < 1.0E-30f)) continue;
        if (v > AMAX) AMAX = v;
        if (v < AMIN) AMIN = v;
    }
}

// ---- Interpolation ------------------------------------------------------------

namespace {

// The search of TERPOL and DTERPOL. Returns the interval L (1..N-1) whose two
// abscissae differ, or 0 when the table has none usable for XV.
template <typename TX>
integer find_interval(const TX* X, integer N, TX XV, integer D, integer hint) {
    auto x = [&](integer i) { return X[i - 1]; };
    // The nearest abscissa that starts an interval of two different abscissae.
    auto scan = [&] {
        integer L = 0;
        double best = std::numeric_limits<double>::infinity();
        for (integer i = 1; i <= N - 1; ++i) {
            if (x(i) == x(i + 1)) continue;
            double dist = std::fabs(double(XV) - double(x(i)));
            if (dist < best) {
                best = dist;
                L = i;
            }
        }
        return L;
    };
    // The nearest abscissa may end the bracketing interval rather than start it.
    auto settle = [&](integer L) {
        L = std::min(L, N - 1);
        if (L >= 2 && x(L - 1) != x(L)) {
            bool inside = x(L - 1) < x(L) ? (x(L - 1) <= XV && XV < x(L)) : (x(L) < XV && XV <= x(L - 1));
            if (inside) --L;
        }
        return L;
    };
    integer L = hint;
    bool hinted = false;
    // D is the table's direction (+1 or −1). Hints below 3 are not tried and fall through to the
    // scan. For a descending table the test brackets XV in the interval before L, and settle then
    // moves L back onto it.
    if (L >= 3 && L <= N - 1) {
        if (x(L) <= XV && XV <= x(L + D)) {
            hinted = true;
        } else if (L + 2 * D >= 1 && L + 2 * D <= N && x(L + D) <= XV && XV <= x(L + 2 * D)) {
            L += D;
            hinted = true;
        }
    }
    // Example of settle after a scan: x = (0, 10, 20) and XV = 9. The nearest start is x(2) = 10,
    // so scan gives L = 2. Since 0 <= 9 < 10, settle moves L to 1.
    L = settle(hinted ? L : scan());
    // The remembered interval (or its neighbour) may join two equal abscissae,
    // which cannot be interpolated on; the scan never picks such an interval.
    if (L >= 1 && x(L) == x(L + 1)) L = settle(scan());
    // The `L < 1` test short-circuits for a table whose abscissae are all equal, where scan
    // returns 0.
    if (L < 1 || x(L) == x(L + 1)) return 0;
    return L;
}

template <typename TX>
real terpol(const TX* X, const real* Y, integer N, TX XV, integer& I, integer& ITPLAST) {
    I = 0;
    if (N <= 0) return 0.0f;
    if (N == 1) return Y[0];
    if (std::isnan(XV)) return std::numeric_limits<real>::quiet_NaN();
    auto x = [&](integer i) { return X[i - 1]; };
    auto y = [&](integer i) { return Y[i - 1]; };
    // The direction is judged from the two ends only.
    bool ascending = x(N) > x(1);
    if (ascending) {
        if (XV >= x(N)) return I = N - 1, y(N);
        if (XV <= x(1)) return I = 1, y(1);
    } else {
        if (XV <= x(N)) return I = N - 1, y(N);
        if (XV >= x(1)) return I = 1, y(1);
    }
    integer L = find_interval(X, N, XV, ascending ? 1 : -1, ITPLAST);
    if (L == 0) return std::numeric_limits<real>::quiet_NaN();
    ITPLAST = L;
    I = L;
    if (y(L) > kMissing || y(L + 1) > kMissing) {
        // Ties in distance go to y(L).
        return std::fabs(double(XV) - double(x(L))) <= std::fabs(double(XV) - double(x(L + 1))) ? y(L) : y(L + 1);
    }
    // Example: x = (10, 20), y = (1, 3), XV = 12.5 gives t = 0.25 and a result of 1 + 0.25·2 =
    // 1.5.
    double t = (double(XV) - double(x(L))) / (double(x(L + 1)) - double(x(L)));
    return real(double(y(L)) + t * (double(y(L + 1)) - double(y(L))));
}

}  // namespace

real TERPOL(const real* X, const real* Y, integer N, real XV, integer& ITPLAST) {
    integer I;
    return terpol(X, Y, N, XV, I, ITPLAST);
}

real DTERPOL(const double* X, const real* Y, integer N, double XV, integer& I, integer& ITPLAST) {
    return terpol(X, Y, N, XV, I, ITPLAST);
}

real FLAGRI(const real* X, const real* Y, real XV, integer N) {
    if (N <= 0) return 0.0f;
    for (integer i = 0; i < N; ++i)
        if (XV == X[i]) return Y[i];
    // Only the first occurrence of an abscissa takes part, so no denominator X(i) − X(j) is zero.
    // Example: X = (0, 1, 1), Y = (1, 3, 5), XV = 2 uses the line through (0, 1) and (1, 3),
    // giving 5.
    auto repeats = [&](integer i) {
        for (integer j = 0; j < i; ++j)
            if (X[j] == X[i]) return true;
        return false;
    };
    double sum = 0;
    for (integer i = 0; i < N; ++i) {
        if (repeats(i)) continue;
        double term = Y[i];
        for (integer j = 0; j < N; ++j) {
            if (j == i || repeats(j)) continue;
            term *= (double(XV) - double(X[j])) / (double(X[i]) - double(X[j]));
        }
        sum += term;
    }
    return real(sum);
}

// ---- Searching and ordering ---------------------------------------------------

integer KOUNTEM(const real* A, integer N) {
    integer n = 0;
    while (n < N && !(A[n] >= 1.0E20f)) ++n;
    return n;
}

namespace {

integer nearest(const real* A, integer N, real V, real limit, integer none) {
    integer best = none;
    real dmin = limit;
    for (integer i = 0; i < N; ++i) {
        real d = std::fabs(V - A[i]);
        // The strict comparison keeps the first index on ties. A NaN distance never qualifies, and
        // neither does one at or above the limit.
        if (d < dmin) {
            dmin = d;
            best = i + 1;
        }
    }
    return best;
}

integer insert_position(const real* A, integer N, real V, bool ends_outside) {
    if (N <= 0) return 1;
    if (ends_outside) {
        if (V == A[0]) return 1;
        if (V == A[N - 1]) return N + 1;
    }
    for (integer i = 0; i < N; ++i)
        if (V == A[i]) return 0;
    // The direction is taken from the ends; equal ends count as ascending. Example: A = (1, 3, 5)
    // gives 3 for V = 4 and 0 for V = 3, while INSERTS gives 4 for V = 5.
    bool ascending = A[N - 1] >= A[0];
    for (integer i = 0; i < N; ++i)
        if (ascending ? V < A[i] : V > A[i]) return i + 1;
    return N + 1;
}

}  // namespace

integer NEARIV(real V, const real* A, integer N) { return nearest(A, N, V, 1.0E20f, -1); }

integer INDEXX(const real* A, integer N, real V) { return nearest(A, N, V, 1.0E30f, 0); }

integer INSERT(const real* A, integer N, real V) { return insert_position(A, N, V, false); }

integer INSERTS(const real* A, integer N, real V) { return insert_position(A, N, V, true); }

void ORDER5(real* A, real* B, real* C, real* D, real* E, integer N, integer K) {
    real* with[4] = {B, C, D, E};
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (integer i = 0; i + 1 < N; ++i) {
            // The negated test never moves a NaN. Passes repeat until one makes no exchange.
            if (!(A[i] > A[i + 1])) continue;
            std::swap(A[i], A[i + 1]);
            for (integer m = 0; m < 4; ++m)
                if (K > m + 1 && with[m]) std::swap(with[m][i], with[m][i + 1]);
            exchanged = true;
        }
    }
}

integer INSIDE(real X, real Y, const real* XP, const real* YP, integer N) {
    if (N <= 0) return 0;
    // Clamping keeps the products below finite.
    auto clamp = [](real v) { return double(std::clamp(v, -1.0E8f, 1.0E8f)); };
    double px = clamp(X), py = clamp(Y);
    double angle = 0;
    for (integer i = 0; i < N; ++i) {
        integer j = (i + 1) % N;
        double ax = clamp(XP[i]) - px, ay = clamp(YP[i]) - py;
        double bx = clamp(XP[j]) - px, by = clamp(YP[j]) - py;
        if (ax == 0 && ay == 0) return -1;
        double cross = ax * by - ay * bx;
        double dot = ax * bx + ay * by;
        // A zero cross product with a non-positive dot product means the point lies on the segment
        // between the two vertices.
        if (cross == 0 && dot <= 0) return -1;
        // Adds the signed angle each edge subtends at the point. A square round the point sums to
        // 2π, a count of 1.
        angle += std::atan2(cross, dot);
    }
    if (!std::isfinite(angle)) return 0;
    // A clockwise polygon winds negatively; its count is the same.
    return integer(std::abs(std::lround(angle / (2 * std::numbers::pi))));
}

integer MEMORY() { return 0; }

}  // namespace qv

namespace qv {

namespace {

// The regularised incomplete beta function I_x(a, b) by its continued
// fraction (Lentz's method), taken on the side where it converges fast.
double incomplete_beta(double a, double b, double x) {
    if (!(x > 0)) return 0;
    if (!(x < 1)) return 1;
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    // Uses the symmetry I_x(a, b) = 1 − I_{1−x}(b, a); `front` is recomputed inside the recursive
    // call.
    if (x > (a + 1) / (a + b + 2)) return 1 - incomplete_beta(b, a, 1 - x);
    constexpr double tiny = 1e-300;
    double c = 1, d = 1 - (a + b) * x / (a + 1);
    d = 1 / (std::fabs(d) < tiny ? tiny : d);
    double f = d;
    for (int m = 1; m <= 300; ++m) {
        // Each m applies the even term, then the odd term, of the continued fraction, clamping
        // tiny values to avoid dividing by zero.
        for (int half = 0; half < 2; ++half) {
            const double num = half == 0 ? m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m))
                                         : -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1));
            d = 1 + num * d;
            d = 1 / (std::fabs(d) < tiny ? tiny : d);
            c = 1 + num / c;
            if (std::fabs(c) < tiny) c = tiny;
            f *= c * d;
        }
        // Stops when the last factor is within 1E-14 of 1, or after 300 rounds.
        if (std::fabs(c * d - 1) < 1e-14) break;
    }
    return front * f / a;
}

}  // namespace

double FDISTRIBUTION(double F, integer D1, integer D2) {
    if (!(F > 0) || D1 < 1 || D2 < 1) return 0;
    // The F distribution function equals I_x(D1/2, D2/2) at this x.
    const double x = D1 * F / (D1 * F + D2);
    return incomplete_beta(D1 / 2.0, D2 / 2.0, x);
}

double FUPPERPOINT(double P, integer D1, integer D2) {
    if (D1 < 1 || D2 < 1 || !(P > 0) || !(P < 1)) return std::numeric_limits<double>::quiet_NaN();
    // The distribution function rises with F: bisection in log F.
    double lo = -30, hi = 30;
    for (int i = 0; i < 200 && hi - lo > 1e-12; ++i) {
        const double mid = (lo + hi) / 2;
        (FDISTRIBUTION(std::exp(mid), D1, D2) < 1 - P ? lo : hi) = mid;
    }
    return std::exp((lo + hi) / 2);
}

}  // namespace qv
