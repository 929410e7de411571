// The .QVR reader on any file, over a sounding of the kind the first byte
// picks. A refused file leaves the sounding, its twin, the frames, the stop
// record, the model-on-data flag and the saved name as they were; a file
// read gives soundings that hold what their counts say, and writing them,
// reading that file and writing again gives the same bytes.
#include <fstream>
#include <iterator>

#include "exchange/test_soundings.h"
#include "lib/binfile.h"
#include "sounding/qvrfile.h"
#include "tests/fuzz/import_support.h"

namespace {

using namespace qv;

struct Record {
    SOUNDING S, SM;
    GNFRAME2 DF{}, MF{};
    STOPREC STOP;
    logical MOD;
    fstr<24> SAVED;
    std::string image() const {
        return fuzz::image(S) + fuzz::image(SM) + fuzz::image(DF) + fuzz::image(MF) +
               std::string(reinterpret_cast<const char*>(&STOP), sizeof STOP) +
               std::string(reinterpret_cast<const char*>(&MOD), sizeof MOD) + std::string(SAVED.view());
    }
};

bool read(Record& R, const std::string& path) {
    const integer h = IOPNRLY(path);
    if (h < 0) return false;
    const bool ok = READQVR(h, R.S, R.SM, R.DF, R.MF, R.STOP, R.MOD, fstr<256>(path), R.SAVED);
    ICLSFIL(h);
    return ok;
}

std::string written(Record& R, const std::string& path) {
    const integer h = MAKEFIL(path);
    fuzz::expect(h >= 0, "cannot make the file to write");
    const bool ok = WRITEQVR(h, R.S, R.SM, R.DF, R.MF, R.STOP, R.MOD, fstr<256>(path), R.SAVED);
    ICLSFIL(h);
    fuzz::expect(ok, "a sounding read from a .QVR file could not be written");
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace fuzz;
    begin_import();
    const Input in{data, size};
    Record R;
    switch (in.choice(4)) {
        case 0: default_pair(R.S, R.SM); break;
        case 1: IPDATA(R.S, R.SM); break;
        case 2: MTDATA(R.S, R.SM); break;
        default: TEMDATA(R.S, R.SM); break;
    }
    R.SAVED = "BEFORE";
    const std::string before = R.image();
    const std::string path = put("FUZZ.QVR", in.file());
    const bool taken = read(R, path);
    say("READQVR", taken);
    if (!taken) {
        expect(R.image() == before, "READQVR refused the file and changed what it reads into");
        return 0;
    }
    expect_shape(R.S, "READQVR (S)");
    expect_shape(R.SM, "READQVR (SM)");
    const std::string once = written(R, folder() + "/ONCE.QVR");
    Record again;
    expect(read(again, folder() + "/ONCE.QVR"), "READQVR refused a file that WRITEQVR wrote");
    expect(written(again, folder() + "/TWICE.QVR") == once, "a .QVR file read and written again changed");
    return 0;
}
