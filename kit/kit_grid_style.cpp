/*
 * Reads a cell's number with its count of significant digits and the decade of its leading digit,
 * then picks one display style for a whole column from those counts and formats each value in it.
 * A column's Digits go to chooseStyle, and the resulting ColumnStyle goes to styled for every
 * value in the column.
 */
#include "kit/kit_grid_style.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "kit/kit_detail.h"
#include "kit/kit_dialog_impl.h"

namespace kit::detail {

bool digitsOf(const QString& text, double& value, Digits& d) {
    QByteArray b = text.toUtf8();
    if (!parseNumber(std::string_view(b.constData(), std::size_t(b.size())), value)) return false;
    d = Digits{};
    if (value == 0) return true;
    // Example: 0.0125 prints as 1.250000E-02; dropping the point and the trailing zeros leaves
    // "125", so significant is 3 and exponent is -2.
    std::string t = numberText(std::fabs(value), std::chars_format::scientific, 6);  // d.ddddddE+xx
    std::size_t e = t.find('E');
    if (e == std::string::npos) return false;
    std::string mantissa;
    for (std::size_t k = 0; k < e; ++k)
        if (t[k] != '.') mantissa += t[k];
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    d.zero = false;
    d.significant = int(mantissa.size());
    d.exponent = std::atoi(t.c_str() + e + 1);
    return true;
}

// Fixed form while it needs no more than this many digits and the largest
// magnitude reaches this decade.
constexpr int kFixedDigits = 9;
constexpr int kFixedLowestDecade = -4;

ColumnStyle chooseStyle(const std::vector<Digits>& column) {
    int top = INT_MIN, decimals = 0, mantissa = 1;
    for (const Digits& d : column) {
        if (d.zero) continue;
        top = std::max(top, d.exponent);
        decimals = std::max(decimals, d.significant - 1 - d.exponent);
        mantissa = std::max(mantissa, d.significant - 1);
    }
    // A column that is empty or holds only zeros gets the default style: fixed form with no
    // decimals.
    if (top == INT_MIN) return {};
    // For 0.0125: decimals = 3-1+2 = 4, top -2 passes the decade test, and 1+4 digits ≤ 9, so the
    // column is fixed with 4 decimals. Add 123456789 (seven digits at exponent 8): 9+4 > 9, so
    // every value takes the exponent form with 6 mantissa decimals.
    if (top >= kFixedLowestDecade && std::max(1, top + 1) + decimals <= kFixedDigits) return {false, decimals};
    return {true, mantissa};
}

QString styled(double value, const ColumnStyle& st) {
    return toQ(st.exponent ? numberText(value, std::chars_format::scientific, st.decimals)
                           : numberText(value, std::chars_format::fixed, st.decimals));
}

}  // namespace kit::detail
