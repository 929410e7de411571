/*
 * Walks records field by field and array element by element, in the order the record holds them,
 * adding one line to a shared list for each difference. A Lister carries the comparison settings,
 * a name prefix and that list. The functions control, header, model and data each feed it the
 * fields of one block, and the public differences overloads chain them for a data part, a model or
 * a whole sounding. Each value is compared by a same overload and printed by a show overload, both
 * chosen by its type. In byte-for-byte mode each header block is also checked whole, so padding
 * between its fields counts too.
 */
#include "tests/support/compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace qvtest {

namespace {

// ---- one value ------------------------------------------------------------------

std::string show(real v) {
    char b[48];
    // Up to nine significant digits with no trailing zeros, so 1.25 prints as 1.25.
    std::snprintf(b, sizeof b, "%.9g", double(v));
    return b;
}
std::string show(integer v) { return std::to_string(v); }
// The raw word is shown as well when it is neither 0 nor -1, so raw 1 prints "true (1)" and two
// true values with different words can be told apart in byte mode.
std::string show(const logical& v) { return (v ? "true" : "false") + std::string(v.raw == 0 || v.raw == -1 ? "" : " (" + std::to_string(v.raw) + ")"); }
template <std::size_t N>
std::string show(const fstr<N>& t) {
    std::string s = "\"";
    for (char c : t.view()) {
        // Characters outside space through tilde are written as \xHH, so a NUL or a padding byte
        // in the text shows as \x00 rather than vanishing from the message.
        if (c >= ' ' && c < 127) {
            s += c;
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", unsigned(static_cast<unsigned char>(c)));
            s += b;
        }
    }
    return s + "\"";
}
template <std::size_t N>
std::string show(const unsigned char (&bytes)[N]) {
    // Raw bytes as upper-case hex pairs with no separator, two characters per byte.
    std::string s;
    for (unsigned char c : bytes) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X", unsigned(c));
        s += b;
    }
    return s;
}

bool same_bits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

bool same(real a, real b, const Compare& how) {
    if (how.bytes) return same_bits(&a, &b, sizeof a);
    // By value, equal values match and so do any two NaNs whatever their bits; 0 and -0 compare
    // equal here.
    if (a == b || (std::isnan(a) && std::isnan(b))) return true;
    // The tolerance scales with the expected value B. With within 1e-6, floor 0 and B 2.0, tol is
    // 2e-6, so A 2.0000015 matches and 2.000003 does not.
    const double tol = std::max(how.floor, how.within * std::fabs(double(b)));
    // With within and floor both 0 the tolerance is 0, so only the exact match above counts.
    return tol > 0 && std::fabs(double(a) - double(b)) <= tol;
}
bool same(integer a, integer b, const Compare&) { return a == b; }
bool same(const logical& a, const logical& b, const Compare& how) {
    // Byte mode compares the stored words, so two different non-zero words that both read as true
    // still differ.
    return how.bytes ? a.raw == b.raw : bool(a) == bool(b);
}
template <std::size_t N>
bool same(const fstr<N>& a, const fstr<N>& b, const Compare&) {
    return a == b;
}
template <std::size_t N>
bool same(const unsigned char (&a)[N], const unsigned char (&b)[N], const Compare&) {
    return same_bits(a, b, N);
}

// ---- the differences of one record ------------------------------------------------

struct Lister {
    const Compare& how;
    std::string prefix;  // "M." for the model of a sounding
    std::vector<std::string>& out;

    // An empty only list selects every field. Otherwise names must match exactly, and array names
    // and header field names share the one list.
    bool wanted(const char* name) const {
        return how.only.empty() || std::find(how.only.begin(), how.only.end(), name) != how.only.end();
    }
    // The column count given for NAME in how.columns, or -1 when it is not listed.
    integer columns_of(const char* name) const {
        for (const auto& [n, c] : how.columns)
            if (n == name) return c;
        return -1;
    }

