// The flat MaxMin reader on any file: the first byte picks the coils and
// what the sounding varies; the fixed values are those of the kind dialog.
#include "exchange/flat_data_readers.h"
#include "kit/kit_test.h"
#include "resources/flat_dialog_ids.h"
#include "tests/fuzz/import_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace fuzz;
    begin_import();
    const Input in{data, size};
    SOUNDING S, SM;
    default_pair(S, SM);
    static const fstr<20> coils[] = {TYPENAMES::HORIZCOPLANAR, TYPENAMES::VERTCOPLANAR, TYPENAMES::VERTCOAXIAL};
    const int c = in.choice(9);
    S.STYPE = coils[c % 3];
    S.ISNDVAR = 1 + c / 3;
    MMFIXED.FREQUENCY = 1777;
    MMFIXED.SPACING = 100;
    MMFIXED.HEIGHT = 1;
    import(S, SM, FLATIPQDIN, "FUZZ.DAT", in.file(), [] { columns(FLATDLG::MAXMIN); },
           "FLATIPQDIN");
    return 0;
}
