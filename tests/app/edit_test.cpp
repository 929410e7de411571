// Commands that change the sounding in place: the data editor of its kind,
// the Schlumberger segment shifts, and the buttons of the model dialog.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "dialogs/model_editor.h"
#include "kit/kit_grid.h"
#include "kit/kit_resdialog.h"
#include "forward/dc_forward.h"
#include "forward/ems_forward.h"
#include "forward/forward_kind.h"
#include "forward/ip_forward.h"
#include "forward/maxmin_forward.h"
#include "forward/mt_forward.h"
#include "forward/tem_forward.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/model_dialog_ids.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

using Edit = Session;

// Each data kind has its own editor and forward routine.
TEST_F(Edit, EditorAndForwardRoutineByKind) {
    struct Case {
        fstr<20> type;
        bool lvi;
        integer nprop;
        DataEditor editor;
        FWDROUTINE forward;
    };
    const Case cases[] = {
        {TYPENAMES::WENNER, false, 1, RHOAEDIT, CALC_DC},
        {TYPENAMES::WENNER, true, 2, VIEDIT, CALC_IP},
        {TYPENAMES::POLARDIPOLE, false, 1, RHOAEDIT, CALC_DC},
        {TYPENAMES::VERTCOPLANAR, false, 1, INQDEDIT, CALC_MAXMIN},
        {TYPENAMES::EMCONDUCTIVITY, false, 1, EMSEDIT, CALC_EMS},
        {TYPENAMES::MAGNETOTELLURIC, false, 1, MTEDIT, CALC_MT},
        {TYPENAMES::FIXEDLOOP, false, 1, TEMEDIT, CALC_TEM},
        {TYPENAMES::COINCIDENTLOOP, false, 1, TEMEDIT, CALC_TEM},
    };
    for (const Case& c : cases) {
        SOUNDING S;
        S.STYPE = c.type;
        S.LVI = c.lvi;
        S.M.NPROP = c.nprop;
        EXPECT_EQ(EDITOROF(S), c.editor) << c.type.trimmed();
        EXPECT_EQ(FORWARDOF(S), c.forward) << c.type.trimmed();
    }
}

TEST_F(Edit, EditDataClearsTheResultsAndSharesTheNewData) {
    install_fakes();
    start();
    SHELL.S.LSYNTH = SHELL.S.LRESOLV = true;
    SHELL.SM.LSYNTH = true;
    const int rescales = calls().datarescale;
    pick(CMD::EDITDATA);
    const SOUNDING& S = SHELL.S;
    EXPECT_EQ(calls().editor, 1);
    EXPECT_EQ(S.NPTS, 5);
    EXPECT_EQ(S.SVOLT.extent1(), 5);
    EXPECT_EQ(SHELL.SM.SVOLT.extent1(), 5);
    EXPECT_FALSE(S.LSYNTH || S.LRESOLV || S.LSAVED || SHELL.SM.LSYNTH);
    EXPECT_TRUE(SHELL.SM.TIME.shares(S.TIME));
    EXPECT_EQ(calls().datarescale, rescales + 1);

    // A cancelled editor leaves everything as it was.
    calls().editor_cancels = true;
    SHELL.S.LSAVED = true;
    pick(CMD::EDITDATA);
    EXPECT_TRUE(SHELL.S.LSAVED);
}

TEST_F(Edit, ShiftDataSegments) {
    install_fakes();
    start();
    ASSERT_GT(SHELL.S.NSHIFT, 0);
    // Shift the data onto the long spacings and drop the repeated readings.
    kit::test::answerDialog(DLG::SHIFT, DLG::OK, {kit::test::chosen(DLG::MATCHLONG), kit::test::chosen(DLG::REDUCE)});
    pick(CMD::SHIFTDATA);
    const SOUNDING& S = SHELL.S;
    EXPECT_EQ(S.NPTS, 18);
    EXPECT_EQ(S.ISHIFTMODE, 1);
    EXPECT_FALSE(S.LSAVED);
    EXPECT_TRUE(SHELL.SM.TIME.shares(S.TIME));
    EXPECT_EQ(SHELL.SM.NPTS, 18);

    // Only Schlumberger soundings have segments.
    SHELL.S.STYPE = TYPENAMES::DIPOLEDIPOLE;
    kit::test::answerMessageBox(1);
    DOCOMMAND(CMD::SHIFTDATA);
    EXPECT_EQ(kit::test::prompts().back().text, "Segment shifting only available for Schlumberger array");
}

// The model dialog, open beside the plots: Forward runs the model typed in
// its grid, OK puts the dialog away, and so does its frame.
TEST_F(Edit, ModelDialogButtons) {
    install_fakes();
    start();
    ASSERT_TRUE(kit::test::dialogLoaded(DLG::MODEL));

    kit::WDialogSelect(DLG::MODEL);
    // Resistivities in column 2, thicknesses in column 4.
    for (integer i = 1; i <= 7; ++i) kit::WGridPutCellReal(1006, 2, i, 10.0f * real(i));
    for (integer i = 1; i <= 6; ++i) kit::WGridPutCellReal(1006, 4, i, 2.0f * real(i));
    kit::WDialogShow(-1, -1, 0, kit::DlgModeless);
    ASSERT_TRUE(kit::test::pressButton(DLG::MODEL, MODELDLG::FORWARD));
    run();
    const MODEL& M = SHELL.S.M;
    for (integer i = 1; i <= 7; ++i) EXPECT_EQ(M.PAR(i), 10.0f * real(i));
    for (integer i = 1; i <= 6; ++i) EXPECT_EQ(M.PAR(7 + i), 2.0f * real(i));
    EXPECT_EQ(calls().forward, 1);
    EXPECT_FALSE(SHELL.S.LSAVED);

    ASSERT_TRUE(kit::test::pressButton(DLG::MODEL, DLG::OK));
    run();
    EXPECT_FALSE(kit::test::dialogShown(DLG::MODEL));
    EXPECT_TRUE(kit::test::dialogLoaded(DLG::MODEL));

    kit::WDialogSelect(DLG::MODEL);
    kit::WDialogShow(-1, -1, 0, kit::DlgModeless);
    ASSERT_TRUE(kit::test::closeDialog(DLG::MODEL));
    run();
    EXPECT_FALSE(kit::test::dialogShown(DLG::MODEL));
    EXPECT_FALSE(SHELL.ENDED);
    kit::WDialogUnload(DLG::MODEL);
}

}  // namespace
}  // namespace apptest
