// The small prompts and the kind dialogs of a new sounding, answered as a
// user would answer them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "dialogs/new_sounding.h"
#include "dialogs/prompts.h"
#include "graphics/view_settings.h"
#include "kit/kit_queue.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "resources/dialog_ids.h"
#include "resources/resources.h"

namespace {

using namespace qv;
using kit::test::answerDialog;
using kit::test::chosen;
using kit::test::ticked;
using kit::test::typed;

struct Dialogs : ::testing::Test {
    void SetUp() override {
        REGISTERRESOURCES();
        PRINTSEL.reset();
        PRINTFONT.reset();
    }
    void TearDown() override {
        PRINTFONT.reset();
        PRINTSEL.reset();
    }
    const kit::test::Prompt& last() { return kit::test::prompts().back(); }
    // The MaxMin dialog's loop over the messages queued so far; true when one
    // of them ended the dialog.
    static bool handle_queued(SNDDATA& D, MMFIXEDVALUES& FIXED, logical& IERR) {
        int32_t type = 0;
        kit::Message m;
        while (kit::test::queuedMessages() > 0) {
            kit::KitMessageWait(type, m);
            if (MAXMINDLGMESSAGE(D, FIXED, type, m, IERR)) return true;
        }
        return false;
    }
};

TEST_F(Dialogs, NumberPrompts) {
    real v = 2.5f;
    logical IERR = true;
    answerDialog(DLG::NUMBER, DLG::OK, {typed(DLG::REALVALUE, "12.75")});
    NUMINDLG("Multiply By", v, IERR);
    EXPECT_FALSE(IERR);
    EXPECT_FLOAT_EQ(v, 12.75f);
    EXPECT_EQ(last().caption, "Get Floating Point Number");

    answerDialog(DLG::NUMBER, DLG::CANCEL, {typed(DLG::REALVALUE, "99")});
    NUMINDLG("Multiply By", v, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_FLOAT_EQ(v, 12.75f);

    // OK with the value as shown gives it back unchanged.
    answerDialog(DLG::NUMBER, DLG::OK);
    NUMINDLG("Add To", v, IERR);
    EXPECT_FLOAT_EQ(v, 12.75f);

    integer n = 3;
    answerDialog(DLG::INTEGER, DLG::OK, {typed(DLG::INTEGERVALUE, "7")});
    INUMINDLG("Data section", n, IERR);
    EXPECT_FALSE(IERR);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(last().caption, "Get Integer");
    answerDialog(DLG::INTEGER, DLG::CANCEL, {typed(DLG::INTEGERVALUE, "9")});
    INUMINDLG("Data section", n, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_EQ(n, 7);
}

// What is not a number is refused, saying so, and the prompt asks again
// until a number comes or the user cancels; -999 typed is that number.
TEST_F(Dialogs, NumberPromptRefusesWhatIsNotANumber) {
    struct Case {
        const char* typed;
        const char* told;
    };
    const Case cases[] = {{"abc", "\"abc\" is not a number."},
                          {"", "Please type a number."},
                          {"1,5", "\"1,5\" is not a number."},
                          {"12 x", "\"12 x\" is not a number."},
                          {"-999 1", "\"-999 1\" is not a number."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        kit::test::clearPrompts();
        real v = 2.5f;
        logical IERR = true;
        answerDialog(DLG::NUMBER, DLG::OK, {typed(DLG::REALVALUE, c.typed)});
        kit::test::answerMessageBox(1);
        answerDialog(DLG::NUMBER, DLG::OK, {typed(DLG::REALVALUE, "4")});
        NUMINDLG("Add To", v, IERR);
        EXPECT_FALSE(IERR);
        EXPECT_EQ(v, 4.0f);
        ASSERT_EQ(kit::test::prompts().size(), 3u);
        EXPECT_EQ(kit::test::prompts()[1].text, c.told);
    }

    // Cancelled after a refusal: the value stays.
    real v = 2.5f;
    logical IERR = false;
    answerDialog(DLG::NUMBER, DLG::OK, {typed(DLG::REALVALUE, "two")});
    kit::test::answerMessageBox(1);
    answerDialog(DLG::NUMBER, DLG::CANCEL);
    NUMINDLG("Add To", v, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_EQ(v, 2.5f);

    answerDialog(DLG::NUMBER, DLG::OK, {typed(DLG::REALVALUE, " -999.0 ")});
    NUMINDLG("Add To", v, IERR);
    EXPECT_FALSE(IERR);
    EXPECT_EQ(v, -999.0f);
}

// The number shown is selected as the prompt opens: what the user types over
// it replaces it. Keys typed into the real prompt, the field holding the input.
TEST_F(Dialogs, TypingIntoANumberPromptReplacesTheNumberShown) {
    kit::test::setLive(true);
    struct Case {
        integer dialog, field;
        const char* keys;
    };
    const Case cases[] = {{DLG::NUMBER, DLG::REALVALUE, "25"}, {DLG::INTEGER, DLG::INTEGERVALUE, "7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // Runs while the prompt waits, before the scripted OK.
        QTimer::singleShot(0, [&c] {
            QWidget* prompt = QApplication::activeModalWidget();
            QWidget* input = prompt ? prompt->focusWidget() : nullptr;
            ASSERT_NE(input, nullptr);
            for (const char* k = c.keys; *k; ++k) {
                const int key = Qt::Key_0 + (*k - '0');
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(*k)));
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(*k)));
                QApplication::sendEvent(input, &press);
                QApplication::sendEvent(input, &release);
            }
        });
        answerDialog(c.dialog, DLG::OK);
        logical IERR = true;
        if (c.dialog == DLG::NUMBER) {
            real v = 1.0f;
            NUMINDLG("Add To", v, IERR);
            EXPECT_EQ(v, 25.0f);
        } else {
            integer n = 1;
            INUMINDLG("Data section", n, IERR);
            EXPECT_EQ(n, 7);
        }
        EXPECT_FALSE(IERR);
    }
}

// The report's font: the buttons show the settings, OK stores the user's
// choice (styles by position: Regular 0, Italic 2, Bold 1, Bold Italic 3).
TEST_F(Dialogs, FontParameters) {
    struct Case {
        integer ifont, istyle;          // before
        integer shownfont, shownstyle;  // stored by OK with nothing changed
        integer pickfont, pickstyle;    // the user's choice
        integer wantfont, wantstyle;    // stored
    };
    const Case cases[] = {
        {103, 1, 103, 1, DLG::COURIER, DLG::ITALIC, 101, 2},
        {102, 2, 102, 2, DLG::TIMES, DLG::BOLDITALIC, 103, 3},
        {101, 3, 101, 3, DLG::HELVETICA, DLG::REGULAR, 102, 0},
        // Values the dialog has no button for show as Courier and Regular.
        {7, 9, 101, 0, DLG::HELVETICA, DLG::BOLD, 102, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ifont);
        PRINTFONT = {c.ifont, c.istyle, 0.02f, 0.03f};
        answerDialog(DLG::FONT, DLG::OK);
        logical unchanged = true;
        GETFONTTYPE(unchanged);
        EXPECT_FALSE(unchanged);
        EXPECT_EQ(PRINTFONT.IFONT, c.shownfont);
        EXPECT_EQ(PRINTFONT.ISTYLE, c.shownstyle);
        EXPECT_FLOAT_EQ(PRINTFONT.FWIDTH, 0.02f);
        answerDialog(DLG::FONT, DLG::OK,
                     {chosen(c.pickfont), chosen(c.pickstyle), typed(DLG::FONTWIDTH, "0.025"),
                      typed(DLG::FONTHEIGHT, "0.045")});
        logical IERR = true;
        GETFONTTYPE(IERR);
        EXPECT_FALSE(IERR);
        EXPECT_EQ(last().caption, "Font Parameters");
        EXPECT_EQ(PRINTFONT.IFONT, c.wantfont);
        EXPECT_EQ(PRINTFONT.ISTYLE, c.wantstyle);
        EXPECT_FLOAT_EQ(PRINTFONT.FWIDTH, 0.025f);
        EXPECT_FLOAT_EQ(PRINTFONT.FHEIGHT, 0.045f);
    }
    // What the dialog shows, and a clean layout.
    PRINTFONT = {103, 1, 0.022f, 0.04f};
    kit::WDialogLoad(DLG::FONT);
    EXPECT_TRUE(kit::test::layoutProblems(DLG::FONT).empty());
    kit::WDialogUnload(DLG::FONT);
    // Cancel keeps all four values.
    answerDialog(DLG::FONT, DLG::CANCEL, {chosen(DLG::COURIER), typed(DLG::FONTWIDTH, "0.05")});
    logical IERR = false;
    GETFONTTYPE(IERR);
    EXPECT_TRUE(IERR);
    EXPECT_EQ(PRINTFONT.IFONT, 103);
    EXPECT_EQ(PRINTFONT.ISTYLE, 1);
    EXPECT_FLOAT_EQ(PRINTFONT.FWIDTH, 0.022f);
    EXPECT_FLOAT_EQ(PRINTFONT.FHEIGHT, 0.04f);
}

// A width or height that is not a number, or of 0 or less (or so large that
// a line hardly fits), is refused by name and the dialog shown again with
// the field to mend.
TEST_F(Dialogs, FontParametersRefuseSizesOutOfRange) {
    struct Case {
        const char* width;
        const char* height;
        const char* message;
    };
    for (const Case& c : {Case{"0", "0.04", "The character width must be a number from 0.005 to 0.1"},
                          Case{"-0.01", "0.04", "The character width must be a number from 0.005 to 0.1"},
                          Case{"", "0.04", "Width needs a number."},
                          Case{"wide", "0.04", "Width: \"wide\" is not a number."},
                          Case{"0.02", "0", "The character height must be a number from 0.005 to 0.1"},
                          Case{"0.02", "0.2", "The character height must be a number from 0.005 to 0.1"}}) {
        SCOPED_TRACE(std::string(c.width) + "/" + c.height);
        PRINTFONT.reset();
        kit::test::clearPrompts();
        answerDialog(DLG::FONT, DLG::OK, {typed(DLG::FONTWIDTH, c.width), typed(DLG::FONTHEIGHT, c.height)});
        kit::test::answerMessageBox(1);
        answerDialog(DLG::FONT, DLG::OK, {typed(DLG::FONTWIDTH, "0.005"), typed(DLG::FONTHEIGHT, "0.1")});
        logical IERR = true;
        GETFONTTYPE(IERR);
        EXPECT_EQ(kit::test::pendingAnswers(), 0u);
        ASSERT_EQ(kit::test::prompts().size(), 3u);
        EXPECT_EQ(kit::test::prompts()[1].kind, kit::test::Prompt::MessageBox);
        EXPECT_EQ(kit::test::prompts()[1].text, c.message);
        EXPECT_FALSE(IERR);
        EXPECT_FLOAT_EQ(PRINTFONT.FWIDTH, 0.005f);
        EXPECT_FLOAT_EQ(PRINTFONT.FHEIGHT, 0.1f);
    }
}

TEST_F(Dialogs, PrintSelection) {
    logical text = false, IERR = false;
    // Everything unticked and OK: nothing to print counts as a Cancel.
    answerDialog(DLG::PRINT, DLG::OK,
                 {ticked(DLG::PRINTGRAPH, false), ticked(DLG::PRINTDATA, false), ticked(DLG::PRINTMODEL, false),
                  ticked(DLG::PRINTBOUND, false), ticked(DLG::PRINTRESOLV, false), ticked(DLG::PRINTMODELS, false)});
    PRINTDLG(text, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_FALSE(PRINTSEL.LPGRAPH || PRINTSEL.LPDATA || PRINTSEL.LPMODEL || PRINTSEL.LPBOUND || PRINTSEL.LPRESOLV ||
                 PRINTSEL.LPMODELS);

    // Only the graphic: no text page.
    answerDialog(DLG::PRINT, DLG::OK, {ticked(DLG::PRINTGRAPH, true)});
    PRINTDLG(text, IERR);
    EXPECT_FALSE(IERR);
    EXPECT_FALSE(text);
    EXPECT_TRUE(PRINTSEL.LPGRAPH);

    // The boxes open as the switches stand; Cancel changes nothing.
    answerDialog(DLG::PRINT, DLG::OK, {ticked(DLG::PRINTRESOLV, true)});
    PRINTDLG(text, IERR);
    EXPECT_TRUE(text);
    EXPECT_TRUE(PRINTSEL.LPGRAPH);
    EXPECT_TRUE(PRINTSEL.LPRESOLV);
    answerDialog(DLG::PRINT, DLG::CANCEL, {ticked(DLG::PRINTGRAPH, false)});
    text = false;
    PRINTDLG(text, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_FALSE(text);
    EXPECT_TRUE(PRINTSEL.LPGRAPH);
}

TEST_F(Dialogs, SaveChangesAnswers) {
    struct Case {
        integer button;
        bool save, cancel;
    };
    for (const Case c : {Case{DLG::YES, true, false}, Case{DLG::NO, false, false}, Case{DLG::CANCEL, false, true}}) {
        logical save = !c.save, IERR = !c.cancel;
        answerDialog(DLG::SAVECHANGES, c.button);
        SAVEFILEDLGQVRES("Line 4 Station 120", save, IERR);
        EXPECT_EQ(bool(save), c.save) << c.button;
        EXPECT_EQ(bool(IERR), c.cancel) << c.button;
        EXPECT_EQ(last().caption, "Save Changes Dialog");
    }
}

TEST_F(Dialogs, DcKind) {
    SNDDATA D;
    D.STYPE = TYPENAMES::POLEDIPOLE;
    D.LVI = true;
    logical IERR = true;
    // The dialog opens on the sounding's array and data type.
    answerDialog(DLG::DCKIND, DLG::OK);
    GETRESDATATYPE(D, IERR);
    EXPECT_FALSE(IERR);
    EXPECT_EQ(D.STYPE, TYPENAMES::POLEDIPOLE);
    EXPECT_TRUE(D.LVI);

    answerDialog(DLG::DCKIND, DLG::OK, {chosen(DLG::POLEPOLE), chosen(DLG::RHOAONLY)});
    GETRESDATATYPE(D, IERR);
    EXPECT_EQ(D.STYPE, TYPENAMES::POLEPOLE);
    EXPECT_FALSE(D.LVI);

    answerDialog(DLG::DCKIND, DLG::CANCEL, {chosen(DLG::WENNER), chosen(DLG::VOLTCURRENT)});
    GETRESDATATYPE(D, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_EQ(D.STYPE, TYPENAMES::POLEPOLE);
    EXPECT_FALSE(D.LVI);

    // A kind that is no DC array opens on Wenner.
    D.STYPE = TYPENAMES::MAGNETOTELLURIC;
    answerDialog(DLG::DCKIND, DLG::OK);
    GETRESDATATYPE(D, IERR);
    EXPECT_EQ(D.STYPE, TYPENAMES::WENNER);
}

TEST_F(Dialogs, DcIpKind) {
    struct Case {
        integer datatype;
        bool lvi, lip;
    };
    for (const Case c : {Case{DLG::RHOAONLY, false, false}, Case{DLG::VOLTCURRENT, true, false},
                         Case{DLG::RHOAIPONLY, false, true}, Case{DLG::VOLTCURRENTIP, true, true}}) {
        SNDDATA D;
        D.STYPE = TYPENAMES::SCHLUMBERGER;
        logical lip = !c.lip, IERR = true;
        answerDialog(DLG::DCIPKIND, DLG::OK, {chosen(DLG::CHARGEABILITY), chosen(c.datatype)});
        GETRESIPDATATYPE(D, lip, IERR);
        EXPECT_FALSE(IERR);
        EXPECT_EQ(bool(D.LVI), c.lvi) << c.datatype;
        EXPECT_EQ(bool(lip), c.lip) << c.datatype;
        EXPECT_EQ(D.IPUNIT, UNITLABELS::MSEC);
        EXPECT_EQ(D.STYPE, TYPENAMES::SCHLUMBERGER);
    }
    // It opens on the IP unit and voltage choice of the sounding.
    SNDDATA D;
    D.IPUNIT = UNITLABELS::MRAD;
    D.LVI = true;
    logical lip = false, IERR = true;
    answerDialog(DLG::DCIPKIND, DLG::OK);
    GETRESIPDATATYPE(D, lip, IERR);
    EXPECT_EQ(D.IPUNIT, UNITLABELS::MRAD);
    EXPECT_TRUE(D.LVI);
    EXPECT_TRUE(lip);
}

TEST_F(Dialogs, TemKind) {
    SNDDATA D;
    D.STYPE = TYPENAMES::COINCIDENTLOOP;
    D.VUNIT = "(nT/sec)  ";
    D.LUNIT = UNITLABELS::FEET;
    D.NSWEEP = 3;
    const SNDDATA before = D;
    TEMUNITSETTINGS units;
    logical IERR = true;
    // An unknown voltage unit opens on nanoVolts per square-meter.
    answerDialog(DLG::TEMKIND, DLG::OK);
    GETTEMDATATYPE(D, true, units, IERR);
    EXPECT_FALSE(IERR);
    EXPECT_EQ(D.STYPE, TYPENAMES::COINCIDENTLOOP);
    EXPECT_EQ(D.VUNIT, UNITLABELS::NVM2);
    EXPECT_EQ(D.LUNIT, UNITLABELS::FEET);
    EXPECT_EQ(D.NSWEEP, 3);
    EXPECT_EQ(units.ITEMTUNIT, 2);

    answerDialog(DLG::TEMKIND, DLG::OK,
                 {chosen(DLG::FIXEDLOOP), chosen(DLG::NVAM2), chosen(DLG::SECONDS), chosen(DLG::METERS),
                  typed(DLG::SWEEPS, "5")});
    GETTEMDATATYPE(D, true, units, IERR);
    EXPECT_EQ(D.STYPE, TYPENAMES::FIXEDLOOP);
    EXPECT_EQ(D.VUNIT, UNITLABELS::NVAM2);
    EXPECT_EQ(units.ITEMTUNIT, 3);
    // The time unit is the caller's to give the sounding.
    EXPECT_EQ(D.ITEMTUNIT, before.ITEMTUNIT);
    EXPECT_EQ(D.LUNIT, UNITLABELS::METERS);
    EXPECT_EQ(D.NSWEEP, 5);

    // For an import the sweeps are not asked and stay.
    answerDialog(DLG::TEMKIND, DLG::OK, {chosen(DLG::MICROSEC)});
    GETTEMDATATYPE(D, false, units, IERR);
    EXPECT_EQ(D.NSWEEP, 5);
    EXPECT_EQ(units.ITEMTUNIT, 1);

    // The dialog opens on the unit it is given: an OK keeps it.
    answerDialog(DLG::TEMKIND, DLG::OK);
    GETTEMDATATYPE(D, false, units, IERR);
    EXPECT_EQ(units.ITEMTUNIT, 1);

    answerDialog(DLG::TEMKIND, DLG::CANCEL,
                 {chosen(DLG::CENTRALLOOP), chosen(DLG::SECONDS), typed(DLG::SWEEPS, "9")});
    GETTEMDATATYPE(D, true, units, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_EQ(D.STYPE, TYPENAMES::FIXEDLOOP);
    EXPECT_EQ(D.NSWEEP, 5);
    EXPECT_EQ(units.ITEMTUNIT, 1);
}

TEST_F(Dialogs, ShiftOptions) {
    SNDDATA D;
    D.STYPE = TYPENAMES::SCHLUMBERGER;
    D.ISHIFTMATCH = 7;
    D.ISHIFTMODE = 0;
    logical IERR = false;
    // Values out of range are put right even when the dialog is cancelled.
    answerDialog(DLG::SHIFT, DLG::CANCEL, {chosen(DLG::NOSHIFT)});
    GETSHIFTTYPE(D, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_EQ(D.ISHIFTMATCH, 1);
    EXPECT_EQ(D.ISHIFTMODE, 2);

    answerDialog(DLG::SHIFT, DLG::OK, {chosen(DLG::MATCHSHORT), chosen(DLG::REDUCE)});
    GETSHIFTTYPE(D, IERR);
    EXPECT_FALSE(IERR);
    EXPECT_EQ(D.ISHIFTMATCH, 2);
    EXPECT_EQ(D.ISHIFTMODE, 1);

    // Other arrays: nothing is shown and nothing changes.
    D.STYPE = TYPENAMES::DIPOLEDIPOLE;
    IERR = true;
    const std::size_t shown = kit::test::prompts().size();
    GETSHIFTTYPE(D, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_EQ(kit::test::prompts().size(), shown);
}

// The MaxMin dialog runs its own loop: the fixed-value fields follow the
// sounding type while it is open.
TEST_F(Dialogs, MaxMinKindFollowsTheSoundingType) {
    SNDDATA D;
    D.STYPE = TYPENAMES::VERTCOAXIAL;
    D.ISNDVAR = 1;
    MMFIXEDVALUES fixed{1760, 100, 2};
    MAXMINDLGOPEN(D, fixed);
    EXPECT_TRUE(kit::test::dialogShown(DLG::MAXMINKIND));
    EXPECT_EQ(kit::test::fieldText(DLG::MAXMINKIND, DLG::FIXED1LABEL), "Spacing:");
    EXPECT_EQ(kit::test::fieldText(DLG::MAXMINKIND, DLG::FIXED2LABEL), "Height:");
    EXPECT_EQ(kit::test::fieldText(DLG::MAXMINKIND, DLG::VERTCOAXIAL), "1");

    // A height sounding: the fixed values are the frequency and the spacing.
    ASSERT_TRUE(kit::test::clickRadio(DLG::MAXMINKIND, DLG::HEIGHTSOUNDING));
    logical IERR = true;
    bool ended = handle_queued(D, fixed, IERR);
    EXPECT_FALSE(ended);
    EXPECT_EQ(D.ISNDVAR, 3);
    EXPECT_EQ(kit::test::fieldText(DLG::MAXMINKIND, DLG::FIXED1LABEL), "Frequency:");
    EXPECT_EQ(kit::test::fieldText(DLG::MAXMINKIND, DLG::FIXED2LABEL), "Spacing:");

    // New fixed values typed, then OK.
    ASSERT_TRUE(kit::test::editField(DLG::MAXMINKIND, DLG::FIXED1, "880"));
    ASSERT_TRUE(kit::test::clickRadio(DLG::MAXMINKIND, DLG::FEET));
    ASSERT_TRUE(kit::test::pressButton(DLG::MAXMINKIND, DLG::OK));
    ended = handle_queued(D, fixed, IERR);
    EXPECT_TRUE(ended);
    MAXMINDLGCLOSE();
    EXPECT_FALSE(IERR);
    EXPECT_FALSE(kit::test::dialogLoaded(DLG::MAXMINKIND));
    EXPECT_EQ(D.STYPE, TYPENAMES::VERTCOAXIAL);
    EXPECT_EQ(D.ISNDVAR, 3);
    EXPECT_EQ(D.LUNIT, UNITLABELS::FEET);
    EXPECT_FLOAT_EQ(fixed.FREQUENCY, 880);
    EXPECT_FLOAT_EQ(fixed.SPACING, 100);
    EXPECT_FLOAT_EQ(fixed.HEIGHT, 2);
    EXPECT_FALSE(kit::KitMessageEnabled(kit::MsgPushButton));
    kit::KitMessageEnable(kit::MsgPushButton, true);
}

// A sounding type chosen and then cancelled stays chosen; closing the dialog
// by its frame is a Cancel.
TEST_F(Dialogs, MaxMinKindCancelled) {
    SNDDATA D;
    D.STYPE = TYPENAMES::HORIZCOPLANAR;
    D.ISNDVAR = 1;
    MMFIXEDVALUES fixed{1760, 100, 2};
    MAXMINDLGOPEN(D, fixed);
    ASSERT_TRUE(kit::test::clickRadio(DLG::MAXMINKIND, DLG::SPACINGSOUNDING));
    ASSERT_TRUE(kit::test::clickRadio(DLG::MAXMINKIND, DLG::VERTCOPLANAR));
    ASSERT_TRUE(kit::test::editField(DLG::MAXMINKIND, DLG::FIXED1, "7"));
    ASSERT_TRUE(kit::test::closeDialog(DLG::MAXMINKIND));
    logical IERR = false;
    const bool ended = handle_queued(D, fixed, IERR);
    MAXMINDLGCLOSE();
    kit::KitMessageEnable(kit::MsgPushButton, true);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(IERR);
    EXPECT_EQ(D.ISNDVAR, 2);
    EXPECT_EQ(D.STYPE, TYPENAMES::HORIZCOPLANAR);
    // The value typed before the Cancel is not taken.
    EXPECT_FLOAT_EQ(fixed.FREQUENCY, 1760);
    EXPECT_FLOAT_EQ(fixed.SPACING, 100);
    EXPECT_FLOAT_EQ(fixed.HEIGHT, 2);
}

// The whole routine with its loop, answered by a queued OK.
TEST_F(Dialogs, MaxMinKindRoutine) {
    SNDDATA D;
    D.STYPE = TYPENAMES::VERTCOPLANAR;
    D.ISNDVAR = 2;
    MMFIXEDVALUES fixed{3520, 0, 1.5f};
    kit::Message ok;
    ok.value1 = DLG::OK;
    ok.value3 = DLG::MAXMINKIND;
    kit::test::postMessage(kit::MsgPushButton, ok);
    logical IERR = true;
    GETMAXMINDATATYPE(D, fixed, IERR);
    kit::KitMessageEnable(kit::MsgPushButton, true);
    EXPECT_FALSE(IERR);
    EXPECT_EQ(D.STYPE, TYPENAMES::VERTCOPLANAR);
    EXPECT_EQ(D.ISNDVAR, 2);
    EXPECT_EQ(D.LUNIT, UNITLABELS::METERS);
    EXPECT_FLOAT_EQ(fixed.HEIGHT, 1.5f);
    EXPECT_FLOAT_EQ(fixed.FREQUENCY, 3520);
}

}  // namespace
