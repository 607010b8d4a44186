#pragma once

namespace qcx::app {
class ServiceCore;
}

namespace qcx::remote {

// The remote control line server, advanced one step per service cycle.
class RemoteServer {
public:
    explicit RemoteServer(app::ServiceCore& core) : core_(core) {}
    void SeSoTCP_Run();

private:
    app::ServiceCore& core_;
};

} // namespace qcx::remote
