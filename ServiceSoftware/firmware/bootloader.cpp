#include "firmware/bootloader.h"

namespace qcx::firmware {

void Bootloader::BootloaderRun() { (void)core_; }

} // namespace qcx::firmware
