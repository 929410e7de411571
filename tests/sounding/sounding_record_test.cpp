#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "sounding/sounding.h"
#include "support.h"

using namespace qv;
using namespace qvtest;

TEST(SoundingRecord, BuiltInMemoryHasNoArraysAndZeroReservedBytes) {
    SOUNDING S;
    EXPECT_EQ(S.NPTS, 0);
    EXPECT_FALSE(bool(S.LSAVED));
    EXPECT_FALSE(S.TIME.allocated());
    EXPECT_FALSE(S.M.PAR.allocated());
    // Every text and the reserved stretches are zero bytes until filled.
    const auto* head = reinterpret_cast<const unsigned char*>(&S.head());
    for (int b = 212; b < 260; ++b) EXPECT_EQ(head[b], 0) << b;
    for (int b = 296; b < 332; ++b) EXPECT_EQ(head[b], 0) << b;
    for (auto [from, to] : {std::pair{0, 64}, {184, 204}, {264, 284}})  // names, units, IP and TEM units
        for (int b = from; b < to; ++b) EXPECT_EQ(head[b], 0) << b;
}

TEST(SoundingRecord, DataPartCopySharesArraysButNotResultsOrModel) {
    Plot p = make_plot(Kind::DCIP_VI);
    SOUNDING& S = p.S;
    SOUNDING& SM = p.SM;
    COPYDATAPART(SM, S);
    EXPECT_TRUE(SM.VOLTS.shares(S.VOLTS));
    EXPECT_TRUE(SM.TIME.shares(S.TIME));
    EXPECT_TRUE(SM.LOGDAT.shares(S.LOGDAT));

    // DC with IP entered as voltage and current: four VOLTS columns.
    EXPECT_EQ(S.VOLTS->extent2(), 4);
    S.VOLTS(3, 4) = 42.0f;
    EXPECT_EQ(SM.VOLTS(3, 4), 42.0f);
    S.LMASK(2, 2) = true;
    EXPECT_TRUE(bool(SM.LMASK(2, 2)));

    // Synthetics, model and control header stay each record's own.
    S.SVOLT(1, 1) = -1.0f;
    EXPECT_NE(SM.SVOLT(1, 1), -1.0f);
    S.M.PAR(1) = 77.0f;
    EXPECT_NE(SM.M.PAR(1), 77.0f);
    S.LSYNTH = false;
    SM.LSYNTH = true;
    EXPECT_TRUE(bool(SM.LSYNTH));

    // Re-sizing S's array re-sizes the one both refer to.
    S.TIME.allocate(40, 2);
    EXPECT_EQ(SM.TIME->extent1(), 40);
    // Scalars are copies: SM keeps its count until the next data-part copy.
    S.NPTS = 40;
    EXPECT_EQ(SM.NPTS, 15);
    COPYDATAPART(SM, S);
    EXPECT_EQ(SM.NPTS, 40);
}

TEST(SoundingRecord, ScratchCopyCanTakeItsOwnArrays) {
    Plot p = make_plot(Kind::MT);
    SOUNDING scratch;
    COPYDATAPART(scratch, p.S);
    scratch.unshare();
    scratch.VOLTS.allocate(3, 6);
    scratch.VOLTS(1, 1) = -5.0f;
    EXPECT_EQ(p.S.VOLTS->extent1(), 30);
    EXPECT_NE(p.S.VOLTS(1, 1), -5.0f);
    EXPECT_TRUE(scratch.TIME == p.S.TIME);  // same values, own array
    EXPECT_FALSE(scratch.TIME.shares(p.S.TIME));
}

TEST(SoundingRecord, DeallocateReleasesSharedArraysOnceAndSmOwnParts) {
    Plot p = make_plot(Kind::TEM_CENTRAL);
    add_results(p);
    SOUNDDEALLOCATE(p.S, p.SM);
    for (const SOUNDING* R : {&p.S, &p.SM}) {
        EXPECT_FALSE(R->TIME.allocated());
        EXPECT_FALSE(R->VOLTS.allocated());
        EXPECT_FALSE(R->NSET.allocated());
        EXPECT_FALSE(R->SVOLT.allocated());
        EXPECT_FALSE(R->M.PAR.allocated());
        EXPECT_FALSE(R->RESOLV.allocated());
        EXPECT_FALSE(R->EQUIVA.allocated());
        EXPECT_FALSE(R->ZNMAX.allocated());
    }
    // Releasing again (or a record with nothing allocated) is harmless.
    SOUNDDEALLOCATE(p.S, p.SM);
    SOUNDING a;
    SOUNDDEALLOCATE(a, a);
}

TEST(SoundingRecord, TypeNamesFallIntoTheirDispatchGroups) {
    struct Case { const char* name; DATAKIND kind; };
    const Case cases[] = {
        {"Schlumberger Array  ", DATAKIND::DC},   {"Wenner Array        ", DATAKIND::DC},
        {"Dipole-Dipole Array ", DATAKIND::DC},   {"Pole-Dipole Array   ", DATAKIND::DC},
        {"Pole-Pole Array     ", DATAKIND::DC},   {"Perpendicular Array ", DATAKIND::DC},
        {"Polar Dipole Array  ", DATAKIND::DC},   {"Grounding Impedance ", DATAKIND::DC},
        {"Vertical Coplanar   ", DATAKIND::MAXMIN}, {"Horizontal Coplanar ", DATAKIND::MAXMIN},
        {"Vertical Coaxial    ", DATAKIND::MAXMIN}, {"EM Conductivity Data", DATAKIND::EMC},
        {"Magnetotelluric Data", DATAKIND::MT},   {"Sea Floor MT data TE", DATAKIND::MT},
        {"Sea Floor MT data TM", DATAKIND::MT},   {"Fixed Loop TEM      ", DATAKIND::TEM},
        {"Central Loop TEM    ", DATAKIND::TEM},  {"Coincident Loop TEM ", DATAKIND::TEM},
        {"MT Data xy, yx, inv.", DATAKIND::OTHER}, {"Marine TEM Inline E ", DATAKIND::OTHER},
        // Names compare over the full width: a differently spaced or cased name is no match.
        {"Wenner  Array       ", DATAKIND::OTHER},
        {"wenner array        ", DATAKIND::OTHER},
    };
    for (const Case& c : cases) EXPECT_EQ(KINDOF(fstr<20>(c.name)), c.kind) << c.name;
    EXPECT_EQ(TYPENAMES::COINCIDENTLOOP.view().size(), 20u);
    EXPECT_EQ(std::string(UNITLABELS::NVAM2.view()), "nV/Am**2  ");
}
