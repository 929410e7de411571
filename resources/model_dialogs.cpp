// The layered-model editor's dialogs: what the model stands on and how well
// it fits above, the layers' grid (row number, property values with their
// fixed flags, thickness, depth, elevation and the fixed flag of the
// boundary), and the column, row and calculation buttons below it, so that
// the editor is narrow enough to stand beside the main window rather than
// over its plots. Ids, captions and column headers are the program's; the
// pixel layout is ours.
#include <string>
#include <utility>
#include <vector>

#include "kit/kit_resdialog.h"
#include "resources/dialog_ids.h"
#include "resources/model_dialog_ids.h"
#include "resources/resources_internal.h"

namespace qv {

// The main loop serves the buttons of the same dialog while it is loaded.
static_assert(MODELDLG::RES == DLG::MODEL);

namespace {

using kit::DialogControl;
using kit::DialogResource;
using kit::GridColumn;

GridColumn number() { return {"#", kit::CellInteger, 38}; }
GridColumn value(std::string h, integer w = 70) { return {std::move(h), kit::CellReal, w}; }
GridColumn box() { return {"Fix?", kit::CellCheckBox, 34}; }

DialogResource model_dialog(integer id, integer grid, std::string caption, std::vector<GridColumn> columns) {
    using namespace MODELDLG;
    DialogResource d;
    d.id = id;
    d.caption = std::move(caption);
    auto& c = d.controls;

    // The grid's width (its columns and the scroll bar) sets the dialog's.
    integer width = 24;
    for (const GridColumn& col : columns) width += col.width;
    const integer W = 12 + width + 12;

    // What the model stands on and how well it fits.
    constexpr integer TOP = 12;
    c.push_back(DLGCONTROL(0, kit::CtlLabel, "Units:", 12, TOP + 2, 44));
    c.push_back(DLGCONTROL(UNITS, kit::CtlLabel, "", 58, TOP + 2, 90));
    c.push_back(DLGCONTROL(0, kit::CtlLabel, "Fitting Error:", W - 12 - 90 - 100, TOP + 2, 96));
    // Empty until the model in the grid has been calculated: a model never
    // computed has no fit to show.
    DialogControl fit = DLGCONTROL(FITERROR, kit::CtlReal, "", W - 12 - 90, TOP, 90);
    fit.format = "(F10.2)";
    fit.state = kit::FieldReadOnly;
    c.push_back(fit);
    c.push_back(DLGCONTROL(0, kit::CtlLabel, "Surface Elevation:", 12, TOP + 30, 120));
    c.push_back(DLGCONTROL(SURFACE, kit::CtlReal, "0.0", 136, TOP + 28, 90));
    c.push_back(DLGCONTROL(USEDEPTH, kit::CtlCheckBox, "Use Depth Instead of Thickness", 12, TOP + 58, 230));

    // The layers.
    constexpr integer GRIDTOP = TOP + 86, GRIDHIGH = 272;
    DialogControl g = DLGCONTROL(grid, kit::CtlGrid, "", 12, GRIDTOP, width, GRIDHIGH);
    g.columns = std::move(columns);
    g.rows = 1000;
    c.push_back(g);

    // Column and row buttons, then the calculations, then the exits.
    integer y = GRIDTOP + GRIDHIGH + 10;
    const integer bw = (width - 3 * 6) / 4;
    c.push_back(DLGCONTROL(0, kit::CtlLabel, "Column Math:", 12, y + 4, bw));
    c.push_back(DLGCONTROL(ADDTO, kit::CtlPushButton, "Add To", 12 + (bw + 6), y, bw));
    c.push_back(DLGCONTROL(MULTIPLYBY, kit::CtlPushButton, "Multiply By", 12 + 2 * (bw + 6), y, bw));
    y += 30;
    const std::pair<integer, const char*> cells[] = {
        {INSERTCELL, "Insert Cell"}, {DELETECELL, "Delete Cell"}, {INSERTROW, "Insert Row"}, {DELETEROW, "Delete Row"}};
    integer x = 12;
    for (const auto& [bid, text] : cells) {
        c.push_back(DLGCONTROL(bid, kit::CtlPushButton, text, x, y, bw));
        x += bw + 6;
    }
    y += 38;
    const integer cw = (width - 2 * 6) / 3;
    const std::pair<integer, const char*> calcs[] = {
        {FORWARD, "Forward"}, {ONEITERATION, "One Iteration"}, {MOREITERATIONS, "More Iterations"}};
    x = 12;
    for (const auto& [bid, text] : calcs) {
        c.push_back(DLGCONTROL(bid, kit::CtlPushButton, text, x, y, cw));
        x += cw + 6;
    }
    y += 38;
    c.push_back(DLGCONTROL(OK, kit::CtlPushButton, "OK", W - 12 - 2 * bw - 6, y, bw));
    c.push_back(DLGCONTROL(CANCEL, kit::CtlPushButton, "Cancel", W - 12 - bw, y, bw));
    d.width = W;
    d.height = y + 28 + 12;
    return d;
}

}  // namespace

void REGISTERMODELDIALOGS() {
    using namespace MODELDLG;
    kit::KitRegisterDialog(model_dialog(RES, GRID_RES, "Resistivty Model",
                                        {number(), value("Rho"), box(), value("Thick"), value("Depth"),
                                         value("Elev"), box()}));
    kit::KitRegisterDialog(model_dialog(RESIP, GRID_RESIP, "Resistivty/IP Model",
                                        {number(), value("Rho"), box(), value("pfe", 64), box(), value("Thick"),
                                         value("Depth"), value("Elev"), box()}));
}

}  // namespace qv
