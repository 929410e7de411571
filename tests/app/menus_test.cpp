// Menu and toolbar by data kind, their states, the help texts and tooltips,
// and the rule that a command the user can pick does something.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/commands.h"
#include "app/menus.h"
#include "kit/kit_menu.h"
#include "resources/command_ids.h"
#include "resources/resources.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

// The entries of one top-level menu, as the outline lists them, with the
// menu's own caption and the ids taken off: "Zoom", "---", "Grid > Major on Data".
std::vector<std::string> entries(const std::string& top) {
    std::vector<std::string> out;
    const std::string prefix = top + " > ";
    // Reads menu 0's outline; '&' mnemonic markers come off before the prefix test, so a caption
    // written with one still matches.
    for (std::string line : kit::test::menuOutline(0)) {
        std::erase(line, '&');
        if (line.rfind(prefix, 0) != 0) continue;
        line = line.substr(prefix.size());
        // The last " [" begins the id suffix; lines without one are kept whole.
        const std::size_t id = line.rfind(" [");
        if (id != std::string::npos) line = line.substr(0, id);
        out.push_back(line);
    }
    return out;
}

// S set to a data kind with the component count given, menus rebuilt.
void become(const fstr<20>& type, integer ncomp = 1) {
    SHELL.S.STYPE = type;
    SHELL.S.NCOMP = ncomp;
    // Menus are rebuilt for the kind first, then their states are set on the rebuilt items.
    SETMENU1D(SHELL.S, 0);
    SETMENUSTATES1D(SHELL.S, SHELL.SM);
}

// Reports whether the item is in menu 0 at all, enabled or not.
bool present(integer id) { return kit::test::menuItem(0, id).present; }

using Menus = Session;

TEST_F(Menus, MainMenuLayout) {
    start();
    const std::vector<std::string> file = entries("File");
    const std::vector<std::string> expected_file = {
        "New", "New > Sounding", "New > Sounding > DC Resistivty Sounding", "New > Sounding > Resistivty/IP Sounding",
        "New > Sounding > MaxMin Sounding", "New > Sounding > EM Conductivity Sounding",
        "New > Sounding > MT Sounding", "New > Sounding > TEM Sounding", "New > Model", "Open", "---", "Save",
        "Save_As", "---", "Key Data", "---", "Import"};
    // Asserted rather than expected, so the slices below stay inside the vector; the 17 expected
    // entries also cover the four taken from the end.
    ASSERT_GE(file.size(), expected_file.size());
    // Only the head and the last four entries are compared in full; the import and export lists
    // between them are checked by the two samples that follow.
    EXPECT_EQ(std::vector<std::string>(file.begin(), file.begin() + long(expected_file.size())), expected_file);
    const std::vector<std::string> tail(file.end() - 4, file.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"---", "Print", "---", "Exit"}));
    // count serves as a test for at least one match.
    EXPECT_TRUE(std::count(file.begin(), file.end(), "Import > ASCII Data File > MT Data > MT Data from Geotools TBL file"));
    EXPECT_TRUE(std::count(file.begin(), file.end(), "Export > ASCII Smooth Synthetics File"));
    EXPECT_EQ(entries("Help"), (std::vector<std::string>{"Contents", "About"}));
}

