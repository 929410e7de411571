/*
 * Tests the reading of LORQ MT databases in the QLMT, QMT2 and QMT3 block variants through
 * OPN_LQB, LORQMTIN and DBCLOSE, all of which act on the global LORQDB. Each test writes a file
 * with the fixtures, opens it, reads data sets by their 1-based catalogue index and closes it, in
 * that order. Fields are compared with expect_mt, and the message boxes captured by boxes are
 * compared text by text. The cases cover versions and kinds, counts beyond what a block holds,
 * blocks cut short, foreign tags, empty files, names with wildcard characters and the catalogue's
 * cap.
 */
#include "converter/lorq.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support.h"

using namespace qv;
using namespace ctest;

namespace {

// A default MtSet (10 points, 5 parameters and so on) with only the name, version and seed
// changed.
fx::MtSet set(const std::string& name, const std::string& version, float seed) {
    fx::MtSet s;
    s.name = name;
    s.version = version;
    s.seed = seed;
    return s;
}

}  // namespace

TEST(LorqMt, EveryVariantAndVersionConvertsFieldByField) {
    struct Case {
        const char* tag;
        std::vector<fx::MtSet> sets;
        std::vector<std::string> notices;
    };
    std::vector<Case> cases;
    {
        Case c{"QLMT", {}, {}};
        // One QLMT file with four versions. The first set has 19 parameters, and the third set's
        // kind gives the one notice expected for this file.
        c.sets = {set("Q1", "VER1", 0), set("Q2", "VER2", 1), set("Q4", "VER4", 2), set("Q6", "VER6", 3)};
        c.sets[0].npar = 19;
        c.sets[2].kind = "CSTM";
        c.notices = {"Q4       is of type CSMT. Will be treated as far zone MT."};
        cases.push_back(c);
    }
    {
        Case c{"QMT2", {}, {}};
        c.sets = {set("A1", "VER3", 0), set("A2", "VER2", 1), set("A3", "VER5", 2)};
        c.sets[1].seadepth = 55;  // a VER2 block keeps its sea-floor block further on
        c.sets[2].npar = 19;  // the upper limits end just before the MT factor
        c.sets[2].unit = 2;
        cases.push_back(c);
    }
    {
        Case c{"QMT3", {}, {}};
        // The QMT3 cases: the first two kinds each give a notice, the third set uses another unit
        // and the most points, and the fourth uses the smallest smooth and parameter counts.
        c.sets = {set("B1", "VER5", 0), set("B2", "VER4", 1), set("B3", "VER5", 2), set("B4", "VER5", 3)};
        c.sets[0].kind = "MTCE";
        c.sets[1].kind = "CSMT";
        c.sets[1].nval = 10;  // resistivities only
        c.sets[2].unit = 7;
        c.sets[2].npts = 100;  // the most that hold phases too
        c.sets[3].smooth = 0;
        c.sets[3].npar = 1;
        c.notices = {"B1       is Sea Floor or Lake bottom data. Will be treated as normal MT.",
                     "B2       is of type CSMT. Will be treated as far zone MT."};
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        TempFolder dir;
        const std::string file = put(dir, "MT.LQB", fx::lorq_file(c.tag, c.sets));
        SOUNDING S, SM;
        // An ASSERT inside the lambda returns from the lambda only, so the notice checks below
        // still run.
        const auto shown = boxes([&] {
            OPN_LQB(path256(file));
            ASSERT_EQ(LORQDB.NCAT(), integer(c.sets.size()));
            for (integer k = 1; k <= LORQDB.NCAT(); ++k) {
                LORQMTIN(S, SM, k);
                expect_mt(S, SM, c.sets[std::size_t(k - 1)], c.tag, false);
            }
            DBCLOSE(LORQDB);
        });
        // The notices must come in the order of the data sets that raise them.
        ASSERT_EQ(shown.size(), c.notices.size()) << texts(shown);
        for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].text, c.notices[i]);
    }
}

