/*
 * Converts between binary values and the fixed-width hex text of frame payloads. Readers fold in
 * one digit at a time, most significant first, and writers emit one digit per nibble from the top.
 * Floats travel as their raw 32-bit pattern, and signed values as two's complement. No function
 * checks buffer sizes, so callers must supply the full digit count.
 */
#include "link/hex.h"

#include <bit>

namespace qcx::link {

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";
} // namespace

uint8_t HEXtoNr(uint8_t uc) {
    if (uc >= '0' && uc <= '9') {
        return static_cast<uint8_t>(uc - '0');
    }
    if (uc >= 'A' && uc <= 'F') {
        return static_cast<uint8_t>(uc - 'A' + 10);
    }
    if (uc >= 'a' && uc <= 'f') {
        return static_cast<uint8_t>(uc - 'a' + 10);
    }
    // A non-hex character reads as 0, so "1G" gives 0x10 and no error is reported.
    return 0;
}

uint8_t HEXtoChar(uint8_t uchigh, uint8_t uclow) {
    return static_cast<uint8_t>(HEXtoNr(uchigh) * 16 + HEXtoNr(uclow));
}

uint8_t HexToDigit(const uint8_t* uc) {
    return HEXtoNr(uc[0]);
}

uint8_t HexToUc(const uint8_t* uc) {
    return HEXtoChar(uc[0], uc[1]);
}

// Reads exactly four characters regardless of any terminator. For example, "006E" becomes 0, 0, 6,
// then 6*16+14 = 110.
uint32_t HexToUi(const uint8_t* uc) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value = value * 16 + HEXtoNr(uc[i]);
    }
    return value;
}

uint32_t HexToUl(const uint8_t* in) {
    uint32_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value = value * 16 + HEXtoNr(in[i]);
    }
    return value;
}

float HexToFloat(const uint8_t* in) {
    // The 32 bits are reinterpreted as a float, with no numeric conversion.
    return std::bit_cast<float>(HexToUl(in));
}

// Length counts output bytes, so InputArray must hold 2*Length characters.
void HexToUcArray(int8_t* array, const uint8_t* InputArray, uint32_t Length) {
    for (uint32_t i = 0; i < Length; ++i) {
        array[i] = static_cast<int8_t>(HEXtoChar(InputArray[2 * i], InputArray[2 * i + 1]));
    }
}

void AddDigitHex(uint8_t* array, uint8_t value) {
    // Only the low nibble is used, so callers can pass shifted values without masking them.
    array[0] = static_cast<uint8_t>(kDigits[value & 0x0F]);
}

void AddUcHex(uint8_t* ucArray, uint8_t ucValue) {
    AddDigitHex(ucArray, static_cast<uint8_t>(ucValue >> 4));
    AddDigitHex(ucArray + 1, ucValue);
}

void AddUiHex(uint8_t* ucArray, uint32_t uiValue) {
    for (int i = 0; i < 4; ++i) {
        // Shifts of 12, 8, 4 and 0 take the nibbles from the top. Bits above 16 are dropped, so
        // 0x1ABCD writes "ABCD".
        AddDigitHex(ucArray + i, static_cast<uint8_t>(uiValue >> (12 - 4 * i)));
    }
}

void AddUlHex(uint8_t* array, uint32_t value) {
    for (int i = 0; i < 8; ++i) {
        AddDigitHex(array + i, static_cast<uint8_t>(value >> (28 - 4 * i)));
    }
}

void AddSlHex(uint8_t* array, int32_t value) {
    // A negative value is written in two's complement, so -1 writes "FFFFFFFF".
    AddUlHex(array, static_cast<uint32_t>(value));
}

void AddFloatHex(uint8_t* array, float fvalue) {
    AddUlHex(array, std::bit_cast<uint32_t>(fvalue));
}

void AddScArrayHex(uint8_t* array, const int8_t* InputArray, uint32_t Length) {
    for (uint32_t i = 0; i < Length; ++i) {
        AddUcHex(array + 2 * i, static_cast<uint8_t>(InputArray[i]));
    }
}

// Compares exactly uiLength bytes, and a length of 0 counts as equal.
bool IsArrayEqual(uint32_t uiLength, const uint8_t* uc1, const uint8_t* uc2) {
    for (uint32_t i = 0; i < uiLength; ++i) {
        if (uc1[i] != uc2[i]) {
            return false;
        }
    }
    return true;
}

} // namespace qcx::link
