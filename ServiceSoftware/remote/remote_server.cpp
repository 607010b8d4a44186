#include "remote/remote_server.h"

#include "app/service_core.h"
#include "remote/dispatcher.h"

#include <cstdio>

namespace qcx::remote {

RemoteServer::RemoteServer(app::ServiceCore& core)
    : core_(core), errorOutput_([](std::string_view text) {
          std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
      }) {}

void RemoteServer::SeSoTCP_Run() {
    if (!core_.options.SeSoTCP_Enabled) {
        return;
    }
    switch (Status) {
    case NotListening:
        startListening();
        break;
    case Listening:
        acceptClient();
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
    const auto port = static_cast<uint16_t>(core_.options.SeSoTCP_Port);
    std::string error;
    if (!SeSoTCP_Listener.open(core_.options.remoteBindAddress, port, error)) {
        // Reported once; later cycles try again quietly.
        if (!listenFailureReported_) {
            listenFailureReported_ = true;
            const std::string text = "Remote interface: cannot listen on " +
                                     core_.options.remoteBindAddress + " port " +
                                     std::to_string(port) + ": " + error;
            core_.fields.setText("label_status", text);
            if (errorOutput_) {
                errorOutput_(text);
            }
        }
        return;
    }
    listenFailureReported_ = false;
    Status = Listening;
}

void RemoteServer::acceptClient() {
    const int fd = SeSoTCP_Listener.acceptWaiting();
    if (fd < 0) {
        return;
    }
    SeSoTCP_Client.adopt(fd);
    framer_.clear();
    Status = WaitingForRequest;
}

void RemoteServer::dropClient() {
    SeSoTCP_Client.close();
    framer_.clear();
    Status = Listening;
}

void RemoteServer::receiveRequest() {
    tx_.begin();
    if (!SeSoTCP_Client.flush()) {
        dropClient();
        return;
    }
    char buffer[kReadPiece];
    for (size_t total = 0; total < kReadBudget;) {
        size_t count = 0;
        switch (SeSoTCP_Client.read(buffer, sizeof buffer, count)) {
        case ClientConnection::ReadResult::Nothing:
            return;
        case ClientConnection::ReadResult::Closed:
            dropClient();
            return;
        case ClientConnection::ReadResult::Data:
            break;
        }
        total += count;
        if (auto request = framer_.feed(std::string_view(buffer, count))) {
            ProcessMessage(core_, *request, tx_);
            Status = ReplyReady;
            return;
        }
    }
}

void RemoteServer::sendReply() {
    const std::string line =
        tx_.complete(core_.conn.gbServiceComOK, core_.conn.gbWrongVersionConnected);
    if (!SeSoTCP_Client.write(line)) {
        dropClient();
        return;
    }
    Status = WaitingForRequest;
}

} // namespace qcx::remote
