/*
 * Runs the remote control server as a state machine that SeSoTCP_Run advances one step per call:
 * open the listener, accept a waiting client, frame and dispatch a request, wait for device work
 * when a command asks for it, and send the reply. Commands go through framer_ and ProcessMessage,
 * which add reply elements to tx_. A command that sets context_.waitIdleMs parks the request's
 * remaining commands in wait_ until waitForWork resumes or fails them. After a reply the client
 * stays connected for its next request; a client that closes or cannot be written returns the
 * server to Listening.
 */
#include "remote/remote_server.h"

#include "platform/clock.h"
#include "remote/dispatcher.h"
#include "remote/remote_context.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace qcx::remote {

RemoteServer::RemoteServer(RemoteContext& context, const Options& options,
                           const platform::Clock& clock)
    : context_(context), options_(options), clock_(clock), errorOutput_([](std::string_view text) {
          std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
      }) {}

// Nothing happens while disabled; an unknown Status falls back to NotListening.
void RemoteServer::SeSoTCP_Run() {
    if (!options_.SeSoTCP_Enabled) {
        return;
    }
    switch (Status) {
    case NotListening:
        startListening();
        break;
    case Listening:
        // A client just accepted is read from in the same step.
        if (acceptClient()) {
            receiveRequest();
        }
        break;
    case WaitingForRequest:
        receiveRequest();
        break;
    case ReplyReady:
        sendReply();
        break;
    case WaitingForWork:
        waitForWork();
        break;
    default:
        Status = NotListening;
        break;
    }
}

// A failed open leaves Status at NotListening, so the next step tries again; only the first
// failure in a row is reported, and a success clears the flag so a later failure is reported anew.
void RemoteServer::startListening() {
    const auto port = static_cast<uint16_t>(options_.SeSoTCP_Port);
    std::string error;
    if (!SeSoTCP_Listener.open(options_.bindAddress, port, error)) {
        // Reported once; later cycles try again quietly.
        if (!listenFailureReported_) {
            listenFailureReported_ = true;
            const std::string text = "Remote interface: cannot listen on " + options_.bindAddress +
                                     " port " + std::to_string(port) + ": " + error;
            context_.fields.setText(context_.status, text);
            if (errorOutput_) {
                errorOutput_(text);
            }
        }
        return;
    }
    listenFailureReported_ = false;
    Status = Listening;
    if (listeningOutput_) {
        const std::string& address = options_.bindAddress;
        const std::string host =
            address.find(':') != std::string::npos ? "[" + address + "]" : address;
        listeningOutput_(host + ":" + std::to_string(SeSoTCP_Listener.port()));
    }
}

bool RemoteServer::acceptClient() {
    const int fd = SeSoTCP_Listener.acceptWaiting();
    if (fd < 0) {
        return false;
    }
    SeSoTCP_Client.adopt(fd);
    // Held text of an earlier client must not join the new client's request.
    framer_.clear();
    Status = WaitingForRequest;
    return true;
}

void RemoteServer::dropClient() {
    SeSoTCP_Client.close();
    framer_.clear();
    Status = Listening;
}

// A service cycle can last seconds while the device answers slowly, so neither a connection
// just accepted nor a client that has left costs a step of its own: the step goes on with what
// the connection has already sent, or with the next client waiting.
void RemoteServer::receiveRequest() {
    // One budget is shared by all clients of the step, so a step reads at most kReadBudget bytes
    // in total.
    size_t budget = kReadBudget;
    for (size_t clients = 0; clients < kClientsPerStep; ++clients) {
        if (frameRequest(budget) != Framing::ClientGone) {
            return;
        }
        dropClient();
        if (!acceptClient()) {
            return;
        }
    }
}

RemoteServer::Framing RemoteServer::frameRequest(size_t& budget) {
    tx_.begin();
    // Reply bytes still queued go out first; a failed flush counts as a client that has left.
    if (!SeSoTCP_Client.flush()) {
        return Framing::ClientGone;
    }
    char buffer[kReadPiece];
    while (budget > 0) {
        size_t count = 0;
        // Reads at most the smaller of the buffer and the budget left.
        switch (SeSoTCP_Client.read(buffer, std::min(sizeof buffer, budget), count)) {
        case ClientConnection::ReadResult::Nothing:
            return Framing::Waiting;
        case ClientConnection::ReadResult::Closed:
            return Framing::ClientGone;
        case ClientConnection::ReadResult::Data:
            break;
        }
        budget -= count;
        // The framer clears its held text when it returns a request, so bytes after that request's
        // CR in the same piece are dropped.
        if (auto request = framer_.feed(std::string_view(buffer, count))) {
            dispatch(*request);
            return Framing::Dispatched;
        }
    }
    // Budget spent: what the client sent beyond it is read in a later step.
    return Framing::Waiting;
}

void RemoteServer::dispatch(std::string_view commands) {
    const std::optional<std::string_view> rest = ProcessMessage(context_, commands, tx_);
    // No command asked to wait, so the reply can go out.
    if (!context_.waitIdleMs) {
        Status = ReplyReady;
        return;
    }
    wait_.rest = rest ? std::optional<std::string>(*rest) : std::nullopt;
    // Clearing waitIdleMs lets a later dispatch of the rest start with no wait set.
    wait_.boundMs = *std::exchange(context_.waitIdleMs, std::nullopt);
    wait_.deadlineMs = clock_.steadyMs() + wait_.boundMs;
    // A count taken now, so any work dropped during the wait shows as a change.
    wait_.dropsBefore = context_.requests.workDrops();
    Status = WaitingForWork;
}

void RemoteServer::waitForWork() {
    const port::DeviceRequests& requests = context_.requests;
    std::string failure;
    // A drop is checked first, so it wins even when nothing is pending anymore; pending is checked
    // before the deadline, so work that finishes by the time of the check counts as done.
    if (requests.workDrops() != wait_.dropsBefore) {
        failure = "ERROR work not carried out: " + replyText(requests.lastWorkDrop());
    } else if (!requests.workPending()) {
        // The work's outcome: a write the device did not take leaves no link.
        tx_.SeSoTCP_AddTxMessage(kOkIfNoComError);
        const std::optional<std::string> rest = std::exchange(wait_.rest, std::nullopt);
        if (rest) {
            // The resumed commands may set another wait.
            dispatch(*rest);
        } else {
            Status = ReplyReady;
        }
        return;
    } else if (clock_.steadyMs() >= wait_.deadlineMs) {
        failure = "ERROR Timeout: work still pending after " +
                  std::to_string(wait_.boundMs / 1000) + " s";
    } else {
        // Still pending and in time: the next step checks again.
        return;
    }
    // What the request asked after the wait counted on the work: none of it is carried out.
    tx_.SeSoTCP_AddTxMessage(failure);
    if (const std::optional<std::string> rest = std::exchange(wait_.rest, std::nullopt)) {
        // One error element per remaining command keeps one reply element per command; a rest of
        // "A<B|1" adds two.
        for (size_t i = 0; i < splitAt(*rest, '<').size(); ++i) {
            tx_.SeSoTCP_AddTxMessage("ERROR not carried out: the wait before it failed");
        }
    }
    Status = ReplyReady;
}

void RemoteServer::sendReply() {
    const std::string line =
        tx_.complete(context_.conn.gbServiceComOK, context_.conn.gbWrongVersionConnected);
    // A failed write drops the client; on success the same connection waits for its next request.
    if (!SeSoTCP_Client.write(line)) {
        dropClient();
        return;
    }
    Status = WaitingForRequest;
}

} // namespace qcx::remote
