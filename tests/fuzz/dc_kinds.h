// The DC arrays a resistivity sounding may be read as.
#pragma once

#include <vector>

#include "kit/kit_test.h"
#include "resources/flat_dialog_ids.h"
#include "sounding/sounding.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

inline const qv::fstr<20> DCKINDS[] = {qv::TYPENAMES::SCHLUMBERGER,  qv::TYPENAMES::WENNER,
                                       qv::TYPENAMES::DIPOLEDIPOLE,  qv::TYPENAMES::POLEDIPOLE,
                                       qv::TYPENAMES::POLEPOLE,      qv::TYPENAMES::PERPENDICULAR,
                                       qv::TYPENAMES::POLARDIPOLE};
inline constexpr int NDCKINDS = 7;

// Makes S the DC kind the input's choice picks: the array, and whether
// voltage and current are read.
inline void pick_dc_kind(qv::SOUNDING& S, const Input& in) {
    const int c = in.choice(2 * NDCKINDS);
    S.STYPE = DCKINDS[c % NDCKINDS];
    S.LVI = c >= NDCKINDS;
}

// The columns of the flat files the data writer writes (number, AB/2 or
// spacing, MN, resistivity, then IP or voltage and current), as the DC
// column dialogs show them for the kind of S.
inline std::vector<kit::test::FieldEdit> dc_columns(const qv::SOUNDING& S, bool ip = false) {
    using kit::test::typed;
    using namespace qv;
    std::vector<kit::test::FieldEdit> e = {typed(FLATDLG::SPACING, "2"), typed(FLATDLG::RESIST, S.LVI ? "5" : "4")};
    if (S.STYPE == TYPENAMES::SCHLUMBERGER) e.push_back(typed(FLATDLG::MN, "3"));
    if (S.LVI) e.push_back(typed(FLATDLG::CURRENT, "6"));
    if (ip) e.push_back(typed(FLATDLG::IPDATA, "5"));
    if (S.STYPE == TYPENAMES::DIPOLEDIPOLE || S.STYPE == TYPENAMES::POLEDIPOLE)
        e.push_back(typed(FLATDLG::DIPLEN, "10"));
    return e;
}

}  // namespace fuzz
