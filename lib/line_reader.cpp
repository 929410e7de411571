/*
 * Reads a stream through a fixed 64 KiB window. fill slides the unread bytes to the front and tops
 * the window up from the stream buffer. next then either scans the window for line ends (byte
 * texts) or pulls UTF-8 bytes one at a time from widebyte (UTF-16 texts), and take caps each line
 * at max_. base_ follows every slide, so place can name the offset where the next line begins and
 * go can seek back to it. cr_ survives between calls, so a CR LF split across two calls or two
 * fills is still one line end.
 */
#include "lib/line_reader.h"

#include <algorithm>
#include <cstring>
#include <streambuf>

namespace qv {

namespace {

// The bytes taken from the text at a time.
constexpr std::size_t BLOCK = std::size_t(1) << 16;

// Answers -1 when the buffer cannot report its position or throws; place then gives offset -1 and
// go refuses it.
std::streamoff offset_of(std::istream& IN) {
    try {
        std::streambuf* sb = IN.rdbuf();
        return sb ? std::streamoff(sb->pubseekoff(0, std::ios::cur, std::ios::in)) : std::streamoff(-1);
    } catch (...) {
        return -1;
    }
}

}  // namespace

LINEREADER::LINEREADER(std::istream& IN, std::size_t MAXLINE)
    : in_(IN), max_(std::max<std::size_t>(MAXLINE, 1)), buf_(BLOCK), base_(offset_of(IN)), origin_(base_) {}

// Keeps the bytes not yet taken and adds to them from the text until WANT
// bytes are held or the text gives no more. The stream buffer is asked only
// for what it holds or one character more, so that a text that fails part
// way gives every byte it gave before failing.
bool LINEREADER::fill(std::size_t WANT) {
    // Slides the unread bytes to the front. For example, at_ 60000 and end_ 65536 move 5536 bytes
    // to buf_[0] and add 60000 to base_.
    if (at_ > 0) {
        std::memmove(buf_.data(), buf_.data() + at_, end_ - at_);
        if (base_ >= 0) base_ += std::streamoff(at_);
        end_ -= at_;
        at_ = 0;
    }
    using traits = std::istream::traits_type;
    std::streambuf* sb = in_.rdbuf();
    if (!sb) eof_ = true;
    while (end_ < WANT && !eof_ && !bad_) {
        try {
            std::streamsize n = sb->in_avail();
            if (n < 0) {
                eof_ = true;
                break;
            }
            // sgetc waits for a character or the end, so an empty buffer ends the text only when
            // nothing more can come.
            if (n == 0) {
                if (traits::eq_int_type(sb->sgetc(), traits::eof())) {
                    eof_ = true;
                    break;
                }
                n = std::max<std::streamsize>(sb->in_avail(), 1);
            }
            // Never reads past the window, so one call may take more than WANT bytes but never
            // more than the window holds.
            n = std::min<std::streamsize>(n, std::streamsize(buf_.size() - end_));
            const std::streamsize got = sb->sgetn(buf_.data() + end_, n);
            if (got <= 0) {
                eof_ = true;
                break;
            }
            end_ += std::size_t(got);
        } catch (...) {
            bad_ = true;
        }
    }
    return end_ > at_;
}

bool LINEREADER::rawbyte(unsigned char& B) {
    if (at_ == end_ && !fill(1)) return false;
    B = static_cast<unsigned char>(buf_[at_++]);
    return true;
}

// The next byte of a wide text as UTF-8; -1 at its end (a lone last byte
// is no character).
int LINEREADER::widebyte() {
    if (pi_ < pn_) return static_cast<unsigned char>(pend_[pi_++]);
    unsigned char a = 0, b = 0;
    if (!rawbyte(a) || !rawbyte(b)) return -1;
    const auto unit = [&](unsigned char x, unsigned char y) {
        return code_ == CODE::UTF16LE ? unsigned(x) | unsigned(y) << 8 : unsigned(x) << 8 | unsigned(y);
    };
    unsigned c = unit(a, b);
    if (c >= 0xD800 && c < 0xDC00) {
        // A high surrogate makes one character with the low one after it.
        if (end_ - at_ < 2) fill(2);
        const unsigned low = end_ - at_ >= 2 ? unit(static_cast<unsigned char>(buf_[at_]),
                                                     static_cast<unsigned char>(buf_[at_ + 1]))
                                             : 0;
        if (low >= 0xDC00 && low < 0xE000) {
            at_ += 2;
            // For example, D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        } else {
            c = 0xFFFD;
        }
    } else if (c >= 0xDC00 && c < 0xE000) {
        c = 0xFFFD;
    }
    pi_ = 0;
    // Code points never exceed 0x10FFFF here, so four bytes always suffice.
    if (c < 0x80) {
        pend_[0] = char(c);
        pn_ = 1;
    } else if (c < 0x800) {
        pend_[0] = char(0xC0 | c >> 6);
        pend_[1] = char(0x80 | (c & 0x3F));
        pn_ = 2;
    } else if (c < 0x10000) {
        pend_[0] = char(0xE0 | c >> 12);
        pend_[1] = char(0x80 | (c >> 6 & 0x3F));
        pend_[2] = char(0x80 | (c & 0x3F));
        pn_ = 3;
    } else {
        pend_[0] = char(0xF0 | c >> 18);
        pend_[1] = char(0x80 | (c >> 12 & 0x3F));
        pend_[2] = char(0x80 | (c >> 6 & 0x3F));
        pend_[3] = char(0x80 | (c & 0x3F));
        pn_ = 4;
    }
    return static_cast<unsigned char>(pend_[pi_++]);
}

void LINEREADER::take(std::string& TEXT, const char* FROM, std::size_t N) {
    if (over_) return;
    // TEXT never grows past max_, because over_ is set when the cap is reached; the rest of the
    // line is scanned but dropped.
    const std::size_t room = max_ - TEXT.size();
    if (N > room) {
        TEXT.append(FROM, room);
        over_ = true;
        return;
    }
    TEXT.append(FROM, N);
}

LINEREADER::Result LINEREADER::ended(bool ENDED) {
    ++number_;
    ended_ = ENDED;
    return over_ ? TOOLONG : LINE;
}

LINEREADER::Result LINEREADER::next(std::string& TEXT) {
    TEXT.clear();
    over_ = false;
    if (!started_) {
        started_ = true;
        // Fills three bytes first so that a three-byte UTF-8 mark is visible even when the stream
        // delivers it piecemeal.
        fill(3);
        const std::string_view head(buf_.data() + at_, end_ - at_);
        if (head.substr(0, 3) == "\xEF\xBB\xBF") {
            at_ += 3;
        } else if (head.substr(0, 2) == "\xFF\xFE") {
            code_ = CODE::UTF16LE;
            at_ += 2;
        } else if (head.substr(0, 2) == "\xFE\xFF") {
            code_ = CODE::UTF16BE;
            at_ += 2;
        }
    }
    bool any = false;
    if (code_ == CODE::BYTES) {
        for (;;) {
            if (at_ == end_ && !fill(1)) break;
            // The check comes after the fill, so a line feed that arrives in a later block still
            // joins its carriage return.
            if (cr_) {
                cr_ = false;
                if (buf_[at_] == '\n') {
                    ++at_;
                    continue;
                }
            }
            const char* s = buf_.data() + at_;
            const char* e = buf_.data() + end_;
            const char* p = s;
            while (p < e && *p != '\n' && *p != '\r') ++p;
            take(TEXT, s, std::size_t(p - s));
            // Records whether the line held any bytes; a text whose last unended line is empty
            // answers END rather than an empty LINE.
            any = any || p > s;
            at_ += std::size_t(p - s);
            if (p < e) {
                cr_ = *p == '\r';
                ++at_;
                return ended(true);
            }
        }
    } else {
        for (int c; (c = widebyte()) >= 0;) {
            if (cr_) {
                cr_ = false;
                if (c == '\n') continue;
            }
            if (c == '\n' || c == '\r') {
                cr_ = c == '\r';
                return ended(true);
            }
            const char ch = char(c);
            take(TEXT, &ch, 1);
            any = true;
        }
    }
    // What a text that failed gave of its last line is no line.
    if (bad_) {
        TEXT.clear();
        return FAILED;
    }
    if (!any) return END;
    return ended(false);
}

LINEREADER::PLACE LINEREADER::place() const {
    PLACE p;
    // The offset of the next unread byte. This is exact only for byte texts, because a partly
    // given wide character is not counted.
    p.OFFSET = base_ < 0 ? -1 : base_ + std::streamoff(at_);
    p.NUMBER = number_;
    p.CR = cr_;
    return p;
}

bool LINEREADER::go(const PLACE& P) {
    if (P.OFFSET < 0) return false;
    in_.clear();
    in_.seekg(P.OFFSET);
    if (!in_) return false;
    base_ = P.OFFSET;
    at_ = end_ = 0;
    eof_ = bad_ = false;
    cr_ = P.CR;
    number_ = P.NUMBER;
    pn_ = pi_ = 0;
    // A place at the start reads its byte-order mark again.
    started_ = P.OFFSET > origin_;
    return true;
}

}  // namespace qv
