// The convergence table's rules (tests/inversion/convergence_table.h) on a
// subset of its cases: one or two of each kind, rows of failures known when
// the table was made, and the two field soundings. Each case runs the
// routes a user takes (Estimate Layered Model, a typed start, Estimate
// Smooth Model) on readings computed outside the program with noise, and
// fails when a route breaks a rule the list of known failures
// (tests/inversion/convergence_known_failures.h) does not hold, or keeps one it
// holds. QV_CONVERGENCE_ALL=1 in the environment runs every case of the
// table instead (some minutes optimised; bench/convergence_table --check
// runs them in CI, in several processes, with their forward runs and times).
#include "tests/inversion/convergence_table.h"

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

// The table's options over the test data; BUILT: with the table's own built
// start as a route.
convtab::Options table_options(bool built = true) {
    convtab::Options o;
    o.data = std::string(QV_TEST_DATA) + "/convergence";
    o.built = built;
    return o;
}

// Case C's sounding with its noisy readings, as the table builds it (no
// points where the readings files do not hold the case).
qv::SOUNDING noisy_sounding(const convtab::Case& c, const convtab::Options& o) {
    if (!c.config) return {};
    const convcases::Config& cfg = *c.config;
    const convtab::Readings& r = convtab::readings_of(o.data, cfg.data);
    const auto it = r.find(c.earthname);
    if (it == r.end()) return {};
    return convtab::build(cfg, cfg.earths[c.earth], it->second, c.draw);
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
    const convtab::Options o = table_options();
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
    // A case listed twice: the map keeps one of its entries and drops the
    // other's rules.
    std::set<std::string> listed;
    for (const auto& [key, rules] : convtab::known_failure_entries())
        EXPECT_TRUE(listed.insert(key).second) << key << " is listed twice";
    for (const std::string& key : convtab::ci_subset()) EXPECT_TRUE(keys.count(key)) << key;
}

// The table makes a case's smooth model once, by Estimate Smooth Model, and
// gives it to every click of Multiple Iterations that checks a stuck fit:
// only right while the check would make the same model to the bit.
TEST(ConvergenceTableCases, TheCheckOfAStuckFitMakesTheModelEstimateSmoothModelMakes) {
    const convtab::Options o = table_options();
    for (const char* key : {"schlumberger|100/10/500 h5/20|1", "em-conductivity|5/50/1 h2/6|5",
                            "maxmin-hcp-150|1000/30/3000 h40/20|1", "mt|100/10/1000 h500/2000|1",
                            "tem-central-100|100/10/300 h20/40|1"}) {
        const convtab::Case c = case_of(key);
        const qv::SOUNDING S = noisy_sounding(c, o);
        ASSERT_GT(S.NPTS, 0) << key;
        const qv::FWDROUTINE fwd = convtab::forward_of(c.config->kind, false, o);
        const convtab::Command smooth = convtab::estimate_smooth(o, S, fwd, false);
        ASSERT_TRUE(smooth.ok) << key;
        convtab::fresh_state(o);
        qv::SOUNDING made;
        qv::InversionWork W;
        ASSERT_EQ(qv::QUIETSMOOTH(S, fwd, qv::ITERSTOP_DEFAULT, made, W), 0) << key;
        EXPECT_EQ(convtab::result_bits(made), smooth.bits) << key;
        qvtest::reset_program_state();
    }
}

// A layer the readings barely see, carried by the damped steps far beyond
// the others (a resistive basement under MaxMin coils 150 m apart, to
// 6.6e4 ohm-m where it is 1000; the resistive top of a four-layer earth
// under a central loop, to 3e6 ohm-m where it is 300), is brought back
// within the range rule with the fit the rule asks for.
TEST(ConvergenceTableCases, ALayerTheReadingsBarelySeeIsBroughtBackTowardsTheOthers) {
    const convtab::Options o = table_options(false);
    for (const char* key : {"maxmin-hcp-150|300/10/1000 h20/8|4", "tem-central-100|300/30/1000/3 h30/50/150|4"}) {
        const convtab::Row r = convtab::run_case(case_of(key), o);
        ASSERT_TRUE(r.typed.ok()) << key;
        EXPECT_FALSE(convtab::out_of_range(r.typed.rhomax(), r.typed.rhomin(), r.truemax, r.truemin))
            << key << ": " << r.typed.rhomin() << " to " << r.typed.rhomax() << " ohm-m";
        EXPECT_LE(r.typed.fit(), convtab::fitbound(r.typedreference())) << key;
        qvtest::reset_program_state();
    }
}

