/*
 * Drives the service commands through real link transactions against a scripted USB channel, then
 * inspects the frames sent, the decoded outputs, the front-end fields and the link host's
 * counters. The channel answers queries with the current answer text and acknowledges everything
 * else. Commands report failure as true, as 1 or as kLimitTypeNone, and a failed command leaves
 * its output untouched. Each failed ordinary command adds one to host.commErrors, while a failed
 * text read only logs a debug line. The address broadcast is split in two: a button click sets a
 * flag, and the next SetAddressFeature cycle validates the four fields and sends.
 */
#include "params/service_commands.h"

#include "link/transactions.h"
#include "support/recording_link_host.h"
#include "support/recording_operator.h"
#include "unit/link/scripted_channel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qcx::params {
namespace {

using qcx::testing::ackAnswer;
using qcx::testing::dataAnswer;
using qcx::testing::ScriptedChannel;
using qcx::testing::SentFrame;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Answers = std::vector<ScriptedChannel::Answer>;

// Holds 48 characters, more than any fixed-size answer tested here, so one read leaves bytes in
// the receive buffer that a later, shorter answer could wrongly be completed with.
constexpr const char* kLongAnswer = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";

// The service commands over the USB transactions to a scripted device at address 0.
class ServiceCommandsTest : public ::testing::Test {
protected:
    ServiceCommandsTest() {
        // Without this every transaction fails before sending anything, as the disconnected test
        // shows.
        state.FTDI_Connected = true;
        // Queries get `answer`, sets an acknowledge.
        usb.respond = [this](const SentFrame& s) {
            // Queries begin with '?', and their data answer echoes the frame's address and
            // sequence number.
            if (s.payload[0] == '?') {
                return Answers{{dataAnswer(s.adress, s.sequence, answer)}};
            }
            // Every other request gets an acknowledge that echoes the sent frame's CRC.
            return Answers{{ackAnswer(s.adress, s.sequence, s.crc)}};
        };
    }

    // The device answers this set request with an error answer.
    void failSetsWithErrorAnswers() {
        usb.respond = [this](const SentFrame& s) {
            // Counts every attempt, so the retry tests can tell how often a text write was sent.
            ++errorAnswers;
            // Every frame, queries included, gets "+01", which the commands treat as an error
            // answer.
            return Answers{{dataAnswer(s.adress, s.sequence, "+01")}};
        };
    }

    const SentFrame& lastSent() const { return usb.sent.back(); }

