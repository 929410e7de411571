// What the readers' fuzz targets share: the kit started once in its test
// mode, a folder for the files read, the input split into a choice and a
// file, and the check that a refused file left the sounding as it was. A fault found aborts, so that libFuzzer and the replay driver both
// stop on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sounding/sounding.h"
#include "tests/support/compare.h"
#include "tests/support/qvr_file.h"

namespace fuzz {

using namespace qv;

// Starts the kit on the offscreen platform in test mode, once per process,
// and gives every input a clean kit: no answers, prompts, steps or windows
// left from the input before. A message box that finds no answer queued is
// closed (a reader may have any number of things to say about a damaged
// file); any other misuse of a prompt aborts.
void begin();

// The folder the files are written into, made empty for each input.
const std::string& folder();
// Writes BYTES as NAME in folder() after emptying it; the full path.
std::string put(const std::string& name, std::string_view bytes);

// The input: a leading byte that picks among the variants a target knows
// (the data kind, the column layout), then the file.
struct Input {
    const uint8_t* data;
    std::size_t size;
    // The variant the first byte picks among N (0 when the input is empty).
    int choice(int N) const { return size > 0 ? int(data[0] % unsigned(N)) : 0; }
    // The file: everything after the first byte.
    std::string_view file() const {
        return size > 1 ? std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string_view();
    }
    // The whole input as the file, for a target with nothing to choose.
    std::string_view all() const { return std::string_view(reinterpret_cast<const char*>(data), size); }
};

// Aborts, saying what differs, unless NOW is byte for byte the record
// BEFORE (a snapshot taken before WHO ran): the control header, the data
// header and the model header, and each array with its extents.
void expect_unchanged(const SOUNDING& NOW, const SOUNDING& BEFORE, const char* who, const char* what);
void expect_unchanged(const qvtest::Plot& NOW, const qvtest::Plot& BEFORE, const char* who, const char* what);

// With QV_FUZZ_SAY set in the environment, prints whether WHO took the
// input and the messages it showed, for seeing what a corpus reaches.
void say(const char* who, bool taken);

// Aborts, saying WHAT, unless OK.
void expect(bool ok, const char* what);

// The record holds what its counts say: data arrays of NPTS points by NCOL
// abscissae and NCOMP components (two more voltage columns with LVI), sweep
// arrays of NSWEEP, and a model of NPAR parameters (or none). What a reader
// accepts must be a sounding the program can use.
void expect_shape(const SOUNDING& S, const char* who);

}  // namespace fuzz
