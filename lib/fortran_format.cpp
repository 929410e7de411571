#include "lib/fortran_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace qv {

namespace {

std::string stars(int w) { return std::string(std::size_t(std::max(w, 1)), '*'); }

// More digits than any edit of a 4- or 8-byte real can use; beyond it an edit
// is taken as not writable rather than sizing buffers from it.
constexpr int kMaxDigits = 800;

// Right-justifies S in w columns; asterisks when it does not fit; w = 0 keeps S.
std::string justify(const std::string& s, int w) {
    if (w <= 0) return s;
    if (int(s.size()) > w) return stars(w);
    return std::string(std::size_t(w) - s.size(), ' ') + s;
}

// "NaN", "Infinity" or the short "Inf" when the long form does not fit.
std::string non_finite(double v, int w) {
    if (std::isnan(v)) return justify("NaN", w);
    std::string sign = v < 0 ? "-" : "";
    if (w == 0 || int(sign.size()) + 8 > w) return justify(sign + "Inf", w);
    return justify(sign + "Infinity", w);
}

// Digits of |v| in fixed form with d decimals, rounded to nearest, ties to even.
std::string fixed_digits(double a, int d) {
    std::string buf(std::size_t(330 + d), '\0');
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed, d);
    buf.resize(std::size_t(r.ptr - buf.data()));
    return buf;
}

// The sig significant digits of |v| (v finite, non-zero) and the decimal
// exponent x of the first of them: |v| ~ d.ddd * 10**x.
void sig_digits(double a, int sig, std::string& digits, int& x) {
    char buf[64 + kMaxDigits];
    int prec = std::max(sig - 1, 0);
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, prec);
    std::string_view s(buf, std::size_t(r.ptr - buf));
    std::size_t epos = s.find('e');
    digits.clear();
    for (std::size_t i = 0; i < epos; ++i)
        if (s[i] != '.') digits += s[i];
    x = 0;
    std::from_chars(s.data() + epos + (s[epos + 1] == '+' ? 2 : 1), s.data() + s.size(), x);
}

// "E+nn" / "+nnn" (e = 0) or "E" with exactly e digits; empty when it cannot be written.
std::string exponent_text(int x, int e, bool minimal) {
    std::string sign = x < 0 ? "-" : "+";
    std::string mag = std::to_string(std::abs(x));
    if (minimal) return "E" + sign + mag;
    if (e > 0) {
        if (int(mag.size()) > e) return "";
        return "E" + sign + std::string(std::size_t(e) - mag.size(), '0') + mag;
    }
    if (std::abs(x) <= 99) return "E" + sign + std::string(2 - mag.size(), '0') + mag;
    if (std::abs(x) <= 999) return sign + mag;
    return "";
}

}  // namespace

std::string fmt_i(long long value, int w, int m) {
    unsigned long long mag = value < 0 ? 0ULL - (unsigned long long)value : (unsigned long long)value;
    std::string digits = (m == 0 && value == 0) ? std::string() : std::to_string(mag);
    if (m > 0 && int(digits.size()) < m) digits.insert(0, std::size_t(m) - digits.size(), '0');
    std::string s = (value < 0 ? "-" : "") + digits;
    if (w == 0 && s.empty()) s = " ";
    return justify(s, w);
}

std::string fmt_f(double value, int w, int d) {
    d = std::max(d, 0);
    if (d > kMaxDigits) return stars(w);
    if (!std::isfinite(value)) return non_finite(value, w);
    double a = std::fabs(value);
    // Whatever has more integer digits than columns cannot fit; this also keeps
    // the digit buffer small for huge values.
    if (w > 0 && w < 300 && a >= std::pow(10.0, w)) return stars(w);
    std::string body = fixed_digits(a, d);
    std::string ip = body, fp;
    if (std::size_t p = body.find('.'); p != std::string::npos) {
        ip = body.substr(0, p);
        fp = body.substr(p + 1);
    }
    std::string sign = std::signbit(value) ? "-" : "";
    std::string s = sign + ip + "." + fp;
    // A zero integer part is optional when decimals follow; it goes first when
    // the field is too narrow, and is never written in the shortest form.
    if (ip == "0" && d > 0 && (w == 0 || int(s.size()) > w)) s = sign + "." + fp;
    return justify(s, w);
}

