// The fixture of the TEM forward-routine tests: program-wide TEM state reset
// around each test, diagnostic lines collected, and soundings of one sweep.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/spline.h"
#include "model/tem_field.h"
#include "model/tem_forward.h"
#include "tests/lib/log_capture.h"
#include "tests/model/tem_fixture.h"

class TemForward : public ::testing::Test {
protected:
    void SetUp() override {
        qv::RESET_TEMSTATE();
        qv::RESET_TEMKERNEL();
        qv::RESET_SPLINESTATE();
    }
    void TearDown() override { qv::RESET_TEMSTATE(); }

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

// The square loop of side L as the circle of its sides' equivalent radius a,
// with the square's moment: the voltage in nV/m^2 from the circle's dbz/dt.
inline double square_from_circle(double dbdt_circle, double L, double a) {
    return -dbdt_circle * L * L / (M_PI * a * a) * 1e9;
}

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
