/*
 * Builds test files, reads .QVR output back through QVSN's reader, and checks a converted sounding
 * against the fixture set that produced it. expect_res, expect_mt and expect_tem take the sounding
 * S and the smooth-model sounding SM that a converter filled. From the set's array code, edition,
 * version and tag they work out which fields must hold data, and they compare each field with the
 * fixture value for its index and seed. Each then passes the model, equivalence bounds and smooth
 * model to the three shared helpers in the anonymous namespace, so those rules are the same for
 * resistivity, MT and TEM sets.
 */
#include "support.h"

#include <cmath>
#include <fstream>
#include <map>

#include "kit/kit_dialogs.h"
#include "kit/kit_test.h"
#include "lib/fortran_format.h"

namespace ctest {

// The temporary stream is destroyed at the end of its statement, which flushes and closes the file
// before the path is returned. Because of trunc, a second put under the same name replaces the old
// bytes. A failed write is not reported.
std::string put(const TempFolder& dir, const std::string& name, const std::string& bytes) {
    const std::string p = (dir.path / name).string();
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    return p;
}

fstr<256> path256(const std::string& path) { return fstr<256>(path); }

// The name the reader writes into saved is discarded; only the Plot fields and the reader's
// success flag come back.
Read read_qvr(const std::string& path) {
    Read r;
    fstr<24> saved;
    r.ok = qvtest::read_qvr(r, path, saved);
    return r;
}

namespace {

// std::stof throws std::invalid_argument on text that does not start with a number, so only sets
// with numeric azimuth text can go through the expect_* checks.
real azimuth_of(const std::string& text) { return std::stof(text); }

// The expected layer count is (npar+1)/(nprop+1): 5 parameters with 1 property give 3 layers, and
// 11 with 2 give 4. The model's position must equal the station's.
void expect_model(const SOUNDING& S, int npar, int nprop, bool depth, float seed) {
    EXPECT_EQ(S.M.NPAR, npar);
    EXPECT_EQ(S.M.NPROP, nprop);
    EXPECT_EQ(S.M.NLAYER, (npar + 1) / (nprop + 1));
    EXPECT_EQ(bool(S.M.LDEPTH), depth);
    EXPECT_FALSE(S.M.LOCCAM);
    EXPECT_FLOAT_EQ(S.M.MXEAST, S.XEAST);
    EXPECT_FLOAT_EQ(S.M.MYNORTH, S.YNORTH);
    EXPECT_FLOAT_EQ(S.M.MZELEV, S.ZELEV);
    ASSERT_EQ(S.M.PAR.size(), npar);
    for (int j = 1; j <= npar; ++j) {
        EXPECT_FLOAT_EQ(S.M.PAR(j), fx::par(j, seed)) << j;
        EXPECT_FLOAT_EQ(S.M.PARD(j), fx::pard(j)) << j;
        EXPECT_EQ(bool(S.M.LFIX(j)), fx::fix(j)) << j;
        // Upper limits and their flags are compared only for the first 19 parameters.
        if (j < 20) {
            EXPECT_FLOAT_EQ(S.M.PARU(j), fx::paru(j)) << j;
            EXPECT_EQ(bool(S.M.LMTP(j)), fx::lim(j)) << j;
        }
    }
    // The resolution matrix is checked only when flagged. It is a packed triangle of
    // npar(npar+1)/2 values, for example 15 for five parameters.
    if (S.LRESOLV) {
        ASSERT_EQ(S.RESOLV.size(), npar * (npar + 1) / 2);
        for (int m = 1; m <= S.RESOLV.size(); ++m) EXPECT_FLOAT_EQ(S.RESOLV(m), fx::resolv(m)) << m;
    }
}

// When valid is false, only the cleared flag is checked. Otherwise the equivalence table must be
// 2n by n, each parameter needs a range, ninterface depth ranges follow, and 2n error values and
// the bottom depth complete it.
void expect_bounds(const SOUNDING& S, bool valid, int ninterface) {
    EXPECT_EQ(bool(S.LBOUNDS), valid);
    if (!valid) return;
    const int n = S.M.NPAR;
    ASSERT_EQ(S.EQUIVA.extent1(), 2 * n);
    ASSERT_EQ(S.EQUIVA.extent2(), n);
    for (int j = 1; j <= n; ++j) {
        for (int k = 1; k <= 2 * n; ++k) EXPECT_FLOAT_EQ(S.EQUIVA(k, j), fx::equiva(k, j));
        EXPECT_FLOAT_EQ(S.PARMIN(j), fx::parmin(j));
        EXPECT_FLOAT_EQ(S.PARMAX(j), fx::parmax(j));
    }
    for (int i = 1; i <= ninterface; ++i) {
        EXPECT_FLOAT_EQ(S.ZNMIN(i), fx::znmin(i));
        EXPECT_FLOAT_EQ(S.ZNMAX(i), fx::znmax(i));
    }
    for (int k = 1; k <= 2 * n; ++k) EXPECT_FLOAT_EQ(S.ERER(k), fx::erer(k));
    EXPECT_FLOAT_EQ(S.ZEQBOT, fx::ZEQBOT);
}

// The expected smooth model of c layers has c free resistivities, then c-1 fixed depths: the first
// is d1 and each later one is f times the one before. ZEQBOT is the depth after the last step,
// d1·f^(c-1). With c = 3 and f = 1.25 the depths are d1 and 1.25·d1 and ZEQBOT is 1.5625·d1; with
// c = 1 there are no depths and ZEQBOT is d1. A c below 1 means no smooth model and an empty
// parameter list. err is checked in both cases.
void expect_smooth(const SOUNDING& SM, int c, float d1, float f, bool occam, float err) {
    EXPECT_EQ(bool(SM.LSYNTH), c > 0);
    EXPECT_FLOAT_EQ(SM.RMSPCT, err);
    EXPECT_FALSE(SM.LRESOLV);
    EXPECT_FALSE(SM.LBOUNDS);
    if (c < 1) {
        EXPECT_EQ(SM.M.NPAR, 0);
        return;
    }
    EXPECT_EQ(SM.M.NLAYER, c);
    EXPECT_EQ(SM.M.NPAR, 2 * c - 1);
    EXPECT_EQ(SM.M.NPROP, 1);
    EXPECT_TRUE(SM.M.LDEPTH);
    EXPECT_EQ(bool(SM.M.LOCCAM), occam);
    double depth = d1;
    for (int m = 1; m <= c; ++m) {
        EXPECT_FLOAT_EQ(SM.M.PAR(m), fx::srho(m));
        EXPECT_FALSE(SM.M.LFIX(m));
        if (m < c) {
            EXPECT_FLOAT_EQ(SM.M.PAR(c + m), float(depth));
            EXPECT_TRUE(SM.M.LFIX(c + m));
            depth *= f;
        }
    }
    EXPECT_FLOAT_EQ(SM.ZEQBOT, float(depth));
}

}  // namespace

void expect_res(const SOUNDING& S, const SOUNDING& SM, const fx::ResSet& s, bool ip) {
    SCOPED_TRACE("data set " + s.name);
    // Maps each four-letter array code to its type name; PDIP and POLP both map to pole-dipole. at
    // throws on a code that is not listed, so only these codes can be checked.
    static const std::map<std::string, fstr<20>> types{
        {"SCHL", TYPENAMES::SCHLUMBERGER}, {"WENN", TYPENAMES::WENNER},       {"DIPO", TYPENAMES::DIPOLEDIPOLE},
        {"PDIP", TYPENAMES::POLEDIPOLE},   {"POLP", TYPENAMES::POLEDIPOLE},   {"POLA", TYPENAMES::POLARDIPOLE},
        {"PERP", TYPENAMES::PERPENDICULAR}};
    // IP values exist only in the IP edition and only for ipkind 1 or more, and they add a second
    // component. Voltage and current columns (vi) and the second Schlumberger abscissa are
    // expected only outside the IP edition.
    const bool lip = ip && s.ipkind >= 1;
    const int ncomp = lip ? 2 : 1, npts = s.npts;
    const bool vi = !ip && s.vi, ncol2 = !ip && s.code == "SCHL" && s.second;
    EXPECT_EQ(S.SNAME, fstr<24>(s.name));
    EXPECT_EQ(S.STYPE, types.at(s.code));
    EXPECT_EQ(S.SINSTR, fstr<20>(s.instr));
    EXPECT_EQ(S.RUNIT, UNITLABELS::OHMM);
    EXPECT_EQ(S.LUNIT, s.unit == 2 || s.unit == 3 ? UNITLABELS::FEET : UNITLABELS::METERS);
    if (ip) {
        EXPECT_EQ(S.IPUNIT, s.ipkind == 1 ? UNITLABELS::MSEC : s.ipkind >= 2 ? UNITLABELS::PFE : fstr<10>());
    }
    EXPECT_FLOAT_EQ(S.XEAST, s.east);
    EXPECT_FLOAT_EQ(S.YNORTH, s.north);
    EXPECT_FLOAT_EQ(S.ZELEV, s.elev);
    EXPECT_FLOAT_EQ(S.DIPLEN, s.diplen);
    EXPECT_FLOAT_EQ(S.AZIM, azimuth_of(s.aztext));
    EXPECT_EQ(S.NCOMP, ncomp);
    ASSERT_EQ(S.NPTS, npts);
    EXPECT_EQ(S.NPANEL, ncomp);
    EXPECT_EQ(S.NSWEEP, 1);
    EXPECT_EQ(S.NSET(1), npts);
    EXPECT_EQ(S.KCALC(1), 2);
    EXPECT_EQ(bool(S.LVI), vi);
    EXPECT_EQ(S.NCOL, ncol2 ? 2 : 1);
    EXPECT_TRUE(S.LMASKON);
    EXPECT_TRUE(S.LOGDAT(1));
    if (ncomp == 2) {
        EXPECT_FALSE(S.LOGDAT(2));
    }
    // A smooth model is kept for VER1 in both editions and for VER2 only in the IP edition. In
    // every other case each smooth synthetic must be zero and expect_smooth receives 0 layers.
    const bool smooth = s.version == "VER1" || (ip && s.version == "VER2");
    for (int i = 1; i <= npts; ++i) {
        EXPECT_FLOAT_EQ(S.TIME(i, 1), fx::ab2(i, s.seed));
        if (ncol2) {
            EXPECT_FLOAT_EQ(S.TIME(i, 2), fx::ab2b(i));
        }
        for (int c = 1; c <= ncomp; ++c) {
            EXPECT_FLOAT_EQ(S.VOLTS(i, c), fx::obs(i, c, s.seed)) << i << "," << c;
            EXPECT_FLOAT_EQ(S.SVOLT(i, c), fx::syn(i, c, s.seed)) << i << "," << c;
            EXPECT_FLOAT_EQ(SM.SVOLT(i, c), smooth ? fx::ssyn(i, c, s.seed) : 0.0f) << i << "," << c;
            EXPECT_EQ(bool(S.LMASK(i, c)), fx::mask(i, c)) << i << "," << c;
            EXPECT_EQ(S.UVOLTS(i, c), 0.0f);
        }
        // With vi set, columns 2 and 3 hold voltages and currents. ncomp is then 1, so the loop
        // above never writes to them.
        if (vi) {
            EXPECT_FLOAT_EQ(S.VOLTS(i, 2), fx::volt(i));
            EXPECT_FLOAT_EQ(S.VOLTS(i, 3), fx::curr(i));
        }
    }
    EXPECT_FLOAT_EQ(S.RMSLOG, s.rmslog);
    EXPECT_FLOAT_EQ(S.RMSPCT, s.rmspct);
    EXPECT_EQ(bool(S.LSYNTH), s.lsynth);
    EXPECT_EQ(bool(S.LRESOLV), s.lresolv);
    EXPECT_FALSE(S.LERRBAR);
    expect_model(S, s.npar, lip ? 2 : 1, s.depth, s.seed);
    // Bounds are expected only up to 20 parameters in the IP edition and up to 15 otherwise. The
    // interface count follows the layers: with IP, 11 parameters give 11/3 = 3 interfaces for 4
    // layers; without IP, 5 give 5/2 = 2 interfaces for 3 layers.
    expect_bounds(S, s.lbounds && s.npar <= (ip ? 20 : 15), lip ? s.npar / 3 : s.npar / 2);
    expect_smooth(SM, smooth ? s.smooth : 0, s.d1, s.f, s.occam, 0.0f);
    EXPECT_EQ(SM.NPTS, S.NPTS);
}

void expect_mt(const SOUNDING& S, const SOUNDING& SM, const fx::MtSet& s, const std::string& tag, bool from_file) {
    SCOPED_TRACE("data set " + s.name + " of " + tag);
    // A negative nval means two values per point. If nval is no more than npts the set has one
    // component, and the second column must then be zero even though S.NCOMP is still expected to
    // be 2.
    const int npts = s.npts, nval = s.nval >= 0 ? s.nval : 2 * npts;
    const int ncomp = nval > npts ? 2 : 1;
    const bool qlmt = tag == "QLMT", qmt3 = tag == "QMT3";
    const bool ver15 = s.version >= "VER1" && s.version <= "VER5";
    EXPECT_EQ(S.SNAME, fstr<24>(s.name));
    EXPECT_EQ(S.STYPE, TYPENAMES::MAGNETOTELLURIC);
    EXPECT_EQ(S.SINSTR, fstr<20>(s.instr));
    EXPECT_EQ(S.NCOMP, 2);
    EXPECT_EQ(S.NPANEL, 2);
    ASSERT_EQ(S.NPTS, npts);
    EXPECT_EQ(S.NCOL, 1);
    EXPECT_EQ(S.NSWEEP, 1);
    EXPECT_EQ(S.NSET(1), npts);
    EXPECT_FALSE(S.LVI);
    EXPECT_EQ(S.LUNIT, s.unit == 2 ? UNITLABELS::FEET : UNITLABELS::METERS);
    EXPECT_EQ(S.RUNIT, UNITLABELS::OHMM);
    EXPECT_FLOAT_EQ(S.XEAST, s.x);
    EXPECT_FLOAT_EQ(S.YNORTH, s.y);
    EXPECT_FLOAT_EQ(S.ZELEV, s.elev);
    EXPECT_FLOAT_EQ(S.AZIM, azimuth_of(s.aztext));
    EXPECT_TRUE(S.LOGDAT(1));
    EXPECT_FALSE(S.LOGDAT(2));
    // A file keeps the smooth synthetics only with a smooth model.
    const int nsmooth = qlmt ? 0 : s.smooth;
    // Smooth synthetics are expected for every non-QLMT set and for QLMT VER1 to VER5. The
    // exception is a set read from a file whose smooth model has no layers.
    const bool smooth_synth = (!qlmt || ver15) && !(from_file && nsmooth == 0);
    for (int i = 1; i <= npts; ++i) {
        EXPECT_FLOAT_EQ(S.TIME(i, 1), fx::ab2(i, s.seed));
        for (int c = 1; c <= 2; ++c) {
            const bool have = c <= ncomp;
            EXPECT_FLOAT_EQ(S.VOLTS(i, c), have ? fx::obs(i, c, s.seed) : 0.0f) << i << "," << c;
            EXPECT_FLOAT_EQ(S.SVOLT(i, c), have ? fx::syn(i, c, s.seed) : 0.0f) << i << "," << c;
            EXPECT_FLOAT_EQ(SM.SVOLT(i, c), have && smooth_synth ? fx::ssyn(i, c, s.seed) : 0.0f) << i << "," << c;
            // A block without phases leaves its phase column masked.
            EXPECT_EQ(bool(S.LMASK(i, c)), have ? fx::mask(i, c) : true) << i << "," << c;
        }
    }
    EXPECT_FLOAT_EQ(S.SEADEPTH, s.seadepth);
    EXPECT_FLOAT_EQ(S.SEARHO, s.searho);
    std::string coord, angle;
    // Reference and rotation text come from the fixture, except for QLMT before VER4. For QLMT
    // VER2 the reference is built from the coordinates with fmt_f at width 11 and 2 decimals;
    // other older QLMT versions leave both empty.
    if (!qlmt || s.version == "VER4" || s.version == "VER5") {
        coord = s.coord;
        angle = s.angle;
    } else if (s.version == "VER2") {
        coord = "X: " + fmt_f(s.x, 11, 2) + " Y: " + fmt_f(s.y, 11, 2);
    }
    EXPECT_EQ(S.MTREF, fstr<32>(coord));
    EXPECT_EQ(S.MTROT, fstr<16>(angle));
    // The converter's data header ends within the client text's tail.
    fstr<16> tail(qmt3 ? s.tail : "");
    if (from_file) std::fill(tail.c + 8, tail.c + 16, '\0');
    EXPECT_EQ(S.CLIENTTAIL, tail);
    const bool factor = !qlmt && s.version >= "VER4";
    EXPECT_FLOAT_EQ(S.MTFACTOR, factor ? s.factor : 1.0f);
    EXPECT_FLOAT_EQ(S.RMSLOG, s.rmslog);
    EXPECT_FLOAT_EQ(S.RMSPCT, s.rmspct);
    EXPECT_EQ(bool(S.LSYNTH), s.lsynth);
    EXPECT_EQ(bool(S.LRESOLV), s.lresolv);
    EXPECT_FALSE(S.LBOUNDS);
    EXPECT_FALSE(S.LERRBAR);
    expect_model(S, s.npar, 1, s.depth, s.seed);
    // The smooth fit error is expected only for QMT3 and for QLMT VER1 to VER5; every other case
    // gives 0.
    const float err = qmt3 || (qlmt && ver15) ? s.serr : 0.0f;
    expect_smooth(SM, nsmooth, s.d1, s.f, s.occam, err);
}

void expect_tem(const SOUNDING& S, const SOUNDING& SM, const fx::TemSet& s) {
    SCOPED_TRACE("data set " + s.name);
    // Loop codes go through at, so an unlisted loop code ends the test with an exception.
    // Instrument codes go through find, so an unlisted one such as XXXX must produce an empty
    // name.
    static const std::map<std::string, fstr<20>> loops{
        {"TLHZ", TYPENAMES::FIXEDLOOP}, {"CLHZ", TYPENAMES::CENTRALLOOP}, {"COHZ", TYPENAMES::COINCIDENTLOOP}};
    static const std::map<std::string, std::string> instruments{
        {"GEON", "Geonics"}, {"PHOE", "Phoenix"}, {"CRON", "Crone"}, {"SIRO", "Sirotem MK-3"},
        {"ZONG", "Zonge GDP-16"}, {"LOTM", "Lotem"}, {"BISN", "Bison"}};
    EXPECT_EQ(S.SNAME, fstr<24>(s.name));
    EXPECT_EQ(S.STYPE, loops.at(s.loop));
    const auto in = instruments.find(s.instr);
    EXPECT_EQ(S.SINSTR, fstr<20>(in == instruments.end() ? "" : in->second));
    EXPECT_EQ(S.VUNIT, s.instr == "PHOE"   ? UNITLABELS::NVAM2
                       : s.instr == "ZONG" ? UNITLABELS::UVAMP
                                           : UNITLABELS::NVM2);
    EXPECT_EQ(S.RUNIT, UNITLABELS::OHMM);
    EXPECT_EQ(S.LUNIT, UNITLABELS::METERS);
    EXPECT_FLOAT_EQ(S.XEAST, s.x);
    EXPECT_FLOAT_EQ(S.YNORTH, s.y);
    EXPECT_FLOAT_EQ(S.ZELEV, s.elev);
    EXPECT_FLOAT_EQ(S.COILX, s.coilx);
    EXPECT_FLOAT_EQ(S.COILY, s.coily);
    EXPECT_FLOAT_EQ(S.LOOPX, s.loopx);
    EXPECT_FLOAT_EQ(S.LOOPY, s.loopy);
    EXPECT_EQ(S.RECWORD1, 1);
    EXPECT_EQ(S.RECWORD2, 2);
    EXPECT_EQ(S.RECWORD3, 3);
    EXPECT_EQ(S.RECWORD4, 4);
    EXPECT_EQ(S.RECWORD5, 5);
    EXPECT_EQ(S.RECWORD6, 6);
    EXPECT_EQ(S.SWPWORD, 4242);
    EXPECT_FLOAT_EQ(S.AZIM, azimuth_of(s.aztext));
    EXPECT_EQ(S.NCOMP, 1);
    EXPECT_EQ(S.NPANEL, 1);
    EXPECT_EQ(S.NCOL, 1);
    ASSERT_EQ(S.NPTS, s.npts);
    // The sweep count is the position of the first sweep end equal to npts, plus one. Ends {10,
    // 22, 35} give 2 sweeps with 22 points and 3 with 35, and {30, 0, 0} with 30 points gives 1.
    // The search looks at no more than three ends.
    int nsweep = 0;
    while (nsweep < 3 && s.nset[std::size_t(nsweep)] != s.npts) ++nsweep;
    EXPECT_EQ(S.NSWEEP, nsweep + 1);
    for (int j = 1; j <= S.NSWEEP; ++j) {
        EXPECT_EQ(S.NSET(j), s.nset[std::size_t(j - 1)]);
        // Each sweep's settings follow its number j. Sweep 2, for example, expects AMPS 3, RAMP
        // 20, FREQ 32, AREA 200, TSHIFT 0.002 and KCALC 4.
        EXPECT_FLOAT_EQ(S.AMPS(j), 1.0f + float(j));
        EXPECT_FLOAT_EQ(S.RAMP(j), 10.0f * float(j));
        EXPECT_FLOAT_EQ(S.FREQ(j), 30.0f + float(j));
        EXPECT_FLOAT_EQ(S.AREA(j), 100.0f * float(j));
        EXPECT_FLOAT_EQ(S.TSHIFT(j), 0.001f * float(j));
        EXPECT_EQ(S.NTURNS(j), 1);
        EXPECT_EQ(S.KCALC(j), 2 * j);
    }
    for (int i = 1; i <= s.npts; ++i) {
        EXPECT_FLOAT_EQ(S.TIME(i, 1), fx::ab2(i, s.seed));
        EXPECT_FLOAT_EQ(S.VOLTS(i, 1), fx::obs(i, 1, s.seed));
        EXPECT_FLOAT_EQ(S.SVOLT(i, 1), fx::syn(i, 1, s.seed));
        EXPECT_FLOAT_EQ(SM.SVOLT(i, 1), fx::ssyn(i, 1, s.seed));
        EXPECT_EQ(bool(S.LMASK(i, 1)), fx::mask(i, 1));
        EXPECT_EQ(S.UVOLTS(i, 1), 0.0f);
    }
    EXPECT_FLOAT_EQ(S.RMSLOG, s.rmslog);
    EXPECT_FLOAT_EQ(S.RMSPCT, s.rmspct);
    // Resolution needs both status flags, while synthetics need only the first. Bounds also need
    // resolution, lequ and at most 15 parameters, and use npar/2 interfaces.
    const bool resolved = s.status1 && s.status2;
    EXPECT_EQ(bool(S.LSYNTH), s.status1);
    EXPECT_EQ(bool(S.LRESOLV), resolved);
    EXPECT_FALSE(S.LERRBAR);
    EXPECT_FALSE(SM.LERRBAR);
    expect_model(S, s.npar, 1, s.depth, s.seed);
    expect_bounds(S, s.lequ && resolved && s.npar <= 15, s.npar / 2);
    expect_smooth(SM, s.smooth, s.d1, s.f, s.occam, s.serr);
}

}  // namespace ctest
