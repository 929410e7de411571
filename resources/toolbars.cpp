// The five toolbars of the main window: the buttons of each data kind, their
// tooltips and their 16 x 16 icons. Icons are drawn one character per pixel in
// the toolbar palette below; '.' is transparent.
#include <string>
#include <vector>

#include "kit/draw.h"
#include "kit/kit_menu.h"
#include "resources/command_ids.h"
#include "resources/resources.h"
#include "resources/resources_internal.h"

namespace qv {

namespace {

using Icon = std::vector<std::string>;

// Pixel art, by command.
// CMD::NEWSOUNDING
const Icon NEWSOUNDING = {
    "..y.............",
    "y.y.y...........",
    ".yyy.kkkkkkk....",
    "yyyyykwwwwwkw...",
    ".yyy.kwwwwwkww..",
    "y.y.ykwwwwwkkkk.",
    "..y..kbwwwwwwwk.",
    ".....kwbwwwwwbk.",
    ".....kwbwwwwwbk.",
    ".....kwwbwwwbwk.",
    ".....kwwwbwbwwk.",
    ".....kwwwwbwwwk.",
    ".....kwwwwwwwwk.",
    ".....kwwwwwwwwk.",
    ".....kkkkkkkkkk.",
    "................",
};

// CMD::NEWMODEL
const Icon NEWMODEL = {
    "..y.............",
    "y.y.y...........",
    ".yyy.kkkkkkkkkk.",
    "yyyyykttttttttk.",
    ".yyy.kttttttttk.",
    "y.y.ykttttttttk.",
    "..y..kkkkkkkkkk.",
    ".....kooooooook.",
    ".....kooooooook.",
    ".....kooooooook.",
    ".....kkkkkkkkkk.",
    ".....keeeeeeeek.",
    ".....keeeeeeeek.",
    ".....keeeeeeeek.",
    ".....kkkkkkkkkk.",
    "................",
};

// CMD::OPEN
const Icon OPEN = {
    "................",
    "................",
    "................",
    ".kkkk...........",
    "kYYYYk..........",
    "kYYYYYkkkkkkk...",
    "kYYYYYYYYYYYYk..",
    "kYYYkkkkkkkkkkkk",
    "kYYkyyyyyyyyyyyk",
    "kYYkyyyyyyyyyyk.",
    "kYkyyyyyyyyyyyk.",
    "kYkyyyyyyyyyyk..",
    "kkyyyyyyyyyyyk..",
    "kkkkkkkkkkkkk...",
    "................",
    "................",
};

// CMD::IMPORTDATA
const Icon IMPORT = {
    "................",
    "......kkkkkkk...",
    "......kwwwwwkw..",
    "......kwwwwwkww.",
    "......kGwwwwkkkk",
    "......kgGwwwwwwk",
    "......kggGwwwwwk",
    "GGGGGGGgggGwwwwk",
    "GggggggggggGwwwk",
    "GGGGGGGgggGwwwwk",
    "......kggGwwwwwk",
    "......kgGwwwwwwk",
    "......kGwwwwwwwk",
    "......kwwwwwwwwk",
    "......kkkkkkkkkk",
    "................",
};

// CMD::SAVE
const Icon SAVE = {
    "................",
    ".kkkkkkkkkkkkk..",
    ".kbbwwwwwwwwbbk.",
    ".kbbwsssssswbbk.",
    ".kbbwwwwwwwwbbk.",
    ".kbbwsssssswbbk.",
    ".kbbwwwwwwwwbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbssssssssbbk.",
    ".kbbssssBBssbbk.",
    ".kbbssssBBssbbk.",
    ".kbbssssBBssbbk.",
    ".kbbssssssssbbk.",
    ".kkkkkkkkkkkkkk.",
    "................",
};

// CMD::PRINT
const Icon PRINT = {
    "....kkkkkkkk....",
    "....kwwwwwwk....",
    "....kssssssk....",
    "....kwwwwwwk....",
    "....kwwwwwwk....",
    "kkkkkkkkkkkkkkkk",
    "kssssssssssssssk",
    "kssssssssssssgsk",
    "kssssssssssssssk",
    "ksskkkkkkkkkkssk",
    "keekwwwwwwwwkeek",
    "kkkkwwwwwwwwkkkk",
    "...kwsssssswk...",
    "...kwwwwwwwwk...",
    "...kwssssswwk...",
    "...kkkkkkkkkk...",
};

// CMD::EDITDATA
const Icon EDITDATA = {
    "................",
    "kkkkkkkkkkkkk...",
    "kllllkllllllk...",
    "kllllkllllllk...",
    "kkkkkkkkkkkkk...",
    "kwwwwkwwwwwwkkrr",
    "kwwwwkwwwwwwkrrk",
    "kkkkkkkkkkkkyyk.",
    "kwwwwkwwwwkyyk..",
    "kwwwwkwwwkyyk...",
    "kkkkkkkkkyykk...",
    "kwwwwkwkyykwk...",
    "kkkkkkkyykkkk...",
    ".....ktkk.......",
    ".....kk.........",
    "................",
};

// CMD::EDITMODEL
const Icon EDITMODEL = {
    "................",
    "kkkkkkkkkkkk....",
    "kttttttttttk....",
    "kttttttttttk....",
    "kttttttttttk....",
    "kkkkkkkkkkkk.krr",
    "kooooooooookkrrk",
    "kooooooooookyyk.",
    "koooooooookyyk..",
    "kkkkkkkkkkyyk...",
    "keeeeeeekyyk....",
    "keeeeeekyykk....",
    "keeeeekyykek....",
    "kkkkkktkkkkk....",
    ".....kk.........",
    "................",
};

// CMD::ZOOM
const Icon ZOOM = {
    "e.e.e.e.e.e.e.ee",
    "................",
    "e...kkkkk......e",
    "...kklllkk......",
    "e.kkllkllkk....e",
    "..klllklllk.....",
    "e.klkkkkklk....e",
    "..klllklllk.....",
    "e.kkllkllkk....e",
    "...kklllknn.....",
    "e...kkkkknnn...e",
    "..........nnn...",
    "e..........nnn.e",
    "............nnn.",
    "e............n.e",
    "e.e.e.e.e.e.e.e.",
};

// CMD::UNZOOM
const Icon UNZOOM = {
    "bbb..........bbb",
    "bb............bb",
    "b.b..........b.b",
    "...b........b...",
    "....kkkkkkkk....",
    "....kllllllk....",
    "....kllllllk....",
    "....kllllllk....",
    "....kllllllk....",
    "....kllllllk....",
    "....kllllllk....",
    "....kkkkkkkk....",
    "...b........b...",
    "b.b..........b.b",
    "bb............bb",
    "bbb..........bbb",
};

// CMD::LAYERED
const Icon LAYERED = {
    ".e..............",
    ".e..............",
    ".e..r...........",
    ".e..r...........",
    ".e..r...........",
    ".e..rrrrrr......",
    ".e.......r......",
    ".e.......r......",
    ".e.......r......",
    ".e....rrrr......",
    ".e....r.........",
    ".e....r.........",
    ".e....rrrrrrr...",
    ".e..........r...",
    ".eeeeeeeeeeereee",
    "................",
};

// CMD::SMOOTH
const Icon SMOOTH = {
    ".e..............",
    ".e..g...........",
    ".e..g...........",
    ".e..g...........",
    ".e...g..........",
    ".e...g..........",
    ".e....g.........",
    ".e.....g........",
    ".e......gg......",
    ".e........g.....",
    ".e........g.....",
    ".e........g.....",
    ".e.......g......",
    ".e.......g......",
    ".eeeeeeeegeeeeee",
    "................",
};

// CMD::EQUIVALENT
const Icon EQUIVALENCE = {
    ".e..............",
    ".e.m............",
    ".e.mrs..........",
    ".e.mrs..........",
    ".e.mrmmmm.......",
    ".e..rrrrrrs.....",
    ".e......mrs.....",
    ".e......mrs.....",
    ".e...mmmmrs.....",
    ".e...mrrrrs.....",
    ".e...mrs........",
    ".e...mrmmmmm....",
    ".e....rrrrrrrs..",
    ".e.........mrs..",
    ".eeeeeeeeeeersee",
    "................",
};

// CMD::MODELONDATA
const Icon MODELONDATA = {
    ".e..............",
    ".e..............",
    ".e..............",
    ".eB.............",
    ".e.b..........B.",
    ".e.b.........b..",
    ".e..b.....rrrrrr",
    ".e...b....rB....",
    ".e....b...r.....",
    ".e.....Bbbr.....",
    ".errrrr...r.....",
    ".e....r...r.....",
    ".e....rrrrr.....",
    ".e..............",
    ".eeeeeeeeeeeeeee",
    "................",
};

// CMD::BOSTICK
const Icon BOSTICK = {
    ".e..............",
    ".e..............",
    ".e............b.",
    ".e............b.",
    ".e...........b..",
    ".e..........b...",
    ".e..........b...",
    ".e.........b....",
    ".e.......kkk....",
    ".e....bbbk..k...",
    ".e...b...kkk....",
    ".e..b....k..k...",
    ".e.b.....kkk....",
    ".e..............",
    ".eeeeeeeeeeeeeee",
    "................",
};

// CMD::NIBLETT
const Icon NIBLETT = {
    ".e..............",
    ".e..............",
    ".e............b.",
    ".e............b.",
    ".e...........b..",
    ".e..........b...",
    ".e..........b...",
    ".e.........b....",
    ".e.......kb.k...",
    ".e....bbbkk.k...",
    ".e...b...k.kk...",
    ".e..b....k..k...",
    ".e.b.....k..k...",
    ".e..............",
    ".eeeeeeeeeeeeeee",
    "................",
};

// CMD::REDLINE
const Icon REDLINE = {
    ".e..............",
    ".e..............",
    ".e.b............",
    ".e..b...........",
    ".e...b..........",
    ".e....b.........",
    ".e.....b........",
    ".errrrrbrrrrrrrr",
    ".errrrrrbrrrrrrr",
    ".e......b.......",
    ".e.......b......",
    ".e........bb....",
    ".e..........b...",
    ".e...........bb.",
    ".eeeeeeeeeeeeeee",
    "................",
};

// CMD::VOLTAGE
const Icon VOLTAGE = {
    ".e..............",
    ".eb......k...k..",
    ".eb......k...k..",
    ".e.b......k.k...",
    ".e.b......k.k...",
    ".e..b......k....",
    ".e..b...........",
    ".e...b..........",
    ".e....b.........",
    ".e.....b........",
    ".e......bb......",
    ".e........bbb...",
    ".e...........bbb",
    ".e..............",
    ".eeeeeeeeeeeeeee",
    "................",
};

// CMD::LINEARTIME
const Icon LINEARTIME = {
    "................",
    "................",
    "b...............",
    ".bb............b",
    "...b.........bb.",
    "....bb.....bb...",
    "......bbbbb.....",
    "................",
    "k..k..k..k..k..k",
    "k..k..k..k..k..k",
    "kkkkkkkkkkkkkkkk",
    "k..k..k..k..k..k",
    "k..k..k..k..k..k",
    "................",
    "................",
    "................",
};

// CMD::PROPERTIES
const Icon PROPERTIES = {
    "................",
    "...kkk..........",
    "...ksk..........",
    ".eekskeeeeeeeee.",
    "...ksk..........",
    "...kkk..........",
    ".........kkk....",
    ".........ksk....",
    ".eeeeeeeekskeee.",
    ".........ksk....",
    ".........kkk....",
    ".....kkk........",
    ".....ksk........",
    ".eeeekskeeeeeee.",
    ".....ksk........",
    ".....kkk........",
};

// CMD::FORWARD
const Icon FORWARD = {
    "................",
    "................",
    ".rrr............",
    "...r............",
    "...r............",
    "...r............",
    "...rrrr........b",
    "..............b.",
    "..............b.",
    ".........g..bb..",
    ".........ggb....",
    "..ggggggggggg...",
    "..ggggggggggg...",
    ".........gg.....",
    ".........g......",
    "................",
};

// CMD::ITERATE
const Icon SINGLEITERATION = {
    ".......GGGGGGG..",
    ".....gggGGGGG...",
    "....gggg.GGG....",
    "...gg.....G.....",
    "..gg............",
    ".gg.....k.......",
    ".gg....kk....gg.",
    ".gg.....k....gg.",
    ".gg.....k....gg.",
    ".gg.....k....gg.",
    ".gg.....k....gg.",
    "..gg...kkk..gg..",
    "...gg......gg...",
    "....gggggggg....",
    ".....gggggg.....",
    "................",
};

// CMD::MULTIPLE
const Icon MULTIPLEITERATIONS = {
    ".......GGGGGGG..",
    ".....gggGGGGG...",
    "....gggg.GGG....",
    "...gg.....G.....",
    "..gg............",
    ".gg.............",
    ".gg..........gg.",
    ".gg..k..k..k.gg.",
    ".gg..k..k..k.gg.",
    ".gg..........gg.",
    ".gg..........gg.",
    "..gg........gg..",
    "...gg......gg...",
    "....gggggggg....",
    ".....gggggg.....",
    "................",
};

// CMD::ANALYZE
const Icon ANALYZEEQUIVALENCE = {
    ".e..............",
    ".e..............",
    ".e.srss.........",
    ".e.srss.........",
    ".e.srss.........",
    ".e.srrrrrrs.....",
    ".e....sssrs.....",
    ".e....sssrs.....",
    ".e....sssrs.....",
    ".e.sssrrrrs.....",
    ".e.sssr.........",
    ".e.sssr.........",
    ".e.sssrrrrrrrs..",
    ".e.......sssrs..",
    ".eeeeeeeeeeereee",
    "................",
};

// CMD::ESTLAYERED
const Icon ESTIMATELAYERED = {
    ".e..............",
    ".e..............",
    ".e.....r........",
    ".e.....r........",
    ".e.....ry.......",
    ".e.....yyyrrr...",
    ".e....y.y.y.r...",
    ".e.....ky...r...",
    ".e....ke....r...",
    ".e...ke..rrrr...",
    ".e..ke...r......",
    ".e.ke....r......",
    ".eke.....rrrrrrr",
    ".e.............r",
    ".eeeeeeeeeeeeeer",
    "................",
};

// CMD::ESTSMOOTH
const Icon ESTIMATESMOOTH = {
    ".e..............",
    ".e......g.......",
    ".e......g.......",
    ".e......g.......",
    ".e......yg......",
    ".e.....yyy......",
    ".e....y.y.y.....",
    ".e.....ky..g....",
    ".e....ke....gg..",
    ".e...ke.......g.",
    ".e..ke........g.",
    ".e.ke.........g.",
    ".eke.........g..",
    ".e...........g..",
    ".eeeeeeeeeeeegee",
    "................",
};

// CMD::CONTENTS
const Icon HELP = {
    "................",
    "....BBBBBBBB....",
    "...BBbwwwwbBB...",
    "..BbbwwbbwwbbB..",
    ".BBbbbbbbwwbbBB.",
    ".BbbbbbbwwbbbbB.",
    ".BbbbbbwwbbbbbB.",
    ".BbbbbbwwbbbbbB.",
    ".BbbbbbbbbbbbbB.",
    ".BbbbbbwwbbbbbB.",
    ".BbbbbbwwbbbbbB.",
    ".BBbbbbbbbbbbBB.",
    "..BbbbbbbbbbbB..",
    "...BBbbbbbbBB...",
    "....BBBBBBBB....",
    "................",
};

// The colours of the icons: the kit's letters with softer tones, and a few
// more (o orange, n brown, t tan, l light blue).
std::vector<std::pair<char, int32_t>> palette() {
    // The shorter name keeps the table readable; each entry pairs an icon letter with the colour
    // KitRGB builds from three components.
    auto rgb = kit::KitRGB;
    // A fresh list is built on every call, and REGISTERTOOLBARS calls this once per toolbar, so
    // each of the five toolbar resources carries the full 20-letter palette; any letter added to
    // an icon row needs its pair here.
    return {
        {'k', rgb(32, 32, 32)},    {'w', rgb(255, 255, 255)}, {'r', rgb(208, 32, 32)},  {'R', rgb(128, 16, 16)},
        {'g', rgb(32, 150, 48)},   {'G', rgb(16, 96, 24)},    {'b', rgb(32, 96, 200)},  {'B', rgb(16, 48, 120)},
        {'y', rgb(248, 200, 32)},  {'Y', rgb(160, 128, 16)},  {'c', rgb(120, 200, 240)}, {'C', rgb(0, 128, 128)},
        {'m', rgb(192, 48, 192)},  {'M', rgb(112, 32, 112)},  {'s', rgb(200, 200, 200)}, {'e', rgb(128, 128, 128)},
        {'o', rgb(232, 128, 32)},  {'n', rgb(150, 96, 48)},   {'t', rgb(232, 208, 144)}, {'l', rgb(176, 208, 248)},
    };
}

// One row of the button table: it ties a command id to the pixel art and tooltip that any toolbar
// showing that command uses, so the five toolbars share one icon and one tooltip per command.
struct Button {
    // Compared with each id from layout(); REGISTERTOOLBARS matches on this column, not on the
    // order of the rows.
    integer command;
    // Points at one of the namespace-scope Icon constants above, which have static storage
    // duration; it is dereferenced only when a button is registered.
    const Icon* icon;
    // String literal handed to the kit as the button's tooltip.
    const char* tooltip;
};

// The lookup table for every button any toolbar can hold: 27 rows, one per command, each with its
// own Icon. The order of these rows has no effect on the toolbars, whose order comes from
// layout(). A command that layout() names but this table lacks is registered with only its id. A
// command listed twice takes the later row's icon and tooltip, because the search in
// REGISTERTOOLBARS does not stop at the first match.
const Button BUTTONS[] = {
    {CMD::NEWSOUNDING, &NEWSOUNDING, "Create New Sounding"},
    {CMD::NEWMODEL, &NEWMODEL, "New Model"},
    {CMD::OPEN, &OPEN, "Open"},
    {CMD::IMPORTDATA, &IMPORT, "Import Data"},
    {CMD::SAVE, &SAVE, "Save"},
    {CMD::PRINT, &PRINT, "Print"},
    {CMD::EDITDATA, &EDITDATA, "Edit Sounding Data"},
    {CMD::EDITMODEL, &EDITMODEL, "Edit Model"},
    {CMD::ZOOM, &ZOOM, "Zoom / Graphical Model Edit"},
    {CMD::UNZOOM, &UNZOOM, "UnZoom (Autoscale)"},
    {CMD::LAYERED, &LAYERED, "Layered Model on/off"},
    {CMD::SMOOTH, &SMOOTH, "Smooth on/off"},
    {CMD::EQUIVALENT, &EQUIVALENCE, "Equivalent models on/off"},
    {CMD::MODELONDATA, &MODELONDATA, "Model on Data Display On/Off"},
    {CMD::BOSTICK, &BOSTICK, "Show Bostick Inversion"},
    {CMD::NIBLETT, &NIBLETT, "Show Niblett Inversion"},
    {CMD::REDLINE, &REDLINE, "Red Line at 10 ohm-m, 1 Hz"},
    {CMD::VOLTAGE, &VOLTAGE, "View Voltage Curve on/off"},
    {CMD::LINEARTIME, &LINEARTIME, "Linear Time Axis on/off"},
    {CMD::PROPERTIES, &PROPERTIES, "View Properties"},
    {CMD::FORWARD, &FORWARD, "Forward Model Calculation"},
    {CMD::ITERATE, &SINGLEITERATION, "Single Inversion Iteration"},
    {CMD::MULTIPLE, &MULTIPLEITERATIONS, "Multiple Iteration Inversion"},
    {CMD::ANALYZE, &ANALYZEEQUIVALENCE, "Analyze Equivalence"},
    {CMD::ESTLAYERED, &ESTIMATELAYERED, "Estimate Layered Model"},
    {CMD::ESTSMOOTH, &ESTIMATESMOOTH, "Estimate Smooth Model"},
    {CMD::CONTENTS, &HELP, "Tessaron QVSN Help"},
};

// Every toolbar: the file, edit and view groups, the kind's own buttons, the
// calculate group, the kind's estimates and help.
std::vector<integer> layout(std::vector<integer> kind, std::vector<integer> estimates) {
    // clang-format off
    std::vector<integer> ids = {CMD::NEWSOUNDING, CMD::NEWMODEL, 0,
                                CMD::OPEN, CMD::IMPORTDATA, CMD::SAVE, CMD::PRINT, 0,
                                CMD::EDITDATA, CMD::EDITMODEL, 0,
                                CMD::ZOOM, CMD::UNZOOM, 0,
                                CMD::LAYERED, CMD::SMOOTH, CMD::EQUIVALENT, 0};
    // clang-format on
    ids.insert(ids.end(), kind.begin(), kind.end());
    // After the kind's own buttons comes the calculate group: Properties, a separator, the four
    // calculation commands and a closing separator, seven entries in all. When kind is empty, as
    // for the max/min toolbar, Properties follows the view group's separator directly.
    for (integer id : {CMD::PROPERTIES, 0, CMD::FORWARD, CMD::ITERATE, CMD::MULTIPLE, CMD::ANALYZE, 0})
        ids.push_back(id);
    // The kind's estimate buttons sit between the calculate group's closing separator and the help
    // group.
    ids.insert(ids.end(), estimates.begin(), estimates.end());
    // Help is fenced by separators on both sides, so every toolbar's list ends with a 0.
    for (integer id : {0, CMD::CONTENTS, 0}) ids.push_back(id);
    // The result always holds 18 + 7 + 3 = 28 fixed entries plus the kind and estimate ids. For
    // the resistivity toolbar, 1 kind id and 2 estimates give 31 entries, 9 of them separators.
    return ids;
}

// Pairs each of the five toolbar ids with its command list. The list is rebuilt on every call, so
// REGISTERTOOLBARS and TOOLBARCOMMANDS always read the same sequence.
std::vector<std::pair<integer, std::vector<integer>>> toolbars() {
    // The kinds differ only in their own buttons and their estimates. For the MT toolbar, three
    // kind buttons and one estimate give 28 + 3 + 1 = 32 entries. The max/min toolbar, with no
    // kind buttons and one estimate, is the shortest at 29; the others have 31, 31 and 30.
    return {
        {RES::TOOLBAR_RES, layout({CMD::MODELONDATA}, {CMD::ESTLAYERED, CMD::ESTSMOOTH})},
        {RES::TOOLBAR_MAXMIN, layout({}, {CMD::ESTSMOOTH})},
        {RES::TOOLBAR_MT, layout({CMD::BOSTICK, CMD::NIBLETT, CMD::REDLINE}, {CMD::ESTSMOOTH})},
        {RES::TOOLBAR_TEM, layout({CMD::VOLTAGE, CMD::LINEARTIME}, {CMD::ESTSMOOTH})},
        {RES::TOOLBAR_EMC, layout({CMD::MODELONDATA}, {CMD::ESTSMOOTH})},
    };
}

}  // namespace

// Turns each command list from toolbars() into a ToolbarResource and hands it to the kit; calling
// it again builds the same five descriptions.
void REGISTERTOOLBARS() {
    for (const auto& [id, commands] : toolbars()) {
        kit::ToolbarResource tb;
        tb.id = id;
        // palette() builds a new list each time, so each toolbar gets its own copy of the same
        // letter colours.
        tb.palette = palette();
        // Each id, separators included, becomes one button in list order, so a toolbar's buttons
        // line up one to one with what TOOLBARCOMMANDS returns for the same id.
        for (integer c : commands) {
            kit::ToolbarButton b;
            b.command = c;
            // A linear scan of all 27 rows for every id, with no break. A match sets the icon and
            // tooltip. An id that matches no row leaves the button with only its command and
            // whatever ToolbarButton holds by default.
            for (const Button& d : BUTTONS)
                if (d.command == c) {
                    // Takes the character rows the table points to; the letters in these rows are
                    // the keys of tb.palette set above.
                    b.icon = *d.icon;
                    b.tooltip = d.tooltip;
                }
            // Pushed whether or not a row matched, so separators keep their place in the button
            // sequence.
            tb.buttons.push_back(b);
        }
        // One registration per toolbar id, five in all per call.
        kit::KitRegisterToolbar(tb);
    }
}

// Answers from the same toolbars() that REGISTERTOOLBARS registers, so tests see the registered
// button order with separators as 0. Each call rebuilds all five lists to find one.
std::vector<integer> TOOLBARCOMMANDS(integer TOOLBAR) {
    for (const auto& [id, commands] : toolbars())
        if (id == TOOLBAR) return commands;
    // An id that is not one of the five toolbars gives an empty list rather than an error.
    return {};
}

}  // namespace qv
