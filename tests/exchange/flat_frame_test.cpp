// The flat-file frame: lines and words as field files bring them, numbers
// in the forms loggers and spreadsheets write, the row limits, a read that
// fails, and how a line meets a reader's columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "exchange/flat_frame.h"
#include "lib/line_reader.h"
#include "sounding/record_shape.h"
#include "tests/exchange/support.h"

namespace extest {
namespace {

// The words of every line a pass hands over, joined by "|", one entry per
// line, with its line number in front.
std::vector<std::string> lines_of(const std::string& text, integer first = 0, integer last = 0) {
    std::istringstream in(text);
    std::vector<std::string> out;
    EXPECT_TRUE(FLATPASS(in, first, last, [&](const FLATLINE& L) {
        std::string s = std::to_string(L.NUMBER) + ":";
        for (integer k = 1; k <= L.words(); ++k) s += (k > 1 ? "|" : "") + std::string(L.word(k));
        out.push_back(s);
        return true;
    }));
    return out;
}

TEST(FlatLines, WordsAsFieldFilesSeparateThem) {
    using V = std::vector<std::string>;
    const struct {
        const char* what;
        std::string text;
        V lines;
    } cases[] = {
        {"blanks", "  1   2.5  3\n", V{"1:1|2.5|3"}},
        {"commas", "1,5\n", V{"1:1|5"}},
        {"two commas make no empty column", "1,,5, ,7\n", V{"1:1|5|7"}},
        {"tabs", "1\t2\t\t3\n", V{"1:1|2|3"}},
        // A spreadsheet that writes decimal commas separates its values by
        // tabs or semicolons: there a comma between digits is no separator,
        // so "1,5" is no number instead of the two numbers 1 and 5.
        {"decimal commas between tabs", "1,5\t120,3\t7, 8\n", V{"1:1,5|120,3|7|8"}},
        {"decimal commas beside semicolons", "1,5;0,5\n", V{"1:1,5;0,5"}},
        {"CR LF line ends", "1 2\r\n3 4\r\n", V{"1:1|2", "2:3|4"}},
        {"CR line ends, as older Macintosh spreadsheets save", "1 2\r3 4\r\r5\r", V{"1:1|2", "2:3|4", "4:5"}},
        {"line ends of every kind in one file", "1\r\n2\n3\r4", V{"1:1", "2:2", "3:3", "4:4"}},
        {"a byte-order mark", "\xEF\xBB\xBF" "1 2\n", V{"1:1|2"}},
        {"blank lines count", "\n1\n\n   \n2\n", V{"2:1", "5:2"}},
        {"a line of separators is blank", ",,\t ,\n9\n", V{"2:9"}},
        {"the last line without its end", "1\n2", V{"1:1", "2:2"}},
        {"control characters", std::string("1\x01" "2\x7f" "3\n"), V{"1:1|2|3"}},
        {"a word of 25 digits is whole", "1234567890123456789012345\n", V{"1:1234567890123456789012345"}},
        {"an empty file", "", V{}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines_of(c.text), c.lines) << c.what;
}

TEST(FlatLines, ALongLineIsReadWhole) {
    // Characters 251 to 262 are "12 34 1.5E-06": the third word runs past
    // 256 and keeps its exponent.
    const std::string line = std::string(250, ' ') + "12 34 1.5E-06";
    EXPECT_EQ(lines_of(line + "\n7\n"), (std::vector<std::string>{"1:12|34|1.5E-06", "2:7"}));
}

TEST(FlatLines, ALineTooLongToReadIsNamedAndPassedOver) {
    // A line of 3 MB between two readings (a file of one endless line, a
    // binary file) is not read; the lines after it are. One just within
    // the limit is read whole.
    const std::string within = std::string(MAXLINEBYTES - 2, '9') + " 1";
    const std::string text = "1 2\n" + std::string(3'000'000, '5') + "\n3 4\n" + within + "\n";
    std::istringstream in(text);
    std::vector<std::string> taken;
    std::vector<integer> refused;
    EXPECT_TRUE(FLATPASS(
        in, 0, 0,
        [&](const FLATLINE& L) {
            taken.push_back(std::to_string(L.NUMBER) + ":" + std::string(L.word(1).substr(0, 3)) + "|" +
                            std::to_string(L.words()));
            return true;
        },
        [&](integer LINE) { refused.push_back(LINE); }));
    EXPECT_EQ(taken, (std::vector<std::string>{"1:1|2", "3:3|2", "4:999|2"}));
    EXPECT_EQ(refused, std::vector<integer>{2});

    // The two passes name it among the lines passed over, header or not.
    auto take = [](const FLATLINE&) { return FLATVERDICT{FLATVERDICT::USE, {}}; };
    integer n = 0, stored = 0;
    FLATSKIPPED skipped;
    EXPECT_EQ(
        FLATTWOPASS(
            in, 0, 0, nullptr, take, [](integer) { return true; }, [&](integer) { ++stored; }, n, skipped),
        FLATREAD::DONE);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(stored, 3);
    EXPECT_EQ(skipped.text("HEAD"), "HEAD\r\nLINE 2: LONGER THAN 1048576 CHARACTERS: NOT READ");
}

// A stream that fails at its Nth byte, as a disk or network that breaks
// off does.
struct Breaking : std::streambuf {
    std::string text;
    std::size_t at;
    std::size_t pos = 0;
    Breaking(std::string t, std::size_t n) : text(std::move(t)), at(n) {}
    int_type underflow() override {
        if (pos >= at) throw std::ios_base::failure("read error");
        if (pos >= text.size()) return traits_type::eof();
        setg(&text[pos], &text[pos], &text[pos] + 1);
        return traits_type::to_int_type(text[pos++]);
    }
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return pos; }
    pos_type seekpos(pos_type p, std::ios_base::openmode) override {
        pos = std::size_t(p);
        setg(nullptr, nullptr, nullptr);
        return p;
    }
};

TEST(FlatLines, RowLimitsCountEveryLineAndStopReading) {
    std::string text;
    for (int i = 1; i <= 12; ++i) text += i == 7 ? "\n" : std::to_string(i) + "\n";
    std::vector<std::string> want = {"5:5", "6:6", "8:8", "9:9", "10:10"};
    EXPECT_EQ(lines_of(text, 5, 10), want);
    // Off (0 or negative) reads from the first line, or to the last.
    EXPECT_EQ(lines_of(text, -5, 0).size(), 11u);
    EXPECT_EQ(lines_of(text, 0, -3).size(), 11u);

    // After line 10 nothing more is read: a fault further on is never met.
    Breaking buf(text, text.find("11"));
    std::istream in(&buf);
    integer taken = 0;
    EXPECT_TRUE(FLATPASS(in, 5, 10, [&](const FLATLINE&) { return ++taken > 0; }));
    EXPECT_EQ(taken, 5);
}

TEST(FlatLines, AReadErrorIsNoEndOfFile) {
    const std::string text = "1 2\n3 4\n5 6\n";
    Breaking buf(text, 6);
    std::istream in(&buf);
    integer taken = 0;
    EXPECT_FALSE(FLATPASS(in, 0, 0, [&](const FLATLINE&) { return ++taken > 0; }));
    EXPECT_EQ(taken, 1);
}

// A file that holds one text for the first pass and another once it is
// read again from its start, as a file changed by another program does.
struct Changing : std::streambuf {
    std::string first, second, now;
    int reads = 0;
    Changing(std::string a, std::string b) : first(std::move(a)), second(std::move(b)) {}
    pos_type seekpos(pos_type, std::ios_base::openmode) override {
        now = reads++ == 0 ? first : second;
        setg(now.data(), now.data(), now.data() + now.size());
        return 0;
    }
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return 0; }
};

TEST(FlatPasses, TheSecondPassStoresNoMoreThanTheFirstCounted) {
    // Each line holding a number is a reading.
    auto take = [](const FLATLINE& L) {
        real v = 0;
        return FLATREAL(L.word(1), v) ? FLATVERDICT{FLATVERDICT::USE, {}} : FLATVERDICT{FLATVERDICT::SKIP, "text"};
    };
    const struct {
        const char* what;
        std::string first, second;
        FLATREAD result;
        integer stored;
    } cases[] = {
        {"the same file", "1\n2\nx\n3\n", "1\n2\nx\n3\n", FLATREAD::DONE, 3},
        {"lines added since", "1\n2\n", "1\n2\n3\n4\n5\n", FLATREAD::CHANGED, 2},
        {"lines taken away since", "1\n2\n3\n", "1\n", FLATREAD::CHANGED, 1},
        {"no readings", "x\ny\n", "x\ny\n", FLATREAD::NOREADINGS, 0},
    };
    for (const auto& c : cases) {
        Changing buf(c.first, c.second);
        std::istream in(&buf);
        integer n = -1, sized = -1, stored = 0, highest = 0;
        FLATSKIPPED skipped;
        const FLATREAD r = FLATTWOPASS(
            in, 0, 0, nullptr, take, [&](integer N) { return (sized = N) >= 0; },
            [&](integer k) {
                ++stored;
                highest = std::max(highest, k);
            },
            n, skipped);
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ(stored, c.stored) << c.what;
        // Room was made for what the first pass counted, and nothing beyond it was stored.
        if (c.result != FLATREAD::NOREADINGS) {
            EXPECT_EQ(sized, n) << c.what;
        }
        EXPECT_LE(highest, n) << c.what;
    }

    // A read error in either pass is one.
    const std::string text = "1 2\n3 4\n5 6\n";
    Breaking broken(text, 6);
    std::istream in(&broken);
    integer n = 0;
    FLATSKIPPED skipped;
    EXPECT_EQ(FLATTWOPASS(
                  in, 0, 0, nullptr, take, [](integer) { return true; }, [](integer) {}, n, skipped),
              FLATREAD::READERROR);
    EXPECT_EQ(FLATREADMESSAGE(FLATREAD::READERROR, "a.DAT", n, skipped), "READ ERROR IN FILE: a.DAT");
    EXPECT_EQ(FLATREADMESSAGE(FLATREAD::CHANGED, "a.DAT", n, skipped), "FILE CHANGED WHILE IT WAS READ: a.DAT");
}

TEST(FlatPasses, AFileOfMoreReadingsThanTheLimitIsNotRead) {
    // A title, then a reading on every line from line 2; with room for 5
    // readings the sixth, on line 7, ends the reading: nothing is sized or
    // stored, and the file is not read past it (it breaks off further on).
    auto take = [](const FLATLINE& L) {
        real v = 0;
        return FLATREAL(L.word(1), v) ? FLATVERDICT{FLATVERDICT::USE, {}}
                                      : FLATVERDICT{FLATVERDICT::SKIP, "text"};
    };
    std::string text = "Sounding 7\n";
    for (int i = 1; i <= 8; ++i) text += std::to_string(i) + "\n";
    Breaking buf(text, text.rfind("7\n"));
    std::istream in(&buf);
    integer n = 0, sized = 0, stored = 0;
    FLATSKIPPED skipped;
    auto size = [&](integer N) { return (sized = N) > 0; };
    auto store = [&](integer) { ++stored; };
    EXPECT_EQ(FLATTWOPASS(in, 0, 0, nullptr, take, size, store, n, skipped, 5), FLATREAD::TOOMANY);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(skipped.BEYOND, 7);
    EXPECT_EQ(sized, 0);
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(FLATREADMESSAGE(FLATREAD::TOOMANY, "big.DAT", n, skipped),
              "MORE THAN 5 READINGS IN FILE: big.DAT\r\nREADING 6 IS ON LINE 7; NO MORE CAN BE READ INTO ONE "
              "SOUNDING\r\nSTOP READING AT ROW 6 TO READ THE FIRST 5");

    // Stopping at that row reads the first 5; a file of exactly as many
    // readings as there is room for is read whole.
    for (const auto& [last, limit] : {std::pair{6, 5}, std::pair{0, 8}}) {
        std::istringstream whole(text);
        FLATSKIPPED s;
        sized = stored = 0;
        EXPECT_EQ(FLATTWOPASS(whole, 0, last, nullptr, take, size, store, n, s, limit), FLATREAD::DONE);
        EXPECT_EQ(n, limit);
        EXPECT_EQ(stored, limit);
        EXPECT_EQ(s.BEYOND, 0);
    }
    // The record's own limit is the one the readers use.
    EXPECT_EQ(MAXPOINTS, 100000);
}

TEST(FlatWords, NumbersInTheFormsFilesWriteThem) {
    const struct {
        const char* word;
        bool number;
        real value;
    } cases[] = {
        {"12", true, 12},          {"-2.5", true, -2.5f},     {"+3.", true, 3},        {".5", true, 0.5f},
        {"1.5E3", true, 1500},     {"1.5e-3", true, 0.0015f}, {"1.5D+03", true, 1500}, {"2d2", true, 200},
        {"1.5-3", true, 0.0015f},  {"1.0E+38", true, 1e38f},  {"abc", false, 0},       {"AB/2", false, 0},
        {"-", false, 0},           {".", false, 0},           {"1.2.3", false, 0},     {"12m", false, 0},
        {"1.0E+39", false, 0},     {"NaN", false, 0},         {"Infinity", false, 0},  {"*************", false, 0},
    };
    for (const auto& c : cases) {
        real v = -7;
        EXPECT_EQ(FLATREAL(c.word, v), c.number) << c.word;
        EXPECT_FLOAT_EQ(v, c.number ? c.value : -7.0f) << c.word;
    }
}

TEST(FlatWords, LinesMeetTheReadersColumns) {
    auto line = [](std::vector<std::string> words) {
        FLATLINE L;
        L.NUMBER = 1;
        for (const std::string& w : words) L.WORDS.emplace_back(w);
        return L;
    };
    std::vector<real> v(3);
    {
        const std::vector<integer> cols = {2, 3, 3};
        const FLATMATCH m = FLATMATCHLINE(line({"1", "10", "100", "x"}), cols, v);
        EXPECT_EQ(m.RESULT, FLATMATCH::FULL);
        // The earlier quantity takes a shared column; the later reads nothing.
        EXPECT_EQ(v, (std::vector<real>{10, 100, 0}));
    }
    {
        // A column of 0 or less never matches.
        const std::vector<integer> cols = {1, 0, -2};
        EXPECT_EQ(FLATMATCHLINE(line({"5"}), cols, v).RESULT, FLATMATCH::FULL);
        EXPECT_EQ(v, (std::vector<real>{5, 0, 0}));
    }
    {
        const std::vector<integer> cols = {1, 2, 4};
        const FLATLINE L = line({"5", "6"});
        const FLATMATCH m = FLATMATCHLINE(L, cols, v);
        EXPECT_EQ(m.RESULT, FLATMATCH::SHORT);
        EXPECT_EQ(m.WORDS, 2);
        EXPECT_EQ(FLATWHY(L, m, cols), "ONLY 2 WORDS, COLUMN 4 IS NEEDED");
    }
    {
        const std::vector<integer> cols = {1, 2, 3};
        const FLATLINE L = line({"5", "ohm-m", "7"});
        const FLATMATCH m = FLATMATCHLINE(L, cols, v);
        EXPECT_EQ(m.RESULT, FLATMATCH::BAD);
        EXPECT_EQ(FLATWHY(L, m, cols), "WORD 2 (ohm-m) IS NOT A NUMBER");
    }
}

TEST(FlatWords, HeadersBeforeTheDataAreNotListedAmongTheLinesPassedOver) {
    auto line = [](integer n, std::vector<std::string> words) {
        FLATLINE L;
        L.NUMBER = n;
        for (const std::string& w : words) L.WORDS.emplace_back(w);
        return L;
    };
    FLATSKIPPED s;
    s.skipped(line(1, {"Site", "7"}), "header");
    s.skipped(line(2, {"3"}), "a short line of numbers");
    s.used();
    s.skipped(line(9, {"AB/2", "MN"}), "a header in the data");
    ASSERT_EQ(s.LINES.size(), 2u);
    EXPECT_EQ(s.text("HEAD"), "HEAD\r\nLINE 2: a short line of numbers\r\nLINE 9: a header in the data");
    for (integer n = 10; n < 30; ++n) s.skipped(line(n, {"x"}), "x");
    const std::string t = s.text("HEAD");
    EXPECT_NE(t.find("LINE 17: x"), std::string::npos);
    EXPECT_EQ(t.find("LINE 18: x"), std::string::npos);
    EXPECT_NE(t.find("\r\nAND 12 MORE"), std::string::npos);

    // A file of a million lines passed over keeps ten of them.
    FLATSKIPPED many;
    many.used();
    FLATLINE L = line(0, {"x"});
    for (L.NUMBER = 1; L.NUMBER <= 1'000'000; ++L.NUMBER) many.skipped(L, "x");
    EXPECT_EQ(many.LINES.size(), FLATSKIPPED::SHOWN);
    EXPECT_EQ(many.MORE, 999'990);
    const std::string end = "\r\nLINE 10: x\r\nAND 999990 MORE";
    EXPECT_EQ(many.text("HEAD").substr(many.text("HEAD").size() - end.size()), end);
}

TEST(FlatWords, AColumnTheLineDoesNotHaveIsNoNumber) {
    FLATLINE L;
    L.NUMBER = 1;
    L.WORDS = {"10", "20"};
    real v = 7;
    for (integer k : {0, -1, 3, 1000}) {
        EXPECT_EQ(L.word(k), "") << k;
        EXPECT_FALSE(FLATREAL(L.word(k), v)) << k;
    }
    EXPECT_EQ(v, 7.0f);
    EXPECT_EQ(L.word(2), "20");
}

TEST(FlatNames, TheSoundingIsNamedAfterTheFile) {
    EXPECT_EQ(FLATSNAME(fstr<256>("site1.DAT")), fstr<24>("site1"));
    EXPECT_EQ(FLATSNAME(fstr<256>("site.1.dat")), fstr<24>("site"));
    EXPECT_EQ(FLATSNAME(fstr<256>("a_very_long_sounding_name_here.DAT")), fstr<24>("a_very_long_sounding_nam"));
    EXPECT_EQ(FLATSNAME(fstr<256>("noextension")), fstr<24>("noextension"));
}

}  // namespace
}  // namespace extest
