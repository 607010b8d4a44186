#include "tools/control_tools.h"

namespace qcx::tools {

void ControlTools::ControlEvents() { (void)core_; }

} // namespace qcx::tools
