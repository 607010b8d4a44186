#pragma once

#include <string>

namespace qcx::platform {

// Tells the service manager that started the program how it is doing ("READY=1",
// "STATUS=Connected", "STOPPING=1"), when it asked to be told (a unit of Type=notify); does
// nothing otherwise.
void notifyServiceManager(const std::string& state);

} // namespace qcx::platform
