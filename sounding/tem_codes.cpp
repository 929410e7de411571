/*
 * Maps four-character TEM codes to the receiver names and loop-type names a sounding stores. Each
 * lookup is a linear search of a small fixed table, and on an unknown code it returns false and
 * leaves the output unchanged.
 */
#include "sounding/tem_codes.h"

#include "sounding/sounding.h"

namespace qv {

namespace {

struct CODENAME {
    const char* CODE;
    const char* NAME;
};

// Each name is padded with spaces to twenty characters, the width of SINSTR.
constexpr CODENAME INSTRUMENTS[] = {
    {"GEON", "Geonics             "}, {"PHOE", "Phoenix             "}, {"CRON", "Crone               "},
    {"SIRO", "Sirotem MK-3        "}, {"ZONG", "Zonge GDP-16        "}, {"LOTM", "Lotem               "},
    {"BISN", "Bison               "},
};

}  // namespace

bool TEMINSTRUMENT(const fstr<4>& CODE, fstr<20>& SINSTR) {
    for (const CODENAME& c : INSTRUMENTS) {
        if (CODE == c.CODE) {
            SINSTR = c.NAME;
            return true;
        }
    }
    return false;
}

bool TEMLOOPTYPE(const fstr<4>& CODE, fstr<20>& STYPE) {
    const struct {
        const char* CODE;
        // Refers to the shared TYPENAMES constants, so STYPE compares equal to the type names used
        // elsewhere.
        const fstr<20>& TYPE;
    } loops[] = {{"TLHZ", TYPENAMES::FIXEDLOOP}, {"CLHZ", TYPENAMES::CENTRALLOOP}, {"COHZ", TYPENAMES::COINCIDENTLOOP}};
    for (const auto& l : loops) {
        if (CODE == l.CODE) {
            STYPE = l.TYPE;
            return true;
        }
    }
    return false;
}

}  // namespace qv
