#include "lib/strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace qv;

namespace {

// A text as the routines see it: a writable run of characters.
struct Text {
    std::string s;
    explicit Text(std::string v) : s(std::move(v)) {}
    char* p() { return s.data(); }
    integer n() const { return integer(s.size()); }
};

}  // namespace

TEST(Strings, SearchingAndMeasuring) {
    const char* line = "ab\tcd ab  ";
    EXPECT_EQ(IFNDPT(line, 10, "ab", 2), 1);
    EXPECT_EQ(IFNDPT(line + 1, 9, "ab", 2), 6);
    EXPECT_EQ(IFNDPT(line, 7, "ab", 2), 1);
    EXPECT_EQ(IFNDPT(line + 1, 6, "ab", 2), 0);  // "b\tcd a": the pattern does not lie wholly inside
    EXPECT_EQ(IFNDPT(line, 10, "AB", 2), 0);     // case matters
    EXPECT_EQ(IFNDPT(line, 10, "cd ab  ", 7), 4);
    EXPECT_EQ(IFNDPT(line, 2, "ab\t", 3), 0);    // longer than the text
    EXPECT_EQ(IFNDPT(line, 0, "a", 1), 0);
    EXPECT_EQ(IFNDPT(line, 10, "a", 0), 0);

    EXPECT_EQ(INDSTR("          ", 10), 0);
    EXPECT_EQ(INDSTR("ab\t       ", 10), 3);     // a tab is not a blank
    EXPECT_EQ(INDSTR(line, 10), 8);
    EXPECT_EQ(INDSTR(line, -1), 0);
    EXPECT_EQ(IBGSTR("   x  ", 6), 4);
    EXPECT_EQ(IBGSTR("\t  x  ", 6), 1);
    EXPECT_EQ(IBGSTR("      ", 6), 0);
    EXPECT_EQ(INDSTR(fstr<8>("abc")), 3);
    EXPECT_EQ(IBGSTR(fstr<8>("  abc")), 3);

    EXPECT_EQ(IWDSTR("C:\\DATA\\SND1.QVR", 16, '\\'), 8);
    EXPECT_EQ(IWDSTR("/home/u/snd.qvr ", 16, '/'), 8);
    EXPECT_EQ(IWDSTR("snd.qvr", 7, '/'), 0);
    EXPECT_EQ(KNTCHR("a,b,,c", 6, ','), 3);
    EXPECT_EQ(KNTCHR("a,b,,c", 3, ','), 1);
    EXPECT_EQ(KNTCHR("a,b,,c", 0, ','), 0);
}

TEST(Strings, WordsOfALine) {
    struct Case {
        const char* line;
        integer n, pos, m;
        const char* word;  // M characters
        integer pos_after;
    } cases[] = {
        {"  ab  cde", 9, 1, 4, "ab  ", 6},
        {"  ab  cde", 9, 6, 4, "cde ", 10},
        {"  ab  cde", 9, 10, 4, "    ", 10},  // past the end: blank, POS kept
        {"  ab  cde", 9, 5, 4, "cde ", 10},
        {"abcdef x", 8, 1, 2, "ab", 8},       // a long word is cut, POS skips all of it
        {"abcdef x", 8, 8, 2, "x ", 9},
        {"   \t  x", 7, 1, 3, "\t  ", 6},     // a tab is a word of its own
        {"ab      ", 8, 3, 3, "   ", 3},      // only blanks left: POS kept
        {"ab", 2, 0, 3, "   ", 0},
        {"ab", 0, 1, 3, "   ", 1},
        {"x y", 3, -2, 3, "   ", -2},
    };
    for (const auto& c : cases) {
        std::string word(std::size_t(c.m), '#');
        integer pos = c.pos;
        NXTWRD(c.line, c.n, pos, word.data(), c.m);
        EXPECT_EQ(word, c.word) << c.line << " from " << c.pos;
        EXPECT_EQ(pos, c.pos_after) << c.line << " from " << c.pos;
    }

    // The reader loop over a line, through the fixed-text form.
    std::string line = " 10.0  2.5e3 ,x  ";
    integer pos = 1;
    fstr<6> w;
    std::string got;
    for (NXTWRD(line, pos, w); !w.blank(); NXTWRD(line, pos, w)) got += "[" + w.trimmed() + "]";
    EXPECT_EQ(got, "[10.0][2.5e3][,x]");

    EXPECT_EQ(NWORDS("  one two   three  ", 19), 3);
    EXPECT_EQ(NWORDS("averyveryverylongword x", 23), 2);
    EXPECT_EQ(NWORDS("     ", 5), 0);
    EXPECT_EQ(NWORDS("abc", 0), 0);
}

