// The files of the DA34 conductivity product (*.LQF): fixed records of 240
// bytes, read by record number from 1. Record 1 holds a 4-character field
// and three texts of 30 characters, record 2 starts with the 4-character
// length unit ("FT  " or "ft  " for feet), record 3 with the number of
// stations N (INT32), record 4 with the 4-character version; records 5 on
// hold six stations each, a 20-character label and five REAL values. The
// converter reads them and converts nothing: no conversion of DA34 stations
// into soundings is defined.
#pragma once

#include <array>
#include <vector>

#include "lib/types.h"

namespace qv {

constexpr integer DA34RECORD = 240;
constexpr integer DA34MAXSTATIONS = 50;

// What the reader keeps of a DA34 file; nothing else uses it.
struct DA34STATE {
    // One station of the file: its label and its five readings.
    struct STATION {
        fstr<20> LABEL;
        std::array<real, 5> VALUES{};
    };
    fstr<4> FIELD1;
    std::array<fstr<30>, 3> TEXTS;
    integer IUNIT = 1;  // 1 metres, 2 feet
    fstr<4> VERSION;
    std::vector<STATION> STATIONS;
    // Forgets the file read.
    void reset() { *this = DA34STATE(); }
};
// The DA34 file read last: written only by BINIO34P; nothing reads it, for
// no conversion of DA34 stations is defined.
extern DA34STATE DA34;

// Reads the DA34 file PATH (opened for reading only, closed on every way
// out) into DA34. IERR becomes true, after a message, when the file cannot
// be opened ("CANNOT OPEN FILE: "), a record cannot be read ("READ ERROR AT
// RECORD: " and its number in I5) or the station count lies outside 0..50.
void BINIO34P(const fstr<256>& PATH, logical& IERR);

}  // namespace qv
