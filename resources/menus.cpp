// The main menu 30006 and the floating menus 30002, 30003, 30005 and 30007,
// with the help text the status bar shows for each highlighted entry.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/kit_menu.h"
#include "resources/resources.h"
#include "resources/resources_internal.h"

namespace qv {

namespace {

using kit::MenuItem;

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
    return {
        item(40037, "DC Resistivty Sounding", "Create new DC Resistivty Sounding"),
        item(40067, "Resistivty/&IP Sounding"),
        item(40039, "MaxMin Sounding", "Create new MaxMin Sounding"),
        item(40088, "EM Conductivity Sounding"),
        item(40062, "MT Sounding"),
        item(40073, "TEM Sounding", "Create new TEMSounding"),
    };
}

std::vector<MenuItem> mt_import_items(bool floating) {
    return {
        item(40064, "MT Data", floating ? "Import MT Data from Flat ASCII File" : "Import MT data from flat ASCII fille"),
        item(40040, "MT Data from SEG standard &EDI file", floating ? "MT Data from SEG standard EDI file" : ""),
        item(40063, "MT Data from EM&I Data file", floating ? "MT Data from EMI Data file" : ""),
        item(40065, "MT Data from &Geotools TBL file", floating ? "MT Data from Geotools TBL file" : ""),
    };
}

std::vector<MenuItem> tem_import_items() {
    return {
        item(40086, "TEM Data", "Import TEM Data"),
        item(40087, "TEM Data from VOKRA .TEM file", "Import TEM Data from VOKRA .TEM file"),
    };
}

// ---- Menu 30006 -----------------------------------------------------------------

MenuItem file_menu() {
    MenuItem keydata = item(40006, "&Key Data");
    keydata.disabled = true;
    return sub(40002, "&File", "",
               {
                   sub(40003, "&New", "Create new sounding or model",
                       {
                           sub(40032, "&Sounding", "Create New Sounding", new_sounding_items()),
                           item(40034, "&Model", "Create new Model"),
                       }),
                   item(40028, "&Open", "Open binary file"),
                   sep(),
                   item(40020, "&Save", "Save sounding as named"),
                   item(40021, "Save_&As", "Save sounding as new name"),
                   sep(),
                   keydata,
                   sep(),
                   sub(40035, "&Import", "Import Data or Model",
                       {
                           sub(40033, "ASCII &Data File", "Import Data from ASCII file",
                               {
                                   item(40015, "DC &Resistivity Data", "Import Resistivity Data"),
                                   item(40066, "DC Resistivity/&IP Data"),
                                   item(40016, "&MaxMin Data", "Import MaxMin Data"),
                                   sub(40068, "MT Data", "", mt_import_items(false)),
                                   item(40090, "EM Conductivity Data", "EM Conductivity Data"),
                                   sub(40069, "TEM Data", "Import TEM Data", tem_import_items()),
                               }),
                           item(40038, "ASCII &Model File", "Import model from ASCII file"),
                           item(40074, "&Well Log File"),
                           item(40096, "&USF Data File", "Import data from Universal Sounding Format file"),
                       }),
                   sub(40035, "&Export", "Import Data or Model",
                       {
                           item(40041, "ASCII &Data File"),
                           item(40017, "ASCII &Synthetics File"),
                           item(40018, "ASCII S&mooth Synthetics File"),
                           item(40049, "ASCII &Model File"),
                           item(40058, "&Smooth Model File"),
                           item(40165, "&Equivalent Models File", "Export all equivalent models to ASCII file"),
                           item(40094, "&USF Data File", "Export data in Universal Sounding Format"),
                           sep(),
                           item(40059, "D&XF Graphics File"),
                           item(40029, "&CGM Graphics File"),
                           item(40030, "&WMF Graphics File"),
                       }),
                   sep(),
                   item(40022, "&Print", "Print graphics or text listings"),
                   sep(),
                   item(40009, "E&xit", "Close QVSN"),
               });
}

MenuItem edit_menu() {
    return sub(40043, "&Edit", "",
               {
                   item(40044, "&Data", "Edit Data"),
                   item(40045, "&Model", "Edit Model"),
                   item(40095, "&Time and Date", "Edit Time and Date"),
                   item(40001, "&Shift Data Segments", "Combine Schumberger Segments into one curve"),
                   sep(),
                   item(40167, "Font Type", "Edit Font type and size"),
               });
}

MenuItem view_menu() {
    return sub(40023, "&View", "",
               {
                   item(40024, "&Zoom", "Enable rubber box zooming"),
                   item(40025, "&Unzoom", "Auto-Rescale Data and Model"),
                   sep(),
                   item(40026, "&Layered", "Display layered model and synthetic"),
                   item(40019, "&Smooth", "Display smooth model and synthetic"),
                   item(40012, "&Equivalence", "Display equivalent models"),
                   item(30106, "Show Bostick Model"),
                   item(40061, "Show Niblett Model"),
                   item(40042, "&Model on Data", "Display Model and Data on same axes"),
                   item(40071, "&Voltage", "View voltage instead of Apparent Resistivity"),
                   item(40072, "L&inear Time Scale", "View Voltage with Linear Scale"),
                   sep(),
                   sub(40052, "&Grid", "Select grids for data and model displays",
                       {
                           item(40053, "Major on Data", "Draw Major Grid Lines on Data"),
                           item(40054, "Minor on Data", "Draw Minor Grid Lines on Data"),
                           item(40056, "Major on Model", "Draw Major Grid Lines on Model"),
                           item(40055, "Minor on Model", "Draw Minor Grid Lines on Model"),
                       }),
                   item(40050, "Redline 10 ohm-m, 1 Hz"),
                   sep(),
                   item(40060, "&Properties", "Edit display properties"),
               });
}

MenuItem calculate_menu() {
    return sub(40008, "&Calculate", "",
               {
                   item(40005, "&Forward", "Generate Synthetic from Model"),
                   sub(40007, "&Inverse...", "Least Squares Fitting",
                       {
                           item(40010, "&Single Iteration", "One iteration of least squares inversion"),
                           item(40089, "&Single Iteration for Resistivity Only",
                                "One iteration of least squares inversion for Resistivity Only"),
                           item(40091, "&Single Iteration for IP Only",
                                "One iteration of least squares inversion for IP only"),
                           item(40011, "&Multiple Iterations", "Multiple iterations of least squares inversion"),
                           item(40092, "&Multiple Iteration for Resistivity Only",
                                "Multiple iterations of least squares inversion for Resistivity Only"),
                           item(40093, "&Multiple Iterations for IP Only",
                                "Multiple iterations of least squares inversion for IP Only"),
                       }),
                   item(40004, "&Analyze Equivalence", "Use resolution matrix to find equivalent models"),
                   sep(),
                   item(40027, "Estimate &Layered Model"),
                   item(40013, "Estimate &Smooth Model", "Estimate smooth model from data"),
                   item(40014, "&Occam's Inversion", "Use Occam's inversion with smooth model"),
               });
}

MenuItem help_menu() {
    return sub(40046, "Help", "",
               {
                   item(40057, "&Contents", "Access QVSN Help file"),
                   item(40047, "&About"),
               });
}

// ---- Floating menus ------------------------------------------------------------

std::vector<MenuItem> import_list() {
    return {
        item(40015, "DC Resistivity Data", "Import Resistivity Data"),
        item(40066, "DC Resistivity/&IP Data"),
        item(40016, "MaxMin Data", "Import MaxMin Data"),
        sub(40068, "MT Data", "", mt_import_items(true)),
        item(40090, "EM Conductivity Data", "EM Conductivity Data"),
        sub(40069, "TEM Data", "Import TEM Data", tem_import_items()),
        item(40074, "Well Log File"),
        item(40096, "&USF Data File", "Import data from Universal Sounding Format file"),
    };
}

// The Create New Sounding button lists MT before EM conductivity; only the
// TEM entry has a help text there.
std::vector<MenuItem> new_list() {
    std::vector<MenuItem> all = new_sounding_items();
    std::vector<MenuItem> list = {all[0], all[1], all[2], all[4], all[3], all[5]};
    for (MenuItem& m : list)
        if (m.id != 40073) m.help.clear();
    return list;
}

std::vector<kit::MenuResource> menus() {
    return {
        {RES::MAINMENU, {file_menu(), edit_menu(), view_menu(), calculate_menu(), help_menu()}},
        {RES::IMPORTMENU, import_list()},
        {RES::LAYERMENU, {item(40031, "&Delete Layer"), item(40036, "&Split Layer")}},
        {RES::NEWMENU, new_list()},
        {RES::POINTMENU, {item(40097, "&Mask Point", "Mask this point"), item(40098, "&Unmask Point", "Unmask this point")}},
    };
}

void collect(const std::vector<MenuItem>& items, std::vector<integer>& ids) {
    for (const MenuItem& m : items) {
        if (m.id != 0 && m.items.empty()) ids.push_back(m.id);
        collect(m.items, ids);
    }
}

}  // namespace

void REGISTERMENUS() {
    for (const kit::MenuResource& m : menus()) kit::KitRegisterMenu(m);
}

std::vector<integer> MENUCOMMANDS(integer MENU) {
    std::vector<integer> ids;
    for (const kit::MenuResource& m : menus())
        if (m.id == MENU) collect(m.items, ids);
    return ids;
}

}  // namespace qv
