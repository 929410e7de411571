// View Properties of the main window, as a user works in it: opened from the
// View menu or by a right click beside the curves, one tab set per data
// kind, sizes in inches or centimetres, Apply, OK and Cancel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <tuple>

#include "dialogs/view_properties.h"
#include "kit/draw_device.h"
#include "kit/kit_resdialog.h"
#include "lib/fortran_format.h"
#include "resources/command_ids.h"
#include "resources/view_dialog_ids.h"
#include "tests/app/kinds.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

namespace kt = kit::test;
namespace V = VIEWDLG;
using Props = Session;

// Builds a PNG path in the system temp directory from the given name, so a picture written under
// the same name replaces the one from the previous run.
fs::path properties_picture(const std::string& name) {
    return fs::temp_directory_path() / ("qvsn-" + name + ".png");
}

// Opens View Properties on the current sounding and runs STEPS while it is
// open; the last step closes it.
void with_dialog(Session& s, std::vector<kt::Step> steps) {
    // The steps are queued before the command is picked because pick() opens the dialog and
    // returns only after it has closed; the queued steps are what close it.
    kt::whenIdle(std::move(steps));
    s.pick(CMD::PROPERTIES);
    // Zero pending steps means every step ran. If the dialog never opened, or closed before its
    // last step, the leftover steps fail this check.
    EXPECT_EQ(kt::pendingSteps(), 0u);
}

