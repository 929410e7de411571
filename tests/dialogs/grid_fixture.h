// What every test of the data-grid editors and the model editor shares: one
// fixture that starts each test from the program's resources and the
// editors' remembered state as at start (and leaves them so), the scripted
// user's read-backs, and the check of what an editor left in the record.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/data_editors.h"
#include "kit/draw_device.h"
#include "kit/kit_test.h"
#include "resources/dialog_ids.h"
#include "resources/grid_dialog_ids.h"
#include "resources/resources.h"
#include "tests/support/boxes.h"
#include "tests/support/records.h"
#include "tests/support/same.h"

namespace gridtest {

using namespace qv;
namespace kt = kit::test;
using kt::answerDialog;
using kt::answerFile;
using kt::answerMessageBox;
using kt::cancelFile;
using kt::cellText;
using kt::editCell;
using kt::editField;
using kt::fieldText;
using kt::pickCell;
using kt::pressButton;
using kt::Step;
using kt::whenIdle;
using qvtest::exact;
using qvtest::same_data;
using qvtest::same_model;
using qvtest::snapshot;

// The editors' remembered places, values and files (GRIDEDITORS,
// MODELEDITOR, MODDLGPOS, VIEW) and the TEM units as at the program's start,
// the MaxMin fixed values of a sounding at 1760 Hz, 100 m and 2 m, and the
// screen drawn on a recorder.
struct GridTest : ::testing::Test {
    kit::Recorder screen;
    void SetUp() override;
    void TearDown() override;

    // Runs EDIT on D while the user takes STEPS; IERR as it returned.
    static logical run(void (*EDIT)(SNDDATA& D, logical& IERR), SNDDATA& D, std::vector<Step> STEPS);
};

// The texts of the message boxes shown since the prompts were last cleared.
std::vector<std::string> messages();
// The text of the last prompt shown (a message box's message, a file
// selector's filter).
std::string lastPromptText();

// True when the cell is shown as the editor's current cell (white on blue).
bool highlighted(int32_t dialog, int32_t grid, int32_t column, int32_t row);

// The whole content of a file, empty when it cannot be read.
std::string fileText(const std::string& path);

}  // namespace gridtest
