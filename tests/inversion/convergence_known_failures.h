// The rules of the convergence table (tests/inversion/convergence_table.h) that
// cases are known to break today, by case key ("kind|earth|draw") and rule
// ("route:rule"). Both the table's check (bench/convergence_table --check,
// run in CI on every case) and the test of its subset
// (convergence_table_test.cpp) read this one list: a rule broken that it
// does not hold fails them, and so does a rule it holds that the case keeps
// now, until it is taken off, so the list can only shrink and never hides a
// case that was mended and broke again. A case belongs here only while the
// program breaks the rule; the table prints beside it the fit an
// independent optimizer reaches from the typed start where the readings
// carry it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace convtab {

// Every known failure of the whole table, those outside the test's subset
// included, by case, with why the program fails there (each group by the
// first of the rules its cases break) and, beside each case, the first
// click's fit of the routes that break a rule, their layers' range where
// that is the rule broken, the true earth's misfit and (LM) the fit the
// independent optimizer reaches from the typed start, all in the kind's
// measure. One entry a case: the test of the
// list's keys (convergence_table_test.cpp) fails on a case listed twice,
// whose second entry the map would drop.
inline const std::vector<std::pair<std::string, std::set<std::string>>>& known_failure_entries() {
    static const std::vector<std::pair<std::string, std::set<std::string>>> list = {
        // Resistivity with IP from Estimate Layered Model over four-layer
        // earths: from the estimate with the layers the readings carry
        // Multiple Iterations ends 1.2 to 1.8 times the earth's misfit (the
        // estimate gives every layer's chargeability from the raised curve);
        // from the typed start LM ends no better (LM: the independent
        // optimizer from the typed start).
        // elm 0.86 %, truth 0.71 %, LM 53.05 %
        {"schlumberger-ip|600/60/600/2 h2/5/30 ip1/5/1/8|4", {"elm:fit"}},
        // elm 4.06 %, truth 2.30 %, LM 3.76 %
        {"schlumberger-ip|100/1000/100/10 h1.5/3/10 ip1/2/6/1|2", {"elm:fit"}},
        // Resistivity with IP from the estimate: a second click still gains
        // more than a tenth of a fit already at the earth's.
        // elm 3.39 %, typed 46.18 %, truth 4.33 %, LM 54.75 %
        {"schlumberger-ip|600/60/600/2 h2/5/30 ip1/5/1/8|5", {"elm:click", "typed:click"}},
        // From the typed start the first click stops short of the earth's fit
        // or, over an earth of more layers than the start, of the independent
        // optimizer's (LM) from the same start; LM stops short too (pole-dipole
        // with 20 m dipoles over 20/200/5): the start's basin holds both.
        // typed 2.90 %, truth 2.31 %, LM 3.14 %; Estimate Layered Model ends
        // there too (3.15 %).
        {"pole-dipole-20|20/200/5 h3/15|3", {"typed:fit", "elm:fit"}},
        {"pole-dipole-20|20/200/5 h3/15|4", {"typed:fit"}},  // typed 2.32 %, truth 1.39 %, LM 2.68 %
        // From the typed start a resistive basement under MaxMin coils 150 m
        // apart ends at 5.8e4 ohm-m (the earth's 1000), beyond the
        // rule's 3e4 but within 30 times the other layers' range, which is as
        // far as the command brings a layer the readings barely see back; the
        // conductive layer of a central loop 40 m wide, 0.06 ohm-m where it
        // is 3, likewise.
        // typed 0.36 %, layers 30.0-5.8e+04 ohm-m, truth 0.36 %, LM 0.32 %
        {"maxmin-hcp-150|500/5/1000 h30/3|3", {"typed:range"}},
        // typed 9.82 %, layers 0.062-562 ohm-m, truth 3.59 %, LM 9.18 %
        {"tem-central-40|300/30/1000/3 h30/50/150|1", {"typed:range"}},
        // MaxMin from the typed start: a second click still gains more than a
        // tenth of a fit already below the earth's (0.07 to 0.4 % of the
        // primary field), a basement the readings barely see moving on.
        {"maxmin-vca-50|300/10/1000 h20/8|3", {"typed:click"}},  // typed 0.07 %, truth 0.12 %
        {"maxmin-vca-150|300/10/1000 h20/8|1", {"typed:click"}},  // typed 0.37 %, truth 0.58 %, LM 0.29 %
        // The smooth model falls short: MT with error bars at 5 % noise (6.9 to
        // 7.9 % where the earth fits at 3.8 to 4.5 %, the bound 1.5 times plus
        // 1), MaxMin vertical coaxial coils 50 m apart over a thin conductor.
        // smooth 5.61 %, layers 186.5-2.62e+05 ohm-m, truth 0.20 %, LM 0.65 %
        {"maxmin-vca-50|300/3/1000 h20/10|3", {"smooth:fit", "smooth:range"}},
        {"mt-errorbars|100/10/1000 h500/2000|5", {"smooth:fit"}},  // smooth 7.91 %, truth 4.45 %, LM 4.11 %
        {"mt-errorbars|10/100/1000 h300/3000|5", {"smooth:fit"}},  // smooth 7.54 %, truth 4.10 %, LM 3.91 %
        {"mt-errorbars|3/100/10 h50/2000|5", {"smooth:fit"}},  // smooth 6.88 %, truth 3.79 %, LM 3.69 %
        // A smooth layer beyond 30 times the earth's range where the fit is the
        // earth's: the resistive basement under MaxMin coils 150 m apart, the
        // field system's central loop at the deepest layer.
        // smooth 0.41 %, layers 12.5-3.45e+04 ohm-m, truth 0.75 %, LM 0.67 %
        {"maxmin-hcp-150|500/5/1000 h30/3|1", {"smooth:range"}},
        // smooth 0.55 %, layers 13.3-2.58e+05 ohm-m, truth 0.67 %, LM 0.55 %
        {"maxmin-hcp-150|500/5/1000 h30/3|5", {"smooth:range"}},
        // smooth 3.41 %, layers 5.3-1.55e+04 ohm-m, truth 2.90 %, LM 9.22 %
        {"tem-central-field-uvamp|50/500/5/500 h10/50/10|1", {"smooth:range"}},
        // smooth 3.41 %, layers 5.3-1.54e+04 ohm-m, truth 2.90 %, LM 9.22 %
        {"tem-central-field-nvm2|50/500/5/500 h10/50/10|1", {"smooth:range"}},
        // Faults found on earths drawn outside the table.
        // Estimate Layered Model where a layer more is not worth its
        // parameters by the F test of the fits, yet the fewer layers end
        // above the earth's misfit: with eight dipole-dipole readings the
        // three-layer model's three degrees of freedom ask it to fit 2.7
        // times better than the two-layer one (LM: the independent optimizer
        // from the typed start).
        {"dipole-dipole-5|500/50/5 h5/10|5", {"elm:fit"}},  // elm 8.60 %, truth 5.11 %, LM 3.96 %
        {"pole-dipole-20|100/1000/100/10 h1.5/3/10|4", {"elm:fit"}},  // elm 1.21 %, truth 0.98 %, LM 0.90 %
        // The 10 to 40 m coils of a conductivity meter over four layers, from
        // the typed start of three: where its series is stuck beside the
        // smooth model, the layered forms of the smooth model's eighteen thin
        // layers lead a conductive layer on (0.04 and 0.10 ohm-m where the
        // earth's least is 5), or a second click still gains a tenth. The
        // forms of the six thick layers the smooth model had before led to
        // 2.72, 2.56 and 3.20 % within the range.
        // typed 6.12 %, layers 0.042-16.6 ohm-m, truth 4.08 %, LM 9.42 %
        {"em-conductivity-10-40|10/100/5/50 h3/8/15|1", {"typed:range"}},
        // typed 2.77 %, the second click 2.21 %, truth 2.56 %, LM 10.08 %
        {"em-conductivity-10-40|10/100/5/50 h3/8/15|2", {"typed:click"}},
        // typed 9.99 %, layers 0.10-481 ohm-m, truth 3.93 %, LM 9.91 %
        {"em-conductivity-10-40|10/100/5/50 h3/8/15|5", {"typed:range"}},
    };
    return list;
}

