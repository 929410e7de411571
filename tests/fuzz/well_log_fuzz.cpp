// The well-log reader on any file: the first byte picks whether depths are
// multiplied by 1000; the column dialog is answered with its columns as
// offered. A refused file leaves the log that was shown as it was.
#include "exchange/well_log_file.h"
#include "kit/kit_test.h"
#include "resources/flat_dialog_ids.h"
#include "tests/fuzz/import_support.h"

namespace {

template <typename T>
void add(std::string& out, const qv::Array1<T>& a) {
    const int32_t n = a.size();
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    out.append(reinterpret_cast<const char*>(a.data()), std::size_t(n) * sizeof(T));
}

std::string image(const qv::WELLLOGREC& W) {
    std::string out(W.WLNAME.data(), W.WLNAME.size());
    const int32_t counts[4] = {W.NSAMP, W.NSEG, W.MAXSEG, W.LWLDEPTH.raw};
    out.append(reinterpret_cast<const char*>(counts), sizeof counts);
    add(out, W.WLRES);
    add(out, W.WLDEPTH);
    add(out, W.WLCOND);
    add(out, W.WLTRES);
    add(out, W.WLSEG);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace fuzz;
    begin_import();
    const Input in{data, size};
    // A log already shown, as the window holds it.
    WELLLOGREC W;
    W.WLNAME = "SHOWN";
    W.NSAMP = 3;
    W.NSEG = 2;
    W.MAXSEG = WLMAXSEG;
    W.WLRES = Array1<real>(3, 100.0f);
    W.WLDEPTH = Array1<real>(3);
    for (integer i = 1; i <= 3; ++i) W.WLDEPTH(i) = 10.0f * real(i);
    W.WLCOND = Array1<real>(3, 0.1f);
    W.WLTRES = Array1<real>(3, 1000.0f);
    W.WLSEG = Array1<integer>(WLMAXSEG);
    W.WLSEG(1) = 1;
    W.WLSEG(2) = 3;
    const std::string before = image(W);
    kit::test::answerFile(put("FUZZ.LOG", in.file()));
    columns(FLATDLG::LOG, {kit::test::ticked(FLATDLG::X1000, in.choice(2) == 1)});
    logical IERR = false;
    FLATWELLOG(W, IERR);
    say("FLATWELLOG", !IERR);
    if (IERR) expect(image(W) == before, "FLATWELLOG refused the file and changed the log");
    else expect(WELLLOGOK(W), "FLATWELLOG accepted a log the window cannot show");
    return 0;
}
