// Whole QVSN sessions driven headless through the kit's test hooks: a fresh
// program folder (for the settings file) and data folder (current at start),
// the program started, commands and mouse messages queued, the loop run until
// the queue is empty, and the editors and plots that other parts of the
// program provide stood in for by small recording fakes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/services.h"
#include "app/settings.h"
#include "app/shell.h"
#include "kit/kit_queue.h"
#include "kit/kit_test.h"
#include "kitbase/kit_files.h"
#include "lib/debug_log.h"
#include "resources/dialog_ids.h"
#include "tests/kit/temp_folder.h"
#include "tests/support/boxes.h"
#include "tests/support/same.h"

namespace apptest {

using namespace qv;
namespace fs = std::filesystem;
// The kit's test hooks, and what a session answers the prompts of an
// import or export with.
namespace kt = kit::test;
using kt::answerDialog;
using kt::answerFile;
using kt::answerMessageBox;
using kt::typed;

// What the fakes saw.
struct Calls {
    int refresh = 0, datarescale = 0, modelrescale = 0;
    int rubbermodel = 0, forward = 0, showpoint = 0, viewdlg = 0, editor = 0, modeledit = 0, remake = 0;
    std::vector<integer> insertdelete;
    std::vector<std::pair<integer, integer>> rubberpos;
    integer showpoint_point = 0, showpoint_curve = 0;
    // What the fakes answer.
    bool editor_cancels = false;
    bool modeledit_cancels = false;
    integer editor_points = 5;
    // NEARMODEL: the element and panel found within the box x0..x1, y0..y1
    // (kit units); 0 elsewhere.
    integer near_element = 0, near_panel = 1;
    integer near_x0 = 0, near_x1 = -1, near_y0 = 0, near_y1 = -1;
    // TESTPOINT1D: the point and curve it reports.
    integer hit_point = 0, hit_curve = 0;
};
Calls& calls();

// Installs recording fakes for the drawing, the editors, the model refit and
// the model editor (the forward routines stay the program's own unless
// fake_forward is set).
void install_fakes(bool fake_forward = true);

// Frames laid out as the plots lay them out: logarithmic data panel 1 at
// (1.25, 1.25) over 0.1..1000 by 1..1000, data panel 2 below it, model
// panels to the right from x 7.25.
void lay_out_frames();

std::string slurp(const fs::path& p);

// The texts of the message boxes shown since the prompts were last cleared.
std::vector<std::string> messages();

// The sounding as it stands, to compare with later: its data part, model,
// flags, the frames, the title and the toolbar.
struct Snapshot {
    SOUNDING S;
    GNFRAME2 DF, MF;
    std::string title;
    bool saved;
    std::vector<integer> toolbar;
    explicit Snapshot(const std::string& t);
    // Everything is as it was, the title NOW included.
    void expect_unchanged(const std::string& now) const;
};

struct Session : ::testing::Test {
    TempFolder tmp;
    fs::path program, config, data;

    void SetUp() override;
    void TearDown() override;

    // Starts the program (as after a fresh install, or with the settings
    // left by an earlier session in the same folders).
    void start();
    // A command picked with the answers its prompts get.
    struct Attempt {
        const char* what;
        integer command;
        std::function<void()> answers;
    };
    // Picks each command with its answers, and after each expects every
    // answer taken, the sounding as it was when this was called (the title
    // and saved flag included) and nothing redrawn.
    void expect_nothing_changes(const std::vector<Attempt>& ATTEMPTS);

    // Handles every queued message, then refreshes the title as the next
    // pass of the loop would.
    void run();
    // Picks a command as the user does and runs the loop.
    void pick(integer id);
    // Queues a mouse message for the main window (kit units, time in ms).
    void mouse(integer type, integer button, integer x, integer y, integer time);
    // Simulates an exit and a new start of the program in the same folders;
    // ANSWERS queues the answers of the start-up's prompts.
    void restart(const std::function<void()>& ANSWERS = {});

    std::string title() const { return kit::test::windowTitle(0); }
    // The title the main window shows for a sounding of that name.
    static std::string titled(const std::string& name) {
        return "Tessaron 1-D Sounding Inversion [" + name + "]";
    }
    std::string dbg() const { return slurp(data / "QVSN.dbg"); }
};

// The MaxMin kind dialog, which runs a loop of its own, left with OK at its
// first wait, 10 typed in both fixed fields: a coil spacing and a frequency
// it takes, whichever the sounding varies.
inline void answerMaxMinKind() {
    kit::test::whenIdle({[] {
        kit::test::editField(DLG::MAXMINKIND, DLG::FIXED1, "10");
        kit::test::editField(DLG::MAXMINKIND, DLG::FIXED2, "10");
        kit::test::pressButton(DLG::MAXMINKIND, DLG::OK);
    }});
}

}  // namespace apptest
