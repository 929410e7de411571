#!/usr/bin/env python3
"""Designs the 441-point filter of the coincident-loop transform

    F(R) = int_0^inf K(lam) J1(lam R)^2 dlam  ~  (1/R) sum_i w_i K(lam_i),
    lam_i = exp(0.2 i - 42.32673) / R,  i = 1..441,

and writes the true weights, one per line, to tools/filt441_weights.txt
(tools/gen_filter_tables.py turns them into FILT441WT, stored times 1e20).

Pure Python, standard library only; about a minute.

1. Fourier design.  With x = lam R = e^u the integral is int K(e^u / R) h(u) du,
   h(u) = e^u J1(e^u)^2.  For a kernel whose spectrum in u lies inside the pass
   band of the 0.2 spacing, the sum with w_n = 0.2 h_w(u_n) is exact, h_w being
   h low-passed by a raised-cosine window (roll-off 0.3 about the Nyquist
   wavenumber).  The Fourier transform of h is the Mellin transform of J1^2,

       H(k) = int_0^inf J1(x)^2 x^(-ik) dx
            = G(ik) G(3/2 - ik/2) / (2^(ik) G(1/2 + ik/2)^2 G(3/2 + ik/2)),

   which has a pole at k = 0 because x J1(x)^2 tends to 1/pi.  That tail is
   split off as h_q(u) = (1/pi) / (1 + e^(-2u)), whose transform
   1/(2i sinh(pi k / 2)) carries the same pole and is negligible beyond the
   pass band, so its weights are its samples; the regular rest H - H_q is
   windowed and inverted by Gauss-Legendre quadrature.  The weights tend to
   0.2/pi at the top of the table.
2. Low end.  Below lam R ~ 0.4 the windowing leaves a ringing of about 1e-7
   on weights whose true size falls as (lam R)^3; there h is smooth, so the
   weights are blended into its exact samples.  This makes kernels that do
   not vanish at lam = 0, and kernels that live at lam R << 1, come out right.
3. Refinement.  A regularised least-squares correction, scaled to each
   weight's size, fits the analytic pairs
       int lam exp(-p^2 lam^2) J1(lam R)^2 dlam = exp(-z) I1(z) / (2 p^2),
       z = R^2 / (2 p^2),  p/R = 10^-3.25 .. 10^3.25.

Independent checks (printed; not used in the fit):
  - the same Gaussian pairs between the fitted ones;
  - int exp(-a lam) J1(lam R)^2 dlam = Q_{1/2}(1 + a^2/(2R^2)) / (pi R) and
    its a-derivative pair for lam exp(-a lam);
  - the coincident-loop half-space term, whose power series equals
    g int K(x) J1(g x)^2 dx for K(x) = x exp(-x^2) - sqrt(pi) x^2 erfc(x).

Usage: tools/design_filt441.py [--check-only]
"""
import cmath
import math
import os
import sys
from decimal import Decimal, getcontext

N = 441
A = 42.32673
DELTA = 0.2
BETA = 0.3  # roll-off of the raised-cosine window
U = [DELTA * i - A for i in range(1, N + 1)]

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "filt441_weights.txt")

# ---------------------------------------------------------------- functions

# Lanczos approximation of the complex gamma function (g = 7, 9 terms).
_LG = 7
_LC = [0.99999999999980993, 676.5203681218851, -1259.1392167224028, 771.32342877765313,
       -176.61502916214059, 12.507343278686905, -0.13857109526572012,
       9.9843695780195716e-6, 1.5056327351493116e-7]


def cgamma(z):
    if z.real < 0.5:
        return math.pi / (cmath.sin(math.pi * z) * cgamma(1 - z))
    z -= 1
    x = _LC[0]
    for i in range(1, _LG + 2):
        x += _LC[i] / (z + i)
    t = z + _LG + 0.5
    return math.sqrt(2 * math.pi) * t ** (z + 0.5) * cmath.exp(-t) * x


def mellin_j1sq(k):
    """H(k) = int_0^inf J1(x)^2 x^(-ik) dx (k != 0)."""
    lam = 1j * k
    return (cgamma(lam) * cgamma(1.5 - lam / 2)
            / (2 ** lam * cgamma(0.5 + lam / 2) ** 2 * cgamma(1.5 + lam / 2)))


def tail_spectrum(k):
    return 1 / (2j * math.sinh(math.pi * k / 2))


def j1(x):
    """Bessel J1: power series below 1, Bessel's integral (trapezoid rule on a
    periodic integrand, exact to rounding) above."""
    if x < 1:
        t, s, k = x / 2, 0.0, 0
        while t != 0 and abs(t) >= 1e-22 * abs(s):
            s += t
            k += 1
            t *= -(x / 2) ** 2 / (k * (k + 1))
        return s
    n = int(x) + 40
    return sum(math.cos(tau - x * math.sin(tau))
               for tau in (math.pi * (j + 0.5) / n for j in range(n))) / n