TEST_F(Menus, ViewMenuHasNoEmptyGroupForAnyKind) {
    start();
    // MT adds the Bostick/Niblett group and the red line; vertical coaxial lists neither, and
    // still no separator stands beside another.
    become(TYPENAMES::MAGNETOTELLURIC);
    EXPECT_EQ(entries("View"),
              (std::vector<std::string>{"Zoom", "Unzoom", "---", "Layered", "Smooth", "Equivalence", "---",
                                        "Show Bostick Model", "Show Niblett Model", "---", "Grid",
                                        "Grid > Major on Data", "Grid > Minor on Data", "Grid > Major on Model",
                                        "Grid > Minor on Model", "Redline 10 ohm-m, 1 Hz", "---", "Properties"}));
    become(TYPENAMES::VERTCOAXIAL);
    EXPECT_EQ(entries("View"),
              (std::vector<std::string>{"Zoom", "Unzoom", "---", "Layered", "Smooth", "Equivalence", "---", "Grid",
                                        "Grid > Major on Data", "Grid > Minor on Data", "Grid > Major on Model",
                                        "Grid > Minor on Model", "---", "Properties"}));
    become(TYPENAMES::FIXEDLOOP);
    const std::vector<std::string> tem = entries("View");
    // Entries 5 to 9 come after Zoom, Unzoom, ---, Layered and Smooth: the TEM voltage group.
    EXPECT_EQ(std::vector<std::string>(tem.begin() + 5, tem.begin() + 10),
              (std::vector<std::string>{"Equivalence", "---", "Voltage", "Linear Time Scale", "---"}));
}

// Which items each kind keeps: a table of kinds against the items that come
// and go.
TEST_F(Menus, ItemsByKind) {
    start();
    // Items that some kinds carry and others drop; each case below lists those it keeps.
    const integer items[] = {CMD::SHIFTDATA,   CMD::BOSTICK,    CMD::NIBLETT,     CMD::REDLINE,
                             CMD::MODELONDATA, CMD::ESTLAYERED, CMD::VOLTAGE,     CMD::LINEARTIME,
                             CMD::ITERATERHO,  CMD::ITERATEIP,  CMD::MULTIPLERHO, CMD::MULTIPLEIP};
    // A kind, its component count, the items of the list above that it keeps, and its toolbar.
    struct Case {
        fstr<20> type;
        integer ncomp;
        std::set<integer> kept;
        integer toolbar;
    };
    // Schlumberger with a second component gains the rho and IP inversions; Wenner loses segment
    // shifting, and MaxMin keeps none of these items.
    const Case cases[] = {
        {TYPENAMES::SCHLUMBERGER, 1, {CMD::SHIFTDATA, CMD::MODELONDATA, CMD::ESTLAYERED}, RES::TOOLBAR_RES},
        {TYPENAMES::SCHLUMBERGER,
         2,
         {CMD::SHIFTDATA, CMD::MODELONDATA, CMD::ESTLAYERED, CMD::ITERATERHO, CMD::ITERATEIP,
          CMD::MULTIPLERHO, CMD::MULTIPLEIP},
         RES::TOOLBAR_RES},
        {TYPENAMES::WENNER, 1, {CMD::MODELONDATA, CMD::ESTLAYERED}, RES::TOOLBAR_RES},
        {TYPENAMES::DIPOLEDIPOLE,
         2,
         {CMD::MODELONDATA, CMD::ESTLAYERED, CMD::ITERATERHO, CMD::ITERATEIP, CMD::MULTIPLERHO,
          CMD::MULTIPLEIP},
         RES::TOOLBAR_RES},
        {TYPENAMES::MAGNETOTELLURIC, 1, {CMD::BOSTICK, CMD::NIBLETT, CMD::REDLINE}, RES::TOOLBAR_MT},
        {TYPENAMES::EMCONDUCTIVITY, 1, {CMD::MODELONDATA, CMD::ESTLAYERED}, RES::TOOLBAR_EMC},
        {TYPENAMES::CENTRALLOOP, 1, {CMD::VOLTAGE, CMD::LINEARTIME}, RES::TOOLBAR_TEM},
        {TYPENAMES::COINCIDENTLOOP, 1, {CMD::VOLTAGE, CMD::LINEARTIME}, RES::TOOLBAR_TEM},
        {TYPENAMES::HORIZCOPLANAR, 2, {}, RES::TOOLBAR_MAXMIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type.view()) + " " + std::to_string(c.ncomp));
        // SCOPED_TRACE labels each failure with the kind and its component count.
        become(c.type, c.ncomp);
        // Absent and present are both checked: an item kept but missing, or shown but not listed,
        // fails.
        for (integer id : items) EXPECT_EQ(present(id), c.kept.count(id) == 1) << id;
        // The layered estimate works from a resistivity curve only: EM
        // conductivity readings keep the item greyed.
        if (present(CMD::ESTLAYERED)) {
            EXPECT_EQ(kit::test::menuItem(0, CMD::ESTLAYERED).enabled, !(c.type == TYPENAMES::EMCONDUCTIVITY));
        }
        // The toolbar shown must be the one TOOLBAROF maps the kind to, button for button.
        EXPECT_EQ(kit::test::toolbarCommands(0), TOOLBARCOMMANDS(c.toolbar));
        EXPECT_EQ(TOOLBAROF(c.type), c.toolbar);
    }
}

