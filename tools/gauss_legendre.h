// Gauss-Legendre nodes and weights on [-1, 1] in long double, by Newton's
// method on the Legendre polynomial; shared by the reference tools.
#pragma once

#include <cmath>
#include <vector>

struct Gauss {
    std::vector<long double> x, w;
    explicit Gauss(int n) {
        const long double pi = 3.141592653589793238462643383279502884L;
        for (int i = 1; i <= n; ++i) {
            long double z = std::cos(pi * (i - 0.25L) / (n + 0.5L)), dp = 0;
            for (int it = 0; it < 100; ++it) {
                long double p0 = 1, p1 = z;
                for (int k = 2; k <= n; ++k) {
                    const long double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = n * (z * p1 - p0) / (z * z - 1);
                const long double dz = p1 / dp;
                z -= dz;
                if (std::fabs(dz) < 1e-19L) break;
            }
            x.push_back(z);
            w.push_back(2 / ((1 - z * z) * dp * dp));
        }
    }
};
