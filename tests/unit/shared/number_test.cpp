/*
 * Checks the number routines against short lists of input and expected result: display text that
 * keeps a place for the sign, rounding, flooring, and reading a number from the front of a text.
 * Rounding and flooring raise error 6 for NaN, infinity or a value far too large, which the tests
 * pick up through error_code_of.
 */
#include "shared/number.h"

#include <gtest/gtest.h>

#include <cmath>

#include "test_support.h"

namespace {

struct StrCase {
    float value;
    const char* shown;
};

TEST(NumberDisplay, MatchesClassicBasic) {
    // At most seven significant digits are shown: 12345678 becomes 1.234568E+07, while 9999999
    // still prints plainly.
    const StrCase cases[] = {
        {0.5F, " .5"},
        {-2.0F, "-2"},
        {12.0F, " 12"},
        {12345678.0F, " 1.234568E+07"},
        {920315.0F, " 920315"},
        {1000105.0F, " 1000105"},
        {0.0F, " 0"},
        {0.01F, " .01"},
        {0.001F, " 1E-03"},
        {1600.0F, " 1600"},
        {-0.25F, "-.25"},
        {3.14159265F, " 3.141593"},
        {9999999.0F, " 9999999"},
        {10000000.0F, " 1E+07"},
        {0.1F, " .1"},
        {123.45F, " 123.45"},
        {-1.5e-5F, "-1.5E-05"},
        {99.99999F, " 99.99999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zq::num::str(c.value), c.shown) << "value " << c.value;
    }
}

TEST(NumberDisplay, ItemAddsOneBlankAndTextDropsTheSignPlace) {
    EXPECT_EQ(zq::num::item(12), " 12 ");
    EXPECT_EQ(zq::num::item(-2), "-2 ");
    EXPECT_EQ(zq::num::text(12), "12");
    EXPECT_EQ(zq::num::text(-2), "-2");
}

TEST(NumberRound, HalvesGoUp) {
    // Halves go towards plus infinity, not away from zero: -1.5 gives -1, where std::round would
    // give -2.
    const std::pair<double, long> cases[] = {{29.5, 30}, {30.5, 31}, {30.4999, 30}, {-0.5, 0},
                                             {-1.5, -1}, {-1.6, -2}, {0, 0}};
    for (auto [v, r] : cases) EXPECT_EQ(zq::num::round(v), r) << v;
    EXPECT_EQ(zq::num::int_floor(-0.5), -1);
    EXPECT_EQ(zq::num::int_floor(365.25 * 92), 33603);
}

TEST(NumberRound, BeyondAWholeNumberIsOverflow) {
    for (double v : {1e49, -1e49, std::nan(""), HUGE_VAL}) {
        EXPECT_EQ(zq::testing::error_code_of([&] { zq::num::round(v); }), 6) << v;
        EXPECT_EQ(zq::testing::error_code_of([&] { zq::num::int_floor(v); }), 6) << v;
    }
    // This size is still in range and must not raise error 6.
    EXPECT_EQ(zq::num::round(-1e15), -1000000000000000L);
}

TEST(NumberVal, TakesTheLeadingNumber) {
    // Reading stops at the first character that does not fit, so "2-" is 2 and "1e", an exponent
    // without digits, is 1.
    const std::pair<const char*, double> cases[] = {
        {"12", 12},    {"  7", 7},  {"-3.5x", -3.5}, {"abc", 0}, {"", 0},
        {"1E3", 1000}, {".5", 0.5}, {"2-", 2},       {"+4", 4},  {"1e", 1},
    };
    for (auto [s, v] : cases) EXPECT_DOUBLE_EQ(zq::num::val(s), v) << s;
}

}  // namespace
