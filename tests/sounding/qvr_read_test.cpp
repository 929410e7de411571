/*
 * Checks that sounding files read back correctly. Each round-trip case writes a made plot with
 * written_bytes, reads it into a plot that already holds a user's state with read_bytes_into,
 * compares the fields and then requires a byte-identical rewrite. Fixture assembles older, odd or
 * damaged layouts record by record through Bytes. Those tests check which fields come from the
 * file and which fall back to defaults, and the exact message text the reader reports. Every test
 * starts from the cleared message list, saved name and build state that QvrRead's SetUp provides.
 */
#include <cmath>
#include <gtest/gtest.h>

#include <cstring>

#include "lib/binfile.h"
#include "sounding/qvrfile.h"
#include "sounding/record_shape.h"
#include "support.h"

using namespace qv;
using namespace qvtest;

namespace {

class QvrRead : public ::testing::Test {
protected:
    // Runs before each test, so the many assertions that exactly one message was raised count only
    // that test's messages and not those of an earlier one.
    void SetUp() override {
        clear_messages();
        RESET_SAVEDNAME();
        QVRBUILD.reset();
    }
};

// Copies the object representation of x as raw bytes, n of them, defaulting to the whole object,
// so structs can be dropped into records as their payloads.
template <typename T>
std::string bytes_of(const T& x, std::size_t n = sizeof(T)) {
    return std::string(reinterpret_cast<const char*>(&x), n);
}
// Packs the floats in order through Bytes::f32, giving a payload laid out as the writer's helpers
// lay out reals.
std::string reals(std::initializer_list<float> v) {
    Bytes b;
    for (float x : v) b.f32(x);
    return b.b;
}
// Right-aligns a byte offset in eight characters, as the reader's messages print it: 8 becomes
// seven spaces then "8", and 1234 becomes "    1234".
std::string right8(std::size_t v) {
    std::string s = std::to_string(v);
    return std::string(8 - s.size(), ' ') + s;
}
// Integer counterpart of reals, packing each value through Bytes::i32.
std::string ints(std::initializer_list<int32_t> v) {
    Bytes b;
    for (int32_t x : v) b.i32(x);
    return b.b;
}

// A small DC sounding written record by record, without the writer, so that
// the older layouts can be put together from its parts.
struct Fixture {
    // Written as the first eight bytes unless mainhead is set; tests swap in an older tag here.
    std::string filetag = "QVSN    ";
    bool mainhead = false;        // an older file's leading main header instead of the file tag
    int datahead_len = 340;       // 304: the converter's header; 400: a longer one
    int datahead_version = 1;
    bool old_axes = false;        // DATAAXES / MODLAXES instead of the four panel records
    // The first three integers of the MODLHEAD payload; a test raises them to 7 layers and 13
    // parameters while the later model records still hold three values.
    int32_t nlayer = 2, nprop = 1, npar = 3;
    std::string extra_after_model;  // records slipped in after MODLHEAD
    // Whether the stream ends with a bare ENDFILE head of length 0.
    bool endfile = true;
    DATAHEAD head;
    // Data and model frames with two panels each, indexed from 1.
    GNFRAME2 df, mf;

    // Sets header values that differ from the reader's defaults, such as ISHIFTMATCH 3, ISHIFTMODE
    // 1 and MTFACTOR 2.5, so a test can tell whether a field came from the file. RESERVED312[0]
    // gets 0xAB for the same purpose. The panels differ only in XORG: 2 and 3 for the data frame,
    // 7 and 8 for the model frame.
    Fixture() {
        head.SNAME = "Fixture";
        head.STYPE = "Wenner Array        ";
        head.NCOMP = 1;
        head.NPTS = 3;
        head.NCOL = 2;
        head.NSWEEP = 1;
        head.LMASKON = true;
        head.NPANEL = 1;
        head.ISHIFTMATCH = 3;
        head.ISHIFTMODE = 1;
        head.RUNIT = "(ohm-m)   ";
        head.MTFACTOR = 2.5f;
        head.RESERVED312[0] = 0xAB;
        for (integer i = 1; i <= 2; ++i) {
            df(i).XLEN = mf(i).XLEN = 1.25f;
            df(i).YLEN = mf(i).YLEN = 1.0f;
            df(i).LLOGX = df(i).LLOGY = mf(i).LLOGX = mf(i).LLOGY = true;
            df(i).NDIVX = mf(i).NDIVX = 3;
            df(i).NDIVY = mf(i).NDIVY = 2;
            df(i).XORG = 1.0f + float(i);
            mf(i).XORG = 6.0f + float(i);
        }
    }

