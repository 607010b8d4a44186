/*
 * Tests FirmwareSource, which reads a firmware file one character at a time: open, read until
 * IsEndOfFile, seek and read again, then close. The cases cover a file larger than the read
 * buffer, exclusive opening, paths that are no readable regular file, and a file cut short while
 * open.
 */
#include "firmware/firmware_source.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace qcx::firmware {
namespace {

// Reads from the current position to the end, one fgetc per byte, so the result compares directly
// with the text that was written.
std::string readAll(FirmwareSource& source) {
    std::string text;
    while (!source.FirmwareSource_IsEndOfFile()) {
        text += static_cast<char>(source.FirmwareSource_fgetc());
    }
    return text;
}

TEST(FirmwareSource, ReadsEveryCharacterAndRewinds) {
    test::TempFolder folder;
    // Larger than the read buffer, and no line end after the last line.
    std::string content;
    // Records are added until the content passes 200,000 bytes. The last record gets no line end,
    // so the final bytes must come out without a trailing CR LF.
    for (int i = 0; content.size() < 200'000; ++i) {
        content += ":10000000" + std::to_string(i) + "\r\n";
    }
    content += ":00000001FF";
    test::TempFolder::write(folder.file("fw.hex"), content);

    FirmwareSource source;
    ASSERT_TRUE(source.FirmwareSource_fopen(folder.file("fw.hex")));
    EXPECT_EQ(source.length(), content.size());
    EXPECT_EQ(readAll(source), content);
    EXPECT_TRUE(source.FirmwareSource_IsEndOfFile());
    source.FirmwareSource_fseek(0);
    EXPECT_EQ(readAll(source), content);
    // Seeking two bytes before the end leaves exactly the last two characters, "FF", to read.
    source.FirmwareSource_fseek(static_cast<uint32_t>(content.size() - 2));
    EXPECT_EQ(readAll(source), "FF");
    EXPECT_EQ(source.readError(), "");
}

TEST(FirmwareSource, IsOpenedExclusively) {
    test::TempFolder folder;
    test::TempFolder::write(folder.file("fw.hex"), ":00000001FF\n");
    FirmwareSource first;
    FirmwareSource second;
    ASSERT_TRUE(first.FirmwareSource_fopen(folder.file("fw.hex")));
    // While first holds the file, a second open of the same path fails; closing first lets it
    // succeed.
    EXPECT_FALSE(second.FirmwareSource_fopen(folder.file("fw.hex")));
    first.FirmwareSource_fclose();
    EXPECT_TRUE(second.FirmwareSource_fopen(folder.file("fw.hex")));
    EXPECT_EQ(readAll(second), ":00000001FF\n");
}

TEST(FirmwareSource, RefusesWhatIsNoReadableFile) {
    test::TempFolder folder;
    std::filesystem::create_directory(folder.file("folder.hex"));
    // The folder, the named pipe and the permission-less file all exist, yet none can be read as
    // firmware.
    ASSERT_EQ(::mkfifo(folder.file("pipe.hex").c_str(), 0600), 0);
    test::TempFolder::write(folder.file("locked.hex"), "x");
    ::chmod(folder.file("locked.hex").c_str(), 0);

    FirmwareSource source;
    EXPECT_FALSE(source.FirmwareSource_fopen(folder.file("missing.hex")));
    EXPECT_FALSE(source.FirmwareSource_fopen(""));
    EXPECT_FALSE(source.FirmwareSource_fopen(folder.file("folder.hex")));
    // A pipe nobody writes to must not hold the caller.
    EXPECT_FALSE(source.FirmwareSource_fopen(folder.file("pipe.hex")));
    // Root ignores cleared permission bits, so the locked file is checked only for other users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(source.FirmwareSource_fopen(folder.file("locked.hex")));
    }
    // After all these failed opens, no file is left open.
    EXPECT_FALSE(source.isOpen());
}

TEST(FirmwareSource, FileCutWhileOpenEndsWhereItsDataEnds) {
    test::TempFolder folder;
    test::TempFolder::write(folder.file("fw.hex"), std::string(100'000, 'A'));
    FirmwareSource source;
    ASSERT_TRUE(source.FirmwareSource_fopen(folder.file("fw.hex")));
    // Once the file is cut to 10 bytes, reading stops at the data that is left rather than at the
    // 100,000 bytes written.
    ASSERT_EQ(::truncate(folder.file("fw.hex").c_str(), 10), 0);
    EXPECT_EQ(readAll(source), std::string(10, 'A'));
    // Not an end: the reason is kept until the file is closed.
    EXPECT_EQ(source.readError(), "the file has become shorter since it was opened");
    source.FirmwareSource_fseek(0);
    EXPECT_EQ(readAll(source), std::string(10, 'A'));
    EXPECT_EQ(source.readError(), "the file has become shorter since it was opened");
    // Closing clears the kept reason.
    source.FirmwareSource_fclose();
    EXPECT_EQ(source.readError(), "");
}

} // namespace
} // namespace qcx::firmware
