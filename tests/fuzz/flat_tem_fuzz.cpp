// The flat TEM reader on any file: the first byte picks the loop and the
// time unit of the kind dialog; the column dialog is answered with the
// columns the data writer writes.
#include "dialogs/new_sounding.h"
#include "exchange/flat_data_readers.h"
#include "kit/kit_test.h"
#include "resources/flat_dialog_ids.h"
#include "tests/fuzz/import_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace fuzz;
    ImportRun r(data, size);
    static const fstr<20> loops[] = {TYPENAMES::CENTRALLOOP, TYPENAMES::FIXEDLOOP, TYPENAMES::COINCIDENTLOOP};
    const int c = r.in.choice(9);
    r.S.STYPE = loops[c % 3];
    r.S.VUNIT = UNITLABELS::UVAMP;
    static TEMUNITSETTINGS units;
    units.ITEMTUNIT = 1 + c / 3;
    r.import([](SOUNDING& S, logical& IERR) { FLATTEMIN(S, units, IERR); }, "FUZZ.DAT", r.in.file(), [] {
        columns(FLATDLG::TEM, {kit::test::typed(FLATDLG::TIME, "2"), kit::test::typed(FLATDLG::VOLTAGE, "3")});
    }, "FLATTEMIN");
    return 0;
}
