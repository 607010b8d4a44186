#include "remote/remote_server.h"

namespace qcx::remote {

void RemoteServer::SeSoTCP_Run() { (void)core_; }

} // namespace qcx::remote
