/*
 * Tests that menus and toolbars from the sample resources reach their windows, that menu picks,
 * toolbar presses and floating-menu choices come out of the queue as command messages, and that
 * states, insertions and deletions stay with one window until its menu is installed again.
 * Outlines are flat strings of the form "Menu > Submenu > Item [id]", with "---" for a separator,
 * so order is checked by comparing neighbouring entries. Errors the library reports through gtest
 * are caught with EXPECT_NONFATAL_FAILURE and matched on a piece of their text.
 */
#include "kit/kit_app.h"
#include "kit/kit_menu.h"
#include "kit/kit_queue.h"
#include "kit/kit_test.h"
#include "tests/kit/sample_resources.h"
#include "tests/kit/taken.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace kit;
using namespace samples;

namespace {

void drain() { drainAll(); }

// Opens the main window with its menu, then drains, before a test makes its own checks.
void openMain() {
    openMainWithMenu();
    drain();
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Gives lines.size() when the line is absent, because find then returns end(); callers must check
// the result against the size before indexing.
std::size_t indexOf(const std::vector<std::string>& lines, const std::string& line) {
    return std::size_t(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

}  // namespace

TEST(KitMenu, WindowOpenedWithAMenuIdCarriesThatMenu) {
    registerMenus();
    WindowStyle s;
    s.menu = kMainMenu;
    WindowOpen(s);
    std::vector<std::string> outline = test::menuOutline(0);
    EXPECT_TRUE(has(outline, "&File [40002]"));
    EXPECT_TRUE(has(outline, "&File > &New > &Sounding > TEM Sounding [40073]"));
    EXPECT_TRUE(has(outline, "&Calculate > &Inverse... > &Multiple Iterations [40011]"));
    // The File menu in its order, separators included.
    std::size_t open = indexOf(outline, "&File > &Open [40028]");
    // Also catches a missing Open entry: its index is then the outline's size, so open + 3 cannot
    // be below it.
    ASSERT_LT(open + 3, outline.size());
    EXPECT_EQ(outline[open + 1], "&File > ---");
    EXPECT_EQ(outline[open + 2], "&File > &Save [40020]");
    // Import and Export share their submenu id.
    EXPECT_TRUE(has(outline, "&File > &Import [40035]"));
    // The two entries differ only in their labels, so each is matched by label and shared id
    // together.
    EXPECT_TRUE(has(outline, "&File > &Export [40035]"));
}

TEST(KitMenu, PickedCommandsQueueCommandMessages) {
    openMain();
    ASSERT_TRUE(test::pickMenuItem(0, 40028));
    Taken t = next();
    EXPECT_EQ(t.type, MsgCommand);
    EXPECT_EQ(t.msg.value1, 40028);
    EXPECT_EQ(t.msg.win, 0);
    ASSERT_TRUE(test::pressToolbarButton(0, 40005));
    t = next();
    EXPECT_EQ(t.type, MsgCommand);
    EXPECT_EQ(t.msg.value1, 40005);
    EXPECT_EQ(next().type, MsgNone);
}

TEST(KitMenu, StatesApplyToMenuItemAndToolbarButtonAlike) {
    openMain();
    // The pick below is refused with a nonfatal failure mentioning "disabled", and no command is
    // queued.
    EXPECT_FALSE(test::menuItem(0, 40006).enabled) << "disabled in the resource";
    EXPECT_NONFATAL_FAILURE(test::pickMenuItem(0, 40006), "disabled");
    EXPECT_EQ(next().type, MsgNone);

    // A state set for an id reaches both the menu item and the toolbar button carrying that id.
    WMenuSetState(40004, MenuEnabled, 0);
    WMenuSetState(40012, MenuChecked, 1);
    EXPECT_FALSE(test::menuItem(0, 40004).enabled);
    EXPECT_FALSE(test::toolbarButton(0, 40004).enabled);
    EXPECT_TRUE(test::menuItem(0, 40012).checked);
    EXPECT_TRUE(test::toolbarButton(0, 40012).checked);
    EXPECT_NONFATAL_FAILURE(test::pressToolbarButton(0, 40004), "disabled");

    // A click asks for the command; the check mark stays the program's.
    ASSERT_TRUE(test::pickMenuItem(0, 40012));
    EXPECT_TRUE(test::menuItem(0, 40012).checked);
    ASSERT_TRUE(test::pressToolbarButton(0, 40012));
    EXPECT_TRUE(test::toolbarButton(0, 40012).checked);
    // Two messages arrive in order: the menu pick first, then the toolbar press.
    EXPECT_EQ(next().msg.value1, 40012);
    EXPECT_EQ(next().msg.value1, 40012);
    WMenuSetState(40012, MenuChecked, 0);
    EXPECT_FALSE(test::menuItem(0, 40012).checked);
    EXPECT_FALSE(test::toolbarButton(0, 40012).checked);

    // A disabled submenu keeps its commands out of reach.
    WMenuSetState(40007, MenuEnabled, 0);
    // 40010 sits inside the submenu 40007, so disabling the submenu is enough to refuse the pick.
    EXPECT_NONFATAL_FAILURE(test::pickMenuItem(0, 40010), "disabled");
    WMenuSetState(40099, MenuEnabled, 0);  // a command the window does not carry
    EXPECT_FALSE(test::menuItem(0, 40099).present);
}

TEST(KitMenu, InsertionsAndDeletionsLastUntilTheMenuIsInstalledAgain) {
    openMain();
    // An id of 0 with an empty label inserts a separator, which the outline shows right after
    // Equivalence.
    WMenuItemInsert(40012, 2, 0, "");
    WMenuItemDelete(30106);
    WMenuItemDelete(40052);  // a submenu with its items
    WMenuSetState(40024, MenuChecked, 1);
    std::vector<std::string> outline = test::menuOutline(0);
    std::size_t equiv = indexOf(outline, "&View > &Equivalence [40012]");
    ASSERT_LT(equiv + 2, outline.size());
    EXPECT_EQ(outline[equiv + 1], "&View > ---");
    EXPECT_EQ(outline[equiv + 2], "&View > &Model on Data [40042]");
    EXPECT_FALSE(has(outline, "&View > Show Bostick Model [30106]"));
    EXPECT_FALSE(has(outline, "&View > &Grid > Major on Data [40053]"));
    WMenuSetState(30106, MenuChecked, 1);  // deleted: ignored
    EXPECT_FALSE(test::menuItem(0, 30106).present);

    // Puts the new Save_&As item right after Open, and the pick below shows it queues its own id
    // like any resource command.
    WMenuItemInsert(40028, 0, 40021, "Save_&As");
    outline = test::menuOutline(0);
    EXPECT_EQ(outline[indexOf(outline, "&File > &Open [40028]") + 1], "&File > Save_&As [40021]");
    ASSERT_TRUE(test::pickMenuItem(0, 40021));
    EXPECT_EQ(next().msg.value1, 40021);

    // Installing the menu again restores the deleted items and the resource's states, which also
    // undoes the inserted separator.
    WMenu(kMainMenu, 0);
    outline = test::menuOutline(0);
    EXPECT_TRUE(has(outline, "&View > Show Bostick Model [30106]"));
    EXPECT_TRUE(has(outline, "&View > &Grid > Major on Data [40053]"));
    EXPECT_EQ(outline[indexOf(outline, "&View > &Equivalence [40012]") + 1], "&View > Show Bostick Model [30106]");
    EXPECT_FALSE(test::menuItem(0, 40024).checked) << "installing the menu starts from the resource's states";
    EXPECT_FALSE(test::toolbarButton(0, 40024).checked) << "the toolbar follows the menu";
    EXPECT_FALSE(test::menuItem(0, 40006).enabled);
}

TEST(KitMenu, ToolbarHasItsButtonsSeparatorsAndTooltips) {
    openMain();
    // Zeros in the list are the toolbar's separators, so it holds six buttons.
    EXPECT_EQ(test::toolbarCommands(0), (std::vector<int32_t>{40032, 40028, 0, 40024, 40012, 0, 40005, 40004}));
    EXPECT_EQ(test::toolbarTooltip(0, 40024), "Zoom / Graphical Model Edit");
    int32_t before = KitWindowInfo(2);
    WMenuToolbar(kToolbar, 0, 0);
    // Events are processed before measuring, so the height comparison sees the window after the
    // toolbar is removed.
    KitProcessEvents();
    EXPECT_TRUE(test::toolbarCommands(0).empty());
    EXPECT_GT(KitWindowInfo(2), before) << "the toolbar's height goes back to the drawing area";
    EXPECT_NONFATAL_FAILURE(test::pressToolbarButton(0, 40005), "no toolbar button");
    // An unregistered toolbar id is reported instead of changing the window.
    EXPECT_NONFATAL_FAILURE(WMenuToolbar(31999, 0, 1), "not registered");
}

TEST(KitMenu, HelpTextOfTheHighlightedItemGoesToTheStatusBar) {
    openMain();
    // Part 1 gets a text first, to show that hovering writes only the message and leaves the parts
    // alone.
    KitStatusBarText(1, "22 Points");
    ASSERT_TRUE(test::hoverMenuItem(0, 40028));
    EXPECT_EQ(test::statusBarMessage(), "Open binary file");
    ASSERT_TRUE(test::hoverMenuItem(0, 40003));
    EXPECT_EQ(test::statusBarMessage(), "Create new sounding or model");
    ASSERT_TRUE(test::hoverMenuItem(0, 40047));  // no help text
    EXPECT_EQ(test::statusBarMessage(), "");
    ASSERT_TRUE(test::hoverMenuItem(0, 40005));
    // Hovering id 0, no item highlighted, clears the message again.
    ASSERT_TRUE(test::hoverMenuItem(0, 0));
    EXPECT_EQ(test::statusBarMessage(), "");
    EXPECT_EQ(test::statusBarText(1), "22 Points") << "the parts keep their texts";
}

TEST(KitMenu, FloatingMenuChoiceArrivesAsACommand) {
    openMain();
    // The choice is scripted before the floating menu opens; the prompt record then keeps the
    // menu's id and the chosen exit code.
    test::answerPopup(40036);
    WMenuFloating(kLayerPopup, 5000, 2500);
    Taken t = next();
    EXPECT_EQ(t.type, MsgCommand);
    EXPECT_EQ(t.msg.value1, 40036);
    EXPECT_EQ(t.msg.win, 0);
    ASSERT_EQ(test::prompts().size(), 1u);
    EXPECT_EQ(test::prompts()[0].kind, test::Prompt::PopupMenu);
    EXPECT_EQ(test::prompts()[0].id, kLayerPopup);
    EXPECT_EQ(test::prompts()[0].exitCode, 40036);

    // An entry of a submenu of the floating menu.
    test::answerPopup(40040);
    WMenuFloating(kImportPopup, 100, 100);
    EXPECT_EQ(next().msg.value1, 40040);

    // Closed without a choice: nothing arrives.
    test::answerPopup(0);
    WMenuFloating(kLayerPopup, 0, 0);
    EXPECT_EQ(next().type, MsgNone);
}

TEST(KitMenu, FloatingMenuWithoutAnAnswerOrWithAForeignOneFails) {
    openMain();
    // With no scripted answer the call fails, naming the menu in its message, and queues nothing.
    EXPECT_NONFATAL_FAILURE(WMenuFloating(kLayerPopup, 0, 0), "floating menu 30003");
    EXPECT_EQ(next().type, MsgNone);
    test::answerPopup(40068);  // a submenu, not a command
    EXPECT_NONFATAL_FAILURE(WMenuFloating(kImportPopup, 0, 0), "no enabled command");
    // 40028 is a command of the main menu, not an entry of this floating menu, so it is refused
    // like the submenu id.
    test::answerPopup(40028);
    EXPECT_NONFATAL_FAILURE(WMenuFloating(kLayerPopup, 0, 0), "no enabled command");
    EXPECT_EQ(next().type, MsgNone);
}

TEST(KitMenu, FloatingMenuShownForRealInLiveMode) {
    openMain();
    // In live mode the popup is really shown, and the scripted answer still decides which command
    // is queued.
    test::setLive(true);
    test::answerPopup(40031);
    WMenuFloating(kLayerPopup, 5000, 5000);
    EXPECT_EQ(next().msg.value1, 40031);
}

TEST(KitMenu, EachWindowKeepsItsOwnMenuAndStates) {
    openMain();
    WindowStyle s;
    s.menu = kLogMenu;
    // The child window opens with its own menu and becomes the current window, the one
    // WMenuSetState acts on.
    int32_t log = WindowOpenChild(s);
    ASSERT_GT(log, 0);
    EXPECT_TRUE(test::menuItem(log, 40078).checked) << "checked in the resource";
    EXPECT_TRUE(test::menuItem(log, 40024).present);
    // States go to the current window's menu only.
    WMenuSetState(40024, MenuChecked, 1);
    EXPECT_TRUE(test::menuItem(log, 40024).checked);
    EXPECT_FALSE(test::menuItem(0, 40024).checked);
    // Drained so that the next message taken is the pick made in the log window.
    drain();
    ASSERT_TRUE(test::pickMenuItem(log, 40024));
    Taken t = next();
    EXPECT_EQ(t.msg.value1, 40024);
    // The command carries the log window's id, not the main window's 0.
    EXPECT_EQ(t.msg.win, log);
    // Makes the main window current again, so the state change below goes to its menu.
    KitWindowSelect(0);
    WMenuSetState(40078, MenuChecked, 0);  // the main menu has no such item
    EXPECT_TRUE(test::menuItem(log, 40078).checked);
    // The log window has no toolbar of its own.
    EXPECT_TRUE(test::toolbarCommands(log).empty());
}

TEST(KitMenu, UnregisteredMenuIsReported) {
    openMain();
    // An unregistered menu id is reported as a failure, and the window keeps its menu.
    EXPECT_NONFATAL_FAILURE(WMenu(12345, 0), "not registered");
    EXPECT_TRUE(test::menuItem(0, 40028).present) << "the menu in place stays";
}
