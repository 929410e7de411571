// Small helpers shared by the model tests.
#pragma once

#include <cmath>
#include <vector>

namespace qv::test {

// Positive nodes and weights of 16-point Gauss-Legendre quadrature on [-1, 1].
inline constexpr double GLX[8] = {0.0950125098376374, 0.2816035507792589, 0.4580167776572274, 0.6178762444026438,
                                  0.7554044083550030, 0.8656312023878318, 0.9445750230732326, 0.9894009349916499};
inline constexpr double GLW[8] = {0.1894506104550685, 0.1826034150449236, 0.1691565193950025, 0.1495959888165767,
                                  0.1246289712555339, 0.0951585116824928, 0.0622535239386479, 0.0271524594117541};

// from, ..., to with per_decade values to the decade, spaced evenly in the logarithm.
inline std::vector<double> spaced(double from, double to, int per_decade) {
    std::vector<double> v;
    int n = int(std::lround(std::log10(to / from) * per_decade));
    for (int i = 0; i <= n; ++i) v.push_back(from * std::pow(10.0, double(i) / per_decade));
    return v;
}

}  // namespace qv::test
