// The MT readers of EDI, EMI and TBL files, driven as a user drives them:
// the file picked, the data set asked for (EDI), the curve chosen beside the
// preview in "Choose MT Rotation", the messages read. Real EDI files from a
// processing library's test data, and files written here from the formats'
// layouts for the cases the real ones do not show. Every failure leaves the
// sounding as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <sstream>

#include "exchange/mt_readers.h"
#include "graphics/panel_values.h"
#include "graphics/view_settings.h"
#include "kit/draw_device.h"
#include "kit/kit_queue.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "lib/fortran_format.h"
#include "resources/dialog_ids.h"
#include "resources/mt_dialog_ids.h"
#include "resources/resources.h"
#include "sounding/record_shape.h"
#include "tests/exchange/support.h"

namespace extest {
namespace {

namespace kt = kit::test;
using READER = void (*)(SOUNDING&, logical&);

const fs::path EDIDATA = fs::path(QV_TEST_DATA) / "edi";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// What the user does in "Choose MT Rotation": the curve's button (0: leave
// it as shown), then OK or Cancel.
kt::Step choose(integer button, integer exit = 1) {
    return [button, exit] {
        if (button != 0) kt::clickRadio(MTDLG::ROTATION, button);
        kt::pressButton(MTDLG::ROTATION, exit);
    };
}
kt::Step cancel() { return choose(0, 2); }

bool dialogShown() {
    for (const kt::Prompt& p : kt::prompts())
        if (p.kind == kt::Prompt::Dialog && p.id == MTDLG::ROTATION) return true;
    return false;
}

struct MTReaders : Exchange {
    SOUNDING S, SM;
    void SetUp() override {
        Exchange::SetUp();
        MTIMPORTS.reset();
        default_pair(S, SM);
    }
    void TearDown() override {
        MTIMPORTS.reset();
        Exchange::TearDown();
    }
    // Imports FILE with READER: the data set SET typed into the EDI prompt
    // (0: no prompt), the user's STEPS in the curve dialog, BOXES message
    // boxes answered. IERR.
    bool import(READER reader, const std::string& file, std::vector<kt::Step> steps, int boxes = 0,
                integer set = 0) {
        kt::answerFile(file);
        if (set != 0) kt::answerDialog(DLG::INTEGER, DLG::OK, {kt::typed(DLG::INTEGERVALUE, std::to_string(set))});
        for (int i = 0; i < boxes; ++i) kt::answerMessageBox(1);
        kt::whenIdle(std::move(steps));
        logical IERR = false;
        reader(S, IERR);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        EXPECT_EQ(kt::pendingSteps(), 0u);
        EXPECT_FALSE(kt::dialogLoaded(MTDLG::ROTATION)) << "the dialog is gone with its preview";
        return IERR;
    }
    bool edi(const std::string& file, std::vector<kt::Step> steps, int boxes = 0, integer set = 1) {
        return import(EDIINP, file, std::move(steps), boxes, set);
    }
    void copy_edi(const std::string& name) { write(name, slurp(EDIDATA / name)); }
    // A failed import: its message holds each of TEXTS, and S is as it was.
    void expect_refused(READER reader, const std::string& file, std::vector<std::string> texts, int boxes = 1,
                        integer set = 0) {
        const SOUNDING before = snapshot(S);
        EXPECT_TRUE(import(reader, file, {}, boxes, set));
        const std::vector<std::string> shown = extest::boxes();
        ASSERT_EQ(shown.size(), std::size_t(boxes)) << file;
        for (const std::string& t : texts) EXPECT_NE(shown.back().find(t), std::string::npos) << shown.back();
        EXPECT_TRUE(same_sounding(S, before, exact));
        EXPECT_FALSE(dialogShown());
    }
};

// The sounding an import leaves, whatever was loaded before.
void expect_mt_shape(const SOUNDING& S, integer n) {
    EXPECT_EQ(S.STYPE, TYPENAMES::MAGNETOTELLURIC);
    EXPECT_EQ(S.NPTS, n);
    EXPECT_EQ(S.NCOMP, 2);
    EXPECT_EQ(S.NCOL, 1);
    EXPECT_EQ(S.NSWEEP, 1);
    EXPECT_EQ(S.NPANEL, 2);
    EXPECT_FALSE(S.LVI);
    EXPECT_TRUE(S.LERRBAR);
    EXPECT_TRUE(S.LOGDAT(1));
    EXPECT_FALSE(S.LOGDAT(2));
    EXPECT_EQ(S.NSET(1), n);
    EXPECT_EQ(S.KCALC(1), 2);
    EXPECT_EQ(S.SVOLT.extent1(), n);
    EXPECT_EQ(S.SVOLT.extent2(), 2);
    EXPECT_TRUE(DATASHAPEOK(S, 1, 2));
}

// The invariant of two curves by complex arithmetic: the squared modulus and
// the argument of the mean of sqrt(rho) exp(i phase).
std::pair<double, double> invariant(double rxy, double pxy, double ryx, double pyx) {
    const double d = std::numbers::pi / 180;
    const std::complex<double> z = 0.5 * (std::polar(std::sqrt(rxy), pxy * d) + std::polar(std::sqrt(ryx), pyx * d));
    return {std::norm(z), std::arg(z) / d};
}

// ---- The real EDI files ----------------------------------------------------------

// The rho-only file's 28 frequencies, resistivities and phases, read from
// its text here independently of the reader.
struct EdiBlocks {
    std::map<std::string, std::vector<double>> block;
    explicit EdiBlocks(const std::string& text) {
        std::istringstream in(text);
        std::string line, key;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string w;
            if (!(words >> w)) continue;
            if (w[0] == '>') {
                key = w;
                continue;
            }
            if (key.empty()) continue;
            std::vector<double> values;
            do {
                char* end = nullptr;
                values.push_back(std::strtod(w.c_str(), &end));
                if (*end != '\0') values.clear();
            } while (!values.empty() && words >> w);
            for (double v : values) block[key].push_back(v);
        }
    }
};

TEST_F(MTReaders, TheRhoOnlyFileImportsEachCurveWithTheFilesValues) {
    copy_edi("tf_edi_rho_only.edi");
    EdiBlocks file(slurp(EDIDATA / "tf_edi_rho_only.edi"));
    const auto& f = file.block[">FREQ"];
    ASSERT_EQ(f.size(), 28u);

    // The first import of the run shows xy chosen.
    bool xyshown = false;
    ASSERT_FALSE(edi("tf_edi_rho_only.edi", {[&] {
                          xyshown = kt::fieldText(MTDLG::ROTATION, MTDLG::XY) == "1";
                          kt::pressButton(MTDLG::ROTATION, 1);
                      }}));
    EXPECT_TRUE(xyshown);
    EXPECT_TRUE(extest::boxes().empty());
    expect_mt_shape(S, 28);
    EXPECT_EQ(S.SNAME, fstr<24>("tf_edi_rho_onlyXY"));
    for (integer k = 1; k <= 28; ++k) {
        const std::size_t i = std::size_t(k - 1);
        EXPECT_FLOAT_EQ(S.TIME(k, 1), float(f[i]));
        EXPECT_FLOAT_EQ(S.VOLTS(k, 1), float(file.block[">RHOXY"][i]));
        // The phases average above 0: they stand as written, -3.03 too.
        EXPECT_FLOAT_EQ(S.VOLTS(k, 2), float(file.block[">PHSXY"][i]));
        // The file's resistivity errors in ohm-m are kept as percentages of
        // the resistivities; its phase errors in degrees as they stand.
        const double pct = 100 * file.block[">RHOXY.ERR"][i] / file.block[">RHOXY"][i];
        EXPECT_NEAR(S.UVOLTS(k, 1), pct, 1e-5 * pct) << k;
        EXPECT_FLOAT_EQ(S.UVOLTS(k, 2), float(file.block[">PHSXY.ERR"][i]));
        EXPECT_FALSE(S.LMASK(k, 1));
        EXPECT_FALSE(S.LMASK(k, 2));
    }
    // The rest of the sounding is its own: the location and the model stay.
    EXPECT_EQ(S.M.NLAYER, 7);

    // The yx curve; the dialog shows the last choice of this reader.
    bool yxshown = false;
    ASSERT_FALSE(edi("tf_edi_rho_only.edi", {[&] {
                          kt::clickRadio(MTDLG::ROTATION, MTDLG::YX);
                          kt::pressButton(MTDLG::ROTATION, 1);
                      }}));
    EXPECT_EQ(S.SNAME, fstr<24>("tf_edi_rho_onlyYX"));
    for (integer k = 1; k <= 28; ++k) {
        const std::size_t i = std::size_t(k - 1);
        EXPECT_FLOAT_EQ(S.VOLTS(k, 1), float(file.block[">RHOYX"][i]));
        EXPECT_FLOAT_EQ(S.VOLTS(k, 2), float(file.block[">PHSYX"][i]));
        const double pct = 100 * file.block[">RHOYX.ERR"][i] / file.block[">RHOYX"][i];
        EXPECT_NEAR(S.UVOLTS(k, 1), pct, 1e-5 * pct) << k;
        EXPECT_FLOAT_EQ(S.UVOLTS(k, 2), float(file.block[">PHSYX.ERR"][i]));
    }
    ASSERT_FALSE(edi("tf_edi_rho_only.edi", {[&] {
                          yxshown = kt::fieldText(MTDLG::ROTATION, MTDLG::YX) == "1";
                          kt::clickRadio(MTDLG::ROTATION, MTDLG::INVARIANT);
                          kt::pressButton(MTDLG::ROTATION, 1);
                      }}));
    EXPECT_TRUE(yxshown);
    EXPECT_EQ(S.SNAME, fstr<24>("tf_edi_rho_onlyInv"));
    for (integer k = 1; k <= 28; ++k) {
        const std::size_t i = std::size_t(k - 1);
        const auto [rho, phase] = invariant(file.block[">RHOXY"][i], file.block[">PHSXY"][i],
                                            file.block[">RHOYX"][i], file.block[">PHSYX"][i]);
        EXPECT_NEAR(S.VOLTS(k, 1), rho, 2e-6 * rho) << k;
        EXPECT_NEAR(S.VOLTS(k, 2), phase, 2e-4) << k;
        // The mean of the two curves' percentages.
        const double pct = 50 * (file.block[">RHOXY.ERR"][i] / file.block[">RHOXY"][i] +
                                 file.block[">RHOYX.ERR"][i] / file.block[">RHOYX"][i]);
        EXPECT_NEAR(S.UVOLTS(k, 1), pct, 1e-5 * pct) << k;
    }
}

TEST_F(MTReaders, FilesOfImpedancesOrSpectraSayWhatTheyLackAndChangeNothing) {
    for (const std::string name : {"tf_edi_empower.edi", "tf_edi_metronix.edi"}) {
        copy_edi(name);
        expect_refused(EDIINP, name,
                       {"PREMATURE END OF FILE AT LINE", "DATA SET 1 HAS NO APPARENT RESISTIVITY OR PHASE BLOCKS",
                        "ONLY THESE BLOCKS ARE READ, NOT IMPEDANCES OR SPECTRA"},
                       1, 1);
        kt::clearPrompts();
    }
    copy_edi("tf_edi_spectra_in.edi");
    expect_refused(EDIINP, "tf_edi_spectra_in.edi",
                   {"PREMATURE END OF FILE AT LINE", "HAS NO FREQUENCIES (>FREQ) AND NO APPARENT RESISTIVITY"}, 1, 1);
    // The line counted is the read that found the end.
    const std::string text = slurp(EDIDATA / "tf_edi_spectra_in.edi");
    const auto lines = std::count(text.begin(), text.end(), '\n') + (text.back() == '\n' ? 0 : 1);
    EXPECT_NE(extest::boxes().back().find("AT LINE " + fmt_i(lines + 1, 4)), std::string::npos);
}

// ---- EDI files written here -------------------------------------------------------

// A block of VALUES under KEY, N to a line in 15-character fields (as
// processing programs write them: 90 characters for six).
std::string block(const std::string& key, const std::vector<double>& values, int perline = 6) {
    std::string t = key + "\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        t += fmt_e(values[i], 15, 6, 0, 1);
        if ((i + 1) % std::size_t(perline) == 0 || i + 1 == values.size()) t += "\n";
    }
    return t;
}

