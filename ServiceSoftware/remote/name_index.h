#pragma once

#include "model/setting_search.h"

namespace qcx::remote {

// Every name of the remote interface by the field it reaches, for finding a setting by the name
// a test script uses.
model::RemoteNames remoteNamesByField();

} // namespace qcx::remote