TEST(Strings, AddWordBuildsALine) {
    Text line(std::string(10, ' '));
    integer pos = 1;
    ADDWRD(line.p(), line.n(), pos, "ab  ", 4);
    EXPECT_EQ(line.s, "ab        ");
    EXPECT_EQ(pos, 4);
    ADDWRD(line.p(), line.n(), pos, "cdefghijkl", 10);  // cut to N - POS characters
    EXPECT_EQ(line.s, "ab cdefgh ");
    EXPECT_EQ(pos, 11);
    ADDWRD(line.p(), line.n(), pos, "zz", 2);  // no room left: nothing written
    EXPECT_EQ(line.s, "ab cdefgh ");
}

TEST(Strings, KeywordMatching) {
    struct Case {
        const char* word;
        const char* key;
        integer n;
        bool match;
    } cases[] = {
        {"S         ", "SaveAs    ", 10, true},
        {"S         ", "Save      ", 10, true},
        {"Save      ", "SaveAs    ", 10, false},  // the A of As is obligatory
        {"SAVEAS    ", "SaveAs    ", 10, true},
        {"SAVE      ", "SaveAs    ", 10, false},  // position 5 is the obligatory A
        {"save      ", "Save      ", 10, false},  // the S is obligatory upper case
        {"SAVEX     ", "Save      ", 10, false},
        {"R         ", "Reload    ", 10, true},
        {"RELOAD    ", "Reload    ", 10, true},
        {"RELOADED  ", "Reload    ", 10, false},  // the key's blank needs a blank
        {">F        ", ">FREQ     ", 10, false},  // upper-case key letters are obligatory
        {">FREQ     ", ">FREQ     ", 10, true},
        {"anything", "Other", 0, true},
    };
    for (const auto& c : cases) EXPECT_EQ(LCUQEQ(c.word, c.key, c.n), c.match) << c.word << " / " << c.key;

    EXPECT_EQ(IDNTCL("SAVEAS", "save  ", 6), 4);
    EXPECT_EQ(IDNTCL("SAVEAS", "SAVEAS", 3), 3);
    EXPECT_EQ(IDNTCL("save", "save", 4), 0);  // A is compared as stored
}

TEST(Strings, ShiftCopyAndReplaceCharacters) {
    struct Case {
        integer k;
        const char* result;
    } shifts[] = {{-2, "cdef  "}, {2, "  abcd"}, {6, "abcdef"}, {-7, "abcdef"}, {0, "abcdef"}, {5, "     a"}};
    for (const auto& c : shifts) {
        Text t("abcdef");
        SHFSTR(t.p(), 6, c.k);
        EXPECT_EQ(t.s, c.result) << c.k;
    }
    Text part("abcdef");
    SHFSTR(part.p(), 4, 1);  // only the first N characters move
    EXPECT_EQ(part.s, " abcef");

    Text t("abcdef");
    COPSTR(t.p(), t.p() + 2, 4);  // to a lower position within one text
    EXPECT_EQ(t.s, "cdefef");
    COPCHR(t.p(), 3, '-');
    EXPECT_EQ(t.s, "---fef");
    RPLCHR(t.p(), 5, 'f', ' ');
    EXPECT_EQ(t.s, "--- ef");
    COPCHR(t.p(), 0, 'x');
    EXPECT_EQ(t.s, "--- ef");
}

