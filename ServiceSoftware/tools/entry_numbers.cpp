#include "tools/entry_numbers.h"

#include "platform/number_readers.h"

namespace qcx::tools {

std::optional<int32_t> parseEntryInt32(std::string_view text) {
    return platform::parsePlainInteger<int32_t>(text);
}

std::optional<float> parseEntryFloat32(std::string_view text, char decimalSeparator) {
    // A group separator equal to the decimal separator never applies: no grouping.
    return platform::parseRegionalFloat(text,
                                        platform::NumberFormat(decimalSeparator, decimalSeparator));
}

} // namespace qcx::tools
