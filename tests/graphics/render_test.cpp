// The main window of every data kind drawn on a window canvas and saved as a
// picture beside the test program (graphics_<kind>.png) for a person to look
// at; the same page drawn to the printer (PDF) and into a DXF file.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "kit/draw_canvas.h"
#include "kit/kit_app.h"
#include "plot_fixture.h"
#include "soundings.h"

namespace qv::gt {
namespace {

namespace fs = std::filesystem;

fs::path output_dir() {
    const std::string me = kit::KitCommandArg(0);
    return me.empty() ? fs::current_path() : fs::absolute(fs::path(me)).parent_path();
}

// Number of pixels of the page colour RGB, to within a small tolerance.
int pixels_of(const QImage& img, QRgb rgb) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            n += std::abs(qRed(p) - qRed(rgb)) < 40 && std::abs(qGreen(p) - qGreen(rgb)) < 40 &&
                 std::abs(qBlue(p) - qBlue(rgb)) < 40;
        }
    return n;
}

// Pen colours of the plotter's palette, as drawn.
constexpr QRgb RED = qRgb(255, 0, 0), GREEN = qRgb(0, 255, 0), DARKCYAN = qRgb(0, 128, 128),
               OLIVE = qRgb(128, 128, 0), DARKMAGENTA = qRgb(128, 0, 128), BLUE = qRgb(0, 0, 255);

// Draws on a canvas of its own, then hands the screen device back to the fixture's recorder rec.
class Render : public Plot {
protected:
    // Rescales, redraws S and SM on a canvas and saves the picture.
    QImage draw(const std::string& name, SOUNDING& S, SOUNDING& SM) {
        kit::Canvas canvas(1000, 800);
        // The canvas must be the screen device before the rescales and refresh, or the page is
        // drawn somewhere else.
        kit::DrawScreenDevice(&canvas);
        DATARESCALE1D(S, SM, DF, MF);
        MODELRESCALE1D(S, SM, DF, MF);
        // Starting at -1 makes the check fail if REFRESH1D never sets the status.
        integer istat = -1;
        REFRESH1D(S, SM, DF, MF, istat);
        EXPECT_EQ(istat, 0);
        // The picture is copied out because the canvas is destroyed when draw returns.
        QImage img = canvas.image().copy();
        // Later drawing in the test, and the fixture itself, need rec back as the device rather
        // than the dead canvas.
        kit::DrawScreenDevice(&rec);
        const fs::path file = output_dir() / ("graphics_" + name + ".png");
        EXPECT_TRUE(img.save(QString::fromStdString(file.string()))) << file;
        return img;
    }
};

TEST_F(Render, DefaultSoundingInterpreted) {
    SOUNDING S, SM;
    interpret_default(S, SM);
    // Without synthetics and bounds, the curve and equivalent-model colours checked below would
    // have nothing to come from.
    ASSERT_TRUE(S.LSYNTH && S.LBOUNDS && SM.LSYNTH);
    VIEW.LSMOOTH = true;
    const QImage img = draw("default", S, SM);
    EXPECT_GT(pixels_of(img, RED), 3000) << "frames, numbers and captions";
    EXPECT_GT(pixels_of(img, OLIVE), 300) << "observed points and layered curve in the sweep pen";
    EXPECT_GT(pixels_of(img, DARKCYAN), 300) << "smooth model and its curve";
    EXPECT_GT(pixels_of(img, DARKMAGENTA), 300) << "equivalent models";
    EXPECT_GT(pixels_of(img, GREEN), 200) << "layered model";

    // The same soundings are drawn a second time with more view flags; this picture is only saved
    // for inspection.
    VIEW.LMODONDAT = true;
    VIEW.LGRIDJD = VIEW.LGRIDND = true;
    draw("default_model_on_data", S, SM);
}

