// Dialogs, menus and a toolbar shaped like the program's own, for the kit's
// tests. Registering them again replaces them with the same descriptions.
#pragma once

#include <string>
#include <vector>

#include "kit/kit_app.h"
#include "kit/kit_menu.h"
#include "kit/kit_resdialog.h"

namespace samples {

using namespace kit;

// Builds a radio button through KitControl and then sets its group and its initial checked state,
// which KitControl's arguments do not carry; buttons with the same group number belong together.
inline DialogControl radio(int32_t id, std::string label, int32_t group, int32_t x, int32_t y, bool on = false) {
    DialogControl c = KitControl(id, CtlRadio, std::move(label), x, y);
    c.group = group;
    c.checked = on;
    return c;
}

// A grid column with its header, its cell kind and an optional min and max; a column that passes
// no range keeps min and max at 0.
inline GridColumn col(std::string header, int32_t kind, double min = 0, double max = 0) {
    GridColumn c;
    c.header = std::move(header);
    c.kind = kind;
    c.min = min;
    c.max = max;
    return c;
}

// A number prompt: text, one real field, OK and Cancel.
constexpr int32_t kNumber = 118;
inline void registerNumberPrompt() {
    DialogResource d;
    d.id = kNumber;
    d.caption = "Get Floating Point Number";
    // The label is 260 by 20 and the real field 140 wide; OK and Cancel pass only a position, as
    // does every control here given without a size.
    d.controls = {KitControl(1117, CtlLabel, "Value:", 10, 10, 260, 20),
                  KitControl(1062, CtlReal, "0.0000", 10, 36, 140),
                  KitControl(1, CtlPushButton, "OK", 10, 70),
                  KitControl(2, CtlPushButton, "Cancel", 110, 70)};
    KitRegisterDialog(d);
}

// Two radio groups, as the new-sounding dialogs have them.
constexpr int32_t kArrays = 103;
// Groups 1 and 2 each start with one button on (Wenner, Apparent Resistivity Only), while group 3
// starts with neither Loose A nor Loose B on, so tests can see a group with nothing set.
inline void registerArrayDialog() {
    DialogResource d;
    d.id = kArrays;
    d.caption = "New Sounding Parameters";
    // Both group boxes share id 0, like the other labels and boxes in these samples that no test
    // addresses by id.
    d.controls = {KitControl(0, CtlGroupBox, "Array Type", 8, 4, 220, 150),
                  radio(1008, "Wenner Array", 1, 18, 24, true),
                  radio(1009, "Schlumberger Array", 1, 18, 48),
                  radio(1010, "Dipole-Dipole Array", 1, 18, 72),
                  radio(1011, "Pole-Dipole Array", 1, 18, 96),
                  radio(1012, "Pole-Pole Array", 1, 18, 120),
                  KitControl(0, CtlGroupBox, "Type of Data", 236, 4, 220, 80),
                  radio(1022, "Apparent Resistivity Only", 2, 246, 24, true),
                  radio(1023, "Voltage and Current Data", 2, 246, 48),
                  radio(1030, "Loose A", 3, 246, 100),
                  radio(1031, "Loose B", 3, 246, 124),
                  KitControl(1, CtlPushButton, "OK", 246, 160),
                  KitControl(2, CtlPushButton, "Cancel", 346, 160)};
    KitRegisterDialog(d);
}

// A modeless progress dialog with a Cancel button.
constexpr int32_t kProgress = 106;
inline void registerProgressDialog() {
    DialogResource d;
    d.id = kProgress;
    d.caption = "Inversion Progress";
    // The bar is built first and then placed second in the list, between the label 1071 and
    // Cancel.
    DialogControl bar = KitControl(1050, CtlProgressBar, "", 10, 40, 260, 22);
    d.controls = {KitControl(1071, CtlLabel, "Calculating Partial Derivatives...", 10, 10, 260, 20), bar,
                  KitControl(2, CtlPushButton, "Cancel", 100, 74)};
    KitRegisterDialog(d);
}

// A model editor: header fields, a check box, a grid of seven columns and
// the buttons of its own loop.
constexpr int32_t kModel = 101;
// The grid's id is exported so that tests can reach the grid control without repeating 1006.
constexpr int32_t kModelGrid = 1006;
inline void registerModelDialog() {
    DialogResource d;
    d.id = kModel;
    d.caption = "Resistivty Model";
    DialogControl grid = KitControl(kModelGrid, CtlGrid, "", 10, 10, 470, 300);
    // The grid offers 1000 rows, while its seven columns below pair a fix check box with Rho and
    // another with Elev.
    grid.rows = 1000;
    grid.columns = {col("#", CellInteger),  col("Rho", CellReal),   col("Fix?", CellCheckBox),
                    col("Thick", CellReal), col("Depth", CellReal), col("Elev", CellReal),
                    col("Fix?", CellCheckBox)};
    DialogControl elev = KitControl(1032, CtlReal, "0.0", 600, 10, 90);
    // The format text is stored on the field exactly as given.
    elev.format = "(F10.1)";
    DialogControl cancel = KitControl(2, CtlPushButton, "Cancel", 600, 282);
    d.controls = {grid,
                  KitControl(0, CtlLabel, "Surface Elevation:", 490, 14),
                  elev,
                  KitControl(0, CtlLabel, "Fitting Error:", 490, 44),
                  KitControl(1042, CtlReal, "0.0", 600, 40, 90),
                  KitControl(0, CtlLabel, "Units:", 490, 74),
                  KitControl(1255, CtlLabel, "", 600, 74, 90),
                  KitControl(1072, CtlCheckBox, "Use Depth Instead of Thickness", 490, 100),
                  KitControl(0, CtlLabel, "Column Math:", 490, 132),
                  KitControl(1019, CtlPushButton, "Add To", 490, 152),
                  KitControl(1020, CtlPushButton, "Multiply By", 600, 152),
                  KitControl(1037, CtlPushButton, "Insert Cell", 490, 186),
                  KitControl(1038, CtlPushButton, "Delete Cell", 600, 186),
                  KitControl(1039, CtlPushButton, "Insert Row", 490, 216),
                  KitControl(1040, CtlPushButton, "Delete Row", 600, 216),
                  KitControl(40005, CtlPushButton, "Forward", 10, 320),
                  KitControl(40010, CtlPushButton, "One Iteration", 110, 320),
                  KitControl(40011, CtlPushButton, "More Iterations", 230, 320),
                  KitControl(1, CtlPushButton, "OK", 490, 282),
                  cancel};
    KitRegisterDialog(d);
}

// A grid built from template columns: a sweep's time, voltage and mask, with a
// range on the voltage column.
constexpr int32_t kTimes = 158;
constexpr int32_t kTimeGrid = 1235;
inline void registerTimeDialog() {
    DialogResource d;
    d.id = kTimes;
    d.caption = "TEM Time/Voltage Entry/Edit";
    DialogControl grid = KitControl(kTimeGrid, CtlGrid, "", 10, 10, 400, 240);
    // Only the voltage column has a range, 1.0e-4 to 1.0e7; No., T Sw 1 and Mask keep the 0 and 0
    // that col gives by default.
    grid.rows = 200;
    grid.columns = {col("No.", CellInteger), col("T Sw 1", CellReal), col("V Sw 1", CellReal, 1.0e-4, 1.0e7),
                    col("Mask", CellCheckBox)};
    d.controls = {grid, KitControl(1, CtlPushButton, "OK", 10, 260),
                  KitControl(2, CtlPushButton, "Cancel", 110, 260)};
    KitRegisterDialog(d);
}

// A tabbed dialog whose pages share a field id.
constexpr int32_t kTabbed = 164;
inline void registerTabbedDialog() {
    DialogResource depth;
    // The two page dialogs, 166 and 124, are registered before dialog 164, whose tab control lists
    // them as its pages.
    depth.id = 166;
    depth.caption = "Depth";
    DialogControl divisions = KitControl(1204, CtlInteger, "1", 120, 40, 70);
    // The divisions field accepts integers from 1 to 500 and starts at 1.
    divisions.min = 1;
    divisions.max = 500;
    depth.controls = {KitControl(0, CtlLabel, "Depth Axis Label (40 chars):", 10, 10),
                      KitControl(1087, CtlString, "Depth (m)", 200, 8, 200),
                      KitControl(0, CtlLabel, "Axis has", 10, 42), divisions,
                      KitControl(1163, CtlString, "depth minor", 10, 74, 120)};
    KitRegisterDialog(depth);
    DialogResource rho;
    rho.id = 124;
    rho.caption = "Resistivity";
    // Field 1163 appears on this page and on the Depth page, each with its own text ("rho minor",
    // "depth minor"); this is the shared field id that the tab dialog is meant to test.
    rho.controls = {KitControl(1088, CtlString, "Resistivity (ohm-m)", 10, 8, 200),
                    KitControl(1163, CtlString, "rho minor", 10, 40, 120)};
    KitRegisterDialog(rho);
    DialogResource d;
    d.id = kTabbed;
    d.caption = "View Properties";
    DialogControl tabs = KitControl(1208, CtlTab, "", 10, 10);
    tabs.pages = {166, 124};
    // Inches and cm form radio group 1 with cm on at the start; 1114 is a real field next to them
    // and 1090 is an Apply button beside OK and Cancel.
    d.controls = {tabs,
                  radio(1116, "Inches", 1, 10, 200),
                  radio(1118, "cm", 1, 100, 200, true),
                  KitControl(1114, CtlReal, "0.15", 200, 198, 80),
                  KitControl(1, CtlPushButton, "OK", 10, 240),
                  KitControl(2, CtlPushButton, "Cancel", 110, 240),
                  KitControl(1090, CtlPushButton, "Apply", 210, 240)};
    KitRegisterDialog(d);
}

// ---- menus -------------------------------------------------------------------------

inline MenuItem item(int32_t id, std::string caption, std::string help = "") {
    MenuItem m;
    m.id = id;
    m.caption = std::move(caption);
    m.help = std::move(help);
    return m;
}

// Builds an item like item() does and then attaches the child items, so a submenu is an item with
// a non-empty items list.
inline MenuItem sub(int32_t id, std::string caption, std::vector<MenuItem> items, std::string help = "") {
    MenuItem m = item(id, std::move(caption), std::move(help));
    m.items = std::move(items);
    return m;
}

constexpr int32_t kMainMenu = 30006;
constexpr int32_t kLayerPopup = 30003;
constexpr int32_t kImportPopup = 30002;
constexpr int32_t kLogMenu = 30009;
constexpr int32_t kToolbar = 30101;

inline void registerMenus() {
    // Key Data is built apart from the list because it must be disabled, which item() cannot set.
    MenuItem keyData = item(40006, "&Key Data");
    keyData.disabled = true;
    MenuResource main;
    main.id = kMainMenu;
    // The main menu nests to three levels (File, New, Sounding); Import and Export both use id
    // 40035.
    main.items = {
        sub(40002, "&File",
            {sub(40003, "&New",
                 {sub(40032, "&Sounding",
                      {item(40037, "DC Resistivty Sounding", "Create new DC Resistivty Sounding"),
                       item(40073, "TEM Sounding", "Create new TEMSounding")},
                      "Create New Sounding"),
                  item(40034, "&Model", "Create new Model")},
                 "Create new sounding or model"),
             item(40028, "&Open", "Open binary file"), MenuSeparator(), item(40020, "&Save", "Save sounding as named"),
             MenuSeparator(), keyData, MenuSeparator(),
             sub(40035, "&Import", {item(40038, "ASCII &Model File", "Import model from ASCII file")},
                 "Import Data or Model"),
             sub(40035, "&Export", {item(40049, "ASCII &Model File")}, "Import Data or Model"), MenuSeparator(),
             item(40009, "E&xit", "Close QVSN")}),
        sub(40043, "&Edit", {item(40044, "&Data", "Edit Data"), item(40045, "&Model", "Edit Model")}),
        sub(40023, "&View",
            {item(40024, "&Zoom", "Enable rubber box zooming"), MenuSeparator(),
             item(40026, "&Layered", "Display layered model and synthetic"),
             item(40012, "&Equivalence", "Display equivalent models"), item(30106, "Show Bostick Model"),
             item(40042, "&Model on Data", "Display Model and Data on same axes"), MenuSeparator(),
             sub(40052, "&Grid", {item(40053, "Major on Data"), item(40054, "Minor on Data")},
                 "Select grids for data and model displays")}),
        sub(40008, "&Calculate",
            {item(40005, "&Forward", "Generate Synthetic from Model"),
             sub(40007, "&Inverse...", {item(40010, "&Single Iteration"), item(40011, "&Multiple Iterations")},
                 "Least Squares Fitting"),
             item(40004, "&Analyze Equivalence", "Use resolution matrix to find equivalent models")}),
        sub(40046, "Help", {item(40057, "&Contents", "Access QVSN Help file"), item(40047, "&About")})};
    KitRegisterMenu(main);

    // Each popup is a MenuResource with only an id and its items, given by aggregate
    // initialisation.
    KitRegisterMenu(MenuResource{kLayerPopup, {item(40031, "&Delete Layer"), item(40036, "&Split Layer")}});
    KitRegisterMenu(MenuResource{
        kImportPopup,
        {item(40015, "DC Resistivity Data"),
         sub(40068, "MT Data", {item(40064, "MT Data"), item(40040, "MT Data from SEG standard &EDI file")}),
         item(40074, "Well Log File")}});

    // The Log item is built apart from the list so that it can start checked.
    MenuItem logView = item(40078, "&Log", "Display Well Log");
    logView.checked = true;
    // This menu reuses the main menu's ids 40002, 40023 and 40024 inside its own resource 30009.
    KitRegisterMenu(MenuResource{kLogMenu,
                                 {sub(40002, "&File", {item(40076, "&Set Layered Model"), item(40075, "&Close")}),
                                  sub(40023, "&View", {item(40024, "&Zoom"), logView})}});
}

// 16 x 16 icons drawn with palette characters.
inline std::vector<std::string> icon(char ink) {
    // A 16 by 16 grid of '.'; the loop over i = 2..13 inks columns 2 and 13 of rows 2 to 13, and
    // rows 2 and 13 across columns 2 to 13, which draws a 12 by 12 square outline.
    std::vector<std::string> rows(16, std::string(16, '.'));
    for (int i = 2; i < 14; ++i) {
        rows[std::size_t(i)][2] = ink;
        rows[std::size_t(i)][13] = ink;
        rows[2][std::size_t(i)] = ink;
        rows[13][std::size_t(i)] = ink;
    }
    // Overwrites six characters of row 7, at positions 5 to 10, with 'k', giving a bar across the
    // middle of the square.
    rows[7].replace(5, 6, std::string(6, 'k'));
    return rows;
}

inline void registerToolbar() {
    ToolbarResource tb;
    tb.id = kToolbar;
    // Every button id is also a main menu id: 40032 New Sounding, 40028 Open, 40024 Zoom, 40012
    // Equivalence, 40005 Forward, 40004 Analyze Equivalence; each entry {0, {}, ""} has no id, no
    // icon and no tip and falls between the groups.
    tb.buttons = {{40032, icon('b'), "Create New Sounding"},
                  {40028, icon('y'), "Open"},
                  {0, {}, ""},
                  {40024, icon('g'), "Zoom / Graphical Model Edit"},
                  {40012, icon('M'), "Equivalent models on/off"},
                  {0, {}, ""},
                  {40005, icon('r'), "Forward Model Calculation"},
                  {40004, icon('C'), "Analyze Equivalence"}};
    KitRegisterToolbar(tb);
}

// The main window with menu 30006, the resistivity toolbar and the seven-part
// status bar, as start-up opens it.
inline void openMainWithMenu(int32_t width = 640, int32_t height = 400) {
    // The menu and the toolbar are registered first, because the window style below names
    // kMainMenu and WMenuToolbar names kToolbar.
    registerMenus();
    registerToolbar();
    WindowStyle s;
    s.width = width;
    s.height = height;
    s.menu = kMainMenu;
    s.title = "Tessaron Limited 1-D Interpretation";
    WindowOpen(s);
    // The seven part widths add up to 9800.
    KitStatusBarParts({1200, 1200, 1500, 2000, 1500, 1200, 1200});
    WMenu(kMainMenu, 0);
    WMenuToolbar(kToolbar, 0, 1);
    // Called last, after the window, menu, toolbar and status bar have all been set up.
    KitProcessEvents();
}

}  // namespace samples