// A data set of N points: frequencies 100/2^k, resistivities RXY and RYX
// times (1 + k/10), phases PXY and PYX, errors 1 % and 0.5 degrees.
std::string dataset(integer n, double rxy, double ryx, double pxy, double pyx, const std::string& count = "") {
    std::vector<double> f, a, b, c, d, e, g;
    for (integer k = 0; k < n; ++k) {
        f.push_back(100.0 / std::pow(2.0, k));
        a.push_back(rxy * (1 + 0.1 * k));
        b.push_back(ryx * (1 + 0.1 * k));
        c.push_back(pxy);
        d.push_back(pyx);
        e.push_back(0.01 * rxy);
        g.push_back(0.5);
    }
    const std::string c_ = count.empty() ? " //" + std::to_string(n) : count;
    return ">=MTSECT\nNFREQ=" + std::to_string(n) + "\n" + block(">FREQ" + c_, f) + block(">RHOXY ROT=ZROT" + c_, a) +
           block(">RHOXY.ERR ROT=ZROT" + c_, e) + block(">PHSXY ROT=ZROT" + c_, c) + block(">PHSXY.ERR" + c_, g) +
           block(">RHOYX" + c_, b) + block(">RHOYX.ERR" + c_, e) + block(">PHSYX" + c_, d) +
           block(">PHSYX.ERR" + c_, g) + "\n";
}

