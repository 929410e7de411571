// Test support for the exchange files: a fresh current folder for each test,
// the resources and settings of a fresh start, files written and read back,
// and the message boxes a reader or writer showed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "kit/kit_test.h"
#include "lib/types.h"
#include "sounding/sounding.h"
#include "tests/kit/temp_folder.h"
#include "tests/support/boxes.h"
#include "tests/support/same.h"

namespace extest {

using namespace qv;
namespace fs = std::filesystem;
using qvtest::exact;
using qvtest::same_sounding;
using qvtest::snapshot;
// What the tests answer a reader's or writer's prompts with.
using kit::test::answerDialog;
using kit::test::answerFile;
using kit::test::answerMessageBox;
using kit::test::FieldEdit;
using kit::test::ticked;
using kit::test::typed;

struct Exchange : ::testing::Test {
    TempFolder tmp;
    void SetUp() override;
    void TearDown() override;

    // Writes NAME in the test's folder with the bytes given.
    void write(const std::string& name, const std::string& content) const;
    // The bytes of NAME in the test's folder.
    std::string read(const std::string& name) const;
};

// The texts of the message boxes shown since the test began (or the kit was
// last reset).
std::vector<std::string> boxes();

// GOOD with 1 to MAXEDITS random edits, for the mutated-input tests: bytes
// changed, runs cut out, runs of one random byte put in, the text cut
// short, or (when given) the line PIECE put in. Never empty.
std::string damaged(const std::string& GOOD, std::mt19937& RNG, int MAXEDITS = 12, const std::string& PIECE = "");

// A sounding as the program starts with: the default sounding and its twin.
void default_pair(SOUNDING& S, SOUNDING& SM);

// The MaxMin reader with the fixed values a kind dialog chose (1777 Hz,
// 100 m, 1.5 m), and the TEM reader with times in milliseconds.
void FLATIPQDINFIXED(SOUNDING& S, logical& IERR);
void FLATTEMINMS(SOUNDING& S, logical& IERR);

}  // namespace extest
