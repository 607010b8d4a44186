#pragma once

#include "params/par_limits.h"
#include "platform/number_format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Conversions between the 32 device-value bits of a number parameter and the texts of its
// display and entry fields. The limit record's type says whether the bits are a float.
namespace qcx::params {

int32_t limitAsInteger(uint32_t bits);
float limitAsFloat(uint32_t bits);
uint32_t floatBits(float value);

// Display text of a value: fixed-point with `NbDeci` decimals, general notation when negative.
std::string valueText(double value, int32_t NbDeci, const platform::NumberFormat& nf);
std::string valueText(float value, int32_t NbDeci, const platform::NumberFormat& nf);

// An entry converted for the device (modes 1 and 10).
struct EntryValue {
    uint32_t bits = 0;    // the 32 bits to send
    double shown = 0;     // value x factor for an integer parameter
    float shownFloat = 0; // value x factor for a float parameter
};

enum class EntryError {
    Unparsable, // empty, not a number, or an integer result beyond 32 bits
    TypeError,  // no usable limit record
};

// The converted entry, or why there is none.
struct EntryResult {
    std::optional<EntryValue> value;
    EntryError error = EntryError::Unparsable;
};
// Parses, divides by the factor, rounds (integer: half to even) and clamps to the limits.
// With a minimum above the maximum the minimum wins.
EntryResult entryToDevice(std::string_view text, double Factor, const sParLimits& limits,
                          const platform::NumberFormat& nf);

enum class Validity { Valid, Invalid, Unknown };
// The validation of mode 8: integers are cut toward zero, never rounded. Unknown for a number
// of a parameter without usable limits (its colour stays as it is).
Validity validateEntry(std::string_view text, double Factor, const sParLimits& limits,
                       const platform::NumberFormat& nf);

// Texts of one bulk-read value of a number parameter.
struct DisplayValue {
    std::string text;
    std::string tag;
};
DisplayValue bulkNumberText(uint32_t bits, double Factor, int32_t NbDeci, const sParLimits& limits,
                            const platform::NumberFormat& nf);

// Item of a choice field for a device value; nothing when the list has no such item.
std::optional<size_t> choiceItemIndex(int32_t value, int32_t offset, size_t itemCount);

} // namespace qcx::params
