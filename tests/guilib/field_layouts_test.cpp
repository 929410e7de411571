// Number layouts of grid cells and dialog fields, by magnitude.
#include <gtest/gtest.h>

#include "guilib/field_layouts.h"

namespace qv {
namespace {

TEST(FieldLayouts, GridCellsCompareMagnitudesStrictly) {
    struct Case {
        real v;
        const char* layout;
    } cases[] = {
        {12345.6f, "(F8.0)"}, {0.0f, "(F8.0)"},   {5000, "(F8.1)"},  {10000, "(F8.1)"},
        {0.05f, "(1PE8.1)"},  {-0.05f, "(1PE8.1)"}, {2.5f, "(F8.4)"}, {0.1f, "(1PE8.1)"},
        {150, "(F8.2)"},      {-12.5f, "(F8.3)"},  {0.5f, "(F8.5)"},
    };
    for (const Case& c : cases) EXPECT_EQ(GRIDCELLLAYOUT(c.v), c.layout) << c.v;
}

TEST(FieldLayouts, DialogFieldsCompareInclusivelyWithOneTierMore) {
    struct Case {
        real v;
        const char* text;
    } cases[] = {
        {1.5e5f, "  150000."}, {0.0f, "       0."}, {10000, "  10000."}, {0.1f, " 0.10000"},
        {0.5f, " 0.50000"},    {0.05f, " 5.0E-02"}, {1000, "  1000.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(DIALOGFIELDTEXT(c.v), c.text) << c.v;
}

TEST(FieldLayouts, MissingValuesShowAsUnknown) {
    EXPECT_EQ(DIALOGFIELDTEXT(1.0e20f), "Unknown");
    EXPECT_EQ(DIALOGFIELDTEXT(1.0e10f), " 1.0E+10");  // the marker is strictly above 1e10
    // Too wide for nine columns without decimals: the exponent form, not asterisks.
    EXPECT_EQ(DIALOGFIELDTEXT(3.0e9f), " 3.0E+09");
    EXPECT_EQ(DIALOGFIELDTEXT(-2.5e9f), "-2.5E+09");
}

}  // namespace
}  // namespace qv