    platform::ManualClock clock;
    link::ConnectionState state;
    link::ReceiveState rx;
    // Both channels share the receive state and the manual clock, and the tests only inspect
    // usb.sent.
    ScriptedChannel usb{rx, clock, false};
    ScriptedChannel eth{rx, clock, true};
    test::RecordingLinkHost host;
    test::RecordingOperator toFrontEnd;
    model::FieldModel fields;
    // The sleep callback advances the manual clock instead of waiting, so pauses between attempts
    // show up in clock.steadyMs().
    link::Transactions tx{state, rx, usb, eth, host, [this](int64_t ms) { clock.sleepMs(ms); }};
    ServiceCommands commands{tx, rx, host, fields, toFrontEnd};
    std::string answer = kLongAnswer;
    int errorAnswers = 0;
};

// Each case must send exactly one frame. ?PR, ?PL and PS carry the id as eight hex digits and the
// instance as two, keeping only its low byte (257 gives 01). PS adds the value as the eight hex
// digits of its two's complement, so -1 gives FFFFFFFF.
TEST_F(ServiceCommandsTest, RequestPayloadsAndChannels) {
    struct Case {
        const char* name;
        std::function<void(ServiceCommands&)> run;
        char channel;
        const char* payload;
    };
    const Case cases[] = {
        {"read parameter",
         [](auto& c) {
             int32_t v;
             c.PAR_Get(0x010100A6, 1, v);
         },
         '%', "?PR010100A601"},
        {"instance above 255 sends its low byte",
         [](auto& c) {
             int32_t v;
             c.PAR_Get(0xDEADBEEF, 257, v);
         },
         '%', "?PRDEADBEEF01"},
        {"write parameter, negative value", [](auto& c) { c.PAR_Set(0x12345678, 2, -1); }, '%',
         "PS1234567802FFFFFFFF"},
        {"read limits", [](auto& c) { c.PAR_GetLimit(0xABCDEF01, 3); }, '%', "?PLABCDEF0103"},
        {"device status",
         [](auto& c) {
             int32_t s;
             c.GetDeviceStatus(s);
         },
         '%', "?DS"},
        {"reset", [](auto& c) { c.ResetTheDevice(); }, '%', "RS"},
        {"built-in bootloader", [](auto& c) { c.JumpToInternalSTM32BootLoader(); }, '%', "JB"},
        {"unique id", [](auto& c) { c.UpdateUniqueId(); }, '%', "?ID"},
        {"read text, id cut to 16 bits",
         [](auto& c) {
             // The 232-byte buffer size goes out as 00E8. It follows the id cut to its low 16 bits
             // (0x12345678 gives 5678), the instance, and eight zeros.
             uint8_t b[232];
             c.BIG_PAR_Get(0x12345678, 1, b);
         },
         '#', "?VB5678010000000000E8"},
        {"write text",
         [](auto& c) { c.Big_PAR_Set(0x1ABCD, 2, reinterpret_cast<const uint8_t*>("Hi\xFF"), 3); },
         '#', "VBABCD02000000000003014869FF"},
    };
    for (const Case& c : cases) {
        const size_t before = usb.sent.size();
        c.run(commands);
        ASSERT_EQ(usb.sent.size(), before + 1) << c.name;
        EXPECT_EQ(lastSent().typ, c.channel) << c.name;
        EXPECT_EQ(lastSent().payload, c.payload) << c.name;
    }
    EXPECT_EQ(host.commErrors, 0);
}

TEST_F(ServiceCommandsTest, DeviceStatusFollowsTheServiceCommunicationSwitch) {
    // With this box checked, the status query goes out on the '#' channel instead of '%'.
    fields.setChecked("checkBox_DisableSericeCom", true);
    int32_t status = -1;
    // The two hex digits decode to 10, and GetDeviceStatus returns 0 on success.
    answer = "0a";
    EXPECT_EQ(commands.GetDeviceStatus(status), 0);
    EXPECT_EQ(status, 10);
    EXPECT_EQ(lastSent().typ, '#');
}

TEST_F(ServiceCommandsTest, AnswersDecodeInEitherCase) {
    int32_t value = 0;
    for (const char* text : {"FFFFFFFE", "fffffffe"}) {
        answer = text;
        // PAR_Get returns false on success. The eight digits are the value's 32-bit two's
        // complement, so FFFFFFFE gives -2 in either letter case.
        EXPECT_FALSE(commands.PAR_Get(1, 1, value));
        EXPECT_EQ(value, -2) << text;
    }

    // Two digits of type come first (01 reads as an integer limit), then min and max as eight
    // digits each: ffffff9C is -100 and 00000064 is 100.
    answer = "01ffffff9C00000064";
    const sParLimits limits = commands.PAR_GetLimit(1, 1);
    EXPECT_EQ(limits.type, kLimitTypeInteger);
    EXPECT_EQ(static_cast<int32_t>(limits.min), -100);
    EXPECT_EQ(limits.max, 100u);

    // The 24 hex digits are split into six groups of four, uppercased and joined by dashes, for
    // both the label text and its tag.
    answer = "0012abcd0034ef560078ab9c";
    commands.UpdateUniqueId();
    EXPECT_EQ(fields.text("label_UniqueId"), "0012-ABCD-0034-EF56-0078-AB9C");
    EXPECT_EQ(fields.get("label_UniqueId").tag, "0012-ABCD-0034-EF56-0078-AB9C");
    EXPECT_EQ(host.commErrors, 0);
}

TEST_F(ServiceCommandsTest, TextReadTakesTheLengthFieldAndSkipsTwoCharacters) {
    uint8_t buffer[240];
    std::memset(buffer, '.', sizeof buffer);
    // The first four hex digits give the length, 5, and the next two characters are skipped. The
    // five bytes after them fill buffer[0] to buffer[4], so buffer[5] keeps its '.'.
    answer = "0005zz48656c6c6f";
    EXPECT_FALSE(commands.BIG_PAR_Get(7, 1, buffer));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 6), "Hello.");

    // A length above the 232-byte buffer is cut to it.
    answer = "00FF00" + std::string(2 * 255, '4');
    std::memset(buffer, '.', sizeof buffer);
    EXPECT_FALSE(commands.BIG_PAR_Get(7, 1, buffer));
    EXPECT_EQ(buffer[231], 0x44);
    EXPECT_EQ(buffer[232], '.');
}

