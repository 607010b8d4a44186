/*
 * Drives RemoteServer through its states by stepping SeSoTCP_Run from the test thread, while
 * LineClient connections talk to it over loopback. The server moves a step at a time through
 * NotListening, Listening, WaitingForRequest, WaitingForWork and ReplyReady, so stepUntil loops
 * are used to reach each state. The fixture enables the interface on a free port and records error
 * output. The tests cover framing, split and flooded input, clients that leave, step counts and
 * listener failures.
 */
#include "remote/remote_server.h"

#include "platform/clock.h"
#include "support/loopback_port.h"
#include "support/null_operator.h"
#include "support/remote_stack.h"
#include "support/wait_until.h"
#include "unit/remote/line_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace qcx::remote {
namespace {

// The server without a device, stepped by the test itself.
class RemoteServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.remoteOptions.SeSoTCP_Enabled = true;
        s.remoteOptions.SeSoTCP_Port = 0; // any free port
        s.conn.gbServiceComOK = true;
        // Error output goes into errors instead of the default output, so it can be inspected.
        server().setErrorOutput([this](std::string_view text) { errors.emplace_back(text); });
        // Opening the listener may take more than one step, so the server is stepped until it
        // reports Listening.
        ASSERT_TRUE(test::stepUntil([this] { return server().state() == RemoteServer::Listening; },
                                    [this] { server().SeSoTCP_Run(); }));
        port = server().listeningPort();
        ASSERT_NE(port, 0);
    }

    RemoteServer& server() { return s.remoteServer; }

    void connect(test::LineClient& client) {
        // A TCP connect alone is not enough: the server must be stepped until it has accepted and
        // waits for a request.
        ASSERT_TRUE(client.connect(port));
        ASSERT_TRUE(
            test::stepUntil([this] { return server().state() == RemoteServer::WaitingForRequest; },
                            [this] { server().SeSoTCP_Run(); }));
    }

    // Steps the server until the client has a whole reply line.
    std::string nextLine(test::LineClient& client) {
        std::optional<std::string> line;
        // Each check polls the client without blocking and takes a line, and the server is stepped
        // between checks. A reply that never comes yields '(no reply)' so the failed comparison
        // shows it.
        const bool got = test::stepUntil(
            [&] {
                client.poll();
                line = client.takeLine();
                return line.has_value();
            },
            [this] { server().SeSoTCP_Run(); });
        return got ? *line : "(no reply)";
    }

    std::string ask(test::LineClient& client, std::string_view request) {
        EXPECT_TRUE(client.send(request));
        return nextLine(client);
    }

    platform::SystemClock clock;
    test::NullOperator ui;
    test::RemoteStack s{clock, ui};
    uint16_t port = 0;
    std::vector<std::string> errors;
};

TEST_F(RemoteServerTest, NoPortIsOpenedWhileTheInterfaceIsSwitchedOff) {
    // This stack never enables the interface: ten steps open no port, and listeningPort stays 0.
    test::RemoteStack other{clock, ui};
    for (int i = 0; i < 10; ++i) {
        other.remoteServer.SeSoTCP_Run();
    }
    EXPECT_EQ(other.remoteServer.state(), RemoteServer::NotListening);
    EXPECT_EQ(other.remoteServer.listeningPort(), 0);
}

TEST_F(RemoteServerTest, AnswersEachRequestWithOneLine) {
    test::LineClient client;
    connect(client);
    EXPECT_EQ(ask(client, ">Is Connected\r"), ">OK\r\n");
    // Everything before the last '>' and after the CR is ignored, so Write Config never runs and
    // only the two commands in between are answered.
    EXPECT_EQ(ask(client, "lead-in>Write Config>Is Connected<IsFlashReady\r\n"), ">OK<Yes\r\n");
    // An empty command still gets its own element.
    EXPECT_EQ(ask(client, ">\r"), ">Command not supported\r\n");
    EXPECT_FALSE(s.requests.gbButton_WriteConfig_Clicked) << "only the last '>' opens";
}

TEST_F(RemoteServerTest, TheReplyIsSentOneStepAfterTheRequestWasTaken) {
    test::LineClient client;
    connect(client);
    ASSERT_TRUE(client.send(">Write Config\r"));
    // ReplyReady is the state between taking and answering the request and sending the reply.
    ASSERT_TRUE(test::stepUntil([this] { return server().state() == RemoteServer::ReplyReady; },
                                [this] { server().SeSoTCP_Run(); }));
    // The cycle in between may change the verdict of the placeholder.
    s.conn.gbServiceComOK = false;
    // The Write Config element is completed only when it is sent, with the service now down, so it
    // reads ERROR COM.
    EXPECT_EQ(nextLine(client), ">ERROR COM\r\n");
}

