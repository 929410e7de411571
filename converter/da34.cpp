/*
 * Reads a DA34 file into the global DA34 by record number. Records 1 to 4 give the header texts,
 * the length unit, the station count and the version, and the stations follow six to a 240-byte
 * record from record 5 on. Every way out after the open resets the DBSTATE, which closes its
 * handle.
 */
#include "converter/da34.h"

#include <string>

#include "converter/db_frame.h"
#include "lib/binfile.h"
#include "lib/fortran_format.h"
#include "lib/messages.h"

namespace qv {

DA34STATE DA34;

namespace {

constexpr integer STATIONSPERRECORD = 6;
constexpr integer STATIONBYTES = 40;

}  // namespace

void BINIO34P(const fstr<256>& PATH, logical& IERR) {
    IERR = false;
    DA34.reset();
    DBSTATE file;
    file.IHANDLE = IOPNRLY(PATH.trimmed());
    if (file.IHANDLE < 0) {
        WINMSG("CANNOT OPEN FILE: " + PATH.trimmed());
        IERR = true;
        return;
    }
    DBBYTES R;
    // Record n starts at byte (n - 1) x 240, so record 5 starts at 960. A short read warns with
    // the record number, sets IERR and returns false.
    auto record = [&](integer n) {
        if (DBREAD(file, int64_t(n - 1) * DA34RECORD, DA34RECORD, R) == DA34RECORD) return true;
        WINWRN("READ ERROR AT RECORD: " + fmt_i(n, 5));
        IERR = true;
        return false;
    };
    if (!record(1)) return file.reset();
    DA34.FIELD1 = R.T<4>(0);
    for (integer i = 0; i < 3; ++i) DA34.TEXTS[std::size_t(i)] = R.T<30>(4 + 30 * i);
    if (!record(2)) return file.reset();
    const fstr<4> unit = R.T<4>(0);
    DA34.IUNIT = unit == "FT  " || unit == "ft  " ? 2 : 1;
    if (!record(3)) return file.reset();
    const integer n = R.I4(0);
    if (!record(4)) return file.reset();
    DA34.VERSION = R.T<4>(0);
    // The count is checked only after record 4, so the version is kept even when the count is
    // refused. A count of 0 leaves STATIONS empty.
    if (n < 0 || n > DA34MAXSTATIONS) {
        WINMSG("DA34 FILE HOLDS " + std::to_string(n) + " STATIONS; AT MOST " + std::to_string(DA34MAXSTATIONS) +
               " CAN BE READ: " + PATH.trimmed());
        IERR = true;
        return file.reset();
    }
    for (integer s = 0; s < n; ++s) {
        // Each station is 40 bytes: a 20-byte label and five 4-byte values. Station 7 (s = 7) sits
        // at byte 40 of record 6. A new record is read only when a station starts at byte 0.
        const integer at = (s % STATIONSPERRECORD) * STATIONBYTES;
        if (at == 0 && !record(5 + s / STATIONSPERRECORD)) return file.reset();
        DA34STATE::STATION st;
        st.LABEL = R.T<20>(at);
        for (integer v = 0; v < 5; ++v) st.VALUES[std::size_t(v)] = R.R4(at + 20 + 4 * v);
        DA34.STATIONS.push_back(st);
    }
    file.reset();
}

}  // namespace qv
