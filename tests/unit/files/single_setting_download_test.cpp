// Sending one dump line: the payload, the length limit, and the verdict boxes.
#include "files/single_setting_download.h"

#include "support/recording_operator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qcx::files {
namespace {

using Box = std::pair<std::string, std::string>;

// Each send goes through the lambda, which records the payload and returns answer as the device's
// reply. The second callback counts communication errors.
class SingleSettingDownloadTest : public ::testing::Test {
protected:
    model::FieldModel fields;
    test::RecordingOperator ui;
    std::vector<std::string> sent;
    // "0" is the reply for an accepted line, so tests that leave answer alone see success.
    std::optional<std::string> answer = "0";
    int commErrors = 0;
    SingleSettingDownload download{fields, ui,
                                   [this](std::string_view payload) {
                                       // The payload is recorded before the reply is returned, so
                                       // sent holds every payload that went out, whatever the
                                       // reply.
                                       sent.emplace_back(payload);
                                       return answer;
                                   },
                                   [this] { ++commErrors; }};

    // Send_zrpar_FileString reads the line from the field, so the field must be set first.
    void send(const std::string& line) {
        fields.setText("textBox_Send_zrpar_FileString", line);
        download.Send_zrpar_FileString();
    }
};

const std::string kCrcWrong =
    "CRC wrong: Possible causes:\n- The *.zrpar File has been modified\n- The firmware version "
    "is not exactly the same as it was while the *.zrpar file has been created\n- The *.zrpar "
    "File was created for an other device.";

TEST_F(SingleSettingDownloadTest, ShowsTheVerdictOfTheAnswersFirstCharacter) {
    using model::MessageIcon;
    struct Case {
        std::string answer;
        std::string text;
        MessageIcon icon;
    };
    // Only the first character counts, read as a hex digit. "10" gets the verdict of "1", and "f"
    // is 15, which is unknown.
    const Case cases[] = {
        {"0", "String accepted", MessageIcon::Information},
        {"1", kCrcWrong, MessageIcon::Error},
        {"10", kCrcWrong, MessageIcon::Error},
        {"2", "Unknown feedback from microcontroller", MessageIcon::Error},
        {"f", "Unknown feedback from microcontroller", MessageIcon::Error},
        {"X", "String accepted", MessageIcon::Information}, // not a hex digit: read as 0
    };
    for (const Case& c : cases) {
        answer = c.answer;
        ui.boxes.clear();
        ui.icons.clear();
        send("010100F30141480000F6570CE4");
        EXPECT_EQ(ui.boxes, std::vector<Box>{Box("Send zrpar String", c.text)}) << c.answer;
        EXPECT_EQ(ui.icons, std::vector<MessageIcon>{c.icon}) << c.answer;
    }
    // The payload is "?SD" followed by the line, unchanged.
    EXPECT_EQ(sent.back(), "?SD010100F30141480000F6570CE4");
    EXPECT_EQ(commErrors, 0);
}

TEST_F(SingleSettingDownloadTest, AFailedOrEmptyAnswerIsACommunicationErrorWithoutABox) {
    // Both a failed send and an empty reply go to the error callback, and the call still returns
    // true.
    for (const std::optional<std::string>& failed :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        answer = failed;
        fields.setText("textBox_Send_zrpar_FileString", "00");
        EXPECT_TRUE(download.Send_zrpar_FileString());
    }
    EXPECT_EQ(commErrors, 2);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SingleSettingDownloadTest, SendsUpToEightyCharactersOneByteEach) {
    // An empty line is still sent, as the bare prefix.
    send("");
    EXPECT_EQ(sent.back(), "?SD");
    const std::string eighty(80, 'A');
    send(eighty);
    EXPECT_EQ(sent.back(), "?SD" + eighty);
    // Characters, not bytes, are counted: 80 characters of two UTF-8 bytes each still go.
    std::string wide;
    for (int i = 0; i < 80; ++i) {
        wide += "\xC3\xA9"; // U+00E9
    }
    send(wide);
    // Each é becomes the single byte 0xE9, its code point.
    EXPECT_EQ(sent.back(), "?SD" + std::string(80, '\xE9'));
    send("\xC5\x82\xFF"); // U+0142 keeps its low 8 bits; a byte that is not UTF-8 stays
    EXPECT_EQ(sent.back(), "?SD\x42\xFF");
    // Counted now so the check below can show that the refused line sends nothing.
    const size_t sentBefore = sent.size();

    ui.boxes.clear();
    ui.icons.clear();
    // 81 characters are refused before sending, with an information box rather than an error box.
    send(eighty + "B");
    EXPECT_EQ(sent.size(), sentBefore);
    EXPECT_EQ(ui.boxes, std::vector<Box>{Box("Send zrpar String", "String is too long!")});
    EXPECT_EQ(ui.icons, std::vector<model::MessageIcon>{model::MessageIcon::Information});
}

} // namespace
} // namespace qcx::files
