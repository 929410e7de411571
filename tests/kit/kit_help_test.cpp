// The help window: a manual opened at its contents, its links, Back,
// Forward and Contents, and the pictures it could not find.
#include "kit/kit_help.h"

#include <QImage>

#include <gtest/gtest.h>

#include "kit/kit_app.h"
#include "kit/kit_test.h"
#include "tests/kit/temp_folder.h"

using namespace kit;

namespace {

const char* const MANUAL =
    "<html><head><title>Test Manual</title></head><body>\n"
    "<h1>Test Manual</h1><p>Introduction.</p>\n"
    "<h2><a name=\"contents\">Contents</a></h2>\n"
    "<ul><li><a href=\"#first\">First</a></li><li><a href=\"#second\">Second</a></li></ul>\n"
    "<h2><a name=\"first\">First</a></h2><p><img src=\"pictures/shown.png\"> Text of the first part.</p>\n"
    "<h2><a name=\"second\">Second</a></h2><p><img src=\"pictures/gone.png\"> Text of the second part.</p>\n"
    "</body></html>\n";

struct KitHelp : ::testing::Test {
    TempFolder tmp;
    std::string manual;
    void SetUp() override {
        manual = tmp.touch("manual.html", MANUAL);
        std::filesystem::create_directories(tmp.path / "pictures");
        QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString((tmp.path / "pictures/shown.png").string()));
    }
    void TearDown() override { test::reset(); }
};

TEST_F(KitHelp, OpensAtTheContentsAndFindsItsPictures) {
    EXPECT_FALSE(test::helpWindow().shown);
    WHelpFile(manual);
    const test::HelpView v = test::helpWindow();
    ASSERT_TRUE(v.shown);
    EXPECT_EQ(v.file, manual);
    EXPECT_EQ(v.anchor, "contents");
    EXPECT_EQ(v.title, "Test Manual");
    EXPECT_FALSE(v.back);
    EXPECT_FALSE(v.forward);
    EXPECT_NE(v.text.find("Text of the second part."), std::string::npos);
    EXPECT_EQ(v.missingPictures, std::vector<std::string>{"pictures/gone.png"});
}

TEST_F(KitHelp, BackForwardAndContents) {
    WHelpFile(manual);
    ASSERT_TRUE(test::helpFollow("#first"));
    ASSERT_TRUE(test::helpFollow("#second"));
    EXPECT_EQ(test::helpWindow().anchor, "second");
    EXPECT_FALSE(test::helpForward());
    ASSERT_TRUE(test::helpBack());
    EXPECT_EQ(test::helpWindow().anchor, "first");
    ASSERT_TRUE(test::helpBack());
    EXPECT_EQ(test::helpWindow().anchor, "contents");
    EXPECT_FALSE(test::helpWindow().back);
    ASSERT_TRUE(test::helpForward());
    EXPECT_EQ(test::helpWindow().anchor, "first");
    ASSERT_TRUE(test::helpContents());
    EXPECT_EQ(test::helpWindow().anchor, "contents");
    EXPECT_TRUE(test::helpWindow().back);
    // Opening the file again starts afresh at the contents.
    WHelpFile(manual);
    EXPECT_EQ(test::helpWindow().anchor, "contents");
    EXPECT_FALSE(test::helpWindow().back);
}

// Opening the manual again shows it as the file is now.
TEST_F(KitHelp, OpeningAgainReadsTheFileAgain) {
    WHelpFile(manual);
    std::string changed = MANUAL;
    changed.replace(changed.find("Text of the first part."), 23, "The first part, rewritten.");
    tmp.touch("manual.html", changed);
    WHelpFile(manual);
    const test::HelpView v = test::helpWindow();
    EXPECT_NE(v.text.find("The first part, rewritten."), std::string::npos);
    EXPECT_EQ(v.anchor, "contents");
}

// A manual without a contents anchor opens at its top.
TEST_F(KitHelp, WithoutContentsAnchorOpensAtTheTop) {
    const std::string plain = tmp.touch("plain.html", "<html><body><h1>Plain</h1><p>No parts.</p></body></html>");
    WHelpFile(plain);
    const test::HelpView v = test::helpWindow();
    ASSERT_TRUE(v.shown);
    EXPECT_EQ(v.anchor, "");
    EXPECT_EQ(v.title, "Help");
    EXPECT_TRUE(test::helpContents());
    EXPECT_EQ(test::helpWindow().anchor, "");
}

}  // namespace

// The window opens whole on the screen, also over a main window placed low
// on it, as large as it likes to be where the screen has room.
TEST_F(KitHelp, OpensWholeOnTheScreen) {
    const int W = KitScreenInfo(1), H = KitScreenInfo(2);
    ASSERT_GT(W, 0);
    ASSERT_GT(H, 0);
    for (const int y : {-1, H - 200}) {
        SCOPED_TRACE(y);
        WindowStyle main;
        main.x = 0;
        main.y = y;
        main.width = W / 2;
        main.height = H / 2;
        main.title = "Main";
        WindowOpen(main);
        WHelpFile(manual);
        const test::HelpView v = test::helpWindow();
        ASSERT_TRUE(v.shown);
        EXPECT_GE(v.x, 0);
        EXPECT_GE(v.y, 0);
        EXPECT_LE(v.x + v.width, W);
        EXPECT_LE(v.y + v.height, H - 32) << "room for the frame's title bar";
        EXPECT_GE(v.width, std::min(820, W - 16));
        test::reset();
    }
}
