/*
 * Reads back the kit's test log of prompts. Message boxes are picked out of it by kind, their
 * captions are checked and their icons reduced to one letter, and the log is cleared once a test
 * has taken what it saw.
 */
#include "tests/support/boxes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "kit/kit_dialogs.h"
#include "kit/kit_test.h"

namespace qvtest {

std::vector<std::string> message_texts() {
    std::vector<std::string> out;
    for (const kit::test::Prompt& p : kit::test::prompts())
        if (p.kind == kit::test::Prompt::MessageBox) out.push_back(p.text);
    return out;
}

void answer_boxes(int N) {
    for (int i = 0; i < N; ++i) kit::test::answerMessageBox(1);
}

std::vector<Shown> take_boxes(std::initializer_list<const char*> CAPTIONS) {
    std::vector<Shown> shown;
    for (const kit::test::Prompt& p : kit::test::prompts()) {
        if (p.kind != kit::test::Prompt::MessageBox) continue;
        // A caption outside CAPTIONS is a non-fatal failure of the running test, and the box is
        // still kept in the result.
        EXPECT_TRUE(std::find_if(CAPTIONS.begin(), CAPTIONS.end(), [&](const char* c) { return p.caption == c; }) !=
                    CAPTIONS.end())
            << "a box under \"" << p.caption << "\"";
        // Only the warning icon gives 'W'; any other icon gives 'I'.
        shown.push_back({p.icon == kit::IconWarning ? 'W' : 'I', p.text});
    }
    kit::test::reset();
    return shown;
}

std::string texts(const std::vector<Shown>& SHOWN) {
    std::string s;
    for (const Shown& m : SHOWN) s += std::string(1, m.kind) + ": " + m.text + "\n";
    return s;
}

}  // namespace qvtest
