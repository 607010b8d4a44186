// The TCP server around the device: one client at a time, clean start and stop.
#include "unit/simulator/sim_test_client.h"

#include <gtest/gtest.h>

namespace qcx::sim::test {
namespace {

using SimServerTest = SimulatorTest;

// The second connection is taken while the first is still open. The first client then reads
// nothing and sees an orderly close.
TEST_F(SimServerTest, NewClientReplacesTheOldOne) {
    // The server was started on port 0, so port() must report the port actually bound.
    EXPECT_NE(server_.port(), 0);
    Client second(server_.port());
    ASSERT_TRUE(second.connected());
    EXPECT_EQ(second.ask(service(1, "?DS")).sequence, 1);
    EXPECT_FALSE(client().readFrame().has_value());
    EXPECT_TRUE(client().closedByPeer());
}

// The 50 ms delay fault holds the answer back. The client is destroyed after the device counted
// the answer, but possibly before it was written.
TEST_F(SimServerTest, SurvivesAClientThatLeavesWithAnswersPending) {
    SimFaults faults;
    faults.delayMs = 50;
    device().setFaults(faults);
    client_->send(service(1, "?IF"));
    ASSERT_TRUE(device().waitForStats([](const SimStats& s) { return s.answersSent >= 1; }, kWait));
    client_.reset();
    // Faults are cleared so the next client's request is answered without delay.
    device().setFaults(SimFaults{});
    Client next(server_.port());
    EXPECT_EQ(next.ask(service(2, "?IF")).sequence, 2);
}

TEST_F(SimServerTest, StopsWithAClientConnectedAndStartsAgain) {
    SimFaults faults;
    faults.delayMs = 60000; // an answer that would wait a minute must not hold the stop
    device().setFaults(faults);
    client().send(service(1, "?IF"));
    ASSERT_TRUE(device().waitForStats([](const SimStats& s) { return s.answersSent >= 1; }, kWait));
    // stop must end the connection even though a one-minute delayed answer is still outstanding.
    server_.stop();
    EXPECT_FALSE(client().readFrame().has_value());
    EXPECT_TRUE(client().closedByPeer());
    server_.stop(); // a second stop does nothing

    std::string error;
    // The same server object can listen again on port 0 and get a new port.
    ASSERT_TRUE(server_.start("127.0.0.1", 0, error)) << error;
    device().setFaults(SimFaults{});
    Client again(server_.port());
    EXPECT_EQ(again.ask(service(2, "?DS")).sequence, 2);
}

// Each failed start fills error with its reason. A server that never started keeps port 0.
TEST_F(SimServerTest, ReportsWhyItCannotStart) {
    std::string error;
    EXPECT_FALSE(server_.start("127.0.0.1", 0, error));
    EXPECT_EQ(error, "already running");

    SimulatorServer other;
    EXPECT_FALSE(other.start("127.0.0.1", server_.port(), error));
    EXPECT_NE(error.find("cannot listen on 127.0.0.1:" + std::to_string(server_.port())),
              std::string::npos)
        << error;
    EXPECT_FALSE(other.start("192.0.2.1", 0, error)); // not an address of this machine
    EXPECT_NE(error.find("cannot listen on 192.0.2.1:0"), std::string::npos) << error;
    EXPECT_EQ(other.port(), 0);
}

} // namespace
} // namespace qcx::sim::test
