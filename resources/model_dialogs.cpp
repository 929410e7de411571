// The layered-model editor's dialogs: the layers' grid on the left (row
// number, property values with their fixed flags, thickness, depth,
// elevation and the fixed flag of the boundary), the surface elevation, the
// fit and the column, row and calculation buttons on the right. Ids,
// captions and column headers are the program's; the pixel layout is ours.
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

GridColumn number() { return {"#", kit::CellInteger, 44}; }
GridColumn value(std::string h, integer w = 84) { return {std::move(h), kit::CellReal, w}; }
GridColumn box() { return {"Fix?", kit::CellCheckBox, 44}; }

DialogResource model_dialog(integer id, integer grid, std::string caption, std::vector<GridColumn> columns) {
    using namespace MODELDLG;
    DialogResource d;
    d.id = id;
    d.caption = std::move(caption);
    auto& c = d.controls;

    constexpr integer TOP = 12, HEIGHT = 500;
    integer width = 24;
    for (const GridColumn& col : columns) width += col.width;
    DialogControl g = DLGCONTROL(grid, kit::CtlGrid, "", 12, TOP, width, HEIGHT);
    g.columns = std::move(columns);
    g.rows = 1000;
    c.push_back(g);

    // What the model stands on and how well it fits.
    const integer bx = 12 + width + 14;
    c.push_back(DLGCONTROL(0, kit::CtlLabel, "Units:", bx, TOP + 2, 120));
    c.push_back(DLGCONTROL(UNITS, kit::CtlLabel, "", bx + 124, TOP + 2, 100));
    c.push_back(DLGCONTROL(0, kit::CtlLabel, "Surface Elevation:", bx, TOP + 30, 120));
    c.push_back(DLGCONTROL(SURFACE, kit::CtlReal, "0.0", bx + 124, TOP + 28, 100));
    c.push_back(DLGCONTROL(0, kit::CtlLabel, "Fitting Error:", bx, TOP + 58, 120));
    DialogControl fit = DLGCONTROL(FITERROR, kit::CtlReal, "0.00", bx + 124, TOP + 56, 100);
    fit.format = "(F10.2)";
    fit.state = kit::FieldReadOnly;
    c.push_back(fit);
    c.push_back(DLGCONTROL(USEDEPTH, kit::CtlCheckBox, "Use Depth Instead of Thickness", bx, TOP + 88, 224));

    // Column and row buttons, then the calculations, then the exits.
    integer y = TOP + 124;
    c.push_back(DLGCONTROL(0, kit::CtlLabel, "Column Math:", bx, y, 120));
    y += 22;
    const std::pair<integer, const char*> buttons[] = {
        {ADDTO, "Add To"},           {MULTIPLYBY, "Multiply By"},       {INSERTCELL, "Insert Cell"},
        {DELETECELL, "Delete Cell"}, {INSERTROW, "Insert Row"},         {DELETEROW, "Delete Row"},
        {FORWARD, "Forward"},        {ONEITERATION, "One Iteration"},   {MOREITERATIONS, "More Iterations"}};
    for (const auto& [bid, text] : buttons) {
        c.push_back(DLGCONTROL(bid, kit::CtlPushButton, text, bx, y, 130));
        y += (bid == MULTIPLYBY || bid == DELETEROW) ? 40 : 30;
    }
    c.push_back(DLGCONTROL(OK, kit::CtlPushButton, "OK", bx, TOP + HEIGHT - 58, 130));
    c.push_back(DLGCONTROL(CANCEL, kit::CtlPushButton, "Cancel", bx, TOP + HEIGHT - 28, 130));
    d.width = bx + 230 + 12;
    d.height = TOP + HEIGHT + 12;
    return d;
}

}  // namespace

void REGISTERMODELDIALOGS() {
    using namespace MODELDLG;
    kit::KitRegisterDialog(model_dialog(RES, GRID_RES, "Resistivty Model",
                                        {number(), value("Rho"), box(), value("Thick"), value("Depth"),
                                         value("Elev"), box()}));
    kit::KitRegisterDialog(model_dialog(RESIP, GRID_RESIP, "Resistivty/IP Model",
                                        {number(), value("Rho"), box(), value("pfe", 70), box(), value("Thick"),
                                         value("Depth"), value("Elev"), box()}));
}

}  // namespace qv
