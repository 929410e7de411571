// The command names against the menus and toolbars built from them: every id
// a menu entry or a toolbar button carries has a name, every name is carried
// somewhere, and no two names share a value but the Import and Export
// submenus.
#include "resources/command_ids.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/kit_app.h"
#include "kit/kit_test.h"
#include "resources/resources.h"

namespace {

using namespace qv;

constexpr integer MENUS[] = {RES::MAINMENU, RES::IMPORTMENU, RES::LAYERMENU, RES::NEWMENU, RES::POINTMENU,
                             RES::LOGMENU};
constexpr integer TOOLBARS[] = {RES::TOOLBAR_RES, RES::TOOLBAR_MAXMIN, RES::TOOLBAR_MT, RES::TOOLBAR_TEM,
                                RES::TOOLBAR_EMC};

// Every id of the main menu as a window carries it, submenus included: the
// outline ends each entry with " [id]"; separators have none.
std::vector<integer> main_menu_entries() {
    kit::WindowStyle style;
    style.menu = RES::MAINMENU;
    kit::WindowOpen(style);
    std::vector<integer> ids;
    for (const std::string& line : kit::test::menuOutline(0)) {
        const std::size_t open = line.rfind(" [");
        if (open == std::string::npos || line.back() != ']') continue;
        ids.push_back(std::stoi(line.substr(open + 2, line.size() - open - 3)));
    }
    return ids;
}

// Where each carried id is found, for the messages.
std::map<integer, std::string> carried() {
    std::map<integer, std::string> where;
    for (integer id : main_menu_entries()) where.emplace(id, "main menu");
    for (integer menu : MENUS)
        for (integer id : MENUCOMMANDS(menu)) where.emplace(id, "menu " + std::to_string(menu));
    for (integer tb : TOOLBARS)
        for (integer id : TOOLBARCOMMANDS(tb))
            if (id != 0) where.emplace(id, "toolbar " + std::to_string(tb));
    return where;
}

TEST(CommandIds, EveryCarriedIdIsNamedAndEveryNameCarried) {
    REGISTERRESOURCES();
    const std::set<integer> named(std::begin(CMD::ALL), std::end(CMD::ALL));
    const std::map<integer, std::string> where = carried();
    for (integer menu : MENUS) ASSERT_FALSE(MENUCOMMANDS(menu).empty()) << menu;
    for (integer tb : TOOLBARS) ASSERT_FALSE(TOOLBARCOMMANDS(tb).empty()) << tb;
    for (const auto& [id, place] : where) EXPECT_TRUE(named.count(id)) << id << " in " << place << " has no name";
    for (integer id : named) EXPECT_TRUE(where.count(id)) << id << " is named but in no menu or toolbar";
}

TEST(CommandIds, NamesShareNoValueButImportAndExport) {
    static_assert(CMD::FILEIMPORTMENU == CMD::FILEEXPORTMENU);
    std::map<integer, int> uses;
    for (integer id : CMD::ALL) ++uses[id];
    for (const auto& [id, n] : uses) EXPECT_EQ(n, id == CMD::FILEIMPORTMENU ? 2 : 1) << id;
}

}  // namespace
