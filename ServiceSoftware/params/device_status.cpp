#include "params/device_status.h"

namespace qcx::params {

void DeviceStatus::SetStateInfo() { (void)core_; }

} // namespace qcx::params
