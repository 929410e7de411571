// The convergence table's rules (tests/model/convergence_table.h) on a
// subset of its cases: one or two of each kind, rows of failures known when
// the table was made, and the two field soundings. Each case runs the
// routes a user takes (Estimate Layered Model, a typed start, Estimate
// Smooth Model) on readings computed outside the program with noise, and
// fails when a route breaks a rule the list of known failures
// (tests/model/convergence_known_failures.h) does not hold, or keeps one it
// holds. QV_CONVERGENCE_ALL=1 in the environment runs every case of the
// table instead (some minutes optimised; bench/convergence_table --check
// runs them in CI, in several processes, with their forward runs and times).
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
    const convtab::Verdict v = convtab::verdict(key, broken);
    for (const std::string& rule : broken)
        if (std::find(v.unlisted.begin(), v.unlisted.end(), rule) == v.unlisted.end())
            std::cout << "known failure, rule " << rule << ": " << key << "\n";
    for (const std::string& rule : v.unlisted) {
        const std::string route = rule.substr(0, rule.find(':'));
        const convtab::Series& s = route == "elm" ? r.elm : r.typed;
        if (rule == "smooth:fit")
            ADD_FAILURE() << "the smooth model fits at " << r.smooth.fit << " %, the true earth at " << r.truth
                          << " %: more than " << r.smoothbound() << " %";
        else if (rule == "smooth:range")
            ADD_FAILURE() << "a layer of the smooth model lies beyond 30 times the true range " << r.truemin
                          << " to " << r.truemax << " ohm-m: " << r.smooth.rhomin << " to " << r.smooth.rhomax
                          << " ohm-m";
        else if (rule.ends_with(":fit"))
            ADD_FAILURE() << "the route " << route << " fits at " << s.fit() << " % after one click, against "
                          << (route == "typed" ? r.typedreference() : r.truth) << " %: more than "
                          << convtab::fitbound(route == "typed" ? r.typedreference() : r.truth) << " %";
        else if (rule.ends_with(":range"))
            ADD_FAILURE() << "a layer of the route " << route << " lies beyond 30 times the true range "
                          << r.truemin << " to " << r.truemax << " ohm-m: " << s.rhomin() << " to " << s.rhomax()
                          << " ohm-m";
        else
            ADD_FAILURE() << "the route " << route << " needs " << s.needed << " clicks of Multiple Iterations: "
                          << s.clicks[0].fit << " % after the first, " << s.clicks[1].fit << " % after the second";
    }
    for (const std::string& rule : v.kept)
        ADD_FAILURE() << key << " keeps the rule " << rule << " now: take it off the known failures";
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
    for (const auto& [key, rules] : convtab::known_failures()) EXPECT_TRUE(keys.count(key)) << key;
    for (const std::string& key : convtab::ci_subset()) EXPECT_TRUE(keys.count(key)) << key;
}
