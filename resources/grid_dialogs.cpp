// The data-entry grid dialogs: one grid of 1000 rows on the left, the
// sounding's name, location and units above it, the column and row buttons
// and the side-file buttons to its right. Ids, captions and column headers
// are the program's; the pixel layout is ours.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kit/kit_resdialog.h"
#include "resources/grid_dialog_ids.h"
#include "resources/resources_internal.h"

namespace qv {

namespace {

using kit::DialogControl;
using kit::DialogResource;
using kit::GridColumn;

GridColumn number(std::string h) { return {std::move(h), kit::CellInteger, 44}; }
GridColumn value(std::string h, integer w = 92) { return {std::move(h), kit::CellReal, w}; }
GridColumn box(std::string h = "Mask?") { return {std::move(h), kit::CellCheckBox, 50}; }

DialogControl field(integer id, integer kind, std::string text, integer x, integer y, integer w, integer h = 0) {
    return DLGCONTROL(id, kind, std::move(text), x, y, w, h);
}

DialogControl realfield(integer id, integer x, integer y, integer w = 110) {
    DialogControl c = DLGCONTROL(id, kit::CtlReal, "0.0", x, y, w);
    c.format = "(F10.1)";
    return c;
}

}  // namespace

// Builds the whole layout from fixed pixel positions. The header goes on the left, from x 12 to
// 352. The units, mask switch and any extras go to its right, from x 368. The grid sits at x 12
// and the given top, with a fixed height of 420. The button column goes right of the grid, and its
// x depends on the grid's final width.
DialogResource GRIDDIALOG(const GRIDDIALOGSPEC& spec) {
    using namespace GRIDDLG;
    DialogResource d;
    d.id = spec.id;
    d.caption = spec.caption;
    auto& c = d.controls;

    // Header: what the sounding is, its name and place.
    c.push_back(field(TYPENAME, kit::CtlLabel, "", 12, 10, 220));
    // Each header row puts its label at x 12 and its edit field at x 116. The Easting to Azimuth
    // rows below follow the same pattern.
    c.push_back(field(0, kit::CtlLabel, "Data Set Name:", 12, 38, 100));
    c.push_back(field(NAME, kit::CtlString, "", 116, 36, 200));
    const std::pair<integer, const char*> place[] = {
        {EASTING, "Easting:"}, {NORTHING, "Northing:"}, {ELEVATION, "Elevation:"}, {AZIMUTH, "Azimuth:"}};
    // The four place rows land at y 64, 90, 116 and 142, which leaves y at 168 after the loop.
    integer y = 64;
    for (const auto& [id, text] : place) {
        // The label sits 2 pixels below its field's y, the same offset the dipole and extra rows
        // use (66 against 64).
        c.push_back(field(0, kit::CtlLabel, text, 12, y + 2, 100));
        c.push_back(realfield(id, 116, y));
        y += 26;
    }
    // Since y is already past the last row, y - 24 = 144 puts this note level with the Azimuth
    // label. Its x of 232 is just past the field's right edge at 116 + 110 = 226.
    c.push_back(field(0, kit::CtlLabel, "(deg) (0 is North)", 232, y - 24, 120));
    // With y at 168 the box runs from y 2 to 174, enclosing the name and place rows and ending
    // just above the usual grid top of 180.
    c.push_back(field(0, kit::CtlGroupBox, "", 4, 2, 352, y + 4));

    // Units, the mask switch and what the particular grid adds.
    c.push_back(field(0, kit::CtlLabel, "Units:", 368, 12, 50));
    // Only the value label has the UNITS id; it starts empty, while the "Units:" caption before it
    // has id 0.
    c.push_back(field(UNITS, kit::CtlLabel, "", 420, 12, 100));
    c.push_back(field(USEMASKED, kit::CtlCheckBox, "Use Masked Points?", 368, 38, 180));
    // The dipole row uses y 64 to 66 at x 368 and 470, the same slots where the MaxMin and MT
    // specs put their first extra rows. Every spec that adds such rows passes dipole false.
    if (spec.dipole) {
        c.push_back(field(DIPOLELABEL, kit::CtlLabel, "Dipole Length:", 368, 66, 100));
        c.push_back(realfield(DIPOLELENGTH, 470, 64));
    }
    // Extra controls keep the coordinates the spec gave them and are appended in order after the
    // shared header.
    for (const DialogControl& e : spec.extra) c.push_back(e);

    // The grid.
    const integer top = spec.top > 0 ? spec.top : 180;
    // The width is 24 plus the column widths. For example, VIIP_SCHL's columns are 44 + 7 × 92 + 2
    // × 50 = 788, giving 812. RHOA's come to 340, which the 420 floor below then raises.
    integer width = 24;
    for (const GridColumn& col : spec.columns) width += col.width;
    // A positive spec.width replaces the column sum, but it is still clamped to at least 420 when
    // the grid is made.
    if (spec.width > 0) width = spec.width;
    DialogControl g = DLGCONTROL(spec.grid, kit::CtlGrid, "", 12, top, std::max<integer>(width, 420), 420);
    g.columns = spec.columns;
    g.rows = spec.rows;
    c.push_back(g);

    // Buttons right of the grid.
    const integer bx = 12 + g.width + 14;
    // Restarting y at top lines the Column Math label up with the grid's top edge.
    y = top;
    c.push_back(field(0, kit::CtlLabel, "Column Math:", bx, y, 120));
    y += 22;
    const std::pair<integer, const char*> buttons[] = {{ADDTO, "Add To"},           {MULTIPLYBY, "Multiply By"},
                                                       {INSERTCELL, "Insert Cell"}, {DELETECELL, "Delete Cell"},
                                                       {INSERTROW, "Insert Row"},   {DELETEROW, "Delete Row"}};
    for (const auto& [id, text] : buttons) {
        c.push_back(field(id, kit::CtlPushButton, text, bx, y, 130));
        // The extra 10 pixels after Multiply By set the two Column Math buttons apart from the
        // cell and row edits. With top 180, the buttons fall at 202, 232, 272, 302, 332 and 362,
        // leaving y at 392.
        y += id == MULTIPLYBY ? 40 : 30;
    }
    y += 10;
    const integer files[] = {OPENFILE, SAVEFILE, SAVEFILEAS};
    for (integer k = 0; k < 3; ++k) {
        // The captions come from spec.filebuttons, whose default is the three Geometry captions.
        // With top 180 the three buttons land at 402, 432 and 462, leaving y at 492.
        c.push_back(field(files[k], kit::CtlPushButton, spec.filebuttons[std::size_t(k)], bx, y, 130));
        y += 30;
    }
    // Extra buttons are placed at their own coordinates; y is not moved for them.
    for (const DialogControl& e : spec.buttons) c.push_back(e);
    // OK is kept at least 360 below the grid's top. With top 180, y is max(502, 540) = 540 and
    // Cancel goes at 570.
    y = std::max(y + 10, top + 360);
    c.push_back(field(OK, kit::CtlPushButton, "OK", bx, y, 130));
    c.push_back(field(CANCEL, kit::CtlPushButton, "Cancel", bx, y + 30, 130));
    // The dialog's width is the button column's right edge plus a 12-pixel margin.
    d.width = bx + 130 + 12;
    // The height covers whichever is lower, the grid's bottom or 60 below OK. With top 180 both
    // are 600, so the height is 612.
    d.height = std::max(top + 420, y + 60) + 12;
    return d;
}

namespace {

// Fills only id, grid, caption, columns and the dipole switch. The rows stay 1000, the file
// captions stay the Geometry ones, and top and width stay 0, so GRIDDIALOG uses its defaults.
// Every grid here, not only the resistivity ones, starts from it.
GRIDDIALOGSPEC rhoa(integer id, integer grid, std::string caption, std::vector<GridColumn> cols, bool dipole) {
    GRIDDIALOGSPEC s;
    s.id = id;
    s.grid = grid;
    s.caption = std::move(caption);
    s.columns = std::move(cols);
    s.dipole = dipole;
    return s;
}

// Builds the eleven dialogs in a fresh vector on each call; REGISTERGRIDDIALOGS registers them in
// this order.
std::vector<DialogResource> data_grids() {
    using namespace GRIDDLG;
    std::vector<DialogResource> out;
    // Apparent resistivity, with and without IP.
    out.push_back(GRIDDIALOG(rhoa(RHOA_SCHL, GRID_RHOA_SCHL, "Apparent Resistivity Entry/Edit",
                                  {number("Point"), value("AB/2"), value("MN"), value("Apparent Resistivity", 130),
                                   box()},
                                  false)));
    // In the IP grids each measured value has its own mask column, so Rho-A and pfe are each
    // followed by a box.
    out.push_back(GRIDDIALOG(rhoa(RHOAIP_SCHL, GRID_RHOAIP_SCHL, "Apparent Resistivity/IP Entry/Edit",
                                  {number("Point"), value("AB/2"), value("MN"), value("Rho-A"), box(), value("pfe"),
                                   box()},
                                  false)));
    // The other arrays have one Spacing column and set dipole, which shows the dipole-length
    // field. The Schlumberger grids use AB/2 and MN and leave it off.
    out.push_back(GRIDDIALOG(rhoa(RHOA, GRID_RHOA, "Apparent Resistivity Entry/Edit",
                                  {number("No."), value("Spacing"), value("App. Resistivity", 130), box()}, true)));
    out.push_back(GRIDDIALOG(rhoa(RHOAIP, GRID_RHOAIP, "Apparent Resistivity/IP Entry/Edit",
                                  {number("No."), value("Spacing"), value("Rho-A"), box(), value("pfe"), box()},
                                  true)));
    // Voltage and current.
    out.push_back(GRIDDIALOG(rhoa(VI, GRID_VI, "Voltage and Current Entry/Edit",
                                  {number("No."), value("Spacing"), value("V (mV)"), value("I (mA)"), value("V/I"),
                                   value("App. Resistivity", 130), box()},
                                  true)));
    // The Schlumberger voltage grids replace Spacing with AB/2 and MN, which widens the grid by
    // one 92-pixel column.
    out.push_back(GRIDDIALOG(rhoa(VI_SCHL, GRID_VI_SCHL, "Voltage and Current Entry/Edit",
                                  {number("No."), value("AB/2"), value("MN"), value("V (mV)"), value("I (mA)"),
                                   value("V/I"), value("App. Resistivity", 130), box()},
                                  false)));
    out.push_back(GRIDDIALOG(rhoa(VIIP, GRID_VIIP, "Voltage and Current Entry/Edit with IP",
                                  {number("No."), value("Spacing"), value("V (mV)"), value("I (mA)"), value("V/I"),
                                   value("Rho-A"), box(), value("pfe"), box()},
                                  true)));
    out.push_back(GRIDDIALOG(rhoa(VIIP_SCHL, GRID_VIIP_SCHL, "Voltage and Current Entry/Edit",
                                  {number("No."), value("AB/2"), value("MN"), value("V (mV)"), value("I (mA)"),
                                   value("V/I"), value("Rho-A"), box(), value("pfe"), box()},
                                  false)));
    // MaxMin: two fixed values beside the grid's varying one.
    {
        GRIDDIALOGSPEC s = rhoa(MAXMIN, GRID_MAXMIN, "MaxMin Data Entry/Edit",
                                {number("No."), value("Freq (Hz)"), value("InPhase (%)"), box(), value("Quad (%)"),
                                 box()},
                                false);
        // These two labels carry their own ids, unlike the header labels built with id 0.
        s.extra.push_back(field(FIXED1LABEL, kit::CtlLabel, "Spacing:", 368, 68, 90));
        s.extra.push_back(realfield(FIXED1, 470, 66));
        s.extra.push_back(field(FIXED2LABEL, kit::CtlLabel, "Height:", 368, 96, 90));
        s.extra.push_back(realfield(FIXED2, 470, 94));
        out.push_back(GRIDDIALOG(s));
    }
    // EM conductivity: the dipole modes and the instrument table.
    {
        GRIDDIALOGSPEC s = rhoa(EMS, GRID_EMS, "EM Conductivity Data Entry/Edit",
                                {number("No."), value("Freq (Hz)"), value("Spacing"), value("Height"), value("HMD"),
                                 box(), value("VMD"), box()},
                                false);
        // The box spans x 362 to 562 and y 62 to 148, around the three radios at y 70, 94 and 118.
        s.extra.push_back(field(0, kit::CtlGroupBox, "", 362, 62, 200, 86));
        const std::pair<integer, const char*> modes[] = {
            {EMS_BOTH, "HMD + VMD"}, {EMS_HMD, "HMD ONLY"}, {EMS_VMD, "VMD ONLY"}};
        integer yy = 70;
        for (const auto& [id, text] : modes) {
            // All three modes share group 1, and only HMD + VMD starts checked, so exactly one
            // mode is selected at the start.
            DialogControl r = field(id, kit::CtlRadio, text, 372, yy, 170);
            r.group = 1;
            r.checked = id == EMS_BOTH;
            s.extra.push_back(r);
            yy += 24;
        }
        // At x 580 and y 36, the button sits right of the mask switch, which spans x 368 to 548.
        s.extra.push_back(field(EMS_SPECS, kit::CtlPushButton, "Geonics Specs", 580, 36, 130));
        out.push_back(GRIDDIALOG(s));
    }
    // Magnetotellurics: reference, rotation and two fields shown as they are.
    {
        GRIDDIALOGSPEC s = rhoa(MT, GRID_MT, "Magnetotelluric Data Entry/Edit",
                                {number("No."), value("Freq (Hz)"), value("Resist"), value("+/-", 70), box(),
                                 value("Phase"), value("+/-", 70), box()},
                                false);
        s.extra.push_back(field(0, kit::CtlLabel, "Reference:", 368, 68, 90));
        s.extra.push_back(field(MT_REFERENCE, kit::CtlString, "", 470, 66, 260));
        s.extra.push_back(field(0, kit::CtlLabel, "Rotation:", 368, 96, 90));
        s.extra.push_back(field(MT_ROTATION, kit::CtlString, "", 470, 94, 140));
        s.extra.push_back(field(0, kit::CtlLabel, "Statics:", 368, 124, 90));
        // Statics is built directly rather than with realfield because it needs four decimals,
        // both in its starting text and in its (F10.4) format.
        DialogControl statics = DLGCONTROL(MT_STATICS, kit::CtlReal, "0.0000", 470, 122, 110);
        statics.format = "(F10.4)";
        s.extra.push_back(statics);
        s.extra.push_back(field(0, kit::CtlLabel, "Mode:", 600, 124, 50));
        s.extra.push_back(field(MT_MODE, kit::CtlString, "xy TE", 650, 122, 80));
        out.push_back(GRIDDIALOG(s));
    }
    return out;
}

// The reference table of the common conductivity meters.
DialogResource ems_specs() {
    using namespace GRIDDLG;
    // Draws a fixed table of labels with no grid. The header row is at y 10, and the data rows are
    // 22 apart starting at y 36, in columns at x 12, 122 and 232.
    DialogResource d;
    d.id = EMS_SPECSDLG;
    d.caption = "Geonics EM 31/34/38 Specs";
    auto& c = d.controls;
    const char* head[] = {"Instrument", "Frequency", "Spacing (m)"};
    // The last two rows have an empty instrument cell, so the labels just continue the EM-34 entry
    // above them with more frequency and spacing pairs.
    const char* rows[][3] = {{"EM-38", "14600", "1"}, {"EM-31 SH", "9800", "3.666667"}, {"EM-31", "9800", "2"},
                             {"EM-34", "6400", "10"}, {"", "1600", "20"},               {"", "400", "40"}};
    for (integer k = 0; k < 3; ++k) c.push_back(field(0, kit::CtlLabel, head[k], 12 + 110 * k, 10, 100));
    integer y = 36;
    for (const auto& r : rows) {
        for (integer k = 0; k < 3; ++k)
            if (*r[k]) c.push_back(field(0, kit::CtlLabel, r[k], 12 + 110 * k, y, 100));
        y += 22;
    }
    // After six rows y is 36 + 6 × 22 = 168, so Hide goes at 176.
    c.push_back(field(EMS_HIDE, kit::CtlPushButton, "Hide", 12, y + 8, 90));
    return d;
}

}  // namespace

void REGISTERGRIDDIALOGS() {
    // Registers the eleven data grids, then the specs table, then the TEM dialog through
    // REGISTERTEMGRIDDIALOG.
    for (const DialogResource& d : data_grids()) kit::KitRegisterDialog(d);
    kit::KitRegisterDialog(ems_specs());
    REGISTERTEMGRIDDIALOG();
}

}  // namespace qv
