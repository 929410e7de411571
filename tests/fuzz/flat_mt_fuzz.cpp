// The flat MT reader on any file, the column dialog answered with the
// columns the data writer writes; the first byte picks whether the
// frequency column is read as periods.
#include "exchange/flat_data_readers.h"
#include "kit/kit_test.h"
#include "resources/flat_dialog_ids.h"
#include "tests/fuzz/import_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace fuzz;
    ImportRun r(data, size);
    r.S.STYPE = TYPENAMES::MAGNETOTELLURIC;
    const bool period = r.in.choice(2) == 1;
    r.import(FLATMTIN, "FUZZ.DAT", r.in.file(), [period] {
        using kit::test::typed;
        columns(FLATDLG::MT, {typed(FLATDLG::MTFREQUENCY, "2"), typed(FLATDLG::MTRESIST, "3"),
                              typed(FLATDLG::MTPHASE, "4"), typed(FLATDLG::RESERROR, "5"),
                              typed(FLATDLG::PHASEERROR, "6"), kit::test::ticked(FLATDLG::PERIOD, period)});
    }, "FLATMTIN");
    return 0;
}