// Estimate Layered Model gives the layers the readings carry. Where the
// widest stripping band's estimate holds two layers of a three- or
// four-layer earth under dipole arrays, or three of four with IP, the
// estimate with more layers is the one from which Multiple Iterations keeps
// the fit rule; so it is where no band reads more than two layers from the
// eight readings of a dipole-dipole line with 5 m dipoles, and a plain start
// of three layers finds them. Where the layers more only fit the noise
// (six layers fit these 16 Wenner readings at 1.1 %, the true three-layer
// earth at 2.9 %), the estimate stays the widest band's.
TEST(ConvergenceTableCases, TheEstimateHasTheLayersTheReadingsCarry) {
    const convtab::Options o = table_options(false);
    const struct {
        const char* key;
        bool more;
    } cases[] = {
        {"dipole-dipole|100/1000/100/10 h1.5/3/10|1", true},
        {"pole-dipole-20|500/50/5000 h8/10|4", true},
        {"schlumberger-ip|100/1000/100/10 h1.5/3/10 ip1/2/6/1|1", true},
        {"dipole-dipole-5|500/50/5 h5/10|1", true},
        {"wenner|300/10/300 h15/2|2", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.key);
        const convtab::Case c = case_of(k.key);
        qv::SOUNDING widest = noisy_sounding(c, o);
        ASSERT_GT(widest.NPTS, 0);
        qv::logical IERR = false;
        {
            const qv::MESSAGEHOLD quiet;
            qv::ESTLAYMOD(widest, IERR);
            if (!IERR && widest.M.NPROP >= 2) qv::ESTIPMOD(widest, IERR);
        }
        ASSERT_FALSE(IERR);

        const convtab::Row r = convtab::run_case(c, o);
        ASSERT_TRUE(r.elm.estimate.ok);
        ASSERT_FALSE(r.elm.clicks.empty());
        if (k.more) {
            EXPECT_GT(r.elm.estimate.layers, widest.M.NLAYER);
            EXPECT_LE(r.elm.fit(), convtab::fitbound(r.truth));
        } else {
            EXPECT_EQ(r.elm.estimate.layers, widest.M.NLAYER);
        }
        qvtest::reset_program_state();
    }
}

// From the typed start, one click ends where the independent optimizer
// does, in two cases it once stopped short of:
// - a series that still gains, if by less than a tenth, moves along a valley
//   of near fits (a central loop over 10/100/1 ohm-m: 0.87, 0.79, 0.73 % a
//   series, the middle layer at 59, 76, 96 ohm-m where it is 100): the next
//   series runs from where it ended, and the command keeps both;
// - MaxMin coils 200 m apart over a 3 ohm-m layer in a resistive host, stuck
//   at 0.59 % with the conductor spread over 28 m, leave through the smooth
//   model's conductor kept apart in its resistive host (0.43 %).
TEST(ConvergenceTableCases, OneClickFromTheTypedStartEndsWhereTheOptimizerDoes) {
    const convtab::Options o = table_options(false);
    for (const char* key : {"tem-central-100|10/100/1 h20/40|4", "maxmin-vca-200|300/3/1000 h20/10|4"}) {
        SCOPED_TRACE(key);
        const convtab::Row r = convtab::run_case(case_of(key), o);
        ASSERT_TRUE(r.typed.ok());
        EXPECT_LE(r.typed.fit(), convtab::fitbound(r.typedreference()));
        const std::vector<std::string> broken = r.broken();
        EXPECT_EQ(std::count(broken.begin(), broken.end(), "typed:click"), 0);
        qvtest::reset_program_state();
    }
}

namespace {

// A route whose clicks ended at FITS (the first the route's fit), their
// models' resistivities within RHOMIN to RHOMAX; NEEDED the clicks that
// gained.
convtab::Series route(std::vector<double> fits, int needed, double rhomax = 500, double rhomin = 10) {
    convtab::Series s;
    s.ran = true;
    for (double f : fits) {
        convtab::Command c;
        c.ran = c.ok = true;
        c.fit = f;
        c.rhomax = rhomax;
        c.rhomin = rhomin;
        s.clicks.push_back(c);
    }
    s.needed = needed;
    return s;
}

// A row of a three-layer earth of 10 to 500 ohm-m whose readings the truth
// fits at 2 %, every route keeping every rule.
convtab::Row kept_row() {
    convtab::Row r;
    r.built = true;
    r.truth = 2;
    r.truemax = 500;
    r.truemin = 10;
    r.truelayers = r.typedlayers = 3;
    r.elm = route({2.3, 2.3}, 1);
    r.elm.estimate.ran = r.elm.estimate.ok = true;
    r.elm.estimate.fit = 40;
    r.typed = route({2.1, 2.05}, 1);
    r.plain = route({90, 3}, 2, 1e9, 1e-9);  // the built start: held to no rule
    r.smooth.ran = r.smooth.ok = true;
    r.smooth.fit = 3.9;
    r.smooth.rhomax = 600;
    r.smooth.rhomin = 8;
    return r;
}

}  // namespace

