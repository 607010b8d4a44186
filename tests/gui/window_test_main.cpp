// The window tests share one QApplication; each test builds its own program and window.

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    // No display is needed, and no setting of the person running the tests leaks in.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string config = std::string(P_tmpdir) + "/qcx-window-tests-XXXXXX";
    if (mkdtemp(config.data()) != nullptr) {
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
