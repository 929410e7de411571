// The main menu and the floating menus (the Import Data and Create New
// Sounding buttons' lists, the layer and the data-point popups), with the help
// text the status bar shows for each highlighted entry.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/kit_menu.h"
#include "resources/command_ids.h"
#include "resources/resources.h"
#include "resources/resources_internal.h"

namespace qv {

namespace {

using kit::MenuItem;

// The help text defaults to empty, which means no status-bar text for that entry; sub adds the
// child list to such an item.
MenuItem item(integer id, std::string caption, std::string help = "") {
    MenuItem m;
    m.id = id;
    m.caption = std::move(caption);
    m.help = std::move(help);
    return m;
}

MenuItem sub(integer id, std::string caption, std::string help, std::vector<MenuItem> items) {
    MenuItem m = item(id, std::move(caption), std::move(help));
    m.items = std::move(items);
    return m;
}

MenuItem sep() { return kit::MenuSeparator(); }

// ---- Shared lists -------------------------------------------------------------

// The six New Sounding commands, in the order of File > New > Sounding.
std::vector<MenuItem> new_sounding_items() {
    // The order matters beyond this menu: new_list picks entries by index, so inserting or
    // reordering here changes the Create New Sounding list too.
    return {
        item(CMD::NEWDC, "DC Resistivty Sounding", "Create new DC Resistivty Sounding"),
        item(CMD::NEWDCIP, "Resistivty/&IP Sounding"),
        item(CMD::NEWMAXMIN, "MaxMin Sounding", "Create new MaxMin Sounding"),
        item(CMD::NEWEMC, "EM Conductivity Sounding"),
        item(CMD::NEWMT, "MT Sounding"),
        item(CMD::NEWTEM, "TEM Sounding", "Create new TEMSounding"),
    };
}

// The floating switch picks the help texts. The main menu's MT submenu (false) has help only on
// its first entry, while the Import Data button's list (true) gives every entry one.
std::vector<MenuItem> mt_import_items(bool floating) {
    return {
        item(CMD::IMPORTMT, "MT Data",
             floating ? "Import MT Data from Flat ASCII File" : "Import MT data from flat ASCII file"),
        item(CMD::IMPORTEDI, "MT Data from SEG standard &EDI file",
             floating ? "MT Data from SEG standard EDI file" : ""),
        item(CMD::IMPORTEMI, "MT Data from EM&I Data file", floating ? "MT Data from EMI Data file" : ""),
        item(CMD::IMPORTTBL, "MT Data from &Geotools TBL file",
             floating ? "MT Data from Geotools TBL file" : ""),
    };
}

// A's items followed by B's.
std::vector<MenuItem> joined(std::vector<MenuItem> A, const std::vector<MenuItem>& B) {
    // A is taken by value, so the braced list passed by the caller is extended in place and
    // returned without a second copy being built here.
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

// The picture exports and Print, which both windows' File menus carry and
// which act on the window they are picked in.
std::vector<MenuItem> graphics_export_items() {
    // Shared by the main File > Export submenu and the well-log window's Export submenu, after
    // each one's own ASCII entries and separator.
    return {
        item(CMD::EXPORTDXF, "D&XF Graphics File"),
        item(CMD::EXPORTCGM, "&CGM Graphics File"),
        item(CMD::EXPORTWMF, "&WMF Graphics File"),
    };
}

MenuItem print_item() { return item(CMD::PRINT, "&Print", "Print graphics or text listings"); }

std::vector<MenuItem> tem_import_items() {
    return {
        item(CMD::IMPORTTEM, "TEM Data", "Import TEM Data"),
        item(CMD::IMPORTVOKRA, "TEM Data from VOKRA .TEM file", "Import TEM Data from VOKRA .TEM file"),
    };
}

// ---- The main menu ---------------------------------------------------------------

MenuItem file_menu() {
    // Key Data is built first so its disabled flag can be set before it is placed in the list.
    MenuItem keydata = item(CMD::KEYDATA, "&Key Data");
    keydata.disabled = true;
    // The Export submenu is joined from its ASCII entries, ending in a separator, and the shared
    // graphics exports, so they form a single list.
    return sub(CMD::FILEMENU, "&File", "",
               {
                   sub(CMD::FILENEWMENU, "&New", "Create new sounding or model",
                       {
                           sub(CMD::NEWSOUNDING, "&Sounding", "Create New Sounding", new_sounding_items()),
                           item(CMD::NEWMODEL, "&Model", "Create new Model"),
                       }),
                   item(CMD::OPEN, "&Open", "Open binary file"),
                   sep(),
                   item(CMD::SAVE, "&Save", "Save sounding as named"),
                   item(CMD::SAVEAS, "Save_&As", "Save sounding as new name"),
                   sep(),
                   keydata,
                   sep(),
                   sub(CMD::FILEIMPORTMENU, "&Import", "Import Data or Model",
                       {
                           sub(CMD::IMPORTDATA, "ASCII &Data File", "Import Data from ASCII file",
                               {
                                   item(CMD::IMPORTDC, "DC &Resistivity Data", "Import Resistivity Data"),
                                   item(CMD::IMPORTDCIP, "DC Resistivity/&IP Data"),
                                   item(CMD::IMPORTMAXMIN, "&MaxMin Data", "Import MaxMin Data"),
                                   sub(CMD::MTIMPORTMENU, "MT Data", "", mt_import_items(false)),
                                   item(CMD::IMPORTEMC, "EM Conductivity Data", "EM Conductivity Data"),
                                   sub(CMD::TEMIMPORTMENU, "TEM Data", "Import TEM Data", tem_import_items()),
                               }),
                           item(CMD::IMPORTMODEL, "ASCII &Model File", "Import model from ASCII file"),
                           item(CMD::IMPORTWELL, "&Well Log File"),
                           item(CMD::IMPORTUSF, "&USF Data File",
                                "Import data from Universal Sounding Format file"),
                       }),
                   sub(CMD::FILEEXPORTMENU, "&Export", "Import Data or Model",
                       joined(
                           {
                               item(CMD::EXPORTDATA, "ASCII &Data File"),
                               item(CMD::EXPORTSYNTH, "ASCII &Synthetics File"),
                               item(CMD::EXPORTSMSYNTH, "ASCII S&mooth Synthetics File"),
                               item(CMD::EXPORTMODEL, "ASCII &Model File"),
                               item(CMD::EXPORTSMOOTH, "&Smooth Model File"),
                               item(CMD::EXPORTEQUIV, "&Equivalent Models File",
                                    "Export all equivalent models to ASCII file"),
                               item(CMD::EXPORTUSF, "&USF Data File", "Export data in Universal Sounding Format"),
                               sep(),
                           },
                           graphics_export_items())),
                   sep(),
                   print_item(),
                   sep(),
                   item(CMD::EXIT, "E&xit", "Close QVSN"),
               });
}

// These submenus are plain item lists; the FILEMENU to HELPMENU ids of the top entries are reused
// by the well-log menu for its own entries.
MenuItem edit_menu() {
    return sub(CMD::EDITMENU, "&Edit", "",
               {
                   item(CMD::EDITDATA, "&Data", "Edit Data"),
                   item(CMD::EDITMODEL, "&Model", "Edit Model"),
                   item(CMD::EDITTIME, "&Time and Date", "Edit Time and Date"),
                   item(CMD::SHIFTDATA, "&Shift Data Segments",
                        "Combine Schumberger Segments into one curve"),
                   sep(),
                   item(CMD::FONT, "Font Type", "Edit Font type and size"),
               });
}

// The Grid submenu's four entries have their own ids; the well-log menu's Grid submenu reuses the
// GRIDMENU id with different leaves.
MenuItem view_menu() {
    return sub(CMD::VIEWMENU, "&View", "",
               {
                   item(CMD::ZOOM, "&Zoom", "Enable rubber box zooming"),
                   item(CMD::UNZOOM, "&Unzoom", "Auto-Rescale Data and Model"),
                   sep(),
                   item(CMD::LAYERED, "&Layered", "Display layered model and synthetic"),
                   item(CMD::SMOOTH, "&Smooth", "Display smooth model and synthetic"),
                   item(CMD::EQUIVALENT, "&Equivalence", "Display equivalent models"),
                   item(CMD::BOSTICK, "Show Bostick Model"),
                   item(CMD::NIBLETT, "Show Niblett Model"),
                   item(CMD::MODELONDATA, "&Model on Data", "Display Model and Data on same axes"),
                   item(CMD::VOLTAGE, "&Voltage", "View voltage instead of Apparent Resistivity"),
                   item(CMD::LINEARTIME, "L&inear Time Scale", "View Voltage with Linear Scale"),
                   sep(),
                   sub(CMD::GRIDMENU, "&Grid", "Select grids for data and model displays",
                       {
                           item(CMD::MAJORDATA, "Major on Data", "Draw Major Grid Lines on Data"),
                           item(CMD::MINORDATA, "Minor on Data", "Draw Minor Grid Lines on Data"),
                           item(CMD::MAJORMODEL, "Major on Model", "Draw Major Grid Lines on Model"),
                           item(CMD::MINORMODEL, "Minor on Model", "Draw Minor Grid Lines on Model"),
                       }),
                   item(CMD::REDLINE, "Redline 10 ohm-m, 1 Hz"),
                   sep(),
                   item(CMD::PROPERTIES, "&Properties", "Edit display properties"),
               });
}

// The Inverse submenu holds six leaf commands: single and multiple iterations, each for both
// quantities, resistivity only or IP only.
MenuItem calculate_menu() {
    return sub(CMD::CALCMENU, "&Calculate", "",
               {
                   item(CMD::FORWARD, "&Forward", "Generate Synthetic from Model"),
                   sub(CMD::INVERSEMENU, "&Inverse...", "Least Squares Fitting",
                       {
                           item(CMD::ITERATE, "&Single Iteration",
                                "One iteration of least squares inversion"),
                           item(CMD::ITERATERHO, "&Single Iteration for Resistivity Only",
                                "One iteration of least squares inversion for Resistivity Only"),
                           item(CMD::ITERATEIP, "&Single Iteration for IP Only",
                                "One iteration of least squares inversion for IP only"),
                           item(CMD::MULTIPLE, "&Multiple Iterations",
                                "Multiple iterations of least squares inversion"),
                           item(CMD::MULTIPLERHO, "&Multiple Iteration for Resistivity Only",
                                "Multiple iterations of least squares inversion for Resistivity Only"),
                           item(CMD::MULTIPLEIP, "&Multiple Iterations for IP Only",
                                "Multiple iterations of least squares inversion for IP Only"),
                       }),
                   item(CMD::ANALYZE, "&Analyze Equivalence",
                        "Use resolution matrix to find equivalent models"),
                   sep(),
                   item(CMD::ESTLAYERED, "Estimate &Layered Model"),
                   item(CMD::ESTSMOOTH, "Estimate &Smooth Model", "Estimate smooth model from data"),
                   item(CMD::OCCAM, "&Occam's Inversion", "Use Occam's inversion with smooth model"),
               });
}

MenuItem help_menu() {
    return sub(CMD::HELPMENU, "Help", "",
               {
                   item(CMD::CONTENTS, "&Contents", "Access QVSN Help file"),
                   item(CMD::ABOUT, "&About"),
               });
}

// ---- The well-log window's menu ---------------------------------------------------

MenuItem checked(MenuItem m) {
    // Takes the item by value and returns the marked copy, so it can wrap item(...) inline.
    m.checked = true;
    return m;
}

// This is a separate menu resource, LOGMENU, but it reuses the main menu's submenu and command ids
// (FILEMENU, ZOOM, IMPORTWELL, and others). All four display entries start checked.
std::vector<MenuItem> log_menu() {
    return {
        sub(CMD::FILEMENU, "&File", "",
            {
                item(CMD::SETLAYERED, "&Set Layered Model", "Copy model from Well Log to Layered Model"),
                sep(),
                sub(CMD::FILEIMPORTMENU, "&Import", "", {item(CMD::IMPORTWELL, "Well Log File")}),
                sub(CMD::FILEEXPORTMENU, "&Export", "",
                    joined({item(CMD::EXPORTMODEL, "ASCII &Model File"), sep()}, graphics_export_items())),
                sep(),
                print_item(),
                sep(),
                item(CMD::CLOSELOG, "&Close", "Close Well Log Window"),
            }),
        sub(CMD::EDITMENU, "&Edit", "",
            {item(CMD::CLEARSEGMENTS, "&Clear Segments", "Clear Segments in Well Log Interpretation")}),
        sub(CMD::VIEWMENU, "&View", "",
            {
                item(CMD::ZOOM, "&Zoom", "Enable rubber box zooming"),
                item(CMD::UNZOOM, "&Unzoom", "Auto-Rescale Data and Model"),
                sep(),
                checked(item(CMD::VIEWLOG, "&Log", "Display Well Log")),
                checked(item(CMD::VIEWLOGLAYERED, "L&ayered", "Display Layered Model")),
                checked(item(CMD::VIEWCOND, "&Conductance", "Display  Cumulative Longitudinal Conductance")),
                checked(item(CMD::VIEWCONDSEG, "Conductance &Segments", "Display  Cumulative Transverse Resistance")),
                sep(),
                sub(CMD::GRIDMENU, "&Grid", "",
                    {
                        item(CMD::MAJORLOG, "Major on Log", "Draw Major Grid Lines on Log"),
                        item(CMD::MINORLOG, "Minor on Log", "Draw Minor Grid Lines on Log"),
                        item(CMD::MAJORCOND, "Major on Conductance", "Draw Major Grid Lines on Conductance"),
                        item(CMD::MINORCOND, "Minor on Conductance", "Draw Minor Grid Lines on Conductance"),
                    }),
            }),
    };
}

// ---- Floating menus ------------------------------------------------------------

std::vector<MenuItem> import_list() {
    // Mirrors File > Import > ASCII Data File but puts Well Log and USF at the same level. The MT
    // submenu uses the floating help texts.
    return {
        item(CMD::IMPORTDC, "DC Resistivity Data", "Import Resistivity Data"),
        item(CMD::IMPORTDCIP, "DC Resistivity/&IP Data"),
        item(CMD::IMPORTMAXMIN, "MaxMin Data", "Import MaxMin Data"),
        sub(CMD::MTIMPORTMENU, "MT Data", "", mt_import_items(true)),
        item(CMD::IMPORTEMC, "EM Conductivity Data", "EM Conductivity Data"),
        sub(CMD::TEMIMPORTMENU, "TEM Data", "Import TEM Data", tem_import_items()),
        item(CMD::IMPORTWELL, "Well Log File"),
        item(CMD::IMPORTUSF, "&USF Data File", "Import data from Universal Sounding Format file"),
    };
}

// The Create New Sounding button lists MT before EM conductivity; only the
// TEM entry has a help text there.
std::vector<MenuItem> new_list() {
    // Indexes 0, 1, 2, 4, 3, 5 give DC, DCIP, MaxMin, MT, EMC, TEM. This relies on
    // new_sounding_items returning exactly those six in that order.
    std::vector<MenuItem> all = new_sounding_items();
    std::vector<MenuItem> list = {all[0], all[1], all[2], all[4], all[3], all[5]};
    // Help is cleared on the copies only; the File > New > Sounding entries keep theirs.
    for (MenuItem& m : list)
        if (m.id != CMD::NEWTEM) m.help.clear();
    return list;
}

// Rebuilds all six menu resources on every call, so REGISTERMENUS, MENUCOMMANDS and MENUCAPTIONS
// each work from a fresh table.
std::vector<kit::MenuResource> menus() {
    return {
        {RES::MAINMENU, {file_menu(), edit_menu(), view_menu(), calculate_menu(), help_menu()}},
        {RES::IMPORTMENU, import_list()},
        {RES::LAYERMENU, {item(CMD::DELETELAYER, "&Delete Layer"), item(CMD::SPLITLAYER, "&Split Layer")}},
        {RES::NEWMENU, new_list()},
        {RES::POINTMENU,
         {item(CMD::MASK, "&Mask Point", "Mask this point"),
          item(CMD::UNMASK, "&Unmask Point", "Unmask this point")}},
        {RES::LOGMENU, log_menu()},
    };
}

// Walks depth-first and records only leaves with a nonzero id. A submenu header has children, so
// it is skipped even though it has an id.
void collect(const std::vector<MenuItem>& items, std::vector<integer>& ids) {
    for (const MenuItem& m : items) {
        if (m.id != 0 && m.items.empty()) ids.push_back(m.id);
        collect(m.items, ids);
    }
}

// Unlike collect, this also records submenu captions, each before its children's, and keeps the &
// markers as written.
void captions(const std::vector<MenuItem>& items, std::vector<std::string>& out) {
    for (const MenuItem& m : items) {
        if (!m.caption.empty()) out.push_back(m.caption);
        captions(m.items, out);
    }
}

}  // namespace

void REGISTERMENUS() {
    for (const kit::MenuResource& m : menus()) kit::KitRegisterMenu(m);
}

// Collects the leaf command ids of every resource whose id equals MENU. An id that matches none
// gives an empty vector.
std::vector<integer> MENUCOMMANDS(integer MENU) {
    std::vector<integer> ids;
    for (const kit::MenuResource& m : menus())
        if (m.id == MENU) collect(m.items, ids);
    return ids;
}

// Captions come out in menu order, parents before their entries. An unknown MENU gives an empty
// vector.
std::vector<std::string> MENUCAPTIONS(integer MENU) {
    std::vector<std::string> out;
    for (const kit::MenuResource& m : menus())
        if (m.id == MENU) captions(m.items, out);
    return out;
}

}  // namespace qv