TEST_F(ServiceCommandsTest, FailedTransactionsReportTheLinkAndLeaveOutputsAlone) {
    // A disconnected state makes every transaction fail without sending, so usb.sent stays empty
    // throughout.
    state.FTDI_Connected = false;
    fields.setText("label_UniqueId", "kept");
    int32_t value = 77;
    int32_t status = 77;
    uint8_t buffer[232] = {'k'};

    EXPECT_TRUE(commands.PAR_Get(1, 1, value));
    EXPECT_TRUE(commands.PAR_Set(1, 1, 5));
    EXPECT_EQ(commands.PAR_GetLimit(1, 1).type, kLimitTypeNone);
    EXPECT_EQ(commands.GetDeviceStatus(status), 1);
    EXPECT_TRUE(commands.ResetTheDevice());
    EXPECT_TRUE(commands.JumpToInternalSTM32BootLoader());
    commands.UpdateUniqueId();
    // Each of the seven commands above adds exactly one link error.
    EXPECT_EQ(host.commErrors, 7);

    EXPECT_TRUE(commands.BIG_PAR_Get(1, 1, buffer));
    EXPECT_EQ(host.commErrors, 7) << "a failed text read leaves the link alone";
    EXPECT_THAT(host.debug, ElementsAre("BIG_PAR_Get Error"));

    EXPECT_EQ(value, 77);
    EXPECT_EQ(status, 77);
    EXPECT_EQ(buffer[0], 'k');
    EXPECT_EQ(fields.text("label_UniqueId"), "kept");
    EXPECT_THAT(usb.sent, IsEmpty());
}

TEST_F(ServiceCommandsTest, ErrorAnswerIsAFailedOperation) {
    // An answer that begins with '+' fails the query, leaves the value alone and counts a link
    // error, and a set that gets "+01" does the same.
    answer = "+07";
    int32_t value = 77;
    EXPECT_TRUE(commands.PAR_Get(1, 1, value));
    EXPECT_EQ(value, 77);
    failSetsWithErrorAnswers();
    EXPECT_TRUE(commands.PAR_Set(1, 1, 5));
    EXPECT_EQ(host.commErrors, 2);
}

// An answer shorter than what the command reads must not be completed with the bytes an
// earlier, longer answer left in the receive buffer.
TEST_F(ServiceCommandsTest, ShortAnswersFailInsteadOfReadingStaleBytes) {
    struct Case {
        const char* name;
        std::string shortAnswer;
        std::function<bool(ServiceCommands&)> failed; // runs the command, tells its failure
    };
    const Case cases[] = {
        {"?PR, 7 characters", "0000002",
         [](auto& c) {
             int32_t v = 77;
             return c.PAR_Get(1, 1, v) && v == 77;
         }},
        {"?PL, 17 characters", "01FFFFFF9C0000006",
         [](auto& c) { return c.PAR_GetLimit(1, 1).type == kLimitTypeNone; }},
        {"?DS, 1 character", "3",
         [](auto& c) {
             int32_t s = 77;
             return c.GetDeviceStatus(s) == 1 && s == 77;
         }},
        {"?ID, 23 characters", "0012ABCD0034EF560078AB9",
         [this](auto& c) {
             fields.setText("label_UniqueId", "kept");
             c.UpdateUniqueId();
             return fields.text("label_UniqueId") == "kept";
         }},
    };
    for (const Case& c : cases) {
        answer = kLongAnswer;
        int32_t dummy;
        ASSERT_FALSE(commands.PAR_Get(1, 1, dummy)); // leaves 48 characters behind
        // Each short answer is one character short of what its command reads: 8 for ?PR, 18 for
        // ?PL, 2 for ?DS and 24 for ?ID.
        answer = c.shortAnswer;
        const int before = host.commErrors;
        EXPECT_TRUE(c.failed(commands)) << c.name;
        // Each short answer counts as exactly one link error.
        EXPECT_EQ(host.commErrors, before + 1) << c.name;
    }
}

TEST_F(ServiceCommandsTest, ShortTextAnswersFailWithTheDebugMessageOnly) {
    // "00" lacks the four-digit length. "0005zz48656C6C" holds four of the five bytes. "0001z"
    // lacks one of the two skipped characters.
    for (const char* shortAnswer : {"00", "0005zz48656C6C", "0001z"}) {
        answer = kLongAnswer;
        int32_t dummy;
        ASSERT_FALSE(commands.PAR_Get(1, 1, dummy));
        answer = shortAnswer;
        uint8_t buffer[232] = {'k'};
        host.debug.clear();
        EXPECT_TRUE(commands.BIG_PAR_Get(1, 1, buffer)) << shortAnswer;
        EXPECT_EQ(buffer[0], 'k') << shortAnswer;
        ASSERT_FALSE(host.debug.empty()) << shortAnswer;
        EXPECT_EQ(host.debug.back(), "BIG_PAR_Get Error") << shortAnswer;
    }
    // Short text answers never count as link errors.
    EXPECT_EQ(host.commErrors, 0);
}

