// Finding and loading the window module beside the program.
#include "ui/launch/window_module.h"

#include <gtest/gtest.h>

#include <string>

namespace qcx::ui {
namespace {

// An absolute folder is used as it is; a relative one goes after the program's folder and "..",
// which is kept as written. For example, "/usr/bin/qcx-service" with "lib/qcx-service" gives
// "/usr/bin/../lib/qcx-service/qcx-window.so", and a bare program name counts as being in ".".
TEST(WindowModuleTest, PathIsFoundFromTheProgramsFolder) {
    const struct {
        std::string program;
        std::string folder;
        std::string expected;
    } cases[] = {
        {"/usr/bin/qcx-service", "lib/x86_64-linux-gnu/qcx-service",
         "/usr/bin/../lib/x86_64-linux-gnu/qcx-service/qcx-window.so"},
        {"/opt/qcx/bin/qcx-service", "/usr/lib/qcx-service", "/usr/lib/qcx-service/qcx-window.so"},
        {"qcx-service", "lib/qcx-service", "./../lib/qcx-service/qcx-window.so"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windowModulePath(c.program, c.folder), c.expected) << c.program;
    }
}

TEST(WindowModuleTest, MissingModuleLeavesNoEntryAndSaysWhy) {
    WindowModule module;
    // A load that fails leaves entry null and puts the path it tried into the error text.
    loadWindowModule("/nonexistent/qcx-window.so", module);
    EXPECT_EQ(module.entry, nullptr);
    EXPECT_NE(module.error.find("/nonexistent/qcx-window.so"), std::string::npos) << module.error;
}

// A library that loads but is no window module: the missing entry is named.
TEST(WindowModuleTest, LibraryWithoutTheEntryIsRefused) {
    WindowModule module;
    // The fake library loads but has no qcx_front_end_create, so the error names that symbol and
    // entry stays null.
    loadWindowModule(QCX_FAKE_D2XX_LIBRARY, module);
    EXPECT_EQ(module.entry, nullptr);
    EXPECT_NE(module.error.find("qcx_front_end_create"), std::string::npos) << module.error;
}

} // namespace
} // namespace qcx::ui
