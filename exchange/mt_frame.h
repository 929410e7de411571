// The frame the MT readers share (exchange/mt_readers.h): the file chosen
// and opened, a scratch record of three curves prepared, the file parsed by
// the reader into it, the invariant computed, the preview shown beside the
// curve choice, and the curve chosen copied into S in one step. Lines are
// read whole, whatever their length.
#pragma once

#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/flat_frame.h"
#include "exchange/mt_readers.h"
#include "lib/line_reader.h"

namespace qv {

// ---- Lines and words ------------------------------------------------------------

// The lines of an MT file, each read whole and counted from 1.
class MTLINES {
public:
    explicit MTLINES(std::istream& IN) : lines_(IN) {}
    // How a call of next ended: a line read, no line left, or reading failed.
    enum Result { LINE, END, FAILED };
    // The next line into LINE, without its line end, every character that
    // cannot be shown blanked (NCHRCK). NUMBER counts every read, the one
    // that found the end or failed too. A line longer than MAXLINEBYTES
    // (lib/line_reader.h) is not read: the file fails there, WHY saying so,
    // and every later read fails too.
    Result next(std::string& LINE);
    integer NUMBER = 0;
    std::string WHY;
    // The reader's message for a failed read, with WHY on a line of its own
    // when there is one.
    std::string failed(std::string MESSAGE) const { return WHY.empty() ? MESSAGE : MESSAGE + "\r\n" + WHY; }

private:
    LINEREADER lines_;
    bool failed_ = false;
};

// The blank-separated words of LINE, whole.
std::vector<std::string> MTWORDS(std::string_view LINE);
// A word is read as a number by FLATREAL (exchange/flat_frame.h): a finite
// number in any real notation, with at least one digit.
// WORD as an integer.
bool MTINTEGER(std::string_view WORD, integer& VALUE);
// WORD as a message shows it: its first 20 characters, blank-padded.
std::string MTWORDFIELD(std::string_view WORD);
// The line number N in the I4 or I5 field of a message.
std::string MTLINEFIELD(integer N, int WIDTH = 4);
// The message for a file that asks for COUNT points at line LINE, more than
// MTMAXFREQ.
std::string MTTOOMANY(integer LINE, integer COUNT);

// V stands for no value: above 1.0E10 (the placeholder 1.0E20) or not a
// number.
bool MTMISSING(real V);

// ---- The scratch record ------------------------------------------------------------
// Columns of VOLTS, UVOLTS and LMASK: curve c (1 xy, 2 yx, 3 invariant) has
// its resistivity in column 2c-1 and its phase in column 2c. LMASK holds each
// curve's own masks, which the copy carries into S. Values the file does not
// supply stay missing (1.0E20), errors 0.

// PHASE (degrees) by whole turns into [-135, 225), the 360 degrees centred
// on the first quadrant: a phase just past +-180 lands beside its
// neighbours, not three quarters of a turn away. A missing one stays.
real MTQUADRANT(real PHASE);

// The phase quadrant rule, once over the N phases of P, from their mean (the
// values that are there; missing ones neither count nor change): HALF adds
// 180 to every phase when the mean is below 0 (EDI); QUARTER adds 180 when
// it is below -90, else 90 when it is below 0 (EMI, TBL). Then every phase
// is brought into the quadrant modulo 360 (MTQUADRANT). The invariant's
// phases are brought so too.
enum class MTPHASE { HALF, QUARTER };
// Applies RULE to the N phases of P, in place.
void MTPHASERULE(real* P, integer N, MTPHASE RULE);

// What a reader's parse leaves besides the curves.
struct MTPARSE {
    bool INVARIANT = true;  // the invariant columns are computed from xy and yx
    bool ROTATION = false;  // the scratch record's ROTTEXT goes with the sounding
    bool STATIC = false;    // so does its STATSHIFT
};

// A reader's parse: reads IN into the scratch record C (NPTS 0, curves
// missing) and sets its NPTS; false when the import ends, after saying why.
// FILE names the file in messages.
using MTPARSER = std::function<bool(MTLINES& IN, SOUNDING& C, MTPARSE& R, const std::string& FILE)>;

// The whole import of one reader: its file selector with FILTER and TITLE,
// ASK (when given) once the file is open, which ends the import when it
// returns false, then PARSE, the invariant, the preview and the choice in
// "Choose MT Rotation", and the copy into S. C is the reader's MTCHOICE.
void MTIMPORT(SOUNDING& S, logical& IERR, MTCHOICE& C, std::string_view FILTER, std::string_view TITLE,
              const std::function<bool()>& ASK, const MTPARSER& PARSE);

// Lays out the preview panels of C from its curves and draws them into the
// current drawing device, with a key to the three symbols.
void MTPREVIEW(MTCHOICE& C);

}  // namespace qv