TEST(Strings, ReplacePattern) {
    struct Case {
        const char* text;
        const char* pat;
        const char* rep;
        integer k;
        const char* result;
        integer count;
    } cases[] = {
        {"a.b.c", ".", ", ", 2, "a, b,", 2},      // the tail is pushed out past N
        {"a.b.c", ".", "", 0, "abc  ", 2},
        {"a.b.", ".", "", 0, "ab  ", 2},          // a pattern that ends the text
        {"a b c", " ", "", 0, "abc  ", 2},        // the fill blanks are not searched again
        {"a b  ", " ", "", 0, "ab   ", 3},
        {"xx", "x", "", 0, "  ", 2},
        {"1E5   ", "E", ".E", 2, "1.E5  ", 1},
        {"aXbXc ", "X", "YYY", 3, "aYYYbY", 2},  // the last replacement is cut at N
        {"abab  ", "ab", "ab", 2, "abab  ", 2},  // a replacement is never searched again
        {"aaaa", "a", "aa", 2, "aaaa", 2},
        {"abc", "z", "y", 1, "abc", 0},
        {"abc", "b", "xyz", -1, "ac ", 1},         // a negative length counts as none
    };
    for (const auto& c : cases) {
        Text t(c.text);
        EXPECT_EQ(IRPLPT(t.p(), t.n(), c.pat, integer(std::strlen(c.pat)), c.rep, c.k), c.count) << c.text;
        EXPECT_EQ(t.s, c.result) << c.text << " " << c.pat << " -> " << c.rep;
    }
    Text t("a.b");
    EXPECT_EQ(IRPLPT(t.p(), 0, ".", 1, ",", 1), 0);
    EXPECT_EQ(IRPLPT(t.p(), 3, ".", 0, ",", 1), 0);
    EXPECT_EQ(RPL_PAT(t.p(), 3, ".", 1, ",", 1), 1);
    EXPECT_EQ(t.s, "a,b");
}

TEST(Strings, TrailingCharacters) {
    struct Case {
        const char* text;
        integer n;
        char ch;
        const char* result;
        integer n_after;
    } cases[] = {
        {"1.500", 5, '0', "1.5  ", 3},
        {"2.000", 5, '0', "2.   ", 2},
        {"0000", 4, '0', "    ", 4},  // all of it: N stays
        {"1.500", 4, '0', "1.5 0", 3},
        {"1.5", 3, '0', "1.5", 3},
        {"100", 0, '0', "100", 0},
    };
    for (const auto& c : cases) {
        Text t(c.text);
        integer n = c.n;
        NTRAIL(t.p(), n, c.ch);
        EXPECT_EQ(t.s, c.result) << c.text;
        EXPECT_EQ(n, c.n_after) << c.text;
    }
}

TEST(Strings, CaseConversionTouchesAsciiLettersOnly) {
    Text t("aZ09\xe4\xc4[`{@");
    LCTOUC(t.p(), t.n());
    EXPECT_EQ(t.s, "AZ09\xe4\xc4[`{@");
    UCTOLC(t.p(), 1, t.n());
    EXPECT_EQ(t.s, "az09\xe4\xc4[`{@");
    Text u("ABCDEF");
    UCTOLC(u.p(), 3, 4);
    EXPECT_EQ(u.s, "ABcdEF");
    UCTOLC(u.p(), 5, 4);
    EXPECT_EQ(u.s, "ABcdEF");
    fstr<6> f("mixEd");
    LCTOUC(f);
    EXPECT_TRUE(f == "MIXED ");
}

namespace {

std::string from_codes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s += char(c);
    return s;
}

}  // namespace

TEST(Strings, CharactersThatCannotBeShown) {
    std::string s = from_codes({'a', '\t', 'b', 127, 130, 225, 200, 0, 169, 168, 223, 224, 252, 253, 255, '~', ' '});
    std::string expected =
        from_codes({'a', ' ', 'b', ' ', 130, 225, ' ', ' ', ' ', 168, ' ', 224, 252, ' ', ' ', '~', ' '});
    Text t(s);
    EXPECT_EQ(NCHRCK(t.p(), t.n()), 8);
    EXPECT_EQ(t.s, expected);

    Text c("x\ty");
    CHR_CHK(c.p(), 0);
    EXPECT_EQ(c.s, "x\ty");
    CHR_CHK(c.p(), 3);
    EXPECT_EQ(c.s, "x y");
}

