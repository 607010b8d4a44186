/*
 * Resolves host names with getaddrinfo, either blocking or on one detached thread per lookup.
 * HostResolver and that thread share a Lookup through a shared_ptr, so whichever lets go last
 * frees it. The Lookup's mutex guards the result fields, which the thread fills once and poll
 * reads. start replaces the current lookup, and poll hands over a finished result and clears it.
 */
#include "platform/host_resolver.h"

#include <netdb.h>

#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace qcx::platform {

namespace {

// getaddrinfo with `flags`; the reason of a failure in `error`.
bool lookUp(const std::string& host, uint16_t port, int flags, std::vector<Endpoint>& endpoints,
            std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is always passed as decimal text, so AI_NUMERICSERV spares a service-name lookup.
    hints.ai_flags = flags | AI_NUMERICSERV;
    addrinfo* result = nullptr;
    const std::string service = std::to_string(port);
    const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &result);
    if (rc != 0 || result == nullptr) {
        error = "cannot resolve " + host + ": " + (rc != 0 ? ::gai_strerror(rc) : "no address");
        return false;
    }
    // The caller's vector is cleared only on success; a failed lookup leaves it as it was.
    endpoints.clear();
    for (addrinfo* ai = result; ai != nullptr; ai = ai->ai_next) {
        // An address longer than sockaddr_storage is skipped rather than copied past the end of
        // Endpoint::address.
        if (ai->ai_addrlen > sizeof(sockaddr_storage)) {
            continue;
        }
        Endpoint e;
        std::memcpy(&e.address, ai->ai_addr, ai->ai_addrlen);
        e.length = ai->ai_addrlen;
        e.family = ai->ai_family;
        e.protocol = ai->ai_protocol;
        endpoints.push_back(e);
    }
    ::freeaddrinfo(result);
    return true;
}

} // namespace

NameLookup systemNameLookup() {
    return [](const std::string& host, uint16_t port, std::vector<Endpoint>& endpoints,
              std::string& error) { return lookUp(host, port, 0, endpoints, error); };
}

bool numericEndpoints(const std::string& host, uint16_t port, std::vector<Endpoint>& endpoints) {
    std::string ignored;
    // AI_NUMERICHOST makes getaddrinfo refuse a name without asking a name server, and the reason
    // is dropped because a name simply yields false.
    return lookUp(host, port, AI_NUMERICHOST, endpoints, ignored);
}

NameAnswer askHostName(const std::string& host, std::string& reason) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    // No service is given: only whether the name has any address matters here.
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &result);
    if (rc == 0 && result != nullptr) {
        ::freeaddrinfo(result);
        return NameAnswer::Known;
    }
    reason = rc != 0 ? ::gai_strerror(rc) : "no address";
    // Only a name server's "no such name" is certain; anything else may pass.
    return rc == EAI_NONAME || rc == 0 ? NameAnswer::Unknown : NameAnswer::NoAnswer;
}

// One lookup, shared with the thread that runs it so that either may end first.
struct HostResolver::Lookup {
    std::string host;
    uint16_t port = 0;
    std::mutex mutex;
    bool done = false;
    bool resolved = false;
    std::vector<Endpoint> endpoints;
    std::string error;
};

HostResolver::HostResolver(NameLookup lookup) : lookup_(std::move(lookup)) {}

HostResolver::~HostResolver() = default;

void HostResolver::start(const std::string& host, uint16_t port) {
    // A lookup for the same host and port that is still running is kept. A finished one, even if
    // not yet polled, or one for another name is replaced.
    if (current_) {
        std::lock_guard<std::mutex> lock(current_->mutex);
        if (!current_->done && current_->host == host && current_->port == port) {
            return;
        }
    }
    auto lookup = std::make_shared<Lookup>();
    lookup->host = host;
    lookup->port = port;
    // The replaced Lookup stays alive only through its own thread's copy, and its result is never
    // read.
    current_ = lookup;
    try {
        // The thread holds its own shared_ptr and a copy of the lookup function, so it never
        // touches the resolver, which may already be gone.
        std::thread([lookup, name = lookup_] {
            std::vector<Endpoint> endpoints;
            std::string error;
            const bool resolved = name(lookup->host, lookup->port, endpoints, error);
            // The lock is taken only after the blocking lookup has returned, so poll never waits
            // on a name server.
            std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->done = true;
            lookup->resolved = resolved;
            lookup->endpoints = std::move(endpoints);
            lookup->error = std::move(error);
        }).detach();
    } catch (const std::system_error& e) {
        // The thread could not start, so the lookup is marked done and failed at once, and the
        // next poll reports Failed with this reason. No lock is needed because no other thread
        // shares it.
        lookup->done = true;
        lookup->error = std::string("cannot start a name lookup: ") + e.what();
    }
}

HostResolver::State HostResolver::poll(std::vector<Endpoint>& endpoints, std::string& error) {
    if (!current_) {
        return State::Idle;
    }
    // The local copy keeps the Lookup, and the mutex locked inside it, alive when current_.reset()
    // below drops the resolver's reference.
    std::shared_ptr<Lookup> lookup = current_;
    std::lock_guard<std::mutex> lock(lookup->mutex);
    if (!lookup->done) {
        return State::Pending;
    }
    current_.reset();
    if (!lookup->resolved) {
        error = lookup->error;
        return State::Failed;
    }
    // On success only the endpoints are written; `error` is left untouched.
    endpoints = std::move(lookup->endpoints);
    return State::Resolved;
}

} // namespace qcx::platform
