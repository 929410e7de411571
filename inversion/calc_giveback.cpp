/*
 * Copies two soundings, their log flags and two frames, then restores them later while leaving
 * each sounding's current data parts in place.
 */
#include "inversion/calc_giveback.h"

#include <new>
#include <utility>

namespace qv {

bool CALCBEFORE::take(const SOUNDING& s, const SOUNDING& sm, const GNFRAME2& df, const GNFRAME2& mf) {
    try {
        S = s;
        SM = sm;
        LOGDAT = *s.LOGDAT;
    } catch (const std::bad_alloc&) {
        return false;
    }
    DATAFRAME = df;
    MODELFRAME = mf;
    return true;
}

void CALCBEFORE::giveback(SOUNDING& s, SOUNDING& sm, GNFRAME2& df, GNFRAME2& mf) {
    for (auto [to, from] : {std::pair{&s, &S}, std::pair{&sm, &SM}}) {
        // The current data is kept across the move, so the restored record goes on sharing its
        // arrays.
        const SNDDATA data = to->data();
        *to = std::move(*from);
        to->data() = data;
    }
    if (s.LOGDAT->size() == LOGDAT.size()) *s.LOGDAT = LOGDAT;
    df = DATAFRAME;
    mf = MODELFRAME;
}

}  // namespace qv
