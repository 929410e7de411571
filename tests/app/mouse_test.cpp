// The mouse on the main window: hover cursors, the graphical model drag, the
// zoom box, quick clicks and the popups they open.
#include <gtest/gtest.h>

#include "kit/kit_app.h"
#include "lib/graph_frame.h"
#include "resources/command_ids.h"
#include "resources/resources.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

using kit::MsgMouseDown;
using kit::MsgMouseMove;
using kit::MsgMouseUp;

// Kit positions: inside data panel 1, and on the model panel.
constexpr integer DATAX = 3000, DATAY = 3750;
constexpr integer MODELX = 8000, MODELY = 7500;

struct Mouse : Session {
    void SetUp() override {
        Session::SetUp();
        install_fakes();
        start();
        lay_out_frames();
        run();
    }
    // A model element under the mouse around (x, y).
    void element_at(integer element, integer x, integer y, integer panel = 1) {
        Calls& c = calls();
        c.near_element = element;
        c.near_panel = panel;
        c.near_x0 = x - 100;
        c.near_x1 = x + 100;
        c.near_y0 = y - 100;
        c.near_y1 = y + 100;
    }
    void move(integer x, integer y, integer t) {
        mouse(MsgMouseMove, 0, x, y, t);
        run();
    }
    void press(integer button, integer x, integer y, integer t) {
        mouse(MsgMouseDown, button, x, y, t);
        run();
    }
    void release(integer button, integer x, integer y, integer t) {
        mouse(MsgMouseUp, button, x, y, t);
        run();
    }
    int lines(const std::string& label) {
        const std::string log = dbg();
        int n = 0;
        for (std::size_t p = log.find(label); p != std::string::npos; p = log.find(label, p + 1)) ++n;
        return n;
    }
};

// Values of the model panel move sideways, its boundaries up and down; on
// the data panel (model drawn on the data) it is the reverse.
TEST_F(Mouse, HoverCursorsTellWhatADragDoes) {
    struct Case {
        bool ondata;
        integer element;
        integer cursor;
    };
    const Case cases[] = {
        {false, 2, 8}, {false, 9, 7}, {false, 0, 0}, {false, 20, 0},
        {true, 2, 7},  {true, 9, 8},  {true, 0, 0},  {true, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.element) + (c.ondata ? " on data" : " on model"));
        VIEW.LMODONDAT = c.ondata;
        const integer x = c.ondata ? DATAX : MODELX, y = c.ondata ? DATAY : MODELY;
        element_at(c.element, x, y);
        move(x, y, 10);
        EXPECT_EQ(kit::KitCursorShape(), c.cursor);
        EXPECT_EQ(MOUSE.HOVERELEMENT, c.element);
    }
    // Over a data point the hit test sets the cross-hair.
    VIEW.LMODONDAT = false;
    calls().hit_point = 4;
    calls().hit_curve = 1;
    move(DATAX, DATAY, 20);
    EXPECT_EQ(kit::KitCursorShape(), 3);
    EXPECT_EQ(MOUSE.HITPOINT[0], 4);
}

TEST_F(Mouse, DraggingALayerBoundary) {
    SHELL.S.LSYNTH = true;
    element_at(9, MODELX, MODELY);
    move(MODELX, MODELY, 0);
    press(1, MODELX, MODELY, 1000);
    EXPECT_TRUE(MOUSE.ARMED);
    const int redraws = calls().refresh;

    move(MODELX, MODELY + 100, 1050);  // the first move clears the synthetics and redraws
    EXPECT_TRUE(MOUSE.DRAGGING);
    EXPECT_FALSE(SHELL.S.LSYNTH);
    EXPECT_EQ(calls().refresh, redraws + 1);
    EXPECT_EQ(calls().rubbermodel, 1);

    move(MODELX, MODELY + 200, 1100);  // the old outline goes, the new one is drawn
    EXPECT_EQ(calls().rubbermodel, 3);
    EXPECT_EQ(calls().rubberpos[1], (std::pair<integer, integer>{MODELX, MODELY + 100}));
    EXPECT_EQ(calls().rubberpos[2], (std::pair<integer, integer>{MODELX, MODELY + 200}));

    release(1, MODELX, MODELY + 250, 1200);  // the last position is kept and the model run
    EXPECT_FALSE(MOUSE.DRAGGING);
    EXPECT_EQ(calls().rubbermodel, 4);
    EXPECT_EQ(calls().rubberpos[3], (std::pair<integer, integer>{MODELX, MODELY + 200}));
    EXPECT_EQ(calls().forward, 1);
    EXPECT_TRUE(SHELL.S.LSYNTH);
    EXPECT_FALSE(SHELL.S.LSAVED);
    EXPECT_EQ(calls().refresh, redraws + 2);
    // Every message taken while the drag ran is in the log.
    EXPECT_EQ(lines("Rubber Model:"), 2);
    EXPECT_NE(dbg().find("Rubber Model: 5 0 1 0 0 0 8000 7750 1200"), std::string::npos);
}

