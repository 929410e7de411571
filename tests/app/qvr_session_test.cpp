// A sounding of each kind saved, opened and saved again through the File menu
// as a user does it, and put through Edit > Data with OK: the second file
// holds the bytes of the first, and the editor gives back every number.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/grid_dialog_ids.h"
#include "app/shell.h"
#include "forward/segment_shifts.h"
#include "sounding/qvr_format.h"
#include "sounding/record_shape.h"
#include "tests/app/kinds.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

namespace kt = kit::test;

// The sounding of a kind with the bounds that go with its equivalent models,
// as the analysis leaves them, its Schlumberger segments, as New, Edit Data
// and Open find them, and a TEM receiver coil of its own.
SOUNDING sounding(const Kind& K) {
    SOUNDING S = K.make();
    const integer n = S.M.NPAR;
    S.PARMIN.allocate(n, 0.5f);
    S.PARMAX.allocate(n, 2.5f);
    S.ERER.allocate(2 * n, 3.25f);
    S.ZNMIN.allocate(S.M.NLAYER, 1.5f);
    S.ZNMAX.allocate(S.M.NLAYER, 4.75f);
    if (LISLOOPTEM(S.STYPE)) S.AREA.fill(31.4f);
    SHIFTP(S);
    return S;
}

struct SaveOpenSave : Session, ::testing::WithParamInterface<Kind> {
    // The kind's sounding saved as first.QVR (SAVES times) and opened again;
    // the file's bytes as the saves left them.
    std::string saved_and_opened(int saves) {
        start();
        run();
        install(sounding(GetParam()));
        kt::answerFile("first");
        pick(CMD::SAVEAS);
        for (int k = 2; k <= saves; ++k) pick(CMD::SAVE);
        const std::string bytes = slurp(data / "first.QVR");
        kt::answerFile("first.QVR");
        pick(CMD::OPEN);
        return bytes;
    }
};

TEST_P(SaveOpenSave, TheFileComesBackByteForByte) {
    // Saved twice, the file stores the sounding as saved, as a file opened
    // and saved does.
    const std::string a = saved_and_opened(2);
    pick(CMD::SAVE);
    const std::string b = slurp(data / "first.QVR");
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    std::vector<std::size_t> differ;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) differ.push_back(i);
    EXPECT_TRUE(differ.empty()) << differ.size() << " bytes differ, first at " << (differ.empty() ? 0 : differ[0]);
    EXPECT_EQ(messages(), std::vector<std::string>{});
}

// Edit > Data closed with OK and nothing typed gives the points back as they
// were: every number, error bar and mask, though the cells show fewer digits.
TEST_P(SaveOpenSave, EditDataWithOkKeepsEveryNumber) {
    saved_and_opened(1);
    SNDDATA before = SHELL.S.data();
    before.unshare();
    using namespace GRIDDLG;
    kt::whenIdle({[] {
        for (integer d : {RHOA_SCHL, RHOAIP_SCHL, RHOA, RHOAIP, VI, VI_SCHL, VIIP, VIIP_SCHL, MAXMIN, EMS, MT, TEM})
            if (kt::dialogShown(d)) {
                EXPECT_TRUE(kt::pressButton(d, OK));
                return;
            }
        ADD_FAILURE() << "no data editor is shown";
    }});
    pick(CMD::EDITDATA);
    const SNDDATA& D = SHELL.S.data();
    ASSERT_EQ(D.NPTS, before.NPTS);
    EXPECT_TRUE(D.UVOLTS == before.UVOLTS);
    EXPECT_TRUE(D.LMASK == before.LMASK);
    // The spacings the array uses (a dipole array made from a Schlumberger
    // sounding drops MN); of voltage/current readings the apparent
    // resistivity is the grid's own, computed again from them.
    for (integer i = 1; i <= D.NPTS; ++i) {
        for (integer c = 1; c <= D.TIME->extent2(); ++c)
            EXPECT_EQ(D.TIME(i, c), before.TIME(i, c)) << "point " << i << ", abscissa " << c;
        for (integer c = D.LVI ? 2 : 1; c <= before.VOLTS->extent2(); ++c)
            EXPECT_EQ(D.VOLTS(i, c), before.VOLTS(i, c)) << "point " << i << ", column " << c;
    }
    EXPECT_EQ(messages(), std::vector<std::string>{});
}

