// One table of MT readings, each with its stated error, written in every kind
// of file that carries MT errors (EDI with its errors in ohm-m, EMI and TBL
// with fractions of the resistivity, a flat file with percentages) and
// imported through the menu: each gives the same error bars, the same
// weights, the same weighted fit, the same model and the same bars on the
// plot, each checked against a reference written here (the weights from the
// stated errors, the fit from an impedance recursion of its own,
// tests/inversion/mt_reference_fit.h). The same for one table of transient
// voltages from an ASCII TEM file (errors in percent) and from USF files in
// two voltage units (errors in the unit of the voltages).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell.h"
#include "dialogs/plot_points.h"
#include "kit/draw_device.h"
#include "kit/kit_test.h"
#include "lib/fortran_format.h"
#include "forward/error_weights.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/flat_dialog_ids.h"
#include "resources/mt_dialog_ids.h"
#include "tests/app/import_files.h"
#include "tests/app/session.h"
#include "tests/inversion/mt_reference_fit.h"
#include "tests/support/records.h"

namespace apptest {
namespace {

namespace kt = kit::test;

// ---- The MT table --------------------------------------------------------------------

const mtref::Earth MTTRUTH{{100, 10, 1000}, {400, 2000}};
// Where Multiple Iterations starts.
const mtref::Earth MTSTART{{30, 30, 30}, {300, 3000}};

// Readings of MTTRUTH at 20 frequencies from 1 kHz down, off by a fixed
// pattern of a few percent and a degree or so, each with its stated error:
// the resistivity's in percent (3 to 12), the phase's in degrees.
struct MTTable {
    std::vector<double> f, rho, phase, erho, ephase;
};

MTTable mt_table() {
    MTTable t;
    for (int i = 0; i < 20; ++i) {
        const double f = 1000 * std::pow(10.0, -5.0 * i / 19);
        double ra = 0, ph = 0;
        mtref::response(MTTRUTH, f, ra, ph);
        t.f.push_back(f);
        t.rho.push_back(ra * (1 + 0.04 * std::sin(1.7 * i)));
        t.phase.push_back(ph + 1.2 * std::sin(2.3 * i));
        t.erho.push_back(3 + 3 * (i % 4));
        t.ephase.push_back(0.8 + 0.6 * (i % 3));
    }
    return t;
}

// EDI: the xy curve, resistivity errors in ohm-m, phase errors in degrees.
std::string edi_of(const MTTable& t) {
    std::vector<double> ohmm;
    for (std::size_t k = 0; k < t.f.size(); ++k) ohmm.push_back(t.erho[k] / 100 * t.rho[k]);
    return ">HEAD\n  DATAID=\"TABLE\"\n  EMPTY=1.0E+32\n\n>=MTSECT\n" + edi_block("FREQ", t.f) +
           edi_block("RHOXY ROT=NORTH", t.rho) + edi_block("RHOXY.ERR ROT=NORTH", ohmm) +
           edi_block("PHSXY ROT=NORTH", t.phase) + edi_block("PHSXY.ERR ROT=NORTH", t.ephase) + ">END\n";
}

// EMI: the xy table, resistivity errors as fractions of the resistivity.
std::string emi_of(const MTTable& t) {
    std::string s = "EMI MT REPORT\n  ZXY MODE\n  FREQ RHO X ERR PHASE X ERR X FLAG\n";
    for (std::size_t k = 0; k < t.f.size(); ++k)
        s += file_number(t.f[k]) + " " + file_number(t.rho[k]) + " 0.0 " + file_number(t.erho[k] / 100) + " " + file_number(t.phase[k]) +
             " 0.0 " + file_number(t.ephase[k]) + " 0 0\n";
    return s + "  TIPPER\n";
}

// TBL: values, then errors (fractions of the resistivity), line for line;
// the yx curve the xy one turned by 180 degrees.
std::string tbl_of(const MTTable& t) {
    const std::size_t n = t.f.size();
    std::string s = "TABLE\nN= " + std::to_string(n) + "\n";
    for (std::size_t k = 0; k < n; ++k)
        s += file_number(t.f[k]) + " " + file_number(t.rho[k]) + " " + file_number(t.rho[k]) + " " + file_number(t.phase[k]) + " " +
             file_number(t.phase[k] - 180) + "\n";
    s += "N= " + std::to_string(n) + "\n";
    for (std::size_t k = 0; k < n; ++k)
        s += file_number(t.f[k]) + " " + file_number(t.erho[k] / 100) + " " + file_number(t.erho[k] / 100) + " " +
             file_number(t.ephase[k]) + " " + file_number(t.ephase[k]) + "\n";
    return s;
}

// A flat file: frequency, resistivity, phase, its errors in percent and degrees.
std::string flat_of(const MTTable& t) {
    std::string s;
    for (std::size_t k = 0; k < t.f.size(); ++k)
        s += file_number(t.f[k]) + " " + file_number(t.rho[k]) + " " + file_number(t.phase[k]) + " " + file_number(t.erho[k]) + " " +
             file_number(t.ephase[k]) + "\n";
    return s;
}

// The readings as the reference fits them: each error in the residual's
// measure, a resistivity's as the decades of its percentage, a phase's as
// its change of log10(phase + 45); none better than 2 % (0.573 degrees).
std::vector<mtref::Reading> reference_readings(const MTTable& t) {
    std::vector<mtref::Reading> R;
    const double ln10 = std::log(10.0);
    for (std::size_t k = 0; k < t.f.size(); ++k) {
        mtref::Reading d;
        d.f = t.f[k];
        d.rho = t.rho[k];
        d.phase = t.phase[k];
        d.srho = std::log10(1 + std::max(t.erho[k], 2.0) / 100);
        d.sphase = std::max(t.ephase[k], 0.573) / ((std::fabs(t.phase[k]) + 45) * ln10);
        R.push_back(d);
    }
    return R;
}

// Each point's bar on the plot as drawn: its reach above and below the point
// (page units); 0 where none is drawn.
struct Bar {
    real up = 0, down = 0;
};

std::vector<std::vector<Bar>> bars_drawn(const kit::Recorder& rec, const SOUNDING& S, const GNFRAME2& DF) {
    std::vector<std::vector<Bar>> bars(std::size_t(S.NCOMP), std::vector<Bar>(std::size_t(S.NPTS)));
    PLOTPOINTS1D(S, DF, [&](integer i, integer c, real px, real py) {
        for (const kit::DrawPrim& p : rec.lines()) {
            if (std::fabs(p.x1 - px) > 1e-4f || std::fabs(p.x2 - px) > 1e-4f) continue;
            const real hi = std::max(p.y1, p.y2), lo = std::min(p.y1, p.y2);
            if (hi - lo < 1e-3f || hi < py - 1e-4f || lo > py + 1e-4f) continue;
            bars[std::size_t(c - 1)][std::size_t(i - 1)] = {hi - py, py - lo};
        }
    });
    return bars;
}

// What the program made of one file's readings.
struct Imported {
    std::string what;
    SOUNDING S;
    Array1<real> sigma;                   // the weights
    real fit = 0;                         // a given earth's fit by Calculate > Forward
    std::string status;                   // the status bar's figure of it
    std::vector<std::vector<Bar>> bars;   // the bars drawn with it
    std::vector<real> model;              // Multiple Iterations' model from a given start
    real modelfit = 0;                    // and its fit
};

struct ErrorBarFormats : Session {
    void SetUp() override {
        Session::SetUp();
        start();
        run();
    }