const std::string HEAD = ">HEAD\nDATAID=\"site\"\n\n>INFO\nSURVEY ID=test\n\n";

TEST_F(MTReaders, TheDataSetNamedIsReadAndNoOther) {
    write("TWO.EDI", HEAD + dataset(6, 100, 50, 40, 50) + dataset(4, 10, 20, 60, -120) + ">END\n");
    ASSERT_FALSE(edi("TWO.EDI", {choose(MTDLG::YX)}, 0, 2));
    EXPECT_EQ(MTIMPORTS.IDATASET, 2);
    expect_mt_shape(S, 4);
    EXPECT_FLOAT_EQ(S.VOLTS(1, 1), 20.0f);
    // The yx phases average below 0: each gets 180.
    EXPECT_FLOAT_EQ(S.VOLTS(4, 2), 60.0f);

    // A set the file does not hold: said, with how many it does.
    for (integer set : {3, -1}) {
        kt::clearPrompts();
        expect_refused(EDIINP, "TWO.EDI", {"PREMATURE END OF FILE AT LINE", "THE FILE HOLDS NO DATA SET " +
                                                                                  std::to_string(set) +
                                                                                  ": IT HOLDS 2 DATA SETS"},
                       1, set);
    }
    // Cancel in the prompt ends the import; the number asked stays.
    kt::clearPrompts();
    const SOUNDING before = snapshot(S);
    kt::answerFile("TWO.EDI");
    kt::answerDialog(DLG::INTEGER, DLG::CANCEL, {kt::typed(DLG::INTEGERVALUE, "1")});
    logical IERR = false;
    EDIINP(S, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_EQ(MTIMPORTS.IDATASET, -1);
    EXPECT_TRUE(same_sounding(S, before, exact));
}

TEST_F(MTReaders, EmptyEntriesByTheFilesMarkerOrTheStandardsAndExactZeros) {
    const std::string blocks = ">FREQ //4\n 1.0 0.5 0.25 0.125\n>RHOXY //4\n 100 1.0E32 0.0 -9.9E+29\n"
                               ">PHSXY //4\n 45 NaN 1.0E32 44\n>RHOYX //4\n 100 90 80 70\n>PHSYX //4\n 50 50 50 50\n";
    const std::pair<std::string, real> cases[] = {
        // The marker joined to the "=", or after a blank.
        {"EMPTY=1.0E32\n", 1.0e32f},
        {"  EMPTY= 1.0E32\n", 1.0e32f},
        // Without a line of its own a file follows the standard: 1.0E32.
        {"", 1.0e32f},
        // Another marker: 1.0E32 is then a value like any other.
        {"EMPTY=-9.9E+29\n", -9.9e29f},
    };
    for (const auto& [empty, marker] : cases) {
        write("EMPTY.EDI", ">HEAD\n" + empty + blocks);
        ASSERT_FALSE(edi("EMPTY.EDI", {choose(MTDLG::XY)})) << empty;
        EXPECT_FLOAT_EQ(S.VOLTS(1, 1), 100.0f);
        EXPECT_FLOAT_EQ(S.VOLTS(2, 1), marker == 1.0e32f ? MISSING : 1.0e32f) << empty;
        // A value of 0 is a value, not a missing entry.
        EXPECT_FLOAT_EQ(S.VOLTS(3, 1), 0.0f) << empty;
        EXPECT_FLOAT_EQ(S.VOLTS(4, 1), marker == -9.9e29f ? MISSING : -9.9e29f) << empty;
        // NaN is missing, whatever the marker.
        EXPECT_FLOAT_EQ(S.VOLTS(2, 2), MISSING);
        EXPECT_FLOAT_EQ(S.VOLTS(3, 2), marker == 1.0e32f ? MISSING : 1.0e32f);
    }
    write("BADEMPTY.EDI", ">HEAD\nEMPTY= none\n" + blocks);
    expect_refused(EDIINP, "BADEMPTY.EDI", {"READ ERROR AT LINE    2;none"}, 1, 1);
}

TEST_F(MTReaders, LongLinesAreReadWholeAndCountsComeFromTheFirstBlock) {
    // Six values of 15 characters to a line: 90 characters.
    std::vector<double> f, r, p;
    // As written: seven digits.
    auto printed = [](double v) { return std::stod(fmt_e(v, 15, 6, 0, 1)); };
    for (int k = 0; k < 12; ++k) {
        f.push_back(printed(316.2278 / std::pow(10.0, k / 3.0)));
        r.push_back(printed(316.2278 + k));
        p.push_back(printed(45.0 + k));
    }
    const std::string text = ">HEAD\n" + block(">FREQ //12", f) + block(">RHOXY ROT=ZROT //12", r) +
                             block(">PHSXY //30", p) + block(">RHOYX", r) + block(">PHSYX //0", p);
    ASSERT_GT(text.find("\n", text.find(">RHOXY") + 30) - text.find(">RHOXY") - 21, 80u);
    write("LONG.EDI", text);
    ASSERT_FALSE(edi("LONG.EDI", {choose(MTDLG::YX)}));
    expect_mt_shape(S, 12);
    for (integer k = 1; k <= 12; ++k) {
        EXPECT_FLOAT_EQ(S.TIME(k, 1), float(f[std::size_t(k - 1)]));
        EXPECT_FLOAT_EQ(S.VOLTS(k, 1), float(r[std::size_t(k - 1)]));
        EXPECT_FLOAT_EQ(S.VOLTS(k, 2), float(p[std::size_t(k - 1)]));
    }
}

TEST_F(MTReaders, BlocksThatEndEarlyOrRunOnKeepWhatTheyHold) {
    // An xy block one value short, ended by the keyword of its errors: said,
    // and the error block is still read. Seven values on a line of a block
    // of 5: the last two are not read, nor the next line. A block in lower
    // case or of another name is not one of the reader's.
    const std::string text = ">FREQ //5\n 1 2 3 4 5\n"
                             ">RHOXY //5\n 10 20 30 40\n"
                             ">RHOXY.ERR //5\n 1 1 1 1 1\n"
                             ">PHSXY //5\n 41 42 43 44 45 46 47\n 48 49\n"
                             ">rhoxy //5\n 7 7 7 7 7\n>RHOXY.VAR //5\n 8 8 8 8 8\n"
                             ">RHOYX //5\n 11 12 13\n\n 14 15\n"
                             ">PHSYX //5\n 50 50 50 50 50\n";
    write("SHORT.EDI", text);
    ASSERT_FALSE(edi("SHORT.EDI", {choose(MTDLG::XY)}, 2));
    const std::vector<std::string> shown = extest::boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "INSUFFICIENT DATA POINTS TO FILL ARRAY");
    EXPECT_EQ(shown[1], "INSUFFICIENT DATA POINTS TO FILL ARRAY");
    EXPECT_FLOAT_EQ(S.VOLTS(4, 1), 40.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(5, 1), MISSING);
    // An error of 1 ohm-m on a resistivity not there is no percentage.
    EXPECT_FLOAT_EQ(S.UVOLTS(5, 1), 0.0f);
    EXPECT_FLOAT_EQ(S.UVOLTS(4, 1), 2.5f);
    EXPECT_FLOAT_EQ(S.VOLTS(5, 2), 45.0f);
    // The yx block stops at its blank line: its last two points are missing
    // and so are those of the invariant.
    ASSERT_FALSE(edi("SHORT.EDI", {choose(MTDLG::INVARIANT)}, 2));
    EXPECT_FLOAT_EQ(S.VOLTS(3, 1), float(invariant(30, 43, 13, 50).first));
    EXPECT_FLOAT_EQ(S.VOLTS(4, 1), MISSING);
    EXPECT_FLOAT_EQ(S.VOLTS(4, 2), MISSING);
}

