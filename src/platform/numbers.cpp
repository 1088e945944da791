/*
 * Converts doubles to 32-bit integers and moves numbers in and out of text. Rounding and
 * truncation share one range check that ends the run through RunError, as a zero divisor does. The
 * text parsers instead return false on bad input and leave the reaction to the caller.
 */
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/program_exit.h"

namespace {
int32_t CheckedInt(double value) {
    // The negated form also stops NaN, which fails both comparisons. Callers pass whole values, so
    // Round accepts 2147483647.4 but not 2147483647.5.
    if (!(value >= -2147483648.0 && value <= 2147483647.0)) RunError(207);
    return static_cast<int32_t>(value);
}
} // namespace

int32_t Round(double value) {
    return CheckedInt(std::round(value));
}

int32_t Trunc(double value) {
    return CheckedInt(std::trunc(value));
}

double Divide(double dividend, double divisor) {
    if (divisor == 0.0) RunError(200);
    return dividend / divisor;
}

std::string IntToStr(long value) {
    return std::to_string(value);
}

bool StrToInt(const std::string& text, int32_t& value) {
    value = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const bool hex = i < text.size() && text[i] == '$';
    if (hex) ++i;
    if (i == text.size()) return false;
    uint32_t number = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else {
            return false;
        }
        // Unsigned arithmetic wraps modulo 2^32, so "$FFFFFFFF" ends as -1 and "4294967297" as 1.
        number = number * (hex ? 16u : 10u) + digit;
    }
    if (negative) number = 0u - number;
    value = static_cast<int32_t>(number);
    return true;
}

bool ParsePlainDecimal(std::string_view text, double& value) {
    if (text.find_first_not_of("0123456789.") != std::string_view::npos ||
        text.find_first_of("0123456789") == std::string_view::npos ||
        std::count(text.begin(), text.end(), '.') > 1)
        return false;
    // The copy supplies the terminating zero strtod needs, which a view may lack.
    value = std::strtod(std::string(text).c_str(), nullptr);
    return true;
}
