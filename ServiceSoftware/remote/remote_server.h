#pragma once

#include "remote/request_framer.h"
#include "remote/server_socket.h"
#include "remote/tx_message.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qcx::platform {
class Clock;
}

namespace qcx::remote {
struct RemoteContext;
}

namespace qcx::remote {

// The remote control line server, advanced one step per service cycle. It serves one client at
// a time and never waits on the network: it accepts only a connection already waiting, reads
// only bytes already there, and queues what a client cannot take at once.
class RemoteServer {
public:
    enum State : int {
        NotListening = 0,
        Listening = 1,
        WaitingForRequest = 2,
        ReplyReady = 3,
        // A command of the request waits until no requested work waits or runs.
        WaitingForWork = 4,
    };

    // Where and whether the server listens; fixed once the program has started.
    struct Options {
        bool SeSoTCP_Enabled = false;
        int32_t SeSoTCP_Port = 0;
        std::string bindAddress = "127.0.0.1";
    };

    RemoteServer(RemoteContext& context, const Options& options, const platform::Clock& clock);
    void SeSoTCP_Run();

    int state() const { return Status; }
    // Received text not yet taken as a request.
    const std::string& heldText() const { return framer_.held(); }
    // The port the listener is bound to (the chosen one when port 0 was asked for); 0 while
    // not listening.
    uint16_t listeningPort() const { return SeSoTCP_Listener.port(); }
    // Where the report of a port that cannot be opened goes besides the status line.
    void setErrorOutput(std::function<void(std::string_view)> output) {
        errorOutput_ = std::move(output);
    }
    // Told "address:port" each time the listener opens.
    void setListeningOutput(std::function<void(std::string_view)> output) {
        listeningOutput_ = std::move(output);
    }

    // Received text read per step at most, in pieces of kReadPiece bytes; bounded so that a
    // flooding client cannot hold up the service cycle.
    static constexpr size_t kReadPiece = 1024;
    static constexpr size_t kReadBudget = 256 * 1024;
    // Clients taken in one step at most (one that has left makes way for the next waiting),
    // so that clients that connect and leave at once cannot hold up the service cycle either.
    static constexpr size_t kClientsPerStep = 8;

private:
    enum class Framing { Dispatched, Waiting, ClientGone };

    void startListening();
    // Takes a connection already waiting; false when none is.
    bool acceptClient();
    // Frames the client's request and dispatches it; a client that has left makes way for the
    // next one waiting within the same step.
    void receiveRequest();
    Framing frameRequest(size_t& budget);
    // Runs the request's commands from `commands` on, until one waits or all have run.
    void dispatch(std::string_view commands);
    // Ends the wait once the work is done, dropped or the wait's bound has passed.
    void waitForWork();
    void sendReply();
    void dropClient();

    RemoteContext& context_;
    const Options& options_;
    int Status = NotListening;
    ListenSocket SeSoTCP_Listener;
    ClientConnection SeSoTCP_Client;
    RequestFramer framer_;
    TxMessage tx_;
    const platform::Clock& clock_;
    // The wait of a request's command: the request's commands after it, when the wait ends,
    // its bound, and the dropped requests counted when it began.
    struct Wait {
        std::optional<std::string> rest;
        int64_t deadlineMs = 0;
        int64_t boundMs = 0;
        uint64_t dropsBefore = 0;
    };
    Wait wait_;
    bool listenFailureReported_ = false;
    std::function<void(std::string_view)> errorOutput_;
    std::function<void(std::string_view)> listeningOutput_;
};

} // namespace qcx::remote