// The tab sets: which main dialog a kind gets, and the title and caption of
// each tab (by its caption field).
TEST_F(Props, EveryTabSetRendersWithTheKindsTitlesAndCaptions) {
    // One tab to check: its page id, the title expected on it, the id of its caption field, and
    // the caption expected in that field.
    struct Tab {
        integer page;
        const char* title;
        integer field;
        const char* caption;
    };
    // One data kind: the name given to kind(), the main dialog id it should open, and the tabs to
    // check on it.
    struct Case {
        std::string kind;
        integer dialog;
        std::vector<Tab> tabs;
    };
    // DipoleDipole and CentralLoopTEM list only their spacing tab, so only that tab's title and
    // caption are checked for those kinds.
    const Case cases[] = {
        {"Schlumberger",
         V::RESIST,
         {{V::DATAPAGE, "Rho-A", V::DATACAPTION, "Apparent Resistivity (ohm-m)"},
          {V::SPACINGPAGE, "Spacing", V::XCAPTION, "Spacing (m)"},
          {V::DEPTHPAGE, "Depth", V::DEPTHCAPTION, "Depth (m)"},
          {V::MODELPAGE, "Rho", V::MODELCAPTION, "Resistivity (ohm-m)"}}},
        {"DipoleDipole", V::RESIST, {{V::SPACINGPAGE, "Spacing", V::XCAPTION, "n-Spacing"}}},
        {"ResistivityIP",
         V::IP,
         {{V::DATAPAGE, "Rho-A", V::DATACAPTION, "Apparent Resistivity (ohm-m)"},
          {V::SPACINGPAGE, "Spacing", V::XCAPTION, "Spacing (m)"},
          {V::PHASEPAGE, "IP", V::PHASECAPTION, "IP Effect"},
          {V::DEPTHPAGE, "Depth", V::DEPTHCAPTION, "Depth (m)"},
          {V::MODELPAGE, "Rho", V::MODELCAPTION, "Resistivity (ohm-m)"},
          {V::IPMODELPAGE, "IP Value", V::IPCAPTION, "IP Effect"}}},
        {"MaxMin",
         V::MAXMIN,
         {{V::FIELDPAGE, "Field", V::FIELDCAPTION, "In-Phase & Quadrature (%)"},
          {V::FREQPAGE, "Frequency", V::XCAPTION, "Frequency (Hz)"},
          {V::MMDEPTHPAGE, "Depth", V::DEPTHCAPTION, "Depth (m)"},
          {V::MMMODELPAGE, "Rho", V::MODELCAPTION, "Resistivity (ohm-m)"}}},
        {"EMConductivity",
         V::RESIST,
         {{V::DATAPAGE, "Apparent Conductivity", V::DATACAPTION, "Apparent Conductivity (mS/m)"},
          {V::SPACINGPAGE, "Effective Depth", V::XCAPTION, "Effective Penetration (m)"},
          {V::MODELPAGE, "Conductivity", V::MODELCAPTION, "Conductivity (mS/m)"}}},
        {"MT",
         V::MT,
         {{V::DATAPAGE, "Rho-A", V::DATACAPTION, "Apparent Resistivity (ohm-m)"},
          {V::FREQPAGE, "Frequency", V::XCAPTION, "Frequency (Hz)"},
          {V::PHASEPAGE, "Phase", V::PHASECAPTION, "Phase (deg)"},
          {V::DEPTHPAGE, "Depth", V::DEPTHCAPTION, "Depth (m)"},
          {V::MODELPAGE, "Rho", V::MODELCAPTION, "Resistivity (ohm-m)"}}},
        {"CentralLoopTEM", V::RESIST, {{V::SPACINGPAGE, "Time", V::XCAPTION, "Time (ms)"}}},
    };
    // The session is started once. Each case then installs its kind into the same session before
    // opening the dialog.
    start();
    for (const Case& c : cases) {
        // Tags any failure inside this iteration with the kind's name, since the same expectations
        // repeat for every case.
        SCOPED_TRACE(c.kind);
        install(kind(c.kind));
        with_dialog(*this, {[&] {
                        EXPECT_TRUE(kt::dialogShown(c.dialog));
                        EXPECT_EQ(kt::dialogTitle(c.dialog), "View Properties");
                        EXPECT_TRUE(kt::layoutProblems(c.dialog).empty());
                        // The empty() check only says that something is wrong. This loop reports
                        // each layout problem as its own failure so the text shows which one.
                        for (const std::string& p : kt::layoutProblems(c.dialog)) ADD_FAILURE() << p;
                        for (const Tab& t : c.tabs) {
                            EXPECT_EQ(kt::dialogTitle(t.page), t.title) << t.page;
                            EXPECT_EQ(kt::fieldText(t.page, t.field), t.caption) << t.page;
                            // The kind and the page number both go into the file name, so each tab
                            // of each kind gets its own picture.
                            const fs::path png = properties_picture("view-properties-" + c.kind + "-" +
                                                                    std::to_string(t.page));
                            EXPECT_TRUE(kt::renderDialog(t.page, png.string()));
                            std::cout << "View Properties: " << png.string() << "\n";
                        }
                        // Cancel is the last step, so it is what ends with_dialog. The check after
                        // with_dialog then confirms the dialog was unloaded, not just hidden.
                        kt::pressButton(c.dialog, V::CANCEL);
                    }});
        EXPECT_FALSE(kt::dialogLoaded(c.dialog));
    }
}

