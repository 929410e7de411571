/*
 * Writes VOKRA .KRD files from TemSet fixtures and checks how OPN_KRA, VOKRAIN and CLS_KRA handle
 * them. The cases cover full conversions, skipped sets, broken packet walks, truncated files,
 * refused headers and the rules that end the catalogue. Each call runs inside boxes, so message
 * boxes are answered and each test can require the exact texts shown. OPN_KRA fills the shared
 * VOKRADB state, which VOKRAIN then reads by catalogue position, so every read must come between
 * an open and its CLS_KRA.
 */
#include "converter/vokra.h"

#include <gtest/gtest.h>

#include "support.h"

using namespace qv;
using namespace ctest;

namespace {

fx::TemSet vokra_set(const std::string& name, const std::string& loop, const std::string& instr, float seed) {
    fx::TemSet s;
    s.name = name;
    s.loop = loop;
    s.instr = instr;
    s.seed = seed;
    return s;
}

// Builds the 24-byte file header: a four-character tag at offset 0 and the block size as a
// four-byte integer at offset 4. KRA3 is the tag the opener accepts; the opener test passes other
// tags.
std::string kra_head(int block, std::string_view tag = "KRA3") {
    fx::Bytes h(24);
    h.text(0, tag, 4);
    h.i4(4, block);
    return h.b;
}

// Opens FILE and reads data set K into S and SM; the boxes shown.
std::vector<Shown> read_one(const std::string& file, integer k, SOUNDING& S, SOUNDING& SM) {
    return boxes([&] {
        OPN_KRA(path256(file));
        VOKRAIN(S, SM, k);
        CLS_KRA();
    });
}

}  // namespace

// The five sets cover the three loop types, known and unknown instruments, one to three sweeps, an
// unknown packet and an extra packet, 90 points and 20 smooth layers. Each set must read back
// field by field through expect_tem.
TEST(VokraTem, SweepsLoopsInstrumentsAndPacketsConvertFieldByField) {
    TempFolder dir;
    std::vector<fx::TemSet> sets = {
        vokra_set("CEN1", "CLHZ", "GEON", 0), vokra_set("FIX1", "TLHZ", "ZONG", 1),
        vokra_set("COI1", "COHZ", "PHOE", 2), vokra_set("SIR1", "CLHZ", "SIRO", 3),
        vokra_set("ODD1", "CLHZ", "XXXX", 4)};
    sets[0].nset = {10, 22, 35};  // 22 points: two sweeps
    sets[1].nset = {10, 22, 35};
    sets[1].npts = 35;  // three sweeps
    sets[1].depth = true;
    sets[2].nset = {30, 0, 0};
    sets[2].npts = 30;
    sets[2].smooth = 0;
    sets[2].status2 = false;  // no resolution: no equivalence either
    sets[3].curves_whole = false;  // the block head names it
    // The reader does not know MYSTERY, so it must skip that packet and show one message; SYSRP
    // must pass without any message.
    sets[3].extra = {{"MYSTERY ", std::string(12, 'x')}, {"SYSRP   ", std::string(8, 'y')}};
    sets[3].npts = 90;
    sets[3].nset = {40, 90, 0};
    sets[3].npar = 15;
    sets[4].npar = 17;  // equivalent models beyond their columns
    // The next test refuses 21 smooth layers and 91 points, so this set and the one before it sit
    // at those limits.
    sets[4].smooth = 20;
    sets[4].f = 1.25f;
    const std::string file = put(dir, "TEM.KRD", fx::vokra_file(sets));
    SOUNDING S, SM;
    const auto shown = boxes([&] {
        OPN_KRA(path256(file));
        ASSERT_EQ(VOKRADB.NCAT(), integer(sets.size()));
        for (integer k = 1; k <= VOKRADB.NCAT(); ++k) {
            VOKRAIN(S, SM, k);
            expect_tem(S, SM, sets[std::size_t(k - 1)]);
        }
        CLS_KRA();
    });
    // All five sets together produce only two boxes: one for the unknown packet, whose tag is
    // padded to eight characters, and one for the unknown instrument, shown in quotes.
    ASSERT_EQ(shown.size(), 2u) << texts(shown);
    EXPECT_EQ(shown[0].text, "SKIPPING UNKNOWN DATA PACKET: MYSTERY ");
    EXPECT_EQ(shown[1].text, "Instrument manufacturer not recognized: \"XXXX\".");
}

