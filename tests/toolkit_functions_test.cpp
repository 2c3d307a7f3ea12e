// Number and text conversions, Int, and the unseeded random source.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <locale>
#include <stdexcept>
#include <string>

#include "toolkit/Conversions.h"
#include "toolkit/Random.h"

namespace {

// One number and the exact text expected for it, shared by the writing and the reading test so
// that both cover the same cases.
struct Written {
    double value;
    const char* text;
};

// What numberToText writes; textToNumber must read every one of them back.
const Written written[] = {
    {5 + double(0.7055475f), "5.70554751157761"},  // a life and the first random fraction
    {32768, "32768"},
    {-1, "-1"},
    {0, "0"},
    {-0.0, "0"},
    {0.5, "0.5"},
    {-0.25, "-0.25"},
    {-2.5 - double(0.533424f), "-3.03342401981354"},
    {0.1 + 0.2, "0.3"},
    {1.0 / 3, "0.333333333333333"},
    {-2.0 / 3, "-0.666666666666667"},
    {111.0, "111"},
    {1e15 - 1, "999999999999999"},
};

// Fifteen significant digits hide binary noise: 0.1 + 0.2 is slightly above 0.3 but is written as
// "0.3". Negative zero loses its sign.
TEST(NumberToText, RoundsToFifteenDigitsWithoutTrailingZeros) {
    for (const Written& w : written) EXPECT_EQ(tk::numberToText(w.value), w.text) << w.value;
}

// The double read back may differ from the original, as fifteen digits do not identify every
// double. So the test asks for the same text again and for a value within a tolerance that grows
// with its size.
TEST(TextToNumber, ReadsBackWhatNumberToTextWrote) {
    for (const Written& w : written) {
        SCOPED_TRACE(w.text);
        const double read = tk::textToNumber(w.text);
        EXPECT_EQ(tk::numberToText(read), w.text);
        EXPECT_NEAR(read, w.value, 1e-14 * (1 + std::abs(w.value)));
    }
    EXPECT_EQ(tk::textToNumber("111"), 111);
    EXPECT_EQ(tk::textToNumber("-3.5"), -3.5);
}

// The whole text must be a number. A prefix such as the 1 in "1x" is not enough, and blanks at
// either end are refused, not skipped.
TEST(TextToNumber, RefusesTextThatIsNoNumber) {
    for (const char* text : {"", "abc", "1x", "x1", " 1", "1 ", "1,5", "+", "-", "+-5", "--5", "."})
        EXPECT_THROW(tk::textToNumber(text), std::invalid_argument) << '"' << text << '"';
}

// Restores the C and C++ locales when it goes.
class LocaleGuard {
public:
    // A null locale name only queries the current setting. The result is copied because a later
    // setlocale call may overwrite it.
    LocaleGuard() : c_(std::setlocale(LC_ALL, nullptr)), cpp_(std::locale()) {}
    // The C locale goes last, since setting a named global C++ locale also sets the C one.
    ~LocaleGuard() {
        std::locale::global(cpp_);
        std::setlocale(LC_ALL, c_.c_str());
    }

private:
    std::string c_;
    std::locale cpp_;
};

TEST(NumberToText, WritesAPointWhateverTheLocale) {
    LocaleGuard guard;
    // Returns null and changes nothing if the system lacks the locale. The guard already exists,
    // so leaving by the skip or by a failure restores both locales.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale here";
    std::locale::global(std::locale("de_DE.UTF-8"));
    EXPECT_EQ(tk::numberToText(0.5), "0.5");
    EXPECT_EQ(tk::numberToText(5 + double(0.7055475f)), "5.70554751157761");
    EXPECT_EQ(tk::numberToText(1234567), "1234567");  // no grouping either
    EXPECT_EQ(tk::textToNumber("-0.25"), -0.25);
    EXPECT_THROW(tk::textToNumber("0,5"), std::invalid_argument);
}

// Differs from a cast to an integer for negative fractions: -2.5 gives -3, not -2, and even
// -1e-300 gives -1.
TEST(Int, RoundsTowardsNegativeInfinity) {
    const struct {
        double value, expected;
    } cases[] = {{2.7, 2}, {-2.5, -3},    {-0.5, -1},         {-0.0, 0},    {3, 3},
                 {-3, -3}, {0.999999, 0}, {1e15 + 0.5, 1e15}, {-1e-300, -1}};
    for (const auto& c : cases) EXPECT_EQ(tk::Int(c.value), c.expected) << c.value;
}

// The sequence by hand: state = (state * 1140671485 + 12820163) mod 2^24 from 0x50000, value =
// state / 2^24: states 11837123, 8949370, 9722709, ...
TEST(Random, NeverSeededItGivesTheSameSequenceEveryRun) {
    // Exact comparison works because a state below 2^24 fits a float's significand and dividing by
    // a power of two loses nothing.
    tk::Random random;
    EXPECT_EQ(random.next(), 0.7055475f);
    EXPECT_EQ(random.next(), 0.533424f);
    EXPECT_EQ(random.next(), 0.5795186f);
    EXPECT_EQ(random.next(), 4858052.0f / 16777216);
    EXPECT_EQ(random(0), 4858052.0f / 16777216);  // no argument above 0: the last value again
    // The fifth state, which shows that the call with 0 did not advance the sequence.
    EXPECT_EQ(random(1), 5065847.0f / 16777216);

    // Starts from the beginning again, so generators share no state.
    tk::Random second;
    EXPECT_EQ(second(1), 0.7055475f);
    EXPECT_EQ(second(1), 0.533424f);
}

// Distinct states give distinct floats, so the first value comes back only when its state does.
// The bound on the count ends the loop if that fails to happen.
TEST(Random, EveryValueOfAFullPeriodLiesInZeroToOne) {
    tk::Random random;
    const float first = random.next();
    float lowest = first, highest = first, v = first;
    std::int64_t period = 0;
    do {
        v = random.next();
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        ++period;
    } while (v != first && period <= (std::int64_t(1) << 24));
    // A period of 2^24 means every state occurs once, including 0 and 16777215, which give the two
    // extremes below.
    EXPECT_EQ(period, std::int64_t(1) << 24);
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(highest, 16777215.0f / 16777216);  // just below 1
}

}  // namespace
