// The TEM grid's dialog: the shared grid dialog with a sweep grid (one row of
// transmitter settings per sweep) between the header and the time grid, and
// the loop size and receiver coil position beside the header. The time grid
// starts with one sweep's columns; the editor repeats them for every sweep.
#include <string>
#include <utility>

#include "kit/kit_resdialog.h"
#include "resources/grid_dialog_ids.h"
#include "resources/resources_internal.h"

namespace qv {

namespace {

kit::DialogControl coordinate(integer id, integer x, integer y) {
    kit::DialogControl c = DLGCONTROL(id, kit::CtlReal, "0.0000", x, y, 90);
    c.format = "(F10.4)";
    return c;
}

kit::GridColumn ranged(std::string header, integer width, double min, double max) {
    kit::GridColumn c{std::move(header), kit::CellReal, width};
    c.min = min;
    c.max = max;
    return c;
}

}  // namespace

void REGISTERTEMGRIDDIALOG() {
    using namespace GRIDDLG;
    constexpr integer sweeptop = 180, sweepheight = 130;
    GRIDDIALOGSPEC s;
    s.id = TEM;
    s.grid = GRID_TEM;
    s.caption = "TEM Time/Voltage Entry/Edit";
    s.columns = {{"No.", kit::CellInteger, 44},
                 {"T Sw 1", kit::CellReal, 96},
                 {"V Sw 1", kit::CellReal, 104},
                 {"Mask", kit::CellCheckBox, 50}};
    s.rows = 200;
    s.width = 620;
    s.top = sweeptop + sweepheight + 12;
    s.filebuttons = {"Open Timebase", "Save Timebase", "Save Timebase As"};

    s.extra.push_back(DLGCONTROL(0, kit::CtlLabel, "Loop Size:", 368, 68, 80));
    s.extra.push_back(coordinate(TEM_LOOPX, 452, 66));
    s.extra.push_back(coordinate(TEM_LOOPY, 548, 66));
    s.extra.push_back(DLGCONTROL(TEM_COILLABEL, kit::CtlLabel, "Receiver Coil Position:", 368, 98, 180));
    s.extra.push_back(coordinate(TEM_COILX, 452, 122));
    s.extra.push_back(coordinate(TEM_COILY, 548, 122));

    // One row per sweep; the grid refuses settings outside what a
    // transmitter and receiver can have.
    kit::DialogControl sweeps = DLGCONTROL(TEM_SWEEPS, kit::CtlGrid, "", 12, sweeptop, 600, sweepheight);
    sweeps.columns = {{"Sweep", kit::CellInteger, 50},
                      ranged("Freq (Hz)", 90, 0.001, 1.0e5),
                      ranged("Ramp (uS)", 90, 0.0, 1.0e5),
                      ranged("Coil Area (m**2)", 120, 1.0e-4, 1.0e9),
                      ranged("Current (A)", 100, 1.0e-4, 1.0e7),
                      {"Tx Turns", kit::CellInteger, 80}};
    sweeps.rows = 20;
    s.extra.push_back(sweeps);

    kit::KitRegisterDialog(GRIDDIALOG(s));
}

}  // namespace qv
