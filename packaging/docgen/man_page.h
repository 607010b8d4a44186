#pragma once

#include "program_page.h"

#include <string>
#include <string_view>

namespace qcx::docgen {

// Text as roff shows it literally: backslashes, minus signs and quotes escaped, and a line
// that would start with a control character guarded.
std::string roffText(std::string_view text);

// The page in man(7) form, section 1.
std::string manPage(const ProgramPage& page, std::string_view version);

} // namespace qcx::docgen
