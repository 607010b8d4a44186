/*
 * Converts between 32-bit device parameter words and the texts the operator sees or types. The
 * limit record's type picks the reading of the bits as a signed integer (type 1) or a float (type
 * 0); any other type is a type error. Entered texts are parsed with the regional number format,
 * divided by `Factor` and rounded or clamped into the limits. Device words are multiplied by
 * `Factor` and formatted. Choice values map to list indices through an offset.
 */
#include "params/value_codec.h"

#include "platform/number_readers.h"

#include <bit>
#include <cmath>
#include <limits>

namespace qcx::params {

int32_t limitAsInteger(uint32_t bits) {
    return static_cast<int32_t>(bits);
}
float limitAsFloat(uint32_t bits) {
    return std::bit_cast<float>(bits);
}
uint32_t floatBits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// A negative `NbDeci` means no fixed digit count, so general formatting is used.
std::string valueText(double value, int32_t NbDeci, const platform::NumberFormat& nf) {
    return NbDeci >= 0 ? nf.formatFixed(value, NbDeci) : nf.formatGeneral(value);
}

std::string valueText(float value, int32_t NbDeci, const platform::NumberFormat& nf) {
    return NbDeci >= 0 ? nf.formatFixed(value, NbDeci) : nf.formatGeneral(value);
}

namespace {

constexpr double kInt32Min = std::numeric_limits<int32_t>::min();
constexpr double kInt32Max = std::numeric_limits<int32_t>::max();

// Clamping to the maximum first means that if min is above max, the result is always min.
template <typename T> T clampMaxThenMin(T value, T min, T max) {
    if (value > max) {
        value = max;
    }
    if (value < min) {
        value = min;
    }
    return value;
}

} // namespace

// On a parse failure or an out-of-range integer, the result comes back with no value and its error
// left as default-initialised; only an unknown limit type sets TypeError. For example, text
// "12.34" with Factor 0.1 becomes 123.4, rounds to 123 and is shown back as 12.3.
EntryResult entryToDevice(std::string_view text, double Factor, const sParLimits& limits,
                          const platform::NumberFormat& nf) {
    EntryResult result;
    if (limits.type == kLimitTypeInteger) {
        const auto parsed = platform::parseRegionalDouble(text, nf);
        if (!parsed) {
            return result;
        }
        // Halfway values go to the even neighbour (the default rounding mode).
        const double rounded = std::nearbyint(*parsed / Factor);
        // Checked before the cast because converting a double outside the int32 range is
        // undefined; a NaN from a failed division also fails this test.
        if (!(rounded >= kInt32Min && rounded <= kInt32Max)) {
            return result;
        }
        const int32_t value = clampMaxThenMin(
            static_cast<int32_t>(rounded), limitAsInteger(limits.min), limitAsInteger(limits.max));
        EntryValue v;
        v.bits = static_cast<uint32_t>(value);
        v.shown = static_cast<double>(value) * Factor;
        result.value = v;
        return result;
    }
    if (limits.type == kLimitTypeFloat) {
        const auto parsed = platform::parseRegionalFloat(text, nf);
        if (!parsed) {
            return result;
        }
        // The float is widened to double for the division and narrowed again before clamping.
        const auto value =
            clampMaxThenMin(static_cast<float>(static_cast<double>(*parsed) / Factor),
                            limitAsFloat(limits.min), limitAsFloat(limits.max));
        EntryValue v;
        v.bits = floatBits(value);
        v.shownFloat = static_cast<float>(static_cast<double>(value) * Factor);
        result.value = v;
        return result;
    }
    result.error = EntryError::TypeError;
    return result;
}

// Truncates toward zero where entryToDevice rounds: with integer limits 0..10 and Factor 1, "10.6"
// counts as 10 here and is Valid.
Validity validateEntry(std::string_view text, double Factor, const sParLimits& limits,
                       const platform::NumberFormat& nf) {
    if (limits.type == kLimitTypeInteger) {
        const auto parsed = platform::parseRegionalDouble(text, nf);
        if (!parsed) {
            return Validity::Invalid;
        }
        const double cut = std::trunc(*parsed / Factor);
        if (!(cut >= kInt32Min && cut <= kInt32Max)) {
            return Validity::Invalid;
        }
        const auto value = static_cast<int32_t>(cut);
        return value < limitAsInteger(limits.min) || value > limitAsInteger(limits.max)
                   ? Validity::Invalid
                   : Validity::Valid;
    }
    if (limits.type == kLimitTypeFloat) {
        const auto parsed = platform::parseRegionalFloat(text, nf);
        if (!parsed) {
            return Validity::Invalid;
        }
        const auto value = static_cast<float>(static_cast<double>(*parsed) / Factor);
        return value > limitAsFloat(limits.max) || value < limitAsFloat(limits.min)
                   ? Validity::Invalid
                   : Validity::Valid;
    }
    // Without limits a number cannot be judged, but a text that is no number never fits.
    return platform::parseRegionalDouble(text, nf) ? Validity::Unknown : Validity::Invalid;
}

// A 32-bit word with integer limits is read as signed, so 0xFFFFFFFF with Factor 2 shows -2. The
// text follows `NbDeci`, and the tag repeats the text.
DisplayValue bulkNumberText(uint32_t bits, double Factor, int32_t NbDeci, const sParLimits& limits,
                            const platform::NumberFormat& nf) {
    DisplayValue out;
    if (limits.type == kLimitTypeInteger) {
        out.text = valueText(Factor * static_cast<double>(static_cast<int32_t>(bits)), NbDeci, nf);
        out.tag = out.text;
    } else if (limits.type == kLimitTypeFloat) {
        const float raw = limitAsFloat(bits);
        // A NaN word shows "NA" and leaves the tag empty.
        if (std::isnan(raw)) {
            out.text = "NA";
            return out;
        }
        // A negative factor is a reciprocal scale.
        const double scaled =
            Factor >= 0 ? static_cast<double>(raw) * Factor : -Factor / static_cast<double>(raw);
        const auto value = static_cast<float>(scaled);
        out.text = valueText(value, NbDeci, nf);
        // The float tag is always generally formatted, whatever `NbDeci` is.
        out.tag = nf.formatGeneral(value);
    } else {
        out.text = "Typ Err";
        out.tag = "Typ Err";
    }
    return out;
}

// Value `offset - 1` maps to item 0; with offset 2, value 3 gives item 2. The sum is done in 64
// bits so that extreme values cannot overflow, and anything outside 0..itemCount-1 gives no item.
std::optional<size_t> choiceItemIndex(int32_t value, int32_t offset, size_t itemCount) {
    const int64_t index = int64_t{value} - offset + 1;
    if (index < 0 || static_cast<uint64_t>(index) >= itemCount) {
        return std::nullopt;
    }
    return static_cast<size_t>(index);
}

} // namespace qcx::params
