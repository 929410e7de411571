// Whole sessions that import a sounding over one that a file holds: Save
// never puts the import in that file's place without a question, and every
// kind of import, saved, opens again with nothing of the sounding before it.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "app/shell.h"
#include "graphics/view_settings.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_test.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/flat_dialog_ids.h"
#include "resources/grid_dialog_ids.h"
#include "resources/mt_dialog_ids.h"
#include "sounding/qvrfile.h"
#include "tests/app/import_files.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

namespace kt = kit::test;
using kt::answerDialog;
using kt::answerFile;
using kt::chosen;
using kt::typed;

std::vector<kt::Prompt> selectors() {
    std::vector<kt::Prompt> v;
    for (const kt::Prompt& p : kt::prompts())
        if (p.kind == kt::Prompt::FileSelect) v.push_back(p);
    return v;
}

void import_dc_site(const std::string& file) {
    answerDialog(DLG::DCKIND, DLG::OK, {chosen(DLG::SCHLUMBERGER), chosen(DLG::RHOAONLY)});
    answerFile(file);
    answerDialog(FLATDLG::RES, 1,
                 {typed(FLATDLG::SPACING, "1"), typed(FLATDLG::MN, "2"), typed(FLATDLG::RESIST, "3")});
}

// A sounding opened from site7.QVR, worked on and saved; then a flat file
// site7.DAT and a .TEM file whose soundings take the names of files already
// there. Save asks where each import goes (offering its name), and the
// selector asks before it replaces a file; the files stay as they were.
TEST_F(Session, AnImportNeverTakesThePlaceOfAFileWithoutAQuestion) {
    install_fakes();
    start();
    run();
    answerFile("site7");
    pick(CMD::SAVEAS);
    pick(CMD::NEWMODEL);  // work on it ...
    pick(CMD::SAVE);      // ... and save it where it came from
    ASSERT_TRUE(SHELL.S.LSAVED);
    ASSERT_TRUE(messages().empty());
    const std::string site7 = slurp(data / "site7.QVR");

    std::ofstream(data / "site7.DAT", std::ios::binary) << "AB/2 MN RHOA\n2 1 100\n4 1 80\n8 1 60\n16 1 50\n";
    import_dc_site("site7.DAT");
    pick(CMD::IMPORTDC);
    ASSERT_EQ(SHELL.S.SNAME, fstr<24>("site7"));
    ASSERT_EQ(SHELL.S.NPTS, 4);

    kt::clearPrompts();
    kt::cancelFile();
    pick(CMD::SAVE);
    ASSERT_EQ(selectors().size(), 1u);
    EXPECT_EQ(selectors()[0].start, "site7.QVR");
    EXPECT_EQ(slurp(data / "site7.QVR"), site7);
    EXPECT_FALSE(SHELL.S.LSAVED);
    // Given that very name, the selector asks first; No keeps the file.
    answerFile("site7.QVR");
    kt::answerMessageBox(kit::ExitNo);
    kt::cancelFile();
    pick(CMD::SAVE);
    EXPECT_EQ(slurp(data / "site7.QVR"), site7);
    EXPECT_FALSE(SHELL.S.LSAVED);

    // A .TEM file's sounding named after a file already saved.
    answerFile("RIDGE12");
    pick(CMD::SAVEAS);
    const std::string ridge = slurp(data / "RIDGE12.QVR");
    std::ofstream(data / "ridge.TEM", std::ios::binary) << vokra_file();
    answerFile("ridge.TEM");
    pick(CMD::IMPORTVOKRA);
    ASSERT_EQ(SHELL.S.SNAME, fstr<24>("RIDGE12"));
    kt::clearPrompts();
    kt::cancelFile();
    pick(CMD::SAVE);
    ASSERT_EQ(selectors().size(), 1u);
    EXPECT_EQ(slurp(data / "RIDGE12.QVR"), ridge);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
}

struct Import {
    const char* what;
    integer command;
    std::function<void()> answers;
    fstr<20> type;
    integer points;
};

