// The "Flat File Columns" dialogs of the flat ASCII readers: the file's text
// in a read-only view over the top, the columns of the data kind in two
// columns of labelled spin fields below it, what the kind adds, the row
// limits, and the buttons. Ids, texts and starting values are the program's;
// the layout is ours.
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "kit/kit_resdialog.h"
#include "resources/flat_dialog_ids.h"
#include "resources/resources_internal.h"

namespace qv {

namespace {

using kit::DialogControl;
using kit::DialogResource;
using namespace FLATDLG;

// Two label-and-spin pairs side by side under the text view.
constexpr integer LEFT = 12, LABELW = 220, SPINW = 90, HALF = 344, ROW = 32;
constexpr integer VIEWY = 12, VIEWW = 2 * HALF - 18, VIEWH = 300;

// One column of the kind: its label (id 0 when the program never changes
// it), the spin field, what the spin shows before the program fills it, and
// the least column it takes: 1 for a quantity every reading needs (columns
// are counted from 1), 0 for one that a column of 0 leaves unread.
struct Column {
    integer label_id;
    std::string label;
    integer spin_id;
    std::string start;
    integer min = 0;
};

DialogControl spin(integer id, std::string start, integer x, integer y, integer min = 0) {
    DialogControl c = DLGCONTROL(id, kit::CtlInteger, std::move(start), x, y, SPINW);
    c.min = min;
    c.max = INT32_MAX;
    return c;
}

// The place of the I-th pair (0-based) of a run of pairs from row Y0.
integer pair_x(integer i) { return LEFT + (i % 2) * HALF; }
integer pair_y(integer y0, integer i) { return y0 + (i / 2) * ROW; }

// A dialog of the family: the text view, COLUMNS, the controls EXTRA adds
// from the row it is given (returning the row after them), the row limits,
// the disabled row buttons when ROWBUTTONS, OK and Cancel.
template <typename Extra>
DialogResource flat_dialog(integer id, const std::vector<Column>& columns, Extra extra, bool rowbuttons,
                           std::string first = "0", std::string last = "0") {
    DialogResource d;
    d.id = id;
    d.caption = "Flat File Columns";
    auto& c = d.controls;
    c.push_back(DLGCONTROL(TEXT, kit::CtlText, "", LEFT, VIEWY, VIEWW, VIEWH));
    c.back().state = kit::FieldReadOnly;

    const integer y0 = VIEWY + VIEWH + 14;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const Column& col = columns[k];
        const integer i = integer(k), x = pair_x(i), y = pair_y(y0, i);
        c.push_back(DLGCONTROL(col.label_id, kit::CtlLabel, col.label, x, y + 4, LABELW));
        c.push_back(spin(col.spin_id, col.start, x + LABELW + 4, y, col.min));
    }
    integer y = pair_y(y0, integer(columns.size()) + 1);
    y = extra(c, y);

    c.push_back(DLGCONTROL(STARTROW, kit::CtlCheckBox, "Start Reading at Row:", pair_x(0), y + 2, LABELW));
    c.push_back(spin(FIRSTROWSPIN, std::move(first), pair_x(0) + LABELW + 4, y));
    c.push_back(DLGCONTROL(STOPROW, kit::CtlCheckBox, "Stop Reading at Row:", pair_x(1), y + 2, LABELW));
    c.push_back(spin(LASTROWSPIN, std::move(last), pair_x(1) + LABELW + 4, y));
    y += ROW + 14;