    template <typename T>
    void field(const char* name, const T& got, const T& want) {
        if (!wanted(name) || same(got, want, how)) return;
        out.push_back(prefix + name + " is " + show(got) + ", not " + show(want));
    }
    // A real that differs in its bits but not in its value says so.
    void field(const char* name, const real& got, const real& want) {
        if (!wanted(name) || same(got, want, how)) return;
        // Alike when both print the same text although their bits differ, as two NaNs of different
        // payloads do in byte mode.
        const bool alike = show(got) == show(want);
        out.push_back(prefix + name + " is " + show(got) + ", not " + show(want) + (alike ? " (the bits differ)" : ""));
    }

    template <typename T>
    void array(const char* name, const Array1<T>& got, const Array1<T>& want) {
        if (!wanted(name)) return;
        // A size mismatch is one line and ends the walk, since the indices would not line up.
        if (got.size() != want.size()) {
            out.push_back(prefix + name + " holds " + std::to_string(got.size()) + " values, not " +
                          std::to_string(want.size()));
            return;
        }
        // Indices run from 1, as Array1 is indexed, and each differing element gets its own line.
        for (integer i = 1; i <= got.size(); ++i)
            if (!same(got(i), want(i), how))
                out.push_back(prefix + name + "(" + std::to_string(i) + ") is " + show(got(i)) + ", not " +
                              show(want(i)));
    }
    template <typename T>
    void array(const char* name, const Array2<T>& got, const Array2<T>& want) {
        if (!wanted(name)) return;
        const integer cols = columns_of(name);
        const auto shape = [](const Array2<T>& a) {
            return std::to_string(a.extent1()) + " x " + std::to_string(a.extent2());
        };
        // With a column count, the first extents must match and each array needs at least cols
        // columns; extra columns on either side are ignored. For example, columns {"VOLTS", 3}
        // lets a 10 x 4 array match a 10 x 3 one on their first three columns.
        if (cols >= 0) {
            if (got.extent1() != want.extent1() || got.extent2() < cols || want.extent2() < cols) {
                out.push_back(prefix + name + " is " + shape(got) + ", not " + std::to_string(want.extent1()) +
                              " x at least " + std::to_string(cols) + " (as " + shape(want) + ")");
                return;
            }
        } else if (got.extent1() != want.extent1() || got.extent2() != want.extent2()) {
            out.push_back(prefix + name + " is " + shape(got) + ", not " + shape(want));
            return;
        }
        const integer n2 = cols >= 0 ? cols : got.extent2();
        // The column is the outer loop, so lines come out in column-major order: (1, 1), (2, 1)
        // and so on.
        for (integer j = 1; j <= n2; ++j)
            for (integer i = 1; i <= got.extent1(); ++i)
                if (!same(got(i, j), want(i, j), how))
                    out.push_back(prefix + name + "(" + std::to_string(i) + ", " + std::to_string(j) + ") is " +
                                  show(got(i, j)) + ", not " + show(want(i, j)));
    }
    template <typename A>
    void array(const char* name, const Shared<A>& got, const Shared<A>& want) {
        // Compares the arrays the Shared handles point to, not the handles, so two records with
        // separate copies of equal data match.
        array(name, *got, *want);
    }

    // Bytes of a block that no field covers (padding a compiler put in).
    template <typename B>
    void rest(const char* block, const B& got, const B& want, std::size_t covered) {
        // Runs only in byte mode over the whole record. Covered is the sum of the listed field
        // sizes; when it equals the block's size there is no padding to check. The memcmp spans
        // the whole block, so a differing listed field also sets it off.
        if (how.bytes && how.only.empty() && covered != sizeof(B) && !same_bits(&got, &want, sizeof(B)))
            out.push_back(prefix + block + ": bytes outside its fields differ");
    }
};

