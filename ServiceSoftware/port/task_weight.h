#pragma once

#include <cstdint>

namespace qcx::port {

// What a task a front end hands the core may touch, so that a long pass over the device can
// let it run between two of its transactions instead of after the pass.
enum class TaskWeight : uint8_t {
    View, // only what the window shows: a page switch, the login
    Edit, // also an entry, a choice or a switch
    Any,  // anything, such as a button that starts a pass or an exchange of its own
};

} // namespace qcx::port