    // Builds the whole stream in order: tag or MAINHEAD, the data header, the control and model
    // records, extra_after_model, the model flags, the stop values, the frames, the data and model
    // arrays, and ENDFILE. Because the extra records follow MODLHEAD directly, the unknown-record
    // messages name MODLHEAD as the last successful read.
    std::string bytes() const {
        Bytes b;
        if (mainhead)
            b.record("MAINHEAD", 1, "older main header");
        else
            b.text(filetag, 8);
        std::string dh = bytes_of(head);
        // Cutting the header to 304 bytes drops its trailing fields. Growing it to 400 bytes pads
        // it with 0x5A bytes, which the reader must step over to reach LAYRHEAD.
        dh.resize(std::size_t(datahead_len), '\x5A');
        b.record("DATAHEAD", datahead_version, dh);
        CTRLHEAD ctrl;
        ctrl.RMSLOG = 0.5f;
        ctrl.LSYNTH = true;
        ctrl.LSAVED = true;
        b.record("LAYRHEAD", 1, bytes_of(ctrl));
        b.record("SMOOHEAD", 1, bytes_of(CTRLHEAD()));
        b.record("MODLHEAD", 1, ints({nlayer, nprop, npar, 0, 0, 0, 0, -1}));
        b.b += extra_after_model;
        b.record("SMOOMODL", 1, ints({0, 1, 0, 0, 0, 0, -1, 0}));
        b.record("MODONDAT", 1, ints({-1}));
        // Two reals and an int, in the order a STOPREC holds them: improvement factor 0.9, minimum
        // error 2.0, at most 5 iterations.
        b.record("INVRTPAR", 1, reals({0.9f, 2.0f}) + ints({5}));
        if (old_axes) {
            b.record("DATAAXES", 1, bytes_of(df));
            b.record("MODLAXES", 1, bytes_of(mf));
        } else {
            b.record("DATAAXS1", 1, bytes_of(df(1)));
            b.record("DATAAXS2", 1, bytes_of(df(2)));
            b.record("MODLAXS1", 1, bytes_of(mf(1)));
            b.record("MODLAXS2", 2, bytes_of(mf(2)));
        }
        b.record("LOGDAT  ", 1, ints({-1}));
        b.record("KCALC   ", 1, ints({2}));
        b.record("NSET    ", 1, ints({3}));
        // Six values for NPTS 3 by NCOL 2, read a column at a time: column 1 is 1, 2, 3 and column
        // 2 is 0.5, 0.5, 1, so TIME(3,2) is 1.
        b.record("TIME    ", 1, reals({1, 2, 3, 0.5f, 0.5f, 1}));
        b.record("VOLTS   ", 1, reals({100, 120, 90}));
        b.record("LMASK   ", 1, ints({0, -1, 0}));
        b.record("UVOLTS  ", 1, reals({5, 5, 6}));
        b.record("S%SVOLT ", 1, reals({99, 121, 91}));
        b.record("S%M%PAR ", 1, reals({100, 10, 5}));
        b.record("S%M%PARU", 1, reals({1000, 100, 50}));
        b.record("S%M%PARD", 1, reals({1, 0.1f, 0.5f}));
        b.record("S%M%LMTP", 1, ints({0, 0, 0}));
        // A -1 reads back as true, which is why LFIX(1) is expected to be set and the other two
        // clear.
        b.record("S%M%LFIX", 1, ints({-1, 0, 0}));
        if (endfile) b.head("ENDFILE ", 1, 0);
        return b.b;
    }
};

}  // namespace

// Runs once for each pair of sounding kind and whether results are added, sharing QvrRead's SetUp.
class QvrRoundTrip : public QvrRead, public ::testing::WithParamInterface<std::tuple<Kind, bool>> {};

