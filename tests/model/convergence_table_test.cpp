// The convergence table's rules (tests/model/convergence_table.h) on a
// subset of its cases: one or two of each kind, the rows of the failures
// known when the table was made, and the two field soundings. Each case
// runs the inversions of the Calculate menu on readings computed outside
// the program with 2.5 % noise, and fails when Multiple Iterations does not
// come near the true earth's fit, the smooth model falls far behind the
// layered one, or a layer runs off beyond the earth's resistivities.
// QV_CONVERGENCE_ALL=1 in the environment runs every case of the table
// instead (a minute or two optimised; bench/convergence_table prints them
// with their forward runs and times).
#include "tests/model/convergence_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The cases that break a rule today, with the rules they break. The
// inversion is wrong on each of them: the list must shrink to empty. A case
// listed here that keeps its rules fails the test until it is taken off,
// so the list never hides a case that was fixed and broke again. Every case
// of the whole table is listed, those outside the subset included, so that
// QV_CONVERGENCE_ALL=1 passes too.
const std::map<std::string, std::set<std::string>> KNOWNFAILURES = {
    // Pole-dipole over four layers: Multiple Iterations stops short of the fit
    // from both starts.
    {"pole-dipole|30/300/10/1000 h2/8/30|2", {"fit"}},
    {"pole-dipole|30/300/10/1000 h2/8/30|3", {"fit"}},
    {"pole-dipole|500/50/200/5 h3/15/50|3", {"fit"}},
    // Resistivity with IP over four layers: the series stops at 1.7 to 8 times
    // the true earth's misfit from the estimate, and further off from the plain
    // start.
    {"schlumberger-ip|500/50/200/5 h3/15/50 ip1/6/2/4|1", {"fit"}},
    {"schlumberger-ip|500/50/200/5 h3/15/50 ip1/6/2/4|3", {"fit"}},
    // MaxMin from the plain start of 100 ohm-m, horizontal coplanar coils 50 m
    // apart: series that stop at 1.4 to 4 times the true earth's misfit, where
    // the smooth model fits as well as the earth.
    {"maxmin-hcp-50|300/10/1000 h20/8|1", {"fit"}},
    {"maxmin-hcp-50|300/10/1000 h20/8|2", {"fit"}},
    {"maxmin-hcp-50|300/10/1000 h20/8|3", {"fit"}},
    {"maxmin-hcp-50|300/30/1000 h10/40|1", {"fit"}},
    {"maxmin-hcp-50|300/30/1000 h10/40|2", {"fit"}},
    {"maxmin-hcp-50|300/30/1000 h10/40|3", {"fit"}},
    {"maxmin-hcp-50|100/10/300 h15/30|1", {"fit"}},
    {"maxmin-hcp-50|100/10/300 h15/30|2", {"fit"}},
    {"maxmin-hcp-50|100/10/300 h15/30|3", {"fit"}},
    {"maxmin-hcp-50|500/5/1000 h30/3|2", {"fit"}},
    {"maxmin-hcp-50|200/20/2000/10 h10/20/40|2", {"fit"}},
    {"maxmin-hcp-50|1000/100/10/300 h10/20/30|1", {"fit"}},
    {"maxmin-hcp-50|1000/100/10/300 h10/20/30|2", {"fit"}},
    {"maxmin-hcp-50|1000/100/10/300 h10/20/30|3", {"fit"}},
    // Coils 150 m apart: series that stop short.
    {"maxmin-hcp-150|500/5/1000 h30/3|2", {"fit"}},
    {"maxmin-hcp-150|1000/100/10/300 h10/20/30|1", {"fit"}},
    {"maxmin-hcp-150|1000/100/10/300 h10/20/30|3", {"fit"}},
    // Vertical coplanar and coaxial coils 50 m apart, from the plain start:
    // series that stop short, three times the true misfit over the thin
    // conductor.
    {"maxmin-vcp-50|300/30/1000 h10/40|1", {"fit"}},
    {"maxmin-vcp-50|100/10/300 h15/30|2", {"fit"}},
    {"maxmin-vcp-50|100/10/300 h15/30|3", {"fit"}},
    {"maxmin-vcp-50|500/5/1000 h30/3|1", {"fit"}},
    {"maxmin-vcp-50|500/5/1000 h30/3|2", {"fit"}},
    {"maxmin-vcp-50|500/5/1000 h30/3|3", {"fit"}},
    {"maxmin-vcp-50|1000/100/10/300 h10/20/30|2", {"fit"}},
    {"maxmin-vca-50|500/5/1000 h30/3|1", {"fit"}},
    {"maxmin-vca-50|500/5/1000 h30/3|2", {"fit"}},
    {"maxmin-vca-50|500/5/1000 h30/3|3", {"fit"}},
    // MT, a conductor under a resistive layer: from the plain start the series
    // stops at 13 %, where the earth fits at 2 %.
    {"mt|10/100/3/1000 h200/1000/500|1", {"fit"}},
    {"mt|10/100/3/1000 h200/1000/500|2", {"fit"}},
    {"mt|10/100/3/1000 h200/1000/500|3", {"fit"}},
};

