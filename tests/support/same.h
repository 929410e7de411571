// The tests' check that two soundings, data parts or models are the same:
// EXPECT_TRUE(same_sounding(S, before, exact)) fails naming every field and
// index that differs (see tests/support/compare.h).
#pragma once

#include <gtest/gtest.h>

#include "tests/support/compare.h"
#include "tests/support/qvr_file.h"

namespace qvtest {

::testing::AssertionResult same_data(const SNDDATA& GOT, const SNDDATA& WANT, const Compare& HOW = {});
::testing::AssertionResult same_model(const MODEL& GOT, const MODEL& WANT, const Compare& HOW = {});
::testing::AssertionResult same_sounding(const SOUNDING& GOT, const SOUNDING& WANT, const Compare& HOW = {});
::testing::AssertionResult same_plot(const Plot& GOT, const Plot& WANT, const Compare& HOW = {});

}  // namespace qvtest
