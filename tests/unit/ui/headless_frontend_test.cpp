/*
 * Tests that the headless front end, once attached to a field model, prints status changes and
 * requested monitor values to its output stream, and message boxes and debug text to its error
 * stream. Each test changes fields or calls the front end, then reads the two temporary files back
 * to check the printed lines.
 */
#include "model/field_model.h"
#include "platform/clock.h"
#include "ui/headless/headless_frontend.h"

#include "support/stream_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace qcx::ui {
namespace {

using test::streamText;

class HeadlessFrontendTest : public testing::Test {
protected:
    void SetUp() override {
        out = std::tmpfile();
        err = std::tmpfile();
        frontend = std::make_unique<HeadlessFrontend>(clock, true, out, err);
        // Attaching right after construction lets the front end see every change the tests make to
        // the fields.
        frontend->attach(fields);
    }
    void TearDown() override {
        // The front end is destroyed before the files it writes to are closed.
        frontend.reset();
        std::fclose(out);
        std::fclose(err);
    }

    platform::ManualClock clock;
    model::FieldModel fields;
    std::FILE* out = nullptr;
    std::FILE* err = nullptr;
    std::unique_ptr<HeadlessFrontend> frontend;
};

TEST_F(HeadlessFrontendTest, EachStatusChangePrintsOneLine) {
    fields.setText("label_status", "Connecting Ehernet: ...");
    fields.setText("label_status", "Connecting Ehernet: ..."); // no change, no line
    fields.setText("label_status", "Connected");
    fields.setText("label_DriverStatus", "Ready"); // other fields print nothing
    const std::string text = streamText(out);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    // Only the text after a space is checked; what comes before it on the status line is left
    // open.
    EXPECT_NE(text.find(" Connecting Ehernet: ...\n"), std::string::npos);
    EXPECT_NE(text.find(" Connected\n"), std::string::npos);
}

TEST_F(HeadlessFrontendTest, MessageBoxesAndDebugLinesGoToStandardError) {
    frontend->messageBox("Error", "Read Configuration Error", model::MessageIcon::Error);
    fields.appendText(fields.id("textBox_debug"), "Query Timeout!\r\n");
    // The message box prints as its title, a colon and its text, and the debug text's CRLF ending
    // becomes one newline.
    EXPECT_EQ(streamText(err), "Error: Read Configuration Error\nQuery Timeout!\n");
}

TEST_F(HeadlessFrontendTest, MonitorValuesPrintOncePerCycleWhenAsked) {
    fields.setText("label_Bar_ActCurrent", "1.00 A");
    fields.settle(); // not asked for: nothing
    frontend->setMonitorOutput(true);
    fields.setText("label_Bar_ActCurrent", "1.25 A");
    fields.setText("label_Bar_ActVoltage", "3.50 V");
    // Settling ends a cycle, so both changes since the output was asked for join into one Output
    // Monitoring line, with two spaces between the values.
    fields.settle();
    fields.settle(); // nothing changed since
    const std::string text = streamText(out);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find(" Output Monitoring: 1.25 A  3.50 V\n"), std::string::npos) << text;
}

} // namespace
} // namespace qcx::ui
