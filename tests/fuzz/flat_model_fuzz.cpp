// The flat model reader on any file: the first byte picks the sounding it
// reads into (resistivity, resistivity and IP, EM conductivity) and whether
// distances are depths; the column dialog is answered with the model
// writer's columns.
#include "exchange/flat_model.h"
#include "kit/kit_test.h"
#include "resources/flat_dialog_ids.h"
#include "tests/exchange/test_soundings.h"
#include "tests/fuzz/import_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace fuzz;
    begin_import();
    const Input in{data, size};
    SOUNDING S, SM;
    const int c = in.choice(6);
    if (c % 3 == 1) IPDATA(S, SM);
    else default_pair(S, SM);
    if (c % 3 == 2) S.STYPE = TYPENAMES::EMCONDUCTIVITY;
    const bool depth = c >= 3;
    // The model writer's columns: layer, value(s), thickness, depth.
    const bool ip = S.M.NPROP == 2;
    import(S, SM, FLATMODLIN, "FUZZ.MDL", in.file(), [depth, ip] {
        using kit::test::typed;
        std::vector<kit::test::FieldEdit> e = {typed(FLATDLG::RESIST, "2"),
                                               typed(FLATDLG::DISTANCE, std::to_string((ip ? 4 : 3) + depth)),
                                               kit::test::chosen(depth ? FLATDLG::DEPTH : FLATDLG::THICKNESS)};
        if (ip) e.push_back(typed(FLATDLG::MODELIP, "3"));
        columns(FLATDLG::MODEL, e);
    }, "FLATMODLIN");
    return 0;
}
