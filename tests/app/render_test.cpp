// Pictures of the main window and of the small dialogs, rendered offscreen,
// so that their look can be checked by eye.
#include <gtest/gtest.h>

#include <iostream>

#include "kit/kit_app.h"
#include "kit/kit_resdialog.h"
#include "resources/dialog_ids.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

fs::path picture(const std::string& name) { return fs::temp_directory_path() / ("qvsn-" + name + ".png"); }

TEST_F(Session, MainWindowAndDialogsRenderToPictures) {
    std::ofstream(program / "QVSN.INI") << "[Windows]\nDialog X=  700\nDialog Y=   -1\nWindow X=   10\n"
                                           "Window Y=   10\nWindow W=  900\nWindow H=  560\nWindow State=    1\n";
    start();
    run();
    kit::KitProcessEvents();
    const fs::path main = picture("main-window");
    ASSERT_TRUE(kit::test::renderWindow(0, main.string()));
    EXPECT_GT(fs::file_size(main), 2000u);
    std::cout << "main window: " << main.string() << "\n";

    for (integer id : {DLG::DCKIND, DLG::DCIPKIND, DLG::MAXMINKIND, DLG::TEMKIND, DLG::SAVECHANGES, DLG::PRINT,
                       DLG::NUMBER, DLG::INTEGER, DLG::SHIFT}) {
        kit::WDialogLoad(id);
        const fs::path p = picture("dialog-" + std::to_string(id));
        EXPECT_TRUE(kit::test::renderDialog(id, p.string())) << id;
        EXPECT_GT(fs::file_size(p), 500u) << id;
        kit::WDialogUnload(id);
    }
}

}  // namespace
}  // namespace apptest
