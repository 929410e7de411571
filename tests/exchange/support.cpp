/*
 * Sets up the exchange tests and gives them shared helpers: it resets the global reader and writer
 * settings, reads back the files the tests wrote, makes randomly damaged copies of text, builds a
 * default sounding pair, and wraps two readers with fixed arguments. SetUp registers the resources
 * before clearing the settings, and TearDown clears them again, so one test's column choices
 * cannot carry into the next.
 */
#include "tests/exchange/support.h"

#include <fstream>
#include <sstream>

#include "dialogs/new_sounding.h"
#include "exchange/flat_columns.h"
#include "exchange/flat_data_readers.h"
#include "exchange/flat_writers.h"
#include "kit/kit_test.h"
#include "forward/random.h"
#include "resources/resources.h"
#include "sounding/default_sounding.h"

namespace extest {

namespace {

void reset_all() {
    FLATCOLS.reset();
    FLATRUN.reset();
    FLATWRITER.reset();
}

}  // namespace

void Exchange::SetUp() {
    REGISTERRESOURCES();
    reset_all();
}

void Exchange::TearDown() { reset_all(); }

void Exchange::write(const std::string& name, const std::string& content) const { tmp.touch(name, content); }

std::string Exchange::read(const std::string& name) const {
    std::ifstream in(tmp.path / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string damaged(const std::string& GOOD, std::mt19937& RNG, int MAXEDITS, const std::string& PIECE) {
    std::string t = GOOD;
    // Gives 1 to MAXEDITS edits: with MAXEDITS 12, RNG() % 12 is 0 to 11, so 1 to 12. MAXEDITS
    // must be positive, or the modulo divides by zero.
    const int edits = 1 + int(RNG() % unsigned(MAXEDITS));
    // With no PIECE only kinds 0 to 3 are drawn, so the insert of PIECE is never reached.
    const unsigned kinds = PIECE.empty() ? 4 : 5;
    // Stops once the text is empty, since RNG() % t.size() would then divide by zero.
    for (int e = 0; e < edits && !t.empty(); ++e) {
        const std::size_t at = RNG() % t.size();
        switch (RNG() % kinds) {
            case 0: t[at] = char(RNG() % 256); break;
            case 1: t.erase(at, 1 + RNG() % 40); break;
            case 2: t.insert(at, std::string(1 + RNG() % 300, char(RNG() % 256))); break;
            case 3: t.resize(at); break;
            default: t.insert(at, PIECE); break;
        }
    }
    // An empty result becomes "x", so callers always get text to parse.
    return t.empty() ? "x" : t;
}

std::vector<std::string> boxes() { return qvtest::message_texts(); }

void default_pair(SOUNDING& S, SOUNDING& SM) {
    DEFAULTSOUNDING(S);
    COPYDATAPART(SM, S);
    SM.M.NPROP = 1;
    SM.M.LOCCAM = true;
}

// These wrappers take the same arguments as the other readers, so trip can call them through its
// READER function pointer.
void FLATIPQDINFIXED(SOUNDING& S, logical& IERR) { FLATIPQDIN(S, {1777, 100, 1.5f}, IERR); }
void FLATTEMINMS(SOUNDING& S, logical& IERR) { FLATTEMIN(S, {}, IERR); }

}  // namespace extest
