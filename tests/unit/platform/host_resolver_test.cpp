/*
 * Tests the host resolver, which runs a name lookup in the background while the caller polls for
 * its outcome, against a name server that holds every lookup until answerAll. poll reports Idle
 * before start and after a result has been taken, and Pending while the lookup runs. It then
 * reports Resolved with endpoints or Failed with a reason. numericEndpoints handles literal
 * addresses without any lookup.
 */
#include "platform/host_resolver.h"

#include "support/held_name_server.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <netinet/in.h>

namespace qcx::platform {
namespace {

// Polls until the lookup is no longer pending.
HostResolver::State settle(HostResolver& resolver, std::vector<Endpoint>& endpoints,
                           std::string& error) {
    HostResolver::State state = HostResolver::State::Pending;
    test::waitUntil([&] {
        state = resolver.poll(endpoints, error);
        return state != HostResolver::State::Pending;
    });
    return state;
}

// Reads the port of an IPv4 endpoint from network byte order, and is only meaningful when the
// endpoint holds a sockaddr_in.
uint16_t portOf(const Endpoint& e) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(e.address).sin_port);
}

TEST(HostResolver, ALookupThatIsNotAnsweredLeavesTheCallerFree) {
    test::HeldNameServer server;
    HostResolver resolver(server.lookup());
    std::vector<Endpoint> endpoints;
    std::string error;
    EXPECT_EQ(resolver.poll(endpoints, error), HostResolver::State::Idle);
    resolver.start("device.example", 4711);
    ASSERT_TRUE(test::waitUntil([&] { return server.asked() == 1; }));
    EXPECT_EQ(resolver.poll(endpoints, error), HostResolver::State::Pending);

    server.answerAll();
    EXPECT_EQ(settle(resolver, endpoints, error), HostResolver::State::Resolved);
    ASSERT_EQ(endpoints.size(), 1u);
    EXPECT_EQ(portOf(endpoints[0]), 4711);
    // A result is handed out once, and the poll after it reports Idle again.
    EXPECT_EQ(resolver.poll(endpoints, error), HostResolver::State::Idle);
}

TEST(HostResolver, AFailedLookupGivesItsReason) {
    test::HeldNameServer server;
    server.answerAll();
    HostResolver resolver(server.lookup());
    resolver.start("unknown.invalid", 1);
    std::vector<Endpoint> endpoints;
    std::string error;
    EXPECT_EQ(settle(resolver, endpoints, error), HostResolver::State::Failed);
    EXPECT_EQ(error, "no such name");
}

TEST(HostResolver, TheSameNameIsLookedUpOnceAndAnotherNameReplacesIt) {
    test::HeldNameServer server;
    HostResolver resolver(server.lookup());
    resolver.start("first.example", 1);
    resolver.start("first.example", 1); // still running: no second lookup
    ASSERT_TRUE(test::waitUntil([&] { return server.asked() == 1; }));
    resolver.start("unknown.invalid", 2); // the first lookup goes on, unheard
    ASSERT_TRUE(test::waitUntil([&] { return server.asked() == 2; }));

    server.answerAll();
    std::vector<Endpoint> endpoints;
    std::string error;
    // Only the newer lookup's outcome is reported, and the answer for the first name is dropped.
    EXPECT_EQ(settle(resolver, endpoints, error), HostResolver::State::Failed)
        << "the answer of the second name only";
}

TEST(HostResolver, AResolverGoesAwayWithoutWaitingForItsLookup) {
    test::HeldNameServer server;
    {
        // Leaving this scope destroys the resolver while its lookup is still held. The destruction
        // must not block, and the later answer must not touch the destroyed resolver.
        HostResolver resolver(server.lookup());
        resolver.start("device.example", 1);
        ASSERT_TRUE(test::waitUntil([&] { return server.asked() == 1; }));
    }
    server.answerAll(); // the lookup ends after its resolver
}

TEST(HostResolver, NumericAddressesNeedNoNameServer) {
    std::vector<Endpoint> endpoints;
    ASSERT_TRUE(numericEndpoints("127.0.0.1", 80, endpoints));
    ASSERT_EQ(endpoints.size(), 1u);
    EXPECT_EQ(endpoints[0].family, AF_INET);
    // The second call's address sits at index 0, so the vector is refilled rather than appended
    // to. A host name is refused because it would need a lookup.
    ASSERT_TRUE(numericEndpoints("::1", 80, endpoints));
    EXPECT_EQ(endpoints[0].family, AF_INET6);
    EXPECT_FALSE(numericEndpoints("localhost", 80, endpoints));
}

} // namespace
} // namespace qcx::platform
