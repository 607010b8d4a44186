/*
 * Declares the functions that build the documentation pages of three programs.
 */
#pragma once

#include "program_page.h"

namespace qcx::docgen {

ProgramPage servicePage();
ProgramPage remotePage();
ProgramPage simulatorPage();

} // namespace qcx::docgen
