#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qcx::platform {

// One address a host name stands for.
struct Endpoint {
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = 0;
    int protocol = 0;
};

// A blocking lookup of a host name: false with a reason when the name has no address. The
// program asks the system (getaddrinfo); tests put in a name server of their own.
using NameLookup = std::function<bool(const std::string& host, uint16_t port,
                                      std::vector<Endpoint>& endpoints, std::string& error)>;
NameLookup systemNameLookup();

// The endpoints of a numeric address ("192.0.2.7", "::1") at once, without asking a name
// server; false for a name.
bool numericEndpoints(const std::string& host, uint16_t port, std::vector<Endpoint>& endpoints);

// What the system says of a host name when asked once: it has an address, it has none for
// certain, or no answer can be had now (no name server reached, a temporary failure).
enum class NameAnswer { Known, Unknown, NoAnswer };
// Asks the system (getaddrinfo) and waits for its answer; the reason with Unknown and NoAnswer.
NameAnswer askHostName(const std::string& host, std::string& reason);

// Looks host names up on a helper thread, so that a name server that answers late or never
// holds nobody. One lookup at a time: asking for the name that is being looked up waits for
// that lookup; asking for another one leaves the running lookup to end on its own, unheard.
class HostResolver {
public:
    enum class State { Idle, Pending, Resolved, Failed };

    explicit HostResolver(NameLookup lookup = systemNameLookup());
    HostResolver(const HostResolver&) = delete;
    HostResolver& operator=(const HostResolver&) = delete;
    ~HostResolver(); // never waits for a lookup that is still running

    void start(const std::string& host, uint16_t port);
    // The state of the latest lookup, never waiting. Resolved hands over its endpoints and
    // Failed its reason; both make the resolver idle again.
    State poll(std::vector<Endpoint>& endpoints, std::string& error);

private:
    struct Lookup;

    NameLookup lookup_;
    std::shared_ptr<Lookup> current_;
};

} // namespace qcx::platform