TEST_F(Menus, ToolbarsButtonsAndTooltips) {
    start();
    // Buttons per toolbar, separators left out.
    const std::pair<integer, std::size_t> counts[] = {{RES::TOOLBAR_RES, 22},
                                                      {RES::TOOLBAR_MAXMIN, 20},
                                                      {RES::TOOLBAR_MT, 23},
                                                      {RES::TOOLBAR_TEM, 22},
                                                      {RES::TOOLBAR_EMC, 21}};
    // Each toolbar's list is checked on its own, whichever toolbar is showing.
    for (const auto& [tb, n] : counts) {
        const std::vector<integer> ids = TOOLBARCOMMANDS(tb);
        // Separators are id 0 and are left out of the count.
        EXPECT_EQ(std::size_t(std::count_if(ids.begin(), ids.end(), [](integer id) { return id != 0; })), n) << tb;
        EXPECT_EQ(ids.front(), CMD::NEWSOUNDING);
        // CONTENTS is second to last, not last.
        EXPECT_EQ(ids[ids.size() - 2], CMD::CONTENTS);
    }
    EXPECT_EQ(kit::test::toolbarTooltip(0, CMD::NEWSOUNDING), "Create New Sounding");
    EXPECT_EQ(kit::test::toolbarTooltip(0, CMD::ZOOM), "Zoom / Graphical Model Edit");
    EXPECT_EQ(kit::test::toolbarTooltip(0, CMD::CONTENTS), "Tessaron QVSN Help");
    // The red-line tooltip is read after the switch to MT, the one kind in the table above that
    // keeps that item.
    become(TYPENAMES::MAGNETOTELLURIC);
    EXPECT_EQ(kit::test::toolbarTooltip(0, CMD::REDLINE), "Red Line at 10 ohm-m, 1 Hz");
}

TEST_F(Menus, HelpTextsGoToTheStatusBar) {
    start();
    // Strings are compared exactly as the resources spell them.
    const std::pair<integer, const char*> cases[] = {
        {CMD::OPEN, "Open binary file"},
        {CMD::SAVEAS, "Save sounding as new name"},
        {CMD::SHIFTDATA, "Combine Schumberger Segments into one curve"},
        {CMD::NEWTEM, "Create new TEMSounding"},
        {CMD::GRIDMENU, "Select grids for data and model displays"},
        {CMD::IMPORTMT, "Import MT data from flat ASCII file"},
    };
    for (const auto& [id, text] : cases) {
        // hoverMenuItem reports whether the id was found; the status bar then holds that item's
        // help text.
        EXPECT_TRUE(kit::test::hoverMenuItem(0, id)) << id;
        EXPECT_EQ(kit::test::statusBarMessage(), text) << id;
    }
    // Hovering id 0 leaves no item hovered after the test.
    kit::test::hoverMenuItem(0, 0);
}

