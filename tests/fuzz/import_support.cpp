/*
 * Prepares and checks one import per input. begin_import() resets every reader's remembered state;
 * import() writes the file, snapshots the sounding and its twin, queues the file answer and then
 * the target's answers, runs the reader, and checks the outcome. ImportRun bundles the default
 * pair with that call.
 */
#include "tests/fuzz/import_support.h"

#include "dialogs/new_sounding.h"
#include "exchange/flat_columns.h"
#include "exchange/flat_writers.h"
#include "exchange/mt_readers.h"
#include "exchange/usf_readers.h"
#include "kit/kit_test.h"
#include "forward/random.h"
#include "resources/resources.h"
#include "sounding/default_sounding.h"
#include "sounding/qvrfile.h"

namespace fuzz {

namespace {
bool g_registered = false;
}

void begin_import() {
    begin();
    // Resources are registered once per process, but the readers' state below is reset for every
    // input.
    if (!g_registered) {
        g_registered = true;
        REGISTERRESOURCES();
    }
    // Without these resets a column choice or import state kept from one input would change how
    // the next is read.
    FLATCOLS.reset();
    FLATRUN.reset();
    FLATWRITER.reset();
    MTIMPORTS.reset();
    USFIMPORT.reset();
    QVRFILE.reset();
    RESET_SAVEDNAME();
}

void columns(integer dialog, std::vector<kit::test::FieldEdit> edits) {
    kit::test::answerDialog(dialog, 1, std::move(edits));
    kit::test::answerDialog(dialog, 2);
}

void default_pair(SOUNDING& S, SOUNDING& SM) {
    DEFAULTSOUNDING(S);
    COPYDATAPART(SM, S);
}

void import(SOUNDING& S, SOUNDING& SM, READER reader, const std::string& name, std::string_view file,
            const std::function<void()>& answers, const char* who) {
    const std::string path = put(name, file);
    // Both snapshots are taken before the reader runs, so a refusal is compared against the state
    // at entry.
    const SOUNDING before = qvtest::snapshot(S), twin = qvtest::snapshot(SM);
    // The file answer is queued first because the file selector is the first prompt the reader
    // shows.
    kit::test::answerFile(path);
    answers();
    logical IERR = false;
    reader(S, IERR);
    say(who, !IERR);
    if (IERR) {
        expect_unchanged(S, before, who, "the sounding");
        expect_unchanged(SM, twin, who, "the sounding's twin");
    } else {
        expect_shape(S, who);
    }
}

ImportRun::ImportRun(const uint8_t* data, std::size_t size) : in{data, size} {
    begin_import();
    default_pair(S, SM);
}

void ImportRun::import(READER reader, const std::string& name, std::string_view file,
                        const std::function<void()>& answers, const char* who) {
    fuzz::import(S, SM, reader, name, file, answers, who);
}

}  // namespace fuzz
