// Pictures of a dialog and of the main window with its menu, toolbar and status
// bar, written beside the test program for a person to look at, and checked
// for the colours the program asked for.
#include "kit/draw.h"
#include "kit/kit_app.h"
#include "kit/kit_grid.h"
#include "kit/kit_menu.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "tests/kit/sample_resources.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>

using namespace kit;
using namespace samples;

namespace {

std::string outputFile(const std::string& name) {
    return (std::filesystem::path(KitCommandArg(0)).parent_path() / name).string();
}

// Whether a colour occurs in the rows top..bottom-1 of a picture.
bool hasColour(const test::Picture& img, int32_t rgb, int32_t top = 0, int32_t bottom = -1) {
    if (bottom < 0 || bottom > img.height) bottom = img.height;
    for (int32_t y = std::max(0, top); y < bottom; ++y)
        for (int32_t x = 0; x < img.width; ++x)
            if (img.at(x, y) == rgb) return true;
    return false;
}

constexpr int32_t kRed = 0xFF0000, kBlue = 0x0000FF;

}  // namespace

TEST(KitRender, ModelDialogWithItsGrid) {
    registerModelDialog();
    WDialogLoad(kModel);
    std::vector<int32_t> rows(1000);
    std::iota(rows.begin(), rows.end(), 1);
    WGridRows(kModelGrid, 1000);
    WGridPutInteger(kModelGrid, 1, rows.data(), 1000);
    const float rho[] = {15, 150, 15, 3.5f, 200, 15, 1000};
    const float thick[] = {1, 3.5f, 5, 10, 75, 200};
    const int32_t fix[] = {0, 1, 0, 0, 0, 0, 0};
    WGridPutReal(kModelGrid, 2, rho, 7);
    WGridPutCheckBox(kModelGrid, 3, fix, 7);
    WGridPutReal(kModelGrid, 4, thick, 6);
    std::vector<float> depth(6), elev(6);
    std::partial_sum(thick, thick + 6, depth.begin());
    for (std::size_t i = 0; i < 6; ++i) elev[i] = 100.0f - depth[i];
    WGridPutReal(kModelGrid, 5, depth.data(), 6);
    WGridPutReal(kModelGrid, 6, elev.data(), 6);
    WDialogPutReal(1032, 100.0f);
    WDialogPutReal(1042, 4.73f);
    WDialogPutString(1255, "(meters)  ");
    WDialogTitle("Resistivity Model");
    WGridSetCell(kModelGrid, 2, 3);
    WGridColourCell(kModelGrid, 2, 3, 0xFFFFFF, 0x0000FF);
    WDialogShow(-1, -1, 0, DlgSemiModeless);
    KitProcessEvents();
    std::string file = outputFile("kit_model_dialog.png");
    ASSERT_TRUE(test::renderDialog(kModel, file));
    test::Picture img = test::readPicture(file);
    EXPECT_GT(img.width, 600);
    EXPECT_GT(img.height, 300);
    EXPECT_TRUE(hasColour(img, kBlue)) << "the current cell's blue background";
}

TEST(KitRender, RadioGroupsInTheirBoxesAndATabbedDialog) {
    registerArrayDialog();
    WDialogLoad(kArrays);
    WDialogPutRadioButton(1009);
    ASSERT_TRUE(test::renderDialog(kArrays, outputFile("kit_array_dialog.png")));
    registerTabbedDialog();
    WDialogLoad(kTabbed);
    ASSERT_TRUE(test::renderDialog(kTabbed, outputFile("kit_tabbed_dialog.png")));
    EXPECT_GT(test::readPicture(outputFile("kit_tabbed_dialog.png")).width, 0);
}

TEST(KitRender, MainWindowWithMenuToolbarAndStatusBar) {
    openMainWithMenu(640, 360);
    WindowTitle("Tessaron 1-D Sounding Inversion [Default Data]");
    WMenuSetState(40012, MenuChecked, 1);
    WMenuSetState(40004, MenuEnabled, 0);
    KitStatusBarText(1, "22 Points");
    KitStatusBarText(2, "Schlumberger");
    KitStatusBarText(3, "7 Layers");
    KitStatusBarText(4, "Default Data");
    KitStatusBarText(5, "RMS 4.73 %");
    KitProcessEvents();
    std::string file = outputFile("kit_main_window.png");
    ASSERT_TRUE(test::renderWindow(0, file));
    test::Picture img = test::readPicture(file);
    ASSERT_GT(img.height, 0);
    // The toolbar lies above the drawing area and shows the icons as drawn.
    int32_t above = img.height - KitWindowInfo(2);
    EXPECT_TRUE(hasColour(img, kRed, 0, above)) << "the Forward button's red";
    EXPECT_TRUE(hasColour(img, kBlue, 0, above)) << "the New Sounding button's blue";
}

// A dialog's drawing area takes what the program draws while it is
// selected; the main window's canvas keeps its own picture, and drawing goes
// back to it when asked, or when the dialog is gone.
TEST(KitRender, DrawingAreaOfADialogTakesTheDrawingMeantForIt) {
    openMainWithMenu(640, 360);
    KitWindowSelect(0);
    KitPlotUnits(0, 0, 10, 8);
    KitRectangleOp(-1);
    DialogResource d;
    d.id = 903;
    d.caption = "Choose MT Rotation";
    d.controls = {KitControl(1147, CtlDrawing, "", 10, 10, 200, 160),
                  KitControl(1144, CtlRadio, "xy Rotation", 220, 10),
                  KitControl(1, CtlPushButton, "OK", 220, 150)};
    KitRegisterDialog(d);
    WDialogLoad(903);
    EXPECT_EQ(test::layoutProblems(903), std::vector<std::string>{});
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(WDialogSelectDrawing(1144)), "is a radio button");

    ASSERT_TRUE(WDialogSelectDrawing(1147));
    KitPlotUnits(0, 0, 10, 8);
    KitColourRGB(KitRGB(0, 0, 255));
    KitRectangleOp(2.5f, 2, 7.5f, 6, 1);
    std::string file = outputFile("kit_drawing_area.png");
    ASSERT_TRUE(test::renderDialog(903, file));
    test::Picture img = test::readPicture(file);
    ASSERT_GT(img.width, 200);
    // The middle of the area is blue, its corner white, whatever the frame adds.
    int32_t blue = 0;
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) blue += img.at(x, y) == kBlue;
    EXPECT_GT(blue, 90 * 70);
    EXPECT_LT(blue, 110 * 90);

    // The main window's drawing area saw none of it (its toolbar has blue of
    // its own); selected again, it is drawn into.
    std::string main = outputFile("kit_drawing_area_main.png");
    ASSERT_TRUE(test::renderWindow(0, main));
    test::Picture window = test::readPicture(main);
    const int32_t client = window.height - KitWindowInfo(2);
    EXPECT_FALSE(hasColour(window, kBlue, client));
    KitWindowSelect(0);
    KitColourRGB(KitRGB(255, 0, 0));
    KitRectangleOp(0, 0, 10, 8, 1);
    ASSERT_TRUE(test::renderDialog(903, file));
    EXPECT_FALSE(hasColour(test::readPicture(file), kRed));

    // Unloaded with its area selected, the dialog hands drawing back.
    ASSERT_TRUE(WDialogSelectDrawing(1147));
    WDialogUnload(903);
    KitColourRGB(KitRGB(0, 0, 255));
    KitRectangleOp(0, 0, 10, 8, 1);
    ASSERT_TRUE(test::renderWindow(0, main));
    EXPECT_TRUE(hasColour(test::readPicture(main), kBlue, client));
}
