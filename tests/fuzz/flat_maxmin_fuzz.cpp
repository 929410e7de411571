// The flat MaxMin reader on any file: the first byte picks the coils and
// what the sounding varies; the fixed values are those of the kind dialog.
#include "exchange/flat_data_readers.h"
#include "kit/kit_test.h"
#include "resources/flat_dialog_ids.h"
#include "tests/fuzz/import_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace fuzz;
    ImportRun r(data, size);
    static const fstr<20> coils[] = {TYPENAMES::HORIZCOPLANAR, TYPENAMES::VERTCOPLANAR, TYPENAMES::VERTCOAXIAL};
    const int c = r.in.choice(9);
    r.S.STYPE = coils[c % 3];
    r.S.ISNDVAR = 1 + c / 3;
    r.import([](SOUNDING& S, logical& IERR) { FLATIPQDIN(S, {1777, 100, 1}, IERR); }, "FUZZ.DAT", r.in.file(),
             [] { columns(FLATDLG::MAXMIN); }, "FLATIPQDIN");
    return 0;
}