TEST(LorqMt, CountsBeyondTheBlockAreSkippedAndTheNextDataSetConverts) {
    struct Case {
        const char* what;
        const char* tag;
        int npts, nval, npar, smooth;
    };
    // Each case states counts that the block cannot hold. The second data set must still read
    // whole.
    const Case cases[] = {
        {"61 points with phases", "QLMT", 61, 122, 5, 0},
        {"121 points", "QLMT", 121, 121, 5, 0},
        {"101 points with phases", "QMT3", 101, 202, 5, 4},
        {"negative points", "QMT2", -3, 0, 5, 4},
        {"21 parameters", "QMT3", 10, 20, 21, 4},
        {"no parameter", "QMT3", 10, 20, 0, 4},
        {"6 parameters", "QMT2", 10, 20, 6, 4},
        // The 20th upper-limit slot holds the MT factor.
        {"20 parameters", "QMT3", 10, 20, 20, 4},
        {"21 smooth layers", "QMT3", 10, 20, 5, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        fx::MtSet bad = set("BAD", "VER5", 0);
        // The fixture is given counts it can lay out (121 becomes 60, -3 becomes 0); the stated
        // counts are then patched over them.
        bad.npts = std::max(0, std::min(c.npts, 60));
        bad.nval = 0;
        bad.npar = c.npar;
        bad.smooth = c.smooth;
        fx::Bytes b;
        b.b = fx::lorq_block_bytes(bad, c.tag);
        // Byte offset within the block of the point count, with the value count 2 bytes after it:
        // 1440 for QLMT, 2400 for the other variants.
        const int npa = std::string(c.tag) == "QLMT" ? 1440 : 2400;
        b.i2(std::size_t(npa), c.npts);
        b.i2(std::size_t(npa + 2), c.nval);
        const fx::MtSet good = set("GOOD", "VER5", 1);
        const std::string file =
            put(dir, "MT.LQB", std::string(c.tag) + std::string(16, '\0') + b.b + fx::lorq_block_bytes(good, c.tag));
        SOUNDING S, SM;
        const auto shown = boxes([&] {
            OPN_LQB(path256(file));
            LORQMTIN(S, SM, 1);
            // The skipped data set leaves the sounding with no points.
            EXPECT_EQ(S.NPTS, 0);
            LORQMTIN(S, SM, 2);
            // The good block after the bad one reads field by field, so skipping left the file
            // position in step.
            expect_mt(S, SM, good, c.tag, false);
            DBCLOSE(LORQDB);
        });
        ASSERT_EQ(shown.size(), 1u) << texts(shown);
        EXPECT_EQ(shown[0].text, "BAD DATA IN FILE - DATA SET SKIPPED:BAD     ");
    }
}

TEST(LorqMt, ABlockCutShortNamesThePartThatCouldNotBeRead) {
    TempFolder dir;
    // One QMT3 block and no end block; each case keeps part of it.
    const std::string whole = fx::lorq_file("QMT3", {set("CUT", "VER5", 0)}, false);
    struct Case {
        std::size_t keep;  // bytes of the block kept
        const char* label;
    };
    // Bytes of the block that are kept, and the label the read error names.
    const Case cases[] = {{3200, "stdev   "}, {100, "read a  "}, {2500, "client  "}, {11000, "smpc    "}, {11560, "crefnc  "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The offset of 20 is the 4-byte tag plus the 16 header bytes.
        const std::string file = put(dir, "CUT.LQB", whole.substr(0, 20 + c.keep));
        SOUNDING S, SM;
        // NPTS is set beforehand so that the test shows the failed read clears it.
        S.NPTS = 5;
        const auto shown = boxes([&] {
            OPN_LQB(path256(file));
            // The catalogue entry is whole once the name is there.
            ASSERT_EQ(LORQDB.NCAT(), c.keep >= 2412 ? 1 : 0);
            LORQMTIN(S, SM, 1);
            DBCLOSE(LORQDB);
        });
        EXPECT_EQ(S.NPTS, 0);
        // With no entry, asking for data set 1 says the file is empty.
        if (c.keep < 2412) {
            ASSERT_EQ(shown.size(), 1u) << texts(shown);
            EXPECT_EQ(shown[0].text, "FILE EMPTY:;" + file);
            continue;
        }
        ASSERT_EQ(shown.size(), 1u) << texts(shown);
        EXPECT_EQ(shown[0].kind, 'W');
        EXPECT_EQ(shown[0].text, std::string("READ ERROR IN LQB FILE: ") + c.label);
    }
}

TEST(LorqMt, OtherTagsAreRefusedAndAnEmptyCatalogueSaysSo) {
    TempFolder dir;
    // QMT1 is not one of the three variants: the open is refused with a warning and LORQDB stays
    // closed.
    const std::string other = put(dir, "OLD.LQB", "QMT1" + std::string(40, '\0'));
    auto shown = boxes([&] { OPN_LQB(path256(other)); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, 'W');
    EXPECT_EQ(shown[0].text,
              "FILE IS NOT LORQMT DATA FILE OR WAS CREATED BY VERSION 1.x.\r\nUSE VEXNOR TO CONVERT TO NEW FORMAT: " +
                  other);
    EXPECT_FALSE(LORQDB.LOPEN);

    // A QMT2 file with a tag and no blocks.
    const std::string empty = put(dir, "EMPTY.LQB", fx::lorq_file("QMT2", {}));
    SOUNDING S, SM;
    shown = boxes([&] {
        OPN_LQB(path256(empty));
        LORQMTIN(S, SM, 1);
    });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "FILE EMPTY:;" + empty);
    // A name that is not catalogued gives index 0.
    EXPECT_EQ(I_CAT_LQB(fstr<8>("MT1")), 0);
    DBCLOSE(LORQDB);
    // "*" and "?" are characters of a name: a file of that name is opened,
    // and one that is not there is said to be missing.
    const std::string starred = dir.path.string() + "/*.LQB";
    shown = boxes([&] { OPN_LQB(path256(starred)); });
    ASSERT_EQ(shown.size(), 1u) << texts(shown);
    EXPECT_EQ(shown[0].text, "FILE DOES NOT EXIST: " + starred);
    EXPECT_FALSE(LORQDB.LOPEN);
    // A folder and a file whose names hold "?" and "*" open without a message.
    std::filesystem::create_directories(dir.path / "who?*");
    const std::string odd = put(dir, "who?*/MT?.LQB", fx::lorq_file("QMT3", {set("ODD", "VER5", 0)}));
    shown = boxes([&] { OPN_LQB(path256(odd)); });
    EXPECT_TRUE(shown.empty()) << texts(shown);
    EXPECT_EQ(LORQDB.NCAT(), 1);
    DBCLOSE(LORQDB);
}

TEST(LorqMt, TheCatalogueStopsAfterTwoThousandBlocks) {
    TempFolder dir;
    // 2001 identical QLMT blocks, all named SAME.
    const std::string block = fx::lorq_block_bytes(set("SAME", "VER5", 0), "QLMT");
    std::string f = "QLMT" + std::string(16, '\0');
    f.reserve(f.size() + 2001 * block.size());
    for (int i = 0; i < 2001; ++i) f += block;
    const std::string file = put(dir, "MANY.LQB", f);
    const auto shown = boxes([&] { OPN_LQB(path256(file)); });
    EXPECT_TRUE(shown.empty());
    // The catalogue keeps 2000 entries and drops the rest without a message.
    EXPECT_EQ(LORQDB.NCAT(), 2000);
    // With duplicate names, the lookup gives the first index.
    EXPECT_EQ(I_CAT_LQB(fstr<8>("SAME")), 1);
    DBCLOSE(LORQDB);
}