TEST(Strings, DigitsOnly) {
    Text t("a1 b2-3.x");
    INTNUMONLY(t.p(), t.n());
    EXPECT_EQ(t.s, "1 23     ");
    Text u("12ab");
    INTNUMONLY(u.p(), 2);
    EXPECT_EQ(u.s, "12ab");
}

TEST(Strings, UniqueAbbreviations) {
    fstr<10> words[] = {"SAVE", "SAVEAS", "OPEN", "OPTION", "RELOAD", "CLOSE", "CLOSE"};
    UNQ10(words, 7);
    EXPECT_TRUE(words[0] == "SAVE      ");  // its fifth character, a blank, tells it from SAVEAS
    EXPECT_TRUE(words[1] == "SAVEAs    ");
    EXPECT_TRUE(words[2] == "OPEn      ");
    EXPECT_TRUE(words[3] == "OPTion    ");
    EXPECT_TRUE(words[4] == "Reload    ");
    EXPECT_TRUE(words[5] == "CLOSE     ");  // twins keep every character
    EXPECT_TRUE(words[6] == "CLOSE     ");
}

TEST(Strings, EbcdicToAscii) {
    // "Hello, World! 0123456789 (a+b)*c=d; $5.00 @home #1 'q' "x" <>/?%_&|:`~{}[]\-"
    // in EBCDIC code page 037.
    const char* hex =
        "c8859393966b40e6969993845a40f0f1f2f3f4f5f6f7f8f9404d814e825d5c837e845e405bf54bf0f0407c88969485407bf1407d987d"
        "407fa77f404c6e616f6c6d504f7a79a1c0d0babbe060";
    std::string s;
    for (std::size_t i = 0; hex[i]; i += 2) s += char(std::stoi(std::string(hex + i, 2), nullptr, 16));
    Text t(s);
    ECD2ASC(t.p(), t.n());
    EXPECT_EQ(t.s, "Hello, World! 0123456789 (a+b)*c=d; $5.00 @home #1 'q' \"x\" <>/?%_&|:`~{}[]\\-");

    Text other(std::string("\x00\x4a\xff\xb0\x5f", 5));  // NUL, cent sign, EO, caret, not sign
    ECD2ASC(other.p(), other.n());
    EXPECT_EQ(other.s, "   ^^");
}

TEST(Strings, NumberTextGetsItsPoint) {
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"1e5     ", "1.E5    "},
        {"2.5e3   ", "2.5E3   "},
        {"42      ", "42.     "},
        {"  42    ", "  42.   "},
        {"-7.5    ", "-7.5    "},
        {"        ", "        "},
        {"42", "42"},        // no room for the point: left as it is
        {"1E5", "1E5"},      // the exponent would be pushed out
        {"1e5e", "1E5E"},
        {"3e-2 ", "3.E-2"},
    };
    for (const auto& c : cases) {
        Text t(c.text);
        FIXFLOAT(t.p(), t.n());
        EXPECT_EQ(t.s, c.result) << c.text;
    }
    fstr<6> f("12");
    FIXFLOAT(f);
    EXPECT_TRUE(f == "12.   ");
}

