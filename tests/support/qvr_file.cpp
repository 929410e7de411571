/*
 * Opens or creates a file, runs the .QVR reader or writer on the parts of a Plot, and closes the
 * file again. The differences function prefixes each sounding's lines and checks the frames, the
 * stop record and MOD whole.
 */
#include "tests/support/qvr_file.h"

#include <cstring>
#include <tuple>

#include "lib/binfile.h"
#include "sounding/qvrfile.h"

namespace qvtest {

bool read_qvr(Plot& P, const std::string& PATH, fstr<24>& SAVED) {
    const integer h = IOPNRLY(PATH);
    // A negative handle means the file did not open, and the reader is not called. The file is
    // closed whether or not the reader succeeded.
    if (h < 0) return false;
    const bool ok = READQVR(h, P.S, P.SM, P.DF, P.MF, P.STOP, P.MOD, fstr<256>(PATH), SAVED);
    ICLSFIL(h);
    return ok;
}

bool write_qvr(const Plot& P, const std::string& PATH) {
    const integer h = MAKEFIL(PATH);
    if (h < 0) return false;
    const bool ok = WRITEQVR(h, P.S, P.SM, P.DF, P.MF, P.STOP, P.MOD, fstr<256>(PATH));
    ICLSFIL(h);
    return ok;
}

std::vector<std::string> differences(const Plot& GOT, const Plot& WANT, const Compare& HOW) {
    std::vector<std::string> out;
    for (const auto& [name, got, want] : {std::tuple{"S: ", &GOT.S, &WANT.S}, std::tuple{"SM: ", &GOT.SM, &WANT.SM}})
        for (const std::string& d : differences(*got, *want, HOW)) out.push_back(name + d);
    // A memcmp over the whole struct, so padding bytes count as well as fields.
    if (std::memcmp(&GOT.DF, &WANT.DF, sizeof(GNFRAME2)) != 0) out.push_back("the data frames differ");
    if (std::memcmp(&GOT.MF, &WANT.MF, sizeof(GNFRAME2)) != 0) out.push_back("the model frames differ");
    // Compared by bytes but printed with std::to_string, so the message may show two stop records
    // that read alike while their bytes differ.
    if (std::memcmp(&GOT.STOP, &WANT.STOP, sizeof(STOPREC)) != 0)
        out.push_back("the stop record is " + std::to_string(GOT.STOP.FIMPROVE) + ", " +
                      std::to_string(GOT.STOP.ERRMIN) + ", " + std::to_string(GOT.STOP.MAXITER) + ", not " +
                      std::to_string(WANT.STOP.FIMPROVE) + ", " + std::to_string(WANT.STOP.ERRMIN) + ", " +
                      std::to_string(WANT.STOP.MAXITER));
    // MOD is compared by its raw word, not its truth value.
    if (GOT.MOD.raw != WANT.MOD.raw)
        out.push_back("MOD is " + std::to_string(GOT.MOD.raw) + ", not " + std::to_string(WANT.MOD.raw));
    return out;
}

}  // namespace qvtest
