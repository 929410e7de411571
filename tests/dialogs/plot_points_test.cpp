// The data points under the mouse, their values in a message box, and the
// cursor read-out in the status bar.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dialogs/cursor_readout.h"
#include "dialogs/plot_points.h"
#include "graphics/view_settings.h"
#include "kit/kit_app.h"
#include "kit/kit_test.h"
#include "lib/fortran_format.h"
#include "lib/graph_frame.h"
#include "sounding/record_shape.h"
#include "tests/graphics/log_panel.h"

namespace {

using namespace qv;

using qv::testing::linear_axis;
using qv::testing::log_panel;

// Kit position of a page point.
integer KX(real x) { return integer(std::lround(x * 1000.0f)); }
integer KY(real y) { return integer(std::lround(10000.0f - y * 1250.0f)); }

// Data panel 1 at (1, 4): abscissa 0.1 .. 1000 across 4 units, values 1 .. 1000 up 3
// units; data panel 2 at (1, 1) below it, values 1 .. 100.
struct Points : ::testing::Test {
    SOUNDING S;
    GNFRAME2 DF;
    void SetUp() override {
        VIEW.reset();
        DF(1) = log_panel(1, 4, -1, 4, 0, 3);
        DF(2) = log_panel(1, 1, -1, 4, 0, 2);
    }
    void TearDown() override { VIEW.reset(); }
    // NPTS points with NCOMP components; abscissae in TIME(:,1..3).
    void data(const fstr<20>& type, integer npts, integer ncomp, integer npanel) {
        S.STYPE = type;
        S.NPANEL = npanel;
        ASSERT_TRUE(DATARESIZE(S, npts, 3, ncomp, false));
        S.TIME.fill(1.0f);
        S.VOLTS.fill(1.0f);
    }
    // NSWEEP sweeps (their ends in NSET) of a 100 m square loop of one turn at
    // 1 A, the receiver at its centre.
    void loop(integer nsweep) {
        ASSERT_TRUE(SWEEPRESIZE(S, nsweep));
        S.AMPS.fill(1.0f);
        S.LOOPX = S.LOOPY = 100;
        S.COILX = S.COILY = 0;
    }
    // Page position of a value on a panel of one unit per decade.
    static real at(real v, real org, integer iexp) { return org + std::log10(v) - real(iexp); }
    void hit(real x, real y, integer& p, integer& c) { TESTPOINT1D(KX(x), KY(y), S, DF, p, c); }
};

TEST_F(Points, NearestPointWithinReach) {
    data(TYPENAMES::WENNER, 3, 1, 1);
    for (integer i = 1; i <= 3; ++i) {
        S.TIME(i, 1) = std::pow(10.0f, real(i - 1));  // 1, 10, 100
        S.VOLTS(i, 1) = 10.0f * real(i);              // 10, 20, 30
    }
    S.LMASK(2, 1) = true;  // masked points are found like the others
    const real x2 = at(10, 1, -1), y2 = at(20, 4, 0);
    integer p = -1, c = -1;
    kit::KitCursor(0);
    hit(x2, y2, p, c);
    EXPECT_EQ(p, 2);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(kit::KitCursorShape(), 3);
    // Just inside and just outside the reach of 0.1 page units.
    hit(x2 + 0.099f, y2, p, c);
    EXPECT_EQ(p, 2);
    hit(x2 + 0.101f, y2, p, c);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(kit::KitCursorShape(), 0);
    // Between two points within reach of both, the nearer wins, not the first.
    S.TIME(3, 1) = 10.0f * std::pow(10.0f, 0.12f);
    S.VOLTS(3, 1) = 20.0f;
    hit(x2 + 0.07f, y2, p, c);
    EXPECT_EQ(p, 3);

    // No points: nothing, and the cursor stays as it is.
    S.NPTS = 0;
    kit::KitCursor(7);
    hit(x2, y2, p, c);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(kit::KitCursorShape(), 7);
}

// With two panels the second component is measured on the lower panel; a tie
// between components goes to component 1.
TEST_F(Points, ComponentsOnTheirPanels) {
    data(TYPENAMES::SCHLUMBERGER, 1, 2, 2);
    S.TIME(1, 1) = 10;
    S.VOLTS(1, 1) = 100;  // upper panel: y = 6
    S.VOLTS(1, 2) = 10;   // lower panel: y = 2
    integer p = 0, c = 0;
    const real x = at(10, 1, -1);
    hit(x, 2.0f, p, c);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(c, 2);
    hit(x, 6.0f, p, c);
    EXPECT_EQ(c, 1);
    // One panel: both components on panel 1; at the same place, component 1.
    S.NPANEL = 1;
    S.VOLTS(1, 2) = 100;
    hit(x, 6.0f, p, c);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(c, 1);
}

TEST_F(Points, AbscissaByKind) {
    integer p = 0, c = 0;
    // MaxMin varied by coil spacing: the abscissa is the spacing.
    data(TYPENAMES::HORIZCOPLANAR, 2, 2, 1);
    S.ISNDVAR = 2;
    S.TIME(1, 1) = 1000;  // frequency, far right
    S.TIME(1, 2) = 1;     // spacing
    S.VOLTS(1, 1) = 10;
    hit(at(1, 1, -1), at(10, 4, 0), p, c);
    EXPECT_EQ(p, 1);
    S.ISNDVAR = 1;
    hit(at(1, 1, -1), at(10, 4, 0), p, c);
    EXPECT_EQ(p, 0);

    // EM conductivity: each dipole at its effective depth.
    data(TYPENAMES::EMCONDUCTIVITY, 1, 2, 1);
    S.TIME(1, 2) = 10;  // spacing
    S.TIME(1, 3) = 0;   // on the ground
    S.VOLTS(1, 1) = 10;
    S.VOLTS(1, 2) = 100;
    // Horizontal dipole: (1 - c^2) SP / (4c), c = 0.367879; vertical dipole: SP sqrt((1 - 0.135335) / 0.54134).
    const real hmd = real((1 - 0.367879 * 0.367879) * 10 / (4 * 0.367879));
    const real vmd = real(10 * std::sqrt((1 - 0.1353350) / 0.5413398));
    hit(at(hmd, 1, -1), at(10, 4, 0), p, c);
    EXPECT_EQ(c, 1);
    hit(at(vmd, 1, -1), at(100, 4, 0), p, c);
    EXPECT_EQ(c, 2);
    hit(at(vmd, 1, -1), at(10, 4, 0), p, c);  // component 1's value at component 2's depth
    EXPECT_EQ(p, 0);
}

// Late-time apparent resistivity under the centre of a 100 m square loop of
// one turn at 1 A of the voltage V (nV/(A m^2)) at T ms: from
// V = L^2 M mu0^2.5 / (20 pi^1.5) rho^-1.5 t^-2.5.
real late_time_rho(double V, double T) {
    const double mu0 = 4e-7 * M_PI, t = T * 1e-3;
    return real(mu0 / t * std::pow(1e4 * mu0 / (20 * std::pow(M_PI, 1.5) * V * 1e-9 * t), 2.0 / 3.0));
}

// Loop TEM data are searched as drawn: apparent resistivities, or the stored
// voltages in the voltage view.
TEST_F(Points, TemResistivityOrVoltage) {
    data(TYPENAMES::CENTRALLOOP, 1, 1, 1);
    S.TIME(1, 1) = 1;
    S.VOLTS(1, 1) = 100;
    loop(1);
    S.NSET(1) = 1;
    const real rho = late_time_rho(100, 1);
    integer p = -1, c = -1;
    hit(at(1, 1, -1), at(rho, 4, 0), p, c);
    EXPECT_EQ(p, 1);
    VIEW.LVOLTVIEW = true;
    hit(at(1, 1, -1), at(rho, 4, 0), p, c);
    EXPECT_EQ(p, 0);
    hit(at(1, 1, -1), at(100, 4, 0), p, c);
    EXPECT_EQ(p, 1);
}

// ---- Point values ------------------------------------------------------------------

std::string rtrim(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

TEST_F(Points, ValuesOfAPointByKind) {
    auto line = [&](integer i, integer c) { return rtrim(POINTLINE(i, c, S)); };

    data(TYPENAMES::VERTCOPLANAR, 3, 2, 1);
    S.TIME(3, 1) = 3520;
    S.TIME(3, 2) = 100;
    S.TIME(3, 3) = 1.5f;
    S.VOLTS(3, 1) = 12.3f;
    S.VOLTS(3, 2) = -4.5f;
    EXPECT_EQ(line(3, 2), "Point:    3 Freq:    3520.0 Spacing:   100.0 Height:     1.5 Quad:   -4.5");
    EXPECT_EQ(line(3, 1), "Point:    3 Freq:    3520.0 Spacing:   100.0 Height:     1.5 In-Phase:   12.3");

    data(TYPENAMES::EMCONDUCTIVITY, 1, 2, 1);
    S.TIME(1, 1) = 9800;
    S.TIME(1, 2) = 3.66f;
    S.VOLTS(1, 1) = 7;
    S.VOLTS(1, 2) = 25;
    EXPECT_EQ(line(1, 2), "Point:    1 Freq:    9800.0 Spacing:     3.7 Height:     1.0 VMD:   25.0");
    EXPECT_EQ(line(1, 1), "Point:    1 Freq:    9800.0 Spacing:     3.7 Height:     1.0 HMD:    7.0");

    // Resistivity with IP shows both values whichever was hit; one abscissa
    // column has no MN.
    data(TYPENAMES::SCHLUMBERGER, 2, 2, 2);
    S.M.NPROP = 2;
    S.NCOL = 1;
    S.TIME(2, 1) = 15;
    S.VOLTS(2, 1) = 123456.7f;  // too wide for its field
    S.VOLTS(2, 2) = 8.5f;
    EXPECT_EQ(line(2, 2), "Point:    2 AB/2:    15.0 Rho-A: ******** IP:     8.50");
    S.NCOL = 2;
    S.TIME(2, 2) = 2;
    S.VOLTS(2, 1) = 74.4f;
    EXPECT_EQ(line(2, 1), "Point:    2 AB/2:    15.0 MN:     2.0 Rho-A:    74.40 IP:     8.50");
    EXPECT_EQ(line(2, 2), line(2, 1));
    S.M.NPROP = 1;
    EXPECT_EQ(line(2, 1), "Point:    2 AB/2:    15.0 MN:     2.0 Rho-A:    74.40");

    data(TYPENAMES::DIPOLEDIPOLE, 1, 2, 2);
    S.M.NPROP = 2;
    S.TIME(1, 1) = 3;
    S.VOLTS(1, 1) = 81.9f;
    S.VOLTS(1, 2) = 12;
    EXPECT_EQ(line(1, 1), "Point:    1 Spacing:     3.0 Rho-A:    81.90 IP:    12.00");
    S.M.NPROP = 1;
    const std::string dd = POINTLINE(1, 1, S);
    EXPECT_EQ(dd.size(), 120u);
    EXPECT_EQ(rtrim(dd), "Point:    1 Spacing:     3.0 Rho-A:    81.90");

    data(TYPENAMES::MAGNETOTELLURIC, 1, 2, 2);
    S.TIME(1, 1) = 0.5f;
    S.VOLTS(1, 1) = 250;
    S.VOLTS(1, 2) = 47.25f;
    EXPECT_EQ(line(1, 2), "Point:    1 Frequency:     0.5 Rho-A:   250.00 Phase:    47.25");

    // Two sweeps of 20 points.
    data(TYPENAMES::FIXEDLOOP, 40, 1, 1);
    loop(2);
    S.NSET(1) = 20;
    S.NSET(2) = 40;
    S.TIME(20, 1) = 1.25f;
    S.VOLTS(20, 1) = 1234.5f;
    VIEW.LVOLTVIEW = true;
    EXPECT_EQ(line(20, 1), "Point:   20 Time:  1.2500000 nV/A-m**2:      1234.50 Sweep:    1");
    EXPECT_EQ(line(21, 1), "Point:   21 Time:  1.0000000 nV/A-m**2:         1.00 Sweep:    2");
    VIEW.LVOLTVIEW = false;
    EXPECT_EQ(line(20, 1), "Point:   20 Time:  1.2500000 nV/A-m**2:      1234.50 Rho-A: " +
                               fmt_f(late_time_rho(1234.5, 1.25), 8, 2) + " Sweep:    1");
    EXPECT_EQ(POINTLINE(20, 1, S).size(), 120u);

    // No point, or one outside the sounding: nothing.
    for (auto [i, c] : {std::pair{0, 1}, {41, 1}, {1, 2}, {-3, 1}}) EXPECT_EQ(POINTLINE(i, c, S), "") << i << c;
}

TEST_F(Points, PointValuesInAnInformationBox) {
    data(TYPENAMES::WENNER, 1, 1, 1);
    S.TIME(1, 1) = 40;
    S.VOLTS(1, 1) = 81.9f;
    kit::KitCursor(3);
    kit::test::answerMessageBox(1);
    SHOWPOINT1D(1, 1, S);
    ASSERT_EQ(kit::test::prompts().size(), 1u);
    EXPECT_EQ(kit::test::prompts()[0].caption, "Tessaron Library Message");
    EXPECT_EQ(kit::test::prompts()[0].text.substr(0, 44), "Point:    1 Spacing:    40.0 Rho-A:    81.90");
    EXPECT_EQ(kit::KitCursorShape(), 0);
    SHOWPOINT1D(0, 0, S);  // no hit: no box
    EXPECT_EQ(kit::test::prompts().size(), 1u);
}

// ---- Cursor read-out -------------------------------------------------------------

// Data panel 1 at (1, 4) over 1 .. 1000 by 1 .. 1000; model panel 1 at (6, 7)
// over 1 .. 100 ohm-m and depths 1 .. 1000 downwards; model panel 2 at
// (8.5, 7) over IP 0 .. 20 (half a unit per 10); data panel 2 at (1, 1) with a linear axis 0 .. 90.
struct Readout : Points {
    GNFRAME2 MF;
    void SetUp() override {
        Points::SetUp();
        kit::WindowStyle style;
        style.width = 600;
        style.height = 400;
        kit::WindowOpen(style);
        kit::KitStatusBarParts({1200, 1200, 1500, 2000, 1500, 1200, 1200});
        DF(1) = log_panel(1, 4, 0, 3, 0, 3);
        DF(2) = log_panel(1, 1, 0, 3, 0, 2);
        linear_axis(DF(2), false, 0, 45, 2);
        MF(1) = log_panel(6, 7, 0, 2, 0, 3, -1);
        MF(2) = log_panel(8.5f, 7, 0, 3, 0, 3, -1);
        MF(2).XLEN = 0.5f;
        linear_axis(MF(2), true, 0, 10, 2);
        data(TYPENAMES::SCHLUMBERGER, 1, 1, 1);
        S.M.NPROP = 1;
    }
    void TearDown() override {
        kit::WindowClose();
        Points::TearDown();
    }
    std::pair<std::string, std::string> at(real x, real y) {
        SOUNDODOM(x, y, S, DF, MF);
        return {kit::test::statusBarText(6), kit::test::statusBarText(7)};
    }
    static std::string field(const std::string& s) { return s + std::string(20 - s.size(), ' '); }
};

// Each value is read out in the unit its axis shows: the sounding's length
// and resistivity units, the TEM time in milliseconds, the TEM voltage in
// its label. (Times had read as "mS", millisiemens, and resistivities as
// "o-m", which no axis or dialog of the program writes.)
TEST_F(Readout, PartsSixAndSevenByPanelAndKind) {
    struct Case {
        const char* what;
        fstr<20> type;
        integer nprop, npanel;
        bool voltview;
        real x, y;
        std::string six, seven;
        bool feet = false;  // lengths in feet, resistivities in ohm-feet
    };
    const Case cases[] = {
        {"Schlumberger data", TYPENAMES::SCHLUMBERGER, 1, 1, false, 2, 6, "   10.00m", "100.000 ohm-m"},
        {"Schlumberger data in feet", TYPENAMES::SCHLUMBERGER, 1, 1, false, 2, 6, "   10.00ft", "100.000 ohm-ft",
         true},
        {"Wenner data", TYPENAMES::WENNER, 1, 1, false, 3.5f, 4.5f, "  316.23m", "3.162 ohm-m"},
        {"model panel", TYPENAMES::SCHLUMBERGER, 1, 1, false, 7, 6, "10.00 ohm-m", "10.0 m"},
        {"model panel in feet", TYPENAMES::SCHLUMBERGER, 1, 1, false, 7, 6, "10.00 ohm-ft", "10.0 ft", true},
        {"IP model panel", TYPENAMES::SCHLUMBERGER, 2, 2, false, 8.75f, 5, "5.00 ip", "100.0 m"},
        {"no IP panel without IP", TYPENAMES::SCHLUMBERGER, 1, 2, false, 8.75f, 5, "", ""},
        {"IP data panel", TYPENAMES::SCHLUMBERGER, 2, 2, false, 2, 2, "10.0 m", "45.00 ip"},
        {"IP data panel in feet", TYPENAMES::SCHLUMBERGER, 2, 2, false, 2, 2, "10.0 ft", "45.00 ip", true},
        {"no lower panel with one", TYPENAMES::SCHLUMBERGER, 2, 1, false, 2, 2, "", ""},
        {"MT data", TYPENAMES::MAGNETOTELLURIC, 1, 2, false, 2, 6, "10.0000 Hz", "100.000 ohm-m"},
        {"MT phase", TYPENAMES::MAGNETOTELLURIC, 1, 2, false, 2, 1.5f, "10.0000 Hz", "22.50 deg"},
        {"TEM resistivity", TYPENAMES::CENTRALLOOP, 1, 1, false, 2, 6, "10.00000 ms", "100.000 ohm-m"},
        {"TEM voltage", TYPENAMES::CENTRALLOOP, 1, 1, true, 2, 6, "10.00000 ms", "100.0 uV/Amp"},
        {"EM conductivity", TYPENAMES::EMCONDUCTIVITY, 1, 1, false, 2, 6, "10.00 m", "100.000 mS/m"},
        {"EM conductivity model", TYPENAMES::EMCONDUCTIVITY, 1, 1, false, 7, 6, "10.00 mS/m", "10.0 m"},
        {"MaxMin frequency", TYPENAMES::VERTCOAXIAL, 1, 1, false, 2, 6, "10.0 Hz", "100.0 %"},
        {"margin", TYPENAMES::SCHLUMBERGER, 1, 1, false, 0.5f, 7.9f, "", ""},
        {"between the panels", TYPENAMES::SCHLUMBERGER, 2, 2, false, 5, 5, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S.STYPE = c.type;
        S.M.NPROP = c.nprop;
        S.NPANEL = c.npanel;
        S.ISNDVAR = 1;
        S.LUNIT = c.feet ? UNITLABELS::FEET : UNITLABELS::METERS;
        S.RUNIT = c.feet ? UNITLABELS::OHMFEET : UNITLABELS::OHMM;
        S.VUNIT = UNITLABELS::USFUVAMP;
        VIEW.LVOLTVIEW = c.voltview;
        const auto [six, seven] = at(c.x, c.y);
        EXPECT_EQ(six, field(c.six));
        EXPECT_EQ(seven, field(c.seven));
    }
}

// Where a data panel widened for the model overlaps a model panel, the data
// panel is read.
TEST_F(Readout, TheDataPanelWinsWhereItOverlapsTheModel) {
    DF(1) = log_panel(1, 4, -3, 6, 0, 3);  // reaches x = 7
    const auto [six, seven] = at(6.5f, 6);
    EXPECT_EQ(six, field("  316.23m"));
    EXPECT_EQ(seven, field("100.000 ohm-m"));
}

}  // namespace