// An axis keeps its length on the page when its decades change; a changed
// count marks the sounding unsaved (the frames are stored with it), an
// unchanged one does not.
TEST_F(Props, DecadesChangeKeepsTheAxisLength) {
    start();
    run();
    // The axis starts with 3 decades of 2.0 each, so it is 6.0 long. With 4 decades it must become
    // 6.0 / 4 = 1.5 per decade.
    GNFRAME& d = SHELL.DATAFRAME(1);
    d.NDIVY = 3;
    d.YLEN = 2.0f;
    // Marked saved beforehand so that Apply clearing the flag can be seen.
    SHELL.S.LSAVED = true;
    kit::Recorder screen;
    // The recorder becomes the screen device, so each redraw shows up as a recorded Clear that can
    // be counted.
    kit::DrawScreenDevice(&screen);
    with_dialog(*this, {[&] {
                            // Reset inside the dialog so only redraws that come after the edit are
                            // counted.
                            screen.reset();
                            // Apply stays disabled until a field has changed.
                            EXPECT_EQ(kt::fieldState(V::RESIST, V::APPLY), kit::FieldDisabled);
                            EXPECT_TRUE(kt::editField(V::RESIST, V::DATACOUNT, "4"));
                        },
                        [&] {
                            EXPECT_EQ(kt::fieldState(V::RESIST, V::APPLY), kit::FieldEnabled);
                            EXPECT_TRUE(kt::pressButton(V::RESIST, V::APPLY));
                        },
                        [&] {
                            EXPECT_EQ(d.NDIVY, 4);
                            EXPECT_FLOAT_EQ(d.YLEN, 1.5f);
                            EXPECT_FALSE(SHELL.S.LSAVED);
                            // Exactly one Clear since the reset means Apply redrew the window
                            // once.
                            EXPECT_EQ(screen.of(kit::DrawPrim::Clear).size(), 1u);
                            EXPECT_EQ(kt::fieldState(V::RESIST, V::APPLY), kit::FieldDisabled);
                            EXPECT_EQ(kt::inputField(V::RESIST), 0);
                            // Marked saved again so the check after OK shows that OK with an
                            // unchanged count leaves the flag alone.
                            SHELL.S.LSAVED = true;
                            EXPECT_TRUE(kt::pressButton(V::RESIST, V::OK));
                        }});
    EXPECT_FLOAT_EQ(d.YLEN, 1.5f);
    EXPECT_TRUE(SHELL.S.LSAVED);
    // IERR is false after OK here. The tests that end with Cancel or Escape expect it true.
    EXPECT_FALSE(SHELL.IERR);
    EXPECT_FALSE(kt::dialogLoaded(V::RESIST));
    // The recorder is a local object, so it is detached before it goes out of scope.
    kit::DrawScreenDevice(nullptr);
}

// A size typed in centimetres is kept in inches as soon as the field is
// left, and the inch field shows it: on every tab, the IP model panel's
// offset included. Cancel keeps what was taken in.
TEST_F(Props, CentimetreSizesConvertWhenLeft) {
    start();
    run();
    install(kind("ResistivityIP"));
    PLOTSETTINGS& P = PLOTSET;
    // Each entry pairs a centimetre field, its inch field, and the stored inch value that field
    // sets. It covers every tab, including the IP model panel's height and offset.
    const std::tuple<integer, integer, real*> fields[] = {
        {V::NAMECM, V::NAMEIN, &P.HICNAME},
        {V::DATAHIGHCM, V::DATAHIGHIN, &P.HIDATV},
        {V::DATAOFFCM, V::DATAOFFIN, &P.OFFDATV},
        {V::XHIGHCM, V::XHIGHIN, &P.HIDATH},
        {V::XOFFCM, V::XOFFIN, &P.OFFDATH},
        {V::PHASEHIGHCM, V::PHASEHIGHIN, &VIEWPROPS.HIPHASE},
        {V::PHASEOFFCM, V::PHASEOFFIN, &P.OFFDATP},
        {V::DEPTHHIGHCM, V::DEPTHHIGHIN, &P.HIMODV},
        {V::DEPTHOFFCM, V::DEPTHOFFIN, &P.OFFMODV},
        {V::MODELHIGHCM, V::MODELHIGHIN, &P.HIMODH},
        {V::MODELOFFCM, V::MODELOFFIN, &P.OFFMODH},
        {V::IPHIGHCM, V::IPHIGHIN, &VIEWPROPS.HIIPMODEL},
        {V::IPOFFCM, V::IPOFFIN, &VIEWPROPS.OFFIPMODEL},
    };
    with_dialog(*this, {[&] {
                            real typed = 0.254f;
                            for (const auto& [cm, inch, value] : fields) {
                                // Each field gets a different value, so a value stored in the
                                // wrong place would show. The first is 0.254 + 0.254 = 0.508 and
                                // the second is 0.762. After thirteen steps the last is 3.556.
                                typed += 0.254f;
                                ASSERT_TRUE(kt::editField(V::IP, cm, fmt_f(typed, 6, 3)));
                            }
                        },
                        [&] {
                            real typed = 0.254f;
                            for (const auto& [cm, inch, value] : fields) {
                                typed += 0.254f;
                                // The second loop rebuilds the same typed sequence to know what
                                // each field should hold. For example, 0.508 cm becomes 0.2 inch.
                                EXPECT_NEAR(*value, typed / 2.54f, 1e-6f) << cm;
                                // The expected inch text is the value formatted seven wide with
                                // three decimals, minus its first two characters.
                                EXPECT_EQ(kt::fieldText(V::IP, inch), fmt_f(typed / 2.54f, 7, 3).substr(2)) << inch;
                                // In centimetre mode the inch fields are shown but not editable.
                                EXPECT_EQ(kt::fieldState(V::IP, inch), kit::FieldDisabled) << inch;
                            }
                            EXPECT_TRUE(kt::pressButton(V::IP, V::CANCEL));
                        }});
    // IERR is true after Cancel. The next checks show the converted sizes survive Cancel: 0.762
    // was typed into the second field and 3.556 into the last.
    EXPECT_TRUE(SHELL.IERR);
    EXPECT_NEAR(P.HIDATV, 0.762f / 2.54f, 1e-6f);
    EXPECT_NEAR(VIEWPROPS.OFFIPMODEL, 3.556f / 2.54f, 1e-6f);
    EXPECT_FALSE(VIEWPROPS.LINCHUNITS);
}

