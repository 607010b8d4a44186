/*
 * Tests the command-line client: parsing arguments into ClientOptions, building the framed
 * request, splitting and judging reply elements, and escaping JSON output. Other tests run it
 * against a real RemoteServer on loopback. The run fixture opens the listener in SetUp, then steps
 * the server every millisecond on a background thread while runClient talks to it from the test
 * thread. Status 0 means every element succeeded and 1 that some element failed; a refused
 * connection gives 3.
 */
#include "remote/remote_client.h"

#include "platform/clock.h"
#include "support/null_operator.h"
#include "support/remote_stack.h"
#include "unit/remote/line_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>

namespace qcx::remote {
namespace {

// parseClientArguments expects the program name first, as in argv, so one is put in front.
ClientOptions parse(std::vector<std::string> args) {
    args.insert(args.begin(), "qcx-remote");
    return parseClientArguments(args);
}

TEST(RemoteClientArgumentsTest, ReadsHostPortAndCommands) {
    const ClientOptions o =
        parse({"--host", "::1", "--port", "5025", "Is Connected", "Get Parameter|Device Status"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.host, "::1");
    EXPECT_EQ(o.port, 5025);
    EXPECT_EQ(o.commands,
              (std::vector<std::string>{"Is Connected", "Get Parameter|Device Status"}));
    // The request starts with '>', joins the commands with '<' and ends with a lone CR.
    EXPECT_EQ(buildRequest(o.commands), ">Is Connected<Get Parameter|Device Status\r");
}

TEST(RemoteClientArgumentsTest, RefusesWhatCannotBeSent) {
    // Each case only needs its message somewhere in the error text. The port must be decimal 1 to
    // 65535. Commands holding '>', '<' or CR are refused, since those would break the request's
    // framing.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"Is Connected"}, "--port is required"},
        {{"--port"}, "--port needs a port number"},
        {{"--port", "0", "Is Connected"}, "--port needs a port number"},
        {{"--port", "65536", "Is Connected"}, "--port needs a port number"},
        {{"--port", "50x", "Is Connected"}, "--port needs a port number"},
        {{"--port", "5025"}, "no command given"},
        {{"--port", "5025", "--host"}, "--host needs"},
        {{"--port", "5025", "--timeout", "0", "A"}, "--timeout needs"},
        {{"--port", "5025", "--verbose", "A"}, "unknown option --verbose"},
        {{"--port", "5025", "Set Parameter|X|a>b"}, "contains '>'"},
        {{"--port", "5025", "Is Connected<IsFlashReady"}, "contains '<'"},
        {{"--port", "5025", "Is Connected\r"}, "contains a line break"},
    };
    for (const auto& [args, message] : cases) {
        const ClientOptions o = parse(args);
        EXPECT_NE(o.error.find(message), std::string::npos)
            << "got '" << o.error << "', expected '" << message << "'";
    }
    // --help alone is no error even without --port.
    EXPECT_TRUE(parse({"--help"}).showHelp);
    EXPECT_EQ(parse({"--help"}).error, "");
}

TEST(RemoteClientReplyTest, SplitsTheReplyAndRecognisesFailures) {
    // Splitting drops the leading '>' and the CR LF and keeps empty elements, including one after
    // a trailing '<'.
    EXPECT_EQ(replyElements(">OK<Ready|0|<\r\n"), (std::vector<std::string>{"OK", "Ready|0|", ""}));
    EXPECT_EQ(replyElements(">\r\n"), (std::vector<std::string>{""}));
    // These and the success list below pin down the rule by example. ERROR, Error, Command not
    // supported, the wrong-version text, SeSo Exception and Unknown sub command count as failures.
    // A lowercase 'error', or a Successful status that carries error text, do not.
    for (const char* failure :
         {"ERROR COM", "ERROR Exception: x", "Error value out of Range", "Command not supported",
          "WORNG_VERSION_CONNECTED", "Error|0|Firmware Update Error. Cannot open the chosen file.",
          "SeSo Exception: field 2 (path) is missing", "Unknown sub command: Stop"}) {
        EXPECT_TRUE(isFailureElement(failure)) << failure;
    }
    for (const char* success : {"OK", "", "Yes", "No", "Reset is pending", "-1", "error",
                                "Running|37|", "Successful|100|Firmware Update Error. x"}) {
        EXPECT_FALSE(isFailureElement(success)) << success;
    }
}

// Runs the client against a server stepped on a thread of the test.
class RemoteClientRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One step in SetUp opens the listener, so listeningPort is known before the stepping
        // thread takes over the server.
        s.remoteOptions.SeSoTCP_Enabled = true;
        s.conn.gbServiceComOK = true;
        s.remoteServer.SeSoTCP_Run();
        ASSERT_NE(s.remoteServer.listeningPort(), 0);
        // Only this thread steps the server while a test runs, so runClient can block on its
        // socket from the test thread.
        stepper = std::thread([this] {
            while (!stop) {
                s.remoteServer.SeSoTCP_Run();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    void TearDown() override {
        // The atomic flag ends the loop after at most one more step. Joining here keeps the thread
        // from stepping the stack after it is destroyed.
        stop = true;
        if (stepper.joinable()) {
            stepper.join();
        }
    }

    // Output goes to temporary files so both streams can be read back; the error stream is kept in
    // errors for failure messages.
    int run(std::vector<std::string> commands, std::string& printed, bool json = false) {
        ClientOptions o;
        o.json = json;
        o.port = s.remoteServer.listeningPort();
        o.timeoutMs = 10000;
        o.commands = std::move(commands);
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const int status = runClient(o, out, err);
        printed = contents(out);
        errors = contents(err);
        std::fclose(out);
        std::fclose(err);
        return status;
    }

    static std::string contents(std::FILE* f) {
        std::string text;
        // runClient leaves the position at the end of what it wrote, so the file is rewound before
        // reading.
        std::rewind(f);
        char buffer[256];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            text.append(buffer, n);
        }
        return text;
    }

    platform::SystemClock clock;
    test::NullOperator ui;
    test::RemoteStack s{clock, ui};
    std::thread stepper;
    std::atomic<bool> stop{false};
    std::string errors;
};

TEST_F(RemoteClientRunTest, PrintsOneElementPerLineAndExitsByTheirVerdict) {
    std::string printed;
    EXPECT_EQ(run({"Is Connected", "IsFlashReady"}, printed), 0) << errors;
    EXPECT_EQ(printed, "OK\nYes\n");
    // One failing element makes the status 1, and every element is still printed.
    EXPECT_EQ(run({"Is Connected", "Get Parameter|Nope"}, printed), 1);
    EXPECT_EQ(printed, "OK\nError Parameter not supported\n");
}

TEST_F(RemoteClientRunTest, JsonHoldsTheCommandsAndEachElementWithItsVerdict) {
    std::string printed;
    EXPECT_EQ(run({"Is Connected", "Get Parameter|\"x\\"}, printed, true), 1) << errors;
    const std::string head =
        "{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(s.remoteServer.listeningPort()) +
        ",\"commands\":[\"Is Connected\",\"Get Parameter|\\\"x\\\\\"],"
        "\"replies\":[{\"text\":\"OK\",\"error\":false},"
        "{\"text\":\"Error Parameter not supported\",\"error\":true}],"
        "\"status\":1,\"seconds\":";
    EXPECT_EQ(printed.substr(0, head.size()), head);
    EXPECT_TRUE(printed.ends_with("}\n")) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << "one line per request";
}

TEST(RemoteClientJsonTest, EscapesWhatAJsonStringCannotHold) {
    EXPECT_EQ(jsonString("plain |<>"), "\"plain |<>\"");
    EXPECT_EQ(jsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(jsonString(std::string("\r\n\t\x01\x7f\xc3", 6)),
              "\"\\u000d\\u000a\\u0009\\u0001\\u007f\\u00c3\"");
}

TEST(RemoteClientConnectionTest, ConnectsOnceTheServiceListensWithinTheTimeout) {
    // A port nothing listens on yet: the client is refused until the server opens it.
    platform::SystemClock clock;
    test::NullOperator ui;
    // The first stack finds a free port and is then destroyed to give it back, so the second stack
    // uses a port known to be free but not yet listening.
    std::optional<test::RemoteStack> first;
    first.emplace(clock, ui);
    first->remoteOptions.SeSoTCP_Enabled = true;
    first->remoteServer.SeSoTCP_Run();
    const uint16_t port = first->remoteServer.listeningPort();
    ASSERT_NE(port, 0);
    first.reset();
    test::RemoteStack later{clock, ui};
    later.remoteOptions.SeSoTCP_Enabled = true;
    later.remoteOptions.SeSoTCP_Port = port;
    later.conn.gbServiceComOK = true;

    std::atomic<int> status{-1};
    std::thread client([&] {
        ClientOptions o;
        o.port = port;
        o.timeoutMs = 30000;
        o.commands = {"Is Connected"};
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        // The client keeps trying within its 30 s timeout while it is refused. status is atomic
        // because the loop below reads it while stepping the server.
        status = runClient(o, out, err);
        std::fclose(out);
        std::fclose(err);
    });
    // The port was given up before the client started, and the server opens it only in its
    // first step here: the client's first attempt is refused unless its thread starts late.
    while (status == -1) {
        // The server is stepped only until the client has finished, which ends the loop once
        // status leaves -1.
        later.remoteServer.SeSoTCP_Run();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    client.join();
    EXPECT_EQ(status, 0);
}

TEST(RemoteClientConnectionTest, ANoServerIsReportedAsAConnectionFailure) {
    ClientOptions o;
    // Nothing listens on port 1 here, so the attempts are refused until the 2 s timeout and the
    // client exits with 3.
    o.port = 1;
    o.timeoutMs = 2000;
    o.commands = {"Is Connected"};
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(runClient(o, out, err), 3);
    std::fclose(out);
    std::fclose(err);
}

} // namespace
} // namespace qcx::remote
