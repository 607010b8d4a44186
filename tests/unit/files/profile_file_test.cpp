/*
 * Checks reading a whole file and replacing one on disk. Reading tells a file that does not exist,
 * in an existing folder or not, from one that exists but cannot be read, and refuses files over
 * kMaxProfileFileSize. Replacing goes through a temporary file that is renamed into place, keeping
 * the old file's permissions and any symbolic link to it. It refuses folders, missing folders, an
 * empty path and write-protected files. A hook called at each step can make the replacement fail
 * or stop there, and at any step the file must hold the old or the new content in full.
 */
#include "files/profile_file.h"

#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qcx::files {
namespace {

using test::TempFolder;

// The content holds a NUL and a byte above 127, written with an explicit length of 11, and must
// come back byte for byte.
TEST(ReadWholeFile, TellsAMissingFileFromOneThatCannotBeRead) {
    TempFolder dir;
    TempFolder::write(dir.file("a.ini"), std::string("[S]\r\nk=\xB0\0x\r\n", 11));

    FileRead present = readWholeFile(dir.file("a.ini"));
    EXPECT_TRUE(present.exists);
    EXPECT_EQ(present.error, "");
    EXPECT_EQ(present.content, std::string("[S]\r\nk=\xB0\0x\r\n", 11));

    // A missing file and a file in a missing folder both count as not existing and give no error.
    for (const std::string& missing : {dir.file("none.ini"), dir.file("none/a.ini")}) {
        FileRead r = readWholeFile(missing);
        EXPECT_FALSE(r.exists) << missing;
        EXPECT_EQ(r.error, "") << missing;
    }

    // A folder exists but cannot be read as a file, so it is reported as an error.
    FileRead folder = readWholeFile(dir.path());
    EXPECT_TRUE(folder.exists);
    EXPECT_NE(folder.error, "");
}

TEST(ReadWholeFile, RefusesAFileBeyondTheSizeLimit) {
    TempFolder dir;
    const std::string path = dir.file("big.ini");
    TempFolder::write(path, "");
    // truncate sets the size one past the limit without writing any data; the read must fail and
    // return no content.
    ASSERT_EQ(::truncate(path.c_str(), kMaxProfileFileSize + 1), 0);
    FileRead r = readWholeFile(path);
    EXPECT_NE(r.error, "");
    EXPECT_TRUE(r.content.empty());
}

TEST(ReplaceFile, CreatesOrReplacesTheFileAndLeavesNothingElseBehind) {
    TempFolder dir;
    const std::string path = dir.file("a.ini");
    ASSERT_TRUE(replaceFile(path, "first\r\n").ok);
    EXPECT_EQ(TempFolder::read(path), "first\r\n");
    ASSERT_TRUE(replaceFile(path, "second\r\n").ok);
    EXPECT_EQ(TempFolder::read(path), "second\r\n");
    // A single entry shows that no temporary file was left beside the target.
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST(ReplaceFile, KeepsThePermissionsOfTheOldFile) {
    TempFolder dir;
    const std::string path = dir.file("a.ini");
    TempFolder::write(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(replaceFile(path, "new").ok);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // 07777 keeps the permission bits together with setuid, setgid and sticky, so the mode must be
    // exactly 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ReplaceFile, WritesThroughASymbolicLinkAndKeepsTheLink) {
    TempFolder dir;
    TempFolder::write(dir.file("real.ini"), "old");
    ASSERT_EQ(::symlink(dir.file("real.ini").c_str(), dir.file("link.ini").c_str()), 0);
    ASSERT_TRUE(replaceFile(dir.file("link.ini"), "new").ok);
    EXPECT_EQ(TempFolder::read(dir.file("real.ini")), "new");
    struct stat st {};
    ASSERT_EQ(::lstat(dir.file("link.ini").c_str(), &st), 0);
    // lstat looks at the link itself, which must still be a link after the file it points to got
    // the new content.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(ReplaceFile, RefusesWhatItMustNotReplace) {
    TempFolder dir;
    ::mkdir(dir.file("sub").c_str(), 0755);
    // A folder, a path in a missing folder and an empty path must each fail with a message.
    for (const std::string& path : {dir.file("sub"), dir.file("missing/a.ini"), std::string()}) {
        FileWrite w = replaceFile(path, "x");
        EXPECT_FALSE(w.ok) << path;
        EXPECT_NE(w.error, "") << path;
    }
}

TEST(ReplaceFile, LeavesAWriteProtectedFileAlone) {
    // The superuser can write despite mode 0444, so the test cannot hold there.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "write protection does not bind the superuser";
    }
    TempFolder dir;
    const std::string path = dir.file("a.ini");
    TempFolder::write(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    FileWrite w = replaceFile(path, "new");
    EXPECT_FALSE(w.ok);
    EXPECT_NE(w.error.find("write-protected"), std::string::npos) << w.error;
    EXPECT_EQ(TempFolder::read(path), "old");
}

// Whatever step a replacement fails or stops at, the file holds the old or the new content in
// full; a failed replacement also removes its temporary file.
TEST(ReplaceFile, AnInterruptionAtAnyStepLeavesTheOldOrTheNewFile) {
    const std::string oldContent = "[SRV_PAR]\r\nlabel_PAR_QCX_PID_KP=0.85\r\n";
    const std::string newContent = "[SRV_PAR]\r\nlabel_PAR_QCX_PID_KP=1.5\r\nlabel_X=2\r\n";
    const ReplaceStep steps[] = {ReplaceStep::TemporaryCreated, ReplaceStep::HalfWritten,
                                 ReplaceStep::Written,          ReplaceStep::Flushed,
                                 ReplaceStep::Closed,           ReplaceStep::Renamed};
    // Both Fail and Stop are tried at each step, but only Fail is checked for removing its
    // temporary file.
    for (StepOutcome outcome : {StepOutcome::Fail, StepOutcome::Stop}) {
        for (ReplaceStep at : steps) {
            TempFolder dir;
            const std::string path = dir.file("a.ini");
            TempFolder::write(path, oldContent);
            std::vector<ReplaceStep> reached;
            FileWrite w = replaceFile(path, newContent, [&](ReplaceStep s) {
                reached.push_back(s);
                return s == at ? outcome : StepOutcome::Continue;
            });
            const auto label = ::testing::Message() << "outcome " << static_cast<int>(outcome)
                                                    << " at step " << static_cast<int>(at);
            EXPECT_FALSE(w.ok) << label;
            // The hook must have been called up to the chosen step and no further.
            EXPECT_EQ(reached.back(), at) << label;
            const std::string now = TempFolder::read(path);
            // Only once the rename is done does the file hold the new content, and the replacement
            // still reports failure.
            EXPECT_EQ(now, at == ReplaceStep::Renamed ? newContent : oldContent) << label;
            if (outcome == StepOutcome::Fail) {
                EXPECT_EQ(dir.entryCount(), 1u) << label;
            }
        }
    }
}

} // namespace
} // namespace qcx::files
