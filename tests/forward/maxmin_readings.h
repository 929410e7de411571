// MaxMin readings an independent program computed, for the tests that fit
// them and the benchmarks that time their fits.
#pragma once

namespace freqtest {

// The readings of a 300 / 30 / 1000 ohm-m earth (10 and 40 m thick) with
// 2.5 % noise that an independent program computed for horizontal coplanar
// coils 100 m apart, 1 m above the ground, at 25 frequencies from 110 to
// 56320 Hz (evenly spaced in log frequency): in-phase and quadrature in
// percent of the primary field. Both pass through 0.
inline constexpr double MAXMIN25[25][2] = {
    {0.305273, 2.09589},  {0.470247, 2.61503},   {0.748397, 3.26203},  {1.14779, 4.15408},
    {1.97262, 5.30168},   {2.8918, 6.22198},     {4.39993, 7.81426},   {6.06278, 8.95434},
    {9.29731, 9.43358},   {14.0544, 9.67047},    {17.2837, 8.36662},   {22.7809, 4.92896},
    {25.3327, -1.039},    {29.6358, -10.0456},   {29.3233, -21.5308},  {23.9387, -34.7825},
    {14.0515, -45.5209},  {-0.391391, -51.1863}, {-16.8705, -55.4585}, {-32.4296, -52.8359},
    {-45.8409, -49.1916}, {-55.2587, -41.693},   {-59.4108, -37.4703}, {-66.004, -30.4598},
    {-68.236, -26.7771}};

}  // namespace freqtest
