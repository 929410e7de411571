// WRITEQVR (qvrfile.h): a sounding's records in the .QVR file's order, written in one write.
#include <array>
#include <climits>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "lib/binfile.h"
#include "lib/messages.h"
#include "sounding/qvr_format.h"
#include "sounding/qvrfile.h"

namespace qv {

QVRBUILDSTATE QVRBUILD;

namespace {

// One stretch of a payload: where it starts, how many bytes the counts ask
// for, and how many the record holds from that start.
struct Stretch {
    const void* p = nullptr;
    int64_t need = 0;
    int64_t have = 0;
};

struct Record {
    const char* tag;
    integer version;
    Stretch a, b;  // b: the second array of "SHIFTS  "
};

template <typename T>
Stretch block(const T& x, int64_t bytes = int64_t(sizeof(T))) {
    return {&x, bytes, int64_t(sizeof(T))};
}

// COUNT elements of A from element OFFSET (0-based) on.
template <typename A>
Stretch array(const A& a, int64_t count, int64_t offset = 0) {
    using E = std::remove_cv_t<std::remove_reference_t<decltype(*a.data())>>;
    Stretch s;
    s.need = count * int64_t(sizeof(E));
    int64_t avail = int64_t(a.size()) - offset;
    s.have = avail > 0 ? avail * int64_t(sizeof(E)) : 0;
    s.p = avail > 0 ? static_cast<const void*>(a.data() + offset) : nullptr;
    return s;
}

bool fits(const Stretch& s) { return s.need >= 0 && s.need <= s.have && s.need <= INT32_MAX; }

int64_t mul(int64_t a, int64_t b) { return a * b; }

// One sounding's synthetics (NV values), model and, as their flags say, results.
void add_results(std::vector<Record>& r, const SOUNDING& R, const qvr::RESULTTAGS& t, int64_t nv) {
    auto add = [&](const char* tag, Stretch a) { r.push_back({tag, 1, a, {}}); };
    const int64_t npar = R.M.NPAR, nlayer = R.M.NLAYER;
    add(t.SVOLT, array(R.SVOLT, nv));
    add(t.PAR, array(R.M.PAR, npar));
    add(t.PARU, array(R.M.PARU, npar));
    add(t.PARD, array(R.M.PARD, npar));
    add(t.LMTP, array(R.M.LMTP, npar));
    add(t.LFIX, array(R.M.LFIX, npar));
    if (R.LRESOLV) add(t.RESOLV, array(R.RESOLV, npar * (npar + 1) / 2));
    if (R.LBOUNDS) {
        add(t.EQUIVA, array(R.EQUIVA, 2 * npar * npar));
        add(t.PARMIN, array(R.PARMIN, npar));
        add(t.PARMAX, array(R.PARMAX, npar));
        add(t.ERER, array(R.ERER, 2 * npar));
        add(t.ZNMIN, array(R.ZNMIN, nlayer));
        add(t.ZNMAX, array(R.ZNMAX, nlayer));
    }
}

// The records of S, SM and the plot state in the file's order, with the
// conditions of the optional ones applied.
std::vector<Record> records(const SOUNDING& S, const SOUNDING& SM, const GNFRAME2& DATAFRAME,
                            const GNFRAME2& MODELFRAME, const STOPREC& ITERSTOP, const logical& LMODONDAT) {
    std::vector<Record> r;
    auto add = [&](const char* tag, Stretch a, Stretch b = {}, integer version = 1) {
        r.push_back({tag, version, a, b});
    };
    const int64_t npts = S.NPTS, ncomp = S.NCOMP, ncol = S.NCOL, nsweep = S.NSWEEP;
    const int64_t nv = mul(npts, ncomp);

    const int64_t headbytes = QVRBUILD.ORRINDEL ? qvr::SHORTDATAHEADBYTES : qvr::DATAHEADBYTES;
    add("DATAHEAD", block(S.head(), headbytes));
    add("LAYRHEAD", block(S.ctrl()));
    add("SMOOHEAD", block(SM.ctrl()));
    add("MODLHEAD", block(S.M.head()));
    add("SMOOMODL", block(SM.M.head()));
    add("MODONDAT", block(LMODONDAT));
    add("INVRTPAR", block(ITERSTOP));
    add("DATAAXS1", block(DATAFRAME(1)));
    add("DATAAXS2", block(DATAFRAME(2)));
    add("MODLAXS1", block(MODELFRAME(1)));
    add("MODLAXS2", block(MODELFRAME(2)), {}, 2);
    add("LOGDAT  ", array(*S.LOGDAT, ncomp));
    add("KCALC   ", array(*S.KCALC, nsweep));
    add("NSET    ", array(*S.NSET, nsweep));
    add("AMPS    ", array(*S.AMPS, nsweep));
    add("NTURNS  ", array(*S.NTURNS, nsweep));
    add("RAMP    ", array(*S.RAMP, nsweep));
    add("FREQ    ", array(*S.FREQ, nsweep));
    add("AREA    ", array(*S.AREA, nsweep));
    add("TSHIFT  ", array(*S.TSHIFT, nsweep));
    add("TIME    ", array(*S.TIME, mul(npts, ncol)));
    add("VOLTS   ", array(*S.VOLTS, nv));
    if (S.LVI) {
        // Both start at a column of VOLTS and run NPTS x NCOMP values on, so with
        // IP they overlap; read back from columns 2 and 3 they restore all four.
        const int64_t col = S.VOLTS->extent1();
        add("VOLTAGE ", array(*S.VOLTS, nv, col));
        add("CURRENT ", array(*S.VOLTS, nv, 2 * col));
    }
    if (S.NSHIFT >= 1) add("SHIFTS  ", array(*S.SHIFTFAC, S.NSHIFT), array(*S.SHIFTNPT, S.NSHIFT));
    add("LMASK   ", array(*S.LMASK, nv));
    add("UVOLTS  ", array(*S.UVOLTS, nv));
    add_results(r, S, qvr::STAGS, nv);
    // The twin's records only when it has a model; its synthetics have S's
    // component count (its data part is a copy of S's).
    if (SM.M.NPAR >= 1) add_results(r, SM, qvr::SMTAGS, mul(SM.NPTS, ncomp));
    add("ENDFILE ", Stretch{});
    return r;
}

// The record of the file in which byte POS lies (0: the file tag), by its
// number in the file's record table: where a write that stopped at POS failed.
int record_at(const std::vector<Record>& recs, int64_t pos) {
    int64_t end = 8;
    for (const Record& r : recs) {
        if (pos < end) break;
        end += 20 + r.a.need + r.b.need;
        if (pos < end) return qvr::record_number(r.tag);
    }
    return 0;
}

void report_write_error(const integer& IHANDLE, const fstr<256>& PATH, const std::vector<Record>& recs) {
    integer pos = 0;
    IADVFIL(IHANDLE, 0, pos);
    if (QVRBUILD.ORRINDEL)
        WINMSG("WRITE ERROR IN FILE " + PATH.trimmed() + " AT BYTE " + qvr::pos8(pos));
    else
        WINMSG("WRITE ERROR AT BYTE " + qvr::pos8(pos) + ": " + qvr::pos8(record_at(recs, pos)));
}

}  // namespace

bool WRITEQVR(const integer& IHANDLE, const SOUNDING& S, const SOUNDING& SM, const GNFRAME2& DATAFRAME,
              const GNFRAME2& MODELFRAME, const STOPREC& ITERSTOP, const logical& LMODONDAT,
              const fstr<256>& PATH) {
    try {
        const std::vector<Record> recs = records(S, SM, DATAFRAME, MODELFRAME, ITERSTOP, LMODONDAT);

        // Every array must hold what its counts say before anything is written, so
        // a sounding that breaks this never leaves a file that reads back wrong.
        int64_t size = 8;
        for (const Record& r : recs) {
            if (!fits(r.a) || !fits(r.b) || r.a.need + r.b.need > INT32_MAX) {
                WINMSG(std::string("CANNOT WRITE RECORD ") + r.tag + ": ITS ARRAY DOES NOT MATCH THE COUNTS");
                return false;
            }
            size += 20 + r.a.need + r.b.need;
        }
        if (size > INT32_MAX) {
            WINMSG("CANNOT WRITE A FILE OF " + std::to_string(size) + " BYTES");
            return false;
        }

        // The file is assembled in memory and handed over in one write: a .QVR
        // is kilobytes, and a write call per record and array made saving many
        // files slow.
        std::string file;
        file.reserve(std::size_t(size));
        file.append(qvr::FILETAG, 8);
        for (const Record& r : recs) {
            const std::array<char, 20> head = RECHEAD(r.tag, r.version, 0, integer(r.a.need + r.b.need));
            file.append(head.data(), head.size());
            if (r.a.need > 0) file.append(static_cast<const char*>(r.a.p), std::size_t(r.a.need));
            if (r.b.need > 0) file.append(static_cast<const char*>(r.b.p), std::size_t(r.b.need));
        }
        if (JRITFIL(IHANDLE, file.data(), integer(file.size())) != 0) {
            report_write_error(IHANDLE, PATH, recs);
            return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        // A sounding of many points next to a program short of memory.
        WINMSG("CANNOT WRITE THE FILE: NOT ENOUGH MEMORY TO ASSEMBLE IT");
        return false;
    }
}

}  // namespace qv