TEST_F(RemoteServerTest, AWaitWhoseWorkIsDroppedFailsAndNothingAfterItIsCarriedOut) {
    test::LineClient client;
    connect(client);
    ASSERT_TRUE(client.send(">Write Config<Wait Idle|60<Read Config<Is Connected\r"));
    // Wait Idle holds the reply in WaitingForWork until the flagged work is done or dropped.
    ASSERT_TRUE(test::stepUntil([this] { return server().state() == RemoteServer::WaitingForWork; },
                                [this] { server().SeSoTCP_Run(); }));
    // The write was made for the unit that was connected; another one came up.
    s.requests.gbButton_WriteConfig_Clicked = false;
    // One drop with its reason line: the wait fails with that reason, and both commands after it
    // are refused without running, so Read Config is never clicked.
    s.requestFlags.drops = 1;
    s.requestFlags.dropLine = "Pending Write Config dropped: another unit is connected";
    EXPECT_EQ(nextLine(client), ">OK<ERROR work not carried out: Pending Write Config dropped: "
                                "another unit is connected"
                                "<ERROR not carried out: the wait before it failed"
                                "<ERROR not carried out: the wait before it failed\r\n");
    EXPECT_FALSE(s.requests.gbButton_ReadConfig_Clicked);
}

TEST_F(RemoteServerTest, ARequestSplitOverSegmentsIsAssembledUntilItsCr) {
    test::LineClient client;
    connect(client);
    std::string sent;
    // Each piece is held and nothing is answered until a CR arrives; an LF does not end the
    // request.
    for (std::string_view piece : {">Is ", "Conn", "ected\n"}) {
        ASSERT_TRUE(client.send(piece));
        sent += piece;
        // The server steps until it holds the piece, and a step more with nothing complete.
        ASSERT_TRUE(test::stepUntil([&] { return server().heldText() == sent; },
                                    [&] { server().SeSoTCP_Run(); }));
        // One more step with nothing complete must leave the server in WaitingForRequest.
        server().SeSoTCP_Run();
        EXPECT_EQ(server().state(), RemoteServer::WaitingForRequest);
        client.poll();
        EXPECT_EQ(client.received(), "") << "no reply before the CR";
    }
    // The held text is '>Is Connected\n', so the LF becomes part of the command name.
    EXPECT_EQ(ask(client, "\r"), ">Command not supported\r\n") << "the LF is part of the name";
}

TEST_F(RemoteServerTest, OfTwoRequestsInOneWriteOnlyTheFirstIsAnswered) {
    test::LineClient client;
    connect(client);
    // Both requests arrive in one write: the second, after the first CR, is discarded and never
    // answered.
    EXPECT_EQ(ask(client, ">IsFlashReady\r>Is Connected\r"), ">Yes\r\n");
    EXPECT_EQ(ask(client, ">Is Connected\r"), ">OK\r\n");
    client.poll();
    EXPECT_EQ(client.received(), "") << "the dropped request got no reply";
}

TEST_F(RemoteServerTest, AMegabyteWithoutCrDoesNotStopTheServer) {
    test::LineClient client;
    connect(client);
    std::atomic<bool> sent{false};
    // The flood is sent from another thread because send waits while the socket buffers are full,
    // and they only empty while the test thread steps the server.
    std::thread flood([&] {
        EXPECT_TRUE(client.send(std::string(1024 * 1024, 'x')));
        sent = true;
    });
    // The client can only finish writing while the server drains what it sends.
    const bool drained =
        test::stepUntil([&] { return sent.load(); }, [this] { server().SeSoTCP_Run(); });
    flood.join();
    ASSERT_TRUE(drained);
    // After a megabyte without a CR, the server still answers a properly framed request.
    EXPECT_EQ(ask(client, ">Is Connected\r"), ">OK\r\n");
}

TEST_F(RemoteServerTest, AfterAClientLeavesTheNextOneIsServed) {
    test::LineClient first;
    connect(first);
    EXPECT_EQ(ask(first, ">Is Connected\r"), ">OK\r\n");

    test::LineClient second;
    // The connection waits in the listener's queue; the server accepts it only after the first
    // client has gone.
    ASSERT_TRUE(second.connect(port)); // waits in the listener's queue
    ASSERT_TRUE(second.send(">IsFlashReady\r"));
    first.close();
    // Closing the first client lets the server accept the second and answer the request it already
    // sent.
    EXPECT_EQ(nextLine(second), ">Yes\r\n");
}

TEST_F(RemoteServerTest, AClientThatLeavesBeforeItsReplyDoesNotStopTheServer) {
    test::LineClient first;
    connect(first);
    // The client sends and leaves before any step, so the server's reply goes to a closed
    // connection.
    ASSERT_TRUE(first.send(">Is Connected\r"));
    first.close();
    test::LineClient second;
    ASSERT_TRUE(second.connect(port));
    EXPECT_EQ(ask(second, ">Is Connected\r"), ">OK\r\n");
}