// A record whose version word is 0 or below was skipped as a newer version
// ("SKIPPING NEW VERSION"), and a file that lost its data header so said it
// was too new to read. No version lies below 1: the file is damaged, and
// File > Open says so, leaving the sounding as it was.
TEST_F(Session, ARecordOfVersionZeroOrBelowIsDamage) {
    start();
    run();
    kt::answerFile("X.QVR");
    pick(CMD::SAVEAS);
    const std::string bytes = slurp(data / "X.QVR");
    for (const char* tag : {"DATAHEAD", "MODLHEAD"}) {
        const std::size_t at = bytes.find(tag);
        ASSERT_NE(at, std::string::npos) << tag;
        for (const int32_t version : {0, -1, -2147483647 - 1}) {
            SCOPED_TRACE(std::string(tag) + " " + std::to_string(version));
            std::string damaged = bytes;
            std::memcpy(damaged.data() + at + 8, &version, 4);
            std::ofstream(data / "damaged.QVR", std::ios::binary) << damaged;
            const fstr<24> name = SHELL.S.SNAME;
            kt::clearPrompts();
            kt::answerFile("damaged.QVR");
            kt::answerMessageBox(1);
            pick(CMD::OPEN);
            EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
            EXPECT_EQ(messages(), std::vector<std::string>{"DAMAGED FILE AT BYTE " + qvr::pos8(long(at)) +
                                                           "\r\nWHILE READING " + qvr::record_name(tag) +
                                                           "\r\nITS VERSION IS " + std::to_string(version) +
                                                           ": NO VERSION OF IT IS BELOW 1"});
            EXPECT_EQ(SHELL.S.SNAME, name);
        }
    }
}

// A record the sounding can do without (a fit, the smooth model's header,
// the model-on-data setting, the stop record, a panel's axes) whose version
// word is 0 or below had the whole file refused as damaged, though its data
// and layered model were sound. File > Open takes the sounding without that
// record and names it, where it lies, in one warning.
TEST_F(Session, AnOptionalRecordOfVersionZeroOrBelowIsSkippedAndNamed) {
    start();
    run();
    install(sounding(kinds()[0]));
    SHELL.ITERSTOP.FIMPROVE = 0.9f;
    kt::answerFile("X.QVR");
    pick(CMD::SAVEAS);
    const std::string bytes = slurp(data / "X.QVR");
    // The sounding as the sound file gives it.
    kt::answerFile("X.QVR");
    pick(CMD::OPEN);
    SOUNDING S0 = qvtest::snapshot(SHELL.S);
    const SOUNDING SM0 = qvtest::snapshot(SHELL.SM);
    S0.SNAME = "damaged";
    ASSERT_GT(SM0.M.NPAR, 0);
    const struct {
        const char* tag;
        int32_t version;
    } cases[] = {{"SMOOHEAD", 0}, {"SMOOMODL", -1}, {"LAYRHEAD", -2147483647 - 1}, {"MODONDAT", 0},
                 {"INVRTPAR", 0}, {"DATAAXS2", -3}, {"MODLAXS2", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.version));
        const std::size_t at = bytes.find(c.tag);
        ASSERT_NE(at, std::string::npos);
        std::string damaged = bytes;
        std::memcpy(damaged.data() + at + 8, &c.version, 4);
        std::ofstream(data / "damaged.QVR", std::ios::binary) << damaged;
        SHELL.ITERSTOP.FIMPROVE = 0.5f;
        kt::clearPrompts();
        kt::answerFile("damaged.QVR");
        kt::answerMessageBox(1);
        pick(CMD::OPEN);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        EXPECT_EQ(messages(), std::vector<std::string>{"DAMAGED FILE AT BYTE " + qvr::pos8(long(at)) + "\r\nSKIPPING " +
                                                       qvr::record_name(c.tag) + "\r\nITS VERSION IS " +
                                                       std::to_string(c.version) + ": NO VERSION OF IT IS BELOW 1"});
        const SOUNDING& S = SHELL.S;
        EXPECT_EQ(S.SNAME, fstr<24>("damaged"));
        EXPECT_TRUE(qvtest::same_data(S.data(), S0.data(), qvtest::exact));
        EXPECT_TRUE(qvtest::same_model(S.M, S0.M, qvtest::exact));
        // What the skipped record held is not taken; everything else is.
        const std::string tag = c.tag;
        EXPECT_EQ(S.RMSPCT, tag == "LAYRHEAD" ? 0.0f : S0.RMSPCT);
        EXPECT_EQ(SHELL.SM.RMSPCT, tag == "SMOOHEAD" ? 0.0f : SM0.RMSPCT);
        EXPECT_EQ(SHELL.SM.M.NPAR, tag == "SMOOMODL" ? 0 : SM0.M.NPAR);
        EXPECT_EQ(SHELL.ITERSTOP.FIMPROVE, tag == "INVRTPAR" ? 0.5f : 0.9f);
    }
}

INSTANTIATE_TEST_SUITE_P(EachKind, SaveOpenSave, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<Kind>& i) { return i.param.name; });

}  // namespace
}  // namespace apptest
