/*
 * Runs the service core's event loop on a thread of its own and hands every front-end request to
 * that loop. start launches the thread and then queues the program's load step. stop queues the
 * closing step and the loop's quit, then joins the thread. runOnCore blocks its caller until a
 * queued task has run, or runs the task directly while no loop thread is running. The destructor
 * calls stop, so a started application never outlives its thread.
 */
#include "app/application.h"

#include "remote/name_index.h"

#include <future>

namespace qcx::app {

Application::Application(platform::Clock& clock, std::string programPath, ProgramOptions options,
                         model::CoreToFrontEnd& toFrontEnd, platform::NameLookup nameLookup,
                         FrontEndLinks links)
    : options_(std::move(options)),
      core_(clock, toFrontEnd, std::move(programPath),
            {std::move(nameLookup), options_.usbDriver, options_.remoteBind, links.chart,
             std::move(links.loginPassWord), options_.trace}),
      remoteNames_(remote::remoteNamesByField()) {}

Application::~Application() {
    stop();
}

void Application::start() {
    thread_ = std::thread([this] { core_.loop().run(); });
    // Form1_Load and the live log start are queued, not called, so they run on the core thread,
    // after the loop has begun.
    core_.loop().post([this] {
        core_.Form1_Load(options_.deviceArgs);
        if (!options_.monitorLogPath.empty()) {
            core_.startLiveLog(options_.monitorLogPath);
        }
    });
}

bool Application::requestStop() {
    return core_.requestStop();
}

void Application::requestStopNow() {
    core_.requestStopNow();
}

void Application::stop() {
    // Returns at once when the thread was never started or has already been joined, so the
    // destructor's call after an explicit stop does nothing.
    if (!thread_.joinable()) {
        return;
    }
    (void)requestStop();
    core_.loop().post([this] {
        core_.Form1_FormClosing();
        // quit is queued behind the closing step, so the loop ends only after Form1_FormClosing
        // has run; join then waits for the loop to return.
        core_.loop().quit();
    });
    thread_.join();
}

void Application::post(std::function<void()> task) {
    core_.loop().post(std::move(task));
}

void Application::runOnCore(const std::function<void()>& task) {
    if (!thread_.joinable()) {
        task();
        return;
    }
    // The task captures `done` and `task` by reference, which holds only because this caller waits
    // below until set_value has run.
    std::promise<void> done;
    core_.loop().post([&] {
        task();
        done.set_value();
    });
    done.get_future().wait();
}

void Application::postInput(port::TaskWeight weight, std::function<void()> task) {
    core_.loop().post(std::move(task), weight);
}

void Application::waitForDialog(const std::function<bool()>& answered) {
    core_.loop().waitForDialog(answered);
}

void Application::wakeDialogWait() {
    core_.loop().wakeDialogWait();
}

} // namespace qcx::app