TEST_F(MTReaders, CountsAreCheckedBeforeAnythingIsStored) {
    const std::string five = " 1 2 3 4 5\n";
    const struct {
        std::string text;
        std::vector<std::string> said;
        int boxes;
    } cases[] = {
        // More points than the record holds, in any block: refused.
        {">FREQ //1001\n" + five, {"TOO MANY POINTS AT LINE 1: 1001", "AT MOST 1000"}, 1},
        {">FREQ //5\n" + five + ">RHOXY //99999\n" + five, {"TOO MANY POINTS AT LINE 3: 99999"}, 1},
        // Frequencies and data blocks of other lengths.
        {">FREQ //4\n 1 2 3 4\n>RHOXY //5\n" + five, {"DATA SET 1 HOLDS 4 FREQUENCIES BUT 5 VALUES"}, 1},
        // Data without frequencies.
        {">RHOXY //5\n" + five, {"NO FREQUENCIES (>FREQ) FOR DATA SET 1"}, 1},
        // Points without their frequency: a block cut short, an empty entry.
        {">FREQ //5\n 1 2 3 4\n>RHOXY //5\n" + five, {"DATA SET 1 HAS NO FREQUENCY FOR POINT 5 OF 5"}, 2},
        {">FREQ //5\n 1 2 1.0E32 4 5\n>RHOXY //5\n" + five, {"DATA SET 1 HAS NO FREQUENCY FOR POINT 3 OF 5"}, 1},
        // A count that is not one: said, the block passed over.
        {">FREQ //5\n" + five + ">RHOXY //0\n" + five, {"PREMATURE END OF FILE AT LINE    5"}, 2},
        {">FREQ //5\n" + five + ">RHOXY //x5\n" + five, {"PREMATURE END OF FILE AT LINE    5"}, 2},
        // A value that is not a number.
        {">FREQ //5\n 1 2 3 4 5\n>RHOXY //5\n three 2 3 4 5\n", {"NO APPARENT RESISTIVITIES"}, 2},
    };
    for (const auto& c : cases) {
        kt::clearPrompts();
        write("COUNT.EDI", c.text);
        expect_refused(EDIINP, "COUNT.EDI", c.said, c.boxes, 1);
    }
    const std::vector<std::string> shown = extest::boxes();
    EXPECT_EQ(shown[0], "READ ERROR AT LINE     4;:three" + std::string(15, ' '));
}

TEST_F(MTReaders, PhasesTurnByTheMeanOfTheValuesThereAre) {
    // One missing phase among values averaging -135: the rest still turn.
    write("PHASE.EDI", ">FREQ //4\n 8 4 2 1\n>RHOXY //4\n 10 10 10 10\n>PHSXY //4\n -130 1.0E32 -140 -135\n"
                       ">RHOYX //4\n 10 10 10 10\n>PHSYX //4\n 0 0 0 0\n");
    ASSERT_FALSE(edi("PHASE.EDI", {choose(MTDLG::XY)}));
    EXPECT_FLOAT_EQ(S.VOLTS(1, 2), 50.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(2, 2), MISSING);
    EXPECT_FLOAT_EQ(S.VOLTS(4, 2), 45.0f);
}

// ---- The invariant -------------------------------------------------------------------

TEST(MTInvariant, ExactDegreesAndMissingPointsLeftOut) {
    const struct {
        real rxy, ryx, pxy, pyx, rho, phase;
    } cases[] = {
        // Equal phases come back unchanged: 45, not 45.12.
        {100, 25, 45, 45, 56.25f, 45},
        {100, 100, 30, 30, 100, 30},
        // Opposite phases of equal resistivities cancel.
        {100, 100, 45, -135, 0, MISSING},
        {1, 100, 90, 0, float(invariant(1, 90, 100, 0).first), float(invariant(1, 90, 100, 0).second)},
    };
    for (const auto& c : cases) {
        real rinv = 0, erinv = 0, pinv = 0, epinv = 0;
        const real erxy = 2, eryx = 4, epxy = 1, epyx = 3;
        INVARNT(&c.rxy, &c.ryx, &erxy, &eryx, &c.pxy, &c.pyx, &epxy, &epyx, &rinv, &erinv, &pinv, &epinv, 1);
        EXPECT_NEAR(rinv, c.rho, 1e-4f * std::max(1.0f, c.rho));
        if (c.phase != MISSING) {
            EXPECT_NEAR(pinv, c.phase, 1e-4f);
        }
        EXPECT_FLOAT_EQ(erinv, 3);
        EXPECT_FLOAT_EQ(epinv, 2);
    }
    // A placeholder anywhere makes the point missing: no overflow, no value
    // made of placeholders.
    const real r[3] = {1.0e20f, 100, 100}, ry[3] = {100, 1.0e20f, -4}, p[3] = {45, 45, 45}, e[3] = {1, 1.0e20f, 1};
    real ri[3], ei[3], pi[3], epi[3];
    INVARNT(r, ry, e, e, p, p, e, e, ri, ei, pi, epi, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ri[i], MISSING) << i;
        EXPECT_EQ(pi[i], i == 2 ? pi[i] : MISSING) << i;
    }
    EXPECT_EQ(ei[1], MISSING);
    EXPECT_FLOAT_EQ(ei[0], 1.0f);
}

