// The flat resistivity reader on any file: the first byte picks the array
// and whether voltage and current are read; the column dialog is answered
// with the columns the data writer writes.
#include "exchange/flat_data_readers.h"
#include "kit/kit_test.h"
#include "resources/flat_dialog_ids.h"
#include "tests/fuzz/dc_kinds.h"
#include "tests/fuzz/import_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace fuzz;
    ImportRun r(data, size);
    pick_dc_kind(r.S, r.in);
    r.import(FLATRESIN, "FUZZ.DAT", r.in.file(), [&r] { columns(FLATDLG::RES, dc_columns(r.S)); },
             "FLATRESIN");
    return 0;
}
