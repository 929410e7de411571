/*
 * Folds a sounding's data header, its error-bar switch and each data array into one running hash,
 * always in the same order, so that the same readings give the same key.
 */
#include "sounding/readings_key.h"

namespace qv {

namespace {

// H carried on over an array's count and values (the header holds the
// extents).
template <typename A>
kit::ContentHash with(kit::ContentHash H, const Shared<A>& ARRAY) {
    const integer n = ARRAY.size();
    // The count goes in before the values, so values moved from one array into the next, with the
    // same bytes overall, still change the key.
    H = kit::KitHashBytes(H, &n, sizeof n);
    if (n > 0) H = kit::KitHashBytes(H, ARRAY.data(), sizeof(*ARRAY.data()) * std::size_t(n));
    return H;
}

}  // namespace

kit::ContentHash READINGSKEY(const SOUNDING& S) {
    kit::ContentHash h = kit::KitHashBytes(kit::CONTENTHASHSTART, &S.head(), sizeof(DATAHEAD));
    h = kit::KitHashBytes(h, &S.LERRBAR, sizeof S.LERRBAR);
    for (const auto* a : {&S.TIME, &S.VOLTS, &S.UVOLTS}) h = with(h, *a);
    for (const auto* a : {&S.AMPS, &S.RAMP, &S.FREQ, &S.AREA, &S.TSHIFT, &S.SHIFTFAC}) h = with(h, *a);
    for (const auto* a : {&S.SHIFTNPT, &S.NTURNS, &S.NSET, &S.SWPINT1, &S.SWPINT2, &S.KCALC}) h = with(h, *a);
    h = with(h, S.LMASK);
    h = with(h, S.LOGDAT);
    return h;
}

}  // namespace qv