TEST(ConvergenceTableRules, EachRouteIsHeldToItsOwnRules) {
    struct Case {
        const char* what;
        void (*change)(convtab::Row&);
        std::vector<std::string> broken;
    };
    const Case cases[] = {
        {"every rule kept", [](convtab::Row&) {}, {}},
        // 1.2 times the truth's 2 % is 2.4 %; 0.1 above a truth of 0.3 % is 0.4 %.
        {"the estimate's route just within", [](convtab::Row& r) { r.elm = route({2.4}, 1); }, {}},
        {"the estimate's route past the bound", [](convtab::Row& r) { r.elm = route({2.45}, 1); }, {"elm:fit"}},
        {"a small truth's bound is 0.1 above it",
         [](convtab::Row& r) {
             r.truth = 0.3;
             r.elm = route({0.39}, 1);
             r.typed = route({0.41}, 1);
             r.smooth.fit = 1;
         },
         {"typed:fit"}},
        {"a route without a result breaks the fit",
         [](convtab::Row& r) {
             r.typed.clicks[0].ok = false;
             r.typed.needed = 0;
         },
         {"typed:fit"}},
        {"the estimate that failed leaves its route without a result",
         [](convtab::Row& r) {
             r.elm.clicks.clear();
             r.elm.needed = 0;
             r.elm.estimate.ok = false;
         },
         {"elm:fit"}},
        {"a later click that runs a layer off",
         [](convtab::Row& r) {
             r.typed = route({2.1, 2.0}, 1);
             r.typed.clicks[1].rhomin = 0.2;
         },
         {"typed:range"}},
        {"a layer just within 30 times the range",
         [](convtab::Row& r) { r.elm = route({2.1}, 1, 15000, 10.0 / 30); },
         {}},
        {"a second click that gains",
         [](convtab::Row& r) { r.typed = route({2.3, 2.0, 1.98}, 2); },
         {"typed:click"}},
        {"four layers from the typed start's three, held to the optimizer's fit",
         [](convtab::Row& r) {
             r.truelayers = 4;
             r.lm = 9;
             r.typed = route({10.7}, 1);
         },
         {}},
        {"past the optimizer's fit",
         [](convtab::Row& r) {
             r.truelayers = 4;
             r.lm = 9;
             r.typed = route({10.9}, 1);
         },
         {"typed:fit"}},
        {"no optimizer's fit: the fit not judged",
         [](convtab::Row& r) {
             r.truelayers = 4;
             r.typed = route({30}, 1);
         },
         {}},
        // 1.5 times the truth's 2 % plus 1 is 4 %, whatever the layered routes reach.
        {"the smooth model past its bound", [](convtab::Row& r) { r.smooth.fit = 4.1; }, {"smooth:fit"}},
        {"a layered route caught far off does not loosen the smooth rule",
         [](convtab::Row& r) {
             r.typed = route({30}, 1);
             r.smooth.fit = 4.1;
         },
         {"typed:fit", "smooth:fit"}},
        {"a smooth model without a result", [](convtab::Row& r) { r.smooth.ok = false; }, {"smooth:fit"}},
        {"a smooth layer run off", [](convtab::Row& r) { r.smooth.rhomax = 2e4; }, {"smooth:range"}},
        {"a field sounding: the smooth model against the best layered route",
         [](convtab::Row& r) {
             r.truth = r.truemax = r.truemin = convtab::NONE;
             r.typedlayers = r.truelayers = 0;
             r.elm = route({30}, 1, 1e9, 1e-9);
             r.smooth.fit = 1.5 * 2.1 + 1.1;
         },
         {"smooth:fit"}},
    };
    for (const Case& c : cases) {
        convtab::Row r = kept_row();
        c.change(r);
        EXPECT_EQ(r.broken(), c.broken) << c.what;
    }
}

TEST(ConvergenceTableRules, TheListHoldsWhatIsBrokenAndNoMore) {
    // A listed case of the list itself, and one that is not listed.
    ASSERT_FALSE(convtab::known_failures().empty());
    const auto& [key, listed] = *convtab::known_failures().begin();
    const std::vector<std::string> all(listed.begin(), listed.end());
    EXPECT_TRUE(convtab::verdict(key, all).ok());
    // A rule the case is not listed for.
    const std::string other = listed.count("smooth:range") ? "elm:click" : "smooth:range";
    std::vector<std::string> more = all;
    more.push_back(other);
    EXPECT_EQ(convtab::verdict(key, more).unlisted, std::vector<std::string>{other});
    EXPECT_EQ(convtab::verdict(key, {}).kept, all);
    EXPECT_EQ(convtab::verdict("no such case|x|1", {"elm:fit"}).unlisted, std::vector<std::string>{"elm:fit"});
    EXPECT_TRUE(convtab::verdict("no such case|x|1", {}).ok());
}