// "Inches" enables the inch fields and disables the centimetre fields on
// every tab; the choice holds at the next opening. The IP model panel's
// inch sizes wait for Apply.
TEST_F(Props, InchesOnEveryTabAndKept) {
    start();
    run();
    install(kind("ResistivityIP"));
    // Samples one or two fields from each tab in each unit, so both arrays cover every page of the
    // IP dialog.
    const integer inch[] = {V::NAMEIN,  V::DATAHIGHIN,  V::XOFFIN,     V::PHASEHIGHIN, V::DEPTHOFFIN,
                            V::MODELHIGHIN, V::IPHIGHIN, V::IPOFFIN};
    const integer cm[] = {V::NAMECM, V::DATAOFFCM, V::XHIGHCM, V::PHASEOFFCM, V::DEPTHHIGHCM, V::MODELOFFCM,
                          V::IPHIGHCM, V::IPOFFCM};
    auto units_are_inches = [&] {
        for (integer f : inch) EXPECT_EQ(kt::fieldState(V::IP, f), kit::FieldEnabled) << f;
        for (integer f : cm) EXPECT_EQ(kt::fieldState(V::IP, f), kit::FieldDisabled) << f;
        // A text of "1" means the Inches radio button is selected.
        EXPECT_EQ(kt::fieldText(V::IP, V::INCHES), "1");
    };
    with_dialog(*this, {[&] { EXPECT_TRUE(kt::clickRadio(V::IP, V::INCHES)); },
                        [&] {
                            EXPECT_TRUE(VIEWPROPS.LINCHUNITS);
                            units_are_inches();
                            EXPECT_TRUE(kt::editField(V::IP, V::DATAHIGHIN, "0.5"));
                            EXPECT_TRUE(kt::editField(V::IP, V::IPHIGHIN, "0.4"));
                        },
                        [&] {
                            // The data height is taken as soon as its field is left, and its
                            // centimetre twin shows 0.5 × 2.54 = 1.270.
                            EXPECT_FLOAT_EQ(PLOTSET.HIDATV, 0.5f);
                            EXPECT_EQ(kt::fieldText(V::IP, V::DATAHIGHCM), "1.270");
                            // The IP model height is still 0, so the typed 0.4 is held until
                            // Apply. The check relies on this value being 0 before the dialog
                            // opens.
                            EXPECT_EQ(VIEWPROPS.HIIPMODEL, 0.0f);
                            EXPECT_TRUE(kt::pressButton(V::IP, V::APPLY));
                        },
                        [&] {
                            EXPECT_FLOAT_EQ(VIEWPROPS.HIIPMODEL, 0.4f);
                            // After Apply the IP model height is 0.4, and its centimetre field
                            // shows 0.4 × 2.54 = 1.016.
                            EXPECT_EQ(kt::fieldText(V::IP, V::IPHIGHCM), "1.016");
                            EXPECT_TRUE(kt::editField(V::IP, V::IPHIGHIN, "0.3"));
                            EXPECT_TRUE(kt::pressButton(V::IP, V::CANCEL));
                        }});
    // The 0.3 typed after Apply is dropped by Cancel, so the applied 0.4 remains.
    EXPECT_FLOAT_EQ(VIEWPROPS.HIIPMODEL, 0.4f);
    // A second opening shows the inch choice was kept.
    with_dialog(*this, {[&] {
        units_are_inches();
        EXPECT_TRUE(kt::pressButton(V::IP, V::CANCEL));
    }});
}

