// The converter on any database file of one kind: every data set ends as a
// .QVR file that QVSN reads or as one skipped, never as a crash, a hang or
// a file QVSN refuses.
#pragma once

#include <filesystem>

#include "converter/orrindel.h"
#include "lib/binfile.h"
#include "sounding/qvrfile.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

inline void convert(std::string_view file, const char* name, const char* tag) {
    begin();
    QVRBUILD.ORRINDEL = true;
    const std::string path = put(name, file);
    SOUNDING S, SM;
    const CONVERSION c = CONVERTDATABASE(fstr<256>(path), fstr<4>(tag), S, SM);
    say(tag, c.WRITTEN > 0);
    expect(c.WRITTEN + c.SKIPPED + c.FAILED + c.LEFT == c.NCAT, "the conversion's counts do not add up");
    integer files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder())) {
        if (e.path().extension() != ".QVR") continue;
        ++files;
        SOUNDING R, RM;
        GNFRAME2 DF{}, MF{};
        STOPREC STOP;
        logical MOD;
        fstr<24> SAVED;
        const integer h = IOPNRLY(e.path().string());
        expect(h >= 0, "a converted file cannot be opened");
        const bool ok = READQVR(h, R, RM, DF, MF, STOP, MOD, fstr<256>(e.path().string()), SAVED);
        ICLSFIL(h);
        expect(ok, "QVSN refuses a file the converter wrote");
        expect_shape(R, "the converter (S)");
    }
    expect(files == c.WRITTEN, "the converter wrote another number of files than it counted");
    QVRBUILD.reset();
}

}  // namespace fuzz
