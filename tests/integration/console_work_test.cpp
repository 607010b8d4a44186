// Console commands whose work falls to the service cycle, against the simulated device: the
// answer comes after the work and says how it went.
#include "support/simulated_program.h"
#include "support/wait_until.h"
#include "ui/headless/console_session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qcx {
namespace {

// Runs one console line on the core thread and waits for its whole answer.
std::string ask(test::SimulatedProgram& program, ui::ConsoleSession& session,
                const std::string& line) {
    // The line is parsed on the test thread; the session's run and finish are called only inside
    // runOnCore, on the core thread.
    const ui::ConsoleParse parse = ui::parseConsoleLine(line);
    EXPECT_TRUE(parse.ok()) << line;
    std::optional<std::string> answer;
    // run gives its answer at once for work done on the spot, and no value when the work still
    // waits for the service cycle.
    program.app->runOnCore([&] { answer = session.run(parse.command); });
    EXPECT_TRUE(test::waitUntil([&] {
        // An answer already held is kept. Otherwise finish is asked again on each poll, until the
        // cycle has done the work and finish returns the answer.
        program.app->runOnCore([&] { answer = answer ? answer : session.finish(); });
        return answer.has_value();
    })) << line;
    // "(no answer)" comes back only when waitUntil gave up before any answer arrived.
    return answer.value_or("(no answer)");
}

TEST(ConsoleWork, AnAnswerSaysWhetherTheDeviceDidTheWork) {
    struct Case {
        const char* line;
        bool deviceSilent;
        std::string answer;
    };
    // Each case names the line, whether the device stays silent and the whole answer expected: the
    // same read is ok with a talking device and an error with a silent one.
    const Case cases[] = {
        {"press button_ParRead", false, "ok\n"},
        // The failed exchange closes the link without a box of its own.
        {"press button_ParRead", true,
         "error: button_ParRead: the connection to the device was lost\n"},
        {"press button_ReadConfig", true, "error: Error: Read Configuration Error\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case starts a fresh program, so the faults and the login of one case do not carry
        // into the next.
        test::SimulatedProgram program;
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitFor([](test::CoreInternals& core) {
            return core.conn.gbServiceComOK && core.fields.text("label_status") == "Connected";
        }));
        ui::ConsoleSession session(program.app->fields(), program.app->actions(),
                                   *program.frontend);
        ASSERT_EQ(ask(program, session, "set textBox_login tovik"), "ok\n");
        ASSERT_EQ(ask(program, session, "press button_login"), "ok\n");
        // The control channel's number of the Kp setting.
        ASSERT_EQ(ask(program, session, "set textBox_PramID 263"), "ok\n");
        ASSERT_EQ(ask(program, session, "set textBox_ParInst 1"), "ok\n");
        // Faults are set only after the setup lines have been answered, so that only the case's
        // own line meets a silent device.
        sim::SimFaults faults;
        faults.silent = c.deviceSilent;
        program.simulator.device().setFaults(faults);
        EXPECT_EQ(ask(program, session, c.line), c.answer);
    }
}

TEST(ConsoleWork, ValuesAreAnsweredOnlyAsTheDeviceHasThem) {
    test::SimulatedProgram program;
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitFor([](test::CoreInternals& core) {
        return core.conn.gbServiceComOK && core.fields.text("label_status") == "Connected";
    }));
    ui::ConsoleSession session(program.app->fields(), program.app->actions(), *program.frontend);
    EXPECT_EQ(ask(program, session, "set textBox_PAR_QCX_PID_KP 40"), "ok\n");
    EXPECT_EQ(ask(program, session, "set textBox_PAR_QCX_PID_KP 5000"),
              "error: textBox_PAR_QCX_PID_KP: refused: outside the device's limits\n");
    // The get still shows 40, so the refused set of 5000 changed nothing.
    EXPECT_TRUE(ask(program, session, "get textBox_PAR_QCX_PID_KP").find("\t40\n") !=
                std::string::npos);
    // A measurement read while the link is up ends in a plain ok.
    EXPECT_TRUE(ask(program, session, "get label_PAR_QCX_CURRENT_ACT_AVG").ends_with("\nok\n"));

    sim::SimFaults faults;
    faults.silent = true;
    program.simulator.device().setFaults(faults);
    // This waits until the core itself sees the link as down, so that the next get meets a value
    // that is no longer live.
    ASSERT_TRUE(
        program.waitFor([](test::CoreInternals& core) { return !core.conn.gbServiceComOK; }));
    const std::string stale = ask(program, session, "get label_PAR_QCX_CURRENT_ACT_AVG");
    // The field is still listed, but the answer ends in an error that gives the time of the last
    // reading.
    EXPECT_NE(stale.find("\nerror: not live: last reading at "), std::string::npos) << stale;
}

} // namespace
} // namespace qcx