// A step is a service cycle, which lasts seconds while the device answers slowly: each request
// takes two steps (taken, answered), and neither a connection just made nor a client that has
// left costs one of its own. Clients that sent a request and left are still answered first.
TEST_F(RemoteServerTest, ARequestTakesTwoStepsWhateverClientsLeftBeforeIt) {
    // Runs once with no departed clients and once with two, on the same server.
    for (const int departed : {0, 2}) {
        SCOPED_TRACE(departed);
        s.requests.gbButton_WriteConfig_Clicked = false;
        std::vector<std::unique_ptr<test::LineClient>> gone;
        for (int i = 0; i < departed; ++i) {
            auto& client = *gone.emplace_back(std::make_unique<test::LineClient>());
            ASSERT_TRUE(client.connect(port));
            ASSERT_TRUE(client.send(">Is Connected\r"));
            ASSERT_TRUE(client.stopSending());
            // Waits until the server's side has received the end of sending, so each departed
            // client's request and leaving are both queued before any step.
            ASSERT_TRUE(test::waitUntil([&] { return client.stopDelivered(); }));
        }
        test::LineClient waiting;
        ASSERT_TRUE(waiting.connect(port)); // queued behind the others
        ASSERT_TRUE(waiting.send(">Write Config\r"));
        // The request must already sit at the server's end before steps are counted.
        ASSERT_TRUE(test::waitUntil([&] { return waiting.delivered(); }));

        int steps = 0;
        // Steps until the Write Config request has been taken, at most 50 steps; the step after
        // that sends the reply.
        while (!s.requests.gbButton_WriteConfig_Clicked && steps < 50) {
            server().SeSoTCP_Run();
            ++steps;
        }
        server().SeSoTCP_Run();
        ++steps;
        EXPECT_EQ(waiting.readLine().value_or("(no reply)"), ">OK\r\n");
        // Two steps per request: with two departed clients ahead, 2 * (2 + 1) = 6. Accepting a
        // connection or letting one go adds no step of its own.
        EXPECT_EQ(steps, 2 * (departed + 1));
        for (auto& client : gone) {
            // The departed clients still read their replies, since stopping sending left their
            // read side open.
            EXPECT_EQ(client->readLine().value_or("(no reply)"), ">OK\r\n");
        }
        waiting.close();
        for (auto& client : gone) {
            client->close();
        }
        // The server lets the closed connections go before the next case.
        ASSERT_TRUE(test::stepUntil([&] { return server().state() == RemoteServer::Listening; },
                                    [&] { server().SeSoTCP_Run(); }));
    }
}

TEST_F(RemoteServerTest, APortThatCannotBeOpenedIsReportedOnceAndTriedAgain) {
    // Another listener holds the port, so every attempt to open it fails.
    test::LoopbackPort blocker(test::LoopbackPort::Mode::Listening);
    ASSERT_NE(blocker.port(), 0);
    test::RemoteStack other{clock, ui};
    other.remoteOptions.SeSoTCP_Enabled = true;
    other.remoteOptions.SeSoTCP_Port = blocker.port();
    std::vector<std::string> reported;
    other.remoteServer.setErrorOutput([&](std::string_view text) { reported.emplace_back(text); });
    for (int i = 0; i < 5; ++i) {
        other.remoteServer.SeSoTCP_Run();
    }
    // Five failing steps report the error once, and the same text is shown in label_status.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find(std::to_string(blocker.port())), std::string::npos) << reported[0];
    EXPECT_EQ(other.fields.text("label_status"), reported[0]);
    EXPECT_EQ(other.remoteServer.state(), RemoteServer::NotListening);

    // Once the port is free, a later step opens it without reporting again.
    blocker.stopListening();
    EXPECT_TRUE(
        test::stepUntil([&] { return other.remoteServer.state() == RemoteServer::Listening; },
                        [&] { other.remoteServer.SeSoTCP_Run(); }));
    EXPECT_EQ(other.remoteServer.listeningPort(), blocker.port());
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(RemoteServerTest, TheListenerUsesTheConfiguredBindAddress) {
    test::RemoteStack other{clock, ui};
    other.remoteOptions.SeSoTCP_Enabled = true;
    other.remoteOptions.bindAddress = "192.0.2.1"; // not an address of this machine
    std::vector<std::string> reported;
    other.remoteServer.setErrorOutput([&](std::string_view text) { reported.emplace_back(text); });
    // Binding to an address the machine lacks fails in the first step; it is reported once, and
    // the server stays NotListening.
    other.remoteServer.SeSoTCP_Run();
    EXPECT_EQ(other.remoteServer.state(), RemoteServer::NotListening);
    EXPECT_EQ(reported.size(), 1u);
}

} // namespace
} // namespace qcx::remote
