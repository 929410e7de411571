// Telling two soundings apart, field by field: the data part (its header and
// every data array), the model (its header and parameter arrays), and a
// whole sounding (control header, data, model, synthetics and results). Each
// difference is said with the field and the index it is at ("VOLTS(3, 2) is
// 1.25, not 1.5"), so that a failed check says what changed. The tests'
// checks (tests/support/same.h) and the fuzz targets, which stop on a fault
// instead, both read it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sounding/sounding.h"

namespace qvtest {

using namespace qv;

// How two records are compared.
struct Compare {
    // Byte for byte: the headers with their reserved bytes, reals by their
    // bits (0 and -0 differ, a NaN equals a NaN of the same bits). Otherwise
    // by value: a real may differ from what is expected by WITHIN of its
    // size, or by FLOOR, whichever is larger.
    bool bytes = false;
    double within = 0, floor = 0;
    // The results of the inversion and the equivalence analysis only where
    // their flags say they are valid, as a file stores them.
    bool flagged_results = false;
    // Only the fields named (array or header names: "NPTS", "VOLTS"); all
    // of them when empty.
    std::vector<std::string> only;
    // Only the first N columns of the two-dimensional arrays named; both
    // must hold that many.
    std::vector<std::pair<std::string, integer>> columns;
};

// Byte for byte: what a routine that must leave a record alone left.
inline const Compare exact = [] {
    Compare c;
    c.bytes = true;
    return c;
}();
// Byte for byte what a .QVR file stores: the results only where their flags
// call them valid.
inline const Compare as_stored = [] {
    Compare c = exact;
    c.flagged_results = true;
    return c;
}();

// What differs between GOT and WANT, one line a field, in the order the
// record holds them; empty when they are the same.
std::vector<std::string> differences(const SNDDATA& GOT, const SNDDATA& WANT, const Compare& HOW = {});
std::vector<std::string> differences(const MODEL& GOT, const MODEL& WANT, const Compare& HOW = {});
std::vector<std::string> differences(const SOUNDING& GOT, const SOUNDING& WANT, const Compare& HOW = {});

// The first lines of a list of differences, for a message.
std::string said(const std::vector<std::string>& DIFFERENCES, std::size_t MOST = 20);

// A copy with data arrays of its own, to compare with after a routine ran on
// the record (a plain copy shares them, and so changes with it).
template <typename R>
R snapshot(const R& r) {
    R s = r;
    s.unshare();
    return s;
}

}  // namespace qvtest
