/*
 * Defines the flat readers' shared column settings and run-only choices, each starting at its
 * struct's defaults.
 */
#include "exchange/flat_columns.h"

namespace qv {

FLATCOLUMNS FLATCOLS;
FLATRUNSETTINGS FLATRUN;

}  // namespace qv
