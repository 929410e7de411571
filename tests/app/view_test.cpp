// The View menu on a sounding of each data kind, drawn for real: every switch
// the kind's menu carries turned on and off again, with what the window then
// shows, the check marks, and what the settings file keeps. Then Zoom,
// Unzoom, the forced companions of the switches, and the Model on Data
// refusal.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "app/commands.h"
#include "app/settings.h"
#include "kit/draw_device.h"
#include "kit/kit_menu.h"
#include "resources/command_ids.h"
#include "tests/app/kinds.h"
#include "sounding/qvrfile.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

namespace kt = kit::test;

// Page x of the data plot's right end and the model plot's left end (with
// the model beside the data).
constexpr float DATARIGHT = 6.3f, MODELLEFT = 7.2f;

// A switch, its flag, its key in the settings file ("" when it lives for the
// run only) and how much the window shows of what the switch turns on:
// more when it is on, and nothing when it is off unless the window draws
// some of it anyway (the frame's own strokes under a grid).
struct Probe {
    integer id;
    logical VIEWFLAGS::*flag;
    const char* key;
    int (*amount)(const kit::Recorder&);
    bool none_when_off = true;
};

const std::vector<Probe>& probes() {
    static const std::vector<Probe> all = {
        {CMD::LAYERED, &VIEWFLAGS::LAYERED, "LAYERED=",
         [](const kit::Recorder& r) { return strokes(r, PLOTPENS.LAYERED, MODELLEFT); }},
        {CMD::SMOOTH, &VIEWFLAGS::LSMOOTH, "LSMOOTH=",
         [](const kit::Recorder& r) { return strokes(r, PLOTPENS.SMOOTH, MODELLEFT); }},
        {CMD::EQUIVALENT, &VIEWFLAGS::LEQUIV, "LEQUIV=",
         [](const kit::Recorder& r) { return strokes(r, PLOTPENS.EQUIV, MODELLEFT); }},
        {CMD::BOSTICK, &VIEWFLAGS::LBOSTICK, "LBOSTICK=",
         [](const kit::Recorder& r) { return strokes(r, PLOTPENS.BOSTICK, MODELLEFT); }},
        {CMD::NIBLETT, &VIEWFLAGS::LNIBLETT, "LNIBLETT=",
         [](const kit::Recorder& r) { return strokes(r, PLOTPENS.NIBLETT, MODELLEFT); }},
        {CMD::REDLINE, &VIEWFLAGS::LREDLINE, "LREDLINE=",
         [](const kit::Recorder& r) { return strokes(r, PLOTPENS.REDLINE, -100, DATARIGHT); }},
        // Grid lines lie over the panels: more frame-pen strokes for a major
        // grid, minor-pen strokes for a minor one.
        {CMD::MAJORDATA, &VIEWFLAGS::LGRIDJD, "LGRIDJD=",
         [](const kit::Recorder& r) { return strokes(r, PLOTPENS.FRAME, -100, DATARIGHT); }, false},
        {CMD::MINORDATA, &VIEWFLAGS::LGRIDND, "LGRIDND=",
         [](const kit::Recorder& r) { return strokes(r, PLOTPENS.MINORGRID, -100, DATARIGHT); }},
        {CMD::MAJORMODEL, &VIEWFLAGS::LGRIDJM, "LGRIDJM=",
         [](const kit::Recorder& r) { return strokes(r, PLOTPENS.FRAME, MODELLEFT); }, false},
        {CMD::MINORMODEL, &VIEWFLAGS::LGRIDNM, "LGRIDNM=",
         [](const kit::Recorder& r) { return strokes(r, PLOTPENS.MINORGRID, MODELLEFT); }},
        {CMD::VOLTAGE, &VIEWFLAGS::LVOLTVIEW, "",
         [](const kit::Recorder& r) { return int(drawn(r, "Received Voltage")); }},
        {CMD::LINEARTIME, &VIEWFLAGS::LLINTIME, "",
         [](const kit::Recorder&) { return int(!SHELL.DATAFRAME(1).LLOGX && SHELL.DATAFRAME(1).XSTEP != 0); }},
        // The model panels' own frames and captions go.
        {CMD::MODELONDATA, &VIEWFLAGS::LMODONDAT, "LMODONDAT=",
         [](const kit::Recorder& r) { return int(!drawn(r, "Depth (m)")); }},
    };
    return all;
}

// The value a key has in the settings file ("" when it is not there).
std::string setting(const fs::path& ini, const std::string& key) {
    const std::string text = slurp(ini);
    const std::size_t at = text.find("\n" + key);
    if (at == std::string::npos) return "";
    const std::size_t from = at + 1 + key.size();
    return text.substr(from, text.find('\n', from) - from);
}

struct ViewSwitches : Session, ::testing::WithParamInterface<Kind> {};