// Cancel keeps the captions and sizes already taken in, and the frames as
// the last Apply left them; nothing else.
TEST_F(Props, CancelKeepsWhatWasTakenIn) {
    start();
    run();
    SHELL.S.LSAVED = true;
    // A byte copy of both data frames, compared with memcmp later to prove Cancel left them
    // untouched.
    const GNFRAME2 before = SHELL.DATAFRAME;
    with_dialog(*this, {[&] {
                            EXPECT_TRUE(kt::editField(V::RESIST, V::DATACAPTION, "Rho-a of the line"));
                            EXPECT_TRUE(kt::editField(V::RESIST, V::LINEWIDTH, "3"));
                            // A caption and the line width are taken when their field is left. A
                            // division count is only taken by Apply.
                            EXPECT_TRUE(kt::editField(V::RESIST, V::XCOUNT, "7"));
                        },
                        [&] { EXPECT_TRUE(kt::pressButton(V::RESIST, V::CANCEL)); }});
    EXPECT_TRUE(SHELL.IERR);
    EXPECT_EQ(AXIS_CAPTIONS(AXISCAPTIONS::CLRES).trimmed(), "Rho-a of the line");
    EXPECT_EQ(PLOTSET.LINEWIDTH, 3);
    EXPECT_EQ(std::memcmp(&SHELL.DATAFRAME, &before, sizeof before), 0);
    // The edits kept by this Cancel do not mark the sounding unsaved.
    EXPECT_TRUE(SHELL.S.LSAVED);

    with_dialog(*this, {[&] {
                            // The caption kept by the earlier Cancel shows up when the dialog is
                            // opened again.
                            EXPECT_EQ(kt::fieldText(V::RESIST, V::DATACAPTION), "Rho-a of the line");
                            EXPECT_TRUE(kt::editField(V::RESIST, V::XCOUNT, "7"));
                        },
                        [&] { EXPECT_TRUE(kt::pressButton(V::RESIST, V::APPLY)); },
                        [&] {
                            EXPECT_TRUE(kt::editField(V::RESIST, V::XSECOND, "-3"));
                            EXPECT_TRUE(kt::pressButton(V::RESIST, V::CANCEL));
                        }});
    EXPECT_EQ(SHELL.DATAFRAME(1).NDIVX, 7);
    // The applied count of 7 stays, but the exponent typed after Apply is dropped by Cancel and
    // keeps its value from before.
    EXPECT_EQ(SHELL.DATAFRAME(1).IEXPX, before(1).IEXPX);
    EXPECT_FALSE(SHELL.S.LSAVED);
}