std::string fmt_e(double value, int w, int d, int e, int k) {
    if (!std::isfinite(value)) return non_finite(value, w);
    d = std::max(d, 0);
    if (d > kMaxDigits) return stars(w);
    int sig = k > 0 ? d + 1 : d + k;
    if (sig <= 0 || k > d + 1) return stars(w);
    std::string digits;
    int x = 0;
    if (value == 0) {
        digits.assign(std::size_t(sig), '0');
    } else {
        int x10 = 0;
        sig_digits(std::fabs(value), sig, digits, x10);
        x = x10 + 1 - k;
    }
    std::string mant, lead;
    if (k <= 0) {
        mant = "." + std::string(std::size_t(-k), '0') + digits;
        lead = "0";
    } else {
        mant = digits.substr(0, std::size_t(k)) + "." + digits.substr(std::size_t(k));
    }
    std::string ex = exponent_text(x, e, w == 0);
    if (ex.empty()) return stars(w);
    std::string sign = std::signbit(value) ? "-" : "";
    std::string s = sign + lead + mant + ex;
    if (!lead.empty() && w > 0 && int(s.size()) > w) s = sign + mant + ex;
    return justify(s, w);
}

std::string fmt_fit(double value, int w, int d) {
    std::string f = fmt_f(value, w, d);
    if (w <= 0 || !std::isfinite(value) || f.find('*') == std::string::npos) return f;
    for (int m = w - 6; m >= 0; --m) {
        std::string e = fmt_e(value, w, m, 0, 1);
        if (e.find('*') == std::string::npos) return e;
    }
    return f;
}

void put_field(char* DST, integer LEN, integer POS, std::string_view S) {
    if (POS < 1) return;
    for (std::size_t i = 0; i < S.size() && POS + integer(i) <= LEN; ++i) DST[POS - 1 + integer(i)] = S[i];
}

// ---- Reading ----------------------------------------------------------------

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// A real number's text, taken apart.
struct RealText {
    enum Kind { number, zero_only, nan, inf } kind = number;
    bool neg = false;
    bool has_point = false;
    bool sign_only = false;   // nothing but a sign
    bool point_only = false;  // nothing but a point (and perhaps a sign)
    std::string digits;      // mantissa digits without the point
    long frac = 0;           // digits after the point
    long exp = 0;            // written exponent, saturated
};

// Parses S (no blanks) as a real; false for anything that is not one.
bool parse_real(std::string_view s, RealText& t) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) t.neg = s[i++] == '-';
    std::string_view rest = s.substr(i);
    if (iequals(rest, "NAN") || (rest.size() > 4 && iequals(rest.substr(0, 4), "NAN(") && rest.back() == ')')) {
        t.kind = RealText::nan;
        return true;
    }
    if (iequals(rest, "INF") || iequals(rest, "INFINITY")) {
        t.kind = RealText::inf;
        return true;
    }
    for (; i < s.size(); ++i) {
        if (is_digit(s[i])) {
            t.digits += s[i];
            if (t.has_point) ++t.frac;
        } else if (s[i] == '.' && !t.has_point) {
            t.has_point = true;
        } else {
            break;
        }
    }
    if (i == s.size()) {
        if (t.digits.empty()) {
            t.kind = RealText::zero_only;
            t.sign_only = i > 0 && !t.has_point;
            t.point_only = t.has_point;
        }
        return true;
    }
    if (t.digits.empty()) return false;
    char c = upper(s[i]);
    if (c == 'E' || c == 'D' || c == 'Q') {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    } else if (c == '+' || c == '-') {
        ++i;
    } else {
        return false;
    }
    bool eneg = s[i - 1] == '-';
    if (i == s.size()) return false;
    long ex = 0;
    for (; i < s.size(); ++i) {
        if (!is_digit(s[i])) return false;
        if (ex < 100000000) ex = ex * 10 + (s[i] - '0');
    }
    t.exp = eneg ? -ex : ex;
    return true;
}

