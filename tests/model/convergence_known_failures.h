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
#include <utility>
#include <vector>

namespace convtab {

// Every known failure of the whole table, those outside the test's subset
// included, by case, with why the program fails there (each group by the
// first of the rules its cases break). One entry a case: the test of the
// list's keys (convergence_table_test.cpp) fails on a case listed twice,
// whose second entry the map would drop.
inline const std::vector<std::pair<std::string, std::set<std::string>>>& known_failure_entries() {
    static const std::vector<std::pair<std::string, std::set<std::string>>> list = {
        // Electrode arrays from Estimate Layered Model: Multiple Iterations stops
        // short of the earth's fit (pole-dipole over four layers at 3.2 to 3.9 %
        // where the earth fits at 1.2 to 3 %).
        {"wenner|20/200/5 h3/15|4", {"elm:fit", "elm:click", "typed:click"}},
        {"pole-dipole|30/300/10/1000 h2/8/30|1", {"elm:fit"}},
        {"pole-dipole|30/300/10/1000 h2/8/30|2", {"elm:fit"}},
        {"pole-dipole|30/300/10/1000 h2/8/30|3", {"elm:fit"}},
        {"pole-dipole|30/300/10/1000 h2/8/30|4", {"elm:fit"}},
        {"pole-dipole|500/50/200/5 h3/15/50|4", {"elm:fit"}},
        // From the typed start over three layers the first click stops short:
        // pole-dipole, MaxMin coils 150 m apart, MT, transients over a thin
        // conductor, and the fixed loop read outside it (138 to 142 % where the
        // earth fits at 1 to 5 %).
        {"pole-dipole|100/10/500 h5/20|4", {"elm:click", "typed:fit", "typed:click"}},
        {"maxmin-hcp-150|300/10/1000 h20/8|3", {"typed:fit"}},
        {"maxmin-hcp-150|300/10/1000 h20/8|4", {"typed:fit", "typed:range"}},
        {"maxmin-hcp-150|500/5/1000 h30/3|2", {"typed:fit", "typed:range"}},
        {"maxmin-hcp-150|500/5/1000 h30/3|5", {"typed:fit", "typed:range", "smooth:range"}},
        {"maxmin-vcp-150|300/30/1000 h10/40|4", {"typed:fit", "typed:click"}},
        {"maxmin-vca-150|300/10/1000 h20/8|4", {"typed:fit"}},
        {"maxmin-vca-150|100/10/300 h15/30|1", {"typed:fit", "typed:range"}},
        {"maxmin-vca-150|100/10/300 h15/30|2", {"typed:fit", "typed:range"}},
        {"maxmin-vca-150|100/10/300 h15/30|4", {"typed:fit", "typed:range"}},
        {"mt|10/100/1000 h300/3000|4", {"typed:fit", "typed:click"}},
        {"tem-central-100|200/5/500 h50/5|4", {"typed:fit", "typed:click"}},
        {"tem-central-300|200/5/500 h50/5|1", {"typed:fit", "typed:click"}},
        {"tem-central-300|200/5/500 h50/5|4", {"typed:fit", "typed:click"}},
        {"tem-coincident-100|200/5/500 h50/5|4", {"typed:fit", "typed:click"}},
        {"tem-fixed-inside|200/5/500 h50/5|4", {"typed:fit", "typed:click"}},
        {"tem-fixed-outside|200/5/500 h50/5|4", {"typed:fit"}},
        {"tem-fixed-outside|20/300/5 h15/40|1", {"typed:fit"}},
        {"tem-fixed-outside|20/300/5 h15/40|4", {"typed:fit", "typed:range", "typed:click"}},
        {"tem-fixed-outside|20/300/5 h15/40|5", {"typed:fit"}},
        // A layer runs off beyond 30 times the earth's range: MaxMin coils 150 m
        // apart (a basement of 3e4 to 3e5 ohm-m, a middle layer of 0.002 ohm-m),
        // transients over four layers from the typed start's three (4e5 to 5e6
        // ohm-m).
        {"maxmin-hcp-150|300/10/1000 h20/8|2", {"typed:range"}},
        {"maxmin-hcp-150|500/5/1000 h30/3|3", {"typed:range"}},
        {"tem-central-100|300/30/1000/3 h30/50/150|1", {"typed:range"}},
        {"tem-central-100|300/30/1000/3 h30/50/150|4", {"typed:range"}},
        {"tem-central-100|300/30/1000/3 h30/50/150|5", {"typed:range"}},
        {"tem-coincident-100|300/30/1000/3 h30/50/150|1", {"typed:range"}},
        {"tem-coincident-100|300/30/1000/3 h30/50/150|4", {"typed:range"}},
        {"tem-coincident-100|300/30/1000/3 h30/50/150|5", {"typed:range", "smooth:range"}},
        {"tem-fixed-inside|300/30/1000/3 h30/50/150|1", {"typed:range"}},
        {"tem-fixed-inside|300/30/1000/3 h30/50/150|4", {"typed:range"}},
        {"tem-fixed-outside|100/20/300/10 h20/40/80|5", {"typed:range"}},
        // A second click of Multiple Iterations still gains more than a tenth of
        // the fit: mostly on the draws of 1 % noise, where a series stops once an
        // iteration gains little of a fit already near the earth's.
        {"schlumberger|20/200/5 h3/15|4", {"typed:click"}},
        {"schlumberger|30/300/10/1000 h2/8/30|4", {"elm:click"}},
        {"wenner|100/10/500 h5/20|4", {"typed:click"}},
        {"wenner|30/300/10/1000 h2/8/30|4", {"elm:click"}},
        {"wenner|500/50/200/5 h3/15/50|4", {"elm:click"}},
        {"dipole-dipole|100/10/500 h5/20|4", {"typed:click"}},
        {"dipole-dipole|20/200/5 h3/15|4", {"typed:click"}},
        {"dipole-dipole|50/10/1000 h8/30|4", {"typed:click"}},
        {"dipole-dipole|500/50/200/5 h3/15/50|3", {"elm:click"}},
        {"pole-dipole|20/200/5 h3/15|4", {"elm:click"}},
        {"pole-dipole|50/10/1000 h8/30|4", {"elm:click"}},
        {"em-conductivity|200/20/500 h2/10|4", {"typed:click"}},
        {"em-conductivity|20/5/500 h3/10|4", {"typed:click"}},
        {"maxmin-hcp-50|300/10/1000 h20/8|4", {"typed:click"}},
        {"maxmin-hcp-50|300/30/1000 h10/40|4", {"typed:click"}},
        {"maxmin-hcp-50|100/10/300 h15/30|4", {"typed:click"}},
        {"maxmin-hcp-50|500/5/1000 h30/3|4", {"typed:click"}},
        {"maxmin-vcp-50|300/10/1000 h20/8|3", {"typed:click"}},
        {"maxmin-vcp-50|300/30/1000 h10/40|4", {"typed:click"}},
        {"maxmin-vcp-50|100/10/300 h15/30|4", {"typed:click"}},
        {"maxmin-vcp-50|500/5/1000 h30/3|4", {"typed:click"}},
        {"maxmin-vcp-150|100/10/300 h15/30|4", {"typed:click"}},
        {"maxmin-vcp-150|500/5/1000 h30/3|4", {"typed:click"}},
        {"maxmin-vca-50|300/30/1000 h10/40|4", {"typed:click"}},
        {"maxmin-vca-50|500/5/1000 h30/3|1", {"typed:click"}},
        {"maxmin-vca-50|500/5/1000 h30/3|4", {"typed:click"}},
        {"maxmin-vca-150|300/30/1000 h10/40|4", {"typed:click"}},
        {"maxmin-vca-150|500/5/1000 h30/3|4", {"typed:click"}},
        {"mt|100/10/1000 h500/2000|4", {"typed:click"}},
        {"mt|30/300/3 h1000/5000|4", {"typed:click"}},
        {"mt|500/5/500 h2000/200|4", {"typed:click"}},
        {"tem-central-300|200/5/500 h50/5|5", {"typed:click"}},
        {"tem-fixed-inside|30/10/1000 h40/60|4", {"typed:click"}},
        // The field system's central loop at 1 % noise: the smooth model fits at
        // 3.1 % where the earth fits at 1.1 %.
        {"tem-central-field-uvamp|50/500/5/500 h10/50/10|4", {"smooth:fit"}},
        {"tem-central-field-nvm2|50/500/5/500 h10/50/10|4", {"smooth:fit"}},
    };
    return list;
}

// The list by case key.
inline const std::map<std::string, std::set<std::string>>& known_failures() {
    static const std::map<std::string, std::set<std::string>> map(known_failure_entries().begin(),
                                                                  known_failure_entries().end());
    return map;
}

}  // namespace convtab
