#pragma once

namespace qcx::firmware {

// The firmware update procedure, advanced one step per service cycle.
class Bootloader {
public:
    void BootloaderRun() {}

    // The update request of the "Update" button and of the remote update command.
    bool gbButton_Bootloader = false;
};

} // namespace qcx::firmware
