// The rules of the convergence table (tests/model/convergence_table.h) that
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

namespace convtab {

// Every known failure of the whole table, those outside the test's subset
// included, with why the program fails there.
inline const std::map<std::string, std::set<std::string>>& known_failures() {
    static const std::map<std::string, std::set<std::string>> list = {
        // Electrode arrays over four layers, from Estimate Layered Model: the
        // estimate starts 15 to 50 times the true earth's misfit off and
        // Multiple Iterations stops at 1.5 to 14 times it (dipole-dipole
        // 26 %, pole-dipole 3.7 to 4.7 %, where the earth fits at 2 to 2.6 %).
        {"dipole-dipole|30/300/10/1000 h2/8/30|2", {"elm:fit"}},
        {"pole-dipole|30/300/10/1000 h2/8/30|2", {"elm:fit"}},
        {"pole-dipole|30/300/10/1000 h2/8/30|3", {"elm:fit"}},
        {"pole-dipole|500/50/200/5 h3/15/50|3", {"elm:fit"}},
        // Resistivity with IP, from the estimate (fits of 25 to 755 %): the
        // first click stops at 1.3 to 8 times the earth's misfit, and a
        // second or fourth click reaches it.
        {"schlumberger-ip|50/10/1000 h8/30 ip1/5/0.5|2", {"elm:fit", "elm:click"}},
        {"schlumberger-ip|500/50/200/5 h3/15/50 ip1/6/2/4|1", {"elm:fit"}},
        {"schlumberger-ip|500/50/200/5 h3/15/50 ip1/6/2/4|2", {"elm:fit", "elm:click"}},
        {"schlumberger-ip|500/50/200/5 h3/15/50 ip1/6/2/4|3", {"elm:fit", "elm:click"}},
        // Dipole arrays where a second click still gains a quarter to two
        // fifths of the fit (pole-dipole from the typed start 11.4 %, then
        // 2.5 %, where the earth fits at 3 %).
        {"dipole-dipole|500/50/200/5 h3/15/50|1", {"typed:click"}},
        {"dipole-dipole|500/50/200/5 h3/15/50|3", {"elm:click"}},
        {"pole-dipole|100/10/500 h5/20|1", {"typed:fit", "typed:click"}},
        // MaxMin from the typed start: a second click (up to a fourth) gains
        // 15 to 60 % of the fit, often already within the earth's misfit.
        {"maxmin-hcp-50|500/5/1000 h30/3|2", {"typed:click"}},
        {"maxmin-vcp-50|300/10/1000 h20/8|1", {"typed:click"}},
        {"maxmin-vcp-50|300/10/1000 h20/8|3", {"typed:click"}},
        {"maxmin-vcp-50|500/5/1000 h30/3|1", {"typed:click"}},
        {"maxmin-vcp-150|200/20/2000/10 h10/20/40|2", {"typed:click"}},
        {"maxmin-vca-50|300/10/1000 h20/8|1", {"typed:click"}},
        {"maxmin-vca-50|500/5/1000 h30/3|1", {"typed:click"}},
        {"maxmin-vca-50|500/5/1000 h30/3|2", {"typed:click"}},
        {"maxmin-vca-50|500/5/1000 h30/3|3", {"typed:click"}},
        {"maxmin-vca-50|200/20/2000/10 h10/20/40|3", {"typed:click"}},
        // MaxMin coils 150 m apart over a thin conductor or a conductor on a
        // resistive base: the basement runs off to 2e4 to 4e4 ohm-m (in the
        // smooth model too), or the middle layer to 0.002 ohm-m with the fit
        // at 2.6 % where the earth's is 0.7 to 1.6 %.
        {"maxmin-hcp-150|500/5/1000 h30/3|2", {"typed:fit"}},
        {"maxmin-hcp-150|500/5/1000 h30/3|3", {"typed:range", "smooth:range"}},
        {"maxmin-vca-150|100/10/300 h15/30|1", {"typed:fit", "typed:range"}},
        {"maxmin-vca-150|100/10/300 h15/30|3", {"typed:fit", "typed:range"}},
        // Transients over four layers from the typed start's three: a layer
        // runs off to 4e5 to 5e6 ohm-m (the fits of 17 to 20 % are for the
        // independent optimizer's figure to judge).
        {"tem-central-100|300/30/1000/3 h30/50/150|1", {"typed:range"}},
        {"tem-central-100|300/30/1000/3 h30/50/150|2", {"typed:range"}},
        {"tem-central-100|300/30/1000/3 h30/50/150|3", {"typed:range"}},
        {"tem-coincident-100|300/30/1000/3 h30/50/150|1", {"typed:range"}},
        {"tem-coincident-100|300/30/1000/3 h30/50/150|2", {"typed:range"}},
        {"tem-coincident-100|300/30/1000/3 h30/50/150|3", {"typed:range"}},
        {"tem-fixed-inside|300/30/1000/3 h30/50/150|1", {"typed:range"}},
        {"tem-fixed-inside|300/30/1000/3 h30/50/150|2", {"typed:range"}},
        {"tem-fixed-inside|300/30/1000/3 h30/50/150|3", {"typed:range"}},
        // Transients over a thin conductor: the first click stops short and
        // a second reaches the earth's fit.
        {"tem-central-300|200/5/500 h50/5|1", {"typed:fit", "typed:click"}},
        {"tem-coincident-100|200/5/500 h50/5|2", {"typed:click"}},
        // The fixed loop read outside it over a resistive layer: from the
        // typed start 141 %, after a second click 97 to 117 %, where the
        // earth fits at 2.2 to 3.2 %, a layer running off to 6e14 ohm-m.
        {"tem-fixed-outside|20/300/5 h15/40|1", {"typed:fit", "typed:range", "typed:click"}},
        {"tem-fixed-outside|20/300/5 h15/40|2", {"typed:fit", "typed:click"}},
        {"tem-fixed-outside|20/300/5 h15/40|3", {"typed:fit", "typed:range", "typed:click"}},
    };
    return list;
}

}  // namespace convtab