TEST_F(ServiceCommandsTest, TextWriteRetriesABusyDeviceUpTo501Attempts) {
    failSetsWithErrorAnswers();
    // Each error answer to a text write is followed by another attempt. After 501 error answers
    // the write gives up, returns true and counts one link error.
    EXPECT_TRUE(commands.Big_PAR_Set(1, 1, reinterpret_cast<const uint8_t*>("x"), 1));
    EXPECT_EQ(usb.sent.size(), 501u);
    EXPECT_EQ(errorAnswers, 501);
    EXPECT_EQ(host.commErrors, 1);
    EXPECT_EQ(clock.steadyMs(), 501) << "1 ms pause after each attempt";
}

// The first three attempts get "+01", and the fourth gets an acknowledge.
TEST_F(ServiceCommandsTest, TextWriteSucceedsOnceTheDeviceAcknowledges) {
    usb.respond = [this](const SentFrame& s) {
        return ++errorAnswers <= 3 ? Answers{{dataAnswer(s.adress, s.sequence, "+01")}}
                                   : Answers{{ackAnswer(s.adress, s.sequence, s.crc)}};
    };
    // Success returns false after four frames, and the three error answers before it leave no link
    // error.
    EXPECT_FALSE(commands.Big_PAR_Set(1, 1, reinterpret_cast<const uint8_t*>("x"), 1));
    EXPECT_EQ(usb.sent.size(), 4u);
    EXPECT_EQ(host.commErrors, 0);
}

TEST_F(ServiceCommandsTest, TextWriteWithoutAcknowledgeIsAFailedWrite) {
    usb.respond = nullptr; // silent device: every USB attempt of the set times out
    // With no answer at all, the set transaction fails on its own after three USB frames. The text
    // write stops there instead of retrying as it does on error answers.
    EXPECT_TRUE(commands.Big_PAR_Set(1, 1, reinterpret_cast<const uint8_t*>("x"), 1));
    EXPECT_EQ(usb.sent.size(), 3u) << "one set transaction, not another 500";
    EXPECT_EQ(host.commErrors, 1);
}

TEST_F(ServiceCommandsTest, TextWriteCarriesAtMost232Bytes) {
    const std::vector<uint8_t> text(300, 'A');
    // A 300-byte text goes out as 232 bytes, and the write still succeeds.
    EXPECT_FALSE(commands.Big_PAR_Set(1, 1, text.data(), 300));
    const std::string& payload = lastSent().payload;
    // 22 header characters plus 232 bytes at two hex digits each give 486.
    ASSERT_EQ(payload.size(), 486u);
    // Characters 16 to 21 hold the length 00E8 (232) and the 01 after it.
    EXPECT_EQ(payload.substr(16, 6), "00E801");
    std::string digits;
    for (int i = 0; i < 232; ++i) {
        digits += "41";
    }
    EXPECT_EQ(payload.substr(22), digits);
}

// The address broadcast with its four entry fields.
class SetAddressTest : public ServiceCommandsTest {
protected:
    // Fills the four entry fields that the broadcast reads when it is sent.
    void enter(const char* devType, const char* serial, const char* option, const char* address) {
        fields.setText("textBox_SetAddress_DevType", devType);
        fields.setText("textBox_SetAddress_SN", serial);
        fields.setText("textBox_SetAddress_Option", option);
        fields.setText("textBox_SetAddress_NewAddress", address);
    }
};

TEST_F(SetAddressTest, EnablesItsFieldsAndWaitsForTheButton) {
    // Without a click, a cycle only enables the fields and the button.
    commands.SetAddressFeature();
    for (const char* name :
         {"textBox_SetAddress_DevType", "textBox_SetAddress_SN", "textBox_SetAddress_Option",
          "textBox_SetAddress_NewAddress", "button_SetAddress_Set"}) {
        EXPECT_TRUE(fields.enabled(name)) << name;
    }
    EXPECT_THAT(usb.sent, IsEmpty());
    EXPECT_THAT(toFrontEnd.boxes, IsEmpty());
}

