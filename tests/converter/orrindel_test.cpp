/*
 * Tests ORRINDEL, the interactive converter. Its file dialogs and message boxes are answered in
 * advance through kit::test, and it converts each picked database into .QVR files beside it. run()
 * queues the answers in order, runs ORRINDEL once and returns the message boxes it showed, after
 * checking the caption and filter of every file dialog. The tests then compare the messages and
 * the folder's contents, and read the files back through read_qvr via reread. Failures are
 * injected at each save step with kit::test::failSave, and each test that does so turns it off
 * again or relies on it failing one named file.
 */
#include "converter/orrindel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "converter/da34.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_test.h"
#include "kitbase/kit_fileio.h"
#include "sounding/qvrfile.h"
#include "support.h"

using namespace qv;
using namespace ctest;
namespace fs = std::filesystem;

namespace {

// Every file dialog of a run must show this caption and this filter.
const std::string TITLE = "Tessaron Sounding Binary Database File";
const std::string FILTER = "Tessaron Sounding Binary Database File|*.DMQ;*.KRD;*.LQB|";

// The final message of a database. Each count is right-aligned in five characters and must have at
// most five digits. For example, summary(2, 1) gives "    2 Datasets Written to QVR files,     1
// Datasets Skipped".
std::string summary(int written, int skipped) {
    auto i5 = [](int n) {
        std::string s = std::to_string(n);
        return std::string(5 - s.size(), ' ') + s;
    };
    return i5(written) + " Datasets Written to QVR files, " + i5(skipped) + " Datasets Skipped";
}

// One step of a scripted run: a file picked (then its message boxes
// answered), or the dialog cancelled.
struct Pick {
    // An empty name cancels the dialog, which is how a scripted run ends.
    std::string file;  // empty: cancel
    // Message boxes to answer with button 1 after this pick: the notices, the questions and the
    // summary.
    int boxes = 0;
};

// Runs Orrindel on the picks and returns every message box it showed, in order.
std::vector<Shown> run(const std::vector<Pick>& picks) {
    // Starts from no recorded prompts.
    kit::test::clearPrompts();
    for (const Pick& p : picks) {
        if (p.file.empty()) {
            kit::test::cancelFile();
            continue;
        }
        kit::test::answerFile(p.file);
        // Answers are queued in the order ORRINDEL will ask for them.
        for (int i = 0; i < p.boxes; ++i) kit::test::answerMessageBox(1);
    }
    // Runs until a cancelled dialog and consumes the queued answers.
    ORRINDEL();
    std::vector<Shown> shown;
    for (const kit::test::Prompt& p : kit::test::prompts()) {
        // File dialogs are checked and left out of the result; message boxes are kept as 'W' for a
        // warning icon and 'I' otherwise.
        if (p.kind == kit::test::Prompt::FileSelect) {
            EXPECT_EQ(p.caption, TITLE);
            EXPECT_EQ(p.text, FILTER);
            EXPECT_EQ(p.buttons, 40);
            continue;
        }
        EXPECT_EQ(p.caption, "Tessaron Library Message");
        shown.push_back({p.icon == kit::IconWarning ? 'W' : 'I', p.text});
    }
    return shown;
}

// Names are sorted so that comparisons do not depend on the order of the directory.
std::vector<std::string> files_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string bytes_of(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // The whole file as bytes, or an empty string when it cannot be opened.
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The file reads back through QVSN's reader with both frames for rescaling
// and the stop record's defaults.
Read reread(const std::string& path) {
    Read r = read_qvr(path);
    EXPECT_TRUE(r.ok) << path;
    // Both display frames and both model frames have zero lengths, the stop record holds 0.98, 1.0
    // and 9, the modified flag is clear and LSAVED is set.
    for (integer p = 1; p <= 2; ++p) {
        EXPECT_EQ(r.DF(p).XLEN, 0.0f);
        EXPECT_EQ(r.DF(p).YLEN, 0.0f);
        EXPECT_EQ(r.MF(p).XLEN, 0.0f);
        EXPECT_EQ(r.MF(p).YLEN, 0.0f);
    }
    EXPECT_FLOAT_EQ(r.STOP.FIMPROVE, 0.98f);
    EXPECT_FLOAT_EQ(r.STOP.ERRMIN, 1.0f);
    EXPECT_EQ(r.STOP.MAXITER, 9);
    EXPECT_FALSE(r.MOD);
    EXPECT_TRUE(r.S.LSAVED);
    return r;
}


}  // namespace

TEST(Orrindel, ConvertsEveryKindOfDatabaseIntoFilesThatQvsnReadsBack) {
    TempFolder dir;
    const fs::path data = dir.path / "survey";
    fs::create_directories(data);

    // BROKEN's 61 points make it the skipped data set in the PLUS summary.
    std::vector<fx::ResSet> plus = {fx::res_set("SCHL1", "SCHL", 0), fx::res_set("BROKEN", "SCHL", 1), fx::res_set("WENN1", "WENN", 2)};
    plus[1].npts = 61;
    plus[2].version = "VER0";  // after a data set with a smooth model
    std::vector<fx::ResSet> ip = {fx::res_set("IP1", "SCHL", 3), fx::res_set("IP2", "DIPO", 4)};
    ip[0].ipkind = 1;
    ip[0].npar = 11;
    ip[1].ipkind = 2;
    ip[1].version = "VER2";
    // Two QMT3 data sets, one QMT2 and one QLMT.
    std::vector<fx::MtSet> mt3(2), mt2(1), qlmt(1);
    mt3[0].name = "SEA1";
    // This kind gives the Sea Floor notice that is expected in want.
    mt3[0].kind = "MTCM";
    mt3[1].name = "MT2";
    mt3[1].seed = 5;
    mt2[0].name = "OLDMT";
    mt2[0].version = "VER3";
    qlmt[0].name = "QL1";
    qlmt[0].version = "VER1";
    std::vector<fx::TemSet> tem(2);
    tem[0].name = "TEM1";
    tem[0].nset = {10, 22, 35};
    tem[1].name = "TEM2";
    tem[1].npts = 35;
    tem[1].loop = "TLHZ";
    tem[1].instr = "ZONG";
    tem[1].nset = {10, 22, 35};
    // An unknown packet in TEM2's block gives a skipping message, and the data set still converts.
    tem[1].extra = {{"ODDPACK ", std::string(12, 'z')}};

    const std::string fplus = put(dir, "survey/PLUS.DMQ", fx::zorva_file(plus, false));
    const std::string fip = put(dir, "survey/IP.DMQ", fx::zorva_file(ip, true));
    const std::string fmt3 = put(dir, "survey/MT3.LQB", fx::lorq_file("QMT3", mt3));
    const std::string fmt2 = put(dir, "survey/MT2.LQB", fx::lorq_file("QMT2", mt2));
    const std::string fql = put(dir, "survey/QL.LQB", fx::lorq_file("QLMT", qlmt));
    const std::string ftem = put(dir, "survey/TEM.KRD", fx::vokra_file(tem));
    const std::string fda = put(dir, "survey/METER.LQF", fx::da34_file(8));
    const std::string before_plus = bytes_of(fplus);

    // Boxes per pick: PLUS 2 (skip and summary), IP 1, MT3 2 (notice and summary), MT2 1, QL 1,
    // TEM 2 (packet and summary), DA34 1, then a cancel.
    const auto shown = run({{fplus, 2}, {fip, 1}, {fmt3, 2}, {fmt2, 1}, {fql, 1}, {ftem, 2}, {fda, 1}, {}});
    // Messages in the order the picks produce them; the DA34 file ends with its own message and no
    // summary.
    const std::vector<std::string> want = {
        "BAD DATA IN FILE - DATA SET SKIPPED:BROKEN  ",
        summary(2, 1),
        summary(2, 0),
        "SEA1     is Sea Floor or Lake bottom data. Will be treated as normal MT.",
        summary(2, 0),
        summary(1, 0),
        summary(1, 0),
        "SKIPPING UNKNOWN DATA PACKET: ODDPACK ",
        summary(2, 0),
        "DA34 FILES ARE READ BUT NOT CONVERTED: " + fda,
    };
    ASSERT_EQ(shown.size(), want.size()) << texts(shown);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(shown[i].text, want[i]) << i;
    // The DA34 file was still read: all 8 of its stations are held in DA34.
    EXPECT_EQ(DA34.STATIONS.size(), 8u);

    // Each database plus one .QVR per written data set, without BROKEN.
    const std::vector<std::string> made = {"IP.DMQ",    "IP1.QVR",  "IP2.QVR",  "METER.LQF", "MT2.LQB",  "MT2.QVR",
                                           "MT3.LQB",   "OLDMT.QVR", "PLUS.DMQ", "QL.LQB",    "QL1.QVR",  "SCHL1.QVR",
                                           "SEA1.QVR",  "TEM.KRD",  "TEM1.QVR", "TEM2.QVR",  "WENN1.QVR"};
    EXPECT_EQ(files_in(data), made);
    // Converting leaves the database byte for byte as it was.
    EXPECT_EQ(bytes_of(fplus), before_plus);
    // Nothing was logged: no empty log is left where the program started
    // or beside the databases.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path / "Orrindel.dbg")));

    // BROKEN was skipped and has no file, so only the first and third PLUS sets are read back.
    for (const fx::ResSet* s : {&plus[0], &plus[2]}) {
        const Read r = reread((data / (s->name + ".QVR")).string());
        expect_res(r.S, r.SM, *s, false);
    }
    for (const fx::ResSet& s : ip) {
        const Read r = reread((data / (s.name + ".QVR")).string());
        expect_res(r.S, r.SM, s, true);
    }
    for (const fx::MtSet& s : mt3) {
        const Read r = reread((data / (s.name + ".QVR")).string());
        expect_mt(r.S, r.SM, s, "QMT3", true);
    }
    {
        const Read r = reread((data / "OLDMT.QVR").string());
        expect_mt(r.S, r.SM, mt2[0], "QMT2", true);
        const Read q = reread((data / "QL1.QVR").string());
        expect_mt(q.S, q.SM, qlmt[0], "QLMT", true);
        // An older block's coordinate text comes back blank, not as zero bytes.
        EXPECT_EQ(q.S.MTREF, fstr<32>());
    }
    for (const fx::TemSet& s : tem) {
        const Read r = reread((data / (s.name + ".QVR")).string());
        expect_tem(r.S, r.SM, s);
    }
}

TEST(Orrindel, CancellingTheFirstDialogEndsWithoutASummary) {
    TempFolder dir;
    // With no database picked, no message box is shown at all.
    EXPECT_TRUE(run({{}}).empty());
}

// The log is made only when there is something to log, which the
// conversion has not: a run leaves none behind (it had left an empty
// Orrindel.dbg in the folder it started in, often the database's), a log
// the user has keeps what it holds, and a link of its name leads nowhere.
TEST(Orrindel, ItsLogIsMadeOnlyWithALineAndKeepsWhatItHolds) {
    TempFolder dir;
    fs::create_directories(dir.path / "start");
    // The run starts in the database's own folder, where a log would appear.
    fs::current_path(dir.path / "start");
    const std::string file = put(dir, "start/SURVEY.DMQ", fx::zorva_file({fx::res_set("LINE1", "SCHL", 0)}, false));
    run({{file, 1}, {}});
    // Only the database and its one converted file: no log.
    EXPECT_EQ(files_in(dir.path / "start"), (std::vector<std::string>{"LINE1.QVR", "SURVEY.DMQ"}));

    // create_symlink(target, link): Orrindel.dbg becomes a link to a file that does not exist, and
    // the run must not create that file.
    fs::create_symlink(dir.path / "made-through-a-link.txt", "Orrindel.dbg");
    run({{}});
    EXPECT_FALSE(fs::exists(dir.path / "made-through-a-link.txt"));
    EXPECT_TRUE(fs::is_symlink("Orrindel.dbg"));
    fs::remove("Orrindel.dbg");
    // A log that exists with content must come out of a run unchanged.
    std::ofstream("Orrindel.dbg") << "kept";
    run({{}});
    EXPECT_EQ(bytes_of("Orrindel.dbg"), "kept");
}

TEST(Orrindel, NamesFromTheDatabaseNeverLeadOutOfItsFolderAndNeverMeetTwice) {
    TempFolder dir;
    const fs::path data = dir.path / "a" / "b";
    fs::create_directories(data);
    // Names with "/", "\" and "..", three twins differing in case or array, an empty name, and
    // "DB", whose file would take the database's name.
    std::vector<fx::ResSet> sets = {fx::res_set("../../X", "SCHL", 0), fx::res_set("/tmp/Y", "SCHL", 1), fx::res_set("..\\Z", "SCHL", 2),
                                    fx::res_set("TWIN", "SCHL", 3),    fx::res_set("TWIN", "WENN", 4),   fx::res_set("twin", "DIPO", 5),
                                    fx::res_set("", "SCHL", 6),        fx::res_set("DB", "SCHL", 7)};
    // The database is named as a data set's file would be.
    const std::string file = put(dir, "a/b/DB.QVR", fx::zorva_file(sets, false));
    const std::string before = bytes_of(file);
    const auto shown = run({{file, 1}, {}});
    ASSERT_EQ(shown.size(), 1u) << texts(shown);
    EXPECT_EQ(shown[0].text, summary(8, 0));
    // DB.QVR is the database itself, so the set named DB gets DB_2. "../../X" becomes "___.._X"
    // and "/tmp/Y" becomes "_tmp_Y".
    const std::vector<std::string> made = {"DB.QVR",   "DB_2.QVR",  "TWIN.QVR",   "TWIN_2.QVR", "UNNAMED.QVR",
                                           "_tmp_Y.QVR", "___.._X.QVR", "..\\Z.QVR"};
    std::vector<std::string> want = made;
    // The backslash name is expected in its safe form, with "..\" turned into three underscores.
    std::replace(want.begin(), want.end(), std::string("..\\Z.QVR"), std::string("___Z.QVR"));
    // "twin" meets TWIN.QVR and TWIN_2.QVR without regard to case, so it takes the suffix _3.
    want.push_back("twin_3.QVR");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(files_in(data), want);
    // Nothing escaped into the parent folder.
    EXPECT_EQ(files_in(dir.path / "a"), std::vector<std::string>{"b"});
    EXPECT_EQ(bytes_of(file), before);
    // Each twin holds its own data set.
    EXPECT_EQ(reread((data / "TWIN.QVR").string()).S.STYPE, TYPENAMES::SCHLUMBERGER);
    EXPECT_EQ(reread((data / "TWIN_2.QVR").string()).S.STYPE, TYPENAMES::WENNER);
    EXPECT_EQ(reread((data / "twin_3.QVR").string()).S.STYPE, TYPENAMES::DIPOLEDIPOLE);
    // The set named DB reads back field by field from DB_2.QVR, so the database itself was not
    // overwritten.
    expect_res(reread((data / "DB_2.QVR").string()).S, reread((data / "DB_2.QVR").string()).SM, sets[7], false);
}

TEST(Orrindel, FilesThatExistAreReplacedOnlyWhenTheUserSaysSo) {
    struct Case {
        const char* what;
        int answer;  // 1 Yes, 2 No
        std::vector<std::string> files;
    };
    // Answer 1 replaces the existing files; answer 2 keeps them and writes the new data sets under
    // _2 names.
    const Case cases[] = {
        {"replaced", 1, {"LINE1.QVR", "LINE2.QVR", "OTHER.DMQ", "SURVEY.DMQ"}},
        {"kept", 2, {"LINE1.QVR", "LINE1_2.QVR", "LINE2.QVR", "LINE2_2.QVR", "OTHER.DMQ", "SURVEY.DMQ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        // Two databases that name their data sets alike.
        const std::string survey = put(dir, "SURVEY.DMQ",
                                       fx::zorva_file({fx::res_set("LINE1", "SCHL", 0), fx::res_set("LINE2", "SCHL", 1)}, false));
        const std::string other = put(dir, "OTHER.DMQ",
                                      fx::zorva_file({fx::res_set("LINE1", "WENN", 2), fx::res_set("LINE2", "DIPO", 3)}, false));
        // The first run converts SURVEY into LINE1.QVR and LINE2.QVR.
        run({{survey, 1}, {}});
        // The user's interpretation, saved over the converted file.
        const std::string mine = bytes_of((dir.path / "LINE1.QVR").string()) + "interpreted";
        put(dir, "LINE1.QVR", mine);
        // The second run is scripted by hand: pick OTHER, answer the replace question, confirm the
        // summary, cancel.
        kit::test::clearPrompts();
        kit::test::answerFile(other);
        kit::test::answerMessageBox(c.answer);
        kit::test::answerMessageBox(1);
        kit::test::cancelFile();
        ORRINDEL();
        const auto& p = kit::test::prompts();
        // The prompts are the dialog, the replace question, the summary and the closing dialog.
        ASSERT_EQ(p.size(), 4u);
        // The question names the first existing file only and is asked once for the whole
        // database.
        EXPECT_EQ(p[1].text, "FILE EXISTS: " + (dir.path / "LINE1.QVR").string() +
                                 "\r\nREPLACE THE .QVR FILES THAT EXIST?\r\n(NO KEEPS THEM AND GIVES THE NEW FILES NEW NAMES)");
        // Enter gives button 2, which keeps the files.
        EXPECT_EQ(p[1].defaultButton, 2);  // Enter keeps them
        EXPECT_EQ(p[2].text, summary(2, 0));
        EXPECT_EQ(files_in(dir.path), c.files);
        const bool kept = c.answer == 2;
        EXPECT_EQ(bytes_of((dir.path / "LINE1.QVR").string()) == mine, kept);
        // In OTHER, LINE2 is DIPO; when files are kept, LINE2.QVR still holds SURVEY's SCHL set.
        EXPECT_EQ(reread((dir.path / "LINE2.QVR").string()).S.STYPE,
                  kept ? TYPENAMES::SCHLUMBERGER : TYPENAMES::DIPOLEDIPOLE);
        if (kept) {
            EXPECT_EQ(reread((dir.path / "LINE1_2.QVR").string()).S.STYPE, TYPENAMES::WENNER);
            EXPECT_EQ(reread((dir.path / "LINE2_2.QVR").string()).S.STYPE, TYPENAMES::DIPOLEDIPOLE);
        }
    }
}

TEST(Orrindel, AReadOnlyDatabaseConvertsAndAnEmptyOneSaysSo) {
    TempFolder dir;
    const std::string file = put(dir, "RO.DMQ", fx::zorva_file({fx::res_set("RO1", "SCHL", 0)}, false));
    // Read permission only: the conversion needs nothing more of the database.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // A TEM database without data sets gives a summary of zero and zero.
    const std::string empty = put(dir, "EMPTY.KRD", fx::vokra_file({}));
    const auto shown = run({{file, 1}, {empty, 1}, {}});
    ASSERT_EQ(shown.size(), 2u) << texts(shown);
    EXPECT_EQ(shown[0].text, summary(1, 0));
    EXPECT_EQ(shown[1].text, summary(0, 0));
    EXPECT_TRUE(fs::exists(dir.path / "RO1.QVR"));
}

TEST(Orrindel, ASaveThatFailsIsCountedAsNotSavedAndSaid) {
    TempFolder dir;
    const std::string file =
        put(dir, "TWO.DMQ", fx::zorva_file({fx::res_set("FIRST", "SCHL", 0), fx::res_set("SECOND", "WENN", 1)}, false));
    // The rename step fails for FIRST, as the expectations below show, while SECOND is saved.
    kit::test::failSave(kit::test::SaveStep::Rename);
    const auto shown = run({{file, 2}, {}});
    ASSERT_EQ(shown.size(), 2u) << texts(shown);
    EXPECT_EQ(shown[0].text, "CANNOT WRITE FILE: " + (dir.path / "FIRST.QVR").string());
    // The data sets that could not be saved are counted on their own line below the summary.
    EXPECT_EQ(shown[1].text, summary(1, 0) + "\r\n    1 Datasets Could Not Be Saved");
    EXPECT_FALSE(fs::exists(dir.path / "FIRST.QVR"));
    EXPECT_TRUE(fs::exists(dir.path / "SECOND.QVR"));
}

// A database's files are written beside their targets as the data sets are
// read and put in place together at the end. Each step made to fail for the
// second of three files: the data sets whose files did not reach their place
// on the disk are counted as not saved and said, and their old files stay.
TEST(Orrindel, ADatabaseIsPutInPlaceTogetherAndEveryFailureIsCountedAndSaid) {
    using kit::test::SaveStep;
    struct Case {
        SaveStep step;
        std::vector<std::string> said;  // before the summary; "@X" is the full path of X.QVR
        int written, failed, left;
        std::vector<bool> replaced;     // FIRST, SECOND (old files there); THIRD is new
        bool third;
    };
    // A Create failure on SECOND ends the conversion with THIRD left unconverted. Write, Close and
    // Rename fail SECOND alone. A Sync failure fails all three files together. A FolderSync
    // failure still counts all three as written but warns.
    const Case cases[] = {
        {SaveStep::Create, {"CANNOT OPEN FILE: @SECOND"}, 1, 1, 1, {true, false}, false},
        {SaveStep::Write, {"WRITE ERROR IN FILE @SECOND AT BYTE        0"}, 2, 1, 0, {true, false}, true},
        {SaveStep::Close, {"CANNOT WRITE FILE: @SECOND"}, 2, 1, 0, {true, false}, true},
        {SaveStep::Sync,
         {"CANNOT WRITE FILE: @FIRST\r\nCANNOT WRITE FILE: @SECOND\r\nCANNOT WRITE FILE: @THIRD"},
         0, 3, 0, {false, false}, false},
        {SaveStep::Rename, {"CANNOT WRITE FILE: @SECOND"}, 2, 1, 0, {true, false}, true},
        // Renamed, but the folder's names may not survive a power cut: written, and said so.
        {SaveStep::FolderSync,
         {"3 FILES SAVED IN @/\r\nBUT THE DISK DID NOT CONFIRM THEM: THEY MAY NOT SURVIVE A POWER CUT"},
         3, 0, 0, {true, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.step));
        TempFolder dir;
        const std::string file = put(dir, "DB.DMQ",
                                     fx::zorva_file({fx::res_set("FIRST", "SCHL", 0), fx::res_set("SECOND", "WENN", 1),
                                                     fx::res_set("THIRD", "DIPO", 2)}, false));
        put(dir, "FIRST.QVR", "old FIRST");
        put(dir, "SECOND.QVR", "old SECOND");
        // The failure is set for SECOND.QVR only and turned off after the run.
        kit::test::failSave(c.step, 1, "SECOND.QVR");
        // Boxes: the replace question, each message in said, and the summary.
        const auto shown = run({{file, 2 + int(c.said.size())}, {}});
        kit::test::failSave(SaveStep::None);
        // Replaces each "@NAME", up to a blank or CR, with the full path of NAME.QVR, and "@/"
        // with the folder and a slash. For example, "@SECOND" becomes dir/SECOND.QVR.
        auto full = [&](std::string t) {
            for (std::size_t at; (at = t.find('@')) != std::string::npos;) {
                const std::size_t end = t.find_first_of(" \r", at);
                const std::string name = t.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
                t.replace(at, name.size() + 1,
                          name == "/" ? dir.path.string() + "/" : (dir.path / (name + ".QVR")).string());
            }
            return t;
        };
        std::vector<std::string> want = {"FILE EXISTS: " + (dir.path / "FIRST.QVR").string() +
                                         "\r\nREPLACE THE .QVR FILES THAT EXIST?\r\n(NO KEEPS THEM AND GIVES THE NEW FILES NEW NAMES)"};
        for (const std::string& m : c.said) want.push_back(full(m));
        std::string summ = summary(c.written, 0);
        if (c.failed) summ += "\r\n    " + std::to_string(c.failed) + " Datasets Could Not Be Saved";
        if (c.left) summ += "\r\n    " + std::to_string(c.left) + " Datasets Not Converted";
        want.push_back(summ);
        // The messages are compared in order through texts.
        EXPECT_EQ(texts(shown), texts([&] {
                      std::vector<Shown> w;
                      for (const std::string& t : want) w.push_back({'I', t});
                      return w;
                  }()));
        // A flag that is set means the old content is gone, so the file was put in place.
        EXPECT_EQ(bytes_of((dir.path / "FIRST.QVR").string()) != "old FIRST", c.replaced[0]);
        EXPECT_EQ(bytes_of((dir.path / "SECOND.QVR").string()) != "old SECOND", c.replaced[1]);
        EXPECT_EQ(fs::exists(dir.path / "THIRD.QVR"), c.third);
        std::vector<std::string> names = {"DB.DMQ", "FIRST.QVR", "SECOND.QVR"};
        if (c.third) names.push_back("THIRD.QVR");
        // The folder holds no files beyond the database and its targets, even after a failure.
        EXPECT_EQ(files_in(dir.path), names);
        if (c.replaced[0]) reread((dir.path / "FIRST.QVR").string());
        if (c.third) reread((dir.path / "THIRD.QVR").string());
    }
}

// When a whole folder fails, the message names ten of its files and counts the rest.
TEST(Orrindel, AFailureOfManyFilesNamesTenAndCountsTheRest) {
    TempFolder dir;
    std::vector<fx::ResSet> sets;
    for (int k = 1; k <= 12; ++k) sets.push_back(fx::res_set("S" + std::to_string(k), "SCHL", float(k)));
    const std::string file = put(dir, "DB.DMQ", fx::zorva_file(sets, false));
    // A Sync failure at S5 makes all 12 files fail, as with SECOND in the cases above.
    kit::test::failSave(kit::test::SaveStep::Sync, 1, "S5.QVR");
    const auto shown = run({{file, 2}, {}});
    ASSERT_EQ(shown.size(), 2u) << texts(shown);
    std::string want;
    for (int k = 1; k <= 10; ++k)
        want += (k > 1 ? "\r\n" : "") + std::string("CANNOT WRITE FILE: ") + (dir.path / ("S" + std::to_string(k) + ".QVR")).string();
    // Ten files are named and the remaining 12 - 10 = 2 are counted.
    want += "\r\nAND 2 MORE";
    EXPECT_EQ(shown[0].text, want);
    EXPECT_EQ(shown[1].text, summary(0, 0) + "\r\n   12 Datasets Could Not Be Saved");
    // No .QVR file is put in place.
    EXPECT_EQ(files_in(dir.path), (std::vector<std::string>{"DB.DMQ"}));
}

TEST(Orrindel, AFolderThatTakesNoNewFileIsSaidOnceAndEndsTheConversion) {
    struct Case {
        const char* what;
        bool read_only;  // else, as the superuser finds no folder read-only, the
                         // first file is made to fail as it is created
    };
    std::vector<Case> cases = {{"first file cannot be made", false}};
    // Permissions do not hold back the superuser.
    if (geteuid() != 0) cases.push_back({"read-only folder", true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        fs::create_directories(dir.path / "cd");
        const std::vector<fx::ResSet> sets = {fx::res_set("A", "SCHL", 0), fx::res_set("B", "WENN", 1),
                                              fx::res_set("C", "DIPO", 2), fx::res_set("D", "SCHL", 3)};
        const std::string file = put(dir, "cd/DB.DMQ", fx::zorva_file(sets, false));
        if (c.read_only)
            fs::permissions(dir.path / "cd", fs::perms::owner_read | fs::perms::owner_exec);
        else
            kit::test::failSave(kit::test::SaveStep::Create);
        const auto shown = run({{file, 2}, {}});
        // Full permissions are given back so the temporary folder can be removed.
        fs::permissions(dir.path / "cd", fs::perms::owner_all);
        ASSERT_EQ(shown.size(), 2u) << texts(shown);
        EXPECT_EQ(shown[0].text, "CANNOT OPEN FILE: " + (dir.path / "cd" / "A.QVR").string());
        EXPECT_EQ(shown[1].text,
                  summary(0, 0) + "\r\n    1 Datasets Could Not Be Saved\r\n    3 Datasets Not Converted");
        for (const char* name : {"A.QVR", "B.QVR", "C.QVR", "D.QVR"}) EXPECT_FALSE(fs::exists(dir.path / "cd" / name));
    }
}

// A disk that fills (or a quota used up, a file system mounted read-only, a
// failing disk) would fail every data set after the first that meets it:
// the conversion of the database stops there with one message that says why
// and how many data sets are left, then the summary, and the files saved
// before are put in place. A failure of one file alone (one too large for
// the disk) costs only that data set.
TEST(Orrindel, ADiskThatFillsStopsTheDatabaseWithOneMessage) {
    using kit::test::SaveStep;
    struct Case {
        SaveStep step;
        int32_t error;
        std::string said;  // "@" stands for the full path of L3.QVR
        int written, left;
    };
    // The tail of every stopping message; 2 is L4 and L5.
    const std::string stops = ": THE CONVERSION STOPS HERE\r\n2 DATASETS NOT CONVERTED";
    const std::string write_error = "WRITE ERROR IN FILE @ AT BYTE        0";
    const Case cases[] = {
        {SaveStep::Write, ENOSPC, write_error + "\r\nTHE DISK IS FULL" + stops, 2, 2},
        {SaveStep::Write, EDQUOT, write_error + "\r\nTHE DISK QUOTA IS USED UP" + stops, 2, 2},
        {SaveStep::Write, EIO, write_error + "\r\nTHE DISK REPORTS AN INPUT/OUTPUT ERROR" + stops, 2, 2},
        {SaveStep::Create, EROFS, "CANNOT OPEN FILE: @\r\nTHE DISK IS MOUNTED READ-ONLY" + stops, 2, 2},
        // A network disk may tell of a quota only when the file is closed.
        {SaveStep::Close, EDQUOT, "CANNOT WRITE FILE: @\r\nTHE DISK QUOTA IS USED UP" + stops, 2, 2},
        {SaveStep::Write, EFBIG, write_error, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.step)) + "/" + std::to_string(c.error));
        TempFolder dir;
        std::vector<fx::ResSet> sets;
        for (int k = 1; k <= 5; ++k) sets.push_back(fx::res_set("L" + std::to_string(k), "SCHL", float(k)));
        const std::string file = put(dir, "DB.DMQ", fx::zorva_file(sets, false));
        // The injected failure for L3.QVR also carries an errno, which the message turns into its
        // reason.
        kit::test::failSave(c.step, 1, "L3.QVR", c.error);
        const auto shown = run({{file, 2}, {}});
        kit::test::failSave(SaveStep::None);
        std::string said = c.said;
        said.replace(said.find('@'), 1, (dir.path / "L3.QVR").string());
        // L3 counts as not saved in every case.
        std::string summ = summary(c.written, 0) + "\r\n    1 Datasets Could Not Be Saved";
        if (c.left) summ += "\r\n    " + std::to_string(c.left) + " Datasets Not Converted";
        ASSERT_EQ(shown.size(), 2u) << texts(shown);
        EXPECT_EQ(shown[0].text, said);
        EXPECT_EQ(shown[1].text, summ);
        std::vector<std::string> names = {"DB.DMQ", "L1.QVR", "L2.QVR"};
        // When the conversion goes on, L4 and L5 are written too.
        if (!c.left) names.insert(names.end(), {"L4.QVR", "L5.QVR"});
        EXPECT_EQ(files_in(dir.path), names);
        // A file saved before the failure reads back whole.
        reread((dir.path / "L2.QVR").string());
    }
}

// A file the user made read-only among the targets is kept, also when the
// user says that the files that exist are replaced: its data set counts as
// not saved, the others are converted, and the message of the end names it.
TEST(Orrindel, AReadOnlyFileAmongTheTargetsIsKept) {
    TempFolder dir;
    const std::string file =
        put(dir, "DB.DMQ",
            fx::zorva_file({fx::res_set("LINE1", "SCHL", 0), fx::res_set("LINE2", "WENN", 1), fx::res_set("LINE3", "DIPO", 2)},
                           false));
    put(dir, "LINE1.QVR", "the user's protected file");
    put(dir, "LINE2.QVR", "old LINE2");
    // LINE1.QVR is made to fail for lack of permission.
    kit::test::failSave(kit::test::SaveStep::Permission, 1, "LINE1.QVR");
    // Boxes: the replace question, the read-only message and the summary.
    const auto shown = run({{file, 3}, {}});
    ASSERT_EQ(shown.size(), 3u) << texts(shown);
    // rfind with position 0 is a prefix test: the question names LINE1.QVR first.
    EXPECT_EQ(shown[0].text.rfind("FILE EXISTS: " + (dir.path / "LINE1.QVR").string(), 0), 0u) << shown[0].text;
    EXPECT_EQ(shown[1].text, "CANNOT WRITE FILE: " + (dir.path / "LINE1.QVR").string() + "\r\nFILE IS READ-ONLY!");
    EXPECT_EQ(shown[2].text, summary(2, 0) + "\r\n    1 Datasets Could Not Be Saved");
    EXPECT_EQ(bytes_of((dir.path / "LINE1.QVR").string()), "the user's protected file");
    EXPECT_EQ(reread((dir.path / "LINE2.QVR").string()).S.STYPE, TYPENAMES::WENNER);
    EXPECT_EQ(reread((dir.path / "LINE3.QVR").string()).S.STYPE, TYPENAMES::DIPOLEDIPOLE);
}

TEST(Orrindel, ADatabaseDeepInFoldersConvertsBesideItself) {
    TempFolder dir;
    // A path of more than 256 characters, as deep project folders give.
    const std::string deep = "project-2019-field-campaign/" + std::string(120, 'a') + "/" + std::string(120, 'b');
    fs::create_directories(dir.path / deep);
    const std::string file = put(dir, deep + "/DB.DMQ", fx::zorva_file({fx::res_set("LINE1", "SCHL", 0)}, false));
    ASSERT_GT(file.size(), 256u);
    const auto shown = run({{file, 1}, {}});
    ASSERT_EQ(shown.size(), 1u) << texts(shown);
    EXPECT_EQ(shown[0].text, summary(1, 0));
    expect_res(reread((dir.path / deep / "LINE1.QVR").string()).S, reread((dir.path / deep / "LINE1.QVR").string()).SM,
               fx::res_set("LINE1", "SCHL", 0), false);
}

TEST(Orrindel, FilesOfNoKnownKindEndTheProgramWithAMessage) {
    struct Case {
        const char* what;
        std::string name, bytes;
        std::string tag;  // as the message shows it
    };
    // The tag is shown padded with blanks to four characters, and control characters show as
    // blanks.
    const Case cases[] = {
        {"unknown tag", "X.DMQ", "ABCD" + std::string(40, '\0'), "ABCD"},
        {"tag in lower case", "X.DMQ", "drmq" + std::string(40, '\0'), "drmq"},
        {"shorter than a tag", "X.DMQ", "DR", "DR  "},
        {"control characters", "X.KRD", std::string("K\x01\x02\x03", 4), "K   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string file = put(dir, c.name, c.bytes);
        // No cancel is queued: the warning ends the program.
        const auto shown = run({{file, 1}});
        ASSERT_EQ(shown.size(), 1u) << texts(shown);
        EXPECT_EQ(shown[0].kind, 'W');
        EXPECT_EQ(shown[0].text, "FILE IS NOT RECOGNIZED DATA FILE: \r\n" + file + "\r\n  TAG IS \"" + c.tag + "\".");
    }
}

TEST(Orrindel, AMistypedNameIsSaidToBeMissingAndAskedForAgain) {
    TempFolder dir;
    const std::string missing = (dir.path / "GONE.DMQ").string();
    // A name that does not exist, then a confirmation of the message, then a cancel.
    kit::test::answerFile(missing);
    kit::test::answerMessageBox(1);
    kit::test::cancelFile();
    ORRINDEL();
    const auto& p = kit::test::prompts();
    // The dialog, the not-found message, and the dialog asked again.
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1].kind, kit::test::Prompt::MessageBox);
    EXPECT_EQ(p[1].text, missing + "\r\nFile not found.\r\nCheck the file name and try again.");
    EXPECT_EQ(p[2].kind, kit::test::Prompt::FileSelect);
    // Nothing is created under the missing name.
    EXPECT_FALSE(fs::exists(missing));
}

TEST(Orrindel, AFileThatCannotBeReadIsSaid) {
    // Permissions do not hold back the superuser.
    if (geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
    TempFolder dir;
    const std::string file = put(dir, "LOCKED.DMQ", fx::zorva_file({fx::res_set("A", "SCHL", 0)}, false));
    // No permissions at all, so the open fails.
    fs::permissions(file, fs::perms::none);
    const auto shown = run({{file, 1}});
    ASSERT_EQ(shown.size(), 1u) << texts(shown);
    EXPECT_EQ(shown[0].text, "CANNOT OPEN FILE: " + file);
}

TEST(Orrindel, DA34FilesAreToldByTheirExtensionAndReadWithinTheirRoom) {
    struct Case {
        const char* what;
        std::string name, bytes;
        std::string message;  // the path follows
        bool converts;        // a database that only sits in a folder named like a DA34 file
    };
    // Thirteen stations, cut below in two places.
    const std::string whole = fx::da34_file(13);
    const Case cases[] = {
        {"lower-case extension", "m.lqf", fx::da34_file(3, "ft  "), "DA34 FILES ARE READ BUT NOT CONVERTED: ", false},
        {"51 stations", "M.LQF", fx::da34_file(51), "DA34 FILE HOLDS 51 STATIONS; AT MOST 50 CAN BE READ: ", false},
        {"cut in the station records", "M.LQF", whole.substr(0, 240 * 6 + 100), "READ ERROR AT RECORD:     7", false},
        {"cut in the header", "M.LQF", whole.substr(0, 10), "READ ERROR AT RECORD:     1", false},
        {"folder named .LQF", "D.LQF/X.DMQ", fx::zorva_file({fx::res_set("IN", "SCHL", 0)}, false), summary(1, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        fs::create_directories((dir.path / c.name).parent_path());
        const std::string file = put(dir, c.name, c.bytes);
        const auto shown = run({{file, 1}, {}});
        ASSERT_EQ(shown.size(), 1u) << texts(shown);
        std::string want = c.message;
        // Messages ending in a blank are followed by the file's path; the summary and the record
        // errors stand alone.
        if (want.back() == ' ') want += file;
        EXPECT_EQ(shown[0].text, want);
        // IN.QVR appears only when the .DMQ inside the folder named D.LQF converts.
        EXPECT_EQ(fs::exists((dir.path / c.name).parent_path() / "IN.QVR"), c.converts);
    }
}

TEST(Orrindel, OutputNamesAreSafeAndUniqueWithoutRegardToCase) {
    // Shared by all cases, so each name meets the ones before it; it starts with the database's
    // name.
    std::set<std::string> used{"DB.DMQ"};
    struct Case {
        const char* name;
        const char* file;
    };
    // Case-blind clashes take _2, even "LINE1_2" against line1_2. Control bytes, bytes above 0x7f
    // and "/" become "_", and an empty name becomes UNNAMED.
    const Case cases[] = {{"LINE1", "F/LINE1.QVR"}, {"line1", "F/line1_2.QVR"}, {"LINE1_2", "F/LINE1_2_2.QVR"},
                          {"A/B", "F/A_B.QVR"},     {"", "F/UNNAMED.QVR"},     {"DB", "F/DB.QVR"},
                          {"db", "F/db_2.QVR"},     {"\x01", "F/_.QVR"},       {"M\x9aLLER", "F/M_LLER.QVR"},
                          {"M\x81LLER", "F/M_LLER_2.QVR"}, {"\xe1\xff", "F/__.QVR"}};
    // Gives the folder plus the chosen name, and records the name in used.
    for (const Case& c : cases) EXPECT_EQ(QVROUTFILE("F/", fstr<24>(c.name), used), c.file) << c.name;
}

TEST(Orrindel, TwoTemDataSetsWhoseCurvesNameThemAlikeGetTwoFiles) {
    TempFolder dir;
    std::vector<fx::TemSet> tem(2);
    tem[0].name = tem[1].name = "SAME";  // in the CURVES packets; the block heads differ
    tem[1].loop = "COHZ";
    const std::string file = put(dir, "TEM.KRD", fx::vokra_file(tem));
    const auto shown = run({{file, 1}, {}});
    ASSERT_EQ(shown.size(), 1u) << texts(shown);
    EXPECT_EQ(shown[0].text, summary(2, 0));
    // The loop codes keep the two files apart: CLHZ is read as central loop, COHZ as coincident
    // loop.
    EXPECT_EQ(reread((dir.path / "SAME.QVR").string()).S.STYPE, TYPENAMES::CENTRALLOOP);
    EXPECT_EQ(reread((dir.path / "SAME_2.QVR").string()).S.STYPE, TYPENAMES::COINCIDENTLOOP);
}

// A TEM data set is converted first, so values it left behind would show in RES.
TEST(Orrindel, AResistivityDataSetAfterATemOneCarriesNoneOfItsValues) {
    TempFolder dir;
    fx::TemSet t;
    t.name = "TEM";
    const fx::ResSet r = fx::res_set("RES", "WENN", 0);
    fx::ResSet plain = r;
    // With VER0 the expectations include a model with no parameters and no Occam flag.
    plain.version = "VER0";
    const std::string tem = put(dir, "T.KRD", fx::vokra_file({t}));
    const std::string res = put(dir, "R.DMQ", fx::zorva_file({plain}, false));
    run({{tem, 1}, {res, 1}, {}});
    const Read back = reread((dir.path / "RES.QVR").string());
    expect_res(back.S, back.SM, plain, false);
    // Currents, loop position, TEM words, the MT factor and the TEM unit must all come back
    // cleared.
    EXPECT_EQ(back.S.AMPS(1), 0.0f);
    EXPECT_EQ(back.S.LOOPX, 0.0f);
    EXPECT_EQ(back.S.RECWORD1, 0);
    EXPECT_EQ(back.S.SWPWORD, 0);
    EXPECT_EQ(back.S.MTFACTOR, 0.0f);
    EXPECT_NE(back.S.VUNIT, UNITLABELS::NVM2);
    EXPECT_EQ(back.SM.M.NPAR, 0);
    EXPECT_FALSE(back.SM.M.LOCCAM);
}

TEST(Orrindel, DataSetsNamedInTheDosCodePageGiveFilesThatQvsnCanOpen) {
    TempFolder dir;
    // U and u with umlauts in code page 437: names that differ only there.
    const std::vector<fx::ResSet> sets = {fx::res_set("M\x9aLLER", "SCHL", 0), fx::res_set("M\x81LLER", "WENN", 1)};
    const std::string file = put(dir, "DB.DMQ", fx::zorva_file(sets, false));
    const auto shown = run({{file, 1}, {}});
    ASSERT_EQ(shown.size(), 1u) << texts(shown);
    EXPECT_EQ(shown[0].text, summary(2, 0));
    EXPECT_EQ(files_in(dir.path), (std::vector<std::string>{"DB.DMQ", "M_LLER.QVR", "M_LLER_2.QVR"}));
    // Opened as QVSN opens a file: the name goes through the file selector.
    const fstr<20> types[] = {TYPENAMES::SCHLUMBERGER, TYPENAMES::WENNER};
    const char* names[] = {"M_LLER.QVR", "M_LLER_2.QVR"};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(names[k]);
        SOUNDING S, SM;
        GNFRAME2 DF, MF;
        STOPREC stop;
        logical mod;
        // Fresh kit test state, with the selector answered by the file.
        kit::test::reset();
        kit::test::answerFile((dir.path / names[k]).string());
        BIOQVRES(S, SM, DF, MF, stop, fstr<10>("OPEN"), mod);
        // Only the selector was shown, so the file opened without an error.
        EXPECT_EQ(kit::test::prompts().size(), 1u);  // the selector, and no message
        EXPECT_EQ(S.STYPE, types[k]);
        EXPECT_EQ(S.NPTS, sets[std::size_t(k)].npts);
    }
}

TEST(Orrindel, ADataSetWithoutPointsIsSkippedByName) {
    fx::ResSet ip = fx::res_set("EMPTY", "SCHL", 0), ip_good = fx::res_set("FULL", "SCHL", 1);
    ip.npts = 0;
    ip.checknpts = 8;  // the count the record check reads is sound
    fx::MtSet mt, mt_good;
    mt.name = "EMPTY";
    // No points and no values.
    mt.npts = mt.nval = 0;
    mt_good.name = "FULL";
    fx::TemSet tem, tem_good;
    tem.name = "EMPTY";
    tem.npts = 0;
    tem_good.name = "FULL";
    struct Case {
        const char* what;
        std::string name, bytes;
    };
    const Case cases[] = {{"ZORVA IP", "IP.DMQ", fx::zorva_file({ip, ip_good}, true)},
                          {"LORQ MT", "MT.LQB", fx::lorq_file("QMT3", {mt, mt_good})},
                          {"VOKRA TEM", "TEM.KRD", fx::vokra_file({tem, tem_good})}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string file = put(dir, c.name, c.bytes);
        // Boxes: the skip message and the summary.
        const auto shown = run({{file, 2}, {}});
        ASSERT_EQ(shown.size(), 2u) << texts(shown);
        // The name is shown padded with blanks to eight characters.
        EXPECT_EQ(shown[0].text, "NO DATA POINTS - DATA SET SKIPPED:EMPTY   ");
        EXPECT_EQ(shown[1].text, summary(1, 1));
        // A skipped data set leaves no file, and the one after it converts.
        EXPECT_FALSE(fs::exists(dir.path / "EMPTY.QVR"));
        EXPECT_TRUE(fs::exists(dir.path / "FULL.QVR"));
    }
}