// Reads back a freshly written plot of each kind, compares it field by field as stored, then
// requires that writing the read plot reproduces the first bytes exactly.
TEST_P(QvrRoundTrip, ReadsBackEveryFieldAndRewritesTheSameBytes) {
    auto [kind, results] = GetParam();
    Plot p = make_plot(kind);
    if (results) add_results(p);
    p.S.LSAVED = false;
    const std::string first = written_bytes(p);
    ASSERT_FALSE(first.empty());
    p.S.LSAVED = false;  // as stored

    Plot q = user_plot();
    // Reading into a user plot rather than an empty one shows that every compared field is
    // overwritten from the file, not left over.
    ASSERT_TRUE(read_bytes_into(q, first)) << all_messages();
    EXPECT_TRUE(messages().empty()) << all_messages();
    EXPECT_TRUE(same_sounding(q.S, p.S, as_stored)) << "S";
    EXPECT_TRUE(same_sounding(q.SM, p.SM, as_stored)) << "SM";
    EXPECT_EQ(std::memcmp(&q.DF, &p.DF, sizeof(GNFRAME2)), 0);
    EXPECT_EQ(std::memcmp(&q.MF, &p.MF, sizeof(GNFRAME2)), 0);
    EXPECT_EQ(std::memcmp(&q.STOP, &p.STOP, sizeof(STOPREC)), 0);
    EXPECT_TRUE(bool(q.MOD));
    EXPECT_EQ(SAVEDNAME, p.S.SNAME);
    // SM's data part is S's: the same scalars and the very same arrays.
    EXPECT_EQ(std::memcmp(&q.SM.head(), &q.S.head(), sizeof(DATAHEAD)), 0);
    EXPECT_TRUE(q.SM.VOLTS.shares(q.S.VOLTS));
    EXPECT_TRUE(q.SM.NSET.shares(q.S.NSET));
    // The read allocates its own arrays: the twin shares them with the read sounding, but nothing
    // is shared with the plot that was written.
    EXPECT_FALSE(q.S.VOLTS.shares(p.S.VOLTS));
    // Every sweep's loop turns as stored; the sweep-line integers are not stored.
    EXPECT_EQ(q.S.SWPINT1->size(), q.S.NSWEEP);

    // Byte equality on the rewrite catches any field that reads back changed, even one the
    // comparisons above do not cover.
    EXPECT_EQ(written_bytes(q), first);
}

// Test names join the kind name with "_with_results" when the second parameter is true.
INSTANTIATE_TEST_SUITE_P(EveryKind, QvrRoundTrip,
                         ::testing::Combine(::testing::Values(Kind::DC, Kind::DCIP_VI, Kind::MAXMIN, Kind::EMC,
                                                              Kind::MT, Kind::TEM_FIXED, Kind::TEM_CENTRAL,
                                                              Kind::TEM_COINCIDENT),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(kind_name(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) ? "_with_results" : "");
                         });

TEST_F(QvrRead, VoltageAndCurrentRestoreAllFourColumns) {
    Plot p = make_plot(Kind::DCIP_VI);
    Plot q;
    ASSERT_TRUE(read_bytes_into(q, written_bytes(p)));
    // A voltage-and-current sounding stores four columns per point, and all four must survive the
    // read.
    ASSERT_EQ(q.S.VOLTS->extent2(), 4);
    for (integer i = 1; i <= p.S.NPTS; ++i)
        for (integer j = 1; j <= 4; ++j) EXPECT_EQ(q.S.VOLTS(i, j), p.S.VOLTS(i, j)) << i << "," << j;
}

TEST_F(QvrRead, ShiftsAreSharedWithTheTwin) {
    Plot p = make_plot(Kind::DC);
    Plot q;
    ASSERT_TRUE(read_bytes_into(q, written_bytes(p)));
    // make_plot's DC sounding carries three shifts; the twin reports the same count and points to
    // the same factor array.
    EXPECT_EQ(q.S.NSHIFT, 3);
    EXPECT_EQ(q.SM.NSHIFT, 3);
    EXPECT_TRUE(q.SM.SHIFTFAC.shares(q.S.SHIFTFAC));
    EXPECT_EQ(q.SM.SHIFTFAC(3), 1.15f);
    EXPECT_EQ(q.SM.SHIFTNPT(2), 6);
}