TEST_P(ViewSwitches, EachSwitchOnAndOffRedrawsAndIsKept) {
    start();
    run();
    install(GetParam().make());
    kit::Recorder screen;
    kit::DrawScreenDevice(&screen);
    int tried = 0;
    for (const Probe& p : probes()) {
        if (!kt::menuItem(0, p.id).present) continue;
        ++tried;
        SCOPED_TRACE("command " + std::to_string(p.id));
        EXPECT_TRUE(kt::menuItem(0, p.id).enabled);
        int amount[2] = {0, 0};
        for (int pass = 0; pass < 2; ++pass) {
            const bool want = !(VIEW.*p.flag);
            screen.reset();
            pick(p.id);
            EXPECT_EQ(bool(VIEW.*p.flag), want);
            EXPECT_EQ(kt::menuItem(0, p.id).checked, want);
            if (kt::toolbarButton(0, p.id).present) {
                EXPECT_EQ(kt::toolbarButton(0, p.id).checked, want);
            }
            // One whole page drawn.
            EXPECT_EQ(screen.of(kit::DrawPrim::Clear).size(), 1u);
            amount[want] = p.amount(screen);
            LASTDIR(QVRFILE.LAST);
            if (*p.key) {
                EXPECT_EQ(setting(program / "QVSN.INI", p.key), want ? "T" : "F");
            }
        }
        EXPECT_GT(amount[1], amount[0]);
        if (p.none_when_off) {
            EXPECT_EQ(amount[0], 0);
        }
    }
    kit::DrawScreenDevice(nullptr);
    EXPECT_GE(tried, 7);
    // The run-only switches never reach the file.
    const std::string ini = slurp(program / "QVSN.INI");
    EXPECT_EQ(ini.find("LVOLTVIEW"), std::string::npos);
    EXPECT_EQ(ini.find("LLINTIME"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EachKind, ViewSwitches, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<Kind>& i) { return i.param.name; });

using View = Session;

// The smooth view a user turned off stays off in the next session, and the
// one turned on comes back on.
TEST_F(View, SwitchesComeBackAfterARestart) {
    install_fakes();
    start();
    EXPECT_FALSE(VIEW.LSMOOTH);
    pick(CMD::SMOOTH);
    pick(CMD::MAJORMODEL);
    pick(CMD::EXIT);
    restart();
    EXPECT_TRUE(VIEW.LSMOOTH);
    EXPECT_TRUE(kt::menuItem(0, CMD::SMOOTH).checked);
    EXPECT_TRUE(kt::toolbarButton(0, CMD::SMOOTH).checked);
    EXPECT_TRUE(kt::menuItem(0, CMD::MAJORMODEL).checked);
    pick(CMD::SMOOTH);
    pick(CMD::EXIT);
    restart();
    EXPECT_FALSE(VIEW.LSMOOTH);
    EXPECT_FALSE(kt::menuItem(0, CMD::SMOOTH).checked);
    EXPECT_TRUE(VIEW.LGRIDJM);
}

// Switches that drag a companion along, in both directions.
TEST_F(View, ForcedCompanionsFollow) {
    install_fakes();
    start();
    struct Step {
        integer pick;
        integer other;
        bool flag, other_flag;
    };
    const Step grid[] = {
        {CMD::MINORDATA, CMD::MAJORDATA, true, true},     // a minor grid needs its major grid
        {CMD::MAJORDATA, CMD::MINORDATA, false, false},   // and goes with it
        {CMD::MAJORDATA, CMD::MINORDATA, true, false},
        {CMD::MINORMODEL, CMD::MAJORMODEL, true, true},
        {CMD::MINORMODEL, CMD::MAJORMODEL, false, true},  // the major grid stays
        {CMD::MAJORMODEL, CMD::MINORMODEL, false, false},
    };
    for (const Step& s : grid) {
        pick(s.pick);
        EXPECT_EQ(kt::menuItem(0, s.pick).checked, s.flag) << s.pick;
        EXPECT_EQ(kt::menuItem(0, s.other).checked, s.other_flag) << s.pick;
    }
    EXPECT_TRUE(VIEW.LGRIDJD);
    EXPECT_FALSE(VIEW.LGRIDND || VIEW.LGRIDJM || VIEW.LGRIDNM);

    install(kind("CentralLoopTEM"));
    const Step tem[] = {
        {CMD::LINEARTIME, CMD::VOLTAGE, true, true},  // a linear time axis is drawn for voltages only
        {CMD::VOLTAGE, CMD::LINEARTIME, false, false},
        {CMD::VOLTAGE, CMD::LINEARTIME, true, false},
        {CMD::LINEARTIME, CMD::VOLTAGE, true, true},
        {CMD::LINEARTIME, CMD::VOLTAGE, false, true},
    };
    for (const Step& s : tem) {
        const int rescales = calls().datarescale, models = calls().modelrescale;
        pick(s.pick);
        EXPECT_EQ(kt::menuItem(0, s.pick).checked, s.flag) << s.pick;
        EXPECT_EQ(kt::menuItem(0, s.other).checked, s.other_flag) << s.pick;
        EXPECT_EQ(kt::toolbarButton(0, s.other).checked, s.other_flag) << s.pick;
        // The data plot changes its axes; the model plot stays.
        EXPECT_EQ(calls().datarescale, rescales + 1);
        EXPECT_EQ(calls().modelrescale, models);
    }
    EXPECT_TRUE(VIEW.LVOLTVIEW);
    EXPECT_FALSE(VIEW.LLINTIME);
}

// The switches of the model and the grids redraw without rescaling; Model on
// Data lays out both plots anew.
// A switch rescales the plot whose contents it changes: the smooth and
// equivalent models, and the MT depth curves, the plot the model is drawn
// on (the model plot, or the data plot with the model on the data).
TEST_F(View, RescaleWhatTheSwitchChanges) {
    install_fakes();
    start();
    run();
    struct Case {
        integer id;
        int data, model;
    };
    auto expect = [&](const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const Calls before = calls();
            pick(c.id);
            EXPECT_EQ(calls().refresh, before.refresh + 1) << c.id;
            EXPECT_EQ(calls().datarescale, before.datarescale + c.data) << c.id;
            EXPECT_EQ(calls().modelrescale, before.modelrescale + c.model) << c.id;
        }
    };
    expect({{CMD::LAYERED, 0, 0},
            {CMD::MAJORDATA, 0, 0},
            {CMD::MINORMODEL, 0, 0},
            {CMD::SMOOTH, 0, 1},
            {CMD::EQUIVALENT, 0, 1},
            {CMD::MODELONDATA, 1, 1}});
    EXPECT_TRUE(VIEW.LMODONDAT);
    expect({{CMD::SMOOTH, 1, 0}, {CMD::EQUIVALENT, 1, 0}});
    install(kind("MT"));
    expect({{CMD::BOSTICK, 0, 1}, {CMD::NIBLETT, 0, 1}, {CMD::BOSTICK, 0, 1}});
}