// Set B lacks the SMODEL, NOTEX, JUST and STDERR packets and its azimuth text. It is read into the
// same S and SM right after the complete set A, so any value B does not supply must come out empty
// or zero, not left over from A.
TEST(VokraTem, ADataSetWithoutAPacketTakesNothingFromTheDataSetBefore) {
    TempFolder dir;
    fx::TemSet a = vokra_set("A", "CLHZ", "GEON", 0), b = vokra_set("B", "TLHZ", "XXXX", 9);
    b.omit = {"SMODEL  ", "NOTEX   ", "JUST    ", "STDERR  "};
    b.aztext = "";
    const std::string file = put(dir, "TEM.KRD", fx::vokra_file({a, b}));
    SOUNDING S, SM;
    const auto shown = boxes([&] {
        OPN_KRA(path256(file));
        VOKRAIN(S, SM, 1);
        VOKRAIN(S, SM, 2);
        CLS_KRA();
    });
    ASSERT_EQ(shown.size(), 1u) << texts(shown);
    EXPECT_EQ(S.SNAME, fstr<24>("B"));
    EXPECT_EQ(S.SINSTR, fstr<20>());  // not GEON's name
    EXPECT_EQ(S.AZIM, 0.0f);
    EXPECT_EQ(SM.M.NPAR, 0);
    EXPECT_FALSE(SM.LSYNTH);
    EXPECT_FALSE(SM.M.LOCCAM);
    for (integer i = 1; i <= S.NPTS; ++i) EXPECT_EQ(SM.SVOLT(i, 1), 0.0f);
    // Without its resolution packet the block's equivalence results are zero.
    EXPECT_EQ(S.RESOLV(1), 0.0f);
    EXPECT_EQ(S.ZEQBOT, 0.0f);
}

