// Number layouts of grid cells and dialog fields, by magnitude.
#include <gtest/gtest.h>

#include "lib/field_layouts.h"

namespace qv {
namespace {

// Values on a tier bound fall to the lower layout here: 10000 gives (F8.1) and 0.1 gives the
// exponent form, since a grid cell needs the magnitude strictly past a bound.
TEST(FieldLayouts, GridCellsCompareMagnitudesStrictly) {
    struct Case {
        real v;
        const char* layout;
        const char* text;
    } cases[] = {
        {12345.6f, "(F8.0)", "  12346."}, {0.0f, "(F8.0)", "      0."}, {5000, "(F8.1)", "  5000.0"},
        {10000, "(F8.1)", " 10000.0"},    {0.05f, "(1PE8.1)", " 5.0E-02"}, {-0.05f, "(1PE8.1)", "-5.0E-02"},
        {2.5f, "(F8.4)", "  2.5000"},      {0.1f, "(1PE8.1)", " 1.0E-01"}, {150, "(F8.2)", "  150.00"},
        {-12.5f, "(F8.3)", " -12.500"},    {0.5f, "(F8.5)", " 0.50000"},
    };
    // Layout and text are checked together, and every grid text is exactly eight columns wide.
    for (const Case& c : cases) {
        EXPECT_EQ(GRIDCELLLAYOUT(c.v), c.layout) << c.v;
        EXPECT_EQ(GRIDCELLTEXT(c.v), c.text) << c.v;
        EXPECT_EQ(GRIDCELLTEXT(c.v).size(), 8u) << c.v;
    }
}

// Dialog fields take a bound into the higher tier, so 10000 gives (F8.0) and 0.1 gives (F8.5), and
// 150000 reaches a nine-column tier.
TEST(FieldLayouts, DialogFieldsCompareInclusivelyWithOneTierMore) {
    struct Case {
        real v;
        const char* layout;
        const char* text;
    } cases[] = {
        {1.5e5f, "(F9.0)", "  150000."}, {0.0f, "(F9.0)", "       0."}, {10000, "(F8.0)", "  10000."},
        {0.1f, "(F8.5)", " 0.10000"},    {0.5f, "(F8.5)", " 0.50000"},   {0.05f, "(1PE8.1)", " 5.0E-02"},
        {1000, "(F8.1)", "  1000.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DIALOGFIELDLAYOUT(c.v), c.layout) << c.v;
        EXPECT_EQ(DIALOGFIELDTEXT(c.v), c.text) << c.v;
    }
}

TEST(FieldLayouts, MissingValuesShowAsEmptyOrUnknown) {
    // The missing-value marker 1e20 leaves a grid cell blank, but a dialog field reads Unknown.
    EXPECT_EQ(GRIDCELLTEXT(1.0e20f), "");
    EXPECT_EQ(DIALOGFIELDTEXT(1.0e20f), "Unknown");
    EXPECT_EQ(GRIDCELLTEXT(1.0e10f), " 1.0E+10");  // the marker is strictly above 1e10
    // Too wide for eight columns without decimals: the exponent form, not asterisks.
    EXPECT_EQ(GRIDCELLTEXT(-2.5e7f), "-2.5E+07");
    EXPECT_EQ(DIALOGFIELDTEXT(3.0e9f), " 3.0E+09");
}

}  // namespace
}  // namespace qv
