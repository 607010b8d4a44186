#pragma once

#include "program_page.h"

#include <string>

namespace qcx::docgen {

// A bash completion script for the page's program: its options; after an option, a file for
// a PATH or FILE value, the serial ports present for --serial-port, nothing for other values.
std::string bashCompletion(const ProgramPage& page);

} // namespace qcx::docgen
