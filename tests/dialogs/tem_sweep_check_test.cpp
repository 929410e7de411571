/*
 * Checks LFRQ_CHK on TEM soundings built from three-gate sweeps. Each sweep's limit works out to
 * 250 divided by its last gate: 25 for 10, 62.5 for 4 and 250 for 1. A failing check raises one
 * information box naming the first sweep over its limit and returns true. Passing sweeps, or no
 * sweeps at all, return false with no box. The sounding's arrays come back unchanged either way.
 */
#include "dialogs/tem_sweep_check.h"

#include <gtest/gtest.h>

#include "kit/kit_dialogs.h"
#include "kit/kit_test.h"
#include "tests/forward/tem_fixture.h"

using namespace qv;
using temtest::Sweep;

namespace {

// Sweeps of three gates each, ending at the given times, with the given
// repetition frequencies.
SOUNDING sweeps(std::vector<double> last_gates, std::vector<real> freqs) {
    // Gates sit at a quarter, a half and all of each last gate; freqs is read by the same index,
    // so it needs at least as many entries as last_gates.
    std::vector<Sweep> sw;
    for (std::size_t k = 0; k < last_gates.size(); ++k) {
        Sweep s;
        s.gates = {last_gates[k] / 4, last_gates[k] / 2, last_gates[k]};
        s.freq = freqs[k];
        sw.push_back(s);
    }
    return temtest::make_tem(TYPENAMES::CENTRALLOOP, 100, 100, 0, 0, sw);
}

// The prompt recorded most recently by the message-box layer.
const kit::test::Prompt& last_prompt() { return kit::test::prompts().back(); }

}  // namespace

TEST(TemSweepCheck, FirstFailingSweepIsReportedInTheLibrarysBox) {
    // Sweeps 1 and 2 sit exactly on their limits (25 = 250/10, 62.5 = 250/4); only sweep 3, at 300
    // over 250, is named.
    SOUNDING S = sweeps({10, 4, 1}, {25, 62.5f, 300});
    // The answer is queued before the check, which raises the box during the call.
    kit::test::answerMessageBox(1);
    EXPECT_TRUE(LFRQ_CHK(S));
    ASSERT_EQ(kit::test::prompts().size(), 1u);
    const kit::test::Prompt& p = last_prompt();
    EXPECT_EQ(p.caption, "Tessaron Library Message");
    EXPECT_EQ(p.icon, kit::IconInformation);
    EXPECT_EQ(p.text,
              "FOR SWEEP     3, REPETITION FREQUENCY    300.000\r\n IS GREATER THAN MAX ALLOWABLE FREQUENCY    250.000");
    // The length pins the padded number widths and the CR-LF break between the two lines.
    EXPECT_EQ(p.text.size(), 101u);
}

TEST(TemSweepCheck, PassingSweepsShowNothing) {
    // 25 Hz against a last gate of 10 ms is the limit itself.
    SOUNDING S = sweeps({10, 2}, {25, 100});
    EXPECT_FALSE(LFRQ_CHK(S));
    // Just over the 25 Hz limit of its 10 ms gate, the first sweep now fails and is the one named.
    S.FREQ(1) = 25.5f;
    kit::test::answerMessageBox(1);
    EXPECT_TRUE(LFRQ_CHK(S));
    EXPECT_EQ(last_prompt().text.substr(0, 15), "FOR SWEEP     1");
    // With no sweeps nothing is checked, so the box count stays at the single one raised above.
    S.NSWEEP = 0;
    EXPECT_FALSE(LFRQ_CHK(S));
    EXPECT_EQ(kit::test::prompts().size(), 1u);
}

TEST(TemSweepCheck, ChangesNothingInTheSounding) {
    // 100 Hz exceeds both limits (25 and 62.5), so the check fails and the arrays are compared
    // after a refusal.
    SOUNDING S = sweeps({10, 4}, {100, 100});
    SOUNDING before = S;
    // The copy is unshared so the comparisons below hold the state from before the call.
    before.data().unshare();
    kit::test::answerMessageBox(1);
    EXPECT_TRUE(LFRQ_CHK(S));
    EXPECT_TRUE(*S.TIME == *before.TIME);
    EXPECT_TRUE(*S.FREQ == *before.FREQ);
    EXPECT_TRUE(*S.NSET == *before.NSET);
    EXPECT_EQ(S.NSWEEP, before.NSWEEP);
}
