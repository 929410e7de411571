// MT phases as the user meets them after an import: a yx curve whose phases
// run near -180 degrees, some of them written just past +180, comes into the
// first quadrant beside its neighbours and is fitted as an independent
// recursion fits the earth that made it; a phase that still lies below the
// phase panel's 0 degrees is drawn at the panel's edge, where the mouse finds
// it and masks it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell.h"
#include "dialogs/plot_points.h"
#include "kit/draw_device.h"
#include "kit/kit_test.h"
#include "kitbase/kit_message.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/mt_dialog_ids.h"
#include "resources/view_dialog_ids.h"
#include "tests/app/import_files.h"
#include "tests/app/kinds.h"
#include "tests/app/session.h"
#include "tests/inversion/mt_reference_fit.h"

namespace apptest {
namespace {

namespace kt = kit::test;

const fs::path PHASEEDIFILES = fs::path(QV_TEST_DATA) / "edi";

struct MTPhases : Session {
    void SetUp() override {
        Session::SetUp();
        start();
        run();
    }
    // The curve CURVE of the EDI file FILE, through the menu.
    void import_edi(const std::string& FILE, integer CURVE) {
        if (!SHELL.S.LSAVED) kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
        kt::answerFile(FILE);
        kt::answerDialog(DLG::INTEGER, DLG::OK);
        kt::whenIdle({[CURVE] {
            kt::clickRadio(MTDLG::ROTATION, CURVE);
            kt::pressButton(MTDLG::ROTATION, 1);
        }});
        pick(CMD::IMPORTEDI);
        ASSERT_TRUE(messages().empty());
        ASSERT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    }
    // A quick right click at page position (X, Y), the point menu answered
    // with COMMAND.
    void right_click(real X, real Y, integer COMMAND, integer& T) {
        const integer mx = integer(std::lround(X * 1000)), my = integer(std::lround(10000 - Y * 1250));
        mouse(kit::MsgMouseMove, 0, mx, my, T += 100);
        run();
        kt::answerPopup(COMMAND);
        mouse(kit::MsgMouseDown, 3, mx, my, T += 100);
        run();
        mouse(kit::MsgMouseUp, 3, mx, my, T += 100);
        run();
        ASSERT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    }
};

// A conductive cover on a resistive basement: its phases fall to about 3
// degrees near 1.5 Hz, where readings 4.5 degrees off lie below 0, and
// written as yx phases (180 degrees less, within +-180) lie just past +180
// among neighbours near -180.
TEST_F(MTPhases, YxPhasesPastHalfATurnComeIntoTheQuadrantBesideTheirNeighbours) {
    const mtref::Earth earth{{10, 100000}, {200}};
    std::vector<double> f, rho, phase, written;
    for (int i = 0; i < 30; ++i) {
        double ra = 0, ph = 0;
        f.push_back(1000 * std::pow(10.0, -5.0 * i / 29));
        mtref::response(earth, f.back(), ra, ph);
        rho.push_back(ra * (1 + 0.03 * std::sin(1.3 * i)));
        phase.push_back(ph + (i % 2 ? 4.5 : -4.5));
        const double yx = phase.back() - 180;
        written.push_back(yx < -180 ? yx + 360 : yx);
    }
    int pastplus = 0;
    for (double w : written) pastplus += w > 0;
    ASSERT_GE(pastplus, 3) << "the file must hold phases just past +180";
    std::ofstream(data / "BASEMENT.EDI") << ">HEAD\n  DATAID=\"BASEMENT\"\n\n>=MTSECT\n" + edi_block("FREQ", f) +
                                                 edi_block("RHOYX ROT=NORTH", rho) +
                                                 edi_block("PHSYX ROT=NORTH", written) + ">END\n";
    import_edi("BASEMENT.EDI", MTDLG::YX);

    const SOUNDING& S = SHELL.S;
    ASSERT_EQ(S.NPTS, 30);
    for (integer i = 1; i <= S.NPTS; ++i)
        EXPECT_NEAR(S.VOLTS(i, 2), phase[std::size_t(i - 1)], 1e-3) << i;

    // Fitted as the earth's own readings: about as well as the earth fits them.
    std::vector<mtref::Reading> R;
    for (std::size_t k = 0; k < f.size(); ++k) {
        mtref::Reading d;
        d.f = f[k];
        d.rho = rho[k];
        d.phase = phase[k];
        R.push_back(d);
    }
    const double truth = mtref::fit_percent(earth, R);
    pick(CMD::ESTSMOOTH);
    EXPECT_TRUE(messages().empty());
    EXPECT_LT(SHELL.SM.RMSPCT, 2 * truth + 1) << "the earth's own fit " << truth << " %";
}

// tf_edi_rho_only.edi's yx phases 15 to 17 (-61.7, -21.0 and -36.3 degrees)
// lie below the phase panel: each is drawn just inside its foot with an
// arrow down to it, is found there by the mouse, and is masked by the point
// menu out of the fit it counted in.
TEST_F(MTPhases, PhasesBelowThePanelAreDrawnAtItsFootAndMaskedThere) {
    fs::copy_file(PHASEEDIFILES / "tf_edi_rho_only.edi", data / "tf_edi_rho_only.edi");
    kit::Recorder rec;
    kit::DrawScreenDevice(&rec);
    import_edi("tf_edi_rho_only.edi", MTDLG::YX);
    kit::DrawScreenDevice(nullptr);
    const SOUNDING& S = SHELL.S;
    ASSERT_LT(S.VOLTS(15, 2), 0);
    ASSERT_LT(S.VOLTS(16, 2), 0);
    ASSERT_LT(S.VOLTS(17, 2), 0);
    const GNFRAME& G = SHELL.DATAFRAME(2);
    const real foot = G.YORG + G.YCLIPLO;

    struct Place {
        real x, y;
    };
    std::vector<Place> at(4);
    PLOTPOINTS1D(S, SHELL.DATAFRAME, [&](integer i, integer c, real px, real py) {
        if (c == 2 && i >= 15 && i <= 17) at[std::size_t(i - 15)] = {px, py};
    });
    for (integer i = 15; i <= 17; ++i) {
        SCOPED_TRACE(i);
        const Place p = at[std::size_t(i - 15)];
        // Found within the panel, a little above its foot.
        EXPECT_GT(p.y, foot + 0.05f);
        EXPECT_LT(p.y, foot + 0.15f);
        // A symbol there (strokes about the point), and a stroke down to the foot.
        bool symbol = false, arrow = false;
        auto close = [&](real x, real y) { return std::fabs(x - p.x) < 0.035f && std::fabs(y - p.y) < 0.035f; };
        for (const kit::DrawPrim& l : rec.lines()) {
            if (close(l.x1, l.y1) && close(l.x2, l.y2) && (l.x1 != l.x2 || l.y1 != l.y2)) symbol = true;
            if (std::fabs(l.x1 - p.x) < 1e-4f && std::fabs(l.x2 - p.x) < 1e-4f &&
                std::fabs(std::min(l.y1, l.y2) - foot) < 1e-4f && std::max(l.y1, l.y2) > foot + 0.04f)
                arrow = true;
        }
        EXPECT_TRUE(symbol);
        EXPECT_TRUE(arrow);
    }

    pick(CMD::ESTSMOOTH);
    const real counted = SHELL.SM.RMSPCT;
    integer t = 0;
    for (integer i = 15; i <= 17; ++i) right_click(at[std::size_t(i - 15)].x, at[std::size_t(i - 15)].y, CMD::MASK, t);
    for (integer i = 1; i <= S.NPTS; ++i) {
        EXPECT_EQ(bool(S.LMASK(i, 2)), i >= 15 && i <= 17) << i;
        EXPECT_FALSE(S.LMASK(i, 1)) << i;
    }
    // Out of the fit: the smooth model is another.
    pick(CMD::ESTSMOOTH);
    EXPECT_NE(SHELL.SM.RMSPCT, counted);
}

// The yx phases of tf_edi_rho_only.edi below 0 and above 90 degrees lie
// beyond the phase axis that every rescale gives back: the notes say what
// does show them.
// The preview of "Choose MT Rotation" has no View menu at all, and in the
// main window View > Unzoom shows nothing more (both notes had sent the user
// there); the phase axis set in View > Properties takes them in, and the
// note goes.
TEST_F(MTPhases, PhasesBeyondTheFixedAxisAreNamedWithWhatShowsThem) {
    fs::copy_file(PHASEEDIFILES / "tf_edi_rho_only.edi", data / "tf_edi_rho_only.edi");
    const std::string below = "Readings partly above and below the plot: ";
    const std::string properties = "set the Phase axis in View > Properties to show them";
    kit::Recorder screen;
    kit::DrawScreenDevice(&screen);
    import_edi("tf_edi_rho_only.edi", MTDLG::YX);
    kit::DrawScreenDevice(nullptr);
    std::vector<std::string> notes = panel_notes(screen, "Readings ");
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    EXPECT_EQ(notes, (std::vector<std::string>{below + "drawn at its edge; after the import, " + properties,
                                               below + properties}));

    screen.reset();
    kit::DrawScreenDevice(&screen);
    pick(CMD::UNZOOM);
    kit::DrawScreenDevice(nullptr);
    EXPECT_EQ(panel_notes(screen, "Readings "), std::vector<std::string>{below + properties});

    kt::whenIdle({[&screen] {
        for (const auto& [field, text] : {std::pair{VIEWDLG::PHASESTART, "-180"}, std::pair{VIEWDLG::PHASECOUNT, "8"}})
            ASSERT_TRUE(kt::editField(VIEWDLG::MT, field, text));
        // What OK draws.
        screen.reset();
        ASSERT_TRUE(kt::pressButton(VIEWDLG::MT, VIEWDLG::OK));
    }});
    kit::DrawScreenDevice(&screen);
    pick(CMD::PROPERTIES);
    kit::DrawScreenDevice(nullptr);
    EXPECT_EQ(kt::pendingSteps(), 0u);
    EXPECT_FLOAT_EQ(SHELL.DATAFRAME(2).YMIN, -180.0f);
    EXPECT_EQ(panel_notes(screen, "Readings "), std::vector<std::string>{});
}

}  // namespace
}  // namespace apptest