// A sounding read holds its own MaxMin fixed values and time unit: none of
// the sounding it replaces.
TEST_F(QvrRead, MaxMinSoundingHoldsItsFixedValues) {
    Plot p = make_plot(Kind::MAXMIN);
    p.S.TIME(1, 1) = 1760;
    p.S.TIME(1, 2) = 100;
    p.S.TIME(1, 3) = 0;
    Plot q;
    // A unit that differs from the read sounding's own value of 2, so an assertion on 2 proves the
    // read replaced it.
    q.S.ITEMTUNIT = 3;
    ASSERT_TRUE(read_bytes_into(q, written_bytes(p)));
    const MMFIXEDVALUES F = MMFIXEDOF(q.S);
    EXPECT_EQ(F.FREQUENCY, 1760.0f);
    EXPECT_EQ(F.SPACING, 100.0f);
    EXPECT_EQ(F.HEIGHT, 0.0f);
    EXPECT_EQ(q.S.ITEMTUNIT, 2);
    // A sounding of another kind holds none.
    Plot dc = make_plot(Kind::DC);
    // Reading a DC file into the same plot must clear the MaxMin values left by the previous read,
    // which the zeros below show.
    ASSERT_TRUE(read_bytes_into(q, written_bytes(dc)));
    const MMFIXEDVALUES G = MMFIXEDOF(q.S);
    EXPECT_EQ(G.FREQUENCY, 0.0f);
    EXPECT_EQ(G.SPACING, 0.0f);
    EXPECT_EQ(G.HEIGHT, 0.0f);
}

TEST_F(QvrRead, OlderFileTagIsReadAlike) {
    Fixture f;
    // An older eight-byte tag; every later record is read as under the current tag, with no
    // message.
    f.filetag = "QVRes   ";
    Plot q;
    ASSERT_TRUE(read_bytes_into(q, f.bytes())) << all_messages();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(q.S.SNAME, fstr<24>("Fixture"));
    EXPECT_EQ(q.S.VOLTS(2, 1), 120.0f);
    EXPECT_EQ(q.S.TIME(3, 2), 1.0f);
    EXPECT_EQ(q.S.M.PAR(3), 5.0f);
    EXPECT_TRUE(bool(q.S.M.LFIX(1)));
    EXPECT_EQ(q.STOP.MAXITER, 5);
    EXPECT_EQ(q.S.MTFACTOR, 2.5f);
    // The DATAHEAD payload is copied whole, so bytes no field uses come back as written.
    EXPECT_EQ(q.S.RESERVED312[0], 0xAB);  // reserved bytes kept as stored
    EXPECT_EQ(q.S.NTURNS(1), 1);
}

TEST_F(QvrRead, LeadingMainHeaderDrawsOneWarningAndIsSkipped) {
    Fixture f;
    f.mainhead = true;
    Plot q;
    ASSERT_TRUE(read_bytes_into(q, f.bytes()));
    ASSERT_EQ(messages().size(), 1u) << all_messages();
    EXPECT_EQ(messages()[0].kind, 'W');
    // MAINHEAD comes first, so no record has been read yet and the message names NOTHING as the
    // last successful read; reading then goes on to the data header.
    EXPECT_EQ(messages()[0].text, "DON'T KNOW HOW TO READ MAINHEAD LAST SUCCESSFUL READ WAS NOTHING ");
    EXPECT_EQ(q.S.NPTS, 3);
}

TEST_F(QvrRead, AnythingElseIsNotASoundingFile) {
    // A foreign header, a tag cut to three bytes and an empty file. Messages are cleared on each
    // pass because SetUp runs only once per test.
    for (const std::string& bytes : {std::string("PK\x03\x04 zip file, not a sounding"), std::string("QVS"),
                                     std::string()}) {
        clear_messages();
        Plot before = user_plot();
        Plot q = user_plot();
        EXPECT_FALSE(read_bytes_into(q, bytes));
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text.substr(0, 41), "File is not Tessaron Resistivity file: \r\n");
        EXPECT_NE(messages()[0].text.find("qv_scratch_"), std::string::npos);  // the path
        // A refused file leaves the user's plot exactly as it was.
        EXPECT_TRUE(same_plot(q, before, as_stored));
    }
}

TEST_F(QvrRead, ShorterDataHeaderKeepsTheShiftDefaults) {
    Fixture f;
    // A 304-byte header still reaches MTFACTOR but not the two shift choices, which take their
    // defaults of 1 and 2.
    f.datahead_len = 304;
    Plot q;
    ASSERT_TRUE(read_bytes_into(q, f.bytes())) << all_messages();
    EXPECT_EQ(q.S.ISHIFTMATCH, 1);
    EXPECT_EQ(q.S.ISHIFTMODE, 2);
    EXPECT_EQ(q.S.NPANEL, 1);
    EXPECT_EQ(q.S.MTFACTOR, 2.5f);
    EXPECT_EQ(q.S.RESERVED312[0], 0);  // beyond the shorter header: as a new record has it
}

