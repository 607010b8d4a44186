// The queue between the core and the broker's client: only the newest message of a topic
// waits, and a full queue makes way for the newest topics.
#include "ui/mqtt/publish_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qcx::ui {
namespace {

std::vector<std::string> texts(const std::vector<OutgoingMessage>& messages) {
    std::vector<std::string> out;
    for (const OutgoingMessage& m : messages) {
        out.push_back(m.topic + "=" + m.payload);
    }
    return out;
}

TEST(PublishQueue, KeepsTheNewestMessageOfATopicInItsPlace) {
    PublishQueue queue(8);
    queue.push({"s", "online 1", 1, true});
    queue.push({"m", "v1"});
    queue.push({"s", "online 2", 1, true});
    queue.push({"m", "v2"});
    queue.push({"m", "v3"});
    const std::vector<OutgoingMessage> all = queue.takeAll();
    EXPECT_EQ(texts(all), (std::vector<std::string>{"s=online 2", "m=v3"}));
    EXPECT_TRUE(all[0].retain);
    EXPECT_EQ(all[0].qos, 1);
    EXPECT_EQ(queue.dropped(), 0u);
    EXPECT_EQ(queue.size(), 0u);
}

TEST(PublishQueue, AFullQueueDropsTheOldestAndCountsIt) {
    PublishQueue queue(2);
    queue.push({"a", "1"});
    queue.push({"b", "2"});
    queue.push({"c", "3"});
    queue.push({"c", "4"}); // replaces, drops nothing
    EXPECT_EQ(texts(queue.takeAll()), (std::vector<std::string>{"b=2", "c=4"}));
    EXPECT_EQ(queue.dropped(), 1u);
}

TEST(PublishQueue, WhatCouldNotBeSentGoesBackUnlessANewerWaits) {
    PublishQueue queue(3);
    queue.push({"m", "new"});
    queue.restore({{"s", "state"}, {"m", "old"}, {"e", "event"}});
    EXPECT_EQ(texts(queue.takeAll()), (std::vector<std::string>{"s=state", "e=event", "m=new"}));

    // Put back into a full queue, the older messages make way.
    queue.push({"a", "1"});
    queue.push({"b", "2"});
    queue.push({"c", "3"});
    queue.restore({{"x", "old"}});
    EXPECT_EQ(texts(queue.takeAll()), (std::vector<std::string>{"a=1", "b=2", "c=3"}));
    EXPECT_EQ(queue.dropped(), 1u);
}

} // namespace
} // namespace qcx::ui
