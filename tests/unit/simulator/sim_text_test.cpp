// Text parameters and the address broadcast on the control channel.
#include "simulator/sim_parameter_table.h"
#include "unit/simulator/sim_test_client.h"

#include <gtest/gtest.h>

#include <string>

namespace qcx::sim::test {
namespace {

// Builds "?VB", the id as 4 hex digits, the instance as 2, eight zeros and the maximum length as
// 4. For example, readText(0x1788, 1) gives "?VB178801000000000000E8", since 232 is E8.
std::string readText(uint16_t id, uint8_t instance, uint16_t maxLength = 232) {
    return "?VB" + hex(id, 4) + hex(instance, 2) + "00000000" + hex(maxLength, 4);
}

// Same header as a read without the "?", then the byte count as 4 hex digits, "01" and each byte
// as 2 hex digits. For example, "Hi\0" ends in "000301486900".
std::string writeText(uint16_t id, uint8_t instance, const std::string& bytes) {
    std::string payload = "VB" + hex(id, 4) + hex(instance, 2) + "00000000" +
                          hex(static_cast<uint32_t>(bytes.size()), 4) + "01";
    for (unsigned char c : bytes) {
        payload += hex(c, 2);
    }
    return payload;
}

// The same per-byte encoding, used to build the expected answer payloads.
std::string hexBytes(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        out += hex(c, 2);
    }
    return out;
}

using SimTextTest = SimulatorTest;

TEST_F(SimTextTest, ReadAnswersLengthTwoCharactersAndTheBytes) {
    const std::string expected("QCX-720X\0", 9);
    EXPECT_EQ(client().ask(control(1, readText(0x1788, 1))).payload, "0009"
                                                                     "01" +
                                                                         hexBytes(expected));
}

// Three texts are written: three bytes ending in NUL, a full 232-byte buffer (231 characters plus
// NUL, exactly the default read length) and an empty one. An empty text must read back with length
// 0000 and no bytes.
TEST_F(SimTextTest, WrittenTextsReadBackWhole) {
    std::string full(231, 'x');
    full[0] = '\xE9'; // 8-bit characters pass unchanged
    full.push_back('\0');
    for (const std::string& text : {std::string("Hi\0", 3), full, std::string()}) {
        ASSERT_TRUE(client().ask(control(2, writeText(0x178A, 4, text))).acknowledge);
        EXPECT_EQ(client().ask(control(3, readText(0x178A, 4))).payload,
                  hex(static_cast<uint32_t>(text.size()), 4) + "01" + hexBytes(text));
        // The device's stored text must match what the wire reads back.
        EXPECT_EQ(device().text(0x178A, 4), text);
    }
}

// A maximum length of 4 cuts "ABCDEF" to "ABCD", and the length field reports 4, not 6.
TEST_F(SimTextTest, ReadIsCutToTheRequestedLength) {
    ASSERT_TRUE(client().ask(control(1, writeText(0x1789, 2, "ABCDEF"))).acknowledge);
    EXPECT_EQ(client().ask(control(2, readText(0x1789, 2, 4))).payload, "000401"
                                                                        "41424344");
}

TEST_F(SimTextTest, RefusesBadTextRequests) {
    // Dropping the last hex digit leaves fewer digits than the declared length of 3.
    std::string wrongLength = writeText(0x1788, 1, "abc");
    wrongLength.pop_back();
    const struct {
        const char* name;
        std::string payload;
        const char* error;
    } cases[] = {
        {"read of an unknown id", readText(0x1234, 1), "+03"},
        {"read of line 5", readText(0x1788, 5), "+03"},
        {"read with a short request", readText(0x1788, 1).substr(0, 20), "+02"},
        {"write of an unknown id", writeText(0x1234, 1, "a"), "+03"},
        {"write with fewer digits than its length", wrongLength, "+02"},
        {"write with a byte that is not hexadecimal",
         "VB1788010000000000010"
         "1"
         "ZZ",
         "+02"},
        {"write longer than the buffer", writeText(0x1788, 1, std::string(233, 'a')), "+04"},
    };
    // "+03" marks an unknown id or instance, "+02" a malformed request, and "+04" text past the
    // 232-byte buffer.
    for (const auto& c : cases) {
        EXPECT_EQ(client().ask(control(7, c.payload)).payload, c.error) << c.name;
    }
    // None of the refused writes may have changed the default text.
    EXPECT_EQ(device().text(0x1788, 1), std::string("QCX-720X\0", 9));
}

// "SA": device type 2 and serial number 300 are the device's own.
TEST_F(SimTextTest, AddressBroadcastMovesOnlyTheMatchingDevice) {
    // Sent on the control channel to the broadcast address 255. Neither of these two broadcasts
    // may move the device or be answered.
    client().send(control(1, "SA00000002000001FF0007", 255)); // serial 511: another device
    client().send(control(2, "SA000000020000012C00FF", 255)); // the broadcast address: refused
    expectNothingBeforeProbe();
    EXPECT_EQ(device().address(), 0);

    client().send(control(3, "SA000000020000012C0005", 255));
    // A probe answered at address 5 shows that the matching broadcast took effect.
    expectNothingBeforeProbe(5);
    EXPECT_EQ(device().address(), 5);
    // The old address 0 is no longer served, so this request must go unanswered before the probe
    // at 5.
    client().send(service(4, "?IF", 0));
    expectNothingBeforeProbe(5);
}

// The same matching payload sent as a service frame leaves the address at 0.
TEST_F(SimTextTest, AddressBroadcastOnTheServiceChannelIsNotTaken) {
    client().send(service(1, "SA000000020000012C0005", 255));
    expectNothingBeforeProbe();
    EXPECT_EQ(device().address(), 0);
}

// The device as a stand-in for one unit of several: its own serial number and unique id.
TEST_F(SimTextTest, SerialNumberAndUniqueIdAreTheConfiguredOnes) {
    // setConfig takes effect at once. ?ID answers the six 16-bit words of uniqueId as 24 hex
    // digits.
    SimConfig config;
    config.serialNumber = 301;
    config.uniqueId = {0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0002};
    device().setConfig(config);
    EXPECT_EQ(device().parameter(kParHardwareSerialNumber, 1), 301u);
    EXPECT_EQ(client().ask(service(1, "?ID")).payload, "000000000000000000000002");
}

} // namespace
} // namespace qcx::sim::test