TEST_F(QvrRead, FullDataHeaderBringsItsShiftChoices) {
    Fixture f;
    Plot q;
    ASSERT_TRUE(read_bytes_into(q, f.bytes()));
    EXPECT_EQ(q.S.ISHIFTMATCH, 3);
    EXPECT_EQ(q.S.ISHIFTMODE, 1);
}

TEST_F(QvrRead, LongerDataHeaderIsCutAndTheRestSkipped) {
    Fixture f;
    // Sixty padding bytes past the known header are skipped silently, as RMSLOG from the next
    // record shows.
    f.datahead_len = 400;
    Plot q;
    ASSERT_TRUE(read_bytes_into(q, f.bytes())) << all_messages();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(q.S.ISHIFTMATCH, 3);
    EXPECT_EQ(q.S.RMSLOG, 0.5f);  // the record after it
}

TEST_F(QvrRead, NewerDataHeaderRefusesTheFileInOneMessage) {
    Fixture f;
    // The data header is written as version 2 while this reader reads version 1.
    f.datahead_version = 2;
    Plot before = user_plot();
    Plot q = user_plot();
    EXPECT_FALSE(read_bytes_into(q, f.bytes()));
    // Without a data header the file cannot become the sounding, and the
    // user is told why, and only that: nothing is cut, the header is too new.
    ASSERT_EQ(messages().size(), 1u) << all_messages();
    // Byte 8 is where the data-header record starts, just after the eight-byte tag.
    EXPECT_EQ(messages()[0].text,
              "CANNOT READ A NEWER VERSION AT BYTE        8\r\nWHILE READING THE DATA HEADER\r\n"
              "THE FILE HOLDS VERSION 2 OF THIS RECORD; THIS PROGRAM READS VERSION 1");
    EXPECT_TRUE(same_plot(q, before, as_stored));
}

TEST_F(QvrRead, NewerControlHeaderIsSkippedAndTheRestRead) {
    Fixture f;
    Bytes extra;
    // A second LAYRHEAD with an unknown version and 50 filler bytes, placed after the one the
    // reader does know.
    extra.record("LAYRHEAD", 7, std::string(50, '\x11'));
    f.extra_after_model = extra.b;
    Plot q;
    ASSERT_TRUE(read_bytes_into(q, f.bytes()));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text,
              "SKIPPING NEW VERSION: LAYRHEAD\r\nSAVING THE SOUNDING WILL DROP THE LAYERED MODEL'S FIT");
    EXPECT_EQ(q.S.RMSLOG, 0.5f);  // the version 1 record before it stands
    // The model flag from SMOOMODL is still read after the skipped record.
    EXPECT_EQ(q.MOD.raw, -1);
}

TEST_F(QvrRead, OlderFrameRecordsFillBothPanels) {
    Fixture f;
    // With the older records, each frame record carries both panels at once, and both must match
    // the fixture's frames byte for byte.
    f.old_axes = true;
    Plot q;
    ASSERT_TRUE(read_bytes_into(q, f.bytes())) << all_messages();
    EXPECT_EQ(std::memcmp(&q.DF, &f.df, sizeof(GNFRAME2)), 0);
    EXPECT_EQ(std::memcmp(&q.MF, &f.mf, sizeof(GNFRAME2)), 0);
}

TEST_F(QvrRead, UnknownRecordIsSkippedByItsLength) {
    Fixture f;
    Bytes extra;
    // The tag has two nonprinting bytes, which the message shows as spaces. The 33-byte payload is
    // stepped over by its stored length, and the records after it still read.
    extra.record("FUTURE\x01\x02", 1, std::string(33, 'x'));
    f.extra_after_model = extra.b;
    Plot q;
    ASSERT_TRUE(read_bytes_into(q, f.bytes()));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "DON'T KNOW HOW TO READ FUTURE   LAST SUCCESSFUL READ WAS MODLHEAD");
    EXPECT_EQ(q.MOD.raw, -1);
    EXPECT_EQ(q.S.M.NPAR, 3);
}

TEST_F(QvrRead, VoltageWithoutVoltageDataIsUnknown) {
    Fixture f;
    Bytes extra;
    // A record the reader does not accept for this one-column sounding; the volts keep their
    // single column.
    extra.record("VOLTAGE ", 1, reals({1, 2, 3}));
    f.extra_after_model = extra.b;
    Plot q;
    ASSERT_TRUE(read_bytes_into(q, f.bytes()));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "DON'T KNOW HOW TO READ VOLTAGE  LAST SUCCESSFUL READ WAS MODLHEAD");
    EXPECT_EQ(q.S.VOLTS->extent2(), 1);
}

