// The .QVR reader on any file, over a sounding of the kind the first byte
// picks. A refused file leaves the sounding, its twin, the frames, the stop
// record, the model-on-data flag and the saved name as they were; a file
// read gives soundings that hold what their counts say, and writing them,
// reading that file and writing again gives the same bytes.
#include <fstream>
#include <iterator>

#include "tests/exchange/test_soundings.h"
#include "tests/fuzz/import_support.h"

namespace {

using namespace qv;

struct Record : qvtest::Plot {
    fstr<24> SAVED;
};

bool read(Record& R, const std::string& path) { return qvtest::read_qvr(R, path, R.SAVED); }

std::string written(Record& R, const std::string& path) {
    fuzz::expect(qvtest::write_qvr(R, path), "a sounding read from a .QVR file could not be written");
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
    const Record before = qvtest::snapshot(R);
    const std::string path = put("FUZZ.QVR", in.file());
    const bool taken = read(R, path);
    say("READQVR", taken);
    if (!taken) {
        expect_unchanged(R, before, "READQVR", "what it reads into");
        expect(R.SAVED == before.SAVED, "READQVR refused the file and changed the saved name");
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