TEST_F(Menus, StatesFollowTheFlags) {
    start();
    VIEW.LZOOM = true;
    VIEW.LGRIDND = true;
    VIEW.LGRIDJD = false;
    VIEW.LGRIDNM = false;
    VIEW.LMODONDAT = true;
    SHELL.SM.M.LOCCAM = false;
    // The flags are set before the state pass, which reads them and may change them: LGRIDJD,
    // false here, comes out on.
    SETMENUSTATES1D(SHELL.S, SHELL.SM);
    EXPECT_TRUE(VIEW.LGRIDJD);
    // Major and minor data grids are both checked, following the flags as the pass left them.
    EXPECT_TRUE(kit::test::menuItem(0, CMD::MAJORDATA).checked);
    EXPECT_TRUE(kit::test::menuItem(0, CMD::MINORDATA).checked);
    // LGRIDNM false leaves the model's minor grid unchecked.
    EXPECT_FALSE(kit::test::menuItem(0, CMD::MINORMODEL).checked);
    EXPECT_TRUE(kit::test::menuItem(0, CMD::ZOOM).checked);
    EXPECT_TRUE(kit::test::toolbarButton(0, CMD::ZOOM).checked);
    EXPECT_TRUE(kit::test::menuItem(0, CMD::MODELONDATA).checked);
    EXPECT_FALSE(kit::test::menuItem(0, CMD::OCCAM).checked);
    // LOCCAM false on the smooth twin leaves Layered checked and Occam not.
    EXPECT_TRUE(kit::test::menuItem(0, CMD::LAYERED).checked);

    // A linear time axis left on turns the voltage view on.
    VIEW.LLINTIME = true;
    VIEW.LVOLTVIEW = false;
    // Both flags are set before the rebuild, which is where the voltage view gets switched on.
    become(TYPENAMES::CENTRALLOOP);
    // LVOLTVIEW was false before become, so LLINTIME left on is what switched it.
    EXPECT_TRUE(VIEW.LVOLTVIEW);
    EXPECT_TRUE(kit::test::menuItem(0, CMD::VOLTAGE).checked);
    EXPECT_TRUE(kit::test::menuItem(0, CMD::LINEARTIME).checked);
}