    // FILE written with TEXT, imported by COMMAND with its ANSWERS.
    void import_file(const std::string& what, const std::string& file, const std::string& text, integer command,
                     const std::function<void()>& answers) {
        std::ofstream(data / file, std::ios::binary) << text;
        if (!SHELL.S.LSAVED) kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
        kt::answerFile(file);
        answers();
        pick(command);
        EXPECT_TRUE(messages().empty()) << what;
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    }

    // The sounding as imported: its weights, the fit of the earth EARTH by
    // Calculate > Forward (the plot drawn into a recorder) and Multiple
    // Iterations from START.
    Imported fitted(const std::string& what, const mtref::Earth& EARTH, const mtref::Earth& START) {
        Imported r;
        r.what = what;
        SOUNDING& S = SHELL.S;
        READINGSIGMAS(S, r.sigma);
        auto model = [&S](const mtref::Earth& E) {
            qvtest::set_layers(S.M, 1, std::vector<real>(E.rho.begin(), E.rho.end()),
                               std::vector<real>(E.thick.begin(), E.thick.end()));
            S.M.LDEPTH = false;
        };
        model(EARTH);
        kit::Recorder rec;
        kit::DrawScreenDevice(&rec);
        pick(CMD::FORWARD);
        kit::DrawScreenDevice(nullptr);
        r.fit = S.RMSPCT;
        r.status = kt::statusBarText(3);
        r.bars = bars_drawn(rec, S, SHELL.DATAFRAME);
        model(START);
        pick(CMD::MULTIPLE);
        for (integer k = 1; k <= S.M.NPAR; ++k) r.model.push_back(S.M.PAR(k));
        r.modelfit = S.RMSPCT;
        r.S = S;
        return r;
    }

