// The bounded line reader under every text reader: line ends of every kind,
// byte-order marks and texts of two bytes a character, a line beyond the
// limit refused without being held, a text that fails part way, and a place
// read on from again.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "lib/line_reader.h"

namespace {

using qv::LINEREADER;

// Every line of TEXT as the reader gives it, with "$" after a line that had
// its end, "!" after one refused as too long and "#" for a failed read.
std::vector<std::string> lines_of(std::istream& in, std::size_t max = qv::MAXLINEBYTES) {
    LINEREADER r(in, max);
    std::vector<std::string> out;
    std::string t;
    for (;;) {
        const LINEREADER::Result got = r.next(t);
        if (got == LINEREADER::END) break;
        if (got == LINEREADER::FAILED) {
            out.push_back("#");
            break;
        }
        out.push_back(t + (got == LINEREADER::TOOLONG ? "!" : "") + (r.ENDED() ? "$" : ""));
        EXPECT_EQ(r.NUMBER(), qv::integer(out.size()));
    }
    return out;
}

std::vector<std::string> lines_of(const std::string& text, std::size_t max = qv::MAXLINEBYTES) {
    std::istringstream in(text);
    return lines_of(in, max);
}

// A stream that hands out one character at a time and fails at its Nth
// byte (never, by default), as a pipe or a disk that breaks off does.
struct Trickle : std::streambuf {
    std::string text;
    std::size_t at;
    std::size_t pos = 0;
    explicit Trickle(std::string t, std::size_t n = std::string::npos) : text(std::move(t)), at(n) {}
    int_type underflow() override {
        if (pos >= at) throw std::ios_base::failure("read error");
        if (pos >= text.size()) return traits_type::eof();
        setg(&text[pos], &text[pos], &text[pos] + 1);
        return traits_type::to_int_type(text[pos++]);
    }
};

// TEXT written two bytes a character, behind its mark.
std::string wide(std::u16string text, bool little) {
    std::string b = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t c : text) {
        const char lo = char(c & 0xFF), hi = char(c >> 8);
        b += little ? std::string{lo, hi} : std::string{hi, lo};
    }
    return b;
}

using V = std::vector<std::string>;

TEST(LineReader, LineEndsOfEveryKind) {
    const struct {
        const char* what;
        std::string text;
        V lines;
    } cases[] = {
        {"line feeds", "1 2\n3 4\n", V{"1 2$", "3 4$"}},
        {"CR LF", "1 2\r\n3 4\r\n", V{"1 2$", "3 4$"}},
        {"lone CR, as older Macintosh programs write", "1 2\r3 4\r\r5\r", V{"1 2$", "3 4$", "$", "5$"}},
        {"every kind in one text", "1\r\n2\n3\r4", V{"1$", "2$", "3$", "4"}},
        {"LF CR is two line ends", "1\n\r2", V{"1$", "$", "2"}},
        {"blank lines", "\n\n7\n", V{"$", "$", "7$"}},
        {"the last line without its end", "a\nb", V{"a$", "b"}},
        {"an empty text", "", V{}},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" "1 2\n", V{"1 2$"}},
        {"a mark only at the start", "1\n\xEF\xBB\xBF" "2\n", V{"1$", "\xEF\xBB\xBF" "2$"}},
        {"tabs and control characters are the caller's", "1\t2\x01\n", V{"1\t2\x01$"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lines_of(c.text), c.lines) << c.what;
        // The same through a stream that gives one character at a time: a
        // CR LF parted between two reads is still one line end.
        Trickle t(c.text);
        std::istream in(&t);
        EXPECT_EQ(lines_of(in), c.lines) << c.what << ", a character at a time";
    }
}

TEST(LineReader, ACrLfAcrossTheReadersBlocksIsOneLineEnd) {
    for (std::size_t n : {65535u, 65536u, 65537u, 131071u}) {
        const std::string text = std::string(n - 1, 'x') + "\r\n" + "next\r\n";
        const V got = lines_of(text);
        ASSERT_EQ(got.size(), 2u) << n;
        EXPECT_EQ(got[0].size(), n) << n;  // n - 1 characters and "$"
        EXPECT_EQ(got[1], "next$") << n;
    }
}

TEST(LineReader, TextsOfTwoBytesACharacterAreGivenAsUtf8) {
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        // A micro sign, a trade mark, a character beyond the first plane
        // (a surrogate pair) and a lone surrogate, which stands for no
        // character.
        const std::u16string text = u"AB/2\tRho \u00B5V\r\n10\t58.0\u2122\r\n\U0001F600\xD800x\r3";
        EXPECT_EQ(lines_of(wide(text, little)),
                  (V{"AB/2\tRho \xC2\xB5V$", "10\t58.0\xE2\x84\xA2$", "\xF0\x9F\x98\x80\xEF\xBF\xBDx$", "3"}));
        // A lone byte at the end is no character.
        EXPECT_EQ(lines_of(wide(u"1\n2", little) + "Z"), (V{"1$", "2"}));
        Trickle t(wide(text, little));
        std::istream in(&t);
        EXPECT_EQ(lines_of(in).size(), 4u);
    }
}

