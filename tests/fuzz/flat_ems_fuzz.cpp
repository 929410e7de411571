// The flat EM conductivity reader on any file, the column dialog answered
// with frequency, spacing, height, HMD and VMD in columns 1 and 3 to 6 (the
// first byte picks whether the HMD column is read).
#include "exchange/flat_data_readers.h"
#include "kit/kit_test.h"
#include "resources/flat_dialog_ids.h"
#include "tests/fuzz/import_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace fuzz;
    ImportRun r(data, size);
    r.S.STYPE = TYPENAMES::EMCONDUCTIVITY;
    const bool hmd = r.in.choice(2) == 1;
    r.import(FLATEMSIN, "FUZZ.DAT", r.in.file(), [hmd] {
        using kit::test::typed;
        columns(FLATDLG::EMS, {typed(FLATDLG::EMSFREQUENCY, "1"), typed(FLATDLG::EMSSPACING, "3"),
                               typed(FLATDLG::EMSHEIGHT, "4"), typed(FLATDLG::HMD, hmd ? "5" : "0"),
                               typed(FLATDLG::VMD, "6")});
    }, "FLATEMSIN");
    return 0;
}
