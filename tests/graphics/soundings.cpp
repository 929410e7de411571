#include "soundings.h"

#include <algorithm>

#include "forward/dc_forward.h"
#include "inversion/equivalence.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "forward/ip_forward.h"

namespace qv::gt {

namespace {

double logspace(double from, double to, int i, int n) {
    return from * std::pow(to / from, double(i) / double(n - 1));
}

// Cumulative responses of the ground below the normalised depth z (McNeill):
// vertical and horizontal magnetic dipoles.
double rv(double z) { return 1 / std::sqrt(4 * z * z + 1); }
double rh(double z) { return std::sqrt(4 * z * z + 1) - 2 * z; }

// Apparent conductivity (mS/m) of a layer of S1 over S2 with its bottom at
// depth D, read at spacing S and height H with the dipole's response R.
double two_layer_conductivity(double s1, double s2, double d, double s, double h, double (*R)(double)) {
    const double top = R(h / s), below = R((h + d) / s);
    return s1 * (top - below) + s2 * below;
}

// Horizontal coplanar mutual-coupling ratio over a half-space of
// conductivity SIGMA at frequency F and spacing S (Wait).
std::complex<double> hcp_ratio(double sigma, double f, double s) {
    const std::complex<double> g = std::sqrt(std::complex<double>(0, 2 * M_PI * f * 4e-7 * M_PI * sigma)) * s;
    return 2.0 / (g * g) * (9.0 - (9.0 + 9.0 * g + 4.0 * g * g + g * g * g) * std::exp(-g));
}

// An apparent-resistivity curve of a layered earth for TEM: near RHO1 at
// early times, dipping to RHO2 around T2, rising to RHO3 at late times.
double tem_curve(double t, double rho1, double rho2, double rho3, double t2) {
    const double x = std::log10(t / t2);
    const double dip = std::exp(-x * x / 0.5);
    const double late = 1 / (1 + std::exp(-3 * (x - 0.8)));
    return std::exp((1 - late) * ((1 - dip) * std::log(rho1) + dip * std::log(rho2)) + late * std::log(rho3));
}

}  // namespace

SOUNDING dcip_sounding() {
    SOUNDING S;
    S.SNAME = "Line 4 Station 120";
    S.STYPE = TYPENAMES::SCHLUMBERGER;
    S.RUNIT = UNITLABELS::OHMM;
    S.LUNIT = UNITLABELS::METERS;
    S.IPUNIT = UNITLABELS::MSEC;
    S.NPANEL = 2;
    S.LMASKON = true;
    S.ISHIFTMATCH = 3;
    const integer n = 20;
    shape(S, n, 2, 2, 1);
    S.LOGDAT(2) = false;
    for (integer i = 1; i <= n; ++i) {
        S.TIME(i, 1) = real(logspace(1.5, 500, i - 1, n));
        S.TIME(i, 2) = std::max(0.5f, S.TIME(i, 1) / 10);
    }
    set_layers(S.M, 2, {80, 20, 200, 50, 2, 14, 3, 8}, {3, 12, 60});
    CALC_IP(S);
    for (integer i = 1; i <= n; ++i) {
        S.VOLTS(i, 1) = S.SVOLT(i, 1) * scatter(i, 0.04f);
        S.VOLTS(i, 2) = S.SVOLT(i, 2) * scatter(i + 7, 0.08f);
        S.UVOLTS(i, 1) = 3;
        S.UVOLTS(i, 2) = 0.4f;
    }
    S.LMASK(6, 1) = true;
    S.LMASK(15, 2) = true;
    // The interpreted model: a little off the earth that made the data.
    set_layers(S.M, 2, {85, 18, 230, 45, 2.2f, 13, 3.5f, 7}, {3.3f, 11, 70});
    CALC_IP(S);
    S.LSAVED = true;
    return S;
}

SOUNDING maxmin_sounding(integer isndvar) {
    SOUNDING S;
    S.SNAME = "MaxMin L2 100W";
    S.STYPE = TYPENAMES::HORIZCOPLANAR;
    S.LUNIT = UNITLABELS::METERS;
    S.NPANEL = 1;
    S.ISNDVAR = isndvar;
    S.LMASKON = true;
    const real freq[10] = {110, 220, 440, 880, 1760, 3520, 7040, 14080, 28160, 56320};
    const integer n = 10;
    shape(S, n, 3, 2, 1);
    S.LOGDAT(1) = false;
    S.LOGDAT(2) = false;
    for (integer i = 1; i <= n; ++i) {
        const real f = isndvar == 1 ? freq[i - 1] : 1760;
        const real s = isndvar == 2 ? real(logspace(25, 200, i - 1, n)) : 100;
        const real h = isndvar == 3 ? real(logspace(1, 40, i - 1, n)) : 1;
        S.TIME(i, 1) = f;
        S.TIME(i, 2) = s;
        S.TIME(i, 3) = h;
        const auto obs = hcp_ratio(1.0 / 30, f, s) - 1.0;
        const auto syn = hcp_ratio(1.0 / 36, f, s) - 1.0;
        S.VOLTS(i, 1) = real(100 * obs.real()) * scatter(i, 0.03f);
        S.VOLTS(i, 2) = real(100 * obs.imag()) * scatter(i + 3, 0.03f);
        S.SVOLT(i, 1) = real(100 * syn.real());
        S.SVOLT(i, 2) = real(100 * syn.imag());
        S.UVOLTS(i, 1) = 1;
        S.UVOLTS(i, 2) = 1;
    }
    set_layers(S.M, 1, {36, 36}, {20});
    S.LSYNTH = true;
    return S;
}

SOUNDING emc_sounding(integer isndvar) {
    SOUNDING S;
    S.SNAME = "EM Profile 7 Stn 3";
    S.STYPE = TYPENAMES::EMCONDUCTIVITY;
    S.LUNIT = UNITLABELS::METERS;
    S.NPANEL = 1;
    S.ISNDVAR = isndvar;
    S.LMASKON = true;
    // EM38 on the ground and raised, EM31 at hip height, EM34 at three spacings.
    const real sp[8] = {1, 1, 1, 3.66f, 3.66f, 10, 20, 40};
    const real ht[8] = {0, 0.5f, 1, 0, 1, 0, 0, 0};
    const integer n = 8;
    shape(S, n, 3, 2, 2);
    S.LOGDAT(1) = false;
    S.LOGDAT(2) = false;
    S.NSET(1) = n;
    S.NSET(2) = n;
    S.KCALC(1) = 2;
    S.KCALC(2) = 4;
    for (integer i = 1; i <= n; ++i) {
        S.TIME(i, 1) = 9800;
        S.TIME(i, 2) = sp[i - 1];
        S.TIME(i, 3) = ht[i - 1];
        S.VOLTS(i, 1) = real(two_layer_conductivity(8, 45, 5, sp[i - 1], ht[i - 1], rh)) * scatter(i, 0.04f);
        S.VOLTS(i, 2) = real(two_layer_conductivity(8, 45, 5, sp[i - 1], ht[i - 1], rv)) * scatter(i + 5, 0.04f);
        S.SVOLT(i, 1) = real(two_layer_conductivity(9, 40, 6, sp[i - 1], ht[i - 1], rh));
        S.SVOLT(i, 2) = real(two_layer_conductivity(9, 40, 6, sp[i - 1], ht[i - 1], rv));
        S.UVOLTS(i, 1) = 1.5f;
        S.UVOLTS(i, 2) = 1.5f;
    }
    set_layers(S.M, 1, {9, 40}, {6});
    S.LSYNTH = true;
    return S;
}

SOUNDING mt_sounding() {
    SOUNDING S;
    S.SNAME = "MT Site 12";
    S.STYPE = TYPENAMES::MAGNETOTELLURIC;
    S.RUNIT = UNITLABELS::OHMM;
    S.LUNIT = UNITLABELS::METERS;
    S.NPANEL = 2;
    S.LMASKON = true;
    const integer n = 25;
    shape(S, n, 1, 2, 1);
    S.LOGDAT(2) = false;
    const std::vector<double> rho = {100, 10, 1000}, th = {500, 2000};
    for (integer i = 1; i <= n; ++i) {
        const double f = logspace(1000, 0.001, i - 1, n);
        S.TIME(i, 1) = real(f);
        const auto Z = mt_impedance(rho, th, f);
        S.VOLTS(i, 1) = real(mt_rhoa(Z, f)) * scatter(i, 0.05f);
        S.VOLTS(i, 2) = real(mt_phase(Z)) + 1.5f * std::sin(1.9f * real(i));
        S.UVOLTS(i, 1) = 5;
        S.UVOLTS(i, 2) = 2;
    }
    set_layers(S.M, 1, {110, 9, 800}, {450, 2200});
    TEST_CALC_MT(S);
    S.LSAVED = true;
    return S;
}

SOUNDING tem_sounding(const fstr<20>& type) {
    SOUNDING S;
    S.SNAME = "TEM Loop 5";
    S.STYPE = type;
    S.SINSTR = "Receiver";
    S.LUNIT = UNITLABELS::METERS;
    S.VUNIT = UNITLABELS::NVM2;  // for the current of the sweep
    S.NPANEL = 1;
    S.LMASKON = true;
    S.LOOPX = S.LOOPY = 100;
    const integer per = 12, n = 3 * per;
    shape(S, n, 1, 1, 3);
    const double from[3] = {0.01, 0.1, 1};
    const integer pens[3] = {2, 8, 6};
    for (integer j = 1; j <= 3; ++j) {
        S.NSET(j) = j * per;
        S.KCALC(j) = pens[j - 1];
        S.FREQ(j) = real(25.0 / std::pow(10.0, j - 1));
        S.AMPS(j) = real(TEMC / tem_late_time_constant(S.LOOPX, 1));
        for (integer k = 0; k < per; ++k) {
            const integer i = (j - 1) * per + k + 1;
            const double t = logspace(from[j - 1], from[j - 1] * 30, k, per);
            S.TIME(i, 1) = real(t);
            S.VOLTS(i, 1) = tem_voltage(tem_curve(t, 100, 20, 300, 0.8), t) * scatter(i, 0.06f);
            S.SVOLT(i, 1) = tem_voltage(tem_curve(t, 95, 22, 280, 0.8), t);
            S.UVOLTS(i, 1) = real(4 + 10 * (t / 30));
        }
    }
    set_layers(S.M, 1, {95, 22, 280}, {60, 120});
    S.LSYNTH = true;
    return S;
}

SOUNDING new_tem_sounding() {
    SOUNDING S;
    S.SNAME = "New TEM Data";
    S.STYPE = TYPENAMES::CENTRALLOOP;
    S.LUNIT = UNITLABELS::METERS;
    S.VUNIT = UNITLABELS::NVAM2;
    S.NPANEL = 1;
    S.LOOPX = S.LOOPY = 100;
    shape(S, 6, 1, 1, 1);
    S.NSET(1) = 6;
    S.KCALC(1) = 2;
    S.FREQ(1) = 0.2f;
    S.AREA(1) = 100;
    S.AMPS(1) = 1;
    const real volts[6] = {50000, 3000, 100, 3, 0.1f, 0.001f};
    for (integer i = 1; i <= 6; ++i) {
        S.TIME(i, 1) = real(std::pow(10.0, i - 3));
        S.VOLTS(i, 1) = volts[i - 1];
    }
    S.M = default_sounding().M;
    return S;
}

SOUNDING wide_ip_sounding() {
    SOUNDING S = dcip_sounding();
    S.M.PAR(3) = 7000;
    const real ip[4] = {1.6f, 2.2f, 3.4f, 2.9f};
    for (integer j = 1; j <= 4; ++j) S.M.PAR(4 + j) = ip[j - 1];
    return S;
}

void interpret_default(SOUNDING& S, SOUNDING& SM) {
    // The equivalence analysis re-fits the model at every step it tries, and
    // the report tests all start from this one interpretation: it is made
    // once a test program (some seconds under the sanitizers) and each test
    // gets a copy of its own, the twin sharing the sounding's data as ever.
    struct Interpreted {
        SOUNDING S, SM;
    };
    static const Interpreted done = [] {
        Interpreted r;
        r.S = default_sounding();
        smooth_twin(r.SM, r.S);
        GNFRAME2 df, mf;
        integer istat = 0;
        InversionWork work;
        MORE_ITER(r.S, CALC_DC, ITERSTOP_DEFAULT, istat, work, {&df, &mf, 3});
        PARBND(r.S, CALC_DC, work);

        smooth_model(r.SM.M, 14, 0.8f, [](real z) { return z < 3 ? 150.0f : z < 40 ? 80.0f : 25.0f; });
        for (integer j = r.SM.M.NLAYER + 1; j <= r.SM.M.NPAR; ++j) r.SM.M.LFIX(j) = true;
        MORE_ITER(r.SM, CALC_DC, SMOOTHSTOP, istat, work, {&df, &mf, 3});
        return r;
    }();
    S = done.S;
    S.unshare();
    SM = done.SM;
    COPYDATAPART(SM, S);
}

}  // namespace qv::gt
