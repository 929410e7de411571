/*
 * Checks that TEMINSTRUMENT and TEMLOOPTYPE turn four-character codes into 20-character names,
 * returning true and writing the name only on an exact, case-sensitive match. Each case starts the
 * output with a known value, so an unmatched, lower-case, short or blank code can be seen to leave
 * it untouched.
 */
#include "sounding/tem_codes.h"

#include <gtest/gtest.h>

#include "sounding/sounding.h"

using namespace qv;

TEST(TemCodes, InstrumentCodesNameTheReceiverExactly) {
    struct Case {
        const char* code;
        const char* sinstr;  // nullptr: not a code of the table
    };
    const Case cases[] = {
        {"GEON", "Geonics             "}, {"PHOE", "Phoenix             "}, {"CRON", "Crone               "},
        {"SIRO", "Sirotem MK-3        "}, {"ZONG", "Zonge GDP-16        "}, {"LOTM", "Lotem               "},
        {"BISN", "Bison               "}, {"geon", nullptr},                  {"GEO ", nullptr},
        {"    ", nullptr},
    };
    for (const Case& c : cases) {
        // The padded "left alone" value is what an unmatched code must leave in place.
        fstr<20> s("left alone");
        EXPECT_EQ(TEMINSTRUMENT(fstr<4>(c.code), s), c.sinstr != nullptr) << c.code;
        EXPECT_EQ(s, c.sinstr ? fstr<20>(c.sinstr) : fstr<20>("left alone")) << c.code;
    }
}

TEST(TemCodes, LoopCodesGiveTheThreeLoopTypeNames) {
    struct Case {
        const char* code;
        const fstr<20>* stype;
    };
    const Case cases[] = {{"TLHZ", &TYPENAMES::FIXEDLOOP},
                          {"CLHZ", &TYPENAMES::CENTRALLOOP},
                          {"COHZ", &TYPENAMES::COINCIDENTLOOP},
                          {"clhz", nullptr},
                          {"SCHL", nullptr}};
    for (const Case& c : cases) {
        // Schlumberger is used as the starting value since it is no loop type, so a false match
        // would change it.
        fstr<20> s = TYPENAMES::SCHLUMBERGER;
        EXPECT_EQ(TEMLOOPTYPE(fstr<4>(c.code), s), c.stype != nullptr) << c.code;
        EXPECT_EQ(s, c.stype ? *c.stype : TYPENAMES::SCHLUMBERGER) << c.code;
    }
}
