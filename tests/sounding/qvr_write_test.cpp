/*
 * These tests cover the QVR writer. Each test builds a plot with the support helpers and writes it
 * to bytes or to an open handle. It then splits the bytes with list_records and checks each
 * record's tag, length, version and payload against the structures in memory. Every record is a
 * 20-byte header followed by its payload, and the records follow an 8-byte signature. A failed
 * write is judged by its single message and by LSAVED and SAVEDNAME being left as they were.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kit/kit_test.h"
#include "lib/binfile.h"
#include "tests/kit/file_size_limit.h"
#include "sounding/qvrfile.h"
#include "support.h"

using namespace qv;
using namespace qvtest;

namespace {

// Collects the tags in file order, so a whole record sequence can be compared in one EXPECT_EQ.
std::vector<std::string> tags(const std::vector<Rec>& recs) {
    std::vector<std::string> t;
    for (const Rec& r : recs) t.push_back(r.tag);
    return t;
}

// Returns the first record with the tag, or nullptr if there is none; the pointer points into recs
// and is valid only while that vector lives.
const Rec* find(const std::vector<Rec>& recs, const std::string& tag) {
    for (const Rec& r : recs)
        if (r.tag == tag) return &r;
    return nullptr;
}

class QvrWrite : public ::testing::Test {
protected:
    // Messages, the saved name and the global QVRBUILD are reset before each test, and QVRBUILD
    // again after it, so a flag such as ORRINDEL set in one test cannot reach the next.
    void SetUp() override {
        clear_messages();
        RESET_SAVEDNAME();
        QVRBUILD.reset();
    }
    void TearDown() override { QVRBUILD.reset(); }
};

}  // namespace

TEST_F(QvrWrite, DefaultSoundingGivesThirtyOneRecordsIn2520Bytes) {
    Plot p = default_dc();
    std::string b = written_bytes(p);
    // Worked total: 8 signature bytes + 31 headers × 20 bytes (620) + 1892 payload bytes = 2520;
    // the loop below confirms the 1892 by summing the lengths.
    EXPECT_EQ(b.size(), 2520u);  // 8 + 31 x 20 + 1892
    EXPECT_EQ(b.substr(0, 8), "QVSN    ");
    std::vector<Rec> recs = list_records(b);
    const std::vector<std::string> want = {
        "DATAHEAD", "LAYRHEAD", "SMOOHEAD", "MODLHEAD", "SMOOMODL", "MODONDAT", "INVRTPAR", "DATAAXS1",
        "DATAAXS2", "MODLAXS1", "MODLAXS2", "LOGDAT  ", "KCALC   ", "NSET    ", "AMPS    ", "NTURNS  ",
        "RAMP    ", "FREQ    ", "AREA    ", "TSHIFT  ", "TIME    ", "VOLTS   ", "LMASK   ", "UVOLTS  ",
        "S%SVOLT ", "S%M%PAR ", "S%M%PARU", "S%M%PARD", "S%M%LMTP", "S%M%LFIX", "ENDFILE "};
    EXPECT_EQ(tags(recs), want);
    // These line up index by index with want; ENDFILE is the last record and carries no payload.
    const int lengths[] = {340, 36, 36, 32, 32, 4, 12, 144, 144, 144, 144, 4, 4, 4, 4, 4,
                           4,   4,  4,  4,  176, 88, 88, 88, 88, 52, 52, 52, 52, 52, 0};
    long payload = 0;
    for (std::size_t i = 0; i < recs.size(); ++i) {
        EXPECT_EQ(recs[i].length, lengths[i]) << recs[i].tag;
        EXPECT_EQ(recs[i].reserved, 0) << recs[i].tag;
        // Only the second model frame carries version 2.
        EXPECT_EQ(recs[i].version, recs[i].tag == "MODLAXS2" ? 2 : 1) << recs[i].tag;
        payload += recs[i].length;
    }
    EXPECT_EQ(payload, 1892);
    EXPECT_TRUE(messages().empty()) << all_messages();
}

TEST_F(QvrWrite, PayloadsAreTheRecordBytesAsHeld) {
    Plot p = make_plot(Kind::TEM_FIXED);
    std::string b = written_bytes(p);
    std::vector<Rec> recs = list_records(b);
    auto payload = [&](const char* tag) {
        const Rec* r = find(recs, tag);
        EXPECT_NE(r, nullptr) << tag;
        // The payload begins 20 bytes past the record's offset, after its header. A missing tag
        // yields an empty string, so the comparison fails instead of reading out of range.
        return r ? b.substr(r->offset + 20, std::size_t(r->length)) : std::string();
    };
    // Compares against the raw memory of the header struct, so the record must be those 340 bytes
    // exactly as the struct holds them.
    EXPECT_EQ(payload("DATAHEAD"), std::string(reinterpret_cast<const char*>(&p.S.head()), 340));
    // Bytes 24 to 43 of the data header hold the 20-character, space-padded type name.
    EXPECT_EQ(payload("DATAHEAD").substr(24, 20), "Fixed Loop TEM      ");
    EXPECT_EQ(payload("SMOOMODL"), std::string(reinterpret_cast<const char*>(&p.SM.M.head()), 32));
    EXPECT_EQ(payload("DATAAXS2"), std::string(reinterpret_cast<const char*>(&p.DF(2)), 144));
    // The stop record's initial values, byte for byte.
    const unsigned char stop[] = {0x48, 0xE1, 0x7A, 0x3F, 0, 0, 0x80, 0x3F, 9, 0, 0, 0};
    EXPECT_EQ(payload("INVRTPAR"), std::string(reinterpret_cast<const char*>(stop), 12));
    EXPECT_EQ(payload("MODONDAT"), std::string("\xFF\xFF\xFF\xFF", 4));
    // TIME column by column: (1,1), (2,1) ... then column 2.
    std::string time = payload("TIME    ");
    ASSERT_EQ(time.size(), 30u * 2 * 4);
    float t12, t21;
    // The array is column-major. Element (2,1) is the second float, at byte 4, and (1,2) starts
    // after column 1's 30 floats, at byte 30 × 4 = 120.
    std::memcpy(&t21, time.data() + 4, 4);
    std::memcpy(&t12, time.data() + 30 * 4, 4);
    EXPECT_EQ(t21, p.S.TIME(2, 1));
    EXPECT_EQ(t12, p.S.TIME(1, 2));
    // SM's records follow S's because SM has a model.
    EXPECT_EQ(tags(recs)[recs.size() - 7], "SM%SVOLT");
    EXPECT_EQ(find(recs, "SM%SVOLT")->length, 30 * 4);
    // 12 × 2 × 4 − 4 = 92 bytes, one float short of 24 floats.
    EXPECT_EQ(find(recs, "SM%M%PAR")->length, 12 * 2 * 4 - 4);
}

TEST_F(QvrWrite, OptionalRecordsFollowTheirConditions) {
    // Each case changes a default DC plot, then lists the tags that must appear with their lengths
    // and the tags that must not.
    struct Case {
        const char* what;
        void (*change)(Plot&);
        std::vector<std::pair<std::string, int>> present;  // tag and length
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"voltage and current",
         [](Plot& p) {
             p.S.LVI = true;
             p.S.VOLTS.allocate(22, 3);
         },
         {{"VOLTAGE ", 88}, {"CURRENT ", 88}},
         {"SHIFTS  ", "S%RESOLV"}},
        {"segment shifts",
         [](Plot& p) {
             p.S.NSHIFT = 3;
             p.S.SHIFTFAC.allocate(3, 1.1f);
             p.S.SHIFTNPT.allocate(3, 4);
         },
         {{"SHIFTS  ", 24}},
         {"VOLTAGE "}},
        {"resolution only",
         [](Plot& p) {
             p.S.LRESOLV = true;
             p.S.RESOLV.allocate(91);
         },
         {{"S%RESOLV", 364}},
         {"S%EQUIVA", "SM%SVOLT"}},
        {"equivalence results",
         [](Plot& p) {
             // Worked lengths for NPAR 23: SM%EQUVA holds 2 × 23 × 23 floats = 4232 bytes, and
             // SM%RESLV holds 23 × 24 / 2 = 276 floats = 1104 bytes.
             add_results(p);  // SM gets a 12-layer smooth model: NPAR 23
             p.S.LRESOLV = false;
         },
         {{"S%EQUIVA", 1352}, {"S%PARMIN", 52}, {"S%PARMAX", 52}, {"S%ERER  ", 104}, {"S%ZNMIN ", 28},
          {"S%ZNMAX ", 28}, {"SM%EQUVA", 2 * 23 * 23 * 4}, {"SM%RESLV", 23 * 24 / 2 * 4}},
         {"S%RESOLV", "SM%EQUIVA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plot p = default_dc();
        c.change(p);
        std::vector<Rec> recs = list_records(written_bytes(p));
        // Whatever optional records a case adds, ENDFILE still closes the file.
        EXPECT_EQ(recs.back().tag, "ENDFILE ");
        for (const auto& [tag, len] : c.present) {
            const Rec* r = find(recs, tag);
            ASSERT_NE(r, nullptr) << tag;
            EXPECT_EQ(r->length, len) << tag;
        }
        for (const std::string& tag : c.absent) EXPECT_EQ(find(recs, tag), nullptr) << tag;
    }
    // Voltage and current sit between VOLTS and LMASK.
    Plot p = default_dc();
    p.S.LVI = true;
    p.S.VOLTS.allocate(22, 3);
    std::vector<std::string> t = tags(list_records(written_bytes(p)));
    auto at = std::find(t.begin(), t.end(), "VOLTS   ");
    // This guard stops the iterator steps below from running past the end when VOLTS is missing.
    ASSERT_NE(at, t.end());
    EXPECT_EQ(*(at + 1), "VOLTAGE ");
    EXPECT_EQ(*(at + 2), "CURRENT ");
    EXPECT_EQ(*(at + 3), "LMASK   ");
}

// The writer stores the flag as it is and leaves it: the file it writes is
// not in its place yet (the save marks the sounding saved once it is).
TEST_F(QvrWrite, StoresTheSavedFlagAsItIsAndLeavesIt) {
    Plot p = default_dc();
    p.S.LSAVED = false;
    SAVEDNAME = "before";
    std::string b = written_bytes(p);
    EXPECT_FALSE(bool(p.S.LSAVED));
    EXPECT_EQ(SAVEDNAME, fstr<24>("before"));
    const std::vector<Rec> recs = list_records(b);
    const Rec* r = find(recs, "LAYRHEAD");
    ASSERT_NE(r, nullptr);
    int32_t stored;
    // Offset 28 in the LAYRHEAD payload holds the saved flag as a 32-bit integer; false is stored
    // as 0.
    std::memcpy(&stored, b.data() + r->offset + 20 + 28, 4);
    EXPECT_EQ(stored, 0);
}

TEST_F(QvrWrite, FailedWriteShowsThePositionAndLeavesTheSoundingUnsaved) {
    TempDir dir;
    write_bytes(dir.path("ro.qvr"), "");
    Plot p = default_dc();
    p.S.LSAVED = false;
    SAVEDNAME = "before";
    // The handle is opened read-only, so the first write fails before any byte goes out.
    integer h = IOPNRLY(dir.path("ro.qvr"));  // a handle that cannot be written
    ASSERT_GE(h, 0);
    EXPECT_FALSE(with_boxes(
        [&] { return WRITEQVR(h, p.S, p.SM, p.DF, p.MF, p.STOP, p.MOD, fstr<256>("ro.qvr")); }));
    ICLSFIL(h);
    ASSERT_EQ(messages().size(), 1u);
    // The two numbers are the byte reached and the record it lies in, as the later cases show.
    // Here nothing was written.
    EXPECT_EQ(messages()[0].text, "WRITE ERROR AT BYTE        0:        0");
    EXPECT_FALSE(bool(p.S.LSAVED));
    EXPECT_EQ(SAVEDNAME, fstr<24>("before"));
}

// The file is assembled in memory and goes out in one write, so a second
// write made to fail is never reached; a disk that takes only part of it
// gets the message with the byte reached and the record it lies in.
TEST_F(QvrWrite, TheWholeFileGoesOutInOneWrite) {
    TempDir dir;
    Plot p = default_dc();
    p.S.LSAVED = false;
    // The in-memory image is captured first and becomes the expected file content for the save
    // below and for each truncated write.
    const std::string want = written_bytes(p);
    p.S.LSAVED = false;
    // This makes the second write step fail. SAVEQVR still succeeds with no message, which shows
    // it issues only one write.
    kit::test::failSave(kit::test::SaveStep::Write, 2);
    EXPECT_TRUE(with_boxes([&] {
        return SAVEQVR(dir.path("one.QVR"), p.S, p.SM, p.DF, p.MF, p.STOP, p.MOD);
    }));
    kit::test::failSave(kit::test::SaveStep::None);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(read_bytes(dir.path("one.QVR")), want);

    struct Case {
        rlim_t limit;
        const char* message;
    };
    // Record 12, "LOGDAT  ", starts at 1296 (8 + 360 + 2 x 56 + 2 x 52 + 24 +
    // 32 + 4 x 164) and holds 24 bytes; eight sweep records of 24 bytes each
    // follow, then record 21, "TIME    ", at 1512.
    const Case cases[] = {{1, "WRITE ERROR AT BYTE        1:        0"},
                          {1296, "WRITE ERROR AT BYTE     1296:       12"},
                          {1319, "WRITE ERROR AT BYTE     1319:       12"},
                          {1320, "WRITE ERROR AT BYTE     1320:       13"},
                          {1512, "WRITE ERROR AT BYTE     1512:       21"}};
    // Each limit caps the file size only while WRITEQVR runs, since FileSizeLimit leaves scope
    // before ICLSFIL and the reads. Worked cases: 1319 is the last byte of LOGDAT, so record 12 is
    // named; 1320 = 1296 + 24 is the first byte of record 13; a limit of 1 stops inside the
    // signature, so record 0 is named.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        clear_messages();
        p.S.LSAVED = false;
        // A fresh writable handle is made on each pass, so each limit starts from an empty file.
        const integer h = MAKEFIL(dir.path("part.QVR"));
        ASSERT_GE(h, 0);
        bool wrote;
        {
            FileSizeLimit limit(c.limit);
            wrote = with_boxes(
                [&] { return WRITEQVR(h, p.S, p.SM, p.DF, p.MF, p.STOP, p.MOD, fstr<256>("part.QVR")); });
        }
        ICLSFIL(h);
        EXPECT_FALSE(wrote);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text, c.message);
        // The file holds exactly the first limit bytes of the full image, so nothing past the
        // failure point lands on disk.
        EXPECT_EQ(read_bytes(dir.path("part.QVR")), want.substr(0, c.limit));
    }
}

// Each spoil leaves an array out of step with its counts. The writer then produces zero bytes,
// keeps LSAVED false and reports one message naming the record.
TEST_F(QvrWrite, ArraysSmallerThanTheirCountsAreNeverWritten) {
    struct Case { const char* what; void (*spoil)(Plot&); const char* tag; };
    const Case cases[] = {
        {"TIME short", [](Plot& p) { p.S.TIME.allocate(21, 2); }, "TIME    "},
        {"negative count", [](Plot& p) { p.S.NPTS = -1; }, "TIME    "},
        {"model short", [](Plot& p) { p.S.M.PARD.allocate(12); }, "S%M%PARD"},
        {"resolution flag without matrix", [](Plot& p) { p.S.LRESOLV = true; }, "S%RESOLV"},
        {"voltage columns missing", [](Plot& p) { p.S.LVI = true; }, "VOLTAGE "},
        {"smooth synthetics missing", [](Plot& p) { p.SM.M.NPAR = 1; }, "SM%SVOLT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_messages();
        Plot p = default_dc();
        p.S.LSAVED = false;
        c.spoil(p);
        std::string b = written_bytes(p);
        EXPECT_EQ(b.size(), 0u);
        EXPECT_FALSE(bool(p.S.LSAVED));
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text,
                  std::string("CANNOT WRITE RECORD ") + c.tag + ": ITS ARRAY DOES NOT MATCH THE COUNTS");
    }
}

TEST_F(QvrWrite, ConverterWritesTheShorterDataHeader) {
    // This sets the global builder flag for this test only; TearDown resets it.
    QVRBUILD.ORRINDEL = true;
    Plot p = default_dc();
    p.S.ISHIFTMATCH = 3;
    std::string b = written_bytes(p);
    std::vector<Rec> recs = list_records(b);
    EXPECT_EQ(recs[0].tag, "DATAHEAD");
    // The converter's header is 36 bytes shorter (304 against 340), and the file shrinks by
    // exactly that. Its payload starts at 28, which is the 8 signature bytes plus the 20-byte
    // header.
    EXPECT_EQ(recs[0].length, 304);
    EXPECT_EQ(b.size(), 2520u - 36u);
    EXPECT_EQ(b.substr(28, 304), std::string(reinterpret_cast<const char*>(&p.S.head()), 304));

    // Its write error names the file.
    TempDir dir;
    write_bytes(dir.path("x.QVR"), "");
    integer h = IOPNRLY(dir.path("x.QVR"));
    ASSERT_GE(h, 0);
    clear_messages();
    with_boxes([&] { return WRITEQVR(h, p.S, p.SM, p.DF, p.MF, p.STOP, p.MOD, fstr<256>("C:/data/x.QVR")); });
    ICLSFIL(h);
    ASSERT_EQ(messages().size(), 1u);
    // With the flag set, the error names the file path and the byte but no record.
    EXPECT_EQ(messages()[0].text, "WRITE ERROR IN FILE C:/data/x.QVR AT BYTE        0");
}