// ---- EMI files written here -------------------------------------------------------

// An EMI table of N points under HEADING: frequency, resistivity, an unused
// word, the resistivity error, the phase, an unused word, the phase error
// and the flags (FLAG(k) for point k).
std::string emi_table(const std::string& heading, integer n, double rho, double phase,
                      const std::function<int(integer)>& flag, bool invariant = false, double f0 = 1000,
                      double step = 2) {
    std::string t = "  " + heading + "\n  FREQ       RHO      X      ERR    PHASE   X   ERR   FLAGS\n";
    for (integer k = 1; k <= n; ++k) {
        char line[200];
        const double f = f0 / std::pow(step, k - 1);
        const double ph = phase + 0.5 * (k % 3);
        if (invariant)
            std::snprintf(line, sizeof line, "%12.4E %10.3f  0.0 %8.4f %8.2f  0.0 %6.2f %3d\n", f, rho + k, 0.05,
                          ph, 1.5, flag(k));
        else
            std::snprintf(line, sizeof line, "%12.4E %10.3f  0.0 %8.4f %8.2f  0.0 %6.2f  0 %3d\n", f, rho + k, 0.05,
                          ph, 1.5, flag(k));
        t += line;
    }
    return t;
}

std::string emi_head() {
    return "EMI MT PROCESSING REPORT\n  STATION: 12\n  ROTATION:  30.0 DEGREES\n  STATIC : 1.5\n\n";
}

int none(integer) { return 0; }

TEST_F(MTReaders, EmiTablesInAnyCaseWithTheirOwnOrAComputedInvariant) {
    std::string t = emi_head() + emi_table("zxy mode", 8, 100, 45, none) + emi_table("ZYX MODE", 8, 50, -135, none) +
                    "  COHERENCIES\n" + emi_table("ZXY MODE", 3, 1, 1, none);
    write("TWO.LSG", t);
    S.STATSHIFT = 7;
    ASSERT_FALSE(import(EMIINP, "TWO.LSG", {choose(MTDLG::INVARIANT)}));
    EXPECT_TRUE(extest::boxes().empty());
    expect_mt_shape(S, 8);
    EXPECT_EQ(S.SNAME, fstr<24>("TWOInv"));
    // The yx phases average below -90 and get 180; the invariant comes from
    // both curves as they then are.
    const auto [rho, phase] = invariant(101, 45.5, 51, 45.5);
    EXPECT_NEAR(S.VOLTS(1, 1), rho, 1e-3);
    EXPECT_NEAR(S.VOLTS(1, 2), phase, 1e-3);
    EXPECT_FLOAT_EQ(S.TIME(8, 1), 1000.0f / 128);
    // The header values go with the sounding.
    EXPECT_EQ(S.ROTTEXT(), fstr<16>("30.0"));
    EXPECT_FLOAT_EQ(S.STATSHIFT, 1.5f);

    // A file with its own invariant table keeps it; errors of resistivity
    // are read in percent.
    write("THREE.LSI", emi_head() + emi_table("ZXY MODE", 5, 100, 45, none) + emi_table("ZYX MODE", 5, 50, 30, none) +
                           emi_table("ZINV. MODE", 5, 70, -45, none, true) + "  INDUCTION ARROWS\n");
    ASSERT_FALSE(import(EMIINP, "THREE.LSI", {choose(MTDLG::INVARIANT)}));
    EXPECT_FLOAT_EQ(S.VOLTS(2, 1), 72.0f);
    // Phases averaging -45 get 90.
    EXPECT_FLOAT_EQ(S.VOLTS(2, 2), -45.0f + 1.0f + 90.0f);
    EXPECT_FLOAT_EQ(S.UVOLTS(2, 1), 5.0f);
    EXPECT_FLOAT_EQ(S.UVOLTS(2, 2), 1.5f);
}

TEST_F(MTReaders, EmiPageBreaksDetachedSignsAndDuplicateTables) {
    // An xy table of 9 ohm-m, a yx table with its minus signs printed apart
    // (the first line's too), then a second xy table broken by a page
    // heading that repeats its mode: it replaces the first, saying so, and
    // keeps its points across the page.
    std::string yx = emi_table("ZYX MODE", 6, 50, -30, none);
    for (std::size_t p = yx.find("  -"); p != std::string::npos; p = yx.find("  -", p + 3)) yx.replace(p, 3, " - ");
    std::string xy = emi_table("ZXY MODE", 6, 100, 45, none);
    std::size_t cut = xy.find("MODE");
    for (int line = 0; line < 4; ++line) cut = xy.find('\n', cut) + 1;
    xy.insert(cut, "\f\n  PAGE 2\n  ZXY MODE (CONTINUED)\n  FREQ RHO\n");
    write("PAGES.LSG", emi_head() + emi_table("ZXY MODE", 6, 9, 9, none) + yx + xy);
    ASSERT_FALSE(import(EMIINP, "PAGES.LSG", {choose(MTDLG::XY)}, 1));
    EXPECT_EQ(extest::boxes(), std::vector<std::string>{"DUPLICATE XY DATA FOUND"});
    expect_mt_shape(S, 6);
    for (integer k = 1; k <= 6; ++k) EXPECT_FLOAT_EQ(S.VOLTS(k, 1), 100.0f + real(k)) << k;
    ASSERT_FALSE(import(EMIINP, "PAGES.LSG", {choose(MTDLG::YX)}, 1));
    // -30 read whole on every line, first included, then turned by 90.
    for (integer k = 1; k <= 6; ++k) EXPECT_FLOAT_EQ(S.VOLTS(k, 2), 60.0f + 0.5f * real(k % 3)) << k;
}

TEST_F(MTReaders, EmiMasksFollowTheTableOfTheCurveChosen) {
    auto xyflags = [](integer k) { return k == 2 ? 1 : k == 4 ? 3 : k == 5 ? 2 : 0; };
    auto yxflags = [](integer k) { return k == 6 ? 1 : 0; };
    write("FLAGS.LSG", emi_head() + emi_table("ZXY MODE", 6, 100, 45, xyflags) +
                           emi_table("ZYX MODE", 6, 50, -30, yxflags));
    const struct {
        integer button;
        std::vector<integer> masked;
    } cases[] = {{MTDLG::XY, {2, 4}}, {MTDLG::YX, {6}}, {MTDLG::INVARIANT, {2, 4, 6}}};
    for (const auto& c : cases) {
        ASSERT_FALSE(import(EMIINP, "FLAGS.LSG", {choose(c.button)}));
        for (integer k = 1; k <= 6; ++k) {
            const bool on = std::find(c.masked.begin(), c.masked.end(), k) != c.masked.end();
            EXPECT_EQ(bool(S.LMASK(k, 1)), on) << c.button << " " << k;
            EXPECT_EQ(bool(S.LMASK(k, 2)), on) << c.button << " " << k;
        }
        // The yx phases average near -30 and are turned by 90.
        if (c.button == MTDLG::YX) {
            EXPECT_FLOAT_EQ(S.VOLTS(3, 2), 60.0f);
        }
    }
}