TEST_F(SetAddressTest, BroadcastsOnePackageToEveryDevice) {
    enter("2", "300", "0", "5");
    tx.communicationSequenceNumber = 41;
    // A click only sets gbButton_SetAddressAction. The next SetAddressFeature call sends and
    // clears the flag, so the call after it sends nothing.
    commands.button_SetAddress_Set_Click();
    commands.button_SetAddress_Set_Click(); // twice between two cycles: one package
    commands.SetAddressFeature();
    commands.SetAddressFeature();

    ASSERT_EQ(usb.sent.size(), 1u);
    EXPECT_EQ(lastSent().typ, '#');
    EXPECT_EQ(lastSent().adress, 255);
    // The broadcast takes the next sequence number, 41 + 1, and stores it back in the
    // transactions.
    EXPECT_EQ(lastSent().sequence, 42);
    // Device type and serial take eight hex digits each (300 gives 0000012C), and option and new
    // address take two each.
    EXPECT_EQ(lastSent().payload, "SA000000020000012C0005");
    EXPECT_EQ(tx.communicationSequenceNumber, 42);
    EXPECT_EQ(usb.receiveCalls, 0) << "no answer is awaited";
    EXPECT_FALSE(commands.gbButton_SetAddressAction);
    ASSERT_EQ(toFrontEnd.boxes.size(), 1u);
    EXPECT_EQ(toFrontEnd.boxes[0].first, "Set Address");
    EXPECT_EQ(toFrontEnd.boxes[0].second, "Package sent!");
    EXPECT_EQ(toFrontEnd.icons[0], model::MessageIcon::Information);
}

TEST_F(SetAddressTest, EntriesAreWholeNumbersWithBlanksAndASign) {
    // Blanks around a number and a leading plus are accepted: 1000 gives 000003E8, +7 gives
    // 00000007, and 255 in both byte fields gives FFFF.
    enter(" 1000 ", "+7", "255", "255");
    commands.button_SetAddress_Set_Click();
    commands.SetAddressFeature();
    ASSERT_EQ(usb.sent.size(), 1u);
    EXPECT_EQ(lastSent().payload, "SA000003E800000007FFFF");
}

TEST_F(SetAddressTest, RejectedEntriesSendNothing) {
    struct Case {
        const char* devType;
        const char* serial;
        const char* option;
        const char* address;
        const char* message;
    };
    const char* notANumber = "Please write a decimal number to the fields!";
    // These all count as not a number: a minus sign in the option, a serial of 2147483648, an
    // address of 4294967296, decimals, empty text and group separators. A negative device type or
    // serial does parse, and its own range check rejects it.
    const Case cases[] = {
        {"2", "300", "-1", "5", notANumber},
        {"2", "", "0", "5", notANumber},
        {"x", "300", "0", "5", notANumber},
        {"2", "300", "0", "4294967296", notANumber},
        {"2", "2147483648", "0", "5", notANumber},
        {"2", "300", "1.5", "5", notANumber},
        {"2,0,0", "300", "0", "5", notANumber}, // no group separators in a whole number
        {"2", "1,000", "0", "5", notANumber},
        {"2", "300", "256", "5", "Option Field is >255"},
        {"-1", "300", "256", "5", "Device type is <0"},
        {"2", "-300", "0", "256", "Serial Number is <0"},
        {"2", "300", "0", "256", "New Address Field is >255"},
    };
    // The device type is checked before the option, which is also out of range in that case, and
    // the serial before the new address. Each rejected entry shows one error box with the Error
    // icon and clears the flag, and no case sends a frame.
    for (const Case& c : cases) {
        enter(c.devType, c.serial, c.option, c.address);
        toFrontEnd.boxes.clear();
        toFrontEnd.icons.clear();
        commands.button_SetAddress_Set_Click();
        commands.SetAddressFeature();
        EXPECT_FALSE(commands.gbButton_SetAddressAction);
        ASSERT_EQ(toFrontEnd.boxes.size(), 1u) << c.message;
        EXPECT_EQ(toFrontEnd.boxes[0].first, "Set Address Error");
        EXPECT_EQ(toFrontEnd.boxes[0].second, c.message)
            << c.devType << " " << c.serial << " " << c.option << " " << c.address;
        EXPECT_EQ(toFrontEnd.icons[0], model::MessageIcon::Error);
    }
    EXPECT_THAT(usb.sent, IsEmpty());
}

} // namespace
} // namespace qcx::params
