#include "Conversions.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

// Some standard libraries (libc++ up to 16, which the browser build uses) have no floating-point
// from_chars and to_chars; there the C library does the same work under the checks below.
#if !defined(__cpp_lib_to_chars)
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#endif

namespace tk {

namespace {

[[noreturn]] void refuse(std::string_view text) {
    throw std::invalid_argument("not a number: \"" + std::string(text) + "\"");
}

#if !defined(__cpp_lib_to_chars)
// strtod reads what from_chars would, and more: leading spaces, a hexadecimal "0x". Those are
// turned away first, and a value out of range is refused as from_chars refuses it.
bool readNumber(const char* first, const char* last, double& value) {
    if (first == last || std::isspace(static_cast<unsigned char>(*first)) || *first == '+')
        return false;
    for (const char* c = first; c != last; ++c)
        if (*c == 'x' || *c == 'X' || *c == '\0') return false;
    const std::string copy(first, last);  // strtod needs the end of the text marked
    char* end = nullptr;
    errno = 0;
    value = std::strtod(copy.c_str(), &end);
    return errno != ERANGE && end == copy.c_str() + copy.size();
}
#else
bool readNumber(const char* first, const char* last, double& value) {
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}
#endif

}  // namespace

double textToNumber(std::string_view text) {
    const char* first = text.data();
    const char* last = first + text.size();
    const bool plus = first != last && *first == '+';
    if (plus) ++first;  // from_chars takes no leading plus
    double value = 0;
    if (first == last || (plus && *first == '-') || !readNumber(first, last, value)) refuse(text);
    return value;
}

std::string numberToText(double value) {
    if (value == 0) return "0";  // and never "-0"
    char buffer[32];
#if !defined(__cpp_lib_to_chars)
    // General format with 15 digits is what printf's %.15g writes; the C locale's point is the
    // only one a browser build ever has.
    const int length = std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return std::string(buffer, std::size_t(length));
#else
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
#endif
}

double Int(double value) {
    return std::floor(value);
}

}  // namespace tk