TEST_F(MTReaders, EmiFilesThatCannotGiveOneSoundingAreRefusedWithTheHeaderValuesKept) {
    S.ROTTEXT() = "ASIS";
    S.STATSHIFT = 7;
    const struct {
        std::string name, text, said;
    } cases[] = {
        {"UNEQUAL.LSG", emi_head() + emi_table("ZXY MODE", 20, 100, 45, none) + emi_table("ZYX MODE", 18, 50, 45, none),
         "ALL DATA SETS, XY, YX, INV., MUST HAVE SAME;NUMBER OF POINTS AND SAME FREQUENCIES"},
        {"SHIFTED.LSG",
         emi_head() + emi_table("ZXY MODE", 6, 100, 45, none) + emi_table("ZYX MODE", 6, 50, 45, none, false, 900),
         "ALL DATA SETS, XY, YX, INV., MUST HAVE SAME"},
        {"ILLEGAL.LSG", emi_head() + "ZXY MODE\n 100 -5 0 1 45 0 1 0 0\n",
         "ILLEGAL DATA VALUE -5" + std::string(18, ' ') + ";AT LINE    7"},
        {"SHORTLINE.LSG", emi_head() + "ZXY MODE\n 100 5 0 1 45\n", "ILLEGAL DATA VALUE"},
        {"EMPTY.LSG", emi_head() + "  NOTHING HERE\n", "NO DATA POINTS READ FROM FILE: EMPTY.LSG"},
        {"HUGE.LSG", emi_head() + emi_table("ZXY MODE", 1001, 100, 45, none, false, 1000, 1.01),
         "TOO MANY POINTS AT LINE"},
    };
    for (const auto& c : cases) {
        kt::clearPrompts();
        write(c.name, c.text);
        expect_refused(EMIINP, c.name, {c.said});
    }
    // Cancel in the dialog keeps them too.
    write("GOOD.LSG", emi_head() + emi_table("ZXY MODE", 4, 100, 45, none));
    EXPECT_TRUE(import(EMIINP, "GOOD.LSG", {cancel()}));
    EXPECT_EQ(S.ROTTEXT(), fstr<16>("ASIS"));
    EXPECT_FLOAT_EQ(S.STATSHIFT, 7.0f);
    // Only the curve the file has can be chosen.
    ASSERT_FALSE(import(EMIINP, "GOOD.LSG", {[] {
                            EXPECT_EQ(kt::fieldState(MTDLG::ROTATION, MTDLG::YX), kit::FieldDisabled);
                            EXPECT_EQ(kt::fieldState(MTDLG::ROTATION, MTDLG::INVARIANT), kit::FieldDisabled);
                            kt::pressButton(MTDLG::ROTATION, 1);
                        }}));
    EXPECT_EQ(S.NPTS, 4);
}

// ---- TBL files written here -------------------------------------------------------

// A TBL file of N points: a title and a heading, the value block and the
// error block, each under its "N=" line (COUNT1, COUNT2 as written).
std::string tbl(integer n, double pxy, double pyx, const std::string& count1, const std::string& count2,
                integer errors = -1) {
    std::string t = "GEOTOOLS MT TABLE, SITE 4\nFREQ RXY RYX PXY PYX\n" + count1 + "\n";
    for (integer k = 1; k <= n; ++k)
        t += std::to_string(256.0 / std::pow(2, k)) + " " + std::to_string(100 + k) + " " + std::to_string(50 + k) +
             " " + std::to_string(pxy) + " " + std::to_string(pyx) + "\n";
    t += count2 + "\n FREQ ERXY ERYX EPXY EPYX\n";
    for (integer k = 1; k <= (errors < 0 ? n : errors); ++k)
        t += std::to_string(256.0 / std::pow(2, k)) + " 0.05 0.1 1.5 2.5\n";
    return t;
}

TEST_F(MTReaders, TblBlocksWithTheirErrorsAndEachCurvesOwnQuadrant) {
    write("SITE4.TBL", tbl(6, -135, -45, "N= 6", "n=6"));
    ASSERT_FALSE(import(TBLINP, "SITE4.TBL", {choose(MTDLG::XY)}));
    EXPECT_TRUE(extest::boxes().empty());
    expect_mt_shape(S, 6);
    EXPECT_EQ(S.SNAME, fstr<24>("SITE4XY"));
    EXPECT_FLOAT_EQ(S.TIME(1, 1), 128.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(1, 1), 101.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(1, 2), 45.0f);
    EXPECT_FLOAT_EQ(S.UVOLTS(1, 1), 5.0f);
    EXPECT_FLOAT_EQ(S.UVOLTS(1, 2), 1.5f);
    ASSERT_FALSE(import(TBLINP, "SITE4.TBL", {choose(MTDLG::YX)}));
    EXPECT_FLOAT_EQ(S.VOLTS(3, 1), 53.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(3, 2), 45.0f);
    EXPECT_FLOAT_EQ(S.UVOLTS(3, 1), 10.0f);
    EXPECT_FLOAT_EQ(S.UVOLTS(3, 2), 2.5f);
    ASSERT_FALSE(import(TBLINP, "SITE4.TBL", {choose(MTDLG::INVARIANT)}));
    EXPECT_NEAR(S.VOLTS(1, 1), invariant(101, 45, 51, 45).first, 1e-3);
    EXPECT_NEAR(S.VOLTS(1, 2), 45.0, 1e-4);
    // A third block ends the reading.
    write("THIRD.TBL", tbl(4, 30, 40, "N=4", "N= 4") + "N= 2\n 9 9 9 9 9\n");
    ASSERT_FALSE(import(TBLINP, "THIRD.TBL", {choose(MTDLG::XY)}));
    EXPECT_EQ(S.NPTS, 4);
}

