// Test support for the converter: message boxes answered and captured, a
// fresh folder for the files of one test, QVSN's reader on a written file,
// and the checks that a converted sounding holds what its fixture wrote.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "sounding/sounding.h"
#include "tests/kit/temp_folder.h"
#include "tests/support/boxes.h"
#include "tests/support/qvr_file.h"

namespace ctest {

using namespace qv;

using qvtest::Shown;
using qvtest::texts;

// Runs F with OK answers ready for up to N message boxes and returns the
// library's boxes it showed (answers not taken are dropped with the prompt
// log).
template <typename F>
std::vector<Shown> boxes(F f, int n = 40) {
    qvtest::answer_boxes(n);
    f();
    return qvtest::take_boxes({"Tessaron Library Message"});
}

// Writes BYTES as NAME in the folder and returns its full path.
std::string put(const TempFolder& dir, const std::string& name, const std::string& bytes);
fstr<256> path256(const std::string& path);

// Everything a .QVR file holds, as QVSN's reader gives it back; OK when
// the reader took the file.
struct Read : qvtest::Plot {
    bool ok = false;
};
Read read_qvr(const std::string& path);

// The sounding holds the data set the fixture wrote, field by field.
void expect_res(const SOUNDING& S, const SOUNDING& SM, const fx::ResSet& s, bool ip);
void expect_mt(const SOUNDING& S, const SOUNDING& SM, const fx::MtSet& s, const std::string& tag, bool from_file);
void expect_tem(const SOUNDING& S, const SOUNDING& SM, const fx::TemSet& s);

}  // namespace ctest
