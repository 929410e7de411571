// A sounding whose readings lack a value the forward routine needs (a coil
// spacing left at 0, a spacing of 0 in a file): it opens, every command that
// would compute it names the value once and changes nothing, and Edit > Data
// will not take it back until the value is typed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/shell.h"
#include "kit/kit_test.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/grid_dialog_ids.h"
#include "tests/app/kinds.h"
#include "tests/app/session.h"
#include "tests/support/qvr_file.h"
#include "tests/support/same.h"

namespace {

using namespace apptest;
using namespace qv::GRIDDLG;
namespace kt = kit::test;

struct ReadingValues : Session {
    // S, with its smooth twin a copy of it, written to the file NAME.QVR and
    // opened with File > Open.
    void open_as_file(const SOUNDING& S, const std::string& name) {
        qvtest::Plot file;
        file.S = S;
        file.SM = S;
        file.unshare();
        ASSERT_TRUE(qvtest::write_qvr(file, (data / (name + ".QVR")).string()));
        kt::clearPrompts();
        if (!SHELL.S.LSAVED) kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
        kt::answerFile(name + ".QVR");
        pick(CMD::OPEN);
        ASSERT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        ASSERT_EQ(SHELL.S.NPTS, S.NPTS);
        ASSERT_EQ(SHELL.S.TIME(1, 2), S.TIME(1, 2));
    }
    // The sounding of kind WHAT, changed by CHANGE, opened from a file.
    void open_lacking(const std::string& what, const std::function<void(SOUNDING&)>& change) {
        SOUNDING S = kind(what);
        change(S);
        open_as_file(S, "lacking");
    }
};

// Each command that computes the sounding says what it lacks in one box and
// leaves the sounding and its smooth twin as they were.
void expect_named_by_every_command(Session& session, const std::string& text) {
    const SOUNDING before = qvtest::snapshot(SHELL.S);
    const SOUNDING smbefore = qvtest::snapshot(SHELL.SM);
    for (integer command : {CMD::FORWARD, CMD::ITERATE, CMD::MULTIPLE, CMD::ESTSMOOTH}) {
        SCOPED_TRACE(command);
        kt::clearPrompts();
        kt::answerMessageBox(1);
        session.pick(command);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        EXPECT_EQ(messages(), std::vector<std::string>{text});
        EXPECT_TRUE(qvtest::same_sounding(SHELL.S, before, qvtest::exact));
        EXPECT_TRUE(qvtest::same_sounding(SHELL.SM, smbefore, qvtest::exact));
    }
}

TEST_F(ReadingValues, AValueLeftAt0IsNamedOnceByEveryCommandThatComputes) {
    struct Case {
        const char* kind;
        std::function<void(SOUNDING&)> change;
        std::string text;
    };
    const Case cases[] = {
        // What the kind dialog holds when no spacing is typed: the
        // synthetics were 0 and the fit 12.60 % RMS, which iterations did
        // not change.
        {"MaxMin",
         [](SOUNDING& S) {
             for (integer i = 1; i <= S.NPTS; ++i) S.TIME(i, 2) = 0;
         },
         "The coil spacing must be greater than 0: type it in the Spacing field of Edit > Data"},
        // The synthetics were 1e20 and the fit 1e+10 %.
        {"EMConductivity",
         [](SOUNDING& S) {
             for (integer i = 1; i <= S.NPTS; ++i) S.TIME(i, 2) = 0;
         },
         "The coil spacing of every point must be greater than 0: type it in the Spacing column of Edit > Data"},
        {"EMConductivity", [](SOUNDING& S) { S.TIME(4, 1) = 0; }, "Point 4: the frequency must be greater than 0"},
        {"Schlumberger", [](SOUNDING& S) { S.TIME(3, 1) = 0; }, "Point 3: AB/2 must be greater than 0"},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        open_lacking(c.kind, c.change);
        EXPECT_TRUE(messages().empty()) << "the file opens without a word";
        expect_named_by_every_command(*this, c.text);
    }
}

// The spacing typed where the message says: Edit > Data refuses the 0 it
// shows, takes 100, and the sounding computes.
TEST_F(ReadingValues, AMaxMinSpacingTypedInEditDataMakesItComputable) {
    start();
    SOUNDING S = kind("MaxMin");
    for (integer i = 1; i <= S.NPTS; ++i) S.TIME(i, 2) = 0;
    open_as_file(S, "nospacing");
    const SOUNDING before = qvtest::snapshot(SHELL.S);

    kt::clearPrompts();
    kt::answerMessageBox(1);
    kt::whenIdle({[] {
                      ASSERT_TRUE(kt::dialogShown(MAXMIN));
                      EXPECT_EQ(kt::fieldText(MAXMIN, FIXED1LABEL), "Spacing:");
                      EXPECT_EQ(kt::fieldText(MAXMIN, FIXED1), "0.0");
                      kt::pressButton(MAXMIN, OK);
                  },
                  [&] {
                      ASSERT_TRUE(kt::dialogShown(MAXMIN));
                      EXPECT_EQ(messages(), std::vector<std::string>{"Spacing must be greater than 0"});
                      EXPECT_TRUE(qvtest::same_sounding(SHELL.S, before, qvtest::exact));
                      kt::editField(MAXMIN, FIXED1, "100");
                      kt::pressButton(MAXMIN, OK);
                  }});
    pick(CMD::EDITDATA);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    for (integer i = 1; i <= SHELL.S.NPTS; ++i) ASSERT_EQ(SHELL.S.TIME(i, 2), 100.0f) << i;

    kt::clearPrompts();
    pick(CMD::FORWARD);
    EXPECT_TRUE(messages().empty());
    ASSERT_TRUE(SHELL.S.LSYNTH);
    EXPECT_LT(SHELL.S.RMSPCT, 1e9f);
    EXPECT_NE(SHELL.S.SVOLT(1, 1), 0.0f);
}

// An edit of the model that computes it at once (a layer split or deleted
// from the layer popup) names the reading it cannot compute, once, and the
// model stays the user's edit, without synthetics.
TEST_F(ReadingValues, ALayerSplitOrDeletedNamesTheValueLeftAt0) {
    struct Case {
        const char* kind;
        std::function<void(SOUNDING&)> change;
        integer command;
        integer layers;  // the layers the command adds
        std::string text;
    };
    const auto nospacing = [](SOUNDING& S) {
        for (integer i = 1; i <= S.NPTS; ++i) S.TIME(i, 2) = 0;
    };
    const Case cases[] = {
        {"MaxMin", nospacing, CMD::SPLITLAYER, 1,
         "The coil spacing must be greater than 0: type it in the Spacing field of Edit > Data"},
        {"EMConductivity", nospacing, CMD::DELETELAYER, -1,
         "The coil spacing of every point must be greater than 0: type it in the Spacing column of Edit > Data"},
        {"Schlumberger", [](SOUNDING& S) { S.TIME(3, 1) = 0; }, CMD::SPLITLAYER, 1,
         "Point 3: AB/2 must be greater than 0"},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        open_lacking(c.kind, c.change);
        const integer layers = SHELL.S.M.NLAYER;
        ASSERT_GE(layers, 2);
        kt::clearPrompts();
        kt::answerMessageBox(1);
        MOUSE.POPUPLAYER = 1;
        DOCOMMAND(c.command);
        run();
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        EXPECT_EQ(messages(), std::vector<std::string>{c.text});
        EXPECT_EQ(SHELL.S.M.NLAYER, layers + c.layers);
        EXPECT_FALSE(SHELL.S.LSYNTH);
    }
}

}  // namespace
