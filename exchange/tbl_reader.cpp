// The Geotools TBL reader. A TBL file is a table in two blocks, each opened
// by a line "N=" with the block's number of lines: first the frequencies
// with the xy and yx apparent resistivities and phases, then the same
// frequencies with their errors, line for line. Lines before the first
// block (titles, headings), and lines inside a block whose first five words
// are not all numbers (headings again), are passed over. The file has no
// invariant curve; it is computed.
#include <string>

#include "exchange/mt_frame.h"
#include "lib/fortran_format.h"
#include "lib/messages.h"
#include "lib/strings.h"

namespace qv {

namespace {

// The count an "N=" line declares: the word after its first word, so that
// "N=12" written as one word declares none (0); a word that is not a number
// leaves COUNT as the last "N=" line of the file declared it.
void DECLARED(const std::vector<std::string>& WORDS, integer& COUNT) {
    integer n = 0;
    if (WORDS.size() < 2) COUNT = 0;
    else if (MTINTEGER(WORDS[1], n)) COUNT = n;
}

bool TBLPARSE(MTLINES& IN, SOUNDING& C, MTPARSE& R) {
    integer block = 0, K = 0, values = 0, declared = 0;
    std::string line, last;
    // The reading ends before the error block is whole: said with the line
    // it ended at.
    auto cut = [&](bool failed) {
        if (failed)
            WINMSG(IN.failed("READ ERROR OR EOF AT LINE " + MTLINEFIELD(IN.NUMBER) + ", " + fmt_i(0, 8) +
                             "\r\n\"" + MTWORDFIELD(last) + "\""));
        else
            WINMSG("PREMATURE END OF FILE AT LINE " + MTLINEFIELD(IN.NUMBER));
        return false;
    };
    for (;;) {
        const MTLINES::Result got = IN.next(line);
        if (got != MTLINES::LINE) {
            if (block != 2 || K < declared) return cut(got == MTLINES::FAILED);
            break;
        }
        LCTOUC(line.data(), integer(line.size()));
        const std::vector<std::string> words = MTWORDS(line);
        if (words.empty()) continue;
        last = words[0];
        if (words[0].compare(0, 2, "N=") == 0) {
            // A third block ends the reading, whatever it declares.
            if (++block == 3) break;
            if (block == 2) values = K;
            DECLARED(words, declared);
            K = 0;
            continue;
        }
        if (block == 0) continue;
        real v[5];
        bool numbers = words.size() >= 5;
        for (std::size_t i = 0; numbers && i < 5; ++i) {
            last = words[i];
            numbers = FLATREAL(words[i], v[i]);
        }
        if (!numbers) continue;
        const integer k = K + 1;
        if (k > MTMAXFREQ) {
            WINMSG(MTTOOMANY(IN.NUMBER, k));
            return false;
        }
        if (block == 1) {
            C.TIME(k, 1) = v[0];
            C.VOLTS(k, 1) = v[1];
            C.VOLTS(k, 3) = v[2];
            C.VOLTS(k, 2) = v[3];
            C.VOLTS(k, 4) = v[4];
        } else {
            C.UVOLTS(k, 1) = 100.0f * v[1];
            C.UVOLTS(k, 3) = 100.0f * v[2];
            C.UVOLTS(k, 2) = v[3];
            C.UVOLTS(k, 4) = v[4];
        }
        K = k;
    }
    if (K == 0 && values == 0) return true;
    // Errors go with values line for line: the blocks must be as long.
    if (K != values) {
        WINMSG("THE VALUE BLOCK HOLDS " + std::to_string(values) + " LINES AND THE ERROR BLOCK " +
               std::to_string(K) + "\r\nEACH VALUE LINE NEEDS ITS ERROR LINE");
        return false;
    }
    MTPHASERULE(C.VOLTS->column(2), K, MTPHASE::QUARTER);
    MTPHASERULE(C.VOLTS->column(4), K, MTPHASE::QUARTER);
    C.NPTS = K;
    R.INVARIANT = true;
    return true;
}

}  // namespace

void TBLINP(SOUNDING& S, logical& IERR) {
    MTIMPORT(S, IERR, MTIMPORTS.TBL, "Geotools TBL format MT data file|*.TBL|", "Geotools TBL format MT data file",
             nullptr, [](MTLINES& IN, SOUNDING& C, MTPARSE& R, const std::string&) { return TBLPARSE(IN, C, R); });
}

}  // namespace qv
