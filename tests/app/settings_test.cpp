// The settings file: what is written, how it reads back, and how damaged or
// hand-edited files are read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/settings.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_test.h"
#include "kitbase/kit_files.h"
#include "tests/kit/temp_folder.h"

namespace {

using namespace qv;
namespace fs = std::filesystem;

std::string file_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Settings reset, with the program's folder and the configuration folder in a
// fresh temporary folder.
struct Settings : ::testing::Test {
    TempFolder tmp;
    fs::path program, config;

    void SetUp() override {
        RESET_SETTINGS();
        program = tmp.path / "bin";
        config = tmp.path / "config";
        fs::create_directories(program);
        SETTINGSPLACE.PROGRAMDIR = program.string();
        SETTINGSPLACE.CONFIGDIR = config.string();
    }
    void TearDown() override { RESET_SETTINGS(); }

    void write_ini(const std::string& text) { std::ofstream(program / "QVSN.INI", std::ios::binary) << text; }
    std::string read_back() {
        std::string last("unchanged");
        INIIN(last);
        return last;
    }
};

// The whole file as written from the initial settings with known window
// places: every section, key, width and separator line.
TEST_F(Settings, WritesEverySectionKeyAndFormat) {
    MODDLGPOS = {1382, -1};
    WINGEOM.MAIN = {96, -1, 1152, 648, 1};
    WINGEOM.WELLLOG = {-1, -1, 1152, 648, 1};
    fs::create_directories(tmp.path / "data");
    kit::IOsDirChange((tmp.path / "data").string());
    LASTDIR("Line 4");

    const std::string expected =
        "[Directories]\n"
        "LastDir=" + (tmp.path / "data").string() + "\n"
        " \n"
        "[Windows]\n"
        "Dialog X= 1382\nDialog Y=   -1\nWindow X=   96\nWindow Y=   -1\nWindow W= 1152\nWindow H=  648\n"
        "Window State=    1\nWellLog X=   -1\nWellLog Y=   -1\nWellLog W= 1152\nWellLog H=  648\nWellLog State=    1\n"
        " \n"
        "[Data Input]\n"
        "Spacing Column=    2\nResistivity Column=    3\nMN Column=    3\nCurrent Column=    6\n"
        "First Row=    0\nLast Row=    0\nDistance Column=    3\nModel Resist Column=    2\n"
        "Frequency Column=    1\nIn-Phase Column=    2\nQuadrature Column=    4\nWell Depth Column=    1\n"
        "Well Resist Column=    3\nLX1000=F\nRho Error Column=    4\nPhase Error Column=    6\n"
        "IP Data Column=    4\nTime Column=    2\nVoltage Column=    3\nSpace Column=    3\nHeight Column=    4\n"
        " \n"
        "[Files]\n"
        "Last File=Line 4                  \n"
        " \n"
        "[Flags]\n"
        "LZOOM=F\nLEQUIV=T\nLAYERED=T\nLSMOOTH=F\nLMODONDAT=F\nLGRIDJD=F\nLGRIDND=F\nLGRIDJM=F\nLGRIDNM=F\n"
        "LPGRAPH=T\nLPDATA=T\nLPMODEL=T\nLPBOUND=T\nLPRESOLV=T\nLPMODELS=T\nLPBOUNDS=F\nLPRESOLVS=F\nLPWORK=F\n"
        "LBOSTICK=F\nLNIBLETT=F\nLREDLINE=F\nLGRIDJL=F\nLGRIDNL=F\nLGRIDJC=F\nLGRIDNC=F\n"
        " \n"
        "[Graphs]\n"
        "CLRES=Apparent Resistivity (ohm-m)            \n"
        "CLSPACE=Spacing (m)                             \n"
        "CLRESM=Resistivity (ohm-m)                     \n"
        "CLDEPT=Depth (m)                               \n"
        "CLTIME=Time (ms)                               \n"
        "CLPER=Period (sec)                            \n"
        "CLFREQ=Frequency (Hz)                          \n"
        "CLVOLT=Received Voltage (nv/A-m**2)            \n"
        "CLPHAS=Phase (deg)                             \n"
        "CLINQD=In-Phase & Quadrature (%)               \n"
        "CLHITE=Height (m)                              \n"
        "CLPFE=IP Effect                               \n"
        "CLPFEM=IP Effect                               \n"
        "CLNSPC=n-Spacing                               \n"
        "HICNAME=    0.2700\nHIDATV=    0.1500\nHIDATH=    0.1500\nHIMODV=    0.1800\nHIMODH=    0.1800\n"
        "OFFDATV=    0.0000\nOFFDATH=    0.0000\nOFFMODV=    0.0000\nOFFMODH=    0.0000\nOFFDATP=    0.0000\n"
        "Line Width=    2\n"
        " \n"
        "[Font]\n"
        "IFont=  103\nIStyle=    1\nFWidth=   2.2000E-02\nFHeight=   4.0000E-02\n";
    EXPECT_EQ(file_text(program / "QVSN.INI"), expected);
    // The new file took the old one's place: no side file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(program), fs::directory_iterator()), 1);
}

// Every setting changed from its initial value comes back after a restart,
// and the folder current at exit becomes current again however long its name.
TEST_F(Settings, EverySettingSurvivesARestart) {
    const fs::path deep = tmp.path / std::string(60, 'd') / std::string(60, 'e');
    fs::create_directories(deep);
    kit::IOsDirChange(deep.string());

    MODDLGPOS = {11, 12};
    WINGEOM.MAIN = {13, 14, 15, 16, 2};
    WINGEOM.WELLLOG = {17, 18, 19, 20, 0};
    FLATCOLUMNS& F = FLATCOLS;
    integer v = 21;
    for (integer* p : {&F.SPACING, &F.RESISTIVITY, &F.MN, &F.CURRENT, &F.FIRSTROW, &F.LASTROW, &F.DISTANCE,
                       &F.MODELRESIST, &F.FREQUENCY, &F.INPHASE, &F.QUADRATURE, &F.WELLDEPTH, &F.WELLRESIST,
                       &F.RHOERROR, &F.PHASEERROR, &F.IPDATA, &F.TIME, &F.VOLTAGE, &F.SPACE, &F.HEIGHT})
        *p = v++;
    F.FIRSTROW = -7;
    F.LX1000 = true;
    for (logical* l : {&VIEW.LZOOM, &VIEW.LEQUIV, &VIEW.LAYERED, &VIEW.LSMOOTH, &VIEW.LMODONDAT, &VIEW.LGRIDJD,
                       &VIEW.LGRIDND, &VIEW.LGRIDJM, &VIEW.LGRIDNM, &VIEW.LBOSTICK, &VIEW.LNIBLETT, &VIEW.LREDLINE,
                       &VIEW.LGRIDJL, &VIEW.LGRIDNL, &VIEW.LGRIDJC, &VIEW.LGRIDNC, &PRINTSEL.LPGRAPH,
                       &PRINTSEL.LPDATA, &PRINTSEL.LPMODEL, &PRINTSEL.LPBOUND, &PRINTSEL.LPRESOLV,
                       &PRINTSEL.LPMODELS, &PRINTSEL.LPBOUNDS, &PRINTSEL.LPRESOLVS, &PRINTSEL.LPWORK})
        *l = !*l;
    for (integer i = 1; i <= AXISCAPTIONS::N; ++i) AXIS_CAPTIONS(i) = "  Caption " + std::to_string(i) + " [Windows]";
    PLOTSET = {0.31f, 0.12f, 0.13f, 0.21f, 0.22f, -0.5f, 0.25f, 1.5f, -2.25f, 0.75f, 3};
    PRINTFONT = {101, 3, 0.0125f, 0.0375f};
    const VIEWFLAGS view = VIEW;
    const PRINTSELECTION print = PRINTSEL;
    const FLATCOLUMNS cols = FLATCOLS;
    const AXISCAPTIONS captions = AXIS_CAPTIONS;
    LASTDIR("Site 12 (repeat) 2024");

    RESET_SETTINGS();
    SETTINGSPLACE.PROGRAMDIR = program.string();
    kit::IOsDirChange(tmp.path.string());
    EXPECT_EQ(read_back(), "Site 12 (repeat) 2024");
    EXPECT_EQ(fs::path(kit::IOsDirName()), deep);

    EXPECT_EQ(MODDLGPOS.X, 11);
    EXPECT_EQ(MODDLGPOS.Y, 12);
    const WINDOWPLACE m = WINGEOM.MAIN, w = WINGEOM.WELLLOG;
    EXPECT_EQ((std::array{m.X, m.Y, m.W, m.H, m.STATE}), (std::array{13, 14, 15, 16, 2}));
    EXPECT_EQ((std::array{w.X, w.Y, w.W, w.H, w.STATE}), (std::array{17, 18, 19, 20, 0}));
    EXPECT_EQ(0, std::memcmp(&FLATCOLS, &cols, sizeof cols));
    EXPECT_EQ(0, std::memcmp(&PRINTSEL, &print, sizeof print));
    // The three well-log view flags and the run-only ones have no key.
    EXPECT_EQ(0, std::memcmp(&VIEW, &view, sizeof view));
    // Captions with no key keep their initial text; the others come back with
    // their blanks and whatever text they hold.
    for (integer i = 1; i <= AXISCAPTIONS::N; ++i) {
        const bool keyed = i != 1 && i != 2 && i != 3 && i != 5 && i != 6;
        EXPECT_EQ(AXIS_CAPTIONS(i), keyed ? captions(i) : AXISCAPTIONS()(i)) << "caption " << i;
    }
    EXPECT_FLOAT_EQ(PLOTSET.HICNAME, 0.31f);
    EXPECT_FLOAT_EQ(PLOTSET.OFFMODH, -2.25f);
    EXPECT_FLOAT_EQ(PLOTSET.OFFDATP, 0.75f);
    EXPECT_EQ(PLOTSET.LINEWIDTH, 3);
    EXPECT_EQ(PRINTFONT.IFONT, 101);
    EXPECT_EQ(PRINTFONT.ISTYLE, 3);
    EXPECT_FLOAT_EQ(PRINTFONT.FWIDTH, 0.0125f);
    EXPECT_FLOAT_EQ(PRINTFONT.FHEIGHT, 0.0375f);
}

// A value too wide for its field (I5, F10.4) is written whole, not as
// asterisks that read back as no value: it comes back as it was (a negative
// one of ten digits too, eleven characters), and the file written again is
// the same. So does a last file of more than 24 characters whose name ends in
// blanks (which reading drops).
TEST_F(Settings, ValuesTooWideForTheirFieldsAreWrittenWhole) {
    MODDLGPOS.X = 123456;
    MODDLGPOS.Y = -1500000000;
    WINGEOM.MAIN.Y = -10000;
    WINGEOM.WELLLOG.X = -2147483647 - 1;
    FLATCOLS.SPACING = 2147483647;
    PLOTSET.LINEWIDTH = -99999;
    PLOTSET.HICNAME = 123456.7f;
    PLOTSET.OFFDATV = -12345.25f;
    PLOTSET.HIMODH = 3.0e20f;
    PLOTSET.OFFMODV = -1.0e-3f;  // fits: written as before
    const std::string last = "A name of more than 24 characters  ";
    LASTDIR((tmp.path / (last + ".QVR")).string());
    const std::string once = file_text(program / "QVSN.INI");
    EXPECT_EQ(once.find("=*"), std::string::npos) << once;
    EXPECT_NE(once.find("OFFMODV=   -0.0010\n"), std::string::npos) << once;

    RESET_SETTINGS();
    SETTINGSPLACE.PROGRAMDIR = program.string();
    EXPECT_EQ(read_back(), "A name of more than 24 characters");
    EXPECT_EQ(MODDLGPOS.X, 123456);
    EXPECT_EQ(MODDLGPOS.Y, -1500000000);
    EXPECT_EQ(WINGEOM.MAIN.Y, -10000);
    EXPECT_EQ(WINGEOM.WELLLOG.X, -2147483647 - 1);
    EXPECT_EQ(FLATCOLS.SPACING, 2147483647);
    EXPECT_EQ(PLOTSET.LINEWIDTH, -99999);
    EXPECT_EQ(PLOTSET.HICNAME, 123456.7f);
    EXPECT_EQ(PLOTSET.OFFDATV, -12345.25f);
    EXPECT_EQ(PLOTSET.HIMODH, 3.0e20f);
    LASTDIR((tmp.path / "A name of more than 24 characters.QVR").string());
    EXPECT_EQ(file_text(program / "QVSN.INI"), once);
}

// A settings file the user made read-only is kept as it is, and the user is
// told so once, when the program ends.
TEST_F(Settings, AReadOnlyFileIsKeptAndSaidOnce) {
    write_ini("LSMOOTH=T\n");
    kit::test::failSave(kit::test::SaveStep::Permission, 1, "QVSN.INI");
    kit::test::answerMessageBox(kit::ExitOk);
    LASTDIR("x");
    EXPECT_EQ(file_text(program / "QVSN.INI"), "LSMOOTH=T\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(program), fs::directory_iterator()), 1);
    ASSERT_EQ(kit::test::prompts().size(), 1u);
    EXPECT_EQ(kit::test::prompts()[0].text,
              "CANNOT WRITE FILE: " + (program / "QVSN.INI").string() + "\r\nFILE IS READ-ONLY!");
}

TEST_F(Settings, WithoutAFileEverythingKeepsItsValue) {
    MODDLGPOS.X = 555;
    EXPECT_EQ(read_back(), "unchanged");
    EXPECT_EQ(MODDLGPOS.X, 555);
    EXPECT_TRUE(VIEW.LEQUIV);
}

TEST_F(Settings, AnEmptyFileBlanksTheLastFileOnly) {
    write_ini("");
    MODDLGPOS.X = 555;
    EXPECT_EQ(read_back(), "");
    EXPECT_EQ(MODDLGPOS.X, 555);
}

// Hand-edited and damaged files: each case is the file's text and what must
// hold after reading it.
TEST_F(Settings, DamagedAndHandEditedLines) {
    struct Case {
        const char* name;
        const char* text;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"positional window keys stop at the first key out of order",
         "[Windows]\nDialog X=  100\nWindow X=   20\n",
         [] {
             EXPECT_EQ(MODDLGPOS.X, 100);
             EXPECT_EQ(WINGEOM.MAIN.X, -1);
         }},
        {"a window key outside its section is ignored", "Window X=   20\n[Files]\nWindow W=  300\n",
         [] {
             EXPECT_EQ(WINGEOM.MAIN.X, -1);
             EXPECT_EQ(WINGEOM.MAIN.W, 0);
         }},
        {"a value that does not convert skips its line only",
         "LZOOM=Q\nLSMOOTH=T\nSpacing Column=*****\nMN Column=    9\nHICNAME=abc\nHIDATV=  0.5\n",
         [] {
             EXPECT_FALSE(VIEW.LZOOM);
             EXPECT_TRUE(VIEW.LSMOOTH);
             EXPECT_EQ(FLATCOLS.SPACING, 2);
             EXPECT_EQ(FLATCOLS.MN, 9);
             EXPECT_FLOAT_EQ(PLOTSET.HICNAME, 0.27f);
             EXPECT_FLOAT_EQ(PLOTSET.HIDATV, 0.5f);
         }},
        {"a bad value inside the window run keeps the run going",
         "[Windows]\nDialog X=abc\nDialog Y=   7\nWindow X=   8\n",
         [] {
             EXPECT_EQ(MODDLGPOS.X, 0);
             EXPECT_EQ(MODDLGPOS.Y, 7);
             EXPECT_EQ(WINGEOM.MAIN.X, 8);
         }},
        {"keys are case-sensitive and stand in column 1",
         "lzoom=T\n  LSMOOTH=T\nCLRES=Resistivity LZOOM=T\n",
         [] {
             EXPECT_FALSE(VIEW.LZOOM);
             EXPECT_FALSE(VIEW.LSMOOTH);
             EXPECT_EQ(AXIS_CAPTIONS(AXISCAPTIONS::CLRES).trimmed(), "Resistivity LZOOM=T");
         }},
        {"a caption naming a section is a caption", "CLDEPT=Depth [Windows]\nWindow X=   20\n",
         [] {
             EXPECT_EQ(AXIS_CAPTIONS(AXISCAPTIONS::CLDEPT).trimmed(), "Depth [Windows]");
             EXPECT_EQ(WINGEOM.MAIN.X, -1);
         }},
        {"empty values read as zero", "Dialog X=\nHICNAME=\nLX1000=\n",
         [] {
             EXPECT_FLOAT_EQ(PLOTSET.HICNAME, 0.0f);
             EXPECT_FALSE(FLATCOLS.LX1000);
         }},
        {"only the first ten characters of an integer word count", "MN Column=1234567890123\n",
         [] { EXPECT_EQ(FLATCOLS.MN, 1234567890); }},
        {"and ten beside its sign", "MN Column=-1234567890123\nLast Row=+0000000012345\n",
         [] {
             EXPECT_EQ(FLATCOLS.MN, -1234567890);
             EXPECT_EQ(FLATCOLS.LASTROW, 12);
         }},
        {"the later of two lines wins", "LSMOOTH=T\nLSMOOTH=F\n[Windows]\nDialog X=    1\n[Windows]\nDialog X=    2\n",
         [] {
             EXPECT_FALSE(VIEW.LSMOOTH);
             EXPECT_EQ(MODDLGPOS.X, 2);
         }},
        {"lines ending in carriage return and line feed", "LSMOOTH=T\r\nLast File=Quarry\r\nHIMODV=  0.25\r\n",
         [] {
             EXPECT_TRUE(VIEW.LSMOOTH);
             EXPECT_FLOAT_EQ(PLOTSET.HIMODV, 0.25f);
         }},
        {"a text height that is not a number is refused", "HIMODH=NaN\nHIMODV=inf\n",
         [] {
             EXPECT_FLOAT_EQ(PLOTSET.HIMODH, 0.18f);
             EXPECT_FLOAT_EQ(PLOTSET.HIMODV, 0.18f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RESET_SETTINGS();
        SETTINGSPLACE.PROGRAMDIR = program.string();
        write_ini(c.text);
        read_back();
        c.check();
    }
}

TEST_F(Settings, ALineTooLongForAnySettingIsPassedOver) {
    // A caption line of 2 MB (a damaged file) is neither held nor read; the
    // keys around it are, with lines ended by a lone carriage return too.
    const std::string before(AXIS_CAPTIONS(AXISCAPTIONS::CLRES).view());
    write_ini("LSMOOTH=T\rCLRES=" + std::string(2'000'000, 'x') + "\nLZOOM=T\r\nHIMODV=  0.25\n");
    read_back();
    EXPECT_TRUE(VIEW.LSMOOTH);
    EXPECT_TRUE(VIEW.LZOOM);
    EXPECT_FLOAT_EQ(PLOTSET.HIMODV, 0.25f);
    EXPECT_EQ(std::string(AXIS_CAPTIONS(AXISCAPTIONS::CLRES).view()), before);
}

// The last file is named byte for byte, however long and in whatever
// letters: what is written reads back, and the file is looked for in its own
// folder, not in the one a file selector left current.
TEST_F(Settings, TheLastFileComesBackByteForByteFromItsOwnFolder) {
    write_ini("Last File=  Two blanks first and longer than twenty-four  \n");
    EXPECT_EQ(read_back(), "  Two blanks first and longer than twenty-four");

    const fs::path site = tmp.path / "M\xc3\xbcller site", other = tmp.path / "other";
    fs::create_directories(site);
    fs::create_directories(other);
    kit::IOsDirChange(other.string());
    const std::string name = "M\xc3\xbcller Stra\xc3\x9f" "e 4, Feld \xe2\x84\x96 12 (Wiederholung)";
    LASTDIR((site / (name + ".QVR")).string());
    EXPECT_NE(file_text(program / "QVSN.INI").find("LastDir=" + site.string() + "\n"), std::string::npos);
    RESET_SETTINGS();
    SETTINGSPLACE.PROGRAMDIR = program.string();
    EXPECT_EQ(read_back(), name);
    EXPECT_EQ(fs::path(kit::IOsDirName()), site);
}

TEST_F(Settings, AFolderThatCannotBeEnteredLeavesTheCurrentOne) {
    const std::string here = kit::IOsDirName();
    write_ini("[Directories]\nLastDir=/no/such/folder/anywhere\nLSMOOTH=T\n");
    read_back();
    EXPECT_EQ(kit::IOsDirName(), here);
    EXPECT_TRUE(VIEW.LSMOOTH);
}

// A program folder that cannot be written to: the settings go to the user's
// configuration folder and are read from there at the next start; a file
// beside the program is still read when the configuration folder has none.
TEST_F(Settings, UnwritableProgramFolderUsesTheConfigurationFolder) {
    SETTINGSPLACE.PROGRAMDIR = (tmp.path / "no-such-program-folder").string();
    EXPECT_EQ(SETTINGSFILE(), (config / "QVSN.INI").string());
    VIEW.LSMOOTH = true;
    LASTDIR("Cfg");
    ASSERT_TRUE(fs::exists(config / "QVSN.INI"));
    RESET_SETTINGS();
    SETTINGSPLACE.PROGRAMDIR = (tmp.path / "no-such-program-folder").string();
    SETTINGSPLACE.CONFIGDIR = config.string();
    EXPECT_EQ(read_back(), "Cfg");
    EXPECT_TRUE(VIEW.LSMOOTH);

    // A writable program folder is the place; with no file there the one in
    // the configuration folder is read.
    RESET_SETTINGS();
    SETTINGSPLACE.PROGRAMDIR = program.string();
    SETTINGSPLACE.CONFIGDIR = config.string();
    EXPECT_EQ(SETTINGSFILE(), (program / "QVSN.INI").string());
    EXPECT_EQ(read_back(), "Cfg");
}

// The old file stays whole when the new one cannot be written, and the user
// is told; a side file left by an earlier failed exit does not end up in the
// new file.
TEST_F(Settings, TheOldFileStaysUntilTheNewOneIsComplete) {
    write_ini("LSMOOTH=T\n");
    kit::test::failSave(kit::test::SaveStep::Create);  // the side file cannot be made
    kit::test::answerMessageBox(kit::ExitOk);
    LASTDIR("x");
    EXPECT_EQ(file_text(program / "QVSN.INI"), "LSMOOTH=T\n");
    ASSERT_EQ(kit::test::prompts().size(), 1u);
    EXPECT_EQ(kit::test::prompts()[0].text, "CANNOT OPEN FILE: " + (program / "QVSN.INI").string());

    // The disk reports lost data only when the new file is closed.
    kit::test::clearPrompts();
    kit::test::failSave(kit::test::SaveStep::Close);
    kit::test::answerMessageBox(kit::ExitOk);
    LASTDIR("x");
    EXPECT_EQ(file_text(program / "QVSN.INI"), "LSMOOTH=T\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(program), fs::directory_iterator()), 1);
    ASSERT_EQ(kit::test::prompts().size(), 1u);
    EXPECT_EQ(kit::test::prompts()[0].text, "CANNOT WRITE FILE: " + (program / "QVSN.INI").string());

    // A side file left by an exit that was cut short (or one another
    // instance is writing) is not the new file's.
    std::ofstream(program / "QVSN.INW") << "LZOOM=T\nLast File=stale\n";
    LASTDIR("fresh");
    RESET_SETTINGS();
    SETTINGSPLACE.PROGRAMDIR = program.string();
    EXPECT_EQ(read_back(), "fresh");
    EXPECT_FALSE(VIEW.LZOOM);
    EXPECT_EQ(std::distance(fs::directory_iterator(program), fs::directory_iterator()), 2);
}

}  // namespace