// Every kind of import, each over the start-up sounding as a file holds it
// with its segment shifts, a masked point and a location: saved and opened
// again, it reads back whole, with no shifts, masks or location but its own.
TEST_F(Session, EveryImportSavedOpensAgainWithNothingOfTheSoundingBefore) {
    start();
    run();
    std::ofstream(data / "dc.DAT") << "2 1 100\n4 1 80\n8 1 60\n16 1 50\n32 1 60\n";
    std::ofstream(data / "dcip.DAT") << "2.6 0.26 17.8 2.9\n3.81 0.381 21.1 4.1\n5.61 0.561 27.2 5.3\n";
    std::ofstream(data / "mm.DAT") << "444 -2.5 4.1\n888 -8 10.5\n1777 -20 15\n";
    std::ofstream(data / "mt.DAT") << "100 10 45 1 2\n10 20 50 2 3\n1 30 55 3 4\n";
    std::ofstream(data / "ems.DAT") << "9800 3.66 1 30 40\n9800 3.66 2 25 33\n";
    std::ofstream(data / "tem.DAT") << "0.1 100\n0.2 50\n0.4 20\n0.8 5\n";
    fs::copy_file(fs::path(QV_TEST_DATA) / "edi" / "tf_edi_rho_only.edi", data / "site.edi");
    std::ofstream(data / "RIDGE.LSG", std::ios::binary) << emi_file();
    std::ofstream(data / "SITE9.TBL", std::ios::binary) << tbl_file();
    std::ofstream(data / "ridge.TEM", std::ios::binary) << vokra_file();
    std::ofstream(data / "tem.USF", std::ios::binary) << usf_tem_file("Ridge 7");

    SOUNDING& S = SHELL.S;
    ASSERT_GT(S.NSHIFT, 0);
    S.LMASK(3, 1) = true;
    S.XEAST = 5000.2f;
    S.YNORTH = 7000.8f;
    answerFile("start");
    pick(CMD::SAVEAS);
    ASSERT_TRUE(messages().empty());

    const auto curve = [](integer button) {
        return [button] {
            kt::whenIdle({[button] {
                kt::clickRadio(MTDLG::ROTATION, button);
                kt::pressButton(MTDLG::ROTATION, 1);
            }});
        };
    };
    const Import imports[] = {
        {"flat DC", CMD::IMPORTDC, [] { import_dc_site("dc.DAT"); }, TYPENAMES::SCHLUMBERGER, 5},
        {"flat DC/IP", CMD::IMPORTDCIP,
         [] {
             answerDialog(DLG::DCIPKIND, DLG::OK, {chosen(DLG::SCHLUMBERGER), chosen(DLG::RHOAIPONLY)});
             answerFile("dcip.DAT");
             answerDialog(FLATDLG::RESIP, 1,
                          {typed(FLATDLG::SPACING, "1"), typed(FLATDLG::MN, "2"), typed(FLATDLG::RESIST, "3"),
                           typed(FLATDLG::IPDATA, "4")});
         },
         TYPENAMES::SCHLUMBERGER, 3},
        {"flat MaxMin", CMD::IMPORTMAXMIN,
         [] {
             answerMaxMinKind();
             answerFile("mm.DAT");
             answerDialog(FLATDLG::MAXMIN, 1,
                          {typed(FLATDLG::VARYING, "1"), typed(FLATDLG::INPHASE, "2"),
                           typed(FLATDLG::QUADRATURE, "3")});
         },
         TYPENAMES::HORIZCOPLANAR, 3},
        {"flat MT", CMD::IMPORTMT,
         [] {
             answerFile("mt.DAT");
             answerDialog(FLATDLG::MT, 1, {typed(FLATDLG::PHASEERROR, "5")});
         },
         TYPENAMES::MAGNETOTELLURIC, 3},
        {"flat EM conductivity", CMD::IMPORTEMC,
         [] {
             answerFile("ems.DAT");
             answerDialog(FLATDLG::EMS, 1,
                          {typed(FLATDLG::EMSFREQUENCY, "1"), typed(FLATDLG::EMSSPACING, "2"),
                           typed(FLATDLG::EMSHEIGHT, "3"), typed(FLATDLG::HMD, "4"), typed(FLATDLG::VMD, "5")});
         },
         TYPENAMES::EMCONDUCTIVITY, 2},
        {"flat TEM", CMD::IMPORTTEM,
         [] {
             answerDialog(DLG::TEMKIND, DLG::OK, {chosen(DLG::CENTRALLOOP)});
             answerFile("tem.DAT");
             answerDialog(FLATDLG::TEM, 1, {typed(FLATDLG::TIME, "1"), typed(FLATDLG::VOLTAGE, "2")});
             // The sweeps read are shown in the TEM grid, taken as they are.
             kt::whenIdle({[] {
                 kt::editField(GRIDDLG::TEM, GRIDDLG::TEM_LOOPX, "100");
                 kt::editField(GRIDDLG::TEM, GRIDDLG::TEM_LOOPY, "100");
                 kt::editCell(GRIDDLG::TEM, GRIDDLG::TEM_SWEEPS, 2, 1, "25");   // base frequency
                 kt::editCell(GRIDDLG::TEM, GRIDDLG::TEM_SWEEPS, 4, 1, "100");  // receiver area
                 kt::editCell(GRIDDLG::TEM, GRIDDLG::TEM_SWEEPS, 5, 1, "10");   // current
                 kt::editCell(GRIDDLG::TEM, GRIDDLG::TEM_SWEEPS, 6, 1, "1");    // turns
                 kt::pressButton(GRIDDLG::TEM, GRIDDLG::OK);
             }});
         },
         TYPENAMES::CENTRALLOOP, 4},
        {"EDI", CMD::IMPORTEDI,
         [&] {
             answerFile("site.edi");
             answerDialog(DLG::INTEGER, DLG::OK);
             curve(MTDLG::XY)();
         },
         TYPENAMES::MAGNETOTELLURIC, 28},
        {"EMI", CMD::IMPORTEMI,
         [&] {
             answerFile("RIDGE.LSG");
             curve(MTDLG::YX)();
         },
         TYPENAMES::MAGNETOTELLURIC, 10},
        {"TBL", CMD::IMPORTTBL,
         [&] {
             answerFile("SITE9.TBL");
             curve(MTDLG::INVARIANT)();
         },
         TYPENAMES::MAGNETOTELLURIC, 8},
        {"VOKRA .TEM", CMD::IMPORTVOKRA, [] { answerFile("ridge.TEM"); }, TYPENAMES::CENTRALLOOP, 8},
        {"USF", CMD::IMPORTUSF,
         [] {
             answerFile("tem.USF");
             answerDialog(DLG::INTEGER, DLG::OK);
         },
         TYPENAMES::FIXEDLOOP, 53},
    };
    int n = 0;
    for (const Import& c : imports) {
        SCOPED_TRACE(c.what);
        if (!S.LSAVED) answerDialog(DLG::SAVECHANGES, DLG::NO);
        answerFile("start.QVR");
        pick(CMD::OPEN);
        ASSERT_EQ(S.SNAME, fstr<24>("start"));
        ASSERT_GT(S.NSHIFT, 0);

        // The command first: the MaxMin kind dialog's answer is a message
        // that must come after it.
        EXPECT_TRUE(kt::pickMenuItem(0, c.command));
        c.answers();
        run();
        ASSERT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        ASSERT_EQ(S.STYPE, c.type);
        ASSERT_EQ(S.NPTS, c.points);
        // The .TEM file gives its own location; the others give none.
        EXPECT_EQ(S.XEAST, c.command == CMD::IMPORTVOKRA ? 4000.0f : 0.0f);
        EXPECT_EQ(S.YNORTH, c.command == CMD::IMPORTVOKRA ? 9000.0f : 0.0f);
        // Only the new readings' own masks: the EMI file flags its point 4.
        for (integer i = 1; i <= S.NPTS; ++i)
            for (integer j = 1; j <= S.NCOMP; ++j)
                EXPECT_EQ(bool(S.LMASK(i, j)), c.command == CMD::IMPORTEMI && i == 4) << i << "," << j;
        if (c.type != TYPENAMES::SCHLUMBERGER) {
            EXPECT_EQ(S.NSHIFT, 0);
        }
        const SOUNDING imported = S;

        const std::string name = "imported" + std::to_string(++n);
        answerFile(name);
        pick(CMD::SAVE);
        ASSERT_TRUE(S.LSAVED);
        answerFile(name + ".QVR");
        pick(CMD::OPEN);
        EXPECT_TRUE(messages().empty()) << messages().front();
        EXPECT_EQ(S.SNAME, fstr<24>(name));
        EXPECT_EQ(S.STYPE, imported.STYPE);
        EXPECT_EQ(S.NPTS, imported.NPTS);
        EXPECT_EQ(S.NSHIFT, imported.NSHIFT);
        EXPECT_EQ(*S.VOLTS, *imported.VOLTS);
        EXPECT_EQ(*S.TIME, *imported.TIME);
        kt::clearPrompts();
    }
}

}  // namespace
}  // namespace apptest