    Imported import_mt(const std::string& what, const std::string& file, const std::string& text, integer command,
                       const std::function<void()>& answers) {
        import_file(what, file, text, command, answers);
        return fitted(what, MTTRUTH, MTSTART);
    }
};

kt::Step choose_xy() {
    return [] {
        kt::clickRadio(MTDLG::ROTATION, MTDLG::XY);
        kt::pressButton(MTDLG::ROTATION, 1);
    };
}

TEST_F(ErrorBarFormats, MtReadingsGiveTheSameErrorBarsWeightsFitsAndModelsFromEveryFile) {
    const MTTable t = mt_table();
    const std::vector<mtref::Reading> R = reference_readings(t);
    std::vector<Imported> got;
    got.push_back(import_mt("EDI", "TABLE.EDI", edi_of(t), CMD::IMPORTEDI, [] {
        kt::answerDialog(DLG::INTEGER, DLG::OK);
        kt::whenIdle({choose_xy()});
    }));
    got.push_back(
        import_mt("EMI", "TABLE.LSG", emi_of(t), CMD::IMPORTEMI, [] { kt::whenIdle({choose_xy()}); }));
    got.push_back(
        import_mt("TBL", "TABLE.TBL", tbl_of(t), CMD::IMPORTTBL, [] { kt::whenIdle({choose_xy()}); }));
    got.push_back(import_mt("flat", "TABLE.DAT", flat_of(t), CMD::IMPORTMT, [] {
        kt::answerDialog(FLATDLG::MT, 1, {kt::typed(FLATDLG::RESERROR, "4"), kt::typed(FLATDLG::PHASEERROR, "5")});
    }));

    const double reftruth = mtref::fit_percent(MTTRUTH, R);
    const double reflayered = mtref::fit_percent(mtref::layered_fit(R, MTSTART), R);
    for (const Imported& r : got) {
        SCOPED_TRACE(r.what);
        const SOUNDING& S = r.S;
        ASSERT_EQ(S.NPTS, 20);
        ASSERT_TRUE(S.LERRBAR);
        ASSERT_EQ(r.sigma.size(), 40);
        const GNFRAME2& DF = SHELL.DATAFRAME;
        for (integer i = 1; i <= 20; ++i) {
            const std::size_t k = std::size_t(i - 1);
            // The error bars: the stated percentage and degrees.
            EXPECT_NEAR(S.UVOLTS(i, 1), t.erho[k], 1e-5 * t.erho[k]) << i;
            EXPECT_NEAR(S.UVOLTS(i, 2), t.ephase[k], 1e-5 * t.ephase[k]) << i;
            // The weights.
            EXPECT_NEAR(r.sigma(i), R[k].srho, 1e-5 * R[k].srho) << i;
            EXPECT_NEAR(r.sigma(20 + i), R[k].sphase, 1e-4 * R[k].sphase) << i;
            // The bars: the decades of the percentage above and below a
            // resistivity, the degrees about a phase.
            const real dr = real(std::log10(1 + t.erho[k] / 100) * std::fabs(DF(1).YLEN));
            const real dp = real(t.ephase[k] * std::fabs(DF(2).YSCL));
            const Bar& br = r.bars[0][k];
            const Bar& bp = r.bars[1][k];
            EXPECT_NEAR(br.up, dr, 2e-4) << i;
            EXPECT_NEAR(br.down, dr, 2e-4) << i;
            if (dp > 0.025f) {
                EXPECT_NEAR(bp.up, dp, 2e-4) << i;
                EXPECT_NEAR(bp.down, dp, 2e-4) << i;
            }
        }
        // The true earth's fit as an independent recursion weighs it, and
        // the status bar says it is weighted.
        EXPECT_NEAR(r.fit, reftruth, 2e-3 * reftruth);
        EXPECT_NE(r.status.find("% RMS weighted"), std::string::npos) << r.status;
        EXPECT_LT(r.modelfit, 1.2 * reflayered);
    }
    // The same fit and model whichever file the readings came from.
    for (std::size_t j = 1; j < got.size(); ++j) {
        SCOPED_TRACE(got[j].what);
        EXPECT_NEAR(got[j].fit, got[0].fit, 1e-4 * got[0].fit);
        EXPECT_NEAR(got[j].modelfit, got[0].modelfit, 1e-3 * got[0].modelfit);
        ASSERT_EQ(got[j].model.size(), got[0].model.size());
        for (std::size_t k = 0; k < got[0].model.size(); ++k)
            EXPECT_NEAR(std::log10(got[j].model[k]), std::log10(got[0].model[k]), 1e-3) << k;
    }
}


// ---- The transient table ---------------------------------------------------------------

// Twelve gates of a central loop's transient, each with its error in percent
// (3 to 11).
struct TEMTable {
    std::vector<double> t, v, e;  // ms, the file's voltage unit, percent
};

TEMTable tem_table(double SCALE) {
    TEMTable g;
    for (int i = 0; i < 12; ++i) {
        const double t = 0.05 * std::pow(40.0, i / 11.0);
        g.t.push_back(t);
        g.v.push_back(SCALE * 500 * std::pow(t, -2.5) * (1 + 0.03 * std::sin(1.3 * i)));
        g.e.push_back(3 + 2 * (i % 5));
    }
    return g;
}

// A generic VOKRA .TEM file of a central loop of 50 m by 50 m, the
// instrument CODE (GEON: nanovolts per square metre), one sweep.
std::string vokra_of(const TEMTable& g, const std::string& CODE) {
    const std::string X5(5, ' ');
    std::string s = X5 + "table     CLHZ" + fmt_f(210, 10, 3) + "  " + CODE + "  " + fmt_f(4000, 13, 4) +
                    fmt_f(9000, 13, 4) + "\n     client\n     job\n" + X5 + fmt_f(10, 10, 3) + fmt_f(30, 10, 3) +
                    fmt_f(25, 10, 3) + fmt_f(100, 10, 3) + fmt_f(0, 10, 3) + fmt_i(1, 5) + fmt_i(20, 5) + " T x\n" +
                    X5 + fmt_f(50, 10, 3) + fmt_f(0, 10, 3) + fmt_f(0, 10, 3) + fmt_f(50, 10, 3) + "\n  heading\n";
    for (std::size_t k = 0; k < g.t.size(); ++k)
        s += fmt_i(integer(k + 1), 5) + fmt_e(real(g.t[k]), 13, 4) + fmt_e(real(g.v[k]), 13, 4) +
             fmt_e(real(g.e[k]), 13, 4) + "\n";
    return s;
}

TEST_F(ErrorBarFormats, TransientErrorsAreThoseOfTheFileWhateverItsKindAndUnit) {
    const TEMTable g = tem_table(1);
    std::vector<Imported> got;
    // The fit of a two-layer earth and the model of Multiple Iterations from
    // a half-space.
    const mtref::Earth earth{{100, 10}, {40}}, start{{50, 50}, {30}};
    auto vokra = [&](const std::string& file, const std::string& text) {
        import_file(file, file, text, CMD::IMPORTVOKRA, [] {});
    };

    vokra("TABLE.TEM", vokra_of(g, "GEON"));
    ASSERT_EQ(SHELL.S.VUNIT, UNITLABELS::NVM2);
    got.push_back(fitted("VOKRA .TEM", earth, start));
    // The same sounding through a USF file of File > Export, and back.
    kt::answerFile("TABLE");
    pick(CMD::EXPORTUSF);
    const std::string usf = slurp(data / "TABLE.USF");
    SHELL.S.LSAVED = false;
    kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
    kt::answerFile("TABLE.USF");
    kt::answerDialog(DLG::INTEGER, DLG::OK);
    pick(CMD::IMPORTUSF);
    EXPECT_TRUE(messages().empty());
    got.push_back(fitted("USF", earth, start));

    // The USF file gives each error in the unit of its voltages (V/M2): the
    // stated percentage of the voltage read from the .TEM file.
    const SOUNDING& read = got[0].S;
    ASSERT_NE(usf.find("/VOLTAGE_UNITS: V/M2"), std::string::npos);
    const std::size_t table = usf.find("INDEX, TIME, VOLTAGE, ERROR_BAR, MASK");
    ASSERT_NE(table, std::string::npos);
    std::istringstream lines(usf.substr(usf.find('\n', table) + 1));
    for (std::size_t k = 0; k < g.t.size(); ++k) {
        std::string line;
        std::getline(lines, line);
        for (char& c : line)
            if (c == ',') c = ' ';
        std::istringstream words(line);
        double index = 0, t = 0, v = 0, e = 0;
        words >> index >> t >> v >> e;
        const double volts = read.VOLTS(integer(k + 1), 1) * 1e-9, error = g.e[k] / 100 * volts;
        EXPECT_NEAR(v, volts, 1e-6 * volts) << k;
        EXPECT_NEAR(e, error, 1e-6 * error) << k;
    }

    // Readings a thousand times smaller, of another instrument: the same
    // errors relative to them, so the same weights.
    vokra("SMALL.TEM", vokra_of(tem_table(1e-3), "PHOE"));
    Array1<real> small;
    READINGSIGMAS(SHELL.S, small);

    for (const Imported& r : got) {
        SCOPED_TRACE(r.what);
        const SOUNDING& S = r.S;
        ASSERT_EQ(S.NPTS, 12);
        EXPECT_TRUE(S.LERRBAR);
        EXPECT_TRUE(SHELL.SM.LERRBAR);
        ASSERT_EQ(r.sigma.size(), 12);
        for (integer i = 1; i <= 12; ++i) {
            const std::size_t k = std::size_t(i - 1);
            EXPECT_NEAR(S.UVOLTS(i, 1), g.e[k], 1e-5 * g.e[k]) << i;
            const double sigma = std::log10(1 + g.e[k] / 100);
            EXPECT_NEAR(r.sigma(i), sigma, 1e-5 * sigma) << i;
            EXPECT_NEAR(small(i), r.sigma(i), 1e-5 * sigma) << i;
            // Drawn as apparent resistivity, each bar spans more than nothing.
            EXPECT_GT(r.bars[0][k].up + r.bars[0][k].down, 0.05f) << i;
        }
    }
    const Imported &a = got[0], &b = got[1];
    EXPECT_NEAR(b.fit, a.fit, 1e-4 * a.fit);
    for (integer i = 1; i <= 12; ++i) {
        EXPECT_NEAR(b.bars[0][std::size_t(i - 1)].up, a.bars[0][std::size_t(i - 1)].up, 1e-4) << i;
        EXPECT_NEAR(b.bars[0][std::size_t(i - 1)].down, a.bars[0][std::size_t(i - 1)].down, 1e-4) << i;
    }
    // The same model but for the USF file's seven digits, which the series
    // of a command carry along the valley of near-equal fits (a conductor's
    // resistivity against its thickness) a little way: the fits agree to
    // 1e-4 above, the models within 5 % (2.8 % where the floating-point
    // operations are those of an unoptimised build).
    ASSERT_EQ(b.model.size(), a.model.size());
    for (std::size_t k = 0; k < a.model.size(); ++k)
        EXPECT_NEAR(std::log10(b.model[k]), std::log10(a.model[k]), 0.02) << k;
}

}  // namespace
}  // namespace apptest