TEST_F(Render, EveryDataKind) {
    struct Kind {
        const char* name;
        std::function<SOUNDING()> make;
        std::function<void()> view;
    };
    // Each entry gives the picture's name, a maker for its sounding and the view flags that kind
    // is drawn with.
    const Kind kinds[] = {
        {"dc_ip", dcip_sounding, [] { VIEW.LGRIDJD = true; }},
        {"maxmin", [] { return maxmin_sounding(1); }, [] {}},
        {"maxmin_spacing", [] { return maxmin_sounding(2); }, [] {}},
        {"emc", [] { return emc_sounding(1); }, [] { VIEW.LGRIDJD = VIEW.LGRIDND = true; }},
        {"mt", mt_sounding, [] { VIEW.LBOSTICK = VIEW.LNIBLETT = VIEW.LREDLINE = VIEW.LGRIDJD = true; }},
        {"tem_central", [] { return tem_sounding(TYPENAMES::CENTRALLOOP); }, [] {}},
        {"tem_coincident", [] { return tem_sounding(TYPENAMES::COINCIDENTLOOP); }, [] { VIEW.LGRIDJM = true; }},
        {"tem_fixed_voltage", [] { return tem_sounding(TYPENAMES::FIXEDLOOP); }, [] { VIEW.LVOLTVIEW = true; }},
        {"tem_new", new_tem_sounding, [] {}},
        {"dc_ip_wide", wide_ip_sounding, [] {}},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // The view is reset before each kind's flags are applied, so flags from an earlier kind do
        // not carry into this picture.
        RESET_VIEWSETTINGS();
        k.view();
        SOUNDING S = k.make(), SM;
        // SM takes S's data part and a one-property model, as start-up makes it.
        smooth_twin(SM, S);
        const QImage img = draw(k.name, S, SM);
        EXPECT_GT(pixels_of(img, RED), 2000);
    }
}

// ---- hard copy ---------------------------------------------------------------------------

std::string slurp(const fs::path& p) {
    // Binary mode keeps the file's bytes unchanged. A missing file yields an empty string, which
    // then fails the size check.
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class HardCopy : public Plot {
protected:
    void SetUp() override {
        Plot::SetUp();
        kit::DrawScreenDevice(nullptr);
        // A directory named with the process id keeps runs from sharing files.
        dir = fs::temp_directory_path() / ("qvsn_graphics_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        interpret_default(S, SM);
        VIEW.LSMOOTH = true;
        DATARESCALE1D(S, SM, DF, MF);
        MODELRESCALE1D(S, SM, DF, MF);
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
        Plot::TearDown();
    }
    // The page drawn on the hard-copy driver into FILE.
    void print_to(int driver, const fs::path& file) {
        // The driver and the file must be set before the refresh, and both kit calls after it must
        // run before the save result is read.
        kit::KitHardcopyDevice(1, driver);
        kit::KitHardcopy(file.string());
        integer istat = -1;
        REFRESH1D(S, SM, DF, MF, istat);
        EXPECT_EQ(istat, 0);
        kit::KitHardcopy("S");
        kit::KitGraphicsInit("C");
        EXPECT_EQ(kit::DrawHardcopyResult(), kit::SaveResult::Saved);
    }
    fs::path dir;
    SOUNDING S, SM;
};

TEST_F(HardCopy, PrinterPageAsPdf) {
    const fs::path pdf = dir / "page.pdf";
    print_to(kit::HardcopyPrinter, pdf);
    const std::string body = slurp(pdf);
    ASSERT_GT(body.size(), 2000u);
    // A PDF file starts with the five bytes "%PDF-".
    EXPECT_EQ(body.substr(0, 5), "%PDF-");
}

TEST_F(HardCopy, DxfFileCarriesTheTextsAndLines) {
    const fs::path dxf = dir / "page.dxf";
    print_to(kit::HardcopyDxf, dxf);
    const std::string body = slurp(dxf);
    for (const char* t : {"Default Data", "Apparent Resistivity (ohm-m)", "Spacing (m)", "Depth (m)",
                          "Resistivity (ohm-m)"})
        EXPECT_NE(body.find(t), std::string::npos) << t;
    // "LINE" is the DXF entity for line segments, and "EOF" ends a DXF file.
    EXPECT_NE(body.find("LINE"), std::string::npos);
    EXPECT_NE(body.find("EOF"), std::string::npos);
}

}  // namespace
}  // namespace qv::gt
