// A long Read Config or Write Config on a slow device: the progress field tells how far it has
// come, and the operator's input that needs no device takes effect between its transactions.

#include "app/application.h"
#include "simulator/sim_device.h"
#include "support/simulated_program.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace qcx::app {
namespace {

class LongPass : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(station.start());
        ASSERT_TRUE(station.waitFor([](test::CoreInternals& core) {
            return core.conn.gbServiceComOK && core.fields.text("label_PAR_QCX_PID_KP") == "25";
        }));
        core = std::make_unique<test::CoreInternals>(test::CoreInternals::coreOf(*station.app));
    }

    // Queues `task` as operator input of `weight` and returns the progress text it saw when it
    // ran; empty when it did not run in time.
    std::string runInput(
        TaskWeight weight, std::function<void()> task = [] {}) {
        auto seen = std::make_shared<std::promise<std::string>>();
        std::future<std::string> answer = seen->get_future();
        station.app->postInput(weight, [this, seen, task = std::move(task)] {
            task();
            seen->set_value(core->fields.text("label_PassProgress"));
        });
        return answer.wait_for(test::kEventWait) == std::future_status::ready ? answer.get()
                                                                              : "(not run)";
    }
    // Waits, with input that may run between steps, until the progress text begins so.
    bool waitForProgress(const std::string& start) {
        return test::waitUntil([&] { return runInput(TaskWeight::View).starts_with(start); });
    }
    void slowDown() {
        sim::SimFaults faults;
        faults.delayMs = 300;
        station.simulator.device().setFaults(faults);
    }

    test::SimulatedProgram station;
    std::unique_ptr<test::CoreInternals> core;
};

TEST_F(LongPass, AReadShowsItsProgressAndTakesTheLoginAndTypingMeanwhile) {
    slowDown();
    runInput(TaskWeight::Any, [this] { core->button_ReadConfig_Click(); });
    ASSERT_TRUE(waitForProgress("Reading: "));

    const std::string duringLogin = runInput(TaskWeight::Edit, [this] {
        core->actions.type(core->fields.id("textBox_login"), "tovik");
        core->actions.type(core->fields.id("textBox_PAR_QCX_PID_KP"), "40");
        core->actions.press(core->fields.id("button_login"));
    });
    EXPECT_TRUE(duringLogin.starts_with("Reading: ")) << duringLogin; // the read still runs
    EXPECT_NE(duringLogin.find(" of 183 parameters"), std::string::npos) << duringLogin;

    // A button waits for the end of the read, and so does the page switch posted after it.
    std::string buttonSaw;
    std::future<std::string> pageSaw;
    {
        auto seen = std::make_shared<std::promise<std::string>>();
        station.app->postInput(TaskWeight::Any, [this, &buttonSaw] {
            buttonSaw = core->fields.text("label_PassProgress");
        });
        pageSaw = seen->get_future();
        station.app->postInput(TaskWeight::View, [this, seen] {
            seen->set_value(core->fields.text("label_PassProgress"));
        });
    }
    ASSERT_EQ(pageSaw.wait_for(test::kEventWait), std::future_status::ready);
    EXPECT_EQ(pageSaw.get(), "");
    EXPECT_EQ(buttonSaw, "");
    EXPECT_EQ(station.onCore(
                  [](test::CoreInternals& c) { return c.fields.get("tabControl1").items.size(); }),
              9u);
    EXPECT_EQ(station.onCore(
                  [](test::CoreInternals& c) { return c.fields.text("textBox_PAR_QCX_PID_KP"); }),
              "40");
}

TEST_F(LongPass, AWriteShowsItsProgressAndKeepsEditsUntilItEnds) {
    station.onCore([](test::CoreInternals& c) {
        c.fields.setText("textBox_PAR_QCX_PID_KP", "50");
        // The texts stand last in the table: the write still runs after the page switch.
        for (const char* line : {"1", "2", "3", "4"}) {
            c.fields.setText(std::string("textBox_PAR_DISP_DEF_TEXT") + line, "Line");
        }
        return 0;
    });
    slowDown();
    runInput(TaskWeight::Any, [this] { core->button_WriteConfig_Click(); });
    ASSERT_TRUE(waitForProgress("Writing: "));

    // A page switch takes effect during the write; an edit waits, as the write reads the
    // entries one by one and could send one half typed.
    const std::string pageSaw = runInput(TaskWeight::View);
    EXPECT_TRUE(pageSaw.starts_with("Writing: ")) << pageSaw;
    const std::string editSaw = runInput(TaskWeight::Edit, [this] {
        core->actions.type(core->fields.id("textBox_PAR_QCX_PID_TI"), "7");
    });
    EXPECT_EQ(editSaw, "");
    EXPECT_TRUE(station.waitFor([](test::CoreInternals& c) {
        return c.fields.text("label_PAR_DISP_DEF_TEXT4") == "Line";
    }));
    EXPECT_EQ(station.onCore(
                  [](test::CoreInternals& c) { return c.fields.text("label_PAR_QCX_PID_KP"); }),
              "50");
    EXPECT_EQ(station.onCore(
                  [](test::CoreInternals& c) { return c.fields.text("textBox_PAR_QCX_PID_TI"); }),
              "7");
}

} // namespace
} // namespace qcx::app
