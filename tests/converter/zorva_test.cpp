/*
 * Writes ZORVA .DMQ databases of the PLUS and IP editions from ResSet fixtures and checks their
 * conversions and catalogues. The PLUS edition is opened with OPN_RFL, read with ZORVAIN, searched
 * with I_CAT and held in ZORVADB. The IP edition uses OPN_DQL, ZORVAIPIN, I_CATIP and ZORVAIPDB
 * instead. Each open and read runs inside boxes so the exact message texts can be required, and
 * convert_all shares the open, read, check and close path used by the full conversions.
 */
#include "converter/zorva.h"

#include <gtest/gtest.h>

#include "support.h"

using namespace qv;
using namespace ctest;

namespace {

// Opens FILE as a ZORVA database of the edition and converts every entry,
// checking each against its fixture; returns the message boxes shown.
std::vector<Shown> convert_all(const TempFolder& dir, const std::vector<fx::ResSet>& sets, bool ip) {
    const std::string file = put(dir, ip ? "IP.DMQ" : "PLUS.DMQ", fx::zorva_file(sets, ip));
    SOUNDING S, SM;
    return boxes([&] {
        ip ? OPN_DQL(path256(file)) : OPN_RFL(path256(file));
        const DBSTATE& db = ip ? ZORVAIPDB : ZORVADB;
        ASSERT_EQ(db.NCAT(), integer(sets.size()));
        for (integer k = 1; k <= db.NCAT(); ++k) {
            ip ? ZORVAIPIN(S, SM, k) : ZORVAIN(S, SM, k);
            expect_res(S, SM, sets[std::size_t(k - 1)], ip);
        }
        // Both editions are closed whichever one was opened, so neither stays open into the next
        // test.
        DBCLOSE(ZORVADB);
        DBCLOSE(ZORVAIPDB);
    });
}


}  // namespace

// Nine PLUS sets cover every array code, both unit systems, sets with and without voltage and
// current columns and a second abscissa, several model and smooth-model sizes, and a set without a
// smooth model that follows sets with one. None of them may show a box.
TEST(ZorvaPlus, EveryArrayAndRecordShapeConvertsFieldByField) {
    TempFolder dir;
    std::vector<fx::ResSet> sets;
    sets.push_back(fx::res_set("SCHL1", "SCHL", 0));  // voltages, currents, second abscissa, smooth model
    sets.push_back(fx::res_set("WENN1", "WENN", 1));
    sets.back().unit = 3;  // feet
    sets.push_back(fx::res_set("DIPO1", "DIPO", 2));
    sets.back().vi = false;  // one current of 0.0
    sets.back().version = "VER0";  // no smooth model after one that had one
    sets.push_back(fx::res_set("PDIP1", "PDIP", 3));
    // Unit 7 is not one of the feet codes 2 and 3, so meters are expected.
    sets.back().unit = 7;
    sets.push_back(fx::res_set("POLP1", "POLP", 4));
    sets.back().smooth = 1;  // a half-space
    sets.push_back(fx::res_set("POLA1", "POLA", 5));
    sets.back().depth = true;
    sets.back().npar = 15;  // the most whose equivalent models fit their columns
    sets.push_back(fx::res_set("PERP1", "PERP", 6));
    sets.back().second = false;
    sets.back().lbounds = false;
    sets.push_back(fx::res_set("SCHL2", "SCHL", 7));
    sets.back().second = false;  // voltages and currents, one abscissa
    sets.back().npts = 60;
    sets.push_back(fx::res_set("SCHL3", "SCHL", 8));
    sets.back().npar = 1;
    // One parameter gives a one-layer model, since (1+1)/2 = 1. 20 smooth layers is the most the
    // next test lets through.
    sets.back().smooth = 20;
    const auto shown = convert_all(dir, sets, false);
    EXPECT_TRUE(shown.empty()) << texts(shown);
}