TEST_F(MTReaders, TblBlocksMustMatchAndCountsDoNotLeakFromAnEarlierFile) {
    const struct {
        std::string name, text, said;
    } cases[] = {
        {"VALUES.TBL", "N= 3\n 1 2 3 4 5\n 2 2 3 4 5\n 3 2 3 4 5\n", "PREMATURE END OF FILE AT LINE    5"},
        {"FEWER.TBL", tbl(5, 10, 20, "N= 5", "N= 5", 4), "PREMATURE END OF FILE AT LINE"},
        // Extra error lines would make points of no values.
        {"MORE.TBL", tbl(5, 10, 20, "N= 5", "N= 5", 7), "THE VALUE BLOCK HOLDS 5 LINES AND THE ERROR BLOCK 7"},
        {"HUGE.TBL", tbl(1001, 10, 20, "N= 1001", "N= 1001"), "TOO MANY POINTS AT LINE"},
        {"NONE.TBL", "TITLE\nN= 0\nN= 0\n", "NO DATA POINTS READ FROM FILE: NONE.TBL"},
    };
    for (const auto& c : cases) {
        kt::clearPrompts();
        write(c.name, c.text);
        expect_refused(TBLINP, c.name, {c.said});
    }
    // The first file declares 8 error lines, the next declares none that
    // can be read: its three lines are enough.
    write("EIGHT.TBL", tbl(8, 10, 20, "N= 8", "N= 8"));
    write("THREE.TBL", tbl(3, 10, 20, "N= ?", "N= ?"));
    ASSERT_FALSE(import(TBLINP, "EIGHT.TBL", {choose(MTDLG::XY)}));
    ASSERT_FALSE(import(TBLINP, "THREE.TBL", {choose(MTDLG::XY)}));
    EXPECT_EQ(S.NPTS, 3);
    // A count is the word after "N=": joined to it ("N=4") it declares none,
    // so no number of error lines is asked for.
    write("JOINED.TBL", tbl(3, 10, 20, "N=3", "N=4"));
    ASSERT_FALSE(import(TBLINP, "JOINED.TBL", {choose(MTDLG::XY)}));
    EXPECT_EQ(S.NPTS, 3);
    // One that is not a number leaves the count the value block declared.
    kt::clearPrompts();
    write("KEPT.TBL", tbl(3, 10, 20, "N= 4", "N= x"));
    expect_refused(TBLINP, "KEPT.TBL", {"PREMATURE END OF FILE AT LINE"});
}

// Lines as wide as a program writes them: every word read whole, however
// far along the line.
TEST_F(MTReaders, EmiAndTblLinesOfAnyLength) {
    auto wide = [](std::initializer_list<std::string> words, int width) {
        std::string line;
        for (const std::string& w : words) line += std::string(std::size_t(width) - w.size(), ' ') + w;
        return line + "\n";
    };
    std::string emi = "ZXY MODE\n";
    std::string tblv = "N= 3\n", tble = "N= 3\n";
    for (int k = 1; k <= 3; ++k) {
        const std::string f = std::to_string(100 / k);
        emi += wide({f, "123.456", "0", "0.05", "-44.5", "0", "1.25", "0", k == 2 ? "3" : "0"}, 18);
        tblv += wide({f, "123.456", "67.5", "-100.25", "-110.75"}, 24);
        tble += wide({f, "0.05", "0.1", "1.5", "2.75"}, 24);
    }
    ASSERT_GT(emi.find('\n', 10) - 9, 150u);
    write("WIDE.LSG", emi);
    ASSERT_FALSE(import(EMIINP, "WIDE.LSG", {choose(MTDLG::XY)}));
    EXPECT_FLOAT_EQ(S.VOLTS(1, 1), 123.456f);
    EXPECT_FLOAT_EQ(S.VOLTS(3, 2), 45.5f);
    EXPECT_FLOAT_EQ(S.UVOLTS(3, 2), 1.25f);
    EXPECT_TRUE(S.LMASK(2, 1));
    EXPECT_FALSE(S.LMASK(3, 1));
    write("WIDE.TBL", tblv + tble);
    ASSERT_FALSE(import(TBLINP, "WIDE.TBL", {choose(MTDLG::YX)}));
    EXPECT_FLOAT_EQ(S.VOLTS(2, 1), 67.5f);
    EXPECT_FLOAT_EQ(S.VOLTS(2, 2), 69.25f);
    EXPECT_FLOAT_EQ(S.UVOLTS(2, 2), 2.75f);
}

TEST_F(MTReaders, ALineTooLongToReadEndsTheFileWithAMessage) {
    // A line of 3 MB (a binary file, a broken copy) is not held: the file
    // fails there, saying where and why, and S stays as it was.
    const std::string endless(3'000'000, '7');
    const std::string why = "LINE 2 IS LONGER THAN 1048576 CHARACTERS";
    write("LONG.EDI", ">HEAD\n" + endless + "\n>FREQ //1\n10\n>RHOXY //1\n100\n");
    expect_refused(EDIINP, "LONG.EDI", {"READ ERROR IN FILE: LONG.EDI\r\n" + why}, 1, 1);
    kt::reset();
    write("LONG.LSG", "ZXY MODE\n" + endless + "\n");
    expect_refused(EMIINP, "LONG.LSG", {"READ ERROR OR EOF AT LINE    2;", why});
    kt::reset();
    write("LONG.TBL", "N= 3\n" + endless + "\n");
    expect_refused(TBLINP, "LONG.TBL", {"READ ERROR OR EOF AT LINE    2, ", why});
}

// ---- The dialog ------------------------------------------------------------------------

TEST_F(MTReaders, TheDialogAnswersOnlyItsOwnButtonsAndPutsTheEnablesBack) {
    write("SITE4.TBL", tbl(6, 30, 40, "N= 6", "N= 6"));
    for (bool enabled : {false, true}) {
        kit::KitMessageEnable(kit::MsgFieldChanged, enabled);
        kit::KitMessageEnable(kit::MsgPushButton, enabled);
        // An OK of another dialog does nothing here; Escape cancels.
        EXPECT_TRUE(import(TBLINP, "SITE4.TBL", {[] {
                                                     kit::Message m;
                                                     m.value1 = 1;
                                                     m.value3 = 999;
                                                     kt::postMessage(kit::MsgPushButton, m);
                                                 },
                                                 [] { kt::pressKey(MTDLG::ROTATION, kt::KeyEscape); }}));
        EXPECT_EQ(kit::KitMessageEnabled(kit::MsgFieldChanged), enabled);
        EXPECT_EQ(kit::KitMessageEnabled(kit::MsgPushButton), enabled);
    }
    // Enter is OK; the choice made before a Cancel is the one shown next.
    EXPECT_TRUE(import(TBLINP, "SITE4.TBL", {choose(MTDLG::INVARIANT, 2)}));
    EXPECT_EQ(MTIMPORTS.TBL.IROTATION, 3);
    EXPECT_EQ(MTIMPORTS.EDI.IROTATION, 0);
    ASSERT_FALSE(import(TBLINP, "SITE4.TBL", {[] { kt::pressKey(MTDLG::ROTATION, kt::KeyEnter); }}));
    EXPECT_EQ(S.SNAME, fstr<24>("SITE4Inv"));
    // A redraw the main window asked for meanwhile is asked for again.
    EXPECT_TRUE(import(TBLINP, "SITE4.TBL", {[] {
                                                 kit::Message m;
                                                 kt::postMessage(kit::MsgResize, m);
                                             },
                                             cancel()}));
    int32_t type = 0;
    kit::Message m;
    kit::KitMessagePeek(type, m);
    EXPECT_EQ(type, kit::MsgResize);
}

