// What the run of an iteration's unperturbed model can leave for its
// derivative runs. A derivative run changes one parameter: the layers above
// and below the one it touches are the same as in the unperturbed model, and
// so is every step of a layer recursion that runs over unchanged layers only.
// A forward routine that keeps those steps (the recursion's state at each
// layer, per wavenumber and frequency) starts each derivative run's recursion
// at the changed layer instead of at the bottom. The steps kept are the ones
// the derivative run would compute, operation for operation, so its results
// are the same bits as without the record.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <span>

#include "forward/forward_routine.h"

namespace qv {

// A forward routine's own record of the unperturbed model's recursions; each
// routine that keeps one derives its own.
class LAYERRECORD {
public:
    virtual ~LAYERRECORD() = default;
};

// One iteration's record: RECORDING while the unperturbed model runs (the
// routine fills RECORD), then read, and only read, by the derivative runs,
// side by side or in turn.
struct FWDREUSEREC {
    std::unique_ptr<LAYERRECORD> RECORD;
    bool RECORDING = false;
};

// Whether two values, or two runs of values, are the same bits: a record
// holds for a run only where the run's inputs are its own to the bit (0 and
// -0 differ, a NaN equals itself).
inline bool SAMEBITS(real A, real B) { return std::bit_cast<std::uint32_t>(A) == std::bit_cast<std::uint32_t>(B); }
inline bool SAMEBITS(double A, double B) { return std::bit_cast<std::uint64_t>(A) == std::bit_cast<std::uint64_t>(B); }
inline bool SAMEBITS(std::span<const real> A, std::span<const real> B) {
    if (A.size() != B.size()) return false;
    for (std::size_t i = 0; i < A.size(); ++i)
        if (!SAMEBITS(A[i], B[i])) return false;
    return true;
}

// A forward routine's form that keeps REUSE's record (REUSE->RECORDING) or
// starts its derivative run from it; nullptr: a plain run.
using FWDREUSING = void (*)(SOUNDING& S, FWDREUSEREC* REUSE);

// The form of FWD that keeps or reads a record; nullptr for a routine that
// keeps none (and for every routine while FWDREUSEOFF is set).
FWDREUSING FWDREUSINGFORM(FWDROUTINE FWD);

// Whether FWD keeps a record worth the extra run of the unperturbed model
// that makes it.
bool FWDRECORDS(FWDROUTINE FWD);

// No record is made, for the tests that compare derivative runs with and
// without one; the program never sets it.
extern bool FWDREUSEOFF;

}  // namespace qv