// The value of a parsed real, correctly rounded to T; implied decimals apply
// when the text has no point.
template <typename T>
T real_value(const RealText& t, int implied) {
    if (t.kind == RealText::nan) return std::numeric_limits<T>::quiet_NaN();
    if (t.kind == RealText::inf)
        return t.neg ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    if (t.kind == RealText::zero_only) return T(0.0);
    std::size_t first = t.digits.find_first_not_of('0');
    if (first == std::string::npos) return t.neg ? T(-0.0) : T(0.0);
    std::string_view sig = std::string_view(t.digits).substr(first);
    long scale = t.exp - (t.has_point ? t.frac : long(implied));
    // Magnitude of the leading digit decides overflow and underflow before
    // the conversion is asked to handle absurd exponents.
    long lead = scale + long(sig.size()) - 1;
    T v;
    if (lead > 400) {
        v = std::numeric_limits<T>::infinity();
    } else if (lead < -400) {
        v = T(0);
    } else {
        std::string text(sig);
        text += 'e';
        text += std::to_string(scale);
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        if (r.ec == std::errc::result_out_of_range) v = lead > 0 ? std::numeric_limits<T>::infinity() : T(0);
    }
    return t.neg ? -v : v;
}

template <typename T>
ReadStatus read_f_impl(std::string_view field, int d, T& value) {
    std::string s;
    for (char c : field)
        if (c != ' ') s += c;
    if (s.empty()) {
        value = T(0);
        return ReadStatus::blank;
    }
    RealText t;
    if (!parse_real(s, t)) return ReadStatus::bad;
    value = real_value<T>(t, std::max(d, 0));
    return ReadStatus::ok;
}

// Parses an optional sign and digits into a 32-bit integer.
bool parse_int(std::string_view s, integer& value) {
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i == s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (!is_digit(s[i])) return false;
        v = v * 10 + (s[i] - '0');
        if (v > 2147483648LL) return false;
    }
    if (neg) v = -v;
    if (v > std::numeric_limits<integer>::max()) return false;
    value = integer(v);
    return true;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Takes the next list item's text from TEXT at POS: false when the item is
// null (an empty item, a slash or the end of the text).
bool next_item(std::string_view text, std::size_t& pos, std::string_view& item) {
    while (pos < text.size() && is_space(text[pos])) ++pos;
    if (pos >= text.size() || text[pos] == '/') return false;
    if (text[pos] == ',') {
        ++pos;
        return false;
    }
    std::size_t b = pos;
    while (pos < text.size() && !is_space(text[pos]) && text[pos] != ',' && text[pos] != '/') ++pos;
    item = text.substr(b, pos - b);
    while (pos < text.size() && is_space(text[pos])) ++pos;
    if (pos < text.size() && text[pos] == ',') ++pos;
    // A repeat count "r*value" stands for its value; "r*" alone is null.
    if (std::size_t star = item.find('*'); star != std::string_view::npos && star > 0) {
        bool count = true;
        for (std::size_t i = 0; i < star; ++i) count = count && is_digit(item[i]);
        if (count) {
            item = item.substr(star + 1);
            if (item.empty()) return false;
        }
    }
    return true;
}

}  // namespace

ReadStatus read_f(std::string_view field, int d, real& value) { return read_f_impl(field, d, value); }
ReadStatus read_f(std::string_view field, int d, double& value) { return read_f_impl(field, d, value); }

ReadStatus read_i(std::string_view field, integer& value) {
    std::string s;
    for (char c : field)
        if (c != ' ') s += c;
    if (s.empty()) {
        value = 0;
        return ReadStatus::blank;
    }
    return parse_int(s, value) ? ReadStatus::ok : ReadStatus::bad;
}

ReadStatus list_read(std::string_view text, std::size_t& pos, real& value) {
    std::string_view item;
    if (!next_item(text, pos, item)) return ReadStatus::blank;
    RealText t;
    if (!parse_real(item, t) || t.sign_only || t.point_only) return ReadStatus::bad;
    value = real_value<real>(t, 0);
    return ReadStatus::ok;
}

ReadStatus list_read(std::string_view text, std::size_t& pos, integer& value) {
    std::string_view item;
    if (!next_item(text, pos, item)) return ReadStatus::blank;
    return parse_int(item, value) ? ReadStatus::ok : ReadStatus::bad;
}

ReadStatus list_read(std::string_view text, std::size_t& pos, logical& value) {
    std::string_view item;
    if (!next_item(text, pos, item)) return ReadStatus::blank;
    std::size_t i = (!item.empty() && item[0] == '.') ? 1 : 0;
    if (i >= item.size()) return ReadStatus::bad;
    char c = upper(item[i]);
    if (c != 'T' && c != 'F') return ReadStatus::bad;
    value = logical(c == 'T');
    return ReadStatus::ok;
}

}  // namespace qv