// Soundings with IP: the lower data panel and the IP model panel each take
// their own divisions, start and increment (the model panel's minor
// divisions too), without marking the sounding unsaved; the panels that
// share an axis with the upper data panel or the resistivity model panel
// follow it.
TEST_F(Props, IPPanelsTakeTheirOwnDivisionsAndSharedAxesFollow) {
    start();
    run();
    install(kind("ResistivityIP"));
    // Frame 2 of the data frames is the lower data panel. Frame 2 of the model frames is the IP
    // model panel.
    GNFRAME2& DF = SHELL.DATAFRAME;
    GNFRAME2& MF = SHELL.MODELFRAME;
    SHELL.S.LSAVED = true;
    // The lengths that must survive the edits: decades times the length of one decade. If 3
    // decades of 2.0 became 6, each decade would shrink to 1.0.
    const real ipwidth = real(MF(2).NDIVX) * MF(2).XLEN, lowerheight = real(DF(2).NDIVY) * DF(2).YLEN;
    with_dialog(*this, {[&] {
                            // The PHASE fields set the lower data panel's Y axis. The IP fields
                            // set the IP model panel's X axis, including its minor divisions.
                            const std::pair<integer, const char*> edits[] = {
                                {V::PHASECOUNT, "6"}, {V::PHASESECOND, "3"}, {V::PHASESTART, "-2"},
                                {V::PHASESTEP, "4"},  {V::IPCOUNT, "4"},     {V::IPSECOND, "7"},
                                {V::IPSTART, "1"},    {V::IPSTEP, "2.5"}};
                            for (const auto& [f, text] : edits) EXPECT_TRUE(kt::editField(V::IP, f, text)) << f;
                            EXPECT_TRUE(kt::pressButton(V::IP, V::OK));
                        }});
    EXPECT_EQ(DF(2).NDIVY, 6);
    EXPECT_EQ(DF(2).IEXPY, 3);
    EXPECT_FLOAT_EQ(DF(2).YMIN, -2.0f);
    EXPECT_FLOAT_EQ(DF(2).YSTEP, 4.0f);
    EXPECT_EQ(MF(2).NDIVX, 4);
    EXPECT_EQ(MF(2).IEXPX, 7);
    EXPECT_FLOAT_EQ(MF(2).XMIN, 1.0f);
    EXPECT_FLOAT_EQ(MF(2).XSTEP, 2.5f);
    EXPECT_NEAR(real(MF(2).NDIVX) * MF(2).XLEN, ipwidth, 1e-5f);
    EXPECT_NEAR(real(DF(2).NDIVY) * DF(2).YLEN, lowerheight, 1e-5f);
    // Changing only these panels leaves the sounding marked saved.
    EXPECT_TRUE(SHELL.S.LSAVED);

    // One more decade than each shared axis has now, so the change is real and must be copied to
    // the panel that shares the axis.
    const integer xdecades = DF(1).NDIVX + 1, depthdecades = MF(1).NDIVY + 1;
    with_dialog(*this, {[&] {
                            EXPECT_TRUE(kt::editField(V::IP, V::XCOUNT, std::to_string(xdecades)));
                            EXPECT_TRUE(kt::editField(V::IP, V::DEPTHCOUNT, std::to_string(depthdecades)));
                            EXPECT_TRUE(kt::pressButton(V::IP, V::OK));
                        }});
    // The lower data panel copies the upper one's X count, decade length and exponent. The IP
    // model panel copies the resistivity model's depth count and decade length.
    EXPECT_EQ(DF(1).NDIVX, xdecades);
    EXPECT_EQ(DF(2).NDIVX, xdecades);
    EXPECT_FLOAT_EQ(DF(2).XLEN, DF(1).XLEN);
    EXPECT_EQ(DF(2).IEXPX, DF(1).IEXPX);
    EXPECT_EQ(MF(1).NDIVY, depthdecades);
    EXPECT_EQ(MF(2).NDIVY, depthdecades);
    EXPECT_FLOAT_EQ(MF(2).YLEN, MF(1).YLEN);
    // Unlike the IP-only edits, changing these shared axes marks the sounding unsaved.
    EXPECT_FALSE(SHELL.S.LSAVED);
}

