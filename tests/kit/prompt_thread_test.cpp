// Modal prompts belong to the window's thread. Asked for on any other thread
// (a forward run side by side, say) a prompt fails the test, shows nothing,
// leaves the answers queued for the window's thread alone and ends as
// cancelled on the thread that asked.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "kit/draw.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_menu.h"
#include "kit/kit_queue.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "tests/kit/sample_resources.h"

using namespace kit;
using namespace samples;

namespace {

struct OffThreadCase {
    const char* prompt;
    std::function<void()> setUp;  // on the window's thread, before the answer is queued
    std::function<void()> queue;  // an answer that ends the prompt without changing anything
    std::function<void()> ask;
    int32_t infoCode;   // the KitDialogInfo code that says how it ended
    int32_t cancelled;  // and what it says on the thread that was refused (-1: nothing)
};

std::string g_name;  // the file selector's name, which a refused selector leaves as it was

const OffThreadCase kCases[] = {
    {"the message box \"Model Editor\"", [] {}, [] { test::answerMessageBox(2); },
     [] { WMessageBox(MbYesNo, IconQuestion, 1, "Replace the model?", "Model Editor"); }, 4, ExitNotShown},
    {"the file selector \"Open\"", [] {}, [] { test::cancelFile(); },
     [] { WSelectFile("QVSN Binary File|*.QVR|", SelectOpen, g_name, "Open"); }, 4, 2},
    {"a resource dialog",
     [] {
         registerNumberPrompt();
         WDialogLoad(kNumber);
     },
     [] { test::answerDialog(kNumber, 2); }, [] { WDialogShow(-1, -1, 0, DlgModal); }, 1, 2},
    {"the print dialog", [] {}, [] { test::cancelPrinter(); }, [] { WHardcopyOptions(); }, 4, 2},
    {"floating menu 30003", [] { openMainWithMenu(); }, [] { test::answerPopup(0); },
     [] { WMenuFloating(kLayerPopup, 5000, 2500); }, 4, -1},
};

void PrintTo(const OffThreadCase& c, std::ostream* os) { *os << c.prompt; }

class PromptOffTheWindowsThread : public ::testing::TestWithParam<OffThreadCase> {};

std::string caseName(const ::testing::TestParamInfo<OffThreadCase>& info) {
    std::string n;
    for (const char* c = info.param.prompt; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
    return n;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Prompts, PromptOffTheWindowsThread, ::testing::ValuesIn(kCases), caseName);

TEST_P(PromptOffTheWindowsThread, FailsShowsNothingAndEndsAsCancelledThere) {
    const OffThreadCase& c = GetParam();
    g_name = "SITE7.QVR";
    c.setUp();
    c.queue();
    test::clearPrompts();
    const int32_t before = KitDialogInfo(c.infoCode);
    const std::size_t messages = test::queuedMessages();
    int32_t there = -99;
    const auto askElsewhere = [&] {
        std::thread t([&] {
            c.ask();
            there = KitDialogInfo(c.infoCode);
        });
        t.join();
    };
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(askElsewhere(),
                                           std::string(c.prompt) + " asked for off the window's thread");

    EXPECT_TRUE(test::prompts().empty()) << "nothing is shown";
    EXPECT_EQ(test::pendingAnswers(), 1u) << "the answer stays for the window's thread";
    EXPECT_EQ(test::queuedMessages(), messages) << "no command is picked";
    if (c.cancelled >= 0) {
        EXPECT_EQ(there, c.cancelled);
    }
    EXPECT_EQ(KitDialogInfo(c.infoCode), before) << "the window's thread keeps its own exit codes";
    EXPECT_EQ(g_name, "SITE7.QVR");

    // The same prompt on the window's thread takes the answer.
    c.ask();
    EXPECT_EQ(test::pendingAnswers(), 0u);
    EXPECT_EQ(test::prompts().size(), 1u);
}
