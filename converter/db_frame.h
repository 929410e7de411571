// What the four database readers of the converter share: the bytes of a
// database record as the DOS programs stored them, the reader state of one
// database kind (file, path and catalogue of data-set names), the
// equivalence block and its copy into a sounding, the fresh start of every
// data set, and the pieces of a sounding that every kind fills the same way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lib/types.h"
#include "sounding/record_shape.h"
#include "sounding/sounding.h"

namespace qv {

// ---- Record bytes ---------------------------------------------------------------

// A run of bytes read from a database, decoded little-endian at byte offsets
// counted from 0: REAL, INT16 and INT32 values, one-byte and four-byte
// logicals and blank-padded texts. An offset outside the bytes is a fault of
// the reader, caught in checked builds.
class DBBYTES {
public:
    explicit DBBYTES(std::size_t n = 0) : b_(n, 0) {}

    // The bytes, from offset 0.
    unsigned char* data() { return b_.data(); }
    const unsigned char* data() const { return b_.data(); }
    // The count of bytes.
    integer size() const { return integer(b_.size()); }
    // Sets every byte to 0, the size kept.
    void clear() { std::fill(b_.begin(), b_.end(), 0); }
    // Keeps the first N bytes (N no more than the size).
    void keep(std::size_t n) { b_.resize(std::min(n, b_.size())); }

    // The REAL at byte offset off.
    real R4(integer off) const { return get<real>(off); }
    // The unsigned byte at offset off.
    integer U1(integer off) const { return get<uint8_t>(off); }
    // The INT16 at offset off.
    integer I2(integer off) const { return get<int16_t>(off); }
    // The INT32 at offset off.
    integer I4(integer off) const { return get<int32_t>(off); }
    // One byte as a logical: sign-extended, so 0xFF is -1 and only bit 0 counts.
    logical L1(integer off) const { return logical::from_raw(get<int8_t>(off)); }
    // The four-byte logical at offset off.
    logical L4(integer off) const { return logical::from_raw(get<int32_t>(off)); }
    // The N-character text at offset off.
    template <std::size_t N>
    fstr<N> T(integer off) const {
        check(off, integer(N));
        fstr<N> t;
        std::memcpy(t.c, b_.data() + off, N);
        return t;
    }

private:
    template <typename V>
    V get(integer off) const {
        check(off, integer(sizeof(V)));
        V v;
        std::memcpy(&v, b_.data() + off, sizeof(V));
        return v;
    }
    void check(integer off, integer n) const {
#ifdef QV_BOUNDS_CHECK
        if (off < 0 || off > size() - n) index_fault("record byte", off, 0, size() - n);
#endif
    }

    std::vector<unsigned char> b_;
};

// ---- Reader state ---------------------------------------------------------------

// One database kind's reader state, kept for the run: whether a catalogue was
// built, the open file (read only) and its path, and the catalogue DBCATALOG:
// the names of the data sets in file order (entry i names block i) and, for
// the LORQ MT kind, each entry's 4-character kind.
struct DBSTATE {
    logical LOPEN;
    integer IHANDLE = -1;
    fstr<256> PATH;
    std::vector<fstr<8>> NAMES;
    std::vector<fstr<4>> KINDS;
    fstr<4> TAG;        // the file's tag (the LORQ MT variant)
    integer BLOCK = 0;  // bytes of one data-set block

