#include "lib/binfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace qv;
namespace fs = std::filesystem;

namespace {

class BinFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "qv_binfile_XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        dir = t;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        std::ifstream f(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    fs::path dir;
};

}  // namespace

TEST_F(BinFile, OpenModesAndBlankPaddedNames) {
    EXPECT_EQ(IOPNFIL(path("missing.bin")), -1);
    EXPECT_EQ(IOPNRLY(path("missing.bin")), -1);
    EXPECT_EQ(MAKEFIL(path("no/such/folder/x.bin")), -1);
    EXPECT_EQ(IOPNFIL(dir.string()), -1);  // a folder is not a file

    // The name arrives blank-padded, as a fixed text holds it.
    integer h = MAKEFIL(path("a.bin") + "          ");
    ASSERT_GE(h, 0);
    EXPECT_EQ(IRITFIL(h, "hello", 5), 0);
    EXPECT_EQ(ICLSFIL(h), 0);
    EXPECT_EQ(get("a.bin"), "hello");
    // A handle that is no longer open closes nothing and says so.
    EXPECT_EQ(ICLSFIL(h), -1);

    // Creating an existing file empties it.
    h = MAKEFIL(path("a.bin"));
    ASSERT_GE(h, 0);
    ICLSFIL(h);
    EXPECT_EQ(get("a.bin"), "");
}

TEST_F(BinFile, ShortReadAtEndOfFileReturnsTheShortfall) {
    put("t.bin", "abcdefgh1234");
    integer h = IOPNRLY(path("t.bin"));
    ASSERT_GE(h, 0);
    EXPECT_EQ(ISETFIL(h, 8), 0);
    fstr<10> text("..........");
    EXPECT_EQ(IREDFIL(h, text.data(), 10), 6);
    EXPECT_EQ(std::string(text.view()), "1234......");
    // Nothing left: a read that moves nothing is a short read of all of it.
    EXPECT_EQ(IREDFIL(h, text.data(), 3), 3);
    char b[4];
    EXPECT_EQ(JREDFIL(h, b, 0), 0);
    ICLSFIL(h);
}

TEST_F(BinFile, FixedTextTransfersStayInsideTheText) {
    put("t.bin", "abcdefgh");
    integer h = IOPNRLY(path("t.bin"));
    ASSERT_GE(h, 0);
    fstr<4> small;
    // Asked for 6 into a text of 4: only 4 are read, and the status says 2 are missing.
    EXPECT_EQ(IREDFIL(h, small, 6), 2);
    EXPECT_EQ(std::string(small.view()), "abcd");
    ICLSFIL(h);
}

TEST_F(BinFile, CountedTextReadTakesNegativeCountAsZero) {
    put("t.bin", "xyz");
    integer h = IOPNRLY(path("t.bin"));
    ASSERT_GE(h, 0);
    char c[3] = {'-', '-', '-'};
    EXPECT_EQ(ICREDFIL(h, c, -5), 0);
    EXPECT_EQ(c[0], '-');
    EXPECT_EQ(ICREDFIL(h, c, 2), 0);
    EXPECT_EQ(std::string(c, 2), "xy");
    ICLSFIL(h);
}

TEST_F(BinFile, PositioningReturnsZeroOrMinusOne) {
    std::string bytes(200, 'x');
    put("p.bin", bytes);
    integer h = IOPNFIL(path("p.bin"));
    ASSERT_GE(h, 0);
    EXPECT_EQ(ISETFIL(h, 0), 0);
    EXPECT_EQ(ISETFIL(h, 100), 0);
    integer pos = 0;
    EXPECT_EQ(IADVFIL(h, -8, pos), 0);
    EXPECT_EQ(pos, 92);
    EXPECT_EQ(IADVFIL(h, 0, pos), 0);
    EXPECT_EQ(pos, 92);
    // Before the start of the file is a failure, and the position stays.
    EXPECT_EQ(IADVFIL(h, -1000, pos), -1);
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(IADVFIL(h, 0, pos), 0);
    EXPECT_EQ(pos, 92);
    // A position past the 4-byte range cannot be reached.
    EXPECT_EQ(ISETFIL(h, 2000000000), 0);
    EXPECT_EQ(IADVFIL(h, 2000000000, pos), -1);
    EXPECT_EQ(ILENFIL(h), 200);
    ICLSFIL(h);
    // A closed handle, and one that was never issued.
    EXPECT_EQ(ISETFIL(h, 0), -1);
    EXPECT_EQ(ISETFIL(h, 10), -1);
    EXPECT_EQ(IADVFIL(h, 0, pos), -1);
    EXPECT_EQ(ILENFIL(h), -1);
    EXPECT_EQ(ISETFIL(-1, 0), -1);
    EXPECT_EQ(ISETFIL(12345, 0), -1);
}

