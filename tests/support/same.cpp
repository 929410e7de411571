/*
 * Turns each list of differences into a googletest verdict, so a failed EXPECT_TRUE prints the
 * count and the first lines.
 */
#include "tests/support/same.h"

namespace qvtest {

namespace {

::testing::AssertionResult verdict(const std::vector<std::string>& d, const char* what) {
    if (d.empty()) return ::testing::AssertionSuccess();
    // "place" for a single difference; said's default caps the list at 20 lines and counts the
    // rest as "and N more".
    return ::testing::AssertionFailure() << what << " differ in " << d.size() << (d.size() == 1 ? " place:" : " places:")
                                         << said(d);
}

}  // namespace

::testing::AssertionResult same_data(const SNDDATA& GOT, const SNDDATA& WANT, const Compare& HOW) {
    return verdict(differences(GOT, WANT, HOW), "the data parts");
}

::testing::AssertionResult same_model(const MODEL& GOT, const MODEL& WANT, const Compare& HOW) {
    return verdict(differences(GOT, WANT, HOW), "the models");
}

::testing::AssertionResult same_sounding(const SOUNDING& GOT, const SOUNDING& WANT, const Compare& HOW) {
    return verdict(differences(GOT, WANT, HOW), "the soundings");
}

::testing::AssertionResult same_plot(const Plot& GOT, const Plot& WANT, const Compare& HOW) {
    return verdict(differences(GOT, WANT, HOW), "the files' contents");
}

}  // namespace qvtest