TEST(Strings, NumbersForTheReport) {
    struct Case {
        real value;
        integer count;
        const char* shown;  // the first COUNT characters
    } cases[] = {
        {1.5f, 9, "     1.50"},
        {-1.5f, 9, "    -1.50"},
        {0.05f, 11, "     0.0500"},
        {-0.05f, 11, "    -0.0500"},
        {0.5f, 10, "     0.500"},
        {0.005f, 12, "     0.00500"},
        {250.0f, 8, "   250.0"},
        {-250.0f, 8, "  -250.0"},
        {99.5f, 9, "    99.50"},
        {-99.5f, 9, "   -99.50"},
        {12345.678f, 8, " 12345.7"},
        // Rounded to the digits shown, not cut: the values of a model the
        // report prints twice read alike.
        {61.73728f, 9, "    61.74"},
        {178.59251f, 8, "   178.6"},
        {5908.9785f, 8, "  5909.0"},
        {96.8378f, 9, "    96.84"},
        {-0.123456f, 10, "    -0.123"},
        {0.0123456f, 11, "     0.0123"},
        {0.00123456f, 12, "     0.00123"},
        // A value that rounds up into the next magnitude shows its decimals.
        {99.996f, 8, "   100.0"},
        {0.99996f, 9, "     1.00"},
        {0.0099996f, 11, "     0.0100"},
        {999999.99f, 12, "   1.000E+06"},
        {0.0f, 8, "     0.0"},
        {-0.0f, 8, "    -0.0"},
        {0.0005f, 12, "   5.000E-04"},
        {-0.0009f, 12, "  -9.000E-04"},
        {1.0E9f, 12, "   1.000E+09"},
        {-123456.0f, 12, "  -1.235E+05"},
        {123456.0f, 8, "123456.0"},
        {1.0E20f, 12, "   1.000E+20"},
        {std::numeric_limits<real>::quiet_NaN(), 12, "         NaN"},
        {std::numeric_limits<real>::infinity(), 12, "    Infinity"},
    };
    for (const auto& c : cases) {
        fstr<15> text("garbage garbage");
        integer count = -1;
        FMTFN(text, c.value, count);
        EXPECT_EQ(count, c.count) << c.value;
        EXPECT_EQ(std::string(text.view().substr(0, std::size_t(count))), c.shown) << c.value;
        EXPECT_EQ(std::string(text.view().substr(12)), "   ") << c.value;
    }
    // A text shorter than the field keeps what fits and never more.
    char small[8];
    integer count = 0;
    FMTFN(small, 8, 1.5f, count);
    EXPECT_EQ(std::string(small, 8), "     1.5");
    EXPECT_EQ(count, 8);
}

// Runs of three or more consecutive numbers by their ends, shorter ones one
// by one.
TEST(Strings, NumberRuns) {
    const struct {
        std::vector<integer> numbers;
        std::vector<std::string> listed;
    } cases[] = {
        {{}, {}},
        {{5}, {"5"}},
        {{1, 2}, {"1", "2"}},
        {{1, 2, 3}, {"1 to 3"}},
        {{1, 2, 3, 7, 9, 10}, {"1 to 3", "7", "9", "10"}},
        {{2, 4, 5, 6, 7, 11, 12, 13}, {"2", "4 to 7", "11 to 13"}},
    };
    for (const auto& c : cases) EXPECT_EQ(NUMBERRUNS(c.numbers), c.listed);
}

TEST(Strings, ReadingNumbersFromText) {
    real r = -1;
    EXPECT_FALSE(LBADREAL("  12.5  ", r));
    EXPECT_EQ(r, 12.5f);
    EXPECT_FALSE(LBADREAL("1 5", r));  // blanks ignored
    EXPECT_EQ(r, 15.0f);
    EXPECT_FALSE(LBADREAL("-2.5E-3", r));
    EXPECT_EQ(r, -2.5E-3f);
    r = -1;
    EXPECT_TRUE(LBADREAL("12,5", r));
    EXPECT_EQ(r, -1.0f);
    EXPECT_TRUE(LBADREAL("abc", r));
    EXPECT_FALSE(LBADREAL("  *** ", r));
    EXPECT_EQ(r, 1.0E20f);
    EXPECT_FALSE(LBADREAL("                     7", r));  // beyond the 20-character field
    EXPECT_EQ(r, 0.0f);
    EXPECT_FALSE(LBADREAL("", r));
    EXPECT_EQ(r, 0.0f);

    integer i = -1;
    EXPECT_FALSE(LBADINT(" 42 ", i));
    EXPECT_EQ(i, 42);
    EXPECT_FALSE(LBADINT("- 4 2", i));
    EXPECT_EQ(i, -42);
    i = -1;
    EXPECT_TRUE(LBADINT("4.2", i));
    EXPECT_TRUE(LBADINT("99999999999", i));
    EXPECT_EQ(i, -1);
    EXPECT_FALSE(LBADINT("*", i));
    EXPECT_EQ(i, 9999999);
}

