// Pictures of the main window and of the small dialogs, rendered offscreen,
// so that their look can be checked by eye; each is checked for what it must
// show.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "kit/kit_app.h"
#include "kit/kit_resdialog.h"
#include "lib/graph_frame.h"
#include "resources/dialog_ids.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

namespace kt = kit::test;

fs::path picture(const std::string& name) { return fs::temp_directory_path() / ("qvsn-" + name + ".png"); }

constexpr int32_t WHITE = 0xFFFFFF, OLIVE = 0x808000;

// Whether a pixel of colour RGB lies within R pixels of (X, Y).
bool colour_near(const kt::Picture& pic, long X, long Y, int32_t rgb, long R) {
    for (long y = std::max(0L, Y - R); y <= std::min<long>(pic.height - 1, Y + R); ++y)
        for (long x = std::max(0L, X - R); x <= std::min<long>(pic.width - 1, X + R); ++x)
            if (pic.at(int32_t(x), int32_t(y)) == rgb) return true;
    return false;
}

// The main window on a first start shows the default sounding: an observed
// point in the sweep's pen where each reading lies on the data panel, on a
// white page.
TEST_F(Session, MainWindowAndDialogsRenderToPictures) {
    std::ofstream(program / "QVSN.INI") << "[Windows]\nDialog X=  700\nDialog Y=   -1\nWindow X=   10\n"
                                           "Window Y=   10\nWindow W=  900\nWindow H=  560\nWindow State=    1\n";
    start();
    run();
    kit::KitProcessEvents();
    const fs::path main = picture("main-window");
    ASSERT_TRUE(kt::renderWindow(0, main.string()));
    std::cout << "main window: " << main.string() << "\n";
    const kt::Picture pic = kt::readPicture(main.string());
    kit::KitWindowSelect(0);
    const long W = kit::KitWindowInfo(1), H = kit::KitWindowInfo(2);
    ASSERT_EQ(pic.width, W);
    // The drawing area lies below the menu and the toolbar: its first row is
    // the first white one at the left edge.
    long top = 0;
    while (top < pic.height && pic.at(0, int32_t(top)) != WHITE) ++top;
    ASSERT_LE(top + H, pic.height);
    long white = 0;
    for (long y = top; y < top + H; ++y)
        for (long x = 0; x < W; ++x) white += pic.at(int32_t(x), int32_t(y)) == WHITE;
    EXPECT_GT(white, W * H * 8 / 10) << "a white page with the plots on it";
    // The 10 by 8 page fills the drawing area.
    const SOUNDING& S = SHELL.S;
    const GNFRAME& G = SHELL.DATAFRAME(1);
    ASSERT_GT(S.NPTS, 10);
    for (integer i = 1; i <= S.NPTS; ++i) {
        const real x = G.XORG + PLOFX(S.TIME(i, 1), G), y = G.YORG + PLOFY(S.VOLTS(i, 1), G);
        const long px = std::lround(x / 10 * W), py = top + std::lround((1 - y / 8) * H);
        EXPECT_TRUE(colour_near(pic, px, py, OLIVE, 4)) << "point " << i << " at " << px << ", " << py;
    }

    for (integer id : {DLG::DCKIND, DLG::DCIPKIND, DLG::MAXMINKIND, DLG::TEMKIND, DLG::SAVECHANGES, DLG::PRINT,
                       DLG::NUMBER, DLG::INTEGER, DLG::SHIFT}) {
        kit::WDialogLoad(id);
        const fs::path p = picture("dialog-" + std::to_string(id));
        EXPECT_TRUE(kt::renderDialog(id, p.string())) << id;
        EXPECT_EQ(kt::layoutProblems(id), std::vector<std::string>{}) << id;
        // Captions and labels in dark text.
        const kt::Picture d = kt::readPicture(p.string());
        long dark = 0;
        for (int32_t rgb : d.pixels) dark += ((rgb >> 16) & 255) + ((rgb >> 8) & 255) + (rgb & 255) < 3 * 80;
        EXPECT_GT(dark, 100) << id;
        kit::WDialogUnload(id);
    }
}

}  // namespace
}  // namespace apptest