TEST_F(MTReaders, ThePreviewShowsTheThreeCurvesAndWhichIsWhich) {
    write("SITE4.TBL", tbl(6, 30, 40, "N= 6", "N= 6"));
    kit::Recorder rec;
    kit::DrawScreenDevice(&rec);
    EXPECT_TRUE(import(TBLINP, "SITE4.TBL", {cancel()}));
    kit::DrawScreenDevice(nullptr);
    std::vector<std::string> texts;
    for (const kit::DrawPrim& t : rec.texts()) texts.push_back(t.text);
    for (const char* t : {"SITE4", "xy", "yx", "inv"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    // The points of the three curves in both panels: 6 x 3 x 2 symbols at
    // least, of three kinds.
    EXPECT_GT(rec.lines().size(), 6u * 3u * 2u * 3u);

    // Each curve in a pen of its own. At every frequency the xy resistivity
    // (100 + k) lies above the invariant, which lies above the yx one
    // (50 + k): the pens of the resistivity panel's points, ordered by the
    // mean height of what each draws there, are the pens of xy,
    // invariant and yx.
    const integer frame = PLOTPENS.FRAME;
    std::map<int, std::pair<double, int>> heights;  // pen: sum of y, count
    for (const kit::DrawPrim& l : rec.lines()) {
        const float x = 0.5f * (l.x1 + l.x2), y = 0.5f * (l.y1 + l.y2);
        if (l.pen.colour == frame || x > 9.25f || y < 3.25f || y > 6.25f) continue;
        heights[l.pen.colour].first += y;
        ++heights[l.pen.colour].second;
    }
    ASSERT_EQ(heights.size(), 3u) << "three pens for three curves";
    std::vector<std::pair<double, int>> order;  // mean height, pen
    for (const auto& [pen, h] : heights) order.push_back({h.first / h.second, pen});
    std::sort(order.rbegin(), order.rend());
    // The key beside the plot shows each name beside a symbol in its curve's
    // pen.
    const char* names[] = {"xy", "inv", "yx"};
    const std::vector<kit::DrawPrim> key = rec.texts();
    for (std::size_t c = 0; c < 3; ++c) {
        SCOPED_TRACE(names[c]);
        const auto text =
            std::find_if(key.begin(), key.end(), [&](const kit::DrawPrim& t) { return t.text == names[c]; });
        ASSERT_NE(text, key.end());
        EXPECT_EQ(text->pen.colour, order[c].second) << "the name is written in its curve's pen";
        int beside = 0;
        for (const kit::DrawPrim& l : rec.lines())
            if (l.x1 > 9.25f && l.x1 < text->x1 && std::fabs(l.y1 - text->y1) < 0.15f) {
                EXPECT_EQ(l.pen.colour, order[c].second);
                ++beside;
            }
        EXPECT_GT(beside, 0) << "a symbol beside the name";
    }
}

TEST_F(MTReaders, NamesTakeTheCurvesSuffixWhenItFits) {
    const struct {
        std::string file;
        integer button;
        std::string name;
    } cases[] = {
        {std::string(20, 'A') + ".TBL", MTDLG::INVARIANT, std::string(20, 'A') + "Inv"},
        {std::string(22, 'B') + ".TBL", MTDLG::YX, std::string(22, 'B') + "YX"},
        {std::string(22, 'C') + ".TBL", MTDLG::INVARIANT, std::string(22, 'C')},
        {std::string(23, 'D') + ".TBL", MTDLG::XY, std::string(23, 'D')},
        {"A.B.TBL", MTDLG::XY, "AXY"},
    };
    for (const auto& c : cases) {
        write(c.file, tbl(3, 30, 40, "N= 3", "N= 3"));
        ASSERT_FALSE(import(TBLINP, c.file, {choose(c.button)})) << c.file;
        EXPECT_EQ(S.SNAME, fstr<24>(c.name)) << c.file;
    }
}

// Files changed at random end in a message or a dialog, never in a crash or
// a hang; a sounding read from them is one the program can use.
TEST_F(MTReaders, RandomlyChangedFilesEndInAMessageOrASounding) {
    const std::pair<READER, std::string> files[] = {
        {EDIINP, slurp(EDIDATA / "tf_edi_rho_only.edi")},
        {EMIINP, emi_head() + emi_table("ZXY MODE", 12, 100, 45, none) + emi_table("ZYX MODE", 12, 50, -135, none)},
        {TBLINP, tbl(12, 30, -45, "N= 12", "N= 12")},
    };
    std::mt19937 rng(20240611);
    const std::string noise = " \n\r\t-+.0123456789EeDN=>/:AZxy\xff";
    for (const auto& [reader, text] : files) {
        for (int round = 0; round < 60; ++round) {
            std::string t = text;
            const int changes = 1 + int(rng() % 8);
            for (int i = 0; i < changes; ++i) {
                const std::size_t at = rng() % t.size();
                switch (rng() % 3) {
                    case 0: t[at] = noise[rng() % noise.size()]; break;
                    case 1: t.erase(at, 1 + rng() % 40); break;
                    default: t.insert(at, std::string(1 + rng() % 3, noise[rng() % noise.size()])); break;
                }
            }
            write("RANDOM.DAT", t);
            kt::reset();
            kt::answerFile("RANDOM.DAT");
            if (reader == EDIINP) kt::answerDialog(DLG::INTEGER, DLG::OK);
            for (int i = 0; i < 40; ++i) kt::answerMessageBox(1);
            kt::whenIdle({choose(0, 1)});
            logical IERR = true;
            reader(S, IERR);
            if (!IERR) {
                EXPECT_TRUE(DATASHAPEOK(S, 1, 2));
                EXPECT_LE(S.NPTS, MTMAXFREQ);
            }
            EXPECT_FALSE(kt::dialogLoaded(MTDLG::ROTATION));
        }
    }
    kt::reset();
}

}  // namespace
}  // namespace extest