TEST_F(QvrRead, ExtraLayersAreCutToWhatTheParametersDescribe) {
    Plot p = default_dc();
    // Nine layers is more than the 13 parameters can serve, so the read cuts the count to 7.
    p.S.M.NLAYER = 9;  // NPROP 1, NPAR 13 describe 7 layers
    p.SM.M = p.S.M;
    // The twin must be resized to the enlarged model before the plot is written.
    ASSERT_TRUE(SYNTHRESIZE(p.SM, p.S));
    Plot q;
    ASSERT_TRUE(read_bytes_into(q, written_bytes(p))) << all_messages();
    EXPECT_EQ(q.S.M.NLAYER, 7);
    // The twin's model is cut the same way: nine layers cannot index 13 parameters.
    EXPECT_EQ(q.SM.M.NLAYER, 7);
}

// The layered estimate keeps a Grounding Impedance model's maximum after its
// layers; the file holds it and gives it back. No other kind has such a
// parameter, so for them the count still has to match the layers.
TEST_F(QvrRead, GroundingImpedanceMaximumAfterTheLayersReadsBack) {
    Plot p = default_dc();
    p.S.STYPE = TYPENAMES::GROUNDINGIMPEDANCE;
    // NEXTRAPAR gives the extra parameter this type carries after its layers, so the model holds
    // 14 parameters and the 14th is the maximum.
    ASSERT_TRUE(MODELRESIZE(p.S.M, 7, 1, NEXTRAPAR(p.S.STYPE)));
    p.S.M.PAR.fill(3.0f);
    p.S.M.PAR(14) = 250.0f;
    Plot q;
    ASSERT_TRUE(read_bytes_into(q, written_bytes(p))) << all_messages();
    EXPECT_EQ(q.S.M.NLAYER, 7);
    EXPECT_EQ(q.S.M.NPAR, 14);
    EXPECT_EQ(q.S.M.PAR(14), 250.0f);
    EXPECT_EQ(q.S.M.LMTP.size(), 14);

    // The same 14 parameters under a type with no extra parameter no longer match seven layers,
    // and the file is refused as damaged.
    p.S.STYPE = TYPENAMES::SCHLUMBERGER;
    Plot r;
    EXPECT_FALSE(read_bytes_into(r, written_bytes(p)));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text.substr(0, 12), "DAMAGED FILE");
    EXPECT_NE(messages()[0].text.find("THE LAYERED MODEL'S HEADER"), std::string::npos);
}

TEST_F(QvrRead, ResultRecordsTakeTheirLengthFromThePayload) {
    Fixture f;
    f.nlayer = 7;
    f.npar = 13;
    Bytes extra;
    // 52 bytes hold 13 four-byte values, matching the parameter count, while ERER's 9 bytes give
    // two whole values; the stray byte is dropped.
    extra.record("S%PARMIN", 1, std::string(52, '\0'));
    extra.record("S%ERER  ", 1, std::string(9, '\0'));  // two values and a stray byte
    f.extra_after_model = extra.b;
    std::string b = f.bytes();
    Plot q;
    // Model arrays of 13 while the fixture's records hold 3: read what there is.
    ASSERT_TRUE(read_bytes_into(q, b)) << all_messages();
    EXPECT_EQ(q.S.PARMIN.size(), 13);
    EXPECT_EQ(q.S.ERER.size(), 2);
    EXPECT_FALSE(bool(q.S.LBOUNDS));
}

TEST_F(QvrRead, FileCutInsideTimeNamesItsLengthAndTagAndChangesNothing) {
    Fixture f;
    std::string b = f.bytes();
    // The cut falls inside the TIME record, so the reader fails partway through its payload.
    std::size_t cut = b.find("TIME    ") + 20 + 10;
    b.resize(cut);
    Plot before = user_plot();
    Plot q = user_plot();
    // Set before the failed read, to show that a refused file does not touch the saved name.
    SAVEDNAME = "kept";
    EXPECT_FALSE(read_bytes_into(q, b));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text,
              "READ ERROR OR END OF FILE AT BYTE " + right8(cut) + "\r\nWHILE READING THE SPACINGS, FREQUENCIES OR TIMES");
    EXPECT_TRUE(same_plot(q, before, as_stored));
    EXPECT_EQ(SAVEDNAME, fstr<24>("kept"));
}

