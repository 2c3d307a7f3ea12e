#pragma once

#include <string>
#include <string_view>

namespace tk {

// Text to number: the whole text must be a number, as every caption the game converts is one it
// wrote itself; anything else is refused (std::invalid_argument).
double textToNumber(std::string_view text);

// Number to text: rounded to 15 significant digits, whole values as plain digits, no trailing
// zeros, and always "." as the decimal point whatever the user's locale.
std::string numberToText(double value);

// The integer part towards negative infinity.
double Int(double value);

}  // namespace tk
