#include "remote/remote_server.h"

#include "remote/dispatcher.h"
#include "remote/remote_context.h"

#include <algorithm>
#include <cstdio>

namespace qcx::remote {

RemoteServer::RemoteServer(RemoteContext& context, const Options& options)
    : context_(context), options_(options), errorOutput_([](std::string_view text) {
          std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
      }) {}

void RemoteServer::SeSoTCP_Run() {
    if (!options_.SeSoTCP_Enabled) {
        return;
    }
    switch (Status) {
    case NotListening:
        startListening();
        break;
    case Listening:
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
    default:
        Status = NotListening;
        break;
    }
}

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
    if (!SeSoTCP_Client.flush()) {
        return Framing::ClientGone;
    }
    char buffer[kReadPiece];
    while (budget > 0) {
        size_t count = 0;
        switch (SeSoTCP_Client.read(buffer, std::min(sizeof buffer, budget), count)) {
        case ClientConnection::ReadResult::Nothing:
            return Framing::Waiting;
        case ClientConnection::ReadResult::Closed:
            return Framing::ClientGone;
        case ClientConnection::ReadResult::Data:
            break;
        }
        budget -= count;
        if (auto request = framer_.feed(std::string_view(buffer, count))) {
            ProcessMessage(context_, *request, tx_);
            Status = ReplyReady;
            return Framing::Dispatched;
        }
    }
    return Framing::Waiting;
}

void RemoteServer::sendReply() {
    const std::string line =
        tx_.complete(context_.conn.gbServiceComOK, context_.conn.gbWrongVersionConnected);
    if (!SeSoTCP_Client.write(line)) {
        dropClient();
        return;
    }
    Status = WaitingForRequest;
}

} // namespace qcx::remote
