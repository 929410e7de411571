// What the fuzz targets of QVSN's import readers share: the program's
// resources and the readers' remembered choices as at start, and one import
// run as a user runs it, checked.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit_test.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

using READER = void (*)(SOUNDING& S, logical& IERR);

// begin(), with the dialogs' resources registered and every choice the
// readers keep from one import to the next (columns, the MT and USF
// imports' state) as at the program's start.
void begin_import();

// Queues the answer to a column dialog (or another modal dialog of a
// reader): EDITS, then OK; and, should the reader show it again (a file
// that does not fit the choice, a choice it refuses), Cancel.
void columns(integer dialog, std::vector<kit::test::FieldEdit> edits = {});

// The user's sounding as the program starts with it: the default sounding
// and its twin sharing its data part.
void default_pair(SOUNDING& S, SOUNDING& SM);

// Imports FILE, written as NAME and picked in the file selector, with READER
// into S; ANSWERS queues the answers to the prompts that follow the
// selector. A refused file (IERR true) must leave S and its twin SM byte for
// byte as they were; an accepted one must give a sounding that holds what
// its counts say. WHO names the reader in a failure.
void import(SOUNDING& S, SOUNDING& SM, READER reader, const std::string& name, std::string_view file,
            const std::function<void()>& answers, const char* who);

// One input of a target whose reader imports into the user's sounding as
// the program starts with it: begin_import() done, S and SM the default
// pair. The target makes S the kind it reads (from in's choice, if it has
// one), then calls import().
struct ImportRun {
    ImportRun(const uint8_t* data, std::size_t size);
    const Input in;
    SOUNDING S, SM;
    // import() of FILE, written as NAME, into S and SM.
    void import(READER reader, const std::string& name, std::string_view file,
                const std::function<void()>& answers, const char* who);
};

}  // namespace fuzz
