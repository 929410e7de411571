// The sounding shown at start: its readings agree with the Schlumberger
// formula, and its fields are those a new user sees.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "lib/binfile.h"
#include "lib/gnframe.h"
#include "sounding/default_sounding.h"
#include "sounding/record_shape.h"
#include "sounding/qvrfile.h"
#include "tests/kit/temp_folder.h"

namespace {

using namespace qv;

TEST(DefaultSounding, FieldsAndModel) {
    SOUNDING S;
    DEFAULTSOUNDING(S);
    EXPECT_EQ(S.SNAME, fstr<24>("Default Data"));
    EXPECT_EQ(S.STYPE, TYPENAMES::SCHLUMBERGER);
    EXPECT_EQ(S.SINSTR, fstr<20>("KVT Cables"));
    EXPECT_EQ(S.RUNIT, UNITLABELS::OHMM);
    EXPECT_EQ(S.LUNIT, UNITLABELS::METERS);
    EXPECT_EQ((std::array{S.NCOMP, S.NPTS, S.NCOL, S.NSWEEP, S.NPANEL}), (std::array{1, 22, 2, 1, 1}));
    EXPECT_TRUE(S.LVI);
    EXPECT_TRUE(S.LMASKON);
    EXPECT_EQ(S.ISHIFTMATCH, 1);
    EXPECT_EQ(S.ISHIFTMODE, 2);
    EXPECT_EQ(S.VOLTS->extent2(), 3);
    EXPECT_EQ(S.NSET(1), 22);
    EXPECT_EQ(S.KCALC(1), 2);
    EXPECT_TRUE(S.LOGDAT(1));
    EXPECT_EQ(S.NTURNS->size(), 3);
    for (integer k = 1; k <= 3; ++k) EXPECT_EQ(S.NTURNS(k), 1);
    for (integer i = 1; i <= 22; ++i) {
        EXPECT_EQ(S.UVOLTS(i, 1), 0.0f);
        EXPECT_FALSE(S.LMASK(i, 1));
    }

    EXPECT_EQ((std::array{S.M.NLAYER, S.M.NPROP, S.M.NPAR}), (std::array{7, 1, 13}));
    const real par[13] = {15, 15, 15, 15, 15, 15, 15, 1, 3.5f, 5, 10, 75, 200};
    for (integer i = 1; i <= 13; ++i) {
        EXPECT_EQ(S.M.PAR(i), par[i - 1]) << i;
        EXPECT_FALSE(S.M.LFIX(i));
        EXPECT_FALSE(S.M.LMTP(i));
    }
    EXPECT_FALSE(S.M.LOCCAM);
    EXPECT_FALSE(S.M.LDEPTH);
    EXPECT_FALSE(S.LSYNTH);
    EXPECT_FALSE(S.LRESOLV);
    EXPECT_FALSE(S.LBOUNDS);
    EXPECT_FALSE(S.LERRBAR);
    EXPECT_TRUE(S.LSAVED);
    EXPECT_EQ(S.SVOLT.extent1(), 22);
    EXPECT_EQ(S.SVOLT.extent2(), 1);
}

// Apparent resistivity from voltage, current and the Schlumberger geometric
// factor pi ((AB/2)^2 - (MN/2)^2) / MN. The first 19 readings agree to the
// recorded decimal; the recorded resistivities of the last three are half as
// large again as their voltage and current give, and are kept as recorded.
TEST(DefaultSounding, ReadingsAgreeWithTheSchlumbergerFormula) {
    SOUNDING S;
    DEFAULTSOUNDING(S);
    for (integer i = 1; i <= 22; ++i) {
        const double ab2 = S.TIME(i, 1), mn = S.TIME(i, 2);
        const double rho = M_PI * (ab2 * ab2 - mn * mn / 4) / mn * S.VOLTS(i, 2) / S.VOLTS(i, 3);
        if (i <= 19) EXPECT_NEAR(rho, S.VOLTS(i, 1), 0.06) << "reading " << i;
        else EXPECT_NEAR(rho / S.VOLTS(i, 1), 2.0 / 3.0, 0.005) << "reading " << i;
    }
    // Spacings: AB/2 4..909 m, MN in five settings, repeated at each change.
    EXPECT_EQ(S.TIME(1, 1), 4.0f);
    EXPECT_EQ(S.TIME(22, 1), 909.0f);
    EXPECT_EQ(S.TIME(4, 2), 0.8f);
    EXPECT_EQ(S.TIME(5, 2), 1.5f);
    EXPECT_EQ(S.TIME(10, 2), 7.6f);
    EXPECT_EQ(S.TIME(16, 2), 30.3f);
    EXPECT_EQ(S.TIME(20, 2), 90.9f);
}

// The texts of the stored data header: the labels the default sounding has,
// blank-padded, and zero bytes for the labels it has none of (it holds no IP
// and no TEM data), as for any text no builder filled.
TEST(DefaultSounding, StoredTextsAreItsLabelsAndZerosWhereItHasNone) {
    SOUNDING S, SM;
    DEFAULTSOUNDING(S);
    COPYDATAPART(SM, S);
    SM.M.NPROP = 1;
    SM.M.LOCCAM = true;
    ASSERT_TRUE(SYNTHRESIZE(SM, S));
    TempFolder dir;
    const fstr<256> path("Default Data.QVR");
    const integer h = MAKEFIL(path.trimmed());
    ASSERT_GE(h, 0);
    GNFRAME2 dataframe, modelframe;
    STOPREC stop;
    logical modondat;
    const bool written = WRITEQVR(h, S, SM, dataframe, modelframe, stop, modondat, path);
    ICLSFIL(h);
    ASSERT_TRUE(written);
    std::ifstream in(path.trimmed(), std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.substr(8, 8), "DATAHEAD");
    const std::string head = file.substr(28, 340);

    struct Field {
        const char* name;
        std::size_t at;
        std::string stored;
    };
    const Field fields[] = {
        {"SNAME", 0, "Default Data            "},
        {"STYPE", 24, "Schlumberger Array  "},
        {"SINSTR", 44, "KVT Cables          "},
        {"RUNIT", 184, "(ohm-m)   "},
        {"LUNIT", 194, "(meters)  "},
        {"IPUNIT", 264, std::string(10, '\0')},
        {"VUNIT", 274, std::string(10, '\0')},
    };
    for (const Field& f : fields) EXPECT_EQ(head.substr(f.at, f.stored.size()), f.stored) << f.name;
}

}  // namespace
