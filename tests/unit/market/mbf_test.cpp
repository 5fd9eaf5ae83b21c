/*
 * Checks the conversion between IEEE singles and four-byte MBF numbers, and the 16-bit integers
 * stored beside them. Fixed byte patterns pin the layout in both directions, the edge tests pin
 * what happens at zero, near 2^-128 and at 2^127, and random bit patterns cover the range between.
 * Errors are compared by code, since callers see a zq::Error and not a special value.
 */
#include "shared/market/mbf.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "platform/error.h"
#include "test_support.h"

namespace {

using zq::market::from_mbf;
using zq::market::Mbf;
using zq::market::to_mbf;
using zq::testing::error_code_of;

struct Vector {
    float value;
    Mbf bytes;
};

TEST(Mbf, KnownVectorsBothWays) {
    // The last byte is the power of two plus 129, and the top bit of the third byte is the sign.
    // 80 is 1.25 * 2^6: 6 + 129 = 0x87, and the fraction 0.25 is 0x20 of 0x80.
    const Vector cases[] = {
        {1.0F, {0x00, 0x00, 0x00, 0x81}},    {80.0F, {0x00, 0x00, 0x20, 0x87}},
        {-2.0F, {0x00, 0x00, 0x80, 0x82}},   {920315.0F, {0xB0, 0xAF, 0x60, 0x94}},
        {0.5F, {0x00, 0x00, 0x00, 0x80}},    {-0.25F, {0x00, 0x00, 0x80, 0x7F}},
        {1600.0F, {0x00, 0x00, 0x48, 0x8B}}, {1000105.0F, {0x90, 0x2A, 0x74, 0x94}},
        {3.0F, {0x00, 0x00, 0x40, 0x82}},    {0.1F, {0xCD, 0xCC, 0x4C, 0x7D}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_mbf(c.value), c.bytes) << c.value;
        EXPECT_EQ(from_mbf(c.bytes), c.value) << c.value;
    }
}

TEST(Mbf, ZeroIsFourZeroBytesAndExponentZeroReadsAsZero) {
    EXPECT_EQ(to_mbf(0.0F), Mbf{});
    EXPECT_EQ(to_mbf(-0.0F), Mbf{});
    // Old files leave garbage in the mantissa of a zero.
    for (Mbf b : {Mbf{}, Mbf{0xFF, 0xFF, 0xFF, 0x00}, Mbf{0x12, 0x34, 0x80, 0x00}}) {
        const float v = from_mbf(b);
        // Comparing bits catches a negative zero, which would compare equal to 0.0F; the third
        // pattern has its sign bit set.
        EXPECT_EQ(std::bit_cast<uint32_t>(v), 0u);
    }
}

TEST(Mbf, TinyValuesBecomeZeroOrTheLowestExponents) {
    // Below 2^-128 nothing fits: stored as zero.
    EXPECT_EQ(to_mbf(std::numeric_limits<float>::denorm_min()), Mbf{});
    EXPECT_EQ(to_mbf(-std::ldexp(1.0F, -129)), Mbf{});
    // 2^-128 and 2^-127 are IEEE denormals but still MBF numbers (exponents 1 and 2).
    EXPECT_EQ(to_mbf(std::ldexp(1.0F, -128)), (Mbf{0, 0, 0, 0x01}));
    // -127 + 129 gives exponent 2; the fraction 0.5 is 0x40, and the sign bit makes it 0xC0.
    EXPECT_EQ(to_mbf(-std::ldexp(1.5F, -127)), (Mbf{0, 0, 0xC0, 0x02}));
    EXPECT_EQ(from_mbf(Mbf{0, 0, 0, 0x01}), std::ldexp(1.0F, -128));
    EXPECT_EQ(from_mbf(Mbf{0, 0, 0xC0, 0x02}), -std::ldexp(1.5F, -127));
    // The smallest normal single is MBF exponent 3.
    EXPECT_EQ(to_mbf(std::numeric_limits<float>::min()), (Mbf{0, 0, 0, 0x03}));
}

TEST(Mbf, TooLargeOrNotFiniteRaisesOverflow) {
    // -2^127 would need exponent 127 + 129 = 256, one more than a byte holds.
    const float cases[] = {std::numeric_limits<float>::max(), -std::ldexp(1.0F, 127),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (float v : cases) {
        try {
            to_mbf(v);
            ADD_FAILURE() << "no error for " << v;
        } catch (const zq::Error& e) {
            EXPECT_EQ(e.code(), zq::err::kOverflow) << v;
        }
    }
    // The largest storable magnitude is just below 2^127.
    const float top = std::nextafter(std::ldexp(1.0F, 127), 0.0F);
    EXPECT_EQ(to_mbf(top), (Mbf{0xFF, 0xFF, 0x7F, 0xFF}));
    EXPECT_EQ(from_mbf(Mbf{0xFF, 0xFF, 0xFF, 0xFF}), -top);
}

TEST(Mbf, EveryStorableSingleSurvivesTheRoundTrip) {
    std::mt19937 rng(1992);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 200000; ++i) {
        const uint32_t b = bits(rng);
        const uint32_t exponent = (b >> 23) & 0xFF;
        // Exponent 0 holds zero and the denormals, which may lose bits or become zero; 254 and 255
        // are the values that raise overflow.
        if (exponent == 0 || exponent >= 254) continue;
        const float v = std::bit_cast<float>(b);
        ASSERT_EQ(std::bit_cast<uint32_t>(from_mbf(to_mbf(v))), b) << v;
    }
}

TEST(MbfIntegers, LittleEndianSignedAndBoundsChecked) {
    std::string out;
    zq::market::put_i16(out, 1600);
    zq::market::put_i16(out, -1);
    zq::market::put_i16(out, -32768);
    // The length is given because the bytes contain a zero, which would otherwise end the literal
    // early. 1600 is 0x0640, so 0x40 comes first.
    EXPECT_EQ(out, std::string("\x40\x06\xFF\xFF\x00\x80", 6));
    EXPECT_EQ(zq::market::get_i16(out, 0), 1600);
    EXPECT_EQ(zq::market::get_i16(out, 2), -1);
    EXPECT_EQ(zq::market::get_i16(out, 4), -32768);

    std::string sink;
    EXPECT_EQ(error_code_of([&] { zq::market::put_i16(sink, 32768); }), zq::err::kOverflow);
    EXPECT_TRUE(sink.empty());
    // Six bytes are stored: offset 5 leaves one byte of the two needed, and offset 3 below leaves
    // three of four.
    EXPECT_EQ(error_code_of([&] { zq::market::get_i16(out, 5); }), zq::err::kInputPastEnd);
    EXPECT_EQ(error_code_of([&] { zq::market::get_mbf(out, 3); }), zq::err::kInputPastEnd);
    EXPECT_EQ(error_code_of([&] { zq::market::get_mbf(out, 99); }), zq::err::kInputPastEnd);
}

}  // namespace