TEST_F(QvrRead, AbsurdStopRecordFallsBackToTheDefaults) {
    // Each of these records makes the reader take all three defaults, even where one field, such
    // as an error minimum of 1, is ordinary on its own.
    const STOPREC bad[] = {
        {1.0f, 1.0f, 9},          // a factor of 1 never stops on improvement
        {0.98f, 1.0f, 1000000},   // a count no user asked for
        {0.98f, 1.0f, -3},
        {NAN, 1.0f, 9},
        {0.98f, NAN, 9},
    };
    for (const STOPREC& stop : bad) {
        Plot p = default_dc();
        p.STOP = stop;
        Plot q = user_plot();
        ASSERT_TRUE(read_bytes_into(q, written_bytes(p))) << all_messages();
        EXPECT_EQ(q.STOP.FIMPROVE, ITERSTOP_DEFAULT.FIMPROVE);
        EXPECT_EQ(q.STOP.ERRMIN, ITERSTOP_DEFAULT.ERRMIN);
        EXPECT_EQ(q.STOP.MAXITER, ITERSTOP_DEFAULT.MAXITER);
    }
    Plot p = default_dc();
    // A record with sane values is kept as written.
    p.STOP = {0.9f, 2.0f, 5};  // a sane choice of the user's stays
    Plot q = user_plot();
    ASSERT_TRUE(read_bytes_into(q, written_bytes(p)));
    EXPECT_EQ(q.STOP.MAXITER, 5);
    EXPECT_EQ(q.STOP.FIMPROVE, 0.9f);
}

// The sea water over a sea-floor MT sounding is read with the range its
// forward routine computes in: water of some depth whose resistivity is no
// number above 0 is named at Open as the other values no sounding can hold
// are, the file taken. (Any resistivity had been taken without a word, and
// every reading then computed to nothing.)
TEST_F(QvrRead, SeaWaterNoWaterCanHaveIsNamed) {
    const std::string heading = "THE FILE GIVES THE SEA WATER A RESISTIVITY NO WATER CAN HAVE:\r\nThe Sea Water "
                                "Resistivity is ";
    const std::string ending = ": it must be a number above 0.\r\nThe sounding's synthetic data cannot be computed.";
    // Each case sets the type, water depth and resistivity, and gives the value as the message
    // should print it, in exponent form or as NaN or Infinity.
    const struct Case {
        const char* what;
        fstr<20> type;
        real depth, rho;
        std::string said;  // the value as named; empty: nothing is said
    } cases[] = {
        {"a negative resistivity", TYPENAMES::SEAFLOORMTTE, 1000, -0.3f, "-3.000E-01"},
        {"a resistivity of 0", TYPENAMES::SEAFLOORMTTM, 1000, 0, "0.000E+00"},
        {"a resistivity of NaN", TYPENAMES::SEAFLOORMTTE, 50, NAN, "NaN"},
        {"a resistivity of infinity", TYPENAMES::SEAFLOORMTTE, 50, INFINITY, "Infinity"},
        {"sea water's own", TYPENAMES::SEAFLOORMTTE, 1000, 0.3f, ""},
        {"no water", TYPENAMES::SEAFLOORMTTE, 0, -1, ""},
        {"land MT, whose water is never computed", TYPENAMES::MAGNETOTELLURIC, 1000, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_messages();
        Plot p = make_plot(Kind::MT);
        p.S.STYPE = c.type;
        p.S.SEADEPTH = c.depth;
        p.S.SEARHO = c.rho;
        Plot q = user_plot();
        // The file is read even when the water is named, and the stored values are kept.
        ASSERT_TRUE(read_bytes_into(q, written_bytes(p))) << all_messages();
        EXPECT_EQ(q.S.STYPE, c.type);
        if (c.said.empty()) {
            EXPECT_TRUE(messages().empty()) << all_messages();
            continue;
        }
        ASSERT_EQ(messages().size(), 1u) << all_messages();
        EXPECT_EQ(messages()[0].text, heading + c.said + ending);
        // NaN never compares equal to itself, so a NaN case is checked with isnan instead.
        EXPECT_TRUE(std::isnan(c.rho) ? std::isnan(q.S.SEARHO) : q.S.SEARHO == c.rho);
    }
}
