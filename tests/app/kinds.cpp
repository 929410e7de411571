/*
 * Makes one sounding per data kind and installs it as the shell's current sounding with every
 * result a plot can show, then reads back what a kit::Recorder drew. kinds() pairs names with
 * makers that build afresh on each call, and kind() looks one up. install() adds equivalent models
 * and rebuilds the smooth twin, sets menus and their states, then rescales both frames and
 * refreshes through SHELLHOOKS.
 */
#include "tests/app/kinds.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/menus.h"
#include "app/services.h"
#include "app/shell.h"
#include "tests/graphics/soundings.h"

namespace apptest {

using namespace qv;

namespace {

// Equivalent models a tenth either side of the layered model, as the
// analysis leaves them: two rows per parameter.
void equivalent_models(SOUNDING& S) {
    const integer n = S.M.NPAR;
    S.EQUIVA.allocate(2 * n, n);
    // Odd rows hold 0.9 and even rows 1.1 times each parameter: with three parameters, rows 1, 3
    // and 5 are low and rows 2, 4 and 6 are high.
    for (integer k = 1; k <= 2 * n; ++k)
        for (integer j = 1; j <= n; ++j) S.EQUIVA(k, j) = S.M.PAR(j) * (k % 2 ? 0.9f : 1.1f);
    S.LBOUNDS = true;
}

// A smooth model of twelve layers around the layered one, its synthetics
// the observed values.
void smooth_results(SOUNDING& SM, const SOUNDING& S) {
    gt::smooth_twin(SM, S);
    // When parameters follow the NPROP·NLAYER properties, this takes a quarter of the first of
    // them, and otherwise 1. For example, NPROP 1, NLAYER 3 and NPAR 5 take PAR(4)/4.
    const real top = S.M.NPAR > S.M.NPROP * S.M.NLAYER ? S.M.PAR(S.M.NPROP * S.M.NLAYER + 1) / 4 : 1.0f;
    const real rho = S.M.PAR(1);
    gt::smooth_model(SM.M, 12, top, [rho](real z) { return rho * (1 + 0.5f * std::sin(z)); });
    // Synthetics are set equal to the observed values, so the smooth curve lies on the data.
    for (integer i = 1; i <= S.NPTS; ++i)
        for (integer c = 1; c <= S.NCOMP; ++c) SM.SVOLT(i, c) = S.VOLTS(i, c);
    SM.LSYNTH = true;
}

SOUNDING with_synthetics(SOUNDING S) {
    // Only a sounding without synthetics gets them, 5% above each reading, so 100 gives 105.
    if (!S.LSYNTH) {
        for (integer i = 1; i <= S.NPTS; ++i)
            for (integer c = 1; c <= S.NCOMP; ++c) S.SVOLT(i, c) = S.VOLTS(i, c) * 1.05f;
        S.LSYNTH = true;
    }
    return S;
}

}  // namespace

std::vector<Kind> kinds() {
    return {
        {"Schlumberger", [] { return with_synthetics(gt::default_sounding()); }},
        {"DipoleDipole",
         [] {
             SOUNDING S = with_synthetics(gt::default_sounding());
             S.STYPE = TYPENAMES::DIPOLEDIPOLE;
             S.DIPLEN = 10;
             return S;
         }},
        {"ResistivityIP", [] { return with_synthetics(gt::dcip_sounding()); }},
        {"MaxMin",
         [] {
             // A model whose panels span more than one decade each way.
             SOUNDING S = gt::maxmin_sounding();
             gt::set_layers(S.M, 1, {20, 300}, {20});
             return S;
         }},
        {"EMConductivity", [] { return gt::emc_sounding(); }},
        {"MT", [] { return gt::mt_sounding(); }},
        {"CentralLoopTEM", [] { return gt::tem_sounding(TYPENAMES::CENTRALLOOP); }},
    };
}

SOUNDING kind(const std::string& name) {
    for (const Kind& k : kinds())
        if (k.name == name) return k.make();
    // An unknown name records a non-fatal failure and yields an empty sounding, so the test
    // carries on.
    ADD_FAILURE() << "no sounding of the kind " << name;
    return SOUNDING{};
}

void install(SOUNDING S) {
    equivalent_models(S);
    SHELL.S = std::move(S);
    // Cleared first, so nothing of the previous twin is left.
    SHELL.SM = SOUNDING{};
    smooth_results(SHELL.SM, SHELL.S);
    SETMENU1D(SHELL.S, 0);
    SETMENUSTATES1D(SHELL.S, SHELL.SM);
    SHELLHOOKS.DATARESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME);
    SHELLHOOKS.MODELRESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME);
    // status is written by the refresh and not read afterwards.
    integer status = 0;
    SHELLHOOKS.REFRESH1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME, status);
}

int strokes(const kit::Recorder& rec, int colour, float x0, float x1) {
    int n = 0;
    for (const kit::DrawPrim& p : rec.prims) {
        // Zero-length lines are skipped, and only x is tested, so y may lie anywhere.
        if (p.kind != kit::DrawPrim::Line || p.pen.colour != colour) continue;
        if (p.x1 == p.x2 && p.y1 == p.y2) continue;
        if (p.x1 >= x0 && p.x1 <= x1 && p.x2 >= x0 && p.x2 <= x1) ++n;
    }
    return n;
}

bool drawn(const kit::Recorder& rec, const std::string& text) {
    for (const kit::DrawPrim& p : rec.prims)
        if (p.kind == kit::DrawPrim::Text && p.text.find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string> panel_notes(const kit::Recorder& rec, const std::string& head) {
    std::vector<std::string> t, out;
    for (const kit::DrawPrim& p : rec.texts()) t.push_back(p.text);
    for (std::size_t i = 0; i < t.size(); ++i) {
        // rfind at position 0 acts as a prefix test.
        if (t[i].rfind(head, 0) != 0) continue;
        out.push_back(t[i]);
        // A note ending in ':' takes the next text too, which is then skipped: "Model fit:" and
        // "3%" give "Model fit: 3%".
        if (t[i].back() == ':' && i + 1 < t.size()) out.back() += " " + t[++i];
    }
    return out;
}

}  // namespace apptest