TEST(LineReader, ALineBeyondTheLimitIsRefusedAndNotHeld) {
    // Lines up to the limit are whole; a longer one gives its head and is
    // counted, and the reader goes on with the next line.
    EXPECT_EQ(lines_of("12345\n123456\n1234567890\n7\n", 6), (V{"12345$", "123456$", "123456!$", "7$"}));
    EXPECT_EQ(lines_of("123456789", 4), (V{"1234!"}));
    EXPECT_EQ(lines_of(wide(u"\u00B5\u00B5\u00B5\n1", true), 4), (V{"\xC2\xB5\xC2\xB5!$", "1"}));

    // A line of 3 MB with a limit of 1000 bytes: the text handed back never
    // grows beyond the limit.
    const std::string text = "1 2\n" + std::string(3'000'000, '7') + "\n3 4\n";
    std::istringstream in(text);
    LINEREADER r(in, 1000);
    std::string t;
    ASSERT_EQ(r.next(t), LINEREADER::LINE);
    ASSERT_EQ(r.next(t), LINEREADER::TOOLONG);
    EXPECT_EQ(r.NUMBER(), 2);
    EXPECT_EQ(t, std::string(1000, '7'));
    EXPECT_LE(t.capacity(), 2000u) << "the line is held to its limit, not read whole";
    ASSERT_EQ(r.next(t), LINEREADER::LINE);
    EXPECT_EQ(t, "3 4");
    EXPECT_EQ(r.NUMBER(), 3);
    EXPECT_EQ(r.next(t), LINEREADER::END);
}

TEST(LineReader, ATextThatFailsGivesWhatCameBeforeAndThenFails) {
    const std::string text = "1 2\n3 4\n5 6\n";
    Trickle t(text, 6);
    std::istream in(&t);
    // The part of line 2 read before the failure is no line.
    EXPECT_EQ(lines_of(in), (V{"1 2$", "#"}));
    Trickle t2(text, 8);
    std::istream in2(&t2);
    LINEREADER r(in2);
    std::string s;
    EXPECT_EQ(r.next(s), LINEREADER::LINE);
    EXPECT_EQ(r.next(s), LINEREADER::LINE);
    EXPECT_EQ(s, "3 4");
    EXPECT_EQ(r.next(s), LINEREADER::FAILED);
    EXPECT_EQ(r.next(s), LINEREADER::FAILED) << "a failed text stays failed";
}

TEST(LineReader, APlaceIsReadOnFromAgain) {
    for (const std::string& text : {std::string("a\r\nb\rc\nd\n"), wide(u"a\r\nb\rc\nd\n", true)}) {
        std::istringstream in(text);
        LINEREADER r(in);
        std::string t;
        ASSERT_EQ(r.next(t), LINEREADER::LINE);
        ASSERT_EQ(r.next(t), LINEREADER::LINE);
        EXPECT_EQ(t, "b");
        // Taken after a CR: the line feed that may follow is still part of
        // its end.
        const LINEREADER::PLACE p = r.place();
        V rest;
        while (r.next(t) == LINEREADER::LINE) rest.push_back(t);
        EXPECT_EQ(rest, (V{"c", "d"}));
        ASSERT_TRUE(r.go(p));
        ASSERT_EQ(r.next(t), LINEREADER::LINE);
        EXPECT_EQ(t, "c");
        EXPECT_EQ(r.NUMBER(), 3);
        // Back to the start, where the mark is dropped again.
        std::istringstream in2(text);
        LINEREADER r2(in2);
        const LINEREADER::PLACE start = r2.place();
        ASSERT_EQ(r2.next(t), LINEREADER::LINE);
        ASSERT_TRUE(r2.go(start));
        ASSERT_EQ(r2.next(t), LINEREADER::LINE);
        EXPECT_EQ(t, "a");
        EXPECT_EQ(r2.NUMBER(), 1);
    }
}

}  // namespace