// Each case breaks one count or removes one required packet from a set named BAD and places it
// before a good set. Reading BAD must give no points and one box naming it, padded to eight
// characters. The good set after it must still convert in full, which shows a skipped set does not
// shift or spoil the next one.
TEST(VokraTem, DataSetsThatBreakTheirCountsAreSkippedWithTheirName) {
    struct Case {
        const char* what;
        fx::TemSet s;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, auto change) {
        fx::TemSet s = vokra_set("BAD", "CLHZ", "GEON", 0);
        change(s);
        cases.push_back({what, s});
    };
    // The set has 40 points, but its sweeps end at 10, 22 and 35, so no sweep reaches the last
    // point.
    add("no sweep ends at the last point", [](fx::TemSet& s) {
        s.npts = 40;
        s.nset = {10, 22, 35};
    });
    add("sweep ends that fall", [](fx::TemSet& s) { s.nset = {10, 5, 22}; });
    add("no sweep packet", [](fx::TemSet& s) { s.omit = {"GEM37   "}; });
    add("91 points", [](fx::TemSet& s) {
        s.npts = 91;
        s.nset = {91, 0, 0};
    });
    add("21 parameters", [](fx::TemSet& s) { s.npar = 21; });
    add("no model", [](fx::TemSet& s) { s.omit = {"EARTH   "}; });
    add("21 smooth layers", [](fx::TemSet& s) { s.smooth = 21; });
    add("a payload longer than its buffer", [](fx::TemSet& s) { s.extra = {{"ERROR   ", std::string(12, '\0')}}; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const fx::TemSet good = vokra_set("GOOD", "COHZ", "CRON", 1);
        const std::string file = put(dir, "TEM.KRD", fx::vokra_file({c.s, good}));
        SOUNDING S, SM;
        const auto shown = boxes([&] {
            OPN_KRA(path256(file));
            ASSERT_EQ(VOKRADB.NCAT(), 2);
            VOKRAIN(S, SM, 1);
            EXPECT_EQ(S.NPTS, 0);
            VOKRAIN(S, SM, 2);
            expect_tem(S, SM, good);
            CLS_KRA();
        });
        ASSERT_EQ(shown.size(), 1u) << texts(shown);
        EXPECT_EQ(shown[0].text, "BAD DATA IN FILE - DATA SET SKIPPED:BAD     ");
    }
}

// Inserts a packet whose stated length would step backwards, past the block end, or past the end
// of the file, into a third block that follows one good block. The opener's scan must stop there
// with one read-error box and keep the good block in the catalogue.
TEST(VokraTem, PacketsThatWouldMoveBackOrLeaveTheBlockEndTheScanWithAMessage) {
    const int block = 8192;
    const fx::TemSet good = vokra_set("GOOD", "CLHZ", "GEON", 0);
    struct Case {
        const char* what;
        std::vector<fx::Packet> packets;
    };
    const Case cases[] = {
        {"negative length", {{"NOTEX   ", std::string(16, ' '), -40}}},
        {"length past the block", {{"NOTEX   ", std::string(16, ' '), block}}},
        {"length past the end of the file", {{"NOTEX   ", std::string(16, ' '), 1 << 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        std::vector<fx::Packet> packets = fx::tem_packets(good);
        packets.insert(packets.begin() + 2, c.packets.begin(), c.packets.end());
        const std::string file = put(dir, "TEM.KRD",
                                     kra_head(block) + fx::vokra_data_block(good, block) +
                                         fx::vokra_block("BROKEN", 22, packets, block));
        const auto shown = boxes([&] { OPN_KRA(path256(file)); });
        ASSERT_EQ(shown.size(), 1u) << texts(shown);
        EXPECT_EQ(shown[0].text, "ERROR READING DATA SET INFORMATION");
        EXPECT_EQ(VOKRADB.NCAT(), 1);
        CLS_KRA();
    }
}

// Cuts a one-set file short inside its data block. The opener must report a read error and
// catalogue nothing, rather than accept a set filled with zeros.
TEST(VokraTem, AFileThatEndsInsideAPacketIsAReadErrorNotZeros) {
    TempFolder dir;
    const fx::TemSet s = vokra_set("CUT", "CLHZ", "GEON", 0);
    const std::string whole = kra_head(8192) + fx::vokra_data_block(s, 8192);
    // The header is 24 bytes, so the cuts end 1000 and 20 bytes into the data block. Both cases
    // reuse CUT.KRD, which put truncates each time.
    for (std::size_t keep : {std::size_t(24 + 1000), std::size_t(24 + 20)}) {
        SCOPED_TRACE(keep);
        const std::string file = put(dir, "CUT.KRD", whole.substr(0, keep));
        const auto shown = boxes([&] { OPN_KRA(path256(file)); });
        ASSERT_EQ(shown.size(), 1u) << texts(shown);
        EXPECT_EQ(shown[0].text, "ERROR READING DATA SET INFORMATION");
        EXPECT_EQ(VOKRADB.NCAT(), 0);
        CLS_KRA();
    }
}

// The NOTEX, BATFLG and LSMSK packets carry payloads of only 4, 2 and 1 bytes. The opener's scan
// and VOKRAIN must both step over each packet by its stated length, so the short set still reads
// its points and the next set converts in full, with no box at all.
TEST(VokraTem, AShortTextPacketIsWalkedByItsStatedLengthInTheScanAndTheRead) {
    TempFolder dir;
    fx::TemSet s = vokra_set("SHORT", "CLHZ", "GEON", 0);
    s.omit = {"NOTEX   ", "BATFLG  "};
    // A short text, a short flag packet and a short mask packet, then the rest.
    s.extra = {{"NOTEX   ", "12.5"}, {"BATFLG  ", "ab"}, {"LSMSK   ", "c"}};
    const fx::TemSet next = vokra_set("NEXT", "TLHZ", "BISN", 1);
    const std::string file = put(dir, "TEM.KRD", fx::vokra_file({s, next}));
    SOUNDING S, SM;
    const auto shown = boxes([&] {
        OPN_KRA(path256(file));
        ASSERT_EQ(VOKRADB.NCAT(), 2);
        VOKRAIN(S, SM, 1);
        EXPECT_EQ(S.NPTS, s.npts);
        EXPECT_EQ(S.AZIM, 0.0f);  // the azimuth characters are not in the text
        VOKRAIN(S, SM, 2);
        expect_tem(S, SM, next);
        CLS_KRA();
    });
    EXPECT_TRUE(shown.empty()) << texts(shown);
}

// Each refused header must give exactly one box with the expected kind letter and leave VOKRADB
// closed with IHANDLE at -1. Messages ending in ": " have the file's path appended, and the
// not-VOKRA message also gets two more lines.
TEST(VokraTem, TheOpenerRefusesOlderTagsOtherFilesAndUnusableBlockSizes) {
    struct Case {
        const char* what;
        std::string bytes;
        char kind;
        std::string message;  // the path follows where the text ends with ": "
    };
    const Case cases[] = {
        {"KRA1", kra_head(8192, "KRA1"), 'I',
         "FILE FORMAT IS OLDER VERSION\r\nPLEASE CONVERT TO NEW VERSION\r\nUSING KTR2KTR3.EXE"},
        {"KRA2", kra_head(8192, "KRA2"), 'I',
         "FILE FORMAT IS OLDER VERSION\r\nPLEASE CONVERT TO NEW VERSION\r\nUSING KTR2KTR3.EXE"},
        {"other tag", kra_head(8192, "KRAX"), 'W', "FILE IS NOT VOKRA DATA FILE: "},
        {"block size 0", kra_head(0), 'W', "BLOCK SIZE 0 OF KRD FILE CANNOT HOLD DATA SETS: "},
        {"negative block size", kra_head(-8192), 'W', "BLOCK SIZE -8192 OF KRD FILE CANNOT HOLD DATA SETS: "},
        {"huge block size", kra_head(1 << 30), 'W', "BLOCK SIZE 1073741824 OF KRD FILE CANNOT HOLD DATA SETS: "},
        {"short header", "KRA3", 'I', "FILE DOES NOT EXIST: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string file = put(dir, "X.KRD", c.bytes);
        const auto shown = boxes([&] { OPN_KRA(path256(file)); });
        ASSERT_EQ(shown.size(), 1u) << texts(shown);
        EXPECT_EQ(shown[0].kind, c.kind);
        std::string want = c.message;
        if (want == "FILE IS NOT VOKRA DATA FILE: ")
            want += file + "\r\nOR IS VERSION 2 OR OLDER VOKRA FILE\r\n(USE VEXNORA UTILITY)";
        else if (want.size() >= 2 && want.compare(want.size() - 2, 2, ": ") == 0)
            want += file;
        EXPECT_EQ(shown[0].text, want);
        EXPECT_FALSE(VOKRADB.LOPEN);
        EXPECT_EQ(VOKRADB.IHANDLE, -1);
    }
}

// After three good blocks, the fourth is either a globals block or a block named in lower case,
// with a control character, or NONE. Each of these ends the catalogue at three sets without a box.
// When the fourth is a data set, a good fifth block T5 follows, so the count also shows the scan
// does not resume after the stop.
TEST(VokraTem, TheCatalogueEndsAtGlobalsAtNamesOfNoDataSetAndKeepsTheBlocksBefore) {
    struct Case {
        const char* what;
        std::string name;  // the fourth block's name
        bool globals;
    };
    const Case cases[] = {
        {"globals block", "", true},
        {"lower case", "Lower", false},
        {"control character", std::string("CT\x01L"), false},
        {"end mark", "NONE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        std::vector<fx::TemSet> sets = {vokra_set("T1", "CLHZ", "GEON", 0),
                                        vokra_set("T2", "CLHZ", "GEON", 1),
                                        vokra_set("T3", "CLHZ", "GEON", 2)};
        if (!c.globals) {
            sets.push_back(vokra_set(c.name, "CLHZ", "GEON", 3));
            sets.back().curves_whole = false;
        }
        std::string bytes = fx::vokra_file(sets, 8192, c.globals);
        if (!c.globals) bytes += fx::vokra_data_block(vokra_set("T5", "CLHZ", "GEON", 4), 8192);
        const std::string file = put(dir, "TEM.KRD", bytes);
        const auto shown = boxes([&] { OPN_KRA(path256(file)); });
        EXPECT_TRUE(shown.empty()) << texts(shown);
        EXPECT_EQ(VOKRADB.NCAT(), 3);
        EXPECT_EQ(I_CATKRA(fstr<8>("HEADNAME")), 1);  // the block heads of data sets named in CURVES
        CLS_KRA();
    }
}

// With only a globals block the catalogue is empty, and reading set 1 reports the empty file. A
// path with no file behind it gives the missing-file message, and S, reused from the first read,
// ends with no points.
TEST(VokraTem, AnEmptyCatalogueOrAMissingDatabaseSaysSo) {
    TempFolder dir;
    const std::string file = put(dir, "EMPTY.KRD", fx::vokra_file({}, 8192, true));
    SOUNDING S, SM;
    auto shown = read_one(file, 1, S, SM);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "FILE EMPTY:\r\n" + file);
    const std::string missing = (dir.path / "NOTHERE.KRD").string();
    shown = read_one(missing, 1, S, SM);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "FILE DOES NOT EXIST: " + missing);
    EXPECT_EQ(S.NPTS, 0);
}
