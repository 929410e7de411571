// Everything one .QVR file holds, as QVSN's reader fills it and its writer
// takes it, and how two of them differ: the tests of the file, of the
// converter that writes it and the reader's fuzz target share it.
#pragma once

#include <string>
#include <vector>

#include "lib/gnframe.h"
#include "tests/support/compare.h"

namespace qvtest {

struct Plot {
    SOUNDING S, SM;
    GNFRAME2 DF{}, MF{};
    STOPREC STOP;
    logical MOD;
    // Gives both soundings data arrays of their own (see snapshot()).
    void unshare() {
        S.unshare();
        SM.unshare();
    }
};

// READQVR on the file at PATH, opened for reading only, into P; SAVED takes
// the name the file was saved under. True when the reader took the file.
bool read_qvr(Plot& P, const std::string& PATH, fstr<24>& SAVED);
// WRITEQVR of P into a new file at PATH; true when the writer wrote it.
bool write_qvr(const Plot& P, const std::string& PATH);

// What differs between GOT and WANT: both soundings (each line begins "S:"
// or "SM:"), the data and model frames (byte for byte), the stop record and
// the model-on-data flag.
std::vector<std::string> differences(const Plot& GOT, const Plot& WANT, const Compare& HOW = {});

}  // namespace qvtest
