// Whole sessions importing flat files that hold more than a sounding can: a
// file of one endless line and a file of more readings than a sounding
// holds are refused with a message that says why, the sounding on screen
// staying as it was; the first readings of the long file are read by
// stopping at the row the message names.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/shell.h"
#include "kit/kit_test.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/flat_dialog_ids.h"
#include "sounding/record_shape.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

namespace kt = kit::test;
using kt::answerDialog;
using kt::answerFile;
using kt::answerMessageBox;
using kt::chosen;
using kt::ticked;
using kt::typed;

// File > Import > ASCII Data File > DC Resistivity Data of FILE as a
// Schlumberger sounding with AB/2, MN and apparent resistivity in columns 1
// to 3, with MORE typed in the column dialog and BOXES messages answered.
void import_dc(const std::string& file, std::vector<kt::FieldEdit> more = {}, int boxes = 0) {
    answerDialog(DLG::DCKIND, DLG::OK, {chosen(DLG::SCHLUMBERGER), chosen(DLG::RHOAONLY)});
    answerFile(file);
    std::vector<kt::FieldEdit> edits = {typed(FLATDLG::SPACING, "1"), typed(FLATDLG::MN, "2"),
                                        typed(FLATDLG::RESIST, "3")};
    edits.insert(edits.end(), more.begin(), more.end());
    answerDialog(FLATDLG::RES, 1, edits);
    for (int i = 0; i < boxes; ++i) answerMessageBox(1);
}

TEST_F(Session, FlatFilesThatHoldMoreThanASoundingAreRefusedAndSaid) {
    install_fakes();
    start();
    // 5 MB of readings on one line, as a logger that lost its line ends
    // writes them.
    std::string endless;
    while (endless.size() < 5'000'000) endless += "10,1.5,58.0 ";
    std::ofstream(data / "endless.DAT", std::ios::binary) << endless;
    // One reading more than a sounding holds, under a title.
    {
        std::ofstream big(data / "big.DAT", std::ios::binary);
        big << "AB/2 MN RHOA\n";
        for (integer k = 1; k <= MAXPOINTS + 1; ++k) big << k << " 1.5 " << 50 + k % 7 << "\n";
    }
    run();
    expect_nothing_changes({
        {"one endless line", CMD::IMPORTDC, [] { import_dc("endless.DAT", {}, 1); }},
        {"more readings than a sounding holds", CMD::IMPORTDC, [] { import_dc("big.DAT", {}, 1); }},
    });
    const std::vector<std::string> said = messages();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0],
              "NO READINGS IN FILE: endless.DAT\r\nLINE 1: LONGER THAN 1048576 CHARACTERS: NOT READ");
    EXPECT_EQ(
        said[1],
        "MORE THAN 100000 READINGS IN FILE: big.DAT\r\nREADING 100001 IS ON LINE 100002; NO MORE CAN BE READ "
        "INTO ONE SOUNDING\r\nSTOP READING AT ROW 100001 TO READ THE FIRST 100000");

    // Stopping where the message says reads the first readings.
    kt::clearPrompts();
    import_dc("big.DAT", {ticked(FLATDLG::STOPROW, true), typed(FLATDLG::LASTROWSPIN, "100001")});
    pick(CMD::IMPORTDC);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(SHELL.S.NPTS, MAXPOINTS);
    EXPECT_EQ(SHELL.SM.NPTS, MAXPOINTS);
    EXPECT_FLOAT_EQ(SHELL.S.TIME(MAXPOINTS, 1), real(MAXPOINTS));
    EXPECT_EQ(title(), titled("big"));
    EXPECT_EQ(kit::test::statusBarText(1), "100000 Points");
}

}  // namespace
}  // namespace apptest
