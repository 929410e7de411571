// Fortran-style number editing: the one place where the program writes numbers
// in fixed columns (Iw, Fw.d, Ew.d, kPEw.d) and reads them back from
// fixed fields (Iw, Fw.d with implied decimals) or from free, list-directed
// text. Reports, exports, the settings file, the exchange readers and the grids
// all go through these routines, so a number looks and reads the same
// everywhere.
//
// Output follows the Fortran run-time conventions the old files were written
// with: right-justified in w columns, w asterisks when the value does not fit,
// a minus sign for negative values and for negative zero, the optional leading
// zero of a magnitude below one dropped when the field is too narrow for it,
// ties rounded to even. Nothing here depends on the C locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lib/types.h"

namespace qv {

// ---- Writing ----------------------------------------------------------------
// Each returns exactly w characters; w = 0 gives the shortest form (no
// leading blanks and no optional leading zero), as the I0 and F0.d edits do.

// Iw.m: an integer of at least m digits; with m = 0 a zero value is all blanks.
std::string fmt_i(long long value, int w, int m = 1);

// Fw.d: fixed point with d decimals.
std::string fmt_f(double value, int w, int d);

// kPEw.dEe: exponent form with d digits after the point and, for the scale
// factor k (0 or -d < k < 0: "0.ddd"; 0 < k < d + 2: k digits before the
// point). e = 0 writes "E+nn" for exponents up to 99 and "+nnn" up to 999;
// e > 0 writes exactly e exponent digits after "E".
std::string fmt_e(double value, int w, int d, int e = 0, int k = 0);

// Fw.d where the value fits in w columns; a larger magnitude in the exponent
// form 1PEw.m of the same w columns with as many digits m as fit (in 8
// columns with 2 decimals 26593.35 stays "26593.35", 123456.0 becomes
// "1.23E+05"), so that a figure too large for its field still shows its size
// in that field. A value neither form can hold (not a number, an infinity, an
// exponent beyond 999) is written as fmt_f writes it.
std::string fmt_fit(double value, int w, int d);

// Copies S into the text DST of length LEN at the 1-based position POS,
// cutting what would run past the end. A convenience for building fixed lines.
void put_field(char* DST, integer LEN, integer POS, std::string_view S);

// ---- Reading ----------------------------------------------------------------

// How reading one number from a text ended.
enum class ReadStatus {
    ok,     // a value was read
    blank,  // nothing to read: a fixed field gives 0, a free read leaves the value alone
    bad     // the text is not a number of the asked kind; the value is left alone
};

// Reads a fixed field as Fw.d does with blanks ignored: every blank is dropped,
// a field without a decimal point has d implied decimals (so "12345" in an
// F10.2 field is 123.45; an exponent still applies), the exponent may be
// written with E, D or Q or as a bare sign ("1.5-3" is 0.0015), and NaN, Inf
// and Infinity are accepted. A blank field (or a lone sign or point) reads as
// zero: blank for an empty field, ok for the others. A magnitude beyond the
// type's range reads as an infinity, as the Fortran run time does.
ReadStatus read_f(std::string_view field, int d, real& value);
ReadStatus read_f(std::string_view field, int d, double& value);

// Reads a fixed field as Iw does with blanks ignored: an optional sign and
// digits. A blank field reads as zero (blank); a value outside the 32-bit
// range is bad.
ReadStatus read_i(std::string_view field, integer& value);

// List-directed reading of one item from free text, starting at the 0-based
// offset pos and leaving pos after the item's separator. Items are separated
// by blanks, tabs or one comma; a slash ends the list. An empty item (",,"),
// the end of the text or a slash gives blank. "r*v" repeats are taken as v.
// Reals accept what read_f accepts (without implied decimals), except that a
// lone sign or point is bad; integers take
// no point or exponent; logicals take an optional point, then T or F with any
// letters after them (".TRUE.", "t", "False").
ReadStatus list_read(std::string_view text, std::size_t& pos, real& value);
ReadStatus list_read(std::string_view text, std::size_t& pos, integer& value);
ReadStatus list_read(std::string_view text, std::size_t& pos, logical& value);

// The first item of the text.
template <typename T>
ReadStatus list_read(std::string_view text, T& value) {
    std::size_t pos = 0;
    return list_read(text, pos, value);
}

}  // namespace qv