// Model on Data is refused where data and model share no axis; the message
// names the kind with the blanks of its type name.
TEST_F(View, ModelOnDataRefusedForTEMMTAndMaxMin) {
    install_fakes();
    start();
    const std::pair<std::string, std::string> refused[] = {
        {"Central Loop TEM    ", "CentralLoopTEM"}, {"Magnetotelluric Data", "MT"}, {"Horizontal Coplanar ", "MaxMin"}};
    for (const auto& [type, name] : refused) {
        install(kind(name));
        VIEW.LMODONDAT = true;
        const Calls before = calls();
        kt::clearPrompts();
        kt::answerMessageBox(1);
        DOCOMMAND(CMD::MODELONDATA);
        ASSERT_EQ(kt::prompts().size(), 1u);
        EXPECT_EQ(kt::prompts()[0].text, "Model cannot be displayed on data display for " + type);
        EXPECT_FALSE(VIEW.LMODONDAT);
        EXPECT_EQ(calls().refresh, before.refresh);
        EXPECT_EQ(calls().datarescale, before.datarescale);
    }
}

// Zoom only arms the rubber box; Unzoom gives both plots their automatic
// ranges back, as a rescale of each does.
TEST_F(View, ZoomAndUnzoom) {
    start();
    run();
    kit::Recorder screen;
    kit::DrawScreenDevice(&screen);
    pick(CMD::ZOOM);
    EXPECT_TRUE(VIEW.LZOOM);
    EXPECT_TRUE(kt::menuItem(0, CMD::ZOOM).checked);
    EXPECT_TRUE(kt::toolbarButton(0, CMD::ZOOM).checked);
    EXPECT_TRUE(screen.prims.empty());

    const GNFRAME2 data = SHELL.DATAFRAME, model = SHELL.MODELFRAME;
    // A box over the middle of the data plot, pulled slowly.
    mouse(kit::MsgMouseDown, 1, 2500, 3000, 1000);
    mouse(kit::MsgMouseMove, 1, 4000, 6000, 1500);
    mouse(kit::MsgMouseUp, 1, 4000, 6000, 1600);
    run();
    EXPECT_NE(std::memcmp(&SHELL.DATAFRAME, &data, sizeof data), 0);
    screen.reset();
    pick(CMD::UNZOOM);
    // The one data panel of this sounding, and both model panels.
    EXPECT_EQ(std::memcmp(&SHELL.DATAFRAME(1), &data(1), sizeof(GNFRAME)), 0);
    EXPECT_EQ(std::memcmp(&SHELL.MODELFRAME, &model, sizeof model), 0);
    EXPECT_EQ(screen.of(kit::DrawPrim::Clear).size(), 1u);
    pick(CMD::ZOOM);
    EXPECT_FALSE(VIEW.LZOOM);
    EXPECT_FALSE(kt::menuItem(0, CMD::ZOOM).checked);
    kit::DrawScreenDevice(nullptr);
}

}  // namespace
}  // namespace apptest
