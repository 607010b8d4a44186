#pragma once

#include <cstdint>

// Hexadecimal readers and writers of the frame payloads. Writers produce upper-case digits,
// most significant first, and no terminator; readers accept both cases and read any other
// character as 0.
namespace qcx::link {

uint8_t HEXtoNr(uint8_t uc);
uint8_t HEXtoChar(uint8_t uchigh, uint8_t uclow);
uint8_t HexToDigit(const uint8_t* uc);
uint8_t HexToUc(const uint8_t* uc);
uint32_t HexToUi(const uint8_t* uc);
uint32_t HexToUl(const uint8_t* in);
float HexToFloat(const uint8_t* in);
void HexToUcArray(int8_t* array, const uint8_t* InputArray, uint32_t Length);

void AddDigitHex(uint8_t* array, uint8_t value);
void AddUcHex(uint8_t* ucArray, uint8_t ucValue);
void AddUiHex(uint8_t* ucArray, uint32_t uiValue);
void AddUlHex(uint8_t* array, uint32_t value);
void AddSlHex(uint8_t* array, int32_t value);
void AddFloatHex(uint8_t* array, float fvalue);
void AddScArrayHex(uint8_t* array, const int8_t* InputArray, uint32_t Length);

bool IsArrayEqual(uint32_t uiLength, const uint8_t* uc1, const uint8_t* uc2);

// Convenience overloads for character buffers.
inline uint8_t HexToUc(const char* s) {
    return HexToUc(reinterpret_cast<const uint8_t*>(s));
}
inline uint32_t HexToUi(const char* s) {
    return HexToUi(reinterpret_cast<const uint8_t*>(s));
}
inline uint32_t HexToUl(const char* s) {
    return HexToUl(reinterpret_cast<const uint8_t*>(s));
}
inline float HexToFloat(const char* s) {
    return HexToFloat(reinterpret_cast<const uint8_t*>(s));
}

} // namespace qcx::link
