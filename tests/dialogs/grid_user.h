// What the grid-editor tests share: the scripted user's actions and
// read-backs, and the facts they check after a step.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "dialogs/data_editors.h"
#include "kit/draw.h"
#include "kit/kit_test.h"
#include "resources/dialog_ids.h"
#include "resources/grid_dialog_ids.h"
#include "resources/resources.h"

namespace gridtest {

using kit::test::answerDialog;
using kit::test::answerFile;
using kit::test::answerMessageBox;
using kit::test::cancelFile;
using kit::test::cellText;
using kit::test::editCell;
using kit::test::editField;
using kit::test::fieldText;
using kit::test::pickCell;
using kit::test::pressButton;
using kit::test::whenIdle;

// The whole content of a file, empty when it cannot be read.
inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True when the cell is shown as the editor's current cell (white on blue).
inline bool highlighted(int32_t dialog, int32_t grid, int32_t column, int32_t row) {
    int32_t text = 0, back = 0;
    kit::test::cellColours(dialog, grid, column, row, text, back);
    return text == kit::KitRGB(255, 255, 255) && back == kit::KitRGB(0, 0, 255);
}

// The text of the last prompt shown (a message box's message).
inline std::string lastPromptText() {
    const auto& p = kit::test::prompts();
    return p.empty() ? std::string() : p.back().text;
}

}  // namespace gridtest
