/*
 * Connects the program's conventions for numbers to the kit's grid and dialog calls. Writes to a
 * grid clear each cell whose value is above MISSING_ABOVE, going through put_column or per-cell
 * calls. Reads go through holds_value, which turns an empty cell into MISSING before the kit is
 * asked for a number. Dialog fields are read by readfield, which reparses the trimmed text only
 * when the kit returns its unset mark. Kit rows start at 1 and the arrays here at 0, so row r maps
 * to element r - 1 throughout.
 */
#include "guilib/grid_fields.h"

#include <string_view>

#include "guilib/field_layouts.h"
#include "kit/kit_grid.h"
#include "kit/kit_resdialog.h"
#include "lib/fortran_format.h"

namespace qv {

namespace {

// MISSING lies above this bound, so a value read back from an empty cell and written again leaves
// the cell empty.
constexpr real MISSING_ABOVE = 1.0E10f;
constexpr real MISSING = 1.0E20f;

bool missing(real v) { return v > MISSING_ABOVE; }

bool any_missing(const real* v, integer n) {
    for (integer i = 0; i < n; ++i)
        if (missing(v[i])) return true;
    return false;
}

// A column in one layout, cell by cell where some values are missing so that
// those cells stay empty.
void put_column(integer grid, integer column, const real* v, integer n, std::string_view layout) {
    // A count of zero or less writes nothing, and any_missing never reads the array.
    if (n <= 0) return;
    // Only a column with no missing value goes to the kit in one call; a single missing value
    // switches the whole column to cell-by-cell writes in the same layout.
    if (!any_missing(v, n)) {
        kit::WGridPutReal(grid, column, v, n, layout);
        return;
    }
    for (integer row = 1; row <= n; ++row) {
        if (missing(v[row - 1]))
            kit::WGridClearCell(grid, column, row);
        else
            kit::WGridPutCellReal(grid, column, row, v[row - 1], layout);
    }
}

bool holds_value(integer grid, integer column, integer row) {
    // A cell holds a value when the kit's info query 1 for it is positive.
    return kit::WInfoGridCell(grid, column, row, 1) > 0;
}

}  // namespace

void QVGRIDPUTCELLREAL(integer GRID, integer COLUMN, integer ROW, real VALUE) {
    kit::WGridPutCellReal(GRID, COLUMN, ROW, VALUE, GRIDCELLLAYOUT(VALUE));
}

// Unlike QVGRIDPUTREAL, every cell is written on its own, because each value takes the layout of
// its own magnitude.
void QVGRIDPUTREALG(integer GRID, integer COLUMN, const real* VALUES, integer N) {
    for (integer row = 1; row <= N; ++row) {
        if (missing(VALUES[row - 1]))
            kit::WGridClearCell(GRID, COLUMN, row);
        else
            QVGRIDPUTCELLREAL(GRID, COLUMN, row, VALUES[row - 1]);
    }
}

void QVGRIDPUTREAL(integer GRID, integer COLUMN, const real* VALUES, integer N) {
    put_column(GRID, COLUMN, VALUES, N, "");
}

void QVGRIDPUTREALF(integer GRID, integer COLUMN, const real* VALUES, integer N, const char* LAYOUT) {
    // A null LAYOUT becomes an empty view, so the call then behaves as QVGRIDPUTREAL.
    put_column(GRID, COLUMN, VALUES, N, LAYOUT ? std::string_view(LAYOUT) : std::string_view());
}

void QVGRIDGETCELLREAL(integer GRID, integer COLUMN, integer ROW, real& VALUE) {
    if (!holds_value(GRID, COLUMN, ROW)) {
        VALUE = MISSING;
        return;
    }
    kit::WGridGetCellReal(GRID, COLUMN, ROW, VALUE);
}

void QVGRIDGETREAL(integer GRID, integer COLUMN, real* VALUES, integer N) {
    for (integer row = 1; row <= N; ++row) QVGRIDGETCELLREAL(GRID, COLUMN, row, VALUES[row - 1]);
}

integer QVINFOGRIDCELLS(integer GRID, integer COLUMN, integer N, bool LFROMEND) {
    if (!LFROMEND) {
        integer count = 0;
        while (count < N && holds_value(GRID, COLUMN, count + 1)) ++count;
        return count;
    }
    // Gives the row after the last filled one, N itself when row N is filled, and 1 when none is.
    // With N 5 and rows 1..3 filled it gives 4. Counting from the top instead stops at the first
    // empty row: with rows 1, 2 and 4 filled it gives 2.
    for (integer row = N; row >= 1; --row)
        if (holds_value(GRID, COLUMN, row)) return row == N ? N : row + 1;
    return 1;
}

void QVPUTREAL(integer FIELD, real VALUE) { kit::WDialogPutString(FIELD, DIALOGFIELDTEXT(VALUE)); }

namespace {

// The field's text, trimmed.
std::string fieldtext(integer FIELD) {
    std::string text;
    kit::WDialogGetString(FIELD, text);
    // Only blanks and tabs are trimmed; all-blank text gives npos and so an empty result.
    const std::size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
}

// The number in a field as GET reads it, the kit's mark of no number UNSET
// taken for a number only where the text spells it.
template <typename T, typename Get>
bool readfield(integer FIELD, T& VALUE, std::string& TEXT, T UNSET, Get get) {
    TEXT = fieldtext(FIELD);
    // v starts at UNSET, so a get that leaves it untouched reads as no number.
    T v = UNSET;
    get(FIELD, v);
    // Reparsing happens only for non-empty text that the kit reported as unset. The call succeeds
    // only if the whole text reads as exactly that mark. Empty text returns true with VALUE set to
    // UNSET.
    if (!TEXT.empty() && v == UNSET) {
        std::size_t pos = 0;
        T typed = 0;
        // pos short of the text's end means characters follow the number, as in "12x".
        if (list_read(TEXT, pos, typed) != ReadStatus::ok || typed != UNSET || pos < TEXT.size())
            return false;
    }
    VALUE = v;
    return true;
}

}  // namespace

bool QVREADREALFIELD(integer FIELD, real& VALUE, std::string& TEXT) {
    return readfield(FIELD, VALUE, TEXT, kit::KitUnsetReal, kit::WDialogGetReal);
}

bool QVREADINTEGERFIELD(integer FIELD, integer& VALUE, std::string& TEXT) {
    return readfield(FIELD, VALUE, TEXT, kit::KitUnsetInteger, kit::WDialogGetInteger);
}

std::string NOTANUMBER(std::string_view LABEL, std::string_view TEXT) {
    const std::string label(LABEL);
    // LABEL "Depth" gives "Depth needs a number." for empty TEXT, and "Depth: \"abc\" is not a
    // number." for TEXT "abc".
    if (TEXT.empty()) return label.empty() ? "Please type a number." : label + " needs a number.";
    return (label.empty() ? "" : label + ": ") + "\"" + std::string(TEXT) + "\" is not a number.";
}

void PUTDLGSTRING(integer FIELD, const char* TEXT, integer N) {
    if (N < 1 || TEXT == nullptr) {
        kit::WDialogPutString(FIELD, " ");
        return;
    }
    kit::WDialogPutString(FIELD, std::string_view(TEXT, std::size_t(N)));
}

void WDIALOGPUTCHECKBOXL(integer FIELD, logical L) { kit::WDialogPutCheckBox(FIELD, L ? 1 : 0); }

logical WDIALOGGETCHECKBOXL(integer FIELD, logical& L) {
    int32_t state = 0;
    kit::WDialogGetCheckBox(FIELD, state);
    // Any positive kit state counts as ticked.
    L = state > 0;
    return L;
}

}  // namespace qv
