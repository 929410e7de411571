/*
 * Draws TEXT(1:N) at a plot point through the kit, passing justification code 0, 1 or 2 for left,
 * centre or right.
 */
#include "guilib/page_text.h"

#include <string_view>

#include "kit/draw.h"

namespace qv {

namespace {

void justified(int code, real Y, real X, const char* TEXT, integer N) {
    kit::KitTextOptions(code);
    // The justification is set even when a negative N or a null TEXT then draws nothing; N of 0
    // still draws an empty text.
    if (N < 0 || TEXT == nullptr) return;
    kit::KitTextOut(X, Y, std::string_view(TEXT, std::size_t(N)));
}

}  // namespace

void LEFTSTRING(real Y, real X, const char* TEXT, integer N) { justified(0, Y, X, TEXT, N); }
void CENTSTRING(real Y, real X, const char* TEXT, integer N) { justified(1, Y, X, TEXT, N); }
void RIGHTSTRING(real Y, real X, const char* TEXT, integer N) { justified(2, Y, X, TEXT, N); }

}  // namespace qv