    if (rowbuttons) {
        for (const auto& [bid, text, x] : {std::tuple{SETSTART, "Set Start Row", pair_x(0)},
                                           std::tuple{SETSTOP, "Set Stop Row", pair_x(0) + 130}}) {
            c.push_back(DLGCONTROL(bid, kit::CtlPushButton, text, x, y, 120));
            c.back().state = kit::FieldDisabled;
        }
    }
    c.push_back(DLGCONTROL(1, kit::CtlPushButton, "OK", LEFT + VIEWW - 200, y, 96));
    c.push_back(DLGCONTROL(2, kit::CtlPushButton, "Cancel", LEFT + VIEWW - 96, y, 96));
    return d;
}

integer nothing(std::vector<DialogControl>&, integer y) { return y; }

std::vector<Column> dc_columns() {
    return {{SPACINGLABEL, "Column for AB/2:", SPACING, "2", 1},
            {RESISTLABEL, "Column for Resistivity:", RESIST, "3", 1},
            {MNLABEL, "Column for MN:", MN, "3"},
            {CURRENTLABEL, "Column for Current:", CURRENT, "6"}};
}

integer dipole_length(std::vector<DialogControl>& c, integer y) {
    c.push_back(DLGCONTROL(DIPLENLABEL, kit::CtlLabel, "Dipole Length:", pair_x(0), y + 4, LABELW));
    DialogControl f = DLGCONTROL(DIPLEN, kit::CtlReal, "0.0", pair_x(0) + LABELW + 4, y, 110);
    f.format = "(F10.2)";
    c.push_back(f);
    return y + ROW + 4;
}

DialogResource res_columns() { return flat_dialog(RES, dc_columns(), dipole_length, false); }

DialogResource resip_columns() {
    std::vector<Column> columns = dc_columns();
    columns.push_back({IPLABEL, "Column for IP Data:", IPDATA, "4"});
    return flat_dialog(RESIP, columns, dipole_length, false);
}

DialogResource maxmin_columns() {
    return flat_dialog(MAXMIN,
                       {{VARYLABEL, "Column for Freq:", VARYING, "1", 1},
                        {0, "Column for In-Phase:", INPHASE, "2"},
                        {0, "Column for Quadrature:", QUADRATURE, "3"}},
                       nothing, true);
}

DialogResource ems_columns() {
    return flat_dialog(EMS,
                       {{0, "Column for Frequency:", EMSFREQUENCY, "1", 1},
                        {0, "Column for Spacing:", EMSSPACING, "2", 1},
                        {0, "Column for Height:", EMSHEIGHT, "3"},
                        {0, "Column for HMD:", HMD, "4"},
                        {0, "Column for VMD:", VMD, "5"}},
                       nothing, true);
}

DialogResource mt_columns() {
    auto period = [](std::vector<DialogControl>& c, integer y) {
        c.push_back(DLGCONTROL(PERIOD, kit::CtlCheckBox, "Period", pair_x(0), y, LABELW));
        return y + ROW;
    };
    return flat_dialog(MT,
                       {{0, "Column for Freq or Period:", MTFREQUENCY, "1", 1},
                        {0, "Column for Resistivity:", MTRESIST, "2", 1},
                        {0, "Column for Phase:", MTPHASE, "3", 1},
                        {0, "Column for Res Error:", RESERROR, "4"},
                        {0, "Column for Phase Error:", PHASEERROR, "6"}},
                       period, true);
}

DialogResource tem_columns() {
    return flat_dialog(TEM,
                       {{0, "Column for Time:", TIME, "2", 1}, {0, "Column for Voltage:", VOLTAGE, "3", 1}},
                       nothing, true);
}

DialogResource model_columns() {
    auto distance_mode = [](std::vector<DialogControl>& c, integer y) {
        c.push_back(DLGCONTROL(DISTMODELABEL, kit::CtlLabel, "Read Distance as:", pair_x(0), y + 4, LABELW));
        for (const auto& [rid, text, x] : {std::tuple{THICKNESS, "Thickness", pair_x(0) + LABELW + 4},
                                           std::tuple{DEPTH, "Depth", pair_x(1)}}) {
            DialogControl r = DLGCONTROL(rid, kit::CtlRadio, text, x, y + 2, 110);
            r.group = 1;
            c.push_back(r);
        }
        return y + ROW + 4;
    };
    return flat_dialog(MODEL,
                       {{DISTLABEL, "Column for Distance:", DISTANCE, "3", 1},
                        {RESISTLABEL, "Column for Resistivity:", RESIST, "2", 1},
                        {IPLABEL, "Column for IP Data:", MODELIP, "3"}},
                       distance_mode, false, "1", "1000");
}

DialogResource log_columns() {
    auto x1000 = [](std::vector<DialogControl>& c, integer y) {
        c.push_back(DLGCONTROL(X1000, kit::CtlCheckBox, "Multiply Depths x 1000", pair_x(0), y, LABELW));
        return y + ROW;
    };
    return flat_dialog(LOG,
                       {{DEPTHLABEL, "Column for Depth:", DISTANCE, "3", 1},
                        {RESISTLABEL, "Column for Resistivity:", RESIST, "2", 1},
                        {IPLABEL, "Column for IP Data:", MODELIP, "3"}},
                       x1000, false, "1", "1000");
}

}  // namespace

void REGISTERFLATDIALOGS() {
    for (const DialogResource& d : {res_columns(), resip_columns(), maxmin_columns(), ems_columns(), mt_columns(),
                                    tem_columns(), model_columns(), log_columns()})
        kit::KitRegisterDialog(d);
}

}  // namespace qv
