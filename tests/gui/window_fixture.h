#pragma once

#include "platform/clock.h"
#include "simulator/sim_server.h"
#include "support/core_internals.h"
#include "support/wait_until.h"
#include "support/window_program.h"
#include "ui/qt/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qcx::test {

// Processes window events on the calling thread until `condition` holds; false when the
// failure guard runs out. The window changes only while its events are processed.
inline bool processEventsUntil(const std::function<bool()>& condition,
                               std::chrono::milliseconds wait = kEventWait) {
    return stepUntil(
        condition, [] { QApplication::processEvents(QEventLoop::AllEvents, 10); }, wait);
}

// The windowed program, as qcx-service runs it, on the calling (window) thread.
class WindowFixture : public testing::Test {
protected:
    // Starts the program; with `simulate` on the bundled simulated device, else on a USB link
    // that finds no device.
    void buildProgram(bool simulate, std::vector<std::string> deviceArgs = {}) {
        app::ProgramOptions options;
        options.simulate = simulate;
        options.deviceArgs = {"qcx-service", "/NoUSBDelay"};
        options.deviceArgs.insert(options.deviceArgs.end(), deviceArgs.begin(), deviceArgs.end());
        program = std::make_unique<test::WindowProgram>(clock, "/usr/bin/qcx-service", options);
    }
    void startProgram(bool simulate, std::vector<std::string> deviceArgs = {}) {
        buildProgram(simulate, std::move(deviceArgs));
        ASSERT_TRUE(program->start());
        window().show();
    }

    int questionsAtClose_ = 0;

    void TearDown() override {
        if (program) {
            // A test that ends while a write runs is asked whether to wait for it; it waits.
            answerQuestions(QMessageBox::Yes, questionsAtClose_);
            program->window().close();
            program->stop();
        }
    }

    ui::qt::MainWindow& window() { return program->window(); }

    template <typename W = QWidget> W* widget(std::string_view name) {
        auto* w = qobject_cast<W*>(window().fieldWidget(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // What a field's widget shows as its text.
    QString text(std::string_view name) {
        QWidget* w = window().fieldWidget(name);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            return label->text();
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            return edit->text();
        }
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            return plain->toPlainText();
        }
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            return box->currentText();
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            return button->text();
        }
        ADD_FAILURE() << "no text widget: " << name;
        return {};
    }
    // Reads something of the core on its thread.
    template <typename F> auto onCore(F&& read) {
        decltype(read(std::declval<CoreInternals&>())) result{};
        program->port().runOnCore([&] {
            CoreInternals core(program->coreForTests());
            result = read(core);
        });
        return result;
    }

    bool waitForText(std::string_view name, const QString& wanted) {
        return processEventsUntil([&] { return text(name) == wanted; });
    }
    bool waitConnected() { return waitForText("label_status", "Connected"); }

    // Waits until a widget of type D with this object name is shown below the window (a dialog,
    // a table); nothing when none appears in time.
    template <typename D> D* waitForVisible(const QString& name) {
        D* found = nullptr;
        processEventsUntil([&] {
            for (D* d : window().findChildren<D*>(name)) {
                if (d->isVisible()) {
                    found = d;
                }
            }
            return found != nullptr;
        });
        return found;
    }

    // Answers every question box the window asks from now on (the modal box of a close) with
    // `button`, as an operator would click it; counts them in `asked`.
    void answerQuestions(QMessageBox::StandardButton button, int& asked) {
        auto* answering = new QTimer(&window());
        QObject::connect(answering, &QTimer::timeout, answering, [button, &asked] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++asked;
                box->button(button)->click();
            }
        });
        answering->start(10);
    }

    // Logs in with the default pass word and waits for the service pages.
    void logIn() {
        auto* entry = widget<QLineEdit>("textBox_login");
        QTest::keyClicks(entry, "tovik");
        QTest::keyClick(entry, Qt::Key_Return);
        ASSERT_TRUE(processEventsUntil([&] { return tabCaptions("tabControl1").size() == 9; }));
    }

    // Captions of the pages a tab control shows, in order.
    QStringList tabCaptions(std::string_view tabControl) {
        QStringList out;
        auto* tabs = widget<QTabWidget>(tabControl);
        for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
            out << tabs->tabText(i);
        }
        return out;
    }

    platform::SystemClock clock;
    std::unique_ptr<test::WindowProgram> program;
};

} // namespace qcx::test