// A model dragged on a sounding with a reading that cannot be computed (an
// AB/2 of 0): the drag is kept, the reading named once, nothing is run.
TEST_F(Mouse, ADragOnAReadingThatCannotBeComputedNamesItOnce) {
    SHELL.S.TIME(3, 1) = 0;
    SHELL.S.LSYNTH = true;
    element_at(9, MODELX, MODELY);
    move(MODELX, MODELY, 0);
    press(1, MODELX, MODELY, 1000);
    move(MODELX, MODELY + 100, 1050);
    kit::test::clearPrompts();
    kit::test::answerMessageBox(1);
    release(1, MODELX, MODELY + 150, 1200);
    EXPECT_EQ(kit::test::pendingAnswers(), 0u) << kit::test::describePendingAnswers();
    EXPECT_EQ(messages(), std::vector<std::string>{"Point 3: AB/2 must be greater than 0"});
    EXPECT_FALSE(MOUSE.DRAGGING);
    EXPECT_EQ(calls().forward, 0);
    EXPECT_FALSE(SHELL.S.LSYNTH);
    EXPECT_FALSE(SHELL.S.LSAVED);
}

// A press during a drag ends it as a release does.
TEST_F(Mouse, APressDuringADragEndsIt) {
    element_at(3, MODELX, MODELY);
    move(MODELX, MODELY, 0);
    press(1, MODELX, MODELY, 0);
    move(MODELX + 50, MODELY, 20);
    ASSERT_TRUE(MOUSE.DRAGGING);
    press(1, MODELX + 60, MODELY, 40);
    EXPECT_FALSE(MOUSE.DRAGGING);
    EXPECT_EQ(calls().forward, 1);
}

TEST_F(Mouse, ZoomBoxOnTheDataPanels) {
    VIEW.LZOOM = true;
    const GNFRAME before = SHELL.DATAFRAME(1);
    press(1, 2000, 3000, 0);
    EXPECT_FALSE(MOUSE.ARMED);
    move(4000, 4500, 200);  // too soon: no box yet
    EXPECT_FALSE(MOUSE.BOXACTIVE);
    move(4000, 4500, 400);
    EXPECT_TRUE(MOUSE.BOXACTIVE);
    move(4200, 4400, 500);
    release(1, 4200, 4400, 600);
    EXPECT_FALSE(MOUSE.BOXACTIVE);
    const GNFRAME& d1 = SHELL.DATAFRAME(1);
    const GNFRAME& d2 = SHELL.DATAFRAME(2);
    EXPECT_NE(d1.IEXPX * 100 + d1.NDIVX, before.IEXPX * 100 + before.NDIVX);
    // Both data panels keep one x range.
    EXPECT_EQ(d2.IEXPX, d1.IEXPX);
    EXPECT_EQ(d2.NDIVX, d1.NDIVX);
    EXPECT_EQ(d2.XLEN, d1.XLEN);
    EXPECT_EQ(lines("Rubber Box:"), 2);
    // No click: the release came long after the press.
    EXPECT_EQ(calls().showpoint, 0);
}

TEST_F(Mouse, ZoomBoxOnTheModelPanels) {
    VIEW.LZOOM = true;
    SHELL.S.M.NPROP = 1;
    const GNFRAME data = SHELL.DATAFRAME(1);
    const GNFRAME model = SHELL.MODELFRAME(1);
    press(1, 7400, 5000, 0);
    move(8500, 8000, 400);
    release(1, 8500, 8000, 500);
    const GNFRAME& m1 = SHELL.MODELFRAME(1);
    const GNFRAME& m2 = SHELL.MODELFRAME(2);
    EXPECT_NE(m1.IEXPY * 100 + m1.NDIVY, model.IEXPY * 100 + model.NDIVY);
    EXPECT_EQ(m2.IEXPY, m1.IEXPY);
    EXPECT_EQ(m2.NDIVY, m1.NDIVY);
    EXPECT_EQ(0, std::memcmp(&SHELL.DATAFRAME(1), &data, sizeof data));
}