TEST_F(BinFile, TransfersOnBadHandlesReturnTheCountPlusOne) {
    char b[8] = {};
    EXPECT_EQ(JREDFIL(-1, b, 8), 9);
    EXPECT_EQ(IREDFIL(777, b, 5), 6);
    EXPECT_EQ(JRITFIL(-1, b, 4), 5);
    put("r.bin", "data");
    integer h = IOPNRLY(path("r.bin"));
    ASSERT_GE(h, 0);
    EXPECT_EQ(JRITFIL(h, b, 4), 5);  // read-only handle
    EXPECT_EQ(IRITHEAD(h, "DATAHEAD", 1, 2, 3), 9);
    ICLSFIL(h);
    EXPECT_EQ(get("r.bin"), "data");
}

TEST_F(BinFile, RecordHeadIsTagThenThreeLittleEndianIntegers) {
    integer h = MAKEFIL(path("h.bin"));
    ASSERT_GE(h, 0);
    EXPECT_EQ(IRITHEAD(h, "DATAHEAD", 1, 2, 3), 0);
    EXPECT_EQ(IRITHEAD(h, "KCALC", -1, 0, 0x01020304), 0);  // a short tag is blank-padded
    ICLSFIL(h);
    const unsigned char want[] = {
        'D', 'A', 'T', 'A', 'H', 'E', 'A', 'D', 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0,
        'K', 'C', 'A', 'L', 'C', ' ', ' ', ' ', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 4, 3, 2, 1};
    EXPECT_EQ(get("h.bin"), std::string(reinterpret_cast<const char*>(want), sizeof want));
}

// Every entry point of the raw transfers moves the bytes of any storage, in
// turn, each one picking up where the one before left off.
TEST_F(BinFile, RawTransfersRoundTripAnyStorage) {
    std::vector<real> v = {1.5f, -2.0f, 3.25f};
    integer n = 7;
    int16_t k[2] = {-3, 300};
    logical l = true;
    integer h = MAKEFIL(path("raw.bin"));
    ASSERT_GE(h, 0);
    EXPECT_EQ(JRITFIL(h, v.data(), 12), 0);
    EXPECT_EQ(JRITFIL2(h, &n, 4), 0);
    EXPECT_EQ(JRITFIL3(h, k, 4), 0);
    EXPECT_EQ(JRITFIL4(h, &l, 4), 0);
    ICLSFIL(h);
    EXPECT_EQ(get("raw.bin").size(), 24u);
    EXPECT_EQ(get("raw.bin").substr(16), std::string("\xFD\xFF\x2C\x01\xFF\xFF\xFF\xFF", 8));

    std::vector<real> w(3);
    integer m = 0;
    int16_t j[2] = {0, 0};
    logical q = false;
    h = IOPNFIL(path("raw.bin"));
    ASSERT_GE(h, 0);
    EXPECT_EQ(JREDFIL(h, w.data(), 12), 0);
    EXPECT_EQ(JREDFIL2(h, &m, 4), 0);
    EXPECT_EQ(JREDFIL3(h, j, 4), 0);
    EXPECT_EQ(JREDFIL4(h, &q, 4), 0);
    EXPECT_EQ(JREDFIL4(h, &q, 4), 4) << "nothing left to read";
    ICLSFIL(h);
    EXPECT_EQ(w, v);
    EXPECT_EQ(m, 7);
    EXPECT_EQ(j[0], -3);
    EXPECT_EQ(j[1], 300);
    EXPECT_TRUE(q);
}

TEST(BinFileBytes, SwapsReverseEachValueInPlace) {
    unsigned char a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    F4SWAP(a, 2);
    EXPECT_EQ(std::vector<int>(a, a + 8), (std::vector<int>{4, 3, 2, 1, 8, 7, 6, 5}));
    F4SWAP(a, 0);
    F4SWAP(a, -3);
    EXPECT_EQ(a[0], 4);
    unsigned char b[6] = {1, 2, 3, 4, 5, 6};
    I2SWAP(b, 2);
    EXPECT_EQ(std::vector<int>(b, b + 6), (std::vector<int>{2, 1, 4, 3, 5, 6}));
    // Swapping twice restores a real.
    real r = 6.02e23f;
    F4SWAP(&r, 1);
    EXPECT_NE(r, 6.02e23f);
    F4SWAP(&r, 1);
    EXPECT_EQ(r, 6.02e23f);
}

TEST(BinFileBytes, SplitsTwoBytesIntoSignedNibbles) {
    struct Case { unsigned char b[2]; integer want[4]; };
    const Case cases[] = {
        {{0x8F, 0x71}, {-1, -8, 1, 7}},
        {{0x00, 0x00}, {0, 0, 0, 0}},
        {{0x77, 0x88}, {7, 7, -8, -8}},
        {{0xF0, 0x0F}, {0, -1, -1, 0}},
    };
    for (const Case& c : cases) {
        integer i1, i2, i3, i4;
        SPLEXP(c.b, i1, i2, i3, i4);
        EXPECT_EQ((std::vector<integer>{i1, i2, i3, i4}),
                  (std::vector<integer>{c.want[0], c.want[1], c.want[2], c.want[3]}));
    }
}