// Text that is not a number is refused with a message, and the field gets
// its value back; an increment of 0 is refused by Apply, which then changes
// nothing.
TEST_F(Props, NumbersOnly) {
    start();
    run();
    install(kind("MaxMin"));
    const real height = PLOTSET.HIDATV;
    const GNFRAME2 before = SHELL.DATAFRAME;
    // Two answers are queued for the two message boxes this test expects: one for the non-number,
    // one for the zero increment.
    kt::answerMessageBox(1);
    kt::answerMessageBox(1);
    with_dialog(*this, {[&] { EXPECT_TRUE(kt::editField(V::MAXMIN, V::DATAHIGHCM, "abc")); },
                        [&] {
                            // The bad text changed nothing stored, and the field shows the old
                            // height again in centimetres.
                            EXPECT_EQ(PLOTSET.HIDATV, height);
                            EXPECT_EQ(kt::fieldText(V::MAXMIN, V::DATAHIGHCM), fmt_f(height * 2.54f, 7, 3).substr(2));
                            EXPECT_TRUE(kt::editField(V::MAXMIN, V::FIELDSTEP, "0"));
                            EXPECT_TRUE(kt::editField(V::MAXMIN, V::DATACOUNT, "9"));
                            // OK with a zero increment is refused, so the data count of 9 typed
                            // alongside it must not be taken either.
                            EXPECT_TRUE(kt::pressButton(V::MAXMIN, V::OK));
                        },
                        [&] {
                            // The dialog is still open and the frames are byte-identical to
                            // before.
                            EXPECT_TRUE(kt::dialogShown(V::MAXMIN));
                            EXPECT_EQ(std::memcmp(&SHELL.DATAFRAME, &before, sizeof before), 0);
                            EXPECT_TRUE(kt::editField(V::MAXMIN, V::FIELDSTEP, "20"));
                            EXPECT_TRUE(kt::pressButton(V::MAXMIN, V::OK));
                        }});
    ASSERT_EQ(kt::prompts().size(), 2u);
    EXPECT_EQ(kt::prompts()[0].text, "Label size (height) must be a number, not \"abc\"");
    EXPECT_EQ(kt::prompts()[1].text, "Increment must not be 0");
    // Once the increment is valid, OK applies the count and the increment together.
    EXPECT_EQ(SHELL.DATAFRAME(1).NDIVY, 9);
    EXPECT_FLOAT_EQ(SHELL.DATAFRAME(1).YSTEP, 20.0f);
    EXPECT_FALSE(SHELL.IERR);
}

// A quick right click where there is neither a layer nor a data point opens
// the dialog; while it is open the main window is redrawn on request, and
// Apply draws the new caption. Escape cancels, Enter is OK.
TEST_F(Props, RightClickOpensItAndItKeepsTheWindowDrawn) {
    start();
    run();
    kit::Recorder screen;
    kit::DrawScreenDevice(&screen);
    // The steps are queued before the mouse events, because the right click is what opens the
    // dialog they run in.
    kt::whenIdle({[&] {
                      EXPECT_TRUE(kt::dialogShown(V::RESIST));
                      screen.reset();
                      kit::Message m;
                      // An expose message posted while the dialog is open must make the main
                      // window redraw.
                      kt::postMessage(kit::MsgExpose, m);
                  },
                  [&] {
                      // One Clear since the reset means exactly one redraw, done in answer to the
                      // expose.
                      EXPECT_EQ(screen.of(kit::DrawPrim::Clear).size(), 1u);
                      EXPECT_TRUE(kt::editField(V::RESIST, V::MODELCAPTION, "Rho (ohm-m) of the layers"));
                  },
                  [&] { EXPECT_TRUE(kt::pressButton(V::RESIST, V::APPLY)); },
                  [&] {
                      // Apply redrew the window with the new model caption in it.
                      EXPECT_TRUE(drawn(screen, "Rho (ohm-m) of the layers"));
                      EXPECT_TRUE(kt::pressKey(V::RESIST, kt::KeyEscape));
                  }});
    mouse(kit::MsgMouseDown, 3, 200, 9700, 5000);
    mouse(kit::MsgMouseUp, 3, 200, 9700, 5100);
    // run() processes the two mouse messages. The queued steps run only if the click opened the
    // dialog, which the pending-step check confirms.
    run();
    EXPECT_EQ(kt::pendingSteps(), 0u);
    EXPECT_FALSE(kt::dialogLoaded(V::RESIST));
    // Escape ended the dialog like Cancel, leaving IERR true.
    EXPECT_TRUE(SHELL.IERR);
    with_dialog(*this, {[&] { EXPECT_TRUE(kt::pressKey(V::RESIST, kt::KeyEnter)); }});
    // Enter ended the dialog like OK, leaving IERR false.
    EXPECT_FALSE(SHELL.IERR);
    // Detached before the local recorder is destroyed.
    kit::DrawScreenDevice(nullptr);
}

}  // namespace
}  // namespace apptest