// Each case gives a set named BAD one value the PLUS record cannot hold, or an array the reader
// does not support, and places it before a good set. BAD must read as no points with one box
// naming it, and the good set must still convert in full.
TEST(ZorvaPlus, RecordsThatDoNotFitTheirRoomAreSkippedWithTheirName) {
    struct Case {
        const char* what;
        int npts, npar, smooth;
        const char* code;
        const char* message;
    };
    // For BOSS the message names the array by a code other than the set's own, while an unknown
    // code is echoed as written. Sixty points pass in the first test; 61 and 0 are refused here.
    const Case cases[] = {
        {"61 points", 61, 5, 4, "SCHL", "BAD DATA IN FILE - DATA SET SKIPPED:BAD     "},
        {"no point", 0, 5, 4, "SCHL", "BAD DATA IN FILE - DATA SET SKIPPED:BAD     "},
        {"21 parameters", 10, 21, 4, "SCHL", "BAD DATA IN FILE - DATA SET SKIPPED:BAD     "},
        // An even count describes no layered model; QVSN could not read the file.
        {"4 parameters", 10, 4, 4, "SCHL", "BAD DATA IN FILE - DATA SET SKIPPED:BAD     "},
        {"21 smooth layers", 10, 5, 21, "SCHL", "BAD DATA IN FILE - DATA SET SKIPPED:BAD     "},
        {"negative smooth layers", 10, 5, -1, "SCHL", "BAD DATA IN FILE - DATA SET SKIPPED:BAD     "},
        {"BOSS array", 10, 5, 4, "BOSS", "ARRAY NOT SUPPORTED: OFSW FOR DATASET BAD     "},
        {"unknown array", 10, 5, 4, "XYZW", "ARRAY NOT SUPPORTED: XYZW FOR DATASET BAD     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        fx::ResSet bad = fx::res_set("BAD", c.code, 0);
        bad.npts = c.npts;
        bad.npar = c.npar;
        bad.smooth = c.smooth;
        const fx::ResSet good = fx::res_set("GOOD", "SCHL", 1);
        const std::string file = put(dir, "X.DMQ", fx::zorva_file({bad, good}, false));
        SOUNDING S, SM;
        const auto shown = boxes([&] {
            OPN_RFL(path256(file));
            ZORVAIN(S, SM, 1);
            EXPECT_EQ(S.NPTS, 0);
            ZORVAIN(S, SM, 2);
            expect_res(S, SM, good, false);
            CLS_RFL();
        });
        ASSERT_EQ(shown.size(), 1u) << texts(shown);
        EXPECT_EQ(shown[0].text, c.message);
    }
}

// 17 parameters are past the 15 whose equivalent models fit, so expect_res expects LBOUNDS to be
// false. The set must still convert fully and without a box.
TEST(ZorvaPlus, EquivalentModelsOfSixteenParametersOverlapTheMatrixAndAreNotTaken) {
    TempFolder dir;
    fx::ResSet s = fx::res_set("P17", "SCHL", 0);
    s.npar = 17;
    const auto shown = convert_all(dir, {s}, false);
    EXPECT_TRUE(shown.empty()) << texts(shown);
}

// Covers three catalogue endings. An empty file answers a data-set read with FILE EMPTY, joined to
// the path by a semicolon rather than a line break. With 201 records only 200 are listed, with no
// box. A file cut inside the second record keeps only the first.
TEST(ZorvaPlus, CatalogueEndsAtNoneAtTwoHundredAndAtAnUnreadableGeometryPart) {
    TempFolder dir;
    SOUNDING S, SM;
    // Empty: the first record is "NONE    "; a data-set request says so.
    const std::string empty = put(dir, "EMPTY.DMQ", fx::zorva_file({}, false));
    auto shown = boxes([&] {
        OPN_RFL(path256(empty));
        EXPECT_TRUE(ZORVADB.LOPEN);
        EXPECT_EQ(ZORVADB.NCAT(), 0);
        ZORVAIN(S, SM, 1);
        EXPECT_EQ(S.NPTS, 0);
    });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "FILE EMPTY:;" + empty);

    // More than 200 records: the first 200 are listed.
    std::vector<fx::ResSet> many(201, fx::res_set("SAME", "SCHL", 0));
    const std::string big = put(dir, "BIG.DMQ", fx::zorva_file(many, false, false));
    shown = boxes([&] { OPN_RFL(path256(big)); });
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(ZORVADB.NCAT(), 200);

    // The file ends inside the second record's geometry part.
    const std::string whole = fx::zorva_file({fx::res_set("A", "SCHL", 0), fx::res_set("B", "SCHL", 1)}, false, false);
    const std::string cut = put(dir, "CUT.DMQ", whole.substr(0, 20 + 6520 + 910));
    shown = boxes([&] { OPN_RFL(path256(cut)); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, 'I');
    EXPECT_EQ(shown[0].text, "READ ERROR READING Z");
    // The catalogue keeps A, which was read whole before the cut; after CLS_RFL the look-up finds
    // nothing.
    EXPECT_EQ(ZORVADB.NCAT(), 1);
    EXPECT_EQ(I_CAT(fstr<8>("A")), 1);
    EXPECT_EQ(I_CAT(fstr<8>("B")), 0);
    CLS_RFL();
    EXPECT_EQ(I_CAT(fstr<8>("A")), 0);
}

// Either edition's look-up finds a name by all eight characters, case and
// all, the first of two equal names winning; nothing once the file is closed.
TEST(Zorva, ACatalogueLookUpFindsTheFirstOfTwoEqualNamesExactly) {
    // Both editions run the same checks through this table of their open, look-up, read and close
    // functions.
    const struct {
        const char* edition;
        bool ip;
        void (*open)(const fstr<256>&);
        integer (*lookup)(const fstr<8>&);
        void (*read)(SOUNDING&, SOUNDING&, const integer&);
        void (*close)();
    } editions[] = {{"ZORVA PLUS", false, OPN_RFL, I_CAT, ZORVAIN, CLS_RFL},
                    {"ZORVA IP", true, OPN_DQL, I_CATIP, ZORVAIPIN, CLS_DQL}};
    for (const auto& e : editions) {
        SCOPED_TRACE(e.edition);
        TempFolder dir;
        const std::string file = put(dir, "DUP.DMQ",
                                     fx::zorva_file({fx::res_set("TWIN", "SCHL", 0), fx::res_set("TWIN", "WENN", 1),
                                                     fx::res_set("Low", "SCHL", 2)},
                                                    e.ip));
        EXPECT_EQ(e.lookup(fstr<8>("TWIN")), 0) << "nothing open";
        boxes([&] { e.open(path256(file)); });
        EXPECT_EQ(e.lookup(fstr<8>("TWIN")), 1);
        EXPECT_EQ(e.lookup(fstr<8>("Low")), 3);
        // Case and all eight characters count, so LOW misses, and so does the prefix Lo.
        EXPECT_EQ(e.lookup(fstr<8>("LOW")), 0);
        EXPECT_EQ(e.lookup(fstr<8>("Lo")), 0);
        // By position the second of the twins is read, not the first again.
        SOUNDING S, SM;
        e.read(S, SM, 2);
        EXPECT_EQ(S.STYPE, TYPENAMES::WENNER);
        e.close();
        EXPECT_EQ(e.lookup(fstr<8>("TWIN")), 0) << "closed";
    }
}

// Five IP-edition sets cover no IP, ipkind 1, 2 and 3, up to 120 points and up to 29 parameters.
// They include a VER2 set, which keeps its smooth model in this edition.
TEST(ZorvaIp, IpKindsModelsAndSmoothModelsConvertFieldByField) {
    TempFolder dir;
    std::vector<fx::ResSet> sets;
    sets.push_back(fx::res_set("IP1", "SCHL", 0));
    sets.back().ipkind = 1;  // chargeability: four layers of two properties
    sets.back().npar = 11;
    sets.back().npts = 20;
    sets.back().smooth = 5;
    sets.push_back(fx::res_set("RES1", "WENN", 1));
    sets.back().npar = 7;  // no IP: four layers
    sets.back().version = "VER2";
    sets.push_back(fx::res_set("PFE1", "DIPO", 2));
    sets.back().ipkind = 3;
    sets.back().npar = 20;  // the most whose equivalent models fit their columns
    sets.back().npts = 60;
    sets.back().version = "VER3";
    sets.push_back(fx::res_set("BIG1", "PDIP", 3));
    sets.back().ipkind = 2;
    // 29 parameters with two properties give (29+1)/3 = 10 layers. That is past the 20 parameters
    // that bounds allow, so no equivalence bounds are expected.
    sets.back().npar = 29;  // beyond the start-up room of the results
    sets.back().depth = true;
    sets.push_back(fx::res_set("RES2", "SCHL", 4));
    sets.back().npts = 120;
    sets.back().npar = 29;
    const auto shown = convert_all(dir, sets, true);
    EXPECT_TRUE(shown.empty()) << texts(shown);
}

// Each case breaks a point count, the checked count or the parameter count of a single IP record.
// The reader must skip the record with one box and no points. Seven IP parameters fail because 7+1
// is not a multiple of 3.
TEST(ZorvaIp, PointCountsBeyondTheRecordAreSkipped) {
    struct Case {
        const char* what;
        int ipkind, npts, check, npar;
    };
    const Case cases[] = {
        {"61 IP points", 1, 61, 61, 5},   {"121 points", 0, 121, 121, 5}, {"count word beyond 120", 0, 130, 10, 5},
        {"checked count 0", 0, 10, 0, 5}, {"31 parameters", 0, 10, 10, 31}, {"7 IP parameters", 1, 10, 10, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        fx::ResSet bad = fx::res_set("BAD", "SCHL", 0);
        bad.ipkind = c.ipkind;
        // The record is built with at most 120 points. The case's unclipped count is then written
        // as a two-byte value at offset 1440, so that word can exceed the number of points the
        // record was built with.
        bad.npts = std::min(c.npts, 120);
        bad.npar = c.npar;
        bad.checknpts = c.check;
        std::string rec = fx::zorva_record(bad, true);
        fx::Bytes b(0);
        b.b = rec;
        b.i2(1440, c.npts);
        // The file is a 20-byte header, DMIP followed by sixteen zero bytes, and then the single
        // record.
        const std::string file = put(dir, "IP.DMQ", "DMIP" + std::string(16, '\0') + b.b);
        SOUNDING S, SM;
        const auto shown = boxes([&] {
            OPN_DQL(path256(file));
            ZORVAIPIN(S, SM, 1);
            CLS_DQL();
        });
        EXPECT_EQ(S.NPTS, 0);
        ASSERT_EQ(shown.size(), 1u) << texts(shown);
        EXPECT_EQ(shown[0].text, "BAD DATA IN FILE - DATA SET SKIPPED:BAD     ");
    }
}

// A file holding only the four tag bytes opens silently as an empty database that is still open.
// In VOKRA, by contrast, a short header is reported as a missing file.
TEST(ZorvaIp, AHeaderThatCannotBeReadIsAnEmptyDatabase) {
    TempFolder dir;
    const std::string file = put(dir, "SHORT.DMQ", "DMIP");
    const auto shown = boxes([&] { OPN_DQL(path256(file)); });
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(ZORVAIPDB.LOPEN);
    EXPECT_EQ(ZORVAIPDB.NCAT(), 0);
    CLS_DQL();
}