def scaled_i1(z):
    """exp(-z) I1(z) for z >= 0."""
    if z < 30:
        term, s, k = z / 2, 0.0, 0
        while term >= 1e-18 * s:
            s += term
            k += 1
            term *= (z / 2) ** 2 / (k * (k + 1))
        return s * math.exp(-z)
    s, term, k = 1.0, 1.0, 0
    while k < 30:
        k += 1
        nt = -term * (4 - (2 * k - 1) ** 2) / (k * 8 * z)
        if abs(nt) > abs(term):
            break
        term = nt
        s += term
    return s / math.sqrt(2 * math.pi * z)


def elliptic_ke(kc):
    """Complete elliptic integrals K and E of modulus k = sqrt(1 - kc^2), by the
    arithmetic-geometric mean (kc, the complementary modulus, keeps precision
    near k = 1)."""
    a, b = 1.0, kc
    c2 = 1 - kc * kc
    tot, n = c2 / 2, 0
    while abs(a - b) > 4e-16 * a and n < 60:
        a, b, c = (a + b) / 2, math.sqrt(a * b), (a - b) / 2
        n += 1
        tot += 2.0 ** (n - 1) * c * c
    kk = math.pi / (2 * a)
    return kk, kk * (1 - tot)


def legendre_q_half(z):
    """Legendre function of the second kind Q_{1/2}(z), z > 1."""
    if z > 3:  # pi / (2 (2z)^1.5) 2F1(5/4, 3/4; 2; 1/z^2)
        x, term, s, k = 1 / (z * z), 1.0, 1.0, 0
        while abs(term) > 1e-18 * s:
            term *= (1.25 + k) * (0.75 + k) / ((2 + k) * (k + 1)) * x
            s += term
            k += 1
        return math.pi / (2 * (2 * z) ** 1.5) * s
    kk, ee = elliptic_ke(math.sqrt((z - 1) / (z + 1)))
    return z * math.sqrt(2 / (z + 1)) * kk - math.sqrt(2 * (z + 1)) * ee


def exp_pair(a, r=1.0):
    """int_0^inf exp(-a lam) J1(lam r)^2 dlam = Q_{1/2}(1 + a^2/(2 r^2)) / (pi r)."""
    return legendre_q_half(1 + a * a / (2 * r * r)) / (math.pi * r)


def gauss_pair(p, r=1.0):
    z = r * r / (2 * p * p)
    return scaled_i1(z) / (2 * p * p)


def temhs_series(w):
    """Coincident-loop half-space term by its power series, in 120-digit arithmetic."""
    getcontext().prec = 120
    z = Decimal(1) / (4 * Decimal(w))
    s = t = Decimal("0.2")
    k = 1
    while True:
        t = -t * z * (2 * k + 1) * (2 * k + 2) * (2 * k + 3) / (k * (k + 1) * (k + 2) * (2 * k + 5))
        s += t
        if abs(t / s) < Decimal("1e-25"):
            break
        k += 1
    return float(z ** Decimal("1.5") * s)


def temhs_kernel(x):
    return x * math.exp(-x * x) - math.sqrt(math.pi) * x * x * math.erfc(x)


def transform(weights, kernel, r):
    s = 0.0
    for w, u in zip(weights, U):
        s += w * kernel(math.exp(u) / r)
    return s / r


def gauss_row(p):
    """Contribution of each weight to the Gaussian pair at R = 1, relative to its value."""
    ex = gauss_pair(p)
    row = []
    for u in U:
        lam = math.exp(u)
        q = (p * lam) ** 2
        row.append(lam * math.exp(-q) / ex if q < 700 else 0.0)
    return row


def solve(a, b):
    """Gaussian elimination with partial pivoting."""
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        piv = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[piv] = m[piv], m[c]
        mc = m[c]
        for r in range(c + 1, n):
            f = m[r][c] / mc[c]
            if f:
                mr = m[r]
                for k in range(c, n + 1):
                    mr[k] -= f * mc[k]
    x = [0.0] * n
    for r in range(n - 1, -1, -1):
        x[r] = (m[r][n] - sum(m[r][k] * x[k] for k in range(r + 1, n))) / m[r][r]
    return x


# ---------------------------------------------------------------- design

def gauss_legendre(n):
    """Nodes and weights on [-1, 1]."""
    xs, ws = [], []
    for i in range(1, n + 1):
        x = math.cos(math.pi * (i - 0.25) / (n + 0.5))
        for _ in range(100):
            p0, p1 = 1.0, x
            for j in range(2, n + 1):
                p0, p1 = p1, ((2 * j - 1) * x * p1 - (j - 1) * p0) / j
            dp = n * (x * p1 - p0) / (x * x - 1)
            dx = p1 / dp
            x -= dx
            if abs(dx) < 1e-16:
                break
        xs.append(x)
        ws.append(2 / ((1 - x * x) * dp * dp))
    return xs, ws


