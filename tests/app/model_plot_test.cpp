// The model plot as the user meets it after typing a new model and running
// it forward: axes the program chose follow the model, axes the user set in
// View Properties stay and say what runs past them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/model_scale.h"
#include "kit/draw_device.h"
#include "kit/kit_resdialog.h"
#include "resources/command_ids.h"
#include "resources/model_dialog_ids.h"
#include "resources/view_dialog_ids.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

namespace kt = kit::test;
using ModelPlot = Session;

// A cell of the model editor's grid typed and left.
void typed_cell(integer col, integer row, std::string_view text) {
    ASSERT_TRUE(kt::editCell(MODELDLG::RES, MODELDLG::GRID_RES, col, row, text));
    ASSERT_TRUE(kt::pickCell(MODELDLG::RES, MODELDLG::GRID_RES, col == 2 ? 3 : 2, row));
}

// File > New > Model: 3 and 300 ohm-m, the first layer 5 m thick; OK; then
// Calculate > Forward, drawn into SCREEN.
void new_model_and_forward(Session& s, kit::Recorder& screen) {
    kt::whenIdle({
        [&] {
            typed_cell(2, 1, "3");
            typed_cell(4, 1, "5");
            typed_cell(2, 2, "300");
        },
        [&] { ASSERT_TRUE(kt::pressButton(MODELDLG::RES, MODELDLG::OK)); },
    });
    s.pick(CMD::NEWMODEL);
    ASSERT_FALSE(SHELL.IERR);
    ASSERT_EQ(SHELL.S.M.NLAYER, 2);
    kit::DrawScreenDevice(&screen);
    screen.reset();
    s.pick(CMD::FORWARD);
    kit::DrawScreenDevice(nullptr);
    ASSERT_TRUE(SHELL.S.LSYNTH);
}

real decade_of(integer e) { return std::pow(10.0f, real(e)); }

// The texts of the model panels' notes, one on two lines read as one.
std::vector<std::string> model_notes(const kit::Recorder& screen) {
    std::vector<std::string> t, out;
    for (const kit::DrawPrim& p : screen.prims)
        if (p.kind == kit::DrawPrim::Text) t.push_back(p.text);
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].rfind("Model ", 0) != 0) continue;
        out.push_back(t[i]);
        if (t[i].back() == ':' && i + 1 < t.size()) out.back() += " " + t[++i];
    }
    return out;
}

TEST_F(ModelPlot, ANewModelPastTheAxesWidensThemOrIsNamed) {
    start();
    run();
    {
        SCOPED_TRACE("axes the program chose");
        const GNFRAME& G = SHELL.MODELFRAME(1);
        ASSERT_GT(decade_of(G.IEXPX), 3.0f) << "the start's model plot leaves 3 ohm-m out";
        kit::Recorder screen;
        new_model_and_forward(*this, screen);
        EXPECT_LE(decade_of(G.IEXPX), 3.0f);
        EXPECT_GE(decade_of(G.IEXPX + G.NDIVX), 300.0f);
        EXPECT_LE(decade_of(G.IEXPY), 5.0f);
        EXPECT_GE(decade_of(G.IEXPY + G.NDIVY), 5.0f);
        EXPECT_EQ(model_notes(screen), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("axes the user set");
        // View Properties: the model's resistivity axis from 10 ohm-m, over
        // three decades.
        kt::whenIdle({[&] {
            ASSERT_TRUE(kt::editField(VIEWDLG::RESIST, VIEWDLG::MODELSECOND, "1"));
            ASSERT_TRUE(kt::editField(VIEWDLG::RESIST, VIEWDLG::MODELCOUNT, "3"));
            ASSERT_TRUE(kt::pressButton(VIEWDLG::RESIST, VIEWDLG::OK));
        }});
        pick(CMD::PROPERTIES);
        const GNFRAME& G = SHELL.MODELFRAME(1);
        ASSERT_EQ(G.IEXPX, 1);
        ASSERT_EQ(G.NDIVX, 3);
        const GNFRAME2 user = SHELL.MODELFRAME;
        kit::Recorder screen;
        new_model_and_forward(*this, screen);
        EXPECT_TRUE(SAMEMODELAXES(SHELL.MODELFRAME, user, 1));
        EXPECT_EQ(model_notes(screen),
                  std::vector<std::string>{"Model partly left of the plot: View > Unzoom shows it"});
        // Unzoom takes the model in, and the note goes.
        kit::DrawScreenDevice(&screen);
        screen.reset();
        pick(CMD::UNZOOM);
        kit::DrawScreenDevice(nullptr);
        EXPECT_LE(decade_of(G.IEXPX), 3.0f);
        EXPECT_EQ(model_notes(screen), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace apptest