// The cases the test runs: the subset, or every case with QV_CONVERGENCE_ALL.
std::vector<std::string> chosen_keys() {
    std::vector<std::string> keys;
    const char* all = std::getenv("QV_CONVERGENCE_ALL");
    if (all && std::string(all) == "1") {
        for (const convtab::Case& c : convtab::all_cases()) keys.push_back(c.key());
    } else {
        keys = convtab::ci_subset();
    }
    return keys;
}

convtab::Case case_of(const std::string& key) {
    for (const convtab::Case& c : convtab::all_cases())
        if (c.key() == key) return c;
    ADD_FAILURE() << "no case " << key;
    return {};
}

// The table leaves a still clock and its counting routines in the seams:
// the program's own go back for the tests that follow.
class ConvergenceTable : public ::testing::TestWithParam<std::string> {
   protected:
    void TearDown() override {
        qvtest::reset_program_state();
        qv::reset_messages();
    }
};

}  // namespace

TEST_P(ConvergenceTable, InversionsComeNearTheTrueEarth) {
    const std::string key = GetParam();
    const convtab::Case c = case_of(key);
    convtab::Options o;
    o.data = std::string(QV_TEST_DATA) + "/convergence";
    const convtab::Row r = convtab::run_case(c, o);
    std::cout << convtab::header() << "\n" << convtab::text_row(r) << "\n";
    ASSERT_TRUE(r.built) << "no readings for " << key << " in " << o.data;
    if (c.config) {
        // The readings and the program's forward routine agree on the true
        // earth: without that the rules below would measure nothing.
        const double agree = c.config->kind == convcases::Kind::MAXMIN ? 0.1 : 1.0;
        EXPECT_LT(r.clean, agree) << "the true earth's misfit of the readings without noise";
    }

    const std::vector<std::string> broken = r.broken();
    const auto known = KNOWNFAILURES.find(key);
    const std::set<std::string> expected =
        known == KNOWNFAILURES.end() ? std::set<std::string>() : known->second;
    for (const std::string& rule : broken) {
        if (expected.count(rule)) {
            std::cout << "known failure, rule " << rule << ": " << key << "\n";
            continue;
        }
        if (rule == "fit")
            ADD_FAILURE() << "Multiple Iterations fits at " << r.layered() << " %, the true earth at "
                          << r.truth << " %: more than " << r.fitbound() << " %";
        else if (rule == "smooth")
            ADD_FAILURE() << "the smooth model fits at " << r.smooth.fit << " %, the layered one at "
                          << r.layered() << " %: more than " << r.smoothbound() << " %";
        else
            ADD_FAILURE() << "a layer of the layered model lies beyond 30 times the true range " << r.truemin
                          << " to " << r.truemax << " ohm-m: " << r.best()->rhomin << " to "
                          << r.best()->rhomax << " ohm-m";
    }
    for (const std::string& rule : expected)
        if (std::find(broken.begin(), broken.end(), rule) == broken.end())
            ADD_FAILURE() << key << " keeps the rule " << rule << " now: take it off KNOWNFAILURES";
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvergenceTable, ::testing::ValuesIn(chosen_keys()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n;
                             for (char ch : info.param)
                                 n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

TEST(ConvergenceTableCases, EveryKnownFailureAndSubsetCaseIsInTheTable) {
    // A key that names no case (a renamed earth, a changed arrangement)
    // would silently test nothing.
    std::set<std::string> keys;
    for (const convtab::Case& c : convtab::all_cases()) keys.insert(c.key());
    for (const auto& [key, rules] : KNOWNFAILURES) EXPECT_TRUE(keys.count(key)) << key;
    for (const std::string& key : convtab::ci_subset()) EXPECT_TRUE(keys.count(key)) << key;
}