def window(k):
    kn = math.pi / DELTA
    k1, k2 = (1 - BETA) * kn, (1 + BETA) * kn
    if k <= k1:
        return 1.0
    if k >= k2:
        return 0.0
    return 0.5 * (1 + math.cos(math.pi * (k - k1) / (k2 - k1)))


def fourier_weights():
    kmax = (1 + BETA) * math.pi / DELTA
    panels, order = 1200, 10
    gx, gw = gauss_legendre(order)
    width = kmax / panels
    nodes = []  # (k, quadrature weight * W(k) * (H - H_q)(k))
    for p in range(panels):
        a = p * width
        for x, w in zip(gx, gw):
            k = a + (x + 1) * width / 2
            nodes.append((k, w * width / 2 * window(k) * (mellin_j1sq(k) - tail_spectrum(k))))
    weights = []
    for u in U:
        hr_w = sum((c * cmath.exp(1j * k * u)).real for k, c in nodes) / math.pi
        hq = 1 / (math.pi * (1 + math.exp(-2 * u))) if u > -300 else 0.0
        weights.append(DELTA * (hq + hr_w))
    return weights


def blend_low_end(weights, centre=-1.0, width=1.0):
    out = list(weights)
    for n, u in enumerate(U):
        s = 0.5 * math.erfc((u - centre) / width)
        if s > 1e-18:
            x = math.exp(u)
            out[n] = s * DELTA * x * j1(x) ** 2 + (1 - s) * out[n]
    return out


def refine(weights, mu=1e-9, sweeps=3):
    ps = [10 ** (e / 40) for e in range(-130, 131)]
    rows = [gauss_row(p) for p in ps]
    scale = [abs(w) for w in weights]
    srows = [[row[n] * scale[n] for n in range(N)] for row in rows]
    gram = [[sum(a[n] * b[n] for n in range(N)) for b in srows] for a in srows]
    for i in range(len(ps)):
        gram[i][i] += mu
    w = list(weights)
    for _ in range(sweeps):
        resid = [1 - sum(r * x for r, x in zip(row, w)) for row in rows]
        y = solve(gram, resid)
        w = [w[n] + scale[n] * sum(srows[a][n] * y[a] for a in range(len(ps))) for n in range(N)]
    return w


def design():
    return refine(blend_low_end(fourier_weights()))


# ---------------------------------------------------------------- checks

def check(weights):
    worst = max(abs(transform(weights, lambda lam: lam * math.exp(-(p * lam) ** 2), 1.0) / gauss_pair(p) - 1)
                for p in (10 ** ((e + 0.5) / 40) for e in range(-130, 130)))
    print("lam exp(-p^2 lam^2), p/R 1e-3..1e3 between the fitted pairs: largest relative error %.2e" % worst)
    worst1 = worst2 = 0.0
    for e in range(-30, 31):
        a = 10 ** (e / 10)
        worst1 = max(worst1, abs(transform(weights, lambda lam: math.exp(-a * lam), 1.0) / exp_pair(a) - 1))
        da = a * 1e-4
        exact = -(exp_pair(a + da) - exp_pair(a - da)) / (2 * da)
        worst2 = max(worst2, abs(transform(weights, lambda lam: lam * math.exp(-a * lam), 1.0) / exact - 1))
    print("exp(-a lam), a/R 1e-3..1e3: largest relative error %.2e" % worst1)
    print("lam exp(-a lam), a/R 1e-3..1e3: largest relative error %.2e" % worst2)
    worst = 0.0
    for e in range(0, 41):
        z = 0.25 * 10 ** (e / 20)  # z = 1/(4w) from 1/4 to 25
        w = 1 / (4 * z)
        g = 1 / math.sqrt(w)
        worst = max(worst, abs(g * transform(weights, temhs_kernel, g) / temhs_series(w) - 1))
    print("half-space term, filter form against its series for z = 0.25..25: largest relative error %.2e"
          % worst)
    big = max(range(N), key=lambda i: abs(weights[i]))
    print("sum of weights %.9g, largest %.9g at %d, first %.9g, last %.9g"
          % (sum(weights), weights[big], big + 1, weights[0], weights[-1]))


def main():
    if "--check-only" in sys.argv:
        with open(OUT) as f:
            weights = [float(line) for line in f if line.strip() and not line.startswith("#")]
    else:
        weights = design()
        with open(OUT, "w") as f:
            f.write("# FILT441WT true weights, written by tools/design_filt441.py: "
                    "int K(lam) J1(lam R)^2 dlam ~ (1/R) sum w_i K(lam_i), "
                    "lam_i = exp(0.2 i - 42.32673) / R, i = 1..441\n")
            for w in weights:
                f.write("%.17g\n" % w)
    check(weights)


if __name__ == "__main__":
    main()
