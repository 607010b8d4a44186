// The window module's one exported function, which the program looks up after loading it.
#include "platform/clock.h"
#include "ui/launch/window_module.h"
#include "ui/qt/window_program.h"

#include <cstdio>

extern "C" __attribute__((visibility("default"))) int
qcx_window_main(const qcx::ui::WindowLaunch& launch) {
    if (launch.interfaceVersion != qcx::ui::kWindowInterfaceVersion) {
        std::fprintf(stderr, "qcx-service: the window module belongs to another build\n");
        return 1;
    }
    qcx::platform::SystemClock clock;
    return qcx::ui::qt::runWindowProgram(launch.argc, launch.argv, clock, launch.programPath,
                                         launch.options, launch.stopSignals);
}
