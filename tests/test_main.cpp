#include <cstdlib>
#include <gtest/gtest.h>

#include "kit/kit_app.h"
#include "kit/kit_test.h"

namespace {

void reportKitFailure(const std::string& what) { ADD_FAILURE() << "kit: " << what; }

// Every test starts with a clean kit, and an answer queued for a prompt that
// never came is a failure of that test.
class KitTestListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { kit::test::reset(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (kit::test::pendingAnswers() > 0)
            ADD_FAILURE() << "kit: answers queued but never asked for: " << kit::test::describePendingAnswers();
        if (kit::test::pendingSteps() > 0)
            ADD_FAILURE() << "kit: " << kit::test::pendingSteps() << " scripted user steps never ran";
        kit::test::reset();
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    kit::test::enable(reportKitFailure);
    kit::KitInit("");
    ::testing::UnitTest::GetInstance()->listeners().Append(new KitTestListener);
    int rc = RUN_ALL_TESTS();
    kit::KitShutdown();
    return rc;
}
