// The five toolbars of the main window: the buttons of each data kind, their
// tooltips and their 16 x 16 icons. Icons are drawn one character per pixel in
// the toolbar palette below; '.' is transparent.
#include <string>
#include <vector>

#include "kit/draw.h"
#include "kit/kit_menu.h"
#include "resources/resources.h"
#include "resources/resources_internal.h"

namespace qv {

namespace {

using Icon = std::vector<std::string>;

// Pixel art, by command.
// 40032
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

// 40034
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

// 40028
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

// 40033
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

// 40020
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

// 40022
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

// 40044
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

// 40045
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

// 40024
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

// 40025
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

// 40026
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

// 40019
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

// 40012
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

// 40042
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

// 30106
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

// 40061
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

// 40050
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

// 40071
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

// 40072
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

// 40060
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

// 40005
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

// 40010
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

// 40011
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

// 40004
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

// 40027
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

// 40013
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

// 40057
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
    auto rgb = kit::KitRGB;
    return {
        {'k', rgb(32, 32, 32)},    {'w', rgb(255, 255, 255)}, {'r', rgb(208, 32, 32)},  {'R', rgb(128, 16, 16)},
        {'g', rgb(32, 150, 48)},   {'G', rgb(16, 96, 24)},    {'b', rgb(32, 96, 200)},  {'B', rgb(16, 48, 120)},
        {'y', rgb(248, 200, 32)},  {'Y', rgb(160, 128, 16)},  {'c', rgb(120, 200, 240)}, {'C', rgb(0, 128, 128)},
        {'m', rgb(192, 48, 192)},  {'M', rgb(112, 32, 112)},  {'s', rgb(200, 200, 200)}, {'e', rgb(128, 128, 128)},
        {'o', rgb(232, 128, 32)},  {'n', rgb(150, 96, 48)},   {'t', rgb(232, 208, 144)}, {'l', rgb(176, 208, 248)},
    };
}

struct Button {
    integer command;
    const Icon* icon;
    const char* tooltip;
};

const Button BUTTONS[] = {
    {40032, &NEWSOUNDING, "Create New Sounding"},
    {40034, &NEWMODEL, "New Model"},
    {40028, &OPEN, "Open"},
    {40033, &IMPORT, "Import Data"},
    {40020, &SAVE, "Save"},
    {40022, &PRINT, "Print"},
    {40044, &EDITDATA, "Edit Sounding Data"},
    {40045, &EDITMODEL, "Edit Model"},
    {40024, &ZOOM, "Zoom / Graphical Model Edit"},
    {40025, &UNZOOM, "UnZoom (Autoscale)"},
    {40026, &LAYERED, "Layered Model on/off"},
    {40019, &SMOOTH, "Smooth on/off"},
    {40012, &EQUIVALENCE, "Equivalent models on/off"},
    {40042, &MODELONDATA, "Model on Data Display On/Off"},
    {30106, &BOSTICK, "Show Bostick Inversion"},
    {40061, &NIBLETT, "Show Niblett Inversion"},
    {40050, &REDLINE, "Red Line at 10 ohm-m, 1 Hz"},
    {40071, &VOLTAGE, "View Voltage Curve on/off"},
    {40072, &LINEARTIME, "Linear Time Axis on/off"},
    {40060, &PROPERTIES, "View Properties"},
    {40005, &FORWARD, "Forward Model Calculation"},
    {40010, &SINGLEITERATION, "Single Inversion Iteration"},
    {40011, &MULTIPLEITERATIONS, "Multiple Iteration Inversion"},
    {40004, &ANALYZEEQUIVALENCE, "Analyze Equivalence"},
    {40027, &ESTIMATELAYERED, "Estimate Layered Model"},
    {40013, &ESTIMATESMOOTH, "Estimate Smooth Model"},
    {40057, &HELP, "Tessaron QVSN Help"},
};

// Every toolbar: the file, edit and view groups, the kind's own buttons, the
// calculate group, the kind's estimates and help.
std::vector<integer> layout(std::vector<integer> kind, std::vector<integer> estimates) {
    std::vector<integer> ids = {40032, 40034, 0, 40028, 40033, 40020, 40022, 0, 40044, 40045, 0,
                                40024, 40025, 0, 40026, 40019, 40012, 0};
    ids.insert(ids.end(), kind.begin(), kind.end());
    for (integer id : {40060, 0, 40005, 40010, 40011, 40004, 0}) ids.push_back(id);
    ids.insert(ids.end(), estimates.begin(), estimates.end());
    for (integer id : {0, 40057, 0}) ids.push_back(id);
    return ids;
}

std::vector<std::pair<integer, std::vector<integer>>> toolbars() {
    return {
        {RES::TOOLBAR_RES, layout({40042}, {40027, 40013})},
        {RES::TOOLBAR_MAXMIN, layout({}, {40013})},
        {RES::TOOLBAR_MT, layout({30106, 40061, 40050}, {40013})},
        {RES::TOOLBAR_TEM, layout({40071, 40072}, {40013})},
        {RES::TOOLBAR_EMC, layout({40042}, {40013})},
    };
}

}  // namespace

void REGISTERTOOLBARS() {
    for (const auto& [id, commands] : toolbars()) {
        kit::ToolbarResource tb;
        tb.id = id;
        tb.palette = palette();
        for (integer c : commands) {
            kit::ToolbarButton b;
            b.command = c;
            for (const Button& d : BUTTONS)
                if (d.command == c) {
                    b.icon = *d.icon;
                    b.tooltip = d.tooltip;
                }
            tb.buttons.push_back(b);
        }
        kit::KitRegisterToolbar(tb);
    }
}

std::vector<integer> TOOLBARCOMMANDS(integer TOOLBAR) {
    for (const auto& [id, commands] : toolbars())
        if (id == TOOLBAR) return commands;
    return {};
}

}  // namespace qv