// Compares field F of got and want through the Lister l and adds the field's size to covered. It
// relies on those four names in the calling function, and do-while(0) makes it one statement.
#define QV_FIELD(F)                    \
    do {                               \
        l.field(#F, got.F, want.F);    \
        covered += sizeof(got.F);      \
    } while (0)

void control(Lister& l, const CTRLHEAD& got, const CTRLHEAD& want) {
    std::size_t covered = 0;
    QV_FIELD(RMSLOG);
    QV_FIELD(RMSPCT);
    QV_FIELD(RMSWGT);
    QV_FIELD(ZEQBOT);
    QV_FIELD(LSYNTH);
    QV_FIELD(LRESOLV);
    QV_FIELD(LBOUNDS);
    QV_FIELD(LSAVED);
    QV_FIELD(LERRBAR);
    l.rest("control header", got, want, covered);
}

void header(Lister& l, const DATAHEAD& got, const DATAHEAD& want) {
    std::size_t covered = 0;
    // The reserved words are listed too, so they are compared and their bytes count as covered.
    QV_FIELD(SNAME);
    QV_FIELD(STYPE);
    QV_FIELD(SINSTR);
    QV_FIELD(NCOMP);
    QV_FIELD(NPTS);
    QV_FIELD(NCOL);
    QV_FIELD(NSWEEP);
    QV_FIELD(RECWORD1);
    QV_FIELD(RECWORD2);
    QV_FIELD(RECWORD3);
    QV_FIELD(RECWORD4);
    QV_FIELD(RESERVED96);
    QV_FIELD(XEAST);
    QV_FIELD(YNORTH);
    QV_FIELD(ZELEV);
    QV_FIELD(AZIM);
    QV_FIELD(LOOPX);
    QV_FIELD(LOOPY);
    QV_FIELD(COILX);
    QV_FIELD(COILY);
    QV_FIELD(RECWORD5);
    QV_FIELD(RECWORD6);
    QV_FIELD(SWPWORD);
    QV_FIELD(SEADEPTH);
    QV_FIELD(SEARHO);
    QV_FIELD(DIPLEN);
    QV_FIELD(RESERVED156);
    QV_FIELD(LSWPFLAG);
    QV_FIELD(RESERVED164);
    QV_FIELD(LVI);
    QV_FIELD(LMASKON);
    QV_FIELD(NSHIFT);
    QV_FIELD(RUNIT);
    QV_FIELD(LUNIT);
    QV_FIELD(ISNDVAR);
    QV_FIELD(NPANEL);
    QV_FIELD(MTREF);
    QV_FIELD(MTROT);
    QV_FIELD(STATSHIFT);
    QV_FIELD(IPUNIT);
    QV_FIELD(VUNIT);
    QV_FIELD(IDATE);
    QV_FIELD(TOFDAY);
    QV_FIELD(MTFACTOR);
    QV_FIELD(CLIENTTAIL);
    QV_FIELD(RESERVED312);
    QV_FIELD(ISHIFTMATCH);
    QV_FIELD(ISHIFTMODE);
    l.rest("data header", got, want, covered);
}

void model(Lister& l, const MODEL& got, const MODEL& want) {
    std::size_t covered = 0;
    QV_FIELD(NLAYER);
    QV_FIELD(NPROP);
    QV_FIELD(NPAR);
    QV_FIELD(MXEAST);
    QV_FIELD(MYNORTH);
    QV_FIELD(MZELEV);
    QV_FIELD(LOCCAM);
    QV_FIELD(LDEPTH);
    // Only the header part given by head() is checked for padding; the parameter arrays are then
    // compared as arrays.
    l.rest("model header", got.head(), want.head(), covered);
    l.array("PAR", got.PAR, want.PAR);
    l.array("PARU", got.PARU, want.PARU);
    l.array("PARD", got.PARD, want.PARD);
    l.array("LFIX", got.LFIX, want.LFIX);
    l.array("LMTP", got.LMTP, want.LMTP);
}

#undef QV_FIELD

void data(Lister& l, const SNDDATA& got, const SNDDATA& want) {
    // The header first, then every data array, which is the order the lines come out in.
    header(l, got.head(), want.head());
    l.array("TIME", got.TIME, want.TIME);
    l.array("VOLTS", got.VOLTS, want.VOLTS);
    l.array("UVOLTS", got.UVOLTS, want.UVOLTS);
    l.array("AMPS", got.AMPS, want.AMPS);
    l.array("RAMP", got.RAMP, want.RAMP);
    l.array("FREQ", got.FREQ, want.FREQ);
    l.array("AREA", got.AREA, want.AREA);
    l.array("TSHIFT", got.TSHIFT, want.TSHIFT);
    l.array("SHIFTFAC", got.SHIFTFAC, want.SHIFTFAC);
    l.array("SHIFTNPT", got.SHIFTNPT, want.SHIFTNPT);
    l.array("NTURNS", got.NTURNS, want.NTURNS);
    l.array("NSET", got.NSET, want.NSET);
    l.array("SWPINT1", got.SWPINT1, want.SWPINT1);
    l.array("SWPINT2", got.SWPINT2, want.SWPINT2);
    l.array("KCALC", got.KCALC, want.KCALC);
    l.array("LMASK", got.LMASK, want.LMASK);
    l.array("LOGDAT", got.LOGDAT, want.LOGDAT);
}

}  // namespace