// The box is removed, never left behind, when anything else happens first.
TEST_F(Mouse, TheBoxGoesOnAPressARedrawAndAFieldChange) {
    VIEW.LZOOM = true;
    for (integer type : {integer(kit::MsgMouseDown), integer(kit::MsgExpose), integer(kit::MsgFieldChanged)}) {
        SCOPED_TRACE(type);
        const GNFRAME before = SHELL.DATAFRAME(1);
        press(1, 2000, 3000, 0);
        move(4000, 4500, 400);
        ASSERT_TRUE(MOUSE.BOXACTIVE);
        mouse(type, 1, 4000, 4500, 450);
        run();
        EXPECT_FALSE(MOUSE.BOXACTIVE);
        EXPECT_EQ(0, std::memcmp(&SHELL.DATAFRAME(1), &before, sizeof before));
        release(1, 4000, 4500, 2000);
    }
}

TEST_F(Mouse, QuickRightClickOnALayerOpensTheLayerPopup) {
    element_at(3, MODELX, MODELY);
    move(MODELX, MODELY, 0);
    kit::test::answerPopup(CMD::SPLITLAYER);
    press(3, MODELX, MODELY, 100);
    EXPECT_FALSE(MOUSE.ARMED);  // the right button never drags
    release(3, MODELX, MODELY, 250);
    EXPECT_EQ(calls().insertdelete, std::vector<integer>{3});
    EXPECT_EQ(MOUSE.POPUPLAYER, 0);
    EXPECT_EQ(calls().forward, 1);
    ASSERT_FALSE(kit::test::prompts().empty());
    EXPECT_EQ(kit::test::prompts().back().id, RES::LAYERMENU);
}

// A layer popup closed without a choice stays pending; the next press on a
// model element only clears it.
TEST_F(Mouse, APendingLayerPopupIsClearedByTheNextPress) {
    element_at(3, MODELX, MODELY);
    move(MODELX, MODELY, 0);
    kit::test::answerPopup(0);
    press(3, MODELX, MODELY, 100);
    release(3, MODELX, MODELY, 150);
    EXPECT_EQ(MOUSE.POPUPLAYER, 3);
    press(1, MODELX, MODELY, 1000);
    EXPECT_EQ(MOUSE.POPUPLAYER, 0);
    EXPECT_FALSE(MOUSE.ARMED);
    release(1, MODELX, MODELY, 1400);
}

TEST_F(Mouse, QuickRightClickOnAPointOpensThePointPopup) {
    calls().hit_point = 4;
    calls().hit_curve = 1;
    element_at(9, DATAX, DATAY);  // a boundary is not a layer: the point wins
    move(DATAX, DATAY, 0);
    kit::test::answerPopup(CMD::MASK);
    press(3, DATAX, DATAY, 100);
    release(3, DATAX, DATAY, 200);
    EXPECT_TRUE(SHELL.S.LMASK(4, 1));
    EXPECT_FALSE(SHELL.S.LSAVED);  // the masks are kept in the sounding file
    EXPECT_EQ(calls().forward, 0);
    EXPECT_EQ(MOUSE.HITPOINT[0], 0);
    EXPECT_EQ(MOUSE.POPUPPOINT[0], 4);

    kit::test::answerPopup(CMD::UNMASK);
    calls().hit_point = 4;
    move(DATAX, DATAY, 300);
    press(3, DATAX, DATAY, 400);
    release(3, DATAX, DATAY, 500);
    EXPECT_FALSE(SHELL.S.LMASK(4, 1));
}

TEST_F(Mouse, ClicksAwayFromModelAndPoints) {
    // Quick right click on nothing: View Properties.
    move(MODELX, MODELY, 0);
    press(3, MODELX, MODELY, 100);
    release(3, MODELX, MODELY, 200);
    EXPECT_EQ(calls().viewdlg, 1);
    // A slow click does nothing.
    press(3, MODELX, MODELY, 1000);
    release(3, MODELX, MODELY, 1300);
    EXPECT_EQ(calls().viewdlg, 1);
    // Quick left click on a point shows its values.
    calls().hit_point = 7;
    calls().hit_curve = 1;
    move(DATAX, DATAY, 2000);
    press(1, DATAX, DATAY, 2100);
    release(1, DATAX, DATAY, 2150);
    EXPECT_EQ(calls().showpoint, 1);
    EXPECT_EQ(calls().showpoint_point, 7);
    EXPECT_TRUE(kit::test::prompts().empty());
}

}  // namespace
}  // namespace apptest
