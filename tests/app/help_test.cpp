// The Help menu: the manual beside the program opened in the help window, the
// message naming it when it is missing, the manual's account of every menu
// command, and the About box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

#include "app/view_commands.h"
#include "kit/kit_help.h"
#include "kit/kit_resdialog.h"
#include "forward/error_weights.h"
#include "resources/command_ids.h"
#include "resources/resources.h"
#include "resources/view_dialog_ids.h"
#include "tests/app/kinds.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

namespace kt = kit::test;
using Help = Session;

// The manual as the build installs it beside the program.
const fs::path MANUAL = fs::path(QV_PROGRAM_DIR) / "qvsn-help.html";

void install_manual(const fs::path& program) {
    fs::copy_file(MANUAL, program / "qvsn-help.html");
    fs::copy(MANUAL.parent_path() / "qvsn-help", program / "qvsn-help", fs::copy_options::recursive);
}

TEST_F(Help, ContentsOpensTheManualBesideTheProgramAtItsContents) {
    install_manual(program);
    start();
    EXPECT_EQ(HELPFILE(), (program / "qvsn-help.html").string());
    pick(CMD::CONTENTS);
    kt::HelpView v = kt::helpWindow();
    ASSERT_TRUE(v.shown);
    EXPECT_EQ(fs::path(v.file), program / "qvsn-help.html");
    EXPECT_EQ(v.anchor, "contents");
    EXPECT_EQ(v.title, "QVSN Help");
    EXPECT_FALSE(v.back);
    EXPECT_FALSE(v.forward);
    // Every picture the manual shows is installed with it.
    EXPECT_TRUE(v.missingPictures.empty());
    for (const std::string& p : v.missingPictures) ADD_FAILURE() << "picture not found: " << p;

    // A link of the contents, then back and forward again.
    ASSERT_TRUE(kt::helpFollow("#view"));
    EXPECT_EQ(kt::helpWindow().anchor, "view");
    ASSERT_TRUE(kt::helpBack());
    EXPECT_EQ(kt::helpWindow().anchor, "contents");
    EXPECT_TRUE(kt::helpWindow().forward);
    ASSERT_TRUE(kt::helpForward());
    EXPECT_EQ(kt::helpWindow().anchor, "view");
    ASSERT_TRUE(kt::helpContents());
    EXPECT_EQ(kt::helpWindow().anchor, "contents");

    // The toolbar's Help button opens the same window.
    ASSERT_TRUE(kt::helpFollow("#files"));
    EXPECT_TRUE(kt::pressToolbarButton(0, CMD::CONTENTS));
    run();
    EXPECT_EQ(kt::helpWindow().anchor, "contents");
    EXPECT_TRUE(kt::prompts().empty());
}

TEST_F(Help, AMissingManualIsNamed) {
    start();
    kt::answerMessageBox(1);
    pick(CMD::CONTENTS);
    ASSERT_EQ(kt::prompts().size(), 1u);
    EXPECT_EQ(kt::prompts()[0].text, "HELP FILE NOT FOUND:\r\n" + (program / "qvsn-help.html").string());
    EXPECT_FALSE(kt::helpWindow().shown);
}

// The manual keeps up with the program: every entry of every menu, as the
// user reads it, is described in it.
TEST_F(Help, TheManualNamesEveryMenuEntry) {
    const std::string manual = slurp(MANUAL);
    ASSERT_FALSE(manual.empty()) << MANUAL;
    std::set<std::string> captions;
    for (integer menu : {RES::MAINMENU, RES::IMPORTMENU, RES::LAYERMENU, RES::NEWMENU, RES::POINTMENU})
        for (std::string c : MENUCAPTIONS(menu)) {
            std::erase(c, '&');
            captions.insert(c);
        }
    EXPECT_GT(captions.size(), 80u);
    for (const std::string& c : captions) EXPECT_NE(manual.find(c), std::string::npos) << "not in the manual: " << c;
}

// The manual gives the formula by which an MT phase's error bar weighs it,
// and the fit weighs it so: a table of phases and error bars (the floor of
// 0.573 degrees aside), the manual's example among them. The manual's words
// had read as log10(1 + e / (|phase| + 45)), which is not what the fit does.
TEST_F(Help, TheManualGivesTheFormulaOfAnMtPhasesWeight) {
    std::string manual;
    for (char c : slurp(MANUAL))
        if (!(std::isspace(static_cast<unsigned char>(c)) && !manual.empty() && manual.back() == ' '))
            manual += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
    EXPECT_NE(manual.find("an error bar of e degrees on a phase of |phase| degrees counts as e / ((|phase| + 45) "
                          "&times; ln&nbsp;10) decades"),
              std::string::npos);
    EXPECT_NE(manual.find("1 degree on a phase of 45 degrees counts as 0.00483 decades"), std::string::npos);

    const struct {
        real phase, error;
    } cases[] = {{45, 1}, {10, 3}, {-30, 2}, {80, 12}};
    SOUNDING S = kind("MT");
    ASSERT_GE(S.NPTS, integer(std::size(cases)));
    S.LERRBAR = true;
    S.LMASKON = false;
    for (integer i = 1; i <= S.NPTS; ++i) S.UVOLTS(i, 1) = S.UVOLTS(i, 2) = 0;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        S.VOLTS(integer(k + 1), 2) = cases[k].phase;
        S.UVOLTS(integer(k + 1), 2) = cases[k].error;
    }
    Array1<real> sigma;
    ASSERT_TRUE(READINGSIGMAS(S, sigma));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        const double manuals = cases[k].error / ((std::fabs(cases[k].phase) + 45) * std::log(10.0));
        EXPECT_NEAR(sigma(S.NPTS + integer(k + 1)), manuals, 1e-6 * manuals);
    }
    EXPECT_NEAR(sigma(S.NPTS + 1), 0.00483, 0.000005);
}

TEST_F(Help, AboutShowsTheProgramsTexts) {
    start();
    kt::answerDialog(VIEWDLG::ABOUT, 1);
    pick(CMD::ABOUT);
    ASSERT_EQ(kt::prompts().size(), 1u);
    EXPECT_EQ(kt::prompts()[0].caption, "About QVSN");
    EXPECT_FALSE(kt::dialogLoaded(VIEWDLG::ABOUT));

    kit::WDialogLoad(VIEWDLG::ABOUT);
    EXPECT_TRUE(kt::layoutProblems(VIEWDLG::ABOUT).empty());
    const fs::path png = fs::temp_directory_path() / "qvsn-about.png";
    EXPECT_TRUE(kt::renderDialog(VIEWDLG::ABOUT, png.string()));
    std::cout << "About: " << png.string() << "\n";
    kit::WDialogUnload(VIEWDLG::ABOUT);
}

}  // namespace
}  // namespace apptest