std::vector<std::string> differences(const SNDDATA& GOT, const SNDDATA& WANT, const Compare& HOW) {
    std::vector<std::string> out;
    // An empty prefix, so the fields of a data part are named bare.
    Lister l{HOW, "", out};
    data(l, GOT, WANT);
    return out;
}

std::vector<std::string> differences(const MODEL& GOT, const MODEL& WANT, const Compare& HOW) {
    std::vector<std::string> out;
    Lister l{HOW, "", out};
    model(l, GOT, WANT);
    return out;
}

std::vector<std::string> differences(const SOUNDING& GOT, const SOUNDING& WANT, const Compare& HOW) {
    std::vector<std::string> out;
    Lister l{HOW, "", out};
    // Control header first, then data part, then model. The model's lines get the prefix "M." from
    // a second Lister that writes into the same list.
    control(l, GOT.ctrl(), WANT.ctrl());
    data(l, GOT, WANT);
    Lister m{HOW, "M.", out};
    model(m, GOT.M, WANT.M);
    l.array("SVOLT", GOT.SVOLT, WANT.SVOLT);
    // Results that their flags call invalid are what a file leaves out.
    if (!HOW.flagged_results || GOT.LRESOLV) l.array("RESOLV", GOT.RESOLV, WANT.RESOLV);
    // The flags are read from GOT only. When flagged_results is set and GOT.LBOUNDS is false, the
    // equivalence arrays are skipped whatever WANT holds.
    if (!HOW.flagged_results || GOT.LBOUNDS) {
        l.array("EQUIVA", GOT.EQUIVA, WANT.EQUIVA);
        l.array("PARMIN", GOT.PARMIN, WANT.PARMIN);
        l.array("PARMAX", GOT.PARMAX, WANT.PARMAX);
        l.array("ZNMIN", GOT.ZNMIN, WANT.ZNMIN);
        l.array("ZNMAX", GOT.ZNMAX, WANT.ZNMAX);
        l.array("ERER", GOT.ERER, WANT.ERER);
    }
    return out;
}

std::string said(const std::vector<std::string>& DIFFERENCES, std::size_t MOST) {
    std::string s;
    // Each line begins on a new row, indented two spaces. With 25 differences and MOST 20, twenty
    // lines are written and then "and 5 more".
    for (std::size_t k = 0; k < DIFFERENCES.size() && k < MOST; ++k) s += "\n  " + DIFFERENCES[k];
    if (DIFFERENCES.size() > MOST) s += "\n  and " + std::to_string(DIFFERENCES.size() - MOST) + " more";
    return s;
}

}  // namespace qvtest
