/*
 * Runs the fixture that every grid-editor test shares and the scripted user's read-backs. SetUp
 * registers the resources, resets the editors' remembered state and sends drawing to the fixture's
 * recorder. TearDown detaches the recorder and resets again, so no test sees state left by
 * another. run queues the steps before calling the editor.
 */
#include "tests/dialogs/grid_fixture.h"

#include <fstream>
#include <iterator>

#include "dialogs/dialog_settings.h"
#include "dialogs/model_editor.h"
#include "dialogs/new_sounding.h"
#include "graphics/view_settings.h"
#include "kit/draw.h"

namespace gridtest {

namespace {

void reset() {
    GRIDEDITORS.reset();
    MODELEDITOR.reset();
    MODDLGPOS.reset();
    VIEW.reset();
}

}  // namespace

void GridTest::SetUp() {
    REGISTERRESOURCES();
    reset();
    kit::DrawScreenDevice(&screen);
}

void GridTest::TearDown() {
    // The recorder is a member of the fixture, so it is detached before the fixture goes away.
    kit::DrawScreenDevice(nullptr);
    reset();
}

logical GridTest::run(void (*EDIT)(SNDDATA& D, logical& IERR), SNDDATA& D, std::vector<Step> STEPS) {
    kt::whenIdle(std::move(STEPS));
    logical IERR = false;
    EDIT(D, IERR);
    return IERR;
}

std::vector<std::string> messages() { return qvtest::message_texts(); }

std::string lastPromptText() {
    const auto& p = kt::prompts();
    return p.empty() ? std::string() : p.back().text;
}

bool highlighted(int32_t dialog, int32_t grid, int32_t column, int32_t row) {
    int32_t text = 0, back = 0;
    kt::cellColours(dialog, grid, column, row, text, back);
    // Only white text on a blue background counts; any other pair of colours means the cell is not
    // current.
    return text == kit::KitRGB(255, 255, 255) && back == kit::KitRGB(0, 0, 255);
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace gridtest
