// Readings typed into the program's own data editors, cell by cell, as a
// user types them.
#pragma once

#include "kit/kit_test.h"
#include "lib/types.h"
#include "resources/grid_dialog_ids.h"

namespace apptest {

// Three EM conductivity readings of both dipoles typed into the grid of the
// EM conductivity editor shown: 6400, 1600 and 400 Hz at spacings 10, 20
// and 40, height 1, HMD 20 and VMD 25.
inline void type_ems_readings() {
    using namespace qv::GRIDDLG;
    const char* sp[] = {"10", "20", "40"};
    const char* f[] = {"6400", "1600", "400"};
    for (qv::integer i = 1; i <= 3; ++i) {
        kit::test::editCell(EMS, GRID_EMS, 2, i, f[i - 1]);
        kit::test::editCell(EMS, GRID_EMS, 3, i, sp[i - 1]);
        kit::test::editCell(EMS, GRID_EMS, 4, i, "1");
        kit::test::editCell(EMS, GRID_EMS, 5, i, "20");
        kit::test::editCell(EMS, GRID_EMS, 7, i, "25");
    }
}

}  // namespace apptest
