// The window module's one exported function, which the program looks up after loading it.
#include "port/front_end_module.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/window_front_end.h"

#include <QApplication>

#include <cstdio>
#include <optional>
#include <string>

namespace {

// The window with the toolkit's application object, which must outlive every widget.
class ModuleWindow final : public qcx::port::FrontEnd {
public:
    explicit ModuleWindow(const qcx::port::FrontEndModuleLaunch& launch)
        : argc_(launch.argc), application_(prepared(argc_), launch.argv),
          window_(launch.stateFile != nullptr ? std::optional<std::string>(launch.stateFile)
                                              : std::nullopt,
                  launch.stopSignals) {
        QApplication::setApplicationName("qcx-service");
        QApplication::setDesktopFileName("qcx-service");
        QApplication::setWindowIcon(qcx::ui::qt::appIcon());
    }

    qcx::model::CoreToFrontEnd& fromCore() override { return window_.fromCore(); }
    qcx::model::TrendSink* chart() override { return window_.chart(); }
    int run(qcx::port::FrontEndPort& port) override { return window_.run(port); }

private:
    // Set before the application object exists, as the toolkit asks.
    static int& prepared(int& argc) {
        QApplication::setHighDpiScaleFactorRoundingPolicy(
            Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
        return argc;
    }

    int argc_;
    QApplication application_;
    qcx::ui::qt::WindowFrontEnd window_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) qcx::port::FrontEnd*
qcx_front_end_create(const qcx::port::FrontEndModuleLaunch& launch) {
    if (launch.interfaceVersion != qcx::port::kFrontEndModuleVersion) {
        std::fprintf(stderr, "qcx-service: the window module belongs to another build\n");
        return nullptr;
    }
    return new ModuleWindow(launch);
}
