// The fixture of the TEM forward-routine tests: diagnostic lines collected,
// and soundings of one sweep. (Each run holds its own kernel state and
// spline: there is nothing to reset between tests.)
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lib/spline.h"
#include "forward/tem_field.h"
#include "forward/tem_forward.h"
#include "tests/lib/log_capture.h"
#include "tests/forward/tem_fixture.h"

class TemForward : public ::testing::Test {
protected:
    // Lines written to the diagnostic log during the test.
    std::vector<std::string> diag() const { return log.lines(); }
    LogCapture log;
};

namespace temtest {

// One sweep of 30 gates from 0.01 to 10 ms (1e-5 to 1e-2 s).
inline Sweep wide_sweep() {
    Sweep s;
    s.gates = log_gates(0.01, 10, 30);
    return s;
}

// A central-loop sounding of a square loop of side L over the model.
inline qv::SOUNDING central(real L, const std::vector<double>& rho, const std::vector<double>& h,
                            Sweep s = wide_sweep()) {
    qv::SOUNDING S = make_tem(qv::TYPENAMES::CENTRALLOOP, L, L, 0, 0, {s});
    set_model(S, rho, h);
    return S;
}

// The voltage in nV/m^2 per ampere at the centre of a square loop of side L
// on a half-space of resistivity RHO, T seconds after the turn-off: the loop
// as a sheet of dipoles in rings about the centre, each weighted by its arc
// inside the square, by Simpson's rule on either side of the kink at L / 2.
inline double square_central_volts(double L, double rho, double t) {
    const double h = L / 2;
    auto arc = [h](double r) { return r <= h ? 2 * M_PI * r : 2 * M_PI * r - 8 * r * std::acos(h / r); };
    auto f = [&](double r) { return r <= 0 ? 0.0 : dipole_dbdt(1 / rho, r, t) * arc(r); };
    return -(simpson(f, 0, h, 2000) + simpson(f, h, h * std::sqrt(2.0), 2000)) * 1e9;
}

// The same as a function of the time in ms, tabulated from 1e-9 s to 10 s
// every 0.02 in ln t and read by four-point Lagrange in ln-ln, for the tests
// that fold the step response into waveforms and receiver responses.
class SquareStep {
public:
    SquareStep(double L, double rho) {
        for (double lt = std::log(1e-9); lt <= std::log(10.0) + 1e-9; lt += STEP)
            lnv_.push_back(std::log(square_central_volts(L, rho, std::exp(lt))));
    }
    double operator()(double tms) const {
        const double x = (std::log(std::max(tms, 1e-6) * 1e-3) - std::log(1e-9)) / STEP;
        const int b = std::clamp(int(std::floor(x)) - 1, 0, int(lnv_.size()) - 4);
        double v = 0;
        for (int a = 0; a < 4; ++a) {
            double l = lnv_[std::size_t(b + a)];
            for (int c = 0; c < 4; ++c)
                if (c != a) l *= (x - (b + c)) / double(a - c);
            v += l;
        }
        return std::exp(v);
    }

private:
    static constexpr double STEP = 0.02;
    std::vector<double> lnv_;
};

// The voltage in nV/m^2 per ampere at (CX, CY) from the centre of an X by Y
// loop on a half-space of conductivity SIGMA, T seconds after the turn-off:
// the loop as a sheet of vertical dipoles, by Gauss-Legendre over its area.
inline double rectangle_loop_volts(double X, double Y, double cx, double cy, double sigma, double t) {
    const int np = 24;
    const double hx = X / np, hy = Y / np;
    auto node = [&](double lo, double h, int k, double& x, double& w) {
        const double g = k < 8 ? -GLX[k] : GLX[k - 8];
        x = lo + h / 2 + g * h / 2;
        w = GLW[k % 8] * h / 2;
    };
    double sum = 0;
    for (int i = 0; i < np; ++i)
        for (int a = 0; a < 16; ++a) {
            double x, wx;
            node(-X / 2 + i * hx, hx, a, x, wx);
            for (int j = 0; j < np; ++j)
                for (int b = 0; b < 16; ++b) {
                    double y, wy;
                    node(-Y / 2 + j * hy, hy, b, y, wy);
                    sum += wx * wy * dipole_dbdt(sigma, std::hypot(x - cx, y - cy), t);
                }
        }
    return -sum * 1e9;
}

}  // namespace temtest
