// Small helpers shared by the model tests.
#pragma once

#include <cmath>
#include <vector>

namespace qv::test {

// from, ..., to with per_decade values to the decade, spaced evenly in the logarithm.
inline std::vector<double> spaced(double from, double to, int per_decade) {
    std::vector<double> v;
    int n = int(std::lround(std::log10(to / from) * per_decade));
    for (int i = 0; i <= n; ++i) v.push_back(from * std::pow(10.0, double(i) / per_decade));
    return v;
}

}  // namespace qv::test