    // The count of data sets in the catalogue.
    integer NCAT() const { return integer(NAMES.size()); }
    // The 1-based position of NAME in the catalogue, all 8 characters
    // compared exactly, the first match winning; 0 when absent or when
    // nothing is open. Each kind's look-up (I_CAT, I_CATIP, I_CAT_LQB,
    // I_CATKRA) is this on its own catalogue.
    integer find(const fstr<8>& NAME) const;
    // Closes the file and forgets the catalogue.
    void reset();
};

// Closes the kind's file when one is open.
void DBCLOSE(DBSTATE& DB);

// True when PATH holds "A:" or "B:" (exact, anywhere): the opener's notice to
// close the file before diskettes are changed.
bool ONDISKETTE(const fstr<256>& PATH);

// The data set at catalogue position K is there to be read: false, after
// "FILE EMPTY:" and the path (SEP between them) when the catalogue is empty,
// when no database of the kind is open or K is outside the catalogue.
bool DBENTRYOK(const DBSTATE& DB, const integer& K, std::string_view SEP);

// Reads N bytes at byte POS of the open file into R (resized to N). The
// count of bytes read, or -1 when the file cannot be positioned.
integer DBREAD(const DBSTATE& DB, int64_t POS, integer N, DBBYTES& R);

// ---- Equivalence block ----------------------------------------------------------

constexpr integer EQBLOCKBYTES = 3800;

// The equivalence block that the ZORVA PLUS reader fills from its records and
// the VOKRA reader from its resolution packet, and EQCOPY reads.
struct EQBLOCKSTATE {
    DBBYTES B{EQBLOCKBYTES};
    // Clears the block: no equivalence results.
    void reset() { B.clear(); }
};
// The equivalence results of the data set being read: written by the ZORVA
// PLUS reader (from its record) and the VOKRA reader (from its resolution
// packet), cleared by NEWDATASET for every data set, read by EQCOPY.
extern EQBLOCKSTATE EQBLOCK;

// Copies the equivalence results of EQBLOCK into S for S's NPAR parameters:
// EQUIVA(2N, N), PARMIN, PARMAX, ZNMIN and ZNMAX of the N/2 interfaces, ERER
// and ZEQBOT, each array sized to S's counts. The block's columns hold 30
// equivalent models and begin where the resolution matrix of 16 parameters
// ends, so from 16 parameters on they are not the equivalent models:
// nothing is copied then and the result is false, for the caller to clear
// the bounds flag.
bool EQCOPY(SOUNDING& S);

// The same from the IP tail of a ZORVA IP record (its bytes from record
// offset 2210), whose columns hold 40 models: false from 21 parameters on.
// LIP: the data set has IP data (N/3 interfaces instead of N/2).
bool EQCOPYIP(SOUNDING& S, const DBBYTES& TAIL, bool LIP);

// ---- A data set -----------------------------------------------------------------

// Starts a data set afresh: S and SM as at the converter's start (no data,
// no model, three sweeps of zeros), and the equivalence block cleared, so
// that nothing of an earlier data set reaches this one's file.
void NEWDATASET(SOUNDING& S, SOUNDING& SM);

// NPAR parameters describe a layered model of NPROP properties per layer
// ((NPAR + 1) / (NPROP + 1) layers), at most MAXPAR of them.
bool LAYEREDPARS(integer NPAR, integer NPROP, integer MAXPAR);

// "BAD DATA IN FILE - DATA SET SKIPPED:" with the name; S's NPTS becomes 0.
void BADDATASET(SOUNDING& S, const fstr<8>& NAME);
// "NO DATA POINTS - DATA SET SKIPPED:" with the name, for a data set that
// holds no points (and so no sounding); S's NPTS stays 0.
void EMPTYDATASET(SOUNDING& S, const fstr<8>& NAME);
// "ARRAY NOT SUPPORTED: " with the code, " FOR DATASET " and the name; S's
// NPTS becomes 0.
void UNSUPPORTED(SOUNDING& S, const fstr<4>& CODE, const fstr<8>& NAME);
// Whether the data set NAME, which holds NPTS points, is read on: one whose
// counts are BAD is BADDATASET, one of no points EMPTYDATASET; S takes the
// name of one read on.
bool DATASETTAKEN(SOUNDING& S, bool BAD, integer NPTS, const fstr<8>& NAME);

// The azimuth of a text: its first blank-separated word (at most 10
// characters) read as (BN,F10.0); 0 when it does not read as a number.
real AZIMUTH(std::string_view TEXT);

// Sizes S's data for NPTS points of NCOMP components and NCOL abscissa
// columns (VOLTS with voltage and current columns when LVI), S's and SM's
// synthetics, and the one sweep of a sounding that is not TEM: NSWEEP 1,
// every NSET NPTS, KCALC 2, 4, 6; masks in force, LOGDAT(1) true.
void DATASHAPE(SOUNDING& S, SOUNDING& SM, integer NPTS, integer NCOMP, integer NCOL, bool LVI);

// S's layered model of NPAR parameters (NPROP per layer) from the record's
// values, upper and lower limits and flags: PAR(j) = V(j), PARU(j) = U(j),
// PARD(j) = D(j), LFIX(j) = FIX(j), LMTP(j) = LIM(j); LOCCAM false, LDEPTH
// as given, the location words from S's location; RESOLV its packed
// NPAR (NPAR + 1) / 2 values from RES. The callers have checked the counts.
template <typename FV, typename FU, typename FD, typename FF, typename FL, typename FR>
void LAYERMODEL(SOUNDING& S, integer NPAR, integer NPROP, logical LDEPTH, FV V, FU U, FD D, FF FIX, FL LIM,
                FR RES);

// SM's smooth model of C layers from the record (C = 0: none): resistivities
// RHO(1..C), depths D1 x F^(m - 1) of the C - 1 interfaces (fixed), ZEQBOT
// D1 x F^(C - 1), the Occam flag and the fit error; SM's flags as the
// converter sets them.
template <typename FR>
void SMOOTHMODEL(SOUNDING& SM, integer C, FR RHO, real D1, real F, logical LOCCAM, real ERR);

// SM's data part becomes S's, and the name and location reach both models.
void FINISHDATASET(SOUNDING& S, SOUNDING& SM);

// ---- Template bodies ------------------------------------------------------------

template <typename FV, typename FU, typename FD, typename FF, typename FL, typename FR>
void LAYERMODEL(SOUNDING& S, integer NPAR, integer NPROP, logical LDEPTH, FV V, FU U, FD D, FF FIX, FL LIM,
                FR RES) {
    static_cast<void>(MODELRESIZE(S.M, (NPAR + 1) / (NPROP + 1), NPROP));
    S.M.LOCCAM = false;
    S.M.LDEPTH = LDEPTH;
    for (integer j = 1; j <= NPAR; ++j) {
        S.M.PAR(j) = V(j);
        S.M.PARU(j) = U(j);
        S.M.PARD(j) = D(j);
        S.M.LFIX(j) = FIX(j);
        S.M.LMTP(j) = LIM(j);
    }
    S.RESOLV.allocate(NPAR * (NPAR + 1) / 2);
    for (integer i = 1; i <= S.RESOLV.size(); ++i) S.RESOLV(i) = RES(i);
}

// SM's model and fit flags for a smooth model of C layers from a record
// (C = 0: none): depth mode, one property, the Occam flag, ERR as RMSPCT,
// synthetics only when C > 0, no bounds, no resolution, not saved.
void SMOOTHFLAGS(SOUNDING& SM, integer C, logical LOCCAM, real ERR);

template <typename FR>
void SMOOTHMODEL(SOUNDING& SM, integer C, FR RHO, real D1, real F, logical LOCCAM, real ERR) {
    SMOOTHFLAGS(SM, C, LOCCAM, ERR);
    if (C < 1) return;
    static_cast<void>(MODELRESIZE(SM.M, C, 1));
    SM.M.LDEPTH = true;
    SM.M.LOCCAM = LOCCAM;
    real depth = D1;
    for (integer m = 1; m <= C; ++m) {
        SM.M.PAR(m) = RHO(m);
        if (m < C) {
            SM.M.PAR(C + m) = depth;
            SM.M.LFIX(C + m) = true;
            depth *= F;
        }
    }
    SM.ZEQBOT = depth;
}

}  // namespace qv
