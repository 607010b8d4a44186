// While the core waits for the operator to answer a dialog, only the timers that run during
// dialogs fire: posted tasks and the other timers wait for the answer.
#include "app/event_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qcx::app {
namespace {

class DialogWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        logger.setRunsDuringDialogs(true);
        logger.setHandler([this] { ++loggerTicks; });
        cycle.setHandler([this] { ++cycleTicks; });
        loop.addTimer(logger);
        loop.addTimer(cycle);
        logger.start();
        cycle.start();
    }

    platform::ManualClock clock;
    EventLoop loop{clock};
    CoreTimer logger{"logger", 500};
    CoreTimer cycle{"cycle", 100};
    int loggerTicks = 0;
    int cycleTicks = 0;
};

TEST_F(DialogWaitTest, OnlyDialogTimersFireUntilTheAnswer) {
    bool taskRan = false;
    loop.post([&] { taskRan = true; });
    clock.advance(1000); // both timers are due
    loop.waitForDialog([&] { return loggerTicks == 1; });
    EXPECT_EQ(loggerTicks, 1);
    EXPECT_EQ(cycleTicks, 0);
    EXPECT_FALSE(taskRan);

    loop.runQueuedUpTo(TaskWeight::Any); // after the answer the rest runs as usual
    EXPECT_TRUE(taskRan);
}

TEST_F(DialogWaitTest, AnAnswerFromAnotherThreadEndsTheWait) {
    logger.stop(); // nothing to fire: the wait sleeps until woken
    std::atomic<bool> answered = false;
    std::thread window([&] {
        answered = true;
        loop.wakeDialogWait();
    });
    loop.waitForDialog([&] { return answered.load(); });
    window.join();
    EXPECT_EQ(loggerTicks, 0);
}

TEST_F(DialogWaitTest, ATimerWhoseHandlerWaitsOnADialogDoesNotFireInsideItself) {
    CoreTimer chart{"chart", 500};
    int chartTicks = 0;
    chart.setRunsDuringDialogs(true);
    chart.setHandler([&] { ++chartTicks; });
    loop.addTimer(chart);
    logger.setHandler([&] {
        ++loggerTicks;
        clock.advance(1000); // both due again while the logger's own box is open
        chart.start();
        clock.advance(1000);
        loop.waitForDialog([&] { return chartTicks == 1; });
    });
    clock.advance(1000);
    loop.waitForDialog([&] { return loggerTicks > 0; });
    EXPECT_EQ(loggerTicks, 1) << "the logger fired inside its own handler";
    EXPECT_EQ(chartTicks, 1);
}

} // namespace
} // namespace qcx::app

namespace qcx::app {
namespace {

// Between two transactions of a long pass, queued input runs as far as its weight allows, and
// never ahead of a heavier task posted before it.
TEST(QueuedInputTest, RunsLightTasksInOrderUpToTheFirstHeavierOne) {
    platform::ManualClock clock;
    EventLoop loop{clock};
    std::string ran;
    auto record = [&ran](char c) { return [&ran, c] { ran += c; }; };
    loop.post(record('a'), TaskWeight::Edit);
    loop.post(record('b'), TaskWeight::View);
    loop.post(record('c'), TaskWeight::Any);
    loop.post(record('d'), TaskWeight::View);

    loop.runQueuedUpTo(TaskWeight::View);
    EXPECT_EQ(ran, ""); // an edit heads the queue: the page switch behind it waits too
    loop.runQueuedUpTo(TaskWeight::Edit);
    EXPECT_EQ(ran, "ab");
    loop.runQueuedUpTo(TaskWeight::Any);
    EXPECT_EQ(ran, "abcd");
}

} // namespace
} // namespace qcx::app