// Every command the user can reach (enabled in any kind's menu, toolbar or
// floating menu) has a handler that can run.
TEST_F(Menus, NoEnabledCommandDoesNothing) {
    start();
    const fstr<20> kinds[] = {TYPENAMES::SCHLUMBERGER, TYPENAMES::WENNER, TYPENAMES::MAGNETOTELLURIC,
                              TYPENAMES::EMCONDUCTIVITY, TYPENAMES::FIXEDLOOP, TYPENAMES::VERTCOPLANAR};
    // Each kind is checked twice, before and after install_fakes.
    for (bool built : {false, true}) {
        if (built) install_fakes();
        for (const fstr<20>& k : kinds) {
            become(k, 2);
            // Synthetics and resolution are flagged present so that items needing results are
            // enabled too.
            SHELL.S.LSYNTH = SHELL.SM.LSYNTH = true;
            SHELL.S.LRESOLV = true;
            // States are recomputed because become set them before these flags changed.
            SETMENUSTATES1D(SHELL.S, SHELL.SM);
            QVSN_LOOPHEAD();
            std::set<integer> ids;
            // Ids are pooled from the five menus and the kind's toolbar, and 0, the separator id,
            // is taken out.
            for (integer menu : {RES::MAINMENU, RES::IMPORTMENU, RES::LAYERMENU, RES::NEWMENU, RES::POINTMENU})
                for (integer id : MENUCOMMANDS(menu)) ids.insert(id);
            for (integer id : TOOLBARCOMMANDS(TOOLBAROF(k))) ids.insert(id);
            ids.erase(0);
            for (integer id : ids) {
                // Enabled in either place counts as reachable; a disabled command need not be
                // ready.
                const bool enabled = kit::test::menuItem(0, id).enabled || kit::test::toolbarButton(0, id).enabled;
                if (enabled) {
                    // A reachable id that COMMANDREADY rejects names the command and the kind in
                    // the failure.
                    EXPECT_TRUE(COMMANDREADY(id)) << "command " << id << " for " << k.trimmed();
                }
            }
        }
    }
    // What is built: the file commands always; New and the editing commands
    // once their editors are installed.
    for (integer id : {CMD::OPEN, CMD::SAVE, CMD::SAVEAS, CMD::EXIT, CMD::MASK, CMD::UNMASK})
        EXPECT_TRUE(COMMANDREADY(id)) << id;
    // The flat file imports and exports, and the Import Data button's list of them.
    for (integer id : {CMD::IMPORTDC, CMD::IMPORTDCIP, CMD::IMPORTMAXMIN, CMD::IMPORTMT, CMD::IMPORTEMC,
                       CMD::IMPORTTEM, CMD::IMPORTMODEL, CMD::IMPORTDATA, CMD::EXPORTDATA, CMD::EXPORTMODEL,
                       CMD::EXPORTSMOOTH, CMD::EXPORTEQUIV})
        EXPECT_TRUE(COMMANDREADY(id)) << id;
    // These pass here because the second pass installed the fakes.
    for (integer id :
         {CMD::NEWDC, CMD::NEWDCIP, CMD::NEWMAXMIN, CMD::NEWEMC, CMD::NEWMT, CMD::NEWTEM, CMD::NEWMODEL,
          CMD::EDITDATA, CMD::EDITMODEL, CMD::DELETELAYER, CMD::SPLITLAYER, CMD::NEWSOUNDING})
        EXPECT_TRUE(COMMANDREADY(id)) << id;
    // From here the shell hooks are reset, and the View, Help, editor and forward commands must
    // still be ready.
    RESET_SHELLHOOKS();
    // Every View and Help command.
    for (integer id : {CMD::ZOOM, CMD::UNZOOM, CMD::LAYERED, CMD::SMOOTH, CMD::EQUIVALENT, CMD::BOSTICK, CMD::NIBLETT,
                       CMD::MODELONDATA, CMD::VOLTAGE, CMD::LINEARTIME, CMD::MAJORDATA, CMD::MINORDATA,
                       CMD::MAJORMODEL, CMD::MINORMODEL, CMD::REDLINE, CMD::PROPERTIES, CMD::CONTENTS, CMD::ABOUT})
        EXPECT_TRUE(COMMANDREADY(id)) << id;
    // The program's own editors serve New, Edit > Data and Edit > Model.
    for (integer id : {CMD::NEWDC, CMD::NEWDCIP, CMD::NEWMAXMIN, CMD::NEWEMC, CMD::NEWMT, CMD::NEWTEM,
                       CMD::NEWSOUNDING, CMD::NEWMODEL, CMD::EDITMODEL})
        EXPECT_TRUE(COMMANDREADY(id)) << id;
    // The program's own forward routines serve the default sounding.
    for (integer id : {CMD::FORWARD, CMD::ITERATE, CMD::MULTIPLE, CMD::ANALYZE})
        EXPECT_TRUE(COMMANDREADY(id)) << id;
}

// The New Sounding button opens its list; the command picked there runs.
TEST_F(Menus, NewSoundingButtonOpensItsList) {
    install_fakes();
    start();
    // The popup's answer is queued before the press, since the button opens the list itself.
    kit::test::answerPopup(CMD::NEWEMC);
    EXPECT_TRUE(kit::test::pressToolbarButton(0, CMD::NEWSOUNDING));
    // run() processes the queued events, so NEWEMC has run by the check below.
    run();
    EXPECT_EQ(SHELL.S.STYPE, TYPENAMES::EMCONDUCTIVITY);
    ASSERT_FALSE(kit::test::prompts().empty());
    // The last prompt shown is the New menu, the list the button opened.
    EXPECT_EQ(kit::test::prompts().back().id, RES::NEWMENU);
}

}  // namespace
}  // namespace apptest
