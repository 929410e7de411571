// The flat resistivity-and-IP reader on any file: the first byte picks the
// array and whether voltage and current are read; the column dialog is
// answered with the columns the data writer writes (the IP column among
// them).
#include "exchange/flat_data_readers.h"
#include "kit/kit_test.h"
#include "resources/flat_dialog_ids.h"
#include "tests/fuzz/dc_kinds.h"
#include "tests/fuzz/import_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace fuzz;
    ImportRun r(data, size);
    pick_dc_kind(r.S, r.in);
    r.S.IPUNIT = UNITLABELS::PFE;
    r.import(FLATRESIPIN, "FUZZ.DAT", r.in.file(), [&r] { columns(FLATDLG::RESIP, dc_columns(r.S, true)); },
             "FLATRESIPIN");
    return 0;
}
