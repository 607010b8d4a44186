/*
 * Tests the CRC-16 and hex conversion helpers. crc16 is a table-driven CRC with polynomial 0x1021
 * and start value 0, and 0x31C3 is its result for "123456789". It is compared with a bitwise
 * reference after every prefix, and a third argument continues from an earlier result. The hex
 * readers take digits most significant first, in either case, and read any non-digit as 0. The
 * writers emit fixed-width upper-case digits with no terminator, and their output reads back to
 * the same value.
 */
#include "link/crc.h"
#include "link/hex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qcx::link {
namespace {

const uint8_t* bytes(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// Reference CRC, one bit at a time: each byte is XORed into the high byte, then eight times the
// register shifts left and, when the bit shifted out was set, XORs in 0x1021.
uint16_t bitwiseCrc(const std::string& s) {
    uint16_t crc = 0;
    for (unsigned char c : s) {
        crc ^= static_cast<uint16_t>(c << 8);
        for (int i = 0; i < 8; ++i) {
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<uint16_t>(crc << 1);
        }
    }
    return crc;
}

TEST(Crc, CheckValueAndTableEntries) {
    EXPECT_EQ(crc16(bytes("123456789"), 9), 0x31C3);
    // From a zero start, byte 1 gives the polynomial itself: its bit reaches the top after seven
    // shifts, and the eighth shifts it out and XORs in 0x1021.
    EXPECT_EQ(CalcCRC(0, 1), 0x1021);
    EXPECT_EQ(CalcCRC(0, 255), 0x1EF0);
    // With no bytes the start value comes back unchanged.
    EXPECT_EQ(crc16(bytes(""), 0), 0);
}

TEST(Crc, TableStepAgreesWithBitwiseDefinitionForEveryByteAfterEveryPrefix) {
    std::string s;
    for (int b = 0; b < 256; ++b) {
        s.push_back(static_cast<char>(b));
        // Growing the string one byte at a time checks each byte value, each from a different
        // running CRC.
        ASSERT_EQ(crc16(bytes(s.c_str()), s.size()), bitwiseCrc(s)) << "byte " << b;
    }
}

TEST(Crc, ContinuesFromAGivenStart) {
    const uint16_t head = crc16(bytes("1234"), 4);
    // Starting from the CRC of "1234", the CRC of "56789" equals the CRC of the whole string, so a
    // CRC can be built in pieces.
    EXPECT_EQ(crc16(bytes("56789"), 5, head), 0x31C3);
}

TEST(HexReaders, ReadDigitsOfEitherCaseMostSignificantFirst) {
    // 'G' reads as 0 and '1' as 1, giving 0x01.
    EXPECT_EQ(HexToUc("G1"), 1); // an invalid digit reads as 0
    EXPECT_EQ(HexToUi("00ff"), 255);
    EXPECT_EQ(HexToUi("ABCD"), 0xABCD);
    EXPECT_EQ(HexToUl("DeadBeef"), 0xDEADBEEFu);
    EXPECT_EQ(HexToUl("0000002A"), 42u);
    EXPECT_EQ(HexToDigit(bytes("f")), 15);
    EXPECT_EQ(HexToDigit(bytes("z")), 0);
    EXPECT_EQ(HEXtoChar('7', 'f'), 0x7F);
    // The eight digits are the float's 32 bits: 0x3FC00000 has sign 0, exponent 127 and fraction
    // .5, which is 1.5.
    EXPECT_FLOAT_EQ(HexToFloat("3FC00000"), 1.5f);
    EXPECT_FLOAT_EQ(HexToFloat("c0490fdb"), -3.14159274f);
}

TEST(HexReaders, EveryNonDigitReadsAsZero) {
    for (int c = 0; c < 256; ++c) {
        const bool digit =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!digit) {
            ASSERT_EQ(HEXtoNr(static_cast<uint8_t>(c)), 0) << c;
        }
    }
}

TEST(HexReaders, ByteArray) {
    int8_t out[4] = {1, 1, 1, 1};
    // Length 3 reads only three digit pairs, so out[3] keeps its 1; the pair FF stored in an
    // int8_t reads as -1.
    HexToUcArray(out, bytes("00ff7F80"), 3);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], -1);
    EXPECT_EQ(out[2], 0x7F);
    EXPECT_EQ(out[3], 1); // untouched past Length
}

// Every writer writes exactly its width, in upper case, and nothing after it.
TEST(HexWriters, WriteFixedWidthsWithoutTerminator) {
    struct Case {
        const char* name;
        void (*write)(uint8_t*);
        const char* expected;
    };
    // AddUiHex keeps only the low 16 bits of 0x12345, giving 2345. AddSlHex writes
    // two's-complement bits, so -1 is FFFFFFFF. -0.0f keeps its sign bit.
    const Case cases[] = {
        {"AddDigitHex 11", [](uint8_t* p) { AddDigitHex(p, 11); }, "B"},
        {"AddUcHex 10", [](uint8_t* p) { AddUcHex(p, 10); }, "0A"},
        {"AddUiHex 0x12345", [](uint8_t* p) { AddUiHex(p, 0x12345); }, "2345"},
        {"AddUlHex", [](uint8_t* p) { AddUlHex(p, 0x00F4240u); }, "000F4240"},
        {"AddSlHex -1", [](uint8_t* p) { AddSlHex(p, -1); }, "FFFFFFFF"},
        {"AddSlHex min", [](uint8_t* p) { AddSlHex(p, INT32_MIN); }, "80000000"},
        {"AddFloatHex 1.5", [](uint8_t* p) { AddFloatHex(p, 1.5f); }, "3FC00000"},
        {"AddFloatHex -0", [](uint8_t* p) { AddFloatHex(p, -0.0f); }, "80000000"},
        {"AddScArrayHex",
         [](uint8_t* p) {
             const int8_t in[] = {0, -1, 0x7F, -128};
             AddScArrayHex(p, in, 4);
         },
         "00FF7F80"},
    };
    for (const Case& c : cases) {
        uint8_t buffer[16];
        // Filling with '#' makes any byte written past the expected width, a zero terminator
        // included, show at buffer[n].
        std::memset(buffer, '#', sizeof buffer);
        c.write(buffer);
        const size_t n = std::strlen(c.expected);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), n), c.expected) << c.name;
        EXPECT_EQ(buffer[n], '#') << c.name << " wrote past its width";
    }
}

TEST(HexWriters, RoundTripThroughReaders) {
    for (uint32_t v : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x12345678u}) {
        uint8_t buffer[8];
        AddUlHex(buffer, v);
        // The boundary values 0x7FFFFFFF, 0x80000000 and all ones check that bit 31 survives
        // writing and reading.
        EXPECT_EQ(HexToUl(buffer), v);
    }
    uint8_t buffer[8];
    AddFloatHex(buffer, -123.25f);
    // -123.25 is exactly representable in a float, so exact equality holds.
    EXPECT_EQ(HexToFloat(buffer), -123.25f);
}

TEST(IsArrayEqual, ComparesOnlyTheGivenLength) {
    // Length 0 compares nothing and reports equal even for different bytes.
    EXPECT_TRUE(IsArrayEqual(0, bytes("a"), bytes("b")));
    EXPECT_TRUE(IsArrayEqual(3, bytes("abcX"), bytes("abcY")));
    EXPECT_FALSE(IsArrayEqual(4, bytes("abcX"), bytes("abcY")));
    EXPECT_FALSE(IsArrayEqual(1, bytes("a"), bytes("b")));
}

} // namespace
} // namespace qcx::link