// The list by case key.
inline const std::map<std::string, std::set<std::string>>& known_failures() {
    static const std::map<std::string, std::set<std::string>> map(known_failure_entries().begin(),
                                                                  known_failure_entries().end());
    return map;
}

// The drawn sets' ceilings above the 2 % rate (bench/convergence_table.cpp
// --drawn --check), by "SEED:COUNT|kind|route": the rows of the kind that
// today break a rule of the route. Like the known failures, a ceiling can
// only come down: the check fails when a set breaks fewer.
inline const std::map<std::string, int>& drawn_ceilings() {
    // The set CI runs (tests/data/convergence/drawn-1-100), the seed the
    // method is tuned on, at 100 earths an arrangement.
    static const std::map<std::string, int> ceilings = {
        // Wenner rose from 3 to 4 of these 100 when the estimate took the F
        // test and plain starts, and fell from 36 to 11 of seed 1's 1000.
        {"1:100|wenner-0.5-200|elm", 4},  // of 100 rows
        {"1:100|dipole-dipole-5|elm", 11},  // of 100 rows
        {"1:100|dipole-dipole-5|typed", 3},  // of 100 rows
        {"1:100|pole-dipole-5|elm", 10},  // of 100 rows
        {"1:100|schlumberger-ip-5|elm", 4},  // of 100 rows
        {"1:100|schlumberger-ip-5|typed", 5},  // of 100 rows
        // The conductivity meter's typed route rose from 3 to 8 of these 100
        // when its smooth model (whose layered forms a stuck series takes)
        // went from six layers to ten a decade; of seed 1's 1000 it fell from
        // 49 to 46.
        {"1:100|em-conductivity-10-40|typed", 8},  // of 100 rows
        {"1:100|maxmin-hcp-100|typed", 4},  // of 100 rows
        {"1:100|maxmin-hcp-100|smooth", 3},  // of 100 rows
        {"1:100|mt-1e-3-1e4|typed", 6},  // of 100 rows
        {"1:100|tem-coincident-20|smooth", 5},  // of 50 rows
        {"1:100|tem-fixed-200-300|smooth", 6},  // of 50 rows
    };
    return ceilings;
}

}  // namespace convtab
