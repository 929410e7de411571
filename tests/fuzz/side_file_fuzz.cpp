// The grid editors' side-file reader on any file, in the field layout of one
// of the editors' files (the first byte picks it): it gives as many lists as
// fields, each as long as asked, and every entry is a finite number or the
// mark of no value.
#include <cmath>

#include "dialogs/grid_frame.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace fuzz;
    begin();
    const Input in{data, size};
    struct Layout {
        integer NF, W, D;
    };
    // Geometry files of one, two and three fields, and odd widths.
    static const Layout layouts[] = {{1, 10, 2}, {2, 10, 2}, {3, 10, 3}, {2, 8, 0}, {4, 1, 0}, {1, 20, 5}};
    const Layout L = layouts[in.choice(6)];
    const integer NMAX = 40;
    const std::string path = put("FUZZ.GEO", in.file());
    std::vector<Array1<real>> cols;
    expect(READSIDEFILE(path, L.NF, L.W, L.D, NMAX, cols), "READSIDEFILE could not open its file");
    expect(cols.size() == std::size_t(L.NF), "READSIDEFILE gave another number of lists than of fields");
    for (const Array1<real>& c : cols) {
        expect(c.size() == NMAX, "READSIDEFILE gave a list of another length than asked");
        for (real v : c) expect(std::isfinite(v), "READSIDEFILE gave a value that is not a finite number");
    }
    return 0;
}
