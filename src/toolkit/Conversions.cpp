#include "Conversions.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace tk {

double textToNumber(std::string_view text) {
    const char* first = text.data();
    const char* last = first + text.size();
    const bool plus = first != last && *first == '+';
    if (plus) ++first;  // from_chars takes no leading plus
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last || (plus && *first == '-'))
        throw std::invalid_argument("not a number: \"" + std::string(text) + "\"");
    return value;
}

std::string numberToText(double value) {
    if (value == 0) return "0";  // and never "-0"
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

double Int(double value) {
    return std::floor(value);
}

}  // namespace tk
