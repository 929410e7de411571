// Damaged databases: bytes of every kind of database changed at random. Each
// conversion ends with messages or skipped data sets, never a crash, a hang
// or a file that QVSN cannot read.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "converter/orrindel.h"
#include "kit/kit_test.h"
#include "sounding/qvrfile.h"
#include "support.h"

using namespace qv;
using namespace ctest;
namespace fs = std::filesystem;

namespace {

// One database kind: the tag handed to the converter, the file name it is written under, and its
// bytes.
struct Kind {
    const char* tag;
    const char* name;
    std::string bytes;
};

// Builds one undamaged file per tag. b is an IP data set with chargeability and 11 parameters, and
// the TEM set has three sets of points. Most files hold two data sets.
std::vector<Kind> kinds() {
    fx::ResSet a = fx::res_set("A", "SCHL", 0), b = fx::res_set("B", "DIPO", 1);
    b.ipkind = 1;
    b.npar = 11;
    fx::MtSet m;
    fx::TemSet t;
    t.nset = {10, 22, 35};
    return {{"DRMQ", "P.DMQ", fx::zorva_file({a, a}, false)}, {"DMIP", "I.DMQ", fx::zorva_file({b, b}, true)},
            {"QMT3", "M3.LQB", fx::lorq_file("QMT3", {m, m})}, {"QMT2", "M2.LQB", fx::lorq_file("QMT2", {m})},
            {"QLMT", "ML.LQB", fx::lorq_file("QLMT", {m})},   {"KRA3", "T.KRD", fx::vokra_file({t, t}, 8192)}};
}

}  // namespace

TEST(ConverterHostile, RandomlyChangedDatabasesEndInMessagesAndReadableFiles) {
    // The global build flag is set for the whole test and reset at its end.
    QVRBUILD.ORRINDEL = true;
    // A fixed seed makes every run damage the same bytes, so a failing round can be reproduced.
    std::mt19937 rng(20240611);
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.tag);
        for (int round = 0; round < 40; ++round) {
            TempFolder dir;
            std::string bytes = k.bytes;
            // Offsets start at 4, so the 4-byte tag is never touched and each file is still taken
            // for its kind.
            std::uniform_int_distribution<std::size_t> at(4, bytes.size() - 1);
            const int changes = 1 + int(rng() % 24);
            for (int c = 0; c < changes; ++c) {
                // Mostly small words where counts live, sometimes a byte anywhere.
                const std::size_t p = at(rng);
                // Kind 0 writes a random byte. Kind 1 writes a 2-byte word with a low byte of -3
                // to 3 and a zero high byte. Kind 2 sets the top bit of the fourth byte, which is
                // the sign bit of a little-endian 4-byte value at p. Kind 3, or a kind with no
                // room left before the end, writes a blank.
                const int kind = int(rng() % 4);
                if (kind == 0) bytes[p] = char(rng());
                else if (kind == 1 && p + 2 <= bytes.size()) bytes[p] = char(int(rng() % 7) - 3), bytes[p + 1] = 0;
                else if (kind == 2 && p + 4 <= bytes.size()) bytes[p + 3] = char(0x80 | (rng() & 0x7f));
                else bytes[p] = ' ';
            }
            const std::string file = put(dir, k.name, bytes);
            SOUNDING S, SM;
            CONVERSION c;
            // The conversion runs with its message boxes captured.
            boxes([&] { c = CONVERTDATABASE(path256(file), fstr<4>(k.tag), S, SM); }, 400);
            // Every catalogued data set must end in exactly one of the four counts.
            EXPECT_EQ(c.WRITTEN + c.SKIPPED + c.FAILED + c.LEFT, c.NCAT);
            integer files = 0;
            for (const auto& e : fs::directory_iterator(dir.path)) {
                if (e.path().extension() != ".QVR") continue;
                ++files;
                Read r;
                // Every .QVR file left behind must be readable by the reader.
                const auto shown = boxes([&] { r = read_qvr(e.path().string()); }, 20);
                EXPECT_TRUE(r.ok) << e.path() << " round " << round << "\n" << texts(shown);
            }
            // A data set that failed leaves no file behind, so the file count equals WRITTEN.
            EXPECT_EQ(files, c.WRITTEN) << "round " << round;
        }
    }
    // Clears the shared flag so that later tests run without it.
    QVRBUILD.reset();
}
