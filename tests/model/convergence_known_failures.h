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
        // short of the earth's fit, mostly over four layers, with IP, and on
        // pole-dipole with 20 m dipoles (1.2 to 8 % where the earth fits at 0.7
        // to 5 %).
        {"schlumberger|100/1000/100/10 h1.5/3/10|2", {"elm:fit"}},
        {"schlumberger|100/1000/100/10 h1.5/3/10|4", {"elm:fit"}},
        {"schlumberger|500/50/5000 h8/10|4", {"elm:fit", "elm:click", "typed:click"}},
        {"wenner|100/1000/100/10 h1.5/3/10|3", {"elm:fit"}},
        {"wenner|100/1000/100/10 h1.5/3/10|4", {"elm:fit"}},
        {"dipole-dipole|100/1000/100/10 h1.5/3/10|1", {"elm:fit"}},
        {"dipole-dipole|100/1000/100/10 h1.5/3/10|4", {"elm:fit"}},
        {"pole-dipole|30/300/10/1000 h2/8/30|1", {"elm:fit"}},
        {"pole-dipole|30/300/10/1000 h2/8/30|2", {"elm:fit"}},
        {"pole-dipole|30/300/10/1000 h2/8/30|3", {"elm:fit"}},
        {"pole-dipole|30/300/10/1000 h2/8/30|4", {"elm:fit"}},
        {"pole-dipole|500/50/200/5 h3/15/50|4", {"elm:fit"}},
        {"pole-dipole-20|20/200/5 h3/15|1", {"elm:fit"}},
        {"pole-dipole-20|20/200/5 h3/15|2", {"elm:fit", "typed:fit"}},
        {"pole-dipole-20|20/200/5 h3/15|3", {"elm:fit", "typed:fit"}},
        {"pole-dipole-20|20/200/5 h3/15|4", {"elm:fit", "typed:fit"}},
        {"pole-dipole-20|50/10/1000 h8/30|1", {"elm:fit", "typed:fit"}},
        {"pole-dipole-20|50/10/1000 h8/30|2", {"elm:fit", "typed:fit"}},
        {"pole-dipole-20|50/10/1000 h8/30|3", {"elm:fit", "typed:fit", "typed:click"}},
        {"pole-dipole-20|50/10/1000 h8/30|4", {"elm:fit", "typed:fit", "typed:click"}},
        {"pole-dipole-20|50/10/1000 h8/30|5", {"elm:fit"}},
        {"pole-dipole-20|600/60/600/2 h2/5/30|3", {"elm:fit"}},
        {"pole-dipole-20|100/1000/100/10 h1.5/3/10|4", {"elm:fit"}},
        {"pole-dipole-20|500/50/5000 h8/10|2", {"elm:fit", "elm:range", "typed:fit"}},
        {"pole-dipole-20|500/50/5000 h8/10|4", {"elm:fit", "typed:fit"}},
        {"schlumberger-ip|600/60/600/2 h2/5/30 ip1/5/1/8|2", {"elm:fit", "elm:click"}},
        {"schlumberger-ip|600/60/600/2 h2/5/30 ip1/5/1/8|3", {"elm:fit"}},
        {"schlumberger-ip|600/60/600/2 h2/5/30 ip1/5/1/8|4", {"elm:fit", "elm:click", "typed:click"}},
        {"schlumberger-ip|100/1000/100/10 h1.5/3/10 ip1/2/6/1|1", {"elm:fit"}},
        {"schlumberger-ip|100/1000/100/10 h1.5/3/10 ip1/2/6/1|2", {"elm:fit"}},
        {"schlumberger-ip|100/1000/100/10 h1.5/3/10 ip1/2/6/1|3", {"elm:fit"}},
        {"schlumberger-ip|100/1000/100/10 h1.5/3/10 ip1/2/6/1|4", {"elm:fit"}},
        // Pole-dipole with 20 m dipoles from the estimate: the basement runs off
        // to 2.5e4 ohm-m.
        {"pole-dipole-20|600/60/600/2 h2/5/30|5", {"elm:range"}},
        // From the typed start the first click stops short: MT over a middle
        // layer (27 and 44 % where the earth fits at 2 %), the fixed loops read
        // outside (96 to 142 %), EM conductivity over 5/50/1 ohm-m (16 to 31 %),
        // bipolar transients (2 to 12 %), MaxMin coils 150 and 200 m apart,
        // pole-dipole with 20 m dipoles, transients over a conductor.
        {"pole-dipole|100/10/500 h5/20|4", {"elm:click", "typed:fit", "typed:click"}},
        {"pole-dipole-20|100/10/500 h5/20|4", {"typed:fit"}},
        {"pole-dipole-20|500/50/5000 h8/10|3", {"typed:fit"}},
        {"em-conductivity|5/50/1 h2/6|2", {"typed:fit", "smooth:fit"}},
        {"em-conductivity|5/50/1 h2/6|3", {"typed:fit", "smooth:fit"}},
        {"em-conductivity|5/50/1 h2/6|4", {"typed:fit", "smooth:fit"}},
        {"em-conductivity|5/50/1 h2/6|5", {"typed:fit", "typed:click", "smooth:fit"}},
        {"maxmin-hcp-150|300/10/1000 h20/8|3", {"typed:fit"}},
        {"maxmin-hcp-150|300/10/1000 h20/8|4", {"typed:fit", "typed:range"}},
        {"maxmin-hcp-150|500/5/1000 h30/3|2", {"typed:fit", "typed:range"}},
        {"maxmin-hcp-150|500/5/1000 h30/3|5", {"typed:fit", "typed:range", "smooth:range"}},
        {"maxmin-vcp-150|300/30/1000 h10/40|4", {"typed:fit", "typed:click"}},
        {"maxmin-vca-150|300/10/1000 h20/8|4", {"typed:fit"}},
        {"maxmin-vca-150|100/10/300 h15/30|1", {"typed:fit", "typed:range"}},
        {"maxmin-vca-150|100/10/300 h15/30|2", {"typed:fit", "typed:range"}},
        {"maxmin-vca-150|100/10/300 h15/30|4", {"typed:fit", "typed:range"}},
        {"maxmin-vca-150|300/3/1000 h20/10|1", {"typed:fit", "typed:range"}},
        {"maxmin-vca-150|300/3/1000 h20/10|2", {"typed:fit", "typed:range"}},
        {"maxmin-vca-150|300/3/1000 h20/10|4", {"typed:fit", "typed:range"}},
        {"maxmin-vca-200|300/10/1000 h20/8|1", {"typed:fit", "typed:click"}},
        {"maxmin-vca-200|100/10/300 h15/30|4", {"typed:fit", "typed:click"}},
        {"maxmin-vca-200|300/3/1000 h20/10|4", {"typed:fit", "typed:click"}},
        {"mt|10/100/1000 h300/3000|4", {"typed:fit", "typed:click"}},
        {"mt|20/2000 h1500|4", {"typed:fit", "typed:click"}},
        {"mt-43|10/100/1000 h300/3000|4", {"typed:fit", "typed:click"}},
        {"mt-43|300/30/300 h3000/3000|1", {"typed:fit"}},
        {"mt-43|300/30/300 h3000/3000|2", {"typed:fit"}},
        {"mt-43|300/30/300 h3000/3000|3", {"typed:fit"}},
        {"mt-43|300/30/300 h3000/3000|4", {"typed:fit"}},
        {"mt-43|300/30/300 h3000/3000|5", {"typed:fit"}},
        {"mt-43|1000/10/10000 h1000/100|1", {"typed:fit"}},
        {"mt-43|1000/10/10000 h1000/100|2", {"typed:fit"}},
        {"mt-43|1000/10/10000 h1000/100|3", {"typed:fit"}},
        {"mt-43|1000/10/10000 h1000/100|4", {"typed:fit"}},
        {"mt-43|1000/10/10000 h1000/100|5", {"typed:fit"}},
        {"mt-43|20/2000 h1500|4", {"typed:fit", "typed:click"}},
        {"tem-central-100|200/5/500 h50/5|4", {"typed:fit", "typed:click"}},
        {"tem-central-100|10/100/1 h20/40|1", {"typed:fit", "typed:click"}},
        {"tem-central-100|10/100/1 h20/40|4", {"typed:fit", "typed:click"}},
        {"tem-central-100|10/100/1 h20/40|5", {"typed:fit", "typed:click"}},
        {"tem-coincident-100|200/5/500 h50/5|4", {"typed:fit", "typed:click"}},
        {"tem-fixed-outside|20/300/5 h15/40|1", {"typed:fit"}},
        {"tem-fixed-outside|20/300/5 h15/40|4", {"typed:fit", "typed:range", "typed:click"}},
        {"tem-fixed-outside|20/300/5 h15/40|5", {"typed:fit"}},
        {"tem-fixed-400-600|30/300/3 h50/150|1", {"typed:fit", "typed:range", "typed:click"}},
        {"tem-fixed-400-600|30/300/3 h50/150|4", {"typed:fit", "typed:range"}},
        {"tem-fixed-400-600|30/300/3 h50/150|5", {"typed:fit", "typed:range"}},
        {"tem-central-40|30/10/1000 h40/60|4", {"typed:fit"}},
        {"tem-bipolar-2.5|20/300/5 h15/40|1", {"typed:fit", "typed:click"}},
        {"tem-bipolar-2.5|20/300/5 h15/40|4", {"typed:fit"}},
        {"tem-bipolar-2.5|20/300/5 h15/40|5", {"typed:fit"}},
        {"tem-bipolar-1|20/300/5 h15/40|1", {"typed:fit"}},
        {"tem-bipolar-1|20/300/5 h15/40|4", {"typed:fit"}},
        {"tem-bipolar-0.25|100/10/300 h20/40|1", {"typed:fit", "typed:click"}},
        {"tem-bipolar-0.25|100/10/300 h20/40|4", {"typed:fit", "smooth:fit"}},
        {"tem-bipolar-0.25|100/10/300 h20/40|5", {"typed:fit"}},
        {"tem-bipolar-0.25|20/300/5 h15/40|4", {"typed:fit", "typed:click"}},
        {"tem-bipolar-0.25|30/300/3 h50/150|1", {"typed:fit"}},
        {"tem-bipolar-0.25|30/300/3 h50/150|4", {"typed:fit"}},
        {"tem-bipolar-0.25|30/300/3 h50/150|5", {"typed:fit"}},
        // From the typed start a layer runs off beyond 30 times the earth's
        // range: MaxMin coils 150 m apart (a basement of 3e4 to 1.3e5 ohm-m, a
        // middle layer of 0.001 ohm-m), transients over four layers from the
        // start's three (5e4 to 4e6 ohm-m), the fixed loops read outside (to 9e10
        // and 1e-6 ohm-m).
        {"maxmin-hcp-150|300/10/1000 h20/8|2", {"typed:range"}},
        {"maxmin-hcp-150|500/5/1000 h30/3|3", {"typed:range"}},
        {"tem-central-100|300/30/1000/3 h30/50/150|1", {"typed:range"}},
        {"tem-central-100|300/30/1000/3 h30/50/150|4", {"typed:range"}},
        {"tem-central-100|300/30/1000/3 h30/50/150|5", {"typed:range"}},
        {"tem-coincident-100|300/30/1000/3 h30/50/150|5", {"typed:range"}},
        {"tem-fixed-inside|300/30/1000/3 h30/50/150|1", {"typed:range"}},
        {"tem-fixed-inside|300/30/1000/3 h30/50/150|4", {"typed:range"}},
        {"tem-coincident-50|300/30/1000/3 h30/50/150|1", {"typed:range"}},
        {"tem-coincident-50|300/30/1000/3 h30/50/150|4", {"typed:range"}},
        {"tem-fixed-400-600|300/30/1000/3 h30/50/150|1", {"typed:range", "smooth:fit", "smooth:range"}},
        {"tem-fixed-400-600|300/30/1000/3 h30/50/150|4", {"typed:range", "smooth:fit", "smooth:range"}},
        {"tem-fixed-400-600|300/30/1000/3 h30/50/150|5", {"typed:range", "smooth:fit", "smooth:range"}},
        {"tem-bipolar-25|300/30/1000/3 h30/50/150|1", {"typed:range", "typed:click"}},
        // The smooth model falls short of the earth's fit or runs off: EM
        // conductivity over 5/50/1 ohm-m (9 to 27 %), horizontal coils 150 m apart
        // over 1000/30/3000 ohm-m (16 %, a uniform 7e8 ohm-m), MT with error bars
        // (3.3 to 6.9 % where the earth fits at 1.4 to 2.9 %), the 400 m loop read
        // at 600 m (16 to 38 %), the field system's central loop at 1 % (3.1 %).
        {"em-conductivity|5/50/1 h2/6|1", {"typed:click", "smooth:fit"}},
        {"maxmin-hcp-150|1000/30/3000 h40/20|1", {"smooth:fit", "smooth:range"}},
        {"maxmin-hcp-150|1000/30/3000 h40/20|2", {"smooth:fit", "smooth:range"}},
        {"maxmin-hcp-150|1000/30/3000 h40/20|3", {"smooth:fit", "smooth:range"}},
        {"maxmin-hcp-150|1000/30/3000 h40/20|4", {"typed:click", "smooth:fit", "smooth:range"}},
        {"maxmin-hcp-150|1000/30/3000 h40/20|5", {"smooth:fit", "smooth:range"}},
        {"maxmin-vca-50|300/3/1000 h20/10|3", {"smooth:fit", "smooth:range"}},
        {"mt-errorbars|3/100/10 h50/2000|1", {"smooth:fit"}},
        {"mt-errorbars|3/100/10 h50/2000|2", {"smooth:fit"}},
        {"mt-errorbars|3/100/10 h50/2000|5", {"smooth:fit"}},
        {"tem-central-field-uvamp|50/500/5/500 h10/50/10|4", {"smooth:fit"}},
        {"tem-central-field-nvm2|50/500/5/500 h10/50/10|4", {"smooth:fit"}},
        // A second click of Multiple Iterations still gains more than a tenth of
        // the fit: mostly on the draws of 1 % noise, where a series stops once an
        // iteration gains little of a fit already near the earth's.
        {"schlumberger|20/200/5 h3/15|4", {"typed:click"}},
        {"schlumberger|30/300/10/1000 h2/8/30|4", {"elm:click"}},
        {"schlumberger|600/60/600/2 h2/5/30|4", {"elm:click"}},
        {"wenner|100/10/500 h5/20|4", {"typed:click"}},
        {"wenner|300/10/300 h15/2|4", {"elm:click"}},
        {"wenner|500/50/200/5 h3/15/50|4", {"elm:click"}},
        {"wenner|600/60/600/2 h2/5/30|4", {"elm:click"}},
        {"wenner|500/50/5000 h8/10|4", {"elm:click"}},
        {"dipole-dipole|100/10/500 h5/20|4", {"typed:click"}},
        {"dipole-dipole|20/200/5 h3/15|4", {"typed:click"}},
        {"dipole-dipole|50/10/1000 h8/30|4", {"typed:click"}},
        {"dipole-dipole|500/50/200/5 h3/15/50|3", {"elm:click"}},
        {"pole-dipole|20/200/5 h3/15|4", {"elm:click"}},
        {"pole-dipole|50/10/1000 h8/30|4", {"elm:click"}},
        {"pole-dipole-20|500/50/200/5 h3/15/50|4", {"typed:click"}},
        {"pole-dipole-20|600/60/600/2 h2/5/30|4", {"typed:click"}},
        {"pole-dipole-20|80/800 h12|4", {"elm:click", "typed:click"}},
        {"schlumberger-ip|600/60/600/2 h2/5/30 ip1/5/1/8|1", {"elm:click", "typed:click"}},
        {"schlumberger-ip|600/60/600/2 h2/5/30 ip1/5/1/8|5", {"elm:click", "typed:click"}},
        {"schlumberger-ip|100/1000/100/10 h1.5/3/10 ip1/2/6/1|5", {"elm:click"}},
        {"em-conductivity|200/20/500 h2/10|3", {"typed:click"}},
        {"em-conductivity|200/20/500 h2/10|4", {"typed:click"}},
        {"em-conductivity|30/300/10/100 h1.5/5/15|3", {"typed:click"}},
        {"em-conductivity|20/5/500 h3/10|4", {"typed:click"}},
        {"em-conductivity|100/10 h3|4", {"typed:click"}},
        {"maxmin-hcp-50|300/10/1000 h20/8|4", {"typed:click"}},
        {"maxmin-hcp-50|300/30/1000 h10/40|4", {"typed:click"}},
        {"maxmin-hcp-50|100/10/300 h15/30|4", {"typed:click"}},
        {"maxmin-hcp-50|500/5/1000 h30/3|4", {"typed:click"}},
        {"maxmin-hcp-50|1000/30/3000 h40/20|4", {"typed:click"}},
        {"maxmin-hcp-150|300/3/1000 h20/10|4", {"typed:click"}},
        {"maxmin-vcp-50|300/10/1000 h20/8|3", {"typed:click"}},
        {"maxmin-vcp-50|300/30/1000 h10/40|4", {"typed:click"}},
        {"maxmin-vcp-50|100/10/300 h15/30|4", {"typed:click"}},
        {"maxmin-vcp-50|500/5/1000 h30/3|4", {"typed:click"}},
        {"maxmin-vcp-50|300/3/1000 h20/10|4", {"typed:click"}},
        {"maxmin-vcp-50|30/300 h20|3", {"typed:click"}},
        {"maxmin-vcp-50|30/300 h20|4", {"typed:click"}},
        {"maxmin-vcp-150|100/10/300 h15/30|4", {"typed:click"}},
        {"maxmin-vcp-150|500/5/1000 h30/3|4", {"typed:click"}},
        {"maxmin-vcp-150|30/300 h20|4", {"typed:click"}},
        {"maxmin-vcp-150|1000/30/3000 h40/20|4", {"typed:click"}},
        {"maxmin-vca-50|300/30/1000 h10/40|4", {"typed:click"}},
        {"maxmin-vca-50|500/5/1000 h30/3|1", {"typed:click"}},
        {"maxmin-vca-50|500/5/1000 h30/3|4", {"typed:click"}},
        {"maxmin-vca-50|300/3/1000 h20/10|4", {"typed:click"}},
        {"maxmin-vca-50|1000/30/3000 h40/20|4", {"typed:click"}},
        {"maxmin-vca-150|300/30/1000 h10/40|4", {"typed:click"}},
        {"maxmin-vca-150|500/5/1000 h30/3|4", {"typed:click"}},
        {"maxmin-vca-150|1000/30/3000 h40/20|4", {"typed:click"}},
        {"maxmin-vca-200|300/10/1000 h20/8|3", {"typed:click"}},
        {"maxmin-vca-200|300/10/1000 h20/8|4", {"typed:click"}},
        {"maxmin-vca-200|300/30/1000 h10/40|4", {"typed:click"}},
        {"maxmin-vca-200|500/5/1000 h30/3|1", {"typed:click"}},
        {"maxmin-vca-200|500/5/1000 h30/3|2", {"typed:click"}},
        {"maxmin-vca-200|500/5/1000 h30/3|5", {"typed:click"}},
        {"maxmin-vca-200|1000/100/10/300 h10/20/30|4", {"typed:click"}},
        {"maxmin-vca-200|30/300 h20|3", {"typed:click"}},
        {"maxmin-vca-200|1000/30/3000 h40/20|4", {"typed:click"}},
        {"maxmin-vca-200|500/50/5/1000 h10/20/10|4", {"typed:click"}},
        {"mt|100/10/1000 h500/2000|4", {"typed:click"}},
        {"mt|30/300/3 h1000/5000|4", {"typed:click"}},
        {"mt|500/5/500 h2000/200|4", {"typed:click"}},
        {"mt|300/30/300 h3000/3000|4", {"typed:click"}},
        {"mt-errorbars|30/300/3 h1000/5000|4", {"typed:click"}},
        {"mt-errorbars|3/100/10 h50/2000|4", {"typed:click"}},
        {"tem-fixed-inside|30/10/1000 h40/60|4", {"typed:click"}},
        {"tem-coincident-50|10/100/1 h20/40|4", {"typed:click"}},
        {"tem-bipolar-2.5|100/10/300 h20/40|4", {"typed:click"}},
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
