// How a grid shows a column of numbers.
//
// A cell keeps the text it was given (the program's, or what the user typed),
// and that is what reads back, so no digit is lost. What it shows is the
// number in one style for its whole column, chosen from the values the column
// holds: fixed with the decimals the most precise of them needs, or, when
// that would take too many digits (magnitudes far apart, or all of them tiny),
// the exponent form for every one.
#pragma once

#include <QString>

#include <vector>

namespace kit::detail {

// The digits of a number as its text gives them, to the seven significant
// digits a real holds.
struct Digits {
    bool zero = true;
    int significant = 0;  // without trailing zeros
    int exponent = 0;     // of the leading digit
};

// The number TEXT holds into VALUE and its digits into D; false when TEXT is
// no number.
bool digitsOf(const QString& text, double& value, Digits& d);

// The style a column shows its numbers in.
struct ColumnStyle {
    bool exponent = false;
    int decimals = 0;  // after the point: of the number, or of the exponent form's mantissa
};

// The style of a column whose numbers have the digits COLUMN.
ColumnStyle chooseStyle(const std::vector<Digits>& column);

// VALUE as its column's style ST shows it.
QString styled(double value, const ColumnStyle& st);

}  // namespace kit::detail