TEST(Strings, ReadingKeyedValues) {
    real r = -1;
    EXPECT_TRUE(LREADREAL("DEPTH=", "DEPTH= 12.5 m", r));
    EXPECT_EQ(r, 12.5f);
    EXPECT_TRUE(LREADREAL("DEPTH=", "DEPTH=3e2", r));
    EXPECT_EQ(r, 300.0f);
    // A key further along the line is read from where it is.
    EXPECT_TRUE(LREADREAL("DEPTH=", "   DEPTH=  7.25", r));
    EXPECT_EQ(r, 7.25f);
    r = -1;
    EXPECT_FALSE(LREADREAL("DEPTH=", "HEIGHT= 4", r));
    EXPECT_FALSE(LREADREAL("DEPTH=", "DEPTH= deep", r));
    EXPECT_FALSE(LREADREAL("DEPTH=", "DEPTH=", r));
    EXPECT_EQ(r, -1.0f);

    integer n = -1;
    EXPECT_TRUE(LREADINT("NPTS=", "NPTS= 22", n));
    EXPECT_EQ(n, 22);
    EXPECT_FALSE(LREADINT("NPTS=", "NPTS= 2.5", n));
    EXPECT_EQ(n, 22);

    logical l = false;
    EXPECT_TRUE(LREADLOG("LGRID=", "LGRID= .TRUE.", l));
    EXPECT_EQ(l.raw, -1);
    EXPECT_TRUE(LREADLOG("LGRID=", "LGRID=F", l));
    EXPECT_EQ(l.raw, 0);
    EXPECT_FALSE(LREADLOG("LGRID=", "LGRID= yes", l));

    const char* line = "Sweep12 gate 3 SWEEP";
    EXPECT_EQ(NUMAFTER(line, 20, "SWEEP", 5), 12);
    EXPECT_EQ(NUMAFTER(line, 20, "GATE", 4), 0);  // a blank before the digits
    EXPECT_EQ(NUMAFTER(line, 20, "GATE ", 5), 3);
    EXPECT_EQ(NUMAFTER(line, 20, "LOOP", 4), 0);
    EXPECT_EQ(NUMAFTER(line, 0, "SWEEP", 5), 0);
    EXPECT_EQ(NUMAFTER(line, 20, "SWEEP", 0), 0);
    EXPECT_EQ(NUMAFTER("N99999999999", 12, "N", 1), 0);
    EXPECT_EQ(NUMAFTER("N2147483647", 11, "N", 1), 2147483647);
    EXPECT_EQ(NUMAFTER("N12", 2, "N", 1), 1);  // only LINE(1:N) is looked at
}

// Names made for files keep every letter of UTF-8 and lose, byte by byte,
// whatever is not UTF-8: code-page letters, cut-off, overlong and surrogate
// sequences, and code points beyond Unicode.
TEST(Strings, NamesMadeValidUtf8) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"Site 12", "Site 12"},
        {"M\xc3\xbcller \xe2\x84\x96 7 \xf0\x9f\x8c\x8b", "M\xc3\xbcller \xe2\x84\x96 7 \xf0\x9f\x8c\x8b"},
        {"caf\xe9", "caf_"},                          // Latin-1
        {"\x81\x94rsted", "__rsted"},                 // code page 437
        {"end \xc3", "end _"},                        // cut off at the end
        {"\xe2\x84 x", "__ x"},                       // cut off inside
        {"\xc0\xaf", "__"},                           // overlong "/"
        {"\xe0\x80\xaf", "___"},                      // overlong, three bytes
        {"\xed\xa0\x80", "___"},                      // a surrogate
        {"\xf4\x90\x80\x80", "____"},                 // beyond U+10FFFF
        {"\xef\xbf\xbd ok", "\xef\xbf\xbd ok"},       // the replacement character is a letter
    };
    for (const auto& c : cases) EXPECT_EQ(UTF8CLEAN(c.in), c.out) << c.in;
}
