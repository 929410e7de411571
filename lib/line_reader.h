// Text files read a line at a time, with a bound on what one line may cost.
// Every text reader of the programs takes its lines from here, so that a file
// of one endless line, or of millions of lines, never holds more memory than
// one line of at most MAXLINEBYTES and a small fixed buffer.
//
// A line ends at a line feed, a carriage return or the two together; the
// last line of a file may have no end. A byte-order mark at the start is
// dropped, and a text written two bytes a character behind its mark (a
// spreadsheet's "Unicode text", a Windows shell's redirection) is given as
// UTF-8, so that its NULs do not part the digits of every number.
#pragma once

#include <cstddef>
#include <ios>
#include <istream>
#include <string>
#include <vector>

#include "lib/types.h"

namespace qv {

// The longest line a reader takes: far longer than any line a program or an
// instrument writes. Lines are taken whole, never cut, since a number cut
// short can read as another number; a longer line is refused.
inline constexpr std::size_t MAXLINEBYTES = std::size_t(1) << 20;

// Reads a text line by line with bounded lines, whatever its line ends (LF, CR LF or CR) and its
// coding (bytes or UTF-16 with a byte-order mark).
class LINEREADER {
public:
    // Reads IN from where it stands; lines longer than MAXLINE bytes are
    // refused.
    explicit LINEREADER(std::istream& IN, std::size_t MAXLINE = MAXLINEBYTES);

    // How a call of next ended.
    enum Result {
        LINE,     // TEXT holds the next line, without its end
        TOOLONG,  // the next line is longer than MAXLINE: TEXT holds its first MAXLINE bytes, the rest is passed over
        END,      // no line is left
        FAILED,   // reading failed before the end of the text; so does every later call
    };
    // The next line into TEXT; how the reading ended.
    Result next(std::string& TEXT);

    // The number of the line last given (LINE or TOOLONG), from 1.
    integer NUMBER() const { return number_; }
    // That line ended with a line end (the last line of a text may not).
    bool ENDED() const { return ended_; }
    // The longest line in bytes the reader takes.
    std::size_t MAXLINE() const { return max_; }

    // A place between two lines, to read on from again.
    struct PLACE {
        std::streamoff OFFSET = -1;
        integer NUMBER = 0;
        bool CR = false;
    };
    // Where the next line begins.
    PLACE place() const;
    // Reads on from P; false when the text cannot be positioned there.
    bool go(const PLACE& P);

private:
    enum class CODE { BYTES, UTF16LE, UTF16BE };

    bool fill(std::size_t WANT);
    bool rawbyte(unsigned char& B);
    int widebyte();
    void take(std::string& TEXT, const char* FROM, std::size_t N);
    Result ended(bool ENDED);

    std::istream& in_;
    std::size_t max_;
    std::vector<char> buf_;
    std::size_t at_ = 0, end_ = 0;
    std::streamoff base_ = -1;   // the offset in the text of buf_[0]
    std::streamoff origin_ = -1; // where the reader began
    bool eof_ = false, bad_ = false, started_ = false;
    bool cr_ = false;  // the last line ended at a carriage return: a line feed next is part of its end
    bool over_ = false, ended_ = false;
    integer number_ = 0;
    CODE code_ = CODE::BYTES;
    char pend_[4] = {};  // a character of a wide text as UTF-8, given byte by byte
    int pn_ = 0, pi_ = 0;
};

}  // namespace qv
