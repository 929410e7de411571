// Number texts of dialog fields: reals in the program's display formats, and numbers read from a field.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kit/kit_dialog_impl.h"

namespace kit {
namespace detail {
namespace {

struct Format {
    char letter = 0;  // F, E, G, I; 0 the default display
    int width = 0, decimals = 0;
    int scale = 0;    // digits before the point of an E layout ("1P", "ES")
};

// The first edit descriptor of a format such as "(F9.2)" or "(1PE12.4)".
Format parseFormat(std::string_view fmt) {
    Format f;
    std::string s;
    for (char c : fmt)
        if (c != ' ' && c != '(' && c != ')') s += char(std::toupper((unsigned char)c));
    std::size_t i = 0;
    auto number = [&](int& out) {
        int v = 0;
        bool any = false;
        while (i < s.size() && std::isdigit((unsigned char)s[i]) && v < 1000) {
            v = v * 10 + (s[i++] - '0');
            any = true;
        }
        out = v;
        return any;
    };
    // A repeat count, or a scale factor such as "1P", goes before the letter.
    int lead = 0;
    if (number(lead) && i < s.size() && s[i] == 'P') {
        f.scale = lead;
        ++i;
        if (i < s.size() && s[i] == ',') ++i;
        number(lead);
    }
    if (i >= s.size()) return f;
    char letter = s[i++];
    if (letter == 'E' && i < s.size() && (s[i] == 'S' || s[i] == 'N')) {
        f.scale = 1;
        ++i;
    }
    if (letter == 'D') letter = 'E';
    if (letter != 'F' && letter != 'E' && letter != 'G' && letter != 'I') return Format{};
    if (!number(f.width)) return Format{};
    if (i < s.size() && s[i] == '.') {
        ++i;
        number(f.decimals);
    }
    f.decimals = std::min(f.decimals, 30);
    f.scale = std::min(f.scale, 1);
    f.letter = letter;
    return f;
}

// The exponent form with the digits after "0.": 1234.5 in E12.4 is
// 0.1235E+04.
std::string fractionForm(double x, int decimals) {
    decimals = std::max(decimals, 1);
    if (x == 0) return "0." + std::string(std::size_t(decimals), '0') + "E+00";
    std::string t = numberText(std::fabs(x), std::chars_format::scientific, decimals - 1);  // d.dddE+xx
    std::size_t e = t.find('E');
    std::string digits;
    for (std::size_t k = 0; k < e; ++k)
        if (t[k] != '.') digits += t[k];
    int exponent = std::atoi(t.c_str() + e + 1) + 1;
    char ex[16];
    std::snprintf(ex, sizeof ex, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return std::string(x < 0 ? "-" : "") + "0." + digits + ex;
}

}  // namespace

std::string numberText(double x, std::chars_format how, int precision) {
    std::array<char, 400> buf;
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, how, precision);
    if (r.ec != std::errc()) return "*";
    std::string s(buf.data(), r.ptr);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

std::string formatReal(float value, std::string_view format) {
    double x = value;
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
    Format f = parseFormat(format);
    switch (f.letter) {
    case 'F': {
        std::string t = numberText(x, std::chars_format::fixed, f.decimals);
        return f.decimals == 0 ? t + "." : t;
    }
    case 'E': return f.scale > 0 ? numberText(x, std::chars_format::scientific, f.decimals) : fractionForm(x, f.decimals);
    case 'G': return numberText(x, std::chars_format::general, std::max(1, f.decimals));
    case 'I': return numberText(std::nearbyint(x), std::chars_format::fixed, 0);
    default: return numberText(x, std::chars_format::general, 7);
    }
}

bool parseNumber(std::string_view text, double& value) {
    std::size_t a = text.find_first_not_of(" \t");
    if (a == std::string_view::npos) return false;
    std::size_t b = text.find_last_not_of(" \t");
    std::string s(text.substr(a, b - a + 1));
    if (s.empty()) return false;
    // Only the characters of a number; an exponent may be written with D.
    for (char& c : s) {
        if (c == 'd' || c == 'D') c = 'E';
        if (!(std::isdigit((unsigned char)c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) return false;
    }
    const char* first = s.data();
    const char* last = s.data() + s.size();
    bool negative = false;
    if (*first == '+' || *first == '-') {
        negative = *first == '-';
        ++first;
    }
    if (first == last || *first == '+' || *first == '-') return false;
    double v = 0;
    auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return false;
    if (std::fabs(v) > 3.4028234663852886e38) return false;
    value = negative ? -v : v;
    return true;
}

}  // namespace detail
}  // namespace kit
